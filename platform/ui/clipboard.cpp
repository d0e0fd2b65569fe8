/*
 * Passes text and bitmaps between the program and the backend's clipboard, keeping no copy of its
 * own. Text goes straight through, while bitmaps travel as cairo surfaces: Assign hands one over,
 * and AssignTo copies one into the target's scan lines.
 */
#include "platform/ui/clipboard.h"

#include <cairo.h>

#include "platform/classes/typinfo.h"
#include "platform/graphics/graphic.h"
#include "platform/ui/backend.h"

TClass TClipboard::StaticClass() {
  static TClass C = TClassBuilder<TClipboard>("TClipboard", TPersistent::StaticClass()).Build();
  return C;
}

String TClipboard::AsText() const {
  String T;
  // A failed read gives an empty string, the same as empty text.
  return Backend().ClipboardText(T) ? T : String();
}

void TClipboard::SetAsText(const String& Value) { Backend().SetClipboardText(Value); }

bool TClipboard::HasFormat(UINT Format) const {
  switch (Format) {
    case CF_TEXT: case CF_UNICODETEXT: return Backend().HasClipboardText();
    case CF_BITMAP: {
      cairo_surface_t* S = Backend().ClipboardBitmap();
      if (!S) return false;
      // The surface was fetched only to see whether there is one; the reference is ours to
      // release.
      cairo_surface_destroy(S);
      return true;
    }
  }
  return false;
}

void TClipboard::Clear() { Backend().ClearClipboard(); }

void TClipboard::Assign(TPersistent* Source) {
  if (auto* B = dynamic_cast<TBitmap*>(Source)) {
    Backend().SetClipboardBitmap(B->Surface());
    return;
  }
  TPersistent::Assign(Source);
}

void TClipboard::AssignTo(TPersistent* Dest) {
  auto* B = dynamic_cast<TBitmap*>(Dest);
  if (!B) return TPersistent::AssignTo(Dest);
  cairo_surface_t* S = Backend().ClipboardBitmap();
  if (!S) {
    // With no bitmap on the clipboard the target is emptied, not left with its old picture.
    B->SetSize(0, 0);
    return;
  }
  Integer W = cairo_image_surface_get_width(S), H = cairo_image_surface_get_height(S);
  B->SetSize(W, H);
  // Cairo requires a flush before the pixels are read directly.
  cairo_surface_flush(S);
  const unsigned char* D = cairo_image_surface_get_data(S);
  Integer Stride = cairo_image_surface_get_stride(S);
  for (Integer Y = 0; Y < H; ++Y) {
    const uint32_t* Row = reinterpret_cast<const uint32_t*>(D + static_cast<size_t>(Y) * Stride);
    uint32_t* Out = B->ScanLine(Y);
    // The top byte, alpha or unused in cairo's 32-bit formats, is cleared.
    for (Integer X = 0; X < W; ++X) Out[X] = Row[X] & 0x00FFFFFFu;
  }
  cairo_surface_destroy(S);
}

TClipboard* Clipboard() {
  static TOwnedPtr<TClipboard> C(new TClipboard());
  return C.get();
}
