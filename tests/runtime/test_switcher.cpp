// The press-and-repeat switcher: presses by mouse and key, and the repeat schedule on the
// virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/lu_switcher.h"
#include "tests/platform/ui/ui_fixture.h"

namespace {

// Logs the switcher's callbacks; Refuse makes CanPress answer False.
class TLogSwitcher : public TzoSwitcher {
 public:
  explicit TLogSwitcher(TWinControl* AControl) : TzoSwitcher(AControl) {}
  bool CanPress(Integer AIndex, Integer AX, Integer AY, Word AKey, TShiftState) override {
    // A mouse press logs key 0, while a key press logs its point as -1,-1, so space on button 3
    // reads "can 3 -1,-1 32".
    Log.push_back("can " + std::to_string(AIndex) + " " + std::to_string(AX) + "," +
                  std::to_string(AY) + " " + std::to_string(AKey));
    return !Refuse;
  }
  void StateChanged(Integer AIndex) override {
    if (Repaints) ++*Repaints;
    // Inside() is read during the callback, so the log also proves that the switcher updates its
    // state before it calls StateChanged.
    Log.push_back("state " + std::to_string(AIndex) + (Inside() ? " in" : " out"));
  }
  void Click(Integer AIndex, Integer AX, Integer AY, Word AKey) override {
    Log.push_back("click " + std::to_string(AIndex) + " " + std::to_string(AX) + "," +
                  std::to_string(AY) + " " + std::to_string(AKey));
    // TickCount() still holds the number of the running tick here and goes up after the click: a
    // click at tick 9 leaves the count at 10.
    ClickTicks.push_back(TickCount());
  }
  std::vector<std::string> Log;
  std::vector<Integer> ClickTicks;
  bool Refuse = false;
  Integer* Repaints = nullptr;  // counts StateChanged where the switcher cannot be asked
};

// The point 12,5 is inside this rectangle; 0,0, 30,30 and 50,50 are outside.
const TRect Button = Rect(10, 0, 20, 10);

// Frees itself on its first click, as a control closed by its button's handler would.
class TFreeingSwitcher : public TzoSwitcher {
 public:
  TFreeingSwitcher() : TzoSwitcher(nullptr) {}
  // The object goes away while its own timer handling is still on the stack, so the caller of
  // Click must not touch a member afterwards.
  void Click(Integer, Integer, Integer, Word) override { Free(); }
};

// The switcher is made after the base SetUp and freed before the base TearDown, so its timer never
// outlives the base fixture's set-up state.
class SwitcherTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    S = New<TLogSwitcher>(nullptr);
  }
  void TearDown() override {
    // A test that frees the switcher itself sets S to null, which prevents a second Free here.
    if (S) S->Free();
    UiTest::TearDown();
  }
  TLogSwitcher* S = nullptr;
};

using Log = std::vector<std::string>;

TEST_F(SwitcherTest, CreatedIdle) {
  EXPECT_FALSE(S->Pressed());
  EXPECT_FALSE(S->Inside());
  // No button is -1 because 0 is a valid index.
  EXPECT_EQ(-1, S->Index());
  EXPECT_TRUE(IsRectEmpty(S->ButtonRect()));
  EXPECT_EQ(0, S->Key());
  EXPECT_FALSE(S->ClickedOnPress());
  EXPECT_FALSE(S->Repeating());
}

TEST_F(SwitcherTest, MousePressInsideClicksOnRelease) {
  // The last two arguments ask for a click on press and for repeating. With both False the click
  // waits for the release.
  S->MouseDown(2, 12, 5, {}, Button, false, false);
  EXPECT_TRUE(S->Pressed());
  EXPECT_TRUE(S->Inside());
  EXPECT_EQ(2, S->Index());
  S->MouseUp(13, 6);
  // The button goes out before the click, and the click carries the release point 13,6, not the
  // press point 12,5.
  EXPECT_EQ((Log{"can 2 12,5 0", "state 2 in", "state 2 out", "click 2 13,6 0"}), S->Log);
  EXPECT_FALSE(S->Pressed());
  EXPECT_EQ(-1, S->Index());
}

TEST_F(SwitcherTest, PressOutsideThenMovingIn) {
  S->MouseDown(1, 0, 0, {}, Button, false, false);
  EXPECT_TRUE(S->Pressed());
  EXPECT_FALSE(S->Inside());
  // CanPress is asked even for a point outside, but StateChanged is not called because Inside has
  // not changed.
  EXPECT_EQ((Log{"can 1 0,0 0"}), S->Log);
  EXPECT_FALSE(S->MouseMove(1, 1));   // still outside
  EXPECT_TRUE(S->MouseMove(15, 5));   // in
  EXPECT_FALSE(S->MouseMove(16, 5));  // no change
  S->MouseUp(16, 5);
  EXPECT_EQ((Log{"can 1 0,0 0", "state 1 in", "state 1 out", "click 1 16,5 0"}), S->Log);
}

TEST_F(SwitcherTest, ReleasedOutsideDoesNotClick) {
  S->MouseDown(1, 12, 5, {}, Button, false, false);
  S->MouseUp(30, 30);
  // Letting go outside still takes the button out, but drops the click.
  EXPECT_EQ((Log{"can 1 12,5 0", "state 1 in", "state 1 out"}), S->Log);
}

TEST_F(SwitcherTest, ClickOnPressFiresOnce) {
  S->MouseDown(0, 12, 5, {}, Button, true, false);
  EXPECT_TRUE(S->ClickedOnPress());
  S->MouseUp(12, 5);
  EXPECT_EQ((Log{"can 0 12,5 0", "state 0 in", "click 0 12,5 0", "state 0 out"}), S->Log);
  EXPECT_FALSE(S->ClickedOnPress());
}

TEST_F(SwitcherTest, RefusedPressAndIdleEvents) {
  S->Refuse = true;
  S->MouseDown(0, 12, 5, {}, Button, true, true);
  EXPECT_FALSE(S->Pressed());
  EXPECT_FALSE(S->Repeating());
  EXPECT_FALSE(S->KeyDown(0, VK_SPACE, {}));
  EXPECT_FALSE(S->MouseMove(12, 5));
  S->MouseUp(12, 5);
  S->KeyUp(VK_SPACE);
  S->Release();
  // The second entry comes from KeyDown. The move and the three kinds of release find no press and
  // reach no callback.
  EXPECT_EQ((Log{"can 0 12,5 0", "can 0 -1,-1 32"}), S->Log);
}

TEST_F(SwitcherTest, NewPressReleasesTheOldOne) {
  S->MouseDown(0, 12, 5, {}, Button, false, false);
  S->MouseDown(1, 12, 5, {}, Button, false, false);
  // The old press ends before CanPress is asked about the new one, and it ends without a click
  // although the point was inside.
  EXPECT_EQ((Log{"can 0 12,5 0", "state 0 in", "state 0 out", "can 1 12,5 0", "state 1 in"}),
            S->Log);
}

// A key press counts as inside at once, wherever the mouse is, and ends with a click when the same
// key comes up. Mouse events must not disturb it.
TEST_F(SwitcherTest, KeyPress) {
  EXPECT_TRUE(S->KeyDown(3, VK_SPACE, {}));
  EXPECT_TRUE(S->Inside());
  EXPECT_EQ(VK_SPACE, S->Key());
  EXPECT_FALSE(S->KeyDown(3, VK_SPACE, {}));  // the key's own auto-repeat
  EXPECT_FALSE(S->MouseMove(100, 100));       // mouse moves change nothing
  S->MouseUp(100, 100);
  EXPECT_TRUE(S->Pressed());
  S->KeyUp(VK_RETURN);  // another key leaves the press alone
  EXPECT_TRUE(S->Pressed());
  S->KeyUp(VK_SPACE);
  EXPECT_FALSE(S->Pressed());
  EXPECT_EQ((Log{"can 3 -1,-1 32", "state 3 in", "state 3 out", "click 3 -1,-1 32"}), S->Log);
}

TEST_F(SwitcherTest, AnotherKeyReleasesFirst) {
  S->KeyDown(3, VK_SPACE, {});
  S->Log.clear();
  EXPECT_TRUE(S->KeyDown(4, VK_RETURN, {}));
  // The forced release takes button 3 out without clicking it, since its own key never came up.
  EXPECT_EQ((Log{"state 3 out", "can 4 -1,-1 13", "state 4 in"}), S->Log);
  EXPECT_EQ(VK_RETURN, S->Key());
}

TEST_F(SwitcherTest, ReleaseClearsTheFocusingPress) {
  S->MouseDown(0, 12, 5, {}, Button, false, false);
  S->SetFocusingPress(true);
  S->Release();
  EXPECT_FALSE(S->FocusingPress());
}

// ---- repeat ----------------------------------------------------------------------------------

// The ticks (counted inside) at which a held button clicks, from the schedule's description:
// quiet for about 250 ms, every third tick up to about 750 ms, every second up to about 2 s,
// then every tick.
std::vector<Integer> ExpectedClickTicks(Integer Ticks) {
  std::vector<Integer> T;
  for (Integer t = 0; t < Ticks; ++t) {
    if (t < 9) continue;
    if (t <= 25 ? t % 3 == 0 : t <= 66 ? t % 2 == 0 : true) T.push_back(t);
  }
  return T;
}

TEST_F(SwitcherTest, RepeatScheduleOnTheVirtualClock) {
  S->MouseDown(0, 12, 5, {}, Button, true, true);
  EXPECT_TRUE(S->Repeating());
  EXPECT_EQ(S, ActiveRepeatSwitcher);
  EXPECT_NE(0u, S->TimerID());
  S->ClickTicks.clear();  // the click on press
  // A tick is 30 ms of virtual time, so this runs ticks 0 to 79.
  RunFor(30 * 80);
  EXPECT_EQ(80, S->TickCount());
  EXPECT_EQ(ExpectedClickTicks(80), S->ClickTicks);
  ASSERT_GE(S->ClickTicks.size(), 3u);
  EXPECT_EQ(9, S->ClickTicks[0]);
  EXPECT_EQ(12, S->ClickTicks[1]);
  EXPECT_EQ(15, S->ClickTicks[2]);
  S->MouseUp(12, 5);  // a click was fired on press: none now
  EXPECT_FALSE(S->Repeating());
  EXPECT_EQ(nullptr, ActiveRepeatSwitcher);
  // -1 means that no timer is pending.
  EXPECT_EQ(-1, NextTimerDue());
  EXPECT_EQ("click 0 12,5 0", S->Log[2]);
  // The extra one is the click on press, which stays in Log though ClickTicks was cleared.
  EXPECT_EQ(ExpectedClickTicks(80).size() + 1,
            static_cast<size_t>(std::count_if(S->Log.begin(), S->Log.end(), [](const auto& E) {
              return E.rfind("click", 0) == 0;
            })));
}

TEST_F(SwitcherTest, MovingOutPausesTheSchedule) {
  S->MouseDown(0, 12, 5, {}, Button, true, true);
  RunFor(30 * 10);  // ticks 0..9: one click at 9
  EXPECT_EQ(10, S->TickCount());
  S->MouseMove(50, 50);
  S->ClickTicks.clear();
  RunFor(30 * 20);
  // Ticks that pass while the mouse is outside are not counted, so the schedule neither advances
  // nor starts over.
  EXPECT_EQ(10, S->TickCount());
  EXPECT_TRUE(S->ClickTicks.empty());
  S->MouseMove(12, 5);
  RunFor(30 * 3);  // ticks 10, 11, 12: resumes with the click at 12
  EXPECT_EQ(13, S->TickCount());
  EXPECT_EQ(std::vector<Integer>{12}, S->ClickTicks);
}

TEST_F(SwitcherTest, APressOutsideStillRepeatsOnceMovedIn) {
  S->MouseDown(0, 0, 0, {}, Button, true, true);
  EXPECT_TRUE(S->Repeating());
  RunFor(30 * 5);
  EXPECT_EQ(0, S->TickCount());
  S->MouseMove(12, 5);
  RunFor(30 * 10);
  // The list was not cleared, so a lone 9 shows that neither the press outside nor the move in
  // clicked, despite the click-on-press argument.
  EXPECT_EQ(std::vector<Integer>{9}, S->ClickTicks);
}

TEST_F(SwitcherTest, ASecondRepeatingSwitcherStopsTheFirst) {
  TOwnedPtr<TLogSwitcher> B(New<TLogSwitcher>(nullptr));
  // One switcher repeats at a time. When B takes over, S loses its timer but keeps its press,
  // which still has to be released.
  S->MouseDown(0, 12, 5, {}, Button, false, true);
  B->MouseDown(0, 12, 5, {}, Button, false, true);
  EXPECT_FALSE(S->Repeating());
  EXPECT_EQ(0u, S->TimerID());
  EXPECT_TRUE(S->Pressed());
  EXPECT_EQ(B.get(), ActiveRepeatSwitcher);
  S->Release();  // not the active one: the global stays
  EXPECT_EQ(B.get(), ActiveRepeatSwitcher);
  RunFor(30 * 10);
  EXPECT_EQ(10, B->TickCount());
  EXPECT_EQ(0, S->TickCount());
}

TEST_F(SwitcherTest, FreeingWhileRepeatingStopsTheTimer) {
  S->MouseDown(0, 12, 5, {}, Button, false, true);
  S->Free();
  S = nullptr;
  EXPECT_EQ(nullptr, ActiveRepeatSwitcher);
  EXPECT_EQ(-1, NextTimerDue());
  RunFor(30 * 5);  // nothing left to call
}

TEST_F(SwitcherTest, ARepeatClickMayFreeTheSwitcher) {
  auto* W = New<TFreeingSwitcher>();
  W->MouseDown(0, 12, 5, {}, Button, false, true);
  // The run goes two intervals past the freeing click, so a timer left behind would call into the
  // freed object.
  RunFor(30 * 12);  // the click at tick 9 frees it
  EXPECT_EQ(nullptr, ActiveRepeatSwitcher);
  EXPECT_EQ(-1, NextTimerDue());
}

TEST_F(SwitcherTest, FreeingWithTheControlGoingSkipsOnlyTheRepaint) {
  TForm* F = MakeForm();
  TProbeControl* P = MakeProbe(F, 0, 0, 40, 20);
  auto* W = New<TLogSwitcher>(P);
  // The counter lives in the test because it is read after the switcher and its log are gone.
  Integer Repaints = 0;
  W->Repaints = &Repaints;
  W->MouseDown(0, 12, 5, {}, Button, false, true);
  EXPECT_EQ(1, Repaints);
  // From here StateChanged must be skipped, but freeing must still stop the timer and clear the
  // global.
  P->Destroying();  // the control is on its way out
  W->Free();
  EXPECT_EQ(1, Repaints);
  EXPECT_EQ(nullptr, ActiveRepeatSwitcher);
  EXPECT_EQ(-1, NextTimerDue());
}

}  // namespace
