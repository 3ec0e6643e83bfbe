#pragma once
// Triangle geometry: positions, normals, tangents, texture coordinates,
// vertex colours and one index list per sub-mesh (a renderer's material slot
// i draws sub-mesh i), and bone weights for skinning. Renderers upload a mesh again whenever its version
// changes. As content, a mesh is a primitive described by a few numbers:
//
//   {"kind": "Mesh", "name": "crate", "primitive": "Box", "size": [1, 1, 1]}
//
// Every primitive fits the box `size` centred on the origin (a plane lies at
// y = 0), moved by `offset`.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/core/Bounds.h"

namespace engine {

enum class PrimitiveType { None = 0, Box = 1, Cylinder = 2, Cone = 3, Sphere = 4, Capsule = 5, Plane = 6 };
KESTRIN_ENUM_NAMES(PrimitiveType, {"None", 0}, {"Box", 1}, {"Cylinder", 2}, {"Cone", 3}, {"Sphere", 4},
                   {"Capsule", 5}, {"Plane", 6})

class Mesh : public Asset {
  KESTRIN_REFLECT(Mesh)

 public:
  // How a content mesh is built.
  PrimitiveType primitive = PrimitiveType::None;
  Vec3 size{1.f};
  Vec3 offset{0.f};
  int segments = 12;          // around the axis of round shapes
  int rings = 8;              // latitude bands of spheres and capsule ends
  // Far finer than any low-poly model, and a bound on what a file can ask for.
  static constexpr int kMaxSegments = 512;
  static constexpr int kMaxRings = 512;
  bool flat_shading = true;   // one normal per face: the low-poly look

  template <class V>
  void Fields(V& v) {
    Asset::Fields(v);
    v("primitive", primitive);
    v("size", size);
    v("offset", offset);
    v("segments", segments);
    v("rings", rings);
    v("flat_shading", flat_shading);
  }
  void Load(const Json& j, ReadContext& ctx, const JsonPath& at) override;

  Mesh();
  explicit Mesh(std::string mesh_name);
  ~Mesh() override;
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  // A new mesh holding one primitive.
  static std::unique_ptr<Mesh> CreatePrimitive(PrimitiveType type, const Vec3& size = vec3::one,
                                               bool flat_shading = true);
  // Replaces the geometry with the primitive the fields above describe.
  void BuildPrimitive();

  void Clear();
  void SetVertices(std::vector<Vec3> positions);
  void SetNormals(std::vector<Vec3> normals);
  void SetTangents(std::vector<Vec4> tangents);
  void SetUVs(std::vector<Vec2> uv);
  void SetColors(std::vector<Color> colors);
  // Skinning: per vertex, up to four bones (indices into the bones of a
  // SkinnedMeshRenderer) and their weights, which add up to 1.
  void SetBoneWeights(std::vector<glm::uvec4> bones, std::vector<Vec4> weights);
  // Three indices per triangle. Fewer sub-meshes than `submesh` + 1 grow the list.
  void SetTriangles(std::vector<uint32_t> indices, int submesh = 0);
  void SetSubMeshCount(int count);

  const std::vector<Vec3>& vertices() const { return positions_; }
  const std::vector<Vec3>& normals() const { return normals_; }
  const std::vector<Vec4>& tangents() const { return tangents_; }
  const std::vector<Vec2>& uv() const { return uv_; }
  const std::vector<Color>& colors() const { return colors_; }
  const std::vector<glm::uvec4>& bone_indices() const { return bone_indices_; }
  const std::vector<Vec4>& bone_weights() const { return bone_weights_; }
  bool has_bone_weights() const { return !bone_weights_.empty() && bone_weights_.size() == bone_indices_.size(); }
  // Empty for a sub-mesh that does not exist.
  const std::vector<uint32_t>& GetTriangles(int submesh = 0) const;
  int submesh_count() const { return static_cast<int>(submeshes_.size()); }
  int vertex_count() const { return static_cast<int>(positions_.size()); }
  size_t index_count() const;
  bool IsEmpty() const { return positions_.empty() || index_count() == 0; }
  // Every index names a vertex and every filled attribute has one value per
  // vertex; renderers skip meshes that are not.
  bool IsValid() const;
  // Valid and not empty, remembered per version like IsValid.
  bool IsDrawable() const { return IsValid() && drawable_; }

  const Bounds& bounds() const { return bounds_; }
  void RecalculateBounds();
  void RecalculateNormals();   // smooth: averaged over the faces sharing a vertex
  void RecalculateTangents();  // from the texture coordinates
  // Gives every triangle its own three vertices and its face normal.
  void MakeFlatShaded();

  // Process-unique, and bumped on every change: what GPU caches key on.
  uint64_t id() const { return id_; }
  uint32_t version() const { return version_; }
  // Bumped by every change of any mesh: a cache of mesh bounds looks again
  // only when it moved.
  static uint64_t change_epoch() { return change_epoch_; }

 private:
  void Changed() {
    ++version_;
    ++change_epoch_;
  }

  std::vector<Vec3> positions_;
  std::vector<Vec3> normals_;
  std::vector<Vec4> tangents_;
  std::vector<Vec2> uv_;
  std::vector<Color> colors_;
  std::vector<glm::uvec4> bone_indices_;
  std::vector<Vec4> bone_weights_;
  std::vector<std::vector<uint32_t>> submeshes_;
  Bounds bounds_;
  uint64_t id_;
  uint32_t version_ = 1;
  mutable uint32_t checked_version_ = 0;  // IsValid is remembered per version
  mutable bool valid_ = false;
  mutable bool drawable_ = false;
  static inline uint64_t change_epoch_ = 0;
};

}  // namespace engine
