// The sound settings panel: its buttons and the keys change the kept settings and show a notice.
#include "game/base/panels/SettingsPanel.h"

#include <gtest/gtest.h>

#include <engine/Prefs.h>
#include <engine/World.h>
#include <engine/audio/AudioSystem.h>
#include <engine/audio/SoundSettings.h>
#include <engine/ui/CanvasGroup.h>
#include <engine/ui/LayoutElement.h>

namespace {

using engine::SoundSettings;

// Builds a settings panel by hand in a bare world, then drives it through button handlers and the
// static calls that take only a world. After each action the tests compare the kept preferences,
// the audio system and the label texts, so a change that reaches only one of them fails.
// googletest makes a new fixture, and so a new world, for each test; within a test the table rows
// share that state and build on one another.
class SettingsPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Object* o = world_.CreateObject("Settings");
    o->AddComponent<engine::CanvasGroup>()->alpha = 0.f;
    o->AddComponent<engine::LayoutElement>();
    panel_ = o->AddComponent<SettingsPanel>();
    // The panel's label references are filled in here, before the first frame is stepped.
    panel_->_soundText = world_.CreateObject("Sound")->AddComponent<engine::Label>();
    panel_->_volumeText = world_.CreateObject("Volume")->AddComponent<engine::Label>();
    panel_->_musicText = world_.CreateObject("Music")->AddComponent<engine::Label>();
    panel_->_effectsText = world_.CreateObject("Effects")->AddComponent<engine::Label>();
    notice_ = world_.CreateObject("Notice");
    panel_->_notice = notice_;
    panel_->_noticeText = notice_->AddComponent<engine::Label>();
    SoundSettings::Apply(world_);
    Frames(0.05f);
  }
  void Frames(float seconds) {
    // Steps whole frames until the summed time reaches the request, so a span that is not a
    // multiple of 1/60 s is rounded up.
    for (float t = 0.f; t < seconds; t += 1.f / 60.f) world_.Step(1.f / 60.f);
  }

  engine::World world_;
  SettingsPanel* panel_ = nullptr;
  engine::Object* notice_ = nullptr;
};

TEST_F(SettingsPanelTest, EachChangeIsKeptAndNoticedForAMoment) {
  EXPECT_FALSE(notice_->ActiveSelf()) << "no notice before a change";
  EXPECT_EQ(panel_->_soundText->Text(), "Sound on");
  struct Step {
    const char* what;
    void (*act)(SettingsPanel&, engine::World&);
    const char* notice;
    int soundStatus;
    float volume;
  };
  // Order matters, as each row starts from what the last one left: volume goes 1, 0.9, 0.8, 0.9,
  // and the sound stays off from the first row until the last switches it on.
  const Step steps[] = {
      {"M", [](SettingsPanel&, engine::World& w) { SettingsPanel::ToggleSoundIn(w); }, "Sound off",
       0, 1.f},
      {"-", [](SettingsPanel&, engine::World& w) { SettingsPanel::ChangeVolumeIn(w, false); },
       "Volume 90 %", 0, 0.9f},
      {"button -", [](SettingsPanel& p, engine::World&) { p.VolumeDown(); }, "Volume 80 %", 0,
       0.8f},
      {"button +", [](SettingsPanel& p, engine::World&) { p.VolumeUp(); }, "Volume 90 %", 0, 0.9f},
      {"button switch", [](SettingsPanel& p, engine::World&) { p.ToggleSound(); }, "Sound on", 1,
       0.9f},
  };
  for (const Step& s : steps) {
    s.act(*panel_, world_);
    EXPECT_TRUE(notice_->ActiveSelf()) << s.what;
    EXPECT_EQ(panel_->_noticeText->Text(), s.notice) << s.what;
    // The fallback of -1 matches neither 0 nor 1, so a key that was never written fails the check.
    EXPECT_EQ(world_.GetPrefs().GetInt(SoundSettings::kSoundKey, -1), s.soundStatus) << s.what;
    EXPECT_NEAR(world_.GetPrefs().GetFloat(SoundSettings::kVolumeKey, 1.f), s.volume, 1e-5f)
        << s.what;
    EXPECT_EQ(engine::AudioSystem::Of(world_).IsMuted(), s.soundStatus == 0) << s.what;
    EXPECT_EQ(panel_->_soundText->Text(), SoundSettings::SoundText(world_)) << s.what;
    EXPECT_EQ(panel_->_volumeText->Text(), SoundSettings::VolumeText(world_)) << s.what;
    // One second is shorter than the notice's time but long enough to expose an old timer: the
    // previous row's 1.5 s would run out 0.5 s into this wait and hide the newer notice.
    Frames(1.f);
    EXPECT_TRUE(notice_->ActiveSelf()) << s.what << ": still up after 1 s";
  }
  // Together with the loop's last second this makes 1.6 s since the final change, just past the
  // notice's 1.5 s.
  Frames(0.6f);
  EXPECT_FALSE(notice_->ActiveSelf())
      << "down 1.5 s after the last change, not cut short by an older one";
}

// The music's and the effects' rows: each button moves its own volume a tenth, clamped to 0..1,
// keeps it (unset means full), applies it and says it, leaving the other volumes alone.
TEST_F(SettingsPanelTest, TheMusicAndEffectsRowsKeepTheirOwnVolumes) {
  using engine::AudioBus;
  EXPECT_EQ(panel_->_musicText->Text(), "Music 100 %");
  EXPECT_EQ(panel_->_effectsText->Text(), "Effects 100 %");
  struct Step {
    void (*press)(
        SettingsPanel&);  // a plain function: the sanitizer misreads member pointers in a table
    int times;
    const char* notice;
    float music;
    float effects;
  };
  // Rows build on each other. Twelve presses down from 0.7 reach 0 after seven, and the other five
  // must change nothing: the single press up in the last row then gives 0.1.
  const Step steps[] = {
      {[](SettingsPanel& p) { p.MusicUp(); }, 1, "Music 100 %", 1.f, 1.f},
      {[](SettingsPanel& p) { p.MusicDown(); }, 3, "Music 70 %", 0.7f, 1.f},
      {[](SettingsPanel& p) { p.EffectsDown(); }, 1, "Effects 90 %", 0.7f, 0.9f},
      {[](SettingsPanel& p) { p.MusicDown(); }, 12, "Music 0 %", 0.f, 0.9f},
      {[](SettingsPanel& p) { p.EffectsUp(); }, 2, "Effects 100 %", 0.f, 1.f},
      {[](SettingsPanel& p) { p.MusicUp(); }, 1, "Music 10 %", 0.1f, 1.f},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.notice);
    for (int i = 0; i < s.times; ++i) s.press(*panel_);
    EXPECT_EQ(panel_->_noticeText->Text(), s.notice);
    // Compared with a tolerance because repeated steps of a tenth are not exact in floating point.
    EXPECT_NEAR(world_.GetPrefs().GetFloat(SoundSettings::kMusicVolumeKey, 1.f), s.music, 1e-5f);
    EXPECT_NEAR(world_.GetPrefs().GetFloat(SoundSettings::kEffectsVolumeKey, 1.f), s.effects,
                1e-5f);
    EXPECT_NEAR(engine::AudioSystem::Of(world_).BusVolume(AudioBus::Music), s.music, 1e-5f);
    EXPECT_NEAR(engine::AudioSystem::Of(world_).BusVolume(AudioBus::Effects), s.effects, 1e-5f);
    EXPECT_EQ(panel_->_musicText->Text(), SoundSettings::BusText(world_, AudioBus::Music));
    EXPECT_EQ(panel_->_effectsText->Text(), SoundSettings::BusText(world_, AudioBus::Effects));
    EXPECT_FLOAT_EQ(engine::AudioSystem::Of(world_).MasterVolume(), 1.f);
  }
}

TEST_F(SettingsPanelTest, OpenAndCloseShowAndHideThePanel) {
  // No frame is stepped between a call and its check, so the shown state has to change within the
  // call itself.
  panel_->Open();
  EXPECT_TRUE(panel_->IsShown());
  panel_->Close();
  EXPECT_FALSE(panel_->IsShown());
}

}  // namespace
