// DrawText, DrawEdge and DrawFrameControl.
#include "platform/graphics/drawtext.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/fontcache.h"

namespace {

// A brush reused for the solid fills below (the helpers draw one colour at a time).
TBrush* ScratchBrush(COLORREF Color) {
  // Every call returns this one object recoloured, so a caller must finish with the brush before
  // asking for another colour.
  static TBrush* b = New<TBrush>();
  // The mask drops the top byte, so the value can't be taken for a system colour.
  b->SetColor(static_cast<TColor>(Color & 0xFFFFFF));
  return b;
}

void Fill(HDC DC, const TRect& R, COLORREF Color) {
  // Callers count on this: rectangles that clipping, shrinking or a tiny glyph box has turned
  // empty or inside out are passed here unchecked.
  if (IsRectEmpty(R)) return;
  DC->FillRectWith(R, ScratchBrush(Color));
}

void Plot(HDC DC, Integer X, Integer Y, COLORREF Color) { DC->SetPixelOp(X, Y, Color); }

COLORREF Sys(Integer Index) { return GetSysColor(Index); }

// ---- DrawText helpers ----

// Length in bytes of the UTF-8 character starting at i (an invalid byte counts as one).
size_t CharLen(const String& s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  // The lead byte's high bits give the length: 110 means two bytes, 1110 three, 11110 four. For
  // $E2, c >> 4 is 14, so n is 3. A stray continuation byte matches none of them and counts as
  // one.
  size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  // A character cut off by the end of the string, as a byte count can do, is stepped over one byte
  // at a time. The caller must pass i below s.size().
  if (i + n > s.size()) return 1;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
  return n;
}

// One paragraph at first, and after wrapping one output line; the offset is relative to Text in
// both uses.
struct TLine {
  String Text;
  Integer Underline = -1;  // byte offset of the underlined character in Text, -1 for none
};

Integer Width(const TFontData* F, const String& s) { return TextExtentOf(F, s).cx; }

// Removes '&' prefixes: "&&" is a literal '&'; the character after a single '&' is the one
// underlined (the last such one wins, as the windowing API shows only one).
String StripPrefixes(const String& s, Integer& underline) {
  // "&Save && E&xit" becomes "Save & Exit" with underline 8, the offset of the x; the earlier
  // offset 0 is overwritten.
  String r;
  underline = -1;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&') {
      if (i + 1 < s.size() && s[i + 1] == '&') {
        r += '&';
        ++i;
        continue;
      }
      // The offset is taken in the result, where the next character is about to land, and not in
      // s, which still holds the prefixes. A lone '&' at the very end is dropped and marks
      // nothing.
      if (i + 1 < s.size()) underline = static_cast<Integer>(r.size());
      continue;
    }
    r += s[i];
  }
  return r;
}

// Replaces tabs with blanks up to the next multiple of eight columns. A column is one character,
// whatever its pixel width: in "ab\tc" the tab becomes six blanks and c lands in column 8.
String ExpandTabs(const String& s) {
  String r;
  size_t col = 0;
  for (size_t i = 0; i < s.size();) {
    if (s[i] == '\t') {
      size_t n = 8 - col % 8;
      r.append(n, ' ');
      col += n;
      ++i;
      continue;
    }
    size_t n = CharLen(s, i);
    r.append(s, i, n);
    ++col;
    i += n;
  }
  return r;
}

// The longest prefix of s (whole characters, at least one) that fits in maxw.
size_t FitChars(const TFontData* F, const String& s, Integer maxw) {
  size_t fit = 0;
  for (size_t i = 0; i < s.size();) {
    size_t n = CharLen(s, i);
    // Measures the whole prefix each time instead of adding up character widths, since shaping can
    // make a run narrower or wider than its parts.
    if (Width(F, s.substr(0, i + n)) > maxw) break;
    i += n;
    fit = i;
  }
  // Returning at least one character, even one that is too wide, is what lets WrapParagraph
  // advance at any width.
  if (fit == 0 && !s.empty()) fit = CharLen(s, 0);
  return fit;
}

// Greedy word wrap of one paragraph; underline offsets move with their characters.
void WrapParagraph(const TFontData* F, const TLine& para, Integer maxw, std::vector<TLine>& out) {
  const String& s = para.Text;
  // A blank paragraph still takes up a line, so consecutive line breaks keep their height.
  if (s.empty()) {
    out.push_back(para);
    return;
  }
  size_t start = 0;  // start of the current line in s
  while (start < s.size()) {
    // Extend word by word while the line fits.
    size_t end = start, lastFit = start;
    // Set once a word has been accepted for this line; if it stays false, the first word alone is
    // too wide and must be split.
    bool any = false;
    while (end < s.size()) {
      size_t wordEnd = end;
      while (wordEnd < s.size() && s[wordEnd] == ' ') ++wordEnd;
      while (wordEnd < s.size() && s[wordEnd] != ' ') ++wordEnd;
      // The candidate always starts at the line's start and grows by a word with the blanks before
      // it. With room for five equal-width characters, "aa bb cc" accepts "aa" and "aa bb",
      // rejects the whole, and ends the line at offset 5; the next one starts at 6, after the
      // blank.
      String cand = s.substr(start, wordEnd - start);
      while (!cand.empty() && cand.back() == ' ') cand.pop_back();
      if (Width(F, cand) <= maxw || !any) {
        if (Width(F, cand) > maxw) break;  // the first word alone is too wide
        lastFit = wordEnd;
        any = true;
        end = wordEnd;
      } else {
        break;
      }
    }
    size_t lineEnd = lastFit;
    if (!any) {
      // One word wider than the line: break it between characters.
      size_t ws = start;
      while (ws < s.size() && s[ws] == ' ') ++ws;
      size_t we = ws;
      while (we < s.size() && s[we] != ' ') ++we;
      // Blanks before the word stay in the line but are not measured by FitChars, which sees the
      // word only. The rest of the word becomes the start of the next line.
      lineEnd = ws + FitChars(F, s.substr(ws, we - ws), maxw);
      // Keeps the outer loop moving: a line that consumed nothing would repeat for ever.
      if (lineEnd <= start) lineEnd = start + CharLen(s, start);
    }
    TLine line;
    line.Text = s.substr(start, lineEnd - start);
    while (!line.Text.empty() && line.Text.back() == ' ') line.Text.pop_back();
    // The mark goes to the line that holds its character, rebased to that line: offset 8 in the
    // paragraph is 2 in a line starting at 6. A character trimmed away with the trailing blanks
    // loses its mark.
    if (para.Underline >= 0 && static_cast<size_t>(para.Underline) >= start &&
        static_cast<size_t>(para.Underline) < start + line.Text.size())
      line.Underline = para.Underline - static_cast<Integer>(start);
    out.push_back(line);
    start = lineEnd;
    while (start < s.size() && s[start] == ' ') ++start;  // blanks at a break vanish
  }
}

// Shortens s until it fits together with the dots, removing one character at a time from the end
// of the part being cut. Text that already fits is returned unchanged, which the caller uses to
// tell whether anything was cut.
String WithEllipsis(const TFontData* F, const String& s, Integer maxw, UINT fmt) {
  if (Width(F, s) <= maxw) return s;
  const String dots = "...";
  if (fmt & DT_PATH_ELLIPSIS) {
    // Path mode keeps the last component with its separator and shortens what comes before it, so
    // "C:\dir\file.txt" is first tried as "C:\di...\file.txt". Without a separator head is empty,
    // and the code goes on to cut at the end.
    size_t slash = s.find_last_of("\\/");
    String tail = slash == String::npos ? s : s.substr(slash);
    String head = slash == String::npos ? String() : s.substr(0, slash);
    while (!head.empty()) {
      // Steps back over UTF-8 continuation bytes so that a character is removed whole.
      size_t cut = head.size() - 1;
      while (cut > 0 && (static_cast<unsigned char>(head[cut]) & 0xC0) == 0x80) --cut;
      head.erase(cut);
      if (Width(F, head + dots + tail) <= maxw) return head + dots + tail;
    }
    if (Width(F, dots + tail) <= maxw) return dots + tail;
  }
  String head = s;
  while (!head.empty()) {
    size_t cut = head.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(head[cut]) & 0xC0) == 0x80) --cut;
    head.erase(cut);
    // Word mode drops the partial word too: "open the file" loses its last letter and is then cut
    // at the blank, giving "open the...". Once no blank is left, the cut goes on by characters.
    if (fmt & DT_WORD_ELLIPSIS) {
      size_t sp = head.find_last_of(' ');
      if (sp != String::npos && sp > 0) head.erase(sp);
    }
    if (Width(F, head + dots) <= maxw) return head + dots;
  }
  // The dots are the least that is returned, even where they are wider than maxw.
  return dots;
}

}  // namespace

Integer DrawText(HDC DC, const String& Text, Integer Count, TRect& Rect, UINT Format) {
  if (!DC) return 0;
  // Count is in bytes; a negative or too large one takes the whole text.
  String text = (Count < 0 || static_cast<size_t>(Count) >= Text.size())
                    ? Text : Text.substr(0, static_cast<size_t>(Count));
  if (text.empty()) {
    // Measuring empty text collapses the rectangle to no width and no height at its top-left
    // corner.
    if (Format & DT_CALCRECT) {
      Rect.Right = Rect.Left;
      Rect.Bottom = Rect.Top;
    }
    return 0;
  }
  const TFontData* F = DC->SelectedFont();
  const TTextMetric& tm = F->Metrics;
  Integer lineH = tm.tmHeight + ((Format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);

  // Paragraphs, prefixes, tabs.
  std::vector<TLine> paras;
  bool single = Format & DT_SINGLELINE;
  {
    String cur;
    auto push = [&](const String& p) {
      TLine l;
      // Without prefix handling Underline keeps its default of -1 and every '&' stays in the text.
      if (Format & DT_NOPREFIX) l.Text = p;
      else l.Text = StripPrefixes(p, l.Underline);
      // The '&' characters are already gone by now, so this hides only the line under the letter.
      if (Format & DT_HIDEPREFIX) l.Underline = -1;
      if (Format & DT_EXPANDTABS) l.Text = ExpandTabs(l.Text);
      paras.push_back(l);
    };
    for (size_t i = 0; i < text.size(); ++i) {
      char c = text[i];
      if (c == '\r' || c == '\n') {
        // In single-line mode a break character becomes a blank, so exactly one paragraph reaches
        // the layout below.
        if (single) {
          cur += ' ';
          continue;
        }
        push(cur);
        cur.clear();
        // CR LF is one break; a CR or LF by itself is one too.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        continue;
      }
      cur += c;
    }
    // The last paragraph has no break after it and is pushed here, even when empty: "a\n" makes
    // two lines.
    push(cur);
  }

  Integer maxw = Rect.Width();
  std::vector<TLine> lines;
  if ((Format & DT_WORDBREAK) && !single) {
    // The wrapper gets a limit of at least one pixel, even from an empty or inverted rectangle.
    for (const TLine& p : paras) WrapParagraph(F, p, std::max(1, maxw), lines);
  } else {
    lines = paras;
  }
  // Runs per line after wrapping and before measuring, so that widest and the alignment below see
  // the shortened text.
  if (Format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) {
    for (TLine& l : lines) {
      String e = WithEllipsis(F, l.Text, maxw, Format);
      if (e != l.Text) {
        l.Text = e;
        if (l.Underline >= static_cast<Integer>(e.size()) - 3) l.Underline = -1;
      }
    }
  }

  Integer total = lineH * static_cast<Integer>(lines.size());
  Integer widest = 0;
  for (const TLine& l : lines) widest = std::max(widest, Width(F, l.Text));

  // Measuring draws nothing. The height is always set; the width follows the text, except that a
  // wrapped result of several lines keeps the given width unless some line is wider, as a single
  // wide character can be.
  if (Format & DT_CALCRECT) {
    if (lines.size() == 1 || !(Format & DT_WORDBREAK)) Rect.Right = Rect.Left + widest;
    else if (widest > maxw) Rect.Right = Rect.Left + widest;
    Rect.Bottom = Rect.Top + total;
    return total;
  }

  Integer y = Rect.Top;
  // Vertical alignment applies to single-line text only; otherwise lines start at the top.
  if (single && (Format & DT_VCENTER)) y = Rect.Top + (Rect.Height() - lineH) / 2;
  else if (single && (Format & DT_BOTTOM)) y = Rect.Bottom - lineH;
  // For these two alignments the result is the distance from Rect.Top to the bottom of the text. A
  // 16-pixel line centred in a height of 30 starts at 7 and returns 23; bottom-aligned it returns
  // 30.
  Integer result = single && (Format & (DT_VCENTER | DT_BOTTOM)) ? y - Rect.Top + lineH : total;

  bool clip = !(Format & DT_NOCLIP);
  for (size_t i = 0; i < lines.size(); ++i, y += lineH) {
    const TLine& l = lines[i];
    // Edit-control mode leaves out a last line that would show only in part, but the first line is
    // drawn however small the rectangle.
    if ((Format & DT_EDITCONTROL) && i > 0 && y + lineH > Rect.Bottom) break;
    if (clip && y >= Rect.Bottom) break;
    Integer w = Width(F, l.Text);
    Integer x = Rect.Left;
    if (Format & DT_CENTER) x = Rect.Left + (maxw - w) / 2;
    else if (Format & DT_RIGHT) x = Rect.Right - w;
    if (!(Format & DT_PREFIXONLY))
      DC->ExtTextOutOp(x, y, clip ? ETO_CLIPPED : 0, clip ? &Rect : nullptr, l.Text);
    if (l.Underline >= 0 && static_cast<size_t>(l.Underline) < l.Text.size()) {
      size_t n = CharLen(l.Text, static_cast<size_t>(l.Underline));
      // Measures the text before the marked character to find where the bar starts, and the
      // character itself for its length.
      Integer ux = x + Width(F, l.Text.substr(0, static_cast<size_t>(l.Underline)));
      Integer uw = Width(F, l.Text.substr(static_cast<size_t>(l.Underline), n));
      // A bar one pixel high, leaving one row free below the baseline: with y = 0 and an ascent of
      // 12 it fills row 13.
      TRect u{ux, y + tm.tmAscent + 1, ux + uw, y + tm.tmAscent + 2};
      if (clip) IntersectRect(u, u, Rect);
      Fill(DC, u, DC->DCTextColor());
    }
  }
  return result;
}

// ---- DrawEdge ----------------------------------------------------------------------------------

namespace {

// One ring on the sides in Flags; the bottom and right sides own the corners they share
// with the top and left ones.
void Ring(HDC DC, const TRect& R, UINT Flags, COLORREF TopLeft, COLORREF BottomRight) {
  if (IsRectEmpty(R)) return;
  bool l = Flags & BF_LEFT, t = Flags & BF_TOP, r = Flags & BF_RIGHT, b = Flags & BF_BOTTOM;
  // The top strip gives up its last pixel only when a right side is drawn, and the left strip only
  // when there is a bottom. With all sides of a 10-pixel square the top covers columns 0 to 8 and
  // the right side owns column 9.
  if (t) Fill(DC, TRect{R.Left, R.Top, r ? R.Right - 1 : R.Right, R.Top + 1}, TopLeft);
  if (l) Fill(DC, TRect{R.Left, R.Top, R.Left + 1, b ? R.Bottom - 1 : R.Bottom}, TopLeft);
  if (b) Fill(DC, TRect{R.Left, R.Bottom - 1, R.Right, R.Bottom}, BottomRight);
  if (r) Fill(DC, TRect{R.Right - 1, R.Top, R.Right, R.Bottom}, BottomRight);
}

// Moves in only the sides that were drawn, so that on a partial edge the inner ring and the middle
// still reach the open sides.
void Shrink(TRect& R, UINT Flags) {
  if (Flags & BF_LEFT) ++R.Left;
  if (Flags & BF_TOP) ++R.Top;
  if (Flags & BF_RIGHT) --R.Right;
  if (Flags & BF_BOTTOM) --R.Bottom;
}

}  // namespace

bool DrawEdge(HDC DC, TRect& Rect, UINT Edge, UINT Flags) {
  if (!DC) return false;
  // The edge splits into an outer and an inner ring; a part without bits is not drawn and takes no
  // space.
  UINT outer = Edge & BDR_OUTER, inner = Edge & BDR_INNER;
  COLORREF olt = 0, orb = 0, ilt = 0, irb = 0;
  // Mono wins over flat, and in both the raised or sunken bits no longer affect the colours, only
  // which rings exist.
  if (Flags & BF_MONO) {
    olt = orb = Sys(COLOR_WINDOWFRAME);
    ilt = irb = Sys(COLOR_WINDOW);
  } else if (Flags & BF_FLAT) {
    olt = orb = Sys(COLOR_BTNSHADOW);
    ilt = irb = Sys(COLOR_BTNFACE);
  } else {
    if (outer & BDR_RAISEDOUTER) {
      olt = Sys(COLOR_3DLIGHT);
      orb = Sys(COLOR_3DDKSHADOW);
    } else {
      olt = Sys(COLOR_BTNSHADOW);
      orb = Sys(COLOR_BTNHIGHLIGHT);
    }
    if (inner & BDR_RAISEDINNER) {
      ilt = Sys(COLOR_BTNHIGHLIGHT);
      irb = Sys(COLOR_BTNSHADOW);
    } else {
      ilt = Sys(COLOR_3DDKSHADOW);
      irb = Sys(COLOR_3DLIGHT);
    }
    // Exchanges the two top-left colours, which on a raised edge puts the bright highlight
    // outermost. It needs both rings, as there is nothing to exchange with one.
    if ((Flags & BF_SOFT) && outer && inner) std::swap(olt, ilt);
  }
  TRect r = Rect;
  if (Flags & BF_DIAGONAL) {
    // A diagonal from the corner opposite the one the flags name, in the outer ring's colour.
    Integer x1 = (Flags & BF_LEFT) ? r.Right - 1 : r.Left, x2 = (Flags & BF_LEFT) ? r.Left : r.Right - 1;
    Integer y1 = (Flags & BF_TOP) ? r.Bottom - 1 : r.Top, y2 = (Flags & BF_TOP) ? r.Top : r.Bottom - 1;
    COLORREF c = outer ? olt : ilt;
    TCanvas::WalkLine(x1, y1, x2, y2, [&](Integer x, Integer y) { Plot(DC, x, y, c); });
    Plot(DC, x2, y2, c);
    // A diagonal ends here, so the middle is not filled and Rect is not adjusted.
    return true;
  }
  if (outer) {
    Ring(DC, r, Flags, olt, orb);
    Shrink(r, Flags);
  }
  if (inner) {
    Ring(DC, r, Flags, ilt, irb);
    Shrink(r, Flags);
  }
  // r has lost the rings drawn above, so the fill covers the interior only.
  if (Flags & BF_MIDDLE) Fill(DC, r, Sys((Flags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE));
  if (Flags & BF_ADJUST) Rect = r;
  return true;
}

// ---- DrawFrameControl ------------------------------------------------------------------------------

namespace {

// The check mark in a 13-pixel box: seven columns of three pixels, from (3, 5) down to the
// bottom of the V at column 5 and up to (9, 3).
void CheckMark(HDC DC, Integer X, Integer Y, COLORREF C) {
  static constexpr Integer kTop[7] = {5, 6, 7, 6, 5, 4, 3};
  for (Integer k = 0; k < 7; ++k)
    Fill(DC, TRect{X + 3 + k, Y + kTop[k], X + 4 + k, Y + kTop[k] + 3}, C);
}

// A filled triangle pointing in a direction (0 up, 1 down, 2 left, 3 right), its base Base
// pixels long (odd), centred at (CX, CY).
void Arrow(HDC DC, Integer CX, Integer CY, Integer Base, Integer Dir, COLORREF C) {
  // Each row is one pixel wider on both sides than its neighbour. Base 7 gives h = 4 and rows of
  // 1, 3, 5 and 7 pixels at positions -2 to 1 around the centre. An even Base would come out one
  // pixel short, hence the | 1 in the callers.
  Integer h = (Base + 1) / 2;
  for (Integer i = 0; i < h; ++i) {
    Integer half = Dir == 0 || Dir == 2 ? i : h - 1 - i;  // row i's half width
    Integer pos = -h / 2 + i;
    if (Dir <= 1) Fill(DC, TRect{CX - half, CY + pos, CX + half + 1, CY + pos + 1}, C);
    else Fill(DC, TRect{CX + pos, CY - half, CX + pos + 1, CY + half + 1}, C);
  }
}

void GlyphArrow(HDC DC, const TRect& R, Integer Dir, UINT State, Integer Off) {
  Integer s = std::min(R.Width(), R.Height());
  // Scales with the shorter side and forces an odd number of at least 3: 16 pixels give 7, and 20
  // give 8, raised to 9.
  Integer base = std::max<Integer>(3, s * 7 / 16) | 1;
  Integer cx = R.Left + R.Width() / 2 + Off - (Dir <= 1 ? 0 : 0);
  Integer cy = R.Top + R.Height() / 2 + Off;
  // The disabled look is a highlight copy one pixel down and right with the shadow copy over it;
  // in the other order the highlight would cover part of the shadow.
  if (State & DFCS_INACTIVE) {
    Arrow(DC, cx + 1, cy + 1, base, Dir, Sys(COLOR_BTNHIGHLIGHT));
    Arrow(DC, cx, cy, base, Dir, Sys(COLOR_BTNSHADOW));
  } else {
    Arrow(DC, cx, cy, base, Dir, Sys(COLOR_BTNTEXT));
  }
}

// R comes back as the interior of the button, because BF_ADJUST is always set. Callers pass a copy
// when they still need the outer rectangle.
void ButtonFace(HDC DC, TRect& R, UINT State, bool Soft) {
  UINT flags = BF_RECT | BF_MIDDLE | BF_ADJUST;
  if (State & DFCS_MONO) flags |= BF_MONO;
  else if (State & DFCS_FLAT) flags |= BF_FLAT;
  if (Soft) flags |= BF_SOFT;
  UINT edge = (State & (DFCS_PUSHED | DFCS_CHECKED)) ? EDGE_SUNKEN : EDGE_RAISED;
  DrawEdge(DC, R, edge, flags);
}

void CheckBox(HDC DC, const TRect& Rc, UINT State) {
  Integer s = std::min(Rc.Width(), Rc.Height());
  if (s <= 0) return;
  // The box is the largest square that fits, centred in Rc.
  TRect box{Rc.Left + (Rc.Width() - s) / 2, Rc.Top + (Rc.Height() - s) / 2, 0, 0};
  box.Right = box.Left + s;
  box.Bottom = box.Top + s;
  TRect in = box;
  if (State & DFCS_MONO) {
    DrawEdge(DC, in, BDR_SUNKENOUTER, BF_RECT | BF_MONO | BF_ADJUST);
  } else if (State & DFCS_FLAT) {
    DrawEdge(DC, in, BDR_SUNKENOUTER, BF_RECT | BF_FLAT | BF_ADJUST);
  } else {
    DrawEdge(DC, in, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  }
  // The grayed third state needs both bits; a three-state box without the checked bit is drawn as
  // a plain empty one.
  bool three = (State & DFCS_BUTTON3STATE) && (State & DFCS_CHECKED);
  if (!(State & DFCS_TRANSPARENT)) {
    if (three) {
      // The grayed look: a checkerboard of face and highlight.
      COLORREF a = Sys(COLOR_BTNFACE), b = Sys(COLOR_BTNHIGHLIGHT);
      for (Integer y = in.Top; y < in.Bottom; ++y)
        for (Integer x = in.Left; x < in.Right; ++x) Plot(DC, x, y, ((x + y) & 1) ? b : a);
    } else {
      bool face = State & (DFCS_PUSHED | DFCS_INACTIVE);
      Fill(DC, in, Sys(face ? COLOR_BTNFACE : COLOR_WINDOW));
    }
  }
  if (State & DFCS_CHECKED) {
    COLORREF c = three ? Sys(COLOR_BTNSHADOW)
                 : (State & DFCS_INACTIVE) ? Sys(COLOR_GRAYTEXT) : Sys(COLOR_WINDOWTEXT);
    // The mark has a fixed size and is centred on the outer box, not on the interior: a 13-pixel
    // box gives offset 0, a 17-pixel one 2.
    CheckMark(DC, box.Left + (s - 13) / 2, box.Top + (s - 13) / 2, c);
  }
}

void RadioButton(HDC DC, const TRect& Rc, UINT State) {
  Integer d = std::min(Rc.Width(), Rc.Height());
  if (d <= 0) return;
  Integer x0 = Rc.Left + (Rc.Width() - d) / 2, y0 = Rc.Top + (Rc.Height() - d) / 2;
  double c = d / 2.0, R = d / 2.0;
  // The mask kind draws a plain black disc on white and ignores the state; the image kind is drawn
  // like an ordinary radio button.
  bool mask = (State & 0x7) == DFCS_BUTTONRADIOMASK;
  bool face = State & (DFCS_PUSHED | DFCS_INACTIVE);
  for (Integer y = 0; y < d; ++y)
    for (Integer x = 0; x < d; ++x) {
      // Distances are taken from pixel centres, which keeps the circle symmetric: with d = 13 the
      // centre is 6.5 and pixel 6 lies exactly on it.
      double dx = x + 0.5 - c, dy = y + 0.5 - c, r = std::sqrt(dx * dx + dy * dy);
      if (r > R) {
        if (mask) Plot(DC, x0 + x, y0 + y, 0xFFFFFF);
        continue;
      }
      if (mask) {
        Plot(DC, x0 + x, y0 + y, 0);
        continue;
      }
      // Splits the two rings along the diagonal from bottom-left to top-right, giving the same
      // sunken shading as the check box.
      bool upperLeft = dx + dy < 0;
      COLORREF col;
      if (r > R - 1) col = Sys(upperLeft ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
      else if (r > R - 2) col = Sys(upperLeft ? COLOR_3DDKSHADOW : COLOR_3DLIGHT);
      else if (State & DFCS_TRANSPARENT) continue;
      else col = Sys(face ? COLOR_BTNFACE : COLOR_WINDOW);
      // The dot grows with the control: d = 13 gives a radius of about 2.67 pixels.
      if ((State & DFCS_CHECKED) && r <= d / 6.0 + 0.5)
        col = Sys((State & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
      Plot(DC, x0 + x, y0 + y, col);
    }
}

void CaptionGlyph(HDC DC, const TRect& R, UINT Kind, UINT State, Integer Off) {
  Integer s = std::min(R.Width(), R.Height());
  // Leaves three pixels on each side for the edge: a 16-pixel button gets a 10-pixel glyph.
  Integer g = std::max<Integer>(2, s - 6);  // the glyph box, inside the face
  Integer x0 = R.Left + (R.Width() - g) / 2 + Off, y0 = R.Top + (R.Height() - g) / 2 + Off;
  // Draws the whole glyph shifted by (dx, dy) in one colour, so the disabled look can draw it
  // twice.
  auto draw = [&](Integer dx, Integer dy, COLORREF c) {
    Integer x = x0 + dx, y = y0 + dy;
    switch (Kind) {
      case DFCS_CAPTIONCLOSE:
        // Two strokes two pixels wide.
        for (Integer i = 0; i < g - 1; ++i) {
          Fill(DC, TRect{x + i, y + i, x + i + 2, y + i + 1}, c);
          Fill(DC, TRect{x + g - 2 - i, y + i, x + g - i, y + i + 1}, c);
        }
        break;
      case DFCS_CAPTIONMIN:
        Fill(DC, TRect{x, y + g - 2, x + g - 1, y + g}, c);
        break;
      case DFCS_CAPTIONMAX:
        Fill(DC, TRect{x, y, x + g, y + 2}, c);
        Fill(DC, TRect{x, y, x + 1, y + g}, c);
        Fill(DC, TRect{x + g - 1, y, x + g, y + g}, c);
        Fill(DC, TRect{x, y + g - 1, x + g, y + g}, c);
        break;
      case DFCS_CAPTIONRESTORE: {
        // Two outlined boxes of two thirds the glyph size: with g = 10 each is 6 pixels, one at
        // (4, 0) and the other at (0, 4).
        Integer b = g * 2 / 3;
        auto box = [&](Integer bx, Integer by) {
          Fill(DC, TRect{bx, by, bx + b, by + 2}, c);
          Fill(DC, TRect{bx, by, bx + 1, by + b}, c);
          Fill(DC, TRect{bx + b - 1, by, bx + b, by + b}, c);
          Fill(DC, TRect{bx, by + b - 1, bx + b, by + b}, c);
        };
        box(x + g - b, y);
        box(x, y + g - b);
        break;
      }
      default: {  // DFCS_CAPTIONHELP: a question mark drawn in strokes
        Integer m = x + g / 2;
        Fill(DC, TRect{m - 2, y, m + 2, y + 1}, c);
        Fill(DC, TRect{m - 3, y + 1, m - 1, y + 3}, c);
        Fill(DC, TRect{m + 1, y + 1, m + 3, y + g / 2}, c);
        Fill(DC, TRect{m - 1, y + g / 2, m + 1, y + g / 2 + 1}, c);
        Fill(DC, TRect{m - 1, y + g / 2 + 1, m + 1, y + g - 3}, c);
        Fill(DC, TRect{m - 1, y + g - 2, m + 1, y + g}, c);
        break;
      }
    }
  };
  if (State & DFCS_INACTIVE) {
    draw(1, 1, Sys(COLOR_BTNHIGHLIGHT));
    draw(0, 0, Sys(COLOR_BTNSHADOW));
  } else {
    draw(0, 0, Sys(COLOR_BTNTEXT));
  }
}

// Draws black on white from fixed values instead of system colours, and gets no state, so a
// disabled item looks the same.
void MenuGlyph(HDC DC, const TRect& R, UINT Kind) {
  Fill(DC, R, 0xFFFFFF);
  Integer s = std::min(R.Width(), R.Height());
  Integer cx = R.Left + R.Width() / 2, cy = R.Top + R.Height() / 2;
  switch (Kind) {
    case DFCS_MENUCHECK:
      CheckMark(DC, R.Left + (R.Width() - 13) / 2, R.Top + (R.Height() - 13) / 2, 0);
      break;
    case DFCS_MENUBULLET: {
      // The extra r / 2 rounds the disc out: s = 16 gives r = 2 and a limit of 5, a 5 by 5 square
      // without its four corners.
      Integer r = std::max<Integer>(1, s / 6);
      for (Integer y = -r; y <= r; ++y)
        for (Integer x = -r; x <= r; ++x)
          if (x * x + y * y <= r * r + r / 2) Plot(DC, cx + x, cy + y, 0);
      break;
    }
    default:
      Arrow(DC, cx, cy, std::max<Integer>(3, s / 2) | 1, 3, 0);
      break;
  }
}

}  // namespace

bool DrawFrameControl(HDC DC, TRect& Rect, UINT Type, UINT State) {
  if (!DC || IsRectEmpty(Rect)) return false;
  // A pushed control moves its glyph one pixel right and down.
  Integer off = (State & DFCS_PUSHED) ? 1 : 0;
  switch (Type) {
    case DFC_BUTTON: {
      UINT kind = State & 0x1F;
      // The order of the tests matters: push button first, then the radio kinds, and whatever
      // remains, the three-state kind included, is a check box.
      if (kind & DFCS_BUTTONPUSH) {
        TRect r = Rect;
        ButtonFace(DC, r, State, false);
        if (State & DFCS_ADJUSTRECT) Rect = r;
        return true;
      }
      if (kind & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE | DFCS_BUTTONRADIOMASK)) {
        RadioButton(DC, Rect, State);
        return true;
      }
      CheckBox(DC, Rect, State);
      return true;
    }
    case DFC_SCROLL: {
      UINT kind = State & 0x1F;
      TRect r = Rect;
      if (kind == DFCS_SCROLLSIZEGRIP || kind == DFCS_SCROLLSIZEGRIPRIGHT) {
        Fill(DC, r, Sys(COLOR_BTNFACE));
        // Three diagonal pairs of highlight and shadow towards the bottom-right corner.
        for (Integer k = 0; k < 3; ++k) {
          // The diagonals are 2, 6 and 10 pixels long, each starting four pixels further from the
          // corner.
          Integer d = 4 * k + 2;
          for (Integer i = 0; i < d && i < r.Height() && i < r.Width(); ++i) {
            Plot(DC, r.Right - d + i, r.Bottom - 1 - i, Sys(COLOR_BTNHIGHLIGHT));
            Plot(DC, r.Right - d + i + 1, r.Bottom - 1 - i, Sys(COLOR_BTNSHADOW));
            Plot(DC, r.Right - d + i + 2, r.Bottom - 1 - i, Sys(COLOR_BTNSHADOW));
          }
        }
        return true;
      }
      if (State & DFCS_PUSHED) {
        DrawEdge(DC, r, BDR_SUNKENOUTER, BF_RECT | BF_FLAT | BF_MIDDLE | BF_ADJUST);
      } else {
        ButtonFace(DC, r, State, false);
      }
      // Any other kind points down, so the plain down button needs no test of its own.
      Integer dir = kind == DFCS_SCROLLUP ? 0 : kind == DFCS_SCROLLLEFT ? 2
                    : kind == DFCS_SCROLLRIGHT ? 3 : 1;
      // Centred in the full Rect and not in the shrunken r, so the arrow's place doesn't depend on
      // the edge that was drawn.
      GlyphArrow(DC, Rect, dir, State, off);
      return true;
    }
    case DFC_CAPTION: {
      TRect r = Rect;
      ButtonFace(DC, r, State, false);
      CaptionGlyph(DC, Rect, State & 0xF, State, off);
      return true;
    }
    case DFC_MENU:
    case DFC_POPUPMENU:
      MenuGlyph(DC, Rect, State & 0xF);
      return true;
    default: return false;
  }
}
