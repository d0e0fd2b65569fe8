// Controls: TControl (anything on a form), TWinControl (a control with a window),
// TCustomControl (a window control with a canvas and Paint) and TGraphicControl (a windowless
// control drawn on its parent's window).
//
// Messages reach a control through its WindowProc (replaceable, a message filter), whose
// default is WndProc; WndProc hands the message to Dispatch, which calls the per-message
// virtual handler (WMPaint, CMFontChanged, ...) or DefaultHandler. A handler's "inherited" is
// the ancestor's handler; for a message the ancestor has no handler for, call the ancestor's
// Dispatch. A window control's window procedure is MainWndProc -> WindowProc; DefaultHandler
// calls the window's default procedure.
#pragma once

#include <functional>
#include <vector>

#include "platform/classes/component.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/fonts.h"
#include "platform/ui/winapi.h"

class TControl;
class TWinControl;
class TCustomForm;
class TPopupMenu;
class TDragObject;
class TDragImageList;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
PTypeInfo TypeInfo_TAlign();
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = TSet<TAnchorKind>;
PTypeInfo TypeInfo_TAnchors();
enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TDragMode { dmManual, dmAutomatic };
PTypeInfo TypeInfo_TDragMode();
enum TDragKind { dkDrag, dkDock };
PTypeInfo TypeInfo_TDragKind();
// Where a drag stands over a target (the State of OnDragOver).
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
// What a CM_DRAG message asks (its WParam); LParam is a TDragRec*. The first three share the
// values of the drag states.
enum TDragMessage { dmDragEnter, dmDragLeave, dmDragMove, dmDragDrop, dmDragCancel, dmFindTarget };
struct TDragRec {
  TPoint Pos{0, 0};             // the pointer, in screen coordinates
  TDragObject* Source = nullptr;
  TControl* Target = nullptr;   // the control the message is meant for (nullptr for dmFindTarget)
  bool Docking = false;
};
enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
PTypeInfo TypeInfo_TBiDiMode();
// Input-method settings: kept and streamed so that forms setting them load; they have no effect.
enum TImeMode {
  imDisable, imClose, imOpen, imDontCare, imSAlpha, imAlpha, imHira, imSKata, imKata, imChinese,
  imSHanguel, imHanguel
};
PTypeInfo TypeInfo_TImeMode();
using TImeName = String;

enum TControlStyleElem {
  csAcceptsControls, csCaptureMouse, csDesignInteractive, csClickEvents, csFramed, csSetCaption,
  csOpaque, csDoubleClicks, csFixedWidth, csFixedHeight, csNoDesignVisible, csReplicatable,
  csNoStdEvents, csDisplayDragImage, csReflector, csActionClient, csMenuEvents
};
using TControlStyle = TSet<TControlStyleElem>;
enum TControlStateElem {
  csLButtonDown, csClicked, csPalette, csReadingState, csAlignmentNeeded, csFocusing, csCreating,
  csPaintCopy, csCustomPaint, csDestroyingHandle, csDocking
};
using TControlState = TSet<TControlStateElem>;

// Cursors, numbered as the class library numbers them; Screen.Cursors maps them to shapes.
using TCursor = SmallInt;
PTypeInfo TypeInfo_TCursor();
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSize = -22;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, Integer X, Integer Y)>;
using TKeyEvent = std::function<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, Char& Key)>;
using TMouseWheelEvent = std::function<void(TObject* Sender, TShiftState Shift, Integer WheelDelta,
                                            TPoint MousePos, bool& Handled)>;
using TMouseWheelUpDownEvent =
    std::function<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;
using TWndMethod = std::function<void(TMessage& Message)>;
using TDragOverEvent = std::function<void(TObject* Sender, TObject* Source, Integer X, Integer Y,
                                          TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, Integer X, Integer Y)>;
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, Integer X, Integer Y)>;
using TStartDragEvent = std::function<void(TObject* Sender, TDragObject*& DragObject)>;
// MousePos is in client coordinates, (-1, -1) when the menu was asked for from the keyboard.
using TContextPopupEvent = std::function<void(TObject* Sender, TPoint MousePos, bool& Handled)>;
PTypeInfo TypeInfo_TMouseEvent();
PTypeInfo TypeInfo_TMouseMoveEvent();
PTypeInfo TypeInfo_TKeyEvent();
PTypeInfo TypeInfo_TKeyPressEvent();
PTypeInfo TypeInfo_TMouseWheelEvent();
PTypeInfo TypeInfo_TMouseWheelUpDownEvent();
PTypeInfo TypeInfo_TDragOverEvent();
PTypeInfo TypeInfo_TDragDropEvent();
PTypeInfo TypeInfo_TEndDragEvent();
PTypeInfo TypeInfo_TStartDragEvent();
PTypeInfo TypeInfo_TContextPopupEvent();

// Size limits of a control; 0 is no limit.
class TSizeConstraints : public TPersistent {
 public:
  explicit TSizeConstraints(TControl* AControl) : FControl(AControl) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  Integer MaxHeight() const { return FMaxHeight; }
  void SetMaxHeight(Integer V);
  Integer MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(Integer V);
  Integer MinHeight() const { return FMinHeight; }
  void SetMinHeight(Integer V);
  Integer MinWidth() const { return FMinWidth; }
  void SetMinWidth(Integer V);
  void Assign(TPersistent* Source) override;
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent V) { FOnChange = std::move(V); }
  // Applies the limits to a size.
  void Constrain(Integer& Width, Integer& Height) const;

 private:
  void Changed();
  TControl* FControl;
  Integer FMaxHeight = 0, FMaxWidth = 0, FMinHeight = 0, FMinWidth = 0;
  TNotifyEvent FOnChange;
};

// What CreateParams fills in before the window is made.
struct TCreateParams {
  String Caption;
  uint32_t Style = 0;
  uint32_t ExStyle = 0;
  Integer X = 0, Y = 0, Width = 0, Height = 0;
  HWND WndParent = 0;
  void* Param = nullptr;
  struct {
    uint32_t style = 0;
  } WindowClass;
  String WinClassName;
};

// The canvas of a control: on a window control it draws into the window's client area; on a
// graphic control into its rectangle of the parent's window. During painting it is the paint
// context.
class TControlCanvas : public TCanvas {
 public:
  TControlCanvas() = default;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TControl* Control() const { return FControl; }
  void SetControl(TControl* AControl);
  // Takes the surface, origin and clip of a device context (the paint context).
  void AssignDC(HDC DC);
  // Lets go of the surface (the next drawing takes the control's area again).
  void FreeHandle();
  // Updates the clip to the control's area when the control moved.
  void UpdateTextFlags() {}

 protected:
  void CreateHandle() override;

 private:
  TControl* FControl = nullptr;
};

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  void BeforeDestruction() override;

  // ---- parent and geometry ----
  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* AParent);
  Integer Left() const { return FLeft; }
  void SetLeft(Integer V) { SetBounds(V, FTop, FWidth, FHeight); }
  Integer Top() const { return FTop; }
  void SetTop(Integer V) { SetBounds(FLeft, V, FWidth, FHeight); }
  Integer Width() const { return FWidth; }
  void SetWidth(Integer V) { SetBounds(FLeft, FTop, V, FHeight); }
  Integer Height() const { return FHeight; }
  void SetHeight(Integer V) { SetBounds(FLeft, FTop, FWidth, V); }
  TRect BoundsRect() const { return TRect{FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
  void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
  virtual void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight);
  // The client area: (0, 0, ClientWidth, ClientHeight).
  virtual TRect ClientRect();
  Integer ClientWidth() { return ClientRect().Width(); }
  void SetClientWidth(Integer V);
  Integer ClientHeight() { return ClientRect().Height(); }
  void SetClientHeight(Integer V);
  // The client origin in screen coordinates.
  virtual TPoint ClientOrigin();
  TPoint ClientToScreen(const TPoint& P);
  TPoint ScreenToClient(const TPoint& P);
  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign V);
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors V);
  TSizeConstraints* Constraints() const { return FConstraints; }
  void SetConstraints(TSizeConstraints* V) { FConstraints->Assign(V); }
  void BringToFront();
  void SendToBack();
  // Scales position and size by M/D (and the font, when not ParentFont).
  virtual void ChangeScale(Integer M, Integer D);

  // ---- state ----
  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool V);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool V);
  // Visible with all its parents.
  virtual bool Showing() const;
  TControlStyle ControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle V) { FControlStyle = V; }
  TControlState ControlState() const { return FControlState; }
  void SetControlState(TControlState V) { FControlState = V; }

  // ---- appearance ----
  TColor Color() const { return FColor; }
  void SetColor(TColor V);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool V);
  TFont* Font() const { return FFont; }
  void SetFont(TFont* V) { FFont->Assign(V); }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool V);
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool V);
  bool ParentCtl3D() const { return FParentCtl3D; }
  void SetParentCtl3D(bool V);
  String Caption() const { return GetText(); }
  void SetCaption(const String& V) { SetText(V); }
  String Text() const { return GetText(); }
  void SetText(const String& V);
  const String& Hint() const { return FHint; }
  void SetHint(const String& V) { FHint = V; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool V);
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool V);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor V);
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* V);
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode V);
  bool ParentBiDiMode() const { return FParentBiDiMode; }
  void SetParentBiDiMode(bool V);
  bool UseRightToLeftAlignment() const { return FBiDiMode == bdRightToLeft; }
  bool UseRightToLeftReading() const { return FBiDiMode != bdLeftToRight; }
  TDragMode DragMode() const { return FDragMode; }
  void SetDragMode(TDragMode V) { FDragMode = V; }
  TCursor DragCursor() const { return FDragCursor; }
  void SetDragCursor(TCursor V) { FDragCursor = V; }
  TDragKind DragKind() const { return FDragKind; }
  void SetDragKind(TDragKind V) { FDragKind = V; }
  bool IsRightToLeft() const { return UseRightToLeftReading(); }

  // ---- drag and drop (dragdrop.cpp) ----
  // Starts a drag with this control as the source: at once when Immediate, else once the
  // pointer has moved Threshold pixels (-1: Mouse->DragThreshold()). A press of the control's
  // own left button is released first.
  void BeginDrag(bool Immediate, Integer Threshold = -1);
  // Ends this control's drag: dropped on the target under the pointer when Drop (and the target
  // accepts), else cancelled.
  void EndDrag(bool Drop);
  // Whether this control is the source of the drag in progress.
  bool Dragging() const;
  // OnStartDrag; a DragObject left nullptr makes the control itself the drag source.
  virtual void DoStartDrag(TDragObject*& DragObject);
  // OnDragOver: without a handler nothing is accepted; with one, Accept starts true.
  virtual void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept);
  virtual void DragDrop(TObject* Source, Integer X, Integer Y);
  virtual void DoEndDrag(TObject* Target, Integer X, Integer Y);
  // No drag images are shown; a control may answer its own list.
  virtual TDragImageList* GetDragImages() { return nullptr; }

  // ---- messages ----
  TWndMethod WindowProc() const { return FWindowProc; }
  void SetWindowProc(TWndMethod V) { FWindowProc = V ? std::move(V) : DefaultWindowProc(); }
  LRESULT Perform(UINT Msg, WPARAM W, LPARAM L);
  virtual void WndProc(TMessage& Message);
  virtual void Dispatch(TMessage& Message);
  void Dispatch(void* Message) override { Dispatch(*static_cast<TMessage*>(Message)); }
  virtual void DefaultHandler(TMessage& Message);
  void DefaultHandler(void* Message) override { DefaultHandler(*static_cast<TMessage*>(Message)); }

  // ---- painting ----
  virtual void Invalidate();
  virtual void Repaint();
  virtual void Update();
  void Refresh() { Repaint(); }

  // ---- events and their virtuals ----
  virtual void Click();
  virtual void DblClick();
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  virtual void MouseMove(TShiftState Shift, Integer X, Integer Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  virtual bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos);
  virtual bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos);
  virtual bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos);
  bool MouseCapture() const;
  void SetMouseCapture(bool V);
  const TNotifyEvent& OnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent V) { FOnClick = std::move(V); }
  const TNotifyEvent& OnDblClick() const { return FOnDblClick; }
  void SetOnDblClick(TNotifyEvent V) { FOnDblClick = std::move(V); }
  const TMouseEvent& OnMouseDown() const { return FOnMouseDown; }
  void SetOnMouseDown(TMouseEvent V) { FOnMouseDown = std::move(V); }
  const TMouseEvent& OnMouseUp() const { return FOnMouseUp; }
  void SetOnMouseUp(TMouseEvent V) { FOnMouseUp = std::move(V); }
  const TMouseMoveEvent& OnMouseMove() const { return FOnMouseMove; }
  void SetOnMouseMove(TMouseMoveEvent V) { FOnMouseMove = std::move(V); }
  const TMouseWheelEvent& OnMouseWheel() const { return FOnMouseWheel; }
  void SetOnMouseWheel(TMouseWheelEvent V) { FOnMouseWheel = std::move(V); }
  const TMouseWheelUpDownEvent& OnMouseWheelDown() const { return FOnMouseWheelDown; }
  void SetOnMouseWheelDown(TMouseWheelUpDownEvent V) { FOnMouseWheelDown = std::move(V); }
  const TMouseWheelUpDownEvent& OnMouseWheelUp() const { return FOnMouseWheelUp; }
  void SetOnMouseWheelUp(TMouseWheelUpDownEvent V) { FOnMouseWheelUp = std::move(V); }
  const TNotifyEvent& OnMouseEnter() const { return FOnMouseEnter; }
  void SetOnMouseEnter(TNotifyEvent V) { FOnMouseEnter = std::move(V); }
  const TNotifyEvent& OnMouseLeave() const { return FOnMouseLeave; }
  void SetOnMouseLeave(TNotifyEvent V) { FOnMouseLeave = std::move(V); }
  const TNotifyEvent& OnResize() const { return FOnResize; }
  void SetOnResize(TNotifyEvent V) { FOnResize = std::move(V); }
  const TDragOverEvent& OnDragOver() const { return FOnDragOver; }
  void SetOnDragOver(TDragOverEvent V) { FOnDragOver = std::move(V); }
  const TDragDropEvent& OnDragDrop() const { return FOnDragDrop; }
  void SetOnDragDrop(TDragDropEvent V) { FOnDragDrop = std::move(V); }
  const TEndDragEvent& OnEndDrag() const { return FOnEndDrag; }
  void SetOnEndDrag(TEndDragEvent V) { FOnEndDrag = std::move(V); }
  const TStartDragEvent& OnStartDrag() const { return FOnStartDrag; }
  void SetOnStartDrag(TStartDragEvent V) { FOnStartDrag = std::move(V); }
  const TContextPopupEvent& OnContextPopup() const { return FOnContextPopup; }
  void SetOnContextPopup(TContextPopupEvent V) { FOnContextPopup = std::move(V); }
  // OnContextPopup; Handled true keeps the popup menu from showing.
  virtual void DoContextPopup(TPoint MousePos, bool& Handled);
  // The menu a context-menu request shows (the PopupMenu property by default).
  virtual TPopupMenu* GetPopupMenu() { return FPopupMenu; }

  // ---- streaming ----
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // ---- per-message handlers ----
  virtual void WMLButtonDown(TMessage& M);
  virtual void WMRButtonDown(TMessage& M);
  virtual void WMMButtonDown(TMessage& M);
  virtual void WMLButtonDblClk(TMessage& M);
  virtual void WMRButtonDblClk(TMessage& M);
  virtual void WMMButtonDblClk(TMessage& M);
  virtual void WMLButtonUp(TMessage& M);
  virtual void WMRButtonUp(TMessage& M);
  virtual void WMMButtonUp(TMessage& M);
  virtual void WMMouseMove(TMessage& M);
  virtual void WMMouseWheel(TMessage& M);
  virtual void WMCancelMode(TMessage& M);
  virtual void WMWindowPosChanged(TMessage& M);
  virtual void CMMouseEnter(TMessage& M);
  virtual void CMMouseLeave(TMessage& M);
  virtual void CMEnabledChanged(TMessage& M);
  virtual void CMVisibleChanged(TMessage& M);
  virtual void CMFontChanged(TMessage& M);
  virtual void CMColorChanged(TMessage& M);
  virtual void CMParentFontChanged(TMessage& M);
  virtual void CMParentColorChanged(TMessage& M);
  virtual void CMParentCtl3DChanged(TMessage& M);
  virtual void CMParentShowHintChanged(TMessage& M);
  virtual void CMParentBiDiModeChanged(TMessage& M);
  virtual void CMTextChanged(TMessage& M);
  virtual void CMHitTest(TMessage& M);
  virtual void CMHintShow(TMessage& M);
  virtual void CMCursorChanged(TMessage& M);
  virtual void CMDrag(TMessage& M);
  // WParam the window, LParam the screen point packed (-1, -1 from the keyboard).
  virtual void WMContextMenu(TMessage& M);

 protected:
  ~TControl() override;
  virtual String GetText() const { return FText; }
  virtual void SetTextBuf(const String& V);
  virtual TPoint GetClientOrigin();
  virtual TRect GetClientRect();
  virtual void Resize();
  virtual void Changed();
  virtual void RequestAlign();
  virtual bool CanResize(Integer& NewWidth, Integer& NewHeight);
  virtual void ConstrainedResize(Integer& MinWidth, Integer& MinHeight, Integer& MaxWidth,
                                 Integer& MaxHeight);
  virtual void SetZOrder(bool TopMost);
  virtual void VisibleChanging() {}
  void SendCancelMode(TControl* Sender);
  void FontChanged(TObject* Sender);
  void DoMouseDown(TMessage& M, TMouseButton Button, TShiftState Shift);
  void DoMouseUp(TMessage& M, TMouseButton Button);
  void UpdateAnchorRules();
  TWndMethod DefaultWindowProc();
  // The CM_DRAG of a target: DragOver (Result: accepted) or DragDrop.
  void DoDragMsg(TMessage& M);
  // dmAutomatic: a left press starts a drag (Mouse's immediate and threshold settings).
  void BeginAutoDrag();

  TCanvas* FCanvasUnused = nullptr;
  String FText;

 private:
  friend class TWinControl;
  friend class TCustomForm;
  TWinControl* FParent = nullptr;
  Integer FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TAlign FAlign = alNone;
  TAnchors FAnchors = {akLeft, akTop};
  // Distances kept for right/bottom anchors, from the parent's client size.
  TPoint FAnchorOrigin{0, 0};
  TPoint FOriginalParentSize{0, 0};
  bool FVisible = true;
  bool FEnabled = true;
  TColor FColor = clWindow;
  bool FParentColor = false;
  TFont* FFont = nullptr;
  bool FParentFont = true;
  bool FCtl3D = true;
  bool FParentCtl3D = true;
  String FHint;
  bool FShowHint = false;
  bool FParentShowHint = true;
  TCursor FCursor = crDefault;
  TPopupMenu* FPopupMenu = nullptr;
  TBiDiMode FBiDiMode = bdLeftToRight;
  bool FParentBiDiMode = true;
  TDragMode FDragMode = dmManual;
  TCursor FDragCursor = crDrag;
  TDragKind FDragKind = dkDrag;
  TControlStyle FControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  TControlState FControlState;
  TSizeConstraints* FConstraints = nullptr;
  TWndMethod FWindowProc;
  TNotifyEvent FOnClick, FOnDblClick, FOnMouseEnter, FOnMouseLeave, FOnResize;
  TContextPopupEvent FOnContextPopup;
  TMouseEvent FOnMouseDown, FOnMouseUp;
  TMouseMoveEvent FOnMouseMove;
  TMouseWheelEvent FOnMouseWheel;
  TMouseWheelUpDownEvent FOnMouseWheelDown, FOnMouseWheelUp;
  TDragOverEvent FOnDragOver;
  TDragDropEvent FOnDragDrop;
  TEndDragEvent FOnEndDrag;
  TStartDragEvent FOnStartDrag;
};

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  void BeforeDestruction() override;

  // ---- children ----
  Integer ControlCount() const { return static_cast<Integer>(FControls.size()); }
  TControl* Controls(Integer Index) const;
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);
  bool ContainsControl(TControl* Control) const;
  // The child control at a client point (window controls too when AllowWinControls).
  TControl* ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls = false);
  // Sends the message to every child until one answers non-zero.
  void Broadcast(TMessage& Message);
  void GetTabOrderList(std::vector<TWinControl*>& List);
  TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                               bool CheckParent);
  void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);
  void AlignControls(TControl* AControl, TRect& Rect);
  void Realign();
  void DisableAlign() { ++FAlignLevel; }
  void EnableAlign();

  // ---- the window ----
  HWND Handle();
  bool HandleAllocated() const { return FHandle != 0; }
  void HandleNeeded();
  // The window a parentless control's window belongs to (popups, docked forms).
  HWND ParentWindow() const { return FParentWindow; }
  void SetParentWindow(HWND V);
  virtual void CreateParams(TCreateParams& Params);
  virtual void CreateWnd();
  virtual void CreateWindowHandle(const TCreateParams& Params);
  virtual void DestroyWnd();
  virtual void DestroyWindowHandle();
  virtual void CreateHandle();
  virtual void DestroyHandle();
  void RecreateWnd();
  void UpdateControlState();
  bool Showing() const override { return FShowing; }
  LRESULT MainWndProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L);
  // Paints the window's own content and then its graphic children.
  void PaintHandler(TMessage& M);
  virtual void PaintWindow(HDC DC);
  void PaintControls(HDC DC, TControl* First);

  // ---- focus ----
  virtual bool CanFocus();
  bool Focused();
  virtual void SetFocus();
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool V);
  Integer TabOrder() const;
  void SetTabOrder(Integer V);
  const TNotifyEvent& OnEnter() const { return FOnEnter; }
  void SetOnEnter(TNotifyEvent V) { FOnEnter = std::move(V); }
  const TNotifyEvent& OnExit() const { return FOnExit; }
  void SetOnExit(TNotifyEvent V) { FOnExit = std::move(V); }

  // ---- keys ----
  virtual void KeyDown(Word& Key, TShiftState Shift);
  virtual void KeyUp(Word& Key, TShiftState Shift);
  virtual void KeyPress(Char& Key);
  bool DoKeyDown(TMessage& M);
  bool DoKeyUp(TMessage& M);
  bool DoKeyPress(TMessage& M);
  const TKeyEvent& OnKeyDown() const { return FOnKeyDown; }
  void SetOnKeyDown(TKeyEvent V) { FOnKeyDown = std::move(V); }
  const TKeyEvent& OnKeyUp() const { return FOnKeyUp; }
  void SetOnKeyUp(TKeyEvent V) { FOnKeyUp = std::move(V); }
  const TKeyPressEvent& OnKeyPress() const { return FOnKeyPress; }
  void SetOnKeyPress(TKeyPressEvent V) { FOnKeyPress = std::move(V); }

  // ---- input method (stored only) ----
  TImeMode ImeMode() const { return FImeMode; }
  void SetImeMode(TImeMode V) { FImeMode = V; }
  const TImeName& ImeName() const { return FImeName; }
  void SetImeName(const TImeName& V) { FImeName = V; }

  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  void SetParent(TWinControl* AParent) override;
  void Invalidate() override;
  void Repaint() override;
  void Update() override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  void SetChildOrder(TComponent* Child, Integer Order) override;
  void ChangeScale(Integer M, Integer D) override;
  void Loaded() override;

  // ---- per-message handlers ----
  virtual void WMPaint(TMessage& M);
  virtual void WMEraseBkgnd(TMessage& M);
  virtual void WMNCPaint(TMessage& M) { DefaultHandler(M); }
  virtual void WMNCHitTest(TMessage& M) { DefaultHandler(M); }
  virtual void WMNCCalcSize(TMessage& M) { DefaultHandler(M); }
  virtual void WMSize(TMessage& M);
  virtual void WMMove(TMessage& M);
  virtual void WMSetFocus(TMessage& M);
  virtual void WMKillFocus(TMessage& M);
  virtual void WMSetCursor(TMessage& M);
  virtual void WMKeyDown(TMessage& M);
  virtual void WMSysKeyDown(TMessage& M);
  virtual void WMKeyUp(TMessage& M);
  virtual void WMSysKeyUp(TMessage& M);
  virtual void WMChar(TMessage& M);
  virtual void WMSysChar(TMessage& M) { DefaultHandler(M); }
  virtual void WMHScroll(TMessage& M) { DefaultHandler(M); }
  virtual void WMVScroll(TMessage& M) { DefaultHandler(M); }
  virtual void WMGetDlgCode(TMessage& M) { DefaultHandler(M); }
  virtual void WMNCDestroy(TMessage& M);
  virtual void WMMouseLeave(TMessage& M);
  virtual void WMCommand(TMessage& M);
  virtual void CNKeyDown(TMessage& M);
  virtual void CNKeyUp(TMessage& M);
  virtual void CNChar(TMessage& M);
  virtual void CNSysChar(TMessage& M);
  virtual void CMChildKey(TMessage& M);
  virtual void CMDialogKey(TMessage& M);
  virtual void CMDialogChar(TMessage& M);
  virtual void CMWantSpecialKey(TMessage& M) { M.Result = 0; }
  virtual void CMEnter(TMessage& M);
  virtual void CMExit(TMessage& M);
  virtual void CMFocusChanged(TMessage& M);
  virtual void CMCancelMode(TMessage& M) { M.Result = 0; }
  virtual void CMRecreateWnd(TMessage& M);
  virtual void CMShowingChanged(TMessage& M);
  void CMEnabledChanged(TMessage& M) override;
  void CMVisibleChanged(TMessage& M) override;
  void CMColorChanged(TMessage& M) override;
  void CMFontChanged(TMessage& M) override;
  void CMTextChanged(TMessage& M) override;
  void CMCursorChanged(TMessage& M) override;
  void CMParentCtl3DChanged(TMessage& M) override;
  // dmFindTarget answers the graphic child at the point, else this control.
  void CMDrag(TMessage& M) override;
  // A graphic child under the point is asked first.
  void WMContextMenu(TMessage& M) override;

  bool IsMenuKey(TMessage& M);

 protected:
  ~TWinControl() override;
  TPoint GetClientOrigin() override;
  TRect GetClientRect() override;
  void SetZOrder(bool TopMost) override;
  void SetTextBuf(const String& V) override;
  String GetText() const override;
  virtual void UpdateShowing();
  virtual void AlignControl(TControl* AControl);
  // The part of the client area aligned children share (a panel keeps its bevels free).
  virtual void AdjustClientRect(TRect& Rect) { (void)Rect; }
  virtual void DoEnter();
  virtual void DoExit();
  void UpdateBounds();
  bool FShowing = false;

 private:
  friend class TControl;
  friend class TCustomForm;
  void SetChildTabOrder(TWinControl* Child, Integer Order);
  std::vector<TControl*> FControls;      // all children, in z-order bottom first
  std::vector<TWinControl*> FTabList;
  HWND FHandle = 0;
  HWND FParentWindow = 0;
  TWndProc FDefWndProc;
  bool FTabStop = false;
  Integer FAlignLevel = 0;
  bool FAlignPending = false;
  bool FAligning = false;  // inside AlignControls: children's moves do not re-align
  TNotifyEvent FOnEnter, FOnExit;
  TKeyEvent FOnKeyDown, FOnKeyUp;
  TKeyPressEvent FOnKeyPress;
  TImeMode FImeMode = imDontCare;
  TImeName FImeName;
};

// A window control that paints itself on its Canvas.
class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TCanvas* Canvas() const { return FCanvas; }
  void PaintWindow(HDC DC) override;
  void WMPaint(TMessage& M) override;

 protected:
  ~TCustomControl() override;
  virtual void Paint() {}

 private:
  TControlCanvas* FCanvas;
};

// A control without a window, drawn on its parent's window.
class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  TCanvas* Canvas() const { return FCanvas; }
  void Dispatch(TMessage& Message) override;
  virtual void WMPaint(TMessage& M);

 protected:
  ~TGraphicControl() override;
  virtual void Paint() {}

 private:
  TControlCanvas* FCanvas;
};

// Hooks into the application and the screen (forms.cpp).
void HandleControlException(TObject* Sender);
TCursor ScreenCursor();
HCURSOR ScreenCursorHandle(TCursor C);

// The control behind a window of ours; nullptr when the window is not a control's.
TWinControl* FindControl(HWND Wnd);
// The control at a screen point (window controls only).
TWinControl* FindWinControlAt(const TPoint& Pos);
// The form a control lies on (its top-most parent when that is a form).
TCustomForm* GetParentForm(TControl* Control);
// Tells the control the pointer is over now (CM_MOUSEENTER / CM_MOUSELEAVE).
void SetMouseControl(TControl* Control);
TControl* MouseControl();
// The control that has the mouse captured (a graphic control's parent holds the capture).
TControl* GetCaptureControl();
void SetCaptureControl(TControl* Control);
