/*
 * Turns play, stop and seek requests into voices run by the world's AudioSystem. Enabling
 * registers the source, which sets system_; disabling ends its voices and clears it again. One
 * main voice plays the clip, while one-shots sit in a bounded list beside it.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"

namespace engine {

void AudioSource::OnEnable() {
  // Registering comes first because Play refuses to start while system_ is null.
  AudioSystem::Of(GetWorld()).Add(*this);
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  if (system_) system_->Remove(*this);
}

void AudioSource::Play() {
  if (!system_) {
    Log::Warning("AudioSource on \"" + GetObject().Path() + "\": cannot play while disabled");
    return;
  }
  if (!clip || clip->SampleCount() == 0) return;
  const double length = static_cast<double>(clip->Length());
  // A position set while nothing played is used for one start only; one at or past the clip's end
  // falls back to 0.
  const double at = startAt_ < length ? startAt_ : 0.0;
  startAt_ = 0.0;
  system_->Begin(*this, main_, *clip, at, 1.f, loop);
  system_->Noted(*clip, main_);
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale) {
  if (!system_) {
    Log::Warning("AudioSource on \"" + GetObject().Path() + "\": cannot play while disabled");
    return;
  }
  if (!oneShot || oneShot->SampleCount() == 0) return;
  // New one-shots go to the back, so the front is the oldest and gives way when the list is full.
  if (oneShots_.size() >= kMaxOneShots) {
    system_->End(oneShots_.front());
    oneShots_.erase(oneShots_.begin());
  }
  const float scale = std::isfinite(volumeScale) ? std::clamp(volumeScale, 0.f, 1.f) : 0.f;
  oneShots_.emplace_back();
  // A repeat takes the clip's next pitched copy, if it has any.
  const AudioClip& heard = oneShot->NextVariant();
  system_->Begin(*this, oneShots_.back(), heard, 0.0, scale, false);
  system_->Noted(heard, oneShots_.back());
}

void AudioSource::Stop() {
  if (system_) {
    system_->StopAll(*this);
  } else {
    startAt_ = 0.0;
  }
}

bool AudioSource::IsPlaying() const { return main_.clip != nullptr || !oneShots_.empty(); }

float AudioSource::Time() const {
  return static_cast<float>(main_.clip ? main_.position : startAt_);
}

void AudioSource::SetTime(float seconds) {
  const double at = std::isfinite(seconds) ? std::max(0.0, static_cast<double>(seconds)) : 0.0;
  if (!main_.clip || !system_) {
    startAt_ = at;
    return;
  }
  // Measured on the clip being played, since the clip field may have been changed since the start.
  const double length = static_cast<double>(main_.clip->SampleCount()) /
                        static_cast<double>(main_.clip->SampleRate());
  if (at >= length) {
    // Past the end: a looping clip wraps, any other is over.
    if (loop) {
      // With a 2 s clip, seeking to 5 s lands at 1 s. Begin resets main_, but the reference is to
      // the clip itself and stays valid.
      system_->Begin(*this, main_, *main_.clip, std::fmod(at, length), 1.f, loop);
    } else {
      system_->End(main_);
    }
    return;
  }
  system_->Begin(*this, main_, *main_.clip, at, 1.f, loop);
}

}  // namespace engine
