// Moves the game from scene to scene. Every navigation button calls one of its
// operations; the next scene loads asynchronously behind a loading screen that
// shows the progress as a bar and a percentage. The start button sends a player
// who has not finished the tutorial there, and the skills button picks one of
// two skill scenes by the heroine's level.
#pragma once

#include <memory>

#include "platform/presentation/Audio.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Ui.h"

namespace es::platform {
class AsyncOperation;
}

namespace es::game {

class SceneLoaderOLD : public platform::Behaviour {
    ES_COMPONENT(SceneLoaderOLD)

    /// Build indices the loader picks by itself.
    static constexpr int kBattleScene = 1;
    static constexpr int kTutorialScene = 7;
    static constexpr int kLowSkillsScene = 2;
    static constexpr int kHighSkillsScene = 6;
    /// From this level on, the skills button opens the second skill scene.
    static constexpr int kHighSkillsLevel = 60;

    /// Shown while a scene loads; may be missing (the load then shows nothing).
    platform::Ref<platform::GameObject> loadingScreen;
    /// Progress from 0 to 1.
    platform::Ref<platform::Slider> slider;
    /// Progress as a whole percentage ("50%").
    platform::Ref<platform::Text> progText;
    /// The percentage last shown, 0 to 100.
    float lol = 0.0f;
    /// The heroine's level as read when the loader was created.
    int lvl = 0;
    /// The click sound, the scene object "ButtonSound".
    platform::Ref<platform::AudioSource> ButtonSound;

    void Start() override;

    void LoadLevel(int sceneIndex);
    /// The argument is ignored: the level cached at creation chooses the scene.
    void LoadSkills(int sceneIndex);
    /// The battle once the tutorial is done ("Guided" 1), the tutorial before
    /// ("Guided" 0 or absent); any other value does nothing.
    void LoadGame();

    static void Describe(platform::TypeBuilder& t);

  private:
    void LoadAsynchronously(int sceneIndex);
    /// One pass of the progress loop; false once the load is done.
    bool ShowProgress(const platform::AsyncOperation& load);
    void Click();
};

}  // namespace es::game
