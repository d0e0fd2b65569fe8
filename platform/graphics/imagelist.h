// Image lists: equally sized images with masks, drawn by index, and the change links through
// which controls that show a list learn that it changed.
//
// A list streams its images as the binary property "Bitmap":
//   "LUIL", version (Int32 = 1), Width, Height, Count (Int32 each), then for Count > 0 the
//   image strip and the mask strip (Count images side by side), each as an Int32 length and a
//   BMP file; mask pixels are black where the image shows and white where it is transparent.
// Malformed data raises EInvalidGraphic "Invalid image list data".
#pragma once

#include <vector>

#include "platform/classes/component.h"
#include "platform/graphics/graphic.h"

class TCustomImageList;
using HIMAGELIST = TCustomImageList*;

enum TDrawingStyle { dsFocus, dsSelected, dsNormal, dsTransparent };
enum TImageType { itImage, itMask };
PTypeInfo TypeInfo_TDrawingStyle();
PTypeInfo TypeInfo_TImageType();

// Draw styles.
constexpr UINT ILD_NORMAL = 0x0;
constexpr UINT ILD_TRANSPARENT = 0x1;
constexpr UINT ILD_BLEND25 = 0x2;
constexpr UINT ILD_FOCUS = 0x2;
constexpr UINT ILD_BLEND50 = 0x4;
constexpr UINT ILD_SELECTED = 0x4;
constexpr UINT ILD_BLEND = 0x4;
constexpr UINT ILD_MASK = 0x10;
constexpr UINT ILD_IMAGE = 0x20;
constexpr UINT ILD_OVERLAYMASK = 0xF00;
constexpr UINT IndexToOverlayMask(UINT Index) { return Index << 8; }

// A link a control registers with an image list; the list calls Change() on every change and
// clears Sender when it goes. Freeing a link unregisters it.
class TChangeLink : public TObject {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TChangeLink() = default;
  void BeforeDestruction() override;

  TCustomImageList* Sender() const { return FSender; }
  void SetSender(TCustomImageList* Value) { FSender = Value; }
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }
  // Calls OnChange with the sender.
  virtual void Change();

 private:
  TCustomImageList* FSender = nullptr;
  TNotifyEvent FOnChange;
};

class TCustomImageList : public TComponent {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TCustomImageList(TComponent* AOwner);
  // Also makes an empty list of the given size.
  TCustomImageList(TComponent* AOwner, Integer AWidth, Integer AHeight);
  void BeforeDestruction() override;

  // Changing the size empties the list, as the class library does. Sizes below 1 count as 1.
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value);
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value);
  Integer Count() const { return static_cast<Integer>(FImages.size()); }
  Integer AllocBy() const { return FAllocBy; }
  void SetAllocBy(Integer Value) { FAllocBy = Value; }
  // clNone: masked pixels stay transparent in ILD_NORMAL; another colour fills them.
  TColor BkColor() const { return FBkColor; }
  void SetBkColor(TColor Value);
  // The colour blended over focused and selected images (clNone: clHighlight).
  TColor BlendColor() const { return FBlendColor; }
  void SetBlendColor(TColor Value);
  TDrawingStyle DrawingStyle() const { return FDrawingStyle; }
  void SetDrawingStyle(TDrawingStyle Value);
  TImageType ImageType() const { return FImageType; }
  void SetImageType(TImageType Value);
  // Without masks every pixel of an image is drawn.
  bool Masked() const { return FMasked; }
  void SetMasked(bool Value);
  bool ShareImages() const { return FShareImages; }
  void SetShareImages(bool Value) { FShareImages = Value; }
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }
  HIMAGELIST Handle() { return this; }
  bool HandleAllocated() const { return true; }

  // Adds the images Image holds (as many of Width as fit in its width, at least one: a
  // narrower image is placed at the left); Mask (may be nullptr) is white where the image is
  // transparent. Answers the index of the first image added, -1 when Image is empty.
  Integer Add(TBitmap* Image, TBitmap* Mask);
  // The same, transparent where Image has MaskColor (clDefault: its bottom-left pixel).
  Integer AddMasked(TBitmap* Image, TColor MaskColor);
  // Indexes out of range raise EInvalidOperation "Invalid image list index %d" (Insert
  // accepts Count, appending).
  void Insert(Integer Index, TBitmap* Image, TBitmap* Mask);
  void InsertMasked(Integer Index, TBitmap* Image, TColor MaskColor);
  void Replace(Integer Index, TBitmap* Image, TBitmap* Mask);
  void ReplaceMasked(Integer Index, TBitmap* NewImage, TColor MaskColor);
  // -1 deletes every image.
  void Delete(Integer Index);
  void Clear();
  void Move(Integer CurIndex, Integer NewIndex);
  // Makes Overlay the image drawn over others with IndexToOverlayMask(OverlayIndex), 0..15.
  bool Overlay(Integer ImageIndex, Integer OverlayIndex);

  // Draws with DrawingStyle and ImageType; a disabled image is drawn embossed (its
  // non-white pixels in clBtnHighlight one pixel right and down, then in clBtnShadow).
  // An index out of range draws nothing.
  void Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, bool Enabled = true);
  void Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, TDrawingStyle ADrawingStyle,
            TImageType AImageType, bool Enabled = true);
  void DrawOverlay(TCanvas* Canvas, Integer X, Integer Y, Integer ImageIndex,
                   Integer OverlayIndex, bool Enabled = true);
  // Draws with windowing-API style flags (ILD_*); false for an index out of range.
  bool DrawIndex(HDC DC, Integer Index, Integer X, Integer Y, UINT Style, bool Enabled = true);
  // The image at Width x Height: masked pixels take BkColor, or stay as Image had them
  // when BkColor is clNone (a fresh bitmap is white). False for an index out of range.
  bool GetBitmap(Integer Index, TBitmap* Image);
  // The mask as a monochrome bitmap (black shows, white is transparent).
  bool GetMask(Integer Index, TBitmap* Mask);

  void RegisterChanges(TChangeLink* Value);
  void UnRegisterChanges(TChangeLink* Value);
  // Changes inside are announced once, at the outermost EndUpdate.
  void BeginUpdate();
  void EndUpdate();

  void Assign(TPersistent* Source) override;
  void DefineProperties(TFiler* Filer) override;
  // The "Bitmap" value, for tests and for copying lists through streams.
  void ReadData(TStream* Stream);
  void WriteData(TStream* Stream);

 protected:
  // Tells OnChange and every change link.
  virtual void Change();
  virtual void DoDraw(Integer Index, TCanvas* Canvas, Integer X, Integer Y, UINT Style,
                      bool Enabled);

 private:
  struct TImage {
    std::vector<uint32_t> Pixels;  // Width x Height, $00RRGGBB
    std::vector<uint8_t> Mask;     // 1 where the image shows
  };
  std::vector<TImage> Split(TBitmap* Image, TBitmap* Mask, bool UseColor, TColor MaskColor);
  void CheckIndex(Integer Index, bool AllowCount) const;
  void Changed();

  Integer FWidth = 16;
  Integer FHeight = 16;
  Integer FAllocBy = 4;
  TColor FBkColor = clNone;
  TColor FBlendColor = clNone;
  TDrawingStyle FDrawingStyle = dsNormal;
  TImageType FImageType = itImage;
  bool FMasked = true;
  bool FShareImages = false;
  TNotifyEvent FOnChange;
  std::vector<TImage> FImages;
  std::vector<TChangeLink*> FLinks;
  Integer FOverlays[16];
  Integer FUpdateCount = 0;
  bool FChangedInUpdate = false;
};

// The list with its properties published (AllocBy, BlendColor, BkColor, DrawingStyle,
// Height, ImageType, Masked, ShareImages, Width, OnChange).
class TImageList : public TCustomImageList {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  using TCustomImageList::TCustomImageList;
};

// The windowing API's calls on image lists.
bool ImageList_Draw(HIMAGELIST List, Integer Index, HDC DC, Integer X, Integer Y, UINT Style);
Integer ImageList_GetImageCount(HIMAGELIST List);

// Registers the streamable classes of the graphics layer (TFont, TPen, TBrush, TPicture,
// TBitmap, TJPEGImage, TImageList) with the class registry; harmless to call again.
void RegisterGraphicsClasses();
