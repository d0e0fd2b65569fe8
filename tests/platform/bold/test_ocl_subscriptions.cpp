// Subscriptions made by evaluation: a change of anything read reaches the subscriber once,
// a change of something not read does not, and evaluating again gives the new value.
#include "tests/platform/bold/test_ocl_fixture.h"

namespace {

using bold_fixture::TCounter;
using ocl_fixture::OclSpace;

// Evaluates an expression with a counting subscriber, changes something in the space, and looks at
// how often the counter fired. Subscribe passes the counter and a fixed event number to the
// evaluator, and the subscriptions stay in place after the result is gone. The table test covers
// both directions: a change to something that was read must fire exactly once, and a change to
// something not read must not fire. The other tests cover evaluating again after a change,
// variables, and evaluation without a subscriber.
class OclSubscriptions : public OclSpace {
 protected:
  // Evaluates with Counter subscribed; answers the result as text.
  String Subscribe(TBoldElement* Context, const String& Expr, const TBoldOclVariables* Vars = nullptr) {
    TBoldIndirectElement r;
    // 7 is an arbitrary event number handed in with the subscription; it comes back as
    // LastRequested, which shows that the notification belongs to this evaluation.
    EvaluateExpression(Context, Expr, r, &Counter.Subscriber, Vars, 7);
    return Show(r.Value());
  }
  TCounter Counter;
};

// One evaluation followed by one change. Change is a key for the chain of comparisons in the test
// and is not itself evaluated.
struct TChangeCase {
  const char* Context;
  const char* Expr;
  const char* Change;  // what the step below changes
  // False rows guard against subscribing to too much. With 60 contracts the if takes its name
  // branch, so state is never read and changing it must stay silent.
  bool Fires;
};

TEST_F(OclSubscriptions, ChangesOfWhatWasRead) {
  const TChangeCase cases[] = {
      {"v1", "name", "v1.name", true},
      {"v1", "name", "v1.state", false},
      {"v1", "vendorIndustry.name", "i1.name", true},
      {"v1", "vendorIndustry.name", "v1.vendorIndustry", true},
      {"v1", "vendorIndustry.name", "i2.name", false},
      {"v1", "vendorIndustry.name", "v1.name", false},
      {"v1", "contractCount + contractCount", "v1.contractCount", true},
      {"v1", "if contractCount > 50 then 0 else -1 endif", "v1.contractCount", true},
      {"v1", "if contractCount > 50 then name else state endif", "v1.state", false},
      {"v1", "(debitSum - creditSum).IsNull", "v1.creditSum", true},
      {"i1", "isIndustryFor->size", "v3.vendorIndustry", true},
      {"i1", "isIndustryFor.name", "v2.name", true},
      {"vendors", "self->reject(debitSum.IsNull)->collect(debitSum)->maxValue", "v2.debitSum", true},
      {"vendors", "self->reject(debitSum.IsNull)->collect(debitSum)->maxValue", "v2.name", false},
      {"vendors", "self->reject(debitSum.IsNull)->collect(debitSum)->maxValue", "new vendor", true},
      {"vendors", "self->size", "new vendor", true},
      {"vendors", "self->size", "v1.name", false},
      {"vendors", "self", "new vendor", true},
      {"system", "Vendor.allInstances->size", "new vendor", true},
      {"system", "Vendor.allInstances->size", "v1.name", false},
      {"v2", "constraints->select(a|not a)->size > 0", "v2.isPreferred", true},
      {"v2", "constraints->select(a|not a)->size > 0", "v2.name", false},
      {"i1", "self.asString", "i1.name", true},
      {"v1", "", "v1 deleted", true},
  };
  for (const auto& c : cases) {
    // Clears what the previous case left behind, so that the count below comes from this case
    // alone.
    Counter.Subscriber.CancelAllSubscriptions();
    Counter.Count = 0;
    // The text is ignored; the call is made for the subscriptions it sets up.
    Subscribe(Context(c.Context), c.Expr);
    String change = c.Change;
    if (change == "v1.name") At<TBAString>(V1, "name")->SetAsStringValue("Changed");
    else if (change == "v1.state") At<TBAString>(V1, "state")->SetAsStringValue("WA");
    else if (change == "i1.name") At<TBAString>(I1, "name")->SetAsStringValue("Tools" + std::to_string(Counter.Count));
    else if (change == "i2.name") At<TBAString>(I2, "name")->SetAsStringValue("Other");
    else if (change == "v1.vendorIndustry") At<TBoldObjectReference>(V1, "vendorIndustry")->SetBoldObject(I2);
    else if (change == "v1.contractCount") At<TBAInteger>(V1, "contractCount")->SetAsInteger(7);
    else if (change == "v1.creditSum") At<TBAFloat>(V1, "creditSum")->SetAsDouble(1);
    else if (change == "v3.vendorIndustry") At<TBoldObjectReference>(V3, "vendorIndustry")->SetBoldObject(I1);
    else if (change == "v2.name") At<TBAString>(V2, "name")->SetAsStringValue("Beta2");
    else if (change == "v2.debitSum") At<TBAFloat>(V2, "debitSum")->SetAsDouble(500);
    else if (change == "v2.isPreferred") At<TBABoolean>(V2, "isPreferred")->SetAsBoolean(true);
    else if (change == "new vendor") Make("Vendor");
    else if (change == "v1 deleted") V1->Delete();
    else FAIL() << change;
    if (c.Fires) {
      // Exactly one, even where a value is read twice as in contractCount + contractCount, or
      // where several things depend on the change.
      EXPECT_EQ(Counter.Count, 1) << c.Context << ": " << c.Expr << " after " << c.Change;
      EXPECT_EQ(Counter.LastRequested, 7) << c.Expr;
    } else {
      EXPECT_EQ(Counter.Count, 0) << c.Context << ": " << c.Expr << " after " << c.Change;
    }
    // The change altered the space, so the next case gets a new one. The calls stay paired:
    // GoogleTest's own TearDown takes down the space made by the last SetUp here.
    TearDown();
    SetUp();
  }
}

TEST_F(OclSubscriptions, ReevaluationGivesTheNewValue) {
  EXPECT_EQ(Subscribe(Vendors, "self->reject(debitSum.IsNull)->collect(debitSum)->maxValue"), "Float:100.5");
  // Raises Beta above Acme's 100.5, so the maximum itself changes and an outdated answer would
  // show.
  At<TBAFloat>(V2, "debitSum")->SetAsDouble(250);
  EXPECT_EQ(Counter.Count, 1);
  EXPECT_EQ(Subscribe(Vendors, "self->reject(debitSum.IsNull)->collect(debitSum)->maxValue"), "Float:250");
  EXPECT_EQ(Subscribe(V1, "vendorIndustry.name"), "String:Software");
  // Clears the link and not the name. The next evaluation must stop at nil instead of answering
  // the old "Software".
  At<TBoldObjectReference>(V1, "vendorIndustry")->SetBoldObject(nullptr);
  EXPECT_EQ(Subscribe(V1, "vendorIndustry.name"), "nil");
}

TEST_F(OclSubscriptions, VariablesAreSubscribed) {
  auto* vars = New<TBoldOclVariables>(nullptr);
  vars->AddVariable("x", V1);
  // The context is an industry, so the name Acme can come just from the variable x.
  EXPECT_EQ(Subscribe(I1, "x.name", vars), "String:Acme");
  // Binds x to another vendor. No attribute has changed, so the single notification comes from the
  // variable itself.
  vars->SetVariableElement("x", V2);
  EXPECT_EQ(Counter.Count, 1);
  EXPECT_EQ(Subscribe(I1, "x.name", vars), "String:Beta");
  At<TBAString>(V2, "name")->SetAsStringValue("B");
  // One from binding x anew and at least one from the changed name. The bound is open upwards, so
  // extra notifications do not fail the test.
  EXPECT_GE(Counter.Count, 2);
  // The test created the variables and frees them; the evaluations merely used them.
  vars->Free();
}

// Without a subscriber nothing is subscribed.
TEST_F(OclSubscriptions, NoSubscriberNoSubscriptions) {
  TBoldIndirectElement r;
  EvaluateExpression(Vendors, "self->collect(debitSum)->sum", r);
  // Must be checked before the next line, which subscribes to the same attribute through the same
  // expression.
  EXPECT_FALSE(At<TBAFloat>(V1, "debitSum")->HasSubscribers());
  // Sets up the subscriptions without handing back a result. It still has to read the vendors to
  // find out what the sum depends on.
  SubscribeToExpression(Vendors, "self->collect(debitSum)->sum", &Counter.Subscriber);
  EXPECT_TRUE(At<TBAFloat>(V1, "debitSum")->HasSubscribers());
}

}  // namespace
