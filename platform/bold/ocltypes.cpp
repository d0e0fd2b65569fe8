// Static typing of the expression language: resolves every name and decides every step's
// operation and the types it answers (rules in ocl.h).
//
// Name lookup for a bare name, first match wins:
//   1. an explicit iterator, innermost first
//   2. a variable
//   3. a member of the element of an implicit iterator, innermost first
//   4. a member of self (of each element when self is a collection)
//   5. "constraints" of an object
//   6. a class name
#include "platform/bold/oclast.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"

namespace bold_ocl {

// A null type is the static type of nil throughout the typing code, not an error.
String TypeName(const TBoldElementTypeInfo* Type) {
  return Type ? Type->ExpressionName() : String("nil");
}

// Classes derived from AttributeClass count too. A null type and a type that is not an attribute
// both answer false, so callers that accept nil must test for it themselves.
bool IsAttrOf(const TBoldElementTypeInfo* Type, TClass AttributeClass) {
  auto* a = dynamic_cast<const TBoldAttributeTypeInfo*>(Type);
  return a && a->AttributeClass() && a->AttributeClass()->InheritsFrom(AttributeClass);
}
bool IsBooleanType(const TBoldElementTypeInfo* Type) { return IsAttrOf(Type, TBABoolean::StaticClass()); }
bool IsNumericType(const TBoldElementTypeInfo* Type) { return IsAttrOf(Type, TBANumeric::StaticClass()); }
bool IsMomentType(const TBoldElementTypeInfo* Type) { return IsAttrOf(Type, TBAMoment::StaticClass()); }
// Value sets count as text, so they can be compared with strings and joined to them.
bool IsTextType(const TBoldElementTypeInfo* Type) {
  return IsAttrOf(Type, TBAString::StaticClass()) || IsAttrOf(Type, TBAValueSet::StaticClass());
}
bool IsListType(const TBoldElementTypeInfo* Type) { return Type && Type->BoldValueType() == bvtList; }
// A type that is not a list is its own element type, and null stays null. This lets the typer
// treat single values and collections alike.
const TBoldElementTypeInfo* ElementTypeOf(const TBoldElementTypeInfo* Type) {
  if (auto* l = dynamic_cast<const TBoldListTypeInfo*>(Type)) return l->ListElementTypeInfo();
  return Type;
}

namespace {

// One open iterator during typing. The scopes form a stack, and Slot is the index in it.
struct TIterScope {
  String Name;  // '' for an implicit iterator
  const TBoldElementTypeInfo* Type;
  Integer Slot;
};

struct TOpName {
  const char* Name;
  TOclOperation Op;
};

// Operations on one value, written after '.'.
const TOpName ElementOps[] = {
    {"isNull", ocIsNull},         {"notNull", ocNotNull},     {"asString", ocAsString},
    {"dateTimeAsFloat", ocDateTimeAsFloat}, {"oclType", ocOclType},
    {"allInstances", ocAllInstances}, {"length", ocLength},   {"toUpper", ocToUpper},
    {"toLower", ocToLower},       {"abs", ocAbs},             {"round", ocRound},
    {"floor", ocFloor},           {"oclIsKindOf", ocOclIsKindOf},
    {"oclIsTypeOf", ocOclIsTypeOf}, {"oclAsType", ocOclAsType}};
// Operations on a collection, written after '->' (or '.' on a collection).
const TOpName CollectionOps[] = {
    {"size", ocSize},         {"count", ocCount},       {"isEmpty", ocIsEmpty},
    {"notEmpty", ocNotEmpty}, {"includes", ocIncludes}, {"excludes", ocExcludes},
    {"first", ocFirst},       {"last", ocLast},         {"at", ocAt},
    {"sum", ocSum},           {"maxValue", ocMaxValue}, {"minValue", ocMinValue},
    {"select", ocSelect},     {"reject", ocReject},     {"collect", ocCollect},
    {"exists", ocExists},     {"forAll", ocForAll}};

template <size_t N>
TOclOperation FindOp(const TOpName (&Table)[N], const String& Name) {
  // Answers ocNone when the name is not in the table. The two tables share no name, so a name can
  // match at most one of them.
  for (const auto& e : Table)
    if (SameText(Name, e.Name)) return e.Op;
  return ocNone;
}

// These operations take a body that is typed with the element in scope. The arguments of the
// others are typed in the scopes already open.
bool IsIteratorOp(TOclOperation Op) {
  return Op == ocSelect || Op == ocReject || Op == ocCollect || Op == ocExists || Op == ocForAll;
}

// Types one tree in place, children before parents. Each method fills in the node's Type and,
// where needed, its Operation, Mode, Slot and the like, and raises at the first error. A bare name
// may change its Kind on the way.
class TTyper {
 public:
  TTyper(const TBoldElementTypeInfo* AContext, const TBoldOclVariables* AVars, const String& AText)
      : FContext(AContext), FVars(AVars), FText(AText), FSys(AContext->SystemTypeInfo()) {
    // When the context is the system type itself, it may answer no system of its own, so the
    // context is tried as the system. AContext must not be null; TypeTree checks that first.
    if (!FSys) FSys = dynamic_cast<const TBoldSystemTypeInfo*>(AContext);
    if (!FSys) RaiseOcl("The context type belongs to no model", 1, FText);
    FInteger = FSys->AttributeTypeInfoByExpressionName("Integer");
    FFloat = FSys->AttributeTypeInfoByExpressionName("Float");
    FCurrency = FSys->AttributeTypeInfoByExpressionName("Currency");
    FString = FSys->AttributeTypeInfoByExpressionName("String");
    FBoolean = FSys->AttributeTypeInfoByExpressionName("Boolean");
    // May be missing from the model, unlike the five types checked below. Without it,
    // "constraints" is simply not found as a built-in member.
    FConstraint = FSys->AttributeTypeInfoByExpressionName("Constraint");
    if (!FInteger || !FFloat || !FCurrency || !FString || !FBoolean)
      RaiseOcl("The model lacks the basic attribute types", 1, FText);
  }

  // Meaningful after Type has run: the deepest nesting of iterators met, and so the number of
  // slots needed at once.
  Integer SlotCount() const { return FMaxSlots; }

  // Afterwards a null Type means nil. Code that reads a child's Kind after this call sees the
  // resolved kind: a class name, for example, arrives as onkName and leaves as onkClassRef.
  void Type(TOclNode& N) {
    switch (N.Kind) {
      case onkInteger: N.Type = FInteger; return;
      case onkReal: N.Type = FFloat; return;
      case onkString: N.Type = FString; return;
      case onkBoolean: N.Type = FBoolean; return;
      case onkNil: N.Type = nullptr; return;
      case onkSelf: N.Type = FContext; return;
      case onkName: TypeName(N); return;
      case onkIterRef: case onkVarRef: case onkClassRef: return;  // made typed
      case onkIf: TypeIf(N); return;
      case onkUnary: TypeUnary(N); return;
      case onkBinary: TypeBinary(N); return;
      case onkDot: TypeDot(N); return;
      case onkArrow: TypeArrow(N); return;
    }
  }

 private:
  [[noreturn]] void Fail(const String& Msg, const TOclNode& N) const { RaiseOcl(Msg, N.Pos, FText); }

  const TBoldListTypeInfo* ListOf(const TBoldElementTypeInfo* Elem) const {
    return FSys->ListTypeInfoByElement(Elem);
  }

  // The member of a class type; "constraints" as a built-in member.
  bool ResolveMember(const TBoldElementTypeInfo* Receiver, const String& Name, TOclNode& N) {
    // N is written only on success, so callers can try a scratch node or the real one. Null and
    // anything that is not a class answer false. A member of the model called "constraints" is
    // found before the built-in one.
    auto* c = dynamic_cast<const TBoldClassTypeInfo*>(Receiver);
    if (!c) return false;
    if (const TBoldMemberRTInfo* m = c->MemberRTInfoByExpressionName(Name)) {
      N.Operation = ocMember;
      N.Member = m;
      N.Type = m->MemberType;
      return true;
    }
    if (SameText(Name, "constraints") && FConstraint) {
      N.Operation = ocConstraints;
      N.Type = ListOf(FConstraint);
      return true;
    }
    return false;
  }

  // Makes N a '.' step on a synthesized source (an iterator's element or self).
  void MakeImplicitStep(TOclNode& N, TOclNodePtr Source) {
    String name = N.Name;
    // The node is rewritten in place, so its parent keeps pointing at it. "age" in the context of
    // an object with that member becomes self.age, and TypeDot then handles a collection source in
    // the usual way.
    N.Kind = onkDot;
    N.A = std::move(Source);
    N.Name = name;
    TypeDot(N);
  }

  void TypeName(TOclNode& N) {
    // Walks from the innermost scope outwards, so an inner iterator hides an outer one of the same
    // name. Implicit iterators have no name and wait for the member lookup below.
    for (auto it = FScopes.rbegin(); it != FScopes.rend(); ++it)
      if (!it->Name.empty() && SameText(it->Name, N.Name)) {
        N.Kind = onkIterRef;
        N.Slot = it->Slot;
        N.Type = it->Type;
        return;
      }
    // The caller may pass no variables at all.
    if (FVars) {
      Integer i = FVars->IndexOfVariable(N.Name);
      if (i >= 0) {
        N.Kind = onkVarRef;
        N.VarIndex = i;
        N.Type = FVars->VariableType(i);
        return;
      }
    }
    for (auto it = FScopes.rbegin(); it != FScopes.rend(); ++it) {
      // A named iterator does not lend its members to bare names. In "orders->select(o | total >
      // 5)" total is not looked up in o; it has to be written o.total.
      if (!it->Name.empty()) continue;
      // The scratch node only finds out whether the element has the member, and N stays untouched
      // until that is known. In "orders->select(total > limit)" total can come from the order
      // while limit, if the order lacks it, comes from an outer scope or self.
      TOclNode probe;
      if (ResolveMember(ElementTypeOf(it->Type), N.Name, probe)) {
        auto src = std::make_unique<TOclNode>();
        src->Kind = onkIterRef;
        // The made-up source takes the position of the name, the only place in the text that it
        // corresponds to.
        src->Pos = N.Pos;
        src->Slot = it->Slot;
        src->Type = it->Type;
        MakeImplicitStep(N, std::move(src));
        return;
      }
    }
    {
      TOclNode probe;
      if (ResolveMember(ElementTypeOf(FContext), N.Name, probe)) {
        auto src = std::make_unique<TOclNode>();
        src->Kind = onkSelf;
        src->Pos = N.Pos;
        src->Type = FContext;
        MakeImplicitStep(N, std::move(src));
        return;
      }
    }
    // Tried last, so a variable or member of the same name hides the class.
    if (const TBoldClassTypeInfo* c = FSys->ClassTypeInfoByExpressionName(N.Name)) {
      N.Kind = onkClassRef;
      N.ClassArg = c;
      N.Type = FSys->TypeTypeInfo();
      return;
    }
    Fail(Format("Unknown identifier %s", {N.Name}), N);
  }

  void RequireBoolean(const TOclNode& N, const char* What) {
    // A null type passes, so nil is accepted wherever a Boolean is required.
    if (N.Type && !IsBooleanType(N.Type))
      Fail(Format("%s must be Boolean, not %s", {What, bold_ocl::TypeName(N.Type)}), N);
  }

  const TBoldElementTypeInfo* NumericResult(const TBoldElementTypeInfo* A,
                                            const TBoldElementTypeInfo* B, TOclMode& Mode) {
    // Both operands must be numeric and not null, as everything unrecognized ends up as Float.
    // Integer with Integer stays Integer, Currency with Currency or Integer is Currency, the rest
    // is Float. Passing one type twice gives the mode for a single value, as unary minus, abs and
    // sum do.
    bool ai = IsAttrOf(A, TBAInteger::StaticClass()), bi = IsAttrOf(B, TBAInteger::StaticClass());
    bool ac = IsAttrOf(A, TBACurrency::StaticClass()), bc = IsAttrOf(B, TBACurrency::StaticClass());
    if (ai && bi) { Mode = omInteger; return FInteger; }
    if ((ac || ai) && (bc || bi)) { Mode = omCurrency; return FCurrency; }
    Mode = omFloat;
    return FFloat;
  }

  // The common type of two branches; nullptr with Ok false when there is none.
  const TBoldElementTypeInfo* Common(const TBoldElementTypeInfo* A, const TBoldElementTypeInfo* B,
                                     bool& Ok) {
    Ok = true;
    // nil fits every type, so the other side decides. With nil on both sides the result is null
    // with Ok true, which is why callers must look at Ok and not at the result.
    if (A == B || !B) return A;
    if (!A) return B;
    // Comes before the conformance tests so that mixed numbers widen by the same rule as in
    // arithmetic.
    if (IsNumericType(A) && IsNumericType(B)) {
      TOclMode m;
      return NumericResult(A, B, m);
    }
    if (A->ConformsTo(B)) return B;
    if (B->ConformsTo(A)) return A;
    auto* ca = dynamic_cast<const TBoldClassTypeInfo*>(A);
    auto* cb = dynamic_cast<const TBoldClassTypeInfo*>(B);
    if (ca && cb) {
      // Climbs from the nearest superclass of A upwards, so the first one that B conforms to is
      // the closest common ancestor.
      for (auto* s = ca->SuperClassTypeInfo(); s; s = s->SuperClassTypeInfo())
        if (cb->ConformsTo(s)) return s;
    }
    if (IsListType(A) && IsListType(B)) {
      // Two lists share a type when their elements do. The inner call sets Ok, and if it fails the
      // code drops to the common failure below.
      const TBoldElementTypeInfo* e = Common(ElementTypeOf(A), ElementTypeOf(B), Ok);
      if (Ok) return ListOf(e);
    }
    Ok = false;
    return nullptr;
  }

  void TypeIf(TOclNode& N) {
    Type(*N.A);
    RequireBoolean(*N.A, "The condition of if");
    Type(*N.B);
    Type(*N.C);
    bool ok;
    // "if c then 1 else 2.5 endif" is Float, and "if c then nil else 1 endif" is Integer.
    N.Type = Common(N.B->Type, N.C->Type, ok);
    if (!ok)
      Fail(Format("The branches of if have no common type (%s and %s)",
                  {bold_ocl::TypeName(N.B->Type), bold_ocl::TypeName(N.C->Type)}), N);
    if (N.Type && IsNumericType(N.Type)) {
      TOclMode m;
      // The type is already settled; the call is made only for the mode that belongs to it.
      NumericResult(N.Type, N.Type, m);
      N.Mode = m;
    }
  }

  void TypeUnary(TOclNode& N) {
    Type(*N.A);
    if (N.Op == opNot) {
      RequireBoolean(*N.A, "The operand of not");
      N.Type = FBoolean;
      return;
    }
    // Refused because the result type is derived from the operand, and nil offers none to derive
    // it from.
    if (!N.A->Type) Fail("The operand of - cannot be nil", N);
    if (!IsNumericType(N.A->Type))
      Fail(Format("The operand of - must be a number, not %s", {bold_ocl::TypeName(N.A->Type)}), N);
    N.Type = NumericResult(N.A->Type, N.A->Type, N.Mode);
  }

  static const char* OpText(TOclOperator Op) {
    switch (Op) {
      case opAdd: return "+";
      case opSub: return "-";
      case opMul: return "*";
      case opDivide: return "/";
      case opIntDiv: return "div";
      case opMod: return "mod";
      case opEq: return "=";
      case opNe: return "<>";
      case opLt: return "<";
      case opGt: return ">";
      case opLe: return "<=";
      case opGe: return ">=";
      case opAnd: return "and";
      case opOr: return "or";
      case opXor: return "xor";
      case opImplies: return "implies";
      default: return "?";
    }
  }

  void TypeBinary(TOclNode& N) {
    Type(*N.A);
    Type(*N.B);
    const TBoldElementTypeInfo* a = N.A->Type;
    const TBoldElementTypeInfo* b = N.B->Type;
    // Raises through Fail and does not come back, so the code after each call can rely on the
    // tested condition.
    auto mismatch = [&]() {
      Fail(Format("Operator %s cannot be applied to %s and %s",
                  {OpText(N.Op), bold_ocl::TypeName(a), bold_ocl::TypeName(b)}), N);
    };
    switch (N.Op) {
      case opAnd: case opOr: case opXor: case opImplies:
        // nil is allowed on either side; the result is Boolean in any case.
        if ((a && !IsBooleanType(a)) || (b && !IsBooleanType(b))) mismatch();
        N.Type = FBoolean;
        return;
      case opAdd:
        // At least one side must be text and the other text or nil, so 'a' + nil is a String. nil
        // + nil falls through and is rejected with the numeric operators, as is 'a' + 1.
        if ((a || b) && (!a || IsTextType(a)) && (!b || IsTextType(b))) {
          N.Mode = omText;
          N.Type = FString;
          return;
        }
        [[fallthrough]];
      case opSub: case opMul: case opDivide: case opIntDiv: case opMod: {
        if (!a && !b) mismatch();
        // A nil operand borrows the type of the other side, so "1 + nil" is typed as Integer.
        const TBoldElementTypeInfo* x = a ? a : b;
        const TBoldElementTypeInfo* y = b ? b : a;
        if (!IsNumericType(x) || !IsNumericType(y)) mismatch();
        // Division answers Float even for two Integers: "4 / 2" is Float, while "4 div 2" is
        // Integer.
        if (N.Op == opDivide) {
          N.Mode = omFloat;
          N.Type = FFloat;
        } else if (N.Op == opIntDiv || N.Op == opMod) {
          if (!IsAttrOf(x, TBAInteger::StaticClass()) || !IsAttrOf(y, TBAInteger::StaticClass()))
            mismatch();
          N.Mode = omInteger;
          N.Type = FInteger;
        } else {
          N.Type = NumericResult(x, y, N.Mode);
          // Currency times Currency keeps Currency; Currency by Float is Float.
        }
        return;
      }
      case opEq: case opNe: case opLt: case opGt: case opLe: case opGe: {
        bool ordering = N.Op != opEq && N.Op != opNe;
        N.Type = FBoolean;
        // Borrowed as in arithmetic, so comparing a value with nil uses the mode of that value.
        const TBoldElementTypeInfo* x = a ? a : b;
        const TBoldElementTypeInfo* y = b ? b : a;
        if (!x) {  // nil compared with nil
          if (ordering) mismatch();
          N.Mode = omElement;
          return;
        }
        // The order of these tests picks the mode. Numbers are compared as Float whatever their
        // kinds, so Integer and Currency can meet. A moment can also be compared with a plain
        // number. Booleans and objects only know = and <>.
        if (IsNumericType(x) && IsNumericType(y)) N.Mode = omFloat;
        else if (IsMomentType(x) && (IsMomentType(y) || IsNumericType(y))) N.Mode = omMoment;
        else if (IsNumericType(x) && IsMomentType(y)) N.Mode = omMoment;
        else if (IsTextType(x) && IsTextType(y)) N.Mode = omText;
        else if (IsBooleanType(x) && IsBooleanType(y) && !ordering) N.Mode = omBoolean;
        else if (!ordering && x->BoldValueType() != bvtAttr && y->BoldValueType() != bvtAttr)
          N.Mode = omElement;
        else if (!ordering && x->BoldValueType() == bvtAttr && x == y)
          N.Mode = omElement;  // blobs and the like: same value
        else
          mismatch();
        if (ordering && N.Mode == omElement) mismatch();
        return;
      }
      default: mismatch();
    }
  }

  // Arguments of a step that are plain expressions.
  void TypeArgs(TOclNode& N, size_t Count) {
    // The count is checked before the arguments are typed, so a wrong number of them is reported
    // ahead of an error inside one.
    if (N.Args.size() != Count)
      Fail(Format("%s expects %d argument(s)", {N.Name, Integer(Count)}), N);
    for (auto& a : N.Args) Type(*a);
  }

  // The class argument of oclIsKindOf and the like: a class name.
  void ClassArgument(TOclNode& N) {
    // The argument is read as a plain name and is not typed. Unlike in TypeName, a member or
    // variable of the same name therefore cannot hide the class here.
    if (N.Args.size() != 1 || N.Args[0]->Kind != onkName)
      Fail(Format("%s expects a class name", {N.Name}), N);
    N.ClassArg = FSys->ClassTypeInfoByExpressionName(N.Args[0]->Name);
    if (!N.ClassArg) Fail(Format("Unknown class %s", {N.Args[0]->Name}), *N.Args[0]);
  }

  // Types an operation on one value of type R.
  void TypeElementOp(TOclNode& N, const TBoldElementTypeInfo* R) {
    // The caller must have set N.Operation. R is null for nil, and may be the element type when
    // TypeDot collects over a list.
    TOclOperation op = N.Operation;
    auto need = [&](bool ok, const char* what) {
      if (!ok) Fail(Format("%s needs %s, not %s", {N.Name, what, bold_ocl::TypeName(R)}), N);
    };
    // The three class operations are left out because ClassArgument checks their argument itself.
    if (op != ocOclIsKindOf && op != ocOclIsTypeOf && op != ocOclAsType) TypeArgs(N, 0);
    switch (op) {
      case ocIsNull: case ocNotNull: N.Type = FBoolean; return;
      case ocAsString: N.Type = FString; return;
      case ocOclType: N.Type = FSys->TypeTypeInfo(); return;
      // nil is accepted where the result type is fixed in advance, as here and for the string
      // operations. abs, round and floor insist on a real number type.
      case ocDateTimeAsFloat: need(!R || IsMomentType(R), "a date or time"); N.Type = FFloat; return;
      case ocLength: need(!R || IsTextType(R), "a string"); N.Type = FInteger; return;
      case ocToUpper: case ocToLower: need(!R || IsTextType(R), "a string"); N.Type = FString; return;
      case ocAbs:
        need(R && IsNumericType(R), "a number");
        N.Type = NumericResult(R, R, N.Mode);
        return;
      case ocRound: case ocFloor: need(R && IsNumericType(R), "a number"); N.Type = FInteger; return;
      case ocOclIsKindOf: case ocOclIsTypeOf:
        ClassArgument(N);
        N.Type = FBoolean;
        return;
      case ocOclAsType:
        ClassArgument(N);
        // The static type becomes the named class, so the steps that follow find the members of
        // that class.
        N.Type = N.ClassArg;
        return;
      case ocAllInstances:
        // The source has been typed by now, so a class name shows as onkClassRef. A name hidden by
        // a member or variable has another kind and is refused.
        if (!N.A || N.A->Kind != onkClassRef) Fail("allInstances needs a class name", N);
        N.ClassArg = N.A->ClassArg;
        // The class's own list type is preferred; the system is asked for one only when the class
        // has none.
        N.Type = N.ClassArg->ListTypeInfo() ? static_cast<const TBoldElementTypeInfo*>(N.ClassArg->ListTypeInfo())
                                            : ListOf(N.ClassArg);
        return;
      default: Fail(Format("Unknown operation %s", {N.Name}), N);
    }
  }

  // Types an operation on a collection whose elements are of type E; ListType is the
  // collection's own type (nullptr when a single value is taken as a collection).
  void TypeCollectionOp(TOclNode& N, const TBoldElementTypeInfo* E, const TBoldElementTypeInfo* ListType) {
    TOclOperation op = N.Operation;
    if (IsIteratorOp(op)) {
      if (N.Args.size() != 1) Fail(Format("%s expects one body", {N.Name}), N);
      // The declared type replaces E only if E conforms to it, so a declaration can widen the
      // element type but not narrow it. The body then sees the members of the declared type.
      const TBoldElementTypeInfo* it = E;
      if (!N.IterTypeName.empty()) {
        it = FSys->ElementTypeInfoByExpressionName(N.IterTypeName);
        if (!it) Fail(Format("Unknown type %s", {N.IterTypeName}), N);
        if (E && !E->ConformsTo(it))
          Fail(Format("The iterator's type %s does not fit %s", {N.IterTypeName, bold_ocl::TypeName(E)}), N);
      }
      // The slot is the number of iterators already open. In "a->select(b->exists(x))->collect(y)"
      // select gets 0, exists 1 and collect 0 again, since select is closed by then; two slots are
      // enough.
      N.Slot = static_cast<Integer>(FScopes.size());
      FScopes.push_back({N.IterName, it, N.Slot});
      if (static_cast<Integer>(FScopes.size()) > FMaxSlots) FMaxSlots = static_cast<Integer>(FScopes.size());
      // The scope must be removed on an error too, so that the stack always matches the iterators
      // that are open. The source was typed before the push and does not see this iterator.
      try {
        Type(*N.Args[0]);
      } catch (...) {
        FScopes.pop_back();
        throw;
      }
      FScopes.pop_back();
      const TBoldElementTypeInfo* body = N.Args[0]->Type;
      switch (op) {
        case ocSelect: case ocReject:
          RequireBoolean(*N.Args[0], "The body of select and reject");
          // A collection keeps its own list type; a single value taken as a collection answers a
          // list of its type.
          N.Type = ListType ? ListType : ListOf(E);
          return;
        case ocExists: case ocForAll:
          RequireBoolean(*N.Args[0], "The body of exists and forAll");
          N.Type = FBoolean;
          return;
        default: {  // collect
          // A body that answers a list is flattened by one level: the result is that list type,
          // not a list of lists. nil is refused because it names no element type.
          const TBoldElementTypeInfo* elem = ElementTypeOf(body);
          if (!body) Fail("The body of collect cannot be nil", N);
          if (elem && elem->BoldValueType() != bvtAttr && elem->BoldValueType() != bvtClass)
            Fail(Format("collect cannot gather values of type %s", {bold_ocl::TypeName(elem)}), N);
          N.Type = IsListType(body) ? body : ListOf(body);
          return;
        }
      }
    }
    // The parser accepts an iterator in any '->' step, so operations without a body have to refuse
    // it here.
    if (!N.IterName.empty()) Fail(Format("%s takes no iterator", {N.Name}), N);
    switch (op) {
      case ocSize: TypeArgs(N, 0); N.Type = FInteger; return;
      case ocCount:
        // Called for its error message, since more than one argument always fails there. Zero or
        // one argument passes and is typed below.
        if (N.Args.size() > 1) TypeArgs(N, 1);
        for (auto& a : N.Args) Type(*a);
        N.Type = FInteger;
        return;
      case ocIsEmpty: case ocNotEmpty: TypeArgs(N, 0); N.Type = FBoolean; return;
      case ocIncludes: case ocExcludes: TypeArgs(N, 1); N.Type = FBoolean; return;
      case ocFirst: case ocLast: TypeArgs(N, 0); N.Type = E; return;
      case ocAt:
        TypeArgs(N, 1);
        // A nil index fails as well, because a null type is no Integer.
        if (!IsAttrOf(N.Args[0]->Type, TBAInteger::StaticClass())) Fail("at needs an Integer index", N);
        N.Type = E;
        return;
      case ocSum:
        TypeArgs(N, 0);
        if (!E || !IsNumericType(E))
          Fail(Format("sum needs numbers, not %s", {bold_ocl::TypeName(E)}), N);
        N.Type = NumericResult(E, E, N.Mode);
        return;
      case ocMaxValue: case ocMinValue:
        TypeArgs(N, 0);
        // Only the mode is wanted here; it tells how the values are compared. The result type
        // remains E, so the largest of several Currency values is still of their own type.
        if (E && IsNumericType(E)) NumericResult(E, E, N.Mode);
        else if (E && IsMomentType(E)) N.Mode = omMoment;
        else if (E && IsTextType(E)) N.Mode = omText;
        else Fail(Format("%s needs numbers, dates or strings, not %s", {N.Name, bold_ocl::TypeName(E)}), N);
        N.Type = E;
        return;
      default: Fail(Format("Unknown operation %s", {N.Name}), N);
    }
  }

  void TypeDot(TOclNode& N) {
    Type(*N.A);
    const TBoldElementTypeInfo* r = N.A->Type;
    bool list = IsListType(r);
    N.SourceIsList = list;
    // Members win over operations of the same name, unless parentheses are written. ResolveMember
    // fills in N itself, which is why N.Type is the member's type afterwards.
    if (!N.HasParens && ResolveMember(ElementTypeOf(r), N.Name, N)) {
      N.Collect = list;
      if (list) {
        // Collecting a list member over a list answers the member's list type, not a list of
        // lists. A single-valued member is wrapped into a list.
        const TBoldElementTypeInfo* m = N.Type;
        N.Type = IsListType(m) ? m : ListOf(m);
      }
      return;
    }
    // Only a literal nil without parentheses stops here. "nil.length()" goes on and is typed as an
    // Integer.
    if (!r && !N.HasParens && N.A->Kind == onkNil) Fail(Format("nil has no member %s", {N.Name}), N);
    TOclOperation eop = FindOp(ElementOps, N.Name);
    TOclOperation cop = FindOp(CollectionOps, N.Name);
    // On a collection the dot works like the arrow, so "orders.size" and "orders->size" mean the
    // same.
    if (list && cop != ocNone) {
      N.Operation = cop;
      TypeCollectionOp(N, ElementTypeOf(r), r);
      return;
    }
    if (eop != ocNone) {
      N.Operation = eop;
      // The type and the text of a collection are its own; the other operations collect.
      if (list && eop != ocAllInstances && eop != ocOclType && eop != ocAsString) {
        // "names.toUpper" on a list of strings is typed for one String first and then wrapped,
        // giving a list of String.
        N.Collect = true;
        TypeElementOp(N, ElementTypeOf(r));
        N.Type = ListOf(N.Type);
      } else {
        TypeElementOp(N, r);
      }
      return;
    }
    // String size is its length.
    if (SameText(N.Name, "size") && (!r || IsTextType(r))) {
      N.Operation = ocLength;
      TypeElementOp(N, r);
      return;
    }
    if (r && r->BoldValueType() == bvtClass)
      Fail(Format("%s has no member %s", {bold_ocl::TypeName(r), N.Name}), N);
    Fail(Format("Unknown operation %s on %s", {N.Name, bold_ocl::TypeName(r)}), N);
  }

  void TypeArrow(TOclNode& N) {
    Type(*N.A);
    const TBoldElementTypeInfo* r = N.A->Type;
    N.SourceIsList = IsListType(r);
    N.Operation = FindOp(CollectionOps, N.Name);
    // Operations on single values are not looked up here, so "x->abs" is an error even when x is a
    // number.
    if (N.Operation == ocNone)
      Fail(Format("Unknown collection operation %s", {N.Name}), N);
    // A single value counts as a collection of itself. The null list type tells TypeCollectionOp
    // to build a list type when the result needs one.
    if (N.SourceIsList) TypeCollectionOp(N, ElementTypeOf(r), r);
    else TypeCollectionOp(N, r, nullptr);
  }

  const TBoldElementTypeInfo* FContext;
  const TBoldOclVariables* FVars;
  const String& FText;
  const TBoldSystemTypeInfo* FSys;
  const TBoldElementTypeInfo* FInteger;
  const TBoldElementTypeInfo* FFloat;
  const TBoldElementTypeInfo* FCurrency;
  const TBoldElementTypeInfo* FString;
  const TBoldElementTypeInfo* FBoolean;
  const TBoldElementTypeInfo* FConstraint;
  // Innermost iterator last. The stack is empty again once the whole tree has been typed.
  std::vector<TIterScope> FScopes;
  Integer FMaxSlots = 0;
};

}  // namespace

void TypeTree(TOclTypedTree& Tree, const TBoldElementTypeInfo* ContextType,
              const TBoldOclVariables* Variables, const String& Text) {
  // Has to come before the typer is made, since its constructor calls into the context type.
  if (!ContextType) RaiseOcl("An expression needs a context type", 1, Text);
  // An empty expression stands for the context itself. Nothing is typed and SlotCount is left as
  // it was.
  if (!Tree.Root) {
    Tree.ResultType = ContextType;
    return;
  }
  TTyper t(ContextType, Variables, Text);
  // If this raises, nodes already visited keep what was written to them, while SlotCount and
  // ResultType are not set.
  t.Type(*Tree.Root);
  Tree.SlotCount = t.SlotCount();
  Tree.ResultType = Tree.Root->Type;
}

}  // namespace bold_ocl
