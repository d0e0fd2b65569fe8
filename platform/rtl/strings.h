// Text routines on String (UTF-8 bytes) and WideString (UTF-16).
//
// Contents
//   1. Bytes and characters: Length, CharLength, the code-point walk, index conversions,
//      UTF-8 <-> UTF-16, validity.
//   2. The class library's byte-based routines: Pos, PosEx, Copy, Delete, Insert, SetLength,
//      StringOfChar, Trim family, QuotedStr and its relatives, LastDelimiter.
//   3. Character-based counterparts for positions that users see: CharCopy, CharPos, ...
//   4. Case and comparison: ASCII-only (CompareStr, CompareText, LowerCase, UpperCase) and
//      Unicode (AnsiCompareStr, AnsiCompareText, AnsiLowerCase, ..., the Wide forms).
//   5. Prefix, suffix and substring tests; StringReplace.
//   6. Character classes on code points.
//
// Invalid UTF-8. A String may hold any bytes (blobs travel as text). The decoder accepts only
// well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF); every other
// byte is one character of its own. Such a byte b (always 0x80..0xFF, since bytes below 0x80
// are ASCII) is represented as the code point U+DC00 + b, a lone low surrogate that no
// well-formed text contains. The mapping is lossless both ways:
//   bytes           characters            back to bytes (CharToUTF8, UTF8Encode)
//   41              U+0041                41
//   C3 A9           U+00E9                C3 A9
//   C3              U+DCC3                C3          (truncated sequence: one per byte)
//   C0 80           U+DCC0 U+DC80         C0 80       (overlong NUL)
//   ED A0 80        U+DCED U+DCA0 U+DC80  ED A0 80    (encoded surrogate)
// so walking, case mapping and widening never lose or invent bytes, and equal character
// sequences mean equal bytes. Other lone surrogates, and values above U+10FFFF, have no
// bytes: they encode as U+FFFD.
#pragma once

#include "platform/rtl/types.h"

// ---------------------------------------------------------------------------------------
// 1. Bytes and characters

// The byte length (the class library's Length on its 8-bit strings).
inline Integer Length(const String& s) { return static_cast<Integer>(s.size()); }
// The length in UTF-16 code units.
inline Integer Length(const WideString& s) { return static_cast<Integer>(s.size()); }
// Resizes; new bytes are NUL. A negative length empties the string.
void SetLength(String& s, Integer newLength);

// The number of characters (code points; an invalid byte counts as one).
Integer CharLength(const String& s);
// True when every byte belongs to a well-formed UTF-8 sequence.
bool IsValidUTF8(const String& s);
// The text with every invalid byte replaced by U+FFFD, one for one, so character counts and
// positions stay as they were. For consumers that require well-formed text (text layout).
String ToValidUTF8(const String& s);

// The lone surrogate that stands for an invalid byte, and the test for one.
constexpr Char InvalidByteChar(Byte b) { return 0xDC00 + b; }
constexpr bool IsInvalidByteChar(Char c) { return c >= 0xDC80 && c <= 0xDCFF; }

// The code-point walk. Offsets are 0-based byte offsets, always on character boundaries
// when they come from these routines.
//
// DecodeChar: the character that starts at Offset; returns its size in bytes (1..4) and
// its code point in Ch, or 0 (Ch = 0) when Offset is outside 0 .. Length - 1.
Integer DecodeChar(const String& s, Integer offset, Char& ch);
// NextChar: returns the character at Offset and moves Offset past it; at or past the end it
// returns 0 and leaves Offset alone. Typical loop:
//   for (Integer i = 0; i < Length(s);) { Char c = NextChar(s, i); ... }
Char NextChar(const String& s, Integer& offset);
// PrevChar: moves Offset back to the start of the character that ends at it and returns
// that character; at 0 (or below) it returns 0 and leaves Offset alone. Offset is clamped
// to Length first.
Char PrevChar(const String& s, Integer& offset);
// The UTF-8 bytes of one character (an invalid-byte character gives its byte back).
String CharToUTF8(Char c);

// The same walk for writers that need Unicode scalar values only (numeric character
// references, 8-bit code pages): an invalid byte reads as U+FFFD, still one byte long, so a
// loop advances exactly as with NextChar and never sees a surrogate.
//   bytes 41 C3 A9 C3 80 FF  ->  U+0041 U+00E9 U+00C0 U+FFFD   (FF: one invalid byte)
constexpr Char ReplacementChar = 0xFFFD;
Integer DecodeCharReplacing(const String& s, Integer offset, Char& ch);
Char NextCharReplacing(const String& s, Integer& offset);

// Index conversions, 1-based as the class library's string indexes.
//   CharToByteIndex: character I (1 .. CharLength) -> the byte index of its first byte;
//     CharLength + 1 -> Length + 1 (the position after the end); anything else -> 0.
//   ByteToCharIndex: byte I (1 .. Length) -> the index of the character holding it;
//     Length + 1 -> CharLength + 1; anything else -> 0.
Integer CharToByteIndex(const String& s, Integer charIndex);
Integer ByteToCharIndex(const String& s, Integer byteIndex);
// Offset conversions, 0-based and clamped, for carets and selections:
//   CharToByteOffset: the byte offset where character N (0-based) starts; N <= 0 -> 0,
//     N >= CharLength -> Length.
//   ByteToCharOffset: the number of characters that lie wholly before byte offset N
//     (an offset inside a character counts that character out); clamped to 0 .. Length.
Integer CharToByteOffset(const String& s, Integer charOffset);
Integer ByteToCharOffset(const String& s, Integer byteOffset);

// UTF-8 -> UTF-16 and back. Invalid bytes become their lone surrogates and come back as the
// same bytes (see the table above); other lone surrogates come back as U+FFFD.
WideString UTF8Decode(const String& s);
String UTF8Encode(const WideString& s);

// ---------------------------------------------------------------------------------------
// 2. The class library's byte-based routines (1-based byte indexes)

// The index of the first occurrence of Sub in S, 0 when absent or when Sub is empty.
Integer Pos(const String& sub, const String& s);
// As Pos, searching from byte Offset; 0 when Offset < 1 or Offset > Length(S).
Integer PosEx(const String& sub, const String& s, Integer offset = 1);
// Count bytes from Index. Index < 1 counts as 1; Count <= 0 or Index > Length gives ''.
String Copy(const String& s, Integer index, Integer count);
// Removes Count bytes from Index. Nothing happens when Index < 1, Index > Length or
// Count <= 0; a count past the end removes the rest.
void Delete(String& s, Integer index, Integer count);
// Inserts Source before byte Index. Index < 1 inserts at the start, Index > Length appends.
void Insert(const String& source, String& s, Integer index);
// Count copies of a character ('' when Count <= 0). The AnsiChar form repeats a raw byte.
String StringOfChar(Char c, Integer count);
String StringOfChar(AnsiChar c, Integer count);

// The class library's rule: every character <= ' ' (controls, NUL, blank) is trimmed.
// Those are single bytes that never occur inside a multibyte sequence, so this is safe on
// any bytes.
String Trim(const String& s);
String TrimLeft(const String& s);
String TrimRight(const String& s);
WideString Trim(const WideString& s);
WideString TrimLeft(const WideString& s);
WideString TrimRight(const WideString& s);

// 'text' with every quote doubled.
String QuotedStr(const String& s);
// The same with a chosen quote character.
String AnsiQuotedStr(const String& s, Char quote);
// Reads a quoted text starting at byte Index (1-based) of S. When S[Index] is not the quote,
// returns '' and leaves Index. Otherwise returns the text up to the closing quote with
// doubled quotes made single, and moves Index past the closing quote; without a closing
// quote it returns the rest (doubled quotes made single) and moves Index to Length + 1.
String AnsiExtractQuotedStr(const String& s, Integer& index, Char quote);
// The text without its quotes:
//   S does not start with the quote        -> S unchanged
//   S starts with it and the quote closes  -> the quoted text (what follows the close is
//                                             dropped), doubled quotes made single
//   S starts with it and never closes      -> S unchanged
String AnsiDequotedStr(const String& s, Char quote);

// The byte index of the last byte of S that is one of Delimiters (ASCII delimiters), or 0.
Integer LastDelimiter(const String& delimiters, const String& s);
// True when byte Index of S is one of Delimiters.
bool IsDelimiter(const String& delimiters, const String& s, Integer index);

// ---------------------------------------------------------------------------------------
// 3. Character-based routines (1-based character indexes)

// The character at Index, or 0 when Index is outside 1 .. CharLength.
Char CharAt(const String& s, Integer index);
// Count characters from character Index, with Copy's clamping.
String CharCopy(const String& s, Integer index, Integer count);
// Delete and Insert on character indexes, with their clamping.
void CharDelete(String& s, Integer index, Integer count);
void CharInsert(const String& source, String& s, Integer index);
// The character index of the first occurrence of Sub, 0 when absent or Sub is empty.
// A match counts only when it starts and ends on character boundaries of S.
Integer CharPos(const String& sub, const String& s);
// As CharPos from character Offset; 0 when Offset < 1 or Offset > CharLength(S).
Integer CharPosEx(const String& sub, const String& s, Integer offset = 1);

// ---------------------------------------------------------------------------------------
// 4. Case and comparison. Compares answer negative, zero or positive.
//
// ASCII-only (the class library's fast forms): only 'a'..'z' and 'A'..'Z' change case;
// bytes compare as unsigned values. CompareText compares after mapping 'a'..'z' to upper
// case, so '_' sorts after the letters.
Integer CompareStr(const String& a, const String& b);
Integer CompareText(const String& a, const String& b);
bool SameStr(const String& a, const String& b);
String LowerCase(const String& s);
String UpperCase(const String& s);

// Unicode forms. Case mapping is the simple one-to-one mapping per code point, so the
// character count never changes (carets and selections stay valid); invalid bytes are kept.
//   AnsiUpperCase("straße") = "STRAßE"; AnsiLowerCase("İ") = "i"; AnsiUpperCase("ı") = "I".
String AnsiLowerCase(const String& s);
String AnsiUpperCase(const String& s);
WideString WideLowerCase(const WideString& s);
WideString WideUpperCase(const WideString& s);

// The collation, the same for String and WideString and never the process locale.
// A character's fold is lower(upper(c)) by the simple mappings above:
//   a A -> a    é É -> é    σ ς Σ -> σ    ß ẞ -> ß (ß is not "ss")
//   i I ı İ -> i (dotted and dotless i are one letter when case is ignored)
//   K (Kelvin sign) k K -> k    invalid bytes and surrogates -> themselves
// AnsiCompareText: the folded code-point sequences compared lexicographically (a proper
//   prefix first). Zero exactly when the texts are equal ignoring case (AnsiSameText).
// AnsiCompareStr: the same primary order; texts that fold alike are then ordered at their
//   first differing character: the lower-case (or uncased) one first, and between two of
//   the same kind the smaller code point first. Zero only for identical texts, so the order
//   is total and a case-sensitive sort still reads alphabetically:
//     "a" < "A" < "b" < "B",   "apple" < "Banana",   "i" < "ı" < "I"
// Invalid bytes order as their code points U+DC80..U+DCFF (between U+D7FF and U+E000).
Integer AnsiCompareStr(const String& a, const String& b);
Integer AnsiCompareText(const String& a, const String& b);
bool AnsiSameStr(const String& a, const String& b);
bool AnsiSameText(const String& a, const String& b);
// SameText ignores case by the Unicode rule as well (it is AnsiSameText).
bool SameText(const String& a, const String& b);
// On UTF-16: surrogate pairs are one character, a lone surrogate is a character of its own.
Integer WideCompareStr(const WideString& a, const WideString& b);
Integer WideCompareText(const WideString& a, const WideString& b);
bool WideSameStr(const WideString& a, const WideString& b);
bool WideSameText(const WideString& a, const WideString& b);

// ---------------------------------------------------------------------------------------
// 5. Prefix, suffix and substring tests; replacing
//
// Argument order is the class library's: Starts/Ends take the part first, Contains takes the
// text first. Matches lie on character boundaries. An empty part starts and ends every text
// but is contained in none (Contains with '' answers False, as the class library's does).
// The Text forms ignore case by the collation's fold; the Str forms are exact.
bool AnsiStartsText(const String& subText, const String& text);
bool AnsiEndsText(const String& subText, const String& text);
bool AnsiContainsText(const String& text, const String& subText);
bool AnsiStartsStr(const String& subText, const String& text);
bool AnsiEndsStr(const String& subText, const String& text);
bool AnsiContainsStr(const String& text, const String& subText);
bool StartsText(const String& subText, const String& text);
bool EndsText(const String& subText, const String& text);
bool ContainsText(const String& text, const String& subText);
bool StartsStr(const String& subText, const String& text);
bool EndsStr(const String& subText, const String& text);
bool ContainsStr(const String& text, const String& subText);
// The byte index (1-based) of the first occurrence of Sub on character boundaries, or 0.
Integer AnsiPos(const String& sub, const String& s);

enum TReplaceFlag { rfReplaceAll, rfIgnoreCase };
using TReplaceFlags = TSet<TReplaceFlag>;
// Replaces the first (rfReplaceAll: every) occurrence of OldPattern, scanning left to right
// without rescanning replaced text. Matches lie on character boundaries; rfIgnoreCase
// matches by the collation's fold, also for non-ASCII letters and multibyte patterns.
// An empty OldPattern changes nothing.
String StringReplace(const String& s, const String& oldPattern, const String& newPattern,
                     TReplaceFlags flags);

// ---------------------------------------------------------------------------------------
// 6. Character classes and case of one code point (Unicode character data)

bool IsCharAlphaNumeric(Char c);  // a letter or a digit of any script
bool IsCharAlpha(Char c);
bool IsCharUpper(Char c);
bool IsCharLower(Char c);
Char CharUpper(Char c);
Char CharLower(Char c);
// The ASCII-only upper case of the class library's UpCase.
Char UpCase(Char c);
