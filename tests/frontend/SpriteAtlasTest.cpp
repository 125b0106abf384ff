// The game's art: every image a look names exists and rasterises at the sizes screens ask for.
#include <SDL.h>
#include <gtest/gtest.h>

#include "frontend/ArtCatalog.h"
#include "frontend/SpriteAtlas.h"
#include "platform/data/AssetDb.h"

namespace es::frontend {
namespace {

TEST(GameArt, EveryLookAndBackdropChecksCleanAndEveryImageExists) {
    const ArtCatalog catalog = ArtCatalog::Load(platform::DefaultAssetsDir());
    // Comparing with an empty list makes a failure print the problems that were found.
    EXPECT_EQ(CheckArt(platform::DefaultAssetsDir()), std::vector<std::string>{});
    // Without this an empty catalog would pass the loop below unnoticed.
    ASSERT_FALSE(catalog.UsedImages().empty());
    for (const std::string& image : catalog.UsedImages()) EXPECT_TRUE(catalog.HasImage(image)) << image;
    // Each enemy kind the battle sends in, and the heroine, has a look of its own.
    for (const char* kind : {"heroine", "StarterKnight", "SimpleKnight", "AttackKnight", "FastKnight",
                             "TankKnight", "RegenKnight", "BatSimple", "BatAttacker", "BatTank"}) {
        const ArtLook* look = catalog.FindLook(kind);
        ASSERT_NE(look, nullptr) << kind;
        // A negative index means that the look lacks the pose.
        for (const char* pose : kCharacterPoses) EXPECT_GE(look->PoseIndex(pose), 0) << kind << " " << pose;
    }
}

TEST(GameArt, ImagesRasteriseAtSeveralScalesIntoSharedPages) {
    const ArtCatalog catalog = ArtCatalog::Load(platform::DefaultAssetsDir());
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    {
        for (int pixels : {24, 96, 400}) {
            // A fresh atlas for each size starts its page and raster counts anew. The atlases live
            // inside this block so that their textures are gone before the renderer is destroyed.
            SpriteAtlas atlas(renderer, catalog);
            for (const std::string& image : catalog.UsedImages()) {
                const SpriteAtlas::Region r = atlas.Get(image, pixels, pixels);
                ASSERT_NE(r.texture, nullptr) << image << " at " << pixels << ": " << atlas.lastError();
                // The image keeps its shape: its longer side covers what was asked.
                EXPECT_GE(std::max(r.rect.w, r.rect.h), pixels) << image;
            }
            // At 24 and 96 pixels all images must share one page; at 400 up to eight are allowed.
            EXPECT_LE(atlas.pages(), pixels < 100 ? 1 : 8);
            const int done = atlas.rasterised();
            atlas.Get(catalog.UsedImages().front(), pixels, pixels);
            EXPECT_EQ(atlas.rasterised(), done) << "a second request reuses the raster";
        }
        SpriteAtlas atlas(renderer, catalog);
        // An unknown name gives a region without a texture, which callers can test for.
        EXPECT_EQ(atlas.Get("no such image", 10, 10).texture, nullptr);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

// The rectangles add up to 14460 square units against 10000 on a 100 x 100 page, so a second page
// is unavoidable however well they are packed.
TEST(ShelfPacker, PlacesRectanglesWithoutOverlapAndOpensPagesWhenFull) {
    ShelfPacker packer(100);
    struct Placed {
        ShelfPacker::Place at;
        int w, h;
    };
    std::vector<Placed> placed;
    for (int i = 0; i < 40; ++i) {
        // The remainders give a repeatable mix of sizes, 10 to 39 wide and 8 to 23 high; i = 3
        // gives 31 x 23.
        const int w = 10 + (i * 7) % 30;
        const int h = 8 + (i * 5) % 20;
        placed.push_back({packer.Add(w, h), w, h});
    }
    EXPECT_GT(packer.pages(), 1);
    for (size_t a = 0; a < placed.size(); ++a) {
        const Placed& p = placed[a];
        EXPECT_LE(p.at.x + p.w, 100);
        EXPECT_LE(p.at.y + p.h, 100);
        for (size_t b = a + 1; b < placed.size(); ++b) {
            const Placed& q = placed[b];
            // Equal coordinates on different pages are no overlap.
            if (p.at.page != q.at.page) continue;
            // Two rectangles are apart if one ends at or before the start of the other on either
            // axis; touching edges are allowed.
            const bool apart = p.at.x + p.w <= q.at.x || q.at.x + q.w <= p.at.x || p.at.y + p.h <= q.at.y ||
                               q.at.y + q.h <= p.at.y;
            EXPECT_TRUE(apart) << a << " and " << b;
        }
    }
}

}  // namespace
}  // namespace es::frontend
