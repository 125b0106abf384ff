/*
 * Turns clip names into sound on the mixer's channels: a clip is synthesized at the device's rate,
 * converted to its format and cached, so later plays reuse the samples. voices_ runs parallel to
 * the mixer channels and holds each sound's voice id and its volume without the listener's share.
 * Play fills it, and Stop and SetListenerVolume search it. If the constructor cannot open the
 * device, error_ holds the reason and playback calls do nothing.
 */
#include "frontend/SoundOut.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "frontend/Synth.h"

namespace es::frontend {

void SoundOut::ChunkDeleter::operator()(Mix_Chunk* chunk) const {
    if (chunk) Mix_FreeChunk(chunk);
}

SoundOut::SoundOut() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error_ = std::string("no audio: ") + SDL_GetError();
        return;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error_ = std::string("no audio device: ") + Mix_GetError();
        // Undone here because the destructor returns early while open_ is false.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // The device may not grant what was asked for, so ChunkFor works from the values read back
    // here.
    Mix_QuerySpec(&frequency_, &format_, &channels_);
    Mix_AllocateChannels(kChannels);
    voices_.assign(kChannels, Voice{});
    open_ = true;
}

SoundOut::~SoundOut() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    chunks_.clear();  // chunks must go before the device closes
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SoundOut::ChunkFor(std::string_view clip) {
    std::string key(clip);
    if (auto it = chunks_.find(key); it != chunks_.end()) return it->second.get();

    std::vector<float> mono = Synthesize(clip, frequency_);
    Mix_Chunk* chunk = nullptr;
    SDL_AudioCVT cvt;
    if (!mono.empty() && SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, frequency_, format_,
                                           static_cast<Uint8>(channels_), frequency_) >= 0) {
        const int bytes = static_cast<int>(mono.size() * sizeof(float));
        cvt.len = bytes;
        // SDL converts in place, so the buffer needs len_mult times the input size, not just the
        // input's bytes.
        auto* buffer =
            static_cast<Uint8*>(SDL_malloc(static_cast<size_t>(bytes) * static_cast<size_t>(cvt.len_mult)));
        if (buffer) {
            std::memcpy(buffer, mono.data(), static_cast<size_t>(bytes));
            cvt.buf = buffer;
            if ((cvt.needed == 0 || SDL_ConvertAudio(&cvt) == 0)) {
                chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
                if (chunk) {
                    // Mix_FreeChunk frees both the chunk and, since it is marked allocated, its samples.
                    chunk->allocated = 1;
                    chunk->abuf = buffer;
                    chunk->alen = static_cast<Uint32>(cvt.needed ? cvt.len_cvt : bytes);
                    chunk->volume = MIX_MAX_VOLUME;
                } else {
                    SDL_free(buffer);
                }
            } else {
                SDL_free(buffer);
            }
        }
    }
    // A clip that cannot be made is remembered as silent, not retried on every play.
    auto [it, inserted] = chunks_.emplace(std::move(key), std::unique_ptr<Mix_Chunk, ChunkDeleter>(chunk));
    return it->second.get();
}

void SoundOut::Play(const platform::AudioPlay& play) {
    if (!open_) return;
    Mix_Chunk* chunk = ChunkFor(play.clip);
    if (!chunk) return;
    const int channel = Mix_PlayChannel(-1, chunk, play.loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(voices_.size())) return;  // every channel busy: skip it
    const float volume = std::clamp(play.volume, 0.0f, 1.0f);
    // play.volume is treated as already scaled by the listener, so that factor is divided out: 0.4
    // at listener 0.5 is stored as 0.8. A listener of 0 stores 0 to avoid dividing by zero.
    voices_[static_cast<size_t>(channel)] = {play.voice, listener_ > 0.0f ? volume / listener_ : 0.0f};
    Mix_Volume(channel, static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f));
}

void SoundOut::Stop(uint64_t voice) {
    // Voice 0 also marks an empty slot, so it can't name a sound to stop.
    if (!open_ || voice == 0) return;
    for (size_t c = 0; c < voices_.size(); ++c) {
        if (voices_[c].voice != voice) continue;
        Mix_HaltChannel(static_cast<int>(c));
        voices_[c] = {};
    }
}

void SoundOut::SetListenerVolume(float volume) {
    listener_ = std::clamp(volume, 0.0f, 1.0f);
    if (!open_) return;
    for (size_t c = 0; c < voices_.size(); ++c) {
        // A sound that ends by itself leaves its entry behind, hence the Mix_Playing check.
        if (voices_[c].voice == 0 || !Mix_Playing(static_cast<int>(c))) continue;
        // A stored 0.8 at listener 0.25 gives 0.2, which rounds to 26 of the mixer's 128 steps.
        const float v = std::clamp(voices_[c].sourceVolume * listener_, 0.0f, 1.0f);
        Mix_Volume(static_cast<int>(c), static_cast<int>(v * MIX_MAX_VOLUME + 0.5f));
    }
}

}  // namespace es::frontend
