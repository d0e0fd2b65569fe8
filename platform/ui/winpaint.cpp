// Invalid regions, WM_PAINT, device contexts, the frame and ScrollWindowEx.
//
// Invalidation of a window without WS_CLIPCHILDREN reaches the children it overlaps too: the
// parent's painting covers them in the shared backing surface, so they paint again after it
// (parents are painted before their children).
#include <algorithm>
#include <cairo.h>
#include <cstring>
#include <unordered_map>

#include "platform/ui/winsys_impl.h"

using namespace lu_ui_detail;

namespace {

// Collects invalid regions per window, turns them into WM_NCPAINT and WM_PAINT, and hands out
// canvases that draw into the backing surface of the top-level window. InvalidateWin adds to a
// window's Update region; UpdateWindow or UpdateAllWindows later sends the messages, and
// BeginPaint takes the region over as the clip. Each canvas from MakeDC has a record of this type,
// keyed by its pointer, until FinishDC removes it and adds the window's visible area to the
// top-level Dirty region. Dirty areas reach the screen through PresentDirty or PresentAll. Regions
// are kept in client coordinates, while Clip and Dirty use those of the top-level window.
struct TDCInfo {
  HWND Wnd;
  bool Window;  // GetWindowDC
  TRegion Clip;
};

std::unordered_map<HDC, TDCInfo>& DCs() {
  static std::unordered_map<HDC, TDCInfo> M;
  return M;
}

TRect ClientRectOf(const TWin* W) {
  return TRect{0, 0, W->ClientInWin.Width(), W->ClientInWin.Height()};
}

// The frame widths our layer draws: children and popups; framed top-level windows get their
// caption and frame from the native side.
//   WS_THICKFRAME / WS_DLGFRAME   3 px raised (own frames only)
//   WS_BORDER                     1 px (own frames only)
//   WS_EX_CLIENTEDGE              2 px sunken
//   WS_EX_STATICEDGE              1 px
//   WS_VSCROLL / WS_HSCROLL       a bar of 16 px at the right / bottom
TRect StyleInsets(uint32_t Style, uint32_t ExStyle, bool TopLevel) {
  Integer B = 0;
  bool OwnFrame = !TopLevel || IsOverrideRedirect(Style);
  if (OwnFrame) {
    if (Style & WS_THICKFRAME) B += 3;
    else if ((Style & WS_CAPTION) == WS_DLGFRAME) B += 3;
    else if (Style & WS_BORDER) B += 1;
  }
  if (ExStyle & WS_EX_CLIENTEDGE) B += 2;
  if (ExStyle & WS_EX_STATICEDGE) B += 1;
  TRect R{B, B, B, B};
  if (Style & WS_VSCROLL) R.Right += kScrollBarSize;
  if (Style & WS_HSCROLL) R.Bottom += kScrollBarSize;
  return R;
}

TRect FrameInsets(const TWin* W) { return StyleInsets(W->Style, W->ExStyle, IsTop(W)); }

// The caller owns the canvas and must give it back through ReleaseDC or EndPaint. Paint is in
// client coordinates and so only fits a client canvas, with Whole false. An empty Paint region
// gives an empty clip, so nothing can be drawn.
HDC MakeDC(TWin* W, bool Whole, const TRegion* Paint) {
  TWin* T = TopOf(W);
  EnsureBacking(T);
  auto* C = new TCanvas(T->Backing);
  TRegion Vis = VisibleRegion(W, !Whole);
  TPoint O = Whole ? RectInTop(W).TopLeft() : ClientOriginInTop(W);
  if (Paint) {
    TRegion P = *Paint;
    // The visible region is in top-level coordinates, so the paint region is moved there before
    // the two are intersected.
    P.Offset(O.X, O.Y);
    Vis = Vis.Intersect(P);
  }
  C->SetViewportOrg(O);
  C->SetBaseClip(&Vis);
  DCs()[C] = TDCInfo{W->Id, Whole, Vis};
  return C;
}

void FinishDC(HDC DC) {
  auto It = DCs().find(DC);
  if (It == DCs().end()) return;
  TDCInfo Info = It->second;
  DCs().erase(It);
  if (TWin* W = Find(Info.Wnd)) {
    TWin* T = TopOf(W);
    // The whole visible area counts as changed, whatever was really drawn. If the window is gone,
    // only the canvas is freed.
    T->Dirty = T->Dirty.Union(VisibleRegion(W, !Info.Window));
  }
  DC->Free();
}

// A parent comes before its children, because its painting may cover them. A hidden window leaves
// out its whole subtree.
void CollectPaintOrder(TWin* W, std::vector<TWin*>& Out) {
  if (!W->Visible) return;
  Out.push_back(W);
  // Bottom of the z-order first, so that the top child paints last.
  for (auto It = W->Children.rbegin(); It != W->Children.rend(); ++It)
    if (TWin* C = Find(*It)) CollectPaintOrder(C, Out);
}

}  // namespace

namespace lu_ui_detail {

// Asks the window for its client area through WM_NCCALCSIZE, which gets the window rectangle and
// shrinks it in place. Callers must look the window up again afterwards, as handlers run in here.
void RecalcFrame(TWin* W, bool SendSize) {
  HWND H = W->Id;
  TRect Old = W->ClientInWin;
  TNCCalcSizeParams P;
  P.rgrc[0] = W->Rect;
  SendMessage(H, WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&P));
  if (!(W = Find(H))) return;
  TRect C = P.rgrc[0];
  // From parent to window coordinates: a window at 100,50 to 300,150 with 3 px insets gets 103,53
  // to 297,147 back and stores 3,3 to 197,97.
  OffsetRect(C, -W->Rect.Left, -W->Rect.Top);
  if (C.Right < C.Left) C.Right = C.Left;
  if (C.Bottom < C.Top) C.Bottom = C.Top;
  W->ClientInWin = C;
  if (SendSize && (Old.Width() != C.Width() || Old.Height() != C.Height()))
    SendMessage(H, WM_SIZE, W->Maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
                MakeLong(C.Width(), C.Height()));
}

// Works down the tree. Parts outside the client area are cut off, and a window that isn't really
// visible records nothing. Children true reaches the children even with WS_CLIPCHILDREN.
void InvalidateWin(TWin* W, const TRegion& ClientRgn, bool Erase, bool Children) {
  TRegion R = ClientRgn.Intersect(TRegion(ClientRectOf(W)));
  if (!R.IsEmpty() && ReallyVisible(W)) {
    W->Update = W->Update.Union(R);
    if (Erase) W->Erase = true;
  }
  if (!Children && (W->Style & WS_CLIPCHILDREN)) return;
  for (HWND C : W->Children) {
    TWin* CW = Find(C);
    if (!CW || !CW->Visible) continue;
    // Take a child at 10,10 to 60,40 with a 2 px edge and a parent area of 0,0 to 20,20. The
    // overlap is 0,0 to 10,10 in the child's window and -2,-2 to 8,8 in its client area, cut to
    // 0,0 to 8,8 by the recursive call; the edge is touched too, so NCPaint is set.
    TRegion InChild = R.Intersect(TRegion(CW->Rect));
    if (InChild.IsEmpty()) continue;
    InChild.Offset(-CW->Rect.Left, -CW->Rect.Top);  // window coordinates of the child
    TRegion ClientPart = InChild;
    ClientPart.Offset(-CW->ClientInWin.Left, -CW->ClientInWin.Top);
    if (!InChild.Subtract(TRegion(CW->ClientInWin)).IsEmpty()) CW->NCPaint = true;
    InvalidateWin(CW, ClientPart, Erase, Children);
  }
}

// For areas of the screen that become uncovered: each visible top-level window except Except gets
// its share, children included. A touched window repaints its whole frame, since NCPaint has no
// region.
void InvalidateScreenRect(const TRect& R, HWND Except) {
  for (HWND T : S().TopLevels) {
    TWin* W = Find(T);
    if (!W || !W->Visible || T == Except) continue;
    TRect I;
    if (!IntersectRect(I, R, W->Rect)) continue;
    OffsetRect(I, -W->Rect.Left, -W->Rect.Top);
    W->NCPaint = true;
    TRegion C(I);
    C.Offset(-W->ClientInWin.Left, -W->ClientInWin.Top);
    InvalidateWin(W, C, true, true);
  }
}

// Goes from the bottom top-level window to the top one and returns the first with an invalid
// region, or null when none is left. Pending frames met on the way are painted as a side effect.
TWin* NextPaintWindow() {
  for (auto It = S().TopLevels.rbegin(); It != S().TopLevels.rend(); ++It) {
    TWin* T = Find(*It);
    if (!T || !T->Visible) continue;
    std::vector<TWin*> Order;
    CollectPaintOrder(T, Order);
    for (TWin* W : Order) {
      if (W->NCPaint) {
        W->NCPaint = false;
        SendMessage(W->Id, WM_NCPAINT, 1, 0);
        if (!Find(W->Id)) return NextPaintWindow();
      }
      if (!W->Update.IsEmpty()) return W;
    }
  }
  return nullptr;
}

void DrawFrame(TWin* W) {
  TRect Ins = FrameInsets(W);
  // Scroll bars add to the insets as well, so zero on all sides means that there is nothing at all
  // to draw.
  if (Ins.Left == 0 && Ins.Top == 0 && Ins.Right == 0 && Ins.Bottom == 0) return;
  HDC DC = GetWindowDC(W->Id);
  if (!DC) return;
  TRect R{0, 0, W->Rect.Width(), W->Rect.Height()};
  // Draws one ring, a pixel wide, and shrinks R, so the calls below go from the outside in and
  // each starts where the last one ended.
  auto Line = [&](TColor TL, TColor BR) {
    DC->Pen()->SetColor(TL);
    DC->MoveTo(R.Left, R.Bottom - 1);
    DC->LineTo(R.Left, R.Top);
    DC->LineTo(R.Right - 1, R.Top);
    DC->Pen()->SetColor(BR);
    DC->LineTo(R.Right - 1, R.Bottom - 1);
    DC->LineTo(R.Left - 1, R.Bottom - 1);
    InflateRect(R, -1, -1);
  };
  bool OwnFrame = !IsTop(W) || IsOverrideRedirect(W->Style);
  if (OwnFrame) {
    if ((W->Style & WS_THICKFRAME) || (W->Style & WS_CAPTION) == WS_DLGFRAME) {
      Line(cl3DLight, cl3DDkShadow);
      Line(clBtnHighlight, clBtnShadow);
      Line(clBtnFace, clBtnFace);
    } else if (W->Style & WS_BORDER) {
      Line(clWindowFrame, clWindowFrame);
    }
  }
  if (W->ExStyle & WS_EX_CLIENTEDGE) {
    Line(clBtnShadow, clBtnHighlight);
    Line(cl3DDkShadow, cl3DLight);
  }
  if (W->ExStyle & WS_EX_STATICEDGE) Line(clBtnShadow, clBtnHighlight);
  DrawScrollBars(W, DC);
  ReleaseDC(W->Id, DC);
}

}  // namespace lu_ui_detail

// Default frame computation, used by DefWindowProc's WM_NCCALCSIZE.
void lu_ui_DefaultNCCalcSize(HWND Wnd, TNCCalcSizeParams* P) {
  TWin* W = Find(Wnd);
  if (!W || !P) return;
  TRect Ins = FrameInsets(W);
  TRect& R = P->rgrc[0];
  R.Left += Ins.Left;
  R.Top += Ins.Top;
  R.Right -= Ins.Right;
  R.Bottom -= Ins.Bottom;
  // A window smaller than its frame ends with an empty client area, not an inverted one.
  if (R.Right < R.Left) R.Right = R.Left;
  if (R.Bottom < R.Top) R.Bottom = R.Top;
}

void lu_ui_DefaultNCPaint(HWND Wnd) {
  if (TWin* W = Find(Wnd)) DrawFrame(W);
}

// ---- invalidation ------------------------------------------------------------------------------
bool InvalidateRect(HWND Wnd, const TRect* R, bool Erase) {
  TWin* W = Find(Wnd);
  if (!W) return false;
  InvalidateWin(W, TRegion(R ? *R : ClientRectOf(W)), Erase, false);
  return true;
}

bool InvalidateRgn(HWND Wnd, HRGN Rgn, bool Erase) {
  TWin* W = Find(Wnd);
  if (!W) return false;
  InvalidateWin(W, Rgn ? *Rgn : TRegion(ClientRectOf(W)), Erase, false);
  return true;
}

bool ValidateRect(HWND Wnd, const TRect* R) {
  TWin* W = Find(Wnd);
  if (!W) return false;
  W->Update = R ? W->Update.Subtract(TRegion(*R)) : TRegion();
  // The erase request goes once nothing is left to paint; while part of the region remains, it
  // still applies to that part.
  if (W->Update.IsEmpty()) W->Erase = false;
  return true;
}

bool ValidateRgn(HWND Wnd, HRGN Rgn) {
  TWin* W = Find(Wnd);
  if (!W) return false;
  W->Update = Rgn ? W->Update.Subtract(*Rgn) : TRegion();
  if (W->Update.IsEmpty()) W->Erase = false;
  return true;
}

// Rgn takes precedence over R, and with neither the whole client area is meant. Invalidating,
// validating and updating run in this order, so one call can mark an area and paint it at once.
bool RedrawWindow(HWND Wnd, const TRect* R, HRGN Rgn, UINT Flags) {
  TWin* W = Find(Wnd);
  if (!W) return false;
  TRegion Area = Rgn ? *Rgn : TRegion(R ? *R : ClientRectOf(W));
  bool Kids = (Flags & RDW_ALLCHILDREN) != 0;
  if (Flags & RDW_INVALIDATE) {
    InvalidateWin(W, Area, (Flags & RDW_ERASE) != 0, Kids);
    if (Flags & RDW_FRAME) W->NCPaint = true;
  }
  if (Flags & RDW_VALIDATE) {
    W->Update = W->Update.Subtract(Area);
    if (Flags & RDW_NOFRAME) W->NCPaint = false;
  }
  if (Flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
    if (W->NCPaint) {
      W->NCPaint = false;
      SendMessage(Wnd, WM_NCPAINT, 1, 0);
    }
    UpdateWindow(Wnd);
    if (Kids)
      for (HWND C : GetChildWindows(Wnd)) RedrawWindow(C, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    if (TWin* T = TopOf(Find(Wnd))) PresentDirty(T);
  }
  return true;
}

bool UpdateWindow(HWND Wnd) {
  TWin* W = Find(Wnd);
  if (!W) return false;
  // The invalid region of a hidden window stays pending; the call still counts as successful.
  if (!ReallyVisible(W)) return true;
  if (W->NCPaint) {
    // Cleared before sending, so a new frame request made by the handler isn't lost.
    W->NCPaint = false;
    SendMessage(Wnd, WM_NCPAINT, 1, 0);
    if (!(W = Find(Wnd))) return true;
  }
  if (!W->Update.IsEmpty()) {
    SendMessage(Wnd, WM_PAINT, 0, 0);
    // A handler that never calls BeginPaint would leave its region in place and be asked again
    // without end, so what remains is dropped.
    if ((W = Find(Wnd))) W->Update = TRegion(), W->Erase = false;
  }
  // Children the parent's painting reached paint after it.
  for (auto It = GetChildWindows(Wnd); !It.empty(); It.pop_back())
    if (TWin* C = Find(It.back()); C && C->Visible && (!C->Update.IsEmpty() || C->NCPaint))
      UpdateWindow(C->Id);
  if (TWin* T = TopOf(Find(Wnd))) PresentDirty(T);
  return true;
}

bool GetUpdateRect(HWND Wnd, TRect* R, bool) {
  TWin* W = Find(Wnd);
  if (!W) return false;
  if (R) *R = W->Update.Bounds();
  return !W->Update.IsEmpty();
}

Integer GetUpdateRgn(HWND Wnd, HRGN Rgn, bool) {
  TWin* W = Find(Wnd);
  if (!W || !Rgn) return RGN_ERROR;
  *Rgn = W->Update;
  return RegionKind(*Rgn);
}

// The region is taken and cleared before WM_ERASEBKGND goes out, and the canvas is clipped to it.
// Drawing outside the invalid part therefore has no effect.
HDC BeginPaint(HWND Wnd, TPaintStruct& PS) {
  PS = TPaintStruct();
  TWin* W = Find(Wnd);
  if (!W) return nullptr;
  TRegion Paint = W->Update;
  bool Erase = W->Erase;
  W->Update = TRegion();
  W->Erase = false;
  PS.hdc = MakeDC(W, false, &Paint);
  PS.rcPaint = Paint.Bounds();
  // fErase is true only if the handler returned 0, which means that the caller must still fill the
  // background.
  if (Erase) PS.fErase = SendMessage(Wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(PS.hdc), 0) == 0;
  return PS.hdc;
}

bool EndPaint(HWND, const TPaintStruct& PS) {
  if (!PS.hdc) return false;
  FinishDC(PS.hdc);
  return true;
}

HDC GetDC(HWND Wnd) {
  TWin* W = Find(Wnd);
  return W ? MakeDC(W, false, nullptr) : nullptr;
}

HDC GetWindowDC(HWND Wnd) {
  TWin* W = Find(Wnd);
  return W ? MakeDC(W, true, nullptr) : nullptr;
}

// Returns 0 for a canvas that was never handed out or is already released, so a second release
// does no harm.
Integer ReleaseDC(HWND, HDC DC) {
  if (!DC || DCs().find(DC) == DCs().end()) return 0;
  FinishDC(DC);
  return 1;
}

// Moves pixels inside the backing surface and leaves only the uncovered strip to paint. In a
// client area 50 high scrolled by DY -10, rows 10 to 50 move to 0 to 40 and rows 40 to 50 are
// exposed.
Integer ScrollWindowEx(HWND Wnd, Integer DX, Integer DY, const TRect* Scroll, const TRect* Clip,
                       HRGN Update, TRect* UpdateRect, UINT Flags) {
  TWin* W = Find(Wnd);
  if (!W) return RGN_ERROR;
  TRect Client = ClientRectOf(W);
  TRect Area = Scroll ? *Scroll : Client;
  IntersectRect(Area, Area, Client);
  TRect ClipR = Area;
  if (Clip) IntersectRect(ClipR, ClipR, *Clip);
  TPoint O = ClientOriginInTop(W);
  // What can be seen of the window, in client coordinates.
  TRegion Vis = VisibleRegion(W, true);
  Vis.Offset(-O.X, -O.Y);
  // Only visible pixels can serve as source: where something covers the window, the shared surface
  // holds other windows' pixels.
  TRegion Src = Vis.Intersect(TRegion(Area));
  TRegion Dest = Src;
  Dest.Offset(DX, DY);
  Dest = Dest.Intersect(Vis).Intersect(TRegion(ClipR));
  TWin* T = TopOf(W);
  if (T->Backing && !Dest.IsEmpty() && (DX || DY)) {
    cairo_surface_flush(T->Backing);
    unsigned char* Data = cairo_image_surface_get_data(T->Backing);
    Integer Stride = cairo_image_surface_get_stride(T->Backing);
    Integer SW = cairo_image_surface_get_width(T->Backing);
    Integer SH = cairo_image_surface_get_height(T->Backing);
    // Copy through a snapshot, so that overlapping source and destination stay right.
    std::vector<unsigned char> Snap(Data, Data + static_cast<size_t>(Stride) * SH);
    for (const TRect& DR : Dest.Rects()) {
      for (Integer Y = DR.Top; Y < DR.Bottom; ++Y) {
        // The source row lies against the movement: with DY -10, row 0 is filled from row 10.
        Integer DY2 = Y + O.Y, SY = Y - DY + O.Y;
        Integer X0 = DR.Left + O.X, SX0 = DR.Left - DX + O.X, N = DR.Width();
        // Rows or spans that would leave the surface are skipped, which keeps the copy inside the
        // buffer.
        if (DY2 < 0 || DY2 >= SH || SY < 0 || SY >= SH) continue;
        if (X0 < 0 || SX0 < 0 || X0 + N > SW || SX0 + N > SW) continue;
        std::memcpy(Data + static_cast<size_t>(DY2) * Stride + X0 * 4,
                    Snap.data() + static_cast<size_t>(SY) * Stride + SX0 * 4,
                    static_cast<size_t>(N) * 4);
      }
    }
    // The pixels were changed behind cairo's back, so it must be told to drop what it has cached.
    cairo_surface_mark_dirty(T->Backing);
    TRegion DirtyTop = Dest;
    DirtyTop.Offset(O.X, O.Y);
    T->Dirty = T->Dirty.Union(DirtyTop);
  }
  // The invalid region inside the scrolled area moves with the pixels.
  TRegion Inside = W->Update.Intersect(TRegion(Area));
  if (!Inside.IsEmpty() && (DX || DY)) {
    // Taken out first and then added at the new place, cut to the clip. Rows 20 to 30 pending
    // before a scroll by -10 become 10 to 20.
    W->Update = W->Update.Subtract(Inside);
    Inside.Offset(DX, DY);
    W->Update = W->Update.Union(Inside.Intersect(TRegion(ClipR)));
  }
  // All of the clip area that got no copied pixels, which includes places whose source was
  // covered, not just the strip at the edge.
  TRegion Exposed = TRegion(ClipR).Subtract(Dest);
  if (!(DX || DY)) Exposed = TRegion();
  if (Update) *Update = Exposed;
  if (UpdateRect) *UpdateRect = Exposed.Bounds();
  if (Flags & SW_SCROLLCHILDREN) {
    for (HWND C : GetChildWindows(Wnd)) {
      TWin* CW = Find(C);
      TRect I;
      if (!CW || (Scroll && !IntersectRect(I, CW->Rect, *Scroll))) continue;
      // Moved without a redraw of its own; what has to be painted is decided by Exposed.
      SetWindowPos(C, 0, CW->Rect.Left + DX, CW->Rect.Top + DY, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
  }
  // Moving the children can run handlers, so the window is looked up again.
  if (Flags & SW_INVALIDATE && (W = Find(Wnd))) InvalidateWin(W, Exposed, (Flags & SW_ERASE) != 0, false);
  return Exposed.IsEmpty() ? NULLREGION : (Exposed.IsRect() ? SIMPLEREGION : COMPLEXREGION);
}

bool ScrollWindow(HWND Wnd, Integer DX, Integer DY, const TRect* Scroll, const TRect* Clip) {
  // Children move along only when the whole client area scrolls; with a given rectangle they stay.
  return ScrollWindowEx(Wnd, DX, DY, Scroll, Clip, nullptr, nullptr,
                        SW_INVALIDATE | SW_ERASE | (Scroll ? 0u : UINT{SW_SCROLLCHILDREN})) != RGN_ERROR;
}

// The pointer leads into the canvas's record and is valid only until the canvas is released.
const TRegion* GetDCBaseClip(HDC DC) {
  auto It = DCs().find(DC);
  return It == DCs().end() ? nullptr : &It->second.Clip;
}

TRect CalcClientRect(uint32_t Style, uint32_t ExStyle, bool TopLevel, Integer Width,
                     Integer Height) {
  TRect I = StyleInsets(Style, ExStyle, TopLevel);
  // Needs no window, so a size can be worked out before one exists. A width of 10 with a vertical
  // scroll bar of 16 gives 0, not -6.
  return TRect{0, 0, std::max(0, Width - I.Left - I.Right), std::max(0, Height - I.Top - I.Bottom)};
}

// The surface still belongs to the window, so the caller must not destroy it. The flush lets its
// pixels be read directly.
cairo_surface_t* GetBackingSurface(HWND TopLevel) {
  TWin* W = Find(TopLevel);
  if (!W || !IsTop(W)) return nullptr;
  EnsureBacking(W);
  cairo_surface_flush(W->Backing);
  return W->Backing;
}

void UpdateAllWindows() {
  // The search restarts after each WM_PAINT, as the handler may have changed any window. The limit
  // ends the loop if handlers keep invalidating each other.
  for (int Guard = 0; Guard < 10000; ++Guard) {
    TWin* W = NextPaintWindow();
    if (!W) break;
    HWND H = W->Id;
    SendMessage(H, WM_PAINT, 0, 0);
    if ((W = Find(H))) W->Update = TRegion(), W->Erase = false;
  }
  PresentAll();
}

// Sends no messages, unlike NextPaintWindow, so it can be asked without causing any painting.
bool HasPendingPaint() {
  for (auto& [H, W] : S().Windows)
    if (ReallyVisible(W.get()) && (!W->Update.IsEmpty() || W->NCPaint)) return true;
  return false;
}
