// The level's growth factor and score. Enemies grow stronger with the time
// spent in the level, the heroine's level and the difficulty: every enemy and
// enemy attack reads `Coefficient` once, when it is created. The same factor is
// the battle's score, and the best score ever reached is stored.
#pragma once

#include "economy/CounterLabels.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Ui.h"

namespace es::game {

class MobStatUpgrader : public platform::Behaviour {
    ES_COMPONENT(MobStatUpgrader)
    /// Seconds of unblocked game time spent in the level.
    float RealTimer = 0.0f;
    float Coefficient = 1.0f;
    float NewScore = 0.0f;
    platform::Ref<platform::Text> NewScoreT, NewScoreT2, NewScoreT3;
    /// The best score stored before the level began.
    float OldScore = 0.0f;
    /// Freezes the growth while the heroine is dead; set and cleared by her health.
    bool Block = false;
    int lvl = 0;
    int Painful = 0;
    int Fatal = 0;

    void Start() override;
    void Update() override;

    static void Describe(platform::TypeBuilder& t);

  private:
    /// The score's whole number as the labels read it.
    WholeLabels scoreShown_;
};

}  // namespace es::game
