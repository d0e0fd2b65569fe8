// Bitmaps compiled into the program, looked up by resource name as the class library's
// LoadFromResourceName does. A resource is either the bytes of a BMP file (embedded data) or
// a function that paints the bitmap in code; names compare without regard to case.
#pragma once

#include <functional>

#include "platform/graphics/graphic.h"

// The module handle resource loads take; there is one module, so any value finds the same
// resources.
using HINSTANCE = uintptr_t;
constexpr HINSTANCE HInstance = 1;

using TBitmapPainter = std::function<void(TBitmap* Bitmap)>;

// A later registration of a name replaces the earlier one.
void RegisterBitmapResource(const String& Name, const String& BmpFileBytes);
void RegisterBitmapResource(const String& Name, TBitmapPainter Painter);
void UnregisterBitmapResource(const String& Name);
bool BitmapResourceExists(const String& Name);
// Loads the resource into Bitmap (its previous picture replaced); raises EResNotFound
// "Resource %s not found" when no resource has the name.
void LoadBitmapResource(TBitmap* Bitmap, const String& Name);
