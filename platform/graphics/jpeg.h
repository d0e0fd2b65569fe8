// TJPEGImage: a JPEG picture, decoded and encoded with libjpeg.
//
// The image keeps the compressed bytes and a decoded bitmap; either is made from the other on
// demand (DIBNeeded, JPEGNeeded). Loading decodes at once, so bytes that are not a valid JPEG
// raise EInvalidGraphic "JPEG error: <codec message>" while loading, never later while
// painting. The codec never terminates the program: its fatal errors come back as that
// exception, its warnings are ignored.
#pragma once

#include "platform/graphics/graphic.h"

enum TJPEGPerformance { jpBestQuality, jpBestSpeed };
enum TJPEGScale { jsFullSize, jsHalf, jsQuarter, jsEighth };
enum TJPEGPixelFormat { jf24Bit, jf8Bit };

class TJPEGImage : public TGraphic {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TJPEGImage();
  ~TJPEGImage() override;

  bool Empty() const override { return FData.empty() && !FBitmap; }
  Integer Width() const override;
  Integer Height() const override;
  // A JPEG's size comes from its data: raises EInvalidGraphicOperation
  // "Cannot change the size of a JPEG image".
  void SetWidth(Integer Value) override;
  void SetHeight(Integer Value) override;

  // 1..100 (values outside are clamped); used when the image is next compressed.
  Integer CompressionQuality() const { return FQuality; }
  void SetCompressionQuality(Integer Value);
  bool Grayscale() const { return FGrayscale; }
  void SetGrayscale(bool Value);
  bool ProgressiveEncoding() const { return FProgressiveEncoding; }
  void SetProgressiveEncoding(bool Value) { FProgressiveEncoding = Value; }
  // Kept for code that sets them (decoding is always complete and smooth here).
  bool ProgressiveDisplay() const { return FProgressiveDisplay; }
  void SetProgressiveDisplay(bool Value) { FProgressiveDisplay = Value; }
  bool Smoothing() const { return FSmoothing; }
  void SetSmoothing(bool Value) { FSmoothing = Value; }
  TJPEGPerformance Performance() const { return FPerformance; }
  void SetPerformance(TJPEGPerformance Value);
  TJPEGPixelFormat PixelFormat() const { return FPixelFormat; }
  void SetPixelFormat(TJPEGPixelFormat Value) { FPixelFormat = Value; }
  // Decoding at 1/1, 1/2, 1/4 or 1/8 of the size.
  TJPEGScale Scale() const { return FScale; }
  void SetScale(TJPEGScale Value);

  // Makes the compressed bytes from the bitmap (with CompressionQuality).
  void Compress();
  void JPEGNeeded();
  // Makes the bitmap from the compressed bytes.
  void DIBNeeded();
  // The decoded picture (nullptr when empty).
  TBitmap* Bitmap();
  // The compressed bytes (compressing first when needed).
  const String& Data();

  // TJPEGImage, TBitmap (compressed when next saved), nullptr (empties).
  void Assign(TPersistent* Source) override;
  // Reads from the position to the end of the stream.
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;
  void LoadFromClipboardFormat(Word AFormat, const String& AData) override;
  void SaveToClipboardFormat(Word& AFormat, String& AData) override;

 protected:
  void AssignTo(TPersistent* Dest) override;
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;

 private:
  void Decode();
  void FreeBitmap();
  String FData;
  TBitmap* FBitmap = nullptr;
  Integer FQuality = 90;
  bool FGrayscale = false;
  bool FProgressiveEncoding = false;
  bool FProgressiveDisplay = false;
  bool FSmoothing = true;
  TJPEGPerformance FPerformance = jpBestQuality;
  TJPEGPixelFormat FPixelFormat = jf24Bit;
  TJPEGScale FScale = jsFullSize;
  Integer FDataWidth = 0, FDataHeight = 0;  // of the compressed image at full size
};

// The codec, for tests and other users: decodes (scale 1, 2, 4 or 8 as the denominator) or
// encodes $00RRGGBB pixels. Raise EInvalidGraphic "JPEG error: ..." on failure.
TBmpImage DecodeJpeg(const Byte* Data, size_t Size, Integer ScaleDenom = 1, bool Grayscale = false);
String EncodeJpeg(const uint32_t* Pixels, Integer Stride, Integer Width, Integer Height,
                  Integer Quality, bool Grayscale = false, bool Progressive = false);
