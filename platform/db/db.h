// The database types the value cell and the object dataset need: field types, abstract
// fields, parameters and field definitions. The dataset layer grows this later.
#pragma once

#include "platform/classes/collection.h"
#include "platform/classes/component.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/bcd.h"
#include "platform/rtl/sqltimestamp.h"
#include "platform/rtl/variant.h"

// In the class library's order; the identifiers are also the RTTI names.
enum TFieldType {
  ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD,
  ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic,
  ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar, ftWideString,
  ftLargeint, ftADT, ftArray, ftReference, ftDataSet, ftOraBlob, ftOraClob, ftVariant,
  ftInterface, ftIDispatch, ftGuid, ftTimeStamp, ftFMTBcd
};
constexpr Integer FieldTypeCount = ftFMTBcd + 1;
PTypeInfo TypeInfo_TFieldType();
// The short names ("Unknown", "String", "SmallInt", ..., "TimeStamp", "FMTBcd").
String FieldTypeName(TFieldType Value);

enum TFieldAttribute { faHiddenCol, faReadonly, faRequired, faLink, faUnNamed, faFixed };
using TFieldAttributes = TSet<TFieldAttribute>;
PTypeInfo TypeInfo_TFieldAttribute();
PTypeInfo TypeInfo_TFieldAttributes();

enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };
PTypeInfo TypeInfo_TParamType();

// A field of a dataset: the storage is the descendant's. Every typed accessor of the base
// raises EDatabaseError "Cannot access field '%s' as type %s" with the field name and the
// accessor's type (Boolean, BCD, Currency, DateTime, Float, Integer, LargeInt, SQLTimeStamp,
// String, Variant, WideString); descendants override the ones their type supports.
class TField : public TComponent {
 public:
  explicit TField(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  const String& FieldName() const { return FFieldName; }
  void SetFieldName(const String& Value) { FFieldName = Value; }
  TFieldType DataType() const { return FDataType; }
  Integer Size() const { return FSize; }
  virtual void SetSize(Integer Value) { FSize = Value; }
  Integer Precision() const { return FPrecision; }
  virtual void SetPrecision(Integer Value) { FPrecision = Value; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }

  virtual bool IsNull() const = 0;
  virtual void Clear() = 0;

  virtual String AsString() const;
  virtual void SetAsString(const String& Value);
  virtual WideString AsWideString() const;
  virtual void SetAsWideString(const WideString& Value);
  virtual Integer AsInteger() const;
  virtual void SetAsInteger(Integer Value);
  virtual Int64 AsLargeInt() const;
  virtual void SetAsLargeInt(Int64 Value);
  virtual Double AsFloat() const;
  virtual void SetAsFloat(Double Value);
  virtual Currency AsCurrency() const;
  virtual void SetAsCurrency(Currency Value);
  virtual bool AsBoolean() const;
  virtual void SetAsBoolean(bool Value);
  virtual TDateTime AsDateTime() const;
  virtual void SetAsDateTime(TDateTime Value);
  virtual TBcd AsBCD() const;
  virtual void SetAsBCD(const TBcd& Value);
  virtual TSQLTimeStamp AsSQLTimeStamp() const;
  virtual void SetAsSQLTimeStamp(const TSQLTimeStamp& Value);
  virtual Variant AsVariant() const;
  virtual void SetAsVariant(const Variant& Value);
  Variant Value() const { return AsVariant(); }
  void SetValue(const Variant& Value) { SetAsVariant(Value); }

 protected:
  // Descendants fix their type in their constructor.
  void SetDataType(TFieldType Value) { FDataType = Value; }
  [[noreturn]] void AccessError(const char* TypeName) const;

 private:
  String FFieldName;
  TFieldType FDataType = ftUnknown;
  Integer FSize = 0;
  Integer FPrecision = 0;
  bool FReadOnly = false;
};

// A query or procedure parameter: a typed value kept as a Variant. The typed setters also set
// DataType (AsBCD is the Currency form with ftBCD, AsFMTBCD the TBcd form with ftFMTBcd).
// Reading a null parameter gives the type's empty value ('' / 0 / False / NullBcd /
// NullSQLTimeStamp); a value that does not convert raises the Variant conversion error.
class TParam : public TCollectionItem {
 public:
  explicit TParam(TCollection* ACollection);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  void Assign(TPersistent* Source) override;

  const String& Name() const { return FName; }
  void SetName(const String& Value) { FName = Value; }
  TFieldType DataType() const { return FDataType; }
  // Converts a value held to the new type where the type has a Variant form; a value that
  // does not convert is cleared.
  void SetDataType(TFieldType Value);
  TParamType ParamType() const { return FParamType; }
  void SetParamType(TParamType Value) { FParamType = Value; }
  Integer Size() const { return FSize; }
  void SetSize(Integer Value) { FSize = Value; }
  Integer Precision() const { return FPrecision; }
  void SetPrecision(Integer Value) { FPrecision = Value; }
  Integer NumericScale() const { return FNumericScale; }
  void SetNumericScale(Integer Value) { FNumericScale = Value; }

  virtual bool IsNull() const;
  virtual void Clear();

  String AsString() const;
  void SetAsString(const String& Value);
  WideString AsWideString() const;
  void SetAsWideString(const WideString& Value);
  Integer AsInteger() const;
  void SetAsInteger(Integer Value);
  Int64 AsLargeInt() const;
  void SetAsLargeInt(Int64 Value);
  Double AsFloat() const;
  void SetAsFloat(Double Value);
  Currency AsCurrency() const;
  void SetAsCurrency(Currency Value);
  bool AsBoolean() const;
  void SetAsBoolean(bool Value);
  TDateTime AsDateTime() const;
  void SetAsDateTime(TDateTime Value);
  void SetAsDate(TDateTime Value);
  void SetAsTime(TDateTime Value);
  Currency AsBCD() const;
  void SetAsBCD(Currency Value);
  TBcd AsFMTBCD() const;
  void SetAsFMTBCD(const TBcd& Value);
  TSQLTimeStamp AsSQLTimeStamp() const;
  void SetAsSQLTimeStamp(const TSQLTimeStamp& Value);
  // The value as held. Setting it takes its type from the Variant when DataType is ftUnknown.
  Variant AsVariant() const { return FData; }
  void SetAsVariant(const Variant& Value);
  Variant Value() const { return FData; }
  void SetValue(const Variant& Value) { SetAsVariant(Value); }

  String GetDisplayName() const override;

 private:
  String FName;
  TFieldType FDataType = ftUnknown;
  TParamType FParamType = ptUnknown;
  Integer FSize = 0;
  Integer FPrecision = 0;
  Integer FNumericScale = 0;
  Variant FData;
};

// The Variant type a field type's values take (varEmpty when it has none).
Word FieldTypeToVarType(TFieldType Value);
// The field type for a Variant type (ftUnknown when there is none).
TFieldType VarTypeToDataType(Word VarType);

class TFieldDef : public TCollectionItem {
 public:
  explicit TFieldDef(TCollection* ACollection);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  void Assign(TPersistent* Source) override;

  const String& Name() const { return FName; }
  void SetName(const String& Value);
  TFieldType DataType() const { return FDataType; }
  void SetDataType(TFieldType Value);
  Integer Size() const { return FSize; }
  void SetSize(Integer Value);
  Integer Precision() const { return FPrecision; }
  void SetPrecision(Integer Value);
  TFieldAttributes Attributes() const { return FAttributes; }
  void SetAttributes(TFieldAttributes Value);
  bool Required() const { return FAttributes.Contains(faRequired); }
  void SetRequired(bool Value);
  String GetDisplayName() const override { return FName.empty() ? ClassName() : FName; }

 private:
  String FName;
  TFieldType FDataType = ftUnknown;
  Integer FSize = 0;
  Integer FPrecision = 0;
  TFieldAttributes FAttributes;
};

class TFieldDefs : public TOwnedCollection {
 public:
  explicit TFieldDefs(TPersistent* AOwner = nullptr);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // A new definition. A name already used (ignoring case) raises EDatabaseError
  // "Duplicate field name '%s'".
  TFieldDef* Add(const String& Name, TFieldType DataType, Integer Size = 0,
                 bool Required = false);
  TFieldDef* AddFieldDef();
  TFieldDef* Items(Integer Index) const;
  Integer IndexOf(const String& Name) const;
  // Raises EDatabaseError "Field '%s' not found".
  TFieldDef* Find(const String& Name) const;
};
