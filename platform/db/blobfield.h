// Blob fields: a field whose value is a run of bytes (or NULL), exchanged with streams, files,
// string lists and pictures. Assign takes a graphic's or picture's stream form; assigning the
// field to a TBitmap, TJPEGImage or TPicture loads the bytes into it, so image cells and edits
// can write `Bitmap->Assign(Field)` and `Field->Assign(Bitmap)`.
#pragma once

#include "platform/db/db.h"

class TStream;

// The class library's blob type is a subrange of the field types: ftBlob, ftMemo, ftGraphic,
// ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary, ftOraBlob, ftOraClob.
using TBlobType = TFieldType;

// Holds its value itself; a dataset's own blob field replaces GetBlobData/SetBlobData with its
// record buffer. The bytes are kept exactly (NUL and bytes that are no UTF-8 included), and an
// empty value is not NULL.
class TBlobField : public TField {
 public:
  explicit TBlobField(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TBlobType BlobType() const { return DataType(); }
  // Raises EDatabaseError "Invalid blob type" for a type that is no blob type.
  void SetBlobType(TBlobType Value);
  Integer BlobSize() const;
  // Set by every change of the value; cleared by whoever stores it.
  bool Modified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }

  bool IsNull() const override;
  void Clear() override;
  // The bytes, one character per byte (NULL gives '').
  String AsString() const override;
  void SetAsString(const String& Value) override;
  // NULL is Null, else the bytes as a string; Null and Empty clear the field.
  Variant AsVariant() const override;
  void SetAsVariant(const Variant& Value) override;

  // The bytes from the stream's position to its end (none: an empty value).
  void LoadFromStream(TStream* Stream);
  // Writes the bytes at the stream's position (nothing for NULL).
  void SaveToStream(TStream* Stream);
  void LoadFromFile(const String& FileName);
  void SaveToFile(const String& FileName);

  // From nullptr (cleared), another blob field (bytes or NULL), a TStrings (its text), a
  // TGraphic (what its SaveToStream writes), a TPicture (its graphic's bytes; no graphic gives
  // an empty value) or any other field (its Value); anything else raises the assign error.
  void Assign(TPersistent* Source) override;

 protected:
  // Into a TStrings (the text), a TPicture (by the bytes' signature; NULL or empty bytes empty
  // it), or any TGraphic (its LoadFromStream; NULL or empty bytes empty it). Bytes the
  // destination cannot read raise EInvalidGraphic, and the destination keeps its picture.
  void AssignTo(TPersistent* Dest) override;
  // The storage: false for NULL.
  virtual bool GetBlobData(String& Data) const;
  // nullptr stores NULL.
  virtual void SetBlobData(const String* Data);

 private:
  String FData;
  bool FNull = true;
  bool FModified = false;
};

// A blob field for pictures (ftGraphic).
class TGraphicField : public TBlobField {
 public:
  explicit TGraphicField(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};
