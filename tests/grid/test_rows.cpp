// Row definitions and their cells, the row layout (top-down, upward and anchored fills, the
// probe, failures), the areas and the metrics measured from fonts.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/grid/testkit/grid_fixture.h"

namespace {

// A designer without any lines (the base designer: only its footer has lines, 4 and 3).
class TPlainDesigner : public TtxBaseDesigner {
 public:
  explicit TPlainDesigner(TComponent* AOwner) : TtxBaseDesigner(AOwner) {}
};

class RowsTest : public GridTest {
 protected:
  // A grid whose data area is exactly Height pixels (no titles) with rows of RowHeight.
  TTestTabrix* MakeRowsGrid(Integer Rows, Integer RowHeight, Integer Height = 200) {
    TTestTabrix* G = MakeGrid(Rows, 300, Height);
    G->AddColumn(60);
    G->DefaultRowHeight = RowHeight;
    G->SetShowTitles(false);
    G->LayoutChanged();
    return G;
  }
  // Every column of the grid, system columns first.
  static std::vector<TtxCustomColumn*> AllColumns(TCustomTabrix* G) {
    std::vector<TtxCustomColumn*> R;
    for (TtxCustomColumns* Cols : {G->SystemColumns(), G->Columns()})
      for (Integer I = 0; I < Cols->Count(); ++I) R.push_back(Cols->GetColumn(I));
    return R;
  }
  static std::vector<Integer> RowIndexes(TCustomTabrix* G) {
    std::vector<Integer> R;
    for (Integer I = 0; I < G->RowDefs()->GetCount(); ++I)
      R.push_back(G->RowDefs()->GetItem(I)->RowIndex());
    return R;
  }
  TPlainDesigner* MakePlainDesigner() {
    auto* D = New<TPlainDesigner>(nullptr);
    FOwned.insert(FOwned.begin(), D);  // freed after the grids
    return D;
  }
};

// ---- row definitions and cells ------------------------------------------------------------------

TEST_F(RowsTest, EveryColumnKeepsOneCellPerRowInScreenOrder) {
  TTestTabrix* G = MakeGrid(0);
  G->TestSystemColumns()->Add(20);
  G->AddColumn(50);
  G->AddColumn(60);
  TtxCustomRowDefs* Rows = G->RowDefs();
  ASSERT_EQ(Rows->GetCount(), 0);
  TtxCustomRowDef* A = Rows->NewRowDef();
  TtxCustomRowDef* B = Rows->NewRowDef();
  TtxCustomRowDef* C = Rows->NewRowDef();
  const auto Columns = AllColumns(G);
  ASSERT_EQ(Columns.size(), 3u);
  for (TtxCustomColumn* Col : Columns) EXPECT_EQ(Col->Cells()->Count(), 3);
  EXPECT_EQ(A->GetIndex(), 0);
  EXPECT_TRUE(C->IsLast());
  EXPECT_EQ(Rows->LastRowDef(), C);

  // Moving a row moves its cell in every column with it.
  std::vector<TtxCellDef*> CellsOfC;
  for (TtxCustomColumn* Col : Columns) CellsOfC.push_back(Col->Cells()->GetCell(2));
  C->SetIndex(0);
  EXPECT_EQ(Rows->GetItem(0), C);
  EXPECT_EQ(Rows->GetItem(1), A);
  for (size_t I = 0; I < Columns.size(); ++I) EXPECT_EQ(Columns[I]->Cells()->GetCell(0), CellsOfC[I]);

  // Freeing a row takes its cell out of every column.
  std::vector<TtxCellDef*> CellsOfB;
  for (TtxCustomColumn* Col : Columns) CellsOfB.push_back(Col->Cells()->GetCell(2));
  A->Free();
  EXPECT_EQ(Rows->GetCount(), 2);
  for (size_t I = 0; I < Columns.size(); ++I) {
    EXPECT_EQ(Columns[I]->Cells()->Count(), 2);
    EXPECT_EQ(Columns[I]->Cells()->GetCell(1), CellsOfB[I]);
  }
  EXPECT_EQ(B->GetIndex(), 1);

  // A column added while rows exist gets a cell for each of them.
  TtxCustomColumn* Late = G->AddColumn(40);
  EXPECT_EQ(Late->Cells()->Count(), Rows->GetCount());
  Rows->Clear();
  for (TtxCustomColumn* Col : AllColumns(G)) EXPECT_EQ(Col->Cells()->Count(), 0);
  EXPECT_EQ(Rows->LastRowDef(), nullptr);
}

TEST_F(RowsTest, RowGeometryAndCellHeights) {
  TTestTabrix* G = MakeRowsGrid(3, 20);
  ASSERT_EQ(G->RowDefs()->GetCount(), 3);
  TtxCustomRowDef* R = G->RowDefs()->GetItem(1);
  EXPECT_EQ(R->GetTop(), 20);
  EXPECT_EQ(R->GetBottom(), 40);
  R->SetLevels(2, 1);
  EXPECT_EQ(R->GetLevelIndent(), 34);
  EXPECT_EQ(R->GetBottomLevelIndent(), 17);
  TtxCustomColumn* Col = G->Columns()->GetColumn(0);
  Col->SetRowLineHeight(23);
  R->SetHeight(25);
  EXPECT_EQ(R->Height(), 25);
  EXPECT_EQ(Col->Cells()->GetCell(1)->Height(), 23);
  TRect Rel, Abs;
  R->GetRect(false, Rel);
  R->GetRect(true, Abs);
  EXPECT_EQ(Rel.Top, 0);
  EXPECT_EQ(Rel.Height(), 25);
  EXPECT_EQ(Abs.Top, G->DataTop() + 20);
  EXPECT_EQ(Abs.Left, G->Columns()->GetBand(0)->ScreenX);
  EXPECT_EQ(Abs.Right, Abs.Left + G->Columns()->GetBand(0)->FullWidth);
}

TEST_F(RowsTest, FullyVisibleCountAlwaysCountsTheFirstRow) {
  struct TCase {
    std::vector<bool> Clipped;
    Integer Fully;
  };
  const TCase Cases[] = {
      {{}, 0},
      {{true}, 1},
      {{false, false, true}, 2},
      {{false, true, true}, 1},
      {{true, false, false}, 3},
  };
  TTestTabrix* G = MakeGrid(0);
  for (const TCase& C : Cases) {
    G->RowDefs()->Clear();
    for (bool Clip : C.Clipped) G->RowDefs()->NewRowDef()->SetIsClipped(Clip);
    EXPECT_EQ(G->RowDefs()->GetFullyVisibleCount(), C.Fully) << C.Clipped.size() << " rows";
  }
}

TEST_F(RowsTest, RowAtYFindsTheRowOfASpan) {
  TTestTabrix* G = MakeGrid(0);
  TtxCustomRowDefs* Rows = G->RowDefs();
  EXPECT_EQ(Rows->RowAtY(5), -1);  // no rows
  for (Integer H : {10, 20, 5}) Rows->NewRowDef()->SetHeight(H);
  const std::pair<Integer, Integer> Cases[] = {
      {-5, 0}, {0, 0}, {9, 0}, {10, 1}, {29, 1}, {30, 2}, {34, 2}, {35, 2}, {1000, 2}};
  for (auto [Y, Row] : Cases) EXPECT_EQ(Rows->RowAtY(Y), Row) << "Y " << Y;
}

TEST_F(RowsTest, CreateRowDefPutsATemporaryRowFirst) {
  TTestTabrix* G = MakeRowsGrid(100, 20);
  TtxCustomRowDefs* Rows = G->RowDefs();
  const Integer Count = Rows->GetCount();
  TtxCustomRowDef* T = Rows->CreateRowDef(42, true);
  ASSERT_NE(T, nullptr);
  EXPECT_EQ(Rows->GetItem(0), T);
  EXPECT_TRUE(T->IsTemporary());
  EXPECT_EQ(T->RowIndex(), 42);
  EXPECT_EQ(G->Columns()->GetColumn(0)->Cells()->Count(), Count + 1);
  T->Free();
  EXPECT_EQ(Rows->GetCount(), Count);
  EXPECT_EQ(G->Columns()->GetColumn(0)->Cells()->Count(), Count);
  EXPECT_EQ(Rows->CreateRowDef(500, true), nullptr);  // past the data
  EXPECT_EQ(Rows->GetCount(), Count);
}

TEST_F(RowsTest, SetCurrentFlagsOneRowAndTheGridsCurrentRow) {
  TTestTabrix* G = MakeRowsGrid(100, 20);
  TtxCustomRowDefs* Rows = G->RowDefs();
  Rows->SetCurrent(3);
  EXPECT_EQ(G->CurrentRow(), 3);
  for (Integer I = 0; I < Rows->GetCount(); ++I) EXPECT_EQ(Rows->GetItem(I)->IsCurrent(), I == 3);
  Rows->SetCurrent(Rows->GetCount());
  EXPECT_EQ(G->CurrentRow(), -1);
  for (Integer I = 0; I < Rows->GetCount(); ++I) EXPECT_FALSE(Rows->GetItem(I)->IsCurrent());
}

TEST_F(RowsTest, ScrollCacheNeedsMoreThanFourFullyVisibleRows) {
  TTestTabrix* G = MakeRowsGrid(100, 20);  // 10 rows of 20 fill 200 exactly
  TtxCustomRowDefs* Rows = G->RowDefs();
  Rows->CacheScrollMetrics();
  TtxRowScrollCache C = Rows->ScrollCache();
  EXPECT_TRUE(C.Valid);
  EXPECT_EQ(C.Row0Height, 20);
  EXPECT_EQ(C.Row1Height, 20);
  EXPECT_EQ(C.PrevLastTop, 160);
  EXPECT_EQ(C.LastTop, 180);
  EXPECT_EQ(C.LastBottom, 200);

  G->SetRowCount(4);
  G->RefreshRowLayout();
  Rows->CacheScrollMetrics();
  C = Rows->ScrollCache();
  EXPECT_FALSE(C.Valid);
  EXPECT_EQ(C.Row0Height + C.Row1Height + C.PrevLastTop + C.LastTop + C.LastBottom, 0);
}

// ---- the row layout -------------------------------------------------------------------------------

TEST_F(RowsTest, LayoutRowsTable) {
  struct TCase {
    const char* Name;
    Integer Rows, RowHeight, Height;
    TtxTopRowMode Mode;
    Integer Top;      // SetTopRow before the layout
    Integer Current;  // current record (-1 none)
    bool FromTop;
    Integer Anchor;
    // Expected.
    Integer TopRow, Count, Fully, LastDataRow, CurrentRow, Calls;
  };
  const TCase Cases[] = {
      {"all rows fit", 5, 20, 200, ttrList, 0, -1, true, 0, 0, 5, 5, 4, -1, 5 + 1 + 1},
      {"exact fit, probe finds more", 100, 20, 200, ttrList, 0, -1, true, 0, 0, 10, 10, -1, -1, 11},
      {"last row clipped", 100, 30, 200, ttrList, 0, 2, true, 0, 0, 7, 6, -1, 2, 8},
      {"area smaller than a row", 100, 50, 30, ttrList, 0, -1, true, 0, 0, 1, 1, -1, -1, 2},
      {"top set past the end", 20, 20, 200, ttrList, 15, -1, true, 0, 10, 10, 10, 19, -1, 11},
      {"anchored", 100, 20, 200, ttrList, 0, 50, false, 50, 41, 10, 10, -1, 9, 11},
      {"anchored near the start fills downwards", 100, 20, 200, ttrList, 0, -1, false, 3, 0, 10,
       10, -1, -1, 4 + 6 + 1},
      {"anchored gives back the overflowing row", 100, 30, 200, ttrList, 0, -1, false, 50, 45, 7,
       6, -1, -1, 7 + 1 + 1},
      {"sensitive: current below the screen", 100, 20, 200, ttrSensitive, 0, 30, true, 0, 21, 10,
       10, -1, 9, 10 + 10 + 1},
      {"sensitive: current clipped at the end", 100, 30, 200, ttrSensitive, 0, 6, true, 0, 1, 7,
       6, -1, 5, 7 + 7 + 1 + 1},
      {"list: current below stays off screen", 100, 20, 200, ttrList, 0, 30, true, 0, 0, 10, 10,
       -1, -1, 11},
      {"no rows", 0, 20, 200, ttrList, 0, -1, true, 0, 0, 0, 0, -1, -1, 1},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TTestTabrix* G = MakeRowsGrid(C.Rows, C.RowHeight, C.Height);
    if (C.Top) G->SetTopRow(C.Top);
    // A binding that moved by itself in ttrInsensitive: the grid does not scroll to it.
    G->SetTopRowMode(ttrInsensitive);
    if (C.Current >= 0) G->SetCurrentRecord(C.Current, true, true);
    G->SetTopRowMode(C.Mode);
    G->GetRowDefCalls = 0;
    G->LayoutRows(0, C.Anchor, true, C.FromTop);
    EXPECT_EQ(G->TopRow(), C.TopRow);
    EXPECT_EQ(G->RowDefs()->GetCount(), C.Count);
    EXPECT_EQ(G->RowDefs()->GetFullyVisibleCount(), C.Fully);
    EXPECT_EQ(G->LastDataRow(), C.LastDataRow);
    EXPECT_EQ(G->CurrentRow(), C.CurrentRow);
    EXPECT_EQ(G->GetRowDefCalls, C.Calls);
    EXPECT_EQ(G->BeginRowAccessCalls, G->EndRowAccessCalls);
    // Rows are consecutive records from TopRow, only the last may be clipped.
    std::vector<Integer> Rows = RowIndexes(G);
    for (size_t I = 0; I < Rows.size(); ++I) {
      EXPECT_EQ(Rows[I], C.TopRow + static_cast<Integer>(I));
      EXPECT_EQ(G->RowDefs()->GetItem(static_cast<Integer>(I))->IsClipped(),
                G->RowDefs()->GetItem(static_cast<Integer>(I))->GetBottom() > C.Height);
    }
    G->Free();
  }
}

TEST_F(RowsTest, TopRowPastTheEndFillsUpwards) {
  TTestTabrix* G = MakeRowsGrid(20, 20);
  G->GetRowDefCalls = 0;
  G->SetTopRow(15);
  EXPECT_EQ(G->TopRow(), 10);
  EXPECT_EQ(RowIndexes(G), (std::vector<Integer>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
  EXPECT_EQ(G->LastDataRow(), 19);
  // 15..19, the end (20), upwards 14..10 and 9 (given back: it does not fit), the probe (20).
  EXPECT_EQ(G->GetRowDefCalls, 5 + 1 + 6 + 1);
}

TEST_F(RowsTest, NoRowsAreReadWithoutActiveData) {
  for (bool Active : {false, true}) {
    TTestTabrix* G = MakeRowsGrid(100, 20);
    G->SetDataActive(Active);
    G->HasDataAnswer = false;  // either one keeps the rows away
    G->BeginRowAccessCalls = G->EndRowAccessCalls = G->GetRowDefCalls = 0;
    G->RefreshRowLayout();
    EXPECT_EQ(G->RowDefs()->GetCount(), 0);
    EXPECT_EQ(G->BeginRowAccessCalls, 0);
    EXPECT_EQ(G->GetRowDefCalls, 0);
    EXPECT_EQ(G->LastDataRow(), -1);
    G->Free();
  }
}

TEST_F(RowsTest, AFailingRowKeepsWhatWasReadAndEndsRowAccess) {
  TTestTabrix* G = MakeRowsGrid(100, 20);
  G->SetCurrentRecord(1, true, true);
  G->ThrowAtRow = 3;
  G->BeginRowAccessCalls = G->EndRowAccessCalls = 0;
  EXPECT_THROW(G->LayoutRows(0, 0, true, true), EluError);
  EXPECT_EQ(G->BeginRowAccessCalls, 1);
  EXPECT_EQ(G->EndRowAccessCalls, 1);
  EXPECT_EQ(RowIndexes(G), (std::vector<Integer>{0, 1, 2}));
  EXPECT_EQ(G->CurrentRow(), 1);
  // The probe fails the same way.
  G->ThrowAtRow = 10;
  EXPECT_THROW(G->LayoutRows(0, 0, true, true), EluError);
  EXPECT_EQ(G->RowDefs()->GetCount(), 10);
  EXPECT_EQ(G->BeginRowAccessCalls, G->EndRowAccessCalls);
  G->ThrowAtRow = -1;
}

// A binding whose third row makes the first one taller than the data area: the rows after it
// would be invisible.
class TStretchingTabrix : public TTestTabrix {
 public:
  explicit TStretchingTabrix(TComponent* AOwner) : TTestTabrix(AOwner) {}
  bool GetRowDef(Integer Row, TtxCustomRowDef*& RowDef, bool Temporary) override {
    bool Ok = TTestTabrix::GetRowDef(Row, RowDef, Temporary);
    if (Ok && Stretch && Row == 2) RowDefs()->GetItem(0)->SetHeight(500);
    return Ok;
  }
  bool Stretch = false;
};

TEST_F(RowsTest, AnInvisibleRowRaisesAfterRowAccessEnded) {
  TForm* F = MakeForm();
  auto* G = New<TStretchingTabrix>(F);
  G->SetParent(F);
  G->SetBounds(0, 0, 300, 200);
  G->SetRowCount(100);
  G->SetDataActive(true);
  G->DefaultRowHeight = 20;
  G->SetShowTitles(false);
  G->AddColumn(50);
  G->HandleNeeded();
  G->LayoutChanged();
  G->Stretch = true;
  G->BeginRowAccessCalls = G->EndRowAccessCalls = 0;
  try {
    G->LayoutRows(0, 0, false, true);
    FAIL() << "no exception";
  } catch (const EDBTabrix& E) {
    EXPECT_STREQ(E.what(), "Internal error: invisible row def detected");
  }
  EXPECT_EQ(G->BeginRowAccessCalls, 1);
  EXPECT_EQ(G->EndRowAccessCalls, 1);
  G->Stretch = false;
  G->RefreshRowLayout();
}

// ---- areas and metrics ------------------------------------------------------------------------------

TEST_F(RowsTest, AreasFollowTheShownParts) {
  TTestTabrix* G = MakeRowsGrid(100, 30, 200);
  G->SetShowTitles(true);
  G->SetShowFooters(true);
  G->SetShowCaption(true);
  const Integer Top = G->CaptionHeight() + G->TitleHeight();
  EXPECT_EQ(G->CaptionAreaHeight(), G->CaptionHeight());
  EXPECT_EQ(G->TitleAreaHeight(), G->TitleHeight());
  EXPECT_EQ(G->DataTop(), Top);
  EXPECT_EQ(G->FooterAreaHeight(), G->FooterHeight());
  EXPECT_EQ(G->FilterBarAreaHeight(), 0);
  const Integer Area = 200 - Top - G->FooterHeight();
  EXPECT_EQ(G->FitRowCount(), std::max(1, Area / G->RowHeight()));
  // Rows of 30: the last one is clipped, so the rows region reaches the footer band.
  const Integer Fully = Area / 30;
  EXPECT_EQ(G->FullyVisibleRowCount(), Fully);
  EXPECT_TRUE(G->RowsPresent());
  EXPECT_EQ(G->RowsBottom(), Top + Fully * 30);
  EXPECT_EQ(G->EmptyHeight(), 200 - G->RowsBottom() - G->FooterAreaHeight());
  EXPECT_EQ(G->RowsRegionBottom(), G->FooterBandTop());

  // The filter status bar takes 22 pixels once it shows.
  G->ParamsFilter()->SetShowStatusMode(fssAlways);
  G->LayoutChanged();
  EXPECT_EQ(G->FilterBarAreaHeight(), 22);
  EXPECT_EQ(G->FooterBandTop(), 200 - 22 - G->FooterAreaHeight());

  // Few rows: no clipped row, the empty height lies below them.
  G->SetRowCount(2);
  G->RefreshRowLayout();
  G->CalcAreas(false);
  EXPECT_EQ(G->RowsBottom(), Top + 60);
  EXPECT_EQ(G->RowsRegionBottom(), G->RowsBottom());
  EXPECT_EQ(G->EmptyHeight(), G->FooterBandTop() - G->RowsBottom());
  G->SetRowCount(0);
  G->RefreshRowLayout();
  G->CalcAreas(false);
  EXPECT_FALSE(G->RowsPresent());
  EXPECT_EQ(G->RowsBottom(), G->DataTop());
}

TEST_F(RowsTest, MetricsFromTextHeightMarginsAndLineWidths) {
  // No window: text is 13 high; margins are 2 on every side.
  TTestTabrix* G = MakeBareGrid();
  G->SetDesigner(MakePlainDesigner());
  TtxCustomColumn* A = G->AddColumn(50);
  G->LayoutChanged();
  EXPECT_EQ(G->TitleHeight(), 17);
  EXPECT_EQ(G->RowHeight(), 17);
  EXPECT_EQ(G->FooterHeight(), 17 + 4 + 3);  // the base designer's footer lines
  EXPECT_EQ(G->ChipHeight(), 19);
  EXPECT_EQ(G->NodeRowHeight(), 19);
  EXPECT_EQ(G->CaptionHeight(), 19);
  EXPECT_EQ(A->TitleHeight(), 17);
  EXPECT_EQ(A->RowLineHeight(), 17);
  EXPECT_EQ(A->FooterHeight(), 17);

  // A second line in the first band: that band is 2 x 17 + 1 high, and the one-line band next
  // to it gets the whole height for its line.
  TtxCustomColumn* B = G->AddColumn(50);
  TtxCustomColumn* C = G->AddColumn(50);
  G->LayoutChanged();
  G->Columns()->PlaceColumn(B, A->Band(), 1, 0);
  G->LayoutChanged();
  ASSERT_EQ(G->Columns()->BandCount(), 2);
  EXPECT_EQ(G->TitleHeight(), 35);
  EXPECT_EQ(G->RowHeight(), 35);
  EXPECT_EQ(A->RowLineHeight(), 17);
  EXPECT_EQ(B->RowLineHeight(), 17);
  EXPECT_EQ(C->RowLineHeight(), 35);
  EXPECT_EQ(C->TitleHeight(), 35);

  // Two lines per title and per row.
  G->SetTitleLines(2);
  G->SetRowLines(2);
  EXPECT_EQ(G->TitleHeight(), (13 * 2 + 4) * 2 + 1);
  EXPECT_EQ(G->RowHeight(), (13 * 2 + 4) * 2 + 1);
  // A fixed caption height is taken as it is.
  G->ParamsCaption()->SetHeight(40);
  G->RecalcMetrics();
  EXPECT_EQ(G->CaptionHeight(), 40);
}

TEST_F(RowsTest, TwoGroupedColumnsMakeTheGroupPanel36High) {
  TTestTabrix* G = MakeBareGrid();
  G->SetDesigner(MakePlainDesigner());
  G->AddColumn(50)->SetDataGroupIndex(0);
  G->AddColumn(50)->SetDataGroupIndex(1);
  G->AddColumn(50);
  G->SetShowGroupPanel(true);
  G->LayoutChanged();
  EXPECT_EQ(G->GroupPanelAreaHeight(), 36);
  G->Columns()->GetColumn(1)->SetDataGroupIndex(-1);
  G->LayoutChanged();
  EXPECT_EQ(G->GroupPanelAreaHeight(), 19 + 8);
}

// A grid that does not re-measure by itself when its font changes.
class TQuietFontTabrix : public TTestTabrix {
 public:
  explicit TQuietFontTabrix(TComponent* AOwner) : TTestTabrix(AOwner) {}
  void CMFontChanged(TMessage& M) override { TWinControl::CMFontChanged(M); }
};

TEST_F(RowsTest, RecalcMetricsReportsOnlyChanges) {
  TForm* F = MakeForm();
  auto* G = New<TQuietFontTabrix>(F);
  G->SetParent(F);
  G->SetDataActive(true);
  G->AddColumn(50);
  G->HandleNeeded();
  G->LayoutChanged();
  EXPECT_FALSE(G->RecalcMetrics());
  const Integer Before = G->RowHeight();
  G->Font()->SetHeight(-30);
  EXPECT_TRUE(G->RecalcMetrics());
  EXPECT_GT(G->RowHeight(), Before);
  EXPECT_FALSE(G->RecalcMetrics());
  // Nothing is measured while the columns are in an update.
  G->Columns()->BeginUpdate();
  G->Font()->SetHeight(-11);
  EXPECT_FALSE(G->RecalcMetrics());
  EXPECT_GT(G->RowHeight(), Before);
  G->Columns()->EndUpdate();
  G->RecalcMetrics();
  EXPECT_EQ(G->RowHeight(), Before);
}

TEST_F(RowsTest, MeasureTextHeightIsBoldUnderlinedWg) {
  TTestTabrix* G = MakeBareGrid();
  EXPECT_EQ(G->MeasureTextHeight(G->Font(), nullptr), 13);  // no window
  TTestTabrix* W = MakeGrid();
  const Integer Plain = W->MeasureTextHeight(W->Font(), nullptr);
  EXPECT_GT(Plain, 0);
  TChildFont Big;
  Big.SetName("Liberation Serif");
  TOwnedPtr<TFont> Large(New<TFont>());
  Large->Assign(W->Font());
  Large->SetHeight(-40);
  const Integer Height = W->MeasureTextHeight(Large.get(), &Big);
  EXPECT_GT(Height, Plain);
  // What was measured is left on the canvas: the font given, the child font over it, bold and
  // underlined, and its "Wg".
  TFont* Measured = W->Canvas()->Font();
  EXPECT_EQ(Measured->Name(), "Liberation Serif");
  EXPECT_EQ(Measured->Height(), -40);
  EXPECT_TRUE(Measured->Style().Contains(fsBold));
  EXPECT_TRUE(Measured->Style().Contains(fsUnderline));
  EXPECT_EQ(Height, W->Canvas()->TextHeight("Wg"));
}

}  // namespace
