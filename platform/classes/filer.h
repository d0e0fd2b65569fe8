// Filers: TReader and TWriter move components and their published properties through the
// binary component stream; TFiler is what DefineProperties sees of either.
//
// Binary layout (all numbers little-endian):
//   stream     := "TPF0" component
//   component  := [prefix] shortstr(class name) shortstr(name) property* 0 component* 0
//   prefix     := byte $F0 | flags (ffInherited 1, ffChildPos 2, ffInline 4),
//                 then, with ffChildPos, an integer value (the child position)
//   property   := shortstr(name, dotted for nested objects: "Font.Name") value
//   shortstr   := length byte, bytes (so a name is at most 255 bytes; 0 ends a list)
//   value      := one TValueType byte, then
//     vaNull, vaFalse, vaTrue, vaNil      nothing
//     vaInt8 / vaInt16 / vaInt32 / vaInt64  1 / 2 / 4 / 8 bytes, signed
//     vaExtended                          10 bytes (x87 80-bit)
//     vaSingle / vaDate                   4-byte float / 8-byte double (days since 1899-12-30)
//     vaCurrency                          8 bytes: the ten-thousandths as an Int64
//     vaString, vaIdent                   shortstr
//     vaLString, vaUTF8String, vaBinary   4-byte length, bytes
//     vaWString                           4-byte length in code units, UTF-16LE units
//     vaSet                               shortstr* then an empty shortstr
//     vaList                              value* then vaNull
//     vaCollection                        ([integer value] vaList property* 0)* vaNull
//
// Reading is strict and bounded: every length is checked against what is left of the stream
// and nesting is limited, so malformed input raises EReadError naming where it went wrong
// ("... at offset 123", or "... on line 7" when the binary came from a form text) and never
// reads out of bounds. The reader never reads ahead of the Position it reports.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/classes/streams.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/types.h"

class Variant;
class TPersistent;
class TComponent;
class TCollection;
class TPropInfo;
class TTypeInfo;
class TMethodEntry;
class TReader;
class TWriter;

// The value types, with the class library's numbering (the byte the stream holds).
enum TValueType {
  vaNull, vaList, vaInt8, vaInt16, vaInt32, vaExtended, vaString, vaIdent, vaFalse, vaTrue,
  vaBinary, vaSet, vaLString, vaNil, vaCollection, vaSingle, vaCurrency, vaDate, vaWString,
  vaInt64, vaUTF8String
};
constexpr Integer vaLastValueType = vaUTF8String;

enum TFilerFlag { ffInherited, ffChildPos, ffInline };
using TFilerFlags = TSet<TFilerFlag>;

using TReaderProc = std::function<void(TReader*)>;
using TWriterProc = std::function<void(TWriter*)>;
using TStreamProc = std::function<void(TStream*)>;

// The offset of each element in a binary stream converted from a form text and the text line
// it came from, in offset order; readers use it to name lines in their errors.
using TTextLineMap = std::vector<std::pair<Int64, Integer>>;

class TFiler {
 public:
  explicit TFiler(TStream* AStream);
  virtual ~TFiler() = default;
  TFiler(const TFiler&) = delete;
  TFiler& operator=(const TFiler&) = delete;

  // A property streamed by code. The reader calls ReadData when the stream holds a property
  // of this name (either proc may be empty); the writer writes the name and calls WriteData
  // when HasData is true. The data is one value (a list for several), so that a reader that
  // does not know the property can skip it.
  virtual void DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc WriteData,
                              bool HasData) = 0;
  // The same for a vaBinary value: the procs see a stream holding just the value's bytes.
  virtual void DefineBinaryProperty(const String& Name, TStreamProc ReadData,
                                    TStreamProc WriteData, bool HasData) = 0;

  TStream* Stream() const { return FStream; }
  TComponent* Root() const { return FRoot; }
  void SetRoot(TComponent* Value) { FRoot = Value; }
  // The component whose owned components references are written relative to.
  TComponent* LookupRoot() const { return FLookupRoot; }
  // The object the one being written is compared with (a form's ancestor); nullptr for none.
  TPersistent* Ancestor() const { return FAncestor; }
  void SetAncestor(TPersistent* Value) { FAncestor = Value; }
  bool IgnoreChildren() const { return FIgnoreChildren; }
  void SetIgnoreChildren(bool Value) { FIgnoreChildren = Value; }

 protected:
  TStream* FStream;
  TComponent* FRoot = nullptr;
  TComponent* FLookupRoot = nullptr;
  TPersistent* FAncestor = nullptr;
  bool FIgnoreChildren = false;
};

// OnError: Handled starts False; a handler that sets it makes the reader skip the value that
// failed and go on with the next property.
using TReaderError = std::function<void(TReader* Reader, const String& Message, bool& Handled)>;
// OnFindMethod: asked before the root's published methods; may set Method to the entry to bind
// (nullptr leaves the search to the root). Error starts True when the root has no such method;
// setting it False lets the reader leave the event unassigned without an error.
using TFindMethodEvent = std::function<void(TReader* Reader, const String& MethodName,
                                            const TMethodEntry*& Method, bool& Error)>;
// OnSetName: may change the name a read component gets.
using TSetNameEvent = std::function<void(TReader* Reader, TComponent* Component, String& Name)>;

class TReader : public TFiler {
 public:
  explicit TReader(TStream* AStream);
  ~TReader() override;

  void DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc WriteData,
                      bool HasData) override;
  void DefineBinaryProperty(const String& Name, TStreamProc ReadData, TStreamProc WriteData,
                            bool HasData) override;

  // --- Values --------------------------------------------------------------------------
  // The reads below are typed: a value of another kind raises EReadError
  // "Invalid property value". The numeric reads accept every value type that converts
  // without loss of kind (see the case table in filer.cpp).
  TValueType ReadValue();
  // The type of the next value, without moving.
  TValueType NextValue();
  void CheckValue(TValueType Value);
  // True when the next value is the vaNull that ends a list (or the 0 that ends a property
  // or component list).
  bool EndOfList();
  void ReadListBegin();
  void ReadListEnd();
  void ReadSignature();
  void ReadPrefix(TFilerFlags& Flags, Integer& AChildPos);
  // A length-prefixed name (class, component or property name).
  String ReadStr();

  String ReadString();          // vaString, vaLString, vaUTF8String, vaWString
  WideString ReadWideString();  // the same kinds
  Integer ReadInteger();        // vaInt8..vaInt32, and vaInt64 within Integer's range
  Int64 ReadInt64();            // vaInt8..vaInt64
  Extended ReadFloat();         // every numeric kind
  Single ReadSingle();
  Currency ReadCurrency();      // vaCurrency exactly; other numbers rounded to 4 decimals
  TDateTime ReadDate();
  bool ReadBoolean();           // vaFalse, vaTrue
  // vaIdent, and vaFalse/vaTrue/vaNil/vaNull as "False"/"True"/"nil"/"Null".
  String ReadIdent();
  char ReadChar();              // a one-byte string, or an integer 0..255
  WideChar ReadWideChar();      // a one-unit string, or an integer 0..65535
  Variant ReadVariant();
  // A vaSet's identifiers as they stand, without type information.
  std::vector<String> ReadIdentSet();
  // A vaBinary value's bytes.
  String ReadBinary();
  // Moves past the next value of any kind.
  void SkipValue();
  // Moves past one property (name and value).
  void SkipProperty();
  // Reads exactly Count raw bytes at the position.
  void Read(void* Buf, Integer Count);

  Int64 Position();
  void SetPosition(Int64 Value);

  // --- Properties and components ---------------------------------------------------------
  // Reads one property (name and value) into Instance: published properties by RTTI, dotted
  // names through the nested objects, then the object's defined properties. An unknown
  // property raises "Property %s does not exist" (through OnError).
  void ReadProperty(TPersistent* Instance);
  // Reads a collection's items into Collection, cleared first; all inside one update.
  void ReadCollection(TCollection* Collection);
  // Reads one component: a new one of the stream's class owned by Owner() (or the given
  // Component when not nullptr), with its properties and children. An unknown class, a
  // missing ancestor or a bad name is offered to OnError; when handled, the component and
  // its children are skipped and the answer is nullptr.
  TComponent* ReadComponent(TComponent* Component);
  // Moves past one component with its children.
  void SkipComponent();
  // Reads a whole stream: signature, the root (made from its class when Root is nullptr),
  // its tree; then fixes up references and calls Loaded on every component read, in order.
  TComponent* ReadRootComponent(TComponent* ARoot);
  // The body of TComponent::ReadState: Instance's properties, then its children.
  void ReadData(TComponent* Instance);
  // Reads components until the end of the list, each owned by AOwner with AParent as their
  // parent component, calling Proc for each (a clipboard paste).
  void ReadComponents(TComponent* AOwner, TComponent* AParent,
                      const std::function<void(TComponent*)>& Proc);

  TComponent* Owner() const { return FOwner; }
  void SetOwner(TComponent* Value) { FOwner = Value; }
  TComponent* Parent() const { return FParent; }
  void SetParent(TComponent* Value) { FParent = Value; }
  // The name of the property being read (as a defined property sees it).
  const String& PropName() const { return FPropName; }

  const TReaderError& OnError() const { return FOnError; }
  void SetOnError(TReaderError Value) { FOnError = std::move(Value); }
  const TFindMethodEvent& OnFindMethod() const { return FOnFindMethod; }
  void SetOnFindMethod(TFindMethodEvent Value) { FOnFindMethod = std::move(Value); }
  const TSetNameEvent& OnSetName() const { return FOnSetName; }
  void SetOnSetName(TSetNameEvent Value) { FOnSetName = std::move(Value); }

  // Errors then name the text line an offset came from (see TTextLineMap).
  void SetLineMap(const TTextLineMap* Map) { FLineMap = Map; }
  // " at offset N" or " on line N" for a position in the stream.
  String DescribePosition(Int64 Offset) const;
  // Raises EReadError with Message and the position it happened at.
  [[noreturn]] void ReadError(const String& Message, Int64 Offset) const;

 protected:
  // Offers the message to OnError; true when a handler marked it handled.
  virtual bool Error(const String& Message);
  virtual void SetName(TComponent* Component, String& Name);

 private:
  struct TFixup;
  // Counts the levels of lists, collections and components being read: deep enough for any
  // real form, shallow enough that a hostile stream cannot exhaust the stack.
  static constexpr Integer MaxNesting = 200;
  class TNestingGuard {
   public:
    TNestingGuard(TReader* R, Int64 Offset) : FReader(R) {
      if (++R->FNesting > MaxNesting) {
        --R->FNesting;
        R->ReadError("Nesting too deep", Offset);
      }
    }
    ~TNestingGuard() { --FReader->FNesting; }
    TNestingGuard(const TNestingGuard&) = delete;
    TNestingGuard& operator=(const TNestingGuard&) = delete;

   private:
    TReader* FReader;
  };

  // True when Count more bytes can be read at the position.
  bool Available(Int64 Count);
  void ReadBytes(void* Buf, Int64 Count, Int64 ValueStart);
  Int64 ReadLength(Int64 ValueStart);
  Int64 ReadIntValue(TValueType T, Int64 ValueStart);
  Extended ReadFloatValue(TValueType T, Int64 ValueStart);
  String ReadStringBody(TValueType T, Int64 ValueStart);
  WideString ReadWideBody(Int64 ValueStart);
  [[noreturn]] void PropValueError(Int64 Offset) const;
  void ReadPropValue(TPersistent* Instance, const TPropInfo* PropInfo);
  void ReadPropPath(TPersistent* Instance, const String& Path);
  void ReadDataInner(TComponent* Instance);
  bool ComponentError(const String& Message, Int64 Offset);
  void DoFixupReferences();
  TComponent* ResolveReference(const String& Name) const;

  TComponent* FOwner = nullptr;
  TComponent* FParent = nullptr;
  String FPropName;
  String FRefused;  // the last error message OnError did not handle
  Integer FNesting = 0;
  Int64 FStart = 0;  // the stream position the reader started at
  Int64 FSize = -1;  // the stream's size when last asked
  const TTextLineMap* FLineMap = nullptr;
  std::vector<TFixup>* FFixups = nullptr;
  std::vector<TComponent*>* FLoaded = nullptr;
  TReaderError FOnError;
  TFindMethodEvent FOnFindMethod;
  TSetNameEvent FOnSetName;
};

class TWriter : public TFiler {
 public:
  explicit TWriter(TStream* AStream);
  ~TWriter() override;

  void DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc WriteData,
                      bool HasData) override;
  void DefineBinaryProperty(const String& Name, TStreamProc ReadData, TStreamProc WriteData,
                            bool HasData) override;

  // --- Values --------------------------------------------------------------------------
  void WriteValue(TValueType Value);
  void WriteSignature();
  void WritePrefix(TFilerFlags Flags, Integer AChildPos);
  // A length-prefixed name; one longer than 255 bytes raises EWriteError.
  void WriteStr(const String& Value);
  // vaString up to 255 bytes, vaLString beyond.
  void WriteString(const String& Value);
  void WriteWideString(const WideString& Value);
  void WriteUTF8Str(const String& Value);
  // The smallest of vaInt8, vaInt16, vaInt32.
  void WriteInteger(Integer Value);
  // Always vaInt64, so that a 64-bit value keeps its kind.
  void WriteInteger(Int64 Value);
  void WriteFloat(Extended Value);
  void WriteSingle(Single Value);
  void WriteCurrency(Currency Value);
  void WriteDate(TDateTime Value);
  void WriteBoolean(bool Value);
  // "False", "True", "nil" and "Null" (any case) become their own value types.
  void WriteIdent(const String& Ident);
  void WriteChar(char Value);
  void WriteWideChar(WideChar Value);
  void WriteVariant(const Variant& Value);
  // A vaSet of these identifiers.
  void WriteIdentSet(const std::vector<String>& Idents);
  // A vaBinary value whose bytes WriteData writes into a scratch stream.
  void WriteBinary(const TStreamProc& WriteData);
  void WriteBinary(const String& Bytes);
  void WriteListBegin();
  void WriteListEnd();
  void WriteCollection(TCollection* Value);
  // Raw bytes at the position.
  void Write(const void* Buf, Integer Count);
  Int64 Position();

  // --- Properties and components ---------------------------------------------------------
  // The published properties that are stored and differ from their defaults (or from the
  // ancestor's), in declaration order, then the defined properties.
  void WriteProperties(TPersistent* Instance);
  void WriteProperty(TPersistent* Instance, const TPropInfo* PropInfo);
  // One component: prefix, class, name, properties, children (through GetChildren).
  void WriteComponent(TComponent* Component);
  // Signature and root; with an ancestor, only what differs from it is written and children
  // the ancestor has are marked inherited.
  void WriteDescendent(TComponent* ARoot, TComponent* AAncestor);
  void WriteRootComponent(TComponent* ARoot) { WriteDescendent(ARoot, nullptr); }
  // The body of TComponent::WriteState.
  void WriteData(TComponent* Instance);

 private:
  void WritePropName(const String& Name);
  void WriteComponentRef(TComponent* Value);
  String ComponentRefName(TComponent* Value) const;
  String MethodRefName(const TPropInfo* PropInfo, TPersistent* Instance) const;
  // A collection's items as written, to compare it with the ancestor's.
  String CollectionBytes(TCollection* Value);

  String FPropPath;
  TComponent* FRootAncestor = nullptr;
  std::vector<TComponent*> FAncestorList;  // the ancestor's children while writing a root
};
