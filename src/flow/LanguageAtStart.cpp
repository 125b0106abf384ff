/*
 * Reads the stored flag once in Start and swaps the two panels only while it is 0.
 */
#include "flow/LanguageAtStart.h"

#include "progress/StoreKeys.h"

namespace es::game {

ES_REGISTER(LanguageAtStart)

void LanguageAtStart::Describe(platform::TypeBuilder& t) {
    t.Field("LanguageSelected", &LanguageAtStart::LanguageSelected);
    t.Field("MenuPanel", &LanguageAtStart::MenuPanel);
    t.Field("LanguagePanel", &LanguageAtStart::LanguagePanel);
    t.Op("LanguageIsSelected", &LanguageAtStart::LanguageIsSelected);
}

void LanguageAtStart::Start() {
    LanguageSelected = keys::LanguageSelected.Get(store(), 0);
    if (LanguageSelected != 0) return;
    if (MenuPanel) MenuPanel->SetActive(false);
    if (LanguagePanel) LanguagePanel->SetActive(true);
}

void LanguageAtStart::LanguageIsSelected() {
    // Only the store changes: the LanguageSelected field keeps the value read in Start, and the
    // panels are not switched here.
    keys::LanguageSelected.Set(store(), 1);
}

}  // namespace es::game
