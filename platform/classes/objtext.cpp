// ObjectBinaryToText and ObjectTextToBinary: the two directions of the form text.
//
//   binary -> text   TBinaryToText walks the stream with a TReader's value reads and
//                    prints each value in its notation (table in objtext.h)
//   text -> binary   TTextToBinary walks the tokens of a TParser and writes each value
//                    with a TWriter's value writes
#include "platform/classes/objtext.h"

#include <charconv>
#include <cmath>

#include "platform/classes/parser.h"
#include "platform/classes/textcodec.h"

namespace {

// Deep enough for any real form; shallow enough that a hostile text cannot exhaust the stack.
constexpr Integer MaxNesting = 200;
// A string segment ends once its line has about this many bytes of string text.
constexpr size_t SegmentWidth = 64;
// Bytes of a binary value per text line.
constexpr size_t BinaryBytesPerLine = 32;

// ConvertValue uses this in a collection, where an integer before an item's property list is the
// item's order number.
bool IsIntType(TValueType T) { return T == vaInt8 || T == vaInt16 || T == vaInt32 || T == vaInt64; }

// A name the text form can hold: identifiers joined by dots ("Font.Name", "Form2.Button1").
bool IsDottedIdent(const String& s) {
  // True at the beginning and after each dot, where a digit or another dot is refused. "Font.Name"
  // passes; "", ".a", "a.", "a..b" and "a.1" all fail.
  bool start = true;
  for (char c : s) {
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    bool digit = c >= '0' && c <= '9';
    if (c == '.') {
      if (start) return false;
      start = true;
    } else if (letter || (digit && !start)) {
      start = false;
    } else {
      return false;
    }
  }
  return !start;
}

// ---------------------------------------------------------------------------------------
// Number notations

template <class F>
String ShortestFloat(F v) {
  // std::to_chars would give words such as "inf" or "nan", which the parser would read back as
  // identifiers instead of numbers.
  if (!std::isfinite(v)) throw EWriteError("A float that is not finite cannot be written as text");
  char buf[128];
  // Without a precision argument std::to_chars gives the shortest digits that read back to the
  // same value of type F, and takes the exponent form when it is shorter: 1e20 becomes "1e+20". It
  // uses '.' whatever the locale.
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return String(buf, res.ptr);
}

// Extended is the one float kind without a marker letter, so its text must look like a float by
// itself. A plain "2" would come back as an integer, hence "2.0"; "1e+20" has an exponent and
// stays as it is.
String ExtendedText(Extended v) {
  String s = ShortestFloat(v);
  if (s.find_first_of(".e") == String::npos) s += ".0";
  return s;
}

// Works on the raw count of ten-thousandths in integers, so nothing is rounded. Raw 123456 gives
// 12 and 3456, written "12.3456c"; raw -20000 has no fraction and gives "-2c".
String CurrencyText(Currency c) {
  Int64 raw = c.Raw();
  // Negated as unsigned, because the magnitude of the lowest Int64 does not fit in an Int64.
  uint64_t mag = raw < 0 ? uint64_t(0) - uint64_t(raw) : uint64_t(raw);
  String s = raw < 0 ? "-" : "";
  s += std::to_string(mag / 10000);
  uint64_t frac = mag % 10000;
  if (frac) {
    String f = std::to_string(frac);
    // Restores the leading zeros that to_string drops: for raw 10500 the fraction 500 becomes
    // "0500", and then "05" once trailing zeros go, giving "1.05c".
    f.insert(0, 4 - f.size(), '0');
    while (!f.empty() && f.back() == '0') f.pop_back();
    s += "." + f;
  }
  return s + "c";
}

// ---------------------------------------------------------------------------------------
// String notations: each segment is a run of quoted text and #nnn codes.

struct TLiteralBuilder {
  // Holds a trailing open quote while InQuote is true, so it is complete only after Finish().
  String Out;       // the segments so far, joined by " +\n<indent>"
  String Indent;    // indentation of continuation lines
  String Marker;    // "W" after every segment of a wide string
  // Counts the bytes of string text and the characters of #nnn codes on the current line.
  // Indentation, enclosing quotes and the doubling of a quote are not counted.
  size_t LineLen = 0;
  bool InQuote = false;

  void Quote() {
    if (!InQuote) {
      Out += '\'';
      InQuote = true;
    }
  }
  void Unquote() {
    if (InQuote) {
      Out += '\'';
      InQuote = false;
    }
  }
  // The marker goes before the '+', since the parser ends a string token there and decides for
  // each token whether it is wide. Without it the pieces before the last would be read as narrow.
  void Break() {
    Unquote();
    Out += Marker + " +\n" + Indent;
    LineLen = 0;
  }
  // Takes one whole character at a time. The width is tested before adding, so a line may run
  // slightly over SegmentWidth but a UTF-8 sequence is not split between two segments.
  void Text(const String& bytes) {
    if (LineLen >= SegmentWidth) Break();
    Quote();
    for (char c : bytes) {
      // A quote inside quoted text is doubled; the parser turns the pair back into one.
      if (c == '\'') Out += '\'';
      Out += c;
    }
    LineLen += bytes.size();
  }
  void Code(uint32_t v) {
    if (LineLen >= SegmentWidth) Break();
    // A closing quote is followed here by '#', and in Break by the marker or " +". Two quoted runs
    // therefore never touch, which matters because the parser would read the touching quotes as
    // one quote character.
    Unquote();
    String code(1, '#');
    code += std::to_string(v);
    Out += code;
    LineLen += code.size();
  }
  String Finish() {
    // An empty string still needs a token, so it becomes '' or, for a wide string, ''W.
    if (Out.empty() && !InQuote) Out = "''";
    Unquote();
    return Out + Marker;
  }
};

// Keeps the exact bytes. Printable ASCII and whole UTF-8 sequences go inside quotes; control
// bytes, 127 and stray high bytes become codes. A lone byte 0xFF is written #255, and since it is
// not above 0xFF the parser restores it as that single byte.
String NarrowLiteral(const String& s, const String& indent) {
  TLiteralBuilder b;
  b.Indent = indent;
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c >= 32 && c < 127) {
      b.Text(String(1, char(c)));
      ++i;
      continue;
    }
    uint32_t cp = 0;
    size_t n = c >= 0x80 ? lu_textcodec::Utf8SequenceAt(s, i, cp) : 0;
    // Anything shorter than two bytes is no usable multi-byte sequence, so just this byte is coded
    // and the scan resumes at the next one.
    if (n >= 2) {
      b.Text(s.substr(i, n));
      i += n;
    } else {
      b.Code(c);
      ++i;
    }
  }
  return b.Finish();
}

// Codes here are UTF-16 units, not bytes. A valid surrogate pair is written as one UTF-8
// character, while a lone surrogate has no UTF-8 form and becomes a code, such as #55357.
String WideLiteral(const WideString& w, const String& indent) {
  TLiteralBuilder b;
  b.Indent = indent;
  b.Marker = "W";
  for (size_t i = 0; i < w.size(); ++i) {
    uint32_t u = w[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < w.size() && w[i + 1] >= 0xDC00 && w[i + 1] <= 0xDFFF) {
      // Joins the pair into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
      // 0x1F600. The extra ++i below skips the second unit.
      b.Text(lu_textcodec::CodePointToUtf8(0x10000 + ((u - 0xD800) << 10) + (w[i + 1] - 0xDC00)));
      ++i;
    } else if (u < 32 || u == 127 || (u >= 0xD800 && u <= 0xDFFF)) {
      b.Code(u);
    } else {
      b.Text(lu_textcodec::CodePointToUtf8(u));
    }
  }
  return b.Finish();
}

// ---------------------------------------------------------------------------------------
// binary -> text

class TBinaryToText {
 public:
  TBinaryToText(TStream* Input, TStream* Output) : FReader(Input), FOutput(Output) {}

  // Converts exactly one root component, which follows the signature.
  void Run() {
    FReader.ReadSignature();
    ConvertObject(0);
  }

 private:
  void Put(const String& s) {
    if (!s.empty()) FOutput->WriteBuffer(s.data(), static_cast<Integer>(s.size()));
  }
  static String Spaces(Integer n) { return String(static_cast<size_t>(n), ' '); }

  // Counts objects, lists and collections together, since all three recurse; level 201 raises. An
  // exception skips the matching Leave(), which does no harm because the converter is dropped with
  // it.
  void Enter(Int64 at) {
    if (++FNesting > MaxNesting) FReader.ReadError("Nesting too deep", at);
  }
  void Leave() { --FNesting; }

  // Reads the prefix, class name, name, a list of properties and then a list of child objects,
  // each list closed by its own end mark. Every child goes through this same method, two columns
  // further in.
  void ConvertObject(Integer indent) {
    Int64 at = FReader.Position();
    Enter(at);
    TFilerFlags flags;
    Integer childPos = 0;
    FReader.ReadPrefix(flags, childPos);
    // Taken after the prefix, so that an invalid name is reported where the names begin and not at
    // the start of the object.
    Int64 namesAt = FReader.Position();
    String className = FReader.ReadStr();
    String name = FReader.ReadStr();
    // An empty name is allowed and stands for an unnamed component. Neither name may have a dot,
    // because the text reader takes a single identifier for each.
    if (!IsDottedIdent(className) || className.find('.') != String::npos ||
        (!name.empty() && (!IsDottedIdent(name) || name.find('.') != String::npos)))
      FReader.ReadError("Invalid component name", namesAt);
    String head = flags.Contains(ffInherited) ? "inherited " : flags.Contains(ffInline) ? "inline " : "object ";
    head += name.empty() ? className : name + ": " + className;
    if (flags.Contains(ffChildPos)) head += " [" + std::to_string(childPos) + "]";
    Put(Spaces(indent) + head + "\n");
    while (!FReader.EndOfList()) ConvertProperty(indent + 2);
    FReader.ReadListEnd();
    while (!FReader.EndOfList()) ConvertObject(indent + 2);
    FReader.ReadListEnd();
    Put(Spaces(indent) + "end\n");
    Leave();
  }

  // Names and identifiers are checked, so that the text written always reads back.
  String CheckedName(String s, Int64 at) {
    if (!IsDottedIdent(s)) FReader.ReadError("Invalid identifier", at);
    return s;
  }

  void ConvertProperty(Integer indent) {
    // Taken before the name is read, so an error gives the offset of the property itself.
    Int64 at = FReader.Position();
    String name = CheckedName(FReader.ReadStr(), at);
    Put(Spaces(indent) + name + " = ");
    // ConvertValue writes no line end after a value, so a closing ")", ">" or "}" stays on the
    // last line of its contents and the line end below serves all kinds.
    ConvertValue(indent);
    Put("\n");
  }

  void ConvertValue(Integer indent) {
    Int64 at = FReader.Position();
    // Only looks at the kind. The typed reads below consume it themselves, while the list and
    // collection cases must take it off with ReadValue before walking their elements.
    TValueType t = FReader.NextValue();
    switch (t) {
      case vaList: {
        FReader.ReadValue();
        Enter(at);
        Put("(");
        while (!FReader.EndOfList()) {
          Put("\n" + Spaces(indent + 2));
          ConvertValue(indent + 2);
        }
        FReader.ReadListEnd();
        Put(")");
        Leave();
        break;
      }
      case vaInt8:
      case vaInt16:
      // The three widths share one notation, so the text does not tell which of them the stream
      // held.
      case vaInt32: Put(std::to_string(FReader.ReadInteger())); break;
      case vaInt64: {
        Int64 v = FReader.ReadInt64();
        // The marker is needed just where plain digits would read back as a 32-bit integer: 12
        // becomes "12L", while 5000000000 can only be an Int64 and stays bare.
        Put(std::to_string(v) + (v >= INT32_MIN && v <= INT32_MAX ? "L" : ""));
        break;
      }
      case vaExtended: Put(ExtendedText(FReader.ReadFloat())); break;
      case vaSingle: Put(ShortestFloat(FReader.ReadSingle()) + "s"); break;
      case vaDate: Put(ShortestFloat(FReader.ReadDate().Value) + "d"); break;
      case vaCurrency: Put(CurrencyText(FReader.ReadCurrency())); break;
      case vaString:
      case vaLString:
      case vaUTF8String: Put(NarrowLiteral(FReader.ReadString(), Spaces(indent + 2))); break;
      case vaWString: Put(WideLiteral(FReader.ReadWideString(), Spaces(indent + 2))); break;
      case vaIdent:
      case vaFalse:
      case vaTrue:
      case vaNil:
      case vaNull: Put(CheckedName(FReader.ReadIdent(), at)); break;
      case vaBinary: ConvertBinary(indent); break;
      case vaSet: {
        std::vector<String> names = FReader.ReadIdentSet();
        String s = "[";
        for (size_t i = 0; i < names.size(); ++i) {
          // CheckedName accepts dots, but the text reader takes set elements as single
          // identifiers. Passing it an empty name makes it raise for a dotted element.
          if (names[i].find('.') != String::npos) CheckedName(String(), at);
          s += (i ? ", " : "") + CheckedName(names[i], at);
        }
        Put(s + "]");
        break;
      }
      case vaCollection: {
        FReader.ReadValue();
        Enter(at);
        Put("<");
        while (!FReader.EndOfList()) {
          Put("\n" + Spaces(indent + 2) + "item");
          // An item starts either with its order number or directly with its property list, so the
          // kind of the next value decides whether "[n]" is written.
          if (IsIntType(FReader.NextValue())) Put(" [" + std::to_string(FReader.ReadInt64()) + "]");
          Put("\n");
          FReader.ReadListBegin();
          while (!FReader.EndOfList()) ConvertProperty(indent + 4);
          FReader.ReadListEnd();
          Put(Spaces(indent + 2) + "end");
        }
        FReader.ReadListEnd();
        Put(">");
        Leave();
        break;
      }
    }
  }

  // Each line holds 32 bytes as 64 hex digits, and a new line starts before bytes 0, 32, 64 and so
  // on. An empty value gives "{}".
  void ConvertBinary(Integer indent) {
    String bytes = FReader.ReadBinary();
    static const char hex[] = "0123456789ABCDEF";
    String s = "{";
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (i % BinaryBytesPerLine == 0) s += "\n" + Spaces(indent + 2);
      auto b = static_cast<unsigned char>(bytes[i]);
      s += hex[b >> 4];
      s += hex[b & 15];
    }
    Put(s + "}");
  }

  TReader FReader;
  TStream* FOutput;
  Integer FNesting = 0;
};

// ---------------------------------------------------------------------------------------
// text -> binary

class TTextToBinary {
 public:
  // FStart is taken before anything is written, which makes the offsets in the line map relative
  // to this component even when Output already holds data. The parser scans its first token while
  // being constructed, so a bad first token raises here.
  TTextToBinary(TStream* Input, TStream* Output, TTextLineMap* Lines)
      : FParser(Input), FOutput(Output), FWriter(Output), FStart(Output->Position()), FLines(Lines) {}

  void Run() {
    FWriter.WriteSignature();
    ConvertObject();
    // ConvertObject stops behind the root's "end"; any further token, a second root included, is
    // an error.
    if (FParser.Token() != toEOF) FParser.Error("End of text expected");
  }

 private:
  // Must run before the bytes of the item are written, so that the offset points at its first
  // byte. It reads FOutput's position, so it relies on FWriter having passed on all it was given.
  void Mark() {
    if (FLines) FLines->emplace_back(FOutput->Position() - FStart, FParser.SourceLine());
  }
  void Enter() {
    if (++FNesting > MaxNesting) FParser.Error("Nesting too deep");
  }
  void Leave() { --FNesting; }

  // The text has no mark between an object's properties and its children; one of these words is
  // what ends the properties.
  bool AtObjectStart() const {
    return FParser.TokenSymbolIs("object") || FParser.TokenSymbolIs("inherited") ||
           FParser.TokenSymbolIs("inline");
  }

  void ConvertObject() {
    Enter();
    if (!AtObjectStart()) FParser.Error("object expected");
    Mark();
    TFilerFlags flags;
    if (FParser.TokenSymbolIs("inherited")) flags += ffInherited;
    if (FParser.TokenSymbolIs("inline")) flags += ffInline;
    FParser.NextToken();
    FParser.CheckToken(toSymbol);
    // The first identifier is taken as the class until a ':' shows that it was the name. In
    // "object Form1: TForm1" it moves to name; in "object TForm1" the name stays empty. It is
    // copied because NextToken clears the token text.
    String className = FParser.TokenString();
    String name;
    if (FParser.NextToken() == ':') {
      FParser.NextToken();
      FParser.CheckToken(toSymbol);
      name = className;
      className = FParser.TokenString();
      FParser.NextToken();
    }
    Integer childPos = 0;
    if (FParser.Token() == '[') {
      FParser.NextToken();
      FParser.CheckToken(toInteger);
      Int64 v = FParser.TokenInt();
      // TokenInt gives 64 bits but the position is a 32-bit Integer, so the cast below must not
      // lose any.
      if (v < INT32_MIN || v > INT32_MAX) FParser.Error("Number too large");
      childPos = static_cast<Integer>(v);
      flags += ffChildPos;
      FParser.NextToken();
      FParser.CheckToken(']');
      FParser.NextToken();
    }
    // The binary form puts the class before the name, the reverse of the text, so the whole
    // heading is parsed before anything is written.
    FWriter.WritePrefix(flags, childPos);
    WriteName(className);
    WriteName(name);
    while (!FParser.TokenSymbolIs("end") && !AtObjectStart()) ConvertProperty();
    // From here on only child objects may follow, so a property after a child raises "object
    // expected". At the end of the text both loops stop with an error too, since that token is
    // neither an identifier nor "end".
    FWriter.WriteListEnd();
    while (!FParser.TokenSymbolIs("end")) ConvertObject();
    FWriter.WriteListEnd();
    FParser.NextToken();
    Leave();
  }

  void WriteName(const String& s) {
    // Tested here so that the error names the line in the text.
    if (s.size() > 255) FParser.Error("Name too long");
    FWriter.WriteStr(s);
  }

  void ConvertProperty() {
    Mark();
    // Joins a dotted name such as Font.Name into one token. It reads on from just behind the
    // current symbol, so it must be called before NextToken.
    String name = FParser.TokenComponentIdent();
    WriteName(name);
    FParser.NextToken();
    FParser.CheckToken('=');
    FParser.NextToken();
    ConvertValue();
  }

  // Joins all segments into one value. Narrow bytes are kept unconverted for as long as no wide
  // segment appears, so bytes that are not UTF-8 survive.
  void ConvertString() {
    bool wide = false;
    String narrow;
    WideString w;
    // Segments joined with '+' may mix kinds only in hand-written texts; then all is wide.
    for (;;) {
      if (FParser.Token() == toWString) {
        if (!wide) {
          // At the first wide segment the text gathered so far is converted, once: 'a' + 'b'W
          // gives the wide string ab. Later narrow segments are converted as they come.
          lu_textcodec::Utf8ToUtf16Lenient(narrow, w);
          wide = true;
        }
        w += FParser.TokenWideString();
      } else if (wide) {
        w += FParser.TokenWideString();
      } else {
        narrow += FParser.TokenString();
      }
      if (FParser.NextToken() != '+') break;
      FParser.NextToken();
      if (FParser.Token() != toString && FParser.Token() != toWString) FParser.Error("String expected");
    }
    if (wide)
      FWriter.WriteWideString(w);
    else
      FWriter.WriteString(narrow);
  }

  // Expects the current token to be the first of the value and leaves the parser on the first
  // token behind it, also when it recurses. ConvertProperty and the list loop rely on this.
  void ConvertValue() {
    switch (FParser.Token()) {
      case toString:
      case toWString: ConvertString(); return;
      case toInteger: {
        Int64 v = FParser.TokenInt();
        // Picks the WriteInteger overload: 12L and 5000000000 go out as Int64, plain 12 as a
        // 32-bit Integer.
        if (FParser.IntegerType() == 'L' || v < INT32_MIN || v > INT32_MAX)
          FWriter.WriteInteger(v);
        else
          FWriter.WriteInteger(static_cast<Integer>(v));
        FParser.NextToken();
        return;
      }
      case toFloat: ConvertFloat(); return;
      // True, False, nil, Null and other identifiers, dotted or not, all take this path.
      case toSymbol: FWriter.WriteIdent(FParser.TokenComponentIdent()); FParser.NextToken(); return;
      case '[': ConvertSet(); return;
      case '(': {
        Enter();
        FWriter.WriteListBegin();
        FParser.NextToken();
        while (FParser.Token() != ')') {
          // List elements are separated by blanks alone; a comma is no value and raises. This test
          // gives a text that ends too early a message about the missing bracket.
          if (FParser.Token() == toEOF) FParser.Error("')' expected");
          ConvertValue();
        }
        FWriter.WriteListEnd();
        FParser.NextToken();
        Leave();
        return;
      }
      // HexToBinary already moves past the '}', so unlike the cases above there is no NextToken
      // here.
      case '{': FWriter.WriteBinary(FParser.HexToBinary()); return;
      case '<': ConvertCollection(); return;
      default: FParser.Error("Invalid property value");
    }
  }

  // The marker letter picks the kind, and the digits are read directly in that type, so a Single
  // is not rounded first as an Extended. Without a marker the value is an Extended.
  void ConvertFloat() {
    switch (FParser.FloatType()) {
      case 's': FWriter.WriteSingle(FParser.TokenSingle()); break;
      case 'c': FWriter.WriteCurrency(FParser.TokenCurrency()); break;
      case 'd': FWriter.WriteDate(TDateTime(FParser.TokenDouble())); break;
      default: FWriter.WriteFloat(FParser.TokenFloat()); break;
    }
    FParser.NextToken();
  }

  void ConvertSet() {
    FWriter.WriteValue(vaSet);
    FParser.NextToken();
    if (FParser.Token() != ']') {
      for (;;) {
        FParser.CheckToken(toSymbol);
        WriteName(FParser.TokenString());
        if (FParser.NextToken() == ']') break;
        FParser.CheckToken(',');
        FParser.NextToken();
      }
    }
    // An empty name ends the set. It cannot be mistaken for an element, since a symbol has at
    // least one character; "[]" writes just the kind and this end.
    FWriter.WriteStr(String());
    FParser.NextToken();
  }

  void ConvertCollection() {
    Enter();
    FWriter.WriteValue(vaCollection);
    FParser.NextToken();
    while (FParser.Token() != '>') {
      // Also stops the loop at the end of the text, where it raises "item expected".
      FParser.CheckTokenSymbol("item");
      Mark();
      FParser.NextToken();
      if (FParser.Token() == '[') {
        FParser.NextToken();
        FParser.CheckToken(toInteger);
        Int64 v = FParser.TokenInt();
        if (v < INT32_MIN || v > INT32_MAX) FParser.Error("Number too large");
        FWriter.WriteInteger(static_cast<Integer>(v));
        FParser.NextToken();
        FParser.CheckToken(']');
        FParser.NextToken();
      }
      // Every item has its own property list; the list end after the loop closes the collection
      // itself.
      FWriter.WriteListBegin();
      while (!FParser.TokenSymbolIs("end")) ConvertProperty();
      FWriter.WriteListEnd();
      FParser.NextToken();
    }
    FWriter.WriteListEnd();
    FParser.NextToken();
    Leave();
  }

  TParser FParser;
  TStream* FOutput;
  TWriter FWriter;
  Int64 FStart;
  // May be nullptr, in which case Mark does nothing.
  TTextLineMap* FLines;
  Integer FNesting = 0;
};

}  // namespace

// Text is written while the stream is read, so an error halfway leaves the lines already written
// in Output.
void ObjectBinaryToText(TStream* Input, TStream* Output) { TBinaryToText(Input, Output).Run(); }

void ObjectTextToBinary(TStream* Input, TStream* Output, TTextLineMap* Lines) {
  TTextToBinary(Input, Output, Lines).Run();
}

// The result is returned only after the whole conversion, so on an error the caller gets the
// exception and no partial text.
String ObjectBinaryToText(const String& Binary) {
  TStringStream in(Binary), out;
  ObjectBinaryToText(&in, &out);
  return out.DataString();
}

String ObjectTextToBinary(const String& Text, TTextLineMap* Lines) {
  TStringStream in(Text), out;
  ObjectTextToBinary(&in, &out, Lines);
  return out.DataString();
}
