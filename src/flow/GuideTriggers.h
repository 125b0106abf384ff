// The tutorial level's guide zones: one-shot trigger regions placed along the
// way. When the heroine walks into one it opens its panel on the guide
// ("GuideStaff") and removes itself, so every zone speaks once. The six are one
// family: they differ only in the panel they open.
#pragma once

#include "flow/GuideScript.h"
#include "platform/physics/Collider2D.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace es::game {

template <void (GuideScript::*OpenStep)()>
class GuideTrigger : public platform::Behaviour {
  public:
    /// The object the zones look for, and the tag that sets them off.
    static constexpr const char* kGuideName = "GuideStaff";
    static constexpr const char* kPlayerTag = "Player";

    void OnTriggerEnter2D(platform::Collider2D& other) override {
        // Removal takes effect at the frame's end: a second collider of hers in the
        // same step finds the zone already spent.
        if (IsDestroying() || !other.gameObject().CompareTag(kPlayerTag)) return;
        if (GuideScript* guide = FindComponent<GuideScript>(kGuideName)) (guide->*OpenStep)();
        DestroyObject(&gameObject());
    }
};

class ManaBasementGuideTrigger : public GuideTrigger<&GuideScript::GuideManaBasement> {
    ES_COMPONENT(ManaBasementGuideTrigger)
};
class MineGuideTrigger : public GuideTrigger<&GuideScript::GuideMine> {
    ES_COMPONENT(MineGuideTrigger)
};
class RainGuideTrigger : public GuideTrigger<&GuideScript::GuideRain> {
    ES_COMPONENT(RainGuideTrigger)
};
class AirAttackGuideTrigger : public GuideTrigger<&GuideScript::GuideAirAttack> {
    ES_COMPONENT(AirAttackGuideTrigger)
};
class LevitationAndMindControlGuideTrigger : public GuideTrigger<&GuideScript::GuideLevitationAndControl> {
    ES_COMPONENT(LevitationAndMindControlGuideTrigger)
};
class GoldMineGuideTrigger : public GuideTrigger<&GuideScript::GuideGoldMine> {
    ES_COMPONENT(GoldMineGuideTrigger)
};

}  // namespace es::game
