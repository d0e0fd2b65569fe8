// The display queue: objects that must bring what they show up to date wait here until the
// application is idle (or a caller drains the queue at once).
//
// First in, first out. An item leaves the queue before its Display runs, so Display may queue
// it again. One drain (DisplayAll) runs until the queue is empty, but an item that already
// displayed during this drain and is queued again waits for the next drain: a drain always
// ends. A DisplayAll called from inside a Display keeps draining the same queue and returns
// when it is empty; the outer call then finds nothing left.
//
// An exception that escapes a Display goes to the display error handler (stderr by default)
// and the drain goes on with the next item.
#pragma once

#include <functional>
#include <list>

#include "platform/bold/boldsubscription.h"

class TBoldQueueable : public TObject {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  void BeforeDestruction() override;
  ~TBoldQueueable() override;

  // Brings what the item shows up to date; called by the queue.
  virtual void Display() = 0;
  // A pending change is written / dropped (what that means is the item's).
  virtual void Apply() = 0;
  virtual void DiscardChange() = 0;

  void AddToDisplayList();
  void RemoveFromDisplayList();
  bool IsInDisplayList() const { return FQueued; }
  bool IsQueued() const { return FQueued; }

  // Drains the queue (see above).
  static void DisplayAll();
  // Displays the first item only; false when the queue was empty.
  static bool DisplayOne();
  static Integer QueueCount();
  static bool IsDisplaying();

  // What to do with an exception that escapes a Display.
  using TDisplayErrorHandler = std::function<void(const Exception& E)>;
  static void SetDisplayErrorHandler(TDisplayErrorHandler Handler);
  static void ReportDisplayError(const Exception& E);

 protected:
  TBoldQueueable() = default;

 private:
  friend struct TBoldDisplayQueueImpl;
  std::list<TBoldQueueable*>::iterator FPos;
  bool FQueued = false;
  bool FDeferred = false;  // displayed in the running drain and queued again
  Integer FDrain = 0;      // the drain in which it last displayed
};

// For the application's idle hook: drains the queue; answers whether items wait for another
// drain (queued again while they displayed), so the loop comes back without waiting.
bool BoldIdleDisplay();
