#include "engine/core/Reflect.h"

#include "engine/core/Engine.h"

namespace engine {

void ReflectStruct(Reflector& r, GradientColorKey& k) {
    r.Field("color", k.color);
    r.Field("time", k.time);
}
void ReflectStruct(Reflector& r, GradientAlphaKey& k) {
    r.Field("alpha", k.alpha);
    r.Field("time", k.time);
}
void ReflectStruct(Reflector& r, Gradient& g) {
    r.Field("colorKeys", g.colorKeys);
    r.Field("alphaKeys", g.alphaKeys);
}
void ReflectStruct(Reflector& r, PersistentCall& c) {
    r.Field("target", c.target);
    r.Field("type", c.type);
    r.Field("method", c.method);
    // The argument is read and written by the JSON code directly (it is a variant).
}

namespace {
class FieldFinder : public Reflector {
public:
    explicit FieldFinder(const std::string& n) : name_(n) {}
    void VisitField(const char* name, void* value, const TypeOps& ops) override {
        if (!found.value && name_ == name) found = {value, &ops};
    }
    FieldAccess found;

private:
    const std::string& name_;
};
}  // namespace

FieldAccess FindField(Component& component, const std::string& name) {
    FieldFinder f(name);
    component.Reflect(f);
    return f.found;
}

}  // namespace engine
