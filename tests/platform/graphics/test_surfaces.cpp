// Bitmaps as cairo surfaces (transparent colour as alpha) and PNG reading.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdio>
#include <random>

#include "platform/graphics/surfaces.h"
#include "tests/platform/graphics/pixels.h"

namespace {

uint32_t SurfacePixel(cairo_surface_t* s, Integer x, Integer y) {
  cairo_surface_flush(s);
  // The stride is in bytes and a pixel has four, so the quotient steps one row down in 32-bit
  // pixels. The result is 0xAARRGGBB with colours premultiplied by alpha.
  const Integer stride = cairo_image_surface_get_stride(s) / 4;
  return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s))[y * stride + x];
}

// A 4 x 2 bitmap: the bottom-left pixel (the automatic transparent colour) is fuchsia.
//   row 0: red   fuchsia  white  navy
//   row 1: fuchsia lime   red    fuchsia
TOwnedPtr<TBitmap> Keyed() {
  TOwnedPtr<TBitmap> b = MakeBitmap(4, 2, clFuchsia);
  TCanvas* c = b->Canvas();
  c->SetPixels(0, 0, clRed);
  c->SetPixels(2, 0, clWhite);
  c->SetPixels(3, 0, clNavy);
  c->SetPixels(1, 1, clLime);
  c->SetPixels(2, 1, clRed);
  return b;
}

TEST(BitmapSurface, OpaqueCopyOrTransparentColourAsAlpha) {
  auto b = Keyed();
  // Want lists the pixels row by row: index i is x = i % 4, y = i / 4, so index 5 is the lime
  // pixel at (1, 1). Transparent pixels are zero in all channels, since a premultiplied colour
  // can't exceed its alpha.
  struct Row { bool Transparent; uint32_t Want[8]; };
  const Row rows[] = {
      {false, {0xFFFF0000, 0xFFFF00FF, 0xFFFFFFFF, 0xFF000080,
               0xFFFF00FF, 0xFF00FF00, 0xFFFF0000, 0xFFFF00FF}},
      {true, {0xFFFF0000, 0x00000000, 0xFFFFFFFF, 0xFF000080,
              0x00000000, 0xFF00FF00, 0xFFFF0000, 0x00000000}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Transparent);
    TCairoSurfacePtr s = CreateBitmapSurface(b.get(), r.Transparent);
    ASSERT_TRUE(s);
    EXPECT_EQ(cairo_image_surface_get_format(s.get()), CAIRO_FORMAT_ARGB32);
    EXPECT_EQ(cairo_image_surface_get_width(s.get()), 4);
    EXPECT_EQ(cairo_image_surface_get_height(s.get()), 2);
    for (Integer i = 0; i < 8; ++i)
      EXPECT_EQ(SurfacePixel(s.get(), i % 4, i / 4), r.Want[i]) << i;
  }
  // A fixed transparent colour, and the bitmap's own Transparent property.
  b->SetTransparentColor(clRed);
  b->SetTransparent(true);
  TCairoSurfacePtr s = CreateBitmapSurface(b.get());
  EXPECT_EQ(SurfacePixel(s.get(), 0, 0), 0u);
  EXPECT_EQ(SurfacePixel(s.get(), 2, 1), 0u);
  EXPECT_EQ(SurfacePixel(s.get(), 1, 0), 0xFFFF00FFu);
  b->SetTransparent(false);
  // The temporary surface lives until the end of the full expression, so the raw pointer is still
  // valid while SurfacePixel reads it.
  EXPECT_EQ(SurfacePixel(CreateBitmapSurface(b.get()).get(), 0, 0), 0xFFFF0000u);
}

TEST(BitmapSurface, PaintedOverAnotherPictureShowsItThroughTheKey) {
  auto b = Keyed();
  auto back = MakeBitmap(4, 2, clYellow);
  TCairoSurfacePtr s = CreateBitmapSurface(b.get(), true);
  cairo_t* cr = cairo_create(back->Surface());
  // Painting with cairo's default operator uses alpha, so pixels with alpha 0 leave the yellow
  // alone. If only their colour had been cleared, they would come out black.
  cairo_set_source_surface(cr, s.get(), 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  EXPECT_EQ(Px(back.get(), 1, 0), clYellow);
  EXPECT_EQ(Px(back.get(), 0, 1), clYellow);
  EXPECT_EQ(Px(back.get(), 0, 0), clRed);
  EXPECT_EQ(Px(back.get(), 1, 1), clLime);
}

TEST(BitmapSurface, EmptyBitmapGivesNone) {
  TOwnedPtr<TBitmap> empty(New<TBitmap>());
  // Neither an empty bitmap nor a null pointer raises; the caller gets an empty surface pointer
  // and has to test for it.
  EXPECT_FALSE(CreateBitmapSurface(empty.get(), true));
  EXPECT_FALSE(CreateBitmapSurface(nullptr));
}

// ---- PNG ----------------------------------------------------------------------------------

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
  // The PNG arrives in pieces over several calls, so each one is appended.
  static_cast<String*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// A 3 x 1 PNG with alpha: opaque blue, fully transparent, half-transparent white.
String AlphaPng() {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3, 1);
  // Writing straight into the pixels needs a flush before and mark_dirty after, so that cairo
  // neither overwrites the change nor works from stale contents.
  cairo_surface_flush(s);
  auto* p = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
  p[0] = 0xFF0000FF;
  p[1] = 0x00000000;
  p[2] = 0x80808080;  // premultiplied: white at alpha 128
  cairo_surface_mark_dirty(s);
  String out;
  // EXPECT is used because the function returns a value; a failing ASSERT would return without one
  // and doesn't compile here.
  EXPECT_EQ(cairo_surface_write_to_png_stream(s, AppendToString, &out), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(s);
  return out;
}

String PngOf(TBitmap* b) {
  TOwnedPtr<TStringStream> s(New<TStringStream>());
  b->SaveToPNGStream(s.get());
  return s->DataString();
}

// The background matters only for images with alpha; for opaque ones the default white never
// shows.
void LoadPng(TBitmap* b, const String& bytes, TColor background = clWhite) {
  TOwnedPtr<TStringStream> s(New<TStringStream>(bytes));
  b->LoadFromPNGStream(s.get(), background);
}

TEST(PngReading, RoundTripsABitmap) {
  auto src = Keyed();
  TOwnedPtr<TBitmap> back(New<TBitmap>());
  LoadPng(back.get(), PngOf(src.get()));
  ASSERT_EQ(back->Width(), 4);
  ASSERT_EQ(back->Height(), 2);
  EXPECT_EQ(back->PixelFormat(), pf24bit);
  for (Integer y = 0; y < 2; ++y)
    for (Integer x = 0; x < 4; ++x) EXPECT_EQ(Px(back.get(), x, y), Px(src.get(), x, y)) << x << "," << y;
  // Nothing sets the key colour on the loaded bitmap. It is taken from the bottom-left pixel,
  // which has to come through the PNG exactly.
  EXPECT_EQ(back->TransparentColor(), clFuchsia) << "the glyph's key colour survives";
}

TEST(PngReading, AlphaIsComposedOverTheBackground) {
  const String png = AlphaPng();
  for (TColor background : {clWhite, clBlack, clRed, clBtnFace}) {
    SCOPED_TRACE(background);
    // clBtnFace names a system colour and isn't an RGB value itself, so it is resolved before its
    // channels are used in arithmetic.
    const COLORREF bg = ColorToRGB(background);
    TOwnedPtr<TBitmap> b(New<TBitmap>());
    LoadPng(b.get(), png, background);
    ASSERT_EQ(b->Width(), 3);
    EXPECT_EQ(Px(b.get(), 0, 0), clBlue) << "opaque pixels stay";
    EXPECT_EQ(static_cast<COLORREF>(Px(b.get(), 1, 0)), bg) << "transparent ones show the background";
    // Half of each channel from white, half from the background (cairo rounds by 1 at most).
    const COLORREF half = static_cast<COLORREF>(Px(b.get(), 2, 0));
    // The three shifts pick the channels one by one. Over black a channel should be 255 / 2 = 127,
    // over white 255; over red the red channel gives 255 and the others 127.
    for (int shift : {0, 8, 16})
      EXPECT_NEAR(static_cast<int>((half >> shift) & 0xFF),
                  (255 + static_cast<int>((bg >> shift) & 0xFF)) / 2, 1);
  }
  // DecodePng answers the same pixels without a bitmap.
  TBmpImage img = DecodePng(reinterpret_cast<const Byte*>(png.data()), png.size(), clBlack);
  ASSERT_EQ(img.Pixels.size(), 3u);
  // Decoded pixels hold red in the high byte, so blue is 0x0000FF. A TColor keeps red in the low
  // byte and would have blue as 0xFF0000.
  EXPECT_EQ(img.Pixels[0], 0x0000FFu);
  EXPECT_EQ(img.Pixels[1], 0u);
}

// A valid signature and header chunk claiming the size, with nothing after it.
String HeaderOnly(uint32_t w, uint32_t h) {
  // The length is given because the literal contains zero bytes. It counts 8 bytes of signature, 4
  // for the chunk length (13) and 4 for the chunk type.
  String s("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16);
  // PNG stores numbers with the high byte first, so 5 is written as 00 00 00 05.
  for (uint32_t v : {w, h})
    for (int shift : {24, 16, 8, 0}) s += static_cast<char>((v >> shift) & 0xFF);
  // The first five bytes complete the 13 of header data after the two sizes (4 + 4 + 5); the last
  // four stand where the chunk's checksum goes.
  s += String("\x08\x06\0\0\0\0\0\0\0", 9);
  return s;
}

TEST(PngReading, InvalidBytesRaiseAndKeepTheBitmap) {
  const String good = PngOf(Keyed().get());
  // Signature and header chunk take 8 + 25 = 33 bytes, so a cut at 40 ends inside the next chunk.
  // The closing chunk has 12 bytes, so dropping 20 also takes 8 from the chunk before it.
  const String cases[] = {
      "",
      "not a png",
      good.substr(0, 8),
      good.substr(0, 40),               // header but no pixels
      good.substr(0, good.size() - 20),  // pixels cut short
      HeaderOnly(40000, 2),              // wider than a bitmap
      HeaderOnly(20000, 20000),          // more pixels than any picture of ours
      HeaderOnly(0, 5),
      HeaderOnly(5, 5),                  // no pixel data at all
      String("BM\0\0", 4),           // another format's bytes
  };
  // One bitmap serves all the cases, so the checks after each one also show that no earlier
  // failure damaged it.
  auto b = Keyed();
  for (const String& c : cases) {
    SCOPED_TRACE(c.size());
    try {
      LoadPng(b.get(), c);
      FAIL() << "no exception";
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message(), "PNG image is not valid");
    }
    EXPECT_EQ(b->Width(), 4) << "a failed load keeps the picture";
    EXPECT_EQ(Px(b.get(), 1, 1), clLime);
  }
  EXPECT_THROW(DecodePng(nullptr, 0), EInvalidGraphic);
  // Random damage: every outcome is a picture or EInvalidGraphic, never a crash.
  std::mt19937 rng(5);
  // The generator has a fixed seed, so a failing round can be repeated exactly.
  for (int i = 0; i < 300; ++i) {
    String d = good;
    const int n = 1 + static_cast<int>(rng() % 4);
    // One to four bytes are overwritten, from offset 8 on. The signature stays intact, so the
    // damage reaches the code behind the signature check.
    for (int k = 0; k < n; ++k) d[8 + rng() % (d.size() - 8)] = static_cast<char>(rng());
    // About one round in four is also cut short, to a length from 8 up to one byte less than the
    // whole.
    if (rng() % 4 == 0) d.resize(8 + rng() % (d.size() - 8));
    try {
      LoadPng(b.get(), d);
    } catch (const EInvalidGraphic&) {
    }
  }
}

TEST(PngReading, FromAFile) {
  auto src = Keyed();
  const String name = testing::TempDir() + "lu_png_reading.png";
  src->SaveToPNGFile(name);
  TOwnedPtr<TBitmap> back(New<TBitmap>());
  back->LoadFromPNGFile(name);
  EXPECT_EQ(back->Width(), 4);
  EXPECT_EQ(Px(back.get(), 3, 0), clNavy);
  std::remove(name.c_str());
  // The file is gone by now. Failing to open it raises a different exception from bad contents,
  // and the picture loaded before stays.
  EXPECT_THROW(back->LoadFromPNGFile(name), EFOpenError);
  EXPECT_EQ(back->Width(), 4);
}

}  // namespace
