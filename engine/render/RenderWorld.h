#pragma once
// Per-scene bookkeeping of what can be drawn: the enabled renderers (also in
// a spatial index), lights and cameras (each registers itself while enabled)
// and the scene's render settings.

#include <vector>

#include "engine/render/RenderIndex.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Scene.h"

namespace engine {

class Camera;
class Light;
class MeshRenderer;

class RenderWorld : public SceneSystem {
 public:
  static RenderWorld* Of(Scene* scene);  // null for a null scene
  static RenderWorld* Current();         // of the current scene, or null

  RenderSettings settings;

  const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
  const std::vector<Light*>& lights() const { return lights_; }      // in enable order
  const std::vector<Camera*>& cameras() const { return cameras_; }   // in enable order

  // The first enabled directional light, or null.
  Light* GetSun() const;

  // Where the renderers are, for planning frames.
  RenderIndex& index() { return index_; }

 private:
  friend class MeshRenderer;
  friend class Light;
  friend class Camera;
  void Add(MeshRenderer* r);
  void Remove(MeshRenderer* r);
  void MeshChanged(MeshRenderer* r);
  template <class T>
  static void AddTo(std::vector<T*>& list, T* item) {
    for (T* x : list)
      if (x == item) return;
    list.push_back(item);
  }
  template <class T>
  static void RemoveFrom(std::vector<T*>& list, T* item) {
    std::erase(list, item);
  }

  std::vector<MeshRenderer*> renderers_;
  RenderIndex index_;
  std::vector<Light*> lights_;
  std::vector<Camera*> cameras_;
};

}  // namespace engine
