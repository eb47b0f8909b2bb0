/*
 * Ties a tree of objects to type-based component lookup. Components are stored as base pointers,
 * and the template searches recover the wanted type with dynamic_cast, skipping those already
 * marked as being destroyed. The tree searches build on the single-object ones, going down through
 * children_ or up through parent_. Pointers handed back are borrowed, so code that keeps one
 * across frames should hold a Ref built from it.
 */
#pragma once
// Objects: a name, tag, layer, active flag, a Transform and an ordered list of components.
// The scene owns root objects; an object owns its children and its components.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

class Object {
public:
    explicit Object(std::string name = "Object");
    ~Object();
    // Deleting the copies also suppresses implicit moves, so an object keeps its address while
    // children and others point at it.
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Handle handle() const { return handle_; }
    Transform& transform() const { return *transform_; }
    Scene* scene() const { return scene_; }
    Object* parentObject() const { return parent_; }
    // This and components() expose the live vectors: adding or removing entries while iterating
    // can invalidate the loop.
    const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    bool CompareTag(const std::string& t) const { return tag == t; }
    bool pendingDestroy() const { return pendingDestroy_; }
    // "Canvas/LetterShape/Shape" from the scene root.
    std::string Path() const;

    template <class T>
    T* AddComponent() {
        // The cast is unchecked, so AddComponentErased must return a T or null.
        return static_cast<T*>(AddComponentErased(typeid(T)));
    }
    Component* AddComponent(const std::string& typeName);

    template <class T>
    T* GetComponent() const {
        // Base classes match too: the first component in list order that is a T wins.
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
        return out;
    }
    Component* GetComponent(const std::string& typeName) const;
    // Self first, then children depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        // Tested again at every level, so an inactive child hides its whole subtree.
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // Self first, then each parent up to the root.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        // An inactive object is skipped but does not end the walk, so an active parent above an
        // inactive start is still found.
        for (const Object* o = this; o; o = o->parent_)
            if (includeInactive || o->activeInHierarchy())
                if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

    // Replaces the default Transform by a subclass (done by loaders before anything refers to it).
    Transform* ReplaceTransform(std::unique_ptr<Transform> t);

private:
    friend class Engine;
    friend class Scene;
    friend class Transform;
    // Appends to one shared vector in pre-order: A with children B and C, where B has child D,
    // gives A, B, D, C.
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
    }
    Component* AddComponentErased(std::type_index type);
    Component* Attach(std::unique_ptr<Component> c);

    Handle handle_;
    // Not owning. transform() dereferences it without a check, so it must be set before use.
    Transform* transform_ = nullptr;
    // Null ends the upward walk in GetComponentInParent.
    Object* parent_ = nullptr;
    Scene* scene_ = nullptr;
    bool activeSelf_ = true;
    bool pendingDestroy_ = false;
    bool destroyHooksRun_ = false;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<Object>> children_;
};

}  // namespace engine
