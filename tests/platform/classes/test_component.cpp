// TComponent: ownership and its order of destruction, names, free notification both ways,
// component state.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/classes/component.h"
#include "platform/classes/filer.h"
#include "platform/classes/streams.h"
#include "platform/classes/typinfo.h"

namespace {

std::vector<String> gLog;

// Logs what it is told and keeps one reference that free notification must clear.
class TOmPart : public TComponent {
 public:
  explicit TOmPart(TComponent* AOwner) : TComponent(AOwner) {}
  static TClass StaticClass() {
    static TClass C = TClassBuilder<TOmPart>("TOmPart", TComponent::StaticClass()).Build();
    return C;
  }
  TClass ClassType() const override { return StaticClass(); }

  void Notification(TComponent* AComponent, TOperation Operation) override {
    // Off by default, so building a tree adds nothing to the log; a test switches it on for just
    // the parts it wants to hear from.
    if (LogNotifications)
      gLog.push_back(Name() + (Operation == opInsert ? " +" : " -") +
                     (AComponent ? AComponent->Name() : String("?")));
    // Only a removal of the very component held clears the reference. Without this Link would
    // point to a freed object.
    if (Operation == opRemove && AComponent == Link) Link = nullptr;
    TComponent::Notification(AComponent, Operation);
  }
  void BeforeDestruction() override {
    // Runs while whole: the override answers, csDestroying is already set, and the owned
    // components are still there.
    gLog.push_back("free " + Name() + (ComponentState().Contains(csDestroying) ? " D" : " -") +
                   " owns " + std::to_string(ComponentCount()) + " " + Kind());
    if (SeenDestroying) {
      // The list holds the parts not yet destroyed, so each line shows the state of a part that
      // can still be read.
      for (TOmPart* p : *SeenDestroying)
        gLog.push_back("  " + p->Name() + (p->ComponentState().Contains(csDestroying) ? " D" : " -"));
    }
    TComponent::BeforeDestruction();
  }
  void Loaded() override {
    gLog.push_back("loaded " + Name());
    // The base call is what takes csLoading out of the state; StateDesigningAndLoaded depends on
    // it.
    TComponent::Loaded();
  }
  // Virtual so that the log shows which override still answers. Once the TOmWheel destructor had
  // run, the call would give "part" and not "wheel".
  virtual String Kind() const { return "part"; }
  ~TOmPart() override {
    // Takes this part off the shared list, so that parts freed later do not read a dead pointer.
    if (SeenDestroying)
      SeenDestroying->erase(std::remove(SeenDestroying->begin(), SeenDestroying->end(), this),
                            SeenDestroying->end());
  }

  TComponent* Link = nullptr;
  bool LogNotifications = false;
  // Points to a vector that belongs to the test; it must outlive every part that refers to it.
  std::vector<TOmPart*>* SeenDestroying = nullptr;
};

class TOmWheel : public TOmPart {
 public:
  using TOmPart::TOmPart;
  String Kind() const override { return "wheel"; }
};

// The name is set after construction, when the owner is known, so the owner's uniqueness rule
// applies to it. With a null Owner the caller has to free the result.
TOmPart* Make(TComponent* Owner, const String& Name) {
  TOmPart* p = New<TOmPart>(Owner);
  p->SetName(Name);
  return p;
}

class ComponentTest : public ::testing::Test {
 protected:
  void SetUp() override { gLog.clear(); }
  // Made before SetUp runs and freed after the test body. Its "free Root" line lands in the log
  // late, and the next SetUp clears it.
  TOwnedPtr<TOmPart> Root{Make(nullptr, "Root")};
};

TEST_F(ComponentTest, OwnershipListAndIndexes) {
  TOmPart* a = Make(Root.get(), "A");
  TOmPart* b = Make(Root.get(), "B");
  TOmPart* c = Make(Root.get(), "C");
  EXPECT_EQ(Root->ComponentCount(), 3);
  EXPECT_EQ(Root->Components(0), a);
  EXPECT_EQ(c->Owner(), Root.get());
  EXPECT_EQ(b->ComponentIndex(), 1);
  EXPECT_EQ(Root->ComponentIndex(), -1);
  // Moves C to the front and shifts the others: A, B, C becomes C, A, B. The index 99 below is
  // then cut to 2, which restores A, B, C.
  c->SetComponentIndex(0);
  EXPECT_EQ(Root->Components(0), c);
  EXPECT_EQ(Root->Components(1), a);
  c->SetComponentIndex(99);  // clamped
  EXPECT_EQ(Root->Components(2), c);
  try {
    Root->Components(3);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (3)");
  }
  EXPECT_THROW(Root->Components(-1), EListError);
  EXPECT_EQ(Root->GetOwner(), nullptr);
  EXPECT_EQ(a->GetOwner(), Root.get());
  // The path of a component is its own name, without the name of the owner in front.
  EXPECT_EQ(a->GetNamePath(), "A");
}

TEST_F(ComponentTest, InsertAndRemoveNotifyTheOwnerTree) {
  TOmPart* a = Make(Root.get(), "A");
  Root->LogNotifications = a->LogNotifications = true;
  TOwnedPtr<TOmPart> loose(Make(nullptr, "X"));
  Root->InsertComponent(loose.get());
  // Root owns the part from here on, so the smart pointer has to let go or the part would be freed
  // twice. Until the insert has succeeded, the pointer still frees it.
  TOmPart* x = loose.release();
  EXPECT_EQ(x->Owner(), Root.get());
  // The owner hears first, then the component it owned before. X has logging off and adds no line.
  EXPECT_EQ(gLog, (std::vector<String>{"Root +X", "A +X"}));
  gLog.clear();
  Root->RemoveComponent(x);
  // After removal no owner will free the part; the inserts below give it one again.
  EXPECT_EQ(x->Owner(), nullptr);
  EXPECT_EQ(Root->ComponentCount(), 1);
  EXPECT_EQ(gLog, (std::vector<String>{"Root -X", "A -X"}));
  // Inserting into another owner takes it from the first.
  Root->InsertComponent(x);
  a->InsertComponent(x);
  EXPECT_EQ(x->Owner(), a);
  EXPECT_EQ(Root->ComponentCount(), 1);
  // a owns x and Root owns a, so letting x own Root would close a ring of owners.
  EXPECT_THROW(x->InsertComponent(Root.get()), EComponentError);
  EXPECT_THROW(x->InsertComponent(x), EComponentError);
}

TEST_F(ComponentTest, NamesFollowTheIdentifierAndUniquenessRules) {
  TOmPart* a = Make(Root.get(), "Alpha");
  Make(Root.get(), "");
  Make(Root.get(), "");  // empty names repeat
  a->SetName("ALPHA");   // a change of case only
  EXPECT_EQ(a->Name(), "ALPHA");
  TOmPart* b = Make(Root.get(), "Beta");
  try {
    // Differs from "ALPHA" only in case and still counts as taken. The message repeats the
    // spelling that was asked for.
    b->SetName("alpha");
    FAIL();
  } catch (const EComponentError& e) {
    EXPECT_STREQ(e.what(), "A component named alpha already exists");
  }
  // The check comes before the change, so a refused name leaves the old one in place.
  EXPECT_EQ(b->Name(), "Beta");
  // Covers a leading digit, a space, a hyphen, a dot and bytes outside ASCII; none of them may
  // occur in an identifier.
  const char* bad[] = {"1abc", "a b", "a-b", "a.b", "\xC3\xA9"};
  for (const char* n : bad) {
    SCOPED_TRACE(n);
    try {
      b->SetName(n);
      FAIL();
    } catch (const EComponentError& e) {
      EXPECT_EQ(String(e.what()), "'" + String(n) + "' is not a valid component name");
    }
  }
  b->SetName("_b2");
  EXPECT_EQ(Root->FindComponent("_B2"), b);
  // Two owned components have empty names, yet a search for an empty name must not return either
  // of them.
  EXPECT_EQ(Root->FindComponent(""), nullptr);
  EXPECT_EQ(Root->FindComponent("Gamma"), nullptr);

  // A named component cannot join an owner that has the name already.
  TOwnedPtr<TOmPart> dup(Make(nullptr, "Beta"));
  dup->SetName("_B2");
  // The name "_B2" meets "_b2", which Root already has. The failed insert must leave dup without
  // an owner, so its smart pointer can free it.
  EXPECT_THROW(Root->InsertComponent(dup.get()), EComponentError);
  EXPECT_EQ(dup->Owner(), nullptr);

  EXPECT_EQ(Root->FindUniqueName("Delta"), "Delta");
  // "ALPHA" is taken whatever the case, so a number is added to the spelling passed in.
  EXPECT_EQ(Root->FindUniqueName("alpha"), "alpha_1");
  Make(Root.get(), "alpha_1");
  // Both "ALPHA" and "alpha_1" are taken now, so the count goes on to 2.
  EXPECT_EQ(Root->FindUniqueName("Alpha"), "Alpha_2");
}

TEST_F(ComponentTest, OwnedComponentsAreFreedLastMadeFirstAfterAllAreMarked) {
  // Held by a raw pointer because the test itself frees it; the fixture's Root plays no part here.
  TOmPart* root = Make(nullptr, "Top");
  std::vector<TOmPart*> all;
  TOmPart* a = Make(root, "A");
  TOmPart* b = New<TOmWheel>(root);
  b->SetName("B");
  TOmPart* b1 = Make(b, "B1");
  all = {a, b, b1};
  for (TOmPart* p : all) p->SeenDestroying = &all;
  root->SeenDestroying = &all;
  // Top owns A and B, and B owns B1, so the order is B, B1, A. B is still on the list when B1
  // goes, which shows that owned components are freed before their owner's own destructor body
  // runs. Both have taken themselves off by the time A is reached, so A lists only itself.
  root->Free();
  // Every component is csDestroying before the first is freed; the overrides run while whole.
  EXPECT_EQ(gLog, (std::vector<String>{
                      "free Top D owns 2 part", "  A D", "  B D", "  B1 D",
                      "free B D owns 1 wheel", "  A D", "  B D", "  B1 D",
                      "free B1 D owns 0 part", "  A D", "  B D", "  B1 D",
                      "free A D owns 0 part", "  A D"}));
}

TEST_F(ComponentTest, SiblingsHearOfAComponentLeaving) {
  TOmPart* a = Make(Root.get(), "A");
  TOmPart* b = Make(Root.get(), "B");
  a->Link = b;
  // No FreeNotification was requested: sharing an owner is enough for a to hear of it and clear
  // its Link.
  b->Free();
  EXPECT_EQ(a->Link, nullptr);
  EXPECT_EQ(Root->ComponentCount(), 1);
  // While the owner goes, each freed component is removed with a notification to the rest.
  TOmPart* c = Make(Root.get(), "C");
  TOmPart* d = Make(Root.get(), "D");
  c->Link = d;
  a->Link = d;
  // D was made last and goes first, while A and C still refer to it. Root itself stays alive with
  // an empty list.
  Root->DestroyComponents();
  EXPECT_EQ(Root->ComponentCount(), 0);
}

TEST_F(ComponentTest, FreeNotificationWorksBothWays) {
  TOwnedPtr<TOmPart> other(Make(nullptr, "Other"));
  TOmPart* target = Make(nullptr, "Target");
  other->Link = target;
  // The two parts share no owner, so without this request other would not be told and would keep a
  // dangling Link.
  target->FreeNotification(other.get());
  EXPECT_TRUE(target->ComponentState().Contains(csFreeNotification));
  target->Free();
  EXPECT_EQ(other->Link, nullptr);

  // The requester goes first: the target drops it and later tells nobody.
  TOmPart* requester = Make(nullptr, "Req");
  TOmPart* target2 = Make(nullptr, "T2");
  requester->Link = target2;
  target2->FreeNotification(requester);
  // Set without a request in the other direction, to check that one registration serves both
  // sides.
  target2->Link = requester;
  requester->Free();
  EXPECT_EQ(target2->Link, nullptr);  // told too, as notification is mutual
  target2->LogNotifications = true;
  target2->Free();  // must not touch the freed requester (ASan would report it)

  TOmPart* t3 = Make(nullptr, "T3");
  other->Link = t3;
  t3->FreeNotification(other.get());
  t3->RemoveFreeNotification(other.get());
  // The flag goes with the only registration there was.
  EXPECT_FALSE(t3->ComponentState().Contains(csFreeNotification));
  t3->Free();
  EXPECT_EQ(other->Link, t3);  // no longer told
  // Link still holds the address of the freed part, compared above but not followed, so it is
  // reset before other is used or freed.
  other->Link = nullptr;
}

TEST_F(ComponentTest, StateDesigningAndLoaded) {
  TOmPart* a = Make(Root.get(), "A");
  // With the second argument left out, the change reaches the owned components as well.
  Root->SetDesigning(true);
  EXPECT_TRUE(Root->ComponentState().Contains(csDesigning));
  EXPECT_TRUE(a->ComponentState().Contains(csDesigning));
  TOmPart* b = Make(Root.get(), "B");  // joins a designing owner
  EXPECT_TRUE(b->ComponentState().Contains(csDesigning));
  // The second argument false limits the change to Root, so a keeps the flag it got earlier.
  Root->SetDesigning(false, false);
  EXPECT_FALSE(Root->ComponentState().Contains(csDesigning));
  EXPECT_TRUE(a->ComponentState().Contains(csDesigning));

  // Sets by hand the state a component has while it is being read, so that Loaded has something to
  // end.
  a->IncludeComponentState(csLoading);
  a->Loaded();
  EXPECT_FALSE(a->ComponentState().Contains(csLoading));
  EXPECT_EQ(gLog.back(), "loaded A");
  a->Updating();
  EXPECT_TRUE(a->ComponentState().Contains(csUpdating));
  a->Updated();
  EXPECT_FALSE(a->ComponentState().Contains(csUpdating));
  a->SetInline(true);
  EXPECT_TRUE(a->ComponentState().Contains(csInline));
  a->SetSubComponent(true);
  EXPECT_TRUE(a->ComponentStyle().Contains(csSubComponent));
  EXPECT_TRUE(a->ComponentStyle().Contains(csInheritable));
  a->SetTag(-7);
  EXPECT_EQ(a->Tag(), -7);
}

TEST_F(ComponentTest, MetaclassMakesOwnedComponents) {
  TComponent* c = CreateComponent(TOmPart::StaticClass(), Root.get());
  EXPECT_EQ(c->Owner(), Root.get());
  EXPECT_EQ(c->ClassName(), "TOmPart");
  // TPersistent is no component class. A null class is refused with the same exception.
  EXPECT_THROW(CreateComponent(TPersistent::StaticClass(), Root.get()), EInvalidCast);
  EXPECT_THROW(CreateComponent(nullptr, Root.get()), EInvalidCast);
  // The name is not written as a property, since the text form carries it in the object header, as
  // in "object First: TTestComp".
  EXPECT_EQ(GetPropInfo(c, "Name")->IsStored(c), false);
  EXPECT_EQ(GetPropInfo(c, "Tag")->Default(), 0);
}

TEST_F(ComponentTest, DefaultStreamingHooks) {
  TOmPart* a = Make(Root.get(), "A");
  Integer calls = 0;
  Root->GetChildren([&](TComponent*) { ++calls; }, Root.get());
  // Root owns A, yet the base GetChildren reports nothing: owned components become children only
  // where a class overrides it.
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(a->GetChildOwner(), nullptr);
  EXPECT_EQ(a->GetChildParent(), a);
  EXPECT_FALSE(a->HasParent());
  EXPECT_EQ(a->GetParentComponent(), nullptr);
}

}  // namespace

// ---- the design position of non-visual components ----

namespace {

// Records what DefineProperties declares.
class TOmRecordingFiler : public TFiler {
 public:
  explicit TOmRecordingFiler(TStream* AStream) : TFiler(AStream) {}
  // Keeps the callbacks instead of running them, so the test can call them later with a reader or
  // writer of its own.
  void DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc WriteData,
                      bool HasData) override {
    Props.push_back({Name, std::move(ReadData), std::move(WriteData), HasData});
  }
  void DefineBinaryProperty(const String&, TStreamProc, TStreamProc, bool) override {}
  struct TEntry {
    String Name;
    TReaderProc Read;
    TWriterProc Write;
    bool HasData;
  };
  std::vector<TEntry> Props;
};

TEST(ComponentDesignInfo, LeftAndTopAreDefinedAndWrittenWhenSet) {
  TOwnedPtr<TComponent> c(New<TComponent>(nullptr));
  TOwnedPtr<TMemoryStream> stream(New<TMemoryStream>());
  // The stream only satisfies the constructor here; declaring the properties writes nothing to it.
  TOmRecordingFiler empty(stream.get());
  c->DefineProperties(&empty);
  ASSERT_EQ(empty.Props.size(), 2u);
  EXPECT_EQ(empty.Props[0].Name, "Left");
  EXPECT_EQ(empty.Props[1].Name, "Top");
  EXPECT_FALSE(empty.Props[0].HasData);
  EXPECT_FALSE(empty.Props[1].HasData);

  // Left in the low word, Top in the high word, each signed.
  c->SetDesignInfo(static_cast<Integer>((uint32_t(uint16_t(-8)) << 16) | 24));
  TOmRecordingFiler filer(stream.get());
  c->DefineProperties(&filer);
  EXPECT_TRUE(filer.Props[0].HasData);
  EXPECT_TRUE(filer.Props[1].HasData);

  {
    // The block ends the life of the writer before the stream is rewound and read.
    TWriter w(stream.get());
    filer.Props[0].Write(&w);
    filer.Props[1].Write(&w);
  }
  TOwnedPtr<TComponent> copy(New<TComponent>(nullptr));
  TOmRecordingFiler target(stream.get());
  // The callbacks recorded here belong to copy, so running them changes copy and not c.
  copy->DefineProperties(&target);
  stream->SetPosition(0);
  TReader r(stream.get());
  // Read in the order of writing, Left before Top, because the stream is sequential.
  target.Props[0].Read(&r);
  target.Props[1].Read(&r);
  EXPECT_EQ(copy->DesignInfo(), c->DesignInfo());
}

}  // namespace
