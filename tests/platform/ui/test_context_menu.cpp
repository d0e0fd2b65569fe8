// Context menus (a right click, Shift+F10 and the menu key pop the control's PopupMenu after
// OnContextPopup) and the pointer entering and leaving controls.
#include "ui_fixture.h"

#include "platform/classes/compstream.h"

namespace {

class TGraphicProbe : public TGraphicControl {
 public:
  explicit TGraphicProbe(TComponent* AOwner) : TGraphicControl(AOwner) {}
};

// Publishes what the stock controls publish of the context menu and the pointer events.
class TPublishingProbe : public TProbeControl {
 public:
  explicit TPublishingProbe(TComponent* AOwner) : TProbeControl(AOwner) {}
  static TClass StaticClass() {
    static TClass C = TClassBuilder<TPublishingProbe>("TPublishingProbe",
                                                      TProbeControl::StaticClass())
                          .Publish("PopupMenu")
                          .Publish("OnContextPopup")
                          .Publish("OnMouseEnter")
                          .Publish("OnMouseLeave")
                          .Build();
    return C;
  }
  TClass ClassType() const override { return StaticClass(); }
};

// A form whose panel's menu and context-popup handler come from its text.
class TMenuTextForm : public TForm {
 public:
  explicit TMenuTextForm(TComponent* AOwner) : TForm(AOwner) {}
  static TClass StaticClass() {
    static TClass C = TClassBuilder<TMenuTextForm>("TMenuTextForm", TForm::StaticClass())
                          .Method<&TMenuTextForm::PanelPopup>("PanelPopup")
                          .Method<&TMenuTextForm::PanelMouseDown>("PanelMouseDown")
                          .Build();
    return C;
  }
  TClass ClassType() const override { return StaticClass(); }
  void PanelPopup(TObject*, TPoint MousePos, bool&) { Seen = MousePos; }
  void PanelMouseDown(TObject*, TMouseButton B, TShiftState, Integer, Integer) {
    if (B == mbRight) ++RightPresses;
  }
  TPoint Seen{0, 0};
  Integer RightPresses = 0;
};

const char* kMenuFormText = R"(object MenuTextForm: TMenuTextForm
  Left = 100
  Top = 100
  Width = 300
  Height = 200
  object Panel1: TPanel
    Left = 10
    Top = 10
    Width = 120
    Height = 80
    PopupMenu = Menu1
    OnContextPopup = PanelPopup
    OnMouseDown = PanelMouseDown
  end
  object Menu1: TPopupMenu
    object Item1: TMenuItem
      Caption = 'First'
    end
  end
end
)";

class ContextMenuTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Form = MakeForm();
    Form->SetName("Form1");
    P = MakeProbe(Form, 10, 10, 80, 60);
    P->SetName("Probe");
    Menu = MakeMenu("P");
    P->SetPopupMenu(Menu);
    RunUntilIdle();
  }
  // A menu of two items, "<Tag> one" and "<Tag> two", whose clicks are logged.
  TPopupMenu* MakeMenu(const String& Tag) {
    auto* M = New<TPopupMenu>(Form);
    for (const char* C : {" one", " two"}) {
      auto* I = New<TMenuItem>(Form);
      String Caption = Tag + C;
      I->SetCaption(Caption);
      I->SetOnClick([this, Caption, M](TObject*) {
        Log.push_back(Caption + " for " +
                      (M->PopupComponent() ? M->PopupComponent()->Name() : String("nil")));
      });
      M->Items()->Add(I);
    }
    M->SetOnPopup([this](TObject* S) { Popups.push_back(static_cast<TPopupMenu*>(S)); });
    return M;
  }
  // The menu's loop: where its window is (the one just inside the point), then the second item
  // chosen by mouse, 10 pixels into it.
  void ChooseSecond(TPoint At) {
    PushLoopStep([this, At] {
      TRect R;
      GetWindowRect(WindowFromPoint(TPoint{At.X + 3, At.Y + 3}), R);
      PopupAt = R.TopLeft();
      InjectClick(At.X + 15, At.Y + 2 + 20 + 10);
    });
  }
  TForm* Form = nullptr;
  TProbeControl* P = nullptr;
  TPopupMenu* Menu = nullptr;
  std::vector<String> Log;
  std::vector<TPopupMenu*> Popups;
  TPoint PopupAt{-1, -1};
};

TEST_F(ContextMenuTest, RightClickPopsTheMenuAtThePointAfterOnContextPopup) {
  TPoint Seen{-9, -9};
  P->SetOnContextPopup([&](TObject* S, TPoint MousePos, bool& Handled) {
    EXPECT_EQ(S, P);
    EXPECT_FALSE(Handled);
    Seen = MousePos;
  });
  TPoint S = At(P, 20, 30);
  ChooseSecond(S);
  InjectClick(S.X, S.Y, nmbRight);
  RunUntilIdle();
  EXPECT_EQ(Seen, (TPoint{20, 30}));
  EXPECT_EQ(PopupAt, S) << "the menu's top-left at the point";
  EXPECT_EQ(Menu->PopupComponent(), P);
  EXPECT_EQ(Log, (std::vector<String>{"P two for Probe"}));
  EXPECT_EQ(LoopStepsLeft(), 0);
  // The right button's own events still came.
  EXPECT_NE(std::find(P->Events.begin(), P->Events.end(), "up 20,30"), P->Events.end());
}

TEST_F(ContextMenuTest, HandledOrNoAutoPopupShowsNothing) {
  struct Case {
    const char* Name;
    bool Handle;
    bool AutoPopup;
  };
  const Case Cases[] = {{"handled", true, true}, {"AutoPopup off", false, false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    P->SetOnContextPopup([&](TObject*, TPoint, bool& Handled) { Handled = C.Handle; });
    Menu->SetAutoPopup(C.AutoPopup);
    TPoint S = At(P, 5, 5);
    InjectClick(S.X, S.Y, nmbRight);
    RunUntilIdle();  // a popup would need a loop step: ELocalLoopStuck
    EXPECT_TRUE(Popups.empty());
  }
}

TEST_F(ContextMenuTest, WithoutAMenuTheParentsMenuShows) {
  TPopupMenu* FormMenu = MakeMenu("Form");
  Form->SetPopupMenu(FormMenu);
  P->SetPopupMenu(nullptr);
  auto* G = New<TGraphicProbe>(Form);
  G->SetParent(Form);
  G->SetBounds(120, 10, 50, 30);
  G->SetName("Graphic");
  TPopupMenu* GMenu = MakeMenu("G");
  G->SetPopupMenu(GMenu);
  struct Case {
    const char* Name;
    TControl* Under;
    const char* Chosen;
  };
  const Case Cases[] = {{"window control without a menu", P, "Form two for Form1"},
                        {"graphic control with a menu", G, "G two for Graphic"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Log.clear();
    TPoint S = At(C.Under, 5, 5);
    ChooseSecond(S);
    InjectClick(S.X, S.Y, nmbRight);
    RunUntilIdle();
    EXPECT_EQ(Log, (std::vector<String>{C.Chosen}));
  }
}

TEST_F(ContextMenuTest, KeysAskForTheMenuAtTheClientOrigin) {
  P->SetFocus();
  RunUntilIdle();
  ASSERT_TRUE(P->Focused());
  TPoint Seen{0, 0};
  P->SetOnContextPopup([&](TObject*, TPoint MousePos, bool&) { Seen = MousePos; });
  struct Case {
    const char* Name;
    Word Key;
    TShiftState Shift;
  };
  const Case Cases[] = {{"menu key", VK_APPS, {}}, {"Shift+F10", VK_F10, {ssShift}}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Log.clear();
    Seen = TPoint{0, 0};
    TPoint Origin = P->ClientToScreen(TPoint{0, 0});
    ChooseSecond(Origin);
    InjectKey(C.Key, C.Shift);
    RunUntilIdle();
    EXPECT_EQ(Seen, (TPoint{-1, -1}));
    EXPECT_EQ(PopupAt, Origin);
    EXPECT_EQ(Log, (std::vector<String>{"P two for Probe"}));
  }
  // F10 alone is no context-menu key.
  Popups.clear();
  InjectKey(VK_F10);
  RunUntilIdle();
  EXPECT_TRUE(Popups.empty());
}

TEST_F(ContextMenuTest, AFreedMenuIsForgotten) {
  FreeObject(Menu);
  EXPECT_EQ(P->PopupMenu(), nullptr);
  TPoint S = At(P, 5, 5);
  InjectClick(S.X, S.Y, nmbRight);
  RunUntilIdle();
  EXPECT_TRUE(Popups.empty());
}

TEST_F(ContextMenuTest, DescendantsPublishTheMenuAndTheEvents) {
  EXPECT_FALSE(IsPublishedProp(TControl::StaticClass(), "PopupMenu")) << "declared only";
  auto* Q = New<TPublishingProbe>(Form);
  for (const char* Name : {"PopupMenu", "OnContextPopup", "OnMouseEnter", "OnMouseLeave"}) {
    SCOPED_TRACE(Name);
    EXPECT_TRUE(IsPublishedProp(Q, Name));
  }
  SetObjectProp(Q, "PopupMenu", Menu);
  EXPECT_EQ(Q->PopupMenu(), Menu);
  EXPECT_EQ(GetObjectProp(Q, "PopupMenu"), Menu);
}

TEST_F(ContextMenuTest, TheMenuAndTheHandlerLoadFromAFormText) {
  RegisterMenuClasses();
  RegisterClasses({TMenuTextForm::StaticClass()});
  RegisterComponentResource("TMenuTextForm", kMenuFormText);
  auto* F = New<TMenuTextForm>(nullptr);
  FOwned.push_back(F);
  auto* Panel = dynamic_cast<TPanel*>(F->FindComponent("Panel1"));
  auto* M = dynamic_cast<TPopupMenu*>(F->FindComponent("Menu1"));
  ASSERT_TRUE(Panel && M);
  EXPECT_EQ(Panel->PopupMenu(), M);
  ASSERT_TRUE(Panel->OnContextPopup());
  F->Show();
  RunUntilIdle();
  TPoint S = At(Panel, 30, 40);
  PushLoopStep([] { InjectKey(VK_ESCAPE); });
  InjectClick(S.X, S.Y, nmbRight);
  RunUntilIdle();
  EXPECT_EQ(F->Seen, (TPoint{30, 40}));
  EXPECT_EQ(F->RightPresses, 1);
  EXPECT_EQ(M->PopupComponent(), Panel);
  EXPECT_EQ(LoopStepsLeft(), 0);
}

using EnterLeaveTest = UiTest;

TEST_F(EnterLeaveTest, EventsFollowThePointer) {
  TForm* F = MakeForm();
  TProbeControl* A = MakeProbe(F, 10, 10, 50, 40);
  TProbeControl* B = MakeProbe(F, 100, 10, 50, 40);
  auto* G = New<TGraphicProbe>(F);
  G->SetParent(F);
  G->SetBounds(200, 10, 40, 40);
  std::vector<String> Log;
  for (auto [C, N] : {std::pair<TControl*, const char*>{A, "A"}, {B, "B"}, {G, "G"}}) {
    String Name = N;
    C->SetOnMouseEnter([&Log, Name](TObject*) { Log.push_back("enter " + Name); });
    C->SetOnMouseLeave([&Log, Name](TObject*) { Log.push_back("leave " + Name); });
  }
  RunUntilIdle();
  for (TControl* C : {static_cast<TControl*>(A), static_cast<TControl*>(A),
                      static_cast<TControl*>(B), static_cast<TControl*>(G)}) {
    TPoint S = At(C, 5, 5);
    InjectMouseMove(S.X, S.Y);
    RunUntilIdle();
  }
  InjectMouseMove(750, 550);  // off every window
  RunUntilIdle();
  EXPECT_EQ(Log, (std::vector<String>{"enter A", "leave A", "enter B", "leave B", "enter G",
                                      "leave G"}));
  // A control holding the capture alone hears of the pointer leaving and coming back.
  Log.clear();
  TPoint InA = At(A, 5, 5), InB = At(B, 5, 5);
  InjectMouseMove(InA.X, InA.Y);
  InjectMouseDown(nmbLeft, InA.X, InA.Y);
  InjectMouseMove(InB.X, InB.Y, {ssLeft});
  InjectMouseMove(InA.X + 1, InA.Y, {ssLeft});
  InjectMouseUp(nmbLeft, InA.X + 1, InA.Y);
  InjectMouseMove(InB.X, InB.Y);
  RunUntilIdle();
  EXPECT_EQ(Log, (std::vector<String>{"enter A", "leave A", "enter A", "leave A", "enter B"}));
}

}  // namespace
