/*
 * Turns a session's start conditions and entries into lines of text and back. Each writer ends its
 * text with a line feed, while the parsers take one line without it. The first letter of an entry
 * picks its parser in parse_line, which cuts the line at spaces and checks each part before the
 * entry counts as read. Parsers that report problems return an empty string on success and
 * otherwise the reason as text. Nothing is kept between calls, so matching a checkpoint with the
 * object lines after it is up to the caller.
 */
#include "app/RecordingFormat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "app/Fnv.h"
#include "app/SessionOps.h"

namespace kb::app::rec {
namespace {

using nlohmann::json;

// Without a precision, to_chars writes the shortest text that reads back as the same float, so a
// replayed step or position equals the recorded one bit for bit.
std::string num(float f) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  return std::string(buf, r.ptr);
}

std::string num(double d) {
  char buf[40];
  auto r = std::to_chars(buf, buf + sizeof buf, d);
  return std::string(buf, r.ptr);
}

// The whole text must be the number: "12" passes, while "12x", " 12", "+12" and an empty part
// fail. A value too large for T fails as well.
template <class T>
bool parse_number(std::string_view s, T& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// from_chars also accepts "inf" and "nan", which would slip through later range checks, since
// comparisons with a NaN are false.
bool parse_finite(std::string_view s, float& out) {
  return parse_number(s, out) && std::isfinite(out);
}
bool parse_finite(std::string_view s, double& out) {
  return parse_number(s, out) && std::isfinite(out);
}

// The exact digit count is required because from_chars would also take shorter text, or a minus
// sign for a signed type.
bool parse_hex(std::string_view s, size_t digits, uint64_t& out) {
  if (s.size() != digits) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out, 16);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The value is widened to 64 bits, so its digits are the last eight of the sixteen.
std::string hex32(uint32_t v) { return hex64(v).substr(8); }

// The line cut at spaces into at most n parts; the last part keeps the rest.
std::vector<std::string_view> split(std::string_view line, size_t n) {
  std::vector<std::string_view> parts;
  // Stopping at n - 1 cuts lets the last part hold spaces: h - "a b" with n = 3 gives h, - and "a
  // b". Two spaces in a row give an empty part, which the number parsers then refuse.
  while (parts.size() + 1 < n) {
    size_t sp = line.find(' ');
    if (sp == std::string_view::npos) break;
    parts.push_back(line.substr(0, sp));
    line.remove_prefix(sp + 1);
  }
  parts.push_back(line);
  return parts;
}

// Nesting deeper than kMaxJsonDepth is refused before the parser sees it.
bool depth_within(std::string_view text) {
  int depth = 0;
  bool in_string = false, escaped = false;
  for (char c : text) {
    // Brackets inside a string do not nest, and an escaped quote does not end the string. Without
    // this a path such as "a[[[" would count as three levels.
    if (in_string) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        in_string = false;
      continue;
    }
    if (c == '"') in_string = true;
    if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

// Parsing runs with exceptions off, so malformed text comes back as a discarded value and a false
// result instead of a throw.
bool parse_json(std::string_view text, json& out) {
  if (!depth_within(text)) return false;
  out = json::parse(text, nullptr, false);
  return !out.is_discarded();
}

bool parse_json_string(std::string_view text, std::string& out) {
  json j;
  if (!parse_json(text, j) || !j.is_string()) return false;
  out = j.get<std::string>();
  return true;
}

// The dump has no indentation and JSON escapes line feeds within strings, so the text stays on one
// line and cannot break the line format. Invalid UTF-8 is replaced; the default handler would
// throw.
std::string json_text(const json& j) {
  return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

// JSON has no NaN or infinity and the library would dump them as null, so they travel as strings
// that float_from_json turns back.
json float_json(float f) {
  if (std::isnan(f)) return "nan";
  if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
  return static_cast<double>(f);
}

bool float_from_json(const json& j, float& out) {
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    if (s == "nan")
      out = std::numeric_limits<float>::quiet_NaN();
    else if (s == "inf")
      out = std::numeric_limits<float>::infinity();
    else if (s == "-inf")
      out = -std::numeric_limits<float>::infinity();
    else
      return false;
    return true;
  }
  if (!j.is_number()) return false;
  double d = j.get<double>();
  // The range is checked on the double, because converting one beyond the float range is
  // undefined: 1e39 is refused here.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}

const char* kind_letter(PointerEvent::Kind k) {
  switch (k) {
    case PointerEvent::Kind::Down:
      return "d";
    case PointerEvent::Kind::Move:
      return "m";
    case PointerEvent::Kind::Up:
      return "u";
  }
  return "m";
}

std::string parse_pointer(const std::vector<std::string_view>& p, InputEvent& e) {
  if (p.size() != 5) return "a pointer entry is p KIND ID X Y";
  if (p[1] == "d")
    e.pointer.kind = PointerEvent::Kind::Down;
  else if (p[1] == "m")
    e.pointer.kind = PointerEvent::Kind::Move;
  else if (p[1] == "u")
    e.pointer.kind = PointerEvent::Kind::Up;
  else
    return "a pointer's kind is d, m or u";
  int id = -1;
  if (!parse_number(p[2], id) || id < 0 || id > 1000) return "a pointer's id is 0 to 1000";
  float x = 0, y = 0;
  // The id and both coordinates are checked before they are stored, but the kind has already been
  // set, so the event is only usable when the returned text is empty.
  if (!parse_finite(p[3], x) || !parse_finite(p[4], y) || std::fabs(x) > 1e6f ||
      std::fabs(y) > 1e6f)
    return "a pointer's place is two numbers within a million pixels";
  e.is_key = false;
  e.pointer.id = id;
  e.pointer.position = {x, y};
  return {};
}

std::string parse_key(const std::vector<std::string_view>& p, InputEvent& e) {
  if (p.size() != 3 || (p[2] != "0" && p[2] != "1")) return "a key entry is k NAME 0|1";
  Key k = key_from_name(p[1]);
  // Key::Count is what the lookup gives for a name it does not know, so it must not reach the
  // event.
  if (k == Key::Count) return "unknown key \"" + std::string(p[1]) + "\"";
  e.is_key = true;
  e.key = k;
  e.down = p[2] == "1";
  return {};
}

std::string parse_op(std::string_view text, json& op) {
  if (!parse_json(text, op) || !op.is_object()) return "an op entry is o {JSON object}";
  auto it = op.find("op");
  if (it == op.end() || !it->is_string()) return "an op entry has no \"op\" name";
  const std::string& name = it->get_ref<const std::string&>();
  // Being well-formed is not enough: the name must also pass is_session_op, so a recording cannot
  // run other commands.
  if (!is_session_op(name)) return "the op \"" + name + "\" is not one a recording may replay";
  return {};
}

std::string parse_checkpoint(const std::vector<std::string_view>& p, Entry& out) {
  if (p.size() != 10) return "a checkpoint entry has ten parts";
  StateSummary& c = out.checkpoint.state;
  double scale = 1;
  // The scene is the tenth part and a JSON string, so its name may contain spaces. COUNT is only
  // bounded here and kept in objects; the changes themselves arrive as separate h lines.
  if (!parse_number(p[1], c.frame) || !parse_hex(p[2], 16, c.total) ||
      !parse_hex(p[3], 16, c.store) || !parse_finite(p[4], c.time) ||
      !parse_finite(p[5], c.unscaled_time) || !parse_finite(p[6], scale) ||
      (p[7] != "full" && p[7] != "delta") || !parse_number(p[8], out.objects) ||
      out.objects > CheckpointTable::kMaxObjects || !parse_json_string(p[9], c.scene))
    return "a checkpoint entry is c FRAME HASH STORE TIME UNSCALED SCALE full|delta COUNT "
           "\"SCENE\"";
  c.time_scale = static_cast<float>(scale);
  out.checkpoint.full = p[7] == "full";
  // The frame is stored both in the state and in the entry, where frame and end entries keep
  // theirs too.
  out.frame = c.frame;
  return {};
}

std::string parse_object(const std::vector<std::string_view>& p, TableChange& out) {
  uint64_t h = 0;
  if (p.size() != 3 || (p[1] != "-" && !parse_hex(p[1], 8, h)) ||
      !parse_json_string(p[2], out.path))
    return "an object entry is h HASH|- \"PATH\"";
  // A dash becomes an empty optional, which is distinct from a hash of zero, written as 00000000.
  out.hash = p[1] == "-" ? std::nullopt : std::optional<uint32_t>(static_cast<uint32_t>(h));
  return {};
}

}  // namespace

std::string header_text(const Header& h) {
  const StartConditions& s = h.start;
  json prefs = json::array();
  for (const PrefStore::Entry& e : s.prefs) {
    if (e.kind == PrefStore::Kind::Int)
      prefs.push_back({e.key, "int", static_cast<int32_t>(e.value)});
    else
      prefs.push_back({e.key, "float", float_json(static_cast<float>(e.value))});
  }
  json j = {{"content", s.content},
            {"scene", s.scene},
            {"handheld", s.handheld},
            {"developer", s.developer},
            {"net",
             {{"machine", s.machine_reachable},
              {"override", s.net_override ? json(*s.net_override) : json(nullptr)}}},
            {"ads", s.ads},
            {"wall_clock", s.wall_clock},
            {"utc_offset", s.utc_offset},
            {"prefs", prefs},
            {"from_frame", h.from_frame},
            {"checkpoint_every", h.checkpoint_every}};
  // The magic and version take a line of their own, so a reader can check them before any JSON.
  // parse_header takes just the second line.
  return std::string(kMagic) + " " + std::to_string(kVersion) + "\n" + json_text(j) + "\n";
}

std::string parse_header(std::string_view line, Header& out) {
  json j;
  if (!parse_json(line, j) || !j.is_object()) return "its start conditions are not a JSON object";
  // Gives null for a missing key or a wrong type, so one test below covers both. Asking for
  // number_float accepts any number, so a wall_clock of 5 passes as well as 5.5.
  auto need = [&](const char* key, json::value_t type) -> const json* {
    auto it = j.find(key);
    if (it == j.end()) return nullptr;
    bool number = type == json::value_t::number_float && it->is_number();
    bool whole = type == json::value_t::number_unsigned && it->is_number_unsigned();
    if (number || whole || it->type() == type) return &*it;
    return nullptr;
  };
  StartConditions& s = out.start;
  const json* content = need("content", json::value_t::string);
  const json* scene = need("scene", json::value_t::string);
  const json* handheld = need("handheld", json::value_t::boolean);
  const json* net = need("net", json::value_t::object);
  const json* ads = need("ads", json::value_t::object);
  const json* wall = need("wall_clock", json::value_t::number_float);
  const json* prefs = need("prefs", json::value_t::array);
  const json* from = need("from_frame", json::value_t::number_unsigned);
  const json* every = need("checkpoint_every", json::value_t::number_unsigned);
  if (!content || !scene || !handheld || !net || !ads || !wall || !prefs || !from || !every)
    return "its start conditions lack content, scene, handheld, net, ads, wall_clock, prefs, "
           "from_frame or checkpoint_every";
  s.content = content->get<std::string>();
  s.scene = scene->get<std::string>();
  if (s.scene.empty() || s.scene.size() > 256) return "its start scene is not a scene name";
  s.handheld = handheld->get<bool>();
  auto developer = j.find("developer");
  if (developer == j.end() || !developer->is_boolean()) return "its developer is not a bool";
  s.developer = developer->get<bool>();
  auto machine = net->find("machine");
  auto over = net->find("override");
  if (machine == net->end() || !machine->is_boolean() || over == net->end() ||
      !(over->is_null() || over->is_boolean()))
    return "its net is not {machine: bool, override: bool or null}";
  s.machine_reachable = machine->get<bool>();
  // Null and false differ: null means that no override was set, false that one was set to false.
  s.net_override = over->is_null() ? std::nullopt : std::optional<bool>(over->get<bool>());
  s.ads = *ads;
  s.wall_clock = wall->get<double>();
  if (!std::isfinite(s.wall_clock)) return "its wall_clock is not a number of seconds";
  auto offset = j.find("utc_offset");
  if (offset == j.end() || !offset->is_number_integer() || std::abs(offset->get<int64_t>()) > 86400)
    return "its utc_offset is not a whole number of seconds within a day";
  s.utc_offset = offset->get<int>();
  // The count is checked before the loop copies anything, so an oversized list is refused at once.
  if (prefs->size() > kMaxPrefs) return "its save file holds more entries than a recording may";
  s.prefs.clear();
  for (const json& e : *prefs) {
    // The order matters: the array and its size are confirmed before any element is indexed, and
    // the key's type before its length is read.
    if (!e.is_array() || e.size() != 3 || !e[0].is_string() || !e[1].is_string() ||
        e[0].get_ref<const std::string&>().size() > kMaxKey)
      return "a save file entry is not [key, \"int\" or \"float\", value]";
    PrefStore::Entry entry{e[0].get<std::string>(), PrefStore::Kind::Int, 0};
    const std::string& type = e[1].get_ref<const std::string&>();
    if (type == "int") {
      if (!e[2].is_number_integer() || e[2].get<int64_t>() < std::numeric_limits<int32_t>::min() ||
          e[2].get<int64_t>() > std::numeric_limits<int32_t>::max())
        return "the save file entry \"" + entry.key + "\" is not an int32";
      // A double holds every int32 exactly, so the stored value loses nothing.
      entry.value = static_cast<double>(e[2].get<int64_t>());
    } else if (type == "float") {
      float f = 0;
      if (!float_from_json(e[2], f))
        return "the save file entry \"" + entry.key + "\" is not a float";
      entry.kind = PrefStore::Kind::Float;
      entry.value = f;
    } else {
      return "the save file entry \"" + entry.key + "\" has the type \"" + type + "\"";
    }
    s.prefs.push_back(std::move(entry));
  }
  out.from_frame = from->get<uint64_t>();
  // Read at 64 bits and bounded before the narrowing to int, which could otherwise turn a huge
  // number into one that looks valid.
  uint64_t n = every->get<uint64_t>();
  if (n < 1 || n > 1'000'000) return "its checkpoint_every is not 1 to 1000000";
  out.checkpoint_every = static_cast<int>(n);
  return {};
}

// A press at x 12.5, y 40 with id 0 becomes "p d 0 12.5 40", and a key's release ends in 0.
std::string input_line(const InputEvent& e) {
  if (e.is_key) return std::string("k ") + key_name(e.key) + (e.down ? " 1\n" : " 0\n");
  return std::string("p ") + kind_letter(e.pointer.kind) + " " + std::to_string(e.pointer.id) +
         " " + num(e.pointer.position.x) + " " + num(e.pointer.position.y) + "\n";
}

std::string op_line(const json& command) { return "o " + json_text(command) + "\n"; }
std::string net_line(bool reachable) { return reachable ? "n 1\n" : "n 0\n"; }
std::string load_line(LoadView v) {
  return std::string("a ") + (v.parsed ? "1 " : "0 ") + num(v.progress) + "\n";
}
// A step of 1/60 s is written as 0.016666668, the shortest text for that float.
std::string frame_line(uint64_t frame, float dt) {
  return "f " + std::to_string(frame) + " " + num(dt) + "\n";
}
std::string end_line(uint64_t frame) { return "e " + std::to_string(frame) + "\n"; }

std::string checkpoint_text(const Checkpoint& c) {
  const StateSummary& s = c.state;
  // The parts must keep the order and number that parse_checkpoint expects, ten in all with the
  // scene last. The count is taken from the changes, so it matches the h lines that follow.
  std::string out = "c " + std::to_string(s.frame) + " " + hex64(s.total) + " " + hex64(s.store) +
                    " " + num(s.time) + " " + num(s.unscaled_time) + " " + num(s.time_scale) +
                    (c.full ? " full " : " delta ") + std::to_string(c.changes.size()) + " " +
                    json_text(s.scene) + "\n";
  for (const TableChange& t : c.changes)
    out += "h " + (t.hash ? hex32(*t.hash) : std::string("-")) + " " + json_text(t.path) + "\n";
  return out;
}

// Only the fields that belong to the entry's kind are written. An Entry that is used again keeps
// old values in the others, so read kind first, and nothing at all after an error.
std::string parse_line(std::string_view line, Entry& out) {
  if (line.size() < 2 || line[1] != ' ') return "an entry starts with a letter and a space";
  char tag = line[0];
  switch (tag) {
    case 'p':
      out.kind = Entry::Kind::Input;
      return parse_pointer(split(line, 5), out.input);
    case 'k':
      out.kind = Entry::Kind::Input;
      return parse_key(split(line, 3), out.input);
    case 'o':
      out.kind = Entry::Kind::Op;
      return parse_op(line.substr(2), out.op);
    case 'n':
      out.kind = Entry::Kind::Net;
      // Comparing the whole line refuses trailing text, including a carriage return.
      if (line != "n 0" && line != "n 1") return "a network entry is n 0|1";
      out.reachable = line == "n 1";
      return {};
    case 'a': {
      out.kind = Entry::Kind::Load;
      auto p = split(line, 3);
      // parse_finite comes before the range test, so progress is a real number by the time it is
      // compared with 0 and 1.
      if (p.size() != 3 || (p[1] != "0" && p[1] != "1") || !parse_finite(p[2], out.load.progress) ||
          out.load.progress < 0 || out.load.progress > 1)
        return "a background-load entry is a 0|1 PROGRESS";
      out.load.parsed = p[1] == "1";
      return {};
    }
    case 'f': {
      out.kind = Entry::Kind::Frame;
      auto p = split(line, 3);
      // Steps outside 0 to Engine::kMaxFrame are refused, both ends being allowed, so a replay
      // never gets a negative or overlong step from a frame entry.
      if (p.size() != 3 || !parse_number(p[1], out.frame) || !parse_finite(p[2], out.dt) ||
          out.dt < 0 || out.dt > Engine::kMaxFrame)
        return "a frame entry is f FRAME STEP, the step 0 to 0.1 s";
      return {};
    }
    case 'c':
      out.kind = Entry::Kind::Checkpoint;
      return parse_checkpoint(split(line, 10), out);
    case 'h':
      out.kind = Entry::Kind::Object;
      return parse_object(split(line, 3), out.object);
    case 'e':
      out.kind = Entry::Kind::End;
      if (!parse_number(line.substr(2), out.frame)) return "an end entry is e FRAME";
      return {};
    default:
      return std::string("unknown entry \"") + tag + "\"";
  }
}

}  // namespace kb::app::rec
