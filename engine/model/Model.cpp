/*
 * Turns a glTF file into a Model and a Model into scene objects. Load parses the file with
 * tinygltf, through callbacks that check each path against the model's folder, then reads nodes,
 * meshes, skins, materials and animations in that order: skins are checked against nodes and
 * meshes, and animation curves need the final node paths. Space is mirrored in x on the way,
 * because glTF is right-handed. Nodes, meshes, skins and materials keep glTF's order, so its
 * indices stay valid in the Model. Build later makes objects from these lists, handing them
 * pointers to meshes and materials the Model still owns.
 */
#include "engine/model/Model.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>

#include <glm/gtx/matrix_decompose.hpp>
#include <tiny_gltf.h>

#include "engine/content/AssetDatabase.h"
#include "engine/content/Serialize.h"
#include "engine/core/Strings.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"

namespace engine {

KESTRIN_REFLECT_IMPL(Model)

namespace fs = std::filesystem;

namespace {

// ---- files the model refers to ---------------------------------------------------

// Buffers and images are read only from the model's folder and below.
struct Folder {
  // Has to be in canonical form, as the path in Holds is, or the part by part comparison would not
  // match.
  fs::path root;
  std::string refused;  // the first file asked for outside it
  // Resolves the path, ".." and links included, and compares it with the root one path part at a
  // time. Comparing plain text would let /a/tree_old/x.bin pass for a root of /a/tree. The file
  // need not exist for this.
  bool Holds(const std::string& file) {
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(fs::path(file), ec);
    bool inside = !ec;
    auto r = root.begin(), q = p.begin();
    for (; inside && r != root.end(); ++r, ++q)
      if (q == p.end() || *q != *r) inside = false;
    // Something must be left after the root's own parts: the folder itself is not a file in it.
    inside = inside && q != p.end();
    if (!inside && refused.empty()) refused = file;
    return inside;
  }
};

// Asking whether a file exists goes through Holds as well, so a path outside the folder is noted
// in `refused` even if the loader then never tries to read it.
bool FileExists(const std::string& file, void* user) {
  std::error_code ec;
  return static_cast<Folder*>(user)->Holds(file) && fs::is_regular_file(file, ec);
}
// Names pass through unchanged: neither ~ nor environment variables are expanded.
std::string ExpandFilePath(const std::string& file, void*) { return file; }
bool ReadWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& file, void* user) {
  if (!static_cast<Folder*>(user)->Holds(file)) {
    if (err) *err += "refers to " + file + ", outside the model's folder\n";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (err) *err += "cannot read " + file + "\n";
    return false;
  }
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}
bool WriteWholeFile(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
  if (err) *err += "models are not written\n";
  return false;
}

// ---- accessors ---------------------------------------------------------------------

float Normalized(int component, const unsigned char* p) {
  // Maps the whole integer range to 0..1, or -1..1 for signed types: byte 255 gives 1, byte 51
  // gives 0.2. A component type not listed gives 0.
  switch (component) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return static_cast<float>(*p) / 255.f;
    // Signed types have one value more below zero than above: -128 / 127 is about -1.008, so it is
    // held at -1.
    case TINYGLTF_COMPONENT_TYPE_BYTE: return std::max(static_cast<float>(*reinterpret_cast<const int8_t*>(p)) / 127.f, -1.f);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
      uint16_t v;
      // Copied rather than read through a cast pointer, since the address comes from file offsets
      // and need not be aligned for the type.
      std::memcpy(&v, p, 2);
      return static_cast<float>(v) / 65535.f;
    }
    case TINYGLTF_COMPONENT_TYPE_SHORT: {
      int16_t v;
      std::memcpy(&v, p, 2);
      return std::max(static_cast<float>(v) / 32767.f, -1.f);
    }
    default: return 0.f;
  }
}

// The component's value as it stands, for accessors not marked normalized: a joint number 7 stored
// as a byte becomes 7.0, where Normalized would make it 7 / 255. A type not listed gives 0.
float Raw(int component, const unsigned char* p) {
  switch (component) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT: {
      float v;
      std::memcpy(&v, p, 4);
      return v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return static_cast<float>(*p);
    case TINYGLTF_COMPONENT_TYPE_BYTE: return static_cast<float>(*reinterpret_cast<const int8_t*>(p));
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
      uint16_t v;
      std::memcpy(&v, p, 2);
      return static_cast<float>(v);
    }
    case TINYGLTF_COMPONENT_TYPE_SHORT: {
      int16_t v;
      std::memcpy(&v, p, 2);
      return static_cast<float>(v);
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
      uint32_t v;
      std::memcpy(&v, p, 4);
      return static_cast<float>(v);
    }
    default: return 0.f;
  }
}

// Bounds-checked access to the parsed file's accessors. It keeps a reference to the tinygltf
// model, which therefore has to outlive it. When a read returns false, callers put `error` into
// their own message and give up the import; a successful read does not clear it.
class Reader {
 public:
  explicit Reader(const tinygltf::Model& m) : m_(m) {}
  std::string error;

  // The accessor's elements as `comps` floats each (more components are
  // dropped, fewer left 0); false, with the reason, when it does not fit.
  bool Floats(int index, int comps, std::vector<float>& out, size_t* count_out = nullptr) {
    const tinygltf::Accessor* a = Get(index);
    if (!a) return false;
    const int have = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a->type));
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a->componentType));
    const unsigned char* base = nullptr;
    size_t stride = 0;
    // `base` and `stride` are only set once Data has checked that the whole accessor lies within
    // its buffer, so the loop below can index without further tests.
    if (have <= 0 || size <= 0 || !Data(*a, static_cast<size_t>(have * size), base, stride)) return false;
    out.assign(a->count * static_cast<size_t>(comps), 0.f);
    for (size_t i = 0; i < a->count; ++i)
      for (int c = 0; c < std::min(have, comps); ++c) {
        // Elements are `stride` bytes apart but the components inside one are packed: with stride
        // 32 and floats, component 2 of element 3 lies at byte 3 * 32 + 2 * 4 = 104.
        const unsigned char* p = base + i * stride + static_cast<size_t>(c * size);
        out[i * static_cast<size_t>(comps) + static_cast<size_t>(c)] =
            a->normalized ? Normalized(a->componentType, p) : Raw(a->componentType, p);
      }
    if (count_out) *count_out = a->count;
    return true;
  }

  bool Indices(int index, std::vector<uint32_t>& out) {
    const tinygltf::Accessor* a = Get(index);
    if (!a) return false;
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a->componentType));
    const unsigned char* base = nullptr;
    size_t stride = 0;
    if (a->type != TINYGLTF_TYPE_SCALAR || size <= 0 || !Data(*a, static_cast<size_t>(size), base, stride)) {
      // Data may already have left a more exact reason, which is kept.
      if (error.empty()) error = "accessor " + std::to_string(index) + " does not hold indices";
      return false;
    }
    out.resize(a->count);
    for (size_t i = 0; i < a->count; ++i) out[i] = static_cast<uint32_t>(Raw(a->componentType, base + i * stride));
    return true;
  }

 private:
  const tinygltf::Accessor* Get(int index) {
    if (index < 0 || static_cast<size_t>(index) >= m_.accessors.size()) {
      error = "no accessor " + std::to_string(index);
      return nullptr;
    }
    const tinygltf::Accessor& a = m_.accessors[static_cast<size_t>(index)];
    // A sparse accessor holds replacements for some of its elements; reading just the base data
    // would give wrong values without a word, so it is turned down.
    if (a.sparse.isSparse) {
      error = "accessor " + std::to_string(index) + " is sparse, which is not read";
      return nullptr;
    }
    return &a;
  }
  // Where the elements start and how far apart they are, checked against the buffer.
  bool Data(const tinygltf::Accessor& a, size_t element, const unsigned char*& base, size_t& stride) {
    if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= m_.bufferViews.size()) {
      error = "an accessor without a buffer view";
      return false;
    }
    const tinygltf::BufferView& v = m_.bufferViews[static_cast<size_t>(a.bufferView)];
    if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= m_.buffers.size()) {
      error = "a buffer view without a buffer";
      return false;
    }
    const tinygltf::Buffer& b = m_.buffers[static_cast<size_t>(v.buffer)];
    // A byteStride of 0 means the elements are tightly packed.
    stride = v.byteStride ? v.byteStride : element;
    const size_t start = v.byteOffset + a.byteOffset;
    // The last element needs its own bytes but no padding after it: 10 elements of 12 bytes with
    // stride 32 need 9 * 32 + 12 = 300 bytes, not 320. An empty accessor needs none, and count - 1
    // would wrap around for it.
    const size_t need = a.count == 0 ? 0 : (a.count - 1) * stride + element;
    // `start` is compared first so that the subtraction after it cannot go below zero. The last
    // test also keeps the accessor inside its view, not just inside the buffer.
    if (start > b.data.size() || need > b.data.size() - start || a.byteOffset + need > v.byteLength) {
      error = "an accessor reaches past its buffer";
      return false;
    }
    base = b.data.data() + start;
    return true;
  }

  const tinygltf::Model& m_;
};

// ---- handedness ------------------------------------------------------------------

Vec3 Mirror(const Vec3& v) { return Vec3(-v.x, v.y, v.z); }
// Mirroring x reverses turns about y and z but keeps those about x. A quarter turn about y, (w
// 0.707, y 0.707), becomes (w 0.707, y -0.707), the same turn the other way. The constructor takes
// w first.
Quat Mirror(const Quat& q) { return Quat(q.w, q.x, -q.y, -q.z); }
// The scale is its own inverse, so this expresses the same transform in mirrored space. Products
// carry over: Mirror(a * b) equals Mirror(a) * Mirror(b), which keeps inverse bind matrices in
// step with the mirrored nodes.
Mat4 Mirror(const Mat4& m) {
  const Mat4 s = glm::scale(Mat4(1.f), Vec3(-1.f, 1.f, 1.f));
  return s * m * s;
}

// `at` counts floats, not matrices: matrix j starts at j * 16, and 16 floats from there have to
// exist.
Mat4 ToMat4(const std::vector<float>& f, size_t at) {
  Mat4 m;
  std::memcpy(&m[0][0], f.data() + at, sizeof(Mat4));  // both column-major
  return m;
}

// ---- the import ------------------------------------------------------------------

bool ReadNodes(const tinygltf::Model& g, Model& out, std::string& error) {
  out.nodes.resize(g.nodes.size());
  for (size_t i = 0; i < g.nodes.size(); ++i) {
    const tinygltf::Node& n = g.nodes[i];
    Model::Node& node = out.nodes[i];
    node.name = n.name.empty() ? "node" + std::to_string(i) : n.name;
    // A negative index means the node has no mesh or no skin, so the check further down only looks
    // at the upper end.
    node.mesh = n.mesh;
    node.skin = n.skin;
    // A node gives either a matrix or separate translation, rotation and scale. The matrix is
    // mirrored whole and then split, so both ways end in the same three fields, which Build sets
    // and animation curves address.
    if (n.matrix.size() == 16) {
      Mat4 m;
      for (int k = 0; k < 16; ++k) (&m[0][0])[k] = static_cast<float>(n.matrix[static_cast<size_t>(k)]);
      Vec3 skew;
      Vec4 perspective;
      glm::decompose(Mirror(m), node.scale, node.rotation, node.position, skew, perspective);
      node.rotation = glm::normalize(node.rotation);
    } else {
      if (n.translation.size() == 3)
        node.position = Mirror(Vec3(static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
                                    static_cast<float>(n.translation[2])));
      // glTF stores x, y, z, w, hence element 3 first. Normalizing takes out rounding from the
      // file.
      if (n.rotation.size() == 4)
        node.rotation = glm::normalize(Mirror(Quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                                   static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2]))));
      // Scale needs no mirroring: it has no direction, and flipping the axis twice leaves it as it
      // was.
      if (n.scale.size() == 3)
        node.scale = Vec3(static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]), static_cast<float>(n.scale[2]));
    }
    if (node.mesh >= static_cast<int>(g.meshes.size()) || node.skin >= static_cast<int>(g.skins.size())) {
      error = "node " + std::to_string(i) + " names a mesh or skin that is not there";
      return false;
    }
  }
  for (size_t i = 0; i < g.nodes.size(); ++i)
    for (int c : g.nodes[i].children) {
      // A parent already set means that two nodes claim this child, or one lists it twice. Either
      // would break the single `parent` link that NodePath climbs.
      if (c < 0 || static_cast<size_t>(c) >= out.nodes.size() || out.nodes[static_cast<size_t>(c)].parent >= 0 ||
          static_cast<size_t>(c) == i) {
        error = "node " + std::to_string(i) + " has a child that is not a tree below it";
        return false;
      }
      out.nodes[static_cast<size_t>(c)].parent = static_cast<int>(i);
      out.nodes[i].children.push_back(c);
    }
  // A cycle leaves nodes that never reach a root.
  for (size_t i = 0; i < out.nodes.size(); ++i) {
    int at = static_cast<int>(i);
    // Two nodes that are each other's child pass the test above, since each has just one parent.
    // In a tree of N nodes a climb ends within N steps, so a longer one is going round. NodePath
    // has no such limit and relies on this check.
    for (size_t steps = 0; at >= 0; ++steps) {
      if (steps > out.nodes.size()) {
        error = "the nodes loop back on themselves";
        return false;
      }
      at = out.nodes[static_cast<size_t>(at)].parent;
    }
  }
  // Names unique among siblings, so that paths find one node.
  auto dedupe = [&](const std::vector<int>& siblings) {
    std::map<std::string, int> seen;
    for (int c : siblings) {
      std::string& name = out.nodes[static_cast<size_t>(c)].name;
      // The first of a name keeps it and later ones get their node index: "leaf" at nodes 3 and 5
      // become "leaf" and "leaf_5".
      if (seen[name]++ > 0) name += "_" + std::to_string(c);
    }
  };
  // Without a default scene the first one is used. If that is not there either, the nodes without
  // a parent become the roots. Nodes outside the chosen scene stay in the list, so indices hold,
  // but no root leads to them.
  const int scene = g.defaultScene >= 0 ? g.defaultScene : 0;
  if (static_cast<size_t>(scene) < g.scenes.size()) {
    for (int r : g.scenes[static_cast<size_t>(scene)].nodes)
      if (r >= 0 && static_cast<size_t>(r) < out.nodes.size() && out.nodes[static_cast<size_t>(r)].parent < 0)
        out.roots.push_back(r);
  } else {
    for (size_t i = 0; i < out.nodes.size(); ++i)
      if (out.nodes[i].parent < 0) out.roots.push_back(static_cast<int>(i));
  }
  // This has to come before ReadAnimations, which stores these names in the curves' paths.
  dedupe(out.roots);
  for (const Model::Node& n : out.nodes) dedupe(n.children);
  return true;
}

bool ReadMeshes(const tinygltf::Model& g, Model& out, Reader& r, std::string& error) {
  for (size_t mi = 0; mi < g.meshes.size(); ++mi) {
    const tinygltf::Mesh& gm = g.meshes[mi];
    Model::Part part;
    part.mesh = std::make_unique<Mesh>(gm.name.empty() ? "mesh" + std::to_string(mi) : gm.name);
    std::vector<Vec3> pos, nrm;
    std::vector<Vec2> uv;
    std::vector<Color> col;
    std::vector<Vec4> tan, weights;
    std::vector<glm::uvec4> bones;
    // A mesh may mix primitives with and without an attribute. The arrays are filled for each
    // vertex either way, and these flags tell whether any primitive really had the data or it is
    // all fallback.
    bool any_normals = false, any_uv = false, any_col = false, any_tan = false, any_skin = false;
    std::vector<std::vector<uint32_t>> subs;
    for (const tinygltf::Primitive& p : gm.primitives) {
      if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) continue;  // points and lines are not drawn
      auto attr = [&](const char* name) {
        auto it = p.attributes.find(name);
        return it == p.attributes.end() ? -1 : it->second;
      };
      std::vector<float> f;
      size_t n = 0;
      if (attr("POSITION") < 0 || !r.Floats(attr("POSITION"), 3, f, &n)) {
        error = "mesh \"" + part.mesh->name + "\": " + (r.error.empty() ? "a primitive without positions" : r.error);
        return false;
      }
      // The primitives of a mesh share one vertex array; this is where the current one starts in
      // it.
      const size_t first = pos.size();
      for (size_t i = 0; i < n; ++i) pos.push_back(Mirror(Vec3(f[i * 3], f[i * 3 + 1], f[i * 3 + 2])));
      // Appends exactly n entries to `dst`, read from the file or the fallback, so that the vertex
      // arrays stay as long as `pos`. An attribute whose count differs from the positions fails
      // the import.
      auto fill = [&](const char* name, int comps, auto& dst, auto make, auto fallback, bool& any) -> bool {
        std::vector<float> v;
        if (attr(name) >= 0) {
          size_t count = 0;
          if (!r.Floats(attr(name), comps, v, &count) || count != n) {
            error = "mesh \"" + part.mesh->name + "\": " + (r.error.empty() ? std::string(name) + " does not match the positions" : r.error);
            return false;
          }
          any = true;
          for (size_t i = 0; i < n; ++i) dst.push_back(make(&v[i * static_cast<size_t>(comps)]));
        } else {
          for (size_t i = 0; i < n; ++i) dst.push_back(fallback);
        }
        return true;
      };
      // Texture v is turned over, so 0.25 becomes 0.75. A tangent's x is negated like that of
      // other directions, and its w as well: a cross product changes sign under mirroring, so the
      // bitangent worked out from normal and tangent would otherwise point the opposite way.
      const bool ok =
          fill("NORMAL", 3, nrm, [](const float* v) { return Mirror(Vec3(v[0], v[1], v[2])); }, Vec3(0.f, 1.f, 0.f),
               any_normals) &&
          fill("TEXCOORD_0", 2, uv, [](const float* v) { return Vec2(v[0], 1.f - v[1]); }, Vec2(0.f), any_uv) &&
          fill("COLOR_0", 4, col, [](const float* v) { return Color{v[0], v[1], v[2], v[3]}; }, Color::White(),
               any_col) &&
          fill("TANGENT", 4, tan, [](const float* v) { return Vec4(-v[0], v[1], v[2], -v[3]); },
               Vec4(1.f, 0.f, 0.f, 1.f), any_tan) &&
          fill("WEIGHTS_0", 4, weights, [](const float* v) { return Vec4(v[0], v[1], v[2], v[3]); }, Vec4(0.f),
               any_skin) &&
          fill("JOINTS_0", 4, bones,
               [](const float* v) {
                 // Joint numbers come through Reader as floats, which hold the byte and short
                 // values glTF allows here exactly.
                 return glm::uvec4(static_cast<uint32_t>(v[0]), static_cast<uint32_t>(v[1]),
                                   static_cast<uint32_t>(v[2]), static_cast<uint32_t>(v[3]));
               },
               glm::uvec4(0u), any_skin);
      if (!ok) return false;
      // A COLOR_0 of three numbers leaves alpha at 0: opaque is meant.
      if (attr("COLOR_0") >= 0 && g.accessors[static_cast<size_t>(attr("COLOR_0"))].type == TINYGLTF_TYPE_VEC3)
        for (size_t i = first; i < col.size(); ++i) col[i].a = 1.f;
      std::vector<uint32_t> idx;
      if (p.indices >= 0) {
        if (!r.Indices(p.indices, idx)) {
          error = "mesh \"" + part.mesh->name + "\": " + r.error;
          return false;
        }
      } else {
        // Without indices, each three vertices in a row form a triangle.
        for (uint32_t i = 0; i < n; ++i) idx.push_back(i);
      }
      if (idx.size() % 3 != 0) {
        error = "mesh \"" + part.mesh->name + "\": a triangle list whose length is not a multiple of 3";
        return false;
      }
      // Indices are tested against this primitive's own count before `first` is added; afterwards
      // a bad one could land on another primitive's vertices unnoticed. With 100 vertices already
      // there, index 4 becomes 104.
      for (size_t t = 0; t < idx.size(); t += 3) {
        if (idx[t] >= n || idx[t + 1] >= n || idx[t + 2] >= n) {
          error = "mesh \"" + part.mesh->name + "\": an index past its vertices";
          return false;
        }
        // Mirroring turns the winding over; put it back.
        std::swap(idx[t + 1], idx[t + 2]);
        for (int k = 0; k < 3; ++k) idx[t + static_cast<size_t>(k)] += static_cast<uint32_t>(first);
      }
      subs.push_back(std::move(idx));
      // Added together with the submesh, so that entry s here is the material of submesh s even
      // when a primitive was skipped. -1 leads Build to the default material.
      part.materials.push_back(p.material >= 0 && static_cast<size_t>(p.material) < g.materials.size() ? p.material : -1);
    }
    Mesh& mesh = *part.mesh;
    mesh.SetVertices(std::move(pos));
    if (any_normals) mesh.SetNormals(std::move(nrm));
    if (any_uv) mesh.SetUVs(std::move(uv));
    if (any_col) mesh.SetColors(std::move(col));
    for (size_t s = 0; s < subs.size(); ++s) mesh.SetTriangles(std::move(subs[s]), static_cast<int>(s));
    // Done only when no primitive had normals. If some did, the others keep the upward fallback.
    if (!any_normals) mesh.RecalculateNormals();
    if (any_tan)
      mesh.SetTangents(std::move(tan));
    else
      mesh.RecalculateTangents();
    if (any_skin) {
      // Scales each vertex's weights to sum to 1: (2, 1, 1, 0) becomes (0.5, 0.25, 0.25, 0). A
      // vertex with no weight, such as one from a primitive without skin data, is tied fully to
      // bone 0, as it could not be divided by its sum.
      for (size_t i = 0; i < weights.size(); ++i) {
        const float sum = weights[i].x + weights[i].y + weights[i].z + weights[i].w;
        if (sum > 1e-6f) {
          weights[i] /= sum;
        } else {
          weights[i] = Vec4(1.f, 0.f, 0.f, 0.f);
          bones[i] = glm::uvec4(0u);
        }
      }
      mesh.SetBoneWeights(std::move(bones), std::move(weights));
    }
    out.meshes.push_back(std::move(part));
  }
  return true;
}

bool ReadSkins(const tinygltf::Model& g, Model& out, Reader& r, std::string& error) {
  for (size_t si = 0; si < g.skins.size(); ++si) {
    const tinygltf::Skin& gs = g.skins[si];
    Model::Skin skin;
    if (gs.joints.size() > static_cast<size_t>(SkinnedMeshRenderer::kMaxBones)) {
      error = "skin " + std::to_string(si) + " has " + std::to_string(gs.joints.size()) + " joints; at most " +
              std::to_string(SkinnedMeshRenderer::kMaxBones) + " are drawn";
      return false;
    }
    for (int j : gs.joints) {
      if (j < 0 || static_cast<size_t>(j) >= out.nodes.size()) {
        error = "skin " + std::to_string(si) + " names a joint that is not a node";
        return false;
      }
      skin.joints.push_back(j);
    }
    // Identity is what glTF assumes when a skin gives no inverse bind matrices.
    skin.inverse_bind.assign(skin.joints.size(), Mat4(1.f));
    if (gs.inverseBindMatrices >= 0) {
      std::vector<float> f;
      size_t n = 0;
      // More matrices than joints are accepted and the rest ignored; fewer are an error.
      if (!r.Floats(gs.inverseBindMatrices, 16, f, &n) || n < skin.joints.size()) {
        error = "skin " + std::to_string(si) + ": " + (r.error.empty() ? "too few inverse bind matrices" : r.error);
        return false;
      }
      for (size_t j = 0; j < skin.joints.size(); ++j) skin.inverse_bind[j] = Mirror(ToMat4(f, j * 16));
    }
    out.skins.push_back(std::move(skin));
  }
  // A vertex may only name bones its skin has.
  for (size_t i = 0; i < out.nodes.size(); ++i) {
    const Model::Node& n = out.nodes[i];
    // The check is made per node because only a node pairs a mesh with a skin: the same mesh may
    // be valid under one skin and not under another with fewer joints.
    if (n.mesh < 0 || n.skin < 0) continue;
    const Mesh& mesh = *out.meshes[static_cast<size_t>(n.mesh)].mesh;
    const size_t joints = out.skins[static_cast<size_t>(n.skin)].joints.size();
    // All four slots are tested whatever their weight, so an unused slot needs a valid joint
    // number too, such as 0.
    for (const glm::uvec4& b : mesh.bone_indices())
      if (b.x >= joints || b.y >= joints || b.z >= joints || b.w >= joints) {
        error = "mesh \"" + mesh.name + "\" names a joint its skin does not have";
        return false;
      }
  }
  return true;
}

bool ReadMaterials(const tinygltf::Model& g, Model& out) {
  for (size_t i = 0; i < g.images.size(); ++i) {
    const tinygltf::Image& img = g.images[i];
    // Only 8-bit images of four channels are taken. For others a null entry keeps the list in line
    // with glTF's image indices, and materials that use them go without a texture.
    if (img.bits != 8 || img.component != 4 || img.width <= 0 || img.height <= 0 ||
        img.image.size() < static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4) {
      out.textures.push_back(nullptr);
      continue;
    }
    PixelImage pic(img.width, img.height);
    std::memcpy(pic.pixels.data(), img.image.data(), pic.pixels.size());
    out.textures.push_back(Texture::FromImage(std::move(pic), img.name));
  }
  for (size_t i = 0; i < g.materials.size(); ++i) {
    const tinygltf::Material& gm = g.materials[i];
    auto m = std::make_unique<Material>("standard", gm.name.empty() ? "material" + std::to_string(i) : gm.name);
    // MASK cuts pixels out at a threshold and BLEND fades them; other modes leave the material's
    // render mode as it was created.
    if (gm.alphaMode == "MASK") {
      m->SetRenderMode(RenderMode::Cutout);
      m->SetFloat("_Cutoff", static_cast<float>(gm.alphaCutoff));
    } else if (gm.alphaMode == "BLEND") {
      m->SetRenderMode(RenderMode::Fade);
    }
    const auto& f = gm.pbrMetallicRoughness.baseColorFactor;
    if (f.size() == 4)
      m->SetColor(Color{static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]),
                        static_cast<float>(f[3])});
    const int tex = gm.pbrMetallicRoughness.baseColorTexture.index;
    // Two steps: the material names a texture, and the texture names the image. `out.textures` is
    // indexed by image, so `src` is the index to use, not `tex`.
    if (tex >= 0 && static_cast<size_t>(tex) < g.textures.size()) {
      const int src = g.textures[static_cast<size_t>(tex)].source;
      if (src >= 0 && static_cast<size_t>(src) < out.textures.size() && out.textures[static_cast<size_t>(src)])
        m->SetTexture("_MainTex", out.textures[static_cast<size_t>(src)].get());
    }
    // Turns culling off, so that both faces are drawn.
    if (gm.doubleSided) m->SetFloat("_Cull", 0.f);
    out.materials.push_back(std::move(m));
  }
  return true;
}

bool ReadAnimations(const tinygltf::Model& g, Model& out, Reader& r, std::string& error) {
  for (size_t ai = 0; ai < g.animations.size(); ++ai) {
    const tinygltf::Animation& ga = g.animations[ai];
    auto clip = std::make_unique<AnimationClip>();
    clip->name = ga.name.empty() ? "animation" + std::to_string(ai) : ga.name;
    for (const tinygltf::AnimationChannel& ch : ga.channels) {
      AnimProperty property;
      if (ch.target_path == "translation")
        property = AnimProperty::Position;
      else if (ch.target_path == "rotation")
        property = AnimProperty::Rotation;
      else if (ch.target_path == "scale")
        property = AnimProperty::Scale;
      else
        continue;  // morph weights are not played
      if (ch.sampler < 0 || static_cast<size_t>(ch.sampler) >= ga.samplers.size() || ch.target_node < 0 ||
          static_cast<size_t>(ch.target_node) >= out.nodes.size()) {
        error = "animation \"" + clip->name + "\" has a channel without its sampler or node";
        return false;
      }
      const tinygltf::AnimationSampler& s = ga.samplers[static_cast<size_t>(ch.sampler)];
      std::vector<float> times, values;
      size_t n = 0, m = 0;
      const int comps = property == AnimProperty::Rotation ? 4 : 3;
      if (!r.Floats(s.input, 1, times, &n) || !r.Floats(s.output, comps, values, &m)) {
        error = "animation \"" + clip->name + "\": " + r.error;
        return false;
      }
      // Cubic splines keep (in-tangent, value, out-tangent) per key; the values are played linearly.
      const bool cubic = s.interpolation == "CUBICSPLINE";
      // `n` and `m` count elements, not floats: 5 keys need 5 values, or 15 with cubic splines.
      if (m != (cubic ? 3 * n : n) || n == 0) {
        error = "animation \"" + clip->name + "\": a sampler's keys and values do not match";
        return false;
      }
      // Equal times are refused as well: the span between two keys would be 0, with nothing to
      // interpolate over.
      for (size_t k = 1; k < n; ++k)
        if (times[k] <= times[k - 1]) {
          error = "animation \"" + clip->name + "\": key times must increase";
          return false;
        }
      std::vector<Vec4> keys(n);
      for (size_t k = 0; k < n; ++k) {
        // For a cubic spline, element 3k + 1 is the value between its two tangents: key 2 reads
        // element 7, which for a rotation starts at float 28.
        const float* v = &values[(cubic ? 3 * k + 1 : k) * static_cast<size_t>(comps)];
        if (property == AnimProperty::Rotation) {
          const Quat q = glm::normalize(Mirror(Quat(v[3], v[0], v[1], v[2])));
          keys[k] = Vec4(q.x, q.y, q.z, q.w);
        } else {
          const Vec3 p = property == AnimProperty::Position ? Mirror(Vec3(v[0], v[1], v[2])) : Vec3(v[0], v[1], v[2]);
          // Positions and scales use x, y and z; w is only there because rotations share the same
          // key type.
          keys[k] = Vec4(p, 0.f);
        }
      }
      // The curve finds its target by path, not by node index, so renaming a node after this point
      // would cut it off.
      clip->AddCurve(out.NodePath(ch.target_node), property, std::move(times), std::move(keys),
                     s.interpolation == "STEP" ? AnimInterpolation::Step : AnimInterpolation::Linear);
    }
    out.clips.push_back(std::move(clip));
  }
  return true;
}

}  // namespace

// One plain material per model, shared by the parts that name none.
Model::Model() : default_material_(std::make_unique<Material>()) {}
Model::~Model() = default;

// Returns null on failure, with the reason in `error` if the caller passed one. The parsed
// tinygltf data lives only during this call; what the Model needs has been moved or converted into
// it by then.
std::unique_ptr<Model> Model::Load(const fs::path& file, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return std::unique_ptr<Model>();
  };
  std::error_code ec;
  Folder folder;
  // The path is made absolute first, because a bare file name has no parent folder to take.
  folder.root = fs::weakly_canonical(fs::absolute(file, ec).parent_path(), ec);
  tinygltf::TinyGLTF loader;
  loader.SetFsCallbacks({&FileExists, &ExpandFilePath, &ReadWholeFile, &WriteWholeFile, &folder});
  tinygltf::Model g;
  std::string err, warn;
  // Case does not matter, so TREE.GLB is read as binary. Any other extension is read as JSON text.
  const bool binary = ToLower(file.extension().string()) == ".glb";
  const bool ok = binary ? loader.LoadBinaryFromFile(&g, &err, &warn, file.string())
                         : loader.LoadASCIIFromFile(&g, &err, &warn, file.string());
  // Asked first, since a refused file explains the failure better than the loader's own messages.
  // A refusal that did not stop the load is not reported.
  if (!ok && !folder.refused.empty())
    return fail(folder.refused + " lies outside the model's folder, which is all a model may read");
  if (!ok) {
    // tinygltf may leave only a warning, which is then better than nothing. Its messages can span
    // lines; they are joined into one.
    std::string why = std::string(Trim(err.empty() ? warn : err));
    std::replace(why.begin(), why.end(), '\n', ' ');
    return fail(why.empty() ? "not a glTF 2.0 model" : why);
  }
  auto model = std::make_unique<Model>();
  model->name = file.stem().string();
  Reader reader(g);
  std::string why;
  // The chain stops at the first step that fails, so `why` holds that step's reason and later
  // steps never see half-read data.
  if (!ReadNodes(g, *model, why) || !ReadMeshes(g, *model, reader, why) || !ReadSkins(g, *model, reader, why) ||
      !ReadMaterials(g, *model) || !ReadAnimations(g, *model, reader, why))
    return fail(why);
  return model;
}

// Climbs from the node to its root, putting each name in front: a "hand" below "arm" below "body"
// gives "body/arm/hand". A negative index gives an empty path.
std::string Model::NodePath(int node) const {
  std::string path;
  for (int at = node; at >= 0; at = nodes[static_cast<size_t>(at)].parent)
    path = path.empty() ? nodes[static_cast<size_t>(at)].name : nodes[static_cast<size_t>(at)].name + "/" + path;
  return path;
}

// Creates the objects below `root`, which must not be null, and returns them indexed by node, with
// null for nodes that no root reaches. The objects receive plain pointers to this model's meshes
// and materials, so the model has to stay alive as long as they are used.
std::vector<GameObject*> Model::Build(GameObject* root) const {
  std::vector<GameObject*> made(nodes.size(), nullptr);
  Scene* scene = root->scene();
  scene->BeginBuild();
  // Parents before children.
  std::vector<int> order(roots.begin(), roots.end());
  // The list grows while it is walked, hence the index instead of iterators, which an insert may
  // invalidate. Root 0 with children 1 and 2, and 3 below 1, gives 0, 1, 2, 3, so a parent's entry
  // in `made` is filled before its children need it.
  for (size_t i = 0; i < order.size(); ++i) {
    const Node& n = nodes[static_cast<size_t>(order[i])];
    GameObject* parent = n.parent >= 0 ? made[static_cast<size_t>(n.parent)] : root;
    GameObject* go = scene->CreateObject(n.name, parent);
    go->transform()->SetLocalPose(n.position, n.rotation, n.scale);
    made[static_cast<size_t>(order[i])] = go;
    order.insert(order.end(), n.children.begin(), n.children.end());
  }
  // A second pass, because a skin may name joints that are created after the node that carries the
  // mesh.
  for (size_t i = 0; i < nodes.size(); ++i) {
    const Node& n = nodes[i];
    if (!made[i] || n.mesh < 0) continue;
    const Part& part = meshes[static_cast<size_t>(n.mesh)];
    made[i]->AddComponent<MeshFilter>()->SetMesh(part.mesh.get());
    MeshRenderer* r = nullptr;
    // Skinning needs both a skin on the node and weights in the mesh; with just one of them the
    // mesh is drawn unskinned.
    if (n.skin >= 0 && part.mesh->has_bone_weights()) {
      auto* s = made[i]->AddComponent<SkinnedMeshRenderer>();
      const Skin& skin = skins[static_cast<size_t>(n.skin)];
      // Bones and bind poses are both in the skin's joint order, which is what the vertices' bone
      // numbers refer to.
      for (int j : skin.joints) s->bones.emplace_back(made[static_cast<size_t>(j)]);
      s->bind_poses = skin.inverse_bind;
      r = s;
    } else {
      r = made[i]->AddComponent<MeshRenderer>();
    }
    for (int m : part.materials)
      r->materials.push_back(m >= 0 ? materials[static_cast<size_t>(m)].get() : default_material_.get());
  }
  scene->EndBuild();
  return made;
}

// Adds an object named after the model and builds the nodes below it. Curve paths start below that
// object: they do not contain its name.
GameObject* Model::Instantiate(Scene& scene, GameObject* parent) const {
  GameObject* root = scene.CreateObject(name, parent);
  Build(root);
  return root;
}

// Lists the clips and meshes as assets of their own; the model goes on owning them. They take over
// the model's `source_file` as it is at the time of the call, so it should be set before.
std::vector<Asset*> Model::SubAssets() {
  std::vector<Asset*> out;
  for (auto& c : clips) {
    // The slash marks a name already prefixed, so a second call changes nothing: "walk" in model
    // "fox" becomes "fox/walk" and stays so. A name that had a slash in the file is left as it is.
    if (c->name.find('/') == std::string::npos) c->name = name + "/" + c->name;
    c->source_file = source_file;
    out.push_back(c.get());
  }
  for (Part& p : meshes) {
    if (p.mesh->name.find('/') == std::string::npos) p.mesh->name = name + "/" + p.mesh->name;
    p.mesh->source_file = source_file;
    out.push_back(p.mesh.get());
  }
  return out;
}

// Makes the asset database load both extensions through Load. A failure goes into the report under
// the file's relative path, and the loader returns null.
void Model::RegisterGltfLoader() {
  for (const char* ext : {".gltf", ".glb"})
    AssetDatabase::RegisterFileLoader(
        ext, [](const fs::path& file, const std::string& relative, LoadReport& report) {
          std::string error;
          std::unique_ptr<Model> model = Model::Load(file, &error);
          if (!model) {
            report.Error(relative, "", error);
            return std::unique_ptr<Asset>();
          }
          return std::unique_ptr<Asset>(std::move(model));
        });
}

}  // namespace engine
