// The headless backend: native windows are records with a copy of what was presented.
#include "platform/ui/headless/headless.h"

#include <algorithm>
#include <cairo.h>

// Keeps a whole window system in memory: a map of window records, a top-first stacking list, one
// event queue and a tick counter that stands in for real time. Windows are created, shown and
// presented, each presentation copying the backing into the record, and the screen is composed
// from those copies on demand. Input enters through Queue, which settles the target window, and
// leaves in arrival order through NextEvent. Stacking order, grab and active window are shared
// state: they decide both where input goes and what the composed picture shows.
THeadlessBackend::THeadlessBackend(TSize AScreen)
    : FScreen(AScreen), FWorkArea{0, 0, AScreen.cx, AScreen.cy} {}

THeadlessBackend::~THeadlessBackend() {
  for (auto& [Id, N] : FWindows)
    if (N.Shown) cairo_surface_destroy(N.Shown);
  if (FBitmap) cairo_surface_destroy(FBitmap);
  if (FComposed) cairo_surface_destroy(FComposed);
}

THeadlessBackend::TNative* THeadlessBackend::Get(TNativeWindow W) {
  auto It = FWindows.find(W);
  return It == FWindows.end() ? nullptr : &It->second;
}

// Takes the window out and puts it back at the top of its own band, as the front of FOrder is
// topmost. Stay-on-top windows form the leading band and an ordinary window stops just below it:
// with S1 and S2 staying on top, raising B in S1, S2, A, B gives S1, S2, B, A. The id must have a
// record, since other loops use Get on FOrder entries without a null check.
void THeadlessBackend::Raise(TNativeWindow W) {
  FOrder.erase(std::remove(FOrder.begin(), FOrder.end(), W), FOrder.end());
  TNative* N = Get(W);
  auto Pos = FOrder.begin();
  if (N && !(N->Params.Kind & nwkStayOnTop))
    while (Pos != FOrder.end() && (Get(*Pos)->Params.Kind & nwkStayOnTop)) ++Pos;
  FOrder.insert(Pos, W);
}

TNativeWindow THeadlessBackend::CreateNativeWindow(const TNativeWindowParams& P) {
  TNativeWindow Id = FNext++;
  // The parameters must be stored before Raise, which reads Kind to choose the band. Ids start at
  // 1, leaving 0 to mean no window.
  FWindows[Id].Params = P;
  FWindows[Id].Maximized = P.Maximized;
  Raise(Id);
  return Id;
}

void THeadlessBackend::DestroyNativeWindow(TNativeWindow W) {
  TNative* N = Get(W);
  if (!N) return;
  if (N->Shown) cairo_surface_destroy(N->Shown);
  FWindows.erase(W);
  FOrder.erase(std::remove(FOrder.begin(), FOrder.end(), W), FOrder.end());
  if (FGrab == W) FGrab = 0;
  if (FActive == W) FActive = 0;
  // Events still queued for the window go with it, so NextEvent never hands out an id destroyed
  // before delivery.
  std::erase_if(FEvents, [W](const TNativeEvent& E) { return E.Window == W; });
}

void THeadlessBackend::ShowNativeWindow(TNativeWindow W, bool Activate) {
  if (TNative* N = Get(W)) {
    N->Visible = true;
    Raise(W);
    // Popups come to the top without becoming active, so keys keep going to the window that was
    // active before.
    if (Activate && !(N->Params.Kind & (nwkPopup | nwkNoActivate))) FActive = W;
  }
}

void THeadlessBackend::HideNativeWindow(TNativeWindow W) {
  if (TNative* N = Get(W)) N->Visible = false;
  // No other window is activated in its place; until one is, key events queued without a target
  // keep window 0.
  if (FActive == W) FActive = 0;
}

void THeadlessBackend::SetNativeBounds(TNativeWindow W, const TRect& R) {
  if (TNative* N = Get(W)) N->Params.Bounds = R;
}

void THeadlessBackend::SetNativeCaption(TNativeWindow W, const String& Caption) {
  if (TNative* N = Get(W)) N->Params.Caption = Caption;
}

void THeadlessBackend::SetNativeKind(TNativeWindow W, unsigned Kind, bool Maximized) {
  if (TNative* N = Get(W)) {
    N->Params.Kind = Kind;
    N->Maximized = Maximized;
    // The new kind may move the window into or out of the stay-on-top band, so its place is worked
    // out again.
    Raise(W);
  }
}

void THeadlessBackend::RaiseNativeWindow(TNativeWindow W) {
  if (Get(W)) Raise(W);
}

void THeadlessBackend::ActivateNativeWindow(TNativeWindow W) {
  if (TNative* N = Get(W); N && !(N->Params.Kind & nwkNoActivate)) FActive = W;
}

void THeadlessBackend::Present(TNativeWindow W, cairo_surface_t* Backing, const TRect& Rect) {
  TNative* N = Get(W);
  if (!N || !Backing) return;
  Integer BW = cairo_image_surface_get_width(Backing), BH = cairo_image_surface_get_height(Backing);
  // The first presentation and any change of size replace the copy and take the whole backing,
  // ignoring Rect; otherwise only Rect is refreshed.
  if (!N->Shown || cairo_image_surface_get_width(N->Shown) != BW ||
      cairo_image_surface_get_height(N->Shown) != BH) {
    if (N->Shown) cairo_surface_destroy(N->Shown);
    N->Shown = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, BW, BH);
    // A new size shows everything again.
    cairo_t* Cr = cairo_create(N->Shown);
    cairo_set_source_surface(Cr, Backing, 0, 0);
    cairo_paint(Cr);
    cairo_destroy(Cr);
    return;
  }
  cairo_t* Cr = cairo_create(N->Shown);
  cairo_rectangle(Cr, Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
  cairo_clip(Cr);
  // SOURCE replaces the old pixels, alpha included; the default operator would blend translucent
  // ones over what was shown before.
  cairo_set_operator(Cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(Cr, Backing, 0, 0);
  cairo_paint(Cr);
  cairo_destroy(Cr);
}

void THeadlessBackend::SetNativeCursor(TNativeWindow W, int Cursor) {
  if (TNative* N = Get(W)) N->Cursor = Cursor;
  FLastCursor = Cursor;
}

void THeadlessBackend::GrabPointer(TNativeWindow W) { FGrab = W; }
void THeadlessBackend::UngrabPointer() { FGrab = 0; }

void THeadlessBackend::SetCursorPos(const TPoint& P) {
  // The pointer moves as if the user moved it: the move arrives as an event.
  FPointer = P;
  TNativeEvent E;
  E.Kind = neMouseMove;
  E.ScreenPos = P;
  E.Time = FTick;
  FEvents.push_back(E);
}

// Waiting events win over time: the clock stands still while any are queued. With none, a wait of
// 250 at tick 100000 ends at 100250 and answers false; a zero or negative timeout leaves the clock
// alone.
bool THeadlessBackend::WaitForEvent(int TimeoutMs) {
  if (!FEvents.empty()) return true;
  // The virtual clock jumps to the end of the wait: nothing can arrive meanwhile.
  if (TimeoutMs > 0) FTick += static_cast<uint32_t>(TimeoutMs);
  return false;
}

bool THeadlessBackend::NextEvent(TNativeEvent& E) {
  if (FEvents.empty()) return false;
  E = FEvents.front();
  FEvents.pop_front();
  return true;
}

void THeadlessBackend::SetClipboardText(const String& Text) {
  FText = Text;
  FHasText = true;
}

bool THeadlessBackend::ClipboardText(String& Text) {
  // The flag, not the length, tells whether there is text, so an empty string that was set still
  // counts. Text is left untouched on false.
  if (!FHasText) return false;
  Text = FText;
  return true;
}

// Stores a copy, so the caller keeps ownership of Image. Null just drops the bitmap; clipboard
// text is unaffected either way.
void THeadlessBackend::SetClipboardBitmap(cairo_surface_t* Image) {
  if (FBitmap) cairo_surface_destroy(FBitmap);
  FBitmap = nullptr;
  if (!Image) return;
  Integer W = cairo_image_surface_get_width(Image), H = cairo_image_surface_get_height(Image);
  FBitmap = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
  cairo_t* Cr = cairo_create(FBitmap);
  cairo_set_source_surface(Cr, Image, 0, 0);
  cairo_set_operator(Cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(Cr);
  cairo_destroy(Cr);
}

cairo_surface_t* THeadlessBackend::ClipboardBitmap() {
  // The caller gets its own reference and must destroy it; the surface then outlives a later
  // change of the clipboard.
  return FBitmap ? cairo_surface_reference(FBitmap) : nullptr;
}

void THeadlessBackend::ClearClipboard() {
  FText.clear();
  FHasText = false;
  if (FBitmap) cairo_surface_destroy(FBitmap);
  FBitmap = nullptr;
}

void THeadlessBackend::SetScreenSize(TSize Size) {
  FScreen = Size;
  // Resizing resets the work area to the full screen, so a custom one has to be set afterwards.
  FWorkArea = TRect{0, 0, Size.cx, Size.cy};
}

void THeadlessBackend::Queue(const TNativeEvent& E) {
  TNativeEvent Q = E;
  // A zero time means now on the virtual clock.
  if (!Q.Time) Q.Time = FTick;
  if (Q.Kind == neMouseMove || Q.Kind == neMouseDown || Q.Kind == neMouseUp) FPointer = Q.ScreenPos;
  // Pointer events go to the native window under the pointer (or the grabbing one).
  if (!Q.Window && (Q.Kind == neMouseMove || Q.Kind == neMouseDown || Q.Kind == neMouseUp ||
                    Q.Kind == neMouseWheel)) {
    // A grab wins wherever the pointer is. Without one, the first visible window in FOrder
    // containing the point is taken, which is the topmost; over the bare desktop the target stays
    // 0.
    Q.Window = FGrab;
    for (TNativeWindow W : FOrder) {
      if (Q.Window) break;
      TNative* N = Get(W);
      if (N->Visible && PtInRect(N->Params.Bounds, Q.ScreenPos)) Q.Window = W;
    }
  }
  if (!Q.Window && (Q.Kind == neKeyDown || Q.Kind == neKeyUp)) Q.Window = FActive;
  FEvents.push_back(Q);
}

// Composes afresh on each call. The backend owns the result, which is valid only until the next
// call, so callers must not destroy it.
cairo_surface_t* THeadlessBackend::ComposeScreen() {
  if (FComposed) cairo_surface_destroy(FComposed);
  FComposed = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, FScreen.cx, FScreen.cy);
  cairo_t* Cr = cairo_create(FComposed);
  cairo_set_source_rgb(Cr, 0.5, 0.5, 0.5);
  cairo_paint(Cr);
  // Walks from the back of the list, bottom window first, so upper windows paint over lower ones.
  for (auto It = FOrder.rbegin(); It != FOrder.rend(); ++It) {
    TNative* N = Get(*It);
    if (!N->Visible || !N->Shown) continue;
    cairo_set_source_surface(Cr, N->Shown, N->Params.Bounds.Left, N->Params.Bounds.Top);
    cairo_paint(Cr);
  }
  cairo_destroy(Cr);
  // Cairo requires a flush before the pixel memory is read directly, as ScreenPixel does.
  cairo_surface_flush(FComposed);
  return FComposed;
}

uint32_t THeadlessBackend::ScreenPixel(Integer X, Integer Y) {
  cairo_surface_t* S = ComposeScreen();
  // Real pixels have a zero top byte, so this value cannot be mistaken for a colour.
  if (X < 0 || Y < 0 || X >= FScreen.cx || Y >= FScreen.cy) return 0xFFFFFFFFu;
  const unsigned char* D = cairo_image_surface_get_data(S);
  uint32_t P = *reinterpret_cast<const uint32_t*>(D + Y * cairo_image_surface_get_stride(S) + X * 4);
  // Swaps red and blue and drops alpha: 0xFF112233 becomes 0x00332211.
  return ((P >> 16) & 0xFF) | (P & 0xFF00) | ((P & 0xFF) << 16);
}

bool THeadlessBackend::SaveScreenPNG(const String& FileName) {
  return cairo_surface_write_to_png(ComposeScreen(), FileName.c_str()) == CAIRO_STATUS_SUCCESS;
}

int THeadlessBackend::CursorOf(TNativeWindow W) const {
  auto It = FWindows.find(W);
  return It == FWindows.end() ? 0 : It->second.Cursor;
}

bool THeadlessBackend::NativeVisible(TNativeWindow W) const {
  auto It = FWindows.find(W);
  return It != FWindows.end() && It->second.Visible;
}

TRect THeadlessBackend::NativeBounds(TNativeWindow W) const {
  auto It = FWindows.find(W);
  return It == FWindows.end() ? TRect{} : It->second.Params.Bounds;
}

String THeadlessBackend::NativeCaption(TNativeWindow W) const {
  auto It = FWindows.find(W);
  return It == FWindows.end() ? String() : It->second.Params.Caption;
}

unsigned THeadlessBackend::NativeKind(TNativeWindow W) const {
  auto It = FWindows.find(W);
  return It == FWindows.end() ? 0u : It->second.Params.Kind;
}

void THeadlessBackend::RequestClose(TNativeWindow W) {
  TNativeEvent E;
  E.Kind = neCloseRequest;
  E.Window = W;
  Queue(E);
}

// Unlike SetNativeBounds, this also queues an event, as the change comes from outside the program.
// The record is updated first, so hit tests use the new bounds even before the event is handled.
void THeadlessBackend::ManagerMoveResize(TNativeWindow W, const TRect& R) {
  if (TNative* N = Get(W)) N->Params.Bounds = R;
  TNativeEvent E;
  E.Kind = neConfigure;
  E.Window = W;
  E.Rect = R;
  Queue(E);
}

void THeadlessBackend::FocusElsewhere() {
  TNativeEvent E;
  E.Kind = neFocusOut;
  // Read before FActive is cleared, so the event names the window that loses the focus.
  E.Window = FActive;
  FActive = 0;
  Queue(E);
}

std::unique_ptr<TBackend> CreateHeadlessBackend() { return std::make_unique<THeadlessBackend>(); }
