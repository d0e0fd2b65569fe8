// The rich edit as plain multi-line text: loaded from a form text, typed into, its lines as a
// string list, alignment of the lines and its scroll bars.
#include "ui_fixture.h"

#include "platform/classes/compstream.h"
#include "platform/ui/richedit.h"

namespace {

// Exercises a rich edit used as a plain text box, from a form text through typing, the line list,
// alignment and scroll bars. The fixture builds and shows the form, so each test starts with the
// two lines of the form text, a limit of 40 characters and Changes at 0. Keys are injected into
// the queue and reach the focused control once it is drained, so tests set the focus first. Text,
// Lines and the edit messages are views of the same content: a change made through one is checked
// through another.
class TMemoForm : public TForm {
 public:
  explicit TMemoForm(TComponent* AOwner) : TForm(AOwner) {}
  static TClass StaticClass() {
    // Publishes MemoChange under the name that OnChange gives in the form text.
    static TClass C = TClassBuilder<TMemoForm>("TMemoForm", TForm::StaticClass())
                          .Method<&TMemoForm::MemoChange>("MemoChange")
                          .Build();
    return C;
  }
  TClass ClassType() const override { return StaticClass(); }
  void MemoChange(TObject*) { ++Changes; }
  Integer Changes = 0;
};

// The two lines make 17 characters, the line break counted as one, which leaves 23 under
// MaxLength. Tests with longer texts lift the limit first.
const char* kMemoForm = R"(object MemoForm: TMemoForm
  Left = 80
  Top = 80
  Width = 300
  Height = 220
  Caption = 'Text'
  object Memo: TRichEdit
    Left = 8
    Top = 8
    Width = 220
    Height = 120
    BorderStyle = bsNone
    Lines.Strings = (
      'first line'
      'second')
    MaxLength = 40
    PlainText = True
    ScrollBars = ssVertical
    TabOrder = 0
    WantTabs = True
    OnChange = MemoChange
  end
end
)";

}  // namespace

class RichEditTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RegisterStockControls();
    RegisterClasses({TMemoForm::StaticClass()});
    RegisterComponentResource("TMemoForm", kMemoForm);
    // Reads the form text while the form is made, so the registrations above have to come first.
    F = New<TMemoForm>(nullptr);
    FOwned.push_back(F);
    M = dynamic_cast<TRichEdit*>(F->FindComponent("Memo"));
    ASSERT_TRUE(M);
    F->Show();
    RunUntilIdle();
  }
  void Type(const String& S) {
    // Goes to whatever has the focus, not to M by itself; the queue is drained so that the text is
    // complete on return.
    InjectText(S);
    RunUntilIdle();
  }
  TMemoForm* F = nullptr;
  TRichEdit* M = nullptr;
};

TEST_F(RichEditTest, LoadsFromTextAsPlainLines) {
  EXPECT_TRUE(M->PlainText());
  EXPECT_EQ(M->BorderStyle(), bsNone);
  EXPECT_EQ(M->ScrollBars(), ssVertical);
  EXPECT_TRUE(M->WantTabs());
  EXPECT_TRUE(M->WantReturns());
  EXPECT_TRUE(M->WordWrap());
  EXPECT_TRUE(M->HideScrollBars());
  EXPECT_EQ(M->MaxLength(), 40);
  EXPECT_EQ(M->Alignment(), taLeftJustify);
  EXPECT_EQ(M->Lines()->Count(), 2);
  EXPECT_EQ(M->Text(), "first line\nsecond");
  EXPECT_FALSE(M->Modified());
  EXPECT_EQ(F->Changes, 0) << "the handler is bound after the lines are read";
  EXPECT_FALSE(GetWindowExStyle(M->Handle()) & WS_EX_CLIENTEDGE) << "no border";
  // Written back, the lines are a list of strings again.
  String Text = ComponentToString(M, true);
  EXPECT_NE(Text.find("Lines.Strings = (\n"), String::npos) << Text;
  // The closing bracket follows the last string directly, so no extra empty line was written after
  // it.
  EXPECT_NE(Text.find("'second')"), String::npos) << Text;
  EXPECT_NE(Text.find("PlainText = True"), String::npos) << Text;
}

TEST_F(RichEditTest, TypingEditsTheTextWithReturnsAndTabs) {
  M->SetFocus();
  RunUntilIdle();
  M->SetSelStart(M->TextLength());
  // Not drained here; the Return waits in the queue and is handled in order when Type runs it
  // empty.
  InjectKey(VK_RETURN);
  Type("third");
  InjectKey(VK_TAB);
  Type("x");
  EXPECT_EQ(M->Text(), "first line\nsecond\nthird\tx");
  EXPECT_EQ(M->Lines()->Count(), 3);
  EXPECT_EQ(M->Lines()->Strings(2), "third\tx");
  EXPECT_TRUE(M->Modified());
  // Return, the five letters of third, Tab and x make 1 + 5 + 1 + 1 = 8.
  EXPECT_EQ(F->Changes, 8) << "one change per typed character";
  EXPECT_TRUE(M->Focused()) << "Tab is text here, not a move";
  // The selection in characters.
  M->SetSelStart(6);
  M->SetSelLength(4);
  EXPECT_EQ(M->SelText(), "line");
  M->SetSelText("row");
  EXPECT_EQ(M->Lines()->Strings(0), "first row");
  // The selection began at 6 and the new text has 3 characters, so the caret ends at 6 + 3 = 9,
  // behind it.
  EXPECT_EQ(M->SelStart(), 9);
  EXPECT_EQ(M->SelLength(), 0);
  // MaxLength refuses what does not fit; ReadOnly refuses everything.
  Integer Beeps = MessageBeepCount();
  // The text holds 24 characters now: 9, 6 and 7 in its lines and two breaks. Of these 20 digits
  // and letters 16 fit up to 40, and the other 4 are refused with a beep.
  Type("0123456789abcdefghij");
  EXPECT_EQ(M->TextLength(), 40);
  EXPECT_GT(MessageBeepCount(), Beeps);
  M->SetReadOnly(true);
  String Before = M->Text();
  Type("zz");
  InjectKey(VK_BACK);
  RunUntilIdle();
  EXPECT_EQ(M->Text(), Before);
  // Clear empties it.
  M->SetReadOnly(false);
  M->Clear();
  EXPECT_EQ(M->Text(), "");
  // An empty text has no lines, rather than one empty line.
  EXPECT_EQ(M->Lines()->Count(), 0);
}

TEST_F(RichEditTest, WithoutWantReturnsReturnIsTheDialogs) {
  M->SetWantReturns(false);
  M->SetFocus();
  RunUntilIdle();
  // With the caret at the start, a Return taken as text would show up as a break before the first
  // line.
  M->SetSelStart(0);
  Integer Clicks = 0;
  auto* Ok = New<TButton>(F);
  Ok->SetParent(F);
  Ok->SetBounds(8, 140, 75, 25);
  Ok->SetDefault(true);
  Ok->SetOnClick([&](TObject*) { ++Clicks; });
  RunUntilIdle();
  InjectKey(VK_RETURN);
  RunUntilIdle();
  EXPECT_EQ(M->Text(), "first line\nsecond");
  EXPECT_EQ(Clicks, 1) << "Return pressed the default button";
}

TEST_F(RichEditTest, TheLinesAreAStringList) {
  // The list is fetched once and used to the end: it works on the edit's present text, also after
  // SetText has replaced it.
  TStrings* L = M->Lines();
  L->Add("third");
  L->Insert(0, "zero");
  L->SetStrings(1, "FIRST");
  // From first line and second: third goes last, zero goes first and pushes the others down by
  // one, so index 1 is the old first line.
  EXPECT_EQ(M->Text(), "zero\nFIRST\nsecond\nthird");
  L->Delete(2);
  EXPECT_EQ(L->Count(), 3);
  EXPECT_EQ(L->Strings(2), "third");
  EXPECT_THROW(L->Strings(3), EStringListError);
  EXPECT_THROW(L->Delete(-1), EStringListError);
  // A text that ends with a line break has no empty line after it.
  M->SetText("a\r\nb\rc\n");
  // Each of the three kinds of break ends one line, and the pair of carriage return and line feed
  // counts as one break.
  EXPECT_EQ(L->Count(), 3);
  EXPECT_EQ(L->Strings(1), "b");
  EXPECT_EQ(L->Text(), "a\r\nb\rc\n") << "the text as it is";
  L->SetText("one\ntwo");
  EXPECT_EQ(M->Text(), "one\ntwo");
  // Assigning another list.
  auto* S = New<TStringList>();
  S->Add("x");
  S->Add("y");
  M->SetLines(S);
  // Freed before the text is checked, so SetLines must have copied the strings instead of keeping
  // the list.
  FreeObject(S);
  EXPECT_EQ(M->Text(), "x\ny");
  L->Clear();
  EXPECT_EQ(M->Text(), "");
}

TEST_F(RichEditTest, LinesAlignInTheTextRectangle) {
  M->SetText("ab\nlonger line");
  auto PosOf = [&](Integer I) {
    // The answer packs x and y into one value, which is taken apart below.
    LRESULT R = M->Perform(EM_POSFROMCHAR, static_cast<WPARAM>(I), 0);
    return TPoint{GetXLParam(R), GetYLParam(R)};
  };
  auto CharAt = [&](TPoint P) {
    return static_cast<Integer>(M->Perform(EM_CHARFROMPOS, 0, PointToLParam(P)));
  };
  TRect R;
  M->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&R));
  struct Case {
    const char* Name;
    TAlignment Align;
  };
  const Case Cases[] = {{"left", taLeftJustify}, {"right", taRightJustify}, {"centre", taCenter}};
  for (const Case& C : Cases) {
    M->SetAlignment(C.Align);
    // Index 2 is the break after ab, so its place is the right end of the short line; index 3 is
    // the first letter of the longer one.
    TPoint A = PosOf(0), End = PosOf(2), B = PosOf(3);
    switch (C.Align) {
      case taLeftJustify:
        EXPECT_EQ(A.X, R.Left) << C.Name;
        EXPECT_EQ(B.X, R.Left) << C.Name;
        break;
      case taRightJustify:
        // The end of the line stands one pixel inside the right edge.
        EXPECT_EQ(End.X, R.Right - 1) << C.Name;
        break;
      case taCenter:
        // The gaps left and right of the short line may differ by one pixel when the free width is
        // odd.
        EXPECT_NEAR(A.X - R.Left, R.Right - End.X, 1) << C.Name;
        break;
    }
    // Aligned left, both lines start at the same x, so the bound is raised by 1 to let equal
    // values pass; otherwise the longer line must start strictly further left.
    EXPECT_LT(B.X, A.X + (C.Align == taLeftJustify ? 1 : 0)) << C.Name << ": the longer line starts further left";
    // The caret's place and the mouse agree.
    EXPECT_EQ(CharAt(TPoint{PosOf(1).X, A.Y + 2}), 1) << C.Name;
    EXPECT_EQ(CharAt(TPoint{PosOf(8).X + 1, B.Y + 2}), 8) << C.Name;
  }
  // Painted where it is laid out: the right-aligned short line ends at the right.
  M->SetAlignment(taRightJustify);
  M->SetFont(M->Font());
  RunUntilIdle();
  bool InkRight = false, InkLeft = false;
  for (Integer X = 0; X < R.Width(); ++X)
    for (Integer Y = R.Top; Y < R.Top + 12; ++Y) {
      // The condition picks which of the two flags is set. Twelve rows from the top keep the scan
      // on the short line, since the longer one below would put ink on the left.
      if (WindowPixel(M->Handle(), X, Y) != 0xFFFFFF) (X > R.Right - 20 ? InkRight : InkLeft) = true;
    }
  EXPECT_TRUE(InkRight);
  EXPECT_FALSE(InkLeft);
}

TEST_F(RichEditTest, HideScrollBarsDecidesAboutAnIdleBar) {
  // The handle is kept through the whole test, so the bar has to come and go by a change of style
  // on the same window.
  HWND W = M->Handle();
  EXPECT_FALSE(GetWindowStyle(W) & WS_VSCROLL) << "two lines fit: the bar hides";
  M->SetHideScrollBars(false);
  EXPECT_TRUE(GetWindowStyle(W) & WS_VSCROLL) << "kept, disabled";
  M->SetHideScrollBars(true);
  EXPECT_FALSE(GetWindowStyle(W) & WS_VSCROLL);
  String Many;
  for (Integer I = 0; I < 30; ++I) Many += "line " + IntToStr(I) + "\n";
  // The thirty lines come to 230 characters, far over the limit of 40 from the form text.
  M->SetMaxLength(0);
  M->SetText(Many);
  // Puts the caret in the last line, so that SB_TOP has a way to go back.
  M->SetSelStart(M->TextLength());
  EXPECT_TRUE(GetWindowStyle(W) & WS_VSCROLL) << "more lines than fit";
  M->Perform(WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(M->TopLine(), 0);
  M->Perform(WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(M->TopLine(), 1);
  // Without WordWrap a long line stays one line.
  M->SetText("a very long line that cannot fit into the two hundred pixels of the edit at all");
  // Counts lines as laid out, wrapped ones included, so it is taken before wrapping is switched
  // off.
  Integer Wrapped = static_cast<Integer>(M->Perform(EM_GETLINECOUNT, 0, 0));
  M->SetWordWrap(false);
  EXPECT_GT(Wrapped, 1);
  EXPECT_EQ(M->Perform(EM_GETLINECOUNT, 0, 0), 1);
}

TEST_F(RichEditTest, AHorizontalBarScrollsLinesThatDoNotWrap) {
  M->SetMaxLength(0);
  M->SetScrollBars(ssBoth);  // makes the window again
  // Asked for only after SetScrollBars, because a handle from before would belong to the old
  // window.
  HWND W = M->Handle();
  M->SetText("short\nshort too");
  EXPECT_FALSE(GetWindowStyle(W) & WS_HSCROLL) << "nothing to scroll: the bar hides";
  M->SetText("a line far too long for the two hundred pixels of this edit, so it scrolls\nb");
  EXPECT_EQ(M->Perform(EM_GETLINECOUNT, 0, 0), 2) << "a horizontal bar stops the wrapping";
  EXPECT_TRUE(GetWindowStyle(W) & WS_HSCROLL);
  TScrollInfo SI;
  // The mask says which fields are wanted and has to be set before the call.
  SI.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(W, SB_HORZ, SI));
  TRect R;
  M->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&R));
  EXPECT_EQ(static_cast<Integer>(SI.nPage), R.Width());
  EXPECT_GT(SI.nMax, R.Width());
  Integer X0 = GetXLParam(M->Perform(EM_POSFROMCHAR, 0, 0));
  M->Perform(WM_HSCROLL, SB_LINERIGHT, 0);
  EXPECT_GT(M->ScrollX(), 0);
  // Text moves left by exactly the distance scrolled.
  EXPECT_EQ(GetXLParam(M->Perform(EM_POSFROMCHAR, 0, 0)), X0 - M->ScrollX());
  M->Perform(WM_HSCROLL, SB_RIGHT, 0);
  // nMax is the last position, counted inclusively, so the furthest scroll is the full extent less
  // one page. With an nMax of 499 and a width of 200 that is 499 + 1 - 200 = 300.
  EXPECT_EQ(M->ScrollX(), SI.nMax + 1 - R.Width());
  EXPECT_EQ(GetScrollPos(W, SB_HORZ), M->ScrollX());
  M->Perform(WM_HSCROLL, SB_LEFT, 0);
  EXPECT_EQ(M->ScrollX(), 0);
  // With HideScrollBars off the bar stays for a short text, disabled.
  M->SetHideScrollBars(false);
  M->SetText("short");
  EXPECT_TRUE(GetWindowStyle(W) & WS_HSCROLL);
}

// An empty line added, inserted or left last is a line of its own, kept when the lines are
// written and read back.
TEST_F(RichEditTest, AnEmptyLastLineIsKept) {
  // The same words can come from a text and from the list with different counts: a text set as a
  // with a break after it has one line, while adding an empty string to a must give two.
  struct Case {
    const char* Name;
    const char* Start;
    std::function<void(TStrings*)> Op;
    std::vector<String> Lines;
  } Cases[] = {
      {"add to none", "", [](TStrings* L) { L->Add(""); }, {""}},
      {"add after a line", "a", [](TStrings* L) { L->Add(""); }, {"a", ""}},
      {"add two", "a", [](TStrings* L) { L->Add(""); L->Add(""); }, {"a", "", ""}},
      {"insert at the end", "a\nb", [](TStrings* L) { L->Insert(2, ""); }, {"a", "b", ""}},
      {"put the last", "a\nb", [](TStrings* L) { L->SetStrings(1, ""); }, {"a", ""}},
      {"delete after it", "a\n\nb", [](TStrings* L) { L->Delete(2); }, {"a", ""}},
      {"add after it", "a", [](TStrings* L) { L->Add(""); L->Add("b"); }, {"a", "", "b"}},
  };
  for (const Case& C : Cases) {
    // Every case starts from a text set afresh, so nothing carries over from the one before.
    M->SetText(C.Start);
    C.Op(M->Lines());
    std::vector<String> Got;
    for (Integer I = 0; I < M->Lines()->Count(); ++I) Got.push_back(M->Lines()->Strings(I));
    EXPECT_EQ(Got, C.Lines) << C.Name << ": text '" << M->Text() << "'";
  }
  M->SetText("");
  M->Lines()->Add("top");
  M->Lines()->Add("");
  String Text = ComponentToString(M, true);
  auto* Back = New<TRichEdit>(F);
  Back->SetParent(F);
  // Given a component, the call reads into it instead of making a new one.
  StringToComponent(Text, Back, true);
  // Were the empty last line lost on the way, only top would come back and the count would be 1.
  EXPECT_EQ(Back->Lines()->Count(), 2) << Text;
  EXPECT_EQ(Back->Text(), M->Text());
}
