/*
 * Turns a component name, an operation name and an argument into a call that can run, or into a
 * message saying why not. ResolveOp asks the type registry and needs no object; ResolveCall asks a
 * real object and fills in what RunCall uses. Both go through CheckOp and CheckObjectOp, so the
 * same mistake gets the same wording. An empty string means success throughout.
 */
#include "platform/scene/Calls.h"

#include "platform/scene/GameObject.h"

namespace es::platform {

namespace {

/// The object's own SetActive: the one operation of kObjectItself.
std::string CheckObjectOp(std::string_view op, const OpArg& arg) {
    if (op != "SetActive")
        return std::string(kObjectItself) + " has no operation \"" + std::string(op) + "\" (only SetActive)";
    if (!std::holds_alternative<bool>(arg)) return "SetActive takes true or false as \"arg\"";
    return {};
}

}  // namespace

std::string CheckOp(const TypeInfo& type, std::string_view op, const OpArg& arg, const OpInfo*& out) {
    // Stays null on either failure below, so no operation is handed out with an argument it does
    // not take.
    out = nullptr;
    const int index = type.FindOp(op);
    if (index < 0) return type.name + " has no operation \"" + std::string(op) + "\"";
    const OpInfo& info = type.ops[static_cast<size_t>(index)];
    if (!OpArgFits(info.arg, arg)) {
        if (info.arg == OpArgKind::None)
            return type.name + "." + info.name + " takes no \"arg\", got " + OpArgDescription(arg);
        return type.name + "." + info.name + " takes " + OpArgKindName(info.arg) + " as \"arg\", got " +
               OpArgDescription(arg);
    }
    out = &info;
    return {};
}

std::string ResolveOp(std::string_view component, std::string_view op, const OpArg& arg, ResolvedOp& out) {
    out = {};
    // Success here leaves type and op null, so callers must judge by the returned string, not the
    // pointers.
    if (component == kObjectItself) return CheckObjectOp(op, arg);
    const TypeInfo* type = TypeRegistry::Find(component);
    if (!type) return "unknown component type \"" + std::string(component) + "\"";
    if (std::string err = CheckOp(*type, op, arg, out.op); !err.empty()) return err;
    out.type = type;
    return {};
}

std::string ResolveCall(GameObject& target, std::string_view component, std::string_view op, const OpArg& arg,
                        ResolvedCall& out) {
    // object is filled in only after the checks pass, so a refused call keeps it null and RunCall
    // ignores it.
    out = {};
    if (component == kObjectItself) {
        if (std::string err = CheckObjectOp(op, arg); !err.empty()) return err;
        out.object = &target;
        return {};
    }
    Component* c = target.GetComponentByName(component);
    if (!c) return "object \"" + target.Path() + "\" has no component " + std::string(component);
    if (std::string err = CheckOp(c->Type(), op, arg, out.op); !err.empty()) return err;
    out.object = &target;
    out.component = c;
    return {};
}

void RunCall(const ResolvedCall& call, const OpArg& arg) {
    if (!call.object) return;
    if (!call.component) {
        // std::get throws unless arg holds a bool, so pass the same arg that ResolveCall accepted.
        call.object->SetActive(std::get<bool>(arg));
        return;
    }
    call.op->call(*call.component, arg);
}

}  // namespace es::platform
