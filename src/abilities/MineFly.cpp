#include "abilities/MineFly.h"

#include "platform/scene/GameObject.h"

namespace es::game {

void MineFly::OnCollisionEnter2D(const platform::Collision2D&) {
    Settle();
}

void MineFly::OnTriggerEnter2D(platform::Collider2D&) {
    Settle();
}

void MineFly::Settle() {
    // Several contacts may come in one physics step: the first one places the mine.
    if (settled_) return;
    settled_ = true;
    Instantiate(Mine, transform().position(), platform::Rotation::Identity());
    DestroyObject(&gameObject());
}

void MineFly::Describe(platform::TypeBuilder& t) {
    t.Field("Mine", &MineFly::Mine);
}

ES_REGISTER(MineFly)

}  // namespace es::game
