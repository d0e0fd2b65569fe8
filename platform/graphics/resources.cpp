/*
 * Keeps one table of bitmap resources under upper-cased names and fills a bitmap from an entry by
 * running its painter or decoding its bytes. Registration decodes nothing, so the bytes are first
 * examined on loading.
 */
#include "platform/graphics/resources.h"

#include <map>

#include "platform/classes/compstream.h"
#include "platform/rtl/strings.h"

namespace {
struct TBitmapResource {
  String Bytes;
  TBitmapPainter Painter;
};
// The map is built on the first call, so registrations made during static initialisation find it
// ready.
std::map<String, TBitmapResource>& Table() {
  static std::map<String, TBitmapResource> t;
  return t;
}
String Key(const String& Name) { return AnsiUpperCase(Name); }
}  // namespace

void RegisterBitmapResource(const String& Name, const String& BmpFileBytes) {
  Table()[Key(Name)] = TBitmapResource{BmpFileBytes, nullptr};
}

void RegisterBitmapResource(const String& Name, TBitmapPainter Painter) {
  Table()[Key(Name)] = TBitmapResource{String(), std::move(Painter)};
}

void UnregisterBitmapResource(const String& Name) { Table().erase(Key(Name)); }

bool BitmapResourceExists(const String& Name) { return Table().count(Key(Name)) != 0; }

void LoadBitmapResource(TBitmap* Bitmap, const String& Name) {
  auto it = Table().find(Key(Name));
  // The lookup precedes the null check, so an unknown name raises even without a bitmap.
  if (it == Table().end()) throw EResNotFound("Resource %s not found", {Name});
  if (!Bitmap) return;
  if (it->second.Painter) {
    // A painter starts from an empty bitmap, as a freshly loaded resource would.
    TBitmapPainter painter = it->second.Painter;
    Bitmap->Assign(nullptr);
    // Calling a copy keeps the function alive even if it replaces or unregisters its own entry.
    painter(Bitmap);
    return;
  }
  const String& b = it->second.Bytes;
  Bitmap->LoadFromImage(DecodeBmp(reinterpret_cast<const Byte*>(b.data()), b.size(), true));
}
