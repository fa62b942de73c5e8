#include "engine/platform/SdlMixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include <engine/Log.h>
#include <engine/audio/AudioClip.h>
#include <engine/audio/SilentAudioBackend.h>

namespace engine {

namespace {

constexpr int kDeviceRate = 44100;   // samples per second
constexpr int kDeviceBuffer = 1024;  // sample frames per device callback

void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}
void PutU16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// The clip's samples from `first` to the end, then (when `wrap`) from the start up to `first`,
// as a 16-bit mono WAV in memory that the mixer converts to the device's format. A wrapped
// copy is the looping clip heard from `first` on: its loop is the same sound shifted in time.
Mix_Chunk* Convert(const AudioClip& clip, size_t first, bool wrap, std::vector<uint8_t>& wav) {
  const std::vector<float>& s = clip.Samples();
  const size_t n = wrap ? s.size() : s.size() - first;
  const auto dataBytes = static_cast<uint32_t>(n * 2);
  const auto rate = static_cast<uint32_t>(clip.SampleRate());
  wav.assign(44 + dataBytes, 0);
  std::memcpy(&wav[0], "RIFF", 4);
  PutU32(wav, 4, 36 + dataBytes);
  std::memcpy(&wav[8], "WAVEfmt ", 8);
  PutU32(wav, 16, 16);
  PutU16(wav, 20, 1);  // PCM
  PutU16(wav, 22, 1);  // mono
  PutU32(wav, 24, rate);
  PutU32(wav, 28, rate * 2);
  PutU16(wav, 32, 2);
  PutU16(wav, 34, 16);
  std::memcpy(&wav[36], "data", 4);
  PutU32(wav, 40, dataBytes);
  for (size_t i = 0; i < n; ++i) {
    const float v = std::clamp(s[(first + i) % s.size()], -1.f, 1.f);
    const auto q = static_cast<int16_t>(std::lround(v * 32767.f));
    PutU16(wav, 44 + 2 * i, static_cast<uint16_t>(q));
  }
  return Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
}

int MixerVolume(float gain) {
  const float g = std::isfinite(gain) ? std::clamp(gain, 0.f, 1.f) : 0.f;
  return static_cast<int>(std::lround(g * MIX_MAX_VOLUME));
}

}  // namespace

struct SdlMixerAudioBackend::Impl {
  struct Cached {
    Mix_Chunk* chunk = nullptr;
    const float* data = nullptr;  // what it was made from: a clip synthesized again is redone
    size_t count = 0;
    int rate = 0;
  };
  struct Channel {
    AudioVoiceId voice = 0;    // 0: free
    Mix_Chunk* own = nullptr;  // a part-way copy, freed with the voice
  };

  std::unordered_map<const AudioClip*, Cached> cache;
  std::array<Channel, kChannels> channels{};
  std::vector<uint8_t> wav;  // scratch for conversions
  AudioVoiceId next = 1;
  bool paused = false;

  ~Impl() {
    Mix_HaltChannel(-1);
    for (Channel& c : channels) Release(c);
    for (auto& [clip, c] : cache) Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  static void Release(Channel& c) {
    if (c.own) Mix_FreeChunk(c.own);
    c = Channel{};
  }

  Channel* Find(AudioVoiceId voice) {
    if (voice == 0) return nullptr;
    for (Channel& c : channels)
      if (c.voice == voice) return &c;
    return nullptr;
  }

  int Index(const Channel& c) const { return static_cast<int>(&c - channels.data()); }

  Mix_Chunk* Whole(const AudioClip& clip) {
    Cached& c = cache[&clip];
    if (c.chunk && (c.data != clip.Samples().data() || c.count != clip.SampleCount() ||
                    c.rate != clip.SampleRate())) {
      // Nothing may go on playing the old conversion.
      for (Channel& ch : channels)
        if (Mix_GetChunk(Index(ch)) == c.chunk) {
          Mix_HaltChannel(Index(ch));
          Release(ch);
        }
      Mix_FreeChunk(c.chunk);
      c.chunk = nullptr;
    }
    if (!c.chunk) {
      c.chunk = Convert(clip, 0, false, wav);
      c.data = clip.Samples().data();
      c.count = clip.SampleCount();
      c.rate = clip.SampleRate();
      if (!c.chunk)
        Log::Warning(std::string("cannot convert the clip ") + clip.AssetName() + ": " +
                     Mix_GetError());
    }
    return c.chunk;
  }
};

Result<std::unique_ptr<SdlMixerAudioBackend>> SdlMixerAudioBackend::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    return Fail(std::string("no sound system: ") + SDL_GetError());
  if (Mix_OpenAudio(kDeviceRate, AUDIO_S16SYS, 2, kDeviceBuffer) != 0) {
    std::string why = std::string("no sound device: ") + Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return Fail(std::move(why));
  }
  Mix_AllocateChannels(kChannels);
  return std::unique_ptr<SdlMixerAudioBackend>(new SdlMixerAudioBackend(std::make_unique<Impl>()));
}

std::unique_ptr<AudioBackend> SdlMixerAudioBackend::OpenOrSilent() {
  Result<std::unique_ptr<SdlMixerAudioBackend>> device = Open();
  if (device) return std::move(*device);
  Log::Info(device.error() + "; the game plays silently");
  return std::make_unique<SilentAudioBackend>();
}

SdlMixerAudioBackend::SdlMixerAudioBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SdlMixerAudioBackend::~SdlMixerAudioBackend() = default;

AudioVoiceId SdlMixerAudioBackend::Start(const AudioClip& clip, float offset, float gain,
                                         bool loop) {
  const size_t count = clip.SampleCount();
  if (count == 0) return 0;
  double at = std::isfinite(offset) ? std::max(0.0, static_cast<double>(offset)) : 0.0;
  const double length = clip.Length();
  if (at >= length) {
    if (!loop) return 0;  // already over
    at = std::fmod(at, length);
  }
  const auto first = std::min(count - 1, static_cast<size_t>(at * clip.SampleRate()));

  // The main thread is the only one that starts voices: a channel found idle stays idle until
  // it is used here, so its volume can be set before it makes a sound.
  Impl::Channel* free = nullptr;
  for (Impl::Channel& c : impl_->channels)
    if (!Mix_Playing(impl_->Index(c))) {
      free = &c;
      break;
    }
  if (!free) return 0;

  Mix_Chunk* own = first > 0 ? Convert(clip, first, loop, impl_->wav) : nullptr;
  Mix_Chunk* chunk = first > 0 ? own : impl_->Whole(clip);
  if (!chunk) return 0;
  const int index = impl_->Index(*free);
  Impl::Release(*free);  // the voice that played here before has ended
  Mix_Volume(index, MixerVolume(gain));
  if (Mix_PlayChannel(index, chunk, loop ? -1 : 0) < 0) {
    if (own) Mix_FreeChunk(own);
    return 0;
  }
  if (impl_->paused) Mix_Pause(index);
  free->voice = impl_->next++;
  if (impl_->next == 0) impl_->next = 1;
  free->own = own;
  return free->voice;
}

void SdlMixerAudioBackend::SetGain(AudioVoiceId voice, float gain) {
  if (Impl::Channel* c = impl_->Find(voice)) Mix_Volume(impl_->Index(*c), MixerVolume(gain));
}

void SdlMixerAudioBackend::Stop(AudioVoiceId voice) {
  if (Impl::Channel* c = impl_->Find(voice)) {
    Mix_HaltChannel(impl_->Index(*c));
    Impl::Release(*c);
  }
}

void SdlMixerAudioBackend::SetPaused(bool paused) {
  impl_->paused = paused;
  if (paused)
    Mix_Pause(-1);
  else
    Mix_Resume(-1);
}

bool SdlMixerAudioBackend::IsPaused() const { return impl_->paused; }

size_t SdlMixerAudioBackend::CachedClipCount() const {
  return static_cast<size_t>(
      std::count_if(impl_->cache.begin(), impl_->cache.end(),
                    [](const auto& e) { return e.second.chunk != nullptr; }));
}

size_t SdlMixerAudioBackend::PlayingCount() const {
  size_t n = 0;
  for (const Impl::Channel& c : impl_->channels)
    if (c.voice != 0 && Mix_Playing(impl_->Index(c))) ++n;
  return n;
}

}  // namespace engine
