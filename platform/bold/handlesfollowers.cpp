/*
 * Binds a control's root follower to a handle by way of the display queue. An event from the
 * handle, or a switch to another handle, only queues the object; Display later reads the handle
 * and passes what it finds to the follower. The base class owns the follower and the subscriber,
 * while the two subclasses differ in what Display reads: a single value, or a list with its
 * current index. For lists there is also a way back, as SetCurrentRow passes the chosen row on to
 * the handle.
 */
#include "platform/bold/handlesfollowers.h"

#include "platform/bold/renderer.h"

// ---- TBoldHandleFollowerBase ----

TClass TBoldHandleFollowerBase::StaticClass() {
  static TClass C = TClassBuilder<TBoldHandleFollowerBase>("TBoldHandleFollowerBase",
                                                           TBoldQueueable::StaticClass())
                        .Build();
  return C;
}

TBoldHandleFollowerBase::TBoldHandleFollowerBase(TObject* AMatchObject,
                                                 TBoldFollowerController* AController)
    : FFollower(New<TBoldFollower>(AMatchObject, AController)),
      FSubscriber(std::make_unique<TBoldPassthroughSubscriber>(
          [this](TObject*, TBoldEvent Event, TBoldRequestedEvent) {
            // The pointer is dropped before the display is queued, so that display finds no handle
            // and puts nullptr into the follower.
            if (Event == beDestroying) {
              FSubscriber->CancelAllSubscriptions();
              FHandle = nullptr;
            }
            AddToDisplayList();
          })) {}

void TBoldHandleFollowerBase::BeforeDestruction() {
  // Subscriptions go first, so that no handle event can queue this object during its teardown.
  FSubscriber->CancelAllSubscriptions();
  FHandle = nullptr;
  if (FFollower) FFollower->Free();
  FFollower = nullptr;
  TBoldQueueable::BeforeDestruction();
}

TBoldHandleFollowerBase::~TBoldHandleFollowerBase() = default;

void TBoldHandleFollowerBase::Subscribe() {
  // Without this the previous handle would go on queuing displays. A null handle ends up with no
  // subscriptions.
  FSubscriber->CancelAllSubscriptions();
  if (FHandle) {
    FHandle->AddSmallSubscription(FSubscriber.get(), {beValueIdentityChanged}, breHandleValueChanged);
    FHandle->AddSmallSubscription(FSubscriber.get(), {beCurrentChanged}, breHandleCurrentChanged);
    FHandle->AddSmallSubscription(FSubscriber.get(), {beDestroying}, breHandleDestroying);
  }
}

void TBoldHandleFollowerBase::FollowHandle(TBoldElementHandle* Value) {
  if (Value == FHandle) return;
  FHandle = Value;
  Subscribe();
  // Queued for a null Value too, as the next display has to empty the follower.
  AddToDisplayList();
}

// ---- TBoldElementHandleFollower ----

TClass TBoldElementHandleFollower::StaticClass() {
  static TClass C = TClassBuilder<TBoldElementHandleFollower>("TBoldElementHandleFollower",
                                                              TBoldHandleFollowerBase::StaticClass())
                        .Build();
  return C;
}

void TBoldElementHandleFollower::Display() {
  Follower()->SetElement(Handle() ? Handle()->Value() : nullptr);
  Follower()->Display();
}

// ---- TBoldListHandleFollower ----

TClass TBoldListHandleFollower::StaticClass() {
  static TClass C = TClassBuilder<TBoldListHandleFollower>("TBoldListHandleFollower",
                                                           TBoldHandleFollowerBase::StaticClass())
                        .Build();
  return C;
}

TBoldListHandleFollower::TBoldListHandleFollower(
    TObject* AMatchObject, TBoldAbstractListAsFollowerListController* AController)
    : TBoldHandleFollowerBase(AMatchObject, AController), FController(AController) {}

Integer TBoldListHandleFollower::RowToListIndex(Integer Row) {
  // The count comes from the element the follower holds now, not from the handle, which may have
  // moved on since the last display. An element that is null or no list counts as 0 rows.
  TBoldList* l = dynamic_cast<TBoldList*>(Follower()->Element());
  return TBoldAsFollowerListRenderer::RowToListIndex(FController, Row, l ? l->Count() : 0);
}

Integer TBoldListHandleFollower::ListIndexToRow(Integer Index) {
  TBoldList* l = dynamic_cast<TBoldList*>(Follower()->Element());
  return TBoldAsFollowerListRenderer::ListIndexToRow(FController, Index, l ? l->Count() : 0);
}

void TBoldListHandleFollower::SetCurrentRow(Integer Row) {
  // The follower takes the row even when FollowCurrent is off or there is no handle.
  Follower()->SetCurrentIndex(Row);
  TBoldAbstractListHandle* h = BoldHandle();
  if (!FFollowCurrent || !h) return;
  Integer i = RowToListIndex(Row);
  if (i >= 0) h->SetCurrentIndex(i);
}

void TBoldListHandleFollower::Display() {
  TBoldAbstractListHandle* h = BoldHandle();
  // Has to come before the current index is set: ListIndexToRow takes its count from the
  // follower's element and would otherwise use the previous list.
  Follower()->SetElement(h ? h->List() : nullptr);
  if (FFollowCurrent && h) Follower()->SetCurrentIndex(ListIndexToRow(h->CurrentIndex()));
  Follower()->Display();
}
