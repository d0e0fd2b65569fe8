// The value cell: typing and the type-change algorithm, notifications and update brackets,
// assignment, blob streams, the order of NULLs, and what a form resource holds of a value.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/classes/compstream.h"
#include "platform/classes/component.h"
#include "platform/classes/objtext.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/formatsettings.h"
#include "tests/runtime/unival_fixture.h"

using namespace unival_fixture;

namespace {

const char* const kIntegerAccess = "Cannot access field 'UniValue' as type Integer";

// ---- Fresh values and typing --------------------------------------------------------------

TEST(UniValueTyping, FreshValueHasNoTypeAndRaisesForTypedReads) {
  PValue v = MakeValue();
  // A fresh value is NULL and untyped. Reads as text or variant tolerate that and give "" and
  // Null, while the typed reads below raise.
  EXPECT_EQ(v->DataType(), ftUnknown);
  EXPECT_TRUE(v->IsNull());
  EXPECT_EQ(v->DataSize(), 0);
  EXPECT_EQ(v->Buffer(), nullptr);
  EXPECT_EQ(v->AsString(), "");
  EXPECT_TRUE(VarIsNull(v->AsVariant()));
  EXPECT_TRUE(v->StoreDataType());
  // The base accessor, not the variant one the class table gives for ftUnknown.
  EXPECT_EQ(v->Accessor()->ClassName(), "TzoValueAccessor");

  // Kind is the type name in the message, which is not always that of the read: AsLargeInt reports
  // Integer and AsBCD reports Float. The lambdas capture nothing, so they convert to plain
  // function pointers.
  struct TCase {
    const char* Name;
    void (*Read)(TzoUniValue*);
    const char* Kind;
  };
  const TCase cases[] = {
      {"AsInteger", [](TzoUniValue* x) { (void)x->AsInteger(); }, "Integer"},
      {"AsLargeInt", [](TzoUniValue* x) { (void)x->AsLargeInt(); }, "Integer"},
      {"AsFloat", [](TzoUniValue* x) { (void)x->AsFloat(); }, "Float"},
      {"AsBoolean", [](TzoUniValue* x) { (void)x->AsBoolean(); }, "Boolean"},
      {"AsDateTime", [](TzoUniValue* x) { (void)x->AsDateTime(); }, "DateTime"},
      {"AsSQLTimeStamp", [](TzoUniValue* x) { (void)x->AsSQLTimeStamp(); }, "SQLTimeStamp"},
      {"AsBCD", [](TzoUniValue* x) { (void)x->AsBCD(); }, "Float"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { c.Read(v.get()); }),
              String("Cannot access field 'UniValue' as type ") + c.Kind)
        << c.Name;
  }
}

TEST(UniValueTyping, FirstWriteFixesTheTypeWithoutAutoType) {
  PValue v = MakeValue();
  v->SetAsString("12");
  EXPECT_EQ(v->DataType(), ftString);
  v->SetAsInteger(5);  // converted into the fixed type
  EXPECT_EQ(v->DataType(), ftString);
  EXPECT_EQ(v->AsString(), "5");
  // Text is stored with its terminating zero, so "5" takes two bytes.
  EXPECT_EQ(v->DataSize(), 2);
}

// With AutoType a write never converts into the present type: it takes its own type and replaces
// what was there. Compare the previous test, where the integer became text.
TEST(UniValueTyping, AutoTypeReplacesTypeAndContent) {
  PValue v = MakeValue(true);
  v->SetAsString("abc");
  v->SetAsInteger(7);
  EXPECT_EQ(v->DataType(), ftInteger);
  EXPECT_EQ(v->AsInteger(), 7);
  v->SetAsFloat(2.5);
  EXPECT_EQ(v->DataType(), ftFloat);
  EXPECT_EQ(v->AsFloat(), 2.5);
}

// Each row starts from an untyped value, so the write alone decides the type. Text written through
// Value gives ftString, and a Null variant still fixes the type as ftVariant.
TEST(UniValueTyping, EveryTypedWriteChoosesItsType) {
  struct TCase {
    const char* Name;
    void (*Write)(TzoUniValue*);
    TFieldType Type;
  };
  const TCase cases[] = {
      {"AsBCD", [](TzoUniValue* v) { v->SetAsBCD(StrToBcd("1.5")); }, ftBCD},
      {"AsBoolean", [](TzoUniValue* v) { v->SetAsBoolean(true); }, ftBoolean},
      {"AsDateTime", [](TzoUniValue* v) { v->SetAsDateTime(TDateTime(45000.5)); }, ftDateTime},
      {"AsFloat", [](TzoUniValue* v) { v->SetAsFloat(1.5); }, ftFloat},
      {"AsInteger", [](TzoUniValue* v) { v->SetAsInteger(1); }, ftInteger},
      {"AsLargeInt", [](TzoUniValue* v) { v->SetAsLargeInt(1); }, ftLargeint},
      {"AsString", [](TzoUniValue* v) { v->SetAsString("x"); }, ftString},
      {"Value", [](TzoUniValue* v) { v->SetValue("x"); }, ftString},
      {"AsVariant", [](TzoUniValue* v) { v->SetAsVariant(Variant(3)); }, ftVariant},
      {"AsVariant Null", [](TzoUniValue* v) { v->SetAsVariant(Null()); }, ftVariant},
  };
  for (const TCase& c : cases) {
    PValue v = MakeValue();
    c.Write(v.get());
    EXPECT_EQ(v->DataType(), c.Type) << c.Name;
    // The table is indexed by field type and holds functions that return the class. Comparing with
    // it ties the accessor in use to the type just chosen.
    EXPECT_EQ(v->Accessor()->ClassType(), ValueAccessorClasses[c.Type]()) << c.Name;
  }
}

// Types that share a storage form share an accessor, such as the four small integer types. The
// structured, interface and GUID types get the base accessor, which keeps no content, so such
// values stay NULL.
TEST(UniValueTyping, ClassTableGivesTheAccessorOfEveryType) {
  struct TCase {
    TFieldType Type;
    const char* Accessor;
  };
  const TCase cases[] = {
      {ftString, "TzoStringAccessor"},        {ftFixedChar, "TzoStringAccessor"},
      {ftWideString, "TzoWideStringAccessor"}, {ftSmallint, "TzoIntegerAccessor"},
      {ftInteger, "TzoIntegerAccessor"},      {ftWord, "TzoIntegerAccessor"},
      {ftAutoInc, "TzoIntegerAccessor"},      {ftLargeint, "TzoLargeIntAccessor"},
      {ftBoolean, "TzoBoolAccessor"},         {ftFloat, "TzoFloatAccessor"},
      {ftCurrency, "TzoFloatAccessor"},       {ftBCD, "TzoBCDAccessor"},
      {ftFMTBcd, "TzoFMTBCDAccessor"},        {ftDate, "TzoDateTimeAccessor"},
      {ftTime, "TzoDateTimeAccessor"},        {ftDateTime, "TzoDateTimeAccessor"},
      {ftTimeStamp, "TzoSQLTimeStampAccessor"}, {ftBytes, "TzoBinaryAccessor"},
      {ftVarBytes, "TzoBinaryAccessor"},      {ftBlob, "TzoBlobAccessor"},
      {ftMemo, "TzoBlobAccessor"},            {ftGraphic, "TzoBlobAccessor"},
      {ftFmtMemo, "TzoBlobAccessor"},         {ftParadoxOle, "TzoBlobAccessor"},
      {ftDBaseOle, "TzoBlobAccessor"},        {ftTypedBinary, "TzoBlobAccessor"},
      {ftOraBlob, "TzoBlobAccessor"},         {ftOraClob, "TzoBlobAccessor"},
      {ftVariant, "TzoVariantAccessor"},      {ftCursor, "TzoValueAccessor"},
      {ftADT, "TzoValueAccessor"},            {ftArray, "TzoValueAccessor"},
      {ftReference, "TzoValueAccessor"},      {ftDataSet, "TzoValueAccessor"},
      {ftInterface, "TzoValueAccessor"},      {ftIDispatch, "TzoValueAccessor"},
      {ftGuid, "TzoValueAccessor"},
  };
  for (const TCase& c : cases) {
    PValue v = MakeTyped(c.Type);
    EXPECT_EQ(v->DataType(), c.Type);
    EXPECT_EQ(v->Accessor()->ClassName(), c.Accessor) << FieldTypeName(c.Type);
    // The accessor must point back at the value that owns it.
    EXPECT_EQ(v->Accessor()->Value(), v.get());
  }
  // ftUnknown reached from another type takes the variant accessor.
  PValue v = MakeValue(true);
  // AutoType is needed here: a value whose type is fixed would ignore the change to ftUnknown.
  v->SetAsInteger(1);
  v->SetDataType(ftUnknown);
  EXPECT_EQ(v->Accessor()->ClassName(), "TzoVariantAccessor");
  // The numeric parent is never made.
  EXPECT_FALSE(TzoNumericAccessor::StaticClass()->CanCreate());
}

// ---- Type change ----------------------------------------------------------------------

TEST(UniValueTypeChange, FixedTypeIgnoresLaterTypeWrites) {
  PValue v = MakeValue();
  v->SetAsString("abc");
  v->SetDataType(ftInteger);
  EXPECT_EQ(v->DataType(), ftString);
  EXPECT_EQ(v->AsString(), "abc");
}

TEST(UniValueTypeChange, SameTypeKeepsTheAccessorAndContent) {
  PValue v = MakeValue(true);
  v->SetAsInteger(3);
  TzoValueAccessor* a = v->Accessor();
  v->SetDataType(ftInteger);
  // The pointer is compared because a rebuilt accessor would lose the content and leave earlier
  // pointers to it dangling.
  EXPECT_EQ(v->Accessor(), a);
  EXPECT_EQ(v->AsInteger(), 3);
}

TEST(UniValueTypeChange, AutoTypeWithoutConversionDropsTheContent) {
  // The arguments are AutoType and conversion on type change, in that order.
  PValue v = MakeValue(true, false);
  v->SetAsString("42");
  v->SetDataType(ftInteger);
  EXPECT_EQ(v->DataType(), ftInteger);
  // "42" would convert cleanly, so the NULL shows that no conversion was tried.
  EXPECT_TRUE(v->IsNull());
}

// Conversion alone, without AutoType, is enough to let the type change. The old content is carried
// through the new type's own rules: 2.5 becomes 2 as an integer, 1.23456 is rounded to the four
// decimals of ftBCD, and "true" comes back as "True".
TEST(UniValueTypeChange, ConvertsTheOldContentIntoTheNewType) {
  struct TCase {
    const char* Name;
    void (*Fill)(TzoUniValue*);
    TFieldType NewType;
    const char* Text;  // AsString afterwards
  };
  const TCase cases[] = {
      {"text to integer", [](TzoUniValue* v) { v->SetAsString("42"); }, ftInteger, "42"},
      {"integer to text", [](TzoUniValue* v) { v->SetAsInteger(7); }, ftString, "7"},
      {"float to integer", [](TzoUniValue* v) { v->SetAsFloat(2.5); }, ftInteger, "2"},
      {"integer to large", [](TzoUniValue* v) { v->SetAsInteger(-9); }, ftLargeint, "-9"},
      {"text to boolean", [](TzoUniValue* v) { v->SetAsString("true"); }, ftBoolean, "True"},
      {"float to BCD", [](TzoUniValue* v) { v->SetAsFloat(1.23456); }, ftBCD, "1.2346"},
      {"text to variant", [](TzoUniValue* v) { v->SetAsString("x"); }, ftVariant, "x"},
      {"variant to float", [](TzoUniValue* v) { v->SetAsVariant(Variant("1.5")); }, ftFloat,
       "1.5"},
  };
  for (const TCase& c : cases) {
    // A new value for each row keeps the type fixed by one row from reaching the next.
    PValue v = MakeValue(false, true);
    c.Fill(v.get());
    v->SetDataType(c.NewType);
    EXPECT_EQ(v->DataType(), c.NewType) << c.Name;
    EXPECT_EQ(v->AsString(), c.Text) << c.Name;
  }
}

// The new type and accessor are in place before the old content is converted. When "4x" fails to
// convert, nothing is rolled back: the value is a NULL integer and the old text is lost.
TEST(UniValueTypeChange, FailedConversionLeavesNullUnderTheNewType) {
  PCounting v = MakeCounting(false, true);
  v->SetAsString("4x");
  EXPECT_THROW(v->SetDataType(ftInteger), EConvertError);
  EXPECT_EQ(v->DataType(), ftInteger);
  EXPECT_TRUE(v->IsNull());
  EXPECT_EQ(v->Accessor()->ClassName(), "TzoIntegerAccessor");
}

TEST(UniValueTypeChange, TypedWriteWithConversionDoesNotConvertTwice) {
  // Under AutoType and conversion a typed write replaces the type first, without converting
  // the old content (which need not be valid in the new type).
  PValue v = MakeValue(true, true);
  v->SetAsString("not a number");
  v->SetAsInteger(5);
  EXPECT_EQ(v->DataType(), ftInteger);
  EXPECT_EQ(v->AsInteger(), 5);
  // The flag marks a running typed write, during which a type change does not convert. It must be
  // down again afterwards, or later type changes would lose their content.
  EXPECT_FALSE(v->InSetter());
}

TEST(UniValueTypeChange, InSetterIsClearedWhenTheWriteRaises) {
  // The fixed integer type forces the text write below to convert "x", which raises in the middle
  // of the write.
  PValue v = MakeTyped(ftInteger);
  EXPECT_THROW(v->SetAsString("x"), EConvertError);
  EXPECT_FALSE(v->InSetter());
  // A later type change converts again, which it would not do inside a write.
  v->SetConvertOnTypeChange(true);
  // The value needs content here, as a NULL would pass through the type change without showing
  // whether it converted.
  v->SetAsInteger(12);
  v->SetDataType(ftString);
  EXPECT_EQ(v->AsString(), "12");
}

// ---- Empty text ------------------------------------------------------------------------

TEST(UniValueEmptyText, EmptyTextIsNullOnlyForTypesWithoutAnEmptyForm) {
  struct TCase {
    TFieldType Type;
    const char* Fill;  // a text the type accepts, written first
    bool Null;
  };
  const TCase cases[] = {
      {ftString, "1", false},        {ftFixedChar, "1", false},   {ftWideString, "1", false},
      {ftVariant, "1", false},       {ftInteger, "1", true},      {ftLargeint, "1", true},
      {ftFloat, "1", true},          {ftBoolean, "True", true},   {ftDate, "2024-03-15", true},
      {ftTime, "10:30", true},       {ftDateTime, "2024-03-15", true},
      {ftTimeStamp, "2024-03-15", true}, {ftBytes, "1", true},    {ftBCD, "1", true},
      {ftFMTBcd, "1", true},         {ftBlob, "1", true},         {ftMemo, "1", true},
  };
  for (const TCase& c : cases) {
    PValue v = MakeTyped(c.Type);
    // Content is written first so that the NULL seen later comes from the empty text and not from
    // the fresh state.
    v->SetAsString(c.Fill);
    ASSERT_FALSE(v->IsNull()) << FieldTypeName(c.Type);
    v->SetAsString("");
    EXPECT_EQ(v->IsNull(), c.Null) << FieldTypeName(c.Type);
    EXPECT_EQ(v->AsString(), "") << FieldTypeName(c.Type);
  }
  PValue s = MakeTyped(ftString);
  s->SetAsString("");
  // The terminating zero alone makes the size 1 and keeps an empty string distinct from NULL,
  // whose size is 0.
  EXPECT_EQ(s->DataSize(), 1);
  PValue w = MakeTyped(ftWideString);
  w->SetAsString("");
  // The terminator of wide text is one two-byte character.
  EXPECT_EQ(w->DataSize(), 2);
  PValue var = MakeTyped(ftVariant);
  var->SetAsString("");
  // The variant holds an empty string, not Null.
  EXPECT_EQ(var->AsVariant().VType(), varString);
}

// ---- Notifications ---------------------------------------------------------------------

TEST(UniValueNotify, EachOperationFiresItsCount) {
  struct TCase {
    const char* Name;
    void (*Prepare)(TzoUniValue*);
    void (*Act)(TzoUniValue*);
    Integer Fired;
  };
  const TCase cases[] = {
      {"typed write", [](TzoUniValue* v) { v->SetDataType(ftInteger); },
       [](TzoUniValue* v) { v->SetAsInteger(1); }, 1},
      {"clear of NULL", [](TzoUniValue* v) { v->SetDataType(ftInteger); },
       [](TzoUniValue* v) { v->Clear(); }, 0},
      {"clear of content", [](TzoUniValue* v) { v->SetAsInteger(1); },
       [](TzoUniValue* v) { v->Clear(); }, 1},
      {"IsNull True on content", [](TzoUniValue* v) { v->SetAsInteger(1); },
       [](TzoUniValue* v) { v->SetIsNull(true); }, 1},
      {"IsNull False on NULL", [](TzoUniValue* v) { v->SetDataType(ftInteger); },
       [](TzoUniValue* v) { v->SetIsNull(false); }, 0},
      {"ClearAs of NULL", [](TzoUniValue*) {}, [](TzoUniValue* v) { v->ClearAs(ftString); }, 1},
      {"ClearAs of content", [](TzoUniValue* v) { v->SetAsInteger(1); },
       [](TzoUniValue* v) { v->ClearAs(ftInteger); }, 1},
      {"bracket with three writes", [](TzoUniValue*) {},
       [](TzoUniValue* v) {
         // The three writes would notify three times on their own. The bracket holds them back and
         // sends one at EndUpdate.
         v->BeginUpdate();
         v->SetAsInteger(1);
         v->SetAsInteger(2);
         v->SetAsInteger(3);
         v->EndUpdate();
       },
       1},
      {"empty bracket", [](TzoUniValue*) {},
       [](TzoUniValue* v) {
         // The outermost EndUpdate notifies even if nothing was written, so a bracket is not free
         // of effect.
         v->BeginUpdate();
         v->EndUpdate();
       },
       1},
      {"nested brackets", [](TzoUniValue*) {},
       [](TzoUniValue* v) {
         v->BeginUpdate();
         v->BeginUpdate();
         v->SetAsInteger(1);
         // The inner EndUpdate lowers the count from 2 to 1 and sends nothing, so the next write
         // is still held back.
         v->EndUpdate();
         v->SetAsInteger(2);
         v->EndUpdate();
       },
       1},
      {"variant write", [](TzoUniValue*) {}, [](TzoUniValue* v) { v->SetAsVariant(Variant(1)); },
       1},
      {"failed write", [](TzoUniValue* v) { v->SetAsInteger(1); },
       [](TzoUniValue* v) {
         // The type was fixed as integer in Prepare, so "x" fails to convert, and the exception
         // leaves before the notification is sent.
         try {
           v->SetAsString("x");
         } catch (const EConvertError&) {
         }
       },
       0},
  };
  for (const TCase& c : cases) {
    PCounting v = MakeCounting();
    c.Prepare(v.get());
    // Preparing may notify as well, so the count starts again before the operation under test.
    v->ChangedCount = 0;
    c.Act(v.get());
    EXPECT_EQ(v->ChangedCount, c.Fired) << c.Name;
  }
}

// The value raises the flag on a write and on a clear and does not lower it by itself. Whoever
// holds the value resets it, as SetModified(false) does here.
TEST(UniValueNotify, ModifiedIsSetAndLeftToTheOwner) {
  PCounting v = MakeCounting();
  EXPECT_FALSE(v->Modified());
  v->SetAsInteger(1);
  EXPECT_TRUE(v->Modified());
  v->SetModified(false);
  v->Clear();
  EXPECT_TRUE(v->Modified());
}

TEST(UniValueNotify, UnmatchedEndUpdateDoesNotUnbalanceTheBracket) {
  PCounting v = MakeCounting();
  v->EndUpdate();
  // The count stops at 0. At -1, a later BeginUpdate would bring it to 0 and open no bracket.
  EXPECT_EQ(v->UpdateCount(), 0);
  v->SetAsInteger(1);
  // The single count belongs to the write, so the stray EndUpdate sent nothing.
  EXPECT_EQ(v->ChangedCount, 1);
}

// ---- Assignment ------------------------------------------------------------------------

TEST(UniValueAssign, CopiesTypeAndContentWithOneNotification) {
  PValue src = MakeValue();
  src->SetAsFloat(2.75);
  // AutoType lets the target drop its string type for the source's float.
  PCounting dst = MakeCounting(true);
  dst->SetAsString("old");
  dst->ChangedCount = 0;
  dst->Assign(src.get());
  EXPECT_EQ(dst->DataType(), ftFloat);
  EXPECT_EQ(dst->AsFloat(), 2.75);
  EXPECT_EQ(dst->ChangedCount, 1);
  EXPECT_EQ(dst->UpdateCount(), 0);
}

// A target with a fixed type keeps it and takes the source's content converted, here 3.5 as text.
TEST(UniValueAssign, FixedTypeConvertsTheSource) {
  PValue src = MakeValue();
  src->SetAsFloat(3.5);
  PValue dst = MakeTyped(ftString);
  dst->Assign(src.get());
  EXPECT_EQ(dst->DataType(), ftString);
  EXPECT_EQ(dst->AsString(), "3.5");
}

// An untyped target takes the source's type even when there is no content to copy.
TEST(UniValueAssign, NullSourceGivesNullOfItsType) {
  PValue src = MakeTyped(ftBoolean);
  PValue dst = MakeValue();
  dst->Assign(src.get());
  EXPECT_EQ(dst->DataType(), ftBoolean);
  EXPECT_TRUE(dst->IsNull());
}

// Source and target share one accessor here, so clearing the target before reading the source
// would lose the text.
TEST(UniValueAssign, AssigningItselfKeepsTheContent) {
  PValue v = MakeValue();
  v->SetAsString("keep");
  v->Assign(v.get());
  EXPECT_EQ(v->AsString(), "keep");
}

// The bracket that Assign opens must close on an exception too. If the count stayed at 1, all
// later notifications would be held back.
TEST(UniValueAssign, FailedConversionClosesTheBracket) {
  PValue src = MakeValue();
  src->SetAsString("abc");
  PCounting dst = MakeCounting();
  dst->SetDataType(ftInteger);
  dst->ChangedCount = 0;
  EXPECT_THROW(dst->Assign(src.get()), EConvertError);
  EXPECT_EQ(dst->UpdateCount(), 0);
  // Closing the bracket notifies once, as an empty bracket does, although no content was stored.
  EXPECT_EQ(dst->ChangedCount, 1);
  EXPECT_TRUE(dst->IsNull());
}

// Both directions are tried because assignment can be handled by either side: the target's Assign
// or the source's AssignTo. With neither knowing the other class, the message names the source
// first and the target second.
TEST(UniValueAssign, OtherClassesRaiseTheAssignmentError) {
  PValue v = MakeValue();
  TOwnedPtr<TzoVariantHolder> h(New<TzoVariantHolder>());
  EXPECT_EQ(MessageOf<EConvertError>([&] { v->Assign(h.get()); }),
            "Cannot assign a TzoVariantHolder to a TzoUniValue");
  v->SetAsInteger(1);
  EXPECT_EQ(MessageOf<EConvertError>([&] { h->Assign(v.get()); }),
            "Cannot assign a TzoUniValue to a TzoVariantHolder");
}

TEST(UniValueAssign, FromAndToFields) {
  PField f = MakeField(ftInteger, Variant(41));
  PCounting v = MakeCounting();
  v->Assign(f.get());
  EXPECT_EQ(v->DataType(), ftInteger);
  EXPECT_EQ(v->AsInteger(), 41);
  EXPECT_EQ(v->ChangedCount, 1);
  // The test field records the last accessor used. An integer field is read through AsInteger,
  // without a detour through text or a variant.
  EXPECT_EQ(f->LastAccess(), "AsInteger");

  PField out = MakeField(ftInteger);
  v->SetAsInteger(9);
  out->Assign(v.get());  // the field hands the work to the value's AssignTo
  EXPECT_EQ(out->LastAccess(), "SetAsInteger");
  EXPECT_EQ(out->Data.AsInteger(), 9);

  v->Clear();
  out->Assign(v.get());
  // A NULL is passed on by clearing the field, not by writing a zero.
  EXPECT_EQ(out->LastAccess(), "Clear");
  EXPECT_TRUE(out->IsNull());

  PField nullField = MakeField(ftString);
  // The source is a NULL string field, so its type differs and it has no content. The value still
  // becomes NULL but does not take over ftString.
  v->Assign(nullField.get());
  EXPECT_EQ(v->DataType(), ftInteger);  // a fixed type stays
  EXPECT_TRUE(v->IsNull());
}

// Parameters work in both directions like fields: the type comes along with the content, and a
// NULL value makes the parameter NULL.
TEST(UniValueAssign, FromAndToParameters) {
  PParam p = MakeParam();
  p->SetAsString("hello");
  PValue v = MakeValue();
  v->Assign(p.get());
  EXPECT_EQ(v->DataType(), ftString);
  EXPECT_EQ(v->AsString(), "hello");

  PParam out = MakeParam();
  out->Assign(v.get());
  EXPECT_EQ(out->AsString(), "hello");
  v->Clear();
  out->Assign(v.get());
  EXPECT_TRUE(out->IsNull());
}

// The field has content, but the accessor of ftGuid is the base one and cannot store it. The type
// is taken over and the value stays NULL, without an exception.
TEST(UniValueAssign, BaseAccessorTypeStaysNullWhenAssignedFromAField) {
  PField f = MakeField(ftGuid, Variant("{00000000-0000-0000-0000-000000000000}"));
  PValue v = MakeValue();
  v->Assign(f.get());
  EXPECT_EQ(v->DataType(), ftGuid);
  EXPECT_TRUE(v->IsNull());
}

// ---- Blob streams ----------------------------------------------------------------------

TEST(UniValueStreams, LoadFromStreamOnlyForBlobTypes) {
  TStringStream s("abc");
  PCounting str = MakeCounting();
  str->SetDataType(ftString);
  str->LoadFromStream(&s);
  EXPECT_TRUE(str->IsNull());
  EXPECT_EQ(str->ChangedCount, 0);
  // The ignored load must not consume the stream either. The blob below depends on that, as it
  // reads the same stream from the start.
  EXPECT_EQ(s.Position(), 0);

  PCounting blob = MakeCounting();
  blob->SetDataType(ftBlob);
  blob->LoadFromStream(&s);
  EXPECT_EQ(blob->AsString(), "abc");
  EXPECT_EQ(blob->ChangedCount, 1);

  TStringStream empty("");
  blob->ChangedCount = 0;
  blob->LoadFromStream(&empty);
  // An empty stream replaces "abc" with NULL, since a blob has no empty form, and that counts as
  // one change.
  EXPECT_TRUE(blob->IsNull());
  EXPECT_EQ(blob->ChangedCount, 1);
}

TEST(UniValueStreams, LoadFromStreamReadsTheRestFromThePosition) {
  TStringStream s("0123456789");
  s.SetPosition(4);
  PValue blob = MakeTyped(ftMemo);
  blob->LoadFromStream(&s);
  // Loading starts at position 4 and does not rewind, so the first four characters are left out
  // and six are read.
  EXPECT_EQ(blob->AsString(), "456789");
  EXPECT_EQ(s.Position(), 10);
}

// The stored bytes are written as they lie in memory, with no type or length in front. A NULL has
// no bytes, and a variant keeps its content outside the raw buffer, so both write nothing.
TEST(UniValueStreams, SaveToStreamWritesTheRawBytes) {
  struct TCase {
    const char* Name;
    void (*Fill)(TzoUniValue*);
    String Bytes;
  };
  const TCase cases[] = {
      {"string", [](TzoUniValue* v) { v->SetAsString("ab"); }, String("ab\0", 3)},
      {"integer", [](TzoUniValue* v) { v->SetAsInteger(0x01020304); }, String("\x04\x03\x02\x01")},
      {"NULL", [](TzoUniValue* v) { v->SetDataType(ftInteger); }, String()},
      {"variant", [](TzoUniValue* v) { v->SetAsVariant(Variant(5)); }, String()},
  };
  for (const TCase& c : cases) {
    PValue v = MakeValue();
    c.Fill(v.get());
    TStringStream out;
    v->SaveToStream(&out);
    EXPECT_EQ(out.DataString(), c.Bytes) << c.Name;
  }
}

// The sizes 1000, 3, 40 and 0 take one value through growing and shrinking. The leading bytes must
// survive each move of the storage, as far as the new size reaches.
TEST(UniValueStreams, LargeContentMovesBetweenInlineAndHeapStorage) {
  PValue v = MakeTyped(ftBlob);
  const String big(1000, 'x');
  v->SetAsString(big);
  // A blob has no terminating zero, unlike a string, so the size equals the text length.
  EXPECT_EQ(v->DataSize(), 1000);
  EXPECT_EQ(v->AsString(), big);
  v->SetDataSize(3);
  EXPECT_EQ(v->AsString(), "xxx");
  v->SetDataSize(40);  // grows with zero bytes
  // The 3 old bytes stay in front and 37 zero bytes fill up to 40.
  EXPECT_EQ(v->AsString(), String("xxx") + String(37, '\0'));
  v->SetDataSize(0);
  // For a blob, size 0 and NULL are the same state.
  EXPECT_TRUE(v->IsNull());
}

// ---- Order of NULLs ------------------------------------------------------------------------

TEST(UniValueCompare, NullsSortByTheNullsFirstRule) {
  PValue five = MakeValue();
  five->SetAsInteger(5);
  PValue null1 = MakeTyped(ftInteger);
  PValue null2 = MakeTyped(ftInteger);
  struct TCase {
    const char* Name;
    TzoUniValue* A;
    TzoUniValue* B;
    bool NullsFirst;
    Integer Sign;
  };
  const TCase cases[] = {
      {"NULL, 5", null1.get(), five.get(), false, 1},
      {"NULL, 5 nulls first", null1.get(), five.get(), true, -1},
      {"5, NULL", five.get(), null1.get(), false, -1},
      {"5, NULL nulls first", five.get(), null1.get(), true, 1},
      {"NULL, NULL", null1.get(), null2.get(), false, 0},
      {"NULL, NULL nulls first", null1.get(), null2.get(), true, 0},
      {"nil, 5", nullptr, five.get(), false, 1},
  };
  for (const TCase& c : cases) {
    Integer r = CompareUniValues(c.A, c.B, false, c.NullsFirst);
    // The result is reduced to -1, 0 or 1, because callers may rely on its sign but not on its
    // size.
    EXPECT_EQ((r > 0) - (r < 0), c.Sign) << c.Name;
  }
}

// ---- Form resources ----------------------------------------------------------------------

TEST(UniValueStreaming, WhatIsWrittenForEachState) {
  struct TCase {
    const char* Name;
    PValue (*Make)();
    std::vector<String> Props;
  };
  const TCase cases[] = {
      {"typed with content",
       [] {
         PValue v = MakeValue();
         v->SetAsInteger(5);
         return v;
       },
       {"DataType", "Data"}},
      {"typed NULL", [] { return MakeTyped(ftInteger); }, {"DataType"}},
      {"fresh", [] { return MakeValue(); }, {}},
      {"variant",
       [] {
         PValue v = MakeValue();
         v->SetAsVariant(Variant(5));
         return v;
       },
       {"DataType"}},
      {"structured type", [] { return MakeTyped(ftGuid); }, {"DataType"}},
      {"type not stored",
       [] {
         PValue v = MakeValue();
         v->SetStoreDataType(false);
         v->SetAsString("x");
         return v;
       },
       {"Data"}},
      {"data not stored",
       [] {
         // This class from the fixture keeps its properties out of the resource, so even a typed
         // value with content writes nothing.
         PValue v(New<TNoDataValue>());
         v->SetAsString("x");
         return v;
       },
       {}},
  };
  for (const TCase& c : cases) {
    PValue v = c.Make();
    std::vector<String> names;
    // The names are compared in the order written. "DataType" must come before "Data", because the
    // reader needs the type to choose the accessor that reads the content.
    for (const TWrittenProp& p : ListProps(WriteValueProps(v.get()))) names.push_back(p.Name);
    EXPECT_EQ(names, c.Props) << c.Name;
  }
}

TEST(UniValueStreaming, PublishedPropertiesWorkByName) {
  TPropList props = GetPropInfos(TzoUniValue::StaticClass());
  // "Data" is not among the published properties although it is written to resources. It can
  // therefore not be reached by name as these three can.
  ASSERT_EQ(props.size(), 3u);
  EXPECT_EQ(props[0]->Name(), "DataType");
  EXPECT_EQ(props[1]->Name(), "IsNull");
  EXPECT_EQ(props[2]->Name(), "Value");
  // Without a default there is no type that the writer would leave out for being the usual one.
  EXPECT_FALSE(props[0]->HasDefault());

  PValue v = MakeValue();
  // Setting Value by name acts like a text write, so it also gives the untyped value the type
  // ftString.
  SetStrProp(v.get(), "Value", "12");
  EXPECT_EQ(GetEnumProp(v.get(), "DataType"), "ftString");
  EXPECT_EQ(GetOrdProp(v.get(), "IsNull"), 0);
  // IsNull and Value repeat what DataType and Data already hold, so neither is stored.
  EXPECT_FALSE(IsStoredProp(v.get(), "IsNull"));
  EXPECT_FALSE(IsStoredProp(v.get(), "Value"));
  EXPECT_TRUE(IsStoredProp(v.get(), "DataType"));
  // Ordinal 1 is True, which clears the value.
  SetOrdProp(v.get(), "IsNull", 1);
  EXPECT_TRUE(v->IsNull());
  EXPECT_EQ(GetStrProp(v.get(), "Value"), "");
}

TEST(UniValueStreaming, ReadsTypeThenData) {
  PValue src = MakeValue();
  src->SetAsString("hello");
  // The target starts untyped, so its type can come from nowhere but the stream.
  PCounting dst = MakeCounting();
  ReadValueProps(WriteValueProps(src.get()), dst.get());
  EXPECT_EQ(dst->DataType(), ftString);
  EXPECT_EQ(dst->AsString(), "hello");
}

TEST(UniValueStreaming, DataTheAccessorDoesNotReadIsSkipped) {
  // "Data" for a value whose type streams nothing, followed by another property: the
  // reader must stay in step and read the property after it.
  TStringStream s;
  {
    // The inner scope destroys the writer before DataString is read, because a TWriter buffers its
    // output and flushes it when it goes away.
    TWriter w(&s);
    w.WriteStr("Data");
    w.WriteInteger(5);
    w.WriteStr("Value");
    w.WriteString("after");
    // The end mark closes the property list and tells the reader to stop.
    w.WriteListEnd();
  }
  PValue v = MakeTyped(ftVariant);  // a fixed type: variants read no "Data"
  ReadValueProps(s.DataString(), v.get());
  // Had the 5 been left unread, the reader would have taken it for the next property name.
  EXPECT_EQ(v->AsString(), "after");


  TStringStream only;
  {
    TWriter w(&only);
    w.WriteStr("Data");
    w.WriteString("ignored");
    w.WriteListEnd();
  }
  // Here the skipped item is a string and the last property, so the reader must step over another
  // kind of item and then find the end mark.
  PValue guid = MakeTyped(ftGuid);
  EXPECT_NO_THROW(ReadValueProps(only.DataString(), guid.get()));
  EXPECT_TRUE(guid->IsNull());
}

// A component with a value, as grids, columns and filters hold them.
class TValueOwner : public TComponent {
 public:
  explicit TValueOwner(TComponent* AOwner) : TComponent(AOwner) {
    // The value is not a component, so TComponent does not free it. The owner makes it here and
    // frees it in its destructor.
    FValue = New<TzoUniValue>(false, false);
  }
  ~TValueOwner() override { FreeObject(FValue); }
  static TClass StaticClass() {
    // The class is built on the first call and kept, so later calls return the same one. The
    // property has no setter: the streaming code fetches the existing value through the getter and
    // fills it, which yields names such as "Value.DataType".
    static TClass C = TClassBuilder<TValueOwner>("TValueOwner", TComponent::StaticClass())
                          .Prop<&TValueOwner::Value, nullptr>("Value", TypeInfoOf<TzoUniValue*>())
                          .Build();
    return C;
  }
  // The streaming code asks the object for its class. Without this override it would get
  // TComponent's and never find the Value property.
  TClass ClassType() const override { return StaticClass(); }
  TzoUniValue* Value() const { return FValue; }

 private:
  TzoUniValue* FValue;
};

// Form text must read the same under any locale. The separator is changed for display only: the
// resource keeps 1.5 with a point, while AsString gives "1,5".
TEST(UniValueStreaming, FormTextRoundTripUnderACommaDecimalSeparator) {
  FormatSettings.DecimalSeparator = U',';
  TOwnedPtr<TValueOwner> a(New<TValueOwner>(nullptr));
  a->SetName("Owner1");
  a->Value()->SetAsFloat(1.5);
  TStringStream bin;
  WriteComponent(&bin, a.get());
  const String text = ObjectBinaryToText(bin.DataString());
  EXPECT_NE(text.find("Value.DataType = ftFloat"), String::npos) << text;
  EXPECT_NE(text.find("Value.Data = 1.5"), String::npos) << text;
  // IsNull is published but not stored, so it must leave no trace in the text.
  EXPECT_EQ(text.find("IsNull"), String::npos) << text;

  TOwnedPtr<TValueOwner> b(New<TValueOwner>(nullptr));
  ReadComponentResText(text, b.get());
  EXPECT_EQ(b->Value()->DataType(), ftFloat);
  EXPECT_EQ(b->Value()->AsFloat(), 1.5);
  // The comma shows that the changed separator was in force throughout, so the point in the form
  // text came from the streaming code.
  EXPECT_EQ(b->Value()->AsString(), "1,5");
}

}  // namespace
