// Fonts on any cairo surface: sizes in points, linear unhinted measures, drawing on image and
// PDF surfaces at any scale, centring by the measured height.
#include <gtest/gtest.h>

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>

#include "platform/graphics/surfacefont.h"
#include "platform/graphics/surfaces.h"

namespace {

TOwnedPtr<TFont> MakeFont(Integer Size, TFontStyles Style = TFontStyles(), const String& Name = "Arial") {
  TOwnedPtr<TFont> f(New<TFont>());
  f->SetName(Name);
  f->SetSize(Size);
  f->SetStyle(Style);
  f->SetColor(clBlack);
  return f;
}

// The box of the pixels that differ from white on an RGB24 image surface; Empty when none.
TRect InkBox(cairo_surface_t* s) {
  // Cairo may hold back drawing, so the surface is flushed before its memory is read directly.
  cairo_surface_flush(s);
  const Integer w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  // Cairo gives the stride in bytes. Divided by 4 it counts 32-bit pixels, and it may be larger
  // than the width, so rows must be stepped by it.
  const Integer stride = cairo_image_surface_get_stride(s) / 4;
  const auto* p = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s));
  // Starts inside out so that the first ink pixel sets all four sides. Without ink, Left stays at
  // w and Right at 0, which is what the Left < Right assertion catches. Right and Bottom lie one
  // past the last ink pixel.
  TRect r{w, h, 0, 0};
  for (Integer y = 0; y < h; ++y)
    for (Integer x = 0; x < w; ++x)
      if ((p[y * stride + x] & 0xFFFFFF) != 0xFFFFFF) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
  return r;
}

TCairoSurfacePtr WhiteImage(Integer w, Integer h) {
  // A new image surface starts as zeros, which is black in RGB24. It has to be painted white
  // first, because InkBox counts whatever isn't white as ink.
  TCairoSurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h));
  cairo_t* cr = cairo_create(s.get());
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  return s;
}

TEST(SurfaceFont, SizeInPointsFromEveryKindOfHeight) {
  // A negative height is the em size in pixels, so points are -Height * 72 / Ppi: 16 * 72 / 96 =
  // 12, 11 * 72 / 96 = 8.25 and 20 * 72 / 120 = 12.
  struct Row { const char* Name; Integer Height, Ppi; double Points; };
  const Row rows[] = {
      {"em height at 96 dpi", -16, 96, 12.0},
      {"default font", -11, 96, 8.25},
      {"em height at 120 dpi", -20, 120, 12.0},
      {"no height: the default", 0, 96, 8.25},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    TOwnedPtr<TFont> f(New<TFont>());
    f->SetPixelsPerInch(r.Ppi);
    f->SetHeight(r.Height);
    EXPECT_DOUBLE_EQ(TSurfaceFont(f.get()).Size(), r.Points);
  }
  // A cell height is the line height.
  TOwnedPtr<TFont> cell(New<TFont>());
  // A positive height covers the whole line, ascent and descent included: 20 * 72 / 96 = 15
  // points. The em size that fits in such a line is smaller, so Size stays below 15.
  cell->SetHeight(20);
  TSurfaceFont sf(cell.get());
  EXPECT_NEAR(sf.Height(), 15.0, 0.01) << "20 pixels at 96 dpi";
  EXPECT_LT(sf.Size(), 15.0);
  auto f = MakeFont(10);
  TSurfaceFont ten(f.get());
  EXPECT_GT(ten.Ascent(), ten.Descent());
  EXPECT_GT(ten.Descent(), 0);
  EXPECT_GT(ten.Height(), 10.0);
  EXPECT_LT(ten.Height(), 14.0);
  // Empty text still has the height of one line, so callers can centre or stack it like other
  // text.
  EXPECT_EQ(ten.TextHeight(""), ten.Height());
  EXPECT_EQ(ten.Family(), ResolveFontFamily("Arial"));
}

TEST(SurfaceFont, MeasuresScaleLinearlyWithTheSize) {
  const String texts[] = {"Hello, world", "iiiiiiiiii", "WWWW", "caf\u00E9 1.234,50", "Ag"};
  for (TFontStyles style : {TFontStyles(), TFontStyles{fsBold}, TFontStyles{fsItalic}}) {
    // By pixel heights: sizes in whole points round to whole pixels first.
    auto f7 = MakeFont(7, style), f14 = MakeFont(14, style), f28 = MakeFont(28, style);
    // These heights replace the sizes given to MakeFont. At 96 dpi they are exactly 6, 12 and 24
    // points, so the ratios 1 : 2 : 4 hold without rounding.
    f7->SetHeight(-8);
    f14->SetHeight(-16);
    f28->SetHeight(-32);
    TSurfaceFont a(f7.get()), b(f14.get()), c(f28.get());
    EXPECT_DOUBLE_EQ(c.Size(), 24.0);
    EXPECT_NEAR(b.Height(), 2 * a.Height(), 0.01);
    EXPECT_NEAR(c.Ascent(), 4 * a.Ascent(), 0.02);
    for (const String& t : texts) {
      SCOPED_TRACE(t);
      const double w = a.TextWidth(t);
      EXPECT_GT(w, 0);
      // Hinted metrics would differ here by whole pixels per glyph.
      EXPECT_NEAR(b.TextWidth(t), 2 * w, 0.01);
      EXPECT_NEAR(c.TextWidth(t), 4 * w, 0.02);
    }
  }
  auto f = MakeFont(10);
  TSurfaceFont s(f.get());
  EXPECT_EQ(s.TextWidth(""), 0);
  EXPECT_NEAR(s.TextWidth("abab"), 2 * s.TextWidth("ab"), 0.01);
  // The literal is split because a hex escape takes in every hex digit that follows, and "\xFFb"
  // would be read as one number.
  EXPECT_GT(s.TextWidth("a\xFF" "b"), s.TextWidth("ab")) << "an invalid byte shows as one glyph";
  // The line break doesn't start a second line; it takes up width within the single one.
  EXPECT_GT(s.TextWidth("line\nbreak"), s.TextWidth("linebreak")) << "one line, as TextOut";
  // The bold face is wider: the style reaches the layout.
  auto bold = MakeFont(10, TFontStyles{fsBold});
  EXPECT_GT(TSurfaceFont(bold.get()).TextWidth("Hello"), s.TextWidth("Hello"));
}

TEST(SurfaceFont, DrawsWhereItMeasuresAtAnyScale) {
  auto f = MakeFont(12);
  TSurfaceFont sf(f.get());
  const String text = "HHHH";  // no side bearings to speak of, cap height only
  // The factor 4.5 covers a device scale that isn't whole: the image becomes 900 x 270 pixels
  // while the text is still placed in 200 x 60 units.
  for (double scale : {1.0, 2.0, 4.5}) {
    SCOPED_TRACE(scale);
    const Integer w = static_cast<Integer>(200 * scale), h = static_cast<Integer>(60 * scale);
    TCairoSurfacePtr img = WhiteImage(w, h);
    cairo_t* cr = cairo_create(img.get());
    cairo_scale(cr, scale, scale);
    // Vertically centred in a box 10..50 by the measured height.
    const double top = 10, hc = 40;
    // Half of the space left over goes above the line. With a text height of 14, for example, y
    // would be 10 + (40 - 14) / 2 = 23.
    const double y = top + (hc - sf.TextHeight(text)) / 2;
    sf.TextOut(cr, 20, y, text);
    cairo_destroy(cr);
    const TRect ink = InkBox(img.get());
    ASSERT_LT(ink.Left, ink.Right) << "something was drawn";
    const double width = sf.TextWidth(text);
    // InkBox works in device pixels, so its results are divided by the scale before they are
    // compared with positions in user units. The tolerance leaves room for side bearings and
    // smoothed edges.
    EXPECT_NEAR(ink.Left / scale, 20.0, 2.0);
    EXPECT_NEAR(ink.Right / scale, 20.0 + width, 2.5);
    // The capitals stand on the baseline, Ascent below the top of the line.
    EXPECT_NEAR(ink.Bottom / scale, y + sf.Ascent(), 1.0);
    EXPECT_GT(ink.Top / scale, y);
    EXPECT_LT(ink.Bottom / scale, top + hc);
  }
}

TEST(SurfaceFont, ColourStyleAndStateOfTheContext) {
  auto f = MakeFont(20, TFontStyles{fsUnderline});
  f->SetColor(clRed);
  TSurfaceFont sf(f.get());
  EXPECT_EQ(sf.Color(), clRed);
  TCairoSurfacePtr img = WhiteImage(200, 60);
  cairo_t* cr = cairo_create(img.get());
  // Blue differs from the font's red, and (3, 4) from the place the text is drawn at. A source or
  // current point changed by TextOut and not restored would therefore show.
  cairo_set_source_rgb(cr, 0, 0, 1);
  cairo_move_to(cr, 3, 4);
  sf.TextOut(cr, 10, 5, "....");
  // Cr's source and current point are as they were.
  double r, g, b, a;
  ASSERT_EQ(cairo_pattern_get_rgba(cairo_get_source(cr), &r, &g, &b, &a), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(b, 1.0);
  double px, py;
  cairo_get_current_point(cr, &px, &py);
  EXPECT_EQ(px, 3.0);
  EXPECT_EQ(py, 4.0);
  // A null context and an empty text are both accepted and draw nothing.
  sf.TextOut(nullptr, 0, 0, "nothing happens");
  sf.TextOut(cr, 0, 0, "");
  cairo_destroy(cr);
  // Dots and an underline below them, in red only.
  const TRect ink = InkBox(img.get());
  // The 5 is the y passed to TextOut, so 5 + Ascent is the baseline. Dots stand on it, and only
  // the underline can reach lower.
  EXPECT_GT(ink.Bottom, 5 + sf.Ascent()) << "the underline lies under the baseline";
  cairo_surface_flush(img.get());
  const Integer stride = cairo_image_surface_get_stride(img.get()) / 4;
  const auto* p = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(img.get()));
  int red = 0;
  for (Integer y = ink.Top; y < ink.Bottom; ++y)
    for (Integer x = ink.Left; x < ink.Right; ++x) {
      // Pixels read as 0xRRGGBB. Red blended over white keeps the red channel at 255 and lowers
      // green and blue equally: half coverage gives about 0xFF7F7F. The blue source leaking in
      // would lower red, and subpixel smoothing would part green from blue.
      const uint32_t c = p[y * stride + x] & 0xFFFFFF;
      if (c == 0xFFFFFF) continue;
      EXPECT_EQ((c >> 16) & 0xFF, 0xFFu) << "red channel full: red over white";
      EXPECT_EQ(c & 0xFF, (c >> 8) & 0xFF) << "no blue cast";
      // Counts fully covered pixels, so the test can't pass on faint edges alone.
      red += c == 0xFF0000;
    }
  EXPECT_GT(red, 0);
}

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
  // Cairo hands over the output in pieces, so each is appended. The string passed as closure must
  // outlive the surface that writes to it.
  static_cast<String*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

TEST(SurfaceFont, DrawsOnAPdfPage) {
  auto f = MakeFont(11);
  TSurfaceFont sf(f.get());
  // Taken before the PDF surface exists and compared for exact equality afterwards, so even a tiny
  // influence of the target on the layout would fail.
  const double before = sf.TextWidth("Report title");
  String pdf;
  cairo_surface_t* page = cairo_pdf_surface_create_for_stream(AppendToString, &pdf, 595, 842);
  cairo_t* cr = cairo_create(page);
  sf.TextOut(cr, 72, 72, "Report title");
  cairo_show_page(cr);
  EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
  cairo_destroy(cr);
  // Finishing writes the rest of the document through the callback, so the string is complete only
  // after this. The status is read before the destroy, while the surface still exists.
  cairo_surface_finish(page);
  EXPECT_EQ(cairo_surface_status(page), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(page);
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_NE(pdf.find("/Font"), String::npos) << "the text is embedded as text";
  EXPECT_EQ(sf.TextWidth("Report title"), before) << "the surface changes no measure";
}

}  // namespace
