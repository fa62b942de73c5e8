// The pointer script of --input: any text either parses into events in time order or is refused
// with a message naming the line.
#include <engine/input/PointerScript.h>

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parsed = engine::ParsePointerScript(cs_fuzz::AsText(data, size), "input.txt");
  if (parsed) {
    const std::vector<engine::PointerEvent>& events = *parsed;
    for (size_t i = 1; i < events.size(); ++i)
      if (events[i].time < events[i - 1].time) cs_fuzz::Broken("events go back in time");
  } else if (parsed.error().rfind("input.txt:", 0) != 0) {
    cs_fuzz::Broken("a refusal that does not name the file");
  }
  return 0;
}
