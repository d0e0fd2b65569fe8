// The whole chain: the demo's sample file loaded by a system handle, a sorted list handle on
// the vendors, a row follower per vendor with a name cell, a change in the space, the display
// queue run, the cell showing the new value.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdlib.h>

#include "platform/bold/handlesfollowers.h"
#include "platform/bold/renderer.h"
#include "platform/rtl/strings.h"
#include "tests/platform/bold/bold_fixture.h"

using namespace bold_fixture;

namespace {

// The result keeps its trailing slash, so callers append a relative path directly:
// "/src/tests/platform/bold/x.cpp" gives "/src/". Data files are therefore found from where the
// source was compiled, not from the working directory.
String SourceDir() {
  String f = __FILE__;
  return f.substr(0, f.rfind("tests/platform/bold/"));
}

String NameOf(TBoldElement* E) {
  return static_cast<TBoldObject*>(E)->BoldMemberByExpressionName("name")->AsString();
}

struct DemoBinding : ::testing::Test {
  void SetUp() override {
    Form.reset(New<TComponent>(nullptr));
    auto* model = New<TBoldModel>(Form.get());
    model->Model()->LoadFromFile(SourceDir() + "demo/model.txt");
    auto* ti = New<TBoldSystemTypeInfoHandle>(Form.get());
    ti->SetBoldModel(model);
    // A copy: a test may save.
    char tmpl[] = "/tmp/bold_handles_XXXXXX";
    // mkdtemp writes the chosen name into its argument, so the template has to be a writable array
    // and not a literal.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    Dir = tmpl;
    std::filesystem::copy_file(SourceDir() + "demo/sdata.xml", Dir + "/sdata.xml");
    auto* ph = New<TBoldPersistenceHandleFileXML>(Form.get());
    ph->SetFileName(Dir + "/sdata.xml");
    SH = New<TBoldSystemHandle>(Form.get());
    SH->SetSystemTypeInfoHandle(ti);
    // The persistence handle must be attached before activation, because the vendors are expected
    // to come from its file.
    SH->SetPersistenceHandle(ph);
    SH->SetActive(true);
    Vendors = New<TBoldListHandle>(Form.get());
    Vendors->SetName("blhVendors");
    Vendors->SetStaticSystemHandle(SH);
    Vendors->SetExpression("Vendor.allInstances");
    auto* byName = New<TBoldComparer>(Form.get());
    // The comparison ignores case, and the subscription to the name below is what makes a rename
    // sort the list again.
    byName->SetOnCompare([](TBoldElement* a, TBoldElement* b) { return AnsiCompareText(NameOf(a), NameOf(b)); });
    byName->SetOnSubscribe([](TBoldElement* e, TBoldSubscriber* s) {
      static_cast<TBoldObject*>(e)->BoldMemberByExpressionName("name")->DefaultSubscribe(s);
    });
    Vendors->SetBoldComparer(byName);
    NameCtrl = New<TBoldSingleFollowerController>(Form.get());
    NameCtrl->SetExpression("name");
    // Cells describes one row, here with a single name cell. Rows applies that description to the
    // elements of the list, and ListFollower ties the result to the Vendors handle.
    Cells = New<TBoldControllerList>(Form.get());
    Cells->Add(NameCtrl);
    Rows = New<TBoldAsFollowerListController>(Form.get(), Cells);
    ListFollower = New<TBoldListHandleFollower>(Form.get(), Rows);
    ListFollower->SetBoldHandle(Vendors);
  }
  void TearDown() override {
    // The followers and controllers go in the reverse of their creation, users before what they
    // use, and before Form, which would otherwise free them in its own order.
    FreeAndNil(ListFollower);
    FreeAndNil(Rows);
    FreeAndNil(Cells);
    FreeAndNil(NameCtrl);
    Form.reset();
    // The display queue is shared by the whole process, so an entry left behind would reach into
    // the next test.
    EXPECT_EQ(TBoldQueueable::QueueCount(), 0);
    std::filesystem::remove_all(Dir);
  }
  TBoldFollowerList* RowList() { return ListFollower->Follower()->FollowerList(); }
  // Both texts in brackets stand for states in which there is no value to read: no follower or
  // cell for the row, or a cell that is waiting for the queue. A failed expectation then shows
  // which state it was.
  String Cell(Integer Row) {
    TBoldFollower* r = RowList()->Followers(Row);
    if (!r || r->SubFollowerCount() == 0) return "(none)";
    TBoldFollower* c = r->SubFollowers(0);
    return c->Displayable() ? TBoldAsStringRenderer::GetAsString(c) : "(out of date)";
  }

  String Dir;
  TOwnedPtr<TComponent> Form;
  TBoldSystemHandle* SH = nullptr;
  TBoldListHandle* Vendors = nullptr;
  TBoldSingleFollowerController* NameCtrl = nullptr;
  TBoldControllerList* Cells = nullptr;
  TBoldAsFollowerListController* Rows = nullptr;
  TBoldListHandleFollower* ListFollower = nullptr;
};

TEST_F(DemoBinding, ACellShowsTheNewValueAfterTheQueueRuns) {
  // The range reaches beyond the 25 vendors, and followers are made only for rows that exist.
  ListFollower->Follower()->SetActiveRange(0, 100, 1);
  TBoldQueueable::DisplayAll();
  ASSERT_EQ(RowList()->Count(), 25);
  EXPECT_EQ(RowList()->MadeFollowerCount(), 25);
  // Sorted by name, the rows show the vendors in that order.
  for (Integer i = 0; i < 25; ++i) EXPECT_EQ(Cell(i), NameOf(Vendors->List()->Elements(i)));
  // The same comparison as in the comparer is used, so neighbours that differ only in case still
  // count as ordered.
  for (Integer i = 1; i < 25; ++i) EXPECT_LE(AnsiCompareText(Cell(i - 1), Cell(i)), 0);
  EXPECT_EQ(ListFollower->Follower()->CurrentIndex(), 0);  // the handle's current vendor

  // A value changed in the space: the cell is out of date until the queue runs.
  TBoldObject* v = static_cast<TBoldObject*>(Vendors->List()->Elements(3));
  const String old = NameOf(v);
  As<TBAString>(v->BoldMemberByExpressionName("name"))->SetAsString(old + " (renamed)");
  // The rename only puts work in the queue; DisplayAll does it.
  EXPECT_GT(TBoldQueueable::QueueCount(), 0);
  TBoldQueueable::DisplayAll();
  // The longer name can change the place of the vendor in the sorted list, so its row is looked up
  // again instead of assuming 3.
  Integer row = Vendors->List()->IndexOf(v);
  EXPECT_EQ(Cell(row), old + " (renamed)");
  // Renamed to sort first: the list is sorted again and the rows follow.
  As<TBAString>(v->BoldMemberByExpressionName("name"))->SetAsString("AAA first");
  TBoldQueueable::DisplayAll();
  EXPECT_EQ(Vendors->List()->Elements(0), v);
  EXPECT_EQ(Cell(0), "AAA first");
}

TEST_F(DemoBinding, TheCurrentRowAndTheHandleFollowEachOther) {
  ListFollower->Follower()->SetActiveRange(0, 99, 1);
  TBoldQueueable::DisplayAll();
  // An edit-like follower of the current vendor's name.
  auto* current = New<TBoldElementHandleFollower>(Form.get(), NameCtrl);
  // The list handle's value is its current element, so this follower shows one vendor through the
  // same controller as the grid's name cell.
  current->SetBoldHandle(Vendors);
  TBoldQueueable::DisplayAll();
  EXPECT_EQ(TBoldAsStringRenderer::GetAsString(current->Follower()), Cell(0));
  // Choosing a row moves the handle at once. In the other direction, below, the queue is run
  // before the row is checked.
  ListFollower->SetCurrentRow(4);
  EXPECT_EQ(Vendors->CurrentIndex(), 4);
  TBoldQueueable::DisplayAll();
  EXPECT_EQ(TBoldAsStringRenderer::GetAsString(current->Follower()), Cell(4));
  Vendors->SetCurrentIndex(6);
  TBoldQueueable::DisplayAll();
  EXPECT_EQ(ListFollower->Follower()->CurrentIndex(), 6);
  // Typed into and applied on exit, the value reaches the space and the grid's cell.
  TBoldAsStringRenderer::SetAsString(current->Follower(), "Typed Vendor");
  // SetAsString changes the follower, and Apply carries the text into the vendor's name.
  current->Apply();
  TBoldQueueable::DisplayAll();
  // The new name sorts the list again while the handle keeps the same vendor current, so the row
  // may no longer be 6.
  Integer row = Vendors->List()->IndexOf(Vendors->CurrentElement());
  EXPECT_EQ(Cell(row), "Typed Vendor");
  EXPECT_EQ(ListFollower->Follower()->CurrentIndex(), row);
  // This follower uses NameCtrl, which TearDown frees before Form, so it has to go first.
  current->Free();
}

TEST_F(DemoBinding, AFreedHandleLeavesTheFollowersEmpty) {
  TBoldQueueable::DisplayAll();
  // No active range is set in this test, and the row count still matches the list.
  EXPECT_EQ(RowList()->Count(), 25);
  Vendors->Free();
  Vendors = nullptr;
  // The reference is cleared as soon as the handle is freed, whereas the rows disappear when the
  // queue runs.
  EXPECT_EQ(ListFollower->BoldHandle(), nullptr);
  TBoldQueueable::DisplayAll();
  EXPECT_EQ(RowList()->Count(), 0);
}

TEST_F(DemoBinding, AVendorRemovedFromTheExtentDoesNotComeBackOnReload) {
  TBoldQueueable::DisplayAll();
  TBoldObject* v = Vendors->CurrentBoldObject();
  // The name is copied before the removal, because the check after the reload can no longer use
  // the object.
  const String name = NameOf(v);
  Vendors->MutableList()->Remove(v);
  EXPECT_TRUE(v->BoldObjectIsDeleted());
  EXPECT_EQ(Vendors->Count(), 24);
  TBoldQueueable::DisplayAll();
  EXPECT_EQ(RowList()->Count(), 24);
  // Saving must come before the system is closed, since the reload reads the file. It writes to
  // the copy in Dir, so the sample data stays as it was.
  SH->UpdateDatabase();
  SH->SetActive(false);
  TBoldQueueable::DisplayAll();
  EXPECT_EQ(RowList()->Count(), 0);
  SH->SetActive(true);
  TBoldQueueable::DisplayAll();
  EXPECT_EQ(Vendors->Count(), 24);
  EXPECT_EQ(RowList()->Count(), 24);
  // The reload makes new objects, so the removed vendor is looked for by name and not by pointer.
  for (Integer i = 0; i < Vendors->Count(); ++i) EXPECT_NE(NameOf(Vendors->List()->Elements(i)), name);
}

}  // namespace
