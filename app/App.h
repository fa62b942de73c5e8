#pragma once
#include <string>

#include "Options.h"

// Runs the game: loads the data, plays frames until told to stop, quits the normal way, then
// prints one line of JSON about the run on standard output.
class App {
 public:
  explicit App(Options options) : options_(std::move(options)) {}
  [[nodiscard]] int Run();

 private:
  Options options_;
};

// Where the shipped data files are: beside the installed program, else the source tree.
std::string FindAssetsDir();
