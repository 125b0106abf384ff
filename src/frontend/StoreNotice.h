// The window's word to the player when progress is not being saved (a full
// disk, a file that cannot be used, a second copy of the game running): a line
// at the top of the screen in the player's language, shown for a while each
// time a new problem comes up, and gone as soon as saving works again. The
// details go to stderr from the store itself.
#pragma once

#include <string>

struct SDL_Renderer;

namespace es::platform {
class ProgressStore;
}

namespace es::frontend {

class TextCache;

class StoreNotice {
  public:
    static constexpr float kShowSeconds = 8.0f;

    /// Follows the store's problems over one frame of `seconds` (real time).
    void Update(const platform::ProgressStore& store, float seconds);
    /// The line to show now, in the store's language ("Ukr", "Rus"), or empty.
    std::string Text(const platform::ProgressStore& store) const;
    /// Draws the line across the top of an output of `width` x `height` pixels.
    void Draw(SDL_Renderer* renderer, TextCache& text, const platform::ProgressStore& store, int width,
              int height) const;

  private:
    int seen_ = 0;
    float left_ = 0.0f;
};

}  // namespace es::frontend
