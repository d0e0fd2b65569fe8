// The expression language of the object framework: parsing, static types, evaluation with
// subscriptions, variables and a cache of typed expressions.
//
// Language (names of members, operations and classes compare without regard to case):
//   literals      12  1.5  2e3  'text' ('' is a quote)  true  false  nil      -- comment
//   names         self, a member of the context (or of the innermost implicit iterator),
//                 an iterator, a variable, a class name (a type value: "Vendor.allInstances")
//   operators     not -  (unary);  * / div mod;  + -;  = <> < > <= >=;  and;  xor;  or;
//                 implies (lowest), all left-associative; parentheses group
//   if c then a else b endif
//   A.member      a member; on a collection, the member of each element (collected)
//   A.op(args)    an operation on one value; on a collection an element operation collects
//                 (except oclType and asString, which answer the collection's own type and
//                 text) and a collection operation applies to the collection
//   A->op(...)    a collection operation; a single value is a collection of one, nil none;
//                 iterator operations take "select(a | body)", "select(a : T | body)" or an
//                 implicit iterator "select(body)"
//   Every step may follow a parenthesised expression: "(debitSum - creditSum).isNull".
//
// Operations
//   any value     isNull notNull asString oclType oclIsKindOf(C) oclIsTypeOf(C) oclAsType(C)
//   moments       dateTimeAsFloat (days since 1899-12-30 as a Float)
//   strings       length (size), toUpper, toLower;   numbers  abs, round, floor
//   types         allInstances (the class extent)
//   objects       constraints (one Constraint per model constraint, inherited first)
//   collections   size count count(x) isEmpty notEmpty includes(x) excludes(x) first last
//                 at(i) (1-based) sum maxValue minValue select reject collect exists forAll
//
// NULL rules
//   navigation through nil answers nil; isNull and notNull answer Booleans for nil;
//   arithmetic with a NULL operand answers NULL; division (/, div, mod) by zero answers NULL;
//   "=" holds for two NULLs and fails for one, "<>" the other way; "<" ... ">=" with a NULL
//   answer NULL; and/or/xor/implies are three-valued (false and NULL = false, true or NULL =
//   true, otherwise NULL); not NULL is NULL; a NULL condition takes the else branch, and
//   select, reject, exists and forAll take a NULL body as not true;
//   sum of no elements is 0; a NULL element makes sum, maxValue and minValue NULL;
//   maxValue and minValue of no elements are NULL.
//   Integer arithmetic beyond the 32-bit range raises the OCL error "Integer overflow".
//
// Static types: Integer op Integer is Integer, Currency with Integer or Currency is Currency,
// any other numeric mix is Float, "/" is always Float; "+" joins two strings; an if takes the
// common type of its branches (numbers widen, classes meet at a common ancestor); collect of
// a collection-valued body flattens.
//
// Results: a member result is the live member itself (its writes, mutability, length and
// NULL allowance work through it); a computed value is a temporary attribute of its type
// (TBAInteger, TBAFloat, TBAString, ...; no owning object, not mutable) and a computed
// collection a temporary list, both owned by the TBoldIndirectElement. Object collections
// hold an object at most once (collect of a link reaching the same object twice keeps one).
// A blank expression is the context element itself.
//
// Subscriptions: evaluating with a subscriber subscribes it once to every member, link,
// list, class extent, constraint source and variable the evaluation read.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/bold/boldattributes.h"
#include "platform/bold/boldtypeinfo.h"

// A malformed expression, an unknown name, a type error, a too deeply nested expression or a
// value the evaluation cannot use. The message is "<reason> at position <n> in '<text>'"
// (n counts characters from 1).
class EBoldOCLError : public EBold {
 public:
  EBoldOCLError(const String& AReason, Integer APosition, const String& AExpression);
  const char* ClassName() const override { return "EBoldOCLError"; }
  const String& Reason() const { return FReason; }
  Integer Position() const { return FPosition; }
  const String& Expression() const { return FExpression; }

 private:
  String FReason;
  Integer FPosition;
  String FExpression;
};

// Holds an evaluation's result: a live element it only refers to, or a temporary it owns and
// frees. Not copyable.
class TBoldIndirectElement {
 public:
  TBoldIndirectElement() = default;
  TBoldIndirectElement(const TBoldIndirectElement&) = delete;
  TBoldIndirectElement& operator=(const TBoldIndirectElement&) = delete;
  ~TBoldIndirectElement() { Clear(); }

  TBoldElement* Value() const { return FValue; }
  bool OwnsValue() const { return FOwns; }
  // Frees an owned value and refers to Element / takes Element over.
  void SetReferenceValue(TBoldElement* Element);
  void SetOwnedValue(TBoldElement* Element);
  // Hands the value (and, when owned, its ownership) to the caller.
  TBoldElement* RelinquishValue();
  void Clear();

 private:
  TBoldElement* FValue = nullptr;
  bool FOwns = false;
};

// Named elements that expressions read by name. A variable holds an element (refers, never
// owns; an element that is freed leaves the variable nil) or asks a function for it each
// time it is read; its static type is given or taken from the element. Changing a variable
// publishes beValueChanged, which subscribed evaluations hear.
class TBoldOclVariables : public TBoldSubscribableComponent {
 public:
  using TElementFn = std::function<TBoldElement*()>;
  explicit TBoldOclVariables(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  void BeforeDestruction() override;

  // EBold "Variable %s is already defined" for a name taken (ignoring case); EBold
  // "Variable %s has no type" when neither a type nor an element gives one.
  void AddVariable(const String& Name, TBoldElement* Element,
                   const TBoldElementTypeInfo* Type = nullptr);
  void AddVariable(const String& Name, const TBoldElementTypeInfo* Type, TElementFn Fn);
  void SetVariableElement(const String& Name, TBoldElement* Element);
  void RemoveVariable(const String& Name);
  void ClearVariables();

  Integer Count() const { return static_cast<Integer>(FVars.size()); }
  // -1 when there is no such variable.
  Integer IndexOfVariable(const String& Name) const;
  const String& VariableName(Integer Index) const;
  const TBoldElementTypeInfo* VariableType(Integer Index) const;
  TBoldElement* VariableElement(Integer Index) const;
  // The names and types in order, for the expression cache.
  String Signature() const;

 private:
  struct TVar {
    String Name;
    const TBoldElementTypeInfo* Type = nullptr;
    TBoldElement* Element = nullptr;
    TElementFn Fn;
  };
  void CheckIndex(Integer Index) const;
  void Watch(TBoldElement* Element);
  void ElementGone(TObject* Element);
  std::vector<TVar> FVars;
  std::unique_ptr<TBoldPassthroughSubscriber> FWatcher;
};

// A parsed and typed expression for one context type and variable signature.
class TBoldOclExpression {
 public:
  ~TBoldOclExpression();
  const String& Text() const { return FText; }
  const TBoldElementTypeInfo* ContextType() const { return FContextType; }
  // nullptr when the expression is nil.
  const TBoldElementTypeInfo* ResultType() const;
  // Context must conform to ContextType (EBoldOCLError otherwise); Variables must have the
  // signature the expression was typed with.
  void Evaluate(TBoldElement* Context, TBoldIndirectElement& Result,
                TBoldSubscriber* Subscriber = nullptr,
                const TBoldOclVariables* Variables = nullptr,
                TBoldRequestedEvent RequestedEvent = breReEvaluate) const;

 private:
  friend std::shared_ptr<const TBoldOclExpression> BoldOclPrepare(
      const TBoldElementTypeInfo*, const String&, const TBoldOclVariables*);
  TBoldOclExpression();
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
  String FText;
  const TBoldElementTypeInfo* FContextType = nullptr;
};

// The typed expression from the cache, parsed and typed on first use. EBoldOCLError for a
// text in error (errors are not cached). ContextType must not be nullptr.
std::shared_ptr<const TBoldOclExpression> BoldOclPrepare(const TBoldElementTypeInfo* ContextType,
                                                         const String& Expression,
                                                         const TBoldOclVariables* Variables = nullptr);

// The cache of typed expressions: keyed by (context type, text, variable signature); the
// entries of a system type information go when it is freed.
Integer BoldOclCacheCount();
Integer BoldOclCacheHits();
Integer BoldOclCacheMisses();
void BoldOclClearCache();

// The static type of Expression in ContextType (nullptr for nil).
const TBoldElementTypeInfo* ExpressionType(const TBoldElementTypeInfo* ContextType,
                                           const String& Expression,
                                           const TBoldOclVariables* Variables = nullptr);
// Evaluates Expression on Context into Result. A nil Context gives nil.
void EvaluateExpression(TBoldElement* Context, const String& Expression,
                        TBoldIndirectElement& Result, TBoldSubscriber* Subscriber = nullptr,
                        const TBoldOclVariables* Variables = nullptr,
                        TBoldRequestedEvent RequestedEvent = breReEvaluate);
// The result when it is an element of the space (a member, an object, a live list) or the
// context itself; EBoldOCLError "The expression gives a computed value, not an element"
// for a temporary. nil gives nullptr.
TBoldElement* EvaluateExpressionAsDirectElement(TBoldElement* Context, const String& Expression,
                                                const TBoldOclVariables* Variables = nullptr);
// The result's AsVariant (Null for nil).
Variant EvaluateExpressionAsVariant(TBoldElement* Context, const String& Expression,
                                    TBoldSubscriber* Subscriber = nullptr,
                                    const TBoldOclVariables* Variables = nullptr,
                                    TBoldRequestedEvent RequestedEvent = breReEvaluate);
// Evaluates only to subscribe Subscriber to what the expression reads.
void SubscribeToExpression(TBoldElement* Context, const String& Expression,
                           TBoldSubscriber* Subscriber,
                           const TBoldOclVariables* Variables = nullptr,
                           TBoldRequestedEvent RequestedEvent = breReEvaluate);

// Makes this evaluator the one through which the space evaluates the model's texts
// (constraints, default string representations); the uninstall puts the path reader back.
void InstallBoldOclEvaluator();
void UninstallBoldOclEvaluator();
