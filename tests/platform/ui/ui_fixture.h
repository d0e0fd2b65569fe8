// Shared pieces of the window layer's tests: a fresh headless screen per test, a control that
// records its messages and paints a colour, and helpers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/headless/headless.h"
#include "platform/ui/ui.h"

// A custom control that fills its client area with its colour and logs what it receives.
class TProbeControl : public TCustomControl {
 public:
  explicit TProbeControl(TComponent* AOwner) : TCustomControl(AOwner) {
    SetColor(static_cast<TColor>(0x0000FF));  // red
    SetBounds(0, 0, 50, 40);
    SetTabStop(true);
  }
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  std::vector<UINT> Messages;  // every message, in order
  std::vector<String> Events;  // readable events
  Integer Paints = 0;
  LRESULT DlgCode = 0;
  bool WantEscape = false;
  bool EatKeyDownAsShortCut = false;

  Integer Count(UINT Msg) const {
    Integer N = 0;
    for (UINT M : Messages) N += M == Msg;
    return N;
  }
  void WndProc(TMessage& M) override {
    Messages.push_back(M.Msg);
    TCustomControl::WndProc(M);
  }
  void Dispatch(TMessage& M) override {
    switch (M.Msg) {
      case WM_GETDLGCODE: M.Result = DlgCode; return;
      case CM_WANTSPECIALKEY: M.Result = WantEscape && M.WParam == VK_ESCAPE; return;
      case CM_ENTER: Events.push_back("enter"); break;
      case CM_EXIT: Events.push_back("exit"); break;
      case CM_CANCELMODE: Events.push_back("cancelmode"); break;
      case CM_MOUSEENTER: Events.push_back("mouseenter"); break;
      case CM_MOUSELEAVE: Events.push_back("mouseleave"); break;
      case CN_KEYDOWN:
        if (EatKeyDownAsShortCut) {
          M.Result = 1;
          return;
        }
        break;
    }
    TCustomControl::Dispatch(M);
  }

 protected:
  void Paint() override {
    ++Paints;
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(ClientRect());
  }
  void KeyDown(Word& Key, TShiftState Shift) override {
    Events.push_back("keydown " + std::to_string(Key));
    TCustomControl::KeyDown(Key, Shift);
  }
  void KeyPress(Char& Key) override {
    Events.push_back("char " + std::to_string(static_cast<uint32_t>(Key)));
    TCustomControl::KeyPress(Key);
  }
  void MouseDown(TMouseButton B, TShiftState Shift, Integer X, Integer Y) override {
    Events.push_back("down " + std::to_string(X) + "," + std::to_string(Y) +
                     (Shift.Contains(ssDouble) ? " double" : ""));
    TCustomControl::MouseDown(B, Shift, X, Y);
  }
  void MouseUp(TMouseButton B, TShiftState Shift, Integer X, Integer Y) override {
    Events.push_back("up " + std::to_string(X) + "," + std::to_string(Y));
    TCustomControl::MouseUp(B, Shift, X, Y);
  }
  void Click() override {
    Events.push_back("click");
    TCustomControl::Click();
  }
  void DblClick() override {
    Events.push_back("dblclick");
    TCustomControl::DblClick();
  }
};

// Each test starts with a fresh headless screen of 800 x 600 and frees what it made.
class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetHeadless(TSize{800, 600});
    ResetMessageBeepCount();
  }
  void TearDown() override {
    for (auto It = FOwned.rbegin(); It != FOwned.rend(); ++It) FreeObject(*It);
    FOwned.clear();
    ResetHeadless(TSize{800, 600});
  }
  // A form at (100, 100) of 300 x 200, freed after the test.
  TForm* MakeForm(bool Show = true) {
    TForm* F = TCustomForm::CreateNew<TForm>(nullptr);
    F->SetBounds(100, 100, 300, 200);
    F->SetColor(static_cast<TColor>(0xFFFFFF));
    FOwned.push_back(F);
    if (Show) {
      F->Show();
      RunUntilIdle();
    }
    return F;
  }
  TProbeControl* MakeProbe(TWinControl* Parent, Integer L, Integer T, Integer W, Integer H) {
    auto* P = New<TProbeControl>(Parent);
    P->SetParent(Parent);
    P->SetBounds(L, T, W, H);
    return P;
  }
  // The screen position of a control's client point.
  static TPoint At(TControl* C, Integer X, Integer Y) { return C->ClientToScreen(TPoint{X, Y}); }
  std::vector<TObject*> FOwned;
};
