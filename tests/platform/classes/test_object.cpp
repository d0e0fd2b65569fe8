// TObject, metaclasses, the creating helpers, checked casts, the class registry and
// TPersistent's assignment.
#include <gtest/gtest.h>

#include <vector>

#include "platform/classes/persistent.h"
#include "platform/classes/typinfo.h"

namespace {

// Shared by all the hooks below. The tests check whole sequences, so the order of entries matters
// and the fixture empties it before each test.
std::vector<String> gLog;

class TOmShape : public TPersistent {
 public:
  // The metaclass is built on the first call and kept. Asking for the parent's StaticClass while
  // building makes the ancestor exist first, and having one pointer per class is what allows
  // metaclasses to be compared with ==.
  static TClass StaticClass() {
    static TClass C = TClassBuilder<TOmShape>("TOmShape", TPersistent::StaticClass()).Build();
    return C;
  }
  TClass ClassType() const override { return StaticClass(); }
  // Construction calls a virtual that a descendant overrides; it runs in AfterConstruction.
  void AfterConstruction() override {
    TPersistent::AfterConstruction();
    gLog.push_back("after:" + Describe());
  }
  // Mirrors AfterConstruction: the inherited step comes first when creating and last when
  // destroying.
  void BeforeDestruction() override {
    gLog.push_back("before:" + Describe());
    TPersistent::BeforeDestruction();
  }
  // The text that reaches the log shows which override was in reach at that moment.
  virtual String Describe() const { return "shape"; }
  Integer Sides = 0;

 protected:
  // Runs on the source of an assignment. A destination of this class or a descendant is accepted
  // by the cast; others go on to the inherited method, which raises the error.
  void AssignTo(TPersistent* Dest) override {
    if (auto* d = dynamic_cast<TOmShape*>(Dest)) {
      d->Sides = Sides;
      return;
    }
    TPersistent::AssignTo(Dest);
  }
};

class TOmSquare : public TOmShape {
 public:
  static TClass StaticClass() {
    static TClass C = TClassBuilder<TOmSquare>("TOmSquare", TOmShape::StaticClass()).Build();
    return C;
  }
  TClass ClassType() const override { return StaticClass(); }
  String Describe() const override { return "square"; }
  ~TOmSquare() override { gLog.push_back("~square"); }
};

// Abstract only through its metaclass: there is no pure virtual function, so the refusal comes
// from Create and not from the compiler.
class TOmAbstract : public TPersistent {
 public:
  static TClass StaticClass() {
    static TClass C =
        TClassBuilder<TOmAbstract>("TOmAbstract", TPersistent::StaticClass()).Abstract().Build();
    return C;
  }
  TClass ClassType() const override { return StaticClass(); }
};

// Declares its metaclass but forgets to answer it from ClassType.
class TOmForgetful : public TPersistent {
 public:
  static TClass StaticClass() {
    static TClass C =
        TClassBuilder<TOmForgetful>("TOmForgetful", TPersistent::StaticClass()).Build();
    return C;
  }
};

class TOmFailing : public TPersistent {
 public:
  static TClass StaticClass() {
    static TClass C = TClassBuilder<TOmFailing>("TOmFailing", TPersistent::StaticClass()).Build();
    return C;
  }
  TClass ClassType() const override { return StaticClass(); }
  // Throws when the C++ constructors have already finished, so the language does not destroy the
  // object by itself; the creating helper has to free it.
  void AfterConstruction() override { throw EAbort("no"); }
  void BeforeDestruction() override { gLog.push_back("failing freed"); }
};

// A class with no metaclass of its own answers its ancestor's.
class TOmPlain : public TOmShape {};

class ObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { gLog.clear(); }
};

TEST_F(ObjectTest, ClassIdentity) {
  TOwnedPtr<TOmSquare> sq(New<TOmSquare>());
  EXPECT_EQ(sq->ClassName(), "TOmSquare");
  EXPECT_EQ(sq->ClassType(), TOmSquare::StaticClass());
  EXPECT_EQ(sq->ClassParent(), TOmShape::StaticClass());
  EXPECT_TRUE(sq->InheritsFrom(TPersistent::StaticClass()));
  EXPECT_TRUE(sq->InheritsFrom(TObject::StaticClass()));
  EXPECT_FALSE(TOmShape::StaticClass()->InheritsFrom(TOmSquare::StaticClass()));
  EXPECT_EQ(TObject::StaticClass()->ClassParent(), nullptr);
  // A nil object gives a nil metaclass and no error.
  EXPECT_EQ(ClassOf(nullptr), nullptr);

  TOwnedPtr<TOmPlain> plain(New<TOmPlain>());
  EXPECT_EQ(plain->ClassName(), "TOmShape");
}

TEST_F(ObjectTest, TwoPhaseConstructionAndDestruction) {
  TOmSquare* sq = New<TOmSquare>();
  // The descendant's override already answers in AfterConstruction and still in
  // BeforeDestruction; the destructor comes last.
  EXPECT_EQ(gLog, (std::vector<String>{"after:square"}));
  sq->Free();
  EXPECT_EQ(gLog, (std::vector<String>{"after:square", "before:square", "~square"}));
}

TEST_F(ObjectTest, MetaclassCreates) {
  // Creating through the metaclass takes the same two phases as New, so AfterConstruction has
  // already logged when Create returns.
  TObject* o = TOmSquare::StaticClass()->Create();
  EXPECT_EQ(o->ClassName(), "TOmSquare");
  EXPECT_EQ(gLog, (std::vector<String>{"after:square"}));
  o->Free();
  EXPECT_TRUE(TOmSquare::StaticClass()->CanCreate());
  EXPECT_FALSE(TOmAbstract::StaticClass()->CanCreate());
  try {
    TOmAbstract::StaticClass()->Create();
    FAIL();
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "Cannot create an instance of the abstract class TOmAbstract");
  }
  // A plain class takes no constructor argument.
  TOwnedPtr<TOmShape> arg(New<TOmShape>());
  EXPECT_THROW(TOmSquare::StaticClass()->Create(arg.get()), EInvalidCast);
}

TEST_F(ObjectTest, CreationChecksClassTypeAndFreesOnFailure) {
  // TOmForgetful has a StaticClass of its own but ClassType still answers TPersistent, and that
  // mismatch is rejected. TOmPlain declares neither, so both answers are TOmShape's and New
  // accepts it.
  EXPECT_THROW(New<TOmForgetful>(), EInvalidOperation);
  EXPECT_THROW(TOmForgetful::StaticClass()->Create(), EInvalidOperation);
  EXPECT_THROW(New<TOmFailing>(), EAbort);
  // The single entry shows that the object was freed before the EAbort reached the caller.
  EXPECT_EQ(gLog, (std::vector<String>{"failing freed"}));
}

TEST_F(ObjectTest, FreeAndNilClearsTheVariableFirst) {
  // Static because a member function of a local class cannot use the automatic variables around
  // it. It must point at p before FreeAndNil is called, since BeforeDestruction reads through it.
  static TOmShape** watched = nullptr;
  class TOmWatch : public TOmShape {
   public:
    void BeforeDestruction() override {
      gLog.push_back(*watched == nullptr ? "cleared" : "still set");
      TOmShape::BeforeDestruction();
    }
  };
  TOmShape* p = New<TOmWatch>();
  watched = &p;
  FreeAndNil(p);
  EXPECT_EQ(p, nullptr);
  // Entry 0 is the "after:shape" from creation; entry 1 is the first thing written during
  // destruction.
  EXPECT_EQ(gLog[1], "cleared");
  FreeAndNil(p);  // nil is fine
  FreeObject(nullptr);
}

TEST_F(ObjectTest, CheckedCasts) {
  TOwnedPtr<TOmShape> shape(New<TOmShape>());
  TObject* o = shape.get();
  EXPECT_EQ(As<TOmShape>(o), shape.get());
  EXPECT_EQ(As<TPersistent>(o), shape.get());
  // A nil passes the checked cast and stays nil. The static_cast gives the template a pointer type
  // to work from.
  EXPECT_EQ(As<TOmSquare>(static_cast<TObject*>(nullptr)), nullptr);
  try {
    As<TOmSquare>(o);
    FAIL();
  } catch (const EInvalidCast& e) {
    EXPECT_STREQ(e.what(), "Invalid class typecast");
  }
  EXPECT_TRUE(Is<TOmShape>(o));
  EXPECT_FALSE(Is<TOmSquare>(o));
  const TObject* co = o;
  EXPECT_EQ(As<TOmShape>(co), shape.get());
}

TEST_F(ObjectTest, ClassRegistry) {
  RegisterClasses({TOmShape::StaticClass(), TOmSquare::StaticClass()});
  // Registering the same metaclass again is accepted, while a different one under the same name is
  // an error, as the impostor below shows.
  RegisterClass(TOmSquare::StaticClass());  // twice is harmless
  // Names are matched without regard to case. For an unknown name GetClass returns nil and
  // FindClass throws.
  EXPECT_EQ(GetClass("tomsquare"), TOmSquare::StaticClass());
  EXPECT_EQ(FindClass("TOMSHAPE"), TOmShape::StaticClass());
  EXPECT_EQ(GetClass("TOmNothing"), nullptr);
  try {
    FindClass("TOmNothing");
    FAIL();
  } catch (const EClassNotFound& e) {
    EXPECT_STREQ(e.what(), "Class TOmNothing not found");
  }
  // Another class under a registered name.
  static TClass impostor = TClassBuilder<TOmShape>("TOmSquare", TOmShape::StaticClass()).Build();
  try {
    RegisterClass(impostor);
    FAIL();
  } catch (const EFilerError& e) {
    EXPECT_STREQ(e.what(), "A class named TOmSquare already exists");
  }
  // Removal goes by the metaclass itself and not by its name, so the real TOmSquare stays
  // registered.
  UnRegisterClass(impostor);  // not the registered one: no effect
  EXPECT_EQ(GetClass("TOmSquare"), TOmSquare::StaticClass());
  UnRegisterClass(TOmSquare::StaticClass());
  EXPECT_EQ(GetClass("TOmSquare"), nullptr);
}

TEST_F(ObjectTest, AssignHandsToTheSourceAndReportsWhatCannotBeAssigned) {
  TOwnedPtr<TOmShape> a(New<TOmShape>());
  TOwnedPtr<TOmSquare> b(New<TOmSquare>());
  a->Sides = 3;
  // The destination asks the source to copy itself: TOmShape::AssignTo runs on a, and its cast
  // accepts the square.
  b->Assign(a.get());
  EXPECT_EQ(b->Sides, 3);

  // It has no metaclass of its own, so the messages below call it TPersistent.
  class TOmOther : public TPersistent {};
  TOwnedPtr<TOmOther> other(New<TOmOther>());
  struct Case {
    TPersistent* Dest;
    TPersistent* Source;
    const char* Message;
  };
  // Three ways to fail: no source at all, a source whose AssignTo is only the inherited one, and a
  // source that does not know the destination's class.
  const Case cases[] = {
      {a.get(), nullptr, "Cannot assign a nil to a TOmShape"},
      {a.get(), other.get(), "Cannot assign a TPersistent to a TOmShape"},
      {other.get(), a.get(), "Cannot assign a TOmShape to a TPersistent"},
  };
  for (const Case& c : cases) {
    try {
      c.Dest->Assign(c.Source);
      ADD_FAILURE() << c.Message;
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
  }
  EXPECT_EQ(a->GetOwner(), nullptr);
  // Without an owner the path is just the class name.
  EXPECT_EQ(a->GetNamePath(), "TOmShape");
}

}  // namespace
