// Named physics layers and the matrix of which layers collide.
//
// The table comes from assets/settings/physics.json, read once on first use;
// when the file is missing or wrong the built-in table (the same layers and
// matrix) is used and the problem is reported on stderr. A layer is an object's
// GameObject::layer(); a layer mask has bit n set for layer n.
//
// File format:
//   { "layers": ["Default", "Player", ...],          // index = position, at most 32
//     "collisions": { "Player": ["Default", "Ground"], ... } }  // symmetric
// A layer pair collides when either side lists the other.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace es::platform {

class PhysicsLayers {
  public:
    static constexpr int kMaxLayers = 32;

    /// The layer's index, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    /// The layer's name, or "" when the index names no layer.
    static std::string_view LayerToName(int layer);
    /// A mask of the named layers (unknown names add nothing).
    static int GetMask(std::initializer_list<std::string_view> names);
    static int GetMask(const std::vector<std::string>& names);
    /// Whether objects on these layers touch (false for indices out of range).
    static bool Collide(int layerA, int layerB);
    /// Bit n set when `layer` collides with layer n.
    static uint32_t CollisionMask(int layer);
    /// Every layer's CollisionMask at once (0 for unused layers).
    static const std::array<uint32_t, kMaxLayers>& CollisionMasks();
    static int LayerCount();

    /// Replaces the table with the file's; on any error keeps the current table
    /// and returns a message naming the file and what is wrong ("" on success).
    static std::string LoadFile(const std::string& path);
    /// As LoadFile, from text; `source` names it in messages.
    static std::string LoadText(std::string_view text, std::string_view source);
    /// Back to the built-in table.
    static void UseBuiltIn();
    /// The game's settings file (under the assets directory).
    static std::string DefaultPath();
};

}  // namespace es::platform
