// Attributes: initial values, NULL, strict variant conversions, string representations,
// character validation, the moment kinds, blobs, value sets and the invariant form.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"
#include "tests/platform/bold/bold_fixture.h"

using namespace bold_fixture;

namespace {

// Checks attributes by writing a value through one route (variant, display text, invariant text,
// typed setter or blob stream) and reading it back, often through another. The fixture gives each
// test a new Sample, which has an attribute of each kind the tables need, and a Vendor for model
// defaults, NULL rules and constraints. Many tests are tables of member, input and expected text,
// run in a loop over S(name). Several set fields of the global FormatSettings before their loop,
// and these stay set after the test, so a new test that depends on a format should set it itself.
class BoldAttributes : public BoldSpace {
 protected:
  void SetUp() override {
    // The base creates the space that Make needs, so it has to run before the two objects are
    // made.
    BoldSpace::SetUp();
    FSample = Make("Sample");
    FVendor = Make("Vendor");
  }
  TBoldAttribute* S(const String& Name) { return A<TBoldAttribute>(FSample, Name); }
  TBoldObject* FSample = nullptr;
  TBoldObject* FVendor = nullptr;
};

TEST_F(BoldAttributes, InitialValuesFromTheModel) {
  // Here NULL is written in the model as Initial=NULL, unlike email below, which has no Initial at
  // all.
  EXPECT_TRUE(A<TBADate>(FVendor, "lastContractDate")->IsNull());
  EXPECT_EQ(A<TBAInteger>(FVendor, "contractCount")->AsInteger(), 0);
  // Zero is a value of its own, distinct from NULL.
  EXPECT_FALSE(A<TBAInteger>(FVendor, "contractCount")->IsNull());
  // No initial value: a nullable attribute starts NULL, another one empty.
  EXPECT_TRUE(A<TBAString>(FVendor, "email")->IsNull());
  EXPECT_FALSE(A<TBAString>(FVendor, "name")->IsNull());
  EXPECT_EQ(A<TBAString>(FVendor, "name")->AsString(), "");
  EXPECT_EQ(A<TBAFloat>(FVendor, "debitSum")->AsDouble(), 0.0);
  TBoldObject* ind = Make("Industry");
  EXPECT_EQ(A<TBAInteger>(ind, "imageIndex")->AsInteger(), -1);
  EXPECT_EQ(A<TBAValueSet>(FSample, "colour")->AsString(), "Green");
  // Positions in a value set count from 0 in the model's order: Red is 0, Green 1, Blue 2.
  EXPECT_EQ(A<TBAValueSet>(FSample, "colour")->AsInteger(), 1);
}

// The model gives contractCount no AllowNull, so each way of making it NULL is tried and must
// raise the same message. lastContractDate allows NULL and shows the opposite case.
TEST_F(BoldAttributes, NullIsRefusedWhereTheModelSaysSo) {
  auto* count = A<TBAInteger>(FVendor, "contractCount");
  EXPECT_FALSE(count->CanSetToNull());
  EXPECT_EQ(Raised([&] { count->SetToNull(); }), "Vendor.contractCount does not allow NULL");
  EXPECT_EQ(Raised([&] { count->SetAsVariant(Null()); }), "Vendor.contractCount does not allow NULL");
  EXPECT_EQ(Raised([&] { count->SetAsVariant(Unassigned()); }),
            "Vendor.contractCount does not allow NULL");
  // Blank text means NULL for an integer, so the refusal speaks of NULL and not of an invalid
  // value.
  EXPECT_EQ(Raised([&] { count->SetAsString("  "); }), "Vendor.contractCount does not allow NULL");
  auto* date = A<TBADate>(FVendor, "lastContractDate");
  date->SetAsDateTime(EncodeDate(2020, 5, 1));
  EXPECT_FALSE(date->IsNull());
  date->SetAsVariant(Unassigned());
  EXPECT_TRUE(date->IsNull());
  // Written as Unassigned, the value reads back as a Null variant: the attribute does not remember
  // which of the two it was given.
  EXPECT_TRUE(VarIsNull(date->AsVariant()));
  EXPECT_EQ(date->AsString(), "");
}

// Strict writes through AsVariant: what each kind takes and what it refuses.
TEST_F(BoldAttributes, StrictVariantConversions) {
  // Numbers pass when the target can hold them: 7.0 fits count, 2.5 has a fraction and 1 shifted
  // by 40 exceeds 32 bits. Currency raw values are ten-thousandths, so 30000 is 3 and 12500 is
  // 1.25. A double written to money is rounded to four decimals, with results that match ties
  // going to the even digit: 2.00005 gives 2, 2.00015 gives 2.0002. The moment 43000.75 leaves its
  // whole part to day and .75 of a day, 18:00, to clock. Texts are not parsed into numbers or
  // dates, but colour takes a name in any case or a position from 0 to 2.
  struct Case {
    const char* Member;
    Variant In;
    String Text;  // the string representation after the write, or the error
  } cases[] = {
      {"text", Variant("abc"), "abc"},
      {"text", Variant(WideString(u"\u00e9t\u00e9")), "\xc3\xa9t\xc3\xa9"},
      {"text", Variant(12), "Sample.text does not accept a Integer value"},
      {"count", Variant(42), "42"},
      {"count", Variant(7.0), "7"},
      {"count", Variant(Currency::FromRaw(30000)), "3"},
      {"count", Variant(2.5), "Sample.count does not accept a Double value"},
      {"count", Variant(Int64(1) << 40), "Sample.count does not accept a Int64 value"},
      {"count", Variant("12"), "Sample.count does not accept a String value"},
      {"count", Variant(true), "Sample.count does not accept a Boolean value"},
      {"amount", Variant(1.5), "1.5"},
      {"amount", Variant(3), "3"},
      {"amount", Variant(Currency::FromRaw(12500)), "1.25"},
      {"amount", Variant("1.5"), "Sample.amount does not accept a String value"},
      {"amount", Variant(TDateTime(2.0)), "Sample.amount does not accept a Date value"},
      {"money", Variant(2.00005), "2"},
      {"money", Variant(2.00015), "2.0002"},
      {"money", Variant(12), "12"},
      {"money", Variant(1e300), "Sample.money does not accept a Double value"},
      {"day", Variant(TDateTime(43000.75)), "22/09/2017"},
      {"day", Variant(43000), "22/09/2017"},
      {"day", Variant("2017-09-22"), "Sample.day does not accept a String value"},
      {"clock", Variant(TDateTime(43000.75)), "18:00:00"},
      {"flag", Variant(true), "True"},
      {"flag", Variant(1), "Sample.flag does not accept a Integer value"},
      {"colour", Variant(2), "Blue"},
      {"colour", Variant("red"), "Red"},
      {"colour", Variant(3), "Sample.colour does not accept a Integer value"},
      {"colour", Variant("Pink"), "Sample.colour does not accept a String value"},
      {"data", Variant(String("a\0b", 3)), String("a\0b", 3)},
      {"data", Variant(1), "Sample.data does not accept a Integer value"},
  };
  // These decide how AsString writes the expected dates, times and decimals, so they must be set
  // before the loop.
  FormatSettings.ShortDateFormat = "dd/mm/yyyy";
  FormatSettings.DateSeparator = '/';
  FormatSettings.LongTimeFormat = "hh:nn:ss";
  FormatSettings.DecimalSeparator = '.';
  for (const Case& c : cases) {
    TBoldAttribute* a = S(c.Member);
    // Starts a row from NULL so that the previous row's value cannot carry over. The model does
    // not let colour be NULL, so it keeps its value, which an accepted write replaces.
    if (a->AllowNull()) a->SetToNull();
    String got;
    try {
      // Either the new text or the refusal ends up in got, which lets one table hold both
      // outcomes. An exception that is not an EBold is not caught here and fails the test.
      a->SetAsVariant(c.In);
      got = a->AsString();
    } catch (const EBold& e) {
      got = e.Message();
    }
    EXPECT_EQ(got, c.Text) << c.Member << " " << VarTypeAsText(c.In.VType());
  }
}

// Writes display text and compares what AsString returns. The comma is the decimal separator here,
// so 2,5 is a number and 2.5 is not.
TEST_F(BoldAttributes, StringRepresentationsParseBack) {
  FormatSettings.ShortDateFormat = "yyyy-mm-dd";
  FormatSettings.DateSeparator = '-';
  FormatSettings.LongTimeFormat = "hh:nn:ss";
  FormatSettings.TimeSeparator = ':';
  FormatSettings.DecimalSeparator = ',';
  struct Case {
    const char* Member;
    const char* In;
    const char* Out;
  } cases[] = {
      {"text", "  spaced  ", "  spaced  "},
      {"text", "", ""},
      {"count", " 17 ", "17"},
      {"count", "-3", "-3"},
      {"amount", "2,5", "2,5"},
      {"amount", "1E3", "1000"},
      {"money", "12,3456", "12,3456"},
      {"day", "2021-02-28", "2021-02-28"},
      {"clock", "13:45:10", "13:45:10"},
      {"stamp", "2021-02-28 13:45:10", "2021-02-28 13:45:10"},
      {"flag", "true", "True"},
      {"flag", "False", "False"},
      {"colour", "BLUE", "Blue"},
  };
  // The text read back is the normal form, not always the text written: " 17 " becomes 17, 1E3
  // becomes 1000 and BLUE becomes Blue, while a text attribute keeps its surrounding blanks.
  for (const Case& c : cases) {
    S(c.Member)->SetAsString(c.In);
    EXPECT_EQ(S(c.Member)->AsString(), c.Out) << c.Member << " '" << c.In << "'";
  }
  // Blank text sets NULL for the kinds other than texts; a bad text raises.
  S("count")->SetAsString(" ");
  // This holds because the model allows count to be NULL; contractCount above refuses the same
  // kind of input.
  EXPECT_TRUE(S("count")->IsNull());
  S("text")->SetAsString("");
  EXPECT_FALSE(S("text")->IsNull());
  // Each text fails for its own reason: 2.5 uses the wrong decimal separator, 30 February does not
  // exist, and 25 is past the last hour.
  struct Bad {
    const char* Member;
    const char* In;
  } bad[] = {{"count", "12a"}, {"amount", "2.5"}, {"day", "2021-02-30"}, {"flag", "yes"},
             {"colour", "Pink"}, {"money", "x"}, {"clock", "25:00:00"}};
  for (const Bad& b : bad) {
    // The two routes must agree: ValidateString answers false for the text that makes SetAsString
    // raise. The message quotes the input and names the member, so count with 12a gives '12a' is
    // not a valid value for Sample.count.
    EXPECT_FALSE(S(b.Member)->ValidateString(b.In, brDefault)) << b.Member;
    EXPECT_EQ(Raised([&] { S(b.Member)->SetAsString(b.In); }),
              String("'") + b.In + "' is not a valid value for Sample." + b.Member);
  }
  EXPECT_TRUE(S("count")->ValidateString("12", brDefault));
}

// Judges one character at a time with no regard to its place in a text, so a character may be
// accepted even though a text containing it would be refused.
TEST_F(BoldAttributes, ValidateCharacterPerKind) {
  FormatSettings.DecimalSeparator = ',';
  FormatSettings.DateSeparator = '.';
  FormatSettings.TimeSeparator = ':';
  // The letters clock accepts, A, M and P in either case, are those of these two texts.
  FormatSettings.TimeAMString = "AM";
  FormatSettings.TimePMString = "PM";
  // Accepted and Refused are sets of separate characters, not texts. Even count takes the decimal
  // separator, yet it refuses the E that amount allows for exponents.
  struct Case {
    const char* Member;
    const char* Accepted;
    const char* Refused;
  } cases[] = {
      {"count", "0123456789+-,", "aE. "},
      {"amount", "09+-,eE", "a. x"},
      {"money", "09+-,", "eE. "},
      {"day", "09.", ":, aA"},
      {"clock", "09:AMPapm", ". ,x"},
      {"stamp", "09.: AP", ",x"},
      {"text", "a 9\x01", ""},
      {"flag", "Tx", ""},
  };
  for (const Case& c : cases) {
    // Stops at the terminating zero, so a zero character can't be put in these tables. Other
    // control characters can, as \x01 for text shows.
    for (const char* p = c.Accepted; *p; ++p)
      EXPECT_TRUE(S(c.Member)->ValidateCharacter(Char(*p), brDefault)) << c.Member << " '" << *p << "'";
    for (const char* p = c.Refused; *p; ++p)
      EXPECT_FALSE(S(c.Member)->ValidateCharacter(Char(*p), brDefault)) << c.Member << " '" << *p << "'";
  }
}

// The same moment is written to three kinds: day keeps the whole part, clock the fraction, stamp
// both. The fractions used are exact in binary, so comparing doubles for equality is sound.
TEST_F(BoldAttributes, MomentsKeepTheirParts) {
  TDateTime dt(45000.25);  // a day at 06:00
  A<TBADate>(FSample, "day")->SetAsVariant(Variant(dt));
  EXPECT_EQ(double(A<TBADate>(FSample, "day")->AsDateTime()), 45000.0);
  A<TBATime>(FSample, "clock")->SetAsVariant(Variant(dt));
  EXPECT_EQ(double(A<TBATime>(FSample, "clock")->AsDateTime()), 0.25);
  A<TBADateTime>(FSample, "stamp")->SetAsVariant(Variant(dt));
  EXPECT_EQ(double(A<TBADateTime>(FSample, "stamp")->AsDateTime()), 45000.25);
  // Before the epoch the fraction counts backwards: the day is kept, the time is positive.
  A<TBADate>(FSample, "day")->SetAsVariant(Variant(TDateTime(-1.25)));
  // The moment -1.25 is day -1 at 06:00: the sign belongs to the day alone. Rounding down would
  // wrongly give day -2, and a plain subtraction would give clock a time of -0.25.
  EXPECT_EQ(double(A<TBADate>(FSample, "day")->AsDateTime()), -1.0);
  A<TBATime>(FSample, "clock")->SetAsVariant(Variant(TDateTime(-1.25)));
  EXPECT_EQ(double(A<TBATime>(FSample, "clock")->AsDateTime()), 0.25);
  EXPECT_EQ(A<TBADate>(FSample, "day")->AsVariant().VType(), varDate);
}

// ShortName has Length=4 in the model, and the limit counts characters, not the bytes of their
// UTF-8 form.
TEST_F(BoldAttributes, StringLengthIsEnforced) {
  TBoldObject* ind = Make("Industry");
  auto* shortName = A<TBAString>(ind, "shortName");
  EXPECT_EQ(shortName->Length(), 4);
  shortName->SetAsString("\xc3\xa9t\xc3\xa9s");  // four characters, six bytes
  EXPECT_EQ(shortName->AsString(), "\xc3\xa9t\xc3\xa9s");
  EXPECT_EQ(Raised([&] { shortName->SetAsVariant(Variant("abcde")); }),
            "Industry.shortName takes at most 4 characters");
  // The same overlong value raises a different message by this route: a variant is told the limit,
  // while text is rejected as an invalid value.
  EXPECT_EQ(Raised([&] { shortName->SetAsString("abcde"); }),
            "'abcde' is not a valid value for Industry.shortName");
}

TEST_F(BoldAttributes, BlobStreamsReadAndWriteTheBytes) {
  auto* data = A<TBABlob>(FSample, "data");
  auto* picture = A<TBABlobImageBMP>(FSample, "picture");
  EXPECT_TRUE(picture->IsNull());
  // The explicit length keeps the zero byte inside; without it the string would end after BM.
  const String bytes("BM\0\x01\xff", 5);
  {
    // The owning pointer frees the stream at the closing brace, and that is what stores the bytes.
    // The block is therefore needed: reading before it ends would still find NULL.
    TOwnedPtr<TStream> w(picture->CreateBlobStream(bmWrite));
    w->WriteBuffer(bytes.data(), 5);
    EXPECT_TRUE(picture->IsNull());  // stored when the stream is freed
  }
  EXPECT_EQ(picture->AsBlob(), bytes);
  {
    TOwnedPtr<TStream> r(picture->CreateBlobStream(bmRead));
    // Sized beforehand because ReadBuffer fills existing memory.
    String back(5, '\0');
    r->ReadBuffer(back.data(), 5);
    EXPECT_EQ(back, bytes);
    // A stream opened with bmRead refuses writes by raising.
    EXPECT_THROW(r->WriteBuffer("x", 1), EStreamError);
  }
  data->SetAsBlob(bytes);
  EXPECT_EQ(data->AsVariant().AsString(), bytes);
  // The image kinds are blobs too, so code that handles TBABlob also accepts them.
  EXPECT_TRUE(Is<TBABlob>(A<TBABlobImageJPEG>(FSample, "photo")));
}

TEST_F(BoldAttributes, AssignCopiesAttributesAndRefusesOtherElements) {
  TBoldObject* v2 = Make("Vendor");
  A<TBAFloat>(FVendor, "debitSum")->SetAsDouble(12.5);
  // Copies the value across objects; v2's debitSum stays a separate attribute.
  A<TBAFloat>(v2, "debitSum")->Assign(A<TBAFloat>(FVendor, "debitSum"));
  EXPECT_EQ(A<TBAFloat>(v2, "debitSum")->AsDouble(), 12.5);
  A<TBAFloat>(v2, "creditSum")->Assign(A<TBAInteger>(FVendor, "contractCount"));
  EXPECT_EQ(A<TBAFloat>(v2, "creditSum")->AsDouble(), 0.0);
  // An object is no source for an attribute. The message names the target member and then the
  // refused source.
  EXPECT_EQ(Raised([&] { A<TBAFloat>(v2, "debitSum")->Assign(FVendor); }),
            "Vendor.debitSum cannot be assigned " + FVendor->DisplayName());
  // Objects refuse Assign even from another object of their own class.
  EXPECT_EQ(Raised([&] { FVendor->Assign(v2); }), FVendor->DisplayName() + " cannot be assigned");
  // IsEqual compares values, not identity: both attributes hold 12.5 but belong to different
  // vendors.
  EXPECT_TRUE(A<TBAFloat>(v2, "debitSum")->IsEqual(A<TBAFloat>(FVendor, "debitSum")));
  EXPECT_FALSE(A<TBAFloat>(v2, "creditSum")->IsEqual(A<TBAFloat>(FVendor, "debitSum")));
}

// The invariant text has a fixed form: a decimal point, year-month-day dates and times with
// milliseconds. A row passes when the text is as expected and a second object that reads it ends
// up equal to the first.
TEST_F(BoldAttributes, InvariantFormRoundTripsExactly) {
  // Money is written with four decimals, so raw -12345 becomes -1.2345. One third needs sixteen
  // digits to come back as the same double. The lowest integer is spelled as a subtraction because
  // 2147483648 does not fit a 32-bit int.
  struct Case {
    const char* Member;
    std::function<void(TBoldAttribute*)> Set;
    const char* Invariant;
  } cases[] = {
      {"amount", [](TBoldAttribute* a) { a->SetAsVariant(Variant(0.1)); }, "0.1"},
      {"amount", [](TBoldAttribute* a) { a->SetAsVariant(Variant(1.0 / 3.0)); }, "0.3333333333333333"},
      {"amount", [](TBoldAttribute* a) { a->SetAsVariant(Variant(-2e-300)); }, "-2e-300"},
      {"money", [](TBoldAttribute* a) { a->SetAsVariant(Variant(Currency::FromRaw(-12345))); }, "-1.2345"},
      {"money", [](TBoldAttribute* a) { a->SetAsVariant(Variant(MinCurrency)); }, "-922337203685477.5808"},
      {"day", [](TBoldAttribute* a) { a->SetAsVariant(Variant(EncodeDate(2024, 2, 29))); }, "2024-02-29"},
      {"clock", [](TBoldAttribute* a) { a->SetAsVariant(Variant(EncodeTime(7, 8, 9, 10))); }, "07:08:09.010"},
      {"stamp", [](TBoldAttribute* a) {
         // Before day 0 the time is subtracted from the day: 29 December 1899 is -1 and 06:00 is
         // 0.25, giving -1.25. Adding them would give -0.75, which is 18:00 on the 30th.
         a->SetAsVariant(Variant(TDateTime(double(EncodeDate(1899, 12, 29)) - double(EncodeTime(6, 0, 0, 0)))));
       }, "1899-12-29T06:00:00.000"},
      {"flag", [](TBoldAttribute* a) { a->SetAsVariant(Variant(false)); }, "false"},
      {"colour", [](TBoldAttribute* a) { a->SetAsVariant(Variant(2)); }, "Blue"},
      {"count", [](TBoldAttribute* a) { a->SetAsVariant(Variant(-2147483647 - 1)); }, "-2147483648"},
  };
  for (const Case& c : cases) {
    TBoldAttribute* a = S(c.Member);
    c.Set(a);
    EXPECT_EQ(a->AsInvariant(), c.Invariant) << c.Member;
    // A new Sample holds only its initial values, so equality below must come from the text just
    // read; for colour that means Green has to turn into Blue.
    TBoldObject* other = Make("Sample");
    TBoldAttribute* b = A<TBoldAttribute>(other, c.Member);
    b->SetAsInvariant(a->AsInvariant());
    EXPECT_TRUE(b->IsEqual(a)) << c.Member << " " << c.Invariant;
  }
  // The comma is refused whatever the decimal separator in FormatSettings. These messages name the
  // kind of value, not the member as SetAsString does.
  EXPECT_EQ(Raised([&] { S("amount")->SetAsInvariant("1,5"); }), "'1,5' is not a valid Float value");
  EXPECT_EQ(Raised([&] { S("day")->SetAsInvariant("2024-02-30"); }), "'2024-02-30' is not a valid Date value");
  // A point alone is not enough for money: 1.5 lacks the four decimals of the form written above.
  EXPECT_EQ(Raised([&] { S("money")->SetAsInvariant("1.5"); }), "'1.5' is not a valid Currency value");
}

TEST_F(BoldAttributes, ConstraintsAreDerivedAndNotMutable) {
  TBoldMemberList* cs = FVendor->Constraints();
  // ASSERT ends the test here on a wrong count, before Elements(0) is asked of a list that may be
  // empty.
  ASSERT_EQ(cs->Count(), 1);
  auto* c = As<TBAConstraint>(cs->Elements(0));
  EXPECT_EQ(c->ConstraintName(), "NotOverdrawn");
  // The constraint's expression is isPreferred, which has no initial value in the model and so
  // starts out false.
  EXPECT_FALSE(c->AsBoolean());
  A<TBABoolean>(FVendor, "isPreferred")->SetAsBoolean(true);
  // Nothing was done to c itself: its value follows the vendor's attribute, so the pointer
  // obtained earlier gives the new answer.
  EXPECT_TRUE(c->AsBoolean());
  EXPECT_EQ(c->AsString(), "True");
  EXPECT_FALSE(c->Mutable());
  EXPECT_EQ(Raised([&] { c->SetAsVariant(Variant(false)); }), "Constraint is not mutable");
  EXPECT_EQ(Make("Industry")->Constraints()->Count(), 0);
}

// The list and the temporary attribute belong to the test, not to the space. Both are locals, so
// they are freed before TearDown frees the type information they were made from.
TEST_F(BoldAttributes, TemporariesAllowNullAndValueListsHoldCopies) {
  auto* strings = As<TBoldListTypeInfo>(FTypeInfo->ElementTypeInfoByExpressionName("Collection(String)"));
  TOwnedPtr<TBoldMemberList> list(New<TBoldMemberList>(strings));
  for (const char* s : {"CA", "DA", "FL"}) list->AddString(s);
  EXPECT_EQ(list->Count(), 3);
  EXPECT_EQ(list->AsString(), "CA, DA, FL");
  EXPECT_EQ(list->ListTypeInfo()->ExpressionName(), "Collection(String)");
  list->Add(A<TBAString>(FVendor, "state"));  // a copy of the value
  // The element is a different attribute from the vendor's, which stays where it is.
  EXPECT_NE(list->Elements(3), A<TBAString>(FVendor, "state"));
  list->Move(0, 2);
  // CA went from position 0 to 2 and the two after it moved up. The trailing separator comes from
  // the fourth element, the copy of state, which is empty.
  EXPECT_EQ(list->AsString(), "DA, FL, CA, ");
  // Since the element already belongs to this list it is not copied: the count stays at four, and
  // RemoveByIndex(3) below removes the copy of state.
  list->Insert(0, list->Elements(2));  // an element of the list moves
  EXPECT_EQ(list->AsString(), "CA, DA, FL, ");
  list->RemoveByIndex(3);
  EXPECT_EQ(list->Count(), 3);
  EXPECT_EQ(Raised([&] { list->Add(FVendor); }),
            "Collection(String) holds values only, not " + FVendor->DisplayName());
  TOwnedPtr<TBoldAttribute> temp(CreateTemporaryAttribute(FTypeInfo->AttributeTypeInfoByExpressionName("Integer")));
  EXPECT_TRUE(temp->IsNull());
  EXPECT_TRUE(temp->AllowNull());
  // With no owning object there is no Class.member name to show, so the type's name stands in.
  EXPECT_EQ(temp->DisplayName(), "Integer");
}

}  // namespace
