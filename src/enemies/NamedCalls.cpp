/*
 * Finds a behaviour or runs an operation by name, doing nothing for a null object or, when
 * calling, an empty operation.
 */
#include "enemies/NamedCalls.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Ui.h"

namespace es::game {

platform::Component* FindNamed(const platform::GameObject* go, const NamedCall& call) {
    return go ? go->GetComponentByName(call.type) : nullptr;
}

void CallNamed(platform::GameObject* go, const NamedCall& call) {
    if (go && !call.op.empty())
        platform::InvokeEventCall({go, std::string(call.type), std::string(call.op), {}});
}

}  // namespace es::game
