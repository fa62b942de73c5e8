#pragma once
#include <string>

#include <engine/Component.h>

// Marks what an unlock zone opens, with a designer's note; nothing reads it.
class UnlockObject : public engine::Component {
 public:
  std::string Description;
};
