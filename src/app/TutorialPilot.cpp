/*
 * Plays the guide panels of a tutorial and steers the autopilot between them. Step rebinds when
 * the scene changes, then either holds the game while a panel is up, returning true, or names the
 * next zone as destination and returns false. Finishing is remembered across the scene change,
 * which is how Done can tell that the following scene has opened.
 */
#include "app/TutorialPilot.h"

#include <algorithm>

#include "app/Autopilot.h"
#include "flow/GuideScript.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Ui.h"
#include "progress/StoreKeys.h"

namespace es::app {

using platform::GameObject;

namespace {
// The object each panel closes with (the tutorial scene's convention).
constexpr const char* kPanelButton = "OkButton";
}  // namespace

// The order matters: Step heads for the first zone in this list that still exists.
const std::vector<std::string>& TutorialPilot::ZoneNames() {
    static const std::vector<std::string> names = {
        "ManaBasementGuideTrigger", "MineGuideTrigger",
        "RainGuideTrigger",         "AirAttackGuideTrigger",
        "LevitationAndMindControlGuideTrigger", "GoldMineGuideTrigger"};
    return names;
}

void TutorialPilot::Bind(platform::Scene& scene) {
    scene_ = &scene;
    guide_ = platform::FindComponentOn<game::GuideScript>(scene.FindAnyByPath("GuideStaff"));
    panels_.clear();
    zones_.clear();
    reading_ = 0;
    // A scene without a guide leaves the lists empty but keeps the tutorial's index and results,
    // which Done and Report still need afterwards.
    if (!guide_) return;
    seen_ = true;
    tutorialIndex_ = scene.buildIndex();
    game::GuideScript& g = *guide_;
    const std::pair<const char*, const game::GuideScript::Object*> panels[] = {
        {"Melee", &g.Melee},
        {"DropInfo", &g.DropInfo},
        {"FireBall", &g.FireBall},
        {"Mana", &g.Mana},
        {"ManaBasement", &g.ManaBasement},
        {"Mine", &g.Mine},
        {"Rain", &g.Rain},
        {"AirAttack", &g.AirAttack},
        {"LevitationAndControl", &g.LevitationAndControl},
        {"GoldMine", &g.GoldMine},
        {"Potions", &g.Potions},
        {"Congratz", &g.Congratz},
    };
    for (const auto& [name, object] : panels) panels_.push_back({name, *object});
    for (const std::string& zone : ZoneNames()) zones_.emplace_back(scene.FindAnyByPath("GuideZones/" + zone));
}

bool TutorialPilot::Step(platform::Engine& engine, Autopilot& pilot) {
    platform::Scene* scene = engine.scene();
    if (!scene) return false;
    if (scene != scene_) Bind(*scene);
    // Tested before `finished_`, so the autopilot gets control back as soon as a scene without a
    // guide is bound.
    if (!guide_) return false;
    // Its last button is pressed: the battle is loading.
    if (finished_) return true;

    // A panel is up: read it, then press its button.
    for (const Panel& panel : panels_) {
        GameObject* shown = panel.object.get();
        if (!shown || !shown->activeInHierarchy()) continue;
        pilot.LetGoOfEverything();
        // A panel is logged when its name first comes up, not on each frame it is read.
        if (reading_name_ != panel.name) {
            opened_.push_back(panel.name);
            reading_name_ = panel.name;
        }
        // Frames 1 to 44 only wait and the press comes on the 45th. A click that fails is tried
        // again on the next frame, as the count stays up.
        if (++reading_ < kReadFrames) return true;
        GameObject* button = shown->FindChild(kPanelButton);
        if (!button) {
            // With no button to press the pilot keeps holding the game, and the summary tells why.
            stuck_ = true;
            return true;
        }
        if (platform::ClickButton(button)) {
            reading_ = 0;
            reading_name_.clear();
            if (panel.name == "Congratz") {
                finished_ = true;
                finishedAt_ = engine.time().time;
            }
        }
        return true;
    }
    reading_ = 0;
    reading_name_.clear();

    // Between panels: on to the first zone not yet walked into.
    pilot.SetDestination(std::nullopt);
    // The destination was just cleared, so with no zone left the autopilot has none. Only the
    // zone's x position is used.
    for (const auto& zone : zones_)
        if (const GameObject* z = zone.get()) {
            pilot.SetDestination(z->transform().position().x);
            break;
        }
    return false;
}

bool TutorialPilot::Done(platform::Engine& engine) const {
    const platform::Scene* scene = engine.scene();
    return finished_ && scene && scene->buildIndex() != tutorialIndex_;
}

void TutorialPilot::Report(platform::Engine& engine, Summary& summary, bool /*final*/) const {
    if (!seen_) return;
    Summary t = Summary::object();
    t["panels"] = opened_;
    t["finished"] = finished_;
    // Rounds to whole milliseconds: 12.3456 becomes 12346.1 after scaling and adding the half, is
    // cut to 12346 and gives 12.346.
    if (finished_) t["finishedAtGameSeconds"] = static_cast<long long>(finishedAt_ * 1000.0 + 0.5) / 1000.0;
    int zonesLeft = 0;
    for (const auto& zone : zones_) zonesLeft += zone ? 1 : 0;
    // Left out once the next scene is open, because the bound zones are then no longer the
    // tutorial's.
    if (!Done(engine)) t["zonesLeft"] = zonesLeft;
    if (stuck_) t["stuck"] = "a panel has no " + std::string(kPanelButton);
    t["guided"] = game::keys::Guided.Get(engine.store(), 0);
    summary["tutorial"] = t;
}

}  // namespace es::app
