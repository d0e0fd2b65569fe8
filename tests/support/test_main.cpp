// The test programs' main: runs the units' initialization (and their finalization at the end),
// and starts every test from the default conversion settings, whatever the test before changed.
#include <gtest/gtest.h>

#include "platform/classes/units.h"
#include "platform/rtl/formatsettings.h"

namespace {
class ResetSettings : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { ResetFormatSettings(); }
};
}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new ResetSettings);
  InitializeUnits();
  int result = RUN_ALL_TESTS();
  FinalizeUnits();
  return result;
}
