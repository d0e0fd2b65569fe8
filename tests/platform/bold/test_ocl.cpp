// Parsing and evaluation: a table of (context, expression, result or error) over a small space,
// then what results are (live members, temporaries) and the entry points.
#include "tests/platform/bold/test_ocl_fixture.h"

namespace {

using ocl_fixture::OclSpace;
using bold_fixture::Raised;

// Each row of a table names a context object, an expression and the exact text expected back, and
// one test runs the rows through the fixture's Eval, which evaluates and renders in one step. The
// later tests call the evaluation entry points directly, because text cannot show whether a result
// is a live member or a temporary, who owns it, or whether it can be changed. A result holder
// carries that ownership, while the direct-element entry point hands back a bare pointer and so
// refuses computed values. The recursion test builds its own small model and has to install and
// uninstall the evaluator itself.
struct TCase {
  // A name resolved by OclSpace::Context. A name it does not know gives a null context rather than
  // a failure, so a misspelt row would be evaluated on nil.
  const char* Context;
  // Positions in errors count characters, not bytes. In the row with \xC3\xA9 the two bytes are
  // one character, so foo stands at 7 and not at 8.
  const char* Expr;
  // Compared as a whole with the output of Show, or with "error: <reason> @<position>". The
  // position is 1-based and points at the part that failed: in "2147483647 + 1" the ten digits and
  // a blank come first, so the overflow is reported at the operator, @12.
  const char* Expected;
};

// Industry#1..3 Software, Hardware, Empty; Vendor#4 Acme (Software, preferred, 100.5/50,
// 2020-01-15, 60 contracts), Vendor#5 Beta (Software, 20/30, no date, 10), Vendor#6 Gamma
// (no industry, preferred, 0/0, 2021-06-01, 51); Sample#7 with values, Sample#8 all NULL.
const TCase Cases[] = {
    // Literals, arithmetic, precedence.
    {"v1", "1 + 2 * 3", "Integer:7"},
    {"v1", "(1 + 2) * 3", "Integer:9"},
    {"v1", "7 div 2", "Integer:3"},
    {"v1", "-7 div 2", "Integer:-3"},
    {"v1", "7 mod 3", "Integer:1"},
    {"v1", "7 / 2", "Float:3.5"},
    {"v1", "1.5 + 1", "Float:2.5"},
    {"v1", "2e3", "Float:2000"},
    {"v1", "-(3)", "Integer:-3"},
    {"v1", "1 - -1", "Integer:2"},
    {"v1", "'ab' + 'cd'", "String:abcd"},
    {"v1", "'it''s'", "String:it's"},
    {"v1", "1 -- a comment\n + 1", "Integer:2"},
    {"v1", "2147483647 + 1", "error: Integer overflow @12"},
    // Division by zero answers NULL.
    {"v1", "1 / 0", "Float:NULL"},
    {"v1", "5 div 0", "Integer:NULL"},
    {"v1", "5 mod 0", "Integer:NULL"},
    {"vendors", "self->select(false)->collect(debitSum)->sum / self->select(false)->size", "Float:NULL"},
    // Logic, three-valued.
    {"v1", "not true", "Boolean:False"},
    {"v1", "not nil", "Boolean:NULL"},
    {"v1", "true and nil", "Boolean:NULL"},
    {"v1", "false and nil", "Boolean:False"},
    {"v1", "true or nil", "Boolean:True"},
    {"v1", "nil or false", "Boolean:NULL"},
    {"v1", "true xor false", "Boolean:True"},
    {"v1", "nil xor true", "Boolean:NULL"},
    {"v1", "false implies nil", "Boolean:True"},
    {"v1", "true implies false", "Boolean:False"},
    {"v1", "nil implies true", "Boolean:True"},
    // Comparisons.
    {"v1", "1 < 2", "Boolean:True"},
    {"v1", "2 <= 1", "Boolean:False"},
    {"v1", "1 = 1.0", "Boolean:True"},
    {"v1", "'a' < 'b'", "Boolean:True"},
    {"v1", "name = 'Acme'", "Boolean:True"},
    {"v1", "name <> 'acme'", "Boolean:True"},
    {"v1", "nil = nil", "Boolean:True"},
    {"v1", "contractCount = nil", "Boolean:False"},
    {"v1", "contractCount <> nil", "Boolean:True"},
    {"v1", "nil < 1", "Boolean:NULL"},
    {"v1", "lastContractDate < 50000", "Boolean:True"},
    {"v1", "self = vendorIndustry.isIndustryFor->first", "Boolean:True"},
    {"s1", "colour = 'Blue'", "Boolean:True"},
    {"s1", "flag = true", "Boolean:True"},
    // if.
    {"v1", "if contractCount > 50 then 0 else -1 endif", "Integer:0"},
    {"v2", "if contractCount > 50 then 0 else -1 endif", "Integer:-1"},
    {"v1", "if nil then 1 else 2 endif", "Integer:2"},
    {"v1", "if true then 1 else 2.5 endif", "Float:1"},
    {"v1", "if false then nil else name endif", "String:Acme"},
    // Navigation; names ignore case; navigation through nil answers nil.
    {"v1", "name", "String:Acme"},
    {"v1", "Name", "String:Acme"},
    {"v1", "self.name", "String:Acme"},
    {"v1", "vendorIndustry", "Ref:Industry#1"},
    {"v3", "vendorIndustry", "Ref:nil"},
    {"v1", "vendorIndustry.name", "String:Software"},
    {"v1", "vendorIndustry.shortname", "String:SW"},
    {"v3", "vendorIndustry.name", "nil"},
    {"v3", "vendorIndustry.name.toUpper", "nil"},
    {"i1", "isIndustryFor", "[Vendor#4, Vendor#5]"},
    {"i1", "isIndustryFor.name", "[String:Acme, String:Beta]"},
    {"i1", "isIndustryFor->size", "Integer:2"},
    {"i3", "isIndustryFor->size", "Integer:0"},
    {"i1", "isIndustryFor.vendorIndustry", "[Industry#1]"},
    {"v1", "vendorIndustry.isIndustryFor.contractCount->sum", "Integer:70"},
    // Class extents.
    {"system", "Vendor.allInstances", "[Vendor#4, Vendor#5, Vendor#6]"},
    {"system", "vendor.allInstances->size", "Integer:3"},
    {"system", "Vendor.allInstances().name", "[String:Acme, String:Beta, String:Gamma]"},
    {"v2", "Industry.allInstances->size", "Integer:3"},
    {"system", "BusinessClassesRoot.allInstances->size", "Integer:8"},
    // Collections.
    {"vendors", "self->size", "Integer:3"},
    {"vendors", "self.size", "Integer:3"},
    {"vendors", "self->count", "Integer:3"},
    {"vendors", "name->count('Acme')", "Integer:1"},
    {"vendors", "self->isEmpty", "Boolean:False"},
    {"vendors", "self->notEmpty", "Boolean:True"},
    {"vendors", "self->includes(self->first)", "Boolean:True"},
    {"vendors", "self->excludes(self->first)", "Boolean:False"},
    {"vendors", "self->first.name", "String:Acme"},
    {"vendors", "self->last.name", "String:Gamma"},
    {"vendors", "self->at(2).name", "String:Beta"},
    {"vendors", "self->at(9)", "nil"},
    {"vendors", "self->select(isPreferred)->size", "Integer:2"},
    {"vendors", "self->reject(isPreferred).name", "[String:Beta]"},
    {"vendors", "self->select(v | v.contractCount > 50).name", "[String:Acme, String:Gamma]"},
    {"vendors", "self->select(v : Vendor | v.isPreferred)->size", "Integer:2"},
    {"vendors", "self->collect(contractCount)", "[Integer:60, Integer:10, Integer:51]"},
    {"vendors", "self->collect(contractCount + 1)->sum", "Integer:124"},
    {"vendors", "self.contractCount->sum", "Integer:121"},
    {"vendors", "contractCount->sum", "Integer:121"},
    {"vendors", "self->collect(debitSum)->sum", "Float:120.5"},
    {"vendors", "self->collect(name)->maxValue", "String:Gamma"},
    {"vendors", "self->collect(name)->minValue", "String:Acme"},
    {"vendors", "self->collect(contractCount)->minValue", "Integer:10"},
    {"vendors", "self->collect(vendorIndustry)", "[Industry#1]"},
    {"vendors", "self->collect(vendorIndustry.name)", "[String:Software, String:Software, String:NULL]"},
    {"vendors", "self->exists(contractCount > 55)", "Boolean:True"},
    {"vendors", "self->forAll(contractCount > 10)", "Boolean:False"},
    {"vendors", "self->select(a | self->exists(b | b.contractCount > a.contractCount))->size", "Integer:2"},
    // Streamed and built collections agree: collected objects appear once.
    {"vendors", "self->collect(vendorIndustry)->size", "Integer:1"},
    {"vendors", "self.vendorIndustry.isIndustryFor->size", "Integer:2"},
    {"vendors", "self->collect(contractCount > 0)->size", "Integer:3"},
    // A consumer's iterator does not disturb the producer that is still streaming.
    {"vendors",
     "self->collect(a | a.vendorIndustry.isIndustryFor->select(b | b.contractCount >= a.contractCount))"
     "->select(c | c.name <> '')->size",
     "Integer:2"},
    {"vendors",
     "self->collect(a | a.vendorIndustry.isIndustryFor->collect(b | b.contractCount - a.contractCount))"
     "->select(c | c >= 0)->sum",
     "Integer:50"},
    {"v1", "self->size", "Integer:1"},
    {"v3", "vendorIndustry->size", "Integer:0"},
    {"v1", "nil->size", "Integer:0"},
    // The grid's footer texts.
    {"vendors", "self->reject(debitSum.IsNull)->collect(debitSum)->maxValue", "Float:100.5"},
    {"vendors", "self->reject(contractCount.IsNull)->collect(contractCount)->sum", "Integer:121"},
    {"vendors", "self->reject(debitSum.IsNull)->collect(debitSum)->sum/self->size", "Float:40.1666666666667"},
    {"vendors", "self->reject(lastContractDate.IsNull)->collect(lastContractDate.dateTimeAsFloat)->maxValue", "Float:44348"},
    {"vendors", "self->reject(lastContractDate.IsNull)->collect(lastContractDate.dateTimeAsFloat)->minValue", "Float:43845"},
    {"vendors", "self->reject(lastContractDate.IsNull)->collect(lastContractDate.dateTimeAsFloat)->sum/self->size", "Float:29397.6666666667"},
    {"vendors", "self->reject((debitSum - creditSum).IsNull)->collect(debitSum - creditSum)->sum", "Float:40.5"},
    // Empty and NULL aggregates.
    {"vendors", "self->select(false)->collect(debitSum)->sum", "Float:0"},
    {"vendors", "self->select(false)->collect(debitSum)->maxValue", "Float:NULL"},
    {"vendors", "self->select(false)->collect(lastContractDate)->minValue", "Date:NULL"},
    {"vendors", "self->collect(lastContractDate.dateTimeAsFloat)->maxValue", "Float:NULL"},
    {"vendors", "self->collect(lastContractDate.dateTimeAsFloat)->sum", "Float:NULL"},
    // After a parenthesised expression.
    {"v1", "(debitSum - creditSum).IsNull", "Boolean:False"},
    {"v1", "(debitSum - creditSum)", "Float:50.5"},
    {"v1", "(vendorIndustry).name", "String:Software"},
    {"vendors", "(self->select(isPreferred))->size", "Integer:2"},
    {"s2", "(amount - 1).isNull", "Boolean:True"},
    // NULL operands.
    {"s2", "amount + 1", "Float:NULL"},
    {"s2", "count * 2", "Integer:NULL"},
    {"s2", "-count", "Integer:NULL"},
    {"s2", "text + 'x'", "String:NULL"},
    {"s2", "text.isNull", "Boolean:True"},
    {"s1", "text.isNull", "Boolean:False"},
    {"s1", "text.notNull", "Boolean:True"},
    {"v3", "vendorIndustry.isNull", "Boolean:True"},
    {"v3", "vendorIndustry.name.isNull", "Boolean:True"},
    {"v1", "vendorIndustry.isNull", "Boolean:False"},
    {"s2", "day.dateTimeAsFloat", "Float:NULL"},
    {"s2", "amount > 1", "Boolean:NULL"},
    {"s2", "if amount > 1 then 'big' else 'small' endif", "String:small"},
    // Values of the kinds.
    {"s1", "money + 1", "Currency:2.25"},
    {"s1", "money * 2", "Currency:2.5"},
    {"s1", "money / 2", "Float:0.625"},
    {"s1", "count + 0.5", "Float:5.5"},
    {"s1", "day.dateTimeAsFloat", "Float:44624"},
    {"s1", "colour", "ValueSet:Blue"},
    {"s1", "colour.asString", "String:Blue"},
    {"s1", "self->collect(colour)->first", "ValueSet:Blue"},
    {"s1", "self->collect(colour)->maxValue", "ValueSet:Blue"},
    {"s1", "(if flag then self->collect(text) else self->collect(text) endif)->last", "String:abc"},
    {"s1", "amount.round", "Integer:3"},
    {"s1", "amount.floor", "Integer:2"},
    {"s1", "(0 - amount).abs", "Float:2.5"},
    {"s1", "text.length", "Integer:3"},
    {"s1", "text.size", "Integer:3"},
    {"s1", "text.toUpper", "String:ABC"},
    {"v1", "contractCount.asString", "String:60"},
    {"v1", "(1 + 1).asString", "String:2"},
    {"s2", "count.asString", "String:"},
    // Types and string representations.
    {"v1", "self.oclType", "Type:Vendor"},
    {"v1", "name.oclType", "Type:String"},
    {"v1", "vendorIndustry.oclType", "Type:Industry"},
    {"vendors", "self.oclType", "Type:Collection(Vendor)"},
    {"vendors", "self->collect(v | v.oclType)", "error: collect cannot gather values of type OclType @7"},
    {"i1", "isIndustryFor.asString", "String:Vendor#4, Vendor#5"},
    {"v1", "self.asString", "String:Vendor#4"},
    {"i1", "self.asString", "String:Software"},
    {"v1", "self.oclIsKindOf(BusinessClassesRoot)", "Boolean:True"},
    {"v1", "self.oclIsTypeOf(BusinessClassesRoot)", "Boolean:False"},
    {"v1", "self.oclAsType(Industry)", "nil"},
    {"v1", "self.oclAsType(Vendor).name", "String:Acme"},
    // Constraints (NotOverdrawn is "isPreferred").
    {"v1", "constraints", "[Constraint:True]"},
    {"v1", "constraints->size", "Integer:1"},
    {"v1", "constraints->select(a|not a)->size > 0", "Boolean:False"},
    {"v2", "constraints->select(a|not a)->size > 0", "Boolean:True"},
    {"v2", "constraints->select(a|not a)", "[Boolean:False]"},
    {"i1", "constraints->size", "Integer:0"},
    // A blank expression is the context.
    {"v1", "", "Vendor#4"},
    {"v1", "   ", "Vendor#4"},
    {"vendors", "", "[Vendor#4, Vendor#5, Vendor#6]"},
    {"v1", "nil", "nil"},
    // Errors: the reason and the character position.
    {"v1", "1 +", "error: Unexpected end of expression @4"},
    {"v1", "name.", "error: Name expected but end of expression found @6"},
    {"v1", "(1", "error: ')' expected but end of expression found @3"},
    {"v1", "1 2", "error: Unexpected 2 @3"},
    {"v1", "foo", "error: Unknown identifier foo @1"},
    {"v1", "name.foo", "error: Unknown operation foo on String @6"},
    {"v1", "vendorIndustry.foo", "error: Industry has no member foo @16"},
    {"v1", "1 + 'a'", "error: Operator + cannot be applied to Integer and String @3"},
    {"v1", "name and true", "error: Operator and cannot be applied to String and Boolean @6"},
    {"v1", "name < 1", "error: Operator < cannot be applied to String and Integer @6"},
    {"v1", "if 1 then 2 else 3 endif", "error: The condition of if must be Boolean, not Integer @4"},
    {"v1", "if true then 1 else 'a' endif", "error: The branches of if have no common type (Integer and String) @1"},
    {"v1", "if true then 1 endif", "error: 'else' expected but endif found @16"},
    {"v1", "name #", "error: Unexpected character '#' @6"},
    {"v1", "'abc", "error: Unterminated string @1"},
    {"v1", "'\xC3\xA9' + foo", "error: Unknown identifier foo @7"},
    {"v1", "99999999999", "error: Integer out of range @1"},
    {"v1", "2147483648", "error: Integer out of range @1"},
    {"v1", "-2147483648", "Integer:-2147483648"},
    {"v1", "-2147483648 - 1", "error: Integer overflow @13"},
    {"v1", "1e999", "error: Number out of range @1"},
    {"v1", "self->foo", "error: Unknown collection operation foo @7"},
    {"vendors", "self->select(name)", "error: The body of select and reject must be Boolean, not String @14"},
    {"v1", "self->sum", "error: sum needs numbers, not Vendor @7"},
    {"v1", "name.dateTimeAsFloat", "error: dateTimeAsFloat needs a date or time, not String @6"},
    {"v1", "nil.name", "error: nil has no member name @5"},
    {"v1", "not name", "error: The operand of not must be Boolean, not String @5"},
    {"v1", "name.allInstances", "error: allInstances needs a class name @6"},
    {"v1", "self.oclIsKindOf(Nothing)", "error: Unknown class Nothing @18"},
    {"v1", "self->select(a | a.foo)", "error: Vendor has no member foo @20"},
    {"v1", "self->size(1)", "error: size expects 0 argument(s) @7"},
    {"v1", "a | b", "error: Unexpected | @3"},
    {"v1", "self->select(a | true, false)", "error: An iterator needs exactly one body @7"},
    {"v1", "then", "error: Unexpected then @1"},
};

// Adds nothing to the fixture; it gives these tests a suite name of their own. GoogleTest builds a
// fresh fixture object, and so a fresh space, for each TEST_F.
class OclTable : public OclSpace {};

// All rows share the one space made by SetUp, so a row must not depend on changes made by another.
// The expectation does not stop the loop, so one run reports all the rows that differ.
TEST_F(OclTable, EveryCase) {
  // A traced row: the average of debitSum over the vendors adds 100.5, 20 and 0 to 120.5 and
  // divides by the 3 vendors, giving Float:40.1666666666667. Objects gathered by collect appear
  // once but values are kept, so vendorIndustry gives one Industry#1, while vendorIndustry.name
  // gives Software twice and a NULL for Gamma.
  for (const TCase& c : Cases) EXPECT_EQ(Eval(c.Context, c.Expr), c.Expected) << c.Context << ": " << c.Expr;
}

// Deep nesting raises the error instead of exhausting the stack.
TEST_F(OclTable, DeepNestingRaises) {
  // The texts nest in different ways: parentheses, a prefix operator, a chain of calls, a long sum
  // and unfinished ifs. A depth limit that guards just one of these shapes would let another
  // through.
  struct {
    // An owning String, since these texts are built at run time and a const char* as in TCase
    // would point into a temporary that is gone.
    String Expr;
  } deep[] = {{String(5000, '(') + "1" + String(5000, ')')},
              {[] {
                 // Each not takes the whole rest of the text as its operand, so the nesting grows
                 // to the right without a single parenthesis.
                 String s;
                 for (int i = 0; i < 5000; ++i) s += "not ";
                 return s + "true";
               }()},
              {"name" + [] {
                 // Each toUpper applies to the result of the call before it, so a flat-looking
                 // chain of 5000 calls is still 5000 levels of operations.
                 String s;
                 for (int i = 0; i < 5000; ++i) s += ".toUpper";
                 return s;
               }()},
              {"1" + [] {
                 // Addition groups to the left: 1 + 1 + 1 is (1 + 1) + 1. The left operand
                 // therefore becomes one level deeper with each term, although the text reads as a
                 // flat list.
                 String s;
                 for (int i = 0; i < 5000; ++i) s += " + 1";
                 return s;
               }()},
              {String(3000, ' ') + "if " + [] {
                 // None of these ifs has an else or endif, so the depth error has to be raised on
                 // the way down. A parser that first went on to the end would report the missing
                 // part instead.
                 String s;
                 for (int i = 0; i < 3000; ++i) s += "if true then ";
                 return s;
               }()}};
  for (const auto& d : deep) {
    String r = Eval("v1", d.Expr);
    // rfind with start 0 can match only at the beginning, so this is a prefix test. Eval appends "
    // @<position>", which differs between the texts and is left out of the comparison.
    EXPECT_EQ(r.rfind("error: Expression is nested too deeply", 0), 0u) << r;
  }
  // Moderate nesting still works.
  EXPECT_EQ(Eval("v1", String(150, '(') + "1" + String(150, ')')), "Integer:1");
  // The starting 1 plus 150 added ones gives 151. With the parentheses above, this keeps the limit
  // from being lowered so far that 150 levels are refused.
  EXPECT_EQ(Eval("v1", [] {
              String s = "1";
              for (int i = 0; i < 150; ++i) s += " + 1";
              return s;
            }()),
            "Integer:151");
}

// ---- what results are -----------------------------------------------------------------------

class OclResults : public OclSpace {};

// An expression that just navigates to a member answers that member itself. Code that edits
// through an expression depends on this, since writing to a copy would leave the object unchanged.
TEST_F(OclResults, MemberResultIsTheLiveMember) {
  TBoldIndirectElement r;
  EvaluateExpression(V1, "vendorIndustry.name", r);
  // Pointer identity, not equal text: a copy holding "Software" would fail here.
  EXPECT_EQ(r.Value(), I1->BoldMemberByExpressionName("name"));
  // The member belongs to Industry#1. If the holder claimed ownership it would free a live member
  // when it is destroyed or reused.
  EXPECT_FALSE(r.OwnsValue());
  auto* a = As<TBAString>(r.Value());
  EXPECT_TRUE(a->Mutable());
  // Written through the evaluation result and read back below through the object, which shows that
  // both lead to the same storage.
  a->SetAsString("Tools");
  EXPECT_EQ(At<TBAString>(I1, "name")->AsStringValue(), "Tools");

  // A link as the target of a write: assigning nil clears it.
  TBoldElement* link = EvaluateExpressionAsDirectElement(V1, "vendorIndustry");
  // The result is the link member of the vendor, not the Industry it points to. Were it the
  // Industry, the Assign below would address the wrong element.
  EXPECT_EQ(link, V1->BoldMemberByExpressionName("vendorIndustry"));
  // Clears the link on the vendor's side; the Industry object itself is not deleted by this. Later
  // tests are not affected because they get a new space.
  link->Assign(nullptr);
  EXPECT_EQ(At<TBoldObjectReference>(V1, "vendorIndustry")->BoldObject(), nullptr);

  // Length and NULL allowance come with the member.
  auto* shortName = As<TBoldAttribute>(EvaluateExpressionAsDirectElement(I2, "shortName"));
  // The limit of 4 is declared for the member in the model and not derived from the current value,
  // which is the two characters "HW".
  EXPECT_EQ(shortName->Length(), 4);
  auto* email = As<TBoldAttribute>(EvaluateExpressionAsDirectElement(V1, "email"));
  EXPECT_TRUE(email->AllowNull());
}

// A value that had to be worked out has no member to stand for it, so the evaluator creates an
// element of the matching class and gives it to the holder. Such an element is outside the system
// and refuses changes.
TEST_F(OclResults, ComputedResultsAreTemporariesOfTheirKind) {
  struct {
    const char* Expr;
    // The exact class expected. debitSum / 2 must be a TBAFloat, while maxValue over contractCount
    // stays a TBAInteger because it picks one of the integers.
    TClass Kind;
  } cases[] = {{"contractCount + 1", TBAInteger::StaticClass()},
               {"debitSum / 2", TBAFloat::StaticClass()},
               {"name + '!'", TBAString::StaticClass()},
               {"contractCount > 1", TBABoolean::StaticClass()},
               {"self->collect(contractCount)->maxValue", TBAInteger::StaticClass()},
               {"lastContractDate.dateTimeAsFloat", TBAFloat::StaticClass()}};
  for (const auto& c : cases) {
    TBoldIndirectElement r;
    EvaluateExpression(V1, c.Expr, r);
    // ASSERT and not EXPECT, because the lines below dereference the value; a null must end the
    // test here.
    ASSERT_NE(r.Value(), nullptr) << c.Expr;
    // The opposite of the member case: nobody else holds this element, so without ownership in the
    // holder it would leak.
    EXPECT_TRUE(r.OwnsValue()) << c.Expr;
    // ClassType is compared for equality, so a more general or a derived attribute class would not
    // pass.
    EXPECT_EQ(r.Value()->ClassType(), c.Kind) << c.Expr;
    auto* m = As<TBoldMember>(r.Value());
    EXPECT_FALSE(m->IsPartOfSystem()) << c.Expr;
    EXPECT_FALSE(m->Mutable()) << c.Expr;
    // This entry point returns a bare pointer and cannot pass on ownership, so it raises for a
    // computed value. The message carries the expression text, which is why the expected string is
    // put together from c.Expr.
    EXPECT_EQ(Raised([&] { EvaluateExpressionAsDirectElement(V1, c.Expr); }),
              String("The expression gives a computed value, not an element at position 1 in '") +
                  c.Expr + "'");
  }
  // A computed collection is a temporary list that takes no changes.
  TBoldIndirectElement r;
  // Select keeps the vendors whose isPreferred is true, Acme and Gamma, hence the count of 2
  // below.
  EvaluateExpression(Vendors, "self->select(isPreferred)", r);
  auto* l = As<TBoldObjectList>(r.Value());
  EXPECT_TRUE(r.OwnsValue());
  EXPECT_EQ(l->Count(), 2);
  // The list is a result and not the class extent. Letting it take Add would suggest that the
  // extent or a link had been changed.
  EXPECT_FALSE(l->Mutable());
  // Raised answers "(no exception)" when nothing was thrown. The test asks just for some
  // exception, so the wording of the message may change freely.
  EXPECT_NE(Raised([&] { l->Add(V2); }), "(no exception)");
  TBoldIndirectElement v;
  EvaluateExpression(Vendors, "self->collect(debitSum)", v);
  // Collected attribute values are held as a general TBoldList, not a TBoldObjectList, because the
  // elements are values and not objects. All three are kept: 100.5, 20 and 0.
  auto* vl = As<TBoldList>(v.Value());
  EXPECT_EQ(vl->Count(), 3);
  EXPECT_NE(Raised([&] { vl->RemoveByIndex(0); }), "(no exception)");
}

// The holder either owns its value or merely points at it, and must keep the two apart when the
// value is taken out or replaced.
TEST_F(OclResults, IndirectElementOwnership) {
  TBoldIndirectElement r;
  EvaluateExpression(V1, "contractCount * 2", r);
  // Hands the temporary to the caller and leaves the holder empty. From here the holder will not
  // free it, so the test must do so with Free below.
  TBoldElement* e = r.RelinquishValue();
  EXPECT_EQ(r.Value(), nullptr);
  EXPECT_FALSE(r.OwnsValue());
  // 60 contracts times 2. Reading it after the holder let go shows that the element is still
  // alive.
  EXPECT_EQ(As<TBAInteger>(e)->AsInteger(), 120);
  e->Free();
  // A new result frees the owned one (ASan checks the leak).
  EvaluateExpression(V1, "contractCount * 2", r);
  // The holder still owns the temporary from the line before and has to free it before taking the
  // new value. The new value is the live name member, so ownership must be dropped as well.
  EvaluateExpression(V1, "name", r);
  EXPECT_FALSE(r.OwnsValue());
}

// A nil anywhere on the way is an ordinary answer for these entry points: a null Variant or a null
// pointer, with no exception.
TEST_F(OclResults, VariantEntryPointAndNilContext) {
  EXPECT_EQ(EvaluateExpressionAsVariant(V1, "contractCount + 1").AsInteger(), 61);
  // Gamma has no industry, so navigation stops at nil and name is not read from any object.
  EXPECT_TRUE(EvaluateExpressionAsVariant(V3, "vendorIndustry.name").IsNull());
  // With a null context there is no type in which to look up name, yet the answer is null and not
  // an unknown-identifier error.
  EXPECT_TRUE(EvaluateExpressionAsVariant(nullptr, "name").IsNull());
  EXPECT_EQ(EvaluateExpressionAsDirectElement(nullptr, "name"), nullptr);
}

TEST_F(OclResults, DeletedObjectsRaiseWhenRead) {
  // The test goes on using the V2 pointer afterwards, so the object must still be there to report
  // that it was deleted.
  V2->Delete();
  TBoldIndirectElement r;
  // Raising is required here because a quiet nil could not be told from a vendor whose name is
  // NULL.
  EXPECT_NE(Raised([&] { EvaluateExpression(V2, "name", r); }), "(no exception)");
  // The extent no longer holds it.
  EXPECT_EQ(Eval("vendors", "self->size"), "Integer:2");
}

TEST_F(OclResults, ConstraintsAndStringRepresentationsGoThroughTheEvaluator) {
  // The first constraint of Beta is NotOverdrawn, whose expression is "isPreferred". Beta is
  // created as not preferred, so it starts out false.
  auto* k = As<TBAConstraint>(V2->Constraints()->Elements(0));
  EXPECT_FALSE(k->AsBoolean());
  At<TBABoolean>(V2, "isPreferred")->SetAsBoolean(true);
  // The same element k is read again without fetching it anew, so a value kept from the first
  // reading must have been given up when isPreferred changed.
  EXPECT_TRUE(k->AsBoolean());
  // The text comes from the default string representation of Industry, which answers its name. It
  // needs the evaluator that SetUp installed.
  EXPECT_EQ(I1->AsString(), "Software");
}

// A constraint that reads the constraints of its own object ends in the OCL error, not in
// an endless recursion.
TEST(OclRecursion, SelfReadingConstraintRaises) {
  // The constraint Again selects from the constraints of its own object, Again among them. Reading
  // it therefore evaluates it once more, with no value at which this could end.
  auto* ti = New<TBoldSystemTypeInfo>(ParseBoldModelText(
      "model Name=M RootClass=Root\n"
      "class Name=Root\n"
      "class Name=Loop Superclass=Root\n"
      "  constraint Name=Again OCL='constraints->select(a | a)->size > 0'\n"));
  // A system of its own, as this test is a plain TEST without the OclSpace fixture. What SetUp and
  // TearDown do elsewhere is done by hand here, including the evaluator.
  auto* sys = New<TBoldSystem>(ti);
  InstallBoldOclEvaluator();
  TBoldObject* o = sys->CreateNewObjectByExpressionName("Loop");
  // Reading the constraints starts the loop; the limit must count levels across nested
  // evaluations, because each single expression in the chain is short.
  String msg = Raised([&] { EvaluateExpressionAsVariant(o, "constraints->select(a | a)->size"); });
  // Searched for anywhere in the message, since the text around it may vary with the level at
  // which the error is raised.
  EXPECT_NE(msg.find("nested too deeply"), String::npos) << msg;
  UninstallBoldOclEvaluator();
  // The system was built on ti and goes first; freeing the type information before it would leave
  // the system with dangling types during its own destruction.
  sys->Free();
  ti->Free();
}

TEST_F(OclResults, AllInstancesNeedsASpace) {
  // A temporary list with no objects belongs to no space.
  auto* t = New<TBoldObjectList>(Vendors->BoldType());
  String r = Eval("system", "1");  // warm
  TBoldIndirectElement res;
  // Vendor is a known class, so what fails is finding the extent: an empty list made by hand leads
  // to no system that could hold one.
  String msg = Raised([&] { EvaluateExpression(t, "Vendor.allInstances", res); });
  // A prefix test again, because the message goes on after the reason with details that do not
  // matter here.
  EXPECT_EQ(msg.rfind("allInstances needs an object space", 0), 0u) << msg;
  t->Free();
}

}  // namespace
