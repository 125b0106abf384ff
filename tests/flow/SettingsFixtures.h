// Small scene pieces shared by the settings tests: buttons with images, the
// click sound, and a fresh scene in the same engine (the game's next start).
#pragma once

#include <memory>
#include <string>

#include "platform/presentation/Audio.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Ui.h"
#include "support/TestWorld.h"

namespace es::test {

inline constexpr platform::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr platform::Color kCyan{0.062f, 1.0f, 0.909f, 1.0f};
inline constexpr platform::Color kYellow{1.0f, 1.0f, 0.0f, 1.0f};
inline constexpr platform::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
/// A colour no highlight uses, to see that a colour was left alone.
inline constexpr platform::Color kUntouched{0.25f, 0.5f, 0.75f, 1.0f};

/// A button whose image starts in kUntouched.
inline platform::Button* MakeButton(TestWorld& world, std::string name) {
    platform::GameObject* go = world.Create(std::move(name));
    go->AddComponent<platform::Image>()->color = kUntouched;
    return go->AddComponent<platform::Button>();
}

inline platform::Color ImageColor(platform::Button* button) {
    return button->gameObject().GetComponent<platform::Image>()->color;
}

inline platform::AudioSource* MakeButtonSound(TestWorld& world) {
    return world.Create("ButtonSound")->AddComponent<platform::AudioSource>();
}

/// Replaces the scene with an empty one, as the next start of the game would.
inline void NewScene(TestWorld& world, std::string name = "next") {
    world.engine().SetScene(std::make_unique<platform::Scene>(world.engine(), std::move(name)));
}

}  // namespace es::test
