/*
 * Turns scene, prefab and asset JSON into a SceneData tree, checking structure, type names and
 * field names as it goes. SceneParse runs the work in stages: read the scene file, parse its
 * included files ahead into a shared cache, then let a Parser walk the JSON and fill the
 * SceneData. Bad content throws ContentError from any depth, and the public functions turn it into
 * an error string. Two process-wide caches, each under its own mutex, keep parsed files and
 * converted prefabs for as long as the files' time and size stay the same. load_prefab uses the
 * same Parser and caches for a single prefab.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "platform/engine/Json.h"
#include "platform/engine/SceneData.h"
#include "platform/engine/Workers.h"

namespace kb {
namespace {

using json = nlohmann::ordered_json;

// Thrown by the parsing helpers and caught at the public entry points; the message is already
// complete, with file and place.
struct ContentError {
  std::string message;
};

// An empty place means the document root, shown as "/". With place "/objects/0" the message reads
// "file: /objects/0: what".
[[noreturn]] void fail(const std::string& file, const std::string& where, const std::string& what) {
  throw ContentError{file + ": " + (where.empty() ? "/" : where) + ": " + what};
}

// Keys that authors may add as notes: "comment", or anything that starts with an underscore. An
// empty key is not ignored, so it is reported as unknown where keys are checked.
bool ignored_key(const std::string& k) { return k == "comment" || (!k.empty() && k[0] == '_'); }

std::string read_text(const std::filesystem::path& path, bool& ok) {
  // Binary mode keeps the bytes as they are on disk, so the byte offsets in parse errors match the
  // text. ok tells whether the file opened, which separates a missing file from an empty one.
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// file:line:col of a byte offset.
std::string place(const std::string& text, const std::string& file, size_t offset) {
  // Line and column both count from 1, and columns count bytes. For the text "{", newline, two
  // spaces, "x", offset 4 gives 2:3. An offset past the end is cut to the text's length.
  size_t line = 1, col = 1;
  size_t end = std::min(offset, text.size());
  for (size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return file + ":" + std::to_string(line) + ":" + std::to_string(col);
}

// Every way the text can fail to be JSON the parser can walk becomes a ContentError, so no
// load, on the main thread or a worker, ends the game over a bad file.
json parse_json(const std::string& text, const std::string& file) {
  // Depth is measured on the raw text before parsing, so a tree that the recursive walks below
  // could not handle is never built.
  if (size_t at = find_too_deep(text); at != std::string::npos)
    throw ContentError{place(text, file, at) + ": nested deeper than " +
                       std::to_string(kMaxJsonDepth) + " levels"};
  try {
    return json::parse(text);
  } catch (const json::parse_error& e) {
    std::string what = e.what();
    // nlohmann prefixes "[json.exception.parse_error.101] parse error at line ..., column ...: "
    if (auto p = what.find(": "); p != std::string::npos) what = what.substr(p + 2);
    // e.byte counts from 1 while place() wants an offset from 0, so byte 5 becomes offset 4. Zero
    // is kept as it is, since subtracting from it would wrap around to a huge offset.
    throw ContentError{place(text, file, e.byte == 0 ? 0 : e.byte - 1) +
                       ": malformed JSON: " + what};
  } catch (const json::exception& e) {  // a number past the double range
    std::string what = e.what();
    // These errors carry no byte position, so only the library's bracketed prefix is cut off and
    // the file is named alone.
    if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
    throw ContentError{file + ": malformed JSON: " + what};
  }
}

// Included files (prefabs, asset files) parsed once and kept while they stay unchanged on
// disk, so reloading a scene (a restart, a skip) does not parse its level files again.
// Loads may run on a worker thread, hence the lock.
// A file as it was when read: it is unchanged while its time and size are.
struct Stamp {
  // The path as given by path.string(); included_cache uses the same text as its key.
  std::string path;
  std::filesystem::file_time_type time;
  uintmax_t size = 0;
};

// The error_code overloads make a missing file a plain false and not an exception. On false, out
// may be partly written and must not be used.
bool stamp_of(const std::filesystem::path& path, Stamp& out) {
  std::error_code ec;
  out.time = std::filesystem::last_write_time(path, ec);
  if (ec) return false;
  out.size = std::filesystem::file_size(path, ec);
  if (ec) return false;
  out.path = path.string();
  return true;
}

// A file that has vanished counts as changed. One changed file is enough to make the whole list
// stale.
bool unchanged(const std::vector<Stamp>& stamps) {
  Stamp now;
  for (const Stamp& s : stamps)
    if (!stamp_of(s.path, now) || now.time != s.time || now.size != s.size) return false;
  return true;
}

struct IncludedEntry {
  Stamp stamp;
  // Shared and const: a walk can go on reading this tree after the cache has replaced or dropped
  // its entry.
  std::shared_ptr<const json> root;
};
// Guards included_cache. It is held for look-ups and stores only, not while a file is read or
// parsed.
std::mutex included_mutex;
std::map<std::string, IncludedEntry> included_cache;

std::shared_ptr<const json> included_file(const std::filesystem::path& path,
                                          const std::string& shown, Stamp* read = nullptr) {
  auto& mutex = included_mutex;
  auto& cache = included_cache;
  // The stamp is taken before the text is read. If the file is rewritten in between, the entry
  // carries the older stamp, and the next look-up sees the difference and reads again.
  Stamp stamp;
  if (!stamp_of(path, stamp)) return nullptr;
  if (read) *read = stamp;
  {
    // A hit needs both time and size to match; otherwise the file is parsed again and the old
    // entry overwritten below.
    std::lock_guard lock(mutex);
    auto it = cache.find(stamp.path);
    if (it != cache.end() && it->second.stamp.time == stamp.time &&
        it->second.stamp.size == stamp.size)
      return it->second.root;
  }
  bool ok = false;
  std::string text = read_text(path, ok);
  if (!ok) return nullptr;
  // Parsing happens outside the lock so that several workers can parse different files at once.
  // Two threads after the same file may both parse it; the later store wins and both trees stay
  // valid. A parse error throws here, so a bad file is never cached.
  auto root = std::make_shared<const json>(parse_json(text, shown));
  std::lock_guard lock(mutex);
  cache[stamp.path] = {stamp, root};
  return root;
}

// A prefab file's objects after conversion, kept while the files they were made from are
// unchanged, so a reload does not convert the same JSON again. Assets are made afresh for
// every load, so the prefab files among them that declare assets are listed to be read
// again into each scene that includes the prefab.
struct ConvertedPrefab {
  // Never changed after conversion. Scenes take copies of it, and a PrefabData made from it shares
  // it.
  std::shared_ptr<const ObjectData> object;
  std::vector<std::string> asset_files;  // content-relative, in reading order
  std::vector<Stamp> stamps;             // every file read for it
  int depth = 0;                         // levels of objects, its root the first
  // Set by load_prefab when this prefab is first asked for as an asset, null until then. Read and
  // written under converted_mutex.
  std::shared_ptr<const PrefabData> as_asset;
};

// A lone object has depth 1; a root with a child that has a child of its own has depth 3.
int depth_of(const ObjectData& o) {
  int deepest = 0;
  for (auto& c : o.children) deepest = std::max(deepest, depth_of(c));
  return deepest + 1;
}
// Guards converted_cache and also the as_asset member of the entries in it.
std::mutex converted_mutex;
std::map<std::string, std::shared_ptr<ConvertedPrefab>> converted_cache;

std::shared_ptr<ConvertedPrefab> converted(const std::string& path) {
  std::shared_ptr<ConvertedPrefab> found;
  {
    std::lock_guard lock(converted_mutex);
    auto it = converted_cache.find(path);
    if (it == converted_cache.end()) return nullptr;
    found = it->second;
  }
  // The disk is checked after the lock is released, so slow file access does not hold up other
  // loads. A stale entry is left in the map; prefab_file overwrites it once the prefab has been
  // converted again.
  return unchanged(found->stamps) ? found : nullptr;
}

// Collects the prefab paths a scene includes directly.
// Parsed text never nests past kMaxJsonDepth; the bound keeps the walk safe on any tree.
void collect_includes(const json& j, std::vector<std::string>& out, int depth = 0) {
  if (depth >= kMaxJsonDepth) return;
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      // Matches a string under "include" at any level, without asking whether it stands in an
      // object description. A wrong match does no harm: it only gets a file parsed ahead, and
      // errors there are dropped.
      if (it.key() == "include" && it.value().is_string())
        out.push_back(it.value().get<std::string>());
      else
        collect_includes(it.value(), out, depth + 1);
    }
  } else if (j.is_array()) {
    for (auto& e : j) collect_includes(e, out, depth + 1);
  }
}

// State of one parse into one SceneData. A ContentError can leave recording_ and stack_ with
// entries still pushed, so a Parser that has thrown must be dropped, as its callers do by keeping
// it local to the try block.
class Parser {
 public:
  // out is held by reference and must outlive the parser.
  Parser(std::filesystem::path content_dir, SceneData& out)
      : dir_(std::move(content_dir)), out_(out) {}

  // Goes over the keys twice: first the asset blocks and the check for unknown keys, then the
  // objects. So the scene's own assets are registered before any prefab's, wherever "objects"
  // stands in the file. A scene without "objects" is valid and has no roots.
  void scene(const json& root, const std::string& file) {
    if (!root.is_object()) fail(file, "", "a scene file holds a JSON object");
    for (auto it = root.begin(); it != root.end(); ++it) {
      const std::string& k = it.key();
      if (ignored_key(k) || k == "name") continue;
      if (k == "assets")
        assets(it.value(), file, "/assets");
      else if (k == "include_assets")
        include_assets(it.value(), file, "/include_assets");
      else if (k != "objects")
        fail(file, "/" + k, "unknown key '" + k + "'");
    }
    if (root.contains("objects")) {
      const json& objs = root["objects"];
      if (!objs.is_array()) fail(file, "/objects", "expected an array of objects");
      out_.roots.reserve(objs.size());
      for (size_t i = 0; i < objs.size(); ++i) {
        out_.roots.push_back(object(objs[i], file, "/objects/" + std::to_string(i)));
        // The walk covers the second half of the progress range: with 4 root objects, finishing
        // the first gives 0.5 + 0.5 * 1/4 = 0.625.
        if (progress_) *progress_ = 0.5f + 0.5f * float(i + 1) / float(objs.size());
      }
      unique_names(out_.roots, file, "/objects", "the scene");
    }
    // Done last because a material may name a texture that is declared later, even in a prefab
    // file reached only through the objects.
    resolve_material_textures();
  }

  std::atomic<float>* progress_ = nullptr;

  // A prefab file's converted objects: made in this parse, kept from an earlier one
  // (its asset blocks read again into this scene), or converted now.
  std::shared_ptr<ConvertedPrefab> prefab_file(const std::string& rel, const std::string& file,
                                               const std::string& where) {
    // stack_ lists the prefabs whose objects are being converted. Meeting one again is a cycle:
    // with "a" and "b" on the stack, including "a" reports 'a' -> 'b' -> 'a'. Checking this first
    // names the loop, where recursion would end in the less helpful depth error.
    if (auto in = std::find(stack_.begin(), stack_.end(), rel); in != stack_.end()) {
      if (in + 1 == stack_.end()) fail(file, where, "prefab '" + rel + "' includes itself");
      std::string chain;
      for (auto it = in; it != stack_.end(); ++it) chain += "'" + *it + "' -> ";
      fail(file, where, "prefabs include each other: " + chain + "'" + rel + "'");
    }
    std::shared_ptr<ConvertedPrefab> entry;
    // Already used in this parse, so its assets are in the scene's table and need no second
    // reading.
    if (auto here = cache_.find(rel); here != cache_.end()) {
      entry = here->second;
    } else if ((entry = converted((dir_ / rel).string()))) {
      // The kept objects are reused, but this scene's table does not have the prefab's assets yet.
      // The list also names the prefabs nested inside it.
      for (const std::string& f : entry->asset_files) prefab_assets(f);
      cache_.emplace(rel, entry);
    } else {
      // Converting it notes its files for the prefabs around it as it goes.
      entry = convert_prefab(rel, file, where);
      cache_.emplace(rel, entry);
      // Only a finished conversion gets here, since a failure throws earlier. The shared map is
      // keyed by full path and cache_ by the relative one, so different content directories do not
      // mix.
      std::lock_guard lock(converted_mutex);
      converted_cache[(dir_ / rel).string()] = entry;
      // The depth check and the notes below are for reused entries. During a conversion object()
      // checks the depth itself and read_included() notes the files.
      return entry;
    }
    // Kept objects are not walked again: their nesting counts from here as it did then.
    if (object_depth_ + entry->depth > kMaxJsonDepth)
      fail(file, where, "objects nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    // A reused prefab becomes part of the prefabs around it, so they take over its files: a later
    // change to an inner file must make the outer ones stale too. A stamp may be listed twice,
    // which only means it is checked twice.
    for (ConvertedPrefab* r : recording_) {
      r->stamps.insert(r->stamps.end(), entry->stamps.begin(), entry->stamps.end());
      r->asset_files.insert(r->asset_files.end(), entry->asset_files.begin(),
                            entry->asset_files.end());
    }
    return entry;
  }

  // Material textures named by the assets read so far.
  void resolve_material_textures() {
    // Looks only in the assets of this parse. The noted file and place make the error point at the
    // material's "texture" key. The list is emptied at the end, so a texture is not resolved
    // twice.
    for (auto& p : pending_textures_) {
      auto t = out_.assets.find(AssetKind::Texture, p.texture);
      if (!t) fail(p.file, p.where, "no texture named '" + p.texture + "'");
      p.material->texture = std::static_pointer_cast<Texture>(t);
    }
    pending_textures_.clear();
  }

 private:
  // Converts one object and, by recursion, its children. With "include" it starts from a copy of
  // the prefab's tree, and the remaining keys change or extend that copy.
  ObjectData object(const json& j, const std::string& file, const std::string& where) {
    if (!j.is_object()) fail(file, where, "expected an object");
    // Includes chain files together, so one file's bound on nesting is not enough here.
    if (object_depth_ >= kMaxJsonDepth)
      fail(file, where, "objects nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    ++object_depth_;
    // Lowers the depth again however the function is left, including by an exception.
    struct Leave {
      int& depth;
      ~Leave() { --depth; }
    } leave{object_depth_};
    ObjectData o;
    if (j.contains("include")) {
      // Handled before the loop wherever the key stands in the JSON; otherwise copying the prefab
      // would wipe out a name or position already read.
      if (!j["include"].is_string()) fail(file, where + "/include", "expected a prefab path");
      o = prefab(j["include"].get<std::string>(), file, where + "/include");
      o.frame_root = true;
    }
    // Keys are taken in file order. Plain values replace the prefab's, while components and
    // children are added after the ones it brought. A "rect" is put at the front of the components
    // even when it is written last.
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      const json& v = it.value();
      std::string at = where + "/" + k;
      if (ignored_key(k) || k == "include") continue;
      if (k == "name")
        o.name = str(v, file, at);
      else if (k == "tag")
        o.tag = str(v, file, at);
      else if (k == "active")
        o.active = boolean(v, file, at);
      else if (k == "position")
        o.position = coordinates(v, file, at);
      else if (k == "rotation")
        o.rotation = vec3(v, file, at);
      else if (k == "scale")
        o.scale = coordinates(v, file, at);
      else if (k == "rect")
        o.components.insert(o.components.begin(), rect(v, file, at));
      else if (k == "components") {
        if (!v.is_array()) fail(file, at, "expected an array of components");
        for (size_t i = 0; i < v.size(); ++i)
          o.components.push_back(component(v[i], file, at + "/" + std::to_string(i)));
      } else if (k == "children") {
        if (!v.is_array()) fail(file, at, "expected an array of objects");
        for (size_t i = 0; i < v.size(); ++i)
          o.children.push_back(object(v[i], file, at + "/" + std::to_string(i)));
      } else if (k == "set") {
        if (!j.contains("include"))
          fail(file, at, "'set' changes an included prefab; there is none");
        // Sees the components present at this moment: the prefab's, plus those added by keys that
        // stand earlier in this object.
        set_fields(o, v, file, at);
      } else {
        fail(file, at, "unknown key '" + k + "'");
      }
    }
    // Checked after the merge, so an including object may leave out the name and keep the one from
    // its prefab.
    if (o.name.empty()) fail(file, where, "an object needs a name");
    // Covers prefab children and added ones together: a child added here may not reuse the name of
    // one the prefab already has.
    unique_names(o.children, file, where + "/children", "'" + o.name + "'");
    ++out_.object_count;
    return o;
  }

  ObjectData prefab(const std::string& rel, const std::string& file, const std::string& where) {
    // The reference stays valid after the returned pointer is gone, because cache_ holds the entry
    // for as long as the parser lives. Returning by value makes the copy that the caller is free
    // to change.
    const ObjectData& o = *prefab_file(rel, file, where)->object;
    out_.object_count += count(o);
    return o;
  }

  // The name shown in errors, with forward slashes and without the real directory: "levels/a.json"
  // becomes "content/levels/a.json".
  static std::string content_name(const std::string& rel) {
    return (std::filesystem::path("content") / rel).generic_string();
  }

  // Reads an included file, noting it for the prefabs being converted.
  std::shared_ptr<const json> read_included(const std::string& rel) {
    Stamp stamp;
    std::shared_ptr<const json> parsed = included_file(dir_ / rel, content_name(rel), &stamp);
    // Noted for all prefabs being converted, not just the innermost, since the outer trees hold
    // copies of what is read here.
    if (parsed)
      for (ConvertedPrefab* r : recording_) r->stamps.push_back(stamp);
    return parsed;
  }

  std::shared_ptr<ConvertedPrefab> convert_prefab(const std::string& rel, const std::string& file,
                                                  const std::string& where) {
    auto entry = std::make_shared<ConvertedPrefab>();
    // Pushed before the file is read, so that the prefab's own stamp lands in its list. The raw
    // pointer is good because entry lives until the matching pop.
    recording_.push_back(entry.get());
    std::string pfile = content_name(rel);
    std::shared_ptr<const json> parsed = read_included(rel);
    if (!parsed) fail(file, where, "no prefab file '" + rel + "'");
    const json& root = *parsed;
    if (!root.is_object() || !root.contains("object"))
      fail(pfile, "", "a prefab file holds {\"object\": {...}}");
    // Remembers that this file declares assets, so that a later scene reusing the converted
    // objects reads those blocks again.
    if (root.contains("assets") || root.contains("include_assets"))
      for (ConvertedPrefab* r : recording_) r->asset_files.push_back(rel);
    file_assets(root, pfile, true);
    stack_.push_back(rel);
    size_t before = out_.object_count;
    // Places inside the prefab are reported against its own file, not the file that includes it.
    entry->object = std::make_shared<const ObjectData>(object(root["object"], pfile, "/object"));
    // Stored so that a reuse deeper in some scene can be checked against the limit without walking
    // the tree.
    entry->depth = depth_of(*entry->object);
    out_.object_count = before;  // counted by the caller, as for a kept one
    stack_.pop_back();
    recording_.pop_back();
    return entry;
  }

  // The assets of a prefab or asset file: every key but a prefab's object.
  void file_assets(const json& root, const std::string& file, bool prefab) {
    // With prefab true the "object" key is left for the caller; in a plain asset file it is an
    // unknown key and fails.
    for (auto it = root.begin(); it != root.end(); ++it) {
      if (ignored_key(it.key()) || (prefab && it.key() == "object")) continue;
      if (it.key() == "assets")
        assets(it.value(), file, "/assets");
      else if (it.key() == "include_assets")
        include_assets(it.value(), file, "/include_assets");
      else
        fail(file, "/" + it.key(), "unknown key '" + it.key() + "'");
    }
  }
  // Used for a kept prefab, whose objects need no second conversion. When two kept prefabs share a
  // nested one, its file is read twice here; new_asset() sees the same origin and the second
  // reading adds nothing.
  void prefab_assets(const std::string& rel) {
    std::shared_ptr<const json> parsed = read_included(rel);
    if (!parsed) fail(content_name(rel), "", "the prefab file cannot be read");
    file_assets(*parsed, content_name(rel), true);
  }

  static size_t count(const ObjectData& o) {
    size_t n = 1;
    for (auto& c : o.children) n += count(c);
    return n;
  }

  // Changes components on the included prefab's root only; its children are out of reach here.
  void set_fields(ObjectData& o, const json& v, const std::string& file, const std::string& at) {
    if (!v.is_object()) fail(file, at, "expected {\"Type\": {\"field\": value}}");
    for (auto it = v.begin(); it != v.end(); ++it) {
      std::string cat = at + "/" + it.key();
      ComponentData* target = nullptr;
      // The first component of that type is taken. If the object has two of the same type, the
      // second cannot be changed this way.
      for (auto& c : o.components)
        if (c.type->name == it.key()) {
          target = &c;
          break;
        }
      if (!target) fail(file, cat, "the prefab has no " + it.key() + " component");
      if (!it.value().is_object()) fail(file, cat, "expected {\"field\": value}");
      for (auto f = it.value().begin(); f != it.value().end(); ++f) {
        // "enabled" belongs to the component itself and is not a described field, so it does not
        // go through add_field().
        if (f.key() == "enabled") {
          target->enabled = boolean(f.value(), file, cat + "/enabled");
          continue;
        }
        add_field(*target, f.key(), f.value(), file, cat + "/" + f.key());
      }
    }
  }

  ComponentData component(const json& j, const std::string& file, const std::string& where) {
    if (!j.is_object()) fail(file, where, "expected a component object");
    // The type is looked up ahead of the loop because field names can only be checked against it,
    // and "type" need not be the first key.
    if (!j.contains("type") || !j["type"].is_string())
      fail(file, where, "a component needs a \"type\"");
    std::string type = j["type"].get<std::string>();
    ComponentData c;
    c.type = TypeRegistry::find(type);
    if (!c.type) fail(file, where + "/type", "unknown component type '" + type + "'");
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      if (k == "type" || ignored_key(k)) continue;
      if (k == "enabled") {
        c.enabled = boolean(it.value(), file, where + "/enabled");
        continue;
      }
      add_field(c, k, it.value(), file, where + "/" + k);
    }
    return c;
  }

  // Only the field's name is checked against the type here. The value is stored together with its
  // file and place, so an error found when it is set on a live component can still name where it
  // was written.
  void add_field(ComponentData& c, const std::string& name, const json& v, const std::string& file,
                 const std::string& where) {
    const FieldInfo* f = c.type->field(name);
    if (!f) fail(file, where, "unknown field '" + name + "' of " + c.type->name);
    for (auto& existing : c.fields)
      if (existing.field == f) {
        // A repeated field replaces the earlier value, so each field appears once. If a prefab
        // gives 3 and "set" gives 5, one entry with 5 remains, in its old position and with the
        // place of the "set".
        existing.value = from_json(v);
        existing.where = std::make_shared<const std::string>(file + ": " + where);
        return;
      }
    c.fields.push_back({f, from_json(v), std::make_shared<const std::string>(file + ": " + where)});
  }

  // "rect" is a shorthand: it is rewritten as an ordinary RectTransform component and goes through
  // the same checks.
  ComponentData rect(const json& j, const std::string& file, const std::string& where) {
    if (!j.is_object()) fail(file, where, "expected a rect object");
    json fields = json::object();
    fields["type"] = "RectTransform";
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() == "anchor") {
        // One anchor stands for both corners: [0.5, 1] becomes anchor_min [0.5, 1] and anchor_max
        // [0.5, 1]. An "anchor_min" written after it replaces that half.
        fields["anchor_min"] = it.value();
        fields["anchor_max"] = it.value();
      } else {
        fields[it.key()] = it.value();
      }
    }
    return component(fields, file, where);
  }

  void unique_names(const std::vector<ObjectData>& kids, const std::string& file,
                    const std::string& where, const std::string& owner) {
    // The views point into the names in kids, which is not changed while the set lives. The error
    // gives the index of the later twin: for A, B, A it is 2.
    std::set<std::string_view> seen;
    for (size_t i = 0; i < kids.size(); ++i)
      if (!seen.insert(kids[i].name).second)
        fail(file, where + "/" + std::to_string(i),
             "two children of " + owner + " are named '" + kids[i].name + "'");
  }

  // ---- assets ----
  void include_assets(const json& v, const std::string& file, const std::string& where) {
    if (!v.is_array()) fail(file, where, "expected an array of asset file paths");
    for (size_t i = 0; i < v.size(); ++i) {
      std::string at = where + "/" + std::to_string(i);
      std::string rel = str(v[i], file, at);
      if (asset_files_.count(rel)) continue;
      // Marked before the file is read, so asset files that include each other come to an end: the
      // second visit is skipped above.
      asset_files_.insert(rel);
      std::string afile = content_name(rel);
      std::shared_ptr<const json> parsed = read_included(rel);
      if (!parsed) fail(file, at, "no asset file '" + rel + "'");
      const json& root = *parsed;
      if (!root.is_object()) fail(afile, "", "an asset file holds {\"assets\": {...}}");
      file_assets(root, afile, false);
    }
  }

  void assets(const json& v, const std::string& file, const std::string& where) {
    if (!v.is_object())
      fail(file, where,
           "expected {\"materials\": ..., \"textures\": ..., \"clips\": ..., \"models\": ...}");
    for (auto it = v.begin(); it != v.end(); ++it) {
      std::string at = where + "/" + it.key();
      if (ignored_key(it.key())) continue;
      if (!it.value().is_object()) fail(file, at, "expected an object of named assets");
      // Inside a group each key is an asset's name, so "comment" or a leading underscore has no
      // special meaning at this level.
      for (auto a = it.value().begin(); a != it.value().end(); ++a) {
        std::string aat = at + "/" + a.key();
        if (!a.value().is_object()) fail(file, aat, "expected an asset description");
        if (it.key() == "materials")
          material(a.key(), a.value(), file, aat);
        else if (it.key() == "textures")
          texture(a.key(), a.value(), file, aat);
        else if (it.key() == "clips")
          clip(a.key(), a.value(), file, aat);
        else if (it.key() == "models")
          model(a.key(), a.value(), file, aat);
        else if (it.key() == "prefabs")
          prefab_asset(a.key(), a.value(), file, aat);
        else
          fail(file, at, "unknown asset group '" + it.key() + "'");
      }
    }
  }

  // Creates an empty asset and enters it in the table of its kind. Null means this file has
  // already declared that name, and the caller then skips the description. The same name from
  // another file is an error, but a texture and a material may share a name because the kind is
  // part of the key.
  template <class A>
  std::shared_ptr<A> new_asset(const std::string& name, const std::string& file,
                               const std::string& where) {
    auto& table = out_.assets.items[static_cast<int>(A::kKind)];
    auto key = std::make_pair(static_cast<int>(A::kKind), name);
    if (auto it = asset_origin_.find(key); it != asset_origin_.end()) {
      if (it->second == file) return nullptr;  // the same file included twice
      fail(file, where,
           std::string(asset_kind_name(A::kKind)) + " '" + name + "' is also defined in " +
               it->second);
    }
    asset_origin_[key] = file;
    auto a = std::make_shared<A>(name);
    table[name] = a;
    return a;
  }

  void texture(const std::string& name, const json& j, const std::string& file,
               const std::string& where) {
    auto t = new_asset<Texture>(name, file, where);
    if (!t) return;
    for (auto it = j.begin(); it != j.end(); ++it) {
      std::string at = where + "/" + it.key();
      const std::string& k = it.key();
      if (ignored_key(k)) continue;
      if (k == "file")
        t->file = str(it.value(), file, at);
      else if (k == "generator")
        t->generator = str(it.value(), file, at);
      else if (k == "color_a")
        t->color_a = color(it.value(), file, at);
      else if (k == "color_b")
        t->color_b = color(it.value(), file, at);
      else if (k == "width")
        t->width = integer(it.value(), file, at);
      else if (k == "height")
        t->height = integer(it.value(), file, at);
      else if (k == "scale")
        t->scale = number(it.value(), file, at);
      else
        fail(file, at, "unknown texture key '" + k + "'");
    }
    // At least one source is required; giving both is accepted.
    if (t->file.empty() && t->generator.empty())
      fail(file, where, "a texture needs a \"file\" or a \"generator\"");
  }

  void material(const std::string& name, const json& j, const std::string& file,
                const std::string& where) {
    auto m = new_asset<Material>(name, file, where);
    if (!m) return;
    for (auto it = j.begin(); it != j.end(); ++it) {
      std::string at = where + "/" + it.key();
      const std::string& k = it.key();
      if (ignored_key(k)) continue;
      // A texture name is only noted here, as the texture itself may not have been read yet;
      // resolve_material_textures() fills in the pointer.
      if (k == "color")
        m->color = color(it.value(), file, at);
      else if (k == "texture")
        pending_textures_.push_back({m, str(it.value(), file, at), file, at});
      else if (k == "texture_scale") {
        Vec3 v{};
        if (!it.value().is_array() || it.value().size() != 2) fail(file, at, "expected [x, y]");
        v.x = number(it.value()[0], file, at);
        v.y = number(it.value()[1], file, at);
        m->texture_scale = {v.x, v.y};
      } else if (k == "unlit")
        m->unlit = boolean(it.value(), file, at);
      else if (k == "emission")
        m->emission = number(it.value(), file, at);
      else
        fail(file, at, "unknown material key '" + k + "'");
    }
    // Copied after the loop so that it holds the final color, or the default when the description
    // gives none.
    m->authored_color = m->color;
    m->declared_in = file;
  }

  void clip(const std::string& name, const json& j, const std::string& file,
            const std::string& where) {
    auto c = new_asset<AudioClip>(name, file, where);
    if (!c) return;
    for (auto it = j.begin(); it != j.end(); ++it) {
      std::string at = where + "/" + it.key();
      const std::string& k = it.key();
      if (ignored_key(k)) continue;
      if (k == "synth")
        c->synth = str(it.value(), file, at);
      else if (k == "frequency")
        c->frequency = number(it.value(), file, at);
      else if (k == "duration")
        c->duration = number(it.value(), file, at);
      else if (k == "volume")
        c->volume = number(it.value(), file, at);
      else if (k == "tempo")
        c->tempo = number(it.value(), file, at);
      else if (k == "notes") {
        if (!it.value().is_array()) fail(file, at, "expected an array of pitches");
        for (auto& n : it.value()) c->notes.push_back(number(n, file, at));
      } else {
        fail(file, at, "unknown clip key '" + k + "'");
      }
    }
    // The one required key; the others keep their defaults when left out.
    if (c->synth.empty()) fail(file, where, "a clip needs a \"synth\"");
  }

  void model(const std::string& name, const json& j, const std::string& file,
             const std::string& where) {
    auto m = new_asset<Model>(name, file, where);
    if (!m) return;
    for (auto it = j.begin(); it != j.end(); ++it) {
      std::string at = where + "/" + it.key();
      const std::string& k = it.key();
      if (ignored_key(k)) continue;
      if (k == "vertices") {
        if (!it.value().is_array()) fail(file, at, "expected an array of [x, y, z]");
        // The size is checked before anything is copied, so an oversized list is refused at once.
        if (it.value().size() > Model::kMaxVertices)
          fail(file, at, "more than " + std::to_string(Model::kMaxVertices) + " vertices");
        for (size_t i = 0; i < it.value().size(); ++i) {
          const json& v = it.value()[i];
          std::string vat = at + "/" + std::to_string(i);
          if (!v.is_array() || v.size() != 3) fail(file, vat, "expected [x, y, z]");
          m->vertices.push_back(
              {number(v[0], file, vat), number(v[1], file, vat), number(v[2], file, vat)});
        }
      } else if (k == "faces") {
        if (!it.value().is_array()) fail(file, at, "expected an array of faces");
        // Runs over all faces together: a face of 4 corners and one of 3 make 7. It is compared
        // with the limit before the face is copied.
        size_t corners = 0;
        for (size_t i = 0; i < it.value().size(); ++i) {
          const json& f = it.value()[i];
          std::string fat = at + "/" + std::to_string(i);
          if (!f.is_array() || f.size() < 3) fail(file, fat, "a face needs 3 or more corners");
          corners += f.size();
          if (corners > Model::kMaxCorners)
            fail(file, fat, "more than " + std::to_string(Model::kMaxCorners) + " corners");
          std::vector<uint16_t> face;
          for (const json& c : f) {
            // The range is tested in 64 bits before the cast to 16, so a negative corner is
            // refused and cannot wrap into a large index.
            if (!c.is_number_integer() || c.get<int64_t>() < 0 ||
                c.get<int64_t>() >= static_cast<int64_t>(Model::kMaxVertices))
              fail(file, fat, "a corner is a vertex number");
            face.push_back(static_cast<uint16_t>(c.get<int64_t>()));
          }
          m->faces.push_back(std::move(face));
        }
      } else {
        fail(file, at, "unknown model key '" + k + "'");
      }
    }
    // Corners are compared with the real vertex count only now, because "faces" may stand before
    // "vertices" in the file. With 4 vertices the corners 0 to 3 are valid, and 4 fails as "vertex
    // 4 of 4".
    for (size_t i = 0; i < m->faces.size(); ++i)
      for (uint16_t c : m->faces[i])
        if (c >= m->vertices.size())
          fail(file, where + "/faces/" + std::to_string(i),
               "vertex " + std::to_string(c) + " of " + std::to_string(m->vertices.size()));
  }

  // {"file": "levels/level_00.json"}: read when first copied (here only its presence is
  // checked); {"object": OBJECT}: written here, parsed with the scene.
  void prefab_asset(const std::string& name, const json& j, const std::string& file,
                    const std::string& where) {
    auto p = new_asset<Prefab>(name, file, where);
    if (!p) return;
    p->declared_in = file;
    p->declared_at = where;
    for (auto it = j.begin(); it != j.end(); ++it) {
      std::string at = where + "/" + it.key();
      const std::string& k = it.key();
      if (ignored_key(k)) continue;
      if (k == "file") {
        p->file = str(it.value(), file, at);
        // Only looks whether the file is there; its content is not parsed until load_prefab() is
        // called for it.
        if (!std::filesystem::is_regular_file(dir_ / p->file))
          fail(file, at, "no prefab file '" + p->file + "'");
      } else if (k == "object") {
        size_t before = out_.object_count;
        // Its asset table stays empty. Assets declared by prefabs that the written object includes
        // go into the scene's own table, like those of any other include.
        auto data = std::make_shared<PrefabData>();
        data->root = std::make_shared<const ObjectData>(object(it.value(), file, at));
        out_.object_count = before;  // built only when copied
        p->written = std::move(data);
      } else {
        fail(file, at, "unknown prefab key '" + k + "'");
      }
    }
    // True when both sides agree. With neither key, both are true; with both keys, both are false;
    // either way it fails. Exactly one source makes them differ and passes.
    if (p->file.empty() == !p->written)
      fail(file, where, "a prefab needs a \"file\" or an \"object\", not both");
  }

  // ---- plain values ----
  static std::string str(const json& v, const std::string& file, const std::string& at) {
    if (!v.is_string()) fail(file, at, std::string("expected a string, got ") + v.type_name());
    return v.get<std::string>();
  }
  static bool boolean(const json& v, const std::string& file, const std::string& at) {
    if (!v.is_boolean()) fail(file, at, std::string("expected a bool, got ") + v.type_name());
    return v.get<bool>();
  }
  static float number(const json& v, const std::string& file, const std::string& at) {
    if (!v.is_number()) fail(file, at, std::string("expected a number, got ") + v.type_name());
    float f = 0;
    // convert() returns an error text, empty on success, which is reported at this value's place.
    if (auto e = field_detail::convert(from_json(v), f); !e.empty()) fail(file, at, e);
    return f;
  }
  static int integer(const json& v, const std::string& file, const std::string& at) {
    // A whole number written with a decimal point, such as 64.0, is a float to the JSON library
    // and is refused.
    if (!v.is_number_integer())
      fail(file, at, std::string("expected an integer, got ") + v.type_name());
    return v.get<int>();
  }
  static Vec3 vec3(const json& v, const std::string& file, const std::string& at) {
    // Exactly three numbers. An error in one of them names the whole vector's place, not the
    // element.
    if (!v.is_array() || v.size() != 3) fail(file, at, "expected [x, y, z]");
    return {number(v[0], file, at), number(v[1], file, at), number(v[2], file, at)};
  }
  // Positions and scales: within kMaxCoordinate of zero, where the physics stays exact enough.
  static Vec3 coordinates(const json& v, const std::string& file, const std::string& at) {
    Vec3 p = vec3(v, file, at);
    // The limit itself is allowed. The comparison is negated so that a NaN, for which it is false,
    // fails as well.
    for (float c : {p.x, p.y, p.z})
      if (!(std::fabs(c) <= kMaxCoordinate))
        fail(file, at, "a coordinate beyond " + std::to_string(int(kMaxCoordinate)) + " m");
    return p;
  }
  static Color color(const json& v, const std::string& file, const std::string& at) {
    Color c;
    if (auto e = field_detail::convert(from_json(v), c); !e.empty()) fail(file, at, e);
    return c;
  }

  // A material waiting for its texture, with the place to blame if no such texture turns up.
  struct PendingTexture {
    std::shared_ptr<Material> material;
    std::string texture, file, where;
  };

  std::filesystem::path dir_;
  SceneData& out_;
  // Prefabs used in this parse by relative path; it also keeps their trees alive while copies are
  // being made.
  std::map<std::string, std::shared_ptr<ConvertedPrefab>> cache_;
  std::vector<ConvertedPrefab*> recording_;  // prefabs being converted, outermost first
  std::vector<std::string> stack_;           // prefabs being read, outermost first
  // Counts across included files, which the nesting limit on a single file's text cannot do.
  int object_depth_ = 0;
  std::set<std::string> asset_files_;
  // From asset kind and name to the file that declared it; new_asset() uses it to tell a repeated
  // include from a real clash.
  std::map<std::pair<int, std::string>, std::string> asset_origin_;
  std::vector<PendingTexture> pending_textures_;
};

}  // namespace

void clear_content_cache() {
  {
    // The two locks are taken one after the other, never together. A load in progress keeps the
    // trees it holds through its own shared pointers.
    std::lock_guard lock(included_mutex);
    included_cache.clear();
  }
  std::lock_guard lock(converted_mutex);
  converted_cache.clear();
}

std::shared_ptr<const PrefabData> load_prefab(const std::filesystem::path& content_dir,
                                              const Prefab& prefab, std::string& error) {
  // A prefab written inside a scene or asset file was converted with that file, so there is
  // nothing to read.
  if (prefab.written) return prefab.written;
  // Must be formed the same way as the key in prefab_file(), or kept entries would not be found.
  std::string key = (content_dir / prefab.file).string();
  if (auto entry = converted(key)) {
    std::lock_guard lock(converted_mutex);
    // Null here means the prefab has so far been used only as an include. The parser below then
    // reuses its objects and reads just its assets.
    if (entry->as_asset) return entry->as_asset;
  }
  // Its own assets, if any, are made once here and shared by its copies.
  SceneData scratch;
  try {
    Parser p(content_dir, scratch);
    // The declaring file and place go along so that a missing file is reported where the prefab
    // was declared.
    std::shared_ptr<ConvertedPrefab> entry =
        p.prefab_file(prefab.file, prefab.declared_in, prefab.declared_at);
    // Must come before the assets are moved out of scratch, because the textures are looked up
    // there.
    p.resolve_material_textures();
    auto data = std::make_shared<PrefabData>();
    data->root = entry->object;
    data->assets = std::move(scratch.assets);
    // Two threads may get this far for the same prefab. Each returns its own complete data, and
    // the later one stays in the entry.
    std::lock_guard lock(converted_mutex);
    entry->as_asset = data;
    return data;
  } catch (const ContentError& e) {
    error = e.message;
    return nullptr;
  }
}

ParseResult parse_scene_text(const std::filesystem::path& content_dir, const std::string& text,
                             const std::string& file) {
  ParseResult r;
  auto data = std::make_shared<SceneData>();
  data->file = file;
  try {
    json root = parse_json(text, file);
    Parser p(content_dir, *data);
    p.scene(root, file);
  } catch (const ContentError& e) {
    r.error = e.message;
    return r;
  } catch (const std::exception& e) {
    r.error = file + ": " + e.what();
    return r;
  }
  // Set only after the whole walk has succeeded, so a result holds either data or an error, not a
  // half-filled scene.
  r.data = std::move(data);
  return r;
}

ParseResult parse_scene_file(const std::filesystem::path& content_dir, const std::string& scene,
                             std::atomic<float>* progress) {
  SceneParse parse(content_dir, scene, progress);
  // With no budget, all includes are handled in one step, so the loop goes through reading,
  // includes and walk and then stops.
  while (parse.step(0)) {
  }
  return parse.result();
}

// What is carried from one step to the next. The stages run in the order written, and an error
// jumps straight to Done.
struct SceneParse::State {
  enum class Stage { Read, Includes, Walk, Done };
  std::filesystem::path dir;
  std::string scene, file;
  std::atomic<float>* progress;
  Stage stage = Stage::Read;
  json root;
  // Files the scene includes, parsed ahead of the walk that reads them in order: a gameplay
  // scene includes its six vehicles. Errors are left for the walk to report in its order.
  std::vector<std::string> includes;
  // Index of the first include not yet parsed.
  size_t next = 0;
  ParseResult result;

  void set_progress(float f) {
    if (progress) *progress = f;
  }
  void read();
  void parse_includes(double budget_ms);
  void walk();
};

void SceneParse::State::read() {
  file = (std::filesystem::path("content") / "scenes" / (scene + ".json")).generic_string();
  bool ok = false;
  std::string text = read_text(dir / "scenes" / (scene + ".json"), ok);
  // The message is built by hand because the file as a whole is at fault and there is no place
  // within it to name.
  if (!ok) throw ContentError{file + ": the scene file cannot be read"};
  set_progress(0.2f);
  root = parse_json(text, file);
  collect_includes(root, includes);
  // Sorting brings repeats together so that unique() can drop them, and a file included many times
  // is parsed ahead once. The order is free to change, since the walk follows the scene's own.
  std::sort(includes.begin(), includes.end());
  includes.erase(std::unique(includes.begin(), includes.end()), includes.end());
  // A single one the walk reads as it meets it.
  if (includes.size() < 2) includes.clear();
}

void SceneParse::State::parse_includes(double budget_ms) {
  auto parse = [&](size_t i) {
    try {
      // The returned tree is dropped; what counts is the entry left in the cache, which the walk
      // finds under the same path. A file that fails leaves no entry, so the walk parses it again
      // and reports the error.
      included_file(dir / includes[i], includes[i]);
    } catch (...) {  // a worker must not end the game; the walk reports it in order
    }
  };
  if (budget_ms <= 0) {
    // At most 4 threads and at least 1, as hardware_concurrency() may return 0 when the number is
    // unknown: 8 gives 4, 2 gives 2, 0 gives 1.
    unsigned threads = std::min(4u, std::max(1u, std::thread::hardware_concurrency()));
    // Starts at next, so an unbudgeted step after budgeted ones does only what is left.
    for_each_index(includes.size() - next, threads, [&](size_t i) { parse(next + i); });
    next = includes.size();
  } else {
    auto start = std::chrono::steady_clock::now();
    auto spent = [&] {
      return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
          .count();
    };
    while (next < includes.size()) {
      parse(next++);
      // Tested after a file is parsed, so even a tiny budget gets one file done per step and the
      // load always moves on. One large file can overrun the budget.
      if (spent() >= budget_ms) break;
    }
  }
  // Includes cover 0.2 to 0.5: 3 of 6 files give 0.2 + 0.3 * 0.5 = 0.35. An empty list counts as
  // finished and gives 0.5.
  set_progress(0.2f + 0.3f * (includes.empty() ? 1.0f : float(next) / float(includes.size())));
}

void SceneParse::State::walk() {
  auto data = std::make_shared<SceneData>();
  data->name = scene;
  data->file = file;
  Parser p(dir, *data);
  p.progress_ = progress;
  // Throws on bad content; result.data is then left null and step() records the error.
  p.scene(root, file);
  // Frees the scene's JSON now, as this object may outlive the parse by some time.
  root = json();
  set_progress(1.0f);
  result.data = std::move(data);
}

SceneParse::SceneParse(std::filesystem::path content_dir, std::string scene,
                       std::atomic<float>* progress)
    : state_(std::make_unique<State>()) {
  // Only stores the arguments; no file is touched before the first step(). progress is a plain
  // pointer and must stay valid until the last step.
  state_->dir = std::move(content_dir);
  state_->scene = std::move(scene);
  state_->progress = progress;
}

SceneParse::~SceneParse() = default;

// Runs one stage, or part of the include stage, for each call. Exceptions do not leave it as
// ContentError or std::exception: they become result.error and the parse ends.
bool SceneParse::step(double budget_ms) {
  State& s = *state_;
  using Stage = State::Stage;
  try {
    switch (s.stage) {
      case Stage::Read:
        s.read();
        s.stage = Stage::Includes;
        return true;
      case Stage::Includes:
        s.parse_includes(budget_ms);
        // Stays in this stage until the budgeted calls have gone through the list. With nothing to
        // parse ahead, it moves on at once.
        if (s.next >= s.includes.size()) s.stage = Stage::Walk;
        return true;
      case Stage::Walk:
        s.walk();
        s.stage = Stage::Done;
        return false;
      case Stage::Done:
        return false;
    }
  } catch (const ContentError& e) {
    s.result.error = e.message;
    s.stage = Stage::Done;
  } catch (const std::exception& e) {
    s.result.error = s.file + ": " + e.what();
    s.stage = Stage::Done;
  }
  return false;
}

// Moves the result out, so it can be taken once, after step() has returned false.
ParseResult SceneParse::result() { return std::move(state_->result); }

// Reads a list of scene names and an optional map of aliases, which keep their order in the file.
// On an error the lists may still hold the entries read before it, so callers should look at error
// first.
BuildIndex read_build_index(const std::filesystem::path& content_dir) {
  BuildIndex b;
  std::string file = "content/scenes/index.json";
  bool ok = false;
  std::string text = read_text(content_dir / "scenes" / "index.json", ok);
  if (!ok) {
    b.error = file + ": cannot be read";
    return b;
  }
  try {
    json root = parse_json(text, file);
    if (!root.is_object() || !root.contains("build") || !root["build"].is_array())
      fail(file, "/build", "expected the build list of scene names");
    for (size_t i = 0; i < root["build"].size(); ++i) {
      auto& v = root["build"][i];
      if (!v.is_string()) fail(file, "/build/" + std::to_string(i), "expected a scene name");
      b.build.push_back(v.get<std::string>());
    }
    if (root.contains("aliases")) {
      auto& a = root["aliases"];
      if (!a.is_object()) fail(file, "/aliases", "expected {\"name\": \"scene\"}");
      for (auto it = a.begin(); it != a.end(); ++it) {
        if (!it.value().is_string()) fail(file, "/aliases/" + it.key(), "expected a scene name");
        b.aliases.emplace_back(it.key(), it.value().get<std::string>());
      }
    }
  } catch (const ContentError& e) {
    b.error = e.message;
  } catch (const std::exception& e) {
    // Catches whatever else the JSON library throws, so that the caller gets an error text here
    // too.
    b.error = file + ": " + e.what();
  }
  return b;
}

}  // namespace kb
