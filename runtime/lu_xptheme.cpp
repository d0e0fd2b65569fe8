// The theme adapter: the probe, the theme handles and the themed edit-button painters.
#include "runtime/lu_xptheme.h"

#include "platform/classes/typinfo.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/gdiobjects.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/imagelist.h"

// Draws edit buttons through the host's visual-styles library when it is present. The constructor
// probes the host through FSystem and keeps the module and the entry points it finds, and the
// later calls test those pointers before use. The button painters funnel into PaintPart, which
// reopens the theme in the slot passed to it, checks the part, paints the background and then lets
// a callback draw on top. The slots hold one handle each between paints, and the destructor must
// close them before the module goes.
TzoXPTheme* XPTheme = nullptr;
// The adapter does not consult this flag: its painters answer from the probe and the theme alone,
// so callers have to test it themselves.
bool UseXPThemes = false;

TzoThemeSystem HostThemeSystem() {
  // No host call answers here: there is no version 5.1 and there are no such libraries to
  // load, so every test of the probe fails and the adapter stays unavailable.
  return TzoThemeSystem{};
}

TClass TzoXPTheme::StaticClass() {
  static TClass C = TClassBuilder<TzoXPTheme>("TzoXPTheme", TObject::StaticClass()).Build();
  return C;
}

namespace {

// F must be a function pointer type matching the export, since the cast checks nothing. A null
// module, or a host without GetProcAddress, yields nullptr, which the callers test for.
template <class F>
F Lookup(const TzoThemeSystem& S, HMODULE Module, const char* Name) {
  if (!Module || !S.GetProcAddress) return nullptr;
  return reinterpret_cast<F>(S.GetProcAddress(Module, Name));
}

}  // namespace

// System is moved from here, so the body must read FSystem.
TzoXPTheme::TzoXPTheme(TzoThemeSystem System) : FSystem(std::move(System)) {
  uint32_t Major = 0, Minor = 0;
  // Each function is tested before it is called, because calling an empty std::function throws.
  // The match is exact: 5.2 and 6.1 both fail.
  FVersionOK = FSystem.GetVersion && FSystem.GetVersion(Major, Minor) && Major == 5 && Minor == 1;

  // The common-controls test: the library loads, exports DllGetVersion, and the call succeeds
  // with a major version above 5. The library is freed again.
  if (FSystem.LoadLibrary) {
    if (HMODULE CC = FSystem.LoadLibrary("comctl32.dll")) {
      if (auto GetVer = Lookup<TDllGetVersionProc>(FSystem, CC, "DllGetVersion")) {
        TDllVersionInfo Info;
        // Info arrives with cbSize already filled by its initializer. Major version 5 fails, 6
        // passes.
        FCommonControlsOK = GetVer(&Info) == S_OK && Info.dwMajorVersion > 5;
      }
      if (FSystem.FreeLibrary) FSystem.FreeLibrary(CC);
    }
    // Loaded even when the version test failed, so FModule can be set while IsAvailable is False;
    // the destructor frees it in either case.
    FModule = FSystem.LoadLibrary("uxtheme.dll");
  }
  FLibraryLoaded = FModule != nullptr;
  // The entry points keep their nullptr initializers on this path.
  if (!FLibraryLoaded) return;
  FIsThemeActive = Lookup<TIsThemeActiveProc>(FSystem, FModule, "IsThemeActive");
  FIsAppThemed = Lookup<TIsAppThemedProc>(FSystem, FModule, "IsAppThemed");
  FOpenThemeData = Lookup<TOpenThemeDataProc>(FSystem, FModule, "OpenThemeData");
  FCloseThemeData = Lookup<TCloseThemeDataProc>(FSystem, FModule, "CloseThemeData");
  FDrawThemeBackground = Lookup<TDrawThemeBackgroundProc>(FSystem, FModule, "DrawThemeBackground");
  FDrawThemeParentBackground =
      Lookup<TDrawThemeParentBackgroundProc>(FSystem, FModule, "DrawThemeParentBackground");
  FIsThemeBackgroundPartiallyTransparent = Lookup<TIsThemeBackgroundPartiallyTransparentProc>(
      FSystem, FModule, "IsThemeBackgroundPartiallyTransparent");
  FIsThemePartDefined = Lookup<TIsThemePartDefinedProc>(FSystem, FModule, "IsThemePartDefined");
  FDrawThemeEdge = Lookup<TDrawThemeEdgeProc>(FSystem, FModule, "DrawThemeEdge");
  FDrawThemeText = Lookup<TDrawThemeTextProc>(FSystem, FModule, "DrawThemeText");
  FDrawThemeIcon = Lookup<TDrawThemeIconProc>(FSystem, FModule, "DrawThemeIcon");
}

// The handles go first: FCloseThemeData points into the library that FreeLibrary unloads.
TzoXPTheme::~TzoXPTheme() {
  CloseTheme(FButtonTheme);
  CloseTheme(FComboBoxTheme);
  CloseTheme(FSpinTheme);
  if (FModule && FSystem.FreeLibrary) FSystem.FreeLibrary(FModule);
  FModule = nullptr;
}

// The slot is cleared through the reference even when there is no close entry, so a second call on
// it does nothing.
void TzoXPTheme::CloseTheme(HTHEME& Slot) {
  if (Slot && FCloseThemeData) FCloseThemeData(Slot);
  Slot = nullptr;
}

bool TzoXPTheme::IsThemeActive() const {
  return IsAvailable() && FIsThemeActive && FIsThemeActive();
}

bool TzoXPTheme::IsThemed() const {
  return IsAvailable() && FIsAppThemed && FIsAppThemed() && IsThemeActive() && FCommonControlsOK;
}

// Closing first keeps a slot from losing a handle it still holds. After a failed open the slot is
// nullptr, not the previous theme.
bool TzoXPTheme::OpenTheme(HWND Wnd, const WideString& ClassName, HTHEME& Slot) {
  CloseTheme(Slot);
  if (IsAvailable() && FOpenThemeData) Slot = FOpenThemeData(Wnd, ClassName.c_str());
  return Slot != nullptr;
}

void TzoXPTheme::DrawBackground(HWND Wnd, HTHEME Theme, HDC DC, const TRect& ClipRect,
                                const TRect& Rect, Integer State, Integer Part) {
  if (!IsThemed()) return;
  HDC UseDC = DC;
  if (!UseDC && FSystem.GetWindowDC) UseDC = FSystem.GetWindowDC(Wnd);
  if (!UseDC) return;
  try {
    // The parent goes first, so that it shows through the transparent pixels of the part painted
    // over it.
    if (FIsThemeBackgroundPartiallyTransparent &&
        FIsThemeBackgroundPartiallyTransparent(Theme, Part, State) && FDrawThemeParentBackground)
      FDrawThemeParentBackground(Wnd, UseDC, &Rect);
    if (FDrawThemeBackground) FDrawThemeBackground(Theme, UseDC, Part, State, &Rect, &ClipRect);
  } catch (...) {
    // The test is on the parameter DC, not UseDC: a DC handed in by the caller stays with the
    // caller.
    if (!DC && FSystem.ReleaseDC) FSystem.ReleaseDC(Wnd, UseDC);
    throw;
  }
  if (!DC && FSystem.ReleaseDC) FSystem.ReleaseDC(Wnd, UseDC);
}

bool TzoXPTheme::PaintPart(HWND Wnd, const char16_t* ClassName, HTHEME& Slot, Integer Part,
                           const TRect& Rect, Integer State,
                           const std::function<void(HDC)>& Extra) {
  if (!IsAvailable()) return false;
  if (!OpenTheme(Wnd, ClassName, Slot)) return false;
  if (!FIsThemePartDefined || !FIsThemePartDefined(Slot, Part, 0)) return false;
  const TRect Whole = FSystem.GetWindowBounds ? FSystem.GetWindowBounds(Wnd) : Rect;
  // Painter states count from 0 and theme states from 1, so tbsPressed (2) is passed as 3.
  // DrawBackground takes State before Part, the reverse of the library's entries.
  DrawBackground(Wnd, Slot, nullptr, Whole, Rect, State + 1, Part);
  // DrawBackground has released its own DC by now, so Extra draws over the finished background on
  // a DC obtained afresh.
  if (Extra && FSystem.GetWindowDC) {
    if (HDC DC = FSystem.GetWindowDC(Wnd)) {
      try {
        Extra(DC);
      } catch (...) {
        if (FSystem.ReleaseDC) FSystem.ReleaseDC(Wnd, DC);
        throw;
      }
      if (FSystem.ReleaseDC) FSystem.ReleaseDC(Wnd, DC);
    }
  }
  return true;
}

bool TzoXPTheme::DrawComboButton(HWND Wnd, const TRect& Rect, Integer State) {
  return PaintPart(Wnd, u"COMBOBOX", FComboBoxTheme, 1, Rect, State, nullptr);
}

// The dots as DrawEditButton places them for an ellipsis button, in the default pen (black;
// clGrayText when disabled), one pixel lower when pressed.
bool TzoXPTheme::DrawEllipsisButton(HWND Wnd, const TRect& Rect, Integer State) {
  // Capturing by reference works because PaintPart runs the callback before it returns.
  return PaintPart(Wnd, u"BUTTON", FButtonTheme, 1, Rect, State, [&](HDC DC) {
    const Integer W = Rect.Width(), H = Rect.Height();
    const Integer CX = (W - 2) / 2;
    const Integer CY = (H - 4) / 2 + 1 + (State == tbsPressed ? 1 : 0);
    // With W = 17, CX is 7 and S is 2, so the dots start at 3, 7 and 11; with W = 16, S is 1 and
    // they start at 4, 7 and 10.
    const Integer S = W < 17 ? 1 : 2;
    DC->Pen()->SetColor(State == tbsDisabled ? clGrayText : clBlack);
    const Integer Y = Rect.Top + CY;
    for (Integer X : {Rect.Left + CX - S - 2, Rect.Left + CX, Rect.Left + CX + S + 2})
      DC->Rectangle(X, Y, X + 2, Y + 2);
    DC->Pen()->SetColor(clBlack);
  });
}

// The glyph, centred (one pixel lower when pressed), through DrawThemeIcon from a temporary
// image list holding it masked with its transparent colour.
bool TzoXPTheme::DrawGlyphButton(HWND Wnd, const TRect& Rect, Integer State, TBitmap* Glyph) {
  return PaintPart(Wnd, u"BUTTON", FButtonTheme, 1, Rect, State, [&](HDC DC) {
    // Without a glyph the button keeps its plain themed background.
    if (!Glyph || Glyph->Empty() || !FDrawThemeIcon) return;
    TOwnedPtr<TImageList> List(New<TImageList>(nullptr, Glyph->Width(), Glyph->Height()));
    List->AddMasked(Glyph, Glyph->TransparentColor());
    // A 16-pixel glyph in a 20-pixel button starts 2 pixels in; in a 10-pixel button it starts at
    // -3 and sticks out on both sides.
    const Integer X = Rect.Left + (Rect.Width() - Glyph->Width()) / 2;
    const Integer Y = Rect.Top + (Rect.Height() - Glyph->Height()) / 2 + (State == tbsPressed ? 1 : 0);
    const TRect IconRect = Bounds(X, Y, Glyph->Width(), Glyph->Height());
    // FButtonTheme is the handle PaintPart has just opened. Index 0 is the one image added above.
    FDrawThemeIcon(FButtonTheme, DC, 1, State + 1, &IconRect, List.get(), 0);
  });
}

bool TzoXPTheme::DrawSpinUpButton(HWND Wnd, const TRect& Rect, Integer State) {
  return PaintPart(Wnd, u"SPIN", FSpinTheme, 1, Rect, State, nullptr);
}

// Shares FSpinTheme with the up button; part 2 instead of 1 selects the other arrow.
bool TzoXPTheme::DrawSpinDownButton(HWND Wnd, const TRect& Rect, Integer State) {
  return PaintPart(Wnd, u"SPIN", FSpinTheme, 2, Rect, State, nullptr);
}
