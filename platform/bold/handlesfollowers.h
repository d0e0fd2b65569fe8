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

// What both handle followers share: one follower, and a subscription to the handle's value,
// current element and destruction that queues this object (a handle going away is dropped).
class TBoldHandleFollowerBase : public TBoldQueueable {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TBoldHandleFollowerBase(TObject* AMatchObject, TBoldFollowerController* AController);
  void BeforeDestruction() override;
  ~TBoldHandleFollowerBase() override;

  TBoldFollower* Follower() const { return FFollower; }
  void Apply() override { FFollower->Apply(); }
  void DiscardChange() override { FFollower->DiscardChange(); }

 protected:
  TBoldElementHandle* Handle() const { return FHandle; }
  // Follows Value from now on (nothing when it is the handle already) and queues a display.
  void FollowHandle(TBoldElementHandle* Value);

 private:
  void Subscribe();
  TBoldElementHandle* FHandle = nullptr;
  TBoldFollower* FFollower;
  std::unique_ptr<TBoldPassthroughSubscriber> FSubscriber;
};

// Follows an element handle's Value with one follower.
class TBoldElementHandleFollower : public TBoldHandleFollowerBase {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  using TBoldHandleFollowerBase::TBoldHandleFollowerBase;

  TBoldElementHandle* BoldHandle() const { return Handle(); }
  void SetBoldHandle(TBoldElementHandle* Value) { FollowHandle(Value); }

  // Puts the handle's value into the follower.
  void Display() override;
};

// Follows a list handle's List with a list follower, and (FollowCurrent) keeps the
// follower's current row and the handle's current index together.
class TBoldListHandleFollower : public TBoldHandleFollowerBase {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TBoldListHandleFollower(TObject* AMatchObject,
                          TBoldAbstractListAsFollowerListController* AController);

  TBoldAbstractListHandle* BoldHandle() const {
    return static_cast<TBoldAbstractListHandle*>(Handle());
  }
  void SetBoldHandle(TBoldAbstractListHandle* Value) { FollowHandle(Value); }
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

 private:
  TBoldAbstractListAsFollowerListController* FController;
  bool FFollowCurrent = true;
};
