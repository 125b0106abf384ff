// Checked references to scene objects and components.
//
// Behaviours hold other objects through Ref<T>. Once the target is destroyed (at
// the end of the frame its Destroy was asked for, or later with a delay) every
// Ref to it reads as none, so a behaviour never follows a dangling pointer.
#pragma once

#include <memory>

#include "platform/core/BlockPool.h"

namespace es::platform {

/// The liveness token every object and component owns; Refs watch it.
struct LifeToken {};

/// A new token, from pooled memory (with the count the Refs share).
inline std::shared_ptr<LifeToken> NewLifeToken() {
    return std::allocate_shared<LifeToken>(PoolAllocator<LifeToken>());
}

template <class T>
class Ref {
  public:
    using element_type = T;
    Ref() = default;
    Ref(std::nullptr_t) {}
    /// Refers to `target` (may be null). T must expose `const std::shared_ptr<LifeToken>& Life() const`.
    Ref(T* target) : ptr_(target) {
        if (target) token_ = target->Life();
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

    /// The target, or nullptr once it has been destroyed.
    T* get() const { return token_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    /// It was given a target, and that target has been destroyed since (an unset
    /// Ref is not gone: it never referred to anything).
    bool gone() const { return ptr_ != nullptr && token_.expired(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        ptr_ = nullptr;
        token_.reset();
    }

  private:
    T* ptr_ = nullptr;
    std::weak_ptr<LifeToken> token_;
};

}  // namespace es::platform
