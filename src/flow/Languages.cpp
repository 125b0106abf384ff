#include "flow/Languages.h"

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
    if (!thisText) return;
    // Russian is applied last, so a store with both flags set shows Russian.
    if (UkrLanguage == 1) thisText->text = Ukr;
    if (RusLanguage == 1) thisText->text = Rus;
}

}  // namespace es::game
