// What bound controls share around the object space: the objects being dragged, the forms
// shown for an element, and a form's handler of failed applies.
#pragma once

#include <functional>
#include <vector>

#include "platform/bold/controllers.h"

// The objects of the running drag, in the order they were gathered.
class TBoldGUIHandler {
 public:
  static TBoldObjectList* DraggedObjects();
  static void ClearDraggedObjects();
  // Whether the dragged objects may be dropped on Target with DropMode:
  //   no dragged objects                 refused
  //   Target a mutable object list       bdpAppend / bdpInsert: every object conforms to the
  //                                      list's class; bdpReplace / bdpNone: refused
  //   Target a mutable single link       exactly one object, of a conforming class
  //                                      (bdpReplace, bdpAppend, bdpInsert), bdpNone refused
  //   anything else                      refused
  static bool DraggedObjectsAssignable(TBoldElement* Target, TBoldDropMode DropMode);
};

// Gives a form for an element (the double click on a row). Providers are asked last
// registered first; nothing is registered by default.
using TBoldAutoFormProvider = std::function<TComponent*(TBoldElement* Element)>;

class TBoldAutoFormProviderRegistry {
 public:
  static TBoldAutoFormProviderRegistry& Instance();
  // Answers a number that Unregister takes.
  Integer Register(TBoldAutoFormProvider Provider);
  void Unregister(Integer Id);
  Integer Count() const { return static_cast<Integer>(FProviders.size()); }
  // The form of the first provider that answers one, or nullptr (also for nil).
  TComponent* FormForElement(TBoldElement* Element) const;

 private:
  std::vector<std::pair<Integer, TBoldAutoFormProvider>> FProviders;
  Integer FNextId = 1;
};

// Told when writing a value into the space fails. Answers whether it took the exception;
// Discard asks the control to drop its pending change.
using TBoldApplyExceptionEvent = std::function<bool(const Exception& E, TComponent* Component,
                                                    TBoldElement* Element, bool& Discard)>;

class TBoldExceptionHandler : public TComponent {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  explicit TBoldExceptionHandler(TComponent* AOwner) : TComponent(AOwner) {}

  const TBoldApplyExceptionEvent& OnApplyException() const { return FOnApplyException; }
  void SetOnApplyException(TBoldApplyExceptionEvent Value) { FOnApplyException = std::move(Value); }
  // False without an event.
  bool HandleApplyException(const Exception& E, TComponent* Component, TBoldElement* Element,
                            bool& Discard);

  // The handler on Component's form: the top of its owner chain (or Component itself) and
  // the components it owns, searched in order; nullptr when the form has none.
  static TBoldExceptionHandler* FindExceptionHandler(TComponent* Component);

 private:
  TBoldApplyExceptionEvent FOnApplyException;
};
