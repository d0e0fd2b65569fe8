// The object space: objects and extents, links kept consistent on both ends, lists, delete
// and unlink, deleted objects, typed access and generated code.
#include <gtest/gtest.h>

#include "tests/platform/bold/bold_fixture.h"

using namespace bold_fixture;

namespace {

// The two helpers reach opposite ends of one link: a vendor's single industry, and an industry's
// list of vendors. The tests change one end and read the other.
class BoldObjects : public BoldSpace {
 protected:
  TBoldObjectReference* IndustryOf(TBoldObject* V) { return A<TBoldObjectReference>(V, "vendorIndustry"); }
  TBoldObjectList* VendorsOf(TBoldObject* I) { return A<TBoldObjectList>(I, "isIndustryFor"); }
};

TEST_F(BoldObjects, ObjectsJoinTheExtentsOfTheirClassAndAncestors) {
  TBoldObject* v = Make("Vendor");
  TBoldObject* i = Make("Industry");
  EXPECT_EQ(FSystem->ClassByExpressionName("Vendor")->Count(), 1);
  EXPECT_EQ(FSystem->ClassByExpressionName("Industry")->BoldObjects(0), i);
  TBoldObjectList* all = FSystem->ClassByExpressionName("BusinessClassesRoot");
  ASSERT_EQ(all->Count(), 2);
  // The ancestor's extent holds objects of both classes in the order they were made, so the vendor
  // comes first.
  EXPECT_EQ(all->BoldObjects(0), v);
  EXPECT_EQ(v->BoldType(), FTypeInfo->ClassTypeInfoByExpressionName("Vendor"));
  EXPECT_EQ(v->DisplayName(), "Vendor#" + IntToStr(v->Id()));
  EXPECT_EQ(v->AsString(), v->DisplayName());
  EXPECT_EQ(FSystem->ObjectById(i->Id()), i);
  EXPECT_EQ(FSystem->ObjectCount(), 2);
  EXPECT_TRUE(FSystem->Dirty());
  // Both making an object and asking for an extent raise on an unknown class, rather than return
  // null.
  EXPECT_EQ(Raised([&] { Make("Nothing"); }), "Unknown class Nothing");
  EXPECT_EQ(Raised([&] { FSystem->ClassByExpressionName("Nothing"); }), "Unknown class Nothing");
}

TEST_F(BoldObjects, MembersByIndexAndByExpressionName) {
  TBoldObject* v = Make("Vendor");
  EXPECT_EQ(v->BoldMemberCount(), 10);
  EXPECT_EQ(v->BoldMembers(2), M(v, "debitSum"));
  EXPECT_EQ(v->BoldMembers(2)->Index(), 2);
  EXPECT_EQ(v->BoldMembers(2)->OwningObject(), v);
  EXPECT_EQ(v->BoldMembers(2)->DisplayName(), "Vendor.debitSum");
  // The lookup ignores case and returns the very member that the index gives. For an unknown name,
  // Find returns null while the variant without Find raises.
  EXPECT_EQ(v->FindBoldMemberByExpressionName("DebitSum"), v->BoldMembers(2));
  EXPECT_EQ(v->FindBoldMemberByExpressionName("nothing"), nullptr);
  EXPECT_EQ(Raised([&] { v->BoldMemberByExpressionName("nothing"); }), "Vendor has no member nothing");
  // With ten members the valid indexes run from 0 to 9, so 10 is the first one refused.
  EXPECT_EQ(Raised([&] { v->BoldMembers(10); }), v->DisplayName() + " has no member at index 10");
  EXPECT_TRUE(Is<TBAFloat>(v->BoldMembers(3)));
  EXPECT_TRUE(Is<TBAString>(v->BoldMembers(7)));
}

TEST_F(BoldObjects, OneToManyLinksKeepBothEnds) {
  TBoldObject* v1 = Make("Vendor");
  TBoldObject* v2 = Make("Vendor");
  TBoldObject* food = Make("Industry");
  TBoldObject* tools = Make("Industry");
  // Set from the vendor's side, and the industry's list follows without a further call. The Add
  // below goes the opposite way and sets the vendor's reference.
  IndustryOf(v1)->SetBoldObject(food);
  EXPECT_EQ(VendorsOf(food)->Count(), 1);
  EXPECT_EQ(VendorsOf(food)->BoldObjects(0), v1);
  VendorsOf(food)->Add(v2);
  EXPECT_EQ(IndustryOf(v2)->BoldObject(), food);
  // Moving a vendor to another industry takes it out of the first one.
  VendorsOf(tools)->Add(v1);
  EXPECT_EQ(IndustryOf(v1)->BoldObject(), tools);
  EXPECT_EQ(VendorsOf(food)->Count(), 1);
  EXPECT_FALSE(VendorsOf(food)->Includes(v1));
  // Food held only v2 at this point, so the move empties it and tools now has both vendors.
  IndustryOf(v2)->SetBoldObject(tools);
  EXPECT_EQ(VendorsOf(food)->Count(), 0);
  EXPECT_EQ(VendorsOf(tools)->Count(), 2);
  VendorsOf(tools)->Remove(v1);
  EXPECT_EQ(IndustryOf(v1)->BoldObject(), nullptr);
  // Assigning null cuts the link just as removal from the list does, and the vendor leaves the
  // list at the other end.
  IndustryOf(v2)->Assign(nullptr);
  EXPECT_EQ(VendorsOf(tools)->Count(), 0);
  // Assign takes an object of a conforming class only.
  IndustryOf(v2)->Assign(food);
  EXPECT_EQ(VendorsOf(food)->BoldObjects(0), v2);
  // The class is checked before the link changes. A reference and a list refuse a wrong class with
  // different texts, both naming the member and the object.
  EXPECT_EQ(Raised([&] { IndustryOf(v2)->Assign(v1); }),
            "Vendor.vendorIndustry cannot reach " + v1->DisplayName() + ": it is not a Industry");
  EXPECT_EQ(Raised([&] { VendorsOf(food)->Add(tools); }),
            "Industry.isIndustryFor holds objects of Vendor only, not " + tools->DisplayName());
  // A reference reads as the text of the object it points to, so it changes with the industry's
  // name although the link stays as it is.
  EXPECT_EQ(IndustryOf(v2)->AsString(), "");  // the industry's name, empty
  A<TBAString>(food, "name")->SetAsString("Food");
  EXPECT_EQ(IndustryOf(v2)->AsString(), "Food");
  EXPECT_EQ(IndustryOf(v2)->AsVariant().AsString(), "Food");
}

TEST_F(BoldObjects, OneToOneAndManyToManyLinksKeepBothEnds) {
  TBoldObject* ann = Make("Person");
  TBoldObject* bob = Make("Person");
  TBoldObject* d1 = Make("Desk");
  A<TBoldObjectReference>(ann, "desk")->SetBoldObject(d1);
  EXPECT_EQ(A<TBoldObjectReference>(d1, "owner")->BoldObject(), ann);
  // Another person taking the desk frees it from the first.
  A<TBoldObjectReference>(d1, "owner")->SetBoldObject(bob);
  EXPECT_EQ(A<TBoldObjectReference>(ann, "desk")->BoldObject(), nullptr);
  EXPECT_EQ(A<TBoldObjectReference>(bob, "desk")->BoldObject(), d1);

  TBoldObject* s1 = Make("Sample");
  TBoldObject* s2 = Make("Sample");
  TBoldObject* t1 = Make("Tag");
  A<TBoldObjectList>(s1, "tags")->Add(t1);
  A<TBoldObjectList>(s2, "tags")->Add(t1);
  auto* tagged = A<TBoldObjectList>(t1, "tagged");
  ASSERT_EQ(tagged->Count(), 2);
  EXPECT_EQ(tagged->BoldObjects(1), s2);
  // Both samples were linked from their own side. Removing s1 at the tag's end must empty the list
  // of s1 as well.
  tagged->Remove(s1);
  EXPECT_EQ(A<TBoldObjectList>(s1, "tags")->Count(), 0);
}

TEST_F(BoldObjects, ListInsertMoveAndTheirChecks) {
  TBoldObject* food = Make("Industry");
  std::vector<TBoldObject*> v;
  for (int i = 0; i < 4; ++i) v.push_back(Make("Vendor"));
  auto* list = VendorsOf(food);
  list->Add(v[0]);
  list->Add(v[1]);
  // The list is now v2, v0, v1. Insertion links the vendor to the industry, just as Add does.
  list->Insert(0, v[2]);
  EXPECT_EQ(IndustryOf(v[2])->BoldObject(), food);
  EXPECT_EQ(list->IndexOf(v[2]), 0);
  // An element already present moves to the insertion place; Add of it does nothing.
  list->Insert(3, v[2]);
  // The place is counted before the element is taken out: 3 is the end of a list of three, and
  // once v2 has left its old position it lands at 2. The order is v0, v1, v2.
  EXPECT_EQ(list->IndexOf(v[2]), 2);
  list->Add(v[0]);
  EXPECT_EQ(list->Count(), 3);
  EXPECT_TRUE(list->CanMove(0, 2));
  // A move needs an existing index as its target, here 0 to 2, whereas an insertion also accepts
  // the count itself.
  EXPECT_FALSE(list->CanMove(0, 3));
  list->Move(0, 2);
  // Moving index 0 to 2 shifts the two others down, giving v1, v2, v0.
  EXPECT_EQ(list->BoldObjects(2), v[0]);
  EXPECT_EQ(Raised([&] { list->Insert(5, v[3]); }), "Industry.isIndustryFor: list index out of bounds (5)");
  EXPECT_EQ(Raised([&] { list->Remove(v[3]); }),
            v[3]->DisplayName() + " is not in Industry.isIndustryFor");
  EXPECT_EQ(Raised([&] { list->BoldObjects(-1); }), "Industry.isIndustryFor: list index out of bounds (-1)");
}

TEST_F(BoldObjects, LargeListsFindElementsByIndex) {
  TOwnedPtr<TBoldObjectList> list(
      New<TBoldObjectList>(FTypeInfo->ClassTypeInfoByExpressionName("Vendor")->ListTypeInfo()));
  std::vector<TBoldObject*> v;
  // The list is long enough to exercise lookup by index, and each change below shifts positions,
  // so IndexOf would give wrong answers if an index weren't brought up to date.
  for (int i = 0; i < 200; ++i) {
    v.push_back(Make("Vendor"));
    list->Add(v.back());
  }
  EXPECT_EQ(list->IndexOf(v[150]), 150);
  list->Move(150, 0);
  EXPECT_EQ(list->IndexOf(v[150]), 0);
  // Moving 150 to the front pushes the elements before it up by one, so v0 goes from 0 to 1, while
  // those after 150 keep their place.
  EXPECT_EQ(list->IndexOf(v[0]), 1);
  list->RemoveByIndex(0);
  EXPECT_EQ(list->IndexOf(v[150]), -1);
  // With the front element removed, 199 elements remain and the last is at 198. Adding v150 again
  // puts it at 199.
  EXPECT_EQ(list->IndexOf(v[199]), 198);
  list->Add(v[150]);
  EXPECT_EQ(list->IndexOf(v[150]), 199);
  EXPECT_FALSE(list->Includes(nullptr));
  list->EnsureRange(20, 50);
  EXPECT_EQ(list->LastEnsuredFrom(), 20);
  EXPECT_EQ(list->LastEnsuredTo(), 50);
  // A range beyond the ends is cut to the list: -5 becomes 0 and 1000 becomes 199, the last of 200
  // elements.
  list->EnsureRange(-5, 1000);
  EXPECT_EQ(list->LastEnsuredFrom(), 0);
  EXPECT_EQ(list->LastEnsuredTo(), 199);
  // A temporary list lets go of objects the space deletes.
  v[3]->Delete();
  EXPECT_EQ(list->Count(), 199);
  EXPECT_EQ(list->IndexOf(v[3]), -1);
}

TEST_F(BoldObjects, AddNewMakesElementsOfTheListsClass) {
  TBoldObject* food = Make("Industry");
  EXPECT_TRUE(VendorsOf(food)->CanCreateNew());
  auto* nv = As<TBoldObject>(VendorsOf(food)->AddNew());
  EXPECT_EQ(nv->BoldClassTypeInfo()->ExpressionName(), "Vendor");
  // The new vendor is linked as it is made, so the caller doesn't have to set its industry.
  EXPECT_EQ(IndustryOf(nv)->BoldObject(), food);
  TBoldObjectList* vendors = FSystem->ClassByExpressionName("Vendor");
  auto* nv2 = As<TBoldObject>(vendors->AddNew());
  EXPECT_EQ(vendors->BoldObjects(vendors->Count() - 1), nv2);
  // Inserting an object of the extent moves it: the add-new then insert of the grid.
  vendors->Insert(0, nv2);
  // The object was already in the extent, at its end. Insert changes only its position and doesn't
  // enter it a second time.
  EXPECT_EQ(vendors->BoldObjects(0), nv2);
  TOwnedPtr<TBoldObjectList> anyList(New<TBoldObjectList>());
  // This list was made without a type, so there is no class to create an object of. Callers can
  // ask CanCreateNew first to avoid the exception.
  EXPECT_FALSE(anyList->CanCreateNew());
  EXPECT_EQ(Raised([&] { anyList->AddNew(); }), "TBoldObjectList cannot make new elements");
}

TEST_F(BoldObjects, DeleteUnlinksLeavesListsAndKeepsTheObjectFlagged) {
  TBoldObject* v = Make("Vendor");
  TBoldObject* food = Make("Industry");
  IndustryOf(v)->SetBoldObject(food);
  // Fetched before the deletion, because asking the object for its members raises afterwards. The
  // pointer stays usable since the object is only flagged, not freed.
  TBoldMember* name = M(v, "name");
  EXPECT_TRUE(v->CanDelete());
  TCounter vendorsHeard;
  FSystem->ClassByExpressionName("Vendor")->DefaultSubscribe(&vendorsHeard.Subscriber);
  v->Delete();
  EXPECT_TRUE(v->BoldObjectIsDeleted());
  EXPECT_FALSE(v->CanDelete());
  EXPECT_EQ(VendorsOf(food)->Count(), 0);
  EXPECT_EQ(FSystem->ClassByExpressionName("Vendor")->Count(), 0);
  // The industry is what remains in the root's extent; the vendor has left the extents of both its
  // class and the ancestor.
  EXPECT_EQ(FSystem->ClassByExpressionName("BusinessClassesRoot")->Count(), 1);
  // One deletion sends the extent's subscriber a single event, even though the object also leaves
  // a link and another extent.
  EXPECT_EQ(vendorsHeard.Count, 1);
  EXPECT_EQ(vendorsHeard.LastEvent, beItemDeleted);
  EXPECT_EQ(FSystem->ObjectById(v->Id()), nullptr);
  // Still allocated: every read or write raises, naming the object.
  const String gone = v->DisplayName() + " has been deleted";
  EXPECT_EQ(Raised([&] { v->BoldMembers(0); }), gone);
  EXPECT_EQ(Raised([&] { name->AsString(); }), gone);
  EXPECT_EQ(Raised([&] { name->SetAsString("x"); }), gone);
  EXPECT_EQ(Raised([&] { v->AsString(); }), gone);
  EXPECT_EQ(Raised([&] { v->Delete(); }), gone);
  EXPECT_FALSE(As<TBoldMember>(name)->CanModify());
  // A deleted object can't be linked again, not even to the industry it belonged to before.
  EXPECT_EQ(Raised([&] { VendorsOf(food)->Add(v); }), gone);
}

TEST_F(BoldObjects, UnlinkAllEmptiesEveryLink) {
  TBoldObject* food = Make("Industry");
  TBoldObject* v1 = Make("Vendor");
  TBoldObject* v2 = Make("Vendor");
  VendorsOf(food)->Add(v1);
  VendorsOf(food)->Add(v2);
  // Called on the one side, it clears the references of both vendors too. The industry itself
  // lives on, unlike after Delete.
  food->UnlinkAll();
  EXPECT_EQ(VendorsOf(food)->Count(), 0);
  EXPECT_EQ(IndustryOf(v1)->BoldObject(), nullptr);
  EXPECT_EQ(IndustryOf(v2)->BoldObject(), nullptr);
  EXPECT_FALSE(food->BoldObjectIsDeleted());
}

TEST_F(BoldObjects, RemovingFromAnExtentDeletes) {
  TBoldObject* v = Make("Vendor");
  // An extent isn't a plain list: leaving it means deleting the object, not merely dropping it
  // from a view.
  FSystem->ClassByExpressionName("Vendor")->Remove(v);
  EXPECT_TRUE(v->BoldObjectIsDeleted());
  // Make runs before Add refuses, so the industry exists and has the id 2. The deleted vendor's id
  // 1 wasn't handed out again.
  EXPECT_EQ(Raised([&] { FSystem->ClassByExpressionName("Vendor")->Add(Make("Industry")); }),
            "Vendor.allInstances holds objects of Vendor only, not Industry#2");
}

TEST_F(BoldObjects, CloseFreesTheSpaceAndOutsideListsLetGo) {
  TBoldObject* v = Make("Vendor");
  TOwnedPtr<TBoldObjectList> outside(New<TBoldObjectList>());
  outside->Add(v);
  // The deleted object stays allocated until the space is closed, so the close below has to cope
  // with a flagged object as well as a live one.
  v->Delete();
  Make("Vendor");
  FSystem->Close();
  EXPECT_EQ(FSystem->ObjectCount(), 0);
  EXPECT_EQ(outside->Count(), 0);
  // The extents can still be asked for after the close; they are empty.
  EXPECT_EQ(FSystem->ClassByExpressionName("Vendor")->Count(), 0);
  EXPECT_FALSE(FSystem->Dirty());
  // Closing restarts the ids. Two vendors were made before it, so without the restart this one
  // would have got 3.
  EXPECT_EQ(Make("Vendor")->Id(), 1);
}

TEST_F(BoldObjects, ObjectsAndListsAsVariantsAndTheirTypes) {
  TBoldObject* food = Make("Industry");
  A<TBAString>(food, "name")->SetAsString("Food");
  EXPECT_EQ(food->AsString(), "Food");  // its class's default string representation
  EXPECT_EQ(food->AsVariant().AsString(), "Food");
  TBoldObject* v1 = Make("Vendor");
  TBoldObject* v2 = Make("Vendor");
  VendorsOf(food)->Add(v1);
  VendorsOf(food)->Add(v2);
  // The text of a list joins the texts of its elements with a comma and a space. A new vendor
  // reads as its display name.
  EXPECT_EQ(VendorsOf(food)->AsVariant().AsString(), v1->DisplayName() + ", " + v2->DisplayName());
  EXPECT_EQ(VendorsOf(food)->BoldType()->ExpressionName(), "Collection(Vendor)");
  // The type value behind oclType is an element whose text is the type's name.
  EXPECT_EQ(v1->BoldType()->AsString(), "Vendor");
  EXPECT_EQ(M(v1, "name")->BoldType()->AsString(), "String");
  // The comparison is of pointers: the path leads to the member itself, not to a copy of its
  // value. The empty path gives back the starting object.
  EXPECT_EQ(EvaluateBoldPath(v1, "vendorIndustry.name"), M(food, "name"));
  EXPECT_EQ(EvaluateBoldPath(v1, ""), v1);
  // A link that points nowhere ends the path with null, since the vendor has no industry. A member
  // that doesn't exist raises instead, as the next check shows.
  EXPECT_EQ(EvaluateBoldPath(Make("Vendor"), "vendorIndustry.name"), nullptr);
  EXPECT_EQ(Raised([&] { EvaluateBoldPath(v1, "name.size"); }), "Vendor.name has no member size");
}

TEST_F(BoldObjects, TypedMembersByPositionCheckTheClass) {
  TBoldObject* v = Make("Vendor");
  A<TBAFloat>(v, "debitSum")->SetAsDouble(10.5);
  A<TBAString>(v, "phone")->SetAsString("800-555-0101");
  EXPECT_EQ(BoldTypedMember<TBAFloat>(v, 2, "Vendor")->AsDouble(), 10.5);
  EXPECT_EQ(BoldTypedMember<TBAString>(v, 7, "Vendor")->AsString(), "800-555-0101");
  // Naming an ancestor passes, because a vendor conforms to it. The class is checked first and
  // then the member's type, so both a wrong object and a wrong position are caught.
  EXPECT_EQ(BoldTypedMember<TBAFloat>(v, 2, "BusinessClassesRoot")->AsDouble(), 10.5);
  TBoldObject* i = Make("Industry");
  EXPECT_EQ(Raised([&] { BoldTypedMember<TBAFloat>(i, 2, "Vendor"); }), i->DisplayName() + " is not a Vendor");
  EXPECT_EQ(Raised([&] { BoldTypedMember<TBAFloat>(v, 7, "Vendor"); }),
            "Member 7 of " + v->DisplayName() + " is not a TBAFloat");
  // A null object is reported like one of the wrong class and not dereferenced.
  EXPECT_EQ(Raised([&] { BoldTypedMember<TBAFloat>(nullptr, 2, "Vendor"); }), "nil is not a Vendor");
}

class TGeneratedVendor : public TBoldObject {
 public:
  using TBoldObject::TBoldObject;
  // The position is fixed in the code, so it depends on the order of members in the model: index 2
  // of Vendor has to remain a float attribute.
  Double DebitSum() const { return BoldTypedMember<TBAFloat>(this, 2, "Vendor")->AsDouble(); }
};

TEST(BoldGeneratedCode, RegisteredClassesMakeTheObjects) {
  TBoldGeneratedCodeDescriptor d;
  d.ExpressionName = "BusinessClasses";
  d.CheckSum = "any";
  // The callback fills a map from expression names to factories. Only Vendor is entered, so
  // Industry objects are made as plain ones, which the check below confirms.
  d.InstallObjectClasses = [](TBoldGeneratedClassMap& m) {
    m["Vendor"] = &BoldGeneratedFactory<TGeneratedVendor>;
  };
  GeneratedCodes().AddGeneratedCodeDescriptor(d);
  ASSERT_NE(GeneratedCodes().FindDescriptor("businessclasses"), nullptr);
  {
    // The scope ends before the descriptor is removed. Locals are destroyed in reverse order, so
    // the system goes before the handle with its type information, and the model goes last.
    TOwnedPtr<TBoldModel> model(New<TBoldModel>(nullptr));
    model->Model()->SetText(ModelText);
    TOwnedPtr<TBoldSystemTypeInfoHandle> h(New<TBoldSystemTypeInfoHandle>(nullptr));
    h->SetBoldModel(model.get());
    h->SetUseGeneratedCode(true);
    TOwnedPtr<TBoldSystem> sys(New<TBoldSystem>(h->StaticSystemTypeInfo()));
    EXPECT_TRUE(h->StaticSystemTypeInfo()->UsesGeneratedCode());
    auto* v = dynamic_cast<TGeneratedVendor*>(sys->CreateNewObjectByExpressionName("Vendor"));
    ASSERT_NE(v, nullptr);
    // The accessor reads the ordinary member at index 2, which is 0.0 on a new object.
    EXPECT_EQ(v->DebitSum(), 0.0);
    EXPECT_FALSE(Is<TGeneratedVendor>(sys->CreateNewObjectByExpressionName("Industry")));
    h->SetBoldModel(nullptr);
  }
  // The registry outlives the test, so the entry has to go. Its absence is also what the second
  // half needs.
  GeneratedCodes().RemoveGeneratedCodeDescriptor("BusinessClasses");
  EXPECT_EQ(GeneratedCodes().FindDescriptor("BusinessClasses"), nullptr);
  TOwnedPtr<TBoldModel> model(New<TBoldModel>(nullptr));
  model->Model()->SetText(ModelText);
  TOwnedPtr<TBoldSystemTypeInfoHandle> h(New<TBoldSystemTypeInfoHandle>(nullptr));
  h->SetBoldModel(model.get());
  h->SetUseGeneratedCode(true);
  // The model and the handle are set up as before, so only the missing registration can cause the
  // error. It is raised when the type information is first asked for, not when the flag is set.
  EXPECT_EQ(Raised([&] { h->StaticSystemTypeInfo(); }),
            "No generated code is registered for the model BusinessClasses");
  h->SetBoldModel(nullptr);
}

}  // namespace
