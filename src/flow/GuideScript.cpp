#include "flow/GuideScript.h"

#include "platform/scene/Engine.h"
#include "progress/StoreKeys.h"

namespace es::game {

ES_REGISTER(GuideScript)

void GuideScript::Describe(platform::TypeBuilder& t) {
    t.Op("Skip", &GuideScript::Skip);
}

void GuideScript::Skip() {
    keys::Guided.Set(store(), 1);
    engine().SetTimeScale(1.0f);
}

}  // namespace es::game
