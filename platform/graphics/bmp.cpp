// The BMP codec: every header version (core, info, V4, V5), 1/4/8/16/24/32 bits per pixel,
// uncompressed, bit fields and run-length encoded, bottom-up or top-down. Every length and
// offset is checked against the data before it is used.
#include <algorithm>
#include <cstring>
#include <map>

#include "platform/graphics/graphic.h"

namespace {

[[noreturn]] void Invalid() { throw EInvalidGraphic("Bitmap image is not valid"); }

// Images larger than this are refused rather than allocated (64 M pixels = 256 MB): a
// damaged header must not make us allocate and decode gigabytes.
constexpr Int64 kMaxPixels = 1LL << 26;

// Builds the value byte by byte, so the read needs no alignment and gives the same little-endian
// result on every host. There is no length check here: the caller must know that the bytes exist.
uint32_t U16(const Byte* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8); }
uint32_t U32(const Byte* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
// Keeps the sign of a 32-bit height: the bytes FF FF FF FF read as -1, which DecodeBmp takes as a
// top-down image one row high.
int32_t S32(const Byte* p) { return static_cast<int32_t>(U32(p)); }

// A channel of a bit-field pixel scaled to 0..255.
struct TChannel {
  // Shift is the position of the lowest set bit and Bits the length of the unbroken run of ones
  // above it: the mask 0x07E0 gives Shift 5 and Bits 6.
  uint32_t Mask = 0;
  int Shift = 0;
  int Bits = 0;
  explicit TChannel(uint32_t m = 0) : Mask(m) {
    // A zero mask has to leave here, because the search for the lowest set bit would find nothing
    // to stop at. Get then gives 0 for such a channel.
    if (!m) return;
    while (!((m >> Shift) & 1)) ++Shift;
    while (Shift + Bits < 32 && ((m >> (Shift + Bits)) & 1)) ++Bits;
  }
  uint32_t Get(uint32_t v) const {
    if (!Mask) return 0;
    uint32_t c = (v & Mask) >> Shift;
    // Channels of eight bits or more keep their top eight bits; a ten-bit channel is shifted right
    // by 2.
    if (Bits >= 8) return c >> (Bits - 8);
    uint32_t maxv = (1u << Bits) - 1;
    // Adding half of maxv rounds to nearest, and the full value reaches exactly 255. With five
    // bits, maxv is 31: 31 gives (7905 + 15) / 31 = 255 and 16 gives (4080 + 15) / 31 = 132.
    return (c * 255 + maxv / 2) / maxv;
  }
};

}  // namespace

// Reads header, channel masks, palette and pixels in file order, with pos marking how far the
// headers reach. The result holds $00RRGGBB pixels with the top image row first, whatever the row
// order of the file. Malformed headers, and uncompressed data that is too short, raise
// EInvalidGraphic; run-length data that ends early gives a partly filled image instead.
TBmpImage DecodeBmp(const Byte* Data, size_t Size, bool HasFileHeader) {
  size_t base = 0;        // where the DIB header starts
  size_t offBits = 0;     // pixel data offset from the start of Data (0: right after)
  if (HasFileHeader) {
    if (Size < 14 + 12 || Data[0] != 'B' || Data[1] != 'M') Invalid();
    offBits = U32(Data + 10);
    base = 14;
  }
  // The first four bytes give the header's own size, so they are checked alone; the full size can
  // be checked once hs is known, and the field reads below depend on that second check.
  if (Size < base + 4) Invalid();
  uint32_t hs = U32(Data + base);
  if (hs != 12 && hs != 40 && hs != 52 && hs != 56 && hs != 64 && hs != 108 && hs != 124) Invalid();
  if (Size < base + hs) Invalid();
  const Byte* h = Data + base;
  Int64 width, height;
  uint32_t planes, bpp, compression = 0, clrUsed = 0;
  // The 12-byte header has 16-bit dimensions and no compression or colour count, so those two keep
  // their zero defaults. Its palette entries are also three bytes instead of four.
  if (hs == 12) {
    width = U16(h + 4);
    height = static_cast<int16_t>(U16(h + 6));
    planes = U16(h + 8);
    bpp = U16(h + 10);
  } else {
    width = S32(h + 4);
    height = S32(h + 8);
    planes = U16(h + 12);
    bpp = U16(h + 14);
    compression = U32(h + 16);
    clrUsed = U32(h + 32);
  }
  // The sign carries the row order and nothing else. It is removed before the range checks so that
  // one set of limits serves both orders.
  bool topDown = height < 0;
  if (topDown) height = -height;
  if (planes != 1 || width <= 0 || height <= 0 || width > 32767 || height > 32767) Invalid();
  // The side limits alone would admit about a billion pixels, so the product is tested too: 8192 x
  // 8192 is exactly 1 << 26 and passes, one more column does not.
  if (width * height > kMaxPixels) Invalid();
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) Invalid();
  // compression: 0 RGB, 1 RLE8, 2 RLE4, 3 bit fields, 6 bit fields with alpha
  if (compression == 1 && bpp != 8) Invalid();
  if (compression == 2 && bpp != 4) Invalid();
  if ((compression == 3 || compression == 6) && bpp != 16 && bpp != 32) Invalid();
  if (compression > 3 && compression != 6) Invalid();
  // The run-length decoder below moves in file rows from the bottom, so a negative height is
  // refused for it.
  if (topDown && (compression == 1 || compression == 2)) Invalid();

  size_t pos = base + hs;
  TChannel cr, cg, cb;
  if (compression == 3 || compression == 6) {
    uint32_t mr, mg, mb;
    // Headers of 52 bytes or more contain the masks themselves. After a shorter one they follow as
    // separate words, three or, for compression 6, four; pos must move past them or the palette
    // and pixel positions would be wrong. The fourth word is skipped, since alpha is not decoded.
    if (hs >= 52) {
      mr = U32(h + 40);
      mg = U32(h + 44);
      mb = U32(h + 48);
    } else {
      size_t n = compression == 6 ? 16 : 12;
      if (Size < pos + n) Invalid();
      mr = U32(Data + pos);
      mg = U32(Data + pos + 4);
      mb = U32(Data + pos + 8);
      pos += n;
    }
    cr = TChannel(mr);
    cg = TChannel(mg);
    cb = TChannel(mb);
  } else if (bpp == 16) {
    // Without explicit masks a 16-bit pixel is read as 5-5-5, its top bit unused.
    cr = TChannel(0x7C00);
    cg = TChannel(0x03E0);
    cb = TChannel(0x001F);
  }

  std::vector<uint32_t> palette;
  if (bpp <= 8) {
    size_t maxColors = size_t(1) << bpp;
    size_t n = clrUsed ? clrUsed : maxColors;
    if (n > maxColors) n = maxColors;  // a count beyond what the bits can index is an overstatement
    size_t entry = hs == 12 ? 3 : 4;
    if (Size < pos + n * entry) Invalid();
    for (size_t i = 0; i < n; ++i) {
      const Byte* e = Data + pos + i * entry;
      palette.push_back((uint32_t(e[2]) << 16) | (uint32_t(e[1]) << 8) | e[0]);
    }
    pos += n * entry;
    // Missing entries become black, so the table has an entry for each index the bit depth can
    // express and the pixel loops can look up without a range check. A 4-bit image with 10 stored
    // colours still gets 16 entries.
    palette.resize(maxColors, 0);
  }
  size_t dataStart = offBits ? offBits : pos;
  if (offBits && (offBits < pos || offBits > Size)) {
    // Some writers get the offset wrong; the data then follows the palette.
    dataStart = pos;
  }
  if (dataStart > Size) Invalid();
  const Byte* px = Data + dataStart;
  size_t avail = Size - dataStart;

  TBmpImage img;
  img.Width = static_cast<Integer>(width);
  img.Height = static_cast<Integer>(height);
  // Sixteen-bit data counts as pf16bit just when bit fields give green six bits; the other 16-bit
  // layouts are reported as pf15bit. This affects the reported format, not the pixels, which are
  // widened to 32 bits either way.
  img.PixelFormat = bpp == 1 ? pf1bit : bpp == 4 ? pf4bit : bpp == 8 ? pf8bit
                    : bpp == 16 ? ((compression == 3 && cg.Bits == 6) ? pf16bit : pf15bit)
                    : bpp == 24 ? pf24bit : pf32bit;
  if (bpp == 1) {
    // Either order of black and white qualifies, because the decoded pixels hold colours and no
    // longer depend on which index was which.
    uint32_t a = palette[0] & 0xFFFFFF, b = palette[1] & 0xFFFFFF;
    img.MonoPalette = (a == 0 && b == 0xFFFFFF) || (a == 0xFFFFFF && b == 0);
  }
  size_t w = static_cast<size_t>(width), hgt = static_cast<size_t>(height);
  img.Pixels.assign(w * hgt, palette.empty() ? 0 : palette[0]);
  auto rowOf = [&](size_t y) { return topDown ? y : hgt - 1 - y; };  // file row -> image row

  if (compression == 1 || compression == 2) {
    // Run-length data: runs and absolute stretches, with end-of-line, end-of-bitmap and delta
    // escapes. Pixels a malformed stream leaves out keep palette entry 0.
    size_t i = 0, x = 0, y = 0;  // y counts file rows (bottom-up)
    bool rle8 = compression == 1;
    auto put = [&](uint32_t index) {
      // Positions outside the image are dropped, but x still advances, so an overlong run cannot
      // spill into the next row. A new row starts through the escapes alone.
      if (x < w && y < hgt) img.Pixels[rowOf(y) * w + x] = palette[index & (rle8 ? 0xFF : 0x0F)];
      ++x;
    };
    while (i + 2 <= avail) {
      Byte n = px[i], v = px[i + 1];
      i += 2;
      if (n > 0) {
        // In 4-bit mode the two nibbles of v alternate, high one first: count 5 with value 0x12
        // writes 1, 2, 1, 2, 1.
        for (Byte k = 0; k < n; ++k) put(rle8 ? v : ((k & 1) ? (v & 0x0F) : (v >> 4)));
        continue;
      }
      if (v == 0) {
        x = 0;
        ++y;
      } else if (v == 1) {
        break;
      } else if (v == 2) {
        if (i + 2 > avail) break;
        // A delta moves right and up from the current position without writing; the pixels it
        // jumps over keep palette entry 0.
        x += px[i];
        y += px[i + 1];
        i += 2;
      } else {
        // Two 4-bit pixels share a byte and an odd count rounds up: 5 pixels take 3 bytes, and the
        // padding step then advances i by 4.
        size_t bytes = rle8 ? v : (static_cast<size_t>(v) + 1) / 2;
        if (i + bytes > avail) break;
        for (Byte k = 0; k < v; ++k) {
          Byte b = rle8 ? px[i + k] : px[i + k / 2];
          put(rle8 ? b : ((k & 1) ? (b & 0x0F) : (b >> 4)));
        }
        i += (bytes + 1) & ~size_t(1);  // absolute runs are padded to a word
      }
      // y can only grow, so once it passes the last row nothing later in the stream could land in
      // the image.
      if (y >= hgt) break;
    }
    return img;
  }

  // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, which gives (120 + 31) / 32 =
  // 4 words or 16 bytes. The single test after this covers all rows, so the loops read without
  // further checks.
  size_t stride = ((w * bpp + 31) / 32) * 4;
  if (avail < stride * hgt) Invalid();
  for (size_t fy = 0; fy < hgt; ++fy) {
    const Byte* row = px + fy * stride;
    uint32_t* out = img.Pixels.data() + rowOf(fy) * w;
    for (size_t x = 0; x < w; ++x) {
      uint32_t c;
      switch (bpp) {
        case 1: c = palette[(row[x / 8] >> (7 - x % 8)) & 1]; break;
        case 4: c = palette[(row[x / 2] >> ((x & 1) ? 0 : 4)) & 0x0F]; break;
        case 8: c = palette[row[x]]; break;
        case 16: {
          uint32_t v = U16(row + x * 2);
          c = (cr.Get(v) << 16) | (cg.Get(v) << 8) | cb.Get(v);
          break;
        }
        case 24: c = (uint32_t(row[x * 3 + 2]) << 16) | (uint32_t(row[x * 3 + 1]) << 8) | row[x * 3]; break;
        default: {
          uint32_t v = U32(row + x * 4);
          // Without bit fields the fourth byte is discarded rather than taken as alpha.
          if (compression == 3 || compression == 6) c = (cr.Get(v) << 16) | (cg.Get(v) << 8) | cb.Get(v);
          else c = v & 0xFFFFFF;
          break;
        }
      }
      out[x] = c;
    }
  }
  return img;
}

namespace {
void Put16(String& s, uint32_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(String& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}
}  // namespace

// Stride counts pixels, not bytes, and Pixels starts with the top row. The output has the file
// header, a 40-byte info header, then masks or palette, then rows from the bottom up. An empty
// size gives an empty string.
String EncodeBmp(const uint32_t* Pixels, Integer Stride, Integer Width, Integer Height,
                 TPixelFormat PixelFormat) {
  if (Width <= 0 || Height <= 0) return String();
  // Indexed formats get a palette of the colours used; when there are more than the format
  // holds, the next larger format is written instead, so that no colour is lost.
  std::vector<uint32_t> palette;
  std::map<uint32_t, uint32_t> index;
  uint32_t bpp = 24;
  uint32_t compression = 0;
  // Numbers the colours in the order met and stops at the first one beyond the limit. Each call
  // starts afresh, so a failed try with 2 colours leaves nothing behind for the try with 16.
  auto collect = [&](size_t limit) {
    index.clear();
    palette.clear();
    for (Integer y = 0; y < Height; ++y)
      for (Integer x = 0; x < Width; ++x) {
        uint32_t c = Pixels[static_cast<size_t>(y) * Stride + x] & 0xFFFFFF;
        if (index.count(c)) continue;
        if (palette.size() >= limit) return false;
        index[c] = static_cast<uint32_t>(palette.size());
        palette.push_back(c);
      }
    return true;
  };
  switch (PixelFormat) {
    case pf1bit:
      if (collect(2)) bpp = 1;
      else if (collect(16)) bpp = 4;
      else if (collect(256)) bpp = 8;
      break;
    case pf4bit:
      if (collect(16)) bpp = 4;
      else if (collect(256)) bpp = 8;
      break;
    case pf8bit:
      if (collect(256)) bpp = 8;
      break;
    case pf15bit: bpp = 16; break;
    case pf16bit: bpp = 16; compression = 3; break;
    case pf32bit: bpp = 32; break;
    default: bpp = 24; break;
  }
  if (bpp == 1 && palette.size() <= 2) {
    // A monochrome bitmap keeps black as index 0 and white as index 1.
    bool bw = true;
    for (uint32_t c : palette) bw = bw && (c == 0 || c == 0xFFFFFF);
    if (bw) {
      // Palette and index must be replaced together: collect numbers by first appearance, so an
      // image starting with a white pixel would otherwise have white as 0. An image of one of
      // these colours also gets both entries.
      palette = {0, 0xFFFFFF};
      index = {{0u, 0u}, {0xFFFFFFu, 1u}};
    }
  }
  if (bpp <= 8) palette.resize(size_t(1) << bpp, 0);
  size_t w = static_cast<size_t>(Width), h = static_cast<size_t>(Height);
  size_t stride = ((w * bpp + 31) / 32) * 4;
  size_t paletteBytes = palette.size() * 4 + (compression == 3 ? 12 : 0);
  size_t offBits = 14 + 40 + paletteBytes;
  String s;
  s.reserve(offBits + stride * h);
  s += "BM";
  Put32(s, static_cast<uint32_t>(offBits + stride * h));
  Put32(s, 0);
  Put32(s, static_cast<uint32_t>(offBits));
  Put32(s, 40);
  Put32(s, static_cast<uint32_t>(Width));
  Put32(s, static_cast<uint32_t>(Height));
  Put16(s, 1);
  Put16(s, bpp);
  Put32(s, compression);
  Put32(s, static_cast<uint32_t>(stride * h));
  Put32(s, 3780);  // 96 dpi in pixels per metre
  Put32(s, 3780);
  Put32(s, bpp <= 8 ? static_cast<uint32_t>(palette.size()) : 0);
  Put32(s, 0);
  if (compression == 3) {
    Put32(s, 0xF800);
    Put32(s, 0x07E0);
    Put32(s, 0x001F);
  }
  for (uint32_t c : palette) {
    s.push_back(static_cast<char>(c & 0xFF));
    s.push_back(static_cast<char>((c >> 8) & 0xFF));
    s.push_back(static_cast<char>((c >> 16) & 0xFF));
    s.push_back(0);
  }
  String row(stride, '\0');
  for (size_t fy = 0; fy < h; ++fy) {
    const uint32_t* src = Pixels + (h - 1 - fy) * static_cast<size_t>(Stride);
    // The row buffer is reused, and the 1-bit and 4-bit cases OR into it. Without clearing, bits
    // of the previous row would remain.
    std::fill(row.begin(), row.end(), '\0');
    for (size_t x = 0; x < w; ++x) {
      uint32_t c = src[x] & 0xFFFFFF;
      Byte r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
      switch (bpp) {
        // The leftmost pixel is the highest bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1.
        case 1: if (index[c]) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8))); break;
        case 4: row[x / 2] = static_cast<char>(row[x / 2] | (index[c] << ((x & 1) ? 0 : 4))); break;
        case 8: row[x] = static_cast<char>(index[c]); break;
        case 16: {
          // The low bits of each channel are dropped. Pure red becomes 31 << 11 = 0xF800 in the
          // 5-6-5 form, matching the mask written above, and 31 << 10 = 0x7C00 in the 5-5-5 form.
          uint32_t v = compression == 3 ? ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)
                                        : ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
          row[x * 2] = static_cast<char>(v & 0xFF);
          row[x * 2 + 1] = static_cast<char>(v >> 8);
          break;
        }
        case 24:
          row[x * 3] = static_cast<char>(b);
          row[x * 3 + 1] = static_cast<char>(g);
          row[x * 3 + 2] = static_cast<char>(r);
          break;
        default:
          row[x * 4] = static_cast<char>(b);
          row[x * 4 + 1] = static_cast<char>(g);
          row[x * 4 + 2] = static_cast<char>(r);
          row[x * 4 + 3] = 0;
          break;
      }
    }
    s += row;
  }
  return s;
}
