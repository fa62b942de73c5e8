#pragma once
#include <stdexcept>
#include <string>

namespace engine {

// A fault in a data file: "FILE: /json/pointer/to/field: what is wrong".
class DataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine
