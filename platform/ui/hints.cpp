// The hint window and the application's hint machinery.
#include "platform/ui/hints.h"

#include <algorithm>

#include "platform/classes/typinfo.h"
#include "platform/graphics/drawtext.h"
#include "platform/graphics/graphic.h"
#include "platform/ui/dragdrop.h"
#include "platform/ui/forms.h"

// Shows, moves and cancels the application's one hint window, driven by the mouse messages
// controls get. HintMouseMessage picks the control and starts a timer; the timer calls
// ActivateHint, which lets the control and OnShowHint change a THintInfo, then sizes and places
// the window and may start a timer to hide it. They all share GHint, the record of the followed
// control, the window, the resting rectangle and the single timer. CancelHint clears the control
// and the timer but keeps the window for reuse. This variable holds the window class offered to a
// control before it may name another.
TClass HintWindowClass = THintWindow::StaticClass();

namespace {

// The hint window sits this far below the pointer's hot spot, clear of the arrow.
constexpr Integer kCursorHeightMargin = 20;
constexpr UINT kHintText = DT_LEFT | DT_NOPREFIX | DT_WORDBREAK;

// What the one running timer will do when it expires; htmNone goes with no timer.
enum THintTimerMode { htmNone, htmShow, htmHide };

struct THintState {
  TControl* Control = nullptr;    // the control followed
  THintWindow* Window = nullptr;  // owned by the application
  bool Active = false;            // a hint shows (or just showed): the short pause applies
  TRect CursorRect{0, 0, 0, 0};   // screen; moves inside it keep the hint
  UINT Timer = 0;
  THintTimerMode Mode = htmNone;
};

THintState GHint;

// The nearest control up the parents whose ShowHint is on.
TControl* GetHintControl(TControl* C) {
  while (C && !C->ShowHint()) C = C->Parent();
  // The search has already stopped at the nearest control with ShowHint on: if that one is being
  // designed, no parent further up is tried.
  if (C && C->ComponentState().Contains(csDesigning)) return nullptr;
  return C;
}

// A control without a hint text shows its parent's.
String GetHintText(TControl* C) {
  for (; C; C = C->Parent())
    if (!C->Hint().empty()) return C->Hint();
  return String();
}

// Has to run before the timer id is overwritten, or the old timer could no longer be stopped.
// StartHintTimer begins with it, which keeps at most one timer alive.
void StopHintTimer() {
  if (GHint.Timer) KillTimer(0, GHint.Timer);
  GHint.Timer = 0;
  GHint.Mode = htmNone;
}

void HintTimerExpired(UINT Id);

void StartHintTimer(Integer Ms, THintTimerMode Mode) {
  StopHintTimer();
  GHint.Mode = Mode;
  // A control may have set a negative pause through CM_HINTSHOWPAUSE; it counts as 0.
  GHint.Timer = SetTimer(0, 0, static_cast<UINT>(std::max(Ms, 0)),
                         [](HWND, UINT, UINT Id, uint32_t) { HintTimerExpired(Id); });
}

void HintTimerExpired(UINT Id) {
  // A message from a timer that was stopped meanwhile carries an old id and is ignored.
  if (Id != GHint.Timer) return;
  THintTimerMode Mode = GHint.Mode;
  // Window timers repeat, while a hint needs a single shot. The stop comes before the work because
  // ActivateHint may start the next timer, and after Mode is read because it clears the mode.
  StopHintTimer();
  if (!Application) return;
  try {
    if (Mode == htmShow) {
      TPoint P;
      GetCursorPos(P);
      Application->ActivateHint(P);
    } else if (Mode == htmHide) {
      Application->HideHint();
    }
  } catch (...) {
    // Hint handlers run from a timer callback, so what they throw is shown by the application
    // instead of leaving through the message loop.
    Application->HandleException(Application);
  }
}

// The application's hint window, of the class asked for (a THintWindow class).
THintWindow* HintWindowOf(TClass Class) {
  // A missing class, or one that is no hint window, falls back to the default, which makes the
  // cast below valid.
  if (!Class || !Class->InheritsFrom(THintWindow::StaticClass())) Class = HintWindowClass;
  // An object cannot change its class, so a request for another one replaces the window.
  if (GHint.Window && GHint.Window->ClassType() != Class) FreeAndNil(GHint.Window);
  if (!GHint.Window)
    GHint.Window = static_cast<THintWindow*>(CreateComponent(Class, Application));
  return GHint.Window;
}

// Messages that end a hint: keys, button presses and releases, the wheel, commands,
// activation changes.
bool EndsHint(const TMsg& Msg) {
  UINT M = Msg.message;
  // WM_MOUSEMOVE is left out of the mouse range on purpose: whether a move ends the hint is
  // decided by HintMouseMessage.
  return (M >= WM_KEYFIRST && M <= WM_KEYLAST) || M == CM_ACTIVATE || M == CM_DEACTIVATE ||
         M == CM_APPKEYDOWN || M == CM_APPSYSCOMMAND || M == WM_COMMAND ||
         (M > WM_MOUSEMOVE && M <= WM_MOUSELAST) ||
         (M >= WM_NCLBUTTONDOWN && M <= WM_NCMBUTTONUP);
}

}  // namespace

String GetShortHint(const String& Hint) {
  size_t P = Hint.find('|');
  return P == String::npos ? Hint : Hint.substr(0, P);
}

// "Open|Opens a file" gives "Open" as the short part and "Opens a file" here. With "|Opens a file"
// the short part is empty, so no window shows but Application's Hint is still set.
String GetLongHint(const String& Hint) {
  size_t P = Hint.find('|');
  return P == String::npos ? Hint : Hint.substr(P + 1);
}

void HintControlDestroying(TControl* Control) {
  if (GHint.Control == Control && Application) Application->CancelHint();
  // Covers the case without an application, where CancelHint cannot run: GHint must not keep a
  // pointer to a freed control.
  if (GHint.Control == Control) GHint.Control = nullptr;
}

// A hidden window counts as none, since the window is kept between hints. HandleAllocated is asked
// first, so that Handle is read only when there is one.
THintWindow* ActiveHintWindow() {
  THintWindow* W = GHint.Window;
  return W && W->HandleAllocated() && IsWindowVisible(W->Handle()) ? W : nullptr;
}

TControl* HintControl() { return GHint.Control; }

// ---- THintWindow -----------------------------------------------------------------------------
TClass THintWindow::StaticClass() {
  static TClass C = TClassBuilder<THintWindow>("THintWindow", TCustomControl::StaticClass())
                        .Publish("Caption")
                        .Publish("Color")
                        .Publish("Font")
                        .Build();
  return C;
}

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  SetControlStyle(ControlStyle() - TControlStyle{csCaptureMouse, csClickEvents});
  SetColor(clInfoBk);
  Font()->SetColor(clInfoText);
}

void THintWindow::BeforeDestruction() {
  // Either the owning application or HintWindowOf may free the window; the shared pointer is
  // dropped in both cases.
  if (GHint.Window == this) GHint.Window = nullptr;
  TCustomControl::BeforeDestruction();
}

// A child window without a parent window: a top-level popup that never takes the activation;
// it saves what it covers and stays above the other windows.
void THintWindow::CreateParams(TCreateParams& P) {
  TCustomControl::CreateParams(P);
  P.Style = WS_CHILD | WS_BORDER;
  P.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  P.WindowClass.style |= CS_SAVEBITS;
  P.WndParent = 0;
}

void THintWindow::CMTextChanged(TMessage& M) {
  TCustomControl::CMTextChanged(M);
  Invalidate();
}

void THintWindow::ActivateHint(TRect Rect, const String& AHint) {
  SetCaption(AHint);
  Rect.Bottom += 4;
  // Kept on the desktop: moved left and up when it would leave it at the right or bottom,
  // never off its left or top.
  Integer W = Rect.Width(), H = Rect.Height();
  Integer DW = Screen ? Screen->DesktopWidth() : GetSystemMetrics(SM_CXSCREEN);
  Integer DH = Screen ? Screen->DesktopHeight() : GetSystemMetrics(SM_CYSCREEN);
  // On a desktop 1000 wide, a hint 200 wide asked for at 900 moves to 800. One 1200 wide starts at
  // 0 and runs off the right, so that its beginning can be read.
  Integer L = std::max(0, std::min(Rect.Left, DW - W));
  Integer T = std::max(0, std::min(Rect.Top, DH - H));
  // The bounds are set first, so the window has its place and size when SetWindowPos shows it.
  SetBounds(L, T, W, H);
  ::SetWindowPos(Handle(), HWND_TOPMOST, L, T, W, H, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  Invalidate();
}

void THintWindow::ActivateHintData(TRect Rect, const String& AHint, void*) {
  ActivateHint(Rect, AHint);
}

// Wrapped at MaxWidth; as wide as the widest line needs (plus the margins).
TRect THintWindow::CalcHintRect(Integer MaxWidth, const String& AHint, void*) {
  TBitmap* B = New<TBitmap>();
  TRect R{0, 0, MaxWidth, 0};
  try {
    // The small bitmap only lends a canvas to measure with, so no window handle is needed yet.
    B->SetSize(1, 1);
    TCanvas* C = B->Canvas();
    C->SetFont(Font());
    Integer Widest = 0;
    size_t Start = 0;
    // Splits at CR, LF or the pair, which counts as one break: in "ab\r\ncd" the lines start at 0
    // and 4. The test lets Start equal the size, so an empty last line passes once and ends the
    // loop.
    while (Start <= AHint.size()) {
      size_t End = AHint.find_first_of("\r\n", Start);
      String Line = AHint.substr(Start, End == String::npos ? String::npos : End - Start);
      Widest = std::max(Widest, C->TextWidth(Line));
      if (End == String::npos) break;
      Start = End + (AHint.compare(End, 2, "\r\n") == 0 ? 2 : 1);
    }
    R.Right = std::min(Widest, MaxWidth);
    // Measures without drawing, with the same flags as Paint, so that the lines break in the same
    // way.
    DrawText(C->Handle(), AHint, -1, R, kHintText | DT_CALCRECT);
  } catch (...) {
    FreeObject(B);
    throw;
  }
  FreeObject(B);
  // Room for the margins: Paint starts the text 2 pixels in from the left and the top.
  R.Right += 6;
  R.Bottom += 2;
  return R;
}

bool THintWindow::IsHintMsg(const TMsg& Msg) { return EndsHint(Msg); }

void THintWindow::Paint() {
  TRect R = ClientRect();
  TCanvas* C = Canvas();
  C->Brush()->SetColor(Color());
  C->Brush()->SetStyle(bsSolid);
  C->FillRect(R);
  R.Left += 2;
  R.Top += 2;
  C->SetFont(Font());
  C->Brush()->SetStyle(bsClear);
  DrawText(C->Handle(), Caption(), -1, R, kHintText);
}

// ---- the application's side --------------------------------------------------------------------
bool TApplication::IsHintMsg(TMsg& Msg) {
  // An existing hint window may decide by its own override which messages end it.
  bool Ends = GHint.Window ? GHint.Window->IsHintMsg(Msg) : EndsHint(Msg);
  if (Ends && (GHint.Control || ActiveHintWindow())) CancelHint();
  // The message only ends the hint; it is never swallowed and goes on to its receiver.
  return false;
}

void TApplication::HintMouseMessage(TControl* Control, TMessage& M) {
  if (!Control || Control->ComponentState().Contains(csDesigning)) return;
  if (Mouse->IsDragging()) return;
  TPoint P = Control->ClientToScreen(TWMMouse{M}.Pos());
  // Looked up afresh, because with the mouse captured the message goes to the capturing control,
  // not to the one under the pointer.
  TControl* Under = FindDragTarget(P, true);
  // Set before ShowHint is looked at, so the long hint works for controls that show no hint
  // window.
  SetHint(Under ? GetLongHint(GetHintText(Under)) : String());
  TControl* NewControl = GetHintControl(Under);
  if (!NewControl || !FShowHint) {
    CancelHint();
    return;
  }
  // Inside the rectangle a shown hint is left alone. While the pause still runs the rectangle is
  // empty, so each move starts the pause again and the hint comes only once the pointer rests.
  if (NewControl == GHint.Control && PtInRect(GHint.CursorRect, P)) return;
  bool WasActive = GHint.Active;
  Integer Pause = WasActive ? FHintShortPause : FHintPause;
  NewControl->Perform(CM_HINTSHOWPAUSE, WasActive ? 1 : 0, reinterpret_cast<LPARAM>(&Pause));
  CancelHint();
  // CancelHint has cleared the flag; it is put back so that going straight from one hint to the
  // next keeps the short pause.
  GHint.Active = WasActive;
  GHint.Control = NewControl;
  GHint.CursorRect = TRect{0, 0, 0, 0};
  StartHintTimer(Pause, htmShow);
}

void TApplication::ActivateHint(const TPoint& CursorPos) {
  StopHintTimer();
  GHint.Active = false;
  THintInfo Info;
  TControl* C = GHint.Control;
  // The pointer may have moved on since the timer was started; the hint is asked for only when the
  // same control is still found there.
  if (FShowHint && C && C == GetHintControl(FindDragTarget(CursorPos, true))) {
    Info.HintControl = C;
    Info.HintWindowClass = HintWindowClass;
    Info.HintPos = TPoint{CursorPos.X, CursorPos.Y + kCursorHeightMargin};
    Info.HintMaxWidth = Screen ? Screen->Width() : GetSystemMetrics(SM_CXSCREEN);
    Info.HintColor = FHintColor;
    Info.CursorRect = TRect{0, 0, C->Width(), C->Height()};
    Info.CursorPos = C->ScreenToClient(CursorPos);
    Info.HintStr = GetShortHint(GetHintText(C));
    Info.HideTimeout = FHintHidePause;
    bool CanShow = C->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&Info)) == 0;
    if (CanShow && FOnShowHint) FOnShowHint(Info.HintStr, CanShow, Info);
    // A handler may have freed the control.
    C = GHint.Control;
    GHint.Active = CanShow && C;
    if (GHint.Active && !Info.HintStr.empty()) {
      THintWindow* W = HintWindowOf(Info.HintWindowClass);
      TPoint O = C->ClientToScreen(TPoint{0, 0});
      GHint.CursorRect = Info.CursorRect;
      // From client to screen coordinates, as HintMouseMessage compares them. A list that narrows
      // the rectangle to one row is asked again when the pointer reaches another row.
      OffsetRect(GHint.CursorRect, O.X, O.Y);
      TRect R = W->CalcHintRect(Info.HintMaxWidth, Info.HintStr, Info.HintData);
      OffsetRect(R, Info.HintPos.X, Info.HintPos.Y);
      W->SetColor(Info.HintColor);
      W->ActivateHintData(R, Info.HintStr, Info.HintData);
      // There is one timer, so a reshow takes the place of the hiding.
      if (Info.ReshowTimeout > 0) StartHintTimer(Info.ReshowTimeout, htmShow);
      else if (Info.HideTimeout > 0) StartHintTimer(Info.HideTimeout, htmHide);
      return;
    }
  }
  // Nothing was shown, but a control that set ReshowTimeout stays followed and is asked again
  // later.
  if (Info.ReshowTimeout > 0) StartHintTimer(Info.ReshowTimeout, htmShow);
  else CancelHint();
}

void TApplication::HideHint() {
  if (THintWindow* W = ActiveHintWindow()) ShowWindow(W->Handle(), SW_HIDE);
}

void TApplication::CancelHint() {
  HideHint();
  GHint.Control = nullptr;
  GHint.Active = false;
  StopHintTimer();
}
