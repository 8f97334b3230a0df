// A player's first two levels through the real program, from an empty save file: the
// splash and its consent, the main menu, the showroom, the level screen, level 1 driven to
// the finish, "next", level 2 open; then a relaunch on the same file.
#include <gtest/gtest.h>

#include "FrontFixture.h"
#include "gameplay/DriverPipe.h"

namespace {

using json = nlohmann::json;

// One run of the program, driven by JSON commands over a pipe. Each helper sends one command or a
// few and checks the "ok" of the answers, so a refused command is reported at the step that sent
// it. Two sessions given the same prefs path share their save file.
class Session {
 public:
  explicit Session(const std::string& prefs) : d({"--prefs", prefs}) {}
  // Sends a command that must succeed; returns its answer.
  json ok(const json& cmd) {
    json a = d.send(cmd);
    // The default is the failing value: an answer without an "ok" field counts as a failure here,
    // and fails() uses true for the same reason.
    EXPECT_TRUE(a.value("ok", false)) << cmd.dump() << " -> " << a.dump();
    return a;
  }
  json fails(const json& cmd) {
    json a = d.send(cmd);
    EXPECT_FALSE(a.value("ok", true)) << cmd.dump() << " -> " << a.dump();
    return a;
  }
  void click(const std::string& path) { ok({{"op", "click"}, {"path", path}}); }
  void run(double s) { ok({{"op", "run"}, {"seconds", s}}); }
  void wait(const std::string& path, double max = 10) {
    ok({{"op", "wait"}, {"path", path}, {"max_seconds", max}});
  }
  std::string scene() { return ok({{"op", "scene"}})["name"]; }
  int pref(const char* key) {
    return ok({{"op", "prefs.get"}, {"key", key}, {"type", "int"}})["value"];
  }
  bool level_open(int i) {
    char path[80];
    // Five levels to a page, counted from level 1, with level 0 also on page 0: level 5 is on
    // Page00, and level 6 gives (6 - 1) / 5 = 1, so Page01/Level06.
    std::snprintf(path, sizeof path, "Canvas/PanelMovement/Page%02d/Level%02d",
                  i <= 5 ? 0 : (i - 1) / 5, i);
    return ok({{"op", "get"},
               {"path", path},
               {"component", "Button"},
               {"field", "interactable"}})["value"];
  }
  bool active(const std::string& path) { return ok({{"op", "object"}, {"path", path}})["active"]; }
  // Main menu -> showroom -> level screen.
  void to_level_screen() {
    click("Canvas/MainMenu/PlayButton");
    wait("Showroom/UI/PlayButtonPanel/SelectButton", 3);
    EXPECT_FALSE(active("Canvas/MainMenu"));
    click("Showroom/UI/PlayButtonPanel/SelectButton");
    // The click only asks for the scene; frames have to run before it is the active one.
    ok({{"op", "step"}, {"frames", 2}});
    EXPECT_EQ(scene(), "LevelSelection");
  }

  kbtest::DriverPipe d;
};

TEST(Journey, FromAnEmptySaveFileToTheSecondLevelAndBackAfterARelaunch) {
  // Declared outside both session blocks, so the save file outlives the first run and the folder
  // goes only after the second has ended.
  fronttest::TempDir dir;
  const std::string prefs = (dir.path / "prefs.sqlite3").string();
  {
    Session s(prefs);
    ASSERT_TRUE(s.d.running());
    // Together with the wait below this brackets the panel's arrival: not there at 2.9 s, there by
    // 3.9 s.
    s.run(2.9);
    EXPECT_FALSE(s.active("Canvas/PolicyPanel"));
    s.wait("Canvas/PolicyPanel", 1);
    s.click("Canvas/PolicyPanel/Card/AgreeButton");
    s.run(0.2);
    ASSERT_EQ(s.scene(), "MainMenu");
    EXPECT_EQ(s.pref("Agree"), 1);
    EXPECT_EQ(s.pref("LeftDrive"), 2);
    EXPECT_EQ(s.pref("RightDrive"), 1);

    s.to_level_screen();
    EXPECT_EQ(s.pref("index"), 0);
    EXPECT_EQ(s.pref("OpenLevels"), 1);
    EXPECT_TRUE(s.level_open(1)) << "open from the first visit";
    EXPECT_FALSE(s.level_open(2));
    // The locked button has to refuse the press itself, not merely look locked.
    s.fails({{"op", "click"}, {"path", "Canvas/PanelMovement/Page00/Level02"}});

    s.click("Canvas/PanelMovement/Page00/Level01");
    s.ok({{"op", "step"}, {"frames", 2}});
    ASSERT_EQ(s.scene(), "GamePlay");
    EXPECT_EQ(s.pref("NewCurrentLevel"), 1);
    s.wait("Canvas/AllDriveButtonPanel", 5);
    s.ok({{"op", "autopilot"}, {"on", true}});
    // A limit, not a fixed time: the wait may take up to 240 seconds for the autopilot to bring
    // the car to the finish.
    s.wait("Canvas/CompletePanel", 240);
    EXPECT_EQ(s.pref("OpenLevels"), 2);
    EXPECT_EQ(s.pref("Coins"), 90) << "1 x 70 and the bonus of 1 x 20";

    s.click("Canvas/CompletePanel/Card/NextButton");
    s.ok({{"op", "step"}, {"frames", 2}});
    ASSERT_EQ(s.scene(), "LevelSelection");
    EXPECT_TRUE(s.level_open(2)) << "level 2 unlocked";
    EXPECT_FALSE(s.level_open(3));
    s.click("Canvas/PanelMovement/Page00/Level02");
    s.ok({{"op", "step"}, {"frames", 2}});
    EXPECT_EQ(s.scene(), "GamePlay");
    EXPECT_EQ(s.pref("NewCurrentLevel"), 2);
    // The first run ends before the second opens the same file, so what the second reads has come
    // from disk.
    s.ok({{"op", "quit"}});
  }
  {
    Session s(prefs);
    s.run(3.05);
    EXPECT_EQ(s.scene(), "Splash");
    EXPECT_FALSE(s.active("Canvas/PolicyPanel")) << "agreed before: no panel";
    // With consent already stored, the splash is still up at 3.05 s and the menu has replaced it
    // by 3.15 s, with no press in between.
    s.run(0.1);
    ASSERT_EQ(s.scene(), "MainMenu");
    EXPECT_EQ(s.pref("Coins"), 90);
    EXPECT_EQ(s.pref("OpenLevels"), 2);
    s.to_level_screen();
    EXPECT_TRUE(s.level_open(2));
    EXPECT_FALSE(s.level_open(3));
    s.ok({{"op", "quit"}});
  }
}

}  // namespace
