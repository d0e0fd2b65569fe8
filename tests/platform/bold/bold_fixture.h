// A small model shared by the object framework's tests: the demo's vendors and industries
// plus a class of every attribute kind and a many-to-many association.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "platform/bold/bold.h"

namespace bold_fixture {

// Supplies the model, the per-test space and two small observers that the object framework's tests
// are built on. The text is parsed into a type information, a space is created over that, and the
// helpers create objects in the space and reach their members by expression name. Names in the
// text may start with a capital while the tests look members up with a small first letter, as
// lastContractDate for LastContractDate. Raised and TCounter stand apart from the space: they turn
// exceptions and events into values a test can compare.
inline const char* const ModelText =
    "model Name=BusinessClasses RootClass=BusinessClassesRoot\n"
    "class Name=BusinessClassesRoot\n"
    "class Name=Vendor Superclass=BusinessClassesRoot\n"
    "  attribute Name=Name Type=String\n"
    "  attribute Name=IsPreferred Type=Boolean\n"
    "  attribute Name=DebitSum Type=Float\n"
    "  attribute Name=CreditSum Type=Float\n"
    "  attribute Name=LastContractDate Type=Date Initial=NULL AllowNull=True\n"
    "  attribute Name=ContractCount Type=Integer Initial='0'\n"
    "  attribute Name=State Type=String\n"
    "  attribute Name=Phone Type=String\n"
    "  attribute Name=email Type=String AllowNull=True\n"
    "  constraint Name=NotOverdrawn OCL='isPreferred'\n"
    "class Name=Industry Superclass=BusinessClassesRoot DefaultStringRepresentation='name'\n"
    "  attribute Name=Name Type=String\n"
    "  attribute Name=ShortName Type=String Length=4\n"
    "  attribute Name=ImageIndex Type=Integer Initial='-1'\n"
    "class Name=Sample Superclass=BusinessClassesRoot\n"
    "  attribute Name=Text Type=String AllowNull=True\n"
    "  attribute Name=Count Type=Integer AllowNull=True\n"
    "  attribute Name=Amount Type=Float AllowNull=True\n"
    "  attribute Name=Money Type=Currency AllowNull=True\n"
    "  attribute Name=Day Type=Date AllowNull=True\n"
    "  attribute Name=Clock Type=Time AllowNull=True\n"
    "  attribute Name=Stamp Type=DateTime AllowNull=True\n"
    "  attribute Name=Flag Type=Boolean AllowNull=True\n"
    "  attribute Name=Data Type=Blob AllowNull=True\n"
    "  attribute Name=Picture Type=BlobImageBMP AllowNull=True\n"
    "  attribute Name=Photo Type=BlobImageJPEG AllowNull=True\n"
    "  attribute Name=Colour Type=ValueSet Values='Red,Green,Blue' Initial='Green'\n"
    "class Name=Tag Superclass=BusinessClassesRoot\n"
    "  attribute Name=Label Type=String\n"
    "class Name=Person Superclass=BusinessClassesRoot\n"
    "  attribute Name=Name Type=String\n"
    "class Name=Desk Superclass=BusinessClassesRoot\n"
    "  attribute Name=Room Type=String\n"
    "association Name=VendorIndustry\n"
    "  end Name=VendorIndustry Class=Industry Multiplicity=0..1 Embedded=True\n"
    "  end Name=IsIndustryFor Class=Vendor Multiplicity=0..*\n"
    "association Name=Tagging\n"
    "  end Name=Tags Class=Tag Multiplicity=0..*\n"
    "  end Name=Tagged Class=Sample Multiplicity=0..*\n"
    "association Name=Seat\n"
    "  end Name=Desk Class=Desk Multiplicity=0..1 Embedded=True\n"
    "  end Name=Owner Class=Person Multiplicity=0..1\n";

// A fresh type information and space over ModelText.
class BoldSpace : public ::testing::Test {
 protected:
  void SetUp() override {
    // The type information comes first because the space is constructed over it.
    FTypeInfo = New<TBoldSystemTypeInfo>(ParseBoldModelText(ModelText));
    FSystem = New<TBoldSystem>(FTypeInfo);
  }
  void TearDown() override {
    // The reverse of SetUp: the space goes while the type information it was built over still
    // exists.
    FreeAndNil(FSystem);
    FreeAndNil(FTypeInfo);
  }
  // Takes the class name as the model text spells it, such as "Vendor"; FSystem is null until
  // SetUp has run, so a derived fixture calls the base SetUp before this.
  TBoldObject* Make(const String& ClassName) {
    return FSystem->CreateNewObjectByExpressionName(ClassName);
  }
  static TBoldMember* M(TBoldObject* O, const String& Name) {
    return O->BoldMemberByExpressionName(Name);
  }
  template <class T>
  static T* A(TBoldObject* O, const String& Name) {
    // T has to be the attribute's class or a base of it, so A<TBoldAttribute> serves when the
    // exact kind does not matter.
    return As<T>(O->BoldMemberByExpressionName(Name));
  }
  TBoldSystemTypeInfo* FTypeInfo = nullptr;
  TBoldSystem* FSystem = nullptr;
};

// The message of the exception F raises, or "(no exception)".
inline String Raised(const std::function<void()>& F) {
  try {
    F();
  } catch (const Exception& e) {
    // Catches Exception and what derives from it; anything else passes through to the caller. A
    // call that does not raise yields a fixed text, so comparing with an expected message fails
    // readably.
    return e.Message();
  }
  return "(no exception)";
}

// Counts what a subscriber receives.
struct TCounter {
  Integer Count = 0;
  TBoldEvent LastEvent = 0;
  TBoldRequestedEvent LastRequested = 0;
  TObject* LastOriginator = nullptr;
  // The handler captures this, so a counter must stay where it was constructed while it is
  // subscribed: a copied handler would still write to the original. Count adds up, while the Last
  // fields keep just the newest event, so a test that cares about an earlier one must look before
  // the next arrives.
  TBoldPassthroughSubscriber Subscriber{[this](TObject* O, TBoldEvent E, TBoldRequestedEvent R) {
    ++Count;
    LastEvent = E;
    LastRequested = R;
    LastOriginator = O;
  }};
};

}  // namespace bold_fixture
