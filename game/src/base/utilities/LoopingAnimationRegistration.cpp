/*
 * Describes the looping animations, the confetti burst and the billboard to the engine's type
 * registry. One function registers four enums first and then five components, several of whose
 * fields hold those enums. Each entry ties a registered name to a C++ member and adds its unit,
 * help text and limits. No animation runs here; the components do their work in their own methods.
 */
#include "game/base/utilities/LoopingAnimationRegistration.h"

#include <engine/TypeRegistry.h>

#include "game/base/utilities/ConfettiBurst.h"
#include "game/base/utilities/HoverAnimation.h"
#include "game/base/utilities/LookAt.h"
#include "game/base/utilities/RotationAnimation.h"
#include "game/base/utilities/ScaleAnimation.h"

// In each chain the unit, text and limits belong to the Field or Operation named just before them,
// and a Doc ahead of the first Field describes the component itself. Moving a line within a chain
// therefore attaches it to another member.
void RegisterLoopingAnimationTypes(engine::TypeRegistry& r) {
  r.Enum<engine::LoopType>(
      "LoopType", {{"Restart", engine::LoopType::Restart}, {"Yoyo", engine::LoopType::Yoyo}},
      "How a looping tween's cycles follow each other: from the start again, or back and forth.");
  // With an angle of 360 the two modes part: the short way round has nothing left to turn, while
  // Beyond360 makes one full turn.
  r.Enum<engine::RotateMode>(
      "RotateMode",
      {{"Shortest", engine::RotateMode::Shortest}, {"Beyond360", engine::RotateMode::Beyond360}},
      "How a turn reaches its angles: the short way round, or through the whole angle given.");
  // Listed as y, x, z, unlike RotationDirection, whose value serves directly as an axis index.
  r.Enum<HoverDirection>("HoverDirection",
                         {{"Vertical", HoverDirection::Vertical},
                          {"Horizontal", HoverDirection::Horizontal},
                          {"Forward", HoverDirection::Forward}},
                         "The local axis of a hover: y, x or z.");
  // RotationAnimation::Start casts this value to int and indexes a Vec3 with it, so X, Y and Z
  // have to keep the values 0, 1 and 2.
  r.Enum<RotationDirection>(
      "RotationDirection",
      {{"X", RotationDirection::X}, {"Y", RotationDirection::Y}, {"Z", RotationDirection::Z}},
      "The local axis of a turn.");
  // The flight is run-time state.
  r.Component<ConfettiBurst>("ConfettiBurst")
      .Doc(
          "A burst of confetti: every child leaps from the object's origin up and out in a random "
          "direction, tumbling, and shrinks away as it comes down; then the object goes back to "
          "the keyed pool.")
      .Field("_seconds", &ConfettiBurst::_seconds)
      .Unit("s")
      .Doc("A piece's whole flight (pieces vary down to 80 % of it).")
      .GreaterThan(0)
      .Max(10)
      .Field("_height", &ConfettiBurst::_height)
      .Unit("world units")
      .Doc("How high the pieces rise (they vary down to 70 % of it).")
      .Min(0)
      .Max(20)
      .Field("_spread", &ConfettiBurst::_spread)
      .Unit("world units")
      .Doc("The farthest a piece lands from the origin (they vary down to 45 % of it).")
      .Min(0)
      .Max(20)
      .Operation("Play", &ConfettiBurst::Play)
      .Doc("Throws every piece from the origin; a burst still flying starts again.");
  // A HoverDistance of 5 gives a swing 10 units long, all of it to one side of the starting place.
  // Duration must be above 0, while a Delay of exactly 0 is allowed.
  r.Component<HoverAnimation>("HoverAnimation")
      .Doc(
          "Swings the object for ever along a local axis, from where it starts to twice the "
          "distance beyond and back.")
      .Field("HoverDirection", &HoverAnimation::HoverDirection)
      .Doc("The local axis of the swing.")
      .Field("Ease", &HoverAnimation::Ease)
      .Doc("Easing of each half swing.")
      .Field("Duration", &HoverAnimation::Duration)
      .Unit("s")
      .Doc("Time of one half swing.")
      .GreaterThan(0)
      .Field("HoverDistance", &HoverAnimation::HoverDistance)
      .Unit("local units")
      .Doc(
          "Half the length of the swing (interface objects count in canvas units, world objects in "
          "world units).")
      .Field("Delay", &HoverAnimation::Delay)
      .Unit("s")
      .Doc("Wait before the first swing, to set neighbours out of step.")
      .Min(0);
  // RotationAnimation::Start reads these fields when it builds its tween. Distance has no lower
  // limit: a negative angle is added to the starting angle like any other and lowers it.
  r.Component<RotationAnimation>("RotationAnimation")
      .Doc("Turns the object for ever about a local axis.")
      .Field("RotationDirection", &RotationAnimation::RotationDirection)
      .Doc("The local axis of the turn.")
      .Field("RotateMode", &RotationAnimation::RotateMode)
      .Doc("Beyond360 turns through the whole angle, even past a full turn.")
      .Field("Ease", &RotationAnimation::Ease)
      .Doc("Easing of each turn.")
      .Field("LoopType", &RotationAnimation::LoopType)
      .Doc("Restart: each turn starts again from the first angle; Yoyo: turns back and forth.")
      .Field("Distance", &RotationAnimation::Distance)
      .Unit("deg")
      .Doc("Angle of one turn.")
      .Field("Duration", &RotationAnimation::Duration)
      .Unit("s")
      .Doc("Time of one turn.")
      .GreaterThan(0)
      .Field("Delay", &RotationAnimation::Delay)
      .Unit("s")
      .Doc("Wait before the first turn.")
      .Min(0);
  // No fields: the factor and the time are the constants kPulse and kDuration in the class, so
  // this text has to change along with them.
  r.Component<ScaleAnimation>("ScaleAnimation")
      .Doc("Pulses the object for ever: up to 1.3 times its scale in a second and back.");
  // No fields: LookAt::Start looks up the main camera itself.
  r.Component<LookAt>("LookAt").Doc(
      "A billboard: after every frame the object takes the main camera's orientation, so it reads "
      "square on.");
}
