// The 8-bit Western code page: the character table, conversions both ways, invalid input.
#include <gtest/gtest.h>

#include "platform/rtl/codepage.h"
#include "platform/rtl/strings.h"

using namespace std::string_literals;

namespace {

// Each row runs both ways, so the two directions cannot drift apart. Bytes such as 0x81 and 0x8D
// map to the control code of the same number, while 0x80 maps to U+20AC.
TEST(Windows1252, CharacterTable) {
  struct Row { Byte B; Char C; };
  const Row rows[] = {
      {0x00, 0x0000}, {0x41, U'A'},     {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081},
      {0x82, 0x201A}, {0x85, 0x2026},   {0x8A, 0x0160}, {0x8D, 0x008D}, {0x8F, 0x008F},
      {0x90, 0x0090}, {0x93, 0x201C},   {0x94, 0x201D}, {0x96, 0x2013}, {0x97, 0x2014},
      {0x99, 0x2122}, {0x9D, 0x009D},   {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9},
      {0xFF, 0x00FF},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.B));
    EXPECT_EQ(Windows1252ToChar(r.B), r.C);
    Byte b = 0;
    ASSERT_TRUE(CharToWindows1252(r.C, b));
    EXPECT_EQ(b, r.B);
  }
  // Every byte maps to a distinct character and back.
  for (int i = 0; i < 256; ++i) {
    Byte b = 0;
    ASSERT_TRUE(CharToWindows1252(Windows1252ToChar(static_cast<Byte>(i)), b)) << i;
    EXPECT_EQ(b, i);
  }
}

// U+0080 and U+009F are missing because bytes 0x80 and 0x9F already stand for U+20AC and U+0178.
// InvalidByteChar(0xFF) must fail too, or a broken UTF-8 byte would come out as a real character.
TEST(Windows1252, CharactersTheCodePageLacks) {
  const Char lacking[] = {0x0080, 0x0098, 0x009F, 0x0100, 0x20AD, 0x4E2D, 0x1F600, 0xFFFD,
                          InvalidByteChar(0xFF)};
  for (Char c : lacking) {
    Byte b = 0x55;
    EXPECT_FALSE(CharToWindows1252(c, b)) << static_cast<uint32_t>(c);
    EXPECT_EQ(b, 0x55) << "left untouched";
  }
}

TEST(Windows1252, FromUTF8) {
  // In and Out are String, not const char*, so that the row with a NUL keeps all three of its
  // bytes.
  struct Row { const char* Name; String In, Out; bool Lossless; };
  const Row rows[] = {
      {"empty", "", "", true},
      {"ascii and NUL", "a\0b"s, "a\0b"s, true},
      {"Latin-1", "caf\u00E9 \u00FF\u00A0", "caf\xE9 \xFF\xA0", true},
      {"typographic", "\u20AC \u201Cq\u201D \u2013\u2014 \u2122", "\x80 \x93q\x94 \x96\x97 \x99", true},
      {"lacking", "a\u4E2Db\U0001F600c", "a?b?c", false},
      {"invalid bytes", "a\xFF\xC3(\xE2\x82", "a?" "?(?" "?", false},
      {"overlong", "\xC0\xAF", "??", false},
      {"control code without a byte", "\u0080", "?", false},
      {"undefined byte's code point", "\u0081\u009D", "\x81\x9D", true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    EXPECT_EQ(UTF8ToWindows1252(r.In), r.Out);
    EXPECT_EQ(IsWindows1252Text(r.In), r.Lossless);
    // One byte per character of the input, whatever it holds.
    EXPECT_EQ(Length(UTF8ToWindows1252(r.In)), CharLength(r.In));
  }
}

TEST(Windows1252, ToUTF8AndRoundTrip) {
  EXPECT_EQ(Windows1252ToUTF8("caf\xE9 \x80 \x93q\x94"), "caf\u00E9 \u20AC \u201Cq\u201D");
  EXPECT_EQ(Windows1252ToUTF8(""), "");
  String all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  const String utf8 = Windows1252ToUTF8(all);
  EXPECT_TRUE(IsValidUTF8(utf8));
  // The count of characters stays 256 while the byte length grows, since bytes from 0x80 up need
  // two or three bytes in UTF-8.
  EXPECT_EQ(CharLength(utf8), 256);
  EXPECT_EQ(UTF8ToWindows1252(utf8), all) << "every byte survives the trip";
}

}  // namespace
