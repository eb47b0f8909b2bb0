/*
 * Builds scene objects, owns their components and answers lookups by name. Each object is born
 * with a handle and a Transform in components_[0]; later components pass through Attach, which
 * links them to the object, numbers them and wakes them if the object is active. Activity is not
 * stored for the hierarchy but worked out by walking up the parents.
 */
#include "engine/core/Object.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <stdexcept>

#include "engine/core/Engine.h"

namespace engine {

// ---- Object ----
Object::Object(std::string n) : name(std::move(n)), handle_(HandleTable::Acquire(this, true)) {
    auto t = std::make_unique<Transform>();
    // An object can be built with no current engine; the Transform's type is then simply not
    // looked up.
    if (auto* e = Engine::TryCurrent()) t->type_ = e->registry().Find(typeid(Transform));
    t->object_ = this;
    // transform_ only borrows; components_[0] owns the Transform.
    transform_ = t.get();
    components_.push_back(std::move(t));
}

Object::~Object() {
    // Children go first, then components, and the handle last, so handles to this object still
    // resolve while those destructors run.
    children_.clear();
    components_.clear();
    HandleTable::Release(handle_);
}

// One inactive ancestor is enough to make the object inactive. Only the topmost object's scene is
// consulted, and a root without a live scene counts as inactive.
bool Object::activeInHierarchy() const {
    for (const Object* o = this; o; o = o->parent_) {
        if (!o->activeSelf_) return false;
        if (!o->parent_) return o->scene_ && o->scene_->live();
    }
    return false;
}

void Object::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Stored before the engine is told, so OnActiveChanged sees the new state.
    activeSelf_ = active;
    if (auto* e = Engine::TryCurrent()) e->OnActiveChanged(*this);
}

std::string Object::Path() const {
    std::string p = name;
    for (const Object* o = parent_; o; o = o->parent_) p = o->name + "/" + p;
    return p;
}

Component* Object::AddComponent(const std::string& typeName) {
    auto* type = Engine::Current().registry().Find(typeName);
    if (!type) {
        Log::Error("unknown component type '" + typeName + "' added to '" + name + "'");
        return nullptr;
    }
    // An object has one Transform, so asking for another returns the existing one.
    if (type->isTransform) return transform_;
    return Attach(type->create());
}

Component* Object::AddComponentErased(std::type_index type) {
    auto* t = Engine::Current().registry().Find(type);
    if (!t) throw std::logic_error(std::string("component type not registered: ") + type.name());
    return Attach(t->create());
}

Component* Object::Attach(std::unique_ptr<Component> c) {
    auto& engine = Engine::Current();
    // Owner, type and sequence number are all set before WakeComponent, which may run code that
    // relies on them.
    c->object_ = this;
    if (!c->type_) c->type_ = engine.registry().Find(typeid(*c));
    c->sequence_ = engine.NextSequence();
    Component* raw = c.get();
    components_.push_back(std::move(c));
    if (activeInHierarchy()) engine.WakeComponent(*raw);
    return raw;
}

// Components already being destroyed are skipped, so a replacement of the same type is found
// instead.
Component* Object::GetComponent(const std::string& typeName) const {
    for (auto& c : components_)
        if (!c->destroying_ && c->TypeName() == typeName) return c.get();
    return nullptr;
}

Transform* Object::ReplaceTransform(std::unique_ptr<Transform> t) {
    t->object_ = this;
    if (!t->type_) t->type_ = Engine::Current().registry().Find(typeid(*t));
    // The local pose is copied while the old Transform still exists; the assignment to
    // components_[0] destroys it, and raw pointers to it dangle from then on.
    t->localPosition = transform_->localPosition;
    t->localRotation = transform_->localRotation;
    t->localScale = transform_->localScale;
    transform_ = t.get();
    components_[0] = std::move(t);
    return transform_;
}

Object* Scene::FindRoot(const std::string& rootName) const {
    for (auto& r : roots_)
        if (r->name == rootName) return r.get();
    return nullptr;
}

}  // namespace engine
