#pragma once
// Weak handles to engine objects and components. A Ref reads as empty once its target is
// destroyed; dereferencing an empty Ref throws MissingReferenceError, which the engine catches
// at every callback boundary and logs.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace engine {

class Object;
class Component;

struct Handle {
    uint32_t index = 0;  // 0 = no target
    uint32_t generation = 0;
    bool operator==(const Handle&) const = default;
    explicit operator bool() const { return index != 0; }
};

// Packs in 64 bits and folds to size_t, so it is the same on 32-bit targets (where a 32-bit
// size_t shifted by 32 is undefined) as far as their width allows.
struct HandleHash {
    size_t operator()(const Handle& h) const {
        const uint64_t packed = (uint64_t{h.index} << 32) | h.generation;
        if constexpr (sizeof(size_t) >= sizeof(uint64_t))
            return static_cast<size_t>(packed);
        else
            return static_cast<size_t>(packed ^ (packed >> 32));
    }
};

// Process-wide table of live objects and components (main thread only).
class HandleTable {
public:
    static Handle Acquire(void* target, bool isObject = false);
    static bool IsObject(Handle h);
    static void Release(Handle h);
    static void* Resolve(Handle h);  // nullptr once released
};

class MissingReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void ThrowMissingReference(const char* typeName);

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : handle_(target ? target->handle() : Handle{}) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    // The target, or nullptr when it was destroyed or never set.
    T* Get() const {
        void* p = HandleTable::Resolve(handle_);
        if (!p) return nullptr;
        // The table stores the most-derived engine base of the target.
        if constexpr (std::is_base_of_v<Object, T>)
            return static_cast<T*>(static_cast<Object*>(p));
        else
            return static_cast<T*>(static_cast<Component*>(p));
    }
    T* operator->() const {
        T* p = Get();
        if (!p) ThrowMissingReference(typeid(T).name());
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return handle_ == o.handle_; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    Handle handle() const { return handle_; }
    void Reset() { handle_ = {}; }
    static Ref FromHandle(Handle h) {
        Ref r;
        r.handle_ = h;
        return r;
    }

private:
    Handle handle_;
};

// A Ref to a more derived type, empty when the target is not one.
template <class To, class From>
Ref<To> RefCast(const Ref<From>& from) {
    return Ref<To>(dynamic_cast<To*>(from.Get()));
}

}  // namespace engine
