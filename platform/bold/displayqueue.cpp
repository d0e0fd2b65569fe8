/*
 * Keeps one process-wide queue of items awaiting display and runs them in order. The outermost
 * drain takes a new number, and an item stamped with the running number is parked in a second list
 * when it is queued again. Once nesting unwinds to the outermost level, the parked items join the
 * queue. Each item stores its own list position, so it can leave without a search.
 */
#include "platform/bold/displayqueue.h"

#include <cstdio>

#include "platform/classes/typinfo.h"

struct TBoldDisplayQueueImpl {
  std::list<TBoldQueueable*> Queue;
  // Items queued again while the running drain had already displayed them.
  std::list<TBoldQueueable*> Deferred;
  Integer Depth = 0;
  Integer Drain = 0;
  TBoldQueueable::TDisplayErrorHandler ErrorHandler;

  // Never destroyed: queueables held by other static objects may leave it at exit.
  static TBoldDisplayQueueImpl& Get() {
    static auto* q = new TBoldDisplayQueueImpl;
    return *q;
  }
  // FDeferred tells which of the two lists FPos points into. An item that is not queued is left
  // alone, so repeated calls do nothing.
  void Unlink(TBoldQueueable* Q) {
    if (!Q->FQueued) return;
    (Q->FDeferred ? Deferred : Queue).erase(Q->FPos);
    Q->FQueued = false;
    Q->FDeferred = false;
  }
  void DisplayFront() {
    TBoldQueueable* q = Queue.front();
    Unlink(q);
    // Stamped before Display runs, so an item that queues itself again from inside its own Display
    // already goes to Deferred.
    q->FDrain = Drain;
    try {
      q->Display();
    } catch (const Exception& E) {
      TBoldQueueable::ReportDisplayError(E);
    }
  }
  void EndDrain() {
    // The flags are cleared because Unlink picks the list by them. Splicing keeps list iterators
    // valid, so each FPos still points at its item.
    for (TBoldQueueable* q : Deferred) q->FDeferred = false;
    Queue.splice(Queue.end(), Deferred);
  }
};

TClass TBoldQueueable::StaticClass() {
  static TClass C = TClassBuilder<TBoldQueueable>("TBoldQueueable", TObject::StaticClass()).Build();
  return C;
}

void TBoldQueueable::BeforeDestruction() {
  RemoveFromDisplayList();
  TObject::BeforeDestruction();
}

TBoldQueueable::~TBoldQueueable() { RemoveFromDisplayList(); }

void TBoldQueueable::AddToDisplayList() {
  if (FQueued) return;
  auto& q = TBoldDisplayQueueImpl::Get();
  FQueued = true;
  // In drain 5, an item stamped 5 is parked while one stamped 4 joins the running drain. With
  // Depth 0 no drain runs and the stamp is ignored.
  if (q.Depth > 0 && FDrain == q.Drain) {
    FDeferred = true;
    FPos = q.Deferred.insert(q.Deferred.end(), this);
  } else {
    FPos = q.Queue.insert(q.Queue.end(), this);
  }
}

void TBoldQueueable::RemoveFromDisplayList() { TBoldDisplayQueueImpl::Get().Unlink(this); }

void TBoldQueueable::DisplayAll() {
  auto& q = TBoldDisplayQueueImpl::Get();
  if (q.Depth == 0) ++q.Drain;
  ++q.Depth;
  try {
    while (!q.Queue.empty()) q.DisplayFront();
  } catch (...) {
    // Reached by what DisplayFront lets through, such as a throw that is not an Exception. Depth
    // must still fall, or IsDisplaying would stay true and BoldIdleDisplay would stop draining.
    if (--q.Depth == 0) q.EndDrain();
    throw;
  }
  if (--q.Depth == 0) q.EndDrain();
}

bool TBoldQueueable::DisplayOne() {
  auto& q = TBoldDisplayQueueImpl::Get();
  if (q.Queue.empty()) return false;
  if (q.Depth == 0) ++q.Drain;
  ++q.Depth;
  try {
    q.DisplayFront();
  } catch (...) {
    if (--q.Depth == 0) q.EndDrain();
    throw;
  }
  if (--q.Depth == 0) q.EndDrain();
  return true;
}

Integer TBoldQueueable::QueueCount() {
  auto& q = TBoldDisplayQueueImpl::Get();
  return static_cast<Integer>(q.Queue.size() + q.Deferred.size());
}

bool TBoldQueueable::IsDisplaying() { return TBoldDisplayQueueImpl::Get().Depth > 0; }

void TBoldQueueable::SetDisplayErrorHandler(TDisplayErrorHandler Handler) {
  TBoldDisplayQueueImpl::Get().ErrorHandler = std::move(Handler);
}

void TBoldQueueable::ReportDisplayError(const Exception& E) {
  auto& h = TBoldDisplayQueueImpl::Get().ErrorHandler;
  if (h)
    h(E);
  else
    std::fprintf(stderr, "%s: %s\n", E.ClassName(), E.Message().c_str());
}

bool BoldIdleDisplay() {
  if (TBoldQueueable::IsDisplaying()) return false;
  if (TBoldQueueable::QueueCount() > 0) TBoldQueueable::DisplayAll();
  return TBoldQueueable::QueueCount() > 0;
}
