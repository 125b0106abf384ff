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
    platform::GameObject* label = TextIndicator.get();
    platform::Text* text = label ? label->GetComponent<platform::Text>() : nullptr;
    if (currentAmount > 0.0f) {
        currentAmount -= speed * deltaTime();
        if (text) text->text = std::to_string(static_cast<int>(std::trunc(currentAmount)));
    } else {
        if (text) text->text = "0";
        if (platform::GameObject* buff = Buff.get()) buff->SetActive(false);
    }
    platform::GameObject* bar = LoadingBar.get();
    if (platform::Image* image = bar ? bar->GetComponent<platform::Image>() : nullptr)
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
