/*
 * Turns persistent objects into strings and back through in-memory component streams, and compares
 * two objects by their streamed bytes. ObjectToStr and StrToObject choose the route: a component
 * goes straight to ComponentToStr or StrToComponent, anything else is first hung on a temporary
 * TUniDataStorage. Both directions must use the same AsText, since the string is not tested for
 * its form.
 */
#include "runtime/lu_objtext.h"

#include "platform/classes/compstream.h"
#include "platform/classes/objtext.h"
#include "platform/classes/streams.h"
#include "platform/classes/typinfo.h"

TUniDataStorage::TUniDataStorage(TComponent* AOwner) : TComponent(AOwner) {}

TClass TUniDataStorage::StaticClass() {
  // Built on the first call and shared afterwards, so every carrier reports the same class
  // pointer.
  static TClass C =
      TClassBuilder<TUniDataStorage>("TUniDataStorage", TComponent::StaticClass())
          .Prop<&TUniDataStorage::FDescription, &TUniDataStorage::FDescription>(
              "Description", TypeInfoOf<String>())
          .Prop<&TUniDataStorage::FData, &TUniDataStorage::FData>("Data",
                                                                  TypeInfoOf<TPersistent*>())
          .Build();
  return C;
}

String ComponentToStr(TComponent* Component, bool AsText) {
  TMemoryStream binary;
  WriteComponent(&binary, Component);
  String bytes(static_cast<size_t>(binary.Size()), '\0');
  // Writing left the position at the end; without the rewind the read would start past the data.
  binary.SetPosition(0);
  if (!bytes.empty()) binary.Read(bytes.data(), static_cast<Integer>(bytes.size()));
  return AsText ? ObjectBinaryToText(bytes) : bytes;
}

TComponent* StrToComponent(TComponent* Component, const String& Value, bool AsText) {
  if (Value.empty()) return nullptr;
  // The text form is converted first, so that a malformed text fails before anything of the
  // component is touched.
  TStringStream binary(AsText ? ObjectTextToBinary(Value) : Value);
  return ReadComponent(&binary, Component);
}

String ObjectToStr(TPersistent* AObject, const String& Description, bool AsText) {
  if (auto* component = dynamic_cast<TComponent*>(AObject))
    return ComponentToStr(component, AsText);
  // The carrier is freed on return or exception; AObject survives because FData is a plain
  // pointer. A nil AObject also comes here, as the cast yields nil, and is carried as nil Data.
  TOwnedPtr<TUniDataStorage> carrier(New<TUniDataStorage>(nullptr));
  carrier->SetDescription(Description);
  carrier->SetData(AObject);
  return ComponentToStr(carrier.get(), AsText);
}

void StrToObject(TPersistent* AObject, const String& Value, bool AsText) {
  if (Value.empty()) return;
  if (auto* component = dynamic_cast<TComponent*>(AObject)) {
    StrToComponent(component, Value, AsText);
    return;
  }
  TOwnedPtr<TUniDataStorage> carrier(New<TUniDataStorage>(nullptr));
  carrier->SetData(AObject);
  StrToComponent(carrier.get(), Value, AsText);
}

bool ObjectsEqual(TPersistent* A, TPersistent* B) {
  if (!A || !B) return A == B;
  if (A->ClassType() != B->ClassType()) return false;
  // Spares streaming an object against itself.
  if (A == B) return true;
  // Both sides get the same description, so it cannot cause a difference between two carriers.
  return ObjectToStr(A, String(), false) == ObjectToStr(B, String(), false);
}
