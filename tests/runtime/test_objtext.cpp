// Object-to-text streaming: collections carried through text and binary streams and read back
// into emptied collections, components streaming themselves, equality by stream.
#include <gtest/gtest.h>

#include "platform/classes/collection.h"
#include "platform/classes/component.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/formatsettings.h"
#include "runtime/lu_objtext.h"

namespace {

// A column-like item: a caption, a width with a default, a float, a flag with a default.
class TTestColumn : public TCollectionItem {
 public:
  explicit TTestColumn(TCollection* ACollection) : TCollectionItem(ACollection) {}
  // The descriptor is a function-local static, so it is built once and the same TClass comes back
  // on later calls. The 64 and true given to Default must match the member initialisers below: a
  // value equal to its default is left out of the stream, and a freshly read item then keeps what
  // its constructor gave it.
  static TClass StaticClass() {
    static TClass c =
        TClassBuilder<TTestColumn>("TTestColumn", TCollectionItem::StaticClass())
            .Prop<&TTestColumn::FCaption, &TTestColumn::FCaption>("Caption",
                                                                  TypeInfoOf<String>())
            .Prop<&TTestColumn::FWidth, &TTestColumn::FWidth>("Width", TypeInfoOf<Integer>())
            .Default(64)
            .Prop<&TTestColumn::FFactor, &TTestColumn::FFactor>("Factor", TypeInfoOf<Double>())
            .Prop<&TTestColumn::FVisible, &TTestColumn::FVisible>("Visible", TypeInfoOf<bool>())
            .Default(true)
            .Build();
    return c;
  }
  TClass ClassType() const override { return StaticClass(); }
  // Copies the four fields from another TTestColumn and hands any other source, null included, to
  // the inherited Assign. Assigning a whole collection relies on this override to carry the item
  // contents; a field added to the class must be added here too.
  void Assign(TPersistent* Source) override {
    auto* c = dynamic_cast<TTestColumn*>(Source);
    if (!c) return TCollectionItem::Assign(Source);
    FCaption = c->FCaption;
    FWidth = c->FWidth;
    FFactor = c->FFactor;
    FVisible = c->FVisible;
  }
  String FCaption;
  Integer FWidth = 64;
  Double FFactor = 0;
  bool FVisible = true;
};

class TTestColumns : public TCollection {
 public:
  // Naming the item class makes Add create TTestColumn objects, which is what the unchecked casts
  // in Column and AddColumn depend on.
  TTestColumns() : TCollection(TTestColumn::StaticClass()) {}
  static TClass StaticClass() {
    static TClass c =
        TClassBuilder<TTestColumns>("TTestColumns", TCollection::StaticClass()).Build();
    return c;
  }
  TClass ClassType() const override { return StaticClass(); }
  TTestColumn* Column(Integer Index) const { return static_cast<TTestColumn*>(Items(Index)); }
  // The collection owns the item that Add creates, so the returned pointer is for access and must
  // not be deleted by the caller.
  TTestColumn* AddColumn(const String& Caption, Integer Width, Double Factor, bool Visible) {
    auto* c = static_cast<TTestColumn*>(Add());
    c->FCaption = Caption;
    c->FWidth = Width;
    c->FFactor = Factor;
    c->FVisible = Visible;
    return c;
  }
};

// Another collection class with the same items, for the class test of equality.
class TOtherColumns : public TCollection {
 public:
  // The item class is the same as in TTestColumns, so a difference found by ObjectsEqual can come
  // from the collection's class alone.
  TOtherColumns() : TCollection(TTestColumn::StaticClass()) {}
  static TClass StaticClass() {
    static TClass c =
        TClassBuilder<TOtherColumns>("TOtherColumns", TCollection::StaticClass()).Build();
    return c;
  }
  TClass ClassType() const override { return StaticClass(); }
};

// A component that streams itself.
class TTestPanel : public TComponent {
 public:
  explicit TTestPanel(TComponent* AOwner) : TComponent(AOwner) {}
  static TClass StaticClass() {
    static TClass c =
        TClassBuilder<TTestPanel>("TTestPanel", TComponent::StaticClass())
            .Prop<&TTestPanel::FHeight, &TTestPanel::FHeight>("Height", TypeInfoOf<Integer>())
            .Default(0)
            .Build();
    return c;
  }
  TClass ClassType() const override { return StaticClass(); }
  Integer FHeight = 0;
};

class ObjTextTest : public ::testing::Test {
 protected:
  // Runs before each test, so changes to Source do not carry over. The rows cover distinct cases:
  // the second has the default width 64 and a non-default flag, the third an apostrophe that form
  // text must escape, a three-byte UTF-8 character and 1e-3, which has no exact binary form.
  void SetUp() override {
    Source.reset(New<TTestColumns>());
    Source->AddColumn("Name", 120, 1.5, true);
    Source->AddColumn("Debit sum", 64, -0.25, false);
    Source->AddColumn("It's \xE2\x82\xAC", 80, 1e-3, true);
  }
  TOwnedPtr<TTestColumns> Source;
};

TEST_F(ObjTextTest, CollectionRoundTripsIntoAnEmptiedCollection) {
  // A ',' decimal separator must not leak into the streams.
  FormatSettings.DecimalSeparator = U',';
  for (bool asText : {true, false}) {
    SCOPED_TRACE(asText ? "text" : "binary");
    String layout = ObjectToStr(Source.get(), "", asText);
    TOwnedPtr<TTestColumns> target(New<TTestColumns>());
    // The target is filled and emptied first, so that it has been used before reading; a surviving
    // "stale" item would break the count of 3.
    target->AddColumn("stale", 1, 9, false);
    target->Clear();
    StrToObject(target.get(), layout, asText);
    ASSERT_EQ(target->Count(), 3);
    EXPECT_EQ(target->Column(0)->FCaption, "Name");
    EXPECT_EQ(target->Column(0)->FWidth, 120);
    EXPECT_EQ(target->Column(0)->FFactor, 1.5);
    EXPECT_FALSE(target->Column(1)->FVisible);
    EXPECT_EQ(target->Column(1)->FFactor, -0.25);
    EXPECT_EQ(target->Column(2)->FCaption, "It's \xE2\x82\xAC");
    // Compared exactly, not within a tolerance: the text form must carry enough digits for 1e-3 to
    // come back as the same double.
    EXPECT_EQ(target->Column(2)->FFactor, 1e-3);
    EXPECT_TRUE(ObjectsEqual(Source.get(), target.get()));
  }
}

TEST_F(ObjTextTest, ReadingReplacesTheItemsOfAFilledCollection) {
  String layout = ObjectToStr(Source.get(), "", true);
  TOwnedPtr<TTestColumns> target(New<TTestColumns>());
  // Five old items against three streamed ones tell the outcomes apart: appending would give 8,
  // overwriting in place would leave 5, and replacing gives 3.
  for (int i = 0; i < 5; ++i) target->AddColumn("old", 10, 0, true);
  StrToObject(target.get(), layout, true);
  EXPECT_EQ(target->Count(), 3);
  EXPECT_TRUE(ObjectsEqual(Source.get(), target.get()));
}

TEST_F(ObjTextTest, TextFormIsTheCarriersFormText) {
  FormatSettings.DecimalSeparator = U',';
  String text = ObjectToStr(Source.get(), "layout", true);
  // Searching backwards from position 0 can match at the very start or not at all, so this is a
  // prefix test.
  EXPECT_EQ(text.rfind("object TUniDataStorage", 0), 0u) << text;
  EXPECT_NE(text.find("Description = 'layout'"), String::npos) << text;
  EXPECT_NE(text.find("Data = <"), String::npos) << text;
  EXPECT_NE(text.find("item"), String::npos) << text;
  // The point shows that the text ignores the ',' set in FormatSettings above.
  EXPECT_NE(text.find("Factor = 1.5"), String::npos) << text;
  EXPECT_NE(text.find("Factor = -0.25"), String::npos) << text;
  // Defaults are not written: the second column's width is 64.
  EXPECT_EQ(text.find("Width = 64"), String::npos) << text;
  // No description, no Description line.
  EXPECT_EQ(ObjectToStr(Source.get(), "", true).find("Description"), String::npos);
}

TEST_F(ObjTextTest, StreamedDescriptionOnlyReachesTheCarrier) {
  String layout = ObjectToStr(Source.get(), "about the layout", false);
  TOwnedPtr<TTestColumns> target(New<TTestColumns>());
  // The target has no description property, so the text can live in the TUniDataStorage wrapper
  // alone and must not disturb the reading of the items.
  StrToObject(target.get(), layout, false);
  EXPECT_TRUE(ObjectsEqual(Source.get(), target.get()));
  // The binary forms differ only by the description.
  EXPECT_NE(layout, ObjectToStr(Source.get(), "", false));
}

TEST_F(ObjTextTest, EmptyStringLeavesTheObjectUntouched) {
  StrToObject(Source.get(), "", true);
  StrToObject(Source.get(), "", false);
  EXPECT_EQ(Source->Count(), 3);
  TOwnedPtr<TTestPanel> panel(New<TTestPanel>(nullptr));
  panel->FHeight = 5;
  // For an empty string the result is null, whereas a successful read returns the component that
  // was passed in.
  EXPECT_EQ(StrToComponent(panel.get(), "", true), nullptr);
  EXPECT_EQ(panel->FHeight, 5);
}

TEST_F(ObjTextTest, ComponentsStreamThemselves) {
  TOwnedPtr<TTestPanel> panel(New<TTestPanel>(nullptr));
  panel->SetName("Panel1");
  panel->FHeight = 33;
  String text = ObjectToStr(panel.get(), "ignored", true);
  // A component is written as the root object itself, without a TUniDataStorage around it. The
  // description therefore has no place to go and is dropped, which makes both functions give the
  // same text.
  EXPECT_EQ(text, ComponentToStr(panel.get(), true));
  EXPECT_EQ(text.rfind("object Panel1: TTestPanel", 0), 0u) << text;
  EXPECT_EQ(text.find("ignored"), String::npos);

  TOwnedPtr<TTestPanel> copy(New<TTestPanel>(nullptr));
  StrToObject(copy.get(), text, true);
  EXPECT_EQ(copy->FHeight, 33);
  // The name travels in the header "object Panel1: TTestPanel". Both panels have no owner, so two
  // components of the same name do not clash.
  EXPECT_EQ(copy->Name(), "Panel1");

  TOwnedPtr<TTestPanel> fromBinary(New<TTestPanel>(nullptr));
  EXPECT_EQ(StrToComponent(fromBinary.get(), ComponentToStr(panel.get(), false), false),
            fromBinary.get());
  EXPECT_EQ(fromBinary->FHeight, 33);
  EXPECT_TRUE(ObjectsEqual(panel.get(), fromBinary.get()));
}

TEST_F(ObjTextTest, StreamingErrorsPropagate) {
  TOwnedPtr<TTestColumns> target(New<TTestColumns>());
  // Malformed text, an unknown property and a binary stream that is not one.
  EXPECT_THROW(StrToObject(target.get(), "object TUniDataStorage\n  Data = <\n", true),
               Exception);
  // The syntax is complete here, with the item list and the object closed, so the failure comes
  // from Bogus, which TTestColumn does not publish.
  EXPECT_THROW(StrToObject(target.get(),
                           "object TUniDataStorage\n  Data = <\n    item\n      Bogus = 1\n"
                           "    end>\nend\n",
                           true),
               Exception);
  EXPECT_THROW(StrToObject(target.get(), "not a stream", false), EReadError);
}

TEST_F(ObjTextTest, EqualityByClassAndStream) {
  TOwnedPtr<TTestColumns> copy(New<TTestColumns>());
  copy->Assign(Source.get());
  EXPECT_TRUE(ObjectsEqual(Source.get(), copy.get()));
  // One width apart.
  copy->Column(1)->FWidth = 65;
  // The original width 64 equals the default and is not written, while 65 is, so the two streams
  // differ by one property.
  EXPECT_FALSE(ObjectsEqual(Source.get(), copy.get()));
  // Two empty collections of one class are equal; of different classes never.
  TOwnedPtr<TTestColumns> emptyA(New<TTestColumns>());
  TOwnedPtr<TTestColumns> emptyB(New<TTestColumns>());
  TOwnedPtr<TOtherColumns> other(New<TOtherColumns>());
  EXPECT_TRUE(ObjectsEqual(emptyA.get(), emptyB.get()));
  // Both collections are empty and have no items to tell them apart, so the class has to be
  // compared as well as the content.
  EXPECT_FALSE(ObjectsEqual(emptyA.get(), other.get()));
  // Same items in a collection of another class: still unequal.
  TOwnedPtr<TOtherColumns> otherCopy(New<TOtherColumns>());
  otherCopy->Assign(Source.get());
  EXPECT_FALSE(ObjectsEqual(Source.get(), otherCopy.get()));
  EXPECT_TRUE(ObjectsEqual(Source.get(), Source.get()));
  EXPECT_TRUE(ObjectsEqual(nullptr, nullptr));
  // Null is tried on either side, since a check of one argument would miss the other order.
  EXPECT_FALSE(ObjectsEqual(Source.get(), nullptr));
  EXPECT_FALSE(ObjectsEqual(nullptr, Source.get()));
}

TEST_F(ObjTextTest, CarrierPublishesDescriptionAndData) {
  TOwnedPtr<TUniDataStorage> carrier(New<TUniDataStorage>(nullptr));
  EXPECT_EQ(carrier->Data(), nullptr);
  carrier->SetData(Source.get());
  carrier->SetDescription("d");
  // The same pointer comes back, so SetData keeps a reference and makes no copy of the collection.
  EXPECT_EQ(GetObjectProp(carrier.get(), "Data"), Source.get());
  EXPECT_EQ(GetStrProp(carrier.get(), "Description"), "d");
  // It owns nothing: the collection outlives it.
  carrier.reset();
  // If the carrier destroyed its data, Source would dangle here and the fixture would delete the
  // collection a second time.
  EXPECT_EQ(Source->Count(), 3);
}

}  // namespace
