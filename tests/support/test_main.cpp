// The test programs' main: every test starts from the default conversion settings, whatever
// the test before it changed.
#include <gtest/gtest.h>

#include "platform/rtl/formatsettings.h"

namespace {
class ResetSettings : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { ResetFormatSettings(); }
};
}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new ResetSettings);
  return RUN_ALL_TESTS();
}
