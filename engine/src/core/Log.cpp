/*
 * Keeps an in-memory message log and, while echo is on, also prints each message to stderr. The
 * level shorthands all go through Write, which stamps a message with the frame last given to
 * SetFrame and appends it to one shared LogState. Counting and searching scan that same list, so
 * they see only what Write has kept since the last Clear.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {
// Past this many entries the oldest half is dropped: a soak run must not grow without bound.
constexpr size_t kMaxEntries = 20000;

struct LogState {
    std::mutex mutex;
    std::vector<LogEntry> entries;
    bool echo = true;
    int64_t frame = 0;
};
LogState& State() {
    // Built on the first call, so logging also works from static constructors that run before this
    // file's own.
    static LogState s;
    return s;
}
}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

void Log::Info(const std::string& m) {
    Write(LogLevel::Info, m);
}
void Log::Warning(const std::string& m) {
    Write(LogLevel::Warning, m);
}
void Log::Error(const std::string& m) {
    Write(LogLevel::Error, m);
}

void Log::Write(LogLevel level, const std::string& message) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Trimming comes before the append, so the list tops out at 20000: the next write drops 10000
    // and leaves 10001.
    if (s.entries.size() >= kMaxEntries) s.entries.erase(s.entries.begin(), s.entries.begin() + kMaxEntries / 2);
    s.entries.push_back({s.frame, level, message});
    if (s.echo) std::fprintf(stderr, "[%s] %s\n", ToString(level), message.c_str());
}

// This is the live list, not a copy. Later writes show up in it, and a trim, a Clear or a growing
// append invalidates iterators into it.
const std::vector<LogEntry>& Log::Entries() {
    return State().entries;
}

void Log::Clear() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.entries.clear();
}

size_t Log::CountAtLeast(LogLevel level) {
    size_t n = 0;
    for (const auto& e : State().entries)
        if (e.level >= level) ++n;
    return n;
}

bool Log::Contains(const std::string& needle, LogLevel level) {
    for (const auto& e : State().entries)
        if (e.level >= level && e.message.find(needle) != std::string::npos) return true;
    return false;
}

void Log::SetEcho(bool on) {
    State().echo = on;
}
void Log::SetFrame(int64_t frame) {
    State().frame = frame;
}

}  // namespace engine
