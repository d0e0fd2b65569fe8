// TCollection, TCollectionItem and TOwnedCollection: membership from construction on, updates
// and notifications, moves, copies and name paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/classes/collection.h"
#include "platform/classes/component.h"
#include "platform/classes/typinfo.h"

namespace {

// Filled by the TOmRows callbacks and emptied by the fixture's SetUp. Tests clear it again just
// before the step they check, so an expected vector holds only that step's lines.
std::vector<String> gLog;

class TOmRow : public TCollectionItem {
 public:
  explicit TOmRow(TCollection* ACollection) : TCollectionItem(ACollection) {}
  static TClass StaticClass() {
    static TClass C = TClassBuilder<TOmRow>("TOmRow", TCollectionItem::StaticClass()).Build();
    return C;
  }
  TClass ClassType() const override { return StaticClass(); }
  void AfterConstruction() override {
    // Already in the collection: a default that depends on the other items works here.
    IsFirst = Collection() && Collection()->Count() == 1;
    // The item already has its place in the list here, so the second row added records 1 and not
    // -1.
    SeenIndex = Index();
    TCollectionItem::AfterConstruction();
  }
  void Assign(TPersistent* Source) override {
    // The cast gives null for another class, and the base then raises EConvertError. Only Text is
    // copied; IsFirst and SeenIndex keep what construction gave them.
    if (auto* r = dynamic_cast<TOmRow*>(Source)) {
      Text = r->Text;
      return;
    }
    TCollectionItem::Assign(Source);
  }
  // A row without text shows its class name, which is why OwnersAndNamePaths reads "TOmRow" from
  // DisplayName.
  String GetDisplayName() const override { return Text.empty() ? ClassName() : Text; }
  // Passing false reports this one item, so Update gets the item and logs its text instead of
  // "all".
  void Touch() { Changed(false); }

  String Text;
  bool IsFirst = false;
  // Starts at -2 because a detached item reports index -1; -2 therefore means AfterConstruction
  // has not run.
  Integer SeenIndex = -2;
};

// Has no StaticClass or ClassType of its own, so it reports the inherited class. That is why the
// refusal message names TCollectionItem and not TOmCell.
class TOmCell : public TCollectionItem {
 public:
  using TCollectionItem::TCollectionItem;
};

class TOmRows : public TOwnedCollection {
 public:
  explicit TOmRows(TPersistent* AOwner) : TOwnedCollection(AOwner, TOmRow::StaticClass()) {}
  // A null Item means the collection as a whole changed and is logged as "all".
  void Update(TCollectionItem* Item) override {
    gLog.push_back("update " + (Item ? static_cast<TOmRow*>(Item)->Text : String("all")));
  }
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override {
    // Indexed by the value of Action, so the order of these strings must match the order of the
    // enumerators.
    static const char* names[] = {"added", "extracting", "deleting"};
    gLog.push_back(String(names[Action]) + " " + static_cast<TOmRow*>(Item)->Text +
                   (UpdateCount() > 0 ? " (in update)" : ""));
  }
  // The cast is unchecked and relies on the item class set in the constructor, which makes the
  // collection refuse items that are not TOmRow.
  TOmRow* Row(Integer i) const { return static_cast<TOmRow*>(Items(i)); }
};

class TOmGrid : public TComponent {
 public:
  explicit TOmGrid(TComponent* AOwner) : TComponent(AOwner), FRows(New<TOmRows>(this)) {}
  static TClass StaticClass() {
    // The published Rows entry is what gives the collection a property name to report, and with it
    // the path "Grid1.Rows".
    static TClass C = TClassBuilder<TOmGrid>("TOmGrid", TComponent::StaticClass())
                          .Prop<&TOmGrid::Rows, nullptr>("Rows", TypeInfoOf<TOmRows*>())
                          .Build();
    return C;
  }
  TClass ClassType() const override { return StaticClass(); }
  TOmRows* Rows() const { return FRows.get(); }

 private:
  TOwnedPtr<TOmRows> FRows;
};

class CollectionTest : public ::testing::Test {
 protected:
  void SetUp() override { gLog.clear(); }
  // Made anew for each test and without an owner, so name paths and owners start out detached.
  TOwnedPtr<TOmRows> Rows{New<TOmRows>(nullptr)};
  // Text is assigned after Add has finished. Anything logged during Add sees it empty, while later
  // notifications show it.
  TOmRow* AddRow(const String& text) {
    auto* r = static_cast<TOmRow*>(Rows->Add());
    r->Text = text;
    return r;
  }
};

TEST_F(CollectionTest, AddAnnouncesTheWholeItem) {
  TOmRow* a = AddRow("a");
  TOmRow* b = AddRow("b");
  EXPECT_TRUE(a->IsFirst);
  EXPECT_FALSE(b->IsFirst);
  EXPECT_EQ(b->SeenIndex, 1);
  EXPECT_EQ(Rows->Count(), 2);
  EXPECT_EQ(b->Collection(), Rows.get());
  EXPECT_EQ(b->GetOwner(), Rows.get());
  // Text is set after Add returns, so the announcements show it empty.
  EXPECT_EQ(gLog, (std::vector<String>{"added ", "update all", "added ", "update all"}));
  EXPECT_EQ(Rows->ItemClass(), TOmRow::StaticClass());
}

TEST_F(CollectionTest, IdsAreUniqueAndNeverReused) {
  TOmRow* a = AddRow("a");
  TOmRow* b = AddRow("b");
  EXPECT_EQ(a->ID(), 0);
  EXPECT_EQ(b->ID(), 1);
  Rows->Delete(0);
  TOmRow* c = AddRow("c");
  // Two IDs were handed out before and one row is left, so the next ID is 2: it follows neither
  // the count nor the freed ID 0.
  EXPECT_EQ(c->ID(), 2);
  EXPECT_EQ(Rows->FindItemID(1), b);
  EXPECT_EQ(Rows->FindItemID(0), nullptr);
}

TEST_F(CollectionTest, InsertDeleteAndIndexMoves) {
  AddRow("a");
  AddRow("b");
  auto* x = static_cast<TOmRow*>(Rows->Insert(0));
  x->Text = "x";
  EXPECT_EQ(Rows->Row(0), x);
  EXPECT_EQ(x->Index(), 0);
  // The order goes from x, a, b to a, b, x; the index is the final position after the move.
  x->SetIndex(2);
  EXPECT_EQ(Rows->Row(2), x);
  EXPECT_EQ(Rows->Row(0)->Text, "a");
  try {
    // With three items the last valid target is 2, so an index equal to the count is refused.
    x->SetIndex(3);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (3)");
  }
  EXPECT_THROW(Rows->Insert(4), EListError);
  // The refused insert must not leave a half-added item behind.
  EXPECT_EQ(Rows->Count(), 3);
  // Turns a, b, x into b, a, x, so the Delete(1) below removes "a".
  Rows->Exchange(0, 1);
  EXPECT_EQ(Rows->Row(0)->Text, "b");

  gLog.clear();
  Rows->Delete(1);
  // Delete announces "deleting" before "extracting". Freeing the item directly, or clearing the
  // collection, logs only "extracting".
  EXPECT_EQ(gLog, (std::vector<String>{"deleting a", "extracting a", "update all"}));
  EXPECT_THROW(Rows->Delete(5), EListError);
  EXPECT_THROW(Rows->Items(-1), EListError);

  gLog.clear();
  x->Touch();
  EXPECT_EQ(gLog, (std::vector<String>{"update x"}));
}

TEST_F(CollectionTest, ClearRunsInsideOneUpdate) {
  AddRow("a");
  AddRow("b");
  gLog.clear();
  Rows->Clear();
  EXPECT_EQ(Rows->Count(), 0);
  // Items go from last to first while the update count is above zero; the single "update all"
  // follows once it is back at zero.
  EXPECT_EQ(gLog, (std::vector<String>{"extracting b (in update)", "extracting a (in update)",
                                       "update all"}));
  gLog.clear();
  Rows->Clear();  // nothing to clear: no update
  EXPECT_TRUE(gLog.empty());
}

TEST_F(CollectionTest, UpdatesNestAndTheLastEndUpdateSignals) {
  Rows->BeginUpdate();
  Rows->BeginUpdate();
  // Both the add and the touch would signal an update here, but at a count of 2 they are held
  // back. The "added" notification is not.
  AddRow("a")->Touch();
  EXPECT_EQ(Rows->UpdateCount(), 2);
  Rows->EndUpdate();
  // The count has dropped from 2 to 1, which is not yet the end of the update, so no "update all"
  // appears.
  EXPECT_EQ(gLog, (std::vector<String>{"added  (in update)"}));
  Rows->EndUpdate();
  EXPECT_EQ(gLog.back(), "update all");
  EXPECT_EQ(Rows->UpdateCount(), 0);
}

TEST_F(CollectionTest, ItemsLeaveWhenFreedOrMoved) {
  TOmRow* a = AddRow("a");
  TOmRow* b = AddRow("b");
  gLog.clear();
  a->Free();
  EXPECT_EQ(Rows->Count(), 1);
  EXPECT_EQ(gLog, (std::vector<String>{"extracting a", "update all"}));

  TOwnedPtr<TOmRows> other(New<TOmRows>(nullptr));
  b->SetCollection(other.get());
  EXPECT_EQ(Rows->Count(), 0);
  EXPECT_EQ(other->Count(), 1);
  EXPECT_EQ(b->Collection(), other.get());
  // Detaching leaves the item without an owner, so the test has to free it itself below.
  b->SetCollection(nullptr);
  EXPECT_EQ(b->Index(), -1);
  EXPECT_EQ(b->GetNamePath(), "TOmRow");
  b->Free();

  // A detached item made by its class.
  TOwnedPtr<TOmRow> loose(static_cast<TOmRow*>(TOmRow::StaticClass()->Create()));
  EXPECT_EQ(loose->Collection(), nullptr);
  // IDs in a collection start at 0, so -1 marks an item that never received one.
  EXPECT_EQ(loose->ID(), -1);
}

TEST_F(CollectionTest, ItemsOfAnotherClassAreRefused) {
  TOwnedPtr<TCollection> cells(New<TCollection>(TCollectionItem::StaticClass()));
  TCollectionItem* plain = cells->Add();
  EXPECT_THROW(plain->SetCollection(Rows.get()), EInvalidOperation);
  // The class is checked before the item leaves its old collection, so a refused move changes
  // nothing and cells still frees the item.
  EXPECT_EQ(plain->Collection(), cells.get());
  EXPECT_THROW(New<TCollection>(TComponent::StaticClass()), EInvalidOperation);
  // The item class may come later, but only while the collection is empty.
  TOwnedPtr<TCollection> later(New<TCollection>(nullptr));
  // Without an item class Add has nothing to create.
  EXPECT_THROW(later->Add(), EInvalidOperation);
  EXPECT_THROW(later->SetItemClass(TComponent::StaticClass()), EInvalidOperation);
  later->SetItemClass(TCollectionItem::StaticClass());
  later->Add();
  // Even a descendant of the present item class is refused, as the collection already holds one
  // item.
  EXPECT_THROW(later->SetItemClass(TOmRow::StaticClass()), EInvalidOperation);
  EXPECT_EQ(later->ItemClass(), TCollectionItem::StaticClass());
  // An item of the wrong class made with the collection goes again without being announced.
  try {
    New<TOmCell>(Rows.get());
    FAIL();
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "A TCollectionItem cannot be an item of a collection of TOmRow");
  }
  EXPECT_EQ(Rows->Count(), 0);
  EXPECT_TRUE(gLog.empty());
}

TEST_F(CollectionTest, AssignCopiesItemsThroughTheirAssign) {
  AddRow("a");
  AddRow("b");
  TOwnedPtr<TOmRows> copy(New<TOmRows>(nullptr));
  static_cast<TOmRow*>(copy->Add())->Text = "old";
  gLog.clear();
  copy->Assign(Rows.get());
  ASSERT_EQ(copy->Count(), 2);
  EXPECT_EQ(copy->Row(0)->Text, "a");
  EXPECT_EQ(copy->Row(1)->Text, "b");
  EXPECT_EQ(gLog.back(), "update all");
  // The old item is removed and two are added, yet just one "update all" is logged, so the whole
  // copy runs inside one update.
  EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "update all"), 1);

  copy->Assign(copy.get());  // itself: unchanged
  EXPECT_EQ(copy->Count(), 2);

  TOmRow* target = copy->Row(0);
  // Copies the text into the item already at index 0; the object stays the same, so target remains
  // valid.
  copy->SetItem(0, Rows->Row(1));
  EXPECT_EQ(target->Text, "b");

  TOwnedPtr<TCollection> plain(New<TCollection>(TCollectionItem::StaticClass()));
  plain->Add();
  try {
    copy->Assign(plain.get());  // the items cannot take each other
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Cannot assign a TCollectionItem to a TOmRow");
  }
  // The update opened by the failed Assign must be closed on the exception path too, or the
  // collection would hold back its updates from then on.
  EXPECT_EQ(copy->UpdateCount(), 0);
  TOwnedPtr<TComponent> comp(New<TComponent>(nullptr));
  EXPECT_THROW(copy->Assign(comp.get()), EConvertError);
}

TEST_F(CollectionTest, OwnersAndNamePaths) {
  EXPECT_EQ(Rows->GetOwner(), nullptr);  // detached
  // TOmRows does not override ClassType, so the fallback path shows the class of its base.
  EXPECT_EQ(Rows->GetNamePath(), "TOwnedCollection");

  TOwnedPtr<TOmGrid> grid(New<TOmGrid>(nullptr));
  grid->SetName("Grid1");
  TOmRows* rows = grid->Rows();
  EXPECT_EQ(rows->Owner(), grid.get());
  rows->Add();
  rows->Add();
  EXPECT_EQ(rows->PropName(), "Rows");
  EXPECT_EQ(rows->GetNamePath(), "Grid1.Rows");
  EXPECT_EQ(rows->Items(1)->GetNamePath(), "Grid1.Rows[1]");
  EXPECT_EQ(rows->Items(1)->DisplayName(), "TOmRow");
  grid->SetName("");
  // A path needs a named owner. Without one the collection falls back to its class name, as if
  // detached.
  EXPECT_EQ(rows->GetNamePath(), "TOwnedCollection");
}

TEST_F(CollectionTest, FreeingTheCollectionFreesItemsWithoutUpdates) {
  AddRow("a");
  AddRow("b");
  gLog.clear();
  // The lines logged come from TOmRows::Notify, so the items go while the object is still a
  // TOmRows; a virtual call from a base destructor would no longer reach that override. No "update
  // all" follows, as nobody is left to act on it.
  Rows.reset();
  EXPECT_EQ(gLog, (std::vector<String>{"extracting b (in update)", "extracting a (in update)"}));
}

}  // namespace
