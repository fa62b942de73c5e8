#pragma once
#include <engine/Component.h>
#include <engine/Ref.h>

namespace Tillwork {

// Shows or hides a carrier's "MAX" label.
class MaxTextController : public engine::Component {
 public:
  engine::Ref<engine::Object> MaxText;
  void ShouldEnable(bool value);
};

}  // namespace Tillwork
