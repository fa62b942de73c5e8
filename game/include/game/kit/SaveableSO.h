#pragma once
#include <string>

#include <engine/DataAsset.h>
#include <engine/Event.h>

namespace Tillwork::DataAssets {

// Something the save manager can save: a value of 32-bit integer kind under a stable identifier.
class SaveableSO : public engine::DataAsset {
 public:
  std::string _guid;  // set once when the asset is authored; never changed at run time
  engine::Event<> Loaded;

  [[nodiscard]] virtual int GetDefaultValue() const = 0;
  virtual void RestoreState(int value) = 0;
  [[nodiscard]] virtual int CaptureState() const = 0;
  [[nodiscard]] const std::string& GetGuid() const { return _guid; }
  void OnLoaded() {
    if (Loaded.HasListeners()) Loaded.Invoke();
  }
};

}  // namespace Tillwork::DataAssets
