/*
 * Stores the language as two flags, Ukr and Rus, with both at 0 meaning English. The Set methods
 * write only to the store; Highlight reads it back on Start and every Update and repaints the
 * buttons, so the store is the single source of the choice.
 */
#include "flow/LanguageSettings.h"

#include "flow/SettingColors.h"
#include "progress/StoreKeys.h"

namespace es::game {

ES_REGISTER(LanguageSettings)

void LanguageSettings::Describe(platform::TypeBuilder& t) {
    t.Field("Ukr", &LanguageSettings::Ukr);
    t.Field("Rus", &LanguageSettings::Rus);
    t.Field("EngButton", &LanguageSettings::EngButton);
    t.Field("UkrButton", &LanguageSettings::UkrButton);
    t.Field("RusButton", &LanguageSettings::RusButton);
    t.Op("SetEng", &LanguageSettings::SetEng);
    t.Op("SetUkr", &LanguageSettings::SetUkr);
    t.Op("SetRus", &LanguageSettings::SetRus);
}

void LanguageSettings::Start() {
    Highlight();
}

void LanguageSettings::Update() {
    Highlight();
}

void LanguageSettings::Highlight() {
    Ukr = keys::Ukr.Get(store(), Ukr);
    Rus = keys::Rus.Get(store(), Rus);
    if (Ukr == 0 && Rus == 0) {
        PaintChoice(EngButton, {UkrButton, RusButton}, kLanguageSelected);
    } else if (Ukr == 1 && Rus == 0) {
        PaintChoice(UkrButton, {EngButton, RusButton}, kLanguageSelected);
    } else if (Ukr == 0 && Rus == 1) {
        PaintChoice(RusButton, {EngButton, UkrButton}, kLanguageSelected);
    }
    // Any other pair is not a choice the buttons make: the colours stay.
}

void LanguageSettings::SetEng() {
    keys::Ukr.Set(store(), 0);
    keys::Rus.Set(store(), 0);
}

void LanguageSettings::SetUkr() {
    // Both flags are written on every choice. Going from Russian (0, 1) to Ukrainian must give (1,
    // 0); setting Ukr alone would leave (1, 1), which Highlight does not paint.
    keys::Ukr.Set(store(), 1);
    keys::Rus.Set(store(), 0);
}

void LanguageSettings::SetRus() {
    keys::Ukr.Set(store(), 0);
    keys::Rus.Set(store(), 1);
}

}  // namespace es::game
