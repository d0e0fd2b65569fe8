// The runtime helpers over the window layer and the enter/exit locker.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/classes/typinfo.h"
#include "runtime/lu_rtm_win.h"
#include "tests/platform/ui/ui_fixture.h"

// The runtime test program's one definition of the shared probe control's class.
TClass TProbeControl::StaticClass() {
  static TClass C =
      TClassBuilder<TProbeControl>("TProbeControl", TCustomControl::StaticClass()).Build();
  return C;
}

namespace {

// A filter that logs what reaches it and passes it on: stands for "the saved procedure".
struct TRecorder {
  std::vector<TMessage>* Log;
  TWndMethod Next;
  void operator()(TMessage& M) const {
    Log->push_back(M);
    Next(M);
  }
};

class RtmWinTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Form = MakeForm();
    Probe = MakeProbe(Form, 10, 10, 50, 40);
    RunUntilIdle();
    Probe->SetWindowProc(TRecorder{&Log, Probe->WindowProc()});
  }
  Integer Reached(UINT Msg) const {
    Integer N = 0;
    for (const TMessage& M : Log) N += M.Msg == Msg;
    return N;
  }
  bool RecorderOutermost() const { return Probe->WindowProc().target<TRecorder>() != nullptr; }
  // Sends the two activation messages and one other; answers how many of each got through.
  std::pair<Integer, Integer> SendActivation() {
    Log.clear();
    Probe->Perform(CM_ACTIVATE, 0, 0);
    Probe->Perform(CM_DEACTIVATE, 0, 0);
    Probe->Perform(WM_USER + 7, 0, 0);
    return {Reached(CM_ACTIVATE) + Reached(CM_DEACTIVATE), Reached(WM_USER + 7)};
  }
  TForm* Form = nullptr;
  TProbeControl* Probe = nullptr;
  std::vector<TMessage> Log;
  std::vector<TMessage> Outer;  // a foreign filter's log (it stays on the probe to the end)
};

TEST_F(RtmWinTest, PerformKeyDownSetsTheAltContextBit) {
  const struct {
    TShiftState Shift;
    LPARAM LParam;
  } Cases[] = {{{}, 0}, {{ssShift, ssCtrl}, 0}, {{ssAlt}, 0x20000000}, {{ssAlt, ssShift}, 0x20000000}};
  for (const auto& C : Cases) {
    Log.clear();
    PerformKeyDown(Probe, VK_DOWN, C.Shift);
    ASSERT_EQ(1, Reached(WM_KEYDOWN));
    EXPECT_EQ(static_cast<WPARAM>(VK_DOWN), Log[0].WParam);
    EXPECT_EQ(C.LParam, Log[0].LParam);
  }
  PerformKeyDown(nullptr, VK_DOWN, {});  // nothing to send to
}

TEST_F(RtmWinTest, ProcessPendingCommandsOnlyForAQueuedCommand) {
  // Another message first: nothing is processed.
  PostMessage(Probe->Handle(), WM_USER + 1, 0, 0);
  PostMessage(Probe->Handle(), WM_COMMAND, 0, 0);
  ProcessPendingCommands();
  EXPECT_EQ(0, Reached(WM_USER + 1));
  EXPECT_EQ(0, Reached(WM_COMMAND));
  RunUntilIdle();
  Log.clear();
  // A command first: the application processes the queue.
  PostMessage(Probe->Handle(), WM_COMMAND, 5, 0);
  PostMessage(Probe->Handle(), WM_USER + 2, 0, 0);
  ProcessPendingCommands();
  EXPECT_EQ(1, Reached(WM_COMMAND));
  EXPECT_EQ(1, Reached(WM_USER + 2));
  EXPECT_EQ(0, QueuedMessageCount());
  // An empty queue.
  ProcessPendingCommands();
}

TEST_F(RtmWinTest, IsParentOfWalksUpFromTheParent) {
  TProbeControl* Inner = MakeProbe(Probe, 1, 1, 10, 10);
  const struct {
    TControl* Parent;
    TControl* Control;
    bool Expected;
  } Cases[] = {
      {Form, Inner, true},     {Probe, Inner, true},    {Form, Probe, true},
      {Inner, Inner, false},   {Inner, Probe, false},   {Probe, Form, false},
      {nullptr, Inner, false}, {Form, nullptr, false},
  };
  for (const auto& C : Cases) EXPECT_EQ(C.Expected, IsParentOf(C.Parent, C.Control));
}

TEST_F(RtmWinTest, LastMessagePosAndKeyState) {
  const TPoint P = At(Probe, 5, 7);
  InjectMouseMove(P.X, P.Y);
  RunUntilIdle();
  TPoint Got{-1, -1};
  GetLastMessagePos(Got);
  EXPECT_EQ(P.X, Got.X);
  EXPECT_EQ(P.Y, Got.Y);

  EXPECT_FALSE(IsKeyDown(VK_SHIFT));
  Probe->SetFocus();
  InjectKeyDown(VK_SHIFT);
  RunUntilIdle();
  EXPECT_TRUE(IsKeyDown(VK_SHIFT));
  InjectKeyUp(VK_SHIFT);
  RunUntilIdle();
  EXPECT_FALSE(IsKeyDown(VK_SHIFT));
}

// ---- enter/exit locking ---------------------------------------------------------------------

TEST_F(RtmWinTest, ALockerDropsOnlyTheActivationMessages) {
  EXPECT_EQ(std::make_pair(2, 1), SendActivation());
  TEnterExitLocker* L = LockEnterExit(Probe);
  ASSERT_NE(nullptr, L);
  EXPECT_EQ(Probe, L->Control());
  EXPECT_EQ(std::make_pair(0, 1), SendActivation());
  UnlockEnterExit(L);
  EXPECT_TRUE(RecorderOutermost());
  EXPECT_EQ(std::make_pair(2, 1), SendActivation());
  EXPECT_EQ(nullptr, LockEnterExit(nullptr));
  UnlockEnterExit(nullptr);
}

TEST_F(RtmWinTest, ALockedFormDoesNotSeeItsActivation) {
  std::vector<TMessage> FormLog;
  Form->SetWindowProc(TRecorder{&FormLog, Form->WindowProc()});
  const auto Seen = [&](UINT Msg) {
    return std::count_if(FormLog.begin(), FormLog.end(), [Msg](const TMessage& M) { return M.Msg == Msg; });
  };
  TEnterExitLocker* L = LockEnterExit(Form);
  TForm* Other = MakeForm();  // takes the activation
  EXPECT_EQ(0, Seen(CM_DEACTIVATE));
  Form->SetFocus();
  RunUntilIdle();
  EXPECT_EQ(0, Seen(CM_ACTIVATE));
  UnlockEnterExit(L);
  Other->SetFocus();
  RunUntilIdle();
  EXPECT_EQ(1, Seen(CM_DEACTIVATE));
  Form->SetWindowProc(nullptr);
}

TEST_F(RtmWinTest, LockersComeOffInAnyOrder) {
  // Each order of unlocking three lockers: locked until the last one goes, then the control's
  // own procedure is back.
  const std::vector<std::vector<int>> Orders = {{2, 1, 0}, {0, 1, 2}, {1, 0, 2}, {1, 2, 0}};
  for (const auto& Order : Orders) {
    TEnterExitLocker* L[3] = {LockEnterExit(Probe), LockEnterExit(Probe), LockEnterExit(Probe)};
    for (size_t I = 0; I < Order.size(); ++I) {
      UnlockEnterExit(L[Order[I]]);
      const bool Last = I + 1 == Order.size();
      EXPECT_EQ(Last ? 2 : 0, SendActivation().first);
      EXPECT_EQ(1, SendActivation().second);
    }
    EXPECT_TRUE(RecorderOutermost());
  }
}

TEST_F(RtmWinTest, ALockerCoveredByAForeignFilterBecomesAPassThrough) {
  TEnterExitLocker* L = LockEnterExit(Probe);
  Probe->SetWindowProc(TRecorder{&Outer, Probe->WindowProc()});
  UnlockEnterExit(L);  // freed; its filter stays below the foreign one
  EXPECT_EQ(std::make_pair(2, 1), SendActivation());
  EXPECT_EQ(3u, Outer.size());
  EXPECT_NE(nullptr, Probe->WindowProc().target<TRecorder>());
}

}  // namespace
