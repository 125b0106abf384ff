/*
 * Crossfades a layer as an object tagged "Player" enters or leaves the trigger: entering enables
 * FadeOut and disables FadeIn, leaving does the reverse.
 */
#include "spawning/LayerSpawner.h"

#include "flow/FadeIn.h"
#include "flow/FadeOut.h"
#include "platform/physics/Collider2D.h"

namespace es::game {

void LayerSpawner::OnTriggerEnter2D(platform::Collider2D& other) {
    if (other.gameObject().CompareTag("Player")) Fade(true);
}

void LayerSpawner::OnTriggerExit2D(platform::Collider2D& other) {
    if (other.gameObject().CompareTag("Player")) Fade(false);
}

// Without a layer nothing happens; if it carries just one of the two components, that one is still
// switched.
void LayerSpawner::Fade(bool out) const {
    platform::GameObject* layer = LayerToSpawn.get();
    if (!layer) return;
    if (auto* fadeOut = layer->GetComponent<FadeOut>()) fadeOut->SetEnabled(out);
    if (auto* fadeIn = layer->GetComponent<FadeIn>()) fadeIn->SetEnabled(!out);
}

void LayerSpawner::Describe(platform::TypeBuilder& t) {
    t.Field("LayerToSpawn", &LayerSpawner::LayerToSpawn);
}

ES_REGISTER(LayerSpawner)

}  // namespace es::game
