// The press of one small button drawn inside a control (an edit's buttons, a grid's filter
// status button): which button is held, whether the pointer is still over it, mouse or key,
// and for spin buttons a 30 ms repeat whose clicks speed up the longer the button is held.
// The control feeds it its mouse and key events; descendants decide through the virtual
// operations whether a press may start, repaint, and act on a click.
#pragma once

#include "platform/classes/object.h"
#include "platform/rtl/types.h"
#include "platform/ui/messages.h"

class TWinControl;

class TzoSwitcher : public TObject {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // Nothing pressed, Inside False, Index -1, an empty ButtonRect, Key 0.
  explicit TzoSwitcher(TWinControl* AControl);
  // Frees through Free release the press (with its repaint) unless the control is being
  // destroyed; whatever way the switcher goes, its own repeat timer is killed and it stops
  // being ActiveRepeatSwitcher.
  void BeforeDestruction() override;
  ~TzoSwitcher() override;

  // ---- the events the control feeds in ----
  // A press of button AIndex at (AX, AY) whose rectangle is Rect:
  //   1. a press in progress is released;
  //   2. CanPress(AIndex, AX, AY, 0, Shift) may refuse it;
  //   3. Pressed; rectangle, index and position stored; Inside = the point is in Rect;
  //   4. inside: StateChanged, and with ClickOnPress ClickedOnPress and Click at once;
  //   5. with AutoRepeat (inside or not): TickCount 0, the 30 ms timer, Repeating, and this
  //      switcher becomes ActiveRepeatSwitcher (one repeating before it stops repeating).
  void MouseDown(Integer AIndex, Integer AX, Integer AY, TShiftState Shift, const TRect& Rect,
                 bool ClickOnPress, bool AutoRepeat);
  // False when nothing is pressed or a key pressed it; else stores the position and answers
  // whether the inside-ness changed (then with StateChanged).
  bool MouseMove(Integer AX, Integer AY);
  // For a mouse press: MouseMove, Release, then Click when the pointer was inside and no click
  // was fired on press.
  void MouseUp(Integer AX, Integer AY);
  // The same key again while pressed answers False (the key's auto-repeat); another key
  // releases the press first. CanPress(AIndex, -1, -1, AKey, Shift) decides; when it allows:
  // pressed inside by AKey, StateChanged, True.
  bool KeyDown(Integer AIndex, Word AKey, TShiftState Shift);
  // When AKey pressed the button: Release, then Click(index, -1, -1, AKey).
  void KeyUp(Word AKey);
  // Every 30 ms while repeating (see the schedule in the source).
  void RepeatTick();

  // ---- the virtual operations, in slot order ----
  // May the press start? The base answers True.
  virtual bool CanPress(Integer AIndex, Integer AX, Integer AY, Word AKey, TShiftState Shift);
  // The pressed or inside state of button AIndex changed; the base does nothing.
  virtual void StateChanged(Integer AIndex);
  // Ends a press: Pressed, Key 0, Index -1, FocusingPress cleared; StateChanged for the old
  // index when it was inside; ClickedOnPress cleared; the repeat stopped. Nothing when idle.
  virtual void Release();
  // The button was activated; the base does nothing.
  virtual void Click(Integer AIndex, Integer AX, Integer AY, Word AKey);

  // ---- state ----
  TWinControl* Control() const { return FControl; }
  bool Pressed() const { return FPressed; }
  bool Inside() const { return FInside; }
  Integer Index() const { return FIndex; }
  // Set by the owning edit while a press gives it the focus; cleared by Release.
  bool FocusingPress() const { return FFocusingPress; }
  void SetFocusingPress(bool Value) { FFocusingPress = Value; }
  const TRect& ButtonRect() const { return FButtonRect; }
  bool ClickedOnPress() const { return FClickedOnPress; }
  bool Repeating() const { return FRepeating; }
  UINT TimerID() const { return FTimerID; }
  Integer TickCount() const { return FTickCount; }
  Integer X() const { return FX; }
  Integer Y() const { return FY; }
  // The key that pressed the button; 0 for a mouse press.
  Word Key() const { return FKey; }

 private:
  void StopRepeat();

  TWinControl* FControl;
  bool FPressed = false;
  bool FInside = false;
  Integer FIndex = -1;
  bool FFocusingPress = false;
  TRect FButtonRect{0, 0, 0, 0};
  bool FClickedOnPress = false;
  bool FRepeating = false;
  UINT FTimerID = 0;
  Integer FTickCount = 0;
  Integer FX = 0;
  Integer FY = 0;
  Word FKey = 0;
  bool* FAlive = nullptr;  // set while a repeat click runs, cleared when the switcher goes
};

// The switcher whose repeat timer runs; nil when none.
extern TzoSwitcher* ActiveRepeatSwitcher;
