// The public face of the expression language: results, variables, the cache of typed
// expressions and the evaluation entry points.
#include "platform/bold/ocl.h"

#include <map>
#include <set>
#include <tuple>

#include "platform/bold/oclast.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/strings.h"

// ---- TBoldIndirectElement -------------------------------------------------------------------

void TBoldIndirectElement::SetReferenceValue(TBoldElement* Element) {
  // Clear frees a value owned so far and also resets FOwns, which is why the flag isn't set here.
  Clear();
  FValue = Element;
}

void TBoldIndirectElement::SetOwnedValue(TBoldElement* Element) {
  Clear();
  FValue = Element;
  // A null value is not marked as owned, so OwnsValue can't be true for an empty result.
  FOwns = Element != nullptr;
}

// Hands the value over without freeing it. Ownership passes to the caller, who has to ask
// OwnsValue beforehand, because the flag is reset here.
TBoldElement* TBoldIndirectElement::RelinquishValue() {
  TBoldElement* e = FValue;
  FValue = nullptr;
  FOwns = false;
  return e;
}

// Both fields are emptied before Free, so code that runs during the element's destruction finds an
// empty holder and can't free the value twice.
void TBoldIndirectElement::Clear() {
  TBoldElement* e = FValue;
  bool owns = FOwns;
  FValue = nullptr;
  FOwns = false;
  if (owns && e) e->Free();
}

// ---- TBoldOclVariables ----------------------------------------------------------------------

TClass TBoldOclVariables::StaticClass() {
  static TClass C = TClassBuilder<TBoldOclVariables>("TBoldOclVariables",
                                                     TBoldSubscribableComponent::StaticClass())
                        .Build();
  return C;
}

TBoldOclVariables::TBoldOclVariables(TComponent* AOwner) : TBoldSubscribableComponent(AOwner) {
  FWatcher = std::make_unique<TBoldPassthroughSubscriber>(
      [this](TObject* Originator, TBoldEvent Event, TBoldRequestedEvent) {
        if (Event == beDestroying) ElementGone(Originator);
      });
}

void TBoldOclVariables::BeforeDestruction() {
  // Stops the watcher before the base class tears down, so that a dying element no longer leads to
  // ElementGone and its event.
  FWatcher->CancelAllSubscriptions();
  TBoldSubscribableComponent::BeforeDestruction();
}

void TBoldOclVariables::Watch(TBoldElement* Element) {
  // The watch is not undone when a variable is removed or given another element. A late notice
  // does no more than run ElementGone, which then finds no match.
  if (Element) Element->AddSmallSubscription(FWatcher.get(), {beDestroying}, 0);
}

// The scan goes on after a match because several variables may share one element; listeners still
// get one event. The variable itself stays, with its name and type but a null element, so the
// signature doesn't change.
void TBoldOclVariables::ElementGone(TObject* Element) {
  bool changed = false;
  for (auto& v : FVars)
    if (v.Element && static_cast<TObject*>(v.Element) == Element) {
      v.Element = nullptr;
      changed = true;
    }
  if (changed) SendEvent(beValueChanged);
}

void TBoldOclVariables::AddVariable(const String& Name, TBoldElement* Element,
                                    const TBoldElementTypeInfo* Type) {
  // The checks come before the list is touched, so a refused variable leaves it unchanged and
  // sends no event. A null element is accepted if a type is given; without a type, the element's
  // own is used.
  if (IndexOfVariable(Name) >= 0) throw EBold("Variable %s is already defined", {Name});
  if (!Type && Element) Type = Element->BoldType();
  if (!Type) throw EBold("Variable %s has no type", {Name});
  TVar v;
  v.Name = Name;
  v.Type = Type;
  v.Element = Element;
  FVars.push_back(std::move(v));
  Watch(Element);
  SendEvent(beValueChanged);
}

void TBoldOclVariables::AddVariable(const String& Name, const TBoldElementTypeInfo* Type, TElementFn Fn) {
  if (IndexOfVariable(Name) >= 0) throw EBold("Variable %s is already defined", {Name});
  if (!Type) throw EBold("Variable %s has no type", {Name});
  TVar v;
  v.Name = Name;
  v.Type = Type;
  // Fn is called at each VariableElement, so its result may differ from one call to the next. The
  // elements it gives are not watched.
  v.Fn = std::move(Fn);
  FVars.push_back(std::move(v));
  SendEvent(beValueChanged);
}

void TBoldOclVariables::SetVariableElement(const String& Name, TBoldElement* Element) {
  Integer i = IndexOfVariable(Name);
  if (i < 0) throw EBold("Unknown variable %s", {Name});
  FVars[i].Element = Element;
  // VariableElement prefers Fn, so a function left in place would hide the new element. The
  // declared type stays as it was, which keeps expressions typed with this variable usable.
  FVars[i].Fn = nullptr;
  Watch(Element);
  SendEvent(beValueChanged);
}

void TBoldOclVariables::RemoveVariable(const String& Name) {
  Integer i = IndexOfVariable(Name);
  if (i < 0) throw EBold("Unknown variable %s", {Name});
  FVars.erase(FVars.begin() + i);
  SendEvent(beValueChanged);
}

void TBoldOclVariables::ClearVariables() {
  FVars.clear();
  SendEvent(beValueChanged);
}

Integer TBoldOclVariables::IndexOfVariable(const String& Name) const {
  // Names are compared without regard to case, so Limit and LIMIT are the same variable and can't
  // both be defined.
  for (size_t i = 0; i < FVars.size(); ++i)
    if (SameText(FVars[i].Name, Name)) return static_cast<Integer>(i);
  return -1;
}

void TBoldOclVariables::CheckIndex(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EBold("Variable index out of bounds (%d)", {Index});
}

const String& TBoldOclVariables::VariableName(Integer Index) const {
  CheckIndex(Index);
  return FVars[Index].Name;
}

const TBoldElementTypeInfo* TBoldOclVariables::VariableType(Integer Index) const {
  CheckIndex(Index);
  return FVars[Index].Type;
}

TBoldElement* TBoldOclVariables::VariableElement(Integer Index) const {
  CheckIndex(Index);
  const TVar& v = FVars[Index];
  return v.Fn ? v.Fn() : v.Element;
}

// Describes names and types in list order, leaving out the elements, so new values don't force a
// new typing. A single variable Limit whose type lies at address 4096 gives "limit:4096;". Lower
// case matches the lookup, which ignores case. The addresses make the text meaningful only within
// the running process.
String TBoldOclVariables::Signature() const {
  String s;
  for (const auto& v : FVars) {
    s += AnsiLowerCase(v.Name);
    s += ':';
    s += std::to_string(reinterpret_cast<uintptr_t>(v.Type));
    s += ';';
  }
  return s;
}

// ---- typed expressions and the cache --------------------------------------------------------

struct TBoldOclExpression::TImpl {
  bold_ocl::TOclTypedTree Tree;
  // The signature of the variables that Tree was typed with; Evaluate compares it with that of the
  // variables it is given.
  String Signature;
};

TBoldOclExpression::TBoldOclExpression() : FImpl(std::make_unique<TImpl>()) {}
TBoldOclExpression::~TBoldOclExpression() = default;

const TBoldElementTypeInfo* TBoldOclExpression::ResultType() const { return FImpl->Tree.ResultType; }

void TBoldOclExpression::Evaluate(TBoldElement* Context, TBoldIndirectElement& Result,
                                  TBoldSubscriber* Subscriber, const TBoldOclVariables* Variables,
                                  TBoldRequestedEvent RequestedEvent) const {
  // No context is not an error: the result is just emptied, and neither type nor variables are
  // checked.
  if (!Context) {
    Result.Clear();
    return;
  }
  const TBoldElementTypeInfo* t = Context->BoldType();
  // The pointer comparison spares the conformance test in the common case of an equal type. A
  // context of a more special type passes as well, one without a type is refused.
  if (t != FContextType && !(t && t->ConformsTo(FContextType)))
    bold_ocl::RaiseOcl("The context " + Context->DisplayName() + " is not a " +
                           bold_ocl::TypeName(FContextType), 1, FText);
  String sig = Variables ? Variables->Signature() : String();
  // The tree was typed for exactly these names, types and order. Adding, removing or reordering a
  // variable means preparing the expression again, while changing an element does not.
  if (sig != FImpl->Signature)
    bold_ocl::RaiseOcl("The variables differ from the ones the expression was typed with", 1, FText);
  bold_ocl::EvaluateTree(FImpl->Tree, FText, Context, Result, Subscriber, Variables, RequestedEvent);
}

namespace {

using TCacheKey = std::tuple<const TBoldElementTypeInfo*, String, String>;

class TOclCache {
 public:
  TOclCache()
      : FWatcher([this](TObject* Originator, TBoldEvent Event, TBoldRequestedEvent) {
          if (Event == beDestroying) Drop(Originator);
        }) {}

  // Each lookup counts as one hit or one miss, and BoldOclPrepare adds the entry after a miss.
  std::shared_ptr<const TBoldOclExpression> Find(const TCacheKey& Key) {
    auto it = FEntries.find(Key);
    if (it == FEntries.end()) {
      ++FMisses;
      return nullptr;
    }
    ++FHits;
    return it->second.Expr;
  }
  void Add(const TCacheKey& Key, std::shared_ptr<const TBoldOclExpression> Expr) {
    // A bound on the entries: texts typed by users must not grow the cache without end.
    if (FEntries.size() >= MaxEntries) FEntries.clear();
    const TBoldSystemTypeInfo* sys = std::get<0>(Key)->SystemTypeInfo();
    // The context type may be the system type itself, which the cast covers when it names no
    // system of its own.
    if (!sys) sys = dynamic_cast<const TBoldSystemTypeInfo*>(std::get<0>(Key));
    // insert reports true only for a system not yet in the set, so each is subscribed to once
    // however many entries it has. The cast is needed because subscribing changes the object,
    // though the type information is held as const.
    if (sys && FWatched.insert(sys).second)
      const_cast<TBoldSystemTypeInfo*>(sys)->AddSmallSubscription(&FWatcher, {beDestroying}, 0);
    FEntries[Key] = {std::move(Expr), sys};
  }
  // FWatched is kept, since the subscriptions live on; emptying it would subscribe to the same
  // systems a second time.
  void Clear() { FEntries.clear(); }
  Integer Count() const { return static_cast<Integer>(FEntries.size()); }
  Integer Hits() const { return FHits; }
  Integer Misses() const { return FMisses; }

 private:
  // With 4096 entries present, the next Add empties the map and leaves just the new one.
  // Expressions still held by callers survive through their shared pointers.
  static constexpr size_t MaxEntries = 4096;
  struct TEntry {
    std::shared_ptr<const TBoldOclExpression> Expr;
    const TBoldSystemTypeInfo* System;
  };
  // The type information is going: its expressions point into it.
  void Drop(TObject* Originator) {
    // erase answers the following entry, so the iterator moves on only when nothing was removed.
    for (auto it = FEntries.begin(); it != FEntries.end();)
      if (static_cast<const TObject*>(it->second.System) == Originator) it = FEntries.erase(it);
      else ++it;
    // Forgotten here so that another system later made at the same address gets a subscription of
    // its own.
    FWatched.erase(static_cast<const TBoldSystemTypeInfo*>(static_cast<const TObject*>(Originator)));
  }
  std::map<TCacheKey, TEntry> FEntries;
  std::set<const TBoldSystemTypeInfo*> FWatched;
  TBoldPassthroughSubscriber FWatcher;
  Integer FHits = 0;
  Integer FMisses = 0;
};

// Made once and never freed, so that no order of static destruction can reach it.
TOclCache& Cache() {
  static TOclCache* c = new TOclCache();
  return *c;
}

}  // namespace

std::shared_ptr<const TBoldOclExpression> BoldOclPrepare(const TBoldElementTypeInfo* ContextType,
                                                         const String& Expression,
                                                         const TBoldOclVariables* Variables) {
  if (!ContextType) bold_ocl::RaiseOcl("An expression needs a context type", 1, Expression);
  String sig = Variables ? Variables->Signature() : String();
  // The text goes in exactly as written: two expressions that differ only in spaces or case get
  // separate entries.
  TCacheKey key(ContextType, Expression, sig);
  if (auto e = Cache().Find(key)) return e;
  std::shared_ptr<TBoldOclExpression> e(new TBoldOclExpression());
  e->FText = Expression;
  e->FContextType = ContextType;
  e->FImpl->Signature = sig;
  // An exception from parsing or typing leaves before Add, so a faulty text is not cached and gets
  // parsed again on the next call.
  e->FImpl->Tree.Root = bold_ocl::Parse(Expression);
  bold_ocl::TypeTree(e->FImpl->Tree, ContextType, Variables, Expression);
  Cache().Add(key, e);
  return e;
}

Integer BoldOclCacheCount() { return Cache().Count(); }
Integer BoldOclCacheHits() { return Cache().Hits(); }
Integer BoldOclCacheMisses() { return Cache().Misses(); }
// Removes the entries only; the hit and miss counts run on.
void BoldOclClearCache() { Cache().Clear(); }

// ---- entry points ---------------------------------------------------------------------------

const TBoldElementTypeInfo* ExpressionType(const TBoldElementTypeInfo* ContextType,
                                           const String& Expression,
                                           const TBoldOclVariables* Variables) {
  // Needs no element, as the text is typed but not evaluated. The prepared expression stays in the
  // cache, where a later evaluation with the same type, text and variables can find it.
  return BoldOclPrepare(ContextType, Expression, Variables)->ResultType();
}

void EvaluateExpression(TBoldElement* Context, const String& Expression,
                        TBoldIndirectElement& Result, TBoldSubscriber* Subscriber,
                        const TBoldOclVariables* Variables, TBoldRequestedEvent RequestedEvent) {
  // Cleared before anything can fail, so a null context or an exception in preparing doesn't leave
  // the caller with an earlier value.
  Result.Clear();
  if (!Context) return;
  // A blank text stands for the context itself, given by reference. It bypasses parser and cache,
  // so the subscription has to be placed here.
  if (Trim(Expression).empty()) {
    if (Subscriber) Context->DefaultSubscribe(Subscriber, RequestedEvent);
    Result.SetReferenceValue(Context);
    return;
  }
  const TBoldElementTypeInfo* t = Context->BoldType();
  if (!t) bold_ocl::RaiseOcl(Context->DisplayName() + " has no type", 1, Expression);
  // The temporary shared pointer lives until Evaluate returns, so the tree stays alive even if the
  // cache drops its entry meanwhile.
  BoldOclPrepare(t, Expression, Variables)
      ->Evaluate(Context, Result, Subscriber, Variables, RequestedEvent);
}

TBoldElement* EvaluateExpressionAsDirectElement(TBoldElement* Context, const String& Expression,
                                                const TBoldOclVariables* Variables) {
  TBoldIndirectElement r;
  EvaluateExpression(Context, Expression, r, nullptr, Variables);
  // A computed value belongs to the local holder, so its pointer can't be handed out; only
  // elements that exist outside the result are answered.
  if (r.OwnsValue())
    bold_ocl::RaiseOcl("The expression gives a computed value, not an element", 1, Expression);
  return r.Value();
}

Variant EvaluateExpressionAsVariant(TBoldElement* Context, const String& Expression,
                                    TBoldSubscriber* Subscriber, const TBoldOclVariables* Variables,
                                    TBoldRequestedEvent RequestedEvent) {
  TBoldIndirectElement r;
  EvaluateExpression(Context, Expression, r, Subscriber, Variables, RequestedEvent);
  // A missing value, such as that of a null context, becomes a Null variant instead of an error.
  if (!r.Value()) return Null();
  return r.Value()->AsVariant();
}

void SubscribeToExpression(TBoldElement* Context, const String& Expression,
                           TBoldSubscriber* Subscriber, const TBoldOclVariables* Variables,
                           TBoldRequestedEvent RequestedEvent) {
  TBoldIndirectElement r;
  // Evaluates in full for the subscriptions placed on the way; the result is discarded. Errors in
  // the expression are raised here just as in a plain evaluation.
  EvaluateExpression(Context, Expression, r, Subscriber, Variables, RequestedEvent);
}

void InstallBoldOclEvaluator() {
  // The hook passes on just context and text, so expressions run through it get neither a
  // subscriber nor variables from the caller.
  SetBoldExpressionEvaluator([](TBoldElement* Context, const String& Expression) {
    return EvaluateExpressionAsVariant(Context, Expression);
  });
}

void UninstallBoldOclEvaluator() { SetBoldExpressionEvaluator(nullptr); }
