// Hostile driver lines, each answered with an error or the right result, never a crash or a hang:
// the reproducers of the faults found by fuzzing and probing the driver.
#include <gtest/gtest.h>

#include "hostile/HostileFixture.h"

namespace kbtest {
namespace {

struct LineCase {
  const char* name;
  std::vector<std::string> lines;  // answered in order; the last one is checked
  bool ok;
  std::string has;  // a piece of the last answer's text
};

std::string deep(const std::string& head, const std::string& tail) {
  return head + nested_arrays(30000) + tail;
}

const std::string kSteps = R"({"op":"step","frames":2})";

std::vector<LineCase> line_cases() {
  return {
      // Deep nesting converts nothing: the line is refused before it is built.
      {"deep call arg",
       {deep(R"({"op":"call","path":"Canvas/Open","component":"Button","method":"nothing","arg":)",
             "}")},
       false,
       "nested deeper than 64 levels"},
      {"deep set value",
       {deep(R"({"op":"set","path":"Canvas/Open","component":"Image","field":"color","value":)",
             "}")},
       false,
       "nested deeper than 64 levels"},
      {"deep load set entry",
       {deep(
           R"({"op":"load","scene":"DriverTest","set":[{"path":"Canvas","component":"Canvas","field":"x","value":)",
           "}]}")},
       false,
       "nested deeper than 64 levels"},
      // At the limit a value is read as usual and meets the field's own check.
      {"value nested within the limit",
       {R"({"op":"set","path":"Canvas/Open","component":"Image","field":"color","value":)" +
        nested_arrays(60) + "}"},
       false,
       "Image.color"},
      {"call of an unknown method is refused before its argument is read",
       {R"({"op":"call","path":"Canvas/Open","component":"Button","method":"nothing","arg":[1]})"},
       false,
       "has no method"},
      // Numbers past the double range.
      {"number overflow in a line", {R"({"op":"time","x":1e400})"}, false, "number overflow"},
      {"the driver goes on after it",
       {R"({"op":"time","x":1e400})", R"({"op":"time"})"},
       true,
       "\"frame\":0"},
      {"a set past the float range",
       {R"({"op":"set","path":"Canvas/Open","component":"Image","field":"fill_amount","value":1e300})"},
       false,
       "float range"},
      {"a pointer past the float range",
       {R"({"op":"pointer","kind":"down","x":1e300,"y":0})"},
       false,
       "outside the float range"},
      // Bounds on the time one command may take.
      {"dt that is 0 as a float",
       {R"({"op":"wait","path":"Canvas","dt":1e-300})"},
       false,
       "\"dt\" must be above 0"},
      {"a dt far below 0", {R"({"op":"step","dt":-1e300})"}, false, "\"dt\" must be above 0"},
      {"a billion frames",
       {R"({"op":"step","frames":1000000000})"},
       false,
       "\"frames\" must be at most 1000000"},
      {"a billion seconds",
       {R"({"op":"run","seconds":1e9})"},
       false,
       "\"seconds\" must be at most 14400"},
      {"a wait of 1e300 s",
       {R"({"op":"wait","path":"Nowhere","max_seconds":1e300})"},
       false,
       "\"max_seconds\" must be at most 14400"},
      {"a tiny dt over a long run",
       {R"({"op":"run","seconds":3600,"dt":1e-6})"},
       false,
       "more than 1000000 frames"},
      {"an hour of game time is allowed",
       {R"({"op":"run","seconds":3600,"dt":0.1})"},
       true,
       "\"frame\":36000"},
      // Counting uses the step the engine takes: dt is capped at 0.1 s.
      {"run 10 s at dt 0.5", {R"({"op":"run","seconds":10,"dt":0.5})"}, true, "\"frame\":100,"},
      {"run 1 s at dt 1e9", {R"({"op":"run","seconds":1,"dt":1e9})"}, true, "\"frame\":10,"},
      {"wait counts capped frames",
       {R"({"op":"wait","path":"Nowhere","max_seconds":2,"dt":0.5})"},
       false,
       "timed out after 2.0 s"},
      {"frames of 2^64 - 1",
       {R"({"op":"step","frames":18446744073709551615})"},
       false,
       "\"frames\" is too large"},
      // File names.
      {"a NUL in a file name",
       {R"({"op":"screenshot","file":"/tmp/kb-nul\u0000.png"})"},
       false,
       "must not hold a NUL byte"},
      // A component used without its asset: the level plan with no material.
      {"a renderer without a material",
       {R"({"op":"load","scene":"GamePlay","set":[{"path":"Ground","component":"MeshRenderer","field":"material","value":null}]})",
        kSteps, R"({"op":"log"})"},
       true,
       "its MeshRenderer has no material"},
      // What a kill may lose: answers name the frame on disk, and prefs.sync waits for it.
      {"prefs.sync after a write",
       {R"({"op":"prefs.set","key":"k","value":7})", R"({"op":"step"})", R"({"op":"prefs.sync"})"},
       true,
       "\"committed_frame\":1"},
  };
}

TEST(DriverFaults, EachReproducerIsAnsweredAndTheDriverGoesOn) {
  for (const LineCase& c : line_cases()) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines = c.lines;
    lines.push_back(R"({"op":"quit"})");
    ProcessResult r = drive({"--scene", "DriverTest", "--prefs", ":memory:"}, lines);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    auto out = r.out_lines();
    ASSERT_EQ(out.size(), lines.size()) << r.out;
    const std::string& last = out[c.lines.size() - 1];
    nlohmann::json answer = nlohmann::json::parse(last);
    EXPECT_EQ(answer["ok"], c.ok) << last;
    std::string text = answer.contains("error") ? answer["error"].get<std::string>() : last;
    EXPECT_NE(text.find(c.has), std::string::npos) << last;
  }
}

TEST(DriverFaults, AScreenshotToAFullDiskIsAnError) {
  ProcessResult r = drive({"--scene", "DriverTest", "--prefs", ":memory:"},
                          {R"({"op":"step"})", R"({"op":"screenshot","file":"/dev/full"})"});
  nlohmann::json a = answer_at(r, 1);
  EXPECT_EQ(a["ok"], false) << r.out;
  EXPECT_NE(a.dump().find("cannot write"), std::string::npos) << a.dump();
  EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace kbtest
