// The stock designers on a grid: what their writers make the grids redo, the lines they paint,
// and a picture of each shared designer for a reader (designer_<kind>.png in the test folder).
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

#include "grid/lu_comm.h"
#include "tests/grid/test_paint_fixture.h"

namespace {

class DesignersPaintTest : public GridPaintTest {
 protected:
  // A grid of MakeGrid painting with D.
  TPaintGrid* MakeGridWith(TtxDesigner* D, Integer Rows = 5) {
    TPaintGrid* G = MakeGrid(Rows);
    G->SetDesigner(D);
    RunUntilIdle();
    return G;
  }
  // Client y of the bottom line of on-screen row Row.
  static Integer RowBottomY(TCustomTabrix* G, Integer Row) {
    return G->DataTop() + G->RowDefs()->Items(Row)->GetBottom() - 1;
  }
  static Integer RowMidY(TCustomTabrix* G, Integer Row) {
    TtxCustomRowDef* R = G->RowDefs()->Items(Row);
    return G->DataTop() + R->GetTop() + R->Height() / 2;
  }
  // Client x of the left edge of user column Index.
  static Integer ColumnLeft(TPaintGrid* G, Integer Index) {
    TRect R;
    G->TestColumns()->Column(Index)->GetCellRect(0, 0, R);
    return R.Left;
  }
};

using TDesignerMaker = std::function<TtxBaseDesigner*()>;

// What each writer makes the attached grids redo: a re-layout (the line widths changed) or a
// repaint.
TEST_F(DesignersPaintTest, WritersTellTheGridsWhatToRedo) {
  struct Row {
    const char* Name;
    TDesignerMaker Make;
    std::function<void(TtxBaseDesigner*)> Change;
    bool Relayout;
  } Rows[] = {
      {"lite ShowLines", [] { return New<TLiteDesigner>(nullptr); },
       [](TtxBaseDesigner* D) { static_cast<TLiteDesigner*>(D)->SetShowLines(false); }, true},
      {"lite ShowLastLine", [] { return New<TLiteDesigner>(nullptr); },
       [](TtxBaseDesigner* D) { static_cast<TLiteDesigner*>(D)->SetShowLastLine(false); }, true},
      {"lite TitleStyle", [] { return New<TLiteDesigner>(nullptr); },
       [](TtxBaseDesigner* D) { static_cast<TLiteDesigner*>(D)->SetTitleStyle(ltsNon3D); }, false},
      {"inspector FlatTitle", [] { return New<TInspectorDesigner>(nullptr); },
       [](TtxBaseDesigner* D) { static_cast<TInspectorDesigner*>(D)->SetFlatTitle(false); }, false},
      {"inspector SurfaceColor", [] { return New<TInspectorDesigner>(nullptr); },
       [](TtxBaseDesigner* D) { static_cast<TInspectorDesigner*>(D)->SetSurfaceColor(clRed); }, false},
      {"standard Options without row lines", [] { return New<TStandardDesigner>(nullptr); },
       [](TtxBaseDesigner* D) {
         auto* S = static_cast<TStandardDesigner*>(D);
         S->SetOptions(S->Options() - TStdDsgnOptions{dgHorizLines});
       },
       true},
      {"standard Options without margin lines", [] { return New<TStandardDesigner>(nullptr); },
       [](TtxBaseDesigner* D) {
         auto* S = static_cast<TStandardDesigner*>(D);
         S->SetOptions(S->Options() - TStdDsgnOptions{dgMarginLines});
       },
       false},
      {"standard MarginLines", [] { return New<TStandardDesigner>(nullptr); },
       [](TtxBaseDesigner* D) { static_cast<TStandardDesigner*>(D)->SetMarginLines(clRed); }, false},
      {"standard BoundLines", [] { return New<TStandardDesigner>(nullptr); },
       [](TtxBaseDesigner* D) { static_cast<TStandardDesigner*>(D)->SetBoundLines(clRed); }, false},
      {"standard TitleSeparator", [] { return New<TStandardDesigner>(nullptr); },
       [](TtxBaseDesigner* D) { static_cast<TStandardDesigner*>(D)->SetTitleSeparator(clRed); },
       false},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TOwnedPtr<TtxBaseDesigner> D(R.Make());
    TPaintGrid* G = MakeGridWith(D.get());
    const Integer Layouts = G->Layouts, Paints = G->Paints;
    TRect Update;
    ASSERT_FALSE(GetUpdateRect(G->Handle(), &Update, false));
    R.Change(D.get());
    if (R.Relayout) {
      EXPECT_GT(G->Layouts, Layouts);
    } else {
      EXPECT_EQ(G->Layouts, Layouts);
      // Invalidated, or (titles, footers, current rows) repainted at once.
      EXPECT_TRUE(GetUpdateRect(G->Handle(), &Update, false) || G->Paints > Paints);
    }
    G->Free();
  }
}

// Options that differ from the current ones only by the forced dgHorizBackground are no
// change: nothing is re-laid out or repainted.
TEST_F(DesignersPaintTest, StandardOptionsThatOnlyLackTheForcedOneChangeNothing) {
  TOwnedPtr<TStandardDesigner> D(New<TStandardDesigner>(nullptr));
  TPaintGrid* G = MakeGridWith(D.get());
  D->SetOptions(TStdDsgnOptions{dg3DTitle, dgBoundLines});
  RunUntilIdle();
  ASSERT_EQ(D->Options(), (TStdDsgnOptions{dg3DTitle, dgBoundLines, dgHorizBackground}));
  const Integer Layouts = G->Layouts, Paints = G->Paints;
  D->SetOptions(TStdDsgnOptions{dg3DTitle, dgBoundLines});
  EXPECT_EQ(D->Options(), (TStdDsgnOptions{dg3DTitle, dgBoundLines, dgHorizBackground}));
  TRect Update;
  EXPECT_FALSE(GetUpdateRect(G->Handle(), &Update, false));
  RunUntilIdle();
  EXPECT_EQ(G->Layouts, Layouts);
  EXPECT_EQ(G->Paints, Paints);
}

TEST_F(DesignersPaintTest, LiteWithoutLinesPaintsNoRowLines) {
  TOwnedPtr<TLiteDesigner> D(New<TLiteDesigner>(nullptr));
  TPaintGrid* G = MakeGridWith(D.get());
  const Integer X = ColumnLeft(G, 0) + 10;
  EXPECT_EQ(Pixel(G, X, RowBottomY(G, 1)), RGB(clSilver));
  EXPECT_EQ(Pixel(G, ColumnLeft(G, 1) - 1, RowMidY(G, 1)), RGB(clSilver));
  D->SetShowLines(false);
  Repaint(G);
  EXPECT_EQ(D->VertLineWidth(), 0);
  EXPECT_EQ(D->RowBottomLineWidth(), 0);
  for (Integer Row = 0; Row < 3; ++Row) EXPECT_EQ(Pixel(G, X, RowBottomY(G, Row)), RGB(clWindow)) << Row;
  G->Free();
}

TEST_F(DesignersPaintTest, ListShowsNoColumnLinesAGreySeparatorAndARowFocus) {
  TOwnedPtr<TdsgList> D(New<TdsgList>(nullptr));
  // Three columns side by side in one band, so that separators lie between them.
  auto* G = New<TPaintGrid>(Form);
  G->SetParent(Form);
  G->Style()->SetBorderStyle(bseEmpty);
  G->SetBounds(0, 0, 300, 200);
  G->SetDesigner(D.get());
  G->Columns()->BeginUpdate();
  for (Integer I = 0; I < 3; ++I) G->AddColumn(60)->SetLayoutIndex(I);
  G->Columns()->EndUpdate();
  G->SetRowCount(5);
  G->SetDataActive(true);
  G->LayoutChanged();
  RunUntilIdle();
  ASSERT_EQ(G->Columns()->BandCount(), 1);
  G->OnRowAttrs = [](TtxCustomRowDef* RowDef, TtxCustomRowAttrs* Attrs) {
    if (RowDef && RowDef->IsCurrent()) Attrs->SetIsFocused(true);
  };
  G->SetCurrent(1);
  Repaint(G);
  const Integer Between = ColumnLeft(G, 1) - 1;
  // Other rows: neither column nor row lines.
  EXPECT_EQ(Pixel(G, Between, RowMidY(G, 2)), RGB(clWindow));
  EXPECT_EQ(Pixel(G, ColumnLeft(G, 0) + 10, RowBottomY(G, 2)), RGB(clWindow));
  // The current row: its columns separated in grey, and the focus frame around the row.
  EXPECT_EQ(Pixel(G, Between, RowMidY(G, 1)), RGB(clGray));
  const Integer Top = G->DataTop() + G->RowDefs()->Items(1)->GetTop();
  Integer Marked = 0;
  for (Integer X = ColumnLeft(G, 0) + 4; X < ColumnLeft(G, 0) + 14; ++X)
    Marked += Pixel(G, X, Top) != RGB(clWindow);
  EXPECT_GT(Marked, 0);
  G->Free();
}

TEST_F(DesignersPaintTest, StandardBoundLineUnderTheLastRow) {
  TOwnedPtr<TStandardDesigner> D(New<TStandardDesigner>(nullptr));
  D->SetBoundLines(clRed);
  TPaintGrid* G = MakeGridWith(D.get(), 3);
  const Integer X = ColumnLeft(G, 0) + 10;
  const Integer Last = G->RowDefs()->Count() - 1;
  EXPECT_EQ(Pixel(G, X, RowBottomY(G, 0)), RGB(clBlack));
  EXPECT_EQ(Pixel(G, X, RowBottomY(G, Last)), RGB(clRed));
  EXPECT_FALSE(D->PixelScrolling());
  G->Free();
}

TEST_F(DesignersPaintTest, InspectorFramesTheCurrentRow) {
  TOwnedPtr<TInspectorDesigner> D(New<TInspectorDesigner>(nullptr));
  TPaintGrid* G = MakeGridWith(D.get());
  G->SetCurrent(2);
  Repaint(G);
  const Integer X = ColumnLeft(G, 0) + 10;
  const Integer Top = G->DataTop() + G->RowDefs()->Items(2)->GetTop();
  EXPECT_EQ(Pixel(G, X, Top), RGB(clBtnShadow));
  EXPECT_EQ(Pixel(G, X, RowBottomY(G, 2)), RGB(clBtnHighlight));
  EXPECT_EQ(Pixel(G, X, RowBottomY(G, 2) - 1), RGB(clBtnFace));
  EXPECT_EQ(Pixel(G, X, RowBottomY(G, 1)), RGB(clWindowFrame));
  // The surface colour is the background of the rows.
  EXPECT_EQ(Pixel(G, X, RowMidY(G, 0)), RGB(clBtnFace));
  G->Free();
}

TEST_F(DesignersPaintTest, StandardTitleBottomHasThreeLines) {
  TOwnedPtr<TStandardDesigner> D(New<TStandardDesigner>(nullptr));
  D->SetMarginLines(clRed);
  TPaintGrid* G = MakeGridWith(D.get());
  const Integer X = ColumnLeft(G, 0) + 10, Bottom = G->DataTop() - 1;
  EXPECT_EQ(Pixel(G, X, Bottom), RGB(clBlack));
  EXPECT_EQ(Pixel(G, X, Bottom - 1), RGB(clRed));
  EXPECT_EQ(Pixel(G, X, Bottom - 2), RGB(clBlack));
  // Without 3D titles the lines take the row lines' colour.
  D->SetHorizLines(clBlue);
  D->SetOptions(D->Options() - TStdDsgnOptions{dg3DTitle});
  Repaint(G);
  EXPECT_EQ(Pixel(G, X, Bottom), RGB(clBlue));
  EXPECT_EQ(Pixel(G, X, Bottom - 2), RGB(clBlue));
  G->Free();
}

// The pressed title: a sunken edge where pressed titles are drawn sunken, else the title
// inverted by the pipeline; the other titles keep their raised edge.
TEST_F(DesignersPaintTest, PressedTitlesAreSunkenOrInverted) {
  struct Row {
    const char* Name;
    TDesignerMaker Make;
    bool Inverted;
  } Rows[] = {
      {"lite", [] { return New<TLiteDesigner>(nullptr); }, false},
      {"flat", [] { return New<TdsgFlat>(nullptr); }, false},
      {"standard", [] { return New<TStandardDesigner>(nullptr); }, false},
      {"inspector", [] { return New<TInspectorDesigner>(nullptr); }, true},
      {"lite without 3D", [] {
         auto* D = New<TLiteDesigner>(nullptr);
         D->SetTitleStyle(ltsNon3D);
         return D;
       },
       true},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TOwnedPtr<TtxBaseDesigner> D(R.Make());
    TPaintGrid* G = MakeGridWith(D.get());
    TTestColumn* Column = G->TestColumns()->Column(1);
    TRect Title;
    Column->GetTitleRect(0, Title);
    const Integer X = Title.Left + 1, Y = Title.Top + 1;
    const TColor Before = Pixel(G, Title.Left, Title.Top), InnerBefore = Pixel(G, X, Y);
    G->SetPressedColumn(Column);
    Repaint(G);
    if (R.Inverted) {
      EXPECT_EQ(Pixel(G, X, Y), static_cast<TColor>(InnerBefore ^ 0xFFFFFF));
    } else {
      EXPECT_EQ(Pixel(G, Title.Left, Title.Top), RGB(clBtnShadow));
      EXPECT_EQ(Before, RGB(clBtnHighlight));
    }
    G->SetPressedColumn(nullptr);
    G->Free();
  }
}

// A picture of each shared designer on the same grid, dumped for a reader, with the row line
// that tells them apart.
TEST_F(DesignersPaintTest, APicturePerSharedDesigner) {
  struct Row {
    TtxDesignKind Kind;
    const char* Name;
    TColor RowLine;  // clNone: none; the inspector's is dotted
  } Rows[] = {{tdkDefault, "standard", clBlack},
              {tdkClassic, "classic", clSilver},
              {tdkFlat, "flat", clSilver},
              {tdkList, "list", clNone},
              {tdkInspector, "inspector", clGray}};
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TPaintGrid* G = MakeGrid(8);
    G->SetDesignKind(R.Kind);
    ASSERT_EQ(G->ActiveDesigner(), GetSharedDesigner(R.Kind));
    G->SetShowIndicator(true);
    G->SetShowFooters(true);
    G->SetShowCaption(true);
    G->NodeLevels[6] = 0;
    G->SetCurrent(1);
    G->LayoutChanged();
    Repaint(G);
    const String File = String("designer_") + R.Name + ".png";
    ASSERT_TRUE(DumpWindowPNG(G->Handle(), File));
    struct stat St {};
    ASSERT_EQ(stat(File.c_str(), &St), 0);
    EXPECT_GT(St.st_size, 0);
    const Integer X = ColumnLeft(G, 0) + 10, Y = RowBottomY(G, 3);
    TColor Background = G->Color();
    G->ActiveDesigner()->GetBackgroundColor(Background);
    if (R.RowLine == clNone) {
      EXPECT_EQ(Pixel(G, X, Y), RGB(Background));
    } else if (R.Kind == tdkInspector) {
      EXPECT_TRUE(Pixel(G, X, Y) == RGB(R.RowLine) || Pixel(G, X + 1, Y) == RGB(R.RowLine));
      EXPECT_EQ(RGB(Background), RGB(clBtnFace));
    } else {
      EXPECT_EQ(Pixel(G, X, Y), RGB(R.RowLine));
    }
    G->Free();
  }
}

}  // namespace
