#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

// One primary-pointer event at a moment of game time.
struct PointerEvent {
  enum class Kind { Down, Move, Up };
  double time = 0.0;  // game seconds
  Kind kind = Kind::Move;
  Vec2 position{0.f};  // screen pixels, origin bottom-left
};

// Reads a pointer script: one event a line, "TIME down X Y", "TIME move X Y" or "TIME up X Y";
// '#' starts a comment; blank lines are skipped. Events must not go back in time. On a
// malformed line returns false with "FILE:LINE: what is wrong" in `error`; the text of the line
// it shows has control characters and bytes from 0x7F as "\xNN" (lowercase hex) and is cut at
// 80 characters.
[[nodiscard]] bool ParsePointerScript(std::string_view text, const std::string& fileName,
                                      std::vector<PointerEvent>& out, std::string* error);

}  // namespace engine
