/*
 * Streams 16-bit PCM into a WAV file and, on closing, writes a JSON list of the sounds that
 * started next to it. Open puts down a header for zero frames, Write appends samples and counts
 * frames, and Close seeks back to replace the header with one for the final count. A failed write
 * sets failed_, which turns later writes into no-ops and makes Close report the recording as
 * incomplete.
 */
#include "engine/audio/AudioRecorder.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/FileIO.h"
#include "engine/Log.h"

namespace engine {

namespace {

constexpr size_t kHeader = 44;

void Put32(uint8_t* b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put16(uint8_t* b, uint16_t v) {
  b[0] = static_cast<uint8_t>(v);
  b[1] = static_cast<uint8_t>(v >> 8);
}

// A canonical PCM header for `frames` frames.
std::array<uint8_t, kHeader> Header(uint64_t frames) {
  constexpr uint32_t block = AudioRecorder::kChannels * 2;
  // Capped so that 36 + data still fits the 32-bit RIFF size. The 36 is the 44-byte header less
  // its first 8 bytes, which that size does not count.
  const auto data = static_cast<uint32_t>(std::min<uint64_t>(frames * block, 0xffffffffu - 36));
  std::array<uint8_t, kHeader> h{};
  std::memcpy(&h[0], "RIFF", 4);
  Put32(&h[4], 36 + data);
  std::memcpy(&h[8], "WAVEfmt ", 8);
  Put32(&h[16], 16);
  Put16(&h[20], 1);  // PCM
  Put16(&h[22], AudioRecorder::kChannels);
  Put32(&h[24], AudioRecorder::kRate);
  Put32(&h[28], AudioRecorder::kRate * block);
  Put16(&h[32], block);
  Put16(&h[34], 16);
  std::memcpy(&h[36], "data", 4);
  Put32(&h[40], data);
  return h;
}

}  // namespace

AudioRecorder::~AudioRecorder() {
  if (!file_) return;
  if (Status closed = Close(); !closed) Log::Error(closed.error());
}

std::filesystem::path AudioRecorder::EventsPath(const std::filesystem::path& wav) {
  return std::filesystem::path(wav.string() + ".events.json");
}

Status AudioRecorder::Open(const std::filesystem::path& file) {
  if (file_) return Fail("the recorder already writes " + path_.string());
  file_ = std::fopen(file.c_str(), "wb");
  if (!file_)
    return Fail("cannot write the audio recording " + file.string() + ": " + std::strerror(errno));
  path_ = file;
  frames_ = 0;
  failed_ = false;
  events_.clear();
  events_.reserve(1024);
  const auto h = Header(0);
  // A short write does not fail Open: the flag carries it to Close, which returns the error.
  failed_ = std::fwrite(h.data(), 1, h.size(), file_) != h.size();
  return Ok();
}

void AudioRecorder::Write(const int16_t* samples, size_t frames) {
  if (!file_ || failed_ || frames == 0) return;
  // Little-endian on every platform the game builds for; the header says so.
  const size_t count = frames * kChannels;
  if (std::fwrite(samples, sizeof(int16_t), count, file_) != count) {
    failed_ = true;
    Log::Error("the audio recording " + path_.string() +
               " could not be written on: " + std::strerror(errno));
    return;
  }
  frames_ += frames;
}

void AudioRecorder::Started(double seconds, const std::string& id, float gain) {
  if (file_) events_.push_back({seconds, id, gain});
}

Status AudioRecorder::Close() {
  if (!file_) return Ok();
  const auto h = Header(frames_);
  bool ok = !failed_ && std::fseek(file_, 0, SEEK_SET) == 0 &&
            std::fwrite(h.data(), 1, h.size(), file_) == h.size();
  // fclose stands first in the expression so the file is closed even after an earlier failure; its
  // own result counts because buffered samples may reach the disk only here.
  ok = (std::fclose(file_) == 0) && ok;
  file_ = nullptr;
  if (!ok) return Fail("the audio recording " + path_.string() + " is incomplete");
  Json list = Json::array();
  for (const Event& e : events_) {
    // Rounded to thousandths: 1.23456 is written as 1.235.
    list.push_back({{"t", std::round(e.t * 1000.0) / 1000.0},
                    {"id", e.id},
                    {"gain", std::round(static_cast<double>(e.gain) * 1000.0) / 1000.0}});
  }
  return WriteFileAtomic(EventsPath(path_), list.dump() + "\n");
}

}  // namespace engine
