// Hints: the pause, the CM_HINTSHOW record a control changes or refuses, hiding on leaving,
// on a key or a click and after the time-out, reshowing, and the application's events.
#include "ui_fixture.h"

namespace {

// A hint window that records what the application hands it.
class TRecordingHintWindow : public THintWindow {
 public:
  explicit TRecordingHintWindow(TComponent* AOwner) : THintWindow(AOwner) {}
  // A class reference of its own lets a test name this window in HintWindowClass and have the
  // application create it.
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  // The data is kept before the base class shows the window. Activations goes up with each
  // showing, so it tells a reshown window from one that simply stayed.
  void ActivateHintData(TRect Rect, const String& AHint, void* AData) override {
    Data = AData;
    ++Activations;
    THintWindow::ActivateHintData(Rect, AHint, AData);
  }
  void* Data = nullptr;
  Integer Activations = 0;
};

TClass TRecordingHintWindow::StaticClass() {
  // Built on the first call and then shared, so every caller compares against the same reference.
  static TClass C = TClassBuilder<TRecordingHintWindow>("TRecordingHintWindow",
                                                        THintWindow::StaticClass())
                        .Build();
  return C;
}

// A control that edits its hint information the way a grid does.
class THintProbe : public TProbeControl {
 public:
  explicit THintProbe(TComponent* AOwner) : TProbeControl(AOwner) {}
  // Called with the application's record on each CM_HINTSHOW; what it changes there is what gets
  // shown. Empty means the record is left as it came.
  std::function<void(THintInfo&)> Edit;
  // Goes back as the result of CM_HINTSHOW: 0 lets the hint appear, 1 refuses it.
  LRESULT Refuse = 0;
  Integer Pause = -1;  // CM_HINTSHOWPAUSE answer; -1 leaves it
  // One entry for each CM_HINTSHOWPAUSE, true when a hint was already showing and the short pause
  // applies.
  std::vector<bool> PauseAsked;
  // Both hint messages are answered here and don't reach the base class; everything else goes on
  // to TProbeControl, which keeps its own logging.
  void Dispatch(TMessage& M) override {
    if (M.Msg == CM_HINTSHOW) {
      auto* I = reinterpret_cast<THintInfo*>(M.LParam);
      EXPECT_EQ(I->HintControl, this);
      if (Edit) Edit(*I);
      M.Result = Refuse;
      return;
    }
    if (M.Msg == CM_HINTSHOWPAUSE) {
      PauseAsked.push_back(M.WParam != 0);
      // LParam is the address of the application's pause, so writing through it replaces the
      // value. A Pause of 0 counts as an answer; only negative values leave it alone.
      if (Pause >= 0) *reinterpret_cast<Integer*>(M.LParam) = Pause;
      return;
    }
    TProbeControl::Dispatch(M);
  }
};

// P carries a hint and Other has none, so moving from one to the other is how the tests enter and
// leave a hinted control. The application's hint settings outlive a test and are put back in
// TearDown.
class HintTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Form = MakeForm();
    P = New<THintProbe>(Form);
    P->SetParent(Form);
    P->SetBounds(20, 20, 100, 50);
    // The part before the bar is the text of the hint window; the part after it becomes
    // Application->Hint().
    P->SetHint("Save|Saves the document");
    P->SetShowHint(true);
    Other = MakeProbe(Form, 160, 20, 100, 50);
    RunUntilIdle();
  }
  void TearDown() override {
    Application->SetOnShowHint(nullptr);
    Application->SetOnHint(nullptr);
    Application->SetShowHint(true);
    Application->SetHint("");
    UiTest::TearDown();
  }
  // X and Y are client coordinates of C. Running until idle handles the move but does not wait out
  // the hint pause, which the tests do with RunFor.
  void MoveTo(TControl* C, Integer X, Integer Y) {
    TPoint S = At(C, X, Y);
    InjectMouseMove(S.X, S.Y);
    RunUntilIdle();
  }
  // The text of the visible hint window. "(none)" keeps a missing window apart from one with an
  // empty caption.
  static String Shown() {
    THintWindow* W = ActiveHintWindow();
    return W ? W->Caption() : String("(none)");
  }

 public:
  // Public because the case table in RefusedOrSwitchedOffShowsNothing reaches P through a
  // HintTest&; a test class derived from the fixture may not use protected members that way.
  TForm* Form = nullptr;
  THintProbe* P = nullptr;
  TProbeControl* Other = nullptr;
};

TEST(HintText, ShortAndLongParts) {
  struct Case {
    const char* Hint;
    const char* Short;
    const char* Long;
  };
  // The text is cut at the first bar only, so "a|b|c" gives "a" and "b|c". Without a bar both
  // parts are the whole text, while a bar at either end leaves that side empty.
  const Case Cases[] = {{"Save|Saves the document", "Save", "Saves the document"},
                        {"Only", "Only", "Only"},
                        {"|Long only", "", "Long only"},
                        {"Short|", "Short", ""},
                        {"a|b|c", "a", "b|c"},
                        {"", "", ""}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Hint);
    EXPECT_EQ(GetShortHint(C.Hint), C.Short);
    EXPECT_EQ(GetLongHint(C.Hint), C.Long);
  }
}

TEST_F(HintTest, ShowsAfterThePauseAndHidesOnLeaving) {
  Integer HintEvents = 0;
  Application->SetOnHint([&](TObject*) { ++HintEvents; });
  MoveTo(P, 10, 10);
  // The long text is set as soon as the pointer enters, without waiting for the pause that holds
  // back the window.
  EXPECT_EQ(Application->Hint(), "Saves the document");
  EXPECT_EQ(HintEvents, 1);
  EXPECT_EQ(HintControl(), P);
  // Stops 20 ms short of the pause; the 40 ms that follow end 20 ms past it, so the two checks lie
  // on either side of the moment.
  RunFor(static_cast<uint32_t>(Application->HintPause() - 20));
  EXPECT_EQ(Shown(), "(none)") << "not before the pause";
  RunFor(40);
  ASSERT_EQ(Shown(), "Save");
  THintWindow* W = ActiveHintWindow();
  EXPECT_EQ(W->Color(), clInfoBk);
  EXPECT_EQ(W->ClassType(), THintWindow::StaticClass());
  TPoint Cur = At(P, 10, 10);
  EXPECT_EQ(W->Left(), Cur.X);
  EXPECT_EQ(W->Top(), Cur.Y + 20) << "below the pointer";
  EXPECT_GT(W->Width(), 6);
  EXPECT_EQ(GetActiveWindow(), Form->Handle()) << "a hint never takes the activation";
  EXPECT_EQ(WindowPixel(W->Handle(), W->Width() - 2, W->Height() - 2),
            static_cast<Integer>(ColorToRGB(clInfoBk)))
      << "painted in its colour";
  EXPECT_TRUE(DumpWindowPNG(0, ::testing::TempDir() + "lu_hint_screen.png"));
  // Moving inside the control keeps it; leaving to a control without hints hides it.
  MoveTo(P, 60, 30);
  EXPECT_EQ(Shown(), "Save");
  MoveTo(Other, 10, 10);
  EXPECT_EQ(Shown(), "(none)");
  EXPECT_EQ(HintControl(), nullptr);
  EXPECT_EQ(Application->Hint(), "");
  // One event when the long text was set and one when leaving cleared it; the move inside the
  // control raised none.
  EXPECT_EQ(HintEvents, 2);
}

TEST_F(HintTest, TheControlChangesTheRecord) {
  bool First = true;
  P->Edit = [this, &First](THintInfo& I) {
    // Edit runs again for the second showing, where the pointer is at 40,30, so the values filled
    // in by the application are compared only the first time.
    if (First) {
      // What the application fills in.
      EXPECT_EQ(I.HintStr, "Save");
      EXPECT_EQ(I.CursorPos, (TPoint{10, 10}));
      EXPECT_EQ(I.CursorRect, (TRect{0, 0, 100, 50}));
      EXPECT_EQ(I.HideTimeout, Application->HintHidePause());
      EXPECT_EQ(I.HintWindowClass, HintWindowClass);
      EXPECT_EQ(I.HintColor, Application->HintColor());
      First = false;
    }
    I.HintStr = "Changed text";
    I.HintWindowClass = TRecordingHintWindow::StaticClass();
    // Handed through to ActivateHintData, where the recording window keeps it.
    I.HintData = P;
    I.HintColor = static_cast<TColor>(0x00FFFF);
    I.HideTimeout = 20000;
    // An 8 by 8 square around the cursor.
    I.CursorRect = TRect{I.CursorPos.X - 4, I.CursorPos.Y - 4, I.CursorPos.X + 4,
                         I.CursorPos.Y + 4};
    // HintPos is in screen coordinates: the window's left edge is compared with the pointer's
    // screen position plus 5.
    I.HintPos.X += 5;
  };
  MoveTo(P, 10, 10);
  RunFor(static_cast<uint32_t>(Application->HintPause() + 10));
  ASSERT_EQ(Shown(), "Changed text");
  auto* W = dynamic_cast<TRecordingHintWindow*>(ActiveHintWindow());
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(W->Data, P);
  EXPECT_EQ(W->Color(), static_cast<TColor>(0x00FFFF));
  EXPECT_EQ(W->Left(), At(P, 10, 10).X + 5);
  // Inside the cursor rectangle it stays; outside it hides and the short pause follows.
  MoveTo(P, 12, 12);
  EXPECT_EQ(Shown(), "Changed text");
  MoveTo(P, 40, 30);
  EXPECT_EQ(Shown(), "(none)");
  // back() on an empty vector is undefined, so the test stops here if the pause was never asked
  // for.
  ASSERT_FALSE(P->PauseAsked.empty());
  EXPECT_TRUE(P->PauseAsked.back()) << "a hint was showing: the short pause is asked";
  RunFor(static_cast<uint32_t>(Application->HintShortPause() + 10));
  EXPECT_EQ(Shown(), "Changed text");
  // W was taken before the hint was hidden. Its count reaching 2 shows that the same window object
  // served the second showing.
  EXPECT_EQ(W->Activations, 2);
  // The long hide time-out holds past the application's hide pause.
  RunFor(static_cast<uint32_t>(Application->HintHidePause() + 100));
  EXPECT_EQ(Shown(), "Changed text");
  // Together with the wait before it this passes the 20000 ms set in the record, counted from the
  // second showing.
  RunFor(20000);
  EXPECT_EQ(Shown(), "(none)");
}

TEST_F(HintTest, RefusedOrSwitchedOffShowsNothing) {
  struct Case {
    const char* Name;
    std::function<void(HintTest&)> Set;
  };
  const Case Cases[] = {
      {"CM_HINTSHOW refuses", [](HintTest& T) { T.P->Refuse = 1; }},
      {"OnShowHint refuses",
       [](HintTest&) {
         Application->SetOnShowHint([](String&, bool& CanShow, THintInfo&) { CanShow = false; });
       }},
      {"empty text", [](HintTest& T) { T.P->Edit = [](THintInfo& I) { I.HintStr.clear(); }; }},
      {"application hints off", [](HintTest&) { Application->SetShowHint(false); }},
      {"control hints off", [](HintTest& T) { T.P->SetShowHint(false); }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    C.Set(*this);
    MoveTo(P, 10, 10);
    RunFor(static_cast<uint32_t>(Application->HintPause() + 50));
    EXPECT_EQ(Shown(), "(none)");
    // The pointer leaves P and then every switch is put back, whichever one the case used.
    // Otherwise a refusal from one case would make all later ones pass for the wrong reason.
    MoveTo(Other, 5, 5);
    P->Refuse = 0;
    P->Edit = nullptr;
    P->SetShowHint(true);
    Application->SetOnShowHint(nullptr);
    Application->SetShowHint(true);
  }
}

TEST_F(HintTest, KeysClicksAndTheHidePauseEndIt) {
  struct Case {
    const char* Name;
    std::function<void()> Do;
  };
  const Case Cases[] = {
      {"key", [] { InjectKey('A'); }},
      {"click", [this] {
         TPoint S = At(P, 10, 10);
         InjectMouseDown(nmbLeft, S.X, S.Y);
         InjectMouseUp(nmbLeft, S.X, S.Y);
       }},
      {"hide pause",
       [] { Headless().Advance(static_cast<uint32_t>(Application->HintHidePause())); }},
      {"another program activated", [] { Headless().FocusElsewhere(); }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A hint that has ended does not return while the pointer rests on the control, so each case
    // leaves P and enters it again to get a fresh one.
    MoveTo(Other, 5, 5);
    MoveTo(P, 10, 10);
    RunFor(static_cast<uint32_t>(Application->HintPause() + 10));
    ASSERT_EQ(Shown(), "Save");
    C.Do();
    RunUntilIdle();
    EXPECT_EQ(Shown(), "(none)");
    // Resting on in the same place brings no new hint.
    RunFor(static_cast<uint32_t>(Application->HintPause() + 10));
    EXPECT_EQ(Shown(), "(none)");
  }
}

TEST_F(HintTest, ParentsPassShowHintAndTextDown) {
  auto* Panel = MakeProbe(Form, 20, 100, 120, 60);
  Panel->SetHint("Panel hint");
  Panel->SetShowHint(true);
  // Gets neither a hint nor a ShowHint setting of its own, so both come from the panel.
  auto* Child = MakeProbe(Panel, 10, 10, 40, 30);
  EXPECT_TRUE(Child->ShowHint()) << "ParentShowHint takes the parent's setting";
  RunUntilIdle();
  MoveTo(Child, 5, 5);
  RunFor(static_cast<uint32_t>(Application->HintPause() + 10));
  EXPECT_EQ(Shown(), "Panel hint") << "a control without a hint shows its parent's";
  // The text is the panel's, but the control the hint belongs to is still the child under the
  // pointer.
  EXPECT_EQ(HintControl(), Child);
  // Setting ShowHint directly also cuts the link to the parent, so the child now stays off
  // although the panel is on.
  Child->SetShowHint(false);
  EXPECT_FALSE(Child->ParentShowHint());
  // One pixel further, so that there is a new mouse move and the control for the hint is looked up
  // again.
  MoveTo(Child, 6, 6);
  EXPECT_EQ(HintControl(), Panel) << "the nearest control with ShowHint on";
}

TEST_F(HintTest, PauseReshowAndOnShowHint) {
  P->Pause = 100;
  Integer N = 0;
  // N counts how often the record is asked for: 1 after the control's 100 ms pause, 2 after the
  // 300 ms reshow time-out and 3 from ActivateHint.
  P->Edit = [&N](THintInfo& I) {
    I.HintStr = "Value " + std::to_string(++N);
    I.ReshowTimeout = 300;
  };
  // Runs after the control has edited the record and gets the edited text, so "Value 1" becomes
  // "Value 1!".
  Application->SetOnShowHint([this](String& S, bool&, THintInfo& I) {
    EXPECT_EQ(I.HintControl, P);
    S += "!";
  });
  MoveTo(P, 10, 10);
  EXPECT_EQ(P->PauseAsked, (std::vector<bool>{false}));
  RunFor(110);
  EXPECT_EQ(Shown(), "Value 1!") << "the control's own pause";
  RunFor(300);
  EXPECT_EQ(Shown(), "Value 2!") << "asked again after the reshow time-out";
  // Shows the hint at once, with no pause to wait out.
  Application->ActivateHint(At(P, 20, 20));
  EXPECT_EQ(Shown(), "Value 3!");
  Application->CancelHint();
  EXPECT_EQ(Shown(), "(none)");
  EXPECT_EQ(HintControl(), nullptr);
}

TEST_F(HintTest, FreeingTheControlCancelsAndTheWindowMeasuresLines) {
  MoveTo(P, 10, 10);
  RunFor(static_cast<uint32_t>(Application->HintPause() + 10));
  ASSERT_EQ(Shown(), "Save");
  THintWindow* W = ActiveHintWindow();
  TRect One = W->CalcHintRect(1000, "Line", nullptr);
  TRect Two = W->CalcHintRect(1000, "Line\r\nLine", nullptr);
  TRect Narrow = W->CalcHintRect(40, "many words that wrap", nullptr);
  // Both lines read the same, so the second adds height but no width.
  EXPECT_EQ(One.Width(), Two.Width());
  EXPECT_GT(Two.Height(), One.Height());
  // The text has to wrap at 40 pixels; the rectangle may be up to 6 wider than that.
  EXPECT_LE(Narrow.Width(), 46);
  EXPECT_GT(Narrow.Height(), One.Height());
  // A released window is made again for the next hint.
  W->ReleaseHandle();
  EXPECT_FALSE(W->HandleAllocated());
  EXPECT_EQ(Shown(), "(none)");
  MoveTo(Other, 5, 5);
  MoveTo(P, 10, 10);
  RunFor(static_cast<uint32_t>(Application->HintPause() + 10));
  EXPECT_EQ(Shown(), "Save");
  EXPECT_EQ(ActiveHintWindow(), W);
  FreeObject(P);
  // The fixture's pointer would otherwise refer to a freed control.
  P = nullptr;
  EXPECT_EQ(Shown(), "(none)");
  EXPECT_EQ(HintControl(), nullptr);
  // Runs past the hide pause, so a timer still pending for the freed control would fire within
  // this test.
  RunFor(static_cast<uint32_t>(Application->HintHidePause()));
}

// Controls that follow their parent's ShowHint take later changes too, down the whole chain;
// one that set its own keeps it.
TEST_F(UiTest, ParentShowHintFollowsLaterChangesDownTheChain) {
  TForm* F = MakeForm();
  TPanel* Outer = New<TPanel>(F);
  Outer->SetParent(F);
  TPanel* Inner = New<TPanel>(F);
  Inner->SetParent(Outer);
  TProbeControl* Leaf = New<TProbeControl>(F);
  Leaf->SetParent(Inner);
  TProbeControl* Own = New<TProbeControl>(F);
  Own->SetParent(Inner);
  // Set before the form changes: a value of its own takes Own out of the chain, so the form's
  // later true does not reach it.
  Own->SetShowHint(false);
  F->SetShowHint(true);
  EXPECT_TRUE(Outer->ShowHint());
  EXPECT_TRUE(Inner->ShowHint());
  EXPECT_TRUE(Leaf->ShowHint());
  EXPECT_TRUE(Leaf->ParentShowHint());
  EXPECT_FALSE(Own->ShowHint());
  // The second change shows that the controls still follow after having taken the first one.
  F->SetShowHint(false);
  EXPECT_FALSE(Leaf->ShowHint());
  EXPECT_FALSE(Inner->ShowHint());
}

}  // namespace
