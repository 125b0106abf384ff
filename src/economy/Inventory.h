// The battle's potion inventory on "Canvas". Strikes, spells, bats, the heroine's
// health and mana and the enemies' melee read its "in use" flags to apply a
// potion's effect while it works.
//
// So far it carries only those six flags; buying, drinking, the panel and the
// ten-second indicators are still to come, and until then the flags keep their
// authored values.
#pragma once

#include "platform/scene/Component.h"

namespace es::game {

class Inventory : public platform::Behaviour {
    ES_COMPONENT(Inventory)

    bool HpPotionInUse = false;
    bool ManaPotionInUse = false;
    /// Strikes, spells and bat familiars deal double damage.
    bool DamagePotionInUse = false;
    bool DefPotionInUse = false;
    bool SpeedPotionInUse = false;
    /// An enemy's melee strike also hurts that enemy.
    bool NoNamePotionInUse = false;

    static void Describe(platform::TypeBuilder& t);
};

}  // namespace es::game
