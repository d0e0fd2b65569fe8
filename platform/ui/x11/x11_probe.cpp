/*
 * Drives and inspects X windows from a test program over a connection of its own, as another
 * client would. Input is produced in two ways: the Send methods build events and deliver them
 * straight to a window, while the Fake methods go through the XTest extension and act like real
 * devices. Other methods read back window state, properties and pixels. Clipboard data is
 * requested over the probe's connection but served by a background thread with a second
 * connection, which shares only two atomic flags with the probe. Open must succeed before the
 * window and event calls, and Close stops the thread before it drops the connection.
 */
#include "platform/ui/x11/x11_probe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

namespace {

// A window gone between our request and the answer is no reason to end the test program.
int IgnoreProbeError(Display*, XErrorEvent*) { return 0; }

// Milliseconds of the monotonic clock, cut to 32 bits. Callers compare only differences, which
// stay right across the wrap: from 0xFFFFFFF0 to 0x10 the unsigned subtraction gives 32.
uint32_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u +
                               static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

// Builds the state field of an X event. Modifiers and held buttons share one mask: Shift and Ctrl
// give 1 | 4 = 5, and a held left button adds 0x100. Alt is taken to be Mod1.
unsigned XStateOf(TShiftState S) {
  unsigned M = 0;
  if (S.Contains(ssShift)) M |= ShiftMask;
  if (S.Contains(ssCtrl)) M |= ControlMask;
  if (S.Contains(ssAlt)) M |= Mod1Mask;
  if (S.Contains(ssLeft)) M |= Button1Mask;
  if (S.Contains(ssMiddle)) M |= Button2Mask;
  if (S.Contains(ssRight)) M |= Button3Mask;
  return M;
}

// The modifier bit Num Lock is bound to (Mod2 on common setups).
unsigned NumLockMask(Display* D) {
  unsigned Mask = 0;
  KeyCode NumLock = XKeysymToKeycode(D, XK_Num_Lock);
  // The map is a flat array of eight rows, one for each modifier, with max_keypermod keycodes in
  // each. With two per row, Num Lock at index 8 is in row 4, which gives 1 << 4, the value of
  // Mod2Mask.
  XModifierKeymap* Map = XGetModifierMapping(D);
  if (!Map) return Mod2Mask;
  // Unused slots hold keycode 0. The test of NumLock keeps a keyboard without that key from
  // matching them.
  for (int Mod = 0; Mod < 8; ++Mod)
    for (int K = 0; K < Map->max_keypermod; ++K)
      if (NumLock && Map->modifiermap[Mod * Map->max_keypermod + K] == NumLock) Mask = 1u << Mod;
  XFreeModifiermap(Map);
  return Mask ? Mask : Mod2Mask;
}

// The owner loop of ServeClipboard, on its own connection.
void ServeLoop(String DisplayName, String Target, String Data, size_t Chunk,
               std::atomic<bool>* Stop, std::atomic<bool>* Ready) {
  // Xlib connections are not shared between threads here: the loop opens its own, so it can answer
  // while the probe's thread waits for the same selection.
  Display* D = XOpenDisplay(DisplayName.c_str());
  if (!D) {
    // Ready is set on failure too, so that ServeClipboard does not sit out its whole timeout.
    Ready->store(true);
    return;
  }
  Window Root = DefaultRootWindow(D);
  Window Win = XCreateSimpleWindow(D, Root, 0, 0, 1, 1, 0, 0, 0);
  // Needed before the property change below, whose PropertyNotify would otherwise not be reported
  // and XWindowEvent would block.
  XSelectInput(D, Win, PropertyChangeMask);
  Atom Clipboard = XInternAtom(D, "CLIPBOARD", False);
  Atom Targets = XInternAtom(D, "TARGETS", False);
  Atom TargetAtom = XInternAtom(D, Target.c_str(), False);
  Atom Incr = XInternAtom(D, "INCR", False);
  // An incremental transfer in progress: the requestor's property and how far it got.
  Window IncrWindow = 0;
  Atom IncrProperty = 0;
  size_t IncrSent = 0;
  // A time stamp for the ownership: a zero-length property change.
  XChangeProperty(D, Win, XA_WM_NAME, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XEvent Ev;
  XWindowEvent(D, Win, PropertyChangeMask, &Ev);
  XSetSelectionOwner(D, Clipboard, Win, Ev.xproperty.time);
  XFlush(D);
  // Set only after the ownership request has been flushed, so a caller that saw Ready can go on to
  // ask for the clipboard.
  Ready->store(true);
  while (!Stop->load()) {
    // Waiting at most 20 ms at a time lets the loop notice Stop without an event. XPending also
    // reads what has arrived, so poll is reached only with an empty queue and XNextEvent does not
    // block.
    if (!XPending(D)) {
      pollfd Fd{ConnectionNumber(D), POLLIN, 0};
      poll(&Fd, 1, 20);
      continue;
    }
    XNextEvent(D, &Ev);
    // Another client has taken the clipboard. The thread ends by itself but must still be joined
    // by StopServing.
    if (Ev.type == SelectionClear) break;
    if (Ev.type == PropertyNotify && IncrWindow && Ev.xproperty.window == IncrWindow &&
        Ev.xproperty.atom == IncrProperty && Ev.xproperty.state == PropertyDelete) {
      // The requestor took the last chunk: the next one (an empty chunk ends the transfer).
      size_t N = std::min(Chunk, Data.size() - IncrSent);
      XChangeProperty(D, IncrWindow, IncrProperty, TargetAtom, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(Data.data() + IncrSent),
                      static_cast<int>(N));
      IncrSent += N;
      if (N == 0) {
        // Stops watching the foreign window once the empty chunk is written, as its later property
        // changes are of no interest. Clearing IncrWindow allows the next incremental transfer.
        XSelectInput(D, IncrWindow, NoEventMask);
        IncrWindow = 0;
      }
      XFlush(D);
      continue;
    }
    if (Ev.type != SelectionRequest) continue;
    XSelectionRequestEvent& R = Ev.xselectionrequest;
    XEvent Reply{};
    Reply.xselection.type = SelectionNotify;
    Reply.xselection.requestor = R.requestor;
    Reply.xselection.selection = R.selection;
    Reply.xselection.target = R.target;
    Reply.xselection.time = R.time;
    // Property 0 (None) tells the requestor that the conversion was refused. It stays so for a
    // target that no branch below handles.
    Reply.xselection.property = 0;
    if (R.target == Targets) {
      // The list offers the query target itself and the one data format. Atoms are passed as an
      // array of longs, as Xlib expects for format 32 even where long has 64 bits.
      Atom List[] = {Targets, TargetAtom};
      XChangeProperty(D, R.requestor, R.property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(List), 2);
      Reply.xselection.property = R.property;
    } else if (R.target == TargetAtom && Chunk && Data.size() > Chunk && !IncrWindow) {
      IncrWindow = R.requestor;
      IncrProperty = R.property;
      IncrSent = 0;
      // Selected before the reply goes out, because the requestor answers by deleting the property
      // and that deletion starts the first chunk.
      XSelectInput(D, IncrWindow, PropertyChangeMask);
      long Size = static_cast<long>(Data.size());
      // The announcement has type INCR and carries the total size instead of data.
      XChangeProperty(D, R.requestor, R.property, Incr, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(&Size), 1);
      Reply.xselection.property = R.property;
    } else if (R.target == TargetAtom) {
      XChangeProperty(D, R.requestor, R.property, TargetAtom, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(Data.data()),
                      static_cast<int>(Data.size()));
      Reply.xselection.property = R.property;
    }
    // Sent after the property is written, since the requestor reads it as soon as the notification
    // arrives. Refusals are sent as well, so that the requestor need not wait for a timeout.
    XSendEvent(D, R.requestor, False, NoEventMask, &Reply);
    XFlush(D);
  }
  // Reached on Stop and on loss of the selection. Destroying the window also gives up any
  // ownership it still has.
  XDestroyWindow(D, Win);
  XCloseDisplay(D);
}

}  // namespace

// State behind the probe. D is null while closed, and the three windows belong to that connection.
// Stop and Ready are used by the server thread through pointers, so the thread must be joined
// before this object goes.
struct TX11Probe::TImpl {
  Display* D = nullptr;
  String Name;
  Window Root = 0;
  Window Requestor = 0;
  Window FocusOwner = 0;
  std::thread Server;
  std::atomic<bool> Stop{false};
  std::atomic<bool> Ready{false};

  Atom A(const char* N) { return XInternAtom(D, N, False); }

  // The mask decides who gets the event: clients that selected it on W, or with NoEventMask the
  // client that created W. The flush is needed because no reply is awaited that would push the
  // request out.
  void SendTo(Window W, long Mask, XEvent& Ev) {
    XSendEvent(D, W, False, Mask, &Ev);
    XFlush(D);
  }

  // Fills the common part of a pointer or key event.
  template <class T>
  void Fill(T& E, Window W, TPoint ScreenPos, unsigned State) {
    E.display = D;
    E.window = W;
    E.root = Root;
    E.subwindow = 0;
    E.time = CurrentTime;
    int X = 0, Y = 0;
    Window Child = 0;
    // Events carry both root and window coordinates. For a window at (100, 50), the screen
    // position (130, 70) gives x = 30 and y = 20.
    XTranslateCoordinates(D, Root, W, ScreenPos.X, ScreenPos.Y, &X, &Y, &Child);
    E.x = X;
    E.y = Y;
    E.x_root = ScreenPos.X;
    E.y_root = ScreenPos.Y;
    E.state = State;
    E.same_screen = True;
  }
};

TX11Probe::TX11Probe() : FImpl(std::make_unique<TImpl>()) {}

TX11Probe::~TX11Probe() { Close(); }

// Reopening closes the former connection first. On failure D stays null and IsOpen reports false.
bool TX11Probe::Open(const String& DisplayName) {
  Close();
  // The handler is global to the process, so it also covers the server thread's connection and any
  // other Xlib connection in the program. Without it, Xlib's default handler would exit on the
  // first protocol error.
  XSetErrorHandler(IgnoreProbeError);
  FImpl->D = XOpenDisplay(DisplayName.c_str());
  if (!FImpl->D) return false;
  FImpl->Name = DisplayName;
  FImpl->Root = DefaultRootWindow(FImpl->D);
  FImpl->Requestor = XCreateSimpleWindow(FImpl->D, FImpl->Root, 0, 0, 1, 1, 0, 0, 0);
  return true;
}

// May be called repeatedly, and is by Open and the destructor: without a connection only the
// server thread is stopped. FocusOwner is cleared so that TakeFocus makes a new window on the next
// connection.
void TX11Probe::Close() {
  StopServing();
  if (FImpl->D) {
    XDestroyWindow(FImpl->D, FImpl->Requestor);
    if (FImpl->FocusOwner) XDestroyWindow(FImpl->D, FImpl->FocusOwner);
    FImpl->FocusOwner = 0;
    XCloseDisplay(FImpl->D);
  }
  FImpl->D = nullptr;
}

bool TX11Probe::IsOpen() const { return FImpl->D != nullptr; }

// IsViewable requires the window and all its ancestors to be mapped, so a mapped child of a hidden
// parent does not count. A window that no longer exists gives false.
bool TX11Probe::Viewable(TNativeWindow W) {
  XWindowAttributes A;
  return XGetWindowAttributes(FImpl->D, static_cast<Window>(W), &A) && A.map_state == IsViewable;
}

// Polls every 5 ms. The state is tested before the time, so a timeout of 0 still makes one check.
bool TX11Probe::WaitViewable(TNativeWindow W, int TimeoutMs) {
  uint32_t Start = NowMs();
  while (!Viewable(W)) {
    if (NowMs() - Start >= static_cast<uint32_t>(TimeoutMs)) return false;
    usleep(5000);
  }
  return true;
}

bool TX11Probe::OverrideRedirect(TNativeWindow W) {
  XWindowAttributes A;
  return XGetWindowAttributes(FImpl->D, static_cast<Window>(W), &A) && A.override_redirect;
}

TNativeWindow TX11Probe::TransientFor(TNativeWindow W) {
  Window Owner = 0;
  if (!XGetTransientForHint(FImpl->D, static_cast<Window>(W), &Owner)) return 0;
  return Owner;
}

std::vector<String> TX11Probe::AtomNames(TNativeWindow W, const String& Property) {
  std::vector<String> Names;
  Atom Type = 0;
  int Format = 0;
  unsigned long Count = 0, After = 0;
  unsigned char* P = nullptr;
  // The length counts 32-bit units, so at most 1024 atoms are read. A missing property or one of
  // another type gives an empty list.
  if (XGetWindowProperty(FImpl->D, static_cast<Window>(W), FImpl->A(Property.c_str()), 0, 1024,
                         False, XA_ATOM, &Type, &Format, &Count, &After, &P) == Success && P) {
    auto* Atoms = reinterpret_cast<Atom*>(P);
    for (unsigned long i = 0; i < Count; ++i) {
      char* N = XGetAtomName(FImpl->D, Atoms[i]);
      // An atom whose name cannot be had becomes an empty string, so positions in the result match
      // those in the property.
      Names.emplace_back(N ? N : "");
      if (N) XFree(N);
    }
    XFree(P);
  }
  return Names;
}

String TX11Probe::TextProperty(TNativeWindow W, const String& Property) {
  String Text;
  Atom Type = 0;
  int Format = 0;
  unsigned long Count = 0, After = 0;
  unsigned char* P = nullptr;
  // Accepts whatever type the text has, for instance STRING or UTF8_STRING, and returns its bytes
  // unconverted. The limit of 65536 units is 262144 bytes; data that is not in format 8 gives an
  // empty string.
  if (XGetWindowProperty(FImpl->D, static_cast<Window>(W), FImpl->A(Property.c_str()), 0, 65536,
                         False, AnyPropertyType, &Type, &Format, &Count, &After, &P) == Success &&
      P) {
    if (Format == 8) Text.assign(reinterpret_cast<char*>(P), Count);
    XFree(P);
  }
  return Text;
}

bool TX11Probe::AcceptsFocus(TNativeWindow W) {
  XWMHints* H = XGetWMHints(FImpl->D, static_cast<Window>(W));
  if (!H) return true;  // no hints: the manager lets it take the focus
  // The input field means something only when InputHint is set; hints without that flag count as
  // accepting the focus.
  bool Input = !(H->flags & InputHint) || H->input;
  XFree(H);
  return Input;
}

TRect TX11Probe::ScreenRect(TNativeWindow W) {
  XWindowAttributes A;
  if (!XGetWindowAttributes(FImpl->D, static_cast<Window>(W), &A)) return {};
  int X = 0, Y = 0;
  Window Child = 0;
  // The position in the attributes is relative to the parent, so the window's own origin is
  // translated to the root instead. The size excludes the border.
  XTranslateCoordinates(FImpl->D, static_cast<Window>(W), FImpl->Root, 0, 0, &X, &Y, &Child);
  return Bounds(X, Y, A.width, A.height);
}

// The result need not be a real window: X also reports None (0) or PointerRoot (1) here.
TNativeWindow TX11Probe::FocusWindow() {
  Window W = 0;
  int Revert = 0;
  XGetInputFocus(FImpl->D, &W, &Revert);
  return W;
}

// Finds out by trying to grab the pointer itself. AlreadyGrabbed means that another client holds
// it; a grab that succeeds is released at once, and the sync makes sure the release is done before
// the caller goes on.
bool TX11Probe::PointerGrabbedElsewhere() {
  int R = XGrabPointer(FImpl->D, FImpl->Root, False, ButtonPressMask, GrabModeAsync,
                       GrabModeAsync, 0, 0, CurrentTime);
  if (R == GrabSuccess) XUngrabPointer(FImpl->D, CurrentTime);
  XSync(FImpl->D, False);
  return R == AlreadyGrabbed;
}

// R is relative to W, and the result is row by row: pixel (x, y) is at y * Width + x. Each value
// keeps the low 24 bits. An empty rectangle, or one the server refuses because it reaches outside
// the readable area, gives an empty vector.
std::vector<uint32_t> TX11Probe::ReadPixels(TNativeWindow W, const TRect& R) {
  std::vector<uint32_t> Pixels;
  if (R.Width() <= 0 || R.Height() <= 0) return Pixels;
  XSync(FImpl->D, False);
  XImage* Img = XGetImage(FImpl->D, static_cast<Window>(W), R.Left, R.Top,
                          static_cast<unsigned>(R.Width()), static_cast<unsigned>(R.Height()),
                          AllPlanes, ZPixmap);
  if (!Img) return Pixels;
  Pixels.reserve(static_cast<size_t>(R.Width()) * static_cast<size_t>(R.Height()));
  for (int Y = 0; Y < R.Height(); ++Y)
    for (int X = 0; X < R.Width(); ++X)
      Pixels.push_back(static_cast<uint32_t>(XGetPixel(Img, X, Y) & 0xFFFFFF));
  XDestroyImage(Img);
  return Pixels;
}

std::vector<uint32_t> TX11Probe::ReadScreen(const TRect& R) { return ReadPixels(FImpl->Root, R); }

// Answers a zero size without a connection.
TSize TX11Probe::ScreenSize() {
  XWindowAttributes A;
  if (!FImpl->D || !XGetWindowAttributes(FImpl->D, FImpl->Root, &A)) return TSize{0, 0};
  return TSize{A.width, A.height};
}

TNativeWindow TX11Probe::FindByCaption(const String& Caption) {
  Window RootRet = 0, Parent = 0;
  Window* Children = nullptr;
  unsigned Count = 0;
  TNativeWindow Found = 0;
  // Lists only direct children of the root, so a window that a window manager has put inside a
  // frame is not found by its own caption.
  if (!XQueryTree(FImpl->D, FImpl->Root, &RootRet, &Parent, &Children, &Count)) return 0;
  for (unsigned i = 0; i < Count; ++i)  // bottom to top: the last match is the top-most
    if (TextProperty(Children[i], "_NET_WM_NAME") == Caption) Found = Children[i];
  if (Children) XFree(Children);
  return Found;
}

void TX11Probe::SendMotion(TNativeWindow W, TPoint ScreenPos, TShiftState Shift) {
  XEvent Ev{};
  Ev.xmotion.type = MotionNotify;
  FImpl->Fill(Ev.xmotion, static_cast<Window>(W), ScreenPos, XStateOf(Shift));
  FImpl->SendTo(static_cast<Window>(W), PointerMotionMask, Ev);
}

// Shift goes into the event as given. A real server reports the state just before the event, so a
// release of the left button would carry ssLeft and its press would not.
void TX11Probe::SendButton(TNativeWindow W, TPoint ScreenPos, TNativeMouseButton Button,
                           bool Press, TShiftState Shift) {
  XEvent Ev{};
  Ev.xbutton.type = Press ? ButtonPress : ButtonRelease;
  FImpl->Fill(Ev.xbutton, static_cast<Window>(W), ScreenPos, XStateOf(Shift));
  Ev.xbutton.button = Button == nmbLeft ? Button1 : Button == nmbMiddle ? Button2 : Button3;
  FImpl->SendTo(static_cast<Window>(W), Press ? ButtonPressMask : ButtonReleaseMask, Ev);
}

void TX11Probe::SendCrossing(TNativeWindow W, TPoint ScreenPos, bool Enter) {
  XEvent Ev{};
  Ev.xcrossing.type = Enter ? EnterNotify : LeaveNotify;
  FImpl->Fill(Ev.xcrossing, static_cast<Window>(W), ScreenPos, 0);
  Ev.xcrossing.mode = NotifyNormal;
  Ev.xcrossing.detail = NotifyAncestor;
  FImpl->SendTo(static_cast<Window>(W), Enter ? EnterWindowMask : LeaveWindowMask, Ev);
}

// X reports a wheel step as a press and release of button 4 (up) or 5 (down), so one call sends
// both events.
void TX11Probe::SendWheel(TNativeWindow W, TPoint ScreenPos, bool Up, TShiftState Shift) {
  for (bool Press : {true, false}) {
    XEvent Ev{};
    Ev.xbutton.type = Press ? ButtonPress : ButtonRelease;
    FImpl->Fill(Ev.xbutton, static_cast<Window>(W), ScreenPos, XStateOf(Shift));
    Ev.xbutton.button = Up ? Button4 : Button5;
    FImpl->SendTo(static_cast<Window>(W), Press ? ButtonPressMask : ButtonReleaseMask, Ev);
  }
}

// Gives false when no key carries the keysym. A keycode names a key and not a character, so a
// capital letter also needs ssShift. Num Lock is looked up in the server's modifier map because
// its bit is not fixed.
bool TX11Probe::SendKey(TNativeWindow W, uint32_t KeySym, bool Press, TShiftState Shift,
                        bool NumLock) {
  KeyCode Code = XKeysymToKeycode(FImpl->D, KeySym);
  if (!Code) return false;
  unsigned State = XStateOf(Shift);
  if (NumLock) State |= NumLockMask(FImpl->D);
  XEvent Ev{};
  Ev.xkey.type = Press ? KeyPress : KeyRelease;
  FImpl->Fill(Ev.xkey, static_cast<Window>(W), {0, 0}, State);
  Ev.xkey.keycode = Code;
  FImpl->SendTo(static_cast<Window>(W), Press ? KeyPressMask : KeyReleaseMask, Ev);
  return true;
}

// Takes the keycode as it is, without a lookup, which allows a key to be sent by position whatever
// the current layout puts there.
void TX11Probe::SendKeycode(TNativeWindow W, unsigned Keycode, bool Press, TShiftState Shift) {
  XEvent Ev{};
  Ev.xkey.type = Press ? KeyPress : KeyRelease;
  FImpl->Fill(Ev.xkey, static_cast<Window>(W), {0, 0}, XStateOf(Shift));
  Ev.xkey.keycode = Keycode;
  FImpl->SendTo(static_cast<Window>(W), Press ? KeyPressMask : KeyReleaseMask, Ev);
}

// The gate of the Fake methods: without a connection or the extension it gives false, and so do
// they.
bool TX11Probe::HasXTest() {
  if (!FImpl->D) return false;
  int Event = 0, Error = 0, Major = 0, Minor = 0;
  return XTestQueryExtension(FImpl->D, &Event, &Error, &Major, &Minor);
}

// Moves the real pointer, so the server itself picks the window that gets the events. The sync
// returns only when the server has processed the request.
bool TX11Probe::FakeMotion(TPoint ScreenPos) {
  if (!HasXTest()) return false;
  XTestFakeMotionEvent(FImpl->D, DefaultScreen(FImpl->D), ScreenPos.X, ScreenPos.Y, CurrentTime);
  XSync(FImpl->D, False);
  return true;
}

bool TX11Probe::FakeButton(TNativeMouseButton Button, bool Press) {
  if (!HasXTest()) return false;
  unsigned B = Button == nmbLeft ? Button1 : Button == nmbMiddle ? Button2 : Button3;
  XTestFakeButtonEvent(FImpl->D, B, Press ? True : False, CurrentTime);
  XSync(FImpl->D, False);
  return true;
}

// Stops at the first step that fails, so no button is pressed if the move was not possible.
bool TX11Probe::FakeClick(TPoint ScreenPos, TNativeMouseButton Button) {
  return FakeMotion(ScreenPos) && FakeButton(Button, true) && FakeButton(Button, false);
}

bool TX11Probe::FakeKey(uint32_t KeySym, bool Press) {
  if (!HasXTest()) return false;
  KeyCode Code = XKeysymToKeycode(FImpl->D, KeySym);
  if (!Code) return false;
  XTestFakeKeyEvent(FImpl->D, Code, Press ? True : False, CurrentTime);
  XSync(FImpl->D, False);
  return true;
}

// Holds the wanted modifiers, strokes the key and lets them go in reverse order: Ctrl and Shift
// with C gives Shift down, Ctrl down, C down, C up, Ctrl up, Shift up. Mouse buttons in Shift are
// ignored.
bool TX11Probe::FakeKeyStroke(uint32_t KeySym, TShiftState Shift) {
  bool WithShift = Shift.Contains(ssShift);
  bool WithCtrl = Shift.Contains(ssCtrl);
  bool WithAlt = Shift.Contains(ssAlt);
  if (WithShift && !FakeKey(XK_Shift_L, true)) return false;
  if (WithCtrl && !FakeKey(XK_Control_L, true)) return false;
  if (WithAlt && !FakeKey(XK_Alt_L, true)) return false;
  bool Ok = FakeKey(KeySym, true) && FakeKey(KeySym, false);
  // Modifiers come up whatever happened, so a failed stroke leaves no key held on the server.
  if (WithAlt) FakeKey(XK_Alt_L, false);
  if (WithCtrl) FakeKey(XK_Control_L, false);
  if (WithShift) FakeKey(XK_Shift_L, false);
  return Ok;
}

// Asks the window to close through the WM_DELETE_WINDOW protocol, as a window manager does. The
// client decides what follows; the window is not destroyed here.
void TX11Probe::SendCloseRequest(TNativeWindow W) {
  XEvent Ev{};
  Ev.xclient.type = ClientMessage;
  Ev.xclient.window = static_cast<Window>(W);
  Ev.xclient.message_type = FImpl->A("WM_PROTOCOLS");
  Ev.xclient.format = 32;
  Ev.xclient.data.l[0] = static_cast<long>(FImpl->A("WM_DELETE_WINDOW"));
  Ev.xclient.data.l[1] = CurrentTime;
  FImpl->SendTo(static_cast<Window>(W), NoEventMask, Ev);
}

void TX11Probe::TakeFocus() {
  Display* D = FImpl->D;
  if (!FImpl->FocusOwner) {
    FImpl->FocusOwner = XCreateSimpleWindow(D, FImpl->Root, 900, 700, 20, 20, 0, 0, 0);
    // Selected before mapping, so that the MapNotify awaited below is reported.
    XSelectInput(D, FImpl->FocusOwner, StructureNotifyMask);
    XMapWindow(D, FImpl->FocusOwner);
    XEvent Ev;
    uint32_t Start = NowMs();
    // X refuses the focus for a window that is not viewable, hence the wait. It ends after 2
    // seconds at the latest, and the focus is then requested anyway. Later calls reuse the window
    // and skip this.
    while (NowMs() - Start < 2000) {
      if (XCheckTypedWindowEvent(D, FImpl->FocusOwner, MapNotify, &Ev)) break;
      usleep(2000);
    }
  }
  XSetInputFocus(D, FImpl->FocusOwner, RevertToParent, CurrentTime);
  XSync(D, False);
}

// The position is relative to the window's parent, which is the screen only for a direct child of
// the root.
void TX11Probe::MoveWindow(TNativeWindow W, const TRect& R) {
  XMoveResizeWindow(FImpl->D, static_cast<Window>(W), R.Left, R.Top,
                    static_cast<unsigned>(R.Width()), static_cast<unsigned>(R.Height()));
  XSync(FImpl->D, False);
}

void TX11Probe::SetWorkArea(const TRect& R) {
  Atom WorkArea = FImpl->A("_NET_WORKAREA");
  // An empty rectangle removes the property, as if no window manager had published a work area.
  if (R.Width() <= 0 || R.Height() <= 0) {
    XDeleteProperty(FImpl->D, FImpl->Root, WorkArea);
  } else {
    long V[4] = {R.Left, R.Top, R.Width(), R.Height()};
    XChangeProperty(FImpl->D, FImpl->Root, WorkArea, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(V), 4);
  }
  XSync(FImpl->D, False);
}

// Asks the clipboard owner to convert to Target and waits for its answer. Data is cleared first,
// so it is empty after a timeout or refusal.
bool TX11Probe::RequestClipboard(const String& Target, String& Data,
                                 const std::function<void()>& Pump, int TimeoutMs) {
  Data.clear();
  Display* D = FImpl->D;
  Atom Clipboard = FImpl->A("CLIPBOARD"), Prop = FImpl->A("LU_PROBE");
  Atom TargetAtom = FImpl->A(Target.c_str());
  XConvertSelection(D, Clipboard, TargetAtom, Prop, FImpl->Requestor, CurrentTime);
  XFlush(D);
  uint32_t Start = NowMs();
  XEvent Ev;
  for (;;) {
    if (XCheckTypedWindowEvent(D, FImpl->Requestor, SelectionNotify, &Ev)) break;
    if (NowMs() - Start >= static_cast<uint32_t>(TimeoutMs)) return false;
    // Pump lets the caller process its own events between polls. When the clipboard owner lives in
    // this same thread, it could not answer without that.
    if (Pump) Pump();
    usleep(2000);
  }
  // No property means that the owner refused the target or that the clipboard has no owner.
  if (Ev.xselection.property == 0) return false;
  Atom Type = 0;
  int Format = 0;
  unsigned long Count = 0, After = 0;
  unsigned char* P = nullptr;
  // True deletes the property once it has been read to its end, so nothing is left on the
  // requestor window for the next request.
  if (XGetWindowProperty(D, FImpl->Requestor, Prop, 0, 1 << 24, True, AnyPropertyType, &Type,
                         &Format, &Count, &After, &P) != Success)
    return false;
  if (P) {
    if (Format == 8) {
      Data.assign(reinterpret_cast<char*>(P), Count);
    } else if (Format == 32 && Type == XA_ATOM) {
      auto* Atoms = reinterpret_cast<Atom*>(P);
      for (unsigned long i = 0; i < Count; ++i) {
        char* N = XGetAtomName(D, Atoms[i]);
        if (N) {
          Data += N;
          Data += '\n';
          XFree(N);
        }
      }
    }
    XFree(P);
  }
  return true;
}

void TX11Probe::ServeClipboard(const String& Target, const String& Data, size_t IncrChunk) {
  // The former thread must be joined before the flags are reset and Server is assigned: it still
  // reads Stop, and assigning over a joinable std::thread ends the program.
  StopServing();
  FImpl->Stop.store(false);
  FImpl->Ready.store(false);
  // The strings are copied into the thread, so the caller's may go away. The flags are passed by
  // address and live in FImpl.
  FImpl->Server = std::thread(ServeLoop, FImpl->Name, Target, Data, IncrChunk, &FImpl->Stop,
                              &FImpl->Ready);
  uint32_t Start = NowMs();
  while (!FImpl->Ready.load() && NowMs() - Start < 2000) usleep(1000);
}

// Does nothing if no thread was started or it was joined before. The join normally takes no longer
// than one poll interval of ServeLoop, about 20 ms.
void TX11Probe::StopServing() {
  if (!FImpl->Server.joinable()) return;
  FImpl->Stop.store(true);
  FImpl->Server.join();
}
