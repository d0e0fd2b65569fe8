// Component streams: writing and reading whole components on streams, loading a form from
// its text resource, and the registry of loaded roots that "Root.Name" references resolve
// through.
//
//   WriteComponent(Stream, C)        the binary stream of C and its children
//   ReadComponent(Stream, C)         reads into C (or makes the root from its class when C
//                                    is nullptr); references fixed up, Loaded called
//   ReadComponentResText(Text, C)    the same from the form text: converted to the binary
//                                    form first, errors then name the text line
//   RegisterComponentResource        form texts kept by name (the class name of the form),
//   ReadComponentRes                 read by ReadComponentRes / InitInheritedComponent
//   InitInheritedComponent
//   ComponentToString / StringToComponent   the binary or text form as a String
#pragma once

#include "platform/classes/component.h"
#include "platform/classes/filer.h"
#include "platform/classes/streams.h"

LU_EXCEPTION_CLASS(EResNotFound, Exception);

// ---- global roots -----------------------------------------------------------------------
// Roots (forms, data modules) that references in other roots may name ("MainForm.rndSum").
// A registered root is dropped by itself when it is freed.
void RegisterGlobalRoot(TComponent* ARoot);
void UnregisterGlobalRoot(TComponent* ARoot);
// The registered root with this name (without regard to case); nullptr when none.
TComponent* FindGlobalComponent(const String& Name);

// ---- streams ----------------------------------------------------------------------------
void WriteComponent(TStream* Stream, TComponent* Instance);
// Answers the component read (Instance, or the new root).
TComponent* ReadComponent(TStream* Stream, TComponent* Instance);

// ---- form texts -------------------------------------------------------------------------
TComponent* ReadComponentResText(const String& FormText, TComponent* Instance);
// Keeps FormText under ResName (a later registration replaces an earlier one).
void RegisterComponentResource(const String& ResName, const String& FormText);
// nullptr when no resource has this name.
const String* FindComponentResource(const String& ResName);
// Reads the registered resource into Instance; EResNotFound "Resource %s not found" when
// there is none. A root loaded from a resource is a form: it joins the global roots.
TComponent* ReadComponentRes(const String& ResName, TComponent* Instance);
// Reads the resources named after Instance's class and its ancestors below RootAncestor,
// the most distant ancestor's first, and registers Instance as a global root; false when
// none of them has a resource.
bool InitInheritedComponent(TComponent* Instance, TClass RootAncestor);

// ---- strings ----------------------------------------------------------------------------
String ComponentToString(TComponent* Instance, bool AsText);
// Reads into Instance (or makes the root when Instance is nullptr).
TComponent* StringToComponent(const String& Value, TComponent* Instance, bool AsText);
