// A small space for the expression tests: three industries, three vendors and two samples
// (one with every value, one with every value NULL), with the expression evaluator installed
// so that constraints and default string representations go through it.
#pragma once

#include "platform/bold/ocl.h"
#include "platform/rtl/datetime.h"
#include "tests/platform/bold/bold_fixture.h"

namespace ocl_fixture {

using bold_fixture::Raised;

// Builds the object space the expression tests share, and turns evaluation results into text that
// can be compared. SetUp installs the evaluator and creates the objects in a fixed order, which
// gives them the numbers seen in results such as Vendor#4. Eval then looks up a context by its
// short name, evaluates the expression and passes the result to Show while the holder still keeps
// it alive. TearDown removes the evaluator before the base class takes the space down.
class OclSpace : public bold_fixture::BoldSpace {
 protected:
  void SetUp() override {
    BoldSpace::SetUp();
    InstallBoldOclEvaluator();
    // Creation order matters: the number in a display name counts the objects created, so a new
    // object placed before these would shift the numbers in the expected texts.
    I1 = Industry("Software", "SW");  // Industry#1
    I2 = Industry("Hardware", "HW");  // Industry#2
    I3 = Industry("Empty", "EM");     // Industry#3
    V1 = Vendor("Acme", true, 100.5, 50, 2020, 1, 15, 60, "CA", "800-123", I1);  // Vendor#4
    // The zero year leaves lastContractDate unset, which gives the tests a vendor whose date is
    // NULL.
    V2 = Vendor("Beta", false, 20, 30, 0, 0, 0, 10, "NY", "555-1", I1);         // Vendor#5
    V3 = Vendor("Gamma", true, 0, 0, 2021, 6, 1, 51, "TX", "800-9", nullptr);   // Vendor#6
    S1 = Make("Sample");  // Sample#7
    At<TBAString>(S1, "text")->SetAsStringValue("abc");
    At<TBAInteger>(S1, "count")->SetAsInteger(5);
    At<TBAFloat>(S1, "amount")->SetAsDouble(2.5);
    // The raw value counts ten-thousandths: 12500 is 1.25, so money + 1 gives 2.25.
    At<TBACurrency>(S1, "money")->SetAsCurrency(Currency::FromRaw(12500));
    At<TBADate>(S1, "day")->SetAsDateTime(EncodeDate(2022, 3, 4));
    At<TBABoolean>(S1, "flag")->SetAsBoolean(true);
    At<TBAValueSet>(S1, "colour")->SetAsInteger(2);
    S2 = Make("Sample");  // Sample#8
    // The attributes are of different kinds, so they are reached through their common base
    // TBoldAttribute, which is enough for SetToNull.
    for (const char* n : {"text", "count", "amount", "money", "day", "clock", "stamp", "flag"})
      At<TBoldAttribute>(S2, n)->SetToNull();
    // The extent held by the system, not a copy: vendors created or deleted later show up in it,
    // and the fixture must not free it.
    Vendors = FSystem->ClassByExpressionName("Vendor");
  }
  void TearDown() override {
    UninstallBoldOclEvaluator();
    BoldSpace::TearDown();
  }

  template <class T>
  static T* At(TBoldObject* O, const String& Name) {
    // The member is found by its expression name and cast to T, so T has to fit the kind declared
    // in the model.
    return As<T>(O->BoldMemberByExpressionName(Name));
  }
  TBoldObject* Industry(const String& Name, const String& Short) {
    TBoldObject* o = Make("Industry");
    At<TBAString>(o, "name")->SetAsStringValue(Name);
    At<TBAString>(o, "shortName")->SetAsStringValue(Short);
    return o;
  }
  TBoldObject* Vendor(const String& Name, bool Preferred, double Debit, double Credit, int Y, int M,
                      int D, int Contracts, const String& State, const String& Phone,
                      TBoldObject* Ind) {
    TBoldObject* o = Make("Vendor");
    At<TBAString>(o, "name")->SetAsStringValue(Name);
    At<TBABoolean>(o, "isPreferred")->SetAsBoolean(Preferred);
    At<TBAFloat>(o, "debitSum")->SetAsDouble(Debit);
    At<TBAFloat>(o, "creditSum")->SetAsDouble(Credit);
    // Year 0 stands for "no date", so EncodeDate is not called with zeros.
    if (Y) At<TBADate>(o, "lastContractDate")->SetAsDateTime(EncodeDate(Y, M, D));
    At<TBAInteger>(o, "contractCount")->SetAsInteger(Contracts);
    At<TBAString>(o, "state")->SetAsStringValue(State);
    At<TBAString>(o, "phone")->SetAsStringValue(Phone);
    At<TBoldObjectReference>(o, "vendorIndustry")->SetBoldObject(Ind);
    return o;
  }
  // Maps the short names used in the test tables to objects. An unknown name falls through to
  // null, which evaluates on a nil context.
  TBoldElement* Context(const String& Name) {
    if (Name == "v1") return V1;
    if (Name == "v2") return V2;
    if (Name == "v3") return V3;
    if (Name == "i1") return I1;
    if (Name == "i3") return I3;
    if (Name == "s1") return S1;
    if (Name == "s2") return S2;
    if (Name == "vendors") return Vendors;
    if (Name == "system") return FSystem;
    return nullptr;
  }

  // A result as text: "Type:value" for attributes ("Type:NULL"), the display name of an
  // object, "Ref:<target>" for a single link, "[a, b]" for lists, "Type:<name>" for types.
  static String Show(TBoldElement* E) {
    if (!E) return "nil";
    if (auto* t = dynamic_cast<TBoldElementTypeInfo*>(E)) return "Type:" + t->ExpressionName();
    if (auto* a = dynamic_cast<TBoldAttribute*>(E)) {
      String type = a->BoldType() ? a->BoldType()->ExpressionName() : String("?");
      // NULL is tested before the text is taken. Otherwise a NULL could look like an empty string,
      // which shows as "String:" with nothing after it.
      return type + ":" + (a->IsNull() ? String("NULL") : a->AsString());
    }
    if (auto* r = dynamic_cast<TBoldObjectReference*>(E))
      return "Ref:" + (r->BoldObject() ? r->BoldObject()->DisplayName() : String("nil"));
    if (auto* l = dynamic_cast<TBoldList*>(E)) {
      String s = "[";
      // Elements are shown by the same rules as single results, so a list of names gives
      // [String:Acme, String:Beta] and a list of vendors gives [Vendor#4, Vendor#5].
      for (Integer i = 0; i < l->Count(); ++i) s += (i ? ", " : "") + Show(l->Elements(i));
      return s + "]";
    }
    return E->DisplayName();
  }
  // Evaluates and shows the result, or "error: <reason> @<position>".
  String Eval(const String& Ctx, const String& Expr) {
    try {
      TBoldIndirectElement r;
      EvaluateExpression(Context(Ctx), Expr, r);
      return Show(r.Value());
    } catch (const EBoldOCLError& e) {
      // Just the OCL error becomes text, with its reason and position. Other exceptions leave Eval
      // and fail the test that called it.
      return "error: " + e.Reason() + " @" + std::to_string(e.Position());
    }
  }

  // Plain pointers set by SetUp and usable until TearDown. Running SetUp again replaces them, so a
  // copy kept from before would be stale.
  TBoldObject *I1, *I2, *I3, *V1, *V2, *V3, *S1, *S2;
  TBoldObjectList* Vendors;
};

}  // namespace ocl_fixture
