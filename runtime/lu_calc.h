// The arithmetic behind the drop-down calculators: a pocket calculator driven by key codes,
// with two operands kept as text, one pending operator, a memory register, decimal entry and
// an error state. Texts convert with StrToFloat and FloatToStrF, so the user's decimal
// separator applies throughout; arithmetic is on Extended, shown to 18 significant digits.
#pragma once

#include <functional>

#include "platform/classes/persistent.h"
#include "platform/rtl/types.h"

// Key codes.
enum : Byte {
  ckDigit0 = 0,  // .. 9 the digits
  ckDecimal = 10,
  ckChangeSign = 11,
  ckAdd = 12,
  ckSubtract = 13,
  ckMultiply = 14,
  ckDivide = 15,
  ckEquals = 16,
  ckPercent = 17,
  ckReciprocal = 18,
  ckSqrt = 19,
  ckMemoryStore = 20,
  ckMemoryAdd = 21,
  ckMemoryRecall = 22,
  ckMemoryClear = 23,
  ckClear = 24,
  ckClearEntry = 25,
  ckBackspace = 26
};
constexpr Integer CalcKeyCount = 27;
// The error state: only C leaves it.
constexpr Integer CalcErrorState = 10;

// OnError: an exception during a key; setting Handled swallows it.
using TzoCalcErrorEvent = std::function<void(TObject* Sender, bool& Handled)>;

class TzoCalcEngine : public TPersistent {
 public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // Starts as SetValue("0").
  TzoCalcEngine();

  // Puts Value ('' counts as "0") on the display as the finished first operand after a reset.
  // A text that does not convert with StrToFloat raises the conversion error and changes
  // nothing.
  void SetValue(const String& Value);
  // Runs one key (a code outside 0 .. 26 does nothing). An error puts the engine in the error
  // state and aborts the key with the silent EAbort; OnError may swallow any Exception.
  void ProcessKey(Byte Key);
  bool HasError() const { return FState == CalcErrorState; }

  // The key class of a key (0 .. 11), -1 for a code outside the keys.
  static Integer KeyClass(Byte Key);

  const String& Display() const { return FDisplay; }
  const String& Operand1() const { return FOperand1; }
  const String& Operand2() const { return FOperand2; }
  bool Complete1() const { return FComplete1; }
  bool Complete2() const { return FComplete2; }
  Integer State() const { return FState; }
  const String& Memory() const { return FMemory; }
  bool HasMemory() const { return FHasMemory; }
  Integer DecimalCount() const { return FDecimalCount; }
  bool InDecimal() const { return FInDecimal; }
  Byte Operator() const { return FOperator; }
  bool Changed() const { return FChanged; }
  const String& ErrorText() const { return FErrorText; }

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }
  const TzoCalcErrorEvent& OnError() const { return FOnError; }
  void SetOnError(TzoCalcErrorEvent Value) { FOnError = std::move(Value); }

 private:
  void Reset();
  void ResetEntry(String& Entry, bool& Complete);
  [[noreturn]] void RaiseError(const char* Message);
  void RunAction(Byte Key, Integer KeyClass);
  void EditEntry(String& Entry, bool& Complete, Byte Key, Integer KeyClass);
  void StoreOperator(Byte Key);
  void Calculate();
  void EndEntry(bool& Complete);
  static String FormatResult(Extended Value);

  TNotifyEvent FOnChange;
  TzoCalcErrorEvent FOnError;
  String FDisplay;
  String FOperand1;
  String FOperand2;
  bool FComplete1 = false;
  bool FComplete2 = false;
  Integer FState = 0;
  String FMemory;
  bool FHasMemory = false;
  Integer FDecimalCount = 0;
  bool FInDecimal = false;
  Byte FOperator = 0;
  bool FChanged = false;
  String FErrorText;
};
