/*
 * Each display copies its stored number into a field and writes it to its label once, in Start.
 * Later changes in the store do not reach a screen that is already open, and an unset label is
 * skipped.
 */
#include "economy/CrystalsShower.h"

#include "economy/CounterLabels.h"
#include "progress/StoreKeys.h"

namespace es::game {

void CrystalsShower::Start() {
    coins = keys::Crystals.Get(store(), coins);
    ShowWhole({crystals}, coins);
}

void CrystalsShower::Describe(platform::TypeBuilder& t) {
    t.Field("coins", &CrystalsShower::coins);
    t.Field("crystals", &CrystalsShower::crystals);
}

ES_REGISTER(CrystalsShower)

void ScoreShower::Start() {
    Score = keys::Score.Get(store(), Score);
    ShowWhole({ScoreT}, Score);
}

void ScoreShower::Describe(platform::TypeBuilder& t) {
    t.Field("Score", &ScoreShower::Score);
    t.Field("ScoreT", &ScoreShower::ScoreT);
}

ES_REGISTER(ScoreShower)

}  // namespace es::game
