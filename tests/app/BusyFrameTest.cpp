// The shipped store in a busy moment, as a phone's screen (540 × 960) shows it: from the label
// rectangles the interface builder lays out, no two drawn labels cover each other, each lies
// inside the screen, each is at least 18 pixels high, and every text stands out from its outline
// by 4.5:1 at least (WCAG 2.1).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <engine/Label.h>
#include <engine/Prefs.h>
#include <engine/Object.h>
#include <engine/SceneManager.h>
#include <engine/render/FontAtlas.h>
#include <engine/render/RenderMath.h>
#include <engine/render/Renderer.h>
#include <engine/render/UiBatch.h>
#include <engine/ui/Camera.h>
#include <engine/ui/Screen.h>

#include "game/base/PlayerPrefKeys.h"
#include "game/base/panels/SettingsPanel.h"
#include "support/ShippedLevelFixture.h"

namespace {

using engine::Rect;
using engine::Vec2;
using engine::Vec4;

// WCAG 2.1, written out here on its own rather than taken from the renderer.
double Luminance(const Vec4& c) {
  const auto lin = [](double v) {
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(c.x) + 0.7152 * lin(c.y) + 0.0722 * lin(c.z);
}
double Contrast(const Vec4& a, const Vec4& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.min.x < b.Max().x && b.min.x < a.Max().x && a.min.y < b.Max().y && b.min.y < a.Max().y;
}

std::string Describe(const engine::LabelBox& b) {
  std::ostringstream s;
  s << '"' << b.label->text << "\" of " << b.label->GetObject().Path() << " at (" << b.rect.min.x
    << ", " << b.rect.min.y << ") size (" << b.rect.size.x << ", " << b.rect.size.y << ")";
  return s.str();
}

class BusyFrameTest : public ShippedLevelFixture {
 protected:
  BusyFrameTest() : ShippedLevelFixture("cs-busy") {}
};

TEST_F(BusyFrameTest, LabelsNeitherOverlapNorLeaveTheScreenAndStandOutFromTheirOutline) {
  engine::FontAtlas font;
  const engine::RendererConfig config;
  if (const engine::Status loaded = font.Load(config.regularFont, config.boldFont); !loaded)
    GTEST_SKIP() << "no interface font: " << loaded.error();

  // Half the chain open: shelves, factories, the stations and their labels, customers about.
  world_->GetPrefs().SetInt(PlayerPrefKeys::UnlockerIndex, 7);
  ASSERT_NO_FATAL_FAILURE(Load());
  engine::Screen::Install(*world_).SetSize({540.f, 960.f});
  engine::Object* player = world_->Scenes().GetSceneByName("Level 1")->Find("Player");
  ASSERT_NE(player, nullptr);
  Seconds(40.f);  // customers come in and queue

  // The player about the store, a frame every half second at each place.
  const Vec2 places[] = {{-8, -12}, {-7, -16}, {6, -12}, {2, -6},   {-9, 8},
                         {12, -16}, {13, -9},  {0, 12},  {-15, -19}};
  engine::UiBatch batch;
  int frames = 0, busiest = 0;
  for (const Vec2 at : places)
    for (int k = 0; k < 6; ++k, ++frames) {
      player->GetTransform().SetPosition({at.x, 0.f, at.y});
      Seconds(0.5f);
      const engine::Camera* camera = engine::Camera::Main(*world_);
      ASSERT_NE(camera, nullptr);
      batch.Build(*world_, engine::ViewFromCamera(camera, 540.f / 960.f), font, {540.f, 960.f});
      const auto& boxes = batch.LabelBoxes();
      busiest = std::max(busiest, static_cast<int>(boxes.size()));
      for (size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(testing::Message()
                     << "player at (" << at.x << ", " << at.y << "), " << Describe(boxes[i]));
        const Rect& r = boxes[i].rect;
        EXPECT_TRUE(r.min.x >= 0.f && r.min.y >= 0.f && r.Max().x <= 540.f && r.Max().y <= 960.f)
            << "off the screen";
        EXPECT_GT(boxes[i].outline.w, 0.f) << "every label has an outline";
        EXPECT_GE(r.size.y, 18.f) << "too small to read on a phone";
        EXPECT_GE(Contrast(boxes[i].color, boxes[i].outline), 4.5);
        for (size_t j = i + 1; j < boxes.size(); ++j)
          EXPECT_FALSE(Overlap(r, boxes[j].rect)) << "covers " << Describe(boxes[j]);
      }
    }
  EXPECT_GE(busiest, 6) << "a busy frame: the guide, prices, stocks and customers' counts";
}

// The settings panel open over the store: its labels (the switch, the three volume rows and their
// - / + buttons, the title, the close button) fit the screen, are readable and keep apart.
TEST_F(BusyFrameTest, TheSettingsPanelsLabelsFitTheScreenAndKeepApart) {
  engine::FontAtlas font;
  const engine::RendererConfig config;
  if (const engine::Status loaded = font.Load(config.regularFont, config.boldFont); !loaded)
    GTEST_SKIP() << "no interface font: " << loaded.error();
  ASSERT_NO_FATAL_FAILURE(Load());
  engine::Screen::Install(*world_).SetSize({540.f, 960.f});
  Seconds(1.f);
  std::vector<SettingsPanel*> panels;
  world_->FindObjectsOfType<SettingsPanel>(panels, false);
  ASSERT_FALSE(panels.empty());
  panels.front()->Open();
  Seconds(1.f);

  const engine::Camera* camera = engine::Camera::Main(*world_);
  ASSERT_NE(camera, nullptr);
  engine::UiBatch batch;
  batch.Build(*world_, engine::ViewFromCamera(camera, 540.f / 960.f), font, {540.f, 960.f});
  std::vector<const engine::LabelBox*> mine;
  for (const engine::LabelBox& b : batch.LabelBoxes())
    if (b.label->GetObject().Path().find("SettingsPanel") != std::string::npos) mine.push_back(&b);
  EXPECT_GE(mine.size(), 12u) << "the title, the switch, three rows of -, value and +, and close";
  for (size_t i = 0; i < mine.size(); ++i) {
    SCOPED_TRACE(Describe(*mine[i]));
    const Rect& r = mine[i]->rect;
    EXPECT_TRUE(r.min.x >= 0.f && r.min.y >= 0.f && r.Max().x <= 540.f && r.Max().y <= 960.f)
        << "off the screen";
    // A lone "-" or "+" is drawn as high as its ink, not as a line of text.
    const std::string& text = mine[i]->label->text;
    if (std::any_of(text.begin(), text.end(),
                    [](unsigned char c) { return std::isalnum(c) != 0; })) {
      EXPECT_GE(r.size.y, 18.f) << "too small to read on a phone";
    }
    for (size_t j = i + 1; j < mine.size(); ++j)
      EXPECT_FALSE(Overlap(r, mine[j]->rect)) << "covers " << Describe(*mine[j]);
  }
}

}  // namespace
