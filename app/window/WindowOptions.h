#pragma once
#include <string>

namespace CLI {
class App;
}

// The command line of the window front end.
struct WindowOptions {
  std::string screenshot;  // render the frame at `at` to this PNG and exit; empty: play
  double at = 0.0;         // game seconds of the screenshot
  bool fullscreen = false;
  bool gles = false;   // an OpenGL ES 3.0 context, as on phones
  int width = 540;     // window points
  int height = 960;    // window points
  bool watch = false;  // reload the level when a file under the assets folder changes
};

// --screenshot FILE, --at SECONDS (needs --screenshot), --fullscreen, --width, --height, --gles,
// --watch (not with --screenshot; the caller keeps it from --headless).
void AddWindowOptions(CLI::App& cli, WindowOptions& out);
