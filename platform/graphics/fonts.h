// TFont, the font character sets with their identifiers, and the text metrics record.
//
// A font is described as the class library describes it: a face name, a height in pixels
// (negative: the character height without internal leading, i.e. the em size; positive: the
// cell height, ascent + descent), styles, colour, pitch and character set. Size is the height
// in points at PixelsPerInch (96): Size = -Height * 72 / PixelsPerInch.
//
// Face names resolve to installed families through fontconfig (see ResolveFontFamily); the
// resolved fonts and the text layouts made with them are cached (fontcache.h), so drawing
// many cells does not rebuild font objects.
#pragma once

#include "platform/graphics/gdiobjects.h"

// ---- character sets ---------------------------------------------------------------------
using TFontCharset = Byte;
constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset SYMBOL_CHARSET = 2;
constexpr TFontCharset MAC_CHARSET = 77;
constexpr TFontCharset SHIFTJIS_CHARSET = 128;
constexpr TFontCharset HANGEUL_CHARSET = 129;
constexpr TFontCharset JOHAB_CHARSET = 130;
constexpr TFontCharset GB2312_CHARSET = 134;
constexpr TFontCharset CHINESEBIG5_CHARSET = 136;
constexpr TFontCharset GREEK_CHARSET = 161;
constexpr TFontCharset TURKISH_CHARSET = 162;
constexpr TFontCharset VIETNAMESE_CHARSET = 163;
constexpr TFontCharset HEBREW_CHARSET = 177;
constexpr TFontCharset ARABIC_CHARSET = 178;
constexpr TFontCharset BALTIC_CHARSET = 186;
constexpr TFontCharset RUSSIAN_CHARSET = 204;
constexpr TFontCharset THAI_CHARSET = 222;
constexpr TFontCharset EASTEUROPE_CHARSET = 238;
constexpr TFontCharset OEM_CHARSET = 255;

// "ANSI_CHARSET" .. "OEM_CHARSET"; identifiers compare without regard to case.
bool CharsetToIdent(Integer Charset, String& Ident);
bool IdentToCharset(const String& Ident, Integer& Charset);
// The integer type TFontCharset (0..255) with its identifiers registered for streaming.
PTypeInfo TypeInfo_TFontCharset();

// ---- styles and pitch ---------------------------------------------------------------------
enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
enum TFontPitch { fpDefault, fpVariable, fpFixed };
PTypeInfo TypeInfo_TFontStyle();
PTypeInfo TypeInfo_TFontStyles();
PTypeInfo TypeInfo_TFontPitch();
using TFontName = String;

// The windowing API's pitch and family bits (tmPitchAndFamily).
constexpr Integer DEFAULT_PITCH = 0;
constexpr Integer FIXED_PITCH = 1;
constexpr Integer VARIABLE_PITCH = 2;
constexpr Integer TMPF_FIXED_PITCH = 1;
constexpr Integer TMPF_VECTOR = 2;
constexpr Integer TMPF_TRUETYPE = 4;
constexpr Integer TMPF_DEVICE = 8;
constexpr Integer FF_DONTCARE = 0x00;
constexpr Integer FF_ROMAN = 0x10;
constexpr Integer FF_SWISS = 0x20;
constexpr Integer FF_MODERN = 0x30;
constexpr Integer FW_NORMAL = 400;
constexpr Integer FW_BOLD = 700;

// The text metrics of a font in pixels, as GetTextMetrics answers them.
struct TTextMetric {
  Integer tmHeight = 0;            // ascent + descent
  Integer tmAscent = 0;
  Integer tmDescent = 0;
  Integer tmInternalLeading = 0;   // tmHeight - the em size
  Integer tmExternalLeading = 0;
  Integer tmAveCharWidth = 0;      // the width of 'x'
  Integer tmMaxCharWidth = 0;
  Integer tmWeight = FW_NORMAL;
  Integer tmOverhang = 0;
  Integer tmDigitizedAspectX = 96;
  Integer tmDigitizedAspectY = 96;
  Char tmFirstChar = 0x20;
  Char tmLastChar = 0xFFFF;
  Char tmDefaultChar = 0x1F;
  Char tmBreakChar = 0x20;
  Byte tmItalic = 0;
  Byte tmUnderlined = 0;
  Byte tmStruckOut = 0;
  Byte tmPitchAndFamily = 0;       // TMPF_* bits: TMPF_FIXED_PITCH set means variable pitch
  Byte tmCharSet = DEFAULT_CHARSET;
};

// ---- TFont ------------------------------------------------------------------------------
class TFont : public TGraphicsObject {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TFont();

  TFontCharset Charset() const { return FCharset; }
  void SetCharset(TFontCharset Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value);
  const TFontName& Name() const { return FName; }
  void SetName(const TFontName& Value);  // '' is ignored, as the class library does
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch Value);
  // Points at PixelsPerInch, rounded to nearest.
  Integer Size() const;
  void SetSize(Integer Value);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles Value);
  Integer PixelsPerInch() const { return FPixelsPerInch; }
  // Changes how Size maps to Height; the height is kept.
  void SetPixelsPerInch(Integer Value);

  void Assign(TPersistent* Source) override;

  // The family the name resolves to on this system.
  String ResolvedFamily() const;

 private:
  TFontCharset FCharset = DEFAULT_CHARSET;
  TColor FColor = clWindowText;
  Integer FHeight = -11;
  TFontName FName = "MS Sans Serif";
  TFontPitch FPitch = fpDefault;
  TFontStyles FStyle;
  Integer FPixelsPerInch = 96;
};

// The installed family a face name stands for. Installed names are used as they are
// (compared without regard to case); the usual desktop faces map to metric-compatible or
// similar families (Arial, MS Sans Serif, Tahoma -> Liberation Sans; Times New Roman ->
// Liberation Serif; Courier New -> Liberation Mono; Verdana -> DejaVu Sans); anything else
// falls back to a generic sans-serif, serif or monospace family by its name and pitch.
String ResolveFontFamily(const String& Name, TFontPitch Pitch = fpDefault);
// The families installed on this system, sorted.
const std::vector<String>& InstalledFontFamilies();

// The metrics of a font, without a canvas.
TTextMetric GetFontMetrics(const TFont* Font);
