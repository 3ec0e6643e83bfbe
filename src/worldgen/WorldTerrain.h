#pragma once
// The ground of a generated island: a height and a colour at every point of
// a regular grid over the square, blended from the zones' biomes. Inside a
// zone the ground keeps its biome's elevation (with the biome's relief on
// top); where two zones meet it ramps from one to the other over the blend
// width, so the island rises from its beaches to its hills without steps.
// Every zone's floor is the grid cut to the zone's polygon: neighbouring
// floors meet exactly along their shared edges, and SampleHeight is the
// height of the floor anywhere.

#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"

namespace engine {
class Mesh;
}

namespace Kestrin::WorldGen {

class WorldTerrain {
 public:
  struct Site {
    float x = 0.f, z = 0.f;
    float elevation = 0.f;  // the ground inside the zone
    float relief = 0.f;     // height of the bumps on it
    engine::Color color;
  };
  struct Settings {
    float grid_size = 2.f;     // metres between height samples
    float blend_width = 6.f;   // metres over which neighbouring zones blend
    float warp = 6.f;          // how far zone borders wander from straight lines
    float sea_level = 0.f;
    float beach_height = 0.6f;  // ground up to this above the sea is sand
    engine::Color sand{0.89f, 0.82f, 0.61f, 1.f};
    uint32_t seed = 0;
    int threads = 1;  // for sampling the grid
  };

  // Samples the grid over [-half_width, half_width]².
  void Build(float half_width, std::vector<Site> sites, const Settings& settings);
  // As Build, with the grid a Build of the same sites and settings made
  // (heights() and colors()); false, and empty, when its size does not fit.
  bool Restore(float half_width, std::vector<Site> sites, const Settings& settings, std::vector<float> heights,
               std::vector<engine::Color> colors);
  const std::vector<float>& heights() const { return heights_; }
  const std::vector<engine::Color>& colors() const { return colors_; }
  bool empty() const { return heights_.empty(); }
  const Settings& settings() const { return settings_; }

  // The blended height and colour at a point (the grid is made of these).
  float Height(float x, float z) const;
  engine::Color ColorAt(float x, float z, float height) const;
  // The grid's surface: what the floors are made of, between samples too.
  float SampleHeight(float x, float z) const;

  // The grid cut to a convex polygon (x, z), flat-shaded and coloured, in
  // coordinates relative to origin; the triangles (three indices each into
  // the positions) are wound for the upper side. Nothing for a polygon
  // outside the grid.
  struct Piece {
    std::vector<engine::Vec3> positions;
    std::vector<engine::Color> colors;  // one per position
    std::vector<int> triangles;
  };
  Piece Cut(const std::vector<engine::Vec3>& polygon, const engine::Vec3& origin) const;
  static void ToMesh(const Piece& piece, engine::Mesh& mesh);

  // Smooth value noise in [-1, 1], the same for the same arguments.
  static float Noise(float x, float z, uint32_t seed);

 private:
  // The sites indexed and the grid's size; false when there is no grid.
  bool Prepare(float half_width, std::vector<Site> sites, const Settings& settings);
  // Height and colour (before the shore) from one walk over the sites.
  float Blend(float x, float z, engine::Color& color) const;
  // The colour turned to sand near and under the sea.
  engine::Color Shore(engine::Color c, float height) const;
  // The weight of every site near a point (after warping).
  template <class F>
  void ForEachWeight(float x, float z, F&& f) const;
  int Index(int i, int j) const { return j * nx_ + i; }

  Settings settings_;
  std::vector<Site> sites_;
  // Sites by cell of a coarse grid, for the nearest-site search.
  float site_cell_ = 1.f, site_min_x_ = 0.f, site_min_z_ = 0.f;
  int site_nx_ = 0, site_nz_ = 0;
  std::vector<std::vector<int>> site_cells_;

  float min_x_ = 0.f, min_z_ = 0.f, step_ = 1.f;
  int nx_ = 0, nz_ = 0;  // samples per side
  std::vector<float> heights_;
  std::vector<engine::Color> colors_;
};

}  // namespace Kestrin::WorldGen
