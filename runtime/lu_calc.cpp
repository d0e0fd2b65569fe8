// The calculator engine: key classes, the state table and the actions the states select.
#include "runtime/lu_calc.h"

#include <cmath>

#include "platform/classes/typinfo.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/mathx.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/strings.h"
#include "runtime/lu_str.h"

namespace {

// Key -> class:
//   0 .. 9 digit 0 | 10 separator 1 | 11 change sign 2 | 12 .. 15 operators 3 | 16 = 6 |
//   17 % 5 | 18 1/x, 19 sqrt 4 | 20 MS, 21 M+, 23 MC 7 | 22 MR 8 | 24 C 9 | 25 CE 10 |
//   26 backspace 11
constexpr Integer KeyClasses[CalcKeyCount] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // digits
                                              1, 2, 3, 3, 3, 3, 6, 5, 4, 4,  // 10 .. 19
                                              7, 7, 8, 7, 9, 10, 11};        // 20 .. 26

// Next state by current state (row) and key class (column). The next state selects the action:
//   0 reset | 1 edit operand 1 | 2 store the operator | 3 edit operand 2 |
//   4 calculate, then store the operator | 5 calculate | 10 nothing (error)
// States 6 to 9 are never entered; their rows only keep the table total.
constexpr Integer StateTable[11][12] = {
    /* 0 */ {1, 1, 1, 2, 1, 0, 1, 1, 1, 0, 0, 1},
    /* 1 */ {1, 1, 1, 2, 1, 0, 1, 1, 1, 0, 1, 1},
    /* 2 */ {3, 3, 3, 2, 3, 3, 5, 2, 3, 0, 3, 3},
    /* 3 */ {3, 3, 3, 4, 3, 3, 5, 3, 3, 0, 3, 3},
    /* 4 */ {3, 3, 3, 2, 3, 3, 5, 2, 3, 0, 3, 3},
    /* 5 */ {1, 1, 1, 2, 1, 0, 5, 1, 1, 0, 1, 1},
    /* 6 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 7 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 8 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 9 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 10 */ {10, 10, 10, 10, 10, 10, 10, 10, 10, 0, 10, 10}};

String DecimalSeparatorText() { return CharToUTF8(FormatSettings.DecimalSeparator); }

// Drops the last character (a whole UTF-8 sequence, as the separator may be one).
void RemoveLastChar(String& S) {
  Integer Offset = Length(S);
  PrevChar(S, Offset);
  S.erase(static_cast<size_t>(Offset));
}

}  // namespace

TClass TzoCalcEngine::StaticClass() {
  static TClass C = TClassBuilder<TzoCalcEngine>("TzoCalcEngine", TPersistent::StaticClass()).Build();
  return C;
}

TzoCalcEngine::TzoCalcEngine() { SetValue("0"); }

Integer TzoCalcEngine::KeyClass(Byte Key) { return Key < CalcKeyCount ? KeyClasses[Key] : -1; }

String TzoCalcEngine::FormatResult(Extended Value) {
  // The general format at precision 40 is capped at 18 significant digits.
  return FloatToStrF(Value, ffGeneral, 40, 4);
}

void TzoCalcEngine::SetValue(const String& Value) {
  const String Text = Value.empty() ? String("0") : Value;
  StrToFloat(Text);  // raises the conversion error before anything changes
  Reset();
  FDisplay = Text;
  FOperand1 = Text;
  FComplete1 = true;
  FChanged = false;
}

void TzoCalcEngine::ResetEntry(String& Entry, bool& Complete) {
  Entry = "0";
  Complete = false;
  FDecimalCount = 0;
  FInDecimal = false;
}

void TzoCalcEngine::Reset() {
  ResetEntry(FOperand1, FComplete1);
  ResetEntry(FOperand2, FComplete2);
  FState = 0;
  FDisplay = FOperand1;
  FOperator = 0;
  FErrorText.clear();
  FChanged = true;
}

void TzoCalcEngine::RaiseError(const char* Message) {
  FState = CalcErrorState;
  FErrorText = Message;
  Abort();
}

void TzoCalcEngine::EndEntry(bool& Complete) {
  Complete = true;
  FInDecimal = false;
}

void TzoCalcEngine::ProcessKey(Byte Key) {
  const Integer Class = KeyClass(Key);
  if (Class < 0) return;
  try {
    FState = StateTable[FState][Class];
    RunAction(Key, Class);
  } catch (Exception&) {
    bool Handled = false;
    if (FOnError) FOnError(this, Handled);
    if (Handled) return;
    throw;
  }
  if (FChanged && FOnChange) FOnChange(this);
  FChanged = false;
}

void TzoCalcEngine::RunAction(Byte Key, Integer Class) {
  switch (FState) {
    case 0:
      Reset();
      break;
    case 1:
      EditEntry(FOperand1, FComplete1, Key, Class);
      break;
    case 2:
      StoreOperator(Key);
      break;
    case 3:
      EditEntry(FOperand2, FComplete2, Key, Class);
      break;
    case 4:
      Calculate();
      StoreOperator(Key);
      break;
    case 5:
      Calculate();
      break;
    default:  // the error state: every key but C is ignored
      break;
  }
}

void TzoCalcEngine::EditEntry(String& Entry, bool& Complete, Byte Key, Integer Class) {
  switch (Class) {
    case 0: {  // digit
      if (Complete) ResetEntry(Entry, Complete);
      const char Digit = static_cast<char>('0' + Key);
      if (FInDecimal) {
        ++FDecimalCount;
        if (Entry.find(DecimalSeparatorText()) == String::npos) Entry += DecimalSeparatorText();
        Entry += Digit;
      } else if (Entry == "0") {
        Entry = String(1, Digit);
      } else {
        Entry += Digit;
      }
      break;
    }
    case 1:  // separator: the character itself comes with the first decimal digit
      if (Complete) ResetEntry(Entry, Complete);
      if (!FInDecimal) {
        FInDecimal = true;
        FDecimalCount = 0;
      }
      break;
    case 2:  // change sign
      if (Entry != "0" || FInDecimal) {
        if (!Entry.empty() && Entry[0] == '-')
          Entry.erase(0, 1);
        else
          Entry.insert(0, "-");
      }
      break;
    case 4: {  // reciprocal, square root
      if (Key == ckReciprocal) {
        if (StrToFloat(Entry) == 0) RaiseError(SCalcDivByZero);
        String Result;
        try {
          Result = FormatResult(CheckedDivide(1, StrToFloat(Entry)));
        } catch (Exception&) {
          RaiseError(SCalcOverflow);
        }
        Entry = Result;
      } else {
        if (!Entry.empty() && Entry[0] == '-') RaiseError(SCalcInvalidOp);
        String Result;
        try {
          Result = FormatResult(CheckFloatResult(std::sqrt(StrToFloat(Entry))));
        } catch (Exception&) {
          RaiseError(SCalcOverflow);
        }
        Entry = Result;
      }
      EndEntry(Complete);
      break;
    }
    case 5: {  // percent of the first operand
      String Result;
      try {
        Result = FormatResult(
            CheckedDivide(CheckedMultiply(StrToFloat(FOperand1), StrToFloat(FOperand2)), 100));
      } catch (Exception&) {
        RaiseError(SCalcOverflow);
      }
      Entry = Result;
      EndEntry(Complete);
      break;
    }
    case 6:  // equals: the calculation itself is the state's own action
      EndEntry(Complete);
      break;
    case 7:  // MS, M+, MC
      EndEntry(Complete);
      if (Key == ckMemoryAdd && FHasMemory) {
        String Sum;
        try {
          Sum = FormatResult(CheckedAdd(StrToFloat(FMemory), StrToFloat(Entry)));
        } catch (Exception&) {
          RaiseError(SCalcOverflow);
        }
        FMemory = Sum;
      } else if (Key == ckMemoryStore || Key == ckMemoryAdd) {
        FHasMemory = true;
        FMemory = Entry;
      } else {
        FHasMemory = false;
        FMemory.clear();
      }
      // A memory holding zero shows as empty.
      if (FMemory == "0") {
        FHasMemory = false;
        FMemory.clear();
      }
      break;
    case 8:  // MR
      if (FHasMemory) {
        Entry = FMemory;
        EndEntry(Complete);
      }
      break;
    case 10:  // CE
      ResetEntry(Entry, Complete);
      break;
    case 11:  // backspace
      if (Complete) return;  // a finished value is not edited; the display stays
      if (!FInDecimal) {
        RemoveLastChar(Entry);
        // A lone sign left behind would not convert later: it counts as emptied.
        if (Entry.empty() || Entry == "-") Entry = "0";
      } else if (FDecimalCount > 0) {
        RemoveLastChar(Entry);
        if (--FDecimalCount == 0) {
          const String Sep = DecimalSeparatorText();
          if (Entry.size() >= Sep.size() &&
              Entry.compare(Entry.size() - Sep.size(), Sep.size(), Sep) == 0)
            Entry.erase(Entry.size() - Sep.size());
        }
      } else {
        FInDecimal = false;
      }
      break;
    default:  // operators and C never edit an entry (the table sends them elsewhere)
      break;
  }
  FDisplay = Entry;
  if (Class != 7) FChanged = true;
}

void TzoCalcEngine::StoreOperator(Byte Key) {
  if (Key >= ckAdd && Key <= ckDivide) {
    FOperator = Key;
    FOperand2 = FOperand1;
    FComplete2 = true;
    FInDecimal = false;
  } else if (Key == ckMemoryClear) {
    FHasMemory = false;
    FMemory.clear();
    FChanged = true;
  }
}

void TzoCalcEngine::Calculate() {
  String Result;
  bool DivByZero = false;
  try {
    const Extended A = StrToFloat(FOperand1);
    const Extended B = StrToFloat(FOperand2);
    Extended R = A;
    switch (FOperator) {
      case ckAdd:
        R = CheckedAdd(A, B);
        break;
      case ckSubtract:
        R = CheckedSubtract(A, B);
        break;
      case ckMultiply:
        R = CheckedMultiply(A, B);
        break;
      case ckDivide:
        if (B == 0)
          DivByZero = true;
        else
          R = CheckedDivide(A, B);
        break;
      default:  // no operator: the first operand stays
        break;
    }
    if (!DivByZero) Result = FormatResult(R);
  } catch (Exception&) {
    RaiseError(SCalcOverflow);
  }
  if (DivByZero) RaiseError(SCalcDivByZero);
  FOperand1 = Result;
  FComplete1 = true;
  FInDecimal = false;
  FDisplay = FOperand1;
  FChanged = true;
}
