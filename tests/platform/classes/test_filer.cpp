// TReader and TWriter: the typed values, and the published and defined properties of one
// component in both stream forms.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/classes/compstream.h"
#include "platform/classes/objtext.h"
#include "platform/rtl/formatsettings.h"
#include "tests/platform/classes/streaming_fixture.h"

using namespace streaming_fixture;

namespace {

// Gives back the raw bytes that a writer body leaves in an in-memory stream, so a test can check
// sizes and type bytes or wrap the result in a new stream for a TReader. The bytes hold just what
// body wrote: no signature or component header is added.
String Written(const std::function<void(TWriter&)>& body) {
  TStringStream s;
  TWriter w(&s);
  body(w);
  return s.DataString();
}

// Turns the outcome of f into text that a test can compare. A call that does not throw yields "(no
// exception)", so a missing error shows up as a text mismatch. Something thrown that is not an
// Exception passes through to the test.
String Message(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "(no exception)";
}

// ---- values ---------------------------------------------------------------------------------

TEST(FilerValues, IntegersTakeTheSmallestFormExceptInt64) {
  struct Case {
    Integer Value;
    TValueType Type;
    size_t Size;
  };
  // Each size is one type byte plus the payload: 1, 2 or 4 bytes. The rows sit on the edges of the
  // ranges, so 127 still fits in 2 bytes, 128 needs 3 and 32768 needs 5.
  const Case cases[] = {{0, vaInt8, 2},         {-128, vaInt8, 2},     {127, vaInt8, 2},
                        {128, vaInt16, 3},      {-32768, vaInt16, 3},  {32768, vaInt32, 5},
                        {INT32_MIN, vaInt32, 5}};
  for (const Case& c : cases) {
    String s = Written([&](TWriter& w) { w.WriteInteger(c.Value); });
    EXPECT_EQ(s.size(), c.Size) << c.Value;
    EXPECT_EQ(s[0], char(c.Type)) << c.Value;
    TStringStream in(s);
    TReader r(&in);
    EXPECT_EQ(r.ReadInteger(), c.Value);
    EXPECT_EQ(r.Position(), Int64(c.Size));  // never reads ahead
  }
  // The Int64 argument selects the fixed 64-bit form however small the number is: one type byte
  // plus eight bytes of payload gives 9, even for 5.
  String s = Written([](TWriter& w) { w.WriteInteger(Int64(5)); });
  ASSERT_EQ(s.size(), 9u);
  EXPECT_EQ(s[0], char(vaInt64));
}

TEST(FilerValues, TypedReadsAcceptTheirKinds) {
  // Each row: what is written, then which reads accept it and what they answer.
  String ints = Written([](TWriter& w) {
    w.WriteInteger(Int64(1) << 40);
    w.WriteInteger(Int64(-3));
    w.WriteFloat(2.5L);
    w.WriteCurrency(Currency::FromRaw(12345));
    w.WriteSingle(0.5f);
    w.WriteDate(TDateTime(3.25));
  });
  TStringStream in(ints);
  TReader r(&in);
  // 2^40 does not fit the 32-bit result, so the read has to fail instead of cutting the value
  // down. The offset in the message is that of the value, here the first one in the stream.
  EXPECT_EQ(Message([&] { r.ReadInteger(); }), "Integer value out of range at offset 0");
  // Go back to the start, so that the same value can be read again by ReadInt64, which has room
  // for it.
  r.SetPosition(0);
  EXPECT_EQ(r.ReadInt64(), Int64(1) << 40);
  EXPECT_EQ(r.ReadInteger(), -3);  // a 64-bit value within range
  // From here the kind read differs from the kind written. Currency counts ten-thousandths, so the
  // float 2.5 becomes raw 25000, and raw 12345 reads as the float 1.2345 on the next line.
  EXPECT_EQ(r.ReadCurrency().Raw(), 25000);
  EXPECT_EQ(r.ReadFloat(), 1.2345L);
  EXPECT_EQ(r.ReadFloat(), 0.5L);
  EXPECT_EQ(r.ReadDate().Value, 3.25);
  EXPECT_EQ(r.Position(), Int64(ints.size()));

  String strs = Written([](TWriter& w) {
    w.WriteString("\xC3\xA4\xFF");
    w.WriteWideString(u"\u00E4");
    w.WriteIdent("True");
    w.WriteIdent("Other");
    w.WriteChar('x');
    w.WriteInteger(65);
  });
  TStringStream in2(strs);
  TReader r2(&in2);
  EXPECT_EQ(r2.ReadWideString(), WideString(u"\u00E4\u00FF"));  // the stray byte as its value
  // The wide string comes back through the byte-string read as UTF-8, so the one character U+00E4
  // becomes two bytes.
  EXPECT_EQ(r2.ReadString(), "\xC3\xA4");
  EXPECT_EQ(r2.ReadIdent(), "True");
  // An identifier is not accepted as a string. Offset 13 is where "Other" starts, and the refused
  // read must leave the stream there: the next ReadIdent gets "Other" without any SetPosition in
  // between.
  EXPECT_EQ(Message([&] { r2.ReadString(); }), "Invalid property value at offset 13");
  EXPECT_EQ(r2.ReadIdent(), "Other");
  EXPECT_EQ(r2.ReadChar(), 'x');
  // The last value was written as the integer 65, which a character read accepts as a character
  // code.
  EXPECT_EQ(r2.ReadWideChar(), u'A');
}

TEST(FilerValues, CurrencyFromFloatsRoundsHalvesToEven) {
  String s = Written([](TWriter& w) {
    // Scaled by 10000, the first two values are 0.5 and 1.5. Both are halves, and the even
    // neighbours are 0 and 2. The third becomes 1e34, far above the 64-bit limit of about 9.2e18.
    w.WriteFloat(0.00005L);
    w.WriteFloat(0.00015L);
    w.WriteFloat(1e30L);
  });
  TStringStream in(s);
  TReader r(&in);
  EXPECT_EQ(r.ReadCurrency().Raw(), 0);
  EXPECT_EQ(r.ReadCurrency().Raw(), 2);
  // Each float takes 11 bytes, a type byte and ten of payload, so the third one starts at offset
  // 22.
  EXPECT_EQ(Message([&] { r.ReadCurrency(); }), "Floating point overflow at offset 22");
}

TEST(FilerValues, VariantsKeepTheirKinds) {
  const Variant values[] = {Unassigned(), Null(),           Variant(5),          Variant(7LL),
                            Variant(1.5),  Variant(0.25f),   Variant(Currency::FromRaw(7)),
                            Variant(TDateTime(2.0)),         Variant(String("s")), Variant(WideString(u"w")),
                            Variant(true), VarArrayOf({Variant(1), Variant(String("x"))})};
  for (const Variant& v : values) {
    String s = Written([&](TWriter& w) { w.WriteVariant(v); });
    TStringStream in(s);
    TReader r(&in);
    Variant back = r.ReadVariant();
    // Arrays are expected back as arrays of variants, whatever their element type was. The bit
    // test binds tighter than the conditional, so a value that is not an array is compared with
    // its own type.
    EXPECT_EQ(VarType(back), VarType(v) & varArray ? Word(varArray | varVariant) : VarType(v));
    // Unassigned and Null carry no value beyond their type, which the check above has already
    // covered.
    if (!VarIsEmpty(v) && !VarIsNull(v)) {
      EXPECT_TRUE(back == v) << VarToStr(v);
    }
  }
  // A BCD variant has no form in the stream, so the writer must refuse it instead of storing
  // something that reads back as another kind.
  EXPECT_THROW(Written([](TWriter& w) { w.WriteVariant(VarFMTBcdCreate(TBcd())); }), EWriteError);
}

TEST(FilerValues, SkipValueLandsAfterEveryKind) {
  // Writes twenty values and then the marker "end". The string of 300 bytes is too long for a
  // one-byte length. The nested lists count as one value, and so does the collection with its
  // item.
  String s = Written([](TWriter& w) {
    w.WriteInteger(1); w.WriteInteger(1000); w.WriteInteger(100000); w.WriteInteger(Int64(1));
    w.WriteFloat(1); w.WriteSingle(1); w.WriteCurrency(Currency()); w.WriteDate(TDateTime());
    w.WriteString("a"); w.WriteString(String(300, 'b')); w.WriteUTF8Str("c"); w.WriteWideString(u"d");
    w.WriteIdent("e"); w.WriteBoolean(false); w.WriteIdent("nil"); w.WriteIdent("Null");
    w.WriteIdentSet({"x"}); w.WriteBinary(String("\0\1", 2));
    w.WriteListBegin(); w.WriteListBegin(); w.WriteListEnd(); w.WriteInteger(1); w.WriteListEnd();
    // A collection built by hand: an integer ahead of the item, the item's own list with the
    // property P = 1, then one list end for the item and one for the collection.
    w.WriteValue(vaCollection); w.WriteInteger(0); w.WriteListBegin(); w.WriteStr("P"); w.WriteInteger(1);
    w.WriteListEnd(); w.WriteListEnd();
    w.WriteString("end");
  });
  TStringStream in(s);
  TReader r(&in);
  // Twenty is the number of top-level values above and must change with them. A skip that stops
  // too early or too late would leave the reader somewhere other than at "end".
  for (int i = 0; i < 20; ++i) r.SkipValue();
  EXPECT_EQ(r.ReadString(), "end");
  EXPECT_EQ(r.Position(), Int64(s.size()));
}

TEST(FilerValues, NamesLongerThan255BytesAreRefused) {
  // The length of a name is stored in one byte, so 255 is the longest and 256 is the first to be
  // refused. Set elements have a lower limit too: an empty one is an error.
  EXPECT_THROW(Written([](TWriter& w) { w.WriteStr(String(256, 'a')); }), EWriteError);
  EXPECT_THROW(Written([](TWriter& w) { w.WriteIdentSet({""}); }), EWriteError);
}

// ---- properties -----------------------------------------------------------------------------

class FilerProps : public ::testing::Test {
 protected:
  // The class registry and the log of loaded components outlive a single test, so each test
  // registers the classes it needs and starts with an empty log.
  void SetUp() override {
    RegisterFixtureClasses();
    LoadedLog().clear();
  }
  void TearDown() override {
    for (TComponent* c : FMade) c->Free();
  }
  // Makes a component without an owner and records it, so that TearDown frees it even when the
  // test stops at a failed assertion. Don't free the result in the test as well.
  TTestComp* Make(const String& name = String()) {
    auto* c = New<TTestComp>(nullptr);
    c->SetName(name);
    FMade.push_back(c);
    return c;
  }
  // Sets every published property kind to a value other than its default.
  static void Fill(TTestComp* c) {
    c->SetInt(-42);
    // Above 2147483647, so the value survives only if it is handled as unsigned.
    c->SetCard(4000000000u);
    c->SetBig(Int64(1) << 50);
    c->SetCh('\x01');
    c->SetWCh(u'\u20AC');
    // Lies above U+FFFF, so it would need two UTF-16 units, unlike the single-unit character set
    // just before it.
    c->SetCodePoint(U'\U0001F600');
    c->SetFlag(true);
    c->SetShape(shTriangle);
    c->SetShapes(TShapes{shCircle, shTriangle});
    c->SetDbl(0.1);
    c->SetExt(1.0L / 3.0L);
    c->SetSgl(0.3f);
    c->SetCur(Currency::FromRaw(-98765));
    c->SetWhen(TDateTime(45000.5));
    c->SetDay(TDateTime(45001));
    // The length is given because the text holds a zero byte, which would otherwise end it after
    // "a". The byte 0xFF and the quote need escaping in the text form.
    c->SetStr(String("a\0b\xFF'q", 6));
    // 0xD800 is half of a surrogate pair and stands alone here. It has no valid UTF-8 form, so the
    // text form must write it as the number 55296.
    c->SetWStr(WideString(u"w\u00E4") + char16_t(0xD800));
    c->SetShort("short");
    c->SetVar(Variant(12.5));
    c->SetTint(0xFF);
    c->Font()->SetName("Tahoma");
    c->Font()->SetSize(11);
    c->Font()->SetTint(0x123456);
    auto* i1 = static_cast<TTestItem*>(c->Items()->Add());
    i1->SetWidth(10);
    i1->SetCaption("first");
    // The second item keeps its defaults, so it must be written as an empty item and still count
    // when read back.
    c->Items()->Add();
    c->Lines()->Add("one");
    c->Lines()->Add("two");
    // Zero has to be written here: the expected text below contains "Cond = 0", while a fresh
    // component leaves Cond out.
    c->SetCond(0);
    // These two fields are set directly and reach the stream as the defined properties Extra and
    // Blob, which come after the published ones.
    c->FExtra = 99;
    c->FBlob = String("\0\x01\x02", 3);
  }
  static void ExpectSame(TTestComp* a, TTestComp* b) {
    EXPECT_EQ(a->Int(), b->Int());
    EXPECT_EQ(a->Card(), b->Card());
    EXPECT_EQ(a->Big(), b->Big());
    EXPECT_EQ(a->Ch(), b->Ch());
    EXPECT_EQ(a->WCh(), b->WCh());
    EXPECT_EQ(a->CodePoint(), b->CodePoint());
    EXPECT_EQ(a->Flag(), b->Flag());
    EXPECT_EQ(a->Shape(), b->Shape());
    EXPECT_EQ(a->Shapes(), b->Shapes());
    EXPECT_EQ(a->Dbl(), b->Dbl());
    EXPECT_EQ(a->Ext(), b->Ext());
    EXPECT_EQ(a->Sgl(), b->Sgl());
    EXPECT_EQ(a->Cur(), b->Cur());
    EXPECT_EQ(a->When().Value, b->When().Value);
    EXPECT_EQ(a->Day().Value, b->Day().Value);
    EXPECT_EQ(a->Str(), b->Str());
    EXPECT_EQ(a->WStr(), b->WStr());
    EXPECT_EQ(a->Short(), b->Short());
    EXPECT_TRUE(a->Var() == b->Var());
    EXPECT_EQ(a->Tint(), b->Tint());
    EXPECT_EQ(a->Font()->Name(), b->Font()->Name());
    EXPECT_EQ(a->Font()->Size(), b->Font()->Size());
    EXPECT_EQ(a->Font()->Tint(), b->Font()->Tint());
    // Stops this helper when the counts differ, because the loop would index past the end of the
    // shorter collection. It returns only from ExpectSame, and the calling test goes on.
    ASSERT_EQ(a->Items()->Count(), b->Items()->Count());
    for (Integer i = 0; i < a->Items()->Count(); ++i) {
      EXPECT_EQ(a->Items()->Item(i)->Width(), b->Items()->Item(i)->Width());
      EXPECT_EQ(a->Items()->Item(i)->Caption(), b->Items()->Item(i)->Caption());
    }
    EXPECT_EQ(a->Lines()->Text(), b->Lines()->Text());
    EXPECT_EQ(a->Cond(), b->Cond());
    EXPECT_EQ(a->FExtra, b->FExtra);
    EXPECT_EQ(a->FBlob, b->FBlob);
  }
  // Holds the components that TearDown frees. Add only those without an owner that the test does
  // not free itself, or they would be freed twice.
  std::vector<TComponent*> FMade;
};

TEST_F(FilerProps, DefaultsAreOmitted) {
  TTestComp* c = Make();
  // A collection is written whenever it is stored, empty or not: a constructor may make
  // default items, so an empty one is data too.
  EXPECT_EQ(ComponentToString(c, true), "object TTestComp\n  Items = <>\nend\n");
  // A name shows up in the header as "Named: " ahead of the class and not as a property. Without
  // one, the header is the class alone.
  c->SetName("Named");
  EXPECT_EQ(ComponentToString(c, true), "object Named: TTestComp\n  Items = <>\nend\n");
  EXPECT_EQ(c->LazyReads, 0);  // the stored predicate came first
}

TEST_F(FilerProps, EveryKindInDeclarationOrderThenDefined) {
  TTestComp* c = Make("C");
  Fill(c);
  // The suffixes s, c, d and W keep single, currency, date and wide values apart, so that reading
  // restores the same kind. The double 0.1 is written with 20 significant digits, which shows its
  // binary error, while the single gets just 0.3. Tint 0xFF has an identifier, but 0x123456 has
  // none and appears as 1193046. Sub-objects are written as dotted paths such as Font.Name.
  EXPECT_EQ(ComponentToString(c, true),
            "object C: TTestComp\n"
            "  Int = -42\n"
            "  Card = 4000000000\n"
            "  Big = 1125899906842624\n"
            "  Ch = #1\n"
            "  WCh = '\xE2\x82\xAC'W\n"
            "  CodePoint = '\xF0\x9F\x98\x80'W\n"
            "  Flag = True\n"
            "  Shape = shTriangle\n"
            "  Shapes = [shCircle, shTriangle]\n"
            "  Dbl = 0.10000000000000000555\n"
            "  Ext = 0.33333333333333333334\n"
            "  Sgl = 0.3s\n"
            "  Cur = -9.8765c\n"
            "  When = 45000.5d\n"
            "  Day = 45001d\n"
            "  Str = 'a'#0'b'#255'''q'\n"
            "  WStr = 'w\xC3\xA4'#55296W\n"
            "  Short = 'short'\n"
            "  Var = 12.5\n"
            "  Tint = tnRed\n"
            "  Font.Name = 'Tahoma'\n"
            "  Font.Size = 11\n"
            "  Font.Tint = 1193046\n"
            "  Items = <\n"
            "    item\n"
            "      Width = 10\n"
            "      Caption = 'first'\n"
            "    end\n"
            "    item\n"
            "    end>\n"
            "  Lines.Strings = (\n"
            "    'one'\n"
            "    'two')\n"
            "  Cond = 0\n"
            "  Extra = 99\n"
            "  Blob = {\n"
            "    000102}\n"
            "end\n");
}

TEST_F(FilerProps, RoundTripInBothForms) {
  for (bool asText : {false, true}) {
    SCOPED_TRACE(asText ? "text" : "binary");
    TTestComp* a = Make("C");
    Fill(a);
    String s = ComponentToString(a, asText);
    TTestComp* b = Make();
    StringToComponent(s, b, asText);
    // The target was made without a name, so "C" can only have come from the stream.
    EXPECT_EQ(b->Name(), "C");
    ExpectSame(a, b);
    EXPECT_EQ(ComponentToString(b, asText), s);  // and deterministic
  }
}

TEST_F(FilerProps, CommaDecimalSeparatorChangesNothing) {
  TTestComp* a = Make("C");
  Fill(a);
  // The reference text is taken before the separators change. With the new settings, a writer that
  // used them would turn 12.5 into 12,5, and a reader that used them could take the point in
  // 45000.5 for a thousands mark.
  String plain = ComponentToString(a, true);
  FormatSettings.DecimalSeparator = U',';
  FormatSettings.ThousandSeparator = U'.';
  EXPECT_EQ(ComponentToString(a, true), plain);
  TTestComp* b = Make();
  StringToComponent(plain, b, true);
  ExpectSame(a, b);
}

TEST_F(FilerProps, StoredPredicateIsAskedBeforeTheGetter) {
  TTestComp* c = Make("C");
  ComponentToString(c, false);
  EXPECT_EQ(c->LazyReads, 0);
  // The check looks at the field because calling Lazy() would create the object, as the next line
  // relies on. Writing a component must not bring it into being.
  EXPECT_EQ(c->FLazy, nullptr);
  c->Lazy()->SetName("made");
  EXPECT_NE(ComponentToString(c, true).find("  Lazy.Name = 'made'\n"), String::npos);
  TTestComp* d = Make();
  StringToComponent(ComponentToString(c, false), d, false);
  // Reading "Lazy.Name" has to go through the getter, which creates the object in the target
  // before its name is set.
  ASSERT_NE(d->FLazy, nullptr);
  EXPECT_EQ(d->FLazy->Name(), "made");
}

TEST_F(FilerProps, WriteOnlyAndReadOnlyDefinedProperties) {
  TTestComp* c = Make("C");
  c->SetSecret("hidden");
  // Secret has been set but does not appear, since a property without a getter cannot be written.
  EXPECT_EQ(ComponentToString(c, true), "object C: TTestComp\n  Items = <>\nend\n");
  // Legacy is the opposite of a property that only writes: the reader accepts it and keeps the
  // identifier as plain text, and the output below leaves it out.
  StringToComponent("object C: TTestComp\n  Secret = 'x'\n  Legacy = bsFlat\nend", c, true);
  EXPECT_EQ(c->FSecret, "x");
  EXPECT_EQ(c->FLegacy, "bsFlat");
  EXPECT_EQ(ComponentToString(c, true), "object C: TTestComp\n  Items = <>\nend\n");
}

TEST_F(FilerProps, CollectionIsClearedInsideOneUpdate) {
  TTestComp* a = Make("C");
  static_cast<TTestItem*>(a->Items()->Add())->SetCaption("only");
  TTestComp* b = Make();
  // These three items must be gone after the read, not merged with the one from the stream.
  for (int i = 0; i < 3; ++i) b->Items()->Add();
  // The Add calls above may have counted updates of their own, so only the difference made by the
  // read is checked. One update has to cover the clearing, the new item and its caption.
  Integer before = b->Items()->UpdatesSeen;
  StringToComponent(ComponentToString(a, false), b, false);
  ASSERT_EQ(b->Items()->Count(), 1);
  EXPECT_EQ(b->Items()->Item(0)->Caption(), "only");
  EXPECT_EQ(b->Items()->UpdatesSeen - before, 1);
  // An empty collection in the stream empties the one read into.
  StringToComponent("object C: TTestComp\n  Items = <>\nend", b, true);
  EXPECT_EQ(b->Items()->Count(), 0);
}

TEST_F(FilerProps, PersistentPropertyHoldingACollection) {
  TTestComp* a = Make("C");
  TTestItems* coll = New<TTestItems>(nullptr);
  static_cast<TTestItem*>(coll->Add())->SetWidth(5);
  a->SetData(coll);
  String text = ComponentToString(a, true);
  EXPECT_NE(text.find("  Data = <\n    item\n      Width = 5\n    end>\n"), String::npos) << text;
  // Reading fills the collection that the property already holds and does not make a new one, so
  // the target has to be assigned beforehand. Its two items show that the old content is cleared.
  TTestItems* target = New<TTestItems>(nullptr);
  target->Add();
  target->Add();
  TTestComp* b = Make();
  b->SetData(target);
  StringToComponent(text, b, true);
  ASSERT_EQ(target->Count(), 1);
  EXPECT_EQ(target->Item(0)->Width(), 5);
  // Data does not take ownership of the collections, so the test frees them.
  coll->Free();
  target->Free();
}

TEST_F(FilerProps, EventsBindToPublishedMethodsOfTheRoot) {
  TTestComp* c = Make("C");
  StringToComponent("object C: TTestComp\n  OnClick = HandleClick\n  OnChange = HandleChange\nend", c,
                    true);
  // Stop here if the event was not bound, since the next line calls it.
  ASSERT_TRUE(bool(c->OnClick()));
  c->OnClick()(c);
  ASSERT_EQ(c->Clicks.size(), 1u);
  c->OnChange()(c, 17);
  EXPECT_EQ(c->LastCode, 17);
  EXPECT_EQ(ComponentToString(c, true),
            "object C: TTestComp\n  Items = <>\n  OnClick = HandleClick\n  OnChange = HandleChange\nend\n");
  // A handler that is not a published method cannot be named, so it is not written.
  c->SetOnClick([](TObject*) {});
  c->SetOnChange(nullptr);
  EXPECT_EQ(ComponentToString(c, true), "object C: TTestComp\n  Items = <>\nend\n");
}

TEST_F(FilerProps, MalformedPropertiesNameTheLine) {
  struct Case {
    const char* Prop;
    const char* Message;
  };
  const Case cases[] = {
      {"Nope = 1", "Property Nope does not exist on line 2"},
      {"Font.Nope = 1", "Property Nope does not exist on line 2"},
      {"Int.X = 1", "Invalid property path on line 2"},
      {"Shape = shNone", "Invalid property value on line 2"},
      {"Shapes = [shCircle, shNone]", "Invalid property value on line 2"},
      {"Flag = 5", "Invalid property value on line 2"},
      {"Int = 'a'", "Invalid property value on line 2"},
      {"Int = 99999999999", "Integer value out of range on line 2"},
      {"Tint = tnBlue", "Invalid property value on line 2"},
      {"Ch = 'ab'", "Invalid property value on line 2"},
      {"Items = 5", "Invalid property value on line 2"},
      {"Font = <>", "Invalid property value on line 2"},
      {"Font = nil", "Property Font is read-only on line 2"},
      {"Int = <>", "Invalid property value on line 2"},
      {"Sgl = 1e300", "Floating point overflow on line 2"},
      {"Items = <\n item\n Nope = 1\n end>", "Property Nope does not exist on line 4"},
      {"OnClick = Nothing", "Method 'Nothing' not found on line 2"},
      {"OnClick = HandleChange",
       "Method HandleChange does not match the event OnClick of type TNotifyEvent on line 2"},
      {"Link = Nobody", "Unresolved reference to 'Nobody' on line 2"},
      {"Extra = 'x'", "Invalid property value on line 2"},
      {"Blob = 5", "Invalid property value on line 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Prop);
    TTestComp* t = Make();
    try {
      StringToComponent(String("object C: TTestComp\n  ") + c.Prop + "\nend", t, true);
      // Reached only when the read did not throw. Without this line, malformed input that was
      // accepted would pass unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
    // The loading state has to be cleared on the error path too, or the component would go on
    // behaving as if it were still being read.
    EXPECT_FALSE(t->ComponentState().Contains(csLoading));
  }
}

TEST_F(FilerProps, BinaryErrorsNameTheOffset) {
  TTestComp* t = Make();
  String bin = ObjectTextToBinary("object C: TTestComp\n  Nope = 1\nend");
  // The offset is that of the value: 4 bytes of signature, 10 for the class name with its length
  // byte, 2 for "C" and 5 for "Nope" make 21.
  EXPECT_EQ(Message([&] { StringToComponent(bin, t, false); }),
            "Property Nope does not exist at offset 21");
  // Names only the binary form can hold.
  for (const char* name : {"Font.", ".Int", "Font..Name"}) {
    // Builds the component by hand, because the text form cannot express a path with an empty part
    // at its end, at its start or in the middle. The first list end closes the properties and the
    // second closes the child components.
    TStringStream s;
    TWriter w(&s);
    w.WriteSignature();
    w.WriteStr("TTestComp");
    w.WriteStr("C");
    w.WriteStr(name);
    w.WriteInteger(1);
    w.WriteListEnd();
    w.WriteListEnd();
    // Only the 21 characters of the message itself are compared, since the offset that follows
    // depends on the length of the name.
    EXPECT_EQ(Message([&] { StringToComponent(s.DataString(), t, false); }).substr(0, 21),
              "Invalid property path")
        << name;
  }
}

TEST_F(FilerProps, AHandledErrorSkipsThatValueOnly) {
  TTestComp* t = Make();
  std::vector<String> seen;
  String text =
      "object C: TTestComp\n"
      "  Nope = (1 2 <item end>)\n"
      "  Shape = shNone\n"
      "  Items = <\n    item\n      Width = 'x'\n      Caption = 'kept'\n    end>\n"
      "  Int = 5\n"
      "  Link = Nobody\n"
      "end";
  TTextLineMap lines;
  String bin = ObjectTextToBinary(text, &lines);
  TStringStream in(bin);
  TReader r(&in);
  // With the line map filled by the conversion, the reader of the binary form can report lines of
  // the source text instead of offsets.
  r.SetLineMap(&lines);
  r.SetOnError([&](TReader*, const String& msg, bool& handled) {
    seen.push_back(msg);
    handled = true;
  });
  r.ReadRootComponent(t);
  EXPECT_EQ(t->Int(), 5);
  // The refused value leaves Shape as it was. In the collection below, only the bad Width is lost,
  // and the item keeps its Caption.
  EXPECT_EQ(t->Shape(), shCircle);
  ASSERT_EQ(t->Items()->Count(), 1);
  EXPECT_EQ(t->Items()->Item(0)->Caption(), "kept");
  EXPECT_EQ(t->Link(), nullptr);
  const std::vector<String> expected = {
      "Property Nope does not exist on line 2", "Invalid property value on line 3",
      "Invalid property value on line 6", "Unresolved reference to 'Nobody' on line 10"};
  EXPECT_EQ(seen, expected);
}

// A class whose setter refuses values, as real components do.
class TStrict : public TTestComp {
 public:
  explicit TStrict(TComponent* AOwner) : TTestComp(AOwner) {}
  static TClass StaticClass() {
    static TClass c = TClassBuilder<TStrict>("TStrict", TTestComp::StaticClass())
                          .Prop<&TStrict::Positive, &TStrict::SetPositive>("Positive", TypeInfoOf<Integer>())
                          .Default(1)
                          .Build();
    return c;
  }
  // Streaming finds the properties through this override. Without it, the object would present
  // itself as TTestComp and Positive would be unknown.
  TClass ClassType() const override { return StaticClass(); }
  Integer Positive() const { return FPositive; }
  void SetPositive(Integer v) {
    // Throws before the assignment, so a refused value leaves the old one in place.
    if (v <= 0) throw ERangeError("Must be positive");
    FPositive = v;
  }

 private:
  Integer FPositive = 1;
};

TEST_F(FilerProps, ASetterErrorIsWrappedWithThePropertyAndPlace) {
  // TStrict is local to these tests and is not registered. Reading works because the root object
  // is passed in and does not have to be created from its class name.
  auto* t = New<TStrict>(nullptr);
  FMade.push_back(t);
  const String text = "object S: TStrict\n  Positive = 0\n  Int = 3\nend";
  // With no handler the error ends the read, and its message adds the property and the line to the
  // setter's own text. The second half repeats the read with a handler, which gets the same
  // message, and Int is then still read.
  EXPECT_EQ(Message([&] { StringToComponent(text, t, true); }),
            "Error reading Positive on line 2: Must be positive");
  std::vector<String> seen;
  TTextLineMap lines;
  String bin = ObjectTextToBinary(text, &lines);
  TStringStream in(bin);
  TReader r(&in);
  r.SetLineMap(&lines);
  r.SetOnError([&](TReader*, const String& msg, bool& handled) {
    seen.push_back(msg);
    handled = true;
  });
  r.ReadRootComponent(t);
  EXPECT_EQ(seen, std::vector<String>{"Error reading Positive on line 2: Must be positive"});
  EXPECT_EQ(t->Int(), 3);
}

TEST_F(FilerProps, ARefusedErrorIsOfferedOnce) {
  TTestComp* t = Make();
  String text = "object C: TTestComp\n  Items = <\n    item\n      Width = 'x'\n    end>\nend";
  TTextLineMap lines;
  String bin = ObjectTextToBinary(text, &lines);
  TStringStream in(bin);
  TReader r(&in);
  r.SetLineMap(&lines);
  int calls = 0;
  // The handler leaves handled false, so the error goes on upwards from the item through the
  // collection to the root. The count shows that the outer levels don't offer it again.
  r.SetOnError([&](TReader*, const String&, bool&) { ++calls; });
  EXPECT_THROW(r.ReadRootComponent(t), EReadError);
  EXPECT_EQ(calls, 1);
}

TEST_F(FilerProps, FindMethodAndSetNameHooks) {
  TTestComp* t = Make();
  String bin = ObjectTextToBinary(
      "object C: TTestComp\n  OnClick = OldClickName\n  OnChange = Gone\nend");
  TStringStream in(bin);
  TReader r(&in);
  std::vector<String> asked;
  // Called with Error already true because the root lacks the method. A method supplied through
  // the reference counts as found even though Error stays true. Clearing Error without a method
  // accepts the missing handler and leaves the event empty.
  r.SetOnFindMethod([&](TReader* R, const String& Name, const TMethodEntry*& Method, bool& Error) {
    asked.push_back(Name);
    EXPECT_TRUE(Error);  // the root has no such method
    if (Name == "OldClickName") Method = R->Root()->MethodAddress("HandleClick");
    else Error = false;  // leave the event unassigned
  });
  // The name is passed by reference, so the hook can change it before the component receives it:
  // "C" becomes "C2".
  r.SetOnSetName([](TReader*, TComponent*, String& Name) { Name += "2"; });
  r.ReadRootComponent(t);
  EXPECT_EQ(asked, (std::vector<String>{"OldClickName", "Gone"}));
  EXPECT_EQ(t->Name(), "C2");
  ASSERT_TRUE(bool(t->OnClick()));
  t->OnClick()(t);
  EXPECT_EQ(t->Clicks.size(), 1u);
  EXPECT_FALSE(bool(t->OnChange()));
}

TEST_F(FilerProps, PersistentPropertyHoldingAComponent) {
  TTestForm* form = New<TTestForm>(nullptr);
  FMade.push_back(form);
  form->SetName("F");
  // The form owns the child, so only the form goes into FMade.
  auto* child = New<TTestComp>(form);
  child->SetName("Child");
  form->SetData(child);
  String text = ComponentToString(form, true);
  EXPECT_NE(text.find("  Data = Child\n"), String::npos) << text;
  TTestForm* copy = New<TTestForm>(nullptr);
  FMade.push_back(copy);
  StringToComponent(text, copy, true);
  // The reference is stored as a name and must resolve to the child created inside the copy, not
  // to the one in the original form.
  EXPECT_EQ(copy->Data(), copy->FindComponent("Child"));
}

// A component that makes a sub-component and publishes it read-only.
class TWithSub : public TTestComp {
 public:
  explicit TWithSub(TComponent* AOwner) : TTestComp(AOwner) {
    FSub = New<TTestComp>(this);
    FSub->SetName("Sub");
    // Marks the object as part of its owner, so its properties are written under "Sub." and not as
    // a reference to a component by name.
    FSub->SetSubComponent(true);
  }
  static TClass StaticClass() {
    static TClass c = TClassBuilder<TWithSub>("TWithSub", TTestComp::StaticClass())
                          .Prop<&TWithSub::Sub, nullptr>("Sub", TypeInfoOf<TTestComp*>())
                          .Build();
    return c;
  }
  TClass ClassType() const override { return StaticClass(); }
  TTestComp* Sub() const { return FSub; }

 private:
  TTestComp* FSub;
};

TEST_F(FilerProps, SubComponentsAreWrittenInPlace) {
  auto* a = New<TWithSub>(nullptr);
  FMade.push_back(a);
  a->Sub()->SetInt(5);
  String text = ComponentToString(a, true);
  EXPECT_NE(text.find("  Sub.Int = 5\n"), String::npos) << text;
  auto* b = New<TWithSub>(nullptr);
  FMade.push_back(b);
  StringToComponent(text, b, true);
  EXPECT_EQ(b->Sub()->Int(), 5);
}

TEST_F(FilerProps, DefinedPropertyWithoutReaderIsUnknown) {
  // "Extra" has a reader; a property that only writes cannot be read back.
  struct TWriteOnlyDefined : TTestComp {
    explicit TWriteOnlyDefined(TComponent* O) : TTestComp(O) {}
    void DefineProperties(TFiler* Filer) override {
      // Keeps the defined properties of the base class; without this call only Out would be
      // offered.
      TTestComp::DefineProperties(Filer);
      // The null reader makes the property one that can only be written, and the final true says
      // that there is data, so the writer callback runs.
      Filer->DefineProperty("Out", nullptr, [](TWriter* W) { W->WriteInteger(1); }, true);
    }
  };
  auto* c = New<TWriteOnlyDefined>(nullptr);
  String text = ComponentToString(c, true);
  // The header says TTestComp because the local struct does not override ClassType.
  EXPECT_EQ(text, "object TTestComp\n  Items = <>\n  Out = 1\nend\n");
  EXPECT_EQ(Message([&] { StringToComponent(text, c, true); }), "Property Out does not exist on line 3");
  // This component was not added to FMade, so it is freed here.
  c->Free();
}

TEST_F(FilerProps, ReaderStaysWithinThePositionItReports) {
  // A ReadState override may look at the raw bytes of its own stretch of the stream.
  struct TPeeker : TTestComp {
    explicit TPeeker(TComponent* O) : TTestComp(O) {}
    Int64 Start = -1, End = -1;
    String Raw;
    void ReadState(TReader* Reader) override {
      Start = Reader->Position();
      TTestComp::ReadState(Reader);
      End = Reader->Position();
      // Goes back over the stretch that the inherited call has just consumed. Reading exactly End
      // - Start bytes below brings the position back to End, where the caller expects to continue.
      Reader->SetPosition(Start);
      Raw.assign(static_cast<size_t>(End - Start), '\0');
      Reader->Read(Raw.data(), static_cast<Integer>(Raw.size()));
    }
  };
  auto* p = New<TPeeker>(nullptr);
  String bin = ObjectTextToBinary("object P: TTestComp\n  Str = 'ButtonGlyph.Data'\nend");
  StringToComponent(bin, p, false);
  // ReadState starts right after the header: 4 bytes of signature, the class name of 9 and the
  // name of 1, each with a length byte, which makes 16.
  EXPECT_EQ(p->Start, 4 + 1 + 9 + 1 + 1);
  EXPECT_EQ(p->End, Int64(bin.size()));
  // Finding the text in the raw bytes shows that the two positions really enclose the component's
  // data. A position that ran ahead through buffering would cut out the wrong stretch.
  EXPECT_NE(p->Raw.find("ButtonGlyph.Data"), String::npos);
  p->Free();
}

}  // namespace
