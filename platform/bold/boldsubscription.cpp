/*
 * Connects publishers to subscribers through shared registration records, each listed on both
 * sides. Either side ends a registration by clearing its Active flag, and the dead record stays in
 * the other side's list until that list is swept. Sending first copies the matching records and
 * then calls the subscribers, so receivers may add or cancel registrations while an event is on
 * its way. FDelivering counts the sends in progress, nested ones included, and holds back the
 * publisher's sweep until the outermost one ends.
 */
#include "platform/bold/boldsubscription.h"

#include <algorithm>

#include "platform/classes/typinfo.h"

namespace {
bool IsDead(const TBoldSubscriptionRef& S) { return !S->Active; }
}  // namespace

// ---- TBoldSubscriber ----------------------------------------------------------------------

TBoldSubscriber::~TBoldSubscriber() { CancelAllSubscriptions(); }

void TBoldSubscriber::CancelAllSubscriptions() {
  // The publishers drop the dead entries on their next send or registration.
  for (auto& s : FSubscriptions) s->Active = false;
  FSubscriptions.clear();
}

Integer TBoldSubscriber::SubscriptionCount() const {
  return static_cast<Integer>(
      std::count_if(FSubscriptions.begin(), FSubscriptions.end(),
                    [](const TBoldSubscriptionRef& s) { return s->Active; }));
}

void TBoldSubscriber::Attach(const TBoldSubscriptionRef& S) {
  // Keep the list from growing with subscriptions their publishers ended.
  if (FSubscriptions.size() >= 16 && FSubscriptions.size() % 16 == 0)
    std::erase_if(FSubscriptions, IsDead);
  FSubscriptions.push_back(S);
}

// ---- TBoldPublisher -----------------------------------------------------------------------

TBoldPublisher::~TBoldPublisher() {
  for (auto& s : FSubscriptions) {
    // The subscriber may outlive the publisher and still holds this record, so the record must not
    // keep the publisher's address.
    s->Active = false;
    s->Publisher = nullptr;
  }
}

// A null subscriber or an empty event set registers nothing. Registering the same subscriber twice
// makes two records, and both deliver.
void TBoldPublisher::AddSubscription(TBoldSubscriber* Subscriber, TBoldEventSet Events,
                                     TBoldRequestedEvent RequestedEvent) {
  if (!Subscriber || Events.Empty()) return;
  if (!FDelivering && FSubscriptions.size() >= 8) Purge();
  auto s = std::make_shared<TBoldSubscription>();
  s->Publisher = this;
  s->Subscriber = Subscriber;
  s->Events = Events;
  s->RequestedEvent = RequestedEvent;
  FSubscriptions.push_back(s);
  Subscriber->Attach(s);
}

// A code outside 0..63 is in no event set, so it reaches nobody.
void TBoldPublisher::SendEvent(TObject* Originator, TBoldEvent Event) {
  if (FSubscriptions.empty()) return;
  std::vector<TBoldSubscriptionRef> snapshot;
  for (auto& s : FSubscriptions)
    if (s->Active && s->Events.Contains(Event)) snapshot.push_back(s);
  if (snapshot.empty()) return;
  ++FDelivering;
  try {
    // Active is tested again here because an earlier receiver may have cancelled this record or
    // freed its subscriber, whose pointer is then dangling.
    for (auto& s : snapshot)
      if (s->Active) s->Subscriber->Receive(Originator, Event, s->RequestedEvent);
  } catch (...) {
    // The count must drop on this path too, or the list would never be swept again.
    --FDelivering;
    throw;
  }
  --FDelivering;
  if (!FDelivering) Purge();
}

bool TBoldPublisher::HasSubscribers() const { return SubscriptionCount() > 0; }

Integer TBoldPublisher::SubscriptionCount() const {
  return static_cast<Integer>(
      std::count_if(FSubscriptions.begin(), FSubscriptions.end(),
                    [](const TBoldSubscriptionRef& s) { return s->Active; }));
}

void TBoldPublisher::Purge() { std::erase_if(FSubscriptions, IsDead); }

// ---- TBoldSubscribableComponent -----------------------------------------------------------

TClass TBoldSubscribableComponent::StaticClass() {
  static TClass C = TClassBuilder<TBoldSubscribableComponent>(
                        "TBoldSubscribableComponent", TComponent::StaticClass())
                        .Build();
  return C;
}

void TBoldSubscribableComponent::BeforeDestruction() {
  // Sent before the base class begins its teardown, so receivers still find the component's own
  // state in place.
  FPublisher.SendEvent(this, beDestroying);
  TComponent::BeforeDestruction();
}

void TBoldSubscribableComponent::AddSmallSubscription(TBoldSubscriber* Subscriber,
                                                      TBoldEventSet Events,
                                                      TBoldRequestedEvent RequestedEvent) {
  FPublisher.AddSubscription(Subscriber, Events, RequestedEvent);
}

void TBoldSubscribableComponent::SendEvent(TBoldEvent Event) { FPublisher.SendEvent(this, Event); }
