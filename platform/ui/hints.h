// Hints: the hint window and the information a control may change before its hint shows.
//
// The application watches the mouse (TApplication::HintMouseMessage, called for every mouse
// move a control gets):
//   pointer comes to rest over a control whose ShowHint is on (the nearest one up the parents;
//   ParentShowHint passes the parent's setting down)
//       -> after HintPause (HintShortPause while a hint was just showing; the control's
//          CM_HINTSHOWPAUSE may change it: WParam whether one was showing, LParam an Integer*)
//          the control gets CM_HINTSHOW with a THintInfo* in LParam; a non-zero Result refuses;
//          then Application's OnShowHint; a hint with a text shows in a window of
//          HintInfo.HintWindowClass below the cursor, and hides after HideTimeout
//   pointer leaves CursorRect (control coordinates) or moves to another control
//       -> the hint hides and the pause starts again for what is under the pointer
//   a key, a click, a command, activation changes      -> the hint is cancelled
//   ReshowTimeout > 0  -> the hint is asked for again after that time (the control may answer
//                         another text for the same place)
// The hint text is the short part of the control's Hint ("short|long"); Application.Hint takes
// the long part of the control under the pointer (OnHint fires when it changes).
#pragma once

#include "platform/ui/controls.h"

class THintWindow;

// What CM_HINTSHOW hands the control; every field may be changed.
struct THintInfo {
  TControl* HintControl = nullptr;
  TClass HintWindowClass = nullptr;  // a THintWindow class
  TPoint HintPos{0, 0};              // screen position of the hint window's top-left corner
  Integer HintMaxWidth = 0;          // the widest the text may be laid out
  TColor HintColor = clInfoBk;
  TRect CursorRect{0, 0, 0, 0};      // in the control's client coordinates
  TPoint CursorPos{0, 0};            // in the control's client coordinates
  Integer ReshowTimeout = 0;         // ms; 0: no reshow
  Integer HideTimeout = 0;           // ms; 0 or less: shown until cancelled
  String HintStr;
  void* HintData = nullptr;          // handed to the hint window's CalcHintRect/ActivateHintData
};

// The part of a hint before '|' (all of it without one).
String GetShortHint(const String& Hint);
// The part after the first '|' (all of it without one).
String GetLongHint(const String& Hint);

// A top-level popup that shows a hint text; it never takes the activation or the mouse.
class THintWindow : public TCustomControl {
 public:
  explicit THintWindow(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  void BeforeDestruction() override;

  // Shows the text at Rect (screen; its height grows by 4 for the frame and margin), kept on
  // the desktop, above everything, without activating.
  virtual void ActivateHint(TRect Rect, const String& AHint);
  // As ActivateHint; AData is the hint information's HintData (the base ignores it).
  virtual void ActivateHintData(TRect Rect, const String& AHint, void* AData);
  // The rectangle (from 0, 0) the text needs when wrapped at MaxWidth.
  virtual TRect CalcHintRect(Integer MaxWidth, const String& AHint, void* AData);
  // Whether a message should cancel the hint: keys, button presses and releases, commands,
  // activation changes.
  virtual bool IsHintMsg(const TMsg& Msg);
  // Lets go of the window (it is made again when the hint next shows).
  void ReleaseHandle() { DestroyHandle(); }
  void CreateParams(TCreateParams& Params) override;
  void WMNCHitTest(TMessage& M) override { M.Result = HTTRANSPARENT; }
  void CMTextChanged(TMessage& M) override;

 protected:
  ~THintWindow() override = default;
  void Paint() override;
};

// The class Application makes its hint windows of unless a control's CM_HINTSHOW says another.
extern TClass HintWindowClass;

// Told by a control being freed: the hint for it is cancelled.
void HintControlDestroying(TControl* Control);
// The hint window showing now (nullptr when none shows); for tests and the suite's prompts.
THintWindow* ActiveHintWindow();
// The control the application's hint machinery follows now (nullptr when none).
TControl* HintControl();
