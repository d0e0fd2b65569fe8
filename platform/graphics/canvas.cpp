// TCanvas: tool selection, device context state, and the raster core that writes pixels.
//
// Sections: construction and surface; device context state and clipping; the raster core
// (paints, raster operations, fills, masks); the drawing operations; blits; the windowing API
// calls. Text lives in canvas_text.cpp.
#include "platform/graphics/canvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/graphics/fontcache.h"
#include "platform/graphics/graphic.h"

namespace {

// COLORREF ($00BBGGRR) <-> pixel ($00RRGGBB, cairo's 32-bit layout in native order).
inline uint32_t ToPixel(COLORREF c) {
  // Swaps the outer bytes and clears the top one: red is $000000FF as a COLORREF and $00FF0000 as
  // a pixel. ToColorRef does the same swap back.
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF ToColorRef(uint32_t p) {
  return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
}
constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kRGB = 0x00FFFFFFu;

inline uint32_t ToMono(uint32_t p) {
  // The threshold is half of 3 * 255 = 765, rounded up, with the channels weighted equally. Grey
  // 128 sums to 384 and turns white; grey 127 sums to 381 and turns black.
  Integer sum = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
  return sum >= 383 ? kRGB : 0;
}

// The binary raster operations: R2 code - 1 is the truth table over (pen, destination).
inline uint32_t ApplyRop2(Integer code, uint32_t p, uint32_t d) {
  // The named cases are shortcuts for common codes and give what the table gives. For R2_XORPEN
  // the table index is 6, so bits 1 and 2 select (~p & d) | (p & ~d). Results may have the top
  // byte set; callers mask it with kRGB.
  switch (code) {
    case R2_COPYPEN: return p;
    case R2_XORPEN: return p ^ d;
    case R2_NOT: return ~d;
    case R2_NOP: return d;
    default: break;
  }
  unsigned t = static_cast<unsigned>(code - 1) & 15;
  uint32_t r = 0;
  if (t & 1) r |= ~p & ~d;
  if (t & 2) r |= ~p & d;
  if (t & 4) r |= p & ~d;
  if (t & 8) r |= p & d;
  return r;
}

// The ternary raster operations: bit (P*4 + S*2 + D) of the code's third byte.
inline uint32_t ApplyRop3(DWORD rop, uint32_t p, uint32_t s, uint32_t d) {
  switch (rop) {
    case SRCCOPY: return s;
    case SRCINVERT: return s ^ d;
    case SRCAND: return s & d;
    case SRCPAINT: return s | d;
    case PATCOPY: return p;
    case DSTINVERT: return ~d;
    case PATINVERT: return p ^ d;
    default: break;
  }
  // Each set bit adds the pixels with one combination of pattern, source and destination. SRCAND's
  // byte 0x88 has bits 3 and 7, which are S and D both set with P clear or set, so the pattern
  // drops out.
  unsigned t = (rop >> 16) & 0xFF;
  uint32_t r = 0;
  for (unsigned i = 0; i < 8; ++i) {
    if (!((t >> i) & 1)) continue;
    uint32_t term = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    r |= term;
  }
  return r;
}
// An operand matters when flipping it changes the truth table. Shifting by 2 lines up the entries
// with the source bit set against those with it clear; RopUsesPattern shifts by 4 for the pattern
// bit. SRCCOPY's byte 0xCC differs in the first test and not in the second.
inline bool RopUsesSource(DWORD rop) { return (((rop >> 2) ^ rop) & 0x330000) != 0; }
inline bool RopUsesPattern(DWORD rop) { return (((rop >> 4) ^ rop) & 0x0F0000) != 0; }

// 8 x 8 hatches, one byte per row, bit 7 - x. A set bit draws the brush colour.
constexpr Byte kHatches[6][8] = {
    {0xFF, 0, 0, 0, 0, 0, 0, 0},                                // bsHorizontal
    {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},           // bsVertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},           // bsFDiagonal  (\)
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},           // bsBDiagonal  (/)
    {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},           // bsCross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},           // bsDiagCross
};

// Dash patterns of cosmetic pens, in pixels: on, off, on, off...
struct TDash {
  Integer Count;
  Integer Steps[6];
};
// Looked up as style - psDash, so the rows must stay in the order of the pen style enumeration.
constexpr TDash kDashes[] = {
    {2, {18, 6}},                 // psDash
    {2, {3, 3}},                  // psDot
    {4, {9, 6, 3, 6}},            // psDashDot
    {6, {9, 3, 3, 3, 3, 3}},      // psDashDotDot
};
// Reduces the step to one pattern period, then walks the lengths; even positions are dashes and
// odd ones gaps. For psDash the period is 24: step 20 leaves 2 after the 18-pixel dash and falls
// in the gap. Styles outside the dashed range are drawn solid.
bool DashOn(TPenStyle style, Integer step) {
  if (style < psDash || style > psDashDotDot) return true;
  const TDash& d = kDashes[style - psDash];
  Integer total = 0;
  for (Integer i = 0; i < d.Count; ++i) total += d.Steps[i];
  Integer s = step % total;
  for (Integer i = 0; i < d.Count; ++i) {
    if (s < d.Steps[i]) return (i % 2) == 0;
    s -= d.Steps[i];
  }
  return true;
}

// Cuts the segment A-B to the box (Liang-Barsky), rounding the new ends to whole pixels; false
// when nothing of it is inside. Lines that stay inside the box are never changed, so their
// pixels are exact; a line reaching far outside is walked only where it can show.
bool ClipSegment(TPoint& A, TPoint& B, const TRect& Box) {
  double x0 = A.X, y0 = A.Y, dx = double(B.X) - A.X, dy = double(B.Y) - A.Y;
  double t0 = 0, t1 = 1;
  // The four entries are the left, right, top and bottom edges. A negative p means the segment
  // enters through that edge as t grows, a positive one that it leaves. The box excludes Right and
  // Bottom, hence the - 1 in q.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - Box.Left, Box.Right - 1 - x0, y0 - Box.Top, Box.Bottom - 1 - y0};
  for (int i = 0; i < 4; ++i) {
    // The segment is parallel to this edge: it is either wholly beyond it or not limited by it,
    // and dividing by zero is avoided.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  // From (-10, 0) to (10, 0) with a box whose Left is 0 and Right 5, t0 becomes 0.5 and t1 0.7,
  // giving the ends 0 and 4. Both ends are computed before A and B are overwritten.
  TPoint a{static_cast<Integer>(std::lround(x0 + t0 * dx)), static_cast<Integer>(std::lround(y0 + t0 * dy))};
  TPoint b{static_cast<Integer>(std::lround(x0 + t1 * dx)), static_cast<Integer>(std::lround(y0 + t1 * dy))};
  A = a;
  B = b;
  return true;
}

TRect Normalized(Integer x1, Integer y1, Integer x2, Integer y2) {
  return TRect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

}  // namespace

// What a fill writes at a pixel: a solid colour, a hatch over an optional background, or a
// tiled bitmap.
struct TCanvas::TPaint {
  // Kind decides which of the other fields count. Hatch and Tile are borrowed pointers, so a tile
  // paint must not outlive the bitmap it was made from or a change of its pixels' storage.
  enum TKind { pkSolid, pkHatch, pkTile } Kind = pkSolid;
  uint32_t Color = 0;
  uint32_t Back = 0;
  bool Opaque = false;
  const Byte* Hatch = nullptr;
  const uint32_t* Tile = nullptr;
  Integer TileW = 0, TileH = 0, TileStride = 0;
  bool TileMono = false;
  uint32_t MonoFore = 0, MonoBack = 0;
  // Whether the paint writes (x, y) at all (a transparent hatch leaves gaps).
  bool Covers(Integer x, Integer y) const {
    // A writer asks Covers before At where gaps must stay untouched, because At still returns Back
    // for the gap of a transparent hatch.
    if (Kind != pkHatch || Opaque) return true;
    return (Hatch[y & 7] >> (7 - (x & 7))) & 1;
  }
  uint32_t At(Integer x, Integer y) const {
    switch (Kind) {
      case pkSolid: return Color;
      case pkHatch: return ((Hatch[y & 7] >> (7 - (x & 7))) & 1) ? Color : Back;
      case pkTile: {
        // The second modulo keeps negative coordinates in range: x = -3 with a width of 8 gives
        // -3, then 5. Tiles and hatches are anchored at the device origin rather than at the
        // filled rectangle, so neighbouring fills line up.
        Integer tx = ((x % TileW) + TileW) % TileW, ty = ((y % TileH) + TileH) % TileH;
        uint32_t p = Tile[ty * TileStride + tx] & kRGB;
        // In a monochrome tile, black pixels take the foreground colour and non-black ones the
        // background.
        if (TileMono) return p ? MonoBack : MonoFore;
        return p;
      }
    }
    return Color;
  }
};

// ---- construction and surface ----------------------------------------------------------

TClass TCanvas::StaticClass() {
  static TClass C = TClassBuilder<TCanvas>("TCanvas", TPersistent::StaticClass()).Build();
  return C;
}

TCanvas::TCanvas() : FFont(New<TFont>()), FPen(New<TPen>()), FBrush(New<TBrush>()) {
  // The three tools report changes by dropping a validity flag, nothing more. The Require methods
  // copy the tool's settings into FDC at the next use, so a series of changes costs one update.
  FFont->SetOnChange([this](TObject*) { FFontValid = false; });
  FPen->SetOnChange([this](TObject*) { FPenValid = false; });
  FBrush->SetOnChange([this](TObject*) { FBrushValid = false; });
}

TCanvas::TCanvas(cairo_surface_t* ASurface) : TCanvas() { SetSurface(ASurface); }

// The drawing context goes before the surface it may refer to, and the surface call gives back the
// reference taken in SetSurface.
TCanvas::~TCanvas() {
  if (FCairo) cairo_destroy(FCairo);
  if (FSurface) cairo_surface_destroy(FSurface);
  FFont->Free();
  FPen->Free();
  FBrush->Free();
}

// Validates before changing anything, so a refused surface leaves the canvas as it was. A null
// surface detaches the canvas and makes its size 0.
void TCanvas::SetSurface(cairo_surface_t* ASurface) {
  if (ASurface) {
    if (cairo_surface_get_type(ASurface) != CAIRO_SURFACE_TYPE_IMAGE)
      throw EInvalidGraphicOperation("A canvas draws on image surfaces only");
    cairo_format_t f = cairo_image_surface_get_format(ASurface);
    if (f != CAIRO_FORMAT_RGB24 && f != CAIRO_FORMAT_ARGB32)
      throw EInvalidGraphicOperation("A canvas draws on 32-bit image surfaces only");
    // The new reference is taken before the old one is released; otherwise setting the surface
    // already held could destroy it in between.
    cairo_surface_reference(ASurface);
  }
  if (FCairo) cairo_destroy(FCairo);
  FCairo = nullptr;
  if (FSurface) cairo_surface_destroy(FSurface);
  FSurface = ASurface;
  FWidth = FSurface ? cairo_image_surface_get_width(FSurface) : 0;
  FHeight = FSurface ? cairo_image_surface_get_height(FSurface) : 0;
  // FStride counts 32-bit pixels, not bytes, so the pixel loops can index rows directly.
  FStride = FSurface ? cairo_image_surface_get_stride(FSurface) / 4 : 0;
  // State saved for the old surface means nothing on the new one: origins, clips and saved levels
  // are dropped, and the tools are marked for copying into the fresh FDC.
  FDC = TDCState();
  FSaved.clear();
  FHasBaseClip = false;
  FBaseClip = TRegion();
  FFontValid = FPenValid = FBrushValid = false;
  UpdateEffectiveClip();
}

// This version always throws, so RequireSurface does not return false by way of it.
void TCanvas::CreateHandle() {
  throw EInvalidOperation("Canvas does not allow drawing");
}

bool TCanvas::RequireSurface() {
  if (!FSurface) CreateHandle();
  // Tested again after CreateHandle, so drawing goes on if that call attached a surface. The
  // drawing methods still handle false.
  return FSurface != nullptr;
}

void TCanvas::RequireFont() {
  // While the flag holds, a text colour set through SetDCTextColor stays in force; the next change
  // to the font, or Refresh, replaces it with the font's colour.
  if (FFontValid && FFontData) return;
  FFontData = AcquireFontData(FFont);
  FDC.TextColor = ColorToRGB(FFont->Color()) & kRGB;
  FFontValid = true;
}

void TCanvas::RequirePen() {
  if (FPenValid) return;
  FDC.Rop2 = PenModeToROP2(FPen->Mode());
  FPenValid = true;
}

void TCanvas::RequireBrush() {
  if (FBrushValid) return;
  COLORREF c = ColorToRGB(FBrush->Color()) & kRGB;
  // A solid brush makes its own colour the background and turns on opaque mode, which gaps in
  // dashed lines and text backgrounds go by. Like the font's colour, these override direct
  // settings only when the brush was marked as changed.
  if (FBrush->Style() == bsSolid) {
    FDC.BkColor = c;
    FDC.BkMode = OPAQUE;
  } else {
    // Nothing should use the background colour while the mode is transparent; it is set
    // to the inverse so that a hatch never draws in its own colour on its background.
    FDC.BkColor = ~c & kRGB;
    FDC.BkMode = TRANSPARENT;
  }
  FBrushValid = true;
}

void TCanvas::RequireAll() {
  RequireFont();
  RequirePen();
  RequireBrush();
}

// A handle is the canvas itself. The tools are copied into FDC first, since the windowing API
// calls read that state without going through the Require methods.
HDC TCanvas::Handle() {
  RequireSurface();
  RequireAll();
  return this;
}

void TCanvas::Refresh() {
  // Makes the next use copy the tools again, which discards colours, modes and raster operations
  // that were set directly on the device context.
  FFontValid = FPenValid = FBrushValid = false;
}

void TCanvas::Changing() {
  if (FOnChanging) FOnChanging(this);
}
void TCanvas::Changed() {
  if (FOnChange) FOnChange(this);
}

// ---- device context state and clipping ------------------------------------------------------

COLORREF TCanvas::SetDCTextColor(COLORREF Value) {
  COLORREF old = FDC.TextColor;
  FDC.TextColor = Value & kRGB;
  return old;
}
COLORREF TCanvas::SetDCBkColor(COLORREF Value) {
  COLORREF old = FDC.BkColor;
  FDC.BkColor = Value & kRGB;
  return old;
}
// Returns the previous mode, or 0 for a value it refuses, in which case nothing changes. The
// raster operation and fill mode setters follow the same rule.
Integer TCanvas::SetDCBkMode(Integer Value) {
  if (Value != TRANSPARENT && Value != OPAQUE) return 0;
  Integer old = FDC.BkMode;
  FDC.BkMode = Value;
  return old;
}
Integer TCanvas::SetDCROP2(Integer Value) {
  if (Value < R2_BLACK || Value > R2_WHITE) return 0;
  Integer old = FDC.Rop2;
  FDC.Rop2 = Value;
  return old;
}
Integer TCanvas::SetDCPolyFillMode(Integer Value) {
  if (Value != ALTERNATE && Value != WINDING) return 0;
  Integer old = FDC.PolyFillMode;
  FDC.PolyFillMode = Value;
  return old;
}
void TCanvas::SetViewportOrg(TPoint Value) { FDC.ViewportOrg = Value; }
void TCanvas::SetWindowOrg(TPoint Value) { FDC.WindowOrg = Value; }

TRect TCanvas::ToDevice(const TRect& R) const {
  TPoint a = ToDevice(R.Left, R.Top), b = ToDevice(R.Right, R.Bottom);
  return TRect{a.X, a.Y, b.X, b.Y};
}
TRect TCanvas::ToLogical(const TRect& R) const {
  // Undoes the origin shift: with a viewport origin of 10 and a window origin of 3 the difference
  // is 7, so device 17 is logical 10.
  Integer dx = FDC.ViewportOrg.X - FDC.WindowOrg.X, dy = FDC.ViewportOrg.Y - FDC.WindowOrg.Y;
  return TRect{R.Left - dx, R.Top - dy, R.Right - dx, R.Bottom - dy};
}

// Must run after a change to the surface size, the base clip or FDC.Clip. Starting from the
// surface rectangle keeps FEffClip inside the pixel buffer, and the raster loops depend on that
// instead of checking bounds themselves.
void TCanvas::UpdateEffectiveClip() {
  FEffClip = TRegion(TRect{0, 0, FWidth, FHeight});
  if (FHasBaseClip) FEffClip = FEffClip.Intersect(FBaseClip);
  if (FDC.HasClip) FEffClip = FEffClip.Intersect(FDC.Clip);
}

// Takes the region in device coordinates, unlike IntersectClip and ExcludeClip, which convert
// theirs from logical ones. RGN_COPY with a null region removes the clip; the combining modes
// refuse null. The result describes the effective clip, so it also reflects the base clip and the
// surface edges.
Integer TCanvas::SelectClipRegion(const TRegion* Rgn, Integer Mode) {
  // Having no clip means the whole surface, so combining starts from that rectangle. Otherwise
  // RGN_DIFF would subtract from nothing.
  TRegion current = FDC.HasClip ? FDC.Clip : TRegion(TRect{0, 0, FWidth, FHeight});
  switch (Mode) {
    case RGN_COPY:
      FDC.HasClip = Rgn != nullptr;
      FDC.Clip = Rgn ? *Rgn : TRegion();
      break;
    case RGN_AND:
    case RGN_OR:
    case RGN_XOR:
    case RGN_DIFF:
      if (!Rgn) return RGN_ERROR;
      FDC.Clip = Mode == RGN_AND  ? current.Intersect(*Rgn)
                 : Mode == RGN_OR ? current.Union(*Rgn)
                 : Mode == RGN_XOR ? current.Xor(*Rgn)
                                   : current.Subtract(*Rgn);
      FDC.HasClip = true;
      break;
    default: return RGN_ERROR;
  }
  UpdateEffectiveClip();
  return RegionKind(FEffClip);
}

Integer TCanvas::IntersectClip(const TRect& R) {
  TRegion r(ToDevice(R));
  FDC.Clip = FDC.HasClip ? FDC.Clip.Intersect(r) : r;
  FDC.HasClip = true;
  UpdateEffectiveClip();
  return RegionKind(FEffClip);
}

Integer TCanvas::ExcludeClip(const TRect& R) {
  TRegion r(ToDevice(R));
  TRegion current = FDC.HasClip ? FDC.Clip : TRegion(TRect{0, 0, FWidth, FHeight});
  FDC.Clip = current.Subtract(r);
  FDC.HasClip = true;
  UpdateEffectiveClip();
  return RegionKind(FEffClip);
}

// The base clip is kept outside FDC, so neither SelectClipRegion nor RestoreState can widen
// drawing beyond it.
void TCanvas::SetBaseClip(const TRegion* Rgn) {
  FHasBaseClip = Rgn != nullptr;
  FBaseClip = Rgn ? *Rgn : TRegion();
  UpdateEffectiveClip();
}

// Returns the new depth, starting at 1, which can be passed to RestoreState to come back to this
// state.
Integer TCanvas::SaveState() {
  FSaved.push_back(FDC);
  return static_cast<Integer>(FSaved.size());
}

bool TCanvas::RestoreState(Integer Saved) {
  Integer n = static_cast<Integer>(FSaved.size());
  // With three saves, -1 becomes level 3 and -3 becomes level 1. Zero fails the range test below,
  // as does a level beyond the depth.
  Integer level = Saved < 0 ? n + Saved + 1 : Saved;  // -1: the last save
  if (level < 1 || level > n) return false;
  FDC = FSaved[static_cast<size_t>(level - 1)];
  // The restored level and those saved after it are removed, so the same number cannot be restored
  // twice without a new save.
  FSaved.resize(static_cast<size_t>(level - 1));
  UpdateEffectiveClip();
  return true;
}

TRect TCanvas::ClipRect() {
  return ToLogical(FEffClip.Bounds());
}

// ---- raster core ------------------------------------------------------------------------------

uint32_t* TCanvas::BeginPixels() {
  // The flush makes cairo finish pending drawing before the pixels are touched directly. A writer
  // must finish with EndPixels, which tells cairo that the memory has changed; a reader can leave
  // that out.
  cairo_surface_flush(FSurface);
  return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(FSurface));
}

void TCanvas::EndPixels() { cairo_surface_mark_dirty(FSurface); }

TCanvas::TPaint TCanvas::SolidPaint(COLORREF Color) const {
  TPaint p;
  p.Color = ToPixel(Color & kRGB);
  if (FMonochrome) p.Color = ToMono(p.Color);
  return p;
}

TCanvas::TPaint TCanvas::BrushPaint(const TBrush* Brush) const {
  TPaint p;
  // A non-empty bitmap wins over colour and style. The colours for mono tiles and hatch
  // backgrounds come from FDC, so RequireBrush should have run if they are to follow the canvas
  // brush.
  if (TBitmap* b = Brush->Bitmap(); b && !b->Empty()) {
    p.Kind = TPaint::pkTile;
    p.Tile = b->ScanLine(0);
    p.TileW = b->Width();
    p.TileH = b->Height();
    p.TileStride = b->ScanLineStride();
    p.TileMono = b->Monochrome();
    // A monochrome pattern takes the device context's colours, as the windowing API does.
    p.MonoFore = ToPixel(FDC.TextColor);
    p.MonoBack = ToPixel(FDC.BkColor);
    return p;
  }
  p.Color = ToPixel(ColorToRGB(Brush->Color()) & kRGB);
  if (FMonochrome) p.Color = ToMono(p.Color);
  if (Brush->Style() >= bsHorizontal && Brush->Style() <= bsDiagCross) {
    p.Kind = TPaint::pkHatch;
    // The table row is Style - bsHorizontal, so the table must keep the order of the brush styles.
    p.Hatch = kHatches[Brush->Style() - bsHorizontal];
    p.Opaque = FDC.BkMode == OPAQUE;
    p.Back = ToPixel(FDC.BkColor);
  }
  return p;
}

// Fills the part of a device rectangle that lies inside the effective clip. Plain solid copies go
// row by row through std::fill; other cases read the destination for the raster operation.
// Reversed rectangles count as empty and are not normalised here.
void TCanvas::FillDev(const TRect& R, const TPaint& Paint, Integer Rop2) {
  if (IsRectEmpty(R) || Rop2 == R2_NOP) return;
  uint32_t* px = BeginPixels();
  for (const TRect& c : FEffClip.Rects()) {
    TRect I;
    if (!IntersectRect(I, R, c)) continue;
    for (Integer y = I.Top; y < I.Bottom; ++y) {
      uint32_t* row = px + static_cast<ptrdiff_t>(y) * FStride;
      if (Paint.Kind == TPaint::pkSolid && Rop2 == R2_COPYPEN) {
        // SolidPaint has already reduced the colour on a monochrome canvas, so this path skips
        // ToMono. The alpha byte is set to opaque, as in the slower path.
        std::fill(row + I.Left, row + I.Right, Paint.Color | kOpaque);
        continue;
      }
      for (Integer x = I.Left; x < I.Right; ++x) {
        if (!Paint.Covers(x, y)) continue;
        uint32_t v = ApplyRop2(Rop2, Paint.At(x, y), row[x]) & kRGB;
        if (FMonochrome) v = ToMono(v);
        row[x] = v | kOpaque;
      }
    }
  }
  EndPixels();
}

void TCanvas::FillDevColor(const TRect& R, COLORREF Color) {
  FillDev(R, SolidPaint(Color), R2_COPYPEN);
}

void TCanvas::FillDevRegion(const TRegion& Rgn, const TPaint& Paint, Integer Rop2) {
  for (const TRect& r : Rgn.Rects()) FillDev(r, Paint, Rop2);
}

// Plots one pixel without the flush and dirty mark, which would be costly per pixel; PenLine puts
// them around the whole walk.
void TCanvas::PlotDev(Integer X, Integer Y, const TPaint& Paint, Integer Rop2) {
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return;
  if (!FEffClip.Contains(X, Y) || !Paint.Covers(X, Y)) return;
  uint32_t* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(FSurface));
  uint32_t& d = px[static_cast<ptrdiff_t>(Y) * FStride + X];
  uint32_t v = ApplyRop2(Rop2, Paint.At(X, Y), d) & kRGB;
  if (FMonochrome) v = ToMono(v);
  d = v | kOpaque;
}

// Mask holds one byte per pixel, row by row, with exactly the width of Bounds and no padding.
// Bounds may reach beyond the surface, because only its overlap with the clip is visited.
void TCanvas::ApplyMask(const std::vector<uint8_t>& Mask, const TRect& Bounds,
                        const TPaint& Paint, Integer Rop2) {
  Integer w = Bounds.Width();
  uint32_t* px = BeginPixels();
  for (const TRect& c : FEffClip.Rects()) {
    TRect I;
    if (!IntersectRect(I, Bounds, c)) continue;
    for (Integer y = I.Top; y < I.Bottom; ++y) {
      const uint8_t* m = Mask.data() + static_cast<size_t>(y - Bounds.Top) * w;
      uint32_t* row = px + static_cast<ptrdiff_t>(y) * FStride;
      for (Integer x = I.Left; x < I.Right; ++x) {
        if (!m[x - Bounds.Left] || !Paint.Covers(x, y)) continue;
        uint32_t v = ApplyRop2(Rop2, Paint.At(x, y), row[x]) & kRGB;
        if (FMonochrome) v = ToMono(v);
        row[x] = v | kOpaque;
      }
    }
  }
  EndPixels();
}

void TCanvas::WalkLine(Integer X1, Integer Y1, Integer X2, Integer Y2,
                       const std::function<void(Integer, Integer)>& Proc) {
  // Bresenham's walk; the loop stops on the end point, which is not visited.
  Int64 dx = std::abs(static_cast<Int64>(X2) - X1), dy = -std::abs(static_cast<Int64>(Y2) - Y1);
  Integer sx = X1 < X2 ? 1 : -1, sy = Y1 < Y2 ? 1 : -1;
  // From (0, 0) to (4, 2), dx is 4, dy is -2 and err starts at 2; the walk visits (0, 0), (1, 1),
  // (2, 1) and (3, 2). Equal ends visit nothing. The 64-bit sums keep far-apart coordinates from
  // overflowing.
  Int64 err = dx + dy;
  Integer x = X1, y = Y1;
  while (x != X2 || y != Y2) {
    Proc(x, y);
    Int64 e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

// One segment of the pen, device coordinates. Continue keeps the dash pattern running (the
// segments of a polyline or a rectangle's outline).
void TCanvas::PenLine(TPoint A, TPoint B, bool Continue) {
  TPenStyle style = FPen->Style();
  if (style == psClear) return;
  // Restarts the dash pattern for a new line; the caller passes Continue for later segments so
  // that dashes run on round corners.
  if (!Continue) FStyleStep = 0;
  {
    // Only the part that can show is walked; the box keeps a margin so that the ends of a
    // cut line (and the end point it leaves out) lie outside what is visible.
    TRect box = FEffClip.Bounds();
    Integer margin = std::max<Integer>(2, FPen->Width() + 2);
    InflateRect(box, margin, margin);
    // Both ends inside the box skip the clipping, which leaves the usual line unrounded.
    if (!(PtInRect(box, A) && PtInRect(box, B)) && !ClipSegment(A, B, box)) return;
  }
  if (FPen->Width() > 1) {
    WidePenPath({A, B}, false);
    return;
  }
  TPaint pen = SolidPaint(ColorToRGB(FPen->Color()));
  Integer rop = FDC.Rop2;
  bool dashed = style >= psDash && style <= psDashDotDot;
  if (!dashed && (A.X == B.X || A.Y == B.Y)) {
    // Axis-aligned: one thin rectangle, the end point excluded.
    TRect r;
    if (A.Y == B.Y) {
      // Going left, the rectangle is shifted by one to leave out the end: from x = 10 to x = 5 it
      // covers 6 to 10. When both ends coincide it is empty and nothing is drawn.
      r = A.X < B.X ? TRect{A.X, A.Y, B.X, A.Y + 1} : TRect{B.X + 1, A.Y, A.X + 1, A.Y + 1};
    } else {
      r = A.Y < B.Y ? TRect{A.X, A.Y, A.X + 1, B.Y} : TRect{A.X, B.Y + 1, A.X + 1, A.Y + 1};
    }
    FillDev(r, pen, rop);
    return;
  }
  // Gaps of a styled pen take the background colour while the mode is OPAQUE.
  TPaint gap = SolidPaint(FDC.BkColor);
  bool opaqueGaps = FDC.BkMode == OPAQUE;
  BeginPixels();
  WalkLine(A.X, A.Y, B.X, B.Y, [&](Integer x, Integer y) {
    bool on = !dashed || DashOn(style, FStyleStep);
    // Advances for gaps and clipped pixels alike, so the phase follows the distance walked and not
    // the pixels that were drawn.
    ++FStyleStep;
    if (on) PlotDev(x, y, pen, rop);
    else if (opaqueGaps) PlotDev(x, y, gap, rop);
  });
  EndPixels();
}

// Strokes the whole path into one mask and applies it once. Drawing segment by segment would touch
// the joints twice, which an XOR pen would show as holes.
void TCanvas::WidePenPath(const std::vector<TPoint>& Points, bool Closed) {
  if (Points.empty()) return;
  Integer w = std::max<Integer>(1, FPen->Width());
  TRect box{Points[0].X, Points[0].Y, Points[0].X + 1, Points[0].Y + 1};
  for (const TPoint& p : Points) {
    box.Left = std::min(box.Left, p.X);
    box.Top = std::min(box.Top, p.Y);
    box.Right = std::max(box.Right, p.X + 1);
    box.Bottom = std::max(box.Bottom, p.Y + 1);
  }
  // Room for the stroke on each side: it reaches about half the pen width from the path, so the
  // full width leaves some to spare.
  InflateRect(box, w, w);
  TRect vis;
  if (!IntersectRect(vis, box, FEffClip.Bounds())) return;
  Integer mw = box.Width(), mh = box.Height();
  if (static_cast<Int64>(mw) * mh > 64LL * 1024 * 1024) return;  // a line far off the surface
  Integer stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, mw);
  std::vector<uint8_t> raw(static_cast<size_t>(stride) * mh, 0);
  cairo_surface_t* ms =
      cairo_image_surface_create_for_data(raw.data(), CAIRO_FORMAT_A8, mw, mh, stride);
  cairo_t* cr = cairo_create(ms);
  // Without antialiasing a pixel is either in or out, which is what the 0/1 mask and the raster
  // operations need.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_width(cr, w);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The half moves the path to pixel centres, so that a point names the middle of its pixel and
  // not its corner.
  cairo_move_to(cr, Points[0].X - box.Left + 0.5, Points[0].Y - box.Top + 0.5);
  for (size_t i = 1; i < Points.size(); ++i)
    cairo_line_to(cr, Points[i].X - box.Left + 0.5, Points[i].Y - box.Top + 0.5);
  if (Closed) cairo_close_path(cr);
  // A single point needs a segment of zero length; with round caps cairo strokes that as a dot.
  if (Points.size() == 1) cairo_line_to(cr, Points[0].X - box.Left + 0.5, Points[0].Y - box.Top + 0.5);
  cairo_stroke(cr);
  cairo_destroy(cr);
  // raw is owned by this function and merely lent to the surface, so it has to stay alive until
  // the surface is gone. The flush makes sure that the drawing has arrived there before the copy.
  cairo_surface_flush(ms);
  cairo_surface_destroy(ms);
  std::vector<uint8_t> mask(static_cast<size_t>(mw) * mh);
  for (Integer y = 0; y < mh; ++y)
    for (Integer x = 0; x < mw; ++x)
      mask[static_cast<size_t>(y) * mw + x] = raw[static_cast<size_t>(y) * stride + x] >= 128;
  ApplyMask(mask, box, SolidPaint(ColorToRGB(FPen->Color())), FDC.Rop2);
}

namespace {
// Rasterises a path into a 0/1 mask of the box size (pixel centres inside the path).
std::vector<uint8_t> RasterPath(Integer w, Integer h,
                                const std::function<void(cairo_t*)>& path,
                                cairo_fill_rule_t rule = CAIRO_FILL_RULE_WINDING) {
  std::vector<uint8_t> mask(static_cast<size_t>(w) * h, 0);
  if (w <= 0 || h <= 0) return mask;
  Integer stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, w);
  std::vector<uint8_t> raw(static_cast<size_t>(stride) * h, 0);
  cairo_surface_t* ms =
      cairo_image_surface_create_for_data(raw.data(), CAIRO_FORMAT_A8, w, h, stride);
  cairo_t* cr = cairo_create(ms);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_fill_rule(cr, rule);
  // The callback only adds to the path, in coordinates relative to the mask; filling with the
  // chosen rule happens here.
  path(cr);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(ms);
  cairo_surface_destroy(ms);
  for (Integer y = 0; y < h; ++y)
    for (Integer x = 0; x < w; ++x)
      mask[static_cast<size_t>(y) * w + x] = raw[static_cast<size_t>(y) * stride + x] >= 128;
  return mask;
}

void EllipsePath(cairo_t* cr, double l, double t, double r, double b) {
  double rx = (r - l) / 2, ry = (b - t) / 2;
  // A flat ellipse must not reach cairo_scale, since a zero factor puts the context into an error
  // state.
  if (rx <= 0 || ry <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, l + rx, t + ry);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
}

void RoundRectPath(cairo_t* cr, double l, double t, double r, double b, double rx, double ry) {
  if (r <= l || b <= t) return;
  // Radii are limited to half of each side, so opposite corners meet at most. Without a usable
  // radius the shape is a plain rectangle.
  rx = std::min(rx, (r - l) / 2);
  ry = std::min(ry, (b - t) / 2);
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr, l, t, r - l, b - t);
    return;
  }
  auto corner = [&](double cx, double cy, double a0) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, a0, a0 + M_PI / 2);
    cairo_restore(cr);
  };
  // The corners run clockwise from the top right, a quarter turn each. cairo_arc joins each one to
  // the previous end by a straight line, which draws the sides.
  cairo_new_sub_path(cr);
  corner(r - rx, t + ry, -M_PI / 2);
  corner(r - rx, b - ry, 0);
  corner(l + rx, b - ry, M_PI / 2);
  corner(l + rx, t + ry, M_PI);
  cairo_close_path(cr);
}
}  // namespace

// Kind 0: ellipse, 1: rounded rectangle with corner radii RX, RY. Box is the outer box in
// device coordinates; Inset the pen width (0: no outline).
void TCanvas::ShapeMasks(Integer Kind, const TRect& Box, Integer RX, Integer RY, Integer Inset,
                         std::vector<uint8_t>& Fill, std::vector<uint8_t>& Outline,
                         TRect& Bounds) {
  Bounds = Box;
  Integer w = Box.Width(), h = Box.Height();
  auto shape = [&](double l, double t, double r, double b, double rx, double ry) {
    return RasterPath(w, h, [&](cairo_t* cr) {
      if (Kind == 0) EllipsePath(cr, l, t, r, b);
      else RoundRectPath(cr, l, t, r, b, rx, ry);
    });
  };
  std::vector<uint8_t> outer = shape(0, 0, w, h, RX, RY);
  if (Inset <= 0) {
    Fill = std::move(outer);
    Outline.assign(Fill.size(), 0);
    return;
  }
  Fill = shape(Inset, Inset, w - Inset, h - Inset, std::max(0, RX - Inset), std::max(0, RY - Inset));
  Outline.resize(outer.size());
  // The outline is what the outer shape has and the inner one lacks, so no pixel belongs to both
  // masks and a raster operation applies once. If the pen is too thick for an inner shape, Fill is
  // empty and the outline is the whole outer shape.
  for (size_t i = 0; i < outer.size(); ++i) Outline[i] = outer[i] && !Fill[i];
}

// The outer box of a closed shape: a pen wider than one pixel is centred on the box's
// border lines (Left and Right - 1), except psInsideFrame, which stays inside.
void TCanvas::DrawShape(Integer Kind, Integer X1, Integer Y1, Integer X2, Integer Y2,
                        Integer RX, Integer RY) {
  if (!RequireSurface()) return;
  RequirePen();
  RequireBrush();
  Changing();
  TRect box = ToDevice(Normalized(X1, Y1, X2, Y2));
  bool noPen = FPen->Style() == psClear;
  Integer pw = std::max<Integer>(1, FPen->Width());
  if (noPen) {
    // Without an outline the shape loses its last column and row, the same as in Rectangle.
    box.Right -= 1;
    box.Bottom -= 1;
  } else if (pw > 1 && FPen->Style() != psInsideFrame) {
    // A width of 3 grows the box by 1 on each side; a width of 2 grows it by 1 at the left and top
    // and by 0 at the right and bottom, since the halves round differently.
    box = TRect{box.Left - pw / 2, box.Top - pw / 2, box.Right + (pw - 1) / 2,
                box.Bottom + (pw - 1) / 2};
  }
  TRect vis;
  // Shapes that are empty, out of sight or above 64 M pixels get no masks, which keeps the buffers
  // bounded. Changed is still called, to pair with Changing.
  if (!IsRectEmpty(box) && IntersectRect(vis, box, FEffClip.Bounds()) &&
      static_cast<Int64>(box.Width()) * box.Height() <= 64LL * 1024 * 1024) {
    std::vector<uint8_t> fill, outline;
    TRect bounds;
    ShapeMasks(Kind, box, RX, RY, noPen ? 0 : pw, fill, outline, bounds);
    if (FBrush->Style() != bsClear || FBrush->Bitmap())
      ApplyMask(fill, bounds, BrushPaint(FBrush), FDC.Rop2);
    if (!noPen) ApplyMask(outline, bounds, SolidPaint(ColorToRGB(FPen->Color())), FDC.Rop2);
  }
  Changed();
}

// ---- drawing operations ------------------------------------------------------------------------

void TCanvas::MoveTo(Integer X, Integer Y) { FPenPos = TPoint{X, Y}; }

void TCanvas::LineTo(Integer X, Integer Y) {
  if (!RequireSurface()) {
    FPenPos = TPoint{X, Y};
    return;
  }
  RequirePen();
  // The brush is needed although a line has no interior: in opaque mode the gaps of a dashed pen
  // are painted in the background colour it sets.
  RequireBrush();
  Changing();
  LineToOp(X, Y);
  Changed();
}

// The form the windowing API's LineTo uses. It raises no change events and copies no tool
// settings, so it draws with the raster operation and colours now in FDC. The pen position moves
// even without a surface.
void TCanvas::LineToOp(Integer X, Integer Y) {
  if (FSurface) PenLine(ToDevice(FPenPos.X, FPenPos.Y), ToDevice(X, Y), false);
  FPenPos = TPoint{X, Y};
}

void TCanvas::Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2) {
  if (!RequireSurface()) return;
  RequirePen();
  RequireBrush();
  Changing();
  TRect box = ToDevice(Normalized(X1, Y1, X2, Y2));
  TPenStyle ps = FPen->Style();
  bool brush = FBrush->Style() != bsClear || FBrush->Bitmap();
  if (ps == psClear) {
    if (brush) FillDev(TRect{box.Left, box.Top, box.Right - 1, box.Bottom - 1}, BrushPaint(FBrush), FDC.Rop2);
    Changed();
    return;
  }
  Integer pw = std::max<Integer>(1, FPen->Width());
  TRect outer = box;
  if (pw > 1 && ps != psInsideFrame)
    outer = TRect{box.Left - pw / 2, box.Top - pw / 2, box.Right + (pw - 1) / 2,
                  box.Bottom + (pw - 1) / 2};
  TRect inner = outer;
  // Shrinks by the full pen width, so the interior and the border strips do not overlap. A pen
  // thicker than half the box leaves an empty interior.
  InflateRect(inner, -pw, -pw);
  if (brush && !IsRectEmpty(inner)) FillDev(inner, BrushPaint(FBrush), FDC.Rop2);
  if (IsRectEmpty(outer)) {
    Changed();
    return;
  }
  bool dashed = pw == 1 && ps >= psDash && ps <= psDashDotDot;
  if (dashed) {
    TPoint a{outer.Left, outer.Top}, b{outer.Right - 1, outer.Top},
        c{outer.Right - 1, outer.Bottom - 1}, d{outer.Left, outer.Bottom - 1};
    // PenLine leaves out its end point and the next side starts there, so the corners of an
    // ordinary box are drawn once, while Continue carries the dashes round.
    PenLine(a, b, false);
    PenLine(b, c, true);
    PenLine(c, d, true);
    PenLine(d, a, true);
  } else {
    // Four strips that never overlap, so XOR pens invert each pixel once.
    TPaint pen = SolidPaint(ColorToRGB(FPen->Color()));
    // The strips are limited by what remains: in a box 4 high with a pen of 3, the top strip takes
    // 3 rows and the bottom one 1, leaving no side strips.
    Integer t = std::min({pw, outer.Width(), outer.Height()});
    FillDev(TRect{outer.Left, outer.Top, outer.Right, std::min(outer.Bottom, outer.Top + t)}, pen, FDC.Rop2);
    if (outer.Height() > t) {
      Integer bt = std::min(t, outer.Height() - t);
      FillDev(TRect{outer.Left, outer.Bottom - bt, outer.Right, outer.Bottom}, pen, FDC.Rop2);
      Integer top = outer.Top + t, bottom = outer.Bottom - bt;
      if (bottom > top) {
        Integer lt = std::min(t, outer.Width());
        FillDev(TRect{outer.Left, top, outer.Left + lt, bottom}, pen, FDC.Rop2);
        if (outer.Width() > lt) {
          Integer rt = std::min(t, outer.Width() - lt);
          FillDev(TRect{outer.Right - rt, top, outer.Right, bottom}, pen, FDC.Rop2);
        }
      }
    }
  }
  Changed();
}

void TCanvas::FillRect(const TRect& R) {
  if (!RequireSurface()) return;
  RequireBrush();
  Changing();
  FillRectWith(R, FBrush);
  Changed();
}

void TCanvas::FillRectWith(const TRect& R, const TBrush* Brush) {
  if (!FSurface || !Brush) return;
  if (Brush->Style() == bsClear && !Brush->Bitmap()) return;
  // Copies the brush whatever the pen mode is, unlike Rectangle, whose interior follows FDC.Rop2.
  FillDev(ToDevice(R), BrushPaint(Brush), R2_COPYPEN);
}

void TCanvas::FrameRect(const TRect& R) {
  if (!RequireSurface()) return;
  RequireBrush();
  Changing();
  FrameRectWith(R, FBrush);
  Changed();
}

void TCanvas::FrameRectWith(const TRect& R, const TBrush* Brush) {
  if (!FSurface || !Brush || IsRectEmpty(R)) return;
  if (Brush->Style() == bsClear && !Brush->Bitmap()) return;
  TRect d = ToDevice(R);
  TPaint p = BrushPaint(Brush);
  FillDev(TRect{d.Left, d.Top, d.Right, d.Top + 1}, p, R2_COPYPEN);
  // The height tests keep thin rectangles correct: one row gives the top strip alone, two rows
  // give top and bottom, and the sides need a row between them.
  if (d.Height() > 1) FillDev(TRect{d.Left, d.Bottom - 1, d.Right, d.Bottom}, p, R2_COPYPEN);
  if (d.Height() > 2) {
    FillDev(TRect{d.Left, d.Top + 1, d.Left + 1, d.Bottom - 1}, p, R2_COPYPEN);
    if (d.Width() > 1) FillDev(TRect{d.Right - 1, d.Top + 1, d.Right, d.Bottom - 1}, p, R2_COPYPEN);
  }
}

void TCanvas::FillRegionWith(const TRegion& Rgn, const TBrush* Brush) {
  if (!FSurface || !Brush) return;
  if (Brush->Style() == bsClear && !Brush->Bitmap()) return;
  TRegion d = Rgn;
  // The image of logical (0, 0) is the whole shift between the two systems, so offsetting a copy
  // by it converts the region and leaves the caller's own unchanged.
  TPoint o = ToDevice(0, 0);
  d.Offset(o.X, o.Y);
  FillDevRegion(d, BrushPaint(Brush), R2_COPYPEN);
}

void TCanvas::InvertRegionOp(const TRegion& Rgn) {
  if (!FSurface) return;
  TRegion d = Rgn;
  TPoint o = ToDevice(0, 0);
  d.Offset(o.X, o.Y);
  // R2_NOT ignores the paint, so the black passed here has no effect; doing it twice restores the
  // pixels.
  FillDevRegion(d, SolidPaint(0), R2_NOT);
}

void TCanvas::InvertRectOp(const TRect& R) {
  if (!FSurface) return;
  FillDev(ToDevice(R), SolidPaint(0), R2_NOT);
}

void TCanvas::RoundRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3) {
  // X3 and Y3 are the full width and height of the corner ellipse, and DrawShape wants radii,
  // hence the halves.
  DrawShape(1, X1, Y1, X2, Y2, std::abs(X3) / 2, std::abs(Y3) / 2);
}

void TCanvas::Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2) {
  DrawShape(0, X1, Y1, X2, Y2, 0, 0);
}

void TCanvas::Polygon(const std::vector<TPoint>& Points) {
  if (Points.empty() || !RequireSurface()) return;
  RequirePen();
  RequireBrush();
  Changing();
  std::vector<TPoint> dev;
  dev.reserve(Points.size());
  TRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (const TPoint& p : Points) {
    TPoint d = ToDevice(p.X, p.Y);
    dev.push_back(d);
    box.Left = std::min(box.Left, d.X);
    box.Top = std::min(box.Top, d.Y);
    box.Right = std::max(box.Right, d.X + 1);
    box.Bottom = std::max(box.Bottom, d.Y + 1);
  }
  TRect vis;
  // The interior needs three points and a brush that draws, and its mask is bounded in size as in
  // DrawShape. The outline below does not depend on these tests.
  if ((FBrush->Style() != bsClear || FBrush->Bitmap()) && dev.size() >= 3 &&
      IntersectRect(vis, box, FEffClip.Bounds()) &&
      static_cast<Int64>(box.Width()) * box.Height() <= 64LL * 1024 * 1024) {
    auto mask = RasterPath(
        box.Width(), box.Height(),
        [&](cairo_t* cr) {
          cairo_move_to(cr, dev[0].X - box.Left, dev[0].Y - box.Top);
          for (size_t i = 1; i < dev.size(); ++i)
            cairo_line_to(cr, dev[i].X - box.Left, dev[i].Y - box.Top);
          cairo_close_path(cr);
        },
        FDC.PolyFillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    ApplyMask(mask, box, BrushPaint(FBrush), FDC.Rop2);
  }
  if (FPen->Style() != psClear) {
    if (FPen->Width() > 1) {
      WidePenPath(dev, true);
    } else {
      for (size_t i = 0; i < dev.size(); ++i)
        PenLine(dev[i], dev[(i + 1) % dev.size()], i > 0);
      if (dev.size() == 1) PenLine(dev[0], TPoint{dev[0].X + 1, dev[0].Y}, false);
    }
  }
  Changed();
}

void TCanvas::Polyline(const std::vector<TPoint>& Points) {
  if (Points.size() < 2 || !RequireSurface()) return;
  RequirePen();
  RequireBrush();
  Changing();
  std::vector<TPoint> dev;
  for (const TPoint& p : Points) dev.push_back(ToDevice(p.X, p.Y));
  if (FPen->Width() > 1 && FPen->Style() != psClear) {
    WidePenPath(dev, false);
  } else {
    for (size_t i = 0; i + 1 < dev.size(); ++i) PenLine(dev[i], dev[i + 1], i > 0);
  }
  Changed();
}

TColor TCanvas::Pixels(Integer X, Integer Y) {
  if (!RequireSurface()) return static_cast<TColor>(CLR_INVALID);
  return static_cast<TColor>(GetPixelOp(X, Y));
}

void TCanvas::SetPixels(Integer X, Integer Y, TColor Value) {
  if (!RequireSurface()) return;
  Changing();
  SetPixelOp(X, Y, ColorToRGB(Value));
  Changed();
}

COLORREF TCanvas::GetPixelOp(Integer X, Integer Y) {
  if (!FSurface) return CLR_INVALID;
  TPoint d = ToDevice(X, Y);
  // Being inside the effective clip also proves that the pixel lies in the buffer. Clipped pixels
  // read as CLR_INVALID, which DrawFocusRect uses to skip them.
  if (!FEffClip.Contains(d.X, d.Y)) return CLR_INVALID;
  uint32_t* px = BeginPixels();
  return ToColorRef(px[static_cast<ptrdiff_t>(d.Y) * FStride + d.X] & kRGB);
}

COLORREF TCanvas::SetPixelOp(Integer X, Integer Y, COLORREF Color) {
  if (!FSurface) return CLR_INVALID;
  TPoint d = ToDevice(X, Y);
  if (!FEffClip.Contains(d.X, d.Y)) return CLR_INVALID;
  uint32_t* px = BeginPixels();
  uint32_t v = ToPixel(Color & kRGB);
  if (FMonochrome) v = ToMono(v);
  px[static_cast<ptrdiff_t>(d.Y) * FStride + d.X] = v | kOpaque;
  EndPixels();
  // Returns the colour actually stored, which on a monochrome canvas can differ from the one asked
  // for.
  return ToColorRef(v);
}

void TCanvas::FloodFill(Integer X, Integer Y, TColor Color, TFillStyle FillStyle) {
  if (!RequireSurface()) return;
  RequireBrush();
  Changing();
  TPoint s = ToDevice(X, Y);
  if (FEffClip.Contains(s.X, s.Y)) {
    uint32_t key = ToPixel(ColorToRGB(Color) & kRGB);
    uint32_t* px = BeginPixels();
    auto at = [&](Integer x, Integer y) { return px[static_cast<ptrdiff_t>(y) * FStride + x] & kRGB; };
    auto fillable = [&](Integer x, Integer y) {
      uint32_t v = at(x, y);
      // With fsBorder, Color is the boundary and everything up to it is filled; otherwise it is
      // the colour to be replaced, and a start pixel of another colour fills nothing.
      return FillStyle == fsBorder ? v != key : v == key;
    };
    if (fillable(s.X, s.Y)) {
      // Scan-line fill into a visited map first, so that a fill colour equal to the
      // condition cannot loop, then paint what was reached.
      std::vector<uint8_t> seen(static_cast<size_t>(FWidth) * FHeight, 0);
      auto idx = [&](Integer x, Integer y) { return static_cast<size_t>(y) * FWidth + x; };
      auto ok = [&](Integer x, Integer y) {
        return x >= 0 && y >= 0 && x < FWidth && y < FHeight && !seen[idx(x, y)] &&
               FEffClip.Contains(x, y) && fillable(x, y);
      };
      std::vector<TPoint> stack{s};
      while (!stack.empty()) {
        TPoint p = stack.back();
        stack.pop_back();
        // A seed may have been covered by another span since it was pushed, so it is tested again
        // here.
        if (!ok(p.X, p.Y)) continue;
        Integer l = p.X, r = p.X;
        while (ok(l - 1, p.Y)) --l;
        while (ok(r + 1, p.Y)) ++r;
        for (Integer x = l; x <= r; ++x) seen[idx(x, p.Y)] = 1;
        for (Integer dy : {-1, 1}) {
          Integer y = p.Y + dy;
          if (y < 0 || y >= FHeight) continue;
          // One seed per run is enough, since the run is widened when it is popped: a pixel is
          // pushed only if it is the first under the span or its left neighbour cannot be filled.
          for (Integer x = l; x <= r; ++x)
            if (ok(x, y) && (x == l || !ok(x - 1, y))) stack.push_back(TPoint{x, y});
        }
      }
      TPaint paint = BrushPaint(FBrush);
      for (Integer y = 0; y < FHeight; ++y)
        for (Integer x = 0; x < FWidth; ++x)
          if (seen[idx(x, y)] && paint.Covers(x, y)) {
            uint32_t v = paint.At(x, y) & kRGB;
            if (FMonochrome) v = ToMono(v);
            px[static_cast<ptrdiff_t>(y) * FStride + x] = v | kOpaque;
          }
      EndPixels();
    }
  }
  Changed();
}

void TCanvas::DrawFocusRect(const TRect& R) {
  if (!RequireSurface()) return;
  RequireAll();
  Changing();
  ::DrawFocusRect(this, R);
  Changed();
}

// ---- blits ----------------------------------------------------------------------------------------

void TCanvas::PatBltOp(const TRect& R, DWORD Rop) {
  if (!FSurface) return;
  TRect d = ToDevice(R);
  // Negative widths or heights arrive as reversed rectangles and cover the same pixels as their
  // normalised form.
  d = Normalized(d.Left, d.Top, d.Right, d.Bottom);
  TPaint pat = BrushPaint(FBrush);
  uint32_t* px = BeginPixels();
  for (const TRect& c : FEffClip.Rects()) {
    TRect I;
    if (!IntersectRect(I, d, c)) continue;
    for (Integer y = I.Top; y < I.Bottom; ++y) {
      uint32_t* row = px + static_cast<ptrdiff_t>(y) * FStride;
      for (Integer x = I.Left; x < I.Right; ++x) {
        if (RopUsesPattern(Rop) && !pat.Covers(x, y)) continue;
        // There is no source, so its operand is 0. BitBltOp sends operations here after finding
        // that they do not depend on it.
        uint32_t v = ApplyRop3(Rop, pat.At(x, y), 0, row[x]) & kRGB;
        if (FMonochrome) v = ToMono(v);
        row[x] = v | kOpaque;
      }
    }
  }
  EndPixels();
}

// SrcRect is in source device pixels and SrcStride in pixels. Scaling picks the nearest lower
// source pixel without blending; source positions outside the bitmap leave the destination alone.
// Pixels equal to TransparentKey, when given, are skipped before colour conversion.
void TCanvas::BlitPixels(const TRect& Dest, const uint32_t* Src, Integer SrcStride,
                         Integer SrcWidth, Integer SrcHeight, const TRect& SrcRect, DWORD Rop,
                         bool SrcMono, COLORREF SrcBk, const uint32_t* TransparentKey) {
  if (!FSurface) return;
  TRect d = ToDevice(Dest);
  Integer dw = d.Width(), dh = d.Height(), sw = SrcRect.Width(), sh = SrcRect.Height();
  if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return;
  // A negative width or height on either side mirrors.
  bool mirrorX = (dw < 0) != (sw < 0), mirrorY = (dh < 0) != (sh < 0);
  TRect dn = Normalized(d.Left, d.Top, d.Right, d.Bottom);
  TRect sn = Normalized(SrcRect.Left, SrcRect.Top, SrcRect.Right, SrcRect.Bottom);
  Integer adw = dn.Width(), adh = dn.Height(), asw = sn.Width(), ash = sn.Height();
  TPaint pat = BrushPaint(FBrush);
  uint32_t fore = ToPixel(FDC.TextColor), back = ToPixel(FDC.BkColor);
  uint32_t srcBkPx = ToPixel(SrcBk & kRGB);
  bool usesSrc = RopUsesSource(Rop);
  uint32_t* px = BeginPixels();
  for (const TRect& c : FEffClip.Rects()) {
    TRect I;
    if (!IntersectRect(I, dn, c)) continue;
    for (Integer y = I.Top; y < I.Bottom; ++y) {
      Integer oy = y - dn.Top;
      Integer sy = sn.Top + static_cast<Integer>(static_cast<Int64>(mirrorY ? adh - 1 - oy : oy) * ash / adh);
      uint32_t* row = px + static_cast<ptrdiff_t>(y) * FStride;
      for (Integer x = I.Left; x < I.Right; ++x) {
        uint32_t s = 0;
        if (usesSrc) {
          Integer ox = x - dn.Left;
          // Stretching 4 pixels over 8, offset 5 reads 5 * 4 / 8 = 2; mirrored, offset 0 reads 7 *
          // 4 / 8 = 3. The product is formed in 64 bits.
          Integer sx = sn.Left + static_cast<Integer>(static_cast<Int64>(mirrorX ? adw - 1 - ox : ox) * asw / adw);
          if (sx < 0 || sy < 0 || sx >= SrcWidth || sy >= SrcHeight) continue;
          s = Src[static_cast<ptrdiff_t>(sy) * SrcStride + sx] & kRGB;
          if (TransparentKey && s == (*TransparentKey & kRGB)) continue;
          // From mono to colour, white becomes the destination's background colour and black its
          // text colour. From colour to mono, pixels equal to the source's background become white
          // and the rest black, which is how masks are made.
          if (SrcMono && !FMonochrome) s = s ? back : fore;
          else if (!SrcMono && FMonochrome) s = s == srcBkPx ? kRGB : 0;
        }
        uint32_t v = ApplyRop3(Rop, pat.At(x, y), s, row[x]) & kRGB;
        if (FMonochrome) v = ToMono(v);
        row[x] = v | kOpaque;
      }
    }
  }
  EndPixels();
}

bool TCanvas::BitBltOp(const TRect& Dest, TCanvas* SrcDC, const TRect& Src, DWORD Rop) {
  if (!FSurface) return false;
  if (!RopUsesSource(Rop)) {
    PatBltOp(Dest, Rop);
    return true;
  }
  if (!SrcDC || !SrcDC->FSurface) return false;
  TRect s = SrcDC->ToDevice(Src);
  uint32_t* sp = SrcDC->BeginPixels();
  // The surfaces are compared, not the canvases, so two canvases on one surface are caught too.
  // Otherwise pixels already written could be read again as source.
  if (SrcDC->FSurface == FSurface) {
    // Overlapping copies within one surface read from a snapshot.
    std::vector<uint32_t> copy(sp, sp + static_cast<size_t>(SrcDC->FStride) * SrcDC->FHeight);
    BlitPixels(Dest, copy.data(), SrcDC->FStride, SrcDC->FWidth, SrcDC->FHeight, s, Rop,
               SrcDC->FMonochrome, SrcDC->FDC.BkColor, nullptr);
  } else {
    BlitPixels(Dest, sp, SrcDC->FStride, SrcDC->FWidth, SrcDC->FHeight, s, Rop,
               SrcDC->FMonochrome, SrcDC->FDC.BkColor, nullptr);
  }
  return true;
}

void TCanvas::Draw(Integer X, Integer Y, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  if (!RequireSurface()) return;
  RequireAll();
  Changing();
  Graphic->Draw(this, TRect{X, Y, X + Graphic->Width(), Y + Graphic->Height()});
  Changed();
}

void TCanvas::StretchDraw(const TRect& R, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  if (!RequireSurface()) return;
  RequireAll();
  Changing();
  Graphic->Draw(this, R);
  Changed();
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source) {
  if (!Canvas || !RequireSurface()) return;
  Canvas->RequireSurface();
  RequireAll();
  // The source's tools are brought up to date as well, because BitBltOp reads its background
  // colour when converting to monochrome. If it has no surface, BitBltOp returns without drawing.
  Canvas->RequireAll();
  Changing();
  BitBltOp(Dest, Canvas, Source, static_cast<DWORD>(FCopyMode));
  Changed();
}

void TCanvas::BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color) {
  if (!Bitmap || Bitmap->Empty() || !RequireSurface()) return;
  RequireAll();
  Changing();
  TRect d = ToDevice(Dest);
  d = Normalized(d.Left, d.Top, d.Right, d.Bottom);
  TRect s = Normalized(Source.Left, Source.Top, Source.Right, Source.Bottom);
  if (!IsRectEmpty(d) && !IsRectEmpty(s) &&
      static_cast<Int64>(d.Width()) * d.Height() <= 64LL * 1024 * 1024) {
    // The copy is made in a scratch buffer of the destination's size: bitmap pixels, and the
    // brush (at its device position) where the bitmap has Color.
    uint32_t key = ToPixel(ColorToRGB(Color) & kRGB);
    TPaint brush = BrushPaint(FBrush);
    std::vector<uint32_t> buf(static_cast<size_t>(d.Width()) * d.Height());
    std::vector<uint8_t> covered(buf.size(), 1);
    for (Integer y = 0; y < d.Height(); ++y) {
      Integer sy = s.Top + static_cast<Integer>(static_cast<Int64>(y) * s.Height() / d.Height());
      for (Integer x = 0; x < d.Width(); ++x) {
        Integer sx = s.Left + static_cast<Integer>(static_cast<Int64>(x) * s.Width() / d.Width());
        size_t i = static_cast<size_t>(y) * d.Width() + x;
        if (sx < 0 || sy < 0 || sx >= Bitmap->Width() || sy >= Bitmap->Height()) {
          // Pixels with no source counterpart, and gaps of a transparent hatch, are marked as
          // uncovered so that ApplyBuffer keeps what the destination has there.
          covered[i] = 0;
          continue;
        }
        uint32_t p = Bitmap->ScanLine(sy)[sx] & kRGB;
        if (p == key) {
          if (!brush.Covers(d.Left + x, d.Top + y)) covered[i] = 0;
          else buf[i] = brush.At(d.Left + x, d.Top + y);
        } else {
          buf[i] = p;
        }
      }
    }
    ApplyBuffer(d, buf.data(), covered.data());
  }
  Changed();
}

// Pixels holds H rows of W entries without padding. Covered has the same layout, zero meaning
// skip; null writes the whole block. Only the position is converted, so the size is in device
// pixels.
void TCanvas::PutPixels(Integer X, Integer Y, Integer W, Integer H, const uint32_t* Pixels,
                        const uint8_t* Covered) {
  if (!Pixels || W <= 0 || H <= 0 || !RequireSurface()) return;
  TPoint d = ToDevice(X, Y);
  ApplyBuffer(TRect{d.X, d.Y, d.X + W, d.Y + H}, Pixels, Covered);
}

void TCanvas::ApplyBuffer(const TRect& DevRect, const uint32_t* Buf, const uint8_t* Covered) {
  uint32_t* px = BeginPixels();
  Integer w = DevRect.Width();
  for (const TRect& c : FEffClip.Rects()) {
    TRect I;
    if (!IntersectRect(I, DevRect, c)) continue;
    for (Integer y = I.Top; y < I.Bottom; ++y) {
      uint32_t* row = px + static_cast<ptrdiff_t>(y) * FStride;
      for (Integer x = I.Left; x < I.Right; ++x) {
        // The index is relative to DevRect, not to the clipped part, so a clipped block still
        // shows the right section of the buffer.
        size_t i = static_cast<size_t>(y - DevRect.Top) * w + (x - DevRect.Left);
        if (Covered && !Covered[i]) continue;
        uint32_t v = Buf[i] & kRGB;
        if (FMonochrome) v = ToMono(v);
        row[x] = v | kOpaque;
      }
    }
  }
  EndPixels();
}

// ---- the windowing API calls ------------------------------------------------------------------------

COLORREF SetTextColor(HDC DC, COLORREF Color) {
  // These calls work on the device context state and report no change events through the canvas. A
  // null handle gives the failure value of the call: CLR_INVALID, 0, false or an error code.
  return DC ? DC->SetDCTextColor(Color) : CLR_INVALID;
}
COLORREF GetTextColor(HDC DC) { return DC ? DC->DCTextColor() : CLR_INVALID; }
COLORREF SetBkColor(HDC DC, COLORREF Color) { return DC ? DC->SetDCBkColor(Color) : CLR_INVALID; }
COLORREF GetBkColor(HDC DC) { return DC ? DC->DCBkColor() : CLR_INVALID; }
Integer SetBkMode(HDC DC, Integer Mode) { return DC ? DC->SetDCBkMode(Mode) : 0; }
Integer GetBkMode(HDC DC) { return DC ? DC->DCBkMode() : 0; }
Integer SetROP2(HDC DC, Integer Rop2) { return DC ? DC->SetDCROP2(Rop2) : 0; }
Integer GetROP2(HDC DC) { return DC ? DC->DCROP2() : 0; }
Integer SetPolyFillMode(HDC DC, Integer Mode) { return DC ? DC->SetDCPolyFillMode(Mode) : 0; }
Integer SaveDC(HDC DC) { return DC ? DC->SaveState() : 0; }
bool RestoreDC(HDC DC, Integer Saved) { return DC && DC->RestoreState(Saved); }

bool SetViewportOrgEx(HDC DC, Integer X, Integer Y, TPoint* Old) {
  if (!DC) return false;
  // The old value is stored before the new one is set, so Old receives the previous origin.
  if (Old) *Old = DC->ViewportOrg();
  DC->SetViewportOrg(TPoint{X, Y});
  return true;
}
bool GetViewportOrgEx(HDC DC, TPoint* Org) {
  if (!DC || !Org) return false;
  *Org = DC->ViewportOrg();
  return true;
}
bool OffsetViewportOrgEx(HDC DC, Integer DX, Integer DY, TPoint* Old) {
  if (!DC) return false;
  TPoint o = DC->ViewportOrg();
  if (Old) *Old = o;
  DC->SetViewportOrg(TPoint{o.X + DX, o.Y + DY});
  return true;
}
bool SetWindowOrgEx(HDC DC, Integer X, Integer Y, TPoint* Old) {
  if (!DC) return false;
  if (Old) *Old = DC->WindowOrg();
  DC->SetWindowOrg(TPoint{X, Y});
  return true;
}
bool GetWindowOrgEx(HDC DC, TPoint* Org) {
  if (!DC || !Org) return false;
  *Org = DC->WindowOrg();
  return true;
}

Integer SelectClipRgn(HDC DC, HRGN Rgn) { return ExtSelectClipRgn(DC, Rgn, RGN_COPY); }
Integer ExtSelectClipRgn(HDC DC, HRGN Rgn, Integer Mode) {
  if (!DC) return RGN_ERROR;
  return DC->SelectClipRegion(Rgn, Mode);
}
Integer IntersectClipRect(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom) {
  if (!DC) return RGN_ERROR;
  return DC->IntersectClip(TRect{Left, Top, Right, Bottom});
}
Integer ExcludeClipRect(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom) {
  if (!DC) return RGN_ERROR;
  return DC->ExcludeClip(TRect{Left, Top, Right, Bottom});
}
Integer GetClipBox(HDC DC, TRect& R) {
  if (!DC) return RGN_ERROR;
  R = DC->ClipRect();
  // Tells just empty from non-empty: a clip of several rectangles is also reported as
  // SIMPLEREGION, with its bounding box in logical coordinates.
  return IsRectEmpty(R) ? NULLREGION : SIMPLEREGION;
}
Integer GetClipRgn(HDC DC, HRGN Rgn) {
  if (!DC || !Rgn) return -1;
  const TRegion* c = DC->ClipRegion();
  // Returns 0 and leaves Rgn unchanged when the context has no clip region; 1 means that a copy
  // was stored.
  if (!c) return 0;
  *Rgn = *c;
  return 1;
}

bool MoveToEx(HDC DC, Integer X, Integer Y, TPoint* Old) {
  if (!DC) return false;
  if (Old) *Old = DC->PenPos();
  DC->MoveTo(X, Y);
  return true;
}
bool LineTo(HDC DC, Integer X, Integer Y) {
  if (!DC) return false;
  DC->LineToOp(X, Y);
  return true;
}
COLORREF GetPixel(HDC DC, Integer X, Integer Y) { return DC ? DC->GetPixelOp(X, Y) : CLR_INVALID; }
COLORREF SetPixel(HDC DC, Integer X, Integer Y, COLORREF Color) {
  return DC ? DC->SetPixelOp(X, Y, Color) : CLR_INVALID;
}
Integer FillRect(HDC DC, const TRect& R, HBRUSH Brush) {
  if (!DC || !Brush) return 0;
  DC->FillRectWith(R, Brush);
  return 1;
}
Integer FrameRect(HDC DC, const TRect& R, HBRUSH Brush) {
  if (!DC || !Brush) return 0;
  DC->FrameRectWith(R, Brush);
  return 1;
}
bool InvertRect(HDC DC, const TRect& R) {
  if (!DC) return false;
  DC->InvertRectOp(R);
  return true;
}
bool FillRgn(HDC DC, HRGN Rgn, HBRUSH Brush) {
  if (!DC || !Rgn || !Brush) return false;
  DC->FillRegionWith(*Rgn, Brush);
  return true;
}
bool InvertRgn(HDC DC, HRGN Rgn) {
  if (!DC || !Rgn) return false;
  DC->InvertRegionOp(*Rgn);
  return true;
}
bool PatBlt(HDC DC, Integer X, Integer Y, Integer Width, Integer Height, DWORD Rop) {
  if (!DC) return false;
  DC->PatBltOp(TRect{X, Y, X + Width, Y + Height}, Rop);
  return true;
}
bool BitBlt(HDC Dest, Integer X, Integer Y, Integer Width, Integer Height, HDC Src,
            Integer XSrc, Integer YSrc, DWORD Rop) {
  if (!Dest) return false;
  // Width and Height serve both rectangles, so nothing is scaled, and a negative size reverses
  // both and does not mirror. StretchBlt takes separate source sizes and can do both.
  return Dest->BitBltOp(TRect{X, Y, X + Width, Y + Height}, Src,
                        TRect{XSrc, YSrc, XSrc + Width, YSrc + Height}, Rop);
}
bool StretchBlt(HDC Dest, Integer X, Integer Y, Integer Width, Integer Height, HDC Src,
                Integer XSrc, Integer YSrc, Integer WSrc, Integer HSrc, DWORD Rop) {
  if (!Dest) return false;
  return Dest->BitBltOp(TRect{X, Y, X + Width, Y + Height}, Src,
                        TRect{XSrc, YSrc, XSrc + WSrc, YSrc + HSrc}, Rop);
}

bool DrawFocusRect(HDC DC, const TRect& R) {
  if (!DC || !DC->Surface() || IsRectEmpty(R)) return false;
  // A one-pixel frame inverted through a checkered pattern: pixels where x + y is even take
  // the background colour, the others the text colour, each XOR-ed into the destination (so
  // with the usual black text on white, every other pixel inverts; drawing again restores).
  COLORREF fore = DC->DCTextColor(), back = DC->DCBkColor();
  TPoint o = DC->ViewportOrg(), w = DC->WindowOrg();
  auto xorAt = [&](Integer x, Integer y) {
    // The pattern is tied to device coordinates, while GetPixelOp and SetPixelOp take logical ones
    // and convert for themselves. Drawing the frame again therefore has to happen with the same
    // colours to cancel the first.
    Integer dx = x - w.X + o.X, dy = y - w.Y + o.Y;
    COLORREF c = ((dx + dy) & 1) == 0 ? back : fore;
    COLORREF d = DC->GetPixelOp(x, y);
    if (d == CLR_INVALID) return;
    DC->SetPixelOp(x, y, (d ^ c) & 0xFFFFFF);
  };
  for (Integer x = R.Left; x < R.Right; ++x) xorAt(x, R.Top);
  if (R.Height() > 1)
    for (Integer x = R.Left; x < R.Right; ++x) xorAt(x, R.Bottom - 1);
  // The sides leave out the first and last rows, which are already done. Inverting a corner twice
  // would restore it and leave a gap in the frame.
  for (Integer y = R.Top + 1; y < R.Bottom - 1; ++y) {
    xorAt(R.Left, y);
    if (R.Width() > 1) xorAt(R.Right - 1, y);
  }
  return true;
}

// Calls Proc for each point from the start up to but not including the end, without a device
// context or clipping. A null Proc does nothing.
void LineDDA(Integer X1, Integer Y1, Integer X2, Integer Y2, const TLineDDAProc& Proc) {
  if (!Proc) return;
  TCanvas::WalkLine(X1, Y1, X2, Y2, Proc);
}

void LineDDA(Integer X1, Integer Y1, Integer X2, Integer Y2, LINEDDAPROC Proc, LPARAM Data) {
  if (!Proc) return;
  TCanvas::WalkLine(X1, Y1, X2, Y2, [&](Integer x, Integer y) { Proc(x, y, Data); });
}
