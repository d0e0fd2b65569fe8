/*
 * Turns the line-based text of a model into classes, attributes, constraints and associations, and
 * writes such data back as text. Parsing has two stages: each line is split into a keyword and
 * pairs and added to the data, then the finished whole is checked for references, superclass
 * cycles and multiplicities. An error at either stage is thrown as an exception with a line
 * number, so a caller gets a complete model or none. The component at the end holds the text,
 * parses it on first demand and drops the parsed result whenever the text changes.
 */
#include "platform/bold/boldmodel.h"

#include <map>
#include <set>

#include "platform/classes/typinfo.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/strings.h"

namespace {

// The spelling here is the one stored in an attribute's TypeName, whatever case the text used, so
// later code can compare type names exactly.
const char* const KnownTypes[] = {"String",   "Boolean",      "Constraint",    "Integer",
                                  "Float",    "Currency",     "Date",          "Time",
                                  "DateTime", "Blob",         "BlobImageBMP",  "BlobImageJPEG",
                                  "ValueSet"};

// Being noreturn lets functions such as ParseBool end in a call to it without returning a value.
[[noreturn]] void LineError(Integer Line, const String& Msg) {
  throw EBold("Model line %d: %s", {Line, Msg});
}

struct TPair {
  String Key;
  String Value;
  // Tells the bare word NULL from the quoted text 'NULL', which are otherwise equal in Value.
  bool Quoted = false;
};

// Splits "keyword Key=Value Key='quoted ''text'''" into the keyword and its pairs.
void SplitLine(const String& S, Integer Line, String& Keyword, std::vector<TPair>& Pairs) {
  size_t i = 0, n = S.size();
  auto skip = [&] {
    while (i < n && (S[i] == ' ' || S[i] == '\t' || S[i] == '\r')) ++i;
  };
  skip();
  size_t k = i;
  while (i < n && S[i] != ' ' && S[i] != '\t' && S[i] != '\r') ++i;
  Keyword = S.substr(k, i - k);
  while (true) {
    skip();
    if (i >= n) break;
    size_t ks = i;
    while (i < n && S[i] != '=' && S[i] != ' ' && S[i] != '\t') ++i;
    TPair p;
    p.Key = S.substr(ks, i - ks);
    // No blanks may stand around the equals sign: in "Name = X" the key ends at the blank, where
    // an equals sign is required, so the line is refused.
    if (p.Key.empty() || i >= n || S[i] != '=')
      LineError(Line, "Key=Value expected at '" + S.substr(ks) + "'");
    ++i;
    if (i < n && S[i] == '\'') {
      p.Quoted = true;
      ++i;
      bool closed = false;
      while (i < n) {
        if (S[i] == '\'') {
          // Two quotes in a row stand for one and do not end the text: 'it''s' gives it's. The
          // test on i + 1 keeps a quote at the end of the line from reading past it.
          if (i + 1 < n && S[i + 1] == '\'') {
            p.Value += '\'';
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        p.Value += S[i++];
      }
      if (!closed) LineError(Line, "Unterminated text for " + p.Key);
    } else {
      // An unquoted value runs to the next blank and may be empty, as in "Superclass=
      // Abstract=True".
      size_t vs = i;
      while (i < n && S[i] != ' ' && S[i] != '\t' && S[i] != '\r') ++i;
      p.Value = S.substr(vs, i - vs);
    }
    Pairs.push_back(std::move(p));
  }
}

bool ParseBool(const TPair& P, Integer Line) {
  if (SameText(P.Value, "True")) return true;
  if (SameText(P.Value, "False")) return false;
  LineError(Line, "'" + P.Value + "' is not a valid Boolean value for " + P.Key);
}

// Negative numbers are refused along with text that is not a number.
Integer ParseInt(const TPair& P, Integer Line) {
  Integer v = 0;
  if (!TryStrToInt(P.Value, v) || v < 0)
    LineError(Line, "'" + P.Value + "' is not a valid value for " + P.Key);
  return v;
}

// "0..1", "1", "0..*", "*", "1..*", "2..5".
bool ValidMultiplicity(const String& M) {
  // A star is accepted only where the caller allows it, and a leading sign is refused even if the
  // number itself would parse.
  auto bound = [](const String& s, bool allowStar) {
    if (s == "*") return allowStar;
    Integer v;
    return TryStrToInt(s, v) && v >= 0 && !s.empty() && s[0] != '+' && s[0] != '-';
  };
  size_t p = M.find("..");
  if (p == String::npos) return bound(M, true);
  String lo = M.substr(0, p), hi = M.substr(p + 2);
  if (!bound(lo, false) || !bound(hi, true)) return false;
  // Both bounds have passed the check above, so StrToInt gets valid numbers here: "2..5" passes,
  // "5..2" fails. A star must be excluded first because it is not a number.
  if (hi != "*" && StrToInt(hi) < StrToInt(lo)) return false;
  return true;
}

void Unknown(const TPair& P, Integer Line, const String& Keyword) {
  LineError(Line, "Unknown key " + P.Key + " for " + Keyword);
}

}  // namespace

// Only the upper bound decides: "0..1" gives 1 and is single, "2..5" gives 5 and is multi, and a
// lone "1" serves as its own upper bound.
bool TBoldModelEnd::IsMulti() const {
  size_t p = Multiplicity.find("..");
  String hi = p == String::npos ? Multiplicity : Multiplicity.substr(p + 2);
  if (hi == "*") return true;
  Integer v = 0;
  return TryStrToInt(hi, v) && v > 1;
}

// The pointer goes into Classes, so it must not be kept across an addition to that vector.
const TBoldModelClass* TBoldModelData::FindClass(const String& AName) const {
  for (const auto& c : Classes)
    if (SameText(c.Name, AName)) return &c;
  return nullptr;
}

TBoldModelData ParseBoldModelText(const String& Text) {
  TStringList lines;
  lines.SetText(Text);
  return ParseBoldModel(lines);
}

TBoldModelData ParseBoldModel(const TStrings& Lines) {
  TBoldModelData m;
  bool haveModel = false;
  // These mark the declaration that following lines belong to. They point into vectors that may
  // move their elements when they grow, so each is set again right after a push_back to its
  // vector.
  TBoldModelClass* cls = nullptr;
  TBoldModelAssociation* assoc = nullptr;
  for (Integer li = 0; li < Lines.Count(); ++li) {
    // Blank lines and comments are counted too, so the number matches the line's place in the
    // text.
    const Integer line = li + 1;
    String s = Trim(Lines.Strings(li));
    if (s.empty() || s[0] == '#') continue;
    String kw;
    std::vector<TPair> pairs;
    SplitLine(s, line, kw, pairs);
    // Takes the first Name pair, wherever it stands on the line. The loops over the pairs below
    // skip the key, since it is dealt with here.
    auto name = [&]() -> String {
      for (auto& p : pairs)
        if (SameText(p.Key, "Name")) {
          if (!IsValidComponentName(p.Value))
            LineError(line, "'" + p.Value + "' is not a valid name");
          return p.Value;
        }
      LineError(line, kw + " without Name");
    };
    if (SameText(kw, "model")) {
      if (haveModel) LineError(line, "A second model line");
      haveModel = true;
      m.Name = name();
      for (auto& p : pairs) {
        if (SameText(p.Key, "Name")) continue;
        if (SameText(p.Key, "RootClass")) m.RootClass = p.Value;
        else if (SameText(p.Key, "DefaultNavigableMultiplicity")) m.DefaultNavigableMultiplicity = p.Value;
        else if (SameText(p.Key, "DefaultNonNavigableMultiplicity")) m.DefaultNonNavigableMultiplicity = p.Value;
        else Unknown(p, line, kw);
      }
      // Checked after the loop, so the defaults that apply when the line omits these keys are
      // covered as well.
      if (!ValidMultiplicity(m.DefaultNavigableMultiplicity) ||
          !ValidMultiplicity(m.DefaultNonNavigableMultiplicity))
        LineError(line, "Invalid default multiplicity");
    } else if (SameText(kw, "class")) {
      TBoldModelClass c;
      c.Name = name();
      c.Line = line;
      // The new class is not in the list yet, so a match can only be an earlier one. Names that
      // differ only in case count as duplicates.
      if (m.FindClass(c.Name)) LineError(line, "Duplicate class " + c.Name);
      for (auto& p : pairs) {
        if (SameText(p.Key, "Name")) continue;
        if (SameText(p.Key, "Superclass")) c.SuperclassName = p.Value;
        else if (SameText(p.Key, "Persistent")) c.Persistent = ParseBool(p, line);
        else if (SameText(p.Key, "Abstract")) c.Abstract = ParseBool(p, line);
        else if (SameText(p.Key, "DefaultStringRepresentation")) c.DefaultStringRepresentation = p.Value;
        else Unknown(p, line, kw);
      }
      m.Classes.push_back(std::move(c));
      cls = &m.Classes.back();
      assoc = nullptr;
    } else if (SameText(kw, "attribute")) {
      if (!cls) LineError(line, "attribute outside a class");
      TBoldModelAttribute a;
      a.Name = name();
      a.Line = line;
      for (auto& at : cls->Attributes)
        if (SameText(at.Name, a.Name)) LineError(line, "Duplicate attribute " + a.Name);
      for (auto& p : pairs) {
        if (SameText(p.Key, "Name")) continue;
        if (SameText(p.Key, "Type")) {
          bool known = false;
          for (const char* t : KnownTypes)
            if (SameText(p.Value, t)) {
              a.TypeName = t;
              known = true;
            }
          if (!known) LineError(line, "Unknown attribute type " + p.Value);
        } else if (SameText(p.Key, "Initial")) {
          a.HasInitialValue = true;
          // Only the unquoted, upper-case word means a null value; 'NULL' in quotes, or a bare
          // null, is ordinary text.
          a.InitialIsNull = !p.Quoted && p.Value == "NULL";
          a.InitialValue = a.InitialIsNull ? String() : p.Value;
        } else if (SameText(p.Key, "AllowNull")) a.AllowNull = ParseBool(p, line);
        else if (SameText(p.Key, "Length")) a.Length = ParseInt(p, line);
        else if (SameText(p.Key, "Persistent")) a.Persistent = ParseBool(p, line);
        else if (SameText(p.Key, "Values")) {
          TStringList v;
          v.SetCommaText(p.Value);
          for (Integer i = 0; i < v.Count(); ++i) a.Values.push_back(Trim(v.Strings(i)));
        } else Unknown(p, line, kw);
      }
      // These checks wait until all pairs are read because keys may come in any order: AllowNull
      // can follow the Initial it has to agree with.
      if (a.TypeName.empty()) LineError(line, "attribute " + a.Name + " without Type");
      if (a.TypeName == "ValueSet" && a.Values.empty())
        LineError(line, "ValueSet attribute " + a.Name + " without Values");
      if (a.InitialIsNull && !a.AllowNull)
        LineError(line, "attribute " + a.Name + " has a NULL initial value but does not allow NULL");
      cls->Attributes.push_back(std::move(a));
    } else if (SameText(kw, "constraint")) {
      if (!cls) LineError(line, "constraint outside a class");
      TBoldModelConstraint c;
      c.Name = name();
      c.Line = line;
      for (auto& p : pairs) {
        if (SameText(p.Key, "Name")) continue;
        if (SameText(p.Key, "OCL")) c.OCL = p.Value;
        else Unknown(p, line, kw);
      }
      cls->Constraints.push_back(std::move(c));
    } else if (SameText(kw, "association")) {
      TBoldModelAssociation a;
      a.Name = name();
      a.Line = line;
      for (auto& x : m.Associations)
        if (SameText(x.Name, a.Name)) LineError(line, "Duplicate association " + a.Name);
      for (auto& p : pairs) {
        if (SameText(p.Key, "Name")) continue;
        if (SameText(p.Key, "Persistent")) a.Persistent = ParseBool(p, line);
        else Unknown(p, line, kw);
      }
      m.Associations.push_back(std::move(a));
      assoc = &m.Associations.back();
      // Closes the class, so an attribute or constraint after an association is an error until
      // another class line comes.
      cls = nullptr;
    } else if (SameText(kw, "end")) {
      if (!assoc) LineError(line, "end outside an association");
      // Also keeps the index into Ends below 2 when the end is stored.
      if (assoc->EndCount == 2) LineError(line, "A third end of association " + assoc->Name);
      TBoldModelEnd e;
      e.Name = name();
      e.Line = line;
      for (auto& p : pairs) {
        if (SameText(p.Key, "Name")) continue;
        if (SameText(p.Key, "Class")) e.ClassName = p.Value;
        else if (SameText(p.Key, "Multiplicity")) {
          if (!ValidMultiplicity(p.Value)) LineError(line, "Invalid multiplicity " + p.Value);
          e.Multiplicity = p.Value;
          // The default is not filled in yet, because it depends on Navigable, which may come
          // later on this line, and on the model line, which may come later in the text.
          e.HasMultiplicity = true;
        } else if (SameText(p.Key, "Navigable")) e.Navigable = ParseBool(p, line);
        else if (SameText(p.Key, "Embedded")) e.Embedded = ParseBool(p, line);
        else Unknown(p, line, kw);
      }
      if (e.ClassName.empty()) LineError(line, "end " + e.Name + " without Class");
      assoc->Ends[assoc->EndCount++] = std::move(e);
    } else {
      LineError(line, "Unknown declaration '" + kw + "'");
    }
  }
  // No line can be blamed for a missing model line, so the error names the one just past the end.
  if (!haveModel) LineError(Lines.Count() + 1, "No model line");

  // The whole model: classes, ends and names.
  for (auto& c : m.Classes) {
    // Resolved only now, so a class may name a superclass declared further down. The stored name
    // takes the spelling of the declaration.
    if (!c.SuperclassName.empty()) {
      const TBoldModelClass* sup = m.FindClass(c.SuperclassName);
      if (!sup) LineError(c.Line, "Unknown superclass " + c.SuperclassName);
      c.SuperclassName = sup->Name;
    }
  }
  // Needs the loop above to have finished: it guarantees that every named superclass exists and is
  // spelled as declared, which matters because the set compares exactly. With A under B and B
  // under A, the walk from A visits A, B and A again, and the second insert of A fails.
  for (auto& c : m.Classes) {
    std::set<String> seen;
    for (const TBoldModelClass* p = &c; p; p = p->SuperclassName.empty() ? nullptr : m.FindClass(p->SuperclassName)) {
      if (!seen.insert(p->Name).second) LineError(c.Line, "Superclass cycle at " + c.Name);
    }
  }
  if (!m.RootClass.empty()) {
    const TBoldModelClass* root = m.FindClass(m.RootClass);
    if (!root) LineError(1, "Unknown root class " + m.RootClass);
    m.RootClass = root->Name;
  }
  for (auto& a : m.Associations) {
    // Comes before the ends are looked at, so an end that was never given is not reported as an
    // unknown class.
    if (a.EndCount != 2) LineError(a.Line, "Association " + a.Name + " needs two ends");
    for (auto& e : a.Ends) {
      const TBoldModelClass* c = m.FindClass(e.ClassName);
      if (!c) LineError(e.Line, "Unknown class " + e.ClassName);
      e.ClassName = c->Name;
      if (!e.HasMultiplicity)
        e.Multiplicity = e.Navigable ? m.DefaultNavigableMultiplicity : m.DefaultNonNavigableMultiplicity;
    }
    // Has to follow the loop above, since IsMulti reads multiplicities that may just have come
    // from the defaults. With "*" on one end and "0..1" on the other, embedding is accepted; with
    // "*" on both it is not.
    if (a.Ends[0].IsMulti() && a.Ends[1].IsMulti() && (a.Ends[0].Embedded || a.Ends[1].Embedded))
      LineError(a.Line, "A multi end of association " + a.Name + " cannot be embedded");
  }
  return m;
}

String BoldModelQuote(const String& Value) {
  // Empty text needs quotes to be visible as a value, and the word NULL needs them to stay text.
  bool bare = !Value.empty() && Value != "NULL";
  // The cast matters where char is signed: bytes above 127 would be negative there and be taken
  // for control characters.
  for (char ch : Value)
    if (ch == ' ' || ch == '\t' || ch == '\'' || ch == '=' || static_cast<unsigned char>(ch) < 32)
      bare = false;
  if (bare) return Value;
  String r = "'";
  for (char ch : Value) {
    if (ch == '\'') r += '\'';
    r += ch;
  }
  return r + "'";
}

// Writes the settings out even where they equal a default, and puts each class's or association's
// own lines directly after it, as the parser's notion of a current declaration requires.
String BoldModelToText(const TBoldModelData& M) {
  auto b = [](bool v) { return String(v ? "True" : "False"); };
  String r = "model Name=" + M.Name;
  if (!M.RootClass.empty()) r += " RootClass=" + M.RootClass;
  r += " DefaultNavigableMultiplicity=" + M.DefaultNavigableMultiplicity +
       " DefaultNonNavigableMultiplicity=" + M.DefaultNonNavigableMultiplicity + "\n";
  for (auto& c : M.Classes) {
    r += "class Name=" + c.Name;
    if (!c.SuperclassName.empty()) r += " Superclass=" + c.SuperclassName;
    r += " Persistent=" + b(c.Persistent) + " Abstract=" + b(c.Abstract);
    if (!c.DefaultStringRepresentation.empty())
      r += " DefaultStringRepresentation=" + BoldModelQuote(c.DefaultStringRepresentation);
    r += "\n";
    for (auto& a : c.Attributes) {
      r += "  attribute Name=" + a.Name + " Type=" + a.TypeName;
      // A value that is not null is quoted even when it has no special characters, so the text
      // NULL cannot come back as a null.
      if (a.HasInitialValue)
        r += " Initial=" + (a.InitialIsNull ? String("NULL") : String("'") +
                            StringReplace(a.InitialValue, "'", "''", {rfReplaceAll}) + "'");
      r += " AllowNull=" + b(a.AllowNull) + " Length=" + IntToStr(a.Length) +
           " Persistent=" + b(a.Persistent);
      if (!a.Values.empty()) {
        String v;
        for (auto& x : a.Values) v += (v.empty() ? "" : ",") + x;
        r += " Values=" + BoldModelQuote(v);
      }
      r += "\n";
    }
    for (auto& k : c.Constraints)
      r += "  constraint Name=" + k.Name + " OCL=" + BoldModelQuote(k.OCL) + "\n";
  }
  for (auto& a : M.Associations) {
    r += "association Name=" + a.Name + " Persistent=" + b(a.Persistent) + "\n";
    for (auto& e : a.Ends)
      r += "  end Name=" + e.Name + " Class=" + e.ClassName + " Multiplicity=" + e.Multiplicity +
           " Navigable=" + b(e.Navigable) + " Embedded=" + b(e.Embedded) + "\n";
  }
  return r;
}

// ---- TBoldModel ---------------------------------------------------------------------------

TBoldModel::TBoldModel(TComponent* AOwner) : TBoldSubscribableComponent(AOwner) {
  FModel = New<TStringList>();
  // Hooking the list itself means that edits made directly to its lines are noticed, not just
  // assignments through SetModel.
  FModel->SetOnChange([this](TObject*) { ModelChanged(); });
}

TClass TBoldModel::StaticClass() {
  static TClass C =
      TClassBuilder<TBoldModel>("TBoldModel", TBoldSubscribableComponent::StaticClass())
          .Prop<&TBoldModel::Model, &TBoldModel::SetModel>("Model", TypeInfoOf<TStrings*>())
          .Build();
  return C;
}

void TBoldModel::BeforeDestruction() {
  TBoldSubscribableComponent::BeforeDestruction();
  // The handler goes first, so that nothing the list does while being freed can call back into a
  // component under destruction.
  FModel->SetOnChange(nullptr);
  FreeAndNil(FModel);
}

// Copies the lines into the component's own list, so the caller keeps ownership of Value; the
// list's change handler does the rest.
void TBoldModel::SetModel(TStrings* Value) { FModel->Assign(Value); }

void TBoldModel::ModelChanged() {
  // Dropped before the event is sent, so a subscriber that asks for the model while handling it
  // gets one parsed from the new text.
  FData.reset();
  ++FVersion;
  SendEvent(beValueChanged);
}

// Parses on the first call after a change and returns the stored result afterwards. The reference
// is valid until the text changes again. If parsing throws, FData stays empty and the next call
// tries again.
const TBoldModelData& TBoldModel::MoldModel() {
  if (!FData) FData = std::make_unique<TBoldModelData>(ParseBoldModel(*FModel));
  return *FData;
}
