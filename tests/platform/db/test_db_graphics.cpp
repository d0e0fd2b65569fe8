// Blob fields and pictures: bitmaps, JPEG images and pictures go into a blob field in their own
// stream format and come back out of it; text and streams travel byte for byte; bytes that are
// no picture raise and leave the destination as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/classes/stringlist.h"
#include "platform/classes/streams.h"
#include "platform/db/blobfield.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/fonts.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/jpeg.h"

namespace {

// Owns what a test makes: fields, bitmaps, pictures.
class BlobFieldTest : public ::testing::Test {
 protected:
  // Frees in reverse order of creation, so an object goes before the ones made earlier that it may
  // refer to.
  void TearDown() override {
    for (auto It = FOwned.rbegin(); It != FOwned.rend(); ++It) (*It)->Free();
  }
  template <class T>
  T* Own(T* Obj) {
    // Returns its argument so that an object can be created and handed over in one expression. A
    // test must not free it as well, or TearDown would free it a second time.
    FOwned.push_back(Obj);
    return Obj;
  }
  TBlobField* MakeField(const String& Name = "Data") {
    auto* F = Own(New<TBlobField>(nullptr));
    F->SetFieldName(Name);
    return F;
  }
  // A 3 x 2 bitmap with a distinct colour per pixel.
  TBitmap* MakeBitmap() {
    auto* B = Own(New<TBitmap>());
    B->SetPixelFormat(pf24bit);
    B->SetSize(3, 2);
    // The column sets the multiple of 0x102030 and the row adds 0x40: pixel (0,0) is 0x102030 and
    // pixel (2,1) is 0x306090 + 0x40 = 0x3060D0. No byte carries into the next, so the six colours
    // differ and each fits in 24 bits.
    for (Integer Y = 0; Y < 2; ++Y)
      for (Integer X = 0; X < 3; ++X)
        B->Canvas()->SetPixels(X, Y, static_cast<TColor>(0x102030 * (X + 1) + 0x40 * Y));
    return B;
  }
  static void ExpectSamePixels(TBitmap* A, TBitmap* B) {
    // The sizes are asserted first so that the loops do not read outside the smaller bitmap. A
    // failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(A->Width(), B->Width());
    ASSERT_EQ(A->Height(), B->Height());
    for (Integer Y = 0; Y < A->Height(); ++Y)
      for (Integer X = 0; X < A->Width(); ++X)
        EXPECT_EQ(A->Canvas()->Pixels(X, Y), B->Canvas()->Pixels(X, Y)) << X << "," << Y;
  }
  std::vector<TObject*> FOwned;
};

TEST_F(BlobFieldTest, TypesAndTheirAccessors) {
  TBlobField* F = MakeField("Pic");
  EXPECT_EQ(F->DataType(), ftBlob);
  EXPECT_EQ(F->BlobType(), ftBlob);
  auto* G = Own(New<TGraphicField>(nullptr));
  EXPECT_EQ(G->DataType(), ftGraphic);
  EXPECT_EQ(TGraphicField::StaticClass()->InheritsFrom(TBlobField::StaticClass()), true);
  // The blob type and the data type are one setting: changing the first changes what DataType
  // returns.
  F->SetBlobType(ftMemo);
  EXPECT_EQ(F->DataType(), ftMemo);
  // ftInteger is no blob type: the call raises and the field stays ftMemo.
  EXPECT_THROW(F->SetBlobType(ftInteger), EDatabaseError);
  EXPECT_EQ(F->DataType(), ftMemo);
  try {
    (void)F->AsInteger();
    ADD_FAILURE() << "no error";
  } catch (const EDatabaseError& E) {
    EXPECT_EQ(E.Message(), "Cannot access field 'Pic' as type Integer");
  }
}

TEST_F(BlobFieldTest, BytesNullAndEmptyAreKeptApart) {
  TBlobField* F = MakeField();
  EXPECT_TRUE(F->IsNull());
  EXPECT_TRUE(F->AsVariant().IsNull());
  EXPECT_EQ(F->BlobSize(), 0);
  // A new field is unmodified; the first assignment below sets the flag.
  EXPECT_FALSE(F->Modified());

  // The length is given because the zero byte would otherwise end the text after "a". The literal
  // is split because b is a hexadecimal digit and would be read as part of \xfe.
  const String Bytes("a\0\xff\xfe" "b", 5);
  F->SetAsString(Bytes);
  EXPECT_TRUE(F->Modified());
  EXPECT_FALSE(F->IsNull());
  EXPECT_EQ(F->AsString(), Bytes);
  EXPECT_EQ(F->BlobSize(), 5);
  EXPECT_EQ(VarToStr(F->AsVariant()), Bytes);

  F->SetAsString("");
  EXPECT_FALSE(F->IsNull()) << "an empty value is not NULL";
  F->SetAsVariant(Null());
  EXPECT_TRUE(F->IsNull());
  F->SetAsVariant(Variant("x"));
  EXPECT_EQ(F->AsString(), "x");
  // A variant that was never given a value clears the field just as Null() does.
  F->SetAsVariant(Variant());
  EXPECT_TRUE(F->IsNull());
}

TEST_F(BlobFieldTest, StreamsAndFilesCarryTheBytes) {
  TBlobField* F = MakeField();
  // Holds a zero byte, a line break and a byte above 127, which handling as text could cut short
  // or change. The split keeps the B out of the \x01 escape.
  const String Bytes("\x00\x01" "BM\r\n\x80", 7);
  TStringStream In(Bytes + "tail");
  In.SetPosition(0);
  F->LoadFromStream(&In);
  EXPECT_EQ(F->AsString(), Bytes + "tail");
  TStringStream Partial("skip" + Bytes);
  // "skip" takes up positions 0 to 3, so loading from 4 yields exactly Bytes.
  Partial.SetPosition(4);  // from the position on
  F->LoadFromStream(&Partial);
  EXPECT_EQ(F->AsString(), Bytes);

  TStringStream Out("head");
  // Saving writes at the current position too; set after "head", it leaves those four characters
  // standing.
  Out.SetPosition(4);
  F->SaveToStream(&Out);
  EXPECT_EQ(Out.DataString(), "head" + Bytes);

  String Path = (std::filesystem::temp_directory_path() / "lu_blobfield_test.bin").string();
  F->SaveToFile(Path);
  TBlobField* G = MakeField();
  G->LoadFromFile(Path);
  EXPECT_EQ(G->AsString(), Bytes);
  // Removed both to clean up and to make the next load fail on a file that is not there.
  std::remove(Path.c_str());
  EXPECT_THROW(G->LoadFromFile(Path), EFOpenError);
  EXPECT_EQ(G->AsString(), Bytes) << "a failed load changes nothing";

  // NULL writes nothing; an empty stream loads an empty value.
  G->Clear();
  TStringStream None;
  G->SaveToStream(&None);
  EXPECT_EQ(None.DataString(), "");
  // The stream is still empty, so the load reads no bytes, yet the field changes from NULL to an
  // empty value.
  None.SetPosition(0);
  G->LoadFromStream(&None);
  EXPECT_FALSE(G->IsNull());
  EXPECT_EQ(G->BlobSize(), 0);
}

TEST_F(BlobFieldTest, ABitmapGoesInAsBmpAndComesBackWhole) {
  TBitmap* B = MakeBitmap();
  TBlobField* F = MakeField();
  F->Assign(B);
  ASSERT_GE(F->BlobSize(), 2);
  // BMP data begins with the letters BM.
  EXPECT_EQ(F->AsString().substr(0, 2), "BM");
  TStringStream Saved;
  B->SaveToStream(&Saved);
  EXPECT_EQ(F->AsString(), Saved.DataString()) << "the bitmap's own stream format";

  auto* Back = Own(New<TBitmap>());
  // Assign works in both directions: above the field took the bitmap, here a bitmap reads itself
  // from the field.
  Back->Assign(F);
  ExpectSamePixels(B, Back);

  // Through a picture as well: the signature picks the graphic class.
  auto* P = Own(New<TPicture>());
  P->Assign(F);
  ASSERT_NE(P->Graphic(), nullptr);
  EXPECT_EQ(P->Graphic()->ClassType(), TBitmap::StaticClass());
  ExpectSamePixels(B, P->Bitmap());
  // Storing the picture gives the same bytes as storing its bitmap directly, so the picture adds
  // no header of its own.
  TBlobField* G = MakeField();
  G->Assign(P);
  EXPECT_EQ(G->AsString(), F->AsString());
}

TEST_F(BlobFieldTest, AJpegStaysAJpeg) {
  auto* J = Own(New<TJPEGImage>());
  J->Assign(MakeBitmap());
  TBlobField* F = MakeField();
  F->Assign(J);
  // The field holds the image's compressed data as it is, without encoding it again.
  EXPECT_EQ(F->AsString(), J->Data());
  // JPEG data begins with the byte 0xFF. The cast is needed because char may be signed, and the
  // byte would then compare as -1.
  EXPECT_EQ(static_cast<Byte>(F->AsString()[0]), 0xFF);

  auto* P = Own(New<TPicture>());
  P->Assign(F);
  ASSERT_NE(P->Graphic(), nullptr);
  EXPECT_EQ(P->Graphic()->ClassType(), TJPEGImage::StaticClass());
  // Only the size is compared, since JPEG compression does not keep exact pixel values.
  EXPECT_EQ(P->Width(), 3);
  EXPECT_EQ(P->Height(), 2);
  auto* J2 = Own(New<TJPEGImage>());
  J2->Assign(F);
  EXPECT_EQ(J2->Width(), 3);
}

TEST_F(BlobFieldTest, NullOrEmptyValuesEmptyTheDestination) {
  TBlobField* F = MakeField();
  // The first pass leaves the field NULL, the second gives it an empty string; both must have the
  // same effect on the destination.
  for (bool Null : {true, false}) {
    SCOPED_TRACE(Null ? "NULL" : "empty");
    if (Null) F->Clear();
    else F->SetAsString("");
    TBitmap* B = MakeBitmap();
    B->Assign(F);
    EXPECT_TRUE(B->Empty());
    auto* P = Own(New<TPicture>());
    // Filled first, so that the null graphic below shows the assignment removed something.
    P->Assign(MakeBitmap());
    P->Assign(F);
    EXPECT_EQ(P->Graphic(), nullptr);
  }
  // An empty picture and an empty bitmap give an empty value, not NULL.
  auto* Empty = Own(New<TPicture>());
  // Set to NULL first, so that a value that is not NULL can only come from the assignment.
  F->Clear();
  F->Assign(Empty);
  EXPECT_FALSE(F->IsNull());
  EXPECT_EQ(F->BlobSize(), 0);
  F->Clear();
  F->Assign(Own(New<TBitmap>()));
  EXPECT_FALSE(F->IsNull());
  EXPECT_EQ(F->BlobSize(), 0);
}

TEST_F(BlobFieldTest, BytesThatAreNoPictureRaiseAndChangeNothing) {
  // One text without a signature, a BMP and a JPEG that begin correctly but end too early, and a
  // BMP signature followed by 200 meaningless bytes. Explicit lengths keep the zero bytes inside
  // the strings.
  const String Cases[] = {
      "plain text, no picture",
      String("BM\x10\x00\x00\x00", 6),  // a bitmap header cut short
      String("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10),  // a JPEG cut short
      String("BM") + String(200, '\xEE'),
  };
  TBlobField* F = MakeField();
  for (const String& Bytes : Cases) {
    // PrintToString escapes unprintable bytes, so the trace stays readable for the binary cases.
    SCOPED_TRACE(testing::PrintToString(Bytes.substr(0, 12)));
    F->SetAsString(Bytes);
    auto* P = Own(New<TPicture>());
    // Kept apart from the picture so that its pixels can be compared after the failed assignment.
    TBitmap* Old = MakeBitmap();
    P->Assign(Old);
    EXPECT_THROW(P->Assign(F), EInvalidGraphic);
    ASSERT_NE(P->Graphic(), nullptr);
    ExpectSamePixels(Old, P->Bitmap());
  }
  F->SetAsString("plain text, no picture");
  TBitmap* B = MakeBitmap();
  // A bitmap that reads the field directly follows the same rule as a picture: it raises and keeps
  // its size.
  EXPECT_THROW(B->Assign(F), EInvalidGraphic);
  EXPECT_EQ(B->Width(), 3);
}

TEST_F(BlobFieldTest, TextFieldsAndOtherSources) {
  TBlobField* F = MakeField();
  auto* L = Own(New<TStringList>());
  L->Add("one");
  L->Add("two");
  F->Assign(L);
  // Each line is written with a line feed after it, the last one included.
  EXPECT_EQ(F->AsString(), "one\ntwo\n");
  auto* L2 = Own(New<TStringList>());
  L2->Add("old");
  L2->Assign(F);
  // The old line is replaced, and the final line feed does not produce an empty third line.
  EXPECT_EQ(L2->Count(), 2);
  EXPECT_EQ(L2->Strings(1), "two");

  TBlobField* G = MakeField();
  G->SetAsString("other");
  F->Assign(G);
  EXPECT_EQ(F->AsString(), "other");
  G->Clear();
  F->Assign(G);
  EXPECT_TRUE(F->IsNull()) << "NULL is copied as NULL";
  F->SetAsString("x");
  // Assigning nullptr empties the field to NULL instead of raising.
  F->Assign(nullptr);
  EXPECT_TRUE(F->IsNull());
  F->SetAsString("self");
  // Assigning a field to itself must keep the bytes; clearing the destination before reading the
  // source would lose them.
  F->Assign(F);
  EXPECT_EQ(F->AsString(), "self");

  try {
    // A font has no form that a blob field can take. The error names both classes, and the field
    // keeps "self".
    F->Assign(Own(New<TFont>()));
    ADD_FAILURE() << "no error";
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message(), "Cannot assign a TFont to a TBlobField");
  }
  EXPECT_EQ(F->AsString(), "self");
}

}  // namespace
