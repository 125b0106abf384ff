/*
 * Holds the process-wide layer table: up to 32 names, each with a bit mask of the layers it
 * collides with. The first query builds it from the settings file, falling back to the built-in
 * layers, and later queries read that same copy. Loading parses into a separate table and replaces
 * the shared one only once the whole text has been accepted, so a failed load leaves queries as
 * they were.
 */
#include "platform/physics/PhysicsLayers.h"

#include <array>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace es::platform {

namespace {

// Slots from `count` up have empty names and zero masks, so reading their masks is harmless and
// yields no collisions.
struct Table {
    std::array<std::string, PhysicsLayers::kMaxLayers> names;
    std::array<uint32_t, PhysicsLayers::kMaxLayers> masks{};
    int count = 0;

    int Find(std::string_view name) const {
        // Unused slots are stored as empty names, so an empty search must fail here rather than
        // match the first of them.
        if (name.empty()) return -1;
        for (int i = 0; i < count; ++i)
            if (names[i] == name) return i;
        return -1;
    }
    // Sets both directions, so the matrix stays symmetric and a caller names a pair once. Both
    // indices must be 0 to 31: a -1 from Find would index outside the array and shift by a
    // negative amount.
    void Allow(int a, int b) {
        masks[a] |= 1u << b;
        masks[b] |= 1u << a;
    }
};

// The game's layers and who touches whom. Kept in step with
// assets/settings/physics.json, which is what the game actually reads.
Table BuiltIn() {
    Table t;
    const char* names[] = {"Default",         "Player",       "Enemy",  "Ground", "Flesh", "EnemyGhost",
                           "ControlledEnemy", "PlayerAttack", "Pickup", "UI",     "Hazard"};
    for (const char* n : names) t.names[t.count++] = n;
    // Find's result goes to Allow unchecked, so each name used below must be spelled exactly as in
    // the list above. Player, for example, ends up with bits 0, 2, 3, 5, 8 and 10 (mask 1325),
    // with bits 0 and 10 coming from the Default and Hazard rows.
    auto allow = [&](std::string_view a, std::initializer_list<std::string_view> others) {
        for (std::string_view b : others) t.Allow(t.Find(a), t.Find(b));
    };
    allow("Default", {"Default", "Player", "Enemy", "Ground", "EnemyGhost", "ControlledEnemy", "PlayerAttack",
                      "Pickup"});
    allow("Player", {"Enemy", "Ground", "EnemyGhost", "Pickup"});
    allow("Enemy", {"Ground", "ControlledEnemy", "PlayerAttack"});
    allow("Ground", {"Flesh", "EnemyGhost", "ControlledEnemy", "PlayerAttack", "Pickup"});
    allow("EnemyGhost", {"ControlledEnemy", "PlayerAttack"});
    allow("Hazard", {"Player", "Ground", "PlayerAttack"});
    return t;
}

std::string Parse(std::string_view text, std::string_view source, Table& out) {
    std::string where(source);
    // With exceptions turned off, malformed text gives a discarded value, which the next check
    // turns into a message.
    nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) return where + ": not valid JSON";
    if (!doc.is_object()) return where + ": expected an object with \"layers\" and \"collisions\"";
    auto layers = doc.find("layers");
    if (layers == doc.end() || !layers->is_array())
        return where + ": \"layers\" must be a list of layer names";
    // Checked before the loop below, which writes into a fixed array without a bound of its own.
    if (layers->size() > static_cast<size_t>(PhysicsLayers::kMaxLayers))
        return where + ": \"layers\" has " + std::to_string(layers->size()) + " entries, at most " +
               std::to_string(PhysicsLayers::kMaxLayers) + " are allowed";
    Table t;
    for (size_t i = 0; i < layers->size(); ++i) {
        const auto& n = (*layers)[i];
        std::string at = where + ": layers[" + std::to_string(i) + "]";
        if (!n.is_string()) return at + " must be a string (use \"\" for an unused slot)";
        std::string name = n.get<std::string>();
        // Only names from earlier entries are in `t` yet, so a hit is a true duplicate. Empty
        // names may repeat, each still taking up an index so that later layers keep their
        // positions.
        if (!name.empty() && t.Find(name) >= 0) return at + ": layer \"" + name + "\" is listed twice";
        t.names[t.count++] = name;
    }
    auto collisions = doc.find("collisions");
    // The entry is optional; without it every mask stays zero and no layers collide.
    if (collisions != doc.end()) {
        if (!collisions->is_object())
            return where + ": \"collisions\" must be an object of layer name -> list of layer names";
        for (const auto& [key, list] : collisions->items()) {
            std::string at = where + ": collisions." + key;
            int a = t.Find(key);
            if (a < 0) return at + ": no layer named \"" + key + "\"";
            if (!list.is_array()) return at + " must be a list of layer names";
            for (size_t i = 0; i < list.size(); ++i) {
                if (!list[i].is_string()) return at + "[" + std::to_string(i) + "] must be a layer name";
                std::string other = list[i].get<std::string>();
                int b = t.Find(other);
                if (b < 0) return at + "[" + std::to_string(i) + "]: no layer named \"" + other + "\"";
                t.Allow(a, b);
            }
        }
    }
    // Catches a misspelled key such as "colisions", which would otherwise pass as a file with no
    // collisions.
    for (const auto& [key, value] : doc.items())
        if (key != "layers" && key != "collisions") return where + ": unknown entry \"" + key + "\"";
    out = t;
    return {};
}

Table& Current() {
    // The initializer runs once, on the first call from anywhere, including a load or a reset that
    // then overwrites its result.
    static Table table = [] {
        Table t = BuiltIn();
        std::string path = PhysicsLayers::DefaultPath();
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::cerr << path << ": cannot be read; using the built-in physics layers\n";
            return t;
        }
        std::stringstream text;
        text << in.rdbuf();
        std::string error = Parse(text.str(), path, t);
        if (!error.empty()) {
            std::cerr << error << "; using the built-in physics layers\n";
            t = BuiltIn();
        }
        return t;
    }();
    return table;
}

}  // namespace

std::string PhysicsLayers::DefaultPath() {
    return std::string(ES_ASSETS_DIR) + "/settings/physics.json";
}

int PhysicsLayers::NameToLayer(std::string_view name) {
    return Current().Find(name);
}

std::string_view PhysicsLayers::LayerToName(int layer) {
    const Table& t = Current();
    if (layer < 0 || layer >= t.count) return {};
    // The view points into the shared table, so it must not be kept across a load or a reset,
    // which overwrites the names.
    return t.names[layer];
}

int PhysicsLayers::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1u << l;
    return static_cast<int>(mask);
}

int PhysicsLayers::GetMask(const std::vector<std::string>& names) {
    uint32_t mask = 0;
    for (const std::string& n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1u << l;
    return static_cast<int>(mask);
}

bool PhysicsLayers::Collide(int a, int b) {
    // Bounded by kMaxLayers rather than the count, since unused slots simply answer false.
    if (a < 0 || b < 0 || a >= kMaxLayers || b >= kMaxLayers) return false;
    return (Current().masks[a] >> b) & 1u;
}

uint32_t PhysicsLayers::CollisionMask(int layer) {
    if (layer < 0 || layer >= kMaxLayers) return 0;
    return Current().masks[layer];
}

const std::array<uint32_t, PhysicsLayers::kMaxLayers>& PhysicsLayers::CollisionMasks() {
    // The reference stays valid for the life of the program, but its contents change with each
    // successful load.
    return Current().masks;
}

int PhysicsLayers::LayerCount() {
    return Current().count;
}

std::string PhysicsLayers::LoadText(std::string_view text, std::string_view source) {
    Table t;
    std::string error = Parse(text, source, t);
    if (error.empty()) Current() = t;
    return error;
}

std::string PhysicsLayers::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return path + ": cannot be read";
    std::stringstream text;
    text << in.rdbuf();
    return LoadText(text.str(), path);
}

void PhysicsLayers::UseBuiltIn() {
    Current() = BuiltIn();
}

}  // namespace es::platform
