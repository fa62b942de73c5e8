/*
 * Changes the mute switch and the overall, music and effects volumes, and shows the result. The
 * values live in SoundSettings, not in the panel, so each button changes them there first, then
 * Refresh rereads the labels and Notify shows a short message. ToggleSoundIn and ChangeVolumeIn
 * let callers that hold only a world make the same changes.
 */
#include "game/base/panels/SettingsPanel.h"

#include <vector>

#include <engine/World.h>
#include <engine/audio/SoundSettings.h>

using engine::SoundSettings;

namespace {

// Gives the first panel found, or null when there is none. With several panels, only that one
// refreshes its labels and shows the notice.
SettingsPanel* LivePanel(engine::World& world) {
  thread_local std::vector<SettingsPanel*> found;
  found.clear();
  world.FindObjectsOfType<SettingsPanel>(found, false);
  return found.empty() ? nullptr : found.front();
}

}  // namespace

void SettingsPanel::Start() {
  if (engine::Object* notice = _notice.Get()) notice->SetActive(false);
  Refresh();
}

void SettingsPanel::Open() {
  Refresh();
  ShowPanel();
}

void SettingsPanel::Close() { HidePanel(); }

void SettingsPanel::ToggleSound() {
  SoundSettings::ToggleMute(GetWorld());
  Refresh();
  Notify(SoundSettings::SoundText(GetWorld()));
}

void SettingsPanel::VolumeUp() {
  SoundSettings::ChangeVolume(GetWorld(), SoundSettings::kVolumeStep);
  Refresh();
  Notify(SoundSettings::VolumeText(GetWorld()));
}

void SettingsPanel::VolumeDown() {
  SoundSettings::ChangeVolume(GetWorld(), -SoundSettings::kVolumeStep);
  Refresh();
  Notify(SoundSettings::VolumeText(GetWorld()));
}

void SettingsPanel::MusicUp() { ChangeBus(engine::AudioBus::Music, SoundSettings::kVolumeStep); }
void SettingsPanel::MusicDown() { ChangeBus(engine::AudioBus::Music, -SoundSettings::kVolumeStep); }
void SettingsPanel::EffectsUp() {
  ChangeBus(engine::AudioBus::Effects, SoundSettings::kVolumeStep);
}
void SettingsPanel::EffectsDown() {
  ChangeBus(engine::AudioBus::Effects, -SoundSettings::kVolumeStep);
}

void SettingsPanel::ChangeBus(engine::AudioBus bus, float delta) {
  SoundSettings::ChangeBusVolume(GetWorld(), bus, delta);
  Refresh();
  Notify(SoundSettings::BusText(GetWorld(), bus));
}

// Goes through a panel when there is one, so its labels and notice follow the change; otherwise
// the setting is changed directly and nothing is shown.
void SettingsPanel::ToggleSoundIn(engine::World& world) {
  if (SettingsPanel* panel = LivePanel(world))
    panel->ToggleSound();
  else
    SoundSettings::ToggleMute(world);
}

void SettingsPanel::ChangeVolumeIn(engine::World& world, bool up) {
  if (SettingsPanel* panel = LivePanel(world))
    up ? panel->VolumeUp() : panel->VolumeDown();
  else
    SoundSettings::ChangeVolume(world,
                                up ? SoundSettings::kVolumeStep : -SoundSettings::kVolumeStep);
}

void SettingsPanel::Refresh() {
  if (engine::Label* l = _soundText.Get()) l->SetText(SoundSettings::SoundText(GetWorld()));
  if (engine::Label* l = _volumeText.Get()) l->SetText(SoundSettings::VolumeText(GetWorld()));
  if (engine::Label* l = _musicText.Get())
    l->SetText(SoundSettings::BusText(GetWorld(), engine::AudioBus::Music));
  if (engine::Label* l = _effectsText.Get())
    l->SetText(SoundSettings::BusText(GetWorld(), engine::AudioBus::Effects));
}

void SettingsPanel::Notify(std::string text) {
  if (engine::Label* l = _noticeText.Get()) l->SetText(std::move(text));
  engine::Object* notice = _notice.Get();
  if (!notice) return;
  notice->SetActive(true);
  // Each notice takes a new number, and a timer hides the notice only if its number is still the
  // latest. If a second change comes before the first timer ends, that timer holds 1 while the
  // counter is 2, so it does nothing and the second message keeps its full time.
  const int generation = ++noticeGeneration_;
  DelayedCall(kNoticeSeconds, [this, generation] {
    if (generation != noticeGeneration_) return;
    if (engine::Object* n = _notice.Get()) n->SetActive(false);
  });
}
