// The model text, its component and the type information made from it.
#include <gtest/gtest.h>

#include "platform/classes/compstream.h"
#include "tests/platform/bold/bold_fixture.h"

using namespace bold_fixture;

namespace {

TEST(BoldModelText, ReadsClassesAttributesAndAssociations) {
  TBoldModelData m = ParseBoldModelText(ModelText);
  EXPECT_EQ(m.Name, "BusinessClasses");
  EXPECT_EQ(m.RootClass, "BusinessClassesRoot");
  // The lookup ignores case: the model declares the class as Vendor.
  ASSERT_NE(m.FindClass("vendor"), nullptr);
  // This refers into m and is good only as long as m lives.
  const TBoldModelClass& v = *m.FindClass("Vendor");
  EXPECT_EQ(v.SuperclassName, "BusinessClassesRoot");
  // Roles are not counted among the attributes. The type information adds the industry role to
  // these nine and so reaches ten members.
  ASSERT_EQ(v.Attributes.size(), 9u);
  EXPECT_EQ(v.Attributes[4].Name, "LastContractDate");
  EXPECT_TRUE(v.Attributes[4].InitialIsNull);
  EXPECT_TRUE(v.Attributes[4].AllowNull);
  EXPECT_EQ(v.Attributes[5].InitialValue, "0");
  ASSERT_EQ(m.Associations.size(), 3u);
  const TBoldModelAssociation& a = m.Associations[0];
  // An end is named for what it leads to: VendorIndustry takes a vendor to its one industry, and
  // the other end takes an industry to many vendors. The single end is the embedded one.
  EXPECT_EQ(a.Ends[0].Name, "VendorIndustry");
  EXPECT_FALSE(a.Ends[0].IsMulti());
  EXPECT_TRUE(a.Ends[1].IsMulti());
  EXPECT_TRUE(a.Ends[0].Embedded);
  // Written back, the model reads the same.
  TBoldModelData again = ParseBoldModelText(BoldModelToText(m));
  // Both sides are texts made by the writer, so the layout of the source text plays no part. What
  // is checked is that reading and writing again loses nothing.
  EXPECT_EQ(BoldModelToText(again), BoldModelToText(m));
}

TEST(BoldModelText, DefaultMultiplicitiesFollowNavigability) {
  TBoldModelData m = ParseBoldModelText(
      "model Name=M DefaultNavigableMultiplicity=0..1 DefaultNonNavigableMultiplicity=0..*\n"
      "class Name=A\nclass Name=B\n"
      "association Name=AB\n  end Name=Bs Class=B\n  end Name=As Class=A Navigable=False\n");
  // The first end says nothing about navigability and gets the navigable default. The second is
  // marked Navigable=False and gets the other one. Neither end states a multiplicity, which would
  // leave the defaults unused.
  EXPECT_EQ(m.Associations[0].Ends[0].Multiplicity, "0..1");
  EXPECT_EQ(m.Associations[0].Ends[1].Multiplicity, "0..*");
}

TEST(BoldModelText, ErrorsNameTheLine) {
  struct Case {
    const char* Text;
    // In the cycle case A names B before B is declared and the message is about the cycle, so a
    // superclass may be declared later in the text. The classes A and a count as duplicates
    // because names ignore case.
    const char* Message;
  } cases[] = {
      {"class Name=A\n", "Model line 2: No model line"},
      {"model Name=M\nclass Name=A Superclass=Nope\n", "Model line 2: Unknown superclass Nope"},
      {"model Name=M\nclass Name=A\n  attribute Name=X Type=Text\n",
       "Model line 3: Unknown attribute type Text"},
      {"model Name=M\n  attribute Name=X Type=String\n", "Model line 2: attribute outside a class"},
      {"model Name=M\nclass Name=A\nclass Name=a\n", "Model line 3: Duplicate class a"},
      {"model Name=M\nclass Name=A\nassociation Name=S\n  end Name=X Class=A\n",
       "Model line 3: Association S needs two ends"},
      {"model Name=M\nclass Name=A\nassociation Name=S\n  end Name=X Class=Q\n  end Name=Y Class=A\n",
       "Model line 4: Unknown class Q"},
      {"model Name=M\nclass Name=A Persistent=Maybe\n",
       "Model line 2: 'Maybe' is not a valid Boolean value for Persistent"},
      {"model Name=M\nclass Name=A\n  attribute Name=X Type=String Initial='a\n",
       "Model line 3: Unterminated text for Initial"},
      {"model Name=M\nclass Name=A\n  attribute Name=X Type=String Initial=NULL\n",
       "Model line 3: attribute X has a NULL initial value but does not allow NULL"},
      {"model Name=M\nclass Name=A Superclass=B\nclass Name=B Superclass=A\n",
       "Model line 2: Superclass cycle at A"},
      {"model Name=M\nwidget Name=A\n", "Model line 2: Unknown declaration 'widget'"},
      {"model Name=M\nclass Name=A\nassociation Name=S\n  end Name=X Class=A Multiplicity=2..1\n",
       "Model line 4: Invalid multiplicity 2..1"},
      {"model Name=M\nclass Name=A\n  attribute Name=V Type=ValueSet\n",
       "Model line 3: ValueSet attribute V without Values"},
  };
  // The model text is added to a failure message, since the loop alone would not tell which case
  // failed.
  for (const Case& c : cases)
    EXPECT_EQ(Raised([&] { ParseBoldModelText(c.Text); }), c.Message) << c.Text;
}

TEST(BoldModelText, TypeInformationChecksInitialValuesAndMemberNames) {
  // The type information is built inside the lambda because this is about errors that come up on
  // the way from text to types. They still carry the number of the model line. The message names
  // the class and member as well: A.N with the text x, which is no integer.
  EXPECT_EQ(Raised([] {
              TOwnedPtr<TBoldSystemTypeInfo> t(New<TBoldSystemTypeInfo>(ParseBoldModelText(
                  "model Name=M\nclass Name=A\n  attribute Name=N Type=Integer Initial='x'\n")));
            }),
            "Model line 3: invalid initial value of A.N: 'x' is not a valid Integer value");
  EXPECT_EQ(Raised([] {
              TOwnedPtr<TBoldSystemTypeInfo> t(New<TBoldSystemTypeInfo>(ParseBoldModelText(
                  "model Name=M\nclass Name=A\n  attribute Name=B Type=String\n"
                  "class Name=C\nassociation Name=S\n  end Name=B Class=C\n  end Name=As Class=A\n")));
            }),
            "Model line 6: A already has a member B");
}

// The empty subclass only gives these tests a suite name of their own on the shared fixture.
class BoldTypes : public BoldSpace {};

TEST_F(BoldTypes, ClassMembersInheritedFirstWithExpressionNames) {
  const TBoldClassTypeInfo* v = FTypeInfo->ClassTypeInfoByExpressionName("Vendor");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->SuperClassTypeInfo(), FTypeInfo->RootClassTypeInfo());
  // An expression name is the model name with a small first letter, so DebitSum becomes debitSum.
  // The nine attributes come in model order and the role follows them.
  const char* names[] = {"name", "isPreferred", "debitSum", "creditSum", "lastContractDate",
                         "contractCount", "state", "phone", "email", "vendorIndustry"};
  // Nine attributes and one role make ten, so the root class adds no members here. The count is
  // asserted because the loop below indexes up to 9.
  ASSERT_EQ(v->AllMembersCount(), 10);
  for (Integer i = 0; i < 10; ++i) {
    EXPECT_EQ(v->AllMembers()[i]->ExpressionName, names[i]);
    // Index equals the position in AllMembers, so either can be used to find a member.
    EXPECT_EQ(v->AllMembers()[i]->Index, i);
    EXPECT_EQ(v->AllMembers()[i]->IsRole, i == 9);
  }
  EXPECT_EQ(v->AllMembers()[2]->ModelName, "DebitSum");
  // The lookup ignores case and gives the same entry, not a copy.
  EXPECT_EQ(v->MemberRTInfoByExpressionName("DEBITSUM"), v->AllMembers()[2]);
  const TBoldMemberRTInfo* role = v->AllMembers()[9];
  EXPECT_TRUE(role->IsSingleRole);
  // A single role has the class at its far end as its type, while a multi role has the list type
  // of that class. From Vendor the role leads to one Industry, and its other end leads back to a
  // Collection(Vendor).
  EXPECT_EQ(role->MemberType, FTypeInfo->ClassTypeInfoByExpressionName("Industry"));
  EXPECT_TRUE(role->OtherEnd->IsMultiRole);
  EXPECT_EQ(role->OtherEnd->MemberType->ExpressionName(), "Collection(Vendor)");
}

TEST_F(BoldTypes, AttributeTypesAnswerTheirClassesInTheirHierarchy) {
  struct Case {
    const char* Type;
    TClass Class;
    // Ancestor is a class that the attribute class must inherit from, not always its direct parent
    // by this check alone. It pins the families: numbers under TBANumeric, dates and times under
    // TBAMoment, images under TBABlob.
    TClass Ancestor;
  } cases[] = {
      {"String", TBAString::StaticClass(), TBoldAttribute::StaticClass()},
      {"Integer", TBAInteger::StaticClass(), TBANumeric::StaticClass()},
      {"Float", TBAFloat::StaticClass(), TBANumeric::StaticClass()},
      {"Currency", TBACurrency::StaticClass(), TBANumeric::StaticClass()},
      {"Date", TBADate::StaticClass(), TBAMoment::StaticClass()},
      {"Time", TBATime::StaticClass(), TBAMoment::StaticClass()},
      {"DateTime", TBADateTime::StaticClass(), TBAMoment::StaticClass()},
      {"Boolean", TBABoolean::StaticClass(), TBoldAttribute::StaticClass()},
      {"Constraint", TBAConstraint::StaticClass(), TBABoolean::StaticClass()},
      {"Blob", TBABlob::StaticClass(), TBoldAttribute::StaticClass()},
      {"BlobImageBMP", TBABlobImageBMP::StaticClass(), TBABlob::StaticClass()},
      {"BlobImageJPEG", TBABlobImageJPEG::StaticClass(), TBABlob::StaticClass()},
      {"ValueSet", TBAValueSet::StaticClass(), TBoldAttribute::StaticClass()},
  };
  for (const Case& c : cases) {
    const TBoldAttributeTypeInfo* t = FTypeInfo->AttributeTypeInfoByExpressionName(c.Type);
    // A missing type stops the test here, because the lines below dereference t.
    ASSERT_NE(t, nullptr) << c.Type;
    EXPECT_EQ(t->AttributeClass(), c.Class) << c.Type;
    EXPECT_TRUE(t->AttributeClass()->InheritsFrom(c.Ancestor)) << c.Type;
    EXPECT_EQ(t->AsString(), c.Type);
  }
  // A constraint is a kind of Boolean, as the table says, and must not pass as a string.
  EXPECT_FALSE(TBAConstraint::StaticClass()->InheritsFrom(TBAString::StaticClass()));
  // Conformance runs one way, from the special type to the general one: an Integer can stand where
  // a Numeric is asked for, but not the reverse.
  EXPECT_TRUE(FTypeInfo->AttributeTypeInfoByExpressionName("Integer")->ConformsTo(
      FTypeInfo->AttributeTypeInfoByExpressionName("Numeric")));
  EXPECT_FALSE(FTypeInfo->AttributeTypeInfoByExpressionName("Numeric")->ConformsTo(
      FTypeInfo->AttributeTypeInfoByExpressionName("Integer")));
}

TEST_F(BoldTypes, TypesByNameAndConformance) {
  auto* root = FTypeInfo->ClassTypeInfoByExpressionName("BusinessClassesRoot");
  auto* vendor = FTypeInfo->ClassTypeInfoByExpressionName("Vendor");
  auto* industry = FTypeInfo->ClassTypeInfoByExpressionName("Industry");
  EXPECT_TRUE(vendor->ConformsTo(root));
  EXPECT_FALSE(root->ConformsTo(vendor));
  EXPECT_FALSE(vendor->ConformsTo(industry));
  auto* strings = FTypeInfo->ElementTypeInfoByExpressionName("Collection(String)");
  ASSERT_NE(strings, nullptr);
  EXPECT_EQ(strings->BoldValueType(), bvtList);
  EXPECT_EQ(strings->ExpressionName(), "Collection(String)");
  // The lookup by name gives the very list type that the class holds, so list types can be
  // compared by pointer.
  EXPECT_EQ(FTypeInfo->ElementTypeInfoByExpressionName("Collection(Vendor)"), vendor->ListTypeInfo());
  // List types follow their element types: a list of vendors conforms to a list of the root class
  // because Vendor conforms to the root, and the reverse fails for both.
  EXPECT_TRUE(vendor->ListTypeInfo()->ConformsTo(root->ListTypeInfo()));
  EXPECT_FALSE(root->ListTypeInfo()->ConformsTo(vendor->ListTypeInfo()));
  // An unknown element type gives null instead of raising, so callers have to check the result.
  EXPECT_EQ(FTypeInfo->ElementTypeInfoByExpressionName("Collection(Nothing)"), nullptr);
  EXPECT_EQ(FTypeInfo->ElementTypeInfoByExpressionName("OclType"), FTypeInfo->TypeTypeInfo());
  // A type is an element: its type is the type of types, its text its name.
  EXPECT_EQ(vendor->BoldType(), FTypeInfo->TypeTypeInfo());
  EXPECT_EQ(vendor->AsString(), "Vendor");
  EXPECT_TRUE(industry->HasDefaultStringRepresentation());
}

TEST(BoldModelComponent, StreamsFromAFormTextAndFeedsTheTypeInfoHandle) {
  // The form text names its components by class, and the reader can create only classes that are
  // registered, so this comes first.
  RegisterClasses({TBoldModel::StaticClass(), TBoldSystemTypeInfoHandle::StaticClass()});
  TOwnedPtr<TComponent> root(New<TComponent>(nullptr));
  // Doubled quotes inside a quoted form string stand for one quote, so the last model line reads
  // Initial='none' and the initial value becomes none. The line BoldModel = BoldModel sets the
  // property on the left to the component named on the right.
  ReadComponentResText(
      "object Root: TComponent\n"
      "  object BoldModel: TBoldModel\n"
      "    Model.Strings = (\n"
      "      'model Name=M RootClass=A'\n"
      "      'class Name=A'\n"
      "      '  attribute Name=Title Type=String Initial=''none''')\n"
      "  end\n"
      "  object BoldSystemTypeInfoHandle: TBoldSystemTypeInfoHandle\n"
      "    BoldModel = BoldModel\n"
      "  end\n"
      "end\n",
      root.get());
  // The components read from the text are found by name under root, which also owns them.
  auto* model = As<TBoldModel>(root->FindComponent("BoldModel"));
  auto* handle = As<TBoldSystemTypeInfoHandle>(root->FindComponent("BoldSystemTypeInfoHandle"));
  ASSERT_NE(model, nullptr);
  ASSERT_EQ(handle->BoldModel(), model);
  EXPECT_EQ(model->MoldModel().Name, "M");
  const TBoldSystemTypeInfo* t = handle->StaticSystemTypeInfo();
  EXPECT_EQ(t->ClassTypeInfoByExpressionName("A")->AllMembers()[0]->InitialValue, "none");
  // As long as the model is unchanged, a second call gives the same type information and does not
  // build another.
  EXPECT_EQ(handle->StaticSystemTypeInfo(), t);
  // A change of the text makes a new type information; the old one stays for its systems.
  TCounter heard;
  model->AddSmallSubscription(&heard.Subscriber, {beValueChanged}, 5);
  // Adding a line to the string list is enough to tell the model's subscribers; no call on the
  // model itself is needed.
  model->Model()->Add("class Name=B");
  EXPECT_EQ(heard.Count, 1);
  const TBoldSystemTypeInfo* t2 = handle->StaticSystemTypeInfo();
  // Class B exists only in the new type information. The old pointer is used once more below to
  // show that it was not freed when the new one was made.
  EXPECT_NE(t2->ClassTypeInfoByExpressionName("B"), nullptr);
  EXPECT_EQ(t->ClassTypeInfoByExpressionName("A")->ExpressionName(), "A");
  // Freeing the model clears the handle's reference.
  model->Free();
  EXPECT_EQ(handle->BoldModel(), nullptr);
  // Without a model the handle raises and does not fall back on the type information it made
  // earlier. The message starts with the component name from the form text.
  EXPECT_EQ(Raised([&] { handle->StaticSystemTypeInfo(); }),
            "BoldSystemTypeInfoHandle has no model");
}

TEST(BoldModelComponent, ModelErrorsReachTheCaller) {
  // The model has no owner here, so the pointer has to free it.
  TOwnedPtr<TBoldModel> model(New<TBoldModel>(nullptr));
  // Setting a faulty text does not raise. The text is parsed when MoldModel asks for the result,
  // so that caller gets the error with its line number.
  model->Model()->SetText("model Name=M\nclass Name=A Superclass=Z\n");
  EXPECT_EQ(Raised([&] { model->MoldModel(); }), "Model line 2: Unknown superclass Z");
}

}  // namespace
