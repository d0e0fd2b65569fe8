// A bounded random-mutation run over both readers: mutated binary streams and mutated form
// texts must end in an Exception (or read), never in a crash, a hang or a read out of bounds
// (the sanitizer build checks the last). The seed is fixed, so every run tries the same inputs.
#include <gtest/gtest.h>

#include <random>

#include "platform/classes/compstream.h"
#include "platform/classes/objtext.h"
#include "tests/platform/classes/streaming_fixture.h"

using namespace streaming_fixture;

namespace {

constexpr int BinaryRuns = 10000;
constexpr int TextRuns = 10000;

// A form with owned components and a value of every kind: the seed of both runs.
String SeedText() {
  return "object Seed: TTestForm\n"
         "  Int = -42\n  Card = 4000000000\n  Big = 1125899906842624\n  Ch = #1\n"
         "  WCh = '\xE2\x82\xAC'W\n  Flag = True\n  Shape = shTriangle\n  Shapes = [shCircle, shTriangle]\n"
         "  Dbl = 0.5\n  Sgl = 0.25s\n  Cur = -9.8765c\n  When = 45000.5d\n"
         "  Str = 'a'#0'b'#255'''q'\n  Short = 'short'\n  Var = (1 'x' 2.5)\n  Tint = tnRed\n"
         "  Font.Name = 'Tahoma'\n  Font.Size = 11\n"
         "  Items = <\n    item\n      Width = 10\n      Link = A\n    end\n    item [2]\n    end>\n"
         "  Lines.Strings = (\n    'one'\n    'two')\n"
         "  Link = A\n  OnClick = HandleClick\n  Extra = 99\n  Blob = {\n    000102}\n"
         "  object A: TTestComp\n    Link = Seed\n    OnChange = HandleChange\n  end\n"
         "  object B: TTestComp\n    Legacy = bsFlat\n  end\n"
         "end\n";
}

class TMutator {
 public:
  explicit TMutator(uint32_t Seed) : FRandom(Seed) {}

  String Mutate(String s, const std::vector<String>& Tokens) {
    int steps = 1 + Pick(3);
    for (int i = 0; i < steps; ++i) {
      size_t n = s.size();
      size_t at = n ? Pick(n) : 0;
      switch (Pick(7)) {
        case 0:  // flip bits of a byte
          if (n) s[at] = static_cast<char>(s[at] ^ (1 << Pick(8)));
          break;
        case 1:  // a byte that means something to the readers
          if (n) {
            static const char special[] = {0, 1, 2, 4, 6, 0x0A, 0x0C, 0x0E, 0x12, 0x13, 0x14,
                                           '\x7F', '\x80', '\xF0', '\xF2', '\xFF'};
            s[at] = special[Pick(sizeof special)];
          }
          break;
        case 2:  // insert a token
          s.insert(at, Tokens[Pick(Tokens.size())]);
          break;
        case 3:  // delete a range
          if (n) s.erase(at, 1 + Pick(std::min<size_t>(16, n - at)));
          break;
        case 4:  // duplicate a range
          if (n) {
            String part = s.substr(at, 1 + Pick(std::min<size_t>(32, n - at)));
            s.insert(Pick(n), part);
          }
          break;
        case 5:  // truncate
          s.resize(at);
          break;
        default:  // a random byte
          if (n) s[at] = static_cast<char>(Pick(256));
      }
    }
    return s;
  }

 private:
  size_t Pick(size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(FRandom) : 0; }
  std::mt19937 FRandom;
};

class StreamFuzz : public ::testing::Test {
 protected:
  void SetUp() override { RegisterFixtureClasses(); }

  // Reads the binary into a fresh form, half of the runs with every error marked handled.
  static void ReadBinary(const String& bin, bool handleAll, int& errors) {
    TTestForm* form = New<TTestForm>(nullptr);
    try {
      TStringStream in(bin);
      TReader r(&in);
      if (handleAll) r.SetOnError([](TReader*, const String&, bool& handled) { handled = true; });
      r.ReadRootComponent(form);
    } catch (const Exception&) {
      ++errors;
    }
    form->Free();
  }
};

TEST_F(StreamFuzz, MutatedInputsNeverCrash) {
  const String text = SeedText();
  const String binary = ObjectTextToBinary(text);
  {
    // The seed itself reads cleanly.
    TTestForm* form = New<TTestForm>(nullptr);
    StringToComponent(binary, form, false);
    EXPECT_EQ(form->ComponentCount(), 2);
    form->Free();
  }
  const std::vector<String> binaryTokens = {
      String(1, char(vaList)), String(1, char(vaCollection)), String(1, char(vaNull)),
      String("\x0C\xFF\xFF\xFF\x7F", 5), String("\x0A\x00\x00\x00\x80", 5), String("\xF7", 1),
      String("\x04Link\x07\x06Nobody", 13), String("\x09TTestComp\x01X", 12)};
  const std::vector<String> textTokens = {"'", "''", "#", "#9999999", "(", ")", "<", ">", "[", "]",
                                          "{", "}", "{0", "item", "end", "object X: TTestComp\n",
                                          "inherited ", " = ", "+", "$", "-", "1e99999", "'W", "\n"};
  TMutator mutator(20261221);
  int executions = 0, binaryErrors = 0, textErrors = 0;
  for (int i = 0; i < BinaryRuns; ++i) {
    String bin = mutator.Mutate(binary, binaryTokens);
    // Whatever binary converts to text, that text reads back.
    String asText;
    bool converted = true;
    try {
      asText = ObjectBinaryToText(bin);
    } catch (const Exception&) {
      converted = false;
    }
    if (converted) {
      try {
        ObjectTextToBinary(asText);
      } catch (const Exception& e) {
        ADD_FAILURE() << e.Message() << " for:\n" << asText;
        break;
      }
    }
    ReadBinary(bin, i % 2 == 0, binaryErrors);
    ++executions;
  }
  for (int i = 0; i < TextRuns; ++i) {
    String t = mutator.Mutate(text, textTokens);
    String bin;
    try {
      bin = ObjectTextToBinary(t);
    } catch (const Exception&) {
      ++textErrors;
      ++executions;
      continue;
    }
    // Whatever text converts, its binary converts back to a text that gives the same bytes.
    String again;
    try {
      again = ObjectTextToBinary(ObjectBinaryToText(bin));
    } catch (const Exception& e) {
      ADD_FAILURE() << e.Message() << " for:\n" << t;
      break;
    }
    if (again != bin) {
      ADD_FAILURE() << "text round trip differs for:\n" << t;
      break;
    }
    ReadBinary(bin, i % 2 == 0, textErrors);
    ++executions;
  }
  RecordProperty("executions", executions);
  std::printf("stream fuzz: %d executions (%d binary, %d text), %d and %d ended in an error\n",
              executions, BinaryRuns, TextRuns, binaryErrors, textErrors);
  EXPECT_EQ(executions, BinaryRuns + TextRuns);
  // The mutations must reach the readers' error paths, not only the signature check.
  EXPECT_GT(binaryErrors, BinaryRuns / 10);
  EXPECT_GT(textErrors, TextRuns / 10);
}

}  // namespace
