// Following handles: the root follower of a control, kept on the handle's value.
//
// A handle follower hears the handle's value and current-element changes and its
// destruction; it does not read the handle then (the handle may be in the middle of a
// change) but queues itself, and re-reads when the display queue runs it.
#pragma once

#include <memory>

#include "platform/bold/controllers.h"
#include "platform/bold/handles.h"

// Requested events of the handle followers' subscriptions.
constexpr TBoldRequestedEvent breHandleValueChanged = 1;
constexpr TBoldRequestedEvent breHandleCurrentChanged = 2;
constexpr TBoldRequestedEvent breHandleDestroying = 3;

// Follows an element handle's Value with one follower.
class TBoldElementHandleFollower : public TBoldQueueable {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TBoldElementHandleFollower(TObject* AMatchObject, TBoldFollowerController* AController);
  void BeforeDestruction() override;
  ~TBoldElementHandleFollower() override;

  TBoldElementHandle* BoldHandle() const { return FHandle; }
  void SetBoldHandle(TBoldElementHandle* Value);
  TBoldFollower* Follower() const { return FFollower; }

  // Puts the handle's value into the follower.
  void Display() override;
  void Apply() override { FFollower->Apply(); }
  void DiscardChange() override { FFollower->DiscardChange(); }

 private:
  void Subscribe();
  TBoldElementHandle* FHandle = nullptr;
  TBoldFollower* FFollower;
  std::unique_ptr<TBoldPassthroughSubscriber> FSubscriber;
};

// Follows a list handle's List with a list follower, and (FollowCurrent) keeps the
// follower's current row and the handle's current index together.
class TBoldListHandleFollower : public TBoldQueueable {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TBoldListHandleFollower(TObject* AMatchObject,
                          TBoldAbstractListAsFollowerListController* AController);
  void BeforeDestruction() override;
  ~TBoldListHandleFollower() override;

  TBoldAbstractListHandle* BoldHandle() const { return FHandle; }
  void SetBoldHandle(TBoldAbstractListHandle* Value);
  TBoldFollower* Follower() const { return FFollower; }
  TBoldAbstractListAsFollowerListController* Controller() const { return FController; }
  bool FollowCurrent() const { return FFollowCurrent; }
  void SetFollowCurrent(bool Value) { FFollowCurrent = Value; }

  // The follower's current row := Row; with FollowCurrent the handle's current index
  // follows (a row without list element leaves it).
  void SetCurrentRow(Integer Row);
  Integer RowToListIndex(Integer Row);
  Integer ListIndexToRow(Integer Index);

  // Puts the handle's list and current index into the follower.
  void Display() override;
  void Apply() override { FFollower->Apply(); }
  void DiscardChange() override { FFollower->DiscardChange(); }

 private:
  void Subscribe();
  TBoldAbstractListHandle* FHandle = nullptr;
  TBoldAbstractListAsFollowerListController* FController;
  TBoldFollower* FFollower;
  bool FFollowCurrent = true;
  std::unique_ptr<TBoldPassthroughSubscriber> FSubscriber;
};
