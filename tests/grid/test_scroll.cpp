// Vertical scrolling: the scroll bar in its exact and five-position forms, WM_VSCROLL in the
// three top-row modes, the wheel, keeping the current record visible, SetTopRow, the pixel
// scrolling of the data area against a fresh paint; horizontal scrolling by bands.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/grid/testkit/grid_fixture.h"

namespace {

// Records the invalid region of every paint (client coordinates), so a test sees what was
// painted again.
class TClipGrid : public TTestTabrix {
 public:
  explicit TClipGrid(TComponent* AOwner) : TTestTabrix(AOwner) {}
  void WMPaint(TMessage& M) override {
    TRegion R;
    if (GetUpdateRgn(Handle(), &R, false) != NULLREGION)
      Clips.insert(Clips.end(), R.Rects().begin(), R.Rects().end());
    TTestTabrix::WMPaint(M);
  }
  // Every record has a colour of its own, so rows drawn in the wrong place show.
  void GetRowAttrs(TtxCustomRowDef* RowDef, TtxCustomRowAttrs* RowAttrs, bool Plain) override {
    TTestTabrix::GetRowAttrs(RowDef, RowAttrs, Plain);
    if (RowDef && RowDef->Kind() == rdkData) {
      const Integer R = RowDef->RowIndex();
      RowAttrs->SetColor(static_cast<TColor>(((R * 37) % 200 + 40) | (((R * 11) % 200 + 40) << 8) | 0x600000));
    }
  }
  std::vector<TRect> Clips;
};

// A binding that cannot tell its row count (the base answer: exact, Count -1).
class TNoCountTabrix : public TTestTabrix {
 public:
  explicit TNoCountTabrix(TComponent* AOwner) : TTestTabrix(AOwner) {}
  void GetScrollData(bool& Exact, Integer& Position, Integer& Count) override {
    TCustomTabrix::GetScrollData(Exact, Position, Count);
  }
};

// A designer that allows or forbids moving pixels.
class TScrollDesigner : public TtxBaseDesigner {
 public:
  explicit TScrollDesigner(TComponent* AOwner) : TtxBaseDesigner(AOwner) {}
};

struct TBar {
  Integer Min, Max;
  UINT Page;
  Integer Pos;
  bool operator==(const TBar&) const = default;
};

std::ostream& operator<<(std::ostream& S, const TBar& B) {
  return S << "[" << B.Min << ".." << B.Max << " page " << B.Page << " pos " << B.Pos << "]";
}

TBar BarOf(TWinControl* C, Integer Which = SB_VERT) {
  TScrollInfo SI;
  SI.fMask = SIF_ALL;
  GetScrollInfo(C->Handle(), Which, SI);
  return TBar{SI.nMin, SI.nMax, SI.nPage, SI.nPos};
}

class ScrollTest : public GridTest {
 protected:
  // 100 rows of 20 in a data area of 200: 10 rows fully visible.
  template <class TGrid = TTestTabrix>
  TGrid* MakeScrollGrid(Integer Rows = 100, Integer Height = 200) {
    if (!FForm) FForm = MakeForm();
    auto* G = New<TGrid>(FForm);
    G->SetParent(FForm);
    G->SetRowCount(Rows);
    G->SetDataActive(true);
    G->DefaultRowHeight = 20;
    G->ClampsTopRow = true;
    G->SetShowTitles(false);
    G->AddColumn(80);
    G->AddColumn(80);
    G->SetBounds(0, 0, 300, Height);
    G->HandleNeeded();
    G->SetBounds(0, 0, 300 + (G->Width() - G->ClientWidth()), Height + (G->Height() - G->ClientHeight()));
    G->LayoutChanged();
    RunUntilIdle();
    return G;
  }
  static LRESULT VScroll(TWinControl* G, Integer Code, Integer Pos = 0) {
    return SendMessage(G->Handle(), WM_VSCROLL, MakeLong(Code, Pos), 0);
  }
  static std::vector<std::string> Moves(TTestTabrix* G) { return G->LogOf("MoveCursor"); }
};

// ---- the vertical scroll bar -------------------------------------------------------------------

TEST_F(ScrollTest, ExactBarCountsTopRows) {
  TTestTabrix* G = MakeScrollGrid();
  ASSERT_EQ(G->RowDefs()->GetFullyVisibleCount(), 10);
  EXPECT_EQ(BarOf(G), (TBar{0, 90, 1, 0}));
  G->SetTopRow(37);
  EXPECT_EQ(BarOf(G), (TBar{0, 90, 1, 37}));
  // ttrSensitive: the bar counts records and sits at the binding's position.
  G->SetTopRowMode(ttrSensitive);
  G->SetCurrent(55);
  G->UpdateVertScrollBar();
  EXPECT_EQ(BarOf(G), (TBar{0, 99, 1, 55}));
}

TEST_F(ScrollTest, BarsWithoutRange) {
  const TBar None{1, 1, 0, 1};
  TTestTabrix* G = MakeScrollGrid(10);  // every row fits
  EXPECT_EQ(BarOf(G), None);
  G->SetRowCount(100);
  G->RefreshRowLayout();
  G->UpdateVertScrollBar();
  EXPECT_EQ(BarOf(G), (TBar{0, 90, 1, 0}));
  G->SetScrollBars(ssHorizontal);
  EXPECT_EQ(BarOf(G), None);
  G->SetScrollBars(ssBoth);
  G->SetDataActive(false);
  G->UpdateVertScrollBar();
  EXPECT_EQ(BarOf(G), None);
  G->SetDataActive(true);
  G->SetRowCount(0);
  G->RefreshRowLayout();
  G->UpdateVertScrollBar();
  EXPECT_EQ(BarOf(G), None);

  // A sensitive binding without a count would give a maximum below the minimum.
  auto* N = MakeScrollGrid<TNoCountTabrix>();
  N->SetTopRowMode(ttrSensitive);
  N->UpdateVertScrollBar();
  EXPECT_EQ(BarOf(N), None);
}

TEST_F(ScrollTest, FivePositionBar) {
  TTestTabrix* G = MakeScrollGrid();
  G->ExactScroll = false;
  G->UpdateVertScrollBar();
  EXPECT_EQ(BarOf(G), (TBar{0, 4, 0, 0}));
  G->SetTopRow(40);
  EXPECT_EQ(BarOf(G), (TBar{0, 4, 0, 2}));
  G->SetTopRow(90);  // the end is on screen
  EXPECT_EQ(BarOf(G), (TBar{0, 4, 0, 4}));
  // Dragging the thumb to the middle does nothing at all, not even answer.
  G->SetTopRow(0);
  EXPECT_EQ(VScroll(G, SB_THUMBPOSITION, 2), 0);
  EXPECT_EQ(G->TopRow(), 0);
  EXPECT_EQ(VScroll(G, SB_THUMBPOSITION, 4), 1);
  EXPECT_EQ(G->TopRow(), 90);
  EXPECT_EQ(VScroll(G, SB_THUMBPOSITION, 0), 1);
  EXPECT_EQ(G->TopRow(), 0);
}

// ---- WM_VSCROLL --------------------------------------------------------------------------------

TEST_F(ScrollTest, VScrollMovesTheTopRowInListAndInsensitiveModes) {
  struct TCase {
    Integer Code, Pos, StartTop, Top;
    LRESULT Result;
  };
  const TCase Cases[] = {
      {SB_LINEDOWN, 0, 0, 1, 1},        {SB_LINEUP, 0, 5, 4, 1},
      {SB_LINEUP, 0, 0, 0, 1},          {SB_PAGEDOWN, 0, 5, 6, 1},  // a page is one row
      {SB_PAGEUP, 0, 5, 4, 1},          {SB_TOP, 0, 50, 0, 1},
      {SB_BOTTOM, 0, 0, 90, 1},         {SB_THUMBPOSITION, 37, 0, 37, 1},
      {SB_THUMBTRACK, 37, 0, 0, 1},     {SB_ENDSCROLL, 0, 5, 5, 0},
      {SB_LINEDOWN, 0, 90, 90, 1},
  };
  for (TtxTopRowMode Mode : {ttrList, ttrInsensitive}) {
    TTestTabrix* G = MakeScrollGrid();
    G->SetTopRowMode(Mode);
    for (const TCase& C : Cases) {
      SCOPED_TRACE("mode " + std::to_string(Mode) + " code " + std::to_string(C.Code));
      G->SetTopRow(C.StartTop);
      EXPECT_EQ(VScroll(G, C.Code, C.Pos), C.Result);
      EXPECT_EQ(G->TopRow(), C.Top);
      EXPECT_TRUE(Moves(G).empty());
    }
    // Thumb tracking follows the thumb while it is dragged.
    G->SetThumbTracking(true);
    EXPECT_EQ(VScroll(G, SB_THUMBTRACK, 12), 1);
    EXPECT_EQ(G->TopRow(), 12);
    G->Free();
  }
}

TEST_F(ScrollTest, VScrollMovesTheCurrentRecordInSensitiveMode) {
  struct TCase {
    Integer Code, Pos;
    bool Exact;
    const char* Move;
  };
  const TCase Cases[] = {
      // Current 20 at the top row 15 (10 fully visible).
      {SB_LINEUP, 0, true, "MoveCursor(4,-6)"},      // to the row above the top row
      {SB_LINEDOWN, 0, true, "MoveCursor(4,5)"},     // to the row below the last fully visible
      {SB_PAGEUP, 0, true, "MoveCursor(4,-10)"},     {SB_PAGEDOWN, 0, true, "MoveCursor(4,10)"},
      {SB_THUMBPOSITION, 70, true, "MoveCursor(8,70)"},
      {SB_THUMBPOSITION, 0, false, "MoveCursor(1,-1)"},
      {SB_THUMBPOSITION, 4, false, "MoveCursor(2,-1)"},
      {SB_THUMBPOSITION, 2, false, nullptr},
      {SB_TOP, 0, true, "MoveCursor(1,-1)"},         {SB_BOTTOM, 0, true, "MoveCursor(2,-1)"},
      {SB_THUMBTRACK, 70, true, nullptr},             {SB_ENDSCROLL, 0, true, nullptr},
  };
  TTestTabrix* G = MakeScrollGrid();
  for (const TCase& C : Cases) {
    SCOPED_TRACE("code " + std::to_string(C.Code) + " pos " + std::to_string(C.Pos));
    G->SetTopRowMode(ttrInsensitive);
    G->SetTopRow(15);
    G->SetCurrent(20);
    G->SetTopRowMode(ttrSensitive);
    G->ExactScroll = C.Exact;
    G->Log.clear();
    VScroll(G, C.Code, C.Pos);
    std::vector<std::string> Want;
    if (C.Move) Want.push_back(C.Move);
    EXPECT_EQ(Moves(G), Want);
  }
  // The row layout follows the current record.
  G->ExactScroll = true;
  G->SetCurrent(20);
  VScroll(G, SB_LINEDOWN);
  EXPECT_EQ(G->CurrentRecord(), G->TopRow() + 9);
}

// A binding clamps the top row only to its last record (as the real ones do); filling the screen
// upward from the end is the row layout's: the last record ends on the last full row.
TEST_F(ScrollTest, BottomInSensitiveModeShowsTheLastRecordOnTheLastFullRow) {
  TTestTabrix* G = MakeScrollGrid();
  G->SetTopRowMode(ttrSensitive);
  G->SetCurrent(20);
  VScroll(G, SB_BOTTOM);
  EXPECT_EQ(G->CurrentRecord(), 99);
  EXPECT_EQ(G->TopRow(), 90);
  EXPECT_EQ(G->CurrentRow(), 9);
}

TEST_F(ScrollTest, NoScrollingWithoutActiveData) {
  TTestTabrix* G = MakeScrollGrid();
  G->SetDataActive(false);
  EXPECT_EQ(VScroll(G, SB_LINEDOWN), 0);
  EXPECT_EQ(G->TopRow(), 0);
}

TEST_F(ScrollTest, BottomOnABindingThatDoesNotClampStaysInRange) {
  TTestTabrix* G = MakeScrollGrid();
  G->ClampsTopRow = false;
  VScroll(G, SB_BOTTOM);
  EXPECT_EQ(G->TopRow(), MaxInt);  // past the end: the binding shows nothing there
  EXPECT_EQ(G->RowDefs()->GetCount(), 0);
  VScroll(G, SB_LINEDOWN);  // MaxInt + 1 stays MaxInt
  EXPECT_EQ(G->TopRow(), MaxInt);
  VScroll(G, SB_TOP);
  EXPECT_EQ(G->TopRow(), 0);
  EXPECT_EQ(G->RowDefs()->GetCount(), 10);
  // The same in sensitive mode: moves stay in range.
  G->SetTopRowMode(ttrSensitive);
  VScroll(G, SB_BOTTOM);
  EXPECT_EQ(G->CurrentRecord(), 99);
  EXPECT_EQ(G->TopRow(), 90);
}

TEST_F(ScrollTest, ThumbTrackingEndsTheDragAfterEachStep) {
  TTestTabrix* G = MakeScrollGrid();
  G->SetThumbTracking(true);
  // The thumb sits just below the up arrow of the bar at the right edge of the window.
  TRect W;
  GetWindowRect(G->Handle(), W);
  const Integer X = W.Right - 2 - 8, Y = W.Top + 2 + 16 + 3;
  InjectMouseDown(nmbLeft, X, Y);
  RunUntilIdle();
  InjectMouseMove(X, Y + 60);
  RunUntilIdle();
  const Integer Top = G->TopRow();
  EXPECT_GT(Top, 0);
  // The bar was disabled and enabled again: the drag is over, further moves do nothing.
  EXPECT_NE(GetCapture(), G->Handle());
  InjectMouseMove(X, Y + 120);
  InjectMouseUp(nmbLeft, X, Y + 120);
  RunUntilIdle();
  EXPECT_EQ(G->TopRow(), Top);
}

// The message carries 16 bits of the thumb position; a bar with more positions than that is
// read in full wherever the thumb is let go.
TEST_F(ScrollTest, ThumbDropsPastSixteenBitsLandWhereTheThumbIs) {
  struct TCase {
    const char* Name;
    Integer ToY;  // client Y the thumb is dragged to (-1: let go where it was taken)
    Integer Top;
  };
  const TCase Cases[] = {
      {"let go in place", -1, 199990},
      {"dragged to the top of the track", 16 + 4, 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TTestTabrix* G = MakeScrollGrid(200000);
    VScroll(G, SB_BOTTOM);
    ASSERT_EQ(G->TopRow(), 199990);
    ASSERT_EQ(BarOf(G).Pos, 199990);
    // At the last position the thumb (8 pixels) sits just above the down arrow.
    const TPoint At = G->ClientToScreen(TPoint{G->ClientWidth() + 8, G->ClientHeight() - 16 - 4});
    InjectMouseDown(nmbLeft, At.X, At.Y);
    RunUntilIdle();
    const Integer Y = C.ToY < 0 ? At.Y : G->ClientToScreen(TPoint{0, C.ToY}).Y;
    InjectMouseMove(At.X, Y);
    InjectMouseUp(nmbLeft, At.X, Y);
    RunUntilIdle();
    EXPECT_EQ(G->TopRow(), C.Top);
    G->Free();
  }
}

// ---- the wheel ---------------------------------------------------------------------------------

TEST_F(ScrollTest, TheWheelScrollsOneLinePerMessage) {
  struct TCase {
    SmallInt Delta;
    Integer Top;
  };
  const TCase Cases[] = {{-360, 6}, {0, 6}, {-120, 6}, {120, 4}, {360, 4}};
  TTestTabrix* G = MakeScrollGrid();
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Delta);
    G->SetTopRow(5);
    SendMessage(G->Handle(), WM_MOUSEWHEEL, MakeLong(0, static_cast<Word>(C.Delta)), 0);
    EXPECT_EQ(G->TopRow(), C.Top);
  }
}

// ---- keeping the current record visible --------------------------------------------------------

TEST_F(ScrollTest, TheCurrentRecordIsKeptVisible) {
  TTestTabrix* G = MakeScrollGrid();
  G->SetCurrent(50);  // below: it becomes the last fully visible row
  EXPECT_EQ(G->TopRow(), 41);
  EXPECT_EQ(G->CurrentRow(), 9);
  G->SetCurrent(20);  // above: it becomes the top
  EXPECT_EQ(G->TopRow(), 20);
  EXPECT_EQ(G->CurrentRow(), 0);
  G->SetCurrent(25);  // in view: no scrolling
  EXPECT_EQ(G->TopRow(), 20);
  EXPECT_EQ(G->CurrentRow(), 5);
  EXPECT_TRUE(G->IsRowInView(25));
  // ttrInsensitive: a binding that moved by itself is not followed.
  G->SetTopRowMode(ttrInsensitive);
  G->SetCurrent(80);
  EXPECT_EQ(G->TopRow(), 20);
  EXPECT_FALSE(G->KeepCurrentRecordVisible(false));
  EXPECT_TRUE(G->KeepCurrentRecordVisible(true));
  EXPECT_EQ(G->TopRow(), 71);
}

TEST_F(ScrollTest, RowInViewAndCentering) {
  TTestTabrix* G = MakeScrollGrid();
  G->SetTopRow(10);
  const std::pair<Integer, bool> Cases[] = {{-1, false}, {9, false}, {10, true}, {19, true}, {20, false}};
  for (auto [Row, In] : Cases) EXPECT_EQ(G->IsRowInView(Row), In) << Row;
  G->SetTopRowMode(ttrInsensitive);
  G->SetCurrent(60);
  ASSERT_EQ(G->CurrentRow(), -1);
  G->CenterCurrentRow();
  EXPECT_EQ(G->TopRow(), 55);
  EXPECT_EQ(G->CurrentRow(), 5);
  G->SetTopRow(52);
  G->CenterCurrentRow();  // a current row is on screen: nothing
  EXPECT_EQ(G->TopRow(), 52);
}

TEST_F(ScrollTest, SetTopRowLaysOutOnlyOnAChange) {
  TTestTabrix* G = MakeScrollGrid();
  G->Log.clear();
  G->SetTopRow(0);
  EXPECT_TRUE(G->LogOf("RowsLaidOut").empty());
  G->SetTopRow(500);  // clamped by the binding
  EXPECT_EQ(G->TopRow(), 90);
  EXPECT_EQ(G->LogOf("RowsLaidOut"), (std::vector<std::string>{"RowsLaidOut(scroll)"}));
  G->SetTopRow(-4);
  EXPECT_EQ(G->TopRow(), 0);
}

// ---- moving pixels -------------------------------------------------------------------------------

class PixelScrollTest : public ScrollTest {
 protected:
  // The grid's pixels (its whole window).
  static std::vector<Integer> Pixels(TWinControl* G) {
    std::vector<Integer> P;
    for (Integer Y = 0; Y < G->Height(); ++Y)
      for (Integer X = 0; X < G->Width(); ++X) P.push_back(WindowPixel(G->Handle(), X, Y));
    return P;
  }
  // Scrolls by one line and compares the result with a fresh full paint; answers the clips
  // that the scroll painted (client coordinates).
  std::vector<TRect> ScrollAndCompare(TClipGrid* G, Integer Code) {
    RunUntilIdle();
    G->Clips.clear();
    VScroll(G, Code);
    RunUntilIdle();
    std::vector<TRect> Painted = G->Clips;
    std::vector<Integer> After = Pixels(G);
    G->InvalidateGrid();
    RunUntilIdle();
    std::vector<Integer> Fresh = Pixels(G);
    Integer Diffs = 0, First = -1;
    for (size_t I = 0; I < Fresh.size(); ++I)
      if (Fresh[I] != After[I]) {
        if (First < 0) First = static_cast<Integer>(I);
        ++Diffs;
      }
    EXPECT_EQ(Diffs, 0) << "scrolled pixels differ from a fresh paint, first at ("
                        << First % G->Width() << ", " << First / G->Width() << ")";
    return Painted;
  }
  static bool Inside(const TRect& R, const std::vector<TRect>& Strips) {
    for (const TRect& S : Strips)
      if (R.Left >= S.Left && R.Right <= S.Right && R.Top >= S.Top && R.Bottom <= S.Bottom) return true;
    return false;
  }
};

TEST_F(PixelScrollTest, RowsMoveAsPixelsAndMatchAFreshPaint) {
  for (bool Permission : {true, false}) {
    SCOPED_TRACE(Permission ? "pixel scrolling" : "edge rows repainted");
    auto* D = New<TScrollDesigner>(nullptr);
    D->SetPixelScrolling(Permission);
    auto* G = MakeScrollGrid<TClipGrid>(100, 205);  // 10 rows, the 11th clipped
    G->SetDesigner(D);
    G->SetTopRow(20);
    const Integer W = G->ClientWidth(), Top = G->DataTop(), Bottom = G->FooterBandTop();
    ASSERT_EQ(G->RowDefs()->GetFullyVisibleCount(), 10);

    std::vector<TRect> Down = ScrollAndCompare(G, SB_LINEDOWN);
    EXPECT_EQ(G->TopRow(), 21);
    std::vector<TRect> DownStrips =
        Permission ? std::vector<TRect>{{0, Top + 200 - 20, W, Bottom}}
                   : std::vector<TRect>{{0, Top, W, Top + 20}, {0, Top + 180 - 20, W, Bottom}};
    ASSERT_FALSE(Down.empty());
    for (const TRect& R : Down) EXPECT_TRUE(Inside(R, DownStrips)) << R.Left << "," << R.Top << "-" << R.Right << "," << R.Bottom;

    std::vector<TRect> Up = ScrollAndCompare(G, SB_LINEUP);
    EXPECT_EQ(G->TopRow(), 20);
    std::vector<TRect> UpStrips =
        Permission ? std::vector<TRect>{{0, Top, W, Top + 40}, {0, Top + 200, W, Bottom}}
                   : std::vector<TRect>{{0, Top, W, Top + 40}, {0, Top + 160, W, Bottom}};
    ASSERT_FALSE(Up.empty());
    for (const TRect& R : Up) EXPECT_TRUE(Inside(R, UpStrips)) << R.Left << "," << R.Top << "-" << R.Right << "," << R.Bottom;

    // A jump of more than one row repaints the rows.
    G->Clips.clear();
    G->SetTopRow(50);
    RunUntilIdle();
    ASSERT_FALSE(G->Clips.empty());
    EXPECT_EQ(G->Clips.front().Top, Top);
    G->Free();
    D->Free();
  }
}

// A binding that does not clamp the top row: a line down at the end of the data is filled
// upwards again, so the top row stays and no pixel may move.
TEST_F(PixelScrollTest, ALineDownTheLayoutTakesBackMovesNoPixels) {
  for (bool Permission : {true, false}) {
    SCOPED_TRACE(Permission ? "pixel scrolling" : "edge rows repainted");
    auto* D = New<TScrollDesigner>(nullptr);
    D->SetPixelScrolling(Permission);
    auto* G = MakeScrollGrid<TClipGrid>(100, 205);
    G->SetDesigner(D);
    G->ClampsTopRow = false;
    G->SetTopRow(90);
    ASSERT_EQ(G->TopRow(), 90);
    ScrollAndCompare(G, SB_LINEDOWN);
    EXPECT_EQ(G->TopRow(), 90);
    G->Free();
    D->Free();
  }
}

TEST_F(PixelScrollTest, TheSharedDesignersScrollToTheSamePixelsAsAPaint) {
  for (TtxDesignKind Kind : {tdkDefault, tdkClassic, tdkFlat, tdkList, tdkInspector}) {
    SCOPED_TRACE(Kind);
    auto* G = MakeScrollGrid<TClipGrid>(100, 205);
    G->SetShowTitles(true);
    G->SetDesignKind(Kind);
    G->SetCurrent(22);
    G->SetTopRow(20);
    ScrollAndCompare(G, SB_LINEDOWN);
    ScrollAndCompare(G, SB_LINEUP);
    G->Free();
  }
}

// ---- horizontal scrolling by bands -------------------------------------------------------------

TEST_F(ScrollTest, HScrollMovesByBands) {
  TTestTabrix* G = MakeScrollGrid();
  for (Integer I = 0; I < 4; ++I) G->AddColumn(120);  // 6 bands, far wider than the grid
  G->LayoutChanged();
  TtxCustomColumns* Cols = G->Columns();
  ASSERT_TRUE(Cols->HasScrollingBands());
  const Integer First = Cols->FirstScrollingBand();
  auto HScroll = [G](Integer Code, Integer Pos = 0) {
    SendMessage(G->Handle(), WM_HSCROLL, MakeLong(Code, Pos), 0);
  };
  EXPECT_EQ(Cols->FirstVisibleScrollBand(), First);
  EXPECT_EQ(BarOf(G, SB_HORZ).Max, Cols->LastScrollingBand() - First);
  HScroll(SB_LINERIGHT);
  EXPECT_EQ(Cols->FirstVisibleScrollBand(), First + 1);
  EXPECT_EQ(BarOf(G, SB_HORZ).Pos, 1);
  HScroll(SB_PAGERIGHT);
  EXPECT_EQ(Cols->FirstVisibleScrollBand(), First + 2);
  HScroll(SB_LINELEFT);
  EXPECT_EQ(Cols->FirstVisibleScrollBand(), First + 1);
  HScroll(SB_LEFT);
  EXPECT_EQ(Cols->FirstVisibleScrollBand(), First);
  HScroll(SB_THUMBPOSITION, 2);
  EXPECT_EQ(Cols->FirstVisibleScrollBand(), First + 2);
  HScroll(SB_PAGELEFT);
  EXPECT_EQ(Cols->FirstVisibleScrollBand(), First + 1);
  // The band layout keeps the target in range.
  HScroll(SB_RIGHT);
  const Integer Last = Cols->FirstVisibleScrollBand();
  EXPECT_LE(Last, Cols->LastScrollingBand());
  HScroll(SB_LINERIGHT);
  EXPECT_EQ(Cols->FirstVisibleScrollBand(), Last);
  HScroll(SB_LEFT);
  HScroll(SB_LINELEFT);
  EXPECT_EQ(Cols->FirstVisibleScrollBand(), First);
}

TEST_F(ScrollTest, HorzBarPositionsPerScrollingBand) {
  TTestTabrix* G = MakeScrollGrid();
  // Two scrolling bands: two positions, even while both fit.
  EXPECT_EQ(BarOf(G, SB_HORZ), (TBar{0, 1, 1, 0}));
  G->SetScrollBars(ssVertical);
  EXPECT_EQ(BarOf(G, SB_HORZ), (TBar{1, 1, 0, 1}));
  G->SetScrollBars(ssBoth);
  EXPECT_EQ(BarOf(G, SB_HORZ), (TBar{0, 1, 1, 0}));
  // Fixed bands do not scroll: without scrolling bands the bar has no range.
  for (Integer I = 0; I < G->Columns()->Count(); ++I) G->Columns()->GetColumn(I)->SetFixed(cfLeft);
  G->LayoutChanged();
  ASSERT_FALSE(G->Columns()->HasScrollingBands());
  EXPECT_EQ(BarOf(G, SB_HORZ), (TBar{1, 1, 0, 1}));
}

}  // namespace
