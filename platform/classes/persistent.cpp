/*
 * Assignment is settled between two objects: a class can take part by overriding Assign as the
 * target or AssignTo as the source, and the base versions end in an error.
 */
#include "platform/classes/persistent.h"

#include "platform/classes/typinfo.h"

TClass TPersistent::StaticClass() {
  static TClass C = TClassBuilder<TPersistent>("TPersistent", TObject::StaticClass()).Build();
  return C;
}

void TPersistent::Assign(TPersistent* Source) {
  if (Source)
    Source->AssignTo(this);
  else
    AssignError(nullptr);
}

// Raised on Dest, so that ClassName() there names the target and this object the source.
void TPersistent::AssignTo(TPersistent* Dest) { Dest->AssignError(this); }

void TPersistent::AssignError(TPersistent* Source) {
  String sourceName = Source ? Source->ClassName() : String("nil");
  throw EConvertError("Cannot assign a %s to a %s", {sourceName, ClassName()});
}

void TPersistent::DefineProperties(TFiler* /*Filer*/) {}

TPersistent* TPersistent::GetOwner() { return nullptr; }

String TPersistent::GetNamePath() {
  String result = ClassName();
  // Recurses up the owners until GetOwner answers nullptr, so they must not form a cycle; an empty
  // owner path adds no leading dot.
  if (TPersistent* owner = GetOwner()) {
    String ownerPath = owner->GetNamePath();
    if (!ownerPath.empty()) result = ownerPath + "." + result;
  }
  return result;
}
