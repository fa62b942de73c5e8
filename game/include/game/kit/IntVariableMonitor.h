#pragma once
#include <engine/Component.h>
#include <engine/Label.h>
#include <engine/Ref.h>

#include "game/kit/SaveableRuntimeIntVariable.h"

namespace Tillwork {

// Shows a saved integer as text: the label follows every change of the variable.
class IntVariableMonitor : public engine::Component {
 public:
  DataAssets::SaveableRuntimeIntVariable* _monitorVariable = nullptr;
  engine::Ref<engine::Label> _monitorText;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnValueChanged(int value);
  void SetGoldZero();
};

}  // namespace Tillwork
