// The window front end: the program under a virtual X server with a scripted drag,
// photographed and looked at.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/Picture.h"
#include "support/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using cs_test::Picture;
using cs_test::Quoted;
using cs_test::Rgb;
using cs_test::Slurp;
using cs_test::Spill;
using Json = nlohmann::json;

Rgb ColourField(const Json& holder, Rgb fallback) {
  if (!holder.contains("color") || !holder["color"].is_array() || holder["color"].size() < 3)
    return fallback;
  return {holder["color"][0].get<float>(), holder["color"][1].get<float>(),
          holder["color"][2].get<float>()};
}

// The colour a mesh renderer is drawn in: its own (the default when the dump has none) times
// its material's, looked up in the data files.
Rgb ColourOf(const Json& renderer) {
  Rgb c = ColourField(renderer, {0.85f, 0.82f, 0.78f});
  if (!renderer.contains("material") || !renderer["material"].is_string()) return c;
  const std::string name = renderer["material"].get<std::string>();
  for (const auto& file : fs::directory_iterator(fs::path(CS_SOURCE_DIR) / "assets" / "data")) {
    const auto data = Json::parse(Slurp(file.path()), nullptr, false);
    if (data.is_discarded() || !data.contains("assets")) continue;
    for (const Json& a : data["assets"])
      if (a.value("type", "") == "Material" && a.value("name", "") == name) {
        const Rgb m = ColourField(a, {1.f, 1.f, 1.f});
        return {c.r * m.r, c.g * m.g, c.b * m.b};
      }
  }
  return c;
}

const Json* FindObject(const Json& objects, const std::string& name) {
  for (const Json& o : objects) {
    if (o.value("name", "") == name) return &o;
    if (o.contains("children"))
      if (const Json* found = FindObject(o["children"], name)) return found;
  }
  return nullptr;
}

// The biggest mesh renderer under `o`: the body rather than a badge or a guide arrow.
void BiggestRenderer(const Json& o, const Json*& best, float& bestVolume) {
  if (o.contains("components"))
    for (const Json& c : o["components"])
      if (c.value("type", "") == "MeshRenderer") {
        float v = 1.f;
        if (c.contains("size"))
          for (const Json& s : c["size"]) v *= std::abs(s.get<float>());
        if (!best || v > bestVolume) {
          best = &c;
          bestVolume = v;
        }
      }
  if (o.contains("children"))
    for (const Json& ch : o["children"]) BiggestRenderer(ch, best, bestVolume);
}

std::optional<Rgb> RendererColour(const Json& dump, const std::string& objectName) {
  for (const Json& scene : dump["scenes"])
    if (const Json* o = FindObject(scene["objects"], objectName)) {
      const Json* best = nullptr;
      float volume = 0.f;
      BiggestRenderer(*o, best, volume);
      if (best) return ColourOf(*best);
    }
  return std::nullopt;
}

// Hue and saturation without the brightness that light and shadow change.
std::array<float, 3> Chroma(Rgb c) {
  const float sum = c.r + c.g + c.b + 1e-3f;
  return {c.r / sum, c.g / sum, c.b / sum};
}
float ChromaDistance(Rgb a, Rgb b) {
  const auto x = Chroma(a), y = Chroma(b);
  return std::abs(x[0] - y[0]) + std::abs(x[1] - y[1]) + std::abs(x[2] - y[2]);
}

// The level's start: the first touch starts it (about 2.7 s in), the finger goes down in the
// lower middle at 3 s and drags right; the picture is taken at 4 s with the finger still down,
// so the player walks and the joystick shows under the finger.
class WindowScreenshotTest : public ::testing::Test {
 protected:
  static constexpr int kPressX = 270,
                       kPressY = 160;  // pixels from the bottom-left: below the player

  void SetUp() override {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
      GTEST_SKIP() << "xvfb-run is not installed: no X server to open the window on";
    dir_ = fs::temp_directory_path() / ("cs-window-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data");
    // Until the program's command line carries the window options there is nothing to run.
    const std::string help =
        Quoted(CS_BINARY_PATH) + " --help > " + Quoted(dir_ / "help.txt") + " 2>&1";
    if (std::system(help.c_str()) != 0 ||
        Slurp(dir_ / "help.txt").find("--screenshot") == std::string::npos)
      GTEST_SKIP() << "the program offers no --screenshot: its window front end is not wired in";
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_F(WindowScreenshotTest, TheFrameShowsFloorPlayerAndJoystick) {
  Spill(dir_ / "drag.txt", "3.0 down " + std::to_string(kPressX) + " " + std::to_string(kPressY) +
                               "\n3.1 move " + std::to_string(kPressX + 60) + " " +
                               std::to_string(kPressY) + "\n");
  const std::string command =
      "xvfb-run -a -s '-screen 0 1280x1024x24' " + Quoted(CS_BINARY_PATH) + " --data-dir " +
      Quoted(dir_ / "data") + " --assets " + Quoted(fs::path(CS_SOURCE_DIR) / "assets") +
      " --input " + Quoted(dir_ / "drag.txt") + " --screenshot " + Quoted(dir_ / "shot.png") +
      " --at 4 --dump-scene " + Quoted(dir_ / "dump.json") + " > " + Quoted(dir_ / "out.txt") +
      " 2> " + Quoted(dir_ / "err.txt");
  const int status = std::system(command.c_str());
  const std::string err = Slurp(dir_ / "err.txt");
  ASSERT_TRUE(WIFEXITED(status)) << err;
  // 4: the program found no window or GL context; xvfb-run says so when its server fails.
  if (WEXITSTATUS(status) == 4 || err.find("Xvfb failed to start") != std::string::npos)
    GTEST_SKIP() << "no GL window on this machine: " << err;
  ASSERT_EQ(WEXITSTATUS(status), 0) << err;

  Picture pic;
  std::string why;
  ASSERT_TRUE(cs_test::LoadPng(dir_ / "shot.png", pic, why)) << "not a PNG: " << why;
  ASSERT_EQ(pic.w, 540);
  ASSERT_EQ(pic.h, 960);

  // Real content: no colour covers nine tenths of the frame, and there are many of them.
  std::map<uint32_t, int> counts;
  for (size_t i = 0; i < pic.rgb.size(); i += 3)
    ++counts[(uint32_t{pic.rgb[i]} << 16) | (uint32_t{pic.rgb[i + 1]} << 8) | pic.rgb[i + 2]];
  int most = 0;
  for (const auto& [colour, n] : counts) most = std::max(most, n);
  EXPECT_LT(most, pic.w * pic.h * 9 / 10) << "nearly one colour: a blank frame";
  EXPECT_GT(counts.size(), 64u) << "too few colours for a lit scene";

  const auto dump = Json::parse(Slurp(dir_ / "dump.json"), nullptr, false);
  ASSERT_FALSE(dump.is_discarded()) << "no scene dump";
  const std::optional<Rgb> floor = RendererColour(dump, "Floor");
  const std::optional<Rgb> player = RendererColour(dump, "Player");
  ASSERT_TRUE(floor) << "the level's Floor has no mesh renderer to look for";
  ASSERT_TRUE(player) << "the Player has no mesh renderer to look for";
  auto isFloor = [&](Rgb c) { return ChromaDistance(c, *floor) < ChromaDistance(c, *player); };

  // The joystick: its ring and knob around the finger stand out from the floor beside it
  // (the ring is hollow, so a single point could miss it).
  const int jx = kPressX, jy = pic.h - kPressY;
  const Rgb beside = pic.Mean(40, jy, 10);
  int stickPixels = 0;
  for (int y = jy - 80; y <= jy + 80; ++y)
    for (int x = jx - 80; x <= jx + 80; ++x) {
      const Rgb c = pic.At(x, y);
      stickPixels +=
          std::abs(c.r - beside.r) + std::abs(c.g - beside.g) + std::abs(c.b - beside.b) > 0.08f;
    }
  EXPECT_GT(stickPixels, 1500) << "no joystick around the finger";

  // The floor fills the bottom band, the joystick aside.
  int floorPixels = 0, band = 0;
  for (int y = pic.h - 150; y < pic.h - 10; y += 2)
    for (int x = 10; x < pic.w - 10; x += 2) {
      if (std::abs(x - jx) < 90 && std::abs(y - jy) < 90) continue;
      ++band;
      floorPixels += isFloor(pic.At(x, y)) ? 1 : 0;
    }
  EXPECT_GT(floorPixels, band / 2) << "the floor's colour does not fill the bottom of the frame";

  // The follow camera keeps the player near the middle of the frame.
  int playerPixels = 0;
  for (int y = pic.h / 4; y < pic.h * 3 / 4; ++y)
    for (int x = pic.w / 4; x < pic.w * 3 / 4; ++x)
      playerPixels +=
          ChromaDistance(pic.At(x, y), *player) < 0.04f && !isFloor(pic.At(x, y)) ? 1 : 0;
  EXPECT_GT(playerPixels, 100) << "no player-coloured pixels in the middle of the frame";
}

}  // namespace
