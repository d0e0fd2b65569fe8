// Rows on screen and the grid's metrics.
//
// The grid never holds more rows than fit on screen. A row layout (LayoutRows) frees every row
// definition and asks the binding again, one GetRowDef per row, filling the data area either
// from TopRow downwards or from an anchor row upwards; a binding answers each request by making
// a row definition of its own class (NewRowDef), which appends itself to the list and adds one
// cell definition to every column, system columns first. One extra request past the last row
// (a probe) tells whether the end of the data is on screen.
//
// Metrics (RecalcMetrics) come from fonts: every line height is the height of "Wg" in the font
// of its part, bold and underlined, plus the designer's margins; a band of L lines is
// L x line + L - 1 high (one pixel between lines) and the grid's title, row and footer heights
// are the largest band totals plus the designer's line widths. CalcAreas turns them into the
// areas of the control (group panel, caption, titles, data, footer, filter status bar) and the
// number of rows that fit.
//
//   client area   group panel   chip + 8, + 9 for every grouped column after the first
//                 caption       caption height
//                 titles        title height            <- data top below these three
//                 rows          row definitions, the last one may be clipped
//                 footer        footer height           <- the footer band: footer and
//                 filter bar    22                         filter bar, at the bottom

#include "grid/lu_ctl.h"

#include <algorithm>
#include <vector>

#include "platform/classes/typinfo.h"
#include "platform/rtl/exceptions.h"

namespace {

// Every column of the grid, system columns first (grid-wide indexes -m .. n-1).
template <class TFn>
void ForEachColumn(TCustomTabrix* Grid, TFn Fn) {
  if (!Grid) return;
  for (TtxCustomColumns* Cols : {Grid->SystemColumns(), Grid->Columns()}) {
    if (!Cols) continue;
    for (Integer I = 0; I < Cols->Count(); ++I)
      if (TtxCustomColumn* C = Cols->GetColumn(I)) Fn(C);
  }
}

// Whether row definitions may touch the columns: not while the grid is being destroyed (its
// columns are about to go and free their cells themselves).
bool ColumnsTouchable(TCustomTabrix* Grid) {
  return Grid && !Grid->ComponentState().Contains(csDestroying);
}

[[noreturn]] void RowIndexError(Integer Index) {
  throw EListError("List index out of bounds (%d)", {Index});
}

// The row list and the cell lists keep their items the same way, in screen order.
template <class T>
Integer IndexIn(const std::vector<T*>& Items, const T* Item) {
  auto It = std::find(Items.begin(), Items.end(), Item);
  return It == Items.end() ? -1 : static_cast<Integer>(It - Items.begin());
}

template <class T>
T* ItemAt(const std::vector<T*>& Items, Integer Index) {
  if (Index < 0 || Index >= static_cast<Integer>(Items.size())) RowIndexError(Index);
  return Items[static_cast<size_t>(Index)];
}

// Moves Item to NewIndex (EListError when out of range); answers its old index.
template <class T>
Integer MoveTo(std::vector<T*>& Items, T* Item, Integer NewIndex) {
  Integer Old = IndexIn(Items, Item);
  if (NewIndex < 0 || NewIndex >= static_cast<Integer>(Items.size())) RowIndexError(NewIndex);
  if (Old != NewIndex) {
    Items.erase(Items.begin() + Old);
    Items.insert(Items.begin() + NewIndex, Item);
  }
  return Old;
}

}  // namespace

// ---- TtxCustomRowDef ---------------------------------------------------------------------------

TClass TtxCustomRowDef::StaticClass() {
  static TClass C = TClassBuilder<TtxCustomRowDef>("TtxCustomRowDef", TObject::StaticClass())
                        .Abstract()
                        .Build();
  return C;
}

TtxCustomRowDef::TtxCustomRowDef(TtxCustomRowDefs* ARowDefs) : FOwner(ARowDefs) {
  if (!FOwner) return;
  TCustomTabrix* G = FOwner->Grid();
  if (ColumnsTouchable(G)) {
    std::vector<TtxColumnCells*> Added;
    try {
      ForEachColumn(G, [&](TtxCustomColumn* C) {
        if (TtxColumnCells* Cells = C->Cells()) {
          Cells->AddCell();
          Added.push_back(Cells);
        }
      });
    } catch (...) {
      // Every column keeps one cell per row: take back what was added for this one.
      for (TtxColumnCells* Cells : Added) Cells->DeleteCell(Cells->Count() - 1);
      throw;
    }
  }
  FOwner->FItems.push_back(this);
}

void TtxCustomRowDef::BeforeDestruction() {
  if (FOwner) {
    Integer I = GetIndex();
    TCustomTabrix* G = FOwner->Grid();
    if (I >= 0) {
      FOwner->FItems.erase(FOwner->FItems.begin() + I);
      if (ColumnsTouchable(G))
        ForEachColumn(G, [I](TtxCustomColumn* C) {
          TtxColumnCells* Cells = C->Cells();
          if (Cells && I < Cells->Count()) Cells->DeleteCell(I);
        });
    }
    FOwner = nullptr;
  }
  TObject::BeforeDestruction();
}

void TtxCustomRowDef::SetIndex(Integer NewIndex) {
  if (!FOwner) return;
  const Integer Old = MoveTo<TtxCustomRowDef>(FOwner->FItems, this, NewIndex);
  if (Old != NewIndex && ColumnsTouchable(FOwner->Grid()))
    ForEachColumn(FOwner->Grid(), [Old, NewIndex](TtxCustomColumn* C) {
      TtxColumnCells* Cells = C->Cells();
      if (Cells && Old < Cells->Count() && NewIndex < Cells->Count())
        Cells->GetCell(Old)->SetIndex(NewIndex);
    });
}

TCustomTabrix* TtxCustomRowDef::Grid() const { return FOwner ? FOwner->Grid() : nullptr; }

Integer TtxCustomRowDef::GetIndex() const { return FOwner ? FOwner->IndexOf(this) : -1; }

bool TtxCustomRowDef::IsLast() const { return FOwner && FOwner->LastRowDef() == this; }

Integer TtxCustomRowDef::GetTop() const {
  if (!FOwner) return 0;
  Int64 Top = 0;
  for (TtxCustomRowDef* R : FOwner->FItems) {
    if (R == this) break;
    Top += R->FHeight;
  }
  return static_cast<Integer>(std::min<Int64>(Top, MaxInt));
}

void TtxCustomRowDef::GetRect(bool Absolute, TRect& Rect) const {
  TCustomTabrix* G = Grid();
  Integer Left = 0, Right = 0;
  if (G && G->Columns() && G->Columns()->BandCount() > 0) {
    TtxCustomColumns* Cols = G->Columns();
    TtxGroupInfo* First = Cols->GetBand(0);
    TtxGroupInfo* Last = Cols->GetBand(Cols->BandCount() - 1);
    Left = First->ScreenX;
    Right = Last->ScreenX + Last->FullWidth;
  } else if (G) {
    Left = Right = G->FixedWidth();
  }
  Integer Top = Absolute && G ? G->DataTop() + GetTop() : 0;
  Rect = TRect{Left, Top, Right, Top + FHeight};
}

void TtxCustomRowDef::SetHeight(Integer Value) {
  FHeight = Value;
  if (!FOwner || !ColumnsTouchable(FOwner->Grid())) return;
  Integer I = GetIndex();
  ForEachColumn(FOwner->Grid(), [I](TtxCustomColumn* C) {
    TtxColumnCells* Cells = C->Cells();
    if (Cells && I >= 0 && I < Cells->Count()) Cells->GetCell(I)->UpdateHeight();
  });
}

void TtxCustomRowDef::SetLevels(Integer ALevel, Integer ABottomLevel) {
  FLevel = ALevel;
  FBottomLevel = ABottomLevel;
}

// ---- TtxCustomRowDefs --------------------------------------------------------------------------

TClass TtxCustomRowDefs::StaticClass() {
  static TClass C = TClassBuilder<TtxCustomRowDefs>("TtxCustomRowDefs", TObject::StaticClass())
                        .Abstract()
                        .Build();
  return C;
}

TtxCustomRowDefs::TtxCustomRowDefs(TCustomTabrix* AGrid) : FGrid(AGrid) {}

void TtxCustomRowDefs::BeforeDestruction() {
  Clear();
  TObject::BeforeDestruction();
}

TtxCustomRowDef* TtxCustomRowDefs::GetItem(Integer Index) const { return ItemAt(FItems, Index); }

TtxCustomRowDef* TtxCustomRowDefs::LastRowDef() const {
  return FItems.empty() ? nullptr : FItems.back();
}

Integer TtxCustomRowDefs::IndexOf(const TtxCustomRowDef* RowDef) const {
  return IndexIn(FItems, RowDef);
}

void TtxCustomRowDefs::Clear() {
  while (!FItems.empty()) FItems.front()->Free();
}

Integer TtxCustomRowDefs::GetFullyVisibleCount() const {
  Integer N = GetCount();
  for (size_t I = 1; I < FItems.size(); ++I)
    if (FItems[I]->IsClipped()) --N;
  return N;
}

TtxCustomRowDef* TtxCustomRowDefs::CreateRowDef(Integer Row, bool Temporary) {
  TtxCustomRowDef* R = nullptr;
  if (!FGrid || !FGrid->GetRowDef(Row, R, Temporary) || !R) return nullptr;
  R->SetIndex(0);
  R->SetTemporary(Temporary);
  return R;
}

Integer TtxCustomRowDefs::RowAtY(Integer Y) const {
  if (FItems.empty()) return -1;
  if (Y < 0) Y = 0;
  Int64 Bottom = 0;
  for (size_t I = 0; I < FItems.size(); ++I) {
    Bottom += FItems[I]->Height();
    if (Y < Bottom) return static_cast<Integer>(I);
  }
  return GetCount() - 1;
}

void TtxCustomRowDefs::SetCurrent(Integer Index) {
  for (size_t I = 0; I < FItems.size(); ++I)
    FItems[I]->SetIsCurrent(static_cast<Integer>(I) == Index);
  if (FGrid) FGrid->FCurrentRow = Index >= 0 && Index < GetCount() ? Index : -1;
}

void TtxCustomRowDefs::CacheScrollMetrics() {
  FScrollCache = TtxRowScrollCache{};
  Integer F = GetFullyVisibleCount();
  if (F <= 4) return;
  TtxCustomRowDef* Last = FItems[static_cast<size_t>(F - 1)];
  FScrollCache.Valid = true;
  FScrollCache.Row0Height = FItems[0]->Height();
  FScrollCache.Row1Height = FItems[1]->Height();
  FScrollCache.PrevLastTop = FItems[static_cast<size_t>(F - 2)]->GetTop();
  FScrollCache.LastTop = Last->GetTop();
  FScrollCache.LastBottom = Last->GetBottom();
}

// ---- TtxColumnCells / TtxCellDef ---------------------------------------------------------------

TClass TtxCellDef::StaticClass() {
  static TClass C = TClassBuilder<TtxCellDef>("TtxCellDef", TObject::StaticClass()).Build();
  return C;
}

TtxCellDef::TtxCellDef(TtxColumnCells* ACells) : FOwner(ACells) {
  if (!FOwner) return;
  FOwner->FItems.push_back(this);
  UpdateHeight();
}

void TtxCellDef::BeforeDestruction() {
  if (FOwner) {
    Integer I = GetIndex();
    if (I >= 0) FOwner->FItems.erase(FOwner->FItems.begin() + I);
    FOwner = nullptr;
  }
  TObject::BeforeDestruction();
}

Integer TtxCellDef::GetIndex() const { return FOwner ? FOwner->IndexOf(this) : -1; }

void TtxCellDef::SetIndex(Integer NewIndex) {
  if (FOwner) MoveTo<TtxCellDef>(FOwner->FItems, this, NewIndex);
}

void TtxCellDef::UpdateHeight() {
  if (FOwner && FOwner->Column()) FHeight = FOwner->Column()->RowLineHeight();
}

TClass TtxColumnCells::StaticClass() {
  static TClass C = TClassBuilder<TtxColumnCells>("TtxColumnCells", TObject::StaticClass()).Build();
  return C;
}

TtxColumnCells::TtxColumnCells(TtxCustomColumn* AColumn) : FColumn(AColumn) {}

void TtxColumnCells::BeforeDestruction() {
  Clear();
  TObject::BeforeDestruction();
}

TtxCellDef* TtxColumnCells::AddCell() { return New<TtxCellDef>(this); }

TtxCellDef* TtxColumnCells::GetCell(Integer Index) const { return ItemAt(FItems, Index); }

Integer TtxColumnCells::IndexOf(const TtxCellDef* Cell) const { return IndexIn(FItems, Cell); }

void TtxColumnCells::DeleteCell(Integer Index) { GetCell(Index)->Free(); }

void TtxColumnCells::Clear() {
  while (!FItems.empty()) FItems.back()->Free();
}

// ---- band record reset -------------------------------------------------------------------------

void ResetGroupInfo(TtxGroupInfo& Info) {
  Info.Index = -1;
  Info.LayoutNumber = -1;
  Info.EdgeKind = 0;
  Info.FirstColumn = Info.LastColumn = LayoutUnset;
  Info.FirstShowing = Info.SecondShowing = Info.LastShowing = LayoutUnset;
  Info.LineCount = 0;
  Info.SingleColumn = false;
  Info.Width = Info.FullWidth = Info.MinWidth = Info.LineWidth = Info.ContentWidth = 0;
  Info.X = Info.ScreenX = 0;
  Info.Fixed = cfNone;
  Info.HasFixedWidth = Info.HasStandalone = Info.InView = false;
}

// ---- the grid's row layout ---------------------------------------------------------------------

namespace {

// A row number computed in 64 bits, brought back into [0, MaxInt].
Integer ClampRowIndex(Int64 Row) { return static_cast<Integer>(std::clamp<Int64>(Row, 0, MaxInt)); }

Int64 BottomOfRows(const TtxCustomRowDefs* Rows) {
  const TtxCustomRowDef* Last = Rows->LastRowDef();
  return Last ? Last->GetBottom() : 0;
}

}  // namespace

Integer TCustomTabrix::RowAreaHeight() {
  Integer H = ClientHeight() - FGroupPanelAreaHeight - FCaptionAreaHeight - FTitleAreaHeight -
              FFooterAreaHeight - FFilterBarAreaHeight;
  return H > 0 ? H : 1;
}

bool TCustomTabrix::FetchRow(Int64 Row, TtxCustomRowDef*& RowDef) {
  RowDef = nullptr;
  if (Row < 0 || Row > MaxInt) return false;
  return GetRowDef(static_cast<Integer>(Row), RowDef, false) && RowDef;
}

void TCustomTabrix::FillRowsDown(Int64 Row, Integer Height) {
  Int64 Bottom = BottomOfRows(FRowDefs);
  TtxCustomRowDef* R = nullptr;
  while (Bottom < Height && FetchRow(Row, R)) {
    Bottom += R->Height();
    ++Row;
  }
}

//   from the top    rows TopRow, TopRow + 1, ... until the binding stops or the area is full;
//                   data that ends early is filled upwards (TopRow moves up) as long as the
//                   rows still fit; a current record below the screen (or clipped at its end)
//                   the binding wants visible is laid out anchored instead
//   anchored        rows A, A - 1, ... upwards until the area is full (the row that would
//                   overflow is given back, unless it is the only one), TopRow := A - count + 1,
//                   then downwards when the anchor lies near the start of the data
//   probe           one more row after the last: when it does not exist the end of the data
//                   is on screen
void TCustomTabrix::FillRows(Integer H, Integer AnchorRow, bool FromTop) {
  TtxCustomRowDefs* Rows = FRowDefs;
  TtxCustomRowDef* R = nullptr;
  bool Anchored = !FromTop;
  if (FromTop) {
    FillRowsDown(FTopRow, H);
    if (FTopRow > 0 && Rows->GetCount() > 0 && BottomOfRows(Rows) < H) {
      for (Int64 Row = Int64{FTopRow} - 1; Row >= 0 && FetchRow(Row, R); --Row) {
        R->SetIndex(0);
        if (BottomOfRows(Rows) > H) {
          R->Free();
          break;
        }
        FTopRow = static_cast<Integer>(Row);
      }
    }
    if (FCurrentRecord >= 0) {
      Int64 LastOnScreen = Int64{FTopRow} + Rows->GetCount() - 1;
      bool Below = FCurrentRecord > LastOnScreen;
      bool ClippedAtEnd = Rows->GetCount() >= 2 && FCurrentRecord == LastOnScreen &&
                          BottomOfRows(Rows) > H;
      if ((Below || ClippedAtEnd) && KeepsCurrentRowVisible()) {
        Rows->Clear();
        AnchorRow = FCurrentRecord;
        Anchored = true;
      }
    }
  }
  if (Anchored) {
    Integer A = ClampTopRow(AnchorRow);
    for (Int64 Row = A; Row >= 0 && FetchRow(Row, R); --Row) {
      R->SetIndex(0);
      Int64 Bottom = BottomOfRows(Rows);
      if (Bottom < H) continue;
      if (Rows->GetCount() > 1 && Bottom > H) R->Free();
      break;
    }
    FTopRow = ClampRowIndex(Int64{A} - Rows->GetCount() + 1);
    if (Rows->GetCount() > 0 && BottomOfRows(Rows) < H)
      FillRowsDown(Int64{FTopRow} + Rows->GetCount(), H);
  }
  if (Rows->GetCount() > 0) {
    Int64 Next = Int64{FTopRow} + Rows->GetCount();
    if (FetchRow(Next, R)) R->Free();
    else FLastDataRow = ClampRowIndex(Next - 1);
  }
}

void TCustomTabrix::MarkLaidOutRows(Integer H, bool Check) {
  Int64 Top = 0;
  Integer N = FRowDefs->GetCount();
  for (Integer I = 0; I < N; ++I) {
    TtxCustomRowDef* R = FRowDefs->GetItem(I);
    if (R->IsCurrent()) FCurrentRow = I;
    R->SetIsClipped(Top + R->Height() > H);
    if (Check && Top >= H && N > 1) throw EDBTabrix("Internal error: invisible row def detected");
    Top += R->Height();
  }
}

void TCustomTabrix::LayoutRows(Integer /*Delta*/, Integer AnchorRow, bool UpdateAreas,
                               bool FromTop) {
  if (!FRowDefs) return;
  const Integer H = RowAreaHeight();
  FRowDefs->Clear();
  if (FTopRow < 0) FTopRow = 0;
  FCurrentRow = -1;
  if (FTopRow != 0) FTopRow = ClampRowIndex(ClampTopRow(FTopRow));
  FLastDataRow = -1;
  if (FFitRowCount > 0 && FDataActive && HasData()) {
    BeginRowAccess();
    try {
      FillRows(H, AnchorRow, FromTop);
    } catch (...) {
      // What was read stays on screen, flagged as a finished layout would flag it.
      MarkLaidOutRows(H, false);
      EndRowAccess();
      throw;
    }
    EndRowAccess();
  }
  MarkLaidOutRows(H, true);
  if (UpdateAreas) CalcAreas(false);
}

void TCustomTabrix::RefreshRowLayout() {
  if (!FRowLayoutEnabled) return;
  LayoutRows(0, 0, true, true);
  RowsLaidOut(true);
}

// ---- areas and metrics -------------------------------------------------------------------------

void TCustomTabrix::CalcAreas(bool Full) {
  if (Full) {
    Integer Grouped = FColumns ? FColumns->GetGroupedCount() : 0;
    FGroupPanelAreaHeight = FShowGroupPanel ? FChipHeight + 8 + 9 * std::max(0, Grouped - 1) : 0;
    FCaptionAreaHeight = FShowCaption ? FCaptionHeight : 0;
    FTitleAreaHeight = FShowTitles ? FTitleHeight : 0;
    FDataTop = FGroupPanelAreaHeight + FCaptionAreaHeight + FTitleAreaHeight;
    FFixedWidth = FIndicatorWidth + FSystemColumnsWidth;
    FFooterAreaHeight = FShowFooters ? FFooterHeight : 0;
    FFilterBarAreaHeight = FilterBarShows() ? 22 : 0;
    Int64 Free = Int64{ClientHeight()} - FDataTop - FFooterAreaHeight - FFilterBarAreaHeight;
    FFitRowCount = static_cast<Integer>(std::max<Int64>(1, Free / std::max(1, FRowHeight)));
    RefreshRowLayout();
  }
  Integer Count = FRowDefs ? FRowDefs->GetCount() : 0;
  FRowsPresent = Count > 0;
  FFullyVisibleRowCount = FRowsPresent ? FRowDefs->GetFullyVisibleCount() : 0;
  FRowsBottom = FDataTop;
  if (FRowsPresent) FRowsBottom += FRowDefs->GetItem(FFullyVisibleRowCount - 1)->GetBottom();
  FEmptyHeight = ClientHeight() - FRowsBottom - FFooterAreaHeight - FFilterBarAreaHeight;
  FRowsRegionBottom = FRowsBottom + (Count != FFullyVisibleRowCount ? FEmptyHeight : 0);
  if (FEmptyHeight < 0) FEmptyHeight = 0;
  if (Full) {
    UpdateVertScrollBar();
    UpdateEditorPosition();
  }
}

Integer TCustomTabrix::MeasureTextHeight(TFont* AFont, TChildFont* ChildFont) {
  if (!HandleAllocated()) return 13;
  TFont* F = Canvas()->Font();
  F->Assign(AFont);
  if (ChildFont) ChildFont->ApplyTo(F);
  F->SetStyle(F->Style() + fsBold + fsUnderline);
  return Canvas()->TextHeight("Wg");
}

namespace {

Integer VertMargins(const TtxCellMargins* M) { return M ? M->TopMargin() + M->BottomMargin() : 0; }

// Every band of both collections, system bands first, with the collection that holds it.
template <class TFn>
void ForEachBand(TCustomTabrix* Grid, TFn Fn) {
  for (TtxCustomColumns* Cols : {Grid->SystemColumns(), Grid->Columns()}) {
    if (!Cols) continue;
    for (Integer I = 0; I < Cols->BandCount(); ++I)
      if (TtxGroupInfo* B = Cols->GetBand(Cols->IsSystem() ? I - Cols->BandCount() : I))
        Fn(Cols, B);
  }
}

// Every column of a band, showing or not.
template <class TFn>
void ForEachBandColumn(TtxCustomColumns* Cols, const TtxGroupInfo* Band, TFn Fn) {
  if (Band->FirstColumn == LayoutUnset || Band->LastColumn == LayoutUnset) return;
  for (Integer C = Band->FirstColumn; C <= Band->LastColumn; ++C)
    if (TtxCustomColumn* Col = Cols->GetColumn(C)) Fn(Col);
}

}  // namespace

//   chip        title font + title margins + 2        (not reported)
//   node row    node font + node margins + 2
//   caption     ParamsCaption.Height, else caption font + title margins + 2 (reported only
//               while the caption shows)
//   title, row, footer: per band of L lines, L x line + L - 1; the largest band (at least 1)
//               plus the designer's line widths above and below; every column then gets
//               (height - L - both line widths + 1) div L per line
bool TCustomTabrix::RecalcMetrics() {
  if ((FColumns && FColumns->InUpdate()) || !FActiveDesigner) return false;
  TtxDesigner* D = FActiveDesigner;
  bool Changed = false;
  auto Store = [&Changed](Integer& Field, Integer Value, bool Report) {
    if (Field == Value) return;
    Field = Value;
    if (Report) Changed = true;
  };
  // A designer font never made changes nothing, so it is not made just to be measured.
  auto DesignerFont = [D](Integer Index) { return D->HasFont(Index) ? D->GetFont(Index) : nullptr; };
  const Integer TitleM = VertMargins(D->TitleMargins());
  Store(FChipHeight, MeasureTextHeight(Font(), DesignerFont(dfTitle)) + TitleM + 2, false);
  Store(FNodeRowHeight,
        MeasureTextHeight(Font(), DesignerFont(dfNode)) + VertMargins(D->NodeMargins()) + 2, true);
  Integer Caption = FParamsCaption ? FParamsCaption->Height() : 0;
  if (Caption == 0) Caption = MeasureTextHeight(Font(), DesignerFont(dfCaption)) + TitleM + 2;
  Store(FCaptionHeight, Caption, FShowCaption);

  const Integer CellM = VertMargins(D->CellMargins());
  const Int64 FooterLine =
      Int64{MeasureTextHeight(Font(), DesignerFont(dfFooter))} * FFootLines +
      VertMargins(D->FooterMargins());
  Int64 Title = 1, Row = 1, Footer = 1;
  ForEachBand(this, [&](TtxCustomColumns* Cols, TtxGroupInfo* Band) {
    Int64 TitleLine = 0, CellLine = 0;
    ForEachBandColumn(Cols, Band, [&](TtxCustomColumn* C) {
      TitleLine = std::max<Int64>(TitleLine, C->CalcTitleHeight(FTitleLines, TitleM));
      CellLine = std::max<Int64>(CellLine, C->CalcCellHeight(FRowLines, CellM));
    });
    const Int64 L = std::max(1, Band->LineCount);
    Title = std::max(Title, TitleLine * L + L - 1);
    Row = std::max(Row, CellLine * L + L - 1);
    Footer = std::max(Footer, FooterLine * L + L - 1);
  });
  auto Total = [](Int64 Height, Integer Above, Integer Below) {
    return static_cast<Integer>(std::min<Int64>(Height + Above + Below, MaxInt));
  };
  Store(FTitleHeight, Total(Title, D->TitleTopLineWidth(), D->TitleBottomLineWidth()), true);
  Store(FRowHeight, Total(Row, D->RowTopLineWidth(), D->RowBottomLineWidth()), true);
  Store(FFooterHeight, Total(Footer, D->FooterTopLineWidth(), D->FooterBottomLineWidth()), true);

  ForEachBand(this, [&](TtxCustomColumns* Cols, TtxGroupInfo* Band) {
    const Integer L = std::max(1, Band->LineCount);
    auto PerLine = [L](Integer Height, Integer Above, Integer Below) {
      return (Height - L - Above - Below + 1) / L;
    };
    const Integer T = PerLine(FTitleHeight, D->TitleTopLineWidth(), D->TitleBottomLineWidth());
    const Integer R = PerLine(FRowHeight, D->RowTopLineWidth(), D->RowBottomLineWidth());
    const Integer F = PerLine(FFooterHeight, D->FooterTopLineWidth(), D->FooterBottomLineWidth());
    ForEachBandColumn(Cols, Band, [&](TtxCustomColumn* C) {
      C->SetTitleHeight(T);
      C->SetRowLineHeight(R);
      C->SetFooterHeight(F);
    });
  });
  if (Changed) CalcAreas(true);
  return Changed;
}
