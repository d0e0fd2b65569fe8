// Published-property type information and generic access over a class with a property of
// every kind.
#include <gtest/gtest.h>

#include "platform/classes/component.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/variant.h"

namespace {

// The ordinals run from 0 to 3 and the tests rely on them: range checks refuse 4, and a set holds
// each element as bit 1 << ordinal, so hueGrey is 8.
enum TOmHue { hueRed, hueGreen, hueBlue, hueGrey };
using TOmHues = TSet<TOmHue>;

// The function-local static builds the type once, so each call returns the same pointer. Tests
// compare type infos by pointer, for instance the element type of Hues. The names must stand in
// the order of the enum, since a name's position is its ordinal.
PTypeInfo TypeInfo_TOmHue() {
  static PTypeInfo t = NewEnumTypeInfo("TOmHue", {"hueRed", "hueGreen", "hueBlue", "hueGrey"});
  return t;
}
PTypeInfo TypeInfo_TOmHues() {
  static PTypeInfo t = NewSetTypeInfo("TOmHues", TypeInfo_TOmHue());
  return t;
}
PTypeInfo TypeInfo_TOmShort() {
  // The 5 is the maximum length: writing "abcdefgh" through the property leaves "abcde".
  static PTypeInfo t = NewShortStringTypeInfo("TOmShort", 5);
  return t;
}
using TOmFlagEvent = std::function<void(TObject*, bool&)>;
PTypeInfo TypeInfo_TOmFlagEvent() {
  static PTypeInfo t = NewEventTypeInfo<TOmFlagEvent>("TOmFlagEvent");
  return t;
}
// Both converters of TOmShade search this one table, so a pair added here works in both
// directions.
const TIdentMapEntry kShades[] = {{0x00FF00, "shGreen"}, {0x0000FF, "shRed"}};
PTypeInfo TypeInfo_TOmShade() {
  // The lambda runs only while the static is initialised, so the two converters are registered
  // once and before the first caller receives the pointer. They belong to this type info alone;
  // the plain Integer type still has none.
  static PTypeInfo t = [] {
    PTypeInfo ti = NewIntegerTypeInfo("TOmShade", otSLong, INT32_MIN, INT32_MAX);
    RegisterIntegerConsts(
        ti, [](const String& s, Integer& v) { return IdentToInt(s, v, kShades); },
        [](Integer v, String& s) { return IntToIdent(v, s, kShades); });
    return ti;
  }();
  return t;
}

struct TOmFieldsInfo {
  String A, B, C, D;
};

// Derives from TPersistent but not from TComponent. The tests need that to show a class filter, a
// refused assignment to Buddy, and a TOmAll property or method used on an object of the wrong
// class.
class TOmPart : public TPersistent {
 public:
  static TClass StaticClass() {
    static TClass C = TClassBuilder<TOmPart>("TOmPart", TPersistent::StaticClass())
                          .Prop<&TOmPart::Value, &TOmPart::SetValue>("Value",
                                                                     TypeInfoOf<Integer>())
                          .Build();
    return C;
  }
  // Reports the class of the actual object even through a base pointer, so a class with its own
  // StaticClass needs its own override here.
  TClass ClassType() const override { return StaticClass(); }
  Integer Value() const { return FValue; }
  void SetValue(Integer v) { FValue = v; }

 private:
  Integer FValue = 0;
};

// One property of every kind, plus stored predicates, a write-only and a read-only one.
class TOmAll : public TComponent {
 public:
  explicit TOmAll(TComponent* AOwner) : TComponent(AOwner) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  Integer Count() const { return FCount; }
  void SetCount(Integer v) { FCount = v; }
  char Letter() const { return FLetter; }
  void SetLetter(char v) { FLetter = v; }
  Char Glyph() const { return FGlyph; }
  void SetGlyph(Char v) { FGlyph = v; }
  TOmHue Hue() const { return FHue; }
  void SetHue(TOmHue v) { FHue = v; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool v) { FVisible = v; }
  TOmHues Hues() const { return FHues; }
  void SetHues(TOmHues v) { FHues = v; }
  Double Ratio() const { return FRatio; }
  void SetRatio(Double v) { FRatio = v; }
  Extended Precise() const { return FPrecise; }
  void SetPrecise(Extended v) { FPrecise = v; }
  Single Small() const { return FSmall; }
  void SetSmall(Single v) { FSmall = v; }
  TDateTime When() const { return FWhen; }
  void SetWhen(TDateTime v) { FWhen = v; }
  TDateTime Day() const { return FDay; }
  void SetDay(TDateTime v) { FDay = v; }
  TDateTime Clock() const { return FClock; }
  void SetClock(TDateTime v) { FClock = v; }
  Currency Money() const { return FMoney; }
  void SetMoney(Currency v) { FMoney = v; }
  String Short() const { return FShort; }
  void SetShort(const String& v) { FShort = v; }
  // Counts its calls, so a test can prove that a query did not go through the getter. The counter
  // is mutable because the getter is const.
  const String& Caption() const {
    ++CaptionReads;
    return FCaption;
  }
  void SetCaption(const String& v) { FCaption = v; }
  // Reads FCaption directly, since going through Caption() would raise the very counter it
  // inspects. It notes whether the getter had run since CaptionReads was last reset, then reports
  // an empty caption and the text "default" as not stored.
  bool IsCaptionStored() const {
    StoredAskedBeforeGetter = CaptionReads == 0;
    return !FCaption.empty() && FCaption != "default";
  }
  WideString Wide() const { return FWide; }
  void SetWide(const WideString& v) { FWide = v; }
  Int64 Big() const { return FBig; }
  void SetBig(Int64 v) { FBig = v; }
  Variant Any() const { return FAny; }
  void SetAny(const Variant& v) { FAny = v; }
  TOmPart* Part() const { return FPart.get(); }
  // Made on first read, as a font is.
  TOmPart* Lazy() {
    if (!FLazy) FLazy.reset(New<TOmPart>());
    return FLazy.get();
  }
  // Tests the pointer and does not call Lazy(), because asking through the getter would create the
  // part and make the answer always true.
  bool IsLazyStored() const { return FLazy != nullptr; }
  bool HasLazy() const { return FLazy != nullptr; }
  TComponent* Buddy() const { return FBuddy; }
  // Keeps a plain pointer without taking ownership, unlike FPart and FLazy. The caller must keep
  // the component alive while it is set here.
  void SetBuddy(TComponent* v) { FBuddy = v; }
  Integer Shade() const { return FShade; }
  void SetShade(Integer v) { FShade = v; }
  void SetLegacy(Integer v) { FLegacy = v; }
  Integer Answer() const { return 42; }
  const TNotifyEvent& OnPing() const { return FOnPing; }
  void SetOnPing(const TNotifyEvent& v) { FOnPing = v; }
  const TOmFlagEvent& OnFlag() const { return FOnFlag; }
  void SetOnFlag(const TOmFlagEvent& v) { FOnFlag = v; }

  // Published methods.
  void Ping(TObject* Sender) {
    ++Pings;
    LastSender = Sender;
  }
  // Takes a bool by reference in addition to the sender, so it fits TOmFlagEvent but not
  // TNotifyEvent. The mismatch tests depend on that difference from Ping.
  void Flag(TObject*, bool& Handled) { Handled = true; }
  // Fills one string of the caller's record, which shows that a published method can take a
  // reference and hand results back through it.
  void _GetObjFieldsInfo(TOmFieldsInfo& Info) { Info.B = "Caption;Count"; }

  Integer FLegacy = 0;
  Integer Pings = 0;
  TObject* LastSender = nullptr;
  mutable Integer CaptionReads = 0;
  mutable bool StoredAskedBeforeGetter = false;

 private:
  // The initial values of FCount, FHue, FVisible and FHues agree with the Default entries in
  // StaticClass(). Change a field and its Default together.
  Integer FCount = 64;
  char FLetter = 'a';
  Char FGlyph = U'x';
  TOmHue FHue = hueGreen;
  bool FVisible = true;
  TOmHues FHues = {hueRed};
  Double FRatio = 0;
  Extended FPrecise = 0;
  Single FSmall = 0;
  TDateTime FWhen;
  TDateTime FDay;
  TDateTime FClock;
  Currency FMoney;
  String FShort;
  String FCaption;
  WideString FWide;
  Int64 FBig = 0;
  Variant FAny;
  TOwnedPtr<TOmPart> FPart{New<TOmPart>()};
  TOwnedPtr<TOmPart> FLazy;
  TComponent* FBuddy = nullptr;
  Integer FShade = 0;
  TNotifyEvent FOnPing;
  TOmFlagEvent FOnFlag;
};

TClass TOmAll::StaticClass() {
  // Default and Stored apply to the property named just before them, so moving one of these lines
  // attaches it to another property. A nullptr getter makes a property write-only and a nullptr
  // setter makes it read-only. The type info is passed separately from the accessors, which is how
  // Day and Clock can both use TDateTime in C++ yet report TDate and TTime.
  static TClass C =
      TClassBuilder<TOmAll>("TOmAll", TComponent::StaticClass())
          .Prop<&TOmAll::Count, &TOmAll::SetCount>("Count", TypeInfoOf<Integer>())
          .Default(64)
          .Prop<&TOmAll::Letter, &TOmAll::SetLetter>("Letter", TypeInfoOf<char>())
          .Prop<&TOmAll::Glyph, &TOmAll::SetGlyph>("Glyph", TypeInfoOf<Char>())
          .Prop<&TOmAll::Hue, &TOmAll::SetHue>("Hue", TypeInfo_TOmHue())
          .Default(hueGreen)
          .Prop<&TOmAll::Visible, &TOmAll::SetVisible>("Visible", TypeInfoOf<bool>())
          .Default(true)
          .Prop<&TOmAll::Hues, &TOmAll::SetHues>("Hues", TypeInfo_TOmHues())
          .Default(TOmHues{hueRed})
          .Prop<&TOmAll::Ratio, &TOmAll::SetRatio>("Ratio", TypeInfoOf<Double>())
          .Prop<&TOmAll::Precise, &TOmAll::SetPrecise>("Precise", TypeInfoOf<Extended>())
          .Prop<&TOmAll::Small, &TOmAll::SetSmall>("Small", TypeInfoOf<Single>())
          .Prop<&TOmAll::When, &TOmAll::SetWhen>("When", TypeInfoOf<TDateTime>())
          .Prop<&TOmAll::Day, &TOmAll::SetDay>("Day", TypeInfo_TDate())
          .Prop<&TOmAll::Clock, &TOmAll::SetClock>("Clock", TypeInfo_TTime())
          .Prop<&TOmAll::Money, &TOmAll::SetMoney>("Money", TypeInfoOf<Currency>())
          .Prop<&TOmAll::Short, &TOmAll::SetShort>("Short", TypeInfo_TOmShort())
          .Prop<&TOmAll::Caption, &TOmAll::SetCaption>("Caption", TypeInfoOf<String>())
          .Stored(&TOmAll::IsCaptionStored)
          .Prop<&TOmAll::Wide, &TOmAll::SetWide>("Wide", TypeInfoOf<WideString>())
          .Prop<&TOmAll::Big, &TOmAll::SetBig>("Big", TypeInfoOf<Int64>())
          .Prop<&TOmAll::Any, &TOmAll::SetAny>("Any", TypeInfoOf<Variant>())
          .Prop<&TOmAll::Part, nullptr>("Part", TypeInfoOf<TOmPart*>())
          .Prop<&TOmAll::Lazy, nullptr>("Lazy", TypeInfoOf<TOmPart*>())
          .Stored(&TOmAll::IsLazyStored)
          .Prop<&TOmAll::Buddy, &TOmAll::SetBuddy>("Buddy", TypeInfoOf<TComponent*>())
          .Prop<&TOmAll::Shade, &TOmAll::SetShade>("Shade", TypeInfo_TOmShade())
          .Prop<nullptr, &TOmAll::SetLegacy>("Legacy", TypeInfoOf<Integer>())
          .Prop<&TOmAll::Answer, nullptr>("Answer", TypeInfoOf<Integer>())
          .Stored(false)
          .Prop<&TOmAll::OnPing, &TOmAll::SetOnPing>("OnPing", TypeInfo_TNotifyEvent())
          .Prop<&TOmAll::OnFlag, &TOmAll::SetOnFlag>("OnFlag", TypeInfo_TOmFlagEvent())
          .Method<&TOmAll::Ping>("Ping")
          .Method<&TOmAll::Flag>("Flag")
          .Method<&TOmAll::_GetObjFieldsInfo>("_GetObjFieldsInfo")
          .Build();
  return C;
}

// A base that declares what its descendants publish, each differently.
class TOmBase : public TComponent {
 public:
  explicit TOmBase(TComponent* AOwner) : TComponent(AOwner) {}
  static TClass StaticClass() {
    // Prop publishes at once, while Declare only records the accessors of Level under its name.
    // Lookup on this class does not find Level until a descendant calls Publish for it.
    static TClass C =
        TClassBuilder<TOmBase>("TOmBase", TComponent::StaticClass())
            .Prop<&TOmBase::Indicator, &TOmBase::SetIndicator>("Indicator", TypeInfoOf<bool>())
            .Default(false)
            .Declare<&TOmBase::Level, &TOmBase::SetLevel>("Level", TypeInfoOf<Integer>())
            .Prop<&TOmBase::Width, &TOmBase::SetWidth>("Width", TypeInfoOf<Integer>())
            .Default(10)
            .Build();
    return C;
  }
  TClass ClassType() const override { return StaticClass(); }
  bool Indicator() const { return FIndicator; }
  void SetIndicator(bool v) { FIndicator = v; }
  Integer Level() const { return FLevel; }
  void SetLevel(Integer v) { FLevel = v; }
  Integer Width() const { return FWidth; }
  void SetWidth(Integer v) { FWidth = v; }

 private:
  bool FIndicator = false;
  Integer FLevel = 0;
  Integer FWidth = 10;
};

class TOmWithLevel : public TOmBase {
 public:
  using TOmBase::TOmBase;
  static TClass StaticClass() {
    // Publish refers to a property of the base by name, so no accessors are repeated. The Default
    // after it belongs to this class's entry: Indicator becomes true here and stays false in
    // TOmBase.
    static TClass C = TClassBuilder<TOmWithLevel>("TOmWithLevel", TOmBase::StaticClass())
                          .Publish("Indicator")
                          .Default(true)
                          .Publish("Level")
                          .Default(3)
                          .Build();
    return C;
  }
  TClass ClassType() const override { return StaticClass(); }
};

class TOmWithoutLevel : public TOmBase {
 public:
  using TOmBase::TOmBase;
  static TClass StaticClass() {
    // Adds nothing, so it shows plain inheritance: Indicator and Width come with the base's
    // defaults, and Level stays unpublished.
    static TClass C =
        TClassBuilder<TOmWithoutLevel>("TOmWithoutLevel", TOmBase::StaticClass()).Build();
    return C;
  }
  TClass ClassType() const override { return StaticClass(); }
};

class TypInfoTest : public ::testing::Test {
 protected:
  // Google Test constructs a new fixture for each test, so each starts with a fresh object, its
  // counters at zero and its events unbound.
  TOwnedPtr<TOmAll> Obj{New<TOmAll>(nullptr)};
  TOmAll* O() { return Obj.get(); }
};

// Keeps the order of the list, so comparing the result with an expected vector checks the order as
// well as the content.
std::vector<String> Names(const TPropList& list) {
  std::vector<String> r;
  for (PPropInfo p : list) r.push_back(p->Name());
  return r;
}

TEST_F(TypInfoTest, KindsAndTypeNamesOfEveryProperty) {
  struct Case {
    const char* Prop;
    TTypeKind Kind;
    const char* TypeName;
  };
  // A kind can cover several types: bool counts as an enumeration, and dates and Currency count as
  // floats. That is why the type name is checked next to the kind. Name and Tag are inherited and
  // must be found in the same way.
  const Case cases[] = {
      {"Count", tkInteger, "Integer"},     {"Letter", tkChar, "AnsiChar"},
      {"Glyph", tkWChar, "Char"},          {"Hue", tkEnumeration, "TOmHue"},
      {"Visible", tkEnumeration, "Boolean"}, {"Hues", tkSet, "TOmHues"},
      {"Ratio", tkFloat, "Double"},        {"Precise", tkFloat, "Extended"},
      {"Small", tkFloat, "Single"},        {"When", tkFloat, "TDateTime"},
      {"Day", tkFloat, "TDate"},           {"Clock", tkFloat, "TTime"},
      {"Money", tkFloat, "Currency"},      {"Short", tkString, "TOmShort"},
      {"Caption", tkLString, "String"},    {"Wide", tkWString, "WideString"},
      {"Big", tkInt64, "Int64"},           {"Any", tkVariant, "Variant"},
      {"Part", tkClass, "TOmPart"},        {"Buddy", tkClass, "TComponent"},
      {"OnPing", tkMethod, "TNotifyEvent"}, {"Tag", tkInteger, "Integer"},
      {"Name", tkLString, "String"},
  };
  for (const Case& c : cases) {
    // Adds the property name to failure messages, since all the cases share the same assertion
    // lines.
    SCOPED_TRACE(c.Prop);
    PPropInfo p = GetPropInfo(O(), c.Prop);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->PropType()->Kind(), c.Kind);
    EXPECT_EQ(p->PropType()->Name(), c.TypeName);
    EXPECT_EQ(PropType(O(), c.Prop), c.Kind);
  }
  // These attributes tell apart types that share a kind: Money and Small are both tkFloat and
  // differ in FloatType. The maximum for Glyph is the last Unicode code point, so one Char holds a
  // whole character.
  EXPECT_EQ(GetPropInfo(O(), "Short")->PropType()->MaxLength(), 5);
  EXPECT_EQ(GetPropInfo(O(), "Money")->PropType()->FloatType(), ftCurr);
  EXPECT_EQ(GetPropInfo(O(), "Small")->PropType()->FloatType(), ftSingle);
  EXPECT_EQ(GetPropInfo(O(), "Glyph")->PropType()->MaxValue(), 0x10FFFF);
  EXPECT_EQ(GetObjectPropClass(GetPropInfo(O(), "Part")), TOmPart::StaticClass());
  EXPECT_EQ(GetPropInfo(O(), "Hues")->PropType()->CompType(), TypeInfo_TOmHue());
}

TEST_F(TypInfoTest, LookupWithoutInstanceIgnoresCaseAndFiltersKinds) {
  TClass c = TOmAll::StaticClass();
  // Compares pointers: a class and its instance lead to the same property record, whatever the
  // letter case of the name.
  EXPECT_EQ(GetPropInfo(c, "count"), GetPropInfo(O(), "COUNT"));
  EXPECT_EQ(GetPropInfo(c, "Nope"), nullptr);
  // Count exists but is an integer, so a filter that admits only strings makes the lookup answer
  // null, as for an unknown name, and does not raise. PropType has no such neutral answer and
  // raises for an unknown name.
  EXPECT_EQ(GetPropInfo(c, "Count", {tkLString}), nullptr);
  EXPECT_TRUE(IsPublishedProp(c, "caption"));
  EXPECT_FALSE(IsPublishedProp(c, "FCaption"));
  EXPECT_TRUE(PropIsType(c, "Hues", tkSet));
  EXPECT_THROW(PropType(c, "Nope"), EPropertyError);
  // A null class yields null. The cast selects the overload that takes a class, because a bare
  // nullptr could also mean an object.
  EXPECT_EQ(GetPropInfo(static_cast<TClass>(nullptr), "Count"), nullptr);
}

TEST_F(TypInfoTest, PropListsInDeclarationAndNameOrder) {
  TPropList decl = GetPropInfos(TOmAll::StaticClass());
  ASSERT_GE(decl.size(), 3u);
  // Inherited first, in their own order, then this class's.
  EXPECT_EQ(decl[0]->Name(), "Name");
  EXPECT_EQ(decl[1]->Name(), "Tag");
  EXPECT_EQ(decl[2]->Name(), "Count");
  // Index equals the position in the declaration-order list, with inherited properties counted.
  for (size_t i = 0; i < decl.size(); ++i) EXPECT_EQ(decl[i]->Index(), Integer(i));

  TPropList methods = GetPropList(TOmAll::StaticClass(), tkMethods);
  // GetPropList sorts by name: OnPing is declared before OnFlag but comes second here.
  EXPECT_EQ(Names(methods), (std::vector<String>{"OnFlag", "OnPing"}));

  TPropList floats = GetPropList(O(), {tkFloat});
  EXPECT_EQ(Names(floats), (std::vector<String>{"Clock", "Day", "Money", "Precise", "Ratio",
                                                "Small", "When"}));
  TPropList props = GetPropList(O(), tkProperties);
  // tkProperties leaves out the events, and this class has two of them, OnPing and OnFlag.
  // Publishing another event on TOmAll changes the 2.
  EXPECT_EQ(props.size(), decl.size() - 2);
}

TEST_F(TypInfoTest, DefaultsAndStoredSpecifiers) {
  struct Case {
    const char* Prop;
    bool HasDefault;
    Int64 Default;
  };
  // Default() gives 0 both for Tag, whose default is 0, and for Letter, which has none, so only
  // HasDefault() separates the two. The set {hueRed} is held as bits, and 1 << 0 gives 1.
  const Case cases[] = {{"Count", true, 64},   {"Hue", true, hueGreen}, {"Visible", true, 1},
                        {"Hues", true, 1},     {"Tag", true, 0},        {"Letter", false, 0},
                        {"Caption", false, 0}, {"Big", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Prop);
    PPropInfo p = GetPropInfo(O(), c.Prop);
    EXPECT_EQ(p->HasDefault(), c.HasDefault);
    EXPECT_EQ(p->Default(), c.Default);
  }
  EXPECT_FALSE(IsStoredProp(O(), "Name"));    // the writer writes names itself
  EXPECT_FALSE(IsStoredProp(O(), "Answer"));  // stored False
  EXPECT_FALSE(IsStoredProp(O(), "Legacy"));  // write-only: never stored
  EXPECT_TRUE(IsStoredProp(O(), "Count"));
  // Tells a fixed stored answer from one that needs a predicate call on the object, as Caption
  // does.
  EXPECT_TRUE(GetPropInfo(O(), "Count")->StoredIsConstant());
  EXPECT_FALSE(GetPropInfo(O(), "Caption")->StoredIsConstant());
}

TEST_F(TypInfoTest, StoredPredicateIsAskedWithoutCallingTheGetter) {
  // The counter is cleared before a query whose reads are checked, so a count of 0 afterwards
  // means that IsStoredProp went to the predicate alone.
  O()->CaptionReads = 0;
  EXPECT_FALSE(IsStoredProp(O(), "Caption"));
  O()->SetCaption("hello");
  O()->CaptionReads = 0;
  EXPECT_TRUE(IsStoredProp(O(), "Caption"));
  EXPECT_TRUE(O()->StoredAskedBeforeGetter);
  EXPECT_EQ(O()->CaptionReads, 0);
  O()->SetCaption("default");
  EXPECT_FALSE(IsStoredProp(O(), "Caption"));

  // A getter that makes its object: asking whether it is stored does not make it.
  EXPECT_FALSE(IsStoredProp(O(), "Lazy"));
  EXPECT_FALSE(O()->HasLazy());
  // This read goes through Lazy() and creates the part, which turns the stored answer from false
  // to true. The second read must return the same object.
  TObject* lazy = GetObjectProp(O(), "Lazy");
  EXPECT_NE(lazy, nullptr);
  EXPECT_TRUE(IsStoredProp(O(), "Lazy"));
  EXPECT_EQ(GetObjectProp(O(), "Lazy"), lazy);
}

TEST_F(TypInfoTest, WriteOnlyAndReadOnlyAccess) {
  PPropInfo legacy = GetPropInfo(O(), "Legacy");
  EXPECT_FALSE(legacy->CanRead());
  EXPECT_TRUE(legacy->CanWrite());
  // With no getter to read it back, the write is checked through the public field FLegacy.
  SetOrdProp(O(), legacy, 7);
  EXPECT_EQ(O()->FLegacy, 7);
  try {
    GetOrdProp(O(), legacy);
    // Reached only when nothing was thrown. FAIL() then records the failure and leaves the test,
    // so a missing exception cannot pass unnoticed.
    FAIL();
  } catch (const EPropertyError& e) {
    EXPECT_STREQ(e.what(), "Property Legacy is write-only");
  }
  PPropInfo answer = GetPropInfo(O(), "Answer");
  EXPECT_TRUE(answer->CanRead());
  EXPECT_FALSE(answer->CanWrite());
  EXPECT_EQ(GetOrdProp(O(), answer), 42);
  try {
    SetOrdProp(O(), answer, 1);
    FAIL();
  } catch (const EPropertyError& e) {
    EXPECT_STREQ(e.what(), "Property Answer is read-only");
  }
}

TEST_F(TypInfoTest, UnknownPropertyAndKindMismatchRaise) {
  try {
    GetOrdProp(O(), "Missing");
    FAIL();
  } catch (const EPropertyError& e) {
    EXPECT_STREQ(e.what(), "Property Missing does not exist");
  }
  try {
    GetOrdProp(O(), "Caption");
    FAIL();
  } catch (const EPropertyError& e) {
    // The message names the type of the property, String, and not the property Caption.
    EXPECT_STREQ(e.what(), "Invalid property type: String");
  }
  EXPECT_THROW(GetStrProp(O(), "Count"), EPropertyError);
  EXPECT_THROW(GetFloatProp(O(), "Big"), EPropertyError);
  EXPECT_THROW(SetObjectProp(O(), "Count", nullptr), EPropertyError);
  EXPECT_THROW(GetMethodProp(O(), "Count"), EPropertyError);
  EXPECT_THROW(GetVariantProp(O(), "Count"), EPropertyError);
  EXPECT_THROW(GetOrdProp(nullptr, GetPropInfo(O(), "Count")), EPropertyError);
  // A property of one class used on an object of another.
  TOwnedPtr<TOmPart> part(New<TOmPart>());
  // The object's class is checked before the getter is called. Otherwise Count() would run on a
  // TOmPart, which has no FCount.
  EXPECT_THROW(GetOrdProp(part.get(), GetPropInfo(O(), "Count")), EInvalidCast);
}

TEST_F(TypInfoTest, OrdinalEnumAndCharAccess) {
  SetOrdProp(O(), "Count", -5);
  EXPECT_EQ(O()->Count(), -5);
  EXPECT_EQ(GetOrdProp(O(), "Count"), -5);
  SetOrdProp(O(), "Letter", 'Q');
  EXPECT_EQ(O()->Letter(), 'Q');
  // Where char is signed, 0xE9 is held as 233 - 256 = -23. Reading must still give 233, so the
  // ordinal of a Letter is the unsigned byte value, in the range 0 to 255.
  SetOrdProp(O(), "Letter", 0xE9);
  EXPECT_EQ(GetOrdProp(O(), "Letter"), 0xE9);
  SetOrdProp(O(), "Glyph", 0x1F600);
  EXPECT_EQ(O()->Glyph(), U'\U0001F600');
  // One past the last code point, 0x10FFFF, is refused. The next line does the same for a byte,
  // where 255 is the limit.
  EXPECT_THROW(SetOrdProp(O(), "Glyph", 0x110000), ERangeError);
  EXPECT_THROW(SetOrdProp(O(), "Letter", 256), ERangeError);

  EXPECT_EQ(GetEnumProp(O(), "Hue"), "hueGreen");
  SetEnumProp(O(), "Hue", "HUEBLUE");
  EXPECT_EQ(O()->Hue(), hueBlue);
  try {
    SetEnumProp(O(), "Hue", "huePink");
    FAIL();
  } catch (const EPropertyConvertError& e) {
    EXPECT_STREQ(e.what(), "Invalid property element: huePink");
  }
  // Both sides of the range 0 to 3 are refused before the setter runs, so Hue keeps the hueBlue
  // set earlier.
  EXPECT_THROW(SetOrdProp(O(), "Hue", 4), ERangeError);
  EXPECT_THROW(SetOrdProp(O(), "Hue", -1), ERangeError);
  EXPECT_EQ(O()->Hue(), hueBlue);

  SetEnumProp(O(), "Visible", "false");
  EXPECT_FALSE(O()->Visible());
  EXPECT_EQ(GetEnumProp(O(), "Visible"), "False");
  EXPECT_THROW(SetOrdProp(O(), "Visible", 2), ERangeError);
  EXPECT_THROW(GetEnumProp(O(), "Count"), EPropertyError);
}

TEST_F(TypInfoTest, EnumNamesAndValues) {
  PTypeInfo hue = TypeInfo_TOmHue();
  EXPECT_EQ(GetEnumName(hue, 0), "hueRed");
  EXPECT_EQ(GetEnumName(hue, 3), "hueGrey");
  // An ordinal outside the range gives an empty name, and an unknown name gives -1 below. Neither
  // raises, so callers must test the result.
  EXPECT_EQ(GetEnumName(hue, 4), "");
  EXPECT_EQ(GetEnumName(hue, -1), "");
  EXPECT_EQ(GetEnumValue(hue, "huegrey"), 3);
  // The whole name has to match apart from letter case; the ending "grey" is not enough.
  EXPECT_EQ(GetEnumValue(hue, "grey"), -1);
  EXPECT_EQ(GetEnumName(TypeInfoOf<bool>(), 1), "True");
  EXPECT_EQ(GetEnumValue(TypeInfoOf<bool>(), "FALSE"), 0);
  EXPECT_EQ(GetEnumValue(TypeInfoOf<Integer>(), "x"), -1);
}

TEST_F(TypInfoTest, SetsAsBitsAndText) {
  // The bit of each element is 1 << ordinal.
  SetOrdProp(O(), "Hues", 0b1010);
  // 0b1010 is 2 + 8, that is 1 << 1 for hueGreen and 1 << 3 for hueGrey.
  EXPECT_EQ(O()->Hues(), (TOmHues{hueGreen, hueGrey}));
  EXPECT_EQ(GetOrdProp(O(), "Hues"), 0b1010);
  // Bits beyond the element type are dropped.
  SetOrdProp(O(), "Hues", 0xF0 | 0b0001);
  // 0xF1 masked to the four element bits, 0x0F, leaves 1. Surplus bits of a set are ignored,
  // whereas an ordinal out of range for Hue raises.
  EXPECT_EQ(GetOrdProp(O(), "Hues"), 1);

  O()->SetHues({hueRed, hueBlue});
  EXPECT_EQ(GetSetProp(O(), "Hues"), "hueRed,hueBlue");
  EXPECT_EQ(GetSetProp(O(), "Hues", true), "[hueRed,hueBlue]");
  // Brackets, spaces, letter case and the order of the names do not matter on input. Output
  // follows the ordinals and has brackets only on request.
  SetSetProp(O(), "Hues", "[ hueGrey , HUEGREEN ]");
  EXPECT_EQ(O()->Hues(), (TOmHues{hueGreen, hueGrey}));
  SetSetProp(O(), "Hues", "[]");
  EXPECT_TRUE(O()->Hues().Empty());
  SetSetProp(O(), "Hues", "hueBlue");
  EXPECT_EQ(O()->Hues(), TOmHues{hueBlue});
  EXPECT_EQ(SetToString(TypeInfo_TOmHues(), 0), "");

  // A trailing comma, a missing bracket, a doubled comma, an unknown name and a leading comma. The
  // check after the loop shows that none of them changed the set, not even those that begin with a
  // valid name.
  const char* bad[] = {"[hueRed,]", "[hueRed", "hueRed,,hueBlue", "[huePink]", ",hueRed"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    EXPECT_THROW(SetSetProp(O(), "Hues", text), EPropertyConvertError);
  }
  EXPECT_EQ(O()->Hues(), TOmHues{hueBlue});
}

TEST_F(TypInfoTest, StringKinds) {
  // The explicit length of 4 keeps the bytes after the zero; a String made from the bare literal
  // would end after "a".
  SetStrProp(O(), "Caption", String("a\0b\xFF", 4));
  EXPECT_EQ(O()->Caption(), String("a\0b\xFF", 4));  // bytes kept exactly
  EXPECT_EQ(GetStrProp(O(), "Caption"), String("a\0b\xFF", 4));

  SetStrProp(O(), "Short", "abcdefgh");
  EXPECT_EQ(O()->Short(), "abcde");

  SetStrProp(O(), "Wide", "h\xC3\xA9llo");
  // Narrow strings are taken as UTF-8: the bytes C3 A9 become the single character U+00E9. The
  // calls below convert the other way, from U+00FC to C3 BC.
  EXPECT_EQ(O()->Wide(), u"h\u00E9llo");
  SetWideStrProp(O(), "Caption", u"\u00FC");
  EXPECT_EQ(O()->Caption(), "\xC3\xBC");
  EXPECT_EQ(GetWideStrProp(O(), "Caption"), u"\u00FC");
  EXPECT_EQ(GetStrProp(O(), "Wide"), "h\xC3\xA9llo");
}

TEST_F(TypInfoTest, FloatsCurrencyAndDates) {
  SetFloatProp(O(), "Ratio", 2.5L);
  EXPECT_EQ(O()->Ratio(), 2.5);
  SetFloatProp(O(), "Precise", 1.0L / 3.0L);
  // Exact equality holds only if the value never passes through a narrower type. Where long double
  // is wider than double, a detour through double would lose digits of 1/3. The 2.5 and 0.25
  // nearby are exact in binary.
  EXPECT_EQ(O()->Precise(), 1.0L / 3.0L);
  SetFloatProp(O(), "Small", 0.25L);
  EXPECT_EQ(GetFloatProp(O(), "Small"), 0.25L);
  SetFloatProp(O(), "When", 45000.5L);
  EXPECT_EQ(O()->When().Value, 45000.5);
  SetFloatProp(O(), "Day", 100);
  EXPECT_EQ(O()->Day().Value, 100.0);

  // Currency: banker's rounding at the fourth place; the Curr forms are exact.
  SetFloatProp(O(), "Money", 1.23445L);
  // 1.23445 times 10000 is 12344.5, a tie, and the even neighbour is 12344. Rounding half up would
  // give 12345.
  EXPECT_EQ(O()->Money().Raw(), 12344);
  SetCurrProp(O(), GetPropInfo(O(), "Money"), Currency::FromRaw(INT64_MAX));
  EXPECT_EQ(GetCurrProp(O(), GetPropInfo(O(), "Money")).Raw(), INT64_MAX);
  // The value does not fit and the conversion raises before the setter is called, so Money still
  // holds the maximum on the next line.
  EXPECT_THROW(SetFloatProp(O(), "Money", 1e30L), EConvertError);
  EXPECT_EQ(O()->Money().Raw(), INT64_MAX);
  // The Curr form also reads other float properties: Ratio is 2.5, which is 25000 in units of
  // 1/10000.
  EXPECT_EQ(GetCurrProp(O(), GetPropInfo(O(), "Ratio")).Raw(), 25000);
}

TEST_F(TypInfoTest, Int64VariantAndObjects) {
  SetInt64Prop(O(), "Big", INT64_MIN);
  EXPECT_EQ(GetInt64Prop(O(), "Big"), INT64_MIN);
  // The Int64 accessors also accept 32-bit integer properties, here Count and the inherited Tag.
  SetInt64Prop(O(), "Count", 12);
  EXPECT_EQ(O()->Count(), 12);
  SetInt64Prop(O(), "Tag", -3);
  EXPECT_EQ(O()->Tag(), -3);

  SetVariantProp(O(), "Any", Variant(String("text")));
  EXPECT_EQ(VarToStr(GetVariantProp(O(), "Any")), "text");
  SetVariantProp(O(), "Any", Null());
  EXPECT_TRUE(VarIsNull(O()->Any()));

  EXPECT_EQ(GetObjectProp(O(), "Part"), O()->Part());
  // The class argument filters the result: a TOmPart is not a TComponent, so the answer is null,
  // while its ancestor TPersistent matches.
  EXPECT_EQ(GetObjectProp(O(), "Part", TComponent::StaticClass()), nullptr);
  EXPECT_EQ(GetObjectProp(O(), "Part", TPersistent::StaticClass()), O()->Part());
  EXPECT_THROW(SetObjectProp(O(), "Part", nullptr), EPropertyError);  // read-only

  // The test owns this component and Buddy only points to it. The property is set back to nullptr
  // before the component is destroyed at the end of the test.
  TOwnedPtr<TComponent> buddy(New<TComponent>(nullptr));
  SetObjectProp(O(), "Buddy", buddy.get());
  EXPECT_EQ(O()->Buddy(), buddy.get());
  // Read as an ordinal, an object property gives the address of the object.
  EXPECT_EQ(GetOrdProp(O(), "Buddy"), static_cast<Int64>(reinterpret_cast<intptr_t>(buddy.get())));
  TOwnedPtr<TOmPart> notComponent(New<TOmPart>());
  try {
    SetObjectProp(O(), "Buddy", notComponent.get());
    FAIL();
  } catch (const EInvalidCast& e) {
    EXPECT_STREQ(e.what(), "Invalid class typecast");
  }
  // The class was checked before the setter ran, so the refused object left the earlier buddy in
  // place.
  EXPECT_EQ(O()->Buddy(), buddy.get());
  SetObjectProp(O(), "Buddy", nullptr);
  EXPECT_EQ(O()->Buddy(), nullptr);
}

TEST_F(TypInfoTest, IntegerIdentifierMaps) {
  PPropInfo shade = GetPropInfo(O(), "Shade");
  // The converters are looked up by type info, which is why a form of the property's own type is
  // needed: Shade has them and a plain Integer does not. A value or name missing from the table
  // makes them return false.
  TIntToIdent toIdent = FindIntToIdent(shade->PropType());
  TIdentToInt toInt = FindIdentToInt(shade->PropType());
  ASSERT_TRUE(toIdent && toInt);
  String ident;
  EXPECT_TRUE(toIdent(0x0000FF, ident));
  EXPECT_EQ(ident, "shRed");
  EXPECT_FALSE(toIdent(5, ident));
  Integer v = 0;
  EXPECT_TRUE(toInt("SHGREEN", v));
  EXPECT_EQ(v, 0x00FF00);
  EXPECT_FALSE(toInt("shBlue", v));
  EXPECT_FALSE(FindIntToIdent(TypeInfoOf<Integer>()));
}

TEST_F(TypInfoTest, PublishedMethodsBindEventsAndAreNamedBack) {
  // The result is a method entry, not a raw code address. It carries the name as declared,
  // whatever case was asked for, and MethodName turns it back into that name.
  const TMethodEntry* ping = O()->MethodAddress("PING");
  ASSERT_NE(ping, nullptr);
  EXPECT_EQ(ping->Name(), "Ping");
  EXPECT_EQ(O()->MethodName(ping), "Ping");
  EXPECT_EQ(O()->MethodAddress("Nope"), nullptr);
  EXPECT_EQ(O()->MethodName(nullptr), "");

  // A second instance's event bound to the first instance's method.
  TOwnedPtr<TOmAll> other(New<TOmAll>(nullptr));
  SetMethodProp(other.get(), "OnPing", TMethod{ping, O()});
  ASSERT_TRUE(bool(other->OnPing()));
  // The call runs on the first object, held in the TMethod, and passes the second as sender. So
  // Pings rises on O() and not on other.
  other->OnPing()(other.get());
  EXPECT_EQ(O()->Pings, 1);
  EXPECT_EQ(O()->LastSender, other.get());
  EXPECT_EQ(GetMethodProp(other.get(), "OnPing"), (TMethod{ping, O()}));

  // A handler that is not a published method reads as no method.
  other->SetOnPing([](TObject*) {});
  // The event is set and callable, but a lambda has no method entry to report, so Code is null.
  // Assigning an empty TMethod then really clears the event.
  EXPECT_EQ(GetMethodProp(other.get(), "OnPing").Code, nullptr);
  SetMethodProp(other.get(), "OnPing", TMethod{});
  EXPECT_FALSE(bool(other->OnPing()));

  // Binding by name, as a form text does.
  BindMethodProp(other.get(), GetPropInfo(other.get(), "OnFlag"), O(), "flag");
  bool handled = false;
  other->OnFlag()(other.get(), handled);
  EXPECT_TRUE(handled);
  // Bound as "flag", reported as "Flag": the name comes from the method entry.
  EXPECT_EQ(GetMethodProp(other.get(), "OnFlag").Code->Name(), "Flag");

  TNotifyEvent e = MethodToEvent<TNotifyEvent>(O(), "Ping");
  e(nullptr);
  // The call through OnPing above already counted 1 on this object, so this one makes 2.
  EXPECT_EQ(O()->Pings, 2);
  // The two failures differ by exception: a method with the wrong signature raises EPropertyError,
  // an unknown name EInvalidOperation.
  EXPECT_THROW(MethodToEvent<TOmFlagEvent>(O(), "Ping"), EPropertyError);
  EXPECT_THROW(MethodToEvent<TNotifyEvent>(O(), "Nope"), EInvalidOperation);
}

TEST_F(TypInfoTest, EventSignatureMismatchRaises) {
  const TMethodEntry* flag = O()->MethodAddress("Flag");
  try {
    SetMethodProp(O(), "OnPing", TMethod{flag, O()});
    FAIL();
  } catch (const EPropertyError& e) {
    EXPECT_STREQ(e.what(), "Method Flag does not match the event type");
  }
  // The signature is compared before anything is assigned, so a refused method leaves the event
  // empty.
  EXPECT_FALSE(bool(O()->OnPing()));
  try {
    // The same mismatch through BindMethodProp raises EReadError, and the message also names the
    // event and its type. An unknown method or a null target raises EReadError as well.
    BindMethodProp(O(), GetPropInfo(O(), "OnPing"), O(), "Flag");
    FAIL();
  } catch (const EReadError& e) {
    EXPECT_STREQ(e.what(), "Method Flag does not match the event OnPing of type TNotifyEvent");
  }
  try {
    BindMethodProp(O(), GetPropInfo(O(), "OnPing"), O(), "FormClose");
    FAIL();
  } catch (const EReadError& e) {
    EXPECT_STREQ(e.what(), "Method 'FormClose' not found");
  }
  EXPECT_THROW(BindMethodProp(O(), GetPropInfo(O(), "OnPing"), nullptr, "Ping"), EReadError);
}

TEST_F(TypInfoTest, PublishedMethodCalledWithARecordByReference) {
  const TMethodEntry* m = O()->MethodAddress("_GetObjFieldsInfo");
  ASSERT_NE(m, nullptr);
  TOmFieldsInfo info;
  // The signature is spelled out because Call checks it against the published one, reference
  // included. The record is passed by reference, so the text is visible in info afterwards.
  m->Call<void(TOmFieldsInfo&)>(O(), info);
  EXPECT_EQ(info.B, "Caption;Count");
  EXPECT_THROW(m->Call<void(TObject*)>(O(), nullptr), EPropertyError);
  TOwnedPtr<TOmPart> part(New<TOmPart>());
  // The signature is right but the object is not a TOmAll, so the call is refused before the
  // method runs.
  EXPECT_THROW(m->Call<void(TOmFieldsInfo&)>(part.get(), info), EInvalidCast);
}

TEST(TypInfoRepublish, DescendantsPublishSubsetsWithTheirOwnDefaults) {
  TClass base = TOmBase::StaticClass();
  TClass with = TOmWithLevel::StaticClass();
  TClass without = TOmWithoutLevel::StaticClass();

  EXPECT_EQ(GetPropInfo(base, "Level"), nullptr);  // declared, not published
  EXPECT_EQ(GetPropInfo(without, "Level"), nullptr);
  PPropInfo level = GetPropInfo(with, "Level");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->Default(), 3);

  EXPECT_EQ(GetPropInfo(base, "Indicator")->Default(), 0);
  EXPECT_EQ(GetPropInfo(without, "Indicator")->Default(), 0);
  // The new default lives in the descendant's own record; the two lines above show that the base
  // and its other descendant still have 0.
  EXPECT_EQ(GetPropInfo(with, "Indicator")->Default(), 1);
  // A republished property keeps its place; a newly published one comes after.
  EXPECT_EQ(Names(GetPropInfos(with)),
            (std::vector<String>{"Name", "Tag", "Indicator", "Width", "Level"}));
  // Replacing Indicator in place keeps its index equal in base and descendant. Level takes the
  // next free place after Width, although Publish names it before the list is built.
  EXPECT_EQ(GetPropInfo(with, "Indicator")->Index(), GetPropInfo(base, "Indicator")->Index());

  TOwnedPtr<TOmWithLevel> obj(New<TOmWithLevel>(nullptr));
  // Writes through the accessors declared in TOmBase, which work on the descendant once it has
  // published the name.
  SetOrdProp(obj.get(), "Level", 9);
  EXPECT_EQ(obj->Level(), 9);
}

TEST(TypInfoBuilder, BadDescriptionsRaise) {
  class TOmBad : public TPersistent {
   public:
    Integer X() const { return 0; }
    void SetX(Integer) {}
  };
  // Default needs a property before it to apply to, and here the chain has none.
  EXPECT_THROW(TClassBuilder<TOmBad>("TOmBad1", TPersistent::StaticClass()).Default(1),
               EInvalidOperation);
  // The chain sits in a lambda because EXPECT_THROW is a macro: the comma between the template
  // arguments would split it into too many macro arguments.
  auto wrongType = [] {
    TClassBuilder<TOmBad>("TOmBad2", TPersistent::StaticClass())
        .Prop<&TOmBad::X, &TOmBad::SetX>("X", TypeInfoOf<String>());
  };
  EXPECT_THROW(wrongType(), EInvalidOperation);
  // The second name differs only in case. Lookup ignores case, so "X" and "x" would be the same
  // property and the builder refuses the pair.
  auto twice = [] {
    TClassBuilder<TOmBad>("TOmBad3", TPersistent::StaticClass())
        .Prop<&TOmBad::X, &TOmBad::SetX>("X", TypeInfoOf<Integer>())
        .Prop<&TOmBad::X, &TOmBad::SetX>("x", TypeInfoOf<Integer>());
  };
  EXPECT_THROW(twice(), EInvalidOperation);
  EXPECT_THROW(TClassBuilder<TOmBad>("TOmBad4", TPersistent::StaticClass()).Publish("Nope"),
               EInvalidOperation);
  // Set elements need an enumeration type, so Integer is refused.
  EXPECT_THROW(NewSetTypeInfo("TBadSet", TypeInfoOf<Integer>()), EInvalidOperation);
  // A Pascal short string keeps its length in one byte, so 255 is the most it can hold and 256 is
  // refused.
  EXPECT_THROW(NewShortStringTypeInfo("TBadShort", 256), EInvalidOperation);
}

}  // namespace
