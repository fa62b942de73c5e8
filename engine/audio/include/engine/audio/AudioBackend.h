#pragma once
#include <cstdint>

namespace engine {

class AudioClip;

// A voice in a backend: 0 is none (the backend had no room, or nothing is sounding).
using AudioVoiceId = uint32_t;

// Where the sounds of an AudioSystem are heard. The system decides in game time what plays and
// for how long, whatever the backend; a backend only renders the voices it is told about: a
// silent one for headless runs, a mixer on the sound device for a window. All calls come from
// the main thread.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Starts `clip` `offset` seconds into it at `gain` (0..1), repeating it when `loop`.
  [[nodiscard]] virtual AudioVoiceId Start(const AudioClip& clip, float offset, float gain,
                                           bool loop) = 0;
  virtual void SetGain(AudioVoiceId voice, float gain) = 0;
  // Cuts the voice. A voice the backend has already finished is just forgotten.
  virtual void Stop(AudioVoiceId voice) = 0;
};

}  // namespace engine
