// A component on an object found by name, for the behaviours that ask for the same
// one every frame (the heroine's flags read from the inventory on "Canvas", the
// revive offer on "RewardHost", ...). The name is looked up each time, so another
// object taking it is seen at once; the component is remembered while that
// object's components stay as they were.
#pragma once

#include <string_view>

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace es::game {

/// FindComponent<T>(name), answered from `memo` while the object's components are unchanged.
template <class T>
T* NamedComponent(const platform::Behaviour& self, std::string_view name, platform::ComponentMemo<T>& memo) {
    platform::GameObject* object = self.gameObject().scene().Find(name);
    return object ? object->GetComponent(memo) : nullptr;
}

}  // namespace es::game
