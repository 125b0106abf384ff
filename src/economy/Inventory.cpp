#include "economy/Inventory.h"

namespace es::game {

void Inventory::Describe(platform::TypeBuilder& t) {
    t.Field("HpPotionInUse", &Inventory::HpPotionInUse);
    t.Field("ManaPotionInUse", &Inventory::ManaPotionInUse);
    t.Field("DamagePotionInUse", &Inventory::DamagePotionInUse);
    t.Field("DefPotionInUse", &Inventory::DefPotionInUse);
    t.Field("SpeedPotionInUse", &Inventory::SpeedPotionInUse);
    t.Field("NoNamePotionInUse", &Inventory::NoNamePotionInUse);
}

ES_REGISTER(Inventory)

}  // namespace es::game
