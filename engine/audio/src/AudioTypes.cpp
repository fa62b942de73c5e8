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
// "synth" is "pop", "chime", "clink", "thud", "buzz" or "music"; "frequency" in hertz, "duration"
// in seconds, "volume" the peak level 0..1; "sampleRate" (samples per second) may be left out.
//
// A source on an object: {"type": "AudioSource", "clip": "PickUp", "volume": 1, "loop": false,
// "playOnAwake": false}; events may call its "Play" and "Stop".
void RegisterAudioTypes(TypeRegistry& r) {
  r.Enum<AudioSynth>("AudioSynth",
                     {{"pop", AudioSynth::Pop},
                      {"chime", AudioSynth::Chime},
                      {"clink", AudioSynth::Clink},
                      {"thud", AudioSynth::Thud},
                      {"buzz", AudioSynth::Buzz},
                      {"music", AudioSynth::Music}},
                     "The synthesised sounds a clip can be.");
  r.Asset<AudioClip>("AudioClip")
      .Doc(
          "A sound made by the program itself (no sound files): a synthesised pop, chime, clink, "
          "thud or buzz, or a music loop.")
      .Field("synth", &AudioClip::synth)
      .Doc("Which sound is made.")
      .Field("frequency", &AudioClip::frequency)
      .Unit("Hz")
      .Doc("Pitch of the sound.")
      .Field("duration", &AudioClip::duration)
      .Unit("s")
      .Doc("Length of the sound.")
      .Field("volume", &AudioClip::volume)
      .Doc("Peak level, 0 to 1.")
      .Field("sampleRate", &AudioClip::sampleRate)
      .Unit("1/s")
      .Doc("Samples per second of the made sound.")
      .Field("notes", &AudioClip::notes)
      .Doc(
          "Semitones above the pitch: a run of notes (music: the melody, one a beat; below -96 a "
          "rest).")
      .Field("noteStep", &AudioClip::noteStep)
      .Unit("s")
      .Doc("Seconds between notes (0: all at once); music: the beat.")
      .Field("bass", &AudioClip::bass)
      .Doc("Music: the bass line, semitones above the pitch, one every four beats.")
      .Field("pitchVariation", &AudioClip::pitchVariation)
      .Doc("Up to 0.1: repeats take turns with copies pitched this much and half as much higher.");
  r.Enum<AudioBus>("AudioBus", {{"Effects", AudioBus::Effects}, {"Music", AudioBus::Music}},
                   "Which of the player's volumes a source answers to: the effects or the music.");
  r.Component<AudioSource>("AudioSource")
      .Doc("Plays audio clips from this object.")
      .Field("clip", &AudioSource::clip)
      .Doc("The clip Play plays.")
      .Field("volume", &AudioSource::volume)
      .Doc("Loudness, 0 to 1.")
      .Field("loop", &AudioSource::loop)
      .Doc("Whether the clip starts over when it ends.")
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Doc("Whether it plays as soon as the object comes up.")
      .Field("bus", &AudioSource::bus)
      .Doc(
          "Whether the effects volume or the music volume sets how loud it is, besides the master "
          "volume.")
      .Operation("Play", &AudioSource::Play)
      .Doc("Plays the clip.")
      .Operation("Stop", &AudioSource::Stop)
      .Doc("Stops playing.");
}

}  // namespace engine
