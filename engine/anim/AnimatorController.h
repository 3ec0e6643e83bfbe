#pragma once
// The state machines an Animator runs, as content:
//
//   {"kind": "AnimatorController", "name": "player_anim",
//    "parameters": [{"name": "Move", "type": "Bool"}, {"name": "Death", "type": "Trigger"},
//                   {"name": "MoveZ", "type": "Float", "default": 0}],
//    "layers": [{"name": "Base", "default_state": "Idle",
//      "states": [{"name": "Idle", "clip": "player_idle"},
//                 {"name": "Walk", "blend": {"parameter": "MoveZ",
//                   "motions": [{"clip": "player_idle", "threshold": 0}, {"clip": "player_walk", "threshold": 1}]}},
//                 {"name": "Dead", "clip": "player_death", "loop": false}],
//      "transitions": [
//        {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Move", "mode": "If"}], "duration": 0.15},
//        {"from": "AnyState", "to": "Dead", "conditions": [{"parameter": "Death", "mode": "If"}]}]}]}
//
// A state plays a clip, a 1-D blend of clips by a float parameter, or
// nothing; `speed` (times an optional float `speed_parameter`) scales its
// time and `loop` overrides its clip's. A transition fires when all its
// conditions hold and, with an `exit_time`, once the state's normalised
// time reaches it (every pass, for a looping state); it cross-fades over
// `duration` seconds into the target started at `offset` (normalised). The
// source "AnyState" is checked first, even during a cross-fade. Condition
// modes: Bool If/IfNot, Trigger If, Float Greater/Less, Int
// Greater/Less/Equals/NotEqual. Layers after the first override what their
// clips animate, by their `weight`.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/content/Asset.h"

namespace engine {

enum class AnimatorParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };
KESTRIN_ENUM_NAMES(AnimatorParameterType, {"Float", 1}, {"Int", 3}, {"Bool", 4}, {"Trigger", 9})

enum class AnimatorConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };
KESTRIN_ENUM_NAMES(AnimatorConditionMode, {"If", 1}, {"IfNot", 2}, {"Greater", 3}, {"Less", 4}, {"Equals", 6},
                   {"NotEqual", 7})

// "a Bool", "an Int": a type's name for messages.
inline std::string WithArticle(AnimatorParameterType type) {
  return (type == AnimatorParameterType::Int ? "an " : "a ") + std::string(EnumName(type));
}

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  Json default_value;  // a number, or true/false; none: 0 / false

  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("type", type);
    v("default", default_value);
  }
  float DefaultNumber() const { return default_value.is_number() ? default_value.get<float>() : 0.f; }
  bool DefaultBool() const { return default_value.is_boolean() && default_value.get<bool>(); }
};

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0.f;

  template <class V>
  void Fields(V& v) {
    v("parameter", parameter);
    v("mode", mode);
    v("threshold", threshold);
  }
  int parameter_index = -1;
};

struct BlendMotion {
  AnimationClip* clip = nullptr;
  float threshold = 0.f;

  template <class V>
  void Fields(V& v) {
    v("clip", clip);
    v("threshold", threshold);
  }
};

struct BlendTree1D {
  std::string parameter;
  std::vector<BlendMotion> motions;  // by increasing threshold

  template <class V>
  void Fields(V& v) {
    v("parameter", parameter);
    v("motions", motions);
  }
  int parameter_index = -1;

  // Weights of the motions for a parameter value: the two motions around it
  // share 1 by distance; outside the thresholds the nearest end takes it all.
  void Weights(float value, float* out) const;
};

struct AnimatorState {
  std::string name;
  AnimationClip* clip = nullptr;
  std::optional<BlendTree1D> blend;
  float speed = 1.f;
  std::string speed_parameter;  // a Float multiplying `speed`
  std::optional<bool> loop;     // none: the clip's own

  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("clip", clip);
    v("blend", blend);
    v("speed", speed);
    v("speed_parameter", speed_parameter);
    v("loop", loop);
  }
  int speed_parameter_index = -1;

  bool Loops() const;
  // Clips played, one per blend motion (or the single clip); empty for an empty state.
  int motion_count() const;
  const AnimationClip* motion_clip(int i) const;
};

struct AnimatorTransition {
  std::string from;  // a state, or "AnyState"
  std::string to;
  std::vector<AnimatorCondition> conditions;
  std::optional<float> exit_time;  // normalised time of the source
  float duration = 0.1f;           // cross-fade, seconds
  float offset = 0.f;              // normalised start time of the target
  bool can_transition_to_self = false;  // AnyState transitions only

  template <class V>
  void Fields(V& v) {
    v("from", from);
    v("to", to);
    v("conditions", conditions);
    v("exit_time", exit_time);
    v("duration", duration);
    v("offset", offset);
    v("can_transition_to_self", can_transition_to_self);
  }
  int from_index = -1;  // -1: any state
  int to_index = -1;
};

struct AnimatorLayer {
  std::string name;
  float weight = 1.f;  // the first layer always counts fully
  std::string default_state;  // none: the first state
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;

  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("weight", weight);
    v("default_state", default_state);
    v("states", states);
    v("transitions", transitions);
  }
  int default_index = 0;
  std::vector<int> any_state_transitions;               // indices into transitions, in order
  std::vector<std::vector<int>> transitions_by_source;  // per state

  int FindState(std::string_view state) const;  // -1 when absent
};

class AnimatorController : public Asset {
  KESTRIN_REFLECT(AnimatorController)

 public:
  static constexpr const char* kAnyState = "AnyState";

  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;

  template <class V>
  void Fields(V& v) {
    Asset::Fields(v);
    v("parameters", parameters);
    v("layers", layers);
  }
  void Load(const Json& j, ReadContext& ctx, const JsonPath& at) override;
  // Checks the machines and finds what names refer to; controllers made in
  // code call Prepare() once filled in. False on a problem, which goes to
  // the context's report.
  bool Prepare(ReadContext& ctx, const JsonPath& at);
  bool Prepare();

  int FindParameter(std::string_view parameter) const;  // -1 when absent

  // A problem named once per parameter name, however often it is met.
  bool FirstComplaint(std::string_view parameter) const { return complained_.emplace(parameter).second; }

 private:
  mutable std::set<std::string, std::less<>> complained_;
};

}  // namespace engine
