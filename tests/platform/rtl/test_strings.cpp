// Text routines: the byte/character model, invalid UTF-8, index rules of the class
// library's routines, case mapping, the collation, searching and replacing.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/rtl/strings.h"

using namespace std::string_literals;

namespace {

// Reduces a comparison result to its sign, because the compare routines promise no particular
// magnitude. A result of -7 and one of -1 both match a table row that says -1.
Integer SignOf(Integer v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// Short form for the tables: the Char that stands for one byte b that could not be decoded. It
// keeps the byte's value, so text holding such characters can be encoded back without loss.
constexpr Char Bad(Byte b) { return InvalidByteChar(b); }

// ---------------------------------------------------------------------------------------
// Decoding: one table of byte strings and the characters they hold.

struct DecodeCase {
  const char* Name;
  // A String rather than a C string, so that a row such as "a\0b"s keeps its length of 3 and is
  // not cut at the NUL.
  String Bytes;
  // One entry per well-formed sequence and one per byte of anything malformed, so the size of this
  // list is also the expected CharLength.
  std::vector<Char> Chars;
  bool Valid;
};

// A malformed sequence falls apart into its single bytes instead of becoming one error character:
// E2 82 followed by A makes three characters, not two. Literals such as "\x80" "a" are split
// because a hex escape takes in every hex digit that follows, and "\x80a" would be read as one
// escape.
const DecodeCase kDecodeCases[] = {
    {"empty", "", {}, true},
    {"ascii", "Ab", {U'A', U'b'}, true},
    {"NUL inside", "a\0b"s, {U'a', 0, U'b'}, true},
    {"two bytes", "\xC3\xA9", {0xE9}, true},
    {"three bytes", "\xE2\x82\xAC", {0x20AC}, true},
    {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}, true},
    {"highest code point", "\xF4\x8F\xBF\xBF", {0x10FFFF}, true},
    {"lone continuation", "\x80" "a", {Bad(0x80), U'a'}, false},
    {"truncated before ASCII", "\xE2\x82" "A", {Bad(0xE2), Bad(0x82), U'A'}, false},
    {"truncated at the end", "a\xF0\x9F\x98", {U'a', Bad(0xF0), Bad(0x9F), Bad(0x98)}, false},
    {"overlong NUL", "\xC0\x80", {Bad(0xC0), Bad(0x80)}, false},
    {"overlong three bytes", "\xE0\x80\xAF", {Bad(0xE0), Bad(0x80), Bad(0xAF)}, false},
    {"overlong four bytes", "\xF0\x80\x80\xAF", {Bad(0xF0), Bad(0x80), Bad(0x80), Bad(0xAF)},
     false},
    {"encoded surrogate", "\xED\xA0\x80", {Bad(0xED), Bad(0xA0), Bad(0x80)}, false},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", {Bad(0xF4), Bad(0x90), Bad(0x80), Bad(0x80)},
     false},
    {"never valid bytes", "\xFF\xFE", {Bad(0xFF), Bad(0xFE)}, false},
    {"valid around invalid", "\xC3\xA9\xFF\xC3\xA9", {0xE9, Bad(0xFF), 0xE9}, false},
};

TEST(StringsDecode, LengthsValidityAndBothWalks) {
  for (const DecodeCase& c : kDecodeCases) {
    SCOPED_TRACE(c.Name);
    // Length counts bytes and CharLength counts characters: the euro sign alone gives 3 and 1.
    EXPECT_EQ(Length(c.Bytes), static_cast<Integer>(c.Bytes.size()));
    EXPECT_EQ(CharLength(c.Bytes), static_cast<Integer>(c.Chars.size()));
    EXPECT_EQ(IsValidUTF8(c.Bytes), c.Valid);

    std::vector<Char> forward;
    // NextChar takes a zero-based byte offset and moves it past the character it returns, so the
    // loop has no increment of its own. Malformed bytes must move it too, or the walk would not
    // end.
    for (Integer i = 0; i < Length(c.Bytes);) forward.push_back(NextChar(c.Bytes, i));
    EXPECT_EQ(forward, c.Chars);

    std::vector<Char> backward;
    // PrevChar starts from the offset just behind a character and leaves the offset at that
    // character's first byte. Going backwards it must split malformed text exactly as the forward
    // walk does: the tail F0 9F 98 has to come out as three separate bytes.
    for (Integer i = Length(c.Bytes); i > 0;) backward.push_back(PrevChar(c.Bytes, i));
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(backward, c.Chars);

    // Characters carry every byte: re-encoding gives the same bytes back.
    String rebuilt;
    for (Char ch : c.Chars) rebuilt += CharToUTF8(ch);
    EXPECT_EQ(rebuilt, c.Bytes);
    // The same round trip by way of UTF-16, where an undecodable byte travels as an unpaired
    // surrogate and the encoder has to recognise it on the way back.
    EXPECT_EQ(UTF8Encode(UTF8Decode(c.Bytes)), c.Bytes);

    // Cleaning swaps each invalid byte for exactly one valid character. The byte length may
    // change, but character indexes computed on the original still fit the cleaned text.
    const String clean = ToValidUTF8(c.Bytes);
    EXPECT_TRUE(IsValidUTF8(clean));
    EXPECT_EQ(CharLength(clean), CharLength(c.Bytes));
    if (c.Valid) {
      EXPECT_EQ(clean, c.Bytes);
    }
  }
}

TEST(StringsDecode, ReplacingWalkYieldsScalarValues) {
  for (const DecodeCase& c : kDecodeCases) {
    SCOPED_TRACE(c.Name);
    // The same steps as NextChar, with every invalid byte read as U+FFFD.
    std::vector<Char> want;
    // The expected values come from the shared table, so a new decode row is covered here without
    // further work.
    for (Char ch : c.Chars) want.push_back(IsInvalidByteChar(ch) ? ReplacementChar : ch);
    std::vector<Char> got;
    // The number of bytes each call consumed. Both walks must take the same steps, so that an
    // offset found with one can be used with the other.
    std::vector<Integer> steps, plainSteps;
    for (Integer i = 0; i < Length(c.Bytes);) {
      const Integer before = i;
      got.push_back(NextCharReplacing(c.Bytes, i));
      steps.push_back(i - before);
    }
    for (Integer i = 0; i < Length(c.Bytes);) {
      const Integer before = i;
      NextChar(c.Bytes, i);
      plainSteps.push_back(i - before);
    }
    EXPECT_EQ(got, want);
    EXPECT_EQ(steps, plainSteps);
    for (Char ch : got) EXPECT_FALSE(ch >= 0xD800 && ch <= 0xDFFF) << "no surrogate";
  }
  Char ch = 1;
  // The return value is the number of bytes consumed, which is 1 for an invalid byte although
  // U+FFFD itself takes 3 bytes in UTF-8.
  EXPECT_EQ(DecodeCharReplacing("\xFF", 0, ch), 1);
  EXPECT_EQ(ch, ReplacementChar);
  EXPECT_EQ(DecodeCharReplacing("a", 1, ch), 0) << "past the end";
  EXPECT_EQ(ch, 0u);
  Integer at = 1;
  // At the end the result is 0 and the offset stays put. A NUL in the text also reads as 0, so a
  // caller has to compare the offset with Length to know that it is done.
  EXPECT_EQ(NextCharReplacing("a", at), 0u);
  EXPECT_EQ(at, 1);
  // A literal U+FFFD in the text reads the same as an invalid byte but keeps its 3 bytes.
  at = 0;
  EXPECT_EQ(NextCharReplacing("\xEF\xBF\xBD", at), ReplacementChar);
  EXPECT_EQ(at, 3);
}

TEST(StringsDecode, WalkStopsAtTheEnds) {
  const String s = "\xC3\xA9";
  // Starts at a value the failing calls must overwrite: with 0 here, a decoder that left ch
  // untouched would pass unnoticed.
  Char ch = 1;
  EXPECT_EQ(DecodeChar(s, 2, ch), 0);
  EXPECT_EQ(ch, 0u);
  // A negative offset is treated like one past the end: nothing is consumed.
  EXPECT_EQ(DecodeChar(s, -1, ch), 0);
  EXPECT_EQ(DecodeChar(s, 0, ch), 2);
  EXPECT_EQ(ch, 0xE9u);
  Integer at = 2;
  EXPECT_EQ(NextChar(s, at), 0u);
  EXPECT_EQ(at, 2);
  at = 0;
  EXPECT_EQ(PrevChar(s, at), 0u);
  EXPECT_EQ(at, 0);
  at = 99;  // clamped to the end first
  EXPECT_EQ(PrevChar(s, at), 0xE9u);
  EXPECT_EQ(at, 0);
}

TEST(StringsDecode, WideConversions) {
  EXPECT_EQ(UTF8Decode("a\xC3\xA9\xF0\x9F\x98\x80"), u"a\u00E9\U0001F600");
  // Byte 80 becomes the single unit DC80, a low surrogate with no partner, which well-formed UTF-8
  // input cannot produce.
  EXPECT_EQ(UTF8Decode("\x80"), WideString(1, char16_t(0xDC80)));
  EXPECT_EQ(UTF8Encode(u"a\u00E9\U0001F600"), "a\xC3\xA9\xF0\x9F\x98\x80");
  // Lone surrogates: those standing for bytes give the bytes, the others U+FFFD.
  EXPECT_EQ(UTF8Encode(WideString{char16_t(0xDCFF)}), "\xFF");
  EXPECT_EQ(UTF8Encode(WideString{char16_t(0xD800), u'a'}), "\xEF\xBF\xBD" "a");
  // DC00 is a low surrogate outside the units that stand for bytes, and low before high does not
  // form a pair, so each unit is replaced on its own.
  EXPECT_EQ(UTF8Encode(WideString{char16_t(0xDC00), char16_t(0xD800)}),
            "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(CharToUTF8(0xD800), "\xEF\xBF\xBD");
  EXPECT_EQ(CharToUTF8(0x110000), "\xEF\xBF\xBD");
  // NUL is an ordinary character that encodes to one byte, so the result is a string of length 1
  // and not an empty one.
  EXPECT_EQ(CharToUTF8(0), "\0"s);
  // For wide text Length counts UTF-16 units: one for the a and two for the surrogate pair.
  EXPECT_EQ(Length(u"a\U0001F600"), 3);
}

// ---------------------------------------------------------------------------------------
// Index conversions on one text of 6 characters in 12 bytes:
//   char   a   é     €       😀          \x80  b
//   bytes  1   2-3   4-6     7-10        11    12
const String kMixed = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\x80" "b";

TEST(StringsIndex, CharAndByteIndexes) {
  ASSERT_EQ(Length(kMixed), 12);
  ASSERT_EQ(CharLength(kMixed), 6);
  // Indexes are one-based. The place just behind the last character is accepted, so 7 gives 13,
  // which lets a caller name the end of the text; anything further out, or below 1, gives 0.
  const std::pair<Integer, Integer> charToByte[] = {{1, 1}, {2, 2},  {3, 4}, {4, 7},
                                                    {5, 11}, {6, 12}, {7, 13}, {8, 0},
                                                    {0, 0},  {-1, 0}};
  for (auto [ch, byte] : charToByte) EXPECT_EQ(CharToByteIndex(kMixed, ch), byte) << ch;
  // Every byte of a character maps to that character, so bytes 7 to 10 all give 4. Converting such
  // an index back gives 7, the first byte, and not the byte one started from.
  const std::pair<Integer, Integer> byteToChar[] = {
      {1, 1}, {2, 2}, {3, 2}, {4, 3}, {6, 3}, {7, 4}, {10, 4},
      {11, 5}, {12, 6}, {13, 7}, {14, 0}, {0, 0}, {-3, 0}};
  for (auto [byte, ch] : byteToChar) EXPECT_EQ(ByteToCharIndex(kMixed, byte), ch) << byte;
  // In an empty text index 1 is already the place behind the end, so it is valid here as well.
  EXPECT_EQ(CharToByteIndex("", 1), 1);
  EXPECT_EQ(ByteToCharIndex("", 1), 1);
}

TEST(StringsIndex, ClampedOffsets) {
  // Offsets count what lies before a position, so they start at 0, and out-of-range values are
  // clamped instead of answered with 0. Three characters take 1 + 2 + 3 = 6 bytes, and 99
  // characters stop at the full 12.
  const std::pair<Integer, Integer> charToByte[] = {{0, 0}, {1, 1},   {2, 3},  {3, 6},
                                                    {4, 10}, {5, 11}, {6, 12}, {99, 12},
                                                    {-5, 0}};
  for (auto [ch, byte] : charToByte) EXPECT_EQ(CharToByteOffset(kMixed, ch), byte) << ch;
  // An offset inside a character counts that character out.
  const std::pair<Integer, Integer> byteToChar[] = {{0, 0}, {1, 1},  {2, 1},  {3, 2},
                                                    {5, 2}, {6, 3},  {9, 3},  {10, 4},
                                                    {11, 5}, {12, 6}, {99, 6}, {-1, 0}};
  for (auto [byte, ch] : byteToChar) EXPECT_EQ(ByteToCharOffset(kMixed, byte), ch) << byte;
}

// ---------------------------------------------------------------------------------------
// The class library's byte routines and their clamping.

TEST(StringsBytes, CopyDeleteInsert) {
  struct CopyCase { Integer Index, Count; const char* Want; };
  // An index below 1 is read as 1 with the count left alone, so Copy from -5 for 2 still gives
  // "he". The MaxInt rows need the end computed without adding index and count in Integer, where
  // the sum would overflow.
  const CopyCase copies[] = {{1, 2, "he"},     {0, 2, "he"},      {-5, 2, "he"},
                             {4, 10, "lo"},    {5, 1, "o"},       {6, 1, ""},
                             {2, 0, ""},       {2, -1, ""},       {1, MaxInt, "hello"},
                             {MaxInt, MaxInt, ""}};
  for (const CopyCase& c : copies)
    EXPECT_EQ(Copy("hello", c.Index, c.Count), c.Want) << c.Index << "," << c.Count;
  EXPECT_EQ(Copy("", 1, 1), "");

  struct DeleteCase { Integer Index, Count; const char* Want; };
  // Delete does not clamp the index as Copy does: an index below 1 or beyond the end removes
  // nothing, so (0, 1) leaves "hello" whole. Only the count is cut to what is there.
  const DeleteCase deletes[] = {{1, 1, "ello"},  {0, 1, "hello"},    {6, 1, "hello"},
                                {5, 1, "hell"},  {2, MaxInt, "h"},   {2, 0, "hello"},
                                {-1, 3, "hello"}, {MaxInt, 1, "hello"}};
  for (const DeleteCase& c : deletes) {
    String s = "hello";
    Delete(s, c.Index, c.Count);
    EXPECT_EQ(s, c.Want) << c.Index << "," << c.Count;
  }

  struct InsertCase { Integer Index; const char* Want; };
  // Insert clamps at both ends: below 1 means in front, and anything past the last byte means
  // append. The text is therefore inserted whatever the index.
  const InsertCase inserts[] = {{0, "XYabc"}, {-3, "XYabc"}, {1, "XYabc"},     {2, "aXYbc"},
                                {4, "abcXY"}, {5, "abcXY"},  {MaxInt, "abcXY"}};
  for (const InsertCase& c : inserts) {
    String s = "abc";
    Insert("XY", s, c.Index);
    EXPECT_EQ(s, c.Want) << c.Index;
  }
  String empty;
  Insert("XY", empty, 1);
  EXPECT_EQ(empty, "XY");
}

TEST(StringsBytes, PosAndPosEx) {
  EXPECT_EQ(Pos("lo", "hello"), 4);
  EXPECT_EQ(Pos("l", "hello"), 3);
  // An empty pattern is reported as not found, not as a match at 1.
  EXPECT_EQ(Pos("", "hello"), 0);
  EXPECT_EQ(Pos("x", "hello"), 0);
  EXPECT_EQ(Pos("hello", "hel"), 0);
  // The lengths of the strings count, not a terminating NUL, so a NUL can be searched for like any
  // other byte.
  EXPECT_EQ(Pos("\0"s, "a\0b"s), 2);
  // The start index is included in the search, and the result counts from the beginning of the
  // whole text, not from the start index.
  EXPECT_EQ(PosEx("l", "hello", 4), 4);
  EXPECT_EQ(PosEx("l", "hello", 5), 0);
  // A start index of 0 finds nothing; it is not moved up to 1.
  EXPECT_EQ(PosEx("l", "hello", 0), 0);
  EXPECT_EQ(PosEx("o", "hello", 6), 0);
  // Pos is the byte search of the class library: it may land inside a character.
  EXPECT_EQ(Pos("\x80", "\xC3\x80\x80"), 2);
}

TEST(StringsBytes, SetLengthStringOfCharDelimiters) {
  String s = "abc";
  SetLength(s, 5);
  // Growing fills the new bytes with NUL, so they hold a defined value.
  EXPECT_EQ(s, "abc\0\0"s);
  SetLength(s, 2);
  EXPECT_EQ(s, "ab");
  // A negative length empties the string instead of failing.
  SetLength(s, -1);
  EXPECT_EQ(s, "");

  EXPECT_EQ(StringOfChar(U'x', 3), "xxx");
  // The count is in characters: two euro signs come to 6 bytes.
  EXPECT_EQ(StringOfChar(U'€', 2), "€€");
  EXPECT_EQ(StringOfChar(U'x', 0), "");
  EXPECT_EQ(StringOfChar(U'x', -1), "");
  EXPECT_EQ(StringOfChar(InvalidByteChar(0x80), 2), "\x80\x80");
  // A plain char above 7F means the raw byte. Read as the code point U+00FF it would give the two
  // bytes C3 BF each time.
  EXPECT_EQ(StringOfChar('\xFF', 2), "\xFF\xFF");

  // The first argument is a set of single characters, not a substring. In "a/b.c" the slash is at
  // 2 and the dot at 4, and the later position wins.
  EXPECT_EQ(LastDelimiter("/.", "a/b.c"), 4);
  EXPECT_EQ(LastDelimiter("/", "abc"), 0);
  EXPECT_EQ(LastDelimiter("/", ""), 0);
  EXPECT_TRUE(IsDelimiter(",;", "a,b", 2));
  EXPECT_FALSE(IsDelimiter(",;", "a,b", 1));
  // Index 0 and index 4 lie outside the three characters, which answers false rather than reading
  // beyond the text.
  EXPECT_FALSE(IsDelimiter(",;", "a,b", 0));
  EXPECT_FALSE(IsDelimiter(",;", "a,b", 4));
}

TEST(StringsBytes, TrimFamily) {
  struct TrimCase { String S, Both, Left, Right; };
  const TrimCase cases[] = {
      {"  a b  ", "a b", "a b  ", "  a b"},
      {"\t\r\n\0x\0"s, "x", "x\0"s, "\t\r\n\0x"s},
      {"", "", "", ""},
      {"   ", "", "", ""},
      // Only characters <= ' ' go; a no-break space and invalid bytes are kept.
      {"\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"},
      {" \x80 ", "\x80", "\x80 ", " \x80"},
  };
  for (const TrimCase& c : cases) {
    EXPECT_EQ(Trim(c.S), c.Both);
    EXPECT_EQ(TrimLeft(c.S), c.Left);
    EXPECT_EQ(TrimRight(c.S), c.Right);
  }
  // The wide forms follow the same rule, so the NUL at the end goes together with the blanks in
  // front.
  EXPECT_EQ(Trim(u" \t\u00E4\0"s), u"\u00E4");
  EXPECT_EQ(TrimLeft(u"  x "), u"x ");
  EXPECT_EQ(TrimRight(u"  x "), u"  x");
}

TEST(StringsBytes, Quoting) {
  EXPECT_EQ(QuotedStr("it's"), "'it''s'");
  EXPECT_EQ(QuotedStr(""), "''");
  EXPECT_EQ(AnsiQuotedStr("say \"hi\"", U'"'), "\"say \"\"hi\"\"\"");
  // The quote is a whole character. The bytes C2 AB of « must be doubled together, since doubling
  // single bytes would break the encoding.
  EXPECT_EQ(AnsiQuotedStr("a\u00ABb", U'\u00AB'), "\u00ABa\u00AB\u00ABb\u00AB");

  struct DequoteCase { const char* S; const char* Want; };
  // Text without a complete pair of quotes comes back unchanged. In 'a'' the last two quotes are
  // an escaped one, so nothing closes the string. What follows the closing quote is dropped:
  // 'ab'cd gives ab.
  const DequoteCase cases[] = {
      {"'it''s'", "it's"}, {"plain", "plain"}, {"'open", "'open"}, {"''", ""},
      {"'ab'cd", "ab"},    {"", ""},           {"'a''", "'a''"},   {"x'a'", "x'a'"},
  };
  for (const DequoteCase& c : cases) EXPECT_EQ(AnsiDequotedStr(c.S, U'\''), c.Want) << c.S;

  // The index must point at the opening quote and is moved behind the closing one. In x'a''b'rest
  // the quotes stand at 2, 4, 5 and 7; 4 and 5 form one escaped quote, 7 closes, and the index
  // ends at 8.
  Integer index = 2;
  EXPECT_EQ(AnsiExtractQuotedStr("x'a''b'rest", index, U'\''), "a'b");
  EXPECT_EQ(index, 8);
  index = 1;
  EXPECT_EQ(AnsiExtractQuotedStr("abc", index, U'\''), "");
  EXPECT_EQ(index, 1);
  // An unclosed quote yields the rest of the text and leaves the index at length + 1, here 5.
  // AnsiDequotedStr differs: it returns such text with its opening quote.
  index = 1;
  EXPECT_EQ(AnsiExtractQuotedStr("'abc", index, U'\''), "abc");
  EXPECT_EQ(index, 5);
  index = 0;
  EXPECT_EQ(AnsiExtractQuotedStr("'abc'", index, U'\''), "");
  EXPECT_EQ(index, 0);
}

// ---------------------------------------------------------------------------------------
// Character-based routines on kMixed (a é € 😀 \x80 b).

TEST(StringsChars, CopyAtDeleteInsert) {
  // Index and count are both in characters: characters 2 and 3 are é and €, 5 bytes together.
  EXPECT_EQ(CharCopy(kMixed, 2, 2), "\xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(CharCopy(kMixed, 0, 1), "a");
  EXPECT_EQ(CharCopy(kMixed, 5, 1), "\x80");
  EXPECT_EQ(CharCopy(kMixed, 6, 5), "b");
  EXPECT_EQ(CharCopy(kMixed, 7, 1), "");
  EXPECT_EQ(CharCopy(kMixed, 1, 0), "");
  EXPECT_EQ(CharCopy(kMixed, 1, MaxInt), kMixed);

  EXPECT_EQ(CharAt(kMixed, 4), 0x1F600u);
  EXPECT_EQ(CharAt(kMixed, 5), Bad(0x80));
  // Positions outside the text read as 0, which a NUL inside the text would also give.
  EXPECT_EQ(CharAt(kMixed, 0), 0u);
  EXPECT_EQ(CharAt(kMixed, 7), 0u);

  struct DeleteCase { Integer Index, Count; String Want; };
  // Index 0 removes nothing here, although CharCopy above reads 0 as the first character. Taking
  // out b, the last of the 12 bytes, leaves the first 11.
  const DeleteCase deletes[] = {
      {2, 2, "a\xF0\x9F\x98\x80\x80" "b"}, {0, 1, kMixed}, {7, 1, kMixed},
      {6, 9, kMixed.substr(0, 11)},        {1, 0, kMixed}, {5, 1, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80" "b"}};
  for (const DeleteCase& c : deletes) {
    String s = kMixed;
    CharDelete(s, c.Index, c.Count);
    EXPECT_EQ(s, c.Want) << c.Index << "," << c.Count;
  }

  struct InsertCase { Integer Index; String Want; };
  const InsertCase inserts[] = {{3, "a\xC3\xA9X\xE2\x82\xAC\xF0\x9F\x98\x80\x80" "b"},
                                {7, kMixed + "X"},
                                {99, kMixed + "X"},
                                {0, "X" + kMixed},
                                {1, "X" + kMixed}};
  for (const InsertCase& c : inserts) {
    String s = kMixed;
    CharInsert("X", s, c.Index);
    EXPECT_EQ(s, c.Want) << c.Index;
  }
}

TEST(StringsChars, PositionsRespectCharacterBoundaries) {
  // The euro sign is the third character but begins at byte 4. CharPos gives the first number,
  // AnsiPos the second, so their results go with CharCopy and Copy respectively and must not be
  // mixed.
  EXPECT_EQ(CharPos("\xE2\x82\xAC", kMixed), 3);
  EXPECT_EQ(CharPos("b", kMixed), 6);
  EXPECT_EQ(CharPos("", kMixed), 0);
  EXPECT_EQ(CharPos("z", kMixed), 0);
  EXPECT_EQ(CharPosEx("a", "aXa", 2), 3);
  EXPECT_EQ(CharPosEx("a", "aXa", 4), 0);
  EXPECT_EQ(CharPosEx("a", "aXa", 0), 0);
  // The byte 80 inside À is not the character \x80 that follows it.
  const String s = "\xC3\x80\x80";
  // Both calls find the same lone byte, as character 2 and as byte 3. The plain byte search Pos
  // stops at 2 on this text, in the middle of À.
  EXPECT_EQ(CharPos("\x80", s), 2);
  EXPECT_EQ(AnsiPos("\x80", s), 3);
  // A truncated lead byte matches only a lone byte, never the start of a character.
  EXPECT_EQ(CharPos("\xC3", "\xC3\xA9"), 0);
  EXPECT_EQ(CharPos("\xC3", "\xC3" "a"), 1);
  EXPECT_EQ(AnsiPos("\xE2\x82\xAC", kMixed), 4);
}

// ---------------------------------------------------------------------------------------
// Case mapping.

TEST(StringsCase, UnicodeUpperAndLower) {
  struct CaseRow { const char* Name; String S, Upper, Lower; };
  // Each character maps to exactly one character, which is why ß has no upper form SS. The byte
  // length can still change: the Kelvin sign takes 3 bytes and its lower case k takes 1, so byte
  // indexes do not survive a case change.
  const CaseRow rows[] = {
      {"ascii", "abcXYZ", "ABCXYZ", "abcxyz"},
      {"acute", "caf\u00E9", "CAF\u00C9", "caf\u00E9"},
      {"sharp s stays one letter", "stra\u00DFe", "STRA\u00DFE", "stra\u00DFe"},
      {"capital sharp s", "\u1E9E", "\u1E9E", "\u00DF"},
      {"Turkish i", "\u0130\u0131", "\u0130I", "i\u0131"},
      {"Greek sigma", "\u03C3\u03C2 \u03A3", "\u03A3\u03A3 \u03A3", "\u03C3\u03C2 \u03C3"},
      {"Kelvin sign", "\u212A", "\u212A", "k"},
      {"invalid bytes kept", "a\x80\xC3" "z", "A\x80\xC3" "Z", "a\x80\xC3" "z"},
      {"NUL kept", "a\0B"s, "A\0B"s, "a\0b"s},
      {"empty", "", "", ""},
  };
  for (const CaseRow& r : rows) {
    SCOPED_TRACE(r.Name);
    EXPECT_EQ(AnsiUpperCase(r.S), r.Upper);
    EXPECT_EQ(AnsiLowerCase(r.S), r.Lower);
    EXPECT_EQ(CharLength(AnsiUpperCase(r.S)), CharLength(r.S));
    // The wide routines are held to the same table by decoding both sides, so a new row tests both
    // forms.
    EXPECT_EQ(WideUpperCase(UTF8Decode(r.S)), UTF8Decode(r.Upper));
    EXPECT_EQ(WideLowerCase(UTF8Decode(r.S)), UTF8Decode(r.Lower));
  }
  EXPECT_EQ(WideUpperCase(u"\U00010428"), u"\U00010400");  // a pair stays a pair
}

TEST(StringsCase, AsciiOnlyForms) {
  EXPECT_EQ(UpperCase("\u00E9coLe"), "\u00E9COLE");
  EXPECT_EQ(LowerCase("\u00C9COLE"), "\u00C9cole");
  EXPECT_EQ(UpperCase("a\x80z"), "A\x80Z");

  EXPECT_LT(CompareStr("a", "b"), 0);
  // Plain code order: B is 42 and a is 61 in hex, so capitals sort before small letters, unlike in
  // AnsiCompareStr.
  EXPECT_LT(CompareStr("B", "a"), 0);
  EXPECT_GT(CompareStr("abc", "ABC"), 0);
  // Bytes compare as unsigned values. The first byte of é is C3, which as a signed char would be
  // negative and sort below e.
  EXPECT_GT(CompareStr("\u00E9", "e"), 0);
  EXPECT_LT(CompareStr("ab", "abc"), 0);
  EXPECT_EQ(CompareStr("a\0b"s, "a\0b"s), 0);
  EXPECT_EQ(CompareText("abc", "ABC"), 0);
  EXPECT_GT(CompareText("B", "a"), 0);
  EXPECT_GT(CompareText("_", "a"), 0);  // letters compare as upper case
  // CompareText folds ASCII letters only, so É and é differ here.
  EXPECT_NE(CompareText("\u00C9", "\u00E9"), 0);
  EXPECT_GT(CompareText("abc", "AB"), 0);
  EXPECT_TRUE(SameStr("x", "x"));
  EXPECT_FALSE(SameStr("x", "X"));
}

// ---------------------------------------------------------------------------------------
// The collation: one table, checked for String and WideString alike, both directions.

struct CollateRow {
  String A, B;
  Integer Text;  // sign of AnsiCompareText
  Integer Str;   // sign of AnsiCompareStr
};

// Case matters only when the texts are otherwise equal: "apple" stays before "Banana", while "abc"
// against "ABC" is a tie that the case-sensitive form breaks with lower case first. The first
// differing letter settles such a tie, so "aB" precedes "Ab". Characters rank by code point, which
// is why U+1F600 follows U+FFFD although its first UTF-16 unit, D83D, is the smaller one.
const CollateRow kCollateRows[] = {
    {"", "", 0, 0},
    {"", "a", -1, -1},
    {"abc", "ABC", 0, -1},
    {"Ab", "ab", 0, 1},
    {"aB", "Ab", 0, -1},
    {"apple", "Banana", -1, -1},
    {"B", "a", 1, 1},
    {"abc", "abd", -1, -1},
    {"ab", "abc", -1, -1},
    {"\u00E9", "\u00C9", 0, -1},
    {"\u00E9", "z", 1, 1},  // code-point order: é after z
    {"\u00DF", "ss", 1, 1},
    {"stra\u00DFe", "STRASSE", 1, 1},
    {"\u1E9E", "\u00DF", 0, 1},
    {"\u03C2", "\u03A3", 0, -1},
    {"\u03C3", "\u03C2", 0, 1},
    {"i", "\u0131", 0, -1},
    {"\u0131", "I", 0, -1},
    {"\u0130", "i", 0, 1},
    {"\u212A", "k", 0, 1},
    {"a\x80", "a\x81", -1, -1},
    {"a\x80", "A\x80", 0, -1},
    {"\xEE\x80\x80", "\x80", 1, 1},  // U+E000 after the invalid bytes
    {"\xED\x9F\xBF", "\x80", -1, -1},  // U+D7FF before them
    {"\xF0\x9F\x98\x80", "\xEF\xBF\xBD", 1, 1},
    {"a\0b"s, "a", 1, 1},
    {"a\0b"s, "a\0c"s, -1, -1},
};

TEST(StringsCollation, TableForStringAndWide) {
  for (const CollateRow& r : kCollateRows) {
    SCOPED_TRACE(testing::Message() << '"' << r.A << "\" vs \"" << r.B << '"');
    EXPECT_EQ(SignOf(AnsiCompareText(r.A, r.B)), r.Text);
    // Swapping the arguments must flip the sign; sorting relies on that.
    EXPECT_EQ(SignOf(AnsiCompareText(r.B, r.A)), -r.Text);
    EXPECT_EQ(SignOf(AnsiCompareStr(r.A, r.B)), r.Str);
    EXPECT_EQ(SignOf(AnsiCompareStr(r.B, r.A)), -r.Str);
    EXPECT_EQ(AnsiSameText(r.A, r.B), r.Text == 0);
    // SameText follows the Unicode folding of AnsiCompareText, not the ASCII folding of
    // CompareText: é and É are the same to it although CompareText tells them apart.
    EXPECT_EQ(SameText(r.A, r.B), r.Text == 0);
    EXPECT_EQ(AnsiSameStr(r.A, r.B), r.A == r.B);
    EXPECT_EQ(r.Str == 0, r.A == r.B);  // the case-sensitive order is total

    const WideString wa = UTF8Decode(r.A), wb = UTF8Decode(r.B);
    EXPECT_EQ(SignOf(WideCompareText(wa, wb)), r.Text);
    EXPECT_EQ(SignOf(WideCompareStr(wa, wb)), r.Str);
    EXPECT_EQ(WideSameText(wa, wb), r.Text == 0);
    EXPECT_EQ(WideSameStr(wa, wb), r.A == r.B);
  }
}

TEST(StringsCollation, CaseSensitiveSortReadsAlphabetically) {
  std::vector<String> words = {"b", "\u00C9", "B", "Apple", "a", "\u00E9", "A", "apple"};
  // std::sort needs a strict order, so equal strings must answer false; hence the test for below 0
  // and not for 0 or below.
  std::sort(words.begin(), words.end(),
            [](const String& x, const String& y) { return AnsiCompareStr(x, y) < 0; });
  const std::vector<String> want = {"a", "A", "apple", "Apple", "b", "B", "\u00E9", "\u00C9"};
  EXPECT_EQ(words, want);
}

// ---------------------------------------------------------------------------------------
// Prefix, suffix and substring tests.

TEST(StringsMatch, StartsEndsContains) {
  struct Row {
    String Text, Sub;
    bool StartsText, StartsStr, EndsText, EndsStr, ContainsText, ContainsStr;
  };
  // An empty substring starts and ends every text but is not contained in one, in line with Pos
  // returning 0 for it. Matches must also cover whole characters: the byte C3 does not start À,
  // and 80 does not end it, while a lone 80 is found.
  const Row rows[] = {
      {"Hello World", "hello", true, false, false, false, true, false},
      {"Hello World", "Hello", true, true, false, false, true, true},
      {"Hello World", "WORLD", false, false, true, false, true, false},
      {"Hello World", "lo w", false, false, false, false, true, false},
      {"Hello", "", true, true, true, true, false, false},
      {"", "", true, true, true, true, false, false},
      {"", "a", false, false, false, false, false, false},
      {"short", "shorter", false, false, false, false, false, false},
      {"\u00C9coute", "\u00E9c", true, false, false, false, true, false},
      {"\u0130stanbul", "istan", true, false, false, false, true, false},
      {"caf\u00C9", "\u00E9", false, false, true, false, true, false},
      {"\xC3\x80" "B", "\xC3", false, false, false, false, false, false},
      {"x\xC3\x80", "\x80", false, false, false, false, false, false},
      {"x\x80", "\x80", false, false, true, true, true, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << '"' << r.Text << "\" / \"" << r.Sub << '"');
    EXPECT_EQ(AnsiStartsText(r.Sub, r.Text), r.StartsText);
    EXPECT_EQ(StartsText(r.Sub, r.Text), r.StartsText);
    EXPECT_EQ(AnsiStartsStr(r.Sub, r.Text), r.StartsStr);
    EXPECT_EQ(StartsStr(r.Sub, r.Text), r.StartsStr);
    EXPECT_EQ(AnsiEndsText(r.Sub, r.Text), r.EndsText);
    EXPECT_EQ(EndsText(r.Sub, r.Text), r.EndsText);
    EXPECT_EQ(AnsiEndsStr(r.Sub, r.Text), r.EndsStr);
    EXPECT_EQ(EndsStr(r.Sub, r.Text), r.EndsStr);
    // The argument order turns round here: the Starts and Ends routines take the substring first,
    // the Contains routines take the text first. Both are strings, so the compiler would not
    // notice a swap.
    EXPECT_EQ(AnsiContainsText(r.Text, r.Sub), r.ContainsText);
    EXPECT_EQ(ContainsText(r.Text, r.Sub), r.ContainsText);
    EXPECT_EQ(AnsiContainsStr(r.Text, r.Sub), r.ContainsStr);
    EXPECT_EQ(ContainsStr(r.Text, r.Sub), r.ContainsStr);
  }
}

TEST(StringsMatch, StringReplace) {
  const TReplaceFlags all{rfReplaceAll};
  const TReplaceFlags ignore{rfIgnoreCase};
  const TReplaceFlags allIgnore{rfReplaceAll, rfIgnoreCase};
  struct Row { const char* Name; String S, Old, New; TReplaceFlags Flags; String Want; };
  // Matching goes left to right and continues behind each match in the source text, so "aaa" with
  // "aa" replaced by "b" gives "ba". When case is ignored, the bytes skipped are those of the
  // match and not of the pattern: i matches İ, which takes 2 bytes, and skipping only 1 would
  // leave a stray byte.
  const Row rows[] = {
      {"no-break spaces, all", "1\u00A0234\u00A0567", "\u00A0", " ", all, "1 234 567"},
      {"no-break space, first", "1\u00A0234\u00A0567", "\u00A0", " ", {}, "1 234\u00A0567"},
      {"no-break spaces, ignoring case", "1\u00A0234\u00A0567", "\u00A0", " ", allIgnore,
       "1 234 567"},
      {"non-ASCII letter ignoring case", "Caf\u00E9 CAF\u00C9 caf\u00E9", "\u00E9", "e",
       allIgnore, "Cafe CAFe cafe"},
      {"word ignoring case", "Caf\u00E9 CAF\u00C9 caf\u00E9", "caf\u00E9", "tea", allIgnore,
       "tea tea tea"},
      {"non-ASCII letter exact", "Caf\u00E9 CAF\u00C9", "\u00E9", "e", all, "Cafe CAF\u00C9"},
      {"first only ignoring case", "ABCabc", "b", "X", ignore, "AXCabc"},
      {"match longer in bytes than pattern", "\u0130stanbul", "i", "I", ignore, "Istanbul"},
      {"no rescan of replaced text", "a.b.c", ".", "..", all, "a..b..c"},
      {"left to right, no overlap", "aaa", "aa", "b", all, "ba"},
      {"removing", "abcabc", "b", "", all, "acac"},
      {"empty pattern changes nothing", "abc", "", "x", all, "abc"},
      {"empty text", "", "a", "b", all, ""},
      {"byte inside a character is not matched", "\xC3\x80\x80", "\x80", "-", all,
       "\xC3\x80-"},
      {"invalid bytes ignoring case", "x\xFF y\xFF", "\xFF", "?", allIgnore, "x? y?"},
      {"sharp s is not ss", "STRASSE", "\u00DF", "ss", allIgnore, "STRASSE"},
      {"NUL bytes", "a\0b\0"s, "\0"s, "-", all, "a-b-"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(StringReplace(r.S, r.Old, r.New, r.Flags), r.Want) << r.Name;
}

// ---------------------------------------------------------------------------------------
// Character classes.

TEST(StringsCharClass, ClassesAndCaseOfOneCodePoint) {
  struct Row { Char C; bool AlNum, Alpha, Upper, Lower; Char Up, Low; };
  // The classes are independent of each other: 中 is a letter with no case, a digit is alphanumeric
  // but no letter, and ß counts as lower case although its upper form is itself. Values that are
  // no characters, such as 110000, belong to no class and pass through the case functions
  // unchanged.
  const Row rows[] = {
      {U'a', true, true, false, true, U'A', U'a'},
      {U'Z', true, true, true, false, U'Z', U'z'},
      {U'5', true, false, false, false, U'5', U'5'},
      {U'_', false, false, false, false, U'_', U'_'},
      {U' ', false, false, false, false, U' ', U' '},
      {0xE9, true, true, false, true, 0xC9, 0xE9},
      {0x0663, true, false, false, false, 0x0663, 0x0663},  // Arabic-Indic digit three
      {0x4E2D, true, true, false, false, 0x4E2D, 0x4E2D},
      {0xDF, true, true, false, true, 0xDF, 0xDF},
      {0x131, true, true, false, true, U'I', 0x131},
      {0x130, true, true, true, false, 0x130, U'i'},
      {Bad(0x80), false, false, false, false, Bad(0x80), Bad(0x80)},
      {0x110000, false, false, false, false, 0x110000, 0x110000},
  };
  for (const Row& r : rows) {
    // Prints the code point in hex, as a failing row would otherwise be hard to recognise.
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<uint32_t>(r.C));
    EXPECT_EQ(IsCharAlphaNumeric(r.C), r.AlNum);
    EXPECT_EQ(IsCharAlpha(r.C), r.Alpha);
    EXPECT_EQ(IsCharUpper(r.C), r.Upper);
    EXPECT_EQ(IsCharLower(r.C), r.Lower);
    EXPECT_EQ(CharUpper(r.C), r.Up);
    EXPECT_EQ(CharLower(r.C), r.Low);
  }
  EXPECT_EQ(UpCase(U'a'), U'A');
  // UpCase changes ASCII letters only, where CharUpper turns the same é into É.
  EXPECT_EQ(UpCase(0xE9), 0xE9u);
  EXPECT_EQ(UpCase(U'1'), U'1');
}

}  // namespace
