// The 8-bit Western code page (Windows-1252) beside the system's UTF-8, for file formats that
// store 8-bit text.
//
// Bytes 00..7F and A0..FF are the code points of the same number; 80..9F hold the typographic
// characters (80 = U+20AC euro sign, 93/94 = curly double quotes, 96/97 = en and em dash, ...).
// The five bytes the code page leaves undefined (81, 8D, 8F, 90, 9D) read as the control code
// points of the same number, as the system's own conversion does, so every byte sequence
// survives a trip to UTF-8 and back:
//   byte      character      back
//   41        U+0041         41
//   80        U+20AC         80
//   E9        U+00E9         E9
//   81        U+0081         81         (undefined byte)
//   -         U+0080         '?'        (a control code the code page lacks: 80 is the euro)
//   -         U+4E2D         '?'        (not in the code page)
//   -         invalid byte   '?'        (a String byte that is no well-formed UTF-8)
#pragma once

#include "platform/rtl/types.h"

// The character a byte stands for.
Char Windows1252ToChar(Byte b);
// The byte for a character; False (and B untouched) when the code page lacks it.
bool CharToWindows1252(Char c, Byte& b);
// UTF-8 -> Windows-1252: one byte per character, '?' for a character the code page lacks and
// for every invalid byte.
String UTF8ToWindows1252(const String& s);
// Windows-1252 -> UTF-8; never fails.
String Windows1252ToUTF8(const String& s);
// True when UTF8ToWindows1252 keeps every character of S (no '?' is made up).
bool IsWindows1252Text(const String& s);
