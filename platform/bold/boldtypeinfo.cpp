/*
 * Turns a model into the linked type objects that the object space and its expressions work with,
 * and keeps them for a component to hand out. The system type's constructor works in passes that
 * depend on each other: attribute types, classes, superclass links and list types, own members,
 * inherited members and names, sizes, and at last a trial of the initial values. It owns the
 * class, attribute, list and type types, which refer to each other by plain pointers and are freed
 * together. The handle builds a system type on request, reuses it while the model's version is the
 * same, and keeps replaced ones alive until it is destroyed itself.
 */
#include "platform/bold/boldtypeinfo.h"

#include <functional>

#include "platform/bold/boldattributes.h"
#include "platform/bold/boldgenerated.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/strings.h"

// Lowers just the first letter, and only A to Z: ContractCount becomes contractCount, while a name
// that starts with another character comes back as it is.
String BoldExpressionName(const String& ModelName) {
  String r = ModelName;
  if (!r.empty() && r[0] >= 'A' && r[0] <= 'Z') r[0] = static_cast<char>(r[0] - 'A' + 'a');
  return r;
}

// ---- TBoldElementTypeInfo -----------------------------------------------------------------

TBoldElementTypeInfo::TBoldElementTypeInfo(const TBoldSystemTypeInfo* ASystem,
                                           TBoldValueType AValueType, const String& AModelName,
                                           const String& AExpressionName)
    : FSystem(ASystem), FValueType(AValueType), FModelName(AModelName),
      FExpressionName(AExpressionName) {}

// The descriptor is built once, on the first call, and asking for the parent's inside it makes
// sure the parent is built first. The other StaticClass methods here work the same way.
TClass TBoldElementTypeInfo::StaticClass() {
  static TClass C = TClassBuilder<TBoldElementTypeInfo>("TBoldElementTypeInfo",
                                                        TBoldElement::StaticClass())
                        .Build();
  return C;
}

// The type of every type is the system's one OclType object; without a system there is none.
const TBoldElementTypeInfo* TBoldElementTypeInfo::BoldType() const {
  return FSystem ? FSystem->TypeTypeInfo() : nullptr;
}

String TBoldElementTypeInfo::GetStringRepresentation(TBoldRepresentation) const {
  return FExpressionName;
}

Variant TBoldElementTypeInfo::AsVariant() const { return Variant(FExpressionName); }

// ---- attribute, list and type types -------------------------------------------------------

TClass TBoldAttributeTypeInfo::StaticClass() {
  static TClass C = TClassBuilder<TBoldAttributeTypeInfo>("TBoldAttributeTypeInfo",
                                                          TBoldElementTypeInfo::StaticClass())
                        .Build();
  return C;
}

TBoldAttributeTypeInfo::TBoldAttributeTypeInfo(const TBoldSystemTypeInfo* ASystem,
                                               const String& AName, TClass AClass,
                                               const TBoldAttributeTypeInfo* ASuper)
    : TBoldElementTypeInfo(ASystem, bvtAttr, AName, AName), FAttributeClass(AClass),
      FSuper(ASuper) {}

// Walks from this type up to its topmost supertype and compares addresses, so both types must come
// from the same system type. Integer conforms to Integer and to Numeric, but Numeric does not
// conform to Integer.
bool TBoldAttributeTypeInfo::ConformsTo(const TBoldElementTypeInfo* Other) const {
  for (const TBoldAttributeTypeInfo* t = this; t; t = t->FSuper)
    if (t == Other) return true;
  return false;
}

TClass TBoldListTypeInfo::StaticClass() {
  static TClass C = TClassBuilder<TBoldListTypeInfo>("TBoldListTypeInfo",
                                                     TBoldElementTypeInfo::StaticClass())
                        .Build();
  return C;
}

namespace {
// A list type without an element type stands for a list of objects of no particular class.
String ListName(const TBoldElementTypeInfo* E) {
  return E ? "Collection(" + E->ExpressionName() + ")" : String("ObjectList");
}
}  // namespace

TBoldListTypeInfo::TBoldListTypeInfo(const TBoldSystemTypeInfo* ASystem,
                                     const TBoldElementTypeInfo* AElement)
    : TBoldElementTypeInfo(ASystem, bvtList, ListName(AElement), ListName(AElement)),
      FElement(AElement) {}

// Lists conform as their elements do: Collection(Integer) conforms to Collection(Numeric). The
// untyped ObjectList accepts itself and lists of any class, but no list of attributes. An
// ObjectList in turn conforms to no typed list, because nothing is known of its elements.
bool TBoldListTypeInfo::ConformsTo(const TBoldElementTypeInfo* Other) const {
  if (Other == this) return true;
  auto* l = dynamic_cast<const TBoldListTypeInfo*>(Other);
  if (!l) return false;
  if (!l->FElement) return !FElement || FElement->BoldValueType() == bvtClass;
  return FElement && FElement->ConformsTo(l->FElement);
}

TClass TBoldTypeTypeInfo::StaticClass() {
  static TClass C = TClassBuilder<TBoldTypeTypeInfo>("TBoldTypeTypeInfo",
                                                     TBoldElementTypeInfo::StaticClass())
                        .Build();
  return C;
}

TBoldTypeTypeInfo::TBoldTypeTypeInfo(const TBoldSystemTypeInfo* ASystem)
    : TBoldElementTypeInfo(ASystem, bvtType, "OclType", "OclType") {}

// ---- TBoldClassTypeInfo -------------------------------------------------------------------

TClass TBoldClassTypeInfo::StaticClass() {
  static TClass C = TClassBuilder<TBoldClassTypeInfo>("TBoldClassTypeInfo",
                                                      TBoldElementTypeInfo::StaticClass())
                        .Build();
  return C;
}

TBoldClassTypeInfo::TBoldClassTypeInfo(const TBoldSystemTypeInfo* ASystem,
                                       const TBoldModelClass& AModel, Integer AIndex)
    : TBoldElementTypeInfo(ASystem, bvtClass, AModel.Name, AModel.Name), FModel(AModel),
      FIndex(AIndex) {}

// The keys are stored in lower case, so the name is lowered before the search. Members that are
// not navigable have no key and are not found here.
const TBoldMemberRTInfo* TBoldClassTypeInfo::MemberRTInfoByExpressionName(
    const String& Name) const {
  auto it = FByName.find(LowerCase(Name));
  return it == FByName.end() ? nullptr : it->second;
}

// A class conforms to itself and to each of its superclasses. The walk stops at a class without a
// superclass, so the chain must not contain a cycle.
bool TBoldClassTypeInfo::ConformsTo(const TBoldElementTypeInfo* Other) const {
  for (const TBoldClassTypeInfo* c = this; c; c = c->FSuper)
    if (c == Other) return true;
  return false;
}

// ---- TBoldSystemTypeInfo ------------------------------------------------------------------

TClass TBoldSystemTypeInfo::StaticClass() {
  static TClass C = TClassBuilder<TBoldSystemTypeInfo>("TBoldSystemTypeInfo",
                                                       TBoldElementTypeInfo::StaticClass())
                        .Build();
  return C;
}

// The supertype is looked up among the types added so far, so it must be added before its
// subtypes. A name not found there gives a type without a supertype.
void TBoldSystemTypeInfo::AddAttributeType(const String& Name, TClass AClass, const String& Super) {
  FAttributeTypes.push_back(
      new TBoldAttributeTypeInfo(this, Name, AClass, AttributeTypeInfoByExpressionName(Super)));
}

// Factories may be null, which means that no generated classes are used. It is read only during
// construction, so the caller's map may go away afterwards.
TBoldSystemTypeInfo::TBoldSystemTypeInfo(const TBoldModelData& AModel,
                                         const TBoldGeneratedClassMap* Factories)
    : TBoldElementTypeInfo(nullptr, bvtSystem, AModel.Name, AModel.Name), FModel(AModel) {
  // The base was given no system; it is set here before any other type is made, so that BoldType
  // works for the system type too.
  FSystem = this;
  try {
    FTypeType = new TBoldTypeTypeInfo(this);
    AddAttributeType("String", TBAString::StaticClass(), "");
    AddAttributeType("Numeric", TBANumeric::StaticClass(), "");
    AddAttributeType("Integer", TBAInteger::StaticClass(), "Numeric");
    AddAttributeType("Float", TBAFloat::StaticClass(), "Numeric");
    AddAttributeType("Currency", TBACurrency::StaticClass(), "Numeric");
    AddAttributeType("Moment", TBAMoment::StaticClass(), "");
    AddAttributeType("Date", TBADate::StaticClass(), "Moment");
    AddAttributeType("Time", TBATime::StaticClass(), "Moment");
    AddAttributeType("DateTime", TBADateTime::StaticClass(), "Moment");
    AddAttributeType("Boolean", TBABoolean::StaticClass(), "");
    AddAttributeType("Constraint", TBAConstraint::StaticClass(), "Boolean");
    AddAttributeType("Blob", TBABlob::StaticClass(), "");
    AddAttributeType("BlobImageBMP", TBABlobImageBMP::StaticClass(), "Blob");
    AddAttributeType("BlobImageJPEG", TBABlobImageJPEG::StaticClass(), "Blob");
    AddAttributeType("ValueSet", TBAValueSet::StaticClass(), "");

    for (size_t i = 0; i < FModel.Classes.size(); ++i) {
      // The index is the class's place in FClasses, and the flattening below uses it to mark
      // finished classes.
      auto* c = new TBoldClassTypeInfo(this, FModel.Classes[i], static_cast<Integer>(i));
      FClasses.push_back(c);
      // A class without an entry in the map is no error; it just gets no factory from here.
      if (Factories) {
        auto it = Factories->find(c->ModelName());
        if (it != Factories->end()) c->FFactory = it->second;
      }
    }
    FUsesGeneratedCode = Factories != nullptr;
    // A second loop, because a class may be declared above its superclass in the model. The list
    // types are made here since the multi roles below take theirs from the element class.
    for (auto* c : FClasses) {
      if (!c->FModel.SuperclassName.empty())
        c->FSuper = ClassTypeInfoByExpressionName(c->FModel.SuperclassName);
      c->FListType = ListTypeInfoByElement(c);
    }
    if (!FModel.RootClass.empty()) FRoot = ClassTypeInfoByExpressionName(FModel.RootClass);

    // Own members of each class: attributes, then the roles that reach other classes.
    auto addOwn = [&](TBoldClassTypeInfo* c, std::unique_ptr<TBoldMemberRTInfo> m) {
      m->OwnerClass = c;
      m->ExpressionName = BoldExpressionName(m->ModelName);
      c->FOwnMembers.push_back(std::move(m));
    };
    for (auto* c : FClasses) {
      for (const auto& a : c->FModel.Attributes) {
        auto m = std::make_unique<TBoldMemberRTInfo>();
        m->ModelName = a.Name;
        m->IsAttribute = true;
        m->AttributeType = AttributeTypeInfoByExpressionName(a.TypeName);
        m->MemberType = m->AttributeType;
        m->AllowNull = a.AllowNull;
        m->Length = a.Length;
        m->HasInitialValue = a.HasInitialValue;
        m->InitialIsNull = a.InitialIsNull;
        m->InitialValue = a.InitialValue;
        // An attribute is stored only if both it and its class are persistent. A role, further
        // down, takes the flag of its association alone.
        m->Persistent = a.Persistent && c->Persistent();
        m->Values = a.Values;
        m->ModelLine = a.Line;
        addOwn(c, std::move(m));
      }
    }
    for (const auto& as : FModel.Associations) {
      TBoldMemberRTInfo* ends[2] = {nullptr, nullptr};
      for (int i = 0; i < 2; ++i) {
        const TBoldModelEnd& e = as.Ends[i];
        // A role belongs to the class at the opposite end. If end 0 reaches Industry and end 1
        // reaches Vendor, the member for end 0 is added to Vendor and leads to Industry.
        TBoldClassTypeInfo* owner =
            const_cast<TBoldClassTypeInfo*>(ClassTypeInfoByExpressionName(as.Ends[1 - i].ClassName));
        auto m = std::make_unique<TBoldMemberRTInfo>();
        m->ModelName = e.Name;
        m->IsRole = true;
        m->IsMultiRole = e.IsMulti();
        m->IsSingleRole = !m->IsMultiRole;
        m->ElementClass = ClassTypeInfoByExpressionName(e.ClassName);
        // A multi role has the list type of the reached class as its type, a single role the class
        // itself.
        m->MemberType = m->IsMultiRole ? static_cast<const TBoldElementTypeInfo*>(m->ElementClass->ListTypeInfo())
                                       : m->ElementClass;
        m->Navigable = e.Navigable;
        m->Embedded = e.Embedded;
        m->Multiplicity = e.Multiplicity;
        m->AssociationName = as.Name;
        m->AssociationFirstEnd = i == 0;
        m->Persistent = as.Persistent;
        m->ModelLine = e.Line;
        // The address is taken before addOwn moves the pointer away. It stays valid, because
        // moving a unique_ptr does not move the member it owns.
        ends[i] = m.get();
        addOwn(owner, std::move(m));
      }
      ends[0]->OtherEnd = ends[1];
      ends[1]->OtherEnd = ends[0];
    }

    // All members, inherited first, and the names they are found by.
    std::vector<bool> done(FClasses.size(), false);
    // Finishes the superclass first, whatever the order in the model, then copies its members,
    // names and constraints and appends the class's own. The done mark keeps a class that was
    // reached through a subclass from being filled twice.
    std::function<void(TBoldClassTypeInfo*)> flatten = [&](TBoldClassTypeInfo* c) {
      if (done[c->FIndex]) return;
      done[c->FIndex] = true;
      if (c->FSuper) {
        auto* s = const_cast<TBoldClassTypeInfo*>(c->FSuper);
        flatten(s);
        c->FAllMembers = s->FAllMembers;
        c->FByName = s->FByName;
        c->FConstraints = s->FConstraints;
      }
      for (auto& m : c->FOwnMembers) {
        // Inherited members keep the positions they have in the superclass, so one index serves a
        // member in all subclasses. With three inherited members, the first own member gets index
        // 3.
        m->Index = static_cast<Integer>(c->FAllMembers.size());
        c->FAllMembers.push_back(m.get());
        // A role that is not navigable still takes an index and space in the object, but gets no
        // name and cannot clash with one.
        if (!m->Navigable) continue;
        // Both spellings usually fold to the same key, so the test below lets a member meet
        // itself. Another member under the key, own or inherited, is an error: a subclass cannot
        // redefine a member.
        for (const String& n : {LowerCase(m->ExpressionName), LowerCase(m->ModelName)}) {
          auto it = c->FByName.find(n);
          if (it != c->FByName.end() && it->second != m.get())
            throw EBold("Model line %d: %s already has a member %s",
                        {m->ModelLine, c->ModelName(), m->ModelName});
          c->FByName[n] = m.get();
        }
      }
      // These are addresses of entries in the model's constraint list, so that list must not grow
      // or shrink while the type information lives.
      for (auto& k : c->FModel.Constraints) c->FConstraints.push_back(&k);
    };
    for (auto* c : FClasses) flatten(c);
    for (auto* c : FClasses)
      for (auto& m : c->FOwnMembers) {
        // The size and maker come from the attribute's runtime class. A type without a maker can
        // be named in expressions but not used for a member.
        if (m->IsAttribute) {
          m->InstanceSize = BoldAttributeInstanceSize(m->AttributeType->AttributeClass());
          m->MakeAttribute = BoldAttributeMaker(m->AttributeType->AttributeClass());
          if (!m->MakeAttribute)
            throw EBold("Model line %d: %s attributes cannot be members",
                        {m->ModelLine, m->AttributeType->ExpressionName()});
        } else {
          m->InstanceSize = m->IsSingleRole ? sizeof(TBoldObjectReference) : sizeof(TBoldObjectList);
        }
      }
    // Needs a loop of its own: a class's block also holds its inherited members, whose sizes may
    // be set later in the loop above when the superclass is declared further down.
    for (auto* c : FClasses)
      for (const TBoldMemberRTInfo* m : c->FAllMembers) c->FMemberBlockSize += TBoldMemberBlock::Slot(m->InstanceSize);

    // Initial values must be values of their kinds.
    for (auto* c : FClasses)
      for (auto& m : c->FOwnMembers) {
        // A NULL initial value has no text to test, and a member without an initial value has
        // nothing to check.
        if (!m->IsAttribute || !m->HasInitialValue || m->InitialIsNull) continue;
        // A throwaway attribute of the member's kind tries the text, so a bad value is reported
        // with its model line now and not when the first object is created.
        TOwnedPtr<TBoldAttribute> probe(CreateBoldAttribute(nullptr, m.get()));
        try {
          probe->SetAsInvariant(m->InitialValue);
        } catch (const EBold& e) {
          throw EBold("Model line %d: invalid initial value of %s.%s: %s",
                      {m->ModelLine, c->ModelName(), m->ModelName, e.Message()});
        }
      }
  } catch (...) {
    // C++ does not run the destructor of an object whose constructor throws, so the types made so
    // far are freed by hand.
    BeforeDestruction();
    throw;
  }
}

// The lists are emptied and the type type is set to null after freeing, so a second call finds
// nothing left to free.
void TBoldSystemTypeInfo::BeforeDestruction() {
  TBoldElementTypeInfo::BeforeDestruction();
  for (auto* c : FClasses) c->Free();
  for (auto* a : FAttributeTypes) a->Free();
  for (auto* l : FListTypes) l->Free();
  FClasses.clear();
  FAttributeTypes.clear();
  FListTypes.clear();
  FreeAndNil(FTypeType);
}

// Compares without regard to case and returns nullptr for an unknown name. The search is linear
// over all classes.
const TBoldClassTypeInfo* TBoldSystemTypeInfo::ClassTypeInfoByExpressionName(
    const String& Name) const {
  for (auto* c : FClasses)
    if (SameText(c->ExpressionName(), Name)) return c;
  return nullptr;
}

const TBoldAttributeTypeInfo* TBoldSystemTypeInfo::AttributeTypeInfoByExpressionName(
    const String& Name) const {
  for (auto* a : FAttributeTypes)
    if (SameText(a->ExpressionName(), Name)) return a;
  return nullptr;
}

const TBoldElementTypeInfo* TBoldSystemTypeInfo::ElementTypeInfoByExpressionName(
    const String& Name) const {
  String n = Trim(Name);
  if (SameText(n, "OclType")) return FTypeType;
  // The prefix has 11 characters and the closing bracket is one more, so at least one must stand
  // between them. For Collection(Vendor), 18 characters long, the 6 from position 11 give Vendor.
  if (n.size() > 12 && SameText(n.substr(0, 11), "Collection(") && n.back() == ')') {
    const TBoldElementTypeInfo* e = ElementTypeInfoByExpressionName(n.substr(11, n.size() - 12));
    // Lists of lists are not supported: an element that is itself a list gives nullptr, as an
    // unknown element does.
    if (!e || e->BoldValueType() == bvtList) return nullptr;
    return ListTypeInfoByElement(e);
  }
  // Classes are searched first, so a class named like an attribute type hides that type here.
  if (auto* c = ClassTypeInfoByExpressionName(n)) return c;
  return AttributeTypeInfoByExpressionName(n);
}

// Makes the list type on the first request and returns the same object from then on, which lets
// callers compare list types by address. A null element gives the untyped ObjectList.
const TBoldListTypeInfo* TBoldSystemTypeInfo::ListTypeInfoByElement(
    const TBoldElementTypeInfo* Element) const {
  for (auto* l : FListTypes)
    if (l->ListElementTypeInfo() == Element) return l;
  auto* l = new TBoldListTypeInfo(this, Element);
  FListTypes.push_back(l);
  return l;
}

// ---- TBoldSystemTypeInfoHandle ------------------------------------------------------------

TBoldSystemTypeInfoHandle::TBoldSystemTypeInfoHandle(TComponent* AOwner)
    : TBoldSubscribableComponent(AOwner) {}

TClass TBoldSystemTypeInfoHandle::StaticClass() {
  static TClass C =
      TClassBuilder<TBoldSystemTypeInfoHandle>("TBoldSystemTypeInfoHandle",
                                               TBoldSubscribableComponent::StaticClass())
          .Prop<&TBoldSystemTypeInfoHandle::BoldModel, &TBoldSystemTypeInfoHandle::SetBoldModel>(
              "BoldModel", TypeInfoOf<TBoldModel*>())
          .Prop<&TBoldSystemTypeInfoHandle::UseGeneratedCode,
                &TBoldSystemTypeInfoHandle::SetUseGeneratedCode>("UseGeneratedCode",
                                                                 TypeInfoOf<bool>())
          .Default(false)
          .Build();
  return C;
}

// Dropping the model first withdraws the free notification and sends a last beValueChanged. The
// type information is released after the base has sent beDestroying, so it still exists for those
// who receive that event.
void TBoldSystemTypeInfoHandle::BeforeDestruction() {
  SetBoldModel(nullptr);
  TBoldSubscribableComponent::BeforeDestruction();
  FTypeInfo.reset();
  FRetired.clear();
}

void TBoldSystemTypeInfoHandle::Notification(TComponent* AComponent, TOperation Operation) {
  // The model is already going away, so the pointer is just cleared without calling it. After
  // that, StaticSystemTypeInfo raises until another model is set.
  if (Operation == opRemove && AComponent == FBoldModel) {
    FBoldModel = nullptr;
    Reset();
  }
  TBoldSubscribableComponent::Notification(AComponent, Operation);
}

void TBoldSystemTypeInfoHandle::SetBoldModel(TBoldModel* Value) {
  if (Value == FBoldModel) return;
  if (FBoldModel) FBoldModel->RemoveFreeNotification(this);
  FBoldModel = Value;
  if (FBoldModel) FBoldModel->FreeNotification(this);
  Reset();
}

void TBoldSystemTypeInfoHandle::SetUseGeneratedCode(bool Value) {
  if (Value == FUseGeneratedCode) return;
  FUseGeneratedCode = Value;
  Reset();
}

// The model's version starts at 0 and counts up, so -1 matches none of its values.
void TBoldSystemTypeInfoHandle::Reset() {
  // The type information stays with the systems made from it; a change only makes the
  // next request build a new one. Systems made earlier are the owners' to close first.
  FModelVersion = -1;
  SendEvent(beValueChanged);
}

const TBoldSystemTypeInfo* TBoldSystemTypeInfoHandle::StaticSystemTypeInfo() {
  if (!FBoldModel) throw EBold("%s has no model", {Name().empty() ? ClassName() : Name()});
  // A change of the model's text is noticed here, by its version, without the handle having to
  // subscribe to the model.
  if (FTypeInfo && FModelVersion == FBoldModel->Version()) return FTypeInfo.get();
  const TBoldModelData& m = FBoldModel->MoldModel();
  TBoldGeneratedClassMap factories;
  if (FUseGeneratedCode) {
    const TBoldGeneratedCodeDescriptor* d = GeneratedCodes().FindDescriptor(m.Name);
    if (!d) throw EBold("No generated code is registered for the model %s", {m.Name});
    d->InstallObjectClasses(factories);
  }
  // The new type information is complete before the old one is touched. If the model is in error,
  // the exception leaves the old object and its version as they were, and the next request tries
  // again.
  TOwnedPtr<TBoldSystemTypeInfo> fresh(
      New<TBoldSystemTypeInfo>(m, FUseGeneratedCode ? &factories : nullptr));
  // Open systems may still point to the old type information, so it is set aside and not freed.
  // Each rebuild therefore adds one object that stays in memory until this handle is destroyed.
  if (FTypeInfo) FRetired.push_back(std::move(FTypeInfo));
  FTypeInfo = std::move(fresh);
  FModelVersion = FBoldModel->Version();
  return FTypeInfo.get();
}
