// A TFont for drawing on any cairo surface — a PDF or PostScript page, a recording, a zoomed
// preview, an image — in user units of points (1/72 inch, the unit of a PDF page).
//
// The canvas's text is hinted for the screen: widths are whole pixels at 96 dpi and stems sit
// on pixels, so a text measures differently at every size. A surface font is laid out without
// hinting and without rounding glyph positions, so its measures are linear in the font size
// and the same on every surface and at every scale: a layout computed with it (a text centred
// by Top + (Hc - TextHeight) / 2) lands where it was computed in the PDF, on paper and in a
// preview drawn at any zoom.
//
// The font's values are taken when the surface font is made; later changes of the TFont do
// not follow. Texts are single lines as with TextOut (a line break is drawn as a glyph); bytes
// that are no valid UTF-8 are shown as U+FFFD.
#pragma once

#include "platform/graphics/fonts.h"

typedef struct _cairo cairo_t;
typedef struct _PangoLayout PangoLayout;
typedef struct _PangoFontDescription PangoFontDescription;

class TSurfaceFont {
 public:
  explicit TSurfaceFont(const TFont* Font);
  ~TSurfaceFont();
  TSurfaceFont(const TSurfaceFont&) = delete;
  TSurfaceFont& operator=(const TSurfaceFont&) = delete;

  // The em size in points: -Height * 72 / PixelsPerInch for a negative height (Size for a
  // font set by Size, without its rounding to whole points); a positive (cell) height is the
  // line height Ascent + Descent; 0 is the default 11 pixels, 8.25 points.
  double Size() const { return FSize; }
  // Line metrics in points: the baseline lies Ascent below the top of a line, and a line is
  // Height = Ascent + Descent high.
  double Ascent() const { return FAscent; }
  double Descent() const { return FDescent; }
  double Height() const { return FAscent + FDescent; }
  TColor Color() const { return FColor; }
  const String& Family() const { return FFamily; }

  // The advance width of a text in points (0 for '').
  double TextWidth(const String& Text) const;
  // The height of a line of the text: Height(), also for '' (as the canvas's TextHeight).
  double TextHeight(const String&) const { return Height(); }

  // Draws the text with its top-left at (X, Y) in user units of Cr, in the font's colour
  // (underline and strike-out included), and leaves Cr's state, path and current point as
  // they were. Cr may draw on a surface of any kind, at any transformation.
  void TextOut(cairo_t* Cr, double X, double Y, const String& Text) const;

 private:
  // Sets the text of the layout, keeping the last one.
  void SetText(const String& Text) const;

  PangoFontDescription* FDescription = nullptr;
  PangoLayout* FLayout = nullptr;
  mutable String FText;
  double FSize = 0, FAscent = 0, FDescent = 0;
  TColor FColor = clBlack;
  String FFamily;
};
