#pragma once
// Keyframed curves on the objects below an animated one, and named events at
// times. As content:
//
//   {"kind": "AnimationClip", "name": "player_walk", "length": 1, "loop": true,
//    "curves": [{"path": "Rig/Hips/LegLeft", "property": "rotation",
//                "times": [0, 0.5, 1], "values": [[-35, 0, 0], [35, 0, 0], [-35, 0, 0]]}],
//    "events": [{"time": 0.5, "name": "Footstep"}]}
//
// `path` is relative to the object that carries the Animator ("" is that
// object). Properties and their values: "position" [x, y, z]; "rotation"
// (Euler degrees, or a quaternion [x, y, z, w]); "scale" ([x, y, z] or one
// number); "active" (true or false, always stepped); "color" (a material
// colour of the object's MeshRenderer, `material_property` "_Color" unless
// named) and "float" (a material float named by `material_property`), both
// on the renderer's slot `material_slot`. Keys interpolate "Linear" or
// "Step"; rotations turn the shorter way from key to key. Without `length`
// the clip lasts until its last key or event.

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/Asset.h"
// Curves keep their keys in content form, and QuietCheck holds a reader context.
#include "engine/content/Serialize.h"
#include "engine/core/Math.h"

namespace engine {

// Where content made in code is checked: no report, problems are dropped.
struct QuietCheck {
  ReadContext ctx;
  std::string base;
  JsonPath at{base};
};

enum class AnimProperty { Position = 0, Rotation = 1, Scale = 2, Active = 3, Color = 4, Float = 5 };
KESTRIN_ENUM_NAMES(AnimProperty, {"position", 0}, {"rotation", 1}, {"scale", 2}, {"active", 3}, {"color", 4},
                   {"float", 5})

enum class AnimInterpolation { Linear = 0, Step = 1 };
KESTRIN_ENUM_NAMES(AnimInterpolation, {"Linear", 0}, {"Step", 1})

struct AnimationCurve {
  std::string path;
  AnimProperty property = AnimProperty::Position;
  std::string material_property;  // "color": "_Color" when empty
  int material_slot = 0;
  AnimInterpolation interpolation = AnimInterpolation::Linear;
  std::vector<float> times;  // seconds, increasing
  std::vector<Json> values;  // content form, one per time

  template <class V>
  void Fields(V& v) {
    v("path", path);
    v("property", property);
    v("material_property", material_property);
    v("material_slot", material_slot);
    v("interpolation", interpolation);
    v("times", times);
    v("values", values);
  }

  // One value per time: position and scale xyz, rotation as a quaternion
  // (x, y, z, w), colour rgba, active (0 or 1) and float in x.
  std::vector<Vec4> keys;

  // The curve's value at a clip time (held before the first key and after the last).
  Vec4 Evaluate(float time) const;
  // The material property a colour or float curve drives.
  const std::string& MaterialPropertyName() const;
};

struct AnimationEventKey {
  float time = 0.f;
  std::string name;

  template <class V>
  void Fields(V& v) {
    v("time", time);
    v("name", name);
  }
};

class AnimationClip : public Asset {
  KESTRIN_REFLECT(AnimationClip)

 public:
  std::optional<float> length;  // seconds; none: up to the last key or event
  bool loop = true;             // else the clip holds its last pose
  std::vector<AnimationCurve> curves;
  std::vector<AnimationEventKey> events;

  template <class V>
  void Fields(V& v) {
    Asset::Fields(v);
    if constexpr (std::is_same_v<V, JsonWriter>) SyncContentFields();
    v("length", length);
    v("loop", loop);
    v("curves", curves);
    v("events", events);
  }
  void Load(const Json& j, ReadContext& ctx, const JsonPath& at) override;

  // Clips made in code (model import, tests): keys as in AnimationCurve::keys.
  AnimationCurve& AddCurve(std::string path, AnimProperty property, std::vector<float> times, std::vector<Vec4> keys,
                           AnimInterpolation interpolation = AnimInterpolation::Linear);
  void AddEvent(float time, std::string name);

  // Seconds of one pass.
  float duration() const { return duration_; }
  // The time inside the clip `seconds` after its start: wrapped when it
  // loops (or when `loop` says so), else held at the end.
  float WrapTime(float seconds) const { return WrapTime(seconds, loop); }
  float WrapTime(float seconds, bool looping) const;

  // Calls f(event) for every pass over an event between two play times
  // (seconds since the start, not wrapped): times in (from, to], or
  // [from, to] when include_from. A looping play meets each event once per
  // pass, so a long frame can meet one several times.
  template <class F>
  void ForEachEventBetween(float from, float to, bool include_from, bool looping, F&& f) const {
    if (events.empty() || to < from) return;
    const float len = duration();
    for (const AnimationEventKey& e : events) {
      if (!looping || len <= 0.f) {
        if ((include_from ? e.time >= from : e.time > from) && e.time <= to) f(e);
        continue;
      }
      // Passes k with from < e.time + k * len <= to.
      long long k = static_cast<long long>(std::floor((from - e.time) / len));
      for (int guard = 0; guard < kMaxPassesPerCall; ++k) {
        const float at = e.time + static_cast<float>(k) * len;
        if (at > to) break;
        if (at > from || (include_from && at >= from)) {
          f(e);
          ++guard;
        }
      }
    }
  }

  // Checks the keys and events and fills AnimationCurve::keys; problems go
  // to the context's report. False on an error.
  bool Prepare(ReadContext& ctx, const JsonPath& at);
  bool Prepare();  // for clips made in code: problems are dropped

 private:
  static constexpr int kMaxPassesPerCall = 16;
  void SyncContentFields();
  void UpdateDuration();
  float duration_ = 0.f;
};

}  // namespace engine
