/*
 * Moves whole components between memory and binary streams, form texts or strings, and keeps two
 * process-wide tables: the registered roots and the form texts by name. Text is converted to the
 * binary form before a TReader sees it, so both forms share one reading path. A form text must be
 * registered before ReadComponentRes or InitInheritedComponent looks it up. Both add the root to
 * the root list once it has been read, and FindGlobalComponent then finds it by name until it is
 * freed or unregistered.
 */
#include "platform/classes/compstream.h"

#include <algorithm>
#include <map>

#include "platform/classes/objtext.h"
#include "platform/classes/typinfo.h"

namespace {

// Keeps the registered roots and drops each one when it is freed (free notification).
class TGlobalRoots : public TComponent {
 public:
  TGlobalRoots() : TComponent(nullptr) {}
  std::vector<TComponent*> Roots;

  void Notification(TComponent* AComponent, TOperation Operation) override {
    if (Operation == opRemove) Roots.erase(std::remove(Roots.begin(), Roots.end(), AComponent), Roots.end());
    TComponent::Notification(AComponent, Operation);
  }
};

// Made on first use and kept for the life of the process: roots may be freed by unit
// finalization in any order, and they notify it as they go.
TGlobalRoots* GlobalRoots() {
  static TGlobalRoots* roots = New<TGlobalRoots>();
  return roots;
}

std::map<String, String>& Resources() {
  static std::map<String, String> resources;
  return resources;
}

String UpperAscii(String s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

}  // namespace

void RegisterGlobalRoot(TComponent* ARoot) {
  if (!ARoot) return;
  TGlobalRoots* g = GlobalRoots();
  // A second registration changes nothing, so a root stands in the list once and asks for one
  // notification.
  if (std::find(g->Roots.begin(), g->Roots.end(), ARoot) != g->Roots.end()) return;
  g->Roots.push_back(ARoot);
  ARoot->FreeNotification(g);
}

void UnregisterGlobalRoot(TComponent* ARoot) {
  TGlobalRoots* g = GlobalRoots();
  auto it = std::find(g->Roots.begin(), g->Roots.end(), ARoot);
  // Also the way out for nullptr, which RegisterGlobalRoot never lets into the list.
  if (it == g->Roots.end()) return;
  g->Roots.erase(it);
  ARoot->RemoveFreeNotification(g);
}

TComponent* FindGlobalComponent(const String& Name) {
  if (Name.empty()) return nullptr;
  for (TComponent* c : GlobalRoots()->Roots)
    if (SameIdent(c->Name(), Name)) return c;
  return nullptr;
}

void WriteComponent(TStream* Stream, TComponent* Instance) {
  TWriter writer(Stream);
  writer.WriteRootComponent(Instance);
}

TComponent* ReadComponent(TStream* Stream, TComponent* Instance) {
  TReader reader(Stream);
  return reader.ReadRootComponent(Instance);
}

TComponent* ReadComponentResText(const String& FormText, TComponent* Instance) {
  TTextLineMap lines;
  TStringStream text(FormText);
  TMemoryStream binary;
  ObjectTextToBinary(&text, &binary, &lines);
  // Rewound so that reading starts at the signature and not where the conversion stopped writing.
  binary.SetPosition(0);
  TReader reader(&binary);
  // The reader keeps only the pointer, so the map must outlive it; being declared earlier, it is
  // destroyed later.
  reader.SetLineMap(&lines);
  return reader.ReadRootComponent(Instance);
}

void RegisterComponentResource(const String& ResName, const String& FormText) {
  Resources()[UpperAscii(ResName)] = FormText;
}

const String* FindComponentResource(const String& ResName) {
  auto it = Resources().find(UpperAscii(ResName));
  return it == Resources().end() ? nullptr : &it->second;
}

TComponent* ReadComponentRes(const String& ResName, TComponent* Instance) {
  const String* text = FindComponentResource(ResName);
  if (!text) throw EResNotFound("Resource %s not found", {ResName});
  String copy = *text;  // a handler run while reading may register resources
  TComponent* root = ReadComponentResText(copy, Instance);
  RegisterGlobalRoot(root);
  return root;
}

bool InitInheritedComponent(TComponent* Instance, TClass RootAncestor) {
  std::vector<TClass> chain;
  // Stops below RootAncestor, or at the top of the hierarchy when RootAncestor is not among the
  // ancestors.
  for (TClass c = Instance->ClassType(); c && c != RootAncestor; c = c->ClassParent()) chain.push_back(c);
  bool any = false;
  // The chain runs from the instance's class upwards, so it is walked backwards. With TChild
  // derived from TBase and TBase from RootAncestor, TBase's text is read first; TChild's text then
  // overrides its values and can refer to children it made.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (const String* text = FindComponentResource((*it)->ClassName())) {
      String copy = *text;  // a handler run while reading may register resources
      ReadComponentResText(copy, Instance);
      any = true;
    }
  }
  if (any) RegisterGlobalRoot(Instance);
  return any;
}

String ComponentToString(TComponent* Instance, bool AsText) {
  TStringStream binary;
  WriteComponent(&binary, Instance);
  if (!AsText) return binary.DataString();
  return ObjectBinaryToText(binary.DataString());
}

TComponent* StringToComponent(const String& Value, TComponent* Instance, bool AsText) {
  if (AsText) return ReadComponentResText(Value, Instance);
  TStringStream binary(Value);
  return ReadComponent(&binary, Instance);
}
