// The system handle: makes the object space from a system type information handle and
// loads and saves it through a persistence handle.
//
// Activation (Active := True, or the first System() request with AutoActivate) makes the
// space and loads it. When the load fails while the handle activates during the streaming
// of its form, the form goes on: the error goes to the load-error handler (the application's
// handler when one is installed) with the file and line, the handle is active on an empty
// space, and UpdateDatabase then writes nothing and raises nothing, so the user's file is
// never overwritten. Outside streaming a failed activation raises and leaves the handle
// inactive.
#pragma once

#include <functional>

#include "platform/bold/boldxml.h"

class TBoldSystemHandle : public TBoldSubscribableComponent {
 public:
  explicit TBoldSystemHandle(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  void BeforeDestruction() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;

  TBoldSystemTypeInfoHandle* SystemTypeInfoHandle() const { return FSystemTypeInfoHandle; }
  void SetSystemTypeInfoHandle(TBoldSystemTypeInfoHandle* Value);
  TBoldPersistenceHandleFileXML* PersistenceHandle() const { return FPersistenceHandle; }
  void SetPersistenceHandle(TBoldPersistenceHandleFileXML* Value);
  bool Active() const { return FSystem != nullptr; }
  void SetActive(bool Value);
  bool AutoActivate() const { return FAutoActivate; }
  void SetAutoActivate(bool Value) { FAutoActivate = Value; }
  // The handle that handles without their own system handle use.
  bool IsDefault() const { return FIsDefault; }
  void SetIsDefault(bool Value);

  // The space; activates it first with AutoActivate; nullptr while inactive.
  TBoldSystem* System();
  // The type information of the system this handle makes (nullptr without type handle).
  const TBoldSystemTypeInfo* StaticSystemTypeInfo() const;
  // Writes the space through the persistence handle. Nothing happens when the space's load
  // failed; EBold when the handle is inactive or has no persistence handle.
  void UpdateDatabase();

  static TBoldSystemHandle* DefaultBoldSystemHandle();

 private:
  void Activate(bool FromStreaming);
  void Deactivate();
  TBoldSystemTypeInfoHandle* FSystemTypeInfoHandle = nullptr;
  TBoldPersistenceHandleFileXML* FPersistenceHandle = nullptr;
  TOwnedPtr<TBoldSystem> FSystem;
  bool FAutoActivate = false;
  bool FIsDefault = false;
  bool FActivateOnLoaded = false;
};

// Where a load error during form streaming goes; the default writes it to stderr.
using TBoldLoadErrorHandler = std::function<void(const Exception& E)>;
void SetBoldLoadErrorHandler(TBoldLoadErrorHandler Handler);
