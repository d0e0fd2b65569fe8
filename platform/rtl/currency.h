// Currency: a 64-bit integer counting ten-thousandths.
#pragma once

#include "platform/rtl/types.h"

struct Currency {
  Int64 FValue = 0;  // ten-thousandths: 1.2345 is 12345
  static constexpr Currency FromRaw(Int64 raw) {
    Currency c;
    c.FValue = raw;
    return c;
  }
  constexpr Int64 Raw() const { return FValue; }
  constexpr bool operator==(const Currency&) const = default;
  constexpr auto operator<=>(const Currency&) const = default;
};
