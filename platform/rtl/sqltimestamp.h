// TSQLTimeStamp: a date and time of day in separate fields, as database buffers hold them.
//
// Fractions counts milliseconds. The all-zero stamp (NullSQLTimeStamp) is "no value": it
// converts to the date-time 0 and back from nothing. Any other stamp must be a real moment
// (year 1..9999, a day of that month, hour 0..23, minute and second 0..59, fractions 0..999);
// SQLTimeStampToDateTime raises the date-encode or time-encode EConvertError of EncodeDate /
// EncodeTime for one that is not.
#pragma once

#include "platform/rtl/types.h"

struct TSQLTimeStamp {
  SmallInt Year = 0;
  Word Month = 0;
  Word Day = 0;
  Word Hour = 0;
  Word Minute = 0;
  Word Second = 0;
  LongWord Fractions = 0;
  constexpr bool operator==(const TSQLTimeStamp&) const = default;
};
static_assert(sizeof(TSQLTimeStamp) == 16, "TSQLTimeStamp is the 16-byte record buffers hold");

inline constexpr TSQLTimeStamp NullSQLTimeStamp{};

// True for the all-zero stamp.
bool IsSQLTimeStampBlank(const TSQLTimeStamp& ts);

// The fields of a date-time, rounded to the millisecond as DecodeDate/DecodeTime do (so the
// time never reads 24:00). A value outside 0001-01-01 .. 9999-12-31 raises EConvertError.
TSQLTimeStamp DateTimeToSQLTimeStamp(TDateTime dateTime);
// The date-time of the fields; NullSQLTimeStamp gives 0. Before 1899-12-30 the time runs
// forwards while the days count backwards (1899-12-29 06:00 is -1.25).
TDateTime SQLTimeStampToDateTime(const TSQLTimeStamp& ts);

// FormatDateTime of the stamp's date-time with the given format; an empty format is the
// "c" form (the short date, and the long time unless it is midnight). The null stamp shows
// as day 0 (1899-12-30).
String SQLTimeStampToStr(const String& format, const TSQLTimeStamp& ts);

// Through StrToDateTime (a date, a date and a time, or a time alone), with its
// EConvertError for a text that is none of them.
TSQLTimeStamp StrToSQLTimeStamp(const String& s);
bool TryStrToSQLTimeStamp(const String& s, TSQLTimeStamp& ts);
