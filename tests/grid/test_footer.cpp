// Footer values: their text by data type, footer state and display format; what is stored;
// what a change repaints.
#include <gtest/gtest.h>

#include <functional>

#include "platform/classes/compstream.h"
#include "platform/rtl/datetime.h"
#include "tests/grid/testkit/grid_fixture.h"

namespace {

using FooterTest = GridTest;

// A date and a time part that every short form shows.
const TDateTime Day = EncodeDate(2024, 3, 5);
// The fraction is the part of the day: 0.75 is 18:00.
const TDateTime DayAndTime = TDateTime(static_cast<double>(EncodeDate(2024, 3, 5)) + 0.75);

TEST_F(FooterTest, TextFollowsTypeStateAndFormat) {
  TTestTabrix* G = MakeBareGrid();
  TTestColumn* Column = G->AddColumn();
  auto* Value = static_cast<TTestFooterValue*>(Column->FooterValue());
  // Text in angle brackets comes from the test's binding, text without them from the footer's own
  // formatting. So 1200 as a sum gives "<1200>" without a format and "1,200" with "#,##0", and a
  // value under fsNone does not go through the binding.
  const struct {
    const char* Name;
    TtxColumnFooterState State;
    std::function<void()> Set;  // gives the value its type and content
    String Format;
    String Expected;
  } Cases[] = {
      {"count over a date column", fsCount, [&] { Value->SetAsInteger(3); }, "", "3"},
      {"integer sum: the binding's text", fsSum,
       [&] {
         Value->ClearAs(ftInteger);
         Value->SetAsInteger(1200);
       },
       "", "<1200>"},
      {"integer sum with a number format", fsSum,
       [&] {
         Value->ClearAs(ftInteger);
         Value->SetAsInteger(1200);
       },
       "#,##0", "1,200"},
      {"float average: the binding's text", fsAverage,
       [&] {
         Value->ClearAs(ftFloat);
         Value->SetAsFloat(2.5);
       },
       "", "<2.5>"},
      {"fixed float: the general form", fsNone,
       [&] {
         Value->ClearAs(ftFloat);
         Value->SetAsFloat(2.5);
       },
       "", "2.5"},
      {"date maximum: the display text", fsMax,
       [&] {
         Value->ClearAs(ftDate);
         Value->SetAsDateTime(Day);
       },
       "", "<" + DateToStr(Day) + ">"},
      {"fixed date: the short date", fsNone,
       [&] {
         Value->ClearAs(ftDate);
         Value->SetAsDateTime(Day);
       },
       "", DateToStr(Day)},
      {"fixed time: the short time", fsNone,
       [&] {
         Value->ClearAs(ftTime);
         Value->SetAsDateTime(TDateTime(0.75));
       },
       "", TimeToStr(TDateTime(0.75))},
      {"fixed date and time", fsNone,
       [&] {
         Value->ClearAs(ftDateTime);
         Value->SetAsDateTime(DayAndTime);
       },
       "", DateTimeToStr(DayAndTime)},
      {"date with a format", fsMin,
       [&] {
         Value->ClearAs(ftDate);
         Value->SetAsDateTime(Day);
       },
       "yyyy-mm-dd", "2024-03-05"},
      {"NULL shows nothing", fsSum, [&] { Value->ClearAs(ftInteger); }, "", ""},
      {"text is its string", fsNone,
       [&] {
         Value->ClearAs(ftString);
         Value->SetAsString("total");
       },
       "", "total"},
  };
  for (const auto& C : Cases) {
    // The state is set before the content, since it decides the type: the count case stores its 3
    // without a ClearAs, because fsCount makes the value an integer by itself.
    Column->SetFooterState(C.State);
    C.Set();
    Value->SetDisplayFormat(C.Format);
    // Starts with a text no case expects. The NULL case wants an empty string, which an untouched
    // variable would otherwise match by chance.
    String Text = "unset";
    FormatFooterValue(Value, Text);
    EXPECT_EQ(Text, C.Expected) << C.Name;
  }
}

TEST_F(FooterTest, ACountIsAnIntegerWhateverTheColumnHolds) {
  TTestTabrix* G = MakeBareGrid();
  TTestColumn* Column = G->AddColumn();
  auto* Value = static_cast<TTestFooterValue*>(Column->FooterValue());
  // Gives the value a date as its source type. Without the rule for fsCount the 3 would be
  // formatted as a day.
  Value->SourceDataType = ftDate;
  Column->SetFooterState(fsCount);
  EXPECT_EQ(Value->DataType(), ftInteger);
  Value->SetAsInteger(3);
  String Text;
  FormatFooterValue(Value, Text);
  EXPECT_EQ(Text, "3");
}

// An unclosed quote runs to the end of the format: the rest is literal text.
TEST_F(FooterTest, AFormatWithAnUnclosedQuoteTakesTheRestAsText) {
  TTestTabrix* G = MakeBareGrid();
  TTestColumn* Column = G->AddColumn();
  auto* Value = Column->FooterValue();
  Column->SetFooterState(fsSum);
  Value->ClearAs(ftFloat);
  Value->SetAsFloat(12.5);
  // In the first format 12.5 fills "0.00" as 12.50, then come the blank and the literal "units".
  // The second format is literal from its first character, so no digit of the number appears.
  const struct {
    const char* Format;
    const char* Expected;
  } Cases[] = {{"0.00 'units", "12.50 units"}, {"\"open", "open"}};
  for (const auto& C : Cases) {
    Value->SetDisplayFormat(C.Format);
    String Text;
    EXPECT_NO_THROW(FormatFooterValue(Value, Text)) << C.Format;
    EXPECT_EQ(Text, C.Expected) << C.Format;
  }
  // The same rule for dates, which take a different format syntax: "dd" gives 05 for the 5th, and
  // the rest after the quote is text.
  Column->SetFooterState(fsMax);
  Value->ClearAs(ftDate);
  Value->SetAsDateTime(Day);
  Value->SetDisplayFormat("dd 'month");
  String Text;
  EXPECT_NO_THROW(FormatFooterValue(Value, Text));
  EXPECT_EQ(Text, "05 month");
}

TEST_F(FooterTest, AValueWithoutAColumnFormatsAndIsStoredAsAFixedValue) {
  TOwnedPtr<TTestFooterValue> Value(New<TTestFooterValue>(nullptr));
  Value->ClearAs(ftInteger);
  Value->SetAsInteger(1200);
  // Without a column to ask, the state falls back to fsNone. That makes the value a fixed one,
  // which is stored and shown as plain "1200" without the binding's brackets.
  EXPECT_EQ(Value->FooterState(), fsNone);
  EXPECT_TRUE(Value->IsDataStored());
  String Text;
  FormatFooterValue(Value.get(), Text);
  EXPECT_EQ(Text, "1200");
}

TEST_F(FooterTest, DataIsStoredOnlyForAFixedFooter) {
  TTestTabrix* G = MakeBareGrid();
  TTestColumn* Column = G->AddColumn();
  auto* Value = Column->FooterValue();
  // The value object and its content stay the same through all six states, so the answer depends
  // on the column's state alone.
  const struct {
    TtxColumnFooterState State;
    bool Stored;
  } Cases[] = {{fsNone, true},     {fsSum, false}, {fsCount, false},
               {fsAverage, false}, {fsMax, false}, {fsMin, false}};
  for (const auto& C : Cases) {
    Column->SetFooterState(C.State);
    EXPECT_EQ(Value->IsDataStored(), C.Stored) << C.State;
  }
}

TEST_F(FooterTest, AssignCopiesTheValueAlignmentAndFormat) {
  // Neither value has a column, so Assign has to work between values that stand alone.
  TOwnedPtr<TTestFooterValue> A(New<TTestFooterValue>(nullptr));
  TOwnedPtr<TTestFooterValue> B(New<TTestFooterValue>(nullptr));
  A->ClearAs(ftInteger);
  A->SetAsInteger(7);
  A->SetAlignment(talRightJustify);
  A->SetDisplayFormat("0.0");
  B->Assign(A.get());
  EXPECT_EQ(B->AsInteger(), 7);
  EXPECT_EQ(B->Alignment(), talRightJustify);
  EXPECT_EQ(B->DisplayFormat(), "0.0");
}

TEST_F(FooterTest, ChangingTheLookOrTheValueRepaintsOnlyThatColumnsFooter) {
  TTestTabrix* G = MakeGrid(5, 300, 200);
  G->AddColumn(60);
  TTestColumn* Second = G->AddColumn(60);
  G->SetShowFooters(true);
  // Lets pending layout and painting finish, so the band's position is final and later invalid
  // areas come from the changes below.
  RunUntilIdle();
  auto* Value = Second->FooterValue();
  TtxGroupInfo* Band = Second->Band();
  // The footers lie above the filter bar, so both heights come off the client height to reach
  // their upper edge.
  const Integer FooterTop = G->ClientHeight() - G->FooterAreaHeight() - G->FilterBarAreaHeight();
  const TRect Expected{Band->ScreenX, FooterTop, Band->ScreenX + Band->FullWidth,
                       G->ClientHeight()};
  // Each change differs from the value's current look or content; a setter that gets an equal
  // value is expected to repaint nothing.
  const std::function<void()> Changes[] = {
      [&] { Value->SetAlignment(talCenter); },
      [&] { Value->SetDisplayFormat("0.00"); },
      [&] { Value->SetAsInteger(5); },
  };
  for (const auto& Change : Changes) {
    // Empties the update region, so the rectangle read afterwards belongs to this one change.
    ValidateRect(G->Handle(), nullptr);
    Change();
    TRect R;
    // GetUpdateRect returns false when nothing is invalid, so this fails if the change caused no
    // repaint. The last argument leaves the background alone.
    ASSERT_TRUE(GetUpdateRect(G->Handle(), &R, false));
    TRect Clip;
    // The update region does not reach outside the client area, so the expected rectangle is cut
    // the same way before comparing.
    IntersectRect(Clip, Expected, G->ClientRect());
    EXPECT_EQ(R.Left, Clip.Left);
    EXPECT_EQ(R.Right, Clip.Right);
    EXPECT_EQ(R.Top, Clip.Top);
  }
  // The same value again repaints nothing.
  ValidateRect(G->Handle(), nullptr);
  Value->SetAlignment(talCenter);
  Value->SetDisplayFormat("0.00");
  TRect R;
  EXPECT_FALSE(GetUpdateRect(G->Handle(), &R, false));
}

}  // namespace
