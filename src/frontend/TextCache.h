// Rendered text, kept as textures: labels change rarely, so each distinct
// (string, pixel size) is rendered once with SDL_ttf in white and tinted when
// drawn. Entries that go unused for a while are dropped (floating damage numbers
// would otherwise pile up).
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace es::frontend {

/// The interface font: DejaVu Sans covers Latin and Cyrillic.
inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class TextCache {
  public:
    static constexpr int kMinPixelSize = 4;
    static constexpr int kMaxPixelSize = 512;
    /// Frames an entry may go unused before it is dropped.
    static constexpr uint64_t kKeepFrames = 240;

    /// Needs TTF_Init() to have succeeded.
    TextCache(SDL_Renderer* renderer, std::string fontPath);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        uint64_t lastUsed = 0;
    };
    /// The white texture of `text` (UTF-8; '\n' breaks lines) at `pixelSize`
    /// (clamped), or null for empty text or when the font cannot render it. With
    /// `wrapWidth` > 0 lines also break between words to fit that many pixels, and
    /// `alignment` (-1 left, 0 centre, 1 right) places the shorter lines.
    const Entry* Get(std::string_view text, int pixelSize, int wrapWidth = 0, int alignment = 0);
    /// Drops what has not been used for kKeepFrames frames.
    void EndFrame();
    /// Drops every texture (the renderer lost them).
    void Clear();

    /// Why the font could not be opened; empty when it could.
    const std::string& error() const { return error_; }
    size_t size() const { return entries_.size(); }
    /// Textures rendered so far (tests and the curious: a steady scene renders none per frame).
    uint64_t renders() const { return renders_; }

  private:
    TTF_Font* Font(int pixelSize);

    SDL_Renderer* renderer_;
    std::string fontPath_;
    std::string error_;
    std::unordered_map<int, TTF_Font*> fonts_;
    std::unordered_map<std::string, Entry> entries_;
    std::string key_;  // reused for look-ups
    uint64_t frame_ = 0;
    uint64_t renders_ = 0;
};

}  // namespace es::frontend
