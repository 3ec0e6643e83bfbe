/*
 * Plays an AnimatorController's layers of states on an object and the objects below it. Each frame
 * the scene system calls Evaluate, which advances every layer's states and fades, starts at most
 * one transition per layer, mixes the playing clips into channels, writes the channels to the
 * scene and then sends the events met on the way. Bind does the slow lookups once, turning clip
 * curves into channel indices, and a channel also keeps the rest value used where no clip reaches.
 * Parameters, layers and bindings are stored in the controller's own order, so its indices address
 * them directly. That is why the public calls that need this state go through EnsureRuntime first,
 * and why a new controller means new state and new bindings.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Serialize.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"

namespace engine {

KESTRIN_REFLECT_IMPL(Animator)

// Steps every enabled animator of a scene once Update and the routines ran.
class AnimatorSystem : public SceneSystem {
 public:
  void Add(Animator* a) {
    // An animator listed twice would be stepped twice in a frame and run at double speed.
    if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) animators_.push_back(a);
  }
  void Remove(Animator* a) { std::erase(animators_, a); }

  void AfterUpdate() override {
    // A copy: an event handler may enable or disable animators.
    frame_.assign(animators_.begin(), animators_.end());
    // OnDisable clears registered_in_, so an animator switched off by an earlier one's event is
    // skipped although the copy still lists it. One enabled during the loop is not in the copy and
    // starts next frame.
    for (Animator* a : frame_)
      if (a->registered_in_) a->Evaluate(a->unscaled_time ? Time::unscaled_delta_time : Time::delta_time);
  }

 private:
  std::vector<Animator*> animators_;
  std::vector<Animator*> frame_;
};

namespace {

constexpr size_t kMaxPlaying = 4;  // states blended at once in a layer
constexpr float kSame = 1e-6f;
// Frame times add up with rounding: a fade or exit time met to within this counts.
constexpr float kTimeSlack = 1e-5f;

// The state name queries return a reference, so their "nothing" answer has to outlive the call.
const std::string kNone;

// Keys and channels hold a quaternion as x, y, z, w, but the Quat constructor takes w first.
Quat ToQuat(const Vec4& v) { return Quat(v.w, v.x, v.y, v.z); }
Vec4 FromQuat(const Quat& q) { return Vec4(q.x, q.y, q.z, q.w); }
Vec4 FromColor(const Color& c) { return Vec4(c.r, c.g, c.b, c.a); }

bool Near(const Vec3& a, const Vec3& b) { return glm::all(glm::lessThanEqual(glm::abs(a - b), Vec3(kSame))); }
// q and -q are the same rotation, hence the absolute value of the dot product.
bool Near(const Quat& a, const Quat& b) { return std::abs(glm::dot(a, b)) >= 1.f - kSame; }

// Names are put in front while walking up to the root, giving for example "Player/Rig/Hips".
std::string PathOf(const GameObject* go) {
  std::string path = go->name;
  for (const Transform* t = go->transform()->parent(); t; t = t->parent()) path = t->gameObject()->name + "/" + path;
  return path;
}

}  // namespace

// ---- parameters ------------------------------------------------------------------

void Animator::Complain(std::string_view name, const char* problem) {
  // SetFloat and the like are often called every frame, so a name is reported once. With a
  // controller, its FirstComplaint decides whether to report; without one, this animator remembers
  // the names itself.
  if (controller) {
    if (!controller->FirstComplaint(name)) return;
  } else {
    if (std::find(complained_.begin(), complained_.end(), name) != complained_.end()) return;
    complained_.emplace_back(name);
  }
  Log::Warning("Animator on " + PathOf(gameObject()) + ": " + problem);
}

// Looks up a parameter and checks its type, warning and returning null on a mismatch, so setters
// then do nothing and getters give false or 0. The pointer goes into params_, which ResetRuntime
// clears, so use it at once and don't keep it.
Animator::Param* Animator::Find(std::string_view name, AnimatorParameterType type, bool also_trigger) {
  if (name.empty()) return nullptr;
  EnsureRuntime();
  const std::string quoted = "\"" + std::string(name) + "\"";
  if (!controller) {
    Complain(name, ("no controller, so no parameter " + quoted).c_str());
    return nullptr;
  }
  const int index = controller->FindParameter(name);
  if (index < 0) {
    Complain(name, ("no parameter " + quoted + " in " + controller->name).c_str());
    return nullptr;
  }
  Param& p = params_[static_cast<size_t>(index)];
  // GetBool passes also_trigger and can read a pending trigger; the setters ask for the exact
  // type.
  if (p.type != type && !(also_trigger && p.type == AnimatorParameterType::Trigger)) {
    Complain(name, ("the parameter " + quoted + " of " + controller->name + " is " + WithArticle(p.type) + ", not " +
                    WithArticle(type))
                       .c_str());
    return nullptr;
  }
  return &p;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (Param* p = Find(name, AnimatorParameterType::Bool, false)) p->b = value;
}
void Animator::SetFloat(std::string_view name, float value) {
  if (Param* p = Find(name, AnimatorParameterType::Float, false)) p->f = value;
}
void Animator::SetInteger(std::string_view name, int value) {
  if (Param* p = Find(name, AnimatorParameterType::Int, false)) p->i = value;
}
// The trigger stays set until a transition that tests it starts, or until ResetTrigger.
void Animator::SetTrigger(std::string_view name) {
  if (Param* p = Find(name, AnimatorParameterType::Trigger, false)) p->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
  if (Param* p = Find(name, AnimatorParameterType::Trigger, false)) p->b = false;
}
bool Animator::GetBool(std::string_view name) {
  const Param* p = Find(name, AnimatorParameterType::Bool, true);
  return p && p->b;
}
float Animator::GetFloat(std::string_view name) {
  const Param* p = Find(name, AnimatorParameterType::Float, false);
  return p ? p->f : 0.f;
}
int Animator::GetInteger(std::string_view name) {
  const Param* p = Find(name, AnimatorParameterType::Int, false);
  return p ? p->i : 0;
}
// Asks the controller directly, so a missing name gives no warning and no runtime state is built.
bool Animator::HasParameter(std::string_view name) const {
  return controller && !name.empty() && controller->FindParameter(name) >= 0;
}

// ---- set-up ----------------------------------------------------------------------

void Animator::EnsureRuntime() {
  // Comparing with runtime_for_ also notices a controller assigned without SetController. The
  // channels then belong to the old one, so bound_ is cleared and the next Evaluate binds again.
  if (runtime_ready_ && runtime_for_ == controller) return;
  if (runtime_for_ != controller) bound_ = false;
  runtime_for_ = controller;
  ResetRuntime();
}

// Puts parameters, layer weights and states back to the controller's defaults. params_ and layers_
// are filled in the controller's order because conditions, blend trees and transitions refer to
// them by index. Ready is set even without a controller, so EnsureRuntime doesn't repeat the work.
void Animator::ResetRuntime() {
  runtime_ready_ = true;
  params_.clear();
  layers_.clear();
  if (!controller) return;
  for (const AnimatorParameter& def : controller->parameters) {
    Param p;
    p.type = def.type;
    p.f = def.DefaultNumber();
    p.i = static_cast<int>(std::lround(def.DefaultNumber()));
    p.b = def.DefaultBool();
    params_.push_back(p);
  }
  for (const AnimatorLayer& def : controller->layers) {
    LayerRun& l = layers_.emplace_back();
    l.weight = def.weight;
    // The default state starts at full weight and fresh, so an event at time 0 still fires. A
    // layer without states plays nothing, which the code below has to allow for.
    if (!def.states.empty()) l.playing.push_back(Playing{def.default_index, 0.f, 0.f, 1.f, 1.f, true});
  }
}

// Builds state_bindings_ as [layer][state][motion], parallel to the controller, with an index into
// bindings_ or -1 for a motion without a clip. ChannelFor reads rest values from the scene as it
// is now, so the moment of binding matters.
void Animator::Bind() {
  bound_ = true;
  targets_.clear();
  channels_.clear();
  bindings_.clear();
  state_bindings_.clear();
  if (!controller) return;
  for (const AnimatorLayer& layer : controller->layers) {
    auto& per_state = state_bindings_.emplace_back();
    for (const AnimatorState& s : layer.states) {
      auto& per_motion = per_state.emplace_back();
      for (int m = 0; m < s.motion_count(); ++m) per_motion.push_back(BindingOf(s.motion_clip(m)));
    }
  }
}

// States that use the same clip share one binding. channel_of_curve has one entry for each curve
// of the clip, -1 included, because Pose walks both lists with the same index.
int Animator::BindingOf(const AnimationClip* clip) {
  if (!clip) return -1;
  for (size_t i = 0; i < bindings_.size(); ++i)
    if (bindings_[i].clip == clip) return static_cast<int>(i);
  ClipBinding b;
  b.clip = clip;
  for (const AnimationCurve& curve : clip->curves) b.channel_of_curve.push_back(ChannelFor(curve));
  bindings_.push_back(std::move(b));
  return static_cast<int>(bindings_.size() - 1);
}

// Finds or makes the channel for what a curve drives. Curves of different clips that move the same
// property of the same object must get the same channel, or they would overwrite each other
// instead of blending. Gives -1 when the path finds no object or there is no material, and Pose
// skips such curves.
int Animator::ChannelFor(const AnimationCurve& curve) {
  Transform* t = transform()->Find(curve.path);
  if (!t) return -1;
  GameObject* go = t->gameObject();
  int target = -1;
  for (size_t i = 0; i < targets_.size(); ++i)
    if (targets_[i].object.get() == go) target = static_cast<int>(i);
  if (target < 0) {
    targets_.push_back(Target{Ref<GameObject>(go)});
    target = static_cast<int>(targets_.size() - 1);
  }
  Target& tg = targets_[static_cast<size_t>(target)];
  // Transform properties and the active flag have one slot per object. Colours and floats leave
  // this null and are searched for by material slot and property name, since an object can have
  // several.
  int* slot = nullptr;
  switch (curve.property) {
    case AnimProperty::Position: slot = &tg.position; break;
    case AnimProperty::Rotation: slot = &tg.rotation; break;
    case AnimProperty::Scale: slot = &tg.scale; break;
    case AnimProperty::Active: slot = &tg.active; break;
    default: break;
  }
  if (slot && *slot >= 0) return *slot;
  const std::string& property = curve.MaterialPropertyName();
  if (!slot)
    for (size_t i = 0; i < channels_.size(); ++i) {
      const Channel& c = channels_[i];
      if (c.target == target && c.property == curve.property && c.material_slot == curve.material_slot &&
          c.material_property == property)
        return static_cast<int>(i);
    }

  Channel c;
  c.property = curve.property;
  c.target = target;
  switch (curve.property) {
    case AnimProperty::Position: c.rest = Vec4(t->local_position(), 0.f); break;
    case AnimProperty::Rotation: c.rest = FromQuat(t->local_rotation()); break;
    case AnimProperty::Scale: c.rest = Vec4(t->local_scale(), 0.f); break;
    case AnimProperty::Active: c.rest = Vec4(go->active_self() ? 1.f : 0.f, 0.f, 0.f, 0.f); break;
    case AnimProperty::Color:
    case AnimProperty::Float: {
      MeshRenderer* r = go->GetComponent<MeshRenderer>();
      // The object's own copy of the material, so the change stays on it.
      Material* m = r ? r->GetMaterialInstance(curve.material_slot) : nullptr;
      if (!m) return -1;
      c.renderer = r;
      c.material_slot = curve.material_slot;
      c.material_property = property;
      c.rest = curve.property == AnimProperty::Color ? FromColor(m->GetColor(property))
                                                     : Vec4(m->GetFloat(property), 0.f, 0.f, 0.f);
      break;
    }
  }
  c.value = c.rest;
  channels_.push_back(std::move(c));
  const int index = static_cast<int>(channels_.size() - 1);
  // Recorded on the target so that the next curve for this property reuses the channel and Apply
  // can find it.
  if (slot) *slot = index;
  return index;
}

// Starts over with default parameters and states, but keeps the rest values. Bind alone would take
// the animated pose as rest: a door resting at height 0 and now lifted to 2 would get 2. The old
// channels are therefore moved aside and their rest values copied back where object, property,
// slot and name match.
void Animator::Rebind() {
  // Rest values are those of the very first pose, not of the current one.
  std::vector<Channel> old_channels = std::move(channels_);
  std::vector<Target> old_targets = std::move(targets_);
  runtime_for_ = controller;
  ResetRuntime();
  Bind();
  if (!controller) return;
  for (Channel& c : channels_) {
    const GameObject* go = targets_[static_cast<size_t>(c.target)].object.get();
    for (const Channel& o : old_channels)
      if (o.property == c.property && o.material_slot == c.material_slot &&
          o.material_property == c.material_property && old_targets[static_cast<size_t>(o.target)].object.get() == go)
        c.rest = o.rest;
  }
  // Without events, the states stay fresh and the next Evaluate can still fire those at the start
  // time.
  Pose(false);
  Apply();
}

// The order matters: the rest values must be applied while the old channels exist, because the
// next Evaluate binds again and takes what it finds in the scene as the new rest. Setting the same
// controller again does nothing, so the states play on.
void Animator::SetController(AnimatorController* c) {
  if (c == controller) return;
  // What the old controller moved goes back to rest.
  for (Channel& ch : channels_) ch.value = ch.rest;
  Apply();
  targets_.clear();
  channels_.clear();
  bindings_.clear();
  state_bindings_.clear();
  controller = c;
  runtime_ready_ = false;
  bound_ = false;
  EnsureRuntime();
}

void Animator::Awake() { EnsureRuntime(); }

void Animator::OnEnable() {
  // A set registered_in_ means already registered, so a second call changes nothing.
  if (registered_in_ || !scene()) return;
  registered_in_ = scene();
  registered_in_->GetOrAddSystem<AnimatorSystem>()->Add(this);
}

// OnDestroy calls this too; the early return makes the second call harmless. The scene is taken
// from registered_in_, the one joined in OnEnable.
void Animator::OnDisable() {
  if (!registered_in_) return;
  if (AnimatorSystem* s = registered_in_->GetSystem<AnimatorSystem>()) s->Remove(this);
  registered_in_ = nullptr;
}

void Animator::OnDestroy() { OnDisable(); }

// ---- state machines ----------------------------------------------------------------

float Animator::StateLength(const AnimatorState& s) const {
  float length = 0.f;
  // A blend tree's length is the weighted sum of its clips' lengths: 1 s at weight 0.25 and 2 s at
  // 0.75 give 1.75 s. Its clips thus share one normalised time and stay in step.
  if (s.blend) {
    const BlendTree1D& b = *s.blend;
    const float value = b.parameter_index >= 0 ? params_[static_cast<size_t>(b.parameter_index)].f : 0.f;
    float w[8];
    std::vector<float> many;
    float* weights = w;
    // Up to eight weights fit on the stack; a larger tree needs the vector.
    if (b.motions.size() > 8) {
      many.resize(b.motions.size());
      weights = many.data();
    }
    b.Weights(value, weights);
    for (size_t i = 0; i < b.motions.size(); ++i)
      if (b.motions[i].clip) length += weights[i] * b.motions[i].clip->duration();
  } else if (s.clip) {
    length = s.clip->duration();
  }
  // A still pose or an empty state counts its time in seconds.
  return length > 1e-4f ? length : 1.f;
}

float Animator::StateSpeed(const AnimatorState& s) const {
  float k = s.speed;
  if (s.speed_parameter_index >= 0) k *= params_[static_cast<size_t>(s.speed_parameter_index)].f;
  // States don't play backwards: a negative product stops the state. Event lookup relies on this,
  // as it expects the later time not to lie before the earlier one.
  return std::max(k, 0.f);
}

// All conditions must hold, and an empty list does, which lets a transition depend on its exit
// time alone. A condition whose parameter index is out of range blocks its transition.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    if (c.parameter_index < 0 || c.parameter_index >= static_cast<int>(params_.size())) return false;
    const Param& p = params_[static_cast<size_t>(c.parameter_index)];
    bool ok = false;
    switch (p.type) {
      case AnimatorParameterType::Bool:
      case AnimatorParameterType::Trigger:
        // Any mode other than IfNot tests for true; likewise any mode other than Greater means
        // less for a float.
        ok = c.mode == AnimatorConditionMode::IfNot ? !p.b : p.b;
        break;
      case AnimatorParameterType::Float:
        ok = c.mode == AnimatorConditionMode::Greater ? p.f > c.threshold : p.f < c.threshold;
        break;
      case AnimatorParameterType::Int: {
        const float v = static_cast<float>(p.i);
        switch (c.mode) {
          case AnimatorConditionMode::Greater: ok = v > c.threshold; break;
          case AnimatorConditionMode::Less: ok = v < c.threshold; break;
          // The threshold is a float, so it is rounded for whole numbers: 2.6 compares as 3.
          case AnimatorConditionMode::Equals: ok = p.i == static_cast<int>(std::lround(c.threshold)); break;
          default: ok = p.i != static_cast<int>(std::lround(c.threshold)); break;
        }
        break;
      }
    }
    if (!ok) return false;
  }
  return true;
}

namespace {
// Whether the state's normalised time met the exit time during this step:
// once for a state that holds its end, every pass for a looping one.
bool ExitReached(bool loops, float prev, float now, bool fresh, float exit) {
  // A state that holds its end stays past its exit time, so a condition that comes true later can
  // still let it leave.
  if (!loops) return now + kTimeSlack >= exit;
  // k is the pass whose exit point comes next. With exit 0.75, a step from 1.5 to 1.8 gives k = 1
  // and meets 1.75. The lower bound of 0 makes an exit time above 1 wait for that later pass.
  float k = std::max(0.f, std::ceil(prev - exit));
  // An exit point exactly at prev belonged to the step before: from 1.75 to 2 with exit 0.75, k
  // goes from 1 to 2 and 2.75 is not reached. A fresh state had no step before, so there it
  // counts.
  if (exit + k <= prev && !fresh) k += 1.f;
  return exit + k <= now + kTimeSlack;
}
}  // namespace

// Starts the first transition that is ready, judged from the newest state of the layer, and
// reports whether there was one. List order is therefore priority, with those from any state ahead
// of the state's own.
bool Animator::TryTransitions(int index) {
  const AnimatorLayer& def = controller->layers[static_cast<size_t>(index)];
  LayerRun& run = layers_[static_cast<size_t>(index)];
  if (run.playing.empty()) return false;
  // A reference into run.playing, which StartTransition changes, so both loops return right after
  // starting one.
  const Playing& cur = run.playing.back();
  const AnimatorState& state = def.states[static_cast<size_t>(cur.state)];
  auto ready = [&](const AnimatorTransition& t) {
    if (t.exit_time && !ExitReached(state.Loops(), cur.prev_time, cur.time, cur.fresh, *t.exit_time)) return false;
    return ConditionsHold(t);
  };
  for (int ti : def.any_state_transitions) {
    const AnimatorTransition& t = def.transitions[static_cast<size_t>(ti)];
    // Without this, a condition that stays true would restart the state at every step.
    if (t.to_index == cur.state && !t.can_transition_to_self) continue;
    if (!ready(t)) continue;
    StartTransition(index, t);
    return true;
  }
  // Transitions from any state may interrupt a running fade; the state's own wait until it is
  // over.
  if (run.fading) return false;
  for (int ti : def.transitions_by_source[static_cast<size_t>(cur.state)]) {
    const AnimatorTransition& t = def.transitions[static_cast<size_t>(ti)];
    if (!ready(t)) continue;
    StartTransition(index, t);
    return true;
  }
  return false;
}

// Layers are stepped in order, so a trigger used up here is already off when a later layer tests
// it in the same frame.
void Animator::StartTransition(int index, const AnimatorTransition& t) {
  // The triggers it tested are used up.
  for (const AnimatorCondition& c : t.conditions)
    if (c.parameter_index >= 0 && params_[static_cast<size_t>(c.parameter_index)].type == AnimatorParameterType::Trigger)
      params_[static_cast<size_t>(c.parameter_index)].b = false;
  StartState(index, t.to_index, t.offset, t.duration);
}

// Makes a state the newest of its layer, at once or through a fade. The newest is last in
// run.playing, and the code that fades, queries and picks transitions depends on that. A state
// already playing can be started again and then appears twice.
void Animator::StartState(int index, int state, float normalized_time, float duration) {
  LayerRun& run = layers_[static_cast<size_t>(index)];
  // Both times are equal and fresh is set, so an event exactly at the start time is met once.
  const Playing start{state, normalized_time, normalized_time, 0.f, 0.f, true};
  // No fade, or nothing to fade from: whatever played is dropped and the state takes full weight.
  if (duration <= 0.f || run.playing.empty()) {
    run.playing.assign(1, start);
    run.playing.back().weight = run.playing.back().start_weight = 1.f;
    run.fading = false;
    return;
  }
  // A fade may begin in the middle of another, so the old states fade from the weights they have
  // now, without a jump.
  for (Playing& p : run.playing) p.start_weight = p.weight;
  if (run.playing.size() >= kMaxPlaying) {
    // The faintest goes; the others share its weight.
    auto faintest = std::min_element(run.playing.begin(), run.playing.end(),
                                     [](const Playing& a, const Playing& b) { return a.weight < b.weight; });
    run.playing.erase(faintest);
    float sum = 0.f;
    for (const Playing& p : run.playing) sum += p.start_weight;
    // Keeps the sum at 1: of 0.1, 0.2, 0.3 and 0.4 the first goes, and the rest become about 0.22,
    // 0.33 and 0.44. If all were 0, they share equally.
    for (Playing& p : run.playing) p.start_weight = sum > 0.f ? p.start_weight / sum : 1.f / static_cast<float>(run.playing.size());
    for (Playing& p : run.playing) p.weight = p.start_weight;
  }
  run.playing.push_back(start);
  run.fading = true;
  run.fade_time = 0.f;
  run.fade_duration = duration;
}

// Advances times, then the fade, then looks for a transition. A state started by a fade here has
// weight 0 in this frame's pose and begins to move with the next step.
void Animator::StepLayer(int index, float dt) {
  const AnimatorLayer& def = controller->layers[static_cast<size_t>(index)];
  LayerRun& run = layers_[static_cast<size_t>(index)];
  for (Playing& p : run.playing) {
    const AnimatorState& s = def.states[static_cast<size_t>(p.state)];
    p.prev_time = p.time;
    // Time is normalised, 1 being one pass, and is not wrapped here: 0.5 s at speed 2 in a 4 s
    // state adds 0.25. States fading out keep moving too.
    p.time += dt * StateSpeed(s) / StateLength(s);
  }
  if (run.fading) {
    run.fade_time += dt;
    const float f = run.fade_duration > 0.f && run.fade_time + kTimeSlack < run.fade_duration
                        ? run.fade_time / run.fade_duration
                        : 1.f;
    // The old states share 1 - f and the new one gets f, so the weights still add up to 1. At f =
    // 0.25, an old state that began the fade at 0.6 is at 0.45.
    for (size_t i = 0; i + 1 < run.playing.size(); ++i) run.playing[i].weight = run.playing[i].start_weight * (1.f - f);
    run.playing.back().weight = f;
    if (f >= 1.f) {
      // The fade is over and the newest state alone remains, so its own transitions can already be
      // tried below.
      run.playing.erase(run.playing.begin(), run.playing.end() - 1);
      run.playing.back().weight = run.playing.back().start_weight = 1.f;
      run.fading = false;
    }
  }
  TryTransitions(index);
}

// ---- the pose ----------------------------------------------------------------------

void Animator::Pose(bool with_events) {
  // Starting from rest each time means a channel that no playing clip covers goes back to rest
  // instead of keeping its last value.
  for (Channel& c : channels_) c.value = c.rest;
  for (size_t li = 0; li < layers_.size(); ++li) {
    LayerRun& run = layers_[li];
    const AnimatorLayer& def = controller->layers[li];
    // The first layer counts in full whatever weight was set; later ones are laid over the result
    // so far.
    const float layer_weight = li == 0 ? 1.f : std::clamp(run.weight, 0.f, 1.f);
    if (layer_weight <= 0.f) continue;
    for (Channel& c : channels_) {
      c.acc = Vec4(0.f);
      c.cover = 0.f;
    }
    for (Playing& p : run.playing) {
      // A state that has just begun its fade is skipped with fresh still set, so its first events
      // wait for the next frame.
      if (p.weight <= 0.f) continue;
      const AnimatorState& s = def.states[static_cast<size_t>(p.state)];
      const int motions = s.motion_count();
      if (motions == 0) {
        if (with_events) p.fresh = false;
        continue;
      }
      blend_weights_.assign(static_cast<size_t>(motions), 1.f);
      if (s.blend) {
        const int bp = s.blend->parameter_index;
        s.blend->Weights(bp >= 0 ? params_[static_cast<size_t>(bp)].f : 0.f, blend_weights_.data());
      }
      // Events come from the strongest motion of a blend alone; otherwise walk and run mixed
      // together would each give their footsteps.
      const int heaviest = static_cast<int>(std::max_element(blend_weights_.begin(), blend_weights_.end()) -
                                            blend_weights_.begin());
      const bool loops = s.Loops();
      for (int m = 0; m < motions; ++m) {
        const float w = p.weight * blend_weights_[static_cast<size_t>(m)];
        const AnimationClip* clip = s.motion_clip(m);
        const int bi = state_bindings_[li][static_cast<size_t>(p.state)][static_cast<size_t>(m)];
        if (w <= 0.f || !clip || bi < 0) continue;
        const float len = clip->duration();
        // The shared normalised time is scaled by each clip's own length: at 0.5, a 1 s clip is
        // read at 0.5 s and a 2 s clip at 1 s.
        const float t = clip->WrapTime(p.time * len, loops);
        const ClipBinding& b = bindings_[static_cast<size_t>(bi)];
        for (size_t k = 0; k < clip->curves.size(); ++k) {
          const int ch = b.channel_of_curve[k];
          if (ch < 0) continue;
          Channel& c = channels_[static_cast<size_t>(ch)];
          Vec4 v = clip->curves[k].Evaluate(t);
          // Both signs mean the same rotation, but opposite ones would cancel in the sum, so each
          // is turned to the side of the value below.
          if (c.property == AnimProperty::Rotation && glm::dot(v, c.value) < 0.f) v = -v;
          c.acc += w * v;
          // cover adds up the weights that reached this channel; it stays below 1 when some
          // playing state has no curve for it.
          c.cover += w;
        }
        if (with_events && m == heaviest)
          clip->ForEachEventBetween(p.prev_time * len, p.time * len, p.fresh, loops, [&](const AnimationEventKey& e) {
            // Queued here and sent by Deliver after Apply, so handlers run outside these loops and
            // see the finished pose.
            pending_events_.push_back(AnimationEvent{e.name, clip, e.time});
          });
      }
      if (with_events) p.fresh = false;
    }
    for (Channel& c : channels_) {
      if (c.cover <= 0.f) continue;
      // A partly covered channel moves partly: with layer weight 0.5 and cover 0.3, it goes 0.15
      // of the way from the value below. Dividing acc by cover, or normalising it for a rotation,
      // takes the weights back out first.
      const float f = std::min(layer_weight * c.cover, 1.f);
      if (c.property == AnimProperty::Rotation) {
        const Vec4 avg = glm::normalize(c.acc);
        c.value = f >= 1.f ? avg : FromQuat(glm::slerp(ToQuat(c.value), ToQuat(avg), f));
      } else {
        c.value = glm::mix(c.value, c.acc / c.cover, f);
      }
    }
  }
}

void Animator::Apply() {
  for (const Target& tg : targets_) {
    GameObject* go = tg.object.get();
    // The object may have been destroyed since Bind.
    if (!go) continue;
    if (tg.position >= 0 || tg.rotation >= 0 || tg.scale >= 0) {
      Transform* t = go->transform();
      // Parts without a channel are filled in from the transform, since SetLocalPose takes all
      // three. Unchanged poses are not written.
      const Vec3 p = tg.position >= 0 ? Vec3(channels_[static_cast<size_t>(tg.position)].value) : t->local_position();
      const Quat q = tg.rotation >= 0 ? ToQuat(channels_[static_cast<size_t>(tg.rotation)].value) : t->local_rotation();
      const Vec3 s = tg.scale >= 0 ? Vec3(channels_[static_cast<size_t>(tg.scale)].value) : t->local_scale();
      if (!Near(p, t->local_position()) || !Near(q, t->local_rotation()) || !Near(s, t->local_scale()))
        t->SetLocalPose(p, q, s);
    }
    if (tg.active >= 0) {
      // The flag is blended like a number, so it switches when the mix crosses one half.
      const bool on = channels_[static_cast<size_t>(tg.active)].value.x >= 0.5f;
      if (on != go->active_self()) go->SetActive(on);
    }
  }
  for (const Channel& c : channels_) {
    if (c.property != AnimProperty::Color && c.property != AnimProperty::Float) continue;
    MeshRenderer* r = c.renderer.get();
    // Fetched again on each call rather than kept, and skipped if the renderer or material is
    // gone.
    Material* m = r ? r->GetMaterialInstance(c.material_slot) : nullptr;
    if (!m) continue;
    if (c.property == AnimProperty::Color) {
      const Color color{c.value.x, c.value.y, c.value.z, c.value.w};
      if (!(m->GetColor(c.material_property) == color)) m->SetColor(c.material_property, color);
    } else if (m->GetFloat(c.material_property) != c.value.x) {
      m->SetFloat(c.material_property, c.value.x);
    }
  }
}

void Animator::Deliver() {
  if (pending_events_.empty()) return;
  std::vector<AnimationEvent> events;
  // Taken out before any handler runs, so events queued meanwhile don't change the list being
  // walked.
  events.swap(pending_events_);
  GameObject* go = gameObject();
  for (const AnimationEvent& e : events) {
    // By index: a receiver may add components.
    for (size_t i = 0; i < go->components().size(); ++i) {
      Component* c = go->components()[i].get();
      // Checked per event and component, so a receiver disabled by an earlier event gets no more
      // of them.
      if (!c->IsActiveAndEnabled()) continue;
      if (auto* r = dynamic_cast<AnimationEventReceiver*>(c)) r->OnAnimationEvent(e);
    }
    onAnimationEvent.Raise(e);
  }
}

// Binding waits until here, so rest values are those in the scene at the first evaluation, not at
// Awake. The steps must stay in this order: the pose needs the new times and weights, and events
// go out last, once the pose is in the scene.
void Animator::Evaluate(float dt) {
  EnsureRuntime();
  if (!controller) return;
  if (!bound_) Bind();
  dt *= std::max(speed, 0.f);
  for (int i = 0; i < static_cast<int>(layers_.size()); ++i) StepLayer(i, dt);
  Pose(true);
  Apply();
  Deliver();
}

// ---- queries ---------------------------------------------------------------------

namespace {
// During a cross-fade the state being left counts as current: the one with
// the most weight among those fading out.
template <class Run>
int CurrentIndex(const Run& run) {
  if (run.playing.empty()) return -1;
  // The newest state is last; without a fade it is the current one.
  if (!run.fading || run.playing.size() < 2) return static_cast<int>(run.playing.size() - 1);
  int best = 0;
  // The last entry is left out because it is the state fading in. start_weight is fixed during a
  // fade, so the answer doesn't change halfway; outgoing weights of 0.2, 0.5 and 0.3 give index 1.
  for (size_t i = 1; i + 1 < run.playing.size(); ++i)
    if (run.playing[i].start_weight >= run.playing[static_cast<size_t>(best)].start_weight) best = static_cast<int>(i);
  return best;
}
}  // namespace

const std::string& Animator::GetCurrentStateName(int layer) const {
  if (!controller || layer < 0 || layer >= layer_count()) return kNone;
  const LayerRun& run = layers_[static_cast<size_t>(layer)];
  const int i = CurrentIndex(run);
  if (i < 0) return kNone;
  return controller->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(run.playing[static_cast<size_t>(i)].state)].name;
}

const std::string& Animator::GetNextStateName(int layer) const {
  if (!controller || layer < 0 || layer >= layer_count()) return kNone;
  const LayerRun& run = layers_[static_cast<size_t>(layer)];
  // Outside a fade there is no next state, so the name is empty.
  if (!run.fading || run.playing.empty()) return kNone;
  return controller->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(run.playing.back().state)].name;
}

// Not wrapped for a looping state: 2.5 means halfway through the third pass.
float Animator::GetCurrentStateNormalizedTime(int layer) const {
  if (!controller || layer < 0 || layer >= layer_count()) return 0.f;
  const LayerRun& run = layers_[static_cast<size_t>(layer)];
  const int i = CurrentIndex(run);
  return i < 0 ? 0.f : run.playing[static_cast<size_t>(i)].time;
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < layer_count() && layers_[static_cast<size_t>(layer)].fading;
}

float Animator::GetLayerWeight(int layer) const {
  if (layer < 0 || layer >= layer_count()) return 0.f;
  return layer == 0 ? 1.f : layers_[static_cast<size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
  EnsureRuntime();
  // Calls for layer 0 or for a layer that doesn't exist are ignored.
  if (layer > 0 && layer < layer_count()) layers_[static_cast<size_t>(layer)].weight = std::clamp(weight, 0.f, 1.f);
}

std::vector<std::pair<std::string, float>> Animator::GetStateWeights(int layer) const {
  std::vector<std::pair<std::string, float>> out;
  if (!controller || layer < 0 || layer >= layer_count()) return out;
  const AnimatorLayer& def = controller->layers[static_cast<size_t>(layer)];
  for (const Playing& p : layers_[static_cast<size_t>(layer)].playing)
    out.emplace_back(def.states[static_cast<size_t>(p.state)].name, p.weight);
  return out;
}

// Cuts to the state without a fade, restarting it if it is already playing. Conditions are not
// tested and triggers stay set. False if the layer or state is not found.
bool Animator::Play(std::string_view state, int layer, float normalized_time) {
  EnsureRuntime();
  if (!controller || layer < 0 || layer >= layer_count()) return false;
  const int s = controller->layers[static_cast<size_t>(layer)].FindState(state);
  if (s < 0) return false;
  StartState(layer, s, normalized_time, 0.f);
  return true;
}

// Like Play, but fades in from the state's start; a duration of 0 or less cuts at once.
bool Animator::CrossFade(std::string_view state, float duration, int layer) {
  EnsureRuntime();
  if (!controller || layer < 0 || layer >= layer_count()) return false;
  const int s = controller->layers[static_cast<size_t>(layer)].FindState(state);
  if (s < 0) return false;
  StartState(layer, s, 0.f, duration);
  return true;
}

// Built from the const queries, so taking a snapshot neither sets up the runtime nor moves
// anything.
Json Animator::DebugState() const {
  Json j = Json::object();
  j["controller"] = controller ? controller->name : "";
  Json layers = Json::array();
  for (int i = 0; i < layer_count(); ++i) {
    Json l;
    l["name"] = controller->layers[static_cast<size_t>(i)].name;
    l["state"] = GetCurrentStateName(i);
    l["normalized_time"] = GetCurrentStateNormalizedTime(i);
    if (IsInTransition(i)) l["next"] = GetNextStateName(i);
    l["weight"] = GetLayerWeight(i);
    layers.push_back(std::move(l));
  }
  j["layers"] = std::move(layers);
  Json params = Json::object();
  if (controller)
    for (size_t i = 0; i < params_.size() && i < controller->parameters.size(); ++i) {
      const Param& p = params_[i];
      // Parameters are keyed by name, with values taken by index from params_; triggers appear as
      // true or false like bools.
      Json& v = params[controller->parameters[i].name];
      switch (p.type) {
        case AnimatorParameterType::Float: v = p.f; break;
        case AnimatorParameterType::Int: v = p.i; break;
        default: v = p.b; break;
      }
    }
  j["parameters"] = std::move(params);
  return j;
}

}  // namespace engine
