// The stock designers and the shared designer instances.
//
// A designer paints through the strip pipeline of TtxBaseDesigner (grid/lu_ctl_designer.cpp):
// every part (row, title band, footer, caption) is drawn into a strip whose top is y = 0 and
// whose x is the client x. The designers here only add lines and edges in the steps the
// pipeline leaves open, and tell the pipeline their line widths, which the layout reserves.
//
// Geometry shared by all three:
//   band right      ScreenX + FullWidth: the band and its vertical line(s) after it; a line
//                   "down the right edge" is at right - 1
//   first band left the screen x of user band 0, where the grouping indentation starts
//   grouping lines  x = first band left + 17 k - 1 for k = 1 .. the row's level
//   indentation     first band left + 17 x the row's bottom level (where its bottom line starts)
//   data right      the grid's used width (the right of the visible bands)
//   last band       the user band the layout marks last (EdgeKind 3)
// A line is drawn from its first point up to (not including) its second.
//
// Line widths (vertical inner/last, row top/bottom, title top/bottom):
//   TLiteDesigner       ShowLines / ShowLines and ShowLastLine, 0 / ShowLines and HorizLines, 0/1
//   TInspectorDesigner  2/0, 1/2, 0/1
//   TStandardDesigner   3/1, 0/dgHorizLines, 0/3
// Scrolling rows by moving pixels: allowed for all but a TStandardDesigner whose bound line
// (drawn under the last row) differs from the row lines or is drawn without them; its
// permission follows Options, BoundLines and HorizLines (MarginLines does not enter it).
#include "grid/lu_comm.h"

#include "grid/lu_ctl.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/drawtext.h"
#include "platform/ui/forms.h"
#include "runtime/lu_rtm_draw.h"

// The five shared designers that GetSharedDesigner hands out. Each pointer is null until
// CreateSharedDesigners fills it, and becomes null again when the object's BeforeDestruction runs,
// so a later request makes a fresh one.
TStandardDesigner* SharedStandardDesigner = nullptr;
TdsgClassic* SharedClassicDesigner = nullptr;
TdsgList* SharedListDesigner = nullptr;
TdsgFlat* SharedFlatDesigner = nullptr;
TInspectorDesigner* SharedInspectorDesigner = nullptr;
// Stands apart from the five above: GetSharedDesigner has no kind for it, InitializeCommUnit makes
// it without an owner, and CreateSharedDesigners does not make it again if it is freed early.
TdsgDataList* DataListDesigner = nullptr;

// A shared designer may go with the application object or be freed by anyone: its reference
// must not outlive it.
static void ForgetSharedDesigner(TtxDesigner* Designer);

PTypeInfo TypeInfo_TLiteDsgnTitleStyle() {
  // Built on the first call and returned unchanged afterwards, so the property that publishes this
  // type refers to one object however often it is asked for.
  static PTypeInfo T = NewEnumTypeInfo("TLiteDsgnTitleStyle", {"lts3D", "ltsFlat", "ltsNon3D"});
  return T;
}

PTypeInfo TypeInfo_TStdDsgnOption() {
  static PTypeInfo T = NewEnumTypeInfo(
      "TStdDsgnOption", {"dgFlatCaption", "dg3DTitle", "dg3DFooter", "dgMarginLines",
                         "dgBoundLines", "dgHorizLines", "dgHorizBackground"});
  return T;
}

PTypeInfo TypeInfo_TStdDsgnOptions() {
  // Asking for the element type through its function builds it first when needed, so the two can
  // be requested in either order.
  static PTypeInfo T = NewSetTypeInfo("TStdDsgnOptions", TypeInfo_TStdDsgnOption());
  return T;
}

namespace {

// ---- drawing helpers ------------------------------------------------------------------------

void Line(TCanvas* Canvas, TColor Color, Integer X1, Integer Y1, Integer X2, Integer Y2) {
  // clNone means "no line", which lets callers pass colours such as VertLines() untested. The pen
  // is not touched in that case.
  if (Color == clNone) return;
  Canvas->Pen()->SetStyle(psSolid);
  // Style and width are set on each call because the canvas pen is shared with the other painting
  // code, which may have left it dotted or wider.
  Canvas->Pen()->SetWidth(1);
  Canvas->Pen()->SetColor(Color);
  Canvas->MoveTo(X1, Y1);
  Canvas->LineTo(X2, Y2);
}

void Fill(TCanvas* Canvas, TColor Color, const TRect& R) {
  // With clNone whatever is already in the strip stays visible.
  if (Color == clNone) return;
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(Color);
  Canvas->FillRect(R);
}

// One pixel wide and drawn with the brush, inside R. Unlike Line and Fill it has no clNone test,
// so the caller must pass a real colour.
void Frame(TCanvas* Canvas, TColor Color, const TRect& R) {
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(Color);
  Canvas->FrameRect(R);
}

// Through the canvas's handle, which selects the pending pen, brush and font first.
void Edge(TCanvas* Canvas, TRect R, UINT EdgeKind, UINT Flags) {
  DrawEdge(Canvas->Handle(), R, EdgeKind, Flags);
}

// Flips the pixels already there, so it has to come after the background and lines; a second call
// over the same area would undo it.
void Invert(TCanvas* Canvas, const TRect& R) { InvertRect(Canvas->Handle(), R); }

// Lines along the bottom and down the right edge of R.
void BottomLine(TCanvas* Canvas, TColor Color, const TRect& R) {
  // For R = (0, 0, 100, 20) this sets y = 19 from x = 0 to 99, so the corner pixel belongs to the
  // bottom line as well as to the right one.
  Line(Canvas, Color, R.Left, R.Bottom - 1, R.Right, R.Bottom - 1);
}
// Short leaves that many pixels free at the lower end: with R.Bottom = 20 and Short = 2 the last
// pixel drawn is y = 17. The standard title cell uses it to stop at the first of its three bottom
// lines.
void RightLine(TCanvas* Canvas, TColor Color, const TRect& R, Integer Short = 0) {
  Line(Canvas, Color, R.Right - 1, R.Top, R.Right - 1, R.Bottom - Short);
}

// R is a copy, so the caller's rectangle keeps its size unless the result is assigned back.
TRect LessRightBottom(TRect R, Integer DX, Integer DY) {
  R.Right -= DX;
  R.Bottom -= DY;
  return R;
}

// ---- geometry of the strip --------------------------------------------------------------

Integer BandRight(const TtxGroupInfo* Band) { return Band->ScreenX + Band->FullWidth; }

Integer FirstBandLeft(TtxPaintInfo* PI) { return PI->GetBand0X(); }

bool IsLastBand(const TtxGroupInfo* Band) { return Band->EdgeKind == 3; }

Integer DataRight(TtxPaintInfo* PI) { return PI->Grid()->UsedWidth(); }

// The user band the layout marks last (nullptr without user bands).
TtxGroupInfo* LastBand(TtxPaintInfo* PI) {
  // Searches from the end and skips null entries. The result may be null, and then the footer
  // painters draw no right or bottom line.
  for (Integer i = PI->GetBandCount() - 1; i >= 0; --i)
    if (TtxGroupInfo* Band = PI->GetBand(i))
      if (IsLastBand(Band)) return Band;
  return nullptr;
}

// Calls Proc for each shown band of the paint range; for a node row only the last band.
template <class P>
void ForEachShownBand(TtxPaintInfo* PI, TtxCustomRowDef* RowDef, P Proc) {
  // Both ends of the range are included; a LastBand() below FirstBand() gives no calls at all.
  for (Integer i = PI->FirstBand(); i <= PI->LastBand(); ++i) {
    TtxGroupInfo* Band = PI->GetBand(i);
    if (!Band || !Band->InView) continue;
    // RowDef may be null, in which case no band is filtered out by row kind.
    if (RowDef && RowDef->Kind() == rdkNode && !IsLastBand(Band)) continue;
    Proc(Band);
  }
}

void GroupingLines(TCanvas* Canvas, TColor Color, TtxPaintInfo* PI, Integer Levels, Integer Bottom) {
  // With the first band at x = 30 and two levels the lines fall at x = 30 + 17 - 1 = 46 and 30 +
  // 34 - 1 = 63, the last pixel of each indentation step. Level 0 draws nothing. Bottom is
  // exclusive, so passing the row height fills the whole strip.
  const Integer Left = FirstBandLeft(PI);
  for (Integer k = 1; k <= Levels; ++k)
    Line(Canvas, Color, Left + GroupIndentStep * k - 1, 0, Left + GroupIndentStep * k - 1, Bottom);
}

Integer Indentation(TtxPaintInfo* PI, TtxCustomRowDef* RowDef) {
  // With the first band at x = 30 and a bottom level of 1 the result is 47, the pixel just right
  // of the grouping line at 46.
  return FirstBandLeft(PI) + RowDef->GetBottomLevelIndent();
}

// Calls Proc(Column, TitleRect) for each showing column of Band; TitleRect is relative to the
// title band (strip coordinates).
template <class P>
void ForEachShowingTitle(TtxPaintInfo* PI, TtxGroupInfo* Band, P Proc) {
  TtxCustomColumns* Columns = PI->Grid()->Columns();
  // A band that got no columns from the layout still carries the unset marker, which must not be
  // used as a loop bound.
  if (Band->FirstColumn == LayoutUnset || Band->LastColumn == LayoutUnset) return;
  for (Integer i = Band->FirstColumn; i <= Band->LastColumn; ++i) {
    TtxCustomColumn* Column = Columns->GetColumn(i);
    // The index range can include columns that are not showing; they are passed over here.
    if (!Column || !Column->IsShowing()) continue;
    TRect R;
    Column->GetTitleRect(grRelative, R);
    Proc(Column, R);
  }
}

// A negative line index counts as first too, so the flat title style draws no shortened separator
// for such a column.
bool IsFirstInLine(const TtxCustomColumn* Column) { return Column->LineIndex() <= 0; }

// The column whose title is pressed now.
TtxCustomColumn* PressedTitle(TtxPaintInfo* PI) { return PI->Grid()->PressedColumn(); }

bool IndicatorTitlePressed(TtxPaintInfo* PI) {
  TtxCustomIndicatorParams* P = PI->IndicatorParams();
  // Without indicator parameters there is no pressed indicator title, and the null test has to
  // come first.
  return P && P->TitlePressed();
}

// The look every designer copies from another of its class: colours, fonts and margins of
// titles, cells and footers, the selection, focus and lines. Caption, group-panel and node
// settings stay.
void AssignCommonLook(TtxBaseDesigner* D, TtxBaseDesigner* S) {
  // D receives, S is read. The callers have already run the inherited AssignDesigner and checked
  // that both are of the same designer family, and they copy their own settings after this.
  D->SetTitleColor(S->TitleColor());
  D->SetFooterColor(S->FooterColor());
  D->SetFixedColor(S->FixedColor());
  D->SetFocusRectKind(S->FocusRectKind());
  // A font the source never made is the default: the copy frees its own.
  D->SetTitleFont(S->HasFont(dfTitle) ? S->TitleFont() : nullptr);
  D->SetCellFont(S->HasFont(dfCell) ? S->CellFont() : nullptr);
  D->SetFooterFont(S->HasFont(dfFooter) ? S->FooterFont() : nullptr);
  D->SetTitleMargins(S->TitleMargins());
  D->SetCellMargins(S->CellMargins());
  D->SetFooterMargins(S->FooterMargins());
  D->SetSelectedCell(S->SelectedCell());
  D->SetSelectedRow(S->SelectedRow());
  D->SetSelectedCellText(S->SelectedCellText());
  D->SetSelectedRowText(S->SelectedRowText());
  D->SetSelectedCellFill(S->SelectedCellFill());
  D->SetSelectedRowFill(S->SelectedRowFill());
  D->SetUltraSoftSelectedCell(S->UltraSoftSelectedCell());
  D->SetUltraSoftSelectedRow(S->UltraSoftSelectedRow());
  D->SetHiddenSelection(S->HiddenSelection());
  D->SetVertLines(S->VertLines());
  D->SetHorizLines(S->HorizLines());
  D->SetCellSeparator(S->CellSeparator());
  D->SetRowSeparator(S->RowSeparator());
  D->SetFooterSurfaceColor(S->FooterSurfaceColor());
  D->SetFooterLines(S->FooterLines());
}

}  // namespace

// ---- TLiteDesigner --------------------------------------------------------------------------

TLiteDesigner::TLiteDesigner(TComponent* AOwner) : TtxBaseDesigner(AOwner) {
  // These three colours are repeated as the published defaults in StaticClass. Changing one here
  // means changing it there too, or a stored form would read back with a different colour.
  SetCellSeparator(clSilver);
  SetVertLines(clSilver);
  SetHorizLines(clSilver);
  SetRaisedTitles(true);
  SetPixelScrolling(true);
}

void TLiteDesigner::BeforeDestruction() {
  // A designer that is not shared matches none of the references, so the call does nothing for it.
  ForgetSharedDesigner(this);
  TtxBaseDesigner::BeforeDestruction();
}

void TLiteDesigner::SetTitleStyle(TLiteDsgnTitleStyle Value) {
  if (FTitleStyle == Value) return;
  FTitleStyle = Value;
  // RaisedTitles decides how a pressed title cell looks: sunken for the 3D and flat styles,
  // inverted for ltsNon3D.
  SetRaisedTitles(Value != ltsNon3D);
  // A repaint is enough because GetTitleLineWidths gives the same widths for each style.
  RepaintGrids();
}

void TLiteDesigner::SetShowLines(bool Value) {
  if (FShowLines == Value) return;
  FShowLines = Value;
  // The line widths depend on this flag and the layout reserves pixels for them, so a plain
  // repaint would leave rows and bands at their old sizes.
  UpdateLineWidths();
}

void TLiteDesigner::SetShowLastLine(bool Value) {
  if (FShowLastLine == Value) return;
  FShowLastLine = Value;
  UpdateLineWidths();
}

void TLiteDesigner::GetVertLineWidths(Integer& Inner, Integer& Last) {
  // The vertical colour plays no part here: with ShowLines on and VertLines set to clNone one
  // pixel is still reserved after each inner band, though PaintRowLines draws nothing in it.
  // ShowLastLine has no effect while ShowLines is off.
  Inner = FShowLines ? 1 : 0;
  Last = FShowLines && FShowLastLine ? 1 : 0;
}

void TLiteDesigner::GetRowLineWidths(Integer& Top, Integer& Bottom) {
  Top = 0;
  // The row colour does count here, unlike in GetVertLineWidths. TdsgDataList has lines on but
  // HorizLines at clNone, so its rows reserve 0 pixels while its inner bands reserve 1.
  Bottom = FShowLines && HorizLines() != clNone ? 1 : 0;
}

void TLiteDesigner::GetTitleLineWidths(Integer& Top, Integer& Bottom) {
  Top = 0;
  Bottom = 1;
}

void TLiteDesigner::AssignDesigner(TtxDesigner* Source) {
  TtxBaseDesigner::AssignDesigner(Source);
  // The presets derive from TLiteDesigner, so any of them can be copied to any other. A source of
  // another family passes on just what the inherited call takes.
  auto* S = dynamic_cast<TLiteDesigner*>(Source);
  if (!S) return;
  AssignCommonLook(this, S);
  SetFlatFooter(S->FlatFooter());
  SetTitleStyle(S->TitleStyle());
  SetShowLines(S->ShowLines());
  SetShowLastLine(S->ShowLastLine());
}

TColor TLiteDesigner::CaptionLineColor(TColor Lines) const {
  // Never returns clNone, so the caption keeps its border even with the grid lines turned off: in
  // the flat style clSilver gives silver, clNone gives black, and in the 3D style both give black.
  return FTitleStyle != lts3D && Lines != clNone ? Lines : clBlack;
}

void TLiteDesigner::PaintCaption(TtxPaintInfo* PaintInfo, const TRect& Rect) {
  TCanvas* C = PaintInfo->StripCanvas();
  TRect R = Rect;
  Fill(C, CaptionColor(), R);
  BottomLine(C, CaptionLineColor(HorizLines()), R);
  // A flat caption ends here with its fill and bottom line, without a right line or an edge.
  if (FlatCaption()) return;
  RightLine(C, CaptionLineColor(VertLines()), R);
  // In the 3D style the raised edge is drawn inside the two lines; in the flat style it takes the
  // full rectangle and is painted over them.
  if (FTitleStyle == lts3D) R = LessRightBottom(R, 1, 1);
  if (FTitleStyle != ltsNon3D) Edge(C, R, BDR_RAISEDINNER, BF_RECT);
}

void TLiteDesigner::PaintIndicatorCell(TtxPaintInfo* PaintInfo, TtxCustomRowDef* RowDef,
                                       const TRect& Rect) {
  // A null RowDef stands for the indicator cell of the title band, the one that can be pressed;
  // otherwise the cell belongs to a row.
  TCanvas* C = PaintInfo->StripCanvas();
  TRect R = Rect;
  Fill(C, TitleColor(), R);
  BottomLine(C, clBlack, R);
  RightLine(C, clBlack, R);
  // For a cell of 12 x 20 the black lines are at x = 11 and y = 19. The 3D and non-3D styles
  // shrink to 11 x 19 now and keep them visible; the flat style draws its edge over them and
  // shrinks afterwards. In each case the inherited painter receives 11 x 19, so its content never
  // covers the border.
  if (FTitleStyle != ltsFlat) R = LessRightBottom(R, 1, 1);
  if (!RowDef && IndicatorTitlePressed(PaintInfo)) {
    if (RaisedTitles())
      Edge(C, R, BDR_SUNKENOUTER, BF_FLAT | BF_RECT);
    else
      Invert(C, R);
  } else if (FTitleStyle != ltsNon3D) {
    Edge(C, R, BDR_RAISEDINNER, BF_RECT);
  }
  if (FTitleStyle == ltsFlat) R = LessRightBottom(R, 1, 1);
  TtxBaseDesigner::PaintIndicatorCell(PaintInfo, RowDef, R);
}

void TLiteDesigner::PaintTitleFace(TCustomTabrix* Grid, TtxPaintInfo* PaintInfo, const TRect& Rect) {
  TtxBaseDesigner::PaintTitleFace(Grid, PaintInfo, Rect);
  TCanvas* C = PaintInfo->StripCanvas();
  switch (FTitleStyle) {
    case ltsNon3D: Frame(C, clBlack, Rect); break;
    case lts3D:
      // The inner edge leaves the last column and row of pixels free for the outer one, which is
      // drawn along the right and bottom only.
      Edge(C, LessRightBottom(Rect, 1, 1), BDR_RAISEDINNER, BF_RECT);
      Edge(C, Rect, BDR_RAISEDOUTER, BF_BOTTOMRIGHT);
      break;
    case ltsFlat: Edge(C, Rect, BDR_RAISEDINNER, BF_RECT); break;
  }
}

void TLiteDesigner::PaintTitleBackground(TtxPaintInfo* PaintInfo) {
  TtxBaseDesigner::PaintTitleBackground(PaintInfo);
}

void TLiteDesigner::PaintTitleEdges(TtxPaintInfo* PaintInfo, TtxGroupInfo* Band) {
  TtxBaseDesigner::PaintTitleEdges(PaintInfo, Band);
  TCanvas* C = PaintInfo->StripCanvas();
  const Integer H = PaintInfo->GetTitleHeight();
  // The non-3D look consists of black lines alone and returns before the per-column part, so a
  // pressed column gets no special edge from this method.
  if (FTitleStyle == ltsNon3D) {
    Line(C, clBlack, Band->ScreenX, H - 1, BandRight(Band), H - 1);
    PaintColumnSeparators(PaintInfo, Band, clBlack, -1);
    Line(C, clBlack, BandRight(Band) - 1, 0, BandRight(Band) - 1, H);
    return;
  }
  // Null when no title is pressed. It then matches nothing below, since the loop never passes on a
  // null column.
  TtxCustomColumn* Pressed = PressedTitle(PaintInfo);
  ForEachShowingTitle(PaintInfo, Band, [&](TtxCustomColumn* Column, const TRect& R) {
    if (Column == Pressed) {
      Edge(C, R, BDR_SUNKENOUTER, BF_FLAT | BF_RECT);
    } else if (FTitleStyle == lts3D) {
      Edge(C, LessRightBottom(R, 1, 1), BDR_RAISEDINNER, BF_RECT);
      TRect Wide = R;
      // Starting one pixel further left lets the bottom line close the gap under the neighbour's
      // right side. For a title from x = 80 to 160 the inner edge covers 80 to 158, while the
      // outer one runs along the bottom from 79 to 159 and down x = 159.
      --Wide.Left;
      Edge(C, Wide, BDR_RAISEDOUTER, BF_BOTTOMRIGHT);
    } else {
      Edge(C, R, BDR_RAISEDINNER, BF_RECT);
    }
    if (FTitleStyle == ltsFlat && !IsFirstInLine(Column)) {
      // Shortens the separator left of the column at both ends.
      const Integer Cut = R.Height() / 14;
      // For a title 20 pixels high from y = 0, Cut is 20 / 14 = 1: the highlight takes y = 0, the
      // title colour covers y = 1 and y = 18 of the separator at R.Left - 1, and y = 19 is left to
      // the bottom edge. Below 14 pixels Cut is 0, both fills are empty and the separator keeps
      // its length.
      Line(C, clBtnHighlight, R.Left - 1, R.Top, R.Left + 1, R.Top);
      Fill(C, TitleColor(), TRect{R.Left - 1, R.Top + 1, R.Left, R.Top + 1 + Cut});
      Fill(C, TitleColor(), TRect{R.Left - 1, R.Bottom - 1 - Cut, R.Left, R.Bottom - 1});
    }
  });
}

void TLiteDesigner::PaintRowLines(TtxPaintInfo* PaintInfo, TtxCustomRowDef* RowDef) {
  TtxBaseDesigner::PaintRowLines(PaintInfo, RowDef);
  if (!FShowLines || !RowDef) return;
  TCanvas* C = PaintInfo->StripCanvas();
  const Integer H = RowDef->Height();
  // Starting one pixel left of the indentation makes the line meet the grouping line there: with
  // the first band at 30 and a bottom level of 1 it begins at x = 46, not 47.
  if (HorizLines() != clNone)
    Line(C, HorizLines(), Indentation(PaintInfo, RowDef) - 1, H - 1, DataRight(PaintInfo), H - 1);
  if (VertLines() == clNone) return;
  // Drawn after the horizontal line, so the vertical colour wins where the two cross.
  GroupingLines(C, VertLines(), PaintInfo, RowDef->Level(), H);
  ForEachShownBand(PaintInfo, RowDef, [&](TtxGroupInfo* Band) {
    // Matches GetVertLineWidths, which reserves no pixel after the last band in this case; a line
    // here would cover the band's own content.
    if (IsLastBand(Band) && !FShowLastLine) return;
    Line(C, VertLines(), BandRight(Band) - 1, 0, BandRight(Band) - 1, H);
  });
}

void TLiteDesigner::PaintFooterSurface(TtxPaintInfo* PaintInfo, TtxCustomRowDef* RowDef) {
  TtxBaseDesigner::PaintFooterSurface(PaintInfo, RowDef);
  if (!FShowLines || !RowDef) return;
  TCanvas* C = PaintInfo->StripCanvas();
  const Integer H = PaintInfo->GetFooterHeight();
  TtxGroupInfo* Last = LastBand(PaintInfo);
  GroupingLines(C, VertLines(), PaintInfo, RowDef->Level(), H);
  // The grouping lines do not depend on a last band and are already drawn; the right and bottom
  // lines take their position from it.
  if (!Last) return;
  Line(C, VertLines(), BandRight(Last) - 1, 0, BandRight(Last) - 1, H);
  // No test of the colour is needed, because Line ignores clNone.
  Line(C, HorizLines(), Indentation(PaintInfo, RowDef), H - 1, BandRight(Last), H - 1);
}

// ---- the presets ----------------------------------------------------------------------------

TdsgDataList::TdsgDataList(TComponent* AOwner) : TLiteDesigner(AOwner) {
  // Apart from the cell margins, each value that differs from TLiteDesigner is repeated as a
  // default in this class's StaticClass, and the two lists have to stay in step.
  SetFocusRectKind(frcNone);
  CellMargins()->SetTopMargin(1);
  CellMargins()->SetBottomMargin(1);
  SetSelectedCellFill(false);
  SetSelectedRowFill(true);
  SetVertLines(clSilver);
  SetHorizLines(clNone);
  SetShowLines(true);
  SetShowLastLine(false);
}

// Adds no settings of its own: the classic look is exactly what the TLiteDesigner constructor sets
// up, under a class name that can be registered and stored.
TdsgClassic::TdsgClassic(TComponent* AOwner) : TLiteDesigner(AOwner) {}

TdsgList::TdsgList(TComponent* AOwner) : TLiteDesigner(AOwner) {
  // The selection is shown per row: the cell colours are off and the row fill is on.
  SetFocusRectKind(frcRow);
  CellMargins()->SetLeftMargin(3);
  CellMargins()->SetRightMargin(3);
  SetSelectedCell(clNone);
  SetSelectedCellText(clNone);
  SetSelectedCellFill(false);
  SetSelectedRowFill(true);
  SetVertLines(clNone);
  SetHorizLines(clNone);
  SetCellSeparator(clNone);
  SetRowSeparator(clGray);
  // Clearing the line colours alone would not be enough: with ShowLines still on,
  // GetVertLineWidths would keep one empty pixel after each inner band.
  SetShowLines(false);
  SetShowLastLine(false);
}

TdsgFlat::TdsgFlat(TComponent* AOwner) : TLiteDesigner(AOwner) { SetTitleStyle(ltsFlat); }

// ---- TInspectorDesigner ---------------------------------------------------------------------

TInspectorDesigner::TInspectorDesigner(TComponent* AOwner) : TtxBaseDesigner(AOwner) {
  // No vertical line colour is set, because this designer draws its band borders in the fixed
  // button highlight and shadow colours; that is also why StaticClass leaves VertLines
  // unpublished.
  SetCellSeparator(clSilver);
  SetHorizLines(clGray);
  SetFocusRectKind(frcNone);
  SetSelectedRow(clNone);
  SetSelectedRowText(clNone);
  SetSelectedCell(clNone);
  SetSelectedCellText(clNone);
  // Pressed titles are inverted.
  SetRaisedTitles(false);
  SetPixelScrolling(true);
}

void TInspectorDesigner::BeforeDestruction() {
  ForgetSharedDesigner(this);
  TtxBaseDesigner::BeforeDestruction();
}

void TInspectorDesigner::SetFlatTitle(bool Value) {
  if (FFlatTitle == Value) return;
  FFlatTitle = Value;
  // The reserved title widths do not depend on this flag, so no new layout is asked for.
  RepaintGrids();
}

void TInspectorDesigner::SetSurfaceColor(TColor Value) {
  if (FSurfaceColor == Value) return;
  FSurfaceColor = Value;
  RepaintGrids();
}

void TInspectorDesigner::GetEdgeInsets(TRect& Rect) {
  TtxBaseDesigner::GetEdgeInsets(Rect);
  // Replaces the top inset alone; the other sides keep what the inherited call gave.
  Rect.Top = 1;
}

void TInspectorDesigner::GetBackgroundColor(TColor& Color) {
  TtxBaseDesigner::GetBackgroundColor(Color);
  // Setting SurfaceColor to clNone falls back to the inherited background colour.
  if (FSurfaceColor != clNone) Color = FSurfaceColor;
}

void TInspectorDesigner::GetVertLineWidths(Integer& Inner, Integer& Last) {
  // The two pixels hold a groove: shadow at right - 2 and highlight at right - 1. The last band
  // has no groove and so reserves nothing.
  Inner = 2;
  Last = 0;
}

void TInspectorDesigner::GetRowLineWidths(Integer& Top, Integer& Bottom) {
  // These are the pixels PaintFocusRect uses on the current row. In a row 20 high, y = 0 takes the
  // shadow, y = 18 the background colour and y = 19 the highlight, all clear of the cell content.
  Top = 1;
  Bottom = 2;
}

void TInspectorDesigner::GetTitleLineWidths(Integer& Top, Integer& Bottom) {
  Top = 0;
  Bottom = 1;
}

void TInspectorDesigner::AssignDesigner(TtxDesigner* Source) {
  TtxBaseDesigner::AssignDesigner(Source);
  auto* S = dynamic_cast<TInspectorDesigner*>(Source);
  if (!S) return;
  AssignCommonLook(this, S);
  SetFlatFooter(S->FlatFooter());
  SetFlatTitle(S->FlatTitle());
}

void TInspectorDesigner::PaintCaption(TtxPaintInfo* PaintInfo, const TRect& Rect) {
  TCanvas* C = PaintInfo->StripCanvas();
  Fill(C, CaptionColor(), Rect);
  BottomLine(C, clBtnShadow, Rect);
  if (!FlatCaption() && FFlatTitle) {
    TRect R = Rect;
    // Pushes the edge's right side to x = Rect.Right, one pixel past the caption, so that within
    // the caption the edge shows at the top, left and bottom. Its bottom side is drawn over the
    // shadow line above.
    ++R.Right;
    Edge(C, R, BDR_RAISEDINNER, BF_RECT);
  }
}

void TInspectorDesigner::PaintIndicatorCell(TtxPaintInfo* PaintInfo, TtxCustomRowDef* RowDef,
                                            const TRect& Rect) {
  TCanvas* C = PaintInfo->StripCanvas();
  TRect R = Rect;
  Fill(C, TitleColor(), R);
  RightLine(C, clBtnShadow, R);
  if (HorizLines() != clNone) BottomLine(C, HorizLines(), R);
  // Without flat titles the two lines stay visible as the cell's border. With them the raised edge
  // below takes the full rectangle, lines included, and the shrinking follows it.
  if (!FFlatTitle) R = LessRightBottom(R, 1, 1);
  if (!RowDef && IndicatorTitlePressed(PaintInfo)) {
    // The constructor turns RaisedTitles off, so a pressed cell is inverted unless that setting
    // was changed later.
    if (RaisedTitles())
      Edge(C, R, BDR_SUNKENOUTER, BF_FLAT | BF_RECT);
    else
      Invert(C, R);
  } else if (FFlatTitle) {
    Edge(C, R, BDR_RAISEDINNER, BF_RECT);
    R = LessRightBottom(R, 1, 1);
  }
  TtxBaseDesigner::PaintIndicatorCell(PaintInfo, RowDef, R);
}

void TInspectorDesigner::PaintTitleFace(TCustomTabrix* Grid, TtxPaintInfo* PaintInfo,
                                        const TRect& Rect) {
  TtxBaseDesigner::PaintTitleFace(Grid, PaintInfo, Rect);
  TCanvas* C = PaintInfo->StripCanvas();
  Edge(C, Rect, BDR_RAISEDINNER, BF_RECT);
  // Drawn over the bottom and right sides of the first edge, whose top and left sides remain.
  Edge(C, Rect, BDR_SUNKENOUTER, BF_FLAT | BF_BOTTOMRIGHT);
}

void TInspectorDesigner::PaintTitleBackground(TtxPaintInfo* PaintInfo) {
  TtxBaseDesigner::PaintTitleBackground(PaintInfo);
  TCanvas* C = PaintInfo->StripCanvas();
  const Integer H = PaintInfo->GetTitleHeight();
  const Integer Left = FirstBandLeft(PaintInfo), Right = DataRight(PaintInfo);
  if (FFlatTitle) Line(C, clBtnHighlight, Left, 0, Right, 0);
  // Fills the one bottom pixel that GetTitleLineWidths reserves. It spans from the first band to
  // the right of the data, so it does not reach under the indicator.
  Line(C, clBtnShadow, Left, H - 1, Right, H - 1);
}

void TInspectorDesigner::PaintTitleEdges(TtxPaintInfo* PaintInfo, TtxGroupInfo* Band) {
  TtxBaseDesigner::PaintTitleEdges(PaintInfo, Band);
  TCanvas* C = PaintInfo->StripCanvas();
  const Integer H = PaintInfo->GetTitleHeight();
  if (FFlatTitle) {
    // Band 0 needs its own left highlight; each later band already has one beside it, from the
    // groove at the end of the band before.
    if (Band->Index == 0) Line(C, clBtnHighlight, Band->ScreenX, 0, Band->ScreenX, H);
  } else {
    PaintColumnSeparators(PaintInfo, Band, clBlack, -1);
  }
  if (IsLastBand(Band)) return;
  // For a band ending at x = 200 the shadow is at 198 and the highlight at 199, the same two
  // columns PaintRowLines uses, so the groove runs unbroken from the titles through the rows.
  Line(C, clBtnHighlight, BandRight(Band) - 1, 0, BandRight(Band) - 1, H);
  Line(C, clBtnShadow, BandRight(Band) - 2, 0, BandRight(Band) - 2, H);
}

void TInspectorDesigner::PaintRowLines(TtxPaintInfo* PaintInfo, TtxCustomRowDef* RowDef) {
  TtxBaseDesigner::PaintRowLines(PaintInfo, RowDef);
  if (!RowDef) return;
  TCanvas* C = PaintInfo->StripCanvas();
  const Integer H = RowDef->Height();
  const Integer Left = FirstBandLeft(PaintInfo);
  if (HorizLines() != clNone) {
    // DrawDottedLine gets no colour argument, so the pen has to be prepared here. Line's clNone
    // test is bypassed as well, which is why the colour is checked first.
    C->Pen()->SetStyle(psSolid);
    C->Pen()->SetColor(HorizLines());
    DrawDottedLine(C, Left, H - 1, DataRight(PaintInfo), H - 1);
  }
  // The mark lies at the left of band 0, so it is skipped when the paint range starts at a later
  // band.
  if (PaintInfo->FirstBand() <= 0 && RowDef->IsCurrent()) Line(C, clBtnShadow, Left, 0, Left, H);
  // For a node row the loop would visit just the last band, which gets no groove anyway; returning
  // here changes nothing on screen.
  if (RowDef->Kind() == rdkNode) return;
  ForEachShownBand(PaintInfo, RowDef, [&](TtxGroupInfo* Band) {
    if (IsLastBand(Band)) return;
    Line(C, clBtnHighlight, BandRight(Band) - 1, 0, BandRight(Band) - 1, H);
    Line(C, clBtnShadow, BandRight(Band) - 2, 0, BandRight(Band) - 2, H);
  });
}

void TInspectorDesigner::PaintFocusRect(TtxPaintInfo* PaintInfo, TtxCustomRowDef* RowDef) {
  TtxBaseDesigner::PaintFocusRect(PaintInfo, RowDef);
  if (!RowDef) return;
  TCanvas* C = PaintInfo->StripCanvas();
  const Integer H = RowDef->Height();
  const Integer Left = FirstBandLeft(PaintInfo), Right = DataRight(PaintInfo);
  TtxCustomRowDefs* Rows = PaintInfo->RowDefs();
  const Integer Index = RowDef->GetIndex();
  // This row sits directly above the current one and carries the upper part of its frame. When the
  // current row moves, the row above it therefore has to be repainted too. The index is checked
  // first, since a row may have no valid position or no successor.
  if (Rows && Index >= 0 && Index + 1 < Rows->Count() && Rows->Items(Index + 1)->IsCurrent())
    Line(C, clWindowFrame, Left, H - 1, Right, H - 1);
  if (!RowDef->IsCurrent()) return;
  Line(C, clBtnHighlight, Left, H - 1, Right, H - 1);
  // Clears the pixel row between the content and the highlight, so the bottom line stands apart
  // from the cells.
  Line(C, PaintInfo->BackgroundColor(), Left, H - 2, Right, H - 2);
  Line(C, clBtnShadow, Left, 0, Right, 0);
}

// ---- TStandardDesigner ----------------------------------------------------------------------

TStandardDesigner::TStandardDesigner(TComponent* AOwner) : TtxBaseDesigner(AOwner) {
  // Goes through the setter, which also derives FlatCaption, FlatFooter, RaisedTitles and the
  // pixel-scrolling permission. dgFlatCaption is the one option left out.
  SetOptions(TStdDsgnOptions{dg3DTitle, dg3DFooter, dgMarginLines, dgBoundLines, dgHorizLines,
                             dgHorizBackground});
}

void TStandardDesigner::BeforeDestruction() {
  ForgetSharedDesigner(this);
  TtxBaseDesigner::BeforeDestruction();
}

// The forced option is part of the value, so options that differ from the current ones only
// by it are no change.
void TStandardDesigner::SetOptions(TStdDsgnOptions Value) {
  // This has to happen before the comparison. Passing {dg3DTitle} stores {dg3DTitle,
  // dgHorizBackground}; passing {dg3DTitle} again is completed in the same way, found equal and
  // ignored.
  if (!Value.Contains(dgHorizLines)) Value.Include(dgHorizBackground);
  if (Value == FOptions) return;
  // Must be worked out before FOptions is overwritten, or both sides would be the same set.
  const bool HorizLinesChanged = Value.Contains(dgHorizLines) != FOptions.Contains(dgHorizLines);
  FOptions = Value;
  // The options are the source for these three settings: a value set directly through one of the
  // inherited setters is replaced at the next change of Options.
  SetFlatCaption(Value.Contains(dgFlatCaption));
  SetFlatFooter(!Value.Contains(dg3DFooter));
  SetRaisedTitles(Value.Contains(dg3DTitle));
  UpdatePixelScrolling();
  // dgHorizLines is the one option GetRowLineWidths looks at; turning it on or off changes the
  // reserved row pixel from 1 to 0 or back, while other options need just a repaint.
  if (HorizLinesChanged)
    UpdateLineWidths();
  else
    RepaintGrids();
}

void TStandardDesigner::SetTitleSeparator(TColor Value) {
  if (FTitleSeparator == Value) return;
  FTitleSeparator = Value;
  // The separator colour is used in the title band alone, so the rows are left as they are.
  RepaintTitles();
}

void TStandardDesigner::SetMarginLines(TColor Value) {
  if (FMarginLines == Value) return;
  FMarginLines = Value;
  UpdatePixelScrolling();
  RepaintGrids();
}

void TStandardDesigner::SetBoundLines(TColor Value) {
  if (FBoundLines == Value) return;
  FBoundLines = Value;
  UpdatePixelScrolling();
  RepaintGrids();
}

void TStandardDesigner::HorizLinesChanged() {
  TtxBaseDesigner::HorizLinesChanged();
  // The permission compares FBoundLines with the row line colour, so a new row colour can grant or
  // withdraw it.
  UpdatePixelScrolling();
}

void TStandardDesigner::UpdatePixelScrolling() {
  // With both colours clBlack and both options on, the line under the last row looks like any
  // other and its pixels may move. With HorizLines at clSilver the black line would travel up with
  // its row and end up between two rows, so moving pixels is forbidden. Without dgBoundLines it is
  // allowed whatever the colours.
  const bool Bound = FOptions.Contains(dgBoundLines);
  SetPixelScrolling(!(Bound && (!FOptions.Contains(dgHorizLines) || FBoundLines != HorizLines())));
}

TColor TStandardDesigner::LineColor(bool Horizontal) const {
  if (FOptions.Contains(dg3DTitle)) return clBlack;
  // Without dg3DTitle each direction falls back on the other's colour: with HorizLines clSilver
  // and VertLines clNone both directions come out silver. If both are clNone the result is clNone,
  // and Line then draws nothing.
  const TColor First = Horizontal ? HorizLines() : VertLines();
  const TColor Other = Horizontal ? VertLines() : HorizLines();
  return First != clNone ? First : Other;
}

void TStandardDesigner::GetVertLineWidths(Integer& Inner, Integer& Last) {
  // An inner band ends in two lines with a margin column between them, at right - 3, right - 2 and
  // right - 1. The last band has the single line at right - 1.
  Inner = 3;
  Last = 1;
}

void TStandardDesigner::GetRowLineWidths(Integer& Top, Integer& Bottom) {
  Top = 0;
  Bottom = FOptions.Contains(dgHorizLines) ? 1 : 0;
}

void TStandardDesigner::GetTitleLineWidths(Integer& Top, Integer& Bottom) {
  Top = 0;
  // Two lines with a margin line between them, which PaintTitleBackground draws at H - 3, H - 2
  // and H - 1. PaintIndicatorCell and PaintTitleEdges stop short of them using the same numbers,
  // so these have to change together.
  Bottom = 3;
}

void TStandardDesigner::AssignDesigner(TtxDesigner* Source) {
  TtxBaseDesigner::AssignDesigner(Source);
  auto* S = dynamic_cast<TStandardDesigner*>(Source);
  if (!S) return;
  AssignCommonLook(this, S);
  // The setters return early when nothing changes, so copying between equal designers causes no
  // repaint from these properties.
  SetTitleSeparator(S->TitleSeparator());
  SetMarginLines(S->MarginLines());
  SetBoundLines(S->BoundLines());
  // Last: the option writer derives FlatCaption and FlatFooter.
  SetOptions(S->Options());
}

void TStandardDesigner::PaintTitleFace(TCustomTabrix* Grid, TtxPaintInfo* PaintInfo,
                                       const TRect& Rect) {
  TtxBaseDesigner::PaintTitleFace(Grid, PaintInfo, Rect);
  TCanvas* C = PaintInfo->StripCanvas();
  Frame(C, clBlack, Rect);
  if (FOptions.Contains(dg3DTitle)) {
    TRect Inner = Rect;
    // A face of 80 x 20 gives an inner rectangle from (1, 1) to (79, 19), so the raised edge stays
    // clear of the black frame.
    InflateRect(Inner, -1, -1);
    Edge(C, Inner, BDR_RAISEDINNER, BF_RECT);
  }
}

void TStandardDesigner::PaintCaption(TtxPaintInfo* PaintInfo, const TRect& Rect) {
  TCanvas* C = PaintInfo->StripCanvas();
  TRect R = Rect;
  Fill(C, CaptionColor(), R);
  BottomLine(C, LineColor(true), R);
  // As in TLiteDesigner, a flat caption keeps its bottom line but gets neither a right line nor an
  // edge.
  if (FlatCaption()) return;
  RightLine(C, LineColor(false), R);
  R = LessRightBottom(R, 1, 1);
  if (FOptions.Contains(dg3DTitle)) Edge(C, R, BDR_RAISEDINNER, BF_RECT);
}

void TStandardDesigner::PaintIndicatorCell(TtxPaintInfo* PaintInfo, TtxCustomRowDef* RowDef,
                                           const TRect& Rect) {
  TCanvas* C = PaintInfo->StripCanvas();
  TRect R = Rect;
  // The title cell keeps the title background (with its three lines at the bottom).
  if (RowDef) Fill(C, TitleColor(), R);
  BottomLine(C, LineColor(true), R);
  // In a title cell 23 pixels high the three bottom lines are at y = 20, 21 and 22. The right line
  // then runs from y = 0 to 20 and joins the first of them, and the next step leaves 20 pixels, y
  // = 0 to 19, for the edge and the inherited content.
  RightLine(C, LineColor(false), R, RowDef ? 0 : 2);
  R = LessRightBottom(R, 1, RowDef ? 1 : 3);
  if (!RowDef && IndicatorTitlePressed(PaintInfo)) {
    if (RaisedTitles())
      Edge(C, R, BDR_SUNKENOUTER, BF_RECT);
    else
      Invert(C, R);
  } else if (FOptions.Contains(dg3DTitle)) {
    Edge(C, R, BDR_RAISEDINNER, BF_RECT);
  }
  TtxBaseDesigner::PaintIndicatorCell(PaintInfo, RowDef, R);
}

void TStandardDesigner::PaintTitleBackground(TtxPaintInfo* PaintInfo) {
  TtxBaseDesigner::PaintTitleBackground(PaintInfo);
  TCanvas* C = PaintInfo->StripCanvas();
  const Integer H = PaintInfo->GetTitleHeight();
  const Integer Right = DataRight(PaintInfo);
  // Starts at x = 0 rather than at the first band, so the lines also pass through the indicator's
  // title cell, which does not fill its background for that reason.
  Line(C, LineColor(true), 0, H - 3, Right, H - 3);
  Line(C, FMarginLines, 0, H - 2, Right, H - 2);
  Line(C, LineColor(true), 0, H - 1, Right, H - 1);
}

void TStandardDesigner::PaintTitleEdges(TtxPaintInfo* PaintInfo, TtxGroupInfo* Band) {
  TtxBaseDesigner::PaintTitleEdges(PaintInfo, Band);
  TCanvas* C = PaintInfo->StripCanvas();
  // Taking two pixels off ends the vertical lines on the first of the three bottom lines: for a
  // title band of 23 they run from y = 0 to 20 and leave the margin line at y = 21 uncut.
  const Integer H = PaintInfo->GetTitleHeight() - 2;
  const Integer Right = BandRight(Band);
  Line(C, LineColor(false), Right - 1, 0, Right - 1, H);
  if (!IsLastBand(Band)) {
    Line(C, LineColor(false), Right - 3, 0, Right - 3, H);
    // Without margin lines the middle column is painted in the title colour, so the two outer
    // lines still read as a pair.
    Line(C, FOptions.Contains(dgMarginLines) ? FMarginLines : TitleColor(), Right - 2, 0, Right - 2, H);
  }
  if (FTitleSeparator != clNone) PaintColumnSeparators(PaintInfo, Band, FTitleSeparator, -1);
  if (!FOptions.Contains(dg3DTitle)) return;
  TtxCustomColumn* Pressed = PressedTitle(PaintInfo);
  ForEachShowingTitle(PaintInfo, Band, [&](TtxCustomColumn* Column, const TRect& R) {
    // Comes after the band lines and separators, so the edges lie on top of them where they touch.
    // With no pressed column each title gets the raised edge.
    Edge(C, R, Column == Pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  });
}

void TStandardDesigner::PaintRowLines(TtxPaintInfo* PaintInfo, TtxCustomRowDef* RowDef) {
  TtxBaseDesigner::PaintRowLines(PaintInfo, RowDef);
  if (!RowDef) return;
  TCanvas* C = PaintInfo->StripCanvas();
  const Integer H = RowDef->Height();
  const bool LastOnScreen = RowDef->IsLast();
  const Integer Right = DataRight(PaintInfo);
  // Two local functions, because the order in which they run is chosen at the end. The bound line
  // replaces the row line on the last row and starts at x = 0, while a row line starts at the
  // indentation.
  auto Horizontal = [&] {
    if (FOptions.Contains(dgBoundLines) && LastOnScreen)
      Line(C, FBoundLines, 0, H - 1, Right, H - 1);
    else if (FOptions.Contains(dgHorizLines))
      Line(C, HorizLines(), Indentation(PaintInfo, RowDef), H - 1, Right, H - 1);
  };
  auto Vertical = [&] {
    // On the last row the lines leave the bound line alone.
    const Integer Bottom = LastOnScreen ? H - 1 : H;
    GroupingLines(C, VertLines(), PaintInfo, RowDef->Level(), Bottom);
    // With dgMarginLines off the middle column takes the row's background colour, which hides
    // anything drawn there earlier.
    const TColor Margin = FOptions.Contains(dgMarginLines) ? FMarginLines : PaintInfo->BackgroundColor();
    ForEachShownBand(PaintInfo, RowDef, [&](TtxGroupInfo* Band) {
      const Integer BR = BandRight(Band);
      Line(C, VertLines(), BR - 1, 0, BR - 1, Bottom);
      if (IsLastBand(Band)) return;
      Line(C, VertLines(), BR - 3, 0, BR - 3, Bottom);
      Line(C, Margin, BR - 2, 0, BR - 2, Bottom);
    });
  };
  // Whichever set is drawn second wins at the crossings. With dgHorizBackground and equal levels
  // the vertical lines run unbroken; where the row's bottom level differs from its own level, the
  // horizontal line goes on top.
  if (FOptions.Contains(dgHorizBackground) && RowDef->Level() == RowDef->BottomLevel()) {
    Horizontal();
    Vertical();
  } else {
    Vertical();
    Horizontal();
  }
}

void TStandardDesigner::PaintFooterSurface(TtxPaintInfo* PaintInfo, TtxCustomRowDef* RowDef) {
  TtxBaseDesigner::PaintFooterSurface(PaintInfo, RowDef);
  if (!RowDef) return;
  TCanvas* C = PaintInfo->StripCanvas();
  const Integer H = PaintInfo->GetFooterHeight();
  TtxGroupInfo* Last = LastBand(PaintInfo);
  GroupingLines(C, VertLines(), PaintInfo, RowDef->Level(), H);
  // As in TLiteDesigner, the grouping lines need no last band, but the two lines below are placed
  // by it.
  if (!Last) return;
  Line(C, VertLines(), BandRight(Last) - 1, 0, BandRight(Last) - 1, H);
  if (FOptions.Contains(dgHorizLines))
    Line(C, HorizLines(), Indentation(PaintInfo, RowDef), H - 1, BandRight(Last), H - 1);
}

// ---- RTTI -----------------------------------------------------------------------------------

namespace {

// The look properties every designer publishes, with the line colours its constructor sets as
// their defaults (the inspector has no VertLines and no FocusRectKind).
struct TLookDefaults {
  // The two flags decide whether the property is published at all. When VertLines is false its
  // default colour is not read, so the inspector can pass any value there.
  bool VertLines;
  bool FocusRectKind;
  TColor VertLinesDefault;
  TColor HorizLines;
  TColor CellSeparator;
};

// Default describes a value for storing and does not set it. The colours passed in D must
// therefore equal what the designer's constructor leaves in place.
template <class B>
void PublishLook(B& Builder, const TLookDefaults& D) {
  Builder.Publish("CaptionColor").Publish("TitleColor").Publish("FixedColor").Publish("NodeColor");
  Builder.Publish("FooterColor").Publish("GroupPanelColor").Publish("NodeButtonColor");
  Builder.Publish("NodeButtonFrameColor").Publish("NodeButtonShadowColor");
  Builder.Publish("SelectedCell").Publish("SelectedRow").Publish("SelectedCellText");
  Builder.Publish("SelectedRowText").Publish("HiddenSelection").Publish("SelectedCellFill");
  Builder.Publish("SelectedRowFill").Publish("UltraSoftSelectedCell").Publish("UltraSoftSelectedRow");
  if (D.FocusRectKind) Builder.Publish("FocusRectKind");
  Builder.Publish("CaptionFont").Publish("TitleFont").Publish("CellFont").Publish("FooterFont");
  Builder.Publish("NodeFont").Publish("GroupPanelFont");
  Builder.Publish("TitleMargins").Publish("CellMargins").Publish("FooterMargins").Publish("NodeMargins");
  if (D.VertLines) Builder.Publish("VertLines").Default(D.VertLinesDefault);
  Builder.Publish("HorizLines").Default(D.HorizLines);
  Builder.Publish("CellSeparator").Default(D.CellSeparator);
  // The same for each designer that comes through here; TdsgList publishes the property again with
  // its own default, clGray.
  Builder.Publish("RowSeparator").Default(clNone);
  Builder.Publish("FooterSurfaceColor").Publish("FooterLines");
}

}  // namespace

TClass TLiteDesigner::StaticClass() {
  // Runs once, on the first call. Asking for the parent's class inside it makes sure the ancestor
  // is built first.
  static TClass C = [] {
    TClassBuilder<TLiteDesigner> B("TLiteDesigner", TtxBaseDesigner::StaticClass());
    PublishLook(B, {true, true, clSilver, clSilver, clSilver});
    B.Publish("FlatCaption").Publish("FlatFooter");
    // Prop ties the name to this class's own getter and setter, so a loaded value passes through
    // the same change handling as one set in code.
    B.Prop<&TLiteDesigner::TitleStyle, &TLiteDesigner::SetTitleStyle>("TitleStyle",
                                                                      TypeInfo_TLiteDsgnTitleStyle())
        .Default(lts3D);
    B.Prop<&TLiteDesigner::ShowLines, &TLiteDesigner::SetShowLines>("ShowLines", TypeInfoOf<bool>())
        .Default(true);
    B.Prop<&TLiteDesigner::ShowLastLine, &TLiteDesigner::SetShowLastLine>("ShowLastLine",
                                                                          TypeInfoOf<bool>())
        .Default(true);
    return B.Build();
  }();
  return C;
}

// The presets store what differs from their own construction.
TClass TdsgDataList::StaticClass() {
  static TClass C = TClassBuilder<TdsgDataList>("TdsgDataList", TLiteDesigner::StaticClass())
                        .Publish("FocusRectKind").Default(frcNone)
                        .Publish("SelectedCellFill").Default(false)
                        .Publish("SelectedRowFill").Default(true)
                        .Publish("HorizLines").Default(clNone)
                        .Publish("ShowLastLine").Default(false)
                        .Build();
  return C;
}

TClass TdsgClassic::StaticClass() {
  static TClass C = TClassBuilder<TdsgClassic>("TdsgClassic", TLiteDesigner::StaticClass()).Build();
  return C;
}

TClass TdsgList::StaticClass() {
  static TClass C = TClassBuilder<TdsgList>("TdsgList", TLiteDesigner::StaticClass())
                        .Publish("FocusRectKind").Default(frcRow)
                        .Publish("SelectedCell").Default(clNone)
                        .Publish("SelectedCellText").Default(clNone)
                        .Publish("SelectedCellFill").Default(false)
                        .Publish("SelectedRowFill").Default(true)
                        .Publish("VertLines").Default(clNone)
                        .Publish("HorizLines").Default(clNone)
                        .Publish("CellSeparator").Default(clNone)
                        .Publish("RowSeparator").Default(clGray)
                        .Publish("ShowLines").Default(false)
                        .Publish("ShowLastLine").Default(false)
                        .Build();
  return C;
}

TClass TdsgFlat::StaticClass() {
  static TClass C = TClassBuilder<TdsgFlat>("TdsgFlat", TLiteDesigner::StaticClass())
                        .Publish("TitleStyle").Default(ltsFlat)
                        .Build();
  return C;
}

TClass TInspectorDesigner::StaticClass() {
  static TClass C = [] {
    TClassBuilder<TInspectorDesigner> B("TInspectorDesigner", TtxBaseDesigner::StaticClass());
    // The stored default of HorizLines is what the constructor sets (clGray), so that every
    // other value, clSilver included, round-trips through the form.
    PublishLook(B, {false, false, clBlack, clGray, clSilver});
    B.Publish("FlatCaption").Publish("FlatFooter");
    // The constructor assigns neither FlatTitle nor SurfaceColor, so the defaults given here have
    // to match the initial values of the members.
    B.Prop<&TInspectorDesigner::FlatTitle, &TInspectorDesigner::SetFlatTitle>("FlatTitle",
                                                                               TypeInfoOf<bool>())
        .Default(true);
    B.Prop<&TInspectorDesigner::SurfaceColor, &TInspectorDesigner::SetSurfaceColor>(
         "SurfaceColor", TypeInfo_TColor())
        .Default(clBtnFace);
    return B.Build();
  }();
  return C;
}

TClass TStandardDesigner::StaticClass() {
  static TClass C = [] {
    TClassBuilder<TStandardDesigner> B("TStandardDesigner", TtxBaseDesigner::StaticClass());
    PublishLook(B, {true, true, clBlack, clBlack, clBlack});
    // With no default, Options is not left out for being equal to some standard value. FlatCaption
    // and FlatFooter are not published here, unlike in the other designers, because SetOptions
    // derives both.
    B.Prop<&TStandardDesigner::Options, &TStandardDesigner::SetOptions>("Options",
                                                                        TypeInfo_TStdDsgnOptions())
        .NoDefault();
    B.Prop<&TStandardDesigner::TitleSeparator, &TStandardDesigner::SetTitleSeparator>(
         "TitleSeparator", TypeInfo_TColor())
        .Default(clBlack);
    B.Prop<&TStandardDesigner::MarginLines, &TStandardDesigner::SetMarginLines>("MarginLines",
                                                                                TypeInfo_TColor())
        .Default(clSilver);
    B.Prop<&TStandardDesigner::BoundLines, &TStandardDesigner::SetBoundLines>("BoundLines",
                                                                              TypeInfo_TColor())
        .Default(clBlack);
    return B.Build();
  }();
  return C;
}

// ---- shared instances -----------------------------------------------------------------------

namespace {

template <class T>
void MakeWhenMissing(T*& Ref, TComponent* Owner) {
  // Leaves an existing instance and its settings untouched, so it can be called any number of
  // times. A null Owner is accepted and gives an object that belongs to nobody.
  if (!Ref) Ref = New<T>(Owner);
}

}  // namespace

static void ForgetSharedDesigner(TtxDesigner* Designer) {
  // Only clears the reference and frees nothing, since it is called from the designer's own
  // destruction. The generic parameter takes each pointer by reference with its own type, and the
  // comparison is made as base pointers.
  auto Drop = [Designer](auto*& Ref) {
    if (Ref == Designer) Ref = nullptr;
  };
  Drop(SharedStandardDesigner);
  Drop(SharedClassicDesigner);
  Drop(SharedListDesigner);
  Drop(SharedFlatDesigner);
  Drop(SharedInspectorDesigner);
  Drop(DataListDesigner);
}

void CreateSharedDesigners() {
  // Without the application object (asked for after it was destroyed) they belong to nobody
  // and the unit's end frees them.
  TComponent* Owner = Application;
  MakeWhenMissing(SharedStandardDesigner, Owner);
  MakeWhenMissing(SharedClassicDesigner, Owner);
  MakeWhenMissing(SharedListDesigner, Owner);
  MakeWhenMissing(SharedFlatDesigner, Owner);
  // The outer test limits the margin settings to the moment of creation; otherwise each call to
  // GetSharedDesigner would reset margins changed since then.
  if (!SharedInspectorDesigner) {
    MakeWhenMissing(SharedInspectorDesigner, Owner);
    SharedInspectorDesigner->CellMargins()->SetTopMargin(1);
    SharedInspectorDesigner->CellMargins()->SetBottomMargin(1);
  }
}

TtxBaseDesigner* GetSharedDesigner(TtxDesignKind Kind) {
  // A custom kind has no shared designer, and leaving here avoids creating the others for nothing.
  if (Kind == tdkCustom) return nullptr;
  // Replaces any shared designer freed in the meantime, so the pointers read below are not null.
  // They remain shared property: freeing one takes it away from the other grids that use it.
  CreateSharedDesigners();
  switch (Kind) {
    case tdkDefault: return SharedStandardDesigner;
    case tdkClassic: return SharedClassicDesigner;
    case tdkFlat: return SharedFlatDesigner;
    case tdkList: return SharedListDesigner;
    case tdkInspector: return SharedInspectorDesigner;
    case tdkCustom: break;
  }
  return nullptr;
}

void InitializeCommUnit() {
  // The grid units may start before the forms unit: the application object that owns the
  // shared designers is made on demand (the forms unit's own start-up then keeps it).
  InitApplication();
  // Makes the class names known, so that stored forms can name these designers.
  RegisterClasses({TLiteDesigner::StaticClass(), TdsgDataList::StaticClass(),
                   TdsgClassic::StaticClass(), TdsgList::StaticClass(), TdsgFlat::StaticClass(),
                   TInspectorDesigner::StaticClass(), TStandardDesigner::StaticClass()});
  CreateSharedDesigners();
  // Without an owner it does not go with the application object; FinalizeCommUnit frees it.
  MakeWhenMissing(DataListDesigner, nullptr);
}

void FinalizeCommUnit() {
  FreeAndNil(DataListDesigner);
  // Shared designers the application owns go with it; those nobody owns go now.
  auto FreeUnowned = [](auto*& Ref) {
    // If the application object was destroyed earlier, its designers have already cleared these
    // references through BeforeDestruction, so the null test keeps Owner() from being asked of a
    // dead object. Designers that still have an owner are left to it, which avoids freeing them
    // twice.
    if (Ref && !Ref->Owner()) FreeAndNil(Ref);
  };
  FreeUnowned(SharedStandardDesigner);
  FreeUnowned(SharedClassicDesigner);
  FreeUnowned(SharedListDesigner);
  FreeUnowned(SharedFlatDesigner);
  FreeUnowned(SharedInspectorDesigner);
}
