/*
 * Plays an animator controller on an object tree. A state machine advances the states, while a
 * list of bindings maps the curves of all clips to the transforms and component fields they drive,
 * one binding per distinct property. Bind builds or repairs that list and captures the rest
 * values; Evaluate then steps the machine, restores defaults after a state change, writes the pose
 * and finally sends the clip events. Setters and Play work on the machine alone, so they can be
 * called before anything is bound.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "AnimBinding.h"
#include "AnimSystem.h"
#include "engine/core/Engine.h"

namespace engine {
namespace {

// Needs static lifetime because GetCurrentStateName returns a reference to it when there is no
// machine.
const std::string kNoState;

const char* ValueName(CurveValue v) {
    switch (v) {
        case CurveValue::Float:
            return "numbers";
        case CurveValue::Vec2:
            return "[x, y] pairs";
        case CurveValue::Vec3:
            return "[x, y, z] vectors";
        case CurveValue::Color:
            return "colours";
        case CurveValue::Bool:
            return "true/false";
        case CurveValue::String:
            return "strings";
    }
    return "values";
}

// Null without a current engine or without the system; the enable, disable and destroy hooks then
// skip their list update.
AnimSystem* CurrentAnimSystem() {
    Engine* e = Engine::TryCurrent();
    return e ? e->GetSystem<AnimSystem>() : nullptr;
}

glm::vec4 Vec4(const Vec3& v) {
    return {v.x, v.y, v.z, 0};
}

// Writes `full` (or only its `channel` component) into a vector-like value.
template <class V>
void Put(V& dst, const glm::vec4& full, int channel) {
    // With a channel, the other components keep their present values: channel 1 and full = (0, 5,
    // 0, 0) set y to 5 and leave x alone.
    if (channel >= 0) {
        dst[channel] = full[channel];
        return;
    }
    for (int i = 0; i < V::length(); ++i) dst[i] = full[i];
}

// Packs the bound property into a vec4, unused components 0, for use as its rest value. The whole
// value is read even when the binding drives a single channel.
glm::vec4 ReadNumber(const AnimBinding& b) {
    Object* o = b.object.Get();
    if (!o) return glm::vec4(0);
    const Transform& t = o->transform();
    switch (b.target) {
        case CurveTarget::LocalScale:
            return Vec4(t.localScale);
        case CurveTarget::LocalPosition:
        case CurveTarget::PositionOffset:
            return Vec4(t.localPosition);
        case CurveTarget::Rotation:
            return {t.localRotation, 0, 0, 0};
        case CurveTarget::Active:
            return {o->activeSelf() ? 1.f : 0.f, 0, 0, 0};
        case CurveTarget::Field:
            break;
    }
    // The pointer leads into the component and is used without a check of the owner, so this may
    // run only right after Bind has resolved the binding.
    const void* p = b.access.value;
    switch (b.access.ops->kind) {
        case FieldKind::Float:
            return {*static_cast<const float*>(p), 0, 0, 0};
        case FieldKind::Int:
            return {static_cast<float>(*static_cast<const int*>(p)), 0, 0, 0};
        case FieldKind::Bool:
            return {*static_cast<const bool*>(p) ? 1.f : 0.f, 0, 0, 0};
        case FieldKind::Vec2: {
            const Vec2& v = *static_cast<const Vec2*>(p);
            return {v.x, v.y, 0, 0};
        }
        case FieldKind::Vec3:
            return Vec4(*static_cast<const Vec3*>(p));
        case FieldKind::Color: {
            const Color& c = *static_cast<const Color*>(p);
            return {c.r, c.g, c.b, c.a};
        }
        default:
            return glm::vec4(0);
    }
}

std::string ReadText(const AnimBinding& b) {
    if (b.target != CurveTarget::Field) return {};
    void* p = b.access.value;
    const TypeOps& ops = *b.access.ops;
    switch (ops.kind) {
        case FieldKind::String:
            return *static_cast<const std::string*>(p);
        case FieldKind::Asset:
            return *ops.assetName(p);
        case FieldKind::Enum: {
            const int i = ops.getEnum(p);
            // An index outside the name table yields an empty text instead of reading past the
            // table.
            return i >= 0 && i < static_cast<int>(ops.enumNames->size()) ? (*ops.enumNames)[static_cast<size_t>(i)]
                                                                         : std::string();
        }
        default:
            return {};
    }
}

// Absolute write: a position offset has already been added to its rest value.
void WriteNumber(AnimBinding& b, const glm::vec4& full) {
    // The object may have been destroyed since it was bound; the write is then dropped.
    Object* o = b.object.Get();
    if (!o) return;
    Transform& t = o->transform();
    switch (b.target) {
        case CurveTarget::LocalScale:
            Put(t.localScale, full, b.channel);
            return;
        case CurveTarget::LocalPosition:
        case CurveTarget::PositionOffset:
            Put(t.localPosition, full, b.channel);
            return;
        case CurveTarget::Rotation:
            t.localRotation = full.x;
            return;
        case CurveTarget::Active: {
            const bool on = full.x != 0;
            // SetActive is called only on a real change, so writing the same state again has no
            // side effects.
            if (o->activeSelf() != on) o->SetActive(on);
            return;
        }
        case CurveTarget::Field:
            break;
    }
    // The field pointer dangles once its component is destroyed, even if the object lives on, so
    // the owner is checked before the pointer is used.
    if (!b.owner.Get()) return;
    void* p = b.access.value;
    switch (b.access.ops->kind) {
        case FieldKind::Float:
            *static_cast<float*>(p) = full.x;
            break;
        // Interpolated values are rounded to the nearest integer, halves away from zero: 2.9
        // becomes 3, where a plain cast would give 2.
        case FieldKind::Int:
            *static_cast<int*>(p) = static_cast<int>(std::lround(full.x));
            break;
        case FieldKind::Bool:
            *static_cast<bool*>(p) = full.x != 0;
            break;
        case FieldKind::Vec2:
            Put(*static_cast<Vec2*>(p), full, b.channel);
            break;
        case FieldKind::Vec3:
            Put(*static_cast<Vec3*>(p), full, b.channel);
            break;
        case FieldKind::Color: {
            Color& c = *static_cast<Color*>(p);
            // Goes through a vec4 so that Put can replace one channel, such as alpha alone, and
            // keep the other three as they are now.
            glm::vec4 v(c.r, c.g, c.b, c.a);
            Put(v, full, b.channel);
            c = Color(v.x, v.y, v.z, v.w);
            break;
        }
        default:
            break;
    }
}

void WriteText(AnimBinding& b, const std::string& text) {
    if (b.target != CurveTarget::Field || !b.owner.Get()) return;
    void* p = b.access.value;
    const TypeOps& ops = *b.access.ops;
    switch (ops.kind) {
        case FieldKind::String:
            *static_cast<std::string*>(p) = text;
            break;
        case FieldKind::Asset:
            // Resolves again only when the name differs or the asset is not loaded, so repeating a
            // key with a loaded asset costs one comparison.
            if (*ops.assetName(p) != text || !ops.assetLoaded(p)) {
                *ops.assetName(p) = text;
                ops.assetResolve(p);
            }
            break;
        case FieldKind::Enum: {
            const auto& names = *ops.enumNames;
            const auto it = std::find(names.begin(), names.end(), text);
            // A text that is not among the enum's names leaves the field as it was.
            if (it != names.end()) ops.setEnum(p, static_cast<int>(it - names.begin()));
            break;
        }
        default:
            break;
    }
}

// Values that cannot be blended: they hold a key until the next one, and WritePose writes them
// only when the key changes.
bool Stepped(CurveValue v) {
    return v == CurveValue::Bool || v == CurveValue::String;
}

}  // namespace

std::string FieldCompatibility(const AnimCurve& c, const TypeOps& ops) {
    const std::string name = c.component + "." + c.field;
    // A single-channel curve is judged by the field's kind and channel alone: Vec2 takes channels
    // 0 and 1, Vec3 takes 0 to 2, and Color is accepted without a bound here.
    if (c.channel >= 0) {
        const bool ok = (ops.kind == FieldKind::Vec2 && c.channel < 2) ||
                        (ops.kind == FieldKind::Vec3 && c.channel < 3) || ops.kind == FieldKind::Color;
        return ok ? "" : name + " (" + ops.typeName + ") has no channel " + c.property.substr(c.field.size() + 1);
    }
    bool ok = false;
    switch (c.value) {
        case CurveValue::Float:
            ok = ops.kind == FieldKind::Float || ops.kind == FieldKind::Int;
            break;
        case CurveValue::Bool:
            ok = ops.kind == FieldKind::Bool;
            break;
        case CurveValue::Vec2:
            ok = ops.kind == FieldKind::Vec2;
            break;
        case CurveValue::Vec3:
            ok = ops.kind == FieldKind::Vec3;
            break;
        case CurveValue::Color:
            ok = ops.kind == FieldKind::Color;
            break;
        case CurveValue::String:
            ok = ops.kind == FieldKind::String || ops.kind == FieldKind::Asset || ops.kind == FieldKind::Enum;
            // For enums each key text must also be a known name, and the first unknown one is
            // reported. Bind passes a curve without strings, so there only the field's kind is
            // compared.
            if (ok && ops.kind == FieldKind::Enum)
                for (const auto& s : c.strings)
                    if (std::find(ops.enumNames->begin(), ops.enumNames->end(), s) == ops.enumNames->end())
                        return name + " has no value \"" + s + "\"";
            break;
    }
    return ok ? "" : name + " is a " + ops.typeName + " field; the keys are " + ValueName(c.value);
}

Animator::Animator() = default;

// Copies the settings only. The machine and bindings stay behind because the bindings point at the
// source's own objects; the copy builds its own when first needed.
Animator::Animator(const Animator& other) : Component(other), controller(other.controller), speed(other.speed) {}

Animator::~Animator() = default;

// Makes the machine match the current controller and returns false when there is none. Bind, Play
// and the parameter setters call it first, so the machine exists as soon as one of them needs it.
bool Animator::EnsureMachine() {
    // A controller that failed to load is not asked for again until it is renamed.
    if (!controller.ptr && !controller.name.empty() && controller.name == failedName_) return false;
    std::shared_ptr<AnimatorController> c = controller.Get() ? controller.ptr : nullptr;
    // Remembering the failed name keeps Evaluate, which tries to bind every frame while unbound,
    // from requesting the same controller each time. A success clears it.
    failedName_ = c ? std::string() : controller.name;
    if (!c) {
        machine_.reset();
        bound_ = false;
        return false;
    }
    // Compares the controller object, not its name, so a different object under the same name also
    // starts a new machine. Bindings are dropped with it because their indices follow the old
    // controller's clips; rest values are then captured afresh at the next Bind.
    if (!machine_ || machine_->controllerPtr() != c) {
        machine_ = std::make_unique<AnimatorStateMachine>(c);
        bindings_.clear();
        curveBinding_.clear();
        bound_ = false;
    }
    return true;
}

void Animator::Warn(const std::string& what) {
    const std::string source = machine_ ? machine_->controller().source : controller.name;
    Log::Warning("Animator on '" + object().Path() + "' (" + source + "): " + what);
}

void Animator::WarnParameter(const std::string& name, bool ok) const {
    // Each name is reported once per animator, so a setter called every frame does not flood the
    // log. The call also counts as failed when there is no controller.
    if (ok || std::find(warnedParameters_.begin(), warnedParameters_.end(), name) != warnedParameters_.end()) return;
    warnedParameters_.push_back(name);
    const std::string source = machine_ ? machine_->controller().source : "no controller";
    Log::Warning("Animator on '" + object().Path() + "' (" + source + "): no parameter '" + name + "' of that kind");
}

// Connects curves to live objects. A full bind rebuilds the list from the clips and warns about
// what it cannot resolve; a partial one, used by OnEnable, keeps bindings that are still alive and
// quietly retries the others.
void Animator::Bind(bool full) {
    if (!EnsureMachine()) return;
    const AnimatorController& c = machine_->controller();
    // Nothing has been built for this controller yet, so even a first OnEnable does the full work.
    if (curveBinding_.empty()) full = true;
    if (full) {
        // Rest values survive a rebind: they are what the object looked like before animation.
        std::vector<AnimBinding> old = std::move(bindings_);
        bindings_.clear();
        // curveBinding_[clip][curve] holds an index into bindings_, in the same order as the
        // clip's curves. If two clips both scale the child "Icon", both entries hold the same
        // index and share one rest value.
        curveBinding_.assign(c.clips.size(), {});
        for (size_t ci = 0; ci < c.clips.size(); ++ci) {
            for (const AnimCurve& curve : c.clips[ci].curves) {
                int index = -1;
                for (size_t b = 0; b < bindings_.size(); ++b)
                    if (bindings_[b].Same(curve)) index = static_cast<int>(b);
                if (index < 0) {
                    AnimBinding b;
                    b.path = curve.path;
                    b.target = curve.target;
                    b.component = curve.component;
                    b.field = curve.field;
                    b.channel = curve.channel;
                    b.value = curve.value;
                    for (auto& o : old)
                        if (o.Same(curve) && o.restCaptured) {
                            b.restNumber = o.restNumber;
                            b.restText = o.restText;
                            b.restCaptured = true;
                        }
                    bindings_.push_back(std::move(b));
                    index = static_cast<int>(bindings_.size()) - 1;
                }
                curveBinding_[ci].push_back(index);
            }
        }
    }
    for (size_t bi = 0; bi < bindings_.size(); ++bi) {
        AnimBinding& b = bindings_[bi];
        // A field binding needs both its object and its component alive; if either is gone it is
        // looked up again.
        if (b.resolved && b.object.Get() && (b.target != CurveTarget::Field || b.owner.Get())) continue;
        b.resolved = false;
        std::string problem;
        // An empty path means the animator's own object.
        Transform* t = b.path.empty() ? &transform() : transform().Find(b.path);
        if (!t) {
            problem = "no child '" + b.path + "'";
        } else if (b.target == CurveTarget::Field) {
            Component* comp = t->object().GetComponent(b.component);
            if (!comp) {
                problem = "no " + b.component + " component";
            } else {
                FieldAccess f = FindField(*comp, b.field);
                if (!f) {
                    problem = b.component + " has no field '" + b.field + "'";
                } else {
                    AnimCurve probe;
                    probe.component = b.component;
                    probe.field = b.field;
                    probe.channel = b.channel;
                    probe.value = b.value;
                    problem = FieldCompatibility(probe, *f.ops);
                    if (problem.empty()) {
                        b.owner = comp;
                        b.access = f;
                    }
                }
            }
        }
        if (!problem.empty()) {
            if (full) {
                std::string label = b.path.empty() ? "." : b.path;
                Warn("cannot animate " + label + ":" + (b.component.empty() ? "" : b.component + ".") + b.field + ": " +
                     problem);
            }
            // The unresolved binding stays in the list so the stored indices remain right;
            // WritePose and ApplyDefaults pass over it, and a later Bind tries it again.
            continue;
        }
        b.object = &t->object();
        b.resolved = true;
        // Makes the next pose write the current stepped key, as the newly found target may not
        // hold it.
        b.lastStep = -1;
        // Captured once, at the first successful resolve, and only after the object and field
        // access are set, since the readers go through them. A later capture would take an
        // animated value for the rest value.
        if (!b.restCaptured) {
            b.restNumber = ReadNumber(b);
            b.restText = ReadText(b);
            b.restCaptured = true;
        }
    }
    // Records the present states as already handled, so a full bind does not itself cause a return
    // to defaults. A partial bind leaves the records alone, and a state change made while disabled
    // is still noticed at the next Evaluate.
    if (full) {
        lastLayerState_.assign(static_cast<size_t>(machine_->layerCount()), -1);
        for (int l = 0; l < machine_->layerCount(); ++l)
            lastLayerState_[static_cast<size_t>(l)] = machine_->CurrentState(l);
        lastEpoch_ = machine_->stateEpoch();
    }
    bound_ = true;
    MirrorState();
}

// For use after children or components have been added or replaced. While inactive it does
// nothing; the next OnEnable retries unresolved bindings anyway.
void Animator::Rebind() {
    if (!isActiveAndEnabled()) return;
    Bind(true);
}

// Handles a change of state. If a layer has entered a different state that has writeDefaults,
// properties that no layer's current clip drives return to their rest values.
void Animator::ApplyDefaults() {
    const AnimatorController& c = machine_->controller();
    bool restore = false;
    for (int l = 0; l < machine_->layerCount(); ++l) {
        const int s = machine_->CurrentState(l);
        if (s != lastLayerState_[static_cast<size_t>(l)] &&
            c.layers[static_cast<size_t>(l)].states[static_cast<size_t>(s)].writeDefaults)
            restore = true;
        lastLayerState_[static_cast<size_t>(l)] = s;
    }
    lastEpoch_ = machine_->stateEpoch();
    // Step indices belong to a clip: key 0 of the new clip may hold another value than key 0 of
    // the old one, so without this reset the write would be skipped as unchanged.
    for (auto& b : bindings_) b.lastStep = -1;
    if (!restore) return;
    // Bindings no current clip animates go back to rest.
    std::vector<char> covered(bindings_.size(), 0);
    // Looks at all layers, not just the one that changed, so a property still animated by another
    // layer is not reset.
    for (int l = 0; l < machine_->layerCount(); ++l) {
        const AnimationClip* clip = machine_->CurrentClip(l);
        if (!clip) continue;
        // The clip pointer leads into the controller's clip array, so the subtraction gives the
        // clip index used by curveBinding_.
        const size_t ci = static_cast<size_t>(clip - c.clips.data());
        for (int b : curveBinding_[ci])
            if (b >= 0) covered[static_cast<size_t>(b)] = 1;
    }
    for (size_t i = 0; i < bindings_.size(); ++i) {
        AnimBinding& b = bindings_[i];
        if (covered[i] || !b.resolved || !b.restCaptured) continue;
        // Only text keeps its rest value in restText; booleans are stored as 0 or 1 in restNumber.
        if (b.value == CurveValue::String)
            WriteText(b, b.restText);
        else
            WriteNumber(b, b.restNumber);
    }
}

// Writes the current clip of each layer. Layers go in index order, so when two of them drive the
// same interpolated property, the higher layer's value stands.
void Animator::WritePose() {
    const AnimatorController& c = machine_->controller();
    for (int l = 0; l < machine_->layerCount(); ++l) {
        const AnimationClip* clip = machine_->CurrentClip(l);
        if (!clip) continue;
        const size_t ci = static_cast<size_t>(clip - c.clips.data());
        const float t = machine_->ClipTime(l);
        const auto& map = curveBinding_[ci];
        for (size_t k = 0; k < clip->curves.size(); ++k) {
            const int bi = map[k];
            if (bi < 0) continue;
            AnimBinding& b = bindings_[static_cast<size_t>(bi)];
            if (!b.resolved) continue;
            const AnimCurve& curve = clip->curves[k];
            if (Stepped(curve.value)) {
                const int step = static_cast<int>(curve.StepIndex(t));
                // Between keys nothing is written, so a value set by other code lasts until the
                // next key or state change.
                if (step == b.lastStep) continue;
                b.lastStep = step;
                if (curve.value == CurveValue::String)
                    WriteText(b, curve.strings[static_cast<size_t>(step)]);
                else
                    WriteNumber(b, curve.numbers[static_cast<size_t>(step)]);
                continue;
            }
            glm::vec4 v = curve.SampleNumber(t);
            // A single-channel sample arrives in x, while Put reads the slot of its channel: for
            // channel 1 a sample of 5 becomes (0, 5, 0, 0).
            if (b.channel >= 0) {
                glm::vec4 full(0);
                full[b.channel] = v.x;
                v = full;
            }
            // Added to the rest position, not the current one, so offsets do not pile up from
            // frame to frame: rest (100, 40) with offset (0, 12) gives (100, 52) each time.
            if (b.target == CurveTarget::PositionOffset) v += b.restNumber;
            WriteNumber(b, v);
        }
    }
}

// Calls each event's function on the components of its target object that have a method of that
// name. Receivers may run arbitrary game code, including code that destroys this animator.
void Animator::DispatchEvents() {
    if (fired_.empty()) return;
    Engine& engine = Engine::Current();
    // Taken before the first call, because after a receiver has destroyed this object the check
    // must not touch its members.
    const Handle self = handle();
    std::vector<FiredEvent> events;
    // Moved to a local list so that the loop does not depend on a member a receiver could alter or
    // destroy.
    events.swap(fired_);
    for (const FiredEvent& f : events) {
        const AnimEvent& e = *f.event;
        Transform* t = e.path.empty() ? &transform() : transform().Find(e.path);
        bool received = false;
        if (t) {
            // Receivers are gathered as weak references first: a call may add or destroy
            // components, which would upset a loop over the object's own list. Those gone by their
            // turn are skipped.
            std::vector<Ref<Component>> targets;
            for (const auto& comp : t->object().components())
                if (comp->type() && comp->type()->FindMethod(e.function)) targets.emplace_back(comp.get());
            for (auto& r : targets) {
                Component* comp = r.Get();
                if (!comp) continue;
                received = true;
                engine.CallMethod(*comp, e.function, e.argument);
                if (!HandleTable::Resolve(self)) return;  // a receiver destroyed this animator
            }
        }
        // Reported once per function name, whether the path found no object or the object had no
        // such method.
        if (!received && std::find(warnedEvents_.begin(), warnedEvents_.end(), e.function) == warnedEvents_.end()) {
            warnedEvents_.push_back(e.function);
            const std::string clipName = machine_->controller().clips[static_cast<size_t>(f.clip)].name;
            Warn("event '" + e.function + "' of clip '" + clipName + "' has no receiver on '" +
                 (e.path.empty() ? object().name : e.path) + "'");
        }
    }
    events.clear();
    fired_.swap(events);  // keep the buffer
}

void Animator::MirrorState() {
    // Follows layer 0 only. The copy goes one way: text written to currentState from outside does
    // not change the state and is replaced at the next Evaluate.
    const std::string& s = machine_ ? machine_->CurrentStateName(0) : kNoState;
    if (currentState != s) currentState = s;
}

// One frame of animation; AnimSystem calls it with the elapsed engine time.
void Animator::Evaluate(int64_t dtUs) {
    // A setter or Play may already have made a machine for a new controller, which clears bound_;
    // comparing the controller alone would miss that case.
    if (!bound_ || !machine_ || machine_->controllerPtr() != controller.ptr) {
        Bind(true);
        if (!bound_) return;
    }
    fired_.clear();
    // A negative speed counts as 0, so it pauses and does not play backwards.
    machine_->Step(dtUs, std::max(0.0f, speed), fired_);
    // Defaults go first so that the new clip's values are written over them in WritePose, not the
    // other way round.
    if (machine_->stateEpoch() != lastEpoch_) ApplyDefaults();
    MirrorState();
    WritePose();
    // Last, because a receiver can destroy this animator; no member may be used after it.
    DispatchEvents();
}

void Animator::SetBool(const std::string& name, bool value) {
    // Creates the machine if needed, so a parameter set before the first enable is kept: Bind
    // reuses the machine while the controller is the same.
    WarnParameter(name, EnsureMachine() && machine_->SetBool(name, value));
}
// The getters neither create a machine nor warn; without one they return false or 0.
bool Animator::GetBool(const std::string& name) const {
    return machine_ && machine_->GetBool(name);
}
void Animator::SetTrigger(const std::string& name) {
    WarnParameter(name, EnsureMachine() && machine_->SetTrigger(name));
}
void Animator::ResetTrigger(const std::string& name) {
    WarnParameter(name, EnsureMachine() && machine_->ResetTrigger(name));
}
void Animator::SetInteger(const std::string& name, int value) {
    WarnParameter(name, EnsureMachine() && machine_->SetInteger(name, value));
}
int Animator::GetInteger(const std::string& name) const {
    return machine_ ? machine_->GetInteger(name) : 0;
}
void Animator::SetFloat(const std::string& name, float value) {
    WarnParameter(name, EnsureMachine() && machine_->SetFloat(name, value));
}
float Animator::GetFloat(const std::string& name) const {
    return machine_ ? machine_->GetFloat(name) : 0.f;
}

const std::string& Animator::GetCurrentStateName(int layer) const {
    return machine_ ? machine_->CurrentStateName(layer) : kNoState;
}

bool Animator::IsInState(int layer, const std::string& stateName) const {
    // The index test comes first so that a layer with no current state matches no name at all.
    return machine_ && machine_->CurrentState(layer) >= 0 && machine_->CurrentStateName(layer) == stateName;
}

float Animator::GetNormalizedTime(int layer) const {
    return machine_ ? static_cast<float>(machine_->NormalizedTime(layer)) : 0.f;
}

void Animator::Play(const std::string& stateName, int layer) {
    if (!EnsureMachine()) return;
    const AnimatorController& c = machine_->controller();
    for (int l = 0; l < static_cast<int>(c.layers.size()); ++l) {
        // A negative layer searches them all in order, and only the first layer that has the state
        // plays it.
        if (layer >= 0 && l != layer) continue;
        const int s = c.FindState(l, stateName);
        if (s >= 0) {
            machine_->Play(l, s);
            // Updates currentState at once, without waiting for the next Evaluate.
            MirrorState();
            return;
        }
    }
    Warn("Play: no state '" + stateName + "'" + (layer >= 0 ? " on layer " + std::to_string(layer) : ""));
}

void Animator::OnEnable() {
    Bind(false);
    // Joins the list even when Bind found no controller, so Evaluate can pick up one assigned
    // later.
    if (AnimSystem* s = CurrentAnimSystem()) s->Add(this);
}

void Animator::OnDisable() {
    if (AnimSystem* s = CurrentAnimSystem()) s->Remove(this);
}

void Animator::OnDestroy() {
    // The system holds raw pointers, so the animator must be off the list before it goes away.
    // Removing one that OnDisable already took out does nothing.
    if (AnimSystem* s = CurrentAnimSystem()) s->Remove(this);
}

void Animator::Reflect(Reflector& r) {
    r.Field("controller", controller);
    r.Field("speed", speed);
    r.Field("currentState", currentState);
    r.Method("SetTrigger", &Animator::SetTrigger);
    r.Method("ResetTrigger", &Animator::ResetTrigger);
    // The cast picks the overload that takes only a state name, since the address of an overloaded
    // method is ambiguous.
    r.Method("Play", static_cast<void (Animator::*)(const std::string&)>(&Animator::Play));
    r.Method("Rebind", &Animator::Rebind);
}

}  // namespace engine
