// The heroine's level and experience. Slain enemies add to `currentExp`; when it
// reaches the level's requirement she rises one level (at most one per frame),
// gains attribute and feature points, and her health, mana and strike are
// refreshed from the new row of the level table, which is also written to the
// store for the combat behaviours to read.
#pragma once

#include "economy/CounterLabels.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Ui.h"

namespace es::game {

class Levels : public platform::Behaviour {
    ES_COMPONENT(Levels)
    int lvl = 0;
    float currentExp = 0.0f;
    float requiredExp = 0.0f;
    /// Experience beyond the requirement at a level-up, carried into the next level.
    float ExtraExp = 0.0f;
    int lvlpoints = 0;
    int FeaturePoints = 0;
    /// "FeatureReset3d" as read when created.
    int FeatureReset = 0;
    platform::Ref<platform::Text> LvlShow;
    platform::Ref<platform::Slider> expFill;
    float BaseHealth = 0.0f;
    float BaseMana = 0.0f;
    float BaseAttack = 0.0f;
    float BaseFireball = 0.0f;
    float BaseRain = 0.0f;
    float BaseAir = 0.0f;
    float BaseMine = 0.0f;
    /// Growth unit of the current row, kept from level 31 on.
    int IncreaseIn = 0;

    /// The load step: runs in the early creation step so that every combat
    /// behaviour reads the current row when it is created.
    void Awake() override;
    void Start() override;
    void Update() override;

    /// Levels up once if the requirement is met.
    void Exp();
    void LevelUp();

    static void Describe(platform::TypeBuilder& t);

  private:
    void LoadRow(int level);
    void WriteBaseKeys();
    void WriteFrameKeys();
    void RefreshCombat();

    /// The level as its label shows it.
    CountLabel lvlShown_;
};

/// Gives a new installation its level-1 values in the store, in whatever scene it stands.
class BaseStatsSetter : public platform::Behaviour {
    ES_COMPONENT(BaseStatsSetter)
    int lvl = 0;
    float requiredExp = 0.0f;
    float BaseHealth = 50.0f;
    float BaseMana = 50.0f;
    float BaseAttack = 20.0f;
    float BaseFireball = 20.0f;
    float BaseRain = 10.0f;
    float BaseAir = 40.0f;
    float BaseMine = 40.0f;

    void Start() override;

    static void Describe(platform::TypeBuilder& t);
};

}  // namespace es::game
