/*
 * Ends the battle in two stages: Start changes the level at once and schedules Dying, which swaps
 * the battle's display for the game-over panel kGameOverDelay seconds later.
 */
#include "flow/CharacherFlesh.h"

namespace es::game {

void CharacherFlesh::Start() {
    platform::Show(InvisPlat, true);
    platform::Show(KillAll, true);
    DestroyObject(Hole1.get());
    DestroyObject(Hole2.get());
    DestroyObject(Hole3.get());
    // The text has to stay the same as the name Describe registers for Dying; renaming the method
    // alone does not change it.
    Invoke("Dying", kGameOverDelay);
}

void CharacherFlesh::Dying() {
    platform::Show(GameOver, true);
    platform::Show(coins, false);
    platform::Show(distance, false);
    platform::Show(pause, false);
}

void CharacherFlesh::Describe(platform::TypeBuilder& t) {
    t.Field("InvisPlat", &CharacherFlesh::InvisPlat);
    t.Field("KillAll", &CharacherFlesh::KillAll);
    t.Field("Hole1", &CharacherFlesh::Hole1);
    t.Field("Hole2", &CharacherFlesh::Hole2);
    t.Field("Hole3", &CharacherFlesh::Hole3);
    t.Field("GameOver", &CharacherFlesh::GameOver);
    t.Field("pause", &CharacherFlesh::pause);
    t.Field("distance", &CharacherFlesh::distance);
    t.Field("coins", &CharacherFlesh::coins);
    t.Op("Dying", &CharacherFlesh::Dying);
}

ES_REGISTER(CharacherFlesh)

}  // namespace es::game
