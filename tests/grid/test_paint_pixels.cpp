// What the base designer's pipeline puts on the screen: focus frames, node buttons, footers.

#include <gtest/gtest.h>

#include "platform/ui/winapi.h"
#include "tests/grid/test_paint_fixture.h"

namespace {

// Whether a focus frame runs down the left edge of R: every pixel there differs from the
// background (the frame and its inverted dots never leave one untouched).
bool LeftEdgeFramed(TCustomTabrix* G, const TRect& R, TColor Background) {
  for (Integer Y = R.Top + 1; Y < R.Bottom - 1; ++Y)
    if (static_cast<TColor>(WindowPixel(G->Handle(), R.Left, Y)) == Background) return false;
  return true;
}

// Whether the dotted row frame runs along the top edge of R: among every two neighbours one
// differs from the background.
bool TopEdgeDotted(TCustomTabrix* G, const TRect& R, TColor Background) {
  for (Integer X = R.Left + 2; X + 1 < R.Right - 2; X += 2) {
    const bool A = static_cast<TColor>(WindowPixel(G->Handle(), X, R.Top)) == Background;
    const bool B = static_cast<TColor>(WindowPixel(G->Handle(), X + 1, R.Top)) == Background;
    if (A && B) return false;
  }
  return true;
}

// A focus kind, whether the grid has the focus, and whether a frame must show.
struct TFocusCase {
  TtxFocusRectKind Kind;
  bool Focused;
  bool Framed;
};

}  // namespace

using PaintPixelsTest = GridPaintTest;

// The current cell (column 1 of row 1), with no separators drawn.
TEST_F(PaintPixelsTest, CellFocusFramePerKind) {
  TPaintGrid* G = MakeGrid();
  Designer->SetCellSeparator(clNone);
  const TColor White = RGB(clWindow);
  const TFocusCase Cases[] = {
      {frcPersistentCell, false, true},
      {frcPersistentCell, true, true},
      {frcCell, false, false},
      {frcCell, true, true},
      {frcNone, true, false},
      {frcRow, true, false},
  };
  for (const TFocusCase& C : Cases) {
    G->OnRowAttrs = [&](TtxCustomRowDef* Def, TtxCustomRowAttrs*) {
      if (!Def || Def->GetIndex() != 1) return;
      TtxCellAttrs* Cell = G->TestColumns()->Column(1)->CellAttrs();
      Cell->SetIsCurrentCell(true);
      Cell->SetFocused(C.Focused);
    };
    Designer->SetFocusRectKind(C.Kind);
    Repaint(G);
    TRect R;
    G->TestColumns()->Column(1)->GetCellRect(1, grBottomLine, R);
    ASSERT_FALSE(IsRectEmpty(R));
    EXPECT_EQ(LeftEdgeFramed(G, R, White), C.Framed)
        << "kind " << C.Kind << (C.Focused ? " focused" : "");
    // Never inside the cell, never in the neighbouring cells.
    EXPECT_EQ(Pixel(G, (R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2), White);
    TRect L;
    G->TestColumns()->Column(0)->GetCellRect(1, grBottomLine, L);
    EXPECT_TRUE(LeftEdgeFramed(G, L, White) == false);
  }
}

// Column 1 beside column 0 in band 0, column 2 on band 0's second line. With a cell separator
// drawn, the frame of the current cell is the cell without its lines: the separators stay.
TEST_F(PaintPixelsTest, CellSeparatorsAndTheFocusFrameBesideThem) {
  TPaintGrid* G = MakeGrid();
  TTestColumn* C0 = G->TestColumns()->Column(0);
  TTestColumn* C1 = G->TestColumns()->Column(1);
  TTestColumn* C2 = G->TestColumns()->Column(2);
  G->Columns()->PlaceColumn(C1, C0->Band(), 0, 1);
  G->Columns()->PlaceColumn(C2, C0->Band(), 1, 0);
  RunUntilIdle();
  ASSERT_EQ(C1->LineIndex(), 1);
  ASSERT_EQ(C2->LevelOrdinal(), 1);
  Designer->SetCellSeparator(clRed);
  Designer->SetFocusRectKind(frcPersistentCell);
  G->OnRowAttrs = [&](TtxCustomRowDef* Def, TtxCustomRowAttrs*) {
    if (Def && Def->GetIndex() == 1) C1->CellAttrs()->SetIsCurrentCell(true);
  };
  Repaint(G);
  for (Integer Row : {0, 1}) {
    TRect R1, R2;
    C1->GetCellRect(Row, 0, R1);
    C2->GetCellRect(Row, 0, R2);
    EXPECT_EQ(Pixel(G, R1.Left - 1, (R1.Top + R1.Bottom) / 2), RGB(clRed))
        << "row " << Row << ": the line left of column 1";
    EXPECT_EQ(Pixel(G, (R2.Left + R2.Right) / 2, R2.Top - 1), RGB(clRed))
        << "row " << Row << ": the line above the second line";
    EXPECT_EQ(LeftEdgeFramed(G, R1, RGB(clWindow)), Row == 1) << "row " << Row;
  }
  // Without separators they are gone.
  Designer->SetCellSeparator(clNone);
  Repaint(G);
  TRect R1;
  C1->GetCellRect(0, 0, R1);
  EXPECT_EQ(Pixel(G, R1.Left - 1, (R1.Top + R1.Bottom) / 2), RGB(clWindow));
}

// The row separator is drawn in the current row only, over the cell separator.
TEST_F(PaintPixelsTest, RowSeparatorInTheCurrentRow) {
  TPaintGrid* G = MakeGrid();
  TTestColumn* C0 = G->TestColumns()->Column(0);
  TTestColumn* C1 = G->TestColumns()->Column(1);
  G->Columns()->PlaceColumn(C1, C0->Band(), 0, 1);
  Designer->SetCellSeparator(clSilver);
  Designer->SetRowSeparator(clBlue);
  G->OnRowAttrs = [&](TtxCustomRowDef* Def, TtxCustomRowAttrs* A) {
    if (Def && Def->GetIndex() == 2) A->SetIsCurrent(true);
  };
  Repaint(G);
  for (Integer Row : {1, 2}) {
    TRect R;
    C1->GetCellRect(Row, 0, R);
    EXPECT_EQ(Pixel(G, R.Left - 1, (R.Top + R.Bottom) / 2), RGB(Row == 2 ? clBlue : clSilver))
        << "row " << Row;
  }
}

TEST_F(PaintPixelsTest, RowFocusFramePerKind) {
  TPaintGrid* G = MakeGrid();
  const TColor White = RGB(clWindow);
  const TFocusCase Cases[] = {
      {frcPersistentRow, false, true},
      {frcRow, false, false},
      {frcRow, true, true},
      {frcCell, true, false},
  };
  for (const TFocusCase& C : Cases) {
    G->OnRowAttrs = [&](TtxCustomRowDef* Def, TtxCustomRowAttrs* A) {
      if (!Def || Def->GetIndex() != 1) return;
      A->SetIsCurrent(true);
      A->SetIsFocused(C.Focused);
    };
    Designer->SetFocusRectKind(C.Kind);
    Repaint(G);
    TtxCustomRowDef* Def = G->RowDefs()->GetItem(1);
    TtxGroupInfo* Last = G->Columns()->GetBand(G->Columns()->BandCount() - 1);
    const TRect Row = Rect(G->Columns()->GetBand(0)->ScreenX, G->DataTop() + Def->GetTop(),
                           Last->ScreenX + Last->Width, G->DataTop() + Def->GetBottom());
    EXPECT_EQ(TopEdgeDotted(G, Row, White), C.Framed) << "kind " << C.Kind;
  }
}

// Rows in a colour with one cell of its own colour.
TEST_F(PaintPixelsTest, RowAndCellColours) {
  TPaintGrid* G = MakeGrid();
  Designer->SetCellSeparator(clNone);
  G->OnRowAttrs = [&](TtxCustomRowDef* Def, TtxCustomRowAttrs* A) {
    if (!Def || Def->GetIndex() != 2) return;
    A->SetColor(clYellow);
    G->TestColumns()->Column(2)->CellAttrs()->SetColor(clRed);
    G->TestColumns()->Column(2)->CellAttrs()->SetFill(true);
  };
  Repaint(G);
  TRect C0, C2, Other;
  G->TestColumns()->Column(0)->GetCellRect(2, 0, C0);
  G->TestColumns()->Column(2)->GetCellRect(2, 0, C2);
  G->TestColumns()->Column(0)->GetCellRect(3, 0, Other);
  EXPECT_EQ(Pixel(G, C0.Left + 3, C0.Top + 3), RGB(clYellow));
  EXPECT_EQ(Pixel(G, C2.Left + 3, C2.Top + 3), RGB(clRed));
  EXPECT_EQ(Pixel(G, Other.Left + 3, Other.Top + 3), RGB(clWindow));
}

// A node row of level 2: its levels in NodeColor, its 11 x 11 button from 37 to 48 px right of
// band 0's screen x, with the horizontal stroke of an expanded node.
TEST_F(PaintPixelsTest, NodeButtonOfALevelTwoRow) {
  Designer->SetNodeColor(clAqua);
  TPaintGrid* G = MakeGrid();
  G->NodeLevels[2] = 2;
  G->RefreshRowLayout();
  Repaint(G);
  TtxCustomRowDef* Def = G->RowDefs()->GetItem(2);
  ASSERT_EQ(Def->Kind(), rdkNode);
  const Integer X0 = G->Columns()->GetBand(0)->ScreenX;
  const Integer Top = G->DataTop() + Def->GetTop() + (Def->Height() - 11) / 2;
  const TColor Black = RGB(clBlack);
  EXPECT_EQ(Pixel(G, X0 + 37, Top), Black);
  EXPECT_EQ(Pixel(G, X0 + 47, Top), Black);
  EXPECT_EQ(Pixel(G, X0 + 37, Top + 10), Black);
  EXPECT_EQ(Pixel(G, X0 + 47, Top + 10), Black);
  EXPECT_NE(Pixel(G, X0 + 36, Top), Black);
  EXPECT_NE(Pixel(G, X0 + 48, Top), Black);
  EXPECT_NE(Pixel(G, X0 + 48, Top + 5), Black) << "no shadow while NodeButtonShadowColor is clNone";
  // Inside: clWindow, the horizontal stroke on the middle row 3 px in from the frame.
  EXPECT_EQ(Pixel(G, X0 + 39, Top + 2), RGB(clWindow));
  EXPECT_EQ(Pixel(G, X0 + 40, Top + 5), Black);
  EXPECT_EQ(Pixel(G, X0 + 44, Top + 5), Black);
  EXPECT_EQ(Pixel(G, X0 + 39, Top + 5), RGB(clWindow));
  EXPECT_EQ(Pixel(G, X0 + 45, Top + 5), RGB(clWindow));
  EXPECT_EQ(Pixel(G, X0 + 42, Top + 3), RGB(clWindow)) << "expanded: no vertical stroke";
  // The two levels of indent take NodeColor.
  EXPECT_EQ(Pixel(G, X0 + 5, G->DataTop() + Def->GetTop() + 1), RGB(clAqua));
  EXPECT_EQ(Pixel(G, X0 + 33, G->DataTop() + Def->GetTop() + 1), RGB(clAqua));

  Designer->SetNodeButtonShadowColor(clRed);
  Repaint(G);
  EXPECT_EQ(Pixel(G, X0 + 48, Top + 5), RGB(clRed));
  EXPECT_EQ(Pixel(G, X0 + 42, Top + 11), RGB(clRed));
}

// A group footer row of level 1 (no binding makes one, the designer can paint it): its level
// in NodeColor, then the footer surface; no frame.
TEST_F(PaintPixelsTest, GroupFooterRow) {
  Designer->SetNodeColor(clAqua);
  Designer->SetFooterSurfaceColor(clYellow);
  TPaintGrid* G = MakeGrid();
  G->FooterLevels[1] = 1;
  G->RefreshRowLayout();
  Repaint(G);
  TtxCustomRowDef* Def = G->RowDefs()->GetItem(1);
  ASSERT_EQ(Def->Kind(), rdkGroupFooter);
  const Integer X0 = G->Columns()->GetBand(0)->ScreenX;
  const Integer Y = G->DataTop() + Def->GetTop() + 1;
  EXPECT_EQ(Pixel(G, X0 + 3, Y), RGB(clAqua));
  EXPECT_EQ(Pixel(G, X0 + 16, Y), RGB(clAqua));
  EXPECT_EQ(Pixel(G, X0 + 17, Y), RGB(clYellow));
  EXPECT_EQ(Pixel(G, G->UsedWidth() - 2, Y), RGB(clYellow));
}

// The grid footer's frame: raised (highlight left and top, shadow right and bottom) or, with
// FlatFooter, in FooterLines at the top, right and bottom only.
TEST_F(PaintPixelsTest, FooterFrameFlatHasNoLeftLine) {
  TPaintGrid* G = MakeGrid();
  G->SetShowFooters(true);
  Designer->SetFooterLines(clRed);
  RunUntilIdle();
  const Integer H = G->FooterHeight();
  const Integer Top = G->ClientHeight() - G->FilterBarAreaHeight() - H;
  TtxGroupInfo* Last = G->Columns()->GetBand(G->Columns()->BandCount() - 1);
  const Integer Right = Last->ScreenX + Last->Width;
  const Integer Mid = Top + H / 2;

  Designer->SetFlatFooter(true);
  Repaint(G);
  EXPECT_EQ(Pixel(G, 0, Mid), RGB(clBtnFace)) << "no left line";
  EXPECT_EQ(Pixel(G, 5, Top), RGB(clRed));
  EXPECT_EQ(Pixel(G, 5, Top + H - 1), RGB(clRed));
  EXPECT_EQ(Pixel(G, Right - 1, Mid), RGB(clRed));

  Designer->SetFlatFooter(false);
  Repaint(G);
  EXPECT_EQ(Pixel(G, 0, Mid), RGB(clBtnHighlight));
  EXPECT_EQ(Pixel(G, 5, Top), RGB(clBtnHighlight));
  EXPECT_EQ(Pixel(G, 5, Top + H - 1), RGB(clBtnShadow));
  EXPECT_EQ(Pixel(G, Right - 1, Mid), RGB(clBtnShadow));
  // Beyond the last band the surface goes on to the used width, without a frame.
  if (G->UsedWidth() > Right + 1) {
    EXPECT_EQ(Pixel(G, Right + 1, Mid), RGB(clBtnFace));
  }
}

// Footer cells: framed in FooterLines when flat, in the column's own footer colour or the
// designer's FooterColor.
TEST_F(PaintPixelsTest, FooterCellColours) {
  TPaintGrid* G = MakeGrid();
  G->SetShowFooters(true);
  G->TestColumns()->Column(0)->SetFooterState(fsSum);
  G->TestColumns()->Column(1)->SetFooterState(fsCount);
  Designer->SetFooterColor(clYellow);
  G->TestColumns()->Column(1)->FooterAttrs()->SetColor(clAqua);
  Designer->SetFlatFooter(true);
  Designer->SetFooterLines(clRed);
  Repaint(G);
  TRect R0, R1;
  G->TestColumns()->Column(0)->GetFooterRect(nullptr, 0, R0);
  G->TestColumns()->Column(1)->GetFooterRect(nullptr, 0, R1);
  ASSERT_FALSE(IsRectEmpty(R0));
  EXPECT_EQ(Pixel(G, R0.Left, (R0.Top + R0.Bottom) / 2), RGB(clRed));
  // Below the text, which is centred.
  EXPECT_EQ(Pixel(G, R0.Left + 2, R0.Bottom - 2), RGB(clYellow));
  EXPECT_EQ(Pixel(G, R1.Left + 2, R1.Bottom - 2), RGB(clAqua));
}

// The group panel in GroupPanelColor and the titles' background in TitleColor.
TEST_F(PaintPixelsTest, GroupPanelAndTitleBackground) {
  Designer->SetGroupPanelColor(clMaroon);
  Designer->SetTitleColor(clOlive);
  TPaintGrid* G = MakeGrid();
  G->SetShowGroupPanel(true);
  RunUntilIdle();
  ASSERT_GT(G->GroupPanelAreaHeight(), 0);
  EXPECT_EQ(Pixel(G, G->ClientWidth() - 2, 1), RGB(clMaroon));
  const Integer TitleTop = G->GroupPanelAreaHeight() + G->CaptionAreaHeight();
  EXPECT_EQ(Pixel(G, G->UsedWidth() - 3, TitleTop + 1), RGB(clOlive));
}

// A pressed title is inverted by the pipeline only when the designer does not draw raised
// (shifted) pressed titles.
TEST_F(PaintPixelsTest, PressedTitleIsInvertedUnlessRaised) {
  TPaintGrid* G = MakeGrid();
  TTestColumn* C1 = G->TestColumns()->Column(1);
  G->SetPressedColumn(C1);
  TRect R;
  C1->GetTitleRect(0, R);
  const TColor Face = RGB(clBtnFace);
  Designer->SetRaisedTitles(true);
  Repaint(G);
  EXPECT_EQ(Pixel(G, R.Left + 1, R.Top + 1), Face);
  Designer->SetRaisedTitles(false);
  Repaint(G);
  EXPECT_EQ(Pixel(G, R.Left + 1, R.Top + 1), Face ^ 0xFFFFFF);
  TRect R0;
  G->TestColumns()->Column(0)->GetTitleRect(0, R0);
  EXPECT_EQ(Pixel(G, R0.Left + 1, R0.Top + 1), Face) << "only the pressed title";
  G->SetPressedColumn(nullptr);
}

// The filter status bar: clBtnShadow with its two buttons at the rectangles the filter
// parameters give.
TEST_F(PaintPixelsTest, FilterBar) {
  TPaintGrid* G = MakeGrid();
  G->ParamsFilter()->SetShowStatusMode(fssAlways);
  G->LayoutChanged();
  RunUntilIdle();
  const Integer H = G->FilterBarAreaHeight();
  ASSERT_GT(H, 0);
  const Integer Top = G->ClientHeight() - H;
  EXPECT_EQ(Pixel(G, G->ClientWidth() - 2, Top + 1), RGB(clBtnShadow));
  TRect Clear, Toggle;
  G->ParamsFilter()->GetClearButtonRect(false, Clear);
  G->ParamsFilter()->GetToggleButtonRect(false, Toggle);
  ASSERT_FALSE(IsRectEmpty(Toggle));
  EXPECT_EQ(Pixel(G, Toggle.Left + 1, (Toggle.Top + Toggle.Bottom) / 2), RGB(clWindow))
      << "the frame 1 px inside the check box";
  Integer Drawn = 0;
  for (Integer X = Clear.Left; X < Clear.Right; ++X)
    Drawn += Pixel(G, X, (Clear.Top + Clear.Bottom) / 2) != RGB(clBtnShadow);
  EXPECT_GT(Drawn, 0) << "the clear button";
}

// A paint of part of the grid (a clip starting inside a band and inside a row) puts the same
// pixels there as a full paint: every strip lands at its place in the paint rectangle.
TEST_F(PaintPixelsTest, PartialPaintMatchesAFullPaint) {
  TPaintGrid* G = MakeGrid(8);
  G->SetShowFooters(true);
  G->SetShowIndicator(true);
  const TColor Colors[] = {clRed, clGreen, clBlue, clYellow, clAqua, clFuchsia, clOlive, clTeal};
  G->OnRowAttrs = [&](TtxCustomRowDef* Def, TtxCustomRowAttrs* A) {
    if (!Def) return;
    const Integer Row = Def->GetIndex();
    A->SetColor(Colors[Row % 8]);
    TtxCellAttrs* Cell = G->TestColumns()->Column(Row % 3)->CellAttrs();
    Cell->SetColor(Colors[(Row + 3) % 8]);
    Cell->SetFill(true);
  };
  Repaint(G);
  const Integer W = G->ClientWidth(), H = G->ClientHeight();
  std::vector<TColor> Full;
  for (Integer Y = 0; Y < H; ++Y)
    for (Integer X = 0; X < W; ++X) Full.push_back(Pixel(G, X, Y));

  // Paint over the window with something else, then let the grid repaint only a part.
  const TRect Part = Rect(G->Columns()->GetBand(0)->ScreenX + 25, G->DataTop() + 7, W - 40,
                          H - 5);
  {
    HDC DC = GetDC(G->Handle());
    DC->Brush()->SetColor(clBlack);
    DC->FillRect(Part);
    ReleaseDC(G->Handle(), DC);
  }
  ASSERT_EQ(Pixel(G, Part.Left + 1, Part.Top + 1), RGB(clBlack));
  InvalidateRect(G->Handle(), &Part, false);
  RunUntilIdle();
  Integer Diffs = 0;
  TPoint First{-1, -1};
  for (Integer Y = Part.Top; Y < Part.Bottom; ++Y)
    for (Integer X = Part.Left; X < Part.Right; ++X)
      if (Pixel(G, X, Y) != Full[static_cast<size_t>(Y * W + X)]) {
        if (!Diffs) First = TPoint{X, Y};
        ++Diffs;
      }
  EXPECT_EQ(Diffs, 0) << "first at (" << First.X << ", " << First.Y << ")";
}

// The grid's own drawing hooks (caption text, indicator images) draw in the coordinates of the
// step's strip, so they must land on the strip and come out where the part is: the caption's
// text in the caption, the current row's image in that row's indicator cell and nowhere else.
TEST_F(PaintPixelsTest, CaptionTextAndIndicatorImageLandInTheirParts) {
  TPaintGrid* G = MakeGrid();
  G->ParamsCaption()->SetText("WWWWWWWW");
  G->SetShowCaption(true);
  G->SetShowIndicator(true);
  G->SetCurrent(2);
  RunUntilIdle();
  Repaint(G);
  ASSERT_GT(G->CaptionAreaHeight(), 0);
  ASSERT_GT(G->IndicatorWidth(), 0);
  auto DarkIn = [&](const TRect& R) {
    Integer N = 0;
    for (Integer Y = R.Top; Y < R.Bottom; ++Y)
      for (Integer X = R.Left; X < R.Right; ++X) N += Pixel(G, X, Y) == RGB(clBlack);
    return N;
  };
  const Integer CaptionTop = G->GroupPanelAreaHeight();
  EXPECT_GT(DarkIn(Rect(0, CaptionTop, G->UsedWidth(), CaptionTop + G->CaptionAreaHeight())), 0)
      << "the caption text";
  for (Integer Row = 0; Row < G->RowDefs()->Count(); ++Row) {
    TtxCustomRowDef* Def = G->RowDefs()->Items(Row);
    const Integer Top = G->DataTop() + Def->GetTop();
    const Integer Dark = DarkIn(Rect(0, Top, G->IndicatorWidth(), Top + Def->Height()));
    if (Def->IsCurrent())
      EXPECT_GT(Dark, 0) << "the current row's image, row " << Row;
    else
      EXPECT_EQ(Dark, 0) << "row " << Row;
  }
}
