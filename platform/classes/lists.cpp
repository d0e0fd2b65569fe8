// TList and TObjectList.
#include "platform/classes/lists.h"

#include <algorithm>

#include "platform/classes/typinfo.h"

// ---------------------------------------------------------------------------------------------
// TList

TClass TList::StaticClass() {
  static const TClass meta = TClassBuilder<TList>("TList", TObject::StaticClass()).Build();
  return meta;
}

TClass TObjectList::StaticClass() {
  static const TClass meta =
      TClassBuilder<TObjectList>("TObjectList", TList::StaticClass()).Build();
  return meta;
}

TList::~TList() = default;

void TList::BeforeDestruction() {
  Clear();
  TObject::BeforeDestruction();
}

void TList::Error(const String& Msg, Integer Data) { throw EListError(Msg, {Data}); }

Pointer TList::Get(Integer Index) const {
  if (Index < 0 || Index >= FCount) Error("List index out of bounds (%d)", Index);
  return FList[Index];
}

void TList::Put(Integer Index, Pointer Item) {
  if (Index < 0 || Index >= FCount) Error("List index out of bounds (%d)", Index);
  Pointer old = FList[Index];
  if (old == Item) return;
  FList[Index] = Item;
  if (old) Notify(old, lnDeleted);
  if (Item) Notify(Item, lnAdded);
}

// Capacity steps: 4 while small, 16 up to 64, then a quarter of the capacity, so that
// appending n items costs O(n) copies overall.
void TList::Grow() {
  const Integer cap = Capacity();
  Integer delta = 4;
  if (cap > 64) delta = cap / 4;
  else if (cap > 8) delta = 16;
  SetCapacity(std::min(cap + delta, std::max(MaxListSize, cap + 1)));
}

void TList::Notify(Pointer, TListNotification) {}

TList* TList::Expand() {
  if (FCount == Capacity()) Grow();
  return this;
}

Integer TList::Add(Pointer Item) {
  const Integer result = FCount;
  if (result == Capacity()) Grow();
  FList[result] = Item;
  ++FCount;
  if (Item) Notify(Item, lnAdded);
  return result;
}

void TList::Insert(Integer Index, Pointer Item) {
  if (Index < 0 || Index > FCount) Error("List index out of bounds (%d)", Index);
  if (FCount == Capacity()) Grow();
  std::move_backward(FList.begin() + Index, FList.begin() + FCount, FList.begin() + FCount + 1);
  FList[Index] = Item;
  ++FCount;
  if (Item) Notify(Item, lnAdded);
}

void TList::Delete(Integer Index) {
  if (Index < 0 || Index >= FCount) Error("List index out of bounds (%d)", Index);
  Pointer item = FList[Index];
  std::move(FList.begin() + Index + 1, FList.begin() + FCount, FList.begin() + Index);
  --FCount;
  FList[FCount] = nullptr;
  // The item is out of the list before anyone hears of it, so a handler (or the freed
  // object's own destructor) that looks for it in the list no longer finds it.
  if (item) Notify(item, lnDeleted);
}

Integer TList::Remove(Pointer Item) {
  const Integer result = IndexOf(Item);
  if (result >= 0) Delete(result);
  return result;
}

Pointer TList::Extract(Pointer Item) {
  const Integer i = IndexOf(Item);
  if (i < 0) return nullptr;
  std::move(FList.begin() + i + 1, FList.begin() + FCount, FList.begin() + i);
  --FCount;
  FList[FCount] = nullptr;
  if (Item) Notify(Item, lnExtracted);
  return Item;
}

void TList::Exchange(Integer Index1, Integer Index2) {
  if (Index1 < 0 || Index1 >= FCount) Error("List index out of bounds (%d)", Index1);
  if (Index2 < 0 || Index2 >= FCount) Error("List index out of bounds (%d)", Index2);
  std::swap(FList[Index1], FList[Index2]);
}

Pointer TList::First() const { return Get(0); }

Pointer TList::Last() const { return Get(FCount - 1); }

Integer TList::IndexOf(Pointer Item) const {
  for (Integer i = 0; i < FCount; ++i)
    if (FList[i] == Item) return i;
  return -1;
}

void TList::Move(Integer CurIndex, Integer NewIndex) {
  if (CurIndex == NewIndex) return;
  if (CurIndex < 0 || CurIndex >= FCount) Error("List index out of bounds (%d)", CurIndex);
  if (NewIndex < 0 || NewIndex >= FCount) Error("List index out of bounds (%d)", NewIndex);
  auto first = FList.begin();
  if (CurIndex < NewIndex)
    std::rotate(first + CurIndex, first + CurIndex + 1, first + NewIndex + 1);
  else
    std::rotate(first + NewIndex, first + CurIndex, first + CurIndex + 1);
}

void TList::Pack() {
  for (Integer i = FCount - 1; i >= 0; --i) {
    if (i < FCount && FList[i] == nullptr) Delete(i);
  }
}

void TList::SetCapacity(Integer NewCapacity) {
  if (NewCapacity < FCount || NewCapacity > MaxListSize)
    Error("List capacity out of bounds (%d)", NewCapacity);
  if (NewCapacity == 0) {
    std::vector<Pointer>().swap(FList);
    return;
  }
  FList.resize(static_cast<size_t>(NewCapacity), nullptr);
}

void TList::SetCount(Integer NewCount) {
  if (NewCount < 0 || NewCount > MaxListSize) Error("List count out of bounds (%d)", NewCount);
  if (NewCount > Capacity()) SetCapacity(NewCount);
  if (NewCount > FCount) {
    std::fill(FList.begin() + FCount, FList.begin() + NewCount, nullptr);
    FCount = NewCount;
    return;
  }
  // Counted down against the live count: a Delete override or a notification may take out
  // more than one item.
  while (FCount > NewCount) Delete(FCount - 1);
}

void TList::Clear() {
  SetCount(0);
  SetCapacity(0);
}

// The class library's quicksort: the pivot is the value in the middle of the range, both ends
// scan towards it and swap, then both parts are sorted the same way. The scans are
// bounded by the range so that a comparison that is not a consistent order cannot run them
// off the list; with a consistent one the bounds are never reached and the order is the
// class library's, equal keys included.
namespace {
void QuickSort(Pointer* items, Integer L, Integer R, const TListSortCompare& Compare) {
  Integer i, j;
  do {
    i = L;
    j = R;
    Pointer p = items[(L + R) >> 1];
    do {
      while (i < R && Compare(items[i], p) < 0) ++i;
      while (j > L && Compare(items[j], p) > 0) --j;
      if (i <= j) {
        std::swap(items[i], items[j]);
        ++i;
        --j;
      }
    } while (i <= j);
    // The two parts are sorted independently, so which one recurses does not change the
    // result; recursing into the smaller one bounds the depth by log2(Count).
    if (j - L < R - i) {
      if (L < j) QuickSort(items, L, j, Compare);
      L = i;
    } else {
      if (i < R) QuickSort(items, i, R, Compare);
      R = j;
    }
  } while (L < R);
}
}  // namespace

void TList::Sort(const TListSortCompare& Compare) {
  if (FCount > 1) QuickSort(FList.data(), 0, FCount - 1, Compare);
}

void TList::Assign(TList* ListA, TListAssignOp AOperator, TList* ListB) {
  TList* source = ListA;
  if (ListB) {
    Assign(ListA);
    source = ListB;
  }
  // A snapshot, so that a list combined with itself (or with a list a removal changes)
  // reads stable items.
  const std::vector<Pointer> src(source->FList.begin(), source->FList.begin() + source->FCount);
  auto inSource = [&](Pointer p) { return std::find(src.begin(), src.end(), p) != src.end(); };
  switch (AOperator) {
    case laCopy:
      Clear();
      SetCapacity(static_cast<Integer>(src.size()));
      for (Pointer p : src) Add(p);
      break;
    case laAnd:
      for (Integer i = FCount - 1; i >= 0; --i)
        if (i < FCount && !inSource(FList[i])) Delete(i);
      break;
    case laOr:
      for (Pointer p : src)
        if (IndexOf(p) < 0) Add(p);
      break;
    case laXor: {
      std::vector<Pointer> added;
      for (Pointer p : src)
        if (IndexOf(p) < 0) added.push_back(p);
      for (Integer i = FCount - 1; i >= 0; --i)
        if (i < FCount && inSource(FList[i])) Delete(i);
      for (Pointer p : added) Add(p);
      break;
    }
    case laSrcUnique:
      for (Integer i = FCount - 1; i >= 0; --i)
        if (i < FCount && inSource(FList[i])) Delete(i);
      break;
    case laDestUnique: {
      std::vector<Pointer> kept;
      for (Pointer p : src)
        if (IndexOf(p) < 0) kept.push_back(p);
      Clear();
      for (Pointer p : kept) Add(p);
      break;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// TObjectList

TObjectList::~TObjectList() {
  // Reached without BeforeDestruction only when the list was deleted directly; the objects it
  // owns must not leak then either. No notification: the list is no longer whole.
  if (FOwnsObjects) {
    Pointer* items = List();
    for (Integer i = Count() - 1; i >= 0; --i) {
      TObject* obj = static_cast<TObject*>(items[i]);
      items[i] = nullptr;
      if (obj) obj->Free();
    }
  }
}

void TObjectList::Notify(Pointer Ptr, TListNotification Action) {
  TList::Notify(Ptr, Action);
  if (FOwnsObjects && Action == lnDeleted) static_cast<TObject*>(Ptr)->Free();
}

Integer TObjectList::FindInstanceOf(TClass AClass, bool AExact, Integer AStartAt) const {
  for (Integer i = std::max(AStartAt, 0); i < Count(); ++i) {
    TObject* obj = Items(i);
    if (!obj) continue;
    if (AExact ? obj->ClassType() == AClass : obj->InheritsFrom(AClass)) return i;
  }
  return -1;
}
