// The grid's window side: freezing, invalidation, the entry of painting and the window
// messages other than mouse, key and scroll messages.
//
// How a paint travels: any part of the grid asks for a repaint with one of the Invalidate...
// operations (nothing happens while frozen or before the window exists; the background is
// never erased). WM_PAINT reaches Paint, which works out from the clip rectangle which bands,
// rows and parts (group panel, caption, titles, rows, footer, indicator, filter bar) need
// drawing, hands that to the active designer in the paint information, lets it draw into a
// work bitmap and copies the bitmap to the screen.
//
// Client area from top to bottom:
//   group panel | caption | titles | rows (data top .. footer band top) | footer | filter bar
// the indicator is the strip at the left, the system columns follow it, then the user bands.
#include <memory>

#include "grid/lu_ctl.h"
#include "grid/lu_env.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/forms.h"
#include "runtime/lu_rtm_draw.h"

// ---- freezing ---------------------------------------------------------------------------------

void TCustomTabrix::FreezeGrid() {
  ++FFreezeCount;
  FPaintingEnabled = false;
}

void TCustomTabrix::UnfreezeGrid(bool Refresh) {
  if (FFreezeCount == 0)
    throw EDBTabrix("Method call was cancelled (%s)", {String("UnfreezeGrid")});
  if (--FFreezeCount > 0) return;
  FPaintingEnabled = true;
  if (!Refresh) return;
  UpdateHorzScrollBar(true);
  UpdateVertScrollBar();
  InvalidateGrid();
}

// ---- invalidation -------------------------------------------------------------------------------

// A grid being destroyed repaints nothing: its parts leave one by one.
bool TCustomTabrix::CanInvalidate() {
  return FPaintingEnabled && HandleAllocated() && IsNotDestroying();
}

void TCustomTabrix::InvalidateArea(const TRect& R) {
  if (!CanInvalidate() || IsRectEmpty(R)) return;
  InvalidateRect(Handle(), &R, false);
}

Integer TCustomTabrix::TitleBandTop() const { return GroupPanelAreaHeight() + CaptionAreaHeight(); }

Integer TCustomTabrix::FooterBandTop() {
  return ClientHeight() - FooterAreaHeight() - FilterBarAreaHeight();
}

void TCustomTabrix::InvalidateGrid() {
  if (CanInvalidate()) InvalidateArea(ClientRect());
}

void TCustomTabrix::InvalidateTitles() {
  if (!CanInvalidate() || !FColumns->HasBands() || TitleAreaHeight() <= 0) return;
  InvalidateArea(TRect{0, TitleBandTop(), ClientWidth(), DataTop()});
}

// The column at a grid-wide index (system columns negative) whose band is in view, with the
// band's horizontal extent; nil for an index outside -m..Count-1 or a band out of view.
TtxCustomColumn* TCustomTabrix::ColumnInView(Integer ColumnIndex, TRect& BandRect) {
  if (ColumnIndex < -FSystemColumns->Count() || ColumnIndex >= FColumns->Count()) return nullptr;
  TtxCustomColumn* Column = FColumns->GetColumn(ColumnIndex);
  if (!Column) return nullptr;
  TtxCustomColumns* Owner = ColumnIndex < 0 ? FSystemColumns : FColumns;
  TtxGroupInfo* Band = Column->Band();
  if (!Band || !Owner->IsColumnInView(Column, true)) return nullptr;
  BandRect = TRect{Band->ScreenX, 0, Band->ScreenX + Band->FullWidth, ClientHeight()};
  return Column;
}

void TCustomTabrix::InvalidateTitle(Integer ColumnIndex) {
  if (!CanInvalidate() || TitleAreaHeight() <= 0) return;
  TRect R;
  if (!ColumnInView(ColumnIndex, R)) return;
  R.Top = TitleBandTop();
  R.Bottom = DataTop();
  InvalidateArea(R);
}

void TCustomTabrix::InvalidateFooter(Integer ColumnIndex) {
  if (!CanInvalidate() || FooterAreaHeight() <= 0) return;
  TRect R;
  if (!ColumnInView(ColumnIndex, R)) return;
  R.Top = FooterBandTop();
  InvalidateArea(R);
}

void TCustomTabrix::InvalidateColumn(Integer ColumnIndex) {
  if (!CanInvalidate()) return;
  TRect R;
  if (ColumnInView(ColumnIndex, R)) InvalidateArea(R);
}

void TCustomTabrix::InvalidateCell(Integer ColumnIndex, Integer Row) {
  if (!CanInvalidate() || Row < 0) return;
  TRect R;
  if (!ColumnInView(ColumnIndex, R)) return;
  // Without that row the rectangle is empty at the data top.
  R.Top = R.Bottom = DataTop();
  if (Row < FRowDefs->Count()) {
    TtxCustomRowDef* RowDef = FRowDefs->Items(Row);
    R.Top = DataTop() + RowDef->GetTop();
    R.Bottom = R.Top + RowDef->Height();
  }
  InvalidateArea(R);
}

// The designer's edge insets reach into the neighbouring rows: a row after the first includes
// the inset above it, a fully visible row the inset below it.
void TCustomTabrix::InvalidateRow(Integer Row) {
  if (!CanInvalidate() || !RowsPresent() || Row < 0) return;
  if (Row >= FRowDefs->Count()) {
    InvalidateArea(TRect{0, RowsBottom(), ClientWidth(), RowsRegionBottom()});
    return;
  }
  TRect Insets{0, 0, 0, 0};
  FActiveDesigner->GetEdgeInsets(Insets);
  TtxCustomRowDef* RowDef = FRowDefs->Items(Row);
  TRect R{0, DataTop() + RowDef->GetTop(), ClientWidth(), 0};
  R.Bottom = R.Top + RowDef->Height();
  if (Row > 0) R.Top -= Insets.Top;
  if (Row < FRowDefs->GetFullyVisibleCount()) R.Bottom -= Insets.Bottom;
  InvalidateArea(R);
}

void TCustomTabrix::InvalidateCurrentRow() { InvalidateRow(FCurrentRow); }

void TCustomTabrix::InvalidateRows() {
  if (CanInvalidate()) InvalidateArea(TRect{0, DataTop(), ClientWidth(), FooterBandTop()});
}

// From the caption area's height, which is at or above the title band: a little more than the
// indicator's own cells, which is harmless.
void TCustomTabrix::InvalidateIndicator() {
  if (!CanInvalidate() || !FShowIndicator) return;
  InvalidateArea(
      TRect{0, CaptionAreaHeight(), IndicatorWidth(), ClientHeight() - FooterAreaHeight()});
}

void TCustomTabrix::InvalidateFooters() {
  if (!CanInvalidate() || FooterAreaHeight() <= 0) return;
  const Integer Top = RowsBottom() + EmptyHeight();
  InvalidateArea(TRect{0, Top, ClientWidth(), Top + FooterAreaHeight()});
}

void TCustomTabrix::InvalidateGroupPanel() {
  if (CanInvalidate() && FShowGroupPanel)
    InvalidateArea(TRect{0, 0, ClientWidth(), GroupPanelAreaHeight()});
}

void TCustomTabrix::InvalidateCaption() {
  if (CanInvalidate() && FShowCaption)
    InvalidateArea(TRect{0, GroupPanelAreaHeight(), UsedWidth(),
                         GroupPanelAreaHeight() + CaptionAreaHeight()});
}

void TCustomTabrix::InvalidateFilterBar() {
  if (CanInvalidate() && FilterBarAreaHeight() > 0)
    InvalidateArea(TRect{0, ClientHeight() - FilterBarAreaHeight(), ClientWidth(), ClientHeight()});
}

// ---- painting ---------------------------------------------------------------------------------

namespace {

bool Meets(const TRect& Clip, Integer Top, Integer Bottom) {
  return Bottom > Top && Clip.Top < Bottom && Clip.Bottom > Top;
}

// Excludes the visible in-place editor from a canvas clip for as long as it lives.
class TEditorClipExclusion {
 public:
  TEditorClipExclusion(TCanvas* Canvas, TWinControl* Editor) : FCanvas(Canvas) {
    if (!Editor || !Editor->Visible()) return;
    FSaved = SaveDC(FCanvas->Handle());
    const TRect R = Editor->BoundsRect();
    ExcludeClipRect(FCanvas->Handle(), R.Left, R.Top, R.Right, R.Bottom);
  }
  ~TEditorClipExclusion() {
    if (FSaved) RestoreDC(FCanvas->Handle(), FSaved);
  }
  TEditorClipExclusion(const TEditorClipExclusion&) = delete;
  TEditorClipExclusion& operator=(const TEditorClipExclusion&) = delete;

 private:
  TCanvas* FCanvas;
  Integer FSaved = 0;
};

}  // namespace

bool TCustomTabrix::CanPaint() const {
  return FPaintingEnabled && !IsLoading() && FRowLayoutEnabled && IsNotDestroying();
}

void TCustomTabrix::Paint() {
  const TRect Clip = Canvas()->ClipRect();
  if (!CanPaint() || IsRectEmpty(Clip)) return;
  try {
    TColor Background = Color();
    FActiveDesigner->GetBackgroundColor(Background);
    FPaintInfo->SetBackgroundColor(Background);
    TOwnedPtr<TBitmap> Work(New<TBitmap>());
    Work->SetSize(7, 7);
    Work->Canvas()->Brush()->SetColor(Background);
    Work->Canvas()->FillRect(TRect{0, 0, 7, 7});
    if (!FColumns->HasBands()) {
      PaintBackgroundOnly();
      return;
    }
    FPaintInfo->SetCanvas(Work->Canvas());
    TRect PaintRect = ChoosePaintBands(Clip);
    CollectPaintParts(Clip, PaintRect);
    PaintThroughDesigner(Work.get(), PaintRect);
    FPaintInfo->SetCanvas(nullptr);
  } catch (const Exception&) {
    // The application's handler shows it (an abort stays silent) and painting ends normally.
    FPaintInfo->SetCanvas(nullptr);
    if (!Application) throw;
    Application->HandleException(this);
  } catch (...) {
    FPaintInfo->SetCanvas(nullptr);
    throw;
  }
}

void TCustomTabrix::PaintBackgroundOnly() {
  TCanvas* C = Canvas();
  C->Brush()->SetColor(Color());
  C->FillRect(ClientRect());
  C->Font()->Assign(Font());
  FActiveDesigner->ApplyFont(dfCell, C->Font());
}

// Both walks run over every band in view, system bands first; the last match wins:
//   first band   its left edge at or left of the clip's left
//   last band    its left edge left of the clip's right
TRect TCustomTabrix::ChoosePaintBands(const TRect& Clip) {
  Integer FirstBand = -FSystemColumns->BandCount();
  Integer LastBand = FColumns->BandCount() - 1;
  for (Integer B = -FSystemColumns->BandCount(); B < FColumns->BandCount(); ++B) {
    TtxGroupInfo* Band = FPaintInfo->GetBand(B);
    if (!Band || !Band->InView) continue;
    if (Band->ScreenX <= Clip.Left) FirstBand = B;
    if (Band->ScreenX < Clip.Right) LastBand = B;
  }
  FPaintInfo->SetFirstBand(FirstBand);
  FPaintInfo->SetLastBand(LastBand);
  TRect PaintRect = Clip;
  if (TtxGroupInfo* First = FPaintInfo->GetBand(FirstBand))
    PaintRect.Left = First->ScreenX - (FirstBand == 0 ? GetGroupIndent() : 0);
  return PaintRect;
}

// Parts a clip meets, only when it begins left of the used width:
//   indicator     the clip begins in it                  left := 0
//   group panel   its top lies inside it                 top := 0
//   caption       its band meets the clip                top := band top when the clip begins in it
//   titles        the same
//   footer        its top is above the clip's bottom     top := its top when the clip begins
//                                                        below it; bottom := its bottom
//   filter bar    it meets the clip                      bottom := its bottom
//   rows          rows present, the clip meets the data  first/last row at the clip's top and
//                 area                                   bottom; top := first row's top
// The rows flag is dropped for a clip that ends within the indicator (the row range stays) and
// without active data (then there are no rows either).
void TCustomTabrix::CollectPaintParts(const TRect& Clip, TRect& PaintRect) {
  Word Parts = 0;
  FPaintInfo->SetFirstRow(-1);
  FPaintInfo->SetLastRow(-1);
  if (Clip.Left < UsedWidth()) {
    if (Clip.Left < IndicatorWidth()) {
      Parts |= ppIndicator;
      PaintRect.Left = 0;
    }
    if (FShowGroupPanel && Clip.Top < GroupPanelAreaHeight()) {
      Parts |= ppGroupPanel;
      PaintRect.Top = 0;
    }
    const Integer CaptionTop = GroupPanelAreaHeight();
    if (FShowCaption && Meets(Clip, CaptionTop, TitleBandTop())) {
      Parts |= ppCaption;
      if (Clip.Top >= CaptionTop) PaintRect.Top = CaptionTop;
    }
    if (FShowTitles && Meets(Clip, TitleBandTop(), DataTop())) {
      Parts |= ppTitles;
      if (Clip.Top >= TitleBandTop()) PaintRect.Top = TitleBandTop();
    }
    const Integer FooterTop = FooterBandTop();
    if (FShowFooters && FooterTop < Clip.Bottom) {
      Parts |= ppFooter;
      if (Clip.Top > FooterTop) PaintRect.Top = FooterTop;
      PaintRect.Bottom = FooterTop + FooterAreaHeight();
    }
    const Integer BarTop = ClientHeight() - FilterBarAreaHeight();
    if (FilterBarAreaHeight() > 0 && Meets(Clip, BarTop, ClientHeight())) {
      Parts |= ppFilterBar;
      PaintRect.Bottom = ClientHeight();
    }
    if (RowsPresent() && FRowDefs->Count() > 0 && Meets(Clip, DataTop(), FooterTop)) {
      Parts |= ppRows;
      const Integer FirstRow = std::max(0, FRowDefs->RowAtY(Clip.Top - DataTop()));
      const Integer LastRow =
          std::min(FRowDefs->Count() - 1, FRowDefs->RowAtY(Clip.Bottom - DataTop()));
      FPaintInfo->SetFirstRow(FirstRow);
      FPaintInfo->SetLastRow(LastRow);
      if (Clip.Top >= DataTop()) PaintRect.Top = DataTop() + FRowDefs->Items(FirstRow)->GetTop();
      if (Clip.Right <= IndicatorWidth()) Parts &= static_cast<Word>(~ppRows);
      if (!FDataActive) {
        Parts &= static_cast<Word>(~ppRows);
        FPaintInfo->SetFirstRow(-1);
        FPaintInfo->SetLastRow(-1);
      }
    }
  }
  FPaintInfo->SetParts(Parts);
  FPaintInfo->SetPaintRect(PaintRect);
}

void TCustomTabrix::PaintThroughDesigner(TBitmap* Work, const TRect& PaintRect) {
  Work->SetSize(std::max(1, PaintRect.Width()), std::max(1, PaintRect.Height()));
  TEditorClipExclusion Exclusion(Canvas(), FInplaceEditor);
  FActiveDesigner->PaintGrid(this, FPaintInfo);
  Canvas()->Draw(PaintRect.Left, PaintRect.Top, Work);
}

void TCustomTabrix::PaintCell(TCanvas* ACanvas, Word Flags, Integer Row, Integer Band) {
  if (!ACanvas || !FColumns->HasBands() || !CanPaint()) return;
  TtxGroupInfo* Info = FPaintInfo->GetBand(Band);
  if (!Info) return;
  TtxCustomRowDef* RowDef = Row >= 0 && Row < FRowDefs->Count() ? FRowDefs->Items(Row) : nullptr;
  if (!RowDef && !(Flags & ppTitles)) return;
  // Both tops move down past the designer's line above a row; the height is the row's (the
  // title area's when a title is painted without a row).
  const Integer LineAbove = FActiveDesigner->RowTopLineWidth();
  TRect R;
  R.Left = Info->ScreenX + (Band == 0 ? GetGroupIndent() : 0);
  R.Right = R.Left + Info->Width;
  R.Top = ((Flags & ppTitles) ? TitleBandTop() : DataTop() + RowDef->GetTop()) + LineAbove;
  R.Bottom = R.Top + (RowDef ? RowDef->Height() : TitleAreaHeight());
  if (IsRectEmpty(R)) return;
  TCanvas* Saved = FPaintInfo->Canvas();
  FPaintInfo->SetCanvas(ACanvas);
  FPaintInfo->SetParts(Flags);
  FPaintInfo->SetFirstBand(Band);
  FPaintInfo->SetLastBand(Band);
  FPaintInfo->SetFirstRow(RowDef ? Row : -1);
  FPaintInfo->SetLastRow(RowDef ? Row : -1);
  FPaintInfo->SetPaintRect(R);
  try {
    FActiveDesigner->PaintGrid(this, FPaintInfo);
  } catch (...) {
    FPaintInfo->SetCanvas(Saved);
    throw;
  }
  FPaintInfo->SetCanvas(Saved);
}

// ---- base drawing hooks ---------------------------------------------------------------------

void TCustomTabrix::DrawCaption(TRect Rect) {
  TCanvas* C = FPaintInfo->Canvas();
  if (!C) return;
  FActiveDesigner->TitleMargins()->Apply(Rect);
  DrawTextAligned(C->Handle(), Rect, FParamsCaption->Text(), FParamsCaption->Alignment(), tlCenter,
                  0, 0, false, true, false);
}

// Indicator images: 0 current, 1 selected, 2 current and selected, 3 editing, 4 inserting.
void TCustomTabrix::DrawIndicatorCell(bool IsDataRow, TRect Rect) {
  TCanvas* C = FPaintInfo->Canvas();
  if (!C) return;
  if (!IsDataRow) {
    if (!FParamsIndicator->HasTitleGlyph()) return;
    TBitmap* Glyph = FParamsIndicator->TitleGlyph();
    Integer X = Rect.Left + (Rect.Width() - Glyph->Width()) / 2;
    Integer Y = Rect.Top + (Rect.Height() - Glyph->Height()) / 2 + 1;
    if (FParamsIndicator->TitlePressed()) {
      ++X;
      ++Y;
    }
    DrawBitmapKeepColors(C, X, Y, Glyph);
    return;
  }
  const Integer Row = FPaintInfo->Row();
  if (Row < 0 || Row >= FRowDefs->Count()) return;
  TtxCustomRowDef* RowDef = FRowDefs->Items(Row);
  const bool Selected = FSelection->IsSelected(FTopRow + Row);
  Integer Image = -1;
  if (RowDef->IsCurrent()) {
    if (IsInserting())
      Image = 4;
    else if (IsEditing())
      Image = 3;
    else if (Selected)
      Image = 2;
    else
      Image = 0;
  } else if (Selected) {
    Image = 1;
  }
  TImageList* Images = IndicatorImageList();
  if (Image < 0 || !Images || Image >= Images->Count()) return;
  Images->Draw(C, Rect.Left + (Rect.Width() - Images->Width()) / 2,
               Rect.Top + (Rect.Height() - Images->Height()) / 2, Image);
}

// ---- window -------------------------------------------------------------------------------------

// A grid being freed loses its parts before the control below it gives up the focus and the
// window; the messages of that moment (focus, exit, size, frame) get the inherited handling only.

void TCustomTabrix::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style |= WS_TABSTOP;
  Params.Style &= ~static_cast<uint32_t>(WS_BORDER);
  Params.WindowClass.style = CS_DBLCLKS;
  if (FStyle && FStyle->BorderStyle() == bseEmpty)
    Params.ExStyle &= ~static_cast<uint32_t>(WS_EX_CLIENTEDGE);
  else
    Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomTabrix::CreateWnd() {
  TCustomControl::CreateWnd();
  if (!IsNotDestroying()) return;
  LayoutChanged();
  if (HandleAllocated()) FStyle->UpdateWindowRegion(this);
}

void TCustomTabrix::WMNCCalcSize(TMessage& M) {
  TCustomControl::WMNCCalcSize(M);
  if (!IsNotDestroying()) return;
  const Integer Shadow = FStyle->GetShadowSize();
  if (Shadow == 0 || M.LParam == 0) return;
  TRect& R = reinterpret_cast<TNCCalcSizeParams*>(M.LParam)->rgrc[0];
  R.Right -= Shadow;
  R.Bottom -= Shadow;
}

void TCustomTabrix::WMNCPaint(TMessage& M) {
  TCustomControl::WMNCPaint(M);
  if (!HandleAllocated() || !IsNotDestroying()) return;
  HDC DC = GetWindowDC(Handle());
  if (!DC) return;
  try {
    FStyle->DrawBorder(this, DC, Color());
  } catch (...) {
    ReleaseDC(Handle(), DC);
    throw;
  }
  ReleaseDC(Handle(), DC);
}

// The grid paints every pixel itself.
void TCustomTabrix::WMEraseBkgnd(TMessage& M) { M.Result = 1; }

void TCustomTabrix::WMNCHitTest(TMessage& M) { DefaultHandler(M); }

void TCustomTabrix::WMSize(TMessage& M) {
  if (!IsNotDestroying()) {
    TCustomControl::WMSize(M);
    return;
  }
  try {
    UpdateAvailableWidths();
    TCustomControl::WMSize(M);
    if (FColumns->HasBands()) LayoutChanged();
  } catch (...) {
    if (HandleAllocated()) FStyle->UpdateWindowRegion(this);
    throw;
  }
  if (HandleAllocated()) FStyle->UpdateWindowRegion(this);
}

void TCustomTabrix::CMFontChanged(TMessage& M) {
  TCustomControl::CMFontChanged(M);
  if (IsLoading() || !IsNotDestroying()) return;
  RecalcMetrics();
  InvalidateGrid();
}

// Arrows always; Tab unless whole rows are selected; characters unless nothing could use them
// (a read-only grid without auto-search that leaves Return to the form).
void TCustomTabrix::WMGetDlgCode(TMessage& M) {
  LRESULT Code = DLGC_WANTARROWS;
  if (FWantTabs && !FRowSelect) Code |= DLGC_WANTTAB;
  const bool AutoSearch = FParamsAutoSearch && FParamsAutoSearch->Enabled();
  if (!(FReadOnly && !AutoSearch && !FWantReturns)) Code |= DLGC_WANTCHARS;
  M.Result = Code;
}

void TCustomTabrix::CMWantSpecialKey(TMessage& M) {
  const Word Key = static_cast<Word>(M.WParam);
  if (Key == VK_ESCAPE)
    M.Result = IsEditing() ? 1 : 0;
  else if (Key == VK_RETURN)
    M.Result = (FWantReturns || IsEditing()) ? 1 : 0;
  else
    TCustomControl::CMWantSpecialKey(M);
}

void TCustomTabrix::WMSetFocus(TMessage& M) {
  TCustomControl::WMSetFocus(M);
  if (!IsNotDestroying()) return;
  auto* Editor = FInplaceEditor;
  if (Editor && Editor->Visible() && Editor->CanFocus()) Editor->SetFocus();
  InvalidateCurrentRow();
}

void TCustomTabrix::WMKillFocus(TMessage& M) {
  TCustomControl::WMKillFocus(M);
  if (!IsNotDestroying()) return;
  InvalidateCurrentRow();
  FParamsAutoSearch->StopSearch();
}

void TCustomTabrix::CMEnter(TMessage& M) {
  if (FFocusSuppressCount > 0) return;
  TCustomControl::CMEnter(M);
  if (!IsNotDestroying()) return;
  FFocusedMark = true;
  if (FStyle->NeedsHotTrackPaint(false))
    FStyle->UpdateWindowRegion(this);
  else
    InvalidateCurrentRow();
  if (AlwaysShowEditor() && GetKeyState(VK_LBUTTON) >= 0) ShowEditor(FCurrentColumn);
}

void TCustomTabrix::CMExit(TMessage& M) {
  if (FFocusSuppressCount > 0) return;
  if (!IsNotDestroying()) {
    TCustomControl::CMExit(M);
    return;
  }
  FFocusedMark = false;
  if (FStyle->NeedsHotTrackPaint(false))
    FStyle->UpdateWindowRegion(this);
  else
    InvalidateCurrentRow();
  if (FDataActive) {
    try {
      PerformExitAction();
    } catch (...) {
      if (CanFocus()) SetFocus();
      throw;
    }
  }
  TCustomControl::CMExit(M);
}
