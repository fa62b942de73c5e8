#pragma once

namespace Tillwork {

// A station whose work speed can be raised: each call adds one to its speed multiplier.
class IUpgradable {
 public:
  virtual ~IUpgradable() = default;
  virtual void Upgrade() = 0;
};

}  // namespace Tillwork
