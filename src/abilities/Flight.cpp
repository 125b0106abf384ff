/*
 * Turns a projectile's angle into a direction, moves it along that direction and sets the starting
 * angle for level flight. AimLevelWithHeroine's sign belongs in the distance given to Fly, since
 * both of its angles point right.
 */
#include "abilities/Flight.h"

#include <cmath>
#include <numbers>

#include "platform/physics/PlatformerController.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace es::game {

platform::Vec3 FlightDirection(float degrees) {
    const double turn = 2.0 * static_cast<double>(degrees) * std::numbers::pi / 180.0;
    // Rounded to a millionth so that level flight stays exactly level.
    auto tidy = [](double v) { return static_cast<float>(std::round(v * 1e6) / 1e6); };
    // For -45 the doubled turn is -90 degrees, giving (1, 0); -225 doubles to -450, the same
    // direction.
    return {tidy(-std::sin(turn)), tidy(std::cos(turn)), 0.0f};
}

void Fly(platform::Transform& t, float distance) {
    const platform::Vec3 dir = FlightDirection(t.rotation().z);
    t.Translate({dir.x * distance, dir.y * distance, 0.0f});
}

int AimLevelWithHeroine(const platform::Behaviour& projectile, bool& facingRight) {
    const platform::PlatformerController* controller =
        projectile.FindComponent<platform::PlatformerController>("Character");
    facingRight = controller ? controller->facingRight : true;
    platform::Transform& t = projectile.transform();
    platform::Rotation r = t.localRotation();
    // Added to the present angle, so flight is level only from an angle of 0, and a second call
    // would turn it again.
    r.z += facingRight ? -45.0f : -225.0f;
    t.SetLocalRotation(r);
    return facingRight ? 1 : -1;
}

}  // namespace es::game
