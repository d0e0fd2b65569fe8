// Message boxes as our own modal forms: MessageDlg, MessageBox, ShowMessage and the form that
// shows them (an icon we draw, the text broken at line ends and wrapped, a row of buttons).
//
// A box is a modal form, so in headless tests it answers from the loop script (PushLoopStep):
// a step injects the keys or clicks a user would give.
#pragma once

#include <functional>
#include <vector>

#include "platform/rtl/format.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

using THelpContext = Integer;

// Centres a form on another (nullptr: the screen), kept inside the work area.
void CentreFormOn(TCustomForm* Form, TCustomForm* Over);
// The form a dialog opens over: the active form when it is showing, else nullptr.
TCustomForm* DialogOwnerForm();

// ---- message boxes -----------------------------------------------------------------------

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn {
  mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp
};
using TMsgDlgButtons = TSet<TMsgDlgBtn>;
PTypeInfo TypeInfo_TMsgDlgType();
PTypeInfo TypeInfo_TMsgDlgBtn();

inline const TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline const TMsgDlgButtons mbYesAllNoAllCancel{mbYes, mbYesToAll, mbNo, mbNoToAll, mbCancel};
inline const TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline const TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};
inline const TMsgDlgButtons mbAbortIgnore{mbAbort, mbIgnore};

// The picture left of a message's text.
enum TMsgIcon { miNone, miError, miQuestion, miWarning, miInformation };

// One button of a message box: its caption (with its & accelerator) and the result it gives.
// A button with result mrNone (Help) does not close the box.
struct TMsgButton {
  String Caption;
  TModalResult Result;
};

// What a message box shows. DefaultIndex is the button Return clicks and the one focused
// first; EscapeResult is what Escape and the window's close box answer (mrNone: they do
// nothing). Without a button that closes the box, an OK button is added.
struct TMsgBoxContent {
  String Caption;
  String Text;
  TMsgIcon Icon = miNone;
  std::vector<TMsgButton> Buttons;
  Integer DefaultIndex = 0;
  TModalResult EscapeResult = mrNone;
  std::function<void()> OnHelp;
};

// The widest a line of message text grows before it wraps (half the screen, at least 200).
Integer MessageTextWidth();

// Splits a message into the lines shown: CR LF, LF and CR break lines; a line wider than
// MaxWidth (as Canvas measures it) wraps between words, and a word wider than a line between
// characters. Blanks at a wrap are dropped; an empty text is one empty line.
std::vector<String> WrapMessageText(TCanvas* Canvas, const String& Text, Integer MaxWidth);

// The base of the dialogs' forms: placed by the code that shows it, the button face colour,
// and the control that has the focus once it shows (a hidden form has no focus to give).
class TDialogForm : public TForm {
 public:
  explicit TDialogForm(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  void SetFirstFocus(TWinControl* Control) { FFirstFocus = Control; }
  void DoShow() override;

 protected:
  ~TDialogForm() override = default;

 private:
  TWinControl* FFirstFocus = nullptr;
};

// The message box form: its icon, the text's lines and a row of buttons, sized to the text
// and centred on the active form (or the screen).
class TMessageForm : public TDialogForm {
 public:
  explicit TMessageForm(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // Builds the controls and the layout (once, before showing).
  void Build(const TMsgBoxContent& Content);
  // Centres the box on a form (nullptr: the screen), kept inside the work area.
  void CentreOn(TCustomForm* Over);
  const std::vector<String>& Lines() const { return FLines; }
  TMsgIcon Icon() const { return FIcon; }
  Integer ButtonCount() const { return static_cast<Integer>(FButtons.size()); }
  TButton* Buttons(Integer Index) const { return FButtons.at(Index); }
  // The text's rectangle in the client area.
  const TRect& TextRect() const { return FTextRect; }

 protected:
  ~TMessageForm() override = default;

 private:
  friend class TMessageBody;
  std::vector<String> FLines;
  TMsgIcon FIcon = miNone;
  std::vector<TButton*> FButtons;
  TRect FTextRect{};
  TRect FIconRect{};
  Integer FLineHeight = 13;
  TModalResult FEscapeResult = mrNone;
};

// Draws a message icon in a 32 x 32 square at (X, Y).
void DrawMessageIcon(TCanvas* Canvas, TMsgIcon Icon, Integer X, Integer Y);

// Shows the box modally, centred on Over (nullptr: the active form, else the screen) or at
// (X, Y) when X >= 0 and Y >= 0; answers the result of the button chosen.
TModalResult ShowMessageBox(const TMsgBoxContent& Content, TCustomForm* Over = nullptr,
                            Integer X = -1, Integer Y = -1);

// The box of MessageDlg without showing it (the caller shows and frees it).
TMessageForm* CreateMessageDialog(const String& Msg, TMsgDlgType DlgType,
                                  TMsgDlgButtons Buttons);
// Captions: "Warning", "Error", "Information", "Confirm", and the application's title for
// mtCustom (which has no icon). Buttons appear in the order of TMsgDlgBtn; Return clicks OK,
// else Yes, else Retry, else the first; Escape answers Cancel, else No, else OK, else the only
// button. A set without a closing button (empty, or Help alone) gets OK. Help calls the help
// handler with HelpCtx and stays open.
TModalResult MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                        LongInt HelpCtx);
TModalResult MessageDlgPos(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                           LongInt HelpCtx, Integer X, Integer Y);
// The message with an OK button under the application's title.
void ShowMessage(const String& Msg);
void ShowMessageFmt(const String& Msg, TVarRecList Params);
// What Help buttons call (nullptr: they beep).
void SetMessageDlgHelpHandler(std::function<void(LongInt HelpCtx)> Handler);

// The system message box: MB_* flags choose the buttons (MB_OK, MB_OKCANCEL,
// MB_ABORTRETRYIGNORE, MB_YESNOCANCEL, MB_YESNO, MB_RETRYCANCEL), the icon (MB_ICONSTOP,
// MB_ICONQUESTION, MB_ICONWARNING, MB_ICONINFORMATION) and the default button
// (MB_DEFBUTTON1..3); the answer is an ID* code. Escape answers IDCANCEL where there is a
// Cancel button, IDNO where there is No, IDOK for OK alone. An empty caption shows "Error".
// The box is centred on the form of hWnd when it has one.
Integer MessageBox(HWND hWnd, const String& Text, const String& Caption, UINT Flags);
// The box the application shows (Application->MessageBox without a hook comes here).
Integer StockMessageBox(const String& Text, const String& Caption, Integer Flags);
