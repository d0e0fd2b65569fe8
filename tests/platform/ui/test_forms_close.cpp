// A failure while a form closes (saving in OnClose, a check in OnCloseQuery) reaches the
// application's handler, and the form stays open, however the closing was started.
#include "ui_fixture.h"

#include <functional>

namespace {

// Every exception that reaches the application's handler goes into Errors and Senders at the same
// index, so Senders[i] reported Errors[i]. Nothing empties them or Closes during a test, so a test
// that loops over cases resets them itself.
class FormsCloseTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Application->SetOnException([this](TObject* Sender, const Exception& E) {
      Errors.push_back(E.Message());
      Senders.push_back(Sender);
    });
  }
  void TearDown() override {
    // The handler captures this, so it comes off before the base class cleans up. The terminated
    // state has to be reset as well, because the main form's test ends with it set.
    Application->SetOnException(nullptr);
    Application->ResetTerminated();
    UiTest::TearDown();
  }
  // OnClose fails while Failing is set, else closes with the default action.
  void FailOnClose(TCustomForm* F) {
    // Closes is raised before the throw, so it counts attempts, failed ones included. Failing is
    // read at each call, so a test can let the form close without setting the handler again.
    F->SetOnClose([this](TObject*, TCloseAction&) {
      ++Closes;
      if (Failing) throw EFCreateError("Cannot create file \"sdata.xml\": Permission denied");
    });
  }
  std::vector<String> Errors;
  std::vector<TObject*> Senders;
  Integer Closes = 0;
  bool Failing = true;
};

// Start only sets the closing going; the test then runs the loop until idle. The close box case
// ignores its argument and closes the active window, so the form under test must be the active
// one.
struct TCloseWay {
  const char* Name;
  std::function<void(TForm*)> Start;
};

const TCloseWay kCloseWays[] = {
    {"the window manager's close box",
     [](TForm*) { Headless().RequestClose(Headless().ActiveNative()); }},
    {"a posted WM_CLOSE", [](TForm* F) { PostMessage(F->Handle(), WM_CLOSE, 0, 0); }},
    {"Close from a click handler",
     [](TForm* F) {
       // The cast relies on the form's first control being a TProbeControl, which the test adds
       // right after making the form.
       auto* Button = static_cast<TProbeControl*>(F->Controls(0));
       Button->SetOnClick([F](TObject*) { F->Close(); });
       TPoint S = Button->ClientToScreen(TPoint{5, 5});
       Headless().Advance(1000);  // a click, not the second half of a double click
       InjectClick(S.X, S.Y);
     }},
};

TEST_F(FormsCloseTest, AFailingOnCloseKeepsTheFormOpen) {
  for (const TCloseWay& Way : kCloseWays) {
    SCOPED_TRACE(Way.Name);
    Errors.clear();
    Closes = 0;
    Failing = true;
    TForm* F = MakeForm();
    MakeProbe(F, 10, 10, 50, 40);
    FailOnClose(F);
    RunUntilIdle();

    Way.Start(F);
    RunUntilIdle();
    EXPECT_EQ(Closes, 1);
    // An assertion, because Errors[0] is read next and would be out of range on an empty vector.
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0], "Cannot create file \"sdata.xml\": Permission denied");
    EXPECT_TRUE(F->Visible());
    EXPECT_TRUE(IsWindowVisible(F->Handle()));

    // Once the cause is gone the same way closes it.
    Failing = false;
    Way.Start(F);
    RunUntilIdle();
    // The count runs on from the failed attempt: one that threw plus one that closed gives 2,
    // while Errors stays at 1.
    EXPECT_EQ(Closes, 2);
    EXPECT_EQ(Errors.size(), 1u);
    EXPECT_FALSE(F->Visible());
  }
}

TEST_F(FormsCloseTest, TheMainFormStaysAndTheApplicationRunsOn) {
  TForm* Main = nullptr;
  Application->CreateForm(Main);
  FOwned.push_back(Main);
  Main->SetBounds(10, 10, 200, 100);
  FailOnClose(Main);
  Main->Show();
  RunUntilIdle();
  Headless().RequestClose(Headless().ActiveNative());
  RunUntilIdle();
  EXPECT_EQ(Errors.size(), 1u);
  // at() throws when nothing was recorded, whereas the size check above lets the test go on.
  EXPECT_EQ(Senders.at(0), Main) << "the form's window reported it";
  EXPECT_TRUE(Main->Visible());
  EXPECT_FALSE(Application->Terminated());
  Failing = false;
  Headless().RequestClose(Headless().ActiveNative());
  RunUntilIdle();
  EXPECT_TRUE(Application->Terminated());
}

TEST_F(FormsCloseTest, AModalFormThatFailsToCloseStaysModal) {
  struct Case {
    const char* Name;
    std::function<void(TForm*)> Start;
    TModalResult Expected;
  } Cases[] = {
      {"a modal result", [](TForm* D) { D->SetModalResult(mrOk); }, mrOk},
      {"Close", [](TForm* D) { D->Close(); }, mrCancel},
      {"the close box", [](TForm*) { Headless().RequestClose(Headless().ActiveNative()); },
       mrCancel},
  };
  TForm* Main = MakeForm();
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Errors.clear();
    Closes = 0;
    Failing = true;
    TForm* D = MakeForm(false);
    D->SetBounds(400, 300, 200, 100);
    FailOnClose(D);
    // Each flag starts with the opposite of the expected value, so the checks below also fail if
    // the second step never ran.
    bool StillModal = false, StillVisible = false, MainEnabled = true;
    // ShowModal returns only after the form has closed, so both steps are queued beforehand and
    // run from inside its loop.
    PushLoopStep([&] { C.Start(D); });
    // Looks at the form after the failed attempt, while the loop is still running, then clears the
    // cause and closes it the same way.
    PushLoopStep([&] {
      StillModal = D->FormState().Contains(fsModal);
      StillVisible = D->Visible();
      MainEnabled = IsWindowEnabled(Main->Handle());
      Failing = false;
      C.Start(D);
    });
    EXPECT_EQ(D->ShowModal(), C.Expected);
    // A step left over would run in the next case, on a form it wasn't written for.
    EXPECT_EQ(LoopStepsLeft(), 0);
    EXPECT_EQ(Closes, 2);
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0], "Cannot create file \"sdata.xml\": Permission denied");
    EXPECT_TRUE(StillModal);
    EXPECT_TRUE(StillVisible);
    EXPECT_FALSE(MainEnabled) << "the loop went on with the other forms disabled";
    EXPECT_FALSE(D->Visible());
    EXPECT_TRUE(IsWindowEnabled(Main->Handle()));
  }
}

TEST_F(FormsCloseTest, AFailingCloseQueryOfAModalFormIsReportedToo) {
  MakeForm();
  TForm* D = MakeForm(false);
  bool Fail = true;
  D->SetOnCloseQuery([&](TObject*, bool&) {
    if (Fail) throw EConvertError("'x' is not a valid integer value");
  });
  PushLoopStep([&] { D->SetModalResult(mrOk); });
  PushLoopStep([&] {
    Fail = false;
    // A different result from the first step's mrOk: getting mrYes back shows that the refused
    // attempt did not end the loop.
    D->SetModalResult(mrYes);
  });
  EXPECT_EQ(D->ShowModal(), mrYes);
  EXPECT_EQ(Errors, std::vector<String>{"'x' is not a valid integer value"});
  EXPECT_EQ(Senders.at(0), D);
}

TEST_F(FormsCloseTest, WithoutAHandlerTheMessageIsShown) {
  Application->SetOnException(nullptr);
  TForm* F = MakeForm();
  FailOnClose(F);
  Integer Before = Application->MessageBoxCount();
  // Queued before the close request, since the box waits in a loop of its own and the test could
  // not press a key from outside.
  PushLoopStep([] { InjectKey(VK_RETURN); });  // the message box's OK
  Headless().RequestClose(Headless().ActiveNative());
  RunUntilIdle();
  EXPECT_EQ(Application->MessageBoxCount(), Before + 1);
  // The box ends the text with a full stop that the exception's own message does not have.
  EXPECT_EQ(Application->LastMessageBoxText(),
            "Cannot create file \"sdata.xml\": Permission denied.");
  EXPECT_TRUE(F->Visible());
}

TEST_F(FormsCloseTest, AbortInOnCloseKeepsTheFormOpenSilently) {
  TForm* F = MakeForm();
  // Abort raises the silent exception: it stops the closing as any other would, but the handler
  // installed in SetUp is not called.
  F->SetOnClose([](TObject*, TCloseAction&) { Abort(); });
  Headless().RequestClose(Headless().ActiveNative());
  RunUntilIdle();
  EXPECT_TRUE(Errors.empty());
  EXPECT_TRUE(F->Visible());
}

}  // namespace
