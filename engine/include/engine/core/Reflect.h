#pragma once
// One visitor per component type: Reflect(Reflector&) names its fields and operations once,
// and every consumer (scene loader, cloner, state dump, call-by-name, animator) walks them.
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Reflector;
class Component;
class Object;
class Transform;
struct PersistentCall;

enum class FieldKind { Bool, Int, Float, String, Enum, Vec2, Vec3, Color, List, Map, Struct, Ref, Asset, Event };

// How to read and write one C++ type generically. Built once per type by OpsOf<T>().
struct TypeOps {
    FieldKind kind;
    std::string typeName;  // for messages: "int", "list of Ref<Transform>"
    // Enum
    const std::vector<std::string>* enumNames = nullptr;
    int (*getEnum)(const void*) = nullptr;
    void (*setEnum)(void*, int) = nullptr;
    // List and Map
    const TypeOps* element = nullptr;
    size_t (*size)(const void*) = nullptr;
    void (*resize)(void*, size_t) = nullptr;                         // list
    void* (*at)(void*, size_t) = nullptr;                            // list element
    void (*keys)(const void*, std::vector<std::string>&) = nullptr;  // map
    void* (*entry)(void*, const std::string&) = nullptr;             // map: get or create
    void (*clear)(void*) = nullptr;
    // Struct
    void (*reflect)(void*, Reflector&) = nullptr;
    // Ref: target type and raw access
    std::type_index refTarget = typeid(void);
    bool refToObject = false;  // Ref<Object>
    Handle (*getHandle)(const void*) = nullptr;
    void (*setHandle)(void*, Handle) = nullptr;
    bool (*refAccepts)(Component*) = nullptr;  // is this component a T?
    // Asset
    std::type_index assetType = typeid(void);
    std::string* (*assetName)(void*) = nullptr;
    void (*assetResolve)(void*) = nullptr;  // loads now (errors logged by the registry)
    void (*assetForget)(void*) = nullptr;   // drops a loaded pointer, keeping the name
    bool (*assetLoaded)(const void*) = nullptr;
    // Event: its persistent (scene-bound) calls
    std::vector<PersistentCall>* (*calls)(void*) = nullptr;
};

// Declares the names of an enum whose values run 0..n-1, for scene files and dumps.
#define QUILLARY_ENUM(Type, ...)                                  \
    inline const std::vector<std::string>& EnumNamesOf(Type*) {   \
        static const std::vector<std::string> names{__VA_ARGS__}; \
        return names;                                             \
    }

template <class T>
const TypeOps& OpsOf();

template <class T>
concept HasMemberReflect = requires(T& t, Reflector& r) {
    t.Reflect(r);
};
template <class T>
concept HasFreeReflect = requires(T& t, Reflector& r) {
    ReflectStruct(r, t);
};
template <class T>
concept HasEnumNames = std::is_enum_v<T> && requires(T* p) {
    EnumNamesOf(p);
};

// A method argument as scene files and the command line give it.
using MethodArg = std::variant<std::monostate, bool, double, std::string>;

struct MethodInfo {
    std::string name;
    int arity = 0;  // 0 or 1
    std::function<void(Component&, const MethodArg&)> invoke;
};

class Reflector {
public:
    virtual ~Reflector() = default;

    template <class T>
    void Field(const char* name, T& value) {
        VisitField(name, &value, OpsOf<std::remove_cv_t<T>>());
    }
    // A class-wide value, shown in dumps only.
    template <class T>
    void Static(const char* name, T& value) {
        VisitStatic(name, &value, OpsOf<std::remove_cv_t<T>>());
    }
    template <class C, class R, class... A>
    void Method(const char* name, R (C::*fn)(A...));

    virtual void VisitField(const char* name, void* value, const TypeOps& ops) = 0;
    virtual void VisitStatic(const char*, void*, const TypeOps&) {}
    virtual bool WantsMethods() const { return false; }
    virtual void AddMethod(MethodInfo) {}
};

// Scene-bound listener: call `method` on the component of type `type` (any type when empty)
// of `target`, with `arg` when the method takes one.
struct PersistentCall {
    Ref<Object> target;
    std::string type;
    std::string method;
    MethodArg arg;
};

void ReflectStruct(Reflector& r, GradientColorKey& k);
void ReflectStruct(Reflector& r, GradientAlphaKey& k);
void ReflectStruct(Reflector& r, Gradient& g);
void ReflectStruct(Reflector& r, PersistentCall& c);

// ---- argument conversion for call-by-name ----
namespace detail {
template <class A>
using Bare = std::remove_cvref_t<A>;

// The whole text as a number; throws std::invalid_argument naming the text otherwise.
double ParseNumberArg(const std::string& text);
std::string FormatNumberArg(double value);

// A number for an operation taking `T`; a text that is not a number, or a value outside the
// range of a whole-number type, is an error naming the argument and what was expected.
template <class T>
T NumberArg(const MethodArg& a) {
    double d = 0;
    if (auto* v = std::get_if<double>(&a)) {
        d = *v;
    } else if (auto* b = std::get_if<bool>(&a)) {
        d = *b ? 1 : 0;
    } else if (auto* s = std::get_if<std::string>(&a)) {
        d = ParseNumberArg(*s);
    } else {
        return T{};
    }
    if constexpr (std::is_integral_v<T>) {
        if (!(d >= static_cast<double>(std::numeric_limits<T>::min()) &&
              d <= static_cast<double>(std::numeric_limits<T>::max())))
            throw std::invalid_argument(
                "argument " + FormatNumberArg(d) + " is out of range: expected a whole number from " +
                std::to_string(std::numeric_limits<T>::min()) + " to " + std::to_string(std::numeric_limits<T>::max()));
    }
    return static_cast<T>(d);
}

template <class A>
Bare<A> ConvertArg(const MethodArg& a) {
    using T = Bare<A>;
    if constexpr (std::is_same_v<T, bool>) {
        if (auto* b = std::get_if<bool>(&a)) return *b;
        if (auto* d = std::get_if<double>(&a)) return *d != 0;
        return false;
    } else if constexpr (std::is_arithmetic_v<T>) {
        return NumberArg<T>(a);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (auto* s = std::get_if<std::string>(&a)) return *s;
        return std::string{};
    } else if constexpr (std::is_enum_v<T>) {
        if (std::holds_alternative<std::monostate>(a)) return T{};
        return static_cast<T>(NumberArg<int>(a));
    } else {
        static_assert(sizeof(T) == 0, "unsupported method argument type");
    }
}
}  // namespace detail

template <class C, class R, class... A>
void Reflector::Method(const char* name, R (C::*fn)(A...)) {
    static_assert(sizeof...(A) <= 1, "operations called by name take at most one argument");
    if (!WantsMethods()) return;
    MethodInfo info;
    info.name = name;
    info.arity = static_cast<int>(sizeof...(A));
    info.invoke = [fn](Component& c, const MethodArg& arg) {
        C& self = static_cast<C&>(c);
        if constexpr (sizeof...(A) == 0) {
            (void)arg;
            (self.*fn)();
        } else {
            (self.*fn)(detail::ConvertArg<A...>(arg));
        }
    };
    AddMethod(std::move(info));
}

// ---- TypeOps for each supported field type ----
template <class T>
struct TypeOpsBuilder;

template <class T>
const TypeOps& OpsOf() {
    static const TypeOps ops = TypeOpsBuilder<T>::Build();
    return ops;
}

#define QUILLARY_PRIMITIVE_OPS(Type, Kind, Name)                          \
    template <>                                                           \
    struct TypeOpsBuilder<Type> {                                         \
        static TypeOps Build() { return TypeOps{FieldKind::Kind, Name}; } \
    };
QUILLARY_PRIMITIVE_OPS(bool, Bool, "bool")
QUILLARY_PRIMITIVE_OPS(int, Int, "int")
QUILLARY_PRIMITIVE_OPS(float, Float, "float")
QUILLARY_PRIMITIVE_OPS(std::string, String, "string")
QUILLARY_PRIMITIVE_OPS(Vec2, Vec2, "vector2")
QUILLARY_PRIMITIVE_OPS(Vec3, Vec3, "vector3")
QUILLARY_PRIMITIVE_OPS(Color, Color, "colour")
#undef QUILLARY_PRIMITIVE_OPS

template <class T>
requires HasEnumNames<T>
struct TypeOpsBuilder<T> {
    static TypeOps Build() {
        TypeOps o{FieldKind::Enum, "enum"};
        o.enumNames = &EnumNamesOf(static_cast<T*>(nullptr));
        o.getEnum = [](const void* p) { return static_cast<int>(*static_cast<const T*>(p)); };
        o.setEnum = [](void* p, int v) { *static_cast<T*>(p) = static_cast<T>(v); };
        return o;
    }
};

template <class T>
requires(HasMemberReflect<T> || HasFreeReflect<T>) struct TypeOpsBuilder<T> {
    static TypeOps Build() {
        TypeOps o{FieldKind::Struct, "object"};
        o.reflect = [](void* p, Reflector& r) {
            if constexpr (HasMemberReflect<T>)
                static_cast<T*>(p)->Reflect(r);
            else
                ReflectStruct(r, *static_cast<T*>(p));
        };
        return o;
    }
};

template <class E>
struct TypeOpsBuilder<std::vector<E>> {
    static TypeOps Build() {
        TypeOps o{FieldKind::List, "list of " + OpsOf<E>().typeName};
        o.element = &OpsOf<E>();
        o.size = [](const void* p) { return static_cast<const std::vector<E>*>(p)->size(); };
        o.resize = [](void* p, size_t n) { static_cast<std::vector<E>*>(p)->resize(n); };
        o.at = [](void* p, size_t i) -> void* { return &(*static_cast<std::vector<E>*>(p))[i]; };
        o.clear = [](void* p) { static_cast<std::vector<E>*>(p)->clear(); };
        return o;
    }
};

template <class E>
struct TypeOpsBuilder<std::map<std::string, E>> {
    static TypeOps Build() {
        using M = std::map<std::string, E>;
        TypeOps o{FieldKind::Map, "dictionary of " + OpsOf<E>().typeName};
        o.element = &OpsOf<E>();
        o.size = [](const void* p) { return static_cast<const M*>(p)->size(); };
        o.keys = [](const void* p, std::vector<std::string>& out) {
            for (auto& [k, v] : *static_cast<const M*>(p)) out.push_back(k);
        };
        o.entry = [](void* p, const std::string& k) -> void* { return &(*static_cast<M*>(p))[k]; };
        o.clear = [](void* p) { static_cast<M*>(p)->clear(); };
        return o;
    }
};

template <class T>
struct TypeOpsBuilder<Ref<T>> {
    static TypeOps Build() {
        TypeOps o{FieldKind::Ref, "reference"};
        o.refTarget = typeid(T);
        o.refToObject = std::is_same_v<T, Object>;
        o.getHandle = [](const void* p) { return static_cast<const Ref<T>*>(p)->handle(); };
        o.setHandle = [](void* p, Handle h) { *static_cast<Ref<T>*>(p) = Ref<T>::FromHandle(h); };
        if constexpr (!std::is_same_v<T, Object>)
            o.refAccepts = [](Component* c) { return dynamic_cast<T*>(c) != nullptr; };
        return o;
    }
};

template <class T>
struct TypeOpsBuilder<Asset<T>> {
    static TypeOps Build() {
        TypeOps o{FieldKind::Asset, "asset"};
        o.assetType = typeid(T);
        o.assetName = [](void* p) { return &static_cast<Asset<T>*>(p)->name; };
        o.assetResolve = [](void* p) {
            auto* a = static_cast<Asset<T>*>(p);
            a->ptr.reset();
            a->Get();
        };
        o.assetLoaded = [](const void* p) { return static_cast<const Asset<T>*>(p)->ptr != nullptr; };
        o.assetForget = [](void* p) { static_cast<Asset<T>*>(p)->ptr.reset(); };
        return o;
    }
};

// Finds a reflected field of a component by name ("color", "fill.amount" not supported: one level).
struct FieldAccess {
    void* value = nullptr;
    const TypeOps* ops = nullptr;
    explicit operator bool() const { return value != nullptr; }
    template <class T>
    T* As() const {
        return ops == &OpsOf<T>() ? static_cast<T*>(value) : nullptr;
    }
};
FieldAccess FindField(Component& component, const std::string& name);

}  // namespace engine
