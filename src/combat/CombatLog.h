// A tally of what the heroine's attacks did in the current run: spells cast,
// hits landed and health taken from enemies, per kind of damage; and of the
// health she lost, per enemy kind that struck her. The dealers
// and casters add to it as they act; nothing in play reads it, it is there for
// the battle report and for anyone watching a run. It lives on the engine, so
// it carries on across the new battles of one run.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace es::game {

/// The kinds of damage the heroine deals, one per dealer family; `Bat` is her bat
/// familiars' bites and bursts (its casts are the bats released); `Controlled` is
/// what the enemies she holds under mind control deal to the others (its casts
/// are the control spell's releases).
enum class DamageKind { Strike, Fireball, Rain, Mine, Air, Bat, Controlled, Count };

class CombatLog {
  public:
    struct Tally {
        int casts = 0;      ///< spell objects released
        int hits = 0;       ///< hit entry points called on enemies
        int kills = 0;      ///< hits that took an enemy's last health
        double damage = 0;  ///< health the enemies lost to those hits
        int dodged = 0;     ///< spells an enemy dodged (a bat's evade)
    };

    static constexpr size_t kKinds = static_cast<size_t>(DamageKind::Count);

    void Cast(DamageKind kind) { ++At(kind).casts; }
    void Hit(DamageKind kind, float healthLost, bool killed) {
        Tally& t = At(kind);
        ++t.hits;
        t.damage += healthLost;
        if (killed) ++t.kills;
    }
    /// An enemy dodged a spell of this kind.
    void Dodged(DamageKind kind) { ++At(kind).dodged; }
    const Tally& of(DamageKind kind) const { return tallies_[static_cast<size_t>(kind)]; }
    /// Health lost to everything but the staff strike.
    double SpellDamage() const;
    void Clear() {
        tallies_ = {};
        taken_.clear();
    }

    /// The heroine lost `healthLost` to a strike of an enemy of kind `source`
    /// (its object's name, as the battle report counts kinds).
    void Taken(std::string_view source, float healthLost) {
        auto it = taken_.find(source);
        if (it == taken_.end()) it = taken_.emplace(std::string(source), Tally{}).first;
        ++it->second.hits;
        it->second.damage += healthLost;
    }
    /// Per enemy kind, in name order: hits that reached her and the health they took.
    const std::map<std::string, Tally, std::less<>>& taken() const { return taken_; }

    /// "strike", "fireball", "rain", "mine", "air", "bat", "controlled".
    static const char* Name(DamageKind kind);
    /// The kind a spell object stands for, by the tag enemies react to ("FireBall", "Rain",
    /// "Mine"); the strike for any other tag.
    static DamageKind OfSpellTag(std::string_view tag);

  private:
    Tally& At(DamageKind kind) { return tallies_[static_cast<size_t>(kind)]; }
    std::array<Tally, kKinds> tallies_{};
    std::map<std::string, Tally, std::less<>> taken_;
};

}  // namespace es::game
