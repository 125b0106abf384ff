/*
 * Keeps one texture per text, size, wrap width and alignment. Get stamps the entry it returns with
 * frame_; EndFrame must run once a frame to advance that counter, and now and then drops entries
 * with old stamps. A pointer from Get holds through later Get calls, since the map does not move
 * its elements, but not past Clear or a sweep that drops the entry.
 */
#include "frontend/TextCache.h"

#include <algorithm>

namespace es::frontend {

TextCache::TextCache(SDL_Renderer* renderer, std::string fontPath)
    : renderer_(renderer), fontPath_(std::move(fontPath)) {
    // Open one size now, so that a missing font is reported at start and not on the first label.
    if (!Font(24)) error_ = "cannot open the font " + fontPath_ + ": " + TTF_GetError();
}

TextCache::~TextCache() {
    // The renderer and SDL_ttf must still be up here, as textures and fonts are released through
    // them.
    Clear();
    for (auto& [size, font] : fonts_)
        if (font) TTF_CloseFont(font);
}

TTF_Font* TextCache::Font(int pixelSize) {
    auto it = fonts_.find(pixelSize);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(fontPath_.c_str(), pixelSize);
    fonts_.emplace(pixelSize, font);  // a failure is remembered too: no retry every frame
    return font;
}

const TextCache::Entry* TextCache::Get(std::string_view text, int pixelSize, int wrapWidth, int alignment) {
    if (text.empty() || !renderer_) return nullptr;
    // Limits come before the key, so that sizes 600 and 512 share one entry.
    pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    wrapWidth = std::max(wrapWidth, 0);
    alignment = std::clamp(alignment, -1, 1);
    // The numbers take a fixed count of bytes ahead of the text, so two different requests cannot
    // make the same key.
    const int header[3] = {pixelSize, wrapWidth, alignment};
    key_.assign(reinterpret_cast<const char*>(header), sizeof header);
    key_.append(text);
    if (auto it = entries_.find(key_); it != entries_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture ? &it->second : nullptr;
    }

    Entry entry;
    entry.lastUsed = frame_;
    if (TTF_Font* font = Font(pixelSize)) {
        const std::string utf8(text);
        const SDL_Color white{255, 255, 255, 255};
        SDL_Surface* surface = nullptr;
        if (wrapWidth > 0 || utf8.find('\n') != std::string::npos) {
            // The font is shared by all alignments at this size, so each wrapped render sets its
            // own.
            TTF_SetFontWrappedAlign(font, alignment < 0   ? TTF_WRAPPED_ALIGN_LEFT
                                          : alignment > 0 ? TTF_WRAPPED_ALIGN_RIGHT
                                                          : TTF_WRAPPED_ALIGN_CENTER);
            // A wrap length of 0 breaks at newlines only.
            surface =
                TTF_RenderUTF8_Blended_Wrapped(font, utf8.c_str(), white, static_cast<Uint32>(wrapWidth));
        } else {
            surface = TTF_RenderUTF8_Blended(font, utf8.c_str(), white);
        }
        if (surface) {
            entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
            entry.width = surface->w;
            entry.height = surface->h;
            SDL_FreeSurface(surface);
            if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
            ++renders_;
        }
    }
    // A failed render is stored as well, with a null texture, so it is not tried again each frame.
    auto [it, inserted] = entries_.emplace(key_, entry);
    return it->second.texture ? &it->second : nullptr;
}

void TextCache::Clear() {
    for (auto& [key, entry] : entries_) SDL_DestroyTexture(entry.texture);
    entries_.clear();
}

void TextCache::EndFrame() {
    ++frame_;
    if (frame_ % 60 != 0) return;  // a sweep a second is plenty
    for (auto it = entries_.begin(); it != entries_.end();) {
        // Last used at frame 10, an entry survives the sweep at 240 (230 frames) and goes at 300
        // (290).
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace es::frontend
