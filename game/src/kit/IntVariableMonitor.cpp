/*
 * Shows an integer variable in a label, listening to the variable's changes only while the
 * component is enabled.
 */
#include "game/kit/IntVariableMonitor.h"

#include <string>

namespace Tillwork {

void IntVariableMonitor::OnEnable() {
  if (_monitorVariable)
    _monitorVariable->ValueChanged.Add(this, &IntVariableMonitor::OnValueChanged);
}

void IntVariableMonitor::OnDisable() {
  if (_monitorVariable)
    _monitorVariable->ValueChanged.Remove(this, &IntVariableMonitor::OnValueChanged);
}

void IntVariableMonitor::OnValueChanged(int value) {
  if (engine::Label* label = _monitorText.Get()) label->SetText(std::to_string(value));
}

// Resets whichever variable is monitored; the label follows through ValueChanged.
void IntVariableMonitor::SetGoldZero() {
  if (_monitorVariable) _monitorVariable->SetRuntimeValue(0);
}

}  // namespace Tillwork
