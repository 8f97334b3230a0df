#pragma once
// Shared assets named in content files. Changing a shared asset (a material's colour)
// changes it for every user; a renderer's own material copy changes only that renderer.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Value.h"

namespace kb {

enum class AssetKind : int { Material = 0, Texture = 1, AudioClip = 2, Model = 3, Prefab = 4 };
constexpr int kAssetKinds = 5;
const char* asset_kind_name(AssetKind kind);

class Asset {
 public:
  explicit Asset(AssetKind kind, std::string name) : kind_(kind), name_(std::move(name)) {}
  virtual ~Asset() = default;
  AssetKind kind() const { return kind_; }
  const std::string& name() const { return name_; }

 private:
  AssetKind kind_;
  std::string name_;
};

// A picture: loaded from a file under content/ or generated ("checker", "stripes",
// "gradient", "noise") from two colours.
class Texture : public Asset {
 public:
  static constexpr AssetKind kKind = AssetKind::Texture;
  explicit Texture(std::string name) : Asset(kKind, std::move(name)) {}
  std::string file;       // relative to the content folder, or empty
  std::string generator;  // used when file is empty
  Color color_a{1, 1, 1, 1};
  Color color_b{0, 0, 0, 1};
  int width = 64, height = 64;
  float scale = 8;  // repeats of a generated pattern across the texture
};

class Material : public Asset {
 public:
  static constexpr AssetKind kKind = AssetKind::Material;
  explicit Material(std::string name) : Asset(kKind, std::move(name)) {}
  Color color{1, 1, 1, 1};
  std::shared_ptr<Texture> texture;  // main texture, may be empty
  Vec2 texture_scale{1, 1};
  bool unlit = false;
  float emission = 0;
  // The colour and the content file the material was declared with (empty for materials
  // made at run time), so a colour set later can be told from the authored one.
  Color authored_color{1, 1, 1, 1};
  std::string declared_in;
  bool recoloured() const { return !declared_in.empty() && color != authored_color; }
  // Set on per-renderer copies: the shared material this one was copied from.
  std::shared_ptr<Material> copied_from;
};

// A sound, synthesised from a short description: kind "click", "engine", "warning",
// "music", "chime" with a few parameters.
class AudioClip : public Asset {
 public:
  static constexpr AssetKind kKind = AssetKind::AudioClip;
  explicit AudioClip(std::string name) : Asset(kKind, std::move(name)) {}
  std::string synth;
  float frequency = 440;
  float duration = 0.2f;
  float volume = 1;
  std::vector<float> notes;  // for "music": a loop of pitches in Hz, 0 = rest
  float tempo = 120;
};

// A mesh given as data (a vehicle's shaped body): its corners, and flat faces of three
// or more corners each, in order round the face, counter-clockwise seen from outside
// (cross(b - a, c - a) points out). Faces are convex and drawn flat-shaded.
class Model : public Asset {
 public:
  static constexpr AssetKind kKind = AssetKind::Model;
  explicit Model(std::string name) : Asset(kKind, std::move(name)) {}
  std::vector<Vec3> vertices;
  std::vector<std::vector<uint16_t>> faces;
  // Limits the loader holds a model to (the drawn mesh has 16-bit indices).
  static constexpr size_t kMaxVertices = 4096;
  static constexpr size_t kMaxCorners = 16384;  // all faces' corners together
};

struct PrefabData;

// An object tree to copy into a scene with Engine::instantiate: a file under content/
// (read and checked the first time it is copied, then kept while the file is unchanged) or
// an object written in the scene file itself.
class Prefab : public Asset {
 public:
  static constexpr AssetKind kKind = AssetKind::Prefab;
  explicit Prefab(std::string name) : Asset(kKind, std::move(name)) {}
  std::string file;                           // relative to the content folder
  std::shared_ptr<const PrefabData> written;  // the tree written in the scene file
  std::string declared_in, declared_at;       // file and place of the asset, for errors
};

template <class T>
class AssetRef {
 public:
  AssetRef() = default;
  AssetRef(std::shared_ptr<T> p) : ptr_(std::move(p)) {}
  T* get() const { return ptr_.get(); }
  T* operator->() const { return ptr_.get(); }
  T& operator*() const { return *ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }
  const std::shared_ptr<T>& shared() const { return ptr_; }
  bool operator==(const AssetRef& o) const { return ptr_ == o.ptr_; }

 private:
  std::shared_ptr<T> ptr_;
};

inline const char* asset_kind_name(AssetKind kind) {
  switch (kind) {
    case AssetKind::Material:
      return "material";
    case AssetKind::Texture:
      return "texture";
    case AssetKind::AudioClip:
      return "clip";
    case AssetKind::Model:
      return "model";
    case AssetKind::Prefab:
      return "prefab";
  }
  return "asset";
}

}  // namespace kb
