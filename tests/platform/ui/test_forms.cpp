// Forms from text, modal loops, closing, the application, the screen and the clipboard.
#include "ui_fixture.h"

#include "platform/classes/compstream.h"
#include "platform/classes/typinfo.h"

namespace {

class TTextForm : public TForm {
 public:
  explicit TTextForm(TComponent* AOwner) : TForm(AOwner) {}
  static TClass StaticClass() {
    static TClass C = TClassBuilder<TTextForm>("TTextForm", TForm::StaticClass())
                          .Method<&TTextForm::TopClick>("TopClick")
                          .Build();
    return C;
  }
  TClass ClassType() const override { return StaticClass(); }
  void TopClick(TObject*) { ++Clicks; }
  Integer Clicks = 0;
};

// The bounds written for the aligned children differ from where alignment puts them: Body says
// 200, 200 with a size of 5 by 5 but is to fill what is left. A test that finds the aligned places
// therefore knows they were computed and not just read.
const char* kFormText = R"(object TextForm: TTextForm
  Left = 50
  Top = 40
  Width = 320
  Height = 240
  Caption = 'Aligned'
  Color = clWhite
  object TopBar: TProbeControl
    Left = 0
    Top = 0
    Width = 10
    Height = 30
    Align = alTop
    OnClick = TopClick
  end
  object Side: TProbeControl
    Left = 0
    Top = 100
    Width = 60
    Height = 10
    Align = alLeft
  end
  object Body: TProbeControl
    Left = 200
    Top = 200
    Width = 5
    Height = 5
    Align = alClient
    object Inner: TProbeControl
      Left = 10
      Top = 10
      Width = 20
      Height = 20
    end
  end
end
)";

}  // namespace

class FormsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RegisterClasses({TProbeControl::StaticClass(), TTextForm::StaticClass()});
    // Stored under the class name, which is where the constructor looks when a test makes the form
    // with New. The text names TProbeControl as well, so both classes have to be registered before
    // a form is made.
    RegisterComponentResource("TTextForm", kFormText);
  }
};

TEST_F(FormsTest, AFormLoadsFromTextWithItsChildrenAligned) {
  auto* F = New<TTextForm>(nullptr);
  FOwned.push_back(F);
  EXPECT_EQ(F->Caption(), "Aligned");
  // Inner is not counted: its parent is Body, though the form owns it, as the two checks below
  // tell.
  ASSERT_EQ(F->ControlCount(), 3);
  auto* Top = dynamic_cast<TProbeControl*>(F->FindComponent("TopBar"));
  auto* Side = dynamic_cast<TProbeControl*>(F->FindComponent("Side"));
  auto* Body = dynamic_cast<TProbeControl*>(F->FindComponent("Body"));
  auto* Inner = dynamic_cast<TProbeControl*>(F->FindComponent("Inner"));
  ASSERT_TRUE(Top && Side && Body && Inner);
  EXPECT_EQ(Inner->Parent(), Body);
  EXPECT_EQ(Inner->Owner(), F);
  TRect CR = F->ClientRect();
  // Alignment goes top, left, client. TopBar takes the full width and 30 rows, Side keeps its 60
  // columns and gets the height from 30 down, and Body fills the rest from (60, 30).
  EXPECT_EQ(Top->BoundsRect(), (TRect{0, 0, CR.Width(), 30}));
  EXPECT_EQ(Side->BoundsRect(), (TRect{0, 30, 60, CR.Height()}));
  EXPECT_EQ(Body->BoundsRect(), (TRect{60, 30, CR.Width(), CR.Height()}));
  // Resizing realigns.
  F->Show();
  RunUntilIdle();
  F->SetBounds(F->Left(), F->Top(), 400, 300);
  RunUntilIdle();
  EXPECT_EQ(Top->Width(), F->ClientWidth());
  EXPECT_EQ(Body->Height(), F->ClientHeight() - 30);
  // The handler bound by name runs.
  TPoint S = At(Top, 3, 3);
  InjectClick(S.X, S.Y);
  RunUntilIdle();
  EXPECT_EQ(F->Clicks, 1);
}

TEST_F(FormsTest, AFormWithoutResourceRaises) {
  UnRegisterClass(TTextForm::StaticClass());
  RegisterComponentResource("TTextForm", "");
  EXPECT_THROW(
      {
        auto* F = New<TTextForm>(nullptr);
        FOwned.push_back(F);
      },
      Exception);
}

TEST_F(FormsTest, AnchorsKeepDistancesWhenTheParentGrows) {
  TForm* F = MakeForm();
  TProbeControl* P = MakeProbe(F, 10, 10, 50, 40);
  // P is tied to the right edge but not the left, so it moves: 10 + 40 = 50, width still 50. Q
  // below is tied to both sides, so it stretches: left stays 10, width 50 + 40 = 90.
  P->SetAnchors(TAnchors{akTop, akRight});
  TProbeControl* Q = MakeProbe(F, 10, 60, 50, 40);
  Q->SetAnchors(TAnchors{akLeft, akTop, akRight});
  Integer OldW = F->ClientWidth();
  F->SetWidth(F->Width() + 40);
  EXPECT_EQ(F->ClientWidth(), OldW + 40);
  EXPECT_EQ(P->Left(), 50);
  EXPECT_EQ(P->Width(), 50);
  EXPECT_EQ(Q->Left(), 10);
  EXPECT_EQ(Q->Width(), 90);
}

TEST_F(FormsTest, AModalLoopEndsFromATimer) {
  TForm* Main = MakeForm();
  TForm* D = MakeForm(false);
  D->SetBorderStyle(bsDialog);
  // ShowModal blocks, so what ends it must be set up beforehand. A timer without a window is known
  // by the returned id alone.
  UINT Id = SetTimer(0, 0, 200, [D](HWND, UINT, UINT, uint32_t) { D->SetModalResult(mrOk); });
  uint32_t T0 = GetTickCount();
  EXPECT_EQ(D->ShowModal(), mrOk);
  // The timer repeats and its callback holds D, so it has to go before the form does.
  KillTimer(0, Id);
  EXPECT_GE(GetTickCount() - T0, 200u) << "the virtual clock moved to the timer";
  EXPECT_FALSE(D->Visible());
  EXPECT_TRUE(IsWindowEnabled(Main->Handle())) << "the other windows are enabled again";
  EXPECT_FALSE(D->FormState().Contains(fsModal));
}

TEST_F(FormsTest, OtherFormsAreDisabledWhileOneIsModal) {
  TForm* Main = MakeForm();
  TForm* D = MakeForm(false);
  D->SetBounds(500, 300, 200, 100);
  bool MainEnabled = true;
  // Steps are queued before ShowModal and run inside its loop, in order: the first looks at Main
  // and clicks it, the second closes D. Without the second the loop would have nothing to end it.
  PushLoopStep([&] {
    MainEnabled = IsWindowEnabled(Main->Handle());
    // A click on the disabled form only beeps.
    TPoint S = At(Main, 5, 5);
    InjectClick(S.X, S.Y);
  });
  PushLoopStep([&] { D->Close(); });
  EXPECT_EQ(D->ShowModal(), mrCancel);
  EXPECT_FALSE(MainEnabled);
  EXPECT_GE(MessageBeepCount(), 1);
}

TEST_F(FormsTest, AModalLoopWithNothingToWaitForFailsInsteadOfHanging) {
  MakeForm();
  TForm* D = MakeForm(false);
  // No step, timer or input is pending, so the loop could wait for ever and raises instead. The
  // two checks after it show that the modal state is unwound when an exception ends the loop too.
  EXPECT_THROW(D->ShowModal(), ELocalLoopStuck);
  EXPECT_FALSE(D->Visible());
  EXPECT_FALSE(D->FormState().Contains(fsModal));
}

TEST_F(FormsTest, ShowModalOfAVisibleFormRaises) {
  TForm* F = MakeForm();
  EXPECT_THROW(F->ShowModal(), EInvalidOperation);
}

TEST_F(FormsTest, CloseActions) {
  TForm* F = MakeForm();
  std::vector<String> Log;
  F->SetOnCloseQuery([&](TObject*, bool& C) {
    Log.push_back("query");
    C = true;
  });
  F->SetOnClose([&](TObject*, TCloseAction& A) {
    Log.push_back("close");
    A = caNone;
  });
  F->Close();
  EXPECT_TRUE(F->Visible()) << "caNone keeps it";
  EXPECT_EQ(Log, (std::vector<String>{"query", "close"}));
  // Just OnClose is replaced; the query handler stays and still agrees. The log was compared
  // before this second Close, which adds another entry.
  F->SetOnClose([](TObject*, TCloseAction& A) { A = caHide; });
  F->Close();
  EXPECT_FALSE(F->Visible());
}

TEST_F(FormsTest, CaFreeFreesTheFormLater) {
  // Not put into FOwned, since caFree makes the form free itself and the fixture would free it
  // again.
  TForm* F = TCustomForm::CreateNew<TForm>(nullptr);
  F->SetBounds(10, 10, 100, 100);
  F->Show();
  RunUntilIdle();
  bool Destroyed = false;
  F->SetOnDestroy([&](TObject*) { Destroyed = true; });
  F->SetOnClose([](TObject*, TCloseAction& A) { A = caFree; });
  // Taken while the form is alive; after the second RunUntilIdle F dangles, and the window is
  // checked through H.
  HWND H = F->Handle();
  F->Close();
  EXPECT_FALSE(Destroyed) << "still whole while the handler's caller runs";
  RunUntilIdle();
  EXPECT_TRUE(Destroyed);
  EXPECT_FALSE(IsWindow(H));
  for (Integer I = 0; I < Screen->FormCount(); ++I) EXPECT_NE(Screen->Forms(I), nullptr);
}

TEST_F(FormsTest, ActivationFeedsTheFormAndTheApplication) {
  std::vector<String> Log;
  TForm* A = MakeForm(false);
  TForm* B = MakeForm(false);
  A->SetOnActivate([&](TObject*) { Log.push_back("A+"); });
  A->SetOnDeactivate([&](TObject*) { Log.push_back("A-"); });
  B->SetOnActivate([&](TObject*) { Log.push_back("B+"); });
  A->Show();
  RunUntilIdle();
  EXPECT_TRUE(A->Active());
  EXPECT_TRUE(Application->Active());
  EXPECT_EQ(Screen->ActiveForm(), A);
  B->Show();
  RunUntilIdle();
  EXPECT_EQ(Log, (std::vector<String>{"A+", "A-", "B+"}));
  EXPECT_EQ(GetActiveWindow(), B->Handle());
  Headless().FocusElsewhere();
  RunUntilIdle();
  EXPECT_FALSE(Application->Active());
}

TEST_F(FormsTest, PopupsThatNeverActivateOnlyDraw) {
  TForm* Main = MakeForm();
  TCreateWindowInfo I;
  I.Style = WS_CHILD;  // no parent window: a popup that never activates
  I.Bounds = TRect{10, 10, 60, 40};
  HWND Pop = CreateWindowEx(I);
  ShowWindow(Pop, SW_SHOWNOACTIVATE);
  EXPECT_TRUE(IsTopLevel(Pop));
  EXPECT_EQ(GetActiveWindow(), Main->Handle());
  SetActiveWindow(Pop);
  EXPECT_EQ(GetActiveWindow(), Main->Handle());
  DestroyWindow(Pop);
}

TEST_F(FormsTest, MouseActivateNoActivateKeepsThePopupInactive) {
  TForm* Main = MakeForm();
  TForm* Pop = MakeForm(false);
  Pop->SetBorderStyle(bsNone);
  Pop->SetBounds(500, 100, 100, 100);
  // The new procedure answers one message itself and hands the rest to Old, the procedure captured
  // before the replacement. Without that call the form would stop handling its other messages.
  Pop->SetWindowProc([Pop, Old = Pop->WindowProc()](TMessage& M) {
    if (M.Msg == WM_MOUSEACTIVATE) {
      M.Result = MA_NOACTIVATE;
      return;
    }
    Old(M);
  });
  ShowWindow(Pop->Handle(), SW_SHOWNOACTIVATE);
  Pop->SetVisible(true);
  RunUntilIdle();
  SetActiveWindow(Main->Handle());
  InjectClick(510, 110);
  RunUntilIdle();
  EXPECT_EQ(GetActiveWindow(), Main->Handle());
  Pop->SetWindowProc(nullptr);
}

TEST_F(FormsTest, ExceptionsInHandlersReachTheApplicationAndAbortIsSilent) {
  TForm* F = MakeForm();
  TProbeControl* P = MakeProbe(F, 10, 10, 50, 40);
  RunUntilIdle();
  P->SetOnClick([](TObject*) { throw EConvertError("Bad value"); });
  Integer Before = Application->MessageBoxCount();
  TPoint S = At(P, 5, 5);
  PushLoopStep([] { InjectKey(VK_RETURN); });  // the message box's OK
  InjectClick(S.X, S.Y);
  RunUntilIdle();
  EXPECT_EQ(Application->MessageBoxCount(), Before + 1);
  // The box adds a full stop to the message, while OnException below gets it as thrown: "Other"
  // without one.
  EXPECT_EQ(Application->LastMessageBoxText(), "Bad value.");
  P->SetOnClick([](TObject*) { Abort(); });
  InjectClick(S.X, S.Y);
  RunUntilIdle();
  EXPECT_EQ(Application->MessageBoxCount(), Before + 1);
  String Seen;
  Application->SetOnException([&](TObject*, const Exception& E) { Seen = E.Message(); });
  P->SetOnClick([](TObject*) { throw EConvertError("Other"); });
  InjectClick(S.X, S.Y);
  RunUntilIdle();
  EXPECT_EQ(Seen, "Other");
  Application->SetOnException(nullptr);
}

TEST_F(FormsTest, IdleHooksRunUntilTheyAreDone) {
  Integer Runs = 0;
  // Returning true asks for another run. The counter goes 1, 2, 3, and 3 < 3 is false, so the hook
  // stops at 3.
  Integer Id = Application->AddIdleHook([&] { return ++Runs < 3; });
  RunUntilIdle();
  EXPECT_EQ(Runs, 3);
  Application->RemoveIdleHook(Id);
  RunUntilIdle();
  EXPECT_EQ(Runs, 3);
}

TEST_F(FormsTest, ReCreatingALiveHandleKeepsTheControl) {
  TForm* F = MakeForm();
  TProbeControl* P = MakeProbe(F, 10, 10, 50, 40);
  RunUntilIdle();
  P->SetFocus();
  HWND Old = P->Handle();
  P->RecreateWnd();
  EXPECT_NE(P->Handle(), Old);
  EXPECT_FALSE(IsWindow(Old));
  EXPECT_TRUE(P->Focused()) << "the focus comes back";
  EXPECT_TRUE(IsWindowVisible(P->Handle()));
  P->DestroyHandle();
  EXPECT_FALSE(P->HandleAllocated());
  // HandleNeeded makes the window again, and UpdateControlState then brings its visibility in line
  // with the control.
  P->HandleNeeded();
  P->UpdateControlState();
  EXPECT_TRUE(IsWindowVisible(P->Handle()));
}

TEST_F(FormsTest, PositionsCentre) {
  TForm* F = MakeForm(false);
  F->SetPosition(poScreenCenter);
  F->Show();
  EXPECT_EQ(F->Left(), (800 - 300) / 2);
  EXPECT_EQ(F->Top(), (600 - 200) / 2);
  EXPECT_EQ(Screen->Width(), 800);
  EXPECT_EQ(Screen->DesktopWidth(), 800);
  EXPECT_EQ(Screen->Height(), 600);
}

TEST_F(FormsTest, TheSizeLoopSendsSizingWithAChangeableRectangle) {
  TForm* F = MakeForm();
  TForm* Pop = MakeForm(false);
  Pop->SetBorderStyle(bsNone);
  Pop->SetBounds(400, 300, 100, 100);
  Pop->Show();
  RunUntilIdle();
  // bsNone has no sizing border, so the thick frame is added to the window style by hand;
  // SWP_FRAMECHANGED on the next line makes the new style count, and the other flags let its zeros
  // be ignored.
  SetWindowStyle(Pop->Handle(), GetWindowStyle(Pop->Handle()) | WS_THICKFRAME);
  SetWindowPos(Pop->Handle(), 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  Integer Edge = 0;
  Pop->SetWindowProc([&, Old = Pop->WindowProc()](TMessage& M) {
    if (M.Msg == WM_SIZING) {
      Edge = static_cast<Integer>(M.WParam);
      auto* R = reinterpret_cast<TRect*>(M.LParam);
      // LParam points to the rectangle being dragged, and a change made in it is what the size
      // loop applies. The drag from (499, 399) to (520, 426) adds 21 and 27, giving 121 by 127;
      // integer division snaps 127 to 120.
      R->Bottom = R->Top + (R->Height() / 10) * 10;  // snap the height
    }
    Old(M);
  });
  InjectMouseMove(499, 399);
  InjectMouseDown(nmbLeft, 499, 399);
  InjectMouseMove(520, 426, {ssLeft});
  InjectMouseUp(nmbLeft, 520, 426);
  RunUntilIdle();
  EXPECT_EQ(Edge, WMSZ_BOTTOMRIGHT);
  EXPECT_EQ(Pop->Width(), 121);
  EXPECT_EQ(Pop->Height(), 120);
  // The hook writes to the local Edge, so it is removed before the test body ends; the form lives
  // longer.
  Pop->SetWindowProc(nullptr);
  (void)F;
}

TEST_F(FormsTest, TheClipboardHoldsTextAndBitmaps) {
  Clipboard()->SetAsText("hello");
  EXPECT_TRUE(Clipboard()->HasFormat(CF_TEXT));
  EXPECT_EQ(Clipboard()->AsText(), "hello");
  EXPECT_FALSE(Clipboard()->HasFormat(CF_BITMAP));
  auto* B = new TBitmap();
  B->SetSize(4, 3);
  B->Canvas()->Brush()->SetColor(static_cast<TColor>(0x00FF00));
  B->Canvas()->FillRect(TRect{0, 0, 4, 3});
  Clipboard()->Assign(B);
  EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
  auto* C = new TBitmap();
  Clipboard()->AssignTo(C);
  EXPECT_EQ(C->Width(), 4);
  EXPECT_EQ(C->Canvas()->Pixels(1, 1), static_cast<TColor>(0x00FF00));
  Clipboard()->Clear();
  EXPECT_FALSE(Clipboard()->HasFormat(CF_TEXT));
  B->Free();
  C->Free();
}

TEST_F(FormsTest, ApplicationOwnsItsFormsAndTheFirstIsTheMain) {
  TForm* A = nullptr;
  TForm* B = nullptr;
  // CreateForm fills in the pointer it is given, and the first form made this way becomes the main
  // one. The application owns them, so they are not put into FOwned.
  Application->CreateForm(A);
  Application->CreateForm(B);
  EXPECT_EQ(Application->MainForm(), A);
  EXPECT_EQ(A->Owner(), Application);
  Application->SetTitle("Demo");
  EXPECT_EQ(Application->Title(), "Demo");
  // Closing the main form ends the application.
  A->Show();
  RunUntilIdle();
  A->Close();
  EXPECT_TRUE(Application->Terminated());
  B->Free();
  A->Free();
  EXPECT_EQ(Application->MainForm(), nullptr);
  // The flag sits on the shared Application and would otherwise end the loops of later tests.
  Application->ResetTerminated();
  RunUntilIdle();
}

TEST_F(FormsTest, BorderStylesAndStatesMakeTheirNativeKinds) {
  struct {
    TFormBorderStyle Border;
    TFormStyle Style;
    unsigned Want;
    unsigned Not;
  } Cases[] = {
      {bsSizeable, fsNormal, 0u, nwkPopup | nwkToolWindow | nwkStayOnTop},
      {bsDialog, fsNormal, nwkDialog, nwkPopup},
      {bsSizeToolWin, fsNormal, nwkToolWindow, nwkPopup},
      {bsToolWindow, fsStayOnTop, nwkToolWindow | nwkStayOnTop, nwkPopup},
      {bsNone, fsNormal, nwkPopup, nwkToolWindow},
  };
  for (auto& C : Cases) {
    TForm* F = MakeForm(false);
    F->SetBorderStyle(C.Border);
    F->SetFormStyle(C.Style);
    F->Show();
    RunUntilIdle();
    unsigned K = Headless().NativeKind(Headless().ActiveNative() ? Headless().ActiveNative() : 0);
    // The native window of this form: the one shown last.
    for (TNativeWindow N = 1; N < 64; ++N)
      if (Headless().NativeVisible(N) && Headless().NativeBounds(N) == (TRect{100, 100, 400, 300}))
        K = Headless().NativeKind(N);
    // Want lists bits that must be set, Not bits that must be clear. For bsSizeable Want is 0, so
    // the first check holds whatever K is and the second one decides.
    EXPECT_EQ(K & C.Want, C.Want) << "border " << C.Border;
    EXPECT_EQ(K & C.Not, 0u) << "border " << C.Border;
    // Hidden so that the search of the next case, which goes by the same bounds, does not find
    // this window.
    F->Hide();
  }
}

TEST_F(FormsTest, AMaximizedFormFillsTheWorkArea) {
  Headless().SetWorkArea(TRect{0, 0, 800, 570});
  TForm* F = MakeForm(false);
  F->SetWindowState(wsMaximized);
  F->Show();
  RunUntilIdle();
  EXPECT_EQ(F->BoundsRect(), (TRect{0, 0, 800, 570}));
  EXPECT_EQ(F->WindowState(), wsMaximized);
}

TEST_F(FormsTest, AltAloneAsksForTheMenu) {
  TForm* F = MakeForm();
  Integer KeyMenus = 0;
  F->SetWindowProc([&, Old = F->WindowProc()](TMessage& M) {
    // The low four bits of WParam are used by the system, so they are masked off before the
    // compare.
    if (M.Msg == WM_SYSCOMMAND && (M.WParam & 0xFFF0) == SC_KEYMENU) ++KeyMenus;
    Old(M);
  });
  InjectKeyDown(VK_MENU, {ssAlt});
  InjectKeyUp(VK_MENU, {});
  RunUntilIdle();
  EXPECT_EQ(KeyMenus, 1);
  F->SetWindowProc(nullptr);
}

TEST_F(FormsTest, RunEndsWhenTheMainFormCloses) {
  TForm* Main = nullptr;
  Application->CreateForm(Main);
  Main->SetBounds(10, 10, 200, 100);
  Integer Shown = 0;
  Main->SetOnShow([&](TObject*) { ++Shown; });
  // Run blocks until the application terminates, so the closing step is queued first;
  // LoopStepsLeft at 0 shows it was used.
  PushLoopStep([&] { Main->Close(); });
  Application->Run();
  EXPECT_EQ(Shown, 1);
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(LoopStepsLeft(), 0);
  Main->Free();
  Application->ResetTerminated();
}
