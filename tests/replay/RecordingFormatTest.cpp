// The recording's lines: what is written reads back to the same values, bit for bit, and
// what a recording may not hold is refused with a reason.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/RecordingFormat.h"

namespace {

using namespace kb;
using namespace kb::app;
using rec::Entry;

// The writers end a line with a newline while parse_line takes the line without it, so this checks
// for the newline and cuts it off. The checks are EXPECT because gtest's ASSERT macros need a void
// function; after a failed parse the caller still gets an Entry and goes on.
Entry read_back(const std::string& text) {
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  Entry e;
  std::string error = rec::parse_line(std::string_view(text).substr(0, text.size() - 1), e);
  EXPECT_EQ(error, "") << text;
  return e;
}

TEST(RecordingFormat, EntriesReadBackToTheSameBits) {
  InputEvent pointer;
  pointer.pointer.kind = PointerEvent::Kind::Move;
  pointer.pointer.id = 3;
  // Both values are hard to print. 0.1f + 0.2f has no short decimal form, and 719.99994f is the
  // float just below 720, which six significant digits would turn into 720. The exact comparisons
  // below fail if the writer drops digits.
  pointer.pointer.position = {0.1f + 0.2f, 719.99994f};
  Entry p = read_back(rec::input_line(pointer));
  ASSERT_EQ(p.kind, Entry::Kind::Input);
  EXPECT_FALSE(p.input.is_key);
  EXPECT_EQ(p.input.pointer.kind, PointerEvent::Kind::Move);
  EXPECT_EQ(p.input.pointer.id, 3);
  EXPECT_EQ(p.input.pointer.position.x, 0.1f + 0.2f);
  EXPECT_EQ(p.input.pointer.position.y, 719.99994f);

  InputEvent key;
  key.is_key = true;
  key.key = Key::Space;
  key.down = true;
  Entry k = read_back(rec::input_line(key));
  EXPECT_TRUE(k.input.is_key);
  EXPECT_EQ(k.input.key, Key::Space);
  EXPECT_TRUE(k.input.down);

  // 1/60 has no exact binary form, so equality holds only when the written step has enough digits
  // to give the same float back.
  float dt = 1.0f / 60;
  Entry f = read_back(rec::frame_line(1234, dt));
  EXPECT_EQ(f.kind, Entry::Kind::Frame);
  EXPECT_EQ(f.frame, 1234u);
  EXPECT_EQ(f.dt, dt);

  Entry a = read_back(rec::load_line({true, 0.37f}));
  EXPECT_EQ(a.kind, Entry::Kind::Load);
  EXPECT_EQ(a.load, (LoadView{true, 0.37f}));

  EXPECT_TRUE(read_back(rec::net_line(true)).reachable);
  EXPECT_FALSE(read_back(rec::net_line(false)).reachable);

  // An entry is a single line, so the newline and the quotes in this path have to be escaped when
  // written. A raw newline inside a JSON string would not parse.
  nlohmann::json op = {{"op", "press"}, {"path", "Canvas/Gas \"pedal\"\n"}};
  EXPECT_EQ(read_back(rec::op_line(op)).op, op);
  // The end entry's number comes back in the same field as a frame entry's.
  EXPECT_EQ(read_back(rec::end_line(77)).frame, 77u);
}

TEST(RecordingFormat, CheckpointsKeepTheirTimesAndPaths) {
  rec::Checkpoint c;
  c.state.frame = 60;
  // The hashes need all 64 bits. The store hash has its top bit set, so it does not fit a signed
  // 64-bit integer, and a double, with 53 bits of precision, would round both.
  c.state.total = 0x0123456789abcdefull;
  c.state.store = 0xfedcba9876543210ull;
  // This time must stay a double: as a float it would round to exactly 1, since the next float up
  // is about 1.00000012.
  c.state.time = 1.0000000521540642;
  c.state.unscaled_time = 2.5;
  c.state.time_scale = 0;
  // The space in the scene name checks that the name is kept whole among the space-separated
  // fields of the line.
  c.state.scene = "Game Play";
  c.full = false;
  // One object with a hash and one without. The missing hash must come back as no value, not as
  // zero.
  c.changes = {{"Canvas/Panel", 0xdeadbeef}, {"Level(Clone)/Cone[2]", std::nullopt}};
  std::string text = rec::checkpoint_text(c);
  std::vector<std::string> lines;
  // Each pass takes one line without its newline. As the text ends with a newline, the last pass
  // leaves at equal to text.size(), and no empty line is added.
  for (size_t at = 0; at < text.size();) {
    size_t nl = text.find('\n', at);
    lines.push_back(text.substr(at, nl - at));
    at = nl + 1;
  }
  ASSERT_EQ(lines.size(), 3u);
  Entry head;
  ASSERT_EQ(rec::parse_line(lines[0], head), "");
  EXPECT_EQ(head.kind, Entry::Kind::Checkpoint);
  // The head line carries the number of object lines that follow it, not the objects themselves;
  // those are parsed one by one below.
  EXPECT_EQ(head.objects, 2u);
  const kb::app::StateSummary& back = head.checkpoint.state;
  EXPECT_EQ(back.frame, 60u);
  EXPECT_EQ(back.total, c.state.total);
  EXPECT_EQ(back.store, c.state.store);
  EXPECT_EQ(back.time, c.state.time);
  EXPECT_EQ(back.unscaled_time, c.state.unscaled_time);
  EXPECT_EQ(back.time_scale, 0.0f);
  EXPECT_EQ(back.scene, "Game Play");
  EXPECT_FALSE(head.checkpoint.full);
  Entry kept, gone;
  ASSERT_EQ(rec::parse_line(lines[1], kept), "");
  ASSERT_EQ(rec::parse_line(lines[2], gone), "");
  EXPECT_EQ(kept.object.path, "Canvas/Panel");
  EXPECT_EQ(kept.object.hash, 0xdeadbeefu);
  EXPECT_EQ(gone.object.path, "Level(Clone)/Cone[2]");
  EXPECT_FALSE(gone.object.hash.has_value());
}

TEST(RecordingFormat, LinesARecordingMayNotHoldAreRefused) {
  // Forty arrays inside each other are well-formed JSON but no object, so the refusal has the same
  // words as for [1].
  std::string deep = "o " + std::string(40, '[') + std::string(40, ']');
  // The numbers sit close outside the allowed ranges where they can: ids -1 and 1001 lie one past
  // either end of 0 to 1000. The text in says is only a part of the expected reason, so the rest
  // of a message may change freely.
  struct Case {
    std::string line;
    std::string says;
  } cases[] = {
      {"f 1 0.5", "step 0 to 0.1"},
      {"f 1 -0.01", "step 0 to 0.1"},
      {"f 1 nan", "step 0 to 0.1"},
      {"f x 0.01", "f FRAME STEP"},
      {"p d 1001 1 1", "id is 0 to 1000"},
      {"p d -1 1 1", "id is 0 to 1000"},
      {"p d 1 inf 1", "within a million"},
      {"p d 1 2e6 1", "within a million"},
      {"p x 1 1 1", "kind is d, m or u"},
      {"k f13 1", "unknown key"},
      {"k up 2", "k NAME 0|1"},
      {R"(o {"op":"screenshot","file":"/etc/passwd"})", "not one a recording may replay"},
      {R"(o {"op":"quit"})", "not one a recording may replay"},
      {R"(o {"path":"x"})", "no \"op\""},
      {"o [1]", "JSON object"},
      {deep, "JSON object"},
      {"a 1 1.5", "a 0|1 PROGRESS"},
      {"n 2", "n 0|1"},
      {"c 1 00 00 0 0 1 full 0 \"S\"", "checkpoint entry"},
      {"c 1 0000000000000000 0000000000000000 0 0 1 full 99999999 \"S\"", "checkpoint entry"},
      {"h zz \"a\"", "h HASH|-"},
      {"h 00000000 a", "h HASH|-"},
      {"x 1", "unknown entry"},
      {"f", "a letter and a space"},
  };
  for (const Case& c : cases) {
    Entry e;
    std::string error = rec::parse_line(c.line, e);
    // A line accepted by mistake fails here too: its error is empty, and an empty string contains
    // none of the expected texts.
    EXPECT_NE(error.find(c.says), std::string::npos) << c.line << " -> \"" << error << "\"";
  }
}

TEST(RecordingFormat, StartConditionsReadBack) {
  rec::Header h;
  h.start.content = "0011223344556677";
  h.start.scene = "Splash";
  h.start.handheld = true;
  h.start.developer = true;
  h.start.machine_reachable = false;
  h.start.net_override = true;
  h.start.ads = {{"primary", {{"player", "wait"}}}};
  // The clock needs a double as well: floats of this size are 128 seconds apart.
  h.start.wall_clock = 1798186623.2329762;
  h.start.utc_offset = 3600;
  // The values cover the lowest int32, a float with no exact decimal form, and infinity, which
  // JSON numbers cannot express.
  h.start.prefs = {{"Coins", PrefStore::Kind::Int, -2147483648.0},
                   {"SoundYes", PrefStore::Kind::Float, 0.1f},
                   {"Odd", PrefStore::Kind::Float, std::numeric_limits<float>::infinity()}};
  h.from_frame = 42;
  h.checkpoint_every = 7;
  std::string text = rec::header_text(h);
  // The header is two lines: the format line, then the conditions. parse_header gets the second
  // without its newline. With nl at 20 the second line starts at 21 and is size - 22 characters
  // long.
  size_t nl = text.find('\n');
  EXPECT_EQ(text.substr(0, nl), "kerbside-recording 1");
  rec::Header back;
  ASSERT_EQ(rec::parse_header(text.substr(nl + 1, text.size() - nl - 2), back), "");
  EXPECT_EQ(back.start.content, h.start.content);
  EXPECT_EQ(back.start.scene, "Splash");
  EXPECT_TRUE(back.start.handheld);
  EXPECT_TRUE(back.start.developer);
  EXPECT_FALSE(back.start.machine_reachable);
  EXPECT_EQ(back.start.net_override, std::optional<bool>(true));
  EXPECT_EQ(back.start.ads, h.start.ads);
  EXPECT_EQ(back.start.wall_clock, h.start.wall_clock);
  EXPECT_EQ(back.start.utc_offset, 3600);
  ASSERT_EQ(back.start.prefs.size(), 3u);
  EXPECT_EQ(back.start.prefs[0].value, -2147483648.0);
  EXPECT_EQ(static_cast<float>(back.start.prefs[1].value), 0.1f);
  EXPECT_TRUE(std::isinf(back.start.prefs[2].value));
  EXPECT_EQ(back.from_frame, 42u);
  EXPECT_EQ(back.checkpoint_every, 7);
}

TEST(RecordingFormat, StartConditionsOutOfBoundsAreRefused) {
  // The text stops right after the "prefs" key. Each case adds its array and the closing brace, so
  // the preferences are the only thing that differs between cases.
  std::string base =
      R"({"content":"00","scene":"S","handheld":false,"developer":false,"net":{"machine":true,"override":null},)"
      R"("ads":{},"wall_clock":0,"utc_offset":0,"from_frame":0,"checkpoint_every":60,"prefs":)";
  std::string many = "[";
  // The loop runs to kMaxPrefs inclusive, which makes one entry more than allowed. The comma goes
  // before every entry but the first.
  for (size_t i = 0; i <= rec::kMaxPrefs; ++i)
    many += std::string(i ? "," : "") + "[\"k\",\"int\",1]";
  many += "]";
  struct Case {
    std::string prefs;
    std::string says;
  } cases[] = {
      {R"([["k","int",2147483648]])", "not an int32"}, {R"([["k","float",1e39]])", "not a float"},
      {R"([["k","text","a"]])", "has the type"},       {R"([["k",1]])", "not [key"},
      {many, "more entries than a recording may"},
  };
  // The first two cases are well-formed numbers too large for their type: 2147483648 is one past
  // the highest int32, and 1e39 is above the largest float, about 3.4e38.
  for (const Case& c : cases) {
    rec::Header h;
    std::string error = rec::parse_header(base + c.prefs + "}", h);
    EXPECT_NE(error.find(c.says), std::string::npos) << c.prefs.substr(0, 60) << " -> " << error;
  }
  rec::Header h;
  EXPECT_NE(rec::parse_header(R"({"scene":"S"})", h), "");
  // Here "checkpoint_every" appears a second time, as 0 after the 60 in base, and the header must
  // be refused.
  EXPECT_NE(rec::parse_header(base + "[]," + R"("checkpoint_every":0})", h), "");
}

}  // namespace
