/*
 * Checks dates held as a double whose whole part counts days from 1899-12-30 and whose fraction is
 * the time of day. Expected moments are mostly built with At, from the same encoders that the
 * first tests check against fixed serial numbers, so a failure there should be looked at before
 * the later ones. Calendar arithmetic comes first, then formatting, parsing, the round trip
 * between the two, and time stamps. Formatting and parsing read the global FormatSettings at the
 * time of the call unless settings are passed in, and several tests change those globals before
 * calling. Rejected input is checked through the Try, raising and default-value forms, including
 * the exact message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"

namespace {

// A moment built from its parts; before 1899-12-30 the time counts away from zero.
TDateTime At(Word y, Word m, Word d, Word h = 0, Word n = 0, Word s = 0, Word ms = 0) {
  // For a day before the epoch the time is subtracted, because the fraction counts forward from
  // midnight whatever the sign. At(1899, 12, 29, 6) is -1 - 0.25 = -1.25; adding would give -0.75,
  // which is 18:00 on 1899-12-30.
  double day = EncodeDate(y, m, d);
  double time = EncodeTime(h, n, s, ms);
  return TDateTime(day >= 0 ? day + time : day - time);
}

// Runs f and answers the EConvertError message it raised ("" when it raised nothing).
template <class F>
String ConvertErrorOf(F f) {
  // An expected message is never empty in these tests, so the empty answer makes a missing
  // exception fail the comparison. Exceptions of other types pass through to gtest.
  try {
    f();
  } catch (const EConvertError& e) {
    return e.Message();
  }
  return "";
}

// DayOfWeek runs from 1 for Sunday to 7 for Saturday; serial 0, 1899-12-30, was a Saturday and has
// 7. In the table 1900-02-28 is 60 and 1900-03-01 is 61, which leaves no room for a 29 February in
// 1900.
struct TYmdCase {
  Word Year, Month, Day;
  double Serial;
  Word DayOfWeek;
};

// Serial numbers and weekdays around the epoch, the 1900 and 2000 leap rules and the ends
// of the range.
const TYmdCase kDates[] = {
    {1899, 12, 30, 0, 7},      {1899, 12, 31, 1, 1},          {1899, 12, 29, -1, 6},
    {1899, 12, 25, -5, 2},     {1900, 1, 1, 2, 2},            {1900, 2, 28, 60, 4},
    {1900, 3, 1, 61, 5},       {1600, 3, 1, -109511, 4},      {2000, 2, 29, 36585, 3},
    {2024, 2, 29, 45351, 5},   {2024, 3, 5, 45356, 3},        {1970, 1, 1, 25569, 5},
    {1, 1, 1, -693593, 2},     {9999, 12, 31, 2958465, 6},
};

TEST(DateTimeCalendar, EncodeDecodeAndWeekday) {
  for (const TYmdCase& c : kDates) {
    SCOPED_TRACE(testing::Message() << c.Year << "-" << c.Month << "-" << c.Day);
    TDateTime dt = EncodeDate(c.Year, c.Month, c.Day);
    EXPECT_EQ(dt.Value, c.Serial);
    Word y, m, d, dow;
    DecodeDate(dt, y, m, d);
    EXPECT_EQ(y, c.Year);
    EXPECT_EQ(m, c.Month);
    EXPECT_EQ(d, c.Day);
    // DecodeDateFully answers whether the year is a leap year, not whether it succeeded, and adds
    // the weekday to the three date parts.
    EXPECT_EQ(DecodeDateFully(dt, y, m, d, dow), IsLeapYear(c.Year));
    EXPECT_EQ(dow, c.DayOfWeek);
    EXPECT_EQ(DayOfWeek(dt), c.DayOfWeek);
    // The time of day never moves the day, in either direction from the epoch.
    DecodeDate(At(c.Year, c.Month, c.Day, 23, 59, 59, 999), y, m, d);
    // For 1899-12-25 the value is about -5.99999999. Cutting towards zero still gives -5, whereas
    // flooring would give -6 and the day before.
    EXPECT_EQ(d, c.Day);
  }
}

TEST(DateTimeCalendar, EncodeRejectsBadParts) {
  // The years are bounded by 1 and 9999, and the day by the length of that month in that year, so
  // 29 February fails for both 2023 and 1900.
  struct {
    Word Year, Month, Day;
  } const bad[] = {{0, 1, 1},     {10000, 1, 1}, {2023, 2, 29}, {1900, 2, 29}, {2024, 13, 1},
                   {2024, 0, 1},  {2024, 4, 31}, {2024, 1, 0},  {2024, 1, 32}};
  for (const auto& c : bad) {
    SCOPED_TRACE(testing::Message() << c.Year << "-" << c.Month << "-" << c.Day);
    TDateTime out(123);
    EXPECT_FALSE(TryEncodeDate(c.Year, c.Month, c.Day, out));
    EXPECT_EQ(ConvertErrorOf([&] { EncodeDate(c.Year, c.Month, c.Day); }),
              "Invalid argument to date encode");
  }
  struct {
    Word Hour, Min, Sec, MSec;
  } const badTimes[] = {{24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}};
  // Hour 24 is refused, which keeps an encoded time below one whole day; adding it to a date
  // cannot change the day.
  for (const auto& c : badTimes) {
    TDateTime out;
    EXPECT_FALSE(TryEncodeTime(c.Hour, c.Min, c.Sec, c.MSec, out));
    EXPECT_EQ(ConvertErrorOf([&] { EncodeTime(c.Hour, c.Min, c.Sec, c.MSec); }),
              "Invalid argument to time encode");
  }
}

TEST(DateTimeCalendar, LeapYearsAndMonthLengths) {
  // 1900 and 2100 divide by 100 but not by 400 and are common years; 2000 and 2400 divide by 400
  // and are leap years.
  struct {
    Word Year;
    bool Leap;
  } const years[] = {{1900, false}, {2000, true}, {2024, true},  {2023, false},
                     {2100, false}, {2400, true}, {4, true},     {1, false}};
  for (const auto& c : years) {
    EXPECT_EQ(IsLeapYear(c.Year), c.Leap) << c.Year;
    EXPECT_EQ(DaysInAMonth(c.Year, 2), c.Leap ? 29 : 28) << c.Year;
    EXPECT_EQ(DaysInAYear(c.Year), c.Leap ? 366 : 365) << c.Year;
  }
  EXPECT_EQ(DaysInAMonth(2023, 4), 30);
  EXPECT_EQ(DaysInAMonth(2023, 12), 31);
  // The first index of MonthDays is the leap flag, the second the month counted from 1.
  EXPECT_EQ(MonthDays[1][2], 29);
  // Months outside 1 to 12 raise instead of being used as an index into the month table.
  EXPECT_EQ(ConvertErrorOf([] { DaysInAMonth(2023, 13); }), "Invalid argument to date encode");
  EXPECT_EQ(ConvertErrorOf([] { DaysInAMonth(2023, 0); }), "Invalid argument to date encode");
}

TEST(DateTimeCalendar, NegativeDatesCountDaysBackAndTimeForward) {
  // The whole part and the fraction are read separately, the fraction without its sign. -5.75 is
  // day -5, 1899-12-25, and 0.75 of a day, 18:00. With a whole part of zero the sign has no
  // meaning, so -0.5 and 0.5 both decode to noon on 1899-12-30.
  struct {
    double Value;
    Word Year, Month, Day, Hour, Min;
  } const cases[] = {
      {-1.25, 1899, 12, 29, 6, 0},   {-0.5, 1899, 12, 30, 12, 0},   {-5.75, 1899, 12, 25, 18, 0},
      {0.5, 1899, 12, 30, 12, 0},    {1.25, 1899, 12, 31, 6, 0},
      {-693593.5, 1, 1, 1, 12, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    Word y, m, d, h, n, s, ms;
    DecodeDate(TDateTime(c.Value), y, m, d);
    DecodeTime(TDateTime(c.Value), h, n, s, ms);
    EXPECT_EQ(y, c.Year);
    EXPECT_EQ(m, c.Month);
    EXPECT_EQ(d, c.Day);
    EXPECT_EQ(h, c.Hour);
    EXPECT_EQ(n, c.Min);
    // -0.5 and 0.5 are the same moment; At gives the positive one.
    EXPECT_EQ(std::fabs(At(c.Year, c.Month, c.Day, c.Hour, c.Min).Value), std::fabs(c.Value));
  }
}

TEST(DateTimeCalendar, MillisecondsRoundWithoutReaching24Hours) {
  // 23:59:59.9996 rounds to midnight, which belongs to the next day.
  const double almostMidnight = 86399999.6 / MSecsPerDay;
  // When the milliseconds round up to a full day, the carry goes one calendar day forward. For day
  // -5 that means -4, so a carry that made the number more negative would answer 12-24 instead of
  // 12-26.
  struct {
    double Value;
    Word Year, Month, Day;
  } const cases[] = {
      {45356 + almostMidnight, 2024, 3, 6},
      {-5 - almostMidnight, 1899, 12, 26},  // day -5 is 12-25; its next day is nearer zero
      {-almostMidnight, 1899, 12, 31},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    Word y, m, d, h, n, s, ms;
    DecodeDate(TDateTime(c.Value), y, m, d);
    DecodeTime(TDateTime(c.Value), h, n, s, ms);
    EXPECT_EQ(y, c.Year);
    EXPECT_EQ(m, c.Month);
    EXPECT_EQ(d, c.Day);
    // The factors keep the parts from overlapping, so the sum is zero only if hour, minute, second
    // and millisecond are all zero.
    EXPECT_EQ(h * 10000000 + n * 100000 + s * 1000 + ms, 0);
  }
  // The formatter has to apply the same carry to the date; otherwise it would show 2024-03-05
  // 00:00:00.000, almost a day too early.
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", TDateTime(45356 + almostMidnight)),
            "2024-03-06 00:00:00.000");
  Word h, n, s, ms;
  // 86399998.6 rounds to 86399999, the last millisecond of the day, so here nothing is carried.
  DecodeTime(TDateTime(45356 + 86399998.6 / MSecsPerDay), h, n, s, ms);
  EXPECT_EQ(ms, 999);
  EXPECT_EQ(s, 59);
}

TEST(DateTimeCalendar, RangeIsChecked) {
  // The low limit is not symmetric: -693593.99 still lies on 0001-01-01, late in the day, because
  // the fraction counts forward. -693594.0 is the first day outside.
  struct {
    double Value;
    bool Valid;
  } const cases[] = {
      {MinDateTime, true},           {MaxDateTime, true},      {-693593.99, true},
      {2958465.999, true},           {-693594.0, false},       {2958466.0, false},
      {2958465.9999999999, false},  // rounds into the year 10000
      {1e300, false},                {-1e300, false},
      {std::numeric_limits<double>::quiet_NaN(), false},
      {std::numeric_limits<double>::infinity(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    TDateTime out(7);
    EXPECT_EQ(TryFloatToDateTime(c.Value, out), c.Valid);
    if (c.Valid) {
      // The accepted value is handed back unchanged, not rounded to milliseconds.
      EXPECT_EQ(out.Value, c.Value);
      EXPECT_EQ(FloatToDateTime(c.Value).Value, c.Value);
    } else {
      EXPECT_THROW(FloatToDateTime(c.Value), EConvertError);
      // A TDateTime can be built from a double outside the range, so the functions that decode it
      // have to make the check themselves.
      Word y, m, d;
      EXPECT_THROW(DecodeDate(TDateTime(c.Value), y, m, d), EConvertError);
      EXPECT_THROW(DayOfWeek(TDateTime(c.Value)), EConvertError);
      EXPECT_THROW(FormatDateTime("yyyy", TDateTime(c.Value)), EConvertError);
    }
  }
  EXPECT_EQ(ConvertErrorOf([] { FloatToDateTime(2958466.0); }),
            "'2958466' is not a valid date and time");
  // A format of literals alone needs no decoding.
  EXPECT_EQ(FormatDateTime("'none'", TDateTime(std::nan(""))), "none");
}

// The target month is found first and the day is then cut to its length: 31 January plus 1 gives
// 29 February in 2024 and 28 February in 2023. Going back 13 months from January 2024 has to
// borrow two years and lands in December 2022. The step of 119987 months is 9998 * 12 + 11, the
// distance from January of year 1 to December 9999.
TEST(DateTimeCalendar, IncMonthClampsAndKeepsTime) {
  struct {
    TDateTime From;
    Integer Months;
    TDateTime Expected;
  } const cases[] = {
      {At(2024, 1, 31), 1, At(2024, 2, 29)},
      {At(2023, 1, 31), 1, At(2023, 2, 28)},
      {At(2024, 3, 31), -1, At(2024, 2, 29)},
      {At(2024, 1, 15), -13, At(2022, 12, 15)},
      {At(2024, 12, 15), 1, At(2025, 1, 15)},
      {At(2024, 1, 15), -1, At(2023, 12, 15)},
      {At(2024, 1, 15), -12, At(2023, 1, 15)},
      {At(2024, 1, 15), 24, At(2026, 1, 15)},
      {At(2024, 5, 15), 0, At(2024, 5, 15)},
      {At(2024, 1, 31, 6, 30), 1, At(2024, 2, 29, 6, 30)},
      {At(1900, 1, 15, 6), -1, At(1899, 12, 15, 6)},
      {At(1899, 12, 15, 18), 1, At(1900, 1, 15, 18)},
      {At(1, 1, 31), 119987, At(9999, 12, 31)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << DateTimeToStr(c.From) << " + " << c.Months);
    // Crossing the epoch turns the sign of the time part: 1900-01-15 06:00 is 16.25, and one month
    // earlier is -15.25. Carrying the fraction over as it stands would give -14.75, a different
    // day and time.
    EXPECT_DOUBLE_EQ(IncMonth(c.From, c.Months), c.Expected);
  }
  EXPECT_EQ(ConvertErrorOf([] { IncMonth(At(9999, 12, 1), 1); }),
            "Invalid argument to date encode");
  EXPECT_EQ(ConvertErrorOf([] { IncMonth(At(1, 1, 1), -1); }), "Invalid argument to date encode");
  // Year * 12 + month plus MaxInt does not fit in 32 bits. The sum must be formed wide or checked
  // beforehand, so that it raises instead of wrapping into a plausible date.
  EXPECT_THROW(IncMonth(At(2024, 1, 1), MaxInt), EConvertError);
  EXPECT_THROW(IncMonth(At(2024, 1, 1), -MaxInt - 1), EConvertError);
  // Without a count, IncMonth moves one month on.
  EXPECT_DOUBLE_EQ(IncMonth(At(2024, 1, 31)), At(2024, 2, 29));
}

TEST(DateTimeCalendar, ReplaceTimeAndDate) {
  struct {
    double DateTime, Other, Time, Date;  // ReplaceTime(DateTime, Other), ReplaceDate(...)
  } const cases[] = {
      {45000.75, 0.25, 45000.25, 0.75},
      {-3.5, 12.25, -3.25, 12.5},
      {-3.5, -7.25, -3.25, -7.5},
      {0.5, -1.75, 0.75, -1.5},
  };
  // The part taken over has to follow the sign of the day it joins. For -3.5 and 12.25,
  // ReplaceTime joins day -3 with a quarter day to give -3.25, and ReplaceDate joins day 12 with
  // half a day to give 12.5.
  for (const auto& c : cases) {
    TDateTime a(c.DateTime), b(c.DateTime);
    ReplaceTime(a, TDateTime(c.Other));
    ReplaceDate(b, TDateTime(c.Other));
    EXPECT_DOUBLE_EQ(a, c.Time) << c.DateTime << " " << c.Other;
    EXPECT_DOUBLE_EQ(b, c.Date) << c.DateTime << " " << c.Other;
  }
}

TEST(DateTimeCalendar, ClockReadsTodayAndTimeOfDay) {
  // The clock is read in this order so that Now lies between two readings of Date. If midnight
  // passes in between, before is a day behind after and both bounds still hold.
  TDateTime before = Date();
  TDateTime now = Now();
  TDateTime after = Date();
  TDateTime time = Time();
  EXPECT_EQ(std::trunc(before.Value), before.Value);
  EXPECT_LE(before.Value, now.Value);
  EXPECT_LT(now.Value, after.Value + 1);
  EXPECT_GE(time.Value, 0);
  EXPECT_LT(time.Value, 1);
  Word y, m, d;
  DecodeDate(after, y, m, d);
  EXPECT_EQ(y, CurrentYear());
  EXPECT_GE(y, 2020);
}

// ---------------------------------------------------------------------------------------

struct TFormatCase {
  const char* Format;
  const char* Expected;
};

TEST(FormatDateTime, EveryToken) {
  // The parts are picked so that mixed-up tokens show: month 3 differs from minute 7, the hour
  // differs on the 12-hour clock, and 45 milliseconds need a leading zero in zzz.
  const TDateTime v = At(2024, 3, 5, 14, 7, 9, 45);  // a Tuesday
  // A run longer than the longest form of its token acts like that longest form: hhh as hh, zzzz
  // as zzz. An empty format means c. In "h x m" the literal x breaks the link to the hour, so m is
  // the month again. A doubled quote is not an escape: 'it''s' is two quoted pieces side by side
  // and prints its. An AM/PM designator also switches an hour that comes after it, as in "AMPM
  // hh:nn".
  const TFormatCase cases[] = {
      {"yyyy", "2024"},          {"yy", "24"},          {"y", "24"},
      {"yyy", "2024"},           {"YYYY", "2024"},      {"d", "5"},
      {"dd", "05"},              {"ddd", "Tue"},        {"dddd", "Tuesday"},
      {"ddddd", "2024-03-05"},   {"dddddd", "Tuesday, March 5, 2024"},
      {"m", "3"},                {"mm", "03"},          {"mmm", "Mar"},
      {"mmmm", "March"},         {"MMMM", "March"},     {"h", "14"},
      {"hh", "14"},              {"hhh", "14"},         {"n", "7"},
      {"nn", "07"},              {"s", "9"},            {"ss", "09"},
      {"z", "45"},               {"zzz", "045"},        {"zzzz", "045"},
      {"t", "14:07"},            {"tt", "14:07:09"},    {"TT", "14:07:09"},
      {"c", "2024-03-05 14:07:09"},                     {"C", "2024-03-05 14:07:09"},
      {"", "2024-03-05 14:07:09"},
      // m right after an hour token is minutes, even past a separator.
      {"h:m", "14:7"},           {"hh:mm", "14:07"},    {"hh mm", "14 07"},
      {"mm hh", "03 14"},        {"h x m", "14 x 3"},
      {"dd mmm, yyyy", "05 Mar, 2024"},                 {"DD MMM, YYYY", "05 Mar, 2024"},
      {"yyyy/mm/dd", "2024-03-05"},                     {"hh:nn:ss.zzz", "14:07:09.045"},
      // AM/PM forms: am/pm and a/p copy the case written, ampm takes the settings' strings.
      {"h:nn am/pm", "2:07 pm"}, {"h:nn AM/PM", "2:07 PM"}, {"h:nn Am/Pm", "2:07 Pm"},
      {"h:nn a/p", "2:07 p"},    {"h:nn A/P", "2:07 P"},    {"h:nn ampm", "2:07 PM"},
      {"h:nn AMPM", "2:07 PM"},  {"AMPM hh:nn", "PM 02:07"},
      // Literal text.
      {"'Day' d", "Day 5"},      {"\"at\" hh", "at 14"}, {"'h' h", "h 14"},
      {"'it''s'", "its"},        {"'unclosed", "unclosed"}, {"x#,", "x#,"},
      {"a", "a"},                {"d \xC3\xBC", "5 \xC3\xBC"}, {"'d \"m\"' d", "d \"m\" 5"},
      {"g e", "g e"},
  };
  for (const TFormatCase& c : cases) {
    EXPECT_EQ(FormatDateTime(c.Format, v), c.Expected) << "format \"" << c.Format << "\"";
  }
}

TEST(FormatDateTime, TwelveHourClock) {
  // With a designator, hour 0 and hour 12 both print as 12, and hours from 13 on lose 12. The
  // designator tells them apart: 0:05 is 12:05 AM, 12:30 is 12:30 PM. The Plain column shows that
  // the same hours stay on the 24-hour clock without one.
  struct {
    Word Hour, Min;
    const char* Ampm;     // "h:nn ampm"
    const char* Short;    // "hh:nn a/p"
    const char* Plain;    // "hh:nn"
  } const cases[] = {
      {0, 0, "12:00 AM", "12:00 a", "00:00"},   {0, 5, "12:05 AM", "12:05 a", "00:05"},
      {1, 0, "1:00 AM", "01:00 a", "01:00"},    {11, 59, "11:59 AM", "11:59 a", "11:59"},
      {12, 0, "12:00 PM", "12:00 p", "12:00"},  {12, 30, "12:30 PM", "12:30 p", "12:30"},
      {13, 0, "1:00 PM", "01:00 p", "13:00"},   {23, 59, "11:59 PM", "11:59 p", "23:59"},
  };
  for (const auto& c : cases) {
    TDateTime v = At(2024, 3, 5, c.Hour, c.Min);
    EXPECT_EQ(FormatDateTime("h:nn ampm", v), c.Ampm);
    EXPECT_EQ(FormatDateTime("hh:nn a/p", v), c.Short);
    EXPECT_EQ(FormatDateTime("hh:nn", v), c.Plain);
  }
  // A designator inside quotes or after the next hour token does not switch the first hour.
  TDateTime v = At(2024, 3, 5, 15, 0);
  EXPECT_EQ(FormatDateTime("hh 'ampm'", v), "15 ampm");
  EXPECT_EQ(FormatDateTime("hh hh ampm", v), "15 03 PM");
  // Only ampm takes these strings. The am/pm form writes the letters given in the format, so the
  // last line still prints pm.
  FormatSettings.TimeAMString = "vorm.";
  FormatSettings.TimePMString = "nachm.";
  EXPECT_EQ(FormatDateTime("AMPM h:nn", v), "nachm. 3:00");
  EXPECT_EQ(FormatDateTime("h:nn am/pm", v), "3:00 pm");
}

TEST(FormatDateTime, NamedFormatsAndTheCToken) {
  // c leaves the time out when hour, minute and second are all zero, so a pure date prints without
  // 00:00:00; one second is enough to bring the time back.
  EXPECT_EQ(FormatDateTime("c", At(2024, 3, 5)), "2024-03-05");
  EXPECT_EQ(FormatDateTime("c", At(2024, 3, 5, 0, 0, 0, 500)), "2024-03-05");  // ms don't count
  EXPECT_EQ(FormatDateTime("c", At(2024, 3, 5, 0, 0, 1)), "2024-03-05 00:00:01");
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", TDateTime(-1.25)), "1899-12-29 06:00");
  EXPECT_EQ(DateToStr(At(2024, 3, 5, 10)), "2024-03-05");
  EXPECT_EQ(TimeToStr(At(2024, 3, 5, 9, 5, 3)), "09:05:03");
  EXPECT_EQ(DateTimeToStr(At(2024, 3, 5, 9, 5, 3)), "2024-03-05 09:05:03");
  EXPECT_EQ(DateTimeToStr(At(2024, 3, 5)), "2024-03-05");
  // A value on day 0 still shows its date: c omits a zero time but not a zero date.
  EXPECT_EQ(DateTimeToStr(TDateTime(0.5)), "1899-12-30 12:00:00");
  String s;
  DateTimeToString(s, "dd mmm", At(2024, 3, 5));
  EXPECT_EQ(s, "05 Mar");
  EXPECT_EQ(DateTimeToString("dd mmm", At(2024, 3, 5)), "05 Mar");
  // A format naming itself expands two levels deep and stops.
  FormatSettings.ShortDateFormat = "x ddddd";
  EXPECT_EQ(DateToStr(At(2024, 3, 5)), "x x ");
  // Date and time formats now both refer to themselves. What remains is the space that c puts
  // between date and time, once for the outer c and once for the one inside it; the expansion
  // stops there instead of recursing without end.
  FormatSettings.ShortDateFormat = "c";
  FormatSettings.LongTimeFormat = "tt";
  EXPECT_EQ(DateTimeToStr(At(2024, 3, 5, 1)), "  ");
}

TEST(FormatDateTime, ReadsTheSettings) {
  // In a format, the slash and the colon are placeholders for DateSeparator and TimeSeparator, so
  // dd/mm/yyyy prints as 05.03.2024 here.
  FormatSettings.DateSeparator = U'.';
  FormatSettings.TimeSeparator = U'\u00A0';  // separators are characters, not bytes
  FormatSettings.ShortDateFormat = "dd/mm/yyyy";
  FormatSettings.LongTimeFormat = "hh:nn:ss";
  FormatSettings.DecimalSeparator = U',';
  // The name tables are indexed from 1: month 3 is March, and day 3 is Tuesday because Sunday is
  // 1.
  FormatSettings.LongMonthNames[3] = "M\xC3\xA4rz";
  FormatSettings.ShortDayNames[3] = "Di";
  const TDateTime v = At(2024, 3, 5, 14, 7, 9);
  EXPECT_EQ(DateToStr(v), "05.03.2024");
  EXPECT_EQ(TimeToStr(v), "14\xC2\xA0" "07\xC2\xA0" "09");
  EXPECT_EQ(FormatDateTime("ddd d. mmmm", v), "Di 5. M\xC3\xA4rz");
  // The decimal separator plays no part in dates: ".zzz" is a literal full stop.
  EXPECT_EQ(FormatDateTime("ss.zzz", v), "09.000");
  // A separator of zero writes nothing at all; in particular no NUL character ends up in the text.
  FormatSettings.DateSeparator = 0;
  EXPECT_EQ(FormatDateTime("mm/dd", v), "0305");

  // Explicit settings leave the global ones alone.
  TFormatSettings us = DefaultFormatSettings();
  us.ShortDateFormat = "m/d/yyyy";
  us.DateSeparator = U'/';
  EXPECT_EQ(DateToStr(v, us), "3/5/2024");
  EXPECT_EQ(FormatDateTime("c", v, us), "3/5/2024 14:07:09");
  // The global separator is still zero and the global order still dd/mm/yyyy, so the same value
  // prints differently from the call with us.
  EXPECT_EQ(DateToStr(v), "05032024");
}

// ---------------------------------------------------------------------------------------

struct TParseCase {
  const char* Text;
  bool Valid;
  // The defaults let a rejected text be listed with just its false flag.
  Word Year = 0, Month = 0, Day = 0;
};

TEST(StrToDate, ByTheShortDateFormatOrder) {
  // A text with only two parts is read as month and day, in the order of the format, and takes the
  // current year.
  const Word year = CurrentYear();
  // The order of the parts comes from the letters in ShortDateFormat, the character between them
  // from Separator. Quoted text must be skipped when the order is read: the D in 'Date' would
  // otherwise put the day before the month in m/d/yyyy. One trailing separator after a full date
  // is accepted, but "3/" lacks its second number and fails. 0024 is the year 24, because four
  // digits are taken as written.
  struct TOrderCase {
    const char* ShortDateFormat;
    Char Separator;
    std::vector<TParseCase> Cases;
  } const orders[] = {
      {"yyyy/mm/dd",
       U'-',
       {{"2024-03-05", true, 2024, 3, 5},
        {" 2024 - 3 - 5 ", true, 2024, 3, 5},
        {"2024-03-05-", true, 2024, 3, 5},
        {"03-05", true, year, 3, 5},
        {"0024-03-05", true, 24, 3, 5},
        {"2024/03/05", false},
        {"2024-02-30", false},
        {"2024-13-01", false}}},
      {"dd/mm/yyyy",
       U'.',
       {{"31.12.2024", true, 2024, 12, 31},
        {"5.3", true, year, 3, 5},
        {"29.2.2000", true, 2000, 2, 29},
        {"29.2.1900", false},
        {"12.31.2024", false},
        {"05.Mar.2024", false},
        {"1.1.0000", false},
        {"31.12.10000", false}}},
      {"'Date' m/d/yyyy",
       U'/',
       {{"12/31/2024", true, 2024, 12, 31},
        {"3/5", true, year, 3, 5},
        {"31/12/2024", false},
        {"", false},
        {"abc", false},
        {"3/", false},
        {"3/5/2024 10:00", false},
        {"3/5/2024x", false}}},
      {"yyyy mm dd",
       U' ',
       {{"2024 3 5", true, 2024, 3, 5},
        {"2024  03  05  ", true, 2024, 3, 5},
        {"2024", false}}},
      {"yyyy/mm/dd",
       U'\u00A0',
       {{"2024\xC2\xA0" "3\xC2\xA0" "5", true, 2024, 3, 5},
        {"2024\xC2" "3", false},
        {"2024-3-5", false}}},
  };
  // The settings are replaced for each group, so a text valid in one group can fail in another:
  // 31/12/2024 has no month 31 when the month comes first.
  for (const TOrderCase& o : orders) {
    FormatSettings.ShortDateFormat = o.ShortDateFormat;
    FormatSettings.DateSeparator = o.Separator;
    for (const TParseCase& c : o.Cases) {
      SCOPED_TRACE(testing::Message() << o.ShortDateFormat << ": \"" << c.Text << "\"");
      TDateTime v(-7);
      EXPECT_EQ(TryStrToDate(c.Text, v), c.Valid);
      if (c.Valid) {
        EXPECT_EQ(v.Value, EncodeDate(c.Year, c.Month, c.Day).Value);
        EXPECT_EQ(StrToDate(c.Text).Value, v.Value);
      } else {
        EXPECT_EQ(ConvertErrorOf([&] { StrToDate(c.Text); }),
                  String("'") + c.Text + "' is not a valid date");
        // The default is returned as given, which shows that the failure did not raise.
        EXPECT_EQ(StrToDateDef(c.Text, TDateTime(-7)).Value, -7);
      }
    }
  }
}

TEST(StrToDate, TwoDigitYearsFollowTheWindow) {
  // A window above zero lets two-digit years cover the hundred years that begin at the current
  // year minus the window. If the current year were 2024, a window of 50 would cover 1974 to 2073,
  // so 73 would be 2073 and 74 would be 1974. A window of zero keeps the current century.
  const Integer current = CurrentYear();
  for (Word window : {Word(50), Word(20), Word(0)}) {
    FormatSettings.TwoDigitYearCenturyWindow = window;
    for (Integer yy = 0; yy < 100; ++yy) {
      SCOPED_TRACE(testing::Message() << "window " << window << ", year " << yy);
      Word y, m, d;
      // std::to_string gives one digit for years below 10, so a single digit goes through the
      // window as well.
      String text = std::to_string(yy) + "-6-15";
      DecodeDate(StrToDate(text), y, m, d);
      EXPECT_EQ(y % 100, yy);
      if (window > 0) {
        EXPECT_GE(y, current - window);
        EXPECT_LT(y, current - window + 100);
      } else {
        EXPECT_EQ(y / 100, current / 100);
      }
      // A leading zero still counts as a two-digit year; four digits are taken as written.
      if (yy < 10) {
        EXPECT_EQ(StrToDate("0" + text).Value, StrToDate(text).Value);
      }
    }
  }
  Word y, m, d;
  // Without the rule for four digits, 0099 would be moved into the window like 99.
  DecodeDate(StrToDate("0099-6-15"), y, m, d);
  EXPECT_EQ(y, 99);
}

// The hour alone is enough, and minutes and seconds may follow, but a separator must have a number
// after it. A designator may stand before or after the time, in either case and cut to one letter,
// but just once. With one the hour must lie in 1 to 12: 12 AM is hour 0, 12 PM stays 12, and both
// 0:30 AM and 13:00 PM fail.
TEST(StrToTime, PartsAndDesignators) {
  struct {
    const char* Text;
    bool Valid;
    Word Hour = 0, Min = 0, Sec = 0, MSec = 0;
  } const cases[] = {
      {"0", true, 0, 0, 0, 0},
      {"10", true, 10, 0, 0, 0},
      {"10:30", true, 10, 30, 0, 0},
      {"10:30:15", true, 10, 30, 15, 0},
      {"10:30:15.250", true, 10, 30, 15, 250},
      {" 10 : 30 ", true, 10, 30, 0, 0},
      {"23:59:59.999", true, 23, 59, 59, 999},
      {"AM 09:30", true, 9, 30, 0, 0},
      {"PM 09:30", true, 21, 30, 0, 0},
      {"PM09:30", true, 21, 30, 0, 0},
      {"09:30 PM", true, 21, 30, 0, 0},
      {"09:30PM", true, 21, 30, 0, 0},
      {"9:30 pm", true, 21, 30, 0, 0},
      {"9:30 p", true, 21, 30, 0, 0},
      {"9:30 A", true, 9, 30, 0, 0},
      {"P 9:30:05", true, 21, 30, 5, 0},
      {"12:00 AM", true, 0, 0, 0, 0},
      {"12:30 AM", true, 0, 30, 0, 0},
      {"12:00 PM", true, 12, 0, 0, 0},
      {"12:30 PM", true, 12, 30, 0, 0},
      {"AM 12:05:00", true, 0, 5, 0, 0},
      {"09:30:00 AM ", true, 9, 30, 0, 0},  // widened to the longer designator
      {"  AM 09:30:00", true, 9, 30, 0, 0},
      {"0:30 AM", false},
      {"13:00 PM", false},
      {"24:00", false},
      {"10:60", false},
      {"10:30:60", false},
      {"10:", false},
      {"10:30:", false},
      {"10:30:15.", false},
      {":30", false},
      {"", false},
      {"AM", false},
      {"10:30 XM", false},
      {"10:30 PM PM", false},
      {"PM 10:30 PM", false},
      {"10:30:15.1000", false},
      {"10.30", false},
      {"abc", false},
      {"2024-03-05", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "\"" << c.Text << "\"");
    TDateTime v(-7);
    EXPECT_EQ(TryStrToTime(c.Text, v), c.Valid);
    if (c.Valid) {
      // The comparison is exact, so a parsed time has to be the same double that EncodeTime gives
      // for those parts.
      EXPECT_EQ(v.Value, EncodeTime(c.Hour, c.Min, c.Sec, c.MSec).Value);
      EXPECT_EQ(StrToTime(c.Text).Value, v.Value);
    } else {
      // The message quotes the input as given, with its outer spaces.
      EXPECT_EQ(ConvertErrorOf([&] { StrToTime(c.Text); }),
                String("'") + c.Text + "' is not a valid time");
      EXPECT_EQ(StrToTimeDef(c.Text, TDateTime(-7)).Value, -7);
    }
  }
}

TEST(StrToTime, ReadsTheSettings) {
  // The configured strings are matched without regard to case, and the plain PM is still accepted
  // beside them.
  FormatSettings.TimeAMString = "vorm.";
  FormatSettings.TimePMString = "nachm.";
  FormatSettings.TimeSeparator = U'.';
  FormatSettings.DecimalSeparator = U',';
  struct {
    const char* Text;
    // Midnight encodes as 0 and no valid time lies below it, so a negative number is free to mark
    // rejected texts.
    double Expected;  // < 0: invalid
  } const cases[] = {
      {"nachm. 3.00", EncodeTime(15, 0, 0, 0)},   {"3.00 NACHM.", EncodeTime(15, 0, 0, 0)},
      {"vorm.3.00", EncodeTime(3, 0, 0, 0)},      {"3.00 PM", EncodeTime(15, 0, 0, 0)},
      {"3.00.05,250", EncodeTime(3, 0, 5, 250)},  {"3.00.05.250", EncodeTime(3, 0, 5, 250)},
      {"3:00", -1},
  };
  for (const auto& c : cases) {
    TDateTime v;
    // 3:00 fails because the full stop has taken the place of the colon. Milliseconds may follow
    // the seconds after the configured comma or after a full stop.
    EXPECT_EQ(TryStrToTime(c.Text, v), c.Expected >= 0) << c.Text;
    if (c.Expected >= 0) {
      EXPECT_EQ(v.Value, c.Expected) << c.Text;
    }
  }
  // Explicit settings win over the global ones.
  TFormatSettings plain = DefaultFormatSettings();
  // With the default settings the colon works again and 3.00 is refused, although the globals
  // still say the opposite.
  EXPECT_EQ(StrToTime("3:00 PM", plain).Value, EncodeTime(15, 0, 0, 0).Value);
  EXPECT_THROW(StrToTime("3.00", plain), EConvertError);
}

// A text that is not a date is tried as a time alone, which lands on day 0, so 10:30 has the plain
// value of that time. After a date the rest must be a complete valid time: trailing words or hour
// 25 reject the whole text instead of returning the date part.
TEST(StrToDateTime, DateTimeOrTimeAlone) {
  struct {
    const char* Text;
    bool Valid;
    // For days before the epoch the parser has to subtract the time: 1899-12-29 06:00 is -1.25,
    // and 0001-01-01 12:00 is -693593.5.
    double Expected;
  } const cases[] = {
      {"2024-03-05", true, At(2024, 3, 5)},
      {"2024-03-05 10:30", true, At(2024, 3, 5, 10, 30)},
      {"2024-03-05 10:30:15 PM", true, At(2024, 3, 5, 22, 30, 15)},
      {"2024-03-05 PM 10:30", true, At(2024, 3, 5, 22, 30)},
      {"2024-03-05 0", true, At(2024, 3, 5)},
      {"1899-12-29 06:00", true, -1.25},
      {"0001-01-01 12:00", true, -693593.5},
      {"9999-12-31 23:59:59.999", true, At(9999, 12, 31, 23, 59, 59, 999)},
      {"10:30", true, EncodeTime(10, 30, 0, 0)},
      {"0", true, 0},
      {"PM 3:00", true, EncodeTime(15, 0, 0, 0)},
      {"2024-03-05 xyz", false, 0},
      {"2024-03-05 10:30 junk", false, 0},
      {"2024-03-05 25:00", false, 0},
      {"2024-02-30 10:00", false, 0},
      {"", false, 0},
      {"   ", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "\"" << c.Text << "\"");
    TDateTime v(-7);
    EXPECT_EQ(TryStrToDateTime(c.Text, v), c.Valid);
    if (c.Valid) {
      EXPECT_DOUBLE_EQ(v.Value, c.Expected);
      EXPECT_EQ(StrToDateTime(c.Text).Value, v.Value);
    } else {
      EXPECT_EQ(ConvertErrorOf([&] { StrToDateTime(c.Text); }),
                String("'") + c.Text + "' is not a valid date and time");
      EXPECT_EQ(StrToDateTimeDef(c.Text, TDateTime(-7)).Value, -7);
    }
  }
}

TEST(StrToDateTime, ReadsBackWhatDateTimeToStrWrites) {
  // The values hold whole seconds, because the time formats below print no milliseconds and could
  // not bring them back. They include negative days and both ends of the range.
  const TDateTime values[] = {At(2024, 3, 5, 14, 7, 9), At(2024, 3, 5), TDateTime(-1.25),
                              At(1, 1, 1, 0, 0, 1),     At(9999, 12, 31, 23, 59, 59),
                              TDateTime(0.75)};
  // All three date formats write four-digit years. That lets year 1 return as 0001; as a one-digit
  // year it would be moved into the two-digit window.
  const struct {
    const char* ShortDate;
    Char DateSep;
    const char* LongTime;
    Char DecimalSep;
  } settings[] = {
      {"yyyy/mm/dd", U'-', "hh:nn:ss", U'.'},
      {"dd/mm/yyyy", U'.', "h:nn:ss ampm", U','},
      {"m/d/yyyy", U'/', "AMPM hh:nn:ss", U'.'},
  };
  for (const auto& s : settings) {
    FormatSettings.ShortDateFormat = s.ShortDate;
    FormatSettings.DateSeparator = s.DateSep;
    FormatSettings.LongTimeFormat = s.LongTime;
    FormatSettings.DecimalSeparator = s.DecimalSep;
    for (TDateTime v : values) {
      String text = DateTimeToStr(v);
      SCOPED_TRACE(text);
      // 1e-9 of a day is less than a tenth of a millisecond, so the tolerance covers rounding of
      // the fraction but not one lost second.
      EXPECT_NEAR(StrToDateTime(text).Value, v.Value, 1e-9);
    }
  }
}

// ---------------------------------------------------------------------------------------

TEST(TimeStamp, ConversionsBothWays) {
  // Date is the day number plus 693594, so 0001-01-01 is day 1, and Time is the milliseconds since
  // midnight. -1.25 gives Date 693593 and Time 0.25 * 86400000 = 21600000, with the time positive
  // before the epoch too. The count in MSecs is Date * 86400000 + Time.
  struct {
    double Value;
    Integer Time, Date;
    Int64 MSecs;
  } const cases[] = {
      {0, 0, 693594, 693594LL * 86400000},
      {-1.25, 21600000, 693593, 693593LL * 86400000 + 21600000},
      {0.5, 43200000, 693594, 693594LL * 86400000 + 43200000},
      {MinDateTime, 0, 1, 86400000},
      {2958465.5, 43200000, 3652059, 3652059LL * 86400000 + 43200000},
      {At(2024, 3, 5, 14, 7, 9, 45), 50829045, 693594 + 45356, (693594LL + 45356) * 86400000 + 50829045},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    TTimeStamp ts = DateTimeToTimeStamp(TDateTime(c.Value));
    EXPECT_EQ(ts.Time, c.Time);
    EXPECT_EQ(ts.Date, c.Date);
    EXPECT_DOUBLE_EQ(TimeStampToDateTime(ts), c.Value);
    // Going through the integer count is exact both ways, whereas the way back to a double is
    // compared with a small tolerance.
    EXPECT_EQ(TimeStampToMSecs(ts), c.MSecs);
    EXPECT_EQ(MSecsToTimeStamp(c.MSecs), ts);
  }
}

TEST(TimeStamp, InvalidStampsRaise) {
  struct {
    // The stamp is written as Time, then Date, while the message prints Date, a full stop, then
    // Time: {-1, 1} appears as '1.-1'.
    TTimeStamp Stamp;
    const char* Message;
  } const cases[] = {
      {{-1, 1}, "'1.-1' is not a valid timestamp"},
      {{0, 0}, "'0.0' is not a valid timestamp"},
      {{86400000, 1}, "'1.86400000' is not a valid timestamp"},
      {{0, 3652060}, "'3652060.0' is not a valid timestamp"},
      {{0, -5}, "'-5.0' is not a valid timestamp"},
  };
  // Valid stamps have Date from 1 to 3652059 and Time from 0 to 86399999. Both conversions make
  // the same check and raise the same message.
  for (const auto& c : cases) {
    EXPECT_EQ(ConvertErrorOf([&] { TimeStampToDateTime(c.Stamp); }), c.Message);
    EXPECT_EQ(ConvertErrorOf([&] { TimeStampToMSecs(c.Stamp); }), c.Message);
  }
  EXPECT_EQ(ConvertErrorOf([] { MSecsToTimeStamp(0); }), "'0.0' is not a valid timestamp");
  // 86399999 milliseconds is still short of day 1, so 86400000 is the smallest count that is
  // accepted.
  EXPECT_EQ(ConvertErrorOf([] { MSecsToTimeStamp(86399999); }),
            "'0.86399999' is not a valid timestamp");
  EXPECT_THROW(MSecsToTimeStamp(-86400000LL * 2), EConvertError);
  // INT64_MAX / 86400000 is about 106751991167 days, too many for a 32-bit Date. The range must be
  // tested before the day number is narrowed, or a wrapped value might look valid.
  EXPECT_THROW(MSecsToTimeStamp(INT64_MAX), EConvertError);
  EXPECT_THROW(DateTimeToTimeStamp(TDateTime(std::nan(""))), EConvertError);
}

}  // namespace
