// Columns in a grid: streaming of GID and SortOrder, assignment by parts, names, the glyph and
// image rules, geometry against the band layout and the grid's metrics, and what DrawTitle,
// DrawFooter and the column sizer put on the canvas.

#include <gtest/gtest.h>

#include <vector>

#include "grid/lu_ctl.h"
#include "grid/lu_env.h"
#include "platform/classes/compstream.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/mathx.h"
#include "runtime/lu_rtm_draw.h"
#include "tests/grid/testkit/grid_fixture.h"

namespace {

using TColumnsPtr = TOwnedPtr<TTestColumns>;

// The nullptr owner leaves the collection outside any grid, which matters to the assignment tests:
// a column without a grid gives its GID away. The caller's TOwnedPtr frees the collection.
TColumnsPtr MakeColumns(Integer N) {
  TColumnsPtr cols(New<TTestColumns>(nullptr));
  for (Integer i = 0; i < N; ++i) cols->Add();
  return cols;
}

// A designer with distinct line widths, so that every line term of the geometry shows.
class TLinesDesigner : public TtxBaseDesigner {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TLinesDesigner(TComponent* AOwner) : TtxBaseDesigner(AOwner) {}
  // Inner differs from Last so that a column border inside the grid and the one closing the last
  // band cannot be mistaken for each other: the geometry test expects band 0 to add 1 and band 1
  // to add 2.
  void GetVertLineWidths(Integer& Inner, Integer& Last) override {
    Inner = 1;
    Last = 2;
  }
  void GetRowLineWidths(Integer& Top, Integer& Bottom) override {
    Top = 1;
    Bottom = 2;
  }
  // Top and bottom differ here and in the footer, so swapping them in a rectangle would move an
  // edge and fail the comparison.
  void GetTitleLineWidths(Integer& Top, Integer& Bottom) override {
    Top = 1;
    Bottom = 3;
  }
  void GetFooterLineWidths(Integer& Top, Integer& Bottom) override {
    Top = 4;
    Bottom = 2;
  }
};

TClass TLinesDesigner::StaticClass() {
  static TClass C = TClassBuilder<TLinesDesigner>("TLinesDesigner", TtxBaseDesigner::StaticClass()).Build();
  return C;
}

// The white fill is the background that InkRows measures against, and it gives two bitmaps equal
// pixels before either is drawn on. The canvas keeps the white brush afterwards.
TOwnedPtr<TBitmap> MakeBitmap(Integer W, Integer H) {
  TOwnedPtr<TBitmap> b(New<TBitmap>());
  b->SetSize(W, H);
  b->Canvas()->Brush()->SetColor(clWhite);
  b->Canvas()->FillRect(Rect(0, 0, W, H));
  return b;
}

// R is half open, as the loops exclude Right and Bottom. An empty R compares nothing and answers
// True, so callers pair this with an ink check where a blank result could pass.
bool SamePixels(TBitmap* A, TBitmap* B, const TRect& R) {
  for (Integer y = R.Top; y < R.Bottom; ++y)
    for (Integer x = R.Left; x < R.Right; ++x)
      if (A->Canvas()->Pixels(x, y) != B->Canvas()->Pixels(x, y)) return false;
  return true;
}

// Rows of R holding a pixel other than white.
std::vector<Integer> InkRows(TBitmap* B, const TRect& R) {
  // Rows come out ascending and without duplicates, because the break leaves a row at its first
  // inked pixel. A jump of more than 1 between neighbours therefore means blank rows in between.
  std::vector<Integer> rows;
  for (Integer y = R.Top; y < R.Bottom; ++y)
    for (Integer x = R.Left; x < R.Right; ++x)
      if (ColorToRGB(B->Canvas()->Pixels(x, y)) != ColorToRGB(clWhite)) {
        rows.push_back(y);
        break;
      }
  return rows;
}

}  // namespace

// Adds nothing to the fixture; it gives these tests their own suite name.
class ColumnTest : public GridTest {};

// ---- streaming ------------------------------------------------------------------------------------

TEST_F(ColumnTest, GIDIsReadAsTextOrNumberAndWrittenAsText) {
  RegisterClass(TTestTabrix::StaticClass());
  TTestTabrix* G = MakeBareGrid();
  // The two items hold one GID as a bare number and one as quoted text, so that both forms go
  // through the reader.
  StringToComponent(
      "object Grid1: TTestTabrix\n"
      "  Columns = <\n"
      "    item\n"
      "      GID = 7\n"
      "    end\n"
      "    item\n"
      "      GID = 'x12'\n"
      "    end>\n"
      "  LastColumnGID = 12\n"
      "end\n",
      G, true);
  // An assertion rather than an expectation, since the lines below index both columns.
  ASSERT_EQ(G->Columns()->Count(), 2);
  EXPECT_EQ(G->Columns()->GetColumn(0)->GID(), "7");
  EXPECT_EQ(G->Columns()->GetColumn(1)->GID(), "x12");
  const String text = ComponentToString(G, true);
  // The GID read as the number 7 is written back in quotes: text is the stored form whichever way
  // it came in.
  EXPECT_NE(text.find("GID = '7'"), String::npos) << text;
  EXPECT_NE(text.find("GID = 'x12'"), String::npos) << text;
  // A column made in a grid that is not loading takes the next number.
  EXPECT_EQ(G->AddColumn()->GID(), "13");
}

TEST_F(ColumnTest, SortOrderIsWrittenOnlyForSortedColumns) {
  RegisterClass(TTestTabrix::StaticClass());
  TTestTabrix* G = MakeBareGrid();
  G->AddColumn();
  // Sorting this column first and the third one second gives them the sort orders 0 and 1 that the
  // text must contain.
  G->AddColumn()->SetTitleState(tsSortedDown);
  G->AddColumn()->SetTitleState(tsSortedUp);
  const String text = ComponentToString(G, true);
  size_t first = text.find("SortOrder");
  ASSERT_NE(first, String::npos);
  EXPECT_NE(text.find("SortOrder = 0"), String::npos) << text;
  EXPECT_NE(text.find("SortOrder = 1"), String::npos) << text;
  EXPECT_EQ(text.find("SortOrder = -1"), String::npos) << text;
  // The first item (unsorted) carries none: the first SortOrder comes after the second GID.
  EXPECT_GT(first, text.find("GID = '2'"));
  // Read back into a fresh grid.
  TTestTabrix* H = MakeBareGrid();
  StringToComponent(text, H, true);
  // The stream held no SortOrder for this column, so -1 is what a fresh column starts with.
  EXPECT_EQ(H->Columns()->GetColumn(0)->SortOrder(), -1);
}

// ---- assignment ---------------------------------------------------------------------------------

TEST_F(ColumnTest, AssignPropertiesCopiesTheGroupsAsked) {
  // Every value set below differs from what a new column has in the groups checked, so a group
  // that was not copied can be told from one that was.
  TColumnsPtr srcCols = MakeColumns(1);
  auto* src = srcCols->Column(0);
  src->SetGID("tpl");
  src->SetWidth(77);
  src->SetFixed(cfLeft);
  src->SetVisible(false);
  src->SetOptionsVisual({cvoWordWrap});
  src->SetColor(clRed);
  src->SetAlignment(talCenter);
  src->SetVertAlignment(tlaBottom);
  src->Font()->SetColor(clBlue);
  src->SetOptionsBehavior({cboNoFilter});
  src->SetCaption("Name");
  src->SetCaptionAlignment(talRightJustify);
  src->SetTitleImageIndex(4);
  src->SetReadOnly(true);
  src->SetTag(9);
  src->SetSortOrder(5);

  // The five flags say which groups must have arrived. Caption, image index, read-only and tag
  // belong to no bit of Parts, which is why 0xFF still leaves Rest False and only CopyAll brings
  // them.
  struct {
    const char* Name;
    bool CopyAll;
    Integer Parts;
    bool Layout, Visible, Visual, Behavior, Rest;
  } cases[] = {
      {"layout", false, capLayout, true, false, false, false, false},
      {"visible", false, capVisible, false, true, false, false, false},
      {"visual", false, capVisual, false, false, true, false, false},
      {"behaviour", false, capBehavior, false, false, false, true, false},
      {"every bit still leaves the rest", false, 0xFF, true, true, true, true, false},
      {"copy all", true, 0, true, true, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh destination for each case, so that nothing copied by an earlier one remains.
    TColumnsPtr dstCols = MakeColumns(1);
    auto* dst = dstCols->Column(0);
    dst->AssignProperties(src, c.CopyAll, c.Parts);
    EXPECT_EQ(dst->GID(), "tpl");  // a template outside any grid gives its GID
    // Comparing the whole conjunction with the flag checks both directions: True needs all the
    // properties of the group to match, False needs at least one of them to differ.
    EXPECT_EQ(dst->Width() == 77 && dst->Fixed() == cfLeft, c.Layout);
    EXPECT_EQ(!dst->Visible(), c.Visible);
    // HasFont stands before Font() in the chain, so the colour is read only from a column that
    // reports a font of its own.
    EXPECT_EQ(dst->Color() == clRed && dst->Alignment() == talCenter && dst->VertAlignment() == tlaBottom &&
                  dst->OptionsVisual().Contains(cvoWordWrap) && dst->HasFont() && dst->Font()->Color() == clBlue,
              c.Visual);
    EXPECT_EQ(dst->OptionsBehavior().Contains(cboNoFilter), c.Behavior);
    EXPECT_EQ(dst->Caption() == "Name" && dst->CaptionAlignment() == talRightJustify &&
                  dst->TitleImageIndex() == 4 && dst->ReadOnly() && dst->Tag() == 9,
              c.Rest);
  }
}

TEST_F(ColumnTest, AssignPropertiesStateGroup) {
  TColumnsPtr srcCols = MakeColumns(2);
  auto* src = srcCols->Column(0);
  src->SetTitleState(tsSortedDown);
  src->SetFooterState(fsMax);
  src->SetDataGroupIndex(0);
  TColumnsPtr dstCols = MakeColumns(2);
  auto* dst = dstCols->Column(1);
  // capState alone must carry the title state, the footer state and the group index together.
  dst->AssignProperties(src, false, capState);
  EXPECT_EQ(dst->TitleState(), tsSortedDown);
  EXPECT_EQ(dst->FooterState(), fsMax);
  EXPECT_EQ(dst->DataGroupIndex(), 0);
  EXPECT_EQ(dst->Width(), DefaultColumnWidth);
  // A source inside a grid keeps its GID to itself.
  TTestTabrix* G = MakeBareGrid();
  TTestColumn* inGrid = G->AddColumn();
  // CopyAll is on here, so the GID is held back because of where the source lives and not because
  // of the parts asked for.
  dst->AssignProperties(inGrid, true, 0);
  EXPECT_NE(dst->GID(), inGrid->GID());
}

TEST_F(ColumnTest, AssignOfColumnsAndCollections) {
  TTestTabrix* G = MakeBareGrid();
  G->AddColumn(60)->SetCaption("A");
  G->AddColumn(70)->SetCaption("B");
  G->Columns()->GetColumn(1)->SetFooterState(fsSum);
  TColumnsPtr copy(New<TTestColumns>(nullptr));
  // The source is a grid's collection and the target stands alone, so the copy has to work without
  // a grid on the receiving side.
  copy->Assign(G->Columns());
  ASSERT_EQ(copy->Count(), 2);
  EXPECT_EQ(copy->Column(1)->Caption(), "B");
  EXPECT_EQ(copy->Column(1)->Width(), 70);
  EXPECT_EQ(copy->Column(1)->FooterState(), fsSum);
  // Assigning must be back to False once Assign returns, for the collection here and for a single
  // column below.
  EXPECT_FALSE(copy->Assigning());
  // Column to column.
  copy->Column(0)->Assign(copy->Column(1));
  EXPECT_EQ(copy->Column(0)->Caption(), "B");
  EXPECT_FALSE(copy->Column(0)->Assigning());
  // A font is not a column, and Assign has to reject the foreign class by raising instead of
  // ignoring it.
  EXPECT_THROW(copy->Column(0)->Assign(G->Font()), EConvertError);
}

// ---- names, glyphs, footer state ----------------------------------------------------------------

TEST_F(ColumnTest, DisplayName) {
  TColumnsPtr cols = MakeColumns(4);
  // Without a caption the name is built from the class name and the zero-based index, so the
  // fourth column is #3.
  EXPECT_EQ(cols->Column(3)->GetDisplayName(), "TTestColumn #3");
  cols->Column(3)->SetCaption("Price");
  EXPECT_EQ(cols->Column(3)->GetDisplayName(), "Price");
  EXPECT_EQ(cols->Column(3)->DisplayName(), "Price");
}

TEST_F(ColumnTest, GlyphAndTitleImageExcludeEachOther) {
  TColumnsPtr cols = MakeColumns(1);
  auto* c = cols->Column(0);
  EXPECT_EQ(c->TitleImageIndex(), -1);
  EXPECT_FALSE(c->HasTitleGlyph());
  // An index is in place before the glyph arrives, so the -1 checked below shows that setting a
  // glyph clears it.
  c->SetTitleImageIndex(2);
  TOwnedPtr<TBitmap> glyph = MakeBitmap(8, 6);
  c->SetTitleGlyph(glyph.get());
  EXPECT_TRUE(c->HasTitleGlyph());
  // MakeBitmap does not ask for transparency, so the setter must have turned it on.
  EXPECT_TRUE(c->TitleGlyph()->Transparent());
  EXPECT_EQ(c->TitleImageIndex(), -1);
  EXPECT_TRUE(c->IsTitleGlyphStored());
  // The opposite direction: a valid image index drops the glyph, and with it the need to store
  // one.
  c->SetTitleImageIndex(1);
  EXPECT_FALSE(c->HasTitleGlyph());
  EXPECT_FALSE(c->IsTitleGlyphStored());
  EXPECT_EQ(c->TitleImageIndex(), 1);
  c->SetTitleGlyph(glyph.get());
  // Nil removes the glyph without bringing back the index 1 that the glyph displaced.
  c->SetTitleGlyph(nullptr);
  EXPECT_FALSE(c->HasTitleGlyph());
  EXPECT_EQ(c->TitleImageIndex(), -1);
}

TEST_F(ColumnTest, FooterStateRetypesTheValueAndTellsTheGrid) {
  TTestTabrix* G = MakeBareGrid();
  auto* c = G->AddColumn();
  auto* value = static_cast<TTestFooterValue*>(c->FooterValue());
  // The source type is float so that the two states differ: a count is an integer whatever it
  // counts, while an average keeps the type of its source.
  value->SourceDataType = ftFloat;
  c->SetFooterState(fsCount);
  EXPECT_EQ(value->DataType(), ftInteger);
  c->SetFooterState(fsAverage);
  EXPECT_EQ(value->DataType(), ftFloat);
  c->SetFooterState(fsNone);
  EXPECT_EQ(value->DataType(), ftFloat);  // left alone
  // The log is not cleared in this test, so it accumulates: three state changes, three entries,
  // with the change to fsNone among them.
  EXPECT_EQ(G->LogOf("FooterStateChanged").size(), 3u);
  c->SetOptionsBehavior({cboNoFooterStates});
  c->SetFooterState(fsSum);
  // Still 3: with cboNoFooterStates set, asking for fsSum sends the grid no notice.
  EXPECT_EQ(G->LogOf("FooterStateChanged").size(), 3u);
}

TEST_F(ColumnTest, SystemColumnsHaveNegativeGridIndexes) {
  TTestTabrix* G = MakeGrid();
  for (int i = 0; i < 3; ++i) G->TestSystemColumns()->Add(20);
  G->AddColumn();
  // The grid index is the position minus the number of system columns: 0 - 3 = -3 for the first
  // and 2 - 3 = -1 for the last, so that 0 remains the first ordinary column.
  EXPECT_EQ(G->TestSystemColumns()->Column(0)->GetGridIndex(), -3);
  EXPECT_EQ(G->TestSystemColumns()->Column(2)->GetGridIndex(), -1);
  EXPECT_EQ(G->Columns()->GetColumn(-3), G->TestSystemColumns()->Column(0));
  EXPECT_EQ(G->Columns()->GetBand(-1)->Index, -1);
  // The system columns come first on screen.
  EXPECT_EQ(G->SystemColumnsWidth(), G->SystemColumns()->TotalWidth());
  EXPECT_EQ(G->Columns()->GetBand(0)->ScreenX, G->IndicatorWidth() + G->SystemColumnsWidth());
  // Their repaint requests reach the grid with these indexes: each dirties its own band.
  for (Integer i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    TTestColumn* c = G->TestSystemColumns()->Column(i);
    // Both requests are called through member pointers, so the title repaint and the whole-column
    // repaint pass the same checks.
    for (auto request : {&TtxCustomColumn::InvalidateTitle, &TtxCustomColumn::Invalidate}) {
      // Pending paints must be worked off first; otherwise the update rectangle could hold earlier
      // damage and the assertion below would fail.
      RunUntilIdle();
      TRect dirty;
      ASSERT_FALSE(GetUpdateRect(G->Handle(), &dirty, false));
      (c->*request)();
      ASSERT_TRUE(GetUpdateRect(G->Handle(), &dirty, false));
      // Only the horizontal edges are compared, because the two requests cover different heights
      // of the same band.
      EXPECT_EQ(dirty.Left, c->Band()->ScreenX);
      EXPECT_EQ(dirty.Right, c->Band()->ScreenX + c->Band()->FullWidth);
    }
  }
}

// ---- the layout inside a grid ---------------------------------------------------------------------

TEST_F(ColumnTest, LevelAndIndexSettersPlaceTheColumn) {
  TTestTabrix* G = MakeGrid();
  // The columns are placed while layout is held back. A column added plainly opens a band of its
  // own; layout indexes 1 and 2 make B and C join A's band instead.
  G->Columns()->BeginUpdate();
  for (const char* n : {"A", "B", "C"}) G->AddColumn()->SetCaption(n);
  G->TestColumns()->Column(1)->SetLayoutIndex(1);
  G->TestColumns()->Column(2)->SetLayoutIndex(2);
  G->Columns()->EndUpdate();
  ASSERT_EQ(G->Columns()->BandCount(), 1);
  // C onto a second line of the band.
  G->TestColumns()->Column(2)->SetLayoutLevel(1);
  EXPECT_EQ(G->Columns()->GetBand(0)->LineCount, 2);
  EXPECT_EQ(G->TestColumns()->Column(2)->LevelOrdinal(), 1);
  // A onto the second line too, before C: B now opens the band.
  G->TestColumns()->Column(0)->SetLayoutLevel(1);
  EXPECT_EQ(G->TestColumns()->Column(0)->Caption(), "B");
  EXPECT_EQ(G->TestColumns()->Column(1)->Caption(), "A");
  EXPECT_EQ(G->TestColumns()->Column(2)->Caption(), "C");
  EXPECT_TRUE(G->TestColumns()->Column(0)->StartsBand());
  // C is now second on the second line, behind A, which was put before it.
  EXPECT_EQ(G->TestColumns()->Column(2)->LayoutIndex(), 1);
  // A column alone in its band cannot leave it through its own setters.
  auto* D = G->AddColumn();
  D->SetLayoutIndex(3);
  // The request for place 3 ends at 0, and the band count of 2 confirms that D neither joined the
  // first band nor opened another.
  EXPECT_EQ(D->LayoutIndex(), 0);
  EXPECT_EQ(G->Columns()->BandCount(), 2);
}

TEST_F(ColumnTest, AutoColumnFitInAGrid) {
  TTestTabrix* G = MakeGrid(0, 600, 200);
  G->SetDesigner(New<TtxDesigner>(nullptr));  // no vertical lines
  FOwned.push_back(G->Designer());
  G->AddColumn(100);
  G->AddColumn(300);
  G->SetAutoColumnFit(true);
  EXPECT_EQ(G->Columns()->AvailableWidth(), 600);
  // The spare width is shared in proportion: 600 over a total of 400 is a factor of 1.5, so 100
  // becomes 150 and 300 becomes 450.
  EXPECT_EQ(G->TestColumns()->Column(0)->Width(), 150);
  EXPECT_EQ(G->TestColumns()->Column(1)->Width(), 450);
  EXPECT_EQ(G->UsedWidth(), 600);
}

TEST_F(ColumnTest, ScrollingBandsComeIntoViewByWholeBands) {
  TTestTabrix* G = MakeGrid(0, 200, 100);
  G->SetDesigner(New<TtxDesigner>(nullptr));  // no vertical lines
  FOwned.push_back(G->Designer());
  for (int i = 0; i < 5; ++i) G->AddColumn(100);
  TtxCustomColumns* cols = G->Columns();
  // Bands 3 and 4 fit the last screen: four scroll positions.
  EXPECT_EQ(cols->ScrollPositions(), 4);
  EXPECT_EQ(cols->FirstVisibleScrollBand(), 0);
  EXPECT_TRUE(cols->IsColumnInView(cols->GetColumn(0), false));
  EXPECT_FALSE(cols->IsColumnInView(cols->GetColumn(4), false));
  // 9 lies beyond the last scroll position; after PositionBands the value must read 3.
  cols->SetFirstVisibleScrollBand(9);
  cols->PositionBands(false, false);
  EXPECT_EQ(cols->FirstVisibleScrollBand(), 3);
  EXPECT_FALSE(cols->GetBand(0)->InView);
  EXPECT_FALSE(cols->IsColumnInView(cols->GetColumn(0), false));
  // Band 0 is scrolled out entirely, so the answer is the same with either value of the flag.
  EXPECT_FALSE(cols->IsColumnInView(cols->GetColumn(0), true));
  EXPECT_TRUE(cols->IsColumnInView(cols->GetColumn(4), false));
  // The first visible band starts right after the indicator, whatever its index.
  EXPECT_EQ(cols->GetBand(3)->ScreenX, G->IndicatorWidth());
  // A fixed band stays at the left.
  G->TestColumns()->Column(4)->SetFixed(cfLeft);
  EXPECT_EQ(G->TestColumns()->Column(0)->Fixed(), cfLeft);
  EXPECT_TRUE(cols->IsColumnInView(cols->GetColumn(0), false));
}

// ---- geometry ------------------------------------------------------------------------------------

TEST_F(ColumnTest, GeometryOfTitlesCellsAndFooters) {
  TTestTabrix* G = MakeGrid(3, 400, 300);
  auto* D = New<TLinesDesigner>(nullptr);
  FOwned.push_back(D);
  // Called once the object is complete, because a base class constructor could not reach the
  // overrides, and before the grid receives the designer.
  D->UpdateLineWidths();
  G->SetDesigner(D);
  G->SetShowFooters(true);
  // Band 0: A B on line 0, C below; band 1: E alone.
  G->Columns()->BeginUpdate();
  auto* A = G->AddColumn(60);
  auto* B = G->AddColumn(40);
  auto* C = G->AddColumn(100);
  auto* E = G->AddColumn(50);
  B->SetLayoutIndex(1);
  C->SetLayoutLevel(1);
  G->Columns()->EndUpdate();
  TtxCustomColumns* cols = G->Columns();
  ASSERT_EQ(cols->BandCount(), 2);
  const TtxGroupInfo* b0 = cols->GetBand(0);
  const TtxGroupInfo* b1 = cols->GetBand(1);
  ASSERT_EQ(b0->LineCount, 2);
  // Band 0 is followed by another band and gets the inner line of 1; band 1 is the last and gets
  // 2.
  EXPECT_EQ(b0->LineWidth, 1);
  EXPECT_EQ(b1->LineWidth, 2);
  const Integer x0 = b0->ScreenX, x1 = b1->ScreenX;
  // 60 + 40 for the columns on the first line, plus the band's line of 1, makes 101.
  EXPECT_EQ(x1, x0 + 101);
  // Heights and band tops depend on fonts and on the grid, so they are read from it; the cases
  // below check how lines and offsets are added to them.
  const Integer th = A->TitleHeight(), tt = G->TitleBandTop();
  const Integer fh = A->FooterHeight(), ft = G->FooterBandTop();
  ASSERT_GT(th, 0);
  ASSERT_GT(fh, 0);
  // Cells: every cell of row r has the row's per-line height.
  const Integer ch = A->Cells()->GetCell(0)->Height();
  // Row 1 rather than row 0, so that the row's own offset enters the expected rectangles.
  TtxCustomRowDef* row1 = G->RowDefs()->GetItem(1);
  const Integer dataTop = G->DataTop();

  struct {
    const char* Name;
    char Kind;  // t title, c cell (row 1), f footer
    TtxCustomColumn* Column;
    Integer Flags;
    TRect Want;
  } cases[] = {
      {"title A", 't', A, 0, Rect(x0, tt + 1, x0 + 59, tt + 1 + th)},
      {"title B last in line, lines", 't', B, grIncludeLines, Rect(x0 + 60, tt, x0 + 101, tt + 1 + th + 1)},
      {"title C second line, relative", 't', C, grRelative, Rect(x0, 1 + th + 1, x0 + 100, 1 + 2 * th + 1)},
      {"title C lines on the last line", 't', C, grIncludeLines, Rect(x0, tt + th + 2, x0 + 101, tt + 2 * th + 2 + 3)},
      {"title E last band", 't', E, grIncludeLines, Rect(x1, tt, x1 + 52, tt + 1 + E->TitleHeight() + 3)},
      {"cell A", 'c', A, 0, Rect(x0, dataTop + row1->GetTop() + 1, x0 + 59, dataTop + row1->GetTop() + 1 + ch)},
      {"cell A bottom line", 'c', A, grBottomLine, Rect(x0, dataTop + row1->GetTop() + 1, x0 + 60, dataTop + row1->GetTop() + 2 + ch)},
      {"cell C below A", 'c', C, grRelative, Rect(x0, 1 + ch + 1, x0 + 100, 2 + 2 * ch)},
      {"cell C lines", 'c', C, grIncludeLines, Rect(x0, dataTop + row1->GetTop() + ch + 2, x0 + 101, dataTop + row1->GetTop() + 2 * ch + 2 + 2)},
      {"footer A", 'f', A, 0, Rect((x0 == 0 ? 1 : x0) + 2, ft + 4, x0 + 59, ft + 4 + fh)},
      {"footer E last band", 'f', E, grRelative, Rect(x1, 4, x1 + 49, 4 + E->FooterHeight())},
      {"footer B lines", 'f', B, grIncludeLines, Rect(x0 + 60, ft, x0 + 101, ft + 4 + fh + 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TRect r;
    if (c.Kind == 't')
      c.Column->GetTitleRect(c.Flags, r);
    else if (c.Kind == 'c')
      c.Column->GetCellRect(1, c.Flags, r);
    else
      c.Column->GetFooterRect(nullptr, c.Flags, r);
    // The coordinates are streamed out so that a failure shows the rectangle that came back.
    EXPECT_EQ(r, c.Want) << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
  }
}

TEST_F(ColumnTest, BandZeroCarriesTheGroupIndent) {
  TTestTabrix* G = MakeGrid(2, 400, 300);
  auto* D = New<TtxDesigner>(nullptr);
  FOwned.push_back(D);
  G->SetDesigner(D);
  G->SetShowFooters(true);
  G->Columns()->BeginUpdate();
  auto* A = G->AddColumn(60);
  auto* B = G->AddColumn(40);
  auto* grouped = G->AddColumn(30);
  B->SetLayoutIndex(1);
  G->Columns()->EndUpdate();
  // Grouping by a third column creates the indent while leaving A and B in band 0; one group level
  // is worth one GroupIndentStep.
  grouped->SetDataGroupIndex(0);
  ASSERT_EQ(G->GetGroupIndent(), GroupIndentStep);
  const TtxGroupInfo* b0 = G->Columns()->GetBand(0);
  EXPECT_EQ(b0->Width, 100 + GroupIndentStep);
  const Integer x0 = b0->ScreenX;
  TRect r;
  A->GetTitleRect(grRelative, r);
  EXPECT_EQ(r.Left, x0);
  // The first column of the line absorbs the indent: A ends at 60 - 1 plus the step, and B moves
  // right by the step at unchanged width.
  EXPECT_EQ(r.Right, x0 + 59 + GroupIndentStep);
  B->GetTitleRect(grRelative, r);
  EXPECT_EQ(r.Left, x0 + 60 + GroupIndentStep);
  EXPECT_EQ(r.Right, x0 + 100 + GroupIndentStep);
  // Footers: the same, and the first column of a line starts 2 px further right.
  A->GetFooterRect(nullptr, grRelative, r);
  EXPECT_EQ(r.Left, (x0 == 0 ? 1 : x0) + 2);
  EXPECT_EQ(r.Right, x0 + 59 + GroupIndentStep);
  // Cells shift by the row's indent.
  TtxCustomRowDef* row = G->RowDefs()->GetItem(0);
  // At level 1 the cell's left edge moves in by one step while its right edge stays where the
  // title's is, so the cell gets narrower rather than shifting whole.
  row->SetLevels(1, 1);
  A->GetCellRect(0, grRelative, r);
  EXPECT_EQ(r.Left, x0 + GroupIndentStep);
  EXPECT_EQ(r.Right, x0 + 59 + GroupIndentStep);
  // Passing the row instead of nullptr adds that row's indent to the footer's left edge. A band
  // starting at 0 counts from 1 here, as it does without a row.
  A->GetFooterRect(row, grRelative, r);
  EXPECT_EQ(r.Left, (x0 == 0 ? 1 : x0) + GroupIndentStep + 2);
}

TEST_F(ColumnTest, AColumnWithoutBandUsesTheDefaultBand) {
  ASSERT_NE(DefaultBand(), nullptr);
  EXPECT_EQ(DefaultBand()->LineCount, 1);
  EXPECT_TRUE(DefaultBand()->SingleColumn);
  EXPECT_TRUE(DefaultBand()->InView);
  TColumnsPtr cols = MakeColumns(0);
  // The open update holds back the layout, which is how the new column can be seen before any band
  // has been given to it.
  cols->BeginUpdate();
  auto* c = cols->Add(30);
  EXPECT_EQ(c->Band(), nullptr);
  EXPECT_EQ(c->GeometryBand(), DefaultBand());
  TRect r;
  c->GetTitleRect(0, r);
  EXPECT_EQ(r.Left, 0);
  // 30 less one pixel for the inner line.
  EXPECT_EQ(r.Right, 29);  // never laid out, so not known to be last in its line
  cols->EndUpdate();
}

// ---- drawing ---------------------------------------------------------------------------------------

TEST_F(ColumnTest, CaptionWithCarriageReturnDrawsOnTwoLines) {
  TTestTabrix* G = MakeGrid(0, 300, 200);
  auto* c = G->AddColumn(120);
  // The letters matter to the run count below: none of them has a detached part such as the dot of
  // an i, so each text line gives one unbroken run of inked rows.
  c->SetCaption("ab\rcd");
  TtxColumnDrawInfo info;
  TOwnedPtr<TBitmap> bmp = MakeBitmap(300, 200);
  // With an info record the call reports the fit; the drawing that is examined further down comes
  // from the call with nullptr.
  c->DrawTitle(bmp->Canvas(), 0, 0, &info);
  EXPECT_TRUE(info.Clipped);  // one title line cannot hold two text lines
  G->SetTitleLines(2);         // two can: the measure is two text lines high
  c->DrawTitle(bmp->Canvas(), 0, 0, &info);
  EXPECT_FALSE(info.Clipped);
  G->SetTitleLines(3);
  c->DrawTitle(bmp->Canvas(), 0, 0, &info);
  EXPECT_FALSE(info.Clipped);
  // Drawn: ink on two separate runs of rows.
  c->DrawTitle(bmp->Canvas(), 0, 0, nullptr);
  TRect title;
  // grRelative fits a drawing made at origin 0, 0 on the bitmap.
  c->GetTitleRect(grRelative, title);
  std::vector<Integer> rows = InkRows(bmp.get(), title);
  ASSERT_FALSE(rows.empty());
  // Starts at 1 because rows is known not to be empty; each gap between inked rows opens another
  // run.
  Integer runs = 1;
  for (size_t i = 1; i < rows.size(); ++i)
    if (rows[i] != rows[i - 1] + 1) ++runs;
  EXPECT_EQ(runs, 2);
  // A single line that fits is not clipped; NeededWidth adds the margins to the text width.
  c->SetCaption("ab");
  c->DrawTitle(bmp->Canvas(), 0, 0, &info);
  EXPECT_FALSE(info.Clipped);
  EXPECT_GT(info.NeededWidth, 0);
  // Below the column's width of 120, which agrees with the caption not being clipped.
  EXPECT_LT(info.NeededWidth, 120);
  // Without a caption shown, a caption counts as clipped.
  c->SetOptionsVisual({cvoNoCaption});
  c->DrawTitle(bmp->Canvas(), 0, 0, &info);
  EXPECT_TRUE(info.Clipped);
}

TEST_F(ColumnTest, FooterTextsWithTheirMarkers) {
  TTestTabrix* G = MakeGrid(0, 300, 200);
  G->SetShowFooters(true);
  // Set is the text handed to the footer and Want is what must appear on the canvas. They differ
  // when a marker such as SUM= is put in front while drawing.
  struct {
    const char* Name;
    TtxColumnFooterState State;
    TtxColumnVisualOptions Options;
    const char* Set;
    const char* Want;
  } cases[] = {
      {"sum with its marker", fsSum, {}, "1200", "SUM=1200"},
      {"sum without the marker", fsSum, {cvoNoFooterMarker}, "1200", "1200"},
      {"count alone", fsCount, {}, "7", "7"},
      {"maximum", fsMax, {}, "3", "MAX=3"},
      {"fixed text", fsNone, {}, "x", "x"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Name);
    auto* c = G->AddColumn(120);
    auto* value = static_cast<TTestFooterValue*>(c->FooterValue());
    value->SourceDataType = ftInteger;
    c->SetFooterState(k.State);
    c->SetOptionsVisual(k.Options);
    // The format "0" prints plain digits, so 1200 stays 1200 with no separator. With fsNone the
    // text is fixed and gets no format.
    if (k.State != fsNone) value->SetDisplayFormat("0");
    c->SetFooterText(k.Set);
    String text;
    c->GetFooterText(text);
    // GetFooterText gives the value without the marker, even where the drawing shows one.
    EXPECT_EQ(text, k.State == fsNone ? String("x") : String(k.Set));
    TOwnedPtr<TBitmap> got = MakeBitmap(300, 200);
    // A red brush selected into the DC must not show: the footer text is drawn transparent.
    got->Canvas()->Brush()->SetColor(clRed);
    // Called for its effect on the DC, which is to select the red brush; the result is not needed.
    got->Canvas()->Handle();
    c->DrawFooter(got->Canvas(), 0, 0, nullptr);
    // The same text drawn by the text helper in the footer's font and rectangle.
    TOwnedPtr<TBitmap> want = MakeBitmap(300, 200);
    TRect r;
    c->GetFooterRect(nullptr, grRelative, r);
    G->ActiveDesigner()->FooterMargins()->Apply(r);
    // The order counts: the grid's font is the base, and the designer's footer settings are
    // applied over it.
    want->Canvas()->Font()->Assign(G->Font());
    G->ActiveDesigner()->ApplyFont(dfFooter, want->Canvas()->Font());
    want->Canvas()->Brush()->SetStyle(bsClear);
    DrawTextAligned(want->Canvas()->Handle(), r, k.Want, taLeftJustify, tlCenter, 0, 0, false, false, false);
    // The whole bitmap is compared, so ink outside the footer's rectangle would fail too.
    EXPECT_TRUE(SamePixels(got.get(), want.get(), Rect(0, 0, 300, 200)));
    // Two blank bitmaps would also be equal; this makes sure that something was drawn.
    EXPECT_FALSE(InkRows(got.get(), Rect(0, 0, 300, 200)).empty());
    // Frees the column so that the next case again has a single column at the same place.
    c->Free();
  }
  // fsNone with nothing set draws nothing.
  auto* c = G->AddColumn(120);
  TOwnedPtr<TBitmap> blank = MakeBitmap(300, 200);
  TtxColumnDrawInfo info;
  // Set to True beforehand, so the False expected below has to be written by the call.
  info.Clipped = true;
  c->DrawFooter(blank->Canvas(), 0, 0, &info);
  EXPECT_FALSE(info.Clipped);
  c->DrawFooter(blank->Canvas(), 0, 0, nullptr);
  EXPECT_TRUE(InkRows(blank.get(), Rect(0, 0, 300, 200)).empty());
}

TEST_F(ColumnTest, FilterButtonTakesTheRightmost15Pixels) {
  TTestTabrix* G = MakeGrid(0, 300, 200);
  auto* c = G->AddColumn(120);
  G->SetShowFilterButtons(true);
  ASSERT_TRUE(c->HasFilterButton());
  TOwnedPtr<TBitmap> got = MakeBitmap(300, 200);
  c->DrawTitle(got->Canvas(), 0, 0, nullptr);
  TRect r;
  c->GetTitleRect(grRelative, r);
  G->ActiveDesigner()->TitleMargins()->Apply(r);
  TRect button = r;
  // Measured from the right edge after the margins are applied, not from the edge of the title
  // itself.
  button.Left = r.Right - 15;
  TOwnedPtr<TBitmap> want = MakeBitmap(300, 200);
  DrawDropDownButton(want->Canvas(), button, clBtnShadow, false, false);
  // The column has no caption, so the button is the only ink expected on the title.
  EXPECT_TRUE(SamePixels(got.get(), want.get(), Rect(0, 0, 300, 200)));
  EXPECT_FALSE(InkRows(got.get(), button).empty());
  // The button rectangle the mouse code asks for is the same.
  TRect asked;
  c->GetFilterButtonRect(false, asked);
  EXPECT_EQ(asked.Left, button.Left);
  EXPECT_EQ(asked.Right, button.Right);
  // Columns with cboNoFilter have none.
  c->SetOptionsBehavior({cboNoFilter});
  EXPECT_FALSE(c->HasFilterButton());
}

TEST_F(ColumnTest, SortMarkIsDrawnRightAligned) {
  // The mark comes from a shared image list; without it there is no width to measure and nothing
  // to compare.
  if (!SortMarkImages()) GTEST_SKIP() << "no shared images";
  TTestTabrix* G = MakeGrid(0, 300, 200);
  auto* c = G->AddColumn(120);
  TOwnedPtr<TBitmap> none = MakeBitmap(300, 200);
  c->DrawTitle(none->Canvas(), 0, 0, nullptr);
  c->SetTitleState(tsSortedUp);
  TOwnedPtr<TBitmap> up = MakeBitmap(300, 200);
  c->DrawTitle(up->Canvas(), 0, 0, nullptr);
  TRect r;
  c->GetTitleRect(grRelative, r);
  G->ActiveDesigner()->TitleMargins()->Apply(r);
  TRect mark = r;
  mark.Left = r.Right - SortMarkImages()->Width();
  // Two halves of one claim: the pixels under the mark's width at the right must change, and those
  // left of it must stay as they were without sorting.
  EXPECT_FALSE(SamePixels(none.get(), up.get(), mark));
  TRect left = r;
  left.Right = mark.Left;
  EXPECT_TRUE(SamePixels(none.get(), up.get(), left));
}

// ---- the sizer ----------------------------------------------------------------------------------------

TEST_F(ColumnTest, HotZoneScalesWithTheScreen) {
  // 768 * 8 / 640 is 9.6, and MulDiv rounds to the nearest integer, giving 10; plain integer
  // division would give 9.
  EXPECT_EQ(ColumnSizerHotZone(), MulDiv(768, 8, 640));
  EXPECT_EQ(ColumnSizerHotZone(), 10);
  ASSERT_NE(ColumnSizer(), nullptr);
}

TEST_F(ColumnTest, SizerLineDrawnTwiceRestoresThePixels) {
  TTestTabrix* G = MakeGrid(3, 300, 200);
  G->BehaviorOptions = {boColumnSizing, boColumnSizing2};
  auto* a = G->AddColumn(80);
  G->AddColumn(80);
  RunUntilIdle();
  TtxColumnSizer* sizer = ColumnSizer();
  TRect title;
  a->GetTitleRect(0, title);
  // Right is exclusive, so x is the first pixel after the title, where the border line lies.
  const Integer x = title.Right, y = (title.Top + title.Bottom) / 2;
  // The hit test stores the column and the limits that BeginSize and TrackSize work with, so it
  // has to succeed before they are called.
  ASSERT_TRUE(sizer->HitTestBorder(G, x, y));
  EXPECT_EQ(sizer->Column(), a);
  EXPECT_EQ(sizer->MinX(), title.Left);
  // A column that ends its line can grow without an upper limit; its left edge bounds it on the
  // other side.
  EXPECT_EQ(sizer->MaxX(), MaxInt);
  // Not a border in the middle of a title, nor below the titles.
  TtxColumnSizer probe;
  EXPECT_FALSE(probe.HitTestBorder(G, title.Left + 40, y));
  EXPECT_FALSE(probe.HitTestBorder(G, x, G->DataTop() + 5));

  // The pixels of the three columns around a line at px, every 7th row.
  auto strip = [&](Integer px) {
    std::vector<TColor> v;
    for (Integer qx = px - 1; qx <= px + 1; ++qx)
      for (Integer py = 0; py < G->ClientHeight(); py += 7)
        v.push_back(static_cast<TColor>(WindowPixel(G->Handle(), qx, py)));
    return v;
  };
  // Both places are recorded before sizing starts, as the first line already changes the pixels at
  // x.
  const std::vector<TColor> before = strip(x), beforeRight = strip(x + 20);
  sizer->BeginSize(G, x);
  EXPECT_NE(strip(x), before);
  // The line must vanish from x and show at x + 20, so one call restores the old place and draws
  // at the new.
  sizer->TrackSize(G, x + 20);
  EXPECT_EQ(sizer->LineX(), x + 20);
  EXPECT_EQ(strip(x), before);
  EXPECT_NE(strip(x + 20), beforeRight);
  // Drawing twice at one place restores the pixels, so a redraw here would wipe the line out.
  sizer->TrackSize(G, x + 20);  // the same place: nothing drawn
  EXPECT_NE(strip(x + 20), beforeRight);
  sizer->EndSize(G, x + 20);
  EXPECT_EQ(strip(x + 20), beforeRight);
  EXPECT_EQ(sizer->Column(), nullptr);
  // The last column of its line changed its band by the difference.
  EXPECT_EQ(a->Width(), 100);
}

// ---- update protocol and references --------------------------------------------------------------

TEST_F(ColumnTest, UpdateFreezesTheGridAndLaysOutOnceAtTheEnd) {
  TTestTabrix* G = MakeGrid(3);
  G->AddColumn();
  TtxCustomColumns* cols = G->Columns();
  cols->BeginUpdate();
  EXPECT_TRUE(cols->InUpdate());
  EXPECT_EQ(G->FreezeCount(), 1);
  G->AddColumn();
  G->AddColumn();
  // Three columns exist by now, but the band count is still that of the layout made before
  // BeginUpdate.
  EXPECT_EQ(cols->BandCount(), 1);  // not laid out yet
  cols->EndUpdate();
  EXPECT_FALSE(cols->InUpdate());
  EXPECT_EQ(G->FreezeCount(), 0);
  // Each of the three columns was added without a layout index and so has a band of its own.
  EXPECT_EQ(cols->BandCount(), 3);
  EXPECT_EQ(cols->LayoutOperation(), loNone);
}

TEST_F(ColumnTest, FreedPopupMenuAndFooterLook) {
  TTestTabrix* G = MakeGrid();
  auto* c = G->AddColumn();
  auto* menu = New<TPopupMenu>(nullptr);
  c->SetPopupMenu(menu);
  EXPECT_EQ(c->PopupMenu(), menu);
  // The menu is freed from outside while the column still refers to it; the column has to drop the
  // pointer, or the next read would reach a freed object.
  menu->Free();
  EXPECT_EQ(c->PopupMenu(), nullptr);
  // The footer look resets with nil and copies another one whole.
  c->FooterAttrs()->SetColor(clRed);
  c->FooterAttrs()->SetFontStyle({fsBold});
  c->FooterAttrs()->SetFontName("Arial");
  // Made without an owner, so the copy has to carry colour and font name by itself.
  TOwnedPtr<TtxFooterAttrs> copy(New<TtxFooterAttrs>(nullptr));
  copy->Assign(c->FooterAttrs());
  EXPECT_EQ(copy->Color(), clRed);
  EXPECT_EQ(copy->FontName(), "Arial");
  c->FooterAttrs()->Assign(nullptr);
  EXPECT_EQ(c->FooterAttrs()->Color(), clNone);
  EXPECT_EQ(c->FooterAttrs()->FontColor(), clNone);
  EXPECT_TRUE(c->FooterAttrs()->FontStyle().Empty());
  EXPECT_TRUE(c->FooterAttrs()->FontName().empty());
}

TEST_F(ColumnTest, FreeingTheCurrentColumnLeavesTheGridWithoutIt) {
  TTestTabrix* G = MakeGrid(3);
  G->AddColumn();
  auto* b = G->AddColumn();
  G->SetCurrentColumnIndex(1);
  // Without this, the check after Free would pass even if b had not been current.
  ASSERT_EQ(G->CurrentColumn(), b);
  b->Free();
  // b points to a freed object here, so it may be compared but not dereferenced.
  EXPECT_NE(G->CurrentColumn(), b);
  EXPECT_EQ(G->Columns()->GetSelectableCount(), 1);
  EXPECT_EQ(G->Columns()->BandCount(), 1);
}

TEST_F(ColumnTest, NoSelectingMovesTheCurrentColumn) {
  TTestTabrix* G = MakeGrid(3);
  G->AddColumn();
  auto* b = G->AddColumn();
  G->AddColumn();
  G->SetCurrentColumnIndex(1);
  ASSERT_EQ(G->CurrentColumn(), b);
  b->SetOptionsBehavior({cboNoSelecting});
  // The selection moves on to the next column, 2, and not back to 0.
  EXPECT_EQ(G->CurrentColumnIndex(), 2);
  EXPECT_FALSE(b->IsSelectable());
}

TEST_F(ColumnTest, SizingAnInnerColumnAndTheOptionsThatAllowIt) {
  TTestTabrix* G = MakeGrid(3, 300, 200);
  G->Columns()->BeginUpdate();
  auto* a = G->AddColumn(60);
  auto* b = G->AddColumn(40);
  b->SetLayoutIndex(1);
  G->Columns()->EndUpdate();
  RunUntilIdle();
  TtxColumnSizer* sizer = ColumnSizer();
  TRect title;
  a->GetTitleRect(grIncludeLines, title);
  const Integer x = title.Right, y = (title.Top + title.Bottom) / 2;
  // Inner columns need option 6, the last of a line option 5.
  G->BehaviorOptions = {boColumnSizing};
  EXPECT_FALSE(sizer->HitTestBorder(G, x, y));
  G->BehaviorOptions = {boColumnSizing2};
  // The option now matches a column that has a neighbour on its line, so the same point that was
  // refused above is accepted.
  ASSERT_TRUE(sizer->HitTestBorder(G, x, y));
  EXPECT_EQ(sizer->Column(), a);
  const TtxGroupInfo* band = a->Band();
  // An inner column cannot push past its band, unlike the last of a line, whose limit is MaxInt.
  EXPECT_EQ(sizer->MaxX(), band->ScreenX + band->Width);
  sizer->BeginSize(G, x);
  sizer->TrackSize(G, sizer->MaxX() + 50);  // clamped to the band
  EXPECT_EQ(sizer->LineX(), sizer->MaxX());
  // The end position counts, not the clamped one before it: 80 pixels from the left edge make A 80
  // wide, and B keeps the remaining 100 - 80 = 20.
  sizer->EndSize(G, sizer->MinX() + 80);
  // The inner column takes the width; its line keeps the band's width.
  EXPECT_EQ(a->Width(), 80);
  EXPECT_EQ(b->Width(), 20);
  // Without titles, the border is sought in the first row, when the binding allows it.
  TtxColumnSizer probe;
  // With the titles hidden there is no title border left to hit, so the next checks move the
  // pointer into row 0.
  G->SetShowTitles(false);
  TRect cell;
  a->GetCellRect(0, grIncludeLines, cell);
  const Integer cy = (cell.Top + cell.Bottom) / 2;
  // boColumnSizing2 alone does not open the rows to sizing; either of the two row options below
  // does.
  EXPECT_FALSE(probe.HitTestBorder(G, cell.Right, cy));
  G->BehaviorOptions = {boColumnSizing2, boRowSizingFirstOnly};
  EXPECT_TRUE(probe.HitTestBorder(G, cell.Right, cy));
  G->BehaviorOptions = {boColumnSizing2, boRowSizingFullRow};
  EXPECT_TRUE(probe.HitTestBorder(G, cell.Right, cy));
  // Setting cboFixedWidth takes the column into a band of its own; a band holding a
  // fixed-width column cannot be sized.
  b->SetOptionsBehavior({cboFixedWidth});
  EXPECT_NE(a->Band(), b->Band());
  ASSERT_NE(b->Band(), nullptr);
  EXPECT_TRUE(b->Band()->HasFixedWidth);
  // Both column options and the full-row option are on, so the refusal that follows can only come
  // from the fixed width.
  G->BehaviorOptions = {boColumnSizing, boColumnSizing2, boRowSizingFullRow};
  b->GetCellRect(0, grIncludeLines, cell);
  EXPECT_FALSE(probe.HitTestBorder(G, cell.Right - 1, cy));
}

TEST_F(ColumnTest, GroupingAndSortingTellTheBinding) {
  TTestTabrix* G = MakeGrid(3);
  auto* a = G->AddColumn();
  auto* b = G->AddColumn();
  // Discards the entries made while adding the columns, so that the sort notice stands alone.
  G->Log.clear();
  b->SetTitleState(tsSortedUp);
  // The argument is the column's index, and b is the second column.
  EXPECT_EQ(G->LogOf("SortChanged"), (std::vector<std::string>{"SortChanged(1)"}));
  a->SetDataGroupIndex(0);
  EXPECT_EQ(G->LogOf("DataGroupingChanged").size(), 1u);
  EXPECT_EQ(a->TitleState(), tsSortedUp);  // grouping sorts
  // A whole collection assigned in tells the binding once that grouping changed.
  TColumnsPtr other = MakeColumns(2);
  G->Log.clear();
  G->Columns()->Assign(other.get());
  // The assigned collection replaces the two columns present; appending would give 4.
  EXPECT_EQ(G->Columns()->Count(), 2);
  // One notice for the whole assignment, with nil in place of a column because no single column
  // changed.
  EXPECT_EQ(G->LogOf("DataGroupingChanged"), (std::vector<std::string>{"DataGroupingChanged(nil)"}));
}


TEST_F(ColumnTest, WidthSetOnAGroupedHiddenColumnIsKept) {
  TTestTabrix* G = MakeGrid(3, 400, 200);
  G->Columns()->BeginUpdate();
  auto* a = G->AddColumn(60);
  auto* b = G->AddColumn(40);
  b->SetLayoutIndex(1);
  G->Columns()->EndUpdate();
  b->SetDataGroupIndex(0);
  // Visible stays True under grouping while IsShowing turns False; the two must not be confused
  // when deciding whether a column takes part in the layout.
  ASSERT_TRUE(b->Visible());
  ASSERT_FALSE(b->IsShowing());  // grouped columns hide
  // B is hidden but once shared a line with A. The new width must be stored as given, without
  // taking the 40 extra pixels from A.
  b->SetWidth(80);
  EXPECT_EQ(b->Width(), 80);
  EXPECT_EQ(a->Width(), 60);
}

TEST_F(ColumnTest, FixedWidthColumnTakesAWidthSetUnderAutoColumnFit) {
  TTestTabrix* G = MakeGrid(3, 400, 200);
  G->SetDesigner(New<TtxDesigner>(nullptr));  // no vertical lines
  FOwned.push_back(G->Designer());
  auto* a = G->AddColumn(100);
  auto* b = G->AddColumn(100);
  b->SetOptionsBehavior({cboFixedWidth});
  G->SetAutoColumnFit(true);
  ASSERT_EQ(G->Columns()->AvailableWidth(), 400);
  // The fixed column keeps its 100, so the fit gives A all the rest: 400 - 100 = 300.
  ASSERT_EQ(a->Width(), 300);
  ASSERT_EQ(b->Width(), 100);
  // Setting the width in code still works on a fixed-width column: it becomes 150, and A gives way
  // to 400 - 150 = 250 so that the line stays filled.
  b->SetWidth(150);
  EXPECT_EQ(b->Width(), 150);
  EXPECT_EQ(a->Width(), 250);
  // The new width must not cost the column its option or take the mark off its band.
  EXPECT_TRUE(b->OptionsBehavior().Contains(cboFixedWidth));
  ASSERT_NE(b->Band(), nullptr);
  EXPECT_TRUE(b->Band()->HasFixedWidth);
}
