// Dates and times: encoding and decoding TDateTime, calendar arithmetic, the system clock,
// formatting with date-time format strings, parsing by the short date format, and the
// millisecond time stamp.
//
// A TDateTime counts days since 1899-12-30; its fraction is the time of day. Before that
// day the integer part counts backwards while the time still runs forwards, so the time is
// the absolute value of the fraction:
//
//   value    day           time
//   1.25     1899-12-31    06:00
//   0.5      1899-12-30    12:00
//   -0.5     1899-12-30    12:00   (integer part -0 is still day 0)
//   -1.25    1899-12-29    06:00
//
// Every decode first rounds the value to whole milliseconds, so 23:59:59.9995 reads as
// 00:00:00.000 of the next day and never as 24:00. The valid dates are 0001-01-01 through
// 9999-12-31 (integer parts MinDateTime .. MaxDateTime); decoding or formatting a value
// outside them raises EConvertError instead of producing a day that does not exist.
//
// Texts and names come from FormatSettings (or from explicit settings in the overloads
// that take them); nothing reads the process locale.
#pragma once

#include "platform/rtl/formatsettings.h"
#include "platform/rtl/types.h"

constexpr Integer HoursPerDay = 24;
constexpr Integer MinsPerHour = 60;
constexpr Integer SecsPerMin = 60;
constexpr Integer MSecsPerSec = 1000;
constexpr Integer MinsPerDay = HoursPerDay * MinsPerHour;
constexpr Integer SecsPerDay = MinsPerDay * SecsPerMin;
constexpr Integer MSecsPerDay = SecsPerDay * MSecsPerSec;

// Days from 0001-01-01 (time-stamp day 1) to 1899-12-30 (TDateTime 0), plus one.
constexpr Integer DateDelta = 693594;
// Days from 1899-12-30 to 1970-01-01.
constexpr Integer UnixDateDelta = 25569;

constexpr TDateTime MinDateTime{-693593.0};     // 0001-01-01 00:00
constexpr TDateTime MaxDateTime{2958465.99999};  // 9999-12-31 23:59:59.999

// Days per month, [IsLeapYear(year)][month]; month 0 is unused so that months index directly.
inline constexpr Word MonthDays[2][13] = {
    {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
};

// Time is milliseconds since midnight (0 .. MSecsPerDay - 1); Date counts days with
// 0001-01-01 as day 1.
struct TTimeStamp {
  Integer Time = 0;
  Integer Date = 0;
  constexpr bool operator==(const TTimeStamp&) const = default;
};

bool IsLeapYear(Word Year);
// Raises EConvertError "Invalid argument to date encode" for a month outside 1..12.
Word DaysInAMonth(Word AYear, Word AMonth);
Word DaysInAYear(Word AYear);

// Year 1..9999, month 1..12, day 1..days of that month; anything else raises
// EConvertError "Invalid argument to date encode" (the Try form answers False).
TDateTime EncodeDate(Word Year, Word Month, Word Day);
bool TryEncodeDate(Word Year, Word Month, Word Day, TDateTime& Date);
// Hour 0..23, minute and second 0..59, millisecond 0..999; anything else raises
// EConvertError "Invalid argument to time encode" (the Try form answers False).
TDateTime EncodeTime(Word Hour, Word Min, Word Sec, Word MSec);
bool TryEncodeTime(Word Hour, Word Min, Word Sec, Word MSec, TDateTime& Time);

void DecodeDate(TDateTime DateTime, Word& Year, Word& Month, Word& Day);
// Also gives the day of the week (1 = Sunday); answers whether the year is a leap year.
bool DecodeDateFully(TDateTime DateTime, Word& Year, Word& Month, Word& Day, Word& DOW);
void DecodeTime(TDateTime DateTime, Word& Hour, Word& Min, Word& Sec, Word& MSec);

// 1 = Sunday .. 7 = Saturday.
Word DayOfWeek(TDateTime DateTime);

// Moves by whole months (negative goes back), keeping the time of day; a day past the end
// of the target month becomes its last day (Jan 31 + 1 month = Feb 28 or 29). A result
// outside the valid years raises the date-encode error.
TDateTime IncMonth(TDateTime DateTime, Integer NumberOfMonths = 1);
void IncAMonth(Word& Year, Word& Month, Word& Day, Integer NumberOfMonths = 1);

// Keeps the day of DateTime and takes the time of day of NewTime (the day of NewDate and
// the time of DateTime), honouring the backwards-counting days before 1899-12-30.
void ReplaceTime(TDateTime& DateTime, TDateTime NewTime);
void ReplaceDate(TDateTime& DateTime, TDateTime NewDate);

// The local wall clock, to the millisecond: Date is today at 00:00, Time the time of day
// alone (day 0), Now both.
TDateTime Date();
TDateTime Time();
TDateTime Now();
Word CurrentYear();

// A float is a valid date-time when its day lies in 0001-01-01 .. 9999-12-31 (after rounding
// to the millisecond). FloatToDateTime raises EConvertError "'%g' is not a valid date and
// time" otherwise.
bool TryFloatToDateTime(Extended Value, TDateTime& AResult);
TDateTime FloatToDateTime(Extended Value);

// Format tokens (case-insensitive; a letter run counts only repeats of the same character):
//   c          short date, then a blank and the long time when the time is not 00:00:00
//   d dd       day without / with a leading zero
//   ddd dddd   short / long day name        ddddd dddddd   short / long date format
//   m mm       month (minutes right after an h or hh token); mmm mmmm short / long month name
//   yy yyyy    two-digit / four-digit year (y counts as yy, yyy as yyyy)
//   h hh       hour, on a 12-hour clock when an am/pm token follows (or came before)
//   n nn  s ss minute, second (longer runs show two digits)
//   z zzz      millisecond without / with leading zeros
//   t tt       short / long time format
//   am/pm a/p  "am"/"pm" or "a"/"p" in the case written; ampm: TimeAMString or TimePMString
//   / :        DateSeparator, TimeSeparator
//   '...' "..." literal text; any other character is copied.
// An empty format means "c". Nested formats expand at most two levels deep, so a short date
// format that names itself cannot recurse without end.
String FormatDateTime(const String& Format, TDateTime DateTime);
String FormatDateTime(const String& Format, TDateTime DateTime, const TFormatSettings& Settings);
void DateTimeToString(String& Result, const String& Format, TDateTime DateTime);
void DateTimeToString(String& Result, const String& Format, TDateTime DateTime,
                      const TFormatSettings& Settings);
// The same as FormatDateTime, for call sites that read better as a conversion.
String DateTimeToString(const String& Format, TDateTime DateTime);

// ShortDateFormat; LongTimeFormat; the "c" form.
String DateToStr(TDateTime DateTime);
String DateToStr(TDateTime DateTime, const TFormatSettings& Settings);
String TimeToStr(TDateTime DateTime);
String TimeToStr(TDateTime DateTime, const TFormatSettings& Settings);
String DateTimeToStr(TDateTime DateTime);
String DateTimeToStr(TDateTime DateTime, const TFormatSettings& Settings);

// Parsing. Blanks around the parts are skipped. Failures raise EConvertError
// "'%s' is not a valid date", "'%s' is not a valid time" or "'%s' is not a valid date and
// time" with the whole text; the Try forms answer False, the Def forms the default.
//
// A date is two or three numbers separated by DateSeparator, in the order of the first of
// d, m or y in ShortDateFormat:
//   first letter  three numbers   two numbers (the year is the current one)
//   y             y m d           m d
//   m (or none)   m d y           m d
//   d             d m y           d m
// A year written with one or two digits lies in the hundred years starting
// CurrentYear - TwoDigitYearCenturyWindow (with a window of 0: the current century).
// Month names are not accepted. A trailing DateSeparator is allowed.
//
// A time is h, h:n, h:n:s or h:n:s.z (TimeSeparator between the parts; '.' or the
// DecimalSeparator before the milliseconds), with an optional designator before or after it,
// with or without a blank: TimeAMString/TimePMString or "AM"/"PM"/"A"/"P", in any case. With a
// designator the hour is 1..12 (12 AM is midnight). "0" is 00:00.
//
// StrToDateTime takes a date, a date followed by a time, or a time alone.
TDateTime StrToDate(const String& S);
TDateTime StrToDate(const String& S, const TFormatSettings& Settings);
bool TryStrToDate(const String& S, TDateTime& Value);
bool TryStrToDate(const String& S, TDateTime& Value, const TFormatSettings& Settings);
TDateTime StrToDateDef(const String& S, TDateTime Default);
TDateTime StrToDateDef(const String& S, TDateTime Default, const TFormatSettings& Settings);

TDateTime StrToTime(const String& S);
TDateTime StrToTime(const String& S, const TFormatSettings& Settings);
bool TryStrToTime(const String& S, TDateTime& Value);
bool TryStrToTime(const String& S, TDateTime& Value, const TFormatSettings& Settings);
TDateTime StrToTimeDef(const String& S, TDateTime Default);
TDateTime StrToTimeDef(const String& S, TDateTime Default, const TFormatSettings& Settings);

TDateTime StrToDateTime(const String& S);
TDateTime StrToDateTime(const String& S, const TFormatSettings& Settings);
bool TryStrToDateTime(const String& S, TDateTime& Value);
bool TryStrToDateTime(const String& S, TDateTime& Value, const TFormatSettings& Settings);
TDateTime StrToDateTimeDef(const String& S, TDateTime Default);
TDateTime StrToDateTimeDef(const String& S, TDateTime Default, const TFormatSettings& Settings);

// Time stamps. A stamp is valid when Date is 1 .. 3652059 (0001-01-01 .. 9999-12-31) and
// Time is 0 .. MSecsPerDay - 1; an invalid one raises EConvertError
// "'%d.%d' is not a valid timestamp" (Date, Time). DateTimeToTimeStamp of a value outside
// the valid dates raises "'%g' is not a valid date and time".
TTimeStamp DateTimeToTimeStamp(TDateTime DateTime);
TDateTime TimeStampToDateTime(const TTimeStamp& TimeStamp);
// Milliseconds counted from day 0 (the day before 0001-01-01): Date * MSecsPerDay + Time.
Int64 TimeStampToMSecs(const TTimeStamp& TimeStamp);
TTimeStamp MSecsToTimeStamp(Int64 MSecs);
