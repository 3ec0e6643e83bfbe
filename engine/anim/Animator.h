#pragma once
// Runs an AnimatorController on an object: named parameters that game code
// sets, the controller's state machines, and the pose their clips give the
// objects below (curve paths start at this object). The scene's animation
// pass steps every enabled animator after Update, so parameters set in an
// Update show in the same frame.
//
// A trigger stays set until a transition that tests it fires. Setting or
// reading a parameter the controller lacks (or of another type) does
// nothing and is logged once per name; an empty name is never set. Named
// clip events go, after the pose, to the components of this object that are
// AnimationEventReceivers and to onAnimationEvent, once per pass over them.
// What the clips animate is written every frame: properties no playing
// state drives go back to their values at the first pose.

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"

namespace engine {

class MeshRenderer;

struct AnimationEvent {
  std::string name;
  const AnimationClip* clip = nullptr;
  float time = 0.f;  // in the clip
};

class AnimationEventReceiver {
 public:
  virtual void OnAnimationEvent(const AnimationEvent& e) = 0;

 protected:
  ~AnimationEventReceiver() = default;
};

class Animator : public Component {
  KESTRIN_REFLECT(Animator)

 public:
  AnimatorController* controller = nullptr;
  float speed = 1.f;           // scales the time of every layer
  bool unscaled_time = false;  // runs on while the time scale is 0 (menus)

  template <class V>
  void Fields(V& v) {
    v("controller", controller);
    v("speed", speed);
    v("unscaled_time", unscaled_time);
  }

  Event<const AnimationEvent&> onAnimationEvent;

  void SetBool(std::string_view name, bool value);
  void SetFloat(std::string_view name, float value);
  void SetInteger(std::string_view name, int value);
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool GetBool(std::string_view name);  // a trigger: whether it is set
  float GetFloat(std::string_view name);
  int GetInteger(std::string_view name);
  bool HasParameter(std::string_view name) const;

  // Back to the initial state: default states at their start, parameters at
  // their defaults, targets found again by path; the first pose is applied now.
  void Rebind();
  void SetController(AnimatorController* c);

  // Jumps (or cross-fades over `duration` seconds) to a state by name; false
  // when the layer has none.
  bool Play(std::string_view state, int layer = 0, float normalized_time = 0.f);
  bool CrossFade(std::string_view state, float duration, int layer = 0);

  int layer_count() const { return static_cast<int>(layers_.size()); }
  // "" without a controller or layer.
  const std::string& GetCurrentStateName(int layer = 0) const;
  // The state being faded into, "" when none.
  const std::string& GetNextStateName(int layer = 0) const;
  // Passes since the state started (1.5: halfway through the second).
  float GetCurrentStateNormalizedTime(int layer = 0) const;
  bool IsInTransition(int layer = 0) const;
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);
  // The share of each state playing in a layer (the cross-fade weights).
  std::vector<std::pair<std::string, float>> GetStateWeights(int layer = 0) const;

  // Advances the state machines by dt seconds (times `speed`) and poses the
  // objects; the scene's animation pass calls it every frame.
  void Evaluate(float dt);

  // Current states, normalised times and parameters, for the inspector.
  Json DebugState() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AnimatorSystem;
  struct Param {
    AnimatorParameterType type = AnimatorParameterType::Float;
    float f = 0.f;
    int i = 0;
    bool b = false;
  };
  struct Playing {
    int state = 0;
    float time = 0.f;       // normalised, not wrapped
    float prev_time = 0.f;  // before this frame's step
    float weight = 1.f;
    float start_weight = 1.f;  // when the current cross-fade began
    bool fresh = true;         // not stepped yet: events at its start time still due
  };
  struct LayerRun {
    std::vector<Playing> playing;  // the last one is the current state
    float fade_time = 0.f;
    float fade_duration = 0.f;
    bool fading = false;
    float weight = 1.f;
  };
  struct Target {
    Ref<GameObject> object;
    int position = -1, rotation = -1, scale = -1, active = -1;
  };
  struct Channel {
    AnimProperty property = AnimProperty::Position;
    int target = -1;
    Ref<MeshRenderer> renderer;  // colour and float channels
    int material_slot = 0;
    std::string material_property;
    Vec4 rest{0.f};   // the value before the first pose
    Vec4 value{0.f};  // this frame's
    Vec4 acc{0.f};
    float cover = 0.f;
  };
  struct ClipBinding {
    const AnimationClip* clip = nullptr;
    std::vector<int> channel_of_curve;  // -1: the path names nothing
  };

  void EnsureRuntime();
  void ResetRuntime();
  void Bind();
  int BindingOf(const AnimationClip* clip);
  int ChannelFor(const AnimationCurve& curve);
  // The parameter of that type (or a trigger, when also_trigger); complains otherwise.
  Param* Find(std::string_view name, AnimatorParameterType type, bool also_trigger);
  void Complain(std::string_view name, const char* problem);

  void StepLayer(int index, float dt);
  bool TryTransitions(int index);
  bool ConditionsHold(const AnimatorTransition& t) const;
  void StartTransition(int index, const AnimatorTransition& t);
  void StartState(int index, int state, float normalized_time, float duration);
  float StateLength(const AnimatorState& s) const;
  float StateSpeed(const AnimatorState& s) const;
  void Pose(bool with_events);
  void Apply();
  void Deliver();

  const AnimatorController* runtime_for_ = nullptr;
  bool runtime_ready_ = false;
  bool bound_ = false;
  std::vector<Param> params_;
  std::vector<LayerRun> layers_;
  std::vector<Target> targets_;
  std::vector<Channel> channels_;
  std::vector<ClipBinding> bindings_;
  // Per layer and state, the binding of each motion's clip.
  std::vector<std::vector<std::vector<int>>> state_bindings_;
  std::vector<float> blend_weights_;  // scratch
  std::vector<AnimationEvent> pending_events_;
  std::vector<std::string> complained_;  // without a controller
  Scene* registered_in_ = nullptr;
};

}  // namespace engine
