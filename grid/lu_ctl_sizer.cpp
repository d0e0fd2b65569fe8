// The column sizer and the unit-wide layout objects.
//
// While the user drags a column border the sizer shows where the border would go with a 2-px
// white XOR line over the whole client height; drawing it again at the same x erases it, so
// tracking never repaints the grid. Only EndSize changes widths:
//   inner column          Width := new width (its line re-spreads, the band keeps its width)
//   last column of line   the band changes by the difference (every line of it follows)
// A border is within reach when the mouse is closer to it than the hot zone, which scales with
// the screen height (8 px per 640 px of screen, taken once at start-up).
//
// The default band stands in for the band of a column that has none yet (before its first
// layout, or while it is hidden), so that column geometry never has to test for it.

#include <algorithm>

#include "grid/lu_ctl.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/mathx.h"
#include "platform/ui/forms.h"

namespace {
TtxColumnSizer* GSizer = nullptr;
TtxGroupInfo* GDefaultBand = nullptr;
Integer GHotZone = 0;
}  // namespace

TtxColumnSizer* ColumnSizer() { return GSizer; }
Integer ColumnSizerHotZone() { return GHotZone; }
TtxGroupInfo* DefaultBand() { return GDefaultBand; }

void InitColumnLayout() {
  if (!GSizer) {
    GHotZone = MulDiv(Screen ? Screen->Height() : GetSystemMetrics(SM_CYSCREEN), 8, 640);
    if (GHotZone < 0) GHotZone = 0;
    GSizer = New<TtxColumnSizer>();
  }
  if (!GDefaultBand) {
    // Indexes, column bounds, widths and positions 0; one line, one column, in view.
    GDefaultBand = new TtxGroupInfo;
    TtxGroupInfo& b = *GDefaultBand;
    b.Index = b.LayoutNumber = b.EdgeKind = 0;
    b.FirstColumn = b.LastColumn = b.FirstShowing = b.SecondShowing = b.LastShowing = 0;
    b.Width = b.FullWidth = b.MinWidth = b.LineWidth = b.ContentWidth = b.X = b.ScreenX = 0;
    b.LineCount = 1;
    b.SingleColumn = true;
    b.HasStandalone = true;
    b.InView = true;
    b.Fixed = cfNone;
    b.HasFixedWidth = false;
  }
}

void DoneColumnLayout() {
  FreeAndNil(GSizer);
  delete GDefaultBand;
  GDefaultBand = nullptr;
}

// ---- TtxColumnSizer --------------------------------------------------------------------------

TClass TtxColumnSizer::StaticClass() {
  static TClass C = TClassBuilder<TtxColumnSizer>("TtxColumnSizer", TPersistent::StaticClass()).Build();
  return C;
}

bool TtxColumnSizer::HitTestBorder(TCustomTabrix* Grid, Integer X, Integer Y) {
  if (!Grid) return false;
  const Integer hot = GHotZone;
  const Integer clientWidth = Grid->ClientWidth();
  Integer area;
  if (Grid->ShowTitles()) {
    const Integer top = Grid->TitleBandTop();
    if (Y < top || Y >= top + Grid->TitleAreaHeight()) return false;
    area = gaTitle;
  } else {
    TtxCustomRowDefs* rows = Grid->RowDefs();
    if (!rows || rows->GetCount() == 0) return false;
    bool allowed = Grid->TestBehaviorOption(boRowSizingFullRow);
    if (!allowed) {
      const Integer top = Grid->DataTop();
      const bool inFirstRow = Y >= top && Y < top + rows->GetItem(0)->Height();
      allowed = inFirstRow && ((Grid->TestBehaviorOption(boRowSizingFirstOnly) && X < clientWidth - hot - 2) ||
                               Grid->IsDesigning());
    }
    if (!allowed) return false;
    area = gaDataCell;
  }
  TtxCustomColumn* column = nullptr;
  if (Grid->HitTest(X - hot, Y, column) != area || !column) return false;
  TtxCustomColumn* right = nullptr;
  const Integer rightArea = Grid->HitTest(X + hot, Y, right);
  const bool nearRightEdge = X >= clientWidth - hot;
  const bool border = (right && right != column && rightArea == area) || !right || nearRightEdge;
  if (!border) return false;
  // The column left of the border must be sizable.
  TtxGroupInfo* band = column->Band();
  if (!band || band->HasFixedWidth) return false;
  const bool lastInLine = column->LowLevelInfo().LastInLine;
  if (!Grid->IsDesigning() &&
      !Grid->TestBehaviorOption(lastInLine ? boColumnSizing : boColumnSizing2))
    return false;
  TRect r;
  if (Grid->ShowTitles())
    column->GetTitleRect(0, r);
  else
    column->GetCellRect(0, 0, r);
  FColumn = column;
  FMinX = nearRightEdge && !(right && right != column) ? X - (clientWidth - r.Left) : r.Left;
  FMaxX = lastInLine ? MaxInt : static_cast<Integer>(std::min<Int64>(Int64(band->ScreenX) + band->Width, MaxInt));
  return true;
}

void TtxColumnSizer::BeginSize(TCustomTabrix* Grid, Integer X) {
  if (!Grid || !FColumn) return;
  TtxGroupInfo* band = FColumn->Band();
  auto* cols = FColumn->GetColumns();
  if (band && band->Index == 0 && cols && !cols->IsSystem() && FColumn->LineIndex() == 0)
    FMinX += Grid->GetGroupIndent();
  FLineX = X;
  DrawLine(Grid, X);
}

void TtxColumnSizer::TrackSize(TCustomTabrix* Grid, Integer X) {
  if (!Grid || !FColumn) return;
  X = std::clamp(X, FMinX, std::max(FMinX, FMaxX));
  if (X == FLineX) return;
  DrawLine(Grid, FLineX);
  DrawLine(Grid, X);
  FLineX = X;
}

void TtxColumnSizer::EndSize(TCustomTabrix* Grid, Integer X) {
  if (!Grid || !FColumn) return;
  DrawLine(Grid, FLineX);
  TtxCustomColumn* column = FColumn;
  FColumn = nullptr;
  X = std::clamp(X, FMinX, std::max(FMinX, FMaxX));
  const Integer newWidth = std::max(X - FMinX, 0);
  if (!column->LowLevelInfo().LastInLine) {
    column->SetWidth(newWidth);
    return;
  }
  if (TtxCustomColumns* cols = column->GetColumns()) {
    cols->FitBand(column->Band(), 0, newWidth - column->Width());
    Grid->LayoutChanged();
  }
}

void TtxColumnSizer::DrawLine(TCustomTabrix* Grid, Integer X) {
  // Straight onto the window (not through a paint), so that drawing again erases it.
  if (!Grid->HandleAllocated()) return;
  const HWND wnd = Grid->Handle();
  HDC canvas = GetDC(wnd);
  if (!canvas) return;
  TPen* pen = canvas->Pen();
  pen->SetMode(pmXor);
  pen->SetWidth(2);
  pen->SetColor(clWhite);
  pen->SetStyle(psSolid);
  canvas->MoveTo(X, 0);
  canvas->LineTo(X, Grid->ClientHeight());
  ReleaseDC(wnd, canvas);
}
