#pragma once
// A model read from a glTF 2.0 file (.gltf with its buffers, or .glb) in the
// content folder: its node hierarchy, meshes (one sub-mesh per primitive),
// materials, skins and animations. Each file becomes a Model named after it;
// its animations become AnimationClips named "<model>/<animation>" and its
// meshes Meshes named "<model>/<mesh>", which controllers and templates name
// like any other. A template places one with a ModelInstance component;
// an Animator on that object plays the file's clips (their paths are node
// paths from there).
//
// glTF is right-handed with +z at the front; the engine is left-handed, so
// x is mirrored on the way in (positions, rotations, matrices, winding).
// Files a model refers to must lie in its folder or below it.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/content/Asset.h"
#include "engine/core/Math.h"

namespace engine {

class GameObject;
class Material;
class Mesh;
class Scene;
class Texture;

class Model : public Asset {
  KESTRIN_REFLECT(Model)

 public:
  template <class V>
  void Fields(V&) {}

  struct Node {
    std::string name;  // unique among its siblings
    int parent = -1;
    std::vector<int> children;
    Vec3 position{0.f};
    Quat rotation = QuatIdentity();
    Vec3 scale{1.f};
    int mesh = -1;
    int skin = -1;
  };
  struct Part {
    std::unique_ptr<Mesh> mesh;
    std::vector<int> materials;  // per sub-mesh; -1: the default material
  };
  struct Skin {
    std::vector<int> joints;      // nodes
    std::vector<Mat4> inverse_bind;
  };

  std::vector<Node> nodes;
  std::vector<int> roots;
  std::vector<Part> meshes;
  std::vector<std::unique_ptr<Material>> materials;
  std::vector<std::unique_ptr<Texture>> textures;
  std::vector<Skin> skins;
  std::vector<std::unique_ptr<AnimationClip>> clips;

  Model();
  ~Model() override;

  // Reads a .gltf or .glb file; null with the reason when it cannot.
  static std::unique_ptr<Model> Load(const std::filesystem::path& file, std::string* error);
  // .gltf and .glb files in a content folder load as models (RegisterEngineTypes does it).
  static void RegisterGltfLoader();

  // The node objects under `root` (the model's own root), with their mesh
  // renderers and skins. Returns the objects by node index.
  std::vector<GameObject*> Build(GameObject* root) const;
  // A new object named after the model holding its nodes.
  GameObject* Instantiate(Scene& scene, GameObject* parent = nullptr) const;

  // "Armature/Hips/Spine": the path of a node from the model's root.
  std::string NodePath(int node) const;

  std::vector<Asset*> SubAssets() override;

 private:
  std::unique_ptr<Material> default_material_;
};

}  // namespace engine
