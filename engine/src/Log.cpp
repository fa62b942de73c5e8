/*
 * Sends messages to stderr through one spdlog logger and copies them to the innermost live
 * LogCapture. The level functions meet in LogDispatch, which records a message before spdlog
 * filters it, so a capture also sees what SetLevel silences. Captures chain through previous_ and
 * must end in reverse order of creation, or g_capture would point at one already gone.
 */
#include "engine/Log.h"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

namespace engine {

namespace {
LogCapture* g_capture = nullptr;

spdlog::logger& Logger() {
  // Built on first use, so code running during static initialization can log too.
  static std::shared_ptr<spdlog::logger> logger = [] {
    auto l = std::make_shared<spdlog::logger>("engine",
                                              std::make_shared<spdlog::sinks::stderr_sink_mt>());
    l->set_pattern("[%l] %v");
    l->set_level(spdlog::level::info);
    return l;
  }();
  return *logger;
}
}  // namespace

void LogDispatch(LogLevel level, std::string_view message) {
  if (g_capture) g_capture->lines_.push_back({level, std::string(message)});
  switch (level) {
    case LogLevel::Info:
      // Passed as an argument, not as the format, so braces in a message print as they are.
      Logger().info("{}", message);
      break;
    case LogLevel::Warning:
      Logger().warn("{}", message);
      break;
    case LogLevel::Error:
      Logger().error("{}", message);
      break;
  }
}

namespace Log {
void Info(std::string_view message) { LogDispatch(LogLevel::Info, message); }
void Warning(std::string_view message) { LogDispatch(LogLevel::Warning, message); }
void Error(std::string_view message) { LogDispatch(LogLevel::Error, message); }

// Names match exactly; an unknown one returns false and leaves the level unchanged.
bool SetLevel(std::string_view level) {
  if (level == "info")
    Logger().set_level(spdlog::level::info);
  else if (level == "warning")
    Logger().set_level(spdlog::level::warn);
  else if (level == "error")
    Logger().set_level(spdlog::level::err);
  else if (level == "off")
    Logger().set_level(spdlog::level::off);
  else
    return false;
  return true;
}
}  // namespace Log

LogCapture::LogCapture() : previous_(g_capture) { g_capture = this; }
LogCapture::~LogCapture() { g_capture = previous_; }

bool LogCapture::Contains(std::string_view text, LogLevel level) const {
  for (const auto& l : lines_)
    if (l.level == level && l.text.find(text) != std::string::npos) return true;
  return false;
}

size_t LogCapture::Count(std::string_view text) const {
  size_t n = 0;
  for (const auto& l : lines_)
    if (l.text.find(text) != std::string::npos) ++n;
  return n;
}

}  // namespace engine
