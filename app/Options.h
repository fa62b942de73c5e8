#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "window/WindowOptions.h"

// The command line of chocolate-store.
struct Options {
  bool headless = false;
  bool autoplay = false;          // the built-in player drives the pointer
  std::optional<double> seconds;  // game seconds to run, then quit the normal way
  std::string dataDir;            // saves and preferences; empty: the per-user default
  std::string assetsDir;          // the game's data files; empty: the shipped folder
  std::string dumpScene;          // write every loaded scene here at exit
  std::string inputScript;        // pointer events to replay (headless)
  std::string recordAudio;        // the game's mix as a WAV file, with its started sounds beside it
  uint32_t seed = 0;
  std::string logLevel = "info";
  bool describeTypes = false;  // print the reference of every data type as JSON, then exit
  WindowOptions window;        // the window front end (without --headless)
};

// Parses argv. Returns an exit code to leave with at once (0 after --help, 2 on bad options,
// with the message printed), or nullopt to go on.
std::optional<int> ParseOptions(int argc, char** argv, Options& out);
