// The art's images as textures: each SVG is rasterised by SDL_image at the size
// it is drawn on this screen and packed with the others into a few large pages,
// so a frame draws most of the world from one texture in one batch. An image is
// rasterised when first needed and again only when it must be drawn markedly
// larger (the window grew); a smaller drawing reuses the larger raster.
#pragma once

#include <SDL.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/ArtCatalog.h"

namespace es::frontend {

/// Shelf packing of rectangles into square pages: where each one goes.
struct ShelfPacker {
    explicit ShelfPacker(int pageSize) : pageSize(pageSize) {}
    struct Place {
        int page = 0;
        int x = 0;
        int y = 0;
    };
    /// A place for a w x h rectangle (with a pixel of gap), opening pages as needed.
    /// A rectangle larger than a page gets a page of its own (returned as its own page index).
    Place Add(int w, int h);
    int pages() const { return static_cast<int>(shelves_.size()); }

    int pageSize;

  private:
    struct Shelf {
        int y = 0;
        int height = 0;
        int x = 0;
    };
    std::vector<std::vector<Shelf>> shelves_;  // per page
};

class SpriteAtlas {
  public:
    static constexpr int kPageSize = 2048;
    /// Rasters are made in steps of this factor, so a slowly resizing window does not redo them each frame.
    static constexpr float kGrowth = 1.25f;

    SpriteAtlas(SDL_Renderer* renderer, const ArtCatalog& catalog);
    ~SpriteAtlas();
    SpriteAtlas(const SpriteAtlas&) = delete;
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;

    struct Region {
        SDL_Texture* texture = nullptr;
        SDL_Rect rect{};
    };
    /// The image rasterised at least `w` x `h` pixels (its own shape kept), or a null texture
    /// when it has no SVG or SDL_image cannot read it (the caller draws the stand-in).
    Region Get(std::string_view image, int w, int h);
    /// Drops every raster (the renderer lost its textures).
    void Clear();

    int pages() const { return static_cast<int>(pages_.size()); }
    /// SVG rasterisations so far (a steady scene does none).
    int rasterised() const { return rasterised_; }
    const std::string& lastError() const { return lastError_; }

  private:
    struct Entry {
        Region region;
        int askedW = 0;  ///< the size it was rasterised for (the raster keeps the image's shape)
        int askedH = 0;
        bool failed = false;
    };
    SDL_Texture* Page(int index);

    SDL_Renderer* renderer_;
    const ArtCatalog& catalog_;
    ShelfPacker packer_{kPageSize};
    std::vector<SDL_Texture*> pages_;
    std::vector<SDL_Texture*> ownPages_;  // images larger than a page
    std::map<std::string, Entry, std::less<>> entries_;
    std::map<std::string, std::string, std::less<>> svgText_;
    int rasterised_ = 0;
    std::string lastError_;
};

}  // namespace es::frontend
