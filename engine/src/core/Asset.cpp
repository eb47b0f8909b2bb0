/*
 * Loads assets by type and name and finds their files under the content roots. Kinds with a
 * locator are held weakly and live as long as someone uses them; other kinds stay cached here.
 */
#include "engine/core/Asset.h"

#include <filesystem>

#include "engine/core/Log.h"

namespace engine {

std::shared_ptr<void> AssetRegistry::LoadErased(std::type_index type, const std::string& name, std::string* error) {
    std::string key = Key(type, name);
    // Also returns remembered failures: a null entry comes back without another load or log line.
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    const bool locatable = HasLocator(type);
    if (locatable)
        if (auto it = shared_.find(key); it != shared_.end())
            if (auto live = it->second.lock()) return live;
    auto loader = loaders_.find(type);
    std::string err;
    std::shared_ptr<void> asset;
    if (loader == loaders_.end())
        err = "no loader for assets of this kind";
    else
        asset = loader->second(name, err);
    if (!asset) {
        Log::Error("asset '" + name + "' could not be loaded: " + (err.empty() ? "not found" : err));
        if (error) *error = err.empty() ? "not found" : err;
    }
    // A weak reference does not keep the asset alive; once its last user is gone, the next request
    // runs the loader again.
    if (asset && locatable)
        shared_[key] = asset;
    else
        cache_[key] = asset;  // a failure is reported once
    return asset;
}

std::string AssetRegistry::Resolve(const std::string& relative) const {
    // Roots are tried in order, so a file in an earlier one hides the same path in a later one.
    for (auto& root : roots) {
        std::filesystem::path p = std::filesystem::path(root) / relative;
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return p.string();
    }
    return "";
}

}  // namespace engine
