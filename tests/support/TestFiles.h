#pragma once
// Small file helpers the tests share: read a whole file, write one, quote a path for a shell.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace cs_test {

inline std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void Spill(const std::filesystem::path& p, std::string_view text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

// Single-quoted for /bin/sh, with embedded quotes escaped.
inline std::string Quoted(const std::filesystem::path& p) {
  std::string q = "'";
  for (char c : p.string()) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace cs_test
