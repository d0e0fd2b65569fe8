/*
 * Fills the name tables that the struct itself leaves empty and holds the global settings object.
 * That object is built during static initialisation, so static initialisers in other source files
 * may run before it is filled.
 */
#include "platform/rtl/formatsettings.h"

TFormatSettings DefaultFormatSettings() {
  TFormatSettings s;
  s.ShortMonthNames = {"", "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  s.LongMonthNames = {"",     "January", "February",  "March",   "April",    "May",     "June",
                      "July", "August",  "September", "October", "November", "December"};
  s.ShortDayNames = {"", "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  s.LongDayNames = {"", "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
                    "Saturday"};
  return s;
}

TFormatSettings FormatSettings = DefaultFormatSettings();

void ResetFormatSettings() { FormatSettings = DefaultFormatSettings(); }
