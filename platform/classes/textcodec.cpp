/*
 * Converts between UTF-8 Strings and UTF-16 WideStrings one code point at a time. Both decoders
 * advance by the length Utf8SequenceAt returns and differ in what they do when it is 0: the strict
 * one stops, the lenient one keeps the byte. Output is appended to Out, which is not cleared
 * first.
 */
#include "platform/classes/textcodec.h"

#include "platform/rtl/strings.h"

namespace lu_textcodec {

size_t Utf8SequenceAt(const String& S, size_t Pos, uint32_t& Decoded) {
  // The runtime's decoder is the strict one; it reports a byte that starts no well-formed
  // sequence as an invalid-byte character, which is "no sequence" here.
  if (Pos >= S.size()) return 0;
  Char ch;
  Integer n = DecodeChar(S, static_cast<Integer>(Pos), ch);
  if (n == 0 || IsInvalidByteChar(ch)) return 0;
  Decoded = ch;
  return static_cast<size_t>(n);
}

String CodePointToUtf8(uint32_t cp) {
  String out;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
  return out;
}

namespace {
void AppendUtf16(WideString& out, uint32_t cp) {
  if (cp >= 0x10000) {
    // Above U+FFFF the rest after the subtraction is split into ten high and ten low bits: 0x1F600
    // leaves 0xF600, which gives 0xD83D and 0xDE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(cp));
  }
}
}  // namespace

bool Utf8ToUtf16Strict(const String& S, WideString& Out) {
  for (size_t i = 0; i < S.size();) {
    uint32_t cp = 0;
    size_t n = Utf8SequenceAt(S, i, cp);
    if (n == 0) return false;
    AppendUtf16(Out, cp);
    i += n;
  }
  return true;
}

void Utf8ToUtf16Lenient(const String& S, WideString& Out) {
  for (size_t i = 0; i < S.size();) {
    uint32_t cp = 0;
    size_t n = Utf8SequenceAt(S, i, cp);
    if (n == 0) {
      // Without the step through unsigned char, a signed char such as 0xE9 would be extended to
      // 0xFFE9. Only this byte is skipped, so decoding resumes at the next one.
      Out.push_back(static_cast<char16_t>(static_cast<unsigned char>(S[i])));
      ++i;
      continue;
    }
    AppendUtf16(Out, cp);
    i += n;
  }
}

String Utf16ToUtf8Lossless(const WideString& W) {
  String out;
  for (size_t i = 0; i < W.size(); ++i) {
    uint32_t u = W[i];
    // Only a high unit directly followed by a low one is joined: 0xD83D and 0xDE00 give 0x10000 +
    // 0xF400 + 0x200 = 0x1F600.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < W.size() && W[i + 1] >= 0xDC00 &&
        W[i + 1] <= 0xDFFF) {
      u = 0x10000 + ((u - 0xD800) << 10) + (W[i + 1] - 0xDC00);
      ++i;
    }
    out += CodePointToUtf8(u);
  }
  return out;
}

}  // namespace lu_textcodec
