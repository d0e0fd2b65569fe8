// Published property access: reading and writing a published property of any object by name
// as a typed value (TzoPropAccessor over a TzoUniValue), the map from property types to field
// types, integer access by name, dotted paths of object properties, and what the object
// dataset builds on (field definitions from properties, per-object field aliases and
// null-when-empty lists, emptiness tests).
//
// Object references. A class property holds an object, and an object's address does not fit
// the 32-bit integer such a property is read as. References therefore travel as ids of a
// registry of live objects (ObjectToRefId / RefIdToObject): 0 is nil; a component keeps its id
// while it lives and the id is dropped when it is freed, so a stale id never reaches freed
// memory. Writing an id into a component property checks that it names a live component of
// the property's class.
#pragma once

#include "platform/classes/persistent.h"
#include "platform/classes/typinfo.h"
#include "platform/db/db.h"
#include "platform/rtl/variant.h"

class TzoUniValue;
class TStrings;

// What a property's object is, for the ones that move as more than a reference.
//   pckOrdinary   0  any other object: read as its reference id, never written
//   pckStrings    1  a TStrings: its lines move as a memo
//   pckBitmap     3  a TBitmap: its file bytes move as a graphic
//   pckComponent  4  a component reference: read and written as its reference id
//   pckSet        5  not an object: a set, moved as its bit pattern
constexpr Byte pckOrdinary = 0;
constexpr Byte pckStrings = 1;
constexpr Byte pckBitmap = 3;
constexpr Byte pckComponent = 4;
constexpr Byte pckSet = 5;

// The result of mapping one property's type to a field type.
struct TzoPropInfo {
  TFieldType DataType = ftUnknown;
  Integer Size = 0;       // the field size (characters for strings)
  bool ReadOnly = false;  // the property has no write access
  Byte ClassKind = pckOrdinary;
  String Elements;  // a set: its element type's identifiers, in order, joined with ";"
};

// Fills Info for the property. StrLength is the size given to long strings (twice it for wide
// strings); BlobProps is a ";"-separated list of string properties that map to ftMemo
// (names compared ignoring case).
//   integer            ftInteger (ftLargeint when its range does not fit 32 signed bits, as
//                      Cardinal, so that no value is cut)
//   character          ftString, size 1             wide character  ftWideString, size 2
//   enumeration        ftBoolean for a type named Boolean, else ftInteger
//   float              ftDate / ftTime / ftDateTime for types of those names, else ftFloat
//   short string       ftString, size = its maximum length
//   set                ftInteger, class kind 5, Elements (ftLargeint beyond 32 elements)
//   class              TStrings: ftMemo kind 1; TBitmap: ftGraphic kind 3; component:
//                      ftInteger kind 4; any other: ftInteger kind 0
//   long string        ftMemo when in BlobProps, else ftString; size StrLength
//   wide string        ftMemo when in BlobProps, else ftWideString; size 2 * StrLength
//   variant            ftVariant                   64-bit integer  ftLargeint
//   anything else      ftUnknown
void MapPropType(PPropInfo PropInfo, Integer StrLength, const String& BlobProps,
                 TzoPropInfo& Info);

// One published property of one object, read and written through a typed value.
class TzoPropAccessor : public TPersistent {
 public:
  // Finds the property in the object's class; when found, maps it with the string length
  // 1024 and no blob list and types PropValue accordingly. A missing property leaves DataType
  // ftUnknown and ReadOnly set.
  TzoPropAccessor(TObject* AInstance, const String& APropName);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  PPropInfo PropInfo() const { return FPropInfo; }
  bool Exists() const { return FExists; }
  TObject* Instance() const { return FInstance; }
  const String& PropName() const { return FPropName; }
  TFieldType DataType() const { return FDataType; }
  bool ReadOnly() const { return FReadOnly; }
  const String& Elements() const { return FElements; }
  Byte ClassKind() const { return FClassKind; }
  // The working value, typed with the mapped field type; empty between operations.
  TzoUniValue* PropValue() const { return FPropValue.get(); }

  // Fills PropValue from the property. Raises EluError "Value is not available" for a missing
  // property; leaves PropValue NULL for a property without read access.
  void Load();
  // Writes PropValue into the property and clears PropValue, also when the write fails.
  // Raises "Value is not available" for a missing property and EluError "'%s' is read-only
  // property" for one without write access (the property is then untouched).
  void Store();

  // Load, read PropValue in the kind, clear PropValue.
  Integer GetAsInteger();
  String GetAsString();
  Double GetAsFloat();
  Variant GetAsVariant();
  Int64 GetAsLargeInt();
  // Writes the integer into PropValue (converted into the mapped type) and stores.
  void SetAsInteger(Integer Value);

  // Whether the property holds its kind's empty value: 0, '', Null or unassigned; class
  // properties are never empty, a property without read access neither.
  bool IsEmpty();

  // From a TzoUniValue: takes it and stores. From another TzoPropAccessor: reads that
  // property and stores its value here. Anything else: the assignment error.
  void Assign(TPersistent* Source) override;
  // Loads, assigns PropValue to Dest, clears PropValue (public: the object dataset reads
  // property values into its field values so).
  void AssignTo(TPersistent* Dest) override;

 protected:
  ~TzoPropAccessor() override;

 private:
  [[noreturn]] void RaiseNotAvailable() const;
  void CheckExists() const;

  PPropInfo FPropInfo = nullptr;
  bool FExists = false;
  TObject* FInstance;
  String FPropName;
  TFieldType FDataType = ftUnknown;
  bool FReadOnly = true;
  String FElements;
  Byte FClassKind = pckOrdinary;
  TOwnedPtr<TzoUniValue> FPropValue;
};

// The property read as an Integer; 0 when the class has no such published property.
Integer GetPropAsInteger(TObject* Instance, const String& PropName);
// Stores the Integer into the property; nothing when the class has no such property.
void SetPropAsInteger(TObject* Instance, const String& PropName, Integer Value);

// Follows a "."-separated path of object properties from Root: Root itself for the path ''
// or a nil Root; nil as soon as a step names no published property, one that is not an
// object property, or yields nil.
TObject* ResolvePropertyPath(TObject* Root, const String& Path);

// What an object may publish about itself through a published method "_GetObjFieldsInfo"
// taking this record by reference.
struct TObjFieldsInfo {
  String Description;     // not read by the suite
  String NullWhenEmpty;   // ";"-separated properties that count as NULL when empty
  String PropNames;       // ";"-separated property names ...
  String FieldNames;      // ... and, at the same positions, the field names shown for them
};
// The method signature "_GetObjFieldsInfo" must have.
using TGetObjFieldsInfoMethod = void(TObjFieldsInfo&);

// Clears Info, calls the object's "_GetObjFieldsInfo" when its class publishes one, and
// answers whether it had one.
bool GetObjFieldsInfo(TObject* AObject, TObjFieldsInfo& Info);
// The field name the object shows for a property (ignoring case), the name itself otherwise;
// and the reverse.
String PropNameToFieldName(TObject* AObject, const String& PropName);
String FieldNameToPropName(TObject* AObject, const String& FieldName);
// False unless the object lists the property as NULL when empty; then whether it holds its
// kind's empty value (0, '', Null); class and 64-bit integer properties are never empty.
bool IsPropEmpty(TObject* AObject, const String& PropName);

// Makes one field definition per published property of AClass (sorted by name; methods and
// unknown kinds left out) and answers the ";"-separated list of the field names made. Field
// names come from PropNameToFieldName of AObject when it is given. With ExpandSets a set
// property becomes one ftBoolean definition per element, "<field>_<element>"; each such name
// is added to SetElementFields and the set's field name, at the same position, to SetFields
// (either list may be nil). Read-only properties get faReadonly.
String InitFieldDefsFromProps(TFieldDefs* FieldDefs, TClass AClass, TObject* AObject,
                              TStrings* SetElementFields, TStrings* SetFields, bool ExpandSets,
                              Integer StrLength, const String& BlobProps);

// ---- object reference ids ---------------------------------------------------------------
// 0 for nil; otherwise the object's id, made on first use. A component keeps its id until it
// is freed; other objects get ids too but cannot be looked up by them.
Integer ObjectToRefId(TObject* AObject);
// The live component with this id; nil for 0, an unknown id or one whose component is gone.
TObject* RefIdToObject(Integer Id);
