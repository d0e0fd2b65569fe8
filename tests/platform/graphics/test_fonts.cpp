/*
 * These tests pin down how font objects turn their settings into measured metrics, cached layouts,
 * published properties and resolved family names. The metric tests build fonts through one helper,
 * then read them either through GetFontMetrics or through the shared data from AcquireFontData.
 * The property tests change a font through its setters, Assign or the run-time property functions
 * and read it back. The remaining tests call charset, family and UTF-8 functions directly, with no
 * font object.
 */
#include <gtest/gtest.h>

#include "platform/classes/typinfo.h"
#include "platform/graphics/fontcache.h"
#include "platform/graphics/fonts.h"
#include "platform/graphics/graphic.h"
#include "platform/rtl/strings.h"

namespace {

// Names an explicit face, so the metric ranges below do not hang on the face a new TFont starts
// with.
TOwnedPtr<TFont> PinnedFont(Integer Height, TFontStyles Style = {}) {
  TOwnedPtr<TFont> f(New<TFont>());
  f->SetName("DejaVu Sans");
  f->SetHeight(Height);
  f->SetStyle(Style);
  return f;
}

TEST(FontMetrics, PinnedFontHasSaneMetrics) {
  auto f = PinnedFont(-13);
  TTextMetric tm = GetFontMetrics(f.get());
  EXPECT_GE(tm.tmHeight, 14);
  EXPECT_LE(tm.tmHeight, 18);
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  EXPECT_GT(tm.tmAscent, tm.tmDescent);
  EXPECT_GT(tm.tmDescent, 0);
  // A height of -13 asks for a 13 pixel em, so the rest of the cell is internal leading: a 16
  // pixel cell would give 3.
  EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 13);
  EXPECT_GT(tm.tmAveCharWidth, 3);
  EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
  EXPECT_EQ(tm.tmWeight, FW_NORMAL);
  // In Win32 this bit is set for variable pitch, despite its name, so the proportional face has it
  // and the Mono face in the next test does not.
  EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, TMPF_FIXED_PITCH) << "variable pitch";
}

TEST(FontMetrics, StylesAndHeightsChangeTheMetrics) {
  auto normal = PinnedFont(-13), bold = PinnedFont(-13, {fsBold}), big = PinnedFont(-26);
  auto cell = PinnedFont(20);
  TTextMetric n = GetFontMetrics(normal.get()), b = GetFontMetrics(bold.get()),
              g = GetFontMetrics(big.get()), c = GetFontMetrics(cell.get());
  EXPECT_EQ(b.tmWeight, FW_BOLD);
  EXPECT_GE(b.tmAveCharWidth, n.tmAveCharWidth);
  // The em doubles from 13 to 26; asking for over one and a half times the cell leaves room for
  // hinting and rounding. A 16 pixel cell must grow beyond 24.
  EXPECT_GT(g.tmHeight, n.tmHeight * 3 / 2);
  EXPECT_LE(c.tmHeight, 20) << "a positive height is the cell height";
  EXPECT_GE(c.tmHeight, 18);
  auto mono = PinnedFont(-13);
  mono->SetName("DejaVu Sans Mono");
  EXPECT_EQ(GetFontMetrics(mono.get()).tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
}

TEST(FontMetrics, WiderTextMeasuresWider) {
  auto f = PinnedFont(-13);
  const TFontData* fd = AcquireFontData(f.get());
  EXPECT_LT(TextExtentOf(fd, "ii").cx, TextExtentOf(fd, "WW").cx);
  EXPECT_EQ(TextExtentOf(fd, "").cx, 0);
  EXPECT_EQ(TextExtentOf(fd, "").cy, fd->Metrics.tmHeight);
  // Compares the pointers themselves: a second request must return the same entry, not an equal
  // copy.
  EXPECT_EQ(AcquireFontData(f.get()), fd) << "the same values share one cached font";
  // Taken after the earlier measurements, so just the new text counts: its first measurement adds
  // one layout and the repeat must find it.
  Integer before = LayoutCacheCount();
  TextExtentOf(fd, "a text measured twice");
  TextExtentOf(fd, "a text measured twice");
  EXPECT_EQ(LayoutCacheCount(), before + 1);
}

// The expected pairs fit 96 pixels per inch: 8 points is 8 * 96 / 72 = 10.67, rounded to a height
// of -11, and -16 gives back 16 * 72 / 96 = 12 points.
TEST(FontProperties, SizeAndHeightConvertAtPixelsPerInch) {
  TOwnedPtr<TFont> f(New<TFont>());
  EXPECT_EQ(f->Name(), "MS Sans Serif");
  EXPECT_EQ(f->Height(), -11);
  EXPECT_EQ(f->Size(), 8);
  f->SetSize(10);
  EXPECT_EQ(f->Height(), -13);
  f->SetHeight(-16);
  EXPECT_EQ(f->Size(), 12);
  f->SetName("");
  EXPECT_EQ(f->Name(), "MS Sans Serif") << "an empty name is ignored";
}

TEST(FontProperties, ChangesFireOnChangeOnceAndAssignCopiesAll) {
  TOwnedPtr<TFont> a(New<TFont>()), b(New<TFont>());
  int changes = 0;
  // The handler sits on b alone, so the six setters called on a do not count, and one Assign that
  // changes six values must notify once.
  b->SetOnChange([&](TObject*) { ++changes; });
  a->SetName("Tahoma");
  a->SetHeight(-21);
  a->SetStyle({fsItalic, fsUnderline});
  a->SetColor(clWhite);
  a->SetCharset(RUSSIAN_CHARSET);
  a->SetPitch(fpVariable);
  b->Assign(a.get());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(b->Name(), "Tahoma");
  EXPECT_EQ(b->Height(), -21);
  EXPECT_EQ(b->Style(), (TFontStyles{fsItalic, fsUnderline}));
  EXPECT_EQ(b->Color(), clWhite);
  EXPECT_EQ(b->Charset(), RUSSIAN_CHARSET);
  EXPECT_EQ(b->Pitch(), fpVariable);
  b->SetColor(clWhite);
  EXPECT_EQ(changes, 1) << "an unchanged value fires nothing";
  TOwnedPtr<TPen> p(New<TPen>());
  EXPECT_THROW(b->Assign(p.get()), EConvertError);
}

TEST(FontProperties, PublishedInTheStreamingOrder) {
  TPropList props = GetPropList(TFont::StaticClass(), tkAny, false);
  std::vector<String> names;
  for (PPropInfo p : props) names.push_back(p->Name());
  EXPECT_EQ(names, (std::vector<String>{"Charset", "Color", "Height", "Name", "Pitch", "Size", "Style"}));
  TOwnedPtr<TFont> f(New<TFont>());
  // Size is published but not stored, because it is derived from Height; writing both would record
  // the same value twice.
  EXPECT_FALSE(IsStoredProp(f.get(), "Size"));
  SetSetProp(f.get(), "Style", "[fsBold,fsStrikeOut]");
  EXPECT_EQ(f->Style(), (TFontStyles{fsBold, fsStrikeOut}));
  SetEnumProp(f.get(), "Pitch", "fpFixed");
  EXPECT_EQ(f->Pitch(), fpFixed);
}

TEST(Charsets, IdentifiersBothWays) {
  struct Case {
    Integer Value;
    const char* Name;
  };
  const Case cases[] = {{0, "ANSI_CHARSET"},    {1, "DEFAULT_CHARSET"}, {2, "SYMBOL_CHARSET"},
                        {204, "RUSSIAN_CHARSET"}, {238, "EASTEUROPE_CHARSET"}, {255, "OEM_CHARSET"}};
  for (const Case& c : cases) {
    String s;
    ASSERT_TRUE(CharsetToIdent(c.Value, s));
    EXPECT_EQ(s, c.Name);
    // Starts at a value that no case uses, so a lookup that reports success without writing its
    // result fails the next check.
    Integer v = -1;
    ASSERT_TRUE(IdentToCharset(AnsiLowerCase(c.Name), v)) << "without regard to case";
    EXPECT_EQ(v, c.Value);
  }
  String s;
  EXPECT_FALSE(CharsetToIdent(3, s));
  Integer v;
  EXPECT_FALSE(IdentToCharset("KLINGON_CHARSET", v));
  EXPECT_TRUE(static_cast<bool>(FindIntToIdent(TypeInfo_TFontCharset())));
}

TEST(FontResolution, DesktopFacesFallBackToInstalledFamilies) {
  struct Case {
    const char* Face;
    TFontPitch Pitch;
    const char* Expect;
  };
  // Matching ignores case, known desktop faces map to Liberation families, and an unknown face
  // falls back by pitch. The last row shows that the name counts too: "Some Serif" gives Serif,
  // while "MS Sans Serif" must stay sans.
  const Case cases[] = {
      {"DejaVu Sans", fpDefault, "DejaVu Sans"},
      {"dejavu sans", fpDefault, "DejaVu Sans"},
      {"Arial", fpDefault, "Liberation Sans"},
      {"Times New Roman", fpDefault, "Liberation Serif"},
      {"Courier New", fpDefault, "Liberation Mono"},
      {"Tahoma", fpDefault, "Liberation Sans"},
      {"MS Sans Serif", fpDefault, "Liberation Sans"},
      {"No Such Face", fpDefault, "Sans"},
      {"No Such Face", fpFixed, "Monospace"},
      {"Some Serif", fpDefault, "Serif"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveFontFamily(c.Face, c.Pitch), c.Expect) << c.Face;
}

TEST(FontCache, SanitizeReplacesInvalidBytesOnly) {
  EXPECT_EQ(SanitizeUTF8("abc"), "abc");
  EXPECT_EQ(SanitizeUTF8("\xC3\xA9"), "\xC3\xA9");
  // The literal is split because a hex escape takes every hex digit that follows, and b is one.
  // The expected bytes EF BF BD are U+FFFD in UTF-8.
  EXPECT_EQ(SanitizeUTF8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(SanitizeUTF8(String("\xC3", 1)), "\xEF\xBF\xBD");
}

}  // namespace
