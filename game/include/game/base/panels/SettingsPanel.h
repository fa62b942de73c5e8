#pragma once
#include <string>

#include <engine/Label.h>
#include <engine/Object.h>
#include <engine/Ref.h>
#include <engine/audio/AudioSource.h>

#include "game/base/panels/UIPanelBase.h"

namespace engine {
class World;
}

// The sound settings: the switch, the volume and the music's and the effects' volumes, kept in the
// preferences. Its buttons and the
// window's keys (M, -, +) change them through it, and each change shows a short notice.
class SettingsPanel : public UIPanelBase {
 public:
  static constexpr float kNoticeSeconds = 1.5f;

  engine::Ref<engine::Label> _soundText;    // on the switch's button: "Sound on" / "Sound off"
  engine::Ref<engine::Label> _volumeText;   // "Volume 70 %"
  engine::Ref<engine::Label> _musicText;    // "Music 70 %"
  engine::Ref<engine::Label> _effectsText;  // "Effects 70 %"
  engine::Ref<engine::Object> _notice;      // shown for a moment after each change
  engine::Ref<engine::Label> _noticeText;

  void Start() override;
  void Open();
  void Close();
  void ToggleSound();
  void VolumeUp();
  void VolumeDown();
  void MusicUp();
  void MusicDown();
  void EffectsUp();
  void EffectsDown();

  // The keys: through the live panel when the interface has one, so the notice shows.
  static void ToggleSoundIn(engine::World& world);
  static void ChangeVolumeIn(engine::World& world, bool up);

 private:
  void Refresh();
  void ChangeBus(engine::AudioBus bus, float delta);
  void Notify(std::string text);
  int noticeGeneration_ = 0;  // a newer notice is not cut short by an older one's timer
};
