// UTF-8 / UTF-16 conversions with the exactness the component streams need: they tell valid
// from invalid sequences instead of repairing them, so that the text form can keep every
// byte of a String and every code unit of a WideString.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/rtl/types.h"

namespace lu_textcodec {

// The length of the well-formed UTF-8 sequence starting at S[Pos] (1..4), or 0 when the
// bytes there are not one (a stray continuation byte, an overlong form, a surrogate, a code
// point above U+10FFFF, a cut-off sequence). Decoded is set to the code point.
size_t Utf8SequenceAt(const String& S, size_t Pos, uint32_t& Decoded);

String CodePointToUtf8(uint32_t CodePoint);

// False when S is not well-formed UTF-8 (Out then holds what was decoded before the fault).
bool Utf8ToUtf16Strict(const String& S, WideString& Out);
// Every byte that is not part of a well-formed sequence becomes the code unit of its value.
void Utf8ToUtf16Lenient(const String& S, WideString& Out);
// Surrogate pairs become one code point; a lone surrogate is kept as its 3-byte form.
String Utf16ToUtf8Lossless(const WideString& W);

}  // namespace lu_textcodec
