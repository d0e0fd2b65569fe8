/*
 * Expands a pattern by copying its plain text and replacing each specifier with a checked,
 * converted argument. Format makes one TFormatter per call: Run finds each '%', Specifier reads
 * index, width and precision, Convert turns the argument into text, and Specifier pads the result.
 * These steps share FPos, the place in the pattern, and FArg, the next argument, so their order
 * matters: a '*' must take its argument before the value is taken. An error leaves as
 * EConvertError, without a partial result.
 */
#include "platform/rtl/format.h"

#include <string_view>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/numconv.h"

namespace {

// Widths, precisions and indexes beyond this cannot come from a sensible pattern; refusing them
// keeps a hostile text from asking for a field of gigabytes.
constexpr Int64 MaxFieldNumber = 1000000;

// Bytes of the character at s[pos]: a well-formed UTF-8 sequence, or 1 for a byte that does not
// start one (an invalid byte counts as one character).
size_t CharBytes(std::string_view s, size_t pos) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[pos + k]); };
  const unsigned char c = b(0);
  size_t len;
  // The smallest code point that needs len bytes. It exposes overlong forms: C0 80 decodes to 0,
  // below 0x80, so its bytes count one by one.
  uint32_t min;
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) {
    len = 2;
    min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3;
    min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4;
    min = 0x10000;
  } else {
    return 1;
  }
  if (pos + len > s.size()) return 1;
  // The mask keeps the lead byte's payload, 0x0F for three bytes. E2 82 AC starts with 2, then
  // becomes 0x82 and finally 0x20AC.
  uint32_t cp = c & (0x7F >> len);
  for (size_t k = 1; k < len; ++k) {
    if ((b(k) & 0xC0) != 0x80) return 1;
    cp = (cp << 6) | (b(k) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 1;
  return len;
}

size_t CharCount(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); i += CharBytes(s, i)) ++n;
  return n;
}

// The first `chars` characters of s.
String FirstChars(const String& s, size_t chars) {
  size_t i = 0;
  // Steps by whole characters, so a cut does not split a valid UTF-8 sequence; a shorter string
  // comes back whole.
  for (size_t k = 0; k < chars && i < s.size(); ++k) i += CharBytes(s, i);
  return s.substr(0, i);
}

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
String WideToUtf8(const WideString& w) {
  String out;
  for (size_t i = 0; i < w.size(); ++i) {
    uint32_t cp = w[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < w.size() && w[i + 1] >= 0xDC00 && w[i + 1] <= 0xDFFF) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (w[i + 1] - 0xDC00u);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    out += SeparatorText(static_cast<Char>(cp));
  }
  return out;
}

String UnsignedText(uint64_t v, unsigned base) {
  static const char Digits[] = "0123456789ABCDEF";
  // Enough for the 20 decimal digits of the largest 64-bit value. Digits arrive lowest first and
  // are reversed below; the do loop makes zero come out as "0".
  char buf[24];
  size_t n = 0;
  do {
    buf[n++] = Digits[v % base];
    v /= base;
  } while (v != 0);
  String s;
  while (n > 0) s += buf[--n];
  return s;
}

class TFormatter {
 public:
  TFormatter(const String& fmt, const TVarRec* args, size_t count) : FFmt(fmt), FArgs(args), FCount(count) {}

  String Run() {
    String out;
    const size_t n = FFmt.size();
    while (FPos < n) {
      size_t p = FFmt.find('%', FPos);
      if (p == String::npos) {
        out.append(FFmt, FPos, String::npos);
        break;
      }
      out.append(FFmt, FPos, p - FPos);
      FPos = p + 1;
      // Only an immediate "%%" is a percent sign; "%5%" goes to Specifier and is refused as an
      // unknown type.
      if (FPos < n && FFmt[FPos] == '%') {
        out += '%';
        ++FPos;
        continue;
      }
      out += Specifier();
    }
    return out;
  }

 private:
  [[noreturn]] void Invalid() const {
    // The message is itself built by Format, but its one %s matches the string argument, so the
    // nested call does not come back here.
    throw EConvertError("Format '%s' invalid or incompatible with argument", {FFmt});
  }
  [[noreturn]] void Missing() const { throw EConvertError("No argument for format '%s'", {FFmt}); }

  // The NUL at the end matches no digit or sign the parser looks for, so its callers need no
  // bounds check of their own.
  char Peek() const { return FPos < FFmt.size() ? FFmt[FPos] : '\0'; }

  const TVarRec& NextArg() {
    // Checked on use, because an explicit index may have set FArg beyond the list.
    if (FArg >= FCount) Missing();
    return FArgs[FArg++];
  }

  // Reads digits or '*' (the next argument, an integer). Returns false when neither is there.
  bool Number(Int64& value) {
    if (Peek() == '*') {
      ++FPos;
      const TVarRec& a = NextArg();
      if (a.Kind() != TVarRec::vtInteger && a.Kind() != TVarRec::vtInt64) Invalid();
      value = a.AsInt64();
      if (value > MaxFieldNumber || value < -MaxFieldNumber) Invalid();
      return true;
    }
    if (Peek() < '0' || Peek() > '9') return false;
    value = 0;
    while (Peek() >= '0' && Peek() <= '9') {
      value = value * 10 + (FFmt[FPos++] - '0');
      // Testing after each digit stops a long run of them before the Int64 can overflow.
      if (value > MaxFieldNumber) Invalid();
    }
    return true;
  }

  // One "%[index:][-][width][.precision]type" after the '%'.
  String Specifier() {
    Int64 number = 0;
    // This number may be an index or a width; only a following ':' tells. In "%1:8d" the 1 becomes
    // the index and the 8 is then read as the width.
    bool have = Number(number);
    if (have && Peek() == ':') {
      ++FPos;
      if (number < 0) Missing();
      // Indexes count from 0, and later specifiers go on from here: "%1:s %s" uses the second and
      // third arguments.
      FArg = static_cast<size_t>(number);
      have = false;
    }
    bool left = false;
    if (!have && Peek() == '-') {
      left = true;
      ++FPos;
    }
    Int64 width = 0;
    if (have)
      width = number;
    else if (Number(number))
      width = number;
    if (width < 0) {  // a negative '*' width justifies left
      left = true;
      width = -width;
    }
    // -1 stands for "not given", which differs from 0: a bare '.' means zero.
    Int64 prec = -1;
    if (Peek() == '.') {
      ++FPos;
      if (!Number(prec)) prec = 0;
      if (prec < 0) prec = -1;  // a negative '*' precision means the default
    }
    if (FPos >= FFmt.size()) Invalid();
    char type = FFmt[FPos++];
    if (type >= 'A' && type <= 'Z') type = static_cast<char>(type - 'A' + 'a');
    String text = Convert(type, prec);
    size_t chars = CharCount(text);
    // Width is a minimum: longer text is left uncut.
    if (chars < static_cast<size_t>(width)) {
      String pad(static_cast<size_t>(width) - chars, ' ');
      text = left ? text + pad : pad + text;
    }
    return text;
  }

  String Convert(char type, Int64 prec) {
    switch (type) {
      case 'd':
      case 'u':
      case 'x': {
        const TVarRec& a = NextArg();
        if (a.Kind() != TVarRec::vtInteger && a.Kind() != TVarRec::vtInt64) Invalid();
        const Int64 v = a.AsInt64();
        bool negative = false;
        uint64_t mag;
        if (type == 'd') {
          negative = v < 0;
          // Negating as unsigned also works for the lowest Int64, whose magnitude has no positive
          // Int64 form.
          mag = negative ? uint64_t(0) - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
        } else {
          // The bit pattern in the argument's own width: -1 is FFFFFFFF as an Integer.
          mag = a.Kind() == TVarRec::vtInteger ? static_cast<uint32_t>(v) : static_cast<uint64_t>(v);
        }
        String digits = UnsignedText(mag, type == 'x' ? 16 : 10);
        // Zeros go in before the sign, which is not counted: "%.4d" with -42 gives "-0042".
        if (prec > static_cast<Int64>(digits.size())) digits.insert(0, static_cast<size_t>(prec) - digits.size(), '0');
        return negative ? "-" + digits : digits;
      }
      case 'e':
      case 'f':
      case 'g':
      case 'n':
      case 'm': {
        const TVarRec& a = NextArg();
        // Integers are not converted: "%f" with the int 5 raises, while 5.0 is accepted.
        if (a.Kind() != TVarRec::vtExtended && a.Kind() != TVarRec::vtCurrency) Invalid();
        TFloatFormat format;
        Integer precision, digits;
        const bool currency = a.Kind() == TVarRec::vtCurrency;
        const Integer fullPrecision = currency ? 19 : 18;
        // For e and g this replaces the precision argument; for f, n and m it replaces the number
        // of decimals.
        const Integer p = static_cast<Integer>(prec);
        switch (type) {
          case 'e':
            format = ffExponent;
            precision = prec < 0 ? 15 : p;
            digits = 3;
            break;
          case 'g':
            format = ffGeneral;
            precision = prec < 0 ? 15 : p;
            digits = 0;
            break;
          case 'f':
            format = ffFixed;
            precision = fullPrecision;
            digits = prec < 0 ? 2 : p;
            break;
          case 'n':
            format = ffNumber;
            precision = fullPrecision;
            digits = prec < 0 ? 2 : p;
            break;
          default:
            format = ffCurrency;
            precision = fullPrecision;
            digits = prec < 0 ? FormatSettings.CurrencyDecimals : p;
            break;
        }
        // The raw integer is turned back into a Currency directly, without a detour through
        // floating point.
        if (currency) return FloatToText(Currency::FromRaw(a.AsInt64()), format, precision, digits);
        return FloatToText(a.AsExtended(), format, precision, digits);
      }
      case 'p': {
        const TVarRec& a = NextArg();
        if (a.Kind() != TVarRec::vtPointer) Invalid();
        String digits = UnsignedText(reinterpret_cast<uintptr_t>(a.AsPointer()), 16);
        // Pads to the full pointer width, so a null pointer shows as zeros only.
        digits.insert(0, sizeof(void*) * 2 - digits.size(), '0');
        return digits;
      }
      case 's': {
        const TVarRec& a = NextArg();
        String s;
        switch (a.Kind()) {
          case TVarRec::vtString:
            s = a.AsString();
            break;
          case TVarRec::vtWideString:
            s = WideToUtf8(a.AsWideString());
            break;
          case TVarRec::vtChar:
            s = SeparatorText(static_cast<Char>(a.AsInt64()));
            // Character 0 becomes one NUL byte, so it still counts as a character for width and
            // precision.
            if (a.AsInt64() == 0) s.assign(1, '\0');
            break;
          default:
            Invalid();
        }
        // Cuts after conversion to UTF-8, so precision means characters for every kind of text.
        if (prec >= 0) s = FirstChars(s, static_cast<size_t>(prec));
        return s;
      }
      default:
        Invalid();
    }
  }

  // The pattern and arguments are borrowed, not copied; both must outlive the formatter, as they
  // do within one Format call.
  const String& FFmt;
  const TVarRec* FArgs;
  size_t FCount;
  size_t FPos = 0;
  size_t FArg = 0;
};

}  // namespace

String Format(const String& fmt, const TVarRec* args, size_t count) {
  return TFormatter(fmt, args, count).Run();
}

String Format(const String& fmt, TVarRecList args) { return Format(fmt, args.begin(), args.size()); }
