/*
 * Holds a material's state in two forms: content fields, which are read and written as JSON, and a
 * property list, which the getters use. Load and OnLoaded build the list from the fields, and
 * SyncContentFields works back from the list before writing. Changes raise the version and, except
 * for "_Color", clear the cached look; look() and tint() then work out their values again when
 * next asked.
 */
#include "engine/render/Material.h"

#include "engine/content/Serialize.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <mutex>
#include <unordered_map>

#include "engine/render/Texture.h"


namespace engine {

KESTRIN_REFLECT_IMPL(Material)


namespace {
// Atomic, so materials made on different threads still get different ids.
std::atomic<uint64_t> g_next_material_id{1};

struct ShaderInfo {
  const char* name;
  bool lit;
  bool has_color;  // "_Color" and "_MainTex"
};
constexpr ShaderInfo kShaders[] = {
    {"standard", true, true},
    {"unlit", false, true},
    {"vertex_color", true, false},
    {"water", true, true},
};

const ShaderInfo* FindShader(std::string_view name) {
  for (const ShaderInfo& s : kShaders)
    if (name == s.name) return &s;
  return nullptr;
}

std::string ShaderNames() {
  std::string out;
  for (const ShaderInfo& s : kShaders) out += (out.empty() ? "" : ", ") + std::string(s.name);
  return out;
}

// Looks are numbered by their full description, so two materials share a
// number only when they really draw alike.
uint64_t LookNumber(const std::string& description) {
  static std::mutex mutex;
  // Never freed, so numbers can still be given out while static objects are being destroyed.
  static auto* numbers = new std::unordered_map<std::string, uint64_t>();
  std::lock_guard lock(mutex);
  // The size is read before the insertion, so the first description gets 1 and 0 stays free to
  // mean "not worked out". A known description keeps its number.
  return numbers->try_emplace(description, numbers->size() + 1).first->second;
}

const char* const kAlphaKeywords[] = {"_ALPHATEST_ON", "_ALPHABLEND_ON", "_ALPHAPREMULTIPLY_ON"};
}  // namespace

Material::Material() : id_(g_next_material_id++) { ResetProperties(); }

Material::Material(const std::string& shader, const std::string& material_name) : Material() {
  name = material_name;
  // An unknown shader is refused, which leaves the material on "standard".
  SetShader(shader);
}

Material::~Material() = default;

bool Material::ShaderExists(std::string_view shader) { return FindShader(shader) != nullptr; }

bool Material::IsLit() const {
  const ShaderInfo* s = FindShader(shader_);
  return s && s->lit;
}

bool Material::SetShader(const std::string& shader) {
  if (!FindShader(shader)) return false;
  if (shader == shader_) return true;
  Touched();
  // Keep what both shaders share, as switching a shader in an editor would.
  std::vector<Property> old = std::move(props_);
  shader_ = shader;
  // The old list was moved out first because this clears it. Only properties in the new shader's
  // default set, and of the same kind, get their old values back; going from "standard" to
  // "vertex_color" drops "_Color" and "_MainTex". Keywords, render mode and queue stay as they
  // were.
  ResetProperties();
  for (const Property& p : old)
    if (Property* mine = Find(p.name); mine && mine->kind == p.kind) *mine = p;
  return true;
}

void Material::ResetProperties() {
  Touched();
  props_.clear();
  const ShaderInfo* s = FindShader(shader_);
  if (s && s->has_color) {
    Slot("_Color", Property::Kind::Color).c = Color::White();
    Slot("_MainTex", Property::Kind::Texture).t = nullptr;
  }
  Slot("_Cutoff", Property::Kind::Float).f = 0.5f;
  Slot("_SrcBlend", Property::Kind::Float).f = static_cast<float>(BlendFactor::One);
  Slot("_DstBlend", Property::Kind::Float).f = static_cast<float>(BlendFactor::Zero);
  Slot("_ZWrite", Property::Kind::Float).f = 1.f;
  Slot("_Cull", Property::Kind::Float).f = 2.f;
  Slot("_Outline", Property::Kind::Float).f = 0.f;
}

void Material::Load(const Json& j, ReadContext& ctx, const JsonPath& at) {
  Asset::Load(j, ctx, at);
  if (!FindShader(shader_)) {
    ctx.Error(JsonPath(at, "shader"), "unknown shader \"" + shader_ + "\" (known: " + ShaderNames() + ")");
    shader_ = "standard";
  }
  // SetRenderMode overwrites the queue, so the one from content is set aside. A Fade material with
  // queue 3100 is given 3000 by its mode, then 3100 again below.
  const int authored_queue = queue_;
  ResetProperties();
  SetRenderMode(mode_);
  if (authored_queue != -1) queue_ = authored_queue;
  if (HasProperty("_Color")) SetColor("_Color", color_);
  // Applied after the render mode, so content can override single values of it, such as "_ZWrite".
  for (const auto& [k, v] : floats_) SetFloat(k, v);
  for (const auto& [k, v] : colors_) SetColor(k, v);
  alpha_tested_ = IsKeywordEnabled("_ALPHATEST_ON");
}

// Load leaves "_MainTex" null; the texture enters the property list only here.
void Material::OnLoaded(AssetLoadContext&) {
  if (HasProperty("_MainTex")) SetTexture("_MainTex", texture_);
  alpha_tested_ = IsKeywordEnabled("_ALPHATEST_ON");
}

void Material::SyncContentFields() {
  color_ = GetColor("_Color");
  texture_ = GetTexture("_MainTex");
  floats_.clear();
  colors_.clear();
  for (const Property& p : props_) {
    if (p.kind == Property::Kind::Float) floats_[p.name] = p.f;
    if (p.kind == Property::Kind::Color && p.name != "_Color") colors_[p.name] = p.c;
  }
  // The mode is derived from the keywords, and the first match wins: with both "_ALPHATEST_ON" and
  // "_ALPHABLEND_ON" on, it is Cutout.
  mode_ = IsKeywordEnabled("_ALPHATEST_ON")          ? RenderMode::Cutout
          : IsKeywordEnabled("_ALPHABLEND_ON")       ? RenderMode::Fade
          : IsKeywordEnabled("_ALPHAPREMULTIPLY_ON") ? RenderMode::Transparent
                                                     : RenderMode::Opaque;
}

// The copy gets an id of its own but points to the same textures. Its look is worked out afresh
// and comes to the same number, as the descriptions match.
std::unique_ptr<Material> Material::Clone() const {
  auto m = std::make_unique<Material>();
  m->name = name;
  m->source_file = source_file;
  m->shader_ = shader_;
  m->mode_ = mode_;
  m->color_ = color_;
  m->texture_ = texture_;
  m->queue_ = queue_;
  m->floats_ = floats_;
  m->colors_ = colors_;
  m->keywords_ = keywords_;
  m->props_ = props_;
  m->alpha_tested_ = alpha_tested_;
  return m;
}

Material::Property* Material::Find(std::string_view name) {
  for (Property& p : props_)
    if (p.name == name) return &p;
  return nullptr;
}
const Material::Property* Material::Find(std::string_view name) const {
  for (const Property& p : props_)
    if (p.name == name) return &p;
  return nullptr;
}

// Finds or adds the property. An existing one of another kind is switched to the new kind. The
// reference holds only until the list next grows or is cleared, so callers assign through it at
// once.
Material::Property& Material::Slot(std::string_view name, Property::Kind kind) {
  if (Property* p = Find(name)) {
    p->kind = kind;
    return *p;
  }
  props_.push_back(Property{std::string(name), kind, 0.f, Color::White(), nullptr});
  return props_.back();
}

bool Material::HasProperty(std::string_view name) const { return Find(name) != nullptr; }

float Material::GetFloat(std::string_view name) const {
  const Property* p = Find(name);
  // A property of another kind counts as absent: GetFloat("_Color") is 0.
  return p && p->kind == Property::Kind::Float ? p->f : 0.f;
}
int Material::GetInt(std::string_view name) const { return static_cast<int>(GetFloat(name)); }
Color Material::GetColor(std::string_view name) const {
  const Property* p = Find(name);
  return p && p->kind == Property::Kind::Color ? p->c : Color::White();
}
Texture* Material::GetTexture(std::string_view name) const {
  const Property* p = Find(name);
  return p && p->kind == Property::Kind::Texture ? p->t : nullptr;
}
void Material::SetFloat(std::string_view name, float value) {
  if (name.empty()) return;
  Touched();
  Slot(name, Property::Kind::Float).f = value;
}
void Material::SetColor(std::string_view name, const Color& value) {
  if (name.empty()) return;
  if (name != "_Color") look_ = 0;  // the colour is each instance's own
  // The look is kept for "_Color", so recolouring doesn't split a shared draw, but the version
  // must still rise or tint() would return the old colour.
  ++version_;
  Slot(name, Property::Kind::Color).c = value;
}
void Material::SetTexture(std::string_view name, Texture* value) {
  if (name.empty()) return;
  Touched();
  Slot(name, Property::Kind::Texture).t = value;
}

void Material::EnableKeyword(std::string_view keyword) {
  Touched();
  if (!keyword.empty() && !IsKeywordEnabled(keyword)) keywords_.emplace_back(keyword);
  // Enabling some other keyword must not clear the flag, hence the "or".
  alpha_tested_ = alpha_tested_ || keyword == "_ALPHATEST_ON";
}
void Material::DisableKeyword(std::string_view keyword) {
  Touched();
  std::erase_if(keywords_, [&](const std::string& k) { return k == keyword; });
  alpha_tested_ = alpha_tested_ && keyword != "_ALPHATEST_ON";
}
bool Material::IsKeywordEnabled(std::string_view keyword) const {
  return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

// A negative queue falls back to 2000 for every shader.
int Material::render_queue() const { return queue_ >= 0 ? queue_ : render_queue::kGeometry; }

void Material::SetRenderMode(RenderMode mode) {
  struct Row {
    BlendFactor src, dst;
    int zwrite;
    const char* keyword;
    int queue;
  };
  Row row;
  switch (mode) {
    case RenderMode::Opaque:
      row = {BlendFactor::One, BlendFactor::Zero, 1, nullptr, -1};
      break;
    case RenderMode::Cutout:
      row = {BlendFactor::One, BlendFactor::Zero, 1, "_ALPHATEST_ON", render_queue::kAlphaTest};
      break;
    case RenderMode::Fade:
      // Source and destination are weighted by alpha: at alpha 0.25 the result is a quarter
      // surface and three quarters background.
      row = {BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, 0, "_ALPHABLEND_ON", render_queue::kTransparent};
      break;
    case RenderMode::Transparent:
      // The source is added whole, as its colour is expected to be multiplied by alpha already;
      // only the background is dimmed.
      row = {BlendFactor::One, BlendFactor::OneMinusSrcAlpha, 0, "_ALPHAPREMULTIPLY_ON", render_queue::kTransparent};
      break;
    default:
      // A value outside the enum changes nothing.
      return;
  }
  SetInt("_SrcBlend", static_cast<int>(row.src));
  SetInt("_DstBlend", static_cast<int>(row.dst));
  SetInt("_ZWrite", row.zwrite);
  // All three are cleared first, so at most one alpha keyword is on afterwards.
  for (const char* k : kAlphaKeywords) DisableKeyword(k);
  if (row.keyword) EnableKeyword(row.keyword);
  // This replaces a queue set earlier, so a custom one has to be set after the mode.
  queue_ = row.queue;
  mode_ = mode;
  Touched();
}

uint64_t Material::look() const {
  if (look_) return look_;
  std::string d = shader_ + '\n' + std::to_string(render_queue()) + '\n';
  // Keywords and properties are sorted, so the order in which they were set doesn't affect the
  // look.
  std::vector<std::string> keywords = keywords_;
  std::sort(keywords.begin(), keywords.end());
  for (const std::string& k : keywords) d += k + ' ';
  std::vector<const Property*> props;
  for (const Property& p : props_)
    if (p.name != "_Color") props.push_back(&p);
  std::sort(props.begin(), props.end(), [](const Property* a, const Property* b) { return a->name < b->name; });
  for (const Property* p : props) {
    d += '\n' + p->name + '=';
    switch (p->kind) {
      // The exact bits are written because to_string on a float keeps six decimals, which would
      // make 0.0000001 and 0 look alike.
      case Property::Kind::Float: d += std::to_string(std::bit_cast<uint32_t>(p->f)); break;
      case Property::Kind::Color:
        for (float c : {p->c.r, p->c.g, p->c.b, p->c.a}) d += std::to_string(std::bit_cast<uint32_t>(c)) + ',';
        break;
      case Property::Kind::Texture: d += p->t ? std::to_string(p->t->id()) : std::string("-"); break;
    }
  }
  look_ = LookNumber(d);
  return look_;
}

Color Material::tint() const {
  // The cached version starts at the largest uint32_t, which a new material's version doesn't
  // match, so the first call looks the colour up.
  if (tint_version_ != version_) {
    const Property* p = Find("_Color");
    tint_ = p && p->kind == Property::Kind::Color ? p->c : Color::White();
    tint_version_ = version_;
  }
  return tint_;
}

}  // namespace engine
