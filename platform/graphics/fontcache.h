// The font and layout cache behind TFont and the canvas text operations.
//
// A TFontData is made once per distinct (family, height, weight, slant, underline, strike-out)
// and kept for the program's life: there are only a few dozen fonts in a real program. Text
// layouts are kept per (font, text) in a bounded cache that is emptied when it grows past
// its limit, so a grid that draws the same cell texts every frame shapes each text once.
//
// All layouts are single-paragraph: a line break inside a text is drawn as a glyph, as the
// windowing API's TextOut does; DrawText splits lines itself.
#pragma once

#include "platform/graphics/fonts.h"

typedef struct _PangoLayout PangoLayout;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoContext PangoContext;

class TFontData {
 public:
  PangoFontDescription* Description = nullptr;
  TTextMetric Metrics;
  bool Underline = false;
  bool StrikeOut = false;
  Integer EmPixels = 0;
};

// The cached font for a TFont's current values.
const TFontData* AcquireFontData(const TFont* Font);
// The shared text context every layout is made in (96 dpi, fixed font options).
PangoContext* SharedPangoContext();
// The cached layout of Text in Font. The pointer stays valid until the next call of
// CachedLayout (which may empty the cache); do not keep it.
PangoLayout* CachedLayout(const TFontData* Font, const String& Text);
// The logical extent of Text in pixels (height = tmHeight for any non-empty text; an
// empty text measures 0 wide and tmHeight high).
TSize TextExtentOf(const TFontData* Font, const String& Text);
// Text with every byte sequence that is not valid UTF-8 replaced by U+FFFD, so that layouts
// never see invalid input.
String SanitizeUTF8(const String& Text);
// Empties the layout cache (tests, and after font configuration changes).
void ClearLayoutCache();
// The number of layouts cached now.
Integer LayoutCacheCount();
