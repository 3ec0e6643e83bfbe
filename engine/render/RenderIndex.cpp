/*
 * Sorts enabled renderers into grid cells, a list of movers, a list of skinned ones or merged
 * static batches, and fills the render lists of several passes from one walk over them. The kind,
 * cell and slot written on the renderer say where it sits, so taking it out needs no search of the
 * packed lists. Plan first runs CatchUp, which takes in moves and mesh changes, puts out batch
 * members that no longer fit, rebuilds batches and tightens cell boxes. Only then are boxes tested
 * against the passes' volumes, so the walk relies on that order.
 */
#include "engine/render/RenderIndex.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include <glm/gtc/matrix_inverse.hpp>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderList.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
// Plan keeps one flag per pass in an array of this size and clamps its count to it, so passes past
// the fourth are left untouched.
constexpr int kMaxPasses = 4;
constexpr uint8_t kNormals = 1, kUVs = 2, kTangents = 8;

// A stream counts only when it has one entry per vertex. The bits go into the batch key, so Build
// can append whole streams and they stay parallel to the positions.
uint8_t AttributesOf(const Mesh& m) {
  const size_t n = m.vertices().size();
  // Colours are not among them: every batch has its own, baked from the materials'.
  return static_cast<uint8_t>((m.normals().size() == n ? kNormals : 0) | (m.uv().size() == n ? kUVs : 0) |
                              (m.tangents().size() == n ? kTangents : 0));
}

// Square x goes in the high 32 bits and z in the low. Flooring keeps the squares either side of
// zero apart: with size 24, x = -1 gives -1 and x = 1 gives 0, where truncation would give 0 for
// both.
uint64_t GridKey(float x, float z, float size) {
  const auto ix = static_cast<int32_t>(std::floor(x / size));
  const auto iz = static_cast<int32_t>(std::floor(z / size));
  // The step through uint32_t stops a negative iz from sign-extending over the x half: ix = 0, iz
  // = -1 gives 0x00000000FFFFFFFF.
  return (static_cast<uint64_t>(static_cast<uint32_t>(ix)) << 32) | static_cast<uint32_t>(iz);
}

template <class F>
void ForEachRenderer(GameObject* o, F&& f) {
  for (const auto& c : o->components())
    if (auto* r = dynamic_cast<MeshRenderer*>(c.get())) f(r);
}

// A filter given another mesh, or going, says so at once
// (MeshRenderer::OnMeshChanged): what is left to find is a change inside the
// mesh measured, which is alive while its filter holds it.
bool IsStale(const Mesh* measured, uint32_t version) { return measured && measured->version() != version; }
}  // namespace

// Cell 0 must exist before any other, since CellFor returns 0 for large boxes; cells found by key
// therefore start at 1.
RenderIndex::RenderIndex() { cells_.emplace_back(); }

// Defined here because the header only declares Mesh, and destroying a batch's unique_ptr needs
// the complete type.
RenderIndex::~RenderIndex() = default;

// ---- membership --------------------------------------------------------------------

void RenderIndex::Add(MeshRenderer* r) {
  // A second Add does nothing, so the transform is not watched twice for one renderer.
  if (r->index_kind_ != kNone) return;
  if (dynamic_cast<SkinnedMeshRenderer*>(r)) {
    r->index_kind_ = kDynamic;
    r->index_slot_ = static_cast<uint32_t>(dynamic_.size());
    dynamic_.push_back(r);
    return;
  }
  moves_.Watch(r->transform());
  if (r->static_batching && !r->index_no_batching_ && JoinBatches(r)) return;
  Place(r);
}

void RenderIndex::Remove(MeshRenderer* r) {
  if (r->index_kind_ == kNone) return;
  // Read before Unplace resets the kind. Skinned renderers were never watched, so they have
  // nothing to give back.
  const bool watched = r->index_kind_ != kDynamic;
  Unplace(r);  // a mover is watched again here, so the watches balance
  if (watched) moves_.Unwatch(r->transform());
  r->index_no_batching_ = false;  // enabled again, it may join a batch again
}

void RenderIndex::MeshChanged(MeshRenderer* r) {
  if (r->index_kind_ != kNone) Refresh(r);
}

// Besides returning the world box, notes on the renderer the mesh and version it came from.
// Without a mesh, or with an empty one, the box is a point at the transform's position, so the
// renderer still gets a cell.
Bounds RenderIndex::Measure(MeshRenderer* r) const {
  const Mesh* mesh = r->GetMesh();
  r->index_mesh_ = mesh;
  r->index_mesh_version_ = mesh ? mesh->version() : 0;
  const Mat4& m = r->transform()->local_to_world();
  if (!mesh || mesh->vertex_count() == 0) return {Vec3(m[3]), Vec3(0.f)};
  return mesh->bounds().Transformed(m);
}

RenderIndex::Slot RenderIndex::Measured(MeshRenderer* r) const {
  const Bounds b = Measure(r);
  return {b, r, r->index_mesh_, r->index_mesh_version_};
}

// Only x and z decide the cell; height does not. A box 30 wide has an extent of 15, over the limit
// of 12, and goes to cell 0. A box 20 wide centred at x = 30 belongs to the square from 24 to 48
// yet starts at 20, which is why cells carry boxes of their own.
uint32_t RenderIndex::CellFor(const Bounds& box) {
  constexpr float kHalf = kCellSize * 0.5f;
  if (box.extents.x > kHalf || box.extents.z > kHalf) return 0;
  // The value offered is the index the next cell will get, so a new square and the cell appended
  // below agree. Appending may move cells_, so references into it must not be used after a cell
  // was added.
  auto [it, added] = cell_at_.try_emplace(GridKey(box.center.x, box.center.z, kCellSize),
                                          static_cast<uint32_t>(cells_.size()));
  if (added) cells_.emplace_back();
  return it->second;
}

void RenderIndex::Place(MeshRenderer* r) {
  const Slot slot = Measured(r);
  const Bounds& b = slot.box;
  const uint32_t ci = CellFor(b);
  Cell& c = cells_[ci];
  // An emptied cell still has its old box; starting from the newcomer's keeps that from being
  // merged in.
  if (c.slots.empty()) {
    c.min = b.min();
    c.max = b.max();
    c.loose = false;
  } else {
    c.min = glm::min(c.min, b.min());
    c.max = glm::max(c.max, b.max());
  }
  r->index_kind_ = kCell;
  r->index_cell_ = static_cast<int>(ci);
  r->index_slot_ = static_cast<uint32_t>(c.slots.size());
  c.slots.push_back(slot);
}

void RenderIndex::PlaceMoving(MeshRenderer* r) {
  r->index_kind_ = kMoving;
  r->index_slot_ = static_cast<uint32_t>(moving_.size());
  // The blank slot comes first because MeasureMoving writes through index_slot_.
  moving_.emplace_back();
  moves_.Unwatch(r->transform());
  MeasureMoving(r);
}

void RenderIndex::MeasureMoving(MeshRenderer* r) {
  Slot& s = moving_[r->index_slot_];
  s = Measured(r);
  // CatchUp skips the mover for as long as its transform still shows this count.
  s.seen = r->transform()->change_count();
}

// Removal swaps the last entry into the gap and corrects that renderer's index_slot_, so it costs
// the same at any length but does not keep order. Taking slot 1 out of four moves slot 3 into its
// place.
void RenderIndex::Unplace(MeshRenderer* r) {
  switch (r->index_kind_) {
    case kCell: {
      Cell& c = cells_[static_cast<size_t>(r->index_cell_)];
      const size_t i = r->index_slot_;
      if (i + 1 != c.slots.size()) {
        c.slots[i] = c.slots.back();
        c.slots[i].renderer->index_slot_ = static_cast<uint32_t>(i);
      }
      c.slots.pop_back();
      c.loose = true;
      break;
    }
    case kDynamic: {
      const size_t i = r->index_slot_;
      if (i + 1 != dynamic_.size()) {
        dynamic_[i] = dynamic_.back();
        dynamic_[i]->index_slot_ = static_cast<uint32_t>(i);
      }
      dynamic_.pop_back();
      break;
    }
    case kMoving: {
      // Undoes the Unwatch of PlaceMoving, so whichever place comes next finds the transform
      // watched.
      moves_.Watch(r->transform());
      const size_t i = r->index_slot_;
      if (i + 1 != moving_.size()) {
        moving_[i] = moving_.back();
        moving_[i].renderer->index_slot_ = static_cast<uint32_t>(i);
      }
      moving_.pop_back();
      break;
    }
    case kStatic: LeaveBatches(r); break;
    default: break;
  }
  r->index_kind_ = kNone;
  r->index_cell_ = -1;
}

// Moved, or given another mesh.
void RenderIndex::Refresh(MeshRenderer* r) {
  switch (r->index_kind_) {
    case kDynamic: return;  // measured at every plan
    case kMoving: MeasureMoving(r); return;
    case kStatic: {
      if (batched_[r].baked) return Evict(r);  // its old shape is in a built batch
      // Not baked yet, so no built mesh shows the old shape. It joins again rather than staying
      // put because its region or vertex streams, and with them its key, may differ now.
      Unplace(r);
      if (!JoinBatches(r)) Place(r);
      return;
    }
    case kCell: {
      Cell& c = cells_[static_cast<size_t>(r->index_cell_)];
      const Slot slot = Measured(r);
      const Bounds& b = slot.box;
      // A renderer that may still be batched skips this shortcut, so that each change gives it
      // another try at joining, for example once it has a drawable mesh. The reference c stays
      // good: CellFor grows cells_ only when it returns a new index, which cannot equal the
      // current one.
      if (CellFor(b) == static_cast<uint32_t>(r->index_cell_) && !(r->static_batching && !r->index_no_batching_)) {
        c.slots[r->index_slot_] = slot;  // same cell: grow its box, shrink it later
        c.min = glm::min(c.min, b.min());
        c.max = glm::max(c.max, b.max());
        c.loose = true;
        return;
      }
      Unplace(r);
      if (!(r->static_batching && !r->index_no_batching_ && JoinBatches(r))) Place(r);
      return;
    }
    default: return;
  }
}

// ---- static batches ----------------------------------------------------------------

bool RenderIndex::JoinBatches(MeshRenderer* r) {
  // On false the renderer is in no batch and its kind is unchanged, so callers go on to Place it.
  const Mesh* mesh = r->GetMesh();
  if (!mesh || !mesh->IsDrawable() || mesh->has_bone_weights() || r->materials.empty()) return false;
  for (const Material* m : r->materials)
    if (m && m->IsTransparent()) return false;  // blended ones keep their back-to-front order
  const Bounds box = Measure(r);
  BatchKey key;
  // Extents are halves, so they are doubled: 3.9 gives 7.8 and counts as small, 4 gives 8 and does
  // not. Height is not looked at.
  key.small = box.extents.x * 2.f < kSmallExtent && box.extents.z * 2.f < kSmallExtent;
  key.region = static_cast<int64_t>(GridKey(box.center.x, box.center.z, key.small ? kSmallRegion : kBatchRegion));
  key.layer = r->gameObject()->layer();
  key.receive = r->receive_shadows;
  key.cast = r->cast_shadows;
  key.attributes = AttributesOf(*mesh);
  Membership m;
  const int last = mesh->submesh_count() - 1;
  for (size_t slot = 0; slot < r->materials.size(); ++slot) {
    Material* mat = r->materials[slot];
    // Slots past the last sub-mesh draw the last one again: with two sub-meshes and three
    // materials, slots 1 and 2 both take sub-mesh 1.
    if (!mat || mesh->GetTriangles(std::min(static_cast<int>(slot), last)).empty()) continue;
    // Only the look differs between slots, so a renderer with several looks has pieces in several
    // batches.
    key.look = mat->look();
    std::unique_ptr<Batch>& b = batches_[key];
    if (!b) {
      b = std::make_unique<Batch>();
      b->key = key;
    }
    b->pieces.push_back({r, static_cast<int>(slot), r->materials.size(), mat->tint(), mat, mat->version()});
    b->dirty = true;
    // Two slots of the same look give two pieces in one batch, which is still listed once.
    if (std::find(m.batches.begin(), m.batches.end(), b.get()) == m.batches.end()) m.batches.push_back(b.get());
  }
  if (m.batches.empty()) return false;
  batched_[r] = std::move(m);
  r->index_kind_ = kStatic;
  return true;
}

// The plain Batch pointers hold because CatchUp erases a batch only when it has no pieces left,
// and a member listed here still has some.
void RenderIndex::LeaveBatches(MeshRenderer* r) {
  auto it = batched_.find(r);
  if (it == batched_.end()) return;
  for (Batch* b : it->second.batches) {
    std::erase_if(b->pieces, [r](const Piece& p) { return p.renderer == r; });
    // A built batch keeps the vertices and drops only the member's indices.
    if (b->mesh && !b->dirty)
      b->trim = true;
    else
      b->dirty = true;
  }
  batched_.erase(it);
}

void RenderIndex::Evict(MeshRenderer* r) {
  Unplace(r);
  // Set before anything else can refresh the renderer, so that Refresh and Settle do not put it
  // back into a batch. Remove clears it.
  r->index_no_batching_ = true;
  Place(r);
}

// Only collects the leavers, because evicting one erases from the very pieces being walked. A
// renderer with several pieces may be listed more than once.
void RenderIndex::CheckBatch(Batch& b, std::vector<MeshRenderer*>& leaving) const {
  const BatchKey& k = b.key;
  for (Piece& p : b.pieces) {
    MeshRenderer* r = p.renderer;
    const size_t slot = static_cast<size_t>(p.slot);
    // A changed slot count yields null, and so sends the member out: its slots may now map to
    // other sub-meshes.
    const Material* m = r->materials.size() == p.slots ? r->materials[slot] : nullptr;
    if (r->cast_shadows != k.cast || r->receive_shadows != k.receive || r->gameObject()->layer() != k.layer || !m) {
      leaving.push_back(r);
      continue;
    }
    if (m == p.material && m->version() == p.material_version) continue;
    // Another material that draws the same (a copy, say) is no change.
    if (m->IsTransparent() || m->look() != k.look || m->tint() != p.tint) {
      leaving.push_back(r);
      continue;
    }
    // Remembered so that the next check takes the short way out above.
    p.material = m;
    p.material_version = m->version();
  }
}

void RenderIndex::Build(Batch& b) {
  b.dirty = false;
  b.trim = false;
  if (b.pieces.empty()) {
    b.mesh.reset();
    b.built.clear();
    return;
  }
  const uint8_t attrs = b.key.attributes;
  std::vector<Vec3> positions, normals;
  std::vector<Vec2> uvs;
  std::vector<Color> colors;
  std::vector<Vec4> tangents;
  std::vector<uint32_t> indices;
  size_t vertex_total = 0, index_total = 0;
  for (const Piece& p : b.pieces)
    if (const Mesh* mesh = p.renderer->GetMesh()) {
      // Every piece brings its mesh's whole vertex array, even if it draws one sub-mesh, so a
      // renderer with two pieces here has its vertices in twice.
      vertex_total += mesh->vertices().size();
      index_total += mesh->GetTriangles(std::min(p.slot, mesh->submesh_count() - 1)).size();
    }
  positions.reserve(vertex_total);
  colors.reserve(vertex_total);
  if (attrs & kNormals) normals.reserve(vertex_total);
  if (attrs & kUVs) uvs.reserve(vertex_total);
  if (attrs & kTangents) tangents.reserve(vertex_total);
  indices.reserve(index_total);
  std::unordered_set<const MeshRenderer*> members;
  b.meshes.clear();
  bool first = true;
  for (Piece& p : b.pieces) {
    // A piece skipped below keeps an empty range, which Trim passes over.
    p.first = p.count = 0;
    MeshRenderer* r = p.renderer;
    const Mesh* mesh = r->GetMesh();
    if (!mesh) continue;
    if (std::none_of(b.meshes.begin(), b.meshes.end(), [mesh](const auto& e) { return e.first == mesh; }))
      b.meshes.emplace_back(mesh, mesh->version());
    if (!mesh->IsDrawable()) continue;
    const Mat4& m = r->transform()->local_to_world();
    // The inverse transpose keeps normals perpendicular to surfaces under uneven scaling. Tangents
    // lie in the surface and take the plain matrix.
    const glm::mat3 normal_matrix = glm::inverseTranspose(glm::mat3(m));
    // Shifts the mesh's indices to where its vertices landed: after a first piece of 24 vertices,
    // index 5 of the second becomes 29.
    const auto base = static_cast<uint32_t>(positions.size());
    for (const Vec3& v : mesh->vertices()) positions.push_back(Vec3(m * Vec4(v, 1.f)));
    if (attrs & kNormals)
      for (const Vec3& n : mesh->normals()) normals.push_back(SafeNormalize(normal_matrix * n));
    if (attrs & kUVs) uvs.insert(uvs.end(), mesh->uv().begin(), mesh->uv().end());
    // The material's colour goes into the vertices: one batch for every colour of a look.
    if (mesh->colors().size() == mesh->vertices().size())
      for (const Color& c : mesh->colors()) colors.push_back(c * p.tint);
    else
      colors.insert(colors.end(), mesh->vertices().size(), p.tint);
    if (attrs & kTangents)
      for (const Vec4& t : mesh->tangents()) tangents.emplace_back(SafeNormalize(glm::mat3(m) * Vec3(t)), t.w);
    const int sub = std::min(p.slot, mesh->submesh_count() - 1);
    p.first = static_cast<uint32_t>(indices.size());
    for (uint32_t i : mesh->GetTriangles(sub)) indices.push_back(base + i);
    p.count = static_cast<uint32_t>(indices.size()) - p.first;
    const Bounds box = mesh->bounds().Transformed(m);
    if (first)
      b.box = box;
    else
      b.box.Encapsulate(box);
    if (first) b.material = r->materials[static_cast<size_t>(p.slot)];
    first = false;
    members.insert(r);
    // From here on a move or mesh change evicts the renderer instead of letting it join again.
    batched_[r].baked = true;
  }
  if (!b.mesh) b.mesh = std::make_unique<Mesh>("static batch");
  b.mesh->Clear();
  b.mesh->SetVertices(std::move(positions));
  if (attrs & kNormals) b.mesh->SetNormals(std::move(normals));
  if (attrs & kUVs) b.mesh->SetUVs(std::move(uvs));
  b.mesh->SetColors(std::move(colors));
  if (attrs & kTangents) b.mesh->SetTangents(std::move(tangents));
  // Copied before the move below empties the vector; Trim cuts its ranges from this copy.
  b.built = indices;
  b.mesh->SetTriangles(std::move(indices), 0);
  b.renderers = static_cast<int>(members.size());
}

// Ranges point into the indices as built, not into those last trimmed, so they hold through any
// number of trims. With three pieces of 36 indices, losing the middle one copies 0 to 36 and 72 to
// 108, and the third keeps first = 72.
void RenderIndex::Trim(Batch& b) {
  b.trim = false;
  if (b.pieces.empty()) {
    b.mesh.reset();
    b.built.clear();
    return;
  }
  std::vector<uint32_t> indices;
  size_t total = 0;
  for (const Piece& p : b.pieces) total += p.count;
  indices.reserve(total);
  std::unordered_set<const MeshRenderer*> members;
  b.material = nullptr;
  for (const Piece& p : b.pieces) {
    if (!p.count) continue;
    indices.insert(indices.end(), b.built.begin() + p.first, b.built.begin() + p.first + p.count);
    members.insert(p.renderer);
    // The one it was drawn with may have gone with the member that left.
    if (!b.material) b.material = p.material;
  }
  // Reached when no remaining piece has triangles in the built mesh.
  if (!b.material) b.material = b.pieces.front().material;
  // A mesh only the members that left drew may be gone by the next look:
  // keep the entries of meshes that members still in the batch draw.
  std::erase_if(b.meshes, [&b](const auto& e) {
    return std::none_of(b.pieces.begin(), b.pieces.end(),
                        [&e](const Piece& p) { return p.renderer->GetMesh() == e.first; });
  });
  // The box stays as built: a little large at worst.
  b.mesh->SetTriangles(std::move(indices), 0);
  b.renderers = static_cast<int>(members.size());
}

// ---- planning ----------------------------------------------------------------------

void RenderIndex::CatchUp(const Pass* passes, int count) {
  ++plan_;
  moves_.Take(moved_);
  for (Transform* t : moved_)
    ForEachRenderer(t->gameObject(), [this](MeshRenderer* r) {
      if (r->index_kind_ == kNone) return;
      // True for a move in the plan just before this one: stamped 7, moved again in plan 8, and 7
      // + 1 == 8.
      const bool again = r->index_moved_at_ + 1 == plan_;
      r->index_moved_at_ = plan_;
      // Only grid members turn into movers here. A baked batch member goes through Refresh, lands
      // in the grid, and can become a mover at its next move.
      if (r->index_kind_ == kCell && again) {
        Unplace(r);
        PlaceMoving(r);
      } else {
        Refresh(r);
      }
    });
  // Movers are looked at rather than told of.
  for (Slot& s : moving_) {
    MeshRenderer* r = s.renderer;
    if (r->transform()->change_count() == s.seen) continue;
    r->index_moved_at_ = plan_;
    MeasureMoving(r);
  }
  Settle();

  // One comparison spares the scan of every slot while no mesh has changed.
  if (Mesh::change_epoch() != mesh_epoch_) {
    // Gathered first, since Refresh moves slots about in the vectors being scanned.
    std::vector<MeshRenderer*> stale;
    for (const Cell& c : cells_)
      for (const Slot& s : c.slots)
        if (IsStale(s.mesh, s.version)) stale.push_back(s.renderer);
    for (const Slot& s : moving_)
      if (IsStale(s.mesh, s.version)) stale.push_back(s.renderer);
    for (const auto& [key, b] : batches_) {
      if (b->dirty) continue;  // built afresh from its members' meshes anyway
      for (const auto& [mesh, version] : b->meshes)
        if (IsStale(mesh, version))
          for (const Piece& p : b->pieces)
            if (p.renderer->GetMesh() == mesh) stale.push_back(p.renderer);
    }
    for (MeshRenderer* r : stale) Refresh(r);
  }

  // Members of batches that may be drawn are checked; those that changed leave.
  std::vector<MeshRenderer*> leaving;
  for (auto& [key, b] : batches_) {
    if (b->dirty || !b->mesh) continue;
    bool seen = false;
    // Batches outside every volume are not drawn, so checking their members can wait until one
    // reaches them.
    for (int i = 0; i < count && !seen; ++i) seen = passes[i].volume->Intersects(b->box);
    if (!seen) continue;
    CheckBatch(*b, leaving);
  }
  for (MeshRenderer* r : leaving)
    if (r->index_kind_ == kStatic) Evict(r);

  // Runs after the evictions, which mark batches dirty or to be trimmed. Dirty goes first, as a
  // full build covers a trim too. Batches left without pieces are erased here.
  for (auto it = batches_.begin(); it != batches_.end();) {
    Batch& b = *it->second;
    if (b.dirty)
      Build(b);
    else if (b.trim)
      Trim(b);
    it = b.pieces.empty() ? batches_.erase(it) : std::next(it);
  }
  // The batches' own meshes are no reason to look at every renderer again.
  mesh_epoch_ = Mesh::change_epoch();

  // Tightened last, when moves, evictions and settling are done, so a cell is gone through at most
  // once per plan however many members left it.
  for (Cell& c : cells_) {
    if (!c.loose) continue;
    c.loose = false;
    if (c.slots.empty()) continue;
    c.min = c.slots[0].box.min();
    c.max = c.slots[0].box.max();
    for (const Slot& s : c.slots) {
      c.min = glm::min(c.min, s.box.min());
      c.max = glm::max(c.max, s.box.max());
    }
  }
}

void RenderIndex::Settle() {
  // Looking only at every sixteenth plan stretches the wait: a mover last moved in plan 100 is due
  // from 161 on and goes back in plan 176.
  if (plan_ % 16) return;  // a mover lingering a few plans more costs nothing
  // Backwards, because Unplace fills the gap with the last mover, which has been looked at
  // already.
  for (size_t i = moving_.size(); i-- > 0;) {
    MeshRenderer* r = moving_[i].renderer;
    if (plan_ - r->index_moved_at_ <= kSettlePlans) continue;
    Unplace(r);
    if (!(r->static_batching && !r->index_no_batching_ && JoinBatches(r))) Place(r);
  }
}

void RenderIndex::Plan(Pass* passes, int count) {
  count = std::clamp(count, 0, kMaxPasses);
  CatchUp(passes, count);
  for (int i = 0; i < count; ++i) passes[i].list->Begin(passes[i].eye, passes[i].culling_mask, passes[i].shadows);

  bool in[kMaxPasses] = {};
  for (const Cell& c : cells_) {
    if (c.slots.empty()) continue;
    const Bounds cb = Bounds::FromMinMax(c.min, c.max);
    bool any = false;
    // Keeps each pass's answer for the cell as well as whether any pass needs it. If the camera
    // sees the cell and the shadow volume does not, members are tested against the camera only and
    // count as culled for the shadows.
    for (int i = 0; i < count; ++i) any |= in[i] = passes[i].volume->Intersects(cb);
    if (!any) {
      for (int i = 0; i < count; ++i) passes[i].list->culled += static_cast<int>(c.slots.size());
      continue;
    }
    for (const Slot& s : c.slots)
      for (int i = 0; i < count; ++i) {
        if (in[i] && passes[i].volume->Intersects(s.box))
          passes[i].list->Add(*s.renderer, s.box);
        else
          ++passes[i].list->culled;
      }
  }
  for (const Slot& s : moving_)
    for (int i = 0; i < count; ++i) {
      if (passes[i].volume->Intersects(s.box))
        passes[i].list->Add(*s.renderer, s.box);
      else
        ++passes[i].list->culled;
    }
  for (MeshRenderer* r : dynamic_) {
    // Worked out once and shared by all passes.
    const Bounds box = r->bounds();
    for (int i = 0; i < count; ++i) {
      if (passes[i].volume->Intersects(box))
        passes[i].list->Add(*r, box);
      else
        ++passes[i].list->culled;
    }
  }
  for (const auto& [key, b] : batches_) {
    if (!b->mesh) continue;
    for (int i = 0; i < count; ++i) {
      const Pass& p = passes[i];
      // Layer and shadow flags are part of the key, so one test speaks for the whole batch. Shadow
      // passes ask only whether it casts; others need the layer's bit in the mask, 8 for layer 3.
      if (p.shadows ? !key.cast : !(p.culling_mask & (1 << key.layer))) continue;
      // Culling counts the renderers merged in the batch, not the batch as one, to match the
      // counts above.
      if (p.volume->Intersects(b->box))
        p.list->AddMerged(*b->mesh, *b->material, key.receive, b->box, b->renderers);
      else
        p.list->culled += b->renderers;
    }
  }
  for (int i = 0; i < count; ++i) passes[i].list->Finish();
}

}  // namespace engine
