/*
 * Turns an image name and a wanted pixel size into a texture and the rectangle to draw from. Get
 * looks in entries_, then in the kept SVG text, rasterises, asks packer_ for a place and copies
 * the pixels into the page of that number. pages_ and packer_ must be emptied together, because a
 * place is only an index into pages_. Failures are stored like successes, so a broken image costs
 * one attempt until Clear.
 */
#include "frontend/SpriteAtlas.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace es::frontend {

// First fit: the rectangle goes on the first shelf with enough height and width left, else on a
// new shelf under the last one, else on a new page. Shelf::x is the next free column. With 2048
// pixel pages, 100 x 50 lands at (1, 1) and opens a shelf 52 high; 60 x 40 then lands at (103, 1).
ShelfPacker::Place ShelfPacker::Add(int w, int h) {
    const int gw = w + 2;
    const int gh = h + 2;
    for (size_t p = 0; p < shelves_.size(); ++p) {
        std::vector<Shelf>& shelves = shelves_[p];
        for (Shelf& s : shelves)
            if (gh <= s.height && s.x + gw <= pageSize) {
                Place place{static_cast<int>(p), s.x + 1, s.y + 1};
                s.x += gw;
                return place;
            }
        const int top = shelves.empty() ? 0 : shelves.back().y + shelves.back().height;
        if (top + gh <= pageSize && gw <= pageSize) {
            shelves.push_back({top, gh, gw});
            return {static_cast<int>(p), 1, top + 1};
        }
    }
    // No size check here: Get gives images wider or taller than 2046 their own texture before they
    // reach the packer.
    shelves_.push_back({{0, gh, gw}});
    return {static_cast<int>(shelves_.size()) - 1, 1, 1};
}

SpriteAtlas::SpriteAtlas(SDL_Renderer* renderer, const ArtCatalog& catalog)
    : renderer_(renderer), catalog_(catalog) {}

SpriteAtlas::~SpriteAtlas() {
    Clear();
}

void SpriteAtlas::Clear() {
    for (SDL_Texture* t : pages_)
        if (t) SDL_DestroyTexture(t);
    for (SDL_Texture* t : ownPages_)
        if (t) SDL_DestroyTexture(t);
    // Entries hold bare texture pointers, so they must go with the pages, and the packer restarts
    // at page 0. svgText_ stays, so images are rasterised again without reading their files.
    pages_.clear();
    ownPages_.clear();
    entries_.clear();
    packer_ = ShelfPacker(kPageSize);
}

SDL_Texture* SpriteAtlas::Page(int index) {
    while (static_cast<int>(pages_.size()) <= index) {
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                           kPageSize, kPageSize);
        if (t) {
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            // Start transparent: the gaps between images must not bleed into their edges.
            std::vector<Uint32> clear(static_cast<size_t>(kPageSize) * kPageSize, 0u);
            SDL_UpdateTexture(t, nullptr, clear.data(), kPageSize * 4);
        } else {
            lastError_ = SDL_GetError();
        }
        // A null is stored too, so that page numbers stay in step with the packer.
        pages_.push_back(t);
    }
    return pages_[static_cast<size_t>(index)];
}

SpriteAtlas::Region SpriteAtlas::Get(std::string_view image, int w, int h) {
    w = std::clamp(w, 1, 8192);
    h = std::clamp(h, 1, 8192);
    auto it = entries_.find(image);
    if (it != entries_.end()) {
        const Entry& e = it->second;
        if (e.failed) return {};
        // A size asked as 100 serves requests up to 125; 126 rasterises again, at 139 pixels.
        if (w <= e.askedW * kGrowth && h <= e.askedH * kGrowth) return e.region;
        // Drawn markedly larger than before: rasterise again (the old place stays unused).
    }
    Entry entry;
    if (it != entries_.end()) {
        // Neither side shrinks: after 100 x 40, a request for 60 x 80 becomes 100 x 80, so two
        // users of different shapes do not keep replacing each other's raster.
        w = std::max(w, it->second.askedW);
        h = std::max(h, it->second.askedH);
    }
    entry.askedW = w;
    entry.askedH = h;
    auto text = svgText_.find(image);
    if (text == svgText_.end()) {
        std::ifstream in(catalog_.ImageFile(image), std::ios::binary);
        std::ostringstream s;
        if (in) s << in.rdbuf();
        text = svgText_.emplace(std::string(image), s.str()).first;
    }
    if (text->second.empty()) {
        entry.failed = true;
        lastError_ = "no image " + catalog_.ImageFile(image).string();
        entries_[std::string(image)] = entry;
        return {};
    }
    // Rasterise a step larger than asked, so that small growth is covered.
    const int rw = static_cast<int>(std::ceil(static_cast<float>(w) * 1.1f));
    const int rh = static_cast<int>(std::ceil(static_cast<float>(h) * 1.1f));
    SDL_RWops* rw_ops = SDL_RWFromConstMem(text->second.data(), static_cast<int>(text->second.size()));
    SDL_Surface* raw = rw_ops ? IMG_LoadSizedSVG_RW(rw_ops, rw, rh) : nullptr;
    if (rw_ops) SDL_RWclose(rw_ops);
    if (!raw) {
        entry.failed = true;
        lastError_ = std::string("cannot rasterise ") + std::string(image) + ": " + IMG_GetError();
        entries_[std::string(image)] = entry;
        return {};
    }
    // SDL_UpdateTexture converts nothing, so the pixels must already have the page's format.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!surface) {
        entry.failed = true;
        entries_[std::string(image)] = entry;
        return {};
    }
    ++rasterised_;
    const SDL_Rect size{0, 0, surface->w, surface->h};
    if (surface->w + 2 > kPageSize || surface->h + 2 > kPageSize) {
        SDL_Texture* own = SDL_CreateTextureFromSurface(renderer_, surface);
        if (own) SDL_SetTextureBlendMode(own, SDL_BLENDMODE_BLEND);
        ownPages_.push_back(own);
        entry.region = {own, size};
    } else {
        const ShelfPacker::Place place = packer_.Add(surface->w, surface->h);
        SDL_Texture* page = Page(place.page);
        // The image with its edge pixels repeated one pixel outwards, so that filtering
        // at its border (tiles side by side) reads the image and not the gap.
        SDL_Surface* padded =
            SDL_CreateRGBSurfaceWithFormat(0, surface->w + 2, surface->h + 2, 32, SDL_PIXELFORMAT_ARGB8888);
        if (padded) {
            // Copy alpha as it is; blending onto the empty surface would darken half-transparent
            // edges.
            SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
            const int w = surface->w;
            const int h = surface->h;
            // Source and target of the body, then of the top, bottom, left and right edges. For w
            // = 10 the last column, 9, goes to 11, just past the body's 1..10.
            const SDL_Rect pieces[][2] = {
                {{0, 0, w, h}, {1, 1, w, h}},         {{0, 0, w, 1}, {1, 0, w, 1}},
                {{0, h - 1, w, 1}, {1, h + 1, w, 1}}, {{0, 0, 1, h}, {0, 1, 1, h}},
                {{w - 1, 0, 1, h}, {w + 1, 1, 1, h}},
            };
            for (const auto& piece : pieces) {
                SDL_Rect from = piece[0];
                SDL_Rect to = piece[1];
                SDL_BlitSurface(surface, &from, padded, &to);
            }
            const SDL_Rect dst{place.x - 1, place.y - 1, w + 2, h + 2};
            if (page) SDL_UpdateTexture(page, &dst, padded->pixels, padded->pitch);
            SDL_FreeSurface(padded);
        }
        entry.region = {page, SDL_Rect{place.x, place.y, surface->w, surface->h}};
    }
    SDL_FreeSurface(surface);
    // Without a texture the entry counts as failed, and later calls return at once.
    if (!entry.region.texture) entry.failed = true;
    entries_[std::string(image)] = entry;
    return entry.failed ? Region{} : entry.region;
}

}  // namespace es::frontend
