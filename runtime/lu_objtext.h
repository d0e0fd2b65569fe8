// Object-to-text streaming: any persistent object turned into a string and back through the
// component streams. A component streams itself; any other persistent object (a column
// collection, an edit-button collection) rides in a temporary carrier component whose
// published Data property points to it. The string is the binary component stream or its
// form text.
//
//   object TUniDataStorage        the text form of a carried collection
//     Data = <
//       item
//         Width = 80
//       end>
//   end
#pragma once

#include "platform/classes/component.h"

// The carrier: publishes Description and Data straight from its fields. It owns nothing;
// Data points to the object being streamed.
class TUniDataStorage : public TComponent {
 public:
  explicit TUniDataStorage(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  const String& Description() const { return FDescription; }
  void SetDescription(const String& Value) { FDescription = Value; }
  TPersistent* Data() const { return FData; }
  void SetData(TPersistent* Value) { FData = Value; }

 private:
  String FDescription;
  TPersistent* FData = nullptr;
};

// The component's stream as a string: binary, or its form text with AsText.
String ComponentToStr(TComponent* Component, bool AsText);
// Reads the string (form text with AsText) into Component; nothing for ''. Answers the
// component read (nil for '').
TComponent* StrToComponent(TComponent* Component, const String& Value, bool AsText);

// A component's own stream; any other persistent object inside a carrier with Description.
String ObjectToStr(TPersistent* AObject, const String& Description, bool AsText);
// Reads the string into the object; nothing for ''. A component reads itself; any other object
// reads through a carrier whose Data is the object, so the streamed values land in it (the
// streamed Description only reaches the carrier). The object may be partly filled when
// reading fails.
void StrToObject(TPersistent* AObject, const String& Value, bool AsText);

// True when both are of the same class and their binary streams (empty description) are the
// same bytes. Two nils are equal; nil and an object are not.
bool ObjectsEqual(TPersistent* A, TPersistent* B);
