// TLabel, TButton, TRadioButton and the registration of the stock controls.
#include "platform/ui/stdctrls.h"

#include "platform/classes/typinfo.h"
#include "platform/classes/units.h"
#include "platform/graphics/drawtext.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/strings.h"
#include "platform/ui/buttons.h"
#include "platform/ui/combobox.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/notebook.h"
#include "platform/ui/richedit.h"
#include "platform/ui/scrollbox.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/hints.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdedits.h"

// The names run left, right, centre, the same order as the Align table in TextFlags, which is
// indexed by the enum value. Reordering one without the others would mislabel or misdraw
// alignments. The static is built on the first call and shared afterwards.
PTypeInfo TypeInfo_TAlignment() {
  static PTypeInfo T =
      NewEnumTypeInfo("TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"});
  return T;
}
PTypeInfo TypeInfo_TTextLayout() {
  static PTypeInfo T = NewEnumTypeInfo("TTextLayout", {"tlTop", "tlCenter", "tlBottom"});
  return T;
}

namespace {
// The code point at S[I] (UTF-8); advances I. A broken sequence yields the byte itself.
Char NextCodePoint(const String& S, size_t& I) {
  auto B = static_cast<unsigned char>(S[I++]);
  if (B < 0x80) return B;
  // The lead byte tells how many continuation bytes follow, and the mask below keeps its payload
  // bits: 5, 4 or 3 of them for one, two or three followers. For C3 A9, More is 1, C starts as 3,
  // and the loop gives (3 << 6) | 0x29 = E9.
  int More = B >= 0xF0 ? 3 : B >= 0xE0 ? 2 : B >= 0xC0 ? 1 : 0;
  Char C = B & (0x3F >> More);
  for (int K = 0; K < More; ++K) {
    // The byte that breaks the sequence is not consumed, so the next call starts at it. The size
    // test comes first because a text may end in the middle of a sequence.
    if (I >= S.size() || (static_cast<unsigned char>(S[I]) & 0xC0) != 0x80) return B;
    C = (C << 6) | (static_cast<unsigned char>(S[I++]) & 0x3F);
  }
  return C;
}
// Letters compare in upper case, for any script.
String UpperChar(Char C) { return AnsiUpperCase(CharToUTF8(C)); }

// The constructor of the global object below runs during static initialisation. It hands
// RegisterStockControls over as a function pointer, so the classes are not registered at this
// point but when that function is called.
struct TStdCtrlsUnit {
  TStdCtrlsUnit() { RegisterUnit("StdCtrls", RegisterStockControls, nullptr); }
} GStdCtrlsUnit;

// Measures text in a font without needing a window.
TRect MeasureText(TFont* Font, const String& Text, TRect R, UINT Flags) {
  // The bitmap serves just to get a canvas with a device context. DT_CALCRECT computes a rectangle
  // without drawing, so one pixel is enough. R goes in with the width to wrap at, which matters
  // under DT_WORDBREAK, and comes back with the measured extent.
  TBitmap* B = New<TBitmap>();
  B->SetSize(1, 1);
  B->Canvas()->SetFont(Font);
  // An empty text is measured as one space, so an empty label keeps the height of a line instead
  // of collapsing to zero.
  DrawText(B->Canvas()->Handle(), Text.empty() ? String(" ") : Text, -1, R, Flags | DT_CALCRECT);
  FreeObject(B);
  return R;
}
}  // namespace

// Looks for the first '&' that is not doubled and compares the character after it with VK. In
// "Save && E&xit" the pair is skipped as a literal and the x decides, so 'X' and 'x' match and 'E'
// does not. A text without a marker gives false.
bool IsAccel(Char VK, const String& Str) {
  size_t I = 0;
  while (I < Str.size()) {
    if (Str[I] != '&') {
      NextCodePoint(Str, I);
      continue;
    }
    ++I;
    // A lone '&' at the very end marks no character.
    if (I >= Str.size()) return false;
    if (Str[I] == '&') {  // "&&" is a literal ampersand
      ++I;
      continue;
    }
    // The first marker settles the result, so a second one later in the text has no effect. Both
    // sides are upper-cased because VK may arrive in either case.
    return UpperChar(NextCodePoint(Str, I)) == UpperChar(VK);
  }
  return false;
}

// Of this file's own classes TLabel, TButton and TRadioButton are listed; their bases TCustomLabel
// and TButtonControl are not. A new stock control that form texts name has to be added here or in
// one of the functions called below.
void RegisterStockControls() {
  RegisterClasses({TLabel::StaticClass(), TButton::StaticClass(), TRadioButton::StaticClass(),
                   TPanel::StaticClass(), TBevel::StaticClass(), TShape::StaticClass(),
                   TImage::StaticClass(), TRadioGroup::StaticClass(),
                   TSpeedButton::StaticClass(), TStatusBar::StaticClass()});
  RegisterClasses({TComboBox::StaticClass(), TToolBar::StaticClass(), TToolButton::StaticClass(),
                   TNotebook::StaticClass(), TPage::StaticClass(), TScrollBox::StaticClass(),
                   TRichEdit::StaticClass()});
  RegisterClasses({THintWindow::StaticClass()});
  RegisterDialogClasses();
  // Forms hold image lists, menus and edits too: every class a form text may name is known
  // once this unit has started.
  RegisterGraphicsClasses();
  RegisterMenuClasses();
  RegisterStdEditClasses();
}

// ---- TCustomLabel ----------------------------------------------------------------------------
TClass TCustomLabel::StaticClass() {
  // Built once, on the first call; the parent's StaticClass runs inside the initialiser, so the
  // ancestor's class exists before this one. Declare ties each name to its accessors here, and
  // TLabel then publishes those properties by name alone.
  static TClass C =
      TClassBuilder<TCustomLabel>("TCustomLabel", TGraphicControl::StaticClass())
          .Declare<&TCustomLabel::Alignment, &TCustomLabel::SetAlignment>("Alignment",
                                                                         TypeInfo_TAlignment())
              .Default(taLeftJustify)
          .Declare<&TCustomLabel::AutoSize, &TCustomLabel::SetAutoSize>("AutoSize",
                                                                       TypeInfoOf<bool>())
              .Default(true)
          .Declare<&TCustomLabel::FocusControl, &TCustomLabel::SetFocusControl>(
              "FocusControl", TypeInfoOf<TWinControl*>())
          .Declare<&TCustomLabel::Layout, &TCustomLabel::SetLayout>("Layout",
                                                                   TypeInfo_TTextLayout())
              .Default(tlTop)
          .Declare<&TCustomLabel::ShowAccelChar, &TCustomLabel::SetShowAccelChar>(
              "ShowAccelChar", TypeInfoOf<bool>())
              .Default(true)
          .Declare<&TCustomLabel::Transparent, &TCustomLabel::SetTransparent>("Transparent",
                                                                             TypeInfoOf<bool>())
              .Default(false)
          .Declare<&TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap>("WordWrap",
                                                                       TypeInfoOf<bool>())
              .Default(false)
          .Build();
  return C;
}

TClass TLabel::StaticClass() {
  // Publish takes just a name. The accessors and defaults for Alignment, Layout, WordWrap and the
  // like are the ones given to Declare in TCustomLabel, so the spelling has to agree with them.
  static TClass C =
      TClassBuilder<TLabel>("TLabel", TCustomLabel::StaticClass())
          .Publish("Align").Publish("Alignment").Publish("Anchors").Publish("AutoSize")
          .Publish("BiDiMode").Publish("Caption").Publish("Color").Publish("Constraints")
          .Publish("DragCursor").Publish("DragMode").Publish("Enabled").Publish("FocusControl")
          .Publish("Font").Publish("Layout").Publish("ParentBiDiMode").Publish("ParentColor")
          .Publish("ParentFont").Publish("ParentShowHint")
          .Publish("ShowAccelChar").Publish("ShowHint").Publish("Transparent")
          .Publish("Visible").Publish("WordWrap").Publish("OnClick").Publish("OnDblClick")
          .Publish("OnDragDrop").Publish("OnDragOver").Publish("OnEndDrag")
          .Publish("OnMouseDown").Publish("OnMouseMove").Publish("OnMouseUp")
          .Publish("OnStartDrag")
          .Publish("PopupMenu").Publish("OnContextPopup")
          .Publish("OnMouseEnter").Publish("OnMouseLeave")
          .Build();
  return C;
}

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetControlStyle(ControlStyle() + TControlStyle{csOpaque, csReplicatable});
  SetColor(clBtnFace);
  SetParentColor(true);
  SetBounds(0, 0, 65, 17);
}

void TCustomLabel::SetAlignment(TAlignment V) {
  if (FAlignment == V) return;
  FAlignment = V;
  // Alignment moves the text inside the bounds but does not change its measured size, so a repaint
  // is enough and AdjustBounds is not needed.
  Invalidate();
}
void TCustomLabel::SetAutoSize(bool V) {
  if (FAutoSize == V) return;
  FAutoSize = V;
  // Switching AutoSize on fits the label to its text at once. Switching it off leaves the present
  // size, because AdjustBounds returns early.
  AdjustBounds();
}
void TCustomLabel::SetLayout(TTextLayout V) {
  if (FLayout == V) return;
  FLayout = V;
  Invalidate();
}
void TCustomLabel::SetWordWrap(bool V) {
  if (FWordWrap == V) return;
  FWordWrap = V;
  AdjustBounds();
  // Needed besides AdjustBounds, which does nothing while AutoSize is off, although the line
  // breaks have changed all the same.
  Invalidate();
}
void TCustomLabel::SetTransparent(bool V) {
  if (FTransparent == V) return;
  FTransparent = V;
  TControlStyle S = ControlStyle();
  // csOpaque has to follow the flag: Paint fills the background of a label that is not
  // transparent, whereas a transparent one relies on what lies behind it being painted.
  SetControlStyle(V ? S - TControlStyle{csOpaque} : S + TControlStyle{csOpaque});
  Invalidate();
}
void TCustomLabel::SetShowAccelChar(bool V) {
  if (FShowAccelChar == V) return;
  FShowAccelChar = V;
  // The setting decides whether '&' is drawn as a character or taken as a prefix, so the text's
  // width changes with it.
  AdjustBounds();
  Invalidate();
}
void TCustomLabel::SetFocusControl(TWinControl* V) {
  if (FFocusControl == V) return;
  // The old control's notification is withdrawn before the new one is requested. Notification
  // relies on this registration to clear the pointer when the control goes away.
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = V;
  if (V) V->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  // Without this, FFocusControl would dangle once the control is freed, and the next CM_DIALOGCHAR
  // would use it.
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TCustomLabel::Loaded() {
  TGraphicControl::Loaded();
  // AdjustBounds ignores calls while csLoading is set, so caption and font changes made during
  // loading have not sized the label yet. The inherited call comes first for the same reason.
  AdjustBounds();
}

// Used for measuring in AdjustBounds and for drawing in Paint. Both must use the same flags, or
// the fitted bounds would not match the text as drawn.
UINT TCustomLabel::TextFlags() const {
  static const UINT Align[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  UINT F = DT_EXPANDTABS | Align[FAlignment];
  if (FWordWrap) F |= DT_WORDBREAK;
  if (!FShowAccelChar) F |= DT_NOPREFIX;
  return F;
}

// The bounds follow the text: the width too unless WordWrap keeps it; a right-aligned label
// keeps its right edge and a centred one its middle.
void TCustomLabel::AdjustBounds() {
  if (!FAutoSize || ComponentState().Contains(csLoading) ||
      ComponentState().Contains(csDestroying))
    return;
  // Without wrapping the width starts at 0 and DT_CALCRECT widens it to the text. With wrapping
  // the current width is the limit for the lines, and the height is what grows.
  TRect R{0, 0, FWordWrap ? Width() : 0, 0};
  R = MeasureText(Font(), Caption(), R, TextFlags());
  // For a label at Left 100 with Width 65 and a text 45 wide, right alignment gives X = 120, so
  // the right edge stays at 165, and centring gives X = 110. A text wider than the label moves X
  // to the left in the same way.
  Integer X = Left();
  if (!FWordWrap) {
    if (FAlignment == taRightJustify) X += Width() - R.Width();
    else if (FAlignment == taCenter) X += (Width() - R.Width()) / 2;
  }
  SetBounds(X, Top(), FWordWrap ? Width() : R.Width(), R.Height());
}

void TCustomLabel::Paint() {
  TCanvas* C = Canvas();
  TRect R = ClientRect();
  if (!FTransparent) {
    C->Brush()->SetColor(Color());
    C->Brush()->SetStyle(bsSolid);
    C->FillRect(R);
  }
  // The clear brush keeps the text from being drawn on a filled background, which would show on a
  // transparent label.
  C->Brush()->SetStyle(bsClear);
  C->SetFont(Font());
  const String Text = Caption();
  UINT Flags = TextFlags();
  if (FLayout != tlTop) {
    // DT_VCENTER works on single lines only, so wrapped texts are placed by their measure.
    TRect M = R;
    DrawText(C->Handle(), Text, -1, M, Flags | DT_CALCRECT);
    // With a height of 60 and a text 20 high, the text starts 20 down for tlCenter and 40 down for
    // the bottom layout. If the text is higher than the label the offset is negative and its first
    // lines begin above the top edge.
    Integer Off = FLayout == tlCenter ? (R.Height() - M.Height()) / 2 : R.Height() - M.Height();
    R.Top += Off;
  }
  // The etched look takes two passes: a highlight copy one pixel down and to the right, then the
  // shadow-coloured text over it. The order matters, as the second pass has to lie on top.
  if (!Enabled()) {
    C->Font()->SetColor(clBtnHighlight);
    TRect S = R;
    S.Left += 1;
    S.Top += 1;
    S.Right += 1;
    S.Bottom += 1;
    DrawText(C->Handle(), Text, -1, S, Flags);
    C->Font()->SetColor(clBtnShadow);
  }
  DrawText(C->Handle(), Text, -1, R, Flags);
}

void TCustomLabel::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      AdjustBounds();
      Invalidate();
      M.Result = 0;
      return;
    case CM_DIALOGCHAR:
      // A label cannot take the focus itself, so its accelerator passes it to FFocusControl. If
      // any condition fails, the message goes on to the inherited handler; Result 1 reports it as
      // handled.
      if (FFocusControl && Enabled() && FShowAccelChar &&
          IsAccel(static_cast<Char>(M.WParam), Caption()) && FFocusControl->CanFocus()) {
        FFocusControl->SetFocus();
        M.Result = 1;
        return;
      }
      break;
  }
  TGraphicControl::Dispatch(M);
}

// ---- TButtonControl ------------------------------------------------------------------------
TClass TButtonControl::StaticClass() {
  static TClass C = TClassBuilder<TButtonControl>("TButtonControl", TCustomControl::StaticClass())
                        .Abstract()
                        .Build();
  return C;
}

TButtonControl::TButtonControl(TComponent* AOwner) : TCustomControl(AOwner) {
  // The button decides itself when a release is a click (the space bar and dragging off
  // count too), so the generic click-on-release is off.
  SetControlStyle(ControlStyle() - TControlStyle{csDoubleClicks, csClickEvents} +
                  TControlStyle{csSetCaption});
  SetTabStop(true);
  SetColor(clBtnFace);
}

void TButtonControl::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case CM_TEXTCHANGED:
    case CM_ENABLEDCHANGED:
    case CM_FOCUSCHANGED:  // the default button's ring follows the focus
      // These cases break instead of returning, so the inherited handling still runs after the
      // repaint is requested.
      Invalidate();
      break;
    case WM_GETDLGCODE:
      M.Result = 0;  // arrows, Tab, Return and Escape stay dialog keys
      return;
  }
  TCustomControl::Dispatch(M);
}

void TButtonControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft && Enabled()) {
    if (CanFocus() && !Focused()) SetFocus();
    // FTracking means the left button went down here and has not been released; FPressed means the
    // button is drawn sunken. They are separate because dragging off raises the face while
    // tracking goes on.
    FTracking = true;
    FPressed = true;
    Invalidate();
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TButtonControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (FTracking) {
    bool Inside = X >= 0 && Y >= 0 && X < Width() && Y < Height();
    // Repaints just when the pointer crosses the edge, not on each move. Dragging back inside
    // sinks the button again.
    if (Inside != FPressed) {
      FPressed = Inside;
      Invalidate();
    }
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TButtonControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  bool Fire = false;
  if (Button == mbLeft && FTracking) {
    FTracking = false;
    // Evaluated before FPressed is overwritten below. A release outside the bounds ends the
    // tracking without a click.
    Fire = FPressed && X >= 0 && Y >= 0 && X < Width() && Y < Height();
    // The face stays down if the space bar is still held.
    FPressed = FKeyDown;
    Invalidate();
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
  // The click comes after the inherited MouseUp, whose handlers may have disabled the button, so
  // Enabled is tested here and not earlier.
  if (Fire && Enabled()) ButtonClicked();
}

void TButtonControl::KeyDown(Word& Key, TShiftState Shift) {
  // Space with a modifier does not press the button. Key repeat while it is held just sets the
  // same flags again; the click waits for KeyUp.
  if (Key == VK_SPACE && Shift.Empty() && Enabled()) {
    FKeyDown = true;
    FPressed = true;
    Invalidate();
  }
  TCustomControl::KeyDown(Key, Shift);
}

void TButtonControl::KeyUp(Word& Key, TShiftState Shift) {
  bool Fire = false;
  // FKeyDown shows that the press began here, so a space bar pressed elsewhere and released on
  // this button does not click. Shift is not tested, so a modifier added in the meantime does not
  // leave the button stuck down.
  if (Key == VK_SPACE && FKeyDown) {
    FKeyDown = false;
    FPressed = FTracking;
    Fire = true;
    Invalidate();
  }
  TCustomControl::KeyUp(Key, Shift);
  if (Fire && Enabled()) ButtonClicked();
}

void TButtonControl::DoEnter() {
  Invalidate();
  TCustomControl::DoEnter();
}

void TButtonControl::DoExit() {
  // Losing the focus while held cancels the press without a click.
  FKeyDown = false;
  // With both flags cleared, a MouseUp or KeyUp that still arrives finds nothing to complete and
  // does not fire.
  FTracking = false;
  FPressed = false;
  Invalidate();
  TCustomControl::DoExit();
}

// ---- TButton ------------------------------------------------------------------------------
TClass TButton::StaticClass() {
  static TClass C =
      TClassBuilder<TButton>("TButton", TButtonControl::StaticClass())
          .Prop<&TButton::Cancel, &TButton::SetCancel>("Cancel", TypeInfoOf<bool>())
              .Default(false)
          .Prop<&TButton::Default, &TButton::SetDefault>("Default", TypeInfoOf<bool>())
              .Default(false)
          .Prop<&TButton::ModalResult, &TButton::SetModalResult>("ModalResult",
                                                                TypeInfoOf<Integer>())
              .Default(0)
          .Publish("Align").Publish("Anchors").Publish("BiDiMode").Publish("Caption")
          .Publish("Constraints").Publish("DragCursor").Publish("DragMode").Publish("Enabled")
          .Publish("Font").Publish("ParentBiDiMode").Publish("ParentFont")
          .Publish("ParentShowHint").Publish("ShowHint")
          .Publish("TabOrder").Publish("TabStop").Publish("Visible").Publish("OnClick")
          .Publish("OnDragDrop").Publish("OnDragOver").Publish("OnEndDrag").Publish("OnEnter")
          .Publish("OnExit").Publish("OnKeyDown").Publish("OnKeyPress").Publish("OnKeyUp")
          .Publish("OnMouseDown").Publish("OnMouseMove").Publish("OnMouseUp")
          .Publish("OnStartDrag")
          .Publish("PopupMenu").Publish("OnContextPopup")
          .Build();
  return C;
}

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 75, 25); }

void TButton::SetDefault(bool V) {
  if (FDefault == V) return;
  FDefault = V;
  Invalidate();
}

void TButton::Click() {
  // The form learns the result before OnClick runs, so a handler may still change it.
  if (FModalResult != 0)
    if (TCustomForm* F = GetParentForm(this)) F->SetModalResult(FModalResult);
  TButtonControl::Click();
}

// The focused button is active itself, and while another TButton has the focus a default button
// gives way to it. Example: with OK as default, focus on a Help button makes Help active and OK
// not; focus on an edit or a radio button, which is no TButton, makes OK active. Without a parent
// form FDefault decides.
bool TButton::Active() {
  TCustomForm* F = GetParentForm(this);
  TWinControl* A = F ? F->ActiveControl() : nullptr;
  if (A == this) return true;
  if (A && dynamic_cast<TButton*>(A)) return false;
  return FDefault;
}

// Return clicks the active button, Escape the cancel button; only a button that could take
// the focus (enabled and showing) answers.
void TButton::CMDialogKey(TMessage& M) {
  Word Key = LoWord(M.WParam);
  // GetKeyState is negative while a key is down, so Alt+Return and Alt+Escape are passed on to the
  // inherited handler.
  if (((Key == VK_RETURN && Active()) || (Key == VK_ESCAPE && FCancel)) &&
      GetKeyState(VK_MENU) >= 0 && Enabled() && Showing()) {
    Click();
    M.Result = 1;
    return;
  }
  TButtonControl::CMDialogKey(M);
}

void TButton::CMDialogChar(TMessage& M) {
  if (IsAccel(static_cast<Char>(M.WParam), Caption()) && CanFocus()) {
    // Clicks without moving the focus, unlike TRadioButton, whose accelerator takes the focus
    // first.
    Click();
    M.Result = 1;
    return;
  }
  TButtonControl::CMDialogChar(M);
}

// The classic push button: a raised face (sunken while pressed), a dark ring round the
// button Return would click, a dotted focus rectangle and the caption centred with its
// accelerator underlined; a disabled caption is etched.
void TButton::Paint() {
  TCanvas* C = Canvas();
  TRect R = ClientRect();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color());
  C->FillRect(R);
  bool Ring = Enabled() && Active();
  if (Ring) {
    C->Brush()->SetColor(clWindowFrame);
    C->FrameRect(R);
    // The ring takes the outermost pixel on each side, and R shrinks so that the face, caption and
    // focus rectangle are laid out inside it.
    R.Left += 1;
    R.Top += 1;
    R.Right -= 1;
    R.Bottom -= 1;
  }
  UINT State = DFCS_BUTTONPUSH;
  if (Pressed()) State |= DFCS_PUSHED;
  if (!Enabled()) State |= DFCS_INACTIVE;
  TRect Face = R;
  // A pressed button is drawn flat, a shadow-coloured frame round a plain fill, instead of through
  // DrawFrameControl.
  if (Pressed()) {
    C->Brush()->SetColor(clBtnShadow);
    C->FrameRect(Face);
    Face.Left += 1;
    Face.Top += 1;
    Face.Right -= 1;
    Face.Bottom -= 1;
    C->Brush()->SetColor(Color());
    C->FillRect(Face);
  } else {
    DrawFrameControl(C->Handle(), Face, DFC_BUTTON, State);
  }
  TRect T = R;
  // Shifting the caption one pixel down and to the right makes it seem to move with the face.
  if (Pressed()) {
    T.Left += 1;
    T.Top += 1;
    T.Right += 1;
    T.Bottom += 1;
  }
  C->Brush()->SetStyle(bsClear);
  C->SetFont(Font());
  const UINT Flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  if (!Enabled()) {
    TRect S = T;
    S.Left += 1;
    S.Top += 1;
    S.Right += 1;
    S.Bottom += 1;
    C->Font()->SetColor(clBtnHighlight);
    DrawText(C->Handle(), Caption(), -1, S, Flags);
    C->Font()->SetColor(clBtnShadow);
  }
  DrawText(C->Handle(), Caption(), -1, T, Flags);
  if (Focused()) {
    // The text was drawn with a clear brush and perhaps another font colour, so brush and colours
    // are set again before the dotted rectangle is drawn.
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Color());
    C->Font()->SetColor(clBtnText);
    // Measured from R, not from T, so it does not shift when pressed. For a 75 by 25 button with a
    // ring, R is 1,1,74,24 and the rectangle 4,4,71,21.
    TRect FR{R.Left + 3, R.Top + 3, R.Right - 3, R.Bottom - 3};
    C->DrawFocusRect(FR);
  }
}

// ---- TRadioButton -----------------------------------------------------------------------
TClass TRadioButton::StaticClass() {
  static TClass C =
      TClassBuilder<TRadioButton>("TRadioButton", TButtonControl::StaticClass())
          .Prop<&TRadioButton::Alignment, &TRadioButton::SetAlignment>("Alignment",
                                                                      TypeInfo_TAlignment())
              .Default(taRightJustify)
          .Prop<&TRadioButton::Checked, &TRadioButton::SetChecked>("Checked", TypeInfoOf<bool>())
              .Default(false)
          .Publish("Align").Publish("Anchors").Publish("BiDiMode").Publish("Caption")
          .Publish("Color").Publish("Constraints").Publish("Ctl3D").Publish("DragCursor")
          .Publish("DragMode").Publish("Enabled").Publish("Font").Publish("ParentBiDiMode")
          .Publish("ParentColor").Publish("ParentCtl3D").Publish("ParentFont")
          .Publish("ParentShowHint").Publish("ShowHint")
          .Publish("TabOrder").Publish("TabStop").Publish("Visible").Publish("OnClick")
          .Publish("OnDblClick").Publish("OnDragDrop").Publish("OnDragOver")
          .Publish("OnEndDrag").Publish("OnEnter").Publish("OnExit").Publish("OnKeyDown")
          .Publish("OnKeyPress").Publish("OnKeyUp").Publish("OnMouseDown")
          .Publish("OnMouseMove").Publish("OnMouseUp").Publish("OnStartDrag")
          .Publish("PopupMenu").Publish("OnContextPopup")
          .Build();
  return C;
}

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner) {
  SetBounds(0, 0, 113, 17);
  SetParentColor(true);
}

void TRadioButton::SetChecked(bool V) {
  // Besides saving work, this ends the recursion: siblings that are already unchecked return here
  // when another button is checked.
  if (FChecked == V) return;
  // Must be set before the siblings are touched. Each sibling being unchecked looks for another
  // checked button; finding this one, it gives up its tab stop. Otherwise it would find none and
  // turn the tab stops of the whole group back on.
  FChecked = V;
  Invalidate();
  // One checked button per parent, and Tab reaches the group at its checked button only (at
  // every button while none is checked).
  TWinControl* P = Parent();
  // The group is the radio buttons directly on the same parent, derived classes included. A button
  // without a parent has no siblings and forms a group of its own.
  auto ForSiblings = [&](auto Fn) {
    if (P)
      for (Integer I = 0; I < P->ControlCount(); ++I)
        if (auto* R = dynamic_cast<TRadioButton*>(P->Controls(I)); R && R != this) Fn(R);
  };
  // Reached when code clears a button and when a sibling takes over the check. No Click follows in
  // either case.
  if (!V) {
    bool Other = false;
    ForSiblings([&](TRadioButton* R) { Other = Other || R->Checked(); });
    SetTabStop(!Other);
    if (!Other) ForSiblings([](TRadioButton* R) { R->SetTabStop(true); });
    return;
  }
  SetTabStop(true);
  ForSiblings([](TRadioButton* R) {
    R->SetChecked(false);
    // Needed even after SetChecked(false), which returns early for a sibling that was already
    // unchecked and so leaves its tab stop alone.
    R->SetTabStop(false);
  });
  // Last, so that a click handler sees the group settled with this button as the checked one.
  // Setting Checked from code clicks as well, but loading a form does not.
  if (!ComponentState().Contains(csLoading)) Click();
}

void TRadioButton::SetAlignment(TAlignment V) {
  if (FAlignment == V) return;
  FAlignment = V;
  Invalidate();
}

void TRadioButton::ButtonClicked() {
  // Clicking a button that is already checked changes nothing and raises no further click.
  if (!FChecked) SetChecked(true);
}

void TRadioButton::CMDialogChar(TMessage& M) {
  if (IsAccel(static_cast<Char>(M.WParam), Caption()) && CanFocus()) {
    SetFocus();
    // SetFocus may not leave the focus here, for instance when a focus handler moves it on, and
    // then the button stays unchecked. The accelerator still counts as handled.
    if (Focused()) ButtonClicked();
    M.Result = 1;
    return;
  }
  TButtonControl::CMDialogChar(M);
}

// A 13-pixel circle, then the caption beside it; a dotted rectangle round the caption while
// focused.
void TRadioButton::Paint() {
  TCanvas* C = Canvas();
  TRect R = ClientRect();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color());
  C->FillRect(R);
  const Integer Box = 13;
  // The alignment names the caption's side: taRightJustify puts the circle left and the caption
  // right of it, and the other values do the reverse.
  bool LeftSide = FAlignment == taRightJustify;
  // Centres the circle vertically: in the initial height of 17, Y is 2 and the circle spans 2 to
  // 15.
  Integer Y = (R.Height() - Box) / 2;
  TRect Circle = LeftSide ? TRect{0, Y, Box, Y + Box}
                          : TRect{R.Right - Box, Y, R.Right, Y + Box};
  UINT State = DFCS_BUTTONRADIO;
  if (FChecked) State |= DFCS_CHECKED;
  if (!Enabled()) State |= DFCS_INACTIVE;
  if (Pressed()) State |= DFCS_PUSHED;
  DrawFrameControl(C->Handle(), Circle, DFC_BUTTON, State);
  C->Brush()->SetStyle(bsClear);
  C->SetFont(Font());
  if (!Enabled()) C->Font()->SetColor(clGrayText);
  // Leaves 4 pixels between circle and caption. At the initial width of 113 the caption runs from
  // 17 to 113, or from 0 to 96 with the circle on the right.
  TRect T = LeftSide ? TRect{Box + 4, 0, R.Right, R.Bottom} : TRect{0, 0, R.Right - Box - 4, R.Bottom};
  UINT Flags = DT_SINGLELINE | DT_VCENTER | (LeftSide ? DT_LEFT : DT_RIGHT);
  DrawText(C->Handle(), Caption(), -1, T, Flags);
  if (Focused()) {
    TRect M = T;
    DrawText(C->Handle(), Caption(), -1, M, Flags | DT_CALCRECT);
    Integer H = M.Height();
    // The rectangle hugs the measured text with one pixel to spare, not the whole caption area. A
    // text 50 wide and 13 high in a height of 17 gives 16,1,68,16.
    TRect FR{T.Left - 1, (R.Height() - H) / 2 - 1, T.Left + M.Width() + 1,
             (R.Height() - H) / 2 + H + 1};
    // With the circle on the right the text ends at T.Right, so the rectangle is measured back
    // from there; the vertical extent stays the same.
    if (!LeftSide) FR = TRect{T.Right - M.Width() - 1, FR.Top, T.Right + 1, FR.Bottom};
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Color());
    C->DrawFocusRect(FR);
  }
}
