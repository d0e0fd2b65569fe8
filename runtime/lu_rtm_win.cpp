// The runtime helpers over the window layer, and the enter/exit locker's filter chain.
#include "runtime/lu_rtm_win.h"

#include <algorithm>
#include <vector>

#include "platform/classes/typinfo.h"
#include "platform/ui/controls.h"
#include "platform/ui/forms.h"
#include "platform/ui/winapi.h"

void GetLastMessagePos(TPoint& Point) {
  Point = LParamToPoint(static_cast<LPARAM>(static_cast<int32_t>(GetMessagePos())));
}

bool IsKeyDown(Integer VKey) { return GetKeyState(VKey) < 0; }

void PerformKeyDown(TControl* Control, Word Key, TShiftState Shift) {
  if (!Control) return;
  Control->Perform(WM_KEYDOWN, Key, Shift.Contains(ssAlt) ? 0x20000000 : 0);
}

void ProcessPendingCommands() {
  TMsg Msg;
  if (PeekMessage(Msg, 0, 0, 0, PM_NOREMOVE) && Msg.message == WM_COMMAND && Application)
    Application->ProcessMessages();
}

bool IsParentOf(TControl* Parent, TControl* Control) {
  if (!Parent || !Control) return false;
  for (TControl* P = Control->Parent(); P; P = P->Parent())
    if (P == Parent) return true;
  return false;
}

// ---- TEnterExitLocker -----------------------------------------------------------------------

struct TEnterExitLocker::TState {
  TControl* Control = nullptr;
  TWndMethod Saved;    // the procedure this locker's filter passes messages to
  bool Active = true;  // false: a pass-through left behind a foreign filter
};

namespace {

// The filter installed as a WindowProc. It shares the locker's state, so a copy of it held by
// someone else's filter stays valid after the locker is gone.
struct TLockFilter {
  std::shared_ptr<TEnterExitLocker::TState> State;
  void operator()(TMessage& M) const {
    // Locals only after this point: the handler may unlock and replace this very filter.
    std::shared_ptr<TEnterExitLocker::TState> S = State;
    if (S->Active && (M.Msg == CM_ACTIVATE || M.Msg == CM_DEACTIVATE)) return;
    TWndMethod Next = S->Saved;
    if (Next) Next(M);
  }
};

bool IsFilterOf(const TWndMethod& Proc, const TEnterExitLocker::TState* State) {
  const TLockFilter* F = Proc.target<TLockFilter>();
  return F && F->State.get() == State;
}

// Every live locker, in the order of locking.
std::vector<TEnterExitLocker*>& Lockers() {
  static std::vector<TEnterExitLocker*> L;
  return L;
}

}  // namespace

TClass TEnterExitLocker::StaticClass() {
  static TClass C =
      TClassBuilder<TEnterExitLocker>("TEnterExitLocker", TObject::StaticClass()).Build();
  return C;
}

TEnterExitLocker::TEnterExitLocker(TControl* AControl) : FState(std::make_shared<TState>()) {
  FState->Control = AControl;
}

TEnterExitLocker::~TEnterExitLocker() {
  auto& L = Lockers();
  L.erase(std::remove(L.begin(), L.end(), this), L.end());
}

TControl* TEnterExitLocker::Control() const { return FState->Control; }

void TEnterExitLocker::Install() {
  TControl* C = FState->Control;
  FState->Saved = C->WindowProc();
  C->SetWindowProc(TLockFilter{FState});
  Lockers().push_back(this);
}

void TEnterExitLocker::Uninstall() {
  TControl* C = FState->Control;
  auto& L = Lockers();
  L.erase(std::remove(L.begin(), L.end(), this), L.end());
  if (IsFilterOf(C->WindowProc(), FState.get())) {
    C->SetWindowProc(FState->Saved);
    return;
  }
  for (TEnterExitLocker* Other : L) {
    if (Other->FState->Control == C && IsFilterOf(Other->FState->Saved, FState.get())) {
      Other->FState->Saved = FState->Saved;
      return;
    }
  }
  FState->Active = false;
}

TEnterExitLocker* LockEnterExit(TControl* Control) {
  if (!Control) return nullptr;
  auto* Locker = New<TEnterExitLocker>(Control);
  Locker->Install();
  return Locker;
}

void UnlockEnterExit(TEnterExitLocker* Locker) {
  if (!Locker) return;
  Locker->Uninstall();
  Locker->Free();
}
