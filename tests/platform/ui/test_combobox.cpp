// Combo boxes: loaded from a form text, chosen by keys and by mouse in the drop-down list,
// the list's loop ended by its script, and the edit part of csDropDown.
#include "ui_fixture.h"

#include "platform/classes/compstream.h"
#include "platform/ui/combobox.h"

namespace {

class TComboForm : public TForm {
 public:
  explicit TComboForm(TComponent* AOwner) : TForm(AOwner) {}
  static TClass StaticClass() {
    static TClass C = TClassBuilder<TComboForm>("TComboForm", TForm::StaticClass())
                          .Method<&TComboForm::OpChange>("OpChange")
                          .Method<&TComboForm::OpClick>("OpClick")
                          .Method<&TComboForm::OpDropDown>("OpDropDown")
                          .Method<&TComboForm::OpCloseUp>("OpCloseUp")
                          .Build();
    return C;
  }
  TClass ClassType() const override { return StaticClass(); }
  void OpChange(TObject*) { Log.push_back("change"); }
  void OpClick(TObject*) { Log.push_back("click"); }
  void OpDropDown(TObject*) { Log.push_back("dropdown"); }
  void OpCloseUp(TObject*) { Log.push_back("closeup"); }
  std::vector<String> Log;
};

const char* kComboForm = R"(object ComboForm: TComboForm
  Left = 100
  Top = 100
  Width = 300
  Height = 200
  Caption = 'Combo boxes'
  object Op: TComboBox
    Left = 16
    Top = 16
    Width = 184
    Height = 21
    Style = csDropDownList
    ItemHeight = 16
    ItemIndex = 1
    TabOrder = 1
    OnChange = OpChange
    OnClick = OpClick
    OnCloseUp = OpCloseUp
    OnDropDown = OpDropDown
    Items.Strings = (
      'equals'
      'does not equal'
      'is less than'
      'is greater than'
      'begins with'
      'contains')
  end
  object Free: TComboBox
    Left = 16
    Top = 60
    Width = 184
    Height = 21
    DropDownCount = 3
    ItemHeight = 16
    Sorted = True
    TabOrder = 0
    Text = 'pear'
    Items.Strings = (
      'plum'
      'apple'
      'pear'
      'cherry'
      'fig')
  end
end
)";

}  // namespace

class ComboBoxTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RegisterStockControls();
    RegisterClasses({TComboForm::StaticClass()});
    RegisterComponentResource("TComboForm", kComboForm);
    F = New<TComboForm>(nullptr);
    FOwned.push_back(F);
    Op = dynamic_cast<TComboBox*>(F->FindComponent("Op"));
    Free = dynamic_cast<TComboBox*>(F->FindComponent("Free"));
    ASSERT_TRUE(Op && Free);
    F->Show();
    RunUntilIdle();
  }
  void Key(Word K, TShiftState Shift = {}) {
    InjectKey(K, Shift);
    RunUntilIdle();
  }
  // The screen point of the middle of a row of the open list.
  static TPoint RowPoint(TCustomComboBox* C, Integer Row) {
    TRect R;
    GetWindowRect(C->ListHandle(), R);
    Integer Y = 1 + (Row - C->ListTopIndex()) * C->ItemHeight() + C->ItemHeight() / 2;
    return TPoint{R.Left + 20, R.Top + Y};
  }
  TComboForm* F = nullptr;
  TComboBox* Op = nullptr;
  TComboBox* Free = nullptr;
};

TEST_F(ComboBoxTest, LoadsFromTextWithItsItemAndTabOrder) {
  EXPECT_EQ(Op->Style(), csDropDownList);
  EXPECT_EQ(Op->Items()->Count(), 6);
  EXPECT_EQ(Op->ItemIndex(), 1);
  EXPECT_EQ(Op->Text(), "does not equal");
  EXPECT_EQ(Op->TabOrder(), 1);
  EXPECT_EQ(Free->TabOrder(), 0);
  EXPECT_EQ(Free->DropDownCount(), 3);
  EXPECT_TRUE(Free->Sorted());
  EXPECT_EQ(Free->Items()->Strings(0), "apple");
  EXPECT_EQ(Free->Text(), "pear");
  EXPECT_EQ(Free->ItemIndex(), 3) << "the text names a sorted item";
  EXPECT_TRUE(F->Log.empty()) << "loading fires no events";
  // The text is written back with the items.
  String Text = ComponentToString(Op, true);
  EXPECT_NE(Text.find("Style = csDropDownList"), String::npos) << Text;
  EXPECT_NE(Text.find("'is greater than'"), String::npos) << Text;
}

TEST_F(ComboBoxTest, CodeChangesFireNoEvents) {
  Op->SetItemIndex(3);
  EXPECT_EQ(Op->Text(), "is greater than");
  Op->SetItemIndex(17);
  EXPECT_EQ(Op->ItemIndex(), -1) << "out of range chooses none";
  EXPECT_EQ(Op->Text(), "");
  Op->SetText("CONTAINS");
  EXPECT_EQ(Op->ItemIndex(), 5) << "a list's text finds its item without regard to case";
  EXPECT_EQ(Op->Text(), "contains");
  Op->SetText("nothing like it");
  EXPECT_EQ(Op->ItemIndex(), -1);
  EXPECT_EQ(Op->Text(), "") << "a list's text is always an item's";
  Free->SetText("kiwi");
  EXPECT_EQ(Free->Text(), "kiwi");
  EXPECT_EQ(Free->ItemIndex(), -1);
  // Deleting the current item leaves none.
  Op->SetItemIndex(5);
  Op->Items()->Delete(5);
  EXPECT_EQ(Op->ItemIndex(), -1);
  EXPECT_TRUE(F->Log.empty());
}

TEST_F(ComboBoxTest, KeysChooseTheItemOfAClosedList) {
  Op->SetFocus();
  RunUntilIdle();
  struct Case {
    const char* Name;
    Word Key;
    TShiftState Shift;
    Integer Expect;
  };
  const Case Cases[] = {
      {"Down", VK_DOWN, {}, 2},        {"Down again", VK_DOWN, {}, 3},
      {"Up", VK_UP, {}, 2},            {"End", VK_END, {}, 5},
      {"Down at the end", VK_DOWN, {}, 5}, {"Home", VK_HOME, {}, 0},
      {"PageDown", VK_NEXT, {}, 5},    {"PageUp", VK_PRIOR, {}, 0},
      {"Right", VK_RIGHT, {}, 1},      {"Left", VK_LEFT, {}, 0},
  };
  for (const Case& C : Cases) {
    Key(C.Key, C.Shift);
    EXPECT_EQ(Op->ItemIndex(), C.Expect) << C.Name;
    EXPECT_EQ(Op->Text(), Op->Items()->Strings(C.Expect)) << C.Name;
  }
  // Each move that changed the item clicked and changed once; "Down at the end" did not.
  EXPECT_EQ(F->Log.size(), 2u * 9);
  EXPECT_EQ(F->Log[0], "click");
  EXPECT_EQ(F->Log[1], "change");
  // A character picks the next item it starts, in turn.
  F->Log.clear();
  InjectText("i");
  RunUntilIdle();
  EXPECT_EQ(Op->ItemIndex(), 2);
  InjectText("I");
  RunUntilIdle();
  EXPECT_EQ(Op->ItemIndex(), 3);
  InjectText("x");
  RunUntilIdle();
  EXPECT_EQ(Op->ItemIndex(), 3) << "no item starts with x";
  InjectText("\b");
  RunUntilIdle();
  EXPECT_EQ(Op->Text(), "is greater than") << "nothing is typed into a list's text";
  EXPECT_EQ(F->Log.size(), 4u);
  // The wheel steps through the items, one per notch.
  TPoint P = At(Op, 10, 10);
  InjectWheel(P.X, P.Y, -WHEEL_DELTA);
  RunUntilIdle();
  EXPECT_EQ(Op->ItemIndex(), 4);
  InjectWheel(P.X, P.Y, 2 * WHEEL_DELTA);
  RunUntilIdle();
  EXPECT_EQ(Op->ItemIndex(), 2);
  EXPECT_EQ(F->Log.size(), 8u);
}

TEST_F(ComboBoxTest, TheMouseChoosesFromTheDropDownList) {
  std::vector<String> Seen;
  PushLoopStep([&] {
    Seen.push_back(Op->DroppedDown() ? "open" : "closed");
    EXPECT_NE(Op->ListHandle(), 0u);
    EXPECT_EQ(Op->ListSelected(), 1) << "the current item is highlighted";
    TPoint P = RowPoint(Op, 4);
    InjectMouseMove(P.X, P.Y);
    InjectMouseDown(nmbLeft, P.X, P.Y);
    InjectMouseUp(nmbLeft, P.X, P.Y);
  });
  TPoint C = At(Op, 20, 10);
  InjectClick(C.X, C.Y);
  RunUntilIdle();
  EXPECT_EQ(Seen, std::vector<String>{"open"});
  EXPECT_FALSE(Op->DroppedDown());
  EXPECT_EQ(Op->ListHandle(), 0u);
  EXPECT_EQ(Op->ItemIndex(), 4);
  EXPECT_EQ(Op->Text(), "begins with");
  EXPECT_TRUE(Op->Focused());
  EXPECT_EQ(F->Log, (std::vector<String>{"dropdown", "closeup", "click", "change"}));

  // A press outside the list cancels it: nothing changes.
  F->Log.clear();
  PushLoopStep([&] {
    TPoint P = At(F, 250, 150);
    InjectMouseMove(RowPoint(Op, 0).X, RowPoint(Op, 0).Y);
    InjectMouseDown(nmbLeft, P.X, P.Y);
    InjectMouseUp(nmbLeft, P.X, P.Y);
  });
  InjectClick(C.X, C.Y);
  RunUntilIdle();
  EXPECT_FALSE(Op->DroppedDown());
  EXPECT_EQ(Op->ItemIndex(), 4);
  EXPECT_EQ(F->Log, (std::vector<String>{"dropdown", "closeup"}));
  EXPECT_EQ(LoopStepsLeft(), 0);
}

TEST_F(ComboBoxTest, KeysWorkTheOpenList) {
  Op->SetFocus();
  RunUntilIdle();
  struct Case {
    const char* Name;
    Word Open;
    TShiftState OpenShift;
    std::vector<Word> Keys;
    Word Close;
    Integer Expect;
  };
  const Case Cases[] = {
      {"F4, Down twice, Return", VK_F4, {}, {VK_DOWN, VK_DOWN}, VK_RETURN, 3},
      {"Alt+Down, Up, Alt+Up takes it", VK_DOWN, {ssAlt}, {VK_UP}, VK_UP, 2},
      {"F4, End, Escape cancels", VK_F4, {}, {VK_END}, VK_ESCAPE, 2},
      {"F4, Home, F4 takes it", VK_F4, {}, {VK_HOME}, VK_F4, 0},
      {"F4, PageDown, Return", VK_F4, {}, {VK_NEXT}, VK_RETURN, 5},
  };
  for (const Case& C : Cases) {
    bool WasOpen = false;
    PushLoopStep([&] {
      WasOpen = Op->DroppedDown();
      for (Word K : C.Keys) InjectKey(K);
      InjectKey(C.Close, C.Close == VK_UP ? TShiftState{ssAlt} : TShiftState{});
    });
    Key(C.Open, C.OpenShift);
    EXPECT_TRUE(WasOpen) << C.Name;
    EXPECT_FALSE(Op->DroppedDown()) << C.Name;
    EXPECT_EQ(Op->ItemIndex(), C.Expect) << C.Name;
  }
  // Typing in the open list moves its highlight by first letter.
  PushLoopStep([&] { InjectText("c"); });
  PushLoopStep([&] {
    EXPECT_EQ(Op->ListSelected(), 5);
    InjectKey(VK_RETURN);
  });
  Key(VK_F4);
  EXPECT_EQ(Op->ItemIndex(), 5);
}

// A list showing one or two rows still pages by a row, open as closed.
TEST_F(ComboBoxTest, PageKeysMoveAShortOpenList) {
  Op->SetFocus();
  RunUntilIdle();
  struct Case {
    Integer Rows;
    Word Page;
    Integer Expect;
  };
  const Case Cases[] = {
      {1, VK_NEXT, 2}, {1, VK_PRIOR, 0}, {2, VK_NEXT, 2}, {2, VK_PRIOR, 0}, {3, VK_NEXT, 3},
  };
  for (const Case& C : Cases) {
    Op->SetDropDownCount(C.Rows);
    Op->SetItemIndex(1);
    Integer Seen = -1;
    PushLoopStep([&] { InjectKey(C.Page); });
    PushLoopStep([&] {
      Seen = Op->ListSelected();
      InjectKey(VK_RETURN);
    });
    Key(VK_F4);
    EXPECT_EQ(Seen, C.Expect) << C.Rows << " rows, key " << C.Page;
    EXPECT_EQ(Op->ItemIndex(), C.Expect) << C.Rows << " rows, key " << C.Page;
    // The closed list moves the same way.
    Op->SetItemIndex(1);
    Key(C.Page);
    EXPECT_EQ(Op->ItemIndex(), C.Expect) << C.Rows << " rows, closed, key " << C.Page;
  }
}

// Items added or removed before the current one: the current item of an editable combo box is
// still the one its text names (none once it went), as in a list-style one.
TEST_F(ComboBoxTest, TheCurrentItemFollowsItsTextWhenItemsChange) {
  struct Case {
    const char* Name;
    std::function<void(TStrings*)> Op;
    Integer Expect;
  } Cases[] = {
      {"a sorted item before it", [](TStrings* L) { L->Add("banana"); }, 4},
      {"a sorted item after it", [](TStrings* L) { L->Add("quince"); }, 3},
      {"one before it removed", [](TStrings* L) { L->Delete(0); }, 2},
      {"itself removed", [](TStrings* L) { L->Delete(3); }, -1},
  };
  for (const Case& C : Cases) {
    Free->Items()->SetText("plum\napple\npear\ncherry\nfig");
    Free->SetItemIndex(3);
    ASSERT_EQ(Free->Text(), "pear");
    C.Op(Free->Items());
    EXPECT_EQ(Free->ItemIndex(), C.Expect) << C.Name;
    EXPECT_EQ(Free->Text(), "pear") << C.Name << ": the edited text stays";
    // The list-style combo box has always done so.
    Op->Items()->SetText("apple\ncherry\nfig\npear\nplum");
    Op->SetItemIndex(3);
    C.Op(Op->Items());
    EXPECT_EQ(Op->ItemIndex(), C.Expect == 4 ? 3 : C.Expect) << C.Name << " (list style, unsorted)";
  }
}

TEST_F(ComboBoxTest, TheScriptEndsTheListsLoop) {
  Op->SetFocus();
  PushLoopStep([&] {
    InjectKey(VK_DOWN);
  });
  PushLoopStep([&] {
    EXPECT_EQ(Op->ListSelected(), 2);
    Op->SetDroppedDown(false);
  });
  Key(VK_F4);
  EXPECT_FALSE(Op->DroppedDown());
  EXPECT_EQ(Op->ItemIndex(), 1) << "closed by the program: no choice";
  // With nothing scripted the loop reports that it is stuck instead of hanging.
  EXPECT_THROW(Op->SetDroppedDown(true), ELocalLoopStuck);
  EXPECT_FALSE(Op->DroppedDown());
  EXPECT_EQ(Op->ListHandle(), 0u);
}

TEST_F(ComboBoxTest, ALongListScrollsWithTheWheelAndItsBar) {
  Free->SetFocus();
  Free->Items()->Clear();
  for (Integer I = 0; I < 20; ++I) Free->Items()->Add("item " + IntToStr(100 + I));
  Integer Top1 = -1, Top2 = -1, Top3 = -1, Rows = 0;
  PushLoopStep([&] {
    TRect CR;
    ::GetClientRect(Free->ListHandle(), CR);
    Rows = CR.Height() / Free->ItemHeight();
    EXPECT_TRUE(GetWindowStyle(Free->ListHandle()) & WS_VSCROLL);
    TPoint P = RowPoint(Free, 0);
    InjectWheel(P.X, P.Y, -WHEEL_DELTA);
  });
  PushLoopStep([&] {
    Top1 = Free->ListTopIndex();
    // A press on the bar's down arrow scrolls a line.
    TRect R;
    GetWindowRect(Free->ListHandle(), R);
    InjectMouseDown(nmbLeft, R.Right - 5, R.Bottom - 5);
    InjectMouseUp(nmbLeft, R.Right - 5, R.Bottom - 5);
  });
  PushLoopStep([&] {
    Top2 = Free->ListTopIndex();
    InjectKey(VK_DOWN);  // the highlight starts at the first row when none is current
    InjectKey(VK_END);   // the edit's key in csDropDown: not a list move
  });
  PushLoopStep([&] {
    Top3 = Free->ListTopIndex();
    TPoint P = RowPoint(Free, Free->ListTopIndex() + 1);
    InjectMouseMove(P.X, P.Y);
    InjectMouseDown(nmbLeft, P.X, P.Y);
    InjectMouseUp(nmbLeft, P.X, P.Y);
  });
  Key(VK_F4);
  EXPECT_EQ(Rows, 3) << "DropDownCount rows";
  EXPECT_EQ(Top1, 3) << "one notch scrolls the wheel-lines setting";
  EXPECT_EQ(Top2, 4);
  EXPECT_EQ(Top3, 0) << "the highlight is kept in view";
  EXPECT_EQ(Free->ItemIndex(), 1);
  EXPECT_EQ(Free->Text(), "item 101");
}

TEST_F(ComboBoxTest, TheEditPartOfADropDownTakesTyping) {
  std::vector<String> Log;
  Free->SetOnChange([&](TObject*) { Log.push_back(Free->Text()); });
  TPoint P = At(Free, 10, 10);
  InjectClick(P.X, P.Y);  // on the text, not the button: no list
  RunUntilIdle();
  EXPECT_FALSE(Free->DroppedDown());
  ASSERT_TRUE(Free->Focused());
  Free->SelectAll();
  InjectText("fi");
  RunUntilIdle();
  EXPECT_EQ(Free->Text(), "fi");
  EXPECT_EQ(Free->ItemIndex(), -1);
  InjectText("g");
  RunUntilIdle();
  EXPECT_EQ(Free->ItemIndex(), 2) << "the text reads as an item";
  EXPECT_EQ(Log, (std::vector<String>{"f", "fi", "fig"}));
  // The button opens the list; Up in it and Return put the item's text in the edit.
  PushLoopStep([&] {
    InjectKey(VK_UP);
    InjectKey(VK_RETURN);
  });
  TRect B = Free->ButtonRect();
  TPoint BP = At(Free, B.Left + 4, 8);
  InjectClick(BP.X, BP.Y);
  RunUntilIdle();
  EXPECT_EQ(Free->Text(), "cherry");
  EXPECT_EQ(Free->ItemIndex(), 1);
  EXPECT_EQ(Log.back(), "cherry");
}

TEST_F(ComboBoxTest, TheIndexMayComeBeforeTheSortedItems) {
  const char* Text = R"(object Sorted: TComboBox
  Left = 0
  Top = 0
  Width = 100
  Height = 21
  ItemIndex = 0
  Style = csDropDownList
  Sorted = True
  Items.Strings = (
    'b'
    'a')
end
)";
  auto* C = dynamic_cast<TComboBox*>(StringToComponent(Text, nullptr, true));
  ASSERT_TRUE(C);
  FOwned.push_back(C);
  EXPECT_EQ(C->Items()->Text(), "a\nb\n");
  EXPECT_EQ(C->ItemIndex(), 0);
  EXPECT_EQ(C->Text(), "a");
  C->SetSorted(false);
  C->Items()->Add("0");
  EXPECT_EQ(C->ItemIndex(), 0) << "the current item stays current";
  C->SetSorted(true);
  EXPECT_EQ(C->ItemIndex(), 1);
  EXPECT_EQ(C->Text(), "a");
}

TEST_F(ComboBoxTest, TabAndReturnStayTheDialogsWhileTheListIsClosed) {
  auto* Ok = New<TButton>(F);
  Ok->SetParent(F);
  Ok->SetBounds(200, 120, 75, 25);
  Ok->SetDefault(true);
  Ok->SetTabOrder(2);
  Integer Clicks = 0;
  Ok->SetOnClick([&](TObject*) { ++Clicks; });
  Free->SetFocus();
  RunUntilIdle();
  Key(VK_TAB);
  EXPECT_TRUE(Op->Focused()) << "TabOrder 0, then 1";
  Key(VK_RETURN);
  EXPECT_EQ(Clicks, 1) << "Return pressed the default button";
  Key(VK_TAB);
  EXPECT_TRUE(Ok->Focused());
  Key(VK_TAB, TShiftState{ssShift});
  EXPECT_TRUE(Op->Focused());
  // While the list is open, Return is the list's.
  PushLoopStep([&] { InjectKey(VK_DOWN); InjectKey(VK_RETURN); });
  Key(VK_F4);
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(Op->ItemIndex(), 2);
  // A disabled combo box does not open.
  Op->SetEnabled(false);
  Op->SetDroppedDown(true);
  EXPECT_FALSE(Op->DroppedDown());
}

TEST_F(ComboBoxTest, AFormReleasedWhileTheListIsOpenGoesAfterTheList) {
  FOwned.clear();  // the form frees itself
  Op->SetFocus();
  RunUntilIdle();
  PushLoopStep([&] { F->Release(); });
  PushLoopStep([&] {
    ADD_FAILURE() << "the list stayed open";
    Op->SetDroppedDown(false);
  });
  InjectKey(VK_F4);
  RunUntilIdle();
  EXPECT_EQ(LoopStepsLeft(), 1);
  ClearLoopScript();
  EXPECT_EQ(Screen->FormCount(), 0) << "freed once the list had closed";
}
