/*
 * Adds the window options to the caller's parser, bound to the fields of a WindowOptions. The
 * bound struct must outlive the parse, which is when the values are written.
 */
#include "window/WindowOptions.h"

#include <CLI/CLI.hpp>

void AddWindowOptions(CLI::App& cli, WindowOptions& out) {
  // Kept because --at and --watch refer to it: --at without --screenshot is a parse error, and so
  // is --watch together with it.
  auto* shot = cli.add_option(
      "--screenshot", out.screenshot,
      "Render the frame at --at game seconds to this PNG file, then quit the normal way");
  cli.add_option("--at", out.at, "Game seconds of the --screenshot (default 0: the first frame)")
      ->check(CLI::NonNegativeNumber)
      ->needs(shot);
  cli.add_flag("--fullscreen", out.fullscreen, "Start fullscreen (F11 toggles)");
  cli.add_flag("--gles", out.gles,
               "Draw through OpenGL ES 3.0, as phones do, instead of OpenGL 3.3");
  // Both ends of the range are accepted: 64 passes, 63 is refused.
  cli.add_option("--width", out.width, "Window width in points (default 540)")
      ->check(CLI::Range(64, 16384));
  cli.add_option("--height", out.height, "Window height in points (default 960)")
      ->check(CLI::Range(64, 16384));
  cli.add_flag("--watch", out.watch,
               "Reload the level when a file under the assets folder changes (money, preferences "
               "and the player's "
               "place carry over); a file that no longer loads shows its error on screen")
      ->excludes(shot);
}
