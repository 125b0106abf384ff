/*
 * Waits until Damage reports her killed and its GameOver panel is active in the hierarchy, then
 * swaps her figure for the body. Start caches Damage, Update checks both conditions each frame,
 * and LayDown sets laid_ first so the swap happens once.
 */
#include "flow/HeroineFlesh.h"

#include "combat/Damage.h"
#include "platform/physics/PlatformerController.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/presentation/Rendering.h"

namespace es::game {

namespace {
void HideFigure(platform::GameObject& go) {
    // Only the renderers are disabled, down through all children; the objects themselves stay
    // active.
    if (auto* sr = go.GetComponent<platform::SpriteRenderer>()) sr->SetEnabled(false);
    for (platform::GameObject* child : go.children()) HideFigure(*child);
}
}  // namespace

void HeroineFlesh::Start() {
    damage_ = gameObject().GetComponent<Damage>();
}

void HeroineFlesh::Update() {
    if (laid_) return;
    const Damage* damage = damage_.get();
    if (!damage || !damage->killed) return;
    const platform::GameObject* panel = damage->GameOver.get();
    if (panel && panel->activeInHierarchy()) LayDown();
}

void HeroineFlesh::LayDown() {
    laid_ = true;
    platform::GameObject& self = gameObject();
    if (auto* controller = self.GetComponent<platform::PlatformerController>()) {
        controller->useInput = false;
        controller->moveInput = 0.0f;
    }
    if (auto* body = self.GetComponent<platform::Rigidbody2D>()) body->velocity = {};
    platform::GameObject* body = flesh.get();
    if (!body) return;  // no body authored: she stays lying in her death pose
    // Her figure and its pieces go; the body lies in her place, facing her way.
    HideFigure(self);
    const platform::Vec3 at = transform().position();
    // The body keeps its own z, so its depth in the scene does not change.
    body->transform().SetPosition({at.x, at.y, body->transform().position().z});
    platform::Vec3 scale = body->transform().localScale();
    const float facing = transform().lossyScale().x < 0.0f ? -1.0f : 1.0f;
    // Taking the absolute value first makes her facing alone decide the sign: a body scale of -2
    // becomes 2 when she faces right and stays -2 when she faces left.
    scale.x = facing * (scale.x < 0.0f ? -scale.x : scale.x);
    body->transform().SetLocalScale(scale);
    body->SetActive(true);
}

void HeroineFlesh::Describe(platform::TypeBuilder& t) {
    t.Field("flesh", &HeroineFlesh::flesh);
}

ES_REGISTER(HeroineFlesh)

}  // namespace es::game
