/*
 * Keeps the battle's gold total in Rcoins and copies it to coins once per frame, so a change
 * reaches coins only at the next Update.
 */
#include "economy/GoldGiver.h"

#include "economy/CounterLabels.h"

namespace es::game {

void GoldGiver::Update() {
    coins = Rcoins;
    coinsShown_.Show({&Coins, &Coins2, &Coins3}, coins);
}

void GoldGiver::PlusGold(float amount) {
    Rcoins += amount;
}

void GoldGiver::MinusGold(float amount) {
    // A price of 5 arrives as -5; a positive amount would raise the total.
    Rcoins += amount;
}

void GoldGiver::Describe(platform::TypeBuilder& t) {
    t.Field("coins", &GoldGiver::coins);
    t.Field("Rcoins", &GoldGiver::Rcoins);
    t.Field("Coins", &GoldGiver::Coins);
    t.Field("Coins2", &GoldGiver::Coins2);
    t.Field("Coins3", &GoldGiver::Coins3);
    t.Op("PlusGold", &GoldGiver::PlusGold);
    t.Op("MinusGold", &GoldGiver::MinusGold);
}

ES_REGISTER(GoldGiver)

}  // namespace es::game
