/*
 * Splits a form text, held whole in memory, into tokens that are read one at a time. Constructing
 * a parser already scans the first token; NextToken then skips blanks, clears the state of the old
 * token and picks a scanner by the first character. The scanners store the token's text and kind,
 * and the Token... reads interpret them when asked. FPos stands just behind the current token,
 * which TokenComponentIdent and HexToBinary use to read on from there. Errors raise EParserError
 * with a line number, normally that of the current token.
 */
#include "platform/classes/parser.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/classes/textcodec.h"

namespace {

bool IsIdentStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Gives -1 for a character that is no hex digit; the scanning loops use that as their stop.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads from the stream's current position until a read brings nothing, so short reads are fine. A
// nullptr stream gives an empty text, whose first token is toEOF.
String ReadWholeStream(TStream* Stream) {
  String text;
  if (!Stream) return text;
  char buf[4096];
  for (;;) {
    Integer n = Stream->Read(buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  return text;
}

}  // namespace

// Start() scans the first token, so a text that begins badly raises from the constructor.
TParser::TParser(TStream* Stream) : FText(ReadWholeStream(Stream)) { Start(); }

TParser::TParser(const String& Text) : FText(Text) { Start(); }

void TParser::Start() {
  // Editors may save a form text with a UTF-8 byte order mark.
  if (FText.compare(0, 3, "\xEF\xBB\xBF") == 0) FPos = 3;
  NextToken();
}

// Takes the line separately because a multi-line binary value can fail well below the line where
// its token began.
void TParser::ErrorAt(const String& Message, Integer Line) const {
  throw EParserError("%s on line %d", {Message, Line});
}

void TParser::Error(const String& Message) const { ErrorAt(Message, FTokenLine); }

// The place where FLine advances. That is enough because no scanned token spans lines: quoted text
// may not contain a line end, and HexToBinary comes through here for the blanks between its
// digits.
void TParser::SkipBlanks() {
  while (FPos < FText.size()) {
    char c = FText[FPos];
    if (c == '\n') {
      ++FLine;
    } else if (c == '\r') {
      // CR LF counts once; a lone CR ends a line too.
      if (FPos + 1 >= FText.size() || FText[FPos + 1] != '\n') ++FLine;
    } else if (c != ' ' && c != '\t' && c != '\f' && c != '\v') {
      return;
    }
    ++FPos;
  }
}

char TParser::NextToken() {
  SkipBlanks();
  FTokenStart = FPos;
  FTokenLine = FLine;
  FSuffix = 0;
  FTokenText.clear();
  FTokenWide.clear();
  // FPos does not move here, so further calls keep returning toEOF.
  if (FPos >= FText.size()) return FToken = toEOF;
  char c = FText[FPos];
  if (IsIdentStart(c)) {
    ScanSymbol();
  } else if (c == '\'' || c == '#') {
    ScanString();
  } else if (IsDigit(c) || c == '$' ||
             (c == '-' && FPos + 1 < FText.size() &&
              (IsDigit(FText[FPos + 1]) || FText[FPos + 1] == '$'))) {
    // A '-' without a digit or '$' behind it becomes a token of its own below, and so does any
    // '+'; "+5" is two tokens.
    ScanNumber();
  } else {
    // Control bytes would pass for token kinds (toSymbol is 1), and bytes beyond ASCII only
    // belong inside strings.
    auto u = static_cast<unsigned char>(c);
    if (u < 32 || u >= 127) Error(Format("Invalid character #%d", {Integer(u)}));
    // The character itself serves as the token kind, which lets callers compare Token() with ':'
    // or '='.
    FTokenText.assign(1, c);
    ++FPos;
    FToken = c;
  }
  return FToken;
}

// Stops at a dot. Callers that accept dotted names use TokenComponentIdent to add the rest.
void TParser::ScanSymbol() {
  size_t start = FPos;
  while (FPos < FText.size() && IsIdentChar(FText[FPos])) ++FPos;
  FTokenText.assign(FText, start, FPos - start);
  FToken = toSymbol;
}

// Accepts an optional '-', then either '$' with hex digits or decimal digits with an optional
// fraction and exponent, then an optional marker letter. It leaves the marker out of FTokenText,
// so the value reads see only the number.
void TParser::ScanNumber() {
  size_t start = FPos;
  bool hex = false, isFloat = false;
  if (FText[FPos] == '-') ++FPos;
  if (FPos < FText.size() && FText[FPos] == '$') {
    hex = true;
    ++FPos;
    size_t digits = FPos;
    while (FPos < FText.size() && HexValue(FText[FPos]) >= 0) ++FPos;
    if (FPos == digits) Error("Invalid number");
    // Sixteen hex digits fill 64 bits, so TokenInt can gather them without an overflow check.
    // Leading zeros count towards the limit.
    if (FPos - digits > 16) Error("Number too large");
  } else {
    while (FPos < FText.size() && IsDigit(FText[FPos])) ++FPos;
    // The dot belongs to the number only when a digit follows: "1." is the integer 1 and then a
    // '.' token.
    if (FPos + 1 < FText.size() && FText[FPos] == '.' && IsDigit(FText[FPos + 1])) {
      isFloat = true;
      ++FPos;
      while (FPos < FText.size() && IsDigit(FText[FPos])) ++FPos;
    }
    if (FPos < FText.size() && (FText[FPos] == 'e' || FText[FPos] == 'E')) {
      // FPos moves past the 'e' only once a digit is found behind it. In "2e" or "1e+" the 'e' is
      // left over and the check at the end raises "Invalid number".
      size_t e = FPos + 1;
      if (e < FText.size() && (FText[e] == '+' || FText[e] == '-')) ++e;
      if (e < FText.size() && IsDigit(FText[e])) {
        isFloat = true;
        FPos = e;
        while (FPos < FText.size() && IsDigit(FText[FPos])) ++FPos;
      }
    }
  }
  FTokenText.assign(FText, start, FPos - start);
  // A type marker is one letter glued to the number and not the start of a longer name.
  if (FPos < FText.size() && !(FPos + 1 < FText.size() && IsIdentChar(FText[FPos + 1]))) {
    char m = FText[FPos];
    char lower = (m >= 'A' && m <= 'Z') ? char(m - 'A' + 'a') : m;
    // A marker alone makes the number a float, so "2s" is a Single though it has no dot. After hex
    // digits it is not accepted.
    if (!hex && (lower == 's' || lower == 'c' || lower == 'd')) {
      isFloat = true;
      FSuffix = lower;
      // 'L' is for integers, hex ones included: "$FFL" is accepted, while in "1.5L" the letter is
      // left over and raises.
      ++FPos;
    } else if (!isFloat && lower == 'l') {
      FSuffix = 'L';
      ++FPos;
    }
  }
  if (FPos < FText.size() && IsIdentChar(FText[FPos])) Error("Invalid number");
  // Must be set before the range check below, because TokenInt tests the kind.
  FToken = isFloat ? toFloat : toInteger;
  if (FToken == toInteger) (void)TokenInt();  // range check now, at the token's line
}

void TParser::ScanString() {
  // A segment is either quoted bytes or one #nnn code; they are interpreted once the wide
  // marker (which follows the last segment) is known.
  struct TSegment {
    bool Code;
    uint32_t Value;
    String Bytes;
  };
  std::vector<TSegment> segments;
  for (;;) {
    if (FPos >= FText.size()) break;
    char c = FText[FPos];
    if (c == '\'') {
      ++FPos;
      String bytes;
      for (;;) {
        // A string must close on its own line; longer ones are joined from several tokens with '+'
        // by the caller.
        if (FPos >= FText.size() || FText[FPos] == '\n' || FText[FPos] == '\r')
          Error("Unterminated string");
        char d = FText[FPos++];
        if (d == '\'') {
          // Two quotes in a row are one quote character and the string goes on; a single one ends
          // this segment.
          if (FPos < FText.size() && FText[FPos] == '\'') {
            bytes.push_back('\'');
            ++FPos;
            continue;
          }
          break;
        }
        bytes.push_back(d);
      }
      segments.push_back({false, 0, std::move(bytes)});
    } else if (c == '#') {
      ++FPos;
      uint64_t v = 0;
      size_t digits = FPos;
      if (FPos < FText.size() && FText[FPos] == '$') {
        ++FPos;
        digits = FPos;
        while (FPos < FText.size() && HexValue(FText[FPos]) >= 0) {
          v = v * 16 + uint64_t(HexValue(FText[FPos++]));
          // Tested after every digit, which also keeps v far too small to overflow however many
          // digits follow.
          if (v > 0x10FFFF) Error("Invalid string constant");
        }
      } else {
        while (FPos < FText.size() && IsDigit(FText[FPos])) {
          v = v * 10 + uint64_t(FText[FPos++] - '0');
          if (v > 0x10FFFF) Error("Invalid string constant");
        }
      }
      // Reached without digits by a bare '#' or '#$'.
      if (FPos == digits) Error("Invalid string constant");
      segments.push_back({true, static_cast<uint32_t>(v), String()});
    } else {
      break;
    }
  }
  bool wide = false;
  // The marker must touch the string and stand alone: 'a'W is wide, but in 'a'Width the letter
  // begins the next symbol.
  if (FPos < FText.size() && (FText[FPos] == 'W' || FText[FPos] == 'w') &&
      !(FPos + 1 < FText.size() && IsIdentChar(FText[FPos + 1]))) {
    wide = true;
    ++FPos;
  }
  if (wide) {
    for (const TSegment& p : segments) {
      if (p.Code) {
        // In a wide string a code is one UTF-16 unit. A character above 0xFFFF needs two codes, a
        // surrogate pair, or its UTF-8 form inside the quotes.
        if (p.Value > 0xFFFF) Error("Invalid string constant");
        FTokenWide.push_back(static_cast<char16_t>(p.Value));
      } else {
        WideString w;
        // Each quoted segment is decoded separately, so a UTF-8 sequence must be complete within
        // one pair of quotes.
        if (!lu_textcodec::Utf8ToUtf16Strict(p.Bytes, w)) Error("Invalid string constant");
        FTokenWide += w;
      }
    }
    FToken = toWString;
  } else {
    for (const TSegment& p : segments) {
      // In a narrow string a code up to 255 is a raw byte and a larger one a character written as
      // UTF-8: #233 adds the single byte E9, while #8364 adds E2 82 AC.
      if (!p.Code)
        FTokenText += p.Bytes;
      else if (p.Value <= 0xFF)
        FTokenText.push_back(static_cast<char>(p.Value));
      else
        FTokenText += lu_textcodec::CodePointToUtf8(p.Value);
    }
    FToken = toString;
  }
}

// Usable for any token: symbols and numbers give their source text without the marker letter, and
// a wide string is converted to UTF-8.
String TParser::TokenString() const {
  if (FToken == toWString) return lu_textcodec::Utf16ToUtf8Lossless(FTokenWide);
  return FTokenText;
}

WideString TParser::TokenWideString() const {
  if (FToken == toWString) return FTokenWide;
  WideString w;
  lu_textcodec::Utf8ToUtf16Lenient(FTokenText, w);
  return w;
}

// Also called by ScanNumber for every integer token, so an integer that is out of range fails
// while being scanned.
Int64 TParser::TokenInt() const {
  if (FToken != toInteger) Error("Number expected");
  const String& t = FTokenText;
  size_t i = 0;
  bool neg = false;
  if (i < t.size() && t[i] == '-') {
    neg = true;
    ++i;
  }
  if (i < t.size() && t[i] == '$') {
    uint64_t v = 0;
    for (++i; i < t.size(); ++i) v = v * 16 + uint64_t(HexValue(t[i]));
    // Hex digits are taken as a bit pattern: $FFFFFFFFFFFFFFFF is -1. The negation is done
    // unsigned, where it cannot overflow.
    return neg ? static_cast<Int64>(0 - v) : static_cast<Int64>(v);
  }
  uint64_t v = 0;
  // The negative side reaches one further, so that -9223372036854775808 can be read.
  const uint64_t limit = neg ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
  for (; i < t.size(); ++i) {
    uint64_t d = uint64_t(t[i] - '0');
    // Tests v * 10 + d against the limit without computing it. With v at 922337203685477580 a last
    // digit of 7 passes, while 8 lowers the bound to 922337203685477579 and raises.
    if (v > (limit - d) / 10) Error("Number too large");
    v = v * 10 + d;
  }
  return neg ? static_cast<Int64>(0 - v) : static_cast<Int64>(v);
}

template <class F>
F TParser::ParseFloat() const {
  // An integer token serves wherever a float is wanted, so "2" reads as 2.0.
  if (FToken == toInteger) return static_cast<F>(TokenInt());
  if (FToken != toFloat) Error("Number expected");
  F v = 0;
  const char* first = FTokenText.data();
  const char* last = first + FTokenText.size();
  auto res = std::from_chars(first, last, v);
  // std::from_chars reports too large and too small with the same code and leaves v unchanged, so
  // the two are told apart here from the text.
  if (res.ec == std::errc::result_out_of_range && res.ptr == last) {
    // A value too small for the type's normal range reads as its subnormal (or zero); one
    // too large is an error.
    size_t e = FTokenText.find_first_of("eE");
    if (e == String::npos || e + 1 >= FTokenText.size() || FTokenText[e + 1] != '-')
      Error("Number too large");
    String mantissa = FTokenText.substr(0, e);
    long exp10 = std::strtol(FTokenText.c_str() + e + 1, nullptr, 10);
    long double m = 0;
    std::from_chars(mantissa.data(), mantissa.data() + mantissa.size(), m);
    // A power such as 1e-4960 may itself underflow to zero although the mantissa would bring the
    // product back into range. For -4960 the loop scales four times by 1e-1000, and pow does the
    // remaining -960.
    long double scaled = m;
    // Scale in steps that stay within the range, then narrow once.
    for (; exp10 < -1000; exp10 += 1000) scaled *= 1e-1000L;
    scaled *= std::pow(10.0L, static_cast<long double>(exp10));
    return static_cast<F>(scaled);
  }
  if (res.ec != std::errc() || res.ptr != last) Error("Invalid number");
  return v;
}

// Each of the three reads parses the digits directly in its own type, so a float token's digits
// are not first rounded to another precision.
Extended TParser::TokenFloat() const { return ParseFloat<long double>(); }
Double TParser::TokenDouble() const { return ParseFloat<double>(); }
Single TParser::TokenSingle() const { return ParseFloat<float>(); }

Currency TParser::TokenCurrency() const {
  if (FToken != toFloat && FToken != toInteger) Error("Number expected");
  // Hex digits cannot go through the decimal reading below, so the integer is scaled to
  // ten-thousandths here, after a check that the product fits.
  if (FToken == toInteger && FTokenText.find('$') != String::npos) {
    Int64 v = TokenInt();
    if (v > INT64_MAX / 10000 || v < INT64_MIN / 10000) Error("Number too large");
    return Currency::FromRaw(v * 10000);
  }
  // Exact decimal reading: the digits as an integer and the power of ten they are scaled by.
  const String& t = FTokenText;
  size_t i = 0;
  bool neg = false;
  if (i < t.size() && t[i] == '-') {
    neg = true;
    ++i;
  }
  // No floating point is involved, so the result is exact. "1.5" gives digits 15 and scale -1,
  // then 3 after the shift to ten-thousandths, hence raw 15000. "1.50000" ends with scale -1 and
  // drops one zero for the same result; "0.00001" would have to drop a 1 and raises.
  String digits;
  Integer scale = 0;  // value = digits * 10^scale
  for (; i < t.size() && IsDigit(t[i]); ++i) digits.push_back(t[i]);
  if (i < t.size() && t[i] == '.') {
    for (++i; i < t.size() && IsDigit(t[i]); ++i) {
      digits.push_back(t[i]);
      --scale;
    }
  }
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    bool eneg = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) eneg = t[i++] == '-';
    Integer e = 0;
    for (; i < t.size() && IsDigit(t[i]); ++i) {
      // Keeps e itself from overflowing; it can reach 100009 at most.
      if (e > 10000) Error("Number too large");
      e = e * 10 + (t[i] - '0');
    }
    scale += eneg ? -e : e;
  }
  scale += 4;  // to ten-thousandths
  // Drop trailing digits below a ten-thousandth; they must all be zero.
  while (scale < 0) {
    if (digits.empty()) break;
    if (digits.back() != '0') Error("Invalid currency value");
    digits.pop_back();
    ++scale;
  }
  // Still negative only when the digits ran out, which means that all of them were zeros and the
  // value is 0.
  if (scale < 0) scale = 0;
  uint64_t v = 0;
  const uint64_t limit = neg ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
  auto push = [&](uint64_t d) {
    if (v > (limit - d) / 10) Error("Number too large");
    v = v * 10 + d;
  };
  for (char d : digits) push(uint64_t(d - '0'));
  for (Integer k = 0; k < scale; ++k) {
    // Zero stays zero whatever the exponent, so "0e9999" ends at once. Any other value soon meets
    // the limit in push.
    if (v == 0) break;
    push(0);
  }
  return Currency::FromRaw(neg ? static_cast<Int64>(0 - v) : static_cast<Int64>(v));
}

// Extends the current symbol in place: FPos moves behind the last part and the token text becomes
// the full name, so a second call gives the same name. In "a.1" the dot is left as the next token.
String TParser::TokenComponentIdent() {
  CheckToken(toSymbol);
  String name = FTokenText;
  // Only a '.' glued to the name continues it.
  while (FPos + 1 < FText.size() && FText[FPos] == '.' && IsIdentStart(FText[FPos + 1])) {
    ++FPos;
    size_t start = FPos;
    while (FPos < FText.size() && IsIdentChar(FText[FPos])) ++FPos;
    name += '.';
    name.append(FText, start, FPos - start);
  }
  FTokenText = name;
  return name;
}

// Ignores the case of ASCII letters. Only symbols match, so a quoted 'end' does not close an
// object.
bool TParser::TokenSymbolIs(const String& S) const {
  if (FToken != toSymbol || S.size() != FTokenText.size()) return false;
  for (size_t i = 0; i < S.size(); ++i) {
    char a = S[i], b = FTokenText[i];
    if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = char(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

void TParser::CheckToken(char T) const {
  // Only tests the kind; it does not move on to the next token. The cases below need no break
  // because Error throws.
  if (FToken == T) return;
  switch (T) {
    case toSymbol: Error("Identifier expected");
    case toString:
    case toWString: Error("String expected");
    case toInteger:
    case toFloat: Error("Number expected");
    default: Error(Format("'%s' expected", {String(1, T)}));
  }
}

void TParser::CheckTokenSymbol(const String& S) const {
  if (!TokenSymbolIs(S)) Error(Format("%s expected", {S}));
}

// Reads characters directly from behind the '{', because as tokens the digits would be split into
// numbers and symbols. Blanks and line ends may stand between pairs of digits but not inside one.
String TParser::HexToBinary() {
  CheckToken('{');
  String bytes;
  for (;;) {
    SkipBlanks();
    if (FPos >= FText.size()) Error("Invalid binary value");
    char c = FText[FPos];
    if (c == '}') {
      ++FPos;
      break;
    }
    int hi = HexValue(c);
    // Uses the line reached so far, which points at the bad digit instead of the opening brace.
    if (hi < 0 || FPos + 1 >= FText.size()) ErrorAt("Invalid binary value", FLine);
    int lo = HexValue(FText[FPos + 1]);
    if (lo < 0) ErrorAt("Invalid binary value", FLine);
    bytes.push_back(static_cast<char>(hi * 16 + lo));
    FPos += 2;
  }
  // Leaves the parser on the token behind the '}', so callers must not advance again.
  NextToken();
  return bytes;
}

void TParser::HexToBinary(TStream* Stream) {
  String bytes = HexToBinary();
  if (!bytes.empty()) Stream->WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
}
