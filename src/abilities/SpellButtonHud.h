// What a spell button shows beside the caster's own lock: the spell's mana cost,
// a shade that drains as the cast and the cooldown run, and a "no mana" look
// (full shade, cost in red) while the heroine cannot pay. It reads the caster
// and her mana after the frame's updates and changes nothing but its widgets.
#pragma once

#include <string>

#include "platform/presentation/Rendering.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace es::platform {
class Button;
class Image;
class Text;
}  // namespace es::platform

namespace es::game {

class AttackButton;
class ManaScript;
class MineScript;
class AreaSpell;
class Controll;
class Levitate;
class StaffScript;
class StaffScriptBall;
class StaffScriptSimpleFireBall;

class SpellButtonHud : public platform::Behaviour {
    ES_COMPONENT(SpellButtonHud)

    // The caster behind the button: set one of them.
    platform::Ref<StaffScript> staff;
    platform::Ref<StaffScriptBall> ball;
    platform::Ref<StaffScriptSimpleFireBall> simple;
    /// The dive from the air: its wait is the rest of a jump that has had its dive.
    platform::Ref<AttackButton> dive;
    platform::Ref<MineScript> mine;
    /// The two area spells: their wait is the cast and then the ten-second lock.
    platform::Ref<Levitate> levitate;
    platform::Ref<Controll> controll;
    /// With `simple`: the button casts its rain (else its fireball).
    bool simpleRain = false;

    platform::Ref<platform::Button> button;
    /// Shows the cost.
    platform::Ref<platform::Text> costText;
    /// Filled bottom to top by the share of the wait still to go.
    platform::Ref<platform::Image> shade;
    /// Optional: whole seconds left of a long lock, empty while the spell is ready.
    platform::Ref<platform::Text> lockText;
    platform::Color costColor{0.55f, 0.8f, 1.0f, 1.0f};
    platform::Color noManaColor{1.0f, 0.35f, 0.3f, 1.0f};
    platform::Color waitShadeColor{0.0f, 0.0f, 0.0f, 0.55f};
    platform::Color noManaShadeColor{0.1f, 0.15f, 0.45f, 0.6f};

    // ---- what it last showed ----
    float cost = 0.0f;
    /// The heroine has the mana for the spell.
    bool enoughMana = false;
    /// A cast or its cooldown is under way.
    bool waiting = false;
    /// Share of the wait still to go, 0..1.
    float waitShare = 0.0f;

    void LateUpdate() override;

    static void Describe(platform::TypeBuilder& t);

  private:
    /// Share of an area spell's wait still to go, and the seconds left of its lock.
    float AreaSpellWait(const AreaSpell& spell, bool locked, float& secondsLeft) const;
    /// A figure as last written out for a label.
    struct Shown {
        bool written = false;
        float value = 0.0f;
        std::string text;
    };
    /// Shows `value` with no decimals on `label`.
    static void ShowWhole(platform::Text& label, float value, Shown& shown);
    float ballCooldownElapsed_ = 0.0f;
    Shown costShown_, lockShown_;
    platform::ComponentMemo<ManaScript> manaMemo_;
};

}  // namespace es::game
