/*
 * Turns static collider geometry into a tiled Detour navigation mesh and answers path and
 * nearest-point queries on it. A build begins in StartBuild, which lays a grid over the geometry,
 * takes known tiles from the cache by hash and queues the rest; StepBuild builds those on several
 * threads and puts them in from the calling thread, and FinishBuild closes the build. Later
 * changes go through MarkDirty, and FrameEnd rebuilds the marked tiles in the background. Impl
 * holds the shared state: the mesh, the grid, a hash per cell and the dirty flags.
 */
#include "engine/nav/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <future>
#include <limits>
#include <thread>

#include "engine/core/Checksum.h"
#include "engine/core/Files.h"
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

// Size of the search node pool given to the Detour query; a search that uses it up can end with a
// partial path.
constexpr int kMaxNodes = 4096;
constexpr int kMaxTiles = 1 << 14;  // Detour's tile and polygon ids share 22 bits
// A path over more polygons is cut here; its last polygon is then not the goal's, so CalculatePath
// reports it as partial.
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxCorners = 1024;
constexpr unsigned char kGroundArea = 0;
// How far from the mesh a start or destination may lie and still be mapped onto it.
constexpr float kQueryExtents[3] = {2.f, 4.f, 2.f};

// A bare pointer with no destructor: whoever holds it must pass it to Detour or call dtFree.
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
                   const float* world_min) {
  // The Recast stages run as one chain: the first failure turns ok false, the later stages are
  // skipped, and control still reaches the frees at the end.
  TileData out;
  if (job.tris.empty()) return out;
  rcContext ctx(false);
  rcConfig cfg{};
  cfg.cs = s.cell_size;
  cfg.ch = s.cell_height;
  cfg.walkableSlopeAngle = s.agent_max_slope;
  // Recast counts in cells. Height and radius round up and climb rounds down, so rounding never
  // credits the agent with fitting or climbing more than it can: a radius of 0.5 with 0.3 cells
  // becomes 2 cells, a climb of 0.5 with 0.2 cells becomes 2.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agent_height / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agent_max_climb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agent_radius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Areas in cells: isolated regions under 64 cells are dropped, and regions under 400 are merged
  // into a neighbour where possible.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.tileSize = s.tile_size;
  // The margin lets erosion and region building see the ground beyond the tile's edge, so
  // neighbouring tiles meet without a gap. With 64 cells a side and a radius of 2, the border is 5
  // and the field is 74 cells wide. NavMesh::Grid::border is the same margin in world units;
  // change both together.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  cfg.detailSampleDist = 6.f * cfg.cs;
  cfg.detailSampleMaxError = cfg.ch;
  const float tile_world = cfg.tileSize * cfg.cs;
  cfg.bmin[0] = world_min[0] + job.tx * tile_world - cfg.borderSize * cfg.cs;
  // Each tile spans the heights of its own triangles, on one lattice of
  // cell heights for all tiles, so that a tall new wall somewhere changes
  // only the tiles it stands in.
  float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
  for (int i : job.tris) {
    lo = std::min(lo, verts[i * 3 + 1]);
    hi = std::max(hi, verts[i * 3 + 1]);
  }
  // One spare cell below the lowest vertex, snapped to the lattice: with 0.2 cells and a lowest
  // point of 1.05, floor(5.25) - 1 = 4 gives 0.8.
  cfg.bmin[1] = (std::floor(lo / cfg.ch) - 1.f) * cfg.ch;
  cfg.bmin[2] = world_min[2] + job.ty * tile_world - cfg.borderSize * cfg.cs;
  cfg.bmax[0] = world_min[0] + (job.tx + 1) * tile_world + cfg.borderSize * cfg.cs;
  // Agent height is added so the highest floor still has measurable headroom: a top of 2.95 and a
  // height of 2 with 0.2 cells give (25 + 1) * 0.2 = 5.2.
  cfg.bmax[1] = (std::ceil((hi + s.agent_height) / cfg.ch) + 1.f) * cfg.ch;
  cfg.bmax[2] = world_min[2] + (job.ty + 1) * tile_world + cfg.borderSize * cfg.cs;

  const int ntris = static_cast<int>(job.tris.size() / 3);
  rcHeightfield* solid = rcAllocHeightfield();
  rcCompactHeightfield* chf = nullptr;
  rcContourSet* cset = nullptr;
  rcPolyMesh* pmesh = nullptr;
  rcPolyMeshDetail* dmesh = nullptr;
  // Zero is Recast's unwalkable area. Marking changes just the triangles within the slope limit;
  // the steep ones keep 0 but are still rasterized, so they block the way.
  std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
  bool ok = solid && rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
  if (ok) {
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, job.tris.data(), ntris, areas.data());
    ok = rcRasterizeTriangles(&ctx, verts, nverts, job.tris.data(), areas.data(), ntris, *solid, cfg.walkableClimb);
  }
  if (ok) {
    // The filters must run before the compact heightfield is made, because that one takes over the
    // walkable spans as the filters leave them.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    chf = rcAllocCompactHeightfield();
    ok = chf && rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf);
  }
  rcFreeHeightField(solid);
  // Shrinking the walkable area by the agent's radius lets a path treat the agent as a point: its
  // centre may follow a polygon's edge without the body entering a wall.
  ok = ok && rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
  ok = ok && rcBuildDistanceField(&ctx, *chf);
  // rcBuildRegions reads the distance field made above; the monotone variant works without it.
  if (s.partition == NavPartition::Monotone)
    ok = ok && rcBuildRegionsMonotone(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea);
  else
    ok = ok && rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea);
  if (ok) {
    cset = rcAllocContourSet();
    ok = cset && rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset);
  }
  // No contours means nothing walkable. The else branch then clears ok, which keeps the code below
  // from reading a null pmesh.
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
  // Detour stores vertex indices in 16 bits and keeps 0xffff as a marker, so a tile with that many
  // vertices is given up.
  if (ok && pmesh->npolys > 0 && pmesh->nverts < 0xffff) {
    for (int i = 0; i < pmesh->npolys; ++i) {
      // Ground becomes area 0 and so gets flag 1 << 0 = 1, the bit an area mask must contain to
      // walk on it. Left at Recast's value of 63, it would get bit 63 & 15 = 15 instead.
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
    // These three are in world units, unlike the cell counts of the same names in cfg.
    params.walkableHeight = s.agent_height;
    params.walkableRadius = s.agent_radius;
    params.walkableClimb = s.agent_max_climb;
    // The grid position is stored in the tile itself; Put and ExportTiles find tiles by it.
    params.tileX = job.tx;
    params.tileY = job.ty;
    params.tileLayer = 0;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    // On success the data comes from Detour's allocator and belongs to the caller. On failure the
    // reset makes it look like a tile without ground.
    if (!dtCreateNavMeshData(&params, &out.data, &out.size)) out = TileData{};
  }
  // Recast's free functions accept null, so this also serves a chain that stopped early.
  rcFreeCompactHeightfield(chf);
  rcFreeContourSet(cset);
  rcFreePolyMesh(pmesh);
  rcFreePolyMeshDetail(dmesh);
  return out;
}

// Smallest power of two not below v: 600 gives 1024, while 0 and 1 give 1. The loop needs v to be
// at most 2^31, which the kMaxTiles check in StartBuild ensures.
unsigned int NextPow2(unsigned int v) {
  unsigned int p = 1;
  while (p < v) p <<= 1;
  return p;
}

// Rounds down, so it is exact for powers of two: 1024 gives 10. Zero gives 0.
int Log2(unsigned int v) {
  int r = 0;
  while (v >>= 1) ++r;
  return r;
}

// Expects half extents that are already scaled, since the pose's scale is not applied here.
void BoxOf(NavMeshGeometry& g, const Collider::Pose& pose, const Vec3& half) { g.AddBox(pose.position, pose.rotation, half); }

// A tile's identity for the cache: raw bytes mixed in 8 at a time
// (multiply-xorshift), fast enough to hash every tile's triangles at load.
struct Hasher {
  uint64_t h = 1469598103934665603ull;
  void Word(uint64_t w) {
    h ^= w + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  }
  // The tail word starts from the byte count, so inputs that differ just in trailing zero bytes
  // get different words. A triangle's 36 bytes make four full words and a tail of the length and
  // the last 4 bytes.
  void Bytes(const void* p, size_t n) {
    const auto* c = static_cast<const unsigned char*>(p);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      uint64_t w;
      // Copied instead of read through a cast pointer, because p need not be aligned for 64-bit
      // reads.
      std::memcpy(&w, c + i, 8);
      Word(w);
    }
    uint64_t tail = n;
    for (; i < n; ++i) tail = (tail << 8) | c[i];
    Word(tail);
  }
  // Hashes the value's raw bytes, so use it for types without padding. Note that 0.f and -0.f hash
  // differently although they compare equal.
  template <class T>
  void Add(const T& v) {
    Bytes(&v, sizeof(v));
  }
};

// Built data in the allocator Detour frees tiles with.
TileData CopyTile(const std::vector<unsigned char>& bytes) {
  TileData t;
  // An empty entry stands for a tile known to have no walkable ground and comes back as null data.
  // Other entries are copied because Detour takes over the memory it is given, while the cache
  // must keep its own.
  if (bytes.empty()) return t;
  t.data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(bytes.size()), DT_ALLOC_PERM));
  if (!t.data) return t;
  std::memcpy(t.data, bytes.data(), bytes.size());
  t.size = static_cast<int>(bytes.size());
  return t;
}

}  // namespace

// The square tiles of a mesh: where they start, their side and their count.
struct NavMesh::Grid {
  float bmin[3] = {0, 0, 0};
  float bmax[3] = {0, 0, 0};
  float tile_world = 1.f;
  float border = 0.f;  // how far outside its square a triangle still reaches a tile
  int tw = 0, th = 0;

  // Row by row: in a grid 10 tiles wide, tile (3, 2) is cell 23. LaunchDirtyRebuild reverses this.
  int Index(int tx, int ty) const { return ty * tw + tx; }
  // The tiles a footprint (plus the border) touches, clamped to the grid.
  void Range(float minx, float maxx, float minz, float maxz, int& x0, int& x1, int& z0, int& z1) const {
    // With tiles of 10 starting at 0 and a border of 1, a footprint from 10.5 to 12 gives
    // floor(0.95) = 0 to floor(1.3) = 1: it lies in tile 1 but also reaches into tile 0's margin.
    // Because of the clamp, a footprint outside the grid lands on the edge tiles, so callers that
    // mind must test for that first.
    x0 = std::clamp(static_cast<int>(std::floor((minx - border - bmin[0]) / tile_world)), 0, tw - 1);
    x1 = std::clamp(static_cast<int>(std::floor((maxx + border - bmin[0]) / tile_world)), 0, tw - 1);
    z0 = std::clamp(static_cast<int>(std::floor((minz - border - bmin[2]) / tile_world)), 0, th - 1);
    z1 = std::clamp(static_cast<int>(std::floor((maxz + border - bmin[2]) / tile_world)), 0, th - 1);
  }
};

// A tile on its way into the mesh. built owns its memory until Put takes it over.
struct NavMesh::Tile {
  TileJob job;
  uint64_t hash = 0;
  TileData built;
};

namespace {

// Sorts the geometry's triangles into the tiles they touch; every tile of
// the grid gets a job, most of them empty over open sea.
std::vector<TileJob> MakeJobs(const NavMesh::Grid& g, const std::vector<float>& verts,
                              const std::vector<int>& tris) {
  // Jobs are stored by Grid::Index, so a caller can pick one by its cell number.
  std::vector<TileJob> jobs(static_cast<size_t>(g.tw * g.th));
  for (int y = 0; y < g.th; ++y)
    for (int x = 0; x < g.tw; ++x) {
      jobs[static_cast<size_t>(g.Index(x, y))].tx = x;
      jobs[static_cast<size_t>(g.Index(x, y))].ty = y;
    }
  const int nverts = static_cast<int>(verts.size() / 3);
  for (size_t t = 0; t + 2 < tris.size(); t += 3) {
    int a = tris[t], b = tris[t + 1], c = tris[t + 2];
    // A triangle with an index out of range is dropped whole, before its coordinates are read.
    if (a < 0 || b < 0 || c < 0 || a >= nverts || b >= nverts || c >= nverts) continue;
    const float* A = &verts[static_cast<size_t>(a) * 3];
    const float* B = &verts[static_cast<size_t>(b) * 3];
    const float* C = &verts[static_cast<size_t>(c) * 3];
    int x0, x1, z0, z1;
    // Tests the triangle's bounding rectangle, not its exact shape. A long diagonal triangle may
    // be listed in tiles it misses, which costs time but does not change their ground.
    g.Range(std::min({A[0], B[0], C[0]}), std::max({A[0], B[0], C[0]}), std::min({A[2], B[2], C[2]}),
            std::max({A[2], B[2], C[2]}), x0, x1, z0, z1);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        auto& list = jobs[static_cast<size_t>(g.Index(x, z))].tris;
        list.insert(list.end(), {a, b, c});
      }
  }
  return jobs;
}

// The key must cover whatever can change the tile's data, or the cache would return a stale tile.
// A new setting that BuildTile reads belongs here. BuildTile's fixed numbers are not hashed, so
// changing one calls for a new kCacheVersion.
uint64_t HashTile(const NavMeshBuildSettings& s, const NavMesh::Grid& g, const std::vector<float>& verts,
                  const TileJob& job) {
  Hasher h;
  h.Add(s.agent_radius);
  h.Add(s.agent_height);
  h.Add(s.agent_max_climb);
  h.Add(s.agent_max_slope);
  h.Add(s.cell_size);
  h.Add(s.cell_height);
  h.Add(s.tile_size);
  h.Add(static_cast<int>(s.partition));
  // The origin's y is left out because BuildTile takes its heights from the tile's own triangles;
  // a change in the overall lowest point then leaves other tiles' hashes alone.
  h.Add(g.bmin[0]);
  h.Add(g.bmin[2]);
  h.Add(job.tx);
  h.Add(job.ty);
  // The ground is a set of triangles: colliders come in whatever order the
  // physics world keeps them, which objects made and removed reshuffle. Each
  // triangle's nine coordinates are hashed alone and the hashes summed.
  uint64_t sum = 0;
  for (size_t t = 0; t + 2 < job.tris.size(); t += 3) {
    float tri[9];
    for (size_t k = 0; k < 3; ++k) std::memcpy(tri + 3 * k, &verts[static_cast<size_t>(job.tris[t + k]) * 3], 3 * sizeof(float));
    // A fresh hasher per triangle makes the sum independent of triangle order. The order of the
    // three corners within a triangle still counts.
    Hasher one;
    one.Bytes(tri, sizeof(tri));
    sum += one.h;
  }
  h.Word(sum);
  h.Word(job.tris.size());
  return h.h;
}

// Builds the tiles on up to `threads` threads (this one included).
void BuildTiles(const NavMeshBuildSettings& s, const std::vector<float>& verts, const NavMesh::Grid& g,
                std::vector<NavMesh::Tile*>& tiles, int threads) {
  // No more threads than tiles, and at least one even for an empty list.
  threads = std::clamp(threads, 1, std::max(1, static_cast<int>(tiles.size())));
  std::atomic<size_t> next{0};
  const int nverts = static_cast<int>(verts.size() / 3);
  auto work = [&] {
    // The atomic counter hands each index to one thread, so no two threads write the same tile,
    // and a thread that gets quick tiles simply takes more of them.
    for (size_t i = next++; i < tiles.size(); i = next++)
      tiles[i]->built = BuildTile(s, verts.data(), nverts, tiles[i]->job, g.bmin);
  };
  std::vector<std::thread> pool;
  // Starts at 1 because the calling thread does a share of the work itself.
  for (int i = 1; i < threads; ++i) pool.emplace_back(work);
  work();
  // The threads refer to this function's locals, so they must end before it returns.
  for (auto& t : pool) t.join();
}

// hardware_concurrency may return 0 when it cannot tell; the clamp turns that into one thread.
int ThreadCount(const NavMeshBuildSettings& s) {
  int n = s.threads > 0 ? s.threads : static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(n, 1, 8);
}

constexpr char kCacheMagic[8] = {'K', 'N', 'A', 'V', 'T', 'I', 'L', 'E'};
// Raise it when the file layout or the tile data BuildTile makes changes; Load then refuses older
// files and the tiles are built anew.
constexpr uint32_t kCacheVersion = 1;

}  // namespace

struct NavMesh::Impl {
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  Grid grid;
  // True while tile_hash and dirty have one entry per cell of grid.
  bool has_grid = false;
  std::vector<uint64_t> tile_hash;  // per grid cell, 0 when empty

  // The running build.
  bool building = false;
  std::vector<float> verts;
  std::vector<Tile> pending;
  // Tiles before this index have been given to Put; those from it on still wait to be built.
  size_t next_pending = 0;
  int planned = 0;
  int added = 0;
  // Borrowed from the caller, who must keep it alive until the build finishes or is cleared.
  NavTileCache* cache = nullptr;
  std::vector<uint64_t> used;  // hashes of this build, to prune the cache

  // Dirty tiles and the rebuild in flight.
  std::vector<char> dirty;  // per grid cell
  std::future<std::vector<Tile>> rebuild;

  ~Impl() { Free(); }
  void Free() {
    // get() waits for the worker to end. Its tiles own memory that nothing else refers to, so it
    // is freed here.
    if (rebuild.valid()) {
      for (Tile& t : rebuild.get()) dtFree(t.built.data);
    }
    for (size_t i = next_pending; i < pending.size(); ++i) dtFree(pending[i].built.data);
    pending.clear();
    next_pending = 0;
    verts.clear();
    building = false;
    cache = nullptr;
    // The query works on the mesh, so it goes first. With both null and the lists empty, the same
    // Impl can serve another build.
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
    query = nullptr;
    mesh = nullptr;
    has_grid = false;
    tile_hash.clear();
    dirty.clear();
  }
  // Swaps a tile in at its place (replacing what was there); empty data
  // just removes the old one.
  bool Put(const TileJob& job, uint64_t hash, TileData data) {
    // Put takes over data whatever the outcome: it ends up in the mesh or is freed. It returns
    // true just when a tile was added.
    if (!mesh) {
      dtFree(data.data);
      return false;
    }
    // Detour refuses a second tile at the same position and layer, so the old one goes first. Its
    // memory is freed along with it, thanks to DT_TILE_FREE_DATA below.
    if (dtTileRef old = mesh->getTileRefAt(job.tx, job.ty, 0)) mesh->removeTile(old, nullptr, nullptr);
    // Cleared before the new tile is tried, so that a failure leaves 0 and not the hash of ground
    // that is gone.
    tile_hash[static_cast<size_t>(grid.Index(job.tx, job.ty))] = 0;
    if (!data.data) return false;
    if (dtStatusFailed(mesh->addTile(data.data, data.size, DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(data.data);
      return false;
    }
    tile_hash[static_cast<size_t>(grid.Index(job.tx, job.ty))] = hash;
    return true;
  }
};

// Corners are not shared between triangles: with 6 vertices present, the new ones are 6, 7 and 8.
void NavMeshGeometry::AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c) {
  int base = static_cast<int>(vertices.size());
  vertices.insert(vertices.end(), {a, b, c});
  triangles.insert(triangles.end(), {base, base + 1, base + 2});
}

void NavMeshGeometry::AddBox(const Vec3& center, const Quat& rotation, const Vec3& h) {
  int base = static_cast<int>(vertices.size());
  for (int i = 0; i < 8; ++i) {
    // The index bits choose the signs, bit 0 for x, bit 1 for y and bit 2 for z: corner 5 is (+x,
    // -y, +z).
    Vec3 corner((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    vertices.push_back(center + rotation * corner);
  }
  // Faces wound outwards (cross(b - a, c - a) leaves the box).
  static const int kFaces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                    {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
  // Winding decides what can be walked on, as Recast accepts triangles whose normal points up
  // within the slope limit. Face {2, 6, 3} of an upright box has the normal +y and becomes floor;
  // the underside just blocks.
  for (const auto& f : kFaces) triangles.insert(triangles.end(), {base + f[0], base + f[1], base + f[2]});
}

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;

// Null when there is no current scene or the scene has no NavMesh system.
NavMesh* NavMesh::Current() {
  Scene* s = SceneManager::GetCurrentScene();
  return s ? s->GetSystem<NavMesh>() : nullptr;
}

namespace {
// Recast takes points as a flat list of coordinates.
void AppendCoordinates(std::vector<float>& out, const std::vector<Vec3>& points) {
  // The block copy below relies on Vec3 being three floats with no padding.
  static_assert(sizeof(Vec3) == 3 * sizeof(float));
  const size_t at = out.size();
  out.resize(at + points.size() * 3);
  if (!points.empty()) std::memcpy(out.data() + at, points.data(), points.size() * sizeof(Vec3));
}
}  // namespace

// Works in two passes: the first picks the colliders and counts their vertices and indices, the
// second fills arrays reserved to that size. Without a scene or a physics world the result is
// empty.
NavMeshGeometry NavMesh::CollectGeometry(Scene* scene, int layer_mask, const Bounds* area) {
  NavMeshGeometry g;
  PhysicsWorld* world = scene ? scene->GetSystem<PhysicsWorld>() : nullptr;
  if (!world) return g;
  std::vector<Collider*> taken;
  size_t vertices = 0, indices = 0;
  for (Collider* c : world->colliders()) {
    // Triggers block nothing, and colliders on a rigidbody can move, so neither becomes part of
    // the fixed ground.
    if (c->is_trigger() || c->attached_rigidbody()) continue;
    // One bit per layer: a mask of 5 takes layers 0 and 2. The unsigned cast makes the shift bring
    // in zeros for a mask of -1 as well.
    if (!((static_cast<uint32_t>(layer_mask) >> c->layer()) & 1u)) continue;
    if (area && !c->bounds().Intersects(*area)) continue;
    taken.push_back(c);
    // A box has 8 corners and 12 triangles; an island's floors are most of the rest.
    if (auto* mesh = dynamic_cast<MeshCollider*>(c)) {
      vertices += mesh->vertices().size();
      indices += mesh->triangles().size();
    } else {
      vertices += 8;
      indices += 36;
    }
  }
  g.vertices.reserve(vertices);
  g.triangles.reserve(indices);
  for (Collider* c : taken) {
    Collider::Pose pose = c->ShapePose();
    // A mirrored object has a negative scale, but half extents must be positive.
    Vec3 s = glm::abs(pose.scale);
    if (auto* box = dynamic_cast<BoxCollider*>(c)) {
      BoxOf(g, pose, glm::abs(box->size()) * s * 0.5f);
    } else if (auto* sphere = dynamic_cast<SphereCollider*>(c)) {
      // A sphere is replaced by the cube around it, sized by the largest of the three scales.
      BoxOf(g, pose, Vec3(sphere->radius() * std::max({s.x, s.y, s.z})));
    } else if (auto* cap = dynamic_cast<CapsuleCollider*>(c)) {
      Vec3 half(cap->ScaledRadius(s));
      // The capsule's box is a radius wide on all axes, plus half the segment along its own axis:
      // radius 0.5 and half segment 0.5 along y give (0.5, 1, 0.5).
      half[std::clamp(cap->direction(), 0, 2)] += cap->ScaledHalfSegment(s);
      BoxOf(g, pose, half);
    } else if (auto* mesh = dynamic_cast<MeshCollider*>(c)) {
      const Mat4& m = c->transform()->local_to_world();
      const int base = static_cast<int>(g.vertices.size());
      for (const Vec3& v : mesh->vertices()) g.vertices.push_back(Vec3(m * Vec4(v, 1.f)));
      const auto& t = mesh->triangles();
      const int n = static_cast<int>(mesh->vertices().size());
      for (size_t i = 0; i + 2 < t.size(); i += 3) {
        // Checked against this mesh's own vertex count: once base is added, a bad index could
        // point at another collider's vertices.
        if (t[i] < 0 || t[i] >= n || t[i + 1] < 0 || t[i + 1] >= n || t[i + 2] < 0 || t[i + 2] >= n) continue;
        g.triangles.insert(g.triangles.end(), {base + t[i], base + t[i + 1], base + t[i + 2]});
      }
    }
  }
  return g;
}

// StepBuild(0) builds all remaining tiles at once. The result is also false when no tile had
// walkable ground, because FinishBuild then clears the mesh.
bool NavMesh::Build(Scene* scene, int layer_mask, const NavMeshBuildSettings& settings, NavTileCache* cache) {
  if (!BeginBuild(scene, layer_mask, settings, cache)) return false;
  StepBuild(0);
  return IsBuilt();
}

bool NavMesh::Build(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings, NavTileCache* cache) {
  if (!BeginBuild(geometry, settings, cache)) return false;
  StepBuild(0);
  return IsBuilt();
}

bool NavMesh::BeginBuild(Scene* scene, int layer_mask, const NavMeshBuildSettings& settings, NavTileCache* cache) {
  // Scene and mask are kept because LaunchDirtyRebuild collects the colliders again with them.
  scene_ = scene;
  layer_mask_ = layer_mask;
  settings_ = settings;
  return StartBuild(CollectGeometry(scene, layer_mask), cache);
}

bool NavMesh::BeginBuild(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings, NavTileCache* cache) {
  // Bare geometry has no scene to collect from again, and the null scene turns LaunchDirtyRebuild
  // off.
  scene_ = nullptr;
  settings_ = settings;
  return StartBuild(geometry, cache);
}

void NavMesh::Clear() { impl_->Free(); }

// A mesh exists from StartBuild on, but it counts as built when its last tile is in.
bool NavMesh::IsBuilt() const { return impl_->mesh != nullptr && !impl_->building; }

bool NavMesh::IsBuilding() const { return impl_->building; }

int NavMesh::tiles_to_build() const {
  return impl_->building ? static_cast<int>(impl_->pending.size() - impl_->next_pending) : 0;
}

int NavMesh::tiles_planned() const { return impl_->planned; }

// Returning true means that a build is open, not that it is done: even if the cache held all
// tiles, StepBuild must be called to finish it.
bool NavMesh::StartBuild(const NavMeshGeometry& geometry, NavTileCache* cache) {
  Clear();
  tiles_from_cache_ = 0;
  impl_->planned = 0;
  impl_->added = 0;
  NavMeshBuildSettings& s = settings_;
  // The limits are written back to settings_, so that StepBuild, the hashes and later rebuilds use
  // the same values.
  s.cell_size = std::max(s.cell_size, 0.01f);
  s.cell_height = std::max(s.cell_height, 0.01f);
  s.tile_size = std::clamp(s.tile_size, 16, 1024);
  if (geometry.empty()) return false;

  std::vector<float>& verts = impl_->verts;
  AppendCoordinates(verts, geometry.vertices);
  const int nverts = static_cast<int>(geometry.vertices.size());
  Grid& g = impl_->grid;
  rcCalcBounds(verts.data(), nverts, g.bmin, g.bmax);
  g.bmax[1] += s.agent_height;  // room above the highest surface
  for (float b : {g.bmin[0], g.bmin[1], g.bmin[2], g.bmax[0], g.bmax[1], g.bmax[2]}) {
    if (!std::isfinite(b)) {
      Log::Warning("Navigation mesh not built: the geometry has a point that is not a finite number");
      verts.clear();
      return false;
    }
  }
  g.tile_world = s.tile_size * s.cell_size;
  // The same radius + 3 cells that BuildTile adds around a tile, so a tile's job contains the
  // triangles its margin covers.
  g.border = (std::ceil(s.agent_radius / s.cell_size) + 3) * s.cell_size;
  // In doubles: geometry far apart must give a tile count to refuse, not an overflow.
  const double tiles_x = std::max(1.0, std::ceil((double(g.bmax[0]) - g.bmin[0]) / g.tile_world));
  const double tiles_z = std::max(1.0, std::ceil((double(g.bmax[2]) - g.bmin[2]) / g.tile_world));
  // 100 by 60 tiles are 6000 and pass; 200 by 100 are 20000, above 16384, and are refused.
  if (tiles_x * tiles_z > kMaxTiles) {
    Log::Warning("Navigation mesh not built: " + FormatFloat(tiles_x * tiles_z) + " tiles, at most " +
                 std::to_string(kMaxTiles) + "; the geometry spans too far or the tiles are too small");
    verts.clear();
    return false;
  }
  g.tw = static_cast<int>(tiles_x);
  g.th = static_cast<int>(tiles_z);
  // Bits not needed for tile numbers go to polygons: 30 by 20 tiles are 600, rounded up to 1024,
  // which takes 10 bits and leaves 12, or 4096 polygons per tile. At the limit of 14 tile bits, 8
  // remain for 256 polygons.
  const int tile_bits = Log2(NextPow2(static_cast<unsigned>(g.tw * g.th)));
  const int poly_bits = 22 - tile_bits;

  dtNavMeshParams params;
  std::memset(&params, 0, sizeof(params));
  // The same origin and tile side as in Grid::Range and BuildTile, so the three agree on where a
  // tile lies.
  rcVcopy(params.orig, g.bmin);
  params.tileWidth = g.tile_world;
  params.tileHeight = g.tile_world;
  params.maxTiles = 1 << tile_bits;
  params.maxPolys = 1 << poly_bits;
  impl_->mesh = dtAllocNavMesh();
  impl_->query = dtAllocNavMeshQuery();
  if (!impl_->mesh || dtStatusFailed(impl_->mesh->init(&params)) || !impl_->query ||
      dtStatusFailed(impl_->query->init(impl_->mesh, kMaxNodes))) {
    Clear();
    return false;
  }
  impl_->has_grid = true;
  impl_->tile_hash.assign(static_cast<size_t>(g.tw * g.th), 0);
  impl_->dirty.assign(static_cast<size_t>(g.tw * g.th), 0);
  impl_->building = true;
  impl_->cache = cache;
  impl_->used.clear();

  // Tiles are independent: what the cache holds goes in now, the rest is
  // built by StepBuild.
  for (TileJob& job : MakeJobs(g, verts, geometry.triangles)) {
    // Cells without triangles are not planned work, and their hash stays 0.
    if (job.tris.empty()) continue;
    ++impl_->planned;
    Tile tile;
    // The hash must be taken before the next line moves the job away.
    tile.hash = HashTile(s, g, verts, job);
    tile.job = std::move(job);
    // Cached tiles are listed as well, or FinishBuild would drop them from the cache.
    impl_->used.push_back(tile.hash);
    if (cache) {
      auto it = cache->tiles.find(tile.hash);
      if (it != cache->tiles.end()) {
        // An empty cache entry adds nothing to the mesh but still counts as found, which saves
        // building the tile again.
        if (impl_->Put(tile.job, tile.hash, CopyTile(it->second))) ++impl_->added;
        ++tiles_from_cache_;
        continue;
      }
    }
    impl_->pending.push_back(std::move(tile));
  }
  return true;
}

// Returns true when no build is left to do, including when none was begun. With 10 tiles pending
// and max_tiles 4, three calls build 4, 4 and 2 and return false, false and true; 0 or less builds
// all of them.
bool NavMesh::StepBuild(int max_tiles) {
  Impl& m = *impl_;
  if (!m.building) return true;
  size_t count = m.pending.size() - m.next_pending;
  if (max_tiles > 0) count = std::min(count, static_cast<size_t>(max_tiles));
  std::vector<Tile*> batch;
  // Pointers into pending stay valid because nothing is added to it after StartBuild.
  for (size_t i = 0; i < count; ++i) batch.push_back(&m.pending[m.next_pending + i]);
  BuildTiles(settings_, m.verts, m.grid, batch, ThreadCount(settings_));
  // The threads have ended by now, so the mesh and the cache are changed by the calling thread
  // alone.
  for (Tile* t : batch) AddBuilt(*t);
  m.next_pending += count;
  if (m.next_pending < m.pending.size()) return false;
  FinishBuild();
  return true;
}

void NavMesh::AddBuilt(Tile& tile) {
  Impl& m = *impl_;
  // The bytes are copied for the cache first, because Put hands the memory to Detour or frees it.
  if (m.cache) {
    std::vector<unsigned char>& slot = m.cache->tiles[tile.hash];
    if (tile.built.data)
      slot.assign(tile.built.data, tile.built.data + tile.built.size);
    else
      slot.clear();  // nothing walkable there: remembered too
  }
  if (m.Put(tile.job, tile.hash, tile.built)) ++m.added;
  // The memory is no longer this tile's; forgetting the pointer prevents a second free.
  tile.built = TileData{};
}

void NavMesh::FinishBuild() {
  Impl& m = *impl_;
  m.building = false;
  m.pending.clear();
  m.next_pending = 0;
  m.verts.clear();
  // clear() alone would keep the memory, and the coordinates are not needed after the build.
  m.verts.shrink_to_fit();
  if (m.cache) {
    // The cache keeps exactly this build's tiles.
    std::sort(m.used.begin(), m.used.end());
    std::erase_if(m.cache->tiles, [&](const auto& e) { return !std::binary_search(m.used.begin(), m.used.end(), e.first); });
  }
  // From here on the caller may destroy the cache.
  m.cache = nullptr;
  // A mesh without tiles is freed, so IsBuilt returns false for it.
  if (m.added == 0) Clear();
}

// ---- tiles rebuilt after a change ----------------------------------------------

void NavMesh::MarkDirty(const Bounds& area) {
  // Sets flags and nothing more; FrameEnd or RebuildDirtyTiles does the work. For an object that
  // moves, both its old and its new place must be marked, since unmarked tiles stay as they are.
  Impl& m = *impl_;
  if (!m.has_grid) return;
  const Grid& g = m.grid;
  const Vec3 lo = area.min(), hi = area.max();
  // Without this test, Range would clamp a far-away change onto the edge tiles and mark them for
  // nothing.
  if (hi.x < g.bmin[0] - g.border || lo.x > g.bmax[0] + g.border || hi.z < g.bmin[2] - g.border ||
      lo.z > g.bmax[2] + g.border)
    return;
  int x0, x1, z0, z1;
  g.Range(lo.x, hi.x, lo.z, hi.z, x0, x1, z0, z1);
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) m.dirty[static_cast<size_t>(g.Index(x, z))] = 1;
}

void NavMesh::MarkDirtyAround(const GameObject* obj) {
  NavMesh* nav = Current();
  if (!nav || !obj) return;
  // The same choice as in CollectGeometry: triggers and colliders on a rigidbody are not in the
  // mesh, so changes to them do not matter. The bounds are read now, so call this while the
  // colliders still exist.
  for (Collider* c : const_cast<GameObject*>(obj)->GetComponentsInChildren<Collider>(true))
    if (!c->is_trigger() && !c->attached_rigidbody()) nav->MarkDirty(c->bounds());
}

bool NavMesh::HasDirtyTiles() const {
  for (char d : impl_->dirty)
    if (d) return true;
  // A rebuild that is running, or finished but not yet put in, counts as dirty too.
  return impl_->rebuild.valid();
}

void NavMesh::LaunchDirtyRebuild() {
  Impl& m = *impl_;
  // One rebuild runs at a time; when this returns early, the flags stay set for a later call.
  if (!scene_ || m.building || m.rebuild.valid() || !m.has_grid) return;
  const Grid& g = m.grid;
  std::vector<int> cells;
  Bounds area;
  bool any = false;
  for (size_t i = 0; i < m.dirty.size(); ++i) {
    if (!m.dirty[i]) continue;
    // Cleared before the colliders are read, so a change marked while the worker runs is kept for
    // the next round.
    m.dirty[i] = 0;
    cells.push_back(static_cast<int>(i));
    // Undoes Grid::Index: cell 23 in a grid 10 wide is tile (3, 2).
    const int tx = static_cast<int>(i) % g.tw, ty = static_cast<int>(i) / g.tw;
    Vec3 lo(g.bmin[0] + tx * g.tile_world - g.border, g.bmin[1], g.bmin[2] + ty * g.tile_world - g.border);
    Vec3 hi(lo.x + g.tile_world + 2.f * g.border, g.bmax[1], lo.z + g.tile_world + 2.f * g.border);
    Bounds b = Bounds::FromMinMax(lo, hi);
    if (any)
      area.Encapsulate(b);
    else
      area = b;
    any = true;
  }
  if (!any) return;
  // The colliders are read here on the calling thread; the worker gets copies and does not touch
  // the scene. One box around all dirty tiles may bring in ground of others between them, but just
  // the dirty cells' jobs are used.
  NavMeshGeometry geometry = CollectGeometry(scene_, layer_mask_, &area);
  auto verts = std::make_shared<std::vector<float>>();
  AppendCoordinates(*verts, geometry.vertices);
  std::vector<TileJob> all = MakeJobs(g, *verts, geometry.triangles);
  std::vector<Tile> tiles;
  for (int cell : cells) {
    Tile t;
    t.job = std::move(all[static_cast<size_t>(cell)]);
    // 0 for a cell without triangles matches the stored hash of a cell without a tile, so open
    // ground that stays open is skipped.
    t.hash = t.job.tris.empty() ? 0 : HashTile(settings_, g, *verts, t.job);
    if (t.hash == m.tile_hash[static_cast<size_t>(cell)]) continue;  // the same ground as before
    tiles.push_back(std::move(t));
  }
  if (tiles.empty()) return;
  const NavMeshBuildSettings s = settings_;
  m.rebuild = std::async(std::launch::async, [s, g, verts, tiles = std::move(tiles)]() mutable {
    std::vector<Tile*> list;
    // Emptied tiles need no building but stay in tiles, so that Put later removes what stood
    // there.
    for (Tile& t : tiles)
      if (!t.job.tris.empty()) list.push_back(&t);
    BuildTiles(s, *verts, g, list, 1);
    return std::move(tiles);
  });
}

void NavMesh::FinishDirtyRebuild(bool wait) {
  Impl& m = *impl_;
  if (!m.rebuild.valid()) return;
  // With wait false this only looks whether the worker is done, and leaves its result for a later
  // call.
  if (!wait && m.rebuild.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  std::vector<Tile> done = m.rebuild.get();
  for (Tile& t : done) {
    // Tiles are swapped in here and not by the worker, so queries made on this thread do not meet
    // a half-changed mesh.
    m.Put(t.job, t.hash, t.built);
    ++tile_rebuilds_;
  }
}

void NavMesh::RebuildDirtyTiles() {
  // A rebuild already running must be taken in first, or the launch below would return without
  // doing anything.
  FinishDirtyRebuild(true);
  LaunchDirtyRebuild();
  FinishDirtyRebuild(true);
}

void NavMesh::FrameEnd() {
  // Finishing first frees the slot for the launch, so a change reaches the mesh in a later call,
  // not in this one.
  FinishDirtyRebuild(false);
  LaunchDirtyRebuild();
}

void NavMesh::ExportTiles(NavTileCache& cache) const {
  cache.tiles.clear();
  const dtNavMesh* mesh = impl_->mesh;
  if (!mesh || !impl_->has_grid) return;
  for (int i = 0; i < mesh->getMaxTiles(); ++i) {
    const dtMeshTile* t = mesh->getTile(i);
    // Unused slots have no header. Tiles without walkable ground have no slot at all, so they are
    // not exported.
    if (!t || !t->header || !t->data) continue;
    const int cell = impl_->grid.Index(t->header->x, t->header->y);
    if (cell < 0 || cell >= static_cast<int>(impl_->tile_hash.size())) continue;
    const uint64_t hash = impl_->tile_hash[static_cast<size_t>(cell)];
    if (hash) cache.tiles[hash].assign(t->data, t->data + t->dataSize);
  }
}

// ---- the tile cache file ---------------------------------------------------------

bool NavTileCache::Save(const std::filesystem::path& file, std::string* error) const {
  // Layout: 8 bytes of magic, version and count at 4 each, then per tile an 8-byte key, a 4-byte
  // size and the data, and a 4-byte checksum last. One tile of 100 bytes gives 16 + 112 + 4 = 132
  // bytes. Numbers are in the machine's own byte order.
  std::string out(kCacheMagic, sizeof(kCacheMagic));
  auto put = [&out](const auto& v) { out.append(reinterpret_cast<const char*>(&v), sizeof(v)); };
  put(kCacheVersion);
  put(static_cast<uint32_t>(tiles.size()));
  std::vector<uint64_t> keys;
  for (const auto& e : tiles) keys.push_back(e.first);
  std::sort(keys.begin(), keys.end());  // the same cache gives the same file
  for (uint64_t k : keys) {
    const auto& bytes = tiles.at(k);
    put(k);
    put(static_cast<uint32_t>(bytes.size()));
    out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  // The checksum is computed before it is appended, so it covers everything in front of it.
  put(Crc32(out));
  return files::WriteFileAtomic(file, out, error);
}

bool NavTileCache::Load(const std::filesystem::path& file) {
  // Cleared first, so that a failed load leaves an empty cache and not the previous one.
  tiles.clear();
  std::string in;
  if (!files::ReadFile(file, in)) return false;
  const size_t head = sizeof(kCacheMagic) + 8;
  // 20 bytes, header and checksum, are the least a valid file has; the checks below subtract 4
  // from the size and rely on it.
  if (in.size() < head + 4 || in.compare(0, sizeof(kCacheMagic), kCacheMagic, sizeof(kCacheMagic)) != 0) return false;
  uint32_t crc = 0;
  std::memcpy(&crc, in.data() + in.size() - 4, 4);
  if (Crc32(in.data(), in.size() - 4) != crc) return false;
  size_t at = sizeof(kCacheMagic);
  auto get = [&](auto& v) {
    // Reads stop before the last 4 bytes, which are the checksum and not data.
    if (at + sizeof(v) > in.size() - 4) return false;
    std::memcpy(&v, in.data() + at, sizeof(v));
    at += sizeof(v);
    return true;
  };
  uint32_t version = 0, count = 0;
  if (!get(version) || version != kCacheVersion || !get(count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint64_t key = 0;
    uint32_t size = 0;
    // A size that runs past the data discards the tiles read so far too, so the cache is loaded
    // whole or not at all.
    if (!get(key) || !get(size) || at + size > in.size() - 4) {
      tiles.clear();
      return false;
    }
    tiles[key].assign(in.data() + at, in.data() + at + size);
    at += size;
  }
  return true;
}

int NavMesh::tile_count() const {
  if (!impl_->mesh) return 0;
  const dtNavMesh* m = impl_->mesh;
  int n = 0;
  // Slots without a header are free, so this counts the tiles in the mesh and not its capacity.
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

// Maps both ends onto the mesh, finds the chain of polygons between them and pulls it tight into
// corner points. Invalid leaves corners empty; Partial means the path stops short of the goal.
NavPathStatus NavMesh::CalculatePath(const Vec3& from, const Vec3& to, int area_mask,
                                     std::vector<Vec3>& corners) const {
  corners.clear();
  dtNavMeshQuery* q = impl_->query;
  if (!q) return NavPathStatus::Invalid;
  dtQueryFilter filter;
  // The mask is matched against the polygon flags BuildTile set, which have 16 bits.
  filter.setIncludeFlags(static_cast<unsigned short>(area_mask & 0xffff));
  filter.setExcludeFlags(0);
  const float spos_in[3] = {from.x, from.y, from.z}, epos_in[3] = {to.x, to.y, to.z};
  dtPolyRef start = 0, end = 0;
  float spos[3], epos[3];
  // Detour reports success even when no polygon is in reach, so the reference must be tested as
  // well.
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
  // The goal does not lie on the last polygon reached, so the path ends at that polygon's closest
  // point to it.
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
  // Written as a negation so that a NaN distance is refused too.
  if (!q || !(max_distance > 0.f)) return false;
  dtQueryFilter filter;
  filter.setIncludeFlags(static_cast<unsigned short>(area_mask & 0xffff));
  const float center[3] = {p.x, p.y, p.z};
  const float ext[3] = {max_distance, max_distance, max_distance};
  dtPolyRef ref = 0;
  float nearest[3];
  if (dtStatusFailed(q->findNearestPoly(center, ext, &filter, &ref, nearest)) || !ref) return false;
  Vec3 n(nearest[0], nearest[1], nearest[2]);
  // The search covers a box, whose corners lie farther away than max_distance: with 2, a point off
  // by 1.5 in both x and z is inside the box but 2.12 away, and is refused. out is left unchanged
  // then.
  if (Distance(n, p) > max_distance) return false;
  out = n;
  return true;
}

}  // namespace engine
