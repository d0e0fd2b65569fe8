// TCanvas: the drawing surface of bitmaps and windows, and the device context calls of the
// windowing API over it (HDC is a canvas).
//
// A canvas draws on a cairo image surface. Axis-aligned shapes, lines and fills are written to
// the pixels directly, so they land exactly on the pixels the windowing API would touch:
//   MoveTo/LineTo    the end point is not drawn
//   Rectangle        the outline lies inside (Left..Right-1, Top..Bottom-1); without a pen the
//                    fill covers (Left, Top, Right-1, Bottom-1)
//   FillRect         [Left, Right) x [Top, Bottom)
// Curves and polygons are rasterised without anti-aliasing into a mask and then applied the
// same way, so pen modes such as pmXor and pmNot work on every shape (cairo itself has no XOR);
// a curve or polygon whose box exceeds 64 M pixels is not drawn. Lines reaching far outside
// the surface are cut to what can show before they are walked. Text is anti-aliased, through
// pango, from the font and layout cache (fontcache.h).
// Colours: COLORREF values are $00BBGGRR; the surface's pixels are cairo's $AARRGGBB, written
// with alpha $FF.
//
// Device context state, as the windowing API keeps it: text colour, background colour and
// mode, the binary raster operation, the clipping region, and the viewport and window
// origins (logical -> device: point - window origin + viewport origin). Selecting the canvas's
// tools sets them the way the class library does:
//   Font   (on change)  text colour := Font.Color
//   Brush  (on change)  bsSolid: background colour := Brush.Color, mode OPAQUE;
//                       any other style: background colour := not Brush.Color, TRANSPARENT
//   Pen    (on change)  raster operation := Pen.Mode
// Handle() selects whatever changed; calls such as SetTextColor(Handle, ...) then hold until
// the tool changes again. SaveDC/RestoreDC save and restore this state.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/fonts.h"
#include "platform/graphics/region.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;
typedef struct _PangoLayout PangoLayout;

class TCanvas;
class TGraphic;
class TBitmap;
class TFontData;

using HDC = TCanvas*;
using DWORD = uint32_t;
using UINT = uint32_t;

// Background modes.
constexpr Integer TRANSPARENT = 1;
constexpr Integer OPAQUE = 2;
// ExtTextOut options.
constexpr Integer ETO_OPAQUE = 2;
constexpr Integer ETO_CLIPPED = 4;
// Polygon fill modes.
constexpr Integer ALTERNATE = 1;
constexpr Integer WINDING = 2;

// Ternary raster operations (BitBlt, PatBlt, CopyMode): bits 16..23 hold the truth table of
// the result over pattern, source and destination.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATPAINT = 0x00FB0A09;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

using TCopyMode = Integer;
constexpr TCopyMode cmBlackness = BLACKNESS;
constexpr TCopyMode cmDstInvert = DSTINVERT;
constexpr TCopyMode cmMergeCopy = MERGECOPY;
constexpr TCopyMode cmMergePaint = MERGEPAINT;
constexpr TCopyMode cmNotSrcCopy = NOTSRCCOPY;
constexpr TCopyMode cmNotSrcErase = NOTSRCERASE;
constexpr TCopyMode cmPatCopy = PATCOPY;
constexpr TCopyMode cmPatInvert = PATINVERT;
constexpr TCopyMode cmPatPaint = PATPAINT;
constexpr TCopyMode cmSrcAnd = SRCAND;
constexpr TCopyMode cmSrcCopy = SRCCOPY;
constexpr TCopyMode cmSrcErase = SRCERASE;
constexpr TCopyMode cmSrcInvert = SRCINVERT;
constexpr TCopyMode cmSrcPaint = SRCPAINT;
constexpr TCopyMode cmWhiteness = WHITENESS;

enum TFillStyle { fsSurface, fsBorder };

class TCanvas : public TPersistent {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // A canvas without a surface: drawing raises EInvalidOperation "Canvas does not allow
  // drawing" until SetSurface gives it one (measuring text works without).
  TCanvas();
  // A canvas on an image surface (RGB24 or ARGB32; ARGB32 pixels are written opaque). The
  // canvas holds a reference to the surface.
  explicit TCanvas(cairo_surface_t* ASurface);
  ~TCanvas() override;

  cairo_surface_t* Surface() const { return FSurface; }
  // Changes the surface; the device context state (clip, origins, colours) starts afresh.
  void SetSurface(cairo_surface_t* ASurface);
  bool HandleAllocated() const { return FSurface != nullptr; }
  // Selects the tools that changed and answers the device context.
  HDC Handle();
  // Forgets the selected tools, so that the next operation selects them all again.
  void Refresh();

  TFont* Font() const { return FFont; }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TPen* Pen() const { return FPen; }
  void SetPen(TPen* Value) { FPen->Assign(Value); }
  TBrush* Brush() const { return FBrush; }
  void SetBrush(TBrush* Value) { FBrush->Assign(Value); }
  TPoint PenPos() const { return FPenPos; }
  void SetPenPos(TPoint Value) { MoveTo(Value.X, Value.Y); }
  TCopyMode CopyMode() const { return FCopyMode; }
  void SetCopyMode(TCopyMode Value) { FCopyMode = Value; }
  // ExtTextOut options TextOut passes (ETO_CLIPPED, ETO_OPAQUE; there is no rectangle, so
  // they change nothing but are kept for code that sets them).
  Integer TextFlags() const { return FTextFlags; }
  void SetTextFlags(Integer Value) { FTextFlags = Value; }
  // The clipping box in logical coordinates (the whole surface when nothing clips).
  TRect ClipRect();
  // The colour of a pixel ($00BBGGRR); -1 (CLR_INVALID) outside the surface or the clip.
  TColor Pixels(Integer X, Integer Y);
  void SetPixels(Integer X, Integer Y, TColor Value);

  // Fired before and after every drawing operation.
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }
  const TNotifyEvent& OnChanging() const { return FOnChanging; }
  void SetOnChanging(TNotifyEvent Value) { FOnChanging = std::move(Value); }
  // Kept for code that brackets drawing from other threads; there is one thread here.
  void Lock() { ++FLockCount; }
  void Unlock() {
    if (FLockCount > 0) --FLockCount;
  }
  Integer LockCount() const { return FLockCount; }

  // ---- drawing ----
  void MoveTo(Integer X, Integer Y);
  void LineTo(Integer X, Integer Y);
  void Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2);
  void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
  // Fills with the brush (a clear brush fills nothing).
  void FillRect(const TRect& R);
  // A one-pixel frame in the brush.
  void FrameRect(const TRect& R);
  void RoundRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3);
  void Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2);
  void Ellipse(const TRect& R) { Ellipse(R.Left, R.Top, R.Right, R.Bottom); }
  // Filled with the brush (even-odd rule) and outlined with the pen, closed.
  void Polygon(const std::vector<TPoint>& Points);
  // Segments joining the points, the last point not drawn; the pen ends at the last point.
  void Polyline(const std::vector<TPoint>& Points);
  // Text with its top-left at (X, Y); an OPAQUE background fills the text's extent. The pen
  // position moves to the end of the text.
  void TextOut(Integer X, Integer Y, const String& Text);
  // Text at (X, Y) clipped to R; with a solid brush R is filled first.
  void TextRect(const TRect& R, Integer X, Integer Y, const String& Text);
  Integer TextWidth(const String& Text);
  Integer TextHeight(const String& Text);
  TSize TextExtent(const String& Text);
  // A graphic at its own size, or stretched into R.
  void Draw(Integer X, Integer Y, TGraphic* Graphic);
  void StretchDraw(const TRect& R, TGraphic* Graphic);
  // Copies Source of Canvas to Dest here with CopyMode, stretching when the sizes differ.
  void CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source);
  // Copies Source of Bitmap to Dest, with the pixels of Color replaced by this brush.
  void BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color);
  // Fills with the brush: fsBorder fills the area around (X, Y) bounded by Color, fsSurface
  // the area of Color that holds (X, Y) (four-connected).
  void FloodFill(Integer X, Integer Y, TColor Color, TFillStyle FillStyle);
  // The dotted focus frame, inverted: drawing it twice restores the pixels.
  void DrawFocusRect(const TRect& R);

  // ---- device context (the windowing API calls go through these) ----
  COLORREF DCTextColor() const { return FDC.TextColor; }
  COLORREF SetDCTextColor(COLORREF Value);
  COLORREF DCBkColor() const { return FDC.BkColor; }
  COLORREF SetDCBkColor(COLORREF Value);
  Integer DCBkMode() const { return FDC.BkMode; }
  Integer SetDCBkMode(Integer Value);
  Integer DCROP2() const { return FDC.Rop2; }
  Integer SetDCROP2(Integer Value);
  Integer DCPolyFillMode() const { return FDC.PolyFillMode; }
  Integer SetDCPolyFillMode(Integer Value);
  TPoint ViewportOrg() const { return FDC.ViewportOrg; }
  void SetViewportOrg(TPoint Value);
  TPoint WindowOrg() const { return FDC.WindowOrg; }
  void SetWindowOrg(TPoint Value);
  // The clip region in device coordinates; nullptr when nothing is selected.
  const TRegion* ClipRegion() const { return FDC.HasClip ? &FDC.Clip : nullptr; }
  // Selects a clip region in device coordinates (nullptr: none), combined by mode.
  Integer SelectClipRegion(const TRegion* Rgn, Integer Mode);
  // Logical rectangles.
  Integer IntersectClip(const TRect& R);
  Integer ExcludeClip(const TRect& R);
  // A region always applied on top of the selected clip, in device coordinates (the window
  // layer's paint region and child window bounds); nullptr removes it.
  void SetBaseClip(const TRegion* Rgn);
  Integer SaveState();
  bool RestoreState(Integer Saved);
  // Whether pixels hold only black and white (a monochrome bitmap's canvas).
  bool Monochrome() const { return FMonochrome; }
  void SetMonochrome(bool Value) { FMonochrome = Value; }

  // Device-level operations in logical coordinates, with the device context's state.
  void PatBltOp(const TRect& R, DWORD Rop);
  // Copies Src (logical rectangle of SrcDC) into Dest with a ternary raster operation,
  // stretching by nearest pixel when the sizes differ (a negative size mirrors).
  bool BitBltOp(const TRect& Dest, TCanvas* SrcDC, const TRect& Src, DWORD Rop);
  // Copies pixels ($00RRGGBB rows of SrcStride pixels) from SrcRect into Dest (logical),
  // stretching by nearest pixel, with a ternary raster operation. A monochrome source takes
  // this context's text colour for black and background colour for white; on a monochrome
  // canvas a colour source gives white where it equals SrcBk. Pixels equal to
  // *TransparentKey are skipped.
  void BlitPixels(const TRect& Dest, const uint32_t* Src, Integer SrcStride, Integer SrcWidth,
                  Integer SrcHeight, const TRect& SrcRect, DWORD Rop, bool SrcMono,
                  COLORREF SrcBk, const uint32_t* TransparentKey);
  // Writes W x H pixels ($00RRGGBB) with their top-left at (X, Y), those whose Covered byte
  // is 0 left alone (Covered may be nullptr: all).
  void PutPixels(Integer X, Integer Y, Integer W, Integer H, const uint32_t* Pixels,
                 const uint8_t* Covered);
  void FillRectWith(const TRect& R, const TBrush* Brush);
  void FrameRectWith(const TRect& R, const TBrush* Brush);
  void InvertRectOp(const TRect& R);
  void FillRegionWith(const TRegion& Rgn, const TBrush* Brush);
  void InvertRegionOp(const TRegion& Rgn);
  void LineToOp(Integer X, Integer Y);
  // Text in the selected font and the DC colours; Options ETO_OPAQUE / ETO_CLIPPED with R.
  void ExtTextOutOp(Integer X, Integer Y, UINT Options, const TRect* R, const String& Text);
  // The selected font (selecting it when it changed).
  const TFontData* SelectedFont();
  // Draws one line of text at (X, Y) top-left in Color, clipped to Clip (logical) when given;
  // no background. Used by DrawText.
  void DrawTextLine(Integer X, Integer Y, const String& Text, COLORREF Color, const TRect* Clip);
  COLORREF GetPixelOp(Integer X, Integer Y);
  COLORREF SetPixelOp(Integer X, Integer Y, COLORREF Color);
  // Calls Proc with every point of the line from (X1, Y1) to (X2, Y2), the end point excluded,
  // in the order the pen draws them.
  static void WalkLine(Integer X1, Integer Y1, Integer X2, Integer Y2,
                       const std::function<void(Integer, Integer)>& Proc);

 protected:
  // Makes the surface when there is none; the base raises "Canvas does not allow drawing".
  // A bitmap's canvas makes the bitmap's surface (none for an empty bitmap: drawing then
  // does nothing).
  virtual void CreateHandle();
  void Changing();
  void Changed();

 private:
  struct TDCState {
    COLORREF TextColor = 0x000000;
    COLORREF BkColor = 0xFFFFFF;
    Integer BkMode = OPAQUE;
    Integer Rop2 = R2_COPYPEN;
    Integer PolyFillMode = ALTERNATE;
    TPoint ViewportOrg;
    TPoint WindowOrg;
    bool HasClip = false;
    TRegion Clip;  // device coordinates
  };
  struct TPaint;

  bool RequireSurface();
  void RequireFont();
  void RequirePen();
  void RequireBrush();
  void RequireAll();
  void UpdateEffectiveClip();
  TPoint ToDevice(Integer X, Integer Y) const {
    return TPoint{X - FDC.WindowOrg.X + FDC.ViewportOrg.X, Y - FDC.WindowOrg.Y + FDC.ViewportOrg.Y};
  }
  TRect ToDevice(const TRect& R) const;
  TRect ToLogical(const TRect& R) const;

  // Raster core, device coordinates.
  uint32_t* BeginPixels();
  void EndPixels();
  TPaint BrushPaint(const TBrush* Brush) const;
  TPaint SolidPaint(COLORREF Color) const;
  void FillDev(const TRect& R, const TPaint& Paint, Integer Rop2);
  void FillDevColor(const TRect& R, COLORREF Color);
  void FillDevRegion(const TRegion& Rgn, const TPaint& Paint, Integer Rop2);
  void PlotDev(Integer X, Integer Y, const TPaint& Paint, Integer Rop2);
  void ApplyMask(const std::vector<uint8_t>& Mask, const TRect& Bounds, const TPaint& Paint,
                 Integer Rop2);
  void PenLine(TPoint A, TPoint B, bool Continue);
  void WidePenPath(const std::vector<TPoint>& Points, bool Closed);
  void ShapeMasks(Integer Kind, const TRect& Box, Integer RX, Integer RY, Integer Inset,
                  std::vector<uint8_t>& Fill, std::vector<uint8_t>& Outline, TRect& Bounds);
  void ApplyBuffer(const TRect& DevRect, const uint32_t* Buf, const uint8_t* Covered);
  void DrawShape(Integer Kind, Integer X1, Integer Y1, Integer X2, Integer Y2, Integer RX,
                 Integer RY);
  cairo_t* Cairo();
  void DrawLayout(PangoLayout* Layout, Integer X, Integer Y, COLORREF Color, const TRect* Clip);
  void ApplyCairoClip(cairo_t* Cr, const TRect* LogicalClip);

  TFont* FFont;
  TPen* FPen;
  TBrush* FBrush;
  TPoint FPenPos;
  TCopyMode FCopyMode = cmSrcCopy;
  Integer FTextFlags = 0;
  TNotifyEvent FOnChange;
  TNotifyEvent FOnChanging;
  Integer FLockCount = 0;
  bool FMonochrome = false;

  cairo_surface_t* FSurface = nullptr;
  cairo_t* FCairo = nullptr;
  Integer FWidth = 0, FHeight = 0, FStride = 0;  // stride in pixels
  TDCState FDC;
  std::vector<TDCState> FSaved;
  bool FHasBaseClip = false;
  TRegion FBaseClip;
  TRegion FEffClip;  // surface bounds ∩ base clip ∩ selected clip, device coordinates
  bool FFontValid = false, FPenValid = false, FBrushValid = false;
  const TFontData* FFontData = nullptr;
  Integer FStyleStep = 0;  // position in a styled pen's dash pattern
};

// ---- the windowing API's device context calls ---------------------------------------------
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
COLORREF SetTextColor(HDC DC, COLORREF Color);
COLORREF GetTextColor(HDC DC);
COLORREF SetBkColor(HDC DC, COLORREF Color);
COLORREF GetBkColor(HDC DC);
Integer SetBkMode(HDC DC, Integer Mode);
Integer GetBkMode(HDC DC);
Integer SetROP2(HDC DC, Integer Rop2);
Integer GetROP2(HDC DC);
Integer SetPolyFillMode(HDC DC, Integer Mode);
// Answers a positive level to hand to RestoreDC, 0 for nullptr. RestoreDC with a negative
// level goes back that many saves (-1: the last).
Integer SaveDC(HDC DC);
bool RestoreDC(HDC DC, Integer Saved);
bool SetViewportOrgEx(HDC DC, Integer X, Integer Y, TPoint* Old);
bool GetViewportOrgEx(HDC DC, TPoint* Org);
bool OffsetViewportOrgEx(HDC DC, Integer DX, Integer DY, TPoint* Old);
bool SetWindowOrgEx(HDC DC, Integer X, Integer Y, TPoint* Old);
bool GetWindowOrgEx(HDC DC, TPoint* Org);
// Clipping: regions in device coordinates, rectangles in logical ones; the calls answer the
// kind of the new clip (NULLREGION, SIMPLEREGION, COMPLEXREGION) or RGN_ERROR.
Integer SelectClipRgn(HDC DC, HRGN Rgn);
Integer ExtSelectClipRgn(HDC DC, HRGN Rgn, Integer Mode);
Integer IntersectClipRect(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom);
Integer ExcludeClipRect(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom);
Integer GetClipBox(HDC DC, TRect& R);
// 1 and the clip copied into Rgn, 0 when nothing clips, -1 on error.
Integer GetClipRgn(HDC DC, HRGN Rgn);
bool MoveToEx(HDC DC, Integer X, Integer Y, TPoint* Old);
bool LineTo(HDC DC, Integer X, Integer Y);
COLORREF GetPixel(HDC DC, Integer X, Integer Y);
COLORREF SetPixel(HDC DC, Integer X, Integer Y, COLORREF Color);
Integer FillRect(HDC DC, const TRect& R, HBRUSH Brush);
Integer FrameRect(HDC DC, const TRect& R, HBRUSH Brush);
bool InvertRect(HDC DC, const TRect& R);
bool FillRgn(HDC DC, HRGN Rgn, HBRUSH Brush);
bool InvertRgn(HDC DC, HRGN Rgn);
bool PatBlt(HDC DC, Integer X, Integer Y, Integer Width, Integer Height, DWORD Rop);
bool BitBlt(HDC Dest, Integer X, Integer Y, Integer Width, Integer Height, HDC Src,
            Integer XSrc, Integer YSrc, DWORD Rop);
bool StretchBlt(HDC Dest, Integer X, Integer Y, Integer Width, Integer Height, HDC Src,
                Integer XSrc, Integer YSrc, Integer WSrc, Integer HSrc, DWORD Rop);
bool TextOut(HDC DC, Integer X, Integer Y, const String& Text, Integer Count);
bool ExtTextOut(HDC DC, Integer X, Integer Y, UINT Options, const TRect* R, const String& Text,
                Integer Count);
bool GetTextExtentPoint32(HDC DC, const String& Text, Integer Count, TSize& Size);
bool GetTextMetrics(HDC DC, TTextMetric& TM);
bool DrawFocusRect(HDC DC, const TRect& R);

// Calls Proc for every point of the line, the end point excluded (the points LineTo draws).
using TLineDDAProc = std::function<void(Integer X, Integer Y)>;
void LineDDA(Integer X1, Integer Y1, Integer X2, Integer Y2, const TLineDDAProc& Proc);
using LPARAM = intptr_t;
using LINEDDAPROC = void (*)(Integer X, Integer Y, LPARAM Data);
void LineDDA(Integer X1, Integer Y1, Integer X2, Integer Y2, LINEDDAPROC Proc, LPARAM Data);
