#pragma once
// What one pass draws: the visible renderers of a scene cut into batches.
// Each batch is one mesh, sub-mesh and material drawn at every matrix in its
// range, so many copies of one model cost one draw call (a skinned renderer,
// with its own bones, is a batch of its own). Materials that differ only in
// colour share a batch: each instance carries its material's colour as a
// tint, and the batch draws with the first one's other properties. Opaque batches go
// by queue, then nearest first, each drawing its instances near to far;
// transparent ones go by queue, then back to front.

#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/render/Frustum.h"

namespace engine {

class Material;
class Mesh;
class MeshRenderer;
class RenderWorld;

struct DrawBatch {
  const Mesh* mesh = nullptr;
  int submesh = 0;
  const Material* material = nullptr;  // null in a shadow pass unless alpha-tested
  uint32_t first = 0;                  // range in RenderList::matrices
  uint32_t count = 0;
  bool receive_shadows = true;
  int queue = 0;
  float nearest = 0.f;  // squared distance of the nearest instance's box centre
  // A skinned renderer's bone matrices (one instance per batch), else null.
  const Mat4* bones = nullptr;
  uint32_t bone_count = 0;
};

// Lists are filled from the world's RenderIndex, which walks only what may
// be in view and can fill a camera's list and its shadow casters' together.
class RenderList {
 public:
  void Build(RenderWorld& world, const Frustum& frustum, const Vec3& eye, int culling_mask);
  // Shadow casters inside the light's volume: opaque and cut-out materials
  // only, grouped by mesh (and by material where alpha decides coverage).
  void BuildShadowCasters(RenderWorld& world, const Frustum& volume);
  void Clear();

  std::vector<DrawBatch> opaque;
  std::vector<DrawBatch> transparent;
  std::vector<Mat4> matrices;
  std::vector<Color> tints;  // one per matrix
  int visible = 0;  // renderers in the volume with something to draw
  int culled = 0;   // renderers outside the volume
  size_t instance_count() const { return matrices.size(); }
  uint64_t triangle_count() const;

 private:
  friend class RenderIndex;
  void Begin(const Vec3& eye, int culling_mask, bool shadows);
  // A renderer whose box lies in the volume.
  void Add(const MeshRenderer& r, const Bounds& box);
  // A static batch in the volume: one mesh for `renderers` renderers, its
  // colours already in its vertices.
  void AddMerged(const Mesh& mesh, const Material& material, bool receive_shadows, const Bounds& box, int renderers);
  void Finish();
  // One material slot drawing one sub-mesh; false when it draws nothing here.
  bool Push(const Mesh* mesh, int submesh, const Material* material, const Color& tint, bool receive, float distance,
            const Mat4* matrix, const std::vector<Mat4>* bones);

  struct Item {
    int queue;
    uint64_t material_key;
    uint64_t mesh_key;
    int submesh;
    bool receive;
    float distance;
    const Mesh* mesh;
    const Material* material;
    Color tint;
    const Mat4* matrix;
    const std::vector<Mat4>* bones;
  };
  void Emit(const std::vector<uint32_t>& order, std::vector<DrawBatch>& out);

  std::vector<Item> items_;
  std::vector<uint32_t> opaque_order_, transparent_order_;
  Vec3 eye_{0.f};
  int culling_mask_ = -1;
  bool shadows_ = false;
};

}  // namespace engine
