/*
 * Cuts small bitmaps into an image list and checks the result by drawing images onto fresh bitmaps
 * and reading single pixels back. Every test starts from an empty list of 4 x 4 images held by the
 * fixture, and most fill it from a strip whose dot colour and position tell which image was drawn.
 * The size has to be set before images are added, because it decides how a strip is cut and a
 * later change of width empties the list. Beyond drawing, the tests follow edits by index, change
 * notices to linked objects, streaming to text and back, and direct calls on the native handle.
 */
#include <gtest/gtest.h>

#include "platform/classes/compstream.h"
#include "platform/graphics/imagelist.h"
#include "tests/platform/graphics/pixels.h"

namespace {

// A strip of Count 4 x 4 images on a fuchsia background, image k with a dot of colour k+1
// in the first row at x = k % 4 (k < 4) and a black pixel at (1, 1).
TOwnedPtr<TBitmap> Strip(Integer Count) {
  // The bottom row is never drawn on, so the bottom-left pixel stays fuchsia. AddMasked with
  // clDefault depends on that.
  TOwnedPtr<TBitmap> b = MakeBitmap(4 * Count, 4, clFuchsia);
  static const TColor kColours[] = {clRed, clLime, clBlue, clYellow, clAqua};
  for (Integer k = 0; k < Count; ++k) {
    b->Canvas()->SetPixels(4 * k + k % 4, 0, kColours[k % 5]);
    b->Canvas()->SetPixels(4 * k + 1, 1, clBlack);
  }
  return b;
}

class ImageListTest : public ::testing::Test {
 protected:
  // Created without an owner, so this pointer alone frees the list; one test resets it early to
  // watch the list go.
  TOwnedPtr<TImageList> L{New<TImageList>(nullptr)};
  void SetUp() override {
    L->SetWidth(4);
    L->SetHeight(4);
  }
};

TEST_F(ImageListTest, AddMaskedCutsAStripAndDrawsTransparently) {
  auto strip = Strip(3);
  EXPECT_EQ(L->AddMasked(strip.get(), clFuchsia), 0);
  EXPECT_EQ(L->Count(), 3);
  // The return value is the index of the first image added: three are there already, so the second
  // strip starts at 3.
  EXPECT_EQ(L->AddMasked(strip.get(), clDefault), 3) << "clDefault: the bottom-left colour";
  EXPECT_EQ(L->Count(), 6);
  auto target = MakeBitmap(6, 6, clWhite);
  L->Draw(target->Canvas(), 1, 1, 1);
  // Image 1 has its lime dot at (1, 0) and its black pixel at (1, 1). Drawn at offset (1, 1) they
  // land on (2, 1) and (2, 2).
  EXPECT_EQ(Px(target.get(), 2, 1), clLime);
  EXPECT_EQ(Px(target.get(), 2, 2), clBlack);
  EXPECT_EQ(Px(target.get(), 1, 1), clWhite) << "the mask colour is transparent";
  EXPECT_EQ(Ink(target.get()), 2);
  L->Draw(target->Canvas(), 0, 0, 99);  // out of range: nothing
  EXPECT_EQ(Ink(target.get()), 2);
  TOwnedPtr<TBitmap> empty(New<TBitmap>());
  EXPECT_EQ(L->AddMasked(empty.get(), clFuchsia), -1);
}

TEST_F(ImageListTest, AddWithAMaskBitmapAndBackgroundColour) {
  auto img = MakeBitmap(4, 4, clRed);
  auto mask = MakeBitmap(4, 4, clBlack);
  mask->Canvas()->SetPixels(0, 0, clWhite);  // white: transparent
  EXPECT_EQ(L->Add(img.get(), mask.get()), 0);
  auto target = MakeBitmap(4, 4, clWhite);
  L->Draw(target->Canvas(), 0, 0, 0);
  EXPECT_EQ(Px(target.get(), 0, 0), clWhite);
  EXPECT_EQ(Px(target.get(), 1, 0), clRed);
  L->SetBkColor(clGreen);
  L->Draw(target->Canvas(), 0, 0, 0);
  EXPECT_EQ(Px(target.get(), 0, 0), clGreen) << "ILD_NORMAL fills masked pixels";
  // A fresh target is needed because the last draw left green at (0, 0). With dsTransparent the
  // masked pixel stays untouched although BkColor is still set.
  target = MakeBitmap(4, 4, clWhite);
  L->Draw(target->Canvas(), 0, 0, 0, dsTransparent, itImage);
  EXPECT_EQ(Px(target.get(), 0, 0), clWhite);
  // itMask draws the mask itself: white where the image is transparent, black where it is opaque.
  L->Draw(target->Canvas(), 0, 0, 0, dsNormal, itMask);
  EXPECT_EQ(Px(target.get(), 0, 0), clWhite);
  EXPECT_EQ(Px(target.get(), 1, 0), clBlack);
  TOwnedPtr<TBitmap> out(New<TBitmap>());
  // The extracted image has its masked pixel filled with BkColor, hence green at (0, 0). GetMask
  // then replaces the contents of the same bitmap.
  ASSERT_TRUE(L->GetBitmap(0, out.get()));
  EXPECT_EQ(out->Width(), 4);
  EXPECT_EQ(Px(out.get(), 1, 1), clRed);
  EXPECT_EQ(Px(out.get(), 0, 0), clGreen);
  ASSERT_TRUE(L->GetMask(0, out.get()));
  EXPECT_EQ(Px(out.get(), 0, 0), clWhite);
  EXPECT_EQ(Px(out.get(), 1, 0), clBlack);
  EXPECT_FALSE(L->GetBitmap(5, out.get()));
}

TEST_F(ImageListTest, DisabledImagesAreEmbossed) {
  auto strip = Strip(1);
  L->AddMasked(strip.get(), clFuchsia);
  auto target = MakeBitmap(6, 6, clSilver);
  L->Draw(target->Canvas(), 0, 0, 0, false);
  TColor hi = static_cast<TColor>(GetSysColor(COLOR_BTNHIGHLIGHT));
  TColor sh = static_cast<TColor>(GetSysColor(COLOR_BTNSHADOW));
  // The black pixel at (1, 1) gives the shadow here, and its highlight falls on (2, 2). The image
  // has no ink near (3, 3), so silver remains.
  EXPECT_EQ(Px(target.get(), 1, 1), sh) << "the ink in shadow";
  EXPECT_EQ(Px(target.get(), 2, 2), hi) << "its highlight one pixel right and down";
  EXPECT_EQ(Px(target.get(), 3, 3), clSilver);
}

TEST_F(ImageListTest, BlendedStylesMixTheBlendColour) {
  auto img = MakeBitmap(4, 4, clBlack);
  L->Add(img.get(), nullptr);
  L->SetBlendColor(clWhite);
  auto target = MakeBitmap(4, 4, clWhite);
  L->Draw(target->Canvas(), 0, 0, 0, dsSelected, itImage);
  // Black image and white blend colour make the result the blend share itself, rounded down: half
  // of 255 is 127 (0x7F) for dsSelected, a quarter is 63 (0x3F) for dsFocus.
  EXPECT_EQ(Px(target.get(), 0, 0), static_cast<TColor>(0x7F7F7F));
  L->Draw(target->Canvas(), 0, 0, 0, dsFocus, itImage);
  EXPECT_EQ(Px(target.get(), 0, 0), static_cast<TColor>(0x3F3F3F));
}

TEST_F(ImageListTest, EditingOperationsKeepOrderAndCheckIndexes) {
  auto strip = Strip(3);
  L->AddMasked(strip.get(), clFuchsia);
  // Identifies image 0 by the first pixel in its top row that isn't white. This works because no
  // dot of the strip is white and masked pixels let the white target show.
  auto first = [&]() {
    auto t = MakeBitmap(4, 4, clWhite);
    L->Draw(t->Canvas(), 0, 0, 0);
    for (Integer x = 0; x < 4; ++x)
      if (Px(t.get(), x, 0) != clWhite) return Px(t.get(), x, 0);
    return clWhite;
  };
  EXPECT_EQ(first(), clRed);
  // The order goes from red, lime, blue to lime, blue, red; deleting index 0 then leaves blue,
  // red.
  L->Move(0, 2);
  EXPECT_EQ(first(), clLime);
  L->Delete(0);
  EXPECT_EQ(L->Count(), 2);
  EXPECT_EQ(first(), clBlue);
  auto one = Strip(1);
  L->InsertMasked(0, one.get(), clFuchsia);
  EXPECT_EQ(first(), clRed);
  // The list is red, blue, red here. Replacing with a strip of three images still leaves a count
  // of 3.
  L->ReplaceMasked(0, strip.get(), clFuchsia);
  EXPECT_EQ(L->Count(), 3);
  // With three images the last valid index is 2. Delete alone takes -1, which empties the list,
  // while Replace rejects it.
  EXPECT_THROW(L->Delete(3), EInvalidOperation);
  EXPECT_THROW(L->Insert(5, one.get(), nullptr), EInvalidOperation);
  EXPECT_THROW(L->Replace(-1, one.get(), nullptr), EInvalidOperation);
  L->Delete(-1);
  EXPECT_EQ(L->Count(), 0);
  L->AddMasked(strip.get(), clFuchsia);
  L->SetWidth(8);
  EXPECT_EQ(L->Count(), 0) << "a new size empties the list";
}

TEST_F(ImageListTest, ChangeLinksHearEveryChangeAndSurviveTheList) {
  TOwnedPtr<TChangeLink> link(New<TChangeLink>());
  TObject* sender = nullptr;
  int calls = 0;
  link->SetOnChange([&](TObject* s) {
    sender = s;
    ++calls;
  });
  L->RegisterChanges(link.get());
  EXPECT_EQ(link->Sender(), L.get());
  auto strip = Strip(2);
  L->AddMasked(strip.get(), clFuchsia);
  // Two images were added by one call, and that makes one notice.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(sender, L.get());
  L->BeginUpdate();
  L->Delete(0);
  L->Delete(0);
  EXPECT_EQ(calls, 1);
  L->EndUpdate();
  EXPECT_EQ(calls, 2) << "one change for the whole update";
  L->UnRegisterChanges(link.get());
  L->AddMasked(strip.get(), clFuchsia);
  EXPECT_EQ(calls, 2);
  // Registered again so that destroying the list has a link to clear; otherwise Sender would be
  // left pointing at a freed object.
  L->RegisterChanges(link.get());
  L.reset();
  EXPECT_EQ(link->Sender(), nullptr) << "the list told the link it went";
  // A link freed first unregisters itself.
  TOwnedPtr<TImageList> other(New<TImageList>(nullptr));
  TChangeLink* l2 = New<TChangeLink>();
  other->RegisterChanges(l2);
  l2->Free();
  // Clear and AddMasked both notify links, so a list that still held the freed link would touch
  // dead memory here.
  EXPECT_NO_THROW(other->Clear());
  other->AddMasked(strip.get(), clFuchsia);
}

TEST_F(ImageListTest, StreamsItsImagesAsBinaryData) {
  RegisterGraphicsClasses();
  auto strip = Strip(3);
  L->AddMasked(strip.get(), clFuchsia);
  L->SetName("Images");
  L->SetBkColor(clBtnFace);
  String text = ComponentToString(L.get(), true);
  EXPECT_NE(text.find("Bitmap = {"), String::npos) << text;
  EXPECT_NE(text.find("BkColor = clBtnFace"), String::npos) << text;
  TOwnedPtr<TImageList> r(New<TImageList>(nullptr));
  StringToComponent(text, r.get(), true);
  EXPECT_EQ(r->Count(), 3);
  EXPECT_EQ(r->Width(), 4);
  EXPECT_EQ(r->BkColor(), clBtnFace);
  auto a = MakeBitmap(4, 4, clWhite), b = MakeBitmap(4, 4, clWhite);
  for (Integer i = 0; i < 3; ++i) {
    // dsTransparent keeps BkColor out of the pictures, so a mask lost in streaming would show up
    // as a difference.
    L->Draw(a->Canvas(), 0, 0, i, dsTransparent, itImage);
    r->Draw(b->Canvas(), 0, 0, i, dsTransparent, itImage);
    EXPECT_EQ(Picture(a.get()), Picture(b.get()));
  }
  // The explicit length 8 keeps the zero bytes; taken as a plain C string the text would end after
  // the fifth byte.
  TOwnedPtr<TStringStream> bad(New<TStringStream>(String("LUIL\x01\0\0\0", 8)));
  EXPECT_THROW(r->ReadData(bad.get()), EInvalidGraphic);
  TOwnedPtr<TStringStream> junk(New<TStringStream>(String("junk")));
  EXPECT_THROW(r->ReadData(junk.get()), EInvalidGraphic);
  EXPECT_EQ(r->Count(), 3) << "a failed read keeps the images";
}

TEST_F(ImageListTest, WindowingCallsAndOverlays) {
  auto strip = Strip(2);
  L->AddMasked(strip.get(), clFuchsia);
  EXPECT_EQ(ImageList_GetImageCount(L->Handle()), 2);
  auto t = MakeBitmap(4, 4, clWhite);
  EXPECT_TRUE(ImageList_Draw(L->Handle(), 0, t->Canvas()->Handle(), 0, 0, ILD_NORMAL));
  EXPECT_EQ(Px(t.get(), 0, 0), clRed);
  EXPECT_FALSE(ImageList_Draw(L->Handle(), 7, t->Canvas()->Handle(), 0, 0, ILD_NORMAL));
  ASSERT_TRUE(L->Overlay(1, 1));
  t = MakeBitmap(4, 4, clWhite);
  L->DrawOverlay(t->Canvas(), 0, 0, 0, 1);
  EXPECT_EQ(Px(t.get(), 0, 0), clRed);
  // Image 0 has its dot at x = 0 and image 1 at x = 1, so both show only if the overlay's masked
  // pixels are left transparent.
  EXPECT_EQ(Px(t.get(), 1, 0), clLime) << "the overlay image drawn over the first";
}

}  // namespace
