/*
 * Keeps one program-wide, ordered list of sorting layer names and lets a renderer turn its stored
 * layer name into a position in that list. The name is looked up on each call, so layers added
 * later or a reset take effect without touching the renderers.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <set>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::vector<std::string>& Layers() {
    static std::vector<std::string> layers{"Default"};
    return layers;
}
std::set<std::string>& Warned() {
    static std::set<std::string> warned;
    return warned;
}
}  // namespace

int SortingLayers::IndexOf(const std::string& name) {
    auto& l = Layers();
    for (size_t i = 0; i < l.size(); ++i)
        if (l[i] == name) return static_cast<int>(i);
    // The insert succeeds only the first time, so each unknown name is logged once until Reset.
    if (Warned().insert(name).second) Log::Warning("Render: unknown sorting layer '" + name + "', drawn as 'Default'");
    return 0;
}

int SortingLayers::Add(const std::string& name) {
    auto& l = Layers();
    auto it = std::find(l.begin(), l.end(), name);
    // Adding a known name returns its existing index and leaves the order unchanged.
    if (it != l.end()) return static_cast<int>(it - l.begin());
    l.push_back(name);
    return static_cast<int>(l.size() - 1);
}

const std::vector<std::string>& SortingLayers::names() {
    return Layers();
}

void SortingLayers::Reset() {
    Layers() = {"Default"};
    Warned().clear();
}

int Renderer::sortingLayerIndex() const {
    return SortingLayers::IndexOf(sortingLayerName);
}

void Renderer::Reflect(Reflector& r) {
    r.Field("sortingLayerName", sortingLayerName);
    r.Field("sortingOrder", sortingOrder);
    r.Field("drawOverUi", drawOverUi);
}

}  // namespace engine
