// Evaluation of typed expression trees over an object space (rules in ocl.h).
//
// Values inside an evaluation are either elements (live ones of the space, or temporaries the
// value owns) or plain scalars with their static type; scalars become temporary attributes
// only when they are the result. Collections are streamed: select, reject, collect and the
// collecting '.' hand their elements one by one to the step that consumes them (size, sum,
// maxValue, another select ...), so that "self->reject(x.isNull)->collect(x)->maxValue"
// over a large list makes no intermediate lists. A collection is built only when it is
// itself the result, or the source of a step that needs it whole.
#include <cmath>
#include <unordered_set>

#include "platform/bold/oclast.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"

namespace bold_ocl {

namespace {

// ---- values ---------------------------------------------------------------------------------

// What is known of an element without asking it (saves dynamic casts on the hot paths).
enum TValueKind : unsigned char { vkUnknown, vkObject, vkAttribute, vkNumeric };

// A value is in one of three states: nil (no E, not Scalar), an element in E, or a plain scalar in
// V with its type in T. A scalar holding Null is not nil: IterateValue passes it on as one
// element, while nil gives none. The type moves but does not copy, because an owned element must
// be freed by exactly one holder.
struct TValue {
  TBoldElement* E = nullptr;
  bool Owned = false;
  bool Scalar = false;
  // Any kind but vkUnknown lets the readers static_cast E without a check, so it may be set only
  // where the class of the element is certain.
  TValueKind Kind = vkUnknown;
  Variant V;
  const TBoldElementTypeInfo* T = nullptr;

  TValue() = default;
  TValue(const TValue&) = delete;
  TValue& operator=(const TValue&) = delete;
  TValue(TValue&& o) noexcept
      : E(o.E), Owned(o.Owned), Scalar(o.Scalar), Kind(o.Kind), V(std::move(o.V)), T(o.T) {
    // The source gives up its element, or both destructors would free it.
    o.E = nullptr;
    o.Owned = false;
  }
  TValue& operator=(TValue&& o) noexcept {
    // Without this test a self-assignment would free the owned element in Release and then take
    // the dangling pointer back.
    if (this != &o) {
      Release();
      E = o.E;
      Owned = o.Owned;
      Scalar = o.Scalar;
      Kind = o.Kind;
      V = std::move(o.V);
      T = o.T;
      o.E = nullptr;
      o.Owned = false;
    }
    return *this;
  }
  ~TValue() { Release(); }
  void Release() {
    if (Owned && E) E->Free();
    E = nullptr;
    Owned = false;
  }
  bool IsNil() const { return !Scalar && !E; }
  // A copy that does not own.
  TValue View() const {
    // The view borrows E, so it must not outlive the value or the collection that owns the
    // element. Detach is the way to keep an element longer.
    TValue v;
    v.E = E;
    v.Scalar = Scalar;
    v.Kind = Kind;
    if (Scalar) v.V = V;
    v.T = T;
    return v;
  }
  static TValue Ref(TBoldElement* AE, TValueKind AKind = vkUnknown) {
    TValue v;
    v.E = AE;
    // A null element drops its kind, since ScalarOf and IsNullValue dereference E as soon as Kind
    // says attribute.
    v.Kind = AE ? AKind : vkUnknown;
    return v;
  }
  static TValue Own(TBoldElement* AE) {
    TValue v;
    v.E = AE;
    v.Owned = AE != nullptr;
    return v;
  }
  static TValue Of(Variant AV, const TBoldElementTypeInfo* AT) {
    TValue v;
    v.Scalar = true;
    v.V = std::move(AV);
    v.T = AT;
    return v;
  }
};

using TSink = std::function<bool(const TValue&)>;

// Binds an iterator slot for a scope and puts the earlier binding back: a streamed producer
// (a collect whose body is itself a stream) is still running while its consumer binds the
// same slot number for its own body.
class TSlotGuard {
 public:
  // FOld is read from the slot before the new binding is written. The guard keeps a reference into
  // Env.Slots, so that vector must not be resized while a guard lives; EvaluateTree sizes it once,
  // before evaluation starts. Since the destructor restores the binding, an error raised in a body
  // restores it too.
  TSlotGuard(const TValue*& ASlot, const TValue* AValue) : FSlot(ASlot), FOld(ASlot) { FSlot = AValue; }
  ~TSlotGuard() { FSlot = FOld; }
  TSlotGuard(const TSlotGuard&) = delete;
  TSlotGuard& operator=(const TSlotGuard&) = delete;

 private:
  const TValue*& FSlot;
  const TValue* FOld;
};

// A computed collection of values: owns temporary attributes and takes no changes.
class TOclValueList : public TBoldList {
 public:
  static TClass StaticClass() {
    static TClass C = TClassBuilder<TOclValueList>("TBoldOclValueList", TBoldList::StaticClass()).Build();
    return C;
  }
  TClass ClassType() const override { return StaticClass(); }
  explicit TOclValueList(const TBoldElementTypeInfo* AType = nullptr) : TBoldList(AType) {
    SetMutable(false);
  }
  // The adopted attributes die with the list. A pointer obtained from Elements is therefore good
  // only while the list lives, which is why first, last and at pass their answer through Detach.
  void BeforeDestruction() override {
    TBoldList::BeforeDestruction();
    for (auto* a : FItems) a->Free();
    FItems.clear();
  }
  Integer Count() const override { return static_cast<Integer>(FItems.size()); }
  TBoldElement* Elements(Integer Index) const override {
    CheckIndex(Index, Count());
    return FItems[Index];
  }
  // Finds by identity, not by value: an equal attribute that is another instance gives -1.
  Integer IndexOf(const TBoldElement* Element) const override {
    for (size_t i = 0; i < FItems.size(); ++i)
      if (FItems[i] == Element) return static_cast<Integer>(i);
    return -1;
  }
  void Add(TBoldElement*) override { RaiseNotMutable(); }
  void Insert(Integer, TBoldElement*) override { RaiseNotMutable(); }
  void Move(Integer, Integer) override { RaiseNotMutable(); }
  bool CanMove(Integer, Integer) const override { return false; }
  void RemoveByIndex(Integer) override { RaiseNotMutable(); }
  void Clear() override { RaiseNotMutable(); }
  TBoldElement* AddNew() override { RaiseNotMutable(); }
  bool CanCreateNew() const override { return false; }
  // Equality is pairwise and in order, so 1, 2 and 2, 1 differ. It works against other kinds of
  // list as well, through Elements.
  bool IsEqual(const TBoldElement* Other) const override {
    auto* l = dynamic_cast<const TBoldList*>(Other);
    if (!l || l->Count() != Count()) return false;
    for (Integer i = 0; i < Count(); ++i)
      if (!FItems[i]->IsEqual(l->Elements(i))) return false;
    return true;
  }
  // The way in for Materialize, since Add and Insert refuse. The list takes ownership of A.
  void Adopt(TBoldAttribute* A) { FItems.push_back(A); }

 private:
  std::vector<TBoldAttribute*> FItems;
};

// Nested evaluations (constraints read by an expression, which read others ...).
thread_local Integer GEvalDepth = 0;
// Counted per thread: with 32 evaluations active the next one raises an OCL error, so constraints
// that read each other end in a message rather than a stack overflow.
constexpr Integer MaxEvalDepth = 32;

// The state of one EvaluateTree call, shared by reference with TEval: the inputs, the current
// iterator bindings and the record of subscriptions made so far.
struct TEnv {
  TBoldElement* Self = nullptr;
  const TBoldOclVariables* Vars = nullptr;
  TBoldSubscriber* Sub = nullptr;
  TBoldRequestedEvent Req = breReEvaluate;
  const String* Text = nullptr;
  std::vector<const TValue*> Slots;
  std::unordered_set<const void*> Done;  // what Sub was subscribed to in this evaluation

  void Subscribe(TBoldElement* E) {
    // The insert comes last in the condition, so an element is recorded only when there is a
    // subscriber to attach. A member read for every element of a large list still gets one
    // subscription.
    if (Sub && E && Done.insert(E).second) E->DefaultSubscribe(Sub, Req);
  }
  [[noreturn]] void Fail(const String& Msg, const TOclNode& N) const { RaiseOcl(Msg, N.Pos, *Text); }
};

// Evaluation runs in two directions. Eval returns a node's whole value; Iterate pushes the
// elements of a collection node into a sink, which returns false to stop. They call each other: a
// sink evaluates bodies with Eval, and Eval builds a collection by running Iterate.
class TEval {
 public:
  explicit TEval(TEnv& AEnv) : Env(AEnv) {}

  TValue Eval(const TOclNode& N);
  // Hands the elements of the collection N denotes to Sink; false when Sink stopped.
  bool Iterate(const TOclNode& N, const TSink& Sink);
  // Iterate without the filter that keeps objects unique.
  bool IterateRaw(const TOclNode& N, const TSink& Sink);

  TEnv& Env;

 private:
  // These are the nodes for which IterateRaw produces elements itself, and the two must agree.
  // Eval sends such a node to Materialize, which calls Iterate again; a kind listed here without a
  // branch in IterateRaw would therefore recurse without end.
  static bool IsStreaming(const TOclNode& N) {
    return (N.Kind == onkDot && N.Collect) ||
           (N.Kind == onkArrow &&
            (N.Operation == ocSelect || N.Operation == ocReject || N.Operation == ocCollect));
  }

  // ---- reading values ----

  TBoldObject* AsObject(const TValue& V) {
    // The kind is tried first: vkObject is cast directly, any other known kind is an attribute and
    // so no object, and only vkUnknown pays for dynamic casts. A single link is followed to its
    // object and subscribed, because pointing it elsewhere changes the answer.
    if (V.Kind == vkObject) return static_cast<TBoldObject*>(V.E);
    if (V.Scalar || !V.E || V.Kind != vkUnknown) return nullptr;
    if (auto* o = dynamic_cast<TBoldObject*>(V.E)) return o;
    if (auto* r = dynamic_cast<TBoldObjectReference*>(V.E)) {
      Env.Subscribe(r);
      return r->BoldObject();
    }
    return nullptr;
  }
  // The element a value stands for: a single link stands for its object.
  TBoldElement* ElementOf(const TValue& V) {
    // Unlike AsObject this lets lists and attributes through as they are, and turns only a single
    // link into its target. An empty link gives nullptr.
    if (V.Scalar || !V.E) return nullptr;
    if (auto* r = dynamic_cast<TBoldObjectReference*>(V.E)) {
      Env.Subscribe(r);
      return r->BoldObject();
    }
    return V.E;
  }
  Variant ScalarOf(const TValue& V) {
    if (V.Scalar) return V.V;
    if (V.Kind == vkAttribute || V.Kind == vkNumeric) {
      auto* a = static_cast<TBoldAttribute*>(V.E);
      Env.Subscribe(a);
      return a->AsVariant();
    }
    // The kind left here is vkObject. Objects and lists have no scalar, so they read as NULL
    // rather than raising.
    if (V.Kind != vkUnknown) return Null();
    if (auto* a = dynamic_cast<TBoldAttribute*>(V.E)) {
      Env.Subscribe(a);
      return a->AsVariant();
    }
    return Null();
  }
  // Texts compare by their string representation (a value set by its identifier).
  Variant TextOf(const TValue& V) {
    if (V.Scalar) return V.V.IsNull() ? Null() : Variant(V.V.AsString());
    if (auto* a = dynamic_cast<TBoldAttribute*>(V.E)) {
      Env.Subscribe(a);
      // Tested before the text is asked for, so that NULL does not turn into an ordinary string in
      // comparisons and concatenation.
      if (a->IsNull()) return Null();
      return Variant(a->GetStringRepresentation(brDefault));
    }
    return Null();
  }
  // -1 NULL, 0 false, 1 true.
  int Tri(const TValue& V) {
    Variant s = ScalarOf(V);
    // Whatever is not a Boolean counts as NULL, including nil and an object.
    if (s.VType() != varBoolean) return -1;
    return s.AsBoolean() ? 1 : 0;
  }
  // NULL and false fall together here, which gives the rule for if, select, reject, exists and
  // forAll. The three-valued operators use Tri instead.
  bool Truth(const TValue& V) { return Tri(V) == 1; }
  // An existing object or list is not NULL, even when the list is empty; a single link is NULL
  // when it points to no object. Both attributes and links are subscribed, so isNull is evaluated
  // again when they are filled.
  bool IsNullValue(const TValue& V) {
    if (V.Scalar) return V.V.IsNull();
    if (!V.E) return true;
    if (V.Kind == vkAttribute || V.Kind == vkNumeric) {
      auto* a = static_cast<TBoldAttribute*>(V.E);
      Env.Subscribe(a);
      return a->IsNull();
    }
    if (V.Kind == vkObject) return false;
    if (auto* a = dynamic_cast<TBoldAttribute*>(V.E)) {
      Env.Subscribe(a);
      return a->IsNull();
    }
    if (auto* r = dynamic_cast<TBoldObjectReference*>(V.E)) {
      Env.Subscribe(r);
      return r->BoldObject() == nullptr;
    }
    return false;
  }
  // A value that stays valid after the collection it came from is gone: an element of a
  // computed collection is copied (a value set keeps its identifiers).
  TValue Detach(const TValue& V) {
    if (!V.Scalar && V.E) {
      auto* a = dynamic_cast<TBoldAttribute*>(V.E);
      auto* at = a ? dynamic_cast<const TBoldAttributeTypeInfo*>(a->BoldType()) : nullptr;
      // An attribute outside the object space is a temporary, probably held by a list about to be
      // freed, as in "x->collect(a + 1)->first". It is copied by its type, or reduced to a scalar
      // when it has no attribute type. Live elements and scalars go out as a view below.
      if (a && !a->IsPartOfSystem()) {
        if (!at) return TValue::Of(a->AsVariant(), a->BoldType());
        TValue c = TValue::Own(MakeAttribute(at, V));
        c.Kind = vkAttribute;
        return c;
      }
    }
    return V.View();
  }

  // ---- steps ----

  TBoldMember* MemberOf(TBoldObject* Obj, const TOclNode& N) {
    const TBoldMemberRTInfo* info = N.Member;
    TBoldMember* m = nullptr;
    // Typing stored the member's place, so the usual case is one index access. The entry is
    // accepted only if it carries the very same type information; otherwise the member is looked
    // up by its expression name.
    if (info->Index >= 0 && info->Index < Obj->BoldMemberCount()) {
      m = Obj->BoldMembers(info->Index);
      if (m->BoldMemberRTInfo() != info) m = nullptr;
    }
    if (!m) {
      Obj->CheckNotDeleted();
      m = Obj->FindBoldMemberByExpressionName(info->ExpressionName);
      if (!m) Env.Fail(Format("%s has no member %s", {Obj->DisplayName(), N.Name}), N);
    }
    Env.Subscribe(m);
    return m;
  }

  TBoldElement* ConstraintsOf(TBoldObject* Obj) {
    TBoldMemberList* l = Obj->Constraints();
    // The Done test covers the loop as well, so the constraint texts are followed once per object
    // and evaluation, and not at all without a subscriber.
    if (Env.Sub && Env.Done.insert(l).second) {
      l->DefaultSubscribe(Env.Sub, Env.Req);
      // What the constraints read decides their values: follow it too. A constraint text
      // in error reports when its value is read, not here.
      for (const TBoldModelConstraint* k : Obj->BoldClassTypeInfo()->AllConstraints()) {
        try {
          // Variables are passed as nullptr: a constraint text does not see the variables of the
          // expression that reads it.
          SubscribeToExpression(Obj, k->OCL, Env.Sub, nullptr, Env.Req);
        } catch (const EBold&) {
        }
      }
    }
    return l;
  }

  // A member step (or constraints) on one value.
  TValue MemberStep(const TOclNode& N, const TValue& Source) {
    TBoldObject* obj = AsObject(Source);
    // This makes navigation through nil answer nil, for a nil source and for a link without an
    // object alike.
    if (!obj) return TValue();
    if (N.Operation == ocConstraints) return TValue::Ref(ConstraintsOf(obj));
    // An object makes an attribute member of every attribute its class describes.
    const TBoldMemberRTInfo* info = N.Member;
    // The kind spares ScalarOf, sum and maxValue a dynamic cast per element. A link stays
    // vkUnknown, because it may be a list or a single reference and the consumers have to find out
    // which.
    TValueKind kind = !info->IsAttribute ? vkUnknown
                      : IsNumericType(info->AttributeType) ? vkNumeric
                                                           : vkAttribute;
    return TValue::Ref(MemberOf(obj, N), kind);
  }

  // The space is looked for in the context first and then in the variables by index; the first one
  // found wins. A list that has no system of its own answers with the system of its first object,
  // so an empty one contributes nothing and the search goes on.
  TBoldSystem* FindSystem(const TOclNode& N) {
    auto from = [](TBoldElement* E) -> TBoldSystem* {
      if (!E) return nullptr;
      if (auto* s = dynamic_cast<TBoldSystem*>(E)) return s;
      if (auto* o = dynamic_cast<TBoldObject*>(E)) return o->BoldSystem();
      if (auto* m = dynamic_cast<TBoldMember*>(E)) {
        if (m->BoldSystem()) return m->BoldSystem();
        if (auto* l = dynamic_cast<TBoldList*>(m))
          for (Integer i = 0; i < l->Count(); ++i)
            if (auto* o = dynamic_cast<TBoldObject*>(l->Elements(i))) return o->BoldSystem();
      }
      return nullptr;
    };
    if (TBoldSystem* s = from(Env.Self)) return s;
    if (Env.Vars)
      for (Integer i = 0; i < Env.Vars->Count(); ++i)
        if (TBoldSystem* s = from(Env.Vars->VariableElement(i))) return s;
    Env.Fail("allInstances needs an object space, and the context belongs to none", N);
  }

  TValue ElementOp(const TOclNode& N, const TValue& V);
  TValue CollectionOp(const TOclNode& N);
  TValue Materialize(const TOclNode& N);
  TValue Binary(const TOclNode& N);
  TValue Compare(const TOclNode& N, const TValue& A, const TValue& B);
  bool SameValue(const TValue& A, const TValue& B);
  bool IterateValue(const TValue& V, const TSink& Sink);
  bool Forward(const TValue& R, const TOclNode& N, const TSink& Sink);
  TBoldAttribute* MakeAttribute(const TBoldAttributeTypeInfo* Type, const TValue& V);

  Variant CheckInt(Int64 X, const TOclNode& N) {
    // X must already be a correct 64-bit result. With 32-bit operands it is: the largest product,
    // -2147483648 * -2147483648, is 2^62. For example, 2147483647 + 1 arrives as 2147483648 and
    // raises instead of wrapping.
    if (X < -2147483648LL || X > 2147483647LL) Env.Fail("Integer overflow", N);
    return Variant(static_cast<Integer>(X));
  }
};

// ---- collections ------------------------------------------------------------------------------

bool TEval::IterateValue(const TValue& V, const TSink& Sink) {
  // Treats any value as a collection: a scalar is one element even when it is NULL, nil is none, a
  // list gives its elements, a single link its object or nothing, and any other element is a
  // collection of itself. The result is false as soon as the sink stops.
  if (V.Scalar) return Sink(V);
  if (!V.E) return true;
  if (auto* ol = dynamic_cast<TBoldObjectList*>(V.E)) {
    Env.Subscribe(ol);
    Integer n = ol->Count();
    for (Integer i = 0; i < n; ++i) {
      TValue e = TValue::Ref(ol->BoldObjects(i), vkObject);
      if (!Sink(e)) return false;
    }
    return true;
  }
  if (auto* l = dynamic_cast<TBoldList*>(V.E)) {
    Env.Subscribe(l);
    Integer n = l->Count();
    for (Integer i = 0; i < n; ++i) {
      TValue e = TValue::Ref(l->Elements(i));
      if (!Sink(e)) return false;
    }
    return true;
  }
  if (auto* r = dynamic_cast<TBoldObjectReference*>(V.E)) {
    Env.Subscribe(r);
    TBoldObject* o = r->BoldObject();
    if (!o) return true;
    TValue e = TValue::Ref(o, vkObject);
    return Sink(e);
  }
  return Sink(V);
}

// Passes on one result of a collecting step: a collection is flattened, nil is dropped from
// object collections and is a NULL value in value collections.
bool TEval::Forward(const TValue& R, const TOclNode& N, const TSink& Sink) {
  // A value with a known kind is an object or an attribute, so it needs no flattening and skips
  // the casts below.
  if (R.Kind != vkUnknown || R.Scalar) return Sink(R);
  if (R.IsNil()) {
    const TBoldElementTypeInfo* e = ElementTypeOf(N.Type);
    // Of the results 5, nil, 7 a value collection passes on 5, NULL, 7, so its size is 3 and its
    // sum is NULL. Of the objects a, nil, b the consumer sees just a and b.
    if (e && e->BoldValueType() == bvtAttr) {
      TValue nul = TValue::Of(Null(), e);
      return Sink(nul);
    }
    return true;
  }
  if (!R.Scalar && dynamic_cast<TBoldList*>(R.E)) return IterateValue(R, Sink);
  if (!R.Scalar) {
    if (auto* r = dynamic_cast<TBoldObjectReference*>(R.E)) {
      Env.Subscribe(r);
      TBoldObject* o = r->BoldObject();
      if (!o) return true;
      TValue e = TValue::Ref(o, vkObject);
      return Sink(e);
    }
  }
  return Sink(R);
}

bool TEval::Iterate(const TOclNode& N, const TSink& Sink) {
  // A collected collection of objects holds each object once, streamed or built.
  const TBoldElementTypeInfo* elem = ElementTypeOf(N.Type);
  // A missing element type is the type of nil and is handled as objects.
  bool objects = !elem || elem->BoldValueType() == bvtClass;
  // Only collecting steps can reach one object twice; select and reject pass on a subset of a
  // source that went through Iterate itself. For a nested collect the inner call filters each
  // inner pass, and this outer set removes repeats between passes: a, b followed by b, c reaches
  // the sink as a, b, c.
  if (objects && ((N.Kind == onkDot && N.Collect) || (N.Kind == onkArrow && N.Operation == ocCollect))) {
    std::unordered_set<TBoldElement*> seen;
    return IterateRaw(N, [&](const TValue& e) {
      TBoldObject* o = AsObject(e);
      if (!o || !seen.insert(o).second) return true;
      TValue v = TValue::Ref(o, vkObject);
      return Sink(v);
    });
  }
  return IterateRaw(N, Sink);
}

bool TEval::IterateRaw(const TOclNode& N, const TSink& Sink) {
  if (N.Kind == onkDot && N.Collect) {
    bool member = N.Operation == ocMember || N.Operation == ocConstraints;
    return Iterate(*N.A, [&](const TValue& e) {
      TValue r = member ? MemberStep(N, e) : ElementOp(N, e);
      return Forward(r, N, Sink);
    });
  }
  if (N.Kind == onkArrow && (N.Operation == ocSelect || N.Operation == ocReject)) {
    bool keepTrue = N.Operation == ocSelect;
    const TOclNode& body = *N.Args[0];
    return Iterate(*N.A, [&](const TValue& e) {
      // The slot points at the element in the producer's frame, without a copy. That works because
      // the body is evaluated, and the sink called, before this function returns to the producer.
      TSlotGuard g(Env.Slots[N.Slot], &e);
      bool t = Truth(Eval(body));
      // A NULL body gives t = false, so select drops the element and reject keeps it.
      if (t == keepTrue) return Sink(e);
      return true;
    });
  }
  if (N.Kind == onkArrow && N.Operation == ocCollect) {
    const TOclNode& body = *N.Args[0];
    return Iterate(*N.A, [&](const TValue& e) {
      TSlotGuard g(Env.Slots[N.Slot], &e);
      // A streaming body feeds the sink directly and makes no list for each outer element. It goes
      // through Iterate rather than IterateRaw, so its objects are filtered for repeats.
      if (IsStreaming(body)) return Iterate(body, Sink);
      TValue r = Eval(body);
      return Forward(r, N, Sink);
    });
  }
  // The node is evaluated as a whole. v has to live through the loop, because it may own the list
  // whose elements the sink is being given.
  TValue v = Eval(N);
  return IterateValue(v, Sink);
}

// Turns a value into a read-only temporary attribute that the caller owns. TOwnedPtr frees it if
// reading or setting the value raises.
TBoldAttribute* TEval::MakeAttribute(const TBoldAttributeTypeInfo* Type, const TValue& V) {
  // A constraint's value is kept as a plain Boolean: a temporary constraint has no text.
  if (Type->AttributeClass() == TBAConstraint::StaticClass() && Type->SuperAttributeTypeInfo())
    Type = Type->SuperAttributeTypeInfo();
  TOwnedPtr<TBoldAttribute> a;
  auto* vs = V.Scalar ? nullptr : dynamic_cast<TBAValueSet*>(V.E);
  // A value set is built from the source's own list of values, so the copy keeps the same
  // identifiers; the generic path would know only the type.
  if (vs && Type->AttributeClass()->InheritsFrom(TBAValueSet::StaticClass()))
    a.reset(New<TBAValueSet>(static_cast<const TBoldElementTypeInfo*>(Type), vs->Values()));
  else
    a.reset(CreateTemporaryAttribute(Type));
  Variant s = ScalarOf(V);
  if (s.IsNull() || s.IsEmpty()) a->SetToNull();
  else a->SetAsVariant(s);
  a->SetMutable(false);
  return a.release();
}

TValue TEval::Materialize(const TOclNode& N) {
  // The static element type picks the container: attributes are copied into a TOclValueList that
  // owns them, objects are referred to from a TBoldObjectList. The list itself needs no
  // subscription, since Iterate has subscribed to the sources it read.
  const TBoldElementTypeInfo* elem = ElementTypeOf(N.Type);
  if (auto* at = dynamic_cast<const TBoldAttributeTypeInfo*>(elem)) {
    TOwnedPtr<TOclValueList> list(New<TOclValueList>(N.Type));
    Iterate(N, [&](const TValue& v) {
      list->Adopt(MakeAttribute(at, v));
      return true;
    });
    return TValue::Own(list.release());
  }
  TOwnedPtr<TBoldObjectList> list(New<TBoldObjectList>(N.Type));
  Iterate(N, [&](const TValue& v) {
    if (TBoldObject* o = AsObject(v)) list->Add(o);
    return true;
  });
  list->SetMutable(false);
  return TValue::Own(list.release());
}

// Equality for "=" on elements, count(x), includes and excludes. Numbers compare as doubles, so 1
// equals 1.0. A string equals only a string and a Boolean only a Boolean, so '1' and 1 differ
// without an error, and two NULL attributes are equal.
bool TEval::SameValue(const TValue& A, const TValue& B) {
  bool av = A.Scalar || dynamic_cast<TBoldAttribute*>(A.E);
  bool bv = B.Scalar || dynamic_cast<TBoldAttribute*>(B.E);
  if (av && bv) {
    Variant a = ScalarOf(A), b = ScalarOf(B);
    bool an = a.IsNull() || a.IsEmpty(), bn = b.IsNull() || b.IsEmpty();
    if (an || bn) return an && bn;
    if (VarIsStr(a) || VarIsStr(b)) return VarIsStr(a) && VarIsStr(b) && a.AsString() == b.AsString();
    if (a.VType() == varBoolean || b.VType() == varBoolean)
      return a.VType() == b.VType() && a.AsBoolean() == b.AsBoolean();
    return a.AsDouble() == b.AsDouble();
  }
  if (av || bv) return false;
  TBoldElement* a = ElementOf(A);
  TBoldElement* b = ElementOf(B);
  // Identity is settled first, which also makes two nils equal. IsEqual then gets two existing
  // elements.
  if (a == b) return true;
  return a && b && a->IsEqual(b);
}

TValue TEval::CollectionOp(const TOclNode& N) {
  const TOclNode& src = *N.A;
  switch (N.Operation) {
    case ocSize:
    case ocCount: {
      if (N.Operation == ocCount && !N.Args.empty()) {
        TValue x = Eval(*N.Args[0]);
        Int64 c = 0;
        Iterate(src, [&](const TValue& e) {
          if (SameValue(e, x)) ++c;
          return true;
        });
        return TValue::Of(CheckInt(c, N), N.Type);
      }
      // A source that does not stream is built or live already, so its Count answers without
      // visiting the elements.
      if (!IsStreaming(src)) {
        TValue v = Eval(src);
        if (auto* l = v.Scalar ? nullptr : dynamic_cast<TBoldList*>(v.E)) {
          Env.Subscribe(l);
          return TValue::Of(Variant(l->Count()), N.Type);
        }
        Int64 c = 0;
        IterateValue(v, [&](const TValue&) { ++c; return true; });
        return TValue::Of(CheckInt(c, N), N.Type);
      }
      Int64 c = 0;
      Iterate(src, [&](const TValue&) { ++c; return true; });
      return TValue::Of(CheckInt(c, N), N.Type);
    }
    case ocIsEmpty:
    case ocNotEmpty: {
      bool any = false;
      // One element settles the question, so the sink stops at once and a long stream is not
      // computed to its end.
      Iterate(src, [&](const TValue&) { any = true; return false; });
      return TValue::Of(Variant(N.Operation == ocNotEmpty ? any : !any), N.Type);
    }
    case ocIncludes:
    case ocExcludes: {
      TValue x = Eval(*N.Args[0]);
      bool found = false;
      if (!IsStreaming(src)) {
        TValue v = Eval(src);
        auto* l = v.Scalar ? nullptr : dynamic_cast<TBoldObjectList*>(v.E);
        TBoldObject* o = l ? AsObject(x) : nullptr;
        // For a list of objects the list's own lookup replaces a comparison with each element.
        // Searching for nil ends here too and finds nothing.
        if (l && (o || x.IsNil())) {
          Env.Subscribe(l);
          found = o && l->Includes(o);
        } else {
          IterateValue(v, [&](const TValue& e) { found = SameValue(e, x); return !found; });
        }
      } else {
        Iterate(src, [&](const TValue& e) { found = SameValue(e, x); return !found; });
      }
      return TValue::Of(Variant(N.Operation == ocIncludes ? found : !found), N.Type);
    }
    case ocFirst:
    case ocLast:
    case ocAt: {
      // first is treated as at(1). A NULL index or one below 1 answers nil, as does one beyond the
      // end.
      Int64 want = 1;
      if (N.Operation == ocAt) {
        Variant i = ScalarOf(Eval(*N.Args[0]));
        if (i.IsNull()) return TValue();
        want = i.AsInt64();
        if (want < 1) return TValue();
      }
      if (!IsStreaming(src)) {
        TValue v = Eval(src);
        if (auto* l = v.Scalar ? nullptr : dynamic_cast<TBoldList*>(v.E)) {
          Env.Subscribe(l);
          Integer n = l->Count();
          // Converts to a 0-based index: on five elements at(3) gives 2 and last gives 4. On an
          // empty list last gives -1, which the range test turns into nil.
          Int64 k = N.Operation == ocLast ? n - 1 : want - 1;
          if (k < 0 || k >= n) return TValue();
          TValue e = TValue::Ref(l->Elements(static_cast<Integer>(k)));
          // v may own the list and frees it on return, so the element must be detached here.
          return Detach(e);
        }
        TValue out;
        Int64 seen = 0;
        IterateValue(v, [&](const TValue& e) {
          ++seen;
          if (N.Operation == ocLast || seen == want) out = Detach(e);
          return N.Operation == ocLast || seen < want;
        });
        if (N.Operation != ocLast && seen < want) return TValue();
        return out;
      }
      TValue out;
      Int64 seen = 0;
      Iterate(src, [&](const TValue& e) {
        ++seen;
        // For last, each element replaces the one before and the final one remains. For at(3) the
        // sink goes on after elements 1 and 2, takes the third and stops; if the stream ends
        // earlier, seen stays below want and the answer is nil.
        if (N.Operation == ocLast || seen == want) out = Detach(e);
        return N.Operation == ocLast || seen < want;
      });
      if (N.Operation != ocLast && seen < want) return TValue();
      return out;
    }
    case ocSum: {
      bool nul = false;
      Int64 si = 0;
      double sf = 0;
      Currency sc;
      Iterate(src, [&](const TValue& e) {
        // The shortcut reads numbers as floating point. Currency is left out so that its total is
        // built with Currency arithmetic below.
        if (e.Kind == vkNumeric && N.Mode != omCurrency) {
          auto* a = static_cast<TBANumeric*>(e.E);
          Env.Subscribe(a);
          if (a->IsNull()) {
            nul = true;
            return false;
          }
          if (N.Mode == omInteger) {
            si += static_cast<Int64>(a->AsFloat());
            // The running total may leave the 32-bit range as long as the end result fits:
            // 2000000000 + 2000000000 - 3000000000 is 1000000000 and no error. This bound stops
            // the total well before 64 bits could wrap; CheckInt tests the final value.
            if (si > (Int64(1) << 62) || si < -(Int64(1) << 62)) Env.Fail("Integer overflow", N);
          } else {
            sf += static_cast<double>(a->AsFloat());
          }
          return true;
        }
        Variant s = ScalarOf(e);
        if (s.IsNull() || s.IsEmpty()) {
          // One NULL makes the sum NULL, so the rest is not read. Later elements need no
          // subscription either: the answer stays NULL until an element already read, or the
          // collection, changes.
          nul = true;
          return false;
        }
        switch (N.Mode) {
          case omInteger:
            si += s.AsInt64();
            if (si > (Int64(1) << 62) || si < -(Int64(1) << 62)) Env.Fail("Integer overflow", N);
            break;
          case omCurrency: sc += s.AsCurrency(); break;
          default: sf += s.AsDouble(); break;
        }
        return true;
      });
      if (nul) return TValue::Of(Null(), N.Type);
      if (N.Mode == omInteger) return TValue::Of(CheckInt(si, N), N.Type);
      if (N.Mode == omCurrency) return TValue::Of(Variant(sc), N.Type);
      return TValue::Of(Variant(sf), N.Type);
    }
    case ocMaxValue:
    case ocMinValue: {
      bool nul = false, any = false;
      bool max = N.Operation == ocMaxValue;
      Variant best;
      long double bestNum = 0;
      TValue bestText;  // texts keep their element: a value set answers one of its own
      String bestString;
      TBANumeric* bestAttr = nullptr;  // the fast path keeps the element, not its value
      bool numeric = N.Mode == omInteger || N.Mode == omFloat || N.Mode == omCurrency;
      Iterate(src, [&](const TValue& e) {
        if (e.Kind == vkNumeric && numeric) {
          auto* a = static_cast<TBANumeric*>(e.E);
          Env.Subscribe(a);
          if (a->IsNull()) {
            nul = true;
            return false;
          }
          long double x = a->AsFloat();
          // The comparison is strict, so among equal elements the first one stays. The !any test
          // accepts the first element whatever its value, since bestNum starts at 0 and would
          // otherwise beat a list of negative numbers.
          if (!any || (max ? x > bestNum : x < bestNum)) {
            bestNum = x;
            bestAttr = a;
          }
          any = true;
          return true;
        }
        Variant s = N.Mode == omText ? TextOf(e) : ScalarOf(e);
        if (s.IsNull() || s.IsEmpty()) {
          nul = true;
          return false;
        }
        if (N.Mode == omText) {
          String t = s.AsString();
          int c = any ? CompareStr(t, bestString) : 0;
          if (!any || (max ? c > 0 : c < 0)) {
            bestString = t;
            // The winner has to survive the stream, and its source may be a temporary list, so an
            // element is detached.
            bestText = e.Scalar ? TValue::Of(std::move(s), e.T) : Detach(e);
          }
        } else {
          long double x = N.Mode == omMoment ? static_cast<long double>(s.AsDouble()) : s.AsExtended();
          if (!any || (max ? x > bestNum : x < bestNum)) {
            bestNum = x;
            best = std::move(s);
            // Must be cleared when a scalar overtakes an attribute, or the end of the case would
            // overwrite best with the value of the attribute that lost.
            bestAttr = nullptr;
          }
        }
        any = true;
        return true;
      });
      if (nul || !any) return TValue::Of(Null(), N.Type);
      if (N.Mode == omText) return bestText;
      if (bestAttr) best = bestAttr->AsVariant();
      return TValue::Of(std::move(best), N.Type);
    }
    case ocExists:
    case ocForAll: {
      bool exists = N.Operation == ocExists;
      // The answer for no elements: exists is false, forAll true. The loop changes it at the first
      // element that decides and stops there. A NULL body is not true, so it makes forAll false.
      bool result = !exists;
      const TOclNode& body = *N.Args[0];
      Iterate(src, [&](const TValue& e) {
        TSlotGuard g(Env.Slots[N.Slot], &e);
        bool t = Truth(Eval(body));
        if (exists && t) { result = true; return false; }
        if (!exists && !t) { result = false; return false; }
        return true;
      });
      return TValue::Of(Variant(result), N.Type);
    }
    case ocSelect:
    case ocReject:
    case ocCollect: return Materialize(N);
    default: Env.Fail(Format("Unknown operation %s", {N.Name}), N);
  }
}

// ---- operations on one value ----------------------------------------------------------------

TValue TEval::ElementOp(const TOclNode& N, const TValue& V) {
  // Navigation through nil answers nil; only the NULL tests and the kind tests answer.
  if (V.IsNil() && N.Operation != ocIsNull && N.Operation != ocNotNull &&
      N.Operation != ocOclIsKindOf && N.Operation != ocOclIsTypeOf && N.Operation != ocAllInstances)
    return TValue();
  switch (N.Operation) {
    case ocIsNull: return TValue::Of(Variant(IsNullValue(V)), N.Type);
    case ocNotNull: return TValue::Of(Variant(!IsNullValue(V)), N.Type);
    case ocAsString: {
      if (V.Scalar) {
        if (V.V.IsNull() || V.V.IsEmpty()) return TValue::Of(Variant(String()), N.Type);
        auto* at = dynamic_cast<const TBoldAttributeTypeInfo*>(V.T);
        if (!at) return TValue::Of(Variant(VarToStr(V.V)), N.Type);
        // The scalar is put into a temporary attribute of its type, so the text comes from the
        // attribute class, just as for a live attribute of that type.
        TOwnedPtr<TBoldAttribute> a(CreateTemporaryAttribute(at));
        a->SetAsVariant(V.V);
        return TValue::Of(Variant(a->GetStringRepresentation(brDefault)), N.Type);
      }
      TBoldElement* e = ElementOf(V);
      if (!e) return TValue::Of(Null(), N.Type);
      // An attribute is followed as a whole, other elements only for their string representation.
      // That second kind of subscription is recorded in Done under the address one byte into the
      // element, so it and Subscribe, which records the element's own address, do not suppress
      // each other.
      if (auto* a = dynamic_cast<TBoldAttribute*>(e)) Env.Subscribe(a);
      else if (Env.Sub && Env.Done.insert(reinterpret_cast<const char*>(e) + 1).second)
        e->SubscribeToStringRepresentation(brDefault, Env.Sub, Env.Req);
      return TValue::Of(Variant(e->GetStringRepresentation(brDefault)), N.Type);
    }
    case ocDateTimeAsFloat: {
      Variant s = ScalarOf(V);
      if (s.IsNull() || s.IsEmpty()) return TValue::Of(Null(), N.Type);
      return TValue::Of(Variant(static_cast<double>(s.AsDateTime())), N.Type);
    }
    case ocOclType: {
      if (V.Scalar) return TValue::Ref(const_cast<TBoldElementTypeInfo*>(V.T));
      TBoldElement* e = ElementOf(V);
      if (!e) return TValue();
      // An element answers its own run-time type, which for an object may be a subclass of the
      // static type. Type information is itself an element, so it is returned as a reference.
      return TValue::Ref(const_cast<TBoldElementTypeInfo*>(e->BoldType()));
    }
    case ocAllInstances: {
      // V is not used: the class was resolved by typing, and the space comes from the context or
      // the variables. This is why allInstances passes the nil test above.
      TBoldSystem* s = FindSystem(N);
      TBoldObjectList* l = s->ClassExtent(N.ClassArg);
      Env.Subscribe(l);
      return TValue::Ref(l);
    }
    case ocLength:
    case ocToUpper:
    case ocToLower: {
      Variant s = TextOf(V);
      if (s.IsNull()) return TValue::Of(Null(), N.Type);
      String t = s.AsString();
      if (N.Operation == ocLength) return TValue::Of(Variant(CharLength(t)), N.Type);
      return TValue::Of(Variant(N.Operation == ocToUpper ? AnsiUpperCase(t) : AnsiLowerCase(t)), N.Type);
    }
    case ocAbs: {
      Variant s = ScalarOf(V);
      if (s.IsNull() || s.IsEmpty()) return TValue::Of(Null(), N.Type);
      if (N.Mode == omInteger) {
        Int64 x = s.AsInt64();
        // The sign is changed in 64 bits, so the absolute value of -2147483648 becomes 2147483648
        // and raises the overflow error.
        return TValue::Of(CheckInt(x < 0 ? -x : x, N), N.Type);
      }
      if (N.Mode == omCurrency) {
        Currency c = s.AsCurrency();
        return TValue::Of(Variant(c < Currency() ? -c : c), N.Type);
      }
      return TValue::Of(Variant(std::fabs(s.AsDouble())), N.Type);
    }
    case ocRound:
    case ocFloor: {
      Variant s = ScalarOf(V);
      if (s.IsNull() || s.IsEmpty()) return TValue::Of(Null(), N.Type);
      double x = s.AsDouble();
      // Halves round upwards, not away from zero: 2.5 gives 3 and -2.5 gives -2.
      double r = N.Operation == ocFloor ? std::floor(x) : std::floor(x + 0.5);
      // Written as a negated range test so that NaN, which fails every comparison, raises as well.
      // The cast below would be undefined for a value out of range.
      if (!(r >= -2147483648.0 && r <= 2147483647.0)) Env.Fail("Integer overflow", N);
      return TValue::Of(Variant(static_cast<Integer>(r)), N.Type);
    }
    case ocOclIsKindOf:
    case ocOclIsTypeOf:
    case ocOclAsType: {
      TBoldObject* o = AsObject(V);
      bool fits = o && (N.Operation == ocOclIsTypeOf ? o->BoldClassTypeInfo() == N.ClassArg
                                                     : o->BoldClassTypeInfo()->ConformsTo(N.ClassArg));
      // A cast that does not fit answers nil instead of raising, and the kind tests answer false
      // for nil.
      if (N.Operation == ocOclAsType) return fits ? TValue::Ref(o, vkObject) : TValue();
      return TValue::Of(Variant(fits), N.Type);
    }
    default: Env.Fail(Format("Unknown operation %s", {N.Name}), N);
  }
}

// ---- operators ----------------------------------------------------------------------------

TValue TEval::Compare(const TOclNode& N, const TValue& A, const TValue& B) {
  bool eq = N.Op == opEq || N.Op == opNe;
  if (N.Mode == omElement) {
    bool same = SameValue(A, B);
    return TValue::Of(Variant(N.Op == opEq ? same : !same), N.Type);
  }
  Variant a = N.Mode == omText ? TextOf(A) : ScalarOf(A);
  Variant b = N.Mode == omText ? TextOf(B) : ScalarOf(B);
  bool an = a.IsNull() || a.IsEmpty(), bn = b.IsNull() || b.IsEmpty();
  if (an || bn) {
    // With a NULL on either side an ordering answers NULL, while = and <> still give a Boolean:
    // NULL = NULL is true, NULL = 5 is false and NULL <> 5 is true.
    if (!eq) return TValue::Of(Null(), N.Type);
    bool same = an && bn;
    return TValue::Of(Variant(N.Op == opEq ? same : !same), N.Type);
  }
  // Each mode reduces its operands to the sign of c, and the operator then needs just that sign.
  // For Booleans false sorts before true.
  int c;
  switch (N.Mode) {
    case omText: c = CompareStr(a.AsString(), b.AsString()); break;
    case omBoolean: c = int(a.AsBoolean()) - int(b.AsBoolean()); break;
    case omMoment: {
      double x = a.AsDouble(), y = b.AsDouble();
      c = x < y ? -1 : x > y ? 1 : 0;
      break;
    }
    default: {
      long double x = a.AsExtended(), y = b.AsExtended();
      c = x < y ? -1 : x > y ? 1 : 0;
      break;
    }
  }
  bool r;
  switch (N.Op) {
    case opEq: r = c == 0; break;
    case opNe: r = c != 0; break;
    case opLt: r = c < 0; break;
    case opGt: r = c > 0; break;
    case opLe: r = c <= 0; break;
    default: r = c >= 0; break;
  }
  return TValue::Of(Variant(r), N.Type);
}

TValue TEval::Binary(const TOclNode& N) {
  switch (N.Op) {
    case opAnd: {
      int a = Tri(Eval(*N.A));
      // False decides alone, so the right side is neither evaluated nor subscribed; only a change
      // on the left can alter the answer. A NULL on the left must still look at the right side,
      // because NULL and false is false.
      if (a == 0) return TValue::Of(Variant(false), N.Type);
      int b = Tri(Eval(*N.B));
      if (b == 0) return TValue::Of(Variant(false), N.Type);
      if (a == 1 && b == 1) return TValue::Of(Variant(true), N.Type);
      return TValue::Of(Null(), N.Type);
    }
    case opOr: {
      int a = Tri(Eval(*N.A));
      if (a == 1) return TValue::Of(Variant(true), N.Type);
      int b = Tri(Eval(*N.B));
      if (b == 1) return TValue::Of(Variant(true), N.Type);
      if (a == 0 && b == 0) return TValue::Of(Variant(false), N.Type);
      return TValue::Of(Null(), N.Type);
    }
    case opXor: {
      int a = Tri(Eval(*N.A));
      int b = Tri(Eval(*N.B));
      if (a < 0 || b < 0) return TValue::Of(Null(), N.Type);
      return TValue::Of(Variant(a != b), N.Type);
    }
    case opImplies: {
      int a = Tri(Eval(*N.A));
      // Follows "not a or b": a false left side is enough. NULL implies true is true, NULL implies
      // false is NULL.
      if (a == 0) return TValue::Of(Variant(true), N.Type);
      int b = Tri(Eval(*N.B));
      if (b == 1) return TValue::Of(Variant(true), N.Type);
      if (a == 1 && b == 0) return TValue::Of(Variant(false), N.Type);
      return TValue::Of(Null(), N.Type);
    }
    case opEq: case opNe: case opLt: case opGt: case opLe: case opGe: {
      TValue a = Eval(*N.A);
      TValue b = Eval(*N.B);
      return Compare(N, a, b);
    }
    default: break;
  }
  // Arithmetic.
  Variant a = N.Mode == omText ? TextOf(Eval(*N.A)) : ScalarOf(Eval(*N.A));
  Variant b = N.Mode == omText ? TextOf(Eval(*N.B)) : ScalarOf(Eval(*N.B));
  if (a.IsNull() || a.IsEmpty() || b.IsNull() || b.IsEmpty()) return TValue::Of(Null(), N.Type);
  switch (N.Mode) {
    case omText: return TValue::Of(Variant(a.AsString() + b.AsString()), N.Type);
    case omInteger: {
      Int64 x = a.AsInt64(), y = b.AsInt64();
      switch (N.Op) {
        case opAdd: return TValue::Of(CheckInt(x + y, N), N.Type);
        case opSub: return TValue::Of(CheckInt(x - y, N), N.Type);
        case opMul: return TValue::Of(CheckInt(x * y, N), N.Type);
        case opIntDiv:
          if (y == 0) return TValue::Of(Null(), N.Type);
          // C++ division truncates towards zero, so -7 div 2 is -3 and -7 mod 2 is -1. CheckInt is
          // needed even here: -2147483648 div -1 is 2147483648.
          return TValue::Of(CheckInt(x / y, N), N.Type);
        case opMod:
          if (y == 0) return TValue::Of(Null(), N.Type);
          return TValue::Of(CheckInt(x % y, N), N.Type);
        default: break;
      }
      break;
    }
    case omCurrency: {
      Currency x = a.AsCurrency(), y = b.AsCurrency();
      switch (N.Op) {
        case opAdd: return TValue::Of(Variant(x + y), N.Type);
        case opSub: return TValue::Of(Variant(x - y), N.Type);
        case opMul: return TValue::Of(Variant(x * y), N.Type);
        default: break;
      }
      break;
    }
    default: {
      double x = a.AsDouble(), y = b.AsDouble();
      switch (N.Op) {
        case opAdd: return TValue::Of(Variant(x + y), N.Type);
        case opSub: return TValue::Of(Variant(x - y), N.Type);
        case opMul: return TValue::Of(Variant(x * y), N.Type);
        case opDivide:
          // Tested beforehand because floating-point division would yield infinity or NaN instead
          // of the NULL the language promises.
          if (y == 0) return TValue::Of(Null(), N.Type);
          return TValue::Of(Variant(x / y), N.Type);
        default: break;
      }
      break;
    }
  }
  Env.Fail("Operator cannot be evaluated", N);
}

// ---- the tree -------------------------------------------------------------------------------

TValue TEval::Eval(const TOclNode& N) {
  switch (N.Kind) {
    case onkInteger: return TValue::Of(Variant(static_cast<Integer>(N.IntValue)), N.Type);
    case onkReal: return TValue::Of(Variant(N.RealValue), N.Type);
    case onkString: return TValue::Of(Variant(N.StrValue), N.Type);
    case onkBoolean: return TValue::Of(Variant(N.BoolValue), N.Type);
    case onkNil: return TValue();
    // Reading self subscribes nothing by itself. The members read through it are subscribed by
    // their steps, and the context itself when it is the result.
    case onkSelf: return TValue::Ref(Env.Self);
    case onkIterRef: {
      const TValue* v = N.Slot >= 0 && N.Slot < static_cast<Integer>(Env.Slots.size()) ? Env.Slots[N.Slot] : nullptr;
      if (!v) Env.Fail("Iterator read outside its body", N);
      // A view is enough, since the element belongs to the step that bound the slot and outlives
      // the body.
      return v->View();
    }
    case onkVarRef: {
      // Typing stored an index, so the variables given now must match those used then. The name at
      // that index is compared to catch a different set before a wrong element is read.
      if (!Env.Vars || N.VarIndex >= Env.Vars->Count() ||
          !SameText(Env.Vars->VariableName(N.VarIndex), N.Name))
        Env.Fail(Format("Variable %s is not given", {N.Name}), N);
      // One subscription to the variables object serves every variable in it, because any change
      // publishes the same event. The variable's element is subscribed separately by the step that
      // reads it.
      if (Env.Sub && Env.Done.insert(Env.Vars).second)
        const_cast<TBoldOclVariables*>(Env.Vars)->AddSmallSubscription(Env.Sub, {beValueChanged}, Env.Req);
      return TValue::Ref(Env.Vars->VariableElement(N.VarIndex));
    }
    case onkClassRef: return TValue::Ref(const_cast<TBoldClassTypeInfo*>(N.ClassArg));
    case onkIf: {
      bool c = Truth(Eval(*N.A));
      // Only the branch taken is evaluated and subscribed. A change that would make the other one
      // count has to come through the condition, which was subscribed when it was read.
      TValue r = Eval(c ? *N.B : *N.C);
      // Numbers widen to the common type of the branches.
      if (r.Scalar && r.T != N.Type && (N.Mode == omFloat || N.Mode == omCurrency)) {
        // In "if c then 1 else 2.5 endif" the common type is Float, so a taken 1 becomes 1.0. A
        // live member is not a scalar here and is returned unconverted.
        if (!r.V.IsNull()) r.V = N.Mode == omFloat ? Variant(r.V.AsDouble()) : Variant(r.V.AsCurrency());
        r.T = N.Type;
      }
      return r;
    }
    case onkUnary: {
      Variant s = ScalarOf(Eval(*N.A));
      if (s.IsNull() || s.IsEmpty()) return TValue::Of(Null(), N.Type);
      if (N.Op == opNot) return TValue::Of(Variant(!s.AsBoolean()), N.Type);
      if (N.Mode == omInteger) return TValue::Of(CheckInt(-s.AsInt64(), N), N.Type);
      if (N.Mode == omCurrency) return TValue::Of(Variant(-s.AsCurrency()), N.Type);
      return TValue::Of(Variant(-s.AsDouble()), N.Type);
    }
    case onkBinary: return Binary(N);
    case onkDot:
      // Relies on the order of TOclOperation: from ocSize on, every entry is a collection
      // operation. A new operation on one value has to be declared before ocSize.
      if (N.Operation >= ocSize) return CollectionOp(N);
      if (N.Collect) return Materialize(N);
      if (N.Operation == ocMember || N.Operation == ocConstraints) {
        if (N.A->Kind == onkIterRef && N.A->Slot >= 0 &&
            N.A->Slot < static_cast<Integer>(Env.Slots.size()) && Env.Slots[N.A->Slot])
          return MemberStep(N, *Env.Slots[N.A->Slot]);
        TValue src = Eval(*N.A);
        return MemberStep(N, src);
      }
      {
        TValue src = Eval(*N.A);
        return ElementOp(N, src);
      }
    case onkArrow: return CollectionOp(N);
    case onkName: break;
  }
  Env.Fail("Expression was not typed", N);
}

struct TEvalDepth {
  explicit TEvalDepth(const String& Text) {
    // The test comes before the increment. When it raises, the constructor has not finished and
    // the destructor will not run, so the counter stays balanced.
    if (GEvalDepth >= MaxEvalDepth) RaiseOcl("Evaluation nested too deeply", 1, Text);
    ++GEvalDepth;
  }
  ~TEvalDepth() { --GEvalDepth; }
};

}  // namespace

void EvaluateTree(const TOclTypedTree& Tree, const String& Text, TBoldElement* Context,
                  TBoldIndirectElement& Result, TBoldSubscriber* Subscriber,
                  const TBoldOclVariables* Variables, TBoldRequestedEvent RequestedEvent) {
  TEvalDepth depth(Text);
  // The old result is released before evaluation, so after an error Result is empty rather than
  // stale.
  Result.Clear();
  TEnv env;
  env.Self = Context;
  env.Vars = Variables;
  env.Sub = Subscriber;
  env.Req = RequestedEvent;
  env.Text = &Text;
  if (!Tree.Root) {
    env.Subscribe(Context);
    Result.SetReferenceValue(Context);
    return;
  }
  // One slot per iterator numbered by typing, all unbound at first. The size is final, since
  // TSlotGuard holds references into the vector.
  env.Slots.assign(Tree.SlotCount, nullptr);
  TEval ev(env);
  TValue v = ev.Eval(*Tree.Root);
  if (v.Owned) {
    // Ownership passes to Result; left set, the flag would make v's destructor free the element a
    // second time.
    v.Owned = false;
    Result.SetOwnedValue(v.E);
    return;
  }
  if (!v.Scalar) {
    // The result element is subscribed as well, because the steps subscribe what they read and
    // nobody has read the value of the final member yet. Nil passes through both calls and gives
    // an empty result.
    env.Subscribe(v.E);
    Result.SetReferenceValue(v.E);
    return;
  }
  // The static result type decides the temporary's class, and the scalar's own type stands in when
  // that is no attribute type. With neither, Result stays nil.
  auto* at = dynamic_cast<const TBoldAttributeTypeInfo*>(Tree.ResultType);
  if (!at) at = dynamic_cast<const TBoldAttributeTypeInfo*>(v.T);
  if (!at) return;
  if (at->AttributeClass() == TBAConstraint::StaticClass() && at->SuperAttributeTypeInfo())
    at = at->SuperAttributeTypeInfo();
  TOwnedPtr<TBoldAttribute> a(CreateTemporaryAttribute(at));
  if (v.V.IsNull() || v.V.IsEmpty()) a->SetToNull();
  else a->SetAsVariant(v.V);
  a->SetMutable(false);
  Result.SetOwnedValue(a.release());
}

}  // namespace bold_ocl
