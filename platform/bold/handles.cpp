/*
 * Values are pulled and changes are pushed. A read derives the value on demand, pulling the root
 * handle's value first, and subscribes to what it read; a later event only clears a flag, drops
 * the subscriptions and passes one event on, so a chain of handles recomputes nothing until
 * someone reads. List handles add a second stage with its own flag: the source comes from the
 * rooted value, then filter, sort and the choice of the current element run in one derivation.
 * Flags for a derivation in progress stop callbacks and events from re-entering it. Links to other
 * components are cleared through Notification or BeforeDestruction, whichever comes first.
 */
#include "platform/bold/handles.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "platform/classes/stringlist.h"
#include "platform/classes/typinfo.h"

// ---- TBoldElementHandle / TBoldNonSystemHandle ----

TClass TBoldElementHandle::StaticClass() {
  // Built on the first call and kept for later ones. The parent's StaticClass runs inside the
  // initialiser, so the parent class exists before this one is built.
  static TClass C = TClassBuilder<TBoldElementHandle>("TBoldElementHandle",
                                                      TBoldSubscribableComponent::StaticClass())
                        .Build();
  return C;
}

TClass TBoldNonSystemHandle::StaticClass() {
  using H = TBoldNonSystemHandle;
  // The property is bound to the setter, not to the field, so a write through the class
  // information also moves the free notification and reports the change.
  static TClass C =
      TClassBuilder<H>("TBoldNonSystemHandle", TBoldElementHandle::StaticClass())
          .Prop<&H::StaticSystemHandle, &H::SetStaticSystemHandle>(
              "StaticSystemHandle", TypeInfoOf<TBoldSystemHandle*>())
          .Build();
  return C;
}

TBoldNonSystemHandle::TBoldNonSystemHandle(TComponent* AOwner) : TBoldElementHandle(AOwner) {}

void TBoldNonSystemHandle::BeforeDestruction() {
  if (FStaticSystemHandle) FStaticSystemHandle->RemoveFreeNotification(this);
  // Cleared directly and not through the setter, so SystemHandleChanged does not run while the
  // handle is being destroyed.
  FStaticSystemHandle = nullptr;
  TBoldElementHandle::BeforeDestruction();
}

void TBoldNonSystemHandle::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent == FStaticSystemHandle) {
    FStaticSystemHandle = nullptr;
    // With the field cleared, EffectiveSystemHandle falls back to the default handle, so whatever
    // was derived from the old system has to go. The virtual call lets each descendant drop its
    // own kind of value.
    if (!ComponentState().Contains(csDestroying)) SystemHandleChanged();
  }
  TBoldElementHandle::Notification(AComponent, Operation);
}

void TBoldNonSystemHandle::SetStaticSystemHandle(TBoldSystemHandle* Value) {
  if (Value == FStaticSystemHandle) return;
  if (FStaticSystemHandle) FStaticSystemHandle->RemoveFreeNotification(this);
  FStaticSystemHandle = Value;
  if (Value) Value->FreeNotification(this);
  SystemHandleChanged();
}

TBoldSystemHandle* TBoldNonSystemHandle::EffectiveSystemHandle() const {
  // Resolved on every call and not stored, so a default handle that appears or changes later is
  // picked up on the next read. The result can be nullptr, and callers check for it.
  return FStaticSystemHandle ? FStaticSystemHandle : TBoldSystemHandle::DefaultBoldSystemHandle();
}

const TBoldSystemTypeInfo* TBoldNonSystemHandle::StaticSystemTypeInfo() {
  TBoldSystemHandle* h = EffectiveSystemHandle();
  return h ? h->StaticSystemTypeInfo() : nullptr;
}

// ---- TBoldRootedHandle ----

TClass TBoldRootedHandle::StaticClass() {
  using H = TBoldRootedHandle;
  static TClass C =
      TClassBuilder<H>("TBoldRootedHandle", TBoldNonSystemHandle::StaticClass())
          .Prop<&H::RootHandle, &H::SetRootHandle>("RootHandle", TypeInfoOf<TBoldElementHandle*>())
          .Prop<&H::Expression, &H::SetExpression>("Expression", TypeInfoOf<String>())
          .Prop<&H::Variables, &H::SetVariables>("Variables", TypeInfoOf<TBoldOclVariables*>())
          .Build();
  return C;
}

TClass TBoldExpressionHandle::StaticClass() {
  static TClass C = TClassBuilder<TBoldExpressionHandle>("TBoldExpressionHandle",
                                                         TBoldRootedHandle::StaticClass())
                        .Build();
  return C;
}

TBoldRootedHandle::TBoldRootedHandle(TComponent* AOwner)
    : TBoldNonSystemHandle(AOwner),
      FValueSubscriber(std::make_unique<TBoldPassthroughSubscriber>(
          [this](TObject*, TBoldEvent, TBoldRequestedEvent) { InvalidateValue(); })),
      FLinkSubscriber(std::make_unique<TBoldPassthroughSubscriber>(
          [this](TObject*, TBoldEvent, TBoldRequestedEvent) { InvalidateValue(); })) {}

void TBoldRootedHandle::BeforeDestruction() {
  // Subscriptions go first, so no event can reach InvalidateValue while the links below are being
  // taken apart.
  FValueSubscriber->CancelAllSubscriptions();
  FLinkSubscriber->CancelAllSubscriptions();
  if (FRootHandle) FRootHandle->RemoveFreeNotification(this);
  if (FVariables) FVariables->RemoveFreeNotification(this);
  FRootHandle = nullptr;
  FVariables = nullptr;
  FValid = false;
  TBoldNonSystemHandle::BeforeDestruction();
  FResult.Clear();
}

void TBoldRootedHandle::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && (AComponent == FRootHandle || AComponent == FVariables)) {
    if (AComponent == FRootHandle) FRootHandle = nullptr;
    if (AComponent == FVariables) FVariables = nullptr;
    // This drops the links to the components that stay as well as to the one that goes. Relink
    // makes the remaining ones again on the next read.
    FLinkSubscriber->CancelAllSubscriptions();
    if (!ComponentState().Contains(csDestroying)) {
      FValid = true;  // always tell: the static type changed too
      InvalidateValue();
    }
  }
  TBoldNonSystemHandle::Notification(AComponent, Operation);
}

void TBoldRootedHandle::SetRootHandle(TBoldElementHandle* Value) {
  if (Value == FRootHandle) return;
  // Checked before anything is changed, so a refused handle leaves the old root in place. If A has
  // root B, giving B the root A asks A.RefersTo(B), which follows A's root to B and answers true.
  // A handle given itself is refused too.
  if (Value && Value->RefersTo(this))
    throw EBold("%s: RootHandle would make a loop", {Name()});
  if (FRootHandle) FRootHandle->RemoveFreeNotification(this);
  FRootHandle = Value;
  if (Value) Value->FreeNotification(this);
  // InvalidateValue ignores a handle that is not valid, which includes one that was never read.
  // Setting the flag first makes ValueInvalidated run in that case too; InvalidateValue clears it
  // again at once, so the old result is never served.
  FValid = true;
  InvalidateValue();
}

void TBoldRootedHandle::SetExpression(const String& Value) {
  if (Value == FExpression) return;
  FExpression = Value;
  FValid = true;
  InvalidateValue();
}

void TBoldRootedHandle::SetVariables(TBoldOclVariables* Value) {
  if (Value == FVariables) return;
  if (FVariables) FVariables->RemoveFreeNotification(this);
  FVariables = Value;
  if (Value) Value->FreeNotification(this);
  FValid = true;
  InvalidateValue();
}

bool TBoldRootedHandle::RefersTo(const TBoldElementHandle* Handle) const {
  // Walks up the chain of roots. The walk ends because SetRootHandle refuses every link that would
  // close a loop.
  return Handle == this || (FRootHandle && FRootHandle->RefersTo(Handle));
}

TBoldElement* TBoldRootedHandle::RootValue() {
  // Reading the root may derive it in turn, so one read at the end of a chain brings every stale
  // handle above it up to date.
  if (FRootHandle) return FRootHandle->Value();
  TBoldSystemHandle* h = EffectiveSystemHandle();
  return h ? h->System() : nullptr;
}

const TBoldElementTypeInfo* TBoldRootedHandle::RootType() {
  if (FRootHandle) return FRootHandle->StaticBoldType();
  return StaticSystemTypeInfo();
}

// Subscribes afresh to what the evaluation starts from. It runs at each derivation because the
// default system handle may have changed since the last one. With a root handle the system handle
// is not followed here; its changes have to arrive through the root. beDestroying is asked of the
// system handle because a default one has no free notification from this handle, while root and
// variables report their end through Notification.
void TBoldRootedHandle::Relink() {
  FLinkSubscriber->CancelAllSubscriptions();
  TBoldSubscriber* s = FLinkSubscriber.get();
  if (FRootHandle)
    FRootHandle->AddSmallSubscription(s, {beValueIdentityChanged}, 0);
  else if (TBoldSystemHandle* h = EffectiveSystemHandle())
    h->AddSmallSubscription(s, {beValueIdentityChanged, beDestroying}, 0);
  if (FVariables) FVariables->AddSmallSubscription(s, {beValueChanged}, 0);
}

TBoldElement* TBoldRootedHandle::RootedValue() {
  // A read from within the evaluation gets the result as it stands instead of starting a second
  // evaluation.
  if (FValid || FDeriving) return FResult.Value();
  FDeriving = true;
  try {
    FValueSubscriber->CancelAllSubscriptions();
    Relink();
    FResult.Clear();
    // Reading the root can make a list handle derive and send its own change events, which come
    // back here through the link subscriber. FValid is still false then, so InvalidateValue drops
    // them, and the value returned is already the new one. Without a context the result stays
    // cleared, and that counts as a valid answer.
    if (TBoldElement* ctx = RootValue())
      EvaluateExpression(ctx, FExpression, FResult, FValueSubscriber.get(), FVariables);
  } catch (...) {
    // FValid stays false, so the next read evaluates again. FDeriving must be reset, or each later
    // read would return the cleared result without trying.
    FDeriving = false;
    FResult.Clear();
    throw;
  }
  FDeriving = false;
  FValid = true;
  return FResult.Value();
}

// Works from types alone: the expression is not evaluated and no value is derived, so it can
// answer while the root has no value.
const TBoldElementTypeInfo* TBoldRootedHandle::RootedStaticType() {
  const TBoldElementTypeInfo* rt = RootType();
  return rt ? ExpressionType(rt, FExpression, FVariables) : nullptr;
}

// Sends at most one notice per derivation. A listener that does not read the value again hears
// nothing of further changes. FValid is cleared before ValueInvalidated, so a listener that reads
// at once gets a new evaluation and not the old result.
void TBoldRootedHandle::InvalidateValue() {
  if (!FValid) return;
  FValid = false;
  FValueSubscriber->CancelAllSubscriptions();
  ValueInvalidated();
}

void TBoldRootedHandle::ValueInvalidated() { SendEvent(beValueIdentityChanged); }

// ---- comparer, filter, derived list ----

TClass TBoldComparer::StaticClass() {
  static TClass C = TClassBuilder<TBoldComparer>("TBoldComparer",
                                                 TBoldSubscribableComponent::StaticClass())
                        .Build();
  return C;
}

TClass TBoldFilter::StaticClass() {
  static TClass C =
      TClassBuilder<TBoldFilter>("TBoldFilter", TBoldSubscribableComponent::StaticClass()).Build();
  return C;
}

TClass TBoldDerivedList::StaticClass() {
  static TClass C =
      TClassBuilder<TBoldDerivedList>("TBoldDerivedList", TBoldList::StaticClass()).Build();
  return C;
}

TBoldDerivedList::TBoldDerivedList(const TBoldElementTypeInfo* AType) : TBoldList(AType) {
  // The Add, Insert, Move and Remove overrides refuse changes as well; the contents change only
  // through SetItems and Items.
  SetMutable(false);
}

TBoldElement* TBoldDerivedList::Elements(Integer Index) const {
  CheckIndex(Index, Count());
  return FItems[Index];
}

Integer TBoldDerivedList::IndexOf(const TBoldElement* Element) const {
  // A few look-ups scan; many build an index once per derivation.
  if (!FIndexValid) {
    // Below 64 items a scan is used every time. From 64 on, the first look-up pays for a hash
    // index that later ones share until ItemsChanged drops it.
    if (FItems.size() < 64) {
      auto it = std::find(FItems.begin(), FItems.end(), Element);
      return it == FItems.end() ? -1 : static_cast<Integer>(it - FItems.begin());
    }
    FIndex.clear();
    FIndex.reserve(FItems.size());
    // emplace keeps the first entry for a key, so an element that occurs twice answers its first
    // position, just as the scan does: in A, B, A the element A is at 0.
    for (size_t i = 0; i < FItems.size(); ++i) FIndex.emplace(FItems[i], static_cast<Integer>(i));
    FIndexValid = true;
  }
  auto it = FIndex.find(Element);
  return it == FIndex.end() ? -1 : it->second;
}

void TBoldDerivedList::SetItems(std::vector<TBoldElement*> Items, const TBoldElementTypeInfo*) {
  FItems = std::move(Items);
  ItemsChanged();
}

// ---- TBoldAbstractListHandle ----

TClass TBoldAbstractListHandle::StaticClass() {
  static TClass C = TClassBuilder<TBoldAbstractListHandle>("TBoldAbstractListHandle",
                                                           TBoldRootedHandle::StaticClass())
                        .Build();
  return C;
}

TClass TBoldListHandle::StaticClass() {
  using H = TBoldListHandle;
  static TClass C =
      TClassBuilder<H>("TBoldListHandle", TBoldAbstractListHandle::StaticClass())
          .Prop<&H::BoldComparer, &H::SetBoldComparer>("BoldComparer", TypeInfoOf<TBoldComparer*>())
          .Prop<&H::BoldFilter, &H::SetBoldFilter>("BoldFilter", TypeInfoOf<TBoldFilter*>())
          .Build();
  return C;
}

TClass TBoldCursorHandle::StaticClass() {
  using H = TBoldCursorHandle;
  static TClass C =
      TClassBuilder<H>("TBoldCursorHandle", TBoldAbstractListHandle::StaticClass())
          .Prop<&H::BoldComparer, &H::SetBoldComparer>("BoldComparer", TypeInfoOf<TBoldComparer*>())
          .Prop<&H::BoldFilter, &H::SetBoldFilter>("BoldFilter", TypeInfoOf<TBoldFilter*>())
          .Build();
  return C;
}

TBoldAbstractListHandle::TBoldAbstractListHandle(TComponent* AOwner)
    : TBoldRootedHandle(AOwner),
      FListSubscriber(std::make_unique<TBoldPassthroughSubscriber>(
          [this](TObject*, TBoldEvent, TBoldRequestedEvent) { MarkListDirty(); })),
      FSortSubscriber(std::make_unique<TBoldPassthroughSubscriber>(
          [this](TObject*, TBoldEvent, TBoldRequestedEvent) { MarkListDirty(); })) {}

void TBoldAbstractListHandle::BeforeDestruction() {
  // Both subscribers are silenced before the links go, so nothing can mark the list dirty and send
  // an event from here on.
  FListSubscriber->CancelAllSubscriptions();
  FSortSubscriber->CancelAllSubscriptions();
  if (FComparer) FComparer->RemoveFreeNotification(this);
  if (FFilter) FFilter->RemoveFreeNotification(this);
  FComparer = nullptr;
  FFilter = nullptr;
  TBoldRootedHandle::BeforeDestruction();
  // FList may point at the derived list, so it is cleared before FDerived frees that list.
  FList = nullptr;
  FDerived.reset();
}

void TBoldAbstractListHandle::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && (AComponent == FComparer || AComponent == FFilter)) {
    if (AComponent == FComparer) FComparer = nullptr;
    if (AComponent == FFilter) FFilter = nullptr;
    if (!ComponentState().Contains(csDestroying)) MarkListDirty();
  }
  TBoldRootedHandle::Notification(AComponent, Operation);
}

void TBoldAbstractListHandle::SetBoldComparer(TBoldComparer* Value) {
  if (Value == FComparer) return;
  if (FComparer) FComparer->RemoveFreeNotification(this);
  FComparer = Value;
  if (Value) Value->FreeNotification(this);
  MarkListDirty();
}

void TBoldAbstractListHandle::SetBoldFilter(TBoldFilter* Value) {
  if (Value == FFilter) return;
  if (FFilter) FFilter->RemoveFreeNotification(this);
  FFilter = Value;
  if (Value) Value->FreeNotification(this);
  MarkListDirty();
}

// An expression that yields something other than a list, such as a single object, gives nullptr
// here, and the handle then behaves as one without a list.
TBoldList* TBoldAbstractListHandle::SourceList() { return dynamic_cast<TBoldList*>(RootedValue()); }

void TBoldAbstractListHandle::ValueInvalidated() {
  // The source may be another list: the handle's own value event comes from MarkListDirty.
  MarkListDirty();
}

// Keeps the rooted value as it is. After a change in the source list, the comparer or the filter,
// FValid is still true, so the next derivation takes the cached source and repeats only filter and
// sort. A list that is already dirty sends nothing more, and changes heard during a derivation are
// ignored.
void TBoldAbstractListHandle::MarkListDirty() {
  if (FListDirty || FInDerive) return;
  FListDirty = true;
  FListSubscriber->CancelAllSubscriptions();
  FSortSubscriber->CancelAllSubscriptions();
  // Only a derived list in use is told. When FList is the source itself, the source reports its
  // own changes.
  if (FDerived && FList == FDerived.get()) FDerived->MarkListDirty();
  SendEvent(beValueIdentityChanged);
}

void TBoldAbstractListHandle::EnsureList() {
  // A callback that asks for the list during a derivation gets FList as it stands at that moment.
  if (FListDirty && !FInDerive) Derive();
}

namespace {
// A sort key kept inside the entry the sort moves (no pointer to chase per comparison);
// longer keys live beside the entries.
struct TKeyedEntry {
  static constexpr uint32_t InlineSize = 44;
  uint32_t Len;
  uint32_t LongIndex;
  char Inline[InlineSize];
  TBoldElement* Element;
};

// Takes each key once, then sorts entries that carry key and element together. Elements with equal
// keys keep their order because the sort is stable.
void SortByKeys(std::vector<TBoldElement*>& V, const TBoldComparer::TSortKeyEvent& Key) {
  std::vector<String> longKeys;
  std::vector<TKeyedEntry> entries(V.size());
  for (size_t i = 0; i < V.size(); ++i) {
    String k = Key(V[i]);
    TKeyedEntry& e = entries[i];
    e.Element = V[i];
    e.Len = static_cast<uint32_t>(k.size());
    if (k.size() <= TKeyedEntry::InlineSize) {
      std::memcpy(e.Inline, k.data(), k.size());
    } else {
      // An index and not a pointer, because longKeys may move its strings while it grows. Shorter
      // keys leave LongIndex unset, and data checks Len before it uses it.
      e.LongIndex = static_cast<uint32_t>(longKeys.size());
      longKeys.push_back(std::move(k));
    }
  }
  auto data = [&longKeys](const TKeyedEntry& e) {
    return e.Len <= TKeyedEntry::InlineSize ? e.Inline : longKeys[e.LongIndex].data();
  };
  std::stable_sort(entries.begin(), entries.end(), [&data](const TKeyedEntry& a, const TKeyedEntry& b) {
    // The common length is compared first, as unsigned bytes, then the shorter key wins: for "ab"
    // and "abc" n is 2, memcmp gives 0 and 2 < 3 puts "ab" first. Len carries the length, so a NUL
    // inside a key is compared like any other byte.
    const uint32_t n = std::min(a.Len, b.Len);
    const int c = std::memcmp(data(a), data(b), n);
    return c != 0 ? c < 0 : a.Len < b.Len;
  });
  for (size_t i = 0; i < entries.size(); ++i) V[i] = entries[i].Element;
}
}  // namespace

void TBoldAbstractListHandle::Derive() {
  FInDerive = true;
  TBoldList* src = nullptr;
  try {
    FListSubscriber->CancelAllSubscriptions();
    FSortSubscriber->CancelAllSubscriptions();
    src = SourceList();
    TBoldSubscriber* ls = FListSubscriber.get();
    TBoldSubscriber* ss = FSortSubscriber.get();
    // Comparer, filter and source are subscribed to before the elements are read. The branch with
    // neither comparer nor filter needs nothing beyond the source subscription.
    if (FComparer) FComparer->AddSmallSubscription(ls, {beValueChanged}, 0);
    if (FFilter) FFilter->AddSmallSubscription(ls, {beValueChanged}, 0);
    if (src) src->DefaultSubscribe(ls, breReEvaluate);
    if (!src) {
      FList = nullptr;
    } else if (!FComparer && !FFilter) {
      FList = src;
    } else {
      if (!FDerived) FDerived.reset(New<TBoldDerivedList>(src->BoldType()));
      std::vector<TBoldElement*> items;
      const Integer n = src->Count();
      items.reserve(n);
      // The two arms of the conditional make this a copy whose life the reference extends, so the
      // loop keeps calling the same handler even if the filter is given another one meanwhile.
      const auto& filter = FFilter ? FFilter->OnFilter() : TBoldFilter::TFilterEvent();
      const auto& fsub = FFilter ? FFilter->OnSubscribe() : TBoldFilter::TSubscribeEvent();
      for (Integer i = 0; i < n; ++i) {
        TBoldElement* e = src->Elements(i);
        // Subscribed before the test, so a rejected element is watched too; otherwise a change
        // that lets it pass would go unheard. The comparer below subscribes only to the elements
        // that are kept.
        if (fsub) fsub(e, ss);
        if (filter && !filter(e)) continue;
        items.push_back(e);
      }
      if (FComparer && FComparer->OnSubscribe())
        for (TBoldElement* e : items) FComparer->OnSubscribe()(e, ss);
      FDerived->SetItems(std::move(items), src->BoldType());
      FList = FDerived.get();
      if (FComparer && (FComparer->OnGetSortKey() || FComparer->OnComparePrepared() ||
                        FComparer->OnCompare())) {
        // The handler sees the filtered list in source order. Positions it records here are the
        // ones OnComparePrepared is asked about later.
        if (FComparer->OnPrepareSort()) FComparer->OnPrepareSort()(FDerived.get());
        auto& v = FDerived->Items();
        if (const auto& key = FComparer->OnGetSortKey()) {
          SortByKeys(v, key);
        } else if (const auto& cp = FComparer->OnComparePrepared()) {
          // The comparison takes positions in the prepared list, so the items must not move while
          // it runs. Positions are sorted instead and applied afterwards: for C, A, B the
          // positions become 1, 2, 0 and the result is A, B, C.
          std::vector<Integer> idx(v.size());
          std::iota(idx.begin(), idx.end(), 0);
          std::stable_sort(idx.begin(), idx.end(), [&cp](Integer a, Integer b) { return cp(a, b) < 0; });
          std::vector<TBoldElement*> sorted(v.size());
          for (size_t i = 0; i < idx.size(); ++i) sorted[i] = v[idx[i]];
          v.swap(sorted);
        } else {
          const auto& c = FComparer->OnCompare();
          std::stable_sort(v.begin(), v.end(),
                           [&c](TBoldElement* a, TBoldElement* b) { return c(a, b) < 0; });
        }
        // The sort wrote through Items, so an index that a handler built by calling IndexOf before
        // the sort holds old positions and must go.
        FDerived->ItemsChanged();
        if (FComparer->OnEndSort()) FComparer->OnEndSort()(FDerived.get());
      }
    }
  } catch (...) {
    FInDerive = false;
    FList = nullptr;
    FLastSource = nullptr;
    // The list stays dirty and the next access tries again. FList is cleared so that nobody sees a
    // half-built list.
    FListDirty = true;
    throw;
  }
  FListDirty = false;
  FLastSource = src;
  ++FDeriveCount;
  // The current element by identity; else the index clamped; a list that has elements and
  // no current one gets element 0.
  const Integer n = FList ? FList->Count() : 0;
  Integer idx = -1;
  if (FCurrentElement && FList) {
    if (FList == FDerived.get()) {
      auto& v = FDerived->Items();
      // A plain scan, since one look-up does not repay building the index that IndexOf would make
      // for a large list.
      auto it = std::find(v.begin(), v.end(), FCurrentElement);
      if (it != v.end()) idx = static_cast<Integer>(it - v.begin());
    } else {
      idx = FList->IndexOf(FCurrentElement);
    }
    // The current element is gone, so its place is kept as far as possible: index 4 in a list that
    // now has 3 elements becomes 2, and with none left it becomes -1.
    if (idx < 0) idx = std::min(FCurrentIndex, n - 1);
  }
  // This also applies when the index was set to -1 by hand: the next derivation of a list with
  // elements moves it to 0.
  if (idx < 0 && n > 0) idx = 0;
  // Lowered before the events go out, so a change made by a listener can mark the list dirty
  // again. FListDirty is already false, so a listener that reads the list gets this result.
  FInDerive = false;
  SetCurrent(idx, idx >= 0 ? FList->Elements(idx) : nullptr, true);
}

// Both fields are set before any event, so listeners read the new state. An element that only
// moves, say from row 2 to row 5, sends beCurrentChanged alone, because the handle's Value is
// still the same element.
void TBoldAbstractListHandle::SetCurrent(Integer Index, TBoldElement* Element, bool Notify) {
  bool idxChanged = Index != FCurrentIndex;
  bool elemChanged = Element != FCurrentElement;
  FCurrentIndex = Index;
  FCurrentElement = Element;
  if (!Notify) return;
  if (idxChanged || elemChanged) SendEvent(beCurrentChanged);
  if (elemChanged) SendEvent(beValueIdentityChanged);
}

// A read that finds the list dirty derives it, and so may send current-changed events before it
// returns.
TBoldList* TBoldAbstractListHandle::List() {
  EnsureList();
  return FList;
}

Integer TBoldAbstractListHandle::Count() {
  TBoldList* l = List();
  return l ? l->Count() : 0;
}

Integer TBoldAbstractListHandle::CurrentIndex() {
  EnsureList();
  return FCurrentIndex;
}

void TBoldAbstractListHandle::SetCurrentIndex(Integer Value) {
  EnsureList();
  const Integer n = FList ? FList->Count() : 0;
  // With 3 elements, 7 becomes 2 and -5 becomes -1. An empty list gives the range -1 to -1, which
  // is still a valid one for clamp.
  Value = std::clamp<Integer>(Value, -1, n - 1);
  if (Value == FCurrentIndex) return;
  SetCurrent(Value, Value >= 0 ? FList->Elements(Value) : nullptr, true);
}

TBoldElement* TBoldAbstractListHandle::CurrentElement() {
  EnsureList();
  // The index is checked against the list again because during a derivation FList can already be
  // the new list while FCurrentIndex still belongs to the old one.
  return (FList && FCurrentIndex >= 0 && FCurrentIndex < FList->Count())
             ? FList->Elements(FCurrentIndex)
             : nullptr;
}

TBoldObject* TBoldAbstractListHandle::CurrentBoldObject() {
  TBoldElement* e = CurrentElement();
  if (!e) return nullptr;
  auto* o = dynamic_cast<TBoldObject*>(e);
  if (!o) throw EBold("%s.CurrentBoldObject: Current element is not a TBoldObject", {Name()});
  return o;
}

TBoldList* TBoldAbstractListHandle::MutableList() {
  EnsureList();
  return FLastSource;
}

const TBoldListTypeInfo* TBoldAbstractListHandle::StaticListType() {
  return dynamic_cast<const TBoldListTypeInfo*>(RootedStaticType());
}

const TBoldElementTypeInfo* TBoldAbstractListHandle::ListElementType() {
  // The actual list is asked first, which may derive it. The static type answers when there is no
  // list, so columns can be typed before any data is there.
  if (TBoldList* l = List())
    if (const TBoldListTypeInfo* lt = l->ListTypeInfo()) return lt->ListElementTypeInfo();
  const TBoldListTypeInfo* st = StaticListType();
  return st ? st->ListElementTypeInfo() : nullptr;
}

// ---- navigator ----

bool BoldNavigatorEnabled(TBoldAbstractListHandle* Handle, TBoldNavigateBtn Button) {
  if (!Handle) return false;
  const Integer n = Handle->Count();
  const Integer i = Handle->CurrentIndex();
  if (n == 0) return false;
  switch (Button) {
    case nbFirst:
    case nbPrior:
      return i > 0;
    case nbNext:
    case nbLast:
      return i < n - 1;
  }
  return false;
}

void BoldNavigatorClick(TBoldAbstractListHandle* Handle, TBoldNavigateBtn Button) {
  // The check also keeps the arithmetic below in range: Prior runs only from index 1 up, and Next
  // only below the last element.
  if (!BoldNavigatorEnabled(Handle, Button)) return;
  const Integer i = Handle->CurrentIndex();
  switch (Button) {
    case nbFirst: Handle->SetCurrentIndex(0); break;
    case nbPrior: Handle->SetCurrentIndex(i - 1); break;
    case nbNext: Handle->SetCurrentIndex(i + 1); break;
    case nbLast: Handle->SetCurrentIndex(Handle->Count() - 1); break;
  }
}

// ---- TBoldVariableHandle ----

TClass TBoldVariableHandle::StaticClass() {
  using H = TBoldVariableHandle;
  static TClass C =
      TClassBuilder<H>("TBoldVariableHandle", TBoldNonSystemHandle::StaticClass())
          .Prop<&H::ValueTypeName, &H::SetValueTypeName>("ValueTypeName", TypeInfoOf<String>())
          .Prop<&H::InitialValues, &H::SetInitialValues>("InitialValues", TypeInfoOf<TStrings*>())
          .Build();
  return C;
}

TBoldVariableHandle::TBoldVariableHandle(TComponent* AOwner)
    : TBoldNonSystemHandle(AOwner), FInitialValues(New<TStringList>()) {}

void TBoldVariableHandle::BeforeDestruction() {
  // The base runs first and lets go of the system handle; the value and the initial texts are
  // released after it.
  TBoldNonSystemHandle::BeforeDestruction();
  FValue.Clear();
  FreeAndNil(FInitialValues);
}

void TBoldVariableHandle::SetValueTypeName(const String& Value) {
  if (Value == FValueTypeName) return;
  FValueTypeName = Value;
  DropValue();
}

void TBoldVariableHandle::SetInitialValues(TStrings* Value) {
  // The texts are copied into the handle's own list, so the caller keeps Value. There is no test
  // for equality: assigning the same texts also discards the value.
  FInitialValues->Assign(Value);
  DropValue();
}

void TBoldVariableHandle::SystemHandleChanged() { DropValue(); }

void TBoldVariableHandle::DropValue() {
  // Only a value that was made is reported as changed. FMade is cleared before the event, so a
  // listener that reads at once makes the new value.
  bool had = FMade;
  FMade = false;
  FValue.Clear();
  if (had && !ComponentState().Contains(csDestroying)) SendEvent(beValueIdentityChanged);
}

const TBoldElementTypeInfo* TBoldVariableHandle::StaticBoldType() {
  const TBoldSystemTypeInfo* st = StaticSystemTypeInfo();
  return (st && !FValueTypeName.empty()) ? st->ElementTypeInfoByExpressionName(FValueTypeName)
                                         : nullptr;
}

TBoldElement* TBoldVariableHandle::Value() {
  if (FMade) return FValue.Value();
  const TBoldElementTypeInfo* t = StaticBoldType();
  if (!t) {
    // A name the type system does not know is an error, but a blank name or a missing type system
    // just means there is no value yet.
    if (!FValueTypeName.empty() && StaticSystemTypeInfo())
      throw EBold("%s: unknown type %s", {Name(), FValueTypeName});
    return nullptr;
  }
  TBoldElement* e = nullptr;
  if (auto* at = dynamic_cast<const TBoldAttributeTypeInfo*>(t)) {
    TBoldAttribute* a = CreateTemporaryAttribute(at);
    e = a;
    // Without texts the attribute keeps the state it was created in; texts after the first are not
    // used.
    if (FInitialValues->Count() > 0) {
      try {
        a->SetStringRepresentation(brDefault, FInitialValues->Strings(0));
      } catch (...) {
        // FValue does not own the attribute yet, so it is freed here when the text is refused.
        // FMade stays false and the next read tries again.
        a->Free();
        throw;
      }
    }
  } else if (auto* lt = dynamic_cast<const TBoldListTypeInfo*>(t)) {
    // Only attribute elements can be made from texts. A list of objects starts empty and takes
    // nothing from InitialValues, and neither does the object reference below.
    if (dynamic_cast<const TBoldAttributeTypeInfo*>(lt->ListElementTypeInfo())) {
      auto* l = New<TBoldMemberList>(lt);
      e = l;
      try {
        for (Integer i = 0; i < FInitialValues->Count(); ++i) l->AddString(FInitialValues->Strings(i));
      } catch (...) {
        l->Free();
        throw;
      }
    } else {
      e = New<TBoldObjectList>(lt);
    }
  } else if (dynamic_cast<const TBoldClassTypeInfo*>(t)) {
    e = New<TBoldObjectReference>(t);
  } else {
    throw EBold("%s: a variable cannot hold a %s", {Name(), FValueTypeName});
  }
  // Ownership passes to FValue only once the element is complete, and FMade follows last, so a
  // failure above leaves no half-made value behind.
  FValue.SetOwnedValue(e);
  FMade = true;
  return e;
}
