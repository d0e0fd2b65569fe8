// TCustomForm, TForm, TScreen, TApplication.
#include "platform/ui/forms.h"

#include <algorithm>
#include <cstdio>

#include "platform/classes/compstream.h"
#include "platform/classes/typinfo.h"
#include "platform/classes/units.h"
#include "platform/rtl/files.h"
#include "platform/ui/menus.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/headless/headless.h"

// Creates the global application and screen objects and runs the life of windowed forms: loading
// from a resource, showing, focus, scrolling, closing and delayed freeing. Run takes messages one
// at a time through ProcessMessage, which offers keys to the controls first and dispatches the
// rest; a form's Dispatch then picks the handler. Forms enter the screen's list on construction
// and leave it in BeforeDestruction, so the screen has to exist before the first form and outlive
// the last. ShowModal runs its own loop over the same ProcessMessage, and Close cooperates with
// that loop through FModalResult.
TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {
// Carries the wish to skip resource loading from a TCreateNewScope to the next form constructed,
// whose constructor takes it and resets it.
bool GCreateNew = false;
// Counts the forms placed by cascading, shared by all forms; ApplyPosition uses it modulo 10.
Integer GDefaultPosIndex = 0;

// The static object registers the unit while statics are initialized, handing over the two
// functions below as its start and end steps.
struct TFormsUnit {
  TFormsUnit() { RegisterUnit("Forms", InitApplication, DoneApplication); }
} GFormsUnit;
}  // namespace

// May be called repeatedly: each object is made only while its pointer is null. The form
// constructor relies on this when it calls in again.
void InitApplication() {
  if (!Screen) Screen = New<TScreen>(nullptr);
  if (!Application) Application = New<TApplication>(nullptr);
}

// Tears down in dependency order: the owned components, then the application, then the screen.
void DoneApplication() {
  if (Application) {
    // Owned forms go while Application is still set, because their BeforeDestruction compares
    // themselves with its main form.
    Application->DestroyComponents();
    TApplication* A = Application;
    // The global is cleared before the object is freed, so code running during the destruction
    // finds null and not a half-destroyed application.
    Application = nullptr;
    A->Free();
  }
  // The screen goes last, since forms freed above remove themselves from its list.
  if (Screen) {
    TScreen* S = Screen;
    Screen = nullptr;
    S->Free();
  }
}

// Must be called from inside a catch block: both this function and the application's handler
// rethrow the current exception to find its type, and a bare throw without one ends the program.
void HandleControlException(TObject* Sender) {
  if (Application) {
    Application->HandleException(Sender);
    return;
  }
  // Without an application there is no message box, so the text goes to stderr. EAbort stays
  // silent, and exceptions not derived from std::exception travel on to the caller.
  try {
    throw;
  } catch (const EAbort&) {
  } catch (const std::exception& E) {
    std::fprintf(stderr, "%s\n", E.what());
  }
}

TCursor ScreenCursor() { return Screen ? Screen->Cursor() : crDefault; }
// Without a screen there is no table of custom shapes, so the cursor id itself serves as the
// handle.
HCURSOR ScreenCursorHandle(TCursor C) { return Screen ? Screen->Cursors(C) : C; }

PTypeInfo TypeInfo_TFormBorderStyle() {
  // Built on the first call and kept for the life of the program, so every caller gets the same
  // pointer; the functions below follow the same pattern.
  static PTypeInfo T = NewEnumTypeInfo(
      "TFormBorderStyle",
      {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"});
  return T;
}
PTypeInfo TypeInfo_TBorderIcons() {
  // A set type is described through the enumeration of its elements, which is built along with it.
  static PTypeInfo T = NewSetTypeInfo(
      "TBorderIcons",
      NewEnumTypeInfo("TBorderIcon", {"biSystemMenu", "biMinimize", "biMaximize", "biHelp"}));
  return T;
}
PTypeInfo TypeInfo_TFormStyle() {
  static PTypeInfo T =
      NewEnumTypeInfo("TFormStyle", {"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"});
  return T;
}
PTypeInfo TypeInfo_TPosition() {
  static PTypeInfo T = NewEnumTypeInfo(
      "TPosition", {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly",
                    "poScreenCenter", "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter"});
  return T;
}
PTypeInfo TypeInfo_TWindowState() {
  static PTypeInfo T = NewEnumTypeInfo("TWindowState", {"wsNormal", "wsMinimized", "wsMaximized"});
  return T;
}
PTypeInfo TypeInfo_TCloseEvent() {
  static PTypeInfo T = NewEventTypeInfo<TCloseEvent>("TCloseEvent");
  return T;
}
PTypeInfo TypeInfo_TCloseQueryEvent() {
  static PTypeInfo T = NewEventTypeInfo<TCloseQueryEvent>("TCloseQueryEvent");
  return T;
}
PTypeInfo TypeInfo_TShortCutEvent() {
  static PTypeInfo T = NewEventTypeInfo<TShortCutEvent>("TShortCutEvent");
  return T;
}

// ---- TCustomForm -----------------------------------------------------------------------------
TClass TCustomForm::StaticClass() {
  // The description is built once, on first use. The properties are declared here with their
  // accessors, and TForm's own description later publishes them by name.
  static TClass C =
      TClassBuilder<TCustomForm>("TCustomForm", TWinControl::StaticClass())
          .Declare<&TCustomForm::ActiveControl, &TCustomForm::SetActiveControl>(
              "ActiveControl", TypeInfoOf<TWinControl*>())
          .Declare<&TCustomForm::Menu, &TCustomForm::SetMenu>("Menu", TypeInfoOf<TMainMenu*>())
          .Declare<&TCustomForm::AutoScroll, &TCustomForm::SetAutoScroll>("AutoScroll",
                                                                         TypeInfoOf<bool>())
              .Default(true)
          .Declare<&TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons>(
              "BorderIcons", TypeInfo_TBorderIcons())
              .Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize})
          .Declare<&TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle>(
              "BorderStyle", TypeInfo_TFormBorderStyle())
              .Default(bsSizeable)
          .Declare<&TCustomForm::FormStyle, &TCustomForm::SetFormStyle>("FormStyle",
                                                                       TypeInfo_TFormStyle())
              .Default(fsNormal)
          .Declare<&TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview>("KeyPreview",
                                                                         TypeInfoOf<bool>())
              .Default(false)
          .Declare<&TCustomForm::PixelsPerInch, &TCustomForm::SetPixelsPerInch>(
              "PixelsPerInch", TypeInfoOf<Integer>())
          .Declare<&TCustomForm::Position, &TCustomForm::SetPosition>("Position",
                                                                     TypeInfo_TPosition())
              .Default(poDesigned)
          .Declare<&TCustomForm::Scaled, &TCustomForm::SetScaled>("Scaled", TypeInfoOf<bool>())
              .Default(true)
          .Declare<&TCustomForm::TextHeight, &TCustomForm::SetTextHeight>("TextHeight",
                                                                         TypeInfoOf<Integer>())
          .Declare<&TCustomForm::OldCreateOrder, &TCustomForm::SetOldCreateOrder>(
              "OldCreateOrder", TypeInfoOf<Integer>())
          .Declare<&TCustomForm::WindowState, &TCustomForm::SetWindowState>(
              "WindowState", TypeInfo_TWindowState())
              .Default(wsNormal)
          .Declare<&TCustomForm::OnActivate, &TCustomForm::SetOnActivate>(
              "OnActivate", TypeInfo_TNotifyEvent())
          .Declare<&TCustomForm::OnClose, &TCustomForm::SetOnClose>("OnClose",
                                                                   TypeInfo_TCloseEvent())
          .Declare<&TCustomForm::OnCloseQuery, &TCustomForm::SetOnCloseQuery>(
              "OnCloseQuery", TypeInfo_TCloseQueryEvent())
          .Declare<&TCustomForm::OnCreate, &TCustomForm::SetOnCreate>("OnCreate",
                                                                     TypeInfo_TNotifyEvent())
          .Declare<&TCustomForm::OnDeactivate, &TCustomForm::SetOnDeactivate>(
              "OnDeactivate", TypeInfo_TNotifyEvent())
          .Declare<&TCustomForm::OnDestroy, &TCustomForm::SetOnDestroy>("OnDestroy",
                                                                       TypeInfo_TNotifyEvent())
          .Declare<&TCustomForm::OnHide, &TCustomForm::SetOnHide>("OnHide", TypeInfo_TNotifyEvent())
          .Declare<&TCustomForm::OnPaint, &TCustomForm::SetOnPaint>("OnPaint",
                                                                   TypeInfo_TNotifyEvent())
          .Declare<&TCustomForm::OnShortCut, &TCustomForm::SetOnShortCut>(
              "OnShortCut", TypeInfo_TShortCutEvent())
          .Declare<&TCustomForm::OnShow, &TCustomForm::SetOnShow>("OnShow", TypeInfo_TNotifyEvent())
          .Abstract()
          .Build();
  return C;
}

// The flag is up for the life of the scope object; the destructor lowers it even when no form was
// constructed in between.
TCustomForm::TCreateNewScope::TCreateNewScope() { GCreateNew = true; }
TCustomForm::TCreateNewScope::~TCreateNewScope() { GCreateNew = false; }

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
  // The flag is copied and cleared at once, so forms created while this one is being built load
  // their resources as usual.
  FCreateNew = GCreateNew;
  GCreateNew = false;
  // A form may be constructed before the unit's start step has run; this guarantees the Screen
  // used at the end of the constructor.
  InitApplication();
  SetControlStyle(TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption,
                                csDoubleClicks});
  // The starting state is written straight into the fields, bypassing the setters, as nothing is
  // on screen yet that would have to follow.
  FVisible = false;
  FLeft = 0;
  FTop = 0;
  FWidth = 320;
  FHeight = 240;
  FColor = clBtnFace;
  FParentFont = false;
  FParentColor = false;
  FParentCtl3D = false;
  FParentShowHint = false;
  FParentBiDiMode = false;
  // The form owns this canvas and frees it in the destructor; PaintWindow lends it a device
  // context for each paint.
  FCanvas = new TControlCanvas();
  FCanvas->SetControl(this);
  Screen->AddForm(this);
}

TCustomForm::~TCustomForm() { FreeObject(FCanvas); }

// Loads a derived form from its resource, then fires OnCreate, then shows it if it was stored
// visible. This order lets OnCreate see all loaded components while the form is still hidden.
void TCustomForm::AfterConstruction() {
  TWinControl::AfterConstruction();
  // A plain TForm or TCustomForm has no resource of its own, and a form made under TCreateNewScope
  // asked for none; both stop here without firing OnCreate.
  bool IsBase = ClassType() == TForm::StaticClass() || ClassType() == TCustomForm::StaticClass();
  if (FCreateNew || IsBase) return;
  // While fsCreating is set, Loaded puts off the showing and CMVisibleChanged ignores changes.
  FFormState.Include(fsCreating);
  try {
    if (!InitInheritedComponent(this, TForm::StaticClass()))
      throw EResNotFound("Resource %s not found", {ClassName()});
  } catch (...) {
    // The flag is dropped on failure too, before the exception goes on to whoever is creating the
    // form.
    FFormState.Exclude(fsCreating);
    throw;
  }
  FFormState.Exclude(fsCreating);
  FCreatedFromResource = true;
  DoCreate();
  // Loaded left fsVisible as a reminder. It is cleared before the form is shown, so the request is
  // carried out once.
  if (FFormState.Contains(fsVisible)) {
    FFormState.Exclude(fsVisible);
    SetVisible(true);
  }
}

void TCustomForm::BeforeDestruction() {
  // Gives the modal loop a result to end with.
  if (FFormState.Contains(fsModal)) FModalResult = mrCancel;
  // OnDestroy runs first, while the form is still whole and still listed by the screen.
  if (!ComponentState().Contains(csDesigning)) DoDestroy();
  if (Screen) Screen->RemoveForm(this);
  // Clearing the main form is what makes Run end its loop after the current message.
  if (Application && Application->MainForm() == this) Application->SetMainForm(nullptr);
  TWinControl::BeforeDestruction();
}

void TCustomForm::Loaded() {
  TWinControl::Loaded();
  // A form stored visible is shown once it is made (after OnCreate).
  if (FVisible && FFormState.Contains(fsCreating)) {
    // The stored visibility moves from FVisible to fsVisible; AfterConstruction turns it back into
    // SetVisible(true).
    FVisible = false;
    FFormState.Include(fsVisible);
  }
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove) {
    // Each reference to the departing component is dropped here, so no later focus change or menu
    // switch follows a dangling pointer.
    if (AComponent == FActiveControl) FActiveControl = nullptr;
    if (AComponent == FFocusedControl) FFocusedControl = nullptr;
    if (AComponent == FMenu) FMenu = nullptr;
  }
  TWinControl::Notification(AComponent, Operation);
}

void TCustomForm::SetMenu(TMainMenu* V) {
  // Assigning the same menu again changes nothing and keeps its attachment.
  if (V == FMenu) return;
  TMainMenu* Old = FMenu;
  // The field is switched before the old menu is told, so calls coming back during the detach
  // already see the new value.
  FMenu = V;
  if (Old) {
    Old->RemoveFreeNotification(this);
    Old->DetachForm();
  }
  if (V) {
    // A menu shows in one form at a time.
    if (TCustomForm* Other = V->Form(); Other && Other != this) Other->SetMenu(nullptr);
    V->FreeNotification(this);
    // Attaching comes last. If another form held this menu, its SetMenu(nullptr) has just called
    // DetachForm on the same object, which must not happen after the new attachment.
    V->AttachForm(this);
  }
}

void TCustomForm::GetChildren(TGetChildProc Proc, TComponent* Root) {
  TWinControl::GetChildren(Proc, Root);
  // Components without a parent (menus, non-visual components) come after the controls.
  if (Root == this)
    for (Integer I = 0; I < ComponentCount(); ++I) {
      TComponent* C = Components(I);
      // Components with a parent are skipped, since the parent control reports them among its own
      // children.
      if (!C->HasParent()) Proc(C);
    }
}

void TCustomForm::SetParent(TWinControl* AParent) {
  if (Parent() == AParent) return;
  // A form becomes a child window or a top-level one again: its window is made anew.
  if (HandleAllocated()) DestroyHandle();
  TWinControl::SetParent(AParent);
}

// CreateWnd applies these flags to a new window, and ShowModal applies them again whenever fsModal
// changes on an existing one.
unsigned TCustomForm::NativeKindFlags() const {
  unsigned K = 0;
  if (FBorderStyle == bsDialog) K |= nwkDialog;
  if (FFormState.Contains(fsModal)) K |= nwkModal;
  return K;
}

void TCustomForm::CreateParams(TCreateParams& P) {
  TWinControl::CreateParams(P);
  if (Parent()) return;  // a form placed on a control is a child window
  // A top-level window must not carry the child style the base class prepared, and takes no part
  // in another window's tab order.
  P.Style &= ~(WS_CHILD | WS_TABSTOP);
  P.Style |= WS_CLIPCHILDREN;
  P.ExStyle &= ~WS_EX_CONTROLPARENT;
  // Each border style adds its own caption, frame and popup bits; the icons are handled separately
  // below.
  switch (FBorderStyle) {
    case bsNone: P.Style |= WS_POPUP; break;
    case bsSingle: P.Style |= WS_CAPTION | WS_BORDER; break;
    case bsSizeable: P.Style |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog:
      P.Style |= WS_POPUP | WS_CAPTION;
      P.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
      break;
    case bsToolWindow:
      P.Style |= WS_CAPTION | WS_BORDER;
      P.ExStyle |= WS_EX_TOOLWINDOW;
      break;
    case bsSizeToolWin:
      P.Style |= WS_CAPTION | WS_THICKFRAME;
      P.ExStyle |= WS_EX_TOOLWINDOW;
      break;
  }
  if (FBorderStyle != bsNone) {
    if (FBorderIcons.Contains(biSystemMenu)) P.Style |= WS_SYSMENU;
    // Minimize and maximize boxes belong to the two full-size captioned styles. A bsDialog form
    // with biMaximize in its icons still gets no maximize box.
    if (FBorderStyle == bsSingle || FBorderStyle == bsSizeable) {
      if (FBorderIcons.Contains(biMinimize)) P.Style |= WS_MINIMIZEBOX;
      if (FBorderIcons.Contains(biMaximize)) P.Style |= WS_MAXIMIZEBOX;
    }
  }
  if (FFormStyle == fsStayOnTop) P.ExStyle |= WS_EX_TOPMOST;
  P.WndParent = ParentWindow();
  // A modal form belongs to the window that was active when it was shown.
  if (FFormState.Contains(fsModal) && !P.WndParent) P.WndParent = GetActiveWindow();
  // This replaces the class style and does not add to it. CS_DBLCLKS is needed for Windows to send
  // double-click messages at all.
  P.WindowClass.style = CS_DBLCLKS;
}

void TCustomForm::CreateWnd() {
  TWinControl::CreateWnd();
  // The flags need an existing handle, and a form placed on another control has no top-level
  // window to mark.
  if (IsTopLevel(Handle())) SetWindowKindFlags(Handle(), NativeKindFlags());
}

// Records which control should hold the focus and moves the real focus there if the form is
// active. On an inactive form the choice is kept until WMActivate or WMSetFocus applies it.
void TCustomForm::SetActiveControl(TWinControl* Control) {
  if (FActiveControl != Control) {
    // Null is accepted and means no active control. While loading the checks are skipped, because
    // the control may not be ready to take the focus yet.
    if (Control && !ComponentState().Contains(csLoading) &&
        (Control == this || GetParentForm(Control) != this || !Control->CanFocus()))
      throw EInvalidOperation("Cannot focus a disabled or invisible window");
    FActiveControl = Control;
    // Asks to be told when the control is freed; Notification then clears the reference.
    if (Control) Control->FreeNotification(this);
  }
  if (!ComponentState().Contains(csLoading) && FActive && HandleAllocated()) {
    if (FActiveControl) {
      // The test avoids setting a focus that is already there, which matters because focus
      // messages lead back into the form.
      if (!FActiveControl->Focused()) ::SetFocus(FActiveControl->Handle());
    } else if (GetFocus() != Handle()) {
      ::SetFocus(Handle());
    }
  }
  if (FActive && Screen) Screen->SetActiveControl(FActiveControl);
}

void TCustomForm::FocusControl(TWinControl* Control) {
  // On an active form SetActiveControl moves the focus itself. On an inactive one it just records
  // the control, and the SetFocus below activates the form, which then focuses it.
  bool WasActive = FActive;
  SetActiveControl(Control);
  if (!WasActive) SetFocus();
}

void TCustomForm::SetFocus() {
  if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  HWND H = Handle();
  // SetActiveWindow sends WM_ACTIVATE before it returns, so FActive tested on the next line
  // already shows the outcome.
  if (GetActiveWindow() != H) SetActiveWindow(H);
  if (!FActive) return;
  // Without a usable active control the form's window takes the focus, unless the focus is already
  // somewhere inside it.
  if (FActiveControl && FActiveControl->CanFocus()) ::SetFocus(FActiveControl->Handle());
  else if (GetFocus() != H && !IsChild(H, GetFocus())) ::SetFocus(H);
}

bool TCustomForm::CanFocus() { return Visible() && Enabled(); }

// Updates the form's focus records and notifies the controls that lose and gain it. The result is
// false when the control is not on this form or when a handler moved the focus meanwhile, in which
// case the newer change has taken over.
bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  if (ComponentState().Contains(csDestroying)) return true;
  if (Control != this && GetParentForm(Control) != this) return false;
  // When the form's own window has the focus, it counts as focused control but there is no active
  // control.
  TWinControl* Target = Control == this ? nullptr : Control;
  // The focus is already recorded here, so the fields are brought in line without sending exit or
  // enter messages again.
  if (FFocusedControl == Control) {
    FActiveControl = Target;
    if (Screen) Screen->SetActiveControl(Control);
    return true;
  }
  TWinControl* Previous = FFocusedControl;
  // The fields change before any message is sent: handlers see the new state, and a difference in
  // FFocusedControl afterwards reveals that one of them moved the focus.
  FFocusedControl = Control;
  FActiveControl = Target;
  if (Screen) Screen->SetActiveControl(Control);
  // The chain that loses the focus, up to the parent both share; then the chain that gets it,
  // from the outside in.
  TWinControl* Common = Control;
  while (Common && Previous && !Common->ContainsControl(Previous)) Common = Common->Parent();
  // From an edit in panel A to an edit in panel B of the same form, the shared parent is the form:
  // CM_EXIT goes to the first edit, then A, and CM_ENTER goes to B, then the second edit.
  for (TWinControl* C = Previous; C && C != Common; C = C->Parent()) {
    C->Perform(CM_EXIT, 0, 0);
    if (FFocusedControl != Control) return false;  // an exit handler moved the focus
  }
  // Walking up the parents yields the innermost control first, so the chain is collected and then
  // run backwards.
  std::vector<TWinControl*> Enter;
  for (TWinControl* C = Control; C && C != Common; C = C->Parent()) Enter.push_back(C);
  for (auto It = Enter.rbegin(); It != Enter.rend(); ++It) {
    if (*It == this) continue;
    (*It)->Perform(CM_ENTER, 0, 0);
    // As with the exits, an enter handler that moved the focus makes the rest of this chain
    // obsolete.
    if (FFocusedControl != Control) return false;
  }
  TMessage M;
  M.Msg = CM_FOCUSCHANGED;
  M.LParam = reinterpret_cast<LPARAM>(Control);
  // Sent after the whole exchange has settled, so receivers see the final focus.
  Broadcast(M);
  return true;
}

// Lets go of a control that can no longer hold the focus, along with everything inside it.
void TCustomForm::DefocusControl(TWinControl* Control, bool Removing) {
  // When the control is being removed, the focused record moves to its parent, which stays, so a
  // later exit chain does not start at a vanished control.
  if (Removing && FFocusedControl && Control->ContainsControl(FFocusedControl))
    FFocusedControl = Control->Parent();
  if (FActiveControl && Control->ContainsControl(FActiveControl)) {
    FActiveControl = nullptr;
    // The real focus goes to the form's window, but not during destruction, when giving it the
    // focus would start new focus handling.
    if (FActive && HandleAllocated() && !ComponentState().Contains(csDestroying))
      ::SetFocus(Handle());
    if (Screen && FActive) Screen->SetActiveControl(nullptr);
  }
}

void TCustomForm::SendCancelMode(TControl* Sender) {
  // The active control is told who caused the cancel; it gets no message when it is the sender
  // itself.
  if (FActive && FActiveControl && FActiveControl != Sender)
    FActiveControl->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(Sender));
}

// The OnShortCut event comes first; the installed handler is asked only if the event left the key
// unhandled.
bool TCustomForm::IsShortCut(TMessage& M) {
  bool Handled = false;
  if (FOnShortCut) FOnShortCut(M, Handled);
  if (!Handled && FShortCutHandler) Handled = FShortCutHandler(M);
  return Handled;
}

void TCustomForm::SetBorderStyle(TFormBorderStyle V) {
  if (FBorderStyle == V) return;
  FBorderStyle = V;
  // The border is part of the style bits set in CreateParams, so the window has to be made again.
  // While loading this is left out.
  if (!ComponentState().Contains(csLoading)) RecreateWnd();
}
void TCustomForm::SetBorderIcons(TBorderIcons V) {
  if (FBorderIcons == V) return;
  FBorderIcons = V;
  if (!ComponentState().Contains(csLoading)) RecreateWnd();
}
void TCustomForm::SetFormStyle(TFormStyle V) {
  if (FFormStyle == V) return;
  FFormStyle = V;
  // Unlike the border, the topmost state can be changed on a living window; CreateParams covers
  // windows made later.
  if (HandleAllocated()) {
    ::SetWindowPos(Handle(), V == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}
void TCustomForm::SetPosition(TPosition V) { FPosition = V; }
void TCustomForm::SetWindowState(TWindowState V) {
  if (FWindowState == V) return;
  // A hidden form just remembers the state. CMShowingChanged reads it when the form appears, so a
  // form set to wsMaximized beforehand comes up maximized.
  FWindowState = V;
  if (HandleAllocated() && Showing())
    ShowWindow(Handle(), V == wsMaximized ? SW_SHOWMAXIMIZED
                         : V == wsMinimized ? SW_SHOWMINIMIZED : SW_RESTORE);
}
void TCustomForm::SetAutoScroll(bool V) {
  if (FAutoScroll == V) return;
  FAutoScroll = V;
  UpdateAutoScroll();
}

// The extent of the children beyond the client area gives the scroll ranges.
void TCustomForm::UpdateAutoScroll() {
  // Scroll bars are kept for top-level forms that have a window; one placed on a control gets none
  // from here.
  if (!HandleAllocated() || Parent()) return;
  HWND H = Handle();
  Integer MaxX = 0, MaxY = 0;
  for (Integer I = 0; I < ControlCount(); ++I) {
    TControl* C = Controls(I);
    // Aligned controls follow the client area and are not scrolled, so they must not enlarge the
    // range.
    if (!C->Visible() || C->Align() != alNone) continue;
    // Left is measured in the scrolled view, so the scroll position is added back. A control at
    // 100, 50 wide, in a form scrolled by 30 reaches to 180 in the unscrolled content.
    MaxX = std::max(MaxX, C->Left() + C->Width() + FScrollPos.X);
    MaxY = std::max(MaxY, C->Top() + C->Height() + FScrollPos.Y);
  }
  TRect CR;
  ::GetClientRect(H, CR);
  for (Integer Bar : {SB_HORZ, SB_VERT}) {
    // With AutoScroll off the range is 0, which takes the bars away and brings the content back to
    // position 0.
    Integer Range = FAutoScroll ? (Bar == SB_HORZ ? MaxX : MaxY) : 0;
    Integer Page = Bar == SB_HORZ ? CR.Width() : CR.Height();
    TScrollInfo SI;
    SI.fMask = SIF_ALL;
    SI.nMin = 0;
    // nMax is inclusive. A range of 500 with a page of 300 gives nMax 499 and nPage 300, so the
    // furthest position is 499 - 300 + 1 = 200.
    SI.nMax = Range > Page ? Range - 1 : 0;
    SI.nPage = Range > Page ? static_cast<UINT>(Page) : 0;
    SI.nPos = Bar == SB_HORZ ? FScrollPos.X : FScrollPos.Y;
    SetScrollInfo(H, Bar, SI, true);
    // The position is read back because SetScrollInfo limits it to the new range, which may be
    // shorter than before.
    Integer Pos = GetScrollPos(H, Bar);
    Integer Old = Bar == SB_HORZ ? FScrollPos.X : FScrollPos.Y;
    // The children follow a limited position. If the page in the example grows to 400, position
    // 200 becomes 100 and everything moves right or down by 100.
    if (Pos != Old) ScrollContent(Bar == SB_HORZ ? Old - Pos : 0, Bar == SB_VERT ? Old - Pos : 0);
  }
}

// Moves the content by DX and DY, positive meaning right and down. The scroll position changes the
// opposite way, so a child's Left plus FScrollPos.X stays constant, which UpdateAutoScroll depends
// on.
void TCustomForm::ScrollContent(Integer DX, Integer DY) {
  if (!DX && !DY) return;
  FScrollPos.X -= DX;
  FScrollPos.Y -= DY;
  // Realignment is held back until all children have moved, so none is arranged against half-moved
  // neighbours.
  DisableAlign();
  for (Integer I = 0; I < ControlCount(); ++I) {
    TControl* C = Controls(I);
    if (C->Align() != alNone) continue;
    // The fields are written directly, so scrolling does not count as a change of the control's
    // bounds. Controls with a window also have that window moved, below.
    C->FLeft += DX;
    C->FTop += DY;
    if (auto* W = dynamic_cast<TWinControl*>(C); W && W->HandleAllocated())
      ::SetWindowPos(W->Handle(), 0, C->Left(), C->Top(), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  }
  EnableAlign();
  // No SW_SCROLLCHILDREN is passed, because the loop above has moved the child windows already;
  // passing it would move them twice.
  ScrollWindowEx(Handle(), DX, DY, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
  Invalidate();
}

void TCustomForm::WMHScroll(TMessage& M) {
  TWMScroll S{M};
  TScrollInfo SI;
  SI.fMask = SIF_ALL;
  GetScrollInfo(Handle(), SB_HORZ, SI);
  Integer Pos = SI.nPos;
  switch (S.ScrollCode()) {
    // A line step is 8 pixels and a page step is the visible width.
    case SB_LINELEFT: Pos -= 8; break;
    case SB_LINERIGHT: Pos += 8; break;
    case SB_PAGELEFT: Pos -= static_cast<Integer>(SI.nPage); break;
    case SB_PAGERIGHT: Pos += static_cast<Integer>(SI.nPage); break;
    case SB_THUMBTRACK: case SB_THUMBPOSITION: Pos = S.Pos(); break;
    case SB_LEFT: Pos = SI.nMin; break;
    // nMax lies beyond the last reachable position; SetScrollInfo below cuts it back.
    case SB_RIGHT: Pos = SI.nMax; break;
    // Other codes, such as the end of scrolling, change no position.
    default: return;
  }
  SI.fMask = SIF_POS;
  SI.nPos = Pos;
  // The returned position is the limited one, so the content must be moved by this and not by Pos.
  Integer NewPos = SetScrollInfo(Handle(), SB_HORZ, SI, true);
  // The shift is old minus new: going from 40 to 48 gives -8, and the children move 8 pixels left.
  ScrollContent(FScrollPos.X - NewPos, 0);
}

// The vertical twin of WMHScroll. A page up from 100 with a page of 300 asks for -200, is limited
// to 0, and moves the children down by 100.
void TCustomForm::WMVScroll(TMessage& M) {
  TWMScroll S{M};
  TScrollInfo SI;
  SI.fMask = SIF_ALL;
  GetScrollInfo(Handle(), SB_VERT, SI);
  Integer Pos = SI.nPos;
  switch (S.ScrollCode()) {
    case SB_LINEUP: Pos -= 8; break;
    case SB_LINEDOWN: Pos += 8; break;
    case SB_PAGEUP: Pos -= static_cast<Integer>(SI.nPage); break;
    case SB_PAGEDOWN: Pos += static_cast<Integer>(SI.nPage); break;
    case SB_THUMBTRACK: case SB_THUMBPOSITION: Pos = S.Pos(); break;
    case SB_TOP: Pos = SI.nMin; break;
    case SB_BOTTOM: Pos = SI.nMax; break;
    default: return;
  }
  // SIF_POS alone is written back, so the range and page set by UpdateAutoScroll stay as they are.
  SI.fMask = SIF_POS;
  SI.nPos = Pos;
  Integer NewPos = SetScrollInfo(Handle(), SB_VERT, SI, true);
  ScrollContent(0, FScrollPos.Y - NewPos);
}

void TCustomForm::WMSize(TMessage& M) {
  TWinControl::WMSize(M);
  // Follows size changes made through the window itself. The Showing test on the restore branch
  // keeps a stored wsMaximized from being lost to a size message that arrives while the form is
  // hidden.
  if (TWMSize{M}.SizeType() == SIZE_MAXIMIZED) FWindowState = wsMaximized;
  else if (TWMSize{M}.SizeType() == SIZE_RESTORED && FWindowState == wsMaximized && Showing())
    FWindowState = wsNormal;
  // The page size is the client size, so the ranges have to be worked out again.
  UpdateAutoScroll();
}

void TCustomForm::ApplyPosition() {
  // The position is applied at the first showing only, so a form hidden and shown again stays
  // where the user left it.
  if (FPositioned) return;
  FPositioned = true;
  Integer SW = Screen->Width(), SH = Screen->Height();
  Integer L = Left(), T = Top();
  switch (FPosition) {
    case poScreenCenter: case poDesktopCenter:
      // On a screen 1920 wide a form of width 320 gets Left (1920 - 320) / 2 = 800.
      L = (SW - Width()) / 2;
      T = (SH - Height()) / 2;
      break;
    case poMainFormCenter: case poOwnerFormCenter: {
      TCustomForm* Ref = FPosition == poOwnerFormCenter ? dynamic_cast<TCustomForm*>(Owner())
                                                        : Application->MainForm();
      // Without a reference form, or when the form would refer to itself, the screen centre is
      // used.
      if (Ref && Ref != this) {
        L = Ref->Left() + (Ref->Width() - Width()) / 2;
        T = Ref->Top() + (Ref->Height() - Height()) / 2;
      } else {
        L = (SW - Width()) / 2;
        T = (SH - Height()) / 2;
      }
      break;
    }
    case poDefault: case poDefaultPosOnly: {
      // Cascade from the work area's corner.
      TRect WA = Screen->WorkAreaRect();
      // The first form is offset by 0 and the tenth by 216; the eleventh starts at the corner
      // again.
      Integer Step = 24 * (GDefaultPosIndex++ % 10);
      L = WA.Left + 8 + Step;
      T = WA.Top + 8 + Step;
      break;
    }
    // The remaining values, poDesigned among them, keep the stored bounds.
    default:
      return;
  }
  // A form larger than the screen would get negative coordinates; holding them at 0 keeps its
  // caption and top left corner in view.
  if (L < 0) L = 0;
  if (T < 0) T = 0;
  SetBounds(L, T, Width(), Height());
}

void TCustomForm::CMShowingChanged(TMessage&) {
  if (Showing()) {
    // Placement and OnShow come before the window appears, so changes made by the handler are not
    // seen as movement on screen.
    ApplyPosition();
    DoShow();
    // OnShow may have hidden the form again; the nested change has then done the hiding, and
    // showing the window now would contradict it.
    if (!Showing()) return;
    Integer Cmd = FWindowState == wsMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    ShowWindow(Handle(), Cmd);
    UpdateAutoScroll();
  } else {
    DoHide();
    if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
    // Clears the flag if hiding brought no deactivation message, so the next WM_ACTIVATE is taken
    // as a change.
    if (FActive) FActive = false;
  }
}

void TCustomForm::CMVisibleChanged(TMessage& M) {
  // During loading and creation the stored visibility must not show a window; AfterConstruction
  // does that once OnCreate has run.
  if (ComponentState().Contains(csLoading) || FFormState.Contains(fsCreating)) return;
  TWinControl::CMVisibleChanged(M);
}

void TCustomForm::Show() {
  SetVisible(true);
  // SetVisible may have created the window, so the handle is tested after it. A form placed on a
  // control is shown but not activated.
  if (HandleAllocated() && IsTopLevel(Handle())) {
    BringToFront();
    if (Visible() && Enabled()) SetActiveWindow(Handle());
  }
}

void TCustomForm::Hide() { SetVisible(false); }

// Shows the form and runs a message loop until FModalResult is set and the closing is agreed to.
// Whichever way the loop ends, Restore puts the other windows and the activation back.
TModalResult TCustomForm::ShowModal() {
  if (Visible() || !Enabled() || FFormState.Contains(fsModal) || FFormStyle == fsMDIChild)
    throw EInvalidOperation("Cannot make a visible window modal");
  // A control holding the mouse in mid-drag would keep receiving input meant for the modal form,
  // so its action is cancelled first.
  if (HWND C = GetCapture()) {
    SendMessage(C, WM_CANCELMODE, 0, 0);
    ReleaseCapture();
  }
  // Set before Show, so that a window created there gets its owner from CreateParams and the modal
  // flag from NativeKindFlags.
  FFormState.Include(fsModal);
  // Read before the other windows are disabled, to know where the activation should return.
  HWND PrevActive = GetActiveWindow();
  // The other windows of the application take no input while this one is modal.
  std::vector<HWND> Disabled;
  for (HWND T : GetTopLevelWindows())
    if (IsWindowVisible(T) && IsWindowEnabled(T) && (!HandleAllocated() || T != Handle())) {
      // Windows already disabled are not recorded. With two nested modal forms, ending the inner
      // one therefore leaves those disabled by the outer one as they are.
      EnableWindow(T, false);
      Disabled.push_back(T);
    }
  // A window that already exists did not get the modal flag at creation, so it is marked here.
  if (HandleAllocated()) SetWindowKindFlags(Handle(), NativeKindFlags());
  FModalResult = mrNone;
  TCloseAction CloseAction = caNone;
  auto Restore = [&] {
    // Enabling comes before the reactivation, because the previously active window is among those
    // disabled.
    for (HWND T : Disabled) EnableWindow(T, true);
    if (IsWindow(PrevActive)) SetActiveWindow(PrevActive);
    FFormState.Exclude(fsModal);
    if (HandleAllocated()) SetWindowKindFlags(Handle(), NativeKindFlags());
  };
  try {
    Show();
    for (;;) {
      TMsg Msg;
      if (!Application->ProcessMessage(Msg)) {
        // With the queue empty the idle work runs; the loop goes idle only if nothing there wants
        // another turn.
        if (FModalResult == mrNone && Application->DoIdle()) {
          // Idle handlers may have ended the application or set a result, so both are tested again
          // before waiting.
          if (Application->Terminated()) FModalResult = mrCancel;
          else if (FModalResult == mrNone) LocalLoopIdle("a modal form");
        }
      }
      if (Application->Terminated()) FModalResult = mrCancel;
      // A modal form hidden or freed from inside its loop ends it.
      if (FModalResult == mrNone && !Visible()) FModalResult = mrCancel;
      if (FModalResult != mrNone) {
        CloseAction = caNone;
        try {
          // The result is only a request: CloseQuery has to agree, and OnClose may still change
          // the action from caHide.
          if (CloseQuery()) {
            CloseAction = caHide;
            DoClose(CloseAction);
          }
        } catch (...) {
          // A failing OnCloseQuery or OnClose keeps the form open; the application's handler
          // shows what went wrong, and the user may try again.
          CloseAction = caNone;
          Application->HandleException(this);
        }
        // A refused close resets the result and keeps the loop going. A form already hidden, or a
        // terminating application, ends the loop regardless.
        if (CloseAction == caNone && Visible() && !Application->Terminated()) {
          FModalResult = mrNone;
          continue;
        }
        break;
      }
    }
  } catch (...) {
    // An exception leaving the loop still hides the form and restores the other windows before it
    // goes on to the caller.
    if (Visible()) Hide();
    Restore();
    throw;
  }
  // The result is saved before Hide, whose handlers could change FModalResult.
  TModalResult Result = FModalResult;
  if (Visible()) Hide();
  Restore();
  // The freeing is posted, so the form still exists while this method returns.
  if (CloseAction == caFree) Release();
  return Result;
}

bool TCustomForm::CloseQuery() {
  // Owned forms are asked first.
  for (Integer I = 0; I < ComponentCount(); ++I)
    if (auto* F = dynamic_cast<TCustomForm*>(Components(I)); F && F->Visible())
      if (!F->CloseQuery()) return false;
  // Without a handler the form may close. Hidden owned forms were not asked, and the first visible
  // one to refuse has ended the query.
  bool CanClose = true;
  if (FOnCloseQuery) FOnCloseQuery(this, CanClose);
  return CanClose;
}

void TCustomForm::Close() {
  // In a modal form this sets the result and nothing more; the ShowModal loop then runs the query
  // and OnClose, which would otherwise happen twice.
  if (FFormState.Contains(fsModal)) {
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction Action = FFormStyle == fsMDIChild ? caMinimize : caHide;
  DoClose(Action);
  if (Action == caNone) return;
  // Closing the main form ends the application, whatever action OnClose chose apart from caNone.
  if (Application && Application->MainForm() == this) {
    Application->Terminate();
    Hide();
  } else if (Action == caHide) {
    Hide();
  } else if (Action == caMinimize) {
    SetWindowState(wsMinimized);
  } else {
    // What remains is caFree, carried out by a posted message since handlers of this form may
    // still be running.
    Release();
  }
}

void TCustomForm::Release() {
  // Freed when the message comes back: handlers running now still see a whole form.
  PostMessage(Handle(), CM_RELEASE, 0, 0);
}

void TCustomForm::CMRelease(TMessage&) { Free(); }

void TCustomForm::DoCreate() {
  if (FOnCreate) FOnCreate(this);
}
void TCustomForm::DoDestroy() {
  // A failing OnDestroy is reported and held here, so the destruction carries on to its end.
  try {
    if (FOnDestroy) FOnDestroy(this);
  } catch (...) {
    HandleControlException(this);
  }
}
void TCustomForm::DoShow() {
  if (FOnShow) FOnShow(this);
}
void TCustomForm::DoHide() {
  if (FOnHide) FOnHide(this);
}
void TCustomForm::DoClose(TCloseAction& Action) {
  // Action goes in with the default and is passed by reference, so the handler can replace it, for
  // example with caNone to refuse.
  if (FOnClose) FOnClose(this, Action);
}
void TCustomForm::Activate() {
  if (FOnActivate) FOnActivate(this);
}
void TCustomForm::Deactivate() {
  if (FOnDeactivate) FOnDeactivate(this);
}

void TCustomForm::Paint() {
  if (FOnPaint) FOnPaint(this);
}

// Lends the canvas the given device context for one paint. It is given back and unlocked on the
// failing path as well, so the canvas does not keep a context that is valid for this paint alone.
void TCustomForm::PaintWindow(HDC DC) {
  FCanvas->Lock();
  FCanvas->AssignDC(DC);
  try {
    Paint();
  } catch (...) {
    FCanvas->FreeHandle();
    FCanvas->Unlock();
    throw;
  }
  FCanvas->FreeHandle();
  FCanvas->Unlock();
}

void TCustomForm::WMPaint(TMessage& M) { PaintHandler(M); }

void TCustomForm::WMSetFocus(TMessage& M) {
  // The form's own window got the focus: hand it on to the active control.
  if (FActiveControl && FActiveControl->CanFocus() && FActiveControl->HandleAllocated() &&
      FActiveControl != this) {
    ::SetFocus(FActiveControl->Handle());
    return;
  }
  // No control can take the focus, so the form records itself as the focused one.
  SetFocusedControl(this);
  DefaultHandler(M);
}

void TCustomForm::WMActivate(TMessage& M) {
  // The low word holds the activation state; the high word tells whether the window is minimized
  // and must not be compared.
  bool Now = LoWord(M.WParam) != WA_INACTIVE;
  // Repeated messages with the same state stop here, so OnActivate and OnDeactivate fire on real
  // changes.
  if (Now == FActive) return;
  FActive = Now;
  if (Now) {
    Screen->SetActiveForm(this);
    if (!FActiveControl) {
      // A form activated without an active control starts at the first one that the search offers.
      TWinControl* First = FindNextControl(nullptr, true, true, false);
      if (First) FActiveControl = First;
    }
    Perform(CM_ACTIVATE, 0, 0);
    // OnActivate may have brought another window to the front; taking the focus now would pull it
    // back.
    if (!FActive) return;
    if (FActiveControl && FActiveControl->CanFocus()) ::SetFocus(FActiveControl->Handle());
    else ::SetFocus(Handle());
  } else {
    Perform(CM_DEACTIVATE, 0, 0);
  }
}

void TCustomForm::WMNCActivate(TMessage& M) { DefaultHandler(M); }

void TCustomForm::WMActivateApp(TMessage& M) {
  // Each top-level form receives this message when the program gains or loses activation;
  // SetActive ignores the repeats.
  if (Application) Application->SetActive(M.WParam != 0);
  DefaultHandler(M);
}

void TCustomForm::WMClose(TMessage&) { Close(); }

void TCustomForm::WMSysCommand(TMessage& M) {
  // Windows uses the low four bits of the command internally, so they are masked off before
  // comparing. Going through SetWindowState keeps FWindowState in step with the window.
  switch (M.WParam & 0xFFF0) {
    case SC_MAXIMIZE: SetWindowState(wsMaximized); return;
    case SC_RESTORE: SetWindowState(wsNormal); return;
    case SC_MINIMIZE: SetWindowState(wsMinimized); return;
  }
  DefaultHandler(M);
}

void TCustomForm::WMShowWindow(TMessage& M) { DefaultHandler(M); }

void TCustomForm::CMActivate(TMessage&) { Activate(); }
void TCustomForm::CMDeactivate(TMessage&) { Deactivate(); }

// Dialog keys on a form, unless Alt is held:
//   Tab (without Ctrl)     the next (Shift: previous) tab stop
//   arrows                 the next/previous control of the active control's parent
// then the children are asked (Return for the default button, Escape for the cancel one).
void TCustomForm::CMDialogKey(TMessage& M) {
  // GetKeyState returns a negative value while a key is down, so the tests for zero or more mean
  // that the key is not held.
  if (GetKeyState(VK_MENU) >= 0) {
    switch (LoWord(M.WParam)) {
      case VK_TAB:
        if (GetKeyState(VK_CONTROL) >= 0) {
          SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
          // A result of 1 tells the sender that the key is used up. Ctrl+Tab breaks out instead
          // and goes on to the children.
          M.Result = 1;
          return;
        }
        break;
      case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN:
        // Searching from the active control's own parent keeps the arrows within that group of
        // controls.
        if (FActiveControl && FActiveControl->Parent()) {
          FActiveControl->Parent()->SelectNext(
              FActiveControl, LoWord(M.WParam) == VK_RIGHT || LoWord(M.WParam) == VK_DOWN, false);
          M.Result = 1;
          return;
        }
        break;
    }
  }
  TWinControl::CMDialogKey(M);
}

void TCustomForm::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_ACTIVATE: WMActivate(M); return;
    case WM_NCACTIVATE: WMNCActivate(M); return;
    case WM_ACTIVATEAPP: WMActivateApp(M); return;
    case WM_CLOSE: WMClose(M); return;
    case WM_SYSCOMMAND: WMSysCommand(M); return;
    case WM_MOUSEACTIVATE: WMMouseActivate(M); return;
    case WM_SIZING: WMSizing(M); return;
    case WM_SHOWWINDOW: WMShowWindow(M); return;
    case CM_ACTIVATE: CMActivate(M); return;
    case CM_DEACTIVATE: CMDeactivate(M); return;
    // The handler frees this object, so nothing may touch the form after the call; returning at
    // once is required.
    case CM_RELEASE: CMRelease(M); return;
  }
  TWinControl::Dispatch(M);
}

TClass TForm::StaticClass() {
  // Publishes by name the properties declared in TCustomForm and its ancestors. ClientHeight and
  // ClientWidth get their own accessors; the getters on the form are not const, hence the cast.
  static TClass C =
      TClassBuilder<TForm>("TForm", TCustomForm::StaticClass())
          .Publish("ActiveControl").Publish("Align").Publish("AutoScroll").Publish("BiDiMode")
          .Publish("BorderIcons").Publish("BorderStyle").Publish("Caption").Publish("Color")
          .Publish("Constraints").Publish("Ctl3D").Publish("Font").Publish("FormStyle")
          .Publish("KeyPreview").Publish("Menu").Publish("OldCreateOrder").Publish("ParentBiDiMode")
          .Publish("PixelsPerInch").Publish("Position").Publish("Scaled").Publish("ShowHint")
          .Publish("TextHeight").Publish("Visible").Publish("WindowState")
          .PropFn<Integer>("ClientHeight", TypeInfoOf<Integer>(),
                           [](const TForm* F) { return const_cast<TForm*>(F)->ClientHeight(); },
                           [](TForm* F, const Integer& V) { F->SetClientHeight(V); })
              .NoDefault()
          .PropFn<Integer>("ClientWidth", TypeInfoOf<Integer>(),
                           [](const TForm* F) { return const_cast<TForm*>(F)->ClientWidth(); },
                           [](TForm* F, const Integer& V) { F->SetClientWidth(V); })
              .NoDefault()
          .Publish("OnActivate").Publish("OnClick").Publish("OnClose").Publish("OnCloseQuery")
          .Publish("OnCreate").Publish("OnDblClick").Publish("OnDeactivate").Publish("OnDestroy")
          .Publish("OnHide").Publish("OnKeyDown").Publish("OnKeyPress").Publish("OnKeyUp")
          .Publish("OnMouseDown").Publish("OnMouseMove").Publish("OnMouseUp")
          .Publish("OnMouseWheel").Publish("OnPaint").Publish("OnResize").Publish("OnShortCut")
          .Publish("OnShow")
          .Publish("PopupMenu").Publish("OnContextPopup")
          .Build();
  return C;
}

// ---- TScreen --------------------------------------------------------------------------------
TClass TScreen::StaticClass() {
  static TClass C = TClassBuilder<TScreen>("TScreen", TComponent::StaticClass()).Build();
  return C;
}

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {}

// Gives null for a form that derives from TCustomForm but not from TForm, and throws for an index
// out of range.
TForm* TScreen::Forms(Integer Index) const { return dynamic_cast<TForm*>(CustomForms(Index)); }
TCustomForm* TScreen::CustomForms(Integer Index) const {
  if (Index < 0 || Index >= CustomFormCount())
    throw EListError("List index out of bounds (%d)", {Index});
  return FForms[static_cast<size_t>(Index)];
}

void TScreen::SetCursor(TCursor V) {
  if (FCursor == V) return;
  FCursor = V;
  // Shown at once over our windows.
  ::SetCursor(Cursors(V == crDefault ? crArrow : V));
}

HCURSOR TScreen::Cursors(Integer Index) const {
  // A registered shape wins; otherwise the id stands for itself, with crDefault shown as the
  // arrow.
  auto It = FCursorMap.find(Index);
  if (It != FCursorMap.end()) return It->second;
  return Index == crDefault ? crArrow : Index;
}

void TScreen::SetCursors(Integer Index, HCURSOR Handle) {
  // 0 restores the shape of the id itself (the default table).
  if (Handle == 0 && Index != crDefault) FCursorMap.erase(Index);
  else FCursorMap[Index] = Handle;
}

Integer TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }
Integer TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }
TRect TScreen::WorkAreaRect() const {
  TRect R;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &R, 0);
  return R;
}

// New forms go to the end and SetActiveForm moves a form to the front, so the list runs from the
// most recently activated form to those not yet activated.
void TScreen::AddForm(TCustomForm* F) { FForms.push_back(F); }
void TScreen::RemoveForm(TCustomForm* F) {
  FForms.erase(std::remove(FForms.begin(), FForms.end(), F), FForms.end());
  // The fields are cleared without firing the change events, as the form is on its way to being
  // destroyed.
  if (FActiveForm == F) {
    FActiveForm = nullptr;
    FActiveControl = nullptr;
  }
  // The active control may sit on this form even when another form is the active one.
  if (FActiveControl && GetParentForm(FActiveControl) == F) FActiveControl = nullptr;
}
void TScreen::SetActiveForm(TCustomForm* F) {
  if (F) {
    auto It = std::find(FForms.begin(), FForms.end(), F);
    // A form no longer in the list is not put back; the order is refreshed even if the form was
    // active already.
    if (It != FForms.end()) {
      FForms.erase(It);
      FForms.insert(FForms.begin(), F);
    }
  }
  if (FActiveForm == F) return;
  FActiveForm = F;
  if (FOnActiveFormChange) FOnActiveFormChange(this);
}
void TScreen::SetActiveControl(TWinControl* C) {
  if (FActiveControl == C) return;
  FActiveControl = C;
  if (FOnActiveControlChange) FOnActiveControlChange(this);
}

// ---- TApplication ---------------------------------------------------------------------------
TClass TApplication::StaticClass() {
  static TClass C = TClassBuilder<TApplication>("TApplication", TComponent::StaticClass()).Build();
  return C;
}

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

void TApplication::Initialize() {}

TComponent* TApplication::CreateFormOf(TClass FormClass, TComponent** Reference) {
  // The reference is set before the form's OnCreate runs, as the class library does.
  TComponent* F = CreateComponent(FormClass, this);
  if (Reference) *Reference = F;
  // The first TForm created becomes the main form. For any other component the cast gives null, so
  // the place stays open for the next call.
  if (!FMainForm) FMainForm = dynamic_cast<TForm*>(F);
  return F;
}

void TApplication::Run() {
  if (FMainForm && FShowMainForm) {
    if (FMainForm->WindowState() == wsMinimized) FMainForm->SetWindowState(wsNormal);
    FMainForm->SetVisible(true);
  }
  while (!FTerminated) {
    // The try sits inside the loop, so an exception from one message is reported and the next
    // message is still handled.
    try {
      HandleMessage();
    } catch (...) {
      HandleException(this);
    }
    if (!FMainForm && !FTerminated) FTerminated = true;  // the main form was freed
  }
}

// Offers a key message to a control before normal dispatch and returns true when the control used
// it.
bool TApplication::IsKeyMsg(TMsg& Msg) {
  if (Msg.message < WM_KEYFIRST || Msg.message > WM_KEYLAST) return false;
  // A window holding the mouse capture gets the keys first, ahead of the one they were addressed
  // to.
  HWND Wnd = GetCapture();
  if (!Wnd) {
    Wnd = Msg.hwnd;
    // A window that is no control's (an inner edit) reflects through the nearest control.
    while (Wnd && !FindControl(Wnd)) Wnd = GetParent(Wnd);
    if (!Wnd) return false;
  }
  // The message number is shifted by CN_BASE, so the control can tell this offer from the real key
  // message. A non-zero answer stops the dispatch.
  return SendMessage(Wnd, CN_BASE + Msg.message, Msg.wParam, Msg.lParam) != 0;
}

// Takes one message from the queue and returns false if there was none; it does not wait.
bool TApplication::ProcessMessage(TMsg& Msg) {
  if (!PeekMessage(Msg, 0, 0, 0, PM_REMOVE)) return false;
  if (Msg.message == WM_QUIT) {
    // WM_QUIT belongs to no window, so it is turned into the flag that the loops test and is not
    // dispatched.
    FTerminated = true;
    return true;
  }
  bool Handled = false;
  if (FOnMessage) FOnMessage(Msg, Handled);
  // Hint tracking sees the message even when OnMessage has handled it.
  IsHintMsg(Msg);
  if (!Handled && !IsKeyMsg(Msg)) {
    // TranslateMessage produces the character messages, so a key used up by IsKeyMsg yields no
    // WM_CHAR.
    TranslateMessage(Msg);
    DispatchMessage(Msg);
  }
  return true;
}

void TApplication::HandleMessage() {
  TMsg Msg;
  if (ProcessMessage(Msg)) return;
  // Reached with an empty queue. Idle work that wants another turn makes DoIdle return false, and
  // Run comes straight back.
  if (DoIdle() && !FTerminated) LocalLoopIdle("the application's message loop");
}

// Empties the queue without doing idle work, so long-running code can call it to keep the windows
// responsive.
void TApplication::ProcessMessages() {
  TMsg Msg;
  while (ProcessMessage(Msg)) {
  }
}

// Returns true when nothing is left to do. OnIdle can clear Done, and so can any hook that returns
// true.
bool TApplication::DoIdle() {
  bool Done = true;
  try {
    if (FOnIdle) FOnIdle(this, Done);
    // The loop runs over a copy, so a hook may add or remove hooks; one removed during the pass
    // can still be called in it. An exception skips the remaining hooks of this pass.
    for (auto& [Id, Hook] : std::vector<std::pair<Integer, std::function<bool()>>>(FIdleHooks))
      if (Hook && Hook()) Done = false;
  } catch (...) {
    HandleException(this);
  }
  return Done;
}

Integer TApplication::AddIdleHook(std::function<bool()> Hook) {
  FIdleHooks.emplace_back(FNextHook, std::move(Hook));
  // The id stored with the hook is returned and the counter moves on, so removing a hook does not
  // free its number for another.
  return FNextHook++;
}

void TApplication::RemoveIdleHook(Integer Id) {
  std::erase_if(FIdleHooks, [Id](const auto& P) { return P.first == Id; });
}

void TApplication::Terminate() {
  // The flag stops the loops at their next test, and the quit message gives them something to wake
  // up for.
  FTerminated = true;
  PostQuitMessage(0);
}

// Has to run inside a catch block, as it rethrows the current exception to sort it by type. The
// first matching clause wins, so the special classes stand before the general ones.
void TApplication::HandleException(TObject* Sender) {
  try {
    throw;
  } catch (const EAbort&) {
    // Silent by design.
  } catch (const ELocalLoopStuck&) {
    throw;  // a test's loop that would wait forever ends the test
  } catch (const Exception& E) {
    // An OnException handler replaces the message box; it does not add to it.
    if (FOnException) FOnException(Sender, E);
    else ShowException(E);
  } catch (const std::exception& E) {
    // Wrapped so that the event and ShowException receive the same type for standard exceptions.
    Exception X(E.what());
    if (FOnException) FOnException(Sender, X);
    else ShowException(X);
  }
}

void TApplication::ShowException(const Exception& E) {
  String Msg = E.Message();
  // Adds a full stop if the last character sorts after '.', as letters and digits do: "File not
  // found" becomes "File not found.", while a text ending in '!' stays. The empty text is tested
  // first because back() needs a character.
  if (!Msg.empty() && Msg.back() > '.') Msg += '.';
  MessageBox(Msg, FTitle, MB_OK | MB_ICONSTOP);
}

Integer TApplication::MessageBox(const String& Text, const String& Caption, Integer Flags) {
  // The count and the text are recorded before the hook is asked, so boxes answered by the hook
  // are counted too.
  ++FMessageBoxCount;
  FLastMessageBoxText = Text;
  if (FMessageBoxHook) return FMessageBoxHook(Text, Caption, Flags);
  return StockMessageBox(Text, Caption, Flags);
}

void TApplication::SetActive(bool V) {
  if (FActive == V) return;
  // The state changes before the events fire, so a handler that asks for it sees the new value.
  FActive = V;
  if (!V) CancelHint();  // no hint stays over another program's windows
  if (V && FOnActivate) FOnActivate(this);
  if (!V && FOnDeactivate) FOnDeactivate(this);
}

void TApplication::SetHint(const String& V) {
  if (FHint == V) return;
  FHint = V;
  if (FOnHint) FOnHint(this);
}

String TApplication::ExeName() const { return ParamStr(0); }
