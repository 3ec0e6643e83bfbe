/*
 * Pins down how a Material combines its shader, properties, keywords and render queue, both in
 * memory and as JSON content. The first tests work on bare materials: a shader decides which
 * properties exist, a render mode writes a whole group of settings at once, and the look value
 * tells whether two materials differ in more than their main colour. The fixture-based tests go
 * through the shared asset database, where text is loaded first and resolved second before
 * anything is looked up by name. The last one follows a material from the shared asset to the
 * private copy a renderer makes on request.
 */
#include <gtest/gtest.h>

#include "TestUtil.h"
#include "engine/content/AssetDatabase.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneManager.h"

using namespace engine;

namespace {

TEST(MaterialTest, BuiltInShadersDeclareTheirProperties) {
  const char* const standard[] = {"_Color", "_MainTex", "_SrcBlend", "_DstBlend", "_ZWrite", "_Cutoff", "_Cull"};
  for (const char* shader : {"standard", "unlit"}) {
    Material m(shader);
    for (const char* p : standard) EXPECT_TRUE(m.HasProperty(p)) << shader << " " << p;
  }
  // This shader has no colour or main texture but does have depth write, which makes it the right
  // target for the switching check further down.
  Material vc("vertex_color");
  EXPECT_FALSE(vc.HasProperty("_Color"));
  EXPECT_FALSE(vc.HasProperty("_MainTex"));
  EXPECT_TRUE(vc.HasProperty("_ZWrite"));
  EXPECT_TRUE(vc.IsLit());
  EXPECT_FALSE(Material("unlit").IsLit());

  // An unknown shader name is refused with false and leaves the material on the shader it had.
  EXPECT_FALSE(vc.SetShader("glass"));
  EXPECT_EQ(vc.shader(), "vertex_color");
  // Switching keeps what both shaders have.
  Material m;
  // 0 differs from the 1 that Opaque mode writes, so finding 0 after the switch shows the value
  // was carried over and not set afresh.
  m.SetFloat("_ZWrite", 0);
  m.SetColor(Color::Red());
  ASSERT_TRUE(m.SetShader("vertex_color"));
  EXPECT_EQ(m.GetFloat("_ZWrite"), 0.f);
  EXPECT_FALSE(m.HasProperty("_Color"));
}

TEST(MaterialTest, RenderModesSetBlendingDepthWriteKeywordsAndQueue) {
  struct Row {
    RenderMode mode;
    int src, dst, zwrite;
    const char* keyword;
    int queue;
    bool transparent;
  };
  // A null keyword means that none of the three mode keywords may be on. Transparent must stay the
  // last row, because the raw queue check after the loops relies on the mode left behind.
  const Row rows[] = {{RenderMode::Opaque, 1, 0, 1, nullptr, 2000, false},
                      {RenderMode::Cutout, 1, 0, 1, "_ALPHATEST_ON", 2450, false},
                      {RenderMode::Fade, 5, 10, 0, "_ALPHABLEND_ON", 3000, true},
                      {RenderMode::Transparent, 1, 10, 0, "_ALPHAPREMULTIPLY_ON", 3000, true}};
  Material m;
  // Each mode from every other, so no keyword of the previous one lingers.
  for (const Row& from : rows)
    for (const Row& r : rows) {
      // The four rows give 16 ordered pairs, including a mode followed by itself, which must
      // change nothing.
      m.SetRenderMode(from.mode);
      m.SetRenderMode(r.mode);
      SCOPED_TRACE(EnumName(r.mode));
      EXPECT_EQ(m.GetInt("_SrcBlend"), r.src);
      EXPECT_EQ(m.GetInt("_DstBlend"), r.dst);
      EXPECT_EQ(m.GetInt("_ZWrite"), r.zwrite);
      // All three keywords are checked, not just the expected one. The null test comes first in
      // the comparison, so a std::string is never compared with a null pointer for Opaque.
      for (const char* k : {"_ALPHATEST_ON", "_ALPHABLEND_ON", "_ALPHAPREMULTIPLY_ON"})
        EXPECT_EQ(m.IsKeywordEnabled(k), r.keyword && std::string(k) == r.keyword) << k;
      EXPECT_EQ(m.render_queue(), r.queue);
      EXPECT_EQ(m.IsTransparent(), r.transparent);
    }
  // The loops end on Transparent, whose queue is stored on the material itself. Opaque stores -1
  // instead, and render_queue() then reports 2000.
  EXPECT_EQ(m.raw_render_queue(), 3000);
  m.SetRenderMode(RenderMode::Opaque);
  EXPECT_EQ(m.raw_render_queue(), -1);  // back to the shader's own
}

TEST(MaterialTest, CloneIsIndependent) {
  Material m("standard", "bark");
  m.SetColor(Color::Red());
  m.SetRenderMode(RenderMode::Cutout);
  auto copy = m.Clone();
  EXPECT_EQ(copy->name, "bark");
  EXPECT_NE(copy->id(), m.id());
  EXPECT_EQ(copy->color(), Color::Red());
  EXPECT_TRUE(copy->IsKeywordEnabled("_ALPHATEST_ON"));
  // The copy changes both a property and a mode. If any of that state were shared, the original
  // would turn blue or its queue would move from 2450 to 3000.
  copy->SetColor(Color::Blue());
  copy->SetRenderMode(RenderMode::Fade);
  EXPECT_EQ(m.color(), Color::Red());
  EXPECT_EQ(m.render_queue(), 2450);
}

TEST(MaterialTest, MaterialsThatDifferOnlyInColourShareALook) {
  Material base("standard");
  EXPECT_EQ(base.tint(), Color::White());
  base.SetColor(Color::Red());
  EXPECT_EQ(base.tint(), Color::Red());  // asked again after a change
  EXPECT_EQ(Material("vertex_color").tint(), Color::White());  // no "_Color"
  Texture bark(2, 2);
  struct Case {
    const char* what;
    // A plain function pointer accepts only lambdas without captures, so the texture is handed in
    // as an argument.
    void (*change)(Material&, Texture*);
    bool same;
  };
  // The base is red by now, so the colour row really changes something. Its alpha of 0.5 also
  // shows that the main colour's alpha is no part of the look, while a second colour property is.
  const Case cases[] = {
      {"colour", [](Material& m, Texture*) { m.SetColor({0.2f, 0.4f, 0.6f, 0.5f}); }, true},
      {"a copy", [](Material&, Texture*) {}, true},
      {"texture", [](Material& m, Texture* t) { m.SetTexture("_MainTex", t); }, false},
      {"float", [](Material& m, Texture*) { m.SetFloat("_Outline", 0.02f); }, false},
      {"another colour property", [](Material& m, Texture*) { m.SetColor("_FoamColor", Color::Blue()); }, false},
      {"render mode", [](Material& m, Texture*) { m.SetRenderMode(RenderMode::Cutout); }, false},
      {"queue", [](Material& m, Texture*) { m.SetRenderQueue(2100); }, false},
      {"keyword", [](Material& m, Texture*) { m.EnableKeyword("_GLOW"); }, false},
      {"shader", [](Material& m, Texture*) { m.SetShader("unlit"); }, false},
  };
  for (const Case& c : cases) {
    std::unique_ptr<Material> m = base.Clone();
    const uint64_t before = m->look();  // taken first: a change must be seen after it
    // An untouched clone has the look of its source although the two ids differ, so the id cannot
    // be part of it.
    EXPECT_EQ(before, base.look()) << c.what;
    c.change(*m, &bark);
    EXPECT_EQ(m->look() == base.look(), c.same) << c.what;
    // A look of 0 must not come out for any of these materials.
    EXPECT_NE(m->look(), 0u) << c.what;
  }
  // Undone, the look is the first one again.
  Material m("standard");
  // Fade changes blending, depth write, keyword and queue together. The return to Opaque has to
  // undo all four, or the look would not match again.
  const uint64_t plain = m.look();
  m.SetRenderMode(RenderMode::Fade);
  EXPECT_NE(m.look(), plain);
  m.SetRenderMode(RenderMode::Opaque);
  EXPECT_EQ(m.look(), plain);
}

class MaterialContentTest : public test::EngineTest {};

TEST_F(MaterialContentTest, ContentFormLoadsAndWritesBack) {
  auto& db = AssetDatabase::Main();
  // The texture is in the database before the text is loaded, so the name "moss" has something to
  // resolve to.
  db.Add(std::make_unique<Texture>(2, 2, Color::Green()))->name = "moss";
  LoadReport report;
  db.LoadJsonText(R"([
    {"kind": "Material", "name": "glass", "render_mode": "Fade", "color": "#ff000080", "texture": "moss",
     "floats": {"_Cutoff": 0.25, "_Glossiness": 0.7}, "colors": {"_EmissionColor": "#00ff00"}},
    {"kind": "Material", "name": "late", "render_mode": "Fade", "render_queue": 3100},
    {"kind": "Material", "name": "odd", "shader": "plasma"}
  ])", "materials.json", report);
  // Resolving comes after loading, and the texture reference is checked after both.
  db.Resolve(report);
  const Material* glass = db.Find<Material>("glass");
  ASSERT_NE(glass, nullptr);
  EXPECT_EQ(glass->GetInt("_SrcBlend"), 5);
  EXPECT_EQ(glass->render_queue(), 3000);
  // The last two hex digits of #ff000080 are the alpha: 0x80 is 128, so about 0.502.
  EXPECT_NEAR(glass->color().a, 128.f / 255.f, 1e-6f);
  EXPECT_EQ(glass->main_texture(), db.Find<Texture>("moss"));
  EXPECT_EQ(glass->GetFloat("_Cutoff"), 0.25f);
  EXPECT_EQ(glass->GetFloat("_Glossiness"), 0.7f);
  EXPECT_EQ(glass->GetColor("_EmissionColor"), Color::Green());
  // A queue written in the content wins over the 3000 that Fade would give.
  EXPECT_EQ(db.Find<Material>("late")->render_queue(), 3100);
  // The path counts from zero, so /2 is the third entry of the array.
  EXPECT_TRUE(report.HasProblemContaining("materials.json: /2/shader: unknown shader \"plasma\""));

  // Written back, the run-time properties are what is saved.
  Material changed("standard", "changed");
  changed.SetColor(Color::Blue());
  changed.SetRenderMode(RenderMode::Cutout);
  Json j = ToJson(changed);
  // The mode is written as a number, 1 for Cutout, and the colour as four floats, although content
  // may also spell them as a name and a hex string.
  EXPECT_EQ(j["render_mode"], 1);
  EXPECT_EQ(j["render_queue"], 2450);
  EXPECT_EQ(j["color"], Json::array({0.f, 0.f, 1.f, 1.f}));
}

TEST_F(MaterialContentTest, RendererInstancesAreCopiedOnceAndLeaveTheSharedMaterialAlone) {
  Material shared("standard", "leaf");
  Scene* s = SceneManager::CreateScene("m");
  auto* r = s->CreateObject("a")->AddComponent<MeshRenderer>();
  auto* other = s->CreateObject("b")->AddComponent<MeshRenderer>();
  // Slot 1 exists but is empty, while slot 5 lies past the end. Asking for an instance must give
  // null for both.
  r->materials = {&shared, nullptr};
  other->SetSharedMaterial(&shared);
  Material* mine = r->GetMaterialInstance();
  ASSERT_NE(mine, nullptr);
  EXPECT_NE(mine, &shared);
  EXPECT_EQ(r->materials[0], mine);
  EXPECT_EQ(r->GetMaterialInstance(), mine);  // made once
  mine->SetColor(Color::Red());
  EXPECT_EQ(shared.color(), Color::White());
  EXPECT_EQ(other->GetSharedMaterial(), &shared);
  EXPECT_EQ(r->GetMaterialInstance(1), nullptr);  // an empty slot
  EXPECT_EQ(r->GetMaterialInstance(5), nullptr);
}

}  // namespace
