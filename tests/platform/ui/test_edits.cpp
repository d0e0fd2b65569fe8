// The edit controls, headless: typing, selection by keys and mouse, the clipboard, undo, the
// edit messages, and the mask edit typed through its mask.
#include <climits>

#include "platform/classes/compstream.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/stdedits.h"
#include "tests/platform/ui/ui_fixture.h"

namespace {

// Fixture for the edit tests: MakeEdit builds a focused edit, Type and Key send input through the
// injected queue and wait until it is handled, and Changes counts the OnChange events. Form and
// Changes belong to one test, so each test starts from zero.
class EditTest : public UiTest {
 protected:
  // A shown form with a focused edit of 200 x 21 at (10, 10).
  template <class T = TEdit>
  T* MakeEdit(const String& Text = "") {
    Form = MakeForm();
    auto* E = New<T>(Form);
    E->SetParent(Form);
    E->SetBounds(10, 10, 200, 21);
    E->SetText(Text);
    // Hooked up only after the starting text is set, so Changes does not count that text.
    E->SetOnChange([this](TObject*) { ++Changes; });
    E->SetFocus();
    RunUntilIdle();
    return E;
  }
  void Type(const String& S) {
    InjectText(S);
    RunUntilIdle();
  }
  void Key(Word K, TShiftState Shift = {}) {
    InjectKey(K, Shift);
    RunUntilIdle();
  }
  TForm* Form = nullptr;
  Integer Changes = 0;
};

TEST_F(EditTest, TypingInsertsAtTheCaretAndFiresOnChange) {
  TEdit* E = MakeEdit();
  EXPECT_TRUE(E->Focused());
  Type("hello");
  EXPECT_EQ(E->Text(), "hello");
  EXPECT_EQ(E->SelStart(), 5);
  EXPECT_EQ(E->SelLength(), 0);
  EXPECT_TRUE(E->Modified());
  // One OnChange for each typed character, not one for the whole string.
  EXPECT_EQ(Changes, 5);
  Key(VK_HOME);
  Type(">");
  Key(VK_END);
  Key(VK_BACK);
  EXPECT_EQ(E->Text(), ">hell");
  Key(VK_HOME);
  Key(VK_DELETE);
  EXPECT_EQ(E->Text(), "hell");
  // Characters count as characters, not bytes.
  Type("\xC3\xA9");
  EXPECT_EQ(E->Text(), "\xC3\xA9hell");
  EXPECT_EQ(E->SelStart(), 1);
  // Return, Tab and Escape are no text of a one-line edit.
  E->Perform(WM_CHAR, VK_RETURN, 0);
  EXPECT_EQ(E->Text(), "\xC3\xA9hell");
  // A text set by the program clears Modified and the undo.
  E->SetText("set");
  EXPECT_FALSE(E->Modified());
  EXPECT_FALSE(E->CanUndo());
  EXPECT_EQ(E->SelStart(), 0);
}

TEST_F(EditTest, SelectionByKeys) {
  TEdit* E = MakeEdit("one two three");
  Key(VK_HOME);
  Key(VK_RIGHT, {ssShift});
  Key(VK_RIGHT, {ssShift});
  EXPECT_EQ(E->SelStart(), 0);
  EXPECT_EQ(E->SelLength(), 2);
  EXPECT_EQ(E->SelText(), "on");
  Key(VK_RIGHT);  // collapses to the end of the selection
  EXPECT_EQ(E->SelStart(), 2);
  EXPECT_EQ(E->SelLength(), 0);
  Key(VK_RIGHT, {ssCtrl});  // to the start of the next word
  EXPECT_EQ(E->SelStart(), 4);
  Key(VK_END, {ssShift});
  EXPECT_EQ(E->SelText(), "two three");
  Type("X");  // typing replaces the selection
  EXPECT_EQ(E->Text(), "one X");
  // The caret stands at 5, after the X of "one X". Ctrl+Left takes it to 4, the start of that
  // word, and Ctrl+Backspace then removes "one " together with its blank, which leaves "X".
  Key(VK_LEFT, {ssCtrl});
  EXPECT_EQ(E->SelStart(), 4);
  Key(VK_BACK, {ssCtrl});  // the word before
  EXPECT_EQ(E->Text(), "X");
  Key('A', {ssCtrl});
  EXPECT_EQ(E->SelLength(), 1);
}

TEST_F(EditTest, SelectionProperties) {
  TEdit* E = MakeEdit("abcdef");
  E->SetSelStart(2);
  E->SetSelLength(3);
  EXPECT_EQ(E->SelText(), "cde");
  // Three characters starting at 2 give way to two, and the caret lands after the new text, at 2 +
  // 2 = 4. Only the "f" follows it, which is why a length of 100 is cut to 1.
  E->SetSelText("XY");
  EXPECT_EQ(E->Text(), "abXYf");
  EXPECT_EQ(E->SelStart(), 4);
  E->SetSelLength(100);  // clamped at the end
  EXPECT_EQ(E->SelLength(), 1);
  E->SelectAll();
  EXPECT_EQ(E->SelText(), "abXYf");
  E->ClearSelection();
  EXPECT_EQ(E->Text(), "");
}

TEST_F(EditTest, EditMessages) {
  TEdit* E = MakeEdit("hello");
  // (MaxInt, -1): the caret at the end, nothing selected.
  E->Perform(EM_SETSEL, static_cast<WPARAM>(INT_MAX), -1);
  EXPECT_EQ(E->SelStart(), 5);
  EXPECT_EQ(E->SelLength(), 0);
  // An end of -1 stands for the end of the text, so 0 and -1 select everything.
  E->Perform(EM_SETSEL, 0, -1);
  EXPECT_EQ(E->SelLength(), 5);
  E->Perform(EM_SETSEL, 1, 3);
  Integer S = -1, End = -1;
  // The two positions come back twice: written as Integers through the pointers, and packed in the
  // result with the start in the low word and the end in the high one.
  LRESULT R = E->Perform(EM_GETSEL, reinterpret_cast<WPARAM>(&S), reinterpret_cast<LPARAM>(&End));
  EXPECT_EQ(S, 1);
  EXPECT_EQ(End, 3);
  EXPECT_EQ(R, MakeLong(1, 3));
  EXPECT_EQ(E->Perform(EM_GETSEL, 0, 0), MakeLong(1, 3));  // no places given
  // The anchor stays where EM_SETSEL put it: Shift+Left moves the caret end.
  E->Perform(EM_SETSEL, 4, 2);
  // The selection runs backwards, with the anchor at 4 and the caret at 2, but SelStart still
  // reports the lower end and SelLength stays positive.
  EXPECT_EQ(E->SelStart(), 2);
  EXPECT_EQ(E->SelLength(), 2);
  E->Perform(EM_SETSEL, static_cast<WPARAM>(-1), 0);  // drops the selection
  EXPECT_EQ(E->SelLength(), 0);
  String Repl = "J";
  E->Perform(EM_SETSEL, 0, 1);
  // LParam carries the address of a String object here, not a pointer to characters. The first
  // parameter, 1, makes the replacement undoable, as the next check of EM_CANUNDO shows.
  E->Perform(EM_REPLACESEL, 1, reinterpret_cast<LPARAM>(&Repl));
  EXPECT_EQ(E->Text(), "Jello");
  EXPECT_EQ(E->Perform(EM_CANUNDO, 0, 0), 1);
  EXPECT_EQ(E->Perform(EM_GETMODIFY, 0, 0), 1);
  E->Perform(EM_SETMODIFY, 0, 0);
  EXPECT_FALSE(E->Modified());
  E->Perform(EM_SETREADONLY, 1, 0);
  EXPECT_TRUE(E->ReadOnly());
  EXPECT_TRUE(GetWindowStyle(E->Handle()) & ES_READONLY);
  E->Perform(EM_SETREADONLY, 0, 0);
  EXPECT_FALSE(E->ReadOnly());
  // The text rectangle.
  TRect TR{5, 2, 150, 18};
  E->Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&TR));
  TRect Got;
  E->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&Got));
  EXPECT_EQ(Got, TR);
  // The low word of the answer is x. The first character begins at 5, the left edge of the
  // rectangle just set, so the text follows the rectangle.
  EXPECT_EQ(LoWord(static_cast<NativeUInt>(E->Perform(EM_POSFROMCHAR, 0, 0))), 5);
  // Passing no rectangle restores the default one, whose left edge is 1.
  E->Perform(EM_SETRECTNP, 0, 0);
  E->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&Got));
  EXPECT_EQ(Got.Left, 1);
  // Message numbers other code sends by value.
  EXPECT_EQ(WM_CUT, 768u);
  EXPECT_EQ(WM_UNDO, 772u);
}

TEST_F(EditTest, ClipboardByKeysAndMessages) {
  TEdit* E = MakeEdit("alpha beta");
  E->Perform(EM_SETSEL, 0, 5);
  Key('C', {ssCtrl});
  EXPECT_EQ(Clipboard()->AsText(), "alpha");
  EXPECT_EQ(E->Text(), "alpha beta");
  Key(VK_END);
  Key('V', {ssCtrl});
  EXPECT_EQ(E->Text(), "alpha betaalpha");
  // Positions 0 to 6 cover "alpha " with its blank, so the cut leaves "betaalpha" and the later
  // paste at the start restores the whole text.
  E->Perform(EM_SETSEL, 0, 6);
  Key('X', {ssCtrl});
  EXPECT_EQ(Clipboard()->AsText(), "alpha ");
  EXPECT_EQ(E->Text(), "betaalpha");
  Key(VK_HOME);
  Key(VK_INSERT, {ssShift});
  EXPECT_EQ(E->Text(), "alpha betaalpha");
  E->Perform(EM_SETSEL, 0, 5);
  Key(VK_DELETE, {ssShift});  // cut
  EXPECT_EQ(E->Text(), " betaalpha");
  E->Perform(EM_SETSEL, 0, 1);
  Key(VK_INSERT, {ssCtrl});  // copy
  EXPECT_EQ(Clipboard()->AsText(), " ");
  E->SelectAll();
  // WM_CLEAR deletes the selection, here the whole text because of SelectAll just before.
  E->Perform(WM_CLEAR, 0, 0);
  EXPECT_EQ(E->Text(), "");
}

TEST_F(EditTest, APasteIntoAOneLineEditStopsAtTheFirstLineBreak) {
  TEdit* E = MakeEdit();
  // Each pair holds the clipboard text and what may arrive. LF, CR LF and a lone CR all end the
  // paste, and a break in first place leaves nothing to insert.
  const char* Cases[][2] = {
      {"first\nsecond", "first"}, {"a\r\nb", "a"}, {"x\ry", "x"},
      {"\nnone", ""},             {"plain", "plain"}};
  for (auto& C : Cases) {
    SCOPED_TRACE(C[0]);
    E->SetText("");
    Clipboard()->SetAsText(C[0]);
    E->PasteFromClipboard();
    EXPECT_EQ(E->Text(), C[1]);
  }
}

TEST_F(EditTest, UndoIsOneLevelAndRedoesWhenRepeated) {
  TEdit* E = MakeEdit("base");
  EXPECT_FALSE(E->CanUndo());
  Key(VK_END);
  Type("x");
  EXPECT_TRUE(E->CanUndo());
  Key('Z', {ssCtrl});
  EXPECT_EQ(E->Text(), "base");
  EXPECT_EQ(E->SelStart(), 4);
  // There is a single level, and undoing swaps the current text with the kept one. The first undo
  // gave "base", this one gives "basex" back, and the Alt+Backspace below swaps once more.
  E->Undo();
  EXPECT_EQ(E->Text(), "basex");
  // Alt+Backspace undoes too.
  InjectKey(VK_BACK, {ssAlt});
  RunUntilIdle();
  EXPECT_EQ(E->Text(), "base");
  E->ClearUndo();
  EXPECT_FALSE(E->CanUndo());
  // With the undo cleared this has nothing to swap and must leave the text alone.
  E->Undo();
  EXPECT_EQ(E->Text(), "base");
}

TEST_F(EditTest, ReadOnlyMaxLengthCharCaseAndPassword) {
  TEdit* E = MakeEdit("ro");
  E->SetReadOnly(true);
  // The beep counter runs on across calls, so the checks compare against this starting value. The
  // refused "z" and Backspace make 2, the refused paste 3, and the character over MaxLength 4.
  Integer Beeps = MessageBeepCount();
  Key(VK_END);
  Type("z");
  Key(VK_BACK);
  EXPECT_EQ(E->Text(), "ro");
  EXPECT_EQ(MessageBeepCount(), Beeps + 2);
  Clipboard()->SetAsText("paste");
  E->PasteFromClipboard();  // refused too
  EXPECT_EQ(E->Text(), "ro");
  EXPECT_EQ(MessageBeepCount(), Beeps + 3);
  E->SelectAll();
  E->CopyToClipboard();  // copying out of a read-only edit is fine
  EXPECT_EQ(Clipboard()->AsText(), "ro");
  E->SetReadOnly(false);

  E->SetMaxLength(4);
  Key(VK_END);
  // "ro" already uses two of the four places, so "a" and "b" go in and only "c" is refused.
  Type("abc");
  EXPECT_EQ(E->Text(), "roab");
  EXPECT_EQ(MessageBeepCount(), Beeps + 4);  // the 'c' did not fit
  E->SetText("");
  Clipboard()->SetAsText("123456");
  E->PasteFromClipboard();  // cut to what fits
  EXPECT_EQ(E->Text(), "1234");
  // Zero means no limit; with the old limit of 4 the "q" typed further down could not make a text
  // of six characters.
  E->SetMaxLength(0);

  E->SetCharCase(ecUpperCase);
  EXPECT_EQ(E->Text(), "1234");
  E->SetText("mixed");
  EXPECT_EQ(E->Text(), "MIXED");
  // SetText left the caret at 0, so the letter goes in front, and it is converted to upper case
  // like the rest.
  Type("q");
  EXPECT_EQ(E->Text(), "QMIXED");
  E->SetCharCase(ecLowerCase);
  EXPECT_EQ(E->Text(), "qmixed");

  E->SetPasswordChar(U'*');
  E->SelectAll();
  Clipboard()->SetAsText("kept");
  E->CopyToClipboard();  // a password never leaves the edit
  // The cut is refused as a whole: it neither fills the clipboard nor deletes the selected text.
  E->CutToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), "kept");
  EXPECT_EQ(E->Text(), "qmixed");
  EXPECT_TRUE(GetWindowStyle(E->Handle()) & ES_PASSWORD);
}

TEST_F(EditTest, MouseSelectsAndPlacesTheCaret) {
  TEdit* E = MakeEdit("hello world");
  E->SelectAll();
  TPoint P = At(E, E->CharX(2), 8);  // on the boundary before the first 'l'
  InjectClick(P.X, P.Y);
  RunUntilIdle();
  EXPECT_EQ(E->SelStart(), 2);
  EXPECT_EQ(E->SelLength(), 0);
  // Drag from boundary 0 to boundary 5.
  TPoint A = At(E, E->CharX(0), 8), B = At(E, E->CharX(5), 8);
  InjectMouseMove(A.X, A.Y);
  InjectMouseDown(nmbLeft, A.X, A.Y);
  InjectMouseMove(B.X, B.Y, {ssLeft});
  InjectMouseUp(nmbLeft, B.X, B.Y);
  RunUntilIdle();
  EXPECT_EQ(E->SelText(), "hello");
  // Shift+click extends from the anchor.
  TPoint C = At(E, E->CharX(8), 8);
  // The anchor is still boundary 0, where the drag began, so extending to boundary 8 gives "hello
  // wo" and not just the part after "hello".
  InjectClick(C.X, C.Y, nmbLeft, {ssShift});
  RunUntilIdle();
  EXPECT_EQ(E->SelText(), "hello wo");
  // A double click selects the word (later than a double-click time after the last click).
  Headless().Advance(GetDoubleClickTime() + 1);
  TPoint D = At(E, E->CharX(8), 8);
  // Boundary 8 lies inside "world", which runs from 6 to 11, so the word on both sides of the
  // pointer is taken.
  InjectDoubleClick(D.X, D.Y);
  RunUntilIdle();
  EXPECT_EQ(E->SelText(), "world");
}

TEST_F(EditTest, EnteringSelectsAllUnlessAClickPlacesTheCaret) {
  // Two edits are needed to move the focus between, so this test builds its own instead of calling
  // MakeEdit.
  Form = MakeForm();
  auto* A = New<TEdit>(Form);
  A->SetParent(Form);
  A->SetBounds(10, 10, 100, 21);
  auto* B = New<TEdit>(Form);
  B->SetParent(Form);
  B->SetBounds(10, 40, 100, 21);
  B->SetText("tabbed");
  A->SetFocus();
  RunUntilIdle();
  Key(VK_TAB);
  EXPECT_TRUE(B->Focused());
  EXPECT_EQ(B->SelLength(), 6);
  B->SetAutoSelect(false);
  A->SetFocus();
  RunUntilIdle();
  // Drops the selection left from the first visit. Without it the six characters could still be
  // selected on return, and the check could not tell that from selecting on entry.
  B->SetSelStart(0);
  Key(VK_TAB);
  EXPECT_EQ(B->SelLength(), 0);
  B->SetAutoSelect(true);
  A->SetFocus();
  RunUntilIdle();
  TPoint P = At(B, B->CharX(3), 8);
  // AutoSelect is on again, yet the focus now comes from a click, and the click's caret position
  // has to win over selecting everything.
  InjectClick(P.X, P.Y);
  RunUntilIdle();
  EXPECT_TRUE(B->Focused());
  EXPECT_EQ(B->SelLength(), 0);
  EXPECT_EQ(B->SelStart(), 3);
}

TEST_F(EditTest, ScrollsHorizontallyToKeepTheCaretInView) {
  TEdit* E = MakeEdit();
  E->SetWidth(60);
  Type("a rather long line that cannot fit");
  EXPECT_GT(E->ScrollX(), 0);
  // CharX already takes the scrolling into account, which is why it can be compared directly with
  // the edges of EditRect.
  Integer X = E->CharX(E->SelStart());
  TRect R = E->EditRect();
  EXPECT_GE(X, R.Left);
  EXPECT_LT(X, R.Right);
  Key(VK_HOME);
  EXPECT_EQ(E->ScrollX(), 0);
  // Setting the selection by message also scrolls to the caret, not only typing and the keys.
  E->Perform(EM_SETSEL, static_cast<WPARAM>(INT_MAX), -1);
  EXPECT_GT(E->ScrollX(), 0);
  // A new text puts the caret at the start and takes the scroll position back to 0 with it.
  E->SetText("short");
  EXPECT_EQ(E->ScrollX(), 0);
}

TEST_F(EditTest, FrameFollowsCtl3DAndBorderStyle) {
  TEdit* E = MakeEdit("x");
  EXPECT_TRUE(GetWindowExStyle(E->Handle()) & WS_EX_CLIENTEDGE);
  EXPECT_FALSE(GetWindowStyle(E->Handle()) & WS_BORDER);
  // The frame comes from one of two style bits: the sunken edge with Ctl3D, the plain border
  // without it. bsNone further down removes the plain border as well.
  E->SetCtl3D(false);
  EXPECT_FALSE(GetWindowExStyle(E->Handle()) & WS_EX_CLIENTEDGE);
  EXPECT_TRUE(GetWindowStyle(E->Handle()) & WS_BORDER);
  E->SetBorderStyle(bsNone);
  EXPECT_FALSE(GetWindowStyle(E->Handle()) & WS_BORDER);
  EXPECT_EQ(E->Text(), "x");  // the text survives the new window
  EXPECT_EQ(E->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS, DLGC_WANTCHARS);
}

TEST_F(EditTest, PaintsSelectionAndText) {
  TEdit* E = MakeEdit("WWWW");
  // Fixes the background to white, so the last pixel check does not depend on the system colours.
  E->SetColor(static_cast<TColor>(0xFFFFFF));
  E->SelectAll();
  RunUntilIdle();
  Integer X = (E->CharX(0) + E->CharX(4)) / 2;
  // The client origin inside the window is the 2-pixel sunken frame.
  EXPECT_EQ(static_cast<COLORREF>(WindowPixel(E->Handle(), X + 2, 4)), ColorToRGB(clHighlight));
  E->SetSelStart(0);
  RunUntilIdle();
  // Ten pixels past the end of the last letter there is only background, and it must be white once
  // the selection is gone.
  Integer Right = E->CharX(4) + 10;
  EXPECT_EQ(WindowPixel(E->Handle(), Right + 2, 8), 0xFFFFFF);
}

// ---- the mask edit ----
TEST_F(EditTest, MaskEditTypesThroughItsMask) {
  auto* E = MakeEdit<TMaskEdit>();
  E->SetEditMask("000-000-0000;1;_");
  EXPECT_EQ(E->EditText(), "___-___-____");
  E->SetSelStart(0);
  Integer Beeps = MessageBeepCount();
  // The caret passes over the literals by itself: 555 fills the first group, x is refused with a
  // beep and moves nothing, and 1 and 2 land after the dash, which leaves the caret at 6.
  Type("555x12");
  EXPECT_EQ(MessageBeepCount(), Beeps + 1);  // the letter is refused
  EXPECT_EQ(E->EditText(), "555-12_-____");
  EXPECT_EQ(E->SelStart(), 6);
  EXPECT_FALSE(E->Validate());
  Key(VK_BACK);
  EXPECT_EQ(E->EditText(), "555-1__-____");
  Key(VK_HOME);
  Key(VK_DELETE);
  EXPECT_EQ(E->EditText(), "_55-1__-____");
  Key(VK_END);
  Clipboard()->SetAsText("5551234567");
  E->SelectAll();
  // The pasted digits have no dashes; the mask puts them in the editable positions and steps over
  // its literals.
  E->PasteFromClipboard();
  EXPECT_EQ(E->EditText(), "555-123-4567");
  EXPECT_EQ(E->Text(), "555-123-4567");
  EXPECT_TRUE(E->Validate());
  Key('Z', {ssCtrl});  // undo goes back, and Text follows
  // In Text each empty position becomes a space and the dashes are kept, since the mask's second
  // field is 1. The spaces at the end are cut off, but the one at the start stays.
  EXPECT_EQ(E->Text(), " 55-1  -");
  EXPECT_EQ(E->EditText(), "_55-1__-____");
}

TEST_F(EditTest, MaskEditTextAndEditText) {
  auto* E = MakeEdit<TMaskEdit>("12:30");
  E->SetEditMask("!99:99:99;1;0");
  // The text from before is fed through the new mask. "12:30" fills four positions and the seconds
  // show the mask's blank character, which is 0 here.
  EXPECT_EQ(E->EditText(), "12:30:00");
  E->SetText("08:15:00");
  EXPECT_EQ(E->EditText(), "08:15:00");
  E->SetEditText("23:59:59");
  EXPECT_EQ(E->Text(), "23:59:59");
  // A second field of 0 keeps the literals out of Text, so it gives 5551234 while EditText shows
  // 555-1234.
  E->SetEditMask("000-0000;0;_");
  E->SetText("5551234");
  EXPECT_EQ(E->EditText(), "555-1234");
  EXPECT_EQ(E->Text(), "5551234");
  E->SetEditMask("");  // back to a plain edit keeping the text
  EXPECT_EQ(E->Text(), "5551234");
  Type("9");
  EXPECT_EQ(E->Text(), "95551234");
}

TEST_F(EditTest, MaskEditChecksOnExitAndEscapeResets) {
  auto* E = MakeEdit<TMaskEdit>();
  E->SetEditMask("00:00;1;_");
  E->SetText("12:34");
  EXPECT_NO_THROW(E->ValidateEdit());
  // Position 3 is the first digit after the colon, so Delete blanks the 3 and leaves "12:_4". The
  // other characters do not move up.
  E->SetSelStart(3);
  Key(VK_DELETE);
  EXPECT_EQ(E->EditText(), "12:_4");
  EXPECT_TRUE(E->Modified());
  try {
    E->ValidateEdit();
    FAIL() << "no exception";
  } catch (const EDBEditError& Ex) {
    EXPECT_EQ(Ex.Message(), SMaskEditErr);
  }
  EXPECT_EQ(E->SelStart(), 3);  // the caret on the empty required position
  // The message is sent directly instead of moving the focus, so that the exception comes back
  // through Perform to the check.
  EXPECT_THROW(E->Perform(CM_EXIT, 0, 0), EDBEditError);
  Key(VK_ESCAPE);  // back to the text set last
  EXPECT_EQ(E->EditText(), "12:34");
  EXPECT_FALSE(E->Modified());
  EXPECT_NO_THROW(E->Perform(CM_EXIT, 0, 0));
}

// ---- loading from a form text ----
class TEditForm : public TForm {
 public:
  explicit TEditForm(TComponent* AOwner) : TForm(AOwner) {}
  // The class record is built once, on the first call, and shared after that. Registering
  // NameChange by name is what lets the line "OnChange = NameChange" in the form text find the
  // method.
  static TClass StaticClass() {
    static TClass C = TClassBuilder<TEditForm>("TEditForm", TForm::StaticClass())
                          .Method<&TEditForm::NameChange>("NameChange")
                          .Build();
    return C;
  }
  TClass ClassType() const override { return StaticClass(); }
  void NameChange(TObject*) { ++Changes; }
  // Counts the events that reach the form's own handler; it is separate from the fixture's
  // Changes, which this form never touches.
  Integer Changes = 0;
};

const char* kEditFormText = R"(object EditForm: TEditForm
  Left = 20
  Top = 20
  Width = 300
  Height = 160
  Caption = 'Edits'
  object NameEdit: TEdit
    Left = 8
    Top = 8
    Width = 150
    Height = 21
    CharCase = ecUpperCase
    MaxLength = 10
    TabOrder = 0
    Text = 'abc'
    OnChange = NameChange
  end
  object Secret: TEdit
    Left = 8
    Top = 40
    Width = 150
    Height = 21
    Ctl3D = False
    PasswordChar = '*'
    ReadOnly = True
    TabOrder = 1
  end
  object Phone: TMaskEdit
    Left = 8
    Top = 72
    Width = 150
    Height = 21
    EditMask = '000-000-0000;1;_'
    TabOrder = 2
    Text = '555-123-4567'
  end
end
)";

TEST_F(EditTest, EditsLoadFromAFormText) {
  // Both registrations and the resource have to be in place before the form is made: its
  // constructor looks up the text under the class name and creates the child edits from their
  // class names.
  RegisterStdEditClasses();
  RegisterClasses({TEditForm::StaticClass()});
  RegisterComponentResource("TEditForm", kEditFormText);
  auto* F = New<TEditForm>(nullptr);
  // The form has no owner, so it is handed to the fixture's list.
  FOwned.push_back(F);
  auto* Name = dynamic_cast<TEdit*>(F->FindComponent("NameEdit"));
  auto* Secret = dynamic_cast<TEdit*>(F->FindComponent("Secret"));
  auto* Phone = dynamic_cast<TMaskEdit*>(F->FindComponent("Phone"));
  ASSERT_TRUE(Name && Secret && Phone);
  // The stored 'abc' comes out in upper case, so CharCase applies to loaded text as well as to
  // typed text.
  EXPECT_EQ(Name->Text(), "ABC");
  EXPECT_EQ(Name->CharCase(), ecUpperCase);
  EXPECT_EQ(Name->MaxLength(), 10);
  EXPECT_EQ(Secret->PasswordChar(), U'*');
  EXPECT_TRUE(Secret->ReadOnly());
  EXPECT_FALSE(Secret->Ctl3D());
  EXPECT_EQ(Phone->EditMask(), "000-000-0000;1;_");
  EXPECT_EQ(Phone->EditText(), "555-123-4567");
  F->Show();
  RunUntilIdle();
  Name->SetFocus();
  RunUntilIdle();
  Key(VK_END);
  Type("d");
  EXPECT_EQ(Name->Text(), "ABCD");
  // The typed "d" has to arrive at the form's NameChange. The check asks for at least one call, so
  // it does not depend on whether loading the text fires the event too.
  EXPECT_GE(F->Changes, 1);
  EXPECT_TRUE(GetWindowStyle(Secret->Handle()) & WS_BORDER);
  // A picture of the form for a reader to look at (kept in the test's temporary folder).
  Phone->SetFocus();
  Phone->Perform(EM_SETSEL, 4, 7);
  RunUntilIdle();
  EXPECT_TRUE(DumpWindowPNG(F->Handle(), ::testing::TempDir() + "lu_edits_form.png"));
}

}  // namespace

namespace {

TEST_F(EditTest, EditsWriteAndReadBackTheirProperties) {
  RegisterStdEditClasses();
  auto* E = New<TMaskEdit>(nullptr);
  FOwned.push_back(E);
  E->SetName("Code");
  E->SetEditMask("000-0000;0;_");
  E->SetText("5551234");
  E->SetMaxLength(12);
  E->SetCharCase(ecLowerCase);
  E->SetPasswordChar(U'#');
  E->SetAutoSelect(false);
  // The written Text is '5551234' without the dash, because the mask saves no literals. Reading it
  // back into a second, fresh control must bring the dash back into EditText.
  String Text = ComponentToString(E, true);
  EXPECT_NE(Text.find("EditMask = '000-0000;0;_'"), String::npos) << Text;
  EXPECT_NE(Text.find("Text = '5551234'"), String::npos) << Text;
  EXPECT_EQ(Text.find("HideSelection"), String::npos) << Text;  // defaults are not written
  auto* R = New<TMaskEdit>(nullptr);
  FOwned.push_back(R);
  StringToComponent(Text, R, true);
  EXPECT_EQ(R->EditMask(), "000-0000;0;_");
  EXPECT_EQ(R->EditText(), "555-1234");
  EXPECT_EQ(R->Text(), "5551234");
  EXPECT_EQ(R->MaxLength(), 12);
  EXPECT_EQ(R->CharCase(), ecLowerCase);
  EXPECT_EQ(R->PasswordChar(), U'#');
  EXPECT_FALSE(R->AutoSelect());
}

}  // namespace

namespace {

// ---- the multi-line mode ----
class MemoTest : public EditTest {
 protected:
  // Turns the one-line edit from MakeEdit into a memo. Mode, wrapping and the larger size are set
  // before the text, so the text is laid out under its final settings from the start.
  TEdit* MakeMemo(const String& Text, bool Wrap) {
    TEdit* E = MakeEdit();
    E->SetMultiLine(true);
    E->SetWordWrap(Wrap);
    E->SetBounds(10, 10, 200, 100);
    E->SetText(Text);
    E->SetFocus();
    RunUntilIdle();
    return E;
  }
};

TEST_F(MemoTest, ReturnBreaksTheLineAndArrowsMoveByLines) {
  TEdit* E = MakeMemo("", false);
  EXPECT_TRUE(GetWindowStyle(E->Handle()) & ES_MULTILINE);
  EXPECT_EQ(E->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, DLGC_WANTALLKEYS);
  Type("abc");
  Key(VK_RETURN);
  Type("de");
  EXPECT_EQ(E->Text(), "abc\nde");
  EXPECT_EQ(E->Perform(EM_GETLINECOUNT, 0, 0), 2);
  Key(VK_UP);  // same x on the line above
  EXPECT_EQ(E->SelStart(), 2);
  Key(VK_END);
  EXPECT_EQ(E->SelStart(), 3);
  // From 3, the end of "abc", the caret goes to the end of the shorter second line at 6, so the
  // selection is the break and "de".
  Key(VK_DOWN, {ssShift});
  EXPECT_EQ(E->SelText(), "\nde");
  // Home goes to the start of the current line, not of the text. That is 4, because "abc" and its
  // one-character break come before it.
  Key(VK_HOME);
  EXPECT_EQ(E->SelStart(), 4);
  Key(VK_UP);
  Key(VK_UP);  // past the first line: to the start
  EXPECT_EQ(E->SelStart(), 0);
  Key(VK_END, {ssCtrl});
  EXPECT_EQ(E->SelStart(), 6);
  // A paste keeps its line breaks here.
  Clipboard()->SetAsText("x\ny");
  E->PasteFromClipboard();
  EXPECT_EQ(E->Text(), "abc\ndex\ny");
  EXPECT_EQ(E->Perform(EM_GETLINECOUNT, 0, 0), 3);
  // Tab is text only when wanted.
  E->Perform(WM_CHAR, VK_TAB, 0);
  EXPECT_EQ(E->Text(), "abc\ndex\ny");
  E->SetWantTabs(true);
  E->Perform(WM_CHAR, VK_TAB, 0);
  EXPECT_EQ(E->Text(), "abc\ndex\ny\t");
}

TEST_F(MemoTest, CrLfIsOneLineBreak) {
  TEdit* E = MakeMemo("ab\r\ncd", false);
  EXPECT_EQ(E->Lines().size(), 2u);
  // Positions count CR and LF separately, so the second line starts at 4. The keys must still
  // treat the pair as one step, and never leave the caret at 3 between them.
  E->SetSelStart(4);
  Key(VK_BACK);  // takes CR and LF together
  EXPECT_EQ(E->Text(), "abcd");
  E->SetText("ab\r\ncd");
  E->SetSelStart(2);
  Key(VK_RIGHT);  // over the whole break
  EXPECT_EQ(E->SelStart(), 4);
  Key(VK_LEFT);
  EXPECT_EQ(E->SelStart(), 2);
  Key(VK_DELETE);
  EXPECT_EQ(E->Text(), "abcd");
}

TEST_F(MemoTest, WordWrapBreaksAtBlanksThatFit) {
  TEdit* E = MakeMemo("", true);
  String Long;
  for (int I = 0; I < 12; ++I) Long += "word ";
  E->SetText(Long);
  std::vector<TEditLine> L = E->Lines();
  ASSERT_GT(L.size(), 1u);
  Integer Width = E->EditRect().Width();
  // Start and Length of a line count characters, not bytes, so the pieces are cut from the decoded
  // text.
  std::u32string D = TextToChars(Long);
  // A canvas with the edit's font measures the pieces apart from the edit's own layout, so a wrong
  // line width in the wrapping cannot confirm itself.
  auto* Measure = new TCanvas();
  Measure->Font()->Assign(E->Font());
  for (size_t K = 0; K < L.size(); ++K) {
    String Piece = CharsToText(
        D.substr(static_cast<size_t>(L[K].Start), static_cast<size_t>(L[K].Length)));
    EXPECT_LE(Measure->TextWidth(Piece), Width) << Piece;
    // The last line ends with the text rather than with a wrap, so it is left out of this check.
    if (K + 1 < L.size()) {
      EXPECT_EQ(Piece.back(), ' ') << Piece;  // cut after a blank
    }
  }
  FreeObject(Measure);
  E->Perform(EM_SETSEL, 3, 30);
  RunUntilIdle();
  EXPECT_TRUE(DumpWindowPNG(Form->Handle(), ::testing::TempDir() + "lu_edits_memo.png"));
  // Without wrapping it is one line.
  E->SetWordWrap(false);
  EXPECT_EQ(E->Lines().size(), 1u);
}

TEST_F(MemoTest, ScrollsVerticallyAndByTheScrollBar) {
  TEdit* E = MakeMemo("", false);
  E->SetScrollBars(ssVertical);
  EXPECT_TRUE(GetWindowStyle(E->Handle()) & WS_VSCROLL);
  String T;
  // Thirty lines that each end in a break make 31, the last one empty. Their numbers run from 0 to
  // 30, which is why the scroll bar's nMax is expected to be 30.
  for (int I = 0; I < 30; ++I) T += "line " + std::to_string(I) + "\n";
  E->SetText(T);
  E->Perform(EM_SETSEL, static_cast<WPARAM>(INT_MAX), -1);
  EXPECT_GT(E->TopLine(), 0);
  TScrollInfo SI;
  SI.fMask = SIF_ALL;
  GetScrollInfo(E->Handle(), SB_VERT, SI);
  EXPECT_EQ(SI.nMax, 30);
  EXPECT_EQ(SI.nPos, E->TopLine());
  E->Perform(WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(E->TopLine(), 0);
  E->Perform(WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(E->TopLine(), 1);
  EXPECT_EQ(E->SelStart(), E->TextLength());  // scrolling leaves the caret alone
  // A click picks the line under the pointer.
  TPoint P = E->CharPos(E->Lines()[3].Start);
  TPoint S = At(E, P.X, P.Y + 2);
  InjectClick(S.X, S.Y);
  RunUntilIdle();
  EXPECT_EQ(E->SelStart(), E->Lines()[3].Start);
  // Scrolled away from the caret, EM_SCROLLCARET brings its line back into view.
  E->Perform(WM_VSCROLL, SB_BOTTOM, 0);
  // Makes sure the caret's line really is above the view; otherwise EM_SCROLLCARET would have
  // nothing to do.
  ASSERT_GT(E->TopLine(), 3);
  EXPECT_EQ(E->Perform(EM_SCROLLCARET, 0, 0), 1);
  EXPECT_EQ(E->TopLine(), 3);
  EXPECT_EQ(E->SelStart(), E->Lines()[3].Start);
}

}  // namespace
