// Scroll boxes: ranges that follow the children, scrolling by line, page, thumb and position,
// the wheel by the wheel-lines setting, hand-set ranges and bringing a control into view.
#include "ui_fixture.h"

#include "platform/classes/compstream.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/scrollbox.h"

namespace {

// Drives two scroll boxes loaded from a form text: one works out its ranges from its children, the
// other keeps a range set by hand. Scrolling moves the children themselves, so the tests read a
// bar's Position together with the child's Left or Top, and position 100 shows as a Top of -100.
// Input arrives as scroll messages, property calls, wheel turns and focus changes. Injected input
// and painting need RunUntilIdle before the result is read, while Perform and the setters act at
// once.
class TScrollForm : public TForm {
 public:
  explicit TScrollForm(TComponent* AOwner) : TForm(AOwner) {}
  // The class record is built once, on the first call, and the same one is returned afterwards.
  // Its name has to match the class named in the form text and the resource name registered in
  // SetUp.
  static TClass StaticClass() {
    static TClass C = TClassBuilder<TScrollForm>("TScrollForm", TForm::StaticClass()).Build();
    return C;
  }
  TClass ClassType() const override { return StaticClass(); }
};

// Sheet is larger than Box both ways, so both bars start out needed. Far ends at 380 across and
// 581 down, inside Sheet but outside the first view. Only Box's vertical increment is given, which
// leaves its horizontal bar and both bars of Manual on the default step.
const char* kScrollForm = R"(object ScrollForm: TScrollForm
  Left = 40
  Top = 40
  Width = 460
  Height = 300
  Caption = 'Scroll boxes'
  object Box: TScrollBox
    Left = 8
    Top = 8
    Width = 200
    Height = 150
    VertScrollBar.Increment = 10
    TabOrder = 0
    object Sheet: TPanel
      Left = 0
      Top = 0
      Width = 400
      Height = 600
      BevelOuter = bvNone
      Color = clWhite
      object Far: TEdit
        Left = 300
        Top = 560
        Width = 80
        Height = 21
        TabOrder = 0
        TabStop = False
      end
    end
  end
  object Manual: TScrollBox
    Left = 220
    Top = 8
    Width = 200
    Height = 150
    AutoScroll = False
    BorderStyle = bsNone
    VertScrollBar.Range = 1000
    TabOrder = 1
  end
end
)";

}  // namespace

class ScrollBoxTest : public UiTest {
 protected:
  // The classes and the form text are registered before the form is constructed, because the
  // children are looked up straight after the constructor returns. The form goes into FOwned
  // before the assertion, so a failed lookup cannot return early and leave it unrecorded.
  void SetUp() override {
    UiTest::SetUp();
    RegisterStockControls();
    RegisterStdEditClasses();
    RegisterClasses({TScrollForm::StaticClass()});
    RegisterComponentResource("TScrollForm", kScrollForm);
    F = New<TScrollForm>(nullptr);
    FOwned.push_back(F);
    Box = dynamic_cast<TScrollBox*>(F->FindComponent("Box"));
    Manual = dynamic_cast<TScrollBox*>(F->FindComponent("Manual"));
    Sheet = dynamic_cast<TPanel*>(F->FindComponent("Sheet"));
    // A cast gives null both for a missing component and for one of the wrong class, and either
    // stops the test here.
    ASSERT_TRUE(Box && Manual && Sheet);
    F->Show();
    RunUntilIdle();
  }
  // Packs the scroll code into the low word and the thumb position into the high word, as the
  // scroll messages expect. The mask keeps a sign bit from spreading into the upper half of a
  // 64-bit WPARAM. Pos has only 16 bits to travel in.
  void Scroll(UINT Msg, Integer Code, Integer Pos = 0) {
    Box->Perform(Msg, static_cast<WPARAM>(MakeLong(Code, Pos)) & 0xFFFFFFFFu, 0);
  }
  TScrollForm* F = nullptr;
  TScrollBox* Box = nullptr;
  TScrollBox* Manual = nullptr;
  TPanel* Sheet = nullptr;
};

TEST_F(ScrollBoxTest, TheRangesFollowTheChildren) {
  TControlScrollBar* V = Box->VertScrollBar();
  TControlScrollBar* H = Box->HorzScrollBar();
  EXPECT_EQ(V->Increment(), 10);
  EXPECT_EQ(V->Range(), 600);
  EXPECT_EQ(H->Range(), 400);
  EXPECT_TRUE(V->IsScrollBarVisible());
  EXPECT_TRUE(H->IsScrollBarVisible());
  EXPECT_TRUE(GetWindowStyle(Box->Handle()) & WS_VSCROLL);
  EXPECT_TRUE(GetWindowStyle(Box->Handle()) & WS_HSCROLL);
  // The frame (2 on each side) and the bars (16) leave the client area.
  EXPECT_EQ(Box->ClientWidth(), 200 - 4 - 16);
  // The result is 180 by 130. The vertical bar costs width and the horizontal one height, so
  // losing either bar changes the client size on the other axis.
  EXPECT_EQ(Box->ClientHeight(), 150 - 4 - 16);
  Sheet->SetHeight(800);
  EXPECT_EQ(V->Range(), 800);
  // The margin is added beyond the furthest child: 800 + 5 = 805.
  V->SetMargin(5);
  EXPECT_EQ(V->Range(), 805);
  V->SetMargin(0);
  // A child that fits takes the bars away, and the content back to the start.
  V->SetPosition(300);
  // Sheet stands at Top -300 here, so passing its current corner changes only the size. At 100 by
  // 100 it fits both ways, and both bars go in one step.
  Sheet->SetBounds(Sheet->Left(), Sheet->Top(), 100, 100);
  EXPECT_EQ(V->Position(), 0);
  EXPECT_EQ(Sheet->Top(), 0);
  EXPECT_FALSE(V->IsScrollBarVisible());
  EXPECT_FALSE(GetWindowStyle(Box->Handle()) & WS_VSCROLL);
  EXPECT_FALSE(GetWindowStyle(Box->Handle()) & WS_HSCROLL);
  // Only the frame is left to subtract: 200 - 4 = 196.
  EXPECT_EQ(Box->ClientWidth(), 196);
  // A hidden child does not count.
  Sheet->SetHeight(500);
  // 500 is more than the box can show, so the bar returns before the hiding is tried.
  EXPECT_TRUE(V->IsScrollBarVisible());
  Sheet->Hide();
  EXPECT_EQ(V->Range(), 0);
}

TEST_F(ScrollBoxTest, ScrollMessagesMoveTheContent) {
  TControlScrollBar* V = Box->VertScrollBar();
  const Integer Page = Box->ClientHeight();
  // The furthest position still fills the client area: 600 - 130 = 470.
  const Integer Last = 600 - Page;
  struct Case {
    const char* Name;
    UINT Msg;
    Integer Code, Pos;
    Integer Expect;
  };
  // The rows run in order on one box, so an expected value builds on the row before it. A page is
  // the client height: from 10, page down gives 10 + 130 = 140 and page up returns to 10. The
  // thumb track row sends 100 but stays at the 250 of the previous row.
  const Case Cases[] = {
      {"line down", WM_VSCROLL, SB_LINEDOWN, 0, 10},
      {"line down again", WM_VSCROLL, SB_LINEDOWN, 0, 20},
      {"line up", WM_VSCROLL, SB_LINEUP, 0, 10},
      {"page down", WM_VSCROLL, SB_PAGEDOWN, 0, 10 + Page},
      {"page up", WM_VSCROLL, SB_PAGEUP, 0, 10},
      {"thumb position", WM_VSCROLL, SB_THUMBPOSITION, 250, 250},
      {"thumb track without Tracking", WM_VSCROLL, SB_THUMBTRACK, 100, 250},
      {"bottom", WM_VSCROLL, SB_BOTTOM, 0, Last},
      {"line down at the end", WM_VSCROLL, SB_LINEDOWN, 0, Last},
      {"top", WM_VSCROLL, SB_TOP, 0, 0},
      {"line up at the start", WM_VSCROLL, SB_LINEUP, 0, 0},
  };
  // The property, the child's offset and the window's own scroll bar must agree after each
  // message.
  for (const Case& C : Cases) {
    Scroll(C.Msg, C.Code, C.Pos);
    EXPECT_EQ(V->Position(), C.Expect) << C.Name;
    EXPECT_EQ(Sheet->Top(), -C.Expect) << C.Name;
    EXPECT_EQ(GetScrollPos(Box->Handle(), SB_VERT), C.Expect) << C.Name;
  }
  V->SetTracking(true);
  Scroll(WM_VSCROLL, SB_THUMBTRACK, 120);
  EXPECT_EQ(V->Position(), 120);
  // Horizontal: one default increment of 8.
  Scroll(WM_HSCROLL, SB_LINERIGHT);
  // The form text sets no horizontal increment, so one line is the default 8 and not the vertical
  // 10.
  EXPECT_EQ(Box->HorzScrollBar()->Position(), 8);
  EXPECT_EQ(Sheet->Left(), -8);
  EXPECT_EQ(Sheet->Top(), -120) << "one axis at a time";
}

TEST_F(ScrollBoxTest, ThePositionIsReadAndSetAndPaints) {
  TControlScrollBar* V = Box->VertScrollBar();
  V->SetPosition(100);
  EXPECT_EQ(V->Position(), 100);
  EXPECT_EQ(Sheet->Top(), -100);
  // The limit is the range less one client height, 600 - 130 = 470, and not the range itself.
  V->SetPosition(5000);
  EXPECT_EQ(V->Position(), 600 - Box->ClientHeight()) << "clamped to the range";
  V->SetPosition(-3);
  EXPECT_EQ(V->Position(), 0);
  Box->HorzScrollBar()->SetPosition(50);
  RunUntilIdle();
  // With the content 50 to the left, this pixel shows the sheet's point (55, 5), which must be
  // white like the rest of it.
  EXPECT_EQ(WindowPixel(Box->Handle(), 5, 5), 0xFFFFFF) << "the scrolled sheet paints";
  // A range shrinking below the position pulls the content back.
  Box->HorzScrollBar()->SetPosition(220);
  Sheet->SetWidth(300);
  // 220 was the furthest position for a width of 400 (400 - 180). At 300 the furthest is 120, so
  // the position drops to that and Left follows.
  EXPECT_EQ(Box->HorzScrollBar()->Position(), 300 - Box->ClientWidth());
  EXPECT_EQ(Sheet->Left(), -(300 - Box->ClientWidth()));
  // Bringing a control into view scrolls as little as needed.
  auto* Far = dynamic_cast<TEdit*>(F->FindComponent("Far"));
  Box->HorzScrollBar()->SetPosition(0);
  // The full width has to come back first. With a range of 300 the box could scroll to 120 at
  // most, short of the 200 that Far's right edge needs.
  Sheet->SetWidth(400);
  Box->ScrollInView(Far);
  // Far's bottom edge is at 581, so 581 - 130 = 451 is just enough, less than the furthest
  // position of 470. Across, it is 380 - 180 = 200.
  EXPECT_EQ(V->Position(), 560 + 21 - Box->ClientHeight());
  EXPECT_EQ(Box->HorzScrollBar()->Position(), 300 + 80 - Box->ClientWidth());
  // Far's corner is in Sheet's coordinates, so it goes through the screen to reach Box's. Its top
  // lands at 560 - 451 = 109, and 109 + 21 meets the lower edge at 130.
  TPoint P = Box->ScreenToClient(Sheet->ClientToScreen(Far->BoundsRect().TopLeft()));
  EXPECT_EQ(P.Y + Far->Height(), Box->ClientHeight());
  // A control inside that takes the focus comes into view by itself.
  V->SetPosition(0);
  Box->HorzScrollBar()->SetPosition(0);
  Far->SetFocus();
  RunUntilIdle();
  EXPECT_EQ(V->Position(), 560 + 21 - Box->ClientHeight());
}

TEST_F(ScrollBoxTest, TheWheelScrollsByTheWheelLinesSetting) {
  UINT Lines = 0;
  // The setting is read from the system, so the expected distances follow whatever the machine
  // uses.
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &Lines, 0));
  auto* Far = dynamic_cast<TEdit*>(F->FindComponent("Far"));
  Far->SetFocus();  // the wheel goes to the focused control and up its parents
  RunUntilIdle();
  Box->VertScrollBar()->SetPosition(0);  // the focus brought it into view; start afresh
  Box->HorzScrollBar()->SetPosition(0);
  Integer Start = Box->VertScrollBar()->Position();
  TPoint P = At(Box, 20, 20);
  // A negative delta scrolls down. With 3 wheel lines and an increment of 10, one notch moves 30.
  InjectWheel(P.X, P.Y, -WHEEL_DELTA);
  RunUntilIdle();
  EXPECT_EQ(Box->VertScrollBar()->Position(), Start + static_cast<Integer>(Lines) * 10);
  // Two notches back would be 30 - 60 = -30 in that example, so the position stops at 0.
  InjectWheel(P.X, P.Y, 2 * WHEEL_DELTA);
  RunUntilIdle();
  EXPECT_EQ(Box->VertScrollBar()->Position(),
            std::max<Integer>(0, Start + static_cast<Integer>(Lines) * 10 - 2 * static_cast<Integer>(Lines) * 10));
  // Shift turns it horizontal.
  Integer H = Box->HorzScrollBar()->Position();
  InjectWheel(P.X, P.Y, -WHEEL_DELTA, TShiftState{ssShift});
  RunUntilIdle();
  // The horizontal bar uses its own increment of 8: 3 wheel lines move 24.
  EXPECT_EQ(Box->HorzScrollBar()->Position(), H + static_cast<Integer>(Lines) * 8);
  // A handler that takes the wheel keeps it from scrolling.
  Box->SetOnMouseWheel([](TObject*, TShiftState, Integer, TPoint, bool& Handled) { Handled = true; });
  Integer V = Box->VertScrollBar()->Position();
  InjectWheel(P.X, P.Y, -WHEEL_DELTA);
  RunUntilIdle();
  EXPECT_EQ(Box->VertScrollBar()->Position(), V);
}

TEST_F(ScrollBoxTest, AHandSetRangeIsKeptAndStored) {
  TControlScrollBar* V = Manual->VertScrollBar();
  EXPECT_FALSE(Manual->AutoScroll());
  EXPECT_EQ(Manual->BorderStyle(), bsNone);
  EXPECT_EQ(V->Range(), 1000);
  EXPECT_TRUE(V->IsScrollBarVisible());
  // Manual has no frame, and with no horizontal range there is no bar along the bottom, so the
  // full 150 is client area. The vertical bar takes width only.
  EXPECT_EQ(Manual->ClientHeight(), 150);
  auto* Child = New<TPanel>(F);
  Child->SetParent(Manual);
  Child->SetBounds(0, 0, 50, 2000);
  EXPECT_EQ(V->Range(), 1000) << "children do not change a hand-set range";
  Manual->Perform(WM_VSCROLL, SB_LINEDOWN, 0);
  // This bar has no increment in the form text, so a line is the default 8.
  EXPECT_EQ(V->Position(), 8);
  EXPECT_EQ(Child->Top(), -8);
  String Text = ComponentToString(Manual, true);
  EXPECT_NE(Text.find("VertScrollBar.Range = 1000"), String::npos) << Text;
  String Auto = ComponentToString(Box, true);
  // The search covers the whole text of Box, so a Range written for either bar would fail it.
  EXPECT_EQ(Auto.find("Range"), String::npos) << "an automatic range is not stored: " << Auto;
  EXPECT_NE(Auto.find("VertScrollBar.Increment = 10"), String::npos) << Auto;
  // Turning AutoScroll on takes the children's range.
  Manual->SetAutoScroll(true);
  // The child sits at Top -8 by now, yet the range is its full 2000 and not 1992: ranges are
  // measured from the start of the content, not from the scrolled view.
  EXPECT_EQ(V->Range(), 2000);
}
