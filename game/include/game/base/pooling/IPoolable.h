#pragma once

// Offered to the components of pooled clones: told when their clone is handed out and when it is
// taken back, so that they can reset themselves.
class IPoolable {
 public:
  virtual ~IPoolable() = default;
  virtual void Initilize() = 0;  // the clone has just been handed out
  virtual void Dispose() = 0;    // the clone is being taken back
};
