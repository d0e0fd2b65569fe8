// The list of generated code: each entry names a model and installs the classes made for
// it, so that a system type information that uses generated code makes objects of those
// classes. Units add their entry at start-up and remove it at shutdown.
#pragma once

#include <functional>
#include <vector>

#include "platform/bold/boldtypeinfo.h"

struct TBoldGeneratedCodeDescriptor {
  String ExpressionName;  // the model's name ("BusinessClasses")
  String CheckSum;        // the model text the code was made from; not compared
  // Fill the map from model class names to object factories; and to list classes, which
  // only name the declared types of accessors here.
  std::function<void(TBoldGeneratedClassMap&)> InstallObjectClasses;
  std::function<void(std::vector<std::pair<String, String>>&)> InstallListClasses;
};

class TBoldGeneratedCodeList {
 public:
  // A second entry under the same name replaces the first.
  void AddGeneratedCodeDescriptor(const TBoldGeneratedCodeDescriptor& Descriptor);
  void RemoveGeneratedCodeDescriptor(const String& ExpressionName);
  const TBoldGeneratedCodeDescriptor* FindDescriptor(const String& ExpressionName) const;
  Integer Count() const { return static_cast<Integer>(FItems.size()); }

 private:
  std::vector<TBoldGeneratedCodeDescriptor> FItems;
};

TBoldGeneratedCodeList& GeneratedCodes();

// The factory of a generated class C (a TBoldObject descendant made with the system and
// its class type information).
template <class C>
TBoldObject* BoldGeneratedFactory(TBoldSystem* ASystem, const TBoldClassTypeInfo* AClass) {
  return new C(ASystem, AClass);
}
