// Small helpers of the graphics tests: bitmaps to draw on and their pixels as text.
#pragma once

#include <string>

#include "platform/graphics/graphic.h"

// A white bitmap of the size, owned by the caller through TOwnedPtr.
inline TOwnedPtr<TBitmap> MakeBitmap(Integer W, Integer H, TColor Fill = clWhite) {
  TOwnedPtr<TBitmap> b(New<TBitmap>());
  b->SetSize(W, H);
  b->Canvas()->Brush()->SetColor(Fill);
  b->Canvas()->FillRect(TRect{0, 0, W, H});
  return b;
}

// The pixel as $00BBGGRR.
inline TColor Px(TBitmap* B, Integer X, Integer Y) {
  uint32_t p = B->ScanLine(Y)[X] & 0xFFFFFF;
  return static_cast<TColor>(((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF));
}

// The bitmap as rows of characters: '.' for Background, '#' for anything else.
inline std::string Picture(TBitmap* B, TColor Background = clWhite) {
  std::string s;
  for (Integer y = 0; y < B->Height(); ++y) {
    for (Integer x = 0; x < B->Width(); ++x) s += Px(B, x, y) == Background ? '.' : '#';
    s += '\n';
  }
  return s;
}

// Counts the pixels that are not Background.
inline int Ink(TBitmap* B, TColor Background = clWhite) {
  int n = 0;
  for (Integer y = 0; y < B->Height(); ++y)
    for (Integer x = 0; x < B->Width(); ++x) n += Px(B, x, y) != Background;
  return n;
}
