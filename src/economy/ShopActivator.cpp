/*
 * Sets a flag when a collider tagged as the player enters the region and clears it when one
 * leaves; other colliders do not touch it.
 */
#include "economy/ShopActivator.h"

#include "platform/physics/Collider2D.h"
#include "platform/scene/GameObject.h"

namespace es::game {

void ShopActivator::Describe(platform::TypeBuilder& t) {
    t.Field("ShopZone", &ShopActivator::ShopZone);
}

void ShopActivator::OnTriggerEnter2D(platform::Collider2D& other) {
    if (other.gameObject().CompareTag(kPlayerTag)) ShopZone = true;
}

void ShopActivator::OnTriggerExit2D(platform::Collider2D& other) {
    if (other.gameObject().CompareTag(kPlayerTag)) ShopZone = false;
}

ES_REGISTER(ShopActivator)

}  // namespace es::game
