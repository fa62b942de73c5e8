#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// Information, warning and error lines, through spdlog to standard error.
namespace Log {
void Info(std::string_view message);
void Warning(std::string_view message);
void Error(std::string_view message);
// "info", "warning", "error" or "off"; false for an unknown name.
bool SetLevel(std::string_view level);
}  // namespace Log

// Collects every line logged while it lives (tests read them back). Nests.
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  [[nodiscard]] const std::vector<Line>& Lines() const { return lines_; }
  [[nodiscard]] bool Contains(std::string_view text, LogLevel level) const;
  [[nodiscard]] size_t Count(std::string_view text) const;
  void Clear() { lines_.clear(); }

 private:
  friend void LogDispatch(LogLevel, std::string_view);
  std::vector<Line> lines_;
  LogCapture* previous_;  // the capture this one nests in; it outlives this one
};

}  // namespace engine
