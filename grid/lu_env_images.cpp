// The two bitmap resources luEnv cuts into image lists: "TX_INDICATORS" (6 x 11 each, the row
// indicator) and "TX_CONSTR_INDICATORS" (12 x 12 each, the constraints column). They are drawn
// here from pixel maps rather than shipped as files; white is the transparent colour.
#include <initializer_list>

#include "platform/graphics/colors.h"
#include "platform/graphics/resources.h"

namespace {

// '.' white (transparent), 'k' black, 'r' red, 'R' dark red, 'g' green, 'G' dark green.
TColor PixelColor(char C) {
  switch (C) {
    case 'k': return clBlack;
    case 'r': return clRed;
    case 'R': return clMaroon;
    case 'g': return clLime;
    case 'G': return clGreen;
    default: return clWhite;
  }
}

// Paints images of Width x Height side by side; each image is Height rows of Width characters.
void PaintStrip(TBitmap* Bitmap, Integer Width, Integer Height,
                std::initializer_list<std::initializer_list<const char*>> Images) {
  Bitmap->SetPixelFormat(pf24bit);
  Bitmap->SetSize(Width * static_cast<Integer>(Images.size()), Height);
  Integer Left = 0;
  for (const auto& Image : Images) {
    Integer Y = 0;
    for (const char* Row : Image) {
      for (Integer X = 0; X < Width && Row[X]; ++X)
        Bitmap->Canvas()->SetPixels(Left + X, Y, PixelColor(Row[X]));
      ++Y;
    }
    Left += Width;
  }
}

// Image 0: the current row; 1: a selected row; 2: the current row, selected; 3: the current
// row being edited; 4: the current row being inserted.
void PaintIndicators(TBitmap* Bitmap) {
  PaintStrip(Bitmap, 6, 11,
             {{"......", "k.....", "kk....", "kkk...", "kkkk..", "kkkkk.", "kkkk..", "kkk...",
               "kk....", "k.....", "......"},
              {"......", "......", "......", "......", ".kkk..", ".kkk..", ".kkk..", "......",
               "......", "......", "......"},
              {"......", "k.....", "kk....", "k.k...", "k..k..", "k...k.", "k..k..", "k.k...",
               "kk....", "k.....", "......"},
              {"kk.kk.", "..k...", "..k...", "..k...", "..k...", "..k...", "..k...", "..k...",
               "..k...", "..k...", "kk.kk."},
              {"......", "......", "..k...", "k.k.k.", ".kkk..", "kkkkk.", ".kkk..", "k.k.k.",
               "..k...", "......", "......"}});
}

// Image 0: a constraint that does not hold (a red cross); 1: one that holds (a green tick).
void PaintConstraintIndicators(TBitmap* Bitmap) {
  PaintStrip(Bitmap, 12, 12,
             {{"............", ".RR......RR.", ".RrR....RrR.", "..RrR..RrR..", "...RrRRrR...",
               "....RrrR....", "....RrrR....", "...RrRRrR...", "..RrR..RrR..", ".RrR....RrR.",
               ".RR......RR.", "............"},
              {"............", "..........G.", ".........GgG", "........GgG.", ".......GgG..",
               ".G....GgG...", "GgG..GgG....", ".GgGGgG.....", "..GggG......", "...GG.......",
               "............", "............"}});
}

}  // namespace

void RegisterEnvBitmaps() {
  RegisterBitmapResource("TX_INDICATORS", PaintIndicators);
  RegisterBitmapResource("TX_CONSTR_INDICATORS", PaintConstraintIndicators);
}
