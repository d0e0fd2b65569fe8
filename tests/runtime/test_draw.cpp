// The drawing kit and the theme adapter: soft colours, aligned text, edit-button and arrow
// pixels on small surfaces, the small helpers, non-client borders on windows and the adapter's
// answers.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/graphics/colors.h"
#include "platform/graphics/gdiobjects.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/strings.h"
#include "platform/ui/messages.h"
#include "runtime/lu_rtm_draw.h"
#include "runtime/lu_xptheme.h"
#include "tests/platform/ui/ui_fixture.h"

namespace {

// Tests compare pixels with this value or count the ones that differ from it, so "nothing was
// drawn" shows up as CountNot(Marker) == 0.
constexpr COLORREF Marker = 0x00FF00;  // green: a pixel nothing of the kit paints

// System colours such as clBtnFace are indexes, while pixels read back as plain RGB, so an
// expected system colour has to be resolved here before it can equal the result of At.
COLORREF Sys(TColor C) { return ColorToRGB(C); }

// A small surface filled with the marker colour.
class Surface {
 public:
  Surface(Integer W, Integer H) : FBmp(New<TBitmap>()) {
    FBmp->SetSize(W, H);
    Fill(Marker);
  }
  // Paints the whole bitmap, dropping what was there. The text tests call it after construction to
  // swap the marker for white on both surfaces they compare.
  void Fill(COLORREF C) {
    FBmp->Canvas()->Brush()->SetColor(static_cast<TColor>(C));
    FBmp->Canvas()->FillRect(Rect(0, 0, FBmp->Width(), FBmp->Height()));
  }
  TCanvas* Canvas() { return FBmp->Canvas(); }
  HDC DC() { return FBmp->Canvas()->Handle(); }
  TBitmap* Bitmap() { return FBmp.get(); }
  COLORREF At(Integer X, Integer Y) { return static_cast<COLORREF>(FBmp->Canvas()->Pixels(X, Y)); }
  Integer Count(COLORREF C) {
    Integer N = 0;
    for (Integer y = 0; y < FBmp->Height(); ++y)
      for (Integer x = 0; x < FBmp->Width(); ++x)
        if (At(x, y) == C) ++N;
    return N;
  }
  Integer CountNot(COLORREF C) { return FBmp->Width() * FBmp->Height() - Count(C); }
  // Walks this bitmap's size and stops at the first difference, so O has to be at least as large;
  // a bigger O would not have its extra pixels looked at.
  bool SameAs(Surface& O) {
    for (Integer y = 0; y < FBmp->Height(); ++y)
      for (Integer x = 0; x < FBmp->Width(); ++x)
        if (At(x, y) != O.At(x, y)) return false;
    return true;
  }
  // Rows (within X0..X1) holding a pixel of colour C.
  std::vector<Integer> RowsWith(COLORREF C, Integer X0, Integer X1, Integer Y0, Integer Y1) {
    // X1 and Y1 are exclusive. Rows come out in ascending order and each at most once, since the
    // scan leaves a row at its first hit; ScrollArrow pairs two such lists by index and depends on
    // both.
    std::vector<Integer> Rows;
    for (Integer y = Y0; y < Y1; ++y)
      for (Integer x = X0; x < X1; ++x)
        if (At(x, y) == C) {
          Rows.push_back(y);
          break;
        }
    return Rows;
  }

 private:
  TOwnedPtr<TBitmap> FBmp;
};

// The mask keeps the unused top byte zero, as it is in a pixel read back. Without it Inverted(0)
// would be 0xFFFFFFFF and match no pixel.
COLORREF Inverted(COLORREF C) { return ~C & 0xFFFFFF; }

// ---- GetSoftColor ---------------------------------------------------------------------------

TEST(SoftColor, ChannelsFollowTheirRules) {
  struct Case {
    COLORREF In;
    Byte R, G, B;
  };
  // The blue values in this table all fit B - (53 - (255 - B) / 2.8), with the quotient rounded to
  // the nearest integer and ties to even. For 0 that is 0 - (53 - 91) = 38, for 255 it is 255 - 53
  // = 202, and for 220 it is 220 - (53 - 12) = 179. The pairs 220 and 248 are exact ties whose
  // even neighbour lies below, while 234 is a tie that goes up.
  const Case Cases[] = {
      {RGB(255, 255, 255), 174, 178, 202},
      {RGB(0, 0, 0), 0, 11, 38},
      {RGB(100, 47, 0), 58, 47, 38},      // green at 47 still rises
      {RGB(10, 48, 0), 0, 46, 38},        // red below 0 is 0; green above 47 falls
      {RGB(0, 0, 220), 0, 11, 179},       // (255-220)/2.8 = 12.5 exactly: to even, 12
      {RGB(0, 0, 248), 0, 11, 197},       // 2.5 -> 2
      {RGB(0, 0, 234), 0, 11, 189},       // 7.5 -> 8
      {RGB(0, 0, 53), 0, 11, 72},         // 72.14 -> 72
      {RGB(0, 0, 54), 0, 11, 73},         // 71.79 -> 72: 54 - (53 - 72)
  };
  for (const auto& C : Cases) {
    const COLORREF Out = ColorToRGB(GetSoftColor(static_cast<TColor>(C.In)));
    EXPECT_EQ(C.R, GetRValue(Out)) << std::hex << C.In;
    EXPECT_EQ(C.G, GetGValue(Out)) << std::hex << C.In;
    EXPECT_EQ(C.B, GetBValue(Out)) << std::hex << C.In;
  }
}

TEST(SoftColor, SystemColoursResolveFirst) {
  // Computing on the raw index of clBtnFace would treat its bytes as channels; both calls agree
  // only if the index is turned into RGB before the channel rules run.
  EXPECT_EQ(GetSoftColor(static_cast<TColor>(ColorToRGB(clBtnFace))), GetSoftColor(clBtnFace));
}

// ---- DrawTextAligned --------------------------------------------------------------------------

struct TextCase {
  const char* Name;
  TAlignment Alignment;
  TTextLayout Layout;
  Integer LeftMargin, RightMargin;
  bool EndEllipsis, EditControl;
  UINT Exclude;
  TRect Expected;  // the rectangle DrawText must get
  UINT Flags;      // and its flags
};

// The flags and rectangle that DrawTextAligned passes on cannot be read directly, so each case
// draws once through it and once through DrawText with the expected arguments, then compares every
// pixel.
TEST(DrawTextAligned, SingleLineFlagsAndRectangles) {
  const TRect R = Rect(2, 3, 98, 37);
  // Margins move the sides inwards: 2 + 5 = 7 and 98 - 7 = 91 in the "margins" case. DT_LEFT and
  // DT_TOP are zero, so leaving them out of some rows changes nothing. Exclude removes
  // alignment-independent flags such as DT_SINGLELINE, but the last row shows that it does not
  // take away an ellipsis or edit-control flag asked for by its own parameter.
  const TextCase Cases[] = {
      {"left top", taLeftJustify, tlTop, 0, 0, false, false, 0, R,
       DT_NOPREFIX | DT_LEFT | DT_TOP | DT_SINGLELINE},
      {"right centre", taRightJustify, tlCenter, 0, 0, false, false, 0, R,
       DT_NOPREFIX | DT_RIGHT | DT_VCENTER | DT_SINGLELINE},
      {"centre bottom", taCenter, tlBottom, 0, 0, false, false, 0, R,
       DT_NOPREFIX | DT_CENTER | DT_BOTTOM | DT_SINGLELINE},
      {"margins", taRightJustify, tlTop, 5, 7, false, false, 0, Rect(7, 3, 91, 37),
       DT_NOPREFIX | DT_RIGHT | DT_SINGLELINE},
      {"excluded single line", taLeftJustify, tlCenter, 0, 0, false, false, DT_SINGLELINE, R,
       DT_NOPREFIX | DT_VCENTER},
      {"excluded prefix flag", taLeftJustify, tlTop, 0, 0, false, false, DT_NOPREFIX, R,
       DT_SINGLELINE},
      {"ellipsis survives exclusion", taLeftJustify, tlTop, 0, 0, true, true,
       DT_END_ELLIPSIS | DT_EDITCONTROL, R,
       DT_NOPREFIX | DT_SINGLELINE | DT_END_ELLIPSIS | DT_EDITCONTROL},
  };
  for (const auto& C : Cases) {
    // The long text makes the right edge and the ellipsis matter, and the ampersands make
    // DT_NOPREFIX matter; with a short text free of ampersands several of the cases would draw the
    // same pixels.
    for (const char* Text : {"a&b wide enough text to be cut off at some point", "A&&B"}) {
      Surface A(100, 40), B(100, 40);
      A.Fill(0xFFFFFF);
      B.Fill(0xFFFFFF);
      // The literal False after the margins is the word-wrap switch, which keeps these cases on
      // the single-line path.
      DrawTextAligned(A.DC(), R, Text, C.Alignment, C.Layout, C.LeftMargin, C.RightMargin, false,
                      C.EndEllipsis, C.EditControl, C.Exclude);
      // DrawText may write to the rectangle it is given, as it does when measuring, and the case
      // is const, so it gets a copy.
      TRect E = C.Expected;
      DrawText(B.DC(), Text, -1, E, C.Flags);
      // Two blank surfaces would also compare equal, so the match below proves something only once
      // text is known to have been drawn.
      EXPECT_GT(A.CountNot(0xFFFFFF), 0) << C.Name;
      EXPECT_TRUE(A.SameAs(B)) << C.Name << ": " << Text;
    }
  }
}

TEST(DrawTextAligned, WordWrapPlacesTheMeasuredHeight) {
  const char* Text = "one two three four";
  const TRect R = Rect(0, 0, 60, 60);
  Surface M(60, 60);
  TRect Measured = R;
  // DT_CALCRECT draws nothing and only resizes Measured to the wrapped text, so M serves just as a
  // device context with the same default font as A and B.
  DrawText(M.DC(), Text, -1, Measured, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  const Integer H = Measured.Height();
  // The height has to lie strictly between 0 and 60, or the layouts below would share a top row
  // and the test could not tell them apart.
  ASSERT_GT(H, 0);
  ASSERT_LT(H, 60);
  struct Case {
    TTextLayout Layout;
    Integer Top;
  };
  // With a measured height of 26, for instance, the tops would be 0 for the top layout, (60 - 26)
  // / 2 = 17 for the centre and 60 - 26 = 34 for the bottom.
  for (const Case& C : {Case{tlTop, 0}, Case{tlCenter, (60 - H) / 2}, Case{tlBottom, 60 - H}}) {
    Surface A(60, 60), B(60, 60);
    A.Fill(0xFFFFFF);
    B.Fill(0xFFFFFF);
    DrawTextAligned(A.DC(), R, Text, taCenter, C.Layout, 0, 0, true, false, false);
    TRect E = Rect(0, C.Top, 60, C.Top + H);
    // Wrapped text gets no vertical flag, because DT_VCENTER and DT_BOTTOM work only together with
    // DT_SINGLELINE; the layout has to come from the rectangle alone.
    DrawText(B.DC(), Text, -1, E, DT_NOPREFIX | DT_CENTER | DT_WORDBREAK);
    EXPECT_GT(A.CountNot(0xFFFFFF), 0) << C.Layout;
    EXPECT_TRUE(A.SameAs(B)) << C.Layout;
  }
}

TEST(DrawTextAligned, ATallWrappedTextStartsAtTheTopWhateverTheLayout) {
  const char* Text = "one two three four five six seven eight nine ten";
  const TRect R = Rect(0, 0, 40, 20);
  for (TTextLayout L : {tlTop, tlCenter, tlBottom}) {
    // The surfaces are 40 rows high while the rectangle ends at row 20, so text that spilled below
    // the rectangle, or started above its own top, would show as a difference.
    Surface A(40, 40), B(40, 40);
    A.Fill(0xFFFFFF);
    B.Fill(0xFFFFFF);
    DrawTextAligned(A.DC(), R, Text, taLeftJustify, L, 0, 0, true, false, false);
    TRect E = R;  // measured height cut to the rectangle's bottom
    DrawText(B.DC(), Text, -1, E, DT_NOPREFIX | DT_WORDBREAK);
    EXPECT_TRUE(A.SameAs(B)) << L;
  }
}

TEST(DrawTextAligned, WrapMeasurementUsesTheDrawingsPrefixFlag) {
  // With prefix processing "&&" shows one '&', so the text is half as wide and takes fewer
  // lines: a bottom layout shows where the measured height put it.
  const char* Text = "&&&& &&&& &&&& &&&& &&&& &&&&";
  const TRect R = Rect(0, 0, 50, 80);
  Surface M(50, 80);
  TRect Measured = R;
  // DT_NOPREFIX is left out here because the call below excludes it. If DrawTextAligned still
  // measured with it, the text would count as wider, wrap into more lines and start higher than 80
  // - H.
  DrawText(M.DC(), Text, -1, Measured, DT_CALCRECT | DT_WORDBREAK);
  const Integer H = Measured.Height();
  Surface A(50, 80), B(50, 80);
  A.Fill(0xFFFFFF);
  B.Fill(0xFFFFFF);
  DrawTextAligned(A.DC(), R, Text, taLeftJustify, tlBottom, 0, 0, true, false, false, DT_NOPREFIX);
  TRect E = Rect(0, 80 - H, 50, 80);
  DrawText(B.DC(), Text, -1, E, DT_WORDBREAK);
  EXPECT_GT(A.CountNot(0xFFFFFF), 0);
  EXPECT_TRUE(A.SameAs(B));
}

TEST(DrawTextAligned, EmptyTextAndInvertedRectangles) {
  Surface A(40, 20);
  A.Fill(0xFFFFFF);
  DrawTextAligned(A.DC(), Rect(0, 0, 40, 20), "", taLeftJustify, tlTop, 0, 0, false, false, false);
  DrawTextAligned(A.DC(), Rect(0, 0, 40, 20), "", taLeftJustify, tlTop, 0, 0, true, false, false);
  EXPECT_EQ(0, A.CountNot(0xFFFFFF));
  // Margins wider than the rectangle: the inverted rectangle is handed on, and clipped to it
  // nothing shows.
  DrawTextAligned(A.DC(), Rect(0, 0, 40, 20), "abc", taLeftJustify, tlTop, 30, 30, false, false,
                  false);
  // The sides become 0 + 30 = 30 and 40 - 30 = 10, so right lies left of left. This call takes the
  // wrapped path, which has to measure with that rectangle first, and the one above the
  // single-line path.
  DrawTextAligned(A.DC(), Rect(0, 0, 40, 20), "abc", taCenter, tlCenter, 30, 30, true, false,
                  false);
  EXPECT_EQ(0, A.CountNot(0xFFFFFF));
}

// ---- edit buttons ---------------------------------------------------------------------------

TEST(EditButton, AnEmptyRectangleDrawsNothing) {
  Surface S(20, 20);
  for (Integer Kind : {ebkDropDown, ebkEllipsis, ebkSpin, ebkGlyph}) {
    // The first rectangle has no width and the second no height. Neither may leave a frame line
    // behind, which is why the surface must still be all marker after the four kinds.
    DrawEditButton(Kind, 0, S.Canvas(), Rect(5, 0, 5, 20), clWindow, nullptr);
    DrawEditButton(Kind, 0, S.Canvas(), Rect(0, 5, 20, 5), clWindow, nullptr);
  }
  EXPECT_EQ(0, S.CountNot(Marker));
}

struct DotsCase {
  Integer Width;
  Word State;
  Integer Y;                 // the dots' top row
  std::vector<Integer> Xs;   // each dot's left column
  COLORREF Dot;
};

TEST(EditButton, EllipsisDots) {
  const COLORREF Black = 0x000000;
  // The dots are 2 x 2 and centred as a group. At 16 wide they take 3 * 2 + 2 * 1 = 8 columns and
  // start at (16 - 8) / 2 = 4; at 17 wide they take 3 * 2 + 2 * 2 = 10 and start at 7 / 2 = 3. The
  // top row is (20 - 2) / 2 = 9.
  const DotsCase Cases[] = {
      {16, 0, 9, {4, 7, 10}, Black},                 // 16 wide: 1 pixel apart
      {17, 0, 9, {3, 7, 11}, Black},                 // 17 wide: 2 pixels apart
      {16, ebsPressed, 10, {4, 7, 10}, Black},       // pressed: one lower
      {16, ebsDisabled, 9, {4, 7, 10}, Sys(clGrayText)},
      {16, ebsPressed | ebsSimple, 9, {4, 7, 10}, Inverted(Black)},  // not offset, inverted
  };
  for (const auto& C : Cases) {
    Surface S(C.Width, 20);
    DrawEditButton(ebkEllipsis, C.State, S.Canvas(), Rect(0, 0, C.Width, 20), clWindow, nullptr);
    for (Integer X : C.Xs)
      for (Integer dx = 0; dx < 2; ++dx)
        for (Integer dy = 0; dy < 2; ++dy)
          EXPECT_EQ(C.Dot, S.At(X + dx, C.Y + dy)) << C.Width << "/" << C.State << " at " << X;
    // Between dots and above them: the face (inverted when pressed with a simple frame).
    const COLORREF Face =
        (C.State & ebsSimple) && (C.State & ebsPressed) ? Inverted(Sys(clBtnFace)) : Sys(clBtnFace);
    // Column Xs[0] + 2 is the first one after the first dot. At 16 wide it is the whole gap, so a
    // dot one column too wide fails here.
    EXPECT_EQ(Face, S.At(C.Xs[0] + 2, C.Y)) << C.Width << "/" << C.State;
    // For the pressed classic button this is row 9, where the dots sit when it is not pressed, so
    // the check also shows that they moved rather than grew.
    EXPECT_EQ(Face, S.At(C.Xs[1], C.Y - 1)) << C.Width << "/" << C.State;
  }
}

TEST(EditButton, SimpleAndHotFlatFrames) {
  struct FrameCase {
    Word State;
    TColor Color;
    COLORREF Frame;
    bool InsideInverted;
  };
  // A simple frame takes the soft form of Color unless that is clWindow, and the button face when
  // disabled. A hot flat frame ignores Color and stays clBtnShadow, disabled or not. Pressing a
  // simple button inverts the inside and leaves the frame colour as it was.
  const FrameCase Cases[] = {
      {ebsSimple, clRed, ColorToRGB(GetSoftColor(clRed)), false},
      {ebsSimple, clWindow, Sys(clWindow), false},  // clWindow is never made soft
      {ebsSimple | ebsDisabled, clRed, Sys(clBtnFace), false},
      {ebsHotFlat, clRed, Sys(clBtnShadow), false},
      {ebsHotFlat | ebsDisabled, clRed, Sys(clBtnShadow), false},
      {ebsSimple | ebsPressed, clRed, ColorToRGB(GetSoftColor(clRed)), true},
  };
  for (const auto& C : Cases) {
    Surface S(12, 12);
    // A glyph button without a bitmap has nothing but its frame and face, so the inside corners
    // can be compared with a single colour.
    DrawEditButton(ebkGlyph, C.State, S.Canvas(), Rect(0, 0, 12, 12), C.Color, nullptr);
    for (TPoint P : {Point(0, 0), Point(11, 0), Point(0, 11), Point(11, 11), Point(5, 0)})
      EXPECT_EQ(C.Frame, S.At(P.X, P.Y)) << C.State;
    const COLORREF Inside = C.InsideInverted ? Inverted(Sys(clBtnFace)) : Sys(clBtnFace);
    EXPECT_EQ(Inside, S.At(1, 1)) << C.State;
    EXPECT_EQ(Inside, S.At(10, 10)) << C.State;
  }
}

TEST(EditButton, ClassicFrameIsARaisedEdgeFlatWhenPressed) {
  Surface S(12, 12);
  DrawEditButton(ebkGlyph, 0, S.Canvas(), Rect(0, 0, 12, 12), clWindow, nullptr);
  // Unpressed, the edge is two pixels deep: cl3DLight over clBtnHighlight at the top left,
  // clBtnShadow inside cl3DDkShadow at the bottom right. Pressed, the opposite outer corners share
  // one colour.
  EXPECT_EQ(Sys(cl3DLight), S.At(0, 0));
  EXPECT_EQ(Sys(cl3DDkShadow), S.At(11, 11));
  EXPECT_EQ(Sys(clBtnHighlight), S.At(1, 1));
  EXPECT_EQ(Sys(clBtnShadow), S.At(10, 10));
  Surface P(12, 12);
  DrawEditButton(ebkGlyph, ebsPressed, P.Canvas(), Rect(0, 0, 12, 12), clWindow, nullptr);
  EXPECT_EQ(Sys(clBtnShadow), P.At(0, 0));
  EXPECT_EQ(Sys(clBtnShadow), P.At(11, 11));
}

TEST(EditButton, GlyphIsCentredAndDropsWhenPressed) {
  TOwnedPtr<TBitmap> Glyph(New<TBitmap>());
  Glyph->SetSize(4, 4);
  Glyph->Canvas()->Brush()->SetColor(clRed);
  Glyph->Canvas()->FillRect(Rect(0, 0, 4, 4));
  for (Word State : {Word(0), Word(ebsPressed)}) {
    Surface S(20, 20);
    DrawEditButton(ebkGlyph, State, S.Canvas(), Rect(0, 0, 20, 20), clWindow, Glyph.get());
    // The 4 x 4 glyph in a 20 x 20 button starts at (20 - 4) / 2 = 8 both ways. Pressing moves
    // only the row, to 9; the column stays 8.
    const Integer Top = State ? 9 : 8;
    EXPECT_EQ(ColorToRGB(clRed), S.At(8, Top)) << State;
    EXPECT_EQ(ColorToRGB(clRed), S.At(11, Top + 3)) << State;
    EXPECT_EQ(Sys(clBtnFace), S.At(7, Top)) << State;
    EXPECT_EQ(Sys(clBtnFace), S.At(8, Top - 1)) << State;
    // Exactly 4 * 4 red pixels means the glyph was drawn whole and once, without stretching and
    // without a trace at the unpressed position.
    EXPECT_EQ(16, S.Count(ColorToRGB(clRed))) << State;
  }
}

TEST(EditButton, SpinHalvesPointUpAndDown) {
  Surface S(15, 20);
  DrawEditButton(ebkSpin, 0, S.Canvas(), Rect(0, 0, 15, 20), clWindow, nullptr);
  // Counts black pixels row by row and drops rows that have none, so the first and last entries
  // are the arrow's own ends. Columns 2 to 12 and the row ranges passed in leave out the two-pixel
  // frame of each half, whose dark pixels could otherwise be counted as arrow.
  auto Widths = [&](Integer Y0, Integer Y1) {
    std::vector<Integer> W;
    for (Integer y = Y0; y < Y1; ++y) {
      Integer N = 0;
      for (Integer x = 2; x < 13; ++x)
        if (S.At(x, y) == 0) ++N;
      if (N) W.push_back(N);
    }
    return W;
  };
  const auto Up = Widths(2, 8), Down = Widths(12, 18);
  // The halves meet between rows 9 and 10 of the 20. At least two arrow rows are needed in each,
  // since with one row front and back would be the same entry and the comparisons would say
  // nothing about direction.
  ASSERT_GE(Up.size(), 2u);
  ASSERT_GE(Down.size(), 2u);
  EXPECT_LT(Up.front(), Up.back());      // the upper arrow widens downwards
  EXPECT_GT(Down.front(), Down.back());  // the lower one narrows
  // Each half has its own frame: the upper's bottom row and the lower's top row.
  EXPECT_EQ(Sys(cl3DDkShadow), S.At(7, 9));
  EXPECT_EQ(Sys(cl3DLight), S.At(7, 10));
}

TEST(EditButton, DropDownArrowDisabledIsEmbossed) {
  Surface E(15, 18), D(15, 18);
  DrawEditButton(ebkDropDown, 0, E.Canvas(), Rect(0, 0, 15, 18), clWindow, nullptr);
  DrawEditButton(ebkDropDown, ebsDisabled, D.Canvas(), Rect(0, 0, 15, 18), clWindow, nullptr);
  EXPECT_GT(E.Count(0x000000), 0);
  EXPECT_EQ(0, D.Count(0x000000));
  // The raised frame already contains clBtnShadow pixels in both pictures, so only the surplus
  // over the enabled button shows that the arrow itself is now drawn in that colour.
  EXPECT_GT(D.Count(Sys(clBtnShadow)), E.Count(Sys(clBtnShadow)));
}

// ---- arrows and small buttons -------------------------------------------------------------

TEST(ScrollArrow, NarrowingAndOffsets) {
  // Not full width: the two outer columns on each side stay untouched.
  Surface N(16, 12);
  // Among the five switches the second is pressed, the third soft and the fourth full width, as
  // the calls below use them one at a time; the first and the last stay False in this test.
  DrawScrollArrow(N.Canvas(), Rect(0, 0, 16, 12), zadDown, false, false, false, false, false);
  for (Integer y = 0; y < 12; ++y) {
    EXPECT_EQ(Marker, N.At(0, y));
    EXPECT_EQ(Marker, N.At(1, y));
    EXPECT_EQ(Marker, N.At(14, y));
    EXPECT_EQ(Marker, N.At(15, y));
    EXPECT_NE(Marker, N.At(2, y));
  }
  // Pressed: the same arrow one row lower, the top row left alone.
  Surface P(16, 12);
  DrawScrollArrow(P.Canvas(), Rect(0, 0, 16, 12), zadDown, false, true, false, false, false);
  for (Integer x = 2; x < 14; ++x) EXPECT_EQ(Marker, P.At(x, 0));
  const auto Rows = N.RowsWith(0x000000, 2, 14, 0, 12);
  const auto PRows = P.RowsWith(0x000000, 2, 14, 0, 12);
  ASSERT_FALSE(Rows.empty());
  // The sizes have to match before the lists are indexed together. It also shows that moving the
  // arrow down a row did not cut off its last row.
  ASSERT_EQ(Rows.size(), PRows.size());
  for (size_t i = 0; i < Rows.size(); ++i) EXPECT_EQ(Rows[i] + 1, PRows[i]);
  // Soft: one column to the right, the first column left alone.
  Surface S(16, 12);
  DrawScrollArrow(S.Canvas(), Rect(0, 0, 16, 12), zadDown, false, false, true, false, false);
  for (Integer y = 0; y < 12; ++y) EXPECT_EQ(Marker, S.At(2, y));
  // The soft picture is compared with N one column further right, so N's columns 2 to 12 map to 3
  // to 13. N's column 13 has no counterpart, because the narrowed area ends there.
  for (Integer y = 0; y < 12; ++y)
    for (Integer x = 2; x < 13; ++x) EXPECT_EQ(N.At(x, y), S.At(x + 1, y)) << x << "," << y;
  // Full width: nothing is narrowed, the first column is skipped as for soft.
  Surface F(16, 12);
  DrawScrollArrow(F.Canvas(), Rect(0, 0, 16, 12), zadUp, false, false, false, true, false);
  for (Integer y = 0; y < 12; ++y) {
    EXPECT_EQ(Marker, F.At(0, y));
    EXPECT_NE(Marker, F.At(15, y));
  }
}

TEST(DropDownButton, SizeLimitFrameAndPress) {
  Surface S(30, 30);
  // Below 5 pixels in either direction nothing is drawn: 4 x 20 and 20 x 4 leave the marker
  // everywhere, and 5 x 5 is the smallest size that paints. The order matters, as the count has to
  // be taken before the 5 x 5 button is drawn.
  DrawDropDownButton(S.Canvas(), Rect(0, 0, 4, 20), clBlue, false, false);
  DrawDropDownButton(S.Canvas(), Rect(0, 0, 20, 4), clBlue, false, false);
  EXPECT_EQ(0, S.CountNot(Marker));
  DrawDropDownButton(S.Canvas(), Rect(0, 0, 5, 5), clBlue, false, false);
  EXPECT_EQ(ColorToRGB(clBlue), S.At(0, 0));
  EXPECT_EQ(ColorToRGB(clBlue), S.At(4, 4));
  EXPECT_EQ(Marker, S.At(5, 5));

  Surface U(14, 14), P(14, 14);
  DrawDropDownButton(U.Canvas(), Rect(0, 0, 14, 14), clBlue, false, false);
  DrawDropDownButton(P.Canvas(), Rect(0, 0, 14, 14), clBlue, false, true);
  EXPECT_GT(U.Count(0x000000), 0);  // the arrow
  // Pressing inverts the 12 x 12 inside and not the one-pixel frame, which keeps the border
  // colour. An inversion over the full rectangle would pass this loop and fail at the corner
  // checked after it.
  for (Integer y = 1; y < 13; ++y)
    for (Integer x = 1; x < 13; ++x) EXPECT_EQ(Inverted(U.At(x, y)), P.At(x, y)) << x << "," << y;
  EXPECT_EQ(ColorToRGB(clBlue), P.At(0, 0));
}

TEST(CloseButton, FrameByStateAndCentredGlyph) {
  Surface A(20, 20), I(20, 20), P(20, 20);
  DrawCloseButton(A.Canvas(), Rect(0, 0, 20, 20), DFCS_CAPTIONCLOSE, false, false);
  DrawCloseButton(I.Canvas(), Rect(0, 0, 20, 20), DFCS_CAPTIONCLOSE, true, false);
  DrawCloseButton(P.Canvas(), Rect(0, 0, 20, 20), DFCS_CAPTIONCLOSE, false, true);
  EXPECT_EQ(Sys(cl3DDkShadow), A.At(0, 0));
  EXPECT_EQ(Sys(clInactiveBorder), I.At(0, 0));
  // No marker pixel may be left, so the button covers its whole rectangle and the later loops
  // compare painted pixels only.
  EXPECT_EQ(0, A.Count(Marker));
  // The cross lies in the 10 x 9 copy at (5, 5); outside it the face.
  EXPECT_GT(A.Count(0x000000), 0);
  // The 10 x 9 glyph is centred by integer division: (20 - 10) / 2 = 5 and (20 - 9) / 2 = 5. It
  // therefore covers columns 5 to 14 and rows 5 to 13, and everything else inside the frame has to
  // be face colour.
  for (Integer y = 1; y < 19; ++y)
    for (Integer x = 1; x < 19; ++x)
      if (x < 5 || x >= 15 || y < 5 || y >= 14) {
        EXPECT_EQ(Sys(clBtnFace), A.At(x, y)) << x << "," << y;
      }
  EXPECT_EQ(0, I.Count(0x000000));  // inactive: embossed
  for (Integer y = 1; y < 19; ++y)
    for (Integer x = 1; x < 19; ++x) EXPECT_EQ(Inverted(A.At(x, y)), P.At(x, y));
}

TEST(RaisedEdge, SoftAndPressed) {
  Surface N(10, 10), F(10, 10), S(10, 10);
  // The switches are pressed and soft, in that order, so F asks for both at once and has to come
  // out with the flat shadow ring of a pressed button.
  DrawRaisedEdge(N.Canvas(), Rect(0, 0, 10, 10), false, false);
  DrawRaisedEdge(F.Canvas(), Rect(0, 0, 10, 10), true, true);  // pressed wins over soft
  DrawRaisedEdge(S.Canvas(), Rect(0, 0, 10, 10), false, true);
  EXPECT_EQ(Sys(cl3DLight), N.At(0, 5));
  EXPECT_EQ(Sys(clBtnHighlight), N.At(1, 5));
  EXPECT_EQ(Sys(cl3DDkShadow), N.At(9, 5));
  EXPECT_EQ(Sys(clBtnShadow), F.At(0, 5));
  EXPECT_EQ(Sys(clBtnShadow), F.At(9, 9));
  // Soft: the full edge only at the left; top, bottom and right are one inner ring.
  EXPECT_EQ(Sys(cl3DLight), S.At(0, 5));
  EXPECT_EQ(Sys(clBtnHighlight), S.At(1, 5));
  EXPECT_EQ(Sys(clBtnHighlight), S.At(5, 0));
  EXPECT_EQ(Marker, S.At(5, 1));
  EXPECT_EQ(Sys(clBtnShadow), S.At(9, 5));
  EXPECT_EQ(Marker, S.At(8, 5));
}

// ---- borders ------------------------------------------------------------------------------

TEST(Borders, Margins) {
  // Together with the sizes in NonClientSize, the soft, flat and mono styles come to the same
  // inset with or without their second ring: bsSoft has 1 + 1, bsSoftExt 0 + 2. Changing one table
  // without the other would shift the contents between such a pair.
  const std::pair<TzoBorderStyle, Integer> Cases[] = {
      {bsNoBorder, 2}, {bs3D, 0},   {bsSoft, 1},    {bsSoftExt, 0},
      {bsFlat, 1},     {bsFlatExt, 0}, {bsMono, 1}, {bsMonoExt, 0}};
  for (const auto& [Style, M] : Cases) EXPECT_EQ(M, GetBorderMargins(Style)) << Style;
}

// ---- small helpers ------------------------------------------------------------------------

TEST(DottedLine, EverySecondPointFromTheFirst) {
  Surface S(12, 3);
  S.Canvas()->Pen()->SetColor(clRed);
  DrawDottedLine(S.Canvas(), 0, 0, 7, 0);  // 7 points: 0, 2, 4, 6 painted; 7 is the end
  // The end point 7 is odd and would stay unpainted anyway; it is the even points 8 and 10 that
  // show the line stops where it should.
  for (Integer x = 0; x < 12; ++x)
    EXPECT_EQ(x < 7 && x % 2 == 0 ? ColorToRGB(clRed) : Marker, S.At(x, 0)) << x;
  // The toggle starts again at every call: the first point of the next line is painted.
  DrawDottedLine(S.Canvas(), 1, 2, 4, 2);
  EXPECT_EQ(ColorToRGB(clRed), S.At(1, 2));
  EXPECT_EQ(Marker, S.At(2, 2));
  EXPECT_EQ(ColorToRGB(clRed), S.At(3, 2));
}

TEST(DrawHelpers, ColoursAreRestored) {
  Surface S(20, 20);
  // Two unusual, different colours are set first, so a helper that leaves its own colours behind,
  // resets to defaults or swaps the two is noticed.
  SetTextColor(S.DC(), 0x123456);
  SetBkColor(S.DC(), 0x654321);
  DrawFocusFrame(S.DC(), Rect(2, 2, 18, 18));
  EXPECT_EQ(0x123456u, GetTextColor(S.DC()));
  EXPECT_EQ(0x654321u, GetBkColor(S.DC()));
  EXPECT_GT(S.CountNot(Marker), 0);
  DrawFocusFrame(S.DC(), Rect(2, 2, 18, 18));  // inverted: twice restores
  EXPECT_EQ(0, S.CountNot(Marker));

  TOwnedPtr<TBitmap> B(New<TBitmap>());
  B->SetSize(3, 3);
  B->Canvas()->Brush()->SetColor(clRed);
  B->Canvas()->FillRect(Rect(0, 0, 3, 3));
  DrawBitmapKeepColors(S.Canvas(), 5, 6, B.get());
  EXPECT_EQ(ColorToRGB(clRed), S.At(5, 6));
  EXPECT_EQ(ColorToRGB(clRed), S.At(7, 8));
  // The 3 x 3 bitmap must appear as exactly nine red pixels, from (5, 6) to (7, 8), with no change
  // of size.
  EXPECT_EQ(9, S.Count(ColorToRGB(clRed)));
  EXPECT_EQ(0x123456u, GetTextColor(S.DC()));
  EXPECT_EQ(0x654321u, GetBkColor(S.DC()));
}

TEST(BitmapStrip, WholeImagesFromTheLeft) {
  TOwnedPtr<TBitmap> Strip(New<TBitmap>());
  // 35 / 10 gives 3 whole images. The fourth colour fills only the 5 remaining columns, so a count
  // of 4 would mean the remainder was added as an image.
  Strip->SetSize(35, 10);  // three whole 10-wide images and a remainder
  const TColor Colors[] = {clRed, clBlue, clYellow, clFuchsia};
  Strip->Canvas()->Brush()->SetColor(clWhite);  // the bottom row: the transparent colour
  Strip->Canvas()->FillRect(Rect(0, 0, 35, 10));
  // Each block stops at row 9, so the white bottom row survives. Its left pixel supplies the
  // transparent colour, which is why row 9 of every drawn image lets the marker through.
  for (Integer i = 0; i < 4; ++i) {
    Strip->Canvas()->Brush()->SetColor(Colors[i]);
    Strip->Canvas()->FillRect(Rect(i * 10, 0, i * 10 + 10, 9));
  }
  TOwnedPtr<TImageList> List(New<TImageList>(nullptr, 10, 10));
  AddBitmapStrip(Strip.get(), List.get());
  ASSERT_EQ(3, List->Count());
  for (Integer i = 0; i < 3; ++i) {
    Surface S(10, 10);
    ImageList_Draw(List.get(), i, S.DC(), 0, 0, 0);
    EXPECT_EQ(ColorToRGB(Colors[i]), S.At(5, 5)) << i;
    EXPECT_EQ(Marker, S.At(5, 9)) << i;  // masked out
  }
  // A missing strip or a missing list is ignored, and the count stays at 3.
  AddBitmapStrip(nullptr, List.get());
  AddBitmapStrip(Strip.get(), nullptr);
  EXPECT_EQ(3, List->Count());
}

// ---- theme adapter --------------------------------------------------------------------------

TEST(XPTheme, UnavailableOnThisSystem) {
  EXPECT_FALSE(UseXPThemes);
  TOwnedPtr<TzoXPTheme> T(New<TzoXPTheme>());
  EXPECT_FALSE(T->VersionOK());
  EXPECT_FALSE(T->CommonControlsOK());
  EXPECT_FALSE(T->IsAvailable());
  EXPECT_FALSE(T->IsThemeActive());
  EXPECT_FALSE(T->IsThemed());
  HTHEME Slot = nullptr;
  EXPECT_FALSE(T->OpenTheme(1, u"BUTTON", Slot));
  // A failed open has to leave the slot null, or a later close would act on a handle that was
  // never opened.
  EXPECT_EQ(nullptr, Slot);
  const TRect R = Rect(0, 0, 16, 16);
  EXPECT_FALSE(T->DrawComboButton(1, R, tbsNormal));
  EXPECT_FALSE(T->DrawEllipsisButton(1, R, tbsHot));
  EXPECT_FALSE(T->DrawGlyphButton(1, R, tbsPressed, nullptr));
  EXPECT_FALSE(T->DrawSpinUpButton(1, R, tbsDisabled));
  EXPECT_FALSE(T->DrawSpinDownButton(1, R, tbsNormal));
}

// A host with the libraries, to follow the adapter's steps.
struct FakeHost {
  bool Version51 = true;
  bool HasCommonControls6 = true;
  bool DefinesParts = true;
  bool Transparent = false;
  std::map<String, bool> Missing;  // entry points the library does not export
  std::vector<String> Calls;
  Integer Opened = 0, Closed = 0, Freed = 0;
};
// The fake entry points are handed over as plain function addresses and cannot capture anything,
// so they reach the current test's settings through this global.
FakeHost* Host = nullptr;
// Only its address is used, as a non-null handle for themes and libraries alike; the value is
// never read.
int ThemeToken = 0;

bool FakeTrue() { return true; }
HTHEME FakeOpen(HWND, const char16_t* Class) {
  ++Host->Opened;
  Host->Calls.push_back("open " + UTF8Encode(Class));
  return &ThemeToken;
}
HRESULT FakeClose(HTHEME) {
  ++Host->Closed;
  return S_OK;
}
bool FakeDefined(HTHEME, Integer Part, Integer State) {
  Host->Calls.push_back("defined " + std::to_string(Part) + "/" + std::to_string(State));
  return Host->DefinesParts;
}
bool FakeTransparent(HTHEME, Integer, Integer) { return Host->Transparent; }
HRESULT FakeParent(HWND, HDC, const TRect*) {
  Host->Calls.push_back("parent");
  return S_OK;
}
// Logs part, state, the target's top left and the clip's right and bottom, so one string in the
// expected list checks four arguments at once.
HRESULT FakeBackground(HTHEME, HDC, Integer Part, Integer State, const TRect* R, const TRect* Clip) {
  Host->Calls.push_back("background " + std::to_string(Part) + "/" + std::to_string(State) + " " +
                        std::to_string(R->Left) + "," + std::to_string(R->Top) + " clip " +
                        std::to_string(Clip->Right) + "x" + std::to_string(Clip->Bottom));
  return S_OK;
}
HRESULT FakeIcon(HTHEME, HDC, Integer, Integer State, const TRect* R, TCustomImageList* L, Integer) {
  Host->Calls.push_back("icon " + std::to_string(State) + " " + std::to_string(R->Left) + "," +
                        std::to_string(R->Top) + " images " + std::to_string(L->Count()));
  return S_OK;
}
HRESULT FakeDllGetVersion(TDllVersionInfo* Info) {
  // Major version 6 is what the adapter needs to count the common controls as suitable; with 5 it
  // stays available but is not themed.
  Info->dwMajorVersion = Host->HasCommonControls6 ? 6 : 5;
  return S_OK;
}

class XPThemeHost : public ::testing::Test {
 protected:
  void SetUp() override { Host = &FHost; }
  // Adapters close their themes in their destructor, and FakeClose goes through Host. They are
  // locals of the test bodies, which end before TearDown runs; an adapter kept as a fixture member
  // would be destroyed after Host is null.
  void TearDown() override { Host = nullptr; }

  TzoThemeSystem System() {
    TzoThemeSystem S;
    // Reports 5.1 or 5.2. FailedProbesMakeItUnavailable shows that 5.2 does not pass, so the minor
    // number has to match and not merely be high enough.
    S.GetVersion = [](uint32_t& Major, uint32_t& Minor) {
      Major = 5;
      Minor = Host->Version51 ? 1 : 2;
      return true;
    };
    S.LoadLibrary = [](const String& Name) -> HMODULE {
      Host->Calls.push_back("load " + Name);
      return Name == "uxtheme.dll" || Name == "comctl32.dll" ? static_cast<HMODULE>(&ThemeToken)
                                                             : nullptr;
    };
    S.GetProcAddress = [](HMODULE, const String& Name) -> void* {
      // Checked before the table, so a test can take away single entry points by name while the
      // library still loads.
      if (Host->Missing.count(Name)) return nullptr;
      static const std::map<String, void*> Procs = {
          {"IsThemeActive", reinterpret_cast<void*>(&FakeTrue)},
          {"IsAppThemed", reinterpret_cast<void*>(&FakeTrue)},
          {"OpenThemeData", reinterpret_cast<void*>(&FakeOpen)},
          {"CloseThemeData", reinterpret_cast<void*>(&FakeClose)},
          {"DrawThemeBackground", reinterpret_cast<void*>(&FakeBackground)},
          {"DrawThemeParentBackground", reinterpret_cast<void*>(&FakeParent)},
          {"IsThemeBackgroundPartiallyTransparent", reinterpret_cast<void*>(&FakeTransparent)},
          {"IsThemePartDefined", reinterpret_cast<void*>(&FakeDefined)},
          {"DrawThemeIcon", reinterpret_cast<void*>(&FakeIcon)},
          {"DllGetVersion", reinterpret_cast<void*>(&FakeDllGetVersion)},
      };
      auto It = Procs.find(Name);
      return It == Procs.end() ? nullptr : It->second;
    };
    S.FreeLibrary = [](HMODULE) { ++Host->Freed; };
    // Window painting lands in FWindow, whose pixels the tests can then read. The lambda holds the
    // fixture's address, so an adapter built from this must not outlive the fixture.
    S.GetWindowDC = [this](HWND) { return FWindow.DC(); };
    S.ReleaseDC = [](HWND, HDC) { Host->Calls.push_back("release"); };
    // Same size as FWindow, and the source of the "clip 60x20" in the expected calls: the clip is
    // the window, not the button's rectangle.
    S.GetWindowBounds = [](HWND) { return Rect(0, 0, 60, 20); };
    return S;
  }

  FakeHost FHost;
  Surface FWindow{60, 20};
};

TEST_F(XPThemeHost, PaintersFollowTheTheme) {
  {
    TOwnedPtr<TzoXPTheme> T(New<TzoXPTheme>(System()));
    EXPECT_EQ(1, FHost.Freed);  // the common-controls library is freed again at once
    EXPECT_TRUE(T->IsAvailable());
    EXPECT_TRUE(T->IsThemed());
    // Drops the library loads recorded during construction, so the next list holds the painter's
    // calls alone.
    FHost.Calls.clear();
    // A painter opens the theme class, asks whether the part is defined, paints clipped to the
    // window and gives the device context back. Pressed arrives as state 3 and, further down, hot
    // as state 2.
    EXPECT_TRUE(T->DrawSpinDownButton(7, Rect(40, 2, 56, 18), tbsPressed));
    EXPECT_EQ((std::vector<String>{"open SPIN", "defined 2/0", "background 2/3 40,2 clip 60x20",
                                   "release"}),
              FHost.Calls);
    // Reopening the same class closes the handle it held.
    EXPECT_TRUE(T->DrawSpinUpButton(7, Rect(40, 2, 56, 18), tbsNormal));
    EXPECT_EQ(1, FHost.Closed);
    // When the part is partly transparent the parent's background has to be painted first;
    // afterwards it would cover the button.
    FHost.Transparent = true;
    FHost.Calls.clear();
    EXPECT_TRUE(T->DrawComboButton(7, Rect(40, 2, 56, 18), tbsHot));
    EXPECT_EQ((std::vector<String>{"open COMBOBOX", "defined 1/0", "parent",
                                   "background 1/2 40,2 clip 60x20", "release"}),
              FHost.Calls);
    FHost.DefinesParts = false;
    EXPECT_FALSE(T->DrawComboButton(7, Rect(40, 2, 56, 18), tbsHot));
  }
  // The second spin and the second combo call each close the handle their class held, which makes
  // 2, and destruction closes the SPIN and COMBOBOX handles still open, which makes 4. The inner
  // block ends the adapter's life before this is counted.
  EXPECT_EQ(4, FHost.Closed);  // each reopening and each handle held at the end
  EXPECT_EQ(2, FHost.Freed);   // and the visual-styles library
}

TEST_F(XPThemeHost, EllipsisAndGlyphExtras) {
  TOwnedPtr<TzoXPTheme> T(New<TzoXPTheme>(System()));
  // FakeBackground only logs, so on a white window the dots are the sole pixels that change.
  FWindow.Fill(0xFFFFFF);
  EXPECT_TRUE(T->DrawEllipsisButton(7, Rect(40, 0, 56, 20), tbsPressed));
  // 16 wide: dots 1 pixel apart, one lower when pressed: rows 10 and 11.
  for (Integer X : {44, 47, 50}) EXPECT_EQ(0x000000u, FWindow.At(X, 10)) << X;
  EXPECT_EQ(0xFFFFFFu, FWindow.At(44, 9));
  EXPECT_EQ(0xFFFFFFu, FWindow.At(46, 10));

  TOwnedPtr<TBitmap> Glyph(New<TBitmap>());
  Glyph->SetSize(6, 4);
  FHost.Calls.clear();
  // The 6 x 4 glyph is centred in the button at 40 and lowered by one when pressed: 40 + (16 - 6)
  // / 2 = 45 and (20 - 4) / 2 + 1 = 9. It reaches the theme as an image list with one image, and
  // background and icon each release a device context of their own.
  EXPECT_TRUE(T->DrawGlyphButton(7, Rect(40, 0, 56, 20), tbsPressed, Glyph.get()));
  EXPECT_EQ((std::vector<String>{"open BUTTON", "defined 1/0", "background 1/3 40,0 clip 60x20",
                                 "release", "icon 3 45,9 images 1", "release"}),
            FHost.Calls);
}

TEST_F(XPThemeHost, FailedProbesMakeItUnavailable) {
  // Each setting is changed before the adapter it is meant for is built, because the libraries are
  // probed during construction.
  FHost.Version51 = false;
  TOwnedPtr<TzoXPTheme> A(New<TzoXPTheme>(System()));
  EXPECT_FALSE(A->IsAvailable());
  EXPECT_FALSE(A->DrawComboButton(7, Rect(0, 0, 10, 10), tbsNormal));

  FHost.Version51 = true;
  FHost.HasCommonControls6 = false;
  TOwnedPtr<TzoXPTheme> B(New<TzoXPTheme>(System()));
  EXPECT_TRUE(B->IsAvailable());
  EXPECT_FALSE(B->IsThemed());
  FHost.Calls.clear();
  // The part is defined, so the painter answers True, but nothing is painted unthemed.
  EXPECT_TRUE(B->DrawComboButton(7, Rect(0, 0, 10, 10), tbsNormal));
  for (const auto& C : FHost.Calls) EXPECT_EQ(String::npos, C.find("background")) << C;

  FHost.HasCommonControls6 = true;
  FHost.Missing["IsThemePartDefined"] = true;
  TOwnedPtr<TzoXPTheme> C(New<TzoXPTheme>(System()));
  EXPECT_FALSE(C->DrawComboButton(7, Rect(0, 0, 10, 10), tbsNormal));
  // Comes on top of the entry already missing, so D lacks both; OpenTheme fails by itself, without
  // a painter asking about parts.
  FHost.Missing["OpenThemeData"] = true;
  TOwnedPtr<TzoXPTheme> D(New<TzoXPTheme>(System()));
  HTHEME Slot = nullptr;
  EXPECT_FALSE(D->OpenTheme(7, u"BUTTON", Slot));
}

}  // namespace

// ---- borders on windows -----------------------------------------------------------------------

namespace {

TEST(Borders, ScrollBarWidth) {
  ResetHeadless();
  EXPECT_EQ(16, GetScrollBarWidth(false));
  EXPECT_EQ(15, GetScrollBarWidth(true));
}

TEST(Borders, NonClientSize) {
  const std::pair<TzoBorderStyle, Integer> Cases[] = {
      {bsNoBorder, 1}, {bs3D, 1},      {bsSoft, 1}, {bsSoftExt, 2},
      {bsFlat, 1},     {bsFlatExt, 2}, {bsMono, 1}, {bsMonoExt, 2}};
  for (const auto& [Style, D] : Cases) {
    TNCCalcSizeParams P;
    P.rgrc[0] = Rect(10, 20, 110, 70);
    P.rgrc[1] = Rect(1, 2, 3, 4);
    P.rgrc[2] = Rect(5, 6, 7, 8);
    // Each side moves in by D: for bsSoftExt (10, 20, 110, 70) becomes (12, 22, 108, 68). Only the
    // first rectangle, which Windows takes back as the client area, may change; the other two
    // describe the old position.
    CalcBorderNCSize(Style, &P);
    EXPECT_EQ(Rect(10 + D, 20 + D, 110 - D, 70 - D), P.rgrc[0]) << Style;
    EXPECT_EQ(Rect(1, 2, 3, 4), P.rgrc[1]);
    EXPECT_EQ(Rect(5, 6, 7, 8), P.rgrc[2]);
  }
  // A null parameter block must be tolerated; the test passes simply by getting past this call.
  CalcBorderNCSize(bsSoft, nullptr);
}

// A control with a 2-pixel non-client frame that nothing else paints.
class TNCFramed : public TCustomControl {
 public:
  explicit TNCFramed(TComponent* AOwner) : TCustomControl(AOwner) {}
  void Dispatch(TMessage& M) override {
    if (M.Msg == WM_NCCALCSIZE) {
      // LParam carries the address of the parameters. Taking 2 pixels off each side of the 20 x 16
      // control leaves a 16 x 12 client area that starts at (2, 2).
      InflateRect(reinterpret_cast<TNCCalcSizeParams*>(M.LParam)->rgrc[0], -2, -2);
      M.Result = 0;
      return;
    }
    // Swallowed so that the default handling does not draw a frame of its own; what the tests find
    // in the two outer rings then comes from PaintNCBorder.
    if (M.Msg == WM_NCPAINT) return;
    TCustomControl::Dispatch(M);
  }
};

class NCBorder : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    TForm* F = MakeForm();
    C = New<TNCFramed>(F);
    C->SetParent(F);
    C->SetBounds(10, 10, 20, 16);
    // Pending paint messages have to be worked off before the two pixels are sampled, or a later
    // repaint could change the reference colours.
    RunUntilIdle();
    // (1, 1) lies in the inner ring of the frame and (2, 2) is the first client pixel, so the two
    // samples tell an unpainted frame from an unpainted client area.
    Untouched = WindowPixel(C->Handle(), 1, 1);
    Client = WindowPixel(C->Handle(), 2, 2);
  }
  Integer Px(Integer X, Integer Y) { return WindowPixel(C->Handle(), X, Y); }
  TNCFramed* C = nullptr;
  Integer Untouched = 0, Client = 0;
};

TEST_F(NCBorder, OuterRingAndInnerFrameByStyle) {
  const Integer Red = 0x0000FF;
  const auto S = [](TColor Col) { return static_cast<Integer>(ColorToRGB(Col)); };
  // The second ring exists only in the Ext styles. It takes the colour passed in for flat and
  // mono, cl3DLight for soft, and the button face once the control is disabled, whatever colour
  // was passed.
  const struct {
    TzoBorderStyle Style;
    bool Enabled;
    Integer TopLeft, BottomRight, Inner;  // Inner -1: ring 1 untouched
  } Cases[] = {
      {bs3D, true, S(clBtnShadow), S(clBtnHighlight), -1},
      {bsSoft, true, S(clBtnShadow), S(clBtnHighlight), -1},
      {bsFlat, true, S(clBtnShadow), S(clBtnShadow), -1},
      {bsMono, true, S(clWindowFrame), S(clWindowFrame), -1},
      {bsSoftExt, true, S(clBtnShadow), S(clBtnHighlight), S(cl3DLight)},
      {bsFlatExt, true, S(clBtnShadow), S(clBtnShadow), Red},
      {bsMonoExt, true, S(clWindowFrame), S(clWindowFrame), Red},
      {bsSoftExt, false, S(clBtnShadow), S(clBtnHighlight), S(clBtnFace)},
      {bsMonoExt, false, S(clWindowFrame), S(clWindowFrame), S(clBtnFace)},
  };
  for (const auto& K : Cases) {
    // Doubling the style and adding the enabled flag gives each row its own number, so a failure
    // message identifies the case.
    SCOPED_TRACE(K.Style * 2 + K.Enabled);
    C->SetEnabled(K.Enabled);
    PaintNCBorder(K.Style, C->Handle(), static_cast<TColor>(Red), false);
    EXPECT_EQ(K.TopLeft, Px(0, 0));
    EXPECT_EQ(K.BottomRight, Px(19, 15));
    EXPECT_EQ(K.Inner < 0 ? Untouched : K.Inner, Px(1, 1));
    EXPECT_EQ(K.Inner < 0 ? Untouched : K.Inner, Px(18, 14));
    EXPECT_EQ(Client, Px(2, 2));  // the client area is never painted
    // Start the next case from the unpainted frame.
    HDC DC = GetWindowDC(C->Handle());
    DC->Pixels(0, 0);
    // Both one-pixel rings are put back to the sampled colour. Otherwise an inner ring painted by
    // one style would still be there for the next, and a style that skips it could not be checked.
    TOwnedPtr<TBrush> B(New<TBrush>());
    B->SetColor(static_cast<TColor>(Untouched));
    DC->FrameRectWith(Rect(0, 0, 20, 16), B.get());
    DC->FrameRectWith(Rect(1, 1, 19, 15), B.get());
    ReleaseDC(C->Handle(), DC);
  }
}

TEST_F(NCBorder, MarginsMoveTheRingIn) {
  // With margins on, the ring moves in by GetBorderMargins(bsSoft) = 1, from (0, 0) to (1, 1) and
  // from (19, 15) to (18, 14), and the outermost pixels stay as they were.
  PaintNCBorder(bsSoft, C->Handle(), clWindow, true);  // margin 1
  EXPECT_EQ(Untouched, Px(0, 0));
  EXPECT_EQ(static_cast<Integer>(ColorToRGB(clBtnShadow)), Px(1, 1));
  EXPECT_EQ(static_cast<Integer>(ColorToRGB(clBtnHighlight)), Px(18, 14));
  PaintNCBorder(bsSoft, 0, clWindow, true);  // no window: nothing
}

}  // namespace
