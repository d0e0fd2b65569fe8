// Forms, the screen and the application.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/ui/controls.h"

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
PTypeInfo TypeInfo_TFormBorderStyle();
// The subrange the controls use (bsNone..bsSingle).
using TBorderStyle = TFormBorderStyle;
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon>;
PTypeInfo TypeInfo_TBorderIcons();
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
PTypeInfo TypeInfo_TFormStyle();
enum TPosition {
  poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
  poMainFormCenter, poOwnerFormCenter
};
PTypeInfo TypeInfo_TPosition();
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
PTypeInfo TypeInfo_TWindowState();
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TFormStateElem { fsCreating, fsVisible, fsShowing, fsModal, fsCreatedMDIChild, fsActivated };
using TFormState = TSet<TFormStateElem>;

using TModalResult = Integer;
enum : TModalResult {
  mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
  mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10,
};

// Message boxes.
enum : Integer {
  MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4, MB_RETRYCANCEL = 0x5, MB_ICONHAND = 0x10, MB_ICONERROR = 0x10,
  MB_ICONSTOP = 0x10, MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30, MB_ICONWARNING = 0x30,
  MB_ICONASTERISK = 0x40, MB_ICONINFORMATION = 0x40, MB_DEFBUTTON1 = 0x0, MB_DEFBUTTON2 = 0x100,
  MB_DEFBUTTON3 = 0x200,
};
enum : Integer { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
using TShortCutEvent = std::function<void(TMessage& Msg, bool& Handled)>;
PTypeInfo TypeInfo_TCloseEvent();
PTypeInfo TypeInfo_TCloseQueryEvent();
PTypeInfo TypeInfo_TShortCutEvent();

class TMainMenu;

class TCustomForm : public TWinControl {
 public:
  explicit TCustomForm(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  void AfterConstruction() override;
  void BeforeDestruction() override;

  // Makes a form without reading its resource (and without OnCreate).
  template <class T>
  static T* CreateNew(TComponent* AOwner) {
    TCreateNewScope Scope;
    return New<T>(AOwner);
  }

  // ---- properties ----
  TWinControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl* Control);
  // The main menu whose bar the form shows: a main menu the form owns takes the place when it
  // is free; assigning another moves the bar (and the short cuts) to that one; nil shows none.
  TMainMenu* Menu() const { return FMenu; }
  void SetMenu(TMainMenu* V);
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle V);
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons V);
  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle V);
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition V);
  TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState V);
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool V) { FKeyPreview = V; }
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult V) { FModalResult = V; }
  bool AutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool V);
  bool Active() const { return FActive; }
  TFormState FormState() const { return FFormState; }
  // Pixel density the form was designed at; scaling happens when it differs from the screen's.
  Integer PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(Integer V) { FPixelsPerInch = V; }
  bool Scaled() const { return FScaled; }
  void SetScaled(bool V) { FScaled = V; }
  Integer TextHeight() const { return FTextHeight; }
  void SetTextHeight(Integer V) { FTextHeight = V; }
  Integer OldCreateOrder() const { return FOldCreateOrder; }
  void SetOldCreateOrder(Integer V) { FOldCreateOrder = V; }
  // The form's own canvas (outside painting: the client area).
  TCanvas* Canvas() const { return FCanvas; }

  // ---- events ----
  const TNotifyEvent& OnCreate() const { return FOnCreate; }
  void SetOnCreate(TNotifyEvent V) { FOnCreate = std::move(V); }
  const TNotifyEvent& OnDestroy() const { return FOnDestroy; }
  void SetOnDestroy(TNotifyEvent V) { FOnDestroy = std::move(V); }
  const TNotifyEvent& OnShow() const { return FOnShow; }
  void SetOnShow(TNotifyEvent V) { FOnShow = std::move(V); }
  const TNotifyEvent& OnHide() const { return FOnHide; }
  void SetOnHide(TNotifyEvent V) { FOnHide = std::move(V); }
  const TNotifyEvent& OnActivate() const { return FOnActivate; }
  void SetOnActivate(TNotifyEvent V) { FOnActivate = std::move(V); }
  const TNotifyEvent& OnDeactivate() const { return FOnDeactivate; }
  void SetOnDeactivate(TNotifyEvent V) { FOnDeactivate = std::move(V); }
  const TNotifyEvent& OnPaint() const { return FOnPaint; }
  void SetOnPaint(TNotifyEvent V) { FOnPaint = std::move(V); }
  const TCloseEvent& OnClose() const { return FOnClose; }
  void SetOnClose(TCloseEvent V) { FOnClose = std::move(V); }
  const TCloseQueryEvent& OnCloseQuery() const { return FOnCloseQuery; }
  void SetOnCloseQuery(TCloseQueryEvent V) { FOnCloseQuery = std::move(V); }
  const TShortCutEvent& OnShortCut() const { return FOnShortCut; }
  void SetOnShortCut(TShortCutEvent V) { FOnShortCut = std::move(V); }

  // ---- operations ----
  virtual void Show();
  virtual void Hide();
  // Runs its own message loop until ModalResult is set (or the form is hidden or closed);
  // the other forms are disabled meanwhile. Raises EInvalidOperation "Cannot make a visible
  // window modal" for a form already shown.
  virtual TModalResult ShowModal();
  // OnCloseQuery, then OnClose with the default action (caHide; caFree for... forms that ask),
  // then the action.
  void Close();
  bool CloseQuery();
  // Frees the form once the messages now queued are handled.
  void Release();
  void FocusControl(TWinControl* Control);
  // Called by a window control that got the focus: runs CM_EXIT / CM_ENTER along the chain
  // and records the active control. Answers false when the focus change was refused.
  bool SetFocusedControl(TWinControl* Control);
  // The control (or one of its children) leaves the focus: the active control moves to its
  // parent (Removing) or is cleared.
  void DefocusControl(TWinControl* Control, bool Removing);
  void SendCancelMode(TControl* Sender);
  virtual bool IsShortCut(TMessage& M);
  // Hooks for menus: answer true when a short cut is taken.
  void SetShortCutHandler(std::function<bool(TMessage&)> H) { FShortCutHandler = std::move(H); }
  void SetFocus() override;
  bool CanFocus() override;
  void Paint();
  HWND WindowHandle() { return HandleAllocated() ? Handle() : 0; }
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  TComponent* GetChildOwner() override { return this; }
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void SetParent(TWinControl* AParent) override;
  void Dispatch(TMessage& M) override;

  // ---- per-message handlers ----
  virtual void WMActivate(TMessage& M);
  virtual void WMNCActivate(TMessage& M);
  virtual void WMActivateApp(TMessage& M);
  virtual void WMClose(TMessage& M);
  virtual void WMSysCommand(TMessage& M);
  virtual void WMMouseActivate(TMessage& M) { DefaultHandler(M); }
  virtual void WMSizing(TMessage& M) { DefaultHandler(M); }
  virtual void WMShowWindow(TMessage& M);
  void WMPaint(TMessage& M) override;
  void PaintWindow(HDC DC) override;
  void WMSize(TMessage& M) override;
  void WMSetFocus(TMessage& M) override;
  void WMHScroll(TMessage& M) override;
  void WMVScroll(TMessage& M) override;
  virtual void CMActivate(TMessage& M);
  virtual void CMDeactivate(TMessage& M);
  void CMDialogKey(TMessage& M) override;
  virtual void CMRelease(TMessage& M);
  void CMShowingChanged(TMessage& M) override;
  void CMVisibleChanged(TMessage& M) override;

  virtual void DoCreate();
  virtual void DoDestroy();
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction& Action);
  virtual void Activate();
  virtual void Deactivate();

  // An id a modal loop can be told about from outside (tests, the application's Terminate).
  bool InModalLoop() const { return FFormState.Contains(fsModal); }

 protected:
  ~TCustomForm() override;
  bool FCreatedFromResource = false;

 private:
  struct TCreateNewScope {
    TCreateNewScope();
    ~TCreateNewScope();
  };
  void ApplyPosition();
  void UpdateAutoScroll();
  void ScrollContent(Integer DX, Integer DY);
  unsigned NativeKindFlags() const;
  TWinControl* FActiveControl = nullptr;
  TWinControl* FFocusedControl = nullptr;
  TMainMenu* FMenu = nullptr;
  TFormBorderStyle FBorderStyle = bsSizeable;
  TBorderIcons FBorderIcons = {biSystemMenu, biMinimize, biMaximize};
  TFormStyle FFormStyle = fsNormal;
  TPosition FPosition = poDesigned;
  TWindowState FWindowState = wsNormal;
  bool FKeyPreview = false;
  TModalResult FModalResult = mrNone;
  bool FAutoScroll = true;
  TPoint FScrollPos{0, 0};
  bool FActive = false;
  bool FPositioned = false;
  bool FCreateNew = false;
  TFormState FFormState;
  Integer FPixelsPerInch = 96;
  bool FScaled = true;
  Integer FTextHeight = 13;
  Integer FOldCreateOrder = 0;
  TControlCanvas* FCanvas;
  std::function<bool(TMessage&)> FShortCutHandler;
  TNotifyEvent FOnCreate, FOnDestroy, FOnShow, FOnHide, FOnActivate, FOnDeactivate, FOnPaint;
  TCloseEvent FOnClose;
  TCloseQueryEvent FOnCloseQuery;
  TShortCutEvent FOnShortCut;
};

class TForm : public TCustomForm {
 public:
  explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

 protected:
  ~TForm() override = default;
};

// The screen: forms, the active form and control, cursors, sizes.
class TScreen : public TComponent {
 public:
  explicit TScreen(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  Integer FormCount() const { return static_cast<Integer>(FForms.size()); }
  TForm* Forms(Integer Index) const;
  Integer CustomFormCount() const { return static_cast<Integer>(FForms.size()); }
  TCustomForm* CustomForms(Integer Index) const;
  TForm* ActiveForm() const { return dynamic_cast<TForm*>(FActiveForm); }
  TCustomForm* ActiveCustomForm() const { return FActiveForm; }
  TWinControl* ActiveControl() const { return FActiveControl; }
  // The cursor shown everywhere while not crDefault (crHourGlass while busy).
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor V);
  // The cursor table: the shape shown for a cursor id; writable.
  HCURSOR Cursors(Integer Index) const;
  void SetCursors(Integer Index, HCURSOR Handle);
  Integer Width() const;
  Integer Height() const;
  Integer DesktopWidth() const { return Width(); }
  Integer DesktopHeight() const { return Height(); }
  Integer DesktopLeft() const { return 0; }
  Integer DesktopTop() const { return 0; }
  TRect WorkAreaRect() const;
  Integer WorkAreaWidth() const { return WorkAreaRect().Width(); }
  Integer WorkAreaHeight() const { return WorkAreaRect().Height(); }
  Integer WorkAreaLeft() const { return WorkAreaRect().Left; }
  Integer WorkAreaTop() const { return WorkAreaRect().Top; }
  Integer PixelsPerInch() const { return 96; }
  const TNotifyEvent& OnActiveFormChange() const { return FOnActiveFormChange; }
  void SetOnActiveFormChange(TNotifyEvent V) { FOnActiveFormChange = std::move(V); }
  const TNotifyEvent& OnActiveControlChange() const { return FOnActiveControlChange; }
  void SetOnActiveControlChange(TNotifyEvent V) { FOnActiveControlChange = std::move(V); }

  // For the forms.
  void AddForm(TCustomForm* F);
  void RemoveForm(TCustomForm* F);
  void SetActiveForm(TCustomForm* F);
  void SetActiveControl(TWinControl* C);

 protected:
  ~TScreen() override = default;

 private:
  std::vector<TCustomForm*> FForms;  // the most recently active first
  TCustomForm* FActiveForm = nullptr;
  TWinControl* FActiveControl = nullptr;
  TCursor FCursor = crDefault;
  std::map<Integer, HCURSOR> FCursorMap;
  TNotifyEvent FOnActiveFormChange, FOnActiveControlChange;
};

using TIdleEvent = std::function<void(TObject* Sender, bool& Done)>;
using TExceptionEvent = std::function<void(TObject* Sender, const Exception& E)>;
using TMessageEvent = std::function<void(TMsg& Msg, bool& Handled)>;
using TMessageBoxHook =
    std::function<Integer(const String& Text, const String& Caption, Integer Flags)>;
struct THintInfo;  // hints.h
using TShowHintEvent = std::function<void(String& HintStr, bool& CanShow, THintInfo& HintInfo)>;

class TApplication : public TComponent {
 public:
  explicit TApplication(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  void Initialize();
  // Makes a form of the class owned by the application; the first becomes the main form.
  template <class T>
  void CreateForm(T*& Reference) {
    Reference = nullptr;
    TComponent* C = CreateFormOf(T::StaticClass(), reinterpret_cast<TComponent**>(&Reference));
    Reference = static_cast<T*>(C);
  }
  TComponent* CreateFormOf(TClass FormClass, TComponent** Reference);
  // Shows the main form and handles messages until Terminate (or the main form closes).
  void Run();
  // Handles one message, or idles (and waits) when there is none.
  void HandleMessage();
  // Handles every message waiting, then returns.
  void ProcessMessages();
  bool ProcessMessage(TMsg& Msg);
  void Terminate();
  bool Terminated() const { return FTerminated; }
  void ResetTerminated() { FTerminated = false; }
  // Shows the exception's message (OnException when set); EAbort is silent. Call inside a
  // catch block (it looks at the current exception).
  void HandleException(TObject* Sender);
  void ShowException(const Exception& E);
  Integer MessageBox(const String& Text, const String& Caption, Integer Flags);
  // Replaces the message boxes' implementation; without a hook the stock message box
  // (msgbox.h) shows, a modal form that headless tests answer from the loop script.
  void SetMessageBoxHook(TMessageBoxHook H) { FMessageBoxHook = std::move(H); }
  const String& LastMessageBoxText() const { return FLastMessageBoxText; }
  Integer MessageBoxCount() const { return FMessageBoxCount; }

  TForm* MainForm() const { return FMainForm; }
  void SetMainForm(TForm* F) { FMainForm = F; }
  const String& Title() const { return FTitle; }
  void SetTitle(const String& V) { FTitle = V; }
  bool Active() const { return FActive; }
  void SetActive(bool V);
  bool ShowMainForm() const { return FShowMainForm; }
  void SetShowMainForm(bool V) { FShowMainForm = V; }
  const String& Hint() const { return FHint; }
  void SetHint(const String& V);
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool V) {
    FShowHint = V;
    if (!V) CancelHint();
  }
  String ExeName() const;

  const TIdleEvent& OnIdle() const { return FOnIdle; }
  void SetOnIdle(TIdleEvent V) { FOnIdle = std::move(V); }
  const TExceptionEvent& OnException() const { return FOnException; }
  void SetOnException(TExceptionEvent V) { FOnException = std::move(V); }
  const TMessageEvent& OnMessage() const { return FOnMessage; }
  void SetOnMessage(TMessageEvent V) { FOnMessage = std::move(V); }
  const TNotifyEvent& OnActivate() const { return FOnActivate; }
  void SetOnActivate(TNotifyEvent V) { FOnActivate = std::move(V); }
  const TNotifyEvent& OnDeactivate() const { return FOnDeactivate; }
  void SetOnDeactivate(TNotifyEvent V) { FOnDeactivate = std::move(V); }
  const TNotifyEvent& OnHint() const { return FOnHint; }
  void SetOnHint(TNotifyEvent V) { FOnHint = std::move(V); }
  // Idle work of other layers (the object framework's display queue): called on every idle;
  // a hook answering true has more to do (the loop does not wait). Returns an id for removal.
  Integer AddIdleHook(std::function<bool()> Hook);
  void RemoveIdleHook(Integer Id);
  // ---- hints (hints.cpp; the protocol is described in hints.h) ----
  Integer HintPause() const { return FHintPause; }
  void SetHintPause(Integer V) { FHintPause = V; }
  Integer HintShortPause() const { return FHintShortPause; }
  void SetHintShortPause(Integer V) { FHintShortPause = V; }
  Integer HintHidePause() const { return FHintHidePause; }
  void SetHintHidePause(Integer V) { FHintHidePause = V; }
  TColor HintColor() const { return FHintColor; }
  void SetHintColor(TColor V) { FHintColor = V; }
  const TShowHintEvent& OnShowHint() const { return FOnShowHint; }
  void SetOnShowHint(TShowHintEvent V) { FOnShowHint = std::move(V); }
  // Called by a control for every mouse move it gets (client coordinates in M).
  void HintMouseMessage(TControl* Control, TMessage& M);
  // Shows the hint of the followed control at once when it is still under CursorPos (screen).
  void ActivateHint(const TPoint& CursorPos);
  // Hides the hint window; the pointer must leave the cursor rectangle for another.
  void HideHint();
  // Hides the hint and stops following the control.
  void CancelHint();
  // Runs the idle work once (OnIdle, hooks, deferred frees); answers Done.
  bool DoIdle();

 protected:
  ~TApplication() override = default;

 private:
  bool IsKeyMsg(TMsg& Msg);
  TForm* FMainForm = nullptr;
  String FTitle;
  String FHint;
  bool FShowHint = true;
  bool FTerminated = false;
  bool FActive = false;
  bool FShowMainForm = true;
  bool FHandling = false;
  TIdleEvent FOnIdle;
  TExceptionEvent FOnException;
  TMessageEvent FOnMessage;
  TNotifyEvent FOnActivate, FOnDeactivate, FOnHint;
  std::vector<std::pair<Integer, std::function<bool()>>> FIdleHooks;
  Integer FNextHook = 1;
  // Cancels the hint for a message that should end it (answers false: the message goes on).
  bool IsHintMsg(TMsg& Msg);
  Integer FHintPause = 500;
  Integer FHintShortPause = 50;
  Integer FHintHidePause = 2500;
  TColor FHintColor = clInfoBk;
  TShowHintEvent FOnShowHint;
  TMessageBoxHook FMessageBoxHook;
  String FLastMessageBoxText;
  Integer FMessageBoxCount = 0;
};

extern TApplication* Application;
extern TScreen* Screen;
// Makes Application and Screen when they are not there yet (the Forms unit's initialization
// does it; code running before it may call this).
void InitApplication();
// Frees the application's components, the last-made first (the program entry calls it before
// the units' finalization), then the application and the screen.
void DoneApplication();
