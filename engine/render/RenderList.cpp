/*
 * Turns the renderers found in a volume into draw batches. A fill starts with Begin, takes Add and
 * AddMerged calls in any order and ends with Finish; Push records each drawable slot as an item
 * and files its index as opaque or transparent. Finish sorts those indices, not the items, and
 * Emit follows them to write matrices and tints in draw order, so a batch is one contiguous range.
 * Items point at matrices and bone lists owned elsewhere, which must stay in place until Finish
 * has run.
 */
#include "engine/render/RenderList.h"

#include <algorithm>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderIndex.h"
#include "engine/render/RenderWorld.h"

namespace engine {

void RenderList::Clear() {
  opaque.clear();
  transparent.clear();
  matrices.clear();
  tints.clear();
  items_.clear();
  opaque_order_.clear();
  transparent_order_.clear();
  visible = culled = 0;
}

// Counts every instance: a sub-mesh with 36 indices in a batch of 10 adds 36 / 3 * 10 = 120.
uint64_t RenderList::triangle_count() const {
  uint64_t n = 0;
  for (const auto* list : {&opaque, &transparent})
    for (const DrawBatch& b : *list) n += b.mesh->GetTriangles(b.submesh).size() / 3 * b.count;
  return n;
}

namespace {
const Mat4 kIdentity(1.f);  // where static batches draw: their meshes are in world space
}  // namespace

void RenderList::Begin(const Vec3& eye, int culling_mask, bool shadows) {
  Clear();
  eye_ = eye;
  culling_mask_ = culling_mask;
  shadows_ = shadows;
}

bool RenderList::Push(const Mesh* mesh, int submesh, const Material* mat, const Color& tint, bool receive, float dist,
                      const Mat4* matrix, const std::vector<Mat4>* bones) {
  if (!mat || mesh->GetTriangles(submesh).empty()) return false;
  int queue = mat->render_queue();
  uint64_t key = 0;
  if (shadows_) {
    if (mat->IsTransparent()) return false;
    // Depth alone does not depend on the material unless alpha cuts holes.
    if (!mat->IsAlphaTested()) mat = nullptr;
    // With one queue for all casters, the sort groups by material key and then mesh. Plain opaque
    // casters keep key 0, so different materials on one mesh still share a batch.
    queue = 0;
    if (mat) key = mat->id();
  } else {
    // Emit compares this key and never the material pointer, so two materials with equal looks can
    // merge.
    key = mat->look();
  }
  items_.push_back({queue, key, mesh->id(), submesh, !shadows_ && receive, dist, mesh, mat, tint, matrix, bones});
  (!shadows_ && mat->IsTransparent() ? transparent_order_ : opaque_order_)
      .push_back(static_cast<uint32_t>(items_.size() - 1));
  return true;
}

void RenderList::Add(const MeshRenderer& r, const Bounds& box) {
  // The mask has one bit per layer: layer 3 is drawn when bit 1 << 3 = 8 is set. Shadow passes
  // ignore the mask.
  if (shadows_ ? !r.cast_shadows : !(culling_mask_ & (1 << r.gameObject()->layer()))) return;
  const Mesh* mesh = r.GetMesh();
  if (!mesh || !mesh->IsDrawable() || r.materials.empty()) return;
  const Mat4& m = r.transform()->local_to_world();
  const std::vector<Mat4>* bones = r.skin_palette();
  const int last_sub = mesh->submesh_count() - 1;
  const float dist = SqrMagnitude(box.center - eye_);
  bool drawn = false;
  // Surplus slots draw the last sub-mesh again: four materials on two sub-meshes draw 0, 1, 1, 1.
  // With fewer materials than sub-meshes, the remaining sub-meshes are not drawn.
  for (size_t slot = 0; slot < r.materials.size(); ++slot) {
    const Material* mat = r.materials[slot];
    // The |= does not short-circuit, so later slots are still pushed after one has succeeded.
    drawn |= Push(mesh, std::min(static_cast<int>(slot), last_sub), mat, mat ? mat->tint() : Color::White(),
                  r.receive_shadows, dist, &m, bones);
  }
  if (drawn) ++visible;
}

void RenderList::AddMerged(const Mesh& mesh, const Material& material, bool receive, const Bounds& box,
                           int renderers) {
  if (mesh.IsDrawable() &&
      Push(&mesh, 0, &material, Color::White(), receive, SqrMagnitude(box.center - eye_), &kIdentity, nullptr))
    visible += renderers;
}

void RenderList::Finish() {
  std::sort(opaque_order_.begin(), opaque_order_.end(), [this](uint32_t a, uint32_t b) {
    const Item &x = items_[a], &y = items_[b];
    if (x.queue != y.queue) return x.queue < y.queue;
    if (x.material_key != y.material_key) return x.material_key < y.material_key;
    if (x.mesh_key != y.mesh_key) return x.mesh_key < y.mesh_key;
    if (x.submesh != y.submesh) return x.submesh < y.submesh;
    if (x.receive != y.receive) return x.receive < y.receive;
    // Near to far inside a batch, so the depth test rejects hidden pixels early.
    if (x.distance != y.distance) return x.distance < y.distance;
    // std::sort is not stable; falling back to insertion order keeps the result the same for equal
    // items.
    return a < b;
  });
  std::sort(transparent_order_.begin(), transparent_order_.end(), [this](uint32_t a, uint32_t b) {
    const Item &x = items_[a], &y = items_[b];
    if (x.queue != y.queue) return x.queue < y.queue;
    // Distance comes before any material key here, because blending needs far surfaces drawn first
    // even if that splits batches.
    if (x.distance != y.distance) return x.distance > y.distance;
    return a < b;
  });
  matrices.reserve(items_.size());
  tints.reserve(items_.size());
  Emit(opaque_order_, opaque);
  Emit(transparent_order_, transparent);
  // Opaque batches may go in any order within a queue: nearest first.
  std::stable_sort(opaque.begin(), opaque.end(), [](const DrawBatch& x, const DrawBatch& y) {
    // Whole batches can move because each finds its matrices through its own first and count; the
    // matrices stay where Emit put them.
    if (x.queue != y.queue) return x.queue < y.queue;
    return x.nearest < y.nearest;
  });
}

void RenderList::Emit(const std::vector<uint32_t>& order, std::vector<DrawBatch>& out) {
  const Item* prev = nullptr;
  for (uint32_t i : order) {
    const Item& it = items_[i];
    // Only neighbours merge, so back-to-front order survives batching.
    bool same = prev && prev->material_key == it.material_key && prev->queue == it.queue && prev->mesh == it.mesh &&
                prev->submesh == it.submesh && prev->receive == it.receive && !prev->bones && !it.bones;
    // A new batch starts at the current end of matrices with count 0, and the lines below count
    // its instances. Items A A B A give three batches with first 0, 2, 3 and count 2, 1, 1.
    if (!same)
      out.push_back({it.mesh, it.submesh, it.material, static_cast<uint32_t>(matrices.size()), 0, it.receive, it.queue,
                     it.distance, it.bones ? it.bones->data() : nullptr,
                     it.bones ? static_cast<uint32_t>(it.bones->size()) : 0u});
    matrices.push_back(*it.matrix);
    tints.push_back(it.tint);
    ++out.back().count;
    prev = &it;
  }
}

void RenderList::Build(RenderWorld& world, const Frustum& frustum, const Vec3& eye, int culling_mask) {
  RenderIndex::Pass pass{&frustum, this, false, eye, culling_mask};
  world.index().Plan(&pass, 1);
}

void RenderList::BuildShadowCasters(RenderWorld& world, const Frustum& volume) {
  RenderIndex::Pass pass{&volume, this, true, Vec3(0.f), -1};
  world.index().Plan(&pass, 1);
}

}  // namespace engine
