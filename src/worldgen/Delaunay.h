#pragma once
// Delaunay triangulation of points in the horizontal plane ((x, z) as 2D
// coordinates) by Bowyer-Watson insertion: the points go in along a
// space-filling order, each is found by walking from the last triangle made,
// and the triangles whose circles hold it are replaced by a fan around it.
// With random points that is O(n log n) (the sort) plus about constant work
// per point, where flipping edges of a sweep triangulation is quadratic.

#include <array>
#include <vector>

#include "engine/core/Math.h"

namespace Kestrin::WorldGen {

class Delaunay {
 public:
  struct Triangle {
    std::array<int, 3> v{};     // counter-clockwise in (x, z)
    std::array<int, 3> n{};     // n[i]: the triangle across the edge facing v[i], -1 on the hull
    double cx = 0, cz = 0, r2 = 0;  // circumcircle
    bool alive = true;
  };

  // Triangulates the points (duplicates are left out: they get no
  // triangle). Point indices in the triangles are those of the input.
  void Build(const std::vector<engine::Vec3>& points);

  const std::vector<Triangle>& triangles() const { return tris_; }
  // The triangles around point i, counter-clockwise; empty for a point
  // left out or on the hull of the input (its cell would be open).
  std::vector<int> TrianglesAround(int i) const;
  // True when the triangle uses one of the enclosing triangle's corners.
  bool IsOuter(int t) const;
  int point_count() const { return real_count_; }
  // Triangles walked past while finding the inserted points: about
  // constant per point when the insertion order is coherent.
  long long walk_steps() const { return walk_steps_; }

 private:
  struct P {
    double x, z;
  };
  int Locate(const P& p, int start);
  void Insert(int pi, int& hint);
  int NewTriangle(int a, int b, int c);
  bool InCircle(const Triangle& t, const P& p) const;
  double Orient(int a, int b, const P& p) const;

  std::vector<P> pts_;  // the input, then the three enclosing corners
  std::vector<Triangle> tris_;
  std::vector<int> free_;
  std::vector<int> vertex_tri_;  // a live triangle at each point, -1 when none
  int real_count_ = 0;
  long long walk_steps_ = 0;
  // Scratch for one insertion.
  std::vector<int> cavity_, stack_;
  std::vector<int> mark_;
  int stamp_ = 0;
};

}  // namespace Kestrin::WorldGen
