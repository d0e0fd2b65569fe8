// Subscriptions: one delivery per change with the requested event, cancelling (also while
// delivering), and the ends of subscribers and publishers.
#include <gtest/gtest.h>

#include "tests/platform/bold/bold_fixture.h"

using namespace bold_fixture;

namespace {

// Checks how change events travel from an element to the subscribers placed on it. The fixture
// tests build objects in the space inherited from BoldSpace, subscribe a TCounter or a
// TBoldPassthroughSubscriber, make a change through a typed member and compare what arrived. A
// subscription has to be in place before the change, since only what is sent afterwards is
// counted. The last test needs no object space and works on a component that sends event numbers
// of its own.
class BoldSubscriptions : public BoldSpace {};

TEST_F(BoldSubscriptions, EachChangeIsDeliveredOnceWithTheRequestedEvent) {
  TBoldObject* v = Make("Vendor");
  TBoldObject* food = Make("Industry");
  struct Case {
    const char* What;
    TBoldElement* Element;
    std::function<void()> Change;
    TBoldEvent Event;
  } cases[] = {
      {"attribute", M(v, "name"), [&] { A<TBAString>(v, "name")->SetAsString("Acme"); }, beValueChanged},
      {"null", M(v, "email"), [&] { A<TBAString>(v, "email")->SetAsString("a@b"); }, beValueChanged},
      {"to null", M(v, "email"), [&] { A<TBAString>(v, "email")->SetToNull(); }, beValueChanged},
      {"single link", M(v, "vendorIndustry"),
       [&] { A<TBoldObjectReference>(v, "vendorIndustry")->SetBoldObject(food); }, beValueIdentityChanged},
      {"other end", M(food, "isIndustryFor"),
       [&] { A<TBoldObjectReference>(v, "vendorIndustry")->SetBoldObject(nullptr); }, beItemDeleted},
      {"multi link", M(food, "isIndustryFor"), [&] { A<TBoldObjectList>(food, "isIndustryFor")->Add(v); },
       beItemAdded},
      {"extent", FSystem->ClassByExpressionName("Industry"), [&] { Make("Industry"); }, beItemAdded},
      {"object", v, [&] { v->Delete(); }, beObjectDeleted},
  };
  // The cases run in table order on the same two objects and build on each other: "null" gives the
  // email that "to null" takes away, "single link" makes the link that "other end" cuts, and the
  // delete comes last because the earlier cases still change v.
  for (Case& c : cases) {
    TCounter heard;
    c.Element->DefaultSubscribe(&heard.Subscriber, 77);
    c.Change();
    EXPECT_EQ(heard.Count, 1) << c.What;
    EXPECT_EQ(heard.LastEvent, c.Event) << c.What;
    EXPECT_EQ(heard.LastRequested, 77) << c.What;
    EXPECT_EQ(heard.LastOriginator, c.Element) << c.What;
  }
}

TEST_F(BoldSubscriptions, AnUnchangedValueSendsNothing) {
  TBoldObject* v = Make("Vendor");
  A<TBAInteger>(v, "contractCount")->SetAsInteger(5);
  TCounter heard;
  M(v, "contractCount")->DefaultSubscribe(&heard.Subscriber);
  // The value held is set again, once as a number and once as text. "5" converts to the stored 5,
  // so what counts is the value and not the setter used.
  A<TBAInteger>(v, "contractCount")->SetAsInteger(5);
  A<TBAInteger>(v, "contractCount")->SetAsString("5");
  EXPECT_EQ(heard.Count, 0);
  A<TBAInteger>(v, "contractCount")->SetAsString("6");
  EXPECT_EQ(heard.Count, 1);
}

TEST_F(BoldSubscriptions, RequestedEventsTellSubscriptionsApart) {
  TBoldObject* v = Make("Vendor");
  std::vector<std::pair<TBoldEvent, TBoldRequestedEvent>> got;
  TBoldPassthroughSubscriber s([&](TObject*, TBoldEvent e, TBoldRequestedEvent r) { got.push_back({e, r}); });
  M(v, "debitSum")->AddSubscription(&s, beValueChanged, 10);
  M(v, "creditSum")->AddSubscription(&s, beValueChanged, 20);
  A<TBAFloat>(v, "creditSum")->SetAsDouble(1);
  A<TBAFloat>(v, "debitSum")->SetAsDouble(2);
  ASSERT_EQ(got.size(), 2u);
  // creditSum changes first, so 20 arrives before 10 although debitSum was subscribed first.
  EXPECT_EQ(got[0].second, 20);
  EXPECT_EQ(got[1].second, 10);
  EXPECT_EQ(s.SubscriptionCount(), 2);
  s.CancelAllSubscriptions();
  A<TBAFloat>(v, "debitSum")->SetAsDouble(3);
  EXPECT_EQ(got.size(), 2u);
  EXPECT_EQ(s.SubscriptionCount(), 0);
}

TEST_F(BoldSubscriptions, CancellingDuringDeliverySkipsTheRest) {
  TBoldObject* v = Make("Vendor");
  TCounter second;
  // This depends on delivery in the order of subscribing: first is called for the same event that
  // second still waits for, and takes second's subscription away in between.
  TBoldPassthroughSubscriber first([&](TObject*, TBoldEvent, TBoldRequestedEvent) {
    second.Subscriber.CancelAllSubscriptions();
  });
  M(v, "name")->DefaultSubscribe(&first);
  M(v, "name")->DefaultSubscribe(&second.Subscriber);
  A<TBAString>(v, "name")->SetAsString("x");
  EXPECT_EQ(second.Count, 0);
  // A subscriber that cancels itself while receiving hears no more.
  Integer selfCount = 0;
  // The callback needs the subscriber it belongs to, so it goes through a pointer that is filled
  // once self exists and before the next change.
  TBoldPassthroughSubscriber* selfP = nullptr;
  TBoldPassthroughSubscriber self([&](TObject*, TBoldEvent, TBoldRequestedEvent) {
    ++selfCount;
    selfP->CancelAllSubscriptions();
  });
  selfP = &self;
  M(v, "name")->DefaultSubscribe(&self);
  // "y" is delivered and cancels the subscription; "z" then finds none, so the count stops at 1.
  A<TBAString>(v, "name")->SetAsString("y");
  A<TBAString>(v, "name")->SetAsString("z");
  EXPECT_EQ(selfCount, 1);
}

TEST_F(BoldSubscriptions, SubscribersAndPublishersEndTheirSubscriptions) {
  TBoldObject* v = Make("Vendor");
  {
    // The inner block ends the subscriber's life while the publisher lives on.
    TCounter gone;
    M(v, "name")->DefaultSubscribe(&gone.Subscriber);
  }
  A<TBAString>(v, "name")->SetAsString("no one listens");  // the freed subscriber is not called
  EXPECT_FALSE(M(v, "name")->HasSubscribers());
  TCounter heard;
  auto* list = New<TBoldObjectList>();
  // Here the publisher goes first: freeing the list sends beDestroying to the subscription and
  // then removes it from the subscriber's side too.
  list->AddSmallSubscription(&heard.Subscriber, {beDestroying}, 3);
  list->Free();
  EXPECT_EQ(heard.Count, 1);
  EXPECT_EQ(heard.LastEvent, beDestroying);
  EXPECT_EQ(heard.Subscriber.SubscriptionCount(), 0);
}

TEST_F(BoldSubscriptions, StringRepresentationFollowsWhatTheTextReads) {
  TBoldObject* v = Make("Vendor");
  TBoldObject* food = Make("Industry");
  A<TBoldObjectReference>(v, "vendorIndustry")->SetBoldObject(food);
  TCounter heard;
  M(v, "vendorIndustry")->SubscribeToStringRepresentation(brDefault, &heard.Subscriber, 9);
  A<TBAString>(food, "name")->SetAsString("Food");  // the industry's text is its name
  EXPECT_GE(heard.Count, 1);
  EXPECT_EQ(heard.LastRequested, 9);
  Integer before = heard.Count;
  // The text depends on the link as well as on the name read through it, so cutting the link has
  // to notify again.
  A<TBoldObjectReference>(v, "vendorIndustry")->SetBoldObject(nullptr);
  EXPECT_GT(heard.Count, before);
}

TEST(BoldSubscribableComponents, PublishTheirOwnEvents) {
  TOwnedPtr<TBoldSubscribableComponent> renderer(New<TBoldSubscribableComponent>(nullptr));
  TCounter heard;
  renderer->AddSmallSubscription(&heard.Subscriber, {24, 25, 26, 27}, 4);
  // 25 is in the requested set and 28 is not, so one of the two events is counted.
  renderer->SendEvent(25);
  renderer->SendEvent(28);
  EXPECT_EQ(heard.Count, 1);
  EXPECT_EQ(heard.LastEvent, 25);
  EXPECT_EQ(heard.LastOriginator, renderer.get());
}

}  // namespace
