// Expression evaluation over a space of 1,000,000 vendors and 100 industries:
//   - "vendorIndustry.name" and "name" evaluated on every vendor, through a typed expression
//     taken from the cache once, and through the entry point that looks it up each time,
//     against reading the same member through the object's accessors directly (at most 10x);
//   - the footer aggregate "self->reject(debitSum.IsNull)->collect(debitSum)->maxValue" on the
//     vendor extent against a hand-written loop over the same members (at most 3x).
// Prints ns per evaluation and the ratios.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "platform/bold/bold.h"
#include "platform/bold/ocl.h"
#include "platform/classes/units.h"

namespace {

// One object space serves every benchmark here: the first call to Space builds it, and main makes
// that call before any timing. A navigation iteration visits all the vendors, and its argument
// picks the path, 1 for the linked industry's name and 0 for the vendor's own. A footer iteration
// is one pass over the whole list. The collector files each time under the benchmark's full name,
// and main looks those names up to print costs and ratios. Renaming a benchmark or changing its
// arguments therefore drops its summary line without an error.
constexpr int kVendors = 1000000, kIndustries = 100;

// DebitSum allows null because the space leaves it null on some vendors, which gives the footer's
// reject step something to drop. The link end is 0..1, so a vendor may have no industry.
const char* const kModel =
    "model Name=BusinessClasses RootClass=BusinessClassesRoot\n"
    "class Name=BusinessClassesRoot\n"
    "class Name=Vendor Superclass=BusinessClassesRoot\n"
    "  attribute Name=Name Type=String\n"
    "  attribute Name=IsPreferred Type=Boolean\n"
    "  attribute Name=DebitSum Type=Float AllowNull=True\n"
    "  attribute Name=CreditSum Type=Float\n"
    "  attribute Name=LastContractDate Type=Date Initial=NULL AllowNull=True\n"
    "  attribute Name=ContractCount Type=Integer Initial='0'\n"
    "  attribute Name=State Type=String\n"
    "  attribute Name=Phone Type=String\n"
    "  attribute Name=email Type=String AllowNull=True\n"
    "class Name=Industry Superclass=BusinessClassesRoot\n"
    "  attribute Name=Name Type=String\n"
    "  attribute Name=ShortName Type=String\n"
    "  attribute Name=ImageIndex Type=Integer Initial='-1'\n"
    "association Name=VendorIndustry\n"
    "  end Name=VendorIndustry Class=Industry Multiplicity=0..1 Embedded=True\n"
    "  end Name=IsIndustryFor Class=Vendor Multiplicity=0..*\n";

// The pointers are plain and there is no destructor: the space is meant to last until the process
// ends.
struct TSpace {
  TBoldSystemTypeInfo* TypeInfo = nullptr;
  TBoldSystem* System = nullptr;
  TBoldObjectList* Vendors = nullptr;
  // Member positions, looked up once by expression name, so that the hand-written loops index
  // straight into an object and pay for no name lookup.
  Integer NameIndex = 0, DebitIndex = 0, LinkIndex = 0, IndustryNameIndex = 0;

  // Industries are made before vendors because each link is set to an object that must already
  // exist.
  TSpace() {
    TypeInfo = New<TBoldSystemTypeInfo>(ParseBoldModelText(kModel));
    System = New<TBoldSystem>(TypeInfo);
    const TBoldClassTypeInfo* vc = TypeInfo->ClassTypeInfoByExpressionName("Vendor");
    const TBoldClassTypeInfo* ic = TypeInfo->ClassTypeInfoByExpressionName("Industry");
    NameIndex = vc->MemberRTInfoByExpressionName("name")->Index;
    DebitIndex = vc->MemberRTInfoByExpressionName("debitSum")->Index;
    LinkIndex = vc->MemberRTInfoByExpressionName("vendorIndustry")->Index;
    IndustryNameIndex = ic->MemberRTInfoByExpressionName("name")->Index;
    std::vector<TBoldObject*> industries;
    for (int i = 0; i < kIndustries; ++i) {
      TBoldObject* o = System->CreateNewObject(ic);
      As<TBAString>(o->BoldMembers(IndustryNameIndex))->SetAsStringValue("Industry " + std::to_string(i));
      industries.push_back(o);
    }
    for (int i = 0; i < kVendors; ++i) {
      TBoldObject* v = System->CreateNewObject(vc);
      As<TBAString>(v->BoldMembers(NameIndex))->SetAsStringValue("Vendor " + std::to_string(i));
      auto* debit = As<TBAFloat>(v->BoldMembers(DebitIndex));
      // Vendors 3, 13, 23 and so on get a null debit, one in ten, so both footers have to test for
      // null.
      if (i % 10 == 3) debit->SetToNull();
      else debit->SetAsDouble((i * 7919) % 100003 / 10.0);
      // Vendors 0, 50, 100 and so on stay without an industry, 20,000 in all, so navigation also
      // meets empty links. Industries 0 and 50 end up with no vendors, since every i that would
      // select them is a multiple of 50.
      if (i % 50 != 0)
        As<TBoldObjectReference>(v->BoldMembers(LinkIndex))->SetBoldObject(industries[i % kIndustries]);
    }
    // The benchmarks index this list up to kVendors without asking for its count, so it must hold
    // every vendor made above.
    Vendors = System->ClassExtent(vc);
  }
};

// The static is a pointer that is never deleted, so no destructor of the space runs at exit, after
// main has already called FinalizeUnits.
TSpace& Space() {
  static TSpace* s = new TSpace();
  return *s;
}

// Preparing happens before the timed loop, so an iteration measures evaluation alone.
void BM_OclNavigationPrepared(benchmark::State& state) {
  TSpace& s = Space();
  // The expression is prepared against the Vendor class, the type of the elements it is evaluated
  // on below.
  auto e = BoldOclPrepare(s.TypeInfo->ClassTypeInfoByExpressionName("Vendor"),
                          state.range(0) ? "vendorIndustry.name" : "name");
  // One result holder serves all the evaluations, so constructing it is not part of the figure.
  TBoldIndirectElement r;
  for (auto _ : state) {
    for (Integer i = 0; i < kVendors; ++i) {
      e->Evaluate(s.Vendors->Elements(i), r);
      // Makes the compiler treat the result as used; otherwise it could drop work whose outcome
      // nobody reads.
      benchmark::DoNotOptimize(r.Value());
    }
  }
}

// Passes the text on every call, so the difference from the prepared variant is the price of
// finding the expression again.
void BM_OclNavigationEntry(benchmark::State& state) {
  TSpace& s = Space();
  // Built once outside the loop, so that creating the string is not charged to the entry point.
  const String text = state.range(0) ? "vendorIndustry.name" : "name";
  TBoldIndirectElement r;
  for (auto _ : state) {
    for (Integer i = 0; i < kVendors; ++i) {
      EvaluateExpression(s.Vendors->Elements(i), text, r);
      benchmark::DoNotOptimize(r.Value());
    }
  }
}

// The baseline of both ratios. It stops at the member itself and does not read the string, just as
// the expression benchmarks only take the result's value.
void BM_DirectNavigation(benchmark::State& state) {
  TSpace& s = Space();
  bool link = state.range(0) != 0;
  for (auto _ : state) {
    for (Integer i = 0; i < kVendors; ++i) {
      TBoldObject* v = s.Vendors->BoldObjects(i);
      TBoldMember* m;
      if (link) {
        TBoldObject* ind = As<TBoldObjectReference>(v->BoldMembers(s.LinkIndex))->BoldObject();
        // A vendor without an industry yields a null member here instead of following the empty
        // link.
        m = ind ? As<TBAString>(ind->BoldMembers(s.IndustryNameIndex)) : nullptr;
      } else {
        m = As<TBAString>(v->BoldMembers(s.NameIndex));
      }
      benchmark::DoNotOptimize(m);
    }
  }
}

void BM_OclFooter(benchmark::State& state) {
  TSpace& s = Space();
  // Prepared against the list's own type, because self is the whole vendor list here and not a
  // single vendor.
  auto e = BoldOclPrepare(s.Vendors->BoldType(), "self->reject(debitSum.IsNull)->collect(debitSum)->maxValue");
  TBoldIndirectElement r;
  for (auto _ : state) {
    e->Evaluate(s.Vendors, r);
    benchmark::DoNotOptimize(r.Value());
  }
}

void BM_HandFooter(benchmark::State& state) {
  TSpace& s = Space();
  for (auto _ : state) {
    // Marks that a value has been seen. Without it the starting 0 would win over a list of
    // negative debits: with -5 and -2 the first pass takes -5 and the second raises it to -2.
    bool any = false;
    double best = 0;
    Integer n = s.Vendors->Count();
    for (Integer i = 0; i < n; ++i) {
      auto* a = As<TBAFloat>(s.Vendors->BoldObjects(i)->BoldMembers(s.DebitIndex));
      // Does the work of the expression's reject step; a null never reaches the comparison.
      if (a->IsNull()) continue;
      double x = a->AsDouble();
      if (!any || x > best) best = x;
      any = true;
    }
    benchmark::DoNotOptimize(best);
  }
}

// The arguments become part of the reported names, such as BM_OclNavigationPrepared/1, which main
// rebuilds to find the times.
BENCHMARK(BM_OclNavigationPrepared)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OclNavigationEntry)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectNavigation)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OclFooter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandFooter)->Unit(benchmark::kMillisecond);

// Collects each run's time per iteration (ms) while the console shows the usual table.
class TCollector : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> Ms;
  // The adjusted time comes in the run's own unit, so it is scaled to milliseconds: 1500
  // microseconds are stored as 1.5. A unit other than milliseconds or microseconds is taken as
  // nanoseconds. A repeated name keeps its last time.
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
  benchmark::Initialize(&argc, argv);
  Space();  // built before the timing starts
  TCollector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  // Gives -1 for a benchmark that did not run, for example because a command-line filter left it
  // out.
  auto get = [&](const std::string& n) {
    auto it = collector.Ms.find(n);
    return it == collector.Ms.end() ? -1.0 : it->second;
  };
  // Spreads an iteration over its vendors: 25 ms is 25e6 ns over 1,000,000 vendors, so 25 ns each.
  auto ns = [](double ms) { return ms * 1e6 / kVendors; };
  std::printf("\nover %d vendors (ns per evaluation):\n", kVendors);
  // Indexed by the benchmark argument, so the order must stay: 0 is the own name, 1 the linked
  // one.
  const char* names[] = {"name", "vendorIndustry.name"};
  for (int link = 1; link >= 0; --link) {
    std::string arg = "/" + std::to_string(link);
    double prepared = get("BM_OclNavigationPrepared" + arg), entry = get("BM_OclNavigationEntry" + arg),
           direct = get("BM_DirectNavigation" + arg);
    // A ratio needs all three figures, so a partly filtered run prints nothing for this path.
    if (prepared < 0 || entry < 0 || direct < 0) continue;
    std::printf("  %-20s cached parse %7.1f ns  ratio %5.2f (limit 10)   entry point %7.1f ns  "
                "ratio %5.2f   accessor %6.1f ns\n",
                names[link], ns(prepared), prepared / direct, ns(entry), entry / direct, ns(direct));
  }
  double footer = get("BM_OclFooter"), hand = get("BM_HandFooter");
  if (footer > 0 && hand > 0)
    std::printf("  footer maxValue      %8.2f ms  hand-written loop %8.2f ms  ratio %5.2f (limit 3)\n",
                footer, hand, footer / hand);
  benchmark::Shutdown();
  FinalizeUnits();
  return 0;
}
