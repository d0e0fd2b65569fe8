// Row and cell attributes, the paint information and the designer's broadcasts to its grids.

#include <gtest/gtest.h>

#include "runtime/lu_rtm_draw.h"
#include "tests/grid/test_paint_fixture.h"

// The class record is a function-local static, so it is built on the first call. Asking for
// TTestTabrix::StaticClass() inside the builder makes the parent's record exist before this one.
// The other StaticClass methods here work the same way.
TClass TPaintGrid::StaticClass() {
  static TClass C = TClassBuilder<TPaintGrid>("TPaintGrid", TTestTabrix::StaticClass()).Build();
  return C;
}

namespace {

// Rows have a bottom line while HorizLines is drawn; AssignDesigner copies two settings.
class TLinedDesigner : public TtxBaseDesigner {
 public:
  static TClass StaticClass() {
    static TClass C =
        TClassBuilder<TLinedDesigner>("TLinedDesigner", TtxBaseDesigner::StaticClass()).Build();
    return C;
  }
  // Returns the most derived record through a virtual call, so code holding a base pointer still
  // gets TLinedDesigner. A subclass without its own override would report its parent's class.
  TClass ClassType() const override { return StaticClass(); }
  explicit TLinedDesigner(TComponent* AOwner) : TtxBaseDesigner(AOwner) {}
  // Ties the row height to the line colour: a change between clNone and a colour moves Bottom
  // between 0 and 1, while a change from one colour to another leaves both widths alone. The
  // layout tests below depend on that difference.
  void GetRowLineWidths(Integer& Top, Integer& Bottom) override {
    Top = 0;
    Bottom = HorizLines() != clNone ? 1 : 0;
  }
  // Source must be a TLinedDesigner, because the cast is not checked. The values go through the
  // ordinary setters, which would each broadcast if changed on their own;
  // AssignRelaysOutOnceAfterTheCopy checks what the grids hear when Assign does the copying.
  void AssignDesigner(TtxDesigner* Source) override {
    auto* S = static_cast<TLinedDesigner*>(Source);
    SetTitleColor(S->TitleColor());
    SetHorizLines(S->HorizLines());
    SetCellSeparator(S->CellSeparator());
  }
};

// Columns that log the order in which their cells are prepared.
std::vector<String> PrepareLog;

class TOrderColumn : public TTestColumn {
 public:
  static TClass StaticClass() {
    static TClass C =
        TClassBuilder<TOrderColumn>("TOrderColumn", TTestColumn::StaticClass()).Build();
    return C;
  }
  TClass ClassType() const override { return StaticClass(); }
  explicit TOrderColumn(TCollection* ACollection) : TTestColumn(ACollection) {}
  // Logs before calling the inherited method, so the entry marks when preparation starts. The
  // column captioned C0 prepared for row 1 gives "C0@1". The log is shared by all columns, so a
  // test clears it before each paint it wants to examine.
  void PrepareCellCanvas(TCanvas* Canvas, Integer Row) override {
    PrepareLog.push_back(Caption() + "@" + std::to_string(Row));
    TTestColumn::PrepareCellCanvas(Canvas, Row);
  }
};

// Middle link between the grid and its logging columns: the collection names the column class
// through GetColumnClass, so columns it creates by that class are TOrderColumn objects.
class TOrderColumns : public TTestColumns {
 public:
  static TClass StaticClass() {
    static TClass C =
        TClassBuilder<TOrderColumns>("TOrderColumns", TTestColumns::StaticClass()).Build();
    return C;
  }
  TClass ClassType() const override { return StaticClass(); }
  explicit TOrderColumns(TCustomTabrix* AGrid) : TTestColumns(AGrid) {}
  TClass GetColumnClass() override { return TOrderColumn::StaticClass(); }
};

// Plugs in the logging collection by overriding the factory CreateColumns. The test then uses the
// grid like any TPaintGrid, and each cell preparation ends up in PrepareLog.
class TOrderGrid : public TPaintGrid {
 public:
  static TClass StaticClass() {
    static TClass C = TClassBuilder<TOrderGrid>("TOrderGrid", TPaintGrid::StaticClass()).Build();
    return C;
  }
  TClass ClassType() const override { return StaticClass(); }
  explicit TOrderGrid(TComponent* AOwner) : TPaintGrid(AOwner) {}
  TtxCustomColumns* CreateColumns() override { return New<TOrderColumns>(this); }
};

// A grid whose DrawRow (a drawing hook run on the strip) fails at one row.
class TFailingDrawGrid : public TPaintGrid {
 public:
  static TClass StaticClass() {
    static TClass C =
        TClassBuilder<TFailingDrawGrid>("TFailingDrawGrid", TPaintGrid::StaticClass()).Build();
    return C;
  }
  TClass ClassType() const override { return StaticClass(); }
  explicit TFailingDrawGrid(TComponent* AOwner) : TPaintGrid(AOwner) {}
  // Throws before the inherited drawing, so nothing of the failing row is drawn by the base hook.
  // RowDef is tested for null before its index is read, and a negative FailAt turns the failure
  // off.
  void DrawRow(TtxCustomRowDef* RowDef) override {
    if (FailAt >= 0 && RowDef && RowDef->GetIndex() == FailAt) throw EluError("draw row");
    TPaintGrid::DrawRow(RowDef);
  }
  // Index of the row whose drawing throws; -1 matches no row, so a new grid draws normally until a
  // test sets it.
  Integer FailAt = -1;
};

// GetUpdateRect returns nonzero while the window has an invalid region. The false argument leaves
// the background unerased, and asking does not validate the region, so the check can be repeated
// without disturbing a pending paint.
bool HasUpdate(TCustomTabrix* G) {
  TRect R;
  return GetUpdateRect(G->Handle(), &R, false);
}

// Gives the bounding rectangle of the pending region in client coordinates, which is why tests can
// compare it with ClientRect(). It is empty when nothing is waiting to be painted.
TRect UpdateRect(TCustomTabrix* G) {
  TRect R;
  GetUpdateRect(G->Handle(), &R, false);
  return R;
}

}  // namespace

// ---- row and cell attributes --------------------------------------------------------------------

using RowAttrsTest = GridPaintTest;

// Column 0 plain, 1 fixed at the left without a colour, 2 yellow with cvoForeColorFill.
TEST_F(RowAttrsTest, GetCellColorResolvesRowColumnAndCell) {
  TPaintGrid* G = MakeGrid();
  // Fixing a column moves it to the front: the cases name the columns, not their places.
  TTestColumn* Columns[] = {G->TestColumns()->Column(0), G->TestColumns()->Column(1),
                            G->TestColumns()->Column(2)};
  // The pointers in Columns were taken before this call, so Columns[1] is still the same column
  // after it has changed places.
  Columns[1]->SetFixed(cfLeft);
  Columns[2]->SetColor(clYellow);
  Columns[2]->SetOptionsVisual(TtxColumnVisualOptions{cvoForeColorFill});
  TtxCustomRowAttrs* A = G->PaintInfo()->RowAttrs();
  const TColor Default = clWindow, Fixed = clBtnFace;
  // One combination of row, column and cell settings with the colour expected from them. Column is
  // an index into the Columns array above, not a grid index.
  struct TCase {
    const char* Name;
    TColor RowColor;
    bool RowFill, RowSoft;
    Integer Column;
    TColor CellColor;
    bool CellFill, CellSoft;
    TColor ColumnColor;  // for column 0
    TColor Want;
  } Cases[] = {
      {"red UltraSoft: soft red", clRed, false, true, 0, clNone, false, false, clNone,
       GetSoftColor(clRed)},
      {"no colour UltraSoft: soft background", clNone, false, true, 0, clNone, false, false,
       clNone, GetSoftColor(Default)},
      {"fore-colour column keeps yellow", clRed, false, false, 2, clNone, false, false, clNone,
       clYellow},
      {"fore-colour column under a Fill row", clRed, true, false, 2, clNone, false, false, clNone,
       clRed},
      {"fore-colour column in a soft row", clRed, false, true, 2, clNone, false, false, clNone,
       GetSoftColor(clYellow)},
      {"fixed column without colour: FixedColor", clNone, false, false, 1, clNone, false, false,
       clNone, Fixed},
      {"fixed column in a coloured row", clRed, false, false, 1, clNone, false, false, clNone,
       clRed},
      {"scrolling column without colour", clNone, false, false, 0, clNone, false, false, clNone,
       clNone},
      {"column colour in an uncoloured row", clNone, false, false, 0, clNone, false, false,
       clGreen, clGreen},
      {"column colour under a row colour", clRed, false, false, 0, clNone, false, false, clGreen,
       clRed},
      {"cell Fill wins", clRed, true, false, 0, clBlue, true, false, clNone, clBlue},
      {"cell colour without Fill in a coloured row", clRed, false, false, 0, clBlue, false, false,
       clNone, clRed},
      {"cell colour in an uncoloured row", clNone, false, false, 0, clBlue, false, false, clGreen,
       clBlue},
      {"soft cell without any colour", clNone, false, false, 0, clNone, false, true, clNone,
       GetSoftColor(Default)},
      {"soft cell in a red row", clRed, false, false, 0, clNone, false, true, clNone,
       GetSoftColor(clRed)},
  };
  // The cases fix an order of precedence. A filled cell beats the row: blue with Fill in a red row
  // gives blue, without Fill red. A row colour beats a plain column's green, but the
  // cvoForeColorFill column keeps yellow unless the row has Fill. UltraSoft then softens whatever
  // colour won, or the default background if there was none.
  for (const TCase& C : Cases) {
    // Clears the row and its cells, so flags set by the previous case cannot influence this one.
    A->Reset();
    A->SetColor(C.RowColor);
    A->SetFill(C.RowFill);
    A->SetUltraSoft(C.RowSoft);
    // Written in every case, also those about another column, so that clGreen from an earlier case
    // is put back to clNone.
    Columns[0]->SetColor(C.ColumnColor);
    TtxCellAttrs* Cell = Columns[C.Column]->CellAttrs();
    Cell->SetColor(C.CellColor);
    Cell->SetFill(C.CellFill);
    Cell->SetUltraSoft(C.CellSoft);
    // The attributes were set through the column pointer, but the colour is asked for by grid
    // index. GetGridIndex supplies the column's current place, which the fixing above has changed.
    EXPECT_EQ(A->GetCellColor(Columns[C.Column]->GetGridIndex(), Fixed, Default), C.Want)
        << C.Name;
  }
  // An index that names no column answers the row colour.
  A->Reset();
  A->SetColor(clRed);
  EXPECT_EQ(A->GetCellColor(7, Fixed, Default), clRed);
  EXPECT_EQ(A->GetCellColor(-1, Fixed, Default), clRed);
}

// Steps one attribute object through its states, each building on the last. Without a colour or
// UltraSoft the answer is clNone, not the default passed in; the default matters once UltraSoft is
// set and the row has no colour of its own.
TEST_F(RowAttrsTest, GetRowColor) {
  TPaintGrid* G = MakeGrid();
  TtxCustomRowAttrs* A = G->PaintInfo()->RowAttrs();
  A->Reset();
  EXPECT_EQ(A->GetRowColor(clWindow), clNone);
  A->SetColor(clRed);
  EXPECT_EQ(A->GetRowColor(clWindow), clRed);
  A->SetUltraSoft(true);
  EXPECT_EQ(A->GetRowColor(clWindow), GetSoftColor(clRed));
  A->SetColor(clNone);
  EXPECT_EQ(A->GetRowColor(clWindow), GetSoftColor(clWindow));
  // UltraSoft is still on here, but there is neither a row colour nor a default to soften, so
  // clNone comes back unchanged.
  EXPECT_EQ(A->GetRowColor(clNone), clNone);
}

// Name and colour are replaced while styles are added together. For column 1 the name comes from
// the row because the cell sets none, the cell's blue replaces the row's red, and underline, bold
// and italic all remain.
TEST_F(RowAttrsTest, ApplyFontLaysTheRowThenTheCellOverTheFont) {
  TPaintGrid* G = MakeGrid();
  TtxCustomRowAttrs* A = G->PaintInfo()->RowAttrs();
  A->Reset();
  A->SetFontName("Courier New");
  A->SetFontColor(clRed);
  A->SetFontStyle(TFontStyles{fsBold});
  TtxCellAttrs* Cell = G->TestColumns()->Column(1)->CellAttrs();
  Cell->SetFontColor(clBlue);
  Cell->SetFontStyle(TFontStyles{fsItalic});

  TOwnedPtr<TFont> F(New<TFont>());
  F->SetName("Arial");
  F->SetColor(clBlack);
  F->SetStyle(TFontStyles{fsUnderline});
  A->ApplyFont(F.get(), 1);
  EXPECT_EQ(F->Name(), "Courier New");
  EXPECT_EQ(F->Color(), clBlue);
  EXPECT_EQ(F->Style(), (TFontStyles{fsBold, fsItalic, fsUnderline}));

  // Column 0 has no cell attributes set, so this font shows the row's layer alone: red and bold,
  // without the italic given to column 1.
  TOwnedPtr<TFont> F0(New<TFont>());
  F0->SetColor(clBlack);
  A->ApplyFont(F0.get(), 0);
  EXPECT_EQ(F0->Color(), clRed);
  EXPECT_EQ(F0->Style(), TFontStyles{fsBold});

  // Nothing set: the font stays as it is.
  A->Reset();
  Cell->Reset();
  TOwnedPtr<TFont> Plain(New<TFont>());
  Plain->SetName("Arial");
  Plain->SetColor(clGreen);
  A->ApplyFont(Plain.get(), 1);
  EXPECT_EQ(Plain->Name(), "Arial");
  EXPECT_EQ(Plain->Color(), clGreen);
  EXPECT_TRUE(Plain->Style().Empty());
}

// A cell is taken from the system columns as well as from the ordinary ones, since a Reset that
// walked through one collection would leave stale attributes in the other.
TEST_F(RowAttrsTest, ResetClearsTheRowAndTheCellsOfBothCollections) {
  TPaintGrid* G = MakeGrid();
  TTestColumn* System = G->TestSystemColumns()->Add(20);
  TtxCustomRowAttrs* A = G->PaintInfo()->RowAttrs();
  A->SetColor(clRed);
  A->SetFontColor(clBlue);
  A->SetFontStyle(TFontStyles{fsBold});
  A->SetFontName("Arial");
  A->SetFill(true);
  A->SetUltraSoft(true);
  // Row and strip index get nonzero values so that the zeros expected after Reset prove a change.
  A->SetRow(12);
  A->SetStripIndex(2);
  A->SetIsCurrent(true);
  A->SetIsFocused(true);
  A->SetIsSelected(true);
  A->SetIsHot(true);
  for (TtxCellAttrs* Cell : {System->CellAttrs(), G->TestColumns()->Column(2)->CellAttrs()}) {
    Cell->SetColor(clRed);
    Cell->SetFontColor(clRed);
    Cell->SetFontStyle(TFontStyles{fsBold});
    Cell->SetFontName("Arial");
    Cell->SetFill(true);
    Cell->SetUltraSoft(true);
    Cell->SetIsCurrentCell(true);
    Cell->SetFocused(true);
    Cell->SetPressed(true);
    Cell->SetHot(true);
  }
  A->Reset();
  // The cleared value of a colour is clNone, meaning not set, so that lower layers show through; a
  // zero would be a real colour, black.
  EXPECT_EQ(A->Color(), clNone);
  EXPECT_EQ(A->FontColor(), clNone);
  EXPECT_TRUE(A->FontStyle().Empty());
  EXPECT_EQ(A->FontName(), "");
  EXPECT_FALSE(A->Fill() || A->UltraSoft() || A->IsCurrent() || A->IsFocused() ||
               A->IsSelected() || A->IsHot());
  // A reset attribute object reports row 0, unlike the paint information, whose Row() is -1
  // between rows. Zero here therefore does not tell whether a row is being painted.
  EXPECT_EQ(A->Row(), 0);
  EXPECT_EQ(A->StripIndex(), 0);
  for (TtxCellAttrs* Cell : {System->CellAttrs(), G->TestColumns()->Column(2)->CellAttrs()}) {
    EXPECT_EQ(Cell->Color(), clNone);
    EXPECT_EQ(Cell->FontColor(), clNone);
    EXPECT_TRUE(Cell->FontStyle().Empty());
    EXPECT_EQ(Cell->FontName(), "");
    EXPECT_FALSE(Cell->Fill() || Cell->UltraSoft() || Cell->IsCurrentCell() || Cell->Focused() ||
                 Cell->Pressed() || Cell->Hot());
  }
}

// SetRowDef takes the row number from the definition: item 3 makes Row() answer 3 without a
// separate SetRow call.
TEST_F(RowAttrsTest, SetRowDefRecordsTheRowAndItsRecord) {
  TPaintGrid* G = MakeGrid();
  TtxCustomRowAttrs* A = G->PaintInfo()->RowAttrs();
  TtxCustomRowDef* Def = G->RowDefs()->GetItem(3);
  A->SetRowDef(Def);
  EXPECT_EQ(A->RowDef(), Def);
  EXPECT_EQ(A->Row(), 3);
  EXPECT_EQ(A->Grid(), G);
}

// ---- paint information ------------------------------------------------------------------------

TEST_F(GridPaintTest, PaintInfoBracketsEachRow) {
  TPaintGrid* G = MakeGrid();
  TtxPaintInfo* PI = G->PaintInfo();
  ASSERT_NE(PI->RowAttrs(), nullptr);
  EXPECT_EQ(PI->Grid(), G);
  EXPECT_EQ(PI->Columns(), G->Columns());
  EXPECT_EQ(PI->RowDefs(), G->RowDefs());
  EXPECT_EQ(PI->IndicatorParams(), G->ParamsIndicator());
  EXPECT_EQ(PI->GetBandCount(), G->Columns()->BandCount());
  EXPECT_EQ(PI->GetBand(0), G->Columns()->GetBand(0));
  // Valid band indexes run from 0 to GetBandCount() - 1; the index one past the end yields null
  // rather than an error.
  EXPECT_EQ(PI->GetBand(PI->GetBandCount()), nullptr);
  EXPECT_EQ(PI->GetBand0X(), G->Columns()->GetBand(0)->ScreenX);
  EXPECT_EQ(PI->GetTitleHeight(), G->TitleHeight());
  EXPECT_EQ(PI->GetFooterHeight(), G->FooterHeight());

  TtxCustomRowDef* Seen = nullptr;
  G->OnRowAttrs = [&](TtxCustomRowDef* Def, TtxCustomRowAttrs*) { Seen = Def; };
  // BeginRow does three things seen here: it records the row, positions the grid on it and fires
  // OnRowAttrs with that row's definition, so the handler's attributes are ready before drawing.
  PI->BeginRow(2);
  EXPECT_EQ(PI->Row(), 2);
  EXPECT_EQ(G->PositionedRow, 2);
  EXPECT_EQ(Seen, G->RowDefs()->GetItem(2));
  // EndRow puts both the paint information and the grid back to -1, the mark for no row. Each
  // BeginRow needs this counterpart, or the grid would stay positioned on a painted row.
  PI->EndRow();
  EXPECT_EQ(PI->Row(), -1);
  EXPECT_EQ(G->PositionedRow, -1);
}

// Fixed columns are prepared after the scrolling ones, so that they cover what slides under
// them; the range is of grid-wide indexes.
TEST_F(GridPaintTest, PaintCellsPreparesScrollingColumnsFirst) {
  TOrderGrid* G = MakeGrid<TOrderGrid>();
  G->TestColumns()->Column(2)->SetFixed(cfLeft);  // C2 moves to the front
  RunUntilIdle();
  ASSERT_EQ(G->TestColumns()->Column(0)->Caption(), "C2");
  TOwnedPtr<TBitmap> Strip(New<TBitmap>());
  Strip->SetSize(G->ClientWidth(), 20);
  PrepareLog.clear();
  // The numbers are first index, last index and row, both ends included. Indexes 0 to 2 cover all
  // three columns; C0 and C1 scroll and come first, then the fixed C2.
  Designer->PaintCells(G, Strip->Canvas(), 0, 2, 1);
  EXPECT_EQ(PrepareLog, (std::vector<String>{"C0@1", "C1@1", "C2@1"}));
  PrepareLog.clear();
  // Indexes 0 and 1 are C2 and C0. C1 lies outside the range, and C2 is still prepared last
  // although its index is the lowest.
  Designer->PaintCells(G, Strip->Canvas(), 0, 1, 3);
  EXPECT_EQ(PrepareLog, (std::vector<String>{"C0@3", "C2@3"}));
  // Hidden columns are not prepared.
  G->TestColumns()->Column(1)->SetVisible(false);
  PrepareLog.clear();
  Designer->PaintCells(G, Strip->Canvas(), 0, 2, 0);
  EXPECT_EQ(PrepareLog, (std::vector<String>{"C1@0", "C2@0"}));
  PrepareLog.clear();
  Repaint(G);
  // Five rows times the two columns still visible gives 10 entries; a larger number would mean
  // that some cell was prepared twice.
  EXPECT_EQ(PrepareLog.size(), 5u * 2u) << "every showing cell of every row once";
}

// A row whose attributes or whose drawing hook fail: the exception goes on, the row access
// still ends, the strip is released and the paint canvas is the off-screen one again.
TEST_F(GridPaintTest, PipelineEndsTheRowAndReleasesTheStripOnFailure) {
  for (const bool InHook : {false, true}) {
    SCOPED_TRACE(InHook ? "DrawRow fails" : "row attributes fail");
    auto* G = MakeGrid<TFailingDrawGrid>();
    if (InHook) {
      G->FailAt = 2;
    } else {
      G->OnRowAttrs = [](TtxCustomRowDef* Def, TtxCustomRowAttrs*) {
        if (Def && Def->GetIndex() == 2) throw EluError("row 2");
      };
    }
    TOwnedPtr<TBitmap> Work(New<TBitmap>());
    Work->SetSize(G->ClientWidth(), G->ClientHeight());
    TtxPaintInfo* PI = G->PaintInfo();
    // Fills in by hand what PaintGrid reads: target canvas, area, background, parts, and band and
    // row ranges. The last band and last row are included in their ranges, hence the count minus
    // 1.
    PI->SetCanvas(Work->Canvas());
    PI->SetPaintRect(G->ClientRect());
    PI->SetBackgroundColor(clWindow);
    PI->SetParts(ppRows);
    PI->SetFirstBand(0);
    PI->SetLastBand(G->Columns()->BandCount() - 1);
    PI->SetFirstRow(0);
    PI->SetLastRow(G->RowDefs()->Count() - 1);
    EXPECT_THROW(Designer->PaintGrid(G, PI), EluError);
    // Checked after the exception has left PaintGrid, so the clean-up must have happened while it
    // was unwinding: the row is closed in the grid and in the paint information, and no strip
    // canvas is left.
    EXPECT_EQ(G->PositionedRow, -1);
    EXPECT_EQ(PI->Row(), -1);
    EXPECT_EQ(PI->StripCanvas(), nullptr);
    EXPECT_EQ(PI->Canvas(), Work->Canvas());
    // Work is destroyed at the end of this pass, so the paint information must let go of its
    // canvas first.
    PI->SetCanvas(nullptr);
    G->Free();
  }
}

// ---- broadcasts -------------------------------------------------------------------------------

TEST_F(GridPaintTest, HorizLinesToNoneRelaysOutToGrayRepaints) {
  TOwnedPtr<TLinedDesigner> D(New<TLinedDesigner>(nullptr));
  TPaintGrid* G = MakeGrid();
  G->SetDesigner(D.get());
  RunUntilIdle();
  const Integer Height = G->RowHeight();
  const Integer Layouts = G->Layouts;

  D->SetHorizLines(clGray);
  EXPECT_EQ(G->Layouts, Layouts);
  EXPECT_EQ(G->RowHeight(), Height);
  EXPECT_EQ(UpdateRect(G), G->ClientRect());
  // Lets the pending paint finish, so the next change starts from a grid with nothing outstanding.
  RunUntilIdle();

  D->SetHorizLines(clNone);
  EXPECT_GT(G->Layouts, Layouts);
  // The bottom line goes from 1 to 0, so the row is one pixel lower. Setting black below brings
  // the pixel back and restores Height.
  EXPECT_EQ(G->RowHeight(), Height - 1);
  RunUntilIdle();
  const Integer AfterNone = G->Layouts;
  D->SetHorizLines(clBlack);
  EXPECT_GT(G->Layouts, AfterNone);
  EXPECT_EQ(G->RowHeight(), Height);
  // The grid leaves D while D still exists, as D is released at the end of the test.
  G->SetDesigner(nullptr);
}

// What each property makes the grids redo:
//   grid      the whole client area invalidated (painted later)
//   footer    the footer repainted at once
//   current   the current row repainted at once
//   measure   the metrics measured again and the grid invalidated
TEST_F(GridPaintTest, PropertyChangesTellTheAttachedGrids) {
  TPaintGrid* G = MakeGrid();
  ASSERT_TRUE(Designer->IsAttached(G));
  // The footer must be showing and row 1 must be current, otherwise the footer and current-row
  // cases would have no area to repaint.
  G->SetShowFooters(true);
  G->SetCurrent(1);
  RunUntilIdle();
  enum TRedo { rdGrid, rdFooter, rdCurrent, rdMeasure };
  struct TCase {
    const char* Name;
    // Called twice in each case, the second time with the value already stored. The lambdas change
    // the fixture's designer directly, so settings pile up from case to case; Height and Paints
    // are therefore read afresh each time.
    std::function<void()> Change;
    TRedo Redo;
  } Cases[] = {
      {"CaptionColor", [&] { Designer->SetCaptionColor(clRed); }, rdGrid},
      {"TitleColor", [&] { Designer->SetTitleColor(clRed); }, rdGrid},
      {"NodeButtonShadowColor", [&] { Designer->SetNodeButtonShadowColor(clRed); }, rdGrid},
      {"SelectedRowText", [&] { Designer->SetSelectedRowText(clRed); }, rdGrid},
      {"UltraSoftSelectedRow", [&] { Designer->SetUltraSoftSelectedRow(true); }, rdGrid},
      {"VertLines", [&] { Designer->SetVertLines(clRed); }, rdGrid},
      {"CellSeparator", [&] { Designer->SetCellSeparator(clRed); }, rdGrid},
      {"FlatCaption", [&] { Designer->SetFlatCaption(true); }, rdGrid},
      {"FooterColor", [&] { Designer->SetFooterColor(clRed); }, rdFooter},
      {"FooterSurfaceColor", [&] { Designer->SetFooterSurfaceColor(clRed); }, rdFooter},
      {"FooterLines", [&] { Designer->SetFooterLines(clRed); }, rdFooter},
      {"FlatFooter", [&] { Designer->SetFlatFooter(true); }, rdFooter},
      {"SelectedRow", [&] { Designer->SetSelectedRow(clRed); }, rdCurrent},
      {"SelectedCellFill", [&] { Designer->SetSelectedCellFill(false); }, rdCurrent},
      {"HiddenSelection", [&] { Designer->SetHiddenSelection(clRed); }, rdCurrent},
      {"FocusRectKind", [&] { Designer->SetFocusRectKind(frcRow); }, rdCurrent},
      {"CellMargins", [&] { Designer->CellMargins()->SetTopMargin(10); }, rdMeasure},
      {"TitleFont", [&] { Designer->TitleFont()->SetName("Courier New"); }, rdMeasure},
  };
  for (const TCase& C : Cases) {
    const Integer Height = G->RowHeight();
    const Integer Paints = G->Paints;
    C.Change();
    switch (C.Redo) {
      // The area is marked but the paint count stays the same, which shows that painting is left
      // to the message loop.
      case rdGrid:
        EXPECT_EQ(UpdateRect(G), G->ClientRect()) << C.Name;
        EXPECT_EQ(G->Paints, Paints) << C.Name;
        break;
      case rdFooter:
      // Exactly one paint must have run inside the setter, leaving nothing pending. Its clip must
      // start at the part concerned: the footer lies directly above the filter bar area at the
      // bottom, so both heights are taken off the client height, while row 1's top is counted from
      // DataTop.
      case rdCurrent: {
        EXPECT_EQ(G->Paints, Paints + 1) << C.Name;
        const Integer Top = C.Redo == rdFooter
                                ? G->ClientHeight() - G->FilterBarAreaHeight() - G->FooterHeight()
                                : G->DataTop() + G->RowDefs()->GetItem(1)->GetTop();
        EXPECT_EQ(G->LastClip.Top, Top) << C.Name;
        EXPECT_FALSE(HasUpdate(G)) << C.Name;
        break;
      }
      case rdMeasure:
        EXPECT_TRUE(HasUpdate(G)) << C.Name;
        break;
    }
    // The expected 8 is the growth from the margin in force before to the new 10, so it depends on
    // the designer's starting top margin.
    if (std::string(C.Name) == "CellMargins") {
      EXPECT_EQ(G->RowHeight(), Height + 8);
    }
    // Without this the update region left by the first change would make the check of the repeated
    // change fail.
    RunUntilIdle();
    // The same value again changes nothing.
    const Integer After = G->Paints;
    C.Change();
    EXPECT_FALSE(HasUpdate(G)) << C.Name << " again";
    EXPECT_EQ(G->Paints, After) << C.Name << " again";
  }
}

// While csLoading is set the setters store their values, but the grid is neither invalidated nor
// measured again: TopMargin reads 12 while RowHeight stays as it was.
TEST_F(GridPaintTest, BroadcastsAreSilentWhileLoading) {
  TPaintGrid* G = MakeGrid();
  const Integer Height = G->RowHeight();
  Designer->IncludeComponentState(csLoading);
  Designer->SetTitleColor(clRed);
  Designer->CellMargins()->SetTopMargin(12);  // only stored
  EXPECT_FALSE(HasUpdate(G));
  EXPECT_EQ(Designer->CellMargins()->TopMargin(), 12);
  EXPECT_EQ(G->RowHeight(), Height);
  Designer->ExcludeComponentState(csLoading);
  // Has to differ from the red stored during loading, since setting the same value again is no
  // change and would send nothing.
  Designer->SetTitleColor(clBlue);
  EXPECT_TRUE(HasUpdate(G));
}

// Assign copies through the property writers, but the grids hear only the one re-layout at the
// end (a repaint-only copy gives exactly one row layout; a copy that changes the row lines
// takes effect then).
TEST_F(GridPaintTest, AssignRelaysOutOnceAfterTheCopy) {
  TOwnedPtr<TLinedDesigner> A(New<TLinedDesigner>(nullptr));
  TOwnedPtr<TLinedDesigner> B(New<TLinedDesigner>(nullptr));
  B->SetTitleColor(clRed);
  B->SetHorizLines(clGray);
  B->SetCellSeparator(clGreen);
  TPaintGrid* G = MakeGrid();
  G->SetDesigner(A.get());
  RunUntilIdle();
  const Integer Layouts = G->Layouts;
  const Integer Height = G->RowHeight();
  A->Assign(B.get());
  // Exactly one, although three properties were copied. A broadcast for each property, or none at
  // the end, would give another count.
  EXPECT_EQ(G->Layouts, Layouts + 1);
  EXPECT_EQ(A->TitleColor(), clRed);
  EXPECT_EQ(A->HorizLines(), clGray);
  EXPECT_EQ(A->CellSeparator(), clGreen);
  // Grey still has a one-pixel bottom line, so the height is unchanged. The second Assign brings
  // clNone, the line width drops to 0 and the row loses one pixel.
  EXPECT_EQ(G->RowHeight(), Height);

  B->SetHorizLines(clNone);
  A->Assign(B.get());
  EXPECT_EQ(A->RowBottomLineWidth(), 0);
  EXPECT_EQ(G->RowHeight(), Height - 1);
  G->SetDesigner(nullptr);
}

// G1 was attached first, so after its removal G2 moves up to index 0. The colour change at the end
// walks through the list again and would reach a destroyed grid if G1 were still in it.
TEST_F(GridPaintTest, AFreedGridIsDetachedAndTheOthersStillHear) {
  TPaintGrid* G1 = MakeGrid();
  TPaintGrid* G2 = MakeGrid();
  EXPECT_EQ(Designer->GridCount(), 2);
  G1->Free();
  EXPECT_EQ(Designer->GridCount(), 1);
  EXPECT_EQ(Designer->Grids(0), G2);
  Designer->SetCaptionColor(clRed);
  EXPECT_TRUE(HasUpdate(G2));
}

// A grid that leaves the designer while an earlier grid handles the broadcast is not called.
TEST_F(GridPaintTest, ABroadcastSkipsAGridDetachedMeanwhile) {
  TOwnedPtr<TtxBaseDesigner> Other(New<TtxBaseDesigner>(nullptr));
  TPaintGrid* G1 = MakeGrid();
  TPaintGrid* G2 = MakeGrid();
  bool Moved = false;
  // Runs inside the broadcast, during G1's layout, and takes G2 off the list being walked. Moved
  // is set before SetDesigner so that later layouts of G1 do not repeat the move.
  G1->OnLayout = [&] {
    if (Moved) return;
    Moved = true;
    G2->SetDesigner(Other.get());
  };
  const Integer G2Layouts = G2->Layouts;
  Designer->RelayoutGrids();
  EXPECT_TRUE(Moved);
  EXPECT_FALSE(Designer->IsAttached(G2));
  // Joining Other lays G2 out once. Had the broadcast still reached it, the count would have grown
  // by 2.
  EXPECT_EQ(G2->Layouts, G2Layouts + 1) << "only its own change of designer laid it out";
  // The handler refers to local variables of this test, so it is removed before they go out of
  // scope; G2 likewise leaves Other before Other is released.
  G1->OnLayout = nullptr;
  G2->SetDesigner(nullptr);
}

// A designer freed while grids use it: they are told, leave it and paint with the shared one.
TEST_F(GridPaintTest, FreeingADesignerInUseLeavesTheGridsSound) {
  // Held by a plain pointer because the test frees it itself while both grids are still attached.
  TtxBaseDesigner* Own = New<TtxBaseDesigner>(nullptr);
  TPaintGrid* G1 = MakeGrid();
  TPaintGrid* G2 = MakeGrid();
  G1->SetDesigner(Own);
  G2->SetDesigner(Own);
  EXPECT_EQ(Own->GridCount(), 2);
  Own->Free();
  for (TPaintGrid* G : {G1, G2}) {
    // Designer() is the one assigned to the grid and may be null; ActiveDesigner() is the one it
    // paints with. Being attached to the latter means the grid also receives its broadcasts.
    EXPECT_EQ(G->Designer(), nullptr);
    ASSERT_NE(G->ActiveDesigner(), nullptr);
    EXPECT_TRUE(G->ActiveDesigner()->IsAttached(G));
  }
  // Painting once more shows that the grid no longer reaches for the freed designer.
  Repaint(G1);
}
