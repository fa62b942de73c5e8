#pragma once
// Helpers shared by the fuzz targets: a private scratch folder per process (libFuzzer's -jobs and
// -fork run several at once), files written into it, and a way to empty it between inputs so
// that files set aside by one input never change how the next one loads.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <engine/Log.h>

namespace cs_fuzz {

namespace fs = std::filesystem;

// A folder under the system's temporary folder, removed when the process ends normally.
class ScratchDir {
 public:
  ScratchDir() {
    // $CS_FUZZ_SCRATCH (scripts/fuzz sets it and removes it afterwards, crashes included), else
    // memory-backed where there is such a folder: the loaders under test flush every file they
    // write.
    std::error_code ec;
    const char* given = std::getenv("CS_FUZZ_SCRATCH");
    const fs::path base = given && *given                    ? fs::path(given)
                          : fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm")
                                                             : fs::temp_directory_path();
    fs::create_directories(base, ec);
    std::string pattern = (base / "cs-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
      std::perror("mkdtemp");
      std::abort();
    }
    path_ = pattern;
    // The targets keep theirs for the whole process, which libFuzzer ends with exit().
    static std::vector<fs::path> made;
    made.push_back(path_);
    if (made.size() == 1)
      std::atexit([] {
        std::error_code e;
        for (const fs::path& p : made) fs::remove_all(p, e);
      });
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  [[nodiscard]] const fs::path& Path() const { return path_; }

  // Removes everything inside, keeping the folder itself.
  void Clear() const {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(path_, ec)) fs::remove_all(e.path(), ec);
  }

 private:
  fs::path path_;
};

// Writes `data` as the whole of `path`, creating its folder; aborts when the disk refuses, so
// that a full disk is never mistaken for a loader that accepts nothing.
inline void WriteInput(const fs::path& path, const uint8_t* data, size_t size) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::abort();
  }
}

inline std::string_view AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The loaders log every refusal; thousands of inputs a second would drown the fuzzer's own lines.
inline void QuietLog() { engine::Log::SetLevel("off"); }

// Stops the run as a crash: an invariant of the loader was broken without any sanitizer noticing.
[[noreturn]] inline void Broken(const char* what) {
  std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
  std::abort();
}

}  // namespace cs_fuzz
