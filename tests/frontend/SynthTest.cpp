/*
 * Checks the sound generator as pure computation, with no audio device. A name leads to a
 * SoundRecipe, and Synthesize turns a name and sample rate into float samples. The tests look at
 * those samples for loudness, length and quiet ends, and at the recipes for how names shape pitch
 * and waveform.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "frontend/Synth.h"

namespace es::frontend {
namespace {

constexpr int kRate = 44100;

// The largest distance from zero in either direction; an empty list gives 0.
float Peak(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    return peak;
}

// Every sound source the game looks up by name.
const char* const kGameClips[] = {
    "ButtonSound",      "BlockSound",     "CritSound",     "BaseAttack",    "BaseCopyAttack",
    "FireBall",         "Explosion",      "AirAttackCast", "AirAttackHit",  "ControlSpellCast",
    "LevitationCast",   "KnightFall",     "KnightJump",    "KnightAttack",  "BatAttack",
    "BossAttack",       "KnightDeath",    "KnightGetHit1", "KnightGetHit2", "KnightGetHit3",
    "BatDeath",         "BatGetHit",      "BossDeath",     "BossGetHit",    "InventoryOpening",
    "InventoryClosing", "PotionDrinking",
};

TEST(Synth, EveryGameClipIsAShortAudibleSoundWithoutClicks) {
    for (const char* clip : kGameClips) {
        const std::vector<float> s = Synthesize(clip, kRate);
        ASSERT_FALSE(s.empty()) << clip;
        // kRate samples are one second of sound, so the sample count is the duration.
        EXPECT_LE(s.size(), static_cast<size_t>(kRate)) << clip << " lasts more than a second";
        EXPECT_GT(Peak(s), 0.05f) << clip << " is silent";
        EXPECT_LE(Peak(s), 1.0f) << clip;
        // Fades in and out, so no click at either end.
        EXPECT_LT(std::abs(s.front()), 0.02f) << clip;
        EXPECT_LT(std::abs(s.back()), 0.02f) << clip;
    }
}

TEST(Synth, SameNameSameSoundAndNamesSoundDifferent) {
    // Samples are compared exactly, so a waveform with noise in it has to be repeatable from call
    // to call too.
    EXPECT_EQ(Synthesize("FireBall", kRate), Synthesize("FireBall", kRate));
    EXPECT_NE(Synthesize("FireBall", kRate), Synthesize("Explosion", kRate));
    // The three hit variants are three sounds.
    EXPECT_NE(Synthesize("KnightGetHit1", kRate), Synthesize("KnightGetHit2", kRate));
    EXPECT_NE(Synthesize("KnightGetHit2", kRate), Synthesize("KnightGetHit3", kRate));
}

TEST(Synth, RecipesFollowTheWordsOfTheName) {
    EXPECT_EQ(RecipeFor("Explosion").wave, SoundRecipe::Wave::Noise);
    EXPECT_EQ(RecipeFor("explosion").wave, SoundRecipe::Wave::Noise);             // case does not matter
    EXPECT_GT(RecipeFor("KnightDeath").startHz, RecipeFor("KnightDeath").endHz);  // deaths fall
    EXPECT_LT(RecipeFor("KnightJump").startHz, RecipeFor("KnightJump").endHz);    // jumps rise
    EXPECT_LT(RecipeFor("ButtonSound").seconds, 0.1f);                            // clicks are short
}

TEST(Synth, UnknownNamesGetAStableTone) {
    const SoundRecipe a = RecipeFor("Birdsong");
    // Exact float equality is right here, since the same name must lead to the very same pitch.
    EXPECT_EQ(a.startHz, RecipeFor("Birdsong").startHz);
    EXPECT_GE(a.startHz, 300.0f);
    EXPECT_LE(a.startHz, 900.0f);
    EXPECT_GT(Peak(Synthesize("Birdsong", kRate)), 0.05f);
    // Even an empty name must give something audible, not an empty buffer.
    EXPECT_GT(Peak(Synthesize("", kRate)), 0.05f);
}

TEST(Synth, BadRatesAndLengthsGiveNothingOrStayBounded) {
    // A rate of zero or below yields no samples at all.
    EXPECT_TRUE(Synthesize("FireBall", 0).empty());
    EXPECT_TRUE(Synthesize("FireBall", -8000).empty());
    SoundRecipe r;
    r.seconds = 1000.0f;
    // 1000 seconds at 8000 Hz would be 8 million samples; the length has to be cut to at most five
    // seconds, 40000 samples.
    EXPECT_LE(Render(r, 8000, 1).size(), 8000u * 5u);
    r.seconds = -1.0f;
    // A negative length is raised to something playable instead of giving an empty result.
    EXPECT_FALSE(Render(r, 8000, 1).empty());
}

}  // namespace
}  // namespace es::frontend
