// A picture of a whole X screen, as the server holds it: every mapped window, override-redirect
// popups and maximized forms included. CI takes one of the demo running under Xvfb.
#pragma once

#include "platform/rtl/types.h"

// Writes the screen of DisplayName (":99") as a PNG file. False, with Reason, when the display
// cannot be opened, the pixels cannot be read or the file cannot be written.
bool SaveX11ScreenPNG(const String& DisplayName, const String& FileName, String& Reason);
