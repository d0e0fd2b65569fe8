// The typed value cell and its accessors.
//
// Contents
//   1. TzoUniValue: one value of any field type, or NULL; the type decides the accessor.
//   2. TzoValueAccessor and its typed descendants: byte layout, typed reads and writes,
//      conversions, the "Data" property, copying to and from fields and parameters, ordering.
//   3. CompareUniValues.
//
// How a typed write travels:
//   Value->SetAsInteger(5)
//     -> PrepareDataType(ftInteger)      AutoType, or a value still ftUnknown, takes the type
//     -> Accessor()->SetAsInteger(5)     converts into the value's own type
//        -> WriteRaw(bytes)              sizes the buffer, copies, NotifyChanged
//           -> Changed()                 unless an update bracket is open
//
// The buffer: nil is NULL (there is no separate null flag). Up to 16 bytes live inside the
// value itself, so integers, floats, dates, currencies, time stamps and short texts need no
// allocation; longer contents go to the heap.
//
// Integers are never cut silently: a 64-bit value read or written as a 32-bit one, and a float
// rounded to an integer, raise EConvertError when they do not fit (see SValueOutOfRange).
#pragma once

#include <cstddef>

#include "platform/classes/persistent.h"
#include "platform/db/db.h"
#include "platform/rtl/bcd.h"
#include "platform/rtl/sqltimestamp.h"
#include "platform/rtl/variant.h"

class TReader;
class TWriter;
class TStream;
class TField;
class TParam;
class TzoValueAccessor;
class TzoVariantHolder;

// True for the field types whose values are large binary or text objects.
bool IsBlobType(TFieldType DataType);

// ---------------------------------------------------------------------------------------
// 1. The value cell

class TzoUniValue : public TPersistent {
 public:
  explicit TzoUniValue(bool AAutoType = false, bool AConvertOnTypeChange = false);
  ~TzoUniValue() override;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // Published.
  TFieldType DataType() const { return FDataType; }
  void SetDataType(TFieldType Value);
  bool IsNull() const { return FBuffer == nullptr; }
  // True clears the value; False does nothing (a NULL value stays NULL).
  void SetIsNull(bool Value);
  String Value() const { return AsString(); }
  void SetValue(const String& Value) { SetAsString(Value); }

  // The state behind the published properties.
  Integer UpdateCount() const { return FUpdateCount; }
  // The raw bytes of the value; nullptr exactly when it is NULL. Their layout is the
  // accessor's (see the storage table in lu_db_accessors.cpp).
  Pointer Buffer() const { return FBuffer; }
  Integer DataSize() const { return FDataSize; }
  bool AutoType() const { return FAutoType; }
  void SetAutoType(bool Value) { FAutoType = Value; }
  bool ConvertOnTypeChange() const { return FConvertOnTypeChange; }
  void SetConvertOnTypeChange(bool Value) { FConvertOnTypeChange = Value; }
  bool InSetter() const { return FInSetter; }
  TzoValueAccessor* Accessor() const { return FAccessor; }
  // Set by every change; owners reset it.
  bool Modified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }
  bool StoreDataType() const { return FStoreDataType; }
  void SetStoreDataType(bool Value) { FStoreDataType = Value; }

  // Typed access. Reads of a NULL value answer '', Null, 0, False, an empty date, NullBcd or
  // NullSQLTimeStamp; a read or write the accessor does not support raises EDatabaseError
  // "Cannot access field 'UniValue' as type <kind>".
  TBcd AsBCD() const;
  void SetAsBCD(const TBcd& Value);
  bool AsBoolean() const;
  void SetAsBoolean(bool Value);
  TDateTime AsDateTime() const;
  void SetAsDateTime(TDateTime Value);
  Double AsFloat() const;
  void SetAsFloat(Double Value);
  Integer AsInteger() const;
  void SetAsInteger(Integer Value);
  Int64 AsLargeInt() const;
  void SetAsLargeInt(Int64 Value);
  String AsString() const;
  void SetAsString(const String& Value);
  Variant AsVariant() const;
  // A Null variant clears the value (after its type has been prepared); an unassigned one is
  // stored as it is.
  void SetAsVariant(const Variant& Value);
  // Read only here; the accessor offers the writes.
  Variant AsByteArray() const;
  TSQLTimeStamp AsSQLTimeStamp() const;

  // Update bracket: changes inside it fire one Changed at EndUpdate, which fires even when
  // nothing changed.
  void BeginUpdate();
  void EndUpdate();
  // Calls Changed unless an update bracket is open; every write path ends here.
  void NotifyChanged();
  // Releases the content and notifies; a NULL value is left alone without notification.
  void Clear();
  // Releases the content, changes the type by the usual rules, then notifies (always).
  void ClearAs(TFieldType ADataType);
  // Resizes the buffer, keeping what fits; 0 makes the value NULL (and frees a variant
  // holder). New bytes are zero. Does not notify.
  void SetDataSize(Integer NewSize);

  void Assign(TPersistent* Source) override;
  // Blob types only: the rest of Stream from its position becomes the content (an empty
  // rest clears it); then the change is notified. Other types ignore the call.
  void LoadFromStream(TStream* Stream);
  // Writes the raw bytes at Stream's position: nothing for NULL, and nothing for a variant
  // value, whose content lives outside the buffer.
  void SaveToStream(TStream* Stream);

  // The variant a variant value holds; nullptr for every other value and for NULL.
  TzoVariantHolder* VariantHolder() const { return FVariantHolder; }

  // Virtual operations, in slot order.
 protected:
  // The value changed. The base sets Modified; owners' values add a notification.
  virtual void Changed();

 public:
  // Whether the published DataType is written: StoreDataType, a type, and IsDataStored.
  virtual bool IsDataTypeStored() const;
  // Whether "Data" is written at all.
  virtual bool IsDataStored() const;

 protected:
  void AssignTo(TPersistent* Dest) override;
  void DefineProperties(TFiler* Filer) override;

  // Gives the value the type of a typed write: the type changes (without conversion) when
  // AutoType is set or the value has no type yet.
  void PrepareDataType(TFieldType ADataType);

 private:
  friend class TzoValueAccessor;
  friend class TzoVariantAccessor;

  // The type change of a DataType write (also used by Assign, ClearAs and typed writes).
  void ChangeDataType(TFieldType NewType);
  void RecreateAccessor();
  bool HasStreamedData() const;
  void ReadData(TReader* Reader);
  void WriteData(TWriter* Writer);
  void ReleaseBuffer();

  static constexpr Integer InlineSize = 16;  // holds every fixed-size layout but TBcd

  Integer FUpdateCount = 0;
  Byte* FBuffer = nullptr;
  TFieldType FDataType = ftUnknown;
  Integer FDataSize = 0;
  bool FAutoType;
  bool FConvertOnTypeChange;
  bool FInSetter = false;
  TzoValueAccessor* FAccessor = nullptr;
  bool FModified = false;
  bool FStoreDataType = true;
  TzoVariantHolder* FVariantHolder = nullptr;
  alignas(8) Byte FInline[InlineSize] = {};
};

// The holder of a variant value's content. It is kept beside the value's buffer, never in it,
// so that the raw bytes of a value never carry an address.
class TzoVariantHolder : public TPersistent {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  const Variant& Value() const { return FValue; }
  void SetValue(const Variant& Value) { FValue = Value; }
  void Assign(TPersistent* Source) override;

 private:
  Variant FValue;
};

// ---------------------------------------------------------------------------------------
// 2. Accessors
//
// Each value owns one accessor, made from ValueAccessorClasses on every type change. The
// accessor interprets the value's bytes; the value only sizes them and notifies.

class TzoValueAccessor : public TPersistent {
 public:
  // What the metaclass passes to the constructor: the owning value.
  using TCreateArg = TzoUniValue*;
  explicit TzoValueAccessor(TzoUniValue* AValue) : FValue(AValue) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TzoUniValue* Value() const { return FValue; }

  // Copies Count bytes out of the buffer; bytes beyond the content read as zero.
  void ReadRaw(void* Dest, Integer Count) const;
  // Replaces the content by Count bytes of Source (nullptr counts as none, which makes the
  // value NULL) and notifies.
  void WriteRaw(const void* Source, Integer Count);
  // WriteRaw of nothing.
  void ClearData();

  // Reads.
  virtual TBcd GetAsBCD();
  virtual bool GetAsBoolean();
  virtual Variant GetAsByteArray();
  virtual Currency GetAsCurrency();
  virtual TDateTime GetAsDateTime();
  virtual Double GetAsFloat();
  virtual Integer GetAsInteger();
  virtual Int64 GetAsLargeInt();
  virtual TSQLTimeStamp GetAsSQLTimeStamp();
  virtual String GetAsString();
  virtual Variant GetAsVariant();
  virtual WideString GetAsWideString();
  // Writes.
  virtual void SetAsBCD(const TBcd& Value);
  virtual void SetAsBoolean(bool Value);
  virtual void SetAsByteArray(const Variant& Value);
  virtual void SetAsCurrency(Currency Value);
  virtual void SetAsDateTime(TDateTime Value);
  virtual void SetAsFloat(Double Value);
  virtual void SetAsInteger(Integer Value);
  virtual void SetAsLargeInt(Int64 Value);
  virtual void SetAsSQLTimeStamp(const TSQLTimeStamp& Value);
  virtual void SetAsString(const String& Value);
  virtual void SetAsVariant(const Variant& Value);
  virtual void SetAsWideString(const WideString& Value);
  // The "Data" property: exactly one of Reader and Writer is given.
  virtual void ReadWriteData(TReader* Reader, TWriter* Writer);
  // Take the other's content, converted into this type; called only for a non-NULL source.
  virtual void AssignValue(TzoUniValue* Source);
  virtual void AssignField(TField* Field);
  virtual void AssignParam(TParam* Param);
  // Put this content into the other; called only when this value is not NULL.
  virtual void AssignToField(TField* Field);
  virtual void AssignToParam(TParam* Param);
  // Negative, zero or positive as this value sorts before, with or after Other's value; both
  // are non-NULL. Other is read in this accessor's kind.
  virtual Integer Compare(TzoValueAccessor* Other, bool CaseSensitive);

 protected:
  bool IsNull() const { return FValue->IsNull(); }
  const Byte* Data() const { return FValue->FBuffer; }
  Integer Size() const { return FValue->FDataSize; }
  // Raises EDatabaseError "Cannot access field 'UniValue' as type <Kind>".
  [[noreturn]] void AccessError(const char* Kind) const;

 private:
  TzoUniValue* FValue;
};

// A class reference of the accessor family: TClass of a TzoValueAccessor descendant.
using TzoValueAccessorClass = TClass (*)();
// The accessor class of each field type (the value makes one on every type change).
extern const TzoValueAccessorClass ValueAccessorClasses[FieldTypeCount];

// Declares an accessor class's metaclass and constructor.
#define LU_ACCESSOR_CLASS_BODY(Name, Parent)                  \
 public:                                                      \
  using Parent::Parent;                                       \
  static TClass StaticClass();                                \
  TClass ClassType() const override { return StaticClass(); }

// ftString, ftFixedChar: the bytes followed by one zero byte (an empty text is 1 byte).
class TzoStringAccessor : public TzoValueAccessor {
  LU_ACCESSOR_CLASS_BODY(TzoStringAccessor, TzoValueAccessor)
  TBcd GetAsBCD() override;
  bool GetAsBoolean() override;
  TDateTime GetAsDateTime() override;
  Double GetAsFloat() override;
  Integer GetAsInteger() override;
  Int64 GetAsLargeInt() override;
  TSQLTimeStamp GetAsSQLTimeStamp() override;
  String GetAsString() override;
  Variant GetAsVariant() override;
  void SetAsBCD(const TBcd& Value) override;
  void SetAsBoolean(bool Value) override;
  void SetAsDateTime(TDateTime Value) override;
  void SetAsFloat(Double Value) override;
  void SetAsInteger(Integer Value) override;
  void SetAsSQLTimeStamp(const TSQLTimeStamp& Value) override;
  void SetAsString(const String& Value) override;
  void SetAsVariant(const Variant& Value) override;
  void ReadWriteData(TReader* Reader, TWriter* Writer) override;
  void AssignValue(TzoUniValue* Source) override;
  void AssignField(TField* Field) override;
  void AssignParam(TParam* Param) override;
  void AssignToField(TField* Field) override;
  void AssignToParam(TParam* Param) override;
  Integer Compare(TzoValueAccessor* Other, bool CaseSensitive) override;
};

// ftWideString: UTF-16 code units followed by a 2-byte zero.
class TzoWideStringAccessor : public TzoStringAccessor {
  LU_ACCESSOR_CLASS_BODY(TzoWideStringAccessor, TzoStringAccessor)
  String GetAsString() override;
  Variant GetAsVariant() override;
  WideString GetAsWideString() override;
  void SetAsString(const String& Value) override;
  void SetAsVariant(const Variant& Value) override;
  void SetAsWideString(const WideString& Value) override;
  void ReadWriteData(TReader* Reader, TWriter* Writer) override;
  Integer Compare(TzoValueAccessor* Other, bool CaseSensitive) override;
};

// The parent of the integer accessor, never made itself: every conversion ends in
// SetAsInteger / GetAsInteger.
class TzoNumericAccessor : public TzoValueAccessor {
  LU_ACCESSOR_CLASS_BODY(TzoNumericAccessor, TzoValueAccessor)
  Double GetAsFloat() override;
  Int64 GetAsLargeInt() override;
  String GetAsString() override;
  Variant GetAsVariant() override;
  void SetAsFloat(Double Value) override;
  void SetAsLargeInt(Int64 Value) override;
  void SetAsString(const String& Value) override;
  void SetAsVariant(const Variant& Value) override;
  void ReadWriteData(TReader* Reader, TWriter* Writer) override;
  void AssignValue(TzoUniValue* Source) override;
  void AssignField(TField* Field) override;
  void AssignParam(TParam* Param) override;
  void AssignToField(TField* Field) override;
  void AssignToParam(TParam* Param) override;
  Integer Compare(TzoValueAccessor* Other, bool CaseSensitive) override;
};

// ftSmallint, ftInteger, ftWord, ftAutoInc: a 32-bit signed integer (no narrower range).
class TzoIntegerAccessor : public TzoNumericAccessor {
  LU_ACCESSOR_CLASS_BODY(TzoIntegerAccessor, TzoNumericAccessor)
  Integer GetAsInteger() override;
  void SetAsInteger(Integer Value) override;
};

// ftLargeint: a 64-bit signed integer.
class TzoLargeIntAccessor : public TzoValueAccessor {
  LU_ACCESSOR_CLASS_BODY(TzoLargeIntAccessor, TzoValueAccessor)
  Double GetAsFloat() override;
  Integer GetAsInteger() override;
  Int64 GetAsLargeInt() override;
  String GetAsString() override;
  Variant GetAsVariant() override;
  void SetAsFloat(Double Value) override;
  void SetAsInteger(Integer Value) override;
  void SetAsLargeInt(Int64 Value) override;
  void SetAsString(const String& Value) override;
  void SetAsVariant(const Variant& Value) override;
  void ReadWriteData(TReader* Reader, TWriter* Writer) override;
  void AssignValue(TzoUniValue* Source) override;
  void AssignField(TField* Field) override;
  void AssignParam(TParam* Param) override;
  void AssignToField(TField* Field) override;
  void AssignToParam(TParam* Param) override;
  Integer Compare(TzoValueAccessor* Other, bool CaseSensitive) override;
};

// ftFloat, ftCurrency: an 8-byte double.
class TzoFloatAccessor : public TzoValueAccessor {
  LU_ACCESSOR_CLASS_BODY(TzoFloatAccessor, TzoValueAccessor)
  Double GetAsFloat() override;
  Integer GetAsInteger() override;
  Int64 GetAsLargeInt() override;
  String GetAsString() override;
  Variant GetAsVariant() override;
  void SetAsFloat(Double Value) override;
  void SetAsInteger(Integer Value) override;
  void SetAsLargeInt(Int64 Value) override;
  void SetAsString(const String& Value) override;
  void SetAsVariant(const Variant& Value) override;
  void ReadWriteData(TReader* Reader, TWriter* Writer) override;
  void AssignValue(TzoUniValue* Source) override;
  void AssignField(TField* Field) override;
  void AssignParam(TParam* Param) override;
  void AssignToField(TField* Field) override;
  void AssignToParam(TParam* Param) override;
  Integer Compare(TzoValueAccessor* Other, bool CaseSensitive) override;
};

// ftBoolean: a 2-byte boolean, 0 False and all bits set True (any non-zero reads True).
class TzoBoolAccessor : public TzoValueAccessor {
  LU_ACCESSOR_CLASS_BODY(TzoBoolAccessor, TzoValueAccessor)
  bool GetAsBoolean() override;
  Double GetAsFloat() override;
  Integer GetAsInteger() override;
  String GetAsString() override;
  Variant GetAsVariant() override;
  void SetAsBoolean(bool Value) override;
  void SetAsString(const String& Value) override;
  void SetAsVariant(const Variant& Value) override;
  void ReadWriteData(TReader* Reader, TWriter* Writer) override;
  void AssignValue(TzoUniValue* Source) override;
  void AssignField(TField* Field) override;
  void AssignParam(TParam* Param) override;
  void AssignToField(TField* Field) override;
  void AssignToParam(TParam* Param) override;
  Integer Compare(TzoValueAccessor* Other, bool CaseSensitive) override;
};

// ftDate, ftTime, ftDateTime: an 8-byte TDateTime; the text form follows the value's type.
class TzoDateTimeAccessor : public TzoValueAccessor {
  LU_ACCESSOR_CLASS_BODY(TzoDateTimeAccessor, TzoValueAccessor)
  TDateTime GetAsDateTime() override;
  Double GetAsFloat() override;
  Integer GetAsInteger() override;
  String GetAsString() override;
  Variant GetAsVariant() override;
  void SetAsDateTime(TDateTime Value) override;
  void SetAsFloat(Double Value) override;
  void SetAsInteger(Integer Value) override;
  void SetAsString(const String& Value) override;
  void SetAsVariant(const Variant& Value) override;
  void ReadWriteData(TReader* Reader, TWriter* Writer) override;
  void AssignValue(TzoUniValue* Source) override;
  void AssignField(TField* Field) override;
  void AssignParam(TParam* Param) override;
  void AssignToField(TField* Field) override;
  void AssignToParam(TParam* Param) override;
  Integer Compare(TzoValueAccessor* Other, bool CaseSensitive) override;
};

// ftTimeStamp: the 16-byte TSQLTimeStamp.
class TzoSQLTimeStampAccessor : public TzoValueAccessor {
  LU_ACCESSOR_CLASS_BODY(TzoSQLTimeStampAccessor, TzoValueAccessor)
  TDateTime GetAsDateTime() override;
  Double GetAsFloat() override;
  Integer GetAsInteger() override;
  TSQLTimeStamp GetAsSQLTimeStamp() override;
  String GetAsString() override;
  Variant GetAsVariant() override;
  void SetAsDateTime(TDateTime Value) override;
  void SetAsSQLTimeStamp(const TSQLTimeStamp& Value) override;
  void SetAsString(const String& Value) override;
  void SetAsVariant(const Variant& Value) override;
  void ReadWriteData(TReader* Reader, TWriter* Writer) override;
  void AssignValue(TzoUniValue* Source) override;
  void AssignField(TField* Field) override;
  void AssignParam(TParam* Param) override;
  void AssignToField(TField* Field) override;
  void AssignToParam(TParam* Param) override;
  Integer Compare(TzoValueAccessor* Other, bool CaseSensitive) override;
};

// ftBytes, ftVarBytes: the bytes themselves; read and written as a variant array of bytes.
class TzoBinaryAccessor : public TzoValueAccessor {
  LU_ACCESSOR_CLASS_BODY(TzoBinaryAccessor, TzoValueAccessor)
  String GetAsString() override;
  Variant GetAsVariant() override;
  void SetAsByteArray(const Variant& Value) override;
  void SetAsString(const String& Value) override;
  void SetAsVariant(const Variant& Value) override;
  void ReadWriteData(TReader* Reader, TWriter* Writer) override;
  void AssignValue(TzoUniValue* Source) override;
  void AssignField(TField* Field) override;
  void AssignParam(TParam* Param) override;
  void AssignToField(TField* Field) override;
  void AssignToParam(TParam* Param) override;
  Integer Compare(TzoValueAccessor* Other, bool CaseSensitive) override;
};

// ftBCD: an 8-byte Currency (the value times 10 000 as a 64-bit integer).
class TzoBCDAccessor : public TzoValueAccessor {
  LU_ACCESSOR_CLASS_BODY(TzoBCDAccessor, TzoValueAccessor)
  TBcd GetAsBCD() override;
  Currency GetAsCurrency() override;
  Double GetAsFloat() override;
  Integer GetAsInteger() override;
  Int64 GetAsLargeInt() override;
  String GetAsString() override;
  Variant GetAsVariant() override;
  void SetAsBCD(const TBcd& Value) override;
  void SetAsCurrency(Currency Value) override;
  void SetAsFloat(Double Value) override;
  void SetAsInteger(Integer Value) override;
  void SetAsString(const String& Value) override;
  void SetAsVariant(const Variant& Value) override;
  void ReadWriteData(TReader* Reader, TWriter* Writer) override;
  void AssignValue(TzoUniValue* Source) override;
  void AssignField(TField* Field) override;
  void AssignParam(TParam* Param) override;
  void AssignToField(TField* Field) override;
  void AssignToParam(TParam* Param) override;
  Integer Compare(TzoValueAccessor* Other, bool CaseSensitive) override;
};

// ftFMTBcd: the 34-byte TBcd.
class TzoFMTBCDAccessor : public TzoValueAccessor {
  LU_ACCESSOR_CLASS_BODY(TzoFMTBCDAccessor, TzoValueAccessor)
  TBcd GetAsBCD() override;
  Currency GetAsCurrency() override;
  Double GetAsFloat() override;
  Integer GetAsInteger() override;
  Int64 GetAsLargeInt() override;
  String GetAsString() override;
  Variant GetAsVariant() override;
  void SetAsBCD(const TBcd& Value) override;
  void SetAsCurrency(Currency Value) override;
  void SetAsFloat(Double Value) override;
  void SetAsInteger(Integer Value) override;
  void SetAsString(const String& Value) override;
  void SetAsVariant(const Variant& Value) override;
  void ReadWriteData(TReader* Reader, TWriter* Writer) override;
  void AssignValue(TzoUniValue* Source) override;
  void AssignField(TField* Field) override;
  void AssignParam(TParam* Param) override;
  void AssignToField(TField* Field) override;
  void AssignToParam(TParam* Param) override;
  Integer Compare(TzoValueAccessor* Other, bool CaseSensitive) override;
};

// The blob types: the bytes themselves, handled as text.
class TzoBlobAccessor : public TzoValueAccessor {
  LU_ACCESSOR_CLASS_BODY(TzoBlobAccessor, TzoValueAccessor)
  String GetAsString() override;
  Variant GetAsVariant() override;
  void SetAsString(const String& Value) override;
  void SetAsVariant(const Variant& Value) override;
  void ReadWriteData(TReader* Reader, TWriter* Writer) override;
  void AssignValue(TzoUniValue* Source) override;
  void AssignField(TField* Field) override;
  void AssignParam(TParam* Param) override;
  void AssignToField(TField* Field) override;
  void AssignToParam(TParam* Param) override;
  Integer Compare(TzoValueAccessor* Other, bool CaseSensitive) override;
};

// ftUnknown (after a type change), ftVariant: the content is a TzoVariantHolder beside the
// buffer; the buffer holds a 4-byte zero placeholder so that the value is not NULL.
class TzoVariantAccessor : public TzoValueAccessor {
  LU_ACCESSOR_CLASS_BODY(TzoVariantAccessor, TzoValueAccessor)
  TBcd GetAsBCD() override;
  bool GetAsBoolean() override;
  Variant GetAsByteArray() override;
  TDateTime GetAsDateTime() override;
  Double GetAsFloat() override;
  Integer GetAsInteger() override;
  Int64 GetAsLargeInt() override;
  TSQLTimeStamp GetAsSQLTimeStamp() override;
  String GetAsString() override;
  Variant GetAsVariant() override;
  void SetAsBCD(const TBcd& Value) override;
  void SetAsBoolean(bool Value) override;
  void SetAsDateTime(TDateTime Value) override;
  void SetAsFloat(Double Value) override;
  void SetAsInteger(Integer Value) override;
  void SetAsSQLTimeStamp(const TSQLTimeStamp& Value) override;
  void SetAsString(const String& Value) override;
  void SetAsVariant(const Variant& Value) override;
  void AssignValue(TzoUniValue* Source) override;
  void AssignField(TField* Field) override;
  void AssignParam(TParam* Param) override;
  void AssignToField(TField* Field) override;
  void AssignToParam(TParam* Param) override;
};

#undef LU_ACCESSOR_CLASS_BODY

// ---------------------------------------------------------------------------------------
// 3. Ordering

// The order of two values for sorting, grouping and filtering:
//   both NULL          0
//   only A NULL        -1 with NullsFirst, else +1
//   only B NULL        +1 with NullsFirst, else -1
//   neither            A's accessor compares, reading B in A's kind (a B that cannot be
//                      read so raises that read's error)
// A nil value counts as NULL. Only the sign is meaningful.
Integer CompareUniValues(TzoUniValue* A, TzoUniValue* B, bool CaseSensitive, bool NullsFirst);
