// Type information of an object space, made from its model.
//
//   TBoldElementTypeInfo        a type; also an element (the value of "oclType"), whose
//                               string representation is its name
//     TBoldAttributeTypeInfo    "String", "Integer", ... with the attribute class it makes
//     TBoldClassTypeInfo        a model class: its members, inherited first
//     TBoldListTypeInfo         "Collection(String)", "Collection(Vendor)"
//     TBoldSystemTypeInfo       the whole model: classes, attribute types, list types
//     TBoldTypeTypeInfo         the type of types ("OclType")
//
// Conformance: a class conforms to itself and its ancestors; an attribute type to itself and
// the types above its class (Integer conforms to Numeric); a list type to a list type whose
// element type its own conforms to. Names compare without regard to case.
#pragma once

#include <map>
#include <memory>

#include "platform/bold/boldelements.h"

class TBoldAttribute;
#include "platform/bold/boldmodel.h"

enum TBoldValueType { bvtAttr, bvtClass, bvtList, bvtSystem, bvtType };

class TBoldElementTypeInfo : public TBoldElement {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  const String& ModelName() const { return FModelName; }
  const String& ExpressionName() const { return FExpressionName; }
  TBoldValueType BoldValueType() const { return FValueType; }
  const TBoldSystemTypeInfo* SystemTypeInfo() const { return FSystem; }
  virtual bool ConformsTo(const TBoldElementTypeInfo* Other) const { return Other == this; }
  const TBoldElementTypeInfo* BoldType() const override;
  String GetStringRepresentation(TBoldRepresentation Representation) const override;
  Variant AsVariant() const override;
  String DisplayName() const override { return FExpressionName; }

 protected:
  TBoldElementTypeInfo(const TBoldSystemTypeInfo* ASystem, TBoldValueType AValueType,
                       const String& AModelName, const String& AExpressionName);

 private:
  friend class TBoldSystemTypeInfo;
  const TBoldSystemTypeInfo* FSystem;
  TBoldValueType FValueType;
  String FModelName;
  String FExpressionName;
};

class TBoldAttributeTypeInfo : public TBoldElementTypeInfo {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TBoldAttributeTypeInfo(const TBoldSystemTypeInfo* ASystem, const String& AName, TClass AClass,
                         const TBoldAttributeTypeInfo* ASuper);
  // The attribute class (TBAString, TBAInteger, ...): the kinds are told apart by
  // AttributeClass()->InheritsFrom(TBAMoment::StaticClass()) and the like.
  TClass AttributeClass() const { return FAttributeClass; }
  const TBoldAttributeTypeInfo* SuperAttributeTypeInfo() const { return FSuper; }
  bool ConformsTo(const TBoldElementTypeInfo* Other) const override;

 private:
  TClass FAttributeClass;
  const TBoldAttributeTypeInfo* FSuper;
};

class TBoldListTypeInfo : public TBoldElementTypeInfo {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TBoldListTypeInfo(const TBoldSystemTypeInfo* ASystem, const TBoldElementTypeInfo* AElement);
  // nullptr for a list of any object.
  const TBoldElementTypeInfo* ListElementTypeInfo() const { return FElement; }
  bool ConformsTo(const TBoldElementTypeInfo* Other) const override;

 private:
  const TBoldElementTypeInfo* FElement;
};

class TBoldTypeTypeInfo : public TBoldElementTypeInfo {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TBoldTypeTypeInfo(const TBoldSystemTypeInfo* ASystem);
};

// What an object's member is: an attribute (with its type and options) or a role.
class TBoldMemberRTInfo {
 public:
  String ModelName;
  String ExpressionName;  // the model name with its first letter lower-cased
  Integer Index = 0;      // the place in the object, inherited members first
  const TBoldClassTypeInfo* OwnerClass = nullptr;
  const TBoldElementTypeInfo* MemberType = nullptr;  // attribute type, class or list type
  bool IsAttribute = false;
  bool IsRole = false;
  bool IsMultiRole = false;
  bool IsSingleRole = false;
  bool Persistent = true;
  // Attributes.
  const TBoldAttributeTypeInfo* AttributeType = nullptr;
  bool AllowNull = true;
  Integer Length = 0;
  bool HasInitialValue = false;
  bool InitialIsNull = false;
  String InitialValue;
  std::vector<String> Values;  // a ValueSet's identifiers
  // How objects make the member: its size in the object's block and, for an attribute, its
  // maker (found once here rather than for every object).
  size_t InstanceSize = 0;
  TBoldAttribute* (*MakeAttribute)(TBoldObject*, const TBoldMemberRTInfo*, TBoldMemberBlock*) = nullptr;
  // Roles.
  const TBoldClassTypeInfo* ElementClass = nullptr;  // the class the role reaches
  const TBoldMemberRTInfo* OtherEnd = nullptr;
  bool Navigable = true;
  bool Embedded = false;
  String Multiplicity;
  String AssociationName;
  bool AssociationFirstEnd = false;  // the first end in the model text
  Integer ModelLine = 0;
};

// Makes an object of a generated class in place of a plain TBoldObject.
using TBoldObjectFactory = TBoldObject* (*)(TBoldSystem* ASystem, const TBoldClassTypeInfo* AClass);

class TBoldClassTypeInfo : public TBoldElementTypeInfo {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TBoldClassTypeInfo(const TBoldSystemTypeInfo* ASystem, const TBoldModelClass& AModel,
                     Integer AIndex);

  const TBoldClassTypeInfo* SuperClassTypeInfo() const { return FSuper; }
  // The place in the model's class list.
  Integer TopSortedIndex() const { return FIndex; }
  bool IsAbstract() const { return FModel.Abstract; }
  bool Persistent() const { return FModel.Persistent; }
  const String& DefaultStringRepresentation() const { return FModel.DefaultStringRepresentation; }
  bool HasDefaultStringRepresentation() const { return !FModel.DefaultStringRepresentation.empty(); }
  const TBoldModelClass& ModelClass() const { return FModel; }
  // Members in order, inherited first.
  const std::vector<const TBoldMemberRTInfo*>& AllMembers() const { return FAllMembers; }
  Integer AllMembersCount() const { return static_cast<Integer>(FAllMembers.size()); }
  // A navigable member by expression name (or model name); nullptr when none.
  const TBoldMemberRTInfo* MemberRTInfoByExpressionName(const String& Name) const;
  // Constraints in order, inherited first.
  const std::vector<const TBoldModelConstraint*>& AllConstraints() const { return FConstraints; }
  const TBoldListTypeInfo* ListTypeInfo() const { return FListType; }
  bool ConformsTo(const TBoldElementTypeInfo* Other) const override;
  TBoldObjectFactory ObjectFactory() const { return FFactory; }
  // The room the members of an object take in its member block.
  size_t MemberBlockSize() const { return FMemberBlockSize; }

 private:
  friend class TBoldSystemTypeInfo;
  TBoldModelClass FModel;
  Integer FIndex;
  const TBoldClassTypeInfo* FSuper = nullptr;
  std::vector<const TBoldMemberRTInfo*> FAllMembers;
  std::vector<std::unique_ptr<TBoldMemberRTInfo>> FOwnMembers;
  std::map<String, const TBoldMemberRTInfo*> FByName;  // lower-cased names
  std::vector<const TBoldModelConstraint*> FConstraints;
  const TBoldListTypeInfo* FListType = nullptr;
  TBoldObjectFactory FFactory = nullptr;
  size_t FMemberBlockSize = 0;
};

// The generated classes of a model, installed instead of plain objects when a system type
// information uses generated code.
using TBoldGeneratedClassMap = std::map<String, TBoldObjectFactory>;

class TBoldSystemTypeInfo : public TBoldElementTypeInfo {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  // Builds the type information; raises EBold "Model line %d: %s" for an initial value
  // its type does not accept. Factories map model class names to generated classes.
  explicit TBoldSystemTypeInfo(const TBoldModelData& AModel,
                               const TBoldGeneratedClassMap* Factories = nullptr);
  void BeforeDestruction() override;

  const TBoldModelData& Model() const { return FModel; }
  const std::vector<TBoldClassTypeInfo*>& TopSortedClasses() const { return FClasses; }
  const TBoldClassTypeInfo* RootClassTypeInfo() const { return FRoot; }
  const TBoldClassTypeInfo* ClassTypeInfoByExpressionName(const String& Name) const;
  const TBoldAttributeTypeInfo* AttributeTypeInfoByExpressionName(const String& Name) const;
  // "String", "Vendor", "Collection(String)", "Collection(Vendor)", "OclType".
  const TBoldElementTypeInfo* ElementTypeInfoByExpressionName(const String& Name) const;
  // The list type of an element type (made on first use).
  const TBoldListTypeInfo* ListTypeInfoByElement(const TBoldElementTypeInfo* Element) const;
  const TBoldTypeTypeInfo* TypeTypeInfo() const { return FTypeType; }
  bool UsesGeneratedCode() const { return FUsesGeneratedCode; }

 private:
  void AddAttributeType(const String& Name, TClass AClass, const String& Super);
  TBoldModelData FModel;
  std::vector<TBoldClassTypeInfo*> FClasses;
  std::vector<TBoldAttributeTypeInfo*> FAttributeTypes;
  mutable std::vector<TBoldListTypeInfo*> FListTypes;
  TBoldTypeTypeInfo* FTypeType = nullptr;
  const TBoldClassTypeInfo* FRoot = nullptr;
  bool FUsesGeneratedCode = false;
};

// The component that makes a system type information from a model component.
class TBoldSystemTypeInfoHandle : public TBoldSubscribableComponent {
 public:
  explicit TBoldSystemTypeInfoHandle(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  void BeforeDestruction() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  TBoldModel* BoldModel() const { return FBoldModel; }
  void SetBoldModel(TBoldModel* Value);
  // Objects are made as the generated classes registered under the model's name.
  bool UseGeneratedCode() const { return FUseGeneratedCode; }
  void SetUseGeneratedCode(bool Value);
  // Made from the model on first use and again after the model changed; EBold without
  // model ("%s has no model") and for a model in error.
  const TBoldSystemTypeInfo* StaticSystemTypeInfo();

 private:
  void Reset();
  TBoldModel* FBoldModel = nullptr;
  bool FUseGeneratedCode = false;
  TOwnedPtr<TBoldSystemTypeInfo> FTypeInfo;
  // Earlier type informations, kept for the systems made from them until the handle goes.
  std::vector<TOwnedPtr<TBoldSystemTypeInfo>> FRetired;
  Integer FModelVersion = -1;
};

// The expression name of a model name: its first letter lower-cased ("DebitSum" ->
// "debitSum").
String BoldExpressionName(const String& ModelName);
