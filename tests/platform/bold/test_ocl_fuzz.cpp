// Bounded random mutation of expressions: every mutated text is parsed, typed and evaluated
// on several contexts. Anything but a result or an EBold (the OCL error among them) is a
// fault, and so is a crash, a leak or undefined behaviour (the sanitizer build catches those).
#include <iostream>
#include <random>

#include "tests/platform/bold/test_ocl_fixture.h"

namespace {

using ocl_fixture::OclSpace;

// Takes working expressions, damages them at random and evaluates each text on five different
// contexts. Mutate inserts language tokens, raw bytes, repeated parts or whole other seeds, so the
// texts range from still valid to badly broken. A result or an EBold is an accepted outcome; other
// standard exceptions are counted as faults, and the first one is kept for the report. A second
// test checks that the seeds themselves evaluate, as the mutations would otherwise start from
// broken texts.
const char* const Seeds[] = {
    "vendorIndustry.name",
    "if contractCount > 50 then 0 else -1 endif",
    "self->reject(debitSum.IsNull)->collect(debitSum)->maxValue",
    "self->reject(lastContractDate.IsNull)->collect(lastContractDate.dateTimeAsFloat)->maxValue",
    "self->reject(debitSum.IsNull)->collect(debitSum)->sum/self->size",
    "self->size",
    "self.oclType",
    "constraints->select(a|not a)->size > 0",
    "Vendor.allInstances->select(v : Vendor | v.contractCount > 5).name",
    "(debitSum - creditSum).IsNull",
    "'it''s' + name.toUpper",
    "self->collect(x | x.vendorIndustry.isIndustryFor->size)->sum",
    "not (true and nil) or 1 / 0 = nil implies false xor true",
    "vendorIndustry.isIndustryFor->includes(self) and self->at(1).name.length >= 2",
};

// Pieces the mutator inserts: tokens of the language and troublesome bytes.
const char* const Pieces[] = {"->", ".", "(", ")", "|", ",", ":", "'", "''", "--", " ", "-",
                              "+", "*", "/", "=", "<>", "<=", "if ", " then ", " else ",
                              " endif", "not ", " and ", " div ", " mod ", "nil", "self",
                              "true", "1", "0", "2147483647", "1e308", "1e999", "select(",
                              "collect(", "a | ", "size", "sum", "maxValue", "first", "at(",
                              "allInstances", "oclType", "isNull", "constraints", "name",
                              "\xC3\xA9", "\xFF", "\x80", "\n", "((((((((", "))))))))"};

// Works on its own copy of the text. It draws all its choices from the caller's generator, so the
// result depends on how many draws were made before.
String Mutate(String S, std::mt19937& Rng) {
  // Gives an index from 0 to n - 1. Zero needs its own branch, because n - 1 would wrap round to
  // the largest size_t.
  auto pick = [&](size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(Rng) : 0; };
  int steps = 1 + static_cast<int>(pick(2));
  for (int k = 0; k < steps; ++k) {
    // One past the last character is allowed, so pieces can also be added at the end. It is
    // therefore a position for insert, not an index to read from.
    size_t at = pick(S.size() + 1);
    // Seven equally likely choices; the 6 reaches default and changes nothing, so some seeds are
    // evaluated as they stand.
    switch (pick(7)) {
      case 0: S.insert(at, Pieces[pick(std::size(Pieces))]); break;
      case 1:
        // Starts one before the chosen place, which keeps it inside the text even when at is the
        // end. Erase stops at the end by itself if fewer than the 1 to 4 characters remain.
        if (!S.empty()) S.erase(at > 0 ? at - 1 : 0, 1 + pick(4));
        break;
      case 2:
        if (!S.empty()) {
          size_t from = pick(S.size());
          // Limited to what is left after from: in a text of 20 characters with from 15, the
          // length is 1 to 5 and not up to 12.
          size_t len = 1 + pick(std::min<size_t>(12, S.size() - from));
          S.insert(at, S.substr(from, len));
        }
        break;
      // Any byte value, including zero and bytes that are not valid UTF-8 on their own.
      case 3: S.insert(at, 1, static_cast<char>(pick(256))); break;
      case 4:
        if (!S.empty()) S[pick(S.size())] = static_cast<char>(pick(128));
        break;
      case 5: S.insert(at, Seeds[pick(std::size(Seeds))]); break;
      default: break;  // unchanged at this step
    }
  }
  // Whole seeds can be inserted, so the length is capped to keep the time per round bounded. The
  // cut may fall inside a token or a multi-byte character.
  if (S.size() > 400) S.resize(400);
  return S;
}

class OclFuzz : public OclSpace {
 protected:
  bold_fixture::TCounter Counter;
};

TEST_F(OclFuzz, MutatedExpressionsNeverCrash) {
  // 6000 rounds on 5 contexts make 30000 evaluations.
  constexpr int Rounds = 6000;
  // A fixed seed repeats the same run with the same standard library, so a reported fault can be
  // found again. The distributions may differ between libraries.
  std::mt19937 rng(20261221);
  TBoldElement* contexts[] = {V1, V3, Vendors, S2, FSystem};
  Integer executions = 0, results = 0, errors = 0, faults = 0;
  String firstFault;
  for (int round = 0; round < Rounds; ++round) {
    String text = Mutate(Seeds[round % std::size(Seeds)], rng);
    for (TBoldElement* c : contexts) {
      ++executions;
      try {
        TBoldIndirectElement r;
        // Every third round also subscribes. There are 14 seeds, and 14 and 3 share no factor, so
        // each seed is met both with and without a subscriber.
        EvaluateExpression(c, text, r, round % 3 == 0 ? &Counter.Subscriber : nullptr);
        // Taking the text makes the result do some work before it counts as one. A nil result has
        // no element and is passed over.
        if (r.Value()) (void)r.Value()->AsString();
        ++results;
      } catch (const EBold&) {
        ++errors;
      } catch (const std::exception& e) {
        // The count is tested before it is raised, so just the first fault stores its text.
        if (!faults++) firstFault = text + " -> " + e.what();
      }
    }
    // Without this the subscriptions of earlier rounds would pile up on the same few objects.
    Counter.Subscriber.CancelAllSubscriptions();
  }
  std::cout << "[ fuzz ] " << executions << " executions, " << results << " results, " << errors
            << " OCL errors, " << faults << " faults\n";
  RecordProperty("executions", executions);
  EXPECT_EQ(faults, 0) << firstFault;
  // Together with the errors below, this shows that the run was mixed: if all texts failed or all
  // passed, the mutations would be testing little.
  EXPECT_GT(results, 0);
  EXPECT_GT(errors, 0);
}

TEST_F(OclFuzz, SeedsEvaluate) {
  // The seeds are valid somewhere, so the mutations start from working texts.
  for (const char* s : Seeds) {
    bool ok = false;
    // One context is not enough, since some seeds need a single vendor and others a collection.
    // The casts give the braced list one element type.
    for (TBoldElement* c : {static_cast<TBoldElement*>(V1), static_cast<TBoldElement*>(Vendors)}) {
      try {
        TBoldIndirectElement r;
        EvaluateExpression(c, s, r);
        ok = true;
      } catch (const EBold&) {
      }
    }
    EXPECT_TRUE(ok) << s;
  }
}

}  // namespace
