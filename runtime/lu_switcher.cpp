// The press-and-repeat switcher and its repeat schedule.
#include "runtime/lu_switcher.h"

#include "platform/classes/typinfo.h"
#include "platform/ui/controls.h"
#include "platform/ui/winapi.h"

TzoSwitcher* ActiveRepeatSwitcher = nullptr;

namespace {
constexpr UINT RepeatInterval = 30;

// The timer serves whichever switcher repeats: only one does at a time.
void SwitcherTimerProc(HWND, UINT, UINT, uint32_t) {
  if (ActiveRepeatSwitcher) ActiveRepeatSwitcher->RepeatTick();
}
}  // namespace

TClass TzoSwitcher::StaticClass() {
  static TClass C = TClassBuilder<TzoSwitcher>("TzoSwitcher", TObject::StaticClass()).Build();
  return C;
}

TzoSwitcher::TzoSwitcher(TWinControl* AControl) : FControl(AControl) {}

void TzoSwitcher::BeforeDestruction() {
  // The release repaints the button; a control on its way out is not repainted, but the
  // timer must still go, or its next tick would reach a freed switcher.
  if (!FControl || !FControl->ComponentState().Contains(csDestroying))
    Release();
  else
    StopRepeat();
  TObject::BeforeDestruction();
}

TzoSwitcher::~TzoSwitcher() {
  if (FAlive) *FAlive = false;
  StopRepeat();
}

void TzoSwitcher::StopRepeat() {
  if (ActiveRepeatSwitcher == this) ActiveRepeatSwitcher = nullptr;
  if (FTimerID) KillTimer(0, FTimerID);
  FTimerID = 0;
  FRepeating = false;
}

bool TzoSwitcher::CanPress(Integer, Integer, Integer, Word, TShiftState) { return true; }
void TzoSwitcher::StateChanged(Integer) {}
void TzoSwitcher::Click(Integer, Integer, Integer, Word) {}

void TzoSwitcher::MouseDown(Integer AIndex, Integer AX, Integer AY, TShiftState Shift,
                            const TRect& Rect, bool ClickOnPress, bool AutoRepeat) {
  if (FPressed) Release();
  if (!CanPress(AIndex, AX, AY, 0, Shift)) return;
  FPressed = true;
  FButtonRect = Rect;
  FIndex = AIndex;
  FX = AX;
  FY = AY;
  FInside = PtInRect(Rect, TPoint{AX, AY});
  if (FInside) {
    StateChanged(AIndex);
    if (ClickOnPress) {
      FClickedOnPress = true;
      Click(AIndex, AX, AY, 0);
    }
  }
  if (AutoRepeat && FPressed) {
    if (ActiveRepeatSwitcher && ActiveRepeatSwitcher != this) ActiveRepeatSwitcher->StopRepeat();
    if (FTimerID) KillTimer(0, FTimerID);
    FTickCount = 0;
    FTimerID = SetTimer(0, 0, RepeatInterval, SwitcherTimerProc);
    FRepeating = true;
    ActiveRepeatSwitcher = this;
  }
}

bool TzoSwitcher::MouseMove(Integer AX, Integer AY) {
  if (!FPressed || FKey != 0) return false;
  FX = AX;
  FY = AY;
  const bool NowInside = PtInRect(FButtonRect, TPoint{AX, AY});
  if (NowInside == FInside) return false;
  FInside = NowInside;
  StateChanged(FIndex);
  return true;
}

void TzoSwitcher::MouseUp(Integer AX, Integer AY) {
  if (!FPressed || FKey != 0) return;
  MouseMove(AX, AY);
  const Integer OldIndex = FIndex;
  const bool ShouldClick = FInside && !FClickedOnPress;
  Release();
  if (ShouldClick) Click(OldIndex, AX, AY, 0);
}

bool TzoSwitcher::KeyDown(Integer AIndex, Word AKey, TShiftState Shift) {
  if (FPressed) {
    if (AKey == FKey) return false;
    Release();
  }
  if (!CanPress(AIndex, -1, -1, AKey, Shift)) return false;
  FPressed = true;
  FIndex = AIndex;
  FInside = true;
  FKey = AKey;
  StateChanged(AIndex);
  return true;
}

void TzoSwitcher::KeyUp(Word AKey) {
  if (!FPressed || FKey == 0 || FKey != AKey) return;
  const Integer OldIndex = FIndex;
  Release();
  Click(OldIndex, -1, -1, AKey);
}

void TzoSwitcher::Release() {
  if (!FPressed) return;
  FPressed = false;
  FKey = 0;
  const Integer OldIndex = FIndex;
  FIndex = -1;
  FFocusingPress = false;
  if (FInside) {
    FInside = false;
    StateChanged(OldIndex);
  }
  FClickedOnPress = false;
  if (FRepeating || FTimerID) StopRepeat();
}

// The schedule, in ticks t counted while the pointer was inside (one tick is 30 ms):
//   t <= 8              quiet (about 250 ms)
//   9 <= t <= 25        a click when t is divisible by 3 (every 90 ms)
//   26 <= t <= 66       a click when t is even (every 60 ms, up to about 2 s)
//   t >= 67             a click every tick
// A tick with the pointer outside the button neither clicks nor counts.
void TzoSwitcher::RepeatTick() {
  if (!FInside) return;
  const Integer T = FTickCount;
  const bool Fire = T > 2000 / 30 || (T > 250 / 30 && T <= 25 && T % 3 == 0) ||
                    (T > 25 && T <= 2000 / 30 && T % 2 == 0);
  if (Fire) {
    // A click handler may free this switcher (its control closing): count only when whole.
    bool Alive = true;
    bool* Outer = FAlive;
    FAlive = &Alive;
    Click(FIndex, FX, FY, 0);
    if (!Alive) {
      if (Outer) *Outer = false;
      return;
    }
    FAlive = Outer;
  }
  ++FTickCount;
}
