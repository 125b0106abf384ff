// The battle's pause menu.
//
// Pausing freezes game time and swaps the pause button and the currency display
// for the pause panel; the panel's buttons resume, restart or leave, and the
// restart and menu buttons also load their scene through the scene loader.
#pragma once

#include "platform/presentation/Audio.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace es::game {

class Pause : public platform::Behaviour {
    ES_COMPONENT(Pause)

    platform::Ref<platform::GameObject> pausepanel;
    platform::Ref<platform::GameObject> pausebutton;
    /// The battle's currency display, hidden while paused.
    platform::Ref<platform::GameObject> coins;
    /// The panel's restart and menu buttons; their own click lists do the work.
    platform::Ref<platform::GameObject> refresh;
    platform::Ref<platform::GameObject> menu;
    /// The click sound, the scene object "ButtonSound".
    platform::Ref<platform::AudioSource> ButtonSound;

    void Start() override;
    /// The player looked away (focus lost, minimised, app in the background): pause
    /// as the pause button would, where the button is there to press. Coming back
    /// resumes nothing; the player does that from the panel.
    void OnApplicationPause(bool paused) override;

    void Pause1();
    void UNPause1();
    /// Leaves the currency display hidden: the restarted battle brings its own.
    void Refresh();
    /// Like Refresh, without the click (the menu scene has its own sounds).
    void Menu();

    static void Describe(platform::TypeBuilder& t);

  private:
    void Click();
    /// A loss reported before Start, acted on there.
    bool lookedAwayBeforeStart_ = false;
};

}  // namespace es::game
