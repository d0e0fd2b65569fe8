// The grid's window side: freezing, the invalidation rectangles, the paint entry and what it
// hands the designer, the base drawing hooks and the window messages.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "grid/lu_comm.h"
#include "grid/lu_env.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphic.h"
#include "platform/ui/forms.h"
#include "tests/grid/testkit/grid_fixture.h"

namespace {

// Records what each paint asked for; can fail once with the suite's error or always with a
// standard exception.
class TRecordingDesigner : public TtxBaseDesigner {
 public:
  explicit TRecordingDesigner(TComponent* AOwner) : TtxBaseDesigner(AOwner) {}
  // The values are copied out during the call, so a test can compare them after the paint is over.
  struct TPaint {
    Word Parts;
    Integer FirstRow, LastRow, FirstBand, LastBand;
    TRect PaintRect;
  };
  // The entry is stored before either failure is raised, so a paint that throws still counts in
  // Paints. A paint that does not fail goes on to the base designer and really draws.
  void PaintGrid(TCustomTabrix* Grid, TtxPaintInfo* Info) override {
    Paints.push_back({Info->Parts(), Info->FirstRow(), Info->LastRow(), Info->FirstBand(),
                      Info->LastBand(), Info->PaintRect()});
    // The flag is cleared before the throw, so the next paint succeeds without the test resetting
    // anything. FailStd stays set until the test clears it.
    if (FailOnce) {
      FailOnce = false;
      throw EluError("Designer failed");
    }
    if (FailStd) throw std::runtime_error("not ours");
    TtxBaseDesigner::PaintGrid(Grid, Info);
  }
  std::vector<TPaint> Paints;
  bool FailOnce = false;
  bool FailStd = false;
};

// The helpers give rectangles in client coordinates, the same ones the window's update region
// uses, so expected and actual areas compare directly.
class WindowTest : public GridTest {
 protected:
  // A grid with every area shown: group panel, caption, titles, indicator, footer, filter bar;
  // three columns of 60 and 20 rows.
  TTestTabrix* MakeFullGrid() {
    // The columns take 3 x 60 = 180 of the 300 pixels, which leaves room for the indicator and for
    // a strip to the right of the bands. The 20 rows give the tests several rows to address.
    TTestTabrix* G = MakeGrid(20, 300, 220);
    for (Integer I = 0; I < 3; ++I) G->AddColumn(60);
    G->SetShowIndicator(true);
    G->SetShowCaption(true);
    G->SetShowGroupPanel(true);
    G->SetShowFooters(true);
    G->ParamsFilter()->SetShowStatusMode(fssAlways);
    // The layout is recomputed after the last option is set, and the queue is then run so that
    // pending paints are done before a test starts to measure.
    G->LayoutChanged();
    RunUntilIdle();
    return G;
  }
  // The bounding box of what is invalid now (empty when nothing is).
  static TRect Invalid(TCustomTabrix* G) {
    // GetUpdateRect reports one rectangle around the whole update region, so two separate invalid
    // areas would show up as their union. The last argument, false, keeps the query from erasing
    // the background.
    TRect R{0, 0, 0, 0};
    if (!GetUpdateRect(G->Handle(), &R, false)) return TRect{0, 0, 0, 0};
    return R;
  }
  // A null rectangle validates the whole client area. Call it right before the action under test,
  // or areas left invalid earlier would be counted in the result of Invalid().
  static void Validate(TCustomTabrix* G) { ValidateRect(G->Handle(), nullptr); }
  // The update region never reaches outside the client area, so an expected rectangle must be cut
  // the same way before comparing. An empty intersection becomes all zeros, which is also what
  // Invalid() returns when nothing is invalid.
  static TRect Clipped(TCustomTabrix* G, TRect R) {
    TRect Out;
    if (!IntersectRect(Out, R, G->ClientRect())) return TRect{0, 0, 0, 0};
    return Out;
  }
  // The width is FullWidth, not the Width that the PaintCell test expects. Negative column indexes
  // work here too and give the bands of the system columns.
  static TRect BandOf(TCustomTabrix* G, Integer ColumnIndex, Integer Top, Integer Bottom) {
    TtxGroupInfo* Band = G->Columns()->GetColumn(ColumnIndex)->Band();
    return TRect{Band->ScreenX, Top, Band->ScreenX + Band->FullWidth, Bottom};
  }
  // Row is an index into the row definitions, so it must be less than their Count. GetTop() counts
  // from the top of the data area, which is why DataTop() is added.
  static TRect RowRect(TTestTabrix* G, Integer Row) {
    TtxCustomRowDef* R = G->RowDefs()->Items(Row);
    return TRect{0, G->DataTop() + R->GetTop(), G->ClientWidth(),
                 G->DataTop() + R->GetTop() + R->Height()};
  }
};

// ---- freezing ---------------------------------------------------------------------------------

TEST_F(WindowTest, FreezingTwiceRepaintsOnlyOnTheSecondUnfreezeAndAThirdRaises) {
  TTestTabrix* G = MakeFullGrid();
  Validate(G);
  // Two freezes need two unfreezes. The first UnfreezeGrid(true) brings the count from 2 to 1 and
  // must not repaint although a refresh is asked for; the second reaches 0 and invalidates the
  // whole client area.
  G->FreezeGrid();
  G->FreezeGrid();
  EXPECT_FALSE(G->PaintingEnabled());
  G->InvalidateGrid();
  G->InvalidateRows();
  EXPECT_TRUE(IsRectEmpty(Invalid(G)));
  G->UnfreezeGrid(true);
  EXPECT_TRUE(IsRectEmpty(Invalid(G)));
  EXPECT_FALSE(G->PaintingEnabled());
  G->UnfreezeGrid(true);
  EXPECT_TRUE(G->PaintingEnabled());
  EXPECT_EQ(Invalid(G), G->ClientRect());
  // A try block is used instead of EXPECT_THROW because the message has to be checked as well. The
  // checks after it show that the refused call left the count at 0 and painting enabled.
  try {
    G->UnfreezeGrid(true);
    ADD_FAILURE() << "a third unfreeze passed";
  } catch (const EDBTabrix& E) {
    EXPECT_EQ(E.Message(), "Method call was cancelled (UnfreezeGrid)");
  }
  EXPECT_EQ(G->FreezeCount(), 0);
  EXPECT_TRUE(G->PaintingEnabled());
}

TEST_F(WindowTest, UnfreezingWithoutRefreshRepaintsNothing) {
  TTestTabrix* G = MakeFullGrid();
  Validate(G);
  G->FreezeGrid();
  // The count is back at 0 here, so only the false argument keeps the window from being
  // invalidated.
  G->UnfreezeGrid(false);
  EXPECT_TRUE(G->PaintingEnabled());
  EXPECT_TRUE(IsRectEmpty(Invalid(G)));
}

// ---- invalidation ---------------------------------------------------------------------------

TEST_F(WindowTest, EachInvalidationCoversItsArea) {
  TTestTabrix* G = MakeFullGrid();
  // The cases below address rows 0 to 2 and measure the filter bar, so a layout with fewer rows or
  // no bar would make their expectations meaningless.
  ASSERT_GT(G->RowDefs()->Count(), 3);
  ASSERT_GT(G->FilterBarAreaHeight(), 0);
  // Row 2 becomes current, so the "current row" case can expect the same rectangle as Row2.
  G->SetCurrent(2);
  const Integer W = G->ClientWidth(), H = G->ClientHeight();
  // From the bottom up come the filter bar and then the footer, so both heights are taken off to
  // find the footer's top. TitleTop adds up the group panel and the caption from the other end.
  const Integer FooterTop = H - G->FooterAreaHeight() - G->FilterBarAreaHeight();
  const Integer TitleTop = G->GroupPanelAreaHeight() + G->CaptionAreaHeight();
  TRect Insets{0, 0, 0, 0};
  // The designer's edge insets shift the area a row repaints. Row 2 has its top moved as well,
  // while row 0 keeps its own, and the bottom is adjusted only for a row that is fully visible.
  G->ActiveDesigner()->GetEdgeInsets(Insets);
  TRect Row2 = RowRect(G, 2);
  Row2.Top -= Insets.Top;
  if (2 < G->RowDefs()->GetFullyVisibleCount()) Row2.Bottom -= Insets.Bottom;
  TRect Row0 = RowRect(G, 0);
  if (0 < G->RowDefs()->GetFullyVisibleCount()) Row0.Bottom -= Insets.Bottom;
  // The cell takes its left and right from column 0 and its top and bottom from row 1. No edge
  // insets are applied, unlike for a whole row.
  const TRect Cell01 = [&] {
    TRect R = BandOf(G, 0, 0, 0);
    TRect Row = RowRect(G, 1);
    R.Top = Row.Top;
    R.Bottom = Row.Bottom;
    return R;
  }();
  // The expected rectangles are computed once, before the first call runs, so no call may change
  // the layout. Two results are easy to miss: a row index past the last covers the empty strip
  // below the rows, and a single footer reaches down to H, through the filter bar.
  const struct {
    const char* Name;
    std::function<void()> Call;
    TRect Expected;
  } Cases[] = {
      {"grid", [&] { G->InvalidateGrid(); }, TRect{0, 0, W, H}},
      {"titles", [&] { G->InvalidateTitles(); }, TRect{0, TitleTop, W, G->DataTop()}},
      {"title 1", [&] { G->InvalidateTitle(1); }, BandOf(G, 1, TitleTop, G->DataTop())},
      {"rows", [&] { G->InvalidateRows(); }, TRect{0, G->DataTop(), W, FooterTop}},
      {"row 0", [&] { G->InvalidateRow(0); }, Row0},
      {"current row", [&] { G->InvalidateCurrentRow(); }, Row2},
      {"row past the last", [&] { G->InvalidateRow(G->RowDefs()->Count() + 3); },
       TRect{0, G->RowsBottom(), W, G->RowsRegionBottom()}},
      {"footer 2", [&] { G->InvalidateFooter(2); }, BandOf(G, 2, FooterTop, H)},
      {"footers", [&] { G->InvalidateFooters(); },
       TRect{0, G->RowsBottom() + G->EmptyHeight(), W,
             G->RowsBottom() + G->EmptyHeight() + G->FooterAreaHeight()}},
      {"column 0", [&] { G->InvalidateColumn(0); }, BandOf(G, 0, 0, H)},
      {"cell 0,1", [&] { G->InvalidateCell(0, 1); }, Cell01},
      {"indicator", [&] { G->InvalidateIndicator(); },
       TRect{0, G->CaptionAreaHeight(), G->IndicatorWidth(), H - G->FooterAreaHeight()}},
      {"group panel", [&] { G->InvalidateGroupPanel(); },
       TRect{0, 0, W, G->GroupPanelAreaHeight()}},
      {"caption", [&] { G->InvalidateCaption(); },
       TRect{0, G->GroupPanelAreaHeight(), G->UsedWidth(),
             G->GroupPanelAreaHeight() + G->CaptionAreaHeight()}},
      {"filter bar", [&] { G->InvalidateFilterBar(); },
       TRect{0, H - G->FilterBarAreaHeight(), W, H}},
  };
  for (const auto& C : Cases) {
    // Without this the area of the previous case would still be invalid and would be merged into
    // this one.
    Validate(G);
    C.Call();
    EXPECT_EQ(Invalid(G), Clipped(G, C.Expected)) << C.Name;
  }
}

TEST_F(WindowTest, InvalidationOutsideTheColumnsOrRowsOrWithoutAWindowDoesNothing) {
  TTestTabrix* G = MakeFullGrid();
  // The grid has columns 0 to 2 and no system columns, so 3 is the first index past the end and -1
  // already lies before the start.
  const struct {
    const char* Name;
    std::function<void()> Call;
  } Cases[] = {
      {"title past the last column", [&] { G->InvalidateTitle(3); }},
      {"footer past the last column", [&] { G->InvalidateFooter(3); }},
      {"column without system columns", [&] { G->InvalidateColumn(-1); }},
      {"cell of a negative row", [&] { G->InvalidateCell(0, -1); }},
      {"negative row", [&] { G->InvalidateRow(-1); }},
  };
  for (const auto& C : Cases) {
    Validate(G);
    C.Call();
    EXPECT_TRUE(IsRectEmpty(Invalid(G))) << C.Name;
  }
  // Without rows: a row and a cell invalidate nothing.
  TTestTabrix* Empty = MakeGrid(0, 200, 150);
  // With a valid column 0, it is the missing row that makes InvalidateCell(0, 0) do nothing, and
  // not a missing column.
  Empty->AddColumn(50);
  Empty->LayoutChanged();
  RunUntilIdle();
  Validate(Empty);
  Empty->InvalidateRow(0);
  Empty->InvalidateCell(0, 0);
  EXPECT_TRUE(IsRectEmpty(Invalid(Empty)));
  // Hidden parts invalidate nothing.
  Validate(Empty);
  Empty->InvalidateIndicator();
  Empty->InvalidateGroupPanel();
  Empty->InvalidateCaption();
  Empty->InvalidateFooters();
  Empty->InvalidateFilterBar();
  EXPECT_TRUE(IsRectEmpty(Invalid(Empty)));
  // Without a window nothing is made.
  TTestTabrix* Bare = MakeBareGrid();
  // Invalid() cannot be used on this grid because it needs a window handle, so the check is that
  // the calls did not create one.
  Bare->InvalidateGrid();
  Bare->InvalidateRows();
  Bare->InvalidateTitle(0);
  EXPECT_FALSE(Bare->HandleAllocated());
}

// System columns are addressed with negative indexes: -m .. -1 reach them, -m-1 nothing.
TEST_F(WindowTest, SystemColumnsAreInvalidatedByNegativeIndexes) {
  TTestTabrix* G = MakeGrid(5, 300, 200);
  // Two system columns make m = 2: -2 and -1 are valid and -3 is the first index outside. With a
  // single ordinary column, index 1 is outside at the other end.
  G->TestSystemColumns()->Add(20);
  G->TestSystemColumns()->Add(20);
  G->AddColumn(60);
  G->LayoutChanged();
  RunUntilIdle();
  // The two system columns of 20 must add up to at least 40, which shows that both were laid out
  // before their bands are measured.
  ASSERT_GE(G->SystemColumnsWidth(), 40);
  const Integer H = G->ClientHeight();
  const struct {
    const char* Name;
    std::function<void()> Call;
    TRect Expected;  // empty: nothing
  } Cases[] = {
      {"column -2", [&] { G->InvalidateColumn(-2); }, BandOf(G, -2, 0, H)},
      {"column -1", [&] { G->InvalidateColumn(-1); }, BandOf(G, -1, 0, H)},
      {"title -1", [&] { G->InvalidateTitle(-1); },
       BandOf(G, -1, G->TitleBandTop(), G->DataTop())},
      {"column -3", [&] { G->InvalidateColumn(-3); }, TRect{0, 0, 0, 0}},
      {"cell -3", [&] { G->InvalidateCell(-3, 0); }, TRect{0, 0, 0, 0}},
      {"column 1", [&] { G->InvalidateColumn(1); }, TRect{0, 0, 0, 0}},
  };
  for (const auto& C : Cases) {
    Validate(G);
    C.Call();
    // An empty expectation comes out of Clipped() as zeros, and so does Invalid() when nothing is
    // invalid, so one comparison serves both kinds of case.
    EXPECT_EQ(Invalid(G), Clipped(G, C.Expected)) << C.Name;
  }
  // If -2 and -1 led to the same band, the cases above would still pass, because the expected
  // rectangles use the same lookup. This check rules that out.
  EXPECT_NE(BandOf(G, -2, 0, H), BandOf(G, -1, 0, H));
}

// ---- paint --------------------------------------------------------------------------------------

class PaintTest : public WindowTest {
 protected:
  // The designer enters FOwned before the form, which is made only with the first grid. TearDown
  // frees in reverse order, so the form and its grids go first and the designer they point to goes
  // last.
  void SetUp() override {
    WindowTest::SetUp();
    Designer = New<TRecordingDesigner>(nullptr);
    FOwned.push_back(Designer);
  }
  // Paints exactly one clip. Validating first keeps older invalid areas out of the clip, clearing
  // Paints leaves only this paint on record, and UpdateWindow delivers WM_PAINT at once instead of
  // through the queue.
  void PaintClip(TTestTabrix* G, const TRect& R) {
    Validate(G);
    Designer->Paints.clear();
    InvalidateRect(G->Handle(), &R, false);
    UpdateWindow(G->Handle());
  }
  TRecordingDesigner* Designer = nullptr;
};

TEST_F(PaintTest, AClipInsideTheIndicatorPaintsTheIndicatorWithoutTheRows) {
  TTestTabrix* G = MakeFullGrid();
  G->SetDesigner(Designer);
  RunUntilIdle();
  // Two pixels below the data top lies inside the first row, so row 0 is named in the paint info
  // even though the clip touches only the indicator and ppRows stays off.
  const Integer Y = G->DataTop() + 2;
  PaintClip(G, TRect{0, Y, G->IndicatorWidth(), Y + 5});
  ASSERT_EQ(Designer->Paints.size(), 1u);
  const auto& P = Designer->Paints[0];
  EXPECT_TRUE(P.Parts & ppIndicator);
  EXPECT_FALSE(P.Parts & ppRows);
  EXPECT_EQ(P.FirstRow, 0);
  EXPECT_EQ(P.PaintRect.Left, 0);
}

TEST_F(PaintTest, PartsFollowTheClip) {
  TTestTabrix* G = MakeFullGrid();
  G->SetDesigner(Designer);
  RunUntilIdle();
  const Integer W = G->ClientWidth(), H = G->ClientHeight();
  const Integer Data = G->DataTop();
  // X lies to the right of the indicator, so the narrow clips below do not add ppIndicator to
  // their parts.
  const Integer X = G->IndicatorWidth() + 5;
  const Integer Caption = G->GroupPanelAreaHeight();
  const Integer FooterTop = G->FooterBandTop();
  const Integer Used = G->UsedWidth();
  // The last case needs the strip from Used + 2 to Used + 6 to lie inside the client area,
  // otherwise there would be nothing to paint.
  ASSERT_LT(Used + 6, W);
  // Right and bottom edges are exclusive, so the titles clip that ends at Data does not touch the
  // rows. A clip at the very bottom reports the footer together with the filter bar, and one to
  // the right of the bands reports no part at all.
  const struct {
    const char* Name;
    TRect Clip;
    Word Parts;
  } Cases[] = {
      {"whole", TRect{0, 0, W, H},
       ppIndicator | ppGroupPanel | ppCaption | ppTitles | ppRows | ppFooter | ppFilterBar},
      {"group panel", TRect{X, 0, X + 5, 2}, ppGroupPanel},
      {"titles", TRect{X, Data - 2, X + 5, Data}, ppTitles},
      {"rows", TRect{X, Data + 1, X + 5, Data + 3}, ppRows},
      {"filter bar", TRect{X, H - 2, X + 5, H}, ppFooter | ppFilterBar},
      {"caption", TRect{X, Caption + 1, X + 5, Caption + 2}, ppCaption},
      {"footer", TRect{X, FooterTop + 1, X + 5, FooterTop + 2}, ppFooter},
      {"right of the bands", TRect{Used + 2, Data + 1, Used + 6, Data + 3}, 0},
  };
  for (const auto& C : Cases) {
    PaintClip(G, C.Clip);
    // The designer is called once even when the parts are 0, so an empty clip area shows up as a
    // paint without parts and not as a missing paint.
    ASSERT_EQ(Designer->Paints.size(), 1u) << C.Name;
    EXPECT_EQ(Designer->Paints[0].Parts, C.Parts) << C.Name;
  }
  // Rows: from the row at the clip's top to the row at its bottom.
  const Integer R1 = G->RowDefs()->Items(1)->GetTop() + Data;
  const Integer R3 = G->RowDefs()->Items(3)->GetTop() + Data;
  PaintClip(G, TRect{X, R1 + 1, X + 5, R3 + 1});
  ASSERT_EQ(Designer->Paints.size(), 1u);
  EXPECT_EQ(Designer->Paints[0].FirstRow, 1);
  EXPECT_EQ(Designer->Paints[0].LastRow, 3);
  // The paint rectangle starts at the top of row 1, not at the clip's top one pixel lower: it is
  // widened to whole rows.
  EXPECT_EQ(Designer->Paints[0].PaintRect.Top, R1);
  // Without active data the rows are neither painted nor named.
  G->SetDataActive(false);
  PaintClip(G, TRect{X, R1 + 1, X + 5, R3 + 1});
  ASSERT_EQ(Designer->Paints.size(), 1u);
  EXPECT_FALSE(Designer->Paints[0].Parts & ppRows);
  EXPECT_EQ(Designer->Paints[0].FirstRow, -1);
  EXPECT_EQ(Designer->Paints[0].LastRow, -1);
}

TEST_F(PaintTest, AGridWithoutLaidOutColumnsFillsItsColourOnly) {
  TTestTabrix* G = MakeGrid(5, 200, 150);
  G->SetDesigner(Designer);
  G->SetColor(static_cast<TColor>(0x00336699));
  RunUntilIdle();
  // No column was added, so there are no bands. This is the condition under which the grid fills
  // itself and leaves the designer out.
  ASSERT_FALSE(G->Columns()->HasBands());
  PaintClip(G, G->ClientRect());
  EXPECT_TRUE(Designer->Paints.empty());
  // One pixel near the top left and one near the bottom right of the 200 x 150 area show that the
  // fill covers more than a corner.
  EXPECT_EQ(WindowPixel(G->Handle(), 10, 10), 0x00336699);
  EXPECT_EQ(WindowPixel(G->Handle(), 150, 120), 0x00336699);
}

TEST_F(PaintTest, NothingIsPaintedWhileFrozenLoadingOrRowLayoutIsOff) {
  TTestTabrix* G = MakeFullGrid();
  G->SetDesigner(Designer);
  RunUntilIdle();
  // Each condition is switched on alone and taken back before the next one. The final paint with
  // the same clip succeeds, which shows that the empty results came from the conditions and not
  // from the clip.
  G->SetRowLayoutEnabled(false);
  PaintClip(G, G->ClientRect());
  EXPECT_TRUE(Designer->Paints.empty());
  G->SetRowLayoutEnabled(true);
  G->IncludeComponentState(csLoading);
  PaintClip(G, G->ClientRect());
  EXPECT_TRUE(Designer->Paints.empty());
  G->ExcludeComponentState(csLoading);
  PaintClip(G, G->ClientRect());
  EXPECT_EQ(Designer->Paints.size(), 1u);
}

TEST_F(PaintTest, TheSuitesErrorsAreShownOnceAndOthersPassOn) {
  TTestTabrix* G = MakeFullGrid();
  G->SetDesigner(Designer);
  RunUntilIdle();
  std::vector<String> Shown;
  // The hook answers in place of the message box and collects its text. It holds references to
  // locals of this test, so it has to be removed before the test ends.
  Application->SetMessageBoxHook([&](const String& Text, const String&, Integer) {
    Shown.push_back(Text);
    return IDOK;
  });
  Designer->FailOnce = true;
  PaintClip(G, G->ClientRect());
  // The grid catches the designer's EluError during the paint and shows it. The text is displayed
  // with a full stop that the thrown message does not have.
  EXPECT_EQ(Shown, std::vector<String>{"Designer failed."});
  PaintClip(G, G->ClientRect());
  EXPECT_EQ(Shown.size(), 1u);
  // PaintClip clears the list first, so the 1 here is the second, successful paint alone.
  EXPECT_EQ(Designer->Paints.size(), 1u);
  Designer->FailStd = true;
  // PaintClip is not used here because the exception should come straight out of the message
  // handler. Perform calls that handler directly, and the invalid area gives it something to
  // paint.
  Validate(G);
  const TRect All = G->ClientRect();
  InvalidateRect(G->Handle(), &All, false);
  EXPECT_THROW(G->Perform(WM_PAINT, 0, 0), std::runtime_error);
  Designer->FailStd = false;
  Application->SetMessageBoxHook(nullptr);
  // Still one text: the standard exception reached the caller without being shown.
  EXPECT_EQ(Shown.size(), 1u);
}

TEST_F(PaintTest, PaintCellPaintsOneBandOfOneRow) {
  TTestTabrix* G = MakeFullGrid();
  G->SetDesigner(Designer);
  RunUntilIdle();
  // Paints caused by setting the designer are dropped, so the counts below come from PaintCell
  // alone.
  Designer->Paints.clear();
  TOwnedPtr<TBitmap> B(New<TBitmap>());
  B->SetSize(100, 40);
  G->PaintCell(B->Canvas(), ppRows, 1, 1);
  ASSERT_EQ(Designer->Paints.size(), 1u);
  const auto& P = Designer->Paints[0];
  TtxGroupInfo* Band = G->Columns()->GetBand(1);
  TtxCustomRowDef* Row = G->RowDefs()->Items(1);
  // The cell's rectangle starts below the row's top line, so the width of that line is added to
  // the row's position. The height stays the full Height() of the row.
  const Integer Top = G->DataTop() + Row->GetTop() + G->ActiveDesigner()->RowTopLineWidth();
  EXPECT_EQ(P.Parts, ppRows);
  EXPECT_EQ(P.FirstRow, 1);
  EXPECT_EQ(P.LastRow, 1);
  EXPECT_EQ(P.FirstBand, 1);
  EXPECT_EQ(P.LastBand, 1);
  EXPECT_EQ(P.PaintRect,
            (TRect{Band->ScreenX, Top, Band->ScreenX + Band->Width, Top + Row->Height()}));
  // A row that is not on screen or a frozen grid paints nothing.
  G->PaintCell(B->Canvas(), ppRows, 99, 1);
  EXPECT_EQ(Designer->Paints.size(), 1u);
  G->FreezeGrid();
  G->PaintCell(B->Canvas(), ppRows, 1, 1);
  EXPECT_EQ(Designer->Paints.size(), 1u);
  // Passing false avoids asking for a window repaint, so the next entry in Paints can only come
  // from PaintCell.
  G->UnfreezeGrid(false);
  G->PaintCell(B->Canvas(), ppRows, 1, 1);
  EXPECT_EQ(Designer->Paints.size(), 2u);
}

// ---- drawing hooks ----------------------------------------------------------------------------

// Five solid images stand in for the indicator list's five states; each row state must show its
// own colour in the middle of the cell, and a row with none of them nothing.
TEST_F(WindowTest, TheIndicatorCellShowsTheImageOfTheRowsState) {
  TImageList* Images = IndicatorImageList();
  ASSERT_NE(Images, nullptr);
  ASSERT_GE(Images->Count(), 5);
  // The test overwrites images in a list it did not create, so a copy is kept and put back at the
  // end. Otherwise later tests would draw the solid squares.
  TOwnedPtr<TImageList> Saved(New<TImageList>(nullptr));
  Saved->Assign(Images);
  const TColor Colors[5] = {static_cast<TColor>(0x0000FF), static_cast<TColor>(0x00FF00),
                            static_cast<TColor>(0xFF0000), static_cast<TColor>(0x00FFFF),
                            static_cast<TColor>(0xFF00FF)};
  for (Integer I = 0; I < 5; ++I) {
    TOwnedPtr<TBitmap> Solid(New<TBitmap>());
    Solid->SetSize(Images->Width(), Images->Height());
    Solid->Canvas()->Brush()->SetColor(Colors[I]);
    Solid->Canvas()->FillRect(TRect{0, 0, Images->Width(), Images->Height()});
    Images->Replace(I, Solid.get(), nullptr);
  }
  TTestTabrix* G = MakeFullGrid();
  G->SetCurrent(1);
  // The set is filled directly, without SetSelected(), so no change notification is sent. Row 1 is
  // then both current and selected, and row 3 only selected.
  G->TestSelection()->Rows = {1, 3};
  // Image 1 stands for selected, 2 for current and selected, 3 for editing and 4 for inserting.
  // The inserting case has Editing set too, so it also shows that inserting takes precedence.
  const struct {
    const char* Name;
    Integer Row;
    bool Editing, Inserting;
    Integer Image;  // -1: nothing drawn
  } Cases[] = {
      {"current", 1, false, false, 2},  // current and selected
      {"current editing", 1, true, false, 3}, {"current inserting", 1, true, true, 4},
      {"selected", 3, false, false, 1},       {"plain", 4, false, false, -1},
  };
  TOwnedPtr<TBitmap> Target(New<TBitmap>());
  Target->SetSize(30, 30);
  for (const auto& C : Cases) {
    G->Editing = C.Editing;
    G->Inserting = C.Inserting;
    // The bitmap is reused, so it is painted white before each case; otherwise the "plain" case
    // would find the colour of the case before it.
    Target->Canvas()->Brush()->SetColor(clWhite);
    Target->Canvas()->FillRect(TRect{0, 0, 30, 30});
    // The paint info needs its canvas and its row before the cell is drawn. Both are taken back
    // afterwards, since the canvas belongs to a bitmap local to this test.
    G->PaintInfo()->SetCanvas(Target->Canvas());
    G->PaintInfo()->BeginRow(C.Row);
    G->DrawIndicatorCell(true, TRect{0, 0, 30, 30});
    G->PaintInfo()->EndRow();
    G->PaintInfo()->SetCanvas(nullptr);
    EXPECT_EQ(Target->Canvas()->Pixels(15, 15), C.Image < 0 ? clWhite : Colors[C.Image]) << C.Name;
  }
  // A current row that is not selected shows image 0.
  G->TestSelection()->Rows.clear();
  G->Editing = G->Inserting = false;
  G->PaintInfo()->SetCanvas(Target->Canvas());
  G->PaintInfo()->BeginRow(1);
  G->DrawIndicatorCell(true, TRect{0, 0, 30, 30});
  G->PaintInfo()->EndRow();
  G->PaintInfo()->SetCanvas(nullptr);
  EXPECT_EQ(Target->Canvas()->Pixels(15, 15), Colors[0]);
  Images->Assign(Saved.get());
}

// The title glyph is centred one pixel lower, and one pixel further right and down while the
// indicator title is pressed; without a glyph nothing is drawn.
TEST_F(WindowTest, TheIndicatorTitleShowsItsGlyph) {
  TTestTabrix* G = MakeFullGrid();
  TOwnedPtr<TBitmap> Target(New<TBitmap>());
  Target->SetSize(20, 20);
  // Passing false draws the title cell instead of a row's cell, so no BeginRow and EndRow are
  // needed around it.
  auto Draw = [&] {
    Target->Canvas()->Brush()->SetColor(clWhite);
    Target->Canvas()->FillRect(TRect{0, 0, 20, 20});
    G->PaintInfo()->SetCanvas(Target->Canvas());
    G->DrawIndicatorCell(false, TRect{0, 0, 20, 20});
    G->PaintInfo()->SetCanvas(nullptr);
  };
  Draw();
  EXPECT_EQ(Target->Canvas()->Pixels(10, 10), clWhite);
  TOwnedPtr<TBitmap> Glyph(New<TBitmap>());
  Glyph->SetSize(4, 4);
  Glyph->Canvas()->Brush()->SetColor(static_cast<TColor>(0x0000FF));
  Glyph->Canvas()->FillRect(TRect{0, 0, 4, 4});
  // The glyph has a single colour, so drawing it with transparency could leave nothing to see. The
  // flag is cleared on the source and again on the glyph that the parameters return.
  Glyph->SetTransparent(false);
  G->ParamsIndicator()->SetTitleGlyph(Glyph.get());
  G->ParamsIndicator()->TitleGlyph()->SetTransparent(false);
  Draw();
  // Centred at (8..12) across and one pixel lower (9..13) down.
  EXPECT_EQ(Target->Canvas()->Pixels(8, 9), static_cast<TColor>(0x0000FF));
  EXPECT_EQ(Target->Canvas()->Pixels(8, 8), clWhite);
  EXPECT_EQ(Target->Canvas()->Pixels(11, 12), static_cast<TColor>(0x0000FF));
  G->ParamsIndicator()->SetTitlePressed(true);
  Draw();
  EXPECT_EQ(Target->Canvas()->Pixels(8, 9), clWhite);
  EXPECT_EQ(Target->Canvas()->Pixels(9, 10), static_cast<TColor>(0x0000FF));
  EXPECT_EQ(Target->Canvas()->Pixels(12, 13), static_cast<TColor>(0x0000FF));
}

TEST_F(WindowTest, TheCaptionTextIsDrawnInsideTheTitleMargins) {
  TTestTabrix* G = MakeFullGrid();
  TOwnedPtr<TBitmap> Target(New<TBitmap>());
  Target->SetSize(200, 20);
  // Returns how many pixels differ from white, so 0 means that nothing was drawn. The exact number
  // depends on the font, so the test asks only whether it is above 0.
  auto Draw = [&](const String& Text) {
    G->ParamsCaption()->SetText(Text);
    Target->Canvas()->Brush()->SetColor(clWhite);
    Target->Canvas()->FillRect(TRect{0, 0, 200, 20});
    Target->Canvas()->Font()->SetColor(clBlack);
    // The brush is cleared only after the white fill, since a clear brush fills nothing. The text
    // is then drawn without a background of its own.
    Target->Canvas()->Brush()->SetStyle(bsClear);
    G->PaintInfo()->SetCanvas(Target->Canvas());
    G->DrawCaption(TRect{0, 0, 200, 20});
    G->PaintInfo()->SetCanvas(nullptr);
    Integer Dark = 0;
    for (Integer Y = 0; Y < 20; ++Y)
      for (Integer X = 0; X < 200; ++X) Dark += Target->Canvas()->Pixels(X, Y) != clWhite;
    return Dark;
  };
  EXPECT_EQ(Draw(""), 0);
  EXPECT_GT(Draw("Orders of the month"), 0);
}

// ---- messages -------------------------------------------------------------------------------

TEST_F(WindowTest, DialogCodeAsksForArrowsTabAndCharactersAsTheOptionsSay) {
  // The codes combine 0x01 for arrows, 0x02 for Tab and 0x80 for characters. Row selection drops
  // the Tab bit even with WantTabs set, so the fifth row gives 0x81 and not 0x83. The rows without
  // 0x80 are read-only, with neither auto search nor returns wanted.
  const struct {
    bool ReadOnly, AutoSearch, WantReturns, WantTabs, RowSelect;
    LRESULT Code;
  } Cases[] = {
      {false, false, true, true, false, 0x83},  {true, false, false, true, false, 0x03},
      {true, true, false, true, false, 0x83},   {true, false, true, true, false, 0x83},
      {false, false, true, true, true, 0x81},   {false, false, true, false, false, 0x81},
      {true, false, false, false, false, 0x01},
  };
  TTestTabrix* G = MakeGrid(3);
  for (const auto& C : Cases) {
    G->SetReadOnly(C.ReadOnly);
    G->ParamsAutoSearch()->SetEnabled(C.AutoSearch);
    G->SetWantReturns(C.WantReturns);
    G->SetWantTabs(C.WantTabs);
    G->SetRowSelect(C.RowSelect);
    // On failure the five options are printed as a run of digits, which identifies the table row.
    EXPECT_EQ(G->Perform(WM_GETDLGCODE, 0, 0), C.Code)
        << C.ReadOnly << C.AutoSearch << C.WantReturns << C.WantTabs << C.RowSelect;
  }
}

TEST_F(WindowTest, EscapeIsWantedWhileEditingAndReturnWhenWantedOrEditing) {
  TTestTabrix* G = MakeGrid(3);
  // The four rows are all combinations of the two flags. Escape follows Editing alone, while
  // Return needs either of them; an answer of 1 means that the grid wants the key for itself.
  const struct {
    bool Editing, WantReturns;
    LRESULT Escape, Return;
  } Cases[] = {{false, true, 0, 1}, {false, false, 0, 0}, {true, false, 1, 1}, {true, true, 1, 1}};
  for (const auto& C : Cases) {
    G->Editing = C.Editing;
    G->SetWantReturns(C.WantReturns);
    EXPECT_EQ(G->Perform(CM_WANTSPECIALKEY, VK_ESCAPE, 0), C.Escape);
    EXPECT_EQ(G->Perform(CM_WANTSPECIALKEY, VK_RETURN, 0), C.Return);
  }
}

TEST_F(WindowTest, WindowParametersFollowTheBorderStyle) {
  TTestTabrix* G = MakeBareGrid();
  TCreateParams P;
  // The parameters start with the bits that the grid has to remove, so their absence afterwards is
  // its own doing. The class style is compared for equality: only CS_DBLCLKS may remain.
  P.Style = WS_BORDER | WS_CHILD;
  P.WindowClass.style = CS_HREDRAW | CS_VREDRAW;
  G->CreateParams(P);
  EXPECT_TRUE(P.Style & WS_TABSTOP);
  EXPECT_FALSE(P.Style & WS_BORDER);
  EXPECT_EQ(P.WindowClass.style, static_cast<uint32_t>(CS_DBLCLKS));
  EXPECT_TRUE(P.ExStyle & WS_EX_CLIENTEDGE);
  G->Style()->SetBorderStyle(bseEmpty);
  TCreateParams Q;
  // The edge is set beforehand, so the test shows that an empty border style removes it and does
  // not merely leave it unset.
  Q.ExStyle = WS_EX_CLIENTEDGE;
  G->CreateParams(Q);
  EXPECT_FALSE(Q.ExStyle & WS_EX_CLIENTEDGE);
}

TEST_F(WindowTest, TheStylesShadowTakesItsSizeFromTheClientArea) {
  TTestTabrix* G = MakeGrid(3, 200, 150);
  // The sizes are taken before the shadow is switched on, since the test compares the client area
  // before and after.
  const Integer W = G->ClientWidth(), H = G->ClientHeight();
  G->Style()->SetShadow(true);
  RunUntilIdle();
  const Integer Shadow = G->Style()->GetShadowSize();
  // With a shadow of 0 the two comparisons below would hold without proving anything.
  ASSERT_GT(Shadow, 0);
  EXPECT_EQ(G->ClientWidth(), W - Shadow);
  EXPECT_EQ(G->ClientHeight(), H - Shadow);
}

TEST_F(WindowTest, BackgroundIsNeverErasedAndSizingRecomputesTheWidths) {
  TTestTabrix* G = MakeGrid(5);
  G->AddColumn(50);
  G->SetShowIndicator(true);
  RunUntilIdle();
  // The answer 1 tells the system that the background is dealt with, so it is not erased before a
  // paint.
  EXPECT_EQ(G->Perform(WM_ERASEBKGND, 0, 0), 1);
  G->SetBounds(0, 0, 260, 180);
  RunUntilIdle();
  EXPECT_EQ(G->Columns()->AvailableWidth(), G->ClientWidth() - G->FixedWidth());
}

TEST_F(WindowTest, EnterAndExitMarkTheFocusAndAFailingExitActionTakesTheFocusBack) {
  TTestTabrix* G = MakeGrid(5);
  TTestTabrix* Other = MakeGrid(5);
  // The second grid is moved below the first one on the same form, so that both can be shown and
  // take the focus from each other.
  Other->SetBounds(0, 250, 100, 80);
  G->SetFocus();
  RunUntilIdle();
  EXPECT_TRUE(G->FocusedMark());
  Other->SetFocus();
  RunUntilIdle();
  EXPECT_FALSE(G->FocusedMark());
  EXPECT_EQ(G->ExitActions, 1);
  // Ignored while the grid hides its editor.
  G->SetFocusSuppressCount(1);
  // Perform runs only the grid's message handler and does not move the real focus. That is why the
  // mark can be set later on while Focused() is still false.
  G->Perform(CM_ENTER, 0, 0);
  EXPECT_FALSE(G->FocusedMark());
  G->SetFocusSuppressCount(0);
  G->Perform(CM_ENTER, 0, 0);
  EXPECT_TRUE(G->FocusedMark());
  G->ExitAction = [] { throw EluError("cannot leave"); };
  // The grid must be without the real focus here, or the check after the failing exit would not
  // show that the handler took it back.
  ASSERT_FALSE(G->Focused());
  EXPECT_THROW(G->Perform(CM_EXIT, 0, 0), EluError);
  EXPECT_TRUE(G->Focused());
  // Without active data no exit action runs.
  G->ExitAction = nullptr;
  G->SetDataActive(false);
  const Integer Before = G->ExitActions;
  G->Perform(CM_EXIT, 0, 0);
  EXPECT_EQ(G->ExitActions, Before);
}

// Gaining and losing the focus repaints the current row (its focus look), and nothing more.
TEST_F(WindowTest, FocusChangesRepaintTheCurrentRow) {
  TTestTabrix* G = MakeFullGrid();
  TTestTabrix* Other = MakeGrid(5);
  Other->SetBounds(0, 250, 100, 80);
  G->SetCurrent(2);
  RunUntilIdle();
  Validate(G);
  // The expected area is measured with the grid's own InvalidateCurrentRow(), so the test needs no
  // knowledge of row positions or edge insets.
  G->InvalidateCurrentRow();
  const TRect Current = Invalid(G);
  ASSERT_FALSE(IsRectEmpty(Current));
  Validate(G);
  G->SetFocus();
  // Checked before the queue runs, because a paint would empty the update region again. The same
  // holds for the check after the other grid takes the focus.
  EXPECT_EQ(Invalid(G), Current);
  RunUntilIdle();
  Validate(G);
  Other->SetFocus();
  EXPECT_EQ(Invalid(G), Current);
}

TEST_F(WindowTest, AFontChangeRemeasuresAndRepaints) {
  TTestTabrix* G = MakeGrid(5);
  G->AddColumn(50);
  RunUntilIdle();
  const Integer Before = G->RowHeight();
  Validate(G);
  G->Font()->SetHeight(-30);
  // The queue has not been run since the font changed, so the new row height must already be in
  // place when SetHeight returns.
  EXPECT_GT(G->RowHeight(), Before);
  EXPECT_EQ(Invalid(G), G->ClientRect());
}

}  // namespace
