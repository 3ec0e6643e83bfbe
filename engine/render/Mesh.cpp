/*
 * Holds a mesh's vertex attributes and per-sub-mesh index lists and derives bounds, normals,
 * tangents and flat-shaded vertices from them. Setters take data in any order without checking it
 * against the rest; IsValid judges the whole later and remembers the answer per version, so a
 * change to the geometry has to end in Changed(). BuildPrimitive fills the mesh through
 * primitives::Build, then applies offset, flat shading and tangents in that order. The derivations
 * that follow an index ask IsValid first and do nothing on a bad mesh.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>

#include "engine/content/Serialize.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"

namespace engine {

KESTRIN_REFLECT_IMPL(Mesh)


namespace {
// Ids start at 1 and are not reused; the atomic keeps them distinct when meshes are created on
// several threads.
std::atomic<uint64_t> g_next_mesh_id{1};
const std::vector<uint32_t> kNoIndices;
}  // namespace

Mesh::Mesh() : id_(g_next_mesh_id++) {}

Mesh::Mesh(std::string mesh_name) : Mesh() { name = std::move(mesh_name); }

Mesh::~Mesh() { Renderer::ForgetMesh(id_); }

void Mesh::Load(const Json& j, ReadContext& ctx, const JsonPath& at) {
  Asset::Load(j, ctx, at);
  if (segments < 3) ctx.Error(JsonPath(at, "segments"), "needs at least 3 segments");
  if (segments > kMaxSegments)
    ctx.Error(JsonPath(at, "segments"), "takes at most " + std::to_string(kMaxSegments) + " segments");
  if (rings < 2) ctx.Error(JsonPath(at, "rings"), "needs at least 2 rings");
  if (rings > kMaxRings) ctx.Error(JsonPath(at, "rings"), "takes at most " + std::to_string(kMaxRings) + " rings");
  if (size.x < 0.f || size.y < 0.f || size.z < 0.f) ctx.Error(JsonPath(at, "size"), "sizes cannot be negative");
  BuildPrimitive();
}

std::unique_ptr<Mesh> Mesh::CreatePrimitive(PrimitiveType type, const Vec3& size, bool flat_shading) {
  auto mesh = std::make_unique<Mesh>();
  mesh->primitive = type;
  mesh->size = size;
  mesh->flat_shading = flat_shading;
  mesh->BuildPrimitive();
  return mesh;
}

void Mesh::BuildPrimitive() {
  // Leaves geometry supplied through the setters untouched.
  if (primitive == PrimitiveType::None) return;
  // Clamps here as well because CreatePrimitive and direct callers do not pass through Load; 600
  // segments build as 512.
  primitives::Build(*this, primitive, size, std::clamp(segments, 3, kMaxSegments), std::clamp(rings, 2, kMaxRings));
  if (offset != vec3::zero) {
    for (Vec3& p : positions_) p += offset;
    RecalculateBounds();
  }
  // Boxes and planes are flat already.
  if (flat_shading && primitive != PrimitiveType::Box && primitive != PrimitiveType::Plane) MakeFlatShaded();
  // Comes last because flat shading replaces the vertices and normals; its Changed() also covers
  // the offset written straight into positions_.
  RecalculateTangents();
}

void Mesh::Clear() {
  positions_.clear();
  normals_.clear();
  tangents_.clear();
  uv_.clear();
  colors_.clear();
  bone_indices_.clear();
  bone_weights_.clear();
  submeshes_.clear();
  bounds_ = {};
  Changed();
}

void Mesh::SetVertices(std::vector<Vec3> positions) {
  positions_ = std::move(positions);
  RecalculateBounds();
  Changed();
}
void Mesh::SetNormals(std::vector<Vec3> normals) {
  normals_ = std::move(normals);
  Changed();
}
void Mesh::SetTangents(std::vector<Vec4> tangents) {
  tangents_ = std::move(tangents);
  Changed();
}
void Mesh::SetUVs(std::vector<Vec2> uv) {
  uv_ = std::move(uv);
  Changed();
}
void Mesh::SetColors(std::vector<Color> colors) {
  colors_ = std::move(colors);
  Changed();
}

void Mesh::SetBoneWeights(std::vector<glm::uvec4> bones, std::vector<Vec4> weights) {
  bone_indices_ = std::move(bones);
  bone_weights_ = std::move(weights);
  Changed();
}

void Mesh::SetTriangles(std::vector<uint32_t> indices, int submesh) {
  if (submesh < 0) return;
  // Setting sub-mesh 2 on a mesh without any gives three lists, the first two empty.
  if (submesh >= submesh_count()) submeshes_.resize(static_cast<size_t>(submesh) + 1);
  submeshes_[static_cast<size_t>(submesh)] = std::move(indices);
  Changed();
}

void Mesh::SetSubMeshCount(int count) {
  if (count < 0) return;
  submeshes_.resize(static_cast<size_t>(count));
  Changed();
}

const std::vector<uint32_t>& Mesh::GetTriangles(int submesh) const {
  if (submesh < 0 || submesh >= submesh_count()) return kNoIndices;
  return submeshes_[static_cast<size_t>(submesh)];
}

size_t Mesh::index_count() const {
  size_t n = 0;
  for (const auto& s : submeshes_) n += s.size();
  return n;
}

bool Mesh::IsValid() const {
  if (checked_version_ == version_) return valid_;
  checked_version_ = version_;
  // Set before the checks so that each early return leaves a remembered failure.
  valid_ = drawable_ = false;
  const size_t n = positions_.size();
  // An empty attribute counts as absent and passes; bone indices and weights must also match each
  // other.
  auto fits = [n](size_t count) { return count == 0 || count == n; };
  if (!fits(normals_.size()) || !fits(tangents_.size()) || !fits(uv_.size()) || !fits(colors_.size()) ||
      !fits(bone_indices_.size()) || bone_weights_.size() != bone_indices_.size())
    return false;
  for (const auto& s : submeshes_) {
    if (s.size() % 3 != 0) return false;
    for (uint32_t i : s)
      if (i >= n) return false;
  }
  valid_ = true;
  drawable_ = n > 0 && index_count() > 0;
  return true;
}

void Mesh::RecalculateBounds() {
  if (positions_.empty()) {
    bounds_ = {};
    return;
  }
  Vec3 lo = positions_[0], hi = positions_[0];
  for (const Vec3& p : positions_) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  bounds_ = Bounds::FromMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
  if (!IsValid()) return;
  std::vector<Vec3> n(positions_.size(), Vec3(0.f));
  for (const auto& s : submeshes_)
    for (size_t t = 0; t + 2 < s.size(); t += 3) {
      const Vec3& a = positions_[s[t]];
      // Not normalised: larger faces weigh more.
      Vec3 face = glm::cross(positions_[s[t + 1]] - a, positions_[s[t + 2]] - a);
      for (int k = 0; k < 3; ++k) n[s[t + static_cast<size_t>(k)]] += face;
    }
  for (Vec3& v : n) v = SafeNormalize(v);
  normals_ = std::move(n);
  Changed();
}

void Mesh::RecalculateTangents() {
  if (!IsValid() || uv_.size() != positions_.size() || normals_.size() != positions_.size()) return;
  std::vector<Vec3> tan(positions_.size(), Vec3(0.f)), bitan(positions_.size(), Vec3(0.f));
  for (const auto& s : submeshes_)
    for (size_t t = 0; t + 2 < s.size(); t += 3) {
      uint32_t i0 = s[t], i1 = s[t + 1], i2 = s[t + 2];
      Vec3 e1 = positions_[i1] - positions_[i0], e2 = positions_[i2] - positions_[i0];
      Vec2 d1 = uv_[i1] - uv_[i0], d2 = uv_[i2] - uv_[i0];
      // Solves e1 = d1.x * T + d1.y * B and e2 = d2.x * T + d2.y * B for the triangle and sums T
      // and B at its corners. With d1 = (1, 0) and d2 = (0, 1), det is 1, T is e1 and B is e2.
      float det = d1.x * d2.y - d2.x * d1.y;
      // No texture area means no direction to solve for, and 1 / det would blow up.
      if (std::abs(det) < 1e-12f) continue;
      float r = 1.f / det;
      Vec3 sdir = (e1 * d2.y - e2 * d1.y) * r;
      Vec3 tdir = (e2 * d1.x - e1 * d2.x) * r;
      for (uint32_t i : {i0, i1, i2}) {
        tan[i] += sdir;
        bitan[i] += tdir;
      }
    }
  tangents_.resize(positions_.size());
  for (size_t i = 0; i < positions_.size(); ++i) {
    const Vec3& n = normals_[i];
    Vec3 t = SafeNormalize(tan[i] - n * glm::dot(n, tan[i]));
    // Without a usable tangent any perpendicular will do; a normal near the y axis is crossed with
    // right, as up would be almost parallel to it.
    if (t == vec3::zero) t = SafeNormalize(glm::cross(std::abs(n.y) < 0.99f ? vec3::up : vec3::right, n));
    // w is -1 where the texture is mirrored, so the bitangent can be rebuilt as cross(n, t) * w.
    float w = glm::dot(glm::cross(n, t), bitan[i]) < 0.f ? -1.f : 1.f;
    tangents_[i] = Vec4(t, w);
  }
  Changed();
}

// Writes one vertex per index, so a quad of 4 vertices and 6 indices ends with 6 vertices. bounds_
// stays as it is, since no position moves.
void Mesh::MakeFlatShaded() {
  if (!IsValid()) return;
  std::vector<Vec3> p, n;
  std::vector<Vec4> tg;
  std::vector<Vec2> uv;
  std::vector<Color> col;
  std::vector<glm::uvec4> bi;
  std::vector<Vec4> bw;
  const bool has_uv = !uv_.empty(), has_col = !colors_.empty(), has_tan = !tangents_.empty();
  const bool has_bones = !bone_indices_.empty();
  const size_t total = index_count();
  p.reserve(total);
  n.reserve(total);
  for (auto& s : submeshes_) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    for (size_t t = 0; t + 2 < s.size(); t += 3) {
      const Vec3& a = positions_[s[t]];
      Vec3 face = SafeNormalize(glm::cross(positions_[s[t + 1]] - a, positions_[s[t + 2]] - a));
      for (int k = 0; k < 3; ++k) {
        uint32_t src = s[t + static_cast<size_t>(k)];
        // p keeps growing across sub-meshes, so the new indices continue from one list to the
        // next.
        out.push_back(static_cast<uint32_t>(p.size()));
        p.push_back(positions_[src]);
        n.push_back(face);
        if (has_uv) uv.push_back(uv_[src]);
        if (has_col) col.push_back(colors_[src]);
        if (has_tan) tg.push_back(tangents_[src]);
        if (has_bones) {
          bi.push_back(bone_indices_[src]);
          bw.push_back(bone_weights_[src]);
        }
      }
    }
    s = std::move(out);
  }
  // Replaced only after the loop, which still reads the old arrays.
  positions_ = std::move(p);
  normals_ = std::move(n);
  uv_ = std::move(uv);
  colors_ = std::move(col);
  tangents_ = std::move(tg);
  bone_indices_ = std::move(bi);
  bone_weights_ = std::move(bw);
  Changed();
}

}  // namespace engine
