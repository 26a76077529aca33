#pragma once

#include <gtest/gtest.h>

#include "library/rfc_entry.h"

namespace tocsmith::library {

// Every field of `actual` as `expected` has it, each named when it differs.
inline void ExpectSameEntry(const RfcEntry& actual, const RfcEntry& expected) {
  EXPECT_EQ(actual.Number, expected.Number);
  EXPECT_EQ(actual.Title, expected.Title);
  EXPECT_EQ(actual.Authors, expected.Authors);
  EXPECT_EQ(actual.Date, expected.Date);
  EXPECT_EQ(actual.Status, expected.Status);
  EXPECT_EQ(actual.Obsoletes, expected.Obsoletes);
  EXPECT_EQ(actual.ObsoletedBy, expected.ObsoletedBy);
  EXPECT_EQ(actual.Updates, expected.Updates);
  EXPECT_EQ(actual.UpdatedBy, expected.UpdatedBy);
  EXPECT_EQ(actual.Also, expected.Also);
  EXPECT_EQ(actual.NotIssued, expected.NotIssued);
}

}  // namespace tocsmith::library
