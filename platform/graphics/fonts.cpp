/*
 * Holds the TFont property class and turns its values into measured Pango fonts and shaped text
 * layouts. AcquireFontData resolves the face name to a family, packs the values into a key and
 * looks that up in a font table; on a miss, sample texts are measured in one shared context to
 * fill the metrics. CachedLayout then keys on that font pointer plus the text. The font table only
 * grows while the layout table is emptied at a limit, so a font pointer stays good but a layout
 * pointer must be used at once.
 */
#include "platform/graphics/fonts.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>

#include "platform/graphics/fontcache.h"
#include "platform/rtl/mathx.h"
#include "platform/rtl/strings.h"

// ---- character sets ---------------------------------------------------------------------

namespace {
// One table serves both directions, so CharsetToIdent and IdentToCharset cannot disagree about a
// name.
constexpr TIdentMapEntry kCharsets[] = {
    {ANSI_CHARSET, "ANSI_CHARSET"},
    {DEFAULT_CHARSET, "DEFAULT_CHARSET"},
    {SYMBOL_CHARSET, "SYMBOL_CHARSET"},
    {MAC_CHARSET, "MAC_CHARSET"},
    {SHIFTJIS_CHARSET, "SHIFTJIS_CHARSET"},
    {HANGEUL_CHARSET, "HANGEUL_CHARSET"},
    {JOHAB_CHARSET, "JOHAB_CHARSET"},
    {GB2312_CHARSET, "GB2312_CHARSET"},
    {CHINESEBIG5_CHARSET, "CHINESEBIG5_CHARSET"},
    {GREEK_CHARSET, "GREEK_CHARSET"},
    {TURKISH_CHARSET, "TURKISH_CHARSET"},
    {VIETNAMESE_CHARSET, "VIETNAMESE_CHARSET"},
    {HEBREW_CHARSET, "HEBREW_CHARSET"},
    {ARABIC_CHARSET, "ARABIC_CHARSET"},
    {BALTIC_CHARSET, "BALTIC_CHARSET"},
    {RUSSIAN_CHARSET, "RUSSIAN_CHARSET"},
    {THAI_CHARSET, "THAI_CHARSET"},
    {EASTEUROPE_CHARSET, "EASTEUROPE_CHARSET"},
    {OEM_CHARSET, "OEM_CHARSET"},
};
}  // namespace

bool CharsetToIdent(Integer Charset, String& Ident) { return IntToIdent(Charset, Ident, kCharsets); }
bool IdentToCharset(const String& Ident, Integer& Charset) {
  return IdentToInt(Ident, Charset, kCharsets);
}

// The static initialiser runs once, so the identifier converters are registered once, before a
// caller can see the type.
PTypeInfo TypeInfo_TFontCharset() {
  static PTypeInfo ti = [] {
    PTypeInfo t = NewIntegerTypeInfo("TFontCharset", otUByte, 0, 255);
    RegisterIntegerConsts(t, IdentToCharset, CharsetToIdent);
    return t;
  }();
  return ti;
}

PTypeInfo TypeInfo_TFontStyle() {
  static PTypeInfo ti =
      NewEnumTypeInfo("TFontStyle", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"});
  return ti;
}
PTypeInfo TypeInfo_TFontStyles() {
  static PTypeInfo ti = NewSetTypeInfo("TFontStyles", TypeInfo_TFontStyle());
  return ti;
}
PTypeInfo TypeInfo_TFontPitch() {
  static PTypeInfo ti = NewEnumTypeInfo("TFontPitch", {"fpDefault", "fpVariable", "fpFixed"});
  return ti;
}

// ---- TFont -------------------------------------------------------------------------------

TClass TFont::StaticClass() {
  // The class library writes every font value but Pitch (defaulted) and Size (derived from
  // Height, never stored), so a form text always shows the whole font.
  static TClass C =
      TClassBuilder<TFont>("TFont", TGraphicsObject::StaticClass())
          .Prop<&TFont::Charset, &TFont::SetCharset>("Charset", TypeInfo_TFontCharset())
          .NoDefault()
          .Prop<&TFont::Color, &TFont::SetColor>("Color", TypeInfo_TColor())
          .NoDefault()
          .Prop<&TFont::Height, &TFont::SetHeight>("Height", TypeInfoOf<Integer>())
          .NoDefault()
          .Prop<&TFont::Name, &TFont::SetName>("Name", TypeInfoOf<String>())
          .Prop<&TFont::Pitch, &TFont::SetPitch>("Pitch", TypeInfo_TFontPitch())
          .Default(fpDefault)
          .Prop<&TFont::Size, &TFont::SetSize>("Size", TypeInfoOf<Integer>())
          .Stored(false)
          .Prop<&TFont::Style, &TFont::SetStyle>("Style", TypeInfo_TFontStyles())
          .NoDefault()
          .Build();
  return C;
}

TFont::TFont() = default;

void TFont::SetCharset(TFontCharset Value) {
  if (FCharset == Value) return;
  FCharset = Value;
  Changed();
}
void TFont::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  Changed();
}
// A negative height is the em size in pixels, a positive one is the full cell height, and 0 picks
// the default size. MakeFontData treats the three cases separately, so the sign must survive
// storage.
void TFont::SetHeight(Integer Value) {
  if (FHeight == Value) return;
  FHeight = Value;
  Changed();
}
// An empty name is ignored and the current face stays.
void TFont::SetName(const TFontName& Value) {
  if (Value.empty() || FName == Value) return;
  FName = Value;
  Changed();
}
void TFont::SetPitch(TFontPitch Value) {
  if (FPitch == Value) return;
  FPitch = Value;
  Changed();
}
// Derived from the height on each call. The minus sign makes em heights come out as positive
// points: height -12 at 96 pixels per inch gives 12 * 72 / 96 = 9. A positive cell height
// therefore reads as a negative size.
Integer TFont::Size() const { return -MulDiv(FHeight, 72, FPixelsPerInch); }
// The inverse of Size: 9 points at 96 pixels per inch stores height -12. The pixels per inch in
// force at the call count; changing them later does not rescale the height.
void TFont::SetSize(Integer Value) { SetHeight(-MulDiv(Value, FPixelsPerInch, 72)); }
void TFont::SetStyle(TFontStyles Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Changed();
}
// Leaves the height alone and does not call Changed, so the pixels on screen stay the same while
// Size() reads differently. Values of 0 or less are ignored because Size() divides by this field.
void TFont::SetPixelsPerInch(Integer Value) {
  if (Value > 0) FPixelsPerInch = Value;
}

// Copies through the setters, so values that already match cause no Changed call. With differing
// resolutions the target keeps its own: height -12 at 96 is 9 points, which becomes height -18 in
// a font at 144. A null or non-font source falls through to the inherited Assign.
void TFont::Assign(TPersistent* Source) {
  if (auto* f = dynamic_cast<TFont*>(Source)) {
    BeginUpdate();
    // Height goes by pixels; a different PixelsPerInch keeps the point size instead.
    if (f->FPixelsPerInch != FPixelsPerInch) SetSize(f->Size());
    else SetHeight(f->FHeight);
    SetCharset(f->FCharset);
    SetColor(f->FColor);
    SetName(f->FName);
    SetPitch(f->FPitch);
    SetStyle(f->FStyle);
    EndUpdate();
    return;
  }
  TGraphicsObject::Assign(Source);
}

String TFont::ResolvedFamily() const { return ResolveFontFamily(FName, FPitch); }

// ---- family resolution --------------------------------------------------------------------

PangoContext* SharedPangoContext() {
  // Made on first use and never released, since cached layouts depend on it for the whole run.
  static PangoContext* ctx = [] {
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoContext* c = pango_font_map_create_context(map);
    // Only point sizes go through this resolution; the descriptions made below use absolute pixel
    // sizes and are not scaled by it.
    pango_cairo_context_set_resolution(c, 96.0);
    cairo_font_options_t* opt = cairo_font_options_create();
    // Grey anti-aliasing, full hinting and integral metrics: stems land on whole pixels as on a
    // classic desktop, and widths are whole pixels, the same on every surface.
    cairo_font_options_set_antialias(opt, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_FULL);
    cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_ON);
    pango_cairo_context_set_font_options(c, opt);
    // The context keeps its own copy of the options, so ours can be destroyed here.
    cairo_font_options_destroy(opt);
    // A fixed language keeps font choice and shaping from varying with the user's locale.
    PangoLanguage* lang = pango_language_from_string("en");
    pango_context_set_language(c, lang);
    return c;
  }();
  return ctx;
}

// The list is read once, so families installed while the program runs are not seen. Names are
// copied into strings because the family objects belong to the font map; only the array holding
// them is ours to free.
const std::vector<String>& InstalledFontFamilies() {
  static std::vector<String> families = [] {
    std::vector<String> r;
    PangoFontFamily** list = nullptr;
    int n = 0;
    pango_font_map_list_families(pango_cairo_font_map_get_default(), &list, &n);
    for (int i = 0; i < n; ++i) r.emplace_back(pango_font_family_get_name(list[i]));
    g_free(list);
    std::sort(r.begin(), r.end());
    return r;
  }();
  return families;
}

namespace {

// Compares without regard to case and returns the name as installed. The pointer leads into the
// static list and stays valid; null means not installed.
const String* FindInstalled(const String& Name) {
  for (const String& f : InstalledFontFamilies())
    if (SameText(f, Name)) return &f;
  return nullptr;
}

// Candidates are tried in order and a null ends the list.
struct TFaceAlias {
  const char* Face;
  const char* Candidates[3];
};
// Faces that desktop forms name, with installed families close in look and width.
constexpr TFaceAlias kAliases[] = {
    {"MS Sans Serif", {"Liberation Sans", "DejaVu Sans", nullptr}},
    {"Microsoft Sans Serif", {"Liberation Sans", "DejaVu Sans", nullptr}},
    {"Tahoma", {"Liberation Sans", "DejaVu Sans", nullptr}},
    {"Arial", {"Liberation Sans", "DejaVu Sans", nullptr}},
    {"Helvetica", {"Liberation Sans", "DejaVu Sans", nullptr}},
    {"Segoe UI", {"Liberation Sans", "DejaVu Sans", nullptr}},
    {"Verdana", {"DejaVu Sans", "Liberation Sans", nullptr}},
    {"Times New Roman", {"Liberation Serif", "DejaVu Serif", nullptr}},
    {"Times", {"Liberation Serif", "DejaVu Serif", nullptr}},
    {"MS Serif", {"Liberation Serif", "DejaVu Serif", nullptr}},
    {"Courier New", {"Liberation Mono", "DejaVu Sans Mono", nullptr}},
    {"Courier", {"Liberation Mono", "DejaVu Sans Mono", nullptr}},
    {"Lucida Console", {"DejaVu Sans Mono", "Liberation Mono", nullptr}},
};

// The last resort, giving a generic family name that fontconfig maps to a real font. The order of
// tests matters: "Sans Mono" must be caught as Monospace first, and a name with both "Sans" and
// "Serif" must not count as Serif.
String GenericFamily(const String& Name, TFontPitch Pitch) {
  if (Pitch == fpFixed || AnsiContainsText(Name, "Mono") || AnsiContainsText(Name, "Courier"))
    return "Monospace";
  if (AnsiContainsText(Name, "Serif") && !AnsiContainsText(Name, "Sans")) return "Serif";
  if (AnsiContainsText(Name, "Roman")) return "Serif";
  return "Sans";
}

}  // namespace

// An installed face wins, then the first installed alias candidate, then a generic family. With
// only DejaVu Sans installed, "tahoma" skips Liberation Sans and gives "DejaVu Sans". Pitch is
// part of the cache key because the generic fallback depends on it. Answers are kept for the whole
// run.
String ResolveFontFamily(const String& Name, TFontPitch Pitch) {
  static std::map<std::pair<String, int>, String> cache;
  auto key = std::make_pair(AnsiLowerCase(Name), static_cast<int>(Pitch));
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  String result;
  if (const String* f = FindInstalled(Name)) {
    result = *f;
  } else {
    for (const auto& a : kAliases) {
      if (!SameText(Name, a.Face)) continue;
      for (const char* c : a.Candidates) {
        if (!c) break;
        if (const String* f = FindInstalled(c)) {
          result = *f;
          break;
        }
      }
      // Stops at the matching face even when none of its candidates is installed; the empty result
      // then leads to the generic family.
      break;
    }
    if (result.empty()) result = GenericFamily(Name, Pitch);
  }
  cache.emplace(key, result);
  return result;
}

// ---- font cache ----------------------------------------------------------------------------

namespace {

// Each field must take part in operator<, or two different fonts would share one TFontData.
// Charset does not alter the glyphs, but it is reported in the metrics and so needs its own entry.
struct TFontKey {
  String Family;
  Integer Height;
  bool Bold, Italic, Underline, StrikeOut;
  Byte Charset;
  Byte Pitch;
  bool operator<(const TFontKey& o) const {
    return std::tie(Family, Height, Bold, Italic, Underline, StrikeOut, Charset, Pitch) <
           std::tie(o.Family, o.Height, o.Bold, o.Italic, o.Underline, o.StrikeOut, o.Charset,
                    o.Pitch);
  }
};

// The caller owns the result. The absolute size is in Pango units, 1024 to the pixel, so an em of
// 11 is passed as 11264.
PangoFontDescription* MakeDescription(const String& Family, Integer EmPixels, bool Bold,
                                      bool Italic) {
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, Family.c_str());
  pango_font_description_set_absolute_size(d, static_cast<double>(EmPixels) * PANGO_SCALE);
  pango_font_description_set_weight(d, Bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(d, Italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return d;
}

// Logical width and height, and the baseline, of one text in a description (no cache).
void Measure(PangoFontDescription* d, const char* text, Integer& w, Integer& h,
             Integer& baseline) {
  // The layout lives only for this call and takes its own copy of the description, so callers may
  // free theirs afterwards.
  PangoLayout* l = pango_layout_new(SharedPangoContext());
  pango_layout_set_font_description(l, d);
  pango_layout_set_single_paragraph_mode(l, TRUE);
  pango_layout_set_text(l, text, -1);
  PangoRectangle logical;
  pango_layout_get_pixel_extents(l, nullptr, &logical);
  w = logical.width;
  h = logical.height;
  // The baseline is the distance from the top of the layout, which lets MakeFontData use it
  // directly as the ascent.
  baseline = PANGO_PIXELS(pango_layout_get_baseline(l));
  g_object_unref(l);
}

// Height 0 asks for the default size, which we fix at 8 points (11 pixels).
constexpr Integer kDefaultEmPixels = 11;

// Settles the em size first, then measures with the final description, so the metrics describe the
// font that is really drawn. A negative height is taken as the em; a positive one needs a search,
// because the ratio of cell to em differs between families.
std::unique_ptr<TFontData> MakeFontData(const TFontKey& k) {
  auto fd = std::make_unique<TFontData>();
  Integer em = kDefaultEmPixels;
  if (k.Height < 0) {
    em = -k.Height;
  } else if (k.Height > 0) {
    // A cell height: scale from a reference size so that ascent + descent is the height.
    PangoFontDescription* ref = MakeDescription(k.Family, 100, k.Bold, k.Italic);
    Integer w, h, b;
    Measure(ref, "Xg", w, h, b);
    pango_font_description_free(ref);
    // If the reference cell measures 115 pixels at em 100, a height of 16 gives 16 * 100 / 115 =
    // 13. Truncation can reach 0 for tiny heights, hence the lower bound of 1.
    em = h > 0 ? std::max<Integer>(1, k.Height * 100 / h) : k.Height;
    // The rounding above may leave the cell a pixel too tall: step down until it fits.
    for (int i = 0; i < 3 && em > 1; ++i) {
      PangoFontDescription* t = MakeDescription(k.Family, em, k.Bold, k.Italic);
      Measure(t, "Xg", w, h, b);
      pango_font_description_free(t);
      // Hinting and whole-pixel rounding make the real cell differ from the scaled guess. If em 13
      // measures 17 for a wanted 16, the next try is 12; at most three steps are taken.
      if (h <= k.Height) break;
      --em;
    }
  }
  if (em > 4000) em = 4000;  // keeps absurd heights from asking the rasteriser for huge glyphs
  fd->EmPixels = em;
  fd->Description = MakeDescription(k.Family, em, k.Bold, k.Italic);
  fd->Underline = k.Underline;
  fd->StrikeOut = k.StrikeOut;
  TTextMetric& tm = fd->Metrics;
  Integer w, h, baseline;
  Measure(fd->Description, "Xg", w, h, baseline);
  // The vertical metrics must be stored before the Measure calls below, which reuse h and
  // baseline. Descent is taken as the remainder, so ascent and descent add up to the height
  // exactly.
  tm.tmHeight = h;
  tm.tmAscent = baseline;
  tm.tmDescent = h - baseline;
  // The part of the cell beyond the em: a 13 pixel cell at em 11 has 2. The bound keeps it from
  // going negative in fonts whose cell is smaller than the em.
  tm.tmInternalLeading = std::max<Integer>(0, h - em);
  tm.tmExternalLeading = 0;
  Measure(fd->Description, "x", w, h, baseline);
  tm.tmAveCharWidth = w;
  // The widest of five broad Latin samples stands for the maximum; other glyphs may be wider.
  Integer maxw = 0;
  for (const char* s : {"W", "M", "@", "m", "%"}) {
    Measure(fd->Description, s, w, h, baseline);
    maxw = std::max(maxw, w);
  }
  tm.tmMaxCharWidth = maxw;
  tm.tmWeight = k.Bold ? FW_BOLD : FW_NORMAL;
  tm.tmItalic = k.Italic ? 1 : 0;
  tm.tmUnderlined = k.Underline ? 1 : 0;
  tm.tmStruckOut = k.StrikeOut ? 1 : 0;
  tm.tmCharSet = k.Charset;
  // The windowing API's quirk: TMPF_FIXED_PITCH set means a variable-pitch font.
  Integer iw, mw;
  Measure(fd->Description, "i", iw, h, baseline);
  Measure(fd->Description, "M", mw, h, baseline);
  // A narrow and a broad letter with equal advance mark the font as fixed pitch. This measures the
  // resolved family, whatever Pitch the TFont asked for.
  bool fixed = iw == mw;
  tm.tmPitchAndFamily = static_cast<Byte>((fixed ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR |
                                          TMPF_TRUETYPE |
                                          (fixed ? FF_MODERN : FF_SWISS));
  return fd;
}

// Entries are never erased, and the data sits behind a unique_ptr, so the addresses handed out
// stay valid and can serve as identity in TLayoutKey.
std::map<TFontKey, std::unique_ptr<TFontData>>& FontTable() {
  static std::map<TFontKey, std::unique_ptr<TFontData>> table;
  return table;
}

// ---- layouts ----
struct TLayoutKey {
  // Compared by address, which suffices because FontTable holds one object for each key.
  const TFontData* Font;
  String Text;
  bool operator==(const TLayoutKey& o) const { return Font == o.Font && Text == o.Text; }
};
struct TLayoutKeyHash {
  size_t operator()(const TLayoutKey& k) const {
    return std::hash<String>()(k.Text) ^ (std::hash<const void*>()(k.Font) * 31);
  }
};
// Owns one reference to a layout. It can be moved but not copied, since a plain copy would release
// the same reference twice.
struct TLayoutRef {
  PangoLayout* Layout = nullptr;
  TLayoutRef() = default;
  explicit TLayoutRef(PangoLayout* l) : Layout(l) {}
  TLayoutRef(TLayoutRef&& o) noexcept : Layout(o.Layout) { o.Layout = nullptr; }
  TLayoutRef& operator=(TLayoutRef&& o) noexcept {
    // Swapping hands the old layout to the source object, whose destructor releases it.
    std::swap(Layout, o.Layout);
    return *this;
  }
  ~TLayoutRef() {
    if (Layout) g_object_unref(Layout);
  }
};
// Large enough for every text of a few full screens of cells.
constexpr size_t kLayoutCacheLimit = 8192;

std::unordered_map<TLayoutKey, TLayoutRef, TLayoutKeyHash>& LayoutTable() {
  static std::unordered_map<TLayoutKey, TLayoutRef, TLayoutKeyHash> table;
  return table;
}

}  // namespace

// The family is resolved before the key is built, so two face names that land on the same family
// share one entry. Colour is left out because it affects neither shape nor metrics. Font must not
// be null.
const TFontData* AcquireFontData(const TFont* Font) {
  TFontKey k{ResolveFontFamily(Font->Name(), Font->Pitch()),
             Font->Height(),
             Font->Style().Contains(fsBold),
             Font->Style().Contains(fsItalic),
             Font->Style().Contains(fsUnderline),
             Font->Style().Contains(fsStrikeOut),
             Font->Charset(),
             static_cast<Byte>(Font->Pitch())};
  auto& table = FontTable();
  auto it = table.find(k);
  if (it != table.end()) return it->second.get();
  auto fd = MakeFontData(k);
  // Taken before the move below, which leaves fd empty.
  const TFontData* r = fd.get();
  table.emplace(std::move(k), std::move(fd));
  return r;
}

String SanitizeUTF8(const String& Text) {
  const gchar* end = nullptr;
  // Valid text, the usual case, is returned unchanged. With an explicit length a zero byte also
  // counts as invalid, so embedded zeros are replaced too.
  if (g_utf8_validate(Text.data(), static_cast<gssize>(Text.size()), &end)) return Text;
  String r;
  r.reserve(Text.size() + 8);
  const char* p = Text.data();
  const char* stop = Text.data() + Text.size();
  while (p < stop) {
    const gchar* bad = nullptr;
    if (g_utf8_validate(p, stop - p, &bad)) {
      r.append(p, stop);
      break;
    }
    // Keeps the valid run, then replaces a single byte and resumes after it, so each round
    // advances. "a", 0xFF, "b" becomes "a", U+FFFD, "b"; a cut-off sequence of two bytes yields
    // two replacements.
    r.append(p, bad);
    r.append("\xEF\xBF\xBD");  // U+FFFD for the one byte that is not valid
    p = bad + 1;
  }
  return r;
}

PangoLayout* CachedLayout(const TFontData* Font, const String& Text) {
  auto& table = LayoutTable();
  // The key holds the text as given, not the sanitised form, so a hit needs no validation.
  TLayoutKey key{Font, Text};
  auto it = table.find(key);
  if (it != table.end()) return it->second.Layout;
  // Done only on a miss and before the new layout exists, so the one returned survives. With 8192
  // entries held, the next new text releases them all and leaves a count of 1.
  if (table.size() >= kLayoutCacheLimit) table.clear();
  PangoLayout* l = pango_layout_new(SharedPangoContext());
  pango_layout_set_font_description(l, Font->Description);
  pango_layout_set_single_paragraph_mode(l, TRUE);
  String valid = SanitizeUTF8(Text);
  pango_layout_set_text(l, valid.data(), static_cast<int>(valid.size()));
  // A font description cannot carry these two lines, so they are added as attributes, which by
  // default span the whole text. The list takes over each attribute and the layout holds its own
  // reference to the list, so ours is dropped.
  if (Font->Underline || Font->StrikeOut) {
    PangoAttrList* attrs = pango_attr_list_new();
    if (Font->Underline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (Font->StrikeOut) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(l, attrs);
    pango_attr_list_unref(attrs);
  }
  // The table takes over the only reference; callers borrow the pointer and must not release it.
  table.emplace(std::move(key), TLayoutRef(l));
  return l;
}

// Goes through CachedLayout, so a call may invalidate a layout pointer obtained earlier. The
// height comes from the font because a layout's own height can change when glyphs come from a
// fallback font. Empty text returns early and takes no cache entry.
TSize TextExtentOf(const TFontData* Font, const String& Text) {
  if (Text.empty()) return TSize{0, Font->Metrics.tmHeight};
  PangoLayout* l = CachedLayout(Font, Text);
  PangoRectangle logical;
  pango_layout_get_pixel_extents(l, nullptr, &logical);
  return TSize{logical.width, Font->Metrics.tmHeight};
}

// Releases the layouts, so pointers from CachedLayout become invalid; TFontData pointers remain
// good.
void ClearLayoutCache() { LayoutTable().clear(); }
Integer LayoutCacheCount() { return static_cast<Integer>(LayoutTable().size()); }

// Returns a copy; the first call for a new combination of font values does the measuring.
TTextMetric GetFontMetrics(const TFont* Font) { return AcquireFontData(Font)->Metrics; }

#if defined(__SANITIZE_ADDRESS__)
// fontconfig keeps its configuration and pattern caches for the whole process and never frees
// them; the leak checker would report them at every exit. Only fontconfig's own allocations
// are exempt, so leaks of our layouts and surfaces are still found.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
