// List handles and follower lists over 1,000,000 vendors:
//   - one re-derivation of a list handle sorted on (industry name, name), with one key
//     extracted per element and sort (the comparer's sort-key event), against
//     std::stable_sort of the same keys extracted beforehand: the ratio must be at most 1.5;
//   - making a 50-row window of a follower list displayable (rows built, window activated,
//     every row and cell evaluated) over 1,000 and over 1,000,000 elements: the same cost.
// Prints the figures; every time is the best of several runs.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/bold/bold.h"
#include "platform/bold/handlesfollowers.h"
#include "platform/bold/renderer.h"
#include "platform/classes/units.h"

namespace {

constexpr int kVendors = 1000000, kIndustries = 100, kWindow = 50;

const char* const kModel =
    "model Name=BusinessClasses RootClass=BusinessClassesRoot\n"
    "class Name=BusinessClassesRoot\n"
    "class Name=Vendor Superclass=BusinessClassesRoot\n"
    "  attribute Name=Name Type=String\n"
    "  attribute Name=ContractCount Type=Integer Initial='0'\n"
    "class Name=Industry Superclass=BusinessClassesRoot\n"
    "  attribute Name=Name Type=String\n"
    "association Name=VendorIndustry\n"
    "  end Name=VendorIndustry Class=Industry Multiplicity=0..1 Embedded=True\n"
    "  end Name=IsIndustryFor Class=Vendor Multiplicity=0..*\n";

double Seconds(const std::function<void()>& F, int Runs) {
  double best = 1e9;
  for (int r = 0; r < Runs; ++r) {
    auto t0 = std::chrono::steady_clock::now();
    F();
    auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
  }
  return best;
}

using TKey = std::pair<String, String>;

// The sort key of a vendor: its industry's name and its own (members by position).
TKey KeyOf(TBoldElement* E) {
  auto* v = static_cast<TBoldObject*>(E);
  TBoldObject* ind = As<TBoldObjectReference>(v->BoldMembers(2))->BoldObject();
  return {ind ? ind->BoldMembers(0)->AsString() : String(), v->BoldMembers(0)->AsString()};
}

}  // namespace

int main() {
  InitializeUnits();
  {
    TOwnedPtr<TComponent> form(New<TComponent>(nullptr));
    auto* model = New<TBoldModel>(form.get());
    model->Model()->SetText(kModel);
    auto* ti = New<TBoldSystemTypeInfoHandle>(form.get());
    ti->SetBoldModel(model);
    auto* sh = New<TBoldSystemHandle>(form.get());
    sh->SetSystemTypeInfoHandle(ti);
    sh->SetActive(true);
    TBoldSystem* sys = sh->System();
    std::vector<TBoldObject*> industries;
    for (int i = 0; i < kIndustries; ++i) {
      TBoldObject* o = sys->CreateNewObjectByExpressionName("Industry");
      o->BoldMembers(0)->SetAsString("Industry " + std::to_string((i * 37) % kIndustries));
      industries.push_back(o);
    }
    sys->ReserveObjects(kVendors + kIndustries);
    for (int i = 0; i < kVendors; ++i) {
      TBoldObject* v = sys->CreateNewObjectByExpressionName("Vendor");
      v->BoldMembers(0)->SetAsString("Vendor " + std::to_string((int64_t(i) * 7919) % kVendors));
      As<TBoldObjectReference>(v->BoldMembers(2))->SetBoldObject(industries[i % kIndustries]);
    }

    // ---- sorting ----
    auto* h = New<TBoldListHandle>(form.get());
    h->SetStaticSystemHandle(sh);
    h->SetExpression("Vendor.allInstances");
    auto* cmp = New<TBoldComparer>(form.get());
    cmp->SetOnGetSortKey([](TBoldElement* E) {
      TKey k = KeyOf(E);
      String s;
      s.reserve(k.first.size() + 1 + k.second.size());
      s += k.first;
      s += '\0';
      s += k.second;
      return s;
    });
    h->SetBoldComparer(cmp);
    if (h->Count() != kVendors) {
      std::fprintf(stderr, "unexpected count %d\n", h->Count());
      return 1;
    }
    double derive = Seconds([&] {
      cmp->Changed();
      h->List();
    }, 3);
    // The floor: the keys extracted beforehand, sorted stably.
    TBoldList* source = h->MutableList();
    std::vector<TKey> pre;
    pre.reserve(kVendors);
    for (Integer i = 0; i < source->Count(); ++i) pre.push_back(KeyOf(source->Elements(i)));
    double floor = Seconds([&] {
      std::vector<TKey> k = pre;
      std::stable_sort(k.begin(), k.end());
    }, 3);
    // The copy the floor sorts is not part of its figure.
    double copy = Seconds([&] { std::vector<TKey> k = pre; }, 3);
    floor = std::max(floor - copy, 1e-9);
    // Check the order once.
    TBoldList* sorted = h->List();
    for (Integer i = 1; i < sorted->Count(); ++i)
      if (KeyOf(sorted->Elements(i)) < KeyOf(sorted->Elements(i - 1))) {
        std::fprintf(stderr, "not sorted at %d\n", i);
        return 1;
      }
    std::printf("list handle re-derivation, %d vendors sorted on (industry, name): %.1f ms\n",
                kVendors, derive * 1e3);
    std::printf("std::stable_sort of the pre-extracted keys: %.1f ms\n", floor * 1e3);
    std::printf("ratio: %.2f (goal: at most 1.50)\n", derive / floor);

    // ---- a follower list's window ----
    auto* name = New<TBoldSingleFollowerController>(form.get());
    name->SetExpression("name");
    auto* industry = New<TBoldSingleFollowerController>(form.get());
    industry->SetExpression("vendorIndustry.name");
    auto* cells = New<TBoldControllerList>(form.get());
    cells->Add(name);
    cells->Add(industry);
    auto* rows = New<TBoldAsFollowerListController>(form.get(), cells);
    TOwnedPtr<TBoldObjectList> small(New<TBoldObjectList>(nullptr));
    for (Integer i = 0; i < 1000; ++i) small->Add(source->Elements(i));
    double perSize[2] = {0, 0};
    TBoldList* lists[2] = {small.get(), source};
    for (int s = 0; s < 2; ++s) {
      TBoldList* list = lists[s];
      TBoldFollower* root = New<TBoldFollower>(nullptr, rows);
      root->SetElement(list);
      int pos = 0;
      perSize[s] = Seconds([&] {
        // Rows built again, a new window made active, every row and cell evaluated.
        root->MarkValueOutOfDate();
        root->EnsureDisplayable();
        Integer first = (pos++ * 97) % (list->Count() - kWindow);
        root->SetActiveRange(first, first + kWindow - 1, 1);
        TBoldQueueable::DisplayAll();
      }, 20);
      TBoldFollowerList* fl = root->FollowerList();
      if (fl->Count() != list->Count() || fl->MadeFollowerCount() != kWindow) {
        std::fprintf(stderr, "unexpected rows %d / %d\n", fl->Count(), fl->MadeFollowerCount());
        return 1;
      }
      root->Free();
    }
    std::printf("follower list, %d-row window made displayable over 1,000 elements: %.3f ms\n",
                kWindow, perSize[0] * 1e3);
    std::printf("the same over 1,000,000 elements: %.3f ms (ratio %.2f)\n", perSize[1] * 1e3,
                perSize[1] / perSize[0]);
  }
  FinalizeUnits();
  return 0;
}
