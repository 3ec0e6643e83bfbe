#pragma once
// Where a scene's enabled renderers are, so that planning a frame looks at
// what may be in view instead of at every renderer, and does it once for
// the camera and the sun's shadow volume together.
//
// Boxes are kept packed in a loose grid over x and z: a renderer sits in the
// cell of its box's centre, and a cell's box holds all of its members. The
// few renderers larger than a cell share one list, and skinned ones, whose
// boxes follow their bones, are measured afresh at every plan. A box is
// measured again when its transform reports a move (MoveList), when its
// filter is given another mesh or goes, and, after any mesh anywhere
// changed, when its mesh's version is not the one it was measured with. A renderer that
// moves in two plans running (an animated part, a walking animal) leaves
// the grid for a flat list of movers, where a move costs one measure and no
// cell's box is reopened; kSettlePlans plans without a move bring it back.
// Movers are not on the MoveList: each plan compares their transforms'
// change counts, which costs less than being told of every move.
//
// Renderers marked static_batching are merged: per look of material (all
// but its colour, which is baked into the vertex colours), layer, shadow
// flags and square of kBatchRegion metres (kSmallRegion for small things),
// one mesh in world space, drawn
// with one call. Before a batch is drawn its members are checked: one that
// moved or whose mesh, materials, layer or shadow flags changed leaves the
// batch (for as long as it stays enabled) and is drawn on its own. Its
// vertices stay in the batch's mesh; only the indices are written again
// without its range, so the first hit on a tree costs no rebuild.

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Color.h"
#include "engine/render/Frustum.h"
#include "engine/scene/Transform.h"

namespace engine {

class Material;
class Mesh;
class MeshRenderer;
class RenderList;

class RenderIndex {
 public:
  static constexpr float kCellSize = 24.f;
  static constexpr float kBatchRegion = 256.f;
  // Small things (trees, rocks, props: under kSmallExtent across) are merged
  // per square of kSmallRegion metres instead, so that felling a tree
  // rebuilds a few hundred of them rather than a whole region's.
  static constexpr float kSmallRegion = 128.f;
  static constexpr float kSmallExtent = 8.f;
  static constexpr uint32_t kSettlePlans = 60;

  // One list the walk fills: a camera's (its eye and culling mask), or the
  // shadow casters inside a light's volume.
  struct Pass {
    const Frustum* volume = nullptr;
    RenderList* list = nullptr;
    bool shadows = false;
    Vec3 eye{0.f};
    int culling_mask = -1;
  };

  RenderIndex();
  ~RenderIndex();
  RenderIndex(const RenderIndex&) = delete;
  RenderIndex& operator=(const RenderIndex&) = delete;

  void Add(MeshRenderer* r);
  void Remove(MeshRenderer* r);
  void MeshChanged(MeshRenderer* r);

  // Catches up with what changed, then fills the lists of every pass from
  // one walk; each list is started afresh and finished.
  void Plan(Pass* passes, int count);

  // Renderers drawn from merged meshes, and those merged meshes.
  size_t batched_renderer_count() const { return batched_.size(); }
  size_t static_batch_count() const { return batches_.size(); }
  // Renderers kept apart from the grid because they keep moving.
  size_t moving_count() const { return moving_.size(); }

 private:
  enum Kind : uint8_t { kNone = 0, kCell = 1, kDynamic = 2, kStatic = 3, kMoving = 4 };
  struct Slot {
    Bounds box;
    MeshRenderer* renderer = nullptr;
    // What the box was measured from, kept here so that finding the boxes
    // a mesh change made stale reads the packed slots, not the renderers.
    const Mesh* mesh = nullptr;
    uint32_t version = 0;
    uint32_t seen = 0;  // a mover's transform change count when measured
  };
  struct Cell {
    Vec3 min{0.f}, max{0.f};
    std::vector<Slot> slots;
    bool loose = false;  // a member left or shrank: the box may be too big
  };
  struct BatchKey {
    bool small = false;  // region is a square of kSmallRegion metres
    int64_t region = 0;
    uint64_t look = 0;  // Material::look
    int layer = 0;
    bool receive = true;
    bool cast = true;
    uint8_t attributes = 0;  // which vertex streams the meshes have
    auto operator<=>(const BatchKey&) const = default;
  };
  struct Piece {
    MeshRenderer* renderer = nullptr;
    int slot = 0;      // material slot; it draws sub-mesh min(slot, last)
    size_t slots = 0;  // the renderer's slot count when it joined
    Color tint;        // its material's colour, as baked
    // The material last seen in the slot and its version: while both hold,
    // nothing about it needs looking at again.
    const Material* material = nullptr;
    uint32_t material_version = 0;
    // Where its triangles are in the batch's indices as built.
    uint32_t first = 0, count = 0;
  };
  struct Batch {
    BatchKey key;
    const Material* material = nullptr;  // a member's, drawn with a white tint
    std::vector<Piece> pieces;
    std::unique_ptr<Mesh> mesh;  // null until built, and while empty
    Bounds box;
    int renderers = 0;
    bool dirty = true;
    bool trim = false;  // members left since it was built: indices only
    std::vector<uint32_t> built;  // every member's indices as built
    // The members' meshes and their versions as built: a member whose mesh
    // changed since must leave. A member that leaves or changes mesh makes
    // the batch dirty, so these stay alive while it is not.
    std::vector<std::pair<const Mesh*, uint32_t>> meshes;
  };
  struct Membership {
    std::vector<Batch*> batches;
    bool baked = false;  // its geometry is in a built batch mesh
  };

  void Place(MeshRenderer* r);    // into the grid, or the dynamic list
  void PlaceMoving(MeshRenderer* r);
  void MeasureMoving(MeshRenderer* r);  // its slot in moving_ afresh
  void Settle();  // movers that stopped go back to the grid
  void Unplace(MeshRenderer* r);  // out of wherever it is
  bool JoinBatches(MeshRenderer* r);
  void LeaveBatches(MeshRenderer* r);
  void Evict(MeshRenderer* r);  // out of its batches for good, into the grid
  void Refresh(MeshRenderer* r);
  void CatchUp(const Pass* passes, int count);
  // The members that no longer fit the batch.
  void CheckBatch(Batch& b, std::vector<MeshRenderer*>& leaving) const;
  void Build(Batch& b);
  void Trim(Batch& b);  // the indices of the members still in it
  Bounds Measure(MeshRenderer* r) const;
  Slot Measured(MeshRenderer* r) const;  // its box, with what it was measured from
  uint32_t CellFor(const Bounds& box);

  std::vector<Cell> cells_;  // cells_[0] holds the renderers larger than a cell
  std::unordered_map<uint64_t, uint32_t> cell_at_;
  std::vector<MeshRenderer*> dynamic_;
  std::vector<Slot> moving_;
  std::map<BatchKey, std::unique_ptr<Batch>> batches_;
  std::unordered_map<MeshRenderer*, Membership> batched_;
  MoveList moves_;
  std::vector<Transform*> moved_;  // reused between plans
  uint64_t mesh_epoch_ = 0;
  uint32_t plan_ = 0;  // plans so far, from 1
};

}  // namespace engine
