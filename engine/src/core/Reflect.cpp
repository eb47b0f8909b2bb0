/*
 * Lists the fields of gradient and event-call structs for a Reflector, looks up a component field
 * by name, and converts number arguments to and from text. The ReflectStruct overloads pass each
 * field by name and reference, so one listing serves any kind of visitor. FindField relies on the
 * same mechanism, running the component's Reflect with a visitor that only remembers a match.
 */
#include "engine/core/Reflect.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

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
        // The first field with the name wins; later ones are ignored.
        if (!found.value && name_ == name) found = {value, &ops};
    }
    FieldAccess found;

private:
    // Held by reference, so the finder must not outlive the string it was given.
    const std::string& name_;
};
}  // namespace

FieldAccess FindField(Component& component, const std::string& name) {
    FieldFinder f(name);
    component.Reflect(f);
    return f.found;
}

namespace detail {
double ParseNumberArg(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so an old ERANGE would reject a good
    // number.
    errno = 0;
    const double d = std::strtod(begin, &end);
    // The whole text must be one finite number: "12abc" stops early, "1e400" overflows and "inf"
    // is not finite, so all three throw. The message quotes at most 40 characters of the text.
    if (text.empty() || end != begin + text.size() || errno == ERANGE || !std::isfinite(d))
        throw std::invalid_argument("argument \"" + text.substr(0, 40) + (text.size() > 40 ? "..." : "") +
                                    "\" is not a number: expected a number");
    return d;
}

std::string FormatNumberArg(double value) {
    char buffer[32];
    // Seventeen significant digits bring any finite double back unchanged through ParseNumberArg,
    // at the cost of 0.1 printing as 0.10000000000000001.
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}
}  // namespace detail

}  // namespace engine
