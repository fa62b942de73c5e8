#include "engine/input/PointerScript.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace engine {

namespace {

constexpr size_t kEchoLimit = 80;  // characters of a script's text shown in a message

// Script text as a message shows it: control characters and bytes from 0x7F as "\xNN" (two
// lowercase hex digits), so that nothing in the file can move the terminal's cursor or colour;
// cut at kEchoLimit characters (never inside an escape), with "..." where it was cut.
std::string Echo(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = c >= 0x20 && c < 0x7F;
    if (out.size() + (plain ? 1 : 4) > kEchoLimit) return out + "...";
    if (plain) {
      out += ch;
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

}  // namespace

Result<std::vector<PointerEvent>> ParsePointerScript(std::string_view text,
                                                     const std::string& fileName) {
  std::vector<PointerEvent> events;
  size_t lineNo = 0;
  size_t start = 0;
  double last = 0.0;
  auto fail = [&](const std::string& what) -> Result<std::vector<PointerEvent>> {
    return Fail(fileName + ":" + std::to_string(lineNo) + ": " + what);
  };
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    start = end + 1;
    ++lineNo;
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream in(line);
    std::string timeText, kindText, xText, yText, extra;
    if (!(in >> timeText)) {
      if (end == text.size()) break;
      continue;  // blank or comment only
    }
    if (!(in >> kindText >> xText >> yText))
      return fail("expected \"TIME down|move|up X Y\", got \"" + Echo(line) + "\"");
    if (in >> extra) return fail("unexpected \"" + Echo(extra) + "\" after the coordinates");
    auto number = [](const std::string& s, double& v) {
      char* endp = nullptr;
      v = std::strtod(s.c_str(), &endp);
      return endp && *endp == '\0' && std::isfinite(v);
    };
    PointerEvent e;
    double x = 0, y = 0;
    if (!number(timeText, e.time) || e.time < 0)
      return fail("the time \"" + Echo(timeText) + "\" is not a number of seconds");
    if (!number(xText, x) || !number(yText, y))
      return fail("the position \"" + Echo(xText + " " + yText) + "\" is not two numbers");
    if (kindText == "down")
      e.kind = PointerEvent::Kind::Down;
    else if (kindText == "move")
      e.kind = PointerEvent::Kind::Move;
    else if (kindText == "up")
      e.kind = PointerEvent::Kind::Up;
    else
      return fail("unknown event \"" + Echo(kindText) + "\" (down, move or up)");
    if (e.time < last)
      return fail("the time goes back (" + Echo(timeText) + " after " + std::to_string(last) + ")");
    last = e.time;
    e.position = {static_cast<float>(x), static_cast<float>(y)};
    events.push_back(e);
    if (end == text.size()) break;
  }
  return events;
}

}  // namespace engine
