#include "flow/Pause.h"

#include "flow/ClickSound.h"
#include "platform/scene/Engine.h"

namespace es::game {

using platform::Show;

ES_REGISTER(Pause)

void Pause::Describe(platform::TypeBuilder& t) {
    t.Field("pausepanel", &Pause::pausepanel);
    t.Field("pausebutton", &Pause::pausebutton);
    t.Field("coins", &Pause::coins);
    t.Field("refresh", &Pause::refresh);
    t.Field("menu", &Pause::menu);
    t.Field("ButtonSound", &Pause::ButtonSound);
    t.Op("Pause1", &Pause::Pause1);
    t.Op("UNPause1", &Pause::UNPause1);
    t.Op("Refresh", &Pause::Refresh);
    t.Op("Menu", &Pause::Menu);
}

void Pause::Start() {
    ButtonSound = FindClickSound(*this);
    // The player looked away while the battle was loading: the battle's own start has
    // just set time running (the growth clock on this object starts first), so pause now.
    if (lookedAwayBeforeStart_) OnApplicationPause(true);
}

void Pause::OnApplicationPause(bool paused) {
    if (!HasStarted()) {
        lookedAwayBeforeStart_ = paused;
        return;
    }
    if (!paused) return;
    // Already paused, or the button is gone (her death hides it, the potions panel
    // holds the game itself): a pause now would stack a panel the player cannot leave.
    if (pausepanel && pausepanel->activeInHierarchy()) return;
    if (pausebutton && !pausebutton->activeInHierarchy()) return;
    // Something else holds the game stopped (a tutorial panel): nothing runs on while
    // the player is away, and the pause panel's resume would start time under it.
    if (engine().timeScale() == 0.0f) return;
    Pause1();
}

// Every operation switches its objects first, then the time scale, then clicks:
// the HUD objects' own enable and disable steps still see the old time scale.
void Pause::Pause1() {
    Show(pausepanel, true);
    Show(pausebutton, false);
    Show(coins, false);
    engine().SetTimeScale(0.0f);
    Click();
}

void Pause::UNPause1() {
    Show(pausepanel, false);
    Show(pausebutton, true);
    Show(coins, true);
    engine().SetTimeScale(1.0f);
    Click();
}

void Pause::Refresh() {
    Show(pausepanel, false);
    Show(pausebutton, true);
    engine().SetTimeScale(1.0f);
    Click();
}

void Pause::Menu() {
    Show(pausepanel, false);
    Show(pausebutton, true);
    engine().SetTimeScale(1.0f);
}

void Pause::Click() {
    PlayClick(ButtonSound);
}

}  // namespace es::game
