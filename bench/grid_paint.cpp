// Painting a grid window of 50 rows x 12 columns on the test binding, per shared designer:
//   - a row layout and a full paint over 1,000 and over 1,000,000 rows (the grid keeps only the
//     rows on screen, so both must cost the same: ratio at most 1.1), with the GetRowDef calls
//     one layout makes (the rows on screen + 1 for the probe of the next row);
//   - one SB_LINEDOWN (pixels moved, the uncovered row painted) against a full repaint.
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

constexpr Integer kRows = 50, kColumns = 12, kRowHeight = 20, kColumnWidth = 80;

const TtxDesignKind kKinds[] = {tdkDefault, tdkClassic, tdkFlat, tdkList, tdkInspector};
const char* const kKindNames[] = {"standard", "classic", "flat", "list", "inspector"};

// A shown form with a grid whose data area holds exactly kRows rows of kColumns columns.
struct TBench {
  TForm* Form = nullptr;
  TTestTabrix* Grid = nullptr;

  TBench(Integer RowCount, TtxDesignKind Kind) {
    Form = TCustomForm::CreateNew<TForm>(nullptr);
    Form->SetBounds(0, 0, 1200, 1200);
    Form->Show();
    Grid = New<TTestTabrix>(Form);
    Grid->SetParent(Form);
    Grid->SetRowCount(RowCount);
    Grid->DefaultRowHeight = kRowHeight;
    Grid->ClampsTopRow = true;
    Grid->SetDataActive(true);
    Grid->SetDesignKind(Kind);
    Grid->HandleNeeded();
    for (Integer I = 0; I < kColumns; ++I) Grid->AddColumn(kColumnWidth);
    Grid->LayoutChanged();
    // The client area: the titles and exactly kRows rows (the frame on top of that).
    const Integer W = kColumns * kColumnWidth + 20, H = Grid->DataTop() + kRows * kRowHeight;
    Grid->SetBounds(0, 0, W + Grid->Width() - Grid->ClientWidth(), H + Grid->Height() - Grid->ClientHeight());
    Grid->SetTopRow(RowCount / 2);
    RunUntilIdle();
  }
  ~TBench() { FreeAndNil(Form); }

  void FullPaint() {
    Grid->InvalidateGrid();
    Grid->Update();
  }
};

std::map<std::string, double>& Calls() {
  static std::map<std::string, double> M;
  return M;
}

// Layout and paint of the whole window.
void BM_LayoutAndPaint(benchmark::State& State) {
  const Integer Kind = static_cast<Integer>(State.range(0));
  const Integer RowCount = static_cast<Integer>(State.range(1));
  TBench B(RowCount, kKinds[Kind]);
  B.Grid->GetRowDefCalls = 0;
  B.Grid->RefreshRowLayout();
  const Integer PerLayout = B.Grid->GetRowDefCalls;
  if (B.Grid->RowDefs()->GetFullyVisibleCount() != kRows) {
    State.SkipWithError("the window does not show 50 rows");
    return;
  }
  for (auto _ : State) {
    B.Grid->RefreshRowLayout();
    B.FullPaint();
  }
  State.counters["GetRowDef/layout"] = PerLayout;
  Calls()["BM_LayoutAndPaint/" + std::to_string(Kind) + "/" + std::to_string(RowCount)] = PerLayout;
}

// One line down, moving the pixels of the rows and painting the uncovered row (the top goes
// back to the middle, untimed, should it ever come near the end).
void BM_LineScroll(benchmark::State& State) {
  constexpr Integer RowCount = 1000000;
  TBench B(RowCount, kKinds[State.range(0)]);
  const HWND Wnd = B.Grid->Handle();
  for (auto _ : State) {
    SendMessage(Wnd, WM_VSCROLL, SB_LINEDOWN, 0);
    if (B.Grid->TopRow() >= RowCount - 2 * kRows) {
      State.PauseTiming();
      B.Grid->SetTopRow(RowCount / 2);
      RunUntilIdle();
      State.ResumeTiming();
    }
  }
  State.counters["pixel scrolling"] = B.Grid->ActiveDesigner()->PixelScrolling() ? 1 : 0;
}

void BM_FullRepaint(benchmark::State& State) {
  TBench B(1000000, kKinds[State.range(0)]);
  for (auto _ : State) B.FullPaint();
}

void KindArgs(benchmark::internal::Benchmark* B, bool WithRows) {
  for (Integer K = 0; K < 5; ++K) {
    if (WithRows) {
      B->Args({K, 1000});
      B->Args({K, 1000000});
    } else {
      B->Arg(K);
    }
  }
}

BENCHMARK(BM_LayoutAndPaint)->Apply([](benchmark::internal::Benchmark* B) { KindArgs(B, true); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineScroll)->Apply([](benchmark::internal::Benchmark* B) { KindArgs(B, false); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRepaint)->Apply([](benchmark::internal::Benchmark* B) { KindArgs(B, false); })
    ->Unit(benchmark::kMillisecond);

// Collects each run's time per iteration (ms) while the console shows the usual table.
class TCollector : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> Ms;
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
  InitializeUnits();
  ResetHeadless(TSize{1400, 1400});
  benchmark::Initialize(&argc, argv);
  TCollector Collector;
  benchmark::RunSpecifiedBenchmarks(&Collector);
  auto Get = [&](const std::string& N) {
    auto It = Collector.Ms.find(N);
    return It == Collector.Ms.end() ? -1.0 : It->second;
  };
  std::printf("\nlayout + paint of %d rows x %d columns (ms):\n", kRows, kColumns);
  for (Integer K = 0; K < 5; ++K) {
    const std::string Base = "BM_LayoutAndPaint/" + std::to_string(K) + "/";
    const double Small = Get(Base + "1000"), Large = Get(Base + "1000000");
    if (Small <= 0 || Large <= 0) continue;
    std::printf("  %-10s 1,000 rows %8.3f   1,000,000 rows %8.3f   ratio %.2f (limit 1.10)   "
                "GetRowDef per layout %.0f (rows + 1 = %d)\n",
                kKindNames[K], Small, Large, Large / Small, Calls()[Base + "1000000"], kRows + 1);
  }
  std::printf("one line scrolled against a full repaint (ms):\n");
  for (Integer K = 0; K < 5; ++K) {
    const double Line = Get("BM_LineScroll/" + std::to_string(K));
    const double Full = Get("BM_FullRepaint/" + std::to_string(K));
    if (Line <= 0 || Full <= 0) continue;
    std::printf("  %-10s SB_LINEDOWN %8.3f   full repaint %8.3f   (%.0f%%)\n", kKindNames[K], Line,
                Full, 100.0 * Line / Full);
  }
  benchmark::Shutdown();
  DoneApplication();
  FinalizeUnits();
  return 0;
}
