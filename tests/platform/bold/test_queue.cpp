// The display queue: order, leaving before display, draining, re-entrancy and failures.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/bold/displayqueue.h"
#include "platform/classes/typinfo.h"

namespace {

// Shared by the items of a test, which append to it as they are displayed, applied or discarded.
// SetUp clears it, because it outlives the single test.
std::vector<String> GLog;

class TItem : public TBoldQueueable {
 public:
  static TClass StaticClass() {
    // Built once, on first use, so ClassType returns the same class for the life of the program.
    static TClass C = TClassBuilder<TItem>("TQueueTestItem", TBoldQueueable::StaticClass()).Build();
    return C;
  }
  TClass ClassType() const override { return StaticClass(); }
  explicit TItem(String AName) : FName(std::move(AName)) {}
  void Display() override {
    // The suffix shows up only if the item is still queued while it displays. The entry is written
    // before OnDisplay runs, so whatever the hook triggers is logged after it, and a throwing hook
    // still leaves its entry.
    GLog.push_back(FName + (IsQueued() ? "(queued)" : ""));
    if (OnDisplay) OnDisplay();
  }
  void Apply() override { GLog.push_back(FName + ".Apply"); }
  void DiscardChange() override { GLog.push_back(FName + ".Discard"); }
  std::function<void()> OnDisplay;

 private:
  String FName;
};

struct DisplayQueue : ::testing::Test {
  void SetUp() override {
    GLog.clear();
    for (const char* n : {"a", "b", "c"}) Items.emplace_back(New<TItem>(n));
  }
  // The handler goes first, since it may refer to locals of the finished test. Clearing Items then
  // frees the items, which takes them off the queue, so a count above zero means that something
  // was left behind.
  void TearDown() override {
    TBoldQueueable::SetDisplayErrorHandler(nullptr);
    Items.clear();
    ASSERT_EQ(TBoldQueueable::QueueCount(), 0);
  }
  // Items keeps ownership and the index isn't checked. After a reset of the slot this returns
  // null.
  TItem* I(int i) { return Items[i].get(); }
  std::vector<TOwnedPtr<TItem>> Items;
};

String Joined() {
  String s;
  for (auto& l : GLog) s += (s.empty() ? "" : " ") + l;
  return s;
}

TEST_F(DisplayQueue, DisplaysFirstInFirstOutAndOnceEach) {
  // Added in the order c, a, c, b and displayed as "c a b": the second c neither moves the item
  // nor queues it twice.
  I(2)->AddToDisplayList();
  I(0)->AddToDisplayList();
  I(2)->AddToDisplayList();  // already queued: keeps its place
  I(1)->AddToDisplayList();
  EXPECT_EQ(TBoldQueueable::QueueCount(), 3);
  TBoldQueueable::DisplayAll();
  EXPECT_EQ(Joined(), "c a b");
  EXPECT_EQ(TBoldQueueable::QueueCount(), 0);
  TBoldQueueable::DisplayAll();
  EXPECT_EQ(Joined(), "c a b");
}

TEST_F(DisplayQueue, RemovedItemsAndFreedItemsAreNotDisplayed) {
  I(0)->AddToDisplayList();
  I(1)->AddToDisplayList();
  I(2)->AddToDisplayList();
  I(1)->RemoveFromDisplayList();
  EXPECT_FALSE(I(1)->IsInDisplayList());
  Items[2].reset();  // freeing takes it off the queue
  TBoldQueueable::DisplayAll();
  EXPECT_EQ(Joined(), "a");
}

TEST_F(DisplayQueue, AnItemLeavesTheQueueBeforeItDisplays) {
  I(0)->AddToDisplayList();
  TBoldQueueable::DisplayAll();
  EXPECT_EQ(Joined(), "a");  // not "(queued)"
}

TEST_F(DisplayQueue, ItemsQueuedDuringADrainAreDisplayedInIt) {
  // Only a is queued at the start. Its display adds b, whose display adds c, and the one call must
  // reach them both.
  I(0)->OnDisplay = [&] { I(1)->AddToDisplayList(); };
  I(1)->OnDisplay = [&] { I(2)->AddToDisplayList(); };
  I(0)->AddToDisplayList();
  TBoldQueueable::DisplayAll();
  EXPECT_EQ(Joined(), "a b c");
}

TEST_F(DisplayQueue, AnItemQueuedAgainWhileItDisplaysWaitsForTheNextDrain) {
  int n = 0;
  I(0)->OnDisplay = [&] {
    // The bound keeps a queue that redisplays such an item at once from looping forever. In the
    // first drain a queues itself, b's request for it changes nothing, and the drain ends at "a b"
    // with a count of 1.
    if (++n < 100) I(0)->AddToDisplayList();
  };
  I(1)->OnDisplay = [&] { I(0)->AddToDisplayList(); };  // already displayed: waits as well
  I(0)->AddToDisplayList();
  I(1)->AddToDisplayList();
  TBoldQueueable::DisplayAll();
  EXPECT_EQ(Joined(), "a b");
  EXPECT_TRUE(I(0)->IsQueued());
  EXPECT_EQ(TBoldQueueable::QueueCount(), 1);
  TBoldQueueable::DisplayAll();
  EXPECT_EQ(Joined(), "a b a");
  // The second drain queued a once more, so it is taken off here.
  I(0)->RemoveFromDisplayList();
}

TEST_F(DisplayQueue, AReentrantDisplayAllKeepsDrainingTheSameQueue) {
  // The nested call displays b and c before it returns, so "inner done" comes last and the outer
  // call finds nothing left to display.
  I(0)->OnDisplay = [&] {
    EXPECT_TRUE(TBoldQueueable::IsDisplaying());
    TBoldQueueable::DisplayAll();
    GLog.push_back("inner done");
  };
  I(0)->AddToDisplayList();
  I(1)->AddToDisplayList();
  I(2)->AddToDisplayList();
  TBoldQueueable::DisplayAll();
  EXPECT_EQ(Joined(), "a b c inner done");
  EXPECT_FALSE(TBoldQueueable::IsDisplaying());
}

TEST_F(DisplayQueue, AFailingDisplayIsReportedAndTheDrainGoesOn) {
  std::vector<String> errors;
  TBoldQueueable::SetDisplayErrorHandler([&](const Exception& E) { errors.push_back(E.Message()); });
  // Thrown after b has been logged. The handler receives the message and c is still displayed, so
  // the log holds three entries and the error list one.
  I(1)->OnDisplay = [] { throw EBold("broken"); };
  for (int i = 0; i < 3; ++i) I(i)->AddToDisplayList();
  TBoldQueueable::DisplayAll();
  EXPECT_EQ(Joined(), "a b c");
  EXPECT_EQ(errors, std::vector<String>{"broken"});
}

TEST_F(DisplayQueue, DisplayOneAndTheIdleHook) {
  EXPECT_FALSE(TBoldQueueable::DisplayOne());
  // The two results differ in meaning: DisplayOne tells whether it displayed something,
  // BoldIdleDisplay whether work is left after its drain.
  EXPECT_FALSE(BoldIdleDisplay());
  I(0)->AddToDisplayList();
  I(1)->AddToDisplayList();
  EXPECT_TRUE(TBoldQueueable::DisplayOne());
  EXPECT_EQ(Joined(), "a");
  EXPECT_FALSE(BoldIdleDisplay());  // drained, nothing left
  EXPECT_EQ(Joined(), "a b");
  // An item that queues itself again is left for the next idle: more to do.
  int n = 0;
  // On the first idle call n becomes 1 and the item queues itself again, so the call returns true.
  // On the second n is 2, nothing is queued and it returns false, which gives the two c entries.
  I(2)->OnDisplay = [&] {
    if (++n < 2) I(2)->AddToDisplayList();
  };
  I(2)->AddToDisplayList();
  EXPECT_TRUE(BoldIdleDisplay());
  EXPECT_FALSE(BoldIdleDisplay());
  EXPECT_EQ(Joined(), "a b c c");
}

}  // namespace
