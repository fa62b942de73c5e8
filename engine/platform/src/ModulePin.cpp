#include "ModulePin.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>

namespace engine {

// Why: SDL unloads the GL library when the last GL window closes, and the GL library's vendor
// part unloads the driver with it. A driver keeps one-time state in its statics (Mesa's CPU
// detection allocates its cache masks once and never frees them), so each unload strands that
// memory and each reload makes it again: the leak checker reports it as leaked from an unknown
// module. Loaded for the process, the driver's state stays reachable and is made once.

ModulePin::ModulePin() : before_(Loaded()) {}

void ModulePin::KeepNewModules() const {
  for (const std::string& path : Loaded()) {
    if (std::find(before_.begin(), before_.end(), path) != before_.end()) continue;
    // RTLD_NOLOAD only finds the module already mapped; RTLD_NODELETE then keeps it mapped past
    // every dlclose, so the handle taken here can go at once.
    if (void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE))
      dlclose(handle);
  }
}

std::vector<std::string> ModulePin::Loaded() {
  std::vector<std::string> paths;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        // The program itself has no name; the kernel's vDSO has one but no file (never new).
        if (info->dlpi_name && info->dlpi_name[0] != '\0')
          static_cast<std::vector<std::string>*>(data)->emplace_back(info->dlpi_name);
        return 0;
      },
      &paths);
  return paths;
}

}  // namespace engine
