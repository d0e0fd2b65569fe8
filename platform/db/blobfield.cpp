/*
 * Moves a run of bytes between a field's storage and strings, variants, streams, files, string
 * lists and images. Reads and writes of the value pass through the virtual pair GetBlobData and
 * SetBlobData, so a subclass that overrides both redirects the other methods too. NULL and an
 * empty value stay distinct in storage, though AsString and BlobSize give the same result for
 * both. The file methods wrap the stream methods, and Assign and AssignTo choose a route by the
 * runtime type of the other object.
 */
#include "platform/db/blobfield.h"

#include "platform/classes/stringlist.h"
#include "platform/classes/streams.h"
#include "platform/graphics/graphic.h"

#include <cstdint>

namespace {

bool IsBlobKind(TFieldType Value) {
  switch (Value) {
    case ftBlob: case ftMemo: case ftGraphic: case ftFmtMemo: case ftParadoxOle:
    case ftDBaseOle: case ftTypedBinary: case ftOraBlob: case ftOraClob:
      return true;
    default:
      return false;
  }
}

Integer BlobLength(const String& S) {
  // Sizes are reported as a signed 32-bit Integer, so anything above 2147483647 bytes raises
  // before the cast could change the number.
  if (S.size() > static_cast<size_t>(INT32_MAX)) throw EDatabaseError("Blob too large");
  return static_cast<Integer>(S.size());
}

// The bytes a graphic writes in its own stream format.
String GraphicBytes(TGraphic* G) {
  TStringStream S;
  G->SaveToStream(&S);
  return S.DataString();
}

}  // namespace

TClass TBlobField::StaticClass() {
  static TClass C = TClassBuilder<TBlobField>("TBlobField", TField::StaticClass()).Build();
  return C;
}

TBlobField::TBlobField(TComponent* AOwner) : TField(AOwner) { SetDataType(ftBlob); }

void TBlobField::SetBlobType(TBlobType Value) {
  if (!IsBlobKind(Value)) throw EDatabaseError("Invalid blob type");
  SetDataType(Value);
}

bool TBlobField::GetBlobData(String& Data) const {
  if (FNull) {
    Data.clear();
    return false;
  }
  Data = FData;
  return true;
}

// A null pointer means NULL; a pointer to an empty string stores an empty value. FModified is set
// even when the bytes are unchanged.
void TBlobField::SetBlobData(const String* Data) {
  FNull = Data == nullptr;
  if (Data) FData = *Data;
  else FData.clear();
  FModified = true;
}

Integer TBlobField::BlobSize() const {
  String D;
  GetBlobData(D);
  return BlobLength(D);
}

bool TBlobField::IsNull() const {
  String D;
  return !GetBlobData(D);
}

void TBlobField::Clear() { SetBlobData(nullptr); }

String TBlobField::AsString() const {
  String D;
  GetBlobData(D);
  return D;
}

void TBlobField::SetAsString(const String& Value) { SetBlobData(&Value); }

Variant TBlobField::AsVariant() const {
  String D;
  if (!GetBlobData(D)) return Null();
  return Variant(D);
}

void TBlobField::SetAsVariant(const Variant& Value) {
  if (Value.IsNull() || Value.IsEmpty()) Clear();
  else SetAsString(VarToStr(Value));
}

void TBlobField::LoadFromStream(TStream* Stream) {
  // With Size 10 and Position 4, six bytes are read; a position beyond the end gives a negative
  // count, treated as zero.
  Int64 Left = Stream->Size() - Stream->Position();
  if (Left > INT32_MAX) throw EDatabaseError("Blob too large");
  String D(static_cast<size_t>(Left > 0 ? Left : 0), '\0');
  if (!D.empty()) Stream->ReadBuffer(D.data(), static_cast<Integer>(D.size()));
  // Stored last, so a read that raises leaves the old value in place.
  SetBlobData(&D);
}

void TBlobField::SaveToStream(TStream* Stream) {
  String D;
  if (GetBlobData(D) && !D.empty()) Stream->WriteBuffer(D.data(), BlobLength(D));
}

void TBlobField::LoadFromFile(const String& FileName) {
  TFileStream* S = new TFileStream(FileName, fmOpenRead);
  try {
    LoadFromStream(S);
  } catch (...) {
    S->Free();
    throw;
  }
  S->Free();
}

void TBlobField::SaveToFile(const String& FileName) {
  TFileStream* S = new TFileStream(FileName, fmCreate);
  try {
    SaveToStream(S);
  } catch (...) {
    S->Free();
    throw;
  }
  S->Free();
}

// The blob branch comes before the general TField branch because a TBlobField is also a TField; it
// copies raw bytes and NULL without passing through a Variant.
void TBlobField::Assign(TPersistent* Source) {
  if (!Source) {
    Clear();
  } else if (auto* B = dynamic_cast<TBlobField*>(Source)) {
    if (B == this) return;
    String D;
    if (B->GetBlobData(D)) SetBlobData(&D);
    else SetBlobData(nullptr);
  } else if (auto* L = dynamic_cast<TStrings*>(Source)) {
    SetAsString(L->Text());
  } else if (auto* G = dynamic_cast<TGraphic*>(Source)) {
    SetAsString(GraphicBytes(G));
  } else if (auto* P = dynamic_cast<TPicture*>(Source)) {
    SetAsString(P->Graphic() ? GraphicBytes(P->Graphic()) : String());
  } else if (auto* F = dynamic_cast<TField*>(Source)) {
    SetAsVariant(F->AsVariant());
  } else {
    TField::Assign(Source);
  }
}

void TBlobField::AssignTo(TPersistent* Dest) {
  String D;
  GetBlobData(D);
  if (auto* L = dynamic_cast<TStrings*>(Dest)) {
    L->SetText(D);
  } else if (auto* P = dynamic_cast<TPicture*>(Dest)) {
    if (D.empty()) {
      P->Assign(nullptr);
    } else {
      TStringStream S(D);
      P->LoadFromStream(&S);
    }
  } else if (auto* G = dynamic_cast<TGraphic*>(Dest)) {
    // Unlike a TPicture, a plain graphic also gets empty bytes through its own LoadFromStream.
    TStringStream S(D);
    G->LoadFromStream(&S);
  } else {
    TField::AssignTo(Dest);
  }
}

// ---- TGraphicField ---------------------------------------------------------------------------
TClass TGraphicField::StaticClass() {
  static TClass C = TClassBuilder<TGraphicField>("TGraphicField", TBlobField::StaticClass()).Build();
  return C;
}

// Runs after the base constructor, replacing the ftBlob it set.
TGraphicField::TGraphicField(TComponent* AOwner) : TBlobField(AOwner) { SetDataType(ftGraphic); }
