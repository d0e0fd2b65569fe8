// TStrings and TStringList. Contents:
//   TStrings      the operations built on the abstract Get/Put/Insert/Delete; name=value
//                 access; Text with its line breaks; the delimited form; files and streams;
//                 streaming as the defined property "Strings"
//   TStringList   storage, sorted insertion with duplicates, Find, the quicksort, events
#include "platform/classes/stringlist.h"

#include <algorithm>

#include "platform/classes/filer.h"
#include "platform/classes/streams.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/strings.h"

namespace {

bool At(const String& s, size_t i, const String& token) {
  return !token.empty() && s.compare(i, token.size(), token) == 0;
}

// Bytes up to ' ' (NUL included) count as blanks in the non-strict delimited form.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// quote + s with every quote doubled + quote.
String QuoteWith(const String& s, const String& quote) {
  String r = quote;
  for (size_t i = 0; i < s.size();) {
    if (At(s, i, quote)) {
      r += quote;
      r += quote;
      i += quote.size();
    } else {
      r += s[i++];
    }
  }
  r += quote;
  return r;
}

// Reads a quoted item starting at s[i] (which holds the opening quote): doubled quotes stand
// for one, the closing quote is optional (an unterminated item runs to the end). i ends past
// the closing quote.
String ExtractQuoted(const String& s, size_t& i, const String& quote) {
  String r;
  i += quote.size();
  while (i < s.size()) {
    if (At(s, i, quote)) {
      i += quote.size();
      if (!At(s, i, quote)) return r;
      r += quote;
      i += quote.size();
    } else {
      r += s[i++];
    }
  }
  return r;
}

// Runs a change inside BeginUpdate/EndUpdate, ending the update however the change ends. Not
// a destructor: EndUpdate fires OnChange, which may raise.
template <class F>
void WithinUpdate(TStrings& strings, F&& change) {
  strings.BeginUpdate();
  try {
    change();
  } catch (...) {
    strings.EndUpdate();
    throw;
  }
  strings.EndUpdate();
}

bool IsStandardLineBreak(const String& lb) {
  return lb.empty() || lb == "\n" || lb == "\r" || lb == "\r\n";
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TStrings

TClass TStrings::StaticClass() {
  static const TClass meta = TClassBuilder<TStrings>("TStrings", TPersistent::StaticClass())
                                      .Build();
  return meta;
}

void TStrings::Error(const String& Msg, Integer Data) const {
  throw EStringListError(Msg, {Data});
}

Integer TStrings::Add(const String& S) {
  const Integer result = GetCount();
  Insert(result, S);
  return result;
}

Integer TStrings::AddObject(const String& S, TObject* AObject) {
  const Integer result = Add(S);
  PutObject(result, AObject);
  return result;
}

void TStrings::AddStrings(TStrings* Strings) {
  // Counted before the first add, so that a list appended to itself doubles once.
  const Integer n = Strings->Count();
  WithinUpdate(*this, [&] {
    for (Integer i = 0; i < n; ++i) AddObject(Strings->Get(i), Strings->GetObject(i));
  });
}

void TStrings::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TStrings*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  if (src == this) return;  // clearing first would lose the lines
  WithinUpdate(*this, [&] {
    Clear();
    FDelimiter = src->FDelimiter;
    FQuoteChar = src->FQuoteChar;
    FNameValueSeparator = src->FNameValueSeparator;
    FStrictDelimiter = src->FStrictDelimiter;
    FLineBreak = src->FLineBreak;
    AddStrings(src);
  });
}

void TStrings::BeginUpdate() {
  if (FUpdateCount == 0) SetUpdateState(true);
  ++FUpdateCount;
}

void TStrings::EndUpdate() {
  if (FUpdateCount == 0) return;  // unmatched: nothing to end
  --FUpdateCount;
  if (FUpdateCount == 0) SetUpdateState(false);
}

bool TStrings::Equals(TStrings* Strings) const {
  if (!Strings) return false;
  const Integer n = GetCount();
  if (n != Strings->GetCount()) return false;
  for (Integer i = 0; i < n; ++i)
    if (Get(i) != Strings->Get(i)) return false;
  return true;
}

void TStrings::Exchange(Integer Index1, Integer Index2) {
  WithinUpdate(*this, [&] {
    const String s1 = Get(Index1);
    TObject* o1 = GetObject(Index1);
    Put(Index1, Get(Index2));
    PutObject(Index1, GetObject(Index2));
    Put(Index2, s1);
    PutObject(Index2, o1);
  });
}

Integer TStrings::IndexOf(const String& S) const {
  const Integer n = GetCount();
  for (Integer i = 0; i < n; ++i)
    if (CompareStrings(Get(i), S) == 0) return i;
  return -1;
}

Integer TStrings::IndexOfName(const String& Name) const {
  const String sep = CharToUTF8(FNameValueSeparator);
  const Integer n = GetCount();
  for (Integer i = 0; i < n; ++i) {
    const String s = Get(i);
    const size_t p = s.find(sep);
    if (p != String::npos && CompareStrings(s.substr(0, p), Name) == 0) return i;
  }
  return -1;
}

Integer TStrings::IndexOfObject(TObject* AObject) const {
  const Integer n = GetCount();
  for (Integer i = 0; i < n; ++i)
    if (GetObject(i) == AObject) return i;
  return -1;
}

void TStrings::InsertObject(Integer Index, const String& S, TObject* AObject) {
  Insert(Index, S);
  PutObject(Index, AObject);
}

void TStrings::LoadFromFile(const String& FileName) {
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&stream);
}

void TStrings::LoadFromStream(TStream* Stream) {
  // Read until the stream gives no more, so that a stream whose size is unknown or changing
  // loads as well as a file.
  constexpr Integer Chunk = 0x10000;
  String data;
  for (;;) {
    const size_t have = data.size();
    data.resize(have + Chunk);
    const Integer n = Stream->Read(data.data() + have, Chunk);
    data.resize(have + static_cast<size_t>(std::max(n, 0)));
    if (n <= 0) break;
  }
  WithinUpdate(*this, [&] {
    SetTextStr(data);
  });
}

void TStrings::Move(Integer CurIndex, Integer NewIndex) {
  if (CurIndex == NewIndex) return;
  WithinUpdate(*this, [&] {
    const String s = Get(CurIndex);
    TObject* obj = GetObject(CurIndex);
    Delete(CurIndex);
    InsertObject(NewIndex, s, obj);
  });
}

void TStrings::SaveToFile(const String& FileName) const {
  TFileStream stream(FileName, fmCreate);
  SaveToStream(&stream);
}

void TStrings::SaveToStream(TStream* Stream) const {
  const String s = GetTextStr();
  const char* p = s.data();
  size_t left = s.size();
  while (left > 0) {
    const Integer n = static_cast<Integer>(std::min<size_t>(left, MaxInt));
    Stream->WriteBuffer(p, n);
    p += n;
    left -= static_cast<size_t>(n);
  }
}

void TStrings::SetCapacity(Integer) {}

// ---- The delimited form ----------------------------------------------------------------------

String TStrings::DelimitedTextWith(const String& delim, const String& quote) const {
  const Integer n = GetCount();
  if (n == 1 && Get(0).empty()) return quote + quote;
  String result;
  for (Integer i = 0; i < n; ++i) {
    const String s = Get(i);
    bool needsQuotes = false;
    for (size_t k = 0; k < s.size() && !needsQuotes; ++k)
      needsQuotes = (!FStrictDelimiter && IsBlank(s[k])) || At(s, k, quote) || At(s, k, delim);
    if (i > 0) result += delim;
    result += needsQuotes ? QuoteWith(s, quote) : s;
  }
  return result;
}

// Item by item:
//   starts with the quote    a quoted item (doubled quotes inside, closing quote optional)
//   otherwise                up to the delimiter (and, unless strict, up to a blank)
// then, unless strict, blanks are skipped; a delimiter is passed (with the blanks after it),
// and a delimiter that ends the text adds an empty last item.
void TStrings::SetDelimitedTextWith(const String& Value, const String& delim,
                                    const String& quote) {
  const bool strict = FStrictDelimiter;
  const size_t n = Value.size();
  size_t i = 0;
  auto skipBlanks = [&] {
    if (!strict)
      while (i < n && IsBlank(Value[i])) ++i;
  };
  WithinUpdate(*this, [&] {
    Clear();
    skipBlanks();
    while (i < n) {
      String item;
      if (At(Value, i, quote)) {
        item = ExtractQuoted(Value, i, quote);
      } else {
        const size_t start = i;
        while (i < n && (strict || !IsBlank(Value[i])) && !At(Value, i, delim)) ++i;
        item = Value.substr(start, i - start);
      }
      Add(item);
      skipBlanks();
      if (i < n && At(Value, i, delim)) {
        i += delim.size();
        if (i >= n) Add(String());
        skipBlanks();
      }
    }
  });
}

String TStrings::DelimitedText() const {
  return DelimitedTextWith(CharToUTF8(FDelimiter), CharToUTF8(FQuoteChar));
}

void TStrings::SetDelimitedText(const String& Value) {
  SetDelimitedTextWith(Value, CharToUTF8(FDelimiter), CharToUTF8(FQuoteChar));
}

String TStrings::CommaText() const { return DelimitedTextWith(",", "\""); }

void TStrings::SetCommaText(const String& Value) { SetDelimitedTextWith(Value, ",", "\""); }

// ---- Names and values ------------------------------------------------------------------------

String TStrings::Names(Integer Index) const {
  const String s = Get(Index);
  const size_t p = s.find(CharToUTF8(FNameValueSeparator));
  return p == String::npos ? String() : s.substr(0, p);
}

String TStrings::ValueFromIndex(Integer Index) const {
  if (Index < 0) return String();
  const String sep = CharToUTF8(FNameValueSeparator);
  const String s = Get(Index);
  const size_t p = s.find(sep);
  return p == String::npos ? String() : s.substr(p + sep.size());
}

String TStrings::Values(const String& Name) const {
  const Integer i = IndexOfName(Name);
  return i < 0 ? String() : ValueFromIndex(i);
}

void TStrings::SetValues(const String& Name, const String& Value) {
  Integer i = IndexOfName(Name);
  if (!Value.empty()) {
    if (i < 0) i = Add(String());
    Put(i, Name + CharToUTF8(FNameValueSeparator) + Value);
  } else if (i >= 0) {
    Delete(i);
  }
}

void TStrings::SetValueFromIndex(Integer Index, const String& Value) {
  if (!Value.empty()) {
    if (Index < 0) Index = Add(String());
    Put(Index, Names(Index) + CharToUTF8(FNameValueSeparator) + Value);
  } else if (Index >= 0) {
    Delete(Index);
  }
}

// ---- Overridable defaults --------------------------------------------------------------------

TObject* TStrings::GetObject(Integer) const { return nullptr; }

void TStrings::PutObject(Integer, TObject*) {}

void TStrings::Put(Integer Index, const String& S) {
  TObject* obj = GetObject(Index);
  WithinUpdate(*this, [&] {
    Delete(Index);
    InsertObject(Index, S, obj);
  });
}

void TStrings::SetUpdateState(bool) {}

Integer TStrings::CompareStrings(const String& S1, const String& S2) const {
  return AnsiCompareText(S1, S2);
}

String TStrings::GetTextStr() const {
  const Integer n = GetCount();
  String result;
  for (Integer i = 0; i < n; ++i) {
    result += Get(i);
    result += FLineBreak;
  }
  return result;
}

// Line ends:
//   LF, CR, CRLF   each ends one line (whatever LineBreak is, when it is one of them)
//   other text     with a LineBreak of its own, exactly that text ends a line
// Text after the last break is a line of its own; a final break adds no empty line.
void TStrings::SetTextStr(const String& Value) {
  WithinUpdate(*this, [&] {
    Clear();
    const size_t n = Value.size();
    size_t i = 0;
    if (IsStandardLineBreak(FLineBreak)) {
      while (i < n) {
        const size_t start = i;
        while (i < n && Value[i] != '\n' && Value[i] != '\r') ++i;
        Add(Value.substr(start, i - start));
        if (i < n && Value[i] == '\r') ++i;
        if (i < n && Value[i] == '\n') ++i;
      }
    } else {
      while (i < n) {
        size_t p = Value.find(FLineBreak, i);
        if (p == String::npos) p = n;
        Add(Value.substr(i, p - i));
        i = p == n ? n : p + FLineBreak.size();
      }
    }
  });
}

// ---- Streaming -------------------------------------------------------------------------------

void TStrings::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  bool hasData;
  if (TPersistent* ancestor = Filer->Ancestor()) {
    auto* strings = dynamic_cast<TStrings*>(ancestor);
    hasData = !strings || !Equals(strings);
  } else {
    hasData = GetCount() > 0;
  }
  Filer->DefineProperty(
      "Strings", [this](TReader* Reader) { ReadData(Reader); },
      [this](TWriter* Writer) { WriteData(Writer); }, hasData);
}

void TStrings::ReadData(TReader* Reader) {
  Reader->ReadListBegin();
  WithinUpdate(*this, [&] {
    Clear();
    while (!Reader->EndOfList()) Add(Reader->ReadString());
  });
  Reader->ReadListEnd();
}

void TStrings::WriteData(TWriter* Writer) const {
  Writer->WriteListBegin();
  const Integer n = GetCount();
  for (Integer i = 0; i < n; ++i) Writer->WriteString(Get(i));
  Writer->WriteListEnd();
}

// ---------------------------------------------------------------------------------------------
// TStringList

TClass TStringList::StaticClass() {
  static const TClass meta =
      TClassBuilder<TStringList>("TStringList", TStrings::StaticClass()).Build();
  return meta;
}

TStringList::~TStringList() {
  // Events are not fired from a list that is going away.
  FOnChange = nullptr;
  FOnChanging = nullptr;
  if (FOwnsObjects) {
    std::vector<TStringItem> items;
    items.swap(FList);
    for (auto& item : items) FreeObject(item.FObject);
  }
}

void TStringList::CheckIndex(Integer Index) const {
  if (Index < 0 || Index >= GetCount()) Error("List index out of bounds (%d)", Index);
}

void TStringList::Changed() {
  if (UpdateCount() == 0 && FOnChange) FOnChange(this);
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && FOnChanging) FOnChanging(this);
}

void TStringList::SetUpdateState(bool Updating) {
  if (Updating) Changing();
  else Changed();
}

Integer TStringList::Add(const String& S) { return AddObject(S, nullptr); }

Integer TStringList::AddObject(const String& S, TObject* AObject) {
  Integer result;
  if (!FSorted) {
    result = GetCount();
  } else if (Find(S, result)) {
    switch (FDuplicates) {
      case dupIgnore: return result;
      case dupError: throw EStringListError("String list does not allow duplicates");
      case dupAccept: break;
    }
  }
  InsertItem(result, S, AObject);
  return result;
}

void TStringList::InsertItem(Integer Index, const String& S, TObject* AObject) {
  Changing();
  FList.insert(FList.begin() + Index, TStringItem{S, AObject});
  Changed();
}

void TStringList::Insert(Integer Index, const String& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(Integer Index, const String& S, TObject* AObject) {
  if (FSorted) throw EStringListError("Operation not allowed on sorted list");
  if (Index < 0 || Index > GetCount()) Error("List index out of bounds (%d)", Index);
  InsertItem(Index, S, AObject);
}

void TStringList::Clear() {
  if (FList.empty()) return;
  Changing();
  std::vector<TStringItem> items;
  items.swap(FList);
  // Freed after the list is empty, so that an object's destructor that looks at the list
  // finds a consistent one.
  if (FOwnsObjects)
    for (auto& item : items) FreeObject(item.FObject);
  Changed();
}

void TStringList::Delete(Integer Index) {
  CheckIndex(Index);
  Changing();
  TObject* obj = FList[Index].FObject;
  FList.erase(FList.begin() + Index);
  if (FOwnsObjects) FreeObject(obj);
  Changed();
}

void TStringList::Exchange(Integer Index1, Integer Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  Changing();
  ExchangeItems(Index1, Index2);
  Changed();
}

void TStringList::ExchangeItems(Integer Index1, Integer Index2) {
  std::swap(FList[Index1], FList[Index2]);
}

void TStringList::Move(Integer CurIndex, Integer NewIndex) {
  if (CurIndex == NewIndex) return;
  // Checked before anything moves: the generic delete-and-insert would free an owned object
  // and, in a sorted list, lose the line when the insertion is refused.
  if (FSorted) throw EStringListError("Operation not allowed on sorted list");
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  Changing();
  auto first = FList.begin();
  if (CurIndex < NewIndex)
    std::rotate(first + CurIndex, first + CurIndex + 1, first + NewIndex + 1);
  else
    std::rotate(first + NewIndex, first + CurIndex, first + CurIndex + 1);
  Changed();
}

// Binary search; the match found first does not end it under dupAccept, so the index ends at
// the first of the equal lines.
bool TStringList::Find(const String& S, Integer& Index) const {
  bool result = false;
  Integer L = 0;
  Integer H = GetCount() - 1;
  while (L <= H) {
    const Integer i = L + ((H - L) >> 1);
    const Integer c = CompareStrings(FList[i].FString, S);
    if (c < 0) {
      L = i + 1;
    } else {
      H = i - 1;
      if (c == 0) {
        result = true;
        if (FDuplicates != dupAccept) L = i;
      }
    }
  }
  Index = L;
  return result;
}

Integer TStringList::IndexOf(const String& S) const {
  if (!FSorted) return TStrings::IndexOf(S);
  Integer result;
  return Find(S, result) ? result : -1;
}

String TStringList::Get(Integer Index) const {
  CheckIndex(Index);
  return FList[Index].FString;
}

TObject* TStringList::GetObject(Integer Index) const {
  CheckIndex(Index);
  return FList[Index].FObject;
}

void TStringList::Put(Integer Index, const String& S) {
  if (FSorted) throw EStringListError("Operation not allowed on sorted list");
  CheckIndex(Index);
  Changing();
  FList[Index].FString = S;
  Changed();
}

void TStringList::PutObject(Integer Index, TObject* AObject) {
  CheckIndex(Index);
  Changing();
  FList[Index].FObject = AObject;
  Changed();
}

void TStringList::SetCapacity(Integer NewCapacity) {
  if (NewCapacity < GetCount()) Error("List capacity out of bounds (%d)", NewCapacity);
  if (NewCapacity > GetCapacity()) FList.reserve(static_cast<size_t>(NewCapacity));
}

Integer TStringList::CompareStrings(const String& S1, const String& S2) const {
  return FCaseSensitive ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}

// The class library's quicksort on indexes: the pivot is an index that follows its line when
// a swap moves it, both ends scan towards it and swap, then both parts are sorted the same
// way. The scans are bounded by the range, so that a comparison that is not a
// consistent order cannot run them off the list; with a consistent one the bounds are never
// reached and the order is exactly the class library's, equal lines included.
void TStringList::QuickSort(Integer L, Integer R, const TStringListSortCompare& Compare) {
  Integer i, j;
  do {
    i = L;
    j = R;
    Integer p = (L + R) >> 1;
    do {
      while (i < R && Compare(this, i, p) < 0) ++i;
      while (j > L && Compare(this, j, p) > 0) --j;
      if (i <= j) {
        if (i != j) ExchangeItems(i, j);
        if (p == i) p = j;
        else if (p == j) p = i;
        ++i;
        --j;
      }
    } while (i <= j);
    // The two parts are sorted independently, so which one recurses does not change the
    // result; recursing into the smaller one bounds the depth by log2(Count).
    if (j - L < R - i) {
      if (L < j) QuickSort(L, j, Compare);
      L = i;
    } else {
      if (i < R) QuickSort(i, R, Compare);
      R = j;
    }
  } while (L < R);
}

void TStringList::CustomSort(const TStringListSortCompare& Compare) {
  if (FSorted || GetCount() <= 1) return;
  Changing();
  QuickSort(0, GetCount() - 1, Compare);
  Changed();
}

void TStringList::Sort() {
  CustomSort([](TStringList* List, Integer Index1, Integer Index2) {
    return List->CompareStrings(List->FList[Index1].FString, List->FList[Index2].FString);
  });
}

void TStringList::SetSorted(bool Value) {
  if (FSorted == Value) return;
  if (Value) Sort();
  FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (FCaseSensitive == Value) return;
  FCaseSensitive = Value;
  if (FSorted) {
    // Sort does nothing in a sorted list; the order must follow the new comparison so that
    // Find stays right.
    FSorted = false;
    Sort();
    FSorted = true;
  }
}
