// The game's sounds, made in code: every sound source names a clip ("FireBall",
// "KnightDeath", "ButtonSound", ...) and gets a short tone, sweep or noise burst
// whose character follows the words in its name, so the same name always sounds
// the same and no sound file is needed.
#pragma once

#include <string_view>
#include <vector>

namespace es::frontend {

struct SoundRecipe {
    enum class Wave { Sine, Square, Triangle, Saw, Noise };
    Wave wave = Wave::Sine;
    float startHz = 440.0f;  ///< pitch at the start, swept exponentially to endHz
    float endHz = 440.0f;
    float seconds = 0.2f;
    float noise = 0.0f;      ///< share of white noise mixed in, 0..1
    float vibratoHz = 0.0f;  ///< pitch wobble rate (0: none), +-6 %
    float decay = 4.0f;      ///< exponential decay rate per second of the envelope
    float gain = 0.5f;
    /// A second partial at this ratio of the pitch (0: none): bells, metal.
    float partialRatio = 0.0f;
};

/// The recipe for a clip name (case does not matter; unknown names get a tone
/// pitched from the name).
SoundRecipe RecipeFor(std::string_view clipName);

/// Mono samples in -1..1 at `sampleRate` for the recipe; `seed` makes the noise repeatable.
std::vector<float> Render(const SoundRecipe& recipe, int sampleRate, unsigned seed);

/// RecipeFor + Render, seeded by the name.
std::vector<float> Synthesize(std::string_view clipName, int sampleRate);

}  // namespace es::frontend
