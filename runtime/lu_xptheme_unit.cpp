// The theme adapter's unit initialization and finalization. They hand the adapter the window
// layer's DC functions, so they live apart from the adapter itself: code that only draws on
// bitmaps links the adapter without the window layer.
#include "platform/ui/winapi.h"
#include "runtime/lu_xptheme.h"

void InitializeXPThemeUnit() {
  if (XPTheme) return;
  TzoThemeSystem System = HostThemeSystem();
  System.GetWindowDC = [](HWND Wnd) { return GetWindowDC(Wnd); };
  System.ReleaseDC = [](HWND Wnd, HDC DC) { ReleaseDC(Wnd, DC); };
  System.GetWindowBounds = [](HWND Wnd) {
    TRect R;
    if (!GetWindowRect(Wnd, R)) return TRect{};
    return Rect(0, 0, R.Width(), R.Height());
  };
  XPTheme = New<TzoXPTheme>(std::move(System));
}

void FinalizeXPThemeUnit() { FreeAndNil(XPTheme); }
