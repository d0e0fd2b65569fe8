// The form-text tokenizer and the conversions between the binary and the text form.
#include <gtest/gtest.h>

#include <functional>

#include "platform/classes/filer.h"
#include "platform/classes/objtext.h"
#include "platform/classes/parser.h"
#include "platform/rtl/formatsettings.h"

namespace {

// A binary component stream built with the writer's value calls.
String Binary(const std::function<void(TWriter&)>& body) {
  TStringStream s;
  {
    // The inner scope ends the writer before the stream is read, so nothing it may still hold is
    // missing from the result.
    TWriter w(&s);
    body(w);
  }
  return s.DataString();
}

// "TPF0", an object of class TX named N with the properties written by props, no children.
String OneObject(const std::function<void(TWriter&)>& props) {
  // The first list end closes the properties, the second the list of children. The header takes 4
  // + 3 + 2 bytes, so the properties start at offset 9, which the offset tests below depend on.
  return Binary([&](TWriter& w) {
    w.WriteSignature();
    w.WriteStr("TX");
    w.WriteStr("N");
    props(w);
    w.WriteListEnd();
    w.WriteListEnd();
  });
}

// Catches the common base class, so it serves parser, reader and writer errors alike. A call that
// does not throw gives a text that no expected message equals.
String Message(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "(no exception)";
}

// ---- TParser ------------------------------------------------------------------------------

TEST(Parser, TokensOfEveryKind) {
  // Quoted parts and # codes that touch each other form one token, so 'a''b'#13'c' is read as a'b,
  // a carriage return and c. A marker letter right after a number or string belongs to the token
  // but is left out of TokenString: 5L gives "5", and 3c is a float only because of its marker.
  TParser p("object Form1: TForm1\n  X = -12 $1F 5L 1.5 2.5s 3c 4.25d 'a''b'#13'c' 'w'W\nend");
  struct Tok {
    char Kind;
    const char* Text;
  };
  const Tok expected[] = {
      {toSymbol, "object"}, {toSymbol, "Form1"}, {':', ":"},      {toSymbol, "TForm1"},
      {toSymbol, "X"},      {'=', "="},          {toInteger, "-12"}, {toInteger, "$1F"},
      {toInteger, "5"},     {toFloat, "1.5"},    {toFloat, "2.5"},   {toFloat, "3"},
      {toFloat, "4.25"},    {toString, "a'b\rc"}, {toWString, "w"},   {toSymbol, "end"},
  };
  // The constructor has already read the first token, so the loop checks before it advances.
  for (const Tok& t : expected) {
    SCOPED_TRACE(t.Text);
    EXPECT_EQ(p.Token(), t.Kind);
    EXPECT_EQ(p.TokenString(), t.Text);
    p.NextToken();
  }
  EXPECT_EQ(p.Token(), toEOF);
}

TEST(Parser, NumberValuesAndMarkers) {
  struct Case {
    const char* Text;
    char Kind;
    char Marker;
    long double Value;
  };
  const Case cases[] = {
      {"42", toInteger, 0, 42},     {"-$10", toInteger, 0, -16},  {"7L", toInteger, 'L', 7},
      {"1e3", toFloat, 0, 1000},    {"2.5S", toFloat, 's', 2.5},  {"-0.25c", toFloat, 'c', -0.25},
      {"10d", toFloat, 'd', 10},    {"1.5E-2", toFloat, 0, 0.015L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    TParser p(c.Text);
    EXPECT_EQ(p.Token(), c.Kind);
    // Which marker applies depends on the token kind. Float markers are reported in lower case
    // whatever the text used, so 2.5S gives 's'; 0 means no marker.
    EXPECT_EQ(c.Kind == toFloat ? p.FloatType() : p.IntegerType(), c.Marker);
    EXPECT_EQ(p.TokenFloat(), c.Value);
  }
  // Hex digits fill all 64 bits, so sixteen F digits read as -1.
  EXPECT_EQ(TParser("$FFFFFFFFFFFFFFFF").TokenInt(), -1);
  // The magnitude is one more than INT64_MAX, so the sign has to be considered before the range is
  // judged.
  EXPECT_EQ(TParser("-9223372036854775808").TokenInt(), INT64_MIN);
}

TEST(Parser, CurrencyIsExact) {
  // Raw counts ten-thousandths. The largest value has 19 digits, more than a double can hold, so
  // the digits must be converted without a detour through one.
  EXPECT_EQ(TParser("922337203685477.5807c").TokenCurrency().Raw(), INT64_MAX);
  EXPECT_EQ(TParser("-1.2345c").TokenCurrency().Raw(), -12345);
  // Zeros after the fourth decimal lose nothing and are accepted; a fifth digit other than zero is
  // refused, as 1.23456 shows. With an exponent, 12E2 is 1200, or 12000000 raw.
  EXPECT_EQ(TParser("1.50000c").TokenCurrency().Raw(), 15000);
  EXPECT_EQ(TParser("12E2c").TokenCurrency().Raw(), 12000000);
  EXPECT_EQ(Message([] { TParser("1.23456c").TokenCurrency(); }),
            "Invalid currency value on line 1");
  EXPECT_EQ(Message([] { TParser("922337203685477.5808c").TokenCurrency(); }),
            "Number too large on line 1");
}

TEST(Parser, StringCodesByKind) {
  // #nnn is a byte in an 8-bit string, a code unit in a wide one.
  EXPECT_EQ(TParser("#0#255").TokenString(), String("\0\xFF", 2));
  // Above 255 the code no longer fits in one byte, so in an 8-bit string it becomes the UTF-8 form
  // of the character, here three bytes.
  EXPECT_EQ(TParser("#8364").TokenString(), "\xE2\x82\xAC");
  // In a wide string a code is one UTF-16 unit, kept even if it is half of a surrogate pair.
  EXPECT_EQ(TParser("#55357W").TokenWideString(), WideString(1, char16_t(0xD83D)));
  EXPECT_EQ(TParser("'\xC3\xA4'W").TokenWideString(), u"\u00E4");
  // Not a marker: the W starts a name.
  TParser p("'a'Width");
  EXPECT_EQ(p.Token(), toString);
  EXPECT_EQ(p.NextToken(), toSymbol);
  EXPECT_EQ(p.TokenString(), "Width");
}

TEST(Parser, DottedNamesAndLines) {
  TParser p("\xEF\xBB\xBF" "a\r\nb\rc\n  Font.Name . x");
  EXPECT_EQ(p.SourceLine(), 1);
  p.NextToken();
  EXPECT_EQ(p.SourceLine(), 2);
  p.NextToken();
  EXPECT_EQ(p.SourceLine(), 3);
  p.NextToken();
  EXPECT_EQ(p.SourceLine(), 4);
  // Extends the current symbol over the dots and names that follow it directly, and leaves the
  // parser at the end of the whole name.
  EXPECT_EQ(p.TokenComponentIdent(), "Font.Name");
  EXPECT_EQ(p.NextToken(), '.');  // a '.' after a blank does not continue the name
}

TEST(Parser, Errors) {
  // The limits are tested one step past the last good value: 1114112 follows the highest Unicode
  // code point, 65536 no longer fits in one UTF-16 unit, and the hex number has 17 digits where 16
  // fill 64 bits. A character outside ASCII is reported by its first byte, 195 for 0xC3.
  struct Case {
    const char* Text;
    const char* Message;
  };
  const Case cases[] = {
      {"x\n'abc", "Unterminated string on line 2"},
      {"'a\nb'", "Unterminated string on line 1"},
      {"#", "Invalid string constant on line 1"},
      {"#1114112", "Invalid string constant on line 1"},
      {"#65536W", "Invalid string constant on line 1"},
      {"'\xFF'W", "Invalid string constant on line 1"},
      {"\n\n12ab", "Invalid number on line 3"},
      {"$", "Invalid number on line 1"},
      {"99999999999999999999", "Number too large on line 1"},
      {"$11112222333344445", "Number too large on line 1"},
      {"a \x01 b", "Invalid character #1 on line 1"},
      {"\n\xC3\xA4", "Invalid character #195 on line 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    try {
      // Some of the texts already fail here, as the constructor reads the first token; the others
      // fail in the loop, so both are inside the try.
      TParser p(c.Text);
      while (p.Token() != toEOF) p.NextToken();
      ADD_FAILURE() << "no error";
    } catch (const EParserError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
  TParser p("x");
  EXPECT_EQ(Message([&] { p.CheckToken(toString); }), "String expected on line 1");
  EXPECT_EQ(Message([&] { p.CheckToken('='); }), "'=' expected on line 1");
  EXPECT_EQ(Message([&] { p.CheckTokenSymbol("end"); }), "end expected on line 1");
  // The digits 0A make one byte, and the lone 1 is left without a partner.
  TParser hex("{ 0A 1 }");
  EXPECT_EQ(Message([&] { hex.HexToBinary(); }), "Invalid binary value on line 1");
}

// ---- binary <-> text ------------------------------------------------------------------------

// One object holding a value of every kind, and its expected text.
String EveryKindBinary() {
  return Binary([](TWriter& w) {
    w.WriteSignature();
    w.WriteStr("TForm1");
    w.WriteStr("Form1");
    w.WriteStr("Small"); w.WriteInteger(-5);
    w.WriteStr("Mid"); w.WriteInteger(1000);
    w.WriteStr("Big"); w.WriteInteger(100000);
    // The Int64 overload keeps the 64-bit type although 7 would fit in a byte, so the text needs
    // the L marker to read back to the same bytes. The next value is too large for 32 bits and
    // needs no marker.
    w.WriteStr("Wide64"); w.WriteInteger(Int64(7));
    w.WriteStr("Huge64"); w.WriteInteger(Int64(1) << 40);
    w.WriteStr("Ext"); w.WriteFloat(2.5L);
    // Has to be written as 3.0, since a plain 3 would read back as an integer.
    w.WriteStr("ExtInt"); w.WriteFloat(3.0L);
    w.WriteStr("Sgl"); w.WriteSingle(0.1f);
    // The raw value is in ten-thousandths: -123456 is -12.3456.
    w.WriteStr("Cur"); w.WriteCurrency(Currency::FromRaw(-123456));
    w.WriteStr("Dt"); w.WriteDate(TDateTime(45000.25));
    w.WriteStr("Str"); w.WriteString("It's");
    w.WriteStr("WStr"); w.WriteWideString(u"\u00E4\U0001F600");
    w.WriteStr("Id"); w.WriteIdent("clBtnFace");
    w.WriteStr("B"); w.WriteBoolean(true);
    w.WriteStr("Ref"); w.WriteIdent("nil");
    w.WriteStr("Opts"); w.WriteIdentSet({"a", "bb"});
    w.WriteStr("NoOpts"); w.WriteIdentSet({});
    w.WriteStr("Items.Strings"); w.WriteListBegin(); w.WriteString("x"); w.WriteString(""); w.WriteListEnd();
    w.WriteStr("Empty"); w.WriteListBegin(); w.WriteListEnd();
    w.WriteStr("Data"); w.WriteBinary(String("\x01\xAB", 2));
    w.WriteStr("Cols");
    // A collection is a series of property lists, each with an optional order value in front,
    // closed by a list end of its own.
    w.WriteValue(vaCollection);
    w.WriteListBegin(); w.WriteStr("Width"); w.WriteInteger(64); w.WriteListEnd();
    w.WriteInteger(3);  // an item with an order value
    w.WriteListBegin(); w.WriteListEnd();
    w.WriteListEnd();
    w.WriteStr("NoCols"); w.WriteValue(vaCollection); w.WriteListEnd();
    // Ends the properties of Form1; the components that follow are its children.
    w.WriteListEnd();
    // children: one inherited child at a position, one unnamed
    w.WritePrefix(TFilerFlags{ffInherited, ffChildPos}, 2);
    w.WriteStr("TButton"); w.WriteStr("Button1");
    w.WriteStr("Null"); w.WriteIdent("Null");
    w.WriteListEnd(); w.WriteListEnd();
    // An empty name is allowed and drops the name and colon from the text, giving "object TTimer".
    w.WriteStr("TTimer"); w.WriteStr("");
    w.WriteListEnd(); w.WriteListEnd();
    // Ends the child list of Form1. The two list ends after each child close that child's
    // properties and its own children.
    w.WriteListEnd();
  });
}

// Used as expected output and as input, so it must match the writer's layout to the byte: two
// blanks per level, and closing brackets of lists, binary data and collections on the last line of
// their content.
const char* const EveryKindText =
    "object Form1: TForm1\n"
    "  Small = -5\n"
    "  Mid = 1000\n"
    "  Big = 100000\n"
    "  Wide64 = 7L\n"
    "  Huge64 = 1099511627776\n"
    "  Ext = 2.5\n"
    "  ExtInt = 3.0\n"
    "  Sgl = 0.1s\n"
    "  Cur = -12.3456c\n"
    "  Dt = 45000.25d\n"
    "  Str = 'It''s'\n"
    "  WStr = '\xC3\xA4\xF0\x9F\x98\x80'W\n"
    "  Id = clBtnFace\n"
    "  B = True\n"
    "  Ref = nil\n"
    "  Opts = [a, bb]\n"
    "  NoOpts = []\n"
    "  Items.Strings = (\n"
    "    'x'\n"
    "    '')\n"
    "  Empty = ()\n"
    "  Data = {\n"
    "    01AB}\n"
    "  Cols = <\n"
    "    item\n"
    "      Width = 64\n"
    "    end\n"
    "    item [3]\n"
    "    end>\n"
    "  NoCols = <>\n"
    "  inherited Button1: TButton [2]\n"
    "    Null = Null\n"
    "  end\n"
    "  object TTimer\n"
    "  end\n"
    "end\n";

TEST(ObjText, EveryValueKindBothWays) {
  String bin = EveryKindBinary();
  EXPECT_EQ(ObjectBinaryToText(bin), EveryKindText);
  EXPECT_EQ(ObjectTextToBinary(EveryKindText), bin);
}

TEST(ObjText, DecimalSeparatorDoesNotMatter) {
  // Swaps the two separators. The text form must keep using '.', otherwise 2.5 would be written
  // with a comma, which the parser takes for a separate token.
  FormatSettings.DecimalSeparator = U',';
  FormatSettings.ThousandSeparator = U'.';
  String bin = EveryKindBinary();
  EXPECT_EQ(ObjectBinaryToText(bin), EveryKindText);
  EXPECT_EQ(ObjectTextToBinary(EveryKindText), bin);
}

TEST(ObjText, StringBytesRoundTripExactly) {
  // Bytes that are not valid UTF-8 still have to survive, so they cannot be passed through as
  // text. The explicit lengths keep embedded zero bytes, which a plain literal would cut off.
  const String narrow[] = {
      String(),
      String("\0", 1),
      String("a\0b", 3),
      "\xFF\xFE",
      "\xC3",                       // a cut-off sequence
      "\xC0\xAF",                   // an overlong form
      "\xED\xA0\x80",               // a surrogate in UTF-8
      "tab\there\r\n",
      "quote ' and '' twice",
      "\xE2\x82\xAC uro \x7F",
      String(300, 'x'),             // a long string: vaLString, split over lines
      String(100, '\'') + "\xF0\x9F\x98\x80" + String(70, '\x01'),
  };
  for (const String& s : narrow) {
    SCOPED_TRACE(s.substr(0, 20));
    String bin = OneObject([&](TWriter& w) { w.WriteStr("S"); w.WriteString(s); });
    String text = ObjectBinaryToText(bin);
    // Comparing the binary form and not just the string also checks that the value type is the
    // same again.
    EXPECT_EQ(ObjectTextToBinary(text), bin) << text;
  }
  // A lone surrogate has no UTF-8 form, so it can only travel through the text as a # code.
  const WideString wide[] = {
      WideString(),
      WideString(1, u'\0'),
      WideString(1, char16_t(0xD800)),           // lone high surrogate
      WideString(1, char16_t(0xDC00)) + u"x",    // lone low surrogate
      u"\U0001F600 and \u00E4",
      u"ctl\u0001\u007F",
      WideString(200, u'\u00E9'),
  };
  for (const WideString& w : wide) {
    String bin = OneObject([&](TWriter& wr) { wr.WriteStr("W"); wr.WriteWideString(w); });
    String text = ObjectBinaryToText(bin);
    EXPECT_EQ(ObjectTextToBinary(text), bin) << text;
  }
}

TEST(ObjText, LongStringsAreSplitWithPlus) {
  // 130 characters split into 64, 64 and 2. Continuation lines are indented one level deeper than
  // the property.
  String bin = OneObject([&](TWriter& w) { w.WriteStr("S"); w.WriteString(String(130, 'a')); });
  String text = ObjectBinaryToText(bin);
  EXPECT_EQ(text, "object N: TX\n  S = '" + String(64, 'a') + "' +\n    '" + String(64, 'a') +
                      "' +\n    'aa'\nend\n");
}

TEST(ObjText, FloatsReadBackToTheSameValue) {
  // 1e4000 and 1e-4940 lie outside the range of a double, so neither direction may go through one.
  // The 1.1 converted from double differs from 1.1L and needs enough digits to tell the two apart.
  // Comparing bytes also tells -0.0 from 0.0.
  const long double values[] = {0.1L, 1.0L / 3.0L, static_cast<long double>(1.1), -0.0L,
                                1e-300L, 1e4000L, 123456789012345678.0L,
                                1e-4940L /* subnormal */};
  for (long double v : values) {
    String bin = OneObject([&](TWriter& w) { w.WriteStr("F"); w.WriteFloat(v); });
    EXPECT_EQ(ObjectTextToBinary(ObjectBinaryToText(bin)), bin) << ObjectBinaryToText(bin);
  }
  // Singles and dates are read straight into their own type, subnormals included.
  for (double d : {0.1, 1e-310, 45000.123456789}) {
    // Going through a wider type would round twice, which can end one step away from the original
    // value.
    String bin = OneObject([&](TWriter& w) { w.WriteStr("D"); w.WriteDate(TDateTime(d)); });
    EXPECT_EQ(ObjectTextToBinary(ObjectBinaryToText(bin)), bin) << ObjectBinaryToText(bin);
  }
  for (float f : {0.1f, 1e-40f, 3.4e38f}) {
    String bin = OneObject([&](TWriter& w) { w.WriteStr("S"); w.WriteSingle(f); });
    EXPECT_EQ(ObjectTextToBinary(ObjectBinaryToText(bin)), bin) << ObjectBinaryToText(bin);
  }
  // A NaN has no notation in the text form, so the conversion to text refuses it.
  String nan = OneObject([&](TWriter& w) { w.WriteStr("F"); w.WriteFloat(__builtin_nanl("")); });
  EXPECT_THROW(ObjectBinaryToText(nan), EWriteError);
}

TEST(ObjText, HandWrittenForms) {
  // Mixed case keywords, CRLF, an unnamed root, concatenation and a dotted reference.
  String text =
      "OBJECT TForm1\r\n"
      "  Caption = 'a' + 'b'#33\r\n"
      "  Link = Form2.Button1\r\n"
      "  Options = [ x ,y ]\r\n"
      "END";
  // Adjacent codes and + join into one value: 'a' + 'b'#33 is "ab!", as 33 is the exclamation
  // mark. Blanks inside the set do not matter, and the unnamed root gets an empty name.
  String expected = Binary([](TWriter& w) {
    w.WriteSignature();
    w.WriteStr("TForm1"); w.WriteStr("");
    w.WriteStr("Caption"); w.WriteString("ab!");
    w.WriteStr("Link"); w.WriteIdent("Form2.Button1");
    w.WriteStr("Options"); w.WriteIdentSet({"x", "y"});
    w.WriteListEnd(); w.WriteListEnd();
  });
  EXPECT_EQ(ObjectTextToBinary(text), expected);
}

TEST(ObjText, TextErrorsNameTheLine) {
  struct Case {
    const char* Text;
    const char* Message;
  };
  const Case cases[] = {
      {"", "object expected on line 1"},
      {"thing X: T\nend", "object expected on line 1"},
      {"object\nend", "Identifier expected on line 2"},
      {"object A: T\n  X 1\nend", "'=' expected on line 2"},
      {"object A: T\n  X = \nend", "Identifier expected on line 3"},  // "end" was the value
      {"object A: T\n  X = ,\nend", "Invalid property value on line 2"},
      {"object A: T\n  X = [a b]\nend", "',' expected on line 2"},
      {"object A: T\n  X = [a, 1]\nend", "Identifier expected on line 2"},
      {"object A: T\n  X = (1\n", "')' expected on line 3"},
      {"object A: T\n  X = <\n foo\n  end>\nend", "item expected on line 3"},
      {"object A: T\n  X = 'a' +\n  5\nend", "String expected on line 3"},
      {"object A: T\n  X = {0G}\nend", "Invalid binary value on line 2"},
      {"object A: T\n  X = 1e5000s\nend", "Number too large on line 2"},
      {"object A: T [x]\nend", "Number expected on line 1"},
      {"object A: T\n", "Identifier expected on line 2"},
      {"object A: T\nend\nend", "End of text expected on line 3"},
      {"object A: T\n  X = 1.5e99999\nend", "Number too large on line 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    try {
      ObjectTextToBinary(c.Text);
      ADD_FAILURE() << "no error";
    } catch (const EParserError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
  String deep = "object A: T\n X = ";
  // 300 open lists must run into the parser's depth limit and give an ordinary error instead of
  // using up the call stack.
  for (int i = 0; i < 300; ++i) deep += "(";
  EXPECT_EQ(Message([&] { ObjectTextToBinary(deep); }), "Nesting too deep on line 2");
}

TEST(ObjText, BinaryErrorsNameTheOffset) {
  // The reference stream has 18 bytes: the signature at 0, the class name at 4, the object name at
  // 7, the property name at 9, the value type at 11, the length at 12, the text at 13 and two list
  // ends at 16 and 17. Cutting off the last byte thus gives an error at offset 17.
  String good = OneObject([](TWriter& w) { w.WriteStr("S"); w.WriteString("abc"); });
  struct Case {
    String Bytes;
    const char* Message;
  };
  String badType = good;
  // Signature, class name, object name and property name take 4, 3, 2 and 2 bytes, which leads to
  // offset 11.
  badType[4 + 3 + 2 + 2] = char(99);  // the value type byte of S
  String longLen = OneObject([](TWriter& w) { w.WriteStr("S"); w.WriteString(String(300, 'a')); });
  // The long string has a four-byte length after its type byte, lowest byte first. Its value 300
  // is 0x0000012C, and changing the highest byte gives 0x7F00012C, or 2130706732.
  longLen[4 + 3 + 2 + 2 + 1 + 3] = char(0x7F);  // length 0x7F00012C: beyond the stream
  String negLen = longLen;
  // With the top bit set the same field reads as a negative number, -2147483348, which a check
  // against the stream size alone would not catch.
  negLen[4 + 3 + 2 + 2 + 1 + 3] = char(0x80);
  const Case cases[] = {
      {"", "Invalid stream format at offset 0"},
      {"TPF1", "Invalid stream format at offset 0"},
      {good.substr(0, 6), "Unexpected end of stream at offset 4"},
      {good.substr(0, good.size() - 1), "Unexpected end of stream at offset 17"},
      {badType, "Invalid value type 99 at offset 11"},
      {longLen, "Invalid length 2130706732 at offset 11"},
      {negLen, "Invalid length -2147483348 at offset 11"},
      {String("TPF0\xF8\x01X\x00\x00\x00", 10), "Invalid stream format at offset 4"},
      // Names that the text form could not read back.
      {String("TPF0\x00\x01N\x00\x00", 9), "Invalid component name at offset 4"},
      {String("TPF0\x02T1\x03N.x\x00\x00", 13), "Invalid component name at offset 4"},
      {OneObject([](TWriter& w) { w.WriteStr("1P"); w.WriteInteger(0); }),
       "Invalid identifier at offset 9"},
      {OneObject([](TWriter& w) { w.WriteStr("P"); w.WriteValue(vaIdent); w.WriteStr("a b"); }),
       "Invalid identifier at offset 11"},
      {OneObject([](TWriter& w) { w.WriteStr("P"); w.WriteIdentSet({"a.b"}); }),
       "Invalid identifier at offset 11"},
  };
  // The offset names the start of the item that could not be read, not the byte where reading
  // stopped: a class name cut off after one letter is reported at 4.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Message);
    try {
      ObjectBinaryToText(c.Bytes);
      ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
  String deep = "TPF0\x01X\x01N\x01P";
  for (int i = 0; i < 300; ++i) deep += char(vaList);
  // Only the first 16 characters are compared, which is exactly "Nesting too deep"; the rest of
  // the message is left open.
  EXPECT_EQ(Message([&] { ObjectBinaryToText(deep); }).substr(0, 16), "Nesting too deep");
}

TEST(ObjText, LineMapFollowsTheText) {
  TTextLineMap lines;
  String bin = ObjectTextToBinary("object A: T\n  X = 1\n\n  Y = <\n    item\n    end>\nend\n", &lines);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], std::make_pair(Int64(4), 1));  // the component header after "TPF0"
  EXPECT_EQ(lines[1].second, 2);
  EXPECT_EQ(lines[2].second, 4);
  EXPECT_EQ(lines[3].second, 5);
  EXPECT_LT(lines[1].first, lines[2].first);
}

}  // namespace
