// Every authored course is finishable: in both gameplay scenes, with the first and the last
// vehicle, the level loads, the vehicle stands on the copy's start marker, and the autopilot
// reaches the finish before the countdown runs out without touching a barrier (reversing
// into the bay where a course ends in one), ending on the completion panel with the level's
// coins.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "gameplay/GameManagerScript.h"
#include "gameplay/LevelManagerScript.h"
#include "platform/vehicle/Autopilot.h"
#include "platform/vehicle/RacingLine.h"
#include "platform/vehicle/VehicleController.h"
#include "state/Keys.h"

namespace {

struct Case {
  std::string scene;
  int level;
  int vehicle;
};

int level_count() {
  int n = 0;
  while (std::filesystem::exists(
      kbtest::content_dir() / "levels" /
      (std::string("level_") + (n < 10 ? "0" : "") + std::to_string(n) + ".json")))
    ++n;
  return n;
}

std::vector<Case> cases() {
  std::vector<int> vehicles = {0, 5};
  if (const char* all = std::getenv("KB_COURSE_ALL_VEHICLES"); all && *all == '1')
    vehicles = {0, 1, 2, 3, 4, 5};
  std::vector<Case> out;
  int n = level_count();
  for (const char* scene : {"GamePlay", "GamePlay2"})
    for (int l = 0; l < n; ++l)
      for (int v : vehicles) out.push_back({scene, l, v});
  return out;
}

class Course : public ::testing::TestWithParam<Case> {};

TEST_P(Course, AutopilotFinishesInTime) {
  const Case& c = GetParam();
  kbtest::TestEngine t;
  t.prefs().set_int(kb::keys::NewCurrentLevel, c.level);
  t.prefs().set_int(kb::keys::Index, c.vehicle);
  t.prefs().set_int(kb::keys::CurrentMode, c.scene == "GamePlay2" ? 2 : 1);
  ASSERT_EQ(t.load(c.scene), "");
  t.step(1, 0.0f);

  auto* levels = LevelManagerScript::instance.get();
  ASSERT_NE(levels, nullptr);
  ASSERT_TRUE(levels->SaveObject);
  kb::GameObject* marker = levels->SaveObject->child(0);
  ASSERT_NE(marker, nullptr);
  kb::GameObject* car = t.find("Vehicles/Car" + std::to_string(c.vehicle));
  ASSERT_NE(car, nullptr);
  ASSERT_TRUE(car->active());
  EXPECT_LT((car->world_position() - marker->world_position()).length(), 0.05f);

  auto* gm = GameManagerScript::instance.get();
  ASSERT_NE(gm, nullptr);
  ASSERT_LT(c.level, static_cast<int>(gm->Minuts.size()));
  const double limit = gm->Seconds - 1 + 59.0 * gm->Minuts[c.level];
  const int start_chances = gm->ChanceCollision;
  auto* pilot = car->add_component<kb::Autopilot>();
  pilot->line = kb::Ref<kb::RacingLine>(levels->SaveObject->get_component<kb::RacingLine>());
  ASSERT_TRUE(pilot->line) << "the level has no racing line";

  const float dt = 0.04f;
  kb::GameObject* complete = t.find("Canvas/CompletePanel");
  kb::GameObject* fail = t.find("Canvas/FailPanel");
  while (!complete->active() && !fail->active() && t->time() < limit + 5) t.step(1, dt);
  const double took = t->time();
  std::printf("[course] %s level %d vehicle %d: %.1f s of %.0f s, margin %.0f %%\n",
              c.scene.c_str(), c.level, c.vehicle, took, limit, 100 * (1 - took / limit));
  EXPECT_TRUE(complete->active()) << "no completion after " << took << " s";
  EXPECT_FALSE(fail->active()) << "failed after " << took << " s";
  EXPECT_EQ(gm->ChanceCollision, start_chances) << "a barrier was touched";
  if (!pilot->line->cusps.empty()) {
    // A course that ends in a bay is finished backing into it.
    EXPECT_TRUE(pilot->reversing);
    EXPECT_EQ(car->get_component<kb::VehicleController>()->gear, -1);
  }
  EXPECT_EQ(t.prefs().get_int(kb::keys::Coin), c.level * 20);
  EXPECT_EQ(t.prefs().get_int(kb::keys::Coins), c.level * 90);
}

INSTANTIATE_TEST_SUITE_P(AllLevels, Course, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           return i.param.scene + "_L" + std::to_string(i.param.level) + "_V" +
                                  std::to_string(i.param.vehicle);
                         });

}  // namespace
