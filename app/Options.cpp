/*
 * Binds the command-line options to fields of Options, so that parsing fills the struct directly,
 * and turns the outcome into an exit code or nullopt. The window's options join the same parser
 * through AddWindowOptions. Limits and exclusions are declared before parsing, so a bad value or a
 * forbidden pair ends as a parse error.
 */
#include "Options.h"

#include <cmath>
#include <iostream>

#include <CLI/CLI.hpp>

std::optional<int> ParseOptions(int argc, char** argv, Options& out) {
  CLI::App cli{"Chocolate Store: a 3D arcade idle game in a chocolate store."};
  cli.add_flag("--headless", out.headless,
               "Run without a window, in fixed frames of 1/60 s, as fast as the CPU allows");
  // A plain double cannot tell "not given" from a number, so the value waits here and reaches
  // out.seconds only if the option was used; the -1 is never read.
  double seconds = -1;
  auto* secondsOpt =
      cli.add_option("--seconds", seconds, "Stop after this many seconds of game time")
          ->check(CLI::Validator(
              [](std::string& text) -> std::string {
                // Not CLI::NonNegativeNumber: its message spells out all of DBL_MAX.
                double v = 0;
                // The conversion accepts "nan" and "inf" too, hence the isfinite test. An empty
                // return means valid; other text becomes the error message.
                if (CLI::detail::lexical_cast(text, v) && std::isfinite(v) && v >= 0) return {};
                return "expected a number of seconds, 0 or more, got " + text;
              },
              "SECONDS"));
  cli.add_option(
      "--data-dir", out.dataDir,
      "Folder for the save file and preferences (default: $XDG_DATA_HOME/chocolate-store)");
  cli.add_option("--assets", out.assetsDir,
                 "Load the game's data files from this folder instead of the shipped one");
  cli.add_option("--seed", out.seed, "Seed of the random number generator");
  cli.add_option("--log-level", out.logLevel,
                 "info, warning, error or off (log lines go to standard error)")
      ->check(CLI::IsMember({"info", "warning", "error", "off"}));
  auto* autoplay = cli.add_flag(
      "--autoplay", out.autoplay,
      "Let the built-in player play: it walks by the joystick to trees, shelves, the counter, the "
      "money and the unlock zones, and logs its progress once a game minute");
  auto* input = cli.add_option("--input", out.inputScript,
                               "Replay pointer events from FILE: lines \"TIME down|move|up X Y\" "
                               "(game seconds, screen pixels from the bottom-left of 540 x 960)");
  // Both would drive the pointer, so only one may be given.
  autoplay->excludes(input);
  AddWindowOptions(cli, out.window);
  // The lookup gives null for an unregistered name, so these two lines must follow
  // AddWindowOptions, or the exclusions would be silently dropped.
  if (CLI::Option* shot = cli.get_option_no_throw("--screenshot")) shot->excludes("--headless");
  if (CLI::Option* watch = cli.get_option_no_throw("--watch")) watch->excludes("--headless");
  cli.add_flag("--describe-types", out.describeTypes,
               "Print every type a data file can use (fields with type, unit, limits, default and "
               "description; operations) as JSON, then exit without loading any data");
  cli.add_option("--record-audio", out.recordAudio,
                 "Write what the game plays, mixed, to FILE.wav (44,100 Hz, 16-bit stereo, sample "
                 "k at game second k / 44,100) and the sounds started to FILE.wav.events.json, "
                 "headless or in the window");
  cli.add_option("--dump-scene", out.dumpScene,
                 "At exit, write every loaded scene as JSON to this file");
  try {
    // CallForHelp derives from ParseError, so its handler must come first, or --help would end as
    // an error with code 2.
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    std::cout << cli.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    std::cerr << "chocolate-store: " << e.what() << " (see --help)\n";
    return 2;
  }
  if (*secondsOpt) out.seconds = seconds;
  return std::nullopt;
}
