// A grid-like frame on a 1920 x 1080 surface: R rows x 12 columns of short text cells, each
// cell filled, framed by grid lines and given its text, drawn
//   - through the graphics layer (TCanvas: FillRect, MoveTo/LineTo, TextRect), and
//   - with raw cairo and pango calls (one reused layout, set_text per cell, clip per cell), and
//   - with raw calls over layouts shaped once beforehand (the fastest raw code can be).
// Prints the 50-row frame times, the layer's ratio to each (its overhead, at most 1.3), and
// how the layer's frame time grows from 10 to 50 rows (per visible cell it must stay flat).
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/graphics/graphic.h"

namespace {

// The same grid is drawn by the graphics layer and by raw calls, the latter with either one shared
// text layout or one layout per cell. All of them take their cell texts from one table and use the
// same geometry, so the times can be compared. Each benchmark draws one untimed frame first, then
// times the repeats. Main reads the collected times by name, prints the ratios at 50 rows and
// follows the layer's cost per cell from 10 rows up. The grid covers 1800 x 1000 pixels at most,
// so it fits the surface.
constexpr int kWidth = 1920, kHeight = 1080, kCols = 12, kColW = 150, kRowH = 20;

// Built on first use for 50 rows, row by row: row 2, column 3 is entry 2 * 12 + 3 = 27, "Vendor
// 107 / 3". The frames index it unchecked, so they must not draw more than 50 rows.
std::vector<std::string>& Texts() {
  static std::vector<std::string> t = [] {
    std::vector<std::string> r;
    for (int row = 0; row < 50; ++row)
      for (int col = 0; col < kCols; ++col)
        r.push_back("Vendor " + std::to_string(row * 37 + col * 11) + " / " + std::to_string(col));
    return r;
  }();
  return t;
}

void LayerFrame(TCanvas* c, int rows) {
  const auto& texts = Texts();
  c->Brush()->SetColor(clWindow);
  c->FillRect(TRect{0, 0, kWidth, kHeight});
  c->Font()->SetName("DejaVu Sans");
  // Goes with the 11px font of the raw frames; change both together or the texts no longer
  // compare.
  c->Font()->SetHeight(-11);
  c->Pen()->SetColor(clSilver);
  for (int row = 0; row < rows; ++row) {
    int y = row * kRowH;
    for (int col = 0; col < kCols; ++col) {
      // Ends one pixel short on the right and at the bottom, which leaves room for the grid lines:
      // column 0 ends at 149, where its line is drawn.
      TRect cell{col * kColW, y, col * kColW + kColW - 1, y + kRowH - 1};
      c->Brush()->SetColor((row + col) % 2 ? clWindow : clCream);
      c->TextRect(cell, cell.Left + 2, cell.Top + 3, texts[static_cast<size_t>(row * kCols + col)]);
    }
    c->MoveTo(0, y + kRowH - 1);
    c->LineTo(kCols * kColW, y + kRowH - 1);
  }
  // The vertical lines come after all the rows, so that no cell fill can paint over them.
  for (int col = 1; col <= kCols; ++col) {
    c->MoveTo(col * kColW - 1, 0);
    c->LineTo(col * kColW - 1, rows * kRowH);
  }
}

// The drawing state of a raw frame, made once per benchmark so that creating it is not timed.
struct TRaw {
  bool Cached = false;
  std::vector<PangoLayout*> Shaped;  // per cell text, when Cached
  // Members are initialised in the order they are declared: the context needs the surface and the
  // layout needs the context, so these three lines must keep their order.
  cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* Cr = cairo_create(Surface);
  PangoLayout* Layout = pango_cairo_create_layout(Cr);
  TRaw() {
    PangoFontDescription* d = pango_font_description_from_string("DejaVu Sans 11px");
    pango_layout_set_font_description(Layout, d);
    pango_font_description_free(d);
    // Without antialiasing the fills and lines have hard pixel edges.
    cairo_set_antialias(Cr, CAIRO_ANTIALIAS_NONE);
  }
  // Makes the layouts in the order of the texts, so one index serves both tables. Pango shapes a
  // layout when it is first needed, so the actual shaping happens in the untimed first frame.
  void ShapeAll() {
    Cached = true;
    PangoFontDescription* d = pango_font_description_from_string("DejaVu Sans 11px");
    for (const std::string& t : Texts()) {
      PangoLayout* l = pango_cairo_create_layout(Cr);
      pango_layout_set_font_description(l, d);
      pango_layout_set_text(l, t.data(), static_cast<int>(t.size()));
      Shaped.push_back(l);
    }
    pango_font_description_free(d);
  }
  ~TRaw() {
    // The layouts are reference-counted objects, and each is released before the context it was
    // created from.
    for (PangoLayout* l : Shaped) g_object_unref(l);
    g_object_unref(Layout);
    cairo_destroy(Cr);
    cairo_surface_destroy(Surface);
  }
};

// Draws with the state in r, and takes the pre-made layouts when Cached is set.
void RawFrame(TRaw& r, int rows) {
  const auto& texts = Texts();
  cairo_t* cr = r.Cr;
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_line_width(cr, 1);
  for (int row = 0; row < rows; ++row) {
    int y = row * kRowH;
    for (int col = 0; col < kCols; ++col) {
      int x = col * kColW;
      if ((row + col) % 2) cairo_set_source_rgb(cr, 1, 1, 1);
      else cairo_set_source_rgb(cr, 1, 0xFB / 255.0, 0xF0 / 255.0);
      cairo_rectangle(cr, x, y, kColW - 1, kRowH - 1);
      cairo_fill(cr);
      // A clip can only shrink, so each cell's clip must be undone by the restore below. Otherwise
      // the second cell would be clipped to its overlap with the first, which is empty.
      cairo_save(cr);
      // The rectangle is given again because cairo_fill has used up the path.
      cairo_rectangle(cr, x, y, kColW - 1, kRowH - 1);
      cairo_clip(cr);
      cairo_set_source_rgb(cr, 0, 0, 0);
      size_t i = static_cast<size_t>(row * kCols + col);
      PangoLayout* l = r.Layout;
      if (r.Cached) {
        l = r.Shaped[i];
      } else {
        // New text discards the layout's shaping, so this variant shapes every cell again in every
        // frame.
        pango_layout_set_text(l, texts[i].data(), static_cast<int>(texts[i].size()));
      }
      cairo_move_to(cr, x + 2, y + 3);
      pango_cairo_show_layout(cr, l);
      cairo_restore(cr);
    }
    cairo_set_source_rgb(cr, 0xC0 / 255.0, 0xC0 / 255.0, 0xC0 / 255.0);
    // The half pixel centres the one-pixel line on a pixel row: for row 0 it lies at 19.5 and
    // covers 19 to 20, just below the cell.
    cairo_move_to(cr, 0, y + kRowH - 0.5);
    cairo_line_to(cr, kCols * kColW, y + kRowH - 0.5);
    cairo_stroke(cr);
  }
  for (int col = 1; col <= kCols; ++col) {
    cairo_move_to(cr, col * kColW - 0.5, 0);
    cairo_line_to(cr, col * kColW - 0.5, rows * kRowH);
    cairo_stroke(cr);
  }
  // Completes any pending drawing, so that it counts towards this frame.
  cairo_surface_flush(r.Surface);
}

void BM_LayerFrame(benchmark::State& state) {
  TOwnedPtr<TBitmap> b(New<TBitmap>());
  b->SetSize(kWidth, kHeight);
  int rows = static_cast<int>(state.range(0));
  LayerFrame(b->Canvas(), rows);  // warm the font and layout caches, as a running grid has them
  for (auto _ : state) LayerFrame(b->Canvas(), rows);
  state.counters["cells"] = rows * kCols;
}

void BM_RawFrame(benchmark::State& state) {
  TRaw r;
  int rows = static_cast<int>(state.range(0));
  // An untimed first frame, so this side starts as warm as the layer does.
  RawFrame(r, rows);
  for (auto _ : state) RawFrame(r, rows);
  state.counters["cells"] = rows * kCols;
}

void BM_RawShapedFrame(benchmark::State& state) {
  TRaw r;
  // Must come before the first frame, which otherwise would use the shared layout.
  r.ShapeAll();
  int rows = static_cast<int>(state.range(0));
  RawFrame(r, rows);
  for (auto _ : state) RawFrame(r, rows);
  state.counters["cells"] = rows * kCols;
}

// Runs 10, 20, 30, 40 and 50 rows; 50 is the most the text table holds. Main asks for just these
// values.
BENCHMARK(BM_LayerFrame)->DenseRange(10, 50, 10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawFrame)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawShapedFrame)->Arg(50)->Unit(benchmark::kMillisecond);

// Collects each run's time per iteration (ms) while the console shows the usual table.
class TCollector : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> Ms;
  // Names include the row count, as in BM_LayerFrame/50, so each size keeps its own entry.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      Ms[r.benchmark_name()] = r.GetAdjustedRealTime() *
                               (r.time_unit == benchmark::kMillisecond ? 1.0
                                : r.time_unit == benchmark::kMicrosecond ? 1e-3 : 1e-6);
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TCollector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  auto get = [&](const std::string& n) {
    auto it = collector.Ms.find(n);
    return it == collector.Ms.end() ? -1.0 : it->second;
  };
  double layer = get("BM_LayerFrame/50"), raw = get("BM_RawFrame/50"),
         shaped = get("BM_RawShapedFrame/50");
  // Both ratios share the layer's time, so the block is printed only when all three benchmarks
  // have run.
  if (layer > 0 && raw > 0 && shaped > 0) {
    std::printf("\nframe of 50 rows x 12 columns on 1920 x 1080:\n"
                "  layer                          %8.3f ms\n"
                "  raw cairo+pango                %8.3f ms  ratio %.2f (limit 1.30)\n"
                "  raw over pre-shaped layouts    %8.3f ms  ratio %.2f (limit 1.30)\n",
                layer, raw, layer / raw, shaped, layer / shaped);
  }
  std::printf("growth with visible rows (layer):\n");
  double base = 0;
  for (int rows = 10; rows <= 50; rows += 10) {
    double ms = get("BM_LayerFrame/" + std::to_string(rows));
    if (ms < 0) continue;
    // Milliseconds become microseconds and are spread over the cells: 6 ms at 50 rows is 6000 /
    // 600 = 10 us per cell.
    double perCell = ms * 1000.0 / (rows * kCols);
    // The 10-row figure comes first and is the reference for the rest. If that run was filtered
    // out, base stays 0 and the factor is printed as 0.00 instead of dividing by zero.
    if (rows == 10) base = perCell;
    std::printf("  %2d rows: %8.3f ms  %7.2f us per cell  (x%.2f of 10 rows per cell)\n", rows,
                ms, perCell, base > 0 ? perCell / base : 0.0);
  }
  benchmark::Shutdown();
  return 0;
}
