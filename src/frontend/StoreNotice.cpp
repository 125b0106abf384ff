/*
 * Times and draws the save warning. Update must run once a frame: it watches the store's problem
 * count and runs the clock that Text reads. Draw asks Text for the line, so nothing is drawn once
 * the time is up or the store reports no problem.
 */
#include "frontend/StoreNotice.h"

#include <SDL.h>

#include <algorithm>

#include "frontend/TextCache.h"
#include "platform/store/ProgressStore.h"
#include "progress/StoreKeys.h"

namespace es::frontend {

void StoreNotice::Update(const platform::ProgressStore& store, float seconds) {
    if (store.problemCount() != seen_) {
        // A change of the count restarts the full time, even while a line is showing.
        seen_ = store.problemCount();
        left_ = kShowSeconds;
    } else {
        left_ = std::max(0.0f, left_ - std::max(0.0f, seconds));
    }
}

std::string StoreNotice::Text(const platform::ProgressStore& store) const {
    if (left_ <= 0.0f || store.problem().empty()) return {};
    if (game::keys::Ukr.Get(store, 0) == 1) return "Прогрес зараз не зберігається. Гра пробує знову.";
    if (game::keys::Rus.Get(store, 0) == 1) return "Прогресс сейчас не сохраняется. Игра пробует снова.";
    return "Progress is not being saved right now. The game keeps trying.";
}

void StoreNotice::Draw(SDL_Renderer* renderer, TextCache& text, const platform::ProgressStore& store,
                       int width, int height) const {
    const std::string line = Text(store);
    if (line.empty() || width <= 0 || height <= 0) return;
    // An output 1080 pixels high gives size 38 and a pad of 19; below 364 the size stays at 12.
    const int size = std::max(12, height / 28);
    const TextCache::Entry* entry = text.Get(line, size, width * 9 / 10);
    if (!entry || !entry->texture) return;
    const int pad = size / 2;
    SDL_Rect band{0, 0, width, entry->height + 2 * pad};
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 90, 20, 20, 220);
    SDL_RenderFillRect(renderer, &band);
    SDL_Rect dst{(width - entry->width) / 2, pad, entry->width, entry->height};
    // The cached texture keeps its tint, so it is set before each copy.
    SDL_SetTextureColorMod(entry->texture, 255, 235, 200);
    SDL_RenderCopy(renderer, entry->texture, nullptr, &dst);
}

}  // namespace es::frontend
