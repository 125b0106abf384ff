/*
 * Adds the battle's crystals to the stored balance. Start has to read that balance before the
 * first Update, because Update writes the new sum under the same key and reading it back later
 * would count the battle twice.
 */
#include "economy/PvECoinsGiver.h"

#include "economy/CounterLabels.h"
#include "flow/RewardedVideoOLD.h"
#include "progress/StoreKeys.h"

namespace es::game {

void PvECoinsGiver::Start() {
    counter = keys::Crystals.Get(store(), Crystals);
}

void PvECoinsGiver::Update() {
    // The double-crystals offer beside it; without one `reward` keeps its value.
    if (const RewardedVideoOLD* offer = gameObject().GetComponent(offer_)) reward = offer->reward;
    // Worked out afresh from RCrystals each frame, so doubling never compounds: 3 gathered with
    // the reward show 6, and with 50 owned before, 56 are stored.
    Crystals = reward ? 2.0f * RCrystals : RCrystals;
    crystalsShown_.Show({&Coins, &Coins2, &Coins3}, Crystals);
    Crystals = Crystals + counter;
    keys::Crystals.Set(store(), Crystals);
}

void PvECoinsGiver::PlusCrystals(float amount) {
    RCrystals += amount;
}

void PvECoinsGiver::Describe(platform::TypeBuilder& t) {
    t.Field("Crystals", &PvECoinsGiver::Crystals);
    t.Field("RCrystals", &PvECoinsGiver::RCrystals);
    t.Field("counter", &PvECoinsGiver::counter);
    t.Field("Coins", &PvECoinsGiver::Coins);
    t.Field("Coins2", &PvECoinsGiver::Coins2);
    t.Field("Coins3", &PvECoinsGiver::Coins3);
    t.Field("reward", &PvECoinsGiver::reward);
    t.Op("PlusCrystals", &PvECoinsGiver::PlusCrystals);
}

ES_REGISTER(PvECoinsGiver)

}  // namespace es::game
