// TParser: the tokenizer of the component text form ("object Form1: TForm1 ... end").
//
// Tokens (Token() answers one of these, or the punctuation character itself):
//   toEOF      end of the text
//   toSymbol   an identifier: letters, digits and '_', not starting with a digit
//   toString   a string of bytes: segments 'quoted' (with '' for a quote) and #nnn codes,
//              written next to each other without spaces ('a'#13#10'b')
//   toWString  the same, directly followed by the marker W ('abc'W): a wide string
//   toInteger  decimal digits with an optional '-', or '$' and hex digits; directly followed
//              by L it is marked as a 64-bit integer (IntegerType() == 'L')
//   toFloat    digits with a '.' or an exponent; directly followed by s, c or d it is marked
//              as a single, a currency or a date (FloatType() answers 's', 'c', 'd' or 0)
//
// What #nnn means depends on the string kind:
//   toString   #0..#255 is that byte; a larger code is the UTF-8 of that character (texts
//              written by hand; the writer only ever uses #0..#255)
//   toWString  #nnn is one UTF-16 code unit (#0..#65535)
// Quoted segments keep their bytes: in a toString the bytes between the quotes are taken as
// they stand, in a toWString they must be UTF-8 and are decoded.
//
// The whole text is held in memory (form texts are small), so the parser never depends on
// the stream after construction. Every error raises EParserError "<message> on line <n>".
#pragma once

#include "platform/classes/streams.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/types.h"

constexpr char toEOF = 0;
constexpr char toSymbol = 1;
constexpr char toString = 2;
constexpr char toInteger = 3;
constexpr char toFloat = 4;
constexpr char toWString = 5;

class TParser {
 public:
  // Reads the stream from its position to its end.
  explicit TParser(TStream* Stream);
  explicit TParser(const String& Text);

  // Moves to the next token and answers its kind.
  char NextToken();
  char Token() const { return FToken; }

  // The token's text: a symbol's name, a number's digits as written (without its type
  // marker), a toString's bytes, a toWString's value as UTF-8, or the punctuation character.
  String TokenString() const;
  WideString TokenWideString() const;
  // toInteger: the value (a hex integer is its bit pattern, up to 16 digits).
  Int64 TokenInt() const;
  // toInteger or toFloat: the value.
  Extended TokenFloat() const;
  // toInteger or toFloat read straight into the narrower types (no double rounding).
  Double TokenDouble() const;
  Single TokenSingle() const;
  // toInteger or toFloat: the exact value in ten-thousandths; more than four decimals or a
  // value beyond the currency range raises.
  Currency TokenCurrency() const;
  char FloatType() const { return FToken == toFloat ? FSuffix : 0; }
  char IntegerType() const { return FToken == toInteger ? FSuffix : 0; }

  // A symbol followed by '.' and further symbols, read as one dotted name ("Font.Name").
  String TokenComponentIdent();
  // Case-insensitive comparison of a symbol token with S.
  bool TokenSymbolIs(const String& S) const;

  void CheckToken(char T) const;
  void CheckTokenSymbol(const String& S) const;
  // Called with the current token '{': reads hex digit pairs (white space between them is
  // allowed) up to '}', writes the bytes to Stream and moves to the token after the '}'.
  void HexToBinary(TStream* Stream);
  // The same, answering the bytes.
  String HexToBinary();

  [[noreturn]] void Error(const String& Message) const;
  [[noreturn]] void ErrorStr(const String& Message) const { Error(Message); }

  // The line of the current token, counted from 1, and its byte offset in the text.
  Integer SourceLine() const { return FTokenLine; }
  Integer SourcePos() const { return static_cast<Integer>(FTokenStart); }

 private:
  void Start();
  void SkipBlanks();
  void ScanNumber();
  void ScanString();
  void ScanSymbol();
  [[noreturn]] void ErrorAt(const String& Message, Integer Line) const;
  template <class F>
  F ParseFloat() const;

  String FText;
  size_t FPos = 0;         // next byte to scan
  Integer FLine = 1;       // line of FPos
  size_t FTokenStart = 0;
  Integer FTokenLine = 1;
  char FToken = toEOF;
  char FSuffix = 0;
  String FTokenText;        // symbol, number digits, string bytes (toString)
  WideString FTokenWide;    // toWString value
};
