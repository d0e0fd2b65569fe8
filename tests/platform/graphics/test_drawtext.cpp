/*
 * Checks text output, DrawText layout, and the drawing of edges and frame controls. Glyph shapes
 * depend on the installed font, so the text tests mostly compare ink boxes, extents and line
 * heights measured at run time, while edges and controls are checked at fixed pixels against the
 * system colours. A text case that replaces the fixture's bitmap must set font and brush again,
 * because these belong to the bitmap's canvas. Edge and control tests start from fuchsia, so an
 * untouched pixel is easy to tell.
 */
#include <gtest/gtest.h>

#include "platform/graphics/drawtext.h"
#include "tests/platform/graphics/pixels.h"

namespace {

// The cast makes the result a TColor like the one from Px, so comparisons don't mix signed and
// unsigned values.
TColor Sys(Integer index) { return static_cast<TColor>(GetSysColor(index)); }

// The box of every pixel that is not white; empty when there is none.
TRect InkBox(TBitmap* b) {
  // Starts inside out, so the first inked pixel sets all four sides. If Left never changes there
  // was no ink, and an empty rectangle is returned.
  TRect r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (Integer y = 0; y < b->Height(); ++y)
    for (Integer x = 0; x < b->Width(); ++x)
      if (Px(b, x, y) != clWhite) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        // One is added because Right and Bottom are exclusive: a single pixel at x = 3 gives Left
        // 3 and Right 4.
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
  return r.Left == INT32_MAX ? TRect{} : r;
}

class TextTest : public ::testing::Test {
 protected:
  // Font name and height are fixed so that measurements within a test agree. The negative height
  // asks for a character height of 13, not a cell height. The clear brush keeps text backgrounds
  // from counting as ink.
  void SetUp() override {
    B = MakeBitmap(120, 60);
    C()->Font()->SetName("DejaVu Sans");
    C()->Font()->SetHeight(-13);
    C()->Brush()->SetStyle(bsClear);
  }
  TCanvas* C() { return B->Canvas(); }
  HDC DC() { return C()->Handle(); }
  // The line height comes from the current font's metrics, so expected heights can be given as a
  // number of lines on any machine.
  Integer LineH() {
    TTextMetric tm;
    GetTextMetrics(DC(), tm);
    return tm.tmHeight;
  }
  TOwnedPtr<TBitmap> B;
};

TEST_F(TextTest, TextOutInksInsideItsExtentAndMovesThePen) {
  C()->TextOut(10, 5, "Xg");
  TSize ext = C()->TextExtent("Xg");
  TRect ink = InkBox(B.get());
  ASSERT_FALSE(IsRectEmpty(ink));
  EXPECT_GE(ink.Left, 10);
  EXPECT_GE(ink.Top, 5);
  // One pixel of slack on the right, as a glyph's smoothed edge may reach past its advance width.
  EXPECT_LE(ink.Right, 10 + ext.cx + 1);
  EXPECT_LE(ink.Bottom, 5 + ext.cy);
  // The pen moves right by the text's width and stays on the same y, so a second TextOut at PenPos
  // would continue the line.
  EXPECT_EQ(C()->PenPos(), (TPoint{10 + ext.cx, 5}));
}

TEST_F(TextTest, OpaqueBackgroundFillsTheTextCell) {
  // Setting a colour ends the clear style from SetUp, so the text's cell is filled: columns 0 to
  // cx - 1, with column cx still white.
  C()->Brush()->SetColor(clRed);
  C()->TextOut(0, 0, "ab");
  TSize ext = C()->TextExtent("ab");
  EXPECT_EQ(Px(B.get(), 0, 0), clRed);
  EXPECT_EQ(Px(B.get(), ext.cx - 1, ext.cy - 1), clRed);
  EXPECT_EQ(Px(B.get(), ext.cx, 0), clWhite);
}

TEST_F(TextTest, TextRectClipsAndFills) {
  C()->Brush()->SetColor(clYellow);
  // The text is far wider than the 12-pixel rectangle, so it must be clipped at column 12. It
  // starts at y = 2, which leaves (0, 0) to show the fill alone.
  C()->TextRect(TRect{0, 0, 12, 20}, 0, 2, "WWWWWW");
  EXPECT_EQ(Px(B.get(), 0, 0), clYellow) << "the rectangle is filled";
  for (Integer y = 0; y < 60; ++y)
    for (Integer x = 12; x < 120; ++x) ASSERT_EQ(Px(B.get(), x, y), clWhite);
}

TEST_F(TextTest, ExtTextOutOpaqueRectangleAndSystemBrushes) {
  HDC dc = DC();
  SetBkColor(dc, ColorToRGB(clAqua));
  TRect r{2, 2, 30, 20};
  // ETO_OPAQUE fills the rectangle with the device context's background colour, even though the
  // canvas brush is clear. The length -1 means the whole string.
  ExtTextOut(dc, 4, 4, ETO_OPAQUE | ETO_CLIPPED, &r, "hi", -1);
  EXPECT_EQ(Px(B.get(), 2, 2), clAqua);
  EXPECT_EQ(Px(B.get(), 29, 19), clAqua);
  EXPECT_EQ(Px(B.get(), 30, 20), clWhite);
  FillRect(dc, TRect{40, 0, 44, 4}, GetSysColorBrush(COLOR_BTNFACE));
  EXPECT_EQ(Px(B.get(), 41, 1), static_cast<TColor>(ColorToRGB(clBtnFace)));
  FrameRect(dc, TRect{50, 0, 54, 4}, GetSysColorBrush(COLOR_BTNSHADOW));
  EXPECT_EQ(Px(B.get(), 50, 0), static_cast<TColor>(ColorToRGB(clBtnShadow)));
  EXPECT_EQ(Px(B.get(), 51, 1), clWhite);
  // An index outside the system table has no brush, so null comes back.
  EXPECT_EQ(GetSysColorBrush(99), nullptr);
  TSize sz;
  ASSERT_TRUE(GetTextExtentPoint32(dc, "hello", 2, sz));
  EXPECT_EQ(sz.cx, C()->TextWidth("he")) << "Count takes the first bytes";
}

TEST_F(TextTest, TextIsDrawnInTheFontColour) {
  C()->Font()->SetColor(clBlue);
  C()->TextOut(0, 0, "H");
  bool blue = false;
  // Smoothed edges mix blue with white, so the search is for one fully covered pixel rather than a
  // particular place.
  for (Integer y = 0; y < 20; ++y)
    for (Integer x = 0; x < 20; ++x) blue = blue || Px(B.get(), x, y) == clBlue;
  EXPECT_TRUE(blue) << "the stems of H are solid blue";
}

TEST_F(TextTest, InvalidUtf8IsDrawnNotRejected) {
  // The length is given because the string contains a zero byte. The literal is split before b,
  // which would otherwise be read as another hex digit of the escape.
  String bytes("a\xFF\xFE" "b\0c", 6);
  // The extra width shows that the bad bytes are drawn as something and not dropped.
  EXPECT_GT(C()->TextWidth(bytes), C()->TextWidth("ab"));
  EXPECT_NO_THROW(C()->TextOut(0, 0, bytes));
}

TEST_F(TextTest, CalcRectMeasuresLinesAndWidth) {
  struct Case {
    const char* Name;
    const char* Text;
    UINT Flags;
    Integer Width;
    Integer Lines;
  };
  // A carriage return with its line feed is one break, and either alone is one too, so
  // "a\r\nb\nc\rd" makes four lines. DT_SINGLELINE ignores breaks altogether.
  const Case cases[] = {
      {"one line", "Hello", DT_SINGLELINE, 200, 1},
      {"line breaks", "a\r\nb\nc\rd", 0, 200, 4},
      {"breaks ignored on a single line", "a\r\nb", DT_SINGLELINE, 200, 1},
      {"word wrap", "aaa bbb ccc", DT_WORDBREAK, 0, 3},
      {"empty lines count", "a\n\nb", 0, 200, 3},
  };
  for (const Case& c : cases) {
    // Width 0: just wide enough for one word.
    Integer w = c.Width ? c.Width : C()->TextWidth("aaa") + 2;
    // Starting at (5, 5) and not at the origin shows that the new Bottom is counted from Top.
    // Bottom begins equal to Top, so the height must come from the text.
    TRect r{5, 5, 5 + w, 5};
    Integer h = DrawText(DC(), c.Text, -1, r, c.Flags | DT_CALCRECT);
    EXPECT_EQ(h, c.Lines * LineH()) << c.Name;
    EXPECT_EQ(r.Bottom, 5 + h) << c.Name;
  }
  TRect r{0, 0, 500, 0};
  DrawText(DC(), "Hello", -1, r, DT_CALCRECT | DT_SINGLELINE);
  // For a single line the 500-pixel width shrinks to the text's own.
  EXPECT_EQ(r.Right, C()->TextWidth("Hello"));
  EXPECT_EQ(Ink(B.get()), 0) << "measuring draws nothing";
  TRect e{0, 0, 10, 10};
  EXPECT_EQ(DrawText(DC(), "", -1, e, DT_CALCRECT), 0);
}

TEST_F(TextTest, WordBreakKeepsEveryLineInsideTheWidth) {
  TRect r{0, 0, 60, 60};
  String text = "the quick brown fox jumps over";
  // DT_NOCLIP matters here: with clipping, a line that was too long would be cut off at 60 and the
  // check below could not notice it.
  Integer h = DrawText(DC(), text, -1, r, DT_WORDBREAK | DT_NOCLIP);
  EXPECT_GT(h, LineH());
  TRect ink = InkBox(B.get());
  EXPECT_LE(ink.Right, 61);
  // A word longer than the line is broken between characters.
  TRect c{0, 0, 20, 0};
  // One word of ten letters can't fit in 20 pixels, so a height above one line means it was split.
  EXPECT_GT(DrawText(DC(), "WWWWWWWWWW", -1, c, DT_WORDBREAK | DT_CALCRECT), LineH());
}

TEST_F(TextTest, AlignmentAndVerticalCentring) {
  struct Case {
    const char* Name;
    UINT Flags;
    Integer MinLeft, MaxRight, MinTop, MaxBottom;
  };
  Integer w = C()->TextWidth("ab"), lh = LineH();
  // Ranges allow a pixel or so for smoothing and rounding. With a line height of 16, for example,
  // centred text would lie between (60 - 16) / 2 = 22 and 38.
  const Case cases[] = {
      {"left top", DT_SINGLELINE, 0, w + 1, 0, lh},
      {"right", DT_SINGLELINE | DT_RIGHT, 120 - w - 1, 120, 0, lh},
      {"centre", DT_SINGLELINE | DT_CENTER, (120 - w) / 2 - 1, (120 + w) / 2 + 2, 0, lh},
      {"bottom", DT_SINGLELINE | DT_BOTTOM, 0, w + 1, 60 - lh, 60},
      {"vcentre", DT_SINGLELINE | DT_VCENTER, 0, w + 1, (60 - lh) / 2, (60 - lh) / 2 + lh},
  };
  for (const Case& c : cases) {
    B = MakeBitmap(120, 60);
    // The new bitmap has a canvas with default tools, so the setup is repeated; otherwise w and lh
    // would describe a different font.
    C()->Font()->SetName("DejaVu Sans");
    C()->Font()->SetHeight(-13);
    C()->Brush()->SetStyle(bsClear);
    TRect r{0, 0, 120, 60};
    DrawText(DC(), "ab", -1, r, c.Flags);
    TRect ink = InkBox(B.get());
    EXPECT_GE(ink.Left, c.MinLeft) << c.Name;
    EXPECT_LE(ink.Right, c.MaxRight) << c.Name;
    EXPECT_GE(ink.Top, c.MinTop) << c.Name;
    EXPECT_LE(ink.Bottom, c.MaxBottom) << c.Name;
  }
}

TEST_F(TextTest, PrefixesAreStrippedAndUnderlined) {
  TRect a{0, 0, 200, 0}, b{0, 0, 200, 0}, c{0, 0, 200, 0}, d{0, 0, 200, 0};
  // The four measurements show that "&File" is as wide as "File", that DT_NOPREFIX keeps the
  // ampersand and is wider, and that "&&" counts as one ampersand.
  DrawText(DC(), "&File", -1, a, DT_CALCRECT | DT_SINGLELINE);
  DrawText(DC(), "File", -1, b, DT_CALCRECT | DT_SINGLELINE);
  DrawText(DC(), "&File", -1, c, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  DrawText(DC(), "A&&B", -1, d, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(a.Right, b.Right);
  EXPECT_GT(c.Right, b.Right);
  EXPECT_EQ(d.Right, C()->TextWidth("A&B"));
  // Only the underline differs between the prefixed and the hidden-prefix drawing.
  TRect r{0, 0, 120, 60};
  DrawText(DC(), "&Ni", -1, r, DT_SINGLELINE);
  int with = Ink(B.get());
  B = MakeBitmap(120, 60);
  C()->Font()->SetName("DejaVu Sans");
  C()->Font()->SetHeight(-13);
  C()->Brush()->SetStyle(bsClear);
  DrawText(DC(), "&Ni", -1, r, DT_SINGLELINE | DT_HIDEPREFIX);
  // Both drawings have the same letters in the same place, so the extra ink is the underline.
  EXPECT_GT(with, Ink(B.get()));
}

TEST_F(TextTest, EndEllipsisKeepsTheTextInsideEvenWithoutClipping) {
  TRect r{0, 0, 40, 20};
  // Without clipping, staying inside the 40 pixels has to come from shortening the text.
  DrawText(DC(), "a rather long text that cannot fit", -1, r,
           DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
  TRect ink = InkBox(B.get());
  EXPECT_LE(ink.Right, 41);
  EXPECT_GT(ink.Right, 20) << "as much as fits is drawn, with the dots";
}

TEST_F(TextTest, InvertedRectanglesDrawNothingAndDoNotFail) {
  // Margins wider than the cell turn the rectangle inside out.
  for (UINT flags : {UINT(DT_SINGLELINE), UINT(DT_WORDBREAK), UINT(DT_SINGLELINE | DT_END_ELLIPSIS),
                     UINT(DT_WORDBREAK | DT_CALCRECT)}) {
    // Left 50 and Right 40 make a width of -10, which wrapping and shortening must cope with as
    // well as plain drawing.
    TRect r{50, 10, 40, 30};
    EXPECT_NO_THROW(DrawText(DC(), "some words here", -1, r, flags)) << flags;
  }
  EXPECT_EQ(Ink(B.get()), 0);
}

TEST_F(TextTest, EditControlDropsAPartlyVisibleLastLine) {
  Integer lh = LineH();
  // Room for one and a half lines. DT_NOCLIP is set, so the second line is missing because it was
  // dropped and not because it was cut off.
  TRect r{0, 0, 120, lh + lh / 2};
  DrawText(DC(), "one\ntwo", -1, r, DT_EDITCONTROL | DT_NOCLIP);
  EXPECT_LE(InkBox(B.get()).Bottom, lh);
}

// ---- edges -----------------------------------------------------------------------------------

TEST(DrawEdgeTest, RingColoursByKind) {
  // The digits in the field names are x and y in the 6 by 6 box: 00 and 11 are the outer and inner
  // ring at top left, 44 and 55 the inner and outer ring at bottom right, and 50 the top right
  // corner.
  struct Case {
    const char* Name;
    UINT Edge, Flags;
    TColor Outer00, Inner11, Inner44, Outer55, Corner50;
  };
  // Sunken reverses the light and dark sides of raised. Soft swaps the two top-left colours and
  // leaves the bottom-right ones, while flat and mono use one colour per ring.
  const Case cases[] = {
      {"raised", EDGE_RAISED, BF_RECT, Sys(COLOR_3DLIGHT), Sys(COLOR_BTNHIGHLIGHT),
       Sys(COLOR_BTNSHADOW), Sys(COLOR_3DDKSHADOW), Sys(COLOR_3DDKSHADOW)},
      {"sunken", EDGE_SUNKEN, BF_RECT, Sys(COLOR_BTNSHADOW), Sys(COLOR_3DDKSHADOW),
       Sys(COLOR_3DLIGHT), Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNHIGHLIGHT)},
      {"flat", EDGE_SUNKEN, BF_RECT | BF_FLAT, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNFACE),
       Sys(COLOR_BTNFACE), Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNSHADOW)},
      {"mono", EDGE_SUNKEN, BF_RECT | BF_MONO, Sys(COLOR_WINDOWFRAME), Sys(COLOR_WINDOW),
       Sys(COLOR_WINDOW), Sys(COLOR_WINDOWFRAME), Sys(COLOR_WINDOWFRAME)},
      {"soft raised", EDGE_RAISED, BF_RECT | BF_SOFT, Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_3DLIGHT),
       Sys(COLOR_BTNSHADOW), Sys(COLOR_3DDKSHADOW), Sys(COLOR_3DDKSHADOW)},
  };
  for (const Case& c : cases) {
    TOwnedPtr<TBitmap> b = MakeBitmap(6, 6, clFuchsia);
    TRect r{0, 0, 6, 6};
    DrawEdge(b->Canvas()->Handle(), r, c.Edge, c.Flags);
    EXPECT_EQ(Px(b.get(), 0, 0), c.Outer00) << c.Name;
    EXPECT_EQ(Px(b.get(), 1, 1), c.Inner11) << c.Name;
    EXPECT_EQ(Px(b.get(), 4, 4), c.Inner44) << c.Name;
    EXPECT_EQ(Px(b.get(), 5, 5), c.Outer55) << c.Name;
    // The top and right sides meet at this pixel. Its expected colour equals Outer55, so the right
    // side must win there.
    EXPECT_EQ(Px(b.get(), 5, 0), c.Corner50) << c.Name << ": the right side owns the corner";
    EXPECT_EQ(Px(b.get(), 2, 2), clFuchsia) << c.Name << ": the middle is left alone";
  }
}

TEST(DrawEdgeTest, AdjustMiddleAndPartialSides) {
  TOwnedPtr<TBitmap> b = MakeBitmap(6, 6, clFuchsia);
  TRect r{0, 0, 6, 6};
  DrawEdge(b->Canvas()->Handle(), r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST | BF_MIDDLE);
  // A single outer edge is one pixel thick, so BF_ADJUST moves each side in by one.
  EXPECT_EQ(r, (TRect{1, 1, 5, 5}));
  EXPECT_EQ(Px(b.get(), 2, 2), Sys(COLOR_BTNFACE));
  b = MakeBitmap(6, 6, clFuchsia);
  r = TRect{0, 0, 6, 6};
  DrawEdge(b->Canvas()->Handle(), r, BDR_RAISEDOUTER, BF_BOTTOMRIGHT | BF_ADJUST);
  // Just the sides that are drawn move: Right and Bottom go from 6 to 5, while Left and Top stay
  // at 0.
  EXPECT_EQ(r, (TRect{0, 0, 5, 5}));
  EXPECT_EQ(Px(b.get(), 0, 0), clFuchsia);
  EXPECT_EQ(Px(b.get(), 0, 5), Sys(COLOR_3DDKSHADOW));
  EXPECT_EQ(Px(b.get(), 5, 0), Sys(COLOR_3DDKSHADOW));
}

// ---- frame controls ----------------------------------------------------------------------------

TEST(DrawFrameControlTest, CheckBoxStates) {
  struct Case {
    const char* Name;
    UINT State;
    TColor Frame00, Frame11, Inside, Mark;
  };
  // DFCS_BUTTONCHECK is zero, so the cases that leave it out still draw a check box.
  const Case cases[] = {
      {"unchecked", DFCS_BUTTONCHECK, Sys(COLOR_BTNSHADOW), Sys(COLOR_3DDKSHADOW), Sys(COLOR_WINDOW),
       Sys(COLOR_WINDOW)},
      {"checked", DFCS_BUTTONCHECK | DFCS_CHECKED, Sys(COLOR_BTNSHADOW), Sys(COLOR_3DDKSHADOW),
       Sys(COLOR_WINDOW), Sys(COLOR_WINDOWTEXT)},
      {"inactive checked", DFCS_CHECKED | DFCS_INACTIVE, Sys(COLOR_BTNSHADOW),
       Sys(COLOR_3DDKSHADOW), Sys(COLOR_BTNFACE), Sys(COLOR_GRAYTEXT)},
      {"pushed", DFCS_PUSHED, Sys(COLOR_BTNSHADOW), Sys(COLOR_3DDKSHADOW), Sys(COLOR_BTNFACE),
       Sys(COLOR_BTNFACE)},
      {"flat", DFCS_FLAT | DFCS_CHECKED, Sys(COLOR_BTNSHADOW), Sys(COLOR_WINDOW), Sys(COLOR_WINDOW),
       Sys(COLOR_WINDOWTEXT)},
      {"grayed", DFCS_BUTTON3STATE | DFCS_CHECKED, Sys(COLOR_BTNSHADOW), Sys(COLOR_3DDKSHADOW),
       static_cast<TColor>(-1), Sys(COLOR_BTNSHADOW)},
  };
  for (const Case& c : cases) {
    TOwnedPtr<TBitmap> b = MakeBitmap(13, 13, clFuchsia);
    TRect r{0, 0, 13, 13};
    EXPECT_TRUE(DrawFrameControl(b->Canvas()->Handle(), r, DFC_BUTTON, c.State));
    EXPECT_EQ(Px(b.get(), 0, 0), c.Frame00) << c.Name;
    EXPECT_EQ(Px(b.get(), 1, 1), c.Frame11) << c.Name;
    // A value of -1 marks a case whose inside is not compared, here the grayed one.
    if (c.Inside != -1) {
      EXPECT_EQ(Px(b.get(), 3, 9), c.Inside) << c.Name;
    }
    EXPECT_EQ(Px(b.get(), 6, 8), c.Mark) << c.Name << ": the bottom of the check mark";
  }
}

TEST(DrawFrameControlTest, ScrollArrowsAndCaptionButtons) {
  TOwnedPtr<TBitmap> b = MakeBitmap(16, 16, clFuchsia);
  TRect r{0, 0, 16, 16};
  DrawFrameControl(b->Canvas()->Handle(), r, DFC_SCROLL, DFCS_SCROLLUP);
  int text = 0, shadow = 0;
  for (Integer y = 0; y < 16; ++y)
    for (Integer x = 0; x < 16; ++x) {
      text += Px(b.get(), x, y) == Sys(COLOR_BTNTEXT);
      shadow += Px(b.get(), x, y) == Sys(COLOR_BTNSHADOW);
    }
  EXPECT_GT(text, 4) << "an arrow";
  EXPECT_EQ(Px(b.get(), 0, 0), Sys(COLOR_3DLIGHT)) << "a raised face";
  // The up arrow is wider at its bottom row than at its top row.
  auto rowInk = [&](Integer y) {
    int n = 0;
    for (Integer x = 0; x < 16; ++x) n += Px(b.get(), x, y) == Sys(COLOR_BTNTEXT);
    return n;
  };
  Integer top = -1, bottom = -1;
  for (Integer y = 0; y < 16; ++y)
    if (rowInk(y)) {
      if (top < 0) top = y;
      bottom = y;
    }
  // A triangle pointing up has its narrow row first; a reversed arrow would fail.
  EXPECT_LT(rowInk(top), rowInk(bottom));
  b = MakeBitmap(16, 16, clFuchsia);
  DrawFrameControl(b->Canvas()->Handle(), r, DFC_SCROLL, DFCS_SCROLLDOWN | DFCS_INACTIVE);
  text = 0;
  // The two outermost pixels on each side are left out, so that only the face and the arrow are
  // searched.
  for (Integer y = 2; y < 14; ++y)
    for (Integer x = 2; x < 14; ++x) text += Px(b.get(), x, y) == Sys(COLOR_BTNTEXT);
  EXPECT_EQ(text, 0) << "an inactive arrow is embossed";
  b = MakeBitmap(14, 15, clFuchsia);
  TRect cr{0, 0, 14, 15};
  DrawFrameControl(b->Canvas()->Handle(), cr, DFC_CAPTION, DFCS_CAPTIONCLOSE);
  EXPECT_EQ(Px(b.get(), 7, 7), Sys(COLOR_BTNTEXT)) << "the cross meets in the middle";
}

TEST(DrawFrameControlTest, PushButtonAdjustsItsRect) {
  TOwnedPtr<TBitmap> b = MakeBitmap(10, 10, clFuchsia);
  TRect r{0, 0, 10, 10};
  DrawFrameControl(b->Canvas()->Handle(), r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT);
  // The raised edge of a push button has two rings, so DFCS_ADJUSTRECT takes two pixels off each
  // side and leaves 6 by 6 for the caption.
  EXPECT_EQ(r, (TRect{2, 2, 8, 8}));
  EXPECT_EQ(Px(b.get(), 5, 5), Sys(COLOR_BTNFACE));
  TRect e{0, 0, 0, 0};
  // An empty rectangle leaves no room for a control, and the call returns false.
  EXPECT_FALSE(DrawFrameControl(b->Canvas()->Handle(), e, DFC_BUTTON, 0));
}

}  // namespace
