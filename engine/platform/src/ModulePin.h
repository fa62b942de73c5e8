#pragma once
// Private to the platform module (and its tests).
#include <string>
#include <vector>

namespace engine {

// Keeps the shared objects loaded since it was made (the GL library and its driver, when made
// just before a GL window opens) in the process until it ends, whoever closes them later.
class ModulePin {
 public:
  ModulePin();
  // Marks every module loaded since construction as never to be unloaded.
  void KeepNewModules() const;
  // The paths of the shared objects loaded now, in load order.
  [[nodiscard]] static std::vector<std::string> Loaded();

 private:
  std::vector<std::string> before_;
};

}  // namespace engine
