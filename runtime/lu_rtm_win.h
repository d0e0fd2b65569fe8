// The runtime helpers that talk to the window layer: keys and messages, the parent walk, and the
// locker that keeps a form from seeing its own activation messages while a drop-down is open.
#pragma once

#include <memory>

#include "platform/classes/object.h"
#include "platform/rtl/types.h"

class TControl;
class TWinControl;

// ---- keys and messages ------------------------------------------------------------------

// The screen position of the last message taken from the queue.
void GetLastMessagePos(TPoint& Point);
// Whether the virtual key is down now.
bool IsKeyDown(Integer VKey);
// Sends WM_KEYDOWN with Key to Control; the lParam carries the Alt context bit ($20000000)
// when Alt is in Shift, else 0. Nothing for nil.
void PerformKeyDown(TControl* Control, Word Key, TShiftState Shift);
// When the next queued message (looked at, not removed) is WM_COMMAND, lets the application
// process its pending messages; any pending handler may run before this returns.
void ProcessPendingCommands();
// Whether Parent is one of Control's parents, walking up from Control's parent; a control is
// not its own parent, and nil is nobody's.
bool IsParentOf(TControl* Parent, TControl* Control);

// ---- enter/exit locking -------------------------------------------------------------------

// While a locker is on a control, the control's WindowProc drops CM_ACTIVATE and
// CM_DEACTIVATE and passes every other message on.
//
// The lockers of one control form a chain of message filters, the newest outermost. Each one
// is removed by identity, so the order of unlocking does not matter:
//   the outermost           the control's WindowProc goes back to what it replaced
//   one further in          the filter above it takes over what it replaced
//   covered by a filter     (someone else's, installed over it) it becomes a pass-through
//   we did not install      that stays in the chain, so nothing freed is ever called
// Unlocking every locker of a control in any order therefore leaves the WindowProc it had
// (or, with a foreign filter installed meanwhile, that filter over pass-throughs).
// A control must not be freed while locked: unlock first.
class TEnterExitLocker : public TObject {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  struct TState;
  explicit TEnterExitLocker(TControl* AControl);
  ~TEnterExitLocker() override;

  TControl* Control() const;

 private:
  friend TEnterExitLocker* LockEnterExit(TControl* Control);
  friend void UnlockEnterExit(TEnterExitLocker* Locker);
  void Install();
  void Uninstall();
  std::shared_ptr<TState> FState;
};

// Makes a locker for Control (the form that hosts the edit) and installs its filter; answers
// it. Nil for a nil control.
TEnterExitLocker* LockEnterExit(TControl* Control);
// Removes the locker's filter (see above) and frees the locker. Nothing for nil.
void UnlockEnterExit(TEnterExitLocker* Locker);
