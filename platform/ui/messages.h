// Window messages and the codes that travel with them, numbered as the host API numbers them
// (controls compare and store these values), and the message record with its crackers.
#pragma once

#include <cstdint>

#include "platform/rtl/types.h"

using HWND = NativeUInt;  // a checked window id; 0 is no window
using UINT = uint32_t;
using WPARAM = NativeUInt;
using LPARAM = NativeInt;
using LRESULT = NativeInt;
using BOOL = int;

// ---- parameter packing ---------------------------------------------------------------------
inline Word LoWord(NativeUInt V) { return static_cast<Word>(V & 0xFFFF); }
// The mask after the shift drops anything above bit 31, so on a 64-bit build only bits 16 to 31
// are returned: 0x00780008 gives 0x0078.
inline Word HiWord(NativeUInt V) { return static_cast<Word>((V >> 16) & 0xFFFF); }
// Both halves are masked before they are joined, so a negative Lo can't spill its sign bits into
// Hi: (-5, 10) gives 0x000AFFFB. The step through int32_t sign-extends the result where NativeInt
// is wider, so Lo 0 with Hi -1 gives -65536.
inline NativeInt MakeLong(Integer Lo, Integer Hi) {
  return static_cast<NativeInt>(static_cast<int32_t>((static_cast<uint32_t>(Hi & 0xFFFF) << 16) |
                                                     static_cast<uint32_t>(Lo & 0xFFFF)));
}
// Mouse coordinates are signed words: a point left of or above a window is negative.
inline SmallInt GetXLParam(LPARAM L) { return static_cast<SmallInt>(L & 0xFFFF); }
// Shifting first and then masking makes the sign extension of L harmless. The cast to SmallInt
// restores the sign of the word, so 0xFFFF reads as -1.
inline SmallInt GetYLParam(LPARAM L) { return static_cast<SmallInt>((L >> 16) & 0xFFFF); }
// Lossless only for coordinates from -32768 to 32767. Beyond that the upper bits are cut off: X =
// 40000 comes back from LParamToPoint as -25536.
inline LPARAM PointToLParam(const TPoint& P) { return MakeLong(P.X, P.Y); }
inline TPoint LParamToPoint(LPARAM L) { return TPoint{GetXLParam(L), GetYLParam(L)}; }

// ---- window messages -----------------------------------------------------------------------
enum : UINT {
  WM_NULL = 0x0000, WM_CREATE = 0x0001, WM_DESTROY = 0x0002, WM_MOVE = 0x0003, WM_SIZE = 0x0005,
  WM_ACTIVATE = 0x0006, WM_SETFOCUS = 0x0007, WM_KILLFOCUS = 0x0008, WM_ENABLE = 0x000A,
  WM_SETREDRAW = 0x000B, WM_SETTEXT = 0x000C, WM_GETTEXT = 0x000D, WM_GETTEXTLENGTH = 0x000E,
  WM_PAINT = 0x000F, WM_CLOSE = 0x0010, WM_QUIT = 0x0012, WM_ERASEBKGND = 0x0014,
  WM_SHOWWINDOW = 0x0018, WM_ACTIVATEAPP = 0x001C, WM_CANCELMODE = 0x001F, WM_SETCURSOR = 0x0020,
  WM_MOUSEACTIVATE = 0x0021, WM_GETMINMAXINFO = 0x0024, WM_WINDOWPOSCHANGING = 0x0046,
  WM_WINDOWPOSCHANGED = 0x0047, WM_CONTEXTMENU = 0x007B, WM_NCCREATE = 0x0081,
  WM_NCDESTROY = 0x0082, WM_NCCALCSIZE = 0x0083, WM_NCHITTEST = 0x0084, WM_NCPAINT = 0x0085,
  WM_NCACTIVATE = 0x0086, WM_GETDLGCODE = 0x0087, WM_NCMOUSEMOVE = 0x00A0,
  WM_NCLBUTTONDOWN = 0x00A1, WM_NCLBUTTONUP = 0x00A2, WM_NCLBUTTONDBLCLK = 0x00A3,
  WM_NCRBUTTONDOWN = 0x00A4, WM_NCRBUTTONUP = 0x00A5, WM_NCMBUTTONDOWN = 0x00A7,
  WM_NCMBUTTONUP = 0x00A8,
  // WM_KEYFIRST and WM_KEYLAST bound a range test or a PeekMessage filter. WM_KEYFIRST equals
  // WM_KEYDOWN, so the two can't both be case labels in one switch.
  WM_KEYFIRST = 0x0100, WM_KEYDOWN = 0x0100, WM_KEYUP = 0x0101, WM_CHAR = 0x0102,
  WM_SYSKEYDOWN = 0x0104, WM_SYSKEYUP = 0x0105, WM_SYSCHAR = 0x0106, WM_KEYLAST = 0x0108,
  WM_COMMAND = 0x0111, WM_SYSCOMMAND = 0x0112, WM_TIMER = 0x0113, WM_HSCROLL = 0x0114,
  WM_VSCROLL = 0x0115, WM_INITMENUPOPUP = 0x0117,
  // The range from WM_MOUSEFIRST to WM_MOUSELAST takes in the wheel but not the WM_NC mouse
  // messages, which lie at 0x00A0 and up, nor WM_MOUSELEAVE. A range test meant for all mouse
  // input needs those added.
  WM_MOUSEFIRST = 0x0200, WM_MOUSEMOVE = 0x0200, WM_LBUTTONDOWN = 0x0201, WM_LBUTTONUP = 0x0202,
  WM_LBUTTONDBLCLK = 0x0203, WM_RBUTTONDOWN = 0x0204, WM_RBUTTONUP = 0x0205,
  WM_RBUTTONDBLCLK = 0x0206, WM_MBUTTONDOWN = 0x0207, WM_MBUTTONUP = 0x0208,
  WM_MBUTTONDBLCLK = 0x0209, WM_MOUSEWHEEL = 0x020A, WM_MOUSELAST = 0x020A,
  WM_SIZING = 0x0214, WM_CAPTURECHANGED = 0x0215, WM_MOVING = 0x0216,
  WM_ENTERSIZEMOVE = 0x0231, WM_EXITSIZEMOVE = 0x0232, WM_MOUSELEAVE = 0x02A3,
  WM_CUT = 0x0300, WM_COPY = 0x0301, WM_PASTE = 0x0302, WM_CLEAR = 0x0303, WM_UNDO = 0x0304,
  // Private messages start here. The host API keeps the values below it for itself.
  WM_USER = 0x0400,
};

// ---- the class library's component messages -----------------------------------------------
enum : UINT {
  // Component messages run from 0xB000 to 0xB043 (offset 67), well short of CN_BASE at 0xBC00. New
  // ones must stay below that base or they would collide with reflected messages.
  CM_BASE = 0xB000,
  // The offsets are written out rather than counted by the compiler, so adding a line can't
  // renumber its neighbours. Give a new message the next free offset and leave the existing ones
  // alone.
  CM_ACTIVATE = CM_BASE + 0, CM_DEACTIVATE = CM_BASE + 1, CM_GOTFOCUS = CM_BASE + 2,
  CM_LOSTFOCUS = CM_BASE + 3, CM_CANCELMODE = CM_BASE + 4, CM_DIALOGKEY = CM_BASE + 5,
  CM_DIALOGCHAR = CM_BASE + 6, CM_FOCUSCHANGED = CM_BASE + 7, CM_PARENTFONTCHANGED = CM_BASE + 8,
  CM_PARENTCOLORCHANGED = CM_BASE + 9, CM_HITTEST = CM_BASE + 10, CM_VISIBLECHANGED = CM_BASE + 11,
  CM_ENABLEDCHANGED = CM_BASE + 12, CM_COLORCHANGED = CM_BASE + 13, CM_FONTCHANGED = CM_BASE + 14,
  CM_CURSORCHANGED = CM_BASE + 15, CM_CTL3DCHANGED = CM_BASE + 16,
  CM_PARENTCTL3DCHANGED = CM_BASE + 17, CM_TEXTCHANGED = CM_BASE + 18,
  CM_MOUSEENTER = CM_BASE + 19, CM_MOUSELEAVE = CM_BASE + 20, CM_MENUCHANGED = CM_BASE + 21,
  CM_APPKEYDOWN = CM_BASE + 22, CM_APPSYSCOMMAND = CM_BASE + 23, CM_BUTTONPRESSED = CM_BASE + 24,
  CM_SHOWINGCHANGED = CM_BASE + 25, CM_ENTER = CM_BASE + 26, CM_EXIT = CM_BASE + 27,
  CM_DESIGNHITTEST = CM_BASE + 28, CM_ICONCHANGED = CM_BASE + 29, CM_WANTSPECIALKEY = CM_BASE + 30,
  CM_INVOKEHELP = CM_BASE + 31, CM_WINDOWHOOK = CM_BASE + 32, CM_RELEASE = CM_BASE + 33,
  CM_SHOWHINTCHANGED = CM_BASE + 34, CM_PARENTSHOWHINTCHANGED = CM_BASE + 35,
  CM_SYSCOLORCHANGE = CM_BASE + 36, CM_WININICHANGE = CM_BASE + 37, CM_FONTCHANGE = CM_BASE + 38,
  CM_TIMECHANGE = CM_BASE + 39, CM_TABSTOPCHANGED = CM_BASE + 40, CM_UIACTIVATE = CM_BASE + 41,
  CM_UIDEACTIVATE = CM_BASE + 42, CM_DOCWINDOWACTIVATE = CM_BASE + 43,
  CM_CONTROLLISTCHANGE = CM_BASE + 44, CM_GETDATALINK = CM_BASE + 45, CM_CHILDKEY = CM_BASE + 46,
  CM_DRAG = CM_BASE + 47, CM_HINTSHOW = CM_BASE + 48, CM_DIALOGHANDLE = CM_BASE + 49,
  CM_ISTOOLCONTROL = CM_BASE + 50, CM_RECREATEWND = CM_BASE + 51, CM_INVALIDATE = CM_BASE + 52,
  CM_SYSFONTCHANGED = CM_BASE + 53, CM_CONTROLCHANGE = CM_BASE + 54, CM_CHANGED = CM_BASE + 55,
  CM_DOCKCLIENT = CM_BASE + 56, CM_UNDOCKCLIENT = CM_BASE + 57, CM_FLOAT = CM_BASE + 58,
  CM_BORDERCHANGED = CM_BASE + 59, CM_BIDIMODECHANGED = CM_BASE + 60,
  CM_PARENTBIDIMODECHANGED = CM_BASE + 61, CM_ALLCHILDRENFLIPPED = CM_BASE + 62,
  CM_ACTIONUPDATE = CM_BASE + 63, CM_ACTIONEXECUTE = CM_BASE + 64, CM_HINTSHOWPAUSE = CM_BASE + 65,
  CM_DOCKNOTIFICATION = CM_BASE + 66, CM_MOUSEWHEEL = CM_BASE + 67,
};

// ---- messages reflected to the control that owns the window --------------------------------
enum : UINT {
  // Adding this base to a window message gives its reflected twin, and subtracting it gives the
  // original back. 0xBC00 + 0x0400 is 0xC000, where the host API's registered messages begin, so
  // the scheme holds just for messages below WM_USER.
  CN_BASE = 0xBC00,
  // WM_COMMAND is 0x0111, so its reflected form is 0xBD11. The distinct value lets a control tell
  // a message sent back to it from one that its own children sent.
  CN_COMMAND = CN_BASE + WM_COMMAND, CN_HSCROLL = CN_BASE + WM_HSCROLL,
  CN_VSCROLL = CN_BASE + WM_VSCROLL, CN_KEYDOWN = CN_BASE + WM_KEYDOWN,
  CN_KEYUP = CN_BASE + WM_KEYUP, CN_CHAR = CN_BASE + WM_CHAR, CN_SYSKEYDOWN = CN_BASE + WM_SYSKEYDOWN,
  CN_SYSCHAR = CN_BASE + WM_SYSCHAR,
};

// ---- scroll bars ---------------------------------------------------------------------------
enum {
  // These pick a bar, while the values below are the codes a scroll message carries. The two sets
  // overlap (SB_HORZ and SB_LINEUP are both 0), so the meaning depends on which parameter holds
  // the value.
  SB_HORZ = 0, SB_VERT = 1, SB_CTL = 2, SB_BOTH = 3,
  // The vertical and horizontal names share values, so one switch can serve both directions, but
  // it can name just one of each pair as a case label.
  SB_LINEUP = 0, SB_LINELEFT = 0, SB_LINEDOWN = 1, SB_LINERIGHT = 1, SB_PAGEUP = 2,
  SB_PAGELEFT = 2, SB_PAGEDOWN = 3, SB_PAGERIGHT = 3, SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5,
  SB_TOP = 6, SB_LEFT = 6, SB_BOTTOM = 7, SB_RIGHT = 7, SB_ENDSCROLL = 8,
};
// Bits of TScrollInfo::fMask. SIF_ALL is 1 + 2 + 4 + 16 = 23: it leaves out SIF_DISABLENOSCROLL,
// which is an option and not a field to transfer, so a caller who wants it must add it.
enum { SIF_RANGE = 1, SIF_PAGE = 2, SIF_POS = 4, SIF_DISABLENOSCROLL = 8, SIF_TRACKPOS = 16,
       SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS };
// The two single-arrow values combine as bits: 1 | 2 = 3 disables both. Left and up share a value,
// as do right and down, since a bar has just one pair of arrows.
enum { ESB_ENABLE_BOTH = 0, ESB_DISABLE_LTUP = 1, ESB_DISABLE_RTDN = 2, ESB_DISABLE_BOTH = 3,
       ESB_DISABLE_LEFT = 1, ESB_DISABLE_RIGHT = 2, ESB_DISABLE_UP = 1, ESB_DISABLE_DOWN = 2 };

// The field order and widths match the host API's scroll record, so fields must not be moved or
// added.
struct TScrollInfo {
  // The record carries its own size, so a default-constructed one is already correctly marked.
  UINT cbSize = sizeof(TScrollInfo);
  // Says which of the other fields count. The default 0 selects none, so set the SIF_ bits before
  // passing the record on.
  UINT fMask = 0;
  Integer nMin = 0;
  Integer nMax = 0;
  UINT nPage = 0;
  Integer nPos = 0;
  // A full 32-bit position, whereas TWMScroll::Pos has just the 16 bits that fit in the message.
  // Long ranges must take the drag position from here.
  Integer nTrackPos = 0;
};

// ---- mouse and key state -------------------------------------------------------------------
enum { MK_LBUTTON = 0x0001, MK_RBUTTON = 0x0002, MK_SHIFT = 0x0004, MK_CONTROL = 0x0008,
       MK_MBUTTON = 0x0010 };
// One notch of a wheel, so a delta of -240 is two notches back. Finely stepped wheels report
// smaller amounts, which must be added up before dividing or they round to zero.
constexpr Integer WHEEL_DELTA = 120;

// Letters and digits have no names here because their key codes equal the ASCII codes of 'A' to
// 'Z' and '0' to '9'.
enum : Word {
  VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_CANCEL = 0x03, VK_MBUTTON = 0x04, VK_BACK = 0x08,
  VK_TAB = 0x09, VK_CLEAR = 0x0C, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
  VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14, VK_ESCAPE = 0x1B, VK_SPACE = 0x20,
  VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26,
  VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_SELECT = 0x29, VK_PRINT = 0x2A, VK_EXECUTE = 0x2B,
  VK_SNAPSHOT = 0x2C, VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_HELP = 0x2F,
  VK_LWIN = 0x5B, VK_RWIN = 0x5C, VK_APPS = 0x5D,
  // The unnumbered names count on from 0x60, so the key for digit n is VK_NUMPAD0 + n and
  // VK_NUMPAD9 is 0x69, just below VK_MULTIPLY.
  VK_NUMPAD0 = 0x60, VK_NUMPAD1, VK_NUMPAD2, VK_NUMPAD3, VK_NUMPAD4, VK_NUMPAD5, VK_NUMPAD6,
  VK_NUMPAD7, VK_NUMPAD8, VK_NUMPAD9, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SEPARATOR = 0x6C,
  VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F,
  // Consecutive up to VK_F12 = 0x7B, so the nth function key is VK_F1 + n - 1.
  VK_F1 = 0x70, VK_F2, VK_F3, VK_F4, VK_F5, VK_F6, VK_F7, VK_F8, VK_F9, VK_F10, VK_F11, VK_F12,
  VK_NUMLOCK = 0x90, VK_SCROLL = 0x91, VK_LSHIFT = 0xA0, VK_RSHIFT = 0xA1, VK_LCONTROL = 0xA2,
  VK_RCONTROL = 0xA3, VK_LMENU = 0xA4, VK_RMENU = 0xA5,
  // Punctuation keys of a US layout, by position, as the host API numbers them.
  VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD,
  VK_OEM_PERIOD = 0xBE, VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB, VK_OEM_5 = 0xDC,
  VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE, VK_OEM_102 = 0xE2,
};

// The Alt bit of a key message's KeyData (lParam).
constexpr LPARAM KF_ALTDOWN_LPARAM = 0x20000000;

// ---- dialog codes, hit tests, system commands, activation ----------------------------------
enum { DLGC_WANTARROWS = 0x0001, DLGC_WANTTAB = 0x0002, DLGC_WANTALLKEYS = 0x0004,
       // DLGC_WANTMESSAGE is the same bit as DLGC_WANTALLKEYS, so an answer can't tell them apart.
       // The codes are bits, and a control ORs together those that apply.
       DLGC_WANTMESSAGE = 0x0004, DLGC_HASSETSEL = 0x0008, DLGC_DEFPUSHBUTTON = 0x0010,
       DLGC_UNDEFPUSHBUTTON = 0x0020, DLGC_RADIOBUTTON = 0x0040, DLGC_WANTCHARS = 0x0080,
       DLGC_STATIC = 0x0100, DLGC_BUTTON = 0x2000 };

// Two results are negative, so a hit test must be kept in a signed type. Read as an unsigned word,
// HTTRANSPARENT would be 65535 and match nothing.
enum { HTERROR = -2, HTTRANSPARENT = -1, HTNOWHERE = 0, HTCLIENT = 1, HTCAPTION = 2,
       HTSYSMENU = 3, HTGROWBOX = 4, HTSIZE = 4, HTMENU = 5, HTHSCROLL = 6, HTVSCROLL = 7,
       HTMINBUTTON = 8, HTMAXBUTTON = 9, HTLEFT = 10, HTRIGHT = 11, HTTOP = 12, HTTOPLEFT = 13,
       HTTOPRIGHT = 14, HTBOTTOM = 15, HTBOTTOMLEFT = 16, HTBOTTOMRIGHT = 17, HTBORDER = 18,
       HTCLOSE = 20, HTHELP = 21 };

// The host API uses the low four bits of a system command itself, so mask with 0xFFF0 before
// comparing: 0xF008 becomes SC_SIZE.
enum { SC_SIZE = 0xF000, SC_MOVE = 0xF010, SC_MINIMIZE = 0xF020, SC_MAXIMIZE = 0xF030,
       SC_NEXTWINDOW = 0xF040, SC_PREVWINDOW = 0xF050, SC_CLOSE = 0xF060, SC_VSCROLL = 0xF070,
       SC_HSCROLL = 0xF080, SC_MOUSEMENU = 0xF090, SC_KEYMENU = 0xF100, SC_RESTORE = 0xF120,
       SC_DEFAULT = 0xF160 };

enum { MA_ACTIVATE = 1, MA_ACTIVATEANDEAT = 2, MA_NOACTIVATE = 3, MA_NOACTIVATEANDEAT = 4 };
// Travels in the low word of WM_ACTIVATE's WParam, so read it with WParamLo. Both active kinds are
// nonzero; compare with WA_INACTIVE unless the click matters.
enum { WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2 };

// WM_SIZE kinds, WM_SIZING edges.
enum { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2 };
// The same order as HTLEFT to HTBOTTOMRIGHT, nine lower: HTLEFT 10 matches WMSZ_LEFT 1 and
// HTBOTTOMRIGHT 17 matches WMSZ_BOTTOMRIGHT 8.
enum { WMSZ_LEFT = 1, WMSZ_RIGHT = 2, WMSZ_TOP = 3, WMSZ_TOPLEFT = 4, WMSZ_TOPRIGHT = 5,
       WMSZ_BOTTOM = 6, WMSZ_BOTTOMLEFT = 7, WMSZ_BOTTOMRIGHT = 8 };

// ---- window styles -------------------------------------------------------------------------
enum : uint32_t {
  // WS_OVERLAPPED is zero, so it can't be tested with &. A window is overlapped when neither
  // WS_POPUP nor WS_CHILD is set.
  WS_OVERLAPPED = 0x00000000, WS_POPUP = 0x80000000, WS_CHILD = 0x40000000,
  WS_MINIMIZE = 0x20000000, WS_VISIBLE = 0x10000000, WS_DISABLED = 0x08000000,
  WS_CLIPSIBLINGS = 0x04000000, WS_CLIPCHILDREN = 0x02000000, WS_MAXIMIZE = 0x01000000,
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together. Testing for a caption means comparing (Style
  // & WS_CAPTION) with WS_CAPTION, as a plain border also gives a nonzero result.
  WS_CAPTION = 0x00C00000, WS_BORDER = 0x00800000, WS_DLGFRAME = 0x00400000,
  WS_VSCROLL = 0x00200000, WS_HSCROLL = 0x00100000, WS_SYSMENU = 0x00080000,
  WS_THICKFRAME = 0x00040000, WS_SIZEBOX = 0x00040000, WS_GROUP = 0x00020000,
  // WS_TABSTOP and WS_MAXIMIZEBOX are the same bit, as are WS_GROUP and WS_MINIMIZEBOX. Which one
  // is meant depends on whether the window is a control or has a frame with a caption.
  WS_TABSTOP = 0x00010000, WS_MINIMIZEBOX = 0x00020000, WS_MAXIMIZEBOX = 0x00010000,
  WS_OVERLAPPEDWINDOW = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                        WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
};
// Extended styles live in a word of their own. Their bits reuse WS_ values (WS_EX_CONTROLPARENT
// equals WS_TABSTOP), so the two sets must not be mixed.
enum : uint32_t {
  WS_EX_DLGMODALFRAME = 0x00000001, WS_EX_TOPMOST = 0x00000008, WS_EX_TRANSPARENT = 0x00000020,
  WS_EX_TOOLWINDOW = 0x00000080, WS_EX_WINDOWEDGE = 0x00000100, WS_EX_CLIENTEDGE = 0x00000200,
  WS_EX_CONTEXTHELP = 0x00000400, WS_EX_RIGHT = 0x00001000, WS_EX_RTLREADING = 0x00002000,
  WS_EX_LEFTSCROLLBAR = 0x00004000, WS_EX_CONTROLPARENT = 0x00010000,
  WS_EX_STATICEDGE = 0x00020000, WS_EX_APPWINDOW = 0x00040000,
};
enum : uint32_t {
  CS_VREDRAW = 0x0001, CS_HREDRAW = 0x0002, CS_DBLCLKS = 0x0008, CS_OWNDC = 0x0020,
  CS_CLASSDC = 0x0040, CS_PARENTDC = 0x0080, CS_NOCLOSE = 0x0200, CS_SAVEBITS = 0x0800,
};

// ---- ShowWindow, SetWindowPos, RedrawWindow, ScrollWindowEx --------------------------------
enum { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_NORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3,
       SW_MAXIMIZE = 3, SW_SHOWNOACTIVATE = 4, SW_SHOW = 5, SW_MINIMIZE = 6,
       SW_SHOWMINNOACTIVE = 7, SW_SHOWNA = 8, SW_RESTORE = 9 };
enum : UINT {
  // Most of the low flags switch something off, so passing 0 moves, sizes, restacks and activates
  // at once. A pure resize needs SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE = 0x0016.
  SWP_NOSIZE = 0x0001, SWP_NOMOVE = 0x0002, SWP_NOZORDER = 0x0004, SWP_NOREDRAW = 0x0008,
  SWP_NOACTIVATE = 0x0010, SWP_FRAMECHANGED = 0x0020, SWP_SHOWWINDOW = 0x0040,
  SWP_HIDEWINDOW = 0x0080, SWP_NOCOPYBITS = 0x0100, SWP_NOOWNERZORDER = 0x0200,
};
// SetWindowPos's insert-after values besides a real window.
constexpr HWND HWND_TOP = 0;
constexpr HWND HWND_BOTTOM = 1;
// HWND is unsigned, so -1 turns into the highest value. Compare with the constant, as a test for
// less than zero is never true.
constexpr HWND HWND_TOPMOST = static_cast<HWND>(-1);
constexpr HWND HWND_NOTOPMOST = static_cast<HWND>(-2);

enum : UINT {
  RDW_INVALIDATE = 0x0001, RDW_INTERNALPAINT = 0x0002, RDW_ERASE = 0x0004, RDW_VALIDATE = 0x0008,
  RDW_NOINTERNALPAINT = 0x0010, RDW_NOERASE = 0x0020, RDW_NOCHILDREN = 0x0040,
  RDW_ALLCHILDREN = 0x0080, RDW_UPDATENOW = 0x0100, RDW_ERASENOW = 0x0200, RDW_FRAME = 0x0400,
  RDW_NOFRAME = 0x0800,
};
// Flags for scrolling, despite sharing the SW_ prefix with the ShowWindow commands. SW_INVALIDATE
// and SW_SHOWMINIMIZED are both 2.
enum : UINT { SW_SCROLLCHILDREN = 0x0001, SW_INVALIDATE = 0x0002, SW_ERASE = 0x0004 };

// PeekMessage.
enum : UINT { PM_NOREMOVE = 0, PM_REMOVE = 1, PM_NOYIELD = 2 };

// SystemParametersInfo, GetSystemMetrics.
enum : UINT { SPI_GETWORKAREA = 0x0030, SPI_GETWHEELSCROLLLINES = 0x0068 };
enum {
  // Indexes with gaps, not flags, so they can be neither combined nor looped over.
  SM_CXSCREEN = 0, SM_CYSCREEN = 1, SM_CXVSCROLL = 2, SM_CYHSCROLL = 3, SM_CYCAPTION = 4,
  SM_CXBORDER = 5, SM_CYBORDER = 6, SM_CXDLGFRAME = 7, SM_CYDLGFRAME = 8, SM_CYVTHUMB = 9,
  SM_CXHTHUMB = 10, SM_CXICON = 11, SM_CYICON = 12, SM_CXCURSOR = 13, SM_CYCURSOR = 14,
  SM_CYMENU = 15, SM_CXFULLSCREEN = 16, SM_CYFULLSCREEN = 17, SM_CYVSCROLL = 20,
  SM_CXHSCROLL = 21, SM_CXMIN = 28, SM_CYMIN = 29, SM_CXSIZE = 30, SM_CYSIZE = 31,
  SM_CXFRAME = 32, SM_CYFRAME = 33, SM_CXDOUBLECLK = 36, SM_CYDOUBLECLK = 37,
  SM_CXEDGE = 45, SM_CYEDGE = 46, SM_CYSMCAPTION = 51, SM_CXDRAG = 68, SM_CYDRAG = 69,
  SM_MOUSEWHEELPRESENT = 75,
};

// Clipboard formats (CF_BITMAP is the graphics layer's).
enum : UINT { CF_TEXT = 1, CF_UNICODETEXT = 13 };

// ---- the message record and the crackers the controls read ---------------------------------
struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  // Where a handler leaves its answer. It starts at 0, which is what the sender gets if nobody
  // sets it.
  LRESULT Result = 0;

  Word WParamLo() const { return LoWord(WParam); }
  Word WParamHi() const { return HiWord(WParam); }
  // Unsigned, unlike GetXLParam: a mouse X of -5 reads as 65531 here. Use the signed functions for
  // coordinates.
  Word LParamLo() const { return LoWord(static_cast<NativeUInt>(LParam)); }
  Word LParamHi() const { return HiWord(static_cast<NativeUInt>(LParam)); }
};

// A queued message as the message loop sees it.
struct TMsg {
  HWND hwnd = 0;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  uint32_t time = 0;
  TPoint pt{0, 0};
};

// Views over a TMessage, as the class library's message records.
struct TWMKey {
  // A reference, so the view is valid just as long as the message it was made from, and writes
  // through it reach every later reader of that message.
  TMessage& M;
  Word CharCode() const { return LoWord(M.WParam); }
  // Replaces the whole of WParam, not just its low word, so any higher bits are cleared.
  void SetCharCode(Word C) { M.WParam = C; }
  LPARAM KeyData() const { return M.LParam; }
};
struct TWMMouse {
  TMessage& M;
  Integer Keys() const { return static_cast<Integer>(M.WParam); }
  SmallInt XPos() const { return GetXLParam(M.LParam); }
  SmallInt YPos() const { return GetYLParam(M.LParam); }
  TPoint Pos() const { return LParamToPoint(M.LParam); }
};
struct TWMMouseWheel {
  TMessage& M;
  Integer Keys() const { return LoWord(M.WParam); }
  // The cast from Word to SmallInt brings back the sign: 0xFF88 becomes -120, one notch back.
  SmallInt WheelDelta() const { return static_cast<SmallInt>(HiWord(M.WParam)); }
  SmallInt XPos() const { return GetXLParam(M.LParam); }  // screen coordinates
  SmallInt YPos() const { return GetYLParam(M.LParam); }
};
struct TWMScroll {
  TMessage& M;
  Integer ScrollCode() const { return LoWord(M.WParam); }
  // Sign-extended from 16 bits, so a position of 40000 arrives as -25536.
  Integer Pos() const { return static_cast<SmallInt>(HiWord(M.WParam)); }
  HWND ScrollBar() const { return static_cast<HWND>(M.LParam); }
};
struct TWMSize {
  TMessage& M;
  Integer SizeType() const { return static_cast<Integer>(M.WParam); }
  // Sizes are taken as unsigned words, so 40000 stays 40000 where a coordinate would turn
  // negative.
  Integer Width() const { return LoWord(static_cast<NativeUInt>(M.LParam)); }
  Integer Height() const { return HiWord(static_cast<NativeUInt>(M.LParam)); }
};

// WM_NCCALCSIZE's parameters: rgrc[0] is the window rectangle on entry (in the parent's
// coordinates) and the client rectangle on return.
struct TNCCalcSizeParams {
  // The host API fills all three only when WParam is nonzero. Otherwise LParam points to a single
  // rectangle, and touching rgrc[1] or rgrc[2] would run past it.
  TRect rgrc[3];
};
// WM_GETMINMAXINFO.
struct TMinMaxInfo {
  TPoint ptReserved, ptMaxSize, ptMaxPosition, ptMinTrackSize, ptMaxTrackSize;
};
