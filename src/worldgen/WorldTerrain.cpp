/*
 * Turns scattered sites, each with a ground height, a bump height and a colour, into a sampled
 * height field, and cuts polygons out of it as triangles. Build and Restore both start with
 * Prepare, which indexes the sites and sizes the grid; Build then computes the samples through
 * Blend and Shore, while Restore takes over samples made before. Height and ColorAt evaluate the
 * blend directly, whereas SampleHeight and Cut read the stored samples and have to split a cell
 * along the same diagonal. The irregularity comes from Noise, a pure function of position and
 * seed, so no generator state is involved.
 */
#include "worldgen/WorldTerrain.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#include "engine/render/Mesh.h"

namespace Kestrin::WorldGen {

using engine::Color;
using engine::Vec3;

namespace {

// Relief bumps and border wander, in metres per noise cell.
constexpr float kReliefScale = 14.f;
constexpr float kWarpScale = 40.f;
// Sites farther than this many blend widths beyond the nearest weigh nothing.
constexpr float kBlendReach = 3.f;

// Unsigned arithmetic wraps by definition, so negative coordinates are fine. Changing a constant
// or a shift changes the ground of every seed.
uint32_t Hash(int32_t x, int32_t z, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B1u ^ static_cast<uint32_t>(x) * 0x85EBCA77u ^ static_cast<uint32_t>(z) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

// The low 24 bits fit a float exactly: 0 maps to -1 and 0xFFFFFF to 1.
float Lattice(int32_t x, int32_t z, uint32_t seed) {
  return static_cast<float>(Hash(x, z, seed) & 0xFFFFFFu) / static_cast<float>(0xFFFFFF) * 2.f - 1.f;
}

// The slope is zero at t = 0 and t = 1, so noise cells join without creases; a quarter of the way
// gives 0.156 instead of 0.25.
float Smooth(float t) { return t * t * (3.f - 2.f * t); }

// Twice the signed area of the triangle spanned by two edges in the x, z plane; the sign tells on
// which side of a the vector b lies.
float Cross(float ax, float az, float bx, float bz) { return ax * bz - az * bx; }

Color Mix(const Color& a, const Color& b, float t) {
  return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.f};
}

}  // namespace

float WorldTerrain::Noise(float x, float z, uint32_t seed) {
  // Floor, not a plain cast, keeps the cells even across zero: -0.3 belongs to cell -1 with a
  // fraction of 0.7.
  const float fx = std::floor(x), fz = std::floor(z);
  const auto ix = static_cast<int32_t>(fx), iz = static_cast<int32_t>(fz);
  const float u = Smooth(x - fx), v = Smooth(z - fz);
  const float a = Lattice(ix, iz, seed), b = Lattice(ix + 1, iz, seed);
  const float c = Lattice(ix, iz + 1, seed), d = Lattice(ix + 1, iz + 1, seed);
  return (a + (b - a) * u) + ((c + (d - c) * u) - (a + (b - a) * u)) * v;
}

// Calls f with each site that counts at the point and its weight. The nearest site has weight 1,
// so the weights add up to at least 1 whenever there are sites.
template <class F>
void WorldTerrain::ForEachWeight(float x, float z, F&& f) const {
  if (sites_.empty()) return;
  // The point is displaced, not the sites, which bends the borders between them. Both axes read
  // the same noise position, so they need different seeds to move independently.
  const float wx = x + settings_.warp * Noise(x / kWarpScale, z / kWarpScale, settings_.seed + 1);
  const float wz = z + settings_.warp * Noise(x / kWarpScale, z / kWarpScale, settings_.seed + 2);
  auto cell_of = [this](float v, float lo, int n) {
    return std::clamp(static_cast<int>(std::floor((v - lo) / site_cell_)), 0, n - 1);
  };
  const int cx = cell_of(wx, site_min_x_, site_nx_), cz = cell_of(wz, site_min_z_, site_nz_);
  // The nearest site, ring by ring of cells around the point.
  float best = std::numeric_limits<float>::max();
  const int max_ring = std::max(site_nx_, site_nz_);
  for (int r = 0; r <= max_ring; ++r) {
    for (int j = cz - r; j <= cz + r; ++j)
      for (int i = cx - r; i <= cx + r; ++i) {
        // Only the rim of the ring; the cells inside it were visited in earlier rounds.
        if (std::max(std::abs(i - cx), std::abs(j - cz)) != r) continue;
        if (i < 0 || j < 0 || i >= site_nx_ || j >= site_nz_) continue;
        for (int s : site_cells_[static_cast<size_t>(j * site_nx_ + i)]) {
          const Site& site = sites_[static_cast<size_t>(s)];
          best = std::min(best, std::hypot(site.x - wx, site.z - wz));
        }
      }
    // Finding a site is not enough to stop, as one in a farther cell may be closer. Unvisited
    // cells are at least r cells away, and the test keeps one more cell in hand: with 40 m cells
    // and a best of 30 m it stops after ring 2.
    if (best < std::numeric_limits<float>::max() && (static_cast<float>(r) - 1.f) * site_cell_ > best) break;
  }
  const float blend = std::max(settings_.blend_width, 0.01f);
  const float reach = best + kBlendReach * blend;
  // Second walk, now that the nearest distance is known: it covers every cell that can hold a site
  // within reach.
  const int r = static_cast<int>(std::ceil(reach / site_cell_)) + 1;
  for (int j = std::max(0, cz - r); j <= std::min(site_nz_ - 1, cz + r); ++j)
    for (int i = std::max(0, cx - r); i <= std::min(site_nx_ - 1, cx + r); ++i)
      for (int s : site_cells_[static_cast<size_t>(j * site_nx_ + i)]) {
        const Site& site = sites_[static_cast<size_t>(s)];
        // Counts how much farther than the nearest site this one is, in blend widths. Midway
        // between two sites both get 1 and mix equally; with a width of 6 m, a site 6 m farther
        // gets 0.37 and one 12 m farther 0.02.
        const float extra = (std::hypot(site.x - wx, site.z - wz) - best) / blend;
        if (extra < kBlendReach) f(site, std::exp(-extra * extra));
      }
}

// Works from the sites rather than the samples, so between samples it can differ from the floor;
// SampleHeight gives the floor.
float WorldTerrain::Height(float x, float z) const {
  Color unused;
  return Blend(x, z, unused);
}

float WorldTerrain::Blend(float x, float z, Color& color) const {
  // One bump value serves all sites, each scaling it by its own relief, so across a border the
  // bumps change in size but not in place.
  const float bump = Noise(x / kReliefScale, z / kReliefScale, settings_.seed + 3);
  float sum = 0.f, weight = 0.f, r = 0.f, g = 0.f, b = 0.f;
  ForEachWeight(x, z, [&](const Site& s, float w) {
    sum += w * (s.elevation + s.relief * bump);
    r += w * s.color.r;
    g += w * s.color.g;
    b += w * s.color.b;
    weight += w;
  });
  // Reached without sites; the negated test also catches a weight that is not a number.
  if (!(weight > 0.f)) {
    color = settings_.sand;
    return 0.f;
  }
  color = Color{r / weight, g / weight, b / weight, 1.f};
  return sum / weight;
}

Color WorldTerrain::ColorAt(float x, float z, float height) const {
  Color c;
  Blend(x, z, c);
  return Shore(c, height);
}

Color WorldTerrain::Shore(Color c, float height) const {
  // Sand along every shore, darker where the sea covers it.
  const float above = height - settings_.sea_level;
  const float beach = std::max(settings_.beach_height, 0.01f);
  // With a beach of 0.6 m the ground is pure sand up to 0.24 m above the sea, half sand at 0.42 m
  // and the zone's own colour from 0.6 m.
  if (above < beach) c = Mix(c, settings_.sand, std::clamp((beach - above) / (beach * 0.6f), 0.f, 1.f));
  // Below the sea c is already pure sand, so the darkening starts from sand at the waterline
  // without a seam and is complete 2 m down.
  if (above < 0.f) c = Mix(c, Mix(settings_.sand, Color{0.35f, 0.5f, 0.55f, 1.f}, 0.5f), std::clamp(-above / 2.f, 0.f, 1.f));
  return c;
}

void WorldTerrain::Build(float half_width, std::vector<Site> sites, const Settings& settings) {
  if (!Prepare(half_width, std::move(sites), settings)) return;
  // Both arrays get their full size before any thread starts; resizing them later would pull the
  // memory from under the workers.
  heights_.assign(static_cast<size_t>(nx_ * nz_), 0.f);
  colors_.assign(static_cast<size_t>(nx_ * nz_), Color{});
  // Rows are independent: several threads share them.
  auto rows = [this](int from, int to) {
    for (int j = from; j < to; ++j)
      for (int i = 0; i < nx_; ++i) {
        const float x = min_x_ + step_ * static_cast<float>(i), z = min_z_ + step_ * static_cast<float>(j);
        Color c;
        const float h = Blend(x, z, c);
        heights_[static_cast<size_t>(Index(i, j))] = h;
        colors_[static_cast<size_t>(Index(i, j))] = Shore(c, h);
      }
  };
  const int threads = std::clamp(settings_.threads, 1, 8);
  std::vector<std::thread> pool;
  // Rounded up so that no row is left over: 201 rows on 4 threads make blocks of 51, 51, 51 and
  // 48. The calling thread takes the first block, and the min calls leave surplus threads an empty
  // range.
  const int per = (nz_ + threads - 1) / threads;
  for (int t = 1; t < threads; ++t) pool.emplace_back(rows, std::min(nz_, t * per), std::min(nz_, (t + 1) * per));
  rows(0, std::min(nz_, per));
  for (auto& t : pool) t.join();
}

bool WorldTerrain::Restore(float half_width, std::vector<Site> sites, const Settings& settings,
                           std::vector<float> heights, std::vector<Color> colors) {
  // Prepare has to be evaluated first, since it sets nx_ and nz_ and clears the old samples, which
  // leaves the terrain empty on failure. Only sizes are compared; matching the values to the sites
  // is up to the caller.
  if (!Prepare(half_width, std::move(sites), settings) || heights.size() != static_cast<size_t>(nx_ * nz_) ||
      colors.size() != heights.size())
    return false;
  heights_ = std::move(heights);
  colors_ = std::move(colors);
  return true;
}

bool WorldTerrain::Prepare(float half_width, std::vector<Site> sites, const Settings& settings) {
  settings_ = settings;
  sites_ = std::move(sites);
  heights_.clear();
  colors_.clear();
  if (sites_.empty() || !(half_width > 0.f)) return false;

  // A coarse grid of about one site per cell.
  float lo_x = sites_[0].x, hi_x = lo_x, lo_z = sites_[0].z, hi_z = lo_z;
  for (const Site& s : sites_) {
    lo_x = std::min(lo_x, s.x);
    hi_x = std::max(hi_x, s.x);
    lo_z = std::min(lo_z, s.z);
    hi_z = std::max(hi_z, s.z);
  }
  // Area per site gives the cell's side: 100 sites over 400 by 400 m make 40 m cells. The lower
  // bounds cover a single site or sites in one line, where the area is zero.
  site_cell_ = std::max(1.f, std::sqrt(std::max((hi_x - lo_x) * (hi_z - lo_z), 1.f) / static_cast<float>(sites_.size())));
  site_min_x_ = lo_x;
  site_min_z_ = lo_z;
  // The extra cell holds the sites on the far edge: 400 m in 40 m cells needs index 10, hence 11
  // cells.
  site_nx_ = std::max(1, static_cast<int>(std::ceil((hi_x - lo_x) / site_cell_)) + 1);
  site_nz_ = std::max(1, static_cast<int>(std::ceil((hi_z - lo_z) / site_cell_)) + 1);
  site_cells_.assign(static_cast<size_t>(site_nx_ * site_nz_), {});
  for (size_t i = 0; i < sites_.size(); ++i) {
    // Must place a site by the same formula as cell_of in ForEachWeight, or the search looks in
    // the wrong cells.
    int cx = std::clamp(static_cast<int>(std::floor((sites_[i].x - lo_x) / site_cell_)), 0, site_nx_ - 1);
    int cz = std::clamp(static_cast<int>(std::floor((sites_[i].z - lo_z) / site_cell_)), 0, site_nz_ - 1);
    site_cells_[static_cast<size_t>(cz * site_nx_ + cx)].push_back(static_cast<int>(i));
  }

  const float grid = std::max(settings_.grid_size, 0.1f);
  // Rounding up keeps the spacing at or below the one asked for, and step_ is then stretched to
  // end exactly on the far edge: 400 m at 3 m gives 135 samples 2.985 m apart. There are at least
  // two samples per side, which SampleHeight and Cut rely on.
  nx_ = nz_ = static_cast<int>(std::ceil(2.f * half_width / grid)) + 1;
  step_ = 2.f * half_width / static_cast<float>(nx_ - 1);
  min_x_ = min_z_ = -half_width;
  return true;
}

float WorldTerrain::SampleHeight(float x, float z) const {
  if (heights_.empty()) return 0.f;
  // Points outside the square take the height of its nearest edge.
  const float fx = std::clamp((x - min_x_) / step_, 0.f, static_cast<float>(nx_ - 1));
  const float fz = std::clamp((z - min_z_) / step_, 0.f, static_cast<float>(nz_ - 1));
  // The last cell starts at nx_ - 2, so a point on the far edge is read as that cell with u = 1
  // and i + 1 stays inside the array.
  const int i = std::min(static_cast<int>(fx), nx_ - 2), j = std::min(static_cast<int>(fz), nz_ - 2);
  const float u = fx - static_cast<float>(i), v = fz - static_cast<float>(j);
  const float a = heights_[static_cast<size_t>(Index(i, j))], b = heights_[static_cast<size_t>(Index(i + 1, j))];
  const float c = heights_[static_cast<size_t>(Index(i, j + 1))], d = heights_[static_cast<size_t>(Index(i + 1, j + 1))];
  // Each cell is split along its diagonal from (i, j) to (i + 1, j + 1).
  return v >= u ? a + u * (d - c) + v * (c - a) : a + u * (b - a) + v * (d - b);
}

WorldTerrain::Piece WorldTerrain::Cut(const std::vector<Vec3>& polygon, const Vec3& origin) const {
  Piece out;
  if (heights_.empty() || polygon.size() < 3) return out;
  const size_t n = polygon.size();
  // The sign of the area tells the winding, so the polygon may run either way round.
  double area2 = 0.0;
  for (size_t k = 0; k < n; ++k)
    area2 += static_cast<double>(polygon[k].x) * polygon[(k + 1) % n].z - static_cast<double>(polygon[(k + 1) % n].x) * polygon[k].z;
  const float orient = area2 > 0.0 ? 1.f : -1.f;  // inside is on this side of every edge
  float lo_x = polygon[0].x, hi_x = lo_x, lo_z = polygon[0].z, hi_z = lo_z;
  for (const Vec3& p : polygon) {
    lo_x = std::min(lo_x, p.x);
    hi_x = std::max(hi_x, p.x);
    lo_z = std::min(lo_z, p.z);
    hi_z = std::max(hi_z, p.z);
  }
  // Only cells under the polygon's bounding box are visited. For a polygon off the grid the clamp
  // leaves edge cells, whose triangles the clipping then discards.
  const int i0 = std::clamp(static_cast<int>(std::floor((lo_x - min_x_) / step_)), 0, nx_ - 2);
  const int i1 = std::clamp(static_cast<int>(std::floor((hi_x - min_x_) / step_)), 0, nx_ - 2);
  const int j0 = std::clamp(static_cast<int>(std::floor((lo_z - min_z_) / step_)), 0, nz_ - 2);
  const int j1 = std::clamp(static_cast<int>(std::floor((hi_z - min_z_) / step_)), 0, nz_ - 2);

  // Zero or more means inside edge k or on it. The value grows with the edge's length, which
  // cancels out in the ratio used for crossings.
  auto side = [&](size_t k, const Vec3& p) {
    const Vec3& a = polygon[k];
    const Vec3& b = polygon[(k + 1) % n];
    return orient * Cross(b.x - a.x, b.z - a.z, p.x - a.x, p.z - a.z);
  };
  std::vector<Vec3> poly, next;
  auto emit = [&](const std::vector<Vec3>& pts, const Color& color) {
    // A fan from the first point is enough, because a triangle clipped by a convex polygon stays
    // convex.
    for (size_t k = 1; k + 1 < pts.size(); ++k) {
      const Vec3& a = pts[0];
      const Vec3& b = pts[k];
      const Vec3& c = pts[k + 1];
      // Drops slivers, such as the line left of a triangle that only touches the polygon's edge.
      if (std::abs(Cross(b.x - a.x, b.z - a.z, c.x - a.x, c.z - a.z)) < 1e-6f) continue;
      const int base = static_cast<int>(out.positions.size());
      // Corners are repeated for each triangle, never shared; flat colours and the normals in
      // ToMesh depend on it.
      for (const Vec3* p : {&a, &b, &c}) {
        out.positions.push_back(*p - origin);
        out.colors.push_back(color);
      }
      out.triangles.insert(out.triangles.end(), {base, base + 1, base + 2});
    }
  };
  for (int j = j0; j <= j1; ++j)
    for (int i = i0; i <= i1; ++i) {
      auto at = [&](int di, int dj) {
        const int ii = i + di, jj = j + dj;
        return Vec3(min_x_ + step_ * static_cast<float>(ii), heights_[static_cast<size_t>(Index(ii, jj))],
                    min_z_ + step_ * static_cast<float>(jj));
      };
      auto col = [&](int di, int dj) { return colors_[static_cast<size_t>(Index(i + di, j + dj))]; };
      const Vec3 a = at(0, 0), b = at(1, 0), c = at(0, 1), d = at(1, 1);
      // Clockwise seen from above, so their tops face up.
      const Vec3 tris[2][3] = {{a, c, d}, {a, d, b}};
      // The nested mixes give each of the three corners a third. The colour is that of the uncut
      // triangle, so its parts in neighbouring zones match.
      const Color colors[2] = {Mix(Mix(col(0, 0), col(0, 1), 0.5f), col(1, 1), 1.f / 3.f),
                               Mix(Mix(col(0, 0), col(1, 1), 0.5f), col(1, 0), 1.f / 3.f)};
      for (int t = 0; t < 2; ++t) {
        poly.assign(tris[t], tris[t] + 3);
        bool all_in = true, gone = false;
        // Sorts out the cheap cases first: all corners outside one edge means no overlap, all
        // inside every edge means no cutting. A triangle near a polygon corner can pass this and
        // still be clipped to nothing.
        for (size_t k = 0; k < n && !gone; ++k) {
          int in = 0;
          for (const Vec3& p : poly) in += side(k, p) >= 0.f;
          if (in == 0) gone = true;
          if (in < 3) all_in = false;
        }
        if (gone) continue;
        if (!all_in) {
          // Sutherland-Hodgman against each edge; heights follow the
          // triangle's plane, so both zones along an edge cut it alike.
          for (size_t k = 0; k < n && poly.size() >= 3; ++k) {
            next.clear();
            for (size_t m = 0; m < poly.size(); ++m) {
              const Vec3& p = poly[m];
              const Vec3& q = poly[(m + 1) % poly.size()];
              const float sp = side(k, p), sq = side(k, q);
              if (sp >= 0.f) next.push_back(p);
              // The signs differ here, so the divisor cannot be zero. With sp = 3 and sq = -1 the
              // crossing lies three quarters of the way from p to q.
              if ((sp >= 0.f) != (sq >= 0.f)) next.push_back(p + (q - p) * (sp / (sp - sq)));
            }
            poly.swap(next);
          }
          if (poly.size() < 3) continue;
        }
        emit(poly, colors[t]);
      }
    }
  return out;
}

void WorldTerrain::ToMesh(const Piece& piece, engine::Mesh& mesh) {
  std::vector<Vec3> normals(piece.positions.size(), Vec3(0.f, 1.f, 0.f));
  for (size_t t = 0; t + 2 < piece.triangles.size(); t += 3) {
    const Vec3& a = piece.positions[static_cast<size_t>(piece.triangles[t])];
    const Vec3& b = piece.positions[static_cast<size_t>(piece.triangles[t + 1])];
    const Vec3& c = piece.positions[static_cast<size_t>(piece.triangles[t + 2])];
    Vec3 nrm = glm::cross(b - a, c - a);
    const float len = glm::length(nrm);
    nrm = len > 1e-9f ? nrm / len : Vec3(0.f, 1.f, 0.f);
    // Assigned, not summed: this gives flat shading only as long as no two triangles share a
    // position, as Cut ensures.
    for (size_t k = 0; k < 3; ++k) normals[static_cast<size_t>(piece.triangles[t + k])] = nrm;
  }
  std::vector<uint32_t> tris(piece.triangles.begin(), piece.triangles.end());
  mesh.SetVertices(piece.positions);
  mesh.SetNormals(std::move(normals));
  mesh.SetColors(piece.colors);
  mesh.SetTriangles(std::move(tris), 0);
  mesh.RecalculateBounds();
}

}  // namespace Kestrin::WorldGen
