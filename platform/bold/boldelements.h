// The object space: elements, members, objects, single links, lists and the system.
//
//   TBoldElement                 anything an expression can answer; publishes events
//     TBoldMember                a value with an owning object (or a temporary without one)
//       TBoldAttribute           see boldattributes.h
//       TBoldObjectReference     a single link
//       TBoldList                TBoldObjectList (multi links, extents, temporaries),
//                                TBoldMemberList (value lists such as Collection(String))
//     TBoldObject                an object of a model class, members by index and by name
//     TBoldSystem                the object space: class extents, objects, deletion
//     TBoldElementTypeInfo       types (boldtypeinfo.h); the value of "oclType"
//
// Links keep both ends consistent: setting a single link or changing a multi link updates
// the other end. A deleted object stays allocated, flagged and in no list until its system
// closes; any read or write of it (or of its members) raises EBold "%s has been deleted".
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/bold/boldsubscription.h"
#include "platform/rtl/variant.h"

class TBoldElementTypeInfo;
class TBoldClassTypeInfo;
class TBoldListTypeInfo;
class TBoldAttributeTypeInfo;
class TBoldSystemTypeInfo;
class TBoldMemberRTInfo;
class TBoldObject;
class TBoldSystem;
class TBoldList;
class TBoldObjectList;
class TBoldMemberList;

// The requested event a default subscription hands back.
constexpr TBoldRequestedEvent breReEvaluate = 1;
constexpr TBoldRequestedEvent breReSubscribe = 2;

class TBoldElement : public TObject {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  void BeforeDestruction() override;

  virtual const TBoldElementTypeInfo* BoldType() const = 0;

  // The value as a variant; objects and lists give their string representation.
  virtual Variant AsVariant() const;
  // Sets the value from a variant (the kinds' strict conversions); the base refuses.
  virtual void SetAsVariant(const Variant& Value);
  String AsString() const { return GetStringRepresentation(brDefault); }
  void SetAsString(const String& Value) { SetStringRepresentation(brDefault, Value); }
  virtual String GetStringRepresentation(TBoldRepresentation Representation) const;
  virtual void SetStringRepresentation(TBoldRepresentation Representation, const String& Value);
  // Whether C may be typed into the string representation.
  virtual bool ValidateCharacter(Char C, TBoldRepresentation Representation) const;
  // Whether Value would be accepted by SetStringRepresentation.
  virtual bool ValidateString(const String& Value, TBoldRepresentation Representation) const;
  // Whether the element can be changed at all (temporaries and derived values cannot).
  virtual bool Mutable() const { return false; }
  // Takes the value of Source; see the kinds for what they accept. The base refuses with
  // EBold "%s cannot be assigned".
  virtual void Assign(TBoldElement* Source);
  // The same value (objects: the same object).
  virtual bool IsEqual(const TBoldElement* Other) const { return Other == this; }
  // A short name for messages ("Vendor#7", "Vendor.name", "String").
  virtual String DisplayName() const;

  // ---- subscriptions ----
  void AddSubscription(TBoldSubscriber* Subscriber, TBoldEvent OriginalEvent,
                       TBoldRequestedEvent RequestedEvent);
  void AddSmallSubscription(TBoldSubscriber* Subscriber, TBoldEventSet Events,
                            TBoldRequestedEvent RequestedEvent);
  // Subscribes to what changes the value: an attribute's value, a link's target, a list's
  // content and order, an object's deletion.
  virtual void DefaultSubscribe(TBoldSubscriber* Subscriber,
                                TBoldRequestedEvent RequestedEvent = breReEvaluate);
  // Subscribes to what changes the string representation (an object's also follows the
  // members its default string representation reads).
  virtual void SubscribeToStringRepresentation(TBoldRepresentation Representation,
                                               TBoldSubscriber* Subscriber,
                                               TBoldRequestedEvent RequestedEvent);
  void SendEvent(TBoldEvent Event);
  bool HasSubscribers() const { return FPublisher && FPublisher->HasSubscribers(); }

 protected:
  TBoldElement() = default;
  [[noreturn]] void RaiseNotMutable() const;

 private:
  std::unique_ptr<TBoldPublisher> FPublisher;
};

// One allocation holding every member of an object (an object of 100,000 is made and
// freed with one block instead of one per member).
struct TBoldMemberBlock {
  char* Next = nullptr;
  char* End = nullptr;
  // The room a member of Size bytes takes in a block (its tag included).
  static constexpr size_t Slot(size_t Size) { return 8 + ((Size + 7) & ~size_t(7)); }
};

// The lists that hold an object: almost always its extents and a list or two, kept inline.
class TBoldInLists {
 public:
  void Add(TBoldObjectList* L);
  void RemoveOne(TBoldObjectList* L);
  bool Empty() const { return FCount == 0; }
  TBoldObjectList* Last() const;
  std::vector<TBoldObjectList*> Copy() const;

 private:
  static constexpr Integer InlineCount = 3;
  TBoldObjectList* FInline[InlineCount] = {};
  Integer FCount = 0;
  std::vector<TBoldObjectList*> FMore;
};

// A member of an object, or a temporary value (no owning object, a type given).
class TBoldMember : public TBoldElement {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  // Members are made on the heap or inside their object's block; delete tells them apart
  // by a tag in front of the member.
  static void* operator new(size_t Size);
  static void* operator new(size_t Size, TBoldMemberBlock& Block);
  static void operator delete(void* P);
  static void operator delete(void* P, TBoldMemberBlock& Block);

  TBoldObject* OwningObject() const { return FOwningObject; }
  const TBoldMemberRTInfo* BoldMemberRTInfo() const { return FHasRTInfo ? FRTInfo : nullptr; }
  const TBoldElementTypeInfo* BoldType() const override;
  // The system of the owning object; nullptr for a temporary.
  TBoldSystem* BoldSystem() const;
  // The place in the owning object; -1 for a temporary.
  Integer Index() const;
  bool IsPartOfSystem() const { return FOwningObject != nullptr; }
  bool Mutable() const override { return FMutable; }
  void SetMutable(bool Value) { FMutable = Value; }
  // Mutable, and not a member of a deleted object.
  virtual bool CanModify() const;
  String DisplayName() const override;

 protected:
  // A member of AOwner described by ARTInfo (inline: a large space makes millions).
  TBoldMember(TBoldObject* AOwner, const TBoldMemberRTInfo* ARTInfo)
      : FOwningObject(AOwner), FRTInfo(ARTInfo), FHasRTInfo(ARTInfo != nullptr) {}
  // A temporary of AType.
  explicit TBoldMember(const TBoldElementTypeInfo* AType) : FType(AType) {}
  // Raises when the owning object is deleted (every read and write asks).
  void CheckAlive() const;
  // Raises unless CanModify.
  void CheckModify() const;
  // Sends Event and tells the owning object and its system.
  void Changed(TBoldEvent Event);

 private:
  TBoldObject* FOwningObject = nullptr;
  // A member knows its member information (its type is the information's); a temporary
  // only its type. One field for both keeps the million members of a large space small.
  union {
    const TBoldMemberRTInfo* FRTInfo;
    const TBoldElementTypeInfo* FType;
  };
  bool FHasRTInfo = false;
  bool FMutable = true;
};

// A single link.
class TBoldLinks;

class TBoldObjectReference : public TBoldMember {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TBoldObjectReference(TBoldObject* AOwner, const TBoldMemberRTInfo* ARTInfo);
  // A temporary reference to objects of AType (a class type).
  explicit TBoldObjectReference(const TBoldElementTypeInfo* AType);

  TBoldObject* BoldObject() const;
  // Links to Value (nullptr unlinks), keeping the other end consistent. Value must be of a
  // class that conforms to the link's class (EBold otherwise).
  void SetBoldObject(TBoldObject* Value);
  // nil or an object of a conforming class (EBold otherwise).
  void Assign(TBoldElement* Source) override;
  Variant AsVariant() const override;
  String GetStringRepresentation(TBoldRepresentation Representation) const override;
  bool IsEqual(const TBoldElement* Other) const override;
  void DefaultSubscribe(TBoldSubscriber* Subscriber,
                        TBoldRequestedEvent RequestedEvent = breReEvaluate) override;
  void SubscribeToStringRepresentation(TBoldRepresentation Representation,
                                       TBoldSubscriber* Subscriber,
                                       TBoldRequestedEvent RequestedEvent) override;

 private:
  friend class TBoldLinks;
  friend class TBoldObject;
  friend class TBoldSystem;
  TBoldObject* FObject = nullptr;
};

// An ordered list of elements.
class TBoldList : public TBoldMember {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  virtual Integer Count() const = 0;
  virtual TBoldElement* Elements(Integer Index) const = 0;
  virtual Integer IndexOf(const TBoldElement* Element) const = 0;
  bool Includes(const TBoldElement* Element) const { return IndexOf(Element) >= 0; }
  bool Empty() const { return Count() == 0; }
  virtual void Add(TBoldElement* Element) = 0;
  // Inserts at Index (0 .. Count); an element already in an object list moves there.
  virtual void Insert(Integer Index, TBoldElement* Element) = 0;
  virtual void Move(Integer CurIndex, Integer NewIndex) = 0;
  virtual bool CanMove(Integer CurIndex, Integer NewIndex) const;
  virtual void RemoveByIndex(Integer Index) = 0;
  void Remove(TBoldElement* Element);
  virtual void Clear();
  // Makes a new element of the list's element type and appends it.
  virtual TBoldElement* AddNew() = 0;
  virtual bool CanCreateNew() const = 0;
  // Makes sure the elements From .. To are fetched. Ours are all in memory; the range
  // (clamped to the list) is remembered so that callers can be checked.
  virtual void EnsureRange(Integer FromIndex, Integer ToIndex);
  Integer LastEnsuredFrom() const { return FEnsuredFrom; }
  Integer LastEnsuredTo() const { return FEnsuredTo; }
  const TBoldListTypeInfo* ListTypeInfo() const;
  // The elements' string representations joined by ", ".
  Variant AsVariant() const override;
  String GetStringRepresentation(TBoldRepresentation Representation) const override;
  // Lists take no value by assignment.
  void Assign(TBoldElement* Source) override;
  void DefaultSubscribe(TBoldSubscriber* Subscriber,
                        TBoldRequestedEvent RequestedEvent = breReEvaluate) override;
  void SubscribeToStringRepresentation(TBoldRepresentation Representation,
                                       TBoldSubscriber* Subscriber,
                                       TBoldRequestedEvent RequestedEvent) override;
  // Publishes beListChanged (a derived list whose content must be computed again).
  void MarkListDirty() { SendEvent(beListChanged); }

 protected:
  using TBoldMember::TBoldMember;
  void CheckIndex(Integer Index, Integer Limit) const;

 private:
  Integer FEnsuredFrom = -1;
  Integer FEnsuredTo = -1;
};

// A list of objects: a multi link, a class extent, or a temporary list. An object appears at
// most once; Add of an object already present does nothing.
class TBoldObjectList : public TBoldList {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TBoldObjectList(TBoldObject* AOwner, const TBoldMemberRTInfo* ARTInfo);
  // A temporary list of AType (a list type), or of any object when AType is nullptr.
  explicit TBoldObjectList(const TBoldElementTypeInfo* AType = nullptr);
  void BeforeDestruction() override;

  Integer Count() const override { return static_cast<Integer>(FItems.size()); }
  TBoldElement* Elements(Integer Index) const override;
  TBoldObject* BoldObjects(Integer Index) const;
  Integer IndexOf(const TBoldElement* Element) const override;
  void Add(TBoldElement* Element) override;
  void Insert(Integer Index, TBoldElement* Element) override;
  void Move(Integer CurIndex, Integer NewIndex) override;
  void RemoveByIndex(Integer Index) override;
  TBoldElement* AddNew() override;
  bool CanCreateNew() const override;
  bool IsEqual(const TBoldElement* Other) const override;
  // An extent is "Vendor.allInstances".
  String DisplayName() const override;
  // The class extent this list is, or nullptr.
  const TBoldClassTypeInfo* ExtentOf() const { return FExtentOf; }
  // The class objects of this list must conform to; nullptr for any.
  const TBoldClassTypeInfo* ElementClass() const;

 private:
  friend class TBoldLinks;
  friend class TBoldSystem;
  friend class TBoldObject;
  // Without events or the other end: the building blocks of links and extents.
  void RawInsert(Integer Index, TBoldObject* Obj);
  void RawRemove(Integer Index);
  void CheckElement(TBoldElement* Element, TBoldObject*& Obj) const;
  void InvalidateIndex() { FIndexValid = false; FIndex.clear(); }
  std::vector<TBoldObject*> FItems;
  mutable std::unordered_map<const TBoldElement*, Integer> FIndex;
  mutable bool FIndexValid = true;
  const TBoldClassTypeInfo* FExtentOf = nullptr;
  TBoldSystem* FExtentSystem = nullptr;
};

// A list of values (attributes) it owns, such as a Collection(String).
class TBoldMemberList : public TBoldList {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  // A temporary list of AType (a list type whose element type is an attribute type).
  explicit TBoldMemberList(const TBoldElementTypeInfo* AType);
  void BeforeDestruction() override;

  Integer Count() const override { return static_cast<Integer>(FItems.size()); }
  TBoldElement* Elements(Integer Index) const override;
  Integer IndexOf(const TBoldElement* Element) const override;
  // Takes a copy of Element's value (an attribute conforming to the element type).
  void Add(TBoldElement* Element) override;
  void Insert(Integer Index, TBoldElement* Element) override;
  void Move(Integer CurIndex, Integer NewIndex) override;
  void RemoveByIndex(Integer Index) override;
  TBoldElement* AddNew() override;
  bool CanCreateNew() const override;
  // Appends a new element whose string representation is Value.
  TBoldElement* AddString(const String& Value);
  bool IsEqual(const TBoldElement* Other) const override;

 private:
  friend class TBoldObject;
  TBoldMember* MakeElement() const;
  // Takes a member made elsewhere (an object's constraints).
  void AdoptElement(TBoldMember* Member);
  std::vector<TBoldMember*> FItems;
};

// The hook through which OCL texts of the model (default string representations,
// constraints) are evaluated. Until one is installed, a text is read as a dotted path of
// member expression names ("vendorIndustry.name"); the empty text is the element itself.
using TBoldExpressionEvaluator =
    std::function<Variant(TBoldElement* Context, const String& Expression)>;
void SetBoldExpressionEvaluator(TBoldExpressionEvaluator Evaluator);
Variant EvaluateBoldExpression(TBoldElement* Context, const String& Expression);
// The element a dotted path of member names reaches from Context; nullptr where a link on
// the way is empty; EBold for a name the type does not have.
TBoldElement* EvaluateBoldPath(TBoldElement* Context, const String& Path);

class TBoldObject : public TBoldElement {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  // Objects are made by their system (TBoldSystem::CreateNewObject).
  TBoldObject(TBoldSystem* ASystem, const TBoldClassTypeInfo* AClass);
  void BeforeDestruction() override;

  TBoldSystem* BoldSystem() const { return FSystem; }
  const TBoldClassTypeInfo* BoldClassTypeInfo() const { return FClass; }
  const TBoldElementTypeInfo* BoldType() const override;
  // The identity within the system (kept by the persistence file).
  Integer Id() const { return FId; }

  Integer BoldMemberCount() const;
  // Raises EBold for an index out of range and for a deleted object.
  TBoldMember* BoldMembers(Integer Index) const {
    // Every member access asks: the checks stay inline, the raising does not.
    if (FDeleted || static_cast<unsigned>(Index) >= static_cast<unsigned>(FMemberCount))
      RaiseBadMember(Index);
    return FMembers[Index];
  }
  // nullptr when the class has no member with this expression name.
  TBoldMember* FindBoldMemberByExpressionName(const String& Name) const;
  // Raises EBold "%s has no member %s".
  TBoldMember* BoldMemberByExpressionName(const String& Name) const;
  // The constraints of the model, inherited first: one TBAConstraint each.
  TBoldMemberList* Constraints();

  bool BoldObjectIsDeleted() const { return FDeleted; }
  // Not deleted and the system is not closing.
  bool CanDelete() const;
  // Empties every link of the object (both ends kept consistent).
  void UnlinkAll();
  // Unlinks, leaves every list (extents included), publishes beObjectDeleted and stays
  // allocated, flagged, until the system closes.
  void Delete();

  // "Vendor#7", or the result of the class's default string representation.
  String GetStringRepresentation(TBoldRepresentation Representation) const override;
  Variant AsVariant() const override;
  String DisplayName() const override;
  void DefaultSubscribe(TBoldSubscriber* Subscriber,
                        TBoldRequestedEvent RequestedEvent = breReEvaluate) override;
  void SubscribeToStringRepresentation(TBoldRepresentation Representation,
                                       TBoldSubscriber* Subscriber,
                                       TBoldRequestedEvent RequestedEvent) override;
  // An object takes no value by assignment.
  void Assign(TBoldElement* Source) override;
  // Raises EBold "%s has been deleted" for a deleted object.
  void CheckNotDeleted() const;

 private:
  friend class TBoldSystem;
  friend class TBoldMember;
  friend class TBoldObjectList;
  friend class TBoldLinks;
  void MemberChanged(TBoldMember* Member);
  [[noreturn]] void RaiseBadMember(Integer Index) const;
  TBoldSystem* FSystem;
  const TBoldClassTypeInfo* FClass;
  // The members in order, at the start of the one block that also holds them.
  TBoldMember** FMembers = nullptr;
  Integer FMemberCount = 0;
  char* FMemberBlock = nullptr;
  TBoldMemberList* FConstraints = nullptr;
  // The lists that hold this object (an entry per list), so that delete can leave them.
  TBoldInLists FInLists;
  Integer FId = 0;
  bool FDeleted = false;
};

// The object space of one system type information.
class TBoldSystem : public TBoldElement {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TBoldSystem(const TBoldSystemTypeInfo* ATypeInfo);
  void BeforeDestruction() override;

  const TBoldSystemTypeInfo* BoldSystemTypeInfo() const { return FTypeInfo; }
  const TBoldElementTypeInfo* BoldType() const override;

  // Makes an object of AClass with its initial values (EBold for an abstract class).
  TBoldObject* CreateNewObject(const TBoldClassTypeInfo* AClass);
  // By the class's expression name; EBold "Unknown class %s".
  TBoldObject* CreateNewObjectByExpressionName(const String& ClassName);
  // The extent of a class: its objects and its descendants' ("Vendor.allInstances").
  TBoldObjectList* ClassByExpressionName(const String& ClassName) const;
  TBoldObjectList* ClassExtent(const TBoldClassTypeInfo* AClass) const;
  // Every live object, in creation (or load) order.
  Integer ObjectCount() const;
  // The live object with this id; nullptr when none.
  TBoldObject* ObjectById(Integer Id) const;

  // Frees every object (deleted ones too), publishing beSystemClosing first. The system
  // can be used again afterwards (an empty space).
  void Close();
  bool Closing() const { return FClosing; }
  // Changed since the last load or save.
  bool Dirty() const { return FDirty; }
  void SetDirty(bool Value) { FDirty = Value; }
  // Set by a persistence whose load failed: such a space is never saved over its file.
  bool LoadFailed() const { return FLoadFailed; }
  void SetLoadFailed(bool Value) { FLoadFailed = Value; }

  // The persistence's way in: an object with a given id (EBold when the id is taken),
  // without initial-value events. The next new id follows the largest seen.
  TBoldObject* CreateLoadedObject(const TBoldClassTypeInfo* AClass, Integer Id);
  // Orders an extent as Objects (the same objects); for the persistence.
  void ReorderExtent(const TBoldClassTypeInfo* AClass, const std::vector<TBoldObject*>& Objects);
  void MarkObjectDeleted(TBoldObject* Obj);
  // Room for Count objects (the persistence knows how many come).
  void ReserveObjects(Integer Count);

 private:
  friend class TBoldObject;
  TBoldObject* MakeObject(const TBoldClassTypeInfo* AClass, Integer Id);
  const TBoldSystemTypeInfo* FTypeInfo;
  std::vector<TBoldObjectList*> FExtents;  // by class index
  // Ids are mostly dense (made here or by an earlier save): a vector by id, and a map for
  // ids far beyond the count.
  void SetById(Integer Id, TBoldObject* Obj);
  std::vector<TBoldObject*> FByIdDense;
  std::unordered_map<Integer, TBoldObject*> FByIdSparse;
  Integer FLiveCount = 0;
  std::vector<TBoldObject*> FDeletedObjects;
  Integer FNextId = 1;
  bool FDirty = false;
  bool FLoadFailed = false;
  bool FClosing = false;
};

// Copies elements' values and checks kinds for typed access by member position (what the
// generated classes do): the member at Index of Obj as a T, after checking that Obj is of
// the model class ClassName (or a descendant). EBold otherwise.
template <class T>
T* BoldTypedMember(const TBoldObject* Obj, Integer Index, const String& ClassName);
void BoldCheckObjectClass(const TBoldObject* Obj, const String& ClassName);
[[noreturn]] void BoldRaiseMemberKind(const TBoldObject* Obj, Integer Index, const String& Kind);

template <class T>
T* BoldTypedMember(const TBoldObject* Obj, Integer Index, const String& ClassName) {
  BoldCheckObjectClass(Obj, ClassName);  // raises for nil as well
  if (!Obj) return nullptr;               // never reached; tells the compiler Obj is set below
  T* m = dynamic_cast<T*>(Obj->BoldMembers(Index));
  if (!m) BoldRaiseMemberKind(Obj, Index, T::StaticClass()->ClassName());
  return m;
}
