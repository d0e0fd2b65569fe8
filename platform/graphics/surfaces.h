// Bitmaps on cairo surfaces of any kind: a bitmap's pixels as an ARGB32 image surface that
// can be painted on a PDF, a preview or another image, with the bitmap's transparent colour
// as alpha; and an owner for cairo surfaces.
#pragma once

#include <memory>

#include "platform/graphics/graphic.h"

struct TCairoSurfaceDeleter {
  void operator()(cairo_surface_t* Surface) const;
};
// Destroys (drops its reference to) the surface when it goes.
using TCairoSurfacePtr = std::unique_ptr<cairo_surface_t, TCairoSurfaceDeleter>;

// A new ARGB32 image surface of the bitmap's size holding a copy of its pixels, opaque; with
// Transparent, the pixels of Bitmap->TransparentColor() are fully transparent instead
// (alpha 0), so that painting the surface shows what lies beneath them, as drawing a
// transparent bitmap on a canvas does. An empty bitmap (or nullptr) gives nullptr.
//   pixel                    Transparent false     Transparent true
//   the transparent colour   $FFRRGGBB             $00000000
//   any other colour         $FFRRGGBB             $FFRRGGBB
TCairoSurfacePtr CreateBitmapSurface(TBitmap* Bitmap, bool Transparent);
// The same with the bitmap's own Transparent property.
TCairoSurfacePtr CreateBitmapSurface(TBitmap* Bitmap);
