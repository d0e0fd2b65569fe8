/*
 * Resolves colour values and converts them to and from text, using two constant tables. One is
 * indexed by system colour number and serves GetSysColor and ColorToRGB; the other pairs values
 * with identifiers and is scanned from the front by ColorToIdent, IdentToColor and GetColorValues.
 * ColorToString and StringToColor try the identifiers first and fall back to a number.
 * TypeInfo_TColor registers the same two lookups, so streamed names and converted names agree.
 */
#include "platform/graphics/colors.h"

#include <array>

#include "platform/classes/typinfo.h"
#include "platform/rtl/format.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/strings.h"

namespace {

// A classic light desktop look; index = system colour index. Values are $00BBGGRR.
constexpr std::array<COLORREF, COLOR_ENDCOLORS + 1> kSysColors = {
    RGB(0xC8, 0xC8, 0xC8),  // COLOR_SCROLLBAR
    RGB(0x3A, 0x6E, 0xA5),  // COLOR_BACKGROUND
    RGB(0x0A, 0x24, 0x6A),  // COLOR_ACTIVECAPTION
    RGB(0x80, 0x80, 0x80),  // COLOR_INACTIVECAPTION
    RGB(0xD4, 0xD0, 0xC8),  // COLOR_MENU
    RGB(0xFF, 0xFF, 0xFF),  // COLOR_WINDOW
    RGB(0x00, 0x00, 0x00),  // COLOR_WINDOWFRAME
    RGB(0x00, 0x00, 0x00),  // COLOR_MENUTEXT
    RGB(0x00, 0x00, 0x00),  // COLOR_WINDOWTEXT
    RGB(0xFF, 0xFF, 0xFF),  // COLOR_CAPTIONTEXT
    RGB(0xD4, 0xD0, 0xC8),  // COLOR_ACTIVEBORDER
    RGB(0xD4, 0xD0, 0xC8),  // COLOR_INACTIVEBORDER
    RGB(0x80, 0x80, 0x80),  // COLOR_APPWORKSPACE
    RGB(0x0A, 0x24, 0x6A),  // COLOR_HIGHLIGHT
    RGB(0xFF, 0xFF, 0xFF),  // COLOR_HIGHLIGHTTEXT
    RGB(0xD4, 0xD0, 0xC8),  // COLOR_BTNFACE
    RGB(0x80, 0x80, 0x80),  // COLOR_BTNSHADOW
    RGB(0x80, 0x80, 0x80),  // COLOR_GRAYTEXT
    RGB(0x00, 0x00, 0x00),  // COLOR_BTNTEXT
    RGB(0xD4, 0xD0, 0xC8),  // COLOR_INACTIVECAPTIONTEXT
    RGB(0xFF, 0xFF, 0xFF),  // COLOR_BTNHIGHLIGHT
    RGB(0x40, 0x40, 0x40),  // COLOR_3DDKSHADOW
    RGB(0xD4, 0xD0, 0xC8),  // COLOR_3DLIGHT
    RGB(0x00, 0x00, 0x00),  // COLOR_INFOTEXT
    RGB(0xFF, 0xFF, 0xE1),  // COLOR_INFOBK
    RGB(0xB5, 0xB5, 0xB5),  // 25, unused by the API
    RGB(0x00, 0x00, 0x80),  // COLOR_HOTLIGHT
    RGB(0xA6, 0xCA, 0xF0),  // COLOR_GRADIENTACTIVECAPTION
    RGB(0xC0, 0xC0, 0xC0),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(0x0A, 0x24, 0x6A),  // COLOR_MENUHILIGHT
    RGB(0xD4, 0xD0, 0xC8),  // COLOR_MENUBAR
};

// Both lookups stop at the first match, so each value needs a single row to turn back into one
// predictable name. clLtGray and clDkGray have the values of clSilver and clGray and no row of
// their own.
struct TColorIdent {
  TColor Value;
  const char* Name;
};

// The identifier table in the order GetColorValues walks it: the standard colours first, then
// the system colours and the two special values in alphabetical order.
constexpr TColorIdent kColorIdents[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"},
    {clMenu, "clMenu"},
    {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"},
    {clNone, "clNone"},
    {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
};

}  // namespace

COLORREF GetSysColor(Integer index) {
  // The table has COLOR_ENDCOLORS + 1 entries, so 30 is the last valid index.
  if (index < 0 || index > COLOR_ENDCOLORS) return 0;
  return kSysColors[static_cast<size_t>(index)];
}

COLORREF ColorToRGB(TColor color) {
  // The system flag is the sign bit, so a negative value means a system colour and its low byte is
  // the index: clBtnFace is $8000000F and reads entry 15. A negative value with another low byte,
  // such as -1 (index 255), comes back black.
  if (color < 0) return GetSysColor(color & 0xFF);
  return static_cast<COLORREF>(color);
}

bool ColorToIdent(Integer color, String& ident) {
  for (const auto& c : kColorIdents) {
    // The whole value is compared, system flag included, and ident is left alone when nothing
    // matches.
    if (c.Value == color) {
      ident = c.Name;
      return true;
    }
  }
  return false;
}

bool IdentToColor(const String& ident, Integer& color) {
  for (const auto& c : kColorIdents) {
    if (SameText(ident, c.Name)) {
      color = c.Value;
      return true;
    }
  }
  return false;
}

String ColorToString(TColor color) {
  String s;
  if (ColorToIdent(color, s)) return s;
  // The step through uint32_t keeps a system colour from being sign-extended to 64 bits: index 25,
  // which has no identifier, gives $80000019 and not sixteen digits.
  return Format("$%.8x", {static_cast<Int64>(static_cast<uint32_t>(color))});
}

TColor StringToColor(const String& s) {
  Integer c;
  // c has no value until IdentToColor succeeds, so it may be read only on that path; an error from
  // StrToInt passes to the caller.
  if (IdentToColor(s, c)) return c;
  return static_cast<TColor>(StrToInt(s));
}

void GetColorValues(const std::function<void(const String&)>& proc) {
  for (const auto& c : kColorIdents) proc(c.Name);
}

const TTypeInfo* TypeInfo_TColor() {
  // Built and registered once, on the first call; later calls return the same pointer.
  static PTypeInfo ti = [] {
    PTypeInfo t = NewIntegerTypeInfo("TColor", otSLong, INT32_MIN, INT32_MAX);
    RegisterIntegerConsts(t, IdentToColor, ColorToIdent);
    return t;
  }();
  return ti;
}

COLORREF ColorAdjustLuma(COLORREF Color, Integer Percent) {
  // The clamp keeps every channel within 0..255, so the cast back to Byte below cannot wrap.
  if (Percent > 100) Percent = 100;
  if (Percent < -100) Percent = -100;
  auto adjust = [Percent](Byte c) -> Byte {
    Integer v = c;
    // Moves the channel by a percentage of its distance to white or to black, in truncating
    // integer arithmetic. A channel of 100 becomes 100 + 155 * 50 / 100 = 177 at 50, and 100 - 50
    // = 50 at -50.
    if (Percent >= 0) v += (255 - v) * Percent / 100;
    else v += v * Percent / 100;
    return static_cast<Byte>(v);
  };
  // Only the three channels are carried over, so a system colour has to go through ColorToRGB
  // before it is passed in.
  return RGB(adjust(GetRValue(Color)), adjust(GetGValue(Color)), adjust(GetBValue(Color)));
}
