// TzoUniValue: the buffer, the type change, the update bracket, assignment and streaming.
// The accessors that interpret the bytes are in lu_db_accessors.cpp.
#include <cstring>
#include <limits>
#include <memory>

#include "platform/classes/filer.h"
#include "platform/classes/streams.h"
#include "platform/classes/typinfo.h"
#include "runtime/lu_db_value.h"

bool IsBlobType(TFieldType DataType) {
  switch (DataType) {
    case ftBlob: case ftMemo: case ftGraphic: case ftFmtMemo: case ftParadoxOle:
    case ftDBaseOle: case ftTypedBinary: case ftOraBlob: case ftOraClob:
      return true;
    default:
      return false;
  }
}

// ---- TzoVariantHolder --------------------------------------------------------------------

TClass TzoVariantHolder::StaticClass() {
  static TClass C =
      TClassBuilder<TzoVariantHolder>("TzoVariantHolder", TPersistent::StaticClass()).Build();
  return C;
}

void TzoVariantHolder::Assign(TPersistent* Source) {
  if (auto* h = dynamic_cast<TzoVariantHolder*>(Source)) {
    FValue = h->FValue;
    return;
  }
  TPersistent::Assign(Source);
}

// ---- TzoUniValue: life and metaclass ----------------------------------------------------

TClass TzoUniValue::StaticClass() {
  static TClass C =
      TClassBuilder<TzoUniValue>("TzoUniValue", TPersistent::StaticClass())
          .Prop<&TzoUniValue::DataType, &TzoUniValue::SetDataType>("DataType",
                                                                   TypeInfo_TFieldType())
          .NoDefault()
          .Stored(&TzoUniValue::IsDataTypeStored)
          .Prop<&TzoUniValue::IsNull, &TzoUniValue::SetIsNull>("IsNull", TypeInfoOf<bool>())
          .Stored(false)
          .Prop<&TzoUniValue::Value, &TzoUniValue::SetValue>("Value", TypeInfoOf<String>())
          .Stored(false)
          .Build();
  return C;
}

// A fresh value has the base accessor, not the one the class table gives for ftUnknown: so
// every typed read but AsString and AsVariant raises until a type is set.
TzoUniValue::TzoUniValue(bool AAutoType, bool AConvertOnTypeChange)
    : FAutoType(AAutoType), FConvertOnTypeChange(AConvertOnTypeChange) {
  FAccessor = New<TzoValueAccessor>(this);
}

TzoUniValue::~TzoUniValue() {
  FUpdateCount = 1;  // tearing down is no change anyone hears of
  ReleaseBuffer();
  FreeAndNil(FAccessor);
}

// ---- Buffer ----------------------------------------------------------------------------

void TzoUniValue::ReleaseBuffer() {
  if (FVariantHolder) FreeAndNil(FVariantHolder);
  if (FBuffer && FBuffer != FInline) delete[] FBuffer;
  FBuffer = nullptr;
  FDataSize = 0;
}

// Where the bytes live after a resize:
//   new size 0       nil (NULL); a variant holder is freed first
//   1 .. 16          the inline bytes
//   above 16         a heap block of exactly that size
// The bytes that both sizes share are kept; new bytes are zero.
void TzoUniValue::SetDataSize(Integer NewSize) {
  if (NewSize < 0) NewSize = 0;
  if (NewSize == FDataSize) return;
  if (NewSize == 0) {
    ReleaseBuffer();
    return;
  }
  const Integer keep = FDataSize < NewSize ? FDataSize : NewSize;
  Byte* target;
  if (NewSize <= InlineSize) {
    target = FInline;
    if (FBuffer && FBuffer != FInline) {
      std::memcpy(FInline, FBuffer, static_cast<size_t>(keep));
      delete[] FBuffer;
    }
  } else {
    target = new Byte[static_cast<size_t>(NewSize)];
    if (FBuffer) std::memcpy(target, FBuffer, static_cast<size_t>(keep));
    if (FBuffer && FBuffer != FInline) delete[] FBuffer;
  }
  std::memset(target + keep, 0, static_cast<size_t>(NewSize - keep));
  FBuffer = target;
  FDataSize = NewSize;
}

// ---- Notification ----------------------------------------------------------------------

void TzoUniValue::Changed() { FModified = true; }

void TzoUniValue::NotifyChanged() {
  if (FUpdateCount == 0) Changed();
}

void TzoUniValue::BeginUpdate() { ++FUpdateCount; }

void TzoUniValue::EndUpdate() {
  if (FUpdateCount <= 0) return;  // an unmatched EndUpdate must not open a negative bracket
  if (--FUpdateCount == 0) Changed();
}

namespace {
// Closes an update bracket however the block inside it ends.
class TUpdateBracket {
 public:
  explicit TUpdateBracket(TzoUniValue* V) : FValue(V) { FValue->BeginUpdate(); }
  ~TUpdateBracket() { FValue->EndUpdate(); }
  TUpdateBracket(const TUpdateBracket&) = delete;
  TUpdateBracket& operator=(const TUpdateBracket&) = delete;

 private:
  TzoUniValue* FValue;
};
}  // namespace

void TzoUniValue::Clear() {
  if (IsNull()) return;
  ReleaseBuffer();
  NotifyChanged();
}

void TzoUniValue::ClearAs(TFieldType ADataType) {
  ReleaseBuffer();
  ChangeDataType(ADataType);
  NotifyChanged();
}

void TzoUniValue::SetIsNull(bool Value) {
  if (Value) Clear();
}

// ---- Type change -----------------------------------------------------------------------

void TzoUniValue::RecreateAccessor() {
  TClass cls = ValueAccessorClasses[FDataType]();
  TzoValueAccessor* next = As<TzoValueAccessor>(cls->Create(this));
  FreeAndNil(FAccessor);
  FAccessor = next;
}

// The write of DataType:
//   1. neither AutoType nor ConvertOnTypeChange, and already typed   nothing (fixed type)
//   2. the same type                                                  nothing
//   3. ConvertOnTypeChange outside a typed write                      snapshot the content
//   4. Clear (notifies when there was content)
//   5. the new type and a new accessor from the class table
//   6. a non-NULL snapshot is converted into the new type
//   7. the snapshot goes in every case; a failed conversion leaves NULL and raises
void TzoUniValue::SetDataType(TFieldType Value) { ChangeDataType(Value); }

void TzoUniValue::ChangeDataType(TFieldType NewType) {
  if (NewType < ftUnknown || NewType > ftFMTBcd) return;
  if (!FAutoType && !FConvertOnTypeChange && FDataType != ftUnknown) return;
  if (NewType == FDataType) return;
  TOwnedPtr<TzoUniValue> snapshot;
  if (FConvertOnTypeChange && !FInSetter) {
    snapshot.reset(New<TzoUniValue>(FAutoType, FConvertOnTypeChange));
    snapshot->Assign(this);
  }
  Clear();
  FDataType = NewType;
  RecreateAccessor();
  if (snapshot && !snapshot->IsNull()) FAccessor->AssignValue(snapshot.get());
}

void TzoUniValue::PrepareDataType(TFieldType ADataType) {
  struct TSetterFlag {
    bool& Flag;
    bool Old;
    explicit TSetterFlag(bool& F) : Flag(F), Old(F) { Flag = true; }
    ~TSetterFlag() { Flag = Old; }
  } guard(FInSetter);
  if (FAutoType || FDataType == ftUnknown) ChangeDataType(ADataType);
}

// ---- Typed access ----------------------------------------------------------------------

TBcd TzoUniValue::AsBCD() const { return FAccessor->GetAsBCD(); }
void TzoUniValue::SetAsBCD(const TBcd& Value) {
  PrepareDataType(ftBCD);
  FAccessor->SetAsBCD(Value);
}

bool TzoUniValue::AsBoolean() const { return FAccessor->GetAsBoolean(); }
void TzoUniValue::SetAsBoolean(bool Value) {
  PrepareDataType(ftBoolean);
  FAccessor->SetAsBoolean(Value);
}

TDateTime TzoUniValue::AsDateTime() const { return FAccessor->GetAsDateTime(); }
void TzoUniValue::SetAsDateTime(TDateTime Value) {
  PrepareDataType(ftDateTime);
  FAccessor->SetAsDateTime(Value);
}

Double TzoUniValue::AsFloat() const { return FAccessor->GetAsFloat(); }
void TzoUniValue::SetAsFloat(Double Value) {
  PrepareDataType(ftFloat);
  FAccessor->SetAsFloat(Value);
}

Integer TzoUniValue::AsInteger() const { return FAccessor->GetAsInteger(); }
void TzoUniValue::SetAsInteger(Integer Value) {
  PrepareDataType(ftInteger);
  FAccessor->SetAsInteger(Value);
}

Int64 TzoUniValue::AsLargeInt() const { return FAccessor->GetAsLargeInt(); }
void TzoUniValue::SetAsLargeInt(Int64 Value) {
  PrepareDataType(ftLargeint);
  FAccessor->SetAsLargeInt(Value);
}

String TzoUniValue::AsString() const { return IsNull() ? String() : FAccessor->GetAsString(); }
void TzoUniValue::SetAsString(const String& Value) {
  PrepareDataType(ftString);
  FAccessor->SetAsString(Value);
}

Variant TzoUniValue::AsVariant() const { return IsNull() ? Null() : FAccessor->GetAsVariant(); }
void TzoUniValue::SetAsVariant(const Variant& Value) {
  PrepareDataType(ftVariant);
  if (VarIsNull(Value))
    Clear();
  else
    FAccessor->SetAsVariant(Value);
}

Variant TzoUniValue::AsByteArray() const { return FAccessor->GetAsByteArray(); }
TSQLTimeStamp TzoUniValue::AsSQLTimeStamp() const { return FAccessor->GetAsSQLTimeStamp(); }

// ---- Assignment ------------------------------------------------------------------------

// Each source kind runs inside one update bracket, so that exactly one Changed fires:
//   TzoUniValue  Clear, its type (a fixed type stays), AssignValue when it is not NULL
//   TField       the same with the field's type, IsNull and AssignField
//   TParam       the same with the parameter's type, IsNull and AssignParam
//   other        the assignment error
void TzoUniValue::Assign(TPersistent* Source) {
  if (Source == this) return;  // clearing first would lose the very content to copy
  if (auto* v = dynamic_cast<TzoUniValue*>(Source)) {
    TUpdateBracket bracket(this);
    Clear();
    ChangeDataType(v->DataType());
    if (!v->IsNull()) FAccessor->AssignValue(v);
    return;
  }
  if (auto* f = dynamic_cast<TField*>(Source)) {
    TUpdateBracket bracket(this);
    Clear();
    ChangeDataType(f->DataType());
    if (!f->IsNull()) FAccessor->AssignField(f);
    return;
  }
  if (auto* p = dynamic_cast<TParam*>(Source)) {
    TUpdateBracket bracket(this);
    Clear();
    ChangeDataType(p->DataType());
    if (!p->IsNull()) FAccessor->AssignParam(p);
    return;
  }
  TPersistent::Assign(Source);
}

void TzoUniValue::AssignTo(TPersistent* Dest) {
  if (auto* v = dynamic_cast<TzoUniValue*>(Dest)) {
    v->Assign(this);
    return;
  }
  if (auto* f = dynamic_cast<TField*>(Dest)) {
    if (IsNull())
      f->Clear();
    else
      FAccessor->AssignToField(f);
    return;
  }
  if (auto* p = dynamic_cast<TParam*>(Dest)) {
    if (IsNull())
      p->Clear();
    else
      FAccessor->AssignToParam(p);
    return;
  }
  TPersistent::AssignTo(Dest);
}

// ---- Blob streams ----------------------------------------------------------------------

void TzoUniValue::LoadFromStream(TStream* Stream) {
  if (!IsBlobType(FDataType) || !Stream) return;
  // The rest of the stream from its position: reading "Size" bytes from a position past 0
  // would run short and leave half a value.
  const Int64 rest = Stream->Size() - Stream->Position();
  if (rest <= 0) {
    ReleaseBuffer();
  } else {
    if (rest > std::numeric_limits<Integer>::max())
      throw EStreamError("Stream too large for a value");
    // Read aside first, so that a failing stream leaves the value as it was.
    const auto count = static_cast<Integer>(rest);
    std::unique_ptr<Byte[]> bytes(new Byte[static_cast<size_t>(count)]);
    Stream->ReadBuffer(bytes.get(), count);
    ReleaseBuffer();
    SetDataSize(count);
    std::memcpy(FBuffer, bytes.get(), static_cast<size_t>(count));
  }
  NotifyChanged();
}

void TzoUniValue::SaveToStream(TStream* Stream) {
  if (!Stream || IsNull() || FVariantHolder) return;
  Stream->WriteBuffer(FBuffer, FDataSize);
}

// ---- Form resources ----------------------------------------------------------------------

bool TzoUniValue::IsDataTypeStored() const {
  return FStoreDataType && FDataType != ftUnknown && IsDataStored();
}

bool TzoUniValue::IsDataStored() const { return true; }

// The base accessor (structured and reference types) and the variant accessor stream nothing.
bool TzoUniValue::HasStreamedData() const {
  TClass cls = FAccessor->ClassType();
  return cls != TzoValueAccessor::StaticClass() &&
         !cls->InheritsFrom(TzoVariantAccessor::StaticClass());
}

void TzoUniValue::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  Filer->DefineProperty(
      "Data", [this](TReader* R) { ReadData(R); }, [this](TWriter* W) { WriteData(W); },
      !IsNull() && IsDataStored() && HasStreamedData());
}

// An entry the current accessor does not read is skipped, so that the reader keeps its place
// in the stream.
void TzoUniValue::ReadData(TReader* Reader) {
  const Int64 before = Reader->Position();
  FAccessor->ReadWriteData(Reader, nullptr);
  if (Reader->Position() == before) Reader->SkipValue();
}

void TzoUniValue::WriteData(TWriter* Writer) { FAccessor->ReadWriteData(nullptr, Writer); }

// ---- Ordering --------------------------------------------------------------------------

Integer CompareUniValues(TzoUniValue* A, TzoUniValue* B, bool CaseSensitive, bool NullsFirst) {
  const bool aNull = !A || A->IsNull();
  const bool bNull = !B || B->IsNull();
  if (aNull && bNull) return 0;
  if (aNull) return NullsFirst ? -1 : 1;
  if (bNull) return NullsFirst ? 1 : -1;
  return A->Accessor()->Compare(B->Accessor(), CaseSensitive);
}
