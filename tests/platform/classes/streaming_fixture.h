// Test classes for the streaming tests: a component with a published property of every kind,
// a nested persistent, a collection, a string list, references, events and defined
// properties.
#pragma once

#include <functional>
#include <vector>

#include "platform/classes/collection.h"
#include "platform/classes/component.h"
#include "platform/classes/filer.h"
#include "platform/classes/stringlist.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/variant.h"

namespace streaming_fixture {

// Supplies classes whose properties, children and callbacks exercise the reading and writing of
// components. A class describes itself in StaticClass, where a builder ties getters and setters to
// names, type information and defaults, and ClassType hands this description to generic code.
// TTestComp owns a font, a collection and a string list and records in public fields what happens
// to it while loading. TTestForm adds the writing of owned components as children.
// RegisterFixtureClasses has to run before a stream names the component classes, and LoadedLog is
// shared by the components and keeps growing until it is cleared.
enum TShape { shCircle, shSquare, shTriangle };
using TShapes = TSet<TShape>;

// The description is made on the first call and the same pointer is returned afterwards, so
// comparing pointers is enough to recognise the type.
inline PTypeInfo TypeInfo_TShape() {
  static PTypeInfo t = NewEnumTypeInfo("TShape", {"shCircle", "shSquare", "shTriangle"});
  return t;
}
// Asking for the element type through its function makes sure it exists before the set type is
// built on it.
inline PTypeInfo TypeInfo_TShapes() {
  static PTypeInfo t = NewSetTypeInfo("TShapes", TypeInfo_TShape());
  return t;
}
// An integer type whose values have identifiers, as colours do.
inline PTypeInfo TypeInfo_TTint() {
  static PTypeInfo t = [] {
    PTypeInfo ti = NewIntegerTypeInfo("TTint", otSLong, INT32_MIN, INT32_MAX);
    // The table is static because the two registered conversions go on using it after this
    // initialiser has returned. They work in opposite directions: "tnRed" gives 0xFF and 0xFF
    // gives "tnRed", while a number such as 12 has no entry.
    static const TIdentMapEntry map[] = {{0xFF, "tnRed"}, {0x1FFFFFFF, "tnNone"}};
    RegisterIntegerConsts(
        ti, [](const String& s, Integer& v) { return IdentToInt(s, v, map); },
        [](Integer v, String& s) { return IntToIdent(v, s, map); });
    return ti;
  }();
  return t;
}
inline PTypeInfo TypeInfo_TShort() {
  static PTypeInfo t = NewShortStringTypeInfo("TShort", 10);
  return t;
}
using TChangeEvent = std::function<void(TObject* Sender, Integer Code)>;
inline PTypeInfo TypeInfo_TChangeEvent() {
  static PTypeInfo t = NewEventTypeInfo<TChangeEvent>("TChangeEvent");
  return t;
}

// The order in which Loaded ran, by component name.
inline std::vector<String>& LoadedLog() {
  // There is one list for the whole program, and nothing here empties it, so a test that checks
  // the order has to clear it first.
  static std::vector<String> log;
  return log;
}

class TTestFont : public TPersistent {
 public:
  static TClass StaticClass() {
    // Default belongs to the property named just before it. A value equal to the default can be
    // left out of the stream, so 8 and 0 have to match what a new font starts with; otherwise a
    // font written with size 8 would come back with another size.
    static TClass c = TClassBuilder<TTestFont>("TTestFont", TPersistent::StaticClass())
                          .Prop<&TTestFont::Name, &TTestFont::SetName>("Name", TypeInfoOf<String>())
                          .Prop<&TTestFont::Size, &TTestFont::SetSize>("Size", TypeInfoOf<Integer>())
                          .Default(8)
                          .Prop<&TTestFont::Tint, &TTestFont::SetTint>("Tint", TypeInfo_TTint())
                          .Default(0)
                          .Build();
    return c;
  }
  TClass ClassType() const override { return StaticClass(); }
  String Name() const { return FName; }
  void SetName(String v) { FName = v; }
  Integer Size() const { return FSize; }
  void SetSize(Integer v) { FSize = v; }
  Integer Tint() const { return FTint; }
  void SetTint(Integer v) { FTint = v; }

 private:
  String FName;
  Integer FSize = 8;
  Integer FTint = 0;
};

class TTestComp;

class TTestItem : public TCollectionItem {
 public:
  explicit TTestItem(TCollection* C) : TCollectionItem(C) {}
  static TClass StaticClass() {
    // The default width of 64 repeats the starting value of FWidth and has to change together with
    // it. Link is declared as a plain TComponent, so an item may refer to a component of another
    // class than TTestComp.
    static TClass c = TClassBuilder<TTestItem>("TTestItem", TCollectionItem::StaticClass())
                          .Prop<&TTestItem::Width, &TTestItem::SetWidth>("Width", TypeInfoOf<Integer>())
                          .Default(64)
                          .Prop<&TTestItem::Caption, &TTestItem::SetCaption>("Caption", TypeInfoOf<String>())
                          .Prop<&TTestItem::Link, &TTestItem::SetLink>("Link", TypeInfoOf<TComponent*>())
                          .Build();
    return c;
  }
  TClass ClassType() const override { return StaticClass(); }
  Integer Width() const { return FWidth; }
  void SetWidth(Integer v) { FWidth = v; }
  String Caption() const { return FCaption; }
  void SetCaption(String v) { FCaption = v; }
  TComponent* Link() const { return FLink; }
  void SetLink(TComponent* v) { FLink = v; }

 private:
  Integer FWidth = 64;
  String FCaption;
  TComponent* FLink = nullptr;
};

// A collection that makes TTestItem objects and knows its owner. The item class is fixed in the
// constructor, and Item relies on that when it casts without a check.
class TTestItems : public TOwnedCollection {
 public:
  explicit TTestItems(TPersistent* AOwner) : TOwnedCollection(AOwner, TTestItem::StaticClass()) {}
  static TClass StaticClass() {
    static TClass c = TClassBuilder<TTestItems>("TTestItems", TOwnedCollection::StaticClass()).Build();
    return c;
  }
  TClass ClassType() const override { return StaticClass(); }
  TTestItem* Item(Integer i) const { return static_cast<TTestItem*>(Items(i)); }
  Integer UpdatesSeen = 0;
  // Counts the calls before passing them on, so a test can tell how often a change to the
  // collection was announced.
  void Update(TCollectionItem* Item) override {
    ++UpdatesSeen;
    TOwnedCollection::Update(Item);
  }
};

class TTestComp : public TComponent {
 public:
  // The font, the items and the lines have to exist from the start: their properties have no
  // setter, so a reader can only fill the objects it finds here. The collection gets this
  // component as its owner.
  explicit TTestComp(TComponent* AOwner) : TComponent(AOwner) {
    FFont = New<TTestFont>();
    FItems = New<TTestItems>(this);
    FLines = New<TStringList>();
  }
  static TClass StaticClass() {
    using T = TTestComp;
    // Nearly each kind of property appears once, and the gaps in the chain matter. A null setter,
    // as for Font, means that the object is filled in place. A null getter, as for Secret, means
    // that a value can be read from a stream but there is none to write. Stored names a function
    // that decides about writing, and Default applies to the property before it. Method enters a
    // handler under its name, so that an event in a stream can refer to it by that name.
    static TClass c =
        TClassBuilder<T>("TTestComp", TComponent::StaticClass())
            .Prop<&T::Int, &T::SetInt>("Int", TypeInfoOf<Integer>())
            .Default(0)
            .Prop<&T::Card, &T::SetCard>("Card", TypeInfoOf<Cardinal>())
            .Default(0)
            .Prop<&T::Big, &T::SetBig>("Big", TypeInfoOf<Int64>())
            .Prop<&T::Ch, &T::SetCh>("Ch", TypeInfoOf<char>())
            .Default(0)
            .Prop<&T::WCh, &T::SetWCh>("WCh", TypeInfoOf<char16_t>())
            .Default(0)
            .Prop<&T::CodePoint, &T::SetCodePoint>("CodePoint", TypeInfoOf<char32_t>())
            .Default(0)
            .Prop<&T::Flag, &T::SetFlag>("Flag", TypeInfoOf<bool>())
            .Default(false)
            .Prop<&T::Shape, &T::SetShape>("Shape", TypeInfo_TShape())
            .Default(shCircle)
            .Prop<&T::Shapes, &T::SetShapes>("Shapes", TypeInfo_TShapes())
            .Default(TShapes{})
            .Prop<&T::Dbl, &T::SetDbl>("Dbl", TypeInfoOf<double>())
            .Prop<&T::Ext, &T::SetExt>("Ext", TypeInfoOf<long double>())
            .Prop<&T::Sgl, &T::SetSgl>("Sgl", TypeInfoOf<float>())
            .Prop<&T::Cur, &T::SetCur>("Cur", TypeInfoOf<Currency>())
            .Prop<&T::When, &T::SetWhen>("When", TypeInfoOf<TDateTime>())
            .Prop<&T::Day, &T::SetDay>("Day", TypeInfo_TDate())
            .Prop<&T::Str, &T::SetStr>("Str", TypeInfoOf<String>())
            .Prop<&T::WStr, &T::SetWStr>("WStr", TypeInfoOf<WideString>())
            .Prop<&T::Short, &T::SetShort>("Short", TypeInfo_TShort())
            .Prop<&T::Var, &T::SetVar>("Var", TypeInfoOf<Variant>())
            .Prop<&T::Tint, &T::SetTint>("Tint", TypeInfo_TTint())
            .Default(0x1FFFFFFF)
            .Prop<&T::Font, nullptr>("Font", TypeInfoOf<TTestFont*>())
            .Prop<&T::Items, nullptr>("Items", TypeInfoOf<TTestItems*>())
            .Prop<&T::Lines, nullptr>("Lines", TypeInfoOf<TStringList*>())
            .Prop<&T::Data, &T::SetData>("Data", TypeInfoOf<TPersistent*>())
            .Prop<&T::Link, &T::SetLink>("Link", TypeInfoOf<TTestComp*>())
            .Prop<&T::Lazy, nullptr>("Lazy", TypeInfoOf<TTestFont*>())
            .Stored(&T::IsLazyStored)
            .Prop<&T::Cond, &T::SetCond>("Cond", TypeInfoOf<Integer>())
            .Stored(&T::IsCondStored)
            .Prop<nullptr, &T::SetSecret>("Secret", TypeInfoOf<String>())
            .Prop<&T::OnClick, &T::SetOnClick>("OnClick", TypeInfo_TNotifyEvent())
            .Prop<&T::OnChange, &T::SetOnChange>("OnChange", TypeInfo_TChangeEvent())
            .Method<&T::HandleClick>("HandleClick")
            .Method<&T::HandleChange>("HandleChange")
            .Build();
    return c;
  }
  TClass ClassType() const override { return StaticClass(); }
  // Frees what the component made itself, before the inherited part runs. FLazy may still be null,
  // which FreeAndNil accepts. FData and FLink are only references and are left alone.
  void BeforeDestruction() override {
    FreeAndNil(FFont);
    FreeAndNil(FLazy);
    FreeAndNil(FItems);
    FreeAndNil(FLines);
    TComponent::BeforeDestruction();
  }
  // Forgets the linked component when it is removed, so FLink does not keep a pointer to a freed
  // object. The call comes because SetLink asked for it with FreeNotification.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    if (Operation == opRemove && AComponent == FLink) FLink = nullptr;
    TComponent::Notification(AComponent, Operation);
  }
  void Loaded() override {
    // The state is taken before the inherited call, which removes csLoading. Read afterwards, it
    // would not show that Loaded runs while the component still counts as loading.
    LoadedStateSeen = ComponentState().Contains(csLoading);
    LoadedLog().push_back(Name());
    TComponent::Loaded();
  }
  void ReadState(TReader* Reader) override {
    // Also noted before the inherited call, which does the actual reading, so this is the state at
    // the start of it.
    StateWhenReading = ComponentState();
    TComponent::ReadState(Reader);
  }

  // Defined properties: "Extra" (an integer, written when not 0), "Legacy" (read only),
  // "Blob" (binary, written when not empty).
  void DefineProperties(TFiler* Filer) override {
    TComponent::DefineProperties(Filer);
    // The last argument decides whether the property is written. With FExtra at 0 nothing goes to
    // the stream, and a reader that finds no "Extra" leaves the field at 0, so the value survives
    // all the same.
    Filer->DefineProperty(
        "Extra", [this](TReader* R) { FExtra = R->ReadInteger(); },
        [this](TWriter* W) { W->WriteInteger(FExtra); }, FExtra != 0);
    // There is no writer and the condition is false, so the name is accepted from a stream but
    // does not appear in new ones.
    Filer->DefineProperty("Legacy", [this](TReader* R) { FLegacy = R->ReadIdent(); }, nullptr, false);
    Filer->DefineBinaryProperty(
        "Blob",
        [this](TStream* S) {
          // The string gets the size of the stream first and is then filled in place, zero bytes
          // included. An empty stream leaves it empty and skips the read.
          FBlob.assign(static_cast<size_t>(S->Size()), '\0');
          if (!FBlob.empty()) S->ReadBuffer(FBlob.data(), static_cast<Integer>(FBlob.size()));
        },
        [this](TStream* S) {
          if (!FBlob.empty()) S->WriteBuffer(FBlob.data(), static_cast<Integer>(FBlob.size()));
        },
        !FBlob.empty());
  }

  // Both handlers are published under their names in StaticClass and leave a trace: Clicks keeps
  // the senders in order, while LastCode keeps only the latest code.
  void HandleClick(TObject* Sender) { Clicks.push_back(Sender); }
  void HandleChange(TObject*, Integer Code) { LastCode = Code; }

  Integer Int() const { return FInt; }
  void SetInt(Integer v) { FInt = v; }
  Cardinal Card() const { return FCard; }
  void SetCard(Cardinal v) { FCard = v; }
  Int64 Big() const { return FBig; }
  void SetBig(Int64 v) { FBig = v; }
  char Ch() const { return FCh; }
  void SetCh(char v) { FCh = v; }
  char16_t WCh() const { return FWCh; }
  void SetWCh(char16_t v) { FWCh = v; }
  char32_t CodePoint() const { return FCodePoint; }
  void SetCodePoint(char32_t v) { FCodePoint = v; }
  bool Flag() const { return FFlag; }
  void SetFlag(bool v) { FFlag = v; }
  TShape Shape() const { return FShape; }
  void SetShape(TShape v) { FShape = v; }
  TShapes Shapes() const { return FShapes; }
  void SetShapes(TShapes v) { FShapes = v; }
  double Dbl() const { return FDbl; }
  void SetDbl(double v) { FDbl = v; }
  long double Ext() const { return FExt; }
  void SetExt(long double v) { FExt = v; }
  float Sgl() const { return FSgl; }
  void SetSgl(float v) { FSgl = v; }
  Currency Cur() const { return FCur; }
  void SetCur(Currency v) { FCur = v; }
  TDateTime When() const { return FWhen; }
  void SetWhen(TDateTime v) { FWhen = v; }
  TDateTime Day() const { return FDay; }
  void SetDay(TDateTime v) { FDay = v; }
  String Str() const { return FStr; }
  void SetStr(String v) { FStr = v; }
  WideString WStr() const { return FWStr; }
  void SetWStr(WideString v) { FWStr = v; }
  String Short() const { return FShort; }
  void SetShort(String v) { FShort = v; }
  Variant Var() const { return FVar; }
  void SetVar(Variant v) { FVar = v; }
  Integer Tint() const { return FTint; }
  void SetTint(Integer v) { FTint = v; }
  TTestFont* Font() const { return FFont; }
  TTestItems* Items() const { return FItems; }
  TStringList* Lines() const { return FLines; }
  TPersistent* Data() const { return FData; }
  void SetData(TPersistent* v) { FData = v; }
  TTestComp* Link() const { return FLink; }
  // Asks a new target to report its end, which Notification then acts on. Null clears the link and
  // asks for nothing. A report from an earlier target changes nothing, because Notification
  // compares it with the current FLink.
  void SetLink(TTestComp* v) {
    FLink = v;
    if (v) v->FreeNotification(this);
  }
  // Made on first read: the stored predicate must be asked first.
  TTestFont* Lazy() const {
    // Reads are counted even when the font exists already. If LazyReads is still 0 after writing,
    // the writer asked IsLazyStored and did not touch the getter. The casts are needed because the
    // getter is const and yet creates the font.
    ++const_cast<TTestComp*>(this)->LazyReads;
    if (!FLazy) const_cast<TTestComp*>(this)->FLazy = New<TTestFont>();
    return FLazy;
  }
  // Looks at the field and not at Lazy(), which would create the font and make the answer true
  // every time.
  bool IsLazyStored() const { return FLazy != nullptr; }
  Integer Cond() const { return FCond; }
  void SetCond(Integer v) { FCond = v; }
  // Works like a default given by a function: 7, the starting value of FCond, is left out, while 0
  // is written.
  bool IsCondStored() const { return FCond != 7; }
  // The property has no getter, so a test checks the value in the public field FSecret.
  void SetSecret(String v) { FSecret = v; }
  const TNotifyEvent& OnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent v) { FOnClick = v; }
  const TChangeEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TChangeEvent v) { FOnChange = v; }

  // These fields are public but are not published as properties, so tests can look at them without
  // changing what the writer sees.
  Integer FExtra = 0;
  String FLegacy;
  String FBlob;
  String FSecret;
  Integer LazyReads = 0;
  std::vector<TObject*> Clicks;
  Integer LastCode = 0;
  bool LoadedStateSeen = false;
  TComponentState StateWhenReading;
  TTestFont* FLazy = nullptr;

 private:
  Integer FInt = 0;
  Cardinal FCard = 0;
  Int64 FBig = 0;
  char FCh = 0;
  char16_t FWCh = 0;
  char32_t FCodePoint = 0;
  bool FFlag = false;
  TShape FShape = shCircle;
  TShapes FShapes;
  double FDbl = 0;
  long double FExt = 0;
  float FSgl = 0;
  Currency FCur;
  TDateTime FWhen;
  TDateTime FDay;
  String FStr;
  WideString FWStr;
  String FShort;
  Variant FVar;
  // Repeats the default given for Tint in StaticClass, so an untouched component does not write
  // it. The two numbers have to change together.
  Integer FTint = 0x1FFFFFFF;
  TTestFont* FFont = nullptr;
  TTestItems* FItems = nullptr;
  TStringList* FLines = nullptr;
  // Belongs to whoever set it and is not freed with the component.
  TPersistent* FData = nullptr;
  TTestComp* FLink = nullptr;
  Integer FCond = 7;
  TNotifyEvent FOnClick;
  TChangeEvent FOnChange;
};

// A descendant used as a form: registered, with a child class.
class TTestForm : public TTestComp {
 public:
  explicit TTestForm(TComponent* AOwner) : TTestComp(AOwner) {}
  static TClass StaticClass() {
    // The builder adds nothing of its own. Naming the TTestComp class as parent is what brings in
    // its properties and methods.
    static TClass c = TClassBuilder<TTestForm>("TTestForm", TTestComp::StaticClass()).Build();
    return c;
  }
  TClass ClassType() const override { return StaticClass(); }
  // A form writes the components it owns as its children.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override {
    // Children are written only when this form is the root being written. Inside another root it
    // hands out none.
    if (Root != this) return;
    // A component that has a parent is skipped, since it is for the parent to hand it out;
    // otherwise it would be written twice.
    for (Integer i = 0; i < ComponentCount(); ++i)
      if (!Components(i)->HasParent()) Proc(Components(i));
  }
};

inline void RegisterFixtureClasses() {
  // TTestFont and TTestItems are left out: their objects are made by TTestComp and filled in
  // place, so a reader does not have to create them from a class name.
  RegisterClasses({TTestComp::StaticClass(), TTestForm::StaticClass(), TTestItem::StaticClass()});
}

}  // namespace streaming_fixture
