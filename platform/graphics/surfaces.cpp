#include "platform/graphics/surfaces.h"

#include <cairo.h>

#include "platform/graphics/colors.h"

void TCairoSurfaceDeleter::operator()(cairo_surface_t* Surface) const {
  if (Surface) cairo_surface_destroy(Surface);
}

TCairoSurfacePtr CreateBitmapSurface(TBitmap* Bitmap, bool Transparent) {
  if (!Bitmap || Bitmap->Empty()) return nullptr;
  const Integer w = Bitmap->Width(), h = Bitmap->Height();
  TCairoSurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS)
    throw EOutOfMemory("Out of memory while creating a bitmap");
  // Bitmap pixels are $00RRGGBB with a high byte that is no part of the colour; the key is
  // compared on the colour alone.
  uint32_t key = 0;
  if (Transparent) {
    const COLORREF c = ColorToRGB(Bitmap->TransparentColor()) & 0xFFFFFF;
    key = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  }
  const Integer stride = cairo_image_surface_get_stride(s.get()) / 4;
  auto* dst = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s.get()));
  for (Integer y = 0; y < h; ++y) {
    const uint32_t* src = Bitmap->ScanLine(y);
    uint32_t* d = dst + static_cast<size_t>(y) * stride;
    for (Integer x = 0; x < w; ++x) {
      const uint32_t rgb = src[x] & 0xFFFFFF;
      // ARGB32 is premultiplied: a transparent pixel is all zero.
      d[x] = (Transparent && rgb == key) ? 0u : (0xFF000000u | rgb);
    }
  }
  cairo_surface_mark_dirty(s.get());
  return s;
}

TCairoSurfacePtr CreateBitmapSurface(TBitmap* Bitmap) {
  return CreateBitmapSurface(Bitmap, Bitmap && Bitmap->Transparent());
}
