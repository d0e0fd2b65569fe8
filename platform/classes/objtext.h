// Conversion between the binary component stream and the form text, needing no type
// information: every value carries its own kind in both forms.
//
// The text form:
//   object Form1: TForm1            "inherited" / "inline" for those prefix flags; an unnamed
//     Left = 10                     component is "object TForm1"; a child position is
//     Caption = 'It''s'#13#10'ok'   written " [n]" after the class
//     Font.Name = 'Tahoma'
//     Options = [opA, opB]
//     Items.Strings = (
//       'one'
//       'two')
//     Columns = <
//       item
//         Width = 64
//       end>
//     Data = {
//       0A0B0C}
//     object Button1: TButton
//     end
//   end
//
// Value notations; those with a marker keep a kind that the plain notation would not:
//   vaInt8 vaInt16 vaInt32   12, -5
//   vaInt64                  12L when the value fits in 32 bits, else the plain digits
//   vaExtended               1.5, 2.0, 1e+20 (always a '.' or an exponent; '.' whatever
//                            the decimal separator; the shortest digits that read back
//                            to the same 80-bit value)
//   vaSingle vaDate          1.5s, 45000.25d (shortest digits of the float / double)
//   vaCurrency               12.3456c (exact, at most four decimals)
//   vaString vaLString       'text': printable ASCII and well-formed UTF-8 inside quotes
//   vaUTF8String             ('' for a quote); every other byte as #nnn, its value
//   vaWString                'text'W: #nnn is a UTF-16 code unit; code units that are
//                            not printable or lone surrogates are written as #nnn
//   vaIdent vaFalse vaTrue   the identifier; False, True, nil, Null
//   vaNil vaNull
//   vaSet vaList vaBinary    [a, b]   ( ... )   {hex}
//   vaCollection             < item [order] ... end ... >
// Long strings are split into segments joined by " +" at line ends. vaUTF8String reads back
// as vaString/vaLString (the same bytes).
#pragma once

#include "platform/classes/filer.h"
#include "platform/classes/streams.h"

// Converts the binary component at Input's position to text written at Output's position.
// A malformed stream raises EReadError naming the byte offset; a float that is not finite
// (NaN, infinity) cannot be written as text and raises EWriteError.
void ObjectBinaryToText(TStream* Input, TStream* Output);
// Converts the form text from Input's position to its end into the binary form. Malformed
// text raises EParserError naming the line. Lines, when given, receives the text line of
// every component, property and collection item written (offsets from Output's start
// position), for readers that name lines in their errors.
void ObjectTextToBinary(TStream* Input, TStream* Output, TTextLineMap* Lines = nullptr);

// The same on strings of bytes.
String ObjectBinaryToText(const String& Binary);
String ObjectTextToBinary(const String& Text, TTextLineMap* Lines = nullptr);
