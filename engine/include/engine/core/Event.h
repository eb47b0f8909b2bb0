#pragma once
// Events with code listeners and scene-bound listeners (target object + operation name).
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/core/Scratch.h"

namespace engine {

// Calls every scene-bound listener; errors are logged per listener and do not stop the others.
void InvokePersistentCalls(const std::vector<PersistentCall>& calls);
// Whether an engine is running to log a listener's failure; without one it propagates.
bool ListenerFailuresAreLogged();
void ReportListenerFailure(const char* message);
// Runs a code listener, logging (not propagating) what it throws.
template <class F>
void RunListenerGuarded(F&& fn) {
    if (!ListenerFailuresAreLogged()) {
        fn();
        return;
    }
    try {
        fn();
    } catch (const std::exception& e) {
        ReportListenerFailure(e.what());
    } catch (...) {
        ReportListenerFailure("unknown error");
    }
}

// Removes its listener when destroyed (RAII subscription).
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> unsubscribe) : unsubscribe_(std::move(unsubscribe)) {}
    Subscription(Subscription&& o) noexcept : unsubscribe_(std::exchange(o.unsubscribe_, {})) {}
    Subscription& operator=(Subscription&& o) noexcept {
        Reset();
        unsubscribe_ = std::exchange(o.unsubscribe_, {});
        return *this;
    }
    ~Subscription() { Reset(); }
    void Reset() {
        if (unsubscribe_) std::exchange(unsubscribe_, {})();
    }

private:
    std::function<void()> unsubscribe_;
};

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    Event() = default;
    // Copies keep the scene-bound listeners only: code listeners belong to their subscriber.
    Event(const Event& o) : persistent(o.persistent) {}
    Event& operator=(const Event& o) {
        persistent = o.persistent;
        return *this;
    }

    uint64_t AddListener(Listener fn) {
        uint64_t id = ++state_->nextId;
        state_->listeners.push_back({id, std::make_shared<Listener>(std::move(fn))});
        return id;
    }
    void RemoveListener(uint64_t id) {
        auto& l = state_->listeners;
        for (auto it = l.begin(); it != l.end(); ++it)
            if (it->first == id) {
                l.erase(it);
                return;
            }
    }
    [[nodiscard]] Subscription Subscribe(Listener fn) {
        uint64_t id = AddListener(std::move(fn));
        std::weak_ptr<State> weak = state_;
        return Subscription([weak, id] {
            if (auto s = weak.lock()) std::erase_if(s->listeners, [id](auto& e) { return e.first == id; });
        });
    }
    void RemoveAllListeners() { state_->listeners.clear(); }
    size_t ListenerCount() const { return state_->listeners.size() + persistent.size(); }

    // Code listeners first, then scene-bound ones; a listener added during Invoke waits for the next.
    // Listeners run from a snapshot (one may remove itself or others), kept between calls so a
    // steady invoke allocates nothing; a nested invoke of the same event makes its own.
    void Invoke(Args... args) {
        auto keep = state_;
        if (!keep->listeners.empty()) {
            ScratchLoan<std::shared_ptr<Listener>> snapshot(keep->snapshots);
            for (auto& entry : keep->listeners) snapshot->push_back(entry.second);
            for (auto& fn : *snapshot) RunListenerGuarded([&] { (*fn)(args...); });
        }
        InvokePersistentCalls(persistent);
    }

    std::vector<PersistentCall> persistent;

private:
    struct State {
        uint64_t nextId = 0;
        std::vector<std::pair<uint64_t, std::shared_ptr<Listener>>> listeners;
        ScratchVectors<std::shared_ptr<Listener>> snapshots;  // Invoke's, reused
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

template <class... Args>
struct TypeOpsBuilder<Event<Args...>> {
    static TypeOps Build() {
        TypeOps o{FieldKind::Event, "event"};
        o.calls = [](void* p) { return &static_cast<Event<Args...>*>(p)->persistent; };
        return o;
    }
};

}  // namespace engine
