#pragma once
// Stored preferences: typed integers and strings by key, kept in one SQLite file.
// Reads and writes go to an in-memory view at once; Save() makes every change since the last
// save durable in one transaction. A damaged file is moved aside and the store starts empty.
// Bad data and I/O failures are logged (engine::Log) and never thrown. Not thread-safe: use it
// from one thread.
#include <memory>
#include <string>

namespace engine {

class Prefs {
public:
    // Opens or creates the database at `path` (UTF-8, parent folders are created). If the file
    // cannot be opened the store still works from memory and every Save() fails with a log line.
    explicit Prefs(std::string path);
    // Unsaved changes are dropped: callers save when they mean it.
    ~Prefs();
    Prefs(Prefs&&) noexcept;
    Prefs& operator=(Prefs&&) noexcept;
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // The per-user data folder's "prefs.db"; "prefs.db" in the current folder (with a warning)
    // when the platform gives no such folder.
    static std::string DefaultPath();

    void SetInt(const std::string& key, int value);
    // The stored int, or `fallback` when the key is absent or holds a string.
    int GetInt(const std::string& key, int fallback = 0) const;
    void SetString(const std::string& key, std::string value);
    // The stored string, or `fallback` when the key is absent or holds an int.
    std::string GetString(const std::string& key, std::string fallback = "") const;
    // True when the key holds a value of either kind.
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes every change since the last successful save in one durable commit. Returns false
    // and logs an error on failure; the changes stay pending, so a later Save() retries them.
    bool Save();

    // The database file this store was opened with.
    const std::string& path() const;
    // False when the file could not be opened: the store is in memory only.
    bool isOpen() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace engine
