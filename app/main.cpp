/*
 * Parses the options, then runs the App unless parsing gave an exit code.
 */
#include "App.h"

int main(int argc, char** argv) {
  Options options;
  if (auto code = ParseOptions(argc, argv, options)) return *code;
  return App(std::move(options)).Run();
}
