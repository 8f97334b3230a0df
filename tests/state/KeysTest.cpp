// The per-vehicle key families, built from the vehicle number.
#include <gtest/gtest.h>

#include <string>

#include "state/Keys.h"

namespace kb {
namespace {

// The number follows the word in "purchased" but leads in the other three families. TuningTest
// reads the suspension keys from the store in these same spellings, so a changed spelling would no
// longer find values already stored.
TEST(Keys, VehicleFamiliesUseThePlainDecimalNumber) {
  struct Row {
    int32_t n;
    const char* purchased;
    const char* front;
    const char* rear;
    const char* paint;
  };
  // 12 and 100 show that longer numbers are neither cut nor padded.
  const Row rows[] = {
      {0, "purchased0", "0FrountSuspension", "0RareSuspension", "0BodyPaint"},
      {7, "purchased7", "7FrountSuspension", "7RareSuspension", "7BodyPaint"},
      {12, "purchased12", "12FrountSuspension", "12RareSuspension", "12BodyPaint"},
      {100, "purchased100", "100FrountSuspension", "100RareSuspension", "100BodyPaint"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(keys::purchased(r.n), r.purchased);
    EXPECT_EQ(keys::front_suspension(r.n), r.front);
    EXPECT_EQ(keys::rear_suspension(r.n), r.rear);
    EXPECT_EQ(keys::body_paint(r.n), r.paint);
  }
}

}  // namespace
}  // namespace kb
