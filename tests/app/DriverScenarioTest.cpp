// The automation driver through the real program: a scripted session on the driver
// test scene, answered line for line.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "app/KerbsideProcess.h"

using nlohmann::json;

namespace {

const std::string kSource = KB_SOURCE_DIR;
// Built from kSource, so it has to stay below it: the globals of one file are initialized in the
// order they are written.
const std::string kContent = kSource + "/content";

// Every member of expected must match in actual: objects by subset, arrays entry by
// entry with the same length, numbers within 1e-4, and a string "~text" matches any
// string that contains text.
std::string diff_json(const json& expected, const json& actual, const std::string& where) {
  // Returns an empty string on a match, otherwise the first difference, led by the path to it. The
  // path grows by ".key" and "[index]" on the way down: were the second coordinate of the fourth
  // answer 5 instead of 2, the result would be "answer 4.position[1]: expected 2, got 5".
  if (expected.is_object()) {
    if (!actual.is_object()) return where + ": expected an object, got " + actual.dump();
    for (auto& [k, v] : expected.items()) {
      // The key is looked up before actual[k] is read, because indexing a const json object with
      // an absent key is undefined. This also means that an expected null needs the member to be
      // there and be null; leaving it out is a difference. Members that only actual has are
      // ignored.
      if (!actual.contains(k)) return where + ": missing \"" + k + "\" in " + actual.dump();
      if (auto m = diff_json(v, actual[k], where + "." + k); !m.empty()) return m;
    }
    return {};
  }
  if (expected.is_array()) {
    // The sizes must agree before the loop, which indexes both arrays by i. An expected empty
    // array therefore matches nothing but an empty array.
    if (!actual.is_array() || actual.size() != expected.size())
      return where + ": expected " + expected.dump() + ", got " + actual.dump();
    for (size_t i = 0; i < expected.size(); ++i)
      if (auto m = diff_json(expected[i], actual[i], where + "[" + std::to_string(i) + "]");
          !m.empty())
        return m;
    return {};
  }
  // Integers and floating point values are both compared as double, so an expected 2 accepts 2.0.
  // A boolean does not count as a number here.
  if (expected.is_number()) {
    if (!actual.is_number() || std::fabs(expected.get<double>() - actual.get<double>()) > 1e-4)
      return where + ": expected " + expected.dump() + ", got " + actual.dump();
    return {};
  }
  if (expected.is_string()) {
    const std::string& s = expected.get_ref<const std::string&>();
    // The mark itself is cut off by substr(1) before the search. A string without the mark leaves
    // this block and must be equal in full below.
    if (!s.empty() && s[0] == '~') {
      if (!actual.is_string() ||
          actual.get_ref<const std::string&>().find(s.substr(1)) == std::string::npos)
        return where + ": expected text containing \"" + s.substr(1) + "\", got " + actual.dump();
      return {};
    }
  }
  // Booleans, nulls and unmarked strings end up here and are compared exactly, type included.
  if (expected != actual) return where + ": expected " + expected.dump() + ", got " + actual.dump();
  return {};
}

std::vector<json> parse_lines(const kbtest::ProcessResult& r) {
  std::vector<json> out;
  // With exceptions turned off, a line that is not JSON becomes a discarded value instead of
  // ending the test. It keeps its place, so the answers after it still line up with their
  // commands, and the caller can say which one was broken.
  for (auto& line : r.out_lines()) out.push_back(json::parse(line, nullptr, false));
  return out;
}

// The "~" makes diff_json look for text anywhere in the message, so the wording around it is free
// to change.
json err(const char* text) { return {{"ok", false}, {"error", std::string("~") + text}}; }
json ok(json fields = json::object()) {
  fields["ok"] = true;
  return fields;
}

// Answers to tests/scenarios/driver_basic.jsonl, in order. The last command of the
// file follows quit and must get no answer.
std::vector<json> expected_basic() {
  // Expected twice, near the start and again after the scene has been loaded anew, so that changes
  // made in between are shown to be gone.
  json panel_closed = {
      {"exists", true},
      {"active_self", false},
      {"active", false},
      {"children", {"Label"}},
      {"components",
       {{{"type", "RectTransform"}, {"enabled", true}}, {{"type", "Image"}, {"enabled", true}}}}};
  // Answers are matched by position alone: a command added to the scenario needs its answer at the
  // same place here. The frame numbers run on through the session (0, 2, 9, 10, 11, 11, 71), so a
  // command that starts to run more or fewer frames also upsets the later ones. Empty lists are
  // spelled json::array(), since empty braces would give null.
  return {
      ok({{"frame", 0}}),  // no frame runs before the first command
      ok({{"name", "DriverTest"}, {"build_index", 8}, {"loading", nullptr}}),
      ok(panel_closed),
      ok({{"exists", true},
          {"active", true},
          {"tag", "Barrier"},
          {"position", {1, 2, 3}},
          {"rotation", {0, 90, 0}},
          {"children", {"First", "Second"}},
          {"components", json::array()}}),
      ok({{"exists", false}}),
      ok({{"frame", 2}, {"scene", "DriverTest"}, {"quit_requested", false}}),
      ok({{"path", "Canvas/Open"}}),
      ok({{"path", "Canvas/Curtain"}}),  // drawn over the Hidden button
      ok(),
      ok({{"active_self", true}, {"active", true}}),
      ok({{"text", "Panel open"}}),
      ok({{"value", "Hello"}}),
      ok({{"value", "Hello"}}),
      ok({{"text", "Hello"}}),
      err("interactable"),
      err("covered"),
      err("no object at \"Canvas/Nowhere\""),
      ok({{"value", 0.5}}),
      ok({{"value", 1.5}}),
      ok({{"value", 1.5}}),
      err("no Text on \"Canvas/Volume\""),
      ok(),
      ok({{"seconds", 0}}),
      err("timed out"),
      ok({{"active", true}}),
      ok({{"enabled", false}}),
      ok({{"components",
           {{{"type", "RectTransform"}, {"enabled", true}},
            {{"type", "Image"}, {"enabled", true}},
            {{"type", "Button"}, {"enabled", false}}}}}),
      ok({{"position", {4, 5, 6}}, {"rotation", {10, 20, 0}}}),
      ok({{"active", false}}),
      ok({{"enabled", true}}),
      ok(),
      ok(),
      ok({{"active", false}}),  // pointer events wait for the next frame
      ok({{"frame", 9}}),
      ok({{"active", true}}),  // the press and release clicked Open
      ok({{"value", nullptr}}),
      ok({{"value", 2}}),  // kept inside [min, max]
      err("takes 1 argument"),
      ok(),
      ok({{"frame", 10}}),
      ok({{"value", 1}}),
      ok(),
      ok({{"frame", 11}}),
      ok({{"value", 0}}),
      ok(),
      err("unknown key \"hyperspace\""),
      ok({{"paths", {"Canvas/Open", "Canvas/Close", "Canvas/Locked", "Canvas/Hidden"}}}),
      err("unknown component type \"NoSuchType\""),
      err("Button has no method \"NoSuchMethod\""),
      ok({{"value", 0}, {"present", false}, {"type", nullptr}}),
      ok({{"value", 250}}),
      ok({{"value", 2.0}}),
      ok({{"value", 250}, {"present", true}, {"type", "int"}}),
      ok({{"value", 0}, {"present", true}, {"type", "int"}}),  // read as the other type
      err("whole number"),
      ok({{"entries",
           {{{"key", "Coins"}, {"type", "int"}, {"value", 250}},
            {{"key", "SoundYes"}, {"type", "float"}, {"value", 2.0}}}}}),
      err("malformed command"),
      err("must be a JSON object"),
      err("missing \"op\""),
      err("unknown op \"fly\""),
      err("must not be negative"),
      ok({{"frame", 11}}),  // 5 steps and 0.1 s of waiting; the errors ran no frame
      ok({{"scene", "DriverTest"}}),
      ok({{"text", "Preset"}}),  // set before the scene started
      ok(panel_closed),          // a fresh copy of the scene
      err("no object at \"Canvas/Nope\""),
      err("Text has no field \"nope\""),
      err("unknown scene \"Atlantis\""),
      ok({{"text", "Preset"}}),  // the refused loads left the scene as it was
      ok({{"scene", "DriverTest"}}),
      ok({{"text", "Driver test"}}),
      ok({{"reachable", false}}),
      ok({{"reachable", true}}),
      ok({{"urls", json::array()}}),
      ok({{"events", json::array()}}),
      ok({{"frame", 71}, {"scene", "DriverTest"}}),
      ok(),
  };
}

// Two processes share one save file: the first plays the whole session, the second only reads back
// two keys.
TEST(DriverScenario, BasicSessionIsAnsweredLineForLine) {
  kbtest::TempDir dir;
  std::string prefs = (dir.path / "prefs.sqlite3").string();
  auto r = kbtest::run_kerbside({"--headless", "--drive", "--content", kContent, "--prefs", prefs,
                                 "--scene", "DriverTest", "--offline"},
                                kSource + "/tests/scenarios/driver_basic.jsonl");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::vector<json> answers = parse_lines(r);
  std::vector<json> expected = expected_basic();
  // Comparing the counts first keeps answers[i] in range in the loop, and it is also what catches
  // an answer to the command after quit.
  ASSERT_EQ(answers.size(), expected.size()) << r.out;
  for (size_t i = 0; i < expected.size(); ++i) {
    ASSERT_FALSE(answers[i].is_discarded()) << "answer " << i + 1 << " is not JSON";
    // A wrong answer does not stop the loop, so one run lists all the answers that differ; only a
    // line that is not JSON ends the test at once.
    EXPECT_EQ(diff_json(expected[i], answers[i], "answer " + std::to_string(i + 1)), "");
  }

  // The save file outlives the run: a second run reads what the first one stored.
  std::string script = (dir.path / "read.jsonl").string();
  // The stream is a temporary, closed at the end of this statement, so the script is complete on
  // disk before the program is started on it. SoundYes was stored as a float and is asked for as
  // one; Coins is read without naming a type.
  std::ofstream(script) << R"({"op":"prefs.get","key":"Coins"})"
                           "\n"
                        << R"({"op":"prefs.get","key":"SoundYes","type":"float"})"
                           "\n";
  auto again = kbtest::run_kerbside(
      {"--headless", "--drive", "--content", kContent, "--prefs", prefs, "--scene", "DriverTest"},
      script);
  // This script has no quit: running out of input must also end the program with code 0.
  ASSERT_EQ(again.exit_code, 0) << again.err;
  auto reread = parse_lines(again);
  ASSERT_EQ(reread.size(), 2u) << again.out;
  EXPECT_EQ(diff_json(ok({{"value", 250}, {"present", true}}), reread[0], "Coins"), "");
  EXPECT_EQ(diff_json(ok({{"value", 2.0}, {"present", true}}), reread[1], "SoundYes"), "");
}

// Four commands give four answers. a[0] takes whatever was logged during start-up, a[1] belongs to
// a load that sets a field on an object the scene does not have, a[2] must report that error, and
// a[3] must have nothing left.
TEST(DriverScenario, LogAnswersTheLinesSinceTheLastLog) {
  kbtest::TempDir dir;
  std::string script = (dir.path / "log.jsonl").string();
  std::ofstream(script) << R"({"op":"log"})"
                           "\n"
                        << R"({"op":"load","scene":"DriverTest","set":[{"path":"Canvas/Nope",)"
                           R"("component":"Text","field":"text","value":"x"}]})"
                           "\n"
                        << R"({"op":"log"})"
                           "\n"
                        << R"({"op":"log"})"
                           "\n";
  auto r = kbtest::run_kerbside({"--headless", "--drive", "--content", kContent, "--prefs",
                                 ":memory:", "--scene", "DriverTest", "--log-level", "error"},
                                script);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  auto a = parse_lines(r);
  ASSERT_EQ(a.size(), 4u) << r.out;
  bool found = false;
  // Other lines may be logged as well, so one error that names the path is enough.
  for (auto& line : a[2]["lines"])
    if (line["level"] == "error" &&
        line["text"].get<std::string>().find("Canvas/Nope") != std::string::npos)
      found = true;
  EXPECT_TRUE(found) << a[2].dump();
  // Compared with an empty array and not just tested for emptiness: the member has to be present
  // even when there is nothing to tell.
  EXPECT_EQ(a[3]["lines"], json::array()) << "lines are answered once";
}

TEST(DriverScenario, StartUpFailuresExitWithAMessage) {
  // what only labels a failed case; message is text that stderr must contain, so that the program
  // is seen to stop for the intended reason and not for another one.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* message;
  };
  std::vector<Case> cases = {
      {"unknown start scene",
       {"--headless", "--content", kContent, "--prefs", ":memory:", "--scene", "Atlantis"},
       "Atlantis"},
      {"missing content folder",
       {"--headless", "--content", kSource + "/no-such-folder", "--prefs", ":memory:"},
       "index.json"},
  };
  for (auto& c : cases) {
    auto r = kbtest::run_kerbside(c.args);
    EXPECT_EQ(r.exit_code, 1) << c.what;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
  }
  // An unknown option is refused by the command line parser before anything starts.
  EXPECT_NE(kbtest::run_kerbside({"--headless", "--fly"}).exit_code, 0);
  // For the two option errors any code but 0 will do, while the start-up failures above must give
  // exactly 1.
  EXPECT_NE(kbtest::run_kerbside({"--drive", "--prefs", ":memory:"}).exit_code, 0)
      << "--drive needs --headless";
}

TEST(DriverScenario, HeadlessRunStepsTheAskedFramesAndExits) {
  kbtest::TempDir dir;
  std::string prefs = (dir.path / "prefs.sqlite3").string();
  auto r = kbtest::run_kerbside({"--headless", "--content", kContent, "--prefs", prefs, "--scene",
                                 "DriverTest", "--frames", "7", "--dt", "0.02"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Stdout is the channel for a driven session's answers, so the closing summary checked next is
  // expected on stderr.
  EXPECT_EQ(r.out, "") << "a headless run prints nothing on stdout";
  EXPECT_NE(r.err.find("after 7 frames in scene DriverTest"), std::string::npos) << r.err;
}

TEST(DriverScenario, SecondCopyOnTheSameSaveFileIsRefused) {
  kbtest::TempDir dir;
  std::string prefs = (dir.path / "prefs.sqlite3").string();
  // The first copy waits on its input (a pipe kept open) while the second one starts.
  int fds[2];
  // Close-on-exec keeps the writing end out of both child processes. If the first copy inherited
  // it, its own open writer would keep the pipe alive and it would never see the end of input
  // below. Its stdin is a duplicate of fds[0], and duplicates do not carry the flag.
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
  pid_t first = kbtest::start_kerbside(
      {"--headless", "--drive", "--content", kContent, "--prefs", prefs, "--scene", "DriverTest"},
      {}, dir.path / "out1", dir.path / "err1", fds[0]);
  // The child has its own duplicate by now, so it becomes the only reader of the pipe.
  close(fds[0]);
  ASSERT_GT(first, 0);
  int writer = fds[1];
  // One answered command proves the first copy holds the store.
  std::string probe = "{\"op\":\"time\"}\n";
  ASSERT_EQ(write(writer, probe.data(), probe.size()), static_cast<ssize_t>(probe.size()));
  // Waits up to 1000 times 10 ms, about 10 seconds, and stops as soon as any output appears.
  // Starting the second copy earlier would leave it open which of the two takes the save file
  // first.
  for (int i = 0; i < 1000 && kbtest::read_text(dir.path / "out1").empty(); ++i) usleep(10000);
  ASSERT_FALSE(kbtest::read_text(dir.path / "out1").empty())
      << kbtest::read_text(dir.path / "err1");

  // Asked for a single frame, so that a second copy that was wrongly let in would finish with code
  // 0 and fail the check instead of running on.
  auto second = kbtest::run_kerbside({"--headless", "--content", kContent, "--prefs", prefs,
                                      "--scene", "DriverTest", "--frames", "1"});
  EXPECT_EQ(second.exit_code, 1);
  EXPECT_FALSE(second.err.empty());

  close(writer);  // end of input: the first copy ends normally
  // Also collects the child process, which start_kerbside leaves to its caller.
  EXPECT_EQ(kbtest::wait_exit(first), 0) << kbtest::read_text(dir.path / "err1");
}

}  // namespace
