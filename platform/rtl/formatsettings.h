// The one global set of conversion settings. Every conversion reads FormatSettings; nothing
// reads the process locale. The default is English with ISO dates; tests reset it.
#pragma once

#include <array>

#include "platform/rtl/types.h"

struct TFormatSettings {
  Byte CurrencyFormat = 0;      // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
  Byte NegCurrFormat = 0;       // 0 "($1)" .. 15, as the class library numbers them
  Char ThousandSeparator = U',';
  Char DecimalSeparator = U'.';
  Byte CurrencyDecimals = 2;
  Char DateSeparator = U'-';
  Char TimeSeparator = U':';
  Char ListSeparator = U',';
  String CurrencyString = "$";
  String ShortDateFormat = "yyyy/mm/dd";
  String LongDateFormat = "dddd, mmmm d, yyyy";
  String TimeAMString = "AM";
  String TimePMString = "PM";
  String ShortTimeFormat = "hh:nn";
  String LongTimeFormat = "hh:nn:ss";
  // Index 1..12; index 0 is unused so that month numbers index directly.
  std::array<String, 13> ShortMonthNames{};
  std::array<String, 13> LongMonthNames{};
  // Index 1..7 with 1 = Sunday; index 0 is unused.
  std::array<String, 8> ShortDayNames{};
  std::array<String, 8> LongDayNames{};
  Word TwoDigitYearCenturyWindow = 50;

  // Raw values in the operating system's own notation, read by the parts that ask the
  // system directly: the time format ("h:mm:ss tt" style, 't' marks AM/PM; empty means
  // the system answered nothing) and the first day of the week as a digit, 0 = Monday
  // through 6 = Sunday.
  String LocaleTimeFormat = "HH:mm:ss";
  String LocaleFirstDayOfWeek = "0";
};

// English names, ISO-style dates ("yyyy/mm/dd" with '-' as separator), '.' decimal point.
TFormatSettings DefaultFormatSettings();

extern TFormatSettings FormatSettings;

// Puts the global settings back to DefaultFormatSettings().
void ResetFormatSettings();

// Keeps a copy of the global settings and puts them back when it goes, on every path:
// for code that switches a separator for one conversion.
class TFormatSettingsSaver {
 public:
  TFormatSettingsSaver() : FSaved(FormatSettings) {}
  ~TFormatSettingsSaver() { FormatSettings = FSaved; }
  TFormatSettingsSaver(const TFormatSettingsSaver&) = delete;
  TFormatSettingsSaver& operator=(const TFormatSettingsSaver&) = delete;

 private:
  TFormatSettings FSaved;
};
