// Published property access: the type map, the accessor's reads, writes and emptiness tests
// over a probe with one published property of every kind, integer access by name, paths,
// field aliases and field definitions.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/classes/component.h"
#include "platform/classes/stringlist.h"
#include "platform/classes/typinfo.h"
#include "platform/db/db.h"
#include "platform/graphics/graphic.h"
#include "platform/rtl/variant.h"
#include "runtime/lu_db_props.h"
#include "runtime/lu_db_value.h"
#include "runtime/lu_rtm.h"

namespace {

// The ordinals 0, 1 and 2 are also the bit positions in TProbeColors, so the integer 5 (1 + 4)
// means pcRed and pcBlue, and 7 is the largest valid set.
enum TProbeColor { pcRed, pcGreen, pcBlue };
using TProbeColors = TSet<TProbeColor>;

// The type info is made on the first call and shared afterwards. The names must stand in the order
// of the enum, because a name's position is its ordinal.
PTypeInfo TypeInfo_TProbeColor() {
  static PTypeInfo t = NewEnumTypeInfo("TProbeColor", {"pcRed", "pcGreen", "pcBlue"});
  return t;
}
PTypeInfo TypeInfo_TProbeColors() {
  static PTypeInfo t = NewSetTypeInfo("TProbeColors", TypeInfo_TProbeColor());
  return t;
}
// The length 20 given here comes back as the field size of the Code property, in place of the
// default string length passed to the type map.
PTypeInfo TypeInfo_TCode() {
  static PTypeInfo t = NewShortStringTypeInfo("TCode", 20);
  return t;
}

// A nested object reached by paths: it has an object property of its own.
class TProbeChild : public TPersistent {
 public:
  static TClass StaticClass() {
    static TClass c =
        TClassBuilder<TProbeChild>("TProbeChild", TPersistent::StaticClass())
            .Prop<&TProbeChild::FName, &TProbeChild::FName>("Name", TypeInfoOf<String>())
            .Prop<&TProbeChild::FInner, &TProbeChild::FInner>("Inner",
                                                              TypeInfoOf<TProbeChild*>())
            .Build();
    return c;
  }
  TClass ClassType() const override { return StaticClass(); }
  String FName;
  // A plain reference that the child does not own; whoever sets it keeps the inner object alive.
  TProbeChild* FInner = nullptr;
};

// One published property of every kind.
class TProbe : public TComponent {
 public:
  // The three nested objects exist from construction on, so Lines and Picture return a live object
  // that their setters can copy into.
  explicit TProbe(TComponent* AOwner) : TComponent(AOwner) {
    FLines.reset(New<TStringList>());
    FChild.reset(New<TProbeChild>());
    FPicture.reset(New<TBitmap>());
  }
  // A null getter or setter in Prop makes a property write-only or read-only. Fixed reads the same
  // field as Text, and Sink writes into FInt, so a test can check through one name what happened
  // under the other. The method is registered under the name "_GetObjFieldsInfo", by which the
  // runtime finds the field aliases.
  static TClass StaticClass() {
    static TClass c =
        TClassBuilder<TProbe>("TProbe", TComponent::StaticClass())
            .Prop<&TProbe::FInt, &TProbe::FInt>("Int", TypeInfoOf<Integer>())
            .Prop<&TProbe::FCard, &TProbe::FCard>("Card", TypeInfoOf<Cardinal>())
            .Prop<&TProbe::FSmall, &TProbe::FSmall>("Small", TypeInfoOf<Byte>())
            .Prop<&TProbe::FAnsi, &TProbe::FAnsi>("Ansi", TypeInfoOf<char>())
            .Prop<&TProbe::FWide, &TProbe::FWide>("Wide", TypeInfoOf<char16_t>())
            .Prop<&TProbe::FColor, &TProbe::FColor>("Color", TypeInfo_TProbeColor())
            .Prop<&TProbe::FFlag, &TProbe::FFlag>("Flag", TypeInfoOf<bool>())
            .Prop<&TProbe::FColors, &TProbe::FColors>("Colors", TypeInfo_TProbeColors())
            .Prop<&TProbe::FRatio, &TProbe::FRatio>("Ratio", TypeInfoOf<Double>())
            .Prop<&TProbe::FDay, &TProbe::FDay>("Day", TypeInfo_TDate())
            .Prop<&TProbe::FClock, &TProbe::FClock>("Clock", TypeInfo_TTime())
            .Prop<&TProbe::FStamp, &TProbe::FStamp>("Stamp", TypeInfoOf<TDateTime>())
            .Prop<&TProbe::FCode, &TProbe::FCode>("Code", TypeInfo_TCode())
            .Prop<&TProbe::FText, &TProbe::FText>("Text", TypeInfoOf<String>())
            .Prop<&TProbe::FWideText, &TProbe::FWideText>("WideText", TypeInfoOf<WideString>())
            .Prop<&TProbe::FAny, &TProbe::FAny>("Any", TypeInfoOf<Variant>())
            .Prop<&TProbe::FBig, &TProbe::FBig>("Big", TypeInfoOf<Int64>())
            .Prop<&TProbe::Lines, &TProbe::SetLines>("Lines", TypeInfoOf<TStrings*>())
            .Prop<&TProbe::Picture, &TProbe::SetPicture>("Picture", TypeInfoOf<TBitmap*>())
            .Prop<&TProbe::Child, nullptr>("Child", TypeInfoOf<TProbeChild*>())
            .Prop<&TProbe::FBuddy, &TProbe::SetBuddy>("Buddy", TypeInfoOf<TProbe*>())
            .Prop<&TProbe::FText, nullptr>("Fixed", TypeInfoOf<String>())
            .Prop<nullptr, &TProbe::SetSink>("Sink", TypeInfoOf<Integer>())
            .Method<&TProbe::GetObjFieldsInfo>("_GetObjFieldsInfo")
            .Build();
    return c;
  }
  TClass ClassType() const override { return StaticClass(); }

  TStrings* Lines() const { return FLines.get(); }
  // Copies the lines into the list the probe owns; the caller keeps its own list, and the pointer
  // returned by Lines stays the same.
  void SetLines(TStrings* Value) { FLines->Assign(Value); }
  TBitmap* Picture() const { return FPicture.get(); }
  void SetPicture(TBitmap* Value) { FPicture->Assign(Value); }
  // With FChildVisible off the getter yields null although the child still exists, which lets a
  // test break a property path in the middle.
  TProbeChild* Child() const { return FChildVisible ? FChild.get() : nullptr; }
  // Asks the new buddy to report its destruction, so that Notification can clear the reference.
  // Storing the pointer without this would leave it dangling once the buddy is gone.
  void SetBuddy(TProbe* Value) {
    if (Value) Value->FreeNotification(this);
    FBuddy = Value;
  }
  // A removed component is compared with FBuddy, so the destruction of some other component leaves
  // the reference alone.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FBuddy) FBuddy = nullptr;
  }
  // Hands out a copy of the record, so a test can change FFieldsInfo at any point and the next
  // lookup sees the new lists.
  void GetObjFieldsInfo(TObjFieldsInfo& Info) { Info = FFieldsInfo; }
  void SetSink(Integer Value) { FInt = Value; }

  Integer FInt = 0;
  Cardinal FCard = 0;
  Byte FSmall = 0;
  char FAnsi = 0;
  char16_t FWide = 0;
  TProbeColor FColor = pcRed;
  bool FFlag = false;
  TProbeColors FColors;
  Double FRatio = 0;
  // Day, Clock and Stamp share one C++ type; the type info passed at registration is what
  // separates date, time and date-time.
  TDateTime FDay{0.0};
  TDateTime FClock{0.0};
  TDateTime FStamp{0.0};
  String FCode;
  String FText;
  WideString FWideText;
  Variant FAny;
  Int64 FBig = 0;
  TProbe* FBuddy = nullptr;
  bool FChildVisible = true;
  TObjFieldsInfo FFieldsInfo;
  TOwnedPtr<TStringList> FLines;
  TOwnedPtr<TProbeChild> FChild;
  TOwnedPtr<TBitmap> FPicture;
};

// A plain object without "_GetObjFieldsInfo".
class TPlain : public TPersistent {
 public:
  // TPlain registers no method, so it stands for the objects that have no aliases and no list of
  // properties to be treated as null.
  static TClass StaticClass() {
    static TClass c =
        TClassBuilder<TPlain>("TPlain", TPersistent::StaticClass())
            .Prop<&TPlain::FWidth, &TPlain::FWidth>("Width", TypeInfoOf<Integer>())
            .Build();
    return c;
  }
  TClass ClassType() const override { return StaticClass(); }
  Integer FWidth = 0;
};

class PropsTest : public ::testing::Test {
 protected:
  void SetUp() override { P.reset(New<TProbe>(nullptr)); }
  // Replaces the accessor made by the previous call and destroys it, so a pointer from an earlier
  // call must not be used after the next one. The same holds for Text and its value.
  TzoPropAccessor* Accessor(const String& Name) {
    Acc.reset(New<TzoPropAccessor>(P.get(), Name));
    return Acc.get();
  }
  // A fresh value holding a text, for assignments.
  TzoUniValue* Text(const String& S) {
    Val.reset(New<TzoUniValue>(false, false));
    Val->SetAsString(S);
    return Val.get();
  }
  // Members are destroyed in reverse order, so the accessor goes before the probe it refers to.
  // Keep P declared ahead of Acc.
  TOwnedPtr<TProbe> P;
  TOwnedPtr<TzoPropAccessor> Acc;
  TOwnedPtr<TzoUniValue> Val;
};

// Returns the message when F raises E or a class derived from it. Another exception type passes
// through and fails the test, and a call that raises nothing gives a marker text that matches none
// of the expected messages.
template <class E>
String MessageOf(const std::function<void()>& F) {
  try {
    F();
  } catch (const E& e) {
    return e.Message();
  }
  return "<nothing raised>";
}

// ---- the type map -----------------------------------------------------------------------------

TEST_F(PropsTest, MapsEveryKindOfProperty) {
  struct Case {
    const char* Name;
    TFieldType DataType;
    Integer Size;
    Byte ClassKind;
    bool ReadOnly;
  };
  // The table is checked with a default string length of 30. Text takes 30 and WideText 60, twice
  // as much; Code keeps its declared 20. Child is a plain object, neither component, string list
  // nor bitmap, so it maps to an ordinary integer, and it is read-only because it has no setter.
  const Case cases[] = {
      {"Int", ftInteger, 0, pckOrdinary, false},
      {"Card", ftLargeint, 0, pckOrdinary, false},  // beyond 32 signed bits: not cut
      {"Small", ftInteger, 0, pckOrdinary, false},
      {"Ansi", ftString, 1, pckOrdinary, false},
      {"Wide", ftWideString, 2, pckOrdinary, false},
      {"Color", ftInteger, 0, pckOrdinary, false},
      {"Flag", ftBoolean, 0, pckOrdinary, false},
      {"Colors", ftInteger, 0, pckSet, false},
      {"Ratio", ftFloat, 0, pckOrdinary, false},
      {"Day", ftDate, 0, pckOrdinary, false},
      {"Clock", ftTime, 0, pckOrdinary, false},
      {"Stamp", ftDateTime, 0, pckOrdinary, false},
      {"Code", ftString, 20, pckOrdinary, false},
      {"Text", ftString, 30, pckOrdinary, false},
      {"WideText", ftWideString, 60, pckOrdinary, false},
      {"Any", ftVariant, 0, pckOrdinary, false},
      {"Big", ftLargeint, 0, pckOrdinary, false},
      {"Lines", ftMemo, 0, pckStrings, false},
      {"Picture", ftGraphic, 0, pckBitmap, false},
      {"Child", ftInteger, 0, pckOrdinary, true},
      {"Buddy", ftInteger, 0, pckComponent, false},
      {"Fixed", ftString, 30, pckOrdinary, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TzoPropInfo info;
    // The info record is new for each row, so a field that MapPropType failed to fill could not
    // pass by holding the previous row's value.
    MapPropType(GetPropInfo(P.get(), c.Name), 30, "", info);
    EXPECT_EQ(info.DataType, c.DataType);
    EXPECT_EQ(info.Size, c.Size);
    EXPECT_EQ(info.ClassKind, c.ClassKind);
    EXPECT_EQ(info.ReadOnly, c.ReadOnly);
    // The element names are filled for sets alone, in ordinal order, and must be empty for the
    // other kinds.
    EXPECT_EQ(info.Elements, String(c.ClassKind == pckSet ? "pcRed;pcGreen;pcBlue" : ""));
  }
}

TEST_F(PropsTest, BlobListMakesStringsMemosIgnoringCase) {
  TzoPropInfo info;
  // The list is split at ';' and its items are compared without case, so "TEXT" selects the
  // property Text. The same record is reused below, so each call has to overwrite the earlier
  // result.
  MapPropType(GetPropInfo(P.get(), "Text"), 50, "other;TEXT", info);
  EXPECT_EQ(info.DataType, ftMemo);
  EXPECT_EQ(info.Size, 50);
  MapPropType(GetPropInfo(P.get(), "WideText"), 50, "widetext", info);
  EXPECT_EQ(info.DataType, ftMemo);
  // The size of a wide string is doubled for a memo too: 50 characters give 100.
  EXPECT_EQ(info.Size, 100);
  // Only long and wide strings are affected by the list.
  MapPropType(GetPropInfo(P.get(), "Code"), 50, "Code", info);
  // Code is named in the list but is a short string, so it stays ftString.
  EXPECT_EQ(info.DataType, ftString);
  MapPropType(GetPropInfo(P.get(), "Int"), 50, "Int", info);
  EXPECT_EQ(info.DataType, ftInteger);
}

TEST_F(PropsTest, AccessorTakesTheMapWithTheDefaultLength) {
  // The lookup ignores case, while PropName gives back the spelling the accessor was made with.
  TzoPropAccessor* a = Accessor("text");
  EXPECT_TRUE(a->Exists());
  EXPECT_EQ(a->PropInfo(), GetPropInfo(P.get(), "Text"));
  EXPECT_EQ(a->Instance(), P.get());
  EXPECT_EQ(a->PropName(), "text");
  EXPECT_EQ(a->DataType(), ftString);
  EXPECT_FALSE(a->ReadOnly());
  EXPECT_EQ(a->PropValue()->DataType(), ftString);
  // The inner value has the property's data type from the start but holds nothing until the
  // property is loaded.
  EXPECT_TRUE(a->PropValue()->IsNull());
  EXPECT_EQ(Accessor("Colors")->Elements(), "pcRed;pcGreen;pcBlue");
  EXPECT_EQ(Accessor("Colors")->PropValue()->DataType(), ftInteger);
}

// ---- reads and writes, kind by kind -------------------------------------------------------------

TEST_F(PropsTest, TextRoundTripsThroughEveryScalarKind) {
  // Each row: the property, the text assigned, the text read back. The text converts into the
  // property's own type on the way in.
  struct Case {
    const char* Name;
    const char* Written;
    const char* Read;
  };
  // Some rows sit on an edge: 4000000000 is above the signed 32-bit maximum of 2147483647 but fits
  // a Cardinal, and an empty text stores character 0, which reads back as an empty text. The Ansi,
  // Wide and Flag rows come in pairs, so a later row must overwrite what the earlier one stored.
  const Case cases[] = {
      {"Int", "-42", "-42"},
      {"Card", "4000000000", "4000000000"},
      {"Small", "200", "200"},
      {"Ansi", "xyz", "x"},
      {"Ansi", "", ""},
      {"Wide", "\xC3\xA9t\xC3\xA9", "\xC3\xA9"},
      {"Wide", "", ""},
      {"Color", "2", "2"},
      {"Flag", "True", "True"},
      {"Flag", "false", "False"},
      {"Colors", "5", "5"},
      {"Ratio", "2.5", "2.5"},
      {"Code", "short", "short"},
      {"Text", "any text", "any text"},
      {"WideText", "gr\xC3\xBC\xC3\x9F", "gr\xC3\xBC\xC3\x9F"},
      {"Any", "12", "12"},
      {"Big", "1099511627776", "1099511627776"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(String(c.Name) + " <- '" + c.Written + "'");
    TzoPropAccessor* a = Accessor(c.Name);
    a->Assign(Text(c.Written));
    EXPECT_EQ(a->GetAsString(), c.Read);
    EXPECT_TRUE(a->PropValue()->IsNull());  // cleared after every operation
    EXPECT_EQ(a->PropValue()->DataType(), a->DataType());
  }
  // All rows work on one probe, so the fields now hold the last text written to each. Checking
  // them directly shows that the values reached the object and were not just echoed by the
  // accessor.
  EXPECT_EQ(P->FCard, 4000000000u);
  EXPECT_EQ(P->FAnsi, 0);  // the last row wrote ''
  EXPECT_EQ(P->FColors, (TProbeColors{pcRed, pcBlue}));
  // 1099511627776 is 2 to the power of 40, so a path through 32 bits would lose it completely.
  EXPECT_EQ(P->FBig, Int64(1) << 40);
  EXPECT_EQ(P->FWideText, u"gr\u00FC\u00DF");
}

// The first character is not the first byte: the euro sign takes three bytes in UTF-8 but a single
// 16-bit unit in the wide property.
TEST_F(PropsTest, CharacterPropertiesStoreTheFirstCharacter) {
  Accessor("Ansi")->Assign(Text("Qrs"));
  EXPECT_EQ(P->FAnsi, 'Q');
  Accessor("Wide")->Assign(Text("\xE2\x82\xAC!"));  // the euro sign first
  EXPECT_EQ(P->FWide, u'\u20AC');
  // Bytes that are not UTF-8 travel as their own characters and come back as the same bytes.
  Accessor("Wide")->Assign(Text("\xFF"));
  EXPECT_EQ(Accessor("Wide")->GetAsString(), "\xFF");
  Accessor("Wide")->Assign(Text(""));
  EXPECT_EQ(P->FWide, 0);
  // A character beyond what a 16-bit property holds is refused, not cut.
  P->FWide = u'a';
  // These four bytes encode U+1F600, which UTF-16 writes as two units, so it cannot fit in one
  // char16_t. The 'a' set before shows that the failed write stored nothing.
  EXPECT_THROW(Accessor("Wide")->Assign(Text("\xF0\x9F\x98\x80")), EConvertError);
  EXPECT_EQ(P->FWide, u'a');
}

TEST_F(PropsTest, BooleanIsWrittenAsZeroOrOne) {
  TzoPropAccessor* a = Accessor("Flag");
  a->Assign(Text("yes"));
  EXPECT_TRUE(P->FFlag);
  // Read as an ordinal to show that true is stored as exactly 1 and not as some other non-zero
  // number.
  EXPECT_EQ(GetOrdProp(P.get(), "Flag"), 1);
  EXPECT_EQ(a->GetAsString(), "True");
  a->Assign(Text("no"));
  EXPECT_FALSE(P->FFlag);
  EXPECT_EQ(GetOrdProp(P.get(), "Flag"), 0);
  // A boolean value has no integer form: the value's access error, the property untouched.
  EXPECT_THROW(a->SetAsInteger(1), EDatabaseError);
  EXPECT_THROW(a->GetAsInteger(), EDatabaseError);
  // The flag was false before the refused write of 1, so a write that slipped through would show
  // here.
  EXPECT_FALSE(P->FFlag);
}

TEST_F(PropsTest, IntegerTextConvertsOrFailsLeavingThePropertyUnchanged) {
  TzoPropAccessor* a = Accessor("Int");
  a->Assign(Text("7"));
  EXPECT_EQ(P->FInt, 7);
  // The conversion fails before the setter is reached, which is why the 7 survives.
  EXPECT_THROW(a->Assign(Text("abc")), EConvertError);
  EXPECT_EQ(P->FInt, 7);
  // The accessor clears its value and restores the property's type after a failure as well;
  // otherwise the next operation would start from leftovers.
  EXPECT_TRUE(a->PropValue()->IsNull());
  EXPECT_EQ(a->PropValue()->DataType(), ftInteger);
}

TEST_F(PropsTest, ValuesOutOfThePropertysRangeAreRefused) {
  struct Case {
    const char* Name;
    Integer Value;
  };
  // Each value lies just past a limit or below zero: a Byte ends at 255, 8 would be bit 3 of a set
  // whose last element is bit 2, and 3 follows the last ordinal of TProbeColor.
  const Case cases[] = {{"Small", 256}, {"Small", -1}, {"Card", -5}, {"Colors", 8},
                        {"Color", 3}};
  // The starting values differ from what a cut would leave: 256 cut to a byte is 0 and -1 is 255,
  // so neither could be mistaken for the 9.
  P->FSmall = 9;
  P->FCard = 9;
  P->FColors = {pcGreen};
  P->FColor = pcBlue;
  for (const Case& c : cases) {
    SCOPED_TRACE(String(c.Name) + " <- " + IntToStr(c.Value));
    TzoPropAccessor* a = Accessor(c.Name);
    EXPECT_ANY_THROW(a->SetAsInteger(c.Value));
    EXPECT_TRUE(a->PropValue()->IsNull());
  }
  EXPECT_EQ(P->FSmall, 9);
  EXPECT_EQ(P->FCard, 9u);
  EXPECT_EQ(P->FColors, TProbeColors{pcGreen});
  EXPECT_EQ(P->FColor, pcBlue);
  // The message names the property's type and the rejected number, not the property.
  EXPECT_EQ(MessageOf<EConvertError>([&] { Accessor("Small")->SetAsInteger(300); }),
            "Value 300 is out of the range of Byte");
}

TEST_F(PropsTest, TypedReadsOfEachKind) {
  P->FInt = -3;
  P->FCard = 4000000000u;
  P->FRatio = 2.75;
  P->FDay = TDateTime(45000.0);
  P->FStamp = TDateTime(45000.5);
  // The 3 in the low bits makes a cut visible: taking the lower 32 bits would give 3 instead of an
  // error.
  P->FBig = (Int64(1) << 40) + 3;
  P->FAny = Variant(String("12"));
  P->FColor = pcGreen;
  EXPECT_EQ(Accessor("Int")->GetAsInteger(), -3);
  EXPECT_EQ(Accessor("Int")->GetAsFloat(), -3.0);
  // As a signed 32-bit number 4000000000 would turn into -294967296, so the wide read is the one
  // that returns it.
  EXPECT_EQ(Accessor("Card")->GetAsLargeInt(), 4000000000LL);
  EXPECT_THROW(Accessor("Card")->GetAsInteger(), EConvertError);  // never cut to 32 bits
  EXPECT_EQ(Accessor("Ratio")->GetAsFloat(), 2.75);
  EXPECT_EQ(Accessor("Day")->GetAsFloat(), 45000.0);  // dates as their number
  EXPECT_EQ(Accessor("Stamp")->GetAsFloat(), 45000.5);
  EXPECT_EQ(Accessor("Big")->GetAsLargeInt(), (Int64(1) << 40) + 3);
  EXPECT_THROW(Accessor("Big")->GetAsInteger(), EConvertError);
  // The variant holds the text "12", which the integer read converts; the variant read below hands
  // it over still as a string.
  EXPECT_EQ(Accessor("Any")->GetAsInteger(), 12);
  EXPECT_EQ(Accessor("Any")->GetAsVariant().VType(), varString);
  EXPECT_EQ(Accessor("Color")->GetAsInteger(), 1);
  EXPECT_EQ(Accessor("Color")->GetAsVariant().VType(), varInteger);
}

TEST_F(PropsTest, FloatsAndDatesAreWrittenAsNumbers) {
  // Text is used here just to get a value object. It has to be cleared and given the float type
  // before SetAsFloat, since it was made to hold a string.
  TzoUniValue* v = Text("");
  v->Clear();
  v->SetDataType(ftFloat);
  v->SetAsFloat(45123.25);
  Accessor("Stamp")->Assign(v);
  // The whole part counts days and the fraction is the time, so 45123.25 is six in the morning of
  // day 45123; both parts must arrive.
  EXPECT_EQ(P->FStamp.Value, 45123.25);
  Accessor("Ratio")->SetAsInteger(4);
  EXPECT_EQ(P->FRatio, 4.0);
}

TEST_F(PropsTest, VariantPropertyMovesTheVariant) {
  TzoPropAccessor* a = Accessor("Any");
  a->SetAsInteger(5);
  // The variant takes the type of what was written, so an integer stays an integer and is not
  // turned into text.
  EXPECT_EQ(P->FAny.VType(), varInteger);
  EXPECT_EQ(a->GetAsInteger(), 5);
  P->FAny = Variant(1.5);
  EXPECT_EQ(a->GetAsFloat(), 1.5);
}

TEST_F(PropsTest, StringListMovesItsLinesAsAMemo) {
  P->Lines()->Add("one");
  P->Lines()->Add("two");
  TzoPropAccessor* a = Accessor("Lines");
  // Load leaves the result in PropValue for inspection, unlike the GetAs calls, which clear it
  // before they return.
  a->Load();
  EXPECT_EQ(a->PropValue()->DataType(), ftMemo);
  // Each line ends with a line feed, the last one included, so two lines give two of them.
  EXPECT_EQ(a->PropValue()->AsString(), "one\ntwo\n");
  // Written back from such a value (the property itself has no setter: its object loads).
  TzoUniValue* memo = Text("");
  memo->Clear();
  memo->SetDataType(ftMemo);
  memo->SetAsString("x\ny\nz\n");
  a->Assign(memo);
  // The line feed at the end closes "z" and does not start a fourth, empty line.
  ASSERT_EQ(P->Lines()->Count(), 3);
  EXPECT_EQ(P->Lines()->Strings(2), "z");
  // A plain text converts into the memo on the way.
  a->Assign(Text("only"));
  // Assigning replaces the three earlier lines; it does not append to them.
  ASSERT_EQ(P->Lines()->Count(), 1);
  EXPECT_EQ(P->Lines()->Strings(0), "only");
  EXPECT_EQ(a->GetAsString(), "only\n");
}

TEST_F(PropsTest, BitmapMovesItsFileBytesAsAGraphic) {
  TBitmap* picture = P->Picture();
  picture->SetSize(3, 2);
  // One coloured pixel, in row 0 and column 1, lets the test compare picture content and not just
  // dimensions after the round trip.
  picture->ScanLine(0)[1] = 0x00FF0000;
  TzoPropAccessor* a = Accessor("Picture");
  a->Load();
  EXPECT_EQ(a->PropValue()->DataType(), ftGraphic);
  ASSERT_FALSE(a->PropValue()->IsNull());
  // "BM" is the signature at the start of a BMP file, so the value carries the complete file and
  // not bare pixels.
  EXPECT_EQ(a->PropValue()->AsString().substr(0, 2), "BM");
  TOwnedPtr<TzoUniValue> saved(New<TzoUniValue>(false, false));
  // A copy is needed because the accessor's own value is cleared on the next line and reused by
  // the later Assign.
  saved->Assign(a->PropValue());
  a->PropValue()->Clear();

  // The bitmap is emptied first, so the size and the pixel checked below can come from the saved
  // bytes alone.
  picture->SetSize(0, 0);
  a->Assign(saved.get());
  ASSERT_EQ(picture->Width(), 3);
  ASSERT_EQ(picture->Height(), 2);
  // The mask leaves the top byte out of the comparison, since only the three colour bytes matter
  // here.
  EXPECT_EQ(picture->ScanLine(0)[1] & 0x00FFFFFF, 0x00FF0000u);

  // An empty bitmap is a NULL graphic, and a NULL graphic empties the bitmap.
  TOwnedPtr<TzoUniValue> none(New<TzoUniValue>(false, false));
  // The value gets a type but no content, which makes it a null of the graphic kind.
  none->SetDataType(ftGraphic);
  a->Assign(none.get());
  EXPECT_TRUE(picture->Empty());
  a->Load();
  EXPECT_TRUE(a->PropValue()->IsNull());
  a->PropValue()->Clear();
  // Bytes that are no picture raise the graphics error.
  EXPECT_THROW(a->Assign(Text("not a bitmap")), EInvalidGraphic);
}

// ---- object references --------------------------------------------------------------------------

TEST_F(PropsTest, ComponentReferencesTravelAsIdsOfLiveComponents) {
  TOwnedPtr<TProbe> first(New<TProbe>(nullptr));
  TOwnedPtr<TProbe> second(New<TProbe>(nullptr));
  // Set through the setter and not by writing FBuddy, so that the probe is registered for the
  // buddy's destruction.
  P->SetBuddy(first.get());
  TzoPropAccessor* a = Accessor("Buddy");
  Integer id = a->GetAsInteger();
  EXPECT_NE(id, 0);
  EXPECT_EQ(RefIdToObject(id), first.get());
  EXPECT_EQ(ObjectToRefId(first.get()), id);  // stable while it lives
  Integer secondId = ObjectToRefId(second.get());
  EXPECT_NE(secondId, id);
  // Writing goes the other way round: the id is resolved to the live component, and that pointer
  // is passed to SetBuddy.
  a->SetAsInteger(secondId);
  EXPECT_EQ(P->FBuddy, second.get());
  // Zero stands for no object in both directions, so it clears the reference without a lookup.
  a->SetAsInteger(0);
  EXPECT_EQ(P->FBuddy, nullptr);
  EXPECT_EQ(a->GetAsInteger(), 0);

  // Once the component is gone its id resolves to nothing and cannot be written.
  P->SetBuddy(second.get());
  // Destroying the component makes it notify the probe, whose Notification clears FBuddy; the id
  // is also retired, so the old number cannot lead to freed memory.
  second.reset();
  EXPECT_EQ(P->FBuddy, nullptr);
  EXPECT_EQ(RefIdToObject(secondId), nullptr);
  EXPECT_EQ(MessageOf<EluError>([&] { a->SetAsInteger(secondId); }),
            "Object reference " + IntToStr(secondId) +
                " of property 'Buddy' does not name a live TProbe");
  EXPECT_THROW(a->SetAsInteger(123456789), EluError);
  EXPECT_EQ(P->FBuddy, nullptr);
}

TEST_F(PropsTest, ReferenceToAComponentOfAnotherClassIsRefused) {
  TOwnedPtr<TComponent> stranger(New<TComponent>(nullptr));
  Integer id = ObjectToRefId(stranger.get());
  // The lookup itself succeeds, because the stranger is a live component. The refusal below
  // therefore comes from the check against the property's class TProbe.
  EXPECT_EQ(RefIdToObject(id), stranger.get());
  EXPECT_THROW(Accessor("Buddy")->SetAsInteger(id), EluError);
  EXPECT_EQ(P->FBuddy, nullptr);
}

TEST_F(PropsTest, OtherObjectPropertiesReadAsIdsAndAreNeverWritten) {
  TzoPropAccessor* a = Accessor("Child");
  EXPECT_TRUE(a->ReadOnly());
  Integer id = a->GetAsInteger();
  EXPECT_NE(id, 0);
  // Asking twice for the same object gives the same id, although this object cannot be found again
  // through it.
  EXPECT_EQ(id, ObjectToRefId(P->Child()));
  // Not a component: nothing can be looked up by the id.
  EXPECT_EQ(RefIdToObject(id), nullptr);
  EXPECT_EQ(RefIdToObject(0), nullptr);
  EXPECT_EQ(ObjectToRefId(nullptr), 0);
}

// ---- failures -----------------------------------------------------------------------------------

TEST_F(PropsTest, MissingPropertyIsNotAvailableForEveryOperation) {
  TzoPropAccessor* a = Accessor("Nothing");
  EXPECT_FALSE(a->Exists());
  EXPECT_EQ(a->PropInfo(), nullptr);
  EXPECT_EQ(a->DataType(), ftUnknown);
  EXPECT_TRUE(a->ReadOnly());
  TOwnedPtr<TzoUniValue> dest(New<TzoUniValue>(false, false));
  // The same message is expected from reads, writes, the emptiness test and both directions of
  // copying, so a new accessor operation that touches the property belongs in this list.
  const std::function<void()> operations[] = {
      [&] { a->Load(); },
      [&] { a->Store(); },
      [&] { a->GetAsInteger(); },
      [&] { a->GetAsString(); },
      [&] { a->GetAsFloat(); },
      [&] { a->GetAsVariant(); },
      [&] { a->GetAsLargeInt(); },
      [&] { a->SetAsInteger(1); },
      [&] { a->IsEmpty(); },
      [&] { a->Assign(Text("1")); },
      [&] { a->AssignTo(dest.get()); },
  };
  for (const auto& op : operations) EXPECT_EQ(MessageOf<EluError>(op), "Value is not available");
  // An accessor without an object finds nothing either.
  TOwnedPtr<TzoPropAccessor> none(New<TzoPropAccessor>(nullptr, "Int"));
  EXPECT_FALSE(none->Exists());
}

TEST_F(PropsTest, ReadOnlyPropertyRefusesWritesAndStaysUntouched) {
  P->FText = "kept";
  TzoPropAccessor* a = Accessor("Fixed");
  EXPECT_TRUE(a->ReadOnly());
  // Fixed has a getter on FText, so reading works; the missing setter affects writes alone.
  EXPECT_EQ(a->GetAsString(), "kept");
  EXPECT_EQ(MessageOf<EluError>([&] { a->SetAsInteger(5); }), "'Fixed' is read-only property");
  // Assign with a fitting text is refused just like the integer write, so the read-only test does
  // not depend on the kind of value offered.
  EXPECT_EQ(MessageOf<EluError>([&] { a->Assign(Text("x")); }), "'Fixed' is read-only property");
  EXPECT_EQ(P->FText, "kept");
  EXPECT_TRUE(a->PropValue()->IsNull());
}

TEST_F(PropsTest, WriteOnlyPropertyReadsAsNullAndIsNeverEmpty) {
  // FInt is the field behind Sink. If a read reached it, the result would be 5 and not the 0 that
  // a null value converts to.
  P->FInt = 5;
  TzoPropAccessor* a = Accessor("Sink");
  EXPECT_FALSE(a->ReadOnly());
  a->Load();
  EXPECT_TRUE(a->PropValue()->IsNull());
  EXPECT_EQ(a->GetAsInteger(), 0);
  EXPECT_EQ(a->GetAsString(), "");
  // Without a getter the content cannot be examined, so the property counts as not empty although
  // it reads as null.
  EXPECT_FALSE(a->IsEmpty());
  a->SetAsInteger(11);
  EXPECT_EQ(P->FInt, 11);
}

TEST_F(PropsTest, AssignFromOtherSourcesRaisesTheAssignmentError) {
  TOwnedPtr<TStringList> list(New<TStringList>());
  // A string list is neither an accessor nor a value, so it falls through to the general
  // assignment error of TPersistent.
  EXPECT_THROW(Accessor("Int")->Assign(list.get()), EConvertError);
}

// ---- emptiness ----------------------------------------------------------------------------------

TEST_F(PropsTest, IsEmptyByKind) {
  struct Case {
    const char* Name;
    bool Empty;
  };
  // The probe as made: every scalar holds its empty value; class properties never are.
  const Case fresh[] = {{"Int", true},    {"Card", true},   {"Ansi", true},     {"Wide", true},
                        {"Color", true},  {"Flag", true},   {"Colors", true},   {"Ratio", true},
                        {"Day", true},    {"Code", true},   {"Text", true},     {"WideText", true},
                        {"Any", true},    {"Big", true},    {"Lines", false},   {"Picture", false},
                        {"Buddy", false}, {"Child", false}, {"Fixed", true}};
  for (const Case& c : fresh) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Accessor(c.Name)->IsEmpty(), c.Empty);
  }
  P->FInt = 1;
  P->FAnsi = 'a';
  P->FColor = pcGreen;
  P->FColors = {pcRed};
  P->FRatio = 0.5;
  P->FText = "t";
  P->FWideText.assign(1, u'w');  // a literal here trips a false g++ 12 -Wrestrict
  P->FBig = 2;
  for (const char* name : {"Int", "Ansi", "Color", "Colors", "Ratio", "Text", "WideText", "Big"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Accessor(name)->IsEmpty());
  }
  P->FAny = Null();
  EXPECT_TRUE(Accessor("Any")->IsEmpty());
  // A variant that holds 0 is not empty, while an Integer property that holds 0 is: for a variant
  // the presence of a value counts, not its amount.
  P->FAny = Variant(0);
  EXPECT_FALSE(Accessor("Any")->IsEmpty());
}

// ---- copies between accessors and values ----------------------------------------------------

TEST_F(PropsTest, AssignFromAnotherAccessorCopiesTheProperty) {
  TOwnedPtr<TProbe> other(New<TProbe>(nullptr));
  other->FText = "123";
  TOwnedPtr<TzoPropAccessor> source(New<TzoPropAccessor>(other.get(), "Text"));
  // Two conversions of place and type happen in one call: the source loads the text "123" from its
  // own object, and the target turns it into the integer 123 for its property.
  Accessor("Int")->Assign(source.get());
  EXPECT_EQ(P->FInt, 123);
  // The source accessor is cleaned up as well, so it can be used again and keeps no copy of the
  // text.
  EXPECT_TRUE(source->PropValue()->IsNull());
  EXPECT_EQ(source->PropValue()->DataType(), ftString);
}

TEST_F(PropsTest, AssignToAValueReadsTheProperty) {
  P->FRatio = 0.25;
  TOwnedPtr<TzoUniValue> dest(New<TzoUniValue>(false, false));
  Accessor("Ratio")->AssignTo(dest.get());
  EXPECT_EQ(dest->DataType(), ftFloat);
  EXPECT_EQ(dest->AsFloat(), 0.25);
  // The value's own Assign reaches the accessor as well.
  P->FText = "via value";
  TOwnedPtr<TzoUniValue> dest2(New<TzoUniValue>(false, false));
  // Here the value starts the copy and the accessor is the source, the reverse of calling AssignTo
  // on the accessor.
  dest2->Assign(Accessor("Text"));
  EXPECT_EQ(dest2->AsString(), "via value");
}

// ---- by name and by path ------------------------------------------------------------------------

TEST_F(PropsTest, IntegerAccessByName) {
  P->FInt = 17;
  EXPECT_EQ(GetPropAsInteger(P.get(), "Int"), 17);
  // A missing property and a null object both read as 0, so a caller cannot tell them from a
  // property that really holds 0.
  EXPECT_EQ(GetPropAsInteger(P.get(), "NoSuchProp"), 0);
  EXPECT_EQ(GetPropAsInteger(nullptr, "Int"), 0);
  SetPropAsInteger(P.get(), "Int", 99);
  EXPECT_EQ(P->FInt, 99);
  SetPropAsInteger(P.get(), "NoSuchProp", 5);  // nothing happens
  SetPropAsInteger(P.get(), "Text", 5);        // converts into the property's type
  EXPECT_EQ(P->FText, "5");
  // A missing property is skipped in silence, but an existing one that cannot be written raises an
  // error.
  EXPECT_THROW(SetPropAsInteger(P.get(), "Fixed", 1), EluError);
}

TEST_F(PropsTest, PathsFollowObjectProperties) {
  TOwnedPtr<TProbeChild> inner(New<TProbeChild>());
  // The test owns the inner object and the child merely points to it. Its own FInner stays null,
  // which the path with a second Inner below depends on.
  P->Child()->FInner = inner.get();
  // An empty path has no step to take and gives the starting object.
  EXPECT_EQ(ResolvePropertyPath(P.get(), ""), P.get());
  EXPECT_EQ(ResolvePropertyPath(nullptr, "Child"), nullptr);
  EXPECT_EQ(ResolvePropertyPath(P.get(), "Child"), P->Child());
  // The path is followed one name at a time, and the case of each name is ignored.
  EXPECT_EQ(ResolvePropertyPath(P.get(), "child.INNER"), inner.get());
  EXPECT_EQ(ResolvePropertyPath(P.get(), "Child.Name"), nullptr);  // not an object property
  EXPECT_EQ(ResolvePropertyPath(P.get(), "Child.Missing"), nullptr);
  EXPECT_EQ(ResolvePropertyPath(P.get(), "Child.Inner.Inner"), nullptr);  // yields nil
  // The two dots enclose an empty name, which matches no property, so the walk ends with null
  // instead of skipping the gap.
  EXPECT_EQ(ResolvePropertyPath(P.get(), "Child..Inner"), nullptr);
  EXPECT_EQ(ResolvePropertyPath(P.get(), "Int"), nullptr);
  P->FChildVisible = false;
  // The getter of Child now yields null, so the walk stops there although Inner is still set on
  // the hidden child.
  EXPECT_EQ(ResolvePropertyPath(P.get(), "Child.Inner"), nullptr);
}

// ---- field aliases, null lists and field definitions -------------------------------------------

TEST_F(PropsTest, ObjectsPublishTheirFieldsInfo) {
  TObjFieldsInfo info;
  // The old text must disappear even though the call returns false, so a caller that reuses the
  // record sees no aliases from another object.
  info.PropNames = "stale";
  TOwnedPtr<TPlain> plain(New<TPlain>());
  EXPECT_FALSE(GetObjFieldsInfo(plain.get(), info));
  EXPECT_EQ(info.PropNames, "");
  EXPECT_FALSE(GetObjFieldsInfo(nullptr, info));

  // The order is description, null-when-empty list, property names, field names. The last two
  // lists pair up by position: Text with Caption, and Ratio with Factor.
  P->FFieldsInfo = {"about", "Text;Int", "Text;Ratio", "Caption;Factor"};
  ASSERT_TRUE(GetObjFieldsInfo(P.get(), info));
  EXPECT_EQ(info.Description, "about");
  EXPECT_EQ(info.NullWhenEmpty, "Text;Int");

  EXPECT_EQ(PropNameToFieldName(P.get(), "ratio"), "Factor");
  // Int is in the null-when-empty list but not among the property names, so it has no alias and
  // comes back unchanged.
  EXPECT_EQ(PropNameToFieldName(P.get(), "Int"), "Int");
  EXPECT_EQ(FieldNameToPropName(P.get(), "CAPTION"), "Text");
  EXPECT_EQ(FieldNameToPropName(P.get(), "Other"), "Other");
  EXPECT_EQ(PropNameToFieldName(plain.get(), "Width"), "Width");
  // A shorter field list leaves the unmatched names as they are.
  P->FFieldsInfo.FieldNames = "Caption";
  // Ratio is the second property name, but the field list now has one entry, so there is no
  // partner at that position.
  EXPECT_EQ(PropNameToFieldName(P.get(), "Ratio"), "Ratio");
}

TEST_F(PropsTest, PropIsEmptyOnlyWhenListedAsNullWhenEmpty) {
  P->FFieldsInfo.NullWhenEmpty = "Text;Int;Any;Big;Lines";
  P->FAny = Null();
  struct Case {
    const char* Name;
    bool Empty;
  };
  // Big holds 0 and is listed, yet it does not count as empty here, although the accessor's
  // IsEmpty would say so. Ratio is also 0 but is not listed, and "int" shows that the list is
  // searched without case.
  const Case cases[] = {{"Text", true},   {"int", true},   {"Any", true},   {"Big", false},
                        {"Lines", false}, {"Ratio", false}, {"Missing", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(IsPropEmpty(P.get(), c.Name), c.Empty);
  }
  P->FText = "x";
  P->FAny = Variant();  // unassigned is not Null here
  EXPECT_FALSE(IsPropEmpty(P.get(), "Text"));
  // The accessor's IsEmpty treats an unassigned variant as empty; this function asks for Null
  // itself.
  EXPECT_FALSE(IsPropEmpty(P.get(), "Any"));
  TOwnedPtr<TPlain> plain(New<TPlain>());
  // Width is 0, but TPlain publishes no list, so nothing of it can count as null.
  EXPECT_FALSE(IsPropEmpty(plain.get(), "Width"));
}

TEST_F(PropsTest, FieldDefsFromPropertiesWithExpandedSets) {
  TOwnedPtr<TFieldDefs> defs(New<TFieldDefs>(nullptr));
  // A definition left from earlier use, which must be gone afterwards because the definitions are
  // rebuilt from scratch.
  defs->Add("Old", ftInteger);
  TOwnedPtr<TStringList> elementFields(New<TStringList>());
  TOwnedPtr<TStringList> setFields(New<TStringList>());
  P->FFieldsInfo.PropNames = "Colors;Text";
  P->FFieldsInfo.FieldNames = "Paint;Caption";
  // The last arguments turn on the expansion of sets, set the default string length to 40 and name
  // Text as a memo. Colors has the alias Paint, so its elements become fields such as Paint_pcRed.
  String names = InitFieldDefsFromProps(defs.get(), TProbe::StaticClass(), P.get(),
                                        elementFields.get(), setFields.get(), true, 40, "Text");
  // Sorted by property name; the aliases of the object give the field names.
  EXPECT_EQ(names,
            "Ansi;Any;Big;Buddy;Card;Child;Clock;Code;Color;Paint_pcRed;Paint_pcGreen;"
            "Paint_pcBlue;Day;Fixed;Flag;Int;Lines;Name;Picture;Ratio;Sink;Small;Stamp;Tag;"
            "Caption;Wide;WideText");
  // Name and Tag in the list above come from TComponent, so inherited properties are included.
  // Aliased fields keep the place of their property: Caption stands where Text sorts, after Tag.
  EXPECT_EQ(defs->IndexOf("Old"), -1);
  EXPECT_EQ(JoinItems(elementFields.get(), ';'), "Paint_pcRed;Paint_pcGreen;Paint_pcBlue");
  // The two lists run in parallel: at index 1 the element field is Paint_pcGreen and the set field
  // it belongs to is Paint, repeated once for each element.
  EXPECT_EQ(JoinItems(setFields.get(), ';'), "Paint;Paint;Paint");

  TFieldDef* green = defs->Find("Paint_pcGreen");
  // One element of a set is either present or absent, so it becomes a boolean field without a
  // size.
  EXPECT_EQ(green->DataType(), ftBoolean);
  EXPECT_EQ(green->Size(), 0);
  EXPECT_FALSE(green->Attributes().Contains(faReadonly));
  TFieldDef* caption = defs->Find("Caption");
  EXPECT_EQ(caption->DataType(), ftMemo);
  EXPECT_EQ(caption->Size(), 40);
  EXPECT_EQ(defs->Find("WideText")->Size(), 80);
  EXPECT_EQ(defs->Find("Code")->Size(), 20);
  EXPECT_TRUE(defs->Find("Fixed")->Attributes().Contains(faReadonly));
  EXPECT_TRUE(defs->Find("Child")->Attributes().Contains(faReadonly));
  EXPECT_FALSE(defs->Find("Lines")->Attributes().Contains(faReadonly));
  EXPECT_EQ(defs->Find("Card")->DataType(), ftLargeint);
  // The update count is back at zero, so the bracket opened around the rebuilding was closed on
  // the normal path.
  EXPECT_EQ(defs->UpdateCount(), 0);
}

TEST_F(PropsTest, FieldDefsFromAClassWithoutObjectOrSetExpansion) {
  TOwnedPtr<TFieldDefs> defs(New<TFieldDefs>(nullptr));
  TOwnedPtr<TStringList> elementFields(New<TStringList>());
  TOwnedPtr<TStringList> setFields(New<TStringList>());
  // Without an object there is nobody to ask for aliases, so the class alone supplies the
  // properties and the field names equal the property names.
  String names = InitFieldDefsFromProps(defs.get(), TProbe::StaticClass(), nullptr,
                                        elementFields.get(), setFields.get(), false, 10, "");
  EXPECT_TRUE(ContainsItem(names, "Colors", ';'));
  // With expansion off the set stays one integer field that holds its bits.
  EXPECT_EQ(defs->Find("Colors")->DataType(), ftInteger);
  EXPECT_EQ(defs->Find("Text")->DataType(), ftString);
  EXPECT_EQ(defs->Find("Text")->Size(), 10);
  // The lists are passed in but stay empty, since they describe expanded elements alone.
  EXPECT_EQ(elementFields->Count(), 0);
  EXPECT_EQ(setFields->Count(), 0);
}

TEST_F(PropsTest, FieldDefsCloseTheirBracketWhenADefinitionFails) {
  TOwnedPtr<TFieldDefs> defs(New<TFieldDefs>(nullptr));
  // Two properties aliased to one field name: the second definition is a duplicate.
  P->FFieldsInfo.PropNames = "Int;Ratio";
  // Int sorts before Ratio, so the field "Same" already exists when Ratio is defined, and the
  // failure comes in the middle of the work. Colors is expanded before that, which shows that null
  // may be passed for the two lists.
  P->FFieldsInfo.FieldNames = "Same;Same";
  EXPECT_THROW(InitFieldDefsFromProps(defs.get(), TProbe::StaticClass(), P.get(), nullptr,
                                      nullptr, true, 10, ""),
               EDatabaseError);
  // A count left above zero would keep the definitions in update mode after the error, so the
  // bracket must close while the exception passes through.
  EXPECT_EQ(defs->UpdateCount(), 0);
}

}  // namespace
