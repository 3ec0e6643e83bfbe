#pragma once
// Writes small glTF 2.0 files for the tests and benches: the buffers go in a
// base64 data URI, so one .gltf file holds everything.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace test {

class GltfFile {
 public:
  nlohmann::json doc = {{"asset", {{"version", "2.0"}}}};

  // Adds an accessor over the values; returns its index. type: "SCALAR",
  // "VEC2", "VEC3", "VEC4", "MAT4"; component: 5126 float, 5123 unsigned
  // short, 5125 unsigned int.
  template <class T>
  int Accessor(const std::vector<T>& values, const char* type, int component, int count) {
    const size_t offset = bytes_.size();
    bytes_.resize(offset + values.size() * sizeof(T));
    std::memcpy(bytes_.data() + offset, values.data(), values.size() * sizeof(T));
    while (bytes_.size() % 4) bytes_.push_back(0);
    doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", values.size() * sizeof(T)}});
    doc["accessors"].push_back({{"bufferView", doc["bufferViews"].size() - 1},
                                {"componentType", component},
                                {"count", count},
                                {"type", type}});
    return static_cast<int>(doc["accessors"].size() - 1);
  }
  int Floats(const std::vector<float>& v, const char* type, int per_element) {
    return Accessor(v, type, 5126, static_cast<int>(v.size()) / per_element);
  }

  std::string Text() {
    nlohmann::json out = doc;
    out["buffers"] = nlohmann::json::array(
        {{{"byteLength", bytes_.size()}, {"uri", "data:application/octet-stream;base64," + Base64(bytes_)}}});
    return out.dump();
  }

  static std::string Base64(const std::vector<uint8_t>& in) {
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
      uint32_t n = uint32_t(in[i]) << 16;
      if (i + 1 < in.size()) n |= uint32_t(in[i + 1]) << 8;
      if (i + 2 < in.size()) n |= in[i + 2];
      out += k[(n >> 18) & 63];
      out += k[(n >> 12) & 63];
      out += i + 1 < in.size() ? k[(n >> 6) & 63] : '=';
      out += i + 2 < in.size() ? k[n & 63] : '=';
    }
    return out;
  }

 private:
  std::vector<uint8_t> bytes_;
};

// A column of `rings` + 1 square rings of four vertices up the y axis, `height`
// tall and `width` wide, skinned to `bones` joints stacked along it (joint b
// starts at height b * height / bones), each vertex weighted to the joint of
// its segment; and an animation "Bend" that turns every joint but the first
// 90 degrees about z over one second. Nodes: "Root" holds "Body" (the mesh)
// and "Joint0" -> "Joint1" -> ...
inline std::string SkinnedColumn(int rings, int bones, float height, float width, const float color[4]) {
  GltfFile f;
  std::vector<float> pos, nrm, weights;
  std::vector<uint16_t> joints;
  std::vector<uint32_t> idx;
  const float h = width * 0.5f;
  const float corners[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
  for (int r = 0; r <= rings; ++r) {
    const float y = height * static_cast<float>(r) / static_cast<float>(rings);
    const int joint = std::min(bones - 1, static_cast<int>(static_cast<float>(r) / static_cast<float>(rings) *
                                                          static_cast<float>(bones) - 1e-4f));
    for (const auto& c : corners) {
      pos.insert(pos.end(), {c[0], y, c[1]});
      nrm.insert(nrm.end(), {c[0] / h, 0.f, c[1] / h});
      joints.insert(joints.end(), {static_cast<uint16_t>(std::max(joint, 0)), 0, 0, 0});
      weights.insert(weights.end(), {1.f, 0.f, 0.f, 0.f});
    }
  }
  for (int r = 0; r < rings; ++r)
    for (uint32_t s = 0; s < 4; ++s) {
      const uint32_t a = static_cast<uint32_t>(r) * 4 + s, b = static_cast<uint32_t>(r) * 4 + (s + 1) % 4;
      // Counter-clockwise seen from outside, as glTF has it.
      idx.insert(idx.end(), {a, a + 4, b, b, a + 4, b + 4});
    }
  nlohmann::json attributes = {{"POSITION", f.Floats(pos, "VEC3", 3)},
                               {"NORMAL", f.Floats(nrm, "VEC3", 3)},
                               {"JOINTS_0", f.Accessor(joints, "VEC4", 5123, static_cast<int>(joints.size() / 4))},
                               {"WEIGHTS_0", f.Floats(weights, "VEC4", 4)}};
  f.doc["accessors"][attributes["POSITION"].get<int>()]["min"] = {-h, 0.f, -h};
  f.doc["accessors"][attributes["POSITION"].get<int>()]["max"] = {h, height, h};
  const int indices = f.Accessor(idx, "SCALAR", 5125, static_cast<int>(idx.size()));
  f.doc["materials"] = {{{"name", "paint"},
                         {"pbrMetallicRoughness", {{"baseColorFactor", {color[0], color[1], color[2], color[3]}}}}}};
  f.doc["meshes"] = {{{"name", "Column"},
                      {"primitives", {{{"attributes", attributes}, {"indices", indices}, {"material", 0}}}}}};
  // Nodes: 0 Root, 1 Body, 2.. joints.
  nlohmann::json nodes = nlohmann::json::array();
  nodes.push_back({{"name", "Root"}, {"children", {1, 2}}});
  nodes.push_back({{"name", "Body"}, {"mesh", 0}, {"skin", 0}});
  std::vector<float> inverse_bind;
  nlohmann::json joint_nodes = nlohmann::json::array();
  const float step = height / static_cast<float>(bones);
  for (int b = 0; b < bones; ++b) {
    nlohmann::json n = {{"name", "Joint" + std::to_string(b)}, {"translation", {0.f, b == 0 ? 0.f : step, 0.f}}};
    if (b + 1 < bones) n["children"] = {2 + b + 1};
    nodes.push_back(n);
    joint_nodes.push_back(2 + b);
    // Column-major inverse of a translation up by b * step.
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -step * static_cast<float>(b), 0, 1};
    inverse_bind.insert(inverse_bind.end(), m, m + 16);
  }
  f.doc["nodes"] = nodes;
  f.doc["skins"] = {{{"joints", joint_nodes}, {"inverseBindMatrices", f.Floats(inverse_bind, "MAT4", 16)}}};
  f.doc["scenes"] = {{{"nodes", {0}}}};
  f.doc["scene"] = 0;
  // Bend: joints 1.. turn from 0 to 90 degrees about z (x, y, z, w).
  const int times = f.Floats({0.f, 1.f}, "SCALAR", 1);
  const float s = 0.70710678f;
  const int turn = f.Floats({0.f, 0.f, 0.f, 1.f, 0.f, 0.f, s, s}, "VEC4", 4);
  nlohmann::json channels = nlohmann::json::array(), samplers = nlohmann::json::array();
  samplers.push_back({{"input", times}, {"output", turn}, {"interpolation", "LINEAR"}});
  for (int b = 1; b < bones; ++b) channels.push_back({{"sampler", 0}, {"target", {{"node", 2 + b}, {"path", "rotation"}}}});
  f.doc["animations"] = {{{"name", "Bend"}, {"channels", channels}, {"samplers", samplers}}};
  return f.Text();
}

}  // namespace test
