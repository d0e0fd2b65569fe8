// Static types of expressions, variables, and the cache of typed expressions.
#include "tests/platform/bold/test_ocl_fixture.h"

namespace {

using bold_fixture::Raised;
using ocl_fixture::OclSpace;

// Flattens the outcome of typing into one string, so a single table can hold type names, nil and
// error texts side by side. T finds the context type, ExpressionType works out the result, and
// TypeOf turns either the result or the exception into text.
class OclTypes : public OclSpace {
 protected:
  // The lookup takes an expression name, so "Collection(Vendor)" reaches a list type in the same
  // way that "Vendor" reaches a class type.
  const TBoldElementTypeInfo* T(const String& Name) {
    return FTypeInfo->ElementTypeInfoByExpressionName(Name);
  }
  // A null type reads as "nil". An error keeps only its Reason, without the position and the
  // quoted expression, so the rows needn't repeat them. Exceptions other than EBoldOCLError pass
  // through and fail the test.
  String TypeOf(const String& Context, const String& Expr, const TBoldOclVariables* Vars = nullptr) {
    try {
      const TBoldElementTypeInfo* t = ExpressionType(T(Context), Expr, Vars);
      return t ? t->ExpressionName() : String("nil");
    } catch (const EBoldOCLError& e) {
      return "error: " + e.Reason();
    }
  }
};

// The rows fix how types combine. A member read from a collection gives a collection of the
// member's type, and a collection link behind it is flattened: vendorIndustry.isIndustryFor is
// Collection(Vendor), not a collection of collections. Division gives Float even for Integer
// operands, as in sum/self->size. In an if, a nil branch leaves the type to the other branch, so
// nil with vendorIndustry is Industry.
TEST_F(OclTypes, DemoAndFooterExpressions) {
  struct {
    const char* Context;
    const char* Expr;
    const char* Type;
  } cases[] = {
      {"Vendor", "", "Vendor"},
      {"Collection(Vendor)", "", "Collection(Vendor)"},
      {"Vendor", "name", "String"},
      {"Vendor", "isPreferred", "Boolean"},
      {"Vendor", "debitSum", "Float"},
      {"Vendor", "lastContractDate", "Date"},
      {"Vendor", "contractCount", "Integer"},
      {"Vendor", "email", "String"},
      {"Vendor", "vendorIndustry", "Industry"},
      {"Vendor", "vendorIndustry.name", "String"},
      {"Industry", "isIndustryFor", "Collection(Vendor)"},
      {"Vendor", "if contractCount > 50 then 0 else -1 endif", "Integer"},
      {"Vendor", "self.oclType", "OclType"},
      {"Vendor", "constraints", "Collection(Constraint)"},
      {"Vendor", "constraints->select(a|not a)->size > 0", "Boolean"},
      {"Vendor", "(debitSum - creditSum).IsNull", "Boolean"},
      {"Vendor", "debitSum - creditSum", "Float"},
      {"Vendor", "Vendor.allInstances", "Collection(Vendor)"},
      {"Vendor", "nil", "nil"},
      {"Collection(Vendor)", "self->size", "Integer"},
      {"Collection(Vendor)", "debitSum", "Collection(Float)"},
      {"Collection(Vendor)", "vendorIndustry", "Collection(Industry)"},
      {"Collection(Vendor)", "vendorIndustry.isIndustryFor", "Collection(Vendor)"},
      {"Collection(Vendor)", "self->reject(debitSum.IsNull)->collect(debitSum)->maxValue", "Float"},
      {"Collection(Vendor)", "self->reject(contractCount.IsNull)->collect(contractCount)->sum", "Integer"},
      {"Collection(Vendor)", "self->reject(contractCount.IsNull)->collect(contractCount)->sum/self->size", "Float"},
      {"Collection(Vendor)",
       "self->reject(lastContractDate.IsNull)->collect(lastContractDate.dateTimeAsFloat)->maxValue", "Float"},
      {"Collection(Vendor)", "self->collect(lastContractDate)->maxValue", "Date"},
      {"Collection(Vendor)", "self->select(isPreferred)", "Collection(Vendor)"},
      {"Collection(Vendor)", "self->first", "Vendor"},
      // Numbers widen; classes meet at a common ancestor.
      {"Sample", "money + 1", "Currency"},
      {"Sample", "money + amount", "Float"},
      {"Sample", "count + count", "Integer"},
      {"Sample", "if flag then count else money endif", "Currency"},
      {"Sample", "if flag then count else amount endif", "Float"},
      {"Vendor", "if isPreferred then self else vendorIndustry endif", "BusinessClassesRoot"},
      {"Vendor", "if isPreferred then nil else vendorIndustry endif", "Industry"},
      {"Sample", "day", "Date"},
      {"Sample", "colour", "ValueSet"},
      {"Sample", "picture", "BlobImageBMP"},
      {"Sample", "tags.label", "Collection(String)"},
      // Errors of typing.
      {"Vendor", "name + 1", "error: Operator + cannot be applied to String and Integer"},
      {"Vendor", "debitSum div 2", "error: Operator div cannot be applied to Float and Integer"},
      {"Vendor", "unknown", "error: Unknown identifier unknown"},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the streamed
  // context and expression tell which row failed.
  for (const auto& c : cases) EXPECT_EQ(TypeOf(c.Context, c.Expr), c.Type) << c.Context << ": " << c.Expr;
}

// The value kinds the suite tells apart are the attribute classes of the static types.
TEST_F(OclTypes, AttributeClassesOfResultTypes) {
  struct {
    const char* Expr;
    TClass Kind;
  } cases[] = {{"lastContractDate", TBADate::StaticClass()},
               {"debitSum", TBAFloat::StaticClass()},
               {"contractCount + 1", TBAInteger::StaticClass()},
               {"isPreferred", TBABoolean::StaticClass()},
               {"constraints->first", TBAConstraint::StaticClass()},
               {"name", TBAString::StaticClass()}};
  for (const auto& c : cases) {
    // The cast yields null both for a missing type and for a class or list type, so the ASSERT
    // below must stop the test before AttributeClass is called through the pointer.
    auto* a = dynamic_cast<const TBoldAttributeTypeInfo*>(ExpressionType(T("Vendor"), c.Expr));
    ASSERT_NE(a, nullptr) << c.Expr;
    EXPECT_EQ(a->AttributeClass(), c.Kind) << c.Expr;
  }
  // A link to many has no attribute class to compare. Its static type is a list type instead, so
  // it is checked apart from the table.
  EXPECT_NE(dynamic_cast<const TBoldListTypeInfo*>(ExpressionType(T("Industry"), "isIndustryFor")), nullptr);
}

TEST_F(OclTypes, ErrorsCarryTextAndPosition) {
  try {
    ExpressionType(T("Vendor"), "name.bogus");
    // Without this, an expression that typed without an error would skip the handler and the test
    // would pass with nothing checked.
    FAIL();
  } catch (const EBoldOCLError& e) {
    EXPECT_EQ(e.Reason(), "Unknown operation bogus on String");
    // Positions count from 1 and point at the offending name, not at the dot: "name." fills
    // positions 1 to 5, so bogus starts at 6.
    EXPECT_EQ(e.Position(), 6);
    EXPECT_EQ(e.Expression(), "name.bogus");
    EXPECT_EQ(e.Message(), "Unknown operation bogus on String at position 6 in 'name.bogus'");
    EXPECT_STREQ(e.ClassName(), "EBoldOCLError");
  }
  // The error is an EBold: the suite's handlers catch it as one.
  EXPECT_THROW(ExpressionType(T("Vendor"), "1 +"), EBold);
  // A null context is reported as an OCL error too, so callers need only the one handler.
  EXPECT_THROW(ExpressionType(nullptr, "name"), EBoldOCLError);
}

// ---- variables ------------------------------------------------------------------------------

class OclVariables : public OclSpace {
 protected:
  // The base must build the object space first, since the tests fill Vars with its elements.
  // TearDown runs the other way round and frees the variables while those elements still exist.
  void SetUp() override {
    OclSpace::SetUp();
    Vars = New<TBoldOclVariables>(nullptr);
  }
  void TearDown() override {
    FreeAndNil(Vars);
    OclSpace::TearDown();
  }
  // Created without an owner, so the fixture itself has to free it.
  TBoldOclVariables* Vars = nullptr;
};

TEST_F(OclVariables, ReadByNameWithTheirTypes) {
  Vars->AddVariable("Current", V1);
  // The variable refers to an attribute element rather than a plain number. The select below
  // compares contractCount with that attribute's value, and two vendors lie above it.
  Vars->AddVariable("limit", At<TBAInteger>(V2, "contractCount"));
  EXPECT_EQ(Vars->Count(), 2);
  // Names are matched without regard to case, and the index follows the order of adding: "current"
  // finds "Current" at 0.
  EXPECT_EQ(Vars->IndexOfVariable("current"), 0);
  TBoldIndirectElement r;
  EvaluateExpression(Vendors, "self->select(contractCount > limit)->size", r, nullptr, Vars);
  EXPECT_EQ(As<TBAInteger>(r.Value())->AsInteger(), 2);
  EvaluateExpression(I1, "current.name", r, nullptr, Vars);
  EXPECT_EQ(As<TBAString>(r.Value())->AsStringValue(), "Acme");
  // The static type of a variable comes from its element, so the context type plays no part in
  // typing "current".
  EXPECT_EQ(ExpressionType(I1->BoldType(), "current", Vars), V1->BoldType());
  // A variable hides a member of the same name; an iterator hides a variable.
  Vars->AddVariable("name", At<TBAString>(V3, "name"));
  // V1 is the context, yet the result is "Gamma", the value of the variable's element, because
  // variables are looked up before the context's members.
  EvaluateExpression(V1, "name", r, nullptr, Vars);
  EXPECT_EQ(As<TBAString>(r.Value())->AsStringValue(), "Gamma");
  // Here the first "name" declares an iterator, so name.name reads the member of the current
  // vendor and the first is "Acme". Had the variable won, name.name would have asked a String for
  // a member.
  EvaluateExpression(Vendors, "self->collect(name | name.name)->first", r, nullptr, Vars);
  EXPECT_EQ(As<TBAString>(r.Value())->AsStringValue(), "Acme");
}

TEST_F(OclVariables, ErrorsAndGoneElements) {
  Vars->AddVariable("x", V1);
  // The two names differ only in case and still count as duplicates.
  EXPECT_EQ(Raised([&] { Vars->AddVariable("X", V2); }), "Variable X is already defined");
  // The type is taken from the element, so a null element leaves nothing to type expressions with.
  // The overload used further down takes the type separately.
  EXPECT_EQ(Raised([&] { Vars->AddVariable("y", nullptr); }), "Variable y has no type");
  // Setting an element works on an existing variable only; it doesn't add a missing one.
  EXPECT_EQ(Raised([&] { Vars->SetVariableElement("z", V2); }), "Unknown variable z");
  // Without the variables the name is unknown.
  TBoldIndirectElement r;
  EXPECT_EQ(Raised([&] { EvaluateExpression(I1, "x.name", r); }),
            "Unknown identifier x at position 1 in 'x.name'");
  // An expression typed with other variables refuses them.
  auto e = BoldOclPrepare(I1->BoldType(), "x.name", Vars);
  auto* other = New<TBoldOclVariables>(nullptr);
  other->AddVariable("x", I2);
  // Having the same variable name isn't enough to stand in for the set used in typing. Raised
  // returns "(no exception)" when nothing was thrown, so this asks for some error without fixing
  // its text.
  EXPECT_NE(Raised([&] { e->Evaluate(I1, r, nullptr, other); }), "(no exception)");
  other->Free();
  // A variable whose element is freed reads nil.
  TBoldAttribute* temp = CreateTemporaryAttribute(
      As<TBoldAttributeTypeInfo>(const_cast<TBoldElementTypeInfo*>(FTypeInfo->ElementTypeInfoByExpressionName("Integer"))));
  Vars->AddVariable("t", temp);
  // The variable stays defined after its element is gone, and the evaluation below gives null
  // instead of reaching freed memory.
  temp->Free();
  EvaluateExpression(I1, "t", r, nullptr, Vars);
  EXPECT_EQ(r.Value(), nullptr);
  // A variable given by a function is asked each time.
  TBoldElement* current = V1;
  // The type is passed explicitly, so expressions can be typed without an element. The lambda
  // captures current by reference, so the later assignment changes the next result from "Acme" to
  // "Beta" without touching the variable.
  Vars->AddVariable("f", V1->BoldType(), [&] { return current; });
  EXPECT_EQ(EvaluateExpressionAsVariant(I1, "f.name", nullptr, Vars).AsString(), "Acme");
  current = V2;
  EXPECT_EQ(EvaluateExpressionAsVariant(I1, "f.name", nullptr, Vars).AsString(), "Beta");
}

// ---- the cache ------------------------------------------------------------------------------

class OclCache : public OclSpace {};

TEST_F(OclCache, KeyedByContextTextAndVariables) {
  // The cache is shared beyond a single test, so entries left by earlier ones would upset the
  // exact counts below.
  BoldOclClearCache();
  EXPECT_EQ(BoldOclCacheCount(), 0);
  const TBoldElementTypeInfo* vendor = V1->BoldType();
  auto a = BoldOclPrepare(vendor, "name");
  // Read after the first prepare, which had to build the entry, so that only the second one can
  // account for the extra hit.
  Integer hits = BoldOclCacheHits();
  auto b = BoldOclPrepare(vendor, "name");
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(BoldOclCacheHits(), hits + 1);
  // Another context, text or variable signature is another entry.
  EXPECT_NE(BoldOclPrepare(I1->BoldType(), "name").get(), a.get());
  // The text is compared exactly: one trailing space makes a new entry even though the meaning is
  // the same.
  EXPECT_NE(BoldOclPrepare(vendor, "name ").get(), a.get());
  auto* vars = New<TBoldOclVariables>(nullptr);
  vars->AddVariable("x", V1);
  // "name" doesn't use x, but the variables are part of the key all the same. Preparing again with
  // the same set finds this entry.
  auto c = BoldOclPrepare(vendor, "name", vars);
  EXPECT_NE(c.get(), a.get());
  EXPECT_EQ(BoldOclPrepare(vendor, "name", vars).get(), c.get());
  vars->Free();
  // The four are "name" on the vendor, "name" on the industry type, "name " with the space, and
  // "name" with the variables.
  EXPECT_EQ(BoldOclCacheCount(), 4);
  // Errors are not cached.
  EXPECT_THROW(BoldOclPrepare(vendor, "name +"), EBoldOCLError);
  EXPECT_EQ(BoldOclCacheCount(), 4);
  // Evaluation goes through the cache.
  hits = BoldOclCacheHits();
  EvaluateExpressionAsVariant(V2, "name");
  EXPECT_EQ(BoldOclCacheHits(), hits + 1);
}

TEST_F(OclCache, EntriesGoWithTheirTypeInformation) {
  BoldOclClearCache();
  // Built from the fixture's model text, so class names and expression text are equal in both. The
  // two entries are still kept apart, because the context counts as a type object and not as a
  // name.
  auto* other = New<TBoldSystemTypeInfo>(ParseBoldModelText(bold_fixture::ModelText));
  BoldOclPrepare(other->ClassTypeInfoByExpressionName("Vendor"), "name");
  BoldOclPrepare(V1->BoldType(), "name");
  EXPECT_EQ(BoldOclCacheCount(), 2);
  // Freeing the type information must drop its entries, or the cache would keep expressions that
  // refer to freed types. The fixture's own entry stays.
  other->Free();
  EXPECT_EQ(BoldOclCacheCount(), 1);
}

TEST_F(OclCache, PreparedExpressionChecksItsContext) {
  auto e = BoldOclPrepare(V1->BoldType(), "name");
  EXPECT_EQ(e->Text(), "name");
  EXPECT_EQ(e->ContextType(), V1->BoldType());
  EXPECT_EQ(e->ResultType(), FTypeInfo->ElementTypeInfoByExpressionName("String"));
  TBoldIndirectElement r;
  e->Evaluate(V2, r);
  EXPECT_EQ(As<TBAString>(r.Value())->AsStringValue(), "Beta");
  // The context is checked at evaluation as well as at typing. Industry has a name too, but the
  // expression was typed for Vendor and refuses it.
  EXPECT_EQ(Raised([&] { e->Evaluate(I1, r); }),
            "The context Industry#1 is not a Vendor at position 1 in 'name'");
  // A null context isn't an error, unlike one of the wrong class: the result is simply emptied,
  // replacing the "Beta" left from before.
  e->Evaluate(nullptr, r);
  EXPECT_EQ(r.Value(), nullptr);
}

}  // namespace
