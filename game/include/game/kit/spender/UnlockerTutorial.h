#pragma once
#include <string>

namespace Tillwork {

// A zone's hint text as a plain record; kept for the data files, nothing reads it.
struct UnlockerTutorial {
  std::string TutorialDescription;
};

}  // namespace Tillwork
