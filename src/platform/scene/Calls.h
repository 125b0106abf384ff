// Calls by name, checked: a button's on-click entry or a scene file's event names
// a component type, one of its operations and an argument. One resolver answers
// for all of them (the scene loader, `emberstaff check` through the loader, and
// a button when it is clicked), so a call that would not run is refused with the
// same words wherever it is found.
#pragma once

#include <string>
#include <string_view>

#include "platform/scene/Types.h"

namespace es::platform {

class Component;
class GameObject;

/// The component name that addresses the object itself: {"component": "GameObject",
/// "op": "SetActive", "arg": true|false} shows or hides it.
inline constexpr std::string_view kObjectItself = "GameObject";

/// What a call resolves to against the type registry.
struct ResolvedOp {
    const TypeInfo* type = nullptr;  ///< null for the object's own SetActive
    const OpInfo* op = nullptr;      ///< null for the object's own SetActive
};

/// Checks (operation, argument) against one type: it has the operation, and the
/// argument is of the kind the operation takes. Empty on success, else what is wrong.
std::string CheckOp(const TypeInfo& type, std::string_view op, const OpArg& arg, const OpInfo*& out);

/// Checks (component type, operation, argument) against the registry: the type is
/// registered, it has the operation, and the argument is of the kind the operation
/// takes. Empty on success, else what is wrong.
std::string ResolveOp(std::string_view component, std::string_view op, const OpArg& arg, ResolvedOp& out);

/// A call ready to run on one object: its component (null for the object itself).
struct ResolvedCall {
    GameObject* object = nullptr;
    Component* component = nullptr;
    const OpInfo* op = nullptr;
};

/// The call on one object: the first component of that type name on `target`, then
/// CheckOp against the component's own type (so behaviours made in code count too).
std::string ResolveCall(GameObject& target, std::string_view component, std::string_view op, const OpArg& arg,
                        ResolvedCall& out);

/// Runs a resolved call with its argument.
void RunCall(const ResolvedCall& call, const OpArg& arg);

}  // namespace es::platform
