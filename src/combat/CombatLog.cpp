/*
 * Sums the damage tallies and translates between damage kinds, printable names and spell tags.
 */
#include "combat/CombatLog.h"

namespace es::game {

double CombatLog::SpellDamage() const {
    double sum = 0.0;
    // Walks the array by index, so a kind added before Count joins the sum by itself. Strike 40,
    // Fireball 30 and Air 10 give 40.
    for (size_t i = 0; i < kKinds; ++i)
        if (static_cast<DamageKind>(i) != DamageKind::Strike) sum += tallies_[i].damage;
    return sum;
}

const char* CombatLog::Name(DamageKind kind) {
    switch (kind) {
        case DamageKind::Strike:
            return "strike";
        case DamageKind::Fireball:
            return "fireball";
        case DamageKind::Rain:
            return "rain";
        case DamageKind::Mine:
            return "mine";
        case DamageKind::Air:
            return "air";
        case DamageKind::Bat:
            return "bat";
        case DamageKind::Controlled:
            return "controlled";
        // Count is the number of kinds, not a kind, so it leaves the switch and yields "?".
        case DamageKind::Count:
            break;
    }
    return "?";
}

DamageKind CombatLog::OfSpellTag(std::string_view tag) {
    if (tag == "FireBall") return DamageKind::Fireball;
    if (tag == "Rain") return DamageKind::Rain;
    if (tag == "Mine") return DamageKind::Mine;
    return DamageKind::Strike;
}

}  // namespace es::game
