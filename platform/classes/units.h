// The unit table: each unit of the program registers an initialization and a finalization
// routine under its name, in the order of the program's unit list. The program entry and the
// test main run the table; nothing else runs work at static-initialization time.
//
//   InitializeUnits()   runs, in table order, the initialization of every unit not yet
//                       initialized (a unit added later runs on the next call);
//   FinalizeUnits()     runs the finalization of every initialized unit, in the reverse
//                       order of initialization, each once; the table stays, so a later
//                       InitializeUnits() starts again.
// Registrars live in static constructors of several libraries, whose order the linker decides;
// a unit therefore names the units it builds on (After): it is initialized only once those
// that are registered have been, and so finalized before them. Units that do not depend on
// each other keep their table order. Units that wait for each other in a circle raise
// EInvalidOperation "Units wait for each other: %s".
// A unit whose initialization raises counts as not initialized (its finalization does not
// run); the exception goes on to the caller, the units before it stay initialized.
// A finalization that raises does not stop the others; the first exception is raised again
// after all have run.
#pragma once

#include <functional>
#include <vector>

#include "platform/rtl/types.h"

using TUnitProc = std::function<void()>;

class TUnitTable {
 public:
  // Adds a unit at the end; either routine may be empty. A name already in the table (ignoring
  // case) raises EInvalidOperation "Unit %s is already registered".
  void RegisterUnit(const String& Name, TUnitProc Initialization, TUnitProc Finalization,
                    std::vector<String> After = {});
  void Initialize();
  void Finalize();
  bool IsRegistered(const String& Name) const;
  bool IsInitialized(const String& Name) const;
  Integer Count() const { return static_cast<Integer>(FUnits.size()); }
  const String& UnitName(Integer Index) const;

 private:
  struct TUnit {
    String Name;
    TUnitProc Initialization;
    TUnitProc Finalization;
    std::vector<String> After;
    bool Initialized = false;
  };
  const TUnit* Find(const String& Name) const;
  bool Ready(const TUnit& U) const;
  std::vector<TUnit> FUnits;
  std::vector<size_t> FInitOrder;  // indexes, in the order they were initialized
};

// The program's table.
TUnitTable& UnitTable();
void RegisterUnit(const String& Name, TUnitProc Initialization, TUnitProc Finalization,
                  std::vector<String> After = {});
void InitializeUnits();
void FinalizeUnits();
