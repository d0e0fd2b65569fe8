// The minimal database types: field types with their names, the abstract field's access
// errors, parameters and field definitions.
#include <gtest/gtest.h>

#include "platform/db/db.h"

namespace {

// A field that stores an integer and supports only the integer accessors.
class TOmIntField : public TField {
 public:
  // Only the integer accessors are overridden, so a call to another one reaches TField; the test
  // of the access errors depends on that.
  explicit TOmIntField(TComponent* AOwner) : TField(AOwner) { SetDataType(ftInteger); }
  bool IsNull() const override { return FNull; }
  void Clear() override { FNull = true; }
  // Clear leaves the old number in FValue, so FNull has to be checked first for a null field to
  // read as 0.
  Integer AsInteger() const override { return FNull ? 0 : FValue; }
  void SetAsInteger(Integer v) override {
    FValue = v;
    FNull = false;
  }

 private:
  Integer FValue = 0;
  // A new field is null until the first SetAsInteger.
  bool FNull = true;
};

// Ordinals are written out as numbers because a member inserted into the enumeration would shift
// those after it without any compile error.
TEST(FieldTypes, ClassLibraryOrderAndIdentifiers) {
  struct Case {
    TFieldType Type;
    Integer Ordinal;
    const char* Ident;
    const char* Name;
  };
  const Case cases[] = {
      {ftUnknown, 0, "ftUnknown", "Unknown"},       {ftString, 1, "ftString", "String"},
      {ftBoolean, 5, "ftBoolean", "Boolean"},       {ftBCD, 8, "ftBCD", "BCD"},
      {ftAutoInc, 14, "ftAutoInc", "AutoInc"},      {ftMemo, 16, "ftMemo", "Memo"},
      {ftGraphic, 17, "ftGraphic", "Graphic"},      {ftWideString, 24, "ftWideString", "WideString"},
      {ftLargeint, 25, "ftLargeint", "Largeint"},   {ftVariant, 32, "ftVariant", "Variant"},
      {ftTimeStamp, 36, "ftTimeStamp", "TimeStamp"}, {ftFMTBcd, 37, "ftFMTBcd", "FMTBcd"},
  };
  PTypeInfo ti = TypeInfo_TFieldType();
  EXPECT_EQ(ti->Name(), "TFieldType");
  // The highest ordinal is 37, that of ftFMTBcd in the last row of the table.
  EXPECT_EQ(ti->MaxValue(), 37);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Ident);
    EXPECT_EQ(Integer(c.Type), c.Ordinal);
    // The type information gives the identifier with its prefix, such as "ftBCD", while
    // FieldTypeName gives the bare "BCD".
    EXPECT_EQ(GetEnumName(ti, c.Type), c.Ident);
    EXPECT_EQ(GetEnumValue(ti, c.Ident), c.Ordinal);
    EXPECT_EQ(FieldTypeName(c.Type), c.Name);
  }
  // The count cast to the type is no field type: it gives an empty name instead of an error.
  EXPECT_EQ(FieldTypeName(static_cast<TFieldType>(FieldTypeCount)), "");
  EXPECT_EQ(SetToString(TypeInfo_TFieldAttributes(), TFieldAttributes{faReadonly}.Bits()),
            "faReadonly");
}

TEST(Field, UnsupportedAccessorsNameTheFieldAndType) {
  // Created without an owner, so the TOwnedPtr is what frees it.
  TOwnedPtr<TOmIntField> f(New<TOmIntField>(nullptr));
  f->SetFieldName("Qty");
  EXPECT_EQ(f->DataType(), ftInteger);
  EXPECT_TRUE(f->IsNull());
  f->SetAsInteger(5);
  EXPECT_EQ(f->AsInteger(), 5);
  EXPECT_FALSE(f->IsNull());
  f->Clear();
  EXPECT_TRUE(f->IsNull());

  struct Case {
    std::function<void()> Call;
    const char* Type;
  };
  // The lambdas below capture this raw pointer; f keeps the ownership and outlives the cases.
  TOmIntField* p = f.get();
  const Case cases[] = {
      {[p] { (void)p->AsString(); }, "String"},
      {[p] { p->SetAsString("x"); }, "String"},
      {[p] { (void)p->AsBoolean(); }, "Boolean"},
      {[p] { (void)p->AsFloat(); }, "Float"},
      {[p] { (void)p->AsCurrency(); }, "Currency"},
      {[p] { (void)p->AsDateTime(); }, "DateTime"},
      {[p] { (void)p->AsLargeInt(); }, "LargeInt"},
      {[p] { (void)p->AsBCD(); }, "BCD"},
      {[p] { (void)p->AsSQLTimeStamp(); }, "SQLTimeStamp"},
      {[p] { (void)p->AsWideString(); }, "WideString"},
      {[p] { (void)p->Value(); }, "Variant"},
  };
  // ADD_FAILURE records a missing error and goes on, so one wrong accessor does not hide the rest.
  // The type in the message is the one asked for, not the field's own: Value() reports "Variant"
  // on this ftInteger field.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Type);
    try {
      c.Call();
      ADD_FAILURE();
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(String(e.what()), "Cannot access field 'Qty' as type " + String(c.Type));
    }
  }
  EXPECT_FALSE(TField::StaticClass()->CanCreate());  // abstract
  EXPECT_TRUE(IsPublishedProp(f.get(), "FieldName"));
}

// One parameter goes through the setters in turn, so each check also shows that the new type
// replaced the one before.
TEST(Param, TypedSettersSetTheDataType) {
  TOwnedPtr<TParam> p(New<TParam>(nullptr));
  EXPECT_TRUE(p->IsNull());
  EXPECT_EQ(p->DataType(), ftUnknown);
  // Null reads as the empty value of each kind.
  EXPECT_EQ(p->AsString(), "");
  EXPECT_EQ(p->AsInteger(), 0);
  EXPECT_FALSE(p->AsBoolean());
  EXPECT_EQ(p->AsBCD().Raw(), 0);
  EXPECT_EQ(BcdCompare(p->AsFMTBCD(), NullBcd), 0);
  EXPECT_EQ(p->AsSQLTimeStamp(), NullSQLTimeStamp);

  p->SetAsString("abc");
  EXPECT_EQ(p->DataType(), ftString);
  EXPECT_EQ(p->AsString(), "abc");
  p->SetAsInteger(42);
  EXPECT_EQ(p->DataType(), ftInteger);
  // The stored integer is converted on reading: 42 comes back as "42".
  EXPECT_EQ(p->AsString(), "42");
  p->SetAsLargeInt(INT64_MAX);
  EXPECT_EQ(p->DataType(), ftLargeint);
  EXPECT_EQ(p->AsLargeInt(), INT64_MAX);
  p->SetAsFloat(1.5);
  EXPECT_EQ(p->DataType(), ftFloat);
  EXPECT_EQ(p->AsFloat(), 1.5);
  // Raw values go in and are compared, so the check is exact and involves no floating point.
  p->SetAsCurrency(Currency::FromRaw(12345));
  EXPECT_EQ(p->DataType(), ftCurrency);
  EXPECT_EQ(p->AsCurrency().Raw(), 12345);
  p->SetAsBCD(Currency::FromRaw(-5));
  EXPECT_EQ(p->DataType(), ftBCD);
  EXPECT_EQ(p->AsBCD().Raw(), -5);
  p->SetAsFMTBCD(StrToBcd("12.50"));
  EXPECT_EQ(p->DataType(), ftFMTBcd);
  // BcdCompare returns 0 for equal values, and the trailing zero of "12.50" makes no difference.
  EXPECT_EQ(BcdCompare(p->AsFMTBCD(), StrToBcd("12.5")), 0);
  p->SetAsBoolean(true);
  EXPECT_EQ(p->DataType(), ftBoolean);
  EXPECT_TRUE(p->AsBoolean());
  p->SetAsDateTime(TDateTime(2.5));
  EXPECT_EQ(p->DataType(), ftDateTime);
  EXPECT_EQ(p->AsDateTime().Value, 2.5);
  // Dates and times are passed as the same TDateTime that SetAsDateTime takes; only the data type
  // tells the three apart.
  p->SetAsDate(TDateTime(3));
  EXPECT_EQ(p->DataType(), ftDate);
  p->SetAsTime(TDateTime(0.25));
  EXPECT_EQ(p->DataType(), ftTime);
  // A leap day, with a different number in each member so that two swapped members would fail the
  // comparison.
  TSQLTimeStamp ts{2024, 2, 29, 13, 14, 15, 16};
  p->SetAsSQLTimeStamp(ts);
  EXPECT_EQ(p->DataType(), ftTimeStamp);
  EXPECT_EQ(p->AsSQLTimeStamp(), ts);
  p->SetAsWideString(u"w");
  EXPECT_EQ(p->DataType(), ftWideString);
  EXPECT_EQ(p->AsWideString(), u"w");
  p->Clear();
  EXPECT_TRUE(p->IsNull());
  // Clear drops the value but keeps the type that was set last.
  EXPECT_EQ(p->DataType(), ftWideString);
}

TEST(Param, ValueTakesItsTypeWhenUnknownAndTypeChangesConvert) {
  TOwnedPtr<TParam> p(New<TParam>(nullptr));
  // The parameter is still ftUnknown, so it takes its type from the variant: Int64 gives
  // ftLargeint.
  p->SetValue(Variant(Int64(7)));
  EXPECT_EQ(p->DataType(), ftLargeint);
  p->SetValue(Variant(String("8")));  // the type stays once known
  EXPECT_EQ(p->DataType(), ftLargeint);
  // Changing the type converts the value already held: the "8" set above becomes the integer 8.
  p->SetDataType(ftInteger);
  EXPECT_EQ(VarType(p->Value()), varInteger);
  EXPECT_EQ(p->AsInteger(), 8);
  // SetAsString also turns the type back to ftString, so the next line has to convert this text to
  // a number.
  p->SetAsString("not a number");
  p->SetDataType(ftFloat);  // does not convert: cleared
  EXPECT_TRUE(p->IsNull());

  TOwnedPtr<TParam> q(New<TParam>(nullptr));
  // p is null and ftFloat at this point; it gets a value and a type again before it is copied.
  p->SetName("P1");
  p->SetAsInteger(3);
  p->SetParamType(ptInput);
  q->Assign(p.get());
  EXPECT_EQ(q->Name(), "P1");
  EXPECT_EQ(q->AsInteger(), 3);
  EXPECT_EQ(q->ParamType(), ptInput);
  EXPECT_EQ(q->DisplayName(), "P1");
  // The same properties are reachable by name through the type information, which returns
  // enumeration values as identifiers.
  EXPECT_EQ(GetEnumProp(q.get(), "ParamType"), "ptInput");
  EXPECT_EQ(GetEnumProp(q.get(), "DataType"), "ftInteger");
}

TEST(FieldDefs, AddFindAndUpdates) {
  TOwnedPtr<TFieldDefs> defs(New<TFieldDefs>(nullptr));
  // BeginUpdate and EndUpdate enclose the whole rebuild, Clear included, and must be paired.
  defs->BeginUpdate();
  defs->Clear();
  TFieldDef* name = defs->Add("Name", ftString, 40);
  TFieldDef* qty = defs->Add("Qty", ftInteger, 0, true);
  defs->EndUpdate();
  EXPECT_EQ(defs->Count(), 2);
  EXPECT_EQ(name->Size(), 40);
  EXPECT_TRUE(qty->Required());
  // Required and the faRequired attribute are one setting: the true passed to Add shows up in
  // both.
  EXPECT_TRUE(qty->Attributes().Contains(faRequired));
  qty->SetAttributes(qty->Attributes() + faReadonly);
  EXPECT_TRUE(qty->Attributes().Contains(faReadonly));
  qty->SetPrecision(10);
  EXPECT_EQ(qty->Precision(), 10);

  // Names are looked up without regard to case. For a missing name IndexOf returns -1, while Find
  // raises.
  EXPECT_EQ(defs->IndexOf("QTY"), 1);
  EXPECT_EQ(defs->Find("name"), name);
  EXPECT_EQ(defs->IndexOf("none"), -1);
  try {
    defs->Find("none");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Field 'none' not found");
  }
  try {
    // Differs from "Qty" in case and type, but the name alone decides. The refused definition is
    // not added, so the count stays 2.
    defs->Add("qty", ftFloat);
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Duplicate field name 'qty'");
  }
  EXPECT_EQ(defs->Count(), 2);

  TOwnedPtr<TFieldDefs> copy(New<TFieldDefs>(nullptr));
  copy->Assign(defs.get());
  ASSERT_EQ(copy->Count(), 2);
  EXPECT_EQ(copy->Items(1)->Name(), "Qty");
  EXPECT_EQ(copy->Items(1)->Attributes(), (TFieldAttributes{faRequired, faReadonly}));
  EXPECT_EQ(copy->Items(0)->DisplayName(), "Name");
  // The last argument asks for the brackets. The text does not follow the order of adding:
  // faRequired was set first but comes second.
  EXPECT_EQ(GetSetProp(copy->Items(1), "Attributes", true), "[faReadonly,faRequired]");
  // The copy has definitions of its own, so emptying the source leaves its two in place.
  defs->Clear();
  EXPECT_EQ(defs->Count(), 0);
  EXPECT_EQ(copy->Count(), 2);
}

}  // namespace
