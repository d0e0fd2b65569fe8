// The object framework's failures, event codes and subscriptions.
//
// Every element (attribute, link, list, object, system, type) can publish events; a
// subscriber registers for a set of event codes and is handed the code it asked to receive
// (the requested event) with each delivery, so one subscriber can tell its subscriptions
// apart. Delivery runs over a snapshot of the subscriptions, and a subscription cancelled
// during delivery (by any receiver) is skipped from then on. A subscriber that is freed or
// a publisher that goes away ends every subscription between them.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/classes/component.h"
#include "platform/rtl/exceptions.h"

LU_EXCEPTION_CLASS(EBold, Exception);
LU_EXCEPTION_CLASS(EBoldInternal, EBold);
LU_EXCEPTION_CLASS(EBoldFeatureNotImplementedYet, EBold);

using TBoldEvent = Integer;
using TBoldRequestedEvent = Integer;
using TBoldRepresentation = Integer;

// The string representation every kind has ("1=Default"). Other numbers are accepted and
// give the same text: no kind of ours has a second representation.
constexpr TBoldRepresentation brDefault = 1;

// Event codes sent by the framework. Codes from beFirstUserEvent up are free for publishers
// outside the framework (the renderers send 24 to 27).
constexpr TBoldEvent beValueChanged = 1;          // an attribute's value (or NULL state)
constexpr TBoldEvent beValueIdentityChanged = 2;  // a single link now reaches another object
constexpr TBoldEvent beItemAdded = 3;             // lists
constexpr TBoldEvent beItemDeleted = 4;
constexpr TBoldEvent beItemReplaced = 5;
constexpr TBoldEvent beOrderChanged = 6;
constexpr TBoldEvent beObjectCreated = 7;         // sent by the system
constexpr TBoldEvent beObjectDeleted = 8;         // sent by the object and by the system
constexpr TBoldEvent beDestroying = 9;            // the publisher is going away
constexpr TBoldEvent beCurrentChanged = 10;       // handles: the current element changed
constexpr TBoldEvent beMemberChanged = 11;        // an object: one of its members changed
constexpr TBoldEvent beListChanged = 12;          // a derived list was marked out of date
constexpr TBoldEvent beSystemClosing = 13;
constexpr TBoldEvent beFirstUserEvent = 24;
constexpr TBoldEvent beMaxEvent = 63;

// A set of event codes 0..63.
class TBoldEventSet {
 public:
  constexpr TBoldEventSet() = default;
  constexpr TBoldEventSet(std::initializer_list<TBoldEvent> Events) {
    for (TBoldEvent e : Events) FBits |= Bit(e);
  }
  constexpr bool Contains(TBoldEvent Event) const { return (FBits & Bit(Event)) != 0; }
  constexpr TBoldEventSet operator+(TBoldEventSet o) const { return FromBits(FBits | o.FBits); }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr uint64_t Bits() const { return FBits; }
  static constexpr TBoldEventSet FromBits(uint64_t Bits) {
    TBoldEventSet s;
    s.FBits = Bits;
    return s;
  }

 private:
  static constexpr uint64_t Bit(TBoldEvent e) {
    return (e >= 0 && e <= beMaxEvent) ? (uint64_t(1) << e) : 0;
  }
  uint64_t FBits = 0;
};

constexpr TBoldEventSet beValueEvents = {beValueChanged, beValueIdentityChanged};
constexpr TBoldEventSet beListEvents = {beItemAdded, beItemDeleted, beItemReplaced,
                                        beOrderChanged, beListChanged};

class TBoldPublisher;
class TBoldSubscriber;

// One registration of a subscriber with a publisher. Shared by both so that either side can
// end it while the other is delivering.
struct TBoldSubscription {
  TBoldPublisher* Publisher = nullptr;
  TBoldSubscriber* Subscriber = nullptr;
  TBoldEventSet Events;
  TBoldRequestedEvent RequestedEvent = 0;
  bool Active = true;
};
using TBoldSubscriptionRef = std::shared_ptr<TBoldSubscription>;

// Receives events. Receive is called once per event sent to a subscription that holds it.
class TBoldSubscriber {
 public:
  TBoldSubscriber() = default;
  TBoldSubscriber(const TBoldSubscriber&) = delete;
  TBoldSubscriber& operator=(const TBoldSubscriber&) = delete;
  virtual ~TBoldSubscriber();

  // Originator is the element (or component) that sent the event.
  virtual void Receive(TObject* Originator, TBoldEvent OriginalEvent,
                       TBoldRequestedEvent RequestedEvent) = 0;
  // Ends every subscription of this subscriber.
  void CancelAllSubscriptions();
  // The number of subscriptions still active.
  Integer SubscriptionCount() const;

 private:
  friend class TBoldPublisher;
  void Attach(const TBoldSubscriptionRef& S);
  std::vector<TBoldSubscriptionRef> FSubscriptions;
};

// A subscriber that hands every event to a function.
class TBoldPassthroughSubscriber : public TBoldSubscriber {
 public:
  using TReceiveFn = std::function<void(TObject* Originator, TBoldEvent OriginalEvent,
                                        TBoldRequestedEvent RequestedEvent)>;
  explicit TBoldPassthroughSubscriber(TReceiveFn AReceive) : FReceive(std::move(AReceive)) {}
  void Receive(TObject* Originator, TBoldEvent OriginalEvent,
               TBoldRequestedEvent RequestedEvent) override {
    if (FReceive) FReceive(Originator, OriginalEvent, RequestedEvent);
  }

 private:
  TReceiveFn FReceive;
};

// The list of subscriptions of one publishing object.
class TBoldPublisher {
 public:
  TBoldPublisher() = default;
  TBoldPublisher(const TBoldPublisher&) = delete;
  TBoldPublisher& operator=(const TBoldPublisher&) = delete;
  // Ends every subscription (the owner sends beDestroying first if it wants it heard).
  ~TBoldPublisher();

  void AddSubscription(TBoldSubscriber* Subscriber, TBoldEventSet Events,
                       TBoldRequestedEvent RequestedEvent);
  // Delivers Event to every active subscription that asked for it, in subscription order,
  // over a snapshot: subscriptions added during the delivery hear only later events.
  void SendEvent(TObject* Originator, TBoldEvent Event);
  bool HasSubscribers() const;
  Integer SubscriptionCount() const;

 private:
  void Purge();
  std::vector<TBoldSubscriptionRef> FSubscriptions;
  Integer FDelivering = 0;
};

// A component that publishes events (the base of renderers and other non-element
// publishers). It sends beDestroying before it is freed.
class TBoldSubscribableComponent : public TComponent {
 public:
  explicit TBoldSubscribableComponent(TComponent* AOwner) : TComponent(AOwner) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  void BeforeDestruction() override;

  void AddSmallSubscription(TBoldSubscriber* Subscriber, TBoldEventSet Events,
                            TBoldRequestedEvent RequestedEvent);
  void SendEvent(TBoldEvent Event);
  TBoldPublisher& Publisher() { return FPublisher; }

 private:
  TBoldPublisher FPublisher;
};
