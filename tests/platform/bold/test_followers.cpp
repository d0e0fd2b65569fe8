// Followers, follower lists, controllers, controller lists, the renderer base and the drag
// helpers, on the shared test model.
#include <gtest/gtest.h>

#include <vector>

#include "platform/bold/handlesgui.h"
#include "platform/graphics/graphic.h"
#include "platform/bold/renderer.h"
#include "tests/platform/bold/bold_fixture.h"

using namespace bold_fixture;

namespace {

// Fixture for follower tests: four vendors with a name and a phone, a controller that reads
// "name", and a handler that gathers reported evaluation errors in Errors. A follower only queues
// itself when it is given an element or its value goes stale, so a test must run DisplayAll or
// EnsureDisplayable before it reads Shown. Whatever Follow makes is freed by TearDown, ahead of
// the controller.
struct Followers : BoldSpace {
  void SetUp() override {
    BoldSpace::SetUp();
    for (const char* n : {"Acme", "Blue", "Cobalt", "Delta"}) {
      TBoldObject* v = Make("Vendor");
      A<TBAString>(v, "name")->SetAsString(n);
      A<TBAString>(v, "phone")->SetAsString(String("555-") + n);
      Vendors.push_back(v);
    }
    Ctrl = New<TBoldSingleFollowerController>(nullptr);
    Ctrl->SetExpression("name");
    Errors.clear();
    // The handler captures this fixture, so TearDown has to reset it before the fixture is
    // destroyed.
    TBoldQueueable::SetDisplayErrorHandler([this](const Exception& E) { Errors.push_back(E.Message()); });
  }
  void TearDown() override {
    // Followers go first because they were created on Ctrl or on a controller that a test built
    // around it.
    for (TBoldFollower* f : Made) f->Free();
    Made.clear();
    FreeAndNil(Ctrl);
    TBoldGUIHandler::ClearDraggedObjects();
    TBoldQueueable::SetDisplayErrorHandler(nullptr);
    BoldSpace::TearDown();
    // The queue is reached through static calls and is shared by all tests, so an entry left here
    // would be displayed in a later one.
    EXPECT_EQ(TBoldQueueable::QueueCount(), 0);
  }
  // Creates a follower on C, or on Ctrl when C is null, and records it in Made for TearDown. A
  // test that frees such a follower itself must clear Made first, or it would be freed twice.
  TBoldFollower* Follow(TBoldElement* E, TBoldFollowerController* C = nullptr) {
    auto* f = New<TBoldFollower>(nullptr, C ? C : Ctrl);
    Made.push_back(f);
    f->SetElement(E);
    return f;
  }
  static String Shown(TBoldFollower* F) { return TBoldAsStringRenderer::GetAsString(F); }
  static void SetName(TBoldObject* V, const String& S) { A<TBAString>(V, "name")->SetAsString(S); }
  static String Name(TBoldObject* V) { return A<TBAString>(V, "name")->AsString(); }

  // In creation order, so an index names a vendor: 0 is Acme, 3 is Delta. ListFollowers appends 26
  // more, Va at index 4 up to Vz at 29.
  std::vector<TBoldObject*> Vendors;
  TBoldSingleFollowerController* Ctrl = nullptr;
  std::vector<TBoldFollower*> Made;
  std::vector<String> Errors;
};

TEST_F(Followers, ANewFollowerIsQueuedAndShowsItsElementOnceDisplayed) {
  TBoldFollower* f = Follow(Vendors[0]);
  // Setting the element evaluates nothing yet; the follower waits in the queue and is not
  // displayable until DisplayAll reaches it.
  EXPECT_EQ(f->State(), bfsOutOfDate);
  EXPECT_TRUE(f->IsQueued());
  EXPECT_FALSE(f->Displayable());
  TBoldQueueable::DisplayAll();
  EXPECT_EQ(f->State(), bfsCurrent);
  EXPECT_EQ(Shown(f), "Acme");
  EXPECT_TRUE(f->RendererData()->MayModify());
}

TEST_F(Followers, AChangeOfWhatItReadMarksItOutOfDateAndQueuesItWhileActive) {
  TBoldFollower* f = Follow(Vendors[0]);
  TBoldQueueable::DisplayAll();
  SetName(Vendors[0], "Acme Ltd");
  EXPECT_EQ(f->State(), bfsOutOfDate);
  EXPECT_TRUE(f->IsQueued());
  EXPECT_EQ(Shown(f), "Acme");  // until the queue runs
  TBoldQueueable::DisplayAll();
  EXPECT_EQ(Shown(f), "Acme Ltd");
  // Another object's change is not heard.
  SetName(Vendors[1], "Other");
  EXPECT_EQ(f->State(), bfsCurrent);
  // Inactive: out of date but not queued; activating queues it.
  f->SetActive(false);
  SetName(Vendors[0], "Acme 2");
  EXPECT_EQ(f->State(), bfsOutOfDate);
  EXPECT_FALSE(f->IsQueued());
  f->SetActive(true);
  EXPECT_TRUE(f->IsQueued());
  f->EnsureDisplayable();  // evaluates now and leaves the queue
  EXPECT_FALSE(f->IsQueued());
  EXPECT_EQ(Shown(f), "Acme 2");
}

TEST_F(Followers, ApplyPoliciesDecideWhenAChangedValueIsWritten) {
  struct Case {
    TBoldApplyPolicy Policy;
    bool WrittenAtOnce;
  } cases[] = {{bapChange, true}, {bapExit, false}, {bapDemand, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Policy);
    Ctrl->SetApplyPolicy(c.Policy);
    TBoldFollower* f = Follow(Vendors[1]);
    f->EnsureDisplayable();
    // The previous pass left "Bluebird" in the same vendor. The name is put back and displayed
    // first, so that the follower is current and the edit below is a real change.
    SetName(Vendors[1], "Blue");
    TBoldQueueable::DisplayAll();
    TBoldAsStringRenderer::SetAsString(f, "Bluebird");
    EXPECT_EQ(Name(Vendors[1]), c.WrittenAtOnce ? "Bluebird" : "Blue");
    // Under bapChange the write alters the very attribute the follower listens to, so it ends out
    // of date instead of dirty. The other two policies hold the edit and leave the element at
    // "Blue".
    EXPECT_EQ(f->State(), c.WrittenAtOnce ? bfsOutOfDate : bfsDirty);
    // For bapChange the value has already been written, and applying again must leave it as it is.
    // For the other two this is the call that writes it.
    f->Apply();
    EXPECT_EQ(Name(Vendors[1]), "Bluebird");
    TBoldQueueable::DisplayAll();
    EXPECT_EQ(f->State(), bfsCurrent);
    EXPECT_EQ(Shown(f), "Bluebird");
  }
}

TEST_F(Followers, ADirtyFollowerKeepsItsValueUntilAppliedOrDiscarded) {
  TBoldFollower* f = Follow(Vendors[0]);
  f->EnsureDisplayable();
  TBoldAsStringRenderer::SetAsString(f, "Typed");
  EXPECT_EQ(f->State(), bfsDirty);
  // The follower listens to this name, yet the pending edit wins: the state stays dirty, and the
  // display run below must not overwrite "Typed".
  SetName(Vendors[0], "Changed elsewhere");
  EXPECT_EQ(f->State(), bfsDirty);
  TBoldQueueable::DisplayAll();
  EXPECT_EQ(Shown(f), "Typed");
  f->DiscardChange();
  // Discarding does not bring back the old text "Acme". It only marks the value stale, so the next
  // display reads what the element holds by then.
  EXPECT_EQ(f->State(), bfsOutOfDate);
  TBoldQueueable::DisplayAll();
  EXPECT_EQ(Shown(f), "Changed elsewhere");
  EXPECT_EQ(Name(Vendors[0]), "Changed elsewhere");
}

TEST_F(Followers, CleanOnEqualLeavesAFollowerCleanWhenTheValueIsTheElements) {
  Ctrl->SetCleanOnEqual(true);
  TBoldFollower* f = Follow(Vendors[0]);
  f->EnsureDisplayable();
  TBoldAsStringRenderer::SetAsString(f, "Acme");
  EXPECT_EQ(f->State(), bfsCurrent);
  // Any difference from the element makes it dirty, because the comparison is with the element's
  // present value and not with the last text typed.
  TBoldAsStringRenderer::SetAsString(f, "Acme!");
  EXPECT_EQ(f->State(), bfsDirty);
  EXPECT_TRUE(TBoldAsStringRenderer::DefaultRenderer()->HoldsChangedValue(f));
  TBoldAsStringRenderer::SetAsString(f, "Acme");  // typed back: clean again
  EXPECT_EQ(f->State(), bfsCurrent);
}

TEST_F(Followers, AFailingApplyLeavesTheFollowerDirtyAndPassesTheException) {
  Ctrl->SetExpression("name + '!'");  // a computed value: nothing to write into
  TBoldFollower* f = Follow(Vendors[0]);
  f->EnsureDisplayable();
  EXPECT_EQ(Shown(f), "Acme!");
  EXPECT_FALSE(f->RendererData()->MayModify());
  // The edit is accepted although MayModify is false. The failure comes only when Apply looks for
  // an element to write to.
  TBoldAsStringRenderer::SetAsString(f, "X");
  EXPECT_EQ(Raised([&] { f->Apply(); }),
            "TBoldAsStringRenderer: the expression 'name + '!'' gives no element to write to");
  // The typed text survives the failed write, so the user can correct it or discard it.
  EXPECT_EQ(f->State(), bfsDirty);
  EXPECT_EQ(Shown(f), "X");
  // Under bapChange the exception reaches the control at once.
  Ctrl->SetApplyPolicy(bapChange);
  EXPECT_THROW(TBoldAsStringRenderer::SetAsString(f, "Y"), EBold);
  EXPECT_EQ(f->State(), bfsDirty);
  // Without the discard the follower would stay dirty and keep "Y", since a display run does not
  // replace a pending edit.
  f->DiscardChange();
  TBoldQueueable::DisplayAll();
}

TEST_F(Followers, AFailingEvaluationShowsNullAndIsReportedOnce) {
  Ctrl->SetExpression("nosuchmember");
  TBoldFollower* f = Follow(Vendors[0]);
  TBoldQueueable::DisplayAll();
  EXPECT_TRUE(f->EvaluationFailed());
  EXPECT_EQ(f->State(), bfsCurrent);
  EXPECT_EQ(Shown(f), "");
  // Forces a second evaluation that fails the same way. Errors still holds one message after it,
  // so a repeated failure is not reported again.
  f->MarkValueOutOfDate();
  TBoldQueueable::DisplayAll();
  EXPECT_EQ(Errors.size(), 1u);
  // A working expression clears the failure.
  Ctrl->SetExpression("name");
  TBoldQueueable::DisplayAll();
  EXPECT_FALSE(f->EvaluationFailed());
  EXPECT_EQ(Shown(f), "Acme");
}

TEST_F(Followers, ControllerAndRendererChangesMarkFollowersOutOfDate) {
  TBoldFollower* f = Follow(Vendors[2]);
  TBoldQueueable::DisplayAll();
  TCounter changes;
  // The 7 is the subscriber's own number for this subscription; it comes back as LastRequested
  // when the event arrives.
  Ctrl->AddSmallSubscription(&changes.Subscriber, {beControllerChanged}, 7);
  Ctrl->SetExpression("phone");
  EXPECT_EQ(changes.Count, 1);
  EXPECT_EQ(changes.LastRequested, 7);
  EXPECT_EQ(f->State(), bfsOutOfDate);
  TBoldQueueable::DisplayAll();
  EXPECT_EQ(Shown(f), "555-Cobalt");
  // Each setting that changes what is shown notifies; the same value does not.
  Ctrl->SetExpression("phone");
  // brDefault is what the controller already has, so neither this call nor the repeated "phone"
  // moves the count from 1.
  Ctrl->SetRepresentation(brDefault);
  EXPECT_EQ(changes.Count, 1);
  Ctrl->SetRepresentation(2);
  Ctrl->SetApplyPolicy(bapDemand);
  // One notification from the expression, one from the representation and one from the apply
  // policy.
  EXPECT_EQ(changes.Count, 3);
  TBoldQueueable::DisplayAll();
  // A renderer of its own: its change notification reaches the followers.
  auto* r = New<TBoldAsStringRenderer>(nullptr);
  Ctrl->SetRenderer(r);
  EXPECT_EQ(Ctrl->GetEffectiveRenderer(), r);
  TBoldQueueable::DisplayAll();
  r->Changed();
  EXPECT_EQ(f->State(), bfsOutOfDate);
  TBoldQueueable::DisplayAll();
  // Freed, it is forgotten: the default renderer takes over and the followers re-read.
  r->Free();
  // The controller drops its pointer when the renderer is freed, so the next evaluation cannot
  // reach a dead object.
  EXPECT_EQ(Ctrl->Renderer(), nullptr);
  EXPECT_EQ(Ctrl->GetEffectiveRenderer(), TBoldAsStringRenderer::DefaultRenderer());
  EXPECT_EQ(f->State(), bfsOutOfDate);
  TBoldQueueable::DisplayAll();
  EXPECT_EQ(Shown(f), "555-Cobalt");
}

TEST_F(Followers, ARendererSendsNothingWhileLoading) {
  auto* r = New<TBoldAsStringRenderer>(nullptr);
  TCounter c;
  r->AddSmallSubscription(&c.Subscriber, {beRendererChanged, beFirstUserEvent}, 0);
  r->IncludeComponentState(csLoading);
  r->Changed();
  r->NotifyChange(beFirstUserEvent);
  EXPECT_EQ(c.Count, 0);
  r->ExcludeComponentState(csLoading);
  r->Changed();
  r->NotifyChange(beFirstUserEvent);
  // Only the two calls made after csLoading was removed are counted. The two made while loading
  // are dropped, not held back, or the count would be 4.
  EXPECT_EQ(c.Count, 2);
  EXPECT_EQ(c.LastEvent, beFirstUserEvent);
  EXPECT_EQ(r->Representations(), "1=Default");
  r->Free();
}

TEST_F(Followers, OnSubscribeAndOnMayModifyReplaceTheDefaults) {
  auto* r = New<TBoldAsStringRenderer>(nullptr);
  Ctrl->SetRenderer(r);
  TBoldElement* subscribedTo = nullptr;
  // Replaces the default subscription: the follower shows "name" but listens to "phone". That is
  // why the later change of the name goes unheard and the change of the phone marks it out of
  // date.
  r->SetOnSubscribe([&](TBoldElement* E, TBoldRepresentation, const String& Expr, TBoldSubscriber* S) {
    subscribedTo = E;
    EXPECT_EQ(Expr, "name");
    A<TBAString>(static_cast<TBoldObject*>(E), "phone")->DefaultSubscribe(S);
  });
  // Refuses modification whatever the element says; with the default check "name" would be
  // modifiable.
  r->SetOnMayModify([](TBoldElement*, TBoldRepresentation, const String&, TBoldSubscriber*) { return false; });
  TBoldFollower* f = Follow(Vendors[0]);
  f->EnsureDisplayable();
  EXPECT_EQ(subscribedTo, Vendors[0]);
  EXPECT_FALSE(f->RendererData()->MayModify());
  SetName(Vendors[0], "unheard");
  EXPECT_EQ(f->State(), bfsCurrent);
  A<TBAString>(Vendors[0], "phone")->SetAsString("heard");
  EXPECT_EQ(f->State(), bfsOutOfDate);
  f->EnsureDisplayable();
  // The follower lives until TearDown, while the subscribe callback refers to a local of this
  // test. Taking the renderer off the controller before freeing it lets the last display run use
  // the default renderer.
  Ctrl->SetRenderer(nullptr);
  r->Free();
  TBoldQueueable::DisplayAll();
}

// The columns of Bmp that hold a pixel other than white.
std::vector<Integer> InkedColumns(TBitmap* Bmp) {
  // Columns are scanned left to right and each is added at most once, so front() is the leftmost
  // inked column and back() the rightmost. Only the low 24 bits of a pixel are compared, so the
  // top byte does not count as ink.
  std::vector<Integer> cols;
  for (Integer x = 0; x < Bmp->Width(); ++x)
    for (Integer y = 0; y < Bmp->Height(); ++y)
      if ((Bmp->ScanLine(y)[x] & 0xFFFFFF) != 0xFFFFFF) {
        cols.push_back(x);
        break;
      }
  return cols;
}

TEST_F(Followers, DrawOnCanvasDrawsTheShownTextAlignedWithinTheMargins) {
  TBoldFollower* f = Follow(Vendors[1]);
  f->EnsureDisplayable();
  TBoldSingleRenderer* r = TBoldAsStringRenderer::DefaultRenderer();
  r->DrawOnCanvas(f, nullptr, TRect{0, 0, 80, 20}, taLeftJustify, TPoint{0, 0});  // no canvas: nothing
  struct TCase {
    TAlignment Alignment;
    TPoint Margins;
    // The bounds follow from the 80 pixel width. In Margins, x is the left margin and y the right
    // one: a left margin of 6 allows ink from column 6 on, and a right margin of 7 ends it at 80 -
    // 7 - 1 = 72.
    Integer MinX, MaxX;  // where ink may appear (inclusive)
  };
  const TCase cases[] = {
      {taLeftJustify, {6, 0}, 6, 40},
      {taRightJustify, {0, 7}, 40, 72},
      {taCenter, {0, 0}, 10, 70},
  };
  for (const TCase& c : cases) {
    TOwnedPtr<TBitmap> bmp(New<TBitmap>());
    bmp->SetSize(80, 20);
    // The bitmap must be white all over before drawing, because InkedColumns takes every other
    // colour for text.
    bmp->Canvas()->Brush()->SetColor(clWhite);
    bmp->Canvas()->FillRect(TRect{0, 0, 80, 20});
    r->DrawOnCanvas(f, bmp->Canvas(), TRect{0, 0, 80, 20}, c.Alignment, c.Margins);
    std::vector<Integer> cols = InkedColumns(bmp.get());
    // Stops the test when nothing was drawn, as front() and back() are undefined on an empty
    // vector.
    ASSERT_FALSE(cols.empty()) << "alignment " << c.Alignment;  // "Blue" was drawn
    EXPECT_GE(cols.front(), c.MinX) << "alignment " << c.Alignment;
    EXPECT_LE(cols.back(), c.MaxX) << "alignment " << c.Alignment;
  }
}

TEST_F(Followers, TheElementCountCallbackAnswersForTheControl) {
  // -1 means that no callback is set, which keeps it apart from a real count of 0.
  EXPECT_EQ(Ctrl->ElementCount(), -1);
  Ctrl->SetOnGetElementCount([this] { return Integer(Vendors.size()); });
  EXPECT_EQ(Ctrl->ElementCount(), 4);
}

TEST_F(Followers, DefaultMayModifyAsksWhetherTheResultIsAMutableMember) {
  TBoldSingleRenderer* r = TBoldAsStringRenderer::DefaultRenderer();
  struct Case {
    const char* Expression;
    // A link counts as a member just as an attribute does, so "vendorIndustry" may be modified. A
    // computed string belongs to no member and may not.
    bool May;
  } cases[] = {{"name", true}, {"name + 'x'", false}, {"", false}, {"vendorIndustry", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Expression);
    EXPECT_EQ(r->DefaultMayModify(Vendors[0], brDefault, c.Expression, nullptr, nullptr), c.May);
  }
  // The same expression now gives false, so the answer depends on the member's own state as well
  // as on the kind of result.
  A<TBAString>(Vendors[0], "name")->SetMutable(false);
  EXPECT_FALSE(r->DefaultMayModify(Vendors[0], brDefault, "name", nullptr, nullptr));
}

TEST_F(Followers, ControllerListKeepsOrderAndRowsHaveACellPerController) {
  auto* list = New<TBoldControllerList>(nullptr);
  auto* c2 = New<TBoldSingleFollowerController>(nullptr);
  auto* c3 = New<TBoldSingleFollowerController>(nullptr);
  c2->SetExpression("phone");
  c3->SetExpression("contractCount");
  list->Add(Ctrl);
  list->Add(c2);
  // The order is now c3, Ctrl, c2, and the cells of a row follow it: contract count, name, phone.
  list->Insert(0, c3);
  EXPECT_EQ(list->Count(), 3);
  EXPECT_EQ(list->IndexOf(Ctrl), 1);
  EXPECT_EQ(Raised([&] { list->Add(c2); }),
            "TBoldControllerList.Insert: the controller is already in the list");
  // Three controllers allow the indexes 0 to 2, so 3 is already out of range as a target.
  EXPECT_EQ(Raised([&] { list->Move(0, 3); }), "TBoldControllerList: index 3 out of range");
  TBoldFollower* row = Follow(Vendors[3], list);
  TBoldQueueable::DisplayAll();
  ASSERT_EQ(row->SubFollowerCount(), 3);
  EXPECT_EQ(Shown(row->SubFollowers(0)), "0");
  EXPECT_EQ(Shown(row->SubFollowers(1)), "Delta");
  EXPECT_EQ(Shown(row->SubFollowers(2)), "555-Delta");
  TBoldFollower* nameCell = row->SubFollowerForController(Ctrl);
  // Moving a controller moves its cell (the same follower); removing drops the cell.
  list->Move(1, 2);
  // Moving from 1 to 2 gives c3, c2, Ctrl. The row is only marked out of date; its cells are
  // rearranged when the queue runs.
  EXPECT_EQ(list->IndexOf(Ctrl), 2);
  EXPECT_EQ(row->State(), bfsOutOfDate);
  TBoldQueueable::DisplayAll();
  EXPECT_EQ(row->SubFollowers(2), nameCell);
  EXPECT_EQ(nameCell->State(), bfsCurrent);
  list->Remove(c3);
  TBoldQueueable::DisplayAll();
  ASSERT_EQ(row->SubFollowerCount(), 2);
  EXPECT_EQ(row->SubFollowers(0)->Controller(), c2);
  EXPECT_EQ(row->SubFollowers(1), nameCell);
  // A row applies its dirty cells.
  TBoldAsStringRenderer::SetAsString(nameCell, "Delta Two");
  row->Apply();
  EXPECT_EQ(Name(Vendors[3]), "Delta Two");
  TBoldQueueable::DisplayAll();
  // The row is freed here because its list and two of its controllers are freed below. Clearing
  // Made keeps TearDown from freeing it again. Freeing the list leaves its controllers alive, so
  // c2 and c3 are freed separately and Ctrl is left to TearDown.
  Made.clear();
  row->Free();
  list->Free();
  c2->Free();
  c3->Free();
}

// A list follower over the vendors, a row per vendor with a name cell.
struct ListFollowers : Followers {
  void SetUp() override {
    Followers::SetUp();
    for (int i = 0; i < 26; ++i) {
      TBoldObject* v = Make("Vendor");
      A<TBAString>(v, "name")->SetAsString(String("V") + char('a' + i));
      Vendors.push_back(v);
    }
    Cells = New<TBoldControllerList>(nullptr);
    Cells->Add(Ctrl);
    // The parts build on each other: the list controller makes a row for each element, Cells gives
    // each row its cells, and Ctrl supplies the name cell.
    ListCtrl = New<TBoldAsFollowerListController>(nullptr, Cells);
    // The extent holds every Vendor in the system, so creating or deleting a vendor changes the
    // list that Root follows.
    Extent = FSystem->ClassByExpressionName("Vendor");
    Root = Follow(Extent, ListCtrl);
  }
  void TearDown() override {
    // The base TearDown would free the followers too, but only after ListCtrl and Cells are gone.
    // They are freed here first, and the cleared Made leaves the base loop nothing to do.
    for (TBoldFollower* f : Made) f->Free();
    Made.clear();
    FreeAndNil(ListCtrl);
    FreeAndNil(Cells);
    Followers::TearDown();
  }
  TBoldFollowerList* Rows() { return Root->FollowerList(); }
  // Gives the text of the name cell, or "-" when the row has no follower or no cells yet. That
  // keeps a missing cell apart from one that shows an empty text.
  String Cell(Integer Row) {
    TBoldFollower* r = Rows()->Followers(Row);
    return r && r->SubFollowerCount() ? Shown(r->SubFollowers(0)) : String("-");
  }
  TBoldControllerList* Cells = nullptr;
  TBoldAsFollowerListController* ListCtrl = nullptr;
  TBoldObjectList* Extent = nullptr;
  TBoldFollower* Root = nullptr;
};

TEST_F(ListFollowers, RowsAreCountedAndOnlyTheActiveWindowHasFollowers) {
  TBoldQueueable::DisplayAll();
  // 4 vendors from the base fixture and 26 from this one. All rows are counted, but none has a
  // follower until a range is made active.
  EXPECT_EQ(Rows()->Count(), 30);
  EXPECT_EQ(Rows()->MadeFollowerCount(), 0);
  Root->SetActiveRange(5, 9, 1);
  EXPECT_EQ(Rows()->MadeFollowerCount(), 5);
  EXPECT_EQ(Extent->LastEnsuredFrom(), 5);
  EXPECT_EQ(Extent->LastEnsuredTo(), 9);
  TBoldQueueable::DisplayAll();
  // Row 5 is the second of the lettered vendors, since Va sits at index 4; likewise row 9 is Vf.
  EXPECT_EQ(Cell(5), "Vb");
  EXPECT_EQ(Cell(9), "Vf");
  EXPECT_EQ(Rows()->Followers(4), nullptr);
  // Moving the window frees the rows that left it.
  Root->SetActiveRange(8, 12, 1);
  // Rows 8 and 9 belong to both windows, 5 to 7 are freed and 10 to 12 are made, so the number
  // stays 5.
  EXPECT_EQ(Rows()->MadeFollowerCount(), 5);
  EXPECT_EQ(Rows()->Followers(5), nullptr);
  TBoldQueueable::DisplayAll();
  EXPECT_EQ(Cell(12), "Vi");
}

TEST_F(ListFollowers, TheFetchedRangeIsWidenedToBlocksAndClamped) {
  struct Case {
    // First is rounded down and Last up to a multiple of Block, then both are clamped to the list.
    // 5..9 with block 4 gives 4..12; 20..40 with block 8 gives 16..40, cut to 29, the last of 30
    // rows.
    Integer First, Last, Block, From, To;
  } cases[] = {{5, 9, 1, 5, 9}, {5, 9, 4, 4, 12}, {20, 40, 8, 16, 29}, {-3, 2, 10, 0, 10}};
  TBoldQueueable::DisplayAll();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.First);
    Root->SetActiveRange(c.First, c.Last, c.Block);
    EXPECT_EQ(Extent->LastEnsuredFrom(), c.From);
    EXPECT_EQ(Extent->LastEnsuredTo(), c.To);
  }
  // Widening concerns only what is fetched. For -3..2 the extent was asked for 0..10, but the
  // active rows are 0..2 and only those three have followers.
  EXPECT_EQ(Rows()->FirstActive(), 0);
  EXPECT_EQ(Rows()->LastActive(), 2);
  EXPECT_EQ(Rows()->MadeFollowerCount(), 3);
  TBoldQueueable::DisplayAll();
}

TEST_F(ListFollowers, AChangeOfTheListRebuildsTheRows) {
  Root->SetActiveRange(0, 3, 1);
  TBoldQueueable::DisplayAll();
  TBoldFollower* row0 = Rows()->Followers(0);
  TBoldObject* v = Make("Vendor");
  EXPECT_EQ(Root->State(), bfsOutOfDate);
  TBoldQueueable::DisplayAll();
  EXPECT_EQ(Rows()->Count(), 31);
  EXPECT_EQ(Rows()->Followers(0), row0);  // reused
  v->Delete();
  Vendors[0]->Delete();
  TBoldQueueable::DisplayAll();
  // 31 rows less the two deleted vendors. Row 0 now stands for the former second vendor, and its
  // cell must have been read again to show "Blue".
  EXPECT_EQ(Rows()->Count(), 29);
  ASSERT_NE(Rows()->Followers(0), nullptr);
  EXPECT_EQ(Rows()->Followers(0)->Element(), Vendors[1]);
  EXPECT_EQ(Rows()->Followers(0)->SubFollowerCount(), 1);
  EXPECT_EQ(Rows()->Followers(0)->State(), bfsCurrent);
  EXPECT_EQ(Cell(0), "Blue");
  Root->SetElement(nullptr);
  TBoldQueueable::DisplayAll();
  EXPECT_EQ(Rows()->Count(), 0);
}

TEST_F(ListFollowers, NilElementModeAddsARowWithoutElement) {
  struct Case {
    TBoldNilElementMode Mode;
    // NilRow is -1 when the mode adds no such row. With neAddLast the elements take rows 0 to 29
    // and the empty row comes after them, at 30.
    Integer NilRow, FirstElementRow;
  } cases[] = {{neNone, -1, 0}, {neInsertFirst, 0, 1}, {neAddLast, 30, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Mode);
    ListCtrl->SetNilElementMode(c.Mode);
    TBoldQueueable::DisplayAll();
    // The range reaches past the end on purpose, so that row 30 gets a follower when there is one.
    Root->SetActiveRange(0, 40, 1);
    TBoldQueueable::DisplayAll();
    EXPECT_EQ(Rows()->Count(), c.Mode == neNone ? 30 : 31);
    if (c.NilRow >= 0) {
      EXPECT_EQ(Rows()->Followers(c.NilRow)->Element(), nullptr);
    }
    EXPECT_EQ(Rows()->Followers(c.FirstElementRow)->Element(), Vendors[0]);
    // The 30 is the number of elements without the nil row. With neInsertFirst row 1 maps to list
    // index 0 and back again; in the other modes row and index agree.
    EXPECT_EQ(TBoldAsFollowerListRenderer::RowToListIndex(ListCtrl, c.FirstElementRow, 30), 0);
    EXPECT_EQ(TBoldAsFollowerListRenderer::ListIndexToRow(ListCtrl, 0, 30), c.FirstElementRow);
  }
}

TEST_F(ListFollowers, SelectedRowsKeepAFollowerOutsideTheWindow) {
  TBoldQueueable::DisplayAll();
  Root->SetActiveRange(0, 4, 1);
  Rows()->SetSelected(2, true);
  Rows()->SetSelected(20, true);
  EXPECT_EQ(Rows()->SelectedIndexes(), (std::vector<Integer>{2, 20}));
  Root->SetActiveRange(10, 12, 1);
  EXPECT_NE(Rows()->Followers(2), nullptr);
  // Three rows of the window 10..12 plus the selected rows 2 and 20, which are both outside it.
  // Clearing the selection leaves just the three.
  EXPECT_EQ(Rows()->MadeFollowerCount(), 5);
  Rows()->ClearSelection();
  EXPECT_EQ(Rows()->SelectedCount(), 0);
  EXPECT_EQ(Rows()->MadeFollowerCount(), 3);
  TBoldQueueable::DisplayAll();
}

TEST_F(ListFollowers, InsertAndDeleteOfRowFollowersAreTold) {
  Integer inserted = 0, deleted = 0;
  ListCtrl->SetOnAfterInsertItem([&](TBoldFollower*) { ++inserted; });
  ListCtrl->SetOnAfterDeleteItem([&](TBoldFollower*) { ++deleted; });
  Root->SetActiveRange(0, 4, 1);
  TBoldQueueable::DisplayAll();
  EXPECT_EQ(inserted, 5);
  Root->SetActiveRange(3, 4, 1);
  // Narrowing 0..4 to 3..4 drops rows 0, 1 and 2, and each is told once.
  EXPECT_EQ(deleted, 3);
  TBoldQueueable::DisplayAll();
  // The callbacks refer to locals of this test, while TearDown frees the remaining row followers
  // later, so they have to be removed before the test returns.
  ListCtrl->SetOnAfterInsertItem(nullptr);
  ListCtrl->SetOnAfterDeleteItem(nullptr);
}

TEST_F(ListFollowers, StartDragTakesTheSelectedRowsElements) {
  Root->SetActiveRange(0, 4, 1);
  TBoldQueueable::DisplayAll();
  Rows()->SetSelected(1, true);
  Rows()->SetSelected(25, true);  // outside the window: the element comes from the list
  EXPECT_TRUE(ListCtrl->DragStart(Root));
  // This is the one shared drag list, so the same pointer shows the effect of the later EndDrag.
  TBoldObjectList* d = TBoldGUIHandler::DraggedObjects();
  ASSERT_EQ(d->Count(), 2);
  EXPECT_EQ(d->BoldObjects(0), Vendors[1]);
  EXPECT_EQ(d->BoldObjects(1), Vendors[25]);
  EXPECT_EQ(Raised([&] { ListCtrl->DragStart(Root); }),
            "TBoldAsFollowerListRenderer.DefaultStartDrag: TBoldGUIHandler.DraggedObjects not cleared");
  // The refused second start neither adds to the first drag nor clears it.
  EXPECT_EQ(d->Count(), 2);
  ListCtrl->EndDrag();
  EXPECT_EQ(d->Count(), 0);
  ListCtrl->SetDragMode(bdgNone);
  EXPECT_FALSE(ListCtrl->DragStart(Root));
  EXPECT_EQ(d->Count(), 0);
}

TEST_F(Followers, DefaultDragDropByDropMode) {
  TBoldAsFollowerListRenderer* r = TBoldAsFollowerListRenderer::DefaultRenderer();
  struct Case {
    TBoldDropMode Mode;
    Integer Index;
    std::vector<int> Dragged;  // vendor numbers; 0..1 start in the list
    // Dragged objects go in at Index one after another and keep their order: 2 and 3 inserted at 1
    // into 0, 1 give 0, 2, 3, 1. An object that is already in the list is moved, so it never
    // appears twice.
    std::vector<int> Result;
  } cases[] = {
      {bdpAppend, 0, {2, 3}, {0, 1, 2, 3}},
      {bdpInsert, 1, {2, 3}, {0, 2, 3, 1}},
      {bdpInsert, 99, {2}, {0, 2, 1}},       // clamped to count - 1
      {bdpInsert, 0, {1}, {1, 0}},           // already there: moved
      {bdpInsert, 0, {2, 1}, {2, 1, 0}},
      {bdpNone, 0, {2}, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Mode);
    TOwnedPtr<TBoldObjectList> list(New<TBoldObjectList>(nullptr));
    list->Add(Vendors[0]);
    list->Add(Vendors[1]);
    TBoldGUIHandler::ClearDraggedObjects();
    for (int i : c.Dragged) TBoldGUIHandler::DraggedObjects()->Add(Vendors[i]);
    r->DefaultDragDrop(list.get(), c.Mode, c.Index);
    // Turns the list back into vendor numbers, so that it can be compared with Result.
    std::vector<int> got;
    for (Integer i = 0; i < list->Count(); ++i)
      got.push_back(int(std::find(Vendors.begin(), Vendors.end(), list->BoldObjects(i)) - Vendors.begin()));
    EXPECT_EQ(got, c.Result);
  }
  TOwnedPtr<TBoldObjectList> list(New<TBoldObjectList>(nullptr));
  EXPECT_EQ(Raised([&] { r->DefaultDragDrop(list.get(), bdpReplace, 0); }),
            "TBoldAsFollowerListRenderer.DefaultDragDrop: Replace not implemented yet");
  // The message was checked just above; this second call checks the exception's type. Neither call
  // may have touched the list.
  EXPECT_THROW(r->DefaultDragDrop(list.get(), bdpReplace, 0), EBoldFeatureNotImplementedYet);
  EXPECT_EQ(list->Count(), 0);
}

TEST_F(Followers, DraggedObjectsMayBeDroppedOnConformingMutableTargets) {
  TBoldObject* industry = Make("Industry");
  TBoldObject* industry2 = Make("Industry");
  TBoldMember* link = M(Vendors[0], "vendorIndustry");
  // The two ends of one association: a vendor has a single industry link, while an industry has a
  // list of vendors. A list takes append and insert; the link takes replace, and only with exactly
  // one object of the right class.
  TBoldMember* vendorsOfIndustry = M(industry, "isIndustryFor");
  TBoldMember* name = M(Vendors[0], "name");
  struct Case {
    const char* What;
    TBoldElement* Target;
    std::vector<TBoldObject*> Dragged;
    TBoldDropMode Mode;
    bool Accepted;
  } cases[] = {
      {"nothing dragged", vendorsOfIndustry, {}, bdpAppend, false},
      {"vendors on a vendor list", vendorsOfIndustry, {Vendors[1], Vendors[2]}, bdpAppend, true},
      {"insert", vendorsOfIndustry, {Vendors[1]}, bdpInsert, true},
      {"replace on a list", vendorsOfIndustry, {Vendors[1]}, bdpReplace, false},
      {"none", vendorsOfIndustry, {Vendors[1]}, bdpNone, false},
      {"an industry on a vendor list", vendorsOfIndustry, {industry}, bdpAppend, false},
      {"an industry on the link", link, {industry}, bdpReplace, true},
      {"two on a link", link, {industry, industry2}, bdpReplace, false},
      {"a vendor on the industry link", link, {Vendors[1]}, bdpReplace, false},
      {"an attribute", name, {Vendors[1]}, bdpReplace, false},
      {"nil target", nullptr, {Vendors[1]}, bdpAppend, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TBoldGUIHandler::ClearDraggedObjects();
    for (TBoldObject* o : c.Dragged) TBoldGUIHandler::DraggedObjects()->Add(o);
    EXPECT_EQ(TBoldGUIHandler::DraggedObjectsAssignable(c.Target, c.Mode), c.Accepted);
  }
  // A single follower on the link takes the dropped industry.
  auto* sc = New<TBoldSingleFollowerController>(nullptr);
  sc->SetExpression("vendorIndustry");
  TBoldGUIHandler::ClearDraggedObjects();
  TBoldGUIHandler::DraggedObjects()->Add(industry);
  TBoldFollower* f = Follow(Vendors[0], sc);
  EXPECT_TRUE(sc->DragOver(f, nullptr, -1));
  sc->DragDrop(f, nullptr, -1);
  // The drop reached the vendor's link directly, without a call to Apply.
  EXPECT_EQ(As<TBoldObjectReference>(link)->BoldObject(), industry);
  sc->EndDrag();
  EXPECT_EQ(TBoldGUIHandler::DraggedObjects()->Count(), 0);
  TBoldQueueable::DisplayAll();
  // sc is freed in this test, so its follower must go before it and must not be left in Made for
  // TearDown.
  Made.clear();
  f->Free();
  sc->Free();
}

TEST_F(Followers, AFreedElementLeavesTheFollowerEmpty) {
  auto* temp = New<TBoldObjectList>(nullptr);
  TBoldFollower* f = Follow(temp);
  // Set before the queue runs, so "name" is not evaluated against a list.
  Ctrl->SetExpression("");
  TBoldQueueable::DisplayAll();
  temp->Free();
  // The follower gave up its pointer when the list was freed, so the display run that follows does
  // not touch a dead element.
  EXPECT_EQ(f->Element(), nullptr);
  TBoldQueueable::DisplayAll();
  EXPECT_EQ(Shown(f), "");
}

TEST(BoldExceptionHandler, IsFoundOnTheFormOfTheComponent) {
  TOwnedPtr<TComponent> app(New<TComponent>(nullptr));
  auto* form = New<TComponent>(app.get());
  auto* frame = New<TComponent>(form);
  auto* edit = New<TComponent>(frame);
  auto* other = New<TComponent>(app.get());
  EXPECT_EQ(TBoldExceptionHandler::FindExceptionHandler(edit), nullptr);
  // The handler belongs to the form. The search from edit passes through frame to reach it,
  // whereas other hangs directly under app and finds nothing.
  auto* h = New<TBoldExceptionHandler>(form);
  EXPECT_EQ(TBoldExceptionHandler::FindExceptionHandler(edit), h);
  EXPECT_EQ(TBoldExceptionHandler::FindExceptionHandler(frame), h);
  EXPECT_EQ(TBoldExceptionHandler::FindExceptionHandler(other), nullptr);
  EXPECT_EQ(TBoldExceptionHandler::FindExceptionHandler(nullptr), nullptr);
  bool discard = true;
  EBold e("bad value");
  // Without a callback the handler reports the exception as not handled, and it also resets
  // discard, which was true on entry.
  EXPECT_FALSE(h->HandleApplyException(e, edit, nullptr, discard));
  EXPECT_FALSE(discard);
  h->SetOnApplyException([](const Exception& E, TComponent*, TBoldElement*, bool& Discard) {
    Discard = E.Message() == "bad value";
    return true;
  });
  EXPECT_TRUE(h->HandleApplyException(e, edit, nullptr, discard));
  EXPECT_TRUE(discard);
}

TEST_F(Followers, TheAutoFormRegistryAsksItsProvidersLastFirst) {
  auto& reg = TBoldAutoFormProviderRegistry::Instance();
  // The registry is a single shared instance, so this test relies on others leaving it empty and
  // has to unregister its own providers, which refer to its locals.
  EXPECT_EQ(reg.Count(), 0);
  EXPECT_EQ(reg.FormForElement(Vendors[0]), nullptr);
  TOwnedPtr<TComponent> f1(New<TComponent>(nullptr)), f2(New<TComponent>(nullptr));
  Integer a = reg.Register([&](TBoldElement*) { return f1.get(); });
  Integer b = reg.Register([&](TBoldElement* E) { return E == Vendors[1] ? f2.get() : nullptr; });
  EXPECT_EQ(reg.FormForElement(Vendors[1]), f2.get());
  // The later provider is asked first and returns null for this vendor, so the question passes on
  // to the earlier one.
  EXPECT_EQ(reg.FormForElement(Vendors[0]), f1.get());
  // The first provider would answer for any element, so a null result shows that a nil element is
  // not put to it.
  EXPECT_EQ(reg.FormForElement(nullptr), nullptr);
  reg.Unregister(a);
  reg.Unregister(b);
  EXPECT_EQ(reg.Count(), 0);
}

TEST(BoldEnumerations, StreamWithEveryIdentifier) {
  struct Case {
    PTypeInfo Type;
    // The position of a name must equal the value of its enumerator; both directions are checked,
    // name to value and value to name.
    std::vector<String> Names;
  } cases[] = {
      {TypeInfo_TBoldApplyPolicy(), {"bapChange", "bapExit", "bapDemand"}},
      {TypeInfo_TBoldDragMode(), {"bdgNone", "bdgSelection"}},
      {TypeInfo_TBoldDropMode(), {"bdpNone", "bdpAppend", "bdpInsert", "bdpReplace"}},
      {TypeInfo_TBoldNilElementMode(), {"neNone", "neInsertFirst", "neAddLast"}},
      {TypeInfo_TBoldDeleteMode(), {"dmDefault", "dmRemoveFromList", "dmDelete", "dmUnlinkAllAndDelete"}},
  };
  for (const Case& c : cases)
    for (size_t i = 0; i < c.Names.size(); ++i) {
      EXPECT_EQ(GetEnumName(c.Type, Integer(i)), c.Names[i]);
      EXPECT_EQ(GetEnumValue(c.Type, c.Names[i]), Integer(i));
    }
  // Published: a list controller's modes are read and written by name.
  TOwnedPtr<TBoldControllerList> cl(New<TBoldControllerList>(nullptr));
  // Declared after cl, so it is destroyed first, while the controller list it was given still
  // exists.
  TOwnedPtr<TBoldAsFollowerListController> lc(New<TBoldAsFollowerListController>(nullptr, cl.get()));
  SetEnumProp(lc.get(), "DropMode", "bdpInsert");
  EXPECT_EQ(lc->DropMode(), bdpInsert);
  EXPECT_EQ(GetEnumProp(lc.get(), "NilElementMode"), "neNone");
}

}  // namespace
