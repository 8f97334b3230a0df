/*
 * Feeds a contact tracker by hand, without a physics world, through a table of step sequences.
 * Each case gets a fresh tracker, which is given the pair keys and touching flags of one step
 * after another, and the indices it returns as begins are compared with those the step expects.
 * The tracker remembers contacts between updates, so the order of steps within a case matters.
 */
#include <gtest/gtest.h>

#include "platform/physics/ContactTracker.h"

namespace {

using kb::ContactTracker;

struct Step {
  // The first two lists run in parallel, one entry per reported pair; begins holds indices into
  // them, not keys.
  std::vector<uint64_t> keys;
  std::vector<bool> touching;
  std::vector<size_t> begins;
};

// Steps that report no pair at all. A held pair is different: it is still reported, with touching
// false.
std::vector<Step> apart(int steps) { return std::vector<Step>(steps, Step{}); }

std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Each row is a sequence of steps; each step lists the pairs reported and the
// indices expected to begin.
TEST(ContactTracker, BeginsWhenTouchingOutOfContactAndEndsAfterAWhileApart) {
  const uint64_t ab = ContactTracker::key(1, 2), ac = ContactTracker::key(1, 3);
  // The boundary is tested from both sides: n - 1 empty steps keep the contact, n end it.
  const int n = ContactTracker::kApartSteps;
  const Step touch{{ab}, {true}, {}}, touch_begins{{ab}, {true}, {0}};
  struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"a touch begins once while it lasts", {touch_begins, touch, touch}},
      {"held only never begins", {{{ab}, {false}, {}}, {{ab}, {false}, {}}}},
      {"held, then touching, begins at the touch", {{{ab}, {false}, {}}, touch_begins, touch}},
      {"touching, then only held, is the same contact", {touch_begins, {{ab}, {false}, {}}, touch}},
      {"apart for a step or a few is the same contact",
       std::vector<Step>{touch_begins} + apart(1) + std::vector<Step>{touch} + apart(n - 1) +
           std::vector<Step>{touch}},
      {"apart for the whole while ends it: the next touch begins again",
       std::vector<Step>{touch_begins} + apart(n) + std::vector<Step>{touch_begins}},
      {"a pair reported twice begins once, at its first touching report",
       {{{ab, ac, ab}, {false, true, true}, {1, 2}}}},
      {"key order of the bodies does not matter",
       {{{ContactTracker::key(2, 1)}, {true}, {0}}, touch}},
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
