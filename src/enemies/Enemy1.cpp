#include "enemies/Enemy1.h"

#include <cmath>
#include <numbers>

#include "platform/ui/Ui.h"

namespace es::game {

using platform::GameObject;
using platform::Vec3;

void Enemy1::Describe(platform::TypeBuilder& t) {
    t.Field("target", &Enemy1::target)
        .Field("speed", &Enemy1::speed)
        .Field("distance", &Enemy1::distance)
        .Field("distanceshield", &Enemy1::distanceshield)
        .Field("healthBar1", &Enemy1::healthBar1)
        .Field("healthFill", &Enemy1::healthFill)
        .Field("timer", &Enemy1::timer)
        .Field("regenRate", &Enemy1::regenRate)
        .Field("currenthealth", &Enemy1::currenthealth)
        .Field("maxhealth", &Enemy1::maxhealth)
        .Field("Activator", &Enemy1::Activator)
        .Field("lol", &Enemy1::lol)
        .Op("ChangeHealth", &Enemy1::ChangeHealth)
        .Op("ActivateOff", &Enemy1::ActivateOff);
}

void Enemy1::Update() {
    const float dt = deltaTime();
    if (const GameObject* goal = target.get()) {
        const Vec3 at = goal->transform().position();
        const float d = platform::Distance(transform().position(), at);
        if (d <= distance) Approach(at, dt);
        if (d <= distanceshield) {
            platform::Show(Activator, true);
            Invoke("ActivateOff", kShieldLength);
        }
    }

    timer += dt;
    platform::Show(healthBar1, currenthealth < maxhealth);

    if (timer >= kRegenEvery && currenthealth > 0.0f) {
        // A step taken at exactly full health still adds: it stops only once above the maximum.
        if (currenthealth <= maxhealth) {
            currenthealth += regenRate;
            ShowFraction();
        }
        timer = 0.0f;
    }

    if (currenthealth == 0.0f) {
        platform::Show(lol, false);
        gameObject().SetActive(false);
        currenthealth += maxhealth;
    }
}

void Enemy1::Approach(Vec3 goal, float dt) {
    const Vec3 to = goal - transform().position();
    const float length = to.Length();
    if (length <= 0.0f) return;  // on the target: no way to face it
    // Its x axis turns onto the target (a half turn about y when the target lies to
    // the left, which mirrors it), then it moves along that axis.
    constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;
    const float flat = std::sqrt(to.x * to.x + to.z * to.z);
    const bool left = to.x < 0.0f;
    transform().SetRotation({0.0f, left ? 180.0f : 0.0f, std::atan2(to.y, flat) * kDegrees});
    transform().Translate(to * (speed * dt / length));
}

void Enemy1::ChangeHealth(float amount) {
    currenthealth = platform::Clamp(currenthealth + amount, 0.0f, maxhealth);
    ShowFraction();
}

void Enemy1::ActivateOff() {
    platform::Show(Activator, false);
}

void Enemy1::ShowFraction() const {
    if (platform::Slider* fill = healthFill.get(); fill && maxhealth > 0.0f)
        fill->SetValue(currenthealth / maxhealth);
}

ES_REGISTER(Enemy1)

}  // namespace es::game
