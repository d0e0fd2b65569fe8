// The window table, window geometry, the message queue and timers.
#include <algorithm>
#include <cairo.h>
#include <glib.h>

#include "platform/ui/winsys_impl.h"

namespace lu_ui_detail {

// The one shared state behind all functions here. A function-local static is built on the first
// call, so code that runs during static initialisation can use it too.
TState& S() {
  static TState State;
  return State;
}

// Handle 0 and unknown handles give nullptr. The table owns each record through a unique_ptr, so
// the pointer survives insertions but dies when DestroyWindow erases the entry. Code that sends a
// message therefore looks the handle up again before it goes on using the window.
TWin* Find(HWND Wnd) {
  if (Wnd == 0) return nullptr;
  auto& M = S().Windows;
  auto It = M.find(Wnd);
  return It == M.end() ? nullptr : It->second.get();
}

// An owned popup counts as top-level as well: its owner is kept in Owner, and Parent stays 0.
bool IsTop(const TWin* W) { return W->Parent == 0; }

// Follows Parent links only, so the walk stops at an owned popup and does not go on to its owner.
// Null in gives null out.
TWin* TopOf(TWin* W) {
  while (W && W->Parent) W = Find(W->Parent);
  return W;
}

// A child's Rect is relative to the client area of its parent, so this and ClientOriginInTop call
// each other up the chain until a top-level window gives the origin 0,0. For example, a child at
// 10,20 in a top-level window whose client area starts at 4,26 lands at 14,46.
TRect RectInTop(const TWin* W) {
  if (IsTop(W)) return TRect{0, 0, W->Rect.Width(), W->Rect.Height()};
  const TWin* P = Find(W->Parent);
  TPoint O = ClientOriginInTop(P);
  TRect R = W->Rect;
  OffsetRect(R, O.X, O.Y);
  return R;
}

TPoint ClientOriginInTop(const TWin* W) {
  TRect R = RectInTop(W);
  return TPoint{R.Left + W->ClientInWin.Left, R.Top + W->ClientInWin.Top};
}

TPoint ClientOriginOnScreen(const TWin* W) {
  // The Rect of a top-level window is in screen coordinates, so adding its corner to the in-window
  // origin gives the screen position.
  const TWin* T = W;
  while (T->Parent) T = Find(T->Parent);
  TPoint O = ClientOriginInTop(W);
  return TPoint{O.X + T->Rect.Left, O.Y + T->Rect.Top};
}

// A window shows only if its own flag and that of each ancestor are set. Null, or a chain that
// breaks before it reaches a top-level window, counts as hidden.
bool ReallyVisible(const TWin* W) {
  while (W) {
    if (!W->Visible) return false;
    if (!W->Parent) return true;
    W = Find(W->Parent);
  }
  return false;
}

// The result is in the coordinates of the top-level window, the same ones its backing surface
// uses. It starts from the full rectangle and only ever shrinks: by the window's own shape, by its
// client area and children, then by each ancestor. A hidden window gives an empty region.
TRegion VisibleRegion(const TWin* W, bool ClientOnly) {
  if (!ReallyVisible(W)) return TRegion();
  TRect Own = RectInTop(W);
  TRegion R(Own);
  if (W->WindowRgn) {
    // WindowRgn is stored relative to the window's own corner, so a copy is shifted before the two
    // are intersected.
    TRegion WR = *W->WindowRgn;
    WR.Offset(Own.Left, Own.Top);
    R = R.Intersect(WR);
  }
  if (ClientOnly) {
    TPoint O = ClientOriginInTop(W);
    R = R.Intersect(TRegion(TRect{O.X, O.Y, O.X + W->ClientInWin.Width(),
                                  O.Y + W->ClientInWin.Height()}));
    // Children are cut out only for client drawing. Frame drawing, with ClientOnly false, ignores
    // WS_CLIPCHILDREN.
    if (W->Style & WS_CLIPCHILDREN)
      for (HWND C : W->Children) {
        TWin* CW = Find(C);
        if (CW && CW->Visible) R = R.Subtract(TRegion(RectInTop(CW)));
      }
  }
  // Ancestors clip to their client areas; siblings above clip when asked.
  const TWin* Cur = W;
  while (Cur->Parent) {
    const TWin* P = Find(Cur->Parent);
    // The style is tested at each level, so an ancestor with WS_CLIPSIBLINGS also loses the area
    // under its own siblings. Children runs from top to bottom, so the entries before Cur are the
    // ones above it and the loop stops at Cur itself.
    if (Cur->Style & WS_CLIPSIBLINGS) {
      for (HWND Sib : P->Children) {
        if (Sib == Cur->Id) break;
        const TWin* SW = Find(Sib);
        if (SW && SW->Visible) R = R.Subtract(TRegion(RectInTop(SW)));
      }
    }
    TPoint O = ClientOriginInTop(P);
    R = R.Intersect(TRegion(TRect{O.X, O.Y, O.X + P->ClientInWin.Width(),
                                  O.Y + P->ClientInWin.Height()}));
    Cur = P;
  }
  return R;
}

// Makes the surface match the size of the window, at least 1 by 1. An equal size returns early and
// keeps the pixels. Growing from 100x50 to 200x80 keeps the old 100x50 at the top left and fills
// the rest with the button face colour.
void EnsureBacking(TWin* Top) {
  Integer W = std::max(1, Top->Rect.Width()), H = std::max(1, Top->Rect.Height());
  if (Top->Backing && cairo_image_surface_get_width(Top->Backing) == W &&
      cairo_image_surface_get_height(Top->Backing) == H)
    return;
  cairo_surface_t* NewS = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
  cairo_t* Cr = cairo_create(NewS);
  COLORREF Face = ColorToRGB(clBtnFace);
  cairo_set_source_rgb(Cr, GetRValue(Face) / 255.0, GetGValue(Face) / 255.0,
                       GetBValue(Face) / 255.0);
  cairo_paint(Cr);
  if (Top->Backing) {  // keep what was drawn where it still fits
    cairo_set_source_surface(Cr, Top->Backing, 0, 0);
    cairo_paint(Cr);
    // Cr still refers to the old surface as its source, and cairo counts that reference, so the
    // pixels go away only once Cr is destroyed as well.
    cairo_surface_destroy(Top->Backing);
  }
  cairo_destroy(Cr);
  Top->Backing = NewS;
}

// Hands the changed part of the backing to the native window as one bounding rectangle. Null is
// accepted, which lets PresentAll pass the result of Find straight in.
void PresentDirty(TWin* Top) {
  if (!Top || Top->Dirty.IsEmpty()) return;
  TRegion D = Top->Dirty;
  // Cleared before the checks below, so the damage of a window that is hidden or has no native
  // window is dropped, not saved up.
  Top->Dirty = TRegion();
  if (!Top->Native || !Top->Backing || !Top->Visible) return;
  cairo_surface_flush(Top->Backing);
  Backend().Present(Top->Native, Top->Backing, D.Bounds());
}

void PresentAll() {
  // Walks a copy, so a change to TopLevels during the loop cannot upset the iteration.
  for (HWND T : std::vector<HWND>(S().TopLevels)) PresentDirty(Find(T));
}

// Text travels beside the message because TMsg is passed around without it. Take later saves it
// for TranslateMessage.
void PostQueued(const TMsg& M, const String& Text) {
  S().Queue.push_back(TQueued{M, Text});
}

}  // namespace lu_ui_detail

using namespace lu_ui_detail;

namespace {

// Worked out afresh from the current styles on each call. The flags are only added to ExtraKind,
// so a kind set through SetWindowKindFlags stays whatever the styles say.
unsigned NativeKindOf(const TWin* W) {
  unsigned K = W->ExtraKind;
  if (IsOverrideRedirect(W->Style)) K |= nwkPopup;
  if (W->NoActivate) K |= nwkNoActivate;
  if (W->ExStyle & WS_EX_TOOLWINDOW) K |= nwkToolWindow;
  if (W->ExStyle & WS_EX_TOPMOST) K |= nwkStayOnTop;
  if (W->ExStyle & WS_EX_DLGMODALFRAME) K |= nwkDialog;
  return K;
}

// TopLevels runs from top to bottom with the topmost windows first. With T1 and T2 topmost,
// raising B in T1, T2, A, B gives T1, T2, B, A. A window that is not in the list is left alone, so
// it has to be inserted before this is called.
void RaiseTop(HWND Wnd) {
  auto& T = S().TopLevels;
  auto It = std::find(T.begin(), T.end(), Wnd);
  if (It == T.end()) return;
  T.erase(It);
  TWin* W = Find(Wnd);
  // Topmost windows stay above the others.
  auto Pos = T.begin();
  if (!(W->ExStyle & WS_EX_TOPMOST))
    while (Pos != T.end() && (Find(*Pos)->ExStyle & WS_EX_TOPMOST)) ++Pos;
  T.insert(Pos, Wnd);
  if (W->Native) Backend().RaiseNativeWindow(W->Native);
}

// Reports the position of the client area, not of the frame: in screen coordinates for a top-level
// window and in the parent's client coordinates for a child.
void SendMoveSize(TWin* W) {
  HWND H = W->Id;
  SendMessage(H, WM_MOVE, 0, MakeLong(W->Rect.Left + W->ClientInWin.Left,
                                      W->Rect.Top + W->ClientInWin.Top));
  // The WM_MOVE handler may have destroyed the window. The check goes by the saved handle because
  // W may be dangling by then.
  if (!Find(H)) return;
  SendMessage(H, WM_SIZE, W->Maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
              MakeLong(W->ClientInWin.Width(), W->ClientInWin.Height()));
}

// Lists each window before its children. DestroyWindow depends on this order, reading the list
// forwards for WM_DESTROY and backwards for WM_NCDESTROY.
void CollectTree(TWin* W, std::vector<HWND>& Out) {
  Out.push_back(W->Id);
  for (HWND C : W->Children)
    if (TWin* CW = Find(C)) CollectTree(CW, Out);
}

}  // namespace

// ---- windows ---------------------------------------------------------------------------------
HWND CreateWindowEx(const TCreateWindowInfo& Info) {
  auto Rec = std::make_unique<TWin>();
  TWin* W = Rec.get();
  W->Id = S().NextId++;
  // Visible and Enabled hold these two states, so their bits are left out here and GetWindowStyle
  // adds them back. The window starts hidden and is shown by the ShowWindow call at the end.
  W->Style = Info.Style & ~(WS_VISIBLE | WS_DISABLED);
  W->ExStyle = Info.ExStyle;
  W->ClassStyle = Info.ClassStyle;
  W->ClassName = Info.ClassName;
  W->Text = Info.Caption;
  W->Rect = Info.Bounds;
  W->Proc = Info.WndProc;
  W->UserData = Info.UserData;
  W->Enabled = !(Info.Style & WS_DISABLED);
  TWin* P = Find(Info.Parent);
  // WS_CHILD counts only with an existing parent and without WS_POPUP. In the other cases the
  // window is top-level and Info.Parent, if it exists, becomes its owner.
  bool Child = P && (Info.Style & WS_CHILD) && !(Info.Style & WS_POPUP);
  if (Child) {
    W->Parent = P->Id;
    // The front of the list is the top of the z-order, so a new child starts above its siblings.
    P->Children.insert(P->Children.begin(), W->Id);
  } else {
    W->Owner = P ? P->Id : 0;
    // A child window without a parent window is a popup that never activates.
    W->NoActivate = (Info.Style & WS_CHILD) != 0;
  }
  // The record must be in the table before the first message, because SendMessage finds the window
  // by its handle. W stays valid: moving the unique_ptr does not move the window itself.
  S().Windows[W->Id] = std::move(Rec);
  HWND H = W->Id;
  if (!Child) {
    S().TopLevels.insert(S().TopLevels.begin(), H);
    // The window was put at the very front just above. This call moves it below the topmost
    // windows unless it is one of them.
    RaiseTop(H);
    TNativeWindowParams NP;
    NP.Bounds = W->Rect;
    NP.Kind = NativeKindOf(W);
    NP.Caption = W->Text;
    // The owner may be a child, which has no native window of its own, so the native owner is the
    // top-level window around it.
    TWin* O = W->Owner ? TopOf(Find(W->Owner)) : nullptr;
    NP.Owner = O ? O->Native : 0;
    W->Native = Backend().CreateNativeWindow(NP);
    EnsureBacking(W);
  }
  // A provisional client area as large as the window, so that WM_NCCREATE handlers already find
  // one.
  W->ClientInWin = TRect{0, 0, W->Rect.Width(), W->Rect.Height()};
  // A procedure that refuses WM_NCCREATE refuses the window.
  LRESULT NC = SendMessage(H, WM_NCCREATE, 0, 0);
  // The procedure may have destroyed the window itself. That is a failed creation too, but there
  // is nothing left to destroy.
  if (!Find(H)) return 0;
  if (NC == 0) {
    DestroyWindow(H);
    return 0;
  }
  RecalcFrame(Find(H), false);
  // Only -1 refuses the window at this stage; any other result lets it live.
  if (SendMessage(H, WM_CREATE, 0, 0) == -1) {
    DestroyWindow(H);
    return 0;
  }
  if (!Find(H)) return 0;
  // SW_SHOWNA shows the window without activating it.
  if (Info.Style & WS_VISIBLE) ShowWindow(H, SW_SHOWNA);
  return Find(H) ? H : 0;
}

// Takes down a window, its children and the windows they own. The order matters: hide, give up
// capture, focus and activation, send WM_DESTROY, destroy owned windows, send WM_NCDESTROY, and
// only then free the records, so that procedures can still use their handles while they clean up.
// Returns false for an unknown window or one already being destroyed.
bool DestroyWindow(HWND Wnd) {
  TWin* W = Find(Wnd);
  if (!W || W->Destroying) return false;
  std::vector<HWND> Tree;
  CollectTree(W, Tree);
  // Marks the whole tree before any message goes out, so a handler that calls DestroyWindow on one
  // of these windows gets false instead of starting a second teardown.
  for (HWND H : Tree) Find(H)->Destroying = true;
  // Visibility and position are read before the flag is cleared, since ReallyVisible would answer
  // false afterwards.
  bool WasVisible = ReallyVisible(W);
  TRect ScreenR;
  GetWindowRect(Wnd, ScreenR);
  if (W->Visible) {
    // Hide first, so that what it covered is repainted.
    W->Visible = false;
    if (IsTop(W)) {
      if (W->Native) Backend().HideNativeWindow(W->Native);
    } else if (WasVisible) {
      InvalidateScreenRect(ScreenR, Wnd);
    }
  }
  // Focus, capture and activation leave the dying windows.
  for (HWND H : Tree) {
    if (S().Capture == H) ReleaseCapture();
    ForgetWindowInput(H);
  }
  // The focus may sit on any descendant, so the whole tree is searched.
  bool FocusInside = std::find(Tree.begin(), Tree.end(), S().Focus) != Tree.end();
  if (FocusInside) {
    HWND Old = S().Focus;
    // Cleared before the message, so a WM_KILLFOCUS handler that asks for the focus no longer
    // finds the dying window.
    S().Focus = 0;
    SendMessage(Old, WM_KILLFOCUS, 0, 0);
  }
  if (S().Active == Wnd) {
    S().Active = 0;
    // Hand the activation to the owner or the next visible top-level window.
    HWND Next = 0;
    // A visible, enabled owner comes first, so closing a dialog leads back to the window that
    // opened it. Otherwise the highest top-level window that can take the activation gets it.
    if (W->Owner && IsWindowVisible(W->Owner) && IsWindowEnabled(W->Owner))
      Next = GetTopLevel(W->Owner);
    if (!Next)
      for (HWND T : S().TopLevels) {
        TWin* TW = Find(T);
        if (T != Wnd && TW && TW->Visible && !TW->NoActivate && !TW->Destroying && TW->Enabled &&
            !IsOverrideRedirect(TW->Style)) {
          Next = T;
          break;
        }
      }
    if (Next) SetActiveWindow(Next);
  }
  // Parents hear WM_DESTROY before their children. Each handle is looked up again because an
  // earlier handler may have removed the window.
  for (HWND H : Tree)
    if (Find(H)) SendMessage(H, WM_DESTROY, 0, 0);
  // Owned top-level windows go with their owner.
  for (HWND T : std::vector<HWND>(S().TopLevels)) {
    // The loop runs over a copy, as the nested DestroyWindow edits TopLevels. The owner is sought
    // in the whole tree, so a popup owned by a child goes as well.
    TWin* TW = Find(T);
    if (TW && TW->Owner && std::find(Tree.begin(), Tree.end(), TW->Owner) != Tree.end() &&
        !TW->Destroying)
      DestroyWindow(T);
  }
  // Children first this time, so WM_NCDESTROY reaches the window itself last.
  for (auto It = Tree.rbegin(); It != Tree.rend(); ++It)
    if (Find(*It)) SendMessage(*It, WM_NCDESTROY, 0, 0);
  W = Find(Wnd);
  if (!W) return true;
  // Only the root has to be unlinked; the child lists further down disappear with their records.
  if (TWin* P = Find(W->Parent)) {
    auto& C = P->Children;
    C.erase(std::remove(C.begin(), C.end(), Wnd), C.end());
  }
  auto& TL = S().TopLevels;
  TL.erase(std::remove(TL.begin(), TL.end(), Wnd), TL.end());
  for (auto& T : S().Timers)
    if (std::find(Tree.begin(), Tree.end(), T.Wnd) != Tree.end()) T.Wnd = static_cast<HWND>(-3);
  // The loop above gave the timers of the dying windows a marker handle; this removes all marked
  // ones in a single pass.
  std::erase_if(S().Timers, [](const TTimer& T) { return T.Wnd == static_cast<HWND>(-3); });
  for (HWND H : Tree) {
    TWin* D = Find(H);
    if (!D) continue;
    // The native window and the backing are released by hand before the record that holds them is
    // erased.
    if (D->Native) Backend().DestroyNativeWindow(D->Native);
    if (D->Backing) cairo_surface_destroy(D->Backing);
    S().Windows.erase(H);
  }
  return true;
}

bool IsWindow(HWND Wnd) { return Find(Wnd) != nullptr; }
bool IsWindowVisible(HWND Wnd) {
  TWin* W = Find(Wnd);
  return W && ReallyVisible(W);
}
bool IsWindowEnabled(HWND Wnd) {
  TWin* W = Find(Wnd);
  // Looks at the window's own flag only. A child of a disabled parent still counts as enabled.
  return W && W->Enabled;
}

// Returns whether the window was disabled before the call, not whether the call worked. Asking for
// the state it already has changes nothing and sends no WM_ENABLE.
bool EnableWindow(HWND Wnd, bool Enable) {
  TWin* W = Find(Wnd);
  if (!W) return false;
  bool WasDisabled = !W->Enabled;
  if (W->Enabled == Enable) return WasDisabled;
  W->Enabled = Enable;
  if (Enable) W->Style &= ~WS_DISABLED; else W->Style |= WS_DISABLED;
  if (!Enable) {
    // A disabled window loses the focus and the capture it holds.
    if (S().Focus && (S().Focus == Wnd || IsChild(Wnd, S().Focus))) SetFocus(0);
    if (S().Capture == Wnd) ReleaseCapture();
  }
  SendMessage(Wnd, WM_ENABLE, Enable ? 1 : 0, 0);
  return WasDisabled;
}

// Returns whether the window's own visible flag was set before. It turns the command into
// SetWindowPos flags, and the real showing, hiding and activating happens there.
bool ShowWindow(HWND Wnd, Integer Cmd) {
  TWin* W = Find(Wnd);
  if (!W) return false;
  bool Was = W->Visible;
  bool Show = Cmd != SW_HIDE;
  // Only a top-level window that is not yet maximized is resized to the work area. This happens
  // before it is shown, so it appears at its final size. The flag is set first so that the WM_SIZE
  // sent on the way says SIZE_MAXIMIZED.
  if (Cmd == SW_SHOWMAXIMIZED && IsTop(W) && !W->Maximized) {
    W->Maximized = true;
    TRect WA = Backend().WorkArea();
    SetWindowPos(Wnd, 0, WA.Left, WA.Top, WA.Width(), WA.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    if (!Find(Wnd)) return Was;
    if (W->Native) Backend().SetNativeKind(W->Native, NativeKindOf(W), true);
  } else if (Cmd == SW_RESTORE || Cmd == SW_SHOWNORMAL) {
    if (W->Maximized && W->Native) Backend().SetNativeKind(W->Native, NativeKindOf(W), false);
    W->Maximized = false;
  }
  // Activation needs a command that asks for it; SW_SHOWNA, for one, does not. Children and
  // windows marked NoActivate never qualify.
  bool Activate = IsTop(W) && Show && !W->NoActivate &&
                  (Cmd == SW_SHOW || Cmd == SW_SHOWNORMAL || Cmd == SW_SHOWMAXIMIZED ||
                   Cmd == SW_RESTORE) &&
                  !(W->Style & WS_CHILD);
  // The z-order changes only when a hidden window appears. Showing a visible window again leaves
  // it where it is.
  SetWindowPos(Wnd, 0, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | (Show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) |
                   (Activate ? 0u : UINT{SWP_NOACTIVATE}) | (Show && !Was ? 0u : UINT{SWP_NOZORDER}));
  return Was;
}

// All changes of place, size, z-order and visibility come through here, in a fixed order:
// geometry, z-order, frame, visibility, repainting, WM_MOVE and WM_SIZE, activation. The handlers
// it calls may destroy the window, so W is looked up again along the way, and a window that
// vanished still returns true.
bool SetWindowPos(HWND Wnd, HWND InsertAfter, Integer X, Integer Y, Integer CX, Integer CY,
                  UINT Flags) {
  TWin* W = Find(Wnd);
  if (!W) return false;
  bool Top = IsTop(W);
  // The old place and visibility are saved before anything changes; the repaint further down needs
  // them to find what was uncovered.
  TRect OldScreen;
  GetWindowRect(Wnd, OldScreen);
  bool WasVisible = ReallyVisible(W);
  TRect NewR = W->Rect;
  // A move keeps the size and a resize keeps the top left corner. With the rectangle 10,10,110,60
  // and SWP_NOSIZE, moving to 30,40 gives 30,40,130,90. Negative sizes become 0.
  if (!(Flags & SWP_NOMOVE)) NewR = TRect{X, Y, X + NewR.Width(), Y + NewR.Height()};
  if (!(Flags & SWP_NOSIZE))
    NewR.Right = NewR.Left + std::max(0, CX), NewR.Bottom = NewR.Top + std::max(0, CY);
  bool Moved = NewR.Left != W->Rect.Left || NewR.Top != W->Rect.Top;
  bool Sized = NewR.Width() != W->Rect.Width() || NewR.Height() != W->Rect.Height();
  W->Rect = NewR;
  // Z-order.
  if (!(Flags & SWP_NOZORDER)) {
    if (Top) {
      // The topmost bit is changed before RaiseTop runs, because RaiseTop reads it to choose the
      // window's group.
      if (InsertAfter == HWND_TOPMOST) W->ExStyle |= WS_EX_TOPMOST;
      if (InsertAfter == HWND_NOTOPMOST) W->ExStyle &= ~WS_EX_TOPMOST;
      if (InsertAfter == HWND_BOTTOM) {
        auto& T = S().TopLevels;
        T.erase(std::remove(T.begin(), T.end(), Wnd), T.end());
        T.push_back(Wnd);
      } else {
        RaiseTop(Wnd);
      }
    } else if (TWin* P = Find(W->Parent)) {
      auto& C = P->Children;
      C.erase(std::remove(C.begin(), C.end(), Wnd), C.end());
      if (InsertAfter == HWND_BOTTOM) {
        C.push_back(Wnd);
      } else if (InsertAfter == HWND_TOP || InsertAfter == HWND_TOPMOST ||
                 InsertAfter == HWND_NOTOPMOST) {
        C.insert(C.begin(), Wnd);
      } else {
        // The window goes directly below InsertAfter: moving C after A turns A, B, C into A, C, B.
        // A handle that is not a sibling puts it on top.
        auto It = std::find(C.begin(), C.end(), InsertAfter);
        C.insert(It == C.end() ? C.begin() : It + 1, Wnd);
      }
      // Its area is redrawn in the parent with every child there: a sibling it covered (or
      // that now covers it) paints again in the new order, not only the window that moved.
      if (W->Visible) InvalidateWin(P, TRegion(W->Rect), true, true), W->NCPaint = true;
    }
  }
  // A changed frame is treated as a new size, so the frame is recalculated and WM_SIZE is sent
  // even if width and height stay the same.
  if (Flags & SWP_FRAMECHANGED) Sized = true;
  if (Top && W->Native && (Moved || Sized)) Backend().SetNativeBounds(W->Native, W->Rect);
  // The backing follows the new size before the frame is recalculated and anything is repainted.
  // Children have none; they share that of their top-level window.
  if (Top && Sized) EnsureBacking(W);
  if (Sized) RecalcFrame(W, false);
  if (!Find(Wnd)) return true;
  // Visibility.
  bool ShowNow = (Flags & SWP_SHOWWINDOW) && !W->Visible;
  // Both tests look at the window's own flag, not at its ancestors, so asking for the state it
  // already has sends no WM_SHOWWINDOW.
  bool HideNow = (Flags & SWP_HIDEWINDOW) && W->Visible;
  if (ShowNow) {
    // Sent before the flag changes, so the handler still sees the window as hidden.
    SendMessage(Wnd, WM_SHOWWINDOW, 1, 0);
    if (!(W = Find(Wnd))) return true;
    W->Visible = true;
    W->Style |= WS_VISIBLE;
    if (Top && W->Native) Backend().ShowNativeWindow(W->Native, !(Flags & SWP_NOACTIVATE) &&
                                                                    !W->NoActivate);
  }
  if (HideNow) {
    SendMessage(Wnd, WM_SHOWWINDOW, 0, 0);
    if (!(W = Find(Wnd))) return true;
    W->Visible = false;
    W->Style &= ~WS_VISIBLE;
    if (Top && W->Native) Backend().HideNativeWindow(W->Native);
    // Hiding must not leave the focus on something invisible. A hidden child passes it to its
    // parent; a hidden top-level window drops it altogether.
    if (S().Focus && (S().Focus == Wnd || IsChild(Wnd, S().Focus))) {
      if (Top) {
        HWND Old = S().Focus;
        S().Focus = 0;
        SendMessage(Old, WM_KILLFOCUS, 0, 0);
      } else {
        SetFocus(W->Parent);
      }
    }
    if (S().Capture && (S().Capture == Wnd || IsChild(Wnd, S().Capture))) ReleaseCapture();
    if (Top && S().Active == Wnd) {
      // Cleared first, so handlers of the two messages below no longer find this window active.
      // The activation then goes to the owner if it is visible and enabled, or else to the highest
      // window that can take it.
      S().Active = 0;
      SendMessage(Wnd, WM_NCACTIVATE, 0, 0);
      SendMessage(Wnd, WM_ACTIVATE, WA_INACTIVE, 0);
      HWND Next = 0;
      if (W->Owner && IsWindowVisible(W->Owner) && IsWindowEnabled(W->Owner))
        Next = GetTopLevel(W->Owner);
      for (HWND T : S().TopLevels) {
        if (Next) break;
        TWin* TW = Find(T);
        if (T != Wnd && TW && TW->Visible && TW->Enabled && !TW->NoActivate &&
            !IsOverrideRedirect(TW->Style))
          Next = T;
      }
      if (Next) SetActiveWindow(Next);
    }
  }
  if (!(W = Find(Wnd))) return true;
  // The old area is repainted when the window vanished, or when a visible child moved or changed
  // size.
  bool NowVisible = ReallyVisible(W);
  // What the window uncovered or now covers is repainted.
  if ((WasVisible && !NowVisible) || (WasVisible && (Moved || Sized) && !Top))
    InvalidateScreenRect(OldScreen, Top ? Wnd : 0);
  // SWP_NOREDRAW suppresses this repaint, except for a window that has just appeared and has no
  // valid content to keep.
  if (NowVisible && (ShowNow || Moved || Sized || (Flags & SWP_FRAMECHANGED))) {
    if (!(Flags & SWP_NOREDRAW) || ShowNow) {
      W->NCPaint = true;
      InvalidateWin(W, TRegion(TRect{0, 0, W->ClientInWin.Width(), W->ClientInWin.Height()}),
                    true, true);
    }
  }
  if (Top && WasVisible && !NowVisible) {
    // Windows below a hidden popup show again: nothing to repaint in our own backings.
  }
  // Hidden windows get these messages too. SendMoveSize sends both WM_MOVE and WM_SIZE, even if
  // only one of the two changed.
  if (Moved || Sized) {
    SendMessage(Wnd, WM_WINDOWPOSCHANGED, 0, 0);
    if (!(W = Find(Wnd))) return true;
    SendMoveSize(W);
  }
  // Activation comes last, once the window has its final place and has been told about it. It
  // happens only on the step from hidden to shown.
  if ((W = Find(Wnd)) && ShowNow && Top && !(Flags & SWP_NOACTIVATE) && !W->NoActivate &&
      !(W->Style & WS_CHILD))
    SetActiveWindow(Wnd);
  return true;
}

bool MoveWindow(HWND Wnd, Integer X, Integer Y, Integer W, Integer H, bool Repaint) {
  return SetWindowPos(Wnd, 0, X, Y, W, H,
                      SWP_NOZORDER | SWP_NOACTIVATE | (Repaint ? 0u : UINT{SWP_NOREDRAW}));
}

// Gives the owner for a top-level window, so a non-zero result does not prove that the window is a
// child. IsTopLevel answers that.
HWND GetParent(HWND Wnd) {
  TWin* W = Find(Wnd);
  return W ? (W->Parent ? W->Parent : W->Owner) : 0;
}

// Returns the previous parent. A refused call returns the current parent, or 0, so the result
// alone does not tell whether anything changed. Rect is kept and from then on counts from the new
// parent's client area.
HWND SetParent(HWND Wnd, HWND NewParent) {
  TWin* W = Find(Wnd);
  TWin* P = Find(NewParent);
  if (!W || !P || !(W->Style & WS_CHILD) || W->Parent == NewParent) return W ? W->Parent : 0;
  HWND Old = W->Parent;
  // A window placed inside itself or its own descendant would form a ring, and the walks up the
  // Parent links would not end.
  if (IsChild(Wnd, NewParent) || Wnd == NewParent) return Old;
  // The old area is invalidated while the window is still linked there, since its screen position
  // depends on the old parent.
  if (ReallyVisible(W)) {
    TRect R;
    GetWindowRect(Wnd, R);
    InvalidateScreenRect(R, Wnd);
  }
  if (TWin* OP = Find(Old)) {
    auto& C = OP->Children;
    C.erase(std::remove(C.begin(), C.end(), Wnd), C.end());
  } else {
    // A top-level window becomes a child: its native window goes.
    auto& TL = S().TopLevels;
    TL.erase(std::remove(TL.begin(), TL.end(), Wnd), TL.end());
    if (W->Native) Backend().DestroyNativeWindow(W->Native);
    if (W->Backing) cairo_surface_destroy(W->Backing);
    // Cleared so that DestroyWindow does not release the native window and the backing a second
    // time.
    W->Native = 0;
    W->Backing = nullptr;
    W->Owner = 0;
  }
  W->Parent = NewParent;
  P->Children.insert(P->Children.begin(), Wnd);
  if (ReallyVisible(W)) {
    W->NCPaint = true;
    InvalidateWin(W, TRegion(TRect{0, 0, W->ClientInWin.Width(), W->ClientInWin.Height()}), true,
                  true);
  }
  return Old;
}

HWND GetTopLevel(HWND Wnd) {
  TWin* T = TopOf(Find(Wnd));
  return T ? T->Id : 0;
}
bool IsTopLevel(HWND Wnd) {
  TWin* W = Find(Wnd);
  return W && IsTop(W);
}
// True at any depth below Parent, but not for Parent itself.
bool IsChild(HWND Parent, HWND Wnd) {
  TWin* W = Find(Wnd);
  while (W && W->Parent) {
    if (W->Parent == Parent) return true;
    W = Find(W->Parent);
  }
  return false;
}
std::vector<HWND> GetChildWindows(HWND Wnd) {
  TWin* W = Find(Wnd);
  // Returns a copy in z-order, top first, so the caller may move or destroy the windows while
  // walking it.
  return W ? W->Children : std::vector<HWND>();
}
std::vector<HWND> GetTopLevelWindows() { return S().TopLevels; }

uint32_t GetWindowStyle(HWND Wnd) {
  TWin* W = Find(Wnd);
  // The visible and disabled bits come from the fields, which are the reliable source:
  // CreateWindowEx, for instance, stores a disabled window without the bit.
  return W ? W->Style | (W->Visible ? uint32_t{WS_VISIBLE} : 0u) | (W->Enabled ? 0u : uint32_t{WS_DISABLED}) : 0;
}
uint32_t GetWindowExStyle(HWND Wnd) {
  TWin* W = Find(Wnd);
  return W ? W->ExStyle : 0;
}
uint32_t GetClassStyle(HWND Wnd) {
  TWin* W = Find(Wnd);
  return W ? W->ClassStyle : 0;
}
void SetWindowStyle(HWND Wnd, uint32_t Style) {
  if (TWin* W = Find(Wnd)) {
    // The visible and disabled bits in the argument are ignored and the current ones kept, because
    // ShowWindow and EnableWindow have messages and focus changes to go with them.
    W->Style = (Style & ~(WS_VISIBLE | WS_DISABLED)) | (W->Style & (WS_VISIBLE | WS_DISABLED));
    W->HBar.Shown = (W->Style & WS_HSCROLL) != 0;
    W->VBar.Shown = (W->Style & WS_VSCROLL) != 0;
  }
}
void SetWindowExStyle(HWND Wnd, uint32_t ExStyle) {
  if (TWin* W = Find(Wnd)) {
    W->ExStyle = ExStyle;
    if (W->Native) Backend().SetNativeKind(W->Native, NativeKindOf(W), W->Maximized);
  }
}
void SetClassStyle(HWND Wnd, uint32_t Style) {
  if (TWin* W = Find(Wnd)) W->ClassStyle = Style;
}
void SetWindowKindFlags(HWND Wnd, unsigned Kind) {
  if (TWin* W = Find(Wnd)) {
    // Replaces the earlier extra flags as a whole; flags to be kept must be passed again.
    W->ExtraKind = Kind;
    if (W->Native) Backend().SetNativeKind(W->Native, NativeKindOf(W), W->Maximized);
  }
}
String GetWindowText(HWND Wnd) {
  TWin* W = Find(Wnd);
  return W ? W->Text : String();
}
bool SetWindowText(HWND Wnd, const String& Text) {
  TWin* W = Find(Wnd);
  if (!W) return false;
  W->Text = Text;
  if (W->Native) Backend().SetNativeCaption(W->Native, Text);
  return true;
}
void* GetWindowUserData(HWND Wnd) {
  TWin* W = Find(Wnd);
  return W ? W->UserData : nullptr;
}
TWndProc SetWindowProc(HWND Wnd, TWndProc Proc) {
  TWin* W = Find(Wnd);
  if (!W) return nullptr;
  // The old procedure is handed back so that the new one can pass messages on through
  // CallWindowProc.
  TWndProc Old = std::move(W->Proc);
  W->Proc = std::move(Proc);
  return Old;
}
TWndProc GetWindowProc(HWND Wnd) {
  TWin* W = Find(Wnd);
  return W ? W->Proc : nullptr;
}
LRESULT CallWindowProc(const TWndProc& Proc, HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  // An empty procedure means default handling, the same rule SendMessage follows.
  return Proc ? Proc(Wnd, Msg, W, L) : DefWindowProc(Wnd, Msg, W, L);
}
// Takes ownership of Rgn: the region is copied and the handle deleted, even when the window does
// not exist, so the caller must not use it afterwards. A zero Rgn removes the shape.
Integer SetWindowRgn(HWND Wnd, HRGN Rgn, bool Redraw) {
  TWin* W = Find(Wnd);
  if (!W) {
    if (Rgn) DeleteObject(Rgn);
    return 0;
  }
  TRect Before;
  GetWindowRect(Wnd, Before);
  if (Rgn) {
    W->WindowRgn = std::make_unique<TRegion>(*Rgn);
    DeleteObject(Rgn);
  } else {
    W->WindowRgn.reset();
  }
  if (Redraw && ReallyVisible(W)) {
    // A smaller shape uncovers parts of the parent and siblings, so a child's whole rectangle is
    // repainted there as well.
    if (!IsTop(W)) InvalidateScreenRect(Before, 0);
    W->NCPaint = true;
    InvalidateWin(W, TRegion(TRect{0, 0, W->ClientInWin.Width(), W->ClientInWin.Height()}), true,
                  true);
    UpdateWindow(Wnd);
  }
  return 1;
}

// ---- coordinates ---------------------------------------------------------------------------
bool GetWindowRect(HWND Wnd, TRect& R) {
  TWin* W = Find(Wnd);
  // On failure R is left as it was.
  if (!W) return false;
  TWin* T = TopOf(W);
  R = RectInTop(W);
  OffsetRect(R, T->Rect.Left, T->Rect.Top);
  return true;
}
bool GetClientRect(HWND Wnd, TRect& R) {
  TWin* W = Find(Wnd);
  if (!W) return false;
  R = TRect{0, 0, W->ClientInWin.Width(), W->ClientInWin.Height()};
  return true;
}
bool ClientToScreen(HWND Wnd, TPoint& P) {
  TWin* W = Find(Wnd);
  if (!W) return false;
  TPoint O = ClientOriginOnScreen(W);
  P.X += O.X;
  P.Y += O.Y;
  return true;
}
bool ScreenToClient(HWND Wnd, TPoint& P) {
  TWin* W = Find(Wnd);
  if (!W) return false;
  TPoint O = ClientOriginOnScreen(W);
  P.X -= O.X;
  P.Y -= O.Y;
  return true;
}
// A zero handle stands for the screen. With From's client origin at 100,50 and To's at 30,20 the
// shift is 70,30, so the point 5,5 becomes 75,35. The packed shift is returned, which means 0 can
// be a failure or two equal origins.
Integer MapWindowPoints(HWND From, HWND To, TPoint* Points, Integer Count) {
  TPoint A{0, 0}, B{0, 0};
  if (From && !ClientToScreen(From, A)) return 0;
  if (To && !ClientToScreen(To, B)) return 0;
  Integer DX = A.X - B.X, DY = A.Y - B.Y;
  for (Integer I = 0; I < Count; ++I) Points[I].X += DX, Points[I].Y += DY;
  return MakeLong(DX, DY);
}

// Looks at direct children only, top first, and skips hidden ones. A point on no child gives
// Parent if it lies in the client area, otherwise 0.
HWND ChildWindowFromPoint(HWND Parent, const TPoint& ClientPos) {
  TWin* P = Find(Parent);
  if (!P) return 0;
  for (HWND C : P->Children) {
    TWin* CW = Find(C);
    if (CW && CW->Visible && PtInRect(CW->Rect, ClientPos)) return C;
  }
  TRect CR{0, 0, P->ClientInWin.Width(), P->ClientInWin.Height()};
  return PtInRect(CR, ClientPos) ? Parent : 0;
}

HWND WindowFromPoint(const TPoint& ScreenPos) {
  for (HWND T : S().TopLevels) {
    TWin* W = Find(T);
    if (!W || !W->Visible || !PtInRect(W->Rect, ScreenPos)) continue;
    // A point outside the window's shape falls through to the next window below.
    if (W->WindowRgn && !W->WindowRgn->Contains(ScreenPos.X - W->Rect.Left,
                                               ScreenPos.Y - W->Rect.Top))
      continue;
    // Goes down one level per round, turning the point into client coordinates of the current
    // window, because that is what the children's rectangles are measured in. It ends at the
    // deepest window with no visible child under the point.
    for (;;) {
      TPoint C = ScreenPos;
      ScreenToClient(W->Id, C);
      HWND Next = 0;
      for (HWND Ch : W->Children) {
        TWin* CW = Find(Ch);
        if (!CW || !CW->Visible || !PtInRect(CW->Rect, C)) continue;
        if (CW->WindowRgn &&
            !CW->WindowRgn->Contains(C.X - CW->Rect.Left, C.Y - CW->Rect.Top))
          continue;
        Next = Ch;
        break;
      }
      if (!Next) return W->Id;
      W = Find(Next);
    }
  }
  return 0;
}

// ---- messages --------------------------------------------------------------------------------
LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  // Calls the procedure directly, past the queue. A handle that is gone gives 0, which callers
  // cannot tell from a handler's own 0.
  TWin* Win = Find(Wnd);
  if (!Win) return 0;
  // A copy: the procedure may replace itself or destroy the window while it runs.
  TWndProc Proc = Win->Proc;
  return Proc ? Proc(Wnd, Msg, W, L) : DefWindowProc(Wnd, Msg, W, L);
}

bool PostMessage(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  // Handle 0 is allowed and makes a message that belongs to no window.
  if (Wnd != 0 && !Find(Wnd)) return false;
  TMsg M;
  M.hwnd = Wnd;
  M.message = Msg;
  M.wParam = W;
  M.lParam = L;
  // Time and cursor position are those of posting, not of the later retrieval.
  M.time = GetTickCount();
  M.pt = S().CursorPos;
  PostQueued(M, String());
  Backend().Wake();
  return true;
}

// Sets a flag instead of queueing a message, so PeekMessage can hold WM_QUIT back until the queue
// has been worked off. A second call before that replaces the exit code.
void PostQuitMessage(Integer ExitCode) {
  S().QuitPosted = true;
  S().QuitCode = ExitCode;
}

namespace {

// Two zero bounds mean no filter; otherwise both ends are included. The window must match exactly,
// so messages for its children do not pass.
bool Matches(const TMsg& M, HWND Wnd, UINT Min, UINT Max) {
  if (Wnd && M.hwnd != Wnd) return false;
  if (Min == 0 && Max == 0) return true;
  return M.message >= Min && M.message <= Max;
}

// Records what GetMessagePos and GetMessageTime report, and keeps a key press with its text for
// TranslateMessage. It also runs for a message that is only peeked at and stays queued.
void Take(TMsg& Out, const TQueued& Q) {
  Out = Q.M;
  S().LastMsgPos = static_cast<uint32_t>(PointToLParam(Q.M.pt));
  S().LastMsgTime = Q.M.time;
  if (Q.M.message == WM_KEYDOWN || Q.M.message == WM_SYSKEYDOWN) {
    S().LastKey = Q.M;
    S().LastKeyText = Q.Text;
  }
}

// Picks the timer that has been due the longest. The result points into the timer list and is
// valid only until that list changes.
TTimer* DueTimer(HWND Wnd) {
  uint32_t Now = GetTickCount();
  TTimer* Best = nullptr;
  for (auto& T : S().Timers) {
    if (Wnd && T.Wnd != Wnd) continue;
    // The signed difference copes with the tick count wrapping round: with Now at 5 and Due at
    // 0xFFFFFFFB the result is 10, so the timer is 10 ms overdue.
    if (static_cast<int32_t>(Now - T.Due) < 0) continue;
    if (!Best || static_cast<int32_t>(T.Due - Best->Due) < 0) Best = &T;
  }
  return Best;
}

}  // namespace

// Sources are tried in order of urgency: queued messages, quit, native events, painting, timers.
// WM_PAINT and WM_TIMER are made up on the spot and are not taken from the queue.
bool PeekMessage(TMsg& Msg, HWND Wnd, UINT Min, UINT Max, UINT RemoveMsg) {
  auto& Q = S().Queue;
  for (;;) {
    // Messages for windows that are gone are dropped here.
    for (auto It = Q.begin(); It != Q.end();) {
      if (It->M.hwnd && !Find(It->M.hwnd)) {
        It = Q.erase(It);
        continue;
      }
      if (Matches(It->M, Wnd, Min, Max)) {
        Take(Msg, *It);
        if (RemoveMsg & PM_REMOVE) Q.erase(It);
        return true;
      }
      ++It;
    }
    // Looked at only after the queue held no match, and only without a message filter, so a
    // filtered peek leaves the quit request pending.
    if (S().QuitPosted && (Min == 0 && Max == 0)) {
      Msg = TMsg();
      Msg.message = WM_QUIT;
      Msg.wParam = static_cast<WPARAM>(S().QuitCode);
      if (RemoveMsg & PM_REMOVE) S().QuitPosted = false;
      return true;
    }
    size_t Before = Q.size();
    TNativeEvent E;
    // One native event is handled per round and the queue is scanned again from the start, so
    // whatever the event queued is returned before the next event is fetched.
    if (!Backend().NextEvent(E)) break;
    HandleNativeEvent(E);
    (void)Before;
  }
  // Paint, then timers, only when nothing else waits.
  bool WantPaint = (Min == 0 && Max == 0) || (WM_PAINT >= Min && WM_PAINT <= Max);
  if (WantPaint) {
    // PM_REMOVE makes no difference here: the request goes away when the update region is emptied,
    // which DispatchMessage ensures.
    if (TWin* P = NextPaintWindow(); P && (!Wnd || P->Id == Wnd)) {
      Msg = TMsg();
      Msg.hwnd = P->Id;
      Msg.message = WM_PAINT;
      Msg.time = GetTickCount();
      Msg.pt = S().CursorPos;
      return true;
    }
    // Reached only when no paint message is handed out, so finished drawing normally goes to the
    // screen together and not window by window.
    PresentAll();
  }
  bool WantTimer = (Min == 0 && Max == 0) || (WM_TIMER >= Min && WM_TIMER <= Max);
  if (WantTimer) {
    // Without PM_REMOVE the due time stays as it is and the same timer is found again next time.
    if (TTimer* T = DueTimer(Wnd)) {
      Msg = TMsg();
      Msg.hwnd = T->Wnd;
      Msg.message = WM_TIMER;
      Msg.wParam = T->Id;
      Msg.time = GetTickCount();
      Msg.pt = S().CursorPos;
      // Timers do not pile up: the next one is due a full period after this one is taken.
      if (RemoveMsg & PM_REMOVE) T->Due = GetTickCount() + std::max<UINT>(T->Elapse, 1);
      return true;
    }
  }
  return false;
}

// Returns true when it is worth looking for messages again, which does not promise that there is
// one. False means that no timer is set and the backend's wait failed.
bool WaitMessage() {
  if (!S().Queue.empty() || S().QuitPosted || HasPendingPaint()) return true;
  Integer Due = NextTimerDue();
  if (Due == 0) return true;
  if (Due < 0 && Backend().WaitForEvent(-1)) return true;
  if (Due < 0) return false;
  Backend().WaitForEvent(Due);
  return true;
}

bool GetMessage(TMsg& Msg, HWND Wnd, UINT Min, UINT Max) {
  while (!PeekMessage(Msg, Wnd, Min, Max, PM_REMOVE))
    if (!WaitMessage()) {
      // When nothing can arrive any more a WM_QUIT is made up, so message loops end instead of
      // spinning.
      Msg = TMsg();
      Msg.message = WM_QUIT;
      return false;
    }
  return Msg.message != WM_QUIT;
}

// Turns a key press into character messages and returns true if it queued at least one.
bool TranslateMessage(const TMsg& Msg) {
  if (Msg.message != WM_KEYDOWN && Msg.message != WM_SYSKEYDOWN) return false;
  String Text;
  const TMsg& L = S().LastKey;
  // The saved text belongs to the last key taken. It is used only if window, message, key and time
  // all agree, so another message cannot pick up the wrong text.
  if (L.hwnd == Msg.hwnd && L.message == Msg.message && L.wParam == Msg.wParam &&
      L.time == Msg.time)
    Text = S().LastKeyText;
  Word VK = LoWord(Msg.wParam);
  bool Ctrl = GetKeyState(VK_CONTROL) < 0;
  bool Alt = (Msg.lParam & KF_ALTDOWN_LPARAM) != 0;
  std::vector<Char> Chars;
  // Checked before the text, so Ctrl with a letter gives its control code whatever text came with
  // the key.
  if (Ctrl && !Alt && VK >= 'A' && VK <= 'Z') {
    Chars.push_back(static_cast<Char>(VK - 'A' + 1));  // Ctrl+C is 3, Ctrl+V 22, Ctrl+X 24
  } else if (Ctrl && !Alt && (VK == VK_BACK)) {
    Chars.push_back(127);
  } else if (!Text.empty()) {
    const char* P = Text.c_str();
    const char* End = P + Text.size();
    while (P < End) {
      gunichar C = g_utf8_get_char_validated(P, End - P);
      if (C == static_cast<gunichar>(-1) || C == static_cast<gunichar>(-2)) {
        // A byte that is not valid UTF-8 becomes a code of its own, 0xE9 giving 0xDCE9 for
        // example, and decoding resumes at the next byte. No input is lost.
        Chars.push_back(0xDC00 + static_cast<Byte>(*P));
        ++P;
      } else {
        Chars.push_back(C);
        P = g_utf8_next_char(P);
      }
    }
  } else if (VK == VK_BACK || VK == VK_TAB || VK == VK_RETURN || VK == VK_ESCAPE) {
    Chars.push_back(VK);
  } else if (VK == VK_SPACE) {
    Chars.push_back(' ');
  }
  if (Chars.empty()) return false;
  UINT CharMsg = Msg.message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  // Ahead of everything queued: the key's own handler must find its characters.
  auto& Q = S().Queue;
  auto Pos = Q.begin();
  for (Char C : Chars) {
    TQueued QM;
    QM.M = Msg;
    QM.M.message = CharMsg;
    QM.M.wParam = C;
    // Moving one past the inserted entry keeps the characters in typing order: a and b go before a
    // waiting X as a, b, X. The returned iterator must be used because inserting invalidates the
    // old one.
    Pos = Q.insert(Pos, QM) + 1;
  }
  return true;
}

// A timer with a callback is served here and does not reach the window procedure. Everything else
// goes through SendMessage, and messages without a window end here.
LRESULT DispatchMessage(const TMsg& Msg) {
  if (Msg.message == WM_TIMER) {
    for (auto& T : S().Timers)
      if (T.Wnd == Msg.hwnd && T.Id == Msg.wParam) {
        if (T.Proc) {
          // Runs from a copy, since the callback may kill its own timer or start new ones and so
          // change the list being walked. The return directly afterwards keeps the loop from going
          // on in it.
          TTimerProc P = T.Proc;
          P(Msg.hwnd, WM_TIMER, static_cast<UINT>(Msg.wParam), GetTickCount());
          return 0;
        }
        break;
      }
    if (Msg.hwnd == 0) return 0;
  }
  if (Msg.hwnd == 0) return 0;
  if (!Find(Msg.hwnd)) return 0;  // the window went away after the message was queued
  LRESULT R = SendMessage(Msg.hwnd, Msg.message, Msg.wParam, Msg.lParam);
  if (Msg.message == WM_PAINT) {
    // A procedure that did not paint must not be asked forever.
    if (TWin* W = Find(Msg.hwnd)) {
      W->Update = TRegion();
      W->Erase = false;
    }
  }
  return R;
}

uint32_t GetMessagePos() { return S().LastMsgPos; }
uint32_t GetMessageTime() { return S().LastMsgTime; }
Integer QueuedMessageCount() { return static_cast<Integer>(S().Queue.size()); }

// ---- keyboard state ----------------------------------------------------------------------------
SmallInt GetKeyState(Integer VKey) {
  // Key codes index a table of 256 entries; anything outside gives 0.
  if (VKey < 0 || VKey > 255) return 0;
  Byte K = S().Keys[VKey];
  // The general Shift, Ctrl and Alt codes count as down if either the left or the right key is.
  if (VKey == VK_SHIFT) K |= S().Keys[VK_LSHIFT] | S().Keys[VK_RSHIFT];
  if (VKey == VK_CONTROL) K |= S().Keys[VK_LCONTROL] | S().Keys[VK_RCONTROL];
  if (VKey == VK_MENU) K |= S().Keys[VK_LMENU] | S().Keys[VK_RMENU];
  // A pressed key gives a negative value, which is why callers test for less than 0, and bit 0 is
  // passed through. A stored 0x81 becomes 0xFF81, or -127.
  return static_cast<SmallInt>(((K & 0x80) ? 0xFF80 : 0) | (K & 1));
}
SmallInt GetAsyncKeyState(Integer VKey) {
  // Reads the same key table but keeps only the top bit, so the result is -32768 or 0.
  return static_cast<SmallInt>(GetKeyState(VKey) & static_cast<SmallInt>(0x8000));
}
TShiftState KeyDataToShiftState(LPARAM KeyData) {
  TShiftState R;
  if (GetKeyState(VK_SHIFT) < 0) R.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) R.Include(ssCtrl);
  // Alt comes from the message itself and so fits the moment of the key press; Shift and Ctrl are
  // read from the key table.
  if (KeyData & KF_ALTDOWN_LPARAM) R.Include(ssAlt);
  return R;
}
TShiftState KeysToShiftState(Word Keys) {
  TShiftState R;
  if (Keys & MK_SHIFT) R.Include(ssShift);
  if (Keys & MK_CONTROL) R.Include(ssCtrl);
  if (Keys & MK_LBUTTON) R.Include(ssLeft);
  if (Keys & MK_RBUTTON) R.Include(ssRight);
  if (Keys & MK_MBUTTON) R.Include(ssMiddle);
  // The MK_ flags have no bit for Alt, so the key table is asked.
  if (GetKeyState(VK_MENU) < 0) R.Include(ssAlt);
  return R;
}
TShiftState GetCurrentShiftState() {
  TShiftState R;
  if (GetKeyState(VK_SHIFT) < 0) R.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) R.Include(ssCtrl);
  if (GetKeyState(VK_MENU) < 0) R.Include(ssAlt);
  if (GetKeyState(VK_LBUTTON) < 0) R.Include(ssLeft);
  if (GetKeyState(VK_RBUTTON) < 0) R.Include(ssRight);
  if (GetKeyState(VK_MBUTTON) < 0) R.Include(ssMiddle);
  return R;
}

// ---- time and timers -----------------------------------------------------------------------------
uint32_t GetTickCount() { return Backend().TickCount(); }

// Starts a timer, or restarts the one with the same window and id so that there are no duplicates.
// Returns the id, or 0 if the window does not exist.
UINT SetTimer(HWND Wnd, UINT IDEvent, UINT Elapse, TTimerProc Proc) {
  if (Wnd && !Find(Wnd)) return 0;
  Elapse = std::max<UINT>(Elapse, 10);  // the host's minimum period
  if (Wnd == 0) {
    // A callback timer: a new id unless an existing callback timer is named.
    for (auto& T : S().Timers)
      if (T.Wnd == 0 && T.Id == IDEvent && IDEvent != 0) {
        T.Elapse = Elapse;
        T.Due = GetTickCount() + Elapse;
        T.Proc = std::move(Proc);
        return IDEvent;
      }
    // The id asked for is dropped; the caller needs the returned one to kill the timer.
    IDEvent = S().NextTimerId++;
  } else {
    for (auto& T : S().Timers)
      if (T.Wnd == Wnd && T.Id == IDEvent) {
        T.Elapse = Elapse;
        T.Due = GetTickCount() + Elapse;
        T.Proc = std::move(Proc);
        return IDEvent ? IDEvent : 1;
      }
  }
  S().Timers.push_back(TTimer{Wnd, IDEvent, Elapse, GetTickCount() + Elapse, std::move(Proc)});
  // Id 0 is allowed for a window timer, but 0 would read as failure, so 1 is returned. The timer
  // itself keeps id 0, in WM_TIMER as well as for KillTimer.
  return Wnd ? (IDEvent ? IDEvent : 1) : IDEvent;
}

// Returns whether a timer was removed. Matching messages are taken out of the queue in either
// case.
bool KillTimer(HWND Wnd, UINT IDEvent) {
  auto& T = S().Timers;
  size_t N = T.size();
  std::erase_if(T, [&](const TTimer& X) { return X.Wnd == Wnd && X.Id == IDEvent; });
  // A WM_TIMER already queued for it goes too.
  std::erase_if(S().Queue, [&](const TQueued& Q) {
    return Q.M.message == WM_TIMER && Q.M.hwnd == Wnd && Q.M.wParam == IDEvent;
  });
  return T.size() != N;
}

// Milliseconds until the next timer, 0 if one is overdue and -1 if there is none. With Now at 100
// and timers due at 120 and 500 the result is 20. WaitMessage tells these three cases apart.
Integer NextTimerDue() {
  if (S().Timers.empty()) return -1;
  uint32_t Now = GetTickCount();
  int64_t Best = INT64_MAX;
  for (auto& T : S().Timers) Best = std::min<int64_t>(Best, static_cast<int32_t>(T.Due - Now));
  return static_cast<Integer>(std::max<int64_t>(0, Best));
}

void MessageBeep(UINT) {
  // Counted apart from the sound, so that MessageBeepCount can report how often it was called.
  ++S().Beeps;
  Backend().Beep();
}
Integer MessageBeepCount() { return S().Beeps; }
void ResetMessageBeepCount() { S().Beeps = 0; }
uint32_t GetDoubleClickTime() { return 500; }

// ---- system ------------------------------------------------------------------------------------
bool SystemParametersInfo(UINT Action, UINT, void* PvParam, UINT) {
  // The action decides what PvParam must point to: a TRect for the work area, a UINT for the wheel
  // lines. A null pointer or an action not listed gives false.
  switch (Action) {
    case SPI_GETWORKAREA:
      if (!PvParam) return false;
      *static_cast<TRect*>(PvParam) = Backend().WorkArea();
      return true;
    case SPI_GETWHEELSCROLLLINES:
      if (!PvParam) return false;
      *static_cast<UINT*>(PvParam) = 3;
      return true;
  }
  return false;
}

// Screen and work area are asked from the backend on each call; the other sizes are fixed. An
// unknown index gives 0.
Integer GetSystemMetrics(Integer Index) {
  switch (Index) {
    case SM_CXSCREEN: return Backend().ScreenSize().cx;
    case SM_CYSCREEN: return Backend().ScreenSize().cy;
    case SM_CXFULLSCREEN: return Backend().WorkArea().Width();
    case SM_CYFULLSCREEN: return Backend().WorkArea().Height();
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL:
    case SM_CYVTHUMB: case SM_CXHTHUMB: return kScrollBarSize;
    case SM_CYCAPTION: return 22;
    case SM_CYSMCAPTION: return 18;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 20;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXSIZE: case SM_CYSIZE: return 18;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXDRAG: case SM_CYDRAG: return 4;
    case SM_MOUSEWHEELPRESENT: return 1;
  }
  return 0;
}


// Windows are destroyed first, while their procedures can still run, and whatever those handlers
// queued or changed is wiped afterwards. The handle counter is not reset, so an old handle does
// not suddenly name a new window.
void ResetWindowSystem() {
  for (HWND T : std::vector<HWND>(S().TopLevels)) DestroyWindow(T);
  S().Queue.clear();
  S().Timers.clear();
  S().QuitPosted = false;
  S().Focus = S().Capture = S().Active = 0;
  S().AppActive = false;
  for (auto& K : S().Keys) K = 0;
  S().Beeps = 0;
  S().LastDownWnd = 0;
  S().MouseWnd = 0;
}
