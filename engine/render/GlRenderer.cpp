/*
 * Draws the engine's shadow, camera and GUI passes with OpenGL 3.3 core or ES 3.0. Create compiles
 * every program variant up front; after that BeginFrame fixes the frame's size, DrawShadows fills
 * the depth map that DrawCamera samples, and DrawGui goes on top, testing against the depth the
 * cameras left. Meshes and textures are uploaded on first use, cached by id and refreshed when
 * their version changes, until the OnForgotten calls drop them. All GL objects live in Impl, and
 * each pass sets the state it needs and puts back what the next one relies on, above all the depth
 * mask.
 */
#include "engine/render/GlRenderer.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>
#include <imgui.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/GlShaders.h"
#include "engine/render/GlSky.h"
#include "engine/render/GuiDepth.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// Upload writes vertices in this order and its attribute offsets 0, 3, 6, 8 and 12 count floats in
// it, so the two must change together.
constexpr int kFloatsPerVertex = 16;  // position 3, normal 3, uv 2, colour 4, tangent 4
constexpr int kSkinFloats = 8;        // then bone indices 4, weights 4 on skinned meshes
// Every skinned draw binds a full palette of this size, however few bones the batch has.
constexpr size_t kPaletteBytes = sizeof(Mat4) * glsl::kMaxBones;

// Program variants: bit 0 alpha-tested, bit 1 skinned, bit 2 water (lit only).
constexpr int kVariants = 4;
constexpr int kLitVariants = 8;
// The bits must match the tests in Compile. Alpha-tested and skinned gives 1 + 2 = 3, skinned
// water 2 + 4 = 6. The depth pass never sets the water bit, so its results stay within kVariants.
int VariantOf(bool alpha_test, bool skinned, bool water = false) {
  return (alpha_test ? 1 : 0) | (skinned ? 2 : 0) | (water ? 4 : 0);
}

// Builds the source as version line, variant defines, then the shared body; the version has to
// come first in GLSL. Returns 0 with the driver's log in `error` on failure, and the shader object
// is already deleted then.
GLuint Compile(GLenum stage, const char* body, bool gles, int variant, std::string& error) {
  std::string src = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                         : "#version 330 core\nprecision highp float;\nprecision highp int;\n";
  if (variant & 1) src += "#define ALPHA_TEST 1\n";
  if (variant & 2) src += "#define SKINNED 1\n";
  if (variant & 4) src += "#define WATER 1\n";
  // GLSL ES gives sampler2DShadow no default precision, so a fragment shader that uses one would
  // not compile without this.
  if (stage == GL_FRAGMENT_SHADER) src += "precision highp sampler2DShadow;\n";
  src += body;
  GLuint s = glCreateShader(stage);
  const char* text = src.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Compiles both stages with the same variant and links them. Returns 0 with the reason in `error`,
// leaving no shader or program behind.
GLuint Link(const char* vs, const char* fs, bool gles, int variant, std::string& error) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, gles, variant, error);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, gles, variant, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Deleting an attached shader only marks it; GL frees it together with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("shader link: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  // These GLSL versions cannot name a block's binding point in the source, so it is set here, to
  // the same point that Draw binds the bone buffer to. The index is invalid when the linked
  // program has no active block of that name.
  if (variant & 2) {
    const GLuint block = glGetUniformBlockIndex(p, "Bones");
    if (block != GL_INVALID_INDEX) glUniformBlockBinding(p, block, glsl::kBonesBinding);
  }
  return p;
}

// Takes the number a material stores. A number outside the enum falls through the switch and gives
// GL_ONE.
GLenum BlendOf(int code) {
  switch (static_cast<BlendFactor>(code)) {
    case BlendFactor::Zero: return GL_ZERO;
    case BlendFactor::One: return GL_ONE;
    case BlendFactor::DstColor: return GL_DST_COLOR;
    case BlendFactor::SrcColor: return GL_SRC_COLOR;
    case BlendFactor::OneMinusDstColor: return GL_ONE_MINUS_DST_COLOR;
    case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
    case BlendFactor::OneMinusSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::DstAlpha: return GL_DST_ALPHA;
    case BlendFactor::OneMinusDstAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case BlendFactor::SrcAlphaSaturate: return GL_SRC_ALPHA_SATURATE;
    case BlendFactor::OneMinusSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
  }
  return GL_ONE;
}

// The GL copy of one mesh. `version` is the mesh version last uploaded, and the ranges count
// indices, not bytes. A zero `vao` means nothing has been created yet.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  uint32_t version = 0;
  std::vector<std::pair<uint32_t, uint32_t>> ranges;  // first index, count per sub-mesh
};

// The GL copy of one texture, with the version of the picture it was made from.
struct GpuTexture {
  GLuint tex = 0;
  uint32_t version = 0;
};

// Uniform locations of one lit variant. A uniform the variant does not use has location -1, which
// GL ignores when it is set, so the passes can set most of them without asking.
struct LitProgram {
  GLuint id = 0;
  GLint view_proj, shadow_matrix, shadow_normal_offset, main_tex, cutoff, premultiply, lit,
      sun_dir, sun_color, ambient, point_count, point_pos, point_color, fog_mode, fog_params, fog_color, camera_pos,
      shadow_map, shadow_strength, shadow_soft, receive_shadows, shadow_texel, outline, time, wave, foam_color;
};

struct DepthProgram {
  GLuint id = 0;
  GLint view_proj, main_tex, color, cutoff;
};

struct GuiProgram {
  GLuint id = 0;
  GLint projection, texture, depth;
};

}  // namespace

struct GlRenderer::Impl {
  bool gles = false;
  LitProgram lit[kLitVariants];  // by VariantOf
  DepthProgram depth[kVariants];
  GuiProgram gui;
  GlSky sky;
  // Keyed by id, not by pointer. Upload hands out pointers to the entries; an unordered_map keeps
  // those valid while it grows, until the entry itself is erased.
  std::unordered_map<uint64_t, GpuMesh> meshes;
  std::unordered_map<uint64_t, GpuTexture> textures;
  // One white pixel, bound wherever there is no usable texture.
  GLuint white = 0;
  GLuint instance_vbo = 0;
  size_t instance_capacity = 0;  // bytes
  GLuint tint_vbo = 0;  // one colour per instance, beside its matrix
  size_t tint_capacity = 0;
  // The bone matrices of every skinned batch of a pass, one aligned slot each.
  GLuint bones_ubo = 0;
  size_t bones_capacity = 0;
  // Palette size rounded up to the driver's offset alignment; Create works it out.
  size_t bones_stride = kPaletteBytes;
  std::vector<uint8_t> bones_staging;
  // Draw looks its batch up here by position, so rigid batches have an entry too.
  std::vector<size_t> bones_offset;  // per batch of the pass, in draw order

  GLuint shadow_fbo = 0, shadow_tex = 0;
  int shadow_size = 0;

  GLuint target_fbo = 0, target_color = 0, target_depth = 0;
  int target_w = 0, target_h = 0;

  GLuint gui_vao = 0, gui_vbo = 0, gui_ibo = 0;

  int frame_w = 0, frame_h = 0;
  int errors_logged = 0;

  // Zero, GL's name for the window's own framebuffer, when no offscreen target is set.
  GLuint FrameBuffer() const { return target_fbo; }

  // Empties GL's error queue, so an error is reported at the pass that caused it and not at a
  // later check. Only the first eight in the renderer's life are logged; later ones are still
  // taken off the queue.
  void CheckErrors(const char* where) {
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
      if (errors_logged < 8) {
        ++errors_logged;
        Log::Error(std::string("OpenGL error ") + std::to_string(e) + " in " + where);
      }
  }

  // Returns the cached copy when its version matches, else rebuilds the vertex and index data
  // whole, reusing the same GL names. Optional streams that are empty get defaults: normal up, uv
  // zero, white, tangent along +x.
  GpuMesh* Upload(const Mesh& mesh) {
    GpuMesh& g = meshes[mesh.id()];
    if (g.vao && g.version == mesh.version()) return &g;
    if (!g.vao) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ibo);
    }
    const size_t n = static_cast<size_t>(mesh.vertex_count());
    const bool skinned = mesh.has_bone_weights();
    // Skinned meshes carry 16 + 8 = 24 floats a vertex, others 16; the stride below follows from
    // it.
    const int per_vertex = kFloatsPerVertex + (skinned ? kSkinFloats : 0);
    std::vector<float> data(n * static_cast<size_t>(per_vertex));
    const auto& p = mesh.vertices();
    const auto& nr = mesh.normals();
    const auto& uv = mesh.uv();
    const auto& col = mesh.colors();
    const auto& tg = mesh.tangents();
    for (size_t i = 0; i < n; ++i) {
      float* v = &data[i * static_cast<size_t>(per_vertex)];
      Vec3 normal = nr.empty() ? vec3::up : nr[i];
      Vec2 t = uv.empty() ? Vec2(0.f) : uv[i];
      Color c = col.empty() ? Color::White() : col[i];
      Vec4 tan = tg.empty() ? Vec4(1.f, 0.f, 0.f, 1.f) : tg[i];
      const float vals[kFloatsPerVertex] = {p[i].x, p[i].y, p[i].z, normal.x, normal.y, normal.z, t.x, t.y,
                                            c.r,    c.g,    c.b,    c.a,      tan.x,    tan.y,    tan.z, tan.w};
      std::copy(vals, vals + kFloatsPerVertex, v);
      if (skinned) {
        const glm::uvec4& b = mesh.bone_indices()[i];
        const Vec4& w = mesh.bone_weights()[i];
        const float bones[kSkinFloats] = {static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.z),
                                          static_cast<float>(b.w), w.x, w.y, w.z, w.w};
        std::copy(bones, bones + kSkinFloats, v + kFloatsPerVertex);
      }
    }
    // All sub-meshes share one index buffer. Sub-meshes of 6 and 12 indices become the ranges (0,
    // 6) and (6, 12), and Draw picks one by number.
    std::vector<uint32_t> indices;
    indices.reserve(mesh.index_count());
    g.ranges.clear();
    for (int s = 0; s < mesh.submesh_count(); ++s) {
      const auto& tri = mesh.GetTriangles(s);
      g.ranges.emplace_back(static_cast<uint32_t>(indices.size()), static_cast<uint32_t>(tri.size()));
      indices.insert(indices.end(), tri.begin(), tri.end());
    }
    // From here to the unbinding, attribute settings and the index buffer binding are stored in
    // this vertex array, so it has to be bound first.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    const GLsizei stride = static_cast<GLsizei>(per_vertex * sizeof(float));
    auto attr = [&](int loc, int size, int offset) {
      glEnableVertexAttribArray(static_cast<GLuint>(loc));
      glVertexAttribPointer(static_cast<GLuint>(loc), size, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(static_cast<uintptr_t>(offset) * sizeof(float)));
    };
    attr(glsl::kPosition, 3, 0);
    attr(glsl::kNormal, 3, 3);
    attr(glsl::kUv, 2, 6);
    attr(glsl::kColor, 4, 8);
    attr(glsl::kTangent, 4, 12);
    if (skinned) {
      attr(glsl::kBoneIndices, 4, kFloatsPerVertex);
      attr(glsl::kBoneWeights, 4, kFloatsPerVertex + 4);
    } else {
      // The vertex array may remember these from an earlier version of the mesh that had bone
      // weights; left enabled, they would read with a stale layout.
      glDisableVertexAttribArray(glsl::kBoneIndices);
      glDisableVertexAttribArray(glsl::kBoneWeights);
    }
    // A matrix attribute takes four locations in a row, one column each. The divisor of 1 advances
    // it once per instance instead of once per vertex. Only the switches are set here; Draw sets
    // the pointers, which differ per batch.
    for (int k = 0; k < 4; ++k) {
      glEnableVertexAttribArray(static_cast<GLuint>(glsl::kModel + k));
      glVertexAttribDivisor(static_cast<GLuint>(glsl::kModel + k), 1);
    }
    glEnableVertexAttribArray(static_cast<GLuint>(glsl::kTint));
    glVertexAttribDivisor(static_cast<GLuint>(glsl::kTint), 1);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    g.version = mesh.version();
    return &g;
  }

  // Uploads on first use or after a version change, and otherwise just returns the name. Changes
  // to filter, wrap or mipmaps take effect only with a new version. An upload binds the texture to
  // the active unit, so callers bind the returned name afterwards.
  GLuint TextureOf(const Texture* t) {
    if (!t || t->width() <= 0 || t->height() <= 0) return white;
    GpuTexture& g = textures[t->id()];
    if (g.tex && g.version == t->version()) return g.tex;
    if (!g.tex) glGenTextures(1, &g.tex);
    glBindTexture(GL_TEXTURE_2D, g.tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GL's first row is v = 0, the bottom of the picture; images keep the top row first.
    PixelImage upright = t->image();
    // Flips a local copy; the texture's own image keeps its row order.
    upright.FlipVertically();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 upright.pixels.data());
    const bool point = t->filter_mode == FilterMode::Point;
    const GLint wrap = t->wrap_mode == WrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    // The mipmap filters are set only when a chain is generated: sampling with them on a texture
    // without its levels would make it incomplete.
    if (t->mipmaps) {
      glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
    } else {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST : GL_LINEAR);
    }
    g.version = t->version();
    return g.tex;
  }

  // Refills a per-pass buffer and leaves it bound. Capacity never shrinks and at least doubles
  // when it grows: from 1000 bytes, a need of 1200 gives 2000, and a need of 5000 gives 5000.
  static void Stream(GLuint vbo, size_t& capacity, const void* data, size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // A fresh store each pass, so the driver need not wait for the last one.
    if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
  }

  // Must run before the pass's first Draw. A batch's `first` indexes both buffers, so matrices and
  // tints have to be in the same order.
  void UploadInstances(const RenderList& list) {
    Stream(instance_vbo, instance_capacity, list.matrices.data(), list.matrices.size() * sizeof(Mat4));
    Stream(tint_vbo, tint_capacity, list.tints.data(), list.tints.size() * sizeof(Color));
  }

  // Used both to choose the program variant and to reserve the bone slot, so that a skinned
  // program always finds its palette bound. Bones on a mesh without weights count as rigid.
  static bool IsSkinned(const DrawBatch& b) { return b.bones && b.bone_count > 0 && b.mesh->has_bone_weights(); }

  // Every skinned batch's bones into one buffer, before the pass draws.
  template <class... Lists>
  void UploadBones(const Lists&... lists) {
    // The lists must be given in the order the pass draws them, because offsets are found by the
    // batch's running index across all of them.
    bones_offset.clear();
    bones_staging.clear();
    auto add = [&](const std::vector<DrawBatch>& batches) {
      for (const DrawBatch& b : batches) {
        if (!IsSkinned(b)) {
          // A placeholder, never bound, that keeps later batches at their own index.
          bones_offset.push_back(0);
          continue;
        }
        const size_t at = bones_staging.size();
        bones_offset.push_back(at);
        // A whole zero-filled slot even for a few bones, because Draw binds the full palette size.
        // Bones beyond kMaxBones are dropped by the copy below.
        bones_staging.resize(at + bones_stride, 0);
        const size_t bytes = std::min<size_t>(b.bone_count, glsl::kMaxBones) * sizeof(Mat4);
        std::memcpy(bones_staging.data() + at, b.bones, bytes);
      }
    };
    (add(lists), ...);
    // Without skinned batches the buffer is left as it is, since no draw of the pass will bind it.
    if (bones_staging.empty()) return;
    glBindBuffer(GL_UNIFORM_BUFFER, bones_ubo);
    if (bones_staging.size() > bones_capacity) bones_capacity = std::max(bones_staging.size(), bones_capacity * 2);
    glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(bones_capacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(bones_staging.size()), bones_staging.data());
  }

  // One instanced draw of a batch (the pass's `index`-th); false when the
  // mesh has nothing to draw.
  bool Draw(const DrawBatch& b, size_t index) {
    // `index` must be the batch's place in the lists given to UploadBones. Callers advance it even
    // when this returns false, or every later skinned batch would take another one's bones.
    if (IsSkinned(b) && index < bones_offset.size())
      glBindBufferRange(GL_UNIFORM_BUFFER, glsl::kBonesBinding, bones_ubo,
                        static_cast<GLintptr>(bones_offset[index]), static_cast<GLsizeiptr>(kPaletteBytes));
    // A mesh changed since the last pass is uploaded again here, which also renews the ranges read
    // next.
    GpuMesh* g = Upload(*b.mesh);
    if (b.submesh < 0 || b.submesh >= static_cast<int>(g->ranges.size())) return false;
    auto [first, count] = g->ranges[static_cast<size_t>(b.submesh)];
    if (count == 0) return false;
    glBindVertexArray(g->vao);
    // The pointers are moved to the batch's first instance, since this GL level has no
    // base-instance draw. With 64-byte matrices and `first` 10, column 2 starts at 640 + 32 = 672
    // bytes. An attribute pointer remembers the buffer bound when it is set, so matrices and tints
    // each bind theirs first.
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo);
    for (int k = 0; k < 4; ++k)
      glVertexAttribPointer(static_cast<GLuint>(glsl::kModel + k), 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
                            reinterpret_cast<const void*>(static_cast<uintptr_t>(b.first) * sizeof(Mat4) +
                                                          static_cast<uintptr_t>(k) * sizeof(Vec4)));
    glBindBuffer(GL_ARRAY_BUFFER, tint_vbo);
    glVertexAttribPointer(static_cast<GLuint>(glsl::kTint), 4, GL_FLOAT, GL_FALSE, sizeof(Color),
                          reinterpret_cast<const void*>(static_cast<uintptr_t>(b.first) * sizeof(Color)));
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)),
                            static_cast<GLsizei>(b.count));
    return true;
  }

  // Reallocates the map only when the size changes. On failure `shadow_size` becomes 0, which
  // DrawCamera reads as no shadows. Either way the frame's own framebuffer is bound again.
  bool EnsureShadowMap(int size) {
    if (shadow_tex && shadow_size == size) return true;
    if (!shadow_fbo) glGenFramebuffers(1, &shadow_fbo);
    if (!shadow_tex) glGenTextures(1, &shadow_tex);
    glBindTexture(GL_TEXTURE_2D, shadow_tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes a lookup compare a reference depth with the stored one and return how lit the point
    // is, as sampler2DShadow expects. With linear filtering the neighbouring results can be
    // blended, which softens the edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_tex, 0);
    // The framebuffer has depth only, so colour drawing and reading are switched off; GL 3.3 may
    // otherwise call it incomplete.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, FrameBuffer());
    shadow_size = ok ? size : 0;
    if (!ok) Log::Error("OpenGL: the shadow map cannot be made; shadows are off");
    return ok;
  }

  void ReleaseTarget() {
    if (target_fbo) glDeleteFramebuffers(1, &target_fbo);
    if (target_color) glDeleteRenderbuffers(1, &target_color);
    if (target_depth) glDeleteRenderbuffers(1, &target_depth);
    // Zeroed names make FrameBuffer() fall back to the window.
    target_fbo = target_color = target_depth = 0;
    target_w = target_h = 0;
  }

  // Sets blending, depth writes and culling from the material's properties. It can leave depth
  // writes off, so the pass has to turn them on again at its end.
  void ApplyMaterialState(const Material& m) {
    const int src = m.GetInt("_SrcBlend"), dst = m.GetInt("_DstBlend");
    // One and Zero simply replace the target's colour, so blending is switched off instead.
    if (src == static_cast<int>(BlendFactor::One) && dst == static_cast<int>(BlendFactor::Zero)) {
      glDisable(GL_BLEND);
    } else {
      glEnable(GL_BLEND);
      // Alpha keeps "over" blending so the target's alpha stays meaningful.
      glBlendFuncSeparate(BlendOf(src), BlendOf(dst), GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    glDepthMask(m.GetFloat("_ZWrite") >= 0.5f ? GL_TRUE : GL_FALSE);
    // 0 draws both sides, 1 hides front faces, and any other value hides back faces.
    switch (m.GetInt("_Cull")) {
      case 0:
        glDisable(GL_CULL_FACE);
        break;
      case 1:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        break;
      default:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        break;
    }
  }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}

// Needs the window's context to be current. Any failure returns null with the reason; the
// half-built renderer is then destroyed, which works because GL ignores the deletion of name 0.
std::unique_ptr<GlRenderer> GlRenderer::Create(std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return std::unique_ptr<GlRenderer>();
  };
  if (!glGetString(GL_VERSION)) return fail("no current OpenGL context");
  std::unique_ptr<GlRenderer> r(new GlRenderer());
  Impl& s = *r->impl_;
  s.gles = !epoxy_is_desktop_gl();
  // epoxy gives the version as major times ten plus minor: 3.3 is 33, and a context of 31 is
  // reported as "3.1".
  const int version = epoxy_gl_version();
  if (s.gles ? version < 30 : version < 33)
    return fail(std::string("OpenGL ") + (s.gles ? "ES 3.0" : "3.3") + " is needed, the context has " +
                std::to_string(version / 10) + "." + std::to_string(version % 10));
  std::string why;
  auto loc = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
  for (int variant = 0; variant < kLitVariants; ++variant) {
    LitProgram& l = s.lit[variant];
    l.id = Link(glsl::kLitVertex, glsl::kLitFragment, s.gles, variant, why);
    if (!l.id) return fail(why);
    l.view_proj = loc(l.id, "u_view_proj");
    l.shadow_matrix = loc(l.id, "u_shadow_matrix");
    l.shadow_normal_offset = loc(l.id, "u_shadow_normal_offset");
    l.main_tex = loc(l.id, "u_main_tex");
    l.cutoff = loc(l.id, "u_cutoff");
    l.outline = loc(l.id, "u_outline");
    l.premultiply = loc(l.id, "u_premultiply");
    l.lit = loc(l.id, "u_lit");
    l.sun_dir = loc(l.id, "u_sun_dir");
    l.sun_color = loc(l.id, "u_sun_color");
    l.ambient = loc(l.id, "u_ambient");
    l.point_count = loc(l.id, "u_point_count");
    l.point_pos = loc(l.id, "u_point_pos");
    l.point_color = loc(l.id, "u_point_color");
    l.fog_mode = loc(l.id, "u_fog_mode");
    l.fog_params = loc(l.id, "u_fog_params");
    l.fog_color = loc(l.id, "u_fog_color");
    l.camera_pos = loc(l.id, "u_camera_pos");
    l.shadow_map = loc(l.id, "u_shadow_map");
    l.shadow_strength = loc(l.id, "u_shadow_strength");
    l.shadow_soft = loc(l.id, "u_shadow_soft");
    l.receive_shadows = loc(l.id, "u_receive_shadows");
    l.shadow_texel = loc(l.id, "u_shadow_texel");
    l.time = loc(l.id, "u_time");
    l.wave = loc(l.id, "u_wave");
    l.foam_color = loc(l.id, "u_foam_color");
  }
  for (int variant = 0; variant < kVariants; ++variant) {
    DepthProgram& d = s.depth[variant];
    d.id = Link(glsl::kDepthVertex, glsl::kDepthFragment, s.gles, variant, why);
    if (!d.id) return fail(why);
    d.view_proj = loc(d.id, "u_view_proj");
    d.main_tex = loc(d.id, "u_main_tex");
    d.color = loc(d.id, "u_color");
    d.cutoff = loc(d.id, "u_cutoff");
  }
  if (!s.sky.Init(Link(glsl::kSkyVertex, glsl::kSkyFragment, s.gles, 0, why))) return fail(why);
  s.gui.id = Link(glsl::kGuiVertex, glsl::kGuiFragment, s.gles, false, why);
  if (!s.gui.id) return fail(why);
  s.gui.projection = loc(s.gui.id, "u_projection");
  s.gui.texture = loc(s.gui.id, "u_texture");
  s.gui.depth = loc(s.gui.id, "u_depth");

  glGenTextures(1, &s.white);
  glBindTexture(GL_TEXTURE_2D, s.white);
  // Filtered without mipmaps, because the texture has just this one level.
  const uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glGenBuffers(1, &s.instance_vbo);
  glGenBuffers(1, &s.tint_vbo);
  glGenBuffers(1, &s.bones_ubo);
  // Bone slots must start at multiples of the driver's alignment for glBindBufferRange. The
  // rounding below turns, say, 4000 bytes at an alignment of 256 into (4000 + 255) / 256 * 256 =
  // 4096.
  GLint align = 256;
  glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &align);
  if (align <= 0) align = 256;
  const size_t a = static_cast<size_t>(align);
  s.bones_stride = (kPaletteBytes + a - 1) / a * a;

  glGenVertexArrays(1, &s.gui_vao);
  glGenBuffers(1, &s.gui_vbo);
  glGenBuffers(1, &s.gui_ibo);
  // This vertex array keeps the GUI's layout and both buffers, so DrawGui only has to bind it and
  // refill them.
  glBindVertexArray(s.gui_vao);
  glBindBuffer(GL_ARRAY_BUFFER, s.gui_vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.gui_ibo);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                        reinterpret_cast<const void*>(offsetof(ImDrawVert, pos)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                        reinterpret_cast<const void*>(offsetof(ImDrawVert, uv)));
  // Normalised: the colour bytes 0..255 reach the shader as 0..1.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                        reinterpret_cast<const void*>(offsetof(ImDrawVert, col)));
  // Unbound so that a later index buffer binding does not change the GUI's vertex array.
  glBindVertexArray(0);

  // Front faces wind clockwise on screen in the engine's left-handed world.
  glFrontFace(GL_CW);
  s.CheckErrors("start-up");
  return r;
}

// The GL context has to be current here still, so the renderer must be destroyed before its
// window.
GlRenderer::~GlRenderer() {
  Impl& s = *impl_;
  for (auto& [id, g] : s.meshes) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
  }
  for (auto& [id, t] : s.textures) glDeleteTextures(1, &t.tex);
  glDeleteTextures(1, &s.white);
  glDeleteBuffers(1, &s.instance_vbo);
  glDeleteBuffers(1, &s.tint_vbo);
  if (s.shadow_fbo) glDeleteFramebuffers(1, &s.shadow_fbo);
  if (s.shadow_tex) glDeleteTextures(1, &s.shadow_tex);
  s.ReleaseTarget();
  glDeleteVertexArrays(1, &s.gui_vao);
  glDeleteBuffers(1, &s.gui_vbo);
  glDeleteBuffers(1, &s.gui_ibo);
  glDeleteBuffers(1, &s.bones_ubo);
  for (const LitProgram& l : s.lit) glDeleteProgram(l.id);
  for (const DepthProgram& d : s.depth) glDeleteProgram(d.id);
  glDeleteProgram(s.gui.id);
}

bool GlRenderer::gles() const { return impl_->gles; }
bool GlRenderer::has_offscreen_target() const { return impl_->target_fbo != 0; }

// 0 by 0 returns to drawing in the window and succeeds; any other size that is not positive also
// drops the target but returns false. An unchanged size keeps the target and its contents. On
// success the new target is left bound.
bool GlRenderer::SetOffscreenTarget(int width, int height) {
  Impl& s = *impl_;
  if (width <= 0 || height <= 0) {
    s.ReleaseTarget();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return width == 0 && height == 0;
  }
  if (s.target_fbo && s.target_w == width && s.target_h == height) return true;
  s.ReleaseTarget();
  glGenFramebuffers(1, &s.target_fbo);
  glGenRenderbuffers(1, &s.target_color);
  glGenRenderbuffers(1, &s.target_depth);
  glBindRenderbuffer(GL_RENDERBUFFER, s.target_color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, s.target_depth);
  // The camera passes need the depth, and DrawGui later tests world-space UI against it.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, s.target_fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.target_color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, s.target_depth);
  // A driver that refuses the target leaves the renderer drawing to the window.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    s.ReleaseTarget();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return false;
  }
  s.target_w = width;
  s.target_h = height;
  return true;
}

// Scales the target to fit the window without distortion and centres it between black bars. A 1280
// by 720 target in a 1000 by 1000 window gets k = 0.78125, so 1000 by 562, placed at x 0 and y
// 219.
void GlRenderer::BlitToWindow(int window_width, int window_height) {
  Impl& s = *impl_;
  if (!s.target_fbo || window_width <= 0 || window_height <= 0) return;
  float k = std::min(static_cast<float>(window_width) / static_cast<float>(s.target_w),
                     static_cast<float>(window_height) / static_cast<float>(s.target_h));
  int w = static_cast<int>(static_cast<float>(s.target_w) * k), h = static_cast<int>(static_cast<float>(s.target_h) * k);
  int x = (window_width - w) / 2, y = (window_height - h) / 2;
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // The scissor box would clip both the clear and the blit.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, window_width, window_height);
  glClearColor(0.f, 0.f, 0.f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, s.target_fbo);
  glBlitFramebuffer(0, 0, s.target_w, s.target_h, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  // Binds the target for reading and drawing again, so whatever is drawn next does not land in the
  // window.
  glBindFramebuffer(GL_FRAMEBUFFER, s.target_fbo);
  s.CheckErrors("blit");
}

// Reads the frame at the size BeginFrame stored, and returns false when there has been none yet.
// It waits for the GPU to finish drawing, so it is costly in a running game.
bool GlRenderer::ReadPixels(PixelImage& out) {
  Impl& s = *impl_;
  if (s.frame_w <= 0 || s.frame_h <= 0) return false;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, s.FrameBuffer());
  if (s.target_fbo) glReadBuffer(GL_COLOR_ATTACHMENT0);
  out = PixelImage(s.frame_w, s.frame_h);
  // Rows are packed without padding, as the image stores them.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, s.frame_w, s.frame_h, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
  glBindFramebuffer(GL_FRAMEBUFFER, s.FrameBuffer());
  // GL rows run bottom-up; a picture's alpha is not the blending's business.
  out.FlipVertically();
  for (size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
  s.CheckErrors("read pixels");
  return true;
}

// Starts a frame; the shadow pass and ReadPixels use the size stored here. An offscreen target
// overrides the size passed in.
void GlRenderer::BeginFrame(int width, int height) {
  Impl& s = *impl_;
  if (s.target_fbo) {
    width = s.target_w;
    height = s.target_h;
  }
  s.frame_w = width;
  s.frame_h = height;
  glBindFramebuffer(GL_FRAMEBUFFER, s.FrameBuffer());
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  // glClear obeys the depth mask, so a mask left off would keep the last frame's depth.
  glDepthMask(GL_TRUE);
}

// Clears the whole target, since glClear takes no notice of the viewport.
void GlRenderer::ClearTarget(const Color& c) {
  glClearColor(c.r, c.g, c.b, 1.f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Renders the casters' depth from the light into the shadow map, then returns to the frame's
// framebuffer and viewport. It has to run before the DrawCamera that samples the map. Without a
// map it draws nothing.
void GlRenderer::DrawShadows(const ShadowPass& pass) {
  Impl& s = *impl_;
  if (!s.EnsureShadowMap(pass.resolution)) return;
  glBindFramebuffer(GL_FRAMEBUFFER, s.shadow_fbo);
  glViewport(0, 0, s.shadow_size, s.shadow_size);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Both faces cast: thin single-sided shapes (leaves, planes) still shade.
  glDisable(GL_CULL_FACE);
  // Pushes the stored depth slightly away from the light, more on steep slopes, so that surfaces
  // do not shadow themselves in stripes.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.f);
  // Uniforms belong to a program, so each variant gets the pass's values once here and the loop
  // only switches between them.
  for (const DepthProgram& d : s.depth) {
    glUseProgram(d.id);
    glUniformMatrix4fv(d.view_proj, 1, GL_FALSE, glm::value_ptr(pass.view_proj));
    glUniform1i(d.main_tex, 0);
  }
  glActiveTexture(GL_TEXTURE0);
  s.UploadInstances(pass.casters);
  s.UploadBones(pass.casters.opaque);
  // No variant is -1, so the first batch always selects its program.
  int program = -1;
  size_t index = 0;
  for (const DrawBatch& b : pass.casters.opaque) {
    // A material is kept in a shadow batch only when alpha cuts holes.
    const Material* m = b.material;
    const int variant = VariantOf(m != nullptr, Impl::IsSkinned(b));
    if (program != variant) {
      program = variant;
      glUseProgram(s.depth[program].id);
    }
    // The cutout needs the texture and the colour's alpha as well as the cutoff; batches without a
    // material skip all of it.
    if (m) {
      const DepthProgram& d = s.depth[program];
      glUniform1f(d.cutoff, m->GetFloat("_Cutoff"));
      Color c = m->HasProperty("_Color") ? m->color() : Color::White();
      glUniform4f(d.color, c.r, c.g, c.b, c.a);
      glBindTexture(GL_TEXTURE_2D, s.TextureOf(m->main_texture()));
    }
    if (s.Draw(b, index++)) {
      ++stats_.shadow_draw_calls;
      ++stats_.draw_calls;
    }
  }
  // Left on, the offset would shift the depth of the camera passes too.
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, s.FrameBuffer());
  glViewport(0, 0, s.frame_w, s.frame_h);
  s.CheckErrors("shadow pass");
}

// Draws one camera: clear and sky, values shared by all batches, then the batches with as few
// state changes as it can. Expects BeginFrame to have run, and DrawShadows too when the pass has
// shadows.
void GlRenderer::DrawCamera(const CameraPass& pass) {
  Impl& s = *impl_;
  const Rect& vp = pass.viewport;
  const GLint x = static_cast<GLint>(vp.x), y = static_cast<GLint>(vp.y);
  const GLsizei w = static_cast<GLsizei>(vp.width), h = static_cast<GLsizei>(vp.height);
  glBindFramebuffer(GL_FRAMEBUFFER, s.FrameBuffer());
  glViewport(x, y, w, h);
  if (pass.clear != ClearFlags::Nothing) {
    // glClear ignores the viewport, so the scissor keeps it to this camera's rectangle and spares
    // what other cameras drew.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    glDepthMask(GL_TRUE);
    GLbitfield bits = GL_DEPTH_BUFFER_BIT;
    if (pass.clear == ClearFlags::SolidColor) {
      glClearColor(pass.background.r, pass.background.g, pass.background.b, 1.f);
      bits |= GL_COLOR_BUFFER_BIT;
    }
    glClear(bits);
    glDisable(GL_SCISSOR_TEST);
  }
  // The sky comes after the clear, which would erase it, and only for cameras that fill their
  // background. It counts as a draw call when Draw reports that it drew.
  if (pass.clear == ClearFlags::SolidColor && s.sky.Draw(pass)) {
    ++stats_.scene_draw_calls;
    ++stats_.draw_calls;
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);

  const SceneLights& lights = pass.lights;
  const RenderSettings& rs = *pass.settings;
  // A zero `shadow_size` means that the map was never made or could not be.
  const bool shadows = pass.shadow && pass.shadow->enabled && s.shadow_size > 0;
  // Repacked to three floats per light, as glUniform3fv reads them tightly and a Color also holds
  // alpha.
  float point_colors[SceneLights::kMaxPointLights * 3];
  for (int i = 0; i < lights.point_count; ++i) {
    point_colors[i * 3] = lights.point_color[i].r;
    point_colors[i * 3 + 1] = lights.point_color[i].g;
    point_colors[i * 3 + 2] = lights.point_color[i].b;
  }
  // Unit 1 holds the shadow map for the whole pass. Unit 0 is made active again because the
  // material binds and any texture upload below act on the active unit.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadows ? s.shadow_tex : 0);
  glActiveTexture(GL_TEXTURE0);
  // Every variant gets the pass's values, even those no batch uses. Without shadows the strength
  // is 0 and the matrix is identity, so nothing from an earlier pass remains.
  for (const LitProgram& l : s.lit) {
    glUseProgram(l.id);
    glUniformMatrix4fv(l.view_proj, 1, GL_FALSE, glm::value_ptr(pass.view_proj));
    glUniform3fv(l.camera_pos, 1, glm::value_ptr(pass.position));
    glUniform3fv(l.sun_dir, 1, glm::value_ptr(lights.sun_direction));
    glUniform3f(l.sun_color, lights.sun_color.r, lights.sun_color.g, lights.sun_color.b);
    glUniform3f(l.ambient, lights.ambient.r, lights.ambient.g, lights.ambient.b);
    glUniform1i(l.point_count, lights.point_count);
    if (lights.point_count > 0) {
      glUniform4fv(l.point_pos, lights.point_count, glm::value_ptr(lights.point_position_range[0]));
      glUniform3fv(l.point_color, lights.point_count, point_colors);
    }
    // Mode 0 stands for fog switched off, whatever mode the settings name.
    glUniform1i(l.fog_mode, rs.fog ? static_cast<int>(rs.fog_mode) : 0);
    glUniform3f(l.fog_params, rs.fog_start_distance, rs.fog_end_distance, rs.fog_density);
    glUniform3f(l.fog_color, rs.fog_color.r, rs.fog_color.g, rs.fog_color.b);
    glUniform1i(l.shadow_map, 1);
    glUniform1f(l.shadow_strength, shadows ? pass.shadow->strength : 0.f);
    glUniform1i(l.shadow_soft, shadows && pass.shadow->soft ? 1 : 0);
    // The size of one shadow map pixel in texture coordinates: 1/2048 for a map of 2048.
    glUniform1f(l.shadow_texel, shadows ? 1.f / static_cast<float>(s.shadow_size) : 0.f);
    glUniform1f(l.shadow_normal_offset, shadows ? pass.shadow->normal_offset : 0.f);
    glUniformMatrix4fv(l.shadow_matrix, 1, GL_FALSE, glm::value_ptr(shadows ? pass.shadow->view_proj : Mat4(1.f)));
    glUniform1i(l.main_tex, 0);
    if (l.time >= 0) glUniform1f(l.time, static_cast<float>(Time::time));
  }

  s.UploadInstances(*pass.list);
  // Opaque before transparent, the same order as the loop below, whose `index` runs on across both
  // lists. Drawing in that order also lets transparent surfaces blend over finished opaque ones.
  s.UploadBones(pass.list->opaque, pass.list->transparent);
  const Material* current = nullptr;
  int program = -1, receive = -1;
  size_t index = 0;
  for (const auto* batches : {&pass.list->opaque, &pass.list->transparent})
    for (const DrawBatch& b : *batches) {
      const Material* m = b.material;
      const int variant = VariantOf(m->IsKeywordEnabled("_ALPHATEST_ON"), Impl::IsSkinned(b), m->shader() == "water");
      const LitProgram& l = s.lit[variant];
      // Material and shadow uniforms are stored per program, so after a switch both are forgotten
      // and sent again, even for the same material.
      if (variant != program) {
        program = variant;
        glUseProgram(l.id);
        current = nullptr;
        receive = -1;
      }
      // Consecutive batches with the same material skip all of this, so grouping them saves state
      // changes.
      if (m != current) {
        current = m;
        s.ApplyMaterialState(*m);  // its colour comes with each instance
        glBindTexture(GL_TEXTURE_2D, s.TextureOf(m->main_texture()));
        glUniform1f(l.cutoff, m->GetFloat("_Cutoff"));
        glUniform1f(l.outline, m->GetFloat("_Outline"));
        glUniform1i(l.premultiply, m->IsKeywordEnabled("_ALPHAPREMULTIPLY_ON") ? 1 : 0);
        glUniform1i(l.lit, m->IsLit() ? 1 : 0);
        // Only the water variants read these uniforms.
        if (variant & 4) {
          glUniform3f(l.wave, m->GetFloat("_WaveHeight"), m->GetFloat("_WaveLength"), m->GetFloat("_WaveSpeed"));
          const Color f = m->HasProperty("_FoamColor") ? m->GetColor("_FoamColor") : Color::White();
          glUniform3f(l.foam_color, f.r, f.g, f.b);
        }
      }
      // Tracked apart from the material, because batches sharing one material can differ in it.
      if (receive != (b.receive_shadows ? 1 : 0)) {
        receive = b.receive_shadows ? 1 : 0;
        glUniform1i(l.receive_shadows, receive);
      }
      if (s.Draw(b, index++)) {
        ++stats_.scene_draw_calls;
        ++stats_.draw_calls;
      }
    }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  // A transparent material may have turned depth writes off; the next camera's clear would then
  // leave the old depth in place.
  glDepthMask(GL_TRUE);
  s.CheckErrors("camera pass");
}

// Draws Dear ImGui's lists in order, over what the cameras left in the frame. `stats_` counts only
// the commands really drawn, not callbacks or clipped ones.
void GlRenderer::DrawGui(const ImDrawData& data) {
  Impl& s = *impl_;
  const float fb_w = data.DisplaySize.x * data.FramebufferScale.x;
  const float fb_h = data.DisplaySize.y * data.FramebufferScale.y;
  if (fb_w <= 0.f || fb_h <= 0.f || data.CmdListsCount == 0) return;
  // A lambda, because ImGui's reset callback can ask for the same state again in the middle of a
  // list.
  auto setup = [&] {
    glBindFramebuffer(GL_FRAMEBUFFER, s.FrameBuffer());
    glViewport(0, 0, static_cast<GLsizei>(fb_w), static_cast<GLsizei>(fb_h));
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    const float l = data.DisplayPos.x, r = data.DisplayPos.x + data.DisplaySize.x;
    const float t = data.DisplayPos.y, b = data.DisplayPos.y + data.DisplaySize.y;
    // Maps ImGui's top-left origin to clip space. For an 800 by 600 display at 0,0 the corner (0,
    // 0) goes to (-1, 1) and (800, 600) to (1, -1).
    const float proj[16] = {2.f / (r - l), 0.f, 0.f, 0.f, 0.f, 2.f / (t - b), 0.f, 0.f, 0.f, 0.f, -1.f, 0.f,
                            (r + l) / (l - r), (t + b) / (b - t), 0.f, 1.f};
    glUseProgram(s.gui.id);
    glUniformMatrix4fv(s.gui.projection, 1, GL_FALSE, proj);
    glUniform1i(s.gui.texture, 0);
    glUniform4f(s.gui.depth, 0.f, 0.f, 0.f, 0.f);
    glDepthMask(GL_FALSE);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(s.gui_vao);
  };
  setup();
  const ImVec2 off = data.DisplayPos, scale = data.FramebufferScale;
  // The index width is a compile-time choice in ImGui's configuration, so it is taken from the
  // type.
  const GLenum index_type = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
  // World-space UI between depth markers is tested against the scene's
  // depth (left in the target by the camera passes), never written to it.
  auto depth_test = [&](const GuiDepthPlane* plane) {
    if (plane) {
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
      // The last component, 1 here and 0 below, tells the shader whether the plane applies.
      glUniform4f(s.gui.depth, plane->a, plane->b, plane->c, 1.f);
    } else {
      glDisable(GL_DEPTH_TEST);
      glUniform4f(s.gui.depth, 0.f, 0.f, 0.f, 0.f);
    }
  };
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList* list = data.CmdLists[n];
    // Each list starts untested, so a marker left open in one list does not reach the next.
    depth_test(nullptr);
    // Refilling keeps the buffer names, so the vertex array's pointers stay valid; the index
    // buffer needs no bind because the vertex array holds it.
    glBindBuffer(GL_ARRAY_BUFFER, s.gui_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawVert)),
                 list->VtxBuffer.Data, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->IdxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawIdx)),
                 list->IdxBuffer.Data, GL_STREAM_DRAW);
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      // A command with a callback has no triangles of its own: it switches the depth test,
      // restores the state or runs the caller's code.
      if (cmd.UserCallback) {
        if (GuiDepth::IsMarker(cmd))
          depth_test(GuiDepth::PlaneOf(cmd));
        else if (cmd.UserCallback == ImDrawCallback_ResetRenderState)
          setup();
        else
          cmd.UserCallback(list, &cmd);
        continue;
      }
      // Clip rectangles are in display units from the top, the scissor in pixels from the bottom.
      // In a frame 600 high, a clip from y 100 to 150 becomes a scissor at 600 - 150 = 450, 50
      // high.
      const float x0 = (cmd.ClipRect.x - off.x) * scale.x, y0 = (cmd.ClipRect.y - off.y) * scale.y;
      const float x1 = (cmd.ClipRect.z - off.x) * scale.x, y1 = (cmd.ClipRect.w - off.y) * scale.y;
      // Also keeps negative sizes away from glScissor, which would raise an error.
      if (x1 <= x0 || y1 <= y0 || cmd.ElemCount == 0) continue;
      glScissor(static_cast<GLint>(x0), static_cast<GLint>(fb_h - y1), static_cast<GLsizei>(x1 - x0),
                static_cast<GLsizei>(y1 - y0));
      // A TextureId here is a pointer to an engine Texture, not a GL name; null gives the white
      // pixel.
      glBindTexture(GL_TEXTURE_2D, s.TextureOf(static_cast<const Texture*>(cmd.TextureId)));
      // The vertex offset is 0: the back end does not announce RendererHasVtxOffset.
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), index_type,
                     reinterpret_cast<const void*>(static_cast<uintptr_t>(cmd.IdxOffset) * sizeof(ImDrawIdx)));
      ++stats_.gui_draw_calls;
      ++stats_.draw_calls;
    }
  }
  glBindVertexArray(0);
  // A scissor left on would cut off later clears and draws.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  s.CheckErrors("overlay");
}

// Frees the GL copy of a mesh. An id that was never drawn has no entry and is ignored. The context
// must be current.
void GlRenderer::OnMeshForgotten(uint64_t id) {
  auto it = impl_->meshes.find(id);
  if (it == impl_->meshes.end()) return;
  glDeleteVertexArrays(1, &it->second.vao);
  glDeleteBuffers(1, &it->second.vbo);
  glDeleteBuffers(1, &it->second.ibo);
  impl_->meshes.erase(it);
}

// The same for textures; should the id be drawn again, TextureOf uploads it anew.
void GlRenderer::OnTextureForgotten(uint64_t id) {
  auto it = impl_->textures.find(id);
  if (it == impl_->textures.end()) return;
  glDeleteTextures(1, &it->second.tex);
  impl_->textures.erase(it);
}

}  // namespace engine
