// Dates and times. Sections:
//   1. calendar: leap years, encoding, the millisecond decode every reader goes through
//   2. month arithmetic, replace date/time, the clock
//   3. FormatDateTime
//   4. parsing (StrToDate / StrToTime / StrToDateTime)
//   5. time stamps
#include "platform/rtl/datetime.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <optional>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"

namespace {

// Time-stamp day of 9999-12-31, the last valid day.
constexpr Integer MaxStampDate = 3652059;

const char* const SDateEncodeError = "Invalid argument to date encode";
const char* const STimeEncodeError = "Invalid argument to time encode";
const char* const SInvalidDate = "'%s' is not a valid date";
const char* const SInvalidTime = "'%s' is not a valid time";
const char* const SInvalidDateTime = "'%s' is not a valid date and time";
const char* const SInvalidDateTimeFloat = "'%g' is not a valid date and time";
const char* const SInvalidTimeStamp = "'%d.%d' is not a valid timestamp";

// ---------------------------------------------------------------------------------------
// 1. Calendar

// The one place a TDateTime becomes day and millisecond. The day is the integer part (it
// counts backwards before 1899-12-30) and the time is the absolute fraction, rounded to the
// millisecond; a time that rounds up to 24:00 is 00:00 of the chronologically next day,
// which for a negative day is the one nearer to zero. The range is checked before any
// conversion to an integer, so NaN, infinities and far-off values never reach one.
bool TryDecodeStamp(double value, TTimeStamp& stamp) {
  if (!std::isfinite(value) || value <= -693594.0 || value >= 2958466.0) return false;
  double day = std::trunc(value);
  Int64 ms = static_cast<Int64>(std::nearbyint(std::fabs(value - day) * MSecsPerDay));
  Int64 days = static_cast<Int64>(day);
  if (ms >= MSecsPerDay) {
    ms -= MSecsPerDay;
    ++days;
  }
  Int64 date = days + DateDelta;
  if (date < 1 || date > MaxStampDate) return false;
  stamp.Date = static_cast<Integer>(date);
  stamp.Time = static_cast<Integer>(ms);
  return true;
}

TTimeStamp DecodeStamp(double value) {
  TTimeStamp stamp;
  if (!TryDecodeStamp(value, stamp)) throw EConvertError(SInvalidDateTimeFloat, {value});
  return stamp;
}

bool ValidStamp(const TTimeStamp& stamp) {
  return stamp.Date >= 1 && stamp.Date <= MaxStampDate && stamp.Time >= 0 &&
         stamp.Time < MSecsPerDay;
}

void ValidateTimeStamp(const TTimeStamp& stamp) {
  if (!ValidStamp(stamp)) throw EConvertError(SInvalidTimeStamp, {stamp.Date, stamp.Time});
}

struct TYmd {
  Word Year, Month, Day;
};

// Splits a time-stamp day (1 = 0001-01-01) into year, month and day by whole 400-, 100-, 4-
// and 1-year cycles. The last year of a 100-year or 4-year cycle is one day longer, so a
// quotient of 4 there means the last day of the cycle, not the start of the next.
TYmd SplitStampDate(Integer stampDate) {
  constexpr Integer D1 = 365;
  constexpr Integer D4 = D1 * 4 + 1;
  constexpr Integer D100 = D4 * 25 - 1;
  constexpr Integer D400 = D100 * 4 + 1;
  Integer t = stampDate - 1;
  Integer y = 1 + (t / D400) * 400;
  t %= D400;
  Integer i = t / D100;
  Integer d = t % D100;
  if (i == 4) {
    i = 3;
    d += D100;
  }
  y += i * 100;
  y += (d / D4) * 4;
  d %= D4;
  i = d / D1;
  d %= D1;
  if (i == 4) {
    i = 3;
    d += D1;
  }
  y += i;
  const Word* table = MonthDays[IsLeapYear(static_cast<Word>(y))];
  Integer m = 1;
  while (d >= table[m]) {
    d -= table[m];
    ++m;
  }
  return {static_cast<Word>(y), static_cast<Word>(m), static_cast<Word>(d + 1)};
}

// The time of day of a value as the absolute fraction, or 0 when it rounds to the next
// midnight (the decode then already moved to the next day).
double TimeOfDay(double value) {
  double f = std::fabs(value - std::trunc(value));
  if (std::nearbyint(f * MSecsPerDay) >= MSecsPerDay) return 0;
  return f;
}

// A day value with a time of day added the way the backwards-counting days read it.
double CombineDayAndTime(double day, double timeOfDay) {
  return day >= 0 ? day + timeOfDay : day - timeOfDay;
}

}  // namespace

bool IsLeapYear(Word Year) { return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0); }

Word DaysInAMonth(Word AYear, Word AMonth) {
  if (AMonth < 1 || AMonth > 12) throw EConvertError(SDateEncodeError);
  return MonthDays[IsLeapYear(AYear)][AMonth];
}

Word DaysInAYear(Word AYear) { return IsLeapYear(AYear) ? 366 : 365; }

bool TryEncodeDate(Word Year, Word Month, Word Day, TDateTime& Date) {
  if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1) return false;
  const Word* table = MonthDays[IsLeapYear(Year)];
  if (Day > table[Month]) return false;
  Integer dayOfYear = Day;
  for (Integer m = 1; m < Month; ++m) dayOfYear += table[m];
  Integer y = Year - 1;
  Date = TDateTime(double(y * 365 + y / 4 - y / 100 + y / 400 + dayOfYear - DateDelta));
  return true;
}

TDateTime EncodeDate(Word Year, Word Month, Word Day) {
  TDateTime result;
  if (!TryEncodeDate(Year, Month, Day, result)) throw EConvertError(SDateEncodeError);
  return result;
}

bool TryEncodeTime(Word Hour, Word Min, Word Sec, Word MSec, TDateTime& Time) {
  if (Hour >= HoursPerDay || Min >= MinsPerHour || Sec >= SecsPerMin || MSec >= MSecsPerSec)
    return false;
  Integer ms = ((Hour * MinsPerHour + Min) * SecsPerMin + Sec) * MSecsPerSec + MSec;
  Time = TDateTime(double(ms) / MSecsPerDay);
  return true;
}

TDateTime EncodeTime(Word Hour, Word Min, Word Sec, Word MSec) {
  TDateTime result;
  if (!TryEncodeTime(Hour, Min, Sec, MSec, result)) throw EConvertError(STimeEncodeError);
  return result;
}

void DecodeDate(TDateTime DateTime, Word& Year, Word& Month, Word& Day) {
  TYmd ymd = SplitStampDate(DecodeStamp(DateTime).Date);
  Year = ymd.Year;
  Month = ymd.Month;
  Day = ymd.Day;
}

bool DecodeDateFully(TDateTime DateTime, Word& Year, Word& Month, Word& Day, Word& DOW) {
  TTimeStamp stamp = DecodeStamp(DateTime);
  TYmd ymd = SplitStampDate(stamp.Date);
  Year = ymd.Year;
  Month = ymd.Month;
  Day = ymd.Day;
  DOW = static_cast<Word>(stamp.Date % 7 + 1);
  return IsLeapYear(Year);
}

void DecodeTime(TDateTime DateTime, Word& Hour, Word& Min, Word& Sec, Word& MSec) {
  Integer ms = DecodeStamp(DateTime).Time;
  MSec = static_cast<Word>(ms % MSecsPerSec);
  ms /= MSecsPerSec;
  Sec = static_cast<Word>(ms % SecsPerMin);
  ms /= SecsPerMin;
  Min = static_cast<Word>(ms % MinsPerHour);
  Hour = static_cast<Word>(ms / MinsPerHour);
}

// Day 1 of the stamps, 0001-01-01, was a Monday.
Word DayOfWeek(TDateTime DateTime) {
  return static_cast<Word>(DecodeStamp(DateTime).Date % 7 + 1);
}

// ---------------------------------------------------------------------------------------
// 2. Month arithmetic, replacing parts, the clock

void IncAMonth(Word& Year, Word& Month, Word& Day, Integer NumberOfMonths) {
  // Whole months counted from year 0, month 0, so that any sign works with one floor
  // division; the year is range-checked before it is narrowed.
  if (Month < 1 || Month > 12) throw EConvertError(SDateEncodeError);
  Int64 total = Int64(Year) * 12 + (Month - 1) + NumberOfMonths;
  Int64 year = total >= 0 ? total / 12 : -((-total + 11) / 12);
  Int64 month = total - year * 12 + 1;
  if (year < 1 || year > 9999) throw EConvertError(SDateEncodeError);
  Year = static_cast<Word>(year);
  Month = static_cast<Word>(month);
  Word last = MonthDays[IsLeapYear(Year)][Month];
  if (Day > last) Day = last;
}

TDateTime IncMonth(TDateTime DateTime, Integer NumberOfMonths) {
  Word year, month, day;
  DecodeDate(DateTime, year, month, day);
  IncAMonth(year, month, day, NumberOfMonths);
  return TDateTime(CombineDayAndTime(EncodeDate(year, month, day), TimeOfDay(DateTime)));
}

void ReplaceTime(TDateTime& DateTime, TDateTime NewTime) {
  DateTime = TDateTime(CombineDayAndTime(std::trunc(DateTime.Value), TimeOfDay(NewTime)));
}

void ReplaceDate(TDateTime& DateTime, TDateTime NewDate) {
  TDateTime result = NewDate;
  ReplaceTime(result, DateTime);
  DateTime = result;
}

namespace {
struct TLocalClock {
  std::tm Parts;
  Word MSec;
};

TLocalClock ReadClock() {
  auto now = std::chrono::system_clock::now();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
  std::time_t secs = std::chrono::system_clock::to_time_t(
      std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::seconds>(ms)));
  TLocalClock clock{};
  localtime_r(&secs, &clock.Parts);
  Int64 rest = ms.count() % 1000;
  clock.MSec = static_cast<Word>(rest < 0 ? rest + 1000 : rest);
  return clock;
}

// A leap second (tm_sec 60) is held at :59.999 rather than rejected.
TDateTime ClockTime(const TLocalClock& c) {
  Word sec = static_cast<Word>(c.Parts.tm_sec);
  Word msec = c.MSec;
  if (sec > 59) {
    sec = 59;
    msec = 999;
  }
  return EncodeTime(static_cast<Word>(c.Parts.tm_hour), static_cast<Word>(c.Parts.tm_min), sec,
                    msec);
}

TDateTime ClockDate(const TLocalClock& c) {
  return EncodeDate(static_cast<Word>(c.Parts.tm_year + 1900),
                    static_cast<Word>(c.Parts.tm_mon + 1), static_cast<Word>(c.Parts.tm_mday));
}
}  // namespace

TDateTime Date() { return ClockDate(ReadClock()); }

TDateTime Time() { return ClockTime(ReadClock()); }

TDateTime Now() {
  TLocalClock c = ReadClock();
  return TDateTime(ClockDate(c) + ClockTime(c));
}

Word CurrentYear() { return static_cast<Word>(ReadClock().Parts.tm_year + 1900); }

bool TryFloatToDateTime(Extended Value, TDateTime& AResult) {
  TTimeStamp stamp;
  double v = static_cast<double>(Value);
  if (!TryDecodeStamp(v, stamp)) return false;
  AResult = TDateTime(v);
  return true;
}

TDateTime FloatToDateTime(Extended Value) {
  TDateTime result;
  if (!TryFloatToDateTime(Value, result)) throw EConvertError(SInvalidDateTimeFloat, {Value});
  return result;
}

// ---------------------------------------------------------------------------------------
// 3. FormatDateTime

namespace {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Whether f holds word at position p, ASCII letters compared without case.
bool HasTextAt(const String& f, size_t p, const char* word) {
  for (size_t k = 0; word[k] != 0; ++k) {
    if (p + k >= f.size() || UpperAscii(f[p + k]) != UpperAscii(word[k])) return false;
  }
  return true;
}

bool IsAmPmTokenAt(const String& f, size_t p) {
  return HasTextAt(f, p, "AM/PM") || HasTextAt(f, p, "A/P") || HasTextAt(f, p, "AMPM");
}

class TDateTimeFormatter {
 public:
  TDateTimeFormatter(double value, const TFormatSettings& settings)
      : FValue(value), FSettings(settings) {}

  String Run(const String& format) {
    AppendFormat(format.empty() ? String("C") : format);
    return std::move(FOut);
  }

 private:
  // Decoded only when a token needs it, so a format of literals alone never fails.
  struct TParts {
    Word Year, Month, Day, DOW, Hour, Min, Sec, MSec;
  };

  const TParts& Parts() {
    if (!FParts) {
      TTimeStamp stamp = DecodeStamp(FValue);
      TYmd ymd = SplitStampDate(stamp.Date);
      Integer ms = stamp.Time;
      FParts = TParts{ymd.Year,
                      ymd.Month,
                      ymd.Day,
                      static_cast<Word>(stamp.Date % 7 + 1),
                      static_cast<Word>(ms / 3600000),
                      static_cast<Word>(ms / 60000 % 60),
                      static_cast<Word>(ms / 1000 % 60),
                      static_cast<Word>(ms % 1000)};
    }
    return *FParts;
  }

  void AppendNumber(Integer number, size_t digits) {
    String s = std::to_string(number);
    if (s.size() < digits) FOut.append(digits - s.size(), '0');
    FOut += s;
  }

  void AppendSeparator(Char c) {
    if (c != 0) FOut += CharToUTF8(c);
  }

  // Whether an am/pm token comes after an hour token that ends at p, before the next hour
  // token; quoted text is skipped.
  static bool AmPmFollows(const String& f, size_t p) {
    char quote = 0;
    for (; p < f.size(); ++p) {
      char c = f[p];
      if (quote != 0) {
        if (c == quote) quote = 0;
      } else if (c == '\'' || c == '"') {
        quote = c;
      } else if (c == 'A' || c == 'a') {
        return IsAmPmTokenAt(f, p);
      } else if (c == 'H' || c == 'h') {
        return false;
      }
    }
    return false;
  }

  void AppendFormat(const String& f) {
    // Two levels: the format itself and one named format inside it (c, t, tt, ddddd, ...).
    if (FLevel >= 2) return;
    ++FLevel;
    char lastToken = ' ';
    bool use12HourClock = false;
    size_t i = 0;
    const size_t n = f.size();
    while (i < n) {
      const char starter = f[i++];
      char token = UpperAscii(starter);
      if (token >= 'A' && token <= 'Z') {
        if (token == 'M' && lastToken == 'H') token = 'N';
        lastToken = token;
      }
      auto runLength = [&] {
        size_t count = 1;
        while (i < n && f[i] == starter) {
          ++i;
          ++count;
        }
        return count;
      };
      switch (token) {
        case 'Y': {
          size_t count = runLength();
          if (count <= 2)
            AppendNumber(Parts().Year % 100, 2);
          else
            AppendNumber(Parts().Year, 4);
          break;
        }
        case 'M': {
          size_t count = runLength();
          Word month = Parts().Month;
          if (count <= 2)
            AppendNumber(month, count);
          else if (count == 3)
            FOut += FSettings.ShortMonthNames[month];
          else
            FOut += FSettings.LongMonthNames[month];
          break;
        }
        case 'D': {
          size_t count = runLength();
          switch (count) {
            case 1:
            case 2: AppendNumber(Parts().Day, count); break;
            case 3: FOut += FSettings.ShortDayNames[Parts().DOW]; break;
            case 4: FOut += FSettings.LongDayNames[Parts().DOW]; break;
            case 5: AppendFormat(FSettings.ShortDateFormat); break;
            default: AppendFormat(FSettings.LongDateFormat); break;
          }
          break;
        }
        case 'H': {
          size_t count = runLength();
          if (!use12HourClock) use12HourClock = AmPmFollows(f, i);
          Integer hour = Parts().Hour;
          if (use12HourClock) {
            if (hour == 0)
              hour = 12;
            else if (hour > 12)
              hour -= 12;
          }
          AppendNumber(hour, count > 2 ? 2 : count);
          break;
        }
        case 'N': {
          size_t count = runLength();
          AppendNumber(Parts().Min, count > 2 ? 2 : count);
          break;
        }
        case 'S': {
          size_t count = runLength();
          AppendNumber(Parts().Sec, count > 2 ? 2 : count);
          break;
        }
        case 'Z': {
          size_t count = runLength();
          AppendNumber(Parts().MSec, count > 3 ? 3 : count);
          break;
        }
        case 'T': {
          size_t count = runLength();
          AppendFormat(count == 1 ? FSettings.ShortTimeFormat : FSettings.LongTimeFormat);
          break;
        }
        case 'A': {
          // am/pm and a/p copy the letters as written; ampm uses the settings' strings.
          const size_t p = i - 1;
          auto pm = [&] { return Parts().Hour >= 12; };
          if (HasTextAt(f, p, "AM/PM")) {
            FOut.append(f, p + (pm() ? 3 : 0), 2);
            i = p + 5;
            use12HourClock = true;
          } else if (HasTextAt(f, p, "A/P")) {
            FOut.append(f, p + (pm() ? 2 : 0), 1);
            i = p + 3;
            use12HourClock = true;
          } else if (HasTextAt(f, p, "AMPM")) {
            FOut += pm() ? FSettings.TimePMString : FSettings.TimeAMString;
            i = p + 4;
            use12HourClock = true;
          } else {
            FOut += starter;
          }
          break;
        }
        case 'C': {
          runLength();
          AppendFormat(FSettings.ShortDateFormat);
          const TParts& t = Parts();
          if (t.Hour != 0 || t.Min != 0 || t.Sec != 0) {
            FOut += ' ';
            AppendFormat(FSettings.LongTimeFormat);
          }
          break;
        }
        case '/': AppendSeparator(FSettings.DateSeparator); break;
        case ':': AppendSeparator(FSettings.TimeSeparator); break;
        case '\'':
        case '"': {
          // An unclosed quote runs to the end of the format.
          size_t close = f.find(starter, i);
          if (close == String::npos) close = n;
          FOut.append(f, i, close - i);
          i = close < n ? close + 1 : n;
          break;
        }
        default: FOut += starter; break;
      }
    }
    --FLevel;
  }

  double FValue;
  const TFormatSettings& FSettings;
  std::optional<TParts> FParts;
  String FOut;
  int FLevel = 0;
};

}  // namespace

String FormatDateTime(const String& Format, TDateTime DateTime, const TFormatSettings& Settings) {
  return TDateTimeFormatter(DateTime, Settings).Run(Format);
}

String FormatDateTime(const String& Format, TDateTime DateTime) {
  return FormatDateTime(Format, DateTime, FormatSettings);
}

void DateTimeToString(String& Result, const String& Format, TDateTime DateTime,
                      const TFormatSettings& Settings) {
  Result = FormatDateTime(Format, DateTime, Settings);
}

void DateTimeToString(String& Result, const String& Format, TDateTime DateTime) {
  Result = FormatDateTime(Format, DateTime, FormatSettings);
}

String DateTimeToString(const String& Format, TDateTime DateTime) {
  return FormatDateTime(Format, DateTime, FormatSettings);
}

String DateToStr(TDateTime DateTime, const TFormatSettings& Settings) {
  return FormatDateTime(Settings.ShortDateFormat, DateTime, Settings);
}

String DateToStr(TDateTime DateTime) { return DateToStr(DateTime, FormatSettings); }

String TimeToStr(TDateTime DateTime, const TFormatSettings& Settings) {
  return FormatDateTime(Settings.LongTimeFormat, DateTime, Settings);
}

String TimeToStr(TDateTime DateTime) { return TimeToStr(DateTime, FormatSettings); }

String DateTimeToStr(TDateTime DateTime, const TFormatSettings& Settings) {
  return FormatDateTime(String(), DateTime, Settings);
}

String DateTimeToStr(TDateTime DateTime) { return DateTimeToStr(DateTime, FormatSettings); }

// ---------------------------------------------------------------------------------------
// 4. Parsing

namespace {

enum TDateOrder { doMDY, doDMY, doYMD };

// The first of y, m or d outside quotes decides; a format with none of them reads m d y.
TDateOrder GetDateOrder(const String& format) {
  char quote = 0;
  for (char c : format) {
    if (quote != 0) {
      if (c == quote) quote = 0;
      continue;
    }
    switch (UpperAscii(c)) {
      case '\'':
      case '"': quote = c; break;
      case 'Y': return doYMD;
      case 'M': return doMDY;
      case 'D': return doDMY;
      default: break;
    }
  }
  return doMDY;
}

// Reads a text from left to right; every step skips the blanks before what it looks for.
class TDateTimeScanner {
 public:
  TDateTimeScanner(const String& s, const TFormatSettings& settings)
      : FS(s), FSettings(settings) {}

  bool AtEnd() const { return FPos >= FS.size(); }

  void SkipBlanks() {
    while (FPos < FS.size() && FS[FPos] == ' ') ++FPos;
  }

  // Up to four digits as a rule (reading stops once the number reaches 1000, so it fits a
  // Word); leading zeros do not count towards that. digits tells how many were written.
  bool Number(Word& value, size_t& digits) {
    SkipBlanks();
    size_t p = FPos;
    Integer n = 0;
    while (p < FS.size() && FS[p] >= '0' && FS[p] <= '9' && n < 1000) {
      n = n * 10 + (FS[p] - '0');
      ++p;
    }
    if (p == FPos) return false;
    digits = p - FPos;
    FPos = p;
    value = static_cast<Word>(n);
    return true;
  }

  bool Number(Word& value) {
    size_t digits;
    return Number(value, digits);
  }

  // A separator character; a blank separator is any run of blanks.
  bool Separator(Char c) {
    if (c == 0) return false;
    size_t before = FPos;
    SkipBlanks();
    if (c == U' ') return FPos > before;
    String encoded = CharToUTF8(c);
    if (FS.compare(FPos, encoded.size(), encoded) != 0) return false;
    FPos += encoded.size();
    return true;
  }

  // A word compared without case, as many bytes as the word has.
  bool Text(const String& word) {
    if (word.empty()) return false;
    SkipBlanks();
    if (FS.size() - FPos < word.size()) return false;
    if (!AnsiSameText(FS.substr(FPos, word.size()), word)) return false;
    FPos += word.size();
    return true;
  }

  // The hour offset of an AM or PM designator: 0, 12, or -1 when there is none.
  Integer Designator() {
    if (Text(FSettings.TimeAMString) || Text("AM") || Text("A")) return 0;
    if (Text(FSettings.TimePMString) || Text("PM") || Text("P")) return 12;
    return -1;
  }

  bool ScanDate(TDateTime& date) {
    Word n1, n2, n3;
    size_t len1, len2, len3;
    if (!(Number(n1, len1) && Separator(FSettings.DateSeparator) && Number(n2, len2)))
      return false;
    const TDateOrder order = GetDateOrder(FSettings.ShortDateFormat);
    Integer year, month, day;
    if (Separator(FSettings.DateSeparator)) {
      if (!Number(n3, len3)) return false;
      size_t yearLen;
      switch (order) {
        case doYMD: year = n1, yearLen = len1, month = n2, day = n3; break;
        case doDMY: year = n3, yearLen = len3, month = n2, day = n1; break;
        default: year = n3, yearLen = len3, month = n1, day = n2; break;
      }
      if (yearLen <= 2) year = ExpandTwoDigitYear(year);
    } else {
      year = CurrentYear();
      if (order == doDMY)
        day = n1, month = n2;
      else
        month = n1, day = n2;
    }
    Separator(FSettings.DateSeparator);
    SkipBlanks();
    if (year < 1 || year > 9999) return false;
    return TryEncodeDate(static_cast<Word>(year), static_cast<Word>(month),
                         static_cast<Word>(day), date);
  }

  bool ScanTime(TDateTime& time) {
    Integer base = Designator();
    if (base >= 0) SkipBlanks();
    Word hour, min = 0, sec = 0, msec = 0;
    if (!Number(hour)) return false;
    if (Separator(FSettings.TimeSeparator)) {
      if (!Number(min)) return false;
      if (Separator(FSettings.TimeSeparator)) {
        if (!Number(sec)) return false;
        if (Separator(FSettings.DecimalSeparator) || Separator(U'.')) {
          if (!Number(msec)) return false;
        }
      }
    }
    if (base < 0) base = Designator();
    if (base >= 0) {
      if (hour == 0 || hour > 12) return false;
      if (hour == 12) hour = 0;
      hour = static_cast<Word>(hour + base);
    }
    SkipBlanks();
    return TryEncodeTime(hour, min, sec, msec, time);
  }

 private:
  // Two-digit years fall in the hundred years that start TwoDigitYearCenturyWindow years
  // before the current one; a window of 0 keeps them in the current century.
  Integer ExpandTwoDigitYear(Integer year) const {
    const Integer window = FSettings.TwoDigitYearCenturyWindow;
    const Integer base = Integer(CurrentYear()) - window;
    year += base / 100 * 100;
    if (window > 0 && year < base) year += 100;
    return year;
  }

  const String& FS;
  const TFormatSettings& FSettings;
  size_t FPos = 0;
};

}  // namespace

bool TryStrToDate(const String& S, TDateTime& Value, const TFormatSettings& Settings) {
  TDateTimeScanner scan(S, Settings);
  TDateTime date;
  if (!scan.ScanDate(date) || !scan.AtEnd()) return false;
  Value = date;
  return true;
}

bool TryStrToDate(const String& S, TDateTime& Value) {
  return TryStrToDate(S, Value, FormatSettings);
}

TDateTime StrToDate(const String& S, const TFormatSettings& Settings) {
  TDateTime result;
  if (!TryStrToDate(S, result, Settings)) throw EConvertError(SInvalidDate, {S});
  return result;
}

TDateTime StrToDate(const String& S) { return StrToDate(S, FormatSettings); }

TDateTime StrToDateDef(const String& S, TDateTime Default, const TFormatSettings& Settings) {
  TDateTime result;
  return TryStrToDate(S, result, Settings) ? result : Default;
}

TDateTime StrToDateDef(const String& S, TDateTime Default) {
  return StrToDateDef(S, Default, FormatSettings);
}

bool TryStrToTime(const String& S, TDateTime& Value, const TFormatSettings& Settings) {
  TDateTimeScanner scan(S, Settings);
  TDateTime time;
  if (!scan.ScanTime(time) || !scan.AtEnd()) return false;
  Value = time;
  return true;
}

bool TryStrToTime(const String& S, TDateTime& Value) {
  return TryStrToTime(S, Value, FormatSettings);
}

TDateTime StrToTime(const String& S, const TFormatSettings& Settings) {
  TDateTime result;
  if (!TryStrToTime(S, result, Settings)) throw EConvertError(SInvalidTime, {S});
  return result;
}

TDateTime StrToTime(const String& S) { return StrToTime(S, FormatSettings); }

TDateTime StrToTimeDef(const String& S, TDateTime Default, const TFormatSettings& Settings) {
  TDateTime result;
  return TryStrToTime(S, result, Settings) ? result : Default;
}

TDateTime StrToTimeDef(const String& S, TDateTime Default) {
  return StrToTimeDef(S, Default, FormatSettings);
}

// A date with an optional time after it; when that does not read, the whole text as a time.
// Text left over after the time makes the whole text invalid.
bool TryStrToDateTime(const String& S, TDateTime& Value, const TFormatSettings& Settings) {
  TDateTimeScanner scan(S, Settings);
  TDateTime date;
  TDateTime time(0);
  if (scan.ScanDate(date) && (scan.AtEnd() || (scan.ScanTime(time) && scan.AtEnd()))) {
    Value = TDateTime(CombineDayAndTime(date, time));
    return true;
  }
  return TryStrToTime(S, Value, Settings);
}

bool TryStrToDateTime(const String& S, TDateTime& Value) {
  return TryStrToDateTime(S, Value, FormatSettings);
}

TDateTime StrToDateTime(const String& S, const TFormatSettings& Settings) {
  TDateTime result;
  if (!TryStrToDateTime(S, result, Settings)) throw EConvertError(SInvalidDateTime, {S});
  return result;
}

TDateTime StrToDateTime(const String& S) { return StrToDateTime(S, FormatSettings); }

TDateTime StrToDateTimeDef(const String& S, TDateTime Default, const TFormatSettings& Settings) {
  TDateTime result;
  return TryStrToDateTime(S, result, Settings) ? result : Default;
}

TDateTime StrToDateTimeDef(const String& S, TDateTime Default) {
  return StrToDateTimeDef(S, Default, FormatSettings);
}

// ---------------------------------------------------------------------------------------
// 5. Time stamps

TTimeStamp DateTimeToTimeStamp(TDateTime DateTime) { return DecodeStamp(DateTime); }

TDateTime TimeStampToDateTime(const TTimeStamp& TimeStamp) {
  ValidateTimeStamp(TimeStamp);
  Int64 days = Int64(TimeStamp.Date) - DateDelta;
  Int64 ms = days * MSecsPerDay;
  ms = days >= 0 ? ms + TimeStamp.Time : ms - TimeStamp.Time;
  return TDateTime(double(ms) / MSecsPerDay);
}

Int64 TimeStampToMSecs(const TTimeStamp& TimeStamp) {
  ValidateTimeStamp(TimeStamp);
  return Int64(TimeStamp.Date) * MSecsPerDay + TimeStamp.Time;
}

TTimeStamp MSecsToTimeStamp(Int64 MSecs) {
  Int64 date = MSecs / MSecsPerDay;
  Int64 time = MSecs % MSecsPerDay;
  TTimeStamp stamp;
  if (date < 1 || date > MaxStampDate || time < 0)
    throw EConvertError(SInvalidTimeStamp, {date, time});
  stamp.Date = static_cast<Integer>(date);
  stamp.Time = static_cast<Integer>(time);
  return stamp;
}
