/*
 * Keeps generated code entries in one list shared by the whole program and looks them up by name,
 * ignoring case.
 */
#include "platform/bold/boldgenerated.h"

#include <algorithm>

#include "platform/rtl/strings.h"

void TBoldGeneratedCodeList::AddGeneratedCodeDescriptor(
    const TBoldGeneratedCodeDescriptor& Descriptor) {
  RemoveGeneratedCodeDescriptor(Descriptor.ExpressionName);
  FItems.push_back(Descriptor);
}

void TBoldGeneratedCodeList::RemoveGeneratedCodeDescriptor(const String& ExpressionName) {
  std::erase_if(FItems, [&](const TBoldGeneratedCodeDescriptor& d) {
    return SameText(d.ExpressionName, ExpressionName);
  });
}

// The result points into FItems, so it holds only until an entry is added or removed; null means
// no match.
const TBoldGeneratedCodeDescriptor* TBoldGeneratedCodeList::FindDescriptor(
    const String& ExpressionName) const {
  for (const auto& d : FItems)
    if (SameText(d.ExpressionName, ExpressionName)) return &d;
  return nullptr;
}

TBoldGeneratedCodeList& GeneratedCodes() {
  static TBoldGeneratedCodeList list;
  return list;
}
