// Run-time type descriptions of components.
//
// Every component class describes itself once: its type name (as scene files
// name it), its authored fields (name -> member), the operations that delayed
// calls and buttons may call by name, and its execution order. The scene loader
// binds data through these descriptions; Invoke("Name", t) looks operations up
// here. Registration happens at static-initialisation time through
// ES_REGISTER(Class) in the class's source file.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Ref.h"

namespace es::platform {

class Behaviour;
class Component;
class GameObject;
class Template;
using TemplateRef = std::shared_ptr<const Template>;

/// The argument a button or script passes to a named operation.
using OpArg = std::variant<std::monostate, int, float, bool, std::string>;

/// The kind of argument an operation takes, declared when it is registered, so that
/// a call's argument is checked before it runs (platform/scene/Calls.h).
enum class OpArgKind { None, Int, Float, Bool, String };

/// "no argument", "an integer", "a number", "true or false", "a string".
const char* OpArgKindName(OpArgKind kind);
/// Whether `arg` can be passed to an operation that takes `kind`: none only to none,
/// a whole number to an integer, any number to a number, a string to a string.
bool OpArgFits(OpArgKind kind, const OpArg& arg);
/// The argument as messages show it ("none", "2.5", "\"fast\"", "true").
std::string OpArgDescription(const OpArg& arg);

/// One entry of a button's on-click list: call `op` on the `component` of `target`.
struct EventCall {
    Ref<GameObject> target;
    std::string component;
    std::string op;
    OpArg arg;
};

enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Vec3,
    Color,
    Object,     ///< a scene object (Ref<GameObject>)
    Component,  ///< a component on a scene object (Ref<T>)
    Template,   ///< a template file (TemplateRef)
    FloatList,
    IntList,
    StringList,
    ObjectList,
    TemplateList,
    Events,  ///< a list of EventCall
};

const char* FieldKindName(FieldKind kind);

/// A value on its way into a field. Object and component references arrive as
/// the target object; a component field looks up its component on it.
using FieldValue = std::variant<bool, int, float, std::string, Vec3, Color, GameObject*, TemplateRef,
                                std::vector<float>, std::vector<int>, std::vector<std::string>,
                                std::vector<GameObject*>, std::vector<TemplateRef>, std::vector<EventCall>>;

struct TypeInfo;

struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Float;
    /// For Component fields: the type the referenced object must carry.
    /// Looked up on use rather than at registration, so that a type may refer to its own
    /// kind (twins) or two types to each other without recursing into their descriptions.
    const TypeInfo* (*componentType)() = nullptr;
    /// Stores the value; returns an empty string on success, else what is wrong.
    std::function<std::string(Component&, const FieldValue&)> set;
};

struct OpInfo {
    std::string name;
    OpArgKind arg = OpArgKind::None;
    std::function<void(Component&, const OpArg&)> call;
};

struct TypeInfo {
    std::string name;
    /// Small and unique per type, from 1 (NextTypeId); tables indexed by type use it.
    size_t id = 0;
    /// Lower runs earlier in every per-frame pass; equal orders run in creation order.
    int executionOrder = 0;
    /// Whether the class has its own FixedUpdate / Update / LateUpdate: the frame
    /// visits a behaviour only in the passes it takes part in. A description made
    /// by hand keeps all three.
    bool hasFixedUpdate = true;
    bool hasUpdate = true;
    bool hasLateUpdate = true;
    std::function<std::unique_ptr<Component>()> create;
    std::function<bool(const Component&)> isInstance;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;

    const FieldInfo* FindField(std::string_view fieldName) const;
    /// Index into `ops`, or -1.
    int FindOp(std::string_view opName) const;
};

/// Collects a type's fields and operations. Describe(TypeBuilder&) of a derived
/// class may call its base's Describe first to inherit the base's fields.
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    /// Per-frame order: lower runs earlier. Default 0.
    TypeBuilder& Order(int order) {
        info_.executionOrder = order;
        return *this;
    }

    template <class C, class M>
    TypeBuilder& Field(const char* name, M C::*member);

    /// A field with its own conversion (enums, computed setters).
    TypeBuilder& Custom(const char* name, FieldKind kind,
                        std::function<std::string(Component&, const FieldValue&)> set) {
        info_.fields.push_back({name, kind, nullptr, std::move(set)});
        return *this;
    }

    template <class C>
    TypeBuilder& Op(const char* name, void (C::*fn)());
    template <class C, class A>
    TypeBuilder& Op(const char* name, void (C::*fn)(A));

  private:
    TypeInfo& info_;
};

/// The process-wide table of component types by name.
class TypeRegistry {
  public:
    static bool Register(const TypeInfo& info);
    static const TypeInfo* Find(std::string_view name);
    static std::vector<const TypeInfo*> All();
};

template <class T>
concept Describable = requires(TypeBuilder& b) {
    T::Describe(b);
};

/// The next TypeInfo::id.
size_t NextTypeId();

namespace detail {
// Whether T (or a class between it and Behaviour) declares the hook: `&T::Update`
// then names a member of that class rather than Behaviour's own. Anything
// unusual (an overload set, a hook that is not there) counts as declared.
#define ES_DECLARES_HOOK(Hook)                                                 \
    template <class T>                                                         \
    constexpr bool Declares##Hook() {                                          \
        if constexpr (requires { &T::Hook; })                                  \
            return !std::is_same_v<decltype(&T::Hook), void (Behaviour::*)()>; \
        else                                                                   \
            return true;                                                       \
    }
ES_DECLARES_HOOK(FixedUpdate)
ES_DECLARES_HOOK(Update)
ES_DECLARES_HOOK(LateUpdate)
#undef ES_DECLARES_HOOK
}  // namespace detail

/// The description of T, built on first use.
template <class T>
const TypeInfo& TypeOf() {
    static const TypeInfo info = [] {
        TypeInfo t;
        t.name = T::kTypeName;
        t.id = NextTypeId();
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            t.create = [] { return std::unique_ptr<Component>(new T()); };
        t.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        t.hasFixedUpdate = detail::DeclaresFixedUpdate<T>();
        t.hasUpdate = detail::DeclaresUpdate<T>();
        t.hasLateUpdate = detail::DeclaresLateUpdate<T>();
        if constexpr (Describable<T>) {
            TypeBuilder b(t);
            T::Describe(b);
        }
        return t;
    }();
    return info;
}

// ---- field conversions ------------------------------------------------------

/// The first component of `type` on `go` (null when `go` is null); defined with GameObject.
Component* GetComponentOfType(GameObject* go, const TypeInfo& type);

namespace detail {

std::string ConvertOpArg(const OpArg& arg, int& out);
std::string ConvertOpArg(const OpArg& arg, float& out);
std::string ConvertOpArg(const OpArg& arg, bool& out);
std::string ConvertOpArg(const OpArg& arg, std::string& out);

template <class V>
std::string Expect(const FieldValue& v, V& out) {
    if (const V* p = std::get_if<V>(&v)) {
        out = *p;
        return {};
    }
    return "wrong value type";
}

}  // namespace detail

template <class C, class M>
TypeBuilder& TypeBuilder::Field(const char* name, M C::*member) {
    FieldInfo f;
    f.name = name;
    if constexpr (std::is_same_v<M, bool>) {
        f.kind = FieldKind::Bool;
    } else if constexpr (std::is_same_v<M, int>) {
        f.kind = FieldKind::Int;
    } else if constexpr (std::is_same_v<M, float>) {
        f.kind = FieldKind::Float;
    } else if constexpr (std::is_same_v<M, std::string>) {
        f.kind = FieldKind::String;
    } else if constexpr (std::is_same_v<M, Vec3>) {
        f.kind = FieldKind::Vec3;
    } else if constexpr (std::is_same_v<M, Color>) {
        f.kind = FieldKind::Color;
    } else if constexpr (std::is_same_v<M, Ref<GameObject>>) {
        f.kind = FieldKind::Object;
    } else if constexpr (std::is_same_v<M, TemplateRef>) {
        f.kind = FieldKind::Template;
    } else if constexpr (std::is_same_v<M, std::vector<float>>) {
        f.kind = FieldKind::FloatList;
    } else if constexpr (std::is_same_v<M, std::vector<int>>) {
        f.kind = FieldKind::IntList;
    } else if constexpr (std::is_same_v<M, std::vector<std::string>>) {
        f.kind = FieldKind::StringList;
    } else if constexpr (std::is_same_v<M, std::vector<Ref<GameObject>>>) {
        f.kind = FieldKind::ObjectList;
    } else if constexpr (std::is_same_v<M, std::vector<TemplateRef>>) {
        f.kind = FieldKind::TemplateList;
    } else if constexpr (std::is_same_v<M, std::vector<EventCall>>) {
        f.kind = FieldKind::Events;
    } else {
        // Ref<SomeComponent>
        using Target = typename M::element_type;
        f.kind = FieldKind::Component;
        f.componentType = [] { return &TypeOf<Target>(); };
    }
    f.set = [member](Component& comp, const FieldValue& v) -> std::string {
        C& self = static_cast<C&>(comp);
        if constexpr (std::is_same_v<M, float>) {
            if (const int* i = std::get_if<int>(&v)) {
                self.*member = static_cast<float>(*i);
                return {};
            }
            return detail::Expect(v, self.*member);
        } else if constexpr (std::is_same_v<M, std::vector<float>>) {
            if (const auto* ints = std::get_if<std::vector<int>>(&v)) {
                (self.*member).assign(ints->begin(), ints->end());
                return {};
            }
            return detail::Expect(v, self.*member);
        } else if constexpr (std::is_same_v<M, Ref<GameObject>>) {
            GameObject* go = nullptr;
            if (auto err = detail::Expect(v, go); !err.empty()) return err;
            self.*member = go;
            return {};
        } else if constexpr (std::is_same_v<M, std::vector<Ref<GameObject>>>) {
            std::vector<GameObject*> gos;
            if (auto err = detail::Expect(v, gos); !err.empty()) return err;
            (self.*member).assign(gos.begin(), gos.end());
            return {};
        } else if constexpr (requires { typename M::element_type; } && !std::is_same_v<M, TemplateRef>) {
            using Target = typename M::element_type;
            GameObject* go = nullptr;
            if (auto err = detail::Expect(v, go); !err.empty()) return err;
            if (!go) {
                self.*member = nullptr;
                return {};
            }
            Target* target = dynamic_cast<Target*>(GetComponentOfType(go, TypeOf<Target>()));
            if (!target) return std::string("the object has no ") + Target::kTypeName;
            self.*member = target;
            return {};
        } else {
            return detail::Expect(v, self.*member);
        }
    };
    info_.fields.push_back(std::move(f));
    return *this;
}

template <class C>
TypeBuilder& TypeBuilder::Op(const char* name, void (C::*fn)()) {
    info_.ops.push_back(
        {name, OpArgKind::None, [fn](Component& comp, const OpArg&) { (static_cast<C&>(comp).*fn)(); }});
    return *this;
}

template <class C, class A>
TypeBuilder& TypeBuilder::Op(const char* name, void (C::*fn)(A)) {
    using Arg = std::remove_cvref_t<A>;
    static_assert(std::is_same_v<Arg, int> || std::is_same_v<Arg, float> || std::is_same_v<Arg, bool> ||
                      std::is_same_v<Arg, std::string>,
                  "an operation takes nothing, an int, a float, a bool or a string");
    constexpr OpArgKind kind = std::is_same_v<Arg, int>     ? OpArgKind::Int
                               : std::is_same_v<Arg, float> ? OpArgKind::Float
                               : std::is_same_v<Arg, bool>  ? OpArgKind::Bool
                                                            : OpArgKind::String;
    info_.ops.push_back({name, kind, [fn](Component& comp, const OpArg& arg) {
                             Arg value{};
                             detail::ConvertOpArg(arg, value);
                             (static_cast<C&>(comp).*fn)(value);
                         }});
    return *this;
}

}  // namespace es::platform

/// Inside a component class, first thing: gives it its type name and run-time
/// description, and LEAVES THE CLASS IN A PUBLIC SECTION. The members that follow
/// the macro are public on purpose: they are the authored fields the description
/// names, the state other behaviours read and write in play, and what tests set.
/// Write `private:` after them for anything that is the class's own business.
#define ES_COMPONENT(Class)                                 \
  public:                                                   \
    static constexpr const char* kTypeName = #Class;        \
    const ::es::platform::TypeInfo& Type() const override { \
        return ::es::platform::TypeOf<Class>();             \
    }                                                       \
                                                            \
  public: /* the fields that follow are public */

/// In the class's source file: makes the type known to scene files by name.
#define ES_REGISTER(Class)                                                       \
    namespace {                                                                  \
    [[maybe_unused]] const bool kRegistered##Class =                             \
        ::es::platform::TypeRegistry::Register(::es::platform::TypeOf<Class>()); \
    }
