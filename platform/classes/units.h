// The unit table: each unit of the program registers an initialization and a finalization
// routine under its name, in the order of the program's unit list. The program entry and the
// test main run the table; nothing else runs work at static-initialization time.
//
//   InitializeUnits()   runs, in table order, the initialization of every unit not yet
//                       initialized (a unit added later runs on the next call);
//   FinalizeUnits()     runs the finalization of every initialized unit, in the reverse
//                       order of initialization, each once; the table stays, so a later
//                       InitializeUnits() starts again.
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
  void RegisterUnit(const String& Name, TUnitProc Initialization, TUnitProc Finalization);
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
    bool Initialized = false;
  };
  const TUnit* Find(const String& Name) const;
  std::vector<TUnit> FUnits;
  std::vector<size_t> FInitOrder;  // indexes, in the order they were initialized
};

// The program's table.
TUnitTable& UnitTable();
void RegisterUnit(const String& Name, TUnitProc Initialization, TUnitProc Finalization);
void InitializeUnits();
void FinalizeUnits();
