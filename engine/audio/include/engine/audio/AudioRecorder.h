#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Result.h"
#include "engine/audio/AudioMixSink.h"

namespace engine {

// Writes what an AudioSystem mixes to a WAV file (16-bit stereo PCM at kRate samples per second,
// sample k at game second k / kRate) and, at Close, the list of what was started beside it in
// FILE.events.json: [{"t": 12.345, "id": "PickUp", "gain": 0.6}, …] (t in game seconds, id the
// clip's name, gain as heard at the start).
//
// The samples are streamed to the file as they come and the header is completed at Close (and by
// the destructor of a recorder never closed), so a run that ends in any normal way, a signal
// included, leaves a whole file.
class AudioRecorder final : public AudioMixSink {
 public:
  AudioRecorder() = default;
  ~AudioRecorder() override;
  AudioRecorder(const AudioRecorder&) = delete;
  AudioRecorder& operator=(const AudioRecorder&) = delete;

  // Fails with the reason when the file cannot be made.
  [[nodiscard]] Status Open(const std::filesystem::path& file);
  [[nodiscard]] bool IsOpen() const { return file_ != nullptr; }
  // `frames` frames of kChannels interleaved samples.
  void Write(const int16_t* samples, size_t frames) override;
  void Started(double seconds, const std::string& id, float gain) override;
  // Completes the WAV file and writes the events file. Fails with the reason when either could
  // not be written.
  [[nodiscard]] Status Close();

  [[nodiscard]] uint64_t FramesWritten() const { return frames_; }
  [[nodiscard]] static std::filesystem::path EventsPath(const std::filesystem::path& wav);

 private:
  struct Event {
    double t;
    std::string id;
    float gain;
  };
  std::FILE* file_ = nullptr;
  std::filesystem::path path_;
  uint64_t frames_ = 0;
  bool failed_ = false;
  std::vector<Event> events_;
};

}  // namespace engine
