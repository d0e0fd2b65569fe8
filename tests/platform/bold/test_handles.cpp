// Handles: rooted values derived lazily with subscription, list handles with comparer and
// filter, current index rules, cursor and variable handles.
#include <gtest/gtest.h>

#include "platform/bold/handles.h"
#include "platform/classes/stringlist.h"
#include "platform/rtl/strings.h"
#include "tests/platform/bold/bold_fixture.h"

using namespace bold_fixture;

namespace {

// Four vendors are created in the order Delta, Acme, Cobalt, Blue, and the tests refer to them by
// position as Vendors[0] to Vendors[3]. A list in source order therefore reads Delta, Acme,
// Cobalt, Blue and one sorted by name reads Acme, Blue, Cobalt, Delta, so the two can be told
// apart.
struct Handles : ::testing::Test {
  void SetUp() override {
    // Form owns the components made below it, so resetting it in TearDown frees them and SH needs
    // no freeing of its own.
    Form.reset(New<TComponent>(nullptr));
    auto* model = New<TBoldModel>(Form.get());
    model->Model()->SetText(ModelText);
    auto* ti = New<TBoldSystemTypeInfoHandle>(Form.get());
    ti->SetBoldModel(model);
    SH = New<TBoldSystemHandle>(Form.get());
    SH->SetSystemTypeInfoHandle(ti);
    // Activation comes after the type information is attached and before the vendors are added,
    // because AddVendor works on SH->System().
    SH->SetActive(true);
    for (const char* n : {"Delta", "Acme", "Cobalt", "Blue"}) AddVendor(n);
  }
  void TearDown() override { Form.reset(); }
  TBoldSystem* Sys() { return SH->System(); }
  // The object enters the class extent and Vendors together, which keeps the index in Vendors
  // equal to the creation order.
  TBoldObject* AddVendor(const String& Name) {
    TBoldObject* v = Sys()->CreateNewObjectByExpressionName("Vendor");
    SetName(v, Name);
    Vendors.push_back(v);
    return v;
  }
  static void SetName(TBoldObject* V, const String& S) {
    As<TBAString>(V->BoldMemberByExpressionName("name"))->SetAsString(S);
  }
  // The cast is unchecked, so pass only elements that are objects, not attribute values or lists.
  static String Name(TBoldElement* V) {
    return As<TBAString>(static_cast<TBoldObject*>(V)->BoldMemberByExpressionName("name"))->AsString();
  }
  TBoldListHandle* VendorList() {
    auto* h = New<TBoldListHandle>(Form.get());
    h->SetStaticSystemHandle(SH);
    h->SetExpression("Vendor.allInstances");
    return h;
  }
  // A null list gives an empty string. The comma goes before each element but the first, so two
  // names read "Acme,Blue".
  static String Names(TBoldList* L) {
    String s;
    for (Integer i = 0; L && i < L->Count(); ++i) s += (i ? "," : "") + Name(L->Elements(i));
    return s;
  }
  // OnCompare gives the order and OnSubscribe names the member that the order depends on. Without
  // the second, a renamed vendor would not mark a sorted list as dirty.
  TBoldComparer* ByName() {
    auto* c = New<TBoldComparer>(Form.get());
    c->SetOnCompare([](TBoldElement* a, TBoldElement* b) { return CompareStr(Name(a), Name(b)); });
    c->SetOnSubscribe([](TBoldElement* e, TBoldSubscriber* s) {
      static_cast<TBoldObject*>(e)->BoldMemberByExpressionName("name")->DefaultSubscribe(s);
    });
    return c;
  }
  TOwnedPtr<TComponent> Form;
  TBoldSystemHandle* SH = nullptr;
  std::vector<TBoldObject*> Vendors;
};

TEST_F(Handles, ARootedHandleDerivesItsValueOnceAndTellsOfAChangeOnce) {
  auto* h = New<TBoldExpressionHandle>(Form.get());
  h->SetStaticSystemHandle(SH);
  h->SetExpression("Vendor.allInstances->size");
  TCounter c;
  // Subscribing does not derive the value: ValueValid is still false until Value is read.
  h->AddSmallSubscription(&c.Subscriber, {beValueIdentityChanged}, 0);
  EXPECT_FALSE(h->ValueValid());
  EXPECT_EQ(h->Value()->AsString(), "4");
  EXPECT_TRUE(h->ValueValid());
  EXPECT_EQ(h->StaticBoldType()->ExpressionName(), "Integer");
  // The value had been read, so this creation invalidates it and sends a message. The next
  // creation finds it already invalid and stays silent, and the later read counts both: 4 + 2 = 6.
  AddVendor("Echo");
  EXPECT_EQ(c.Count, 1);
  AddVendor("Foxtrot");  // not read since: no second message
  EXPECT_EQ(c.Count, 1);
  EXPECT_EQ(h->Value()->AsString(), "6");
  // The read just before made the value valid again, so a new expression counts as a change of a
  // known value and the total goes to 2.
  h->SetExpression("Vendor.allInstances->first.name");
  EXPECT_EQ(c.Count, 2);
  EXPECT_EQ(h->Value()->AsString(), "Delta");
  // This value depends on the name of the first vendor as well as on the extent, so a rename alone
  // invalidates it.
  SetName(Vendors[0], "Dora");
  EXPECT_EQ(c.Count, 3);
  EXPECT_EQ(h->Value()->AsString(), "Dora");
  // The system going away is heard as well.
  SH->SetActive(false);
  EXPECT_EQ(c.Count, 4);
  EXPECT_EQ(h->Value(), nullptr);
}

TEST_F(Handles, RootHandlesChainAndRefuseLoops) {
  TBoldListHandle* list = VendorList();
  auto* name = New<TBoldExpressionHandle>(Form.get());
  // A handle rooted in a list handle evaluates on that handle's current element, not on the list,
  // so "name" gives the text of Vendors[0].
  name->SetRootHandle(list);
  name->SetExpression("name");
  EXPECT_EQ(name->Value()->AsString(), "Delta");
  EXPECT_EQ(name->StaticBoldType()->ExpressionName(), "String");
  TCounter c;
  name->AddSmallSubscription(&c.Subscriber, {beValueIdentityChanged}, 0);
  // Moving the root's current element changes what the dependent handle stands on, so it reports a
  // new value although its own settings are untouched.
  list->SetCurrentIndex(2);
  EXPECT_EQ(c.Count, 1);
  EXPECT_EQ(name->Value()->AsString(), "Cobalt");
  list->SetName("blhVendors");
  // The list is already the root of name, so the reverse link would close a circle of two. The
  // next line tries the circle of one. The message starts with the handle's name, which is empty
  // for the second handle, hence the leading colon.
  EXPECT_EQ(Raised([&] { list->SetRootHandle(name); }), "blhVendors: RootHandle would make a loop");
  EXPECT_EQ(Raised([&] { name->SetRootHandle(name); }), ": RootHandle would make a loop");
  // Freeing the root clears the reference held by the dependent handle and counts as a change of
  // its value, from 1 to 2.
  list->Free();
  EXPECT_EQ(name->RootHandle(), nullptr);
  EXPECT_EQ(c.Count, 2);
}

TEST_F(Handles, CurrentIndexIsClampedAndTheSameIndexSendsNothing) {
  TBoldListHandle* h = VendorList();
  EXPECT_EQ(h->Count(), 4);
  EXPECT_EQ(h->CurrentIndex(), 0);  // a list with elements starts on its first
  TCounter cur;
  h->AddSmallSubscription(&cur.Subscriber, {beCurrentChanged}, 0);
  struct Case {
    Integer Set, Expected;
    // Events is the running total, so the cases depend on their order. With four vendors 17 is
    // clamped to 3 and sends the second event; setting 3 next changes nothing and the total stays
    // 2. Below zero the floor is -1, meaning no current element, so -5 and -1 are the same
    // setting.
    int Events;
  } cases[] = {{2, 2, 1}, {2, 2, 1}, {17, 3, 2}, {3, 3, 2}, {-5, -1, 3}, {-1, -1, 3}, {0, 0, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Set);
    h->SetCurrentIndex(c.Set);
    EXPECT_EQ(h->CurrentIndex(), c.Expected);
    EXPECT_EQ(cur.Count, c.Events);
  }
  EXPECT_EQ(h->CurrentElement(), Vendors[0]);
  EXPECT_EQ(h->CurrentBoldObject(), Vendors[0]);
  // The value of a list handle is its current element, and its static type is the element type.
  // The list itself is reached through List or MutableList.
  EXPECT_EQ(h->Value(), Vendors[0]);
  EXPECT_EQ(h->ListElementType()->ExpressionName(), "Vendor");
  EXPECT_EQ(h->StaticBoldType()->ExpressionName(), "Vendor");
  // The expression gives the class extent itself, not a copy, so changes made through MutableList
  // act on the extent.
  EXPECT_EQ(h->MutableList(), Sys()->ClassByExpressionName("Vendor"));
}

TEST_F(Handles, TheNavigatorMovesAndEnablesByTheCurrentIndex) {
  TBoldListHandle* h = VendorList();
  struct Case {
    Integer Current;
    // First and Prior need an index above 0, Next and Last an index below the last one. At -1 the
    // list still has elements ahead, so the forward pair is enabled.
    bool First, Prior, Next, Last;
  } states[] = {{-1, false, false, true, true}, {0, false, false, true, true},
                {2, true, true, true, true}, {3, true, true, false, false}};
  for (const Case& c : states) {
    SCOPED_TRACE(c.Current);
    h->SetCurrentIndex(c.Current);
    EXPECT_EQ(BoldNavigatorEnabled(h, nbFirst), c.First);
    EXPECT_EQ(BoldNavigatorEnabled(h, nbPrior), c.Prior);
    EXPECT_EQ(BoldNavigatorEnabled(h, nbNext), c.Next);
    EXPECT_EQ(BoldNavigatorEnabled(h, nbLast), c.Last);
  }
  struct Move {
    Integer From;
    TBoldNavigateBtn Button;
    // Next from -1 lands on 0. The last two moves press a button that is disabled at that
    // position, and the index stays where it was.
    Integer To;
  } moves[] = {{-1, nbNext, 0}, {2, nbFirst, 0}, {2, nbPrior, 1}, {2, nbNext, 3},
               {0, nbLast, 3},  {3, nbNext, 3},  {0, nbPrior, 0}};
  for (const Move& m : moves) {
    SCOPED_TRACE(m.Button);
    h->SetCurrentIndex(m.From);
    BoldNavigatorClick(h, m.Button);
    EXPECT_EQ(h->CurrentIndex(), m.To);
  }
  EXPECT_FALSE(BoldNavigatorEnabled(nullptr, nbFirst));
  // This fixture creates no Industry, so the same handle now has an empty list and no direction to
  // move in.
  h->SetExpression("Industry.allInstances");
  for (TBoldNavigateBtn b : {nbFirst, nbPrior, nbNext, nbLast}) EXPECT_FALSE(BoldNavigatorEnabled(h, b));
}

TEST_F(Handles, AnEmptyListGetsElementZeroCurrentWhenItFills) {
  auto* h = New<TBoldListHandle>(Form.get());
  h->SetStaticSystemHandle(SH);
  h->SetExpression("Industry.allInstances");
  EXPECT_EQ(h->Count(), 0);
  EXPECT_EQ(h->CurrentIndex(), -1);
  EXPECT_EQ(h->CurrentElement(), nullptr);
  EXPECT_EQ(h->CurrentBoldObject(), nullptr);
  // Nobody sets the index here: the move from -1 to 0 follows from the list getting its first
  // element.
  TBoldObject* i = Sys()->CreateNewObjectByExpressionName("Industry");
  EXPECT_EQ(h->CurrentIndex(), 0);
  EXPECT_EQ(h->CurrentElement(), i);
  // The current element deleted: the index stays, clamped.
  i->Delete();
  // The deleted object was the sole element, so the highest index left is -1.
  EXPECT_EQ(h->CurrentIndex(), -1);
}

TEST_F(Handles, AComparerSortsIntoADerivedListThatKeepsItsIdentity) {
  TBoldListHandle* h = VendorList();
  // Cobalt sits at index 2 both in source order and when sorted, so the checks after sorting
  // cannot tell identity from position. The rename further down can.
  h->SetCurrentIndex(2);  // Cobalt
  h->SetBoldComparer(ByName());
  TBoldList* sorted = h->List();
  // Sorting fills a separate read-only list, and MutableList goes on giving the source.
  EXPECT_NE(sorted, h->MutableList());
  EXPECT_EQ(Names(sorted), "Acme,Blue,Cobalt,Delta");
  EXPECT_FALSE(sorted->Mutable());
  EXPECT_EQ(h->CurrentElement(), Vendors[2]);  // kept by identity
  EXPECT_EQ(h->CurrentIndex(), 2);
  TCounter listChanged;
  sorted->AddSmallSubscription(&listChanged.Subscriber, {beListChanged}, 0);
  const Integer derived = h->DeriveCount();
  h->List();
  h->Count();
  EXPECT_EQ(h->DeriveCount(), derived);  // nothing changed: not derived again
  // A change of what the comparer reads marks it dirty; reading derives it again.
  SetName(Vendors[1], "Zulu");  // Acme
  // The message goes out at the rename, before anything is derived again, which is why the list is
  // still dirty on the next line.
  EXPECT_EQ(listChanged.Count, 1);
  EXPECT_TRUE(h->ListDirty());
  // The same list object is refilled, so subscriptions placed on it and pointers to it stay good
  // across derivations.
  EXPECT_EQ(h->List(), sorted);
  EXPECT_EQ(Names(sorted), "Blue,Cobalt,Delta,Zulu");
  EXPECT_EQ(h->CurrentElement(), Vendors[2]);
  // Acme left the front to become Zulu, so Cobalt moved from 2 to 1 and the index followed the
  // element.
  EXPECT_EQ(h->CurrentIndex(), 1);
  // A new source element, and an element removed from the extent (deleted).
  AddVendor("Alpha");
  EXPECT_EQ(Names(h->List()), "Alpha,Blue,Cobalt,Delta,Zulu");
  // The removal has to go through the source list, since the sorted one is not mutable. Removing
  // from an extent deletes the object and does not merely drop it from a list.
  h->MutableList()->Remove(Vendors[3]);  // Blue
  EXPECT_TRUE(Vendors[3]->BoldObjectIsDeleted());
  EXPECT_EQ(Names(h->List()), "Alpha,Cobalt,Delta,Zulu");
  // Removing the comparer gives the source list; setting it again sorts again.
  TBoldComparer* c = h->BoldComparer();
  h->SetBoldComparer(nullptr);
  EXPECT_EQ(h->List(), h->MutableList());
  // This is creation order with the edits applied: Acme reads Zulu, Blue is gone and Alpha came
  // last.
  EXPECT_EQ(Names(h->List()), "Delta,Zulu,Cobalt,Alpha");
  h->SetBoldComparer(c);
  EXPECT_EQ(Names(h->List()), "Alpha,Cobalt,Delta,Zulu");
  // The comparer's own change (new criteria) sorts again, and its freeing is followed.
  c->SetOnCompare([](TBoldElement* a, TBoldElement* b) { return CompareStr(Name(b), Name(a)); });
  // The swapped arguments turn the order round.
  EXPECT_EQ(Names(h->List()), "Zulu,Delta,Cobalt,Alpha");
  c->Free();
  EXPECT_EQ(h->BoldComparer(), nullptr);
  EXPECT_EQ(h->List(), h->MutableList());
}

TEST_F(Handles, SortingIsStableAndPreparedOncePerSort) {
  TBoldListHandle* h = VendorList();
  SetName(Vendors[2], "Acme");  // two Acmes: the source order stays between them
  auto* c = New<TBoldComparer>(Form.get());
  h->SetBoldComparer(c);  // sorted from the first derivation on
  EXPECT_EQ(h->MutableList(), Sys()->ClassByExpressionName("Vendor"));
  std::vector<String> keys;
  int prepared = 0, ended = 0, compared = 0;
  // Keys are read once for the whole sort and stored by position in the list that is passed in.
  // The prepared comparison gets those positions, not elements, so keys is usable only between
  // this call and OnEndSort.
  c->SetOnPrepareSort([&](TBoldList* L) {
    ++prepared;
    keys.clear();
    for (Integer i = 0; i < L->Count(); ++i) keys.push_back(Name(L->Elements(i)));
  });
  c->SetOnEndSort([&](TBoldList*) {
    ++ended;
    keys.clear();
  });
  c->SetOnComparePrepared([&](Integer a, Integer b) {
    ++compared;
    return CompareStr(keys[a], keys[b]);
  });
  h->SetBoldComparer(c);
  TBoldList* l = h->List();
  EXPECT_EQ(Names(l), "Acme,Acme,Blue,Delta");
  // Vendors[1] was created before Vendors[2], and with equal names that order decides.
  EXPECT_EQ(l->Elements(0), Vendors[1]);
  EXPECT_EQ(l->Elements(1), Vendors[2]);
  EXPECT_EQ(prepared, 1);
  EXPECT_EQ(ended, 1);
  EXPECT_GT(compared, 0);
  EXPECT_TRUE(keys.empty());
}

TEST_F(Handles, SortKeysOrderByteWiseStablyWhateverTheirLength) {
  TBoldListHandle* h = VendorList();
  const String longTail(60, 'x');  // keys beyond the inline room compare alike
  struct Case {
    const char* Name;
    // The explicit length keeps the zero byte inside the key; a plain C string would end at it.
    // The order is "b", zero, "a", then "b", zero, "z", then the two long keys, which share 61
    // bytes and differ in the last one. That gives Cobalt, Delta, Blue, Acme.
    String Key;
  } keys[] = {{"Delta", String("b\0z", 3)}, {"Acme", "b" + longTail + "2"},
              {"Cobalt", String("b\0a", 3)}, {"Blue", "b" + longTail + "1"}};
  auto* c = New<TBoldComparer>(Form.get());
  int prepared = 0, ended = 0;
  c->SetOnPrepareSort([&](TBoldList*) { ++prepared; });
  c->SetOnEndSort([&](TBoldList*) { ++ended; });
  c->SetOnGetSortKey([&](TBoldElement* e) {
    for (const Case& k : keys)
      if (Name(e) == k.Name) return k.Key;
    return String();
  });
  h->SetBoldComparer(c);
  EXPECT_EQ(Names(h->List()), "Cobalt,Delta,Blue,Acme");
  EXPECT_EQ(prepared, 1);
  EXPECT_EQ(ended, 1);
  // Equal keys keep the source order.
  keys[0].Key = keys[2].Key;
  // The callback reads keys by reference and the comparer cannot see that the array changed, so it
  // has to be told. Delta and Cobalt now share a key, and Delta is first in the source.
  c->Changed();
  EXPECT_EQ(Names(h->List()), "Delta,Cobalt,Blue,Acme");
}

TEST_F(Handles, AFilterChoosesElementsAndIsFollowed) {
  TBoldListHandle* h = VendorList();
  auto* f = New<TBoldFilter>(Form.get());
  String prefix = "C";
  // Returning true keeps the element, so the prefix names what is left out: "C" drops Cobalt.
  f->SetOnFilter([&](TBoldElement* e) { return !AnsiStartsStr(prefix, Name(e)) ; });
  f->SetOnSubscribe([](TBoldElement* e, TBoldSubscriber* s) {
    static_cast<TBoldObject*>(e)->BoldMemberByExpressionName("name")->DefaultSubscribe(s);
  });
  h->SetBoldFilter(f);
  EXPECT_EQ(Names(h->List()), "Delta,Acme,Blue");
  SetName(Vendors[0], "Charlie");
  EXPECT_EQ(Names(h->List()), "Acme,Blue");
  prefix = "A";
  // The prefix lives outside the elements, so no subscription notices it. With "A" Acme drops out,
  // and Charlie and Cobalt come back in source order.
  f->Changed();
  EXPECT_EQ(Names(h->List()), "Charlie,Cobalt,Blue");
  // Filtered, then sorted.
  h->SetBoldComparer(ByName());
  EXPECT_EQ(Names(h->List()), "Blue,Charlie,Cobalt");
  EXPECT_EQ(h->List()->IndexOf(Vendors[2]), 2);
  // An element that was filtered out is not found in the derived list, although it is still in the
  // source.
  EXPECT_EQ(h->List()->IndexOf(Vendors[1]), -1);
  // A derived list refuses additions; elements enter it through the source.
  EXPECT_THROW(h->List()->Add(Vendors[1]), EBold);
}

TEST_F(Handles, VariableHandlesHoldAValueOfTheirOwn) {
  auto* v = New<TBoldVariableHandle>(Form.get());
  v->SetStaticSystemHandle(SH);
  v->SetValueTypeName("Collection(String)");
  TOwnedPtr<TStringList> init(New<TStringList>());
  for (const char* s : {"CA", "DA", "NY"}) init->Add(s);
  // Each line of the string list becomes one element of the collection, converted to the element
  // type.
  v->SetInitialValues(init.get());
  auto* l = dynamic_cast<TBoldList*>(v->Value());
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->AsString(), "CA, DA, NY");
  EXPECT_EQ(v->StaticBoldType()->ExpressionName(), "Collection(String)");
  // A cursor on it: the root's list, sorted.
  auto* cur = New<TBoldCursorHandle>(Form.get());
  cur->SetRootHandle(v);
  EXPECT_EQ(cur->Count(), 3);
  auto* desc = New<TBoldComparer>(Form.get());
  desc->SetOnCompare([](TBoldElement* a, TBoldElement* b) { return CompareStr(b->AsString(), a->AsString()); });
  cur->SetBoldComparer(desc);
  EXPECT_EQ(cur->List()->AsString(), "NY, DA, CA");
  // CA was current before the descending sort and remains so, though it now stands last.
  EXPECT_EQ(cur->CurrentElement()->AsString(), "CA");
  cur->SetName("cur");
  // The elements are strings, and asking for an object raises instead of giving null. The message
  // carries the handle's name, which is why it is set first.
  EXPECT_EQ(Raised([&] { cur->CurrentBoldObject(); }),
            "cur.CurrentBoldObject: Current element is not a TBoldObject");
  // Another type makes the value again and tells.
  TCounter c;
  v->AddSmallSubscription(&c.Subscriber, {beValueIdentityChanged}, 0);
  v->SetValueTypeName("Integer");
  EXPECT_EQ(c.Count, 1);
  // The type change itself did not raise. The initial values are converted when the value is read,
  // so the first text that does not fit shows up here.
  EXPECT_EQ(Raised([&] { v->Value(); }), "'CA' is not a valid value for Integer");
  init->Clear();
  init->Add("42");
  v->SetInitialValues(init.get());
  EXPECT_EQ(v->Value()->AsString(), "42");
  EXPECT_TRUE(v->Value()->Mutable());
  v->SetValueTypeName("Vendor");
  // A variable of a class type holds a reference to an object, and a collection of that class
  // holds an object list.
  EXPECT_NE(dynamic_cast<TBoldObjectReference*>(v->Value()), nullptr);
  v->SetValueTypeName("Collection(Vendor)");
  EXPECT_NE(dynamic_cast<TBoldObjectList*>(v->Value()), nullptr);
  v->SetName("vh");
  // The setter accepts an unknown type name, and the error waits for the read.
  v->SetValueTypeName("Nope");
  EXPECT_EQ(Raised([&] { v->Value(); }), "vh: unknown type Nope");
}

}  // namespace
