// TPersistent: the base of everything that can be assigned and streamed.
#pragma once

#include "platform/classes/object.h"

class TFiler;

class TPersistent : public TObject {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // Copies Source into this object. The base hands the work to Source->AssignTo(this); when
  // neither side knows the other, EConvertError "Cannot assign a %s to a %s" is raised with the
  // source's class name ("nil" for nullptr) and this object's class name.
  virtual void Assign(TPersistent* Source);

  // Declares the properties that are streamed by code rather than by RTTI (the filers call it
  // after the published properties). The base declares none.
  virtual void DefineProperties(TFiler* Filer);

  // The object that owns this one for naming and streaming purposes (a collection's owner, an
  // item's collection); nullptr for the base.
  virtual TPersistent* GetOwner();

  // The dotted name of this object: the owner's name path and this class name for the base.
  virtual String GetNamePath();

 protected:
  // Copies this object into Dest; the base raises the assignment error.
  virtual void AssignTo(TPersistent* Dest);
  // Raises "Cannot assign a <source class or nil> to a <this class>".
  [[noreturn]] void AssignError(TPersistent* Source);
};
