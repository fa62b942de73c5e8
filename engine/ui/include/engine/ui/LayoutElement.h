#pragma once
#include "engine/Component.h"

namespace engine {

// What a layout group should know about one child: sizes in canvas units, each -1 when unset
// (then the child's own layout group, if any, tells, else 0). With ignoreLayout the parent's
// group leaves the child where it is.
class LayoutElement : public Component {
 public:
  bool ignoreLayout = false;
  float minWidth = -1.f;
  float minHeight = -1.f;
  float preferredWidth = -1.f;
  float preferredHeight = -1.f;
  float flexibleWidth = -1.f;  // share of the spare room
  float flexibleHeight = -1.f;
};

}  // namespace engine
