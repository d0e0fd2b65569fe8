/*
 * Tracks whether what each follower shows is current, out of date or dirty, and leaves the reading
 * and writing to its controller. A subscription event marks the follower out of date; an active
 * one then enters the display queue, and Display evaluates it, replacing its old subscriptions
 * with new ones. While dirty, a follower keeps its edited value and only remembers changes that
 * arrive. Row cells are owned directly as subfollowers, while a list keeps its rows in a sparse
 * map in its renderer data, where a row without a follower still counts.
 */
#include "platform/bold/followers.h"

#include <algorithm>

#include "platform/bold/controllers.h"
#include "platform/classes/typinfo.h"

// ---- subscribers ----

class TBoldFollower::TFollowerSubscriber : public TBoldSubscriber {
 public:
  explicit TFollowerSubscriber(TBoldFollower* F) : FFollower(F) {}
  // The event itself is ignored: whatever was subscribed to, hearing from it means the shown value
  // may be stale.
  void Receive(TObject*, TBoldEvent, TBoldRequestedEvent) override { FFollower->MarkValueOutOfDate(); }

 private:
  TBoldFollower* FFollower;
};

// Watches the element's destruction only (a temporary may be freed under the follower).
class TBoldFollower::TElementWatcher : public TBoldSubscriber {
 public:
  explicit TElementWatcher(TBoldFollower* F) : FFollower(F) {}
  void Receive(TObject*, TBoldEvent Event, TBoldRequestedEvent) override {
    if (Event == beDestroying) FFollower->ElementGone();
  }

 private:
  TBoldFollower* FFollower;
};

TClass TBoldRendererData::StaticClass() {
  static TClass C =
      TClassBuilder<TBoldRendererData>("TBoldRendererData", TObject::StaticClass()).Build();
  return C;
}

TClass TBoldFollower::StaticClass() {
  static TClass C =
      TClassBuilder<TBoldFollower>("TBoldFollower", TBoldQueueable::StaticClass()).Build();
  return C;
}

TBoldFollower::TBoldFollower(TObject* AMatchObject, TBoldFollowerController* AController)
    : FMatchObject(AMatchObject),
      FController(AController),
      FSubscriber(std::make_unique<TFollowerSubscriber>(this)),
      FElementWatcher(std::make_unique<TElementWatcher>(this)) {
  if (!AController) throw EBoldInternal("TBoldFollower.Create: a controller must be assigned");
}

TBoldFollower::TBoldFollower(TBoldFollower* AOwningFollower, Integer AIndex,
                             TBoldFollowerController* AController)
    : TBoldFollower(AOwningFollower ? AOwningFollower->FMatchObject : nullptr, AController) {
  FOwningFollower = AOwningFollower;
  FIndex = AIndex;
}

// FActive is cleared first, so a mark that arrives during teardown cannot put the follower back in
// the display queue. Subfollowers and renderer data go while the controller pointer and the
// subscribers still exist.
void TBoldFollower::BeforeDestruction() {
  FActive = false;
  RemoveFromDisplayList();
  TruncateSubFollowers(0);
  ResetRendererData();
  FSubscriber->CancelAllSubscriptions();
  FElementWatcher->CancelAllSubscriptions();
  TBoldQueueable::BeforeDestruction();
}

TBoldFollower::~TBoldFollower() {
  // After BeforeDestruction there is nothing left to delete here; this frees the parts when that
  // step did not run.
  for (TBoldFollower* f : FSubFollowers) delete f;
  delete FRendererData;
}

void TBoldFollower::SetElement(TBoldElement* Value) {
  if (Value == FElement) return;
  FElementWatcher->CancelAllSubscriptions();
  FElement = Value;
  WatchElement();
  // The shown value belongs to the old element: a pending change is dropped with it.
  FState = bfsCurrent;
  // A dirty follower would only note the change and keep its edit, so the reset to bfsCurrent
  // above is what lets this call mark and queue it.
  MarkValueOutOfDate();
}

void TBoldFollower::WatchElement() {
  if (FElement) FElement->AddSubscription(FElementWatcher.get(), beDestroying, 0);
}

// The element is already being destroyed, so the pointer is dropped without touching the element.
// A pending edit is lost too, since it has nowhere to be written.
void TBoldFollower::ElementGone() {
  FElement = nullptr;
  FState = bfsCurrent;
  MarkValueOutOfDate();
}

// Made on first use and again after ResetRendererData, so callers should not keep the pointer
// across an evaluation, which may reset it.
TBoldRendererData* TBoldFollower::RendererData() {
  if (!FRendererData) FRendererData = FController->CreateRendererData(this);
  return FRendererData;
}

void TBoldFollower::ResetRendererData() {
  TBoldRendererData* d = FRendererData;
  // The field is cleared before the object is freed, so code that runs during the free does not
  // find a half-destroyed object here.
  FRendererData = nullptr;
  if (d) d->Free();
}

// An inactive follower stays out of date without being queued; SetActive calls this again when it
// becomes active.
void TBoldFollower::Queue() {
  if (FActive && FState == bfsOutOfDate) AddToDisplayList();
}

void TBoldFollower::SetActive(bool Value) {
  if (Value == FActive) return;
  FActive = Value;
  if (FActive)
    Queue();
  else
    RemoveFromDisplayList();
  for (TBoldFollower* f : FSubFollowers) f->SetActive(Value);
}

void TBoldFollower::SetCurrentIndex(Integer Value) {
  if (Value == FCurrentIndex) return;
  FCurrentIndex = Value;
  MarkValueOutOfDate();
}

void TBoldFollower::MarkValueOutOfDate() {
  if (FState == bfsDirty) {
    // The edit wins over the incoming change for now. The flag lets ControlledValueChanged bring
    // the change in if the edit turns out to equal the element's value.
    FChangedWhileDirty = true;
    return;
  }
  FState = bfsOutOfDate;
  Queue();
}

void TBoldFollower::Evaluate() {
  // A change heard while evaluating (the evaluation itself may fetch) must not be lost, so
  // the state is set before the work.
  FEvaluating = true;
  FState = bfsCurrent;
  FChangedWhileDirty = false;
  RemoveFromDisplayList();
  // The controller subscribes afresh to what it reads now; keeping the old subscriptions would let
  // things no longer read mark the follower out of date.
  FSubscriber->CancelAllSubscriptions();
  try {
    FController->MakeUptoDateAndSubscribe(this, true);
    FEvaluationFailed = false;
    FErrorReported = false;
  } catch (const Exception& E) {
    // Shown as NULL; reported once until an evaluation succeeds again. The subscriptions
    // made before the failure stay, so a change of what was read tries again.
    ResetRendererData();
    // The state stays bfsCurrent after a failure, so the follower is not tried again until
    // something marks it out of date.
    FEvaluationFailed = true;
    if (!FErrorReported) {
      FErrorReported = true;
      TBoldQueueable::ReportDisplayError(E);
    }
  }
  FEvaluating = false;
}

void TBoldFollower::MakeUptoDateAndSubscribe() { Evaluate(); }

// Evaluates at once and, unlike Display, does so for an inactive follower too. A dirty follower is
// left alone, so its edit is not overwritten.
void TBoldFollower::EnsureDisplayable() {
  if (FState == bfsOutOfDate) Evaluate();
}

void TBoldFollower::Display() {
  if (FActive && FState == bfsOutOfDate) Evaluate();
}

// Called after an edit. Under CleanOnEqual, typing "ab" over "a" makes the follower dirty, and
// deleting the "b" makes it current again without a write.
void TBoldFollower::ControlledValueChanged() {
  if (FController->CleanOnEqual() && FController->ValueEqualsElement(this)) {
    if (FState == bfsDirty) {
      FState = bfsCurrent;
      // The element changed during the edit and that change was only noted, so it has to be shown
      // now.
      if (FChangedWhileDirty) MarkValueOutOfDate();
    }
    return;
  }
  if (FState != bfsDirty) {
    FState = bfsDirty;
    FChangedWhileDirty = false;
    // A queued refresh is withdrawn, because the follower now holds an edit that has to be kept.
    RemoveFromDisplayList();
  }
  if (FController->ApplyPolicy() == bapChange) Apply();
}

void TBoldFollower::Apply() {
  // A row or list applies its dirty parts even when it is not dirty itself.
  if (FState != bfsDirty) {
    if (!FSubFollowers.empty() || FollowerList()) FController->Apply(this);
    return;
  }
  FController->Apply(this);  // an exception leaves the follower dirty with its value
  FState = bfsCurrent;
  // Re-read what was written (a kind may normalise the text).
  MarkValueOutOfDate();
}

void TBoldFollower::DiscardChange() {
  if (FState != bfsDirty) {
    if (!FSubFollowers.empty() || FollowerList()) FController->DiscardChange(this);
    return;
  }
  // The controller is called while the state is still dirty; the mark afterwards makes the
  // follower read the element's value again.
  FController->DiscardChange(this);
  FState = bfsCurrent;
  MarkValueOutOfDate();
}

TBoldFollower* TBoldFollower::SubFollowers(Integer Index) const {
  if (Index < 0 || Index >= SubFollowerCount())
    throw EBoldInternal("TBoldFollower.SubFollowers: index %d out of range", {Index});
  return FSubFollowers[Index];
}

TBoldFollower* TBoldFollower::SubFollowerForController(const TBoldFollowerController* C) const {
  for (TBoldFollower* f : FSubFollowers)
    if (f->FController == C) return f;
  return nullptr;
}

TBoldFollower* TBoldFollower::EnsureSubFollower(Integer Index, TBoldFollowerController* C,
                                                TBoldElement* Element) {
  if (Index < 0 || Index > SubFollowerCount())
    throw EBoldInternal("TBoldFollower.EnsureSubFollower: index %d out of range", {Index});
  // Reuse the cell of C wherever it is (a moved column keeps its follower).
  TBoldFollower* f = nullptr;
  // Cells before Index are not searched, so a caller filling positions in ascending order keeps
  // those already placed. With cells A, B, C and the new order C, A, B, the call for index 0 takes
  // C from position 2 and inserts it in front; the calls for A and B then find theirs in place.
  for (Integer i = Index; i < SubFollowerCount(); ++i)
    if (FSubFollowers[i]->FController == C) {
      f = FSubFollowers[i];
      FSubFollowers.erase(FSubFollowers.begin() + i);
      break;
    }
  if (!f) {
    f = new TBoldFollower(this, Index, C);
    f->AfterConstruction();
    f->FActive = false;
  }
  FSubFollowers.insert(FSubFollowers.begin() + Index, f);
  // Both the removal and the insertion shift cells, so each index from here on is written again.
  for (Integer i = Index; i < SubFollowerCount(); ++i) FSubFollowers[i]->FIndex = i;
  f->SetElement(Element);
  // Activated after the element is set, so a new cell is not queued before it has its element.
  f->SetActive(FActive);
  return f;
}

void TBoldFollower::TruncateSubFollowers(Integer Count) {
  while (SubFollowerCount() > std::max<Integer>(Count, 0)) {
    TBoldFollower* f = FSubFollowers.back();
    // Taken out of the vector before it is freed, so the vector never holds a freed cell. A
    // negative Count removes all cells.
    FSubFollowers.pop_back();
    f->Free();
  }
}

void TBoldFollower::SetActiveRange(Integer First, Integer Last, Integer BlockSize) {
  if (auto* c = dynamic_cast<TBoldAbstractListAsFollowerListController*>(FController))
    c->SetActiveRange(this, First, Last, BlockSize);
}

TBoldFollowerList* TBoldFollower::FollowerList() {
  // The controller is tested first, so asking a follower that is not a list does not create
  // renderer data as a side effect. For a list, the row container is made on demand.
  if (!dynamic_cast<TBoldAbstractListAsFollowerListController*>(FController)) return nullptr;
  return dynamic_cast<TBoldFollowerList*>(RendererData());
}

// ---- TBoldFollowerList ----

TClass TBoldFollowerList::StaticClass() {
  static TClass C =
      TClassBuilder<TBoldFollowerList>("TBoldFollowerList", TBoldRendererData::StaticClass()).Build();
  return C;
}

void TBoldFollowerList::BeforeDestruction() {
  while (!FFollowers.empty()) FreeFollower(std::prev(FFollowers.end()));
  TBoldRendererData::BeforeDestruction();
}

// Limit is inclusive: callers pass FCount - 1 when the row must exist and FCount when it may be
// appended. In an empty list the first form refuses index 0, as the limit is -1.
void TBoldFollowerList::CheckIndex(Integer Index, Integer Limit) const {
  if (Index < 0 || Index > Limit)
    throw EBoldInternal("TBoldFollowerList: index %d out of range", {Index});
}

// A nullptr answer means that the row exists but has no follower at the moment; an index outside
// the list throws instead.
TBoldFollower* TBoldFollowerList::Followers(Integer Index) const {
  CheckIndex(Index, FCount - 1);
  auto it = FFollowers.find(Index);
  return it == FFollowers.end() ? nullptr : it->second;
}

void TBoldFollowerList::FreeFollower(std::map<Integer, TBoldFollower*>::iterator It) {
  TBoldFollower* f = It->second;
  FFollowers.erase(It);
  // The handler gets a follower that is still alive but already out of the map, so looking it up
  // by index no longer finds it.
  if (auto* c = dynamic_cast<TBoldAbstractListAsFollowerListController*>(
          OwningFollower() ? OwningFollower()->Controller() : nullptr))
    if (c->OnAfterDeleteItem()) c->OnAfterDeleteItem()(f);
  f->Free();
}

TBoldFollower* TBoldFollowerList::MakeFollower(Integer Index, TBoldFollowerController* Controller) {
  auto* f = new TBoldFollower(OwningFollower(), Index, Controller);
  f->AfterConstruction();
  f->SetActive(false);
  FFollowers[Index] = f;
  // The handler sees a row that is in the map but still inactive and without an element;
  // EnsureFollower sets both afterwards.
  if (auto* c = dynamic_cast<TBoldAbstractListAsFollowerListController*>(
          OwningFollower() ? OwningFollower()->Controller() : nullptr))
    if (c->OnAfterInsertItem()) c->OnAfterInsertItem()(f);
  return f;
}

TBoldFollower* TBoldFollowerList::EnsureFollower(Integer Index, TBoldFollowerController* Controller,
                                                 TBoldElement* Element) {
  CheckIndex(Index, FCount);
  if (!Controller) throw EBoldInternal("TBoldFollowerList.EnsureFollower: no controller");
  auto it = FFollowers.find(Index);
  TBoldFollower* f = nullptr;
  if (it != FFollowers.end()) {
    if (it->second->Controller() == Controller)
      f = it->second;
    else
      FreeFollower(it);
  }
  bool selected = false;
  if (!f) f = MakeFollower(Index, Controller);
  else selected = f->Selected();
  // Only an append grows the list: with 3 rows, index 3 makes it 4, while index 1 fills or reuses
  // an existing row.
  if (Index == FCount) ++FCount;
  f->SetSelected(selected);
  f->SetElement(Element);
  f->SetActive(InActiveRange(Index));
  return f;
}

void TBoldFollowerList::AddElementlessRows(Integer FromIndex, Integer N) {
  CheckIndex(FromIndex, FCount);
  if (N <= 0) return;
  // Last row covered, inclusive: FromIndex 3 and N 4 give 6, and the count becomes at least 7.
  // Rows that have no follower get none here.
  Integer to = FromIndex + N - 1;
  for (auto it = FFollowers.lower_bound(FromIndex); it != FFollowers.end() && it->first <= to;) {
    auto next = std::next(it);
    TBoldFollower* f = it->second;
    // A selected or active row keeps its follower, and with it that state, and just loses its
    // element. Other followers in the range are freed and can be made later.
    if (f->Selected() || f->Active())
      f->SetElement(nullptr);
    else
      FreeFollower(it);
    it = next;
  }
  FCount = std::max(FCount, to + 1);
}

void TBoldFollowerList::PurgeEnd(Integer NewCount) {
  NewCount = std::max<Integer>(NewCount, 0);
  if (NewCount >= FCount) return;
  // The map is ordered by index, so freeing from the back stops at the first row that stays. With
  // rows 2, 6 and 9 made and NewCount 5, rows 9 and 6 go.
  while (!FFollowers.empty() && std::prev(FFollowers.end())->first >= NewCount)
    FreeFollower(std::prev(FFollowers.end()));
  FCount = NewCount;
}

void TBoldFollowerList::Purge() {
  for (auto it = FFollowers.begin(); it != FFollowers.end();) {
    // Taken before a possible free, since erasing a map entry invalidates its own iterator but not
    // the others.
    auto next = std::next(it);
    if (!InActiveRange(it->first) && !it->second->Selected()) FreeFollower(it);
    it = next;
  }
}

void TBoldFollowerList::SetActiveRange(Integer First, Integer Last) {
  FFirstActive = First;
  FLastActive = Last;
  for (auto it = FFollowers.begin(); it != FFollowers.end();) {
    auto next = std::next(it);
    bool in = InActiveRange(it->first);
    // A selected row survives outside the range because its follower is what holds the selection;
    // it is only deactivated.
    if (!in && !it->second->Selected())
      FreeFollower(it);
    else
      it->second->SetActive(in);
    it = next;
  }
}

bool TBoldFollowerList::Selected(Integer Index) const {
  TBoldFollower* f = Followers(Index);
  return f && f->Selected();
}

void TBoldFollowerList::SetSelected(Integer Index, bool Value) {
  CheckIndex(Index, FCount - 1);
  auto it = FFollowers.find(Index);
  if (it == FFollowers.end()) {
    if (!Value) return;
    TBoldFollowerController* c = nullptr;
    if (auto* lc = dynamic_cast<TBoldAbstractListAsFollowerListController*>(
            OwningFollower() ? OwningFollower()->Controller() : nullptr))
      c = lc->RowController();
    if (!c) throw EBoldInternal("TBoldFollowerList.SetSelected: no row controller");
    // Selecting a row that has no follower makes one to carry the flag, inactive and without an
    // element.
    MakeFollower(Index, c)->SetSelected(true);
    return;
  }
  it->second->SetSelected(Value);
  // Outside the active range only the selection kept this follower, so it goes along with it.
  if (!Value && !InActiveRange(Index)) FreeFollower(it);
}

void TBoldFollowerList::SelectRange(Integer From, Integer To) {
  // Either order of bounds works: 5 and 2 select rows 2 to 5. An index past the end throws midway,
  // leaving the rows before it selected.
  if (From > To) std::swap(From, To);
  for (Integer i = From; i <= To; ++i) SetSelected(i, true);
}

void TBoldFollowerList::ClearSelection() {
  // Loops over a copy of the indexes, because deselecting may erase entries from the map.
  for (Integer i : SelectedIndexes()) SetSelected(i, false);
}

Integer TBoldFollowerList::SelectedCount() const {
  Integer n = 0;
  for (auto& [i, f] : FFollowers)
    if (f->Selected()) ++n;
  return n;
}

std::vector<Integer> TBoldFollowerList::SelectedIndexes() const {
  std::vector<Integer> r;
  for (auto& [i, f] : FFollowers)
    if (f->Selected()) r.push_back(i);
  return r;
}

// The result is in index order but skips rows without a follower, so a position in it is not a row
// index: with only rows 0 and 7 made, row 7 is at position 1.
std::vector<TBoldFollower*> TBoldFollowerList::MadeFollowers() const {
  std::vector<TBoldFollower*> r;
  r.reserve(FFollowers.size());
  for (auto& [i, f] : FFollowers) r.push_back(f);
  return r;
}
