// The object space's XML file with 100,000 vendors and 100 industries (the demo's model):
//   - parsing the file with the XML library alone (the floor: read the file, build the DOM),
//   - loading it into an object space (read, parse, make and link every object),
//   - saving the space (build the document, write a temporary file, rename it over).
// Prints the times, the load's ratio to the floor (at most 2) and the memory per vendor.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <pugixml.hpp>

#include <cstdio>
#include <map>
#include <string>

#include <stdlib.h>
#include <unistd.h>

#include "platform/bold/bold.h"
#include "platform/rtl/datetime.h"

namespace {

// A single setup object builds a source space in memory and saves it to a file in a fresh
// temporary directory. Parsing and loading read that file, while saving writes the unchanged
// source over it, so the benchmarks can run in any order. After they finish, main loads one more
// space between two heap readings to get the memory per vendor. The setup object is destroyed
// after main returns, and takes the file and the directory with it.
constexpr int kVendors = 100000, kIndustries = 100;

// The order of the attributes matters, because the setup fills members by position: for a vendor 0
// is Name, 4 LastContractDate, 8 email, and 9 the industry link that follows the attributes. An
// attribute inserted in the middle shifts all the later positions.
const char* const kModel =
    "model Name=BusinessClasses RootClass=BusinessClassesRoot\n"
    "class Name=BusinessClassesRoot\n"
    "class Name=Vendor Superclass=BusinessClassesRoot\n"
    "  attribute Name=Name Type=String\n"
    "  attribute Name=IsPreferred Type=Boolean\n"
    "  attribute Name=DebitSum Type=Float\n"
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

// Owns the type information, the source space, the file handle and the files on disk.
struct TSetup {
  TBoldSystemTypeInfo* TypeInfo = nullptr;
  TBoldSystem* Source = nullptr;
  TBoldPersistenceHandleFileXML* Handle = nullptr;
  std::string Dir, File;

  TSetup() {
    TypeInfo = New<TBoldSystemTypeInfo>(ParseBoldModelText(kModel));
    Source = New<TBoldSystem>(TypeInfo);
    std::vector<TBoldObject*> industries;
    for (int i = 0; i < kIndustries; ++i) {
      TBoldObject* ind = Source->CreateNewObjectByExpressionName("Industry");
      ind->BoldMembers(0)->SetAsString("Industry " + std::to_string(i));
      ind->BoldMembers(1)->SetAsString("I" + std::to_string(i));
      As<TBAInteger>(ind->BoldMembers(2))->SetAsInteger(i % 12);
      industries.push_back(ind);
    }
    for (int i = 0; i < kVendors; ++i) {
      TBoldObject* v = Source->CreateNewObjectByExpressionName("Vendor");
      v->BoldMembers(0)->SetAsString("Vendor number " + std::to_string(i));
      As<TBABoolean>(v->BoldMembers(1))->SetAsBoolean(i % 3 == 0);
      As<TBAFloat>(v->BoldMembers(2))->SetAsDouble(i * 1.37 + 0.01);
      As<TBAFloat>(v->BoldMembers(3))->SetAsDouble(i * 0.91 / 7.0);
      // Every fifth vendor keeps its initial null date. The day never passes 28, so it exists in
      // every month: i = 27 gives year 2002, month 4, day 28.
      if (i % 5) As<TBADate>(v->BoldMembers(4))->SetAsDateTime(EncodeDate(2000 + i % 25, 1 + i % 12, 1 + i % 28));
      As<TBAInteger>(v->BoldMembers(5))->SetAsInteger(i % 100);
      v->BoldMembers(6)->SetAsString("NY");
      std::string phone = i % 4 ? "555-" : "800-";
      // The middle group stays between 100 and 999, so every phone text has the same length.
      phone += std::to_string(100 + i % 900);
      phone += "-0101";
      v->BoldMembers(7)->SetAsString(phone);
      // Every seventh vendor is left without an email, so the file also covers an attribute that
      // was never set.
      if (i % 7) v->BoldMembers(8)->SetAsString("vendor" + std::to_string(i) + "@example.com");
      // Every vendor is linked here, 1,000 to each industry, so loading has 100,000 links to
      // restore.
      As<TBoldObjectReference>(v->BoldMembers(9))->SetBoldObject(industries[i % kIndustries]);
    }
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/bold_bench_XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    Dir = tmpl;
    File = Dir + "/space.xml";
    Handle = New<TBoldPersistenceHandleFileXML>(nullptr);
    Handle->SetFileName(File);
    Handle->SetCacheData(false);
    // Writes the file that the parse and load benchmarks read; without it they would have no
    // input.
    Handle->SaveSystem(Source);
  }
  // The type information goes last because the source space was built on it. The file is removed
  // before the directory, since rmdir only removes an empty one.
  ~TSetup() {
    FreeAndNil(Handle);
    FreeAndNil(Source);
    FreeAndNil(TypeInfo);
    std::remove(File.c_str());
    rmdir(Dir.c_str());
  }
};

// Built on the first call. Main makes that call before the benchmarks run, so neither filling the
// space nor the first save is timed.
TSetup& Setup() {
  static TSetup s;
  return s;
}

// Reads the file the way the persistence does, so the floor is not slowed by the reading.
std::string ReadAll(const std::string& Name) {
  // Stays empty when the file cannot be opened; the caller gets no other sign of it.
  std::string text;
  FILE* f = std::fopen(Name.c_str(), "rb");
  if (!f) return text;
  // The position at the end of the file gives its size, so the string is allocated once and filled
  // by a single read.
  std::fseek(f, 0, SEEK_END);
  text.resize(static_cast<size_t>(std::ftell(f)));
  std::rewind(f);
  size_t n = std::fread(text.data(), 1, text.size(), f);
  // Cuts the string to what was really read, in case that is less than the measured size.
  text.resize(n);
  std::fclose(f);
  return text;
}

// Reading the file and destroying the document both fall inside the timed body, so the floor
// includes them.
void BM_ParseOnly(benchmark::State& state) {
  TSetup& s = Setup();
  for (auto _ : state) {
    std::string text = ReadAll(s.File);
    pugi::xml_document doc;
    // Line endings are left unconverted, and text made only of whitespace is kept only where it is
    // the sole child of its element.
    unsigned opts = (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata_single;
    pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size(), opts, pugi::encoding_utf8);
    benchmark::DoNotOptimize(r);
  }
}
// A fixed iteration count adds "/iterations:5" to the reported name; main's lookups spell it out,
// so the two must change together.
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

// Each iteration fills a new, empty space, so no load finds objects left by the one before.
void BM_Load(benchmark::State& state) {
  TSetup& s = Setup();
  for (auto _ : state) {
    TBoldSystem* sys = New<TBoldSystem>(s.TypeInfo);
    s.Handle->LoadSystem(sys);
    // Destroying 100,000 vendors is not part of loading, so the clock stands still while the space
    // is freed.
    state.PauseTiming();
    sys->Free();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Save(benchmark::State& state) {
  TSetup& s = Setup();
  for (auto _ : state) s.Handle->SaveSystem(s.Source);
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->Iterations(5);

class TCollector : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> Ms;
  // Scales each run's time to milliseconds, whatever unit of the three it was reported in, and
  // then hands the runs on so that the table is still printed.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      Ms[r.benchmark_name()] = r.GetAdjustedRealTime() *
                               (r.time_unit == benchmark::kMillisecond ? 1.0
                                : r.time_unit == benchmark::kMicrosecond ? 1e-3 : 1e-6);
    ConsoleReporter::ReportRuns(runs);
  }
};

// Heap bytes in use (what malloc hands out), to measure a loaded space.
size_t HeapInUse() { return mallinfo2().uordblks; }

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TSetup& s = Setup();
  TCollector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  auto get = [&](const std::string& n) {
    auto it = collector.Ms.find(n);
    return it == collector.Ms.end() ? -1.0 : it->second;
  };
  double parse = get("BM_ParseOnly/iterations:5"), load = get("BM_Load/iterations:5"),
         save = get("BM_Save/iterations:5");
  // Taken when the type information and the source space are already on the heap, so the
  // difference covers just what the new space adds.
  size_t before = HeapInUse();
  TBoldSystem* sys = New<TBoldSystem>(s.TypeInfo);
  s.Handle->LoadSystem(sys);
  // Read while the loaded space is still alive. The 100 industries are in the difference too, but
  // it is divided by the vendors alone.
  size_t after = HeapInUse();
  std::printf("\nobject space of %d vendors and %d industries, file of %.1f MB:\n", kVendors,
              kIndustries, ReadAll(s.File).size() / 1e6);
  if (parse > 0 && load > 0)
    std::printf("  parse with the XML library alone %8.1f ms\n"
                "  load into the object space       %8.1f ms  ratio %.2f (limit 2.00)\n",
                parse, load, load / parse);
  if (save > 0) std::printf("  save                             %8.1f ms\n", save);
  std::printf("  memory per loaded vendor         %8.0f bytes\n",
              double(after - before) / kVendors);
  // Freed before main returns, because the type information it was built on goes away with the
  // setup object at exit.
  sys->Free();
  benchmark::Shutdown();
  return 0;
}
