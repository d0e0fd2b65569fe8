// TList and TObjectList: operations, notifications, errors, the sort order and ownership.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/classes/lists.h"
#include "platform/classes/streams.h"
#include "platform/classes/stringlist.h"

namespace {

// Packs a number into the pointer value itself. Nothing is ever dereferenced, so the plain list
// tests need no real objects; P(0) is nullptr, which the list treats as a nil item.
Pointer P(intptr_t v) { return reinterpret_cast<Pointer>(v); }
intptr_t V(Pointer p) { return reinterpret_cast<intptr_t>(p); }

// Reads back through Count and Items in index order; a nil slot comes out as 0, which is why the
// "count up" case expects two trailing zeros.
std::vector<intptr_t> Values(const TList& l) {
  std::vector<intptr_t> r;
  for (Integer i = 0; i < l.Count(); ++i) r.push_back(V(l.Items(i)));
  return r;
}

void Fill(TList& l, std::initializer_list<intptr_t> values) {
  for (intptr_t v : values) l.Add(P(v));
}

using TLog = std::vector<std::pair<intptr_t, TListNotification>>;

// Records every notification into a log that outlives the list.
class TLogList : public TList {
 public:
  // The log is borrowed, not owned. It must outlive the list, because freeing a list that still
  // holds items notifies once more for each non-nil one.
  explicit TLogList(TLog* ALog) : FLog(ALog) {}

 protected:
  void Notify(Pointer Ptr, TListNotification Action) override {
    // Does not call the inherited Notify, so the log holds exactly what the list passed in, in
    // call order.
    FLog->emplace_back(V(Ptr), Action);
  }

 private:
  TLog* FLog;
};

// Counts its destructions and checks that it is freed through Free().
class TTracked : public TObject {
 public:
  explicit TTracked(int* AFreed) : FFreed(AFreed) {}
  // Free reaches this hook before the destructor runs, so the flag tells the destructor which way
  // the object was released.
  void BeforeDestruction() override { FWhole = true; }
  ~TTracked() override {
    EXPECT_TRUE(FWhole) << "deleted without Free";
    // The counter belongs to the test, so it can still be read once the object is gone.
    ++*FFreed;
  }

 private:
  int* FFreed;
  bool FWhole = false;
};

// Turns the expected exception into its text so that cases compare as strings. Only EListError is
// caught: another exception type escapes and fails the test, and a call that does not throw yields
// "no error", which matches none of the expected messages.
String ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EListError& e) {
    return e.Message();
  }
  return "no error";
}

}  // namespace

// ---- Operations ------------------------------------------------------------------------------

TEST(List, OperationsGiveTheExpectedOrder) {
  // Each action starts from {1, 2, 3, 4, 5}, and expected is the whole content afterwards. For
  // Move the target index counts after the item has been taken out: Move(0, 3) leaves {2, 3, 4,
  // 5}, then puts 1 at index 3, giving {2, 3, 4, 1, 5}.
  struct Case {
    const char* name;
    std::function<void(TList&)> action;
    std::vector<intptr_t> expected;
  } cases[] = {
      {"add", [](TList& l) { l.Add(P(6)); }, {1, 2, 3, 4, 5, 6}},
      {"insert at front", [](TList& l) { l.Insert(0, P(9)); }, {9, 1, 2, 3, 4, 5}},
      {"insert at end", [](TList& l) { l.Insert(5, P(9)); }, {1, 2, 3, 4, 5, 9}},
      {"delete middle", [](TList& l) { l.Delete(2); }, {1, 2, 4, 5}},
      {"remove", [](TList& l) { EXPECT_EQ(l.Remove(P(4)), 3); }, {1, 2, 3, 5}},
      {"remove missing", [](TList& l) { EXPECT_EQ(l.Remove(P(8)), -1); }, {1, 2, 3, 4, 5}},
      {"extract", [](TList& l) { EXPECT_EQ(V(l.Extract(P(2))), 2); }, {1, 3, 4, 5}},
      {"extract missing", [](TList& l) { EXPECT_EQ(l.Extract(P(8)), nullptr); }, {1, 2, 3, 4, 5}},
      {"exchange", [](TList& l) { l.Exchange(0, 4); }, {5, 2, 3, 4, 1}},
      {"move forward", [](TList& l) { l.Move(0, 3); }, {2, 3, 4, 1, 5}},
      {"move back", [](TList& l) { l.Move(4, 1); }, {1, 5, 2, 3, 4}},
      {"move in place", [](TList& l) { l.Move(2, 2); }, {1, 2, 3, 4, 5}},
      {"set item", [](TList& l) { l.SetItems(1, P(7)); }, {1, 7, 3, 4, 5}},
      {"count down", [](TList& l) { l.SetCount(2); }, {1, 2}},
      {"count up", [](TList& l) { l.SetCount(7); }, {1, 2, 3, 4, 5, 0, 0}},
      {"pack", [](TList& l) { l.SetItems(1, nullptr); l.Add(nullptr); l.Pack(); }, {1, 3, 4, 5}},
      {"clear", [](TList& l) { l.Clear(); }, {}},
  };
  for (const auto& c : cases) {
    TList l;
    Fill(l, {1, 2, 3, 4, 5});
    c.action(l);
    EXPECT_EQ(Values(l), c.expected) << c.name;
  }
}

TEST(List, LookupsAndCapacity) {
  TList l;
  // Add returns the index the item landed at, which is the old Count.
  EXPECT_EQ(l.Add(P(5)), 0);
  EXPECT_EQ(l.Add(P(6)), 1);
  l.Add(P(5));
  // 5 is stored at 0 and at 2; the search runs from the front and reports the first match.
  EXPECT_EQ(l.IndexOf(P(5)), 0);
  EXPECT_EQ(l.IndexOf(P(9)), -1);
  EXPECT_EQ(V(l.First()), 5);
  EXPECT_EQ(V(l.Last()), 5);
  EXPECT_GE(l.Capacity(), 3);
  l.SetCapacity(100);
  EXPECT_EQ(l.Capacity(), 100);
  // Expand returns the list itself, so calls can be chained.
  EXPECT_EQ(l.Expand(), &l);
  EXPECT_EQ(V(l.List()[1]), 6);
  l.Clear();
  // Clear gives up the storage as well as the items, even after an explicit SetCapacity(100). The
  // loop below therefore grows the list from nothing.
  EXPECT_EQ(l.Capacity(), 0);
  // The first item added is P(0), a nil; it takes a slot and counts like the others, hence 1000
  // and not 999.
  for (int i = 0; i < 1000; ++i) l.Add(P(i));
  EXPECT_EQ(l.Count(), 1000);
  EXPECT_EQ(V(l.Items(999)), 999);
}

TEST(List, ErrorsNameTheBadValue) {
  // With three items, 0 to 2 are valid for reading, writing and deleting. Insert also accepts 3,
  // the position after the last item, so its first bad index is 4; Move does not accept 3 as a
  // target. The message carries the offending number, for Exchange the one of the two that is out
  // of range.
  struct Case {
    const char* name;
    std::function<void(TList&)> action;
    const char* message;
  } cases[] = {
      {"get", [](TList& l) { l.Items(3); }, "List index out of bounds (3)"},
      {"get negative", [](TList& l) { l.Items(-1); }, "List index out of bounds (-1)"},
      {"put", [](TList& l) { l.SetItems(3, nullptr); }, "List index out of bounds (3)"},
      {"insert", [](TList& l) { l.Insert(4, nullptr); }, "List index out of bounds (4)"},
      {"delete", [](TList& l) { l.Delete(3); }, "List index out of bounds (3)"},
      {"exchange", [](TList& l) { l.Exchange(0, 7); }, "List index out of bounds (7)"},
      {"move from", [](TList& l) { l.Move(5, 0); }, "List index out of bounds (5)"},
      {"move to", [](TList& l) { l.Move(0, 3); }, "List index out of bounds (3)"},
      {"capacity below count", [](TList& l) { l.SetCapacity(2); },
       "List capacity out of bounds (2)"},
      {"capacity too large", [](TList& l) { l.SetCapacity(MaxListSize + 1); },
       "List capacity out of bounds (134217728)"},
      {"negative count", [](TList& l) { l.SetCount(-1); }, "List count out of bounds (-1)"},
  };
  for (const auto& c : cases) {
    TList l;
    Fill(l, {1, 2, 3});
    EXPECT_EQ(ErrorOf([&] { c.action(l); }), c.message) << c.name;
    // Arguments have to be checked before anything is changed: a rejected call leaves all three
    // items in place.
    EXPECT_EQ(Values(l), (std::vector<intptr_t>{1, 2, 3})) << c.name << " changed the list";
  }
  TList empty;
  // First and Last go by index 0 and Count - 1, so on an empty list the reported numbers are 0 and
  // -1.
  EXPECT_EQ(ErrorOf([&] { empty.First(); }), "List index out of bounds (0)");
  EXPECT_EQ(ErrorOf([&] { empty.Last(); }), "List index out of bounds (-1)");
}

// ---- Notifications ---------------------------------------------------------------------------

TEST(List, NotifiesEveryNonNilItem) {
  TLog log;
  TLogList l(&log);
  l.Add(P(1));
  l.Add(nullptr);
  l.Insert(0, P(2));
  EXPECT_EQ(log, (TLog{{1, lnAdded}, {2, lnAdded}}));
  log.clear();
  // The list is {2, 1, nil} here. Move makes it {1, nil, 2}, Exchange {nil, 1, 2} and Pack {1, 2};
  // reordering and dropping nils are silent because no real item enters or leaves.
  l.Move(0, 2);
  l.Exchange(0, 1);
  l.Pack();  // only a nil item goes
  EXPECT_EQ(log, TLog{});
  EXPECT_EQ(Values(l), (std::vector<intptr_t>{1, 2}));
  // A replacement reports the old item as deleted before the new one as added.
  l.SetItems(0, P(3));
  EXPECT_EQ(log, (TLog{{1, lnDeleted}, {3, lnAdded}}));
  log.clear();
  l.SetItems(0, P(3));  // the same item again: no change, no notice
  EXPECT_EQ(log, TLog{});
  // Extract has its own notification, which lets an owning list tell an item handed back from one
  // to be freed.
  l.Extract(P(3));
  EXPECT_EQ(log, (TLog{{3, lnExtracted}}));
  log.clear();
  Fill(l, {4, 5});
  log.clear();
  l.Remove(P(4));
  EXPECT_EQ(log, (TLog{{4, lnDeleted}}));
  log.clear();
  // The list holds {2, 5} before this and {2, 5, 6, 7} after, which gives the order 7, 6, 5, 2
  // when it is cleared from the end.
  Fill(l, {6, 7});
  log.clear();
  l.Clear();  // each through Delete, last first
  EXPECT_EQ(log, (TLog{{7, lnDeleted}, {6, lnDeleted}, {5, lnDeleted}, {2, lnDeleted}}));
}

TEST(List, FreeClearsThroughTheOverridesWhileWhole) {
  TLog log;
  // Created with New and released with Free, so that clearing happens while the object is still a
  // TLogList. In the base class destructor a virtual call would no longer reach TLogList::Notify,
  // and the log would stay empty.
  auto* l = New<TLogList>(&log);
  Fill(*l, {1, 2});
  log.clear();
  l->Free();
  EXPECT_EQ(log, (TLog{{2, lnDeleted}, {1, lnDeleted}}));
}

// A Delete override that takes out two items at once must not make Clear run off the list.
TEST(List, ClearCopesWithDeleteTakingMoreThanOne) {
  class TPairList : public TList {
   public:
    // Clearing from the end, five items go as indexes 4 and 3, then 2 and 1, then 0 alone. A loop
    // that counted down from the starting Count without looking again would ask for index 3 after
    // it had already gone.
    void Delete(Integer Index) override {
      TList::Delete(Index);
      if (Index > 0) TList::Delete(Index - 1);
    }
  };
  TPairList l;
  Fill(l, {1, 2, 3, 4, 5});
  l.Clear();
  EXPECT_EQ(l.Count(), 0);
}

// ---- Assign ----------------------------------------------------------------------------------

TEST(List, AssignCombinesLists) {
  // The operators are seen from the list being assigned to, which holds {1, 2, 3, 4, 5}, with {3,
  // 4, 6} as the argument. laSrcUnique keeps what only the former has, laDestUnique what only the
  // argument has. laOr and laXor keep the order of the first list.
  struct Case {
    TListAssignOp op;
    std::vector<intptr_t> expected;
  } cases[] = {
      {laCopy, {3, 4, 6}},       {laAnd, {3, 4}},       {laOr, {1, 2, 3, 4, 5, 6}},
      {laXor, {1, 2, 5, 6}},     {laSrcUnique, {1, 2, 5}}, {laDestUnique, {6}},
  };
  for (const auto& c : cases) {
    TList l, a;
    Fill(l, {1, 2, 3, 4, 5});
    Fill(a, {3, 4, 6});
    l.Assign(&a, c.op);
    EXPECT_EQ(Values(l), c.expected) << "operator " << c.op;
    // The argument list is only read.
    EXPECT_EQ(Values(a), (std::vector<intptr_t>{3, 4, 6}));
  }
  TList l, a, b;
  Fill(l, {9});
  Fill(a, {1, 2});
  Fill(b, {2, 3});
  // The old content {9} is dropped. The list becomes {1, 2}, and from {2, 3} only 3 is appended,
  // since 2 is already there.
  l.Assign(&a, laOr, &b);  // becomes A, then B is or-ed in
  EXPECT_EQ(Values(l), (std::vector<intptr_t>{1, 2, 3}));
  l.Assign(&l);  // a copy of itself keeps it
  EXPECT_EQ(Values(l), (std::vector<intptr_t>{1, 2, 3}));
}

// ---- Sorting ---------------------------------------------------------------------------------

namespace {
// Items are key * 10 + tag; the comparison looks at the key only.
Integer CompareKeys(Pointer a, Pointer b) {
  // The division drops the tag: 21 and 22 both have key 2 and compare as 0. The tag then shows
  // where each of the equal items ended up. The subtraction relies on small keys, as the result is
  // narrowed to Integer.
  return static_cast<Integer>(V(a) / 10 - V(b) / 10);
}
}  // namespace

TEST(List, SortOrdersAndPlacesEqualKeysAsTheMiddlePivotQuicksortDoes) {
  // The order of equal keys is pinned down too, so a different sort algorithm would fail here even
  // with correctly sorted keys. For {11, 12, 13, 14} the scans stop on equal keys and swap: 11
  // with 14 and 12 with 13 give {14, 13, 12, 11}, then each half is swapped again, giving {13, 14,
  // 11, 12}.
  struct Case {
    const char* name;
    std::vector<intptr_t> input;
    std::vector<intptr_t> expected;
  } cases[] = {
      {"empty", {}, {}},
      {"one", {10}, {10}},
      {"distinct", {40, 10, 30, 20}, {10, 20, 30, 40}},
      {"already sorted", {10, 20, 30}, {10, 20, 30}},
      // Worked through by hand: the pivot is the item at (L + R) / 2.
      {"equal keys", {21, 11, 22, 12, 23, 13}, {12, 11, 13, 23, 21, 22}},
      {"all equal", {11, 12, 13, 14}, {13, 14, 11, 12}},
  };
  for (const auto& c : cases) {
    TList l;
    for (intptr_t v : c.input) l.Add(P(v));
    l.Sort(CompareKeys);
    EXPECT_EQ(Values(l), c.expected) << c.name;
  }
}

// Sorted, reversed, organ-pipe (the middle pivot's worst case) and many-duplicate inputs.
TEST(List, SortsListsOfEveryShape) {
  constexpr int n = 3000;
  std::vector<std::vector<intptr_t>> shapes(4);
  for (int i = 0; i < n; ++i) {
    shapes[0].push_back(i);
    shapes[1].push_back(n - i);
    // Rises from 0 to 1499, then falls from 1500 to 1.
    shapes[2].push_back(i < n / 2 ? i : n - i);
    shapes[3].push_back(i % 7);
  }
  for (auto& shape : shapes) {
    TList l;
    // Scaled by ten because CompareKeys divides by ten; without it, neighbouring values would
    // count as equal.
    for (intptr_t v : shape) l.Add(P(v * 10));
    l.Sort(CompareKeys);
    std::vector<intptr_t> v = Values(l);
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
    // Comparing with a sorted copy of the input also catches items that were lost or doubled,
    // which is_sorted alone would let through.
    std::sort(shape.begin(), shape.end());
    for (auto& x : shape) x *= 10;
    EXPECT_EQ(v, shape);
  }
}

TEST(List, SortSurvivesAnInconsistentComparison) {
  TList l;
  for (int i = 0; i < 200; ++i) l.Add(P(i));
  unsigned seed = 1;
  // Answers -1, 0 or 1 without looking at the items, from a fixed seed so that each run is the
  // same. A scan that relies on the comparison alone to stop it could leave the list.
  l.Sort([&](Pointer, Pointer) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<Integer>((seed >> 16) % 3) - 1;
  });
  EXPECT_EQ(l.Count(), 200);
  std::vector<intptr_t> v = Values(l);
  // The resulting order means nothing here; what must hold is that each of the 200 items is still
  // present exactly once.
  std::sort(v.begin(), v.end());
  for (int i = 0; i < 200; ++i) EXPECT_EQ(v[i], i);
}

// ---- TObjectList -----------------------------------------------------------------------------

TEST(ObjectList, OwnedObjectsAreFreedWhenDeleted) {
  int freed = 0;
  auto* l = New<TObjectList>();
  EXPECT_TRUE(l->OwnsObjects());
  TObject* objs[5];
  for (auto*& o : objs) l->Add(o = New<TTracked>(&freed));
  l->Delete(0);
  EXPECT_EQ(freed, 1);
  l->Remove(objs[1]);
  EXPECT_EQ(freed, 2);
  // From here on the caller owns objs[2]; the list keeps objs[3] and objs[4].
  EXPECT_EQ(l->Extract(objs[2]), objs[2]);  // handed back, not freed
  EXPECT_EQ(freed, 2);
  // Storing the object makes the list its owner again, so the final Free releases objs[2] and
  // objs[4] and brings the count from 3 to 5.
  l->SetItems(0, objs[2]);  // replaces objs[3], which is freed
  EXPECT_EQ(freed, 3);
  EXPECT_EQ(l->IndexOf(objs[2]), 0);
  EXPECT_EQ(l->First(), objs[2]);
  EXPECT_EQ(l->Last(), objs[4]);
  l->Free();  // the two left
  EXPECT_EQ(freed, 5);
}

TEST(ObjectList, ClearFreesOwnedObjects) {
  int freed = 0;
  TObjectList l;
  for (int i = 0; i < 3; ++i) l.Add(New<TTracked>(&freed));
  // A nil in an owning list is simply dropped: Count was 4, yet three objects are freed.
  l.Add(nullptr);
  l.Clear();
  EXPECT_EQ(freed, 3);
  EXPECT_EQ(l.Count(), 0);
}

TEST(ObjectList, NotOwningLeavesObjectsAlone) {
  int freed = 0;
  TTracked* o = New<TTracked>(&freed);
  {
    TObjectList l(false);
    l.Add(o);
    l.Delete(0);
    // Added again so that the list also goes out of scope with the object still in it, which
    // covers destruction as well as Delete.
    l.Add(o);
  }
  EXPECT_EQ(freed, 0);
  o->Free();
  EXPECT_EQ(freed, 1);
}

TEST(ObjectList, ADirectlyDestroyedListStillFreesWhatItOwns) {
  int freed = 0;
  {
    // A list on the stack is destroyed without Free, so its destructor must release the items
    // itself. TTracked also checks that each item still goes through its own Free.
    TObjectList l;
    l.Add(New<TTracked>(&freed));
    l.Add(New<TTracked>(&freed));
  }
  EXPECT_EQ(freed, 2);
}

TEST(ObjectList, FindInstanceOfByExactClassOrAncestry) {
  TObjectList l;
  l.Add(New<TStringList>());
  l.Add(New<TMemoryStream>());
  l.Add(New<TStringStream>());
  l.Add(New<TMemoryStream>());
  EXPECT_EQ(l.FindInstanceOf(TMemoryStream::StaticClass()), 1);
  // The second argument asks for the exact class, which is the default, and the third is the index
  // to start from. Starting at 2 skips the match at 1 and finds the one at 3.
  EXPECT_EQ(l.FindInstanceOf(TMemoryStream::StaticClass(), true, 2), 3);
  EXPECT_EQ(l.FindInstanceOf(TStream::StaticClass()), -1);
  EXPECT_EQ(l.FindInstanceOf(TStream::StaticClass(), false), 1);
  EXPECT_EQ(l.FindInstanceOf(TStrings::StaticClass(), false), 0);
  // Starting at Count is allowed and finds nothing; it is not an index error.
  EXPECT_EQ(l.FindInstanceOf(TStream::StaticClass(), false, 4), -1);
  EXPECT_EQ(l.Items(1)->ClassName(), "TMemoryStream");
}
