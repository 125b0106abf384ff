// The headless player of the tutorial. While a guide panel is up it reads it for
// a moment, as a player would, and presses the panel's button ("Got it", and at
// the end "To battle"), with nothing else pressed meanwhile; between panels the
// autopilot plays the fights, and when nobody is left to fight it walks on
// toward the next guide zone of the level. Like the autopilot it only presses
// buttons, so a tutorial it plays is one a player could have played.
#pragma once

#include <string>
#include <vector>

#include "app/SimRun.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace es::platform {
class Engine;
class Scene;
}  // namespace es::platform

namespace es::game {
class GuideScript;
}

namespace es::app {

class Autopilot;

class TutorialPilot {
  public:
    /// Frames spent on a panel before its button is pressed.
    static constexpr int kReadFrames = 45;
    /// The guide's zones, in the order the level puts them along the way.
    static const std::vector<std::string>& ZoneNames();

    /// Looks at the scene before a frame. True while it has the game (a panel is up):
    /// the autopilot then presses nothing. Sets the autopilot's destination (the
    /// next zone) otherwise.
    bool Step(platform::Engine& engine, Autopilot& pilot);
    /// The tutorial was played to its end and the next scene has opened.
    bool Done(platform::Engine& engine) const;
    /// Adds "tutorial" to the summary when the run went through the tutorial.
    void Report(platform::Engine& engine, Summary& summary, bool final) const;

  private:
    struct Panel {
        std::string name;
        platform::Ref<platform::GameObject> object;
    };
    void Bind(platform::Scene& scene);

    const platform::Scene* scene_ = nullptr;
    platform::Ref<game::GuideScript> guide_;
    std::vector<Panel> panels_;
    std::vector<platform::Ref<platform::GameObject>> zones_;
    bool seen_ = false;        // the run has been in the tutorial
    bool finished_ = false;    // the last panel's button was pressed
    int tutorialIndex_ = -1;   // the tutorial scene's build index
    bool stuck_ = false;       // a panel without a button to close it
    int reading_ = 0;          // frames spent on the panel that is up
    std::string reading_name_;
    std::vector<std::string> opened_;
    double finishedAt_ = 0.0;  // game seconds, when the last panel was closed
};

}  // namespace es::app
