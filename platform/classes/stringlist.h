// TStrings, the abstract list of strings with associated objects, and TStringList, its
// concrete, sortable form.
//
// Line breaks. Text, SaveToStream and SaveToFile end every line with LineBreak, which is "\n"
// on this platform (as the class library's own line break here). Text setters and the loaders
// accept LF, CR and CRLF alike; a final line break adds no empty line. A LineBreak set to
// something else than one of those three splits on exactly that text instead.
//
// Bytes. Strings are kept and saved byte for byte (NUL and bytes that are not UTF-8 included);
// loading does not strip a byte-order mark, since saving never writes one.
//
// Comparisons (IndexOf, IndexOfName, Find, sorting) go through the virtual CompareStrings:
// AnsiCompareText in TStrings; AnsiCompareStr or AnsiCompareText by CaseSensitive in
// TStringList.
//
// A string list may be made with New<T>(...) and freed with Free(), or be a plain local or
// member: its destruction needs no overrides.
#pragma once

#include <functional>
#include <vector>

#include "platform/classes/persistent.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/types.h"

class TReader;
class TStream;
class TStringList;
class TWriter;

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStrings : public TPersistent {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TStrings() = default;
  ~TStrings() override = default;

  // Appends (or, in a sorted list, inserts in order); answers the index.
  virtual Integer Add(const String& S);
  virtual Integer AddObject(const String& S, TObject* AObject);
  void Append(const String& S) { Add(S); }
  // Adds every line of Strings with its object, inside one update.
  virtual void AddStrings(TStrings* Strings);
  // From another TStrings: the lines and objects, and its Delimiter, QuoteChar,
  // NameValueSeparator, StrictDelimiter and LineBreak, inside one update. Other sources go to
  // the inherited assignment (and its error).
  void Assign(TPersistent* Source) override;
  void BeginUpdate();
  void EndUpdate();
  Integer UpdateCount() const { return FUpdateCount; }
  virtual void Clear() = 0;
  virtual void Delete(Integer Index) = 0;
  // The same lines (compared exactly, byte for byte) in the same order; objects do not count.
  bool Equals(TStrings* Strings) const;
  virtual void Exchange(Integer Index1, Integer Index2);
  virtual Integer IndexOf(const String& S) const;
  // The first line "Name<separator>..." whose name compares equal; -1 when none.
  virtual Integer IndexOfName(const String& Name) const;
  virtual Integer IndexOfObject(TObject* AObject) const;
  virtual void Insert(Integer Index, const String& S) = 0;
  virtual void InsertObject(Integer Index, const String& S, TObject* AObject);
  // The lines of a file, or of a stream from its position to its end, replace the content.
  virtual void LoadFromFile(const String& FileName);
  virtual void LoadFromStream(TStream* Stream);
  // Moves a line with its object.
  virtual void Move(Integer CurIndex, Integer NewIndex);
  // Text (every line ended by LineBreak) to a new file, or to a stream at its position.
  virtual void SaveToFile(const String& FileName) const;
  virtual void SaveToStream(TStream* Stream) const;

  Integer Capacity() const { return GetCapacity(); }
  virtual void SetCapacity(Integer NewCapacity);
  Integer Count() const { return GetCount(); }

  // The lines joined by Delimiter; a line is quoted with QuoteChar (quotes inside doubled)
  // when it holds QuoteChar, Delimiter or, unless StrictDelimiter, a byte up to ' '. A list of
  // one empty line gives two quote characters. Setting parses that form back: unless
  // StrictDelimiter, unquoted spaces and control bytes separate items too and are skipped
  // around delimiters; a delimiter at the very end adds an empty line.
  String DelimitedText() const;
  void SetDelimitedText(const String& Value);
  // DelimitedText with ',' and '"' whatever Delimiter and QuoteChar are.
  String CommaText() const;
  void SetCommaText(const String& Value);
  Char Delimiter() const { return FDelimiter; }
  void SetDelimiter(Char Value) { FDelimiter = Value; }
  Char QuoteChar() const { return FQuoteChar; }
  void SetQuoteChar(Char Value) { FQuoteChar = Value; }
  bool StrictDelimiter() const { return FStrictDelimiter; }
  void SetStrictDelimiter(bool Value) { FStrictDelimiter = Value; }
  Char NameValueSeparator() const { return FNameValueSeparator; }
  void SetNameValueSeparator(Char Value) { FNameValueSeparator = Value; }
  const String& LineBreak() const { return FLineBreak; }
  void SetLineBreak(const String& Value) { FLineBreak = Value; }

  // The part of line Index before the first separator; '' when the line has none.
  String Names(Integer Index) const;
  // The part after the separator of the line named Name; '' when there is none.
  String Values(const String& Name) const;
  // Replaces (or appends) the line named Name; an empty Value deletes that line.
  void SetValues(const String& Name, const String& Value);
  // The part of line Index after the first separator; '' when the line has none.
  String ValueFromIndex(Integer Index) const;
  // Rewrites line Index as Names(Index) + separator + Value; an empty Value deletes it.
  // Index -1 appends a new line.
  void SetValueFromIndex(Integer Index, const String& Value);

  TObject* Objects(Integer Index) const { return GetObject(Index); }
  void SetObjects(Integer Index, TObject* AObject) { PutObject(Index, AObject); }
  String Strings(Integer Index) const { return Get(Index); }
  void SetStrings(Integer Index, const String& S) { Put(Index, S); }
  String Text() const { return GetTextStr(); }
  void SetText(const String& Value) { SetTextStr(Value); }
  String GetText() const { return GetTextStr(); }

 protected:
  // Writes the lines as a list of strings named "Strings" (only when there are lines, or,
  // against an ancestor, when they differ from its lines) and reads them back.
  void DefineProperties(TFiler* Filer) override;
  [[noreturn]] void Error(const String& Msg, Integer Data) const;
  virtual String Get(Integer Index) const = 0;
  virtual Integer GetCapacity() const { return GetCount(); }
  virtual Integer GetCount() const = 0;
  // The base keeps no objects: nil for every line.
  virtual TObject* GetObject(Integer Index) const;
  virtual String GetTextStr() const;
  // The base replaces the line through Delete and InsertObject, keeping its object.
  virtual void Put(Integer Index, const String& S);
  // The base keeps no objects and ignores the call.
  virtual void PutObject(Integer Index, TObject* AObject);
  virtual void SetTextStr(const String& Value);
  // Called when the first BeginUpdate starts (True) and the last EndUpdate ends (False).
  virtual void SetUpdateState(bool Updating);
  virtual Integer CompareStrings(const String& S1, const String& S2) const;

 private:
  String DelimitedTextWith(const String& delim, const String& quote) const;
  void SetDelimitedTextWith(const String& Value, const String& delim, const String& quote);
  void ReadData(TReader* Reader);
  void WriteData(TWriter* Writer) const;

  Integer FUpdateCount = 0;
  Char FDelimiter = U',';
  Char FQuoteChar = U'"';
  Char FNameValueSeparator = U'=';
  bool FStrictDelimiter = false;
  String FLineBreak = "\n";
};

// Negative when line Index1 sorts before line Index2, 0 when equal, positive after.
using TStringListSortCompare =
    std::function<Integer(TStringList* List, Integer Index1, Integer Index2)>;

// Index errors raise EStringListError "List index out of bounds (%d)"; changing the order of
// a sorted list (Insert, Move, Strings write) raises EStringListError "Operation not allowed
// on sorted list"; a duplicate under dupError raises EStringListError "String list does not
// allow duplicates".
//
// OnChanging and OnChange bracket every change (once for a whole BeginUpdate/EndUpdate).
// While OwnsObjects, the objects of deleted lines and of the lines left when the list is
// destroyed are freed; replacing a line's object does not free the old one.
class TStringList : public TStrings {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TStringList() = default;
  explicit TStringList(bool AOwnsObjects) : FOwnsObjects(AOwnsObjects) {}
  // Frees the owned objects; no change events.
  ~TStringList() override;

  // In a sorted list a duplicate is ignored (answering the index of the line already there),
  // accepted, or refused, by Duplicates. An ignored AddObject keeps neither line nor object.
  Integer Add(const String& S) override;
  Integer AddObject(const String& S, TObject* AObject) override;
  void Clear() override;
  void Delete(Integer Index) override;
  void Exchange(Integer Index1, Integer Index2) override;
  // Binary search of a sorted list: True when S is there, Index its position (under dupAccept
  // the first of equal lines); otherwise Index is where S would be inserted.
  virtual bool Find(const String& S, Integer& Index) const;
  Integer IndexOf(const String& S) const override;
  void Insert(Integer Index, const String& S) override;
  void InsertObject(Integer Index, const String& S, TObject* AObject) override;
  void Move(Integer CurIndex, Integer NewIndex) override;
  // Sorts by CompareStrings with the class library's quicksort: the pivot is the line in the
  // middle, the sort is not stable, and equal lines end in the order that scheme gives.
  // Does nothing in a Sorted list (it is in order already).
  virtual void Sort();
  virtual void CustomSort(const TStringListSortCompare& Compare);

  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
  bool Sorted() const { return FSorted; }
  // Turning it on sorts the list.
  void SetSorted(bool Value);
  bool CaseSensitive() const { return FCaseSensitive; }
  // A sorted list is sorted again by the new comparison.
  void SetCaseSensitive(bool Value);
  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }
  const TNotifyEvent& OnChanging() const { return FOnChanging; }
  void SetOnChanging(TNotifyEvent Value) { FOnChanging = std::move(Value); }

  void SetCapacity(Integer NewCapacity) override;

 protected:
  virtual void Changed();
  virtual void Changing();
  String Get(Integer Index) const override;
  Integer GetCapacity() const override { return static_cast<Integer>(FList.capacity()); }
  Integer GetCount() const override { return static_cast<Integer>(FList.size()); }
  TObject* GetObject(Integer Index) const override;
  void Put(Integer Index, const String& S) override;
  void PutObject(Integer Index, TObject* AObject) override;
  void SetUpdateState(bool Updating) override;
  Integer CompareStrings(const String& S1, const String& S2) const override;
  virtual void InsertItem(Integer Index, const String& S, TObject* AObject);
  // Swaps two lines with their objects, without checks or events.
  void ExchangeItems(Integer Index1, Integer Index2);

 private:
  struct TStringItem {
    String FString;
    TObject* FObject = nullptr;
  };
  void CheckIndex(Integer Index) const;
  void QuickSort(Integer L, Integer R, const TStringListSortCompare& Compare);

  std::vector<TStringItem> FList;
  TDuplicates FDuplicates = dupIgnore;
  bool FSorted = false;
  bool FCaseSensitive = false;
  bool FOwnsObjects = false;
  TNotifyEvent FOnChange;
  TNotifyEvent FOnChanging;
};
