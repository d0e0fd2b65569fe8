#include "platform/graphics/surfacefont.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>

#include "platform/graphics/colors.h"
#include "platform/rtl/strings.h"

namespace {

// The text context of every surface font: 72 units per inch, so that a font's size in points
// is its size in user units; no hinting of outlines or metrics and no rounding of glyph
// positions, so that measures scale linearly and do not depend on the device.
PangoContext* PointContext() {
  static PangoContext* ctx = [] {
    PangoContext* c = pango_font_map_create_context(pango_cairo_font_map_get_default());
    pango_cairo_context_set_resolution(c, 72.0);
    cairo_font_options_t* opt = cairo_font_options_create();
    cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(opt, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(c, opt);
    cairo_font_options_destroy(opt);
    pango_context_set_round_glyph_positions(c, FALSE);
    pango_context_set_language(c, pango_language_from_string("en"));
    return c;
  }();
  return ctx;
}

// The canvas's default em size (Height 0), in pixels at 96 dpi.
constexpr double kDefaultEmPixels = 11.0;

PangoFontDescription* Describe(const String& family, double points, bool bold, bool italic) {
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, family.c_str());
  pango_font_description_set_absolute_size(d, points * PANGO_SCALE);
  pango_font_description_set_weight(d, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(d, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return d;
}

// The line height and baseline of a description, in points: the logical box of "Xg", the
// same probe the canvas's metrics use.
void LineMetrics(PangoFontDescription* d, double& height, double& baseline) {
  PangoLayout* l = pango_layout_new(PointContext());
  pango_layout_set_font_description(l, d);
  pango_layout_set_text(l, "Xg", -1);
  PangoRectangle logical;
  pango_layout_get_extents(l, nullptr, &logical);
  height = static_cast<double>(logical.height) / PANGO_SCALE;
  baseline = static_cast<double>(pango_layout_get_baseline(l)) / PANGO_SCALE;
  g_object_unref(l);
}

}  // namespace

TSurfaceFont::TSurfaceFont(const TFont* Font) {
  FFamily = ResolveFontFamily(Font->Name(), Font->Pitch());
  FColor = Font->Color();
  const bool bold = Font->Style().Contains(fsBold);
  const bool italic = Font->Style().Contains(fsItalic);
  const double ppi = Font->PixelsPerInch() > 0 ? Font->PixelsPerInch() : 96;
  const Integer height = Font->Height();
  if (height < 0) {
    FSize = -height * 72.0 / ppi;
  } else if (height > 0) {
    // A cell height: line heights are linear in the size here, so one measurement at a
    // reference size gives the em size whose line is exactly that high.
    PangoFontDescription* ref = Describe(FFamily, 100.0, bold, italic);
    double h = 0, b = 0;
    LineMetrics(ref, h, b);
    pango_font_description_free(ref);
    const double cell = height * 72.0 / ppi;
    FSize = h > 0 ? cell * 100.0 / h : cell;
  } else {
    FSize = kDefaultEmPixels * 72.0 / 96.0;
  }
  FSize = std::min(FSize, 3000.0);  // as the canvas: absurd heights ask for no huge glyphs
  FDescription = Describe(FFamily, FSize, bold, italic);
  double h = 0, b = 0;
  LineMetrics(FDescription, h, b);
  FAscent = b;
  FDescent = h - b;

  FLayout = pango_layout_new(PointContext());
  pango_layout_set_font_description(FLayout, FDescription);
  pango_layout_set_single_paragraph_mode(FLayout, TRUE);
  const bool underline = Font->Style().Contains(fsUnderline);
  const bool strikeOut = Font->Style().Contains(fsStrikeOut);
  if (underline || strikeOut) {
    PangoAttrList* attrs = pango_attr_list_new();
    if (underline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (strikeOut) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(FLayout, attrs);
    pango_attr_list_unref(attrs);
  }
  pango_layout_set_text(FLayout, "", 0);
}

TSurfaceFont::~TSurfaceFont() {
  if (FLayout) g_object_unref(FLayout);
  if (FDescription) pango_font_description_free(FDescription);
}

void TSurfaceFont::SetText(const String& Text) const {
  if (Text == FText) return;
  FText = Text;
  const String valid = ToValidUTF8(Text);
  pango_layout_set_text(FLayout, valid.data(), static_cast<int>(valid.size()));
}

double TSurfaceFont::TextWidth(const String& Text) const {
  if (Text.empty()) return 0;
  SetText(Text);
  PangoRectangle logical;
  pango_layout_get_extents(FLayout, nullptr, &logical);
  return static_cast<double>(logical.width) / PANGO_SCALE;
}

void TSurfaceFont::TextOut(cairo_t* Cr, double X, double Y, const String& Text) const {
  if (!Cr || Text.empty()) return;
  SetText(Text);
  const COLORREF c = ColorToRGB(FColor) & 0xFFFFFF;
  // The path (with the current point) is no part of the saved state: keep it by hand.
  cairo_path_t* path = cairo_copy_path(Cr);
  cairo_save(Cr);
  cairo_set_source_rgb(Cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                       ((c >> 16) & 0xFF) / 255.0);
  // The baseline sits Ascent below the top, whatever the layout's own placement of it.
  const double base = static_cast<double>(pango_layout_get_baseline(FLayout)) / PANGO_SCALE;
  cairo_move_to(Cr, X, Y + FAscent - base);
  pango_cairo_show_layout(Cr, FLayout);
  cairo_restore(Cr);
  cairo_new_path(Cr);
  if (path->status == CAIRO_STATUS_SUCCESS) cairo_append_path(Cr, path);
  cairo_path_destroy(path);
}
