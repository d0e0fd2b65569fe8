/*
 * Holds the field type names and their mapping to and from Variant types, then the base field,
 * parameter and field-definition classes built on them. TField is a base whose typed accessors
 * raise until a subclass overrides them. TParam keeps its value in one Variant, FData, beside a
 * declared type: typed setters write both, while SetDataType and SetAsVariant use the mapping
 * functions to bring them together. TFieldDef reports its changes to its collection, and
 * TFieldDefs creates the definitions and looks them up by name. Class and type descriptors are
 * built once, on first use.
 */
#include "platform/db/db.h"

#include "platform/rtl/strings.h"

namespace {

// The position of an identifier is its TFieldType ordinal, so the order must follow the
// enumeration. Too many entries fail to compile, but too few leave null pointers at the end, which
// the String conversion below cannot take.
const char* const kFieldTypeIdents[FieldTypeCount] = {
    "ftUnknown",   "ftString",     "ftSmallint",   "ftInteger",  "ftWord",      "ftBoolean",
    "ftFloat",     "ftCurrency",   "ftBCD",        "ftDate",     "ftTime",      "ftDateTime",
    "ftBytes",     "ftVarBytes",   "ftAutoInc",    "ftBlob",     "ftMemo",      "ftGraphic",
    "ftFmtMemo",   "ftParadoxOle", "ftDBaseOle",   "ftTypedBinary", "ftCursor", "ftFixedChar",
    "ftWideString", "ftLargeint",  "ftADT",        "ftArray",    "ftReference", "ftDataSet",
    "ftOraBlob",   "ftOraClob",    "ftVariant",    "ftInterface", "ftIDispatch", "ftGuid",
    "ftTimeStamp", "ftFMTBcd"};

// Display names, parallel to kFieldTypeIdents: a new field type needs an entry at the same
// position in both tables.
const char* const kFieldTypeNames[FieldTypeCount] = {
    "Unknown",    "String",     "SmallInt",   "Integer",   "Word",      "Boolean",   "Float",
    "Currency",   "BCD",        "Date",       "Time",      "DateTime",  "Bytes",     "VarBytes",
    "AutoInc",    "Blob",       "Memo",       "Graphic",   "FmtMemo",   "ParadoxOle", "dBaseOle",
    "TypedBinary", "Cursor",    "FixedChar",  "WideString", "Largeint", "ADT",       "Array",
    "Reference",  "DataSet",    "OraBlob",    "OraClob",   "Variant",   "Interface", "IDispatch",
    "Guid",       "TimeStamp",  "FMTBcd"};

}  // namespace

PTypeInfo TypeInfo_TFieldType() {
  static PTypeInfo t = NewEnumTypeInfo(
      "TFieldType", std::vector<String>(std::begin(kFieldTypeIdents), std::end(kFieldTypeIdents)));
  return t;
}

String FieldTypeName(TFieldType Value) {
  // The range is checked before the table is indexed, so a value cast from a stray integer gives
  // an empty name instead of a read outside the array.
  if (Value < 0 || Value >= FieldTypeCount) return String();
  return kFieldTypeNames[Value];
}

PTypeInfo TypeInfo_TFieldAttribute() {
  static PTypeInfo t = NewEnumTypeInfo(
      "TFieldAttribute", {"faHiddenCol", "faReadonly", "faRequired", "faLink", "faUnNamed",
                          "faFixed"});
  return t;
}

PTypeInfo TypeInfo_TFieldAttributes() {
  // The element type is obtained by a call rather than from a shared variable, so it exists before
  // the set type that refers to it, whichever is asked for first.
  static PTypeInfo t = NewSetTypeInfo("TFieldAttributes", TypeInfo_TFieldAttribute());
  return t;
}

PTypeInfo TypeInfo_TParamType() {
  static PTypeInfo t = NewEnumTypeInfo(
      "TParamType", {"ptUnknown", "ptInput", "ptOutput", "ptInputOutput", "ptResult"});
  return t;
}

// Field type -> Variant type:
//   ftString, ftMemo, ftFmtMemo, ftFixedChar, ftGuid  varString
//   ftWideString                                      varOleStr
//   ftSmallint / ftInteger, ftAutoInc / ftWord        varSmallint / varInteger / varWord
//   ftLargeint                                        varInt64
//   ftBoolean                                         varBoolean
//   ftFloat                                           varDouble
//   ftCurrency, ftBCD                                 varCurrency
//   ftDate, ftTime, ftDateTime                        varDate
//   ftTimeStamp / ftFMTBcd                            varSQLTimeStamp / varFMTBcd
//   ftVariant                                         varVariant (any)
//   anything else                                     varEmpty (no conversion)
Word FieldTypeToVarType(TFieldType Value) {
  switch (Value) {
    case ftString: case ftMemo: case ftFmtMemo: case ftFixedChar: case ftGuid:
      return varString;
    case ftWideString: return varOleStr;
    case ftSmallint: return varSmallint;
    case ftInteger: case ftAutoInc: return varInteger;
    case ftWord: return varWord;
    case ftLargeint: return varInt64;
    case ftBoolean: return varBoolean;
    case ftFloat: return varDouble;
    case ftCurrency: case ftBCD: return varCurrency;
    case ftDate: case ftTime: case ftDateTime: return varDate;
    case ftTimeStamp: return varSQLTimeStamp;
    case ftFMTBcd: return varFMTBcd;
    case ftVariant: return varVariant;
    // SetDataType takes varEmpty as "leave the value as it is", so a type added without a case
    // here keeps its values unconverted.
    default: return varEmpty;
  }
}

// Not an exact inverse of FieldTypeToVarType: several field types share one Variant type, so
// ftCurrency goes to varCurrency and comes back as ftBCD, and ftMemo comes back as ftString. The
// mask removes flag bits, leaving the base type to decide.
TFieldType VarTypeToDataType(Word VarType) {
  switch (VarType & varTypeMask) {
    case varSmallint: case varShortInt: case varByte: return ftSmallint;
    case varInteger: return ftInteger;
    case varWord: return ftWord;
    // An unsigned 32-bit value can exceed the range of ftInteger, 4000000000 for example, so
    // varLongWord takes the 64-bit field type.
    case varLongWord: case varInt64: return ftLargeint;
    case varSingle: case varDouble: return ftFloat;
    case varCurrency: return ftBCD;
    case varDate: return ftDateTime;
    case varBoolean: return ftBoolean;
    case varString: return ftString;
    case varOleStr: return ftWideString;
    case varFMTBcd: return ftFMTBcd;
    case varSQLTimeStamp: return ftTimeStamp;
    default: return ftUnknown;
  }
}

// ---- TField --------------------------------------------------------------------------------

TClass TField::StaticClass() {
  // A Default call belongs to the Prop just before it and should agree with the member's initial
  // value, since property streaming conventionally leaves out a value equal to its default.
  static TClass C = TClassBuilder<TField>("TField", TComponent::StaticClass())
                        .Prop<&TField::FieldName, &TField::SetFieldName>("FieldName",
                                                                         TypeInfoOf<String>())
                        .Prop<&TField::Size, &TField::SetSize>("Size", TypeInfoOf<Integer>())
                        .Default(0)
                        .Prop<&TField::ReadOnly, &TField::SetReadOnly>("ReadOnly",
                                                                       TypeInfoOf<bool>())
                        .Default(false)
                        .Build();
  return C;
}

TField::TField(TComponent* AOwner) : TComponent(AOwner) {}

// Throws on every path, which is why the getters below can call it and have no return statement.
void TField::AccessError(const char* TypeName) const {
  throw EDatabaseError("Cannot access field '%s' as type %s", {FFieldName, String(TypeName)});
}

// These are the fallbacks for conversions a field class does not support. A subclass overrides the
// ones it can serve, as TBlobField does for String and Variant; asking for AsInteger on such a
// field named Photo then raises "Cannot access field 'Photo' as type Integer".
String TField::AsString() const { AccessError("String"); }
void TField::SetAsString(const String&) { AccessError("String"); }
WideString TField::AsWideString() const { AccessError("WideString"); }
void TField::SetAsWideString(const WideString&) { AccessError("WideString"); }
Integer TField::AsInteger() const { AccessError("Integer"); }
void TField::SetAsInteger(Integer) { AccessError("Integer"); }
Int64 TField::AsLargeInt() const { AccessError("LargeInt"); }
void TField::SetAsLargeInt(Int64) { AccessError("LargeInt"); }
Double TField::AsFloat() const { AccessError("Float"); }
void TField::SetAsFloat(Double) { AccessError("Float"); }
Currency TField::AsCurrency() const { AccessError("Currency"); }
void TField::SetAsCurrency(Currency) { AccessError("Currency"); }
bool TField::AsBoolean() const { AccessError("Boolean"); }
void TField::SetAsBoolean(bool) { AccessError("Boolean"); }
TDateTime TField::AsDateTime() const { AccessError("DateTime"); }
void TField::SetAsDateTime(TDateTime) { AccessError("DateTime"); }
TBcd TField::AsBCD() const { AccessError("BCD"); }
void TField::SetAsBCD(const TBcd&) { AccessError("BCD"); }
TSQLTimeStamp TField::AsSQLTimeStamp() const { AccessError("SQLTimeStamp"); }
void TField::SetAsSQLTimeStamp(const TSQLTimeStamp&) { AccessError("SQLTimeStamp"); }
Variant TField::AsVariant() const { AccessError("Variant"); }
void TField::SetAsVariant(const Variant&) { AccessError("Variant"); }

// ---- TParam --------------------------------------------------------------------------------

TClass TParam::StaticClass() {
  static TClass C =
      TClassBuilder<TParam>("TParam", TCollectionItem::StaticClass())
          .Prop<&TParam::DataType, &TParam::SetDataType>("DataType", TypeInfo_TFieldType())
          .Default(ftUnknown)
          .Prop<&TParam::Name, &TParam::SetName>("Name", TypeInfoOf<String>())
          .Prop<&TParam::NumericScale, &TParam::SetNumericScale>("NumericScale",
                                                                 TypeInfoOf<Integer>())
          .Default(0)
          .Prop<&TParam::ParamType, &TParam::SetParamType>("ParamType", TypeInfo_TParamType())
          .Default(ptUnknown)
          .Prop<&TParam::Precision, &TParam::SetPrecision>("Precision", TypeInfoOf<Integer>())
          .Default(0)
          .Prop<&TParam::Size, &TParam::SetSize>("Size", TypeInfoOf<Integer>())
          .Default(0)
          .Prop<&TParam::Value, &TParam::SetValue>("Value", TypeInfoOf<Variant>())
          .Build();
  return C;
}

// The value starts as Null, so a new parameter reads as NULL until something is assigned.
TParam::TParam(TCollection* ACollection) : TCollectionItem(ACollection), FData(Null()) {}

void TParam::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TParam*>(Source)) {
    // Assigning a parameter to itself changes nothing. Otherwise the members are copied directly,
    // not through SetDataType, so the value arrives exactly as the source holds it and no
    // conversion can turn it into Null.
    if (p == this) return;
    FName = p->FName;
    FDataType = p->FDataType;
    FParamType = p->FParamType;
    FSize = p->FSize;
    FPrecision = p->FPrecision;
    FNumericScale = p->FNumericScale;
    FData = p->FData;
    return;
  }
  TCollectionItem::Assign(Source);
}

// Changes the declared type and carries an existing value over to it. A parameter holding the
// string "12" and set to ftInteger then holds the integer 12; one holding "abc" cannot be
// converted and becomes Null. The new type stays in force in both cases.
void TParam::SetDataType(TFieldType Value) {
  FDataType = Value;
  if (IsNull()) return;
  Word vt = FieldTypeToVarType(Value);
  // Nothing to convert when the field type has no Variant counterpart, accepts any Variant, or
  // already matches the value's type.
  if (vt == varEmpty || vt == varVariant || VarType(FData) == vt) return;
  try {
    FData = VarAsType(FData, vt);
  } catch (const Exception&) {
    FData = Null();
  }
}

// Null and Empty both count as NULL here, and the typed getters test this first so that neither
// reaches a Variant conversion.
bool TParam::IsNull() const { return VarIsNull(FData) || VarIsEmpty(FData); }

// FDataType is kept, so the parameter becomes a NULL of its declared type.
void TParam::Clear() { FData = Null(); }

// The typed getters share one pattern: NULL gives the type's empty or zero value, and anything
// else is left to the Variant's own conversion, which can raise. Use IsNull to tell a NULL from a
// real 0 or empty string.
String TParam::AsString() const { return IsNull() ? String() : FData.AsString(); }
void TParam::SetAsString(const String& Value) {
  // The typed setters write FDataType directly; going through SetDataType would first convert the
  // old value, which is about to be overwritten.
  FDataType = ftString;
  FData = Value;
}
WideString TParam::AsWideString() const { return IsNull() ? WideString() : FData.AsWideString(); }
void TParam::SetAsWideString(const WideString& Value) {
  FDataType = ftWideString;
  FData = Value;
}
Integer TParam::AsInteger() const { return IsNull() ? 0 : FData.AsInteger(); }
void TParam::SetAsInteger(Integer Value) {
  FDataType = ftInteger;
  FData = Value;
}
Int64 TParam::AsLargeInt() const { return IsNull() ? 0 : FData.AsInt64(); }
void TParam::SetAsLargeInt(Int64 Value) {
  FDataType = ftLargeint;
  FData = Value;
}
Double TParam::AsFloat() const { return IsNull() ? 0.0 : FData.AsDouble(); }
void TParam::SetAsFloat(Double Value) {
  FDataType = ftFloat;
  FData = Value;
}
Currency TParam::AsCurrency() const { return IsNull() ? Currency() : FData.AsCurrency(); }
void TParam::SetAsCurrency(Currency Value) {
  FDataType = ftCurrency;
  FData = Value;
}
bool TParam::AsBoolean() const { return IsNull() ? false : FData.AsBoolean(); }
void TParam::SetAsBoolean(bool Value) {
  FDataType = ftBoolean;
  FData = Value;
}
TDateTime TParam::AsDateTime() const { return IsNull() ? TDateTime() : FData.AsDateTime(); }
void TParam::SetAsDateTime(TDateTime Value) {
  FDataType = ftDateTime;
  FData = Value;
}
// Differs from SetAsDateTime in the declared type alone: the time part of Value is stored too, not
// cut off. SetAsTime likewise keeps the date part.
void TParam::SetAsDate(TDateTime Value) {
  FDataType = ftDate;
  FData = Value;
}
void TParam::SetAsTime(TDateTime Value) {
  FDataType = ftTime;
  FData = Value;
}
// Works in Currency, which carries four decimal places; AsFMTBCD is the accessor that returns a
// TBcd.
Currency TParam::AsBCD() const { return IsNull() ? Currency() : FData.AsCurrency(); }
void TParam::SetAsBCD(Currency Value) {
  FDataType = ftBCD;
  FData = Value;
}
TBcd TParam::AsFMTBCD() const { return IsNull() ? NullBcd : VarToBcd(FData); }
void TParam::SetAsFMTBCD(const TBcd& Value) {
  FDataType = ftFMTBcd;
  // A TBcd is wrapped in a Variant of its own kind, so it is not narrowed to Currency or Double on
  // the way in. SetAsSQLTimeStamp wraps its record in the same manner.
  FData = VarFMTBcdCreate(Value);
}
TSQLTimeStamp TParam::AsSQLTimeStamp() const {
  return IsNull() ? NullSQLTimeStamp : VarToSQLTimeStamp(FData);
}
void TParam::SetAsSQLTimeStamp(const TSQLTimeStamp& Value) {
  FDataType = ftTimeStamp;
  FData = VarSQLTimeStampCreate(Value);
}
void TParam::SetAsVariant(const Variant& Value) {
  // The type is inferred while it is still ftUnknown: a Double makes it ftFloat, and later values
  // leave that type alone and are stored unconverted. Null maps to ftUnknown, so a parameter first
  // given Null can still take its type from the next value.
  if (FDataType == ftUnknown) FDataType = VarTypeToDataType(VarType(Value));
  FData = Value;
}

String TParam::GetDisplayName() const { return FName.empty() ? ClassName() : FName; }

// ---- TFieldDef / TFieldDefs ----------------------------------------------------------------

TClass TFieldDef::StaticClass() {
  static TClass C =
      TClassBuilder<TFieldDef>("TFieldDef", TCollectionItem::StaticClass())
          .Prop<&TFieldDef::Name, &TFieldDef::SetName>("Name", TypeInfoOf<String>())
          .Prop<&TFieldDef::Attributes, &TFieldDef::SetAttributes>("Attributes",
                                                                   TypeInfo_TFieldAttributes())
          .Default(TFieldAttributes())
          .Prop<&TFieldDef::DataType, &TFieldDef::SetDataType>("DataType", TypeInfo_TFieldType())
          .Default(ftUnknown)
          .Prop<&TFieldDef::Precision, &TFieldDef::SetPrecision>("Precision",
                                                                 TypeInfoOf<Integer>())
          .Default(0)
          .Prop<&TFieldDef::Size, &TFieldDef::SetSize>("Size", TypeInfoOf<Integer>())
          .Default(0)
          .Build();
  return C;
}

TFieldDef::TFieldDef(TCollection* ACollection) : TCollectionItem(ACollection) {}

void TFieldDef::Assign(TPersistent* Source) {
  if (auto* d = dynamic_cast<TFieldDef*>(Source)) {
    if (d == this) return;
    // The members are written directly inside one update bracket, so the collection sees a single
    // change instead of one per property. Without a collection there is no bracket, and Changed is
    // called instead.
    if (Collection()) Collection()->BeginUpdate();
    FName = d->FName;
    FDataType = d->FDataType;
    FSize = d->FSize;
    FPrecision = d->FPrecision;
    FAttributes = d->FAttributes;
    if (Collection()) Collection()->EndUpdate();
    else Changed(false);
    return;
  }
  TCollectionItem::Assign(Source);
}

void TFieldDef::SetName(const String& Value) {
  // An equal name causes no notification. The comparison is exact, so a change of case alone is
  // still stored and reported, although lookups ignore case.
  if (Value == FName) return;
  FName = Value;
  Changed(false);
}
void TFieldDef::SetDataType(TFieldType Value) {
  FDataType = Value;
  Changed(false);
}
void TFieldDef::SetSize(Integer Value) {
  FSize = Value;
  Changed(false);
}
void TFieldDef::SetPrecision(Integer Value) {
  FPrecision = Value;
  Changed(false);
}
void TFieldDef::SetAttributes(TFieldAttributes Value) {
  FAttributes = Value;
  Changed(false);
}
// Required has no member of its own; it is the faRequired element of FAttributes, so the other
// attributes stay as they are and a later SetAttributes can overwrite it.
void TFieldDef::SetRequired(bool Value) {
  if (Value)
    FAttributes.Include(faRequired);
  else
    FAttributes.Exclude(faRequired);
  Changed(false);
}

TClass TFieldDefs::StaticClass() {
  static TClass C =
      TClassBuilder<TFieldDefs>("TFieldDefs", TOwnedCollection::StaticClass()).Build();
  return C;
}

// Handing over TFieldDef's class makes the collection create items of that type, which the
// static_casts in AddFieldDef and Items depend on.
TFieldDefs::TFieldDefs(TPersistent* AOwner) : TOwnedCollection(AOwner, TFieldDef::StaticClass()) {}

TFieldDef* TFieldDefs::AddFieldDef() { return static_cast<TFieldDef*>(TCollection::Add()); }

TFieldDef* TFieldDefs::Add(const String& Name, TFieldType DataType, Integer Size,
                           bool Required) {
  // Checked before the item is created, so a duplicate leaves the collection unchanged. IndexOf
  // ignores case, so "ID" and "id" clash; empty names are exempt and may repeat.
  if (!Name.empty() && IndexOf(Name) >= 0)
    throw EDatabaseError("Duplicate field name '%s'", {Name});
  BeginUpdate();
  TFieldDef* d = nullptr;
  try {
    d = AddFieldDef();
    d->SetName(Name);
    d->SetDataType(DataType);
    d->SetSize(Size);
    d->SetRequired(Required);
  } catch (...) {
    // BeginUpdate must be matched on the failing path too, or the collection would stay in its
    // updating state.
    EndUpdate();
    throw;
  }
  EndUpdate();
  return d;
}

TFieldDef* TFieldDefs::Items(Integer Index) const {
  return static_cast<TFieldDef*>(TCollection::Items(Index));
}

// Returns the first match in collection order, or -1. The scan is linear, so keep the index when
// several lookups of one name are needed.
Integer TFieldDefs::IndexOf(const String& Name) const {
  for (Integer i = 0; i < Count(); ++i)
    if (AnsiSameText(Items(i)->Name(), Name)) return i;
  return -1;
}

// Never returns nullptr: a missing name raises. Call IndexOf where absence is an expected outcome.
TFieldDef* TFieldDefs::Find(const String& Name) const {
  Integer i = IndexOf(Name);
  if (i < 0) throw EDatabaseError("Field '%s' not found", {Name});
  return Items(i);
}
