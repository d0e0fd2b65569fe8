// TCanvas text: TextOut, TextRect, measuring, and the windowing API's text calls. Text is
// shaped once per (font, text) through the layout cache and drawn anti-aliased by pango,
// clipped to the canvas's clip region.
#include <cairo.h>
#include <pango/pangocairo.h>

#include "platform/graphics/canvas.h"
#include "platform/graphics/fontcache.h"

namespace {
String Prefix(const String& Text, Integer Count) {
  if (Count < 0 || static_cast<size_t>(Count) >= Text.size()) return Text;
  return Text.substr(0, static_cast<size_t>(Count));
}
}  // namespace

cairo_t* TCanvas::Cairo() {
  if (!FCairo && FSurface) FCairo = cairo_create(FSurface);
  return FCairo;
}

void TCanvas::ApplyCairoClip(cairo_t* Cr, const TRect* LogicalClip) {
  cairo_reset_clip(Cr);
  if (FEffClip.IsRect()) {
    // The common case (a cell in a window or bitmap): one rectangle, no region work.
    TRect q = FEffClip.Rects().front();
    if (LogicalClip && !IntersectRect(q, q, ToDevice(*LogicalClip))) q = TRect{};
    cairo_rectangle(Cr, q.Left, q.Top, q.Width(), q.Height());
  } else if (LogicalClip) {
    TRegion r = FEffClip.Intersect(TRegion(ToDevice(*LogicalClip)));
    for (const TRect& q : r.Rects()) cairo_rectangle(Cr, q.Left, q.Top, q.Width(), q.Height());
    if (r.IsEmpty()) cairo_rectangle(Cr, 0, 0, 0, 0);
  } else {
    for (const TRect& q : FEffClip.Rects())
      cairo_rectangle(Cr, q.Left, q.Top, q.Width(), q.Height());
    if (FEffClip.IsEmpty()) cairo_rectangle(Cr, 0, 0, 0, 0);
  }
  cairo_clip(Cr);
}

const TFontData* TCanvas::SelectedFont() {
  RequireFont();
  return FFontData;
}

void TCanvas::DrawTextLine(Integer X, Integer Y, const String& Text, COLORREF Color,
                           const TRect* Clip) {
  if (Text.empty() || !FSurface) return;
  RequireFont();
  DrawLayout(CachedLayout(FFontData, Text), X, Y, Color, Clip);
}

void TCanvas::DrawLayout(PangoLayout* Layout, Integer X, Integer Y, COLORREF Color,
                         const TRect* Clip) {
  if (FEffClip.IsEmpty()) return;
  TPoint d = ToDevice(X, Y);
  PangoRectangle logical;
  pango_layout_get_pixel_extents(Layout, nullptr, &logical);
  const TTextMetric& tm = FFontData->Metrics;
  TRect box{d.X - tm.tmMaxCharWidth, d.Y, d.X + logical.width + tm.tmMaxCharWidth,
            d.Y + tm.tmHeight};
  if (Clip) {
    TRect c = ToDevice(*Clip);
    if (!IntersectRect(box, box, c)) return;
  }
  if (!FEffClip.Intersects(box)) return;  // nothing of it shows: skip the rasteriser
  cairo_t* cr = Cairo();
  cairo_save(cr);
  ApplyCairoClip(cr, Clip);
  uint32_t c = Color & 0xFFFFFF;
  if (FMonochrome) c = ((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF)) >= 383 ? 0xFFFFFF : 0;
  cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                       ((c >> 16) & 0xFF) / 255.0);
  // The first line's baseline sits tmAscent below the top, whatever the layout's own
  // rounding, so that text lines up with the metrics callers compute with.
  Integer base = PANGO_PIXELS(pango_layout_get_baseline(Layout));
  cairo_move_to(cr, d.X, d.Y + tm.tmAscent - base);
  pango_cairo_show_layout(cr, Layout);
  cairo_restore(cr);
}

void TCanvas::ExtTextOutOp(Integer X, Integer Y, UINT Options, const TRect* R,
                           const String& Text) {
  if (!FSurface) return;
  RequireFont();
  bool opaqueRect = (Options & ETO_OPAQUE) && R;
  if (opaqueRect) FillDevColor(ToDevice(*R), FDC.BkColor);
  if (Text.empty()) return;
  PangoLayout* layout = CachedLayout(FFontData, Text);
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  // An OPAQUE background fills the text's cell, unless the opaque rectangle already did
  // (a clipped text cannot leave it).
  if (FDC.BkMode == OPAQUE && !(opaqueRect && (Options & ETO_CLIPPED))) {
    TRect cell{X, Y, X + logical.width, Y + FFontData->Metrics.tmHeight};
    if ((Options & ETO_CLIPPED) && R) IntersectRect(cell, cell, *R);
    FillDevColor(ToDevice(cell), FDC.BkColor);
  }
  DrawLayout(layout, X, Y, FDC.TextColor, (Options & ETO_CLIPPED) ? R : nullptr);
}

void TCanvas::TextOut(Integer X, Integer Y, const String& Text) {
  if (!RequireSurface()) return;
  RequireFont();
  RequireBrush();
  Changing();
  ExtTextOutOp(X, Y, static_cast<UINT>(FTextFlags), nullptr, Text);
  FPenPos = TPoint{X + TextExtentOf(FFontData, Text).cx, Y};  // a cache hit: just drawn
  Changed();
}

void TCanvas::TextRect(const TRect& R, Integer X, Integer Y, const String& Text) {
  if (!RequireSurface()) return;
  RequireFont();
  RequireBrush();
  Changing();
  UINT options = ETO_CLIPPED;
  if (FBrush->Style() != bsClear) options |= ETO_OPAQUE;
  ExtTextOutOp(X, Y, options, &R, Text);
  Changed();
}

TSize TCanvas::TextExtent(const String& Text) {
  RequireFont();
  return TextExtentOf(FFontData, Text);
}
Integer TCanvas::TextWidth(const String& Text) { return TextExtent(Text).cx; }
Integer TCanvas::TextHeight(const String& Text) { return TextExtent(Text).cy; }

// ---- the windowing API's text calls ----------------------------------------------------------

bool TextOut(HDC DC, Integer X, Integer Y, const String& Text, Integer Count) {
  if (!DC) return false;
  DC->ExtTextOutOp(X, Y, 0, nullptr, Prefix(Text, Count));
  return true;
}

bool ExtTextOut(HDC DC, Integer X, Integer Y, UINT Options, const TRect* R, const String& Text,
                Integer Count) {
  if (!DC) return false;
  DC->ExtTextOutOp(X, Y, Options, R, Prefix(Text, Count));
  return true;
}

bool GetTextExtentPoint32(HDC DC, const String& Text, Integer Count, TSize& Size) {
  if (!DC) return false;
  Size = TextExtentOf(DC->SelectedFont(), Prefix(Text, Count));
  return true;
}

bool GetTextMetrics(HDC DC, TTextMetric& TM) {
  if (!DC) return false;
  TM = DC->SelectedFont()->Metrics;
  return true;
}
