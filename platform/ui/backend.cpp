// Choosing and holding the backend.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/ui/backend.h"

// The X11 backend lives in its own sources; a build without them still runs headless.
std::unique_ptr<TBackend> CreateX11Backend(String& Reason) __attribute__((weak));

namespace {
// Built on the first call, so static initialisers in other sources can use it; holds null until a
// backend is chosen or installed.
std::unique_ptr<TBackend>& Current() {
  static std::unique_ptr<TBackend> B;
  return B;
}
}  // namespace

// The reference dangles once InstallBackend replaces the object, so fetch it afresh.
TBackend& Backend() {
  if (!Current()) Current() = ChooseBackend(false);
  return *Current();
}

// Reads the slot without filling it, unlike Backend().
bool BackendInstalled() { return Current() != nullptr; }

void InstallBackend(std::unique_ptr<TBackend> B) { Current() = std::move(B); }

std::unique_ptr<TBackend> ChooseBackend(bool ForTests) {
  const char* Env = std::getenv("LU_BACKEND");
  // Set but empty counts as unset.
  String Want = Env && *Env ? String(Env) : String(ForTests ? "headless" : "x11");
  if (Want == "headless") return CreateHeadlessBackend();
  if (Want != "x11") {
    std::fprintf(stderr, "Lumitra: unknown LU_BACKEND '%s'; running headless\n", Want.c_str());
    return CreateHeadlessBackend();
  }
  String Reason = "the X11 backend is not built in";
  // A weak function that nothing defines has a null address; calling it untested would crash, and
  // Reason keeps its initial text.
  if (&CreateX11Backend != nullptr)
    if (auto B = CreateX11Backend(Reason)) return B;
  std::fprintf(stderr, "Lumitra: no X display reachable (%s); running headless\n",
               Reason.empty() ? "unknown reason" : Reason.c_str());
  return CreateHeadlessBackend();
}
