// Drag and drop: the drag objects, the one drag in progress, and the controls' drag members.
#include "platform/ui/dragdrop.h"

#include <cstdlib>
#include <exception>

#include "platform/classes/typinfo.h"
#include "platform/ui/forms.h"

// Sets the drag object's read-only state (its fields are private to keep them read-only).
class TDragManagerAccess {
 public:
  static void SetPos(TDragObject* O, const TPoint& P) { O->FDragPos = P; }
  static void SetTarget(TDragObject* O, TControl* T, const TPoint& P) {
    O->FDragTarget = T;
    O->FDragTargetPos = P;
  }
  static void SetEnding(TDragObject* O, bool Cancelling, bool Dropped) {
    O->FCancelling = Cancelling;
    O->FDropped = Dropped;
  }
};

namespace {

using Access = TDragManagerAccess;

// The one drag of the application.
struct TDragSession {
  TControl* Control = nullptr;   // the source; set from BeginDrag on
  TDragObject* Object = nullptr;
  bool OwnObject = false;        // made here (freed when the drag ends)
  bool Active = false;           // the threshold was passed: targets are asked
  TPoint StartPos{0, 0};
  Integer Threshold = 5;
  TControl* Target = nullptr;
  HWND TargetWnd = 0;            // the window CM_DRAG goes to for Target
  TPoint TargetPos{0, 0};        // screen
  HCURSOR SaveCursor = 0;
};

TDragSession GDrag;
// While a drag ends: what its handlers may still free under us.
TDragObject* GEndingObject = nullptr;
TControl* GEndingTarget = nullptr;
HWND GCaptureWnd = 0;

TMouse GMouseSettings;

void DragTo(const TPoint& Pos);
void DragDone(bool Drop);

// The hidden window that holds the capture for the drag: every move and release comes here.
LRESULT DragWndProc(HWND H, UINT Msg, WPARAM W, LPARAM L) {
  try {
    switch (Msg) {
      case WM_MOUSEMOVE: {
        TPoint P = LParamToPoint(L);
        ClientToScreen(H, P);
        DragTo(P);
        return 0;
      }
      case WM_LBUTTONUP: case WM_RBUTTONUP:
        DragDone(true);
        return 0;
      case WM_CAPTURECHANGED:
        if (static_cast<HWND>(L) != H) DragDone(false);
        return 0;
      case CN_KEYDOWN: case CN_SYSKEYDOWN: case WM_KEYDOWN: case WM_SYSKEYDOWN:
        if (LoWord(W) == VK_ESCAPE && GDrag.Object) {
          DragDone(false);
          return 1;
        }
        return 0;
    }
  } catch (...) {
    if (!Application) throw;
    Application->HandleException(nullptr);
    return 0;
  }
  return DefWindowProc(H, Msg, W, L);
}

HWND DragCaptureWindow() {
  if (GCaptureWnd && IsWindow(GCaptureWnd)) return GCaptureWnd;
  TCreateWindowInfo I;
  I.Style = WS_POPUP;
  I.ClassName = "LuDragCapture";
  I.WndProc = DragWndProc;
  GCaptureWnd = CreateWindowEx(I);
  return GCaptureWnd;
}

// The deepest window at a screen point inside W, looking through windows that answer
// HTTRANSPARENT; a disabled child passes the point to its parent unless AllowDisabled.
HWND WindowAtIn(HWND W, const TPoint& P, bool AllowDisabled) {
  for (HWND C : GetChildWindows(W)) {
    TRect R;
    if (!IsWindowVisible(C) || !GetWindowRect(C, R) || !PtInRect(R, P)) continue;
    if (!AllowDisabled && !IsWindowEnabled(C)) continue;
    if (HWND Hit = WindowAtIn(C, P, AllowDisabled)) return Hit;
  }
  if (SendMessage(W, WM_NCHITTEST, 0, PointToLParam(P)) == HTTRANSPARENT) return 0;
  return W;
}

// The control's window at a screen point, over every top-level window of ours.
TWinControl* WinControlAt(const TPoint& P, bool AllowDisabled, HWND& Wnd) {
  Wnd = 0;
  for (HWND T : GetTopLevelWindows()) {
    TRect R;
    if (T == GCaptureWnd || !IsWindowVisible(T) || !GetWindowRect(T, R) || !PtInRect(R, P))
      continue;
    if (!AllowDisabled && !IsWindowEnabled(T)) continue;
    if ((Wnd = WindowAtIn(T, P, AllowDisabled)) != 0) break;
  }
  while (Wnd && !FindControl(Wnd)) Wnd = GetParent(Wnd);
  return Wnd ? FindControl(Wnd) : nullptr;
}

TControl* DragFindTarget(const TPoint& Pos, HWND& Wnd) {
  if (!WinControlAt(Pos, false, Wnd)) return nullptr;
  TDragRec R;
  R.Pos = Pos;
  R.Source = GDrag.Object;
  return reinterpret_cast<TControl*>(
      SendMessage(Wnd, CM_DRAG, dmFindTarget, reinterpret_cast<LPARAM>(&R)));
}

LRESULT SendDragMsg(HWND Wnd, TDragMessage Msg, TDragObject* Object, TControl* Target,
                    const TPoint& Pos) {
  TDragRec R;
  R.Pos = Pos;
  R.Source = Object;
  R.Target = Target;
  auto L = reinterpret_cast<LPARAM>(&R);
  // The window carries the message (so a window procedure sees it); without one the target
  // is told directly.
  if (Wnd && IsWindow(Wnd)) return SendMessage(Wnd, CM_DRAG, Msg, L);
  return Target->Perform(CM_DRAG, Msg, L);
}

// Asks the current target; answers whether it accepts.
bool DoDragOver(TDragMessage Msg) {
  if (!GDrag.Target || !GDrag.Object) return false;
  return SendDragMsg(GDrag.TargetWnd, Msg, GDrag.Object, GDrag.Target, GDrag.TargetPos) != 0;
}

void DragTo(const TPoint& Pos) {
  if (!GDrag.Object) return;
  Access::SetPos(GDrag.Object, Pos);
  if (!GDrag.Active) {
    if (std::abs(Pos.X - GDrag.StartPos.X) < GDrag.Threshold &&
        std::abs(Pos.Y - GDrag.StartPos.Y) < GDrag.Threshold)
      return;
    GDrag.Active = true;
  }
  HWND Wnd = 0;
  TControl* Target = DragFindTarget(Pos, Wnd);
  if (Target != GDrag.Target) {
    DoDragOver(dmDragLeave);
    if (!GDrag.Object) return;  // a handler ended the drag
    GDrag.Target = Target;
    GDrag.TargetWnd = Wnd;
    GDrag.TargetPos = Pos;
    DoDragOver(dmDragEnter);
    if (!GDrag.Object) return;
  }
  GDrag.TargetPos = Pos;
  bool Accepted = DoDragOver(dmDragMove);
  if (!GDrag.Object) return;
  TPoint CP = GDrag.Target ? GDrag.Target->ScreenToClient(Pos) : Pos;
  Access::SetTarget(GDrag.Object, GDrag.Target, CP);
  SetCursor(ScreenCursorHandle(GDrag.Object->GetDragCursor(Accepted, CP.X, CP.Y)));
}

// Ends the drag: the target's leave answer decides a drop; the source hears OnEndDrag.
void DragDone(bool Drop) {
  if (!GDrag.Object || GEndingObject) return;
  TDragSession D = GDrag;
  TDragObject* Obj = D.Object;
  GEndingObject = Obj;
  bool Accepted = false;
  // A handler that fails while told of the leave refuses the drop; the drag still ends
  // (cancelled) and the failure goes on afterwards.
  std::exception_ptr LeaveError;
  try {
    Access::SetEnding(Obj, !Drop, false);
    if (D.Active) Accepted = DoDragOver(dmDragLeave) && Drop;
  } catch (...) {
    LeaveError = std::current_exception();
    Accepted = false;
  }
  // A handler may have freed the target while it was told of the leave.
  GEndingTarget = GDrag.Target;
  HWND TargetWnd = GDrag.TargetWnd;
  TPoint TargetPos = GDrag.TargetPos;
  GDrag = TDragSession();  // no drag from here on: the capture's loss is ignored
  if (GCaptureWnd && GetCapture() == GCaptureWnd) ReleaseCapture();
  SetCursor(D.SaveCursor);
  auto Finish = [&] {
    GEndingObject = nullptr;
    GEndingTarget = nullptr;
    if (D.OwnObject) Obj->Free();
  };
  try {
    TPoint CP{0, 0};
    if (GEndingTarget && Accepted) CP = GEndingTarget->ScreenToClient(TargetPos);
    Access::SetEnding(Obj, !Accepted, Accepted);
    if (GEndingTarget)
      SendDragMsg(TargetWnd, Accepted ? dmDragDrop : dmDragCancel, Obj, GEndingTarget,
                  TargetPos);
    Access::SetTarget(Obj, Accepted ? GEndingTarget : nullptr, CP);
    Obj->EndDrag(Accepted ? GEndingTarget : nullptr, CP.X, CP.Y);
  } catch (...) {
    Finish();
    throw;
  }
  Finish();
  if (LeaveError) std::rethrow_exception(LeaveError);
}

void DragInit(TControl* Control, bool Immediate, Integer Threshold) {
  if (Application) Application->CancelHint();
  TDragSession& D = GDrag;
  D.Control = Control;
  D.Threshold = Threshold < 1 ? 1 : Threshold;
  GetCursorPos(D.StartPos);
  D.SaveCursor = GetCursor();
  TDragObject* Obj = nullptr;
  try {
    Control->DoStartDrag(Obj);
  } catch (...) {
    GDrag = TDragSession();
    throw;
  }
  if (GDrag.Control != Control) return;  // ended from OnStartDrag
  D.OwnObject = Obj == nullptr;
  D.Object = Obj ? Obj : New<TDragControlObject>(Control);
  Access::SetPos(D.Object, D.StartPos);
  SetCapture(DragCaptureWindow());
  if (Immediate) {
    D.Active = true;
    DragTo(D.StartPos);
  }
}

}  // namespace

// ---- drag objects ----------------------------------------------------------------------------
TClass TDragObject::StaticClass() {
  static TClass C =
      TClassBuilder<TDragObject>("TDragObject", TObject::StaticClass()).Abstract().Build();
  return C;
}

TCursor TDragObject::GetDragCursor(bool Accepted, Integer, Integer) {
  return Accepted ? crDrag : crNoDrop;
}

void TDragObject::EndDrag(TObject*, Integer, Integer) {}

TClass TBaseDragControlObject::StaticClass() {
  static TClass C = TClassBuilder<TBaseDragControlObject>("TBaseDragControlObject",
                                                          TDragObject::StaticClass())
                        .Abstract()
                        .Build();
  return C;
}

TClass TDragControlObject::StaticClass() {
  static TClass C = TClassBuilder<TDragControlObject>("TDragControlObject",
                                                      TBaseDragControlObject::StaticClass())
                        .Abstract()
                        .Build();
  return C;
}

TCursor TDragControlObject::GetDragCursor(bool Accepted, Integer, Integer) {
  return Accepted && Control() ? Control()->DragCursor() : crNoDrop;
}

void TDragControlObject::EndDrag(TObject* Target, Integer X, Integer Y) {
  if (Control()) Control()->DoEndDrag(Target, X, Y);
}

// ---- the mouse and the drag in progress --------------------------------------------------------
TMouse* Mouse = &GMouseSettings;

bool TMouse::IsDragging() const { return GDrag.Control != nullptr; }
TPoint TMouse::CursorPos() const {
  TPoint P;
  GetCursorPos(P);
  return P;
}
void TMouse::SetCursorPos(const TPoint& P) { ::SetCursorPos(P.X, P.Y); }
HWND TMouse::Capture() const { return GetCapture(); }

TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled) {
  HWND Wnd = 0;
  TWinControl* W = WinControlAt(Pos, AllowDisabled, Wnd);
  if (!W) return nullptr;
  TControl* C = W->ControlAtPos(W->ScreenToClient(Pos), AllowDisabled);
  return C ? C : W;
}

TControl* DragSourceControl() { return GDrag.Control; }
TDragObject* DragObjectInProgress() { return GDrag.Object; }
void CancelDrag() { DragDone(false); }

void DragControlDestroying(TControl* Control) {
  if (GEndingObject) {
    auto* B = dynamic_cast<TBaseDragControlObject*>(GEndingObject);
    if (B && B->Control() == Control) B->SetControl(nullptr);
    if (GEndingTarget == Control) GEndingTarget = nullptr;
  }
  if (GDrag.Target == Control) {
    GDrag.Target = nullptr;
    GDrag.TargetWnd = 0;
  }
  if (GDrag.Control == Control) {
    if (GDrag.Object) {
      DragDone(false);
    } else {
      GDrag = TDragSession();
    }
  }
}

// ---- the controls' side ----------------------------------------------------------------------
void TControl::BeginDrag(bool Immediate, Integer Threshold) {
  if (dynamic_cast<TCustomForm*>(this) && FDragKind != dkDock)
    throw EInvalidOperation("Cannot drag a form");
  if (ComponentState().Contains(csDesigning)) return;
  // The press that starts the drag is over for the control itself.
  if (FControlState.Contains(csLButtonDown)) {
    TPoint P = ScreenToClient(Mouse->CursorPos());
    Perform(WM_LBUTTONUP, 0, PointToLParam(P));
  }
  if (Threshold < 0) Threshold = Mouse->DragThreshold();
  if (!GDrag.Control) DragInit(this, Immediate, Threshold);
}

void TControl::BeginAutoDrag() { BeginDrag(Mouse->DragImmediate(), Mouse->DragThreshold()); }

void TControl::EndDrag(bool Drop) {
  if (Dragging()) DragDone(Drop);
}

bool TControl::Dragging() const { return GDrag.Control == this; }

void TControl::DoStartDrag(TDragObject*& DragObject) {
  if (FOnStartDrag) FOnStartDrag(this, DragObject);
}

void TControl::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  Accept = false;
  if (FOnDragOver) {
    Accept = true;
    FOnDragOver(this, Source, X, Y, State, Accept);
  }
}

void TControl::DragDrop(TObject* Source, Integer X, Integer Y) {
  if (FOnDragDrop) FOnDragDrop(this, Source, X, Y);
}

void TControl::DoEndDrag(TObject* Target, Integer X, Integer Y) {
  if (FOnEndDrag) FOnEndDrag(this, Target, X, Y);
}

void TControl::CMDrag(TMessage& M) {
  auto* R = reinterpret_cast<TDragRec*>(M.LParam);
  if (!R) return;
  switch (M.WParam) {
    case dmDragEnter: case dmDragLeave: case dmDragMove: case dmDragDrop:
      if (R->Target) R->Target->DoDragMsg(M);
      break;
    case dmFindTarget:
      M.Result = reinterpret_cast<LRESULT>(this);
      break;
    default:
      break;  // dmDragCancel: nothing to do by default
  }
}

void TControl::DoDragMsg(TMessage& M) {
  auto* R = reinterpret_cast<TDragRec*>(M.LParam);
  TObject* Source = R->Source;
  if (auto* B = dynamic_cast<TBaseDragControlObject*>(R->Source); B && B->Control())
    Source = B->Control();
  TPoint P = ScreenToClient(R->Pos);
  if (M.WParam == dmDragDrop) {
    DragDrop(Source, P.X, P.Y);
    return;
  }
  bool Accept = true;
  DragOver(Source, P.X, P.Y, static_cast<TDragState>(M.WParam), Accept);
  M.Result = Accept ? 1 : 0;
}
