#include "engine/audio/AudioTypes.h"

#include "engine/TypeRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

namespace engine {

// A clip in a data file (data/*.json), synthesized when the assets have loaded:
//
//   {"type": "AudioClip", "name": "PickUp", "synth": "pop", "frequency": 660,
//    "duration": 0.12, "volume": 0.6, "sampleRate": 44100}
//
// "synth" is "pop", "chime" or "clink"; "frequency" in hertz, "duration" in seconds, "volume"
// the peak level 0..1; "sampleRate" (samples per second) may be left out.
//
// A source on an object: {"type": "AudioSource", "clip": "PickUp", "volume": 1, "loop": false,
// "playOnAwake": false}; events may call its "Play" and "Stop".
void RegisterAudioTypes(TypeRegistry& r) {
  r.Enum<AudioSynth>("AudioSynth", {{"pop", AudioSynth::Pop},
                                    {"chime", AudioSynth::Chime},
                                    {"clink", AudioSynth::Clink}});
  r.Asset<AudioClip>("AudioClip")
      .Field("synth", &AudioClip::synth)
      .Field("frequency", &AudioClip::frequency)    // hertz
      .Field("duration", &AudioClip::duration)      // seconds
      .Field("volume", &AudioClip::volume)          // 0..1
      .Field("sampleRate", &AudioClip::sampleRate);  // samples per second
  r.Component<AudioSource>("AudioSource")
      .Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Operation("Play", &AudioSource::Play)
      .Operation("Stop", &AudioSource::Stop);
}

}  // namespace engine
