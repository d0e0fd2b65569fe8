// The unit table: initialization in table order, finalization in reverse, each once.
#include <gtest/gtest.h>

#include <vector>

#include "platform/classes/units.h"
#include "platform/rtl/exceptions.h"

namespace {

// Registers named units in a table and checks when their start and end routines run, through a
// fixture that gives each test a fresh table and log. Add registers a unit whose two callbacks
// append "init name" and "fin name" to Log, so comparing the whole vector shows which callbacks
// ran, how often and in what order. A test registers its units, calls Initialize, then Finalize,
// and reads Log last. The closing test uses the free RegisterUnit function and the table from
// UnitTable() instead of the fixture.
class UnitsTest : public ::testing::Test {
 protected:
  TUnitTable Table;
  std::vector<String> Log;
  void Add(const String& name) {
    // The callbacks copy name because they run after Add has returned, and capture this to reach
    // Log, so they must not run once the fixture is gone.
    Table.RegisterUnit(
        name, [this, name] { Log.push_back("init " + name); },
        [this, name] { Log.push_back("fin " + name); });
  }
};

TEST_F(UnitsTest, RunsInTableOrderAndFinalizesInReverseOnce) {
  Add("lu_rtm");
  Add("lu_ctl");
  Add("lu_grid");
  Table.Initialize();
  Table.Initialize();  // each unit once
  // Registered as lu_ctl and asked for as LU_CTL: lookups ignore case.
  EXPECT_TRUE(Table.IsInitialized("LU_CTL"));
  Table.Finalize();
  Table.Finalize();
  EXPECT_EQ(Log, (std::vector<String>{"init lu_rtm", "init lu_ctl", "init lu_grid",
                                      "fin lu_grid", "fin lu_ctl", "fin lu_rtm"}));
  // Finalize resets the initialized state but keeps the registration, so the count below is still
  // 3.
  EXPECT_FALSE(Table.IsInitialized("lu_ctl"));
  EXPECT_EQ(Table.Count(), 3);
  EXPECT_EQ(Table.UnitName(2), "lu_grid");
  // Indexes start at 0, so with three units 2 is the last and 3 raises.
  EXPECT_THROW(Table.UnitName(3), EListError);
}

TEST_F(UnitsTest, LateUnitsRunOnTheNextPassAndFinalizeInInitializationOrder) {
  Add("a");
  Table.Initialize();
  Add("b");
  // A unit registered by another's initialization runs in the same pass.
  Table.RegisterUnit("c", [this] { Log.push_back("init c"); Add("d"); }, nullptr);
  // a has already run, so this pass starts with b. c has no finalization, which is why the log
  // goes from "fin d" straight to "fin b".
  Table.Initialize();
  Table.Finalize();
  EXPECT_EQ(Log, (std::vector<String>{"init a", "init b", "init c", "init d", "fin d", "fin b",
                                      "fin a"}));
}

// Registrars of several libraries run in the linker's order: a unit that names the units it
// builds on waits for them, and goes before them at the end.
TEST_F(UnitsTest, AUnitWaitsForTheUnitsItBuildsOn) {
  auto AddAfter = [this](const String& name, std::vector<String> after) {
    Table.RegisterUnit(
        name, [this, name] { Log.push_back("init " + name); },
        [this, name] { Log.push_back("fin " + name); }, std::move(after));
  };
  // Registered first but run third: it has to wait for lu_style and Forms, both registered after
  // it.
  AddAfter("lu_ctl", {"Forms", "lu_style"});
  AddAfter("lu_env", {"lu_ctl"});
  Add("lu_style");
  AddAfter("Forms", {"not_linked"});  // a unit that is not registered is not waited for
  Table.Initialize();
  Table.Finalize();
  EXPECT_EQ(Log, (std::vector<String>{"init lu_style", "init Forms", "init lu_ctl", "init lu_env",
                                      "fin lu_env", "fin lu_ctl", "fin Forms", "fin lu_style"}));
}

TEST_F(UnitsTest, UnitsWaitingInACircleAreNamed) {
  Add("first");
  Table.RegisterUnit("a", nullptr, nullptr, {"b"});
  Table.RegisterUnit("b", nullptr, nullptr, {"a"});
  try {
    Table.Initialize();
    FAIL() << "no error";
  } catch (const EInvalidOperation& E) {
    // Only the units still waiting are listed; first waits for nothing and has already run.
    EXPECT_STREQ(E.what(), "Units wait for each other: a, b");
  }
  EXPECT_TRUE(Table.IsInitialized("first"));
  EXPECT_FALSE(Table.IsInitialized("a"));
  Table.Finalize();
}

TEST_F(UnitsTest, DuplicateNamesAreRefused) {
  Add("Same");
  try {
    Add("SAME");
    FAIL();
  } catch (const EInvalidOperation& e) {
    // The message uses the spelling of the refused call, not the registered one.
    EXPECT_STREQ(e.what(), "Unit SAME is already registered");
  }
  EXPECT_TRUE(Table.IsRegistered("same"));
  EXPECT_FALSE(Table.IsRegistered("other"));
}

TEST_F(UnitsTest, AFailingInitializationStopsThereAndKeepsTheOthersInitialized) {
  Add("a");
  // This finalization would log "fin bad"; its absence below shows that a unit whose
  // initialization raised is not finalized.
  Table.RegisterUnit("bad", [] { throw EAbort("stop"); }, [this] { Log.push_back("fin bad"); });
  Add("c");
  EXPECT_THROW(Table.Initialize(), EAbort);
  EXPECT_FALSE(Table.IsInitialized("bad"));
  EXPECT_FALSE(Table.IsInitialized("c"));
  Table.Finalize();
  EXPECT_EQ(Log, (std::vector<String>{"init a", "fin a"}));
}

TEST_F(UnitsTest, AFailingFinalizationDoesNotStopTheOthers) {
  Add("a");
  Table.RegisterUnit("bad", nullptr, [] { throw EAbort("first"); });
  // Finalization runs worse, bad, a. Both errors are raised on the way, a still runs, and only
  // then does the error from worse reach the caller.
  Table.RegisterUnit("worse", nullptr, [] { throw EConvertError("second"); });
  Table.Initialize();
  try {
    Table.Finalize();
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "second");  // the first raised, in finalization order
  }
  EXPECT_EQ(Log, (std::vector<String>{"init a", "fin a"}));
  // A unit counts as finalized even when its routine raised.
  EXPECT_FALSE(Table.IsInitialized("bad"));
}

TEST(UnitTable, TheProgramTableTakesRegistrations) {
  // RegisterUnit adds to the table that UnitTable() returns, so this name must be one that nothing
  // else in the test program registers.
  RegisterUnit("lu_test_units_probe", nullptr, nullptr);
  EXPECT_TRUE(UnitTable().IsRegistered("lu_test_units_probe"));
  EXPECT_THROW(RegisterUnit("lu_test_units_probe", nullptr, nullptr), EInvalidOperation);
}

}  // namespace
