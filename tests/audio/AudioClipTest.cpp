// Synthesized clips: their length in samples, their level and pitch, faulty fields, a clip read
// from a data file, samples made on the worker threads, and made only once something wants them.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

#include "engine/AssetDatabase.h"
#include "engine/Log.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"
#include "engine/TempAssets.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixSink.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"

namespace {

using engine::AudioClip;
using engine::AudioSynth;

// Energy of the samples at one frequency (Goertzel), hertz.
double EnergyAt(const std::vector<float>& s, int rate, double hz) {
  // Phase advance per sample in radians. The samples are correlated with a cosine and a sine of
  // that step, and the squares of the two sums are added, so the phase of the tone does not
  // matter.
  const double w = 2.0 * std::numbers::pi * hz / rate;
  double re = 0.0, im = 0.0;
  for (size_t i = 0; i < s.size(); ++i) {
    re += s[i] * std::cos(w * static_cast<double>(i));
    im += s[i] * std::sin(w * static_cast<double>(i));
  }
  // Not divided by the sample count, so a result only means something beside another one taken
  // over the same samples.
  return re * re + im * im;
}

// Checks each synth against numbers worked out by hand. The pitch check compares the energy at the
// fundamental with that at 0.7 times it, 462 Hz for 660 Hz; a factor of 4 in energy is a factor of
// 2 in amplitude.
TEST(AudioClipTest, SynthesisGivesTheLengthLevelAndPitchAsked) {
  struct Case {
    AudioSynth synth;
    float frequency;  // hertz
    float duration;   // seconds
    float volume;
    int rate;
    size_t samples;
  };
  // The expected count is duration times rate, rounded to the nearest whole sample: 0.12 * 44100 =
  // 5292, while 0.0301 * 8000 = 240.8 gives 241, which truncation would miss.
  const Case cases[] = {
      {AudioSynth::Pop, 660.f, 0.12f, 0.6f, 44100, 5292},
      {AudioSynth::Chime, 880.f, 0.8f, 0.7f, 44100, 35280},
      {AudioSynth::Clink, 1320.f, 0.15f, 1.f, 22050, 3308},  // 3307.5 rounds up
      {AudioSynth::Pop, 300.f, 0.0301f, 0.25f, 8000, 241},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.synth));
    SCOPED_TRACE(c.frequency);
    AudioClip clip;
    clip.synth = c.synth;
    clip.frequency = c.frequency;
    clip.duration = c.duration;
    clip.volume = c.volume;
    clip.sampleRate = c.rate;
    clip.Synthesize();

    const std::vector<float>& s = clip.Samples();
    // An ASSERT because front() and back() below are undefined on an empty vector.
    ASSERT_EQ(s.size(), c.samples);
    EXPECT_EQ(clip.SampleRate(), c.rate);
    // Rounding to whole samples moves the length by up to half a sample period: 241 / 8000 is
    // 0.030125 s against the 0.0301 s asked for.
    EXPECT_NEAR(clip.Length(), c.duration, 1.0 / c.rate);

    float peak = 0.f;
    double sumSquares = 0.0;
    for (float x : s) {
      ASSERT_TRUE(std::isfinite(x));
      ASSERT_LE(std::abs(x), 1.f);
      peak = std::max(peak, std::abs(x));
      sumSquares += double(x) * x;
    }
    EXPECT_NEAR(peak, c.volume, 1e-5);
    // The peak check alone would pass for one lone spike. Over 5292 samples such a spike has an
    // RMS of volume / 72.7, about 0.014 of the volume, and fails here.
    EXPECT_GT(std::sqrt(sumSquares / s.size()), 0.05 * c.volume);  // not silent
    // Starts and ends at rest: no click.
    EXPECT_EQ(s.front(), 0.f);
    EXPECT_NEAR(s.back(), 0.f, 1e-6);
    // The fundamental is there, well above a frequency where no partial lies.
    EXPECT_GT(EnergyAt(s, c.rate, c.frequency), 4.0 * EnergyAt(s, c.rate, 0.7 * c.frequency));
  }
}

TEST(AudioClipTest, EachSynthSoundsDifferent) {
  auto make = [](AudioSynth synth) {
    AudioClip clip;
    clip.synth = synth;
    clip.frequency = 660.f;
    clip.duration = 0.2f;
    clip.Synthesize();
    // The lambda returns the vector by value, so the samples outlive the local clip they came
    // from.
    return clip.Samples();
  };
  const auto pop = make(AudioSynth::Pop), chime = make(AudioSynth::Chime),
             clink = make(AudioSynth::Clink);
  EXPECT_NE(pop, chime);
  EXPECT_NE(chime, clink);
  EXPECT_NE(pop, clink);
  EXPECT_EQ(clink, make(AudioSynth::Clink));  // the same every time
}

TEST(AudioClipTest, FaultyFieldsLeaveAnEmptyClipAndAnError) {
  struct Case {
    float frequency, duration, volume;
    int rate;
  };
  // Each row spoils one field and keeps ordinary values in the others. 30000 Hz is too high for
  // its rate because 44100 samples a second carry nothing above 22050 Hz.
  const Case cases[] = {
      {440.f, 0.f, 1.f, 44100},   {440.f, -1.f, 1.f, 44100},   {440.f, NAN, 1.f, 44100},
      {440.f, 600.f, 1.f, 44100}, {0.f, 0.2f, 1.f, 44100},     {30000.f, 0.2f, 1.f, 44100},
      {440.f, 0.2f, 1.5f, 44100}, {440.f, 0.2f, -0.1f, 44100}, {440.f, 0.2f, 1.f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.frequency << " Hz " << c.duration << " s " << c.volume << " at " << c.rate);
    AudioClip clip;
    clip.frequency = c.frequency;
    clip.duration = c.duration;
    clip.volume = c.volume;
    clip.sampleRate = c.rate;
    // A fresh capture for every row, opened before the call, so an error logged for an earlier row
    // cannot satisfy this one.
    engine::LogCapture log;
    clip.Synthesize();
    EXPECT_EQ(clip.SampleCount(), 0u);
    EXPECT_EQ(clip.Length(), 0.f);
    EXPECT_TRUE(log.Contains("AudioClip", engine::LogLevel::Error));
  }
}

TEST(AudioClipTest, FaultyNotesStepsAndPitchVariationLeaveAnEmptyClip) {
  struct Case {
    const char* what;
    AudioSynth synth;
    std::vector<float> notes;
    float noteStep, pitchVariation, duration;
  };
  // The step of 0.6 s would start the second note after the 0.5 s clip has ended. Empty notes and
  // a zero step are faults for Music but not for every synth: the Pop in ClipsOfEveryKind has both
  // and must still give samples.
  const Case cases[] = {
      {"a note that is not a number", AudioSynth::Chime, {0.f, NAN}, 0.1f, 0.f, 0.5f},
      {"a note far above", AudioSynth::Chime, {200.f}, 0.f, 0.f, 0.5f},
      {"a negative step", AudioSynth::Pop, {0.f, 7.f}, -0.1f, 0.f, 0.5f},
      {"a step past the end", AudioSynth::Pop, {0.f, 7.f}, 0.6f, 0.f, 0.5f},
      {"too much pitch variation", AudioSynth::Clink, {}, 0.f, 0.2f, 0.5f},
      {"music without notes", AudioSynth::Music, {}, 0.5f, 0.f, 4.f},
      {"music without a beat", AudioSynth::Music, {0.f}, 0.f, 0.f, 4.f},
      {"music of an hour", AudioSynth::Music, {0.f}, 0.5f, 0.f, 3600.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AudioClip clip;
    clip.synth = c.synth;
    clip.notes = c.notes;
    clip.noteStep = c.noteStep;
    clip.pitchVariation = c.pitchVariation;
    clip.duration = c.duration;
    engine::LogCapture log;
    clip.Synthesize();
    EXPECT_EQ(clip.SampleCount(), 0u);
    // A rejected clip has no variants either, so code that picks one must cope with a count of
    // zero.
    EXPECT_EQ(clip.VariantCount(), 0u);
    EXPECT_TRUE(log.Contains("AudioClip", engine::LogLevel::Error));
  }
}

TEST(AudioClipTest, SamplesHandedInAreClampedToFullScale) {
  AudioClip clip;
  // Four samples at a rate of 4 last one second. The NaN has to become 0 explicitly, since
  // comparisons with NaN are false and a plain clamp would let it through.
  clip.SetSamples({0.5f, 2.f, -3.f, NAN}, 4);
  EXPECT_EQ(clip.Samples(), (std::vector<float>{0.5f, 1.f, -1.f, 0.f}));
  EXPECT_FLOAT_EQ(clip.Length(), 1.f);
}

// Clips of every kind, with runs of notes, a loop and pitched copies, to compare samples made on
// the workers with samples made at once.
std::vector<std::unique_ptr<AudioClip>> ClipsOfEveryKind() {
  // The order matters to the tests below: the first clip needs a pitch variation because its
  // Variant(1) is read, and the last is the one checked as not ready while the workers are held.
  std::vector<std::unique_ptr<AudioClip>> clips;
  auto add = [&](AudioSynth synth, float duration, std::vector<float> notes, float step,
                 float variation) {
    auto clip = std::make_unique<AudioClip>();
    clip->synth = synth;
    clip->frequency = synth == AudioSynth::Music ? 523.25f : 660.f;
    clip->duration = duration;
    clip->volume = 0.4f;
    clip->notes = std::move(notes);
    clip->noteStep = step;
    clip->pitchVariation = variation;
    if (synth == AudioSynth::Music) clip->bass = {0.f, 5.f, -96.5f, 7.f};
    clips.push_back(std::move(clip));
  };
  add(AudioSynth::Pop, 0.12f, {}, 0.f, 0.045f);
  add(AudioSynth::Chime, 1.f, {0.f, 4.f, 7.f, 12.f}, 0.1f, 0.045f);
  add(AudioSynth::Clink, 0.5f, {0.f, 7.f, 12.f}, 0.07f, 0.f);
  add(AudioSynth::Thud, 0.16f, {}, 0.f, 0.045f);
  add(AudioSynth::Buzz, 0.24f, {0.f, 7.f}, 0.08f, 0.f);
  // Loops of several parts, one with notes ringing across the wrap and one shorter than a note.
  add(AudioSynth::Music, 17.f, {0.f, 2.f, -100.f, 4.f, 7.f}, 0.5f, 0.f);
  add(AudioSynth::Music, 0.3f, {0.f, 7.f}, 0.1f, 0.03f);
  return clips;
}

// Holds every worker at the start of each part until the test lets them go.
std::atomic<bool> gWorkersHeld = false;
// Atomic, like the flag above, because the workers write it while the test's threads poll it.
std::atomic<int> gPartsBegun = 0;

// Counts before it waits. ReleaseSoon only lets go once the count has left zero, so counting after
// the loop would leave both sides waiting for each other for ever.
void HoldWorker() {
  ++gPartsBegun;
  while (gWorkersHeld.load()) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

class AudioClipWorkerTest : public testing::Test {
 protected:
  void SetUp() override {
    // The flag and the count are set before the hook goes in, so the first worker to reach it is
    // already held and counted.
    gWorkersHeld = true;
    gPartsBegun = 0;
    AudioClip::SetWorkerHookForTests(HoldWorker);
  }
  void TearDown() override {
    // Taking the hook out does not free a worker already looping inside HoldWorker; only clearing
    // the flag does.
    gWorkersHeld = false;
    AudioClip::SetWorkerHookForTests(nullptr);
  }
  // Lets the workers go once they have taken up work, from another thread, while this one
  // waits for them.
  static std::thread ReleaseSoon() {
    // The caller must join the returned thread, as destroying a joinable std::thread ends the
    // program.
    return std::thread([] {
      while (gPartsBegun.load() == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
      // Gives the calling thread time to reach its own wait while parts are still held. This makes
      // the overlap likely, not certain, and the checks do not depend on it.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      gWorkersHeld = false;
    });
  }
};

TEST_F(AudioClipWorkerTest, SamplesMadeOnTheWorkersAreTheSamplesMadeAtOnce) {
  auto atOnce = ClipsOfEveryKind(), onWorkers = ClipsOfEveryKind();
  for (auto& c : atOnce) c->Synthesize();
  // Has to return without waiting for the workers, because nothing releases them until ReleaseSoon
  // is called further down.
  for (auto& c : onWorkers) c->SynthesizeInBackground();
  // Known before the samples are made.
  for (size_t i = 0; i < atOnce.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(onWorkers[i]->SampleCount(), atOnce[i]->SampleCount());
    EXPECT_EQ(onWorkers[i]->VariantCount(), atOnce[i]->VariantCount());
  }
  EXPECT_FALSE(onWorkers.back()->SamplesReady());
  std::thread release = ReleaseSoon();
  // Asked for while the workers hold some parts: the rest are made here, and the held ones
  // waited for. Same samples, bit for bit.
  for (size_t i = 0; i < atOnce.size(); ++i) {
    SCOPED_TRACE(i);
    // Without this, two empty clips would compare equal and the test would pass on nothing.
    ASSERT_GT(atOnce[i]->SampleCount(), 0u);
    EXPECT_EQ(onWorkers[i]->Samples(), atOnce[i]->Samples());
    for (size_t v = 0; v < atOnce[i]->VariantCount(); ++v) {
      EXPECT_EQ(onWorkers[i]->Variant(v).Samples(), atOnce[i]->Variant(v).Samples());
      EXPECT_EQ(onWorkers[i]->Variant(v).PitchFactor(), atOnce[i]->Variant(v).PitchFactor());
    }
  }
  release.join();
  for (auto& c : onWorkers) EXPECT_TRUE(c->SamplesReady());
}

TEST_F(AudioClipWorkerTest, ClipsGoWhileTheirSamplesAreBeingMade) {
  {
    // The inner scope covers destruction during the making. The wait below makes sure that a
    // worker is inside the hook before the clips are cleared.
    auto clips = ClipsOfEveryKind();
    for (auto& c : clips) c->SynthesizeInBackground();
    while (gPartsBegun.load() == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    std::thread release = ReleaseSoon();
    clips.clear();  // parts queued are dropped, parts held are waited for
    // Joined before the flags are set again: a late store of false from this thread would undo the
    // hold for the second half.
    release.join();
  }
  // Made again before the first making is done: the first is given up, the second stands.
  gWorkersHeld = true;
  // Back to zero so that the next ReleaseSoon waits for a part begun in this half and not for the
  // old count.
  gPartsBegun = 0;
  auto expected = ClipsOfEveryKind();
  expected[0]->Synthesize();
  // Takes the first clip out of a temporary vector; the others are destroyed at the end of this
  // statement, before any making was asked of them.
  auto clip = std::move(ClipsOfEveryKind()[0]);
  clip->SynthesizeInBackground();
  // Started before the second call, since giving up the first making may have to wait for a part
  // that a worker holds.
  std::thread release = ReleaseSoon();
  clip->SynthesizeInBackground();
  EXPECT_EQ(clip->Samples(), expected[0]->Samples());
  EXPECT_EQ(clip->Variant(1).Samples(), expected[0]->Variant(1).Samples());
  release.join();
}

TEST(AudioClipTest, AClipInADataFileIsSynthesizedWhenLoaded) {
  enginetest::TempAssets dir;
  dir.Write("data/sounds.json", R"({"assets": [
    {"type": "AudioClip", "name": "PickUp", "synth": "pop", "frequency": 660, "duration": 0.12,
     "volume": 0.6},
    {"type": "AudioClip", "name": "Coin", "synth": "clink", "frequency": 1500, "duration": 0.25,
     "volume": 0.5, "sampleRate": 22050}]})");
  engine::World world;
  // The type has to be registered before the folder is loaded, or the loader would not know what
  // an "AudioClip" entry is.
  engine::RegisterAudioTypes(world.Registry());
  world.Assets().LoadFolder(dir.Dir(), world);

  const auto* pickUp = world.Assets().Find<AudioClip>("PickUp");
  ASSERT_NE(pickUp, nullptr);
  EXPECT_EQ(pickUp->synth, AudioSynth::Pop);
  // The file gives no sampleRate here, so this also checks the default: 0.12 * 44100 = 5292.
  EXPECT_EQ(pickUp->SampleCount(), 5292u);
  const auto* coin = world.Assets().Find<AudioClip>("Coin");
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->synth, AudioSynth::Clink);
  EXPECT_EQ(coin->SampleRate(), 22050);
  EXPECT_EQ(coin->SampleCount(), 5513u);  // 5512.5 rounds up
  EXPECT_EQ(coin->Samples().size(), 5513u);
}

// A mix that goes nowhere.
struct NullSink final : engine::AudioMixSink {
  void Write(const int16_t*, size_t) override {}
};

TEST(AudioClipTest, ALoadedClipsSamplesWaitForAMixOrAReader) {
  enginetest::TempAssets dir;
  dir.Write("data/sounds.json", R"({"assets": [
    {"type": "AudioClip", "name": "PickUp", "synth": "pop", "frequency": 660, "duration": 0.12,
     "volume": 0.6, "pitchVariation": 0.045},
    {"type": "AudioClip", "name": "Loop", "synth": "music", "frequency": 523.25, "duration": 9,
     "volume": 0.1, "noteStep": 0.5, "notes": [0, 4, -100, 7], "bass": [0, 5]}]})");
  // A sink must start the making whichever comes first: clips loaded later start on loading, and
  // clips already loaded start when the sink is added.
  enum class Mix { None, BeforeTheLoad, AfterTheLoad };
  for (const Mix mix : {Mix::None, Mix::BeforeTheLoad, Mix::AfterTheLoad}) {
    SCOPED_TRACE(static_cast<int>(mix));
    engine::World world;
    engine::RegisterAudioTypes(world.Registry());
    NullSink sink;
    if (mix == Mix::BeforeTheLoad) engine::AudioSystem::Of(world).AddMixSink(sink);
    world.Assets().LoadFolder(dir.Dir(), world);
    if (mix == Mix::AfterTheLoad) engine::AudioSystem::Of(world).AddMixSink(sink);
    AudioClip* pickUp = world.Assets().Find<AudioClip>("PickUp");
    AudioClip* loop = world.Assets().Find<AudioClip>("Loop");
    ASSERT_TRUE(pickUp && loop);
    // Sized at once, made only for a mix.
    EXPECT_EQ(pickUp->SampleCount(), 5292u);
    ASSERT_EQ(pickUp->VariantCount(), 2u);
    EXPECT_EQ(pickUp->Variant(1).SampleCount(), 5292u);
    const bool mixing = mix != Mix::None;
    // The casts give all four elements one type, which the braced list needs. Variants are checked
    // one by one because each keeps its own started state.
    for (const AudioClip* c : {static_cast<const AudioClip*>(pickUp), &pickUp->Variant(0),
                               &pickUp->Variant(1), static_cast<const AudioClip*>(loop)})
      EXPECT_EQ(c->SamplesStarted(), mixing);

    // Read: made then, the same as made at once; the clips not read still wait.
    AudioClip atOnce;
    // Neither sampleRate nor pitchVariation is copied: the file sets neither for Loop, so both
    // clips have the defaults.
    atOnce.synth = loop->synth;
    atOnce.frequency = loop->frequency;
    atOnce.duration = loop->duration;
    atOnce.volume = loop->volume;
    atOnce.noteStep = loop->noteStep;
    atOnce.notes = loop->notes;
    atOnce.bass = loop->bass;
    atOnce.Synthesize();
    EXPECT_EQ(loop->Samples(), atOnce.Samples());
    EXPECT_TRUE(loop->SamplesReady());
    // Without a mix this is still false: reading Loop must not start PickUp, and reading variant 0
    // on the next line must not start the clip it belongs to.
    EXPECT_EQ(pickUp->Variant(0).SamplesStarted(), mixing);
    EXPECT_EQ(pickUp->Variant(0).Samples().size(), 5292u);
    EXPECT_EQ(pickUp->SamplesStarted(), mixing);
    // The sink is declared after the world and so destroyed before it; it is removed first so that
    // the world does not end with a sink that is gone.
    if (mixing) engine::AudioSystem::Of(world).RemoveMixSink(sink);
  }
}

}  // namespace
