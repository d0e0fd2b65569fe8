/*
 * Loads, saves, converts and draws pictures. TGraphic builds file access and size-prefixed
 * property data on the stream methods of its descendants, and TBitmap keeps its pixels in a 32-bit
 * cairo surface whatever pixel format it reports. TPicture owns one graphic at a time and picks
 * its class by file extension, leading bytes or stored class name, using the shared format table
 * for the first and last. A new graphic is filled before it replaces the old one, so a failed load
 * leaves the picture as it was. Changes pass upward from a bitmap's canvas to the bitmap and on to
 * the picture holding it.
 */
#include "platform/graphics/graphic.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

#include "platform/classes/filer.h"
#include "platform/graphics/jpeg.h"
#include "platform/graphics/resources.h"
#include "platform/rtl/files.h"
#include "platform/rtl/strings.h"

// ---- TGraphic ------------------------------------------------------------------------------

TClass TGraphic::StaticClass() {
  static TClass C = TClassBuilder<TGraphic>("TGraphic", TPersistent::StaticClass()).Build();
  return C;
}

void TGraphic::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  Changed();
}

void TGraphic::SetModified(bool Value) {
  // Setting the flag goes through Changed() and so notifies the listener; clearing it is silent.
  if (Value) Changed();
  else FModified = false;
}

void TGraphic::Changed() {
  FModified = true;
  if (FOnChange) FOnChange(this);
}

void TGraphic::LoadFromFile(const String& FileName) {
  TOwnedPtr<TFileStream> s(New<TFileStream>(FileName, Word(fmOpenRead | fmShareDenyWrite)));
  LoadFromStream(s.get());
}

void TGraphic::SaveToFile(const String& FileName) {
  // An empty bitmap writes no bytes, so the result is a zero-length file, which
  // TBitmap::LoadFromStream reads back as empty.
  TOwnedPtr<TFileStream> s(New<TFileStream>(FileName, fmCreate));
  SaveToStream(s.get());
}

void TGraphic::LoadFromClipboardFormat(Word, const String&) {
  // TBitmap::LoadFromClipboardFormat relies on this throw to turn away formats it does not handle.
  throw EInvalidGraphic("Unsupported clipboard format");
}
void TGraphic::SaveToClipboardFormat(Word&, String&) {
  throw EInvalidGraphic("Unsupported clipboard format");
}

void TGraphic::ReadData(TStream* Stream) {
  Integer size = 0;
  Stream->ReadBuffer(&size, 4);
  Int64 left = Stream->Size() - Stream->Position();
  // The stored size is checked against what the stream still holds before any buffer is made for
  // it.
  if (size < 0 || size > left) throw EInvalidGraphic("Invalid graphic data size");
  // The graphic gets a stream with only its own bytes, because a loader such as TBitmap's treats
  // everything up to the end as its data.
  TOwnedPtr<TMemoryStream> m(New<TMemoryStream>());
  if (size > 0) m->CopyFrom(Stream, size);
  m->SetPosition(0);
  LoadFromStream(m.get());
}

void TGraphic::WriteData(TStream* Stream) {
  // The size goes in front of the data but is known only after saving, so the graphic is first
  // saved to memory.
  TOwnedPtr<TMemoryStream> m(New<TMemoryStream>());
  SaveToStream(m.get());
  Integer size = static_cast<Integer>(m->Size());
  Stream->WriteBuffer(&size, 4);
  if (size > 0) Stream->WriteBuffer(m->Memory(), size);
}

void TGraphic::DefineProperties(TFiler* Filer) {
  // The last argument says whether there is data to write, so an empty graphic stores none.
  Filer->DefineBinaryProperty(
      "Data", [this](TStream* s) { ReadData(s); }, [this](TStream* s) { WriteData(s); },
      !Empty());
}

// ---- TBitmap -------------------------------------------------------------------------------

PTypeInfo TypeInfo_TPixelFormat() {
  static PTypeInfo ti = NewEnumTypeInfo(
      "TPixelFormat",
      {"pfDevice", "pf1bit", "pf4bit", "pf8bit", "pf15bit", "pf16bit", "pf24bit", "pf32bit", "pfCustom"});
  return ti;
}
PTypeInfo TypeInfo_TTransparentMode() {
  static PTypeInfo ti = NewEnumTypeInfo("TTransparentMode", {"tmAuto", "tmFixed"});
  return ti;
}

class TBitmap::TBitmapCanvas : public TCanvas {
 public:
  explicit TBitmapCanvas(TBitmap* ABitmap) : FBitmap(ABitmap) {}

 protected:
  // Attaches the bitmap's surface when the canvas needs its handle. A bitmap with a zero side has
  // no surface, and then nothing is attached.
  void CreateHandle() override {
    if (FBitmap->FSurface) {
      SetSurface(FBitmap->FSurface);
      SetMonochrome(FBitmap->Monochrome());
    }
  }

 private:
  // A back pointer, not owned: the bitmap frees its canvas in its destructor.
  TBitmap* FBitmap;
};

TClass TBitmap::StaticClass() {
  static TClass C = TClassBuilder<TBitmap>("TBitmap", TGraphic::StaticClass()).Build();
  return C;
}

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() {
  // The canvas goes first because it was given the surface that is destroyed next.
  if (FCanvas) FCanvas->Free();
  if (FSurface) cairo_surface_destroy(FSurface);
}

// Replaces the pixel store and leaves the Changed() call to the caller. The new surface is
// complete before the old one is released, so running out of memory leaves the bitmap untouched.
void TBitmap::NewSurface(Integer AWidth, Integer AHeight, bool KeepPixels) {
  cairo_surface_t* s = nullptr;
  Integer stride = 0;
  if (AWidth > 0 && AHeight > 0) {
    s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, AWidth, AHeight);
    // On failure cairo returns a surface in an error state, not null, and that object must be
    // released too.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(s);
      throw EOutOfMemory("Out of memory while creating a bitmap");
    }
    // Cairo gives the stride in bytes; here and in FStride it counts 32-bit pixels.
    stride = cairo_image_surface_get_stride(s) / 4;
    auto* d = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
    // Starts out white, so any area gained by enlarging is white.
    std::fill(d, d + static_cast<size_t>(stride) * AHeight, 0xFFFFFFFFu);
    if (KeepPixels && FSurface) {
      cairo_surface_flush(FSurface);
      auto* o = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(FSurface));
      // Only the overlap is kept: going from 100 x 50 to 80 x 60 copies 80 pixels from each of 50
      // rows and leaves the 10 new bottom rows white.
      Integer w = std::min(AWidth, FWidth), h = std::min(AHeight, FHeight);
      for (Integer y = 0; y < h; ++y)
        std::memcpy(d + static_cast<size_t>(y) * stride, o + static_cast<size_t>(y) * FStride,
                    static_cast<size_t>(w) * 4);
    }
    cairo_surface_mark_dirty(s);
  }
  if (FSurface) cairo_surface_destroy(FSurface);
  FSurface = s;
  // A bitmap keeps both sides even while one is 0 (no pixels), so that setting the width and
  // then the height gives the size asked for.
  FWidth = AWidth;
  FHeight = AHeight;
  FStride = stride;
  // An existing canvas still refers to the old surface and must be pointed at the new one, which
  // may be null.
  if (FCanvas) {
    FCanvas->SetSurface(FSurface);
    FCanvas->SetMonochrome(Monochrome());
  }
}

void TBitmap::SetSize(Integer AWidth, Integer AHeight) {
  AWidth = std::max(0, AWidth);
  AHeight = std::max(0, AHeight);
  if (AWidth == FWidth && AHeight == FHeight) return;
  // Each side may be up to 32767 and the area up to 2^28 pixels: 16384 x 16384 just fits, while
  // 20000 x 20000 is refused.
  if (AWidth > 32767 || AHeight > 32767 || static_cast<Int64>(AWidth) * AHeight > (1LL << 28))
    throw EInvalidGraphicOperation("Bitmap too large");
  NewSurface(AWidth, AHeight, true);
  Changed();
}

TCanvas* TBitmap::Canvas() {
  // Created on first use. Its change event leads to Changed(), so drawing on the canvas marks the
  // bitmap as modified.
  if (!FCanvas) {
    FCanvas = New<TBitmapCanvas>(this);
    FCanvas->SetOnChange([this](TObject*) { Changed(); });
  }
  return FCanvas;
}

uint32_t* TBitmap::ScanLine(Integer Row) {
  if (!FSurface || Row < 0 || Row >= FHeight)
    throw EInvalidGraphicOperation("Scan line index out of range");
  // Finishes pending cairo drawing so that the memory is current. Code that writes through the
  // pointer must call cairo_surface_mark_dirty afterwards, and the pointer is valid only until
  // NewSurface replaces the surface.
  cairo_surface_flush(FSurface);
  return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(FSurface)) +
         static_cast<size_t>(Row) * FStride;
}

const uint32_t* TBitmap::ScanLine(Integer Row) const {
  return const_cast<TBitmap*>(this)->ScanLine(Row);
}

// Reduces the colours in place to what the pixel format can show, while storage stays 32-bit. Lost
// detail does not come back when a deeper format is set later. Formats without a case, such as
// pf8bit, keep their colours.
void TBitmap::ApplyPixelFormat() {
  if (!FSurface) return;
  uint32_t* p = ScanLine(0);
  for (Integer y = 0; y < FHeight; ++y) {
    uint32_t* row = p + static_cast<size_t>(y) * FStride;
    for (Integer x = 0; x < FWidth; ++x) {
      uint32_t c = row[x] & 0xFFFFFF;
      uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
      switch (FPixelFormat) {
        case pf1bit:
          // The threshold is about half of the largest sum, 765: grey 128 adds up to 384 and turns
          // white, grey 127 to 381 and turns black. A 1-bit image with its own two colours is left
          // alone.
          if (FMonoPalette) c = (r + g + b) >= 383 ? 0xFFFFFF : 0;
          break;
        case pf15bit:
          // Keeps the top five bits and repeats the top three below them, so that full intensity
          // stays full: 0xFF gives 0xF8 | 0x07 = 0xFF, and 0x2D gives 0x28 | 0x01 = 0x29.
          r = (r & 0xF8) | (r >> 5);
          g = (g & 0xF8) | (g >> 5);
          b = (b & 0xF8) | (b >> 5);
          c = (r << 16) | (g << 8) | b;
          break;
        case pf16bit:
          r = (r & 0xF8) | (r >> 5);
          // Green has six bits in this format, so only its low two are refilled.
          g = (g & 0xFC) | (g >> 6);
          b = (b & 0xF8) | (b >> 5);
          c = (r << 16) | (g << 8) | b;
          break;
        default: break;
      }
      row[x] = c | 0xFF000000u;
    }
  }
  cairo_surface_mark_dirty(FSurface);
}

void TBitmap::SetPixelFormat(TPixelFormat Value) {
  if (FPixelFormat == Value) return;
  FPixelFormat = Value;
  // Must be set before ApplyPixelFormat, which reduces to black and white only with this flag.
  if (Value == pf1bit) FMonoPalette = true;
  ApplyPixelFormat();
  if (FCanvas) FCanvas->SetMonochrome(Monochrome());
  Changed();
}

void TBitmap::SetMonochrome(bool Value) {
  if (Value == Monochrome()) return;
  // Switching off goes to pfDevice, not to the format used before, and the pixels stay black and
  // white.
  SetPixelFormat(Value ? pf1bit : pfDevice);
}

TColor TBitmap::TransparentColor() {
  // In automatic mode the colour is read from the pixels at each call, so it follows later
  // drawing.
  if (FTransparentMode == tmFixed) return FTransparentColor;
  return TransparentColorAuto();
}

TColor TBitmap::TransparentColorAuto() {
  if (Empty()) return clDefault;
  // Takes the bottom left pixel. Pixels hold red in the high byte and TColor holds it in the low
  // byte, so the two are swapped: 0x112233 becomes 0x332211.
  uint32_t p = ScanLine(FHeight - 1)[0] & 0xFFFFFF;
  return static_cast<TColor>(((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF));
}

void TBitmap::SetTransparentColor(TColor Value) {
  // clDefault stands for automatic mode and any other colour for fixed mode, so both fields must
  // already match for the call to be skipped.
  if (Value == FTransparentColor && FTransparentMode == (Value == clDefault ? tmAuto : tmFixed))
    return;
  FTransparentColor = Value;
  FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
  Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode Value) {
  if (FTransparentMode == Value) return;
  FTransparentMode = Value;
  if (Value == tmAuto) FTransparentColor = clDefault;
  else if (FTransparentColor == clDefault) FTransparentColor = TransparentColorAuto();
  Changed();
}

void TBitmap::Assign(TPersistent* Source) {
  if (!Source) {
    NewSurface(0, 0, false);
    Changed();
    return;
  }
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    // Needed because NewSurface would throw away the very pixels to be copied.
    if (b == this) return;
    NewSurface(b->FWidth, b->FHeight, false);
    if (FSurface) {
      uint32_t* d = ScanLine(0);
      const uint32_t* s = b->ScanLine(0);
      // Copied row by row, each side with its own stride.
      for (Integer y = 0; y < FHeight; ++y)
        std::memcpy(d + static_cast<size_t>(y) * FStride, s + static_cast<size_t>(y) * b->FStride,
                    static_cast<size_t>(FWidth) * 4);
      cairo_surface_mark_dirty(FSurface);
    }
    // The source pixels are already reduced to this format, so ApplyPixelFormat is not run again.
    FPixelFormat = b->FPixelFormat;
    FMonoPalette = b->FMonoPalette;
    if (FCanvas) FCanvas->SetMonochrome(Monochrome());
    FTransparentColor = b->FTransparentColor;
    FTransparentMode = b->FTransparentMode;
    FHandleType = b->FHandleType;
    FIgnorePalette = b->FIgnorePalette;
    // Comes after the other fields because it may notify by itself, and a listener should then see
    // the copied state.
    TGraphic::SetTransparent(b->Transparent());
    Changed();
    return;
  }
  TGraphic::Assign(Source);
}

void TBitmap::LoadFromImage(const TBmpImage& Img) {
  NewSurface(Img.Width, Img.Height, false);
  FPixelFormat = Img.PixelFormat;
  // False only for a 1-bit image whose palette is not black and white; ApplyPixelFormat then keeps
  // its two colours.
  FMonoPalette = Img.PixelFormat != pf1bit || Img.MonoPalette;
  if (FSurface) {
    uint32_t* d = ScanLine(0);
    for (Integer y = 0; y < FHeight; ++y)
      for (Integer x = 0; x < FWidth; ++x)
        d[static_cast<size_t>(y) * FStride + x] =
            Img.Pixels[static_cast<size_t>(y) * Img.Width + x] | 0xFF000000u;
    cairo_surface_mark_dirty(FSurface);
  }
  if (FCanvas) FCanvas->SetMonochrome(Monochrome());
  Changed();
}

void TBitmap::LoadFromStream(TStream* Stream) {
  Int64 left = Stream->Size() - Stream->Position();
  if (left <= 0) {
    // No bytes is an empty bitmap, as an empty bitmap saves none.
    NewSurface(0, 0, false);
    Changed();
    return;
  }
  if (left < 14) throw EInvalidGraphic("Bitmap image is not valid");
  String head(14, '\0');
  Stream->ReadBuffer(head.data(), 14);
  if (head[0] != 'B' || head[1] != 'M') throw EInvalidGraphic("Bitmap image is not valid");
  const Byte* hb = reinterpret_cast<const Byte*>(head.data());
  // The file size is stored low byte first at offset 2: bytes 36 00 00 00 give 54. If 1000 bytes
  // are left, only 54 are read and the stream stops right after the bitmap.
  Int64 fileSize = Int64(hb[2]) | (Int64(hb[3]) << 8) | (Int64(hb[4]) << 16) | (Int64(hb[5]) << 24);
  // A file size the stream cannot hold (or a zero one) means: read what there is.
  Int64 want = (fileSize >= 14 + 12 && fileSize <= left) ? fileSize : left;
  // The read count is passed as an Integer, so larger sizes are refused before the cast.
  if (want > (Int64(1) << 31) - 1) throw EInvalidGraphic("Bitmap image is not valid");
  // The decoder expects the whole file, so the 14 bytes already read are put back in front.
  String data = head;
  data.resize(static_cast<size_t>(want));
  if (want > 14) Stream->ReadBuffer(data.data() + 14, static_cast<Integer>(want - 14));
  LoadFromImage(DecodeBmp(reinterpret_cast<const Byte*>(data.data()), data.size(), true));
}

void TBitmap::SaveToStream(TStream* Stream) {
  if (Empty()) return;
  String s = EncodeBmp(ScanLine(0), FStride, FWidth, FHeight, FPixelFormat);
  Stream->WriteBuffer(s.data(), static_cast<Integer>(s.size()));
}

void TBitmap::LoadFromResourceName(uintptr_t, const String& ResName) {
  LoadBitmapResource(this, ResName);
}

void TBitmap::LoadFromClipboardFormat(Word AFormat, const String& AData) {
  // The base method throws, so the lines below run only for CF_BITMAP and CF_DIB.
  if (AFormat != CF_BITMAP && AFormat != CF_DIB) TGraphic::LoadFromClipboardFormat(AFormat, AData);
  // The data may begin with a file header or directly with what follows it; the leading BM tells
  // the decoder which.
  bool header = AData.size() >= 2 && AData[0] == 'B' && AData[1] == 'M';
  LoadFromImage(DecodeBmp(reinterpret_cast<const Byte*>(AData.data()), AData.size(), header));
}

void TBitmap::SaveToClipboardFormat(Word& AFormat, String& AData) {
  if (Empty()) throw EInvalidGraphicOperation("Cannot copy an empty bitmap");
  AFormat = CF_BITMAP;
  AData = EncodeBmp(ScanLine(0), FStride, FWidth, FHeight, FPixelFormat);
}

namespace {
cairo_status_t WriteToTStream(void* closure, const unsigned char* data, unsigned int length) {
  auto* s = static_cast<TStream*>(closure);
  // An exception must not travel through cairo's C code, so it becomes a status here, and
  // SaveToPNGStream turns that into EWriteError.
  try {
    s->WriteBuffer(data, static_cast<Integer>(length));
  } catch (...) {
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}
}  // namespace

void TBitmap::SaveToPNGStream(TStream* Stream) {
  if (Empty()) throw EInvalidGraphicOperation("Cannot save an empty bitmap");
  // Pixels may have been written through ScanLine pointers, so cairo is told to look at them
  // afresh.
  cairo_surface_mark_dirty(FSurface);
  if (cairo_surface_write_to_png_stream(FSurface, WriteToTStream, Stream) != CAIRO_STATUS_SUCCESS)
    throw EWriteError("Stream write error");
}

void TBitmap::SaveToPNGFile(const String& FileName) {
  // Checked here as well, before the file is created, so that an empty bitmap leaves no file
  // behind.
  if (Empty()) throw EInvalidGraphicOperation("Cannot save an empty bitmap");
  TOwnedPtr<TFileStream> s(New<TFileStream>(FileName, fmCreate));
  SaveToPNGStream(s.get());
}

void TBitmap::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (Empty()) return;
  uint32_t key = 0;
  const uint32_t* keyp = nullptr;
  if (Transparent()) {
    COLORREF c = ColorToRGB(TransparentColor()) & 0xFFFFFF;
    // Turns the colour into the byte order of the pixels: red is 0x0000FF as a COLORREF and
    // 0xFF0000 as a pixel. A null keyp means that no colour is left out.
    key = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    keyp = &key;
  }
  // A transparent bitmap is copied, not combined, whatever the copy mode.
  DWORD rop = keyp ? SRCCOPY : static_cast<DWORD>(ACanvas->CopyMode());
  // The background colour comes from the bitmap's own canvas, or is white if none was ever
  // created.
  COLORREF bk = FCanvas ? FCanvas->DCBkColor() : 0xFFFFFF;
  ACanvas->BlitPixels(Rect, ScanLine(0), FStride, FWidth, FHeight, TRect{0, 0, FWidth, FHeight},
                      rop, Monochrome(), bk, keyp);
}

// ---- formats ---------------------------------------------------------------------------------

namespace {
struct TFileFormat {
  String Extension;
  String Description;
  TGraphicClass Class;
};
std::vector<TFileFormat>& Formats() {
  // Built on first use, so formats can be registered at any time. Order matters: jpg stands before
  // jpeg, so GraphicExtension answers jpg for TJPEGImage.
  static std::vector<TFileFormat> f = {
      {"bmp", "Bitmaps", TBitmap::StaticClass()},
      {"jpg", "JPEG Image File", TJPEGImage::StaticClass()},
      {"jpeg", "JPEG Image File", TJPEGImage::StaticClass()},
  };
  return f;
}

String ExtensionOf(const String& FileName) {
  String e = ExtractFileExt(FileName);
  // Removes the dot, since the table holds bare extensions: photo.JPG gives JPG, which callers
  // compare without regard to case.
  if (!e.empty() && e[0] == '.') e.erase(0, 1);
  return e;
}

// Creates an empty graphic of the given class, which the caller owns. An object of another kind is
// freed before the cast error is raised.
TGraphic* MakeGraphic(TGraphicClass C) {
  TObject* o = C->Create(nullptr);
  auto* g = dynamic_cast<TGraphic*>(o);
  if (!g) {
    FreeObject(o);
    RaiseInvalidCast();
  }
  return g;
}

TGraphicClass FormatClassByName(const String& Name) {
  for (const auto& f : Formats())
    if (SameText(f.Class->ClassName(), Name)) return f.Class;
  return nullptr;
}
}  // namespace

// Builds a file dialog filter of description and mask pairs. TBitmap alone gives "Bitmaps
// (*.bmp)|*.bmp"; with two or more matches, an "All" entry with the masks joined by semicolons
// goes in front.
String GraphicFilter(TGraphicClass AGraphicClass) {
  String entries, masks;
  Integer count = 0;
  for (const auto& f : Formats()) {
    if (!f.Class->InheritsFrom(AGraphicClass)) continue;
    String mask = "*." + f.Extension;
    if (!entries.empty()) entries += "|";
    entries += f.Description + " (" + mask + ")|" + mask;
    if (!masks.empty()) masks += ";";
    masks += mask;
    ++count;
  }
  if (count > 1) return "All (" + masks + ")|" + masks + "|" + entries;
  return entries;
}

String GraphicExtension(TGraphicClass AGraphicClass) {
  // An exact match wins over a descendant, hence two passes. A base class such as TGraphic gets
  // the first matching entry, bmp in the initial table.
  for (const auto& f : Formats())
    if (f.Class == AGraphicClass) return f.Extension;
  for (const auto& f : Formats())
    if (f.Class->InheritsFrom(AGraphicClass)) return f.Extension;
  return String();
}

String GraphicFileMask(TGraphicClass AGraphicClass) {
  String masks;
  for (const auto& f : Formats()) {
    if (!f.Class->InheritsFrom(AGraphicClass)) continue;
    if (!masks.empty()) masks += ";";
    masks += "*." + f.Extension;
  }
  return masks;
}

// ---- TPicture --------------------------------------------------------------------------------

TClass TPicture::StaticClass() {
  static TClass C = TClassBuilder<TPicture>("TPicture", TPersistent::StaticClass()).Build();
  return C;
}

TPicture::TPicture() = default;

TPicture::~TPicture() {
  if (FGraphic) FGraphic->Free();
}

void TPicture::Changed() {
  if (FOnChange) FOnChange(this);
}

// Takes ownership of the graphic, which may be null, and frees the previous one. The change
// handler is attached only here, so filling a new graphic beforehand does not notify through the
// picture.
void TPicture::TakeGraphic(TGraphic* Value) {
  TGraphic* old = FGraphic;
  FGraphic = Value;
  if (old) old->Free();
  if (FGraphic) FGraphic->SetOnChange([this](TObject*) { Changed(); });
  Changed();
}

void TPicture::SetGraphic(TGraphic* Value) {
  // Without this check the picture would copy its own graphic and free the original, leaving
  // callers' pointers to it dangling.
  if (Value == FGraphic) return;
  if (!Value) {
    TakeGraphic(nullptr);
    return;
  }
  // The picture keeps a copy of the same class, and the caller still owns Value. If copying fails,
  // the copy is freed and the current graphic stays.
  TGraphic* copy = MakeGraphic(Value->ClassType());
  try {
    copy->Assign(Value);
  } catch (...) {
    copy->Free();
    throw;
  }
  TakeGraphic(copy);
}

TBitmap* TPicture::Bitmap() {
  if (auto* b = dynamic_cast<TBitmap*>(FGraphic)) return b;
  // Asking for a bitmap while the picture holds another kind, or nothing, discards the content and
  // starts with an empty bitmap.
  TakeGraphic(New<TBitmap>());
  return static_cast<TBitmap*>(FGraphic);
}

void TPicture::LoadFromFile(const String& FileName) {
  String ext = ExtensionOf(FileName);
  TGraphicClass cls = nullptr;
  for (const auto& f : Formats())
    if (SameText(f.Extension, ext)) cls = f.Class;
  if (!cls) throw EInvalidGraphic("Unknown picture file extension (." + ext + ")");
  TGraphic* g = MakeGraphic(cls);
  try {
    g->LoadFromFile(FileName);
  } catch (...) {
    g->Free();
    throw;
  }
  TakeGraphic(g);
}

void TPicture::SaveToFile(const String& FileName) {
  if (!FGraphic) throw EInvalidGraphicOperation("Cannot save an empty picture");
  FGraphic->SaveToFile(FileName);
}

void TPicture::LoadFromStream(TStream* Stream) {
  Byte sig[2] = {0, 0};
  Int64 pos = Stream->Position();
  Integer n = Stream->Read(sig, 2);
  // The two bytes were only a peek; the graphic must read from its real start, so the stream has
  // to support setting its position.
  Stream->SetPosition(pos);
  TGraphicClass cls = nullptr;
  // Only these two signatures are recognised. Classes added with RegisterFileFormat are found by
  // extension or class name, not here.
  if (n == 2 && sig[0] == 'B' && sig[1] == 'M') cls = TBitmap::StaticClass();
  else if (n == 2 && sig[0] == 0xFF && sig[1] == 0xD8) cls = TJPEGImage::StaticClass();
  if (!cls) throw EInvalidGraphic("Unknown picture format");
  TGraphic* g = MakeGraphic(cls);
  try {
    g->LoadFromStream(Stream);
  } catch (...) {
    g->Free();
    throw;
  }
  TakeGraphic(g);
}

void TPicture::SaveToStream(TStream* Stream) {
  if (FGraphic) FGraphic->SaveToStream(Stream);
}

bool TPicture::SupportsClipboardFormat(Word AFormat) {
  return AFormat == CF_BITMAP || AFormat == CF_DIB;
}

void TPicture::LoadFromClipboardFormat(Word AFormat, const String& AData) {
  if (!SupportsClipboardFormat(AFormat)) throw EInvalidGraphic("Unsupported clipboard format");
  TBitmap* b = New<TBitmap>();
  try {
    b->LoadFromClipboardFormat(AFormat, AData);
  } catch (...) {
    b->Free();
    throw;
  }
  TakeGraphic(b);
}

void TPicture::SaveToClipboardFormat(Word& AFormat, String& AData) {
  if (!FGraphic) throw EInvalidGraphicOperation("Cannot copy an empty picture");
  if (auto* b = dynamic_cast<TBitmap*>(FGraphic)) {
    b->SaveToClipboardFormat(AFormat, AData);
    return;
  }
  // Other kinds go to the clipboard as a bitmap of their picture.
  TOwnedPtr<TBitmap> b(New<TBitmap>());
  // The source is no TBitmap here, so this goes to TGraphic::Assign. The temporary bitmap is freed
  // on return, also after an exception.
  b->Assign(FGraphic);
  b->SaveToClipboardFormat(AFormat, AData);
}

void TPicture::Assign(TPersistent* Source) {
  if (!Source) {
    SetGraphic(nullptr);
  } else if (auto* p = dynamic_cast<TPicture*>(Source)) {
    // Graphics are copied, never shared, so both pictures can change independently afterwards.
    SetGraphic(p->FGraphic);
  } else if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    SetGraphic(g);
  } else {
    TPersistent::Assign(Source);
  }
}

void TPicture::AssignTo(TPersistent* Dest) {
  if (auto* g = dynamic_cast<TGraphic*>(Dest)) {
    if (FGraphic) g->Assign(FGraphic);
    else g->Assign(nullptr);
    return;
  }
  TPersistent::AssignTo(Dest);
}

void TPicture::DefineProperties(TFiler* Filer) {
  Filer->DefineBinaryProperty(
      "Data", [this](TStream* s) { ReadData(s); }, [this](TStream* s) { WriteData(s); },
      FGraphic != nullptr);
}

void TPicture::ReadData(TStream* Stream) {
  // The layout is one length byte, the class name and then the graphic's own data. A bitmap starts
  // with 7 and "TBitmap", followed by the four-byte size that TGraphic::ReadData expects. Length 0
  // means an empty picture.
  Byte len = 0;
  Stream->ReadBuffer(&len, 1);
  String name(len, '\0');
  if (len) Stream->ReadBuffer(name.data(), len);
  if (name.empty()) {
    TakeGraphic(nullptr);
    return;
  }
  // The class is looked up in the format table, so it must be registered before such data is read.
  TGraphicClass cls = FormatClassByName(name);
  if (!cls) throw EInvalidGraphic("Unknown picture format (" + name + ")");
  TGraphic* g = MakeGraphic(cls);
  try {
    g->ReadData(Stream);
  } catch (...) {
    g->Free();
    throw;
  }
  TakeGraphic(g);
}

void TPicture::WriteData(TStream* Stream) {
  String name = FGraphic ? FGraphic->ClassName() : String();
  // The length has to fit in one byte, so a longer name is cut to 255 characters. Without a
  // graphic, a single zero byte is all that is written.
  Byte len = static_cast<Byte>(std::min<size_t>(name.size(), 255));
  Stream->WriteBuffer(&len, 1);
  if (len) Stream->WriteBuffer(name.data(), len);
  if (FGraphic) FGraphic->WriteData(Stream);
}

void TPicture::RegisterFileFormat(const String& AExtension, const String& ADescription,
                                  TGraphicClass AGraphicClass) {
  auto& f = Formats();
  for (auto& e : f)
    if (SameText(e.Extension, AExtension)) {
      e.Description = ADescription;
      e.Class = AGraphicClass;
      return;
    }
  f.push_back(TFileFormat{AnsiLowerCase(AExtension), ADescription, AGraphicClass});
}

void TPicture::UnregisterGraphicClass(TGraphicClass AClass) {
  auto& f = Formats();
  // Removes each extension of exactly this class, for example both jpg and jpeg for TJPEGImage.
  // Entries of descendant classes stay.
  f.erase(std::remove_if(f.begin(), f.end(), [&](const TFileFormat& e) { return e.Class == AClass; }),
          f.end());
}
