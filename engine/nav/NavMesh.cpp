#include "engine/nav/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Strings.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/SceneManager.h"

namespace engine {

namespace {

constexpr int kMaxNodes = 4096;
constexpr int kMaxTiles = 1 << 14;  // Detour's tile and polygon ids share 22 bits
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxCorners = 1024;
constexpr unsigned char kGroundArea = 0;
// How far from the mesh a start or destination may lie and still be mapped onto it.
constexpr float kQueryExtents[3] = {2.f, 4.f, 2.f};

struct TileData {
  unsigned char* data = nullptr;
  int size = 0;
};

struct TileJob {
  int tx = 0, ty = 0;
  std::vector<int> tris;  // indices into the shared vertex array, 3 per triangle
};

// Builds one tile's Detour data; null data when the tile has nothing walkable.
TileData BuildTile(const NavMeshBuildSettings& s, const float* verts, int nverts, const TileJob& job,
                   const float* world_min, const float* world_max) {
  TileData out;
  if (job.tris.empty()) return out;
  rcContext ctx(false);
  rcConfig cfg{};
  cfg.cs = s.cell_size;
  cfg.ch = s.cell_height;
  cfg.walkableSlopeAngle = s.agent_max_slope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agent_height / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agent_max_climb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agent_radius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.tileSize = s.tile_size;
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  cfg.detailSampleDist = 6.f * cfg.cs;
  cfg.detailSampleMaxError = cfg.ch;
  const float tile_world = cfg.tileSize * cfg.cs;
  cfg.bmin[0] = world_min[0] + job.tx * tile_world - cfg.borderSize * cfg.cs;
  cfg.bmin[1] = world_min[1];
  cfg.bmin[2] = world_min[2] + job.ty * tile_world - cfg.borderSize * cfg.cs;
  cfg.bmax[0] = world_min[0] + (job.tx + 1) * tile_world + cfg.borderSize * cfg.cs;
  cfg.bmax[1] = world_max[1];
  cfg.bmax[2] = world_min[2] + (job.ty + 1) * tile_world + cfg.borderSize * cfg.cs;

  const int ntris = static_cast<int>(job.tris.size() / 3);
  rcHeightfield* solid = rcAllocHeightfield();
  rcCompactHeightfield* chf = nullptr;
  rcContourSet* cset = nullptr;
  rcPolyMesh* pmesh = nullptr;
  rcPolyMeshDetail* dmesh = nullptr;
  std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
  bool ok = solid && rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
  if (ok) {
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, job.tris.data(), ntris, areas.data());
    ok = rcRasterizeTriangles(&ctx, verts, nverts, job.tris.data(), areas.data(), ntris, *solid, cfg.walkableClimb);
  }
  if (ok) {
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    chf = rcAllocCompactHeightfield();
    ok = chf && rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf);
  }
  rcFreeHeightField(solid);
  ok = ok && rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
  ok = ok && rcBuildDistanceField(&ctx, *chf);
  ok = ok && rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea);
  if (ok) {
    cset = rcAllocContourSet();
    ok = cset && rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset);
  }
  if (ok && cset->nconts > 0) {
    pmesh = rcAllocPolyMesh();
    ok = pmesh && rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh);
    if (ok) {
      dmesh = rcAllocPolyMeshDetail();
      ok = dmesh && rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh);
    }
  } else {
    ok = false;
  }
  if (ok && pmesh->npolys > 0 && pmesh->nverts < 0xffff) {
    for (int i = 0; i < pmesh->npolys; ++i) {
      if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->areas[i] = kGroundArea;
      pmesh->flags[i] = static_cast<unsigned short>(1u << (pmesh->areas[i] & 15));
    }
    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof(params));
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = s.agent_height;
    params.walkableRadius = s.agent_radius;
    params.walkableClimb = s.agent_max_climb;
    params.tileX = job.tx;
    params.tileY = job.ty;
    params.tileLayer = 0;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    if (!dtCreateNavMeshData(&params, &out.data, &out.size)) out = TileData{};
  }
  rcFreeCompactHeightfield(chf);
  rcFreeContourSet(cset);
  rcFreePolyMesh(pmesh);
  rcFreePolyMeshDetail(dmesh);
  return out;
}

unsigned int NextPow2(unsigned int v) {
  unsigned int p = 1;
  while (p < v) p <<= 1;
  return p;
}

int Log2(unsigned int v) {
  int r = 0;
  while (v >>= 1) ++r;
  return r;
}

void BoxOf(NavMeshGeometry& g, const Collider::Pose& pose, const Vec3& half) { g.AddBox(pose.position, pose.rotation, half); }

}  // namespace

struct NavMesh::Impl {
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  ~Impl() { Free(); }
  void Free() {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
    query = nullptr;
    mesh = nullptr;
  }
};

void NavMeshGeometry::AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c) {
  int base = static_cast<int>(vertices.size());
  vertices.insert(vertices.end(), {a, b, c});
  triangles.insert(triangles.end(), {base, base + 1, base + 2});
}

void NavMeshGeometry::AddBox(const Vec3& center, const Quat& rotation, const Vec3& h) {
  int base = static_cast<int>(vertices.size());
  for (int i = 0; i < 8; ++i) {
    Vec3 corner((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    vertices.push_back(center + rotation * corner);
  }
  // Faces wound outwards (cross(b - a, c - a) leaves the box).
  static const int kFaces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                    {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
  for (const auto& f : kFaces) triangles.insert(triangles.end(), {base + f[0], base + f[1], base + f[2]});
}

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;

NavMesh* NavMesh::Current() {
  Scene* s = SceneManager::GetCurrentScene();
  return s ? s->GetSystem<NavMesh>() : nullptr;
}

NavMeshGeometry NavMesh::CollectGeometry(Scene* scene, int layer_mask) {
  NavMeshGeometry g;
  PhysicsWorld* world = scene ? scene->GetSystem<PhysicsWorld>() : nullptr;
  if (!world) return g;
  for (Collider* c : world->colliders()) {
    if (c->is_trigger() || c->attached_rigidbody()) continue;
    if (!((static_cast<uint32_t>(layer_mask) >> c->layer()) & 1u)) continue;
    Collider::Pose pose = c->ShapePose();
    Vec3 s = glm::abs(pose.scale);
    if (auto* box = dynamic_cast<BoxCollider*>(c)) {
      BoxOf(g, pose, glm::abs(box->size()) * s * 0.5f);
    } else if (auto* sphere = dynamic_cast<SphereCollider*>(c)) {
      BoxOf(g, pose, Vec3(sphere->radius() * std::max({s.x, s.y, s.z})));
    } else if (auto* cap = dynamic_cast<CapsuleCollider*>(c)) {
      Vec3 half(cap->ScaledRadius(s));
      half[std::clamp(cap->direction(), 0, 2)] += cap->ScaledHalfSegment(s);
      BoxOf(g, pose, half);
    } else if (auto* mesh = dynamic_cast<MeshCollider*>(c)) {
      const Mat4& m = c->transform()->local_to_world();
      int base = static_cast<int>(g.vertices.size());
      for (const Vec3& v : mesh->vertices()) g.vertices.push_back(Vec3(m * Vec4(v, 1.f)));
      const auto& t = mesh->triangles();
      const int n = static_cast<int>(mesh->vertices().size());
      for (size_t i = 0; i + 2 < t.size(); i += 3) {
        if (t[i] < 0 || t[i] >= n || t[i + 1] < 0 || t[i + 1] >= n || t[i + 2] < 0 || t[i + 2] >= n) continue;
        g.triangles.insert(g.triangles.end(), {base + t[i], base + t[i + 1], base + t[i + 2]});
      }
    }
  }
  return g;
}

bool NavMesh::Build(Scene* scene, int layer_mask, const NavMeshBuildSettings& settings) {
  return Build(CollectGeometry(scene, layer_mask), settings);
}

void NavMesh::Clear() { impl_->Free(); }

bool NavMesh::IsBuilt() const { return impl_->mesh != nullptr; }

bool NavMesh::Build(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings) {
  Clear();
  settings_ = settings;
  NavMeshBuildSettings& s = settings_;
  s.cell_size = std::max(s.cell_size, 0.01f);
  s.cell_height = std::max(s.cell_height, 0.01f);
  s.tile_size = std::clamp(s.tile_size, 16, 1024);
  if (geometry.empty()) return false;

  std::vector<float> verts;
  verts.reserve(geometry.vertices.size() * 3);
  for (const Vec3& v : geometry.vertices) verts.insert(verts.end(), {v.x, v.y, v.z});
  const int nverts = static_cast<int>(geometry.vertices.size());
  float bmin[3], bmax[3];
  rcCalcBounds(verts.data(), nverts, bmin, bmax);
  bmax[1] += s.agent_height;  // room above the highest surface

  for (float b : {bmin[0], bmin[1], bmin[2], bmax[0], bmax[1], bmax[2]}) {
    if (!std::isfinite(b)) {
      Log::Warning("Navigation mesh not built: the geometry has a point that is not a finite number");
      return false;
    }
  }
  const float tile_world = s.tile_size * s.cell_size;
  // In doubles: geometry far apart must give a tile count to refuse, not an overflow.
  const double tiles_x = std::max(1.0, std::ceil((double(bmax[0]) - bmin[0]) / tile_world));
  const double tiles_z = std::max(1.0, std::ceil((double(bmax[2]) - bmin[2]) / tile_world));
  if (tiles_x * tiles_z > kMaxTiles) {
    Log::Warning("Navigation mesh not built: " + FormatFloat(tiles_x * tiles_z) + " tiles, at most " +
                 std::to_string(kMaxTiles) + "; the geometry spans too far or the tiles are too small");
    return false;
  }
  const int tw = static_cast<int>(tiles_x);
  const int th = static_cast<int>(tiles_z);
  const int tile_bits = Log2(NextPow2(static_cast<unsigned>(tw * th)));
  const int poly_bits = 22 - tile_bits;

  // Each triangle goes to every tile its footprint (plus the border) touches.
  const float border = (std::ceil(s.agent_radius / s.cell_size) + 3) * s.cell_size;
  std::vector<TileJob> jobs(static_cast<size_t>(tw * th));
  for (int y = 0; y < th; ++y)
    for (int x = 0; x < tw; ++x) {
      jobs[static_cast<size_t>(y * tw + x)].tx = x;
      jobs[static_cast<size_t>(y * tw + x)].ty = y;
    }
  const auto& tris = geometry.triangles;
  for (size_t t = 0; t + 2 < tris.size(); t += 3) {
    int a = tris[t], b = tris[t + 1], c = tris[t + 2];
    if (a < 0 || b < 0 || c < 0 || a >= nverts || b >= nverts || c >= nverts) continue;
    float minx = std::min({verts[a * 3], verts[b * 3], verts[c * 3]}) - border;
    float maxx = std::max({verts[a * 3], verts[b * 3], verts[c * 3]}) + border;
    float minz = std::min({verts[a * 3 + 2], verts[b * 3 + 2], verts[c * 3 + 2]}) - border;
    float maxz = std::max({verts[a * 3 + 2], verts[b * 3 + 2], verts[c * 3 + 2]}) + border;
    int x0 = std::clamp(static_cast<int>(std::floor((minx - bmin[0]) / tile_world)), 0, tw - 1);
    int x1 = std::clamp(static_cast<int>(std::floor((maxx - bmin[0]) / tile_world)), 0, tw - 1);
    int z0 = std::clamp(static_cast<int>(std::floor((minz - bmin[2]) / tile_world)), 0, th - 1);
    int z1 = std::clamp(static_cast<int>(std::floor((maxz - bmin[2]) / tile_world)), 0, th - 1);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) jobs[static_cast<size_t>(z * tw + x)].tris.insert(
          jobs[static_cast<size_t>(z * tw + x)].tris.end(), {a, b, c});
  }

  // Tiles are independent: build them on several threads, add them here.
  std::vector<TileData> built(jobs.size());
  int threads = s.threads > 0 ? s.threads : static_cast<int>(std::thread::hardware_concurrency());
  threads = std::clamp(threads, 1, std::min(8, static_cast<int>(jobs.size())));
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i = next++; i < jobs.size(); i = next++)
      built[i] = BuildTile(s, verts.data(), nverts, jobs[i], bmin, bmax);
  };
  std::vector<std::thread> pool;
  for (int i = 1; i < threads; ++i) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();

  dtNavMeshParams params;
  std::memset(&params, 0, sizeof(params));
  rcVcopy(params.orig, bmin);
  params.tileWidth = tile_world;
  params.tileHeight = tile_world;
  params.maxTiles = 1 << tile_bits;
  params.maxPolys = 1 << poly_bits;
  impl_->mesh = dtAllocNavMesh();
  bool any = false;
  bool ok = impl_->mesh && dtStatusSucceed(impl_->mesh->init(&params));
  for (TileData& t : built) {
    if (!t.data) continue;
    if (ok && dtStatusSucceed(impl_->mesh->addTile(t.data, t.size, DT_TILE_FREE_DATA, 0, nullptr))) {
      any = true;
    } else {
      dtFree(t.data);
    }
  }
  if (ok && any) {
    impl_->query = dtAllocNavMeshQuery();
    ok = impl_->query && dtStatusSucceed(impl_->query->init(impl_->mesh, kMaxNodes));
  }
  if (!ok || !any) {
    Clear();
    return false;
  }
  return true;
}

int NavMesh::tile_count() const {
  if (!impl_->mesh) return 0;
  const dtNavMesh* m = impl_->mesh;
  int n = 0;
  for (int i = 0; i < m->getMaxTiles(); ++i)
    if (const dtMeshTile* t = m->getTile(i); t && t->header) ++n;
  return n;
}

int NavMesh::polygon_count() const {
  if (!impl_->mesh) return 0;
  const dtNavMesh* m = impl_->mesh;
  int n = 0;
  for (int i = 0; i < m->getMaxTiles(); ++i)
    if (const dtMeshTile* t = m->getTile(i); t && t->header) n += t->header->polyCount;
  return n;
}

NavPathStatus NavMesh::CalculatePath(const Vec3& from, const Vec3& to, int area_mask,
                                     std::vector<Vec3>& corners) const {
  corners.clear();
  dtNavMeshQuery* q = impl_->query;
  if (!q) return NavPathStatus::Invalid;
  dtQueryFilter filter;
  filter.setIncludeFlags(static_cast<unsigned short>(area_mask & 0xffff));
  filter.setExcludeFlags(0);
  const float spos_in[3] = {from.x, from.y, from.z}, epos_in[3] = {to.x, to.y, to.z};
  dtPolyRef start = 0, end = 0;
  float spos[3], epos[3];
  if (dtStatusFailed(q->findNearestPoly(spos_in, kQueryExtents, &filter, &start, spos)) || !start)
    return NavPathStatus::Invalid;
  if (dtStatusFailed(q->findNearestPoly(epos_in, kQueryExtents, &filter, &end, epos)) || !end)
    return NavPathStatus::Invalid;

  dtPolyRef polys[kMaxPathPolys];
  int npolys = 0;
  dtStatus status = q->findPath(start, end, spos, epos, &filter, polys, &npolys, kMaxPathPolys);
  if (dtStatusFailed(status) || npolys == 0) return NavPathStatus::Invalid;
  bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || polys[npolys - 1] != end;
  float target[3] = {epos[0], epos[1], epos[2]};
  if (partial) q->closestPointOnPoly(polys[npolys - 1], epos, target, nullptr);

  float straight[kMaxCorners * 3];
  int ncorners = 0;
  status = q->findStraightPath(spos, target, polys, npolys, straight, nullptr, nullptr, &ncorners, kMaxCorners, 0);
  if (dtStatusFailed(status) || ncorners == 0) return NavPathStatus::Invalid;
  if (dtStatusDetail(status, DT_BUFFER_TOO_SMALL)) partial = true;
  corners.reserve(static_cast<size_t>(ncorners));
  for (int i = 0; i < ncorners; ++i) corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
  return partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

bool NavMesh::SamplePosition(const Vec3& p, float max_distance, int area_mask, Vec3& out) const {
  dtNavMeshQuery* q = impl_->query;
  if (!q || !(max_distance > 0.f)) return false;
  dtQueryFilter filter;
  filter.setIncludeFlags(static_cast<unsigned short>(area_mask & 0xffff));
  const float center[3] = {p.x, p.y, p.z};
  const float ext[3] = {max_distance, max_distance, max_distance};
  dtPolyRef ref = 0;
  float nearest[3];
  if (dtStatusFailed(q->findNearestPoly(center, ext, &filter, &ref, nearest)) || !ref) return false;
  Vec3 n(nearest[0], nearest[1], nearest[2]);
  if (Distance(n, p) > max_distance) return false;
  out = n;
  return true;
}

}  // namespace engine
