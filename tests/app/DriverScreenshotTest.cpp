// The driver's screenshot op through the real program, headless: the scenes rendered
// offscreen into a PNG that shows what the scene puts where.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "app/KerbsideProcess.h"
#include "app/PngFile.h"
#include "platform/render/ParallelDeflate.h"
#if KB_PARALLEL_PNG
#include <zlib.h>
#endif

namespace {

using kbtest::Png;
using kbtest::read_png;

TEST(DriverScreenshot, WritesThePictureOfTheCurrentFrame) {
  kbtest::TempDir dir;
  std::string closed = (dir.path / "closed.png").string(), open = (dir.path / "open.png").string();
  std::ofstream(dir.path / "in.jsonl") << R"({"op": "screenshot", "file": ")" << closed << "\"}\n"
                                       << R"({"op": "click", "path": "Canvas/Open"})"
                                          "\n"
                                       << R"({"op": "step"})"
                                          "\n"
                                       << R"({"op": "screenshot", "file": ")" << open << "\"}\n"
                                       << R"({"op": "screenshot", "file": "/no/such/folder/x.png"})"
                                          "\n"
                                       << R"({"op": "screenshot"})"
                                          "\n";
  auto r = kbtest::run_kerbside(
      {"--headless", "--drive", "--content", std::string(KB_SOURCE_DIR) + "/content", "--prefs",
       ":memory:", "--scene", "DriverTest"},
      (dir.path / "in.jsonl").string());
  auto lines = r.out_lines();
  ASSERT_EQ(lines.size(), 6u) << r.out << r.err;
  EXPECT_EQ(nlohmann::json::parse(lines[0]), (nlohmann::json{{"ok", true}, {"file", closed}}));
  auto bad = nlohmann::json::parse(lines[4]);
  EXPECT_EQ(bad["ok"], false);
  EXPECT_EQ(bad["error"], "screenshot: cannot write '/no/such/folder/x.png'");
  EXPECT_EQ(nlohmann::json::parse(lines[5])["ok"], false);

  Png a = read_png(closed);
  ASSERT_EQ(a.w, 1280);
  ASSERT_EQ(a.h, 720);
  // The "Open" button, blue, centred 200 px left of and 150 px above the middle.
  const unsigned char* button = a.at(640 - 200, 360 - 150);
  EXPECT_GT(button[2], 180);
  EXPECT_LT(button[0], 90);
  // The panel opened by the click shows its white label below the middle.
  Png b = read_png(open);
  ASSERT_EQ(b.w, 1280);
  auto bright = [](const Png& p) {
    int n = 0;
    for (int y = 360 + 200; y < 360 + 300; ++y)
      for (int x = 640 - 300; x < 640 + 300; ++x) n += p.at(x, y)[0] > 200 && p.at(x, y)[1] > 200;
    return n;
  };
  EXPECT_EQ(bright(a), 0);
  EXPECT_GT(bright(b), 100);
}

}  // namespace

namespace {

TEST(DriverScreenshot, ShowsTheAdsOnScreenAsThePlayerWouldSeeThem) {
  kbtest::TempDir dir;
  std::string shot = (dir.path / "ad.png").string();
  std::ofstream(dir.path / "in.jsonl")
      << R"({"op": "ads.configure", "primary": {"interstitial": {"fill": true, "latency": 0.1}, "player": "wait"}, "video": {"ready": {"video": false}}})"
         "\n"
      << R"({"op": "run", "seconds": 1})"
         "\n"
      << R"({"op": "load", "scene": "TulvaneSDK"})"
         "\n"
      << R"({"op": "run", "seconds": 1})"
         "\n"
      << R"({"op": "click", "path": "Canvas/AdBeforeGPButton"})"
         "\n"
      << R"({"op": "step"})"
         "\n"
      << R"({"op": "screenshot", "file": ")" << shot << "\"}\n"
      << R"({"op": "ads.state"})"
         "\n";
  auto r = kbtest::run_kerbside({"--headless", "--drive", "--content",
                                 std::string(KB_SOURCE_DIR) + "/content", "--prefs", ":memory:"},
                                (dir.path / "in.jsonl").string());
  auto lines = r.out_lines();
  ASSERT_EQ(lines.size(), 8u) << r.out << r.err;
  EXPECT_EQ(nlohmann::json::parse(lines[7])["showing"]["format"], "interstitial");
  Png p = read_png(shot);
  ASSERT_EQ(p.w, 1280);
  // The yellow "Test Ad" badge in the top left corner.
  const unsigned char* badge = p.at(40, 40);
  EXPECT_GT(badge[0], 200);
  EXPECT_GT(badge[1], 150);
  EXPECT_LT(badge[2], 80);
}

#if KB_PARALLEL_PNG
// Strips deflated apart must join into one stream that zlib inflates to the input, with
// the right checksum: flat and noisy data, one strip and several, sizes that do not
// divide evenly, and nothing at all.
TEST(DeflateInStrips, JoinIntoOneStreamThatInflatesToTheInput) {
  struct Case {
    size_t length;
    bool noise;
    int strips;
  };
  for (Case c : {Case{0, false, 4}, Case{1, true, 4}, Case{100000, false, 4},
                 Case{3 * 256 * 1024 + 7, true, 4}, Case{2764800, false, 4}, Case{2764800, true, 1},
                 Case{1 << 22, true, 16}}) {
    SCOPED_TRACE(std::to_string(c.length) + (c.noise ? " noisy" : " flat") + " bytes, " +
                 std::to_string(c.strips) + " strips");
    std::vector<unsigned char> in(c.length);
    std::mt19937 rng(7);
    for (size_t i = 0; i < in.size(); ++i)
      in[i] = c.noise ? static_cast<unsigned char>(rng()) : static_cast<unsigned char>(i / 5000);
    size_t n = 0;
    unsigned char* out = kb::render::deflate_in_strips(in.data(), in.size(), n, 2, c.strips);
    ASSERT_NE(out, nullptr);
    std::vector<unsigned char> back(in.size() + 1);
    uLongf back_length = back.size();
    int r = uncompress(back.data(), &back_length, out, n);
    std::free(out);
    ASSERT_EQ(r, Z_OK) << "a stream zlib reads, its checksum included";
    back.resize(back_length);
    EXPECT_TRUE(back == in);
  }
}
#endif

}  // namespace
