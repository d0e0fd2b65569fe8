#include "platform/bold/handlesfollowers.h"

#include "platform/bold/renderer.h"

// ---- TBoldElementHandleFollower ----

TClass TBoldElementHandleFollower::StaticClass() {
  static TClass C = TClassBuilder<TBoldElementHandleFollower>("TBoldElementHandleFollower",
                                                              TBoldQueueable::StaticClass())
                        .Build();
  return C;
}

TBoldElementHandleFollower::TBoldElementHandleFollower(TObject* AMatchObject,
                                                       TBoldFollowerController* AController)
    : FFollower(New<TBoldFollower>(AMatchObject, AController)),
      FSubscriber(std::make_unique<TBoldPassthroughSubscriber>(
          [this](TObject*, TBoldEvent Event, TBoldRequestedEvent) {
            if (Event == beDestroying) {
              FSubscriber->CancelAllSubscriptions();
              FHandle = nullptr;
            }
            AddToDisplayList();
          })) {}

void TBoldElementHandleFollower::BeforeDestruction() {
  FSubscriber->CancelAllSubscriptions();
  FHandle = nullptr;
  if (FFollower) FFollower->Free();
  FFollower = nullptr;
  TBoldQueueable::BeforeDestruction();
}

TBoldElementHandleFollower::~TBoldElementHandleFollower() = default;

void TBoldElementHandleFollower::Subscribe() {
  FSubscriber->CancelAllSubscriptions();
  if (FHandle) {
    FHandle->AddSmallSubscription(FSubscriber.get(), {beValueIdentityChanged}, breHandleValueChanged);
    FHandle->AddSmallSubscription(FSubscriber.get(), {beCurrentChanged}, breHandleCurrentChanged);
    FHandle->AddSmallSubscription(FSubscriber.get(), {beDestroying}, breHandleDestroying);
  }
}

void TBoldElementHandleFollower::SetBoldHandle(TBoldElementHandle* Value) {
  if (Value == FHandle) return;
  FHandle = Value;
  Subscribe();
  AddToDisplayList();
}

void TBoldElementHandleFollower::Display() {
  FFollower->SetElement(FHandle ? FHandle->Value() : nullptr);
  FFollower->Display();
}

// ---- TBoldListHandleFollower ----

TClass TBoldListHandleFollower::StaticClass() {
  static TClass C = TClassBuilder<TBoldListHandleFollower>("TBoldListHandleFollower",
                                                           TBoldQueueable::StaticClass())
                        .Build();
  return C;
}

TBoldListHandleFollower::TBoldListHandleFollower(
    TObject* AMatchObject, TBoldAbstractListAsFollowerListController* AController)
    : FController(AController),
      FFollower(New<TBoldFollower>(AMatchObject, AController)),
      FSubscriber(std::make_unique<TBoldPassthroughSubscriber>(
          [this](TObject*, TBoldEvent Event, TBoldRequestedEvent) {
            if (Event == beDestroying) {
              FSubscriber->CancelAllSubscriptions();
              FHandle = nullptr;
            }
            AddToDisplayList();
          })) {}

void TBoldListHandleFollower::BeforeDestruction() {
  FSubscriber->CancelAllSubscriptions();
  FHandle = nullptr;
  if (FFollower) FFollower->Free();
  FFollower = nullptr;
  TBoldQueueable::BeforeDestruction();
}

TBoldListHandleFollower::~TBoldListHandleFollower() = default;

void TBoldListHandleFollower::Subscribe() {
  FSubscriber->CancelAllSubscriptions();
  if (FHandle) {
    FHandle->AddSmallSubscription(FSubscriber.get(), {beValueIdentityChanged}, breHandleValueChanged);
    FHandle->AddSmallSubscription(FSubscriber.get(), {beCurrentChanged}, breHandleCurrentChanged);
    FHandle->AddSmallSubscription(FSubscriber.get(), {beDestroying}, breHandleDestroying);
  }
}

void TBoldListHandleFollower::SetBoldHandle(TBoldAbstractListHandle* Value) {
  if (Value == FHandle) return;
  FHandle = Value;
  Subscribe();
  AddToDisplayList();
}

Integer TBoldListHandleFollower::RowToListIndex(Integer Row) {
  TBoldList* l = dynamic_cast<TBoldList*>(FFollower->Element());
  return TBoldAsFollowerListRenderer::RowToListIndex(FController, Row, l ? l->Count() : 0);
}

Integer TBoldListHandleFollower::ListIndexToRow(Integer Index) {
  TBoldList* l = dynamic_cast<TBoldList*>(FFollower->Element());
  return TBoldAsFollowerListRenderer::ListIndexToRow(FController, Index, l ? l->Count() : 0);
}

void TBoldListHandleFollower::SetCurrentRow(Integer Row) {
  FFollower->SetCurrentIndex(Row);
  if (!FFollowCurrent || !FHandle) return;
  Integer i = RowToListIndex(Row);
  if (i >= 0) FHandle->SetCurrentIndex(i);
}

void TBoldListHandleFollower::Display() {
  FFollower->SetElement(FHandle ? FHandle->List() : nullptr);
  if (FFollowCurrent && FHandle) FFollower->SetCurrentIndex(ListIndexToRow(FHandle->CurrentIndex()));
  FFollower->Display();
}
