// The theme adapter: a thin layer over the host's optional visual-styles library, which can
// paint edit buttons in the themed look while the switch UseXPThemes allows it.
//
// The adapter probes the host once, when it is made: the system version must be exactly 5.1,
// the common-controls library must report a major version above 5, and the visual-styles
// library must load; its entry points are looked up by name and a missing one disables only
// the step that needs it. This system has none of these libraries, so the adapter reports
// unavailable and every themed painter answers False: the edits then paint their buttons with
// DrawEditButton (runtime/lu_rtm_draw.h). The probe goes through TzoThemeSystem, so a caller
// (or a test) can hand the adapter another host.
#pragma once

#include <functional>

#include "platform/classes/object.h"
#include "platform/graphics/canvas.h"
#include "platform/rtl/types.h"

class TBitmap;
class TCustomImageList;
// A window id of the window layer (platform/ui/messages.h).
using HWND = NativeUInt;

using HTHEME = void*;
using HMODULE = void*;
using HRESULT = int32_t;
constexpr HRESULT S_OK = 0;

// The visual-styles library's entry points as the adapter calls them.
using TIsThemeActiveProc = bool (*)();
using TIsAppThemedProc = bool (*)();
using TOpenThemeDataProc = HTHEME (*)(HWND Wnd, const char16_t* ClassList);
using TCloseThemeDataProc = HRESULT (*)(HTHEME Theme);
using TDrawThemeBackgroundProc = HRESULT (*)(HTHEME Theme, HDC DC, Integer PartId, Integer StateId,
                                             const TRect* Rect, const TRect* ClipRect);
using TDrawThemeParentBackgroundProc = HRESULT (*)(HWND Wnd, HDC DC, const TRect* Rect);
using TIsThemeBackgroundPartiallyTransparentProc = bool (*)(HTHEME Theme, Integer PartId,
                                                            Integer StateId);
using TIsThemePartDefinedProc = bool (*)(HTHEME Theme, Integer PartId, Integer StateId);
using TDrawThemeEdgeProc = HRESULT (*)(HTHEME Theme, HDC DC, Integer PartId, Integer StateId,
                                       const TRect* DestRect, UINT Edge, UINT Flags,
                                       TRect* ContentRect);
using TDrawThemeTextProc = HRESULT (*)(HTHEME Theme, HDC DC, Integer PartId, Integer StateId,
                                       const char16_t* Text, Integer CharCount, UINT TextFlags,
                                       UINT TextFlags2, const TRect* Rect);
using TDrawThemeIconProc = HRESULT (*)(HTHEME Theme, HDC DC, Integer PartId, Integer StateId,
                                       const TRect* Rect, TCustomImageList* ImageList,
                                       Integer ImageIndex);
// The common-controls library's version call.
struct TDllVersionInfo {
  uint32_t cbSize = sizeof(TDllVersionInfo);
  uint32_t dwMajorVersion = 0;
  uint32_t dwMinorVersion = 0;
  uint32_t dwBuildNumber = 0;
  uint32_t dwPlatformID = 0;
};
using TDllGetVersionProc = HRESULT (*)(TDllVersionInfo* Info);

// The host as the adapter sees it. An empty function answers "no" (version False, no module,
// no entry point, no window DC).
struct TzoThemeSystem {
  // Major and minor version of the operating system (GetVersionEx).
  std::function<bool(uint32_t& Major, uint32_t& Minor)> GetVersion;
  std::function<HMODULE(const String& Name)> LoadLibrary;
  std::function<void*(HMODULE Module, const String& Name)> GetProcAddress;
  std::function<void(HMODULE Module)> FreeLibrary;
  // The window DC of a window and its release; the window rectangle in window coordinates.
  std::function<HDC(HWND Wnd)> GetWindowDC;
  std::function<void(HWND Wnd, HDC DC)> ReleaseDC;
  std::function<TRect(HWND Wnd)> GetWindowBounds;
};
// This system: no version answer and no libraries, so the theme is never available. The
// window functions are left empty; the unit initialization supplies the window layer's.
TzoThemeSystem HostThemeSystem();

// Themed painter states.
enum : Integer { tbsNormal = 0, tbsHot = 1, tbsPressed = 2, tbsDisabled = 3 };

class TzoXPTheme : public TObject {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // Probes the host: the version test, the common-controls test (the library is freed
  // again), then loads "uxtheme.dll" and looks up its entry points.
  explicit TzoXPTheme(TzoThemeSystem System = HostThemeSystem());
  // Closes every theme handle and frees the library.
  ~TzoXPTheme() override;

  // The version test passed and the library is loaded.
  bool IsAvailable() const { return FVersionOK && FLibraryLoaded; }
  bool IsThemeActive() const;
  // Available, the application is themed, the theme is active and common controls passed.
  bool IsThemed() const;
  bool VersionOK() const { return FVersionOK; }
  bool CommonControlsOK() const { return FCommonControlsOK; }

  // Closes what Slot held, then opens ClassName's theme for Wnd when available; answers
  // whether a handle was obtained.
  bool OpenTheme(HWND Wnd, const WideString& ClassName, HTHEME& Slot);
  // Only when themed: the parent background when the part is partly transparent in State,
  // then the part's background in Rect clipped to ClipRect. DC nullptr: Wnd's window DC,
  // obtained and released here.
  void DrawBackground(HWND Wnd, HTHEME Theme, HDC DC, const TRect& ClipRect, const TRect& Rect,
                      Integer State, Integer Part);

  // The themed edit-button painters: Rect in window coordinates of the edit Wnd, State one of
  // tbs...; each answers whether the theme defines the part (False at once when the adapter
  // is not available).
  bool DrawComboButton(HWND Wnd, const TRect& Rect, Integer State);
  bool DrawEllipsisButton(HWND Wnd, const TRect& Rect, Integer State);
  bool DrawGlyphButton(HWND Wnd, const TRect& Rect, Integer State, TBitmap* Glyph);
  bool DrawSpinUpButton(HWND Wnd, const TRect& Rect, Integer State);
  bool DrawSpinDownButton(HWND Wnd, const TRect& Rect, Integer State);

 private:
  // Opens the class's theme, checks the part in state 0, paints its background in State + 1
  // clipped to the whole window; Extra then draws on the window DC.
  bool PaintPart(HWND Wnd, const char16_t* ClassName, HTHEME& Slot, Integer Part,
                 const TRect& Rect, Integer State, const std::function<void(HDC)>& Extra);
  void CloseTheme(HTHEME& Slot);

  TzoThemeSystem FSystem;
  bool FVersionOK = false;
  bool FLibraryLoaded = false;
  bool FCommonControlsOK = false;
  HMODULE FModule = nullptr;
  TIsThemeActiveProc FIsThemeActive = nullptr;
  TIsAppThemedProc FIsAppThemed = nullptr;
  TOpenThemeDataProc FOpenThemeData = nullptr;
  TCloseThemeDataProc FCloseThemeData = nullptr;
  TDrawThemeBackgroundProc FDrawThemeBackground = nullptr;
  TDrawThemeParentBackgroundProc FDrawThemeParentBackground = nullptr;
  TIsThemeBackgroundPartiallyTransparentProc FIsThemeBackgroundPartiallyTransparent = nullptr;
  TIsThemePartDefinedProc FIsThemePartDefined = nullptr;
  TDrawThemeEdgeProc FDrawThemeEdge = nullptr;
  TDrawThemeTextProc FDrawThemeText = nullptr;
  TDrawThemeIconProc FDrawThemeIcon = nullptr;
  HTHEME FButtonTheme = nullptr;
  HTHEME FComboBoxTheme = nullptr;
  HTHEME FSpinTheme = nullptr;
};

// The shared adapter, made by the unit initialization and freed by its finalization.
extern TzoXPTheme* XPTheme;
// Whether edits try the themed painters first (and native borders lose their shadow,
// buttons always hot-track). False at start; nothing in the suite sets it.
extern bool UseXPThemes;

// The unit's initialization and finalization, for the program's unit table: the first makes
// XPTheme on this host with the window layer's DC functions, the second frees it.
void InitializeXPThemeUnit();
void FinalizeXPThemeUnit();
