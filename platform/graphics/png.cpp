// PNG reading through cairo's PNG loader. The header is checked here first, so that damaged
// or hostile sizes are refused before the loader asks for pixel memory, and the loader reads
// only from the bytes given.
#include <cairo.h>

#include <cstring>

#include "platform/graphics/colors.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/surfaces.h"

namespace {

constexpr const char* kInvalidPng = "PNG image is not valid";
// As for JPEG: a bitmap holds at most 32767 pixels a side, and no picture of ours is larger
// than 64 M pixels.
constexpr Int64 kMaxPixels = Int64(1) << 26;

uint32_t BigEndian32(const Byte* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// The signature, then the header chunk first, as the format requires:
//   89 50 4E 47 0D 0A 1A 0A | length 00 00 00 0D | "IHDR" | width | height | ...
void CheckHeader(const Byte* data, size_t size) {
  static constexpr Byte kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (size < 8 + 8 + 13 + 4 || std::memcmp(data, kSignature, 8) != 0 ||
      BigEndian32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0)
    throw EInvalidGraphic(kInvalidPng);
  const uint32_t w = BigEndian32(data + 16), h = BigEndian32(data + 20);
  if (w == 0 || h == 0 || w > 32767 || h > 32767 || Int64(w) * h > kMaxPixels)
    throw EInvalidGraphic(kInvalidPng);
}

struct TPngSource {
  const Byte* Data;
  size_t Left;
};

cairo_status_t ReadPng(void* closure, unsigned char* buffer, unsigned int length) {
  auto* src = static_cast<TPngSource*>(closure);
  if (length > src->Left) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(buffer, src->Data, length);
  src->Data += length;
  src->Left -= length;
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

TBmpImage DecodePng(const Byte* Data, size_t Size, TColor Background) {
  if (!Data) throw EInvalidGraphic(kInvalidPng);
  CheckHeader(Data, Size);
  TPngSource src{Data, Size};
  TCairoSurfacePtr png(cairo_image_surface_create_from_png_stream(ReadPng, &src));
  if (cairo_surface_status(png.get()) != CAIRO_STATUS_SUCCESS) throw EInvalidGraphic(kInvalidPng);
  const Integer w = cairo_image_surface_get_width(png.get());
  const Integer h = cairo_image_surface_get_height(png.get());
  if (w <= 0 || h <= 0) throw EInvalidGraphic(kInvalidPng);

  // Compose over the background on an opaque surface; cairo handles every pixel format the
  // loader may answer (premultiplied alpha included).
  TCairoSurfacePtr flat(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h));
  if (cairo_surface_status(flat.get()) != CAIRO_STATUS_SUCCESS)
    throw EOutOfMemory("Out of memory while creating a bitmap");
  cairo_t* cr = cairo_create(flat.get());
  const COLORREF bg = ColorToRGB(Background) & 0xFFFFFF;
  cairo_set_source_rgb(cr, (bg & 0xFF) / 255.0, ((bg >> 8) & 0xFF) / 255.0,
                       ((bg >> 16) & 0xFF) / 255.0);
  cairo_paint(cr);
  cairo_set_source_surface(cr, png.get(), 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(flat.get());

  TBmpImage img;
  img.Width = w;
  img.Height = h;
  img.PixelFormat = pf24bit;
  img.Pixels.resize(static_cast<size_t>(w) * h);
  const Integer stride = cairo_image_surface_get_stride(flat.get()) / 4;
  const auto* p = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(flat.get()));
  for (Integer y = 0; y < h; ++y)
    for (Integer x = 0; x < w; ++x)
      img.Pixels[static_cast<size_t>(y) * w + x] = p[static_cast<size_t>(y) * stride + x] & 0xFFFFFF;
  return img;
}

void TBitmap::LoadFromPNGStream(TStream* Stream, TColor Background) {
  const Int64 left = Stream->Size() - Stream->Position();
  if (left <= 0 || left > (Int64(1) << 31) - 1) throw EInvalidGraphic(kInvalidPng);
  String data(static_cast<size_t>(left), '\0');
  Stream->ReadBuffer(data.data(), static_cast<Integer>(left));
  // Decoded completely before the bitmap changes, so a failure leaves it as it was.
  LoadFromImage(DecodePng(reinterpret_cast<const Byte*>(data.data()), data.size(), Background));
}

void TBitmap::LoadFromPNGFile(const String& FileName, TColor Background) {
  TOwnedPtr<TFileStream> s(New<TFileStream>(FileName, Word(fmOpenRead | fmShareDenyWrite)));
  LoadFromPNGStream(s.get(), Background);
}
