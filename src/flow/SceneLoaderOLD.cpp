#include "flow/SceneLoaderOLD.h"

#include <algorithm>
#include <cstdint>

#include "flow/ClickSound.h"
#include "platform/core/Format.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/services/SceneManager.h"
#include "progress/StoreKeys.h"

namespace es::game {

ES_REGISTER(SceneLoaderOLD)

void SceneLoaderOLD::Describe(platform::TypeBuilder& t) {
    t.Field("loadingScreen", &SceneLoaderOLD::loadingScreen);
    t.Field("slider", &SceneLoaderOLD::slider);
    t.Field("progText", &SceneLoaderOLD::progText);
    t.Field("lol", &SceneLoaderOLD::lol);
    t.Field("lvl", &SceneLoaderOLD::lvl);
    t.Field("ButtonSound", &SceneLoaderOLD::ButtonSound);
    t.Op("LoadLevel", &SceneLoaderOLD::LoadLevel);
    t.Op("LoadSkills", &SceneLoaderOLD::LoadSkills);
    t.Op("LoadGame", &SceneLoaderOLD::LoadGame);
}

void SceneLoaderOLD::Start() {
    lvl = keys::lvl.Get(store(), lvl);
    ButtonSound = FindClickSound(*this);
}

void SceneLoaderOLD::LoadLevel(int sceneIndex) {
    LoadAsynchronously(sceneIndex);
    Click();
}

void SceneLoaderOLD::LoadSkills(int /*sceneIndex*/) {
    LoadAsynchronously(lvl < kHighSkillsLevel ? kLowSkillsScene : kHighSkillsScene);
    Click();
}

void SceneLoaderOLD::LoadGame() {
    int guided = keys::Guided.Get(store(), 0);
    if (guided == 0) {
        LoadAsynchronously(kTutorialScene);
        Click();
    } else if (guided == 1) {
        LoadAsynchronously(kBattleScene);
        Click();
    }
}

void SceneLoaderOLD::LoadAsynchronously(int sceneIndex) {
    // The first step runs here, inside the button's call: the load is asked for
    // and the loading screen is up before the click sound plays.
    std::shared_ptr<platform::AsyncOperation> load =
        engine().Get<platform::SceneManager>().LoadSceneAsync(sceneIndex);
    load->allowSceneActivation = true;
    if (!loadingScreen) return;
    loadingScreen->SetActive(true);
    if (!ShowProgress(*load)) return;

    // Then once a frame, from the next frame on (the scene runs routines in the
    // frame they were started in; this one has already had its pass).
    uint64_t startFrame = engine().time().frameCount;
    scene().StartRoutine(*this, [this, load, startFrame] {
        if (engine().time().frameCount == startFrame) return true;
        return ShowProgress(*load);
    });
}

bool SceneLoaderOLD::ShowProgress(const platform::AsyncOperation& load) {
    if (load.isDone()) return false;
    if (load.failed()) {
        // The scene cannot be built and will never arrive: give the player the
        // current screen back instead of a loading screen that never ends.
        if (loadingScreen) loadingScreen->SetActive(false);
        return false;
    }
    float p = std::clamp(load.progress() / 0.9f, 0.0f, 1.0f);
    if (slider) slider->SetValue(p);
    lol = p * 100.0f;
    if (progText) progText->text = platform::FormatFixed(lol, 0) + "%";
    return true;
}

void SceneLoaderOLD::Click() {
    PlayClick(ButtonSound);
}

}  // namespace es::game
