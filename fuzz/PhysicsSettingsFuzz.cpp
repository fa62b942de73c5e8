// physics.json, the layer table: a fault leaves the table as it was and names the file.
#include <engine/physics/LayerTable.h>

#include "FuzzSupport.h"

// The table is built anew for each input, so nothing carries over between runs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::LayerTable table;
  const engine::Status parsed = table.Parse(cs_fuzz::AsText(data, size), "physics.json");
  if (parsed) {
    // Asks both orders of each pair, such as (2, 5) and (5, 2), which must agree.
    for (int a = 0; a < engine::LayerTable::kMaxLayers; ++a)
      for (int b = 0; b < engine::LayerTable::kMaxLayers; ++b)
        if (table.Collide(a, b) != table.Collide(b, a))
          cs_fuzz::Broken("a pair meets one way only");
  } else {
    // The table was default-built before Parse, so another default-built one shows what unchanged
    // means.
    const engine::LayerTable fresh;
    for (int a = 0; a < engine::LayerTable::kMaxLayers; ++a)
      if (table.MeetMask(a) != fresh.MeetMask(a) || !table.NameOf(a).empty())
        cs_fuzz::Broken("a refused file changed the table");
    // Searching back from position 0 matches only at the very start of the message.
    if (parsed.error().rfind("physics.json", 0) != 0)
      cs_fuzz::Broken("a refusal that does not name the file");
  }
  return 0;
}
