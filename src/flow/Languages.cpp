#include "flow/Languages.h"

#include "platform/presentation/Rendering.h"
#include "progress/StoreKeys.h"

namespace es::game {

ES_REGISTER(Languages)

void Languages::Describe(platform::TypeBuilder& t) {
    t.Field("UkrLanguage", &Languages::UkrLanguage);
    t.Field("RusLanguage", &Languages::RusLanguage);
    t.Field("Ukr", &Languages::Ukr);
    t.Field("Rus", &Languages::Rus);
}

void Languages::Start() {
    UkrLanguage = keys::Ukr.Get(store(), UkrLanguage);
    RusLanguage = keys::Rus.Get(store(), RusLanguage);
    thisText = GetComponent<platform::Text>();
    // Words shown in the world (the floating "Immune", "Evade") translate the same way.
    std::string* shown = thisText ? &thisText->text : nullptr;
    if (!shown)
        if (platform::WorldText* world = GetComponent<platform::WorldText>()) shown = &world->text;
    if (!shown) return;
    // Russian is applied last, so a store with both flags set shows Russian.
    if (UkrLanguage == 1) *shown = Ukr;
    if (RusLanguage == 1) *shown = Rus;
}

}  // namespace es::game
