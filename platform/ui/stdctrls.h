// Standard controls drawn in the suite's classic look: TLabel, TButton and TRadioButton.
// RegisterStockControls registers these and the other stock controls (panels, shapes, images,
// speed buttons, radio groups, the status bar) for loading from form texts.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/forms.h"

PTypeInfo TypeInfo_TAlignment();
PTypeInfo TypeInfo_TTextLayout();

// Whether Str has the accelerator "&x" for the character VK (compared without regard to case;
// "&&" is a literal '&').
bool IsAccel(Char VK, const String& Str);

// Registers every stock control class for streaming (safe to call more than once).
void RegisterStockControls();

// ---- TLabel ------------------------------------------------------------------------------
// A text on its parent's window. AutoSize fits the bounds to the text (keeping the width when
// WordWrap is on); Transparent leaves the parent's background, otherwise Color fills it. An
// accelerator ("&Name") focuses FocusControl.
class TCustomLabel : public TGraphicControl {
 public:
  explicit TCustomLabel(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment V);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool V);
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout V);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool V);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool V);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool V);
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* V);

  void Dispatch(TMessage& M) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;

 protected:
  void Paint() override;
  // The DrawText flags for the current settings.
  UINT TextFlags() const;
  // Fits the bounds to the text when AutoSize is on.
  void AdjustBounds();

 private:
  TAlignment FAlignment = taLeftJustify;
  bool FAutoSize = true;
  TTextLayout FLayout = tlTop;
  bool FWordWrap = false;
  bool FTransparent = false;
  bool FShowAccelChar = true;
  TWinControl* FFocusControl = nullptr;
};

class TLabel : public TCustomLabel {
 public:
  explicit TLabel(TComponent* AOwner) : TCustomLabel(AOwner) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};

// ---- buttons -----------------------------------------------------------------------------
// The base of the window buttons: focusable, pressed by the left button or the space bar,
// clicked when released over the button.
class TButtonControl : public TCustomControl {
 public:
  explicit TButtonControl(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  void Dispatch(TMessage& M) override;

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void DoEnter() override;
  void DoExit() override;
  // Runs when the button is pressed and released (mouse, space bar, accelerator).
  virtual void ButtonClicked() { Click(); }
  // Shown pressed: the pointer holds it down over it, or the space bar does.
  bool Pressed() const { return FPressed; }

 private:
  bool FTracking = false;  // left button went down on us
  bool FKeyDown = false;   // space bar held
  bool FPressed = false;
};

// A push button. Return clicks the Default button (or the focused button), Escape the
// Cancel button; Click sets the parent form's ModalResult first, which ends its modal loop (or
// the local loop of a popup form that watches ModalResult).
class TButton : public TButtonControl {
 public:
  explicit TButton(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  bool Default() const { return FDefault; }
  void SetDefault(bool V);
  bool Cancel() const { return FCancel; }
  void SetCancel(bool V) { FCancel = V; }
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult V) { FModalResult = V; }
  void Click() override;
  // The button Return clicks: the focused button, else the Default one when no other button
  // has the focus.
  bool Active();

  void CMDialogKey(TMessage& M) override;
  void CMDialogChar(TMessage& M) override;

 protected:
  void Paint() override;

 private:
  bool FDefault = false;
  bool FCancel = false;
  TModalResult FModalResult = 0;
};

// A round option button; checking one unchecks the other radio buttons of its parent.
class TRadioButton : public TButtonControl {
 public:
  explicit TRadioButton(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  bool Checked() const { return FChecked; }
  // Checking unchecks the siblings and clicks (OnClick).
  virtual void SetChecked(bool V);
  // The side the caption is on: taRightJustify puts it right of the circle.
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment V);

  void CMDialogChar(TMessage& M) override;

 protected:
  void Paint() override;
  void ButtonClicked() override;

 private:
  bool FChecked = false;
  TAlignment FAlignment = taRightJustify;
};
