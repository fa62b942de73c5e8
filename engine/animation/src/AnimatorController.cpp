/*
 * Turns the controller's data into flat tables an animator can run by index, and samples its
 * tracks. Build checks events, tracks, the default state and transitions, reports what does not
 * fit and leaves it out. The tables share one layout: entries are grouped by state, and a begin
 * array with one extra element gives state s the range from begin[s] up to begin[s + 1]. Build
 * must run again after the data changes, and it ends with a new version number by which animators
 * notice that their indices are out of date.
 */
#include "engine/animation/AnimatorController.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Transform.h"

namespace engine {

namespace {

uint32_t g_nextVersion = 0;  // main thread only: every build gets a version no other build has

const char* ModeName(AnimatorConditionMode m) {
  switch (m) {
    case AnimatorConditionMode::If:
      return "If";
    case AnimatorConditionMode::IfNot:
      return "IfNot";
    case AnimatorConditionMode::Greater:
      return "Greater";
    case AnimatorConditionMode::Less:
      return "Less";
    case AnimatorConditionMode::Equals:
      return "Equals";
    case AnimatorConditionMode::NotEqual:
      return "NotEqual";
  }
  return "?";
}

// Which comparisons make sense for which kind of value.
bool ModeFits(AnimatorConditionMode m, AnimatorParameterType t) {
  using M = AnimatorConditionMode;
  // Floats get no equality test, as computed values seldom match exactly. Bool and Trigger share
  // their tests because both are stored as a bool.
  switch (t) {
    case AnimatorParameterType::Float:
      return m == M::Greater || m == M::Less;
    case AnimatorParameterType::Int:
      return m == M::Greater || m == M::Less || m == M::Equals || m == M::NotEqual;
    case AnimatorParameterType::Bool:
    case AnimatorParameterType::Trigger:
      return m == M::If || m == M::IfNot;
  }
  return false;
}

}  // namespace

std::string AnimatorController::Describe() const {
  return "animator controller \"" + AssetName() + "\"";
}

// The first match wins, which Build uses to find duplicates: if a name leads to an earlier index
// than its own, it was taken already. The result is -1 for an unknown name.
int AnimatorController::ParameterIndex(std::string_view name) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::StateIndex(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

void AnimatorController::Build() {
  const std::string who = Describe();
  for (size_t i = 0; i < parameters.size(); ++i)
    if (ParameterIndex(parameters[i].name) != static_cast<int>(i))
      Log::Warning(who + ": a second parameter named \"" + parameters[i].name +
                   "\"; the first one is used");
  for (size_t i = 0; i < states.size(); ++i)
    if (StateIndex(states[i].name) != static_cast<int>(i))
      Log::Warning(who + ": a second state named \"" + states[i].name +
                   "\"; the first one is used");

  // Events, state by state in time order (equal times keep their data order).
  eventOrder_.clear();
  // The extra element closes the last state's range. States with 0 and 2 events give 0, 0, 2, so
  // the first range is empty and needs no special case.
  stateEventBegin_.assign(states.size() + 1, 0);
  for (size_t s = 0; s < states.size(); ++s) {
    const AnimatorState& st = states[s];
    stateEventBegin_[s] = static_cast<uint32_t>(eventOrder_.size());
    const size_t first = eventOrder_.size();
    for (size_t e = 0; e < st.events.size(); ++e) {
      const float t = st.events[e].time;
      // Both ends are allowed: in a state 0.8 s long, events at 0 and 0.8 stay and one at 0.9 is
      // dropped. Dropped events get no slot, so EventRef keeps the index into the state's own
      // list.
      if (st.length > 0.f && (t < 0.f || t > st.length)) {
        Log::Warning(who + ": state \"" + st.name + "\", event " + std::to_string(e) + " (\"" +
                     st.events[e].call + "\") at " + std::to_string(t) +
                     " s lies outside the state's 0.." + std::to_string(st.length) +
                     " s and never fires");
        continue;
      }
      eventOrder_.push_back({static_cast<uint32_t>(s), static_cast<uint32_t>(e)});
    }
    // Only the part added for this state is sorted, which keeps the states in order. Animators
    // fire events in this order.
    std::stable_sort(eventOrder_.begin() + static_cast<std::ptrdiff_t>(first), eventOrder_.end(),
                     [&](const EventRef& a, const EventRef& b) {
                       return st.events[a.event].time < st.events[b.event].time;
                     });
  }
  stateEventBegin_[states.size()] = static_cast<uint32_t>(eventOrder_.size());

  BuildTracks(who);

  // The first state is the fallback, both when no default is named and when the name is unknown;
  // -1 means that there are no states at all.
  defaultIndex_ = states.empty() ? -1 : 0;
  if (!defaultState.empty()) {
    const int d = StateIndex(defaultState);
    if (d < 0)
      Log::Error(who + ": no state named \"" + defaultState +
                 "\" for the default state; the first state is used");
    else
      defaultIndex_ = d;
  }

  // Transitions: checked one by one; a faulty one is left out.
  conditions_.clear();
  anyTransitions_.clear();
  std::vector<Transition> fromStates;
  for (size_t k = 0; k < transitions.size(); ++k) {
    const AnimatorTransition& t = transitions[k];
    const std::string where = who + ": transition " + std::to_string(k) + " (" +
                              (t.from.empty() ? std::string("any state") : t.from) + " -> " + t.to +
                              ")";
    // Here -1 stands for any state, so an unknown name, which also gives -1, has to be told apart
    // by checking that the text is not empty.
    const int from = t.from.empty() ? -1 : StateIndex(t.from);
    const int to = StateIndex(t.to);
    if (!t.from.empty() && from < 0) {
      Log::Error(where + ": no state named \"" + t.from + "\"; the transition is left out");
      continue;
    }
    if (to < 0) {
      Log::Error(where + ": no state named \"" + t.to + "\"; the transition is left out");
      continue;
    }
    const size_t firstCondition = conditions_.size();
    bool ok = true;
    for (const AnimatorCondition& c : t.conditions) {
      const int p = ParameterIndex(c.parameter);
      if (p < 0) {
        Log::Error(where + ": no parameter named \"" + c.parameter +
                   "\"; the transition is left out");
        ok = false;
        break;
      }
      const AnimatorParameterType type = parameters[static_cast<size_t>(p)].type;
      if (!ModeFits(c.mode, type)) {
        Log::Error(where + ": " + ModeName(c.mode) + " does not apply to the " +
                   ParameterTypeName(type) + " parameter \"" + c.parameter +
                   "\"; the transition is left out");
        ok = false;
        break;
      }
      conditions_.push_back({p, c.mode, c.threshold});
    }
    if (!ok) {
      // Takes back the conditions already added for this faulty transition, so the shared list
      // holds no entries that belong to none.
      conditions_.resize(firstCondition);
      continue;
    }
    const Transition built{from,
                           to,
                           t.hasExitTime,
                           std::max(0.f, t.exitTime),
                           t.canTransitionToSelf,
                           static_cast<uint32_t>(firstCondition),
                           static_cast<uint32_t>(conditions_.size() - firstCondition)};
    if (from < 0)
      anyTransitions_.push_back(built);
    else
      fromStates.push_back(built);
  }
  // The sort must be stable: within one state the data order is the priority, because the first
  // transition that passes is taken.
  std::stable_sort(fromStates.begin(), fromStates.end(),
                   [](const Transition& a, const Transition& b) { return a.from < b.from; });
  stateTransitions_ = std::move(fromStates);
  stateTransitionBegin_.assign(states.size() + 1, static_cast<uint32_t>(stateTransitions_.size()));
  // Walking backwards leaves the lowest index of each state as the last one written. With
  // transitions from states 0, 0 and 2 of three states, the array goes from 3, 3, 3, 3 to 0, 3, 2,
  // 3, and the loop below turns it into 0, 2, 2, 3.
  for (size_t i = stateTransitions_.size(); i-- > 0;)
    stateTransitionBegin_[static_cast<size_t>(stateTransitions_[i].from)] =
        static_cast<uint32_t>(i);
  // States without transitions start where the next state's range starts.
  for (size_t s = states.size(); s-- > 0;)
    if (stateTransitionBegin_[s] > stateTransitionBegin_[s + 1])
      stateTransitionBegin_[s] = stateTransitionBegin_[s + 1];

  // Set last, once all tables are ready. The counter is shared by all controllers, so a version
  // also differs between two controllers and not just between builds of one.
  version_ = ++g_nextVersion;
}

// Tracks from the data files were checked as they were read; a controller made by code gets
// the same checks here, and a track that fails them is left out. Keys are copied into flat
// arrays (rotations turned into quaternions once) so that sampling touches no strings.
void AnimatorController::BuildTracks(const std::string& who) {
  tracks_.clear();
  keyTimes_.clear();
  keyValues_.clear();
  keyRotations_.clear();
  stateTrackBegin_.assign(states.size() + 1, 0);
  for (size_t s = 0; s < states.size(); ++s) {
    const AnimatorState& st = states[s];
    stateTrackBegin_[s] = static_cast<uint32_t>(tracks_.size());
    for (size_t k = 0; k < st.tracks.size(); ++k) {
      const AnimationTrack& tr = st.tracks[k];
      const std::string where = who + ": state \"" + st.name + "\", track " + std::to_string(k) +
                                " (\"" + tr.path + "\")";
      std::string fault;
      if (tr.path.empty())
        fault = "no path to the object it moves";
      else if (tr.keys.empty())
        fault = "no keys";
      for (size_t i = 0; fault.empty() && i < tr.keys.size(); ++i) {
        const float t = tr.keys[i].time;
        const Vec3& v = tr.keys[i].value;
        // Written as a negated test so that a time that is not a number fails as well, since every
        // comparison with it is false.
        if (!(t >= 0.f) || !std::isfinite(t))
          fault = "key " + std::to_string(i) + " has the time " + std::to_string(t) + " s";
        else if (i > 0 && t < tr.keys[i - 1].time)
          fault = "key " + std::to_string(i) + " comes before the key ahead of it";
        else if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
          fault = "key " + std::to_string(i) + " has a value that is not a finite number";
      }
      if (!fault.empty()) {
        Log::Error(where + ": " + fault + "; the track is left out");
        continue;
      }
      // Keeps the track's index in the state's own list, which differs from its place here once a
      // faulty track is left out; the animator needs it to find the path.
      tracks_.push_back({static_cast<uint32_t>(s), static_cast<uint32_t>(k), tr.property,
                         static_cast<uint32_t>(keyTimes_.size()),
                         static_cast<uint32_t>(tr.keys.size())});
      for (const AnimationKey& key : tr.keys) {
        keyTimes_.push_back(key.time);
        keyValues_.push_back(key.value);
        // Filled for positions and scales too, so that one key index fits all three key arrays.
        keyRotations_.push_back(QuatFromEuler(key.value));
      }
    }
  }
  stateTrackBegin_[states.size()] = static_cast<uint32_t>(tracks_.size());
}

// Finds the two keys around the time and blends them by the share f. Keys at 0 and 0.4 sampled at
// 0.1 give f = 0.25. The time must already be folded into the state, which ApplyTracks does.
void AnimatorController::Sample(uint32_t k, float time, Transform& transform) const {
  const Track& tr = tracks_[k];
  const float* times = keyTimes_.data() + tr.firstKey;
  // The key at or before `time` (the first one if `time` is earlier), and the one after it.
  uint32_t a = 0;
  while (a + 1 < tr.keyCount && times[a + 1] <= time) ++a;
  // At or past the last key both indices are the same, so the span is 0, f is 0 and that key's
  // value is held.
  const uint32_t b = a + 1 < tr.keyCount ? a + 1 : a;
  const float span = times[b] - times[a];
  // The clamp holds the first key's value for earlier times. The span test avoids dividing by 0;
  // where two keys share a time, the search has already moved to the later one, which gives a
  // clean jump.
  const float f = span > 0.f ? std::clamp((time - times[a]) / span, 0.f, 1.f) : 0.f;
  const uint32_t ia = tr.firstKey + a;
  const uint32_t ib = tr.firstKey + b;
  switch (tr.property) {
    case AnimationProperty::LocalPosition:
      transform.SetLocalPosition(glm::mix(keyValues_[ia], keyValues_[ib], f));
      break;
    case AnimationProperty::LocalScale:
      transform.SetLocalScale(glm::mix(keyValues_[ia], keyValues_[ib], f));
      break;
    case AnimationProperty::LocalRotation: {
      const Quat& qa = keyRotations_[ia];
      Quat qb = keyRotations_[ib];
      // A quaternion and its negative are the same rotation, so flipping the sign changes only the
      // path of the blend.
      if (glm::dot(qa, qb) < 0.f) qb = -qb;  // the short way round
      transform.SetLocalRotation(glm::slerp(qa, qb, f));
      break;
    }
  }
}

}  // namespace engine
