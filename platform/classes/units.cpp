#include "platform/classes/units.h"

#include <exception>

#include "platform/classes/typinfo.h"
#include "platform/rtl/exceptions.h"

const TUnitTable::TUnit* TUnitTable::Find(const String& Name) const {
  for (const TUnit& u : FUnits)
    if (SameIdent(u.Name, Name)) return &u;
  return nullptr;
}

void TUnitTable::RegisterUnit(const String& Name, TUnitProc Initialization,
                              TUnitProc Finalization) {
  if (Find(Name)) throw EInvalidOperation("Unit %s is already registered", {Name});
  FUnits.push_back(TUnit{Name, std::move(Initialization), std::move(Finalization), false});
}

void TUnitTable::Initialize() {
  // By index: an initialization may register further units, which then run in this pass.
  for (size_t i = 0; i < FUnits.size(); ++i) {
    if (FUnits[i].Initialized) continue;
    TUnitProc init = FUnits[i].Initialization;
    if (init) init();
    FUnits[i].Initialized = true;
    FInitOrder.push_back(i);
  }
}

void TUnitTable::Finalize() {
  std::exception_ptr first;
  while (!FInitOrder.empty()) {
    size_t i = FInitOrder.back();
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

void RegisterUnit(const String& Name, TUnitProc Initialization, TUnitProc Finalization) {
  UnitTable().RegisterUnit(Name, std::move(Initialization), std::move(Finalization));
}

void InitializeUnits() { UnitTable().Initialize(); }

void FinalizeUnits() { UnitTable().Finalize(); }
