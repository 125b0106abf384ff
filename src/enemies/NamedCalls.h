// The behaviours the game reaches by name because they are not written yet (none
// at the moment: every behaviour is called by type). A call by name is
// skipped while nothing of that name is on the object, so each entry starts to
// work the moment its behaviour is registered; then it is to be called by type
// and taken off this list (a test holds the list against the registry).
#pragma once

#include <array>
#include <string_view>

namespace es::platform {
class Component;
class GameObject;
}  // namespace es::platform

namespace es::game {

/// A behaviour reached by name and, when it is called rather than switched, the operation.
struct NamedCall {
    std::string_view type;
    std::string_view op;  ///< empty: the behaviour is only switched on or off
};

/// Every call by name the game makes, in one place.
inline constexpr std::array<NamedCall, 0> kNamedCalls{};

/// The behaviour of `call.type` on `go`, or null when it is not there.
platform::Component* FindNamed(const platform::GameObject* go, const NamedCall& call);
/// Runs `call.op` on `go`; skipped when the behaviour is not there.
void CallNamed(platform::GameObject* go, const NamedCall& call);

}  // namespace es::game
