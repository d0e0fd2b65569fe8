// Graphics that can be drawn, loaded and saved: TGraphic, TBitmap (BMP files), TPicture (any
// registered format, chosen by file extension), and the file-format registry behind
// GraphicFilter / GraphicExtension. TJPEGImage lives in jpeg.h.
//
// Failures: bytes that are not a valid image raise EInvalidGraphic — "Bitmap image is not
// valid" for BMP, "JPEG error: <codec message>" for JPEG; an unknown file extension raises
// EInvalidGraphic "Unknown picture file extension (.<ext>)". Reading never goes past the
// data given.
//
// Streaming: a graphic published as a property is written as the binary property "Data"
// (4-byte little-endian length, then the file bytes); a TPicture's "Data" is the graphic's
// class name (a length byte and the name) followed by the graphic's own data.
#pragma once

#include <functional>

#include "platform/classes/streams.h"
#include "platform/graphics/canvas.h"

using TGraphicClass = TClass;
struct TBmpImage;

// Clipboard formats a picture can be exchanged in (the data is the file's bytes; CF_DIB
// data has no file header).
constexpr Word CF_BITMAP = 2;
constexpr Word CF_DIB = 8;

class TGraphic : public TPersistent {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  virtual bool Empty() const = 0;
  virtual Integer Width() const = 0;
  virtual void SetWidth(Integer Value) = 0;
  virtual Integer Height() const = 0;
  virtual void SetHeight(Integer Value) = 0;
  virtual bool Transparent() const { return FTransparent; }
  virtual void SetTransparent(bool Value);
  bool Modified() const { return FModified; }
  void SetModified(bool Value);

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

  // Reads from the stream's position; a BMP reads up to the size its header gives, other
  // formats to the end of the stream.
  virtual void LoadFromStream(TStream* Stream) = 0;
  virtual void SaveToStream(TStream* Stream) = 0;
  void LoadFromFile(const String& FileName);
  void SaveToFile(const String& FileName);
  // The base raises EInvalidGraphic "Unsupported clipboard format".
  virtual void LoadFromClipboardFormat(Word AFormat, const String& AData);
  virtual void SaveToClipboardFormat(Word& AFormat, String& AData);

  void DefineProperties(TFiler* Filer) override;

 protected:
  friend class TCanvas;
  friend class TPicture;
  TGraphic() = default;
  // Draws the graphic stretched into Rect (logical coordinates of ACanvas).
  virtual void Draw(TCanvas* ACanvas, const TRect& Rect) = 0;
  virtual void Changed();
  // The "Data" value: length, then SaveToStream's bytes.
  virtual void ReadData(TStream* Stream);
  virtual void WriteData(TStream* Stream);

 private:
  bool FTransparent = false;
  bool FModified = false;
  TNotifyEvent FOnChange;
};

// ---- TBitmap -----------------------------------------------------------------------------
enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum TTransparentMode { tmAuto, tmFixed };
enum TBitmapHandleType { bmDIB, bmDDB };
PTypeInfo TypeInfo_TPixelFormat();
PTypeInfo TypeInfo_TTransparentMode();

class TBitmap : public TGraphic {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TBitmap();
  ~TBitmap() override;

  bool Empty() const override { return FWidth <= 0 || FHeight <= 0; }
  Integer Width() const override { return FWidth; }
  void SetWidth(Integer Value) override { SetSize(Value, FHeight); }
  Integer Height() const override { return FHeight; }
  void SetHeight(Integer Value) override { SetSize(FWidth, Value); }
  // Keeps the picture at the top left; new pixels are white. Negative sizes count as 0;
  // a size over 32767 x 32767 or 256 M pixels raises EInvalidGraphicOperation
  // "Bitmap too large".
  void SetSize(Integer AWidth, Integer AHeight);

  // The drawing surface; drawing on an empty bitmap does nothing.
  TCanvas* Canvas();
  TPixelFormat PixelFormat() const { return FPixelFormat; }
  // pf1bit makes the bitmap monochrome (pixels become black or white); pf15bit and pf16bit
  // reduce the channels to what they hold. The other formats keep the pixels and decide
  // how the bitmap is saved.
  void SetPixelFormat(TPixelFormat Value);
  bool Monochrome() const { return FPixelFormat == pf1bit && FMonoPalette; }
  void SetMonochrome(bool Value);
  // tmAuto: the colour of the bottom-left pixel (clDefault for an empty bitmap); tmFixed:
  // the colour set. Setting clDefault returns to tmAuto.
  TColor TransparentColor();
  void SetTransparentColor(TColor Value);
  TTransparentMode TransparentMode() const { return FTransparentMode; }
  void SetTransparentMode(TTransparentMode Value);
  // The bottom-left pixel's colour (clDefault for an empty bitmap), whatever the mode.
  TColor TransparentColorAuto();
  // Kept for code that sets them; they change nothing here.
  TBitmapHandleType HandleType() const { return FHandleType; }
  void SetHandleType(TBitmapHandleType Value) { FHandleType = Value; }
  bool IgnorePalette() const { return FIgnorePalette; }
  void SetIgnorePalette(bool Value) { FIgnorePalette = Value; }

  // The pixels of one row, $00RRGGBB per pixel (the high byte is not part of the colour).
  // Raises EInvalidGraphicOperation "Scan line index out of range" for a row outside.
  uint32_t* ScanLine(Integer Row);
  const uint32_t* ScanLine(Integer Row) const;
  // Pixels from one row to the next.
  Integer ScanLineStride() const { return FStride; }
  // The cairo surface holding the pixels; nullptr when empty.
  cairo_surface_t* Surface() const { return FSurface; }

  void Assign(TPersistent* Source) override;
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;
  // A bitmap registered under ResName (resources.h); the instance is ignored (one program).
  // Raises EResNotFound "Resource %s not found".
  void LoadFromResourceName(uintptr_t Instance, const String& ResName);
  void LoadFromClipboardFormat(Word AFormat, const String& AData) override;
  void SaveToClipboardFormat(Word& AFormat, String& AData) override;
  // PNG output (tests, screenshots); raises EInvalidGraphicOperation for an empty bitmap
  // and EFCreateError when the file cannot be written.
  void SaveToPNGFile(const String& FileName);
  void SaveToPNGStream(TStream* Stream);
  // PNG input (our own glyphs and pictures): the picture from the stream's position to its
  // end, each pixel composed over Background by its alpha (a fully transparent pixel takes
  // Background's colour), as pf24bit. Bytes that are no valid PNG raise EInvalidGraphic
  // "PNG image is not valid" and leave the bitmap as it was.
  void LoadFromPNGStream(TStream* Stream, TColor Background = clWhite);
  void LoadFromPNGFile(const String& FileName, TColor Background = clWhite);
  // Replaces the picture with decoded pixels (size, pixel format and pixels).
  void LoadFromImage(const TBmpImage& Img);
  // Releases nothing (there is no system handle); kept for code that calls them.
  void Dormant() {}
  void FreeImage() {}

 protected:
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;

 private:
  class TBitmapCanvas;
  friend class TBitmapCanvas;
  void NewSurface(Integer AWidth, Integer AHeight, bool KeepPixels);
  void ApplyPixelFormat();

  Integer FWidth = 0;
  Integer FHeight = 0;
  Integer FStride = 0;
  cairo_surface_t* FSurface = nullptr;
  TBitmapCanvas* FCanvas = nullptr;
  TPixelFormat FPixelFormat = pfDevice;
  bool FMonoPalette = true;
  TColor FTransparentColor = clDefault;
  TTransparentMode FTransparentMode = tmAuto;
  TBitmapHandleType FHandleType = bmDIB;
  bool FIgnorePalette = false;
};

// ---- BMP codec (used by TBitmap; exposed for tests and the image list's stream) -------------
struct TBmpImage {
  Integer Width = 0;
  Integer Height = 0;
  TPixelFormat PixelFormat = pf24bit;
  bool MonoPalette = false;            // a 1-bit image whose colours are black and white
  std::vector<uint32_t> Pixels;        // $00RRGGBB, top row first
};
// Decodes a BMP file (with its 14-byte file header) or, with HasFileHeader false, a DIB.
// Raises EInvalidGraphic "Bitmap image is not valid".
TBmpImage DecodeBmp(const Byte* Data, size_t Size, bool HasFileHeader = true);
// Encodes pixels as a BMP file in the format closest to PixelFormat that holds them.
String EncodeBmp(const uint32_t* Pixels, Integer Stride, Integer Width, Integer Height,
                 TPixelFormat PixelFormat);

// ---- PNG codec (reading; writing is TBitmap::SaveToPNGStream) ------------------------------
// Decodes a PNG file composed over Background ($00BBGGRR colour, system colours resolved).
// Raises EInvalidGraphic "PNG image is not valid"; pictures over 32767 pixels a side or
// 64 M pixels are refused the same way before any pixel memory is taken.
TBmpImage DecodePng(const Byte* Data, size_t Size, TColor Background = clWhite);

// ---- TPicture ----------------------------------------------------------------------------
class TPicture : public TPersistent {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TPicture();
  ~TPicture() override;

  TGraphic* Graphic() const { return FGraphic; }
  // Keeps a copy of Value (nullptr empties the picture).
  void SetGraphic(TGraphic* Value);
  // The graphic as a bitmap: a picture holding another kind (or nothing) is replaced by a
  // new empty bitmap first.
  TBitmap* Bitmap();
  void SetBitmap(TBitmap* Value) { SetGraphic(Value); }
  Integer Width() const { return FGraphic ? FGraphic->Width() : 0; }
  Integer Height() const { return FGraphic ? FGraphic->Height() : 0; }

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

  // By the file's extension (registered formats).
  void LoadFromFile(const String& FileName);
  // The graphic's own format; an empty picture raises EInvalidGraphicOperation
  // "Cannot save an empty picture".
  void SaveToFile(const String& FileName);
  // By the data's signature: BMP ("BM") or JPEG ($FF $D8); anything else raises
  // EInvalidGraphic "Unknown picture format".
  void LoadFromStream(TStream* Stream);
  void SaveToStream(TStream* Stream);
  void LoadFromClipboardFormat(Word AFormat, const String& AData);
  void SaveToClipboardFormat(Word& AFormat, String& AData);
  static bool SupportsClipboardFormat(Word AFormat);

  // TPicture, any TGraphic (copied) or nullptr (empties).
  void Assign(TPersistent* Source) override;
  void DefineProperties(TFiler* Filer) override;

  // Formats by extension (without the dot, compared without regard to case). A later
  // registration of an extension replaces the earlier one.
  static void RegisterFileFormat(const String& AExtension, const String& ADescription,
                                 TGraphicClass AGraphicClass);
  static void UnregisterGraphicClass(TGraphicClass AClass);

 protected:
  void AssignTo(TPersistent* Dest) override;
  virtual void Changed();

 private:
  void ReadData(TStream* Stream);
  void WriteData(TStream* Stream);
  void TakeGraphic(TGraphic* Value);  // owns Value
  TGraphic* FGraphic = nullptr;
  TNotifyEvent FOnChange;
};

// "Bitmaps (*.bmp)|*.bmp" for one format of the class; with several, an "All (...)|..."
// entry first. The classes of AGraphicClass and its descendants are included (TGraphic: all).
String GraphicFilter(TGraphicClass AGraphicClass);
// The first extension registered for the class ("bmp"), '' when none.
String GraphicExtension(TGraphicClass AGraphicClass);
// "*.bmp;*.jpg;..." for the class and its descendants.
String GraphicFileMask(TGraphicClass AGraphicClass);
