// The one registrar of the grid's units, in program order (each starts after the units it
// names, and ends before them):
//   lu_ctl   the engine, after the forms, the stock controls and the styles (grids are
//            controls with a style, and the shared designers belong to the application): the
//            band layout's shared objects (default band, column sizer), then the shared
//            designers, so that every grid made afterwards finds its standard one
//   lu_env   the hidden form with the shared image lists and the footer menu; it reads the
//            column classes of lu_ctl, so it starts after it
//   lu_comm  the stock designers and the shared designer instances; started last, as it
//            builds on both (its start-up only makes what is still missing)
// Finalization runs in the reverse order, so the designers go before the environment and the
// engine's shared objects go last, after every grid has been freed.
#include "grid/lu_comm.h"
#include "grid/lu_ctl.h"
#include "grid/lu_env.h"
#include "platform/classes/units.h"

namespace {

// The shared designers belong to the application object, which the Forms unit has made by now.
void InitializeCtlUnit() {
  InitColumnLayout();
  CreateSharedDesigners();
}

void FinalizeCtlUnit() { DoneColumnLayout(); }

struct TGridUnits {
  TGridUnits() {
    RegisterUnit("lu_ctl", InitializeCtlUnit, FinalizeCtlUnit, {"Forms", "StdCtrls", "lu_style"});
    RegisterUnit("lu_env", InitializeEnvUnit, FinalizeEnvUnit, {"lu_ctl"});
    RegisterUnit("lu_comm", InitializeCommUnit, FinalizeCommUnit, {"lu_ctl", "lu_env"});
  }
};
const TGridUnits GridUnits;

}  // namespace

// A static library keeps an object file only when something refers to it: the grid's
// constructor calls this, so the registrar above is always linked with the grid.
void LinkGridUnits() {}
