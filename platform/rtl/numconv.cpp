/*
 * Converts numbers to text and text to numbers. On the way out a value becomes a raw decimal, a
 * string of digits with an exponent, which is rounded once for the wanted layout and then written
 * either in a named format or through a picture string. Extended and Currency differ only in how
 * that raw decimal is made. On the way in, integers are parsed by hand, while floats are checked,
 * rewritten in C notation and given to strtold_l. Separators and currency layout come from the
 * global FormatSettings at the time of each call.
 */
#include "platform/rtl/numconv.h"

#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/rtl/currency.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"

namespace {

constexpr Integer MaxExtendedPrecision = 18;
// A Currency is held as an Int64, whose magnitude has at most 19 digits.
constexpr Integer MaxCurrencyPrecision = 19;

// A value's decimal digits before any rounding: 18 exact significant digits of an Extended,
// all digits of a Currency.
struct TRawDecimal {
  // Infinities and NaN leave Digits empty, just as zero does, so Kind has to be tested before
  // empty digits are taken as zero.
  enum TKind { rkFinite, rkInfinite, rkNaN };
  TKind Kind = rkFinite;
  bool Negative = false;
  String Digits;     // no leading or trailing zeros; "" for zero
  // 123.45 is "12345" with exponent 3, and 0.05 is "5" with exponent -1.
  Integer Exponent = 0;  // value = 0.Digits x 10^Exponent
  Integer MaxPrecision = MaxExtendedPrecision;
};

void StripTrailingZeros(String& d) {
  while (!d.empty() && d.back() == '0') d.pop_back();
}

// Takes the digits from the scientific text of the magnitude: 1234.5 is written with exponent +03
// and becomes "12345" with exponent 4, one higher because the point moves in front of the first
// digit.
TRawDecimal RawFromExtended(Extended v) {
  TRawDecimal r;
  if (std::isnan(v)) {
    r.Kind = TRawDecimal::rkNaN;
    return r;
  }
  r.Negative = std::signbit(v);
  if (std::isinf(v)) {
    r.Kind = TRawDecimal::rkInfinite;
    return r;
  }
  if (v == 0) {
    // Drops the sign of a negative zero, so zero never shows a minus.
    r.Negative = false;
    return r;
  }
  // to_chars is exact and ignores the locale: "d.ddddddddddddddddde[+-]x".
  char buf[64];
  // The precision argument counts the digits after the point; together with the one before it that
  // makes 18.
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific,
                           MaxExtendedPrecision - 1);
  std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
  size_t e = text.find('e');
  r.Digits.push_back(text[0]);
  for (size_t i = 2; i < e; ++i) r.Digits.push_back(text[i]);
  Integer exp = 0;
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exp);
  r.Exponent = exp + 1;
  StripTrailingZeros(r.Digits);
  return r;
}

// The raw integer counts ten-thousandths, hence the 4 taken from the exponent. 12.5 is raw 125000,
// six digits, so the exponent is 2 and the stripped digits are "125"; 0.0005 is raw 5 with
// exponent -3.
TRawDecimal RawFromCurrency(Currency c) {
  TRawDecimal r;
  r.MaxPrecision = MaxCurrencyPrecision;
  Int64 raw = c.Raw();
  if (raw == 0) return r;
  r.Negative = raw < 0;
  // Negating as unsigned also gives the right magnitude for the smallest Int64, whose negative
  // does not fit a signed one.
  uint64_t mag = raw < 0 ? uint64_t(0) - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, mag);
  r.Digits.assign(buf, res.ptr);
  r.Exponent = static_cast<Integer>(r.Digits.size()) - 4;
  // Must follow the exponent, which is computed from the full digit count.
  StripTrailingZeros(r.Digits);
  return r;
}

// Rounds the raw digits to Precision significant digits and Decimals places after the point,
// halves away from zero.
TFloatRec RoundRaw(const TRawDecimal& raw, Integer precision, Integer decimals) {
  TFloatRec rec;
  if (raw.Kind == TRawDecimal::rkNaN) {
    rec.Exponent = FloatRecNaN;
    return rec;
  }
  if (raw.Kind == TRawDecimal::rkInfinite) {
    rec.Exponent = FloatRecInf;
    rec.Negative = raw.Negative;
    return rec;
  }
  if (raw.Digits.empty()) return rec;
  precision = std::clamp(precision, 1, raw.MaxPrecision);
  // How many leading digits survive, by whichever limit is tighter. 1234.567 with precision 15 and
  // 2 decimals keeps min(15, 4 + 2) = 6 digits and rounds to 1234.57. The sum is 64-bit so that a
  // large Decimals cannot overflow it.
  Int64 keep = std::min<Int64>(precision, Int64(raw.Exponent) + decimals);
  // The first dropped place lies before the first digit, so it is a 0 and the value rounds to
  // zero: 0.0004 at 2 decimals gives -1. With exactly 0 kept the first digit still decides, and
  // 0.005 becomes 0.01.
  if (keep < 0) return rec;
  String d = raw.Digits;
  Integer exp = raw.Exponent;
  if (keep < static_cast<Int64>(d.size())) {
    bool up = d[static_cast<size_t>(keep)] >= '5';
    d.resize(static_cast<size_t>(keep));
    if (up) {
      Int64 i = keep - 1;
      while (i >= 0 && d[static_cast<size_t>(i)] == '9') d[static_cast<size_t>(i--)] = '0';
      // The carry ran off the front: 0.996 at 2 decimals turns 99 into 00, then into 100 with
      // exponent 1, which is 1.00. The same branch makes the single digit 1 when no digit was
      // kept.
      if (i < 0) {
        d.insert(d.begin(), '1');
        ++exp;
      } else {
        ++d[static_cast<size_t>(i)];
      }
    }
  }
  StripTrailingZeros(d);
  if (d.empty()) return rec;  // rounded to zero: unsigned
  rec.Digits = d;
  rec.Exponent = exp;
  rec.Negative = raw.Negative;
  return rec;
}

String SpecialText(const TFloatRec& rec) {
  if (rec.Exponent == FloatRecNaN) return "NAN";
  return rec.Negative ? "-INF" : "INF";
}

// The two markers sit in Exponent, so this test has to come before Exponent is used as the
// position of the point.
bool IsSpecial(const TFloatRec& rec) {
  return rec.Exponent == FloatRecNaN || rec.Exponent == FloatRecInf;
}

// Expects an exponent without its sign, which the callers write themselves. The width is a minimum
// of at most 4 and longer exponents are not cut: 7 with width 3 gives "007".
String ExponentDigits(Integer exp, Integer minDigits) {
  String s = std::to_string(exp);
  minDigits = std::clamp(minDigits, 0, 4);
  if (static_cast<Integer>(s.size()) < minDigits) s.insert(0, static_cast<size_t>(minDigits) - s.size(), '0');
  return s;
}

// rec already rounded to `precision` significant digits.
String GeneralText(const TFloatRec& rec, Integer precision, Integer digits) {
  if (rec.Digits.empty()) return "0";
  const String dec = SeparatorText(FormatSettings.DecimalSeparator);
  const String& d = rec.Digits;
  const Integer n = static_cast<Integer>(d.size());
  String out = rec.Negative ? "-" : "";
  // Scientific form is used when the integer part has more digits than the precision, or below
  // 0.0001: 0.0001 has exponent -3 and stays fixed, while 0.00001 is written "1E-5".
  if (rec.Exponent > precision || rec.Exponent < -3) {
    out += d[0];
    if (n > 1) out += dec + d.substr(1);
    out += 'E';
    // The record puts the point before the first digit and this text puts it after, hence one
    // less.
    Integer e = rec.Exponent - 1;
    if (e < 0) {
      out += '-';
      e = -e;
    }
    out += ExponentDigits(e, digits);
  } else if (rec.Exponent <= 0) {
    // 0.05 has exponent -1, so one zero goes between the separator and the 5.
    out += "0" + dec + String(static_cast<size_t>(-rec.Exponent), '0') + d;
  } else if (n <= rec.Exponent) {
    // Zeros stripped from the integer part are put back: "12" with exponent 4 is 1200.
    out += d + String(static_cast<size_t>(rec.Exponent - n), '0');
  } else {
    out += d.substr(0, static_cast<size_t>(rec.Exponent)) + dec +
           d.substr(static_cast<size_t>(rec.Exponent));
  }
  return out;
}

// Pads the mantissa to the full precision, which the caller has clamped to at least 1, so there is
// a first digit even for zero: precision 3 gives "0.00E+0". The exponent carries its sign in both
// directions and has at least one digit, as in "1.2345E+003" for a width of 3.
String ExponentText(const TFloatRec& rec, Integer precision, Integer digits) {
  String d = rec.Digits;
  if (static_cast<Integer>(d.size()) < precision) d.append(static_cast<size_t>(precision) - d.size(), '0');
  Integer e = rec.Digits.empty() ? 0 : rec.Exponent - 1;
  String out = rec.Negative ? "-" : "";
  out += d[0];
  if (precision > 1) out += SeparatorText(FormatSettings.DecimalSeparator) + d.substr(1);
  out += 'E';
  out += e < 0 ? '-' : '+';
  out += ExponentDigits(e < 0 ? -e : e, std::max(digits, 1));
  return out;
}

// Integer digits with thousands separators when asked for.
String GroupThousands(const String& intDigits) {
  const String sep = SeparatorText(FormatSettings.ThousandSeparator);
  // A separator character of 0 yields empty text and so turns grouping off.
  if (sep.empty() || intDigits.size() <= 3) return intDigits;
  String out;
  const size_t n = intDigits.size();
  for (size_t i = 0; i < n; ++i) {
    out += intDigits[i];
    // Counts the digits still to come, so groups are formed from the right: in 1234567 the
    // separators follow the 1, with six left, and the 4, with three left.
    if (i + 1 < n && (n - 1 - i) % 3 == 0) out += sep;
  }
  return out;
}

// The unsigned fixed-point text of rec with `digits` decimals.
String FixedMagnitude(const TFloatRec& rec, Integer digits, bool thousands) {
  const String& d = rec.Digits;
  String intPart;
  if (rec.Digits.empty() || rec.Exponent <= 0) {
    intPart = "0";
  } else {
    for (Integer i = 0; i < rec.Exponent; ++i)
      intPart += i < static_cast<Integer>(d.size()) ? d[static_cast<size_t>(i)] : '0';
  }
  String out = thousands ? GroupThousands(intPart) : intPart;
  if (digits > 0) {
    out += SeparatorText(FormatSettings.DecimalSeparator);
    for (Integer i = 0; i < digits; ++i) {
      // Index of the digit at this decimal place. It is negative for the zeros right after the
      // point, so 0.05 with exponent -1 gives -1 and then 0, and it passes the end where stripped
      // zeros belong.
      Int64 k = Int64(rec.Exponent) + i;
      out += (rec.Digits.empty() || k < 0 || k >= static_cast<Int64>(d.size())) ? '0' : d[static_cast<size_t>(k)];
    }
  }
  return out;
}

// Places the currency string around an amount as CurrencyFormat / NegCurrFormat say:
//   CurrencyFormat  0 "$1"  1 "1$"  2 "$ 1"  3 "1 $"
//   NegCurrFormat   0 "($1)"  1 "-$1"  2 "$-1"  3 "$1-"  4 "(1$)"  5 "-1$"  6 "1-$"  7 "1$-"
//                   8 "-1 $"  9 "-$ 1" 10 "1 $-" 11 "$ 1-" 12 "$ -1" 13 "1- $" 14 "($ 1)" 15 "(1 $)"
// An out-of-range setting counts as 0.
String CurrencyText(const String& amount, bool negative) {
  static const char* const Positive[] = {"$1", "1$", "$ 1", "1 $"};
  static const char* const Negative[] = {"($1)", "-$1",  "$-1",  "$1-",  "(1$)", "-1$",
                                         "1-$",  "1$-",  "-1 $", "-$ 1", "1 $-", "$ 1-",
                                         "$ -1", "1- $", "($ 1)", "(1 $)"};
  const char* pattern = negative ? Negative[FormatSettings.NegCurrFormat < 16 ? FormatSettings.NegCurrFormat : 0]
                                 : Positive[FormatSettings.CurrencyFormat < 4 ? FormatSettings.CurrencyFormat : 0];
  String out;
  // '$' and '1' are slots for the currency string and the amount; other characters are copied. The
  // amount comes in unsigned, since the pattern supplies the minus or the brackets: layout 5 turns
  // 1.50 into "-1.50$".
  for (const char* p = pattern; *p; ++p) {
    if (*p == '$')
      out += FormatSettings.CurrencyString;
    else if (*p == '1')
      out += amount;
    else
      out += *p;
  }
  return out;
}

// Rounds once for the chosen format and hands the record to the matching writer. Special values
// are caught right after rounding, before a writer could read their marker exponent as a position.
// A format value outside the listed ones is treated as general.
String RawToText(const TRawDecimal& raw, TFloatFormat format, Integer precision, Integer digits) {
  precision = std::clamp(precision, 1, raw.MaxPrecision);
  switch (format) {
    case ffExponent: {
      // 9999 decimals is beyond any digit kept here, so the precision alone limits the rounding.
      TFloatRec rec = RoundRaw(raw, precision, 9999);
      return IsSpecial(rec) ? SpecialText(rec) : ExponentText(rec, precision, digits);
    }
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
      digits = std::clamp(digits, 0, 18);
      TFloatRec rec = RoundRaw(raw, precision, digits);
      if (IsSpecial(rec)) return SpecialText(rec);
      // The integer part has more digits than the precision vouches for, so the value is rounded
      // again without a decimal limit and written in scientific form: 123456 at precision 3 gives
      // "1.23E5", without grouping or currency string.
      if (rec.Exponent > precision) return GeneralText(RoundRaw(raw, precision, 9999), precision, 0);
      String amount = FixedMagnitude(rec, digits, format != ffFixed);
      if (format == ffCurrency) return CurrencyText(amount, rec.Negative);
      return rec.Negative ? "-" + amount : amount;
    }
    case ffGeneral:
    default: {
      TFloatRec rec = RoundRaw(raw, precision, 9999);
      return IsSpecial(rec) ? SpecialText(rec) : GeneralText(rec, precision, digits);
    }
  }
}

// ---- picture formats ----

struct TSection {
  // A view into the format string, which has to outlive the section.
  std::string_view Text;
  Integer IntPlaces = 0;    // '0' and '#' before the decimal point
  // -1 means that no integer digit is forced, so 0.5 under "#.##" shows as ".5" after a '.'
  // separator.
  Integer FirstIntZero = -1;  // index of the first '0' among them
  Integer DecPlaces = 0;
  // Decimals up to here are shown even when zero; those after it only while non-zero digits
  // remain. "0.0#" has 2 places and a last zero of 1.
  Integer LastDecZero = 0;  // 1-based index of the last '0' after the point, 0 for none
  bool Thousands = false;
  bool Scientific = false;
};

// Skips a quoted literal starting at i (the quote); returns the index after the closing quote.
size_t SkipQuoted(std::string_view s, size_t i) {
  char q = s[i];
  size_t j = s.find(q, i + 1);
  // An unclosed quote makes the rest of the text literal.
  return j == std::string_view::npos ? s.size() : j + 1;
}

// The sign after the letter is required, so the E of a plain word such as EUR stays ordinary text.
bool IsExponentAt(std::string_view s, size_t i) {
  return (s[i] == 'E' || s[i] == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-');
}

// Cuts at semicolons outside quotes and returns one to three views, some possibly empty. Text
// after a third semicolon is ignored.
std::vector<std::string_view> SplitSections(std::string_view fmt) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (size_t i = 0; i < fmt.size();) {
    if (fmt[i] == '\'' || fmt[i] == '"') {
      i = SkipQuoted(fmt, i);
    } else if (fmt[i] == ';') {
      out.push_back(fmt.substr(start, i - start));
      start = ++i;
      if (out.size() == 3) return out;
    } else {
      ++i;
    }
  }
  out.push_back(fmt.substr(start));
  if (out.size() > 3) out.resize(3);
  return out;
}

// Counts what the section asks for before any digit is written. It has to step over quotes and the
// exponent mark just as EmitSection does, or the counts would not match the placeholders met
// there. "#,##0.00" gives 4 integer places with the first '0' at index 3, 2 decimals with the last
// '0' at 2, and grouping.
TSection AnalyzeSection(std::string_view text) {
  TSection s;
  s.Text = text;
  bool afterPoint = false;
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    if (c == '\'' || c == '"') {
      i = SkipQuoted(text, i);
      continue;
    }
    if (IsExponentAt(text, i)) {
      if (!s.Scientific) {
        s.Scientific = true;
        i += 2;
        while (i < text.size() && text[i] == '0') ++i;  // exponent digits, not placeholders
        continue;
      }
    } else if (c == '0' || c == '#') {
      if (afterPoint) {
        ++s.DecPlaces;
        if (c == '0') s.LastDecZero = s.DecPlaces;
      } else {
        if (c == '0' && s.FirstIntZero < 0) s.FirstIntZero = s.IntPlaces;
        ++s.IntPlaces;
      }
    } else if (c == '.') {
      afterPoint = true;
    } else if (c == ',') {
      s.Thousands = true;
    }
    ++i;
  }
  return s;
}

// Works in two stages: it first splits the rounded digits into integer and decimal parts and
// settles how many of each are shown, then walks the section text, replacing placeholders and
// copying literals. rec must already be rounded to what the section can show.
String EmitSection(const TSection& s, const TFloatRec& rec, bool showMinus) {
  // Integer digits and decimal digits of the value as this section lays it out.
  String intDigits, fracDigits;
  Integer shownExp = 0;
  const String& d = rec.Digits;
  if (s.Scientific) {
    // The mantissa fills all the placeholders, and the exponent makes up for the integer ones.
    // Under "0.00E+00", 1234.5 is rounded to 123 with exponent 4, split into 1 and 23, and shown
    // with exponent 4 - 1 = 3 as "1.23E+03".
    Integer total = std::max(1, s.IntPlaces + s.DecPlaces);
    String mant = d;
    if (static_cast<Integer>(mant.size()) < total) mant.append(static_cast<size_t>(total) - mant.size(), '0');
    intDigits = mant.substr(0, static_cast<size_t>(std::min(s.IntPlaces, total)));
    fracDigits = mant.substr(intDigits.size());
    shownExp = d.empty() ? 0 : rec.Exponent - s.IntPlaces;
  } else {
    for (Integer i = 0; i < rec.Exponent; ++i)
      intDigits += i < static_cast<Integer>(d.size()) ? d[static_cast<size_t>(i)] : '0';
    for (Integer i = 0; i < s.DecPlaces; ++i) {
      Int64 k = Int64(rec.Exponent) + i;
      fracDigits += (d.empty() || k < 0 || k >= static_cast<Int64>(d.size())) ? '0' : d[static_cast<size_t>(k)];
    }
  }
  // Leading zeros up to the first '0' placeholder; extra digits go to the first placeholder.
  const Integer K = static_cast<Integer>(intDigits.size());
  Integer N = K;
  // Everything from the first '0' to the point must be filled: "000" has 3 - 0 = 3 such places, so
  // 7 becomes 007.
  if (s.FirstIntZero >= 0) N = std::max(N, s.IntPlaces - s.FirstIntZero);
  const String digits = String(static_cast<size_t>(N - K), '0') + intDigits;
  // Decimals shown: up to the last '0' placeholder, then while non-zero digits remain.
  Integer M = s.LastDecZero;
  // Searches backwards for the last non-zero decimal beyond the forced ones: under "0.0##", 1.25
  // has decimals 250 and shows two, while 1.5 has 500 and shows one.
  for (Integer i = static_cast<Integer>(fracDigits.size()); i > M; --i)
    if (fracDigits[static_cast<size_t>(i - 1)] != '0') {
      M = i;
      break;
    }

  const String dec = SeparatorText(FormatSettings.DecimalSeparator);
  const String thou = s.Thousands ? SeparatorText(FormatSettings.ThousandSeparator) : String();
  String out = showMinus ? "-" : "";
  auto putIntDigit = [&](Integer idx) {
    out += digits[static_cast<size_t>(idx)];
    // Separators depend on the digits left to the right, not on where the commas stand in the
    // picture.
    if (!thou.empty() && idx + 1 < N && (N - 1 - idx) % 3 == 0) out += thou;
  };
  Integer intPos = 0, decPos = 0;
  bool afterPoint = false, pointDone = false, expDone = false;
  std::string_view t = s.Text;
  for (size_t i = 0; i < t.size();) {
    char c = t[i];
    if (c == '\'' || c == '"') {
      size_t end = SkipQuoted(t, i);
      // Leaves out the closing quote if there is one. The end > i + 1 test keeps a lone quote at
      // the end of the text from counting as its own closing quote.
      size_t close = (end <= t.size() && end > i + 1 && t[end - 1] == c) ? end - 1 : end;
      out.append(t.substr(i + 1, close - i - 1));
      i = end;
      continue;
    }
    // Only the first exponent mark is replaced; a later one is copied as text and its zeros act as
    // placeholders, as they were counted.
    if (!expDone && IsExponentAt(t, i)) {
      expDone = true;
      bool alwaysSign = t[i + 1] == '+';
      out += c;
      i += 2;
      Integer minDigits = 0;
      while (i < t.size() && t[i] == '0') {
        ++minDigits;
        ++i;
      }
      if (shownExp < 0)
        out += '-';
      else if (alwaysSign)
        out += '+';
      out += ExponentDigits(shownExp < 0 ? -shownExp : shownExp, std::max(1, minDigits));
      continue;
    }
    if (c == '0' || c == '#') {
      if (!afterPoint) {
        // Placeholder intPos covers digit N - IntPlaces + intPos; the first one takes every
        // digit beyond the placeholders.
        Integer idx = N - s.IntPlaces + intPos;
        if (intPos == 0)
          for (Integer k = 0; k < idx; ++k) putIntDigit(k);
        // A negative index is a '#' with no digit to show: for 7 under "#,##0" the indexes run -3,
        // -2, -1, 0 and only the last writes. For 12345 the first index is 1, so digit 0 goes out
        // ahead of it.
        if (idx >= 0) putIntDigit(idx);
        ++intPos;
      } else {
        if (decPos < M) out += fracDigits[static_cast<size_t>(decPos)];
        ++decPos;
      }
    } else if (c == '.') {
      if (!pointDone) {
        pointDone = afterPoint = true;
        // With no integer placeholder the whole integer part is written at the point: 12.5 under
        // ".00" gives "12.50". A section with neither placeholders nor a point shows just its
        // literals.
        if (s.IntPlaces == 0)
          for (Integer k = 0; k < N; ++k) putIntDigit(k);
        if (M > 0) out += dec;
      }
    } else if (c != ',') {
      out += c;
    }
    ++i;
  }
  return out;
}

// Picks a section by sign, in the order positive, negative, zero, rounds the value to that
// section's places and writes it. Infinities and NaN bypass the picture, and an empty picture
// means the general form with 15 digits.
String RawToPicture(const String& format, const TRawDecimal& raw) {
  if (format.empty()) return RawToText(raw, ffGeneral, 15, 0);
  if (raw.Kind == TRawDecimal::rkNaN) return "NAN";
  if (raw.Kind == TRawDecimal::rkInfinite) return raw.Negative ? "-INF" : "INF";
  std::vector<std::string_view> sections = SplitSections(format);
  auto present = [&](size_t i) { return i < sections.size() && !sections[i].empty(); };
  size_t index = 0;
  bool showMinus = false;
  if (raw.Digits.empty()) {
    index = present(2) ? 2 : 0;
  } else if (raw.Negative) {
    // A negative section shows the sign in its own way, so no minus is added: -5 under "0;(0)"
    // gives "(5)". Without one the positive section is used with a minus in front.
    if (present(1))
      index = 1;
    else
      showMinus = true;
  }
  TSection s = AnalyzeSection(sections[index]);
  auto roundFor = [&](const TSection& sec) {
    if (sec.Scientific) return RoundRaw(raw, std::min(MaxExtendedPrecision, std::max(1, sec.IntPlaces + sec.DecPlaces)), 9999);
    return RoundRaw(raw, raw.MaxPrecision, sec.DecPlaces);
  };
  TFloatRec rec = roundFor(s);
  // Too many integer digits for a picture: the general form says it best.
  if (!s.Scientific && rec.Exponent > MaxExtendedPrecision) return RawToText(raw, ffGeneral, 15, 0);
  // Rounding can bring a negative value to zero after its section was chosen: -0.001 under
  // "0.00;(0.00)" goes back to the first section and shows "0.00". The record has no digits, so it
  // need not be rounded again for the new section.
  if (rec.Digits.empty()) {
    // A zero looks like a zero: the zero section, else the positive one, never a minus sign.
    showMinus = false;
    if (index != 2 && present(2))
      s = AnalyzeSection(sections[2]);
    else if (index == 1)
      s = AnalyzeSection(sections[0]);
  }
  return EmitSection(s, rec, showMinus);
}

// ---- parsing ----

// A C locale for strtold, so that the process locale never changes what a text means.
locale_t CLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

// Accepts leading spaces, one sign, an optional "$" or "0x" prefix and then digits up to the end;
// trailing spaces are refused. value is written only on success.
template <class T>
bool ParseInteger(const String& S, T& value) {
  using U = std::make_unsigned_t<T>;
  size_t i = 0;
  const size_t n = S.size();
  while (i < n && S[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (S[i] == '+' || S[i] == '-')) negative = S[i++] == '-';
  bool hex = false;
  if (i < n && S[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < n && S[i] == '0' && (S[i + 1] == 'x' || S[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i == n) return false;
  U mag = 0;
  // The largest magnitude allowed. Decimal texts get the signed range, with one more on the
  // negative side; hexadecimal ones get all the bits, so "$FFFFFFFF" read into an Integer is -1.
  const U limit = hex ? std::numeric_limits<U>::max()
                      : static_cast<U>(static_cast<U>(std::numeric_limits<T>::max()) + (negative ? 1 : 0));
  const unsigned base = hex ? 16 : 10;
  for (; i < n; ++i) {
    char c = S[i];
    unsigned digit;
    if (c >= '0' && c <= '9')
      digit = static_cast<unsigned>(c - '0');
    else if (hex && c >= 'a' && c <= 'f')
      digit = static_cast<unsigned>(c - 'a' + 10);
    else if (hex && c >= 'A' && c <= 'F')
      digit = static_cast<unsigned>(c - 'A' + 10);
    else
      return false;
    // Tested before multiplying, so mag itself cannot wrap. For "2147483648" the last step
    // compares 214748364 with (2147483647 - 8) / 10 = 214748363 and refuses.
    if (mag > (limit - digit) / base) return false;
    mag = static_cast<U>(mag * base + digit);
  }
  // Two's complement wrap-around gives the bit pattern for hexadecimal texts and the
  // minimum value for "-2147483648".
  value = static_cast<T>(negative ? static_cast<U>(U(0) - mag) : mag);
  return true;
}

// Folds only a to z, byte by byte, so the result does not depend on a locale.
bool EqualsNoCaseAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

// Encodes one code point as UTF-8 because separators may lie outside ASCII: U+00A0 becomes the
// bytes C2 A0. Surrogates and values above 10FFFF turn into U+FFFD, and 0 gives empty text, which
// the callers take as no separator.
String SeparatorText(Char c) {
  String out;
  uint32_t cp = c;
  if (cp == 0) return out;
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

void FloatToDecimal(TFloatRec& Result, Extended Value, Integer Precision, Integer Decimals) {
  Result = RoundRaw(RawFromExtended(Value), std::clamp(Precision, 1, MaxExtendedPrecision), Decimals);
}

void FloatToDecimal(TFloatRec& Result, Currency Value, Integer Precision, Integer Decimals) {
  Result = RoundRaw(RawFromCurrency(Value), std::clamp(Precision, 1, MaxCurrencyPrecision), Decimals);
}

// ---- integers ----

String IntToStr(Integer Value) { return std::to_string(Value); }
String IntToStr(Int64 Value) { return std::to_string(Value); }

namespace {
// Digits is a minimum width: shorter values get leading zeros and longer ones are not cut.
String HexDigits(uint64_t v, Integer digits) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, v, 16);
  String s(buf, res.ptr);
  for (char& c : s)
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 32);
  // A width beyond any value's digits is only padding; keep it sane.
  digits = std::clamp(digits, 0, 64);
  if (static_cast<Integer>(s.size()) < digits) s.insert(0, static_cast<size_t>(digits) - s.size(), '0');
  return s;
}
}  // namespace

// Going through the 32-bit unsigned type keeps -1 at "FFFFFFFF"; widening it directly would fill
// 16 digits.
String IntToHex(Integer Value, Integer Digits) { return HexDigits(static_cast<uint32_t>(Value), Digits); }
String IntToHex(Int64 Value, Integer Digits) { return HexDigits(static_cast<uint64_t>(Value), Digits); }

bool TryStrToInt(const String& S, Integer& Value) { return ParseInteger(S, Value); }
bool TryStrToInt64(const String& S, Int64& Value) { return ParseInteger(S, Value); }

Integer StrToInt(const String& S) {
  Integer v;
  // v is unset after a failed parse, so it is read only once the call has succeeded.
  if (!TryStrToInt(S, v)) throw EConvertError("'%s' is not a valid integer value", {S});
  return v;
}

Int64 StrToInt64(const String& S) {
  Int64 v;
  if (!TryStrToInt64(S, v)) throw EConvertError("'%s' is not a valid integer value", {S});
  return v;
}

Integer StrToIntDef(const String& S, Integer Default) {
  Integer v;
  return TryStrToInt(S, v) ? v : Default;
}

Int64 StrToInt64Def(const String& S, Int64 Default) {
  Int64 v;
  return TryStrToInt64(S, v) ? v : Default;
}

// ---- floats ----

bool TextToFloat(const String& S, Extended& Value) {
  size_t i = 0, n = S.size();
  while (i < n && S[i] == ' ') ++i;
  while (n > i && S[n - 1] == ' ') --n;
  std::string_view body(S.data() + i, n - i);
  // The words FloatToStr writes for the special values.
  if (EqualsNoCaseAscii(body, "INF") || EqualsNoCaseAscii(body, "+INF")) {
    Value = HUGE_VALL;
    return true;
  }
  if (EqualsNoCaseAscii(body, "-INF")) {
    Value = -HUGE_VALL;
    return true;
  }
  if (EqualsNoCaseAscii(body, "NAN")) {
    Value = std::numeric_limits<Extended>::quiet_NaN();
    return true;
  }
  // Only this separator is accepted as the decimal point; with ',' set, "1.5" is refused.
  const String dec = SeparatorText(FormatSettings.DecimalSeparator);
  // Rebuilt in C notation for strtold_l.
  String c;
  size_t j = 0;
  const size_t m = body.size();
  if (j < m && (body[j] == '+' || body[j] == '-')) c += body[j++];
  // Counts digits on both sides of the point, so ".5" and "5." pass while "." alone does not.
  size_t mantDigits = 0;
  while (j < m && body[j] >= '0' && body[j] <= '9') {
    c += body[j++];
    ++mantDigits;
  }
  if (!dec.empty() && body.substr(j, dec.size()) == dec) {
    j += dec.size();
    c += '.';
    while (j < m && body[j] >= '0' && body[j] <= '9') {
      c += body[j++];
      ++mantDigits;
    }
  }
  if (mantDigits == 0) return false;
  if (j < m && (body[j] == 'e' || body[j] == 'E')) {
    c += 'e';
    ++j;
    if (j < m && (body[j] == '+' || body[j] == '-')) c += body[j++];
    size_t expDigits = 0;
    while (j < m && body[j] >= '0' && body[j] <= '9') {
      c += body[j++];
      ++expDigits;
    }
    if (expDigits == 0) return false;
  }
  // Leftover characters make the whole text invalid, which also rules out thousands separators.
  if (j != m) return false;
  errno = 0;
  char* end = nullptr;
  Extended v = strtold_l(c.c_str(), &end, CLocale());
  if (end != c.c_str() + c.size()) return false;
  if (std::isinf(v)) return false;  // beyond Extended's range
  if (v == 0) v = 0;                // no negative zero from "-0" or an underflow
  Value = v;
  return true;
}

bool TryStrToFloat(const String& S, Extended& Value) { return TextToFloat(S, Value); }

bool TryStrToFloat(const String& S, Double& Value) {
  Extended v;
  if (!TextToFloat(S, v)) return false;
  // A finite value beyond Double's range is refused instead of being narrowed, while the word INF
  // still yields an infinity.
  if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<Double>::max()) return false;
  Value = static_cast<Double>(v);
  return true;
}

Extended StrToFloat(const String& S) {
  Extended v;
  if (!TextToFloat(S, v)) throw EConvertError("'%s' is not a valid floating point value", {S});
  return v;
}

Extended StrToFloatDef(const String& S, Extended Default) {
  Extended v;
  return TextToFloat(S, v) ? v : Default;
}

String FloatToText(Extended Value, TFloatFormat Format, Integer Precision, Integer Digits) {
  return RawToText(RawFromExtended(Value), Format, Precision, Digits);
}

String FloatToText(Currency Value, TFloatFormat Format, Integer Precision, Integer Digits) {
  return RawToText(RawFromCurrency(Value), Format, Precision, Digits);
}

String FloatToStrF(Extended Value, TFloatFormat Format, Integer Precision, Integer Digits) {
  return FloatToText(Value, Format, Precision, Digits);
}

// 15 digits hide the binary tail of a value that came from a double, so 0.1 reads "0.1".
String FloatToStr(Extended Value) { return FloatToText(Value, ffGeneral, 15, 0); }

String FormatFloat(const String& Format, Extended Value) { return RawToPicture(Format, RawFromExtended(Value)); }

String FormatCurr(const String& Format, Currency Value) { return RawToPicture(Format, RawFromCurrency(Value)); }

// ---- Booleans ----

String BoolToStr(bool B, bool UseBoolStrs) {
  if (UseBoolStrs) return B ? DefaultTrueBoolStr : DefaultFalseBoolStr;
  return B ? "-1" : "0";
}

// Tries the two words first, then any number TextToFloat accepts: non-zero is true, so the "-1"
// and "0" of BoolToStr read back. NaN is refused, being neither.
bool TryStrToBool(const String& S, bool& Value) {
  if (EqualsNoCaseAscii(S, DefaultTrueBoolStr)) {
    Value = true;
    return true;
  }
  if (EqualsNoCaseAscii(S, DefaultFalseBoolStr)) {
    Value = false;
    return true;
  }
  Extended v;
  if (TextToFloat(S, v) && !std::isnan(v)) {
    Value = v != 0;
    return true;
  }
  return false;
}

bool StrToBool(const String& S) {
  bool v;
  if (!TryStrToBool(S, v)) throw EConvertError("'%s' is not a valid boolean value", {S});
  return v;
}

bool StrToBoolDef(const String& S, bool Default) {
  bool v;
  return TryStrToBool(S, v) ? v : Default;
}
