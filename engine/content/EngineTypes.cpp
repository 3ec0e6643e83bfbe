/*
 * Registers the engine's reflected classes, then has three asset classes register loaders for
 * their file formats. The classes are grouped by source folder, one RegisterAll call to a folder
 * and alphabetical inside it, matching the order of the includes. A new engine class needs both
 * its header above and its name in the list of its folder.
 */
#include "engine/content/EngineTypes.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/SceneAsset.h"
#include "engine/content/Template.h"
#include "engine/content/TypeRegistry.h"
#include "engine/fx/Bob.h"
#include "engine/fx/Flicker.h"
#include "engine/fx/ParticleEmitter.h"
#include "engine/kit/BushMesh.h"
#include "engine/kit/FenceMesh.h"
#include "engine/kit/GroundMesh.h"
#include "engine/kit/MeshVariant.h"
#include "engine/kit/PartsMesh.h"
#include "engine/kit/RockMesh.h"
#include "engine/kit/TreeMesh.h"
#include "engine/kit/TuftMesh.h"
#include "engine/kit/WaterMesh.h"
#include "engine/model/Model.h"
#include "engine/model/ModelInstance.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/HouseAdView.h"
#include "engine/platform/OnlineSettings.h"
#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace engine {

// Has to run before a TreeBuilder reads components, since that creates each one from the "type"
// its entry names and leaves out an entry it gets no object for. Dropping a class from a list
// still compiles, so the gap shows only once content names the class. Transform has no entry here:
// TreeBuilder sets position, rotation and scale from keys of the node itself.
void RegisterEngineTypes() {
  // anim/
  TypeRegistry::RegisterAll<AnimationClip, Animator, AnimatorController>();
  // audio/
  TypeRegistry::RegisterAll<AudioClip, AudioListener, AudioSource>();
  // content/
  TypeRegistry::RegisterAll<SceneAsset, SceneList, Template>();
  // fx/
  TypeRegistry::RegisterAll<Bob, Flicker, ParticleEmitter>();
  // kit/
  TypeRegistry::RegisterAll<BushMesh, FenceMesh, GroundMesh, MeshVariant, PartsMesh, RockMesh, TreeMesh, TuftMesh, WaterMesh>();
  // model/
  TypeRegistry::RegisterAll<Model, ModelInstance>();
  // nav/
  TypeRegistry::RegisterAll<NavMeshSurface>();
  // physics/
  TypeRegistry::RegisterAll<BoxCollider, CapsuleCollider, MeshCollider, Rigidbody, SphereCollider>();
  // platform/
  TypeRegistry::RegisterAll<HouseAdView, OnlineSettings>();
  // render/
  TypeRegistry::RegisterAll<Camera, Environment, Light, Material, Mesh, MeshFilter, MeshRenderer,
                             SkinnedMeshRenderer, Texture>();
  // ui/
  TypeRegistry::RegisterAll<Button, Canvas, CanvasGroup, EventSystem, EventTrigger, Image, InputField,
                             RectTransform, Sprite, Text>();

  // The lists above only make classes known by name. Decoding a file format is registered
  // separately, by the asset class that the file turns into.
  AudioClip::RegisterWavLoader();
  Texture::RegisterPngLoader();
  Model::RegisterGltfLoader();
}

}  // namespace engine
