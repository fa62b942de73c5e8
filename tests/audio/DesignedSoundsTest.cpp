// The shipped sounds: every event's clip told apart from every other by brightness or length,
// repeats pitched apart, and a music loop that is long, quiet and seamless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "engine/AssetDatabase.h"
#include "engine/TempAssets.h"
#include "engine/World.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioTypes.h"
#include "support/TestFiles.h"

namespace {

using engine::AudioClip;

// These names must match the assets in sounds.json. The music is left out, because it has a test
// of its own and is not compared with the events.
const char* const kEvents[] = {"PickUp", "Drop",     "Produce", "MoneyPickUp", "Spend",
                               "Unlock", "Purchase", "Served",  "Sale"};

// The magnitude spectrum of the samples, zero-padded to at least `least` points.
std::vector<double> Spectrum(const std::vector<float>& s, size_t least = 1) {
  // The transform halves its input again and again, so the length must be a power of two: 5,000
  // samples are padded to 8,192.
  size_t n = 1;
  while (n < std::max(s.size(), least)) n <<= 1;
  std::vector<std::complex<double>> x(n);
  for (size_t i = 0; i < s.size(); ++i) x[i] = s[i];
  // Reorders the samples by the reversed bits of their index, as the in-place passes below need.
  // `j` counts up from the top bit: with n = 8, index 1 goes with 4 and index 3 with 6. Swapping
  // only when i < j keeps a pair from being swapped back.
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  // Each pass joins neighbouring transforms of half the length into one of `len`. `wk` turns by
  // one step of `w` for each k, and `a` and `b` are copies, since both places are then
  // overwritten.
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w =
        std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> wk = 1.0;
      for (size_t k = 0; k < len / 2; ++k, wk *= w) {
        const auto a = x[i + k], b = x[i + k + len / 2] * wk;
        x[i + k] = a + b;
        x[i + k + len / 2] = a - b;
      }
    }
  }
  // The samples are real, so the upper half of the spectrum mirrors the lower one and is dropped.
  std::vector<double> mag(n / 2);
  for (size_t i = 0; i < n / 2; ++i) mag[i] = std::abs(x[i]);
  return mag;
}

// The spectrum keeps half its points, so twice its size is the transform's length: 32,768 bins at
// 44,100 samples per second are about 0.67 Hz apart.
double BinHz(const AudioClip& c, const std::vector<double>& mag) {
  return c.SampleRate() / (2.0 * static_cast<double>(mag.size()));
}

// Hertz: the magnitude-weighted mean frequency.
double Centroid(const AudioClip& c) {
  const std::vector<double> mag = Spectrum(c.Samples());
  double sum = 0.0, weighted = 0.0;
  for (size_t i = 0; i < mag.size(); ++i) {
    sum += mag[i];
    weighted += mag[i] * static_cast<double>(i);
  }
  return weighted / sum * BinHz(c, mag);
}

// Hertz: the strongest frequency within 10 % of `near` (0: anywhere), finely resolved.
double PeakHz(const AudioClip& c, double near = 0.0) {
  const std::vector<double> mag = Spectrum(c.Samples(), 1u << 16);
  const double bin = BinHz(c, mag);
  // With bins 0.673 Hz apart and `near` at 440, the search runs from bin 588 up to but not
  // including 719. A `near` of 0 gives the whole spectrum.
  const auto from = static_cast<size_t>(near * 0.9 / bin);
  const auto to =
      near > 0.0 ? std::min(mag.size(), static_cast<size_t>(near * 1.1 / bin)) : mag.size();
  return static_cast<double>(std::max_element(mag.begin() + static_cast<long>(from),
                                              mag.begin() + static_cast<long>(to)) -
                             mag.begin()) *
         bin;
}

double Apart(double a, double b) { return std::abs(a - b) / std::max(a, b); }

class DesignedSoundsTest : public ::testing::Test {
 protected:
  DesignedSoundsTest() {
    // Only the shipped sounds.json is copied into the temporary folder, so the load does not
    // depend on the project's other assets. The audio types are registered before it.
    dir.Write("data/sounds.json",
              cs_test::Slurp(std::filesystem::path(CS_SOURCE_DIR) / "assets/data/sounds.json"));
    engine::RegisterAudioTypes(world.Registry());
    world.Assets().LoadFolder(dir.Dir(), world);
  }
  AudioClip& Clip(const char* name) {
    AudioClip* c = world.Assets().Find<AudioClip>(name);
    EXPECT_NE(c, nullptr) << name;
    EXPECT_GT(c ? c->SampleCount() : 0u, 0u) << name;
    // A missing clip has already failed the test by now; the empty one gives the caller something
    // to refer to in place of a null pointer.
    return c ? *c : empty;
  }

  enginetest::TempAssets dir;
  engine::World world;
  AudioClip empty;
};

TEST_F(DesignedSoundsTest, EveryEventSoundsUnlikeEveryOtherInBrightnessOrLength) {
  std::vector<double> centroids;
  for (const char* name : kEvents) centroids.push_back(Centroid(Clip(name)));
  // Compares each pair once, 36 for the nine events. A pair passes when either measure differs by
  // a fifth, so two equally bright sounds are fine if their lengths differ enough.
  for (size_t i = 0; i < std::size(kEvents); ++i)
    for (size_t j = i + 1; j < std::size(kEvents); ++j) {
      const double bright = Apart(centroids[i], centroids[j]);
      const double length = Apart(Clip(kEvents[i]).Length(), Clip(kEvents[j]).Length());
      EXPECT_TRUE(bright >= 0.2 || length >= 0.2)
          << kEvents[i] << " and " << kEvents[j] << ": centroids " << centroids[i] << " and "
          << centroids[j] << " Hz, lengths " << Clip(kEvents[i]).Length() << " and "
          << Clip(kEvents[j]).Length() << " s";
    }
}

TEST_F(DesignedSoundsTest, RepeatsOfAnEventVaryInPitchByThreeToSixPercent) {
  for (const char* name : kEvents) {
    SCOPED_TRACE(name);
    AudioClip& clip = Clip(name);
    std::vector<double> pitches;
    const AudioClip* last = nullptr;
    // The strongest frequency of the clip itself anchors the search in its variants. Looking
    // within 10 % of it keeps another partial, grown stronger in a variant, from passing for a
    // change of pitch.
    const double strongest = PeakHz(clip);
    for (int i = 0; i < 6; ++i) {
      const AudioClip& heard = clip.NextVariant();
      EXPECT_NE(&heard, last) << "a repeat sounds the same as the one before";
      EXPECT_EQ(heard.Original().AssetName(), name);
      EXPECT_DOUBLE_EQ(heard.Length(), clip.Length());
      pitches.push_back(PeakHz(heard, strongest));
      last = &heard;
    }
    const auto [low, high] = std::minmax_element(pitches.begin(), pitches.end());
    // The highest pitch over the lowest, less one: 440 and 457.6 Hz give 0.04.
    const double spread = *high / *low - 1.0;
    EXPECT_GE(spread, 0.03) << *low << " to " << *high << " Hz";
    EXPECT_LE(spread, 0.06) << *low << " to " << *high << " Hz";
  }
}

TEST_F(DesignedSoundsTest, TheMusicLoopIsLongQuietAndSeamless) {
  const AudioClip& music = Clip("Music");
  const std::vector<float>& s = music.Samples();
  ASSERT_FALSE(s.empty());
  EXPECT_GE(music.Length(), 30.f);
  float peak = 0.f, jump = 0.f;
  for (size_t i = 0; i < s.size(); ++i) {
    peak = std::max(peak, std::abs(s[i]));
    // `jump` ends as the largest step between neighbouring samples, which the seam is measured
    // against below.
    if (i > 0) jump = std::max(jump, std::abs(s[i] - s[i - 1]));
  }
  // -18 dB is a factor of 10^(-0.9), about 0.126 of full scale.
  EXPECT_LE(peak, std::pow(10.f, -18.f / 20.f)) << "-18 dBFS";
  EXPECT_GT(peak, 0.05f) << "it is heard";
  EXPECT_LE(std::abs(s.front() - s.back()), 0.05f) << "the seam";
  EXPECT_LE(std::abs(s.front() - s.back()), 2.f * jump + 1e-6f)
      << "the seam is no bigger a step than the loop makes anywhere";
}

}  // namespace
