// The software mix of an AudioSystem: the limiter's ceiling whatever plays at once, and the
// recording of a mix in game time with the list of what started.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/World.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioLimiter.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"

namespace {

namespace fs = std::filesystem;
using engine::AudioClip;
using engine::AudioRecorder;
using engine::AudioSource;
using engine::AudioSystem;

// The highest 16-bit magnitude a mix held one decibel below full scale may reach: 32,767 ×
// 10^(-1/20) is about 29,203.6, rounded up.
constexpr int kCeiling16 = 29204;

struct Wav {
  bool valid = false;
  int channels = 0, rate = 0, bits = 0;
  uint32_t riffSize = 0, dataSize = 0;
  size_t fileSize = 0;
  std::vector<int16_t> samples;
};

// Puts four little-endian bytes together from the highest down: 44 AC 00 00 (hex) gives 0xAC44,
// 44,100. The cast to uint8_t keeps a byte of 0x80 or more from sign-extending over the bits
// already gathered. The caller makes sure that at + 4 lies within the text.
uint32_t U32(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
  return v;
}

// Takes just the plain layout of a 44-byte header followed by samples. On anything else, a file
// that cannot be opened included, `valid` stays false and only the file size is filled in.
Wav ReadWav(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Wav w;
  w.fileSize = b.size();
  // The size is tested first because the later tests read at fixed offsets up to 40. The low half
  // of the word at 20 is the format tag, where 1 means uncompressed PCM.
  if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 8, "WAVEfmt ") != 0 ||
      b.compare(36, 4, "data") != 0 || (U32(b, 20) & 0xffff) != 1)
    return w;
  w.channels = static_cast<int>(U32(b, 20) >> 16);
  w.rate = static_cast<int>(U32(b, 24));
  // The word at 32 holds the bytes per frame in its low half and the bits per sample in its high
  // half: 0x00100004 is 4 bytes and 16 bits.
  w.bits = static_cast<int>(U32(b, 32) >> 16);
  w.riffSize = U32(b, 4);
  w.dataSize = U32(b, 40);
  // Counted from the file's real length, not from its header, so a test can hold the header's
  // sizes against what was written.
  w.samples.resize((b.size() - 44) / 2);
  std::memcpy(w.samples.data(), b.data() + 44, w.samples.size() * 2);
  w.valid = true;
  return w;
}

int Peak(const std::vector<int16_t>& s) {
  int m = 0;
  for (int16_t v : s) m = std::max(m, std::abs(static_cast<int>(v)));
  return m;
}

// A full-scale sine of `seconds` at 44,100 samples per second.
std::unique_ptr<AudioClip> Sine(float hertz, float seconds, float level = 1.f) {
  auto clip = std::make_unique<AudioClip>();
  // The product is cut to a whole number of samples: 0.4 s gives 17,640. `level` scales the peaks,
  // so the clip is full scale at its default of 1.
  std::vector<float> s(static_cast<size_t>(seconds * 44100.f));
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = level * static_cast<float>(
                       std::sin(2.0 * std::numbers::pi * hertz * static_cast<double>(i) / 44100.0));
  clip->SetSamples(std::move(s), 44100);
  return clip;
}

// Each test gets a folder named after itself, so tests running side by side do not write over each
// other's mix.wav. The world owns the AudioSystem; `audio` only points to it.
class AudioMixTest : public ::testing::Test {
 protected:
  AudioMixTest() {
    dir =
        fs::temp_directory_path() /
        ("cs-mix-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    audio = &world.AddSystem(std::make_unique<AudioSystem>(world));
  }
  ~AudioMixTest() override {
    // With an error code the removal reports a failure instead of throwing out of the destructor,
    // which would end the test program.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  AudioSource* Speaker() {
    AudioSource* s = world.CreateObject("Speaker")->AddComponent<AudioSource>();
    s->playOnAwake = false;
    return s;
  }
  // Records `frames` frames of 1/60 s after `start` ran, and reads the file back.
  Wav Record(int frames, const std::function<void()>& start) {
    // The sink is attached before `start` runs, so sounds begun there, and frames stepped there,
    // are in the file. It is detached before the close, and before this local recorder goes out of
    // scope.
    AudioRecorder recorder;
    EXPECT_TRUE(recorder.Open(dir / "mix.wav"));
    audio->AddMixSink(recorder);
    start();
    for (int i = 0; i < frames; ++i) world.Step(1.f / 60.f);
    audio->RemoveMixSink(recorder);
    const engine::Status closed = recorder.Close();
    EXPECT_TRUE(closed) << closed.error_or("");
    return ReadWav(dir / "mix.wav");
  }

  fs::path dir;
  engine::World world;
  AudioSystem* audio = nullptr;
  std::vector<std::unique_ptr<AudioClip>> clips;
};

TEST(AudioLimiterTest, NoSampleLeavesAboveTheCeilingAndQuietBlocksPassUntouched) {
  struct Case {
    const char* what;
    float level;  // of the input's peaks
    bool limited;
  };
  const Case cases[] = {{"well under", 0.5f, false},
                        {"just over", 0.95f, true},
                        {"four times over", 4.f, true},
                        {"a hundred times over", 100.f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new limiter for each case, so no gain reduction carries over from a louder one. The four
    // passes share it, and their sine runs on from block to block: pass 1 begins at sample 735.
    engine::AudioLimiter limiter(AudioSystem::kMixCeiling);
    std::vector<float> block(2 * 735), gains(735);
    for (int pass = 0; pass < 4; ++pass) {
      for (size_t i = 0; i < 735; ++i) {
        const float v =
            c.level * static_cast<float>(std::sin(0.05 * static_cast<double>(i + 735 * pass)));
        block[2 * i] = v;
        block[2 * i + 1] = -v;
      }
      const std::vector<float> in = block;
      limiter.Process(block.data(), 735, 2, gains.data());
      // Checked from the very first sample of the first block, so the limiter has no time to
      // settle. Below the ceiling the block must then equal its input with no tolerance.
      for (float s : block) ASSERT_LE(std::abs(s), AudioSystem::kMixCeiling);
      if (!c.limited) {
        EXPECT_EQ(block, in);
      }
    }
  }
}

TEST_F(AudioMixTest, ManyLoudVoicesAtOnceNeverPassMinusOneDecibel) {
  for (int voices : {1, 2, 8, 32}) {
    SCOPED_TRACE(std::to_string(voices) + " voices");
    // The 30 frames last 0.5 s and the clips 0.4 s, so one round is silent before the next begins.
    // Each source plays its clip twice in phase, so even a single source asks for twice full
    // scale.
    const Wav w = Record(30, [&] {
      for (int i = 0; i < voices; ++i) {
        clips.push_back(Sine(220.f * static_cast<float>(1 + i % 5), 0.4f));
        AudioSource* s = Speaker();
        s->PlayOneShot(clips.back().get());
        s->PlayOneShot(clips.back().get());
      }
    });
    ASSERT_TRUE(w.valid);
    EXPECT_LE(Peak(w.samples), kCeiling16);
    EXPECT_GT(Peak(w.samples), kCeiling16 / 2) << "the mix is heard, not silenced";
  }
}

TEST_F(AudioMixTest, TheRecordingHoldsGameTimeAtTheRateAndListsWhatStarted) {
  clips.push_back(Sine(440.f, 0.1f, 0.5f));
  clips.push_back(Sine(660.f, 10.f, 0.25f));
  AudioSource* shots = Speaker();
  AudioSource* music = Speaker();
  music->clip = clips[1].get();
  music->loop = true;
  music->volume = 0.5f;
  AudioRecorder recorder;
  ASSERT_TRUE(recorder.Open(dir / "mix.wav"));
  audio->AddMixSink(recorder);
  music->Play();
  for (int i = 0; i < 120; ++i) {
    // Thirty frames have been stepped by now, so the one-shot starts at 30 / 60 = 0.5 s.
    if (i == 30) shots->PlayOneShot(clips[0].get(), 0.6f);
    world.Step(1.f / 60.f);
  }
  audio->RemoveMixSink(recorder);
  ASSERT_TRUE(recorder.Close());

  const Wav w = ReadWav(dir / "mix.wav");
  ASSERT_TRUE(w.valid);
  EXPECT_EQ(w.channels, 2);
  EXPECT_EQ(w.rate, 44100);
  EXPECT_EQ(w.bits, 16);
  // Channels × seconds × rate: 176,400 samples, which is 120 frames of 735 for each of two
  // channels.
  EXPECT_EQ(w.samples.size(), 2u * 2u * 44100u) << "two game seconds";
  EXPECT_EQ(w.dataSize, w.samples.size() * 2);
  EXPECT_EQ(w.riffSize, w.fileSize - 8);
  // The music alone until the one-shot started at game second 0.5, heard from there on.
  const size_t shotAt = 2 * 44100 / 2;
  // The music peaks at 0.25 × 0.5 = 0.125 of full scale, which rounds to 4,096; one more step is
  // allowed for rounding.
  EXPECT_LE(Peak({w.samples.begin(), w.samples.begin() + static_cast<long>(shotAt)}),
            static_cast<int>(std::lround(0.125 * 32767)) + 1);
  // The one-shot alone peaks at 0.5 × 0.6 = 0.3, so passing that takes both sounds added together.
  EXPECT_GT(Peak({w.samples.begin() + static_cast<long>(shotAt), w.samples.end()}), 0.3 * 32767);

  std::ifstream in(AudioRecorder::EventsPath(dir / "mix.wav"));
  const auto events = nlohmann::json::parse(in);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["t"], 0.0);
  EXPECT_DOUBLE_EQ(events[0]["gain"].get<double>(), 0.5);
  EXPECT_NEAR(events[1]["t"].get<double>(), 0.5, 0.001);
  // A float 0.6 widened to double is about 0.600000024 and would fail here, so the list must hold
  // the gain as 0.6.
  EXPECT_DOUBLE_EQ(events[1]["gain"].get<double>(), 0.6);
}

TEST_F(AudioMixTest, ACutVoiceFadesOutInTheMixInsteadOfClicking) {
  struct Case {
    const char* what;
    std::function<void(AudioSource&)> cut;
  };
  const Case cases[] = {
      {"stopped", [](AudioSource& s) { s.Stop(); }},
      {"played again from the start", [](AudioSource& s) { s.Play(); }},
      {"disabled", [](AudioSource& s) { s.SetEnabled(false); }},
  };
  clips.push_back(Sine(440.f, 2.f, 0.5f));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AudioSource* s = Speaker();
    s->clip = clips.back().get();
    // Twenty frames are 146 2/3 periods of 440 Hz, where the sine stands at -0.866 × 0.5 of full
    // scale. A cut without a fade would jump by about 14,190 there.
    const Wav w = Record(40, [&] {
      s->Play();
      for (int i = 0; i < 20; ++i) world.Step(1.f / 60.f);
      c.cut(*s);
    });
    ASSERT_TRUE(w.valid);
    int jump = 0;
    // Samples alternate left and right, so a step of two compares neighbours of the left channel.
    for (size_t i = 2; i < w.samples.size(); i += 2)
      jump = std::max(jump, std::abs(w.samples[i] - w.samples[i - 2]));
    // The sine itself moves at most 0.5 × 2π × 440 / 44,100 of full scale a sample: about 1,030.
    EXPECT_LT(jump, 1200);
    EXPECT_GT(Peak(w.samples), 16000);
    // The source that was played again is still sounding; destroying it and stepping a frame keeps
    // it out of the next case's recording.
    world.Destroy(&s->GetObject());
    world.Step(1.f / 60.f);
  }
}

}  // namespace
