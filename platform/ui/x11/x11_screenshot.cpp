/*
 * Opens its own connection to an X display, reads the pixels of the whole screen and writes them
 * through cairo as a PNG, returning false with a reason as soon as a step fails.
 */
#include "platform/ui/x11/x11_screenshot.h"

#include <cairo.h>

#include <cstring>
#include <vector>

#include "platform/ui/x11/x11_probe.h"

// Read through a probe connection of its own: the picture is what the server shows, not what
// our backing surfaces hold, so popups and other clients' windows are in it too.
bool SaveX11ScreenPNG(const String& DisplayName, const String& FileName, String& Reason) {
  TX11Probe Probe;
  if (!Probe.Open(DisplayName)) {
    Reason = "cannot open display " + DisplayName;
    return false;
  }
  TSize Size = Probe.ScreenSize();
  std::vector<uint32_t> Pixels = Probe.ReadScreen(TRect{0, 0, Size.cx, Size.cy});
  // A failed read comes back as an empty vector, so the count is checked here; the copy below
  // relies on exactly cx times cy pixels.
  if (Size.cx <= 0 || Size.cy <= 0 ||
      Pixels.size() != static_cast<size_t>(Size.cx) * static_cast<size_t>(Size.cy)) {
    Reason = "cannot read the screen of " + DisplayName;
    return false;
  }
  cairo_surface_t* S = cairo_image_surface_create(CAIRO_FORMAT_RGB24, Size.cx, Size.cy);
  if (cairo_surface_status(S) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(S);
    Reason = "out of memory for the screen picture";
    return false;
  }
  cairo_surface_flush(S);
  unsigned char* Data = cairo_image_surface_get_data(S);
  const int Stride = cairo_image_surface_get_stride(S);
  // Rows are copied one at a time because cairo's stride may be wider than cx * 4 bytes. The
  // 0xRRGGBB words already have the RGB24 layout.
  for (Integer Y = 0; Y < Size.cy; ++Y)
    std::memcpy(Data + static_cast<size_t>(Y) * static_cast<size_t>(Stride),
                Pixels.data() + static_cast<size_t>(Y) * static_cast<size_t>(Size.cx),
                static_cast<size_t>(Size.cx) * 4);
  cairo_surface_mark_dirty(S);
  cairo_status_t St = cairo_surface_write_to_png(S, FileName.c_str());
  cairo_surface_destroy(S);
  if (St != CAIRO_STATUS_SUCCESS) {
    Reason = "cannot write " + FileName + ": " + cairo_status_to_string(St);
    return false;
  }
  return true;
}
