#include "platform/rtl/sqltimestamp.h"

#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"

namespace {

TSQLTimeStamp FromTimeStamp(const TTimeStamp& stamp) {
  TSQLTimeStamp ts;
  Word year, month, day;
  // Day 1 of the time stamp is 0001-01-01; TDateTime counts from DateDelta days later.
  DecodeDate(TDateTime(static_cast<double>(stamp.Date - DateDelta)), year, month, day);
  ts.Year = static_cast<SmallInt>(year);
  ts.Month = month;
  ts.Day = day;
  Integer ms = stamp.Time;
  ts.Hour = static_cast<Word>(ms / (MinsPerHour * SecsPerMin * MSecsPerSec));
  ms %= MinsPerHour * SecsPerMin * MSecsPerSec;
  ts.Minute = static_cast<Word>(ms / (SecsPerMin * MSecsPerSec));
  ms %= SecsPerMin * MSecsPerSec;
  ts.Second = static_cast<Word>(ms / MSecsPerSec);
  ts.Fractions = static_cast<LongWord>(ms % MSecsPerSec);
  return ts;
}


}  // namespace

bool IsSQLTimeStampBlank(const TSQLTimeStamp& ts) { return ts == NullSQLTimeStamp; }

TSQLTimeStamp DateTimeToSQLTimeStamp(TDateTime dateTime) {
  // One rounding for date and time together, so 23:59:59.9995 becomes the next day's 00:00.
  return FromTimeStamp(DateTimeToTimeStamp(dateTime));
}

TDateTime SQLTimeStampToDateTime(const TSQLTimeStamp& ts) {
  if (IsSQLTimeStampBlank(ts)) return TDateTime(0);
  // A negative year and fractions beyond a Word must stay invalid instead of wrapping into
  // valid values on the way to Word parameters.
  Word year = ts.Year < 1 ? 0 : static_cast<Word>(ts.Year);
  Word msec = ts.Fractions > 999 ? 1000 : static_cast<Word>(ts.Fractions);
  double date = EncodeDate(year, ts.Month, ts.Day);
  double time = EncodeTime(ts.Hour, ts.Minute, ts.Second, msec);
  return TDateTime(date >= 0 ? date + time : date - time);
}

String SQLTimeStampToStr(const String& format, const TSQLTimeStamp& ts) {
  return FormatDateTime(format, SQLTimeStampToDateTime(ts));
}

TSQLTimeStamp StrToSQLTimeStamp(const String& s) { return DateTimeToSQLTimeStamp(StrToDateTime(s)); }

bool TryStrToSQLTimeStamp(const String& s, TSQLTimeStamp& ts) {
  TDateTime dt;
  if (!TryStrToDateTime(s, dt)) return false;
  TTimeStamp stamp;
  try {
    stamp = DateTimeToTimeStamp(dt);
  } catch (const EConvertError&) {
    return false;  // parsed, but outside the valid dates
  }
  ts = FromTimeStamp(stamp);
  return true;
}
