/*
 * Keeps a table of named start-up and shut-down routines and runs them in dependency order.
 * Registration appends to FUnits and nothing removes an entry, so an index stays valid and
 * FInitOrder can hold indexes. Initialize finds a unit whose prerequisites are done, runs it,
 * marks it and logs its index; Finalize consumes that log from the back. The free functions at the
 * end forward to one shared table.
 */
#include "platform/classes/units.h"

#include <exception>

#include "platform/classes/typinfo.h"
#include "platform/rtl/exceptions.h"

// The pointer leads into FUnits, so a later registration can leave it dangling; use it before the
// table grows.
const TUnitTable::TUnit* TUnitTable::Find(const String& Name) const {
  for (const TUnit& u : FUnits)
    if (SameIdent(u.Name, Name)) return &u;
  return nullptr;
}

void TUnitTable::RegisterUnit(const String& Name, TUnitProc Initialization,
                              TUnitProc Finalization, std::vector<String> After) {
  if (Find(Name)) throw EInvalidOperation("Unit %s is already registered", {Name});
  FUnits.push_back(
      TUnit{Name, std::move(Initialization), std::move(Finalization), std::move(After), false});
}

// Whether every unit U builds on is initialized (a unit not registered here is not waited for).
bool TUnitTable::Ready(const TUnit& U) const {
  for (const String& Name : U.After)
    if (const TUnit* Dep = Find(Name); Dep && !Dep->Initialized) return false;
  return true;
}

void TUnitTable::Initialize() {
  // Each step takes the first unit in table order that is ready; searching from the start
  // again after every step lets an initialization register further units, which then run in
  // this pass.
  for (;;) {
    // Next equal to the table size means no ready unit was found; Waiting then tells a finished
    // table (empty) from a circle.
    size_t Next = FUnits.size();
    String Waiting;
    for (size_t i = 0; i < FUnits.size(); ++i) {
      if (FUnits[i].Initialized) continue;
      if (Ready(FUnits[i])) {
        Next = i;
        break;
      }
      Waiting += (Waiting.empty() ? "" : ", ") + FUnits[i].Name;
    }
    if (Next == FUnits.size()) {
      if (!Waiting.empty()) throw EInvalidOperation("Units wait for each other: %s", {Waiting});
      return;
    }
    // The routine is copied and the unit addressed by index because init may register more units
    // and so reallocate FUnits.
    TUnitProc init = FUnits[Next].Initialization;
    if (init) init();
    FUnits[Next].Initialized = true;
    FInitOrder.push_back(Next);
  }
}

void TUnitTable::Finalize() {
  std::exception_ptr first;
  while (!FInitOrder.empty()) {
    size_t i = FInitOrder.back();
    // The entry leaves FInitOrder and loses its mark before fin runs, so a routine that raises is
    // not run a second time.
    FInitOrder.pop_back();
    FUnits[i].Initialized = false;
    TUnitProc fin = FUnits[i].Finalization;
    try {
      if (fin) fin();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

bool TUnitTable::IsRegistered(const String& Name) const { return Find(Name) != nullptr; }

bool TUnitTable::IsInitialized(const String& Name) const {
  const TUnit* u = Find(Name);
  return u && u->Initialized;
}

const String& TUnitTable::UnitName(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (%d)", {Index});
  return FUnits[static_cast<size_t>(Index)].Name;
}

TUnitTable& UnitTable() {
  static TUnitTable* t = new TUnitTable;  // outlives static destruction order
  return *t;
}

void RegisterUnit(const String& Name, TUnitProc Initialization, TUnitProc Finalization,
                  std::vector<String> After) {
  UnitTable().RegisterUnit(Name, std::move(Initialization), std::move(Finalization),
                           std::move(After));
}

void InitializeUnits() { UnitTable().Initialize(); }

void FinalizeUnits() { UnitTable().Finalize(); }
