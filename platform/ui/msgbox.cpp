// Message boxes: MessageDlg, MessageBox, ShowMessage and the form that shows them.
#include "platform/ui/msgbox.h"

#include <algorithm>
#include <memory>

#include "platform/graphics/colors.h"
#include "platform/rtl/files.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/menus.h"
#include "platform/ui/winapi.h"

// Turns a message text, an icon and a set of buttons into a modal form and returns the answer.
// MessageDlg and MessageBox translate their own arguments into a TMsgBoxContent, ShowMessage fills
// one directly, and ShowMessageBox then creates a form, has Build lay it out, places it and runs
// it. Build wraps and measures the text once and keeps the lines and rectangles in the form, where
// TMessageBody reads them when it paints. Build must therefore come before placing and showing,
// and runs once per form. Help clicks go through one handler shared by the whole program.
PTypeInfo TypeInfo_TMsgDlgType() {
  static PTypeInfo T = NewEnumTypeInfo(
      "TMsgDlgType", {"mtWarning", "mtError", "mtInformation", "mtConfirmation", "mtCustom"});
  return T;
}
PTypeInfo TypeInfo_TMsgDlgBtn() {
  static PTypeInfo T = NewEnumTypeInfo(
      "TMsgDlgBtn", {"mbYes", "mbNo", "mbOK", "mbCancel", "mbAbort", "mbRetry", "mbIgnore",
                     "mbAll", "mbNoToAll", "mbYesToAll", "mbHelp"});
  return T;
}

// ---- text layout -------------------------------------------------------------------------

namespace {

// The byte offset after the character at I.
size_t NextCharEnd(const String& S, size_t I) {
  // NextChar moves Off forward by reference, which keeps a character of several bytes in one piece
  // when a word is cut.
  Integer Off = static_cast<Integer>(I);
  NextChar(S, Off);
  return static_cast<size_t>(Off);
}

// Works on its own copy and removes spaces only, so tabs at the end of a line stay.
String TrimBlanksRight(String S) {
  while (!S.empty() && S.back() == ' ') S.pop_back();
  return S;
}

// Wraps one paragraph (no line breaks in it) into Out.
void WrapParagraph(TCanvas* C, const String& P, Integer MaxWidth, std::vector<String>& Out) {
  // A paragraph that fits is kept exactly as it is, with its leading and trailing blanks. Only
  // wrapped ones lose them.
  if (C->TextWidth(P) <= MaxWidth) {
    Out.push_back(P);
    return;
  }
  // Remembered so that the end of the function can tell whether this paragraph has added a line,
  // as Out already holds the earlier ones.
  const size_t First = Out.size();
  String Line;
  size_t I = 0;
  while (I <= P.size()) {
    size_t E = P.find(' ', I);
    if (E == String::npos) E = P.size();
    String Word = P.substr(I, E - I);
    I = E + 1;
    if (Line.empty() && Word.empty()) continue;  // blanks at the start of a wrapped line
    // With room for ten equal characters, "hello big world" grows to "hello big", fails with
    // "world" added, and so gives the lines "hello big" and "world". An empty word from a double
    // blank adds just a space, so inner spacing survives.
    String Try = Line.empty() ? Word : Line + " " + Word;
    if (C->TextWidth(Try) <= MaxWidth) {
      Line = Try;
      continue;
    }
    if (!Line.empty()) Out.push_back(TrimBlanksRight(Line));
    Line = Word;
    // A word wider than a line is cut between characters; at least one goes on each line.
    while (C->TextWidth(Line) > MaxWidth) {
      // The first character is taken without measuring. Without that, a character wider than
      // MaxWidth would never be consumed and the loop would not end.
      size_t Cut = NextCharEnd(Line, 0);
      for (size_t K = Cut; K < Line.size();) {
        size_t N = NextCharEnd(Line, K);
        if (C->TextWidth(Line.substr(0, N)) > MaxWidth) break;
        Cut = K = N;
      }
      Out.push_back(Line.substr(0, Cut));
      // The rest stays in Line, so the next word can still join it on the same line.
      Line = Line.substr(Cut);
    }
  }
  if (!Line.empty()) Out.push_back(TrimBlanksRight(Line));
  else if (Out.size() == First) Out.push_back(String());  // only blanks: still a line
}

}  // namespace

// Splits the text at its line breaks and wraps each part by itself. Every break ends a line, so
// "a\n" gives "a" and an empty line, and empty text gives one empty line: the result always has an
// entry.
std::vector<String> WrapMessageText(TCanvas* Canvas, const String& Text, Integer MaxWidth) {
  std::vector<String> Out;
  String Par;
  // Goes one step past the end so that the last paragraph is handled by the same code as those
  // that end in a break.
  for (size_t I = 0; I <= Text.size(); ++I) {
    if (I < Text.size() && Text[I] != '\r' && Text[I] != '\n') {
      Par += Text[I];
      continue;
    }
    // Steps over the second half of a CR LF pair, which would otherwise add a blank line. A lone
    // CR or LF counts as a break too.
    if (I < Text.size() && Text[I] == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n') ++I;
    // An empty paragraph keeps its blank line. For the others the width is raised to at least 1,
    // because with a negative limit not even the empty remainder would fit and the cutting loop
    // would not end.
    if (Par.empty()) Out.push_back(String());
    else WrapParagraph(Canvas, Par, std::max<Integer>(MaxWidth, 1), Out);
    Par.clear();
  }
  return Out;
}

// Half the screen but at least 200 pixels: 1920 gives 960 and 320 gives 200. The system metric
// stands in while there is no Screen object.
Integer MessageTextWidth() {
  Integer W = Screen ? Screen->Width() : GetSystemMetrics(SM_CXSCREEN);
  return std::max<Integer>(200, W / 2);
}

// ---- the icons ---------------------------------------------------------------------------

void DrawMessageIcon(TCanvas* C, TMsgIcon Icon, Integer X, Integer Y) {
  if (Icon == miNone) return;
  // Pen colour, pen width and brush colour are saved because the drawing below changes them on a
  // canvas that belongs to the caller. They are put back after the switch.
  TColor OldPen = C->Pen()->Color(), OldBrush = C->Brush()->Color();
  Integer OldWidth = C->Pen()->Width();
  C->Brush()->SetStyle(bsSolid);
  C->Pen()->SetWidth(1);
  // Takes coordinates relative to the icon's corner. It changes the brush colour, so it must come
  // after the shape beneath has been filled.
  auto Bar = [&](Integer L, Integer T, Integer R, Integer B, TColor Col) {
    C->Brush()->SetColor(Col);
    C->FillRect(TRect{X + L, Y + T, X + R, Y + B});
  };
  switch (Icon) {
    case miError: {
      // A red disc with a white cross.
      C->Pen()->SetColor(static_cast<TColor>(0x000080));
      // Colours hold blue, green and red from the high byte down, so 0x0000D0 is red and the
      // 0xD06010 used further down is blue.
      C->Brush()->SetColor(static_cast<TColor>(0x0000D0));
      C->Ellipse(X, Y, X + 32, Y + 32);
      C->Pen()->SetColor(clWhite);
      C->Pen()->SetWidth(4);
      C->MoveTo(X + 10, Y + 10);
      C->LineTo(X + 22, Y + 22);
      C->MoveTo(X + 22, Y + 10);
      C->LineTo(X + 10, Y + 22);
      break;
    }
    case miWarning: {
      // A yellow triangle with a black exclamation mark.
      C->Pen()->SetColor(static_cast<TColor>(0x000000));
      C->Brush()->SetColor(static_cast<TColor>(0x00E0FF));
      C->Polygon({TPoint{X + 16, Y + 1}, TPoint{X + 31, Y + 30}, TPoint{X + 1, Y + 30}});
      Bar(14, 10, 18, 22, static_cast<TColor>(0x000000));
      Bar(14, 24, 18, 28, static_cast<TColor>(0x000000));
      break;
    }
    case miInformation: case miQuestion: {
      // A blue disc with a white "i" or "?".
      C->Pen()->SetColor(static_cast<TColor>(0x803000));
      C->Brush()->SetColor(static_cast<TColor>(0xD06010));
      C->Ellipse(X, Y, X + 32, Y + 32);
      if (Icon == miInformation) {
        Bar(14, 7, 18, 11, clWhite);
        Bar(14, 13, 18, 25, clWhite);
        // The foot of the "i": it covers the last two rows of the stem and sticks out two pixels
        // on each side.
        Bar(12, 23, 20, 25, clWhite);
      } else {
        // The question mark as strokes: an arc of segments, a stem and a dot.
        C->Pen()->SetColor(clWhite);
        C->Pen()->SetWidth(3);
        C->MoveTo(X + 11, Y + 11);
        // Each LineTo starts where the previous one ended, so these calls must stay in order.
        C->LineTo(X + 13, Y + 8);
        C->LineTo(X + 16, Y + 7);
        C->LineTo(X + 19, Y + 8);
        C->LineTo(X + 21, Y + 11);
        C->LineTo(X + 20, Y + 14);
        C->LineTo(X + 16, Y + 17);
        C->LineTo(X + 16, Y + 20);
        Bar(14, 23, 18, 27, clWhite);
      }
      break;
    }
    case miNone: break;
  }
  C->Pen()->SetWidth(OldWidth);
  C->Pen()->SetColor(OldPen);
  C->Brush()->SetColor(OldBrush);
}

// ---- the form ----------------------------------------------------------------------------

// The icon and the text above the buttons.
class TMessageBody : public TGraphicControl {
 public:
  // The form is passed both as owner and as FForm. It owns this control, so the plain pointer
  // stays valid for the control's life.
  TMessageBody(TComponent* AOwner, TMessageForm* Form) : TGraphicControl(AOwner), FForm(Form) {}
  static TClass StaticClass() {
    static TClass C =
        TClassBuilder<TMessageBody>("TMessageBody", TGraphicControl::StaticClass()).Build();
    return C;
  }
  TClass ClassType() const override { return StaticClass(); }

 protected:
  ~TMessageBody() override = default;
  // Draws from what Build stored and measures nothing. The control sits at 0,0 of the form, so the
  // form's rectangles can be used without conversion.
  void Paint() override {
    TCanvas* C = Canvas();
    DrawMessageIcon(C, FForm->FIcon, FForm->FIconRect.Left, FForm->FIconRect.Top);
    // The same font that Build measured with. Another one would make lines overrun the rectangle
    // computed for them.
    C->Font()->Assign(FForm->Font());
    C->Font()->SetColor(clWindowText);
    // A clear brush keeps TextOut from painting a background box behind each line.
    C->Brush()->SetStyle(bsClear);
    Integer Y = FForm->FTextRect.Top;
    for (const String& L : FForm->FLines) {
      C->TextOut(FForm->FTextRect.Left, Y, L);
      Y += FForm->FLineHeight;
    }
    C->Brush()->SetStyle(bsSolid);
  }

 private:
  TMessageForm* FForm;
};

TClass TDialogForm::StaticClass() {
  static TClass C = TClassBuilder<TDialogForm>("TDialogForm", TForm::StaticClass()).Build();
  return C;
}

// The designed position matters: the bounds set by CentreFormOn or by the caller are meant to be
// the ones the form is shown with.
TDialogForm::TDialogForm(TComponent* AOwner) : TForm(AOwner) {
  SetPosition(poDesigned);
  SetColor(clBtnFace);
  SetAutoScroll(false);
}

// The focus is set after the inherited work, and only if the chosen control can take it. Otherwise
// the form keeps whatever the base class picked.
void TDialogForm::DoShow() {
  TForm::DoShow();
  if (FFirstFocus && FFirstFocus->CanFocus()) SetActiveControl(FFirstFocus);
}

TClass TMessageForm::StaticClass() {
  static TClass C =
      TClassBuilder<TMessageForm>("TMessageForm", TDialogForm::StaticClass()).Build();
  return C;
}

TMessageForm::TMessageForm(TComponent* AOwner) : TDialogForm(AOwner) {
  SetBorderStyle(bsDialog);
  SetBorderIcons(TBorderIcons{biSystemMenu});
}

namespace {
constexpr Integer kMargin = 12;
constexpr Integer kIconSize = 32;
constexpr Integer kButtonHeight = 25;
constexpr Integer kButtonGap = 8;
}  // namespace

// Measures first, then sizes the form, then creates the body and the buttons, because each step
// needs the figures of the one before.
void TMessageForm::Build(const TMsgBoxContent& Content) {
  // The button list doubles as the "already built" mark. That works because a finished box has at
  // least one button.
  if (!FButtons.empty()) throw EInvalidOperation("The message box is already built");
  SetCaption(Content.Caption);
  FIcon = Content.Icon;
  FEscapeResult = Content.EscapeResult;
  std::vector<TMsgButton> Defs = Content.Buttons;
  // A box always has a button that closes it.
  auto Closes = [](const TMsgButton& B) { return B.Result != mrNone; };
  if (std::none_of(Defs.begin(), Defs.end(), Closes)) Defs.push_back({"OK", mrOk});

  // A canvas used for measuring only. The deleter calls Free, so it is released even if a later
  // step throws.
  std::unique_ptr<TCanvas, void (*)(TCanvas*)> M(New<TCanvas>(), [](TCanvas* C) { C->Free(); });
  M->Font()->Assign(Font());
  FLineHeight = M->TextHeight("Ag");
  FLines = WrapMessageText(M.get(), Content.Text, MessageTextWidth());
  Integer TextW = 0;
  for (const String& L : FLines) TextW = std::max(TextW, M->TextWidth(L));
  Integer TextH = static_cast<Integer>(FLines.size()) * FLineHeight;
  Integer IconW = FIcon == miNone ? 0 : kIconSize;
  Integer BodyH = std::max(TextH, FIcon == miNone ? 0 : kIconSize);

  std::vector<Integer> Widths;
  Integer RowW = 0;
  for (const TMsgButton& B : Defs) {
    // The & of a hotkey is not drawn, so it is stripped before measuring. A 70-pixel caption gives
    // a 90-pixel button, and a short one such as "OK" stays at the minimum of 75.
    Widths.push_back(std::max<Integer>(75, M->TextWidth(StripHotkey(B.Caption)) + 20));
    RowW += Widths.back();
  }
  // One gap fewer than there are buttons: two of 75 pixels make a row of 158. Defs can't be empty
  // here, so the count never goes negative.
  RowW += kButtonGap * (static_cast<Integer>(Defs.size()) - 1);

  // With an icon the text starts at 12 + 32 + 12 = 56, without one at 12.
  Integer TextLeft = kMargin + (IconW ? IconW + kMargin : 0);
  // Wide enough for the caption too (and the frame's close box beside it).
  Integer CaptionW = M->TextWidth(Content.Caption) + 64;
  Integer ClientW =
      std::max({TextLeft + TextW + kMargin, kMargin + RowW + kMargin, CaptionW, 160});
  // For an icon beside one 13-pixel line, BodyH is 32, the buttons start at 60 and the client
  // height is 97. The text top is then 12 + 9 = 21.
  Integer ButtonTop = kMargin + BodyH + 16;
  Integer ClientH = ButtonTop + kButtonHeight + kMargin;
  // Text shorter than the icon is centred against it.
  Integer TextTop = kMargin + std::max<Integer>(0, (BodyH - TextH) / 2);
  FIconRect = TRect{kMargin, kMargin, kMargin + IconW, kMargin + (IconW ? kIconSize : 0)};
  FTextRect = TRect{TextLeft, TextTop, TextLeft + TextW, TextTop + TextH};
  SetClientWidth(ClientW);
  SetClientHeight(ClientH);

  auto* Body = New<TMessageBody>(this, this);
  Body->SetBounds(0, 0, ClientW, kMargin + BodyH);
  Body->SetParent(this);

  Integer X = (ClientW - RowW) / 2;
  Integer Count = static_cast<Integer>(Defs.size());
  // An index outside the list, such as -1, falls back to the first button, so FButtons[Default]
  // below is always a valid access.
  Integer Default =
      Content.DefaultIndex >= 0 && Content.DefaultIndex < Count ? Content.DefaultIndex : 0;
  for (size_t I = 0; I < Defs.size(); ++I) {
    auto* B = New<TButton>(this);
    B->SetParent(this);
    B->SetBounds(X, ButtonTop, Widths[I], kButtonHeight);
    B->SetCaption(Defs[I].Caption);
    B->SetTabOrder(static_cast<Integer>(I));
    B->SetModalResult(Defs[I].Result);
    if (Defs[I].Result == mrNone) {
      // Copied into the click handler because the button outlives this call, while Content is the
      // caller's and may not.
      std::function<void()> Help = Content.OnHelp;
      B->SetOnClick([Help](TObject*) {
        if (Help) Help();
        else MessageBeep(0);
      });
    }
    if (static_cast<Integer>(I) == Default) B->SetDefault(true);
    // The test against mrNone keeps a Help button from becoming the Escape button in a box that
    // has no Escape answer.
    if (FEscapeResult != mrNone && Defs[I].Result == FEscapeResult) B->SetCancel(true);
    FButtons.push_back(B);
    X += Widths[I] + kButtonGap;
  }
  SetFirstFocus(FButtons[Default]);

  // The close box and Close() answer like Escape; a box without an Escape answer stays.
  SetOnCloseQuery([this](TObject*, bool& CanClose) {
    // A result that belongs to one of the buttons lets the form close unchanged. Any other is
    // replaced by the Escape answer: in a Yes/No box, mrCancel becomes mrNo.
    TModalResult R = ModalResult();
    for (TButton* B : FButtons)
      if (B->ModalResult() != mrNone && B->ModalResult() == R) return;
    if (FEscapeResult != mrNone) SetModalResult(FEscapeResult);
    else CanClose = false;
  });
}

void CentreFormOn(TCustomForm* Form, TCustomForm* Over) {
  TRect Work = Screen->WorkAreaRect();
  TRect Ref = Over ? Over->BoundsRect() : TRect{0, 0, Screen->Width(), Screen->Height()};
  Integer W = Form->Width(), H = Form->Height();
  Integer L = Ref.Left + (Ref.Width() - W) / 2;
  Integer T = Ref.Top + (Ref.Height() - H) / 2;
  // Taking the right limit first and the left one last means a form wider than the work area keeps
  // its left edge visible. With a work area of 0 to 1000, a form 300 wide that would start at 850
  // moves to 700.
  L = std::max(Work.Left, std::min(L, Work.Right - W));
  T = std::max(Work.Top, std::min(T, Work.Bottom - H));
  Form->SetBounds(L, T, W, H);
}

// Returns null for a missing or hidden form, which CentreFormOn takes as "centre on the screen".
TCustomForm* DialogOwnerForm() {
  TCustomForm* F = Screen ? Screen->ActiveCustomForm() : nullptr;
  return F && F->Visible() ? F : nullptr;
}

void TMessageForm::CentreOn(TCustomForm* Over) { CentreFormOn(this, Over); }

// The form lives only for this call: the smart pointer frees it after ShowModal has returned its
// result, or when something throws. X and Y count only if both are zero or more; otherwise the box
// is centred.
TModalResult ShowMessageBox(const TMsgBoxContent& Content, TCustomForm* Over, Integer X,
                            Integer Y) {
  InitApplication();
  std::unique_ptr<TMessageForm, void (*)(TMessageForm*)> F(
      TCustomForm::CreateNew<TMessageForm>(nullptr), [](TMessageForm* P) { P->Free(); });
  F->Build(Content);
  if (X >= 0 && Y >= 0) {
    F->SetBounds(X, Y, F->Width(), F->Height());
  } else {
    F->CentreOn(Over ? Over : DialogOwnerForm());
  }
  return F->ShowModal();
}

// ---- MessageDlg ----------------------------------------------------------------------------

namespace {

// Kept inside a function so that it is constructed on first use, whatever the order of static
// initialisation. It returns a reference, which the setter assigns to.
std::function<void(LongInt)>& HelpHandler() {
  static std::function<void(LongInt)> H;
  return H;
}

// Without an application title, the program's file name less its extension is used: Demo.exe gives
// "Demo".
String ProgramTitle() {
  if (Application && !Application->Title().empty()) return Application->Title();
  String N = ExtractFileName(ParamStr(0));
  return ChangeFileExt(N, "");
}

struct TBtnInfo {
  const char* Caption;
  TModalResult Result;
};
// In the order of TMsgDlgBtn.
const TBtnInfo kDlgButtons[] = {
    {"&Yes", mrYes},     {"&No", mrNo},         {"OK", mrOk},
    {"Cancel", mrCancel}, {"&Abort", mrAbort},   {"&Retry", mrRetry},
    {"&Ignore", mrIgnore}, {"&All", mrAll},      {"N&o to All", mrNoToAll},
    {"Yes to &All", mrYesToAll}, {"&Help", mrNone},
};

TMsgBoxContent DlgContent(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                    LongInt HelpCtx) {
  // Has no entry for mtCustom, so the line that sets the caption must test for that type before
  // indexing.
  static const char* const Captions[] = {"Warning", "Error", "Information", "Confirm"};
  static const TMsgIcon Icons[] = {miWarning, miError, miInformation, miQuestion, miNone};
  TMsgBoxContent S;
  S.Text = Msg;
  S.Caption = DlgType == mtCustom ? ProgramTitle() : String(Captions[DlgType]);
  S.Icon = Icons[DlgType];
  // A box needs a button that closes it: without one (no buttons, or Help alone) OK is added.
  if ((Buttons - mbHelp).Empty()) Buttons.Include(mbOK);
  // -1: none of them, the first button is the default (Help too can be a button, so no
  // button value can stand for "none").
  Integer Default = Buttons.Contains(mbOK)      ? mbOK
                    : Buttons.Contains(mbYes)   ? mbYes
                    : Buttons.Contains(mbRetry) ? mbRetry
                                                : -1;
  // Walks the enumeration, so the buttons follow its order and not the caller's. DefaultIndex
  // counts only those present: for No, OK and Cancel the default OK gets index 1.
  for (Integer B = mbYes; B <= mbHelp; ++B) {
    if (!Buttons.Contains(static_cast<TMsgDlgBtn>(B))) continue;
    if (B == Default) S.DefaultIndex = static_cast<Integer>(S.Buttons.size());
    S.Buttons.push_back({kDlgButtons[B].Caption, kDlgButtons[B].Result});
  }
  // Cancel is preferred, then No, then OK, then a lone button's result. Abort, Retry and Ignore
  // together match none of these, so Escape and the close box can't dismiss that box.
  if (Buttons.Contains(mbCancel)) S.EscapeResult = mrCancel;
  else if (Buttons.Contains(mbNo)) S.EscapeResult = mrNo;
  else if (Buttons.Contains(mbOK)) S.EscapeResult = mrOk;
  else if (S.Buttons.size() == 1) S.EscapeResult = S.Buttons[0].Result;
  // The handler is looked up at the click, so one installed after the content was prepared is
  // still used. HelpCtx is copied in.
  S.OnHelp = [HelpCtx] {
    if (HelpHandler()) HelpHandler()(HelpCtx);
    else MessageBeep(0);
  };
  return S;
}

}  // namespace

// Replaces the handler for all boxes. An empty function brings back the plain beep.
void SetMessageDlgHelpHandler(std::function<void(LongInt)> Handler) {
  HelpHandler() = std::move(Handler);
}

// Returns a finished form that has not been shown. The caller owns it and must Free it; if
// building or centring throws, it is freed here first.
TMessageForm* CreateMessageDialog(const String& Msg, TMsgDlgType DlgType,
                                  TMsgDlgButtons Buttons) {
  InitApplication();
  TMessageForm* F = TCustomForm::CreateNew<TMessageForm>(nullptr);
  try {
    F->Build(DlgContent(Msg, DlgType, Buttons, 0));
    F->CentreOn(nullptr);
  } catch (...) {
    F->Free();
    throw;
  }
  return F;
}

TModalResult MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                        LongInt HelpCtx) {
  return ShowMessageBox(DlgContent(Msg, DlgType, Buttons, HelpCtx));
}

// If either coordinate is negative, ShowMessageBox ignores both and centres the box.
TModalResult MessageDlgPos(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                           LongInt HelpCtx, Integer X, Integer Y) {
  return ShowMessageBox(DlgContent(Msg, DlgType, Buttons, HelpCtx), nullptr, X, Y);
}

void ShowMessage(const String& Msg) {
  TMsgBoxContent S;
  S.Caption = ProgramTitle();
  S.Text = Msg;
  S.Buttons = {{"OK", mrOk}};
  S.EscapeResult = mrOk;
  ShowMessageBox(S);
}

void ShowMessageFmt(const String& Msg, TVarRecList Params) { ShowMessage(Format(Msg, Params)); }

// ---- MessageBox ----------------------------------------------------------------------------

Integer MessageBox(HWND hWnd, const String& Text, const String& Caption, UINT Flags) {
  // The button sets by MB_ type (the low four bits); an unknown type shows OK.
  static const std::vector<TMsgButton> Sets[] = {
      {{"OK", IDOK}},
      {{"OK", IDOK}, {"Cancel", IDCANCEL}},
      {{"&Abort", IDABORT}, {"&Retry", IDRETRY}, {"&Ignore", IDIGNORE}},
      {{"&Yes", IDYES}, {"&No", IDNO}, {"Cancel", IDCANCEL}},
      {{"&Yes", IDYES}, {"&No", IDNO}},
      {{"&Retry", IDRETRY}, {"Cancel", IDCANCEL}},
  };
  TMsgBoxContent S;
  S.Caption = Caption.empty() ? String("Error") : Caption;
  S.Text = Text;
  // The flags are read digit by digit in hex: the lowest picks the buttons, the next the icon and
  // the third the default button.
  UINT Type = Flags & 0xF;
  S.Buttons = Sets[Type < 6 ? Type : 0];
  switch (Flags & 0xF0) {
    case MB_ICONSTOP: S.Icon = miError; break;
    case MB_ICONQUESTION: S.Icon = miQuestion; break;
    case MB_ICONWARNING: S.Icon = miWarning; break;
    case MB_ICONINFORMATION: S.Icon = miInformation; break;
    default: S.Icon = miNone; break;
  }
  // The digit counts from zero, so 0x100 makes the second button the default, "No" in a Yes/No
  // box. A number past the last button falls back to the first.
  Integer Def = static_cast<Integer>((Flags & 0xF00) >> 8);
  S.DefaultIndex = Def < static_cast<Integer>(S.Buttons.size()) ? Def : 0;
  // Escape answers Cancel if there is one, then No, then the only button. Abort/Retry/Ignore is
  // left without an answer and so can't be closed by Escape.
  for (const TMsgButton& B : S.Buttons)
    if (B.Result == IDCANCEL) S.EscapeResult = IDCANCEL;
  if (S.EscapeResult == mrNone)
    for (const TMsgButton& B : S.Buttons)
      if (B.Result == IDNO) S.EscapeResult = IDNO;
  if (S.EscapeResult == mrNone && S.Buttons.size() == 1) S.EscapeResult = S.Buttons[0].Result;
  TCustomForm* Over = nullptr;
  // hWnd may be a form or a control on one, in which case its parent form is used. If neither is
  // found, Over stays null and ShowMessageBox falls back to the active form.
  if (TWinControl* C = hWnd ? FindControl(hWnd) : nullptr) {
    Over = dynamic_cast<TCustomForm*>(C);
    if (!Over) Over = GetParentForm(C);
  }
  return ShowMessageBox(S, Over);
}

// Passes no window, so the box is centred on the active form, or on the screen if there is none.
Integer StockMessageBox(const String& Text, const String& Caption, Integer Flags) {
  return MessageBox(0, Text, Caption, static_cast<UINT>(Flags));
}
