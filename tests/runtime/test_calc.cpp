// The calculator engine: key sequences and the displays they leave, memory, errors, events.
#include <gtest/gtest.h>

#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "runtime/lu_calc.h"

namespace {

// A key sequence written as text: digits, '.' separator, '~' change sign, + - * / = %,
// 'r' 1/x, 'q' sqrt, 'S' MS, 'A' M+, 'R' MR, 'M' MC, 'C' C, 'E' CE, '<' backspace.
std::vector<Byte> Keys(const char* Seq) {
  std::vector<Byte> K;
  for (const char* p = Seq; *p; ++p) {
    const char c = *p;
    if (c >= '0' && c <= '9') K.push_back(static_cast<Byte>(c - '0'));
    else if (c == '.') K.push_back(ckDecimal);
    else if (c == '~') K.push_back(ckChangeSign);
    else if (c == '+') K.push_back(ckAdd);
    else if (c == '-') K.push_back(ckSubtract);
    else if (c == '*') K.push_back(ckMultiply);
    else if (c == '/') K.push_back(ckDivide);
    else if (c == '=') K.push_back(ckEquals);
    else if (c == '%') K.push_back(ckPercent);
    else if (c == 'r') K.push_back(ckReciprocal);
    else if (c == 'q') K.push_back(ckSqrt);
    else if (c == 'S') K.push_back(ckMemoryStore);
    else if (c == 'A') K.push_back(ckMemoryAdd);
    else if (c == 'R') K.push_back(ckMemoryRecall);
    else if (c == 'M') K.push_back(ckMemoryClear);
    else if (c == 'C') K.push_back(ckClear);
    else if (c == 'E') K.push_back(ckClearEntry);
    else if (c == '<') K.push_back(ckBackspace);
    else ADD_FAILURE() << "unknown key " << c;
  }
  return K;
}

// Runs keys, swallowing the silent abort of an error (as the calculator form does).
void Press(TzoCalcEngine& E, const char* Seq) {
  for (Byte k : Keys(Seq)) {
    try {
      E.ProcessKey(k);
    } catch (EAbort&) {
    }
  }
}

struct SequenceCase {
  const char* Keys;
  const char* Display;
  Integer State;
};

TEST(CalcEngine, StartsAtZeroAsAFinishedValue) {
  TzoCalcEngine E;
  EXPECT_EQ("0", E.Display());
  EXPECT_EQ("0", E.Operand1());
  EXPECT_TRUE(E.Complete1());
  EXPECT_EQ(0, E.State());
  EXPECT_FALSE(E.Changed());
  EXPECT_FALSE(E.HasMemory());
  EXPECT_FALSE(E.HasError());
}

TEST(CalcEngine, KeySequencesLeaveTheirDisplays) {
  const SequenceCase Cases[] = {
      {"2+3=", "5", 5},
      {"2+3==", "8", 5},          // = again repeats the last operation on the result
      {"2+=", "4", 5},            // the first operand stands in for the second
      {"2+3+", "5", 4},           // an operator calculates and waits
      {"2+3+7=", "12", 5},
      {"12-20=", "-8", 5},
      {"6*7=", "42", 5},
      {"7/2=", "3.5", 5},
      {".1+.2=", "0.3", 5},       // 18 digits hide the binary remainder
      {"1/3=", "0.333333333333333333", 5},
      {"2/3=", "0.666666666666666667", 5},
      {"3r", "0.333333333333333333", 1},
      {"2q", "1.41421356237309505", 1},
      {"9q+1=", "4", 5},
      {"2+*3=", "6", 5},          // a second operator replaces the first
      {"5=", "5", 1},             // = without an operator changes nothing
      {".5", "0.5", 1},
      {".5<", "0", 1},
      {".5<<", "0", 1},
      {"12<", "1", 1},
      {"1<", "0", 1},
      {"1.25<", "1.2", 1},
      {"~", "0", 1},              // the sign of zero does not change
      {".~", "-0", 1},            // but in decimal mode it does
      {".~5", "-0.5", 1},
      {"5~", "-5", 1},
      {"5~~", "5", 1},
      {"5~<", "0", 1},            // a lone minus is not left behind
      {"12%", "0", 0},            // % while typing the first operand clears
      {"200+5%", "10", 3},
      {"200+5%=", "210", 5},
      {"12+34E", "0", 3},         // CE resets the entry only
      {"12+34E5=", "17", 5},
      {"12+34C", "0", 0},
      {"007", "7", 1},
      {"2+3=4", "4", 1},          // a digit after a result starts a new entry
      {"2+3=<", "5", 1},          // backspace leaves a result alone
      {"99999999999*99999999999=", "9.9999999998E0021", 5},  // 4 exponent digits
  };
  for (const auto& C : Cases) {
    TzoCalcEngine E;
    Press(E, C.Keys);
    EXPECT_EQ(C.Display, E.Display()) << C.Keys;
    EXPECT_EQ(C.State, E.State()) << C.Keys;
  }
}

TEST(CalcEngine, TheUsersDecimalSeparatorApplies) {
  FormatSettings.DecimalSeparator = U',';
  TzoCalcEngine E;
  Press(E, "1.5+1=");
  EXPECT_EQ("2,5", E.Display());
  Press(E, "C.25<");
  EXPECT_EQ("0,2", E.Display());
  Press(E, "<");  // the last decimal takes the separator with it
  EXPECT_EQ("0", E.Display());
}

TEST(CalcEngine, AMultiByteSeparatorIsRemovedWhole) {
  FormatSettings.DecimalSeparator = U'\u00B7';  // middle dot: two bytes in UTF-8
  TzoCalcEngine E;
  Press(E, ".5");
  EXPECT_EQ("0\u00B75", E.Display());
  Press(E, "<");
  EXPECT_EQ("0", E.Display());
}

struct ErrorCase {
  const char* Keys;
  const char* Message;
};

TEST(CalcEngine, ErrorsEnterTheErrorStateUntilClear) {
  const ErrorCase Cases[] = {
      {"1/0=", "Division by zero"},
      {"0/0=", "Division by zero"},
      {"0r", "Division by zero"},
      {"4~q", "Invalid floating point operation"},
      {"2+3=~q", "Invalid floating point operation"},
  };
  for (const auto& C : Cases) {
    TzoCalcEngine E;
    Press(E, C.Keys);
    EXPECT_TRUE(E.HasError()) << C.Keys;
    EXPECT_EQ(C.Message, E.ErrorText()) << C.Keys;
    const String Shown = E.Display();
    Press(E, "12+=SRE<~.");  // every key but C is ignored
    EXPECT_TRUE(E.HasError()) << C.Keys;
    EXPECT_EQ(Shown, E.Display()) << C.Keys;
    Press(E, "C");
    EXPECT_FALSE(E.HasError()) << C.Keys;
    EXPECT_EQ("0", E.Display()) << C.Keys;
    EXPECT_EQ("", E.ErrorText()) << C.Keys;
  }
}

TEST(CalcEngine, OverflowIsAnError) {
  TzoCalcEngine E;
  E.SetValue("1E4000");
  Press(E, "*");
  E.SetValue("1E4000");
  Press(E, "*=");  // 1E4000 squared is beyond Extended
  EXPECT_TRUE(E.HasError());
  EXPECT_EQ("Floating point overflow", E.ErrorText());
}

TEST(CalcEngine, AnErrorAbortsTheKeySilentlyUnlessHandled) {
  TzoCalcEngine E;
  Press(E, "1/0");
  EXPECT_THROW(E.ProcessKey(ckEquals), EAbort);

  TzoCalcEngine H;
  Integer Calls = 0;
  H.SetOnError([&](TObject* Sender, bool& Handled) {
    EXPECT_EQ(&H, Sender);
    EXPECT_FALSE(Handled);
    ++Calls;
    Handled = true;
  });
  Press(H, "1/0");
  EXPECT_NO_THROW(H.ProcessKey(ckEquals));
  EXPECT_EQ(1, Calls);
  EXPECT_TRUE(H.HasError());

  // A handler that leaves Handled False lets the abort go on.
  TzoCalcEngine U;
  U.SetOnError([&](TObject*, bool&) { ++Calls; });
  Press(U, "0");
  EXPECT_THROW(U.ProcessKey(ckReciprocal), EAbort);
  EXPECT_EQ(2, Calls);
}

TEST(CalcEngine, MemoryKeys) {
  struct MemoryCase {
    const char* Keys;
    const char* Memory;
    const char* Display;
  };
  const MemoryCase Cases[] = {
      {"S", "", "0"},               // zero stored counts as empty
      {"7S", "7", "7"},
      {"7SCR", "7", "7"},           // MS then MR recalls the stored text
      {"7S2A", "9", "2"},           // M+ adds
      {"2A", "2", "2"},             // M+ without memory stores
      {"7S7~A", "", "-7"},          // a sum of zero empties the memory
      {"7SM", "", "7"},
      {"7S+S", "7", "7"},           // MS right after an operator is ignored
      {"7S+A", "7", "7"},           // so is M+
      {"7S+M", "", "7"},            // MC right after an operator clears
      {"7S3+R=", "7", "10"},        // MR after an operator recalls into the second operand
      {"1.5S2*R=", "1.5", "3"},
      {"4S9+1=R", "4", "4"},        // MR after a result starts the first operand anew
  };
  for (const auto& C : Cases) {
    TzoCalcEngine E;
    Press(E, C.Keys);
    EXPECT_EQ(C.Memory, E.Memory()) << C.Keys;
    EXPECT_EQ(String(C.Memory) != "", E.HasMemory()) << C.Keys;
    EXPECT_EQ(C.Display, E.Display()) << C.Keys;
  }
}

TEST(CalcEngine, ChangeFiresOncePerChangingKey) {
  TzoCalcEngine E;
  std::vector<String> Seen;
  E.SetOnChange([&](TObject* Sender) {
    EXPECT_EQ(&E, Sender);
    Seen.push_back(E.Display());
  });
  Press(E, "12+3=");
  EXPECT_EQ((std::vector<String>{"1", "12", "3", "15"}), Seen);  // + shows nothing new
  Seen.clear();
  Press(E, "S");  // memory keys do not report a change
  EXPECT_TRUE(Seen.empty());
  Press(E, "<");  // nor does backspace on a result
  EXPECT_TRUE(Seen.empty());
  EXPECT_FALSE(E.Changed());
  Press(E, "+M");  // MC after an operator does
  EXPECT_EQ(1u, Seen.size());
}

TEST(CalcEngine, SetValue) {
  TzoCalcEngine E;
  Press(E, "2+3");
  E.SetValue("12.5");
  EXPECT_EQ("12.5", E.Display());
  EXPECT_EQ("12.5", E.Operand1());
  EXPECT_TRUE(E.Complete1());
  EXPECT_EQ(0, E.State());
  EXPECT_EQ(0, E.Operator());
  EXPECT_FALSE(E.Changed());
  Press(E, "*2=");
  EXPECT_EQ("25", E.Display());

  E.SetValue("");
  EXPECT_EQ("0", E.Display());

  Press(E, "7");
  EXPECT_THROW(E.SetValue("abc"), EConvertError);
  EXPECT_EQ("7", E.Display());  // nothing changed
  EXPECT_EQ(1, E.State());
}

TEST(CalcEngine, KeyClassesAndUnknownKeys) {
  const Integer Expected[CalcKeyCount] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 3,
                                          3, 3, 6, 5, 4, 4, 7, 7, 8, 7, 9, 10, 11};
  for (Integer k = 0; k < CalcKeyCount; ++k)
    EXPECT_EQ(Expected[k], TzoCalcEngine::KeyClass(static_cast<Byte>(k))) << k;
  EXPECT_EQ(-1, TzoCalcEngine::KeyClass(27));
  TzoCalcEngine E;
  Press(E, "5");
  E.ProcessKey(200);
  EXPECT_EQ("5", E.Display());
  EXPECT_EQ(1, E.State());
}

}  // namespace
