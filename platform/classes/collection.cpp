/*
 * Keeps an ordered list of items in which an item and its collection point at each other, and
 * reports changes through the virtual Notify and Update. Joining takes two steps: the item's
 * constructor links it through InsertItem, and AfterConstruction announces it, with FAddPending
 * marking the time between. An announced item leaves through RemoveItem, which its
 * BeforeDestruction calls, so freeing it is enough to take it off the list. FUpdateCount holds
 * back Update, but not Notify, while it is above zero.
 */
#include "platform/classes/collection.h"

#include <algorithm>

#include "platform/classes/typinfo.h"

namespace {
[[noreturn]] void IndexError(Integer Index) {
  throw EListError("List index out of bounds (%d)", {Index});
}
}  // namespace

// ---- TCollectionItem -----------------------------------------------------------------------

TClass TCollectionItem::StaticClass() {
  static TClass C =
      TClassBuilder<TCollectionItem>("TCollectionItem", TPersistent::StaticClass()).Build();
  return C;
}

// Links the item without announcing it: a descendant's part does not exist yet, so the class check
// and the callbacks wait for AfterConstruction.
TCollectionItem::TCollectionItem(TCollection* ACollection) {
  if (ACollection) {
    ACollection->InsertItem(this);
    FAddPending = true;
  }
}

TCollectionItem::~TCollectionItem() {
  // Reached without Free(): leave the list silently so it holds no dangling pointer.
  if (FCollection) {
    auto& items = FCollection->FItems;
    items.erase(std::remove(items.begin(), items.end(), this), items.end());
    FCollection = nullptr;
  }
}

void TCollectionItem::AfterConstruction() {
  TPersistent::AfterConstruction();
  if (!FAddPending) return;
  TCollection* c = FCollection;
  // Still pending when this raises, so that freeing the item leaves without notifications.
  if (c->FItemClass && !InheritsFrom(c->FItemClass))
    throw EInvalidOperation("A %s cannot be an item of a collection of %s",
                            {ClassName(), c->FItemClass->ClassName()});
  // Cleared before the first callback, so an item freed from here on, even after a callback
  // raised, leaves through RemoveItem and is reported as extracted.
  FAddPending = false;
  c->SetItemName(this);
  c->Notify(this, cnAdded);
  c->Changed();
}

void TCollectionItem::BeforeDestruction() {
  if (FCollection) {
    if (FAddPending) {
      // Never announced (its construction failed): leave without notifications.
      auto& items = FCollection->FItems;
      items.erase(std::remove(items.begin(), items.end(), this), items.end());
      FCollection = nullptr;
      FAddPending = false;
    } else {
      FCollection->RemoveItem(this);
    }
  }
  TPersistent::BeforeDestruction();
}

// The class check comes before the item leaves its old collection, so a refused move changes
// nothing. An accepted one appends the item at the end of the new list under a new ID.
void TCollectionItem::SetCollection(TCollection* Value) {
  if (Value == FCollection) return;
  if (Value && Value->FItemClass && !InheritsFrom(Value->FItemClass))
    throw EInvalidOperation("A %s cannot be an item of a collection of %s",
                            {ClassName(), Value->FItemClass->ClassName()});
  if (FCollection) FCollection->RemoveItem(this);
  if (Value) {
    Value->InsertItem(this);
    Value->SetItemName(this);
    Value->Notify(this, cnAdded);
    Value->Changed();
  }
}

Integer TCollectionItem::Index() const {
  if (!FCollection) return -1;
  auto& items = FCollection->FItems;
  auto it = std::find(items.begin(), items.end(), this);
  return it == items.end() ? -1 : static_cast<Integer>(it - items.begin());
}

// Value is the final place, counted after the item has been taken out. Moving A to 2 in A, B, C, D
// first leaves B, C, D and then gives B, C, A, D. A detached item ignores the call, whatever Value
// is.
void TCollectionItem::SetIndex(Integer Value) {
  Integer cur = Index();
  if (cur < 0 || cur == Value) return;
  auto& items = FCollection->FItems;
  if (Value < 0 || Value >= static_cast<Integer>(items.size())) IndexError(Value);
  items.erase(items.begin() + cur);
  items.insert(items.begin() + Value, this);
  Changed(true);
}

String TCollectionItem::GetDisplayName() const { return ClassName(); }

void TCollectionItem::SetDisplayNameValue(const String& /*Value*/) { Changed(false); }

TPersistent* TCollectionItem::GetOwner() { return FCollection; }

String TCollectionItem::GetNamePath() {
  if (!FCollection) return ClassName();
  return Format("%s[%d]", {FCollection->GetNamePath(), Index()});
}

void TCollectionItem::Changed(bool AllItems) {
  if (FCollection && FCollection->FUpdateCount == 0)
    FCollection->Update(AllItems ? nullptr : this);
}

// ---- TCollection ---------------------------------------------------------------------------

TClass TCollection::StaticClass() {
  static TClass C = TClassBuilder<TCollection>("TCollection", TPersistent::StaticClass()).Build();
  return C;
}

TCollection::TCollection(TCollectionItemClass AItemClass) : FItemClass(AItemClass) {
  if (AItemClass && !AItemClass->InheritsFrom(TCollectionItem::StaticClass()))
    throw EInvalidOperation("A collection needs a TCollectionItem class");
}

void TCollection::SetItemClass(TCollectionItemClass Value) {
  if (Value == FItemClass) return;
  if (!Value || !Value->InheritsFrom(TCollectionItem::StaticClass()))
    throw EInvalidOperation("A collection needs a TCollectionItem class");
  if (!FItems.empty())
    throw EInvalidOperation("Cannot change the item class of a collection that has items");
  FItemClass = Value;
}

TCollection::~TCollection() {
  // Reached without Free(): the items go without telling this half-destroyed collection.
  while (!FItems.empty()) {
    TCollectionItem* item = FItems.back();
    FItems.pop_back();
    // Unlinked before Free, so the item's BeforeDestruction finds no collection and calls nothing
    // back here.
    item->FCollection = nullptr;
    item->Free();
  }
}

void TCollection::BeforeDestruction() {
  // No Update while the items go, as the collection itself is going.
  FUpdateCount = 1;
  FreeItems();
  TPersistent::BeforeDestruction();
}

// The loop ends because each freed item takes itself out of FItems; one that stayed in the list
// would be freed again.
void TCollection::FreeItems() {
  while (!FItems.empty()) FItems.back()->Free();
}

void TCollection::InsertItem(TCollectionItem* Item) {
  FItems.push_back(Item);
  Item->FCollection = this;
  // The counter only grows: with IDs 0, 1 and 2 given out and item 1 freed, the next item gets 3.
  Item->FID = FNextID++;
}

void TCollection::RemoveItem(TCollectionItem* Item) {
  // Told first, while the item still has its collection and index. The search comes afterwards
  // because a Notify override may alter the list, which could invalidate an earlier iterator.
  Notify(Item, cnExtracting);
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it != FItems.end()) FItems.erase(it);
  Item->FCollection = nullptr;
  Changed();
}

TCollectionItem* TCollection::Add() {
  if (!FItemClass) throw EInvalidOperation("The collection has no item class");
  return static_cast<TCollectionItem*>(FItemClass->Create(this));
}

// Index may equal Count(), which leaves the new item at the end. The check runs before Add so that
// a bad index creates nothing. With three items, Insert(1) announces the item at place 3 and then
// moves it to 1.
TCollectionItem* TCollection::Insert(Integer Index) {
  if (Index < 0 || Index > Count()) IndexError(Index);
  TCollectionItem* item = Add();
  item->SetIndex(Index);
  return item;
}

void TCollection::Delete(Integer Index) {
  TCollectionItem* item = GetItem(Index);
  Notify(item, cnDeleting);
  item->Free();
}

void TCollection::Clear() {
  if (FItems.empty()) return;
  BeginUpdate();
  try {
    FreeItems();
  } catch (...) {
    // Balances BeginUpdate when freeing raises; a count left above zero would go on silencing
    // Update.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TCollectionItem* TCollection::GetItem(Integer Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  return FItems[static_cast<size_t>(Index)];
}

void TCollection::SetItem(Integer Index, TCollectionItem* Value) { GetItem(Index)->Assign(Value); }

TCollectionItem* TCollection::FindItemID(Integer ID) const {
  for (TCollectionItem* item : FItems)
    if (item->FID == ID) return item;
  return nullptr;
}

void TCollection::Exchange(Integer Index1, Integer Index2) {
  if (Index1 < 0 || Index1 >= Count()) IndexError(Index1);
  if (Index2 < 0 || Index2 >= Count()) IndexError(Index2);
  if (Index1 == Index2) return;
  std::swap(FItems[static_cast<size_t>(Index1)], FItems[static_cast<size_t>(Index2)]);
  Changed();
}

void TCollection::BeginUpdate() { ++FUpdateCount; }

// Going from 2 to 1 stays silent, and from 1 to 0 calls Update(nullptr). An unmatched call leaves
// the count at 0 but still calls Update.
void TCollection::EndUpdate() {
  if (FUpdateCount > 0) --FUpdateCount;
  Changed();
}

void TCollection::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TCollection*>(Source)) {
    if (src == this) return;  // clearing first would lose the items being copied
    // Clear runs its own nested update, so this outer one turns the clearing and the refilling
    // into one Update at the end.
    BeginUpdate();
    try {
      Clear();
      for (TCollectionItem* item : src->FItems) Add()->Assign(item);
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
    return;
  }
  TPersistent::Assign(Source);
}

String TCollection::PropName() {
  TPersistent* owner = GetOwner();
  if (!owner) return String();
  // Matches by identity, not by name: the first readable class property of the owner whose value
  // is this very object.
  for (PPropInfo p : GetPropList(owner, {tkClass}, false))
    if (p->CanRead() && GetObjectProp(owner, p) == this) return p->Name();
  return String();
}

String TCollection::GetNamePath() {
  String result = ClassName();
  TPersistent* owner = GetOwner();
  if (!owner) return result;
  String ownerPath = owner->GetNamePath();
  if (ownerPath.empty()) return result;
  String prop = PropName();
  if (prop.empty()) return result;
  return ownerPath + "." + prop;
}

void TCollection::Update(TCollectionItem* /*Item*/) {}

void TCollection::Notify(TCollectionItem* /*Item*/, TCollectionNotification /*Action*/) {}

void TCollection::Changed() {
  if (FUpdateCount == 0) Update(nullptr);
}

void TCollection::SetItemName(TCollectionItem* /*Item*/) {}

// ---- TOwnedCollection ----------------------------------------------------------------------

TClass TOwnedCollection::StaticClass() {
  static TClass C =
      TClassBuilder<TOwnedCollection>("TOwnedCollection", TCollection::StaticClass()).Build();
  return C;
}

TOwnedCollection::TOwnedCollection(TPersistent* AOwner, TCollectionItemClass AItemClass)
    : TCollection(AItemClass), FOwner(AOwner) {}
