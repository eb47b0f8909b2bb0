#pragma once
// The engine's log: info, warning and error lines, printed to stderr and kept in memory so
// tests and the headless dump can read them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };
const char* ToString(LogLevel level);

struct LogEntry {
    int64_t frame = 0;
    LogLevel level = LogLevel::Info;
    std::string message;
};

class Log {
public:
    static void Info(const std::string& message);
    static void Warning(const std::string& message);
    static void Error(const std::string& message);
    static void Write(LogLevel level, const std::string& message);

    // Captured entries since the last Clear(); bounded so a long soak run cannot grow forever.
    static const std::vector<LogEntry>& Entries();
    static void Clear();
    static size_t CountAtLeast(LogLevel level);
    // True when some captured entry of at least `level` contains `needle`.
    static bool Contains(const std::string& needle, LogLevel level = LogLevel::Info);

    // Echo to stderr (on by default; tests may silence it).
    static void SetEcho(bool on);
    // The frame number stamped on new entries; the engine sets it every frame.
    static void SetFrame(int64_t frame);
};

}  // namespace engine
