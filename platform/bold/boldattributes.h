// Attributes: the value kinds of the object space.
//
//   TBoldAttribute
//     TBAString
//     TBANumeric      TBAInteger, TBAFloat, TBACurrency
//     TBAMoment       TBADate (keeps whole days), TBATime (keeps the time of day), TBADateTime
//     TBABoolean      TBAConstraint (derived from an OCL text of the model; never mutable)
//     TBABlob         TBABlobImageBMP, TBABlobImageJPEG
//     TBAValueSet     one of the identifiers the model lists, value 0 first
//
// NULL: IsNull, SetToNull (refused with EBold "%s does not allow NULL" when the model says
// so); AsVariant gives Null for a NULL attribute, and Null or Unassigned written to
// AsVariant sets NULL.
//
// AsVariant writes are strict (anything else raises EBold "%s does not accept a %s value"):
//   String          strings                      Integer    integers; floats and Currency
//   Float           numbers (not Boolean)                   that are whole and in range
//   Currency        numbers, rounded half-even   Moment     dates and numbers (days)
//   Boolean         Booleans                     ValueSet   a value's integer or identifier
//   Blob            strings (bytes)              Constraint nothing (not mutable)
//
// String representation (every representation is the default one), through FormatSettings:
//   Integer IntToStr   Float FloatToStr   Currency CurrToStr   Date DateToStr
//   Time TimeToStr     DateTime DateTimeToStr   Boolean "True"/"False"   ValueSet the
//   identifier   String and Blob as they are; NULL gives ''.
// Writing it parses alike; for the kinds other than String and Blob a blank text sets NULL.
// A text that does not parse raises EBold "'%s' is not a valid value for %s".
// ValidateCharacter: numbers take digits, '+', '-' and the decimal separator (Float also
// 'e'/'E'); Date digits and the date separator, Time digits, the time separator and the
// letters of the AM/PM strings, DateTime both and ' '; the other kinds any character.
//
// The invariant form (the persistence file): integers in decimal, floats with 17 significant
// digits ('.', exact round trip, "INF", "-INF", "NAN"), Currency with 4 decimals, dates
// "yyyy-mm-dd", times "hh:nn:ss.zzz", date-times "yyyy-mm-ddThh:nn:ss.zzz", Booleans
// "true"/"false", value sets by identifier, strings and blobs as their bytes.
#pragma once

#include <string_view>

#include "platform/bold/boldelements.h"
#include "platform/bold/boldmodel.h"
#include "platform/classes/streams.h"
#include "platform/rtl/currency.h"

class TBoldAttribute : public TBoldMember {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  virtual bool IsNull() const;
  void SetToNull();
  bool CanSetToNull() const;
  // From the member information; a temporary allows NULL.
  bool AllowNull() const;
  // The maximum length in characters of a string; 0 for none.
  Integer Length() const;

  Variant AsVariant() const override;
  void SetAsVariant(const Variant& Value) override;
  String GetStringRepresentation(TBoldRepresentation Representation) const override;
  void SetStringRepresentation(TBoldRepresentation Representation, const String& Value) override;
  bool ValidateString(const String& Value, TBoldRepresentation Representation) const override;
  // Another attribute's value (strictly converted) or NULL; anything else raises EBold.
  void Assign(TBoldElement* Source) override;
  bool IsEqual(const TBoldElement* Other) const override;
  void DefaultSubscribe(TBoldSubscriber* Subscriber,
                        TBoldRequestedEvent RequestedEvent = breReEvaluate) override;

  // The persistence's form; SetAsInvariant raises EBold with the reason.
  String AsInvariant() const;
  void SetAsInvariant(std::string_view Value);
  // NULL, from the persistence: no events, EBold "%s does not allow NULL" when refused.
  void SetNullFromInvariant();
  // Back to the model's initial value (or the kind's empty value), without events.
  void InitializeValue();

 protected:
  using TBoldMember::TBoldMember;
  // The kinds: the value of a non-NULL attribute as a variant, as text, in the invariant form.
  virtual Variant ValueVariant() const = 0;
  virtual String ValueText() const = 0;
  virtual String ValueInvariant() const = 0;
  // Parse without storing; false when the text is not a value. Store then stores.
  virtual bool ParseText(const String& S, Variant& V) const = 0;
  virtual bool ParseInvariant(const String& S, Variant& V) const = 0;
  // Stores a value already converted by Accept (never Null).
  virtual void StoreValue(const Variant& V) = 0;
  // Parses and stores the invariant form at once; false when it is not a value. The base
  // goes through ParseInvariant; the common kinds store directly (the load of a file).
  virtual bool StoreInvariant(std::string_view S);
  // Strict conversion of a variant written by callers; false when refused.
  virtual bool Accept(const Variant& In, Variant& Out) const = 0;
  // The value of a NULL attribute's empty state.
  virtual void ClearValue() = 0;
  virtual bool SameValue(const TBoldAttribute* Other) const;
  // Blank text means NULL for the kinds other than texts.
  virtual bool BlankIsNull() const { return true; }
  // Stores V and publishes the change when it differs.
  void SetValue(const Variant& V);
  [[noreturn]] void RaiseRefused(const Variant& Value) const;
  // Raises EBold "'%s' is not a valid value for %s".
  [[noreturn]] void RaiseInvalidText(const String& Text) const;
  bool FIsNull = false;
};

class TBAString : public TBoldAttribute {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TBAString(TBoldObject* AOwner, const TBoldMemberRTInfo* ARTInfo) : TBoldAttribute(AOwner, ARTInfo) {}
  explicit TBAString(const TBoldElementTypeInfo* AType) : TBoldAttribute(AType) {}
  const String& AsStringValue() const;
  void SetAsStringValue(const String& Value) { SetAsVariant(Variant(Value)); }

 protected:
  Variant ValueVariant() const override { return Variant(FValue); }
  String ValueText() const override { return FValue; }
  String ValueInvariant() const override { return FValue; }
  bool ParseText(const String& S, Variant& V) const override;
  bool ParseInvariant(const String& S, Variant& V) const override { return ParseText(S, V); }
  void StoreValue(const Variant& V) override { FValue = V.AsString(); }
  bool StoreInvariant(std::string_view S) override;
  bool Accept(const Variant& In, Variant& Out) const override;
  void ClearValue() override { FValue.clear(); }
  bool BlankIsNull() const override { return false; }

 private:
  String FValue;
};

class TBANumeric : public TBoldAttribute {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  // The value as a float (0 for NULL).
  virtual Extended AsFloat() const = 0;
  bool ValidateCharacter(Char C, TBoldRepresentation Representation) const override;

 protected:
  using TBoldAttribute::TBoldAttribute;
};

class TBAInteger : public TBANumeric {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TBAInteger(TBoldObject* AOwner, const TBoldMemberRTInfo* ARTInfo) : TBANumeric(AOwner, ARTInfo) {}
  explicit TBAInteger(const TBoldElementTypeInfo* AType) : TBANumeric(AType) {}
  Integer AsInteger() const;
  void SetAsInteger(Integer Value) { SetAsVariant(Variant(Value)); }
  Extended AsFloat() const override { return AsInteger(); }

 protected:
  Variant ValueVariant() const override { return Variant(FValue); }
  String ValueText() const override;
  String ValueInvariant() const override { return ValueText(); }
  bool ParseText(const String& S, Variant& V) const override;
  bool ParseInvariant(const String& S, Variant& V) const override;
  void StoreValue(const Variant& V) override { FValue = V.AsInteger(); }
  bool StoreInvariant(std::string_view S) override;
  bool Accept(const Variant& In, Variant& Out) const override;
  void ClearValue() override { FValue = 0; }

 private:
  Integer FValue = 0;
};

class TBAFloat : public TBANumeric {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TBAFloat(TBoldObject* AOwner, const TBoldMemberRTInfo* ARTInfo) : TBANumeric(AOwner, ARTInfo) {}
  explicit TBAFloat(const TBoldElementTypeInfo* AType) : TBANumeric(AType) {}
  Double AsDouble() const;
  void SetAsDouble(Double Value) { SetAsVariant(Variant(Value)); }
  Extended AsFloat() const override { return AsDouble(); }
  bool ValidateCharacter(Char C, TBoldRepresentation Representation) const override;

 protected:
  Variant ValueVariant() const override { return Variant(FValue); }
  String ValueText() const override;
  String ValueInvariant() const override;
  bool ParseText(const String& S, Variant& V) const override;
  bool ParseInvariant(const String& S, Variant& V) const override;
  void StoreValue(const Variant& V) override { FValue = V.AsDouble(); }
  bool StoreInvariant(std::string_view S) override;
  bool Accept(const Variant& In, Variant& Out) const override;
  void ClearValue() override { FValue = 0; }
  bool SameValue(const TBoldAttribute* Other) const override;

 private:
  Double FValue = 0;
};

class TBACurrency : public TBANumeric {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TBACurrency(TBoldObject* AOwner, const TBoldMemberRTInfo* ARTInfo) : TBANumeric(AOwner, ARTInfo) {}
  explicit TBACurrency(const TBoldElementTypeInfo* AType) : TBANumeric(AType) {}
  Currency AsCurrency() const;
  void SetAsCurrency(Currency Value) { SetAsVariant(Variant(Value)); }
  Extended AsFloat() const override { return CurrToFloat(AsCurrency()); }

 protected:
  Variant ValueVariant() const override { return Variant(FValue); }
  String ValueText() const override;
  String ValueInvariant() const override;
  bool ParseText(const String& S, Variant& V) const override;
  bool ParseInvariant(const String& S, Variant& V) const override;
  void StoreValue(const Variant& V) override { FValue = V.AsCurrency(); }
  bool Accept(const Variant& In, Variant& Out) const override;
  void ClearValue() override { FValue = Currency(); }

 private:
  Currency FValue;
};

class TBAMoment : public TBoldAttribute {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TDateTime AsDateTime() const;
  void SetAsDateTime(TDateTime Value) { SetAsVariant(Variant(Value)); }
  bool ValidateCharacter(Char C, TBoldRepresentation Representation) const override;

 protected:
  using TBoldAttribute::TBoldAttribute;
  // Which parts the kind keeps.
  virtual bool KeepsDate() const = 0;
  virtual bool KeepsTime() const = 0;
  Variant ValueVariant() const override { return Variant(FValue); }
  String ValueText() const override;
  String ValueInvariant() const override;
  bool ParseText(const String& S, Variant& V) const override;
  bool ParseInvariant(const String& S, Variant& V) const override;
  void StoreValue(const Variant& V) override;
  bool StoreInvariant(std::string_view S) override;
  bool Accept(const Variant& In, Variant& Out) const override;
  void ClearValue() override { FValue = TDateTime(0.0); }
  bool SameValue(const TBoldAttribute* Other) const override;

 private:
  // The invariant form read into a value; false when it is not one.
  bool ParseMoment(std::string_view S, TDateTime& Value) const;
  // Value with only the parts the kind keeps.
  TDateTime Kept(TDateTime Value) const;
  TDateTime FValue{0.0};
};

class TBADate : public TBAMoment {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TBADate(TBoldObject* AOwner, const TBoldMemberRTInfo* ARTInfo) : TBAMoment(AOwner, ARTInfo) {}
  explicit TBADate(const TBoldElementTypeInfo* AType) : TBAMoment(AType) {}

 protected:
  bool KeepsDate() const override { return true; }
  bool KeepsTime() const override { return false; }
};

class TBATime : public TBAMoment {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TBATime(TBoldObject* AOwner, const TBoldMemberRTInfo* ARTInfo) : TBAMoment(AOwner, ARTInfo) {}
  explicit TBATime(const TBoldElementTypeInfo* AType) : TBAMoment(AType) {}

 protected:
  bool KeepsDate() const override { return false; }
  bool KeepsTime() const override { return true; }
};

class TBADateTime : public TBAMoment {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TBADateTime(TBoldObject* AOwner, const TBoldMemberRTInfo* ARTInfo) : TBAMoment(AOwner, ARTInfo) {}
  explicit TBADateTime(const TBoldElementTypeInfo* AType) : TBAMoment(AType) {}

 protected:
  bool KeepsDate() const override { return true; }
  bool KeepsTime() const override { return true; }
};

class TBABoolean : public TBoldAttribute {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TBABoolean(TBoldObject* AOwner, const TBoldMemberRTInfo* ARTInfo) : TBoldAttribute(AOwner, ARTInfo) {}
  explicit TBABoolean(const TBoldElementTypeInfo* AType) : TBoldAttribute(AType) {}
  virtual bool AsBoolean() const;
  void SetAsBoolean(bool Value) { SetAsVariant(Variant(Value)); }

 protected:
  Variant ValueVariant() const override { return Variant(FValue); }
  String ValueText() const override { return FValue ? "True" : "False"; }
  String ValueInvariant() const override { return FValue ? "true" : "false"; }
  bool ParseText(const String& S, Variant& V) const override;
  bool ParseInvariant(const String& S, Variant& V) const override;
  void StoreValue(const Variant& V) override { FValue = V.AsBoolean(); }
  bool StoreInvariant(std::string_view S) override;
  bool Accept(const Variant& In, Variant& Out) const override;
  void ClearValue() override { FValue = false; }
  bool FValue = false;
};

// A constraint of an object: its value is the model's OCL text evaluated on the object
// each time it is read (NULL when the result is not a Boolean).
class TBAConstraint : public TBABoolean {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TBAConstraint(TBoldObject* AObject, const TBoldModelConstraint* AConstraint,
                const TBoldElementTypeInfo* AType);
  explicit TBAConstraint(const TBoldElementTypeInfo* AType) : TBABoolean(AType) { SetMutable(false); }
  bool AsBoolean() const override;
  bool IsNull() const override;
  const String& ConstraintName() const;
  Variant AsVariant() const override;
  String GetStringRepresentation(TBoldRepresentation Representation) const override;

 private:
  bool Evaluate(bool& Value) const;
  TBoldObject* FObject = nullptr;
  const TBoldModelConstraint* FConstraint = nullptr;
};

enum TBoldBlobStreamMode { bmRead, bmWrite, bmReadWrite };

class TBABlob : public TBoldAttribute {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TBABlob(TBoldObject* AOwner, const TBoldMemberRTInfo* ARTInfo) : TBoldAttribute(AOwner, ARTInfo) {}
  explicit TBABlob(const TBoldElementTypeInfo* AType) : TBoldAttribute(AType) {}
  const String& AsBlob() const;
  void SetAsBlob(const String& Value) { SetAsVariant(Variant(Value)); }
  // A stream over the bytes, freed by the caller. bmRead reads the value; bmWrite starts
  // empty and bmReadWrite with the value; both store what was written when freed.
  TStream* CreateBlobStream(TBoldBlobStreamMode Mode);

 protected:
  Variant ValueVariant() const override { return Variant(FValue); }
  String ValueText() const override { return FValue; }
  String ValueInvariant() const override { return FValue; }
  bool ParseText(const String& S, Variant& V) const override;
  bool ParseInvariant(const String& S, Variant& V) const override { return ParseText(S, V); }
  void StoreValue(const Variant& V) override { FValue = V.AsString(); }
  bool Accept(const Variant& In, Variant& Out) const override;
  void ClearValue() override { FValue.clear(); }
  bool BlankIsNull() const override { return false; }

 private:
  String FValue;
};

class TBABlobImageBMP : public TBABlob {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  using TBABlob::TBABlob;
};

class TBABlobImageJPEG : public TBABlob {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  using TBABlob::TBABlob;
};

class TBAValueSet : public TBoldAttribute {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TBAValueSet(TBoldObject* AOwner, const TBoldMemberRTInfo* ARTInfo) : TBoldAttribute(AOwner, ARTInfo) {}
  explicit TBAValueSet(const TBoldElementTypeInfo* AType) : TBoldAttribute(AType) {}
  // A temporary with its own identifiers.
  TBAValueSet(const TBoldElementTypeInfo* AType, std::vector<String> AValues);
  Integer AsInteger() const;
  void SetAsInteger(Integer Value) { SetAsVariant(Variant(Value)); }
  const std::vector<String>& Values() const;

 protected:
  Variant ValueVariant() const override { return Variant(FValue); }
  String ValueText() const override;
  String ValueInvariant() const override { return ValueText(); }
  bool ParseText(const String& S, Variant& V) const override;
  bool ParseInvariant(const String& S, Variant& V) const override { return ParseText(S, V); }
  void StoreValue(const Variant& V) override { FValue = V.AsInteger(); }
  bool Accept(const Variant& In, Variant& Out) const override;
  void ClearValue() override { FValue = 0; }

 private:
  Integer FValue = 0;
  std::vector<String> FOwnValues;
};

// Makes the attribute of a member information (or a temporary of an attribute type).
// With a block, the attribute is made inside it.
TBoldAttribute* CreateBoldAttribute(TBoldObject* AOwner, const TBoldMemberRTInfo* ARTInfo,
                                    TBoldMemberBlock* Block = nullptr);
// The size of an instance of an attribute class (0 for a class that is never a member).
size_t BoldAttributeInstanceSize(TClass AttributeClass);
// The maker of members of an attribute class; nullptr for a class that is never a member.
using TBoldAttributeMaker = TBoldAttribute* (*)(TBoldObject*, const TBoldMemberRTInfo*,
                                                TBoldMemberBlock*);
TBoldAttributeMaker BoldAttributeMaker(TClass AttributeClass);
TBoldAttribute* CreateTemporaryAttribute(const TBoldAttributeTypeInfo* AType);
