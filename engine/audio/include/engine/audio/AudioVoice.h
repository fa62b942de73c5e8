#pragma once
#include "engine/audio/AudioBackend.h"

namespace engine {

class AudioClip;

// One clip sounding on a source, as the AudioSystem keeps it in game time. The clip is a data
// asset (or one of its pitch variants, owned by it), alive as long as the asset database.
struct AudioVoice {
  const AudioClip* clip = nullptr;  // null: silent
  double position = 0.0;            // seconds into the clip
  float scale = 1.f;                // a one-shot's volume scale, 0..1
  AudioVoiceId backend = 0;         // its voice in the backend; 0: none
  float sentGain = 0.f;             // the gain the backend last heard, 0..1
  bool sentLoop = false;            // the loop flag the backend last heard
  float mixGain = -1.f;             // the gain the software mix last used; -1: not mixed yet
};

}  // namespace engine
