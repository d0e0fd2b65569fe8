// Followers: what a control shows of one element, kept up to date through the display queue.
//
// A follower holds an element, the controller that says how to show it, and renderer data
// (made on first use by the controller's renderer) with the shown value. Its state:
//   bfsCurrent    the renderer data shows the element
//   bfsDirty      the control changed the value; it waits to be applied (or discarded)
//   bfsOutOfDate  what the follower read has changed; it is evaluated again when it displays
// The follower's subscriber hears every change of what the last evaluation read, marks the
// follower out of date and, while it is active, queues it. A dirty follower stays dirty when
// its element changes (the user's edit is not lost); it re-reads after apply or discard.
//
// A list follower's renderer data is a TBoldFollowerList of row followers; a row follower's
// sub-followers (one per controller of its controller list) are its cells.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/bold/boldelements.h"
#include "platform/bold/displayqueue.h"

class TBoldFollowerController;
class TBoldFollower;

enum TBoldFollowerState { bfsCurrent, bfsDirty, bfsOutOfDate };

// What a renderer keeps per follower. Renderers make descendants with their values.
class TBoldRendererData : public TObject {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TBoldRendererData(TBoldFollower* AOwningFollower) : FOwningFollower(AOwningFollower) {}

  TBoldFollower* OwningFollower() const { return FOwningFollower; }
  // Whether the control may change the value (set by the renderer when it evaluates).
  bool MayModify() const { return FMayModify; }
  void SetMayModify(bool Value) { FMayModify = Value; }

 private:
  TBoldFollower* FOwningFollower;
  bool FMayModify = false;
};

class TBoldFollower : public TBoldQueueable {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  // A root follower of a control (AMatchObject, may be nullptr).
  TBoldFollower(TObject* AMatchObject, TBoldFollowerController* AController);
  // A row of a follower list or a cell of a row.
  TBoldFollower(TBoldFollower* AOwningFollower, Integer AIndex, TBoldFollowerController* AController);
  void BeforeDestruction() override;
  ~TBoldFollower() override;

  TObject* MatchObject() const { return FMatchObject; }
  TBoldFollower* OwningFollower() const { return FOwningFollower; }
  TBoldFollowerController* Controller() const { return FController; }
  // The place in the owning follower list (or among the owner's cells); -1 for a root.
  Integer Index() const { return FIndex; }

  TBoldElement* Element() const { return FElement; }
  // Another element marks the follower out of date (and queues it while active).
  void SetElement(TBoldElement* Value);

  // Made by the controller's renderer on first use.
  TBoldRendererData* RendererData();
  bool HasRendererData() const { return FRendererData != nullptr; }
  // Drops the renderer data: the next use makes an empty one (the value shows NULL).
  void ResetRendererData();

  TBoldFollowerState State() const { return FState; }
  // Up to date or dirty: what the renderer data holds may be shown.
  bool Displayable() const { return FState != bfsOutOfDate; }
  bool Active() const { return FActive; }
  // Activating an out-of-date follower queues it; deactivating takes it off the queue.
  void SetActive(bool Value);
  bool Selected() const { return FSelected; }
  void SetSelected(bool Value) { FSelected = Value; }
  // A list follower's current row (-1 none); changing it marks the follower out of date.
  Integer CurrentIndex() const { return FCurrentIndex; }
  void SetCurrentIndex(Integer Value);

  // The subscriber that marks this follower out of date.
  TBoldSubscriber* Subscriber() const { return FSubscriber.get(); }
  // A change of what it shows: out of date (a dirty follower remembers it), queued if active.
  void MarkValueOutOfDate();
  // Evaluates now (cancelling and renewing its subscriptions) unless it is displayable.
  void EnsureDisplayable();
  // Evaluates now, whatever the state (a dirty follower's change is dropped).
  void MakeUptoDateAndSubscribe();
  // The control changed the value: dirty (or clean again under CleanOnEqual when the value
  // equals the element's), and applied at once under bapChange.
  void ControlledValueChanged();

  // TBoldQueueable: Display evaluates an active out-of-date follower; Apply writes a dirty
  // follower's value through its controller (an exception leaves it dirty and passes);
  // DiscardChange drops the change and re-reads.
  void Display() override;
  void Apply() override;
  void DiscardChange() override;

  // ---- cells (sub-followers keyed by controller) ----
  Integer SubFollowerCount() const { return static_cast<Integer>(FSubFollowers.size()); }
  TBoldFollower* SubFollowers(Integer Index) const;
  TBoldFollower* SubFollowerForController(const TBoldFollowerController* C) const;
  // Makes or reuses the cell of C at position Index, holding Element; active as this row.
  TBoldFollower* EnsureSubFollower(Integer Index, TBoldFollowerController* C, TBoldElement* Element);
  // Frees the cells from Count on.
  void TruncateSubFollowers(Integer Count);

  // ---- list followers ----
  // Asks the controller's renderer to make the rows First .. Last active (fetching their
  // elements BlockSize rows at a time); nothing for a follower that is not a list follower.
  void SetActiveRange(Integer First, Integer Last, Integer BlockSize);
  // The follower list of a list follower (its renderer data), else nullptr.
  class TBoldFollowerList* FollowerList();

  // Whether the last evaluation failed (the value shows NULL; the failure was reported once).
  bool EvaluationFailed() const { return FEvaluationFailed; }

 private:
  class TFollowerSubscriber;
  class TElementWatcher;
  void Evaluate();
  void Queue();
  void WatchElement();
  void ElementGone();
  TObject* FMatchObject = nullptr;
  TBoldFollower* FOwningFollower = nullptr;
  Integer FIndex = -1;
  TBoldFollowerController* FController;
  TBoldElement* FElement = nullptr;
  TBoldRendererData* FRendererData = nullptr;
  TBoldFollowerState FState = bfsOutOfDate;
  bool FActive = true;
  bool FSelected = false;
  bool FChangedWhileDirty = false;
  bool FEvaluationFailed = false;
  bool FErrorReported = false;
  bool FEvaluating = false;
  Integer FCurrentIndex = -1;
  std::unique_ptr<TBoldSubscriber> FSubscriber;
  std::unique_ptr<TBoldSubscriber> FElementWatcher;
  std::vector<TBoldFollower*> FSubFollowers;
};

// The rows of a list follower. Sparse: rows without element are only counted; a follower
// exists for a row in the active range, a selected row, or a row given an element. Rows
// that leave the active range lose their follower unless selected, so a list of a million
// elements costs what its window shows.
class TBoldFollowerList : public TBoldRendererData {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TBoldFollowerList(TBoldFollower* AOwningFollower) : TBoldRendererData(AOwningFollower) {}
  void BeforeDestruction() override;

  Integer Count() const { return FCount; }
  // The follower of row Index, nullptr when the row has none (EBoldInternal out of range).
  TBoldFollower* Followers(Integer Index) const;
  // Makes or reuses the follower of row Index (0 .. Count; Count appends) with Controller and
  // Element; a follower of another controller is replaced. Active when in the active range.
  TBoldFollower* EnsureFollower(Integer Index, TBoldFollowerController* Controller,
                                TBoldElement* Element);
  // Rows From .. From+N-1 become rows without element (appending when beyond Count); their
  // followers go unless active or selected (those keep the row, without element).
  void AddElementlessRows(Integer FromIndex, Integer N);
  // Cuts the list to NewCount rows.
  void PurgeEnd(Integer NewCount);
  // Frees every follower that is neither in the active range nor selected.
  void Purge();
  Integer MadeFollowerCount() const { return static_cast<Integer>(FFollowers.size()); }

  // The active range (First > Last when empty). Followers inside become active, those
  // leaving it inactive (and freed unless selected).
  Integer FirstActive() const { return FFirstActive; }
  Integer LastActive() const { return FLastActive; }
  bool InActiveRange(Integer Index) const { return Index >= FFirstActive && Index <= FLastActive; }
  void SetActiveRange(Integer First, Integer Last);

  // Selection by row; selecting a row without follower makes one (without element).
  bool Selected(Integer Index) const;
  void SetSelected(Integer Index, bool Value);
  void SelectRange(Integer From, Integer To);
  void ClearSelection();
  Integer SelectedCount() const;
  std::vector<Integer> SelectedIndexes() const;

  // Every made follower in row order.
  std::vector<TBoldFollower*> MadeFollowers() const;

 private:
  void CheckIndex(Integer Index, Integer Limit) const;
  void FreeFollower(std::map<Integer, TBoldFollower*>::iterator It);
  TBoldFollower* MakeFollower(Integer Index, TBoldFollowerController* Controller);
  std::map<Integer, TBoldFollower*> FFollowers;
  Integer FCount = 0;
  Integer FFirstActive = 0;
  Integer FLastActive = -1;
};
