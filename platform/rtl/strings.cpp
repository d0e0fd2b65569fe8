// Text routines. Everything that looks at characters goes through DecodeAt, the one strict
// UTF-8 decoder, so no routine here ever hands unchecked bytes to a library that assumes
// well-formed text: glib sees single code points only.
#include "platform/rtl/strings.h"

#include <glib.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

constexpr Char kReplacementChar = 0xFFFD;

// Decodes the character at byte offset I (0 <= I < N). Returns its size; a byte that does
// not start a well-formed sequence is a character of one byte, U+DC00 + byte.
//   lead      second    further   code points
//   00..7F    -         -         U+0000..U+007F
//   C2..DF    80..BF    -         U+0080..U+07FF
//   E0        A0..BF    80..BF    U+0800..U+0FFF   (E0 80..9F would be overlong)
//   E1..EC    80..BF    80..BF
//   ED        80..9F    80..BF    (ED A0..BF would be a surrogate)
//   EE..EF    80..BF    80..BF
//   F0        90..BF    80..BF x2 (F0 80..8F would be overlong)
//   F1..F3    80..BF    80..BF x2
//   F4        80..8F    80..BF x2 (beyond would exceed U+10FFFF)
//   C0, C1, F5..FF and stray 80..BF are always invalid.
inline Integer DecodeAt(const unsigned char* p, size_t n, size_t i, Char& ch) {
  const unsigned char b0 = p[i];
  if (b0 < 0x80) {
    ch = b0;
    return 1;
  }
  auto cont = [&](size_t k, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
    return i + k < n && p[i + k] >= lo && p[i + k] <= hi;
  };
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    if (cont(1)) {
      ch = (Char(b0 & 0x1F) << 6) | (p[i + 1] & 0x3F);
      return 2;
    }
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    const unsigned char lo = b0 == 0xE0 ? 0xA0 : 0x80;
    const unsigned char hi = b0 == 0xED ? 0x9F : 0xBF;
    if (cont(1, lo, hi) && cont(2)) {
      ch = (Char(b0 & 0x0F) << 12) | (Char(p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F);
      return 3;
    }
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    const unsigned char lo = b0 == 0xF0 ? 0x90 : 0x80;
    const unsigned char hi = b0 == 0xF4 ? 0x8F : 0xBF;
    if (cont(1, lo, hi) && cont(2) && cont(3)) {
      ch = (Char(b0 & 0x07) << 18) | (Char(p[i + 1] & 0x3F) << 12) |
           (Char(p[i + 2] & 0x3F) << 6) | (p[i + 3] & 0x3F);
      return 4;
    }
  }
  ch = InvalidByteChar(b0);
  return 1;
}

inline Integer DecodeAt(const String& s, size_t i, Char& ch) {
  return DecodeAt(reinterpret_cast<const unsigned char*>(s.data()), s.size(), i, ch);
}

// Appends the bytes of one character.
void AppendChar(String& out, Char c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
    return;
  }
  if (IsInvalidByteChar(c)) {
    out += static_cast<char>(c - 0xDC00);
    return;
  }
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = kReplacementChar;
  if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void AppendWide(WideString& out, Char c) {
  if (c >= 0x10000 && c <= 0x10FFFF) {
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  } else if (c > 0x10FFFF) {
    out += static_cast<char16_t>(kReplacementChar);
  } else {
    out += static_cast<char16_t>(c);
  }
}

// Reads one character of UTF-16 at I: a surrogate pair is one character, a lone surrogate
// stands for itself.
inline size_t DecodeWideAt(const WideString& s, size_t i, Char& ch) {
  const char16_t u = s[i];
  if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
      s[i + 1] <= 0xDFFF) {
    ch = 0x10000 + ((Char(u) - 0xD800) << 10) + (Char(s[i + 1]) - 0xDC00);
    return 2;
  }
  ch = u;
  return 1;
}

// Code-point readers with one interface, so the collation is written once for both kinds.
struct TUtf8Reader {
  const String& S;
  size_t I = 0;
  bool Next(Char& ch) {
    if (I >= S.size()) return false;
    I += DecodeAt(S, I, ch);
    return true;
  }
};

struct TUtf16Reader {
  const WideString& S;
  size_t I = 0;
  bool Next(Char& ch) {
    if (I >= S.size()) return false;
    I += DecodeWideAt(S, I, ch);
    return true;
  }
};

// glib's tables hold every code point; surrogates and values beyond Unicode map to
// themselves there, so these never see anything unsafe.
inline Char ToUpperChar(Char c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
  return g_unichar_toupper(c);
}

inline Char ToLowerChar(Char c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  return g_unichar_tolower(c);
}

// The collation's fold (see the header): lower(upper(c)) joins final and medial sigma, the
// long s and s, the Kelvin sign and k, which lower case alone keeps apart.
inline Char Fold(Char c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  return g_unichar_tolower(g_unichar_toupper(c));
}

// For the case-sensitive tie-break: upper and title case sort after lower case and uncased.
inline bool IsUpperKind(Char c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z';
  return g_unichar_isupper(c) || g_unichar_istitle(c);
}

inline Integer Sign(Int64 v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// The collation on two readers. With CaseSensitive the first difference of folded-equal
// texts decides (lower kind first, then code point).
template <class R>
Integer Collate(R a, R b, bool caseSensitive) {
  Integer tie = 0;
  Char ca = 0, cb = 0;
  for (;;) {
    const bool ha = a.Next(ca);
    const bool hb = b.Next(cb);
    if (!ha || !hb) {
      if (ha != hb) return ha ? 1 : -1;
      return caseSensitive ? tie : 0;
    }
    if (ca == cb) continue;
    const Char fa = Fold(ca), fb = Fold(cb);
    if (fa != fb) return fa < fb ? -1 : 1;
    if (caseSensitive && tie == 0) {
      const bool ua = IsUpperKind(ca), ub = IsUpperKind(cb);
      if (ua != ub)
        tie = ua ? 1 : -1;
      else
        tie = ca < cb ? -1 : 1;
    }
  }
}

// Case mapping per character; invalid bytes pass through as they are.
String MapCase(const String& s, Char (*map)(Char)) {
  String out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    Char c;
    const Integer n = DecodeAt(s, i, c);
    if (IsInvalidByteChar(c))
      out += s[i];
    else
      AppendChar(out, map(c));
    i += n;
  }
  return out;
}

WideString MapCase(const WideString& s, Char (*map)(Char)) {
  WideString out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    Char c;
    i += DecodeWideAt(s, i, c);
    AppendWide(out, map(c));
  }
  return out;
}

// A text cut into characters: their code points (folded when asked) and where each starts;
// Offsets has one entry more, the byte length, so that character K spans
// Offsets[K] .. Offsets[K + 1].
struct TCharRun {
  std::vector<Char> Chars;
  std::vector<Integer> Offsets;
  TCharRun(const String& s, bool fold) {
    Chars.reserve(s.size());
    Offsets.reserve(s.size() + 1);
    for (size_t i = 0; i < s.size();) {
      Char c;
      Offsets.push_back(static_cast<Integer>(i));
      i += DecodeAt(s, i, c);
      Chars.push_back(fold ? Fold(c) : c);
    }
    Offsets.push_back(static_cast<Integer>(s.size()));
  }
  Integer Count() const { return static_cast<Integer>(Chars.size()); }
};

// Finds whole-character occurrences of a pattern in a text, exactly or ignoring case.
// Positions are 0-based byte offsets of the text.
//   exact, both texts well-formed  bytes match only on character boundaries anyway
//   exact, otherwise               byte matches are checked against the boundaries
//   ignoring case                  folded code points are matched, mapped back to bytes
class TTextSearch {
 public:
  TTextSearch(const String& text, const String& pattern, bool ignoreCase)
      : FText(text), FPattern(pattern), FIgnoreCase(ignoreCase) {
    if (ignoreCase) {
      FTextRun.emplace(text, true);
      FPatternRun.emplace(pattern, true);
    } else if (!IsValidUTF8(text) || !IsValidUTF8(pattern)) {
      FBoundary.assign(text.size() + 1, false);
      for (size_t i = 0; i < text.size();) {
        FBoundary[i] = true;
        Char c;
        i += DecodeAt(text, i, c);
      }
      FBoundary[text.size()] = true;
    }
  }

  // The first match that starts at byte From (a character boundary) or later: its bytes
  // are Begin .. End (exclusive).
  bool Find(Integer from, Integer& begin, Integer& end) const {
    if (FPattern.empty() || from < 0 || static_cast<size_t>(from) > FText.size()) return false;
    if (FIgnoreCase) return FindFolded(from, begin, end);
    for (size_t p = FText.find(FPattern, from); p != String::npos;
         p = FText.find(FPattern, p + 1)) {
      if (FBoundary.empty() || (FBoundary[p] && FBoundary[p + FPattern.size()])) {
        begin = static_cast<Integer>(p);
        end = static_cast<Integer>(p + FPattern.size());
        return true;
      }
    }
    return false;
  }

 private:
  bool FindFolded(Integer from, Integer& begin, Integer& end) const {
    const TCharRun& t = *FTextRun;
    const TCharRun& pat = *FPatternRun;
    const Integer k = static_cast<Integer>(
        std::lower_bound(t.Offsets.begin(), t.Offsets.end(), from) - t.Offsets.begin());
    if (k > t.Count()) return false;
    auto it = std::search(t.Chars.begin() + k, t.Chars.end(), pat.Chars.begin(),
                          pat.Chars.end());
    if (it == t.Chars.end()) return false;
    const Integer m = static_cast<Integer>(it - t.Chars.begin());
    begin = t.Offsets[m];
    end = t.Offsets[m + pat.Count()];
    return true;
  }

  const String& FText;
  const String& FPattern;
  bool FIgnoreCase;
  std::vector<bool> FBoundary;  // empty when every byte match is on boundaries
  std::optional<TCharRun> FTextRun, FPatternRun;
};

bool StartsWith(const String& sub, const String& text, bool ignoreCase) {
  TUtf8Reader rs{sub}, rt{text};
  Char cs, ct;
  while (rs.Next(cs)) {
    if (!rt.Next(ct)) return false;
    if (cs != ct && (!ignoreCase || Fold(cs) != Fold(ct))) return false;
  }
  return true;
}

bool EndsWith(const String& sub, const String& text, bool ignoreCase) {
  if (sub.empty()) return true;
  const TCharRun s(sub, ignoreCase), t(text, ignoreCase);
  if (s.Count() > t.Count()) return false;
  return std::equal(s.Chars.begin(), s.Chars.end(), t.Chars.end() - s.Count());
}

bool Contains(const String& text, const String& sub, bool ignoreCase) {
  Integer b, e;
  return TTextSearch(text, sub, ignoreCase).Find(0, b, e);
}

// Bytes compare unsigned, so the bytes of multibyte characters (0x80 and above) stay.
inline bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }
inline bool IsTrimmed(char16_t c) { return c <= u' '; }

template <class S>
S TrimImpl(const S& s, bool left, bool right) {
  size_t b = 0, e = s.size();
  if (left)
    while (b < e && IsTrimmed(s[b])) ++b;
  if (right)
    while (e > b && IsTrimmed(s[e - 1])) --e;
  return s.substr(b, e - b);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// 1. Bytes and characters

void SetLength(String& s, Integer newLength) { s.resize(newLength > 0 ? newLength : 0); }

Integer CharLength(const String& s) {
  Integer count = 0;
  for (size_t i = 0; i < s.size(); ++count) {
    Char c;
    i += DecodeAt(s, i, c);
  }
  return count;
}

bool IsValidUTF8(const String& s) {
  for (size_t i = 0; i < s.size();) {
    Char c;
    i += DecodeAt(s, i, c);
    if (IsInvalidByteChar(c)) return false;
  }
  return true;
}

String ToValidUTF8(const String& s) {
  String out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    Char c;
    const Integer n = DecodeAt(s, i, c);
    if (IsInvalidByteChar(c))
      AppendChar(out, kReplacementChar);
    else
      out.append(s, i, n);
    i += n;
  }
  return out;
}

Integer DecodeChar(const String& s, Integer offset, Char& ch) {
  if (offset < 0 || static_cast<size_t>(offset) >= s.size()) {
    ch = 0;
    return 0;
  }
  return DecodeAt(s, offset, ch);
}

Char NextChar(const String& s, Integer& offset) {
  Char c;
  offset += DecodeChar(s, offset, c);
  return c;
}

Char PrevChar(const String& s, Integer& offset) {
  if (offset > Length(s)) offset = Length(s);
  if (offset <= 0) return 0;
  // A well-formed sequence of K bytes ending at Offset starts with a lead byte, which no
  // earlier character can contain; failing that, the character is the single byte before.
  for (Integer k = 4; k >= 2; --k) {
    const Integer p = offset - k;
    if (p < 0) continue;
    const unsigned char b = static_cast<unsigned char>(s[p]);
    if (b < 0xC2 || b > 0xF4) continue;
    Char c;
    if (DecodeAt(s, p, c) == k) {
      offset = p;
      return c;
    }
  }
  Char c;
  --offset;
  DecodeAt(s, offset, c);
  return c;
}

Integer DecodeCharReplacing(const String& s, Integer offset, Char& ch) {
  const Integer n = DecodeChar(s, offset, ch);
  if (IsInvalidByteChar(ch)) ch = kReplacementChar;
  return n;
}

Char NextCharReplacing(const String& s, Integer& offset) {
  Char c;
  offset += DecodeCharReplacing(s, offset, c);
  return c;
}

String CharToUTF8(Char c) {
  String out;
  AppendChar(out, c);
  return out;
}

Integer CharToByteIndex(const String& s, Integer charIndex) {
  if (charIndex < 1) return 0;
  Integer k = 1;
  size_t i = 0;
  for (; i < s.size(); ++k) {
    if (k == charIndex) return static_cast<Integer>(i) + 1;
    Char c;
    i += DecodeAt(s, i, c);
  }
  return k == charIndex ? Length(s) + 1 : 0;
}

Integer ByteToCharIndex(const String& s, Integer byteIndex) {
  if (byteIndex < 1 || byteIndex > Length(s) + 1) return 0;
  Integer k = 1;
  for (size_t i = 0; i < s.size(); ++k) {
    Char c;
    i += DecodeAt(s, i, c);
    if (static_cast<size_t>(byteIndex) <= i) return k;
  }
  return k;  // Length + 1
}

Integer CharToByteOffset(const String& s, Integer charOffset) {
  size_t i = 0;
  for (Integer k = 0; k < charOffset && i < s.size(); ++k) {
    Char c;
    i += DecodeAt(s, i, c);
  }
  return static_cast<Integer>(i);
}

Integer ByteToCharOffset(const String& s, Integer byteOffset) {
  Integer k = 0;
  for (size_t i = 0; i < s.size();) {
    Char c;
    const size_t next = i + DecodeAt(s, i, c);
    if (static_cast<Int64>(next) > byteOffset) break;
    i = next;
    ++k;
  }
  return k;
}

WideString UTF8Decode(const String& s) {
  WideString out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    Char c;
    i += DecodeAt(s, i, c);
    AppendWide(out, c);
  }
  return out;
}

String UTF8Encode(const WideString& s) {
  String out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    Char c;
    i += DecodeWideAt(s, i, c);
    AppendChar(out, c);
  }
  return out;
}

// ---------------------------------------------------------------------------------------
// 2. Byte-based routines

Integer Pos(const String& sub, const String& s) { return PosEx(sub, s, 1); }

Integer PosEx(const String& sub, const String& s, Integer offset) {
  if (sub.empty() || offset < 1 || offset > Length(s)) return 0;
  const size_t p = s.find(sub, offset - 1);
  return p == String::npos ? 0 : static_cast<Integer>(p) + 1;
}

String Copy(const String& s, Integer index, Integer count) {
  if (index < 1) index = 1;
  if (count <= 0 || index > Length(s)) return String();
  return s.substr(index - 1, count);
}

void Delete(String& s, Integer index, Integer count) {
  if (index < 1 || index > Length(s) || count <= 0) return;
  s.erase(index - 1, count);
}

void Insert(const String& source, String& s, Integer index) {
  if (index < 1) index = 1;
  if (index > Length(s)) index = Length(s) + 1;
  s.insert(index - 1, source);
}

String StringOfChar(Char c, Integer count) {
  if (count <= 0) return String();
  const String one = CharToUTF8(c);
  String out;
  out.reserve(one.size() * count);
  for (Integer i = 0; i < count; ++i) out += one;
  return out;
}

String StringOfChar(AnsiChar c, Integer count) {
  return count <= 0 ? String() : String(count, c);
}

String Trim(const String& s) { return TrimImpl(s, true, true); }
String TrimLeft(const String& s) { return TrimImpl(s, true, false); }
String TrimRight(const String& s) { return TrimImpl(s, false, true); }
WideString Trim(const WideString& s) { return TrimImpl(s, true, true); }
WideString TrimLeft(const WideString& s) { return TrimImpl(s, true, false); }
WideString TrimRight(const WideString& s) { return TrimImpl(s, false, true); }

String QuotedStr(const String& s) { return AnsiQuotedStr(s, U'\''); }

String AnsiQuotedStr(const String& s, Char quote) {
  const String q = CharToUTF8(quote);
  String out = q;
  for (size_t i = 0; i < s.size();) {
    const size_t p = s.find(q, i);
    if (p == String::npos) {
      out.append(s, i, String::npos);
      break;
    }
    out.append(s, i, p - i);
    out += q;
    out += q;
    i = p + q.size();
  }
  out += q;
  return out;
}

namespace {
// The extraction behind AnsiExtractQuotedStr; Closed tells whether the closing quote came.
String ExtractQuoted(const String& s, Integer& index, Char quote, bool& closed) {
  closed = false;
  const String q = CharToUTF8(quote);
  if (index < 1 || index > Length(s) || s.compare(index - 1, q.size(), q) != 0) return String();
  String out;
  size_t i = index - 1 + q.size();
  for (;;) {
    const size_t p = s.find(q, i);
    if (p == String::npos) {
      out.append(s, i, String::npos);
      index = Length(s) + 1;
      return out;
    }
    out.append(s, i, p - i);
    if (s.compare(p + q.size(), q.size(), q) == 0) {  // a doubled quote is one quote
      out += q;
      i = p + 2 * q.size();
      continue;
    }
    index = static_cast<Integer>(p + q.size()) + 1;
    closed = true;
    return out;
  }
}
}  // namespace

String AnsiExtractQuotedStr(const String& s, Integer& index, Char quote) {
  bool closed;
  return ExtractQuoted(s, index, quote, closed);
}

String AnsiDequotedStr(const String& s, Char quote) {
  Integer index = 1;
  bool closed;
  String inner = ExtractQuoted(s, index, quote, closed);
  return closed ? inner : s;
}

Integer LastDelimiter(const String& delimiters, const String& s) {
  const size_t p = s.find_last_of(delimiters);
  return p == String::npos ? 0 : static_cast<Integer>(p) + 1;
}

bool IsDelimiter(const String& delimiters, const String& s, Integer index) {
  if (index < 1 || index > Length(s)) return false;
  return delimiters.find(s[index - 1]) != String::npos;
}

// ---------------------------------------------------------------------------------------
// 3. Character-based routines

Char CharAt(const String& s, Integer index) {
  const Integer b = CharToByteIndex(s, index);
  if (b == 0 || b > Length(s)) return 0;
  Char c;
  DecodeAt(s, b - 1, c);
  return c;
}

String CharCopy(const String& s, Integer index, Integer count) {
  if (index < 1) index = 1;
  if (count <= 0) return String();
  const Integer from = CharToByteOffset(s, index - 1);
  if (from >= Length(s)) return String();
  size_t i = from;
  for (Integer k = 0; k < count && i < s.size(); ++k) {
    Char c;
    i += DecodeAt(s, i, c);
  }
  return s.substr(from, i - from);
}

void CharDelete(String& s, Integer index, Integer count) {
  if (index < 1 || count <= 0) return;
  const Integer from = CharToByteIndex(s, index);
  if (from == 0 || from > Length(s)) return;
  size_t i = from - 1;
  for (Integer k = 0; k < count && i < s.size(); ++k) {
    Char c;
    i += DecodeAt(s, i, c);
  }
  s.erase(from - 1, i - (from - 1));
}

void CharInsert(const String& source, String& s, Integer index) {
  if (index < 1) index = 1;
  s.insert(CharToByteOffset(s, index - 1), source);
}

Integer CharPos(const String& sub, const String& s) { return CharPosEx(sub, s, 1); }

Integer CharPosEx(const String& sub, const String& s, Integer offset) {
  if (sub.empty() || offset < 1 || offset > CharLength(s)) return 0;
  Integer b, e;
  if (!TTextSearch(s, sub, false).Find(CharToByteOffset(s, offset - 1), b, e)) return 0;
  return ByteToCharOffset(s, b) + 1;
}

// ---------------------------------------------------------------------------------------
// 4. Case and comparison

Integer CompareStr(const String& a, const String& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const int ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
    if (ca != cb) return ca - cb;
  }
  return Sign(static_cast<Int64>(a.size()) - static_cast<Int64>(b.size()));
}

Integer CompareText(const String& a, const String& b) {
  auto up = [](char ch) {
    const int c = static_cast<unsigned char>(ch);
    return (c >= 'a' && c <= 'z') ? c - 32 : c;
  };
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const int ca = up(a[i]), cb = up(b[i]);
    if (ca != cb) return ca - cb;
  }
  return Sign(static_cast<Int64>(a.size()) - static_cast<Int64>(b.size()));
}

bool SameStr(const String& a, const String& b) { return a == b; }

String LowerCase(const String& s) {
  String out = s;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

String UpperCase(const String& s) {
  String out = s;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

String AnsiLowerCase(const String& s) { return MapCase(s, ToLowerChar); }
String AnsiUpperCase(const String& s) { return MapCase(s, ToUpperChar); }
WideString WideLowerCase(const WideString& s) { return MapCase(s, ToLowerChar); }
WideString WideUpperCase(const WideString& s) { return MapCase(s, ToUpperChar); }

Integer AnsiCompareStr(const String& a, const String& b) {
  return Collate(TUtf8Reader{a}, TUtf8Reader{b}, true);
}

Integer AnsiCompareText(const String& a, const String& b) {
  return Collate(TUtf8Reader{a}, TUtf8Reader{b}, false);
}

bool AnsiSameStr(const String& a, const String& b) { return a == b; }
bool AnsiSameText(const String& a, const String& b) { return AnsiCompareText(a, b) == 0; }
bool SameText(const String& a, const String& b) { return AnsiSameText(a, b); }

Integer WideCompareStr(const WideString& a, const WideString& b) {
  return Collate(TUtf16Reader{a}, TUtf16Reader{b}, true);
}

Integer WideCompareText(const WideString& a, const WideString& b) {
  return Collate(TUtf16Reader{a}, TUtf16Reader{b}, false);
}

bool WideSameStr(const WideString& a, const WideString& b) { return a == b; }
bool WideSameText(const WideString& a, const WideString& b) {
  return WideCompareText(a, b) == 0;
}

// ---------------------------------------------------------------------------------------
// 5. Prefix, suffix and substring tests; replacing

bool AnsiStartsText(const String& subText, const String& text) {
  return StartsWith(subText, text, true);
}
bool AnsiEndsText(const String& subText, const String& text) {
  return EndsWith(subText, text, true);
}
bool AnsiContainsText(const String& text, const String& subText) {
  return Contains(text, subText, true);
}
bool AnsiStartsStr(const String& subText, const String& text) {
  return StartsWith(subText, text, false);
}
bool AnsiEndsStr(const String& subText, const String& text) {
  return EndsWith(subText, text, false);
}
bool AnsiContainsStr(const String& text, const String& subText) {
  return Contains(text, subText, false);
}
bool StartsText(const String& subText, const String& text) {
  return StartsWith(subText, text, true);
}
bool EndsText(const String& subText, const String& text) {
  return EndsWith(subText, text, true);
}
bool ContainsText(const String& text, const String& subText) {
  return Contains(text, subText, true);
}
bool StartsStr(const String& subText, const String& text) {
  return StartsWith(subText, text, false);
}
bool EndsStr(const String& subText, const String& text) {
  return EndsWith(subText, text, false);
}
bool ContainsStr(const String& text, const String& subText) {
  return Contains(text, subText, false);
}

Integer AnsiPos(const String& sub, const String& s) {
  Integer b, e;
  return TTextSearch(s, sub, false).Find(0, b, e) ? b + 1 : 0;
}

String StringReplace(const String& s, const String& oldPattern, const String& newPattern,
                     TReplaceFlags flags) {
  if (oldPattern.empty()) return s;
  const TTextSearch search(s, oldPattern, flags.Contains(rfIgnoreCase));
  String out;
  Integer done = 0;  // the bytes of S before this are handled
  Integer b, e;
  while (search.Find(done, b, e)) {
    out.append(s, done, b - done);
    out += newPattern;
    done = e;
    if (!flags.Contains(rfReplaceAll)) break;
  }
  out.append(s, done, String::npos);
  return out;
}

// ---------------------------------------------------------------------------------------
// 6. Character classes

bool IsCharAlphaNumeric(Char c) { return g_unichar_isalnum(c); }
bool IsCharAlpha(Char c) { return g_unichar_isalpha(c); }
bool IsCharUpper(Char c) { return g_unichar_isupper(c); }
bool IsCharLower(Char c) { return g_unichar_islower(c); }
Char CharUpper(Char c) { return ToUpperChar(c); }
Char CharLower(Char c) { return ToLowerChar(c); }
Char UpCase(Char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }
