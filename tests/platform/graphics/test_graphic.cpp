/*
 * These tests drive bitmaps, JPEG images, pictures and bitmap resources through saving, loading,
 * converting and drawing, and check pixels, notifications and exception types. Most start from
 * Sample, turn a graphic into bytes with SaveToString, read it back with LoadFromString and
 * compare with SamePixels. Other inputs are built byte by byte or damaged on purpose, to show that
 * bad data ends in EInvalidGraphic. A small component with published graphic and font properties
 * carries the form-text streaming tests. Bitmap resources go into a registry by name, so they must
 * be registered before they are loaded.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "platform/classes/compstream.h"
#include "platform/classes/typinfo.h"
#include "platform/graphics/jpeg.h"
#include "platform/graphics/resources.h"
#include "tests/platform/graphics/pixels.h"

namespace {

// A picture with distinct colours in each quarter and a diagonal.
TOwnedPtr<TBitmap> Sample(Integer W = 10, Integer H = 7) {
  TOwnedPtr<TBitmap> b = MakeBitmap(W, H, clWhite);
  TCanvas* c = b->Canvas();
  // Integer halves decide the blocks: at 10 x 7 red covers columns 0 to 4 and rows 0 to 2, navy
  // columns 5 to 9 and rows 3 to 6.
  c->Brush()->SetColor(clRed);
  c->FillRect(TRect{0, 0, W / 2, H / 2});
  c->Brush()->SetColor(clNavy);
  c->FillRect(TRect{W / 2, H / 2, W, H});
  // LineTo leaves out its end point, so the line aims one step outside the top right corner in
  // order to cover the corner pixel itself.
  c->MoveTo(0, H - 1);
  c->LineTo(W, -1);
  return b;
}

// Sizes must match before any row is read. Each of the three low bytes may differ by up to
// tolerance in either direction; the top byte is ignored, so an alpha difference does not count.
bool SamePixels(TBitmap* a, TBitmap* b, int tolerance = 0) {
  if (a->Width() != b->Width() || a->Height() != b->Height()) return false;
  for (Integer y = 0; y < a->Height(); ++y)
    for (Integer x = 0; x < a->Width(); ++x) {
      uint32_t p = a->ScanLine(y)[x], q = b->ScanLine(y)[x];
      for (int s : {0, 8, 16}) {
        int d = static_cast<int>((p >> s) & 0xFF) - static_cast<int>((q >> s) & 0xFF);
        if (d > tolerance || d < -tolerance) return false;
      }
    }
  return true;
}

String SaveToString(TGraphic* g) {
  TOwnedPtr<TStringStream> s(New<TStringStream>());
  g->SaveToStream(s.get());
  return s->DataString();
}

// Loads into a fresh G, so nothing from an earlier picture can hide a failed load. Exceptions pass
// through to the caller, which the EXPECT_THROW checks rely on, and the owned pointers free both
// objects on that path.
template <class G>
TOwnedPtr<G> LoadFromString(const String& bytes) {
  TOwnedPtr<G> g(New<G>());
  TOwnedPtr<TStringStream> s(New<TStringStream>(bytes));
  g->LoadFromStream(s.get());
  return g;
}

TEST(BitmapSize, WidthThenHeightGivesTheSizeAskedFor) {
  TOwnedPtr<TBitmap> b(New<TBitmap>());
  b->SetWidth(40);
  EXPECT_EQ(b->Width(), 40);
  // The width must be remembered while the bitmap is still empty, otherwise setting the two
  // dimensions one after the other would never reach 40 x 20.
  EXPECT_EQ(b->Height(), 0);
  EXPECT_TRUE(b->Empty());
  b->SetHeight(20);
  EXPECT_EQ(b->Width(), 40);
  EXPECT_EQ(b->Height(), 20);
  EXPECT_FALSE(b->Empty());
  EXPECT_EQ(Px(b.get(), 39, 19), clWhite);
  b->SetWidth(0);
  EXPECT_TRUE(b->Empty());
  EXPECT_EQ(b->Height(), 20);
}

TEST(BitmapFormat, RoundTripsEveryPixelFormat) {
  struct Case {
    TPixelFormat Format;
    Byte Bits;
    int Tolerance;
  };
  // Bits is the depth expected in the file, which may differ from the format's name: pf15bit is
  // stored in 16 bits and pfDevice in 24.
  const Case cases[] = {{pf1bit, 1, 0}, {pf4bit, 4, 0}, {pf8bit, 8, 0}, {pf15bit, 16, 0},
                        {pf16bit, 16, 0}, {pf24bit, 24, 0}, {pf32bit, 32, 0}, {pfDevice, 24, 0}};
  for (const Case& c : cases) {
    auto b = Sample();
    b->SetPixelFormat(c.Format);
    String bytes = SaveToString(b.get());
    // 54 bytes are the 14 byte file header plus the 40 byte info header. The bit count sits 14
    // bytes into the info header, hence index 28 below.
    ASSERT_GE(bytes.size(), 54u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(static_cast<Byte>(bytes[28]), c.Bits) << c.Format;
    auto back = LoadFromString<TBitmap>(bytes);
    // b is read after its format was changed. Sample has more than two colours, so an exact match
    // at pf1bit means that b itself already shows the reduced picture.
    EXPECT_TRUE(SamePixels(b.get(), back.get(), c.Tolerance)) << c.Format;
    // A file cannot record pfDevice, so that case comes back as the 24-bit format it was written
    // in.
    EXPECT_EQ(back->PixelFormat(), c.Format == pfDevice ? pf24bit : c.Format);
  }
}

TEST(BitmapFormat, IndexedFormatsGrowRatherThanLoseColours) {
  TOwnedPtr<TBitmap> b = MakeBitmap(20, 1);
  // Gives twenty distinct colours, 0 to 190 in steps of ten, four more than a 4-bit palette can
  // hold.
  for (Integer x = 0; x < 20; ++x) b->Canvas()->SetPixels(x, 0, static_cast<TColor>(x * 10));
  b->SetPixelFormat(pf4bit);
  String bytes = SaveToString(b.get());
  EXPECT_EQ(static_cast<Byte>(bytes[28]), 8) << "twenty colours do not fit in sixteen";
  EXPECT_TRUE(SamePixels(b.get(), LoadFromString<TBitmap>(bytes).get()));
}

TEST(BitmapFormat, ReadsTopDownAndBitFieldImages) {
  // A 2 x 2 top-down 32-bit image with bit fields (red, green, blue masks of 8 bits).
  String f = "BM";
  // Appends the value least significant byte first, as BMP files store it: 82 becomes 52 00 00 00
  // in hex.
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) f += static_cast<char>((v >> (8 * i)) & 0xFF); };
  auto u16 = [&](uint32_t v) { f += static_cast<char>(v & 0xFF); f += static_cast<char>(v >> 8); };
  // File size, 82 bytes: both headers, three 4-byte masks and four 4-byte pixels. The pixel offset
  // two lines below is the same sum without the pixels, 66.
  u32(14 + 40 + 12 + 16);
  u32(0);
  u32(14 + 40 + 12);
  u32(40);
  u32(2);
  // A negative height marks the rows as stored top first, so the first pixel row written below
  // must land at y = 0.
  u32(static_cast<uint32_t>(-2));
  u16(1);
  u16(32);
  // Compression 3 is BI_BITFIELDS. With a 40 byte header the three masks follow it directly, which
  // is why the pixel offset includes 12 more bytes.
  u32(3);
  u32(16);
  u32(0); u32(0); u32(0); u32(0);
  u32(0x00FF0000); u32(0x0000FF00); u32(0x000000FF);
  u32(0x00FF0000); u32(0x0000FF00);   // top row: red, green
  u32(0x000000FF); u32(0x00FFFFFF);   // bottom row: blue, white
  auto b = LoadFromString<TBitmap>(f);
  ASSERT_EQ(b->Width(), 2);
  EXPECT_EQ(Px(b.get(), 0, 0), clRed);
  EXPECT_EQ(Px(b.get(), 1, 0), clLime);
  EXPECT_EQ(Px(b.get(), 0, 1), clBlue);
  EXPECT_EQ(Px(b.get(), 1, 1), clWhite);
}

TEST(BitmapFormat, ReadsRunLengthEncodedData) {
  // 4 x 2, 8 bits: bottom row "run of 4 x index 1", top row absolute 0,1,0,1; then the end.
  String f = "BM";
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) f += static_cast<char>((v >> (8 * i)) & 0xFF); };
  auto u16 = [&](uint32_t v) { f += static_cast<char>(v & 0xFF); f += static_cast<char>(v >> 8); };
  // Read in pairs: 04 01 is the run, 00 00 ends the row, 00 04 announces four literal indexes 00
  // 01 00 01, and 00 01 ends the bitmap. The length is passed because the data contains zero bytes
  // that would otherwise end the string.
  String rle("\x04\x01\x00\x00\x00\x04\x00\x01\x00\x01\x00\x01", 12);
  u32(14 + 40 + 8 + static_cast<uint32_t>(rle.size()));
  u32(0);
  u32(14 + 40 + 8);
  // The height is positive, so rows run bottom up and the first encoded row is y = 1. The 1 after
  // the bit count is compression BI_RLE8.
  u32(40); u32(4); u32(2); u16(1); u16(8); u32(1); u32(static_cast<uint32_t>(rle.size()));
  // The third value says that two palette entries are used; this keeps the palette at 8 bytes, in
  // step with the pixel offset above.
  u32(0); u32(0); u32(2); u32(0);
  // Palette entries are stored as blue, green, red and a spare byte, so the little-endian value
  // 0x000000FF is blue, not red.
  u32(0x00000000); u32(0x000000FF);  // palette: black, blue
  f += rle;
  auto b = LoadFromString<TBitmap>(f);
  EXPECT_EQ(Px(b.get(), 0, 1), clBlue);
  EXPECT_EQ(Px(b.get(), 3, 1), clBlue);
  EXPECT_EQ(Px(b.get(), 0, 0), clBlack);
  EXPECT_EQ(Px(b.get(), 1, 0), clBlue);
}

TEST(BitmapFormat, InvalidBytesRaiseAndNeverCrash) {
  const String good = SaveToString(Sample(9, 5).get());
  const String cases[] = {
      "not a bitmap at all",
      "BM",
      good.substr(0, 30),                // header cut short
      good.substr(0, good.size() - 10),  // pixels cut short
      String("BM\0\0\0\0\0\0\0\0\0\0\0\0\x28\0\0\0\0\0\0\0\x05\0\0\0\x01\0\x18\0", 30),
  };
  // The size is printed on failure because it tells the cases apart, while their bytes may not be
  // printable.
  for (const String& c : cases) EXPECT_THROW(LoadFromString<TBitmap>(c), EInvalidGraphic) << c.size();
  // Random damage: every outcome is a picture or EInvalidGraphic.
  std::mt19937 rng(7);
  // The fixed seed repeats the same 400 inputs on each run, so a failure can be reproduced. Each
  // round overwrites one to six bytes.
  for (int i = 0; i < 400; ++i) {
    String d = good;
    int n = 1 + static_cast<int>(rng() % 6);
    for (int k = 0; k < n; ++k) d[rng() % d.size()] = static_cast<char>(rng());
    // About a third of the inputs are also cut, to anywhere from zero bytes to one less than the
    // full length.
    if (rng() % 3 == 0) d.resize(rng() % d.size());
    try {
      // Only EInvalidGraphic is caught, so any other exception type escapes the loop and fails the
      // test.
      LoadFromString<TBitmap>(d);
    } catch (const EInvalidGraphic&) {
    }
  }
  EXPECT_TRUE(LoadFromString<TBitmap>("")->Empty()) << "no bytes is an empty bitmap";
}

TEST(BitmapProperties, SizeKeepsThePictureAndTransparentColourModes) {
  auto b = Sample(4, 4);
  b->SetSize(6, 5);
  EXPECT_EQ(Px(b.get(), 0, 0), clRed);
  EXPECT_EQ(Px(b.get(), 5, 4), clWhite) << "new pixels are white";
  EXPECT_EQ(b->TransparentMode(), tmAuto);
  // The bitmap grew from four rows to five, so its bottom-left pixel is now (0, 4) in the new
  // white row and no longer the start of the diagonal at (0, 3).
  EXPECT_EQ(b->TransparentColor(), clWhite) << "the bottom-left pixel";
  b->SetTransparentColor(clFuchsia);
  EXPECT_EQ(b->TransparentMode(), tmFixed);
  EXPECT_EQ(b->TransparentColor(), clFuchsia);
  // clDefault is not taken as a colour here: it switches back to the automatic mode.
  b->SetTransparentColor(clDefault);
  EXPECT_EQ(b->TransparentMode(), tmAuto);
  b->SetIgnorePalette(true);
  EXPECT_TRUE(b->IgnorePalette());
  // With a height of 5 the valid rows are 0 to 4, so this asks for the first row past the end.
  EXPECT_THROW(b->ScanLine(5), EInvalidGraphicOperation);
  EXPECT_THROW(b->SetSize(40000, 2), EInvalidGraphicOperation);
  b->SetSize(-3, 2);
  EXPECT_TRUE(b->Empty());
  int changes = 0;
  b->SetOnChange([&](TObject*) { ++changes; });
  b->SetSize(2, 2);
  b->Canvas()->SetPixels(0, 0, clBlack);
  // A lower bound, because one operation may notify more than once; the test needs just one
  // notification from each of the two steps.
  EXPECT_GE(changes, 2) << "resizing and drawing both tell the owner";
}

TEST(BitmapProperties, MonochromeMakesBlackAndWhite) {
  auto b = Sample();
  b->SetMonochrome(true);
  EXPECT_EQ(b->PixelFormat(), pf1bit);
  for (Integer y = 0; y < b->Height(); ++y)
    for (Integer x = 0; x < b->Width(); ++x) {
      TColor c = Px(b.get(), x, y);
      ASSERT_TRUE(c == clBlack || c == clWhite);
    }
  b->Canvas()->Brush()->SetColor(clYellow);
  // The fill comes after the switch to one bit, so this covers later drawing and not the
  // conversion checked above: yellow must turn white.
  b->Canvas()->FillRect(TRect{0, 0, 2, 2});
  EXPECT_EQ(Px(b.get(), 0, 0), clWhite) << "drawing on a monochrome bitmap gives black or white";
}

TEST(BitmapClipboard, RoundTripsThroughClipboardData) {
  auto b = Sample();
  Word fmt = 0;
  String data;
  b->SaveToClipboardFormat(fmt, data);
  EXPECT_EQ(fmt, CF_BITMAP);
  TOwnedPtr<TBitmap> c(New<TBitmap>());
  c->LoadFromClipboardFormat(fmt, data);
  EXPECT_TRUE(SamePixels(b.get(), c.get()));
  // The CF_BITMAP data is a whole BMP file, so dropping its 14 byte file header leaves exactly
  // what CF_DIB expects.
  c->LoadFromClipboardFormat(CF_DIB, data.substr(14));
  EXPECT_TRUE(SamePixels(b.get(), c.get())) << "a DIB has no file header";
  // The bytes are still a good bitmap, so the format number alone must cause the refusal.
  EXPECT_THROW(c->LoadFromClipboardFormat(1, data), EInvalidGraphic);
  TOwnedPtr<TBitmap> empty(New<TBitmap>());
  EXPECT_THROW(empty->SaveToClipboardFormat(fmt, data), EInvalidGraphicOperation);
}

TEST(BitmapPng, WritesAPngFile) {
  auto b = Sample();
  TOwnedPtr<TStringStream> s(New<TStringStream>());
  b->SaveToPNGStream(s.get());
  // Skips the first byte of the PNG signature, 0x89, which is not a letter.
  EXPECT_EQ(s->DataString().substr(1, 3), "PNG");
  TOwnedPtr<TBitmap> empty(New<TBitmap>());
  EXPECT_THROW(empty->SaveToPNGStream(s.get()), EInvalidGraphicOperation);
}

// ---- JPEG ----------------------------------------------------------------------------------

TEST(JpegImage, RoundTripsWithinTolerance) {
  auto b = MakeBitmap(32, 24, clWhite);
  b->Canvas()->Brush()->SetColor(clRed);
  b->Canvas()->FillRect(TRect{0, 0, 16, 24});
  TOwnedPtr<TJPEGImage> j(New<TJPEGImage>());
  j->SetCompressionQuality(95);
  j->Assign(b.get());
  EXPECT_EQ(j->Width(), 32);
  String bytes = SaveToString(j.get());
  // FF D8 is the start-of-image marker that opens a JPEG file.
  EXPECT_EQ(static_cast<Byte>(bytes[0]), 0xFF);
  EXPECT_EQ(static_cast<Byte>(bytes[1]), 0xD8);
  auto back = LoadFromString<TJPEGImage>(bytes);
  EXPECT_EQ(back->Width(), 32);
  EXPECT_EQ(back->Height(), 24);
  TOwnedPtr<TBitmap> decoded(New<TBitmap>());
  decoded->Assign(back.get());
  // Away from the colour edge (chroma is subsampled) the pixels come back closely.
  uint32_t red = decoded->ScanLine(12)[4] & 0xFFFFFF, white = decoded->ScanLine(12)[28] & 0xFFFFFF;
  // The edge is at x = 16, and columns 4 and 28 each lie 12 pixels from it. Red is in bits 16 to
  // 23 and blue in the low byte, so the red block needs a high first value and a low second one.
  EXPECT_GE((red >> 16) & 0xFF, 230u);
  EXPECT_LE(red & 0xFF, 30u);
  EXPECT_GE(white & 0xFF, 235u);
  EXPECT_GE((white >> 8) & 0xFF, 235u);
}

TEST(JpegImage, ScaleGrayscaleAndEmpty) {
  auto b = Sample(64, 32);
  TOwnedPtr<TJPEGImage> j(New<TJPEGImage>());
  EXPECT_TRUE(j->Empty());
  j->Assign(b.get());
  auto back = LoadFromString<TJPEGImage>(SaveToString(j.get()));
  back->SetScale(jsQuarter);
  // A quarter of 64 x 32 is 16 x 8: the scale shows in the reported size of an image that is
  // already loaded.
  EXPECT_EQ(back->Width(), 16);
  EXPECT_EQ(back->Height(), 8);
  back->SetGrayscale(true);
  // At quarter scale (1, 1) still lies in the red block. White or black would have equal channels
  // anyway, so only a coloured spot shows that the grey conversion took place.
  uint32_t p = back->Bitmap()->ScanLine(1)[1] & 0xFFFFFF;
  EXPECT_EQ((p >> 16) & 0xFF, p & 0xFF) << "grey pixels";
  EXPECT_THROW(back->SetWidth(5), EInvalidGraphicOperation);
  back->Assign(nullptr);
  EXPECT_TRUE(back->Empty());
}

TEST(JpegImage, InvalidBytesRaise) {
  auto b = Sample(16, 16);
  TOwnedPtr<TJPEGImage> j(New<TJPEGImage>());
  j->Assign(b.get());
  const String good = SaveToString(j.get());
  // The cases are plain text, a bare signature, a file cut after 20 bytes, and a valid file of the
  // wrong kind, a BMP.
  const String cases[] = {"garbage", String("\xFF\xD8", 2), good.substr(0, 20),
                          SaveToString(b.get())};
  for (const String& c : cases) EXPECT_THROW(LoadFromString<TJPEGImage>(c), EInvalidGraphic);
  try {
    LoadFromString<TJPEGImage>("garbage");
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(String(e.Message()).substr(0, 11), "JPEG error:");
  }
  std::mt19937 rng(11);
  for (int i = 0; i < 200; ++i) {
    String d = good;
    // Leaves the first two bytes alone, so the signature still matches and the damage gets past
    // that check into the decoder.
    for (int k = 0; k < 4; ++k) d[2 + rng() % (d.size() - 2)] = static_cast<char>(rng());
    try {
      LoadFromString<TJPEGImage>(d);
    } catch (const EInvalidGraphic&) {
    }
  }
  // A failed load keeps the picture the image had.
  TOwnedPtr<TStringStream> s(New<TStringStream>(String("junk")));
  EXPECT_THROW(j->LoadFromStream(s.get()), EInvalidGraphic);
  EXPECT_EQ(j->Width(), 16);
}

// ---- TPicture and formats -----------------------------------------------------------------------

TEST(Picture, FiltersAndExtensions) {
  EXPECT_EQ(GraphicFilter(TBitmap::StaticClass()), "Bitmaps (*.bmp)|*.bmp");
  EXPECT_EQ(GraphicExtension(TBitmap::StaticClass()), "bmp");
  EXPECT_EQ(GraphicExtension(TJPEGImage::StaticClass()), "jpg");
  // The base class stands for all registered graphic kinds: a combined entry comes first, then one
  // entry per extension, which is why JPEG appears twice.
  EXPECT_EQ(GraphicFilter(TGraphic::StaticClass()),
            "All (*.bmp;*.jpg;*.jpeg)|*.bmp;*.jpg;*.jpeg|Bitmaps (*.bmp)|*.bmp|"
            "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg");
  EXPECT_EQ(GraphicFileMask(TGraphic::StaticClass()), "*.bmp;*.jpg;*.jpeg");
}

TEST(Picture, LoadsAndSavesFilesByExtension) {
  auto b = Sample();
  String dir = testing::TempDir();
  // The upper-case extension checks that the lookup ignores case. The .xyz file is never created.
  String bmp = dir + "lu_pic_test.bmp", jpg = dir + "lu_pic_test.JPG", bad = dir + "lu_pic_test.xyz";
  TOwnedPtr<TPicture> p(New<TPicture>());
  p->SetGraphic(b.get());
  EXPECT_NE(p->Graphic(), b.get()) << "the picture keeps a copy";
  p->SaveToFile(bmp);
  TOwnedPtr<TJPEGImage> j(New<TJPEGImage>());
  j->Assign(b.get());
  j->SaveToFile(jpg);
  TOwnedPtr<TPicture> q(New<TPicture>());
  q->LoadFromFile(bmp);
  ASSERT_TRUE(Is<TBitmap>(q->Graphic()));
  EXPECT_TRUE(SamePixels(b.get(), q->Bitmap()));
  // q already holds a bitmap; loading by a different extension must replace the object with one of
  // the matching class.
  q->LoadFromFile(jpg);
  EXPECT_TRUE(Is<TJPEGImage>(q->Graphic()));
  EXPECT_EQ(q->Width(), b->Width());
  // The file does not exist either, yet the error is about the extension, so that is checked
  // before the file is opened. A known extension with a missing file gives EFOpenError below.
  EXPECT_THROW(q->LoadFromFile(bad), EInvalidGraphic);
  try {
    q->LoadFromFile(bad);
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), "Unknown picture file extension (.xyz)");
  }
  EXPECT_THROW(q->LoadFromFile(dir + "lu_no_such_file.bmp"), EFOpenError);
  q->Bitmap();
  EXPECT_TRUE(Is<TBitmap>(q->Graphic())) << "asking for the bitmap replaces another kind";
  std::remove(bmp.c_str());
  std::remove(jpg.c_str());
  TOwnedPtr<TPicture> empty(New<TPicture>());
  EXPECT_THROW(empty->SaveToFile(bmp), EInvalidGraphicOperation);
}

TEST(Picture, AssignsGraphicsAndTellsChanges) {
  TOwnedPtr<TPicture> p(New<TPicture>());
  int changes = 0;
  p->SetOnChange([&](TObject*) { ++changes; });
  auto b = Sample();
  p->Assign(b.get());
  EXPECT_EQ(changes, 1);
  // The change travels from the canvas to its bitmap and from there to the owning picture, whose
  // handler makes the second count.
  p->Bitmap()->Canvas()->SetPixels(0, 0, clBlack);
  EXPECT_EQ(changes, 2) << "drawing on the picture's bitmap tells the picture";
  TOwnedPtr<TBitmap> out(New<TBitmap>());
  // The source is the picture itself, not its graphic, so the bitmap has to accept a TPicture and
  // take the content out of it.
  out->Assign(p.get());
  EXPECT_EQ(Px(out.get(), 0, 0), clBlack);
  p->Assign(nullptr);
  EXPECT_EQ(p->Graphic(), nullptr);
  TOwnedPtr<TFont> f(New<TFont>());
  EXPECT_THROW(p->Assign(f.get()), EConvertError);
}

// A component with a picture, to stream it the way forms do.
class TPictureHolder : public TComponent {
 public:
  using TComponent::TComponent;
  static TClass StaticClass();
  // Reports this class at run time, so code that asks an instance for its class gets the property
  // list built below and not just that of TComponent.
  TClass ClassType() const override { return StaticClass(); }
  TPicture* Picture() const { return FPicture.get(); }
  // The setters copy the content into the object the holder already owns and do not keep the
  // pointer, so the caller still owns Value and pointers from the getters stay valid while the
  // holder lives.
  void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap* Value) { FGlyph->Assign(Value); }
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }

 private:
  // Default initialisers create all three objects with the holder, so a reader can fill their
  // properties without checking for null.
  TOwnedPtr<TFont> FFont{New<TFont>()};
  TOwnedPtr<TPicture> FPicture{New<TPicture>()};
  TOwnedPtr<TBitmap> FGlyph{New<TBitmap>()};
};

TClass TPictureHolder::StaticClass() {
  // Built once, on the first call, and shared afterwards. The strings given here are the property
  // names that appear in the form text.
  static TClass C = TClassBuilder<TPictureHolder>("TPictureHolder", TComponent::StaticClass())
                        .Prop<&TPictureHolder::Picture, &TPictureHolder::SetPicture>(
                            "Picture", TypeInfoOf<TPicture*>())
                        .Prop<&TPictureHolder::Glyph, &TPictureHolder::SetGlyph>(
                            "Glyph", TypeInfoOf<TBitmap*>())
                        .Prop<&TPictureHolder::Font, &TPictureHolder::SetFont>(
                            "Font", TypeInfoOf<TFont*>())
                        .Build();
  return C;
}

TEST(Picture, StreamsAsDataInAFormText) {
  RegisterClass(TPictureHolder::StaticClass());
  TOwnedPtr<TPictureHolder> h(New<TPictureHolder>(nullptr));
  h->SetName("Holder");
  auto b = Sample();
  h->Picture()->Assign(b.get());
  h->Glyph()->Assign(b.get());
  String text = ComponentToString(h.get(), true);
  EXPECT_NE(text.find("Picture.Data"), String::npos) << text;
  EXPECT_NE(text.find("Glyph.Data"), String::npos) << text;
  TOwnedPtr<TPictureHolder> r(New<TPictureHolder>(nullptr));
  // Reads into a component that already exists, so the graphics must arrive inside the objects r
  // created for itself.
  StringToComponent(text, r.get(), true);
  ASSERT_TRUE(Is<TBitmap>(r->Picture()->Graphic()));
  EXPECT_TRUE(SamePixels(b.get(), r->Picture()->Bitmap()));
  EXPECT_TRUE(SamePixels(b.get(), r->Glyph()));
  TOwnedPtr<TPictureHolder> empty(New<TPictureHolder>(nullptr));
  EXPECT_EQ(ComponentToString(empty.get(), true).find("Data"), String::npos)
      << "empty graphics are not written";
}

TEST(FontStreaming, AFontIsWrittenWholeWithIdentifiers) {
  // Registered here as well as in the picture test, so that each test can run alone; a repeated
  // registration must therefore be accepted.
  RegisterClass(TPictureHolder::StaticClass());
  TOwnedPtr<TPictureHolder> h(New<TPictureHolder>(nullptr));
  h->Font()->SetName("Tahoma");
  h->Font()->SetCharset(RUSSIAN_CHARSET);
  h->Font()->SetColor(clGrayText);
  h->Font()->SetStyle({fsBold});
  String text = ComponentToString(h.get(), true);
  // The height is expected although the test never set it: a font writes its starting value of
  // -11, while the default pitch is left out.
  for (const char* line : {"Font.Charset = RUSSIAN_CHARSET", "Font.Color = clGrayText",
                           "Font.Height = -11", "Font.Name = 'Tahoma'", "Font.Style = [fsBold]"})
    EXPECT_NE(text.find(line), String::npos) << line << " in\n" << text;
  EXPECT_EQ(text.find("Font.Size"), String::npos);
  EXPECT_EQ(text.find("Font.Pitch"), String::npos) << "the default pitch is not written";
  TOwnedPtr<TPictureHolder> r(New<TPictureHolder>(nullptr));
  StringToComponent(text, r.get(), true);
  EXPECT_EQ(r->Font()->Charset(), RUSSIAN_CHARSET);
  EXPECT_EQ(r->Font()->Color(), clGrayText);
  EXPECT_EQ(r->Font()->Name(), "Tahoma");
  EXPECT_EQ(r->Font()->Style(), (TFontStyles{fsBold}));
  // Numbers read as well as identifiers.
  String numeric = text;
  // 15 is the length of the identifier, so just that word is swapped for the number and the rest
  // of the line stays intact.
  numeric.replace(numeric.find("RUSSIAN_CHARSET"), 15, "238");
  // r still holds RUSSIAN_CHARSET from the first read, so the check below passes only if the
  // number is really applied.
  StringToComponent(numeric, r.get(), true);
  EXPECT_EQ(r->Font()->Charset(), EASTEUROPE_CHARSET);
}

// ---- resources --------------------------------------------------------------------------------

TEST(BitmapResources, PaintersAndEmbeddedBytes) {
  // A resource can be a function that draws into the bitmap it is given, or stored file bytes as
  // in the second registration. Both load through the same call.
  RegisterBitmapResource("LU_TEST_PAINTED", [](TBitmap* b) {
    b->SetSize(3, 2);
    b->Canvas()->Brush()->SetColor(clGreen);
    b->Canvas()->FillRect(TRect{0, 0, 3, 2});
  });
  auto sample = Sample(5, 4);
  RegisterBitmapResource("LU_TEST_BYTES", SaveToString(sample.get()));
  TOwnedPtr<TBitmap> b(New<TBitmap>());
  // Registered in upper case and asked for in lower case: resource names are matched without
  // regard to case.
  b->LoadFromResourceName(HInstance, "lu_test_painted");
  EXPECT_EQ(b->Width(), 3);
  EXPECT_EQ(Px(b.get(), 2, 1), clGreen);
  b->LoadFromResourceName(HInstance, "LU_TEST_BYTES");
  EXPECT_TRUE(SamePixels(sample.get(), b.get()));
  EXPECT_THROW(b->LoadFromResourceName(HInstance, "LU_NO_SUCH"), EResNotFound);
  try {
    b->LoadFromResourceName(HInstance, "LU_NO_SUCH");
  } catch (const EResNotFound& e) {
    EXPECT_EQ(e.Message(), "Resource LU_NO_SUCH not found");
  }
  // The registry outlives this test's objects, so the painted entry is taken out by name and must
  // then be reported as gone.
  UnregisterBitmapResource("LU_TEST_PAINTED");
  EXPECT_FALSE(BitmapResourceExists("LU_TEST_PAINTED"));
}

// Picture members hold user files: damaged ones raise, whatever the damage, and never end the
// process (the JPEG codec's own error exit would) or read past the bytes.
TEST(Picture, DamagedUserFilesRaise) {
  auto b = Sample(16, 12);
  TOwnedPtr<TJPEGImage> j(New<TJPEGImage>());
  j->Assign(b.get());
  const String jpeg = SaveToString(j.get());
  const String bmp = SaveToString(b.get());
  // The frame header claims 65535 x 65535 pixels.
  String huge = jpeg;
  // FF C0 opens the baseline frame header. Two marker bytes, two length bytes and one precision
  // byte come first, so height and width fill offsets 5 to 8, and FF in all four makes each 65535.
  const size_t sof = huge.find("\xFF\xC0");
  ASSERT_NE(sof, String::npos);
  for (size_t k = sof + 5; k < sof + 9; ++k) huge[k] = '\xFF';
  // MayDecode permits a picture but does not demand one: such a row may also raise. With false,
  // loading without an exception fails the test.
  struct Row { String Bytes; bool MayDecode; };
  const Row rows[] = {
      {String("\xFF\xD8", 2) + "not a JPEG after the signature", false},
      {jpeg.substr(0, jpeg.size() / 3), true},  // the codec pads a cut-short scan
      {huge, false},
      {"BM" + String(60, '\x7F'), false},
      {bmp.substr(0, 60), false},
      {"neither format", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Bytes.size());
    // No file name is given, so the picture has to choose the graphic class from the bytes
    // themselves. A new picture for each row keeps an earlier success from satisfying the width
    // check.
    TOwnedPtr<TPicture> p(New<TPicture>());
    TOwnedPtr<TStringStream> s(New<TStringStream>(r.Bytes));
    try {
      p->LoadFromStream(s.get());
      EXPECT_TRUE(r.MayDecode) << "no exception";
      EXPECT_GT(p->Width(), 0) << "then it is a whole picture";
    } catch (const EInvalidGraphic&) {
    }
  }
  // Loads the oversized file straight through the JPEG class, so the refusal does not depend on
  // how TPicture chooses a format.
  EXPECT_THROW(LoadFromString<TJPEGImage>(huge), EInvalidGraphic);
}

}  // namespace
