#include "platform/bold/boldxml.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <memory>
#include <string_view>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <unordered_map>

#include <unistd.h>

#include "platform/bold/boldattributes.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/files.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/tempfiles.h"

namespace {

const char* const RootName = "objectspace";
const char* const FormatVersion = "1";

// Text that XML character data holds exactly: valid UTF-8 without control characters other
// than tab and line feed.
bool PlainText(const String& S) {
  for (unsigned char c : S)
    if (c < 0x20 && c != '\t' && c != '\n') return false;
  return IsValidUTF8(S);
}

String ToHex(const String& S) {
  static const char* const digits = "0123456789abcdef";
  String r;
  r.resize(S.size() * 2);
  for (size_t i = 0; i < S.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(S[i]);
    r[2 * i] = digits[c >> 4];
    r[2 * i + 1] = digits[c & 15];
  }
  return r;
}

bool FromHex(const char* S, String& Out) {
  auto val = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  size_t n = std::strlen(S);
  if (n % 2) return false;
  Out.resize(n / 2);
  for (size_t i = 0; i < n; i += 2) {
    int a = val(S[i]), b = val(S[i + 1]);
    if (a < 0 || b < 0) return false;
    Out[i / 2] = static_cast<char>(a * 16 + b);
  }
  return true;
}

// Where the single end of an association is kept (see the header).
bool WritesSingle(const TBoldMemberRTInfo* Rt) {
  const TBoldMemberRTInfo* o = Rt->OtherEnd;
  if (o->IsMultiRole) return true;
  if (Rt->Embedded != o->Embedded) return Rt->Embedded;
  return Rt->AssociationFirstEnd;
}

bool WritesMulti(const TBoldMemberRTInfo* Rt) {
  return Rt->OtherEnd->IsMultiRole && Rt->AssociationFirstEnd;
}

// Maps buffer offsets to line numbers, counted only when an error needs one. A buffer parsed
// in place no longer holds its line ends (the parser writes over them): the lines are then
// counted in the file, read again for that.
class TLineMap {
 public:
  TLineMap(std::string_view Text, const String& FileName, bool InPlace)
      : FText(Text), FFileName(FileName), FInPlace(InPlace) {}
  Integer Line(ptrdiff_t Offset) const {
    if (Offset < 0) return 0;
    std::string_view text = FText;
    if (FInPlace) {
      if (!FReread) {
        FReread = true;
        if (FILE* f = std::fopen(FFileName.c_str(), "rb")) {
          char piece[65536];
          size_t n;
          while ((n = std::fread(piece, 1, sizeof piece, f)) > 0) FOriginal.append(piece, n);
          std::fclose(f);
        }
      }
      text = FOriginal;
    }
    size_t end = std::min(static_cast<size_t>(Offset), text.size());
    return static_cast<Integer>(std::count(text.begin(), text.begin() + end, '\n')) + 1;
  }

 private:
  std::string_view FText;
  const String& FFileName;
  bool FInPlace;
  mutable bool FReread = false;
  mutable String FOriginal;
};

// How the loader parses: line ends stay as written (values keep their bytes), a value of
// blanks only is kept, and an element's text is held by the element itself rather than by a
// text node of its own (a million fewer nodes in a large file; child_value reads either).
// Whitespace in attribute values is not rewritten: the only attributes with free text are
// id lists, which are split on any blank.
constexpr unsigned ParseOptions =
    (pugi::parse_default & ~(pugi::parse_eol | pugi::parse_wconv_attribute)) |
    pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata;

class TXMLLoader {
 public:
  // With AInPlace, the text is the file's and is parsed where it is (and spoilt).
  TXMLLoader(TBoldSystem* ASystem, std::string_view AText, const String& AFileName, bool AInPlace)
      : FSystem(ASystem), FText(AText), FFileName(AFileName), FInPlace(AInPlace),
        FLines(AText, FFileName, AInPlace) {}

  void Load() {
    pugi::xml_document doc;
    pugi::xml_parse_result res =
        FInPlace ? doc.load_buffer_inplace(const_cast<char*>(FText.data()), FText.size(), ParseOptions,
                                           pugi::encoding_utf8)
                 : doc.load_buffer(FText.data(), FText.size(), ParseOptions, pugi::encoding_utf8);
    if (!res) Fail(FLines.Line(res.offset), String("the file is not well-formed XML (") + res.description() + ")");
    pugi::xml_node root = doc.document_element();
    if (String(root.name()) != RootName)
      Fail(root, String("the root element is <") + root.name() + ">, not <" + RootName + ">");
    pugi::xml_attribute model = root.attribute("model");
    const String& modelName = FSystem->BoldSystemTypeInfo()->ModelName();
    if (model && !SameText(model.value(), modelName))
      Fail(root, String("the file holds the model ") + model.value() + ", not " + modelName);
    Integer objects = 0;
    for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling()) ++objects;
    FSystem->ReserveObjects(objects);
    FLinks.reserve(static_cast<size_t>(objects));
    for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling()) {
      if (n.type() != pugi::node_element) continue;
      String name = n.name();
      if (name == "object") LoadObject(n);
      else if (name == "extent") FExtents.push_back(n);
      else Fail(n, "unknown element <" + name + ">");
    }
    ResolveLinks();
    for (pugi::xml_node n : FExtents) LoadExtent(n);
  }

 private:
  // A link waits for the end of the file, when every object exists. What it needs is taken
  // while its element and object are at hand, so that making it later reaches back into
  // neither the document nor the member table: the member, and the id of a single link's
  // target when that is valid (0 otherwise: the element is read again, to report it).
  struct TPendingLink {
    TBoldObject* Obj;
    TBoldMember* Member;
    const TBoldMemberRTInfo* Rt;
    pugi::xml_node Node;
    Integer Ref;
  };

  static Integer ValidRef(const TBoldMemberRTInfo* Rt, const pugi::xml_node& N) {
    if (!Rt->IsSingleRole) return 0;
    const char* text = N.attribute("ref").value();
    const char* end = text + std::strlen(text);
    Integer id = 0;
    auto r = std::from_chars(text, end, id);
    return r.ec == std::errc() && r.ptr == end && id > 0 ? id : 0;
  }

  [[noreturn]] void Fail(Integer Line, const String& Reason) {
    throw EBold("%s, line %d: %s", {FFileName, Line, Reason});
  }
  [[noreturn]] void Fail(const pugi::xml_node& N, const String& Reason) {
    Fail(FLines.Line(N.offset_debug()), Reason);
  }

  Integer ParseId(const pugi::xml_node& N, const char* Text) {
    Integer id = 0;
    const char* end = Text + std::strlen(Text);
    auto r = std::from_chars(Text, end, id);
    if (r.ec != std::errc() || r.ptr != end || id <= 0)
      Fail(N, String("'") + Text + "' is not a valid object id");
    return id;
  }

  TBoldObject* FindObject(const pugi::xml_node& N, Integer Id) {
    TBoldObject* o = FSystem->ObjectById(Id);
    if (!o) Fail(N, "no object has the id " + IntToStr(Id));
    return o;
  }

  const TBoldMemberRTInfo* FindMember(const TBoldClassTypeInfo* C, const char* Name, size_t& Hint) {
    const auto& all = C->AllMembers();
    // The file lists members in their order: try the next one first.
    const size_t n = all.size();
    for (size_t k = 0, i = Hint < n ? Hint : 0; k < n; ++k, i = i + 1 < n ? i + 1 : 0) {
      if (std::strcmp(all[i]->ModelName.c_str(), Name) == 0) {
        Hint = i + 1;
        return all[i];
      }
    }
    for (const TBoldMemberRTInfo* m : all)
      if (SameText(m->ModelName, Name)) return m;
    return nullptr;
  }

  void LoadObject(const pugi::xml_node& N) {
    pugi::xml_attribute ca = N.attribute("class");
    if (!ca) Fail(N, "an object without class");
    // Objects of a class mostly follow each other: the last class found is asked first.
    const TBoldClassTypeInfo* cls = FLastClass && FLastClass->ModelName() == std::string_view(ca.value())
                                        ? FLastClass
                                        : FSystem->BoldSystemTypeInfo()->ClassTypeInfoByExpressionName(ca.value());
    FLastClass = cls;
    if (!cls) Fail(N, String("unknown class ") + ca.value());
    if (cls->IsAbstract()) Fail(N, "the class " + cls->ExpressionName() + " is abstract");
    pugi::xml_attribute ia = N.attribute("id");
    if (!ia) Fail(N, "an object without id");
    Integer id = ParseId(N, ia.value());
    if (FSystem->ObjectById(id)) Fail(N, "the id " + IntToStr(id) + " is used twice");
    TBoldObject* obj = FSystem->CreateLoadedObject(cls, id);
    size_t hint = 0;
    for (pugi::xml_node m = N.first_child(); m; m = m.next_sibling()) {
      // Under these parse options only elements have names (text and CDATA nodes have
      // none; declarations and processing instructions are not kept).
      const char* name = m.name();
      if (!*name) continue;
      const TBoldMemberRTInfo* rt = FindMember(cls, name, hint);
      if (!rt) Fail(m, cls->ExpressionName() + " has no member " + m.name());
      if (rt->IsAttribute) {
        LoadAttribute(static_cast<TBoldAttribute*>(obj->BoldMembers(rt->Index)), m);
      } else {
        FLinks.push_back({obj, obj->BoldMembers(rt->Index), rt, m, ValidRef(rt, m)});
      }
    }
  }

  void LoadAttribute(TBoldAttribute* A, const pugi::xml_node& M) {
    try {
      const char* text = M.child_value();
      if (!M.first_attribute()) {
        A->SetAsInvariant(std::string_view(text));
        return;
      }
      if (M.attribute("null").as_bool()) {
        A->SetNullFromInvariant();
        return;
      }
      pugi::xml_attribute enc = M.attribute("encoding");
      if (enc) {
        if (String(enc.value()) != "hex") Fail(M, String("unknown encoding ") + enc.value());
        String bytes;
        if (!FromHex(text, bytes)) Fail(M, "invalid hex text");
        A->SetAsInvariant(bytes);
      } else {
        A->SetAsInvariant(std::string_view(text));
      }
    } catch (const EBold& e) {
      if (StartsStr(FFileName + ", line ", e.Message())) throw;
      Fail(M, e.Message());
    }
  }

  void ResolveLinks() {
    // The objects were made long before: their memory is asked for a few links ahead, so
    // that making a link seldom waits for it.
    constexpr size_t Ahead = 8;
    for (size_t i = 0; i < FLinks.size(); ++i) {
      if (i + Ahead < FLinks.size()) {
        __builtin_prefetch(FLinks[i + Ahead].Member);
        __builtin_prefetch(FLinks[i + Ahead].Obj);
      }
      ResolveLink(FLinks[i]);
    }
  }

  void ResolveLink(const TPendingLink& l) {
    TBoldMember* m = l.Member;
    try {
      if (l.Rt->IsSingleRole) {
        auto* ref = static_cast<TBoldObjectReference*>(m);
        Integer id = l.Ref;
        if (!id) {
          pugi::xml_attribute ra = l.Node.attribute("ref");
          if (!ra) Fail(l.Node, "a link without ref");
          id = ParseId(l.Node, ra.value());
        }
        TBoldObject* target = FindObject(l.Node, id);
        if (ref->BoldObject()) Fail(l.Node, "the link " + ref->DisplayName() + " is given twice");
        // A one-to-one end already taken means two objects claim the same object.
        if (l.Rt->OtherEnd->IsSingleRole) {
          auto* back = static_cast<TBoldObjectReference*>(target->BoldMembers(l.Rt->OtherEnd->Index));
          if (back->BoldObject()) Fail(l.Node, target->DisplayName() + " is linked twice");
        }
        ref->SetBoldObject(target);
      } else {
        auto* list = static_cast<TBoldObjectList*>(m);
        std::istringstream ids(l.Node.attribute("refs").value());
        String tok;
        while (ids >> tok) {
          TBoldObject* target = FindObject(l.Node, ParseId(l.Node, tok.c_str()));
          if (list->Includes(target)) Fail(l.Node, target->DisplayName() + " is listed twice");
          list->Add(target);
        }
      }
    } catch (const EBold& e) {
      if (StartsStr(FFileName + ", line ", e.Message())) throw;
      Fail(l.Node, e.Message());
    }
  }

  void LoadExtent(const pugi::xml_node& N) {
    const TBoldClassTypeInfo* cls =
        FSystem->BoldSystemTypeInfo()->ClassTypeInfoByExpressionName(N.attribute("class").value());
    if (!cls) Fail(N, String("unknown class ") + N.attribute("class").value());
    std::vector<TBoldObject*> order;
    std::istringstream ids(N.child_value());
    String tok;
    while (ids >> tok) order.push_back(FindObject(N, ParseId(N, tok.c_str())));
    try {
      FSystem->ReorderExtent(cls, order);
    } catch (const EBold& e) {
      Fail(N, e.Message());
    }
  }

  TBoldSystem* FSystem;
  std::string_view FText;
  String FFileName;
  bool FInPlace;
  TLineMap FLines;
  std::vector<TPendingLink> FLinks;
  std::vector<pugi::xml_node> FExtents;
  const TBoldClassTypeInfo* FLastClass = nullptr;
};

void SetText(pugi::xml_node N, const String& S) {
  if (!PlainText(S)) {
    N.append_attribute("encoding") = "hex";
    N.text().set(ToHex(S).c_str());
  } else if (!S.empty()) {
    N.text().set(S.c_str());
  }
}

String Ids(const std::vector<TBoldObject*>& Objects) {
  String r;
  for (TBoldObject* o : Objects) {
    if (!r.empty()) r += ' ';
    r += IntToStr(o->Id());
  }
  return r;
}

struct TStringWriter : pugi::xml_writer {
  String Out;
  void write(const void* data, size_t size) override {
    Out.append(static_cast<const char*>(data), size);
  }
};

}  // namespace

String BoldSystemToXML(TBoldSystem* System) {
  const TBoldSystemTypeInfo* st = System->BoldSystemTypeInfo();
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  pugi::xml_node root = doc.append_child(RootName);
  root.append_attribute("model") = st->ModelName().c_str();
  root.append_attribute("version") = FormatVersion;
  std::vector<TBoldObject*> order;
  for (TBoldClassTypeInfo* c : st->TopSortedClasses()) {
    if (c->SuperClassTypeInfo()) continue;
    TBoldObjectList* ext = System->ClassExtent(c);
    for (Integer i = 0; i < ext->Count(); ++i) order.push_back(ext->BoldObjects(i));
  }
  for (TBoldObject* o : order) {
    const TBoldClassTypeInfo* c = o->BoldClassTypeInfo();
    if (!c->Persistent()) continue;
    pugi::xml_node on = root.append_child("object");
    on.append_attribute("class") = c->ModelName().c_str();
    on.append_attribute("id") = o->Id();
    for (const TBoldMemberRTInfo* rt : c->AllMembers()) {
      if (!rt->Persistent) continue;
      TBoldMember* m = o->BoldMembers(rt->Index);
      if (rt->IsAttribute) {
        auto* a = static_cast<TBoldAttribute*>(m);
        pugi::xml_node an = on.append_child(rt->ModelName.c_str());
        if (a->IsNull()) {
          an.append_attribute("null") = "true";
        } else if (rt->AttributeType->AttributeClass()->InheritsFrom(TBABlob::StaticClass())) {
          an.append_attribute("encoding") = "hex";
          an.text().set(ToHex(static_cast<TBABlob*>(a)->AsBlob()).c_str());
        } else {
          SetText(an, a->AsInvariant());
        }
      } else if (rt->IsSingleRole && WritesSingle(rt)) {
        TBoldObject* target = static_cast<TBoldObjectReference*>(m)->BoldObject();
        if (target && target->BoldClassTypeInfo()->Persistent())
          on.append_child(rt->ModelName.c_str()).append_attribute("ref") = target->Id();
      } else if (rt->IsMultiRole && WritesMulti(rt)) {
        auto* l = static_cast<TBoldObjectList*>(m);
        if (l->Count() == 0) continue;
        std::vector<TBoldObject*> items;
        for (Integer i = 0; i < l->Count(); ++i) items.push_back(l->BoldObjects(i));
        on.append_child(rt->ModelName.c_str()).append_attribute("refs") = Ids(items).c_str();
      }
    }
  }
  // Extents of subclasses whose order is not the file's.
  std::unordered_map<const TBoldObject*, size_t> place;
  for (size_t i = 0; i < order.size(); ++i) place[order[i]] = i;
  for (TBoldClassTypeInfo* c : st->TopSortedClasses()) {
    if (!c->SuperClassTypeInfo()) continue;
    TBoldObjectList* ext = System->ClassExtent(c);
    std::vector<TBoldObject*> items;
    bool sorted = true;
    for (Integer i = 0; i < ext->Count(); ++i) {
      items.push_back(ext->BoldObjects(i));
      if (i > 0 && place[items[i - 1]] > place[items[i]]) sorted = false;
    }
    if (!sorted) {
      pugi::xml_node en = root.append_child("extent");
      en.append_attribute("class") = c->ModelName().c_str();
      en.text().set(Ids(items).c_str());
    }
  }
  TStringWriter w;
  doc.save(w, "  ", pugi::format_indent, pugi::encoding_utf8);
  return w.Out;
}

namespace {
void LoadXMLText(TBoldSystem* System, std::string_view Text, const String& FileName,
                 bool InPlace = false) {
  System->Close();
  try {
    TXMLLoader(System, Text, FileName, InPlace).Load();
  } catch (...) {
    System->Close();
    System->SetLoadFailed(true);
    throw;
  }
  System->SetDirty(false);
}
}  // namespace

void BoldSystemFromXML(TBoldSystem* System, const String& Text, const String& FileName) {
  LoadXMLText(System, Text, FileName);
}

// ---- TBoldPersistenceHandleFileXML --------------------------------------------------------

TBoldPersistenceHandleFileXML::TBoldPersistenceHandleFileXML(TComponent* AOwner)
    : TBoldSubscribableComponent(AOwner) {}

TClass TBoldPersistenceHandleFileXML::StaticClass() {
  using H = TBoldPersistenceHandleFileXML;
  static TClass C =
      TClassBuilder<H>("TBoldPersistenceHandleFileXML", TBoldSubscribableComponent::StaticClass())
          .Prop<&H::FileName, &H::SetFileName>("FileName", TypeInfoOf<String>())
          .Prop<&H::CacheData, &H::SetCacheData>("CacheData", TypeInfoOf<bool>())
          .Default(true)
          .Prop<&H::BoldModel, &H::SetBoldModel>("BoldModel", TypeInfoOf<TBoldModel*>())
          .Build();
  return C;
}

void TBoldPersistenceHandleFileXML::BeforeDestruction() {
  SetBoldModel(nullptr);
  TBoldSubscribableComponent::BeforeDestruction();
}

void TBoldPersistenceHandleFileXML::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent == FBoldModel) FBoldModel = nullptr;
  TBoldSubscribableComponent::Notification(AComponent, Operation);
}

void TBoldPersistenceHandleFileXML::SetFileName(const String& Value) {
  if (Value == FFileName) return;
  FFileName = Value;
  FHasCache = false;
  FCache.clear();
}

void TBoldPersistenceHandleFileXML::SetCacheData(bool Value) {
  FCacheData = Value;
  if (!Value) {
    FHasCache = false;
    FCache.clear();
  }
}

void TBoldPersistenceHandleFileXML::SetBoldModel(TBoldModel* Value) {
  if (Value == FBoldModel) return;
  if (FBoldModel) FBoldModel->RemoveFreeNotification(this);
  FBoldModel = Value;
  if (FBoldModel) FBoldModel->FreeNotification(this);
}

void TBoldPersistenceHandleFileXML::LoadSystem(TBoldSystem* System) {
  if (FFileName.empty()) throw EBold("%s has no file name", {Name().empty() ? ClassName() : Name()});
  if (FCacheData && FHasCache) {
    String text = FCache;
    LoadXMLText(System, text, FFileName);
    return;
  }
  FILE* f = std::fopen(FFileName.c_str(), "rb");
  if (!f) {
    if (errno == ENOENT) {
      // No file yet: the space starts empty and the first save makes the file.
      System->Close();
      return;
    }
    throw EBold("%s: cannot open the file (%s)", {FFileName, String(std::strerror(errno))});
  }
  // Read straight into a buffer of the file's size, then on in pieces in case the file grew.
  // Unless the text is cached, the buffer is left uninitialised: zeroing 40 MB would cost a
  // tenth of a large load.
  size_t size = 0;
  if (std::fseek(f, 0, SEEK_END) == 0) {
    long end = std::ftell(f);
    if (end > 0) size = static_cast<size_t>(end);
    std::rewind(f);
  }
  String kept;
  std::unique_ptr<char[]> buffer;
  char* data;
  if (FCacheData) {
    kept.resize(size);
    data = kept.data();
  } else {
    buffer.reset(new char[size + 1]);
    data = buffer.get();
  }
  size_t have = std::fread(data, 1, size, f);
  String more;
  char piece[65536];
  size_t n;
  while ((n = std::fread(piece, 1, sizeof piece, f)) > 0) more.append(piece, n);
  bool bad = std::ferror(f);
  std::fclose(f);
  if (bad) throw EBold("%s: cannot read the file", {FFileName});
  if (FCacheData) {
    kept.resize(have);
    kept += more;
  } else if (!more.empty()) {
    kept.assign(data, have);
    kept += more;
  }
  if (FCacheData || !more.empty()) {
    LoadXMLText(System, kept, FFileName);
  } else {
    // Nothing keeps the text: it is parsed where it was read, saving the parser a copy.
    LoadXMLText(System, std::string_view(data, have), FFileName, true);
  }
  if (FCacheData) {
    FCache = std::move(kept);
    FHasCache = true;
  }
}

void TBoldPersistenceHandleFileXML::SaveSystem(TBoldSystem* System) {
  if (FFileName.empty()) throw EBold("%s has no file name", {Name().empty() ? ClassName() : Name()});
  if (System->LoadFailed())
    throw EBold("%s was not loaded; the object space is not saved over it", {FFileName});
  String text = BoldSystemToXML(System);
  // Written beside the file and renamed over it: a failure anywhere leaves the old file whole.
  SaveFileAtomic(FFileName, [&](const String& temp) {
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) throw EFCreateError("Cannot create file \"%s\". %s", {FFileName, String(std::strerror(errno))});
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    String reason = ok ? String() : String(std::strerror(errno));
    if (std::fclose(f) != 0 && ok) ok = false, reason = std::strerror(errno);
    if (!ok) throw EWriteError("Cannot write file \"%s\". %s", {FFileName, reason});
    if (FOnBeforeReplace) FOnBeforeReplace(temp);
  });
  System->SetDirty(false);
  if (FCacheData) {
    FCache = std::move(text);
    FHasCache = true;
  }
}
