#pragma once

class Collector;

// Something a Collector takes when it touches it.
class ICollectable {
 public:
  virtual ~ICollectable() = default;
  virtual void Collect(Collector& collector) = 0;
};
