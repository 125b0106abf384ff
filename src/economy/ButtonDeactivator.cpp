/*
 * Each frame the guard rereads the crystals and applies one yes-or-no answer to all its buttons,
 * so a purchase or a gain shows at the next Update without any message between them.
 */
#include "economy/ButtonDeactivator.h"

#include "progress/StoreKeys.h"

namespace es::game {

void ButtonDeactivator::Describe(platform::TypeBuilder& t) {
    t.Field("PriceCrystals", &ButtonDeactivator::PriceCrystals)
        .Field("crystals", &ButtonDeactivator::crystals)
        .Field("HealthButton", &ButtonDeactivator::HealthButton)
        .Field("ManaButton", &ButtonDeactivator::ManaButton)
        .Field("FireballButton", &ButtonDeactivator::FireballButton)
        .Field("AttackButton1", &ButtonDeactivator::AttackButton1)
        .Field("RainButton", &ButtonDeactivator::RainButton)
        .Field("AirButton", &ButtonDeactivator::AirButton)
        .Field("MineButton", &ButtonDeactivator::MineButton)
        .Field("LevitationButton", &ButtonDeactivator::LevitationButton);
}

void ButtonDeactivator::Update() {
    crystals = keys::Crystals.Get(store(), crystals);
    // Having exactly the price is enough: 10 crystals keep a 10-crystal button on.
    const bool affordable = PriceCrystals <= crystals;
    // Slots left unset are skipped, so one guard can serve a shop that fills only some of them.
    // The buttons are switched on as well as off, so anything else that disables one is overruled
    // at the next Update.
    for (platform::Button* button :
         {HealthButton.get(), ManaButton.get(), AttackButton1.get(), FireballButton.get(), RainButton.get(),
          AirButton.get(), MineButton.get(), LevitationButton.get()})
        if (button) button->SetEnabled(affordable);
}

ES_REGISTER(ButtonDeactivator)

}  // namespace es::game
