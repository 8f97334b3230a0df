#include <gtest/gtest.h>

#include "platform/physics/ContactTracker.h"

namespace {

using kb::ContactTracker;

struct Step {
  std::vector<uint64_t> keys;
  std::vector<bool> touching;
  std::vector<size_t> begins;
};

// Each row is a sequence of steps; each step lists the pairs reported and the
// indices expected to begin.
TEST(ContactTracker, BeginsOnlyWhenTouchingAfterAStepOutOfContact) {
  const uint64_t ab = ContactTracker::key(1, 2), ac = ContactTracker::key(1, 3);
  struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"a touch begins once while it lasts",
       {{{ab}, {true}, {0}}, {{ab}, {true}, {}}, {{ab}, {true}, {}}}},
      {"held only never begins", {{{ab}, {false}, {}}, {{ab}, {false}, {}}}},
      {"held then touching is the same contact", {{{ab}, {false}, {}}, {{ab}, {true}, {}}}},
      {"apart for a step, then touching again begins again",
       {{{ab}, {true}, {0}}, {{}, {}, {}}, {{ab}, {true}, {0}}}},
      {"a pair reported twice begins once, at its first touching report",
       {{{ab, ac, ab}, {false, true, true}, {1, 2}}}},
      {"key order of the bodies does not matter",
       {{{ContactTracker::key(2, 1)}, {true}, {0}}, {{ab}, {true}, {}}}},
  };
  for (auto& c : cases) {
    ContactTracker tracker;
    for (size_t s = 0; s < c.steps.size(); ++s) {
      auto begins = tracker.update(c.steps[s].keys, c.steps[s].touching);
      EXPECT_EQ(begins, c.steps[s].begins) << c.name << ", step " << s;
    }
  }
}

}  // namespace
