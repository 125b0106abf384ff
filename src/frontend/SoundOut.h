// Makes the scene's sound sources audible through SDL2_mixer: each clip name
// is synthesised once (see Synth.h) and kept as a chunk; every play takes a free
// mixer channel at the source's volume times the listener volume.
#pragma once

#include <SDL_mixer.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/presentation/Audio.h"

namespace es::frontend {

class SoundOut final : public platform::AudioOut {
  public:
    static constexpr int kChannels = 24;

    /// Opens the audio device. On failure the object stays silent and error() says why.
    SoundOut();
    ~SoundOut() override;
    SoundOut(const SoundOut&) = delete;
    SoundOut& operator=(const SoundOut&) = delete;

    bool open() const { return open_; }
    const std::string& error() const { return error_; }

    void Play(const platform::AudioPlay& play) override;
    void Stop(uint64_t voice) override;
    void SetListenerVolume(float volume) override;

    /// Clips synthesised so far.
    size_t clipCount() const { return chunks_.size(); }

  private:
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const;
    };
    Mix_Chunk* ChunkFor(std::string_view clip);
    struct Voice {
        uint64_t voice = 0;
        float sourceVolume = 0.0f;  // before the listener volume
    };

    bool open_ = false;
    std::string error_;
    int frequency_ = 44100;
    Uint16 format_ = AUDIO_S16SYS;
    int channels_ = 2;
    float listener_ = 1.0f;
    std::unordered_map<std::string, std::unique_ptr<Mix_Chunk, ChunkDeleter>> chunks_;
    std::vector<Voice> voices_;  // by mixer channel
};

}  // namespace es::frontend
