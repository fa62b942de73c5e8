#pragma once
#include "game/kit/SaveableSO.h"

namespace Tillwork::DataAssets {

// A shared, saved integer (money above all). Every write raises ValueChanged, changed or not.
class SaveableRuntimeIntVariable : public SaveableSO {
 public:
  int _initialValue = 0;
  engine::Event<int> ValueChanged;

  [[nodiscard]] int RuntimeValue() const { return _runtimeValue; }
  void SetRuntimeValue(int value) {
    _runtimeValue = value;
    ValueChanged.Invoke(value);
  }

  [[nodiscard]] int GetDefaultValue() const override { return _initialValue; }
  void RestoreState(int value) override { SetRuntimeValue(value); }
  [[nodiscard]] int CaptureState() const override { return _runtimeValue; }

 private:
  int _runtimeValue = 0;  // not stored with the asset; 0 until the first restore
};

}  // namespace Tillwork::DataAssets
