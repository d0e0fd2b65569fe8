// The column collection and its band layout.
//
// A collection keeps its columns in one flat order; BuildLayout cuts that order into bands. A
// band starts at the first column and at every column with LayoutLevel 0 and LayoutIndex 0; a
// band without a showing column gets no record. Inside a band a change of LayoutLevel starts
// the next line. Widths live only in the columns: a band's width is derived (its widest line),
// and every operation that changes widths keeps the lines of a band equal by spreading the
// difference over the line's columns in proportion to their widths (TScaleableItems).
//
// How a width change travels:
//   column Width        -> ResizeLine (the column scaled, its line neighbours absorb)
//                       -> FitBand (the band follows what the line could not keep)
//                       -> SetBandLines (every other line of the band to the new width)
//   AutoColumnFit       -> FitColumns (fixed bands get their share of the client width, the
//                          scrolling bands the rest) after every full layout
//   grid re-layout      -> BuildLayout, FitBand per band, CalcBandWidths, Relayout
//                          (FitColumns when fitting, then PositionBands for the screen x).
//
// Layout operations (placing, detaching, adding, moving a band, regrouping fixed columns) run
// under LayoutOperation: the collection's Update waits, column moves are plain moves, and the
// operation ends with one Changed, which re-lays out the whole grid.
//
// System collection: its band indexes and the column bounds in its band records are negative
// (grid-wide, -n..-1), and GetColumn/GetBand of the user collection pass negative indexes on to
// it, so every caller addresses both collections with one index range.

#include <algorithm>
#include <climits>

#include "grid/lu_ctl.h"
#include "platform/classes/typinfo.h"

namespace {

// Number * Numerator / Denominator rounded to nearest, halves away from zero, in 64 bits.
Int64 MulDiv64(Int64 Number, Int64 Numerator, Int64 Denominator) {
  if (Denominator == 0) return 0;
  __int128 p = static_cast<__int128>(Number) * Numerator;
  bool negative = (p < 0) != (Denominator < 0);
  unsigned __int128 up = p < 0 ? static_cast<unsigned __int128>(-p) : static_cast<unsigned __int128>(p);
  unsigned __int128 d = Denominator < 0 ? static_cast<unsigned __int128>(-static_cast<__int128>(Denominator))
                                        : static_cast<unsigned __int128>(Denominator);
  unsigned __int128 q = (up + d / 2) / d;
  __int128 r = negative ? -static_cast<__int128>(q) : static_cast<__int128>(q);
  if (r > INT64_MAX) return INT64_MAX;
  if (r < INT64_MIN) return INT64_MIN;
  return static_cast<Int64>(r);
}

// Widths, totals and positions never wrap: they stop at MaxInt (and at the lowest integer).
Integer Saturate(Int64 V) {
  if (V > INT_MAX) return INT_MAX;
  if (V < INT_MIN) return INT_MIN;
  return static_cast<Integer>(V);
}

// A proportional pass loop stops here at the latest; real cases converge in a few dozen passes.
constexpr Integer MaxScalePasses = 1000;

// Keeps LayoutOperation for the duration of an operation and restores the previous value, also
// when the operation fails.
class TLayoutOperationScope {
 public:
  TLayoutOperationScope(Integer& Field, Integer Value) : FField(Field), FSaved(Field) { Field = Value; }
  ~TLayoutOperationScope() { FField = FSaved; }
  TLayoutOperationScope(const TLayoutOperationScope&) = delete;
  TLayoutOperationScope& operator=(const TLayoutOperationScope&) = delete;

 private:
  Integer& FField;
  Integer FSaved;
};

}  // namespace

// ---- TtxGroupInfo ----------------------------------------------------------------------------

TtxGroupInfo::TtxGroupInfo() { ResetGroupInfo(*this); }

// ---- TScaleableItems -------------------------------------------------------------------------

TClass TScaleableItems::StaticClass() {
  static TClass C = TClassBuilder<TScaleableItems>("TScaleableItems", TList::StaticClass()).Build();
  return C;
}

TScaleableItems::~TScaleableItems() {
  // A list destroyed as a plain member still frees its records.
  for (Integer i = Count() - 1; i >= 0; --i) {
    delete Items(i);
    TList::SetItems(i, nullptr);
  }
}

void TScaleableItems::Add(Integer Size, bool Fixed, Integer MinSize, Integer MaxSize) {
  auto* item = new TScaleableItem;
  item->Size = Size;
  item->MinSize = Fixed ? Size : MinSize;
  item->MaxSize = Fixed ? Size : std::max(MinSize, MaxSize);
  TList::Add(item);
}

void TScaleableItems::Delete(Integer Index) {
  TScaleableItem* item = Items(Index);
  TList::Delete(Index);
  delete item;
}

void TScaleableItems::Clear() {
  for (Integer i = Count() - 1; i >= 0; --i) Delete(i);
  TList::Clear();
}

Int64 TScaleableItems::Sum() const {
  Int64 s = 0;
  for (Integer i = 0; i < Count(); ++i) s += Items(i)->Size;
  return s;
}

bool TScaleableItems::SetSize(TScaleableItem* Item, Int64 S) {
  if (S >= Item->MinSize && S <= Item->MaxSize) {
    Item->Size = static_cast<Integer>(S);
    return true;
  }
  Item->Locked = true;
  Item->Size = static_cast<Integer>(std::clamp<Int64>(S, Item->MinSize, Item->MaxSize));
  return false;
}

Integer TScaleableItems::ProportionalPasses(TScaleableItems* Items, Integer First, Integer Last,
                                            Int64& Sum, Int64& Delta) {
  Integer hits = 0;
  // A side with nothing to share by cannot be spread in proportion.
  if (Sum == 0) return hits;
  bool changed = true;
  for (Integer pass = 0; Delta != 0 && changed && pass < MaxScalePasses && Sum != 0; ++pass) {
    Int64 applied = 0;
    changed = false;
    for (Integer i = First; i < Last; ++i) {
      TScaleableItem* item = Items->Items(i);
      if (item->Locked) continue;
      Int64 old = item->Size;
      bool ok = SetSize(item, old + MulDiv64(Delta, old, Sum));
      changed = changed || (ok && item->Size != old);
      if (ok) ++hits;
      applied += item->Size - old;
      if (applied == Delta) break;
    }
    Sum += applied;
    Delta -= applied;
  }
  return hits;
}

void TScaleableItems::OnePixelPass(TScaleableItems* Items, Integer First, Integer Last, Int64& Delta) {
  Integer step = Delta < 0 ? -1 : 1;
  for (Integer i = First; i < Last && Delta != 0; ++i) {
    TScaleableItem* item = Items->Items(i);
    if (item->Locked) continue;
    if (SetSize(item, Int64(item->Size) + step)) Delta -= step;
  }
}

void TScaleableItems::Scale(Integer NewSize, Integer Index) {
  const Integer n = Count();
  if (n == 0) return;
  if (n == 1) {
    SetSize(Items(0), NewSize);
    return;
  }
  if (Index < -1 || Index >= n) Index = -1;
  Int64 leftSum = 0, rightSum = 0;
  for (Integer i = 0; i < n; ++i) {
    if (i < Index) leftSum += Items(i)->Size;
    else if (i > Index) rightSum += Items(i)->Size;
  }
  Int64 delta;
  if (Index == -1) {
    delta = Int64(NewSize) - rightSum;
  } else {
    TScaleableItem* item = Items(Index);
    Int64 old = item->Size;
    SetSize(item, NewSize);
    delta = old - item->Size;
  }
  // The items after Index absorb first.
  Integer hits = ProportionalPasses(this, Index + 1, n, rightSum, delta);
  if (delta != 0 && (delta < 0 ? -delta : delta) < hits / 2) OnePixelPass(this, Index + 1, n, delta);
  if (Index == -1) {
    if (delta != 0) OnePixelPass(this, 0, n, delta);
    return;
  }
  // Then those before it.
  if (delta != 0) {
    hits = ProportionalPasses(this, 0, Index, leftSum, delta);
    if (delta != 0 && (delta < 0 ? -delta : delta) < hits / 2) OnePixelPass(this, 0, Index, delta);
  }
  // What nobody could absorb goes back to the scaled item, within its own limits.
  if (delta != 0) SetSize(Items(Index), Int64(Items(Index)->Size) + delta);
}

// ---- TtxCustomColumns: life ------------------------------------------------------------------

TClass TtxCustomColumns::StaticClass() {
  static TClass C =
      TClassBuilder<TtxCustomColumns>("TtxCustomColumns", TCollection::StaticClass()).Abstract().Build();
  return C;
}

TtxCustomColumns::TtxCustomColumns(TCustomTabrix* AGrid) : TCollection(nullptr), FGrid(AGrid) {}

TtxCustomColumns::~TtxCustomColumns() = default;

void TtxCustomColumns::AfterConstruction() {
  SetItemClass(GetColumnClass());
  TCollection::AfterConstruction();
}

void TtxCustomColumns::BeforeDestruction() {
  // The columns go while the collection still answers; their teardown sees it in an update.
  FSelectableColumns.clear();
  TCollection::BeforeDestruction();
  FBands.Clear();
}

bool TtxCustomColumns::IsAssignableFrom(TPersistent* Source) {
  return dynamic_cast<TtxCustomColumns*>(Source) != nullptr;
}

void TtxCustomColumns::DataGroupingChanged(TtxCustomColumns* /*Source*/) {
  if (FGrid) FGrid->NotifyGroupingChanged(nullptr);
}

void TtxCustomColumns::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TtxCustomColumns*>(Source);
  if (!src || !IsAssignableFrom(Source)) {
    TCollection::Assign(Source);
    return;
  }
  if (src == this) return;
  BeginUpdate();
  FAssigning = true;
  try {
    Clear();
    BuildLayout();
    for (Integer i = 0; i < src->Count(); ++i) Add()->Assign(src->GetItem(i));
  } catch (...) {
    FAssigning = false;
    EndUpdate();
    throw;
  }
  FAssigning = false;
  EndUpdate();
  DataGroupingChanged(src);
}

void TtxCustomColumns::Update(TCollectionItem* /*Item*/) {
  FInUpdate = false;
  if (FLayoutOperation != loNone) return;
  if (FGrid)
    FGrid->LayoutChanged();
  else
    LayOutAlone();
}

void TtxCustomColumns::LayOutAlone() {
  BuildLayout();
  for (Integer i = 0; i < BandCount(); ++i) FitBand(LocalBand(i), LocalBand(i)->Width, 0);
  CalcBandWidths();
  UpdateSelectable();
}

void TtxCustomColumns::BeginUpdate() {
  FInUpdate = true;
  TCollection::BeginUpdate();
  if (FGrid) FGrid->FreezeGrid();
}

void TtxCustomColumns::EndUpdate() {
  if (FGrid && FGrid->FreezeCount() > 0) FGrid->UnfreezeGrid(false);
  TCollection::EndUpdate();
}

TPersistent* TtxCustomColumns::GetOwner() { return FGrid; }

void TtxCustomColumns::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  TCollection::Notify(Item, Action);
  if (Action != cnExtracting) return;
  auto* column = static_cast<TtxCustomColumn*>(Item);
  std::erase(FSelectableColumns, column);
  FHasSelectable = !FSelectableColumns.empty();
  // Band records keep no column pointers; the columns' own Band goes with them.
  if (ColumnSizer()) ColumnSizer()->ColumnFreed(column);
  if (FGrid) FGrid->ColumnRemoved(column);
}

// ---- lookups ---------------------------------------------------------------------------------

const TtxCustomColumns* TtxCustomColumns::Resolve(Integer& Index) const {
  if (Index >= 0) return this;
  if (!FIsSystem && FPartner) return FPartner->Resolve(Index);
  if (FIsSystem) Index += Count();
  return this;
}

TtxCustomColumn* TtxCustomColumns::GetColumn(Integer Index) const {
  const TtxCustomColumns* c = Resolve(Index);
  return static_cast<TtxCustomColumn*>(c->GetItem(Index));
}

TtxGroupInfo* TtxCustomColumns::GetBand(Integer Index) const {
  if (Index < 0) {
    if (!FIsSystem && FPartner) return FPartner->GetBand(Index);
    if (FIsSystem) Index += BandCount();
  }
  return FBands.Items(Index);
}

Integer TtxCustomColumns::IndexOf(const TtxCustomColumn* Column) const {
  if (!Column) return -1;
  if (Column->Collection() == this || (FPartner && Column->Collection() == FPartner))
    return Column->GetGridIndex();
  return -1;
}

bool TtxCustomColumns::InSameBand(Integer IndexA, Integer IndexB) const {
  TtxGroupInfo* a = GetColumn(IndexA)->Band();
  return a != nullptr && a == GetColumn(IndexB)->Band();
}

Integer TtxCustomColumns::LocalIndex(const TtxGroupInfo* Band) const {
  return FIsSystem ? Band->Index + BandCount() : Band->Index;
}

Integer TtxCustomColumns::LocalColumn(Integer BandColumn) const {
  return FIsSystem ? BandColumn + Count() : BandColumn;
}

Integer TtxCustomColumns::GroupIndent() const {
  if (FIsSystem || !FGrid) return 0;
  return FGrid->GetGroupIndent();
}

// ---- counted lists ---------------------------------------------------------------------------

Integer TtxCustomColumns::GetShowingCount() const {
  Integer n = 0;
  for (Integer i = 0; i < Count(); ++i)
    if (Col(i)->IsShowing()) ++n;
  return n;
}

TtxCustomColumn* TtxCustomColumns::GetShowing(Integer N) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Col(i)->IsShowing() && N-- == 0) return Col(i);
  return nullptr;
}

namespace {
std::vector<TtxCustomColumn*> SortedColumns(const TtxCustomColumns* Columns) {
  std::vector<TtxCustomColumn*> r;
  for (Integer i = 0; i < Columns->Count(); ++i) {
    auto* c = Columns->GetColumn(i);
    if (c->Visible() && c->TitleState() != tsSortedNone) r.push_back(c);
  }
  std::stable_sort(r.begin(), r.end(), [](TtxCustomColumn* a, TtxCustomColumn* b) {
    return a->SortOrder() < b->SortOrder();
  });
  return r;
}
}  // namespace

Integer TtxCustomColumns::GetSortedCount() const {
  Integer n = 0;
  for (Integer i = 0; i < Count(); ++i)
    if (Col(i)->Visible() && Col(i)->TitleState() != tsSortedNone) ++n;
  return n;
}

TtxCustomColumn* TtxCustomColumns::GetSorted(Integer N) const {
  auto sorted = SortedColumns(this);
  return N >= 0 && N < static_cast<Integer>(sorted.size()) ? sorted[static_cast<size_t>(N)] : nullptr;
}

Integer TtxCustomColumns::GetFooterCount() const {
  Integer n = 0;
  for (Integer i = 0; i < Count(); ++i)
    if (Col(i)->Visible() && Col(i)->FooterState() != fsNone) ++n;
  return n;
}

TtxCustomColumn* TtxCustomColumns::GetFooter(Integer N) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Col(i)->Visible() && Col(i)->FooterState() != fsNone && N-- == 0) return Col(i);
  return nullptr;
}

Integer TtxCustomColumns::GetFilteredCount() const {
  Integer n = 0;
  for (Integer i = 0; i < Count(); ++i)
    if (Col(i)->Filter() && Col(i)->Filter()->IsActive()) ++n;
  return n;
}

TtxCustomColumn* TtxCustomColumns::GetFiltered(Integer N) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Col(i)->Filter() && Col(i)->Filter()->IsActive() && N-- == 0) return Col(i);
  return nullptr;
}

Integer TtxCustomColumns::GetGroupedCount() const {
  Integer n = 0;
  for (Integer i = 0; i < Count(); ++i)
    if (Col(i)->DataGroupIndex() != -1) ++n;
  return n;
}

TtxCustomColumn* TtxCustomColumns::GetGrouped(Integer GroupIndex) const {
  if (GroupIndex < 0) return nullptr;  // -1 marks the columns that are not grouped
  for (Integer i = 0; i < Count(); ++i)
    if (Col(i)->DataGroupIndex() == GroupIndex) return Col(i);
  return nullptr;
}

TtxCustomColumn* TtxCustomColumns::GetSelectable(Integer N) const {
  if (N < 0 || N >= GetSelectableCount()) return nullptr;
  return FSelectableColumns[static_cast<size_t>(N)];
}

// ---- BuildLayout -----------------------------------------------------------------------------

void TtxCustomColumns::BuildLayout() {
  const Integer n = Count();
  FMeasuredStamp = -1;
  FPlacementPending = true;
  // 1. Line numbers and positions inside the lines, and the number of bands.
  Integer bandCount = 0;
  TtxCustomColumn* prev = nullptr;
  for (Integer i = 0; i < n; ++i) {
    TtxCustomColumn* c = Col(i);
    if (i == 0 || c->StartsBand()) prev = nullptr;
    if (!c->IsShowing()) {
      c->FLevelOrdinal = -1;
      c->FLineIndex = -1;
      c->FLowLevelInfo.X = -1;
      continue;
    }
    if (!prev) {
      ++bandCount;
      c->FLevelOrdinal = 0;
      c->FLineIndex = 0;
    } else if (c->FLayoutLevel == prev->FLayoutLevel) {
      c->FLevelOrdinal = prev->FLevelOrdinal;
      c->FLineIndex = prev->FLineIndex + 1;
    } else {
      c->FLevelOrdinal = prev->FLevelOrdinal + 1;
      c->FLineIndex = 0;
    }
    prev = c;
  }
  // 2. The band list gets that many records; surplus records go from the front.
  while (FBands.Count() > bandCount) FBands.Delete(0);
  while (FBands.Count() < bandCount) FBands.Add(new TtxGroupInfo);

  // 3. The band records and the columns' bands.
  Integer layoutNumber = -1;
  Integer bandIndex = -1;
  TtxGroupInfo* band = nullptr;
  for (Integer i = 0; i < n; ++i) {
    TtxCustomColumn* c = Col(i);
    if (i == 0 || c->StartsBand()) {
      ++layoutNumber;
      band = nullptr;
      // A band start opens a record only when a column of its run is showing.
      for (Integer j = i; j < n && (j == i || !Col(j)->StartsBand()); ++j) {
        if (Col(j)->IsShowing()) {
          band = LocalBand(++bandIndex);
          ResetGroupInfo(*band);
          band->Index = bandIndex;
          band->LayoutNumber = layoutNumber;
          band->FirstColumn = i;
          break;
        }
      }
    }
    c->FBand = band;
    if (!band) continue;
    band->LastColumn = i;
    if (!c->IsShowing()) continue;
    if (c->FOptionsBehavior.Contains(cboFixedWidth)) band->HasFixedWidth = true;
    if (c->FOptionsBehavior.Contains(cboStandalone)) band->HasStandalone = true;
    if (band->FirstShowing == LayoutUnset)
      band->FirstShowing = i;
    else if (band->SecondShowing == LayoutUnset)
      band->SecondShowing = i;
    band->LastShowing = i;
    if (c->FLineIndex == 0) ++band->LineCount;
  }

  // 4. Line flags: only the last showing column of each line is last in its line.
  prev = nullptr;
  for (Integer i = 0; i < n; ++i) {
    TtxCustomColumn* c = Col(i);
    if (!c->IsShowing()) {
      c->FLowLevelInfo.OnLastLine = false;
      c->FLowLevelInfo.LastInLine = false;
      continue;
    }
    c->FLowLevelInfo.OnLastLine = c->FBand && c->FLevelOrdinal + 1 == c->FBand->LineCount;
    c->FLowLevelInfo.LastInLine = true;
    if (prev && prev->FBand == c->FBand && prev->FLevelOrdinal == c->FLevelOrdinal)
      prev->FLowLevelInfo.LastInLine = false;
    prev = c;
  }

  // 5. Links to the previous and next showing column of the collection.
  prev = nullptr;
  for (Integer i = 0; i < n; ++i) {
    TtxCustomColumn* c = Col(i);
    c->FLowLevelInfo.PrevShowing = prev;
    if (c->IsShowing()) prev = c;
  }
  TtxCustomColumn* next = nullptr;
  for (Integer i = n - 1; i >= 0; --i) {
    TtxCustomColumn* c = Col(i);
    c->FLowLevelInfo.NextShowing = next;
    if (c->IsShowing()) next = c;
  }

  // 6. Fixed and scrolling bands and the edges.
  FLastFixedBand = LayoutUnset;
  FFirstScrollingBand = LayoutUnset;
  FLastScrollingBand = LayoutUnset;
  for (Integer b = 0; b < bandCount; ++b) {
    TtxGroupInfo* g = LocalBand(b);
    g->SingleColumn = g->FirstColumn == g->LastColumn;
    g->Fixed = Col(g->FirstColumn)->FFixed;
    if (g->Fixed == cfLeft) {
      FLastFixedBand = b;
    } else {
      if (FFirstScrollingBand == LayoutUnset) FFirstScrollingBand = b;
      FLastScrollingBand = b;
    }
  }
  if (bandCount > 0) {
    LocalBand(bandCount - 1)->EdgeKind = 3;
    if (FLastFixedBand != LayoutUnset && LocalBand(FLastFixedBand)->EdgeKind == 0)
      LocalBand(FLastFixedBand)->EdgeKind = 1;
    if (FLastScrollingBand != LayoutUnset && LocalBand(FLastScrollingBand)->EdgeKind == 0)
      LocalBand(FLastScrollingBand)->EdgeKind = 2;
  }
  FHasBands = bandCount > 0;
  FHasFixedBands = FLastFixedBand != LayoutUnset;
  FHasScrollingBands = FFirstScrollingBand != LayoutUnset;

  // 7. The system collection counts its bands and columns from the end (grid-wide indexes).
  if (FIsSystem) {
    auto shift = [](Integer& V, Integer By) {
      if (V != LayoutUnset) V -= By;
    };
    for (Integer b = 0; b < bandCount; ++b) {
      TtxGroupInfo* g = LocalBand(b);
      g->Index -= bandCount;
      shift(g->FirstColumn, n);
      shift(g->LastColumn, n);
      shift(g->FirstShowing, n);
      shift(g->SecondShowing, n);
      shift(g->LastShowing, n);
    }
    shift(FLastFixedBand, bandCount);
    shift(FFirstScrollingBand, bandCount);
    shift(FLastScrollingBand, bandCount);
  }
}

// ---- widths ------------------------------------------------------------------------------------

bool TtxCustomColumns::MeasureBand(TtxGroupInfo* Band, Integer Indent) {
  TtxDesigner* designer = FGrid ? FGrid->ActiveDesigner() : nullptr;
  TtxGroupInfo* g = Band;
  g->LineWidth = !designer ? 0 : g->EdgeKind == 3 ? designer->LastVertLineWidth() : designer->VertLineWidth();
  Int64 width = 0, minWidth = 0, line = 0, lineMin = 0, narrowest = -1;
  Integer currentLine = -1;
  const Integer first = LocalColumn(g->FirstColumn), last = LocalColumn(g->LastColumn);
  for (Integer i = first; i <= last; ++i) {
    TtxCustomColumn* c = Col(i);
    if (!c->IsShowing()) {
      c->FLowLevelInfo.X = -1;
      continue;
    }
    if (c->FLevelOrdinal != currentLine) {
      if (currentLine != -1) {
        width = std::max(width, line);
        minWidth = std::max(minWidth, lineMin);
        narrowest = narrowest < 0 ? line : std::min(narrowest, line);
      }
      currentLine = c->FLevelOrdinal;
      line = 0;
      lineMin = 0;
    }
    c->FLowLevelInfo.X = Saturate(line);
    line += c->FWidth;
    lineMin += MinColumnWidth;
  }
  width = std::max(width, line);
  minWidth = std::max(minWidth, lineMin);
  narrowest = narrowest < 0 ? line : std::min(narrowest, line);
  const bool equalLines = narrowest == width;
  g->ContentWidth = Saturate(line);
  // Band 0 of the user columns also holds the indent of the grouping levels.
  if (LocalIndex(g) == 0 && Indent > 0) width += Indent;
  g->Width = Saturate(width);
  g->MinWidth = Saturate(minWidth);
  g->FullWidth = Saturate(Int64(g->Width) + g->LineWidth);
  return equalLines;
}

void TtxCustomColumns::PlaceBands() {
  Int64 total = 0;
  for (Integer b = 0; b < BandCount(); ++b) {
    TtxGroupInfo* g = LocalBand(b);
    g->X = Saturate(total);
    total += g->FullWidth;
  }
  FTotalWidth = Saturate(total);
  if (FHasFixedBands) {
    TtxGroupInfo* g = GetBand(FLastFixedBand);
    FFixedWidth = Saturate(Int64(g->X) + g->FullWidth);
  } else {
    FFixedWidth = 0;
  }
  FPlacementPending = false;
}

void TtxCustomColumns::CalcBandWidths() {
  const Integer indent = GroupIndent();
  bool equal = true;
  for (Integer b = 0; b < BandCount(); ++b) equal = MeasureBand(LocalBand(b), indent) && equal;
  PlaceBands();
  // Remembered so that fitting a band to the width it has can tell it would change nothing.
  FMeasuredStamp = equal ? FWidthStamp : -1;
}

void TtxCustomColumns::ResizeLine(TtxGroupInfo* Band, Integer Line, Integer ColumnIndex, Integer Size,
                                  bool Propagate, Integer Delta) {
  if (!Band) return;
  TtxCustomColumn* target = nullptr;
  if (ColumnIndex != -1) {
    Integer local = ColumnIndex;
    const TtxCustomColumns* owner = Resolve(local);
    if (owner == this && local >= 0 && local < Count()) target = Col(local);
  }
  // The line's showing columns and their total.
  const Integer first = LocalColumn(Band->FirstColumn), last = LocalColumn(Band->LastColumn);
  Int64 sum = 0;
  Integer count = 0;
  for (Integer i = first; i <= last; ++i) {
    TtxCustomColumn* c = Col(i);
    if (!c->IsShowing() || c->FLevelOrdinal != Line) continue;
    sum += c->FWidth;
    ++count;
  }
  if (count == 0) return;
  if (!target) {
    // A line already at its target stays as it is (the scaling would change nothing).
    const Int64 wanted = Int64(Delta) + (Size != 0 ? Size : sum);
    if (wanted == sum) return;
  }
  TScaleableItems items;
  std::vector<TtxCustomColumn*> cols;
  cols.reserve(static_cast<size_t>(count));
  Integer scaled = -1;
  for (Integer i = first; i <= last; ++i) {
    TtxCustomColumn* c = Col(i);
    if (!c->IsShowing() || c->FLevelOrdinal != Line) continue;
    if (c == target) scaled = static_cast<Integer>(cols.size());
    cols.push_back(c);
    items.Add(c->FWidth, c->FOptionsBehavior.Contains(cboFixedWidth), MinColumnWidth, ScaleMaxSize);
  }
  Int64 rest;
  if (scaled < 0) {
    Int64 wanted = Int64(Delta) + (Size != 0 ? Size : sum);
    items.Scale(Saturate(wanted), -1);
    rest = wanted - items.Sum();
  } else {
    Int64 wanted = Int64(Delta) + (Size != 0 ? Size : cols[static_cast<size_t>(scaled)]->FWidth);
    items.Scale(Saturate(wanted), scaled);
    rest = sum - items.Sum();
  }
  for (size_t k = 0; k < cols.size(); ++k) cols[k]->StoreWidth(items.Items(static_cast<Integer>(k))->Size);
  if (Propagate && rest != 0) FitBand(Band, 0, Saturate(-rest));
}

void TtxCustomColumns::SetBandLines(TtxGroupInfo* Band, Integer Width) {
  if (!Band) return;
  Width = std::max(Width, Band->MinWidth);
  for (Integer l = 0; l < Band->LineCount; ++l) ResizeLine(Band, l, -1, Width, false, 0);
}

std::vector<TtxGroupInfo*> TtxCustomColumns::ScrollingBands() const {
  std::vector<TtxGroupInfo*> r;
  for (Integer b = 0; b < BandCount(); ++b)
    if (LocalBand(b)->Fixed != cfLeft) r.push_back(LocalBand(b));
  return r;
}

void TtxCustomColumns::BandItems(TScaleableItems& Items, const std::vector<TtxGroupInfo*>& Bands) {
  for (TtxGroupInfo* g : Bands) Items.Add(g->ContentWidth, g->HasFixedWidth, g->MinWidth, ScaleMaxSize);
}

void TtxCustomColumns::SetLinesOfBands(const TScaleableItems& Items, const std::vector<TtxGroupInfo*>& Bands) {
  for (size_t k = 0; k < Bands.size(); ++k) SetBandLines(Bands[k], Items.Items(static_cast<Integer>(k))->Size);
}

void TtxCustomColumns::FitBand(TtxGroupInfo* Band, Integer NewWidth, Integer Delta) {
  if (!Band) return;
  const Integer indent = LocalIndex(Band) == 0 ? GroupIndent() : 0;
  // A record fresh from BuildLayout is measured first; fitted to "its width" (which its caller
  // could not know yet) it takes its widest line.
  if (Band->MinWidth == 0) {
    MeasureBand(Band, indent);
    if (NewWidth == 0 && Delta == 0) NewWidth = Band->Width - (indent > 0 ? indent : 0);
  }
  if (NewWidth == 0) NewWidth = Saturate(Int64(Band->ContentWidth) + Delta);
  // Every band measured with equal lines and no width changed since: a band fitted to the
  // width it has stays as it is, and so do the others.
  if (FMeasuredStamp == FWidthStamp && NewWidth == Band->ContentWidth && !(Band->Fixed == cfLeft && FAutoColumnFit))
    return;
  if (Band->Fixed == cfLeft) {
    SetBandLines(Band, NewWidth);
    MeasureBand(Band, indent);
    PlaceBands();
    if (FAutoColumnFit) FitColumns(false, true);
    return;
  }
  if (FAutoColumnFit && LocalIndex(Band) >= 0 && LocalIndex(Band) < BandCount() &&
      LocalBand(LocalIndex(Band)) == Band) {
    // The scrolling bands share what they had; the limits decide where the share cannot hold.
    std::vector<TtxGroupInfo*> bands = ScrollingBands();
    for (TtxGroupInfo* g : bands)
      if (g->MinWidth == 0) MeasureBand(g, LocalIndex(g) == 0 ? GroupIndent() : 0);
    const Integer position =
        static_cast<Integer>(std::find(bands.begin(), bands.end(), Band) - bands.begin());
    TScaleableItems items;
    BandItems(items, bands);
    items.Scale(NewWidth, position);
    SetLinesOfBands(items, bands);
    CalcBandWidths();
    return;
  }
  // Only this band changed: its widths, then every band's position.
  SetBandLines(Band, NewWidth);
  MeasureBand(Band, indent);
  if (!FPlacementPending) PlaceBands();
}

void TtxCustomColumns::FitColumns(bool DoFixed, bool DoScrolling) {
  if (FAvailableWidth == 0) return;
  const Integer indent = GroupIndent();
  Int64 a = Int64(FAvailableWidth) - indent;
  if (DoFixed && FHasFixedBands && FTotalWidth > 0) {
    // The bands before the first scrolling one keep their part of the width.
    const Integer limit = FHasScrollingBands ? LocalIndex(GetBand(FFirstScrollingBand)) : BandCount();
    std::vector<TtxGroupInfo*> bands;
    Int64 share = std::max<Int64>(a * FFixedWidth / FTotalWidth, 0);
    for (Integer b = 0; b < limit; ++b) {
      share -= LocalBand(b)->LineWidth;
      bands.push_back(LocalBand(b));
    }
    TScaleableItems items;
    BandItems(items, bands);
    items.Scale(Saturate(share), -1);
    SetLinesOfBands(items, bands);
    CalcBandWidths();
  }
  if (DoScrolling && FHasScrollingBands) {
    if (FHasFixedBands) a = a + indent - FFixedWidth;
    a = std::max<Int64>(a, 0);
    std::vector<TtxGroupInfo*> bands = ScrollingBands();
    for (TtxGroupInfo* g : bands) a -= g->LineWidth;
    TScaleableItems items;
    BandItems(items, bands);
    items.Scale(Saturate(a), -1);
    SetLinesOfBands(items, bands);
    CalcBandWidths();
  }
}

// ---- positions on screen -----------------------------------------------------------------------

void TtxCustomColumns::PositionBands(bool ScrollToCurrent, bool Recount) {
  Int64 origin = 0;
  if (FGrid) {
    origin = FGrid->IndicatorWidth();
    if (!FIsSystem) origin += FGrid->SystemColumnsWidth();
  }
  const bool scrolls = FHasScrollingBands && !FIsSystem;
  if (FHasScrollingBands) {
    const Integer firstLocal = LocalIndex(GetBand(FFirstScrollingBand));
    const Integer lastLocal = LocalIndex(GetBand(FLastScrollingBand));
    if (Recount) {
      const Int64 room = std::max<Int64>(Int64(FAvailableWidth) - FFixedWidth, 0);
      const TtxGroupInfo* lastBand = LocalBand(lastLocal);
      const Int64 end = Int64(lastBand->X) + lastBand->FullWidth;
      Integer b = firstLocal;
      while (b < lastLocal && end - LocalBand(b)->X > room) ++b;
      FScrollPositions = b - firstLocal + 1;
    }
    if (ScrollToCurrent && FGrid && !FIsSystem) {
      TtxCustomColumn* current = FGrid->CurrentColumn();
      if (current && current->Collection() == this && current->Band() && !IsColumnInView(current, false))
        FFirstVisibleScrollBand = current->Band()->Index;
    }
    const Integer lo = FFirstScrollingBand;
    const Integer hi = FFirstScrollingBand + std::max(FScrollPositions, 1) - 1;
    FFirstVisibleScrollBand = std::clamp(FFirstVisibleScrollBand, lo, hi);
    FLastVisibleBand = FFirstVisibleScrollBand;
    const Integer firstVisibleLocal = LocalIndex(GetBand(FFirstVisibleScrollBand));
    const Int64 scrollX = LocalBand(firstVisibleLocal)->X;
    for (Integer b = 0; b < BandCount(); ++b) {
      TtxGroupInfo* g = LocalBand(b);
      g->InView = true;
      if (g->Fixed == cfLeft || !scrolls) {
        g->ScreenX = Saturate(origin + g->X);
        continue;
      }
      g->ScreenX = Saturate(origin + FFixedWidth + g->X - scrollX);
      if (b < firstVisibleLocal) {
        g->InView = false;
      } else if (g->ScreenX < FAvailableWidth) {
        FLastVisibleBand = g->Index;
      }
    }
  } else {
    FFirstVisibleScrollBand = -1;
    FLastVisibleBand = -1;
    FScrollPositions = 0;
    for (Integer b = 0; b < BandCount(); ++b) {
      TtxGroupInfo* g = LocalBand(b);
      g->InView = true;
      g->ScreenX = Saturate(origin + g->X);
    }
  }
  if (FGrid && !FIsSystem) {
    Int64 used = FGrid->IndicatorWidth();
    auto addInView = [&used](const TtxCustomColumns* Columns) {
      if (!Columns) return;
      for (Integer b = 0; b < Columns->BandCount(); ++b)
        if (Columns->LocalBand(b)->InView) used += Columns->LocalBand(b)->FullWidth;
    };
    addInView(FPartner);
    addInView(this);
    FGrid->SetUsedWidth(Saturate(std::min<Int64>(used, FGrid->ClientWidth())));
    FGrid->UpdateHorzScrollBar(false);
  }
}

void TtxCustomColumns::Relayout() {
  if (FHasBands && FAutoColumnFit) FitColumns(true, true);
  PositionBands(false, true);
}

bool TtxCustomColumns::IsColumnInView(TtxCustomColumn* Column, bool InViewFlagOnly) const {
  if (!Column) return false;
  TtxGroupInfo* band = Column->Band();
  if (InViewFlagOnly) return band && band->InView;
  if (!band) return false;
  auto* owner = static_cast<TtxCustomColumns*>(Column->Collection());
  if ((owner && owner->IsSystem()) || band->Fixed == cfLeft) return true;
  if (owner && owner->FScrollPositions > 0) {
    if (band->Index < owner->FFirstVisibleScrollBand) return false;
    if (band->Index >= owner->FLastVisibleBand)
      return owner->FFirstVisibleScrollBand == owner->FFirstScrollingBand + owner->FScrollPositions - 1;
  }
  return true;
}

// ---- selectable columns and flags ----------------------------------------------------------------

void TtxCustomColumns::UpdateSelectable() {
  FSelectableColumns.clear();
  for (Integer i = 0; i < Count(); ++i)
    if (Col(i)->IsSelectable()) FSelectableColumns.push_back(Col(i));
  FHasSelectable = !FSelectableColumns.empty();
}

Integer TtxCustomColumns::NearestSelectable() const {
  Integer from = FGrid ? FGrid->CurrentColumnIndex() : 0;
  if (from < 0) from = 0;
  for (Integer i = from; i < Count(); ++i)
    if (Col(i)->IsSelectable()) return i;
  for (Integer i = std::min(from, Count()) - 1; i >= 0; --i)
    if (Col(i)->IsSelectable()) return i;
  return -1;
}

void TtxCustomColumns::UpdateBandFlags(TtxGroupInfo* Band) {
  if (!Band) return;
  Band->HasFixedWidth = false;
  Band->HasStandalone = false;
  for (Integer i = LocalColumn(Band->FirstColumn); i <= LocalColumn(Band->LastColumn); ++i) {
    TtxCustomColumn* c = Col(i);
    if (!c->IsShowing()) continue;
    if (c->FOptionsBehavior.Contains(cboFixedWidth)) Band->HasFixedWidth = true;
    if (c->FOptionsBehavior.Contains(cboStandalone)) Band->HasStandalone = true;
  }
}

// The first column gets (0, 0); each following column the number of its run (a run is a
// stretch of consecutive columns that had the same LayoutLevel) and its place in it.
void TtxCustomColumns::NormalizeRun(const std::vector<TtxCustomColumn*>& Cols) {
  Integer run = 0, pos = 0, prevLevel = 0;
  for (size_t k = 0; k < Cols.size(); ++k) {
    TtxCustomColumn* c = Cols[k];
    const Integer level = c->LayoutLevel();
    if (k == 0) {
      run = 0;
      pos = 0;
    } else if (level == prevLevel) {
      ++pos;
    } else {
      ++run;
      pos = 0;
    }
    prevLevel = level;
    c->FLayoutLevel = run;
    c->FLayoutIndex = pos;
  }
}

// The first column of the collection opens a band whatever its level; moved away from the
// front it would join the band before it, so a band that relied on that is normalized.
void TtxCustomColumns::KeepBandStart(const std::vector<TtxCustomColumn*>& Cols) {
  if (!Cols.empty() && !Cols.front()->StartsBand()) NormalizeRun(Cols);
}

void TtxCustomColumns::NormalizeBand(TtxGroupInfo* Band) {
  if (!Band) return;
  std::vector<TtxCustomColumn*> cols;
  for (Integer i = LocalColumn(Band->FirstColumn); i <= LocalColumn(Band->LastColumn); ++i) cols.push_back(Col(i));
  NormalizeRun(cols);
}

// ---- layout operations ----------------------------------------------------------------------------

namespace {
std::vector<TtxCustomColumn*> BandColumns(const TtxCustomColumns* Columns, const TtxGroupInfo* Band) {
  std::vector<TtxCustomColumn*> r;
  if (!Band) return r;
  for (Integer i = Band->FirstColumn; i <= Band->LastColumn; ++i) r.push_back(Columns->GetColumn(i));
  return r;
}
}  // namespace

void TtxCustomColumns::MoveColumn(TtxCustomColumn* Column, Integer NewIndex) {
  // NewIndex is the place the column must take in the list as it is now (before its removal).
  Integer cur = Column->Index();
  if (NewIndex > cur) --NewIndex;
  if (NewIndex < 0) NewIndex = 0;
  if (NewIndex >= Count()) NewIndex = Count() - 1;
  if (NewIndex != cur) Column->SetIndex(NewIndex);
}

void TtxCustomColumns::EndLayoutOperation(TtxCustomColumn* Column) {
  if (FLayoutOperation != loNone) return;  // an enclosing operation ends with its own Changed
  if (Column)
    Column->Changed(false);
  else
    Changed();
}

void TtxCustomColumns::PlaceColumn(TtxCustomColumn* Column, TtxGroupInfo* Band, Integer Level, Integer Index) {
  if (!Column || Column->Collection() != this) return;
  if (!Band) {
    DetachColumn(Column, nullptr);
    return;
  }
  if (Band == Column->Band() && Band->SingleColumn) return;
  if (Level < 0 || Index < -1)
    throw EDBTabrix("Invalid layout position (%d,%d)", {Level, Index});
  {
    const TLayoutOperationScope scope(FLayoutOperation, loPlace);
    TtxCustomColumn* bandFirst = GetColumn(Band->FirstColumn);
    if (!Column->Visible()) {
      Column->ShowInLayout();
      Band = bandFirst->Band();
    }
    // What the two bands hold and how wide they are before the move.
    TtxGroupInfo* oldBand = Column->Band();
    std::vector<TtxCustomColumn*> target = BandColumns(this, Band);
    std::vector<TtxCustomColumn*> source = oldBand == Band ? std::vector<TtxCustomColumn*>() : BandColumns(this, oldBand);
    const Integer targetWidth = Band->ContentWidth;
    const Integer sourceWidth = oldBand ? oldBand->ContentWidth : 0;
    TtxCustomColumn* sourceKeeper = nullptr;
    std::erase(target, Column);
    std::erase(source, Column);
    for (TtxCustomColumn* c : source)
      if (c->IsShowing()) {
        sourceKeeper = c;
        break;
      }
    if (Index == -1) {
      for (TtxCustomColumn* c : target)
        if (c->FLayoutLevel >= Level) ++c->FLayoutLevel;
      Index = 0;
    }
    // The column comes before the first one on a later line or at Index or after on its line.
    auto pos = std::find_if(target.begin(), target.end(), [&](TtxCustomColumn* c) {
      return c->FLayoutLevel > Level || (c->FLayoutLevel == Level && c->FLayoutIndex >= Index);
    });
    TtxCustomColumn* before = pos == target.end() ? nullptr : *pos;
    Integer newIndex;
    if (before)
      newIndex = before->Index();
    else
      newIndex = target.empty() ? Column->Index() : target.back()->Index() + 1;
    target.insert(pos, Column);
    Column->FLayoutLevel = Level;
    Column->FLayoutIndex = Index;
    MoveColumn(Column, newIndex);
    NormalizeRun(source);
    NormalizeRun(target);
    BuildLayout();
    CalcBandWidths();
    if (Column->IsShowing()) {
      FitBand(Column->Band(), targetWidth, 0);
      if (sourceKeeper && sourceKeeper->Band() && sourceKeeper->Band() != Column->Band())
        FitBand(sourceKeeper->Band(), sourceWidth, 0);
    }
  }
  EndLayoutOperation(Column);
}

void TtxCustomColumns::DetachColumn(TtxCustomColumn* Column, TtxGroupInfo* Band) {
  if (!Column || Column->Collection() != this) return;
  {
    const TLayoutOperationScope scope(FLayoutOperation, loDetach);
    TtxCustomColumn* bandFirst = Band ? GetColumn(Band->FirstColumn) : nullptr;
    if (!Column->Visible()) Column->ShowInLayout();
    TtxGroupInfo* oldBand = Column->Band();
    std::vector<TtxCustomColumn*> source = BandColumns(this, oldBand);
    const Integer sourceWidth = oldBand ? oldBand->ContentWidth : 0;
    std::erase(source, Column);
    TtxCustomColumn* sourceKeeper = nullptr;
    for (TtxCustomColumn* c : source)
      if (c->IsShowing()) {
        sourceKeeper = c;
        break;
      }
    // The band it goes before (looked up again: showing the column re-created the records).
    std::vector<TtxCustomColumn*> target;
    if (bandFirst && bandFirst != Column) target = BandColumns(this, bandFirst->Band());
    std::erase(target, Column);
    Column->FLayoutLevel = 0;
    Column->FLayoutIndex = 0;
    // Placed before itself it stays where it is and only opens its band.
    if (bandFirst != Column) MoveColumn(Column, bandFirst ? bandFirst->Index() : Count());
    NormalizeRun(source);
    KeepBandStart(target);
    BuildLayout();
    CalcBandWidths();
    if (sourceKeeper && sourceKeeper->Band()) FitBand(sourceKeeper->Band(), sourceWidth, 0);
  }
  EndLayoutOperation(Column);
}

void TtxCustomColumns::MoveBand(TtxGroupInfo* Band, TtxGroupInfo* Before) {
  if (!Band || Band == Before) return;
  {
    const TLayoutOperationScope scope(FLayoutOperation, loMoveBand);
    std::vector<TtxCustomColumn*> cols = BandColumns(this, Band);
    std::vector<TtxCustomColumn*> behind = BandColumns(this, Before);
    TtxCustomColumn* anchor = Before ? GetColumn(Before->FirstColumn) : nullptr;
    for (TtxCustomColumn* c : cols) MoveColumn(c, anchor ? anchor->Index() : Count());
    KeepBandStart(cols);
    KeepBandStart(behind);
    BuildLayout();
    CalcBandWidths();
  }
  EndLayoutOperation(nullptr);
}

TtxCustomColumn* TtxCustomColumns::AddColumnAt(TtxGroupInfo* Band, Integer Level, Integer Index,
                                               TtxCustomColumn* Template) {
  TtxCustomColumn* bandFirst = Band ? GetColumn(Band->FirstColumn) : nullptr;
  TtxCustomColumn* column;
  {
    const TLayoutOperationScope scope(FLayoutOperation, loAddAt);
    column = static_cast<TtxCustomColumn*>(Add());
    BuildLayout();
    CalcBandWidths();
  }
  Band = bandFirst ? bandFirst->Band() : nullptr;
  if (Level == -1)
    DetachColumn(column, Band);
  else
    PlaceColumn(column, Band, Level, Index);
  column->InitAddedColumn(Template);
  return column;
}

void TtxCustomColumns::RegroupFixed() {
  if (FGrid && FGrid->IsLoading()) return;
  if (!FHasBands) return;
  {
    const TLayoutOperationScope scope(FLayoutOperation, loRegroupFixed);
    TtxGroupInfo* targetBand = FHasFixedBands ? (FHasScrollingBands ? GetBand(FFirstScrollingBand) : nullptr)
                                              : LocalBand(0);
    TtxCustomColumn* anchor = targetBand ? GetColumn(targetBand->FirstColumn) : nullptr;
    std::vector<TtxCustomColumn*> cols;
    for (Integer i = 0; i < Count(); ++i) cols.push_back(Col(i));
    for (auto it = cols.rbegin(); it != cols.rend(); ++it) {
      TtxCustomColumn* c = *it;
      if (!c->IsShowing() || !c->Band() || c->FFixed == c->Band()->Fixed) continue;
      DetachColumn(c, anchor ? anchor->Band() : nullptr);
    }
  }
  EndLayoutOperation(nullptr);
}

// ---- sort order ---------------------------------------------------------------------------------

bool TtxCustomColumns::RenumberSortOrder() {
  if (FGrid && FGrid->IsLoading()) return false;
  bool changed = false;
  const Integer grouped = GetGroupedCount();
  for (Integer g = 0; g < grouped; ++g) {
    TtxCustomColumn* c = GetGrouped(g);
    if (!c) continue;
    if (c->FTitleState == tsSortedNone) {
      c->FTitleState = tsSortedUp;
      changed = true;
    }
    if (c->FSortOrder != g) {
      c->FSortOrder = g;
      changed = true;
    }
  }
  std::vector<TtxCustomColumn*> sorted;
  for (Integer i = 0; i < Count(); ++i) {
    TtxCustomColumn* c = Col(i);
    if (!c->FVisible) continue;
    if (c->FTitleState == tsSortedNone) {
      if (c->FSortOrder != -1) {
        c->FSortOrder = -1;
        changed = true;
      }
    } else if (c->FDataGroupIndex == -1) {
      sorted.push_back(c);
    }
  }
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](TtxCustomColumn* a, TtxCustomColumn* b) { return a->FSortOrder < b->FSortOrder; });
  Integer next = grouped;
  for (TtxCustomColumn* c : sorted) {
    if (c->FSortOrder != next) {
      c->FSortOrder = next;
      changed = true;
    }
    ++next;
  }
  return changed;
}
