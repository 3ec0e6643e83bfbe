/*
 * Checks a loaded or hand-built controller and turns the names in it into indices. Load fills the
 * fields first and then runs Prepare, which goes through the parameters, then each layer's states,
 * then its transitions, because the later checks look names up in the earlier lists. A problem is
 * reported and the walk goes on, so one pass can name several. The lookups on states and blends
 * say what is played and in what shares, relying on the threshold order that Prepare checks.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include "engine/content/Serialize.h"

namespace engine {

KESTRIN_REFLECT_IMPL(AnimatorController)

namespace {

// Callers compare two of these counts to learn whether the steps between them found a problem.
int ErrorCount(const ReadContext& ctx) { return ctx.report ? ctx.report->error_count() : 0; }

// ModesOf must list the same modes, since it words the message shown when this returns false.
bool ModeFits(AnimatorParameterType type, AnimatorConditionMode mode) {
  using M = AnimatorConditionMode;
  switch (type) {
    case AnimatorParameterType::Bool: return mode == M::If || mode == M::IfNot;
    case AnimatorParameterType::Trigger: return mode == M::If;
    case AnimatorParameterType::Float: return mode == M::Greater || mode == M::Less;
    case AnimatorParameterType::Int:
      return mode == M::Greater || mode == M::Less || mode == M::Equals || mode == M::NotEqual;
  }
  return false;
}

const char* ModesOf(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Bool: return "If or IfNot";
    case AnimatorParameterType::Trigger: return "If";
    case AnimatorParameterType::Float: return "Greater or Less";
    case AnimatorParameterType::Int: return "Greater, Less, Equals or NotEqual";
  }
  return "";
}

}  // namespace

// The caller provides room for motions.size() floats in out. With thresholds 0, 1 and 3, a value
// of 2 falls in the second gap: f = (2 - 1) / (3 - 1) = 0.5, so out becomes 0, 0.5, 0.5.
void BlendTree1D::Weights(float value, float* out) const {
  const size_t n = motions.size();
  // Clearing everything first lets each exit below write just the one or two weights that are not
  // 0.
  for (size_t i = 0; i < n; ++i) out[i] = 0.f;
  if (n == 0) return;
  if (value <= motions.front().threshold) {
    out[0] = 1.f;
    return;
  }
  if (value >= motions.back().threshold) {
    out[n - 1] = 1.f;
    return;
  }
  for (size_t i = 0; i + 1 < n; ++i) {
    const float a = motions[i].threshold, b = motions[i + 1].threshold;
    if (value >= a && value <= b) {
      // Two equal thresholds would divide by zero, so the lower motion takes it all.
      const float f = b > a ? (value - a) / (b - a) : 0.f;
      out[i] = 1.f - f;
      out[i + 1] = f;
      return;
    }
  }
}

// The state's own setting wins, then the first motion of a blend, then the single clip. A blend
// whose first motion is missing or has no clip counts as looping, while a state with nothing to
// play does not.
bool AnimatorState::Loops() const {
  if (loop) return *loop;
  if (blend) return blend->motions.empty() || !blend->motions.front().clip || blend->motions.front().clip->loop;
  return clip ? clip->loop : false;
}

int AnimatorState::motion_count() const {
  if (blend) return static_cast<int>(blend->motions.size());
  return clip ? 1 : 0;
}

// For a blend, i must lie below motion_count(), as it is not checked here; for a single clip it is
// ignored. The result can be null.
const AnimationClip* AnimatorState::motion_clip(int i) const {
  if (blend) return blend->motions[static_cast<size_t>(i)].clip;
  return clip;
}

int AnimatorLayer::FindState(std::string_view state) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == state) return static_cast<int>(i);
  return -1;
}

// The first match wins, and Prepare uses that to detect duplicate names.
int AnimatorController::FindParameter(std::string_view parameter) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == parameter) return static_cast<int>(i);
  return -1;
}

void AnimatorController::Load(const Json& j, ReadContext& ctx, const JsonPath& at) {
  Asset::Load(j, ctx, at);
  Prepare(ctx, at);
  // Clip names resolve later; a motion that names none is wrong already.
  for (size_t li = 0; li < layers.size(); ++li)
    for (size_t si = 0; si < layers[li].states.size(); ++si) {
      // The parsed positions li, si and m also index the raw JSON below, so both must keep the
      // same order.
      const AnimatorState& s = layers[li].states[si];
      if (!s.blend) continue;
      for (size_t m = 0; m < s.blend->motions.size(); ++m) {
        const Json& motion = j["layers"][li]["states"][si]["blend"]["motions"][m];
        // Any "clip" entry passes here, whatever its value, because this only looks for the key.
        if (motion.is_object() && !motion.contains("clip") && ctx.report)
          ctx.report->Error(ctx.file,
                            at.str() + "/layers/" + std::to_string(li) + "/states/" + std::to_string(si) +
                                "/blend/motions/" + std::to_string(m),
                            "a motion needs a clip");
      }
    }
}

// Runs the same checks with a local context, so the caller learns only whether they passed.
bool AnimatorController::Prepare() {
  QuietCheck q;
  return Prepare(q.ctx, q.at);
}

// Can be run again, and must be after parameters, states or transitions change, since the stored
// indices are positions in those lists.
bool AnimatorController::Prepare(ReadContext& ctx, const JsonPath& base) {
  // The report may already hold errors from reading the fields; only the growth from here on
  // decides the result.
  const int before = ErrorCount(ctx);

  const JsonPath params_at(base, "parameters");
  for (size_t i = 0; i < parameters.size(); ++i) {
    const AnimatorParameter& p = parameters[i];
    const JsonPath pat(params_at, i);
    if (p.name.empty()) {
      ctx.Error(JsonPath(pat, "name"), "a parameter needs a name");
      continue;
    }
    // With names A, B, A, the lookup for position 2 returns 0, and the mismatch reveals the
    // duplicate.
    if (FindParameter(p.name) != static_cast<int>(i))
      ctx.Error(JsonPath(pat, "name"), "a parameter named \"" + p.name + "\" comes earlier");
    const Json& d = p.default_value;
    // No default fits every type, and a Trigger accepts nothing else.
    const bool fits = d.is_null() ||
                      ((p.type == AnimatorParameterType::Float || p.type == AnimatorParameterType::Int) &&
                       d.is_number()) ||
                      (p.type == AnimatorParameterType::Bool && d.is_boolean());
    if (!fits)
      ctx.Error(JsonPath(pat, "default"), "does not fit " + WithArticle(p.type) + " parameter: " + DescribeJson(d));
  }

  // Names a parameter of the wanted types, or says what is wrong.
  auto parameter_of = [&](const std::string& name, const JsonPath& where, bool float_only) -> int {
    const int index = FindParameter(name);
    if (index < 0) {
      ctx.Error(where, "no parameter named \"" + name + "\"");
      return -1;
    }
    // A wrong type gives -1 just like an unknown name, so no index of an unsuitable parameter gets
    // stored.
    if (float_only && parameters[static_cast<size_t>(index)].type != AnimatorParameterType::Float) {
      ctx.Error(where, "\"" + name + "\" is " + WithArticle(parameters[static_cast<size_t>(index)].type) +
                           " parameter, not a Float");
      return -1;
    }
    return index;
  };

  const JsonPath layers_at(base, "layers");
  if (layers.empty()) ctx.Error(layers_at, "a controller needs at least one layer");
  for (size_t li = 0; li < layers.size(); ++li) {
    AnimatorLayer& layer = layers[li];
    const JsonPath lat(layers_at, li);
    const JsonPath states_at(lat, "states");
    if (layer.states.empty()) ctx.Error(states_at, "a layer needs at least one state");
    if (layer.weight < 0.f || layer.weight > 1.f) ctx.Error(JsonPath(lat, "weight"), "a weight goes from 0 to 1");
    for (size_t si = 0; si < layer.states.size(); ++si) {
      AnimatorState& s = layer.states[si];
      const JsonPath sat(states_at, si);
      const JsonPath name_at(sat, "name");
      if (s.name.empty())
        ctx.Error(name_at, "a state needs a name");
      else if (s.name == kAnyState)
        ctx.Error(name_at, std::string("\"") + kAnyState + "\" is the source of transitions from every state");
      else if (layer.FindState(s.name) != static_cast<int>(si))
        ctx.Error(name_at, "a state named \"" + s.name + "\" comes earlier in this layer");
      if (s.speed < 0.f) ctx.Error(JsonPath(sat, "speed"), "a speed cannot be negative");
      // Reset first, so a state whose speed_parameter was emptied since the last run does not keep
      // its old index.
      s.speed_parameter_index = -1;
      if (!s.speed_parameter.empty())
        s.speed_parameter_index = parameter_of(s.speed_parameter, JsonPath(sat, "speed_parameter"), true);
      if (s.blend) {
        const JsonPath bat(sat, "blend");
        if (s.clip) ctx.Error(bat, "a state plays a clip or a blend, not both");
        // Unlike speed_parameter, this name is not optional: a blend has no other source for its
        // value.
        s.blend->parameter_index = parameter_of(s.blend->parameter, JsonPath(bat, "parameter"), true);
        const JsonPath mat(bat, "motions");
        if (s.blend->motions.empty()) ctx.Error(mat, "a blend needs at least one motion");
        // Each motion is compared with the one before it and equality is refused too: 0, 1, 1 is
        // reported at motion 2. Weights needs this order to find the right gap.
        for (size_t m = 1; m < s.blend->motions.size(); ++m)
          if (s.blend->motions[m].threshold <= s.blend->motions[m - 1].threshold)
            ctx.Error(JsonPath(JsonPath(mat, m), "threshold"), "thresholds must increase");
      }
    }
    layer.default_index = 0;
    if (!layer.default_state.empty()) {
      // An unknown name gives -1, which max turns into 0, so the index still points at the first
      // state if the layer has one.
      layer.default_index = std::max(layer.FindState(layer.default_state), 0);
      if (layer.FindState(layer.default_state) < 0)
        ctx.Error(JsonPath(lat, "default_state"), "no state named \"" + layer.default_state + "\" in this layer");
    }

    // Both lists are rebuilt from nothing, or a second run would enter transitions twice. Every
    // state gets a list, even an empty one, so a state index can be used on it directly.
    layer.any_state_transitions.clear();
    layer.transitions_by_source.assign(layer.states.size(), {});
    const JsonPath trans_at(lat, "transitions");
    for (size_t ti = 0; ti < layer.transitions.size(); ++ti) {
      AnimatorTransition& t = layer.transitions[ti];
      const JsonPath tat(trans_at, ti);
      const int errors = ErrorCount(ctx);
      // -1 stands for AnyState and for an unknown name alike, so the tests below also compare the
      // name itself.
      t.from_index = t.from == kAnyState ? -1 : layer.FindState(t.from);
      if (t.from != kAnyState && t.from_index < 0)
        ctx.Error(JsonPath(tat, "from"), "no state named \"" + t.from + "\" in this layer");
      t.to_index = layer.FindState(t.to);
      if (t.to_index < 0) ctx.Error(JsonPath(tat, "to"), "no state named \"" + t.to + "\" in this layer");
      if (t.duration < 0.f) ctx.Error(JsonPath(tat, "duration"), "a duration cannot be negative");
      if (t.offset < 0.f || t.offset > 1.f) ctx.Error(JsonPath(tat, "offset"), "an offset goes from 0 to 1");
      if (t.exit_time && *t.exit_time < 0.f)
        ctx.Error(JsonPath(tat, "exit_time"), "an exit time cannot be negative");
      // With neither, the transition would have nothing to wait for.
      if (t.conditions.empty() && !t.exit_time)
        ctx.Error(tat, "a transition needs conditions or an exit_time");
      const JsonPath cond_at(tat, "conditions");
      for (size_t ci = 0; ci < t.conditions.size(); ++ci) {
        AnimatorCondition& c = t.conditions[ci];
        const JsonPath cat(cond_at, ci);
        // Any type is accepted here because the mode is checked against it just below.
        c.parameter_index = parameter_of(c.parameter, JsonPath(cat, "parameter"), false);
        if (c.parameter_index < 0) continue;
        const AnimatorParameterType type = parameters[static_cast<size_t>(c.parameter_index)].type;
        if (!ModeFits(type, c.mode))
          ctx.Error(JsonPath(cat, "mode"), WithArticle(type) + " parameter is tested with " + ModesOf(type));
      }
      // A transition with an error of its own stays out of the lists, while the others are still
      // entered.
      if (ErrorCount(ctx) != errors) continue;
      // Tested separately because the error count does not move when the context has no report.
      if (t.to_index < 0) continue;
      // The lists hold positions in transitions and keep their order. With 0 from Idle, 1 from
      // AnyState and 2 from Idle, the any-state list is 1 and Idle's list is 0, 2.
      if (t.from_index < 0 && t.from == kAnyState)
        layer.any_state_transitions.push_back(static_cast<int>(ti));
      else if (t.from_index >= 0)
        layer.transitions_by_source[static_cast<size_t>(t.from_index)].push_back(static_cast<int>(ti));
    }
  }
  return ErrorCount(ctx) == before;
}

}  // namespace engine
