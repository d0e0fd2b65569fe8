#include "platform/rtl/bcd.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "platform/rtl/formatsettings.h"
#include "platform/rtl/mathx.h"
#include "platform/rtl/numconv.h"

namespace {

__extension__ typedef __int128 Int128;

constexpr const char* SInvalidBcd = "Invalid BCD value";
constexpr const char* SBcdOverflow = "BCD overflow";
constexpr const char* SBcdPrecision = "Invalid BCD precision or scale";

// A decimal being worked on: (-1)^Negative x Digits x 10^-Places, Digits in ASCII. Leading
// zeros may be present until Trim removes them; an empty Digits is zero.
struct TDecimal {
  bool Negative = false;
  String Digits;
  Integer Places = 0;

  bool IsZero() const { return Digits.find_first_not_of('0') == String::npos; }
  Integer WholeCount() const { return static_cast<Integer>(Digits.size()) - Places; }
};

// Every place has its digit: 0.05 is "05" with two places, never "5".
void PadPlaces(TDecimal& d) {
  if (static_cast<Integer>(d.Digits.size()) < d.Places)
    d.Digits.insert(0, static_cast<size_t>(d.Places) - d.Digits.size(), '0');
}

// Drops the zeros before the point; a zero loses its sign.
void Trim(TDecimal& d) {
  PadPlaces(d);
  size_t lead = 0;
  while (lead < d.Digits.size() && static_cast<Integer>(d.Digits.size() - lead) > d.Places &&
         d.Digits[lead] == '0')
    ++lead;
  d.Digits.erase(0, lead);
  if (d.IsZero()) d.Negative = false;
}

// Changes the number of places: more pads with zeros, fewer rounds half to even (or cuts
// toward zero with truncate). A carry may add a digit in front.
void Rescale(TDecimal& d, Integer places, bool truncate = false) {
  PadPlaces(d);
  if (places >= d.Places) {
    d.Digits.append(static_cast<size_t>(places - d.Places), '0');
    d.Places = places;
    return;
  }
  Integer drop = d.Places - places;
  size_t keep = d.Digits.size() - static_cast<size_t>(drop);
  bool up = false;
  if (!truncate) {
    char first = d.Digits[keep];
    if (first > '5') {
      up = true;
    } else if (first == '5') {
      bool above = d.Digits.find_first_not_of('0', keep + 1) != String::npos;
      bool odd = keep > 0 && ((d.Digits[keep - 1] - '0') % 2) != 0;
      up = above || odd;
    }
  }
  d.Digits.erase(keep);
  d.Places = places;
  if (up) {
    size_t i = keep;
    while (i > 0 && d.Digits[i - 1] == '9') d.Digits[--i] = '0';
    if (i == 0) d.Digits.insert(d.Digits.begin(), '1');
    else ++d.Digits[i - 1];
  }
  if (d.IsZero()) d.Negative = false;
}

// Reads a record; False for one that breaks the layout.
bool Decode(const TBcd& bcd, TDecimal& d) {
  Integer precision = bcd.Precision;
  Integer places = bcd.SignSpecialPlaces & 0x3F;
  if (precision > MaxFMTBcdFractionSize || places > precision) return false;
  d.Negative = (bcd.SignSpecialPlaces & 0x80) != 0;
  d.Places = places;
  d.Digits.clear();
  for (Integer i = 0; i < precision; ++i) {
    Byte b = bcd.Fraction[i / 2];
    Byte nibble = (i % 2 == 0) ? (b >> 4) : (b & 0x0F);
    if (nibble > 9) return false;
    d.Digits.push_back(static_cast<char>('0' + nibble));
  }
  if (d.IsZero()) d.Negative = false;
  return true;
}

TDecimal DecodeOrRaise(const TBcd& bcd) {
  TDecimal d;
  if (!Decode(bcd, d)) throw EBcdException(SInvalidBcd);
  return d;
}

// Writes the digits as they stand (no trimming); they must fit the record.
void Encode(const TDecimal& d, TBcd& bcd) {
  bcd = NullBcd;
  TDecimal z = d;
  if (z.Digits.empty()) z.Digits.push_back('0');
  bcd.Precision = static_cast<Byte>(z.Digits.size());
  bcd.SignSpecialPlaces = static_cast<Byte>(z.Places & 0x3F);
  if (z.Negative && !z.IsZero()) bcd.SignSpecialPlaces |= 0x80;
  for (size_t i = 0; i < z.Digits.size(); ++i) {
    Byte nibble = static_cast<Byte>(z.Digits[i] - '0');
    bcd.Fraction[i / 2] |= static_cast<Byte>((i % 2 == 0) ? (nibble << 4) : nibble);
  }
}

bool Fits(const TDecimal& d) {
  return static_cast<Integer>(d.Digits.size()) <= MaxFMTBcdFractionSize && d.Places <= MaxBcdScale;
}

// Makes a trimmed decimal fit a record by rounding places off, half to even; False when the
// whole part alone is too long.
bool RoundToFit(TDecimal& d) {
  if (d.Places > MaxBcdScale) {
    Rescale(d, MaxBcdScale);
    Trim(d);
  }
  while (static_cast<Integer>(d.Digits.size()) > MaxFMTBcdFractionSize) {
    Integer excess = static_cast<Integer>(d.Digits.size()) - MaxFMTBcdFractionSize;
    if (excess > d.Places) return false;
    Rescale(d, d.Places - excess);
    Trim(d);
  }
  return true;
}

// The magnitude of a decimal with no places, if it has at most 19 digits.
bool WholeMagnitude(const TDecimal& d, Int128& mag) {
  size_t first = d.Digits.find_first_not_of('0');
  if (first == String::npos) {
    mag = 0;
    return true;
  }
  if (d.Digits.size() - first > 19) return false;
  mag = 0;
  for (size_t i = first; i < d.Digits.size(); ++i) mag = mag * 10 + (d.Digits[i] - '0');
  return true;
}

TDecimal FromMagnitude(bool negative, UInt64 mag, Integer places) {
  TDecimal d;
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, mag);
  d.Digits.assign(buf, res.ptr);
  d.Negative = negative && mag != 0;
  d.Places = places;
  PadPlaces(d);
  return d;
}

UInt64 Magnitude(Int64 v) {
  return v < 0 ? UInt64(0) - static_cast<UInt64>(v) : static_cast<UInt64>(v);
}

bool ValidShape(Integer precision, Integer scale) {
  return precision >= 1 && precision <= MaxFMTBcdFractionSize && scale >= 0 &&
         scale <= precision && scale <= MaxBcdScale;
}

// The value's whole part as an Int64, rounded or cut; False when it does not fit.
bool ToInt64(const TBcd& bcd, bool truncate, Int64& out) {
  TDecimal d = DecodeOrRaise(bcd);
  Rescale(d, 0, truncate);
  Int128 mag;
  if (!WholeMagnitude(d, mag)) return false;
  Int128 v = d.Negative ? -mag : mag;
  if (v > INT64_MAX || v < INT64_MIN) return false;
  out = static_cast<Int64>(v);
  return true;
}

}  // namespace

bool TryStrToBcd(const String& text, TBcd& bcd) {
  std::string_view s(text);
  size_t i = 0, n = s.size();
  while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
  while (n > i && (s[n - 1] == ' ' || s[n - 1] == '\t')) --n;
  TDecimal d;
  if (i < n && (s[i] == '+' || s[i] == '-')) d.Negative = s[i++] == '-';
  const String sep = SeparatorText(FormatSettings.DecimalSeparator);
  bool inFraction = false;
  while (i < n) {
    char c = s[i];
    if (c >= '0' && c <= '9') {
      // Far more digits than a record holds can only be zeros around the value; the count
      // of places still has to stay small enough to reason about.
      if (d.Digits.size() > 100000) return false;
      d.Digits.push_back(c);
      if (inFraction) ++d.Places;
      ++i;
    } else if (!inFraction && !sep.empty() && s.substr(i, sep.size()) == sep) {
      inFraction = true;
      i += sep.size();
    } else {
      return false;
    }
  }
  if (d.Digits.empty()) return false;
  Trim(d);
  // Trailing zeros after the point are the only digits that may go without changing it.
  while (!Fits(d) && d.Places > 0 && d.Digits.back() == '0') {
    d.Digits.pop_back();
    --d.Places;
  }
  if (!Fits(d)) return false;
  Encode(d, bcd);
  return true;
}

TBcd StrToBcd(const String& s) {
  TBcd bcd;
  if (!TryStrToBcd(s, bcd)) throw EConvertError("'%s' is not a valid BCD value", {s});
  return bcd;
}

String BcdToStr(const TBcd& bcd) {
  TDecimal d = DecodeOrRaise(bcd);
  Trim(d);
  String whole = d.Digits.substr(0, static_cast<size_t>(d.WholeCount()));
  String frac = d.Digits.substr(static_cast<size_t>(d.WholeCount()));
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  String out;
  if (d.Negative && !d.IsZero()) out.push_back('-');
  if (whole.empty()) out.push_back('0');
  out += whole;
  if (!frac.empty()) out += SeparatorText(FormatSettings.DecimalSeparator) + frac;
  return out;
}

double BcdToDouble(const TBcd& bcd) {
  TDecimal d = DecodeOrRaise(bcd);
  if (d.IsZero()) return 0.0;
  // "digits e-places": from_chars is correctly rounded and knows no locale.
  String text = d.Digits + "e-" + std::to_string(d.Places);
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return d.Negative ? -v : v;
}

void DoubleToBcd(double value, TBcd& bcd) {
  if (std::isnan(value)) throw EInvalidOp(SInvalidOp);
  if (std::isinf(value)) throw EBcdOverflowException(SBcdOverflow);
  TDecimal d;
  if (value != 0) {
    // The shortest digits that read back as the value: "d.ddde[+-]x" or "de[+-]x".
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
    size_t e = text.find('e');
    for (size_t k = 0; k < e; ++k)
      if (text[k] != '.') d.Digits.push_back(text[k]);
    Integer exp = 0;
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exp);
    Integer shift = exp - static_cast<Integer>(d.Digits.size() - 1);  // value = digits x 10^shift
    if (shift >= 0) {
      if (static_cast<Integer>(d.Digits.size()) + shift > MaxFMTBcdFractionSize)
        throw EBcdOverflowException(SBcdOverflow);
      d.Digits.append(static_cast<size_t>(shift), '0');
    } else {
      d.Places = -shift;
    }
    d.Negative = value < 0;
    Trim(d);
    if (!RoundToFit(d)) throw EBcdOverflowException(SBcdOverflow);
  }
  Encode(d, bcd);
}

TBcd DoubleToBcd(double value) {
  TBcd bcd;
  DoubleToBcd(value, bcd);
  return bcd;
}

bool BCDToCurr(const TBcd& bcd, Currency& curr) {
  TDecimal d;
  if (!Decode(bcd, d)) return false;
  Rescale(d, 4);
  Int128 mag;
  if (!WholeMagnitude(d, mag)) return false;
  Int128 raw = d.Negative ? -mag : mag;
  if (raw > INT64_MAX || raw < INT64_MIN) return false;
  curr = Currency::FromRaw(static_cast<Int64>(raw));
  return true;
}

Currency BCDToCurr(const TBcd& bcd) {
  DecodeOrRaise(bcd);
  Currency c;
  if (!BCDToCurr(bcd, c)) throw EBcdOverflowException(SBcdOverflow);
  return c;
}

bool CurrToBCD(Currency curr, TBcd& bcd, Integer precision, Integer decimals) {
  if (!ValidShape(precision, decimals)) return false;
  TDecimal d = FromMagnitude(curr.Raw() < 0, Magnitude(curr.Raw()), 4);
  Rescale(d, decimals);
  Trim(d);
  if (static_cast<Integer>(d.Digits.size()) > precision) return false;
  Encode(d, bcd);
  return true;
}

TBcd CurrToBCD(Currency curr, Integer precision, Integer decimals) {
  if (!ValidShape(precision, decimals)) throw EBcdException(SBcdPrecision);
  TBcd bcd;
  if (!CurrToBCD(curr, bcd, precision, decimals)) throw EBcdOverflowException(SBcdOverflow);
  return bcd;
}

TBcd IntegerToBcd(Int64 value) {
  TBcd bcd;
  Encode(FromMagnitude(value < 0, Magnitude(value), 0), bcd);
  return bcd;
}

TBcd IntegerToBcd(Integer value) { return IntegerToBcd(static_cast<Int64>(value)); }

Int64 BcdToInt64(const TBcd& bcd, bool truncate) {
  Int64 v;
  if (!ToInt64(bcd, truncate, v)) throw EBcdOverflowException(SBcdOverflow);
  return v;
}

Integer BcdToInteger(const TBcd& bcd, bool truncate) {
  Int64 v;
  if (!ToInt64(bcd, truncate, v) || v > INT32_MAX || v < INT32_MIN)
    throw EBcdOverflowException(SBcdOverflow);
  return static_cast<Integer>(v);
}

Integer BcdCompare(const TBcd& a, const TBcd& b) {
  TDecimal x = DecodeOrRaise(a), y = DecodeOrRaise(b);
  Trim(x);
  Trim(y);
  bool xz = x.IsZero(), yz = y.IsZero();
  if (xz && yz) return 0;
  // By sign first; a zero sits between the two signs.
  Integer xs = xz ? 0 : x.Negative ? -1 : 1;
  Integer ys = yz ? 0 : y.Negative ? -1 : 1;
  if (xs != ys) return xs < ys ? -1 : 1;
  // Same sign: compare magnitudes with the places aligned.
  Integer places = std::max(x.Places, y.Places);
  Rescale(x, places);
  Rescale(y, places);
  Integer mag = 0;
  if (x.Digits.size() != y.Digits.size()) mag = x.Digits.size() < y.Digits.size() ? -1 : 1;
  else if (x.Digits != y.Digits) mag = x.Digits < y.Digits ? -1 : 1;
  return xs < 0 ? -mag : mag;
}

Word BcdPrecision(const TBcd& bcd) {
  TDecimal d = DecodeOrRaise(bcd);
  Trim(d);
  return static_cast<Word>(d.Digits.size());
}

Word BcdScale(const TBcd& bcd) { return static_cast<Word>(DecodeOrRaise(bcd).Places); }

bool NormalizeBcd(const TBcd& inBcd, TBcd& outBcd, Word prec, Word scale) {
  if (!ValidShape(prec, scale)) return false;
  TDecimal d;
  if (!Decode(inBcd, d)) return false;
  Trim(d);
  Rescale(d, scale);
  Trim(d);
  if (d.WholeCount() > prec - scale) return false;
  d.Digits.insert(0, static_cast<size_t>(prec) - d.Digits.size(), '0');
  Encode(d, outBcd);
  return true;
}
