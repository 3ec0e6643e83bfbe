/*
 * Builds a zone's floor, water and scattered objects as children of the zone's own object.
 * GenerateTerrain clears old children and hands over to RebuildFloor, which raises a flat prism
 * from the corner polygon or, when a terrain is set, takes a piece of that terrain. The floor
 * reference is the gate for the rest: GenerateBiomeObjects and PlaceCachedObjects do nothing until
 * it is set. Both then clear the old objects, place the camp and fill the groups through
 * placement_, which works on the zone's two spawned item lists. GetKeptFloor and GetPlacedRecords
 * read the finished zone back in the form that RebuildFloor and PlaceCachedObjects accept.
 */
#include "worldgen/BiomeZone.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "core/UniqueID.h"
#include "data/GroupData.h"
#include "engine/content/Serialize.h"
#include "engine/content/Template.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "world/SAction.h"
#include "world/Selectable.h"
#include "worldgen/BiomeData.h"
#include "worldgen/WorldGenTool.h"

namespace Kestrin::WorldGen {

KESTRIN_REFLECT_IMPL(BiomeZone)

using engine::GameObject;
using engine::Mesh;
using engine::Vec2;
using engine::Vec3;

namespace {

// The layer that BiomeGenerator's default floor_layer mask, 1 << 9, selects.
constexpr int kFloorLayer = 9;
constexpr int kWaterLayer = 4;
constexpr int kWaterBlockerLayer = 14;

// Adds as unsigned because signed overflow is undefined: 2147483647 plus 3 wraps to -2147483646,
// so a large seed still gives a repeatable result.
int AddSeeds(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

// A child holding a run-time mesh, drawn (or not) and collided with as a
// convex hull.
GameObject* MakeMeshObject(engine::Scene& scene, const std::string& name, GameObject* parent, int layer,
                           std::shared_ptr<Mesh> mesh, engine::Material* material, bool visible, bool trigger) {
  GameObject* obj = scene.CreateObject(name, parent);
  obj->dont_save = true;  // made again with its zone's floor
  obj->SetLayer(layer);
  std::vector<int> tris;
  for (uint32_t i : mesh->GetTriangles(0)) tris.push_back(static_cast<int>(i));
  // The vertices and triangles are copied out before the mesh pointer is moved into the filter;
  // after that move, mesh must not be read here.
  std::vector<Vec3> verts = mesh->vertices();
  obj->AddComponent<engine::MeshFilter>()->SetMesh(std::move(mesh));
  auto* renderer = obj->AddComponent<engine::MeshRenderer>();
  // With no material the renderer's list is left alone; the callers that pass null also pass
  // visible as false.
  if (material) renderer->materials = {material};
  renderer->static_batching = true;  // zones stay put: drawn merged with their neighbours of one material
  renderer->SetEnabled(visible);
  auto* col = obj->AddComponent<engine::MeshCollider>();
  // Zone polygons are convex, so the hull of their prism is the prism itself. A concave shape
  // would have its hollows filled.
  col->SetConvex(true);
  col->SetTrigger(trigger);
  col->SetMesh(std::move(verts), std::move(tris));
  return obj;
}

}  // namespace

// Reads the corner objects afresh on every call, so a moved corner shows at once. Corners whose
// object is gone are left out, and the result can then be shorter than points.
std::vector<Vec3> BiomeZone::GetPolygon() const {
  std::vector<Vec3> out;
  out.reserve(points.size());
  for (const auto& p : points)
    if (GameObject* g = p.get()) out.push_back(g->transform()->position());
  return out;
}

// The plain mean of the corners, not the centre of the area: extra corners along one side pull it
// that way. An empty polygon gives the origin.
Vec3 BiomeZone::FindZoneCenter() const {
  std::vector<Vec3> poly = GetPolygon();
  Vec3 sum(0.f);
  for (const Vec3& p : poly) sum += p;
  return poly.empty() ? sum : sum / static_cast<float>(poly.size());
}

// The floor counts as one child, so a second live one means objects exist, even if it is just an
// empty group parent. Water hangs below the floor and is not counted. Children being destroyed can
// still be listed, so they are skipped.
bool BiomeZone::AreObjectsGenerated() const {
  int live = 0;
  for (engine::Transform* c : gameObject()->transform()->children())
    if (!c->gameObject()->IsDestroying()) ++live;
  return live > 1;
}

// ------------------------------------------------------------------ meshes

void BiomeZone::AddMeshFace(Mesh& mesh, const Vec3& normal, float elevation, bool local) const {
  AddFace(mesh, GetPolygon(), normal, elevation, local);
}

// Appends a fan to whatever the mesh already holds: a centre vertex, one vertex per corner, and
// one triangle per edge. The corners' own heights are ignored in favour of elevation.
void BiomeZone::AddFace(Mesh& mesh, const std::vector<Vec3>& poly, const Vec3& normal, float elevation,
                        bool local) const {
  std::vector<Vec3> verts = mesh.vertices();
  std::vector<Vec3> normals = mesh.normals();
  std::vector<Vec2> uvs = mesh.uv();
  std::vector<uint32_t> tris = mesh.GetTriangles(0);
  Vec3 origin = local ? transform()->position() : Vec3(0.f);
  Vec3 centre(0.f);
  for (const Vec3& p : poly) centre += p;
  if (!poly.empty()) centre /= static_cast<float>(poly.size());

  // Indices start after the existing vertices. With four corners the first face takes vertices 0
  // to 4 and a second face 5 to 9.
  auto base = static_cast<uint32_t>(verts.size());
  // With local set, x and z become relative to the zone but elevation goes in as given, so it then
  // counts from the height of the zone's object.
  Vec3 c(centre.x - origin.x, elevation, centre.z - origin.z);
  verts.push_back(c);
  normals.push_back(normal);
  uvs.push_back(FindUV(c));
  for (const Vec3& p : poly) {
    Vec3 v(p.x - origin.x, elevation, p.z - origin.z);
    verts.push_back(v);
    normals.push_back(normal);
    uvs.push_back(FindUV(v));
  }
  auto n = static_cast<uint32_t>(poly.size());
  bool up = normal.y > 0.f;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t a = base + 1 + i;
    // The modulo closes the fan: with four corners, i = 3 joins the last corner back to the first.
    uint32_t b = base + 1 + (i + 1) % n;
    tris.push_back(base);
    // The winding turns over with the normal, so the top and bottom of a prism face opposite ways.
    tris.push_back(up ? a : b);
    tris.push_back(up ? b : a);
  }
  mesh.SetVertices(std::move(verts));
  mesh.SetNormals(std::move(normals));
  mesh.SetUVs(std::move(uvs));
  mesh.SetTriangles(std::move(tris), 0);
}

// Joins two faces with walls. The mesh must hold exactly two AddFace results of the same polygon,
// top first, because the vertices are simply split in half.
void BiomeZone::AddMeshEdge(Mesh& mesh) const {
  std::vector<Vec3> verts = mesh.vertices();
  std::vector<Vec3> normals = mesh.normals();
  std::vector<Vec2> uvs = mesh.uv();
  std::vector<uint32_t> tris = mesh.GetTriangles(0);
  // Four corners give 10 vertices, so face is 5 and n is 4; the first wall joins top vertices 1
  // and 2 to bottom vertices 6 and 7. A face below 4 means fewer than three corners, and no wall
  // is made.
  auto face = static_cast<uint32_t>(verts.size() / 2);  // n + 1 vertices per face
  if (face < 4) return;
  uint32_t n = face - 1;
  const Vec3 centre = verts[0];
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t j = (i + 1) % n;
    Vec3 ti = verts[1 + i], bi = verts[face + 1 + i];
    Vec3 tj = verts[1 + j], bj = verts[face + 1 + j];
    auto flat_dir = [&](const Vec3& p) {
      Vec3 d(p.x - centre.x, 0.f, p.z - centre.z);
      float len = glm::length(d);
      return len > 1e-6f ? d / len : Vec3(0.f);
    };
    // One outward normal for the whole wall, halfway between the directions to its two corners.
    // Corners at (2, 2) and (2, -2) from the centre give (1, 0) in x and z. If the directions
    // cancel out, up is used to avoid dividing by zero.
    Vec3 nrm = flat_dir(ti) + flat_dir(tj);
    float len = glm::length(nrm);
    nrm = len > 1e-6f ? nrm / len : Vec3(0.f, 1.f, 0.f);
    auto base = static_cast<uint32_t>(verts.size());
    // Walls get their own four vertices because the faces' vertices carry vertical normals and a
    // different UV mapping.
    for (const Vec3& v : {ti, bi, tj, bj}) {
      verts.push_back(v);
      normals.push_back(nrm);
      uvs.push_back(FindUVEdge(v));
    }
    // The four vertices are top i, bottom i, top j, bottom j, so the quad is split along the
    // diagonal from top i to bottom j.
    tris.insert(tris.end(), {base, base + 1, base + 3, base, base + 3, base + 2});
  }
  mesh.SetVertices(std::move(verts));
  mesh.SetNormals(std::move(normals));
  mesh.SetUVs(std::move(uvs));
  mesh.SetTriangles(std::move(tris), 0);
}

// The offset moves the top from the biome's elevation, while bottom is a height of its own.
// Elevation 2 with offset 5 and bottom -10 spans -10 to 7.
void BiomeZone::CreateFloorMesh(Mesh& mesh, float offset, float bottom) const {
  float elevation = data ? data->elevation : 0.f;
  CreatePrism(mesh, GetPolygon(), elevation + offset, bottom);
}

// Expects an empty mesh, and the order is fixed: AddMeshEdge takes the first half of the vertices
// as the top and the second as the bottom.
void BiomeZone::CreatePrism(Mesh& mesh, const std::vector<Vec3>& polygon, float top, float bottom) const {
  AddFace(mesh, polygon, Vec3(0.f, 1.f, 0.f), top, true);
  AddFace(mesh, polygon, Vec3(0.f, -1.f, 0.f), bottom, true);
  AddMeshEdge(mesh);
  mesh.RecalculateBounds();
}

std::vector<Vec3> BiomeZone::GetInsetPolygon(float distance) const {
  std::vector<Vec3> poly = GetPolygon();
  const size_t n = poly.size();
  if (n < 3 || distance <= 0.f) return poly;
  // Each edge moved inwards; consecutive ones meet at the new corners.
  float area2 = 0.f;
  // Twice the signed area in x and z. Its sign tells which way round the border runs, and so which
  // side of an edge is inside.
  for (size_t i = 0; i < n; ++i) area2 += poly[i].x * poly[(i + 1) % n].z - poly[(i + 1) % n].x * poly[i].z;
  const float side = area2 > 0.f ? 1.f : -1.f;
  std::vector<Vec2> origins(n), dirs(n);
  for (size_t i = 0; i < n; ++i) {
    Vec2 a(poly[i].x, poly[i].z), b(poly[(i + 1) % n].x, poly[(i + 1) % n].z);
    Vec2 d = b - a;
    float len = glm::length(d);
    dirs[i] = len > 1e-6f ? d / len : Vec2(1.f, 0.f);
    // The edge's perpendicular, turned inwards by side. For the square (0,0), (4,0), (4,4), (0,4)
    // area2 is 32 and side is 1, so the first edge moves by (0, 1) times distance.
    origins[i] = a + Vec2(-dirs[i].y, dirs[i].x) * side * distance;
  }
  const Vec3 centre = FindZoneCenter();
  std::vector<Vec3> out;
  for (size_t i = 0; i < n; ++i) {
    const size_t prev = (i + n - 1) % n;
    float denom = dirs[prev].x * dirs[i].y - dirs[prev].y * dirs[i].x;
    Vec2 p = origins[i];
    // Intersects the moved previous edge with the moved current one; in that square a distance of
    // 1.5 puts the first corner at (1.5, 1.5). Parallel edges have no single crossing, so the
    // moved start of the current edge is kept.
    if (std::abs(denom) > 1e-6f) {
      Vec2 w = origins[i] - origins[prev];
      float t = (w.x * dirs[i].y - w.y * dirs[i].x) / denom;
      p = origins[prev] + dirs[prev] * t;
    }
    out.emplace_back(p.x, 0.f, p.y);
  }
  // Too narrow for the inset: every corner must still be inside.
  for (const Vec3& p : out)
    if (!WorldGenTool::IsPointInPolygon(p, poly)) return {centre};
  return out;
}

// ----------------------------------------------------------------- terrain

void BiomeZone::GenerateTerrain(KeptFloor* kept) {
  // A zone that already has objects is left as it is, and kept is not consumed. Clear the objects
  // first to have the terrain made again.
  if (AreObjectsGenerated()) return;
  // The children are gathered before any is destroyed, so the list is not changed while it is
  // being walked.
  std::vector<GameObject*> old;
  for (engine::Transform* c : gameObject()->transform()->children()) old.push_back(c->gameObject());
  for (GameObject* o : old) Placement::DestroyGenerated(o);
  floor = nullptr;
  if (data) gameObject()->name = data->id;
  // Without a floor IsTerrainGenerated stays false, and the object steps then do nothing.
  if (points.size() < 3) return;
  RebuildFloor(kept);
}

// The trigger a player drinks from (and fills a bottle at).
void BiomeZone::AddDrinkSurface(GameObject* drink) const {
  auto* select = drink->AddComponent<Selectable>();
  select->type = SelectableType::InteractSurface;
  // Both lists are emptied first, so the surface offers just the zone's action and group; a null
  // one leaves its list empty.
  select->actions.clear();
  if (water_action) select->actions.push_back(water_action);
  select->groups.clear();
  if (water_group) select->groups.push_back(water_group);
}

void BiomeZone::GenerateWater() {
  GameObject* f = floor.get();
  if (!f) return;
  engine::Scene& s = *scene();
  // This pair nests inside the one in RebuildFloor. The early return comes before BeginBuild so
  // that the calls stay balanced.
  s.BeginBuild();
  // Takes the floor off the floor layer, so a mask of 1 << 9 no longer selects it.
  f->SetLayer(kWaterLayer);

  auto block = std::make_shared<Mesh>("water-collider");
  // The block rises 5 above the biome's elevation and reaches down to -10.
  CreateFloorMesh(*block, 5.f, -10.f);
  MakeMeshObject(s, "water-collider", f, kWaterBlockerLayer, block, nullptr, false, false);

  auto drink_mesh = std::make_shared<Mesh>("water-drink");
  CreateFloorMesh(*drink_mesh, 1.f, -1.f);
  AddDrinkSurface(MakeMeshObject(s, "water-drink", f, f->layer(), drink_mesh, nullptr, false, true));
  s.EndBuild();
}

void BiomeZone::RebuildFloor(KeptFloor* kept) {
  if (GameObject* f = floor.get()) Placement::DestroyGenerated(f);
  floor = nullptr;
  if (points.size() < 3) return;
  // A missing or empty terrain falls through to the flat prism, which makes no use of kept.
  if (terrain && !terrain->empty()) {
    GenerateIslandFloor(kept);
    return;
  }
  engine::Scene& s = *scene();
  s.BeginBuild();
  auto mesh = std::make_shared<Mesh>("floor");
  CreateFloorMesh(*mesh, 0.f, -10.f);
  // The reference has to be set before GenerateWater, which finds its parent through it.
  floor = MakeMeshObject(s, "floor", gameObject(), kFloorLayer, mesh, data ? data->floor_material : nullptr, true,
                         false);
  if (data && data->is_water) GenerateWater();
  s.EndBuild();
}

void BiomeZone::GenerateIslandFloor(KeptFloor* kept) {
  engine::Scene& s = *scene();
  s.BeginBuild();
  // The kept piece is moved out, so a KeptFloor serves for one rebuild. Otherwise the piece is cut
  // relative to the zone's position.
  WorldTerrain::Piece piece = kept ? std::move(kept->piece) : terrain->Cut(GetPolygon(), transform()->position());
  auto mesh = std::make_shared<Mesh>("floor");
  // Must run before the collider below moves the positions and triangles out of the piece.
  WorldTerrain::ToMesh(piece, *mesh);
  engine::Material* material = terrain_material ? terrain_material : data ? data->floor_material : nullptr;
  const bool water = data && data->is_water;
  GameObject* f = s.CreateObject("floor", gameObject());
  f->dont_save = true;  // made again from the terrain
  f->SetLayer(water ? kWaterLayer : kFloorLayer);
  f->AddComponent<engine::MeshFilter>()->SetMesh(std::move(mesh));
  auto* renderer = f->AddComponent<engine::MeshRenderer>();
  renderer->materials = {material};
  renderer->static_batching = true;  // as the flat floors: drawn merged by material
  // The sea bed is out of reach behind its block: it is only seen.
  if (drinkable || !water) {
    auto* col = f->AddComponent<engine::MeshCollider>();
    col->SetConvex(false);  // hills and hollows: its hull would fill them
    col->SetMesh(std::move(piece.positions), std::move(piece.triangles),
                 kept ? std::move(kept->tree) : std::vector<uint8_t>{});
  }
  floor = f;
  if (water) GenerateIslandWater();
  s.EndBuild();
}

// Reads the piece back from the live floor's mesh rather than cutting the terrain again. A floor
// without a collider, such as a sea bed, leaves the tree empty.
KeptFloor BiomeZone::GetKeptFloor() const {
  KeptFloor out;
  const GameObject* f = floor.get();
  if (!f || !terrain || terrain->empty()) return out;
  if (const auto* filter = f->GetComponent<engine::MeshFilter>())
    if (const Mesh* mesh = filter->GetMesh()) {
      out.piece.positions = mesh->vertices();
      out.piece.colors = mesh->colors();
      for (uint32_t i : mesh->GetTriangles(0)) out.piece.triangles.push_back(static_cast<int>(i));
    }
  if (const auto* col = f->GetComponent<engine::MeshCollider>()) out.tree = col->KeptTree();
  return out;
}

// The surface at the zone's water level, a block that keeps walkers out of
// the deep part, and for a lake the surface a player drinks from.
void BiomeZone::GenerateIslandWater() {
  GameObject* f = floor.get();
  if (!f) return;
  engine::Scene& s = *scene();
  s.BeginBuild();
  if (drinkable) {
    auto surface = std::make_shared<Mesh>("water-surface");
    // A single upward face without sides, level across the whole zone.
    AddFace(*surface, GetPolygon(), Vec3(0.f, 1.f, 0.f), water_level, true);
    surface->RecalculateBounds();
    GameObject* w = s.CreateObject("water-surface", f);
    w->SetLayer(kWaterLayer);
    w->AddComponent<engine::MeshFilter>()->SetMesh(std::move(surface));
    auto* r = w->AddComponent<engine::MeshRenderer>();
    if (data && data->water_material) r->materials = {data->water_material};
    r->cast_shadows = false;
  }
  // Wading in the shallows of a lake is fine; the sea keeps everyone out.
  std::vector<Vec3> deep = drinkable ? GetInsetPolygon(1.5f) : GetPolygon();
  // If an inset corner falls outside the zone, GetInsetPolygon returns a single point and no block
  // is made. A 1 by 1 lake inset by 1.5 ends up this way.
  if (deep.size() >= 3) {
    auto block = std::make_shared<Mesh>("water-collider");
    CreatePrism(*block, deep, water_level + 5.f, water_level - 10.f);
    MakeMeshObject(s, "water-collider", f, kWaterBlockerLayer, block, nullptr, false, false);
  }
  if (drinkable) {
    auto drink_mesh = std::make_shared<Mesh>("water-drink");
    // Covers the whole lake, including the outer strip that the block leaves free, so a player
    // wading there is inside the trigger. It ends just above the visible surface.
    CreatePrism(*drink_mesh, GetPolygon(), water_level + 0.05f, water_level - 1.f);
    AddDrinkSurface(MakeMeshObject(s, "water-drink", f, kWaterLayer, drink_mesh, nullptr, false, true));
  }
  s.EndBuild();
}

void BiomeZone::ClearTerrain() {
  // Goes first because it spares the child that floor points at; with floor already reset, the
  // floor would be taken for an object.
  ClearBiomeObjects();
  if (GameObject* f = floor.get()) Placement::DestroyGenerated(f);
  floor = nullptr;
}

// ----------------------------------------------------------------- objects

void BiomeZone::ClearBiomeObjects() {
  std::vector<GameObject*> old;
  for (engine::Transform* c : gameObject()->transform()->children())
    if (c->gameObject() != floor.get()) old.push_back(c->gameObject());
  for (GameObject* o : old) Placement::DestroyGenerated(o);
  placement_.Clear();
}

void BiomeZone::GenerateBiomeObjects() {
  if (!IsTerrainGenerated()) return;
  ClearBiomeObjects();
  PlaceCamp();
  if (!data) return;
  // The slot number k feeds the group's seed, so reordering data->spawns changes what grows. Null
  // entries still use up their number.
  for (size_t k = 0; k < data->spawns.size(); ++k) SpawnBiomeGroup(data->spawns[k], static_cast<int>(k));
}

void BiomeZone::PlaceCachedObjects(const std::vector<PlacedRecord>& records) {
  if (!IsTerrainGenerated()) return;
  ClearBiomeObjects();
  PlaceCamp();
  if (!data) return;
  std::vector<GameObject*> groups;
  // One parent per entry, in list order, so a record's group number indexes this list directly.
  // Records with a number outside it are dropped.
  for (const BiomeSpawnData* g : data->spawns) groups.push_back(scene()->CreateObject(g ? g->name : "", gameObject()));
  for (const PlacedRecord& r : records)
    if (r.group >= 0 && r.group < static_cast<int>(groups.size()))
      placement_.Replace(*scene(), r, groups[static_cast<size_t>(r.group)]);
}

std::vector<PlacedRecord> BiomeZone::GetPlacedRecords() const {
  // The groups' parents are the zone's children of no template, in order.
  std::unordered_map<const GameObject*, int> group_of;
  // Numbers the group parents by child order. With the children floor, camp, trees and rocks,
  // trees becomes 0 and rocks 1.
  int g = 0;
  for (const engine::Transform* c : gameObject()->transform()->children()) {
    const GameObject* child = c->gameObject();
    if (child->dont_save || child->source_template || child->IsDestroying()) continue;
    group_of[child] = g++;
  }
  std::vector<PlacedRecord> out;
  for (const SpawnedItem& it : spawned_items) {
    const GameObject* obj = it.object.get();
    if (!obj || !obj->source_template) continue;
    auto found = group_of.find(obj->parent());
    if (found == group_of.end()) continue;  // the camp
    // Uses the placement noted when the object was spawned, not its present transform. Items whose
    // object is gone were passed over above.
    out.push_back({found->second, obj->source_template, it.position, it.rotation, it.scale});
  }
  return out;
}

void BiomeZone::PlaceCamp() {
  if (!camp) return;
  Vec3 pos = camp_pos;
  // On a terrain the given height of the camp is replaced by the ground height at its spot.
  if (terrain) pos.y = terrain->SampleHeight(pos.x, pos.z);
  GameObject* obj = camp->Instantiate(*scene(), pos, engine::QuatIdentity(), gameObject());
  if (!obj) return;
  // Each piece stands on the ground under it.
  if (terrain)
    for (engine::Transform* c : obj->transform()->children()) {
      Vec3 p = c->position();
      // Keeps each piece's height relative to the camp's base: with the base at 3, a piece at 3.5
      // over ground at 2 ends up at 2.5.
      c->SetPosition(Vec3(p.x, terrain->SampleHeight(p.x, p.z) + (p.y - pos.y), p.z));
    }
  // Listed among the placed items so that the groups placed afterwards can keep clear of it.
  placement_.Add(SpawnedItem{obj, pos, camp_clearance, camp_clearance});
}

GameObject* BiomeZone::InstantiateTemplate(const engine::Template* t, GameObject* parent, const Vec3& pos,
                                           const engine::Quat& rot) {
  if (!t) return nullptr;
  return t->Instantiate(*scene(), pos, rot, parent);
}

void BiomeZone::SpawnBiomeGroup(const BiomeSpawnData* group, int index) {
  if (!group) return;
  // Restarts the shared random sequence for this group: zone seed 100 and index 2 start from 102.
  // Random draws made elsewhere before this line cannot change the outcome.
  engine::Random::InitState(AddSeeds(index, seed));
  placement_.BeginGroup();

  std::vector<Vec3> poly = GetPolygon();
  const int n = Placement::GroupCount(WorldGenTool::AreaSizePolygon(poly), *group);
  const float density_dist = Placement::DensityDist(*group);

  // Made even if no object finds a spot, because GetPlacedRecords numbers the groups by counting
  // these parents.
  GameObject* parent = scene()->CreateObject(group->name, gameObject());
  Vec3 min = WorldGenTool::GetPolygonMin(poly);
  Vec3 max = WorldGenTool::GetPolygonMax(poly);
  float elevation = data ? data->elevation : 0.f;
  // On uneven ground the border is measured across the ground, not up to it.
  auto near_edge = [this](const Vec3& p, float margin) {
    return IsNearPolyEdge(terrain ? Vec3(p.x, 0.f, p.z) : p, margin);
  };

  for (int attempt = 0; attempt < iterations; ++attempt) {
    if (static_cast<int>(spawned_items_group.size()) > n) break;
    // The order of draws is part of the result: swapping x and z, or adding a draw between them,
    // moves the objects of existing seeds.
    float x = engine::Random::Range(min.x, max.x);
    float z = engine::Random::Range(min.z, max.z);
    Vec3 pos(x, elevation, z);
    // Spots come from the bounding box, and a miss still uses up an attempt. A triangle filling
    // half its box loses about 500 of 1000.
    if (!IsInsideZone(pos)) continue;
    if (terrain) {
      pos.y = terrain->SampleHeight(x, z);
      // Ground exactly at dry_above is refused too. The default of -1e30 lets ordinary heights
      // through.
      if (pos.y <= dry_above) continue;
    }
    placement_.TryPlace(*scene(), *group, density_dist, pos, parent, near_edge);
  }
}

void BiomeZone::GenerateBiomeUID() { Placement::GenerateUIDs(gameObject(), seed); }

// ------------------------------------------------------------------- tests

bool BiomeZone::IsInsideZone(const Vec3& pos) const { return WorldGenTool::IsPointInPolygon(pos, GetPolygon()); }

bool BiomeZone::IsNearPolyEdge(const Vec3& pos, float size) const {
  // A margin this small counts as none, so such objects may stand right on the border.
  if (size < 0.01f) return false;
  std::vector<Vec3> poly = GetPolygon();
  size_t n = poly.size();
  // Edge i runs from the corner before it to corner i, so i = 0 tests the closing edge, from
  // corner 3 to corner 0 when n is 4. With no corners the loop is skipped and the answer is false.
  for (size_t i = 0; i < n; ++i)
    if (WorldGenTool::GetEdgeDist(pos, poly[(i + n - 1) % n], poly[i]) < size) return true;
  return false;
}

bool BiomeZone::IsNearOther(const Vec3& pos, float size) const { return placement_.IsNearOther(pos, size); }

bool BiomeZone::IsFitDensity(const Vec3& pos, float density_dist, float size) const {
  return placement_.IsFitDensity(pos, density_dist, size);
}

}  // namespace Kestrin::WorldGen
