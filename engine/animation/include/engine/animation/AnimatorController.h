#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DataAsset.h"
#include "engine/Math.h"
#include "engine/animation/AnimatorParameter.h"
#include "engine/animation/AnimatorState.h"
#include "engine/animation/AnimatorTransition.h"

namespace engine {

class Transform;

// A state machine shared by the animators that use it: parameters, states with their events,
// transitions between states and a default state. Loaded from the data files or made by code;
// Build() resolves its names (it runs when the asset has loaded, and when an animator first
// meets a controller that has not been built). Code that edits a built controller calls
// Build() again; animators using it pick the change up at their next update, starting over
// from the parameter defaults in the default state. The data form is shown in
// AnimationTypes.cpp.
class AnimatorController : public DataAsset {
 public:
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::string defaultState;  // empty: the first state

  void OnAssetLoaded() override { Build(); }
  // Faults (unknown names, conditions that do not fit their parameter) are logged as errors
  // naming the controller; what they break is left out and the rest works.
  void Build();
  [[nodiscard]] bool IsBuilt() const { return version_ != 0; }
  [[nodiscard]] uint32_t Version() const { return version_; }

  [[nodiscard]] int ParameterIndex(std::string_view name) const;         // -1: none
  [[nodiscard]] int StateIndex(std::string_view name) const;             // -1: none
  [[nodiscard]] int DefaultStateIndex() const { return defaultIndex_; }  // -1: no states
  // Events of every state, numbered state by state in time order.
  [[nodiscard]] size_t EventCount() const { return eventOrder_.size(); }
  // Tracks of every state that passed their checks, numbered state by state.
  [[nodiscard]] size_t TrackCount() const { return tracks_.size(); }

 private:
  friend class Animator;
  struct Condition {
    int parameter;
    AnimatorConditionMode mode;
    float threshold;
  };
  struct Transition {
    int from;  // -1: any state
    int to;
    bool hasExitTime;
    float exitTime;
    bool toSelf;
    uint32_t firstCondition;
    uint32_t conditionCount;
  };
  struct EventRef {
    uint32_t state;
    uint32_t event;  // index in states[state].events
  };
  struct Track {
    uint32_t state;
    uint32_t track;  // index in states[state].tracks
    AnimationProperty property;
    uint32_t firstKey;  // range in keyTimes_ / keyValues_ / keyRotations_
    uint32_t keyCount;
  };
  [[nodiscard]] std::string Describe() const;
  void BuildTracks(const std::string& who);
  // The value of track `k` at `time` seconds, written to `transform`.
  void Sample(uint32_t k, float time, Transform& transform) const;

  std::vector<Condition> conditions_;
  std::vector<Transition> anyTransitions_;      // from any state, in file order
  std::vector<Transition> stateTransitions_;    // grouped by state, in file order within a state
  std::vector<uint32_t> stateTransitionBegin_;  // per state + 1: range in stateTransitions_
  std::vector<EventRef> eventOrder_;
  std::vector<uint32_t> stateEventBegin_;  // per state + 1: range in eventOrder_
  std::vector<Track> tracks_;
  std::vector<uint32_t> stateTrackBegin_;  // per state + 1: range in tracks_
  std::vector<float> keyTimes_;            // seconds
  std::vector<Vec3> keyValues_;            // positions and scales
  std::vector<Quat> keyRotations_;         // rotation keys, from their Euler degrees
  int defaultIndex_ = -1;
  uint32_t version_ = 0;
};

}  // namespace engine
