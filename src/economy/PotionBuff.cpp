/*
 * Counts a potion's seconds down on a label and a bar, and logs when a PotionScript is shown or
 * hidden. OnEnable refills the time, Update drains it and at the end hides the buff object, so
 * showing that object again starts a full count.
 */
#include "economy/PotionBuff.h"

#include <cmath>

#include "economy/Inventory.h"
#include "platform/scene/Engine.h"
#include "platform/services/Services.h"
#include "platform/ui/Ui.h"

namespace es::game {

void PotionBuff::OnEnable() {
    currentAmount = Inventory::kPotionDuration;
}

void PotionBuff::Update() {
    platform::Text* text = platform::FindComponentOn<platform::Text>(TextIndicator.get());
    // The frame that crosses zero still comes through here; the next one hides the buff. Decimals
    // are cut, not rounded: 9.98 seconds left reads 9.
    if (currentAmount > 0.0f) {
        currentAmount -= speed * deltaTime();
        if (text) text->text = std::to_string(static_cast<int>(std::trunc(currentAmount)));
    } else {
        if (text) text->text = "0";
        platform::Show(Buff, false);
    }
    // The bar takes a fraction: 4 seconds left of 10 fill 0.4.
    if (platform::Image* image = platform::FindComponentOn<platform::Image>(LoadingBar.get()))
        image->SetFillAmount(currentAmount / Inventory::kPotionDuration);
}

void PotionBuff::Describe(platform::TypeBuilder& t) {
    t.Field("Buff", &PotionBuff::Buff);
    t.Field("LoadingBar", &PotionBuff::LoadingBar);
    t.Field("TextIndicator", &PotionBuff::TextIndicator);
    t.Field("currentAmount", &PotionBuff::currentAmount);
    t.Field("speed", &PotionBuff::speed);
}

ES_REGISTER(PotionBuff)

void PotionScript::OnEnable() {
    engine().Get<platform::DebugLog>().Log("PrintOnEnable: script was enabled");
}

void PotionScript::OnDisable() {
    engine().Get<platform::DebugLog>().Log("PrintOnDisable: script was disabled");
}

void PotionScript::Describe(platform::TypeBuilder&) {}

ES_REGISTER(PotionScript)

}  // namespace es::game
