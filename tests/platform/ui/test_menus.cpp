// Menus: short-cut texts, popup menus chosen by mouse and key, the form's short cuts and a
// main menu loaded from a form text.
#include "ui_fixture.h"

#include "platform/classes/compstream.h"
#include "platform/ui/menus.h"

namespace {

TEST(ShortCutText, TextsAndValues) {
  struct Case {
    Word Key;
    TShiftState Shift;
    TShortCut Value;
    const char* Text;
  };
  const Case Cases[] = {
      {VK_DELETE, {ssCtrl}, 16430, "Ctrl+Del"},
      {VK_F4, {ssAlt}, 32883, "Alt+F4"},
      {VK_F3, {ssShift, ssCtrl}, scShift | scCtrl | VK_F3, "Shift+Ctrl+F3"},
      {'S', {ssCtrl}, scCtrl | 'S', "Ctrl+S"},
      {'7', {}, '7', "7"},
      {VK_RETURN, {}, VK_RETURN, "Enter"},
      {VK_NEXT, {ssShift}, scShift | VK_NEXT, "Shift+PgDn"},
      {VK_F12, {}, VK_F12, "F12"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    EXPECT_EQ(ShortCut(C.Key, C.Shift), C.Value);
    EXPECT_EQ(ShortCutToText(C.Value), C.Text);
    EXPECT_EQ(TextToShortCut(C.Text), C.Value);
    Word K;
    TShiftState S;
    ShortCutToKey(C.Value, K, S);
    EXPECT_EQ(K, C.Key);
    EXPECT_TRUE(S == C.Shift);
  }
  EXPECT_EQ(TextToShortCut("ctrl+del"), 16430);
  EXPECT_EQ(TextToShortCut("Alt+Ctrl+Del"), scCtrl | scAlt | VK_DELETE);
  EXPECT_EQ(TextToShortCut("Ctrl+Nothing"), scNone);
  EXPECT_EQ(TextToShortCut(""), scNone);
  EXPECT_EQ(ShortCutToText(scNone), "");
  EXPECT_EQ(StripHotkey("&Save && close"), "Save & close");
  EXPECT_EQ(GetHotkey("Save &as"), 'A');
  EXPECT_EQ(GetHotkey("No && mark"), 0);
}

TEST(MenuItemTree, AddRemoveAndRadioGroups) {
  auto* Root = New<TMenuItem>(nullptr);
  auto* A = New<TMenuItem>(nullptr);
  auto* B = New<TMenuItem>(nullptr);
  auto* C = New<TMenuItem>(nullptr);
  Root->Add(A);
  Root->Add(B);
  Root->Insert(0, C);
  EXPECT_EQ(Root->IndexOf(C), 0);
  EXPECT_EQ(A->MenuIndex(), 1);
  EXPECT_THROW(Root->Add(A), EMenuError);
  EXPECT_THROW(Root->Items(5), EMenuError);
  EXPECT_THROW(A->Add(Root), EMenuError);  // no cycles
  for (TMenuItem* I : {A, B}) {
    I->SetRadioItem(true);
    I->SetGroupIndex(1);
  }
  A->SetChecked(true);
  B->SetChecked(true);
  EXPECT_FALSE(A->Checked());
  EXPECT_TRUE(B->Checked());
  EXPECT_NE(A->Command(), B->Command());
  FreeObject(B);  // leaves its parent
  EXPECT_EQ(Root->Count(), 2);
  A->SetCaption("&Open");
  EXPECT_EQ(Root->Find("open"), A);
  FreeObject(Root);  // frees A and C
}

class MenusTest : public UiTest {
 protected:
  // A popup menu owned by a shown form: Cut, a line, Copy (disabled), Paste.
  void MakePopup() {
    Form = MakeForm();
    Menu = New<TPopupMenu>(Form);
    for (const char* C : {"Cu&t", "-", "&Copy", "Paste"}) {
      auto* I = New<TMenuItem>(Form);
      I->SetCaption(C);
      I->SetOnClick([this, C](TObject*) { Clicked.push_back(C); });
      Menu->Items()->Add(I);
    }
    Menu->Items()->Items(2)->SetEnabled(false);
  }
  TForm* Form = nullptr;
  TPopupMenu* Menu = nullptr;
  std::vector<String> Clicked;
};

TEST_F(MenusTest, PopupChosenByMouseRunsAfterPopupReturns) {
  MakePopup();
  bool Popped = false;
  Menu->SetOnPopup([&](TObject*) { Popped = true; });
  // Rows: Cut 2..22, line 22..30, Copy 30..50, Paste 50..70 below the top at 200.
  PushLoopStep([] { InjectClick(215, 200 + 60); });
  Menu->Popup(200, 200);
  EXPECT_TRUE(Popped);
  EXPECT_TRUE(Clicked.empty());  // posted, not yet run
  RunUntilIdle();
  ASSERT_EQ(Clicked.size(), 1u);
  EXPECT_EQ(Clicked[0], "Paste");
  EXPECT_EQ(LoopStepsLeft(), 0);
}

TEST_F(MenusTest, ACheckedRadioItemKeepsItsCaptionReadable) {
  MakePopup();
  TMenuItem* Cut = Menu->Items()->Items(0);
  Cut->SetRadioItem(true);
  Cut->SetChecked(true);
  Integer Background = 0, Total = 0;
  PushLoopStep([&] {
    RunUntilIdle();
    // The caption's cell right of the check mark: mostly the menu's colour around the letters.
    uint32_t Menu = ColorToRGB(clMenu) & 0xFFFFFF;
    for (Integer X = 224; X < 238; ++X)
      for (Integer Y = 206; Y < 218; ++Y, ++Total)
        Background += Headless().ScreenPixel(X, Y) == Menu;
    InjectKey(VK_ESCAPE);
  });
  Menu->Popup(200, 200);
  EXPECT_GT(Background * 2, Total) << "the caption is not drawn on a filled box";
}

TEST_F(MenusTest, PopupByKeys) {
  struct Case {
    std::function<void()> Keys;
    const char* Chosen;  // nullptr: cancelled
  };
  const Case Cases[] = {
      // Down skips the line and the disabled Copy.
      {[] { InjectKey(VK_DOWN); InjectKey(VK_DOWN); InjectKey(VK_RETURN); }, "Paste"},
      {[] { InjectKey(VK_UP); InjectKey(VK_RETURN); }, "Paste"},
      {[] { InjectText("t"); }, "Cu&t"},
      // Paste has no mark: the automatic one is its first free letter.
      {[] { InjectText("p"); }, "Paste"},
      {[] { InjectText("c"); }, nullptr},  // disabled: nothing, then Escape
      {[] { InjectKey(VK_ESCAPE); }, nullptr},
      {[] { InjectClick(5, 5); }, nullptr},  // outside
  };
  MakePopup();
  for (const Case& C : Cases) {
    Clicked.clear();
    PushLoopStep(C.Keys);
    if (!C.Chosen) PushLoopStep([] { InjectKey(VK_ESCAPE); });
    Menu->Popup(300, 300);
    RunUntilIdle();
    ClearLoopScript();
    if (C.Chosen) {
      ASSERT_EQ(Clicked.size(), 1u) << C.Chosen;
      EXPECT_EQ(Clicked[0], C.Chosen);
    } else {
      EXPECT_TRUE(Clicked.empty());
    }
  }
}

TEST_F(MenusTest, ManualHotkeysGiveNoAutomaticMark) {
  // Under maManual only the captions' own marks count: "p" no longer chooses Paste.
  MakePopup();
  Menu->SetAutoHotkeys(maManual);
  EXPECT_EQ(Menu->DisplayCaption(Menu->Items()->Items(3)), "Paste");
  PushLoopStep([] { InjectText("p"); });
  PushLoopStep([] { InjectKey(VK_ESCAPE); });
  Menu->Popup(300, 300);
  RunUntilIdle();
  EXPECT_TRUE(Clicked.empty());
  PushLoopStep([] { InjectText("t"); });
  Menu->Popup(300, 300);
  RunUntilIdle();
  EXPECT_EQ(Clicked, std::vector<String>{"Cu&t"});
}

TEST_F(MenusTest, PopupWithoutAnswerFailsAndCleansUp) {
  MakePopup();
  EXPECT_THROW(Menu->Popup(300, 300), ELocalLoopStuck);
  EXPECT_EQ(GetCapture(), HWND(0));
}

TEST_F(MenusTest, AlignmentPlacesThePopup) {
  MakePopup();
  Menu->SetAlignment(paRight);
  // The popup ends at X = 400: its last pixel column holds the items.
  PushLoopStep([] { InjectClick(395, 300 + 60); });
  Menu->Popup(400, 300);
  RunUntilIdle();
  ASSERT_EQ(Clicked.size(), 1u);
  EXPECT_EQ(Clicked[0], "Paste");
}

TEST_F(MenusTest, SubItemsOpenToTheRight) {
  MakePopup();
  auto* More = New<TMenuItem>(Form);
  More->SetCaption("&More");
  Menu->Items()->Add(More);  // row 70..90
  auto* Deep = New<TMenuItem>(Form);
  Deep->SetCaption("&Deep");
  Deep->SetOnClick([this](TObject*) { Clicked.push_back("Deep"); });
  More->Add(Deep);
  PushLoopStep([] { InjectText("m"); });
  PushLoopStep([] { InjectKey(VK_RETURN); });  // the sub-list starts on its first item
  Menu->Popup(100, 100);
  RunUntilIdle();
  ASSERT_EQ(Clicked.size(), 1u);
  EXPECT_EQ(Clicked[0], "Deep");
}

TEST_F(MenusTest, PopupIsShortCutClicksAtOnce) {
  MakePopup();
  auto* Cut = Menu->Items()->Items(0);
  Cut->SetShortCut(ShortCut('X', {ssCtrl}));
  Menu->Items()->Items(2)->SetShortCut(ShortCut('C', {ssCtrl}));  // disabled
  TMessage M{};
  M.Msg = CN_KEYDOWN;
  M.WParam = 'X';
  EXPECT_FALSE(Menu->IsShortCut(M));  // no Ctrl held
  Clicked.clear();
  // The key data carries no modifiers; the shift state comes from the keyboard state.
  InjectKeyDown(VK_CONTROL, {ssCtrl});
  RunUntilIdle();
  EXPECT_TRUE(Menu->IsShortCut(M));
  M.WParam = 'C';
  EXPECT_FALSE(Menu->IsShortCut(M));
  InjectKeyUp(VK_CONTROL);
  RunUntilIdle();
  ASSERT_EQ(Clicked.size(), 1u);
  EXPECT_EQ(Clicked[0], "Cu&t");
}

// ---- the main menu from a form text ----

class TMenuForm : public TForm {
 public:
  explicit TMenuForm(TComponent* AOwner) : TForm(AOwner) {}
  static TClass StaticClass() {
    static TClass C = TClassBuilder<TMenuForm>("TMenuForm", TForm::StaticClass())
                          .Method<&TMenuForm::ItemClick>("ItemClick")
                          .Build();
    return C;
  }
  TClass ClassType() const override { return StaticClass(); }
  void ItemClick(TObject* Sender) { Clicked.push_back(static_cast<TComponent*>(Sender)->Name()); }
  std::vector<String> Clicked;
};

const char* kMenuForm = R"(object MenuForm: TMenuForm
  Left = 100
  Top = 100
  Width = 400
  Height = 300
  Caption = 'Menus'
  object Probe: TProbeControl
    Left = 10
    Top = 40
    Width = 50
    Height = 40
  end
  object MainMenu1: TMainMenu
    object FileItem: TMenuItem
      Caption = '&File'
      object OpenItem: TMenuItem
        Caption = '&Open...'
        ShortCut = 16463
        OnClick = ItemClick
      end
      object Line1: TMenuItem
        Caption = '-'
      end
      object ExitItem: TMenuItem
        Caption = 'E&xit'
        ShortCut = 32883
        OnClick = ItemClick
      end
    end
    object ViewItem: TMenuItem
      Caption = '&View'
      object GridItem: TMenuItem
        Caption = '&Grid'
        Checked = True
        RadioItem = True
        OnClick = ItemClick
      end
    end
  end
end
)";

class MainMenuTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RegisterMenuClasses();
    RegisterClasses({TMenuForm::StaticClass(), TProbeControl::StaticClass()});
    RegisterComponentResource("TMenuForm", kMenuForm);
    F = New<TMenuForm>(nullptr);
    FOwned.push_back(F);
    Menu = dynamic_cast<TMainMenu*>(F->FindComponent("MainMenu1"));
    Probe = dynamic_cast<TProbeControl*>(F->FindComponent("Probe"));
    ASSERT_NE(Menu, nullptr);
    ASSERT_NE(Probe, nullptr);
    F->Show();
    Probe->SetFocus();
    RunUntilIdle();
  }
  TMenuForm* F = nullptr;
  TMainMenu* Menu = nullptr;
  TProbeControl* Probe = nullptr;
};

TEST_F(MainMenuTest, LoadsItemsAndBindsClicks) {
  TMenuItem* File = Menu->Items()->Items(0);
  EXPECT_EQ(File->Name(), "FileItem");
  ASSERT_EQ(File->Count(), 3);
  EXPECT_TRUE(File->Items(1)->IsLine());
  EXPECT_EQ(ShortCutToText(File->Items(0)->ShortCut()), "Ctrl+O");
  EXPECT_TRUE(Menu->Items()->Items(1)->Items(0)->Checked());
  File->Items(2)->Click();
  ASSERT_EQ(F->Clicked.size(), 1u);
  EXPECT_EQ(F->Clicked[0], "ExitItem");
  ASSERT_NE(Menu->Bar(), nullptr);
  EXPECT_EQ(Menu->Bar()->Top(), 0);
  EXPECT_EQ(Menu->Bar()->Width(), F->ClientWidth());
}

TEST_F(MainMenuTest, WritesItsItemsBackButNotTheBar) {
  String Text = ComponentToString(F, true);
  for (const char* Want : {"object MainMenu1: TMainMenu", "object OpenItem: TMenuItem",
                           "ShortCut = 16463", "OnClick = ItemClick", "RadioItem = True"})
    EXPECT_NE(Text.find(Want), String::npos) << Want;
  EXPECT_EQ(Text.find("TMenuBar"), String::npos);
  // The nesting survives: Exit stays under File.
  EXPECT_LT(Text.find("object FileItem"), Text.find("object ExitItem"));
  EXPECT_LT(Text.find("object ExitItem"), Text.find("object ViewItem"));
}

TEST_F(MainMenuTest, ItemChosenByMouseFromTheBar) {
  TPoint P = Menu->Bar()->ClientToScreen(TPoint{10, 5});
  // The drop-down opens under the bar: Open is its first row.
  TPoint Below = Menu->Bar()->ClientToScreen(TPoint{10, Menu->Bar()->Height() + 10});
  PushLoopStep([=] { InjectClick(Below.X, Below.Y); });
  InjectMouseMove(P.X, P.Y);
  InjectMouseDown(nmbLeft, P.X, P.Y);
  RunUntilIdle();
  InjectMouseUp(nmbLeft, P.X, P.Y);
  RunUntilIdle();
  ASSERT_EQ(F->Clicked.size(), 1u);
  EXPECT_EQ(F->Clicked[0], "OpenItem");
}

TEST_F(MainMenuTest, ShortCutsAndAccelerators) {
  InjectKey('O', {ssCtrl});
  RunUntilIdle();
  ASSERT_EQ(F->Clicked.size(), 1u);
  EXPECT_EQ(F->Clicked[0], "OpenItem");
  // Keys the menu does not know reach the control.
  InjectKey('Q', {ssCtrl});
  RunUntilIdle();
  EXPECT_EQ(F->Clicked.size(), 1u);
  // Alt+V opens View; G chooses Grid.
  PushLoopStep([] { InjectText("g"); });
  InjectKey('V', {ssAlt});
  RunUntilIdle();
  ASSERT_EQ(F->Clicked.size(), 2u);
  EXPECT_EQ(F->Clicked[1], "GridItem");
  // F10 opens File on its first item.
  PushLoopStep([] { InjectKey(VK_RETURN); });
  InjectKey(VK_F10);
  RunUntilIdle();
  ASSERT_EQ(F->Clicked.size(), 3u);
  EXPECT_EQ(F->Clicked[2], "OpenItem");
  // Alt alone, then Down past the line to Exit.
  PushLoopStep([] { InjectKey(VK_DOWN); InjectKey(VK_RETURN); });
  InjectKeyDown(VK_MENU, {ssAlt});
  InjectKeyUp(VK_MENU, {});
  RunUntilIdle();
  ASSERT_EQ(F->Clicked.size(), 4u);
  EXPECT_EQ(F->Clicked[3], "ExitItem");
  EXPECT_EQ(LoopStepsLeft(), 0);
}

TEST_F(MainMenuTest, LeftAndRightWalkTheBar) {
  // F10 opens File; Right goes to View, Right again round to File, Left back to View, where
  // the first item is highlighted and Return chooses it.
  PushLoopStep([] { InjectKey(VK_RIGHT); });
  PushLoopStep([] { InjectKey(VK_RIGHT); });
  PushLoopStep([] { InjectKey(VK_LEFT); });
  PushLoopStep([] { InjectKey(VK_RETURN); });
  InjectKey(VK_F10);
  RunUntilIdle();
  ASSERT_EQ(F->Clicked.size(), 1u);
  EXPECT_EQ(F->Clicked[0], "GridItem");
  EXPECT_EQ(LoopStepsLeft(), 0);
  // Right on an item without sub-items moves on too; Escape ends the menu.
  PushLoopStep([] { InjectKey(VK_DOWN); InjectKey(VK_RIGHT); });
  PushLoopStep([] { InjectKey(VK_ESCAPE); });
  Menu->OpenItem(0, true);
  RunUntilIdle();
  EXPECT_EQ(F->Clicked.size(), 1u);
  EXPECT_EQ(LoopStepsLeft(), 0);
  // Disabled entries are passed over.
  Menu->Items()->Items(1)->SetEnabled(false);
  PushLoopStep([] { InjectKey(VK_RIGHT); });
  PushLoopStep([] { InjectKey(VK_RETURN); });
  Menu->OpenItem(0, true);
  RunUntilIdle();
  ASSERT_EQ(F->Clicked.size(), 2u);
  EXPECT_EQ(F->Clicked[1], "OpenItem") << "Right came back round to File";
}

TEST_F(MainMenuTest, MovingTheMouseOverAnotherEntrySwitchesTheOpenMenu) {
  TCanvas* C = New<TCanvas>();
  C->Font()->Assign(Menu->Bar()->Font());
  Integer ViewX = 2 + C->TextWidth("File") + 14 + 5;  // inside the View entry
  C->Free();
  TControl* Bar = Menu->Bar();
  TPoint FileAt = Bar->ClientToScreen(TPoint{8, 5});
  TPoint ViewAt = Bar->ClientToScreen(TPoint{ViewX, 5});
  TPoint GridAt = Bar->ClientToScreen(TPoint{ViewX, Bar->Height() + 10});
  // Over View's drop-down row: with File still open it would be Open's place to the left.
  PushLoopStep([=] { InjectMouseMove(ViewAt.X, ViewAt.Y); });
  PushLoopStep([=] { InjectClick(GridAt.X, GridAt.Y); });
  InjectClick(FileAt.X, FileAt.Y);
  RunUntilIdle();
  ASSERT_EQ(F->Clicked.size(), 1u);
  EXPECT_EQ(F->Clicked[0], "GridItem");
  EXPECT_EQ(LoopStepsLeft(), 0);
  // Moving over the entry already open changes nothing; a press outside closes.
  TPoint Away = F->ClientToScreen(TPoint{300, 200});
  PushLoopStep([=] { InjectMouseMove(FileAt.X + 2, FileAt.Y); });
  PushLoopStep([=] { InjectClick(Away.X, Away.Y); });
  InjectClick(FileAt.X, FileAt.Y);
  RunUntilIdle();
  EXPECT_EQ(F->Clicked.size(), 1u);
  EXPECT_EQ(LoopStepsLeft(), 0);
}

TEST_F(MainMenuTest, FreedMenuLeavesTheFormWorking) {
  FreeObject(Menu);
  EXPECT_EQ(F->FindComponent("MainMenu1"), nullptr);
  InjectKey('O', {ssCtrl});
  InjectKeyDown(VK_MENU, {ssAlt});
  InjectKeyUp(VK_MENU, {});
  RunUntilIdle();  // no loop opens: a script step would be needed
  EXPECT_TRUE(F->Clicked.empty());
}

TEST_F(MainMenuTest, TheFormsMenuPropertyChoosesTheBar) {
  // A form text without "Menu =" shows the main menu it owns, and writes it back.
  EXPECT_EQ(F->Menu(), Menu);
  EXPECT_NE(ComponentToString(F, true).find("Menu = MainMenu1"), String::npos);
  // Cleared: no bar and no short cuts.
  F->SetMenu(nullptr);
  EXPECT_EQ(Menu->Bar(), nullptr);
  EXPECT_EQ(Menu->Form(), nullptr);
  InjectKey('O', {ssCtrl});
  RunUntilIdle();
  EXPECT_TRUE(F->Clicked.empty());
  // A menu made elsewhere moves to this form; the form's own one stays idle.
  auto* Other = New<TMainMenu>(nullptr);
  FOwned.insert(FOwned.begin(), Other);  // freed after the form
  auto* Item = New<TMenuItem>(Other);
  Item->SetCaption("&Tools");
  Item->SetShortCut(ShortCut('T', {ssCtrl}));
  Integer Tools = 0;
  Item->SetOnClick([&](TObject*) { ++Tools; });
  Other->Items()->Add(Item);
  F->SetMenu(Other);
  ASSERT_NE(Other->Bar(), nullptr);
  EXPECT_EQ(Other->Bar()->Parent(), F);
  InjectKey('T', {ssCtrl});
  RunUntilIdle();
  EXPECT_EQ(Tools, 1);
  // The form's own menu taken back: the other one leaves the form.
  F->SetMenu(Menu);
  EXPECT_EQ(Other->Bar(), nullptr);
  InjectKey('O', {ssCtrl});
  RunUntilIdle();
  EXPECT_EQ(F->Clicked.size(), 1u);
  // Freed, the menu is no longer the form's.
  FreeObject(Menu);
  EXPECT_EQ(F->Menu(), nullptr);
}

TEST_F(MainMenuTest, AMenuOutlivesTheFormItWasShownIn) {
  auto* Other = New<TMainMenu>(nullptr);
  FOwned.push_back(Other);
  TForm* G = TCustomForm::CreateNew<TForm>(nullptr);
  G->SetMenu(Other);
  ASSERT_EQ(Other->Form(), G);
  FreeObject(G);
  EXPECT_EQ(Other->Form(), nullptr);
  EXPECT_EQ(Other->Bar(), nullptr);
}

TEST_F(MenusTest, ItemFreedBeforeItsCommandRunsIsSkipped) {
  MakePopup();
  TMenuItem* Paste = Menu->Items()->Items(3);
  PushLoopStep([] { InjectClick(215, 200 + 60); });
  Menu->Popup(200, 200);
  FreeObject(Paste);
  RunUntilIdle();
  EXPECT_TRUE(Clicked.empty());
}

TEST_F(MainMenuTest, DumpsAsPicture) {
  PushLoopStep([] {
    EXPECT_TRUE(DumpWindowPNG(0, "menus_open.png"));
    InjectKey(VK_ESCAPE);
  });
  Menu->OpenItem(0);
  RunUntilIdle();
  EXPECT_TRUE(F->Clicked.empty());
}

}  // namespace
