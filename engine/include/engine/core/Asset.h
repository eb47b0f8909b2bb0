#pragma once
// Named assets (sprites, clips, fonts, animator controllers...) resolved through loaders that
// each module registers on the engine's asset registry.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class AssetRegistry {
public:
    // Loads the asset `name` or returns nullptr and fills `error` (a human message).
    using Loader = std::function<std::shared_ptr<void>(const std::string& name, std::string& error)>;

    // Says whether the asset `name` exists without loading it (fills `error` when not). Types
    // with a locator are checked when a scene names them and loaded on first use, so a scene
    // that names many pictures does not decode them all up front.
    using Locator = std::function<bool(const std::string& name, std::string& error)>;
    template <class T>
    void RegisterLocator(Locator fn) {
        locators_[typeid(T)] = std::move(fn);
    }
    bool HasLocator(std::type_index type) const { return locators_.count(type) != 0; }
    // Assets added in code or already loaded count as found.
    bool Locate(std::type_index type, const std::string& name, std::string& error) const {
        if (auto c = cache_.find(Key(type, name)); c != cache_.end() && c->second) return true;
        if (auto w = shared_.find(Key(type, name)); w != shared_.end() && !w->second.expired()) return true;
        auto it = locators_.find(type);
        return it != locators_.end() && it->second(name, error);
    }

    template <class T>
    void RegisterLoader(std::function<std::shared_ptr<T>(const std::string&, std::string&)> fn) {
        loaders_[typeid(T)] = [fn](const std::string& n, std::string& e) -> std::shared_ptr<void> { return fn(n, e); };
    }
    // Cached by (type, name); a failed load is reported once and cached as absent.
    template <class T>
    std::shared_ptr<T> Load(const std::string& name, std::string* error = nullptr) {
        return std::static_pointer_cast<T>(LoadErased(typeid(T), name, error));
    }
    // Registers an asset made in code (tests, generated content) under a name.
    template <class T>
    void Add(const std::string& name, std::shared_ptr<T> asset) {
        cache_[Key(typeid(T), name)] = asset;
    }
    // Remembers `name` as missing, so a later load does not report it a second time.
    void MarkMissing(std::type_index type, const std::string& name) { cache_.emplace(Key(type, name), nullptr); }
    bool HasLoader(std::type_index type) const { return loaders_.count(type) != 0; }
    std::shared_ptr<void> LoadErased(std::type_index type, const std::string& name, std::string* error);
    void Clear() {
        cache_.clear();
        shared_.clear();
    }

    // Folders searched in order for content files ("scenes/Main.json", "sprites/x.png"...).
    std::vector<std::string> roots;
    // The first existing "<root>/<relative>", or "" when none exists.
    std::string Resolve(const std::string& relative) const;

private:
    static std::string Key(std::type_index t, const std::string& n) { return std::string(t.name()) + '\n' + n; }
    std::unordered_map<std::type_index, Loader> loaders_;
    std::unordered_map<std::type_index, Locator> locators_;
    std::unordered_map<std::string, std::shared_ptr<void>> cache_;
    // Locatable assets are shared while something uses them and freed after: a long session
    // does not keep every picture it ever showed.
    std::unordered_map<std::string, std::weak_ptr<void>> shared_;
};

// A field that names an asset. The name is what scene files store; the pointer is resolved
// when the scene loads (or on first Get()).
template <class T>
struct Asset {
    std::string name;
    std::shared_ptr<T> ptr;

    Asset() = default;
    Asset(std::shared_ptr<T> p, std::string n = "") : name(std::move(n)), ptr(std::move(p)) {}
    T* Get() const;
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Asset& o) const { return name == o.name && ptr == o.ptr; }
};

AssetRegistry* CurrentAssets();

template <class T>
T* Asset<T>::Get() const {
    if (!ptr && !name.empty()) {
        if (auto* reg = CurrentAssets()) const_cast<Asset*>(this)->ptr = reg->template Load<T>(name);
    }
    return ptr.get();
}

}  // namespace engine
