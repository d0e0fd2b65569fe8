#include "platform/rtl/codepage.h"

#include "platform/rtl/strings.h"

namespace {

// Bytes 80..9F; the undefined ones hold the control code point of their own number.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

}  // namespace

Char Windows1252ToChar(Byte b) {
  if (b >= 0x80 && b <= 0x9F) return kHigh[b - 0x80];
  return b;
}

bool CharToWindows1252(Char c, Byte& b) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
    b = static_cast<Byte>(c);
    return true;
  }
  // Only 32 candidates remain: a scan is as fast as a map for text that is mostly Latin.
  for (Integer i = 0; i < 32; ++i) {
    if (kHigh[i] == c) {
      b = static_cast<Byte>(0x80 + i);
      return true;
    }
  }
  return false;
}

String UTF8ToWindows1252(const String& s) {
  String out;
  out.reserve(s.size());
  for (Integer i = 0; i < Length(s);) {
    // Invalid bytes read as U+FFFD, which the code page lacks: they become '?' too.
    const Char c = NextCharReplacing(s, i);
    Byte b;
    out += CharToWindows1252(c, b) ? static_cast<char>(b) : '?';
  }
  return out;
}

String Windows1252ToUTF8(const String& s) {
  String out;
  out.reserve(s.size() + s.size() / 4);
  for (char ch : s) {
    const Byte b = static_cast<Byte>(ch);
    if (b < 0x80)
      out += ch;
    else
      out += CharToUTF8(Windows1252ToChar(b));
  }
  return out;
}

bool IsWindows1252Text(const String& s) {
  for (Integer i = 0; i < Length(s);) {
    Byte b;
    if (!CharToWindows1252(NextCharReplacing(s, i), b)) return false;
  }
  return true;
}
