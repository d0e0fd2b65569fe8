// Test doubles for the value cell tests: a value that counts its change notifications, a
// field over a Variant that logs which of its accessors was used, owning pointers, and
// helpers that stream a value's properties and list what was written.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/classes/filer.h"
#include "platform/classes/streams.h"
#include "platform/db/db.h"
#include "platform/rtl/variant.h"
#include "runtime/lu_db_value.h"

namespace unival_fixture {

class TCountingValue : public TzoUniValue {
 public:
  using TzoUniValue::TzoUniValue;
  Integer ChangedCount = 0;

 protected:
  void Changed() override {
    TzoUniValue::Changed();
    ++ChangedCount;
  }
};

// A value whose owner never writes "Data" (as footer values narrow it).
class TNoDataValue : public TzoUniValue {
 public:
  using TzoUniValue::TzoUniValue;
  bool IsDataStored() const override { return false; }
};

using PValue = TOwnedPtr<TzoUniValue>;
using PCounting = TOwnedPtr<TCountingValue>;

inline PValue MakeValue(bool AutoType = false, bool Convert = false) {
  return PValue(New<TzoUniValue>(AutoType, Convert));
}
inline PCounting MakeCounting(bool AutoType = false, bool Convert = false) {
  return PCounting(New<TCountingValue>(AutoType, Convert));
}
// A value of a fixed type.
inline PValue MakeTyped(TFieldType Type) {
  PValue v = MakeValue();
  v->SetDataType(Type);
  return v;
}

// A concrete field over a Variant. Every typed accessor records its name in Log, so tests
// can tell which route an assignment took.
class TTestField : public TField {
 public:
  explicit TTestField(TFieldType AType) : TField(nullptr) {
    SetDataType(AType);
    SetFieldName("TestField");
  }
  Variant Data = Null();
  mutable std::vector<String> Log;

  bool IsNull() const override { return VarIsNull(Data) || VarIsEmpty(Data); }
  void Clear() override {
    Log.push_back("Clear");
    Data = Null();
  }
  String AsString() const override { return Get("AsString", VarToStr(Data)); }
  void SetAsString(const String& V) override { Put("SetAsString", V); }
  Integer AsInteger() const override { return Get("AsInteger", Data.AsInteger()); }
  void SetAsInteger(Integer V) override { Put("SetAsInteger", static_cast<int>(V)); }
  Int64 AsLargeInt() const override { return Get("AsLargeInt", Data.AsInt64()); }
  void SetAsLargeInt(Int64 V) override { Put("SetAsLargeInt", V); }
  Double AsFloat() const override { return Get("AsFloat", Data.AsDouble()); }
  void SetAsFloat(Double V) override { Put("SetAsFloat", V); }
  bool AsBoolean() const override { return Get("AsBoolean", Data.AsBoolean()); }
  void SetAsBoolean(bool V) override { Put("SetAsBoolean", V); }
  TDateTime AsDateTime() const override { return Get("AsDateTime", Data.AsDateTime()); }
  void SetAsDateTime(TDateTime V) override { Put("SetAsDateTime", V); }
  TBcd AsBCD() const override { return Get("AsBCD", VarToBcd(Data)); }
  void SetAsBCD(const TBcd& V) override { Put("SetAsBCD", VarFMTBcdCreate(V)); }
  TSQLTimeStamp AsSQLTimeStamp() const override {
    return Get("AsSQLTimeStamp", VarToSQLTimeStamp(Data));
  }
  void SetAsSQLTimeStamp(const TSQLTimeStamp& V) override {
    Put("SetAsSQLTimeStamp", VarSQLTimeStampCreate(V));
  }
  Variant AsVariant() const override { return Get("AsVariant", Data); }
  void SetAsVariant(const Variant& V) override { Put("SetAsVariant", V); }

  String LastAccess() const { return Log.empty() ? String() : Log.back(); }

 private:
  template <class T>
  T Get(const char* Name, T V) const {
    Log.push_back(Name);
    return V;
  }
  void Put(const char* Name, const Variant& V) {
    Log.push_back(Name);
    Data = V;
  }
};

using PField = TOwnedPtr<TTestField>;
inline PField MakeField(TFieldType Type, const Variant& Data = Null()) {
  PField f(New<TTestField>(Type));
  f->Data = Data;
  return f;
}
using PParam = TOwnedPtr<TParam>;
inline PParam MakeParam() { return PParam(New<TParam>(nullptr)); }

// One written property: its name and the kind of value that follows it.
struct TWrittenProp {
  String Name;
  TValueType Kind;
};

// The value's properties as a writer writes them (published, then "Data"), ended as a list.
inline String WriteValueProps(TzoUniValue* V) {
  TStringStream s("");
  {
    TWriter w(&s);
    w.WriteProperties(V);
    w.WriteListEnd();
  }
  return s.DataString();
}

inline std::vector<TWrittenProp> ListProps(const String& Bytes) {
  TStringStream s(Bytes);
  TReader r(&s);
  std::vector<TWrittenProp> out;
  while (!r.EndOfList()) {
    String name = r.ReadStr();
    out.push_back({name, r.NextValue()});
    r.SkipValue();
  }
  return out;
}

// Reads properties written by WriteValueProps into V.
inline void ReadValueProps(const String& Bytes, TzoUniValue* V) {
  TStringStream s(Bytes);
  TReader r(&s);
  while (!r.EndOfList()) r.ReadProperty(V);
  r.ReadListEnd();
}

// The message of the exception F raises, or "" when it raises none.
template <class E, class F>
String MessageOf(F&& Fn) {
  try {
    Fn();
  } catch (const E& e) {
    return e.Message();
  }
  return String();
}

}  // namespace unival_fixture
