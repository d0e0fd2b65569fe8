// The non-client size of the border styles. Apart from lu_rtm_draw.cpp because the window
// layer's message records and the graphics classes do not share one translation unit yet.
#include "platform/ui/messages.h"
#include "runtime/lu_rtm_draw.h"

void CalcBorderNCSize(TzoBorderStyle Style, TNCCalcSizeParams* Params) {
  if (!Params) return;
  const Integer D = (Style == bsSoftExt || Style == bsFlatExt || Style == bsMonoExt) ? 2 : 1;
  InflateRect(Params->rgrc[0], -D, -D);
}
