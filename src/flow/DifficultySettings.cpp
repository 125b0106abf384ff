/*
 * Lets the player choose a difficulty, with the store carrying the choice from a press to the
 * screen. The three setters write both flags there, and the next Update reads them back and paints
 * the buttons from what it read. The two flag fields are refreshed from the store on each frame.
 */
#include "flow/DifficultySettings.h"

#include "flow/ClickSound.h"
#include "flow/SettingColors.h"
#include "progress/StoreKeys.h"

namespace es::game {

ES_REGISTER(DifficultySettings)

void DifficultySettings::Describe(platform::TypeBuilder& t) {
    t.Field("Painful", &DifficultySettings::Painful);
    t.Field("Fatal", &DifficultySettings::Fatal);
    t.Field("NormalButton", &DifficultySettings::NormalButton);
    t.Field("PainfulButton", &DifficultySettings::PainfulButton);
    t.Field("FatalButton", &DifficultySettings::FatalButton);
    t.Field("ButtonSound", &DifficultySettings::ButtonSound);
    t.Op("SetNormal", &DifficultySettings::SetNormal);
    t.Op("SetPainful", &DifficultySettings::SetPainful);
    t.Op("SetFatal", &DifficultySettings::SetFatal);
}

void DifficultySettings::Start() {
    ReadFlags();
    ButtonSound = FindClickSound(*this);
}

void DifficultySettings::Update() {
    ReadFlags();
    // The flags are compared with exactly 0 and 1, so a stored 2 matches no branch and repaints
    // nothing.
    if (Painful == 0 && Fatal == 0) {
        PaintChoice(NormalButton, {PainfulButton, FatalButton}, kNormalSelected);
    } else if (Painful == 1 && Fatal == 0) {
        PaintChoice(PainfulButton, {NormalButton, FatalButton}, kPainfulSelected);
    } else if (Painful == 0 && Fatal == 1) {
        PaintChoice(FatalButton, {NormalButton, PainfulButton}, kFatalSelected);
    }
    // Both flags set is not a choice the buttons make: the colours stay.
}

void DifficultySettings::ReadFlags() {
    Painful = keys::Painful.Get(store(), Painful);
    Fatal = keys::Fatal.Get(store(), Fatal);
}

void DifficultySettings::SetNormal() {
    keys::Painful.Set(store(), 0);
    keys::Fatal.Set(store(), 0);
    Click();
}

// Each setter writes both flags: going from Fatal (0, 1) to Painful must give (1, 0), because (1,
// 1) would match no branch in Update.
void DifficultySettings::SetPainful() {
    keys::Painful.Set(store(), 1);
    keys::Fatal.Set(store(), 0);
    Click();
}

void DifficultySettings::SetFatal() {
    keys::Painful.Set(store(), 0);
    keys::Fatal.Set(store(), 1);
    Click();
}

void DifficultySettings::Click() {
    PlayClick(ButtonSound);
}

}  // namespace es::game
