// TSQLTimeStamp: fields to and from TDateTime, text through the date-time routines.
#include <gtest/gtest.h>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/sqltimestamp.h"

namespace {

// Sets the seven fields exactly as given, without checking them, so that invalid stamps can be
// built too. The year is signed to allow -5, and the fractions are a LongWord so that 65536 + 5
// arrives uncut.
TSQLTimeStamp Stamp(SmallInt y, Word m, Word d, Word h = 0, Word n = 0, Word s = 0, LongWord f = 0) {
  TSQLTimeStamp ts;
  ts.Year = y;
  ts.Month = m;
  ts.Day = d;
  ts.Hour = h;
  ts.Minute = n;
  ts.Second = s;
  ts.Fractions = f;
  return ts;
}

TDateTime At(Word y, Word m, Word d, Word h = 0, Word n = 0, Word s = 0, Word ms = 0) {
  double date = EncodeDate(y, m, d);
  double time = EncodeTime(h, n, s, ms);
  // In a TDateTime before day 0 the fraction still counts forwards through the day, but it is
  // stored away from zero. Six o'clock on day -1 is therefore -1.25 and not -0.75, so the time is
  // subtracted there.
  return TDateTime(date >= 0 ? date + time : date - time);
}

// Compares field by field, so a failure shows which part of the stamp is wrong.
void ExpectFields(const TSQLTimeStamp& ts, const TSQLTimeStamp& want) {
  EXPECT_EQ(ts.Year, want.Year);
  EXPECT_EQ(ts.Month, want.Month);
  EXPECT_EQ(ts.Day, want.Day);
  EXPECT_EQ(ts.Hour, want.Hour);
  EXPECT_EQ(ts.Minute, want.Minute);
  EXPECT_EQ(ts.Second, want.Second);
  EXPECT_EQ(ts.Fractions, want.Fractions);
}

TEST(SQLTimeStamp, RecordAndNullStamp) {
  // Six 16-bit fields and one 32-bit field make 16 bytes without padding, so a changed field type
  // or an added field shows up here.
  EXPECT_EQ(sizeof(TSQLTimeStamp), 16u);
  EXPECT_TRUE(IsSQLTimeStampBlank(NullSQLTimeStamp));
  EXPECT_TRUE(IsSQLTimeStampBlank(TSQLTimeStamp{}));
  // A single nonzero field, even the fractions alone, is enough for a stamp not to be blank.
  EXPECT_FALSE(IsSQLTimeStampBlank(Stamp(0, 0, 0, 0, 0, 0, 1)));
  // The blank stamp has month 0 and day 0, which are otherwise invalid, yet it converts to day 0
  // instead of raising.
  EXPECT_EQ(SQLTimeStampToDateTime(NullSQLTimeStamp).Value, 0.0);
}

TEST(SQLTimeStamp, FromAndToDateTime) {
  struct Case {
    TDateTime value;
    TSQLTimeStamp stamp;
  };
  // Covers both ends of the calendar, years 1 and 9999, and both sides of day 0, where the sign of
  // the value changes.
  const Case cases[] = {
      {At(2024, 2, 29, 13, 45, 30, 123), Stamp(2024, 2, 29, 13, 45, 30, 123)},
      {TDateTime(0), Stamp(1899, 12, 30)},
      {TDateTime(1.25), Stamp(1899, 12, 31, 6)},
      {TDateTime(-1.25), Stamp(1899, 12, 29, 6)},  // days count back, the time forwards
      {At(1, 1, 1), Stamp(1, 1, 1)},
      {At(9999, 12, 31, 23, 59, 59, 999), Stamp(9999, 12, 31, 23, 59, 59, 999)},
      {At(1600, 3, 1, 0, 0, 0, 1), Stamp(1600, 3, 1, 0, 0, 0, 1)},
  };
  for (const Case& c : cases) {
    TSQLTimeStamp ts = DateTimeToSQLTimeStamp(c.value);
    ExpectFields(ts, c.stamp);
    // Date and time are added as doubles, so the comparison allows a few units in the last place.
    EXPECT_DOUBLE_EQ(SQLTimeStampToDateTime(c.stamp).Value, c.value.Value) << c.value.Value;
    // Going to a TDateTime and back must restore the fields exactly, down to the millisecond.
    ExpectFields(DateTimeToSQLTimeStamp(SQLTimeStampToDateTime(ts)), c.stamp);
  }
}

TEST(SQLTimeStamp, RoundingNeverGivesMidnightTwentyFour) {
  // Half a millisecond before midnight reads as the next day at 00:00:00.000.
  double lastHalfMs = double(EncodeDate(2023, 12, 31)) + (MSecsPerDay - 0.5) / MSecsPerDay;
  // The carry runs through the whole date: the day, month and year all move on, and the hour
  // becomes 0 instead of 24.
  ExpectFields(DateTimeToSQLTimeStamp(TDateTime(lastHalfMs)), Stamp(2024, 1, 1));
  // These day numbers lie after the year 9999 and before the year 1, where a stamp has no valid
  // date.
  EXPECT_THROW(DateTimeToSQLTimeStamp(TDateTime(3000000.0)), EConvertError);
  EXPECT_THROW(DateTimeToSQLTimeStamp(TDateTime(-700000.0)), EConvertError);
}

TEST(SQLTimeStamp, InvalidStampsRaise) {
  // Each row has at least one field outside its range. A zero date is accepted only when the
  // entire stamp is blank, so 12:30 on date 0-0-0 raises.
  const TSQLTimeStamp bad[] = {
      Stamp(2024, 13, 1),
      Stamp(2023, 2, 29),
      Stamp(2024, 0, 10),
      Stamp(2024, 1, 0),
      Stamp(0, 1, 1),
      Stamp(-5, 1, 1),
      Stamp(0, 0, 0, 12, 30),  // a time without a date
      Stamp(2024, 1, 1, 24),
      Stamp(2024, 1, 1, 0, 60),
      Stamp(2024, 1, 1, 0, 0, 60),
      Stamp(2024, 1, 1, 0, 0, 0, 1000),
      Stamp(2024, 1, 1, 0, 0, 0, 65536 + 5),  // would be 5 if cut to a Word
  };
  for (const TSQLTimeStamp& ts : bad) {
    EXPECT_THROW(SQLTimeStampToDateTime(ts), EConvertError)
        << ts.Year << "-" << ts.Month << "-" << ts.Day << " " << ts.Hour << ":" << ts.Minute << ":"
        << ts.Second << "." << ts.Fractions;
    // The text form refuses the same stamps, even with the empty default format.
    EXPECT_THROW(SQLTimeStampToStr("", ts), EConvertError);
  }
}

TEST(SQLTimeStamp, ToText) {
  TSQLTimeStamp ts = Stamp(2024, 2, 29, 13, 45, 30, 123);
  EXPECT_EQ(SQLTimeStampToStr("yyyy-mm-dd hh:nn:ss.zzz", ts), "2024-02-29 13:45:30.123");
  EXPECT_EQ(SQLTimeStampToStr("dd mmm, yyyy", ts), "29 Feb, 2024");
  // An empty format is the "c" form: short date, long time unless it is midnight.
  EXPECT_EQ(SQLTimeStampToStr("", ts), "2024-02-29 13:45:30");
  EXPECT_EQ(SQLTimeStampToStr("", Stamp(2024, 2, 29)), "2024-02-29");
  // The blank stamp is written as day 0, and without a time because it stands at midnight.
  EXPECT_EQ(SQLTimeStampToStr("", NullSQLTimeStamp), "1899-12-30");
  // '/' in a date format stands for DateSeparator, so "dd/mm/yyyy" with '.' set gives
  // "29.02.2024".
  FormatSettings.ShortDateFormat = "dd/mm/yyyy";
  FormatSettings.DateSeparator = U'.';
  EXPECT_EQ(SQLTimeStampToStr("", ts), "29.02.2024 13:45:30");
}

TEST(SQLTimeStamp, FromText) {
  struct Case {
    const char* text;
    TSQLTimeStamp stamp;
  };
  const Case cases[] = {
      {"2024-02-29 13:45:30", Stamp(2024, 2, 29, 13, 45, 30)},
      {"2024-02-29", Stamp(2024, 2, 29)},
      {"1999-12-31 11:59 PM", Stamp(1999, 12, 31, 23, 59)},
      {"12:30", Stamp(1899, 12, 30, 12, 30)},  // a time alone is on day 0
  };
  for (const Case& c : cases) {
    ExpectFields(StrToSQLTimeStamp(c.text), c.stamp);
    TSQLTimeStamp ts;
    // ASSERT_TRUE leaves the test on failure, because ts would then hold nothing worth comparing.
    ASSERT_TRUE(TryStrToSQLTimeStamp(c.text, ts)) << c.text;
    ExpectFields(ts, c.stamp);
  }
  // Text written with the default format reads back as the same stamp.
  TSQLTimeStamp ts = Stamp(2031, 7, 4, 8, 5, 9);
  // The default format has no milliseconds, so this works only for a stamp whose Fractions are 0.
  ExpectFields(StrToSQLTimeStamp(SQLTimeStampToStr("", ts)), ts);

  const char* bad[] = {"", "xyz", "2024-13-01", "2024-02-30 10:00", "25:00"};
  for (const char* text : bad) {
    EXPECT_THROW(StrToSQLTimeStamp(text), EConvertError) << text;
    // Filled with a known date to show that a failed Try call leaves its output alone.
    TSQLTimeStamp untouched = Stamp(2000, 1, 1);
    EXPECT_FALSE(TryStrToSQLTimeStamp(text, untouched)) << text;
    ExpectFields(untouched, Stamp(2000, 1, 1));
  }
}

}  // namespace
