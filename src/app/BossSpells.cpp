/*
 * Walks from each boss marker up to its boss, down to the BossCast child and on to the spell
 * object, and passes over a boss where a link is absent. The first spell under way whose box
 * covers the point decides the answer; later markers are not looked at.
 */
#include "app/BossSpells.h"

#include <cmath>

#include "enemies/BossAttackCastTrigger.h"
#include "platform/physics/Collider2D.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "spawning/BossSpawner.h"

namespace es::app {

using platform::GameObject;

int BossSpellEscape(const platform::Scene& scene, platform::Vec3 at, float halfHeight, float margin) {
    for (const GameObject* marker : scene.FindGameObjectsWithTag(game::BossSpawner::kBossTag)) {
        const GameObject* boss = marker->parent();
        if (!boss) continue;
        const GameObject* caster = boss->FindChild("BossCast");
        const auto* cast = caster ? caster->GetComponent<game::BossAttackCastTrigger>() : nullptr;
        const GameObject* spell = cast ? cast->BossAttack.get() : nullptr;
        if (!spell) continue;
        // A wind-up under way shows as the cast waiting to switch the spell on.
        if (!spell->activeSelf() && !cast->IsInvoking("CastTrue")) continue;
        const auto* box = spell->GetComponent<platform::BoxCollider2D>();
        if (!box) continue;
        const platform::Vec3 scale = spell->transform().lossyScale();
        const platform::Vec3 centre = spell->transform().TransformPoint({box->offset.x, box->offset.y, 0.0f});
        // The scale's sign is dropped because a mirrored spell has a negative one. A box 4 wide at
        // scale -1.5 with margin 0.5 reaches 0.5 * 4 * 1.5 + 0.5 = 3.5 to each side.
        const float halfWidth = 0.5f * box->size.x * std::fabs(scale.x) + margin;
        const float halfTall = 0.5f * box->size.y * std::fabs(scale.y) + halfHeight;
        if (std::fabs(at.x - centre.x) > halfWidth || std::fabs(at.y - centre.y) > halfTall) continue;
        // Standing exactly at the boss's x gives 1, so a covered point never yields 0.
        return at.x < boss->transform().position().x ? -1 : 1;
    }
    return 0;
}

}  // namespace es::app
