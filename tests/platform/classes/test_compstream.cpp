// Component trees through the streams: owned children, references and their fix-ups (also
// to other loaded roots), events, Loaded order, loading a form from its text resource.
#include <gtest/gtest.h>

#include "platform/classes/compstream.h"
#include "platform/classes/objtext.h"
#include "tests/platform/classes/streaming_fixture.h"

using namespace streaming_fixture;

namespace {

// Returns a fixed text when nothing is thrown, so a missing exception shows up as a readable
// mismatch. Exceptions of other types pass through.
String Message(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "(no exception)";
}

// Has a forward reference (MainForm to Second), one back to the root, one inside a collection item
// and two siblings in sequence, so no single reading order could resolve them all at once.
const char* const FormText =
    "object MainForm: TTestForm\n"
    "  Link = Second\n"
    "  OnClick = HandleClick\n"
    "  Items = <\n"
    "    item\n"
    "      Caption = 'to first'\n"
    "      Link = First\n"
    "    end>\n"
    "  object First: TTestComp\n"
    "    Int = 1\n"
    "    Link = MainForm\n"
    "    OnClick = HandleClick\n"
    "  end\n"
    "  object Second: TTestComp\n"
    "    Link = First\n"
    "    OnChange = HandleChange\n"
    "  end\n"
    "end\n";

class CompStream : public ::testing::Test {
 protected:
  void SetUp() override {
    // Classes are looked up by name while reading, so they have to be registered before a test
    // loads anything.
    RegisterFixtureClasses();
    // The log is shared between tests and would otherwise carry names over from the one before.
    LoadedLog().clear();
  }
  void TearDown() override {
    // Frees in the reverse order of creation. A test that frees a root itself has to take it off
    // the list first.
    for (auto it = FMade.rbegin(); it != FMade.rend(); ++it) (*it)->Free();
  }
  template <class T = TTestForm>
  T* Make(TComponent* owner = nullptr) {
    T* c = New<T>(owner);
    // Only components without an owner are recorded; the others are freed by their owner, and
    // listing them would free them twice.
    if (!owner) FMade.push_back(c);
    return c;
  }
  std::vector<TComponent*> FMade;
};

TEST_F(CompStream, FormTextLoadsWithReferencesEventsAndLoadedOrder) {
  TTestForm* form = Make();
  ReadComponentResText(FormText, form);
  EXPECT_EQ(form->Name(), "MainForm");
  ASSERT_EQ(form->ComponentCount(), 2);
  auto* first = dynamic_cast<TTestComp*>(form->FindComponent("First"));
  auto* second = dynamic_cast<TTestComp*>(form->FindComponent("Second"));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->Int(), 1);
  // References resolved after the whole root was read, forward ones included.
  EXPECT_EQ(form->Link(), second);
  EXPECT_EQ(first->Link(), form);
  EXPECT_EQ(second->Link(), first);
  // A reference inside a collection item is fixed up like one on a component.
  EXPECT_EQ(form->Items()->Item(0)->Link(), first);
  // Events bound to the root's published methods.
  first->OnClick()(first);
  // Calling the event of First runs a method of the form, which records the sender. This shows the
  // handler is bound to the root and not to the component that has the event.
  ASSERT_EQ(form->Clicks.size(), 1u);
  EXPECT_EQ(form->Clicks[0], first);
  second->OnChange()(second, 3);
  EXPECT_EQ(form->LastCode, 3);
  // Loaded in read order, each while still loading; csLoading and csReading during reading.
  EXPECT_EQ(LoadedLog(), (std::vector<String>{"MainForm", "First", "Second"}));
  // The cast gives the three pointers one common type, which the braced list needs.
  for (TTestComp* c : {static_cast<TTestComp*>(form), first, second}) {
    EXPECT_TRUE(c->LoadedStateSeen);
    EXPECT_TRUE(c->StateWhenReading.Contains(csLoading));
    EXPECT_TRUE(c->StateWhenReading.Contains(csReading));
    EXPECT_FALSE(c->ComponentState().Contains(csLoading));
    EXPECT_FALSE(c->ComponentState().Contains(csReading));
  }
}

TEST_F(CompStream, TreeRoundTripsInBothFormsAndIsDeterministic) {
  TTestForm* form = Make();
  ReadComponentResText(FormText, form);
  for (bool asText : {false, true}) {
    String s = ComponentToString(form, asText);
    TTestForm* copy = Make();
    StringToComponent(s, copy, asText);
    // Writing the copy again must give the same text or bytes, which covers references, events and
    // items without checking each field.
    EXPECT_EQ(ComponentToString(copy, asText), s);
  }
  // The text written is the text read (references by name, events by method name).
  String expected =
      "object MainForm: TTestForm\n"
      "  Items = <\n"
      "    item\n"
      "      Caption = 'to first'\n"
      "      Link = First\n"
      "    end>\n"
      "  Link = Second\n"
      "  OnClick = HandleClick\n"
      "  object First: TTestComp\n"
      "    Int = 1\n"
      "    Items = <>\n"
      "    Link = MainForm\n"
      "    OnClick = HandleClick\n"
      "  end\n"
      "  object Second: TTestComp\n"
      "    Items = <>\n"
      "    Link = First\n"
      "    OnChange = HandleChange\n"
      "  end\n"
      "end\n";
  // Differs from FormText in that Items comes before Link and the children write their empty
  // collections as "Items = <>". Reading accepts either order.
  EXPECT_EQ(ComponentToString(form, true), expected);
  // The writing state must not outlast the call.
  EXPECT_FALSE(form->ComponentState().Contains(csWriting));
}

TEST_F(CompStream, RootMadeFromItsRegisteredClass) {
  // With a null root the reader creates the instance from the class named in the text. The caller
  // then owns it, hence the entry in FMade.
  TComponent* root = StringToComponent(FormText, nullptr, true);
  ASSERT_NE(root, nullptr);
  FMade.push_back(root);
  EXPECT_EQ(root->ClassName(), "TTestForm");
  EXPECT_EQ(root->ComponentCount(), 2);
}

TEST_F(CompStream, ReferencesToOtherLoadedRoots) {
  TTestForm* other = Make();
  ReadComponentResText("object Other: TTestForm\n  object Target: TTestComp\n  end\nend", other);
  // Has to come before the second form is read, as names such as "Other.Target" are looked up
  // among the registered roots.
  RegisterGlobalRoot(other);
  TTestForm* form = Make();
  ReadComponentResText(
      "object F: TTestForm\n"
      "  Link = Other.Owner\n"
      "  object A: TTestComp\n    Link = Other.Target\n  end\n"
      "  object B: TTestComp\n    Link = Missing.Target\n  end\n"
      "  object C: TTestComp\n    Link = Other.Missing\n  end\n"
      "end",
      form);
  auto* a = dynamic_cast<TTestComp*>(form->FindComponent("A"));
  // "Other.Owner" stands for the root Other itself, not for a component named Owner.
  EXPECT_EQ(form->Link(), other);
  EXPECT_EQ(a->Link(), other->FindComponent("Target"));
  // A dotted name that leads nowhere leaves the reference nil without an error, while an unknown
  // plain name raises one, as the case with "Y" further down shows.
  EXPECT_EQ(dynamic_cast<TTestComp*>(form->FindComponent("B"))->Link(), nullptr);  // stays nil
  EXPECT_EQ(dynamic_cast<TTestComp*>(form->FindComponent("C"))->Link(), nullptr);
  // Written back the same way.
  String text = ComponentToString(form, true);
  EXPECT_NE(text.find("  Link = Other.Owner\n"), String::npos) << text;
  EXPECT_NE(text.find("    Link = Other.Target\n"), String::npos) << text;
  // A freed root leaves the registry by itself.
  EXPECT_EQ(FindGlobalComponent("other"), other);
  // TearDown would free the root a second time if it stayed on the list.
  FMade.erase(std::find(FMade.begin(), FMade.end(), other));
  other->Free();
  EXPECT_EQ(FindGlobalComponent("Other"), nullptr);
  EXPECT_EQ(a->Link(), nullptr);  // and free notification cleared the reference
}

TEST_F(CompStream, RootUnderAnOwnerGetsAUniqueName) {
  TTestForm* app = Make();
  auto* old = Make<TTestForm>(app);
  old->SetName("Customizer");
  auto* fresh = Make<TTestForm>(app);
  // The text asks for a name that a sibling under app already has, so the newcomer gets a number
  // and the older form keeps its name.
  ReadComponentResText("object Customizer: TTestForm\nend", fresh);
  EXPECT_EQ(old->Name(), "Customizer");
  EXPECT_EQ(fresh->Name(), "Customizer_1");
  // Reading again into the same root keeps its name.
  ReadComponentResText("object Customizer_1: TTestForm\nend", fresh);
  EXPECT_EQ(fresh->Name(), "Customizer_1");
}

TEST_F(CompStream, BadComponentsAreErrorsAndLeaveNothingBehind) {
  struct Case {
    const char* Text;
    const char* Message;
  };
  const Case cases[] = {
      {"object F: TTestForm\n  object X: TNope\n  end\nend", "Class TNope not found on line 2"},
      {"object F: TTestForm\n  object X: TTestItem\n  end\nend", "Class TTestItem not found on line 2"},
      {"object F: TTestForm\n  object X: TTestComp\n    Int = 'x'\n  end\nend",
       "Invalid property value on line 3"},
      {"object F: TTestForm\n  object X: TTestComp\n  end\n  object X: TTestComp\n  end\nend",
       "A component named X already exists on line 4"},
      {"object F: TTestForm\n  inherited X: TTestComp\n  end\nend", "Ancestor for 'X' not found on line 2"},
      {"object F: TTestForm\n  object X: TTestComp\n    Link = Y\n  end\nend",
       "Unresolved reference to 'Y' on line 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    TTestForm* form = Make();
    try {
      ReadComponentResText(c.Text, form);
      // Unlike FAIL, this does not return from the test, so the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
    // The loading state must be cleared on the error path too, or the form would count as loading
    // for good.
    EXPECT_FALSE(form->ComponentState().Contains(csLoading));
  }
  // A root made by the reader is freed again (the sanitizer run checks nothing leaks).
  EXPECT_THROW(StringToComponent("object F: TTestForm\n  object X: TNope\n  end\nend", nullptr, true),
               EReadError);
  EXPECT_EQ(Message([] { StringToComponent("object F: TUnknownRoot\nend", nullptr, true); }),
            "Class TUnknownRoot not found on line 1");
}

TEST_F(CompStream, AHandledComponentErrorSkipsThatComponent) {
  TTestForm* form = Make();
  // Converted to binary first, so the errors give offsets in the stream instead of text lines.
  String bin = ObjectTextToBinary(
      "object F: TTestForm\n"
      "  object Old: TRetired\n    Whatever = 1\n    object Inner: TTestComp\n    end\n  end\n"
      "  object A: TTestComp\n  end\n"
      "  object A: TTestComp\n  end\n"
      "  object B: TTestComp\n    Int = 2\n  end\n"
      "end");
  TStringStream in(bin);
  TReader r(&in);
  std::vector<String> seen;
  r.SetOnError([&](TReader*, const String& m, bool& handled) {
    seen.push_back(m);
    // Tells the reader to go on; it then skips the failing component with everything nested in it.
    handled = true;
  });
  r.ReadRootComponent(form);
  // Offset 17 is where Old begins: 4 bytes of signature, 10 for the length and text of
  // "TTestForm", 2 for "F" and 1 to end the properties. The second A begins at 75, after Old with
  // its nested Inner and the first A.
  EXPECT_EQ(seen, (std::vector<String>{"Class TRetired not found at offset 17",
                                       "A component named A already exists at offset 75"}));
  // Only the first A and B remain: Old took Inner with it, and the second A was dropped.
  ASSERT_EQ(form->ComponentCount(), 2);
  EXPECT_EQ(dynamic_cast<TTestComp*>(form->FindComponent("B"))->Int(), 2);
  EXPECT_EQ(LoadedLog(), (std::vector<String>{"F", "A", "B"}));
}

TEST_F(CompStream, FormResourcesByClassName) {
  RegisterComponentResource("TTestForm", "object Loaded: TTestForm\n  Int = 9\nend");
  TTestForm* form = Make();
  // Loads the resource registered under the form's class name; the second argument is the ancestor
  // at which the search stops.
  EXPECT_TRUE(InitInheritedComponent(form, TComponent::StaticClass()));
  EXPECT_EQ(form->Name(), "Loaded");
  EXPECT_EQ(form->Int(), 9);
  EXPECT_EQ(FindGlobalComponent("Loaded"), form);  // a form loaded from its resource
  TTestForm* other = Make();
  // The search stops at the form's own class, so no class is left to look up and nothing is read.
  EXPECT_FALSE(InitInheritedComponent(other, TTestForm::StaticClass()));
  // Resource names are matched without regard to case.
  ReadComponentRes("ttestform", other);
  EXPECT_EQ(other->Int(), 9);
  EXPECT_EQ(Message([&] { ReadComponentRes("TNoSuchForm", other); }), "Resource TNoSuchForm not found");
}

TEST_F(CompStream, AncestorMakesAnInheritedDescendent) {
  TTestForm* ancestor = Make();
  ReadComponentResText("object F: TTestForm\n  Int = 1\n  object A: TTestComp\n    Int = 2\n  end\nend",
                       ancestor);
  TTestForm* form = Make();
  ReadComponentResText(
      "object F: TTestForm\n  Int = 1\n  Str = 'own'\n"
      "  object A: TTestComp\n    Int = 3\n  end\n  object B: TTestComp\n  end\nend",
      form);
  TStringStream s;
  TWriter w(&s);
  // Writes only what differs from the ancestor: Int = 1 is equal and left out, Str is new, A
  // exists in both and becomes "inherited" with its changed Int, and B is written as a full
  // object.
  w.WriteDescendent(form, ancestor);
  EXPECT_EQ(ObjectBinaryToText(s.DataString()),
            "object F: TTestForm\n"
            "  Str = 'own'\n"
            "  inherited A: TTestComp\n"
            "    Int = 3\n"
            "  end\n"
            "  object B: TTestComp\n"
            "    Items = <>\n"
            "  end\n"
            "end\n");
  // Read over a copy of the ancestor, the inherited child is the one already there.
  TTestForm* again = Make();
  ReadComponentResText("object F: TTestForm\n  Int = 1\n  object A: TTestComp\n    Int = 2\n  end\nend",
                       again);
  TComponent* a = again->FindComponent("A");
  // The text holds only differences, so it must be read over an instance that already has the
  // ancestor's contents.
  StringToComponent(s.DataString(), again, false);
  EXPECT_EQ(again->ComponentCount(), 2);
  // The same object is updated in place, so pointers to it stay valid; the count of 2 comes from B
  // alone being created.
  EXPECT_EQ(again->FindComponent("A"), a);
  EXPECT_EQ(dynamic_cast<TTestComp*>(a)->Int(), 3);
  EXPECT_EQ(again->Str(), "own");
}

TEST_F(CompStream, ReadComponentsCallsBackForEach) {
  TTestForm* form = Make();
  form->SetName("F");
  TStringStream s;
  {
    TWriter w(&s);
    for (const char* name : {"P", "Q"}) {
      auto* c = New<TTestComp>(nullptr);
      c->SetName(name);
      c->SetInt(4);
      // Each component in the sequence gets its own signature.
      w.WriteSignature();
      w.WriteComponent(c);
      c->Free();
    }
    // Marks the end of the sequence, which tells ReadComponents to stop after Q.
    w.WriteListEnd();
  }
  s.SetPosition(0);
  TReader r(&s);
  std::vector<String> got;
  // The form is passed as owner and takes over both components, so the test does not free them.
  r.ReadComponents(form, form, [&](TComponent* c) { got.push_back(c->Name()); });
  EXPECT_EQ(got, (std::vector<String>{"P", "Q"}));
  ASSERT_EQ(form->ComponentCount(), 2);
  EXPECT_EQ(dynamic_cast<TTestComp*>(form->Components(1))->Int(), 4);
  EXPECT_EQ(LoadedLog(), (std::vector<String>{"P", "Q"}));
}

// A stored predicate that streams another object in the middle of a write.
class TReentrant : public TTestComp {
 public:
  explicit TReentrant(TComponent* AOwner) : TTestComp(AOwner) {}
  static TClass StaticClass() {
    // Publishes the inherited Int again to attach a stored predicate to it; the writer asks the
    // predicate whether to write the value.
    static TClass c = TClassBuilder<TReentrant>("TReentrant", TTestComp::StaticClass())
                          .Publish("Int")
                          .StoredFn([](const TReentrant* r) { return r->DiffersFromFresh(); })
                          .Build();
    return c;
  }
  TClass ClassType() const override { return StaticClass(); }
  // Writes two plain components, one with the current Int and one with 0, and compares the
  // results, so it is true for 5 and false for 0. They are TTestComp objects: with TReentrant the
  // inner write would ask this predicate again and never end.
  bool DiffersFromFresh() const {
    auto* fresh = New<TTestComp>(nullptr);
    fresh->SetInt(Int());
    String a = ComponentToString(fresh, false);
    fresh->SetInt(0);
    String b = ComponentToString(fresh, false);
    fresh->Free();
    return a != b;
  }
};

TEST_F(CompStream, WriterAndReaderAreReentrant) {
  RegisterClass(TReentrant::StaticClass());
  auto* r = Make<TReentrant>();
  r->SetName("R");
  r->SetInt(5);
  String text = ComponentToString(r, true);
  EXPECT_NE(text.find("  Int = 5\n"), String::npos) << text;
  r->SetInt(0);
  // With Int at 0 both inner writes are equal, so the property is left out of the outer text.
  EXPECT_EQ(ComponentToString(r, true).find("Int ="), String::npos);
  auto* back = Make<TReentrant>();
  StringToComponent(text, back, true);
  EXPECT_EQ(back->Int(), 5);
}

TEST_F(CompStream, StreamsFunctions) {
  TTestForm* form = Make();
  ReadComponentResText(FormText, form);
  TMemoryStream m;
  WriteComponent(&m, form);
  m.SetPosition(0);
  TTestForm* copy = Make();
  // Reading into an existing instance returns that same instance.
  EXPECT_EQ(ReadComponent(&m, copy), copy);
  // Reading must leave the stream right after the component, even if the reader fetched more in
  // advance, so that data following it could be read next.
  EXPECT_EQ(m.Position(), m.Size());
  EXPECT_EQ(copy->ComponentCount(), 2);
}

}  // namespace
