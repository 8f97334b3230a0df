// The per-vehicle key families, built from the vehicle number.
#include <gtest/gtest.h>

#include <string>

#include "state/Keys.h"

namespace kb {
namespace {

TEST(Keys, VehicleFamiliesUseThePlainDecimalNumber) {
  struct Row {
    int32_t n;
    const char* purchased;
    const char* front;
    const char* rear;
  };
  const Row rows[] = {
      {0, "purchased0", "0FrountSuspension", "0RareSuspension"},
      {7, "purchased7", "7FrountSuspension", "7RareSuspension"},
      {12, "purchased12", "12FrountSuspension", "12RareSuspension"},
      {100, "purchased100", "100FrountSuspension", "100RareSuspension"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(keys::purchased(r.n), r.purchased);
    EXPECT_EQ(keys::front_suspension(r.n), r.front);
    EXPECT_EQ(keys::rear_suspension(r.n), r.rear);
  }
}

}  // namespace
}  // namespace kb
