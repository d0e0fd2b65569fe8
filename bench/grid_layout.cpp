// The band layout on the test binding: a full LayoutChanged of N columns in N/4 bands of up to
// three lines (AutoColumnFit off and on), one width change in a band (ResizeLine with the band
// following, FitBand), and one step of the column sizer (two XOR lines, no layout).
// Prints the times for 200 and 2,000 columns and how they grow (at most 12x for 10x columns).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "grid/lu_ctl.h"
#include "platform/classes/units.h"
#include "platform/ui/forms.h"
#include "platform/ui/headless/headless.h"
#include "tests/grid/testkit/testkit.h"

namespace {

// A form with a grid of N columns: bands of four columns, laid out as two on the first line,
// one on the second and one on the third (so 50 bands for 200 columns).
struct TBench {
  TForm* Form = nullptr;
  TTestTabrix* Grid = nullptr;

  TBench(Integer Columns, bool Fit) {
    Form = TCustomForm::CreateNew<TForm>(nullptr);
    Form->SetBounds(0, 0, 1000, 700);
    Form->Show();
    Grid = New<TTestTabrix>(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 980, 660);
    Grid->SetRowCount(100);
    Grid->SetDataActive(true);
    Grid->HandleNeeded();
    TtxCustomColumns* cols = Grid->Columns();
    cols->BeginUpdate();
    static const Integer kLevel[4] = {0, 0, 1, 2};
    static const Integer kIndex[4] = {0, 1, 0, 0};
    for (Integer i = 0; i < Columns; ++i) {
      TTestColumn* c = Grid->AddColumn(40 + (i * 7) % 50);
      c->SetLayoutLevel(kLevel[i % 4]);
      c->SetLayoutIndex(kIndex[i % 4]);
    }
    cols->EndUpdate();
    Grid->SetAutoColumnFit(Fit);
    RunUntilIdle();
  }
  ~TBench() { FreeAndNil(Form); }
};

void BM_LayoutChanged(benchmark::State& State) {
  TBench b(static_cast<Integer>(State.range(0)), State.range(1) != 0);
  for (auto _ : State) b.Grid->LayoutChanged();
  State.counters["bands"] = b.Grid->Columns()->BandCount();
}

void BM_WidthChange(benchmark::State& State) {
  TBench b(static_cast<Integer>(State.range(0)), State.range(1) != 0);
  TtxCustomColumns* cols = b.Grid->Columns();
  TtxCustomColumn* column = cols->GetColumn(cols->Count() / 2);
  Integer step = 0;
  for (auto _ : State) {
    // The column's line re-spreads and its band follows; then the band is fitted back.
    TtxGroupInfo* band = column->Band();
    cols->ResizeLine(band, column->LevelOrdinal(), column->GetGridIndex(), 60 + (step++ % 2) * 30, true, 0);
    cols->FitBand(band, 0, 0);
  }
}

void BM_SizerTrackStep(benchmark::State& State) {
  TBench b(200, false);
  TTestTabrix* g = b.Grid;
  g->BehaviorOptions = {boColumnSizing, boColumnSizing2};
  TtxCustomColumn* column = g->Columns()->GetColumn(0);
  TRect title;
  column->GetTitleRect(0, title);
  TtxColumnSizer* sizer = ColumnSizer();
  if (!sizer->HitTestBorder(g, title.Right, (title.Top + title.Bottom) / 2)) {
    State.SkipWithError("no border under the mouse");
    return;
  }
  sizer->BeginSize(g, title.Right);
  Integer x = title.Right;
  for (auto _ : State) {
    x = x == title.Right ? title.Right + 20 : title.Right;
    sizer->TrackSize(g, x);
  }
  sizer->EndSize(g, title.Right);
}

BENCHMARK(BM_LayoutChanged)->Args({200, 0})->Args({2000, 0})->Args({200, 1})->Args({2000, 1})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WidthChange)->Args({200, 0})->Args({2000, 0})->Args({200, 1})->Args({2000, 1})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SizerTrackStep)->Unit(benchmark::kMicrosecond);

// Collects each run's time per iteration (microseconds) while the console shows the table.
class TCollector : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> Us;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      Us[r.benchmark_name()] = r.GetAdjustedRealTime() *
                               (r.time_unit == benchmark::kMillisecond ? 1e3
                                : r.time_unit == benchmark::kMicrosecond ? 1.0 : 1e-3);
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  InitializeUnits();
  benchmark::Initialize(&argc, argv);
  TCollector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  auto get = [&](const std::string& n) {
    auto it = collector.Us.find(n);
    return it == collector.Us.end() ? -1.0 : it->second;
  };
  std::printf("\nband layout (microseconds per operation):\n");
  for (const char* name : {"BM_LayoutChanged", "BM_WidthChange"}) {
    for (int fit = 0; fit <= 1; ++fit) {
      const std::string f = "/" + std::to_string(fit);
      const double small = get(std::string(name) + "/200" + f), large = get(std::string(name) + "/2000" + f);
      if (small <= 0 || large <= 0) continue;
      std::printf("  %-18s AutoColumnFit %-3s  200 columns %9.1f us  2000 columns %9.1f us  growth %5.2fx "
                  "(limit 12)\n",
                  name + 3, fit ? "on" : "off", small, large, large / small);
    }
  }
  const double track = get("BM_SizerTrackStep");
  if (track > 0) std::printf("  one TrackSize step (two XOR lines) %9.2f us\n", track);
  benchmark::Shutdown();
  DoneApplication();
  FinalizeUnits();
  return 0;
}
