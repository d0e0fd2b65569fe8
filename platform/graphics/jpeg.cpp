// TJPEGImage over libjpeg. The codec reports fatal errors through error_exit, which must not
// return; it jumps back (longjmp) into the C-style frames below, which hold no C++ objects
// with destructors between setjmp and the jump, and the C++ wrappers then raise.
#include "platform/graphics/jpeg.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace {

// The codec knows only Pub, as cinfo.err. Pub must stay the first member, because ErrorExit casts
// that pointer back to the whole struct to reach Jump and Message.
struct TJpegError {
  jpeg_error_mgr Pub;
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
};

// Stores the codec's message text and jumps to the setjmp of the running frame. Each of the three
// functions below sets Jump before its first codec call, since an error may come from any of them.
void ErrorExit(j_common_ptr cinfo) {
  auto* e = reinterpret_cast<TJpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, e->Message);
  std::longjmp(e->Jump, 1);
}
// Warnings (corrupt but readable data) are not fatal and not printed.
void OutputMessage(j_common_ptr) {}

// Images larger than this are refused (64 M pixels), as damaged headers claim any size.
constexpr Int64 kMaxPixels = 1LL << 26;

// A plain struct without a destructor, so that a longjmp past it is allowed. DecodeRaw frees
// Pixels when it fails; after success DecodeJpeg has to free them.
struct TRaw {
  Integer Width = 0;
  Integer Height = 0;
  uint32_t* Pixels = nullptr;  // malloc'ed, $00RRGGBB
};

// Decodes into a malloc'ed buffer of Width x Height pixels without padding. On failure it answers
// false, with the reason in msg and out->Pixels nullptr. msg must hold JMSG_LENGTH_MAX characters.
bool DecodeRaw(const Byte* data, size_t size, int denom, bool gray, TRaw* out, char* msg) {
  jpeg_decompress_struct cinfo;
  TJpegError err;
  // Zeroing comes before setjmp, so the cleanup there finds a null memory manager and does nothing
  // if creation itself fails.
  std::memset(&cinfo, 0, sizeof cinfo);
  cinfo.err = jpeg_std_error(&err.Pub);
  err.Pub.error_exit = ErrorExit;
  err.Pub.output_message = OutputMessage;
  err.Message[0] = 0;
  // setjmp answers 0 at first and 1 after a jump from ErrorExit or from the checks below. The
  // message is copied to msg because err ends with this frame; out belongs to the caller, so
  // Pixels still has its latest value here.
  if (setjmp(err.Jump)) {
    jpeg_destroy_decompress(&cinfo);
    std::snprintf(msg, JMSG_LENGTH_MAX, "%s", err.Message);
    if (out->Pixels) {
      std::free(out->Pixels);
      out->Pixels = nullptr;
    }
    return false;
  }
  jpeg_create_decompress(&cinfo);
  // The codec reads straight from data without copying it, so the bytes must stay alive until the
  // decompressor is destroyed.
  jpeg_mem_src(&cinfo, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  cinfo.scale_num = 1;
  cinfo.scale_denom = static_cast<unsigned>(denom);
  // The file's colour space is known only once the header is read. The codec turns YCCK into CMYK
  // but neither of them into RGB, so the loop below does that last step itself.
  bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = gray ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
  // This call settles output_width and output_height with the scale applied, so the limits are
  // checked after it and before the pixels are allocated.
  jpeg_start_decompress(&cinfo);
  // A bitmap holds at most 32767 pixels each way.
  if (static_cast<Int64>(cinfo.output_width) * cinfo.output_height > kMaxPixels ||
      cinfo.output_width > 32767 || cinfo.output_height > 32767 ||
      cinfo.output_width == 0 || cinfo.output_height == 0) {
    // Our own failures take the same way out as codec errors: fill Message, then jump, so the
    // cleanup stands in one place.
    std::snprintf(err.Message, sizeof err.Message, "Image too large");
    std::longjmp(err.Jump, 1);
  }
  out->Width = static_cast<Integer>(cinfo.output_width);
  out->Height = static_cast<Integer>(cinfo.output_height);
  out->Pixels = static_cast<uint32_t*>(
      std::malloc(static_cast<size_t>(out->Width) * out->Height * sizeof(uint32_t)));
  if (!out->Pixels) {
    std::snprintf(err.Message, sizeof err.Message, "Out of memory");
    std::longjmp(err.Jump, 1);
  }
  int comps = cinfo.output_components;
  // The row comes from the codec's image pool and goes with the decompressor, also after a jump,
  // so nothing frees it here.
  JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                              cinfo.output_width * static_cast<unsigned>(comps), 1);
  // Files with an Adobe marker store CMYK inverted, 255 meaning no ink. Other files are flipped
  // below to the same form, so one formula serves both: c = 0, k = 127 become 255 and 128, and r =
  // 255 * 128 / 255 = 128.
  bool adobeInverted = cmyk && cinfo.saw_Adobe_marker;
  while (cinfo.output_scanline < cinfo.output_height) {
    // Taken before the read, because jpeg_read_scanlines advances output_scanline.
    unsigned y = cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, row, 1);
    uint32_t* dst = out->Pixels + static_cast<size_t>(y) * out->Width;
    const JSAMPLE* s = row[0];
    for (Integer x = 0; x < out->Width; ++x) {
      uint32_t r, g, b;
      if (comps == 1) {
        r = g = b = s[x];
      } else if (comps == 4) {
        uint32_t c = s[x * 4], m = s[x * 4 + 1], yy = s[x * 4 + 2], k = s[x * 4 + 3];
        if (!adobeInverted) {
          c = 255 - c;
          m = 255 - m;
          yy = 255 - yy;
          k = 255 - k;
        }
        r = c * k / 255;
        g = m * k / 255;
        b = yy * k / 255;
      } else {
        r = s[x * 3];
        g = s[x * 3 + 1];
        b = s[x * 3 + 2];
      }
      dst[x] = (r << 16) | (g << 8) | b;
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

// Encodes into a buffer the codec allocates, which the caller frees. stride counts pixels, not
// bytes, from one row to the next.
bool EncodeRaw(const uint32_t* px, int stride, int w, int h, int quality, bool gray,
               bool progressive, unsigned char** buf, unsigned long* size, char* msg) {
  jpeg_compress_struct cinfo;
  TJpegError err;
  std::memset(&cinfo, 0, sizeof cinfo);
  cinfo.err = jpeg_std_error(&err.Pub);
  err.Pub.error_exit = ErrorExit;
  err.Pub.output_message = OutputMessage;
  err.Message[0] = 0;
  if (setjmp(err.Jump)) {
    jpeg_destroy_compress(&cinfo);
    std::snprintf(msg, JMSG_LENGTH_MAX, "%s", err.Message);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, buf, size);
  cinfo.image_width = static_cast<JDIMENSION>(w);
  cinfo.image_height = static_cast<JDIMENSION>(h);
  cinfo.input_components = gray ? 1 : 3;
  cinfo.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on in_color_space, so that is set first. They also reset quality and scan
  // settings, so those calls must follow.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  int comps = gray ? 1 : 3;
  JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                              static_cast<JDIMENSION>(w * comps), 1);
  while (cinfo.next_scanline < cinfo.image_height) {
    const uint32_t* src = px + static_cast<size_t>(cinfo.next_scanline) * stride;
    JSAMPLE* d = row[0];
    for (int x = 0; x < w; ++x) {
      uint32_t c = src[x];
      JSAMPLE r = static_cast<JSAMPLE>((c >> 16) & 0xFF), g = static_cast<JSAMPLE>((c >> 8) & 0xFF),
              b = static_cast<JSAMPLE>(c & 0xFF);
      if (gray) {
        // The weights add up to 1000 and the 500 rounds to the nearest value: pure red gives (255
        // * 299 + 500) / 1000 = 76.
        d[x] = static_cast<JSAMPLE>((r * 299 + g * 587 + b * 114 + 500) / 1000);
      } else {
        d[x * 3] = r;
        d[x * 3 + 1] = g;
        d[x * 3 + 2] = b;
      }
    }
    jpeg_write_scanlines(&cinfo, row, 1);
  }
  // Writes out the last bytes and only then stores the final buffer and length in buf and size.
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

// Reads just the header, giving the full size whatever scale is in use. w and h are left untouched
// on failure.
bool ReadSizeRaw(const Byte* data, size_t size, Integer* w, Integer* h, char* msg) {
  jpeg_decompress_struct cinfo;
  TJpegError err;
  std::memset(&cinfo, 0, sizeof cinfo);
  cinfo.err = jpeg_std_error(&err.Pub);
  err.Pub.error_exit = ErrorExit;
  err.Pub.output_message = OutputMessage;
  err.Message[0] = 0;
  if (setjmp(err.Jump)) {
    jpeg_destroy_decompress(&cinfo);
    std::snprintf(msg, JMSG_LENGTH_MAX, "%s", err.Message);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  *w = static_cast<Integer>(cinfo.image_width);
  *h = static_cast<Integer>(cinfo.image_height);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

// Called only after the codec frames have returned, so no exception passes through libjpeg.
[[noreturn]] void JpegError(const char* msg) {
  throw EInvalidGraphic(String("JPEG error: ") + (msg[0] ? msg : "invalid data"));
}

}  // namespace

// Checks for the two bytes that start every JPEG, testing Size before touching them. A ScaleDenom
// other than 1, 2, 4 or 8 counts as 1.
TBmpImage DecodeJpeg(const Byte* Data, size_t Size, Integer ScaleDenom, bool Grayscale) {
  if (!Data || Size < 2 || Data[0] != 0xFF || Data[1] != 0xD8) JpegError("Not a JPEG file");
  if (ScaleDenom != 1 && ScaleDenom != 2 && ScaleDenom != 4 && ScaleDenom != 8) ScaleDenom = 1;
  TRaw raw;
  char msg[JMSG_LENGTH_MAX];
  if (!DecodeRaw(Data, Size, ScaleDenom, Grayscale, &raw, msg)) JpegError(msg);
  TBmpImage img;
  img.Width = raw.Width;
  img.Height = raw.Height;
  img.PixelFormat = pf24bit;
  img.Pixels.assign(raw.Pixels, raw.Pixels + static_cast<size_t>(raw.Width) * raw.Height);
  std::free(raw.Pixels);
  return img;
}

String EncodeJpeg(const uint32_t* Pixels, Integer Stride, Integer Width, Integer Height,
                  Integer Quality, bool Grayscale, bool Progressive) {
  if (Width <= 0 || Height <= 0) throw EInvalidGraphicOperation("Cannot compress an empty image");
  // 65500 is the codec's own limit for each side.
  if (Width > 65500 || Height > 65500) JpegError("Image too large");
  Quality = std::clamp<Integer>(Quality, 1, 100);
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  char msg[JMSG_LENGTH_MAX];
  bool ok = EncodeRaw(Pixels, Stride, Width, Height, Quality, Grayscale, Progressive, &buf, &size, msg);
  String r;
  if (ok && buf) r.assign(reinterpret_cast<const char*>(buf), size);
  std::free(buf);
  if (!ok) JpegError(msg);
  return r;
}

// ---- TJPEGImage ------------------------------------------------------------------------------

TClass TJPEGImage::StaticClass() {
  static TClass C = TClassBuilder<TJPEGImage>("TJPEGImage", TGraphic::StaticClass()).Build();
  return C;
}

TJPEGImage::TJPEGImage() = default;

TJPEGImage::~TJPEGImage() { FreeBitmap(); }

void TJPEGImage::FreeBitmap() {
  if (FBitmap) FBitmap->Free();
  FBitmap = nullptr;
}

// A decoded bitmap already has the scaled size. Without one the size is worked out as the codec
// does, rounding up: 101 pixels at jsEighth give (101 + 7) / 8 = 13.
Integer TJPEGImage::Width() const {
  if (FBitmap) return FBitmap->Width();
  Integer d = 1 << FScale;
  return (FDataWidth + d - 1) / d;
}
Integer TJPEGImage::Height() const {
  if (FBitmap) return FBitmap->Height();
  Integer d = 1 << FScale;
  return (FDataHeight + d - 1) / d;
}

void TJPEGImage::SetWidth(Integer) {
  throw EInvalidGraphicOperation("Cannot change the size of a JPEG image");
}
void TJPEGImage::SetHeight(Integer) {
  throw EInvalidGraphicOperation("Cannot change the size of a JPEG image");
}

// Existing compressed bytes stay as they are; the new value counts at the next Compress.
void TJPEGImage::SetCompressionQuality(Integer Value) {
  FQuality = std::clamp<Integer>(Value, 1, 100);
}

// With compressed bytes present the bitmap is decoded anew and the bytes stay unchanged. With only
// a bitmap its pixels stay, and the setting takes effect when it is compressed.
void TJPEGImage::SetGrayscale(bool Value) {
  if (FGrayscale == Value) return;
  FGrayscale = Value;
  if (!FData.empty()) {
    FreeBitmap();
    Decode();
  }
  Changed();
}

void TJPEGImage::SetPerformance(TJPEGPerformance Value) { FPerformance = Value; }

// The enum value serves as a shift, so jsQuarter (2) gives the denominator 1 << 2 = 4. A bitmap
// without compressed bytes is not resized.
void TJPEGImage::SetScale(TJPEGScale Value) {
  if (FScale == Value) return;
  FScale = Value;
  if (!FData.empty()) {
    FreeBitmap();
    Decode();
  }
  Changed();
}

// Builds the new bitmap completely before releasing the old one, so an exception leaves FBitmap as
// it was.
void TJPEGImage::Decode() {
  TBmpImage img = DecodeJpeg(reinterpret_cast<const Byte*>(FData.data()), FData.size(),
                             1 << FScale, FGrayscale);
  TBitmap* b = New<TBitmap>();
  try {
    b->LoadFromImage(img);
    b->SetPixelFormat(pf24bit);
  } catch (...) {
    b->Free();
    throw;
  }
  FreeBitmap();
  FBitmap = b;
}

void TJPEGImage::DIBNeeded() {
  if (!FBitmap && !FData.empty()) Decode();
}

// Encodes anew even when compressed bytes exist, and does nothing without a bitmap. If encoding
// raises, the old bytes and size remain.
void TJPEGImage::Compress() {
  if (!FBitmap || FBitmap->Empty()) return;
  FData = EncodeJpeg(FBitmap->ScanLine(0), FBitmap->ScanLineStride(), FBitmap->Width(),
                     FBitmap->Height(), FQuality, FGrayscale, FProgressiveEncoding);
  FDataWidth = FBitmap->Width();
  FDataHeight = FBitmap->Height();
}

// Existing bytes are kept, so a loaded picture is saved byte for byte without a second loss of
// quality.
void TJPEGImage::JPEGNeeded() {
  if (FData.empty()) Compress();
}

// The image keeps ownership. The pointer goes stale when the image is loaded, assigned or given
// another scale or grayscale setting.
TBitmap* TJPEGImage::Bitmap() {
  DIBNeeded();
  return FBitmap;
}

const String& TJPEGImage::Data() {
  JPEGNeeded();
  return FData;
}

void TJPEGImage::Assign(TPersistent* Source) {
  if (!Source) {
    FData.clear();
    FDataWidth = FDataHeight = 0;
    FreeBitmap();
    Changed();
    return;
  }
  if (auto* j = dynamic_cast<TJPEGImage*>(Source)) {
    // Without this test FreeBitmap below would destroy the very bitmap about to be copied.
    if (j == this) return;
    FData = j->FData;
    FDataWidth = j->FDataWidth;
    FDataHeight = j->FDataHeight;
    FQuality = j->FQuality;
    FGrayscale = j->FGrayscale;
    FProgressiveEncoding = j->FProgressiveEncoding;
    FProgressiveDisplay = j->FProgressiveDisplay;
    FSmoothing = j->FSmoothing;
    FPerformance = j->FPerformance;
    FPixelFormat = j->FPixelFormat;
    FScale = j->FScale;
    FreeBitmap();
    // Each image owns its own bitmap, so the pixels are copied. If the source has none, DIBNeeded
    // decodes the copied bytes later.
    if (j->FBitmap) {
      FBitmap = New<TBitmap>();
      FBitmap->Assign(j->FBitmap);
    }
    Changed();
    return;
  }
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    // Dropping the old bytes makes JPEGNeeded compress the new bitmap at the next save.
    FData.clear();
    FreeBitmap();
    if (!b->Empty()) {
      FBitmap = New<TBitmap>();
      FBitmap->Assign(b);
      FBitmap->SetPixelFormat(pf24bit);
      FBitmap->SetTransparent(false);
      FDataWidth = b->Width();
      FDataHeight = b->Height();
    } else {
      FDataWidth = FDataHeight = 0;
    }
    Changed();
    return;
  }
  TGraphic::Assign(Source);
}

void TJPEGImage::AssignTo(TPersistent* Dest) {
  if (auto* b = dynamic_cast<TBitmap*>(Dest)) {
    DIBNeeded();
    b->Assign(FBitmap);  // nullptr empties the bitmap
    return;
  }
  TGraphic::AssignTo(Dest);
}

void TJPEGImage::LoadFromStream(TStream* Stream) {
  Int64 left = Stream->Size() - Stream->Position();
  if (left <= 0) {
    Assign(nullptr);
    return;
  }
  // ReadBuffer takes its count as an Integer, so more than 2^31 - 1 bytes cannot be asked for.
  if (left > (Int64(1) << 31) - 1) JpegError("Image too large");
  String data(static_cast<size_t>(left), '\0');
  Stream->ReadBuffer(data.data(), static_cast<Integer>(left));
  // Decoding first keeps the old picture when the new bytes are not valid.
  TBmpImage img = DecodeJpeg(reinterpret_cast<const Byte*>(data.data()), data.size(),
                             1 << FScale, FGrayscale);
  TBitmap* b = New<TBitmap>();
  try {
    b->LoadFromImage(img);
    b->SetPixelFormat(pf24bit);
  } catch (...) {
    b->Free();
    throw;
  }
  FreeBitmap();
  FBitmap = b;
  FData = std::move(data);
  // The full size, whatever the scale decoded.
  Integer d = 1 << FScale;
  // Exact at full size, but otherwise possibly too large, as decoding rounds up: 101 pixels at
  // jsEighth decode to 13, and 13 * 8 = 104. The header read below then puts back 101.
  FDataWidth = img.Width * d;
  FDataHeight = img.Height * d;
  if (FScale != jsFullSize) {
    char msg[JMSG_LENGTH_MAX];
    Integer w = 0, h = 0;
    if (ReadSizeRaw(reinterpret_cast<const Byte*>(FData.data()), FData.size(), &w, &h, msg)) {
      FDataWidth = w;
      FDataHeight = h;
    }
  }
  Changed();
}

// An empty image writes nothing, which LoadFromStream reads back as empty when the stream ends
// there.
void TJPEGImage::SaveToStream(TStream* Stream) {
  JPEGNeeded();
  if (!FData.empty()) Stream->WriteBuffer(FData.data(), static_cast<Integer>(FData.size()));
}

void TJPEGImage::LoadFromClipboardFormat(Word AFormat, const String& AData) {
  // The clipboard carries pictures as bitmaps; a JPEG takes one and compresses it later.
  TOwnedPtr<TBitmap> b(New<TBitmap>());
  b->LoadFromClipboardFormat(AFormat, AData);
  Assign(b.get());
}

void TJPEGImage::SaveToClipboardFormat(Word& AFormat, String& AData) {
  DIBNeeded();
  if (!FBitmap) throw EInvalidGraphicOperation("Cannot copy an empty picture");
  FBitmap->SaveToClipboardFormat(AFormat, AData);
}

// The whole bitmap goes into Rect whatever its decoded size, so a smaller Scale changes the detail
// and not the area covered.
void TJPEGImage::Draw(TCanvas* ACanvas, const TRect& Rect) {
  DIBNeeded();
  if (!FBitmap || FBitmap->Empty()) return;
  ACanvas->BlitPixels(Rect, FBitmap->ScanLine(0), FBitmap->ScanLineStride(), FBitmap->Width(),
                      FBitmap->Height(), TRect{0, 0, FBitmap->Width(), FBitmap->Height()},
                      static_cast<DWORD>(ACanvas->CopyMode()), false, 0xFFFFFF, nullptr);
}
