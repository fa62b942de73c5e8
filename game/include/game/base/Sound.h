#pragma once
#include <string>

#include <engine/audio/AudioClip.h>

// One row of the sound service's table: what an identifier plays, how loud, and whether it loops.
struct Sound {
  std::string ID;                     // compared exactly, case included
  engine::AudioClip* clip = nullptr;  // a shared asset, not owned
  float volume = 1.f;                 // 0..1
  bool loop = false;
};
