// The stock dialogs: message boxes answered from the loop script, their layout, and the file,
// picture and colour dialogs over a temporary folder.
#include "ui_fixture.h"

#include <filesystem>
#include <fstream>

#include "platform/classes/compstream.h"
#include "platform/classes/stringlist.h"
#include "platform/graphics/graphic.h"
#include "platform/rtl/files.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/stdedits.h"

namespace {

// Fixture for dialogs that run their own loop. Such a call returns only once it is answered, so a
// test first queues steps with PushLoopStep and then opens the dialog, whose loop runs them in
// order. The steps inject keys or clicks and copy what they see into locals, which are checked
// after the call has returned.
class DialogsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RegisterStockControls();
  }
  void TearDown() override {
    // The help handler and the title are shared by all tests. A handler may also hold references
    // to locals of the finished test, so it is removed here even when the test stopped early.
    SetMessageDlgHelpHandler(nullptr);
    Application->SetTitle("");
    UiTest::TearDown();
  }
  // The message box now open (the active form).
  static TMessageForm* Box() { return dynamic_cast<TMessageForm*>(Screen->ActiveCustomForm()); }
  static std::vector<String> Captions(TMessageForm* F) {
    std::vector<String> R;
    for (Integer I = 0; I < F->ButtonCount(); ++I) R.push_back(F->Buttons(I)->Caption());
    return R;
  }
  static void ClickButton(TButton* B) {
    // InjectClick takes screen coordinates, so a point just inside the button is converted first.
    TPoint P = B->ClientToScreen(TPoint{5, 5});
    InjectClick(P.X, P.Y);
  }
};

// ---- message boxes ---------------------------------------------------------------------

TEST_F(DialogsTest, MessageBoxAnswersByFlagSet) {
  // Each row gives the flags, the keys to press, the expected answer and the button captions from
  // left to right. With {VK_RIGHT, VK_RETURN} on Yes/No, the first step moves the focus to No and
  // the second clicks it, giving IDNO.
  struct Case {
    UINT Flags;
    std::vector<Word> Keys;  // pressed one per script step
    Integer Expect;
    std::vector<String> Buttons;
  } Cases[] = {
      {MB_OK, {VK_RETURN}, IDOK, {"OK"}},
      {MB_OK, {VK_ESCAPE}, IDOK, {"OK"}},
      {MB_OKCANCEL, {VK_RETURN}, IDOK, {"OK", "Cancel"}},
      {MB_OKCANCEL, {VK_ESCAPE}, IDCANCEL, {"OK", "Cancel"}},
      {MB_YESNO, {VK_RETURN}, IDYES, {"&Yes", "&No"}},
      {MB_YESNO, {VK_ESCAPE}, IDNO, {"&Yes", "&No"}},
      {MB_YESNO, {'N'}, IDNO, {"&Yes", "&No"}},
      {MB_YESNOCANCEL | MB_DEFBUTTON2, {VK_RETURN}, IDNO, {"&Yes", "&No", "Cancel"}},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, {VK_RETURN}, IDCANCEL, {"&Yes", "&No", "Cancel"}},
      {MB_YESNOCANCEL, {VK_ESCAPE}, IDCANCEL, {"&Yes", "&No", "Cancel"}},
      {MB_RETRYCANCEL, {'R'}, IDRETRY, {"&Retry", "Cancel"}},
      // Arrows and Tab move the focus; Return then clicks the focused button.
      {MB_YESNO, {VK_RIGHT, VK_RETURN}, IDNO, {"&Yes", "&No"}},
      {MB_OKCANCEL, {VK_TAB, VK_RETURN}, IDCANCEL, {"OK", "Cancel"}},
      // Abort/Retry/Ignore has no Escape answer: Escape leaves it open.
      {MB_ABORTRETRYIGNORE, {VK_ESCAPE, 'I'}, IDIGNORE, {"&Abort", "&Retry", "&Ignore"}},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, {VK_RETURN}, IDRETRY, {"&Abort", "&Retry", "&Ignore"}},
      // A default button beyond the set falls back to the first.
      {MB_OKCANCEL | MB_DEFBUTTON3, {VK_RETURN}, IDOK, {"OK", "Cancel"}},
  };
  for (const Case& C : Cases) {
    std::vector<String> Seen;
    // One step per key lets the box handle a key before the next is sent. K is copied because the
    // loop variable has moved on by the time the steps run; the other captures outlive the
    // MessageBox call that runs them.
    for (size_t K = 0; K < C.Keys.size(); ++K)
      PushLoopStep([&, K] {
        if (K == 0 && Box()) Seen = Captions(Box());
        InjectKey(C.Keys[K]);
      });
    EXPECT_EQ(MessageBox(0, "Text", "Caption", C.Flags), C.Expect) << C.Flags;
    EXPECT_EQ(Seen, C.Buttons) << C.Flags;
    // A step left over would mean the box closed too early, and it would then run inside the next
    // case's box.
    EXPECT_EQ(LoopStepsLeft(), 0) << C.Flags;
    EXPECT_EQ(Box(), nullptr) << "the box is gone";
  }
}

TEST_F(DialogsTest, MessageBoxShowsIconCaptionAndTakesMouseClicks) {
  struct Case {
    UINT Flags;
    TMsgIcon Icon;
  } Cases[] = {
      {MB_ICONSTOP, miError},           {MB_ICONERROR, miError},
      {MB_ICONHAND, miError},           {MB_ICONQUESTION, miQuestion},
      {MB_ICONWARNING, miWarning},      {MB_ICONEXCLAMATION, miWarning},
      {MB_ICONINFORMATION, miInformation}, {MB_ICONASTERISK, miInformation},
      {0, miNone},
  };
  for (const Case& C : Cases) {
    TMsgIcon Icon = miNone;
    String Caption;
    PushLoopStep([&] {
      Icon = Box()->Icon();
      Caption = Box()->Caption();
      // Button 1 is Cancel in the OK/Cancel set. OK is the default there, so IDCANCEL can only
      // come from the click.
      ClickButton(Box()->Buttons(1));
    });
    EXPECT_EQ(MessageBox(0, "Question?", "", C.Flags | MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(Icon, C.Icon) << C.Flags;
    EXPECT_EQ(Caption, "Error") << "an empty caption";
  }
}

TEST_F(DialogsTest, TheCloseBoxAnswersLikeEscape) {
  // Asks the active native window to close, as the user does with the close box, without sending
  // any key.
  PushLoopStep([] { Headless().RequestClose(Headless().ActiveNative()); });
  EXPECT_EQ(MessageBox(0, "Save?", "Q", MB_YESNOCANCEL), IDCANCEL);
  PushLoopStep([] { Headless().RequestClose(Headless().ActiveNative()); });
  EXPECT_EQ(MessageBox(0, "Save?", "Q", MB_YESNO), IDNO);
  // Without an Escape answer the box stays until a button is chosen.
  bool StillOpen = false;
  PushLoopStep([] { Headless().RequestClose(Headless().ActiveNative()); });
  // This step can see a box only if the close request before it was ignored. The A key then picks
  // Abort and ends the call.
  PushLoopStep([&] {
    StillOpen = Box() != nullptr;
    InjectKey('A');
  });
  EXPECT_EQ(MessageBox(0, "Failed.", "Q", MB_ABORTRETRYIGNORE), IDABORT);
  EXPECT_TRUE(StillOpen);
}

TEST_F(DialogsTest, AnUnansweredBoxFailsTheTestInsteadOfWaiting) {
  // No step is queued, so nothing could ever close the box; the loop throws instead of hanging the
  // test run.
  EXPECT_THROW(MessageBox(0, "Nobody answers", "Q", MB_OK), ELocalLoopStuck);
  EXPECT_EQ(Box(), nullptr);
  EXPECT_EQ(Screen->FormCount(), 0) << "the box was freed";
}

TEST_F(DialogsTest, LinesBreakAtLineEndsAndTallerBoxesHoldMoreLines) {
  // CR LF together, a lone LF and a lone CR each count as one break. Two CR LF pairs in a row
  // therefore leave one empty line between Gap and After, not three.
  struct Case {
    const char* Text;
    std::vector<String> Lines;
  } Cases[] = {
      {"One line", {"One line"}},
      {"First\r\nSecond", {"First", "Second"}},
      {"First\nSecond\rThird", {"First", "Second", "Third"}},
      {"Gap\r\n\r\nAfter", {"Gap", "", "After"}},
      {"", {""}},
  };
  for (const Case& C : Cases) {
    // CreateMessageDialog only builds the box without running it, so no loop step is needed and
    // the caller has to free it.
    TMessageForm* F = CreateMessageDialog(C.Text, mtInformation, {mbOK});
    EXPECT_EQ(F->Lines(), C.Lines) << C.Text;
    F->Free();
  }
  // Two lines make a taller box than one, by one line's height; the width follows the text.
  TMessageForm* One = CreateMessageDialog("Layout has been saved.", mtCustom, {mbOK});
  TMessageForm* Two = CreateMessageDialog("Layout has been saved.\r\nOpen it?", mtCustom, {mbOK});
  // The text rectangle of a one-line box is exactly one line high, which gives the unit for the
  // two comparisons below.
  Integer LineH = One->TextRect().Height();
  EXPECT_GT(LineH, 8);
  EXPECT_EQ(Two->TextRect().Height(), 2 * LineH);
  // The whole box grows by the same amount as its text, so the space around the text and the
  // buttons does not depend on the number of lines.
  EXPECT_EQ(Two->ClientHeight() - One->ClientHeight(), LineH);
  EXPECT_EQ(Two->ClientWidth(), One->ClientWidth()) << "the wider line decides the width";
  One->Free();
  Two->Free();
}

TEST_F(DialogsTest, LongTextWrapsBetweenWordsAtTheTextWidth) {
  String Long;
  // The words are numbered, from word0 to word59, so a lost, repeated or swapped word shows up
  // when the lines are joined again.
  for (Integer I = 0; I < 60; ++I) Long += (I ? " word" : "word") + IntToStr(I);
  TMessageForm* F = CreateMessageDialog(Long, mtWarning, {mbOK});
  ASSERT_GT(F->Lines().size(), 2u);
  TCanvas* C = New<TCanvas>();
  // The measuring canvas needs the box's font; with another font the widths would not be those the
  // wrapping used.
  C->Font()->Assign(F->Font());
  String Joined;
  for (const String& L : F->Lines()) {
    EXPECT_LE(C->TextWidth(L), MessageTextWidth()) << L;
    EXPECT_NE(L.front(), ' ');
    EXPECT_NE(L.back(), ' ');
    // The wrap drops the blank at each break, so one blank is put back between the lines.
    Joined += (Joined.empty() ? "" : " ") + L;
  }
  EXPECT_EQ(Joined, Long) << "words are kept whole and in order";
  EXPECT_LE(F->ClientWidth(), MessageTextWidth() + 32 + 3 * 12);
  EXPECT_LE(F->Width(), Screen->Width());
  // A word longer than a line is cut between characters.
  std::vector<String> Cut = WrapMessageText(C, String(200, 'W'), 100);
  ASSERT_GT(Cut.size(), 1u);
  String Back;
  for (const String& L : Cut) {
    EXPECT_LE(C->TextWidth(L), 100);
    Back += L;
  }
  EXPECT_EQ(Back, String(200, 'W'));
  // Multi-byte characters are never split.
  std::vector<String> Wide = WrapMessageText(C, "ДДДДДДДДДДДДДДДДДДДД", 40);
  ASSERT_GT(Wide.size(), 1u);
  // Each of these letters takes two bytes in UTF-8 and size() counts bytes, so an odd size would
  // mean that a letter was cut in half.
  for (const String& L : Wide) EXPECT_EQ(L.size() % 2, 0u) << L;
  C->Free();
  F->Free();
}

TEST_F(DialogsTest, TheBoxIsCentredOnTheActiveFormOrTheScreen) {
  TForm* Main = MakeForm();  // 100,100 300x200
  TRect Got{};
  PushLoopStep([&] {
    Got = Box()->BoundsRect();
    InjectKey(VK_RETURN);
  });
  MessageBox(0, "Centred", "C", MB_OK);
  // The form's centre is 100 + 300 / 2 = 250 across and 100 + 200 / 2 = 200 down. The tolerance of
  // 1 allows for halving an odd size.
  EXPECT_NEAR((Got.Left + Got.Right) / 2, 250, 1);
  EXPECT_NEAR((Got.Top + Got.Bottom) / 2, 200, 1);
  EXPECT_TRUE(Main->Visible());
  // With its only form hidden there is no active form left, so the box has to fall back to the
  // centre of the screen, at 400,300.
  Main->Hide();
  RunUntilIdle();
  PushLoopStep([&] {
    Got = Box()->BoundsRect();
    InjectKey(VK_RETURN);
  });
  MessageBox(0, "Centred", "C", MB_OK);
  EXPECT_NEAR((Got.Left + Got.Right) / 2, 400, 1);
  EXPECT_NEAR((Got.Top + Got.Bottom) / 2, 300, 1);
  // MessageDlgPos puts it where asked.
  PushLoopStep([&] {
    Got = Box()->BoundsRect();
    InjectKey(VK_RETURN);
  });
  MessageDlgPos("Here", mtInformation, {mbOK}, 0, 20, 30);
  EXPECT_EQ(Got.Left, 20);
  EXPECT_EQ(Got.Top, 30);
}

TEST_F(DialogsTest, MessageDlgButtonsCaptionsAndResults) {
  // Buttons is a set, so the order in which a row lists them does not matter: {mbAll, mbIgnore}
  // still shows Ignore first. An empty set, or one with Help alone, gets an OK button added.
  // mrNone in Expect marks the row whose key answers nothing, which the loop below treats apart.
  struct Case {
    TMsgDlgType Type;
    TMsgDlgButtons Buttons;
    Word Key;
    TModalResult Expect;
    const char* Caption;
    std::vector<String> Captions;
  } Cases[] = {
      {mtConfirmation, mbYesNoCancel, VK_RETURN, mrYes, "Confirm", {"&Yes", "&No", "Cancel"}},
      {mtConfirmation, {mbYes, mbNo}, VK_ESCAPE, mrNo, "Confirm", {"&Yes", "&No"}},
      {mtWarning, mbOKCancel, VK_RETURN, mrOk, "Warning", {"OK", "Cancel"}},
      {mtError, mbAbortRetryIgnore, VK_RETURN, mrRetry, "Error",
       {"&Abort", "&Retry", "&Ignore"}},
      {mtInformation, {}, VK_ESCAPE, mrOk, "Information", {"OK"}},
      {mtInformation, {mbHelp}, VK_RETURN, mrOk, "Information", {"OK", "&Help"}},
      {mtConfirmation, mbYesAllNoAllCancel, 'A', mrYesToAll, "Confirm",
       {"&Yes", "&No", "Cancel", "N&o to All", "Yes to &All"}},
      {mtConfirmation, mbYesAllNoAllCancel, 'O', mrNoToAll, "Confirm",
       {"&Yes", "&No", "Cancel", "N&o to All", "Yes to &All"}},
      // 'L' is no accelerator: Return then clicks the first button.
      {mtCustom, {mbAll, mbIgnore}, 'L', mrNone, "Tester", {"&Ignore", "&All"}},
  };
  // A box of type mtCustom has no caption of its own and takes the application's title.
  Application->SetTitle("Tester");
  for (const Case& C : Cases) {
    std::vector<String> Seen;
    String Caption;
    PushLoopStep([&] {
      Seen = Captions(Box());
      Caption = Box()->Caption();
      InjectKey(C.Key);
    });
    // Pushed for that row only, since in the others the first key already closes the box and this
    // step would be left over.
    if (C.Expect == mrNone) PushLoopStep([] { InjectKey(VK_RETURN); });  // the first button
    TModalResult R = MessageDlg("Text", C.Type, C.Buttons, 0);
    // The extra Return clicks the first button, Ignore, so that row expects mrIgnore.
    EXPECT_EQ(R, C.Expect == mrNone ? mrIgnore : C.Expect) << C.Caption;
    EXPECT_EQ(Seen, C.Captions) << C.Caption;
    EXPECT_EQ(Caption, C.Caption);
  }
}

TEST_F(DialogsTest, HelpCallsTheHandlerAndKeepsTheBoxOpen) {
  std::vector<LongInt> Calls;
  SetMessageDlgHelpHandler([&](LongInt Ctx) { Calls.push_back(Ctx); });
  // H presses Help, which does not close the box, so a second step has to answer it.
  PushLoopStep([] { InjectKey('H'); });
  PushLoopStep([] { InjectKey(VK_RETURN); });
  EXPECT_EQ(MessageDlg("Help?", mtInformation, {mbOK, mbHelp}, 42), mrOk);
  EXPECT_EQ(Calls, std::vector<LongInt>{42});
  SetMessageDlgHelpHandler(nullptr);
  PushLoopStep([] { InjectKey('H'); });
  PushLoopStep([] { InjectKey(VK_RETURN); });
  // The beep counter runs on across tests, so only the difference is compared.
  Integer Beeps = MessageBeepCount();
  EXPECT_EQ(MessageDlg("Help?", mtInformation, {mbOK, mbHelp}, 42), mrOk);
  EXPECT_EQ(MessageBeepCount(), Beeps + 1) << "no handler: a beep";
}

// Help among the buttons never becomes the default: without OK, Yes or Retry the first
// button is.
TEST_F(DialogsTest, TheDefaultButtonIsNeverHelp) {
  struct Case {
    TMsgDlgButtons Buttons;
    const char* Default;
  } Cases[] = {
      {{mbNo, mbCancel, mbHelp}, "&No"},
      {{mbAbort, mbIgnore, mbHelp}, "&Abort"},
      {{mbAll, mbHelp}, "&All"},
      {{mbCancel, mbHelp}, "Cancel"},
      {{mbYes, mbNo, mbHelp}, "&Yes"},
      {{mbRetry, mbCancel, mbHelp}, "&Retry"},
      {{mbOK, mbHelp}, "OK"},
  };
  for (const Case& C : Cases) {
    TMessageForm* F = CreateMessageDialog("Text", mtConfirmation, C.Buttons);
    // The captions of all default buttons are collected, so the check fails on two defaults or
    // none as well as on the wrong one.
    std::vector<String> Defaults;
    for (Integer I = 0; I < F->ButtonCount(); ++I)
      if (F->Buttons(I)->Default()) Defaults.push_back(F->Buttons(I)->Caption());
    EXPECT_EQ(Defaults, std::vector<String>{C.Default}) << C.Default;
    F->Free();
  }
  // Return in the box then answers that button instead of asking for help.
  std::vector<LongInt> Calls;
  SetMessageDlgHelpHandler([&](LongInt Ctx) { Calls.push_back(Ctx); });
  // Removes the handler on every way out of the test. Reset is declared after Calls and so is
  // destroyed before it; TearDown would come only once the vector the handler writes to is gone.
  struct TReset {
    ~TReset() { SetMessageDlgHelpHandler(nullptr); }
  } Reset;
  PushLoopStep([] { InjectKey(VK_RETURN); });
  // There is no OK, Yes or Retry in the set, so Return answers No, the first button.
  EXPECT_EQ(MessageDlg("Text", mtConfirmation, {mbNo, mbCancel, mbHelp}, 7), mrNo);
  EXPECT_TRUE(Calls.empty());
}

TEST_F(DialogsTest, ShowMessageAndTheApplicationUseTheBox) {
  Application->SetTitle("Demo");
  String Caption;
  std::vector<String> Lines;
  PushLoopStep([&] {
    Caption = Box()->Caption();
    Lines = Box()->Lines();
    InjectKey(VK_RETURN);
  });
  ShowMessageFmt("Saved %d rows", {3});
  EXPECT_EQ(Caption, "Demo");
  EXPECT_EQ(Lines, std::vector<String>{"Saved 3 rows"});
  PushLoopStep([&] {
    Caption = Box()->Caption();
    InjectKey(VK_RETURN);
  });
  EXPECT_EQ(Application->MessageBox("Delete record. Are you sure?", "Demo",
                                    MB_ICONQUESTION | MB_OKCANCEL),
            IDOK);
  EXPECT_EQ(Caption, "Demo");
  // An exception in a handler shows in the box with the error icon and the title.
  TForm* F = MakeForm();
  TProbeControl* P = MakeProbe(F, 10, 10, 50, 40);
  RunUntilIdle();
  P->SetOnClick([](TObject*) { throw EConvertError("'x' is not a valid integer value"); });
  TMsgIcon Icon = miNone;
  // The step is queued before the click because the box opens inside RunUntilIdle: the click is
  // dispatched there, the handler throws, and the error box runs its own loop before that call
  // returns.
  PushLoopStep([&] {
    Icon = Box()->Icon();
    Lines = Box()->Lines();
    Caption = Box()->Caption();
    InjectKey(VK_RETURN);
  });
  TPoint S = At(P, 5, 5);
  InjectClick(S.X, S.Y);
  RunUntilIdle();
  EXPECT_EQ(Icon, miError);
  // The exception text has no full stop at its end; the application adds one before showing it.
  EXPECT_EQ(Lines, std::vector<String>{"'x' is not a valid integer value."});
  EXPECT_EQ(Caption, "Demo");
  // A modal box disables the forms behind it, so closing it must enable this one again.
  EXPECT_TRUE(F->Enabled());
  EXPECT_EQ(Screen->ActiveCustomForm(), F) << "the form is active again";
}

TEST_F(DialogsTest, TheIconsArePainted) {
  PushLoopStep([] {
    TMessageForm* B = Box();
    // The box has to be painted before its pixels can be read, so the pending messages are handled
    // inside the step.
    RunUntilIdle();
    const TRect& R = B->TextRect();
    // The error disc is red in its middle, the text area is not blank.
    Integer Mid = WindowPixel(B->Handle(), 12 + 16, 12 + 8);
    // The low byte of a colour value is its red part.
    EXPECT_EQ(Mid & 0xFF, 0xD0) << std::hex << Mid;
    bool Ink = false;
    for (Integer X = R.Left; X < R.Right && !Ink; ++X)
      for (Integer Y = R.Top; Y < R.Bottom && !Ink; ++Y)
        Ink = (WindowPixel(B->Handle(), X, Y) & 0xC0C0C0) == 0;  // dark
    EXPECT_TRUE(Ink) << "the text is drawn";
    EXPECT_TRUE(DumpWindowPNG(B->Handle(), "msgbox_error.png"));
    InjectKey(VK_RETURN);
  });
  MessageBox(0, "Something failed.\r\nThe file could not be written.", "Error",
             MB_ICONSTOP | MB_ABORTRETRYIGNORE | MB_DEFBUTTON2);
  // The other icons, for a reader to look at.
  for (UINT Icon : {MB_ICONQUESTION, MB_ICONWARNING, MB_ICONINFORMATION}) {
    PushLoopStep([Icon] {
      RunUntilIdle();
      EXPECT_TRUE(DumpWindowPNG(Box()->Handle(), "msgbox_" + IntToStr(Icon) + ".png"));
      InjectKey(VK_ESCAPE);
    });
    MessageBox(0, "Would you like to open it?", "Question", Icon | MB_YESNO);
  }
}

// ---- file dialogs ------------------------------------------------------------------------

// A temporary folder with a few files, removed afterwards:
//   a.txt  b.bmp  c.JPG  d.doc  .hidden.bmp  report.ndr  sub/inner.txt
class FileDialogsTest : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    char Tmpl[] = "/tmp/lu_dialogs_XXXXXX";
    // mkdtemp writes the folder's final name over the X characters, so the template has to be a
    // writable array and not a literal.
    ASSERT_NE(mkdtemp(Tmpl), nullptr);
    // The closing slash lets the tests form a path as Dir plus a name, and it matches the form in
    // which the dialog reports its folder.
    Dir = String(Tmpl) + "/";
    for (const char* N : {"a.txt", "b.bmp", "c.JPG", "d.doc", ".hidden.bmp", "report.ndr"})
      Touch(Dir + N);
    std::filesystem::create_directory(Dir + "sub");
    Touch(Dir + "sub/inner.txt");
    // Remembered here and compared in TearDown, so every test of this fixture also checks that its
    // dialogs leave the current folder alone.
    Cwd = GetCurrentDir();
  }
  void TearDown() override {
    EXPECT_EQ(GetCurrentDir(), Cwd) << "a dialog changed the current folder";
    std::filesystem::remove_all(Dir);
    DialogsTest::TearDown();
  }
  // The file holds a single letter, so b.bmp and c.JPG have the names of pictures but not the
  // content.
  static void Touch(const String& Name) { std::ofstream(Name) << "x"; }
  template <class D>
  D* MakeDialog() {
    auto* Dlg = New<D>(nullptr);
    // The dialog is created without an owner, so it is handed to the fixture's FOwned list
    // instead.
    FOwned.push_back(Dlg);
    Dlg->SetInitialDir(Dir);
    return Dlg;
  }
  static void ClickItem(TDialogList* L, Integer I, TShiftState Shift = {}) {
    // A row that is scrolled out of view has an empty rectangle, so the item has to be visible for
    // the click to land on it.
    TRect R = L->ItemRect(I);
    TPoint P = L->ClientToScreen(TPoint{R.Left + 10, (R.Top + R.Bottom) / 2});
    InjectClick(P.X, P.Y, nmbLeft, Shift);
  }
  static void TypeName(TFileDialogForm* F, const String& Name) {
    // The name is set at once, but the Return is only queued. The dialog acts on it after the step
    // has ended, so its effect can be seen in the next step at the earliest.
    F->NameEdit()->SetText(Name);
    InjectKey(VK_RETURN);
  }
  String Dir, Cwd;
};

TEST(FileFilterTest, ParsesEntriesAndMatchesPatterns) {
  // The bar at the end adds no fourth entry, the blank after the semicolon is dropped, and the
  // patterns keep their case.
  auto F = ParseFilter("Text|*.txt|Pictures (*.bmp;*.jpg)|*.bmp; *.JPG|All|*.*|");
  ASSERT_EQ(F.size(), 3u);
  EXPECT_EQ(F[1].Name, "Pictures (*.bmp;*.jpg)");
  EXPECT_EQ(F[1].Patterns, (std::vector<String>{"*.bmp", "*.JPG"}));
  // An entry without a pattern part accepts every name.
  EXPECT_EQ(ParseFilter("Odd").at(0).Patterns, std::vector<String>{"*"});
  EXPECT_TRUE(ParseFilter("").empty());
  // Case is ignored, and the whole name has to match. A question mark stands for exactly one
  // character, so a.htm fails against *.htm? while a.html passes. The pattern *.* also takes names
  // without a dot, such as README.
  struct Case {
    const char* Name;
    const char* Pattern;
    bool Expect;
  } Cases[] = {
      {"a.txt", "*.txt", true},       {"a.TXT", "*.txt", true},     {"a.txt.bak", "*.txt", false},
      {"photo.jpg", "*.JPG", true},    {"README", "*.*", true},      {"a.htm", "*.htm?", false},
      {"a.html", "*.htm?", true},      {"ab", "a?", true},           {"abc", "a?", false},
      {"report.ndr", "rep*.n*r", true}, {"x", "", false},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(MatchesFilePattern(C.Name, C.Pattern), C.Expect) << C.Name << " " << C.Pattern;
}

TEST_F(DialogsTest, TheDialogListMovesByKeysAndTypedLetters) {
  TForm* F = MakeForm();
  auto* L = New<TDialogList>(F);
  L->SetParent(F);
  L->SetBounds(10, 10, 150, 60);  // three rows
  L->SetItems({"alpha", "beta", "Bravo", "charlie", "delta", "echo"});
  Integer Changes = 0, Activations = 0;
  L->SetOnChange([&](TObject*) { ++Changes; });
  L->SetOnActivate([&](TObject*) { ++Activations; });
  RunUntilIdle();
  L->SetFocus();
  RunUntilIdle();
  // The steps build on each other. With nothing selected, Down goes to row 0. From beta (1), B
  // finds Bravo (2), and B again wraps round to beta; Z matches nothing and stays. From row 0,
  // Page Down moves to 2, the last of the three visible rows.
  struct Step {
    Word Key;
    TShiftState Shift;
    Integer Index;
  } Steps[] = {
      {VK_DOWN, {}, 0}, {VK_DOWN, {}, 1}, {'B', {}, 2},  {'B', {}, 1}, {'Z', {}, 1},
      {VK_END, {}, 5},  {VK_HOME, {}, 0}, {VK_NEXT, {}, 2}, {'C', {}, 3}, {VK_UP, {}, 2},
  };
  for (const Step& S : Steps) {
    InjectKey(S.Key, S.Shift);
    RunUntilIdle();
    EXPECT_EQ(L->ItemIndex(), S.Index) << S.Key;
  }
  EXPECT_EQ(Changes, 9) << "every move but the unknown letter";
  // The selected item is scrolled into view.
  InjectKey(VK_END);
  RunUntilIdle();
  // Three rows fit, so showing row 5 at the bottom puts row 5 - 3 + 1 = 3 at the top.
  EXPECT_EQ(L->TopIndex(), 3);
  EXPECT_FALSE(IsRectEmpty(L->ItemRect(5)));
  EXPECT_TRUE(IsRectEmpty(L->ItemRect(0)));
  // Return activates; without a selection it is left to the form.
  InjectKey(VK_RETURN);
  RunUntilIdle();
  EXPECT_EQ(Activations, 1);
  // Several with Shift when MultiSelect.
  L->SetMultiSelect(true);
  // Row 1 is where the selection starts; each Shift+Down extends it by one row, up to row 3.
  L->SetItemIndex(1);
  InjectKey(VK_DOWN, {ssShift});
  InjectKey(VK_DOWN, {ssShift});
  RunUntilIdle();
  EXPECT_EQ(L->SelectedIndexes(), (std::vector<Integer>{1, 2, 3}));
}

TEST_F(FileDialogsTest, OpenChoosesAFileThroughATwoPatternFilter) {
  auto* Dlg = MakeDialog<TOpenDialog>();
  Dlg->SetFilter("Text files|*.txt|Pictures|*.bmp;*.jpg|All files|*.*");
  // FilterIndex counts from 1, while the type list counts from 0, so the same entry shows up below
  // as ItemIndex 1.
  Dlg->SetFilterIndex(2);
  Dlg->SetOptions({ofHideReadOnly, ofFileMustExist, ofPathMustExist, ofEnableSizing});
  std::vector<String> Files, Folders;
  String Caption, Folder;
  PushLoopStep([&] {
    TFileDialogForm* F = Dlg->DialogForm();
    ASSERT_NE(F, nullptr);
    EXPECT_EQ(Screen->ActiveCustomForm(), F);
    Files = F->FileList()->Items();
    Folders = F->FolderList()->Items();
    Caption = F->Caption();
    Folder = F->Folder();
    EXPECT_EQ(F->TypeList()->ItemIndex(), 1);
    RunUntilIdle();
    EXPECT_TRUE(DumpWindowPNG(F->Handle(), "dialog_open.png"));
    // Row 1 of the filtered list is c.JPG, which the pattern *.jpg accepts because case is
    // ignored.
    ClickItem(F->FileList(), 1);
    InjectKey(VK_RETURN);
  });
  ASSERT_TRUE(Dlg->Execute());
  EXPECT_EQ(Files, (std::vector<String>{"b.bmp", "c.JPG"})) << "hidden files stay out";
  EXPECT_EQ(Folders, (std::vector<String>{"..", "sub"}));
  EXPECT_EQ(Caption, "Open");
  EXPECT_EQ(Folder, Dir);
  EXPECT_EQ(Dlg->FileName(), Dir + "c.JPG");
  ASSERT_EQ(Dlg->Files()->Count(), 1);
  EXPECT_EQ(Dlg->Files()->Strings(0), Dir + "c.JPG");
  EXPECT_EQ(Dlg->FilterIndex(), 2);
  // The form exists only while Execute runs, which is why every step fetches it from the dialog
  // anew.
  EXPECT_EQ(Dlg->DialogForm(), nullptr);
}

TEST_F(FileDialogsTest, TheTypeListFiltersAndCancelKeepsTheSettings) {
  auto* Dlg = MakeDialog<TOpenDialog>();
  Dlg->SetFilter("Text files|*.txt|Pictures|*.bmp;*.jpg|All files|*.*");
  // The name points to another folder than the one set as the initial folder. The list still shows
  // the initial one, and only the last part of the name reaches the edit field.
  Dlg->SetFileName("/nowhere/old.txt");
  std::vector<Integer> Seen;
  // The index is already the new one when the event fires: a click on row 2 of the type list is
  // seen as FilterIndex 3.
  Dlg->SetOnTypeChange(
      [&](TObject* S) { Seen.push_back(static_cast<TOpenDialog*>(S)->FilterIndex()); });
  std::vector<String> Files;
  PushLoopStep([&] {
    TFileDialogForm* F = Dlg->DialogForm();
    EXPECT_EQ(F->FileList()->Items(), std::vector<String>{"a.txt"});
    EXPECT_EQ(F->NameEdit()->Text(), "old.txt") << "the name without its folder";
    ClickItem(F->TypeList(), 2);
  });
  // The click is handled only after the first step has returned, so the refiltered list is read in
  // a step of its own.
  PushLoopStep([&] {
    Files = Dlg->DialogForm()->FileList()->Items();
    InjectKey(VK_ESCAPE);
  });
  EXPECT_FALSE(Dlg->Execute());
  EXPECT_EQ(Seen, std::vector<Integer>{3});
  EXPECT_EQ(Files, (std::vector<String>{"a.txt", "b.bmp", "c.JPG", "d.doc", "report.ndr"}));
  EXPECT_EQ(Dlg->FilterIndex(), 1) << "cancelled: the index as it was";
  EXPECT_EQ(Dlg->FileName(), "/nowhere/old.txt");
}

TEST_F(FileDialogsTest, FoldersOpenFromTheListAndFromTheNameAndPatternsFilter) {
  auto* Dlg = MakeDialog<TOpenDialog>();
  Dlg->SetFilter("All files|*.*");
  std::vector<String> InSub, Matching;
  String UpAgain;
  PushLoopStep([&] {
    TFileDialogForm* F = Dlg->DialogForm();
    // Row 0 is the parent folder and row 1 is sub; the point lies 5 below the upper edge of that
    // row.
    TPoint P = F->FolderList()->ClientToScreen(TPoint{20, F->FolderList()->ItemRect(1).Top + 5});
    InjectDoubleClick(P.X, P.Y);  // "sub"
  });
  PushLoopStep([&] {
    TFileDialogForm* F = Dlg->DialogForm();
    InSub = F->FileList()->Items();
    EXPECT_EQ(F->Folder(), Dir + "sub/");
    F->FolderList()->SetFocus();
    F->FolderList()->SetItemIndex(0);  // ".." by keys
    InjectKey(VK_RETURN);
  });
  PushLoopStep([&] {
    TFileDialogForm* F = Dlg->DialogForm();
    UpAgain = F->Folder();
    // A name with a wildcard filters the file list instead of closing the dialog.
    TypeName(F, "*.doc");
  });
  PushLoopStep([&] {
    TFileDialogForm* F = Dlg->DialogForm();
    Matching = F->FileList()->Items();
    // The name of a folder opens it and leaves the dialog open with an empty name field.
    TypeName(F, "sub");
  });
  PushLoopStep([&] {
    TFileDialogForm* F = Dlg->DialogForm();
    EXPECT_EQ(F->Folder(), Dir + "sub/");
    EXPECT_EQ(F->NameEdit()->Text(), "");
    // A relative name is taken from the folder shown, here sub, and the result has its parent step
    // resolved: sub/../d.doc comes back as d.doc in Dir.
    TypeName(F, "../d.doc");
  });
  ASSERT_TRUE(Dlg->Execute());
  EXPECT_EQ(InSub, std::vector<String>{"inner.txt"});
  EXPECT_EQ(UpAgain, Dir);
  EXPECT_EQ(Matching, std::vector<String>{"d.doc"});
  EXPECT_EQ(Dlg->FileName(), Dir + "d.doc");
}

TEST_F(FileDialogsTest, MustExistChecksAskThroughTheMessageBox) {
  auto* Dlg = MakeDialog<TOpenDialog>();
  Dlg->SetOptions({ofFileMustExist, ofPathMustExist});
  std::vector<std::vector<String>> Boxes;
  // Queues a step that records the text of the message box and closes it with Return. Steps run in
  // the order they are queued, so each Answer has to follow the step that types the bad name.
  auto Answer = [&] {
    PushLoopStep([&] {
      TMessageForm* B = Box();
      ASSERT_NE(B, nullptr);
      Boxes.push_back(B->Lines());
      InjectKey(VK_RETURN);
    });
  };
  PushLoopStep([&] { TypeName(Dlg->DialogForm(), "missing.txt"); });
  Answer();
  // A failed check leaves the dialog open, so the next name is typed into the same run of Execute.
  PushLoopStep([&] { TypeName(Dlg->DialogForm(), "nofolder/x.txt"); });
  Answer();
  PushLoopStep([&] {
    // Typed as a user would.
    Dlg->DialogForm()->NameEdit()->SetText("");
    // InjectText goes to whichever control has the focus, unlike TypeName, which sets the text of
    // the edit directly.
    InjectText("a.txt");
    InjectKey(VK_RETURN);
  });
  ASSERT_TRUE(Dlg->Execute());
  EXPECT_EQ(Dlg->FileName(), Dir + "a.txt");
  ASSERT_EQ(Boxes.size(), 2u);
  EXPECT_EQ(Boxes[0], (std::vector<String>{Dir + "missing.txt", "File not found.",
                                           "Check the file name and try again."}));
  // If the folder is missing, the box names the folder and not the file in it.
  EXPECT_EQ(Boxes[1].at(0), Dir + "nofolder");
  EXPECT_EQ(Boxes[1].at(1), "The folder does not exist.");
}

TEST_F(FileDialogsTest, SaveAddsTheDefaultExtensionAndPromptsBeforeOverwriting) {
  auto* Dlg = MakeDialog<TSaveDialog>();
  // The leading dot is dropped, so the extension is not joined with two dots later.
  Dlg->SetDefaultExt(".ndr");
  EXPECT_EQ(Dlg->DefaultExt(), "ndr");
  Dlg->SetFilter("Snapshot files (*.ndr)|*.ndr|PDF|*.pdf|Web page|*.html;*.htm");
  Dlg->SetOptions({ofOverwritePrompt, ofHideReadOnly, ofPathMustExist});
  std::vector<String> Asked;
  String Caption;
  PushLoopStep([&] {
    Caption = Dlg->DialogForm()->Caption();
    EXPECT_EQ(Dlg->DialogForm()->OkButton()->Caption(), "&Save");
    // The name gets the default extension first and is checked afterwards: report becomes
    // report.ndr, which exists, so the question appears.
    TypeName(Dlg->DialogForm(), "report");
  });
  PushLoopStep([&] {
    Asked = Box()->Lines();
    // No goes back to the open dialog, which the next step uses to give another name.
    InjectKey('N');
  });
  PushLoopStep([&] { TypeName(Dlg->DialogForm(), "fresh"); });
  ASSERT_TRUE(Dlg->Execute());
  EXPECT_EQ(Caption, "Save As");
  EXPECT_EQ(Asked, (std::vector<String>{Dir + "report.ndr already exists.",
                                        "Do you want to replace it?"}));
  EXPECT_EQ(Dlg->FileName(), Dir + "fresh.ndr");
  // Yes replaces; Return alone would be No (the default button of that question).
  TModalResult Default = mrNone;
  PushLoopStep([&] { TypeName(Dlg->DialogForm(), "report"); });
  PushLoopStep([&] {
    for (Integer I = 0; I < Box()->ButtonCount(); ++I)
      if (Box()->Buttons(I)->Default()) Default = Box()->Buttons(I)->ModalResult();
    InjectKey('Y');
  });
  ASSERT_TRUE(Dlg->Execute());
  EXPECT_EQ(Default, mrNo);
  EXPECT_EQ(Dlg->FileName(), Dir + "report.ndr");
  // OnTypeChange sets the extension of the chosen type; a typed extension is kept.
  Dlg->SetOnTypeChange([&](TObject*) {
    static const char* const Ext[] = {"ndr", "pdf", "htm"};
    // FilterIndex starts at 1 and the array at 0, hence the subtraction.
    Dlg->SetDefaultExt(Ext[Dlg->FilterIndex() - 1]);
  });
  // Row 1 is the PDF entry, so FilterIndex becomes 2, the handler sets pdf, and the name out ends
  // up as out.pdf.
  PushLoopStep([&] { ClickItem(Dlg->DialogForm()->TypeList(), 1); });
  PushLoopStep([&] { TypeName(Dlg->DialogForm(), "out"); });
  ASSERT_TRUE(Dlg->Execute());
  EXPECT_EQ(Dlg->FileName(), Dir + "out.pdf");
  EXPECT_EQ(Dlg->FilterIndex(), 2);
  PushLoopStep([&] { TypeName(Dlg->DialogForm(), "page.html"); });
  ASSERT_TRUE(Dlg->Execute());
  EXPECT_EQ(Dlg->FileName(), Dir + "page.html");
}

TEST_F(FileDialogsTest, MultiSelectAndOnCanClose) {
  auto* Dlg = MakeDialog<TOpenDialog>();
  Dlg->SetFilter("All|*.*");
  Dlg->SetOptions({ofAllowMultiSelect, ofFileMustExist});
  bool Refuse = true;
  Integer Asked = 0;
  // Refuses the first time and clears Refuse, so the second Return is accepted and Asked ends at
  // 2.
  Dlg->SetOnCanClose([&](TObject*, bool& Can) {
    ++Asked;
    Can = !Refuse;
    Refuse = false;
  });
  String Names;
  PushLoopStep([&] {
    TFileDialogForm* F = Dlg->DialogForm();
    // The plain click selects row 0, the Shift click extends that to rows 0 to 2, and the Ctrl
    // click takes row 1, b.bmp, out again.
    ClickItem(F->FileList(), 0);
    ClickItem(F->FileList(), 2, {ssShift});
    ClickItem(F->FileList(), 1, {ssCtrl});  // a.txt and c.JPG stay
  });
  PushLoopStep([&] {
    Names = Dlg->DialogForm()->NameEdit()->Text();
    InjectKey(VK_RETURN);  // refused once by OnCanClose
  });
  PushLoopStep([&] { InjectKey(VK_RETURN); });
  ASSERT_TRUE(Dlg->Execute());
  // With several files chosen, each name is quoted and a blank separates them.
  EXPECT_EQ(Names, "\"a.txt\" \"c.JPG\"");
  EXPECT_EQ(Asked, 2);
  ASSERT_EQ(Dlg->Files()->Count(), 2);
  EXPECT_EQ(Dlg->Files()->Strings(1), Dir + "c.JPG");
  // FileName gives the first of the chosen files.
  EXPECT_EQ(Dlg->FileName(), Dir + "a.txt");
}

TEST_F(FileDialogsTest, PictureDialogPreviewsTheChosenPicture) {
  TBitmap* B = New<TBitmap>();
  B->SetSize(20, 10);
  B->SaveToFile(Dir + "pic.bmp");
  B->Free();
  auto* Dlg = MakeDialog<TOpenPictureDialog>();
  EXPECT_NE(Dlg->Filter().find("*.bmp"), String::npos);
  EXPECT_NE(Dlg->Filter().find("*.jpg"), String::npos);
  String Size, NotAPicture;
  Integer W = 0;
  PushLoopStep([&] {
    TFileDialogForm* F = Dlg->DialogForm();
    ASSERT_NE(F->Preview(), nullptr);
    const auto& Items = F->FileList()->Items();
    // Looks the row up by name, so the clicks do not depend on where the filter and the sort order
    // put a file.
    auto At = [&](const char* N) {
      return static_cast<Integer>(std::find(Items.begin(), Items.end(), N) - Items.begin());
    };
    ClickItem(F->FileList(), At("b.bmp"));  // an empty file: no picture
    InjectKey(VK_HOME);
    // Queued from inside the running step, so it runs after the click has been handled and the
    // preview updated. F and At are copied because they are locals of a step that has returned by
    // then; the results are captured by reference and belong to the test.
    PushLoopStep([&, F, At] {
      NotAPicture = F->PreviewLabel()->Caption();
      ClickItem(F->FileList(), At("pic.bmp"));
      PushLoopStep([&, F] {
        Size = F->PreviewLabel()->Caption();
        W = F->Preview()->Picture()->Width();
        InjectKey(VK_RETURN);
      });
    });
  });
  ASSERT_TRUE(Dlg->Execute());
  EXPECT_EQ(NotAPicture, "(None)");
  EXPECT_EQ(Size, "20 x 10");
  EXPECT_EQ(W, 20);
  EXPECT_EQ(Dlg->FileName(), Dir + "pic.bmp");
  auto* Save = MakeDialog<TSavePictureDialog>();
  PushLoopStep([&] {
    EXPECT_EQ(Save->DialogForm()->Caption(), "Save As");
    InjectKey(VK_ESCAPE);
  });
  EXPECT_FALSE(Save->Execute());
}

TEST_F(FileDialogsTest, DialogsLoadFromAFormText) {
  // The reader creates objects from the class names in the text, so the dialog classes have to be
  // registered before it runs.
  RegisterDialogClasses();
  const char* Text = R"(object DlgHost: TForm
  object dlgSave: TSaveDialog
    DefaultExt = 'ndr'
    Filter = 'Snapshot (*.ndr)|*.ndr|PDF|*.pdf'
    FilterIndex = 2
    Options = [ofOverwritePrompt, ofHideReadOnly, ofEnableSizing]
    Title = 'Save the report'
  end
  object dlgColor: TColorDialog
    Color = 255
  end
end
)";
  TForm* F = TCustomForm::CreateNew<TForm>(nullptr);
  FOwned.push_back(F);
  ReadComponentResText(Text, F);
  auto* S = dynamic_cast<TSaveDialog*>(F->FindComponent("dlgSave"));
  ASSERT_NE(S, nullptr);
  EXPECT_EQ(S->DefaultExt(), "ndr");
  EXPECT_EQ(S->FilterIndex(), 2);
  EXPECT_TRUE(S->Options().Contains(ofOverwritePrompt));
  EXPECT_FALSE(S->Options().Contains(ofFileMustExist));
  EXPECT_EQ(S->Title(), "Save the report");
  auto* C = dynamic_cast<TColorDialog*>(F->FindComponent("dlgColor"));
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->Color(), 255);
  String Back = ComponentToString(F, true);
  // Written out again, the set reads as it did in the source text, so the options survive the way
  // there and back.
  EXPECT_NE(Back.find("Options = [ofOverwritePrompt, ofHideReadOnly, ofEnableSizing]"),
            String::npos);
}

TEST_F(FileDialogsTest, TheCurrentFolderIsTheSameAfterwards) {
  // Browsing never changes it; a handler that does is undone when the dialog ends.
  auto* Dlg = MakeDialog<TOpenDialog>();
  Dlg->SetFilter("Text|*.txt|All|*.*");
  // Stands for a program's handler that moves the current folder while the dialog is open.
  Dlg->SetOnTypeChange([](TObject*) { SetCurrentDir("/"); });
  TFormBorderStyle Border = bsNone;
  PushLoopStep([&] {
    Border = Dlg->DialogForm()->BorderStyle();
    ClickItem(Dlg->DialogForm()->FolderList(), 1);
    InjectKey(VK_RETURN);  // into "sub"
  });
  PushLoopStep([&] {
    EXPECT_EQ(GetCurrentDir(), Cwd) << "browsing leaves it";
    ClickItem(Dlg->DialogForm()->TypeList(), 1);
  });
  // The handler has made the root the current folder by now, yet the name must still be looked up
  // in sub, the folder the dialog shows.
  PushLoopStep([&] { TypeName(Dlg->DialogForm(), "inner.txt"); });
  ASSERT_TRUE(Dlg->Execute());
  EXPECT_EQ(Dlg->FileName(), Dir + "sub/inner.txt");
  EXPECT_EQ(GetCurrentDir(), Cwd);
  EXPECT_EQ(Border, bsSizeable) << "ofEnableSizing is in the default options";
  // Without ofEnableSizing the form must get the fixed dialog border.
  Dlg->SetOptions({});
  PushLoopStep([&] {
    Border = Dlg->DialogForm()->BorderStyle();
    InjectKey(VK_ESCAPE);
  });
  EXPECT_FALSE(Dlg->Execute());
  EXPECT_EQ(Border, bsDialog);
}

TEST_F(FileDialogsTest, AnOpenDialogCannotRunTwiceAtOnce) {
  auto* Dlg = MakeDialog<TOpenDialog>();
  bool Threw = false;
  PushLoopStep([&] {
    // The second Execute runs inside the loop of the first. The exception is caught within the
    // step, so the first dialog keeps running and still needs the Escape below to end it.
    try {
      Dlg->Execute();
    } catch (const EInvalidOperation&) {
      Threw = true;
    }
    InjectKey(VK_ESCAPE);
  });
  EXPECT_FALSE(Dlg->Execute());
  EXPECT_TRUE(Threw);
}

// ---- the colour dialog -------------------------------------------------------------------

TEST_F(DialogsTest, ColorDialogPicksASwatchOrTypedValues) {
  auto* Dlg = New<TColorDialog>(nullptr);
  FOwned.push_back(Dlg);
  Dlg->SetColor(clRed);
  // Starts negative, so the check for 0 or more also fails if the step never ran.
  Integer Marked = -2;
  TColor Picked = 0;
  PushLoopStep([&] {
    TColorDialogForm* F = Dlg->DialogForm();
    ASSERT_NE(F, nullptr);
    Marked = F->SelectedSwatch();
    EXPECT_EQ(F->RedEdit()->Text(), "255");
    EXPECT_EQ(F->GreenEdit()->Text(), "0");
    RunUntilIdle();
    EXPECT_TRUE(DumpWindowPNG(F->Handle(), "dialog_color.png"));
    TRect R = F->SwatchRect(5);
    // The middle of swatch 5, converted to the screen coordinates that InjectClick takes.
    TPoint P = F->ClientToScreen(TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
    InjectClick(P.X, P.Y);
    InjectKey(VK_RIGHT);  // the swatch next to it, by keys
    // Read straight from the swatch the arrow key should reach, so the test does not depend on its
    // actual colour.
    Picked = F->SwatchColor(6);
    InjectKey(VK_RETURN);
  });
  ASSERT_TRUE(Dlg->Execute());
  EXPECT_GE(Marked, 0) << "pure red is a basic colour";
  EXPECT_EQ(Dlg->Color(), Picked);
  // Typed values, added to the custom colours.
  PushLoopStep([&] {
    TColorDialogForm* F = Dlg->DialogForm();
    F->RedEdit()->SetText("10");
    F->GreenEdit()->SetText("20");
    F->BlueEdit()->SetText("300");  // kept within 0..255
    F->AddCustom();
    InjectKey(VK_RETURN);
  });
  ASSERT_TRUE(Dlg->Execute());
  EXPECT_EQ(Dlg->Color(), static_cast<TColor>(RGB(10, 20, 255)));
  ASSERT_EQ(Dlg->CustomColors()->Count(), 16);
  // The entry holds blue, green and red in hex, in that order: 255 is FF, 20 is 14 and 10 is 0A.
  // Unused entries stay white, as ColorB shows.
  EXPECT_EQ(Dlg->CustomColors()->Strings(0), "ColorA=FF140A");
  EXPECT_EQ(Dlg->CustomColors()->Strings(1), "ColorB=FFFFFF");
  // The custom colours come back next time; Cancel keeps the colour.
  TColor FirstCustom = 0;
  PushLoopStep([&] {
    // Swatch 48 is the first custom one and returns the colour added in the previous run. It is
    // also the marked one, because it equals the dialog's colour.
    FirstCustom = Dlg->DialogForm()->SwatchColor(48);
    EXPECT_EQ(Dlg->DialogForm()->SelectedSwatch(), 48);
    // Another swatch is chosen before Escape, so an unchanged colour afterwards proves that Cancel
    // dropped the choice.
    Dlg->DialogForm()->SelectSwatch(0);
    InjectKey(VK_ESCAPE);
  });
  EXPECT_FALSE(Dlg->Execute());
  EXPECT_EQ(FirstCustom, static_cast<TColor>(RGB(10, 20, 255)));
  EXPECT_EQ(Dlg->Color(), static_cast<TColor>(RGB(10, 20, 255)));
  // A system colour starts as its current value.
  Dlg->SetColor(clBtnFace);
  TColor Start = 0;
  PushLoopStep([&] {
    Start = Dlg->DialogForm()->Current();
    InjectKey(VK_ESCAPE);
  });
  EXPECT_FALSE(Dlg->Execute());
  EXPECT_EQ(Start, static_cast<TColor>(ColorToRGB(clBtnFace)));
}

}  // namespace
