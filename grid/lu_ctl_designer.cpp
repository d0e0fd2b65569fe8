// The strip pipeline of TtxBaseDesigner and its base steps.
//
// Every part of the grid is painted into one strip bitmap, whose x is the grid's client x and
// whose y 0 is the top of the part being painted, and the strip is then copied into the
// off-screen bitmap of the paint information (which covers PaintRect) at
// (-PaintRect.Left, y of the part). Rows come first, one strip per row, then the group panel,
// caption, titles, footer and filter status bar. The concrete designers change the steps,
// never the order.

#include <algorithm>

#include "grid/lu_ctl.h"
#include "platform/classes/typinfo.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/drawtext.h"
#include "platform/graphics/graphic.h"
#include "runtime/lu_rtm_draw.h"

namespace {

void FillRectIn(TCanvas* Canvas, const TRect& R, TColor Color) {
  if (Color == clNone || IsRectEmpty(R)) return;
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(Color);
  Canvas->FillRect(R);
}

// A one-pixel line from (X1, Y1) to (X2, Y2), the end point not drawn.
void LineIn(TCanvas* Canvas, TColor Color, Integer X1, Integer Y1, Integer X2, Integer Y2) {
  Canvas->Pen()->SetStyle(psSolid);
  Canvas->Pen()->SetWidth(1);
  Canvas->Pen()->SetColor(Color);
  Canvas->MoveTo(X1, Y1);
  Canvas->LineTo(X2, Y2);
}

void FrameRectIn(TCanvas* Canvas, const TRect& R, TColor Color) {
  if (IsRectEmpty(R)) return;
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(Color);
  Canvas->FrameRect(R);
}

// The strip bitmap of one paint; the paint information forgets its canvas on every path.
// The off-screen canvas the strips are copied to is taken when the paint starts, so that the
// grid's drawing hooks may be pointed at the strip meanwhile (THookCanvas).
class TStrip {
 public:
  TStrip(TtxPaintInfo* PaintInfo, Integer Width)
      : FPaintInfo(PaintInfo),
        FTarget(PaintInfo->Canvas()),
        FWidth(Width < 1 ? 1 : Width),
        FBitmap(New<TBitmap>()) {}
  ~TStrip() {
    FPaintInfo->SetStripCanvas(nullptr);
    FPaintInfo->SetCanvas(FTarget);
  }
  TStrip(const TStrip&) = delete;
  TStrip& operator=(const TStrip&) = delete;

  // Sizes the strip to Height and, unless Color is clNone, fills it. A part without height
  // still gets a canvas (of one pixel) but is never copied.
  TCanvas* Prepare(Integer Height, TColor Color) {
    FHeight = Height < 0 ? 0 : Height;
    const Integer H = FHeight < 1 ? 1 : FHeight;
    if (FBitmap->Width() != FWidth || FBitmap->Height() != H) FBitmap->SetSize(FWidth, H);
    TCanvas* C = FBitmap->Canvas();
    FPaintInfo->SetStripCanvas(C);
    FillRectIn(C, Rect(0, 0, FWidth, H), Color);
    return C;
  }
  // Copies the strip into the paint canvas at client y Y (relative to PaintRect.Top).
  void CopyTo(Integer Y) {
    TCanvas* Target = FTarget;
    if (!Target || FHeight <= 0) return;
    const TRect& PR = FPaintInfo->PaintRect();
    Target->SetCopyMode(cmSrcCopy);
    Target->CopyRect(Bounds(-PR.Left, Y, FWidth, FHeight), FBitmap->Canvas(),
                     Rect(0, 0, FWidth, FHeight));
  }
  Integer Width() const { return FWidth; }

 private:
  TtxPaintInfo* FPaintInfo;
  TCanvas* FTarget;
  Integer FWidth;
  Integer FHeight = 0;
  TOwnedPtr<TBitmap> FBitmap;
};

// The grid's drawing hooks (DrawRow, DrawGroupPanel, DrawCaption, DrawIndicatorCell) draw on
// the paint information's canvas in the coordinates of the step's strip: while one runs, that
// canvas is the strip's (the off-screen one again afterwards, on every path).
class THookCanvas {
 public:
  explicit THookCanvas(TtxPaintInfo* PaintInfo)
      : FPaintInfo(PaintInfo), FSaved(PaintInfo->Canvas()) {
    if (PaintInfo->StripCanvas()) PaintInfo->SetCanvas(PaintInfo->StripCanvas());
  }
  ~THookCanvas() { FPaintInfo->SetCanvas(FSaved); }
  THookCanvas(const THookCanvas&) = delete;
  THookCanvas& operator=(const THookCanvas&) = delete;

 private:
  TtxPaintInfo* FPaintInfo;
  TCanvas* FSaved;
};

// Right edge of the last user band, without its line (the used width without bands).
Integer LastBandRight(TtxPaintInfo* PaintInfo) {
  TtxGroupInfo* Band = PaintInfo->GetBand(PaintInfo->GetBandCount() - 1);
  return Band ? Band->ScreenX + Band->Width : PaintInfo->Grid()->UsedWidth();
}

}  // namespace

// ---- TtxBaseDesigner ---------------------------------------------------------------------------

TClass TtxBaseDesigner::StaticClass() {
  using B = TtxBaseDesigner;
  static TClass C =
      TClassBuilder<TtxBaseDesigner>("TtxBaseDesigner", TtxDesigner::StaticClass())
          .Declare<&B::FlatCaption, &B::SetFlatCaption>("FlatCaption", TypeInfoOf<bool>())
          .Default(false)
          .Declare<&B::VertLines, &B::SetVertLines>("VertLines", TypeInfo_TColor())
          .Default(clBlack)
          .Declare<&B::HorizLines, &B::SetHorizLines>("HorizLines", TypeInfo_TColor())
          .Default(clBlack)
          .Declare<&B::CellSeparator, &B::SetCellSeparator>("CellSeparator", TypeInfo_TColor())
          .Default(clBlack)
          .Declare<&B::RowSeparator, &B::SetRowSeparator>("RowSeparator", TypeInfo_TColor())
          .Default(clNone)
          .Declare<&B::FooterSurfaceColor, &B::SetFooterSurfaceColor>("FooterSurfaceColor",
                                                                      TypeInfo_TColor())
          .Default(clBtnFace)
          .Declare<&B::FooterLines, &B::SetFooterLines>("FooterLines", TypeInfo_TColor())
          .Default(clGray)
          .Declare<&B::FlatFooter, &B::SetFlatFooter>("FlatFooter", TypeInfoOf<bool>())
          .Default(false)
          .Build();
  return C;
}

TtxBaseDesigner::TtxBaseDesigner(TComponent* AOwner) : TtxDesigner(AOwner) {}

void TtxBaseDesigner::GetFooterLineWidths(Integer& Top, Integer& Bottom) {
  Top = 4;
  Bottom = 3;
}

// ---- properties ----

void TtxBaseDesigner::SetFlatCaption(bool V) {
  Change(FFlatCaption, V, &TtxDesigner::RepaintGrids);
}
void TtxBaseDesigner::SetVertLines(TColor V) { Change(FVertLines, V, &TtxDesigner::RepaintGrids); }
void TtxBaseDesigner::SetCellSeparator(TColor V) {
  Change(FCellSeparator, V, &TtxDesigner::RepaintGrids);
}
void TtxBaseDesigner::SetRowSeparator(TColor V) {
  Change(FRowSeparator, V, &TtxDesigner::RepaintGrids);
}
void TtxBaseDesigner::SetFooterSurfaceColor(TColor V) {
  Change(FFooterSurfaceColor, V, &TtxDesigner::RepaintFooters);
}
void TtxBaseDesigner::SetFooterLines(TColor V) {
  Change(FFooterLines, V, &TtxDesigner::RepaintFooters);
}
void TtxBaseDesigner::SetFlatFooter(bool V) {
  Change(FFlatFooter, V, &TtxDesigner::RepaintFooters);
}

// Whether rows have a bottom line may depend on HorizLines being clNone (the concrete
// designers' row line widths), so a change to or from clNone changes the row height: the
// grids re-lay out. Any other change only repaints.
void TtxBaseDesigner::SetHorizLines(TColor Value) {
  if (FHorizLines == Value) return;
  const bool Relayout = (FHorizLines == clNone) != (Value == clNone);
  FHorizLines = Value;
  HorizLinesChanged();
  if (Relayout)
    UpdateLineWidths();
  else
    RepaintGrids();
}

// ---- the pipeline ----

void TtxBaseDesigner::PaintGrid(TCustomTabrix* Grid, TtxPaintInfo* PaintInfo) {
  const TRect PR = PaintInfo->PaintRect();
  const Integer IndicatorW = PaintInfo->HasPart(ppIndicator) ? PaintInfo->GetIndicatorWidth() : 0;
  const Integer GroupPanelH = PaintInfo->HasPart(ppGroupPanel) ? Grid->GroupPanelAreaHeight() : 0;
  const Integer CaptionH = PaintInfo->HasPart(ppCaption) ? Grid->CaptionAreaHeight() : 0;
  const Integer TitleH = PaintInfo->HasPart(ppTitles) ? PaintInfo->GetTitleHeight() : 0;
  const Integer FilterBarH = PaintInfo->HasPart(ppFilterBar) ? Grid->FilterBarAreaHeight() : 0;
  const TColor Background = PaintInfo->BackgroundColor();
  TStrip Strip(PaintInfo, IndicatorW + PR.Right);

  // 1. Data rows, one strip each.
  TtxCustomRowDefs* RowDefs = PaintInfo->RowDefs();
  if (PaintInfo->FirstRow() >= 0 && PaintInfo->LastRow() >= 0 && RowDefs) {
    // The cells painted: from the first showing column of the first band to the last showing
    // column of the last band (bands without showing columns are passed over).
    Integer FirstColumn = LayoutUnset, LastColumn = LayoutUnset;
    for (Integer I = PaintInfo->FirstBand(); I <= PaintInfo->LastBand(); ++I) {
      TtxGroupInfo* Band = PaintInfo->GetBand(I);
      if (!Band || Band->FirstShowing == LayoutUnset) continue;
      if (FirstColumn == LayoutUnset) FirstColumn = Band->FirstShowing;
      LastColumn = Band->LastShowing;
    }
    Integer Y = GroupPanelH + CaptionH + TitleH;
    const Integer Last = std::min(PaintInfo->LastRow(), RowDefs->GetCount() - 1);
    for (Integer Row = PaintInfo->FirstRow(); Row <= Last; ++Row) {
      TtxCustomRowDef* RowDef = RowDefs->GetItem(Row);
      const Integer H = RowDef->Height();
      TCanvas* C = Strip.Prepare(H, Background);
      try {
        PaintInfo->BeginRow(Row);
        if (PaintInfo->HasPart(ppRows)) {
          switch (RowDef->Kind()) {
            case rdkData:
              PaintRowBackground(PaintInfo, RowDef);
              PaintRowLines(PaintInfo, RowDef);
              {
                THookCanvas Hook(PaintInfo);
                Grid->DrawRow(RowDef);
              }
              PaintCells(Grid, C, FirstColumn, LastColumn, Row);
              PaintFocusRect(PaintInfo, RowDef);
              break;
            case rdkNode:
              PaintRowBackground(PaintInfo, RowDef);
              PaintRowLines(PaintInfo, RowDef);
              PaintNodeRow(Grid, RowDef);
              PaintFocusRect(PaintInfo, RowDef);
              break;
            case rdkGroupFooter:
              Strip.Prepare(PaintInfo->GetFooterHeight(), Background);
              PaintFooterSurface(PaintInfo, RowDef);
              ForEachBandInView(PaintInfo, [&](TtxGroupInfo* Band) {
                PaintFooterCells(PaintInfo, RowDef, Band);
              });
              break;
          }
        }
        if (IndicatorW > 0) PaintIndicatorCell(PaintInfo, RowDef, Rect(0, 0, IndicatorW, H));
        Strip.CopyTo(Y);
      } catch (...) {
        PaintInfo->EndRow();
        throw;
      }
      PaintInfo->EndRow();
      Y += H;
    }
  }

  // 2. Group panel.
  if (PaintInfo->HasPart(ppGroupPanel)) {
    TCanvas* C = Strip.Prepare(GroupPanelH, Background);
    PaintGroupPanel(PaintInfo, Rect(0, 0, Grid->ClientWidth(), GroupPanelH));
    C->Font()->Assign(Grid->Font());
    ApplyFont(dfCaption, C->Font());
    C->Font()->SetColor(clBtnFace);
    {
      THookCanvas Hook(PaintInfo);
      Grid->DrawGroupPanel(Rect(0, 0, Grid->ClientWidth(), GroupPanelH));
    }
    Strip.CopyTo(0);
  }

  // 3. Caption: 2 px wider when the columns run past a used width that fills the client area,
  // so that its right edge is not drawn where the columns go on.
  if (PaintInfo->HasPart(ppCaption)) {
    TCanvas* C = Strip.Prepare(CaptionH, Background);
    TRect R = Rect(0, 0, Grid->UsedWidth(), CaptionH);
    TtxCustomColumns* Columns = Grid->Columns();
    if (Columns && Grid->FixedWidth() + Columns->TotalWidth() > Grid->UsedWidth() &&
        Grid->UsedWidth() >= Grid->ClientWidth())
      R.Right += 2;
    C->Font()->Assign(Grid->Font());
    ApplyFont(dfCaption, C->Font());
    PaintCaption(PaintInfo, R);
    {
      THookCanvas Hook(PaintInfo);
      Grid->DrawCaption(R);
    }
    Strip.CopyTo(GroupPanelH);
  }

  // 4. Titles.
  if (PaintInfo->HasPart(ppTitles)) {
    TCanvas* C = Strip.Prepare(TitleH, Background);
    PaintTitleBackground(PaintInfo);
    ForEachBandInView(PaintInfo, [&](TtxGroupInfo* Band) {
      PaintTitleEdges(PaintInfo, Band);
      PaintTitles(Grid, C, Band, 0, 0);
    });
    TtxCustomColumn* Pressed = Grid->PressedColumn();
    if (Pressed && !RaisedTitles() && Pressed->IsShowing() && Pressed->Band() &&
        Pressed->Band()->InView) {
      TRect R;
      Pressed->GetTitleRect(grRelative, R);
      InvertRect(C->Handle(), R);
    }
    if (IndicatorW > 0) PaintIndicatorCell(PaintInfo, nullptr, Rect(0, 0, IndicatorW, TitleH));
    Strip.CopyTo(GroupPanelH + CaptionH);
  }

  // 5. Footer, its bottom on the top of the filter status bar.
  if (PaintInfo->HasPart(ppFooter)) {
    const Integer FooterH = PaintInfo->GetFooterHeight();
    TCanvas* C = Strip.Prepare(FooterH, Background);
    PaintFooterSurface(PaintInfo, nullptr);
    ForEachBandInView(PaintInfo, [&](TtxGroupInfo* Band) {
      PaintFooterCells(PaintInfo, nullptr, Band);
      PaintFooters(Grid, C, Band, 0, 0);
    });
    Strip.CopyTo(PR.Height() - FilterBarH - FooterH);
  }

  // 6. Filter status bar at the bottom.
  if (PaintInfo->HasPart(ppFilterBar)) {
    Strip.Prepare(FilterBarH, Background);
    PaintFilterBar(PaintInfo, Rect(0, 0, Grid->ClientWidth(), FilterBarH));
    Strip.CopyTo(PR.Height() - FilterBarH);
  }
}

// ---- the steps ----

void TtxBaseDesigner::PaintGroupPanel(TtxPaintInfo* PaintInfo, const TRect& Rect) {
  FillRectIn(PaintInfo->StripCanvas(), Rect, GroupPanelColor());
}

void TtxBaseDesigner::PaintCaption(TtxPaintInfo* /*PaintInfo*/, const TRect& /*Rect*/) {}

void TtxBaseDesigner::PaintIndicatorCell(TtxPaintInfo* PaintInfo, TtxCustomRowDef* RowDef,
                                         const TRect& Rect) {
  THookCanvas Hook(PaintInfo);
  PaintInfo->Grid()->DrawIndicatorCell(RowDef != nullptr, Rect);
}

void TtxBaseDesigner::PaintFilterBar(TtxPaintInfo* PaintInfo, const TRect& Rect) {
  TCustomTabrix* Grid = PaintInfo->Grid();
  TCanvas* C = PaintInfo->StripCanvas();
  FillRectIn(C, Rect, clBtnShadow);
  TtxCustomFilterParams* Params = Grid->ParamsFilter();
  if (!Params) return;
  TRect Clear;
  Params->GetClearButtonRect(true, Clear);
  DrawCloseButton(C, Clear, DFCS_CAPTIONCLOSE, false, Params->ClearButtonPressed());
  TRect Toggle;
  Params->GetToggleButtonRect(true, Toggle);
  UINT State = DFCS_BUTTONCHECK | DFCS_FLAT;
  if (Params->FilteringEnabled()) State |= DFCS_CHECKED;
  if (Params->ToggleButtonPressed()) State |= DFCS_PUSHED;
  TRect Box = Toggle;
  DrawFrameControl(C->Handle(), Box, DFC_BUTTON, State);
  TRect Inner = Toggle;
  InflateRect(Inner, -1, -1);
  FrameRectIn(C, Inner, clWindow);
  C->Font()->Assign(Grid->Font());
  C->Font()->SetColor(clBtnHighlight);
  C->Brush()->SetStyle(bsClear);
  const TRect TextRect = ::Rect(Toggle.Right + 3, Rect.Top, Grid->ClientWidth(), Rect.Bottom);
  DrawTextAligned(C->Handle(), TextRect, Params->GetStatusText(), taLeftJustify, tlCenter, 0, 0, false,
                  true, false);
}

void TtxBaseDesigner::PaintTitleBackground(TtxPaintInfo* PaintInfo) {
  FillRectIn(PaintInfo->StripCanvas(),
             Rect(0, 0, PaintInfo->Grid()->UsedWidth(), PaintInfo->GetTitleHeight()),
             TitleColor());
}

void TtxBaseDesigner::PaintTitleEdges(TtxPaintInfo* /*PaintInfo*/, TtxGroupInfo* /*Band*/) {}

// The row colour over the row (from band 0 and its indent), then the cells whose colour
// differs from it, the current cell's focus frame, the column separators and the grouping
// levels in NodeColor. The focus frame is the cell without lines when separators are drawn
// (they would cut it), else the cell down to its bottom line.
void TtxBaseDesigner::PaintRowBackground(TtxPaintInfo* PaintInfo, TtxCustomRowDef* RowDef) {
  TCustomTabrix* Grid = PaintInfo->Grid();
  TCanvas* C = PaintInfo->StripCanvas();
  TtxCustomRowAttrs* Attrs = PaintInfo->RowAttrs();
  const Integer Band0X = PaintInfo->GetBand0X();
  const Integer Indent = RowDef->GetLevelIndent();
  const Integer H = RowDef->Height();
  const TColor Background = PaintInfo->BackgroundColor();
  const TColor RowColor = Attrs->GetRowColor(Background);
  FillRectIn(C, Rect(Band0X + Indent, 0, Grid->UsedWidth(), H), RowColor);

  if (RowDef->Kind() == rdkData) {
    const Integer Row = RowDef->GetIndex();
    const bool RowSeparatorDrawn = RowSeparator() != clNone && Attrs->IsCurrent();
    const bool Separators = CellSeparator() != clNone || RowSeparatorDrawn;
    ForEachBandInView(PaintInfo, [&](TtxGroupInfo* Band) {
      ForEachShowingColumn(Grid, Band, [&](TtxCustomColumn* Column, Integer Index) {
        const TColor CellColor = Attrs->GetCellColor(Index, FixedColor(), Background);
        if (CellColor != clNone && CellColor != RowColor) {
          TRect R;
          Column->GetCellRect(Row, grIncludeLines | grRelative, R);
          FillRectIn(C, R, CellColor);
        }
        TtxCellAttrs* Cell = Column->CellAttrs();
        if (Cell && ((Cell->IsCurrentCell() && FocusRectKind() == frcPersistentCell) ||
                     (Cell->Focused() && FocusRectKind() == frcCell))) {
          TRect R;
          Column->GetCellRect(Row, Separators ? grRelative : (grBottomLine | grRelative), R);
          FrameRectIn(C, R, clHighlight);
          DrawFocusFrame(C->Handle(), R);
        }
      });
      if (CellSeparator() != clNone) PaintColumnSeparators(PaintInfo, Band, CellSeparator(), Row);
      if (RowSeparatorDrawn) PaintColumnSeparators(PaintInfo, Band, RowSeparator(), Row);
    });
  }

  if (Indent > 0) FillRectIn(C, Rect(Band0X, 0, Band0X + Indent, H), NodeColor());
}

void TtxBaseDesigner::PaintColumnSeparators(TtxPaintInfo* PaintInfo, TtxGroupInfo* Band,
                                            TColor Color, Integer Row) {
  TCanvas* C = PaintInfo->StripCanvas();
  ForEachShowingColumn(PaintInfo->Grid(), Band, [&](TtxCustomColumn* Column, Integer /*Index*/) {
    TRect R;
    if (Row < 0)
      Column->GetTitleRect(grRelative, R);
    else
      Column->GetCellRect(Row, grRelative, R);
    const bool FirstInLine = Column->LineIndex() <= 0;
    if (Column->LevelOrdinal() > 0)
      LineIn(C, Color, FirstInLine ? R.Left : R.Left - 1, R.Top - 1,
             Column->LowLevelInfo().LastInLine ? R.Right : R.Right + 1, R.Top - 1);
    if (!FirstInLine) LineIn(C, Color, R.Left - 1, R.Top, R.Left - 1, R.Bottom);
  });
}

void TtxBaseDesigner::PaintRowLines(TtxPaintInfo* /*PaintInfo*/, TtxCustomRowDef* /*RowDef*/) {}

// The current row framed from band 0 (after its indent) to the right edge of the last band,
// above the row's bottom line: always with frcPersistentRow, with the focus for frcRow and for
// group node rows.
void TtxBaseDesigner::PaintFocusRect(TtxPaintInfo* PaintInfo, TtxCustomRowDef* RowDef) {
  TtxCustomRowAttrs* Attrs = PaintInfo->RowAttrs();
  const bool Framed =
      (Attrs->IsCurrent() && FocusRectKind() == frcPersistentRow) ||
      (Attrs->IsFocused() && (FocusRectKind() == frcRow || RowDef->Kind() == rdkNode));
  if (!Framed) return;
  const TRect R = Rect(PaintInfo->GetBand0X() + RowDef->GetLevelIndent(), 0,
                       LastBandRight(PaintInfo), RowDef->Height() - RowBottomLineWidth());
  if (!IsRectEmpty(R)) DrawFocusFrame(PaintInfo->StripCanvas()->Handle(), R);
}

// The footer surface: for a group footer row after its indent (whose levels take NodeColor),
// for the grid footer from x 0; the grid footer is framed up to the last band's right edge,
// raised, or flat in FooterLines without the left line.
void TtxBaseDesigner::PaintFooterSurface(TtxPaintInfo* PaintInfo, TtxCustomRowDef* RowDef) {
  TCustomTabrix* Grid = PaintInfo->Grid();
  TCanvas* C = PaintInfo->StripCanvas();
  const Integer H = PaintInfo->GetFooterHeight();
  Integer Left = 0;
  if (RowDef) {
    const Integer Band0X = PaintInfo->GetBand0X();
    Left = Band0X + RowDef->GetLevelIndent();
    FillRectIn(C, Rect(Band0X, 0, Left, H), NodeColor());
  }
  FillRectIn(C, Rect(Left, 0, Grid->UsedWidth(), H), FooterSurfaceColor());
  if (RowDef) return;
  const Integer Right = LastBandRight(PaintInfo);
  if (Right <= 0 || H <= 0) return;
  if (FlatFooter()) {
    LineIn(C, FooterLines(), 0, 0, Right, 0);
    LineIn(C, FooterLines(), Right - 1, 0, Right - 1, H);
    LineIn(C, FooterLines(), 0, H - 1, Right, H - 1);
  } else {
    LineIn(C, clBtnHighlight, 0, 0, Right, 0);
    LineIn(C, clBtnHighlight, 0, 0, 0, H);
    LineIn(C, clBtnShadow, Right - 1, 0, Right - 1, H);
    LineIn(C, clBtnShadow, 0, H - 1, Right, H - 1);
  }
}

void TtxBaseDesigner::PaintFooterCells(TtxPaintInfo* PaintInfo, TtxCustomRowDef* RowDef,
                                       TtxGroupInfo* Band) {
  TCanvas* C = PaintInfo->StripCanvas();
  ForEachShowingColumn(PaintInfo->Grid(), Band, [&](TtxCustomColumn* Column, Integer /*Index*/) {
    String Text;
    if (Column->FooterState() == fsNone) Column->GetFooterText(Text);
    if (Column->FooterState() == fsNone && Text.empty()) return;
    TRect R;
    Column->GetFooterRect(RowDef, grRelative, R);
    const TColor Own = Column->FooterAttrs() ? Column->FooterAttrs()->Color() : clNone;
    FillRectIn(C, R, Own != clNone ? Own : FooterColor());
    if (FlatFooter()) {
      FrameRectIn(C, R, FooterLines());
    } else {
      TRect E = R;
      DrawEdge(C->Handle(), E, BDR_SUNKENOUTER, BF_RECT);
    }
  });
}

void TtxBaseDesigner::PaintDone() {}

void TtxBaseDesigner::HorizLinesChanged() {}

// ---- TtxDesigner::PaintNodeRow (it paints with the base pipeline's helpers) --------------------

// The node button is an 11 x 11 square 3 px right of the level's indent, vertically centred:
//   frame NodeButtonFrameColor, inside NodeButtonColor, a shadow 1 px outside at the right and
//   bottom unless NodeButtonShadowColor is clNone, a horizontal stroke on its middle row and,
//   for a collapsed node, a vertical one on its middle column (both 3 px in from the frame).
// The text, "caption: node text", follows 17 px after the indent, within NodeMargins.
void TtxDesigner::PaintNodeRow(TCustomTabrix* Grid, TtxCustomRowDef* RowDef) {
  TtxPaintInfo* PaintInfo = Grid->PaintInfo();
  TCanvas* C = PaintInfo ? PaintInfo->StripCanvas() : nullptr;
  if (!C || !RowDef) return;
  const Integer H = RowDef->Height();
  const Integer X = PaintInfo->GetBand0X() + RowDef->GetLevelIndent();
  const Integer Top = (H - 11) / 2;
  const TRect Button = Rect(X + 3, Top, X + 14, Top + 11);
  FillRectIn(C, Button, NodeButtonColor());
  FrameRectIn(C, Button, NodeButtonFrameColor());
  if (NodeButtonShadowColor() != clNone) {
    LineIn(C, NodeButtonShadowColor(), Button.Right, Button.Top + 1, Button.Right,
           Button.Bottom + 1);
    LineIn(C, NodeButtonShadowColor(), Button.Left + 1, Button.Bottom, Button.Right,
           Button.Bottom);
  }
  LineIn(C, NodeButtonFrameColor(), Button.Left + 3, Button.Top + 5, Button.Right - 3,
         Button.Top + 5);
  TtxNode* Node = RowDef->Node();
  if (Node && !Node->Expanded())
    LineIn(C, NodeButtonFrameColor(), Button.Left + 5, Button.Top + 3, Button.Left + 5,
           Button.Bottom - 3);

  C->Font()->Assign(Grid->Font());
  ApplyFont(dfNode, C->Font());
  if (TtxCustomRowAttrs* Attrs = PaintInfo->RowAttrs())
    if (Attrs->FontColor() != clNone) C->Font()->SetColor(Attrs->FontColor());
  C->Brush()->SetStyle(bsClear);
  TRect TextRect = Rect(X + GroupIndentStep, 0, Grid->UsedWidth(), H);
  NodeMargins()->Apply(TextRect);
  String Caption;
  if (TtxCustomColumn* Grouped = Grid->Columns()->GetGrouped(RowDef->Level()))
    Grouped->GetCaption(Caption);
  String NodeText;
  Grid->GetNodeText(RowDef, NodeText);
  DrawTextAligned(C->Handle(), TextRect, Caption + ": " + NodeText, taLeftJustify, tlCenter, 0, 0, false,
                  true, false);
}
