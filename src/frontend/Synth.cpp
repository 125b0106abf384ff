/*
 * Makes sound samples from a clip name alone. RecipeFor picks a pitch sweep, wave and envelope by
 * the first word it finds in the name; Render runs that recipe sample by sample, and Synthesize
 * joins the two with a noise seed hashed from the name. No state is kept between calls, so equal
 * arguments give equal samples.
 */
#include "frontend/Synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

namespace es::frontend {

namespace {

using Wave = SoundRecipe::Wave;

std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values, which a plain char can hold in UTF-8 text.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// FNV-1a: a stable hash, so an unknown name keeps its pitch from run to run.
uint32_t Hash(std::string_view s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

SoundRecipe Make(Wave wave, float startHz, float endHz, float seconds, float decay) {
    SoundRecipe r;
    r.wave = wave;
    r.startHz = startHz;
    r.endHz = endHz;
    r.seconds = seconds;
    r.decay = decay;
    return r;
}

}  // namespace

// The first match wins and returns. "KnightDeath" becomes "knightdeath", misses the first test and
// stops at "death": a triangle wave from 320 to 55 Hz.
SoundRecipe RecipeFor(std::string_view clipName) {
    const std::string n = Lower(clipName);
    auto has = [&n](const char* word) { return n.find(word) != std::string::npos; };

    // Order matters: the more specific words come first ("AirAttackHit" is a hit,
    // "BaseCopyAttack" an attack).
    if (has("explosion") || has("mine")) {
        // For Wave::Noise the pitch is not heard as a note; it sets the low-pass in Render.
        SoundRecipe r = Make(Wave::Noise, 120.0f, 40.0f, 0.7f, 5.0f);
        r.gain = 0.6f;
        return r;
    }
    if (has("death")) {
        SoundRecipe r =
            Make(Wave::Triangle, has("bat") ? 900.0f : 320.0f, has("bat") ? 200.0f : 55.0f, 0.7f, 3.0f);
        r.noise = 0.15f;
        if (has("boss")) r.partialRatio = 0.5f;
        return r;
    }
    if (has("gethit") || has("hit")) {
        SoundRecipe r =
            Make(Wave::Square, has("bat") ? 700.0f : 220.0f, has("bat") ? 500.0f : 120.0f, 0.12f, 18.0f);
        r.noise = 0.45f;
        // Only the start pitch moves: without "bat", a final 1 keeps 220 Hz, 2 gives 246.4 and 3
        // gives 272.8, all sweeping to 120.
        if (!n.empty() && std::isdigit(static_cast<unsigned char>(n.back())))
            r.startHz *= 1.0f + 0.12f * static_cast<float>(n.back() - '1');  // three hit variants
        return r;
    }
    if (has("block")) {
        SoundRecipe r = Make(Wave::Sine, 820.0f, 780.0f, 0.3f, 9.0f);
        r.partialRatio = 1.5f;
        return r;
    }
    if (has("crit")) {
        SoundRecipe r = Make(Wave::Sine, 1400.0f, 2300.0f, 0.18f, 8.0f);
        r.partialRatio = 2.0f;
        return r;
    }
    if (has("fireball") || has("fire")) {
        SoundRecipe r = Make(Wave::Saw, 650.0f, 140.0f, 0.35f, 5.0f);
        r.noise = 0.35f;
        return r;
    }
    if (has("jump")) return Make(Wave::Square, 240.0f, 620.0f, 0.15f, 8.0f);
    if (has("fall")) {
        SoundRecipe r = Make(Wave::Sine, 220.0f, 60.0f, 0.3f, 7.0f);
        r.noise = 0.4f;
        return r;
    }
    if (has("cast") || has("levitation") || has("control")) {
        SoundRecipe r = Make(Wave::Sine, 420.0f, 950.0f, 0.45f, 2.5f);
        r.vibratoHz = 9.0f;
        r.partialRatio = 1.5f;
        return r;
    }
    if (has("potion") || has("drink")) {
        SoundRecipe r = Make(Wave::Sine, 300.0f, 700.0f, 0.4f, 2.0f);
        r.vibratoHz = 22.0f;
        return r;
    }
    if (has("opening")) return Make(Wave::Triangle, 330.0f, 880.0f, 0.25f, 4.0f);
    if (has("closing")) return Make(Wave::Triangle, 880.0f, 330.0f, 0.25f, 4.0f);
    if (has("attack")) {
        SoundRecipe r =
            Make(Wave::Saw, has("bat") ? 900.0f : 320.0f, has("bat") ? 600.0f : 180.0f, 0.18f, 10.0f);
        r.noise = 0.55f;
        if (has("boss")) {
            r.startHz *= 0.5f;
            r.endHz *= 0.5f;
            r.seconds = 0.3f;
        }
        return r;
    }
    if (has("button") || has("click")) {
        SoundRecipe r = Make(Wave::Square, 1250.0f, 1100.0f, 0.06f, 30.0f);
        r.gain = 0.35f;
        return r;
    }
    // Anything else: a plain tone, its pitch fixed by the name (about 300..900 Hz).
    const float hz = 300.0f * std::pow(3.0f, static_cast<float>(Hash(n) % 1000u) / 1000.0f);
    // A hash remainder of 500 gives 300 * 3^0.5, about 520 Hz; equal start and end mean no sweep.
    return Make(Wave::Triangle, hz, hz, 0.2f, 6.0f);
}

std::vector<float> Render(const SoundRecipe& recipe, int sampleRate, unsigned seed) {
    if (sampleRate <= 0) return {};
    const float seconds = std::clamp(recipe.seconds, 0.01f, 5.0f);
    const size_t count = static_cast<size_t>(seconds * static_cast<float>(sampleRate));
    std::vector<float> out(count);
    const float rate = static_cast<float>(sampleRate);
    const float startHz = std::max(recipe.startHz, 1.0f);
    const float endHz = std::max(recipe.endHz, 1.0f);
    // Each ramp takes at most a quarter of the sound, so the two cannot overlap: at 0.01 s both
    // last 0.0025 s.
    const float attack = std::min(0.005f, seconds * 0.25f);
    const float release = std::min(0.01f, seconds * 0.25f);
    constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

    // xorshift never leaves a zero state, so a zero seed would give a constant instead of noise.
    uint32_t noiseState = seed ? seed : 1u;
    float noiseLowPass = 0.0f;
    double phase = 0.0;
    double partialPhase = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / rate;
        const float along = t / seconds;
        // Equal times give equal pitch ratios: a sweep from 240 to 620 Hz passes about 386 Hz
        // halfway.
        float hz = startHz * std::pow(endHz / startHz, along);
        if (recipe.vibratoHz > 0.0f) hz *= 1.0f + 0.06f * std::sin(kTau * recipe.vibratoHz * t);
        // Phase is summed in cycles instead of computed from t, so the wave stays continuous while
        // the pitch moves. Only the fraction is kept, as the wave shapes expect 0..1.
        phase += hz / rate;
        phase -= std::floor(phase);
        // The partial needs its own phase: with a ratio such as 1.5, scaling the wrapped main
        // phase would jump when it wraps.
        partialPhase += hz * recipe.partialRatio / rate;
        partialPhase -= std::floor(partialPhase);
        const float p = static_cast<float>(phase);

        // xorshift32 noise, low-passed by the pitch so low sweeps rumble.
        noiseState ^= noiseState << 13;
        noiseState ^= noiseState >> 17;
        noiseState ^= noiseState << 5;
        const float white = static_cast<float>(noiseState) / 2147483648.0f - 1.0f;
        // At 44100 samples per second a pitch of 120 Hz gives k = 0.022; below about 110 Hz it
        // stays at the 0.02 floor.
        const float k = std::clamp(hz * 8.0f / rate, 0.02f, 1.0f);
        noiseLowPass += k * (white - noiseLowPass);

        float tone = 0.0f;
        switch (recipe.wave) {
            case Wave::Sine:
                tone = std::sin(kTau * p);
                break;
            case Wave::Square:
                tone = p < 0.5f ? 0.7f : -0.7f;
                break;
            case Wave::Triangle:
                tone = 4.0f * std::abs(p - 0.5f) - 1.0f;
                break;
            case Wave::Saw:
                tone = (2.0f * p - 1.0f) * 0.7f;
                break;
            case Wave::Noise:
                // Low-passing lowers the level, so it is doubled; peaks beyond 1 meet the clamp at
                // the end.
                tone = noiseLowPass * 2.0f;
                break;
        }
        if (recipe.partialRatio > 0.0f)
            tone = 0.7f * tone + 0.3f * std::sin(kTau * static_cast<float>(partialPhase));
        const float noise = std::clamp(recipe.noise, 0.0f, 1.0f);
        float sample = (1.0f - noise) * tone + noise * white;

        float envelope = std::exp(-recipe.decay * t);
        // Ramps from and to zero keep the sound from clicking at either end.
        if (t < attack) envelope *= t / attack;
        if (seconds - t < release) envelope *= (seconds - t) / release;
        out[i] = std::clamp(sample * envelope * recipe.gain, -1.0f, 1.0f);
    }
    return out;
}

std::vector<float> Synthesize(std::string_view clipName, int sampleRate) {
    // The seed takes the name as spelled, so names differing in case share a recipe but may differ
    // in noise; the low bit keeps the seed from being zero.
    return Render(RecipeFor(clipName), sampleRate, Hash(clipName) | 1u);
}

}  // namespace es::frontend
