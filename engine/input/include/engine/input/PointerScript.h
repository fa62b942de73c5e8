#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Result.h"

namespace engine {

// One primary-pointer event at a moment of game time.
struct PointerEvent {
  enum class Kind { Down, Move, Up };
  double time = 0.0;  // game seconds
  Kind kind = Kind::Move;
  Vec2 position{0.f};  // screen pixels, origin bottom-left
};

// Reads a pointer script: one event a line, "TIME down X Y", "TIME move X Y" or "TIME up X Y";
// '#' starts a comment; blank lines are skipped. Events must not go back in time. A malformed
// line fails with "FILE:LINE: what is wrong"; the text of the line it shows has control
// characters and bytes from 0x7F as "\xNN" (lowercase hex) and is cut at 80 characters.
[[nodiscard]] Result<std::vector<PointerEvent>> ParsePointerScript(std::string_view text,
                                                                   const std::string& fileName);

}  // namespace engine
