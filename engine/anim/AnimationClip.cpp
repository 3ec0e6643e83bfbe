/*
 * Turns the curves and events of an animation clip into checked keys and samples them at a given
 * time. Load reads the JSON fields and hands over to Prepare, which converts each curve's values
 * into keys, reports what does not fit, sorts the events and sets the duration; SyncContentFields
 * goes back from keys to values. Clips can also be built in code with AddCurve and AddEvent, which
 * update the duration themselves. Whatever the property, a key is held in a Vec4, and Evaluate
 * relies on key times that increase.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

#include "engine/content/Serialize.h"
#include "engine/core/Color.h"
#include "engine/core/Strings.h"

namespace engine {

KESTRIN_REFLECT_IMPL(AnimationClip)

namespace {

// A named object and not a literal in place, because MaterialPropertyName returns a reference to
// it.
const std::string kColorProperty = "_Color";

// The quaternion constructor takes w first, while keys hold x, y, z, w.
Quat ToQuat(const Vec4& v) { return Quat(v.w, v.x, v.y, v.z); }
Vec4 FromQuat(const Quat& q) { return Vec4(q.x, q.y, q.z, q.w); }

// Without a report this is 0 both before and after a read, so comparing counts shows a failure
// only when there is a report.
int ErrorCount(const ReadContext* ctx) { return ctx && ctx->report ? ctx->report->error_count() : 0; }

// Reads one key value of a property; false (reported) when it does not fit.
bool ReadKey(AnimProperty property, const Json& j, Vec4& out, ReadContext& ctx, const JsonPath& at) {
  const int before = ErrorCount(&ctx);
  switch (property) {
    case AnimProperty::Position: {
      Vec3 p(0.f);
      Serde<Vec3>::Read(j, p, ctx, at);
      out = Vec4(p, 0.f);
      break;
    }
    case AnimProperty::Scale: {
      Vec3 s(1.f);
      // A single number scales all axes alike: 2 becomes (2, 2, 2).
      if (j.is_number())
        s = Vec3(j.get<float>());
      else
        Serde<Vec3>::Read(j, s, ctx, at);
      out = Vec4(s, 0.f);
      break;
    }
    case AnimProperty::Rotation: {
      Quat q = QuatIdentity();
      Serde<Quat>::Read(j, q, ctx, at);
      out = FromQuat(q);
      break;
    }
    case AnimProperty::Active: {
      bool b = false;
      Serde<bool>::Read(j, b, ctx, at);
      out = Vec4(b ? 1.f : 0.f, 0.f, 0.f, 0.f);
      break;
    }
    case AnimProperty::Color: {
      Color c = Color::White();
      Serde<Color>::Read(j, c, ctx, at);
      out = Vec4(c.r, c.g, c.b, c.a);
      break;
    }
    case AnimProperty::Float: {
      float f = 0.f;
      Serde<float>::Read(j, f, ctx, at);
      out = Vec4(f, 0.f, 0.f, 0.f);
      break;
    }
  }
  return ErrorCount(&ctx) == before;
}

// The reverse of ReadKey, except that a uniform scale comes out as three numbers.
Json WriteKey(AnimProperty property, const Vec4& v) {
  switch (property) {
    case AnimProperty::Rotation:
    case AnimProperty::Color:
      return Json::array({v.x, v.y, v.z, v.w});
    case AnimProperty::Active:
      return v.x >= 0.5f;
    case AnimProperty::Float:
      return v.x;
    default:
      return Json::array({v.x, v.y, v.z});
  }
}

}  // namespace

Vec4 AnimationCurve::Evaluate(float time) const {
  // The shorter of the two lists sets the limit, so a curve with unequal lists is never read past
  // its end.
  const size_t n = std::min(times.size(), keys.size());
  if (n == 0) return Vec4(0.f);
  if (n == 1 || time <= times[0]) return keys[0];
  if (time >= times[n - 1]) return keys[n - 1];
  // Finds the first key later than the time and steps back one. With times 0, 1, 2 and a time of
  // 1.5 that is key 1, and the blend is 0.5. The returns above guarantee a key on both sides.
  const size_t i = static_cast<size_t>(std::upper_bound(times.begin(), times.begin() + static_cast<long>(n), time) -
                                       times.begin()) - 1;
  // On and off cannot be blended, so such a curve holds its last key even when set to interpolate.
  if (interpolation == AnimInterpolation::Step || property == AnimProperty::Active) return keys[i];
  const float span = times[i + 1] - times[i];
  const float f = span > 0.f ? (time - times[i]) / span : 1.f;
  if (property == AnimProperty::Rotation) return FromQuat(glm::slerp(ToQuat(keys[i]), ToQuat(keys[i + 1]), f));
  return glm::mix(keys[i], keys[i + 1], f);
}

const std::string& AnimationCurve::MaterialPropertyName() const {
  return material_property.empty() && property == AnimProperty::Color ? kColorProperty : material_property;
}

void AnimationClip::Load(const Json& j, ReadContext& ctx, const JsonPath& at) {
  Asset::Load(j, ctx, at);
  Prepare(ctx, at);
}

// For clips that are not being loaded: the checks run against a local context, and the caller gets
// only the result.
bool AnimationClip::Prepare() {
  QuietCheck q;
  return Prepare(q.ctx, q.at);
}

// Carries on after an error so that one load reports as many problems as possible. Values, when
// present, replace the keys; a curve without them, such as one from AddCurve, keeps its own.
bool AnimationClip::Prepare(ReadContext& c, const JsonPath& base) {
  const int before = ErrorCount(&c);
  const JsonPath curves_at(base, "curves");
  for (size_t i = 0; i < curves.size(); ++i) {
    AnimationCurve& curve = curves[i];
    const JsonPath cat(curves_at, i);
    const JsonPath times_at(cat, "times");
    if (!curve.values.empty()) {
      curve.keys.assign(curve.values.size(), Vec4(0.f));
      const JsonPath values_at(cat, "values");
      for (size_t k = 0; k < curve.values.size(); ++k) {
        const JsonPath vat(values_at, k);
        ReadKey(curve.property, curve.values[k], curve.keys[k], c, vat);
      }
    }
    if (curve.times.empty()) {
      c.Error(times_at, "a curve needs at least one key");
      continue;
    }
    // The checks below pair times with keys, so a curve with unequal counts goes no further.
    if (curve.times.size() != curve.keys.size()) {
      c.Error(JsonPath(cat, "values"), "expected " + std::to_string(curve.times.size()) + " values, one per time, got " +
                                           std::to_string(curve.keys.size()));
      continue;
    }
    // Equal times count as an error too: with 0, 0.5, 0.5 the third key is reported.
    for (size_t k = 0; k < curve.times.size(); ++k) {
      const JsonPath tat(times_at, k);
      if (curve.times[k] < 0.f)
        c.Error(tat, "key times cannot be negative");
      else if (k > 0 && curve.times[k] <= curve.times[k - 1])
        c.Error(tat, "key times must increase");
    }
    if (curve.material_slot < 0) c.Error(JsonPath(cat, "material_slot"), "a material slot cannot be negative");
    if (curve.property == AnimProperty::Float && curve.material_property.empty())
      c.Error(JsonPath(cat, "material_property"), "a float curve names its material property");
    // Each key on the same side as the one before, so slerp takes the short way.
    if (curve.property == AnimProperty::Rotation)
      for (size_t k = 1; k < curve.keys.size(); ++k)
        if (glm::dot(curve.keys[k], curve.keys[k - 1]) < 0.f) curve.keys[k] = -curve.keys[k];
  }
  const JsonPath events_at(base, "events");
  for (size_t i = 0; i < events.size(); ++i) {
    const JsonPath eat(events_at, i);
    if (events[i].name.empty()) c.Error(JsonPath(eat, "name"), "an event needs a name");
    if (events[i].time < 0.f) c.Error(JsonPath(eat, "time"), "event times cannot be negative");
  }
  if (length && *length < 0.f) c.Error(JsonPath(base, "length"), "a length cannot be negative");
  // Stable, so events at the same time keep their order from the file.
  std::stable_sort(events.begin(), events.end(),
                   [](const AnimationEventKey& a, const AnimationEventKey& b) { return a.time < b.time; });
  // Has to precede the check below, which compares against the duration.
  UpdateDuration();
  // Without a set length the duration already reaches the last event, so only a set one can cut
  // events off. The small margin absorbs rounding.
  if (length)
    for (size_t i = 0; i < events.size(); ++i)
      if (events[i].time > duration_ + 1e-5f)
        c.Error(JsonPath(events_at, i), "the event at " + FormatFloat(events[i].time) +
                                            " s comes after the clip's end (" + FormatFloat(duration_) + " s)");
  return ErrorCount(&c) == before;
}

// A set length wins, even over longer curves. Otherwise the clip ends at its latest key or event:
// a curve ending at 1.2 s and an event at 1.5 s give 1.5 s.
void AnimationClip::UpdateDuration() {
  if (length) {
    duration_ = std::max(*length, 0.f);
    return;
  }
  float end = 0.f;
  for (const AnimationCurve& c : curves)
    if (!c.times.empty()) end = std::max(end, c.times.back());
  for (const AnimationEventKey& e : events) end = std::max(end, e.time);
  duration_ = end;
}

// Neither times nor keys are checked here; the caller must pass increasing times, one per key.
// Rotations get the same sign change as in Prepare, since q and -q are the same rotation. Do not
// hold the returned reference across another AddCurve, which may move the curves.
AnimationCurve& AnimationClip::AddCurve(std::string path, AnimProperty property, std::vector<float> times,
                                        std::vector<Vec4> keys, AnimInterpolation interpolation) {
  AnimationCurve& c = curves.emplace_back();
  c.path = std::move(path);
  c.property = property;
  c.interpolation = interpolation;
  c.times = std::move(times);
  c.keys = std::move(keys);
  if (property == AnimProperty::Rotation)
    for (size_t k = 1; k < c.keys.size(); ++k)
      if (glm::dot(c.keys[k], c.keys[k - 1]) < 0.f) c.keys[k] = -c.keys[k];
  UpdateDuration();
  return c;
}

void AnimationClip::AddEvent(float time, std::string name) {
  AnimationEventKey e{time, std::move(name)};
  // Inserts behind events of the same time, so they stay in the order they were added. The list
  // must already be sorted.
  auto at = std::upper_bound(events.begin(), events.end(), e,
                             [](const AnimationEventKey& a, const AnimationEventKey& b) { return a.time < b.time; });
  events.insert(at, std::move(e));
  UpdateDuration();
}

// For a 2 s clip that loops, 5 becomes 1 and -0.5 becomes 1.5, as fmod keeps the sign and the last
// line corrects it. The end itself wraps to 0 when looping and stays 2 when not.
float AnimationClip::WrapTime(float seconds, bool looping) const {
  if (duration_ <= 0.f) return 0.f;
  if (!looping) return std::clamp(seconds, 0.f, duration_);
  float t = std::fmod(seconds, duration_);
  return t < 0.f ? t + duration_ : t;
}

// Rebuilds values in full from the keys, so that changes made to keys in code are in the fields
// that Prepare reads.
void AnimationClip::SyncContentFields() {
  for (AnimationCurve& c : curves) {
    c.values.clear();
    for (const Vec4& k : c.keys) c.values.push_back(WriteKey(c.property, k));
  }
}

}  // namespace engine
