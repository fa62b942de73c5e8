/*
 * Plays 16-bit stereo samples through SDL_mixer's music hook. Write queues frames in a fixed ring,
 * and Pull, on the device's thread, takes them out; one lock guards the ring and its state. Sound
 * starts once kPrebuffer frames are queued, and waits for that many again after the queue runs dry
 * or SetPaused empties it.
 */
#include "engine/platform/SdlMixerStream.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace engine {

struct SdlMixerStream::Impl {
  mutable std::mutex lock;  // between the main thread and the device's thread
  std::vector<int16_t> ring = std::vector<int16_t>(kCapacity * kChannels);
  size_t head = 0;   // frame read next
  size_t count = 0;  // frames queued
  bool primed = false;
  bool paused = false;

  // The device's thread: as many queued frames as it asks for, then silence.
  static void Pull(void* self, Uint8* stream, int bytes) {
    auto& d = *static_cast<Impl*>(self);
    auto* out = reinterpret_cast<int16_t*>(stream);
    const size_t want = static_cast<size_t>(bytes) / (sizeof(int16_t) * kChannels);
    size_t given = 0;
    {
      std::lock_guard<std::mutex> g(d.lock);
      if (!d.primed && d.count >= kPrebuffer) d.primed = true;
      if (d.primed && !d.paused) {
        given = std::min(want, d.count);
        for (size_t i = 0; i < given; ++i) {
          const size_t at = (d.head + i) % kCapacity;
          out[2 * i] = d.ring[2 * at];
          out[2 * i + 1] = d.ring[2 * at + 1];
        }
        d.head = (d.head + given) % kCapacity;
        d.count -= given;
        if (given < want) d.primed = false;  // ran dry: wait for a cushion again
      }
    }
    // Fills whatever was not given: the whole buffer while paused or not primed. The lock is no
    // longer needed, as only locals and the device's own buffer are touched.
    std::memset(out + given * kChannels, 0, (want - given) * kChannels * sizeof(int16_t));
  }
};

Result<std::unique_ptr<SdlMixerStream>> SdlMixerStream::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    return Fail(std::string("no sound system: ") + SDL_GetError());
  if (Mix_OpenAudio(kRate, AUDIO_S16SYS, kChannels, 1024) != 0) {
    std::string why = std::string("no sound device: ") + Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return Fail(std::move(why));
  }
  int rate = 0, channels = 0;
  Uint16 format = 0;
  // The device may open with other settings than those asked for, and Pull copies samples without
  // converting them, so any difference is refused.
  if (Mix_QuerySpec(&rate, &format, &channels) == 0 || rate != kRate || format != AUDIO_S16SYS ||
      channels != kChannels) {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return Fail("the sound device does not take 16-bit stereo at " + std::to_string(kRate) + " Hz");
  }
  auto impl = std::make_unique<Impl>();
  // The hook keeps a raw pointer; moving the unique_ptr into the stream leaves the Impl at the
  // same address.
  Mix_HookMusic(&Impl::Pull, impl.get());
  return std::unique_ptr<SdlMixerStream>(new SdlMixerStream(std::move(impl)));
}

SdlMixerStream::SdlMixerStream(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SdlMixerStream::~SdlMixerStream() {
  // Unhooked first, so that Pull can't run on an Impl that is about to be freed.
  Mix_HookMusic(nullptr, nullptr);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerStream::Write(const int16_t* samples, size_t frames) {
  std::lock_guard<std::mutex> g(impl_->lock);
  Impl& d = *impl_;
  if (d.paused) return;
  // Only the newest kCapacity frames can be kept.
  if (frames > kCapacity) {
    samples += (frames - kCapacity) * kChannels;
    frames = kCapacity;
  }
  // Overflow drops the oldest frames. Were kCapacity 100, with 90 queued and 30 arriving, over is
  // 20: head skips 20, count falls to 70, and the new frames bring it to 100.
  const size_t over = d.count + frames > kCapacity ? d.count + frames - kCapacity : 0;
  d.head = (d.head + over) % kCapacity;
  d.count -= over;
  for (size_t i = 0; i < frames; ++i) {
    const size_t at = (d.head + d.count + i) % kCapacity;
    d.ring[2 * at] = samples[2 * i];
    d.ring[2 * at + 1] = samples[2 * i + 1];
  }
  d.count += frames;
}

void SdlMixerStream::SetPaused(bool paused) {
  std::lock_guard<std::mutex> g(impl_->lock);
  impl_->paused = paused;
  // Dropped on resuming too, so nothing stale is heard; head may stay where it is, since an empty
  // ring can start anywhere.
  impl_->count = 0;
  impl_->primed = false;
}

bool SdlMixerStream::IsPaused() const {
  std::lock_guard<std::mutex> g(impl_->lock);
  return impl_->paused;
}

size_t SdlMixerStream::Queued() const {
  std::lock_guard<std::mutex> g(impl_->lock);
  return impl_->count;
}

}  // namespace engine
