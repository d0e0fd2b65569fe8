/*
 * Runs Format on patterns with argument lists and compares the text it returns, or the message of
 * the EConvertError it raises. Two tests walk tables and pass their rows through the
 * pointer-and-count form, while the single checks mostly use the braced-list form. Expected texts
 * depend on the global FormatSettings: the specifier table needs '.', ',' and "$" in force, and
 * the settings test assigns its own values before it calls Format. The last test builds exceptions
 * from a pattern and arguments and reads the finished message back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/rtl/currency.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/formatsettings.h"

namespace {

// Args is a vector so that a row can carry any number of arguments, including none for patterns
// such as "100%%".
struct TFormatCase {
  const char* Pattern;
  std::vector<TVarRec> Args;
  const char* Expected;
};

// The data pointer of an empty vector may be null, so for a row without arguments the count of 0
// is what tells Format that there is nothing to read.
String Apply(const TFormatCase& c) { return Format(c.Pattern, c.Args.data(), c.Args.size()); }

// For integers the precision pads with zeros first and the width pads with spaces afterwards:
// "%8.3d" turns 5 into "005" and then into "     005". The argument's own size decides how a
// negative number looks under %u and %x, so -1 gives FFFFFFFF as a 32-bit value and sixteen F
// digits as an Int64.
TEST(Format, Specifiers) {
  // Ties round away from zero (2.5 gives "3"), and a value that rounds to zero loses its sign, so
  // -0.001 under "%.2f" is "0.00". A raw Currency counts ten-thousandths: 12345 stands for 1.2345
  // and prints as "1.23".
  const std::vector<TFormatCase> cases = {
      {"plain text", {}, "plain text"},
      {"100%%", {}, "100%"},
      {"%%d", {}, "%d"},
      {"%d", {42}, "42"},
      {"%d", {-42}, "-42"},
      {"%d", {Int64(-9223372036854775807LL - 1)}, "-9223372036854775808"},
      {"%D", {7}, "7"},
      {"%.5d", {-12}, "-00012"},
      {"%8.3d", {5}, "     005"},
      {"%u", {-1}, "4294967295"},
      {"%u", {Int64(-1)}, "18446744073709551615"},
      {"%x", {255}, "FF"},
      {"%x", {-1}, "FFFFFFFF"},
      {"%x", {Int64(-1)}, "FFFFFFFFFFFFFFFF"},
      {"%.4x", {26}, "001A"},
      {"%s", {"abc"}, "abc"},
      {"%s", {String("")}, ""},
      {"%s", {u"w\u00e9de"}, "w\u00e9de"},
      {"%s", {'c'}, "c"},
      {"%s", {U'\u20ac'}, "\u20ac"},
      {"%.2s", {"abc"}, "ab"},
      // Precision and width count characters: "é" is two bytes but one character.
      {"%.2s", {"h\u00e9llo"}, "h\u00e9"},
      {"%4s|", {"\u00e9"}, "   \u00e9|"},
      {"%5s", {"ab"}, "   ab"},
      {"%-5s|", {"ab"}, "ab   |"},
      {"%1s", {"abc"}, "abc"},
      {"%f", {3.14159}, "3.14"},
      {"%.0f", {2.5}, "3"},
      {"%.3f", {-0.0005}, "-0.001"},
      {"%.2f", {-0.001}, "0.00"},
      {"%8.2f", {123.456}, "  123.46"},
      {"%f", {1e20}, "1E20"},
      {"%e", {1000.0}, "1.00000000000000E+003"},
      {"%.3e", {-0.00012345}, "-1.23E-004"},
      {"%g", {0.1}, "0.1"},
      {"%g", {10.0}, "10"},
      {"%g", {1.0 / 3}, "0.333333333333333"},
      {"%g", {1e20}, "1E20"},
      {"%.3g", {1234.0}, "1.23E3"},
      {"%n", {1234567.891}, "1,234,567.89"},
      {"%.0n", {-1234.5}, "-1,235"},
      {"%m", {1234.5}, "$1,234.50"},
      {"%m", {-1234.5}, "($1,234.50)"},
      {"%.0m", {7.0}, "$7"},
      {"%f", {Currency::FromRaw(12345)}, "1.23"},
      {"%m", {Currency::FromRaw(-9223372036854775807LL - 1)}, "($922,337,203,685,477.58)"},
      {"%.4f", {Currency::FromRaw(9223372036854775807LL)}, "922337203685477.5807"},
      {"%f", {TDateTime(1.5)}, "1.50"},
      {"%g", {NAN}, "NAN"},
      {"%f", {-INFINITY}, "-INF"},
      {"%p", {reinterpret_cast<const void*>(0xBEEF)}, "000000000000BEEF"},
      {"%p", {nullptr}, "0000000000000000"},
  };
  for (const TFormatCase& c : cases) EXPECT_EQ(Apply(c), c.Expected) << c.Pattern;
}

// An index moves the position from which later plain specifiers go on. With a, b, c the pattern
// "%1:s %s %0:s %s" takes 1, then 2, then 0, then 1.
TEST(Format, IndexesWidthsFromArguments) {
  EXPECT_EQ(Format("%d %d %0:d %1:d", {10, 20}), "10 20 10 20");
  // A plain specifier continues after the indexed one.
  EXPECT_EQ(Format("%1:s %s %0:s %s", {"a", "b", "c"}), "b c a b");
  // Each '*' takes an argument before the value does: 8 is the width, 2 the precision and 123.456
  // the number.
  EXPECT_EQ(Format("%*.*f", {8, 2, 123.456}), "  123.46");
  EXPECT_EQ(Format("%-*d|", {4, 7}), "7   |");
  EXPECT_EQ(Format("%*d|", {-4, 7}), "7   |");  // a negative width justifies left
  EXPECT_EQ(Format("%.*f", {-1, 2.0}), "2.00");  // a negative precision is the default
  EXPECT_EQ(Format("%0:-6s|", {"ab"}), "ab    |");
  EXPECT_EQ(Format("%.f", {2.4}), "2");  // a point without digits is precision 0
}

TEST(Format, SettingsAndSurplusArguments) {
  // Format picks the settings up when it is called, so they have to be assigned before the checks
  // below.
  FormatSettings.DecimalSeparator = U',';
  FormatSettings.ThousandSeparator = U'\u00a0';
  FormatSettings.CurrencyString = "\u20ac";
  FormatSettings.CurrencyFormat = 3;
  FormatSettings.NegCurrFormat = 8;
  // Applies to %m without a precision: 1234.25 is a tie at one decimal and becomes 1234,3. %n
  // still writes two decimals.
  FormatSettings.CurrencyDecimals = 1;
  EXPECT_EQ(Format("%n", {1234567.5}), "1\u00a0234\u00a0567,50");
  EXPECT_EQ(Format("%m", {1234.25}), "1\u00a0234,3 \u20ac");
  EXPECT_EQ(Format("%m", {-1234.25}), "-1\u00a0234,3 \u20ac");
  EXPECT_EQ(Format("%g", {0.5}), "0,5");
  // Surplus arguments are ignored, so a pattern may use none of them.
  EXPECT_EQ(Format("File name", {""}), "File name");
  // The surplus 3 would not suit %s, but an argument that no specifier takes is not checked.
  EXPECT_EQ(Format("%s", {"a", "b", 3}), "a");
}

TEST(Format, UserTextsAndArgumentsAreNotReinterpreted) {
  // An argument's own '%' signs are data, not specifiers.
  EXPECT_EQ(Format("<%s>", {"100%d %s"}), "<100%d %s>");
  // Bytes that are not UTF-8 pass through untouched and count one character each.
  EXPECT_EQ(Format("%s", {String("\xff\xfe")}), "\xff\xfe");
  EXPECT_EQ(Format("%.1s", {String("\xff\xfe")}), "\xff");
  // These two bytes begin a three-byte character that never ends. They count as two characters, so
  // a width of 3 adds one space.
  EXPECT_EQ(Format("%3s", {String("\xe2\x82")}), " \xe2\x82");
  // The length is given because a String made from the bare literal could end at the NUL.
  EXPECT_EQ(Format("%s", {String("a\0b", 3)}), String("a\0b", 3));
}

// An argument of the wrong kind is refused, not converted: %d rejects 1.5 and "12", and %s rejects
// 1.
TEST(Format, ErrorsRaiseConvertError) {
  struct TErrorCase {
    const char* Pattern;
    std::vector<TVarRec> Args;
    const char* Message;
  };
  // Both texts are patterns themselves; the check below fills in the offending pattern.
  const char* invalid = "Format '%s' invalid or incompatible with argument";
  const char* missing = "No argument for format '%s'";
  // A '*' uses up an argument, so "%*d" with only 5 has a width but no value left. An error in a
  // later specifier fails the whole call, as "%d %d" with one argument shows.
  const std::vector<TErrorCase> cases = {
      {"%d", {1.5}, invalid},
      {"%d", {"12"}, invalid},
      {"%d", {true}, invalid},
      {"%d", {'x'}, invalid},
      {"%x", {Currency::FromRaw(1)}, invalid},
      {"%f", {1}, invalid},
      {"%g", {"1.5"}, invalid},
      {"%s", {1}, invalid},
      {"%s", {true}, invalid},
      {"%s", {2.5}, invalid},
      {"%s", {nullptr}, invalid},
      {"%p", {1}, invalid},
      {"%k", {1}, invalid},
      {"100%", {}, invalid},
      {"%-", {1}, invalid},
      {"%5", {1}, invalid},
      {"%--5d", {1}, invalid},
      {"%*d", {1.5, 2}, invalid},
      {"%99999999d", {1}, invalid},
      {"%d", {}, missing},
      {"%d %d", {1}, missing},
      {"%2:d", {1, 2}, missing},
      {"%*d", {5}, missing},
      {"%.*f", {2}, missing},
  };
  for (const TErrorCase& c : cases) {
    try {
      Format(c.Pattern, c.Args.data(), c.Args.size());
      // Records the failure without leaving the loop, so the remaining rows still run.
      ADD_FAILURE() << c.Pattern << " did not raise";
    } catch (const EConvertError& e) {
      // c.Pattern goes in as an argument, so its own '%' signs stay as they are in the expected
      // message.
      EXPECT_EQ(e.Message(), Format(c.Message, {c.Pattern})) << c.Pattern;
    }
  }
}

TEST(Format, ExceptionCreateFmt) {
  EConvertError e("'%s' is not a valid integer value", {"x1"});
  EXPECT_EQ(e.Message(), "'x1' is not a valid integer value");
  ERangeError r("Index %d is out of bounds [%d..%d]", {5, 0, 3});
  // what() yields a C string, so EXPECT_STREQ is needed to compare characters instead of pointers.
  EXPECT_STREQ(r.what(), "Index 5 is out of bounds [0..3]");
}

}  // namespace
