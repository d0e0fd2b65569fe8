/*
 * Keeps a list of equally sized images as pixel arrays, each with a shown/hidden flag per pixel,
 * cuts them out of bitmap strips, draws them and streams them as two BMP strips. Adding, inserting
 * and replacing get their images from Split; the drawing entry points check their arguments and
 * meet in DoDraw, which writes through PutPixels. Edits to the images report through Changed,
 * which holds notifications back while an update is open and otherwise tells the registered links
 * before the list's own OnChange. Links and list point at each other, so whichever goes first
 * detaches itself from the other.
 */
#include "platform/graphics/imagelist.h"

#include <algorithm>
#include <cstring>

#include "platform/classes/filer.h"
#include "platform/graphics/jpeg.h"

namespace {
// Strips the high byte, which is not part of a pixel's colour. The same value is white, which
// marks a hidden pixel in mask bitmaps.
constexpr uint32_t kRGB = 0xFFFFFF;
// A COLORREF has red in its low byte while a pixel has it in bits 16 to 23, so red and blue change
// places: 0x0000FF becomes 0xFF0000.
uint32_t ToPixel(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
// Weighs each channel in quarters and rounds down: 200 mixed with 100 gives (200*3 + 100*1) / 4 =
// 175 for one part and 150 for two.
uint32_t Blend(uint32_t p, uint32_t c, Integer partsOfC) {  // partsOfC of 4
  auto ch = [&](int s) {
    uint32_t a = (p >> s) & 0xFF, b = (c >> s) & 0xFF;
    return ((a * (4 - partsOfC) + b * partsOfC) / 4) << s;
  };
  return ch(16) | ch(8) | ch(0);
}
[[noreturn]] void BadData() { throw EInvalidGraphic("Invalid image list data"); }
}  // namespace

// ---- TChangeLink ---------------------------------------------------------------------------

TClass TChangeLink::StaticClass() {
  static TClass C = TClassBuilder<TChangeLink>("TChangeLink", TObject::StaticClass()).Build();
  return C;
}

void TChangeLink::BeforeDestruction() {
  // Leaves the sender's FLinks before the link goes away, so Change cannot call a destroyed link.
  if (FSender) FSender->UnRegisterChanges(this);
  TObject::BeforeDestruction();
}

void TChangeLink::Change() {
  if (FOnChange) FOnChange(FSender);
}

// ---- TCustomImageList -----------------------------------------------------------------------

PTypeInfo TypeInfo_TDrawingStyle() {
  static PTypeInfo ti =
      NewEnumTypeInfo("TDrawingStyle", {"dsFocus", "dsSelected", "dsNormal", "dsTransparent"});
  return ti;
}
PTypeInfo TypeInfo_TImageType() {
  static PTypeInfo ti = NewEnumTypeInfo("TImageType", {"itImage", "itMask"});
  return ti;
}

TClass TCustomImageList::StaticClass() {
  static TClass C =
      TClassBuilder<TCustomImageList>("TCustomImageList", TComponent::StaticClass()).Build();
  return C;
}

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {
  // -1 marks a free slot, because 0 is a valid image index.
  std::fill(std::begin(FOverlays), std::end(FOverlays), -1);
}

TCustomImageList::TCustomImageList(TComponent* AOwner, Integer AWidth, Integer AHeight)
    : TCustomImageList(AOwner) {
  // Sizes below 1 become 1, which keeps the division by FWidth in Split valid.
  FWidth = std::max(1, AWidth);
  FHeight = std::max(1, AHeight);
}

void TCustomImageList::BeforeDestruction() {
  // Links outlive the list in their controls: they only lose their sender.
  for (TChangeLink* l : FLinks) l->SetSender(nullptr);
  FLinks.clear();
  TComponent::BeforeDestruction();
}

void TCustomImageList::Changed() { Change(); }

void TCustomImageList::Change() {
  if (FUpdateCount > 0) {
    // Only remembered here: however many changes fall inside an update, EndUpdate sends one
    // notification for them.
    FChangedInUpdate = true;
    return;
  }
  if (ComponentState().Contains(csDestroying)) return;
  std::vector<TChangeLink*> links = FLinks;  // a handler may unregister itself
  // The lookup in the live FLinks skips a link that an earlier handler removed, since it may
  // already be destroyed. A link registered during the loop is first told at the next change.
  for (TChangeLink* l : links)
    if (std::find(FLinks.begin(), FLinks.end(), l) != FLinks.end()) l->Change();
  if (FOnChange) FOnChange(this);
}

void TCustomImageList::BeginUpdate() { ++FUpdateCount; }
void TCustomImageList::EndUpdate() {
  // An EndUpdate without its BeginUpdate is ignored, so the count cannot go negative and later
  // updates still pair up.
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0 && FChangedInUpdate) {
    // Cleared before Change, so a handler that opens an update of its own starts with a fresh
    // flag.
    FChangedInUpdate = false;
    Change();
  }
}

void TCustomImageList::RegisterChanges(TChangeLink* Value) {
  if (!Value) return;
  Value->SetSender(this);
  // Registering a link twice keeps one entry, so it is called once per change.
  if (std::find(FLinks.begin(), FLinks.end(), Value) == FLinks.end()) FLinks.push_back(Value);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* Value) {
  auto it = std::find(FLinks.begin(), FLinks.end(), Value);
  // A link that is not registered here keeps its sender, which may be another list.
  if (it == FLinks.end()) return;
  FLinks.erase(it);
  Value->SetSender(nullptr);
}

// A new width drops the images, because their arrays are laid out for the old one and DoDraw
// passes them on with the current FWidth. An unchanged width, after raising values below 1 to 1,
// returns before anything is lost.
void TCustomImageList::SetWidth(Integer Value) {
  Value = std::max(1, Value);
  if (Value == FWidth) return;
  FWidth = Value;
  FImages.clear();
  Changed();
}

void TCustomImageList::SetHeight(Integer Value) {
  Value = std::max(1, Value);
  if (Value == FHeight) return;
  FHeight = Value;
  FImages.clear();
  Changed();
}

void TCustomImageList::SetBkColor(TColor Value) {
  if (FBkColor == Value) return;
  FBkColor = Value;
  Changed();
}
void TCustomImageList::SetBlendColor(TColor Value) {
  if (FBlendColor == Value) return;
  FBlendColor = Value;
  Changed();
}
void TCustomImageList::SetDrawingStyle(TDrawingStyle Value) {
  if (FDrawingStyle == Value) return;
  FDrawingStyle = Value;
  Changed();
}
void TCustomImageList::SetImageType(TImageType Value) {
  if (FImageType == Value) return;
  FImageType = Value;
  Changed();
}
// The stored masks stay as they are; DoDraw ignores them while FMasked is false, so setting it
// again brings the hidden pixels back.
void TCustomImageList::SetMasked(bool Value) {
  if (FMasked == Value) return;
  FMasked = Value;
  Changed();
}

// AllowCount also admits the position just past the end, for inserting there: with 3 images, index
// 3 passes for Insert but raises for Delete.
void TCustomImageList::CheckIndex(Integer Index, bool AllowCount) const {
  Integer limit = Count() + (AllowCount ? 1 : 0);
  if (Index < 0 || Index >= limit)
    throw EInvalidOperation("Invalid image list index %d", {Index});
}

// Cuts the top FHeight rows into cells of FWidth columns, left to right. With FWidth 16, a bitmap
// 50 wide gives 3 images and its last 2 columns are dropped; one 10 wide still gives 1 image. A
// null or empty bitmap gives no images, which callers treat as nothing to do.
std::vector<TCustomImageList::TImage> TCustomImageList::Split(TBitmap* Image, TBitmap* Mask,
                                                              bool UseColor, TColor MaskColor) {
  std::vector<TImage> r;
  if (!Image || Image->Empty()) return r;
  uint32_t key = 0;
  if (UseColor) {
    TColor c = MaskColor == clDefault ? Image->TransparentColorAuto() : MaskColor;
    // Brought into pixel layout, with system colours resolved, so it can be compared directly with
    // the scan line values.
    key = ToPixel(ColorToRGB(c) & kRGB);
  }
  Integer n = std::max(1, Image->Width() / FWidth);
  for (Integer k = 0; k < n; ++k) {
    TImage img;
    img.Pixels.assign(static_cast<size_t>(FWidth) * FHeight, 0);
    // Everything starts hidden, so the parts of a cell that lie outside the bitmap stay hidden.
    img.Mask.assign(img.Pixels.size(), 0);
    for (Integer y = 0; y < FHeight && y < Image->Height(); ++y) {
      const uint32_t* row = Image->ScanLine(y);
      const uint32_t* mrow =
          (Mask && !Mask->Empty() && y < Mask->Height()) ? Mask->ScanLine(y) : nullptr;
      for (Integer x = 0; x < FWidth; ++x) {
        Integer sx = k * FWidth + x;
        if (sx >= Image->Width()) break;
        size_t i = static_cast<size_t>(y) * FWidth + x;
        uint32_t p = row[sx] & kRGB;
        img.Pixels[i] = p;
        bool show = true;
        // White in the mask hides the pixel and any other colour shows it; pixels beyond the
        // mask's edges are shown.
        if (mrow && sx < Mask->Width()) show = (mrow[sx] & kRGB) != kRGB;
        if (UseColor) show = p != key;
        img.Mask[i] = show ? 1 : 0;
      }
    }
    r.push_back(std::move(img));
  }
  return r;
}

// Returns the index of the first image added, or -1 when there was nothing to add: a strip of 3
// images added to a list of 4 returns 4.
Integer TCustomImageList::Add(TBitmap* Image, TBitmap* Mask) {
  auto imgs = Split(Image, Mask, false, clNone);
  if (imgs.empty()) return -1;
  Integer first = Count();
  for (auto& i : imgs) FImages.push_back(std::move(i));
  Changed();
  return first;
}

Integer TCustomImageList::AddMasked(TBitmap* Image, TColor MaskColor) {
  auto imgs = Split(Image, nullptr, true, MaskColor);
  if (imgs.empty()) return -1;
  Integer first = Count();
  for (auto& i : imgs) FImages.push_back(std::move(i));
  Changed();
  return first;
}

void TCustomImageList::Insert(Integer Index, TBitmap* Image, TBitmap* Mask) {
  // Checked before the bitmap is looked at, so a bad index raises even when the bitmap is empty.
  CheckIndex(Index, true);
  auto imgs = Split(Image, Mask, false, clNone);
  if (imgs.empty()) return;
  FImages.insert(FImages.begin() + Index, std::make_move_iterator(imgs.begin()),
                 std::make_move_iterator(imgs.end()));
  Changed();
}

void TCustomImageList::InsertMasked(Integer Index, TBitmap* Image, TColor MaskColor) {
  CheckIndex(Index, true);
  auto imgs = Split(Image, nullptr, true, MaskColor);
  if (imgs.empty()) return;
  FImages.insert(FImages.begin() + Index, std::make_move_iterator(imgs.begin()),
                 std::make_move_iterator(imgs.end()));
  Changed();
}

// Only the first image cut from the bitmap is used, however wide it is; the count stays the same.
void TCustomImageList::Replace(Integer Index, TBitmap* Image, TBitmap* Mask) {
  CheckIndex(Index, false);
  auto imgs = Split(Image, Mask, false, clNone);
  if (imgs.empty()) return;
  FImages[static_cast<size_t>(Index)] = std::move(imgs.front());
  Changed();
}

void TCustomImageList::ReplaceMasked(Integer Index, TBitmap* NewImage, TColor MaskColor) {
  CheckIndex(Index, false);
  auto imgs = Split(NewImage, nullptr, true, MaskColor);
  if (imgs.empty()) return;
  FImages[static_cast<size_t>(Index)] = std::move(imgs.front());
  Changed();
}

// Index -1 deletes all images.
void TCustomImageList::Delete(Integer Index) {
  if (Index == -1) {
    Clear();
    return;
  }
  CheckIndex(Index, false);
  FImages.erase(FImages.begin() + Index);
  // Overlay slots hold image indexes, so they follow the shift: after deleting image 2, a slot
  // holding 2 is freed and one holding 5 holds 4.
  for (Integer& o : FOverlays) {
    if (o == Index) o = -1;
    else if (o > Index) --o;
  }
  Changed();
}

void TCustomImageList::Clear() {
  if (FImages.empty()) return;
  FImages.clear();
  std::fill(std::begin(FOverlays), std::end(FOverlays), -1);
  Changed();
}

// NewIndex is the position the image has afterwards: moving 0 to 2 in A B C D gives B C A D. Both
// indexes are checked before the erase, so a bad one cannot lose the image.
void TCustomImageList::Move(Integer CurIndex, Integer NewIndex) {
  if (CurIndex == NewIndex) return;
  CheckIndex(CurIndex, false);
  CheckIndex(NewIndex, false);
  TImage img = std::move(FImages[static_cast<size_t>(CurIndex)]);
  FImages.erase(FImages.begin() + CurIndex);
  FImages.insert(FImages.begin() + NewIndex, std::move(img));
  Changed();
}

bool TCustomImageList::Overlay(Integer ImageIndex, Integer OverlayIndex) {
  if (ImageIndex < 0 || ImageIndex >= Count() || OverlayIndex < 0 || OverlayIndex > 15) return false;
  FOverlays[OverlayIndex] = ImageIndex;
  return true;
}

// Builds a colour buffer and a coverage flag per pixel, then hands both to PutPixels. The mask
// style is handled first and so takes precedence over the disabled look; a bad index or null
// canvas draws nothing.
void TCustomImageList::DoDraw(Integer Index, TCanvas* Canvas, Integer X, Integer Y, UINT Style,
                              bool Enabled) {
  if (Index < 0 || Index >= Count() || !Canvas) return;
  const TImage& img = FImages[static_cast<size_t>(Index)];
  size_t n = img.Pixels.size();
  std::vector<uint32_t> buf(n);
  std::vector<uint8_t> covered(n, 0);
  if (Style & ILD_MASK) {
    for (size_t i = 0; i < n; ++i) {
      // Shown pixels are black and hidden ones white, the convention Split reads; with masking off
      // the whole cell is black.
      buf[i] = (!FMasked || img.Mask[i]) ? 0 : kRGB;
      covered[i] = 1;
    }
    Canvas->PutPixels(X, Y, FWidth, FHeight, buf.data(), covered.data());
    return;
  }
  // A background of clNone means transparent even without the style flag.
  bool transparent = (Style & ILD_TRANSPARENT) || FBkColor == clNone;
  uint32_t bk = ToPixel(ColorToRGB(FBkColor) & kRGB);
  if (!Enabled) {
    // The disabled look: the image's ink (every shown pixel that is not white) embossed.
    uint32_t hi = ToPixel(GetSysColor(COLOR_BTNHIGHLIGHT)), sh = ToPixel(GetSysColor(COLOR_BTNSHADOW));
    if (!transparent)
      for (size_t i = 0; i < n; ++i)
        if (FMasked && !img.Mask[i]) {
          buf[i] = bk;
          covered[i] = 1;
        }
    // The background goes out first because buf and covered are reused for the embossing below.
    if (!transparent) Canvas->PutPixels(X, Y, FWidth, FHeight, buf.data(), covered.data());
    for (size_t i = 0; i < n; ++i) {
      covered[i] = (!FMasked || img.Mask[i]) && img.Pixels[i] != kRGB;
      buf[i] = hi;
    }
    // The highlight is drawn one pixel right and down, then the shadow in place over it, so the
    // highlight remains only where the shadow does not cover it.
    Canvas->PutPixels(X + 1, Y + 1, FWidth, FHeight, buf.data(), covered.data());
    std::fill(buf.begin(), buf.end(), sh);
    Canvas->PutPixels(X, Y, FWidth, FHeight, buf.data(), covered.data());
    return;
  }
  // Counted in quarters for Blend: 2 is half, 1 is a quarter. When both flags are set, the 50
  // percent blend wins.
  Integer blend = (Style & ILD_BLEND50) ? 2 : (Style & ILD_BLEND25) ? 1 : 0;
  uint32_t bc = ToPixel(ColorToRGB(FBlendColor == clNone ? clHighlight : FBlendColor) & kRGB);
  for (size_t i = 0; i < n; ++i) {
    if (!FMasked || img.Mask[i]) {
      buf[i] = blend ? Blend(img.Pixels[i], bc, blend) : img.Pixels[i];
      covered[i] = 1;
    } else if (!transparent) {
      // Hidden pixels take the background colour; in transparent drawing they stay uncovered.
      buf[i] = bk;
      covered[i] = 1;
    }
  }
  Canvas->PutPixels(X, Y, FWidth, FHeight, buf.data(), covered.data());
  // The slot number sits in the style from bit 8 up, so 0x300 there means slot 3; 0 means no
  // overlay.
  UINT ov = (Style & ILD_OVERLAYMASK) >> 8;
  // The overlay is drawn with ILD_TRANSPARENT alone, which leaves the image beneath visible and
  // carries no slot number, so the recursion stops after one level.
  if (ov > 0 && ov < 16 && FOverlays[ov] >= 0 && FOverlays[ov] != Index)
    DoDraw(FOverlays[ov], Canvas, X, Y, ILD_TRANSPARENT, Enabled);
}

void TCustomImageList::Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, bool Enabled) {
  Draw(Canvas, X, Y, Index, FDrawingStyle, FImageType, Enabled);
}

void TCustomImageList::Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index,
                            TDrawingStyle ADrawingStyle, TImageType AImageType, bool Enabled) {
  if (!Canvas || Index < 0 || Index >= Count()) return;
  // Indexed by the TDrawingStyle value, so the entries must keep the enum's order.
  static constexpr UINT kStyles[] = {ILD_FOCUS, ILD_SELECTED, ILD_NORMAL, ILD_TRANSPARENT};
  UINT style = kStyles[ADrawingStyle];
  if (AImageType == itMask) style |= ILD_MASK;
  DoDraw(Index, Canvas->Handle(), X, Y, style, Enabled);
}

void TCustomImageList::DrawOverlay(TCanvas* Canvas, Integer X, Integer Y, Integer ImageIndex,
                                   Integer OverlayIndex, bool Enabled) {
  if (!Canvas || OverlayIndex < 0 || OverlayIndex > 15) return;
  static constexpr UINT kStyles[] = {ILD_FOCUS, ILD_SELECTED, ILD_NORMAL, ILD_TRANSPARENT};
  // The slot travels inside the style, and DoDraw looks up the image registered for it with
  // Overlay.
  UINT style = kStyles[FDrawingStyle] | IndexToOverlayMask(static_cast<UINT>(OverlayIndex));
  if (FImageType == itMask) style |= ILD_MASK;
  DoDraw(ImageIndex, Canvas->Handle(), X, Y, style, Enabled);
}

// Returns false for a null DC or a bad index instead of raising.
bool TCustomImageList::DrawIndex(HDC DC, Integer Index, Integer X, Integer Y, UINT Style,
                                 bool Enabled) {
  if (!DC || Index < 0 || Index >= Count()) return false;
  DoDraw(Index, DC, X, Y, Style, Enabled);
  return true;
}

bool TCustomImageList::GetBitmap(Integer Index, TBitmap* Image) {
  if (!Image || Index < 0 || Index >= Count()) return false;
  Image->SetSize(FWidth, FHeight);
  // Hidden pixels get BkColor; when that is clNone they are not drawn and keep what the bitmap
  // held.
  DoDraw(Index, Image->Canvas()->Handle(), 0, 0, ILD_NORMAL, true);
  return true;
}

// The result can be given to Add as its Mask, since white stands for hidden in both.
bool TCustomImageList::GetMask(Integer Index, TBitmap* Mask) {
  if (!Mask || Index < 0 || Index >= Count()) return false;
  Mask->SetSize(FWidth, FHeight);
  Mask->SetPixelFormat(pf1bit);
  DoDraw(Index, Mask->Canvas()->Handle(), 0, 0, ILD_MASK, true);
  return true;
}

void TCustomImageList::Assign(TPersistent* Source) {
  if (auto* l = dynamic_cast<TCustomImageList*>(Source)) {
    // Changed inside the update only sets the flag, so listeners hear once, after all fields are
    // copied. The fields are written directly because SetWidth and SetHeight would clear images.
    // Links and OnChange are not copied.
    BeginUpdate();
    FWidth = l->FWidth;
    FHeight = l->FHeight;
    FAllocBy = l->FAllocBy;
    FBkColor = l->FBkColor;
    FBlendColor = l->FBlendColor;
    FDrawingStyle = l->FDrawingStyle;
    FImageType = l->FImageType;
    FMasked = l->FMasked;
    FShareImages = l->FShareImages;
    FImages = l->FImages;
    std::copy(std::begin(l->FOverlays), std::end(l->FOverlays), std::begin(FOverlays));
    Changed();
    EndUpdate();
    return;
  }
  TComponent::Assign(Source);
}

void TCustomImageList::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  // The last argument tells the filer whether there is data, which an empty list does not have.
  Filer->DefineBinaryProperty(
      "Bitmap", [this](TStream* s) { ReadData(s); }, [this](TStream* s) { WriteData(s); },
      Count() > 0);
}

// Layout: the tag "LUIL", the number 1, width, height and count, then for a non-empty list two BMP
// files, colours and mask, each preceded by its length. ReadData expects exactly this order.
void TCustomImageList::WriteData(TStream* Stream) {
  auto put = [&](Integer v) { Stream->WriteBuffer(&v, 4); };
  Stream->WriteBuffer("LUIL", 4);
  put(1);
  put(FWidth);
  put(FHeight);
  put(Count());
  if (FImages.empty()) return;
  Integer w = FWidth * Count();
  std::vector<uint32_t> strip(static_cast<size_t>(w) * FHeight), mask(strip.size());
  for (Integer k = 0; k < Count(); ++k)
    for (Integer y = 0; y < FHeight; ++y)
      for (Integer x = 0; x < FWidth; ++x) {
        // i is the place within one image, o within the strip. With 3 images 16 wide (w = 48),
        // pixel x 5, y 2 of image 1 has i = 2*16 + 5 = 37 and o = 2*48 + 16 + 5 = 117.
        size_t i = static_cast<size_t>(y) * FWidth + x, o = static_cast<size_t>(y) * w + k * FWidth + x;
        strip[o] = FImages[static_cast<size_t>(k)].Pixels[i];
        mask[o] = FImages[static_cast<size_t>(k)].Mask[i] ? 0 : kRGB;
      }
  for (const String& b : {EncodeBmp(strip.data(), w, w, FHeight, pf24bit),
                          EncodeBmp(mask.data(), w, w, FHeight, pf1bit)}) {
    put(static_cast<Integer>(b.size()));
    Stream->WriteBuffer(b.data(), static_cast<Integer>(b.size()));
  }
}

// Decodes into local variables and touches the list only at the end, so bad data leaves the list
// as it was.
void TCustomImageList::ReadData(TStream* Stream) {
  auto get = [&]() {
    Integer v = 0;
    if (Stream->Read(&v, 4) != 4) BadData();
    return v;
  };
  char magic[4];
  if (Stream->Read(magic, 4) != 4 || std::memcmp(magic, "LUIL", 4) != 0) BadData();
  if (get() != 1) BadData();
  Integer w = get(), h = get(), n = get();
  // Limits are checked before any pixel memory is taken. The strip width is computed in 64 bits so
  // that a huge count cannot wrap around; images 16 wide may number up to 2047 (32752 pixels).
  if (w < 1 || h < 1 || n < 0 || w > 4096 || h > 4096 || static_cast<Int64>(w) * n > 32767)
    BadData();
  std::vector<TImage> images;
  if (n > 0) {
    TBmpImage parts[2];
    for (TBmpImage& part : parts) {
      Integer len = get();
      // Compared with what the stream still holds before the buffer is allocated, so a false
      // length cannot demand a huge one.
      if (len <= 0 || len > Stream->Size() - Stream->Position()) BadData();
      String b(static_cast<size_t>(len), '\0');
      Stream->ReadBuffer(b.data(), len);
      try {
        part = DecodeBmp(reinterpret_cast<const Byte*>(b.data()), b.size(), true);
      } catch (const EInvalidGraphic&) {
        // Same exception type, but with the image list's message in place of the BMP one.
        BadData();
      }
      // The loops below index both strips by w, h and n, so a strip of another size would be read
      // out of bounds.
      if (part.Width != w * n || part.Height != h) BadData();
    }
    for (Integer k = 0; k < n; ++k) {
      TImage img;
      img.Pixels.resize(static_cast<size_t>(w) * h);
      img.Mask.resize(img.Pixels.size());
      for (Integer y = 0; y < h; ++y)
        for (Integer x = 0; x < w; ++x) {
          size_t i = static_cast<size_t>(y) * w + x, o = static_cast<size_t>(y) * w * n + k * w + x;
          img.Pixels[i] = parts[0].Pixels[o] & kRGB;
          img.Mask[i] = (parts[1].Pixels[o] & kRGB) == kRGB ? 0 : 1;
        }
      images.push_back(std::move(img));
    }
  }
  // Set directly: SetWidth and SetHeight would clear the images and notify separately, whereas
  // here one Changed follows.
  FWidth = w;
  FHeight = h;
  FImages = std::move(images);
  Changed();
}

// ---- TImageList -------------------------------------------------------------------------------

TClass TImageList::StaticClass() {
  // The base class publishes no properties; they are added here and go through the setters, so
  // setting Width or Height by name also drops the images when the value changes.
  static TClass C =
      TClassBuilder<TImageList>("TImageList", TCustomImageList::StaticClass())
          .Prop<&TImageList::AllocBy, &TImageList::SetAllocBy>("AllocBy", TypeInfoOf<Integer>())
          .Default(4)
          .Prop<&TImageList::BlendColor, &TImageList::SetBlendColor>("BlendColor", TypeInfo_TColor())
          .Default(clNone)
          .Prop<&TImageList::BkColor, &TImageList::SetBkColor>("BkColor", TypeInfo_TColor())
          .Default(clNone)
          .Prop<&TImageList::DrawingStyle, &TImageList::SetDrawingStyle>("DrawingStyle",
                                                                         TypeInfo_TDrawingStyle())
          .Default(dsNormal)
          .Prop<&TImageList::Height, &TImageList::SetHeight>("Height", TypeInfoOf<Integer>())
          .Default(16)
          .Prop<&TImageList::ImageType, &TImageList::SetImageType>("ImageType", TypeInfo_TImageType())
          .Default(itImage)
          .Prop<&TImageList::Masked, &TImageList::SetMasked>("Masked", TypeInfoOf<bool>())
          .Default(true)
          .Prop<&TImageList::ShareImages, &TImageList::SetShareImages>("ShareImages",
                                                                       TypeInfoOf<bool>())
          .Default(false)
          .Prop<&TImageList::Width, &TImageList::SetWidth>("Width", TypeInfoOf<Integer>())
          .Default(16)
          .Prop<&TImageList::OnChange, &TImageList::SetOnChange>("OnChange", TypeInfo_TNotifyEvent())
          .Build();
  return C;
}

// A null list returns false, just as DrawIndex does for a null DC or a bad index.
bool ImageList_Draw(HIMAGELIST List, Integer Index, HDC DC, Integer X, Integer Y, UINT Style) {
  return List && List->DrawIndex(DC, Index, X, Y, Style);
}

Integer ImageList_GetImageCount(HIMAGELIST List) { return List ? List->Count() : 0; }

// The graphic classes are included because a streamed TPicture names the class of the graphic it
// holds.
void RegisterGraphicsClasses() {
  RegisterClasses({TFont::StaticClass(), TPen::StaticClass(), TBrush::StaticClass(),
                   TPicture::StaticClass(), TBitmap::StaticClass(), TJPEGImage::StaticClass(),
                   TImageList::StaticClass()});
}
