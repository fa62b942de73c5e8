#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>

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

  // Part of the value taken by a purchase paid in steps that is not made yet (a zone paid in
  // part): it is saved as if it were still here, since no save keeps the part payment, so a
  // restart gives it back. Hold(amount) as the steps take it; Hold(-amount) when the purchase
  // is made, just before it is saved.
  void Hold(int amount) { _held += amount; }
  [[nodiscard]] int Held() const { return static_cast<int>(_held); }

  [[nodiscard]] int GetDefaultValue() const override { return _initialValue; }
  void RestoreState(int value) override { SetRuntimeValue(value); }
  [[nodiscard]] int CaptureState() const override {
    const int64_t v = static_cast<int64_t>(_runtimeValue) + _held;
    return static_cast<int>(
        std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  }

 private:
  int _runtimeValue = 0;  // not stored with the asset; 0 until the first restore
  int64_t _held = 0;      // taken but not yet spent for good
};

}  // namespace Tillwork::DataAssets
