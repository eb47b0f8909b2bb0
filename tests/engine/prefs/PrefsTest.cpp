/*
 * Exercises a key-value store that answers from memory and writes to a SQLite file on Save,
 * usually by closing one store and opening another on the same path. Tests run in a temporary
 * folder that the fixture makes beforehand and removes afterwards. They judge results by the
 * store's answers, the bytes on disk and the log. The log is shared by the whole process, so it is
 * cleared before a test starts and again where a count must begin at zero. Some tests damage or
 * edit the file between stores, and one does so under an open store.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

namespace fs = std::filesystem;
using engine::Log;
using engine::LogLevel;
using engine::Prefs;

namespace {

// Gives a test an empty folder and a database path inside it; the database file itself does not
// exist until a test creates it.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to
        // a literal.
        char pattern[] = "/tmp/quillary-prefs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        dbPath = (dir / "prefs.db").string();
        Log::SetEcho(false);
        Log::Clear();
    }
    void TearDown() override {
        // The error_code overload reports failure without throwing, so a folder that cannot be
        // removed does not fail the test.
        std::error_code ec;
        fs::remove_all(dir, ec);
        Log::SetEcho(true);
    }

    static std::string ReadAll(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        // A file that cannot be opened reads as an empty string, so compare with known content
        // where a missing file must be noticed.
        return {std::istreambuf_iterator<char>(f), {}};
    }
    static void WriteAll(const std::string& path, const std::string& bytes) {
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f << bytes;
    }
    // Runs SQL on the file through a connection of its own, as another program would.
    static void RunSql(const std::string& path, const char* sql) {
        sqlite3* db = nullptr;
        // A fatal assertion leaves only this helper; the calling test carries on after it.
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        // SQLite allocates the error text and the caller frees it. On success the pointer is still
        // null, which sqlite3_free accepts.
        sqlite3_free(error);
        sqlite3_close(db);
    }
    // A healthy store file holding many keys, so it spans many pages.
    void MakeLargeStore() {
        Prefs prefs(dbPath);
        // 300 values of 200 bytes make at least 60,000 bytes, well above the 20,000 that the
        // overwritten pages case needs. The store closes when this method returns, so callers can
        // alter the file afterwards.
        for (int i = 0; i < 300; ++i) prefs.SetString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
        ASSERT_TRUE(prefs.Save());
    }

    fs::path dir;
    std::string dbPath;
};

TEST_F(PrefsTest, TypedValuesRoundTripAndSurviveReopen) {
    const std::string arabic = "\xd8\xa8\xd9\x8e\xd8\xb7\xd9\x91\xd9\x8e\xd8\xa9";  // a word with marks
    // The explicit length keeps the zero byte and the b after it; built from the literal alone,
    // the string would end at "a".
    const std::string withNul("a\0b", 3);
    // Run once on the store that was filled and once on a reopened one, so both must give
    // identical answers.
    const auto expectStored = [&](const Prefs& prefs) {
        EXPECT_EQ(prefs.GetInt("max"), INT_MAX);
        EXPECT_EQ(prefs.GetInt("min"), INT_MIN);
        // The fallback differs from the stored value, so a stored 0 cannot be confused with a
        // missing key. The empty string below is checked in the same way.
        EXPECT_EQ(prefs.GetInt("zero", 7), 0);
        EXPECT_EQ(prefs.GetString("word"), arabic);
        EXPECT_EQ(prefs.GetString("empty", "fallback"), "");
        EXPECT_EQ(prefs.GetString("nul"), withNul);
        // A value of the other kind reads as the fallback but still counts as present.
        EXPECT_EQ(prefs.GetString("max", "fb"), "fb");
        EXPECT_EQ(prefs.GetInt("word", -3), -3);
        EXPECT_EQ(prefs.GetInt("changesKind", -1), -1);
        EXPECT_EQ(prefs.GetString("changesKind"), "now a string");
        EXPECT_TRUE(prefs.HasKey("max"));
        EXPECT_TRUE(prefs.HasKey("empty"));
        EXPECT_FALSE(prefs.HasKey("deleted"));
        EXPECT_EQ(prefs.GetInt("deleted", 9), 9);
        EXPECT_EQ(prefs.GetString("absent", "dflt"), "dflt");
    };
    {
        Prefs prefs(dbPath);
        EXPECT_TRUE(prefs.isOpen());
        prefs.SetInt("max", INT_MAX);
        prefs.SetInt("min", INT_MIN);
        prefs.SetInt("zero", 0);
        prefs.SetString("word", arabic);
        prefs.SetString("empty", "");
        prefs.SetString("nul", withNul);
        prefs.SetInt("changesKind", 5);
        // The later write replaces both value and kind: read as an int, the key now gives the
        // fallback.
        prefs.SetString("changesKind", "now a string");
        prefs.SetInt("deleted", 1);
        prefs.DeleteKey("deleted");
        // Deleting a key that does not exist must neither log a warning nor spoil the save.
        prefs.DeleteKey("neverSet");
        {
            SCOPED_TRACE("in memory");
            expectStored(prefs);
        }
        ASSERT_TRUE(prefs.Save());
    }
    {
        SCOPED_TRACE("after reopening");
        expectStored(Prefs(dbPath));
    }
    EXPECT_EQ(Log::CountAtLeast(LogLevel::Warning), 0u);
    EXPECT_FALSE(fs::exists(dbPath + ".damaged"));
}

TEST_F(PrefsTest, ReadsSeeChangesAtOnceButOnlySaveWritesThem) {
    {
        Prefs prefs(dbPath);
        prefs.SetInt("kept", 1);
        prefs.SetInt("gone", 2);
        ASSERT_TRUE(prefs.Save());
        prefs.DeleteKey("gone");
        prefs.SetInt("kept", 10);
        prefs.SetString("unsaved", "x");
        EXPECT_FALSE(prefs.HasKey("gone"));
        EXPECT_EQ(prefs.GetInt("kept"), 10);
        EXPECT_EQ(prefs.GetString("unsaved"), "x");
    }
    {
        // The first store went out of scope with changes pending, and closing it must not save
        // them: "kept" is 1 again, not 10, and "gone" is back with 2.
        Prefs prefs(dbPath);
        EXPECT_EQ(prefs.GetInt("kept"), 1);
        EXPECT_EQ(prefs.GetInt("gone"), 2);
        EXPECT_FALSE(prefs.HasKey("unsaved"));
        // DeleteAll then new values: only the new ones are stored.
        prefs.DeleteAll();
        EXPECT_FALSE(prefs.HasKey("kept"));
        prefs.SetInt("after", 3);
        ASSERT_TRUE(prefs.Save());
    }
    // "gone" was in the file but was not touched individually by the second store, so its absence
    // shows that DeleteAll reached the saved rows too.
    Prefs prefs(dbPath);
    EXPECT_FALSE(prefs.HasKey("kept"));
    EXPECT_FALSE(prefs.HasKey("gone"));
    EXPECT_EQ(prefs.GetInt("after"), 3);
}

TEST_F(PrefsTest, SavingAnIdenticalValueWritesNothing) {
    Prefs prefs(dbPath);
    prefs.SetInt("level", 4);
    prefs.SetString("name", "Sara");
    ASSERT_TRUE(prefs.Save());
    // Bytes are compared because a rewrite with equal values would go unnoticed through the
    // getters.
    const std::string stored = ReadAll(dbPath);
    prefs.SetInt("level", 4);
    prefs.SetString("name", "Sara");
    EXPECT_TRUE(prefs.Save());
    EXPECT_TRUE(prefs.Save());
    // Comparing inside EXPECT_TRUE keeps a failure from printing the whole binary file.
    EXPECT_TRUE(ReadAll(dbPath) == stored) << "an identical value rewrote the file";
    prefs.SetInt("level", 5);
    EXPECT_TRUE(prefs.Save());
    EXPECT_FALSE(ReadAll(dbPath) == stored) << "a new value left the file as it was";
}

// Each save merges its log into the file, so the log never grows with the number of saves.
TEST_F(PrefsTest, WriteAheadLogStaysEmptyAcrossManySaves) {
    Prefs prefs(dbPath);
    for (int i = 0; i < 200; ++i) {
        prefs.SetInt("stars", i);
        ASSERT_TRUE(prefs.Save());
    }
    std::error_code ec;
    // Checked while the store is open, since SQLite normally deletes the log when the last
    // connection closes. For a missing file this overload returns the largest possible size, so
    // only a file that exists and is empty passes.
    EXPECT_EQ(fs::file_size(dbPath + "-wal", ec), 0u);
    EXPECT_EQ(Prefs(dbPath).GetInt("stars"), 199);
}

// With only a little free disk, saves go on working and the last one is kept.
TEST_F(PrefsTest, SaveLoopOnANearlyFullDiskKeepsEverySave) {
    const fs::path small = dir / "small";
    fs::create_directory(small);
    // Mounting usually needs special privileges; without them the test is skipped, not failed.
    if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=512k") != 0)
        GTEST_SKIP() << "cannot mount a size-limited tmpfs here";
    const std::string path = (small / "prefs.db").string();
    {
        // Leave about 200 KB free.
        std::ofstream filler(small / "filler", std::ios::binary);
        // 300 KB of the 512 KB are taken, leaving 212 KB. The surrounding block closes the stream,
        // so the filler is on the disk before the store opens.
        filler << std::string(300 * 1024, 'x');
    }
    int saved = 0;
    {
        Prefs prefs(path);
        for (int i = 0; i < 300; ++i) {
            // The keys repeat after 28 rounds, so the data stays small while the number of saves
            // grows. Running out of space would therefore point to leftovers from earlier saves.
            prefs.SetInt("Quillary--Stars" + std::to_string(i % 28), i);
            prefs.SetString("last", "value " + std::to_string(i));
            if (prefs.Save()) ++saved;
        }
    }
    EXPECT_EQ(saved, 300);
    EXPECT_EQ(Prefs(path).GetString("last"), "value 299");
    // The temporary store above is destroyed at the end of its statement, so no file is open here
    // to keep the mount busy. The unmount must come before TearDown deletes the folder.
    EXPECT_EQ(umount(small.c_str()), 0);
}

TEST_F(PrefsTest, SavedValueSurvivesAKilledProcess) {
    {
        Prefs prefs(dbPath);
        prefs.SetInt("stars", 1);
        ASSERT_TRUE(prefs.Save());
    }
    // The first store is closed before the fork because an SQLite connection must not be carried
    // into a child process.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Prefs prefs(dbPath);
        prefs.SetInt("stars", 42);
        prefs.SetString("letter", "jeem");
        // The child leaves through _exit or a signal, so it does not run TearDown and delete the
        // folder the parent still needs.
        if (!prefs.Save()) _exit(3);
        // No destructor, no close, no checkpoint: only what Save() made durable remains.
        raise(SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Exit code 3 means the child's save failed, and 4 that it outlived its own SIGKILL.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exit code " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    Prefs prefs(dbPath);
    EXPECT_EQ(prefs.GetInt("stars"), 42);
    EXPECT_EQ(prefs.GetString("letter"), "jeem");
    // Picking up after a killed process is normal and must not be reported as damage.
    EXPECT_EQ(Log::CountAtLeast(LogLevel::Warning), 0u);
}

TEST_F(PrefsTest, DamagedFileIsMovedAsideAndStoreStartsEmpty) {
    struct Case {
        const char* name;
        std::function<void()> damage;
    };
    // The damage functions run later, inside the loop, once the folder has been emptied for their
    // case.
    const Case cases[] = {
        {"garbage bytes", [this] { WriteAll(dbPath, std::string(5000, '\x5a') + "not a database"); }},
        {"truncated database",
         [this] {
             MakeLargeStore();
             fs::resize_file(dbPath, fs::file_size(dbPath) / 2);
         }},
        {"header only",
         [this] {
             MakeLargeStore();
             // SQLite's file header is 100 bytes long, so 60 bytes cut it off in the middle.
             fs::resize_file(dbPath, 60);
         }},
        {"overwritten pages",
         [this] {
             MakeLargeStore();
             std::string bytes = ReadAll(dbPath);
             ASSERT_GT(bytes.size(), 20000u);
             // Bytes 4096 to 16095 are replaced, leaving the header readable and the size
             // unchanged. The damage therefore shows only when later pages are read. The size
             // check above ensures that the range lies inside the file.
             bytes.replace(4096, 12000, std::string(12000, '\x7f'));
             WriteAll(dbPath, bytes);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from an empty folder frees the plain ".damaged" name, which the checks below
        // expect.
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.damage();
        // A fatal assertion inside a damage function returns only from that function, so it has to
        // be looked for here.
        ASSERT_FALSE(HasFatalFailure());
        // Read before the store opens, to show that the file is moved aside byte for byte.
        const std::string damagedBytes = ReadAll(dbPath);
        Log::Clear();
        {
            Prefs prefs(dbPath);
            EXPECT_TRUE(prefs.isOpen());
            EXPECT_FALSE(prefs.HasKey("key1"));
            // One error line naming the file and where it went.
            EXPECT_EQ(Log::CountAtLeast(LogLevel::Error), 1u);
            EXPECT_TRUE(Log::Contains(dbPath + " is damaged", LogLevel::Error));
            EXPECT_TRUE(Log::Contains("moved it to " + dbPath + ".damaged", LogLevel::Error));
            EXPECT_EQ(ReadAll(dbPath + ".damaged"), damagedBytes);
            prefs.SetInt("fresh", 1);
            EXPECT_TRUE(prefs.Save());
        }
        Prefs reopened(dbPath);
        EXPECT_EQ(reopened.GetInt("fresh"), 1);
        // Still one error: reopening the replacement file must not report anything new.
        EXPECT_EQ(Log::CountAtLeast(LogLevel::Error), 1u);
    }
}

TEST_F(PrefsTest, EachDamagedFileGetsItsOwnName) {
    for (int round = 1; round <= 3; ++round) {
        // Overwrites the fresh store left by the round before, whose connection closed at the end
        // of the loop body.
        WriteAll(dbPath, "garbage " + std::to_string(round) + std::string(1000, '#'));
        Prefs prefs(dbPath);
        EXPECT_TRUE(prefs.isOpen());
    }
    EXPECT_EQ(ReadAll(dbPath + ".damaged").substr(0, 9), "garbage 1");
    // The first file gets the bare suffix and numbering starts at 2, so an earlier damaged file is
    // not overwritten.
    EXPECT_EQ(ReadAll(dbPath + ".damaged-2").substr(0, 9), "garbage 2");
    EXPECT_EQ(ReadAll(dbPath + ".damaged-3").substr(0, 9), "garbage 3");
}

TEST_F(PrefsTest, FileDamagedWhileOpenIsReplacedWithTheCurrentValues) {
    Prefs prefs(dbPath);
    prefs.SetInt("stars", 3);
    prefs.SetString("name", "Omar");
    ASSERT_TRUE(prefs.Save());
    // Move everything into the main file, then break its header under the open store.
    RunSql(dbPath, "PRAGMA wal_checkpoint(TRUNCATE)");
    std::string bytes = ReadAll(dbPath);
    // Wipes the 100-byte SQLite header while keeping the file's length.
    bytes.replace(0, 100, std::string(100, 'z'));
    WriteAll(dbPath, bytes);

    prefs.SetInt("stars", 4);
    // Saving must notice the damage, move the file aside and still succeed.
    EXPECT_TRUE(prefs.Save());
    EXPECT_TRUE(Log::Contains("moved it to " + dbPath + ".damaged", LogLevel::Error));
    EXPECT_TRUE(fs::exists(dbPath + ".damaged"));

    Prefs reopened(dbPath);
    EXPECT_EQ(reopened.GetInt("stars"), 4);
    // Only "stars" changed after the damage, so finding "name" shows that the new file receives
    // every value in memory, not just the pending ones.
    EXPECT_EQ(reopened.GetString("name"), "Omar");
}

TEST_F(PrefsTest, HealthyForeignFilesAreNeverMoved) {
    // Another program's database: our table is added beside its own.
    RunSql(dbPath,
           "CREATE TABLE scores (who TEXT, points INTEGER); INSERT INTO scores VALUES "
           "('a', 1)");
    {
        Prefs prefs(dbPath);
        EXPECT_TRUE(prefs.isOpen());
        prefs.SetInt("x", 1);
        EXPECT_TRUE(prefs.Save());
    }
    EXPECT_FALSE(fs::exists(dbPath + ".damaged"));

    // Rows a person edited by hand: the unusable ones are skipped with a warning naming the key.
    RunSql(dbPath,
           "INSERT INTO prefs VALUES ('tooBig', 'int', 9999999999);"
           "INSERT INTO prefs VALUES ('textInt', 'int', 'seven');"
           "INSERT INTO prefs VALUES ('oddKind', 'float', 1.5);"
           "INSERT INTO prefs VALUES ('fine', 'string', 'ok')");
    Log::Clear();
    {
        Prefs prefs(dbPath);
        EXPECT_EQ(prefs.GetInt("x"), 1);
        EXPECT_EQ(prefs.GetString("fine"), "ok");
        // 9999999999 is above INT_MAX (2147483647), 'seven' is text in an int row, and 'float' is
        // neither of the two kinds the store writes.
        for (const char* key : {"tooBig", "textInt", "oddKind"}) {
            EXPECT_FALSE(prefs.HasKey(key)) << key;
            EXPECT_TRUE(Log::Contains(std::string("key '") + key + "'", LogLevel::Warning)) << key;
        }
    }

    // A table of our name with another shape: an error, but the file stays where it is.
    fs::remove(dbPath);
    RunSql(dbPath, "CREATE TABLE prefs (name TEXT); INSERT INTO prefs VALUES ('n')");
    Log::Clear();
    Prefs prefs(dbPath);
    // A database that is sound but does not fit is left unopened and in place, since moving it
    // would take away another program's data.
    EXPECT_FALSE(prefs.isOpen());
    EXPECT_TRUE(Log::Contains("cannot open " + dbPath, LogLevel::Error));
    EXPECT_FALSE(fs::exists(dbPath + ".damaged"));
    EXPECT_TRUE(fs::exists(dbPath));
}

TEST_F(PrefsTest, UnwritablePathFailsCleanlyAndKeepsAnswering) {
    WriteAll((dir / "file").string(), "a regular file where a folder should be");
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"parent is a file", (dir / "file" / "sub" / "prefs.db").string()},
        {"path is a folder", dir.string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log::Clear();
        Prefs prefs(c.path);
        EXPECT_FALSE(prefs.isOpen());
        // One error from the failed open, counted before Save adds its own.
        EXPECT_EQ(Log::CountAtLeast(LogLevel::Error), 1u);
        EXPECT_TRUE(Log::Contains(c.path, LogLevel::Error));
        prefs.SetInt("level", 2);
        prefs.SetString("name", "Lina");
        EXPECT_EQ(prefs.GetInt("level"), 2);
        EXPECT_EQ(prefs.GetString("name"), "Lina");
        EXPECT_FALSE(prefs.Save());
        EXPECT_TRUE(Log::Contains("not saved", LogLevel::Error));
        // A failed save must leave the values in memory.
        EXPECT_EQ(prefs.GetInt("level"), 2);
    }
    EXPECT_EQ(ReadAll((dir / "file").string()), "a regular file where a folder should be");
}

TEST_F(PrefsTest, CreatesMissingParentFolders) {
    const std::string nested = (dir / "a" / "b" / "prefs.db").string();
    {
        Prefs prefs(nested);
        prefs.SetInt("v", 1);
        EXPECT_TRUE(prefs.Save());
    }
    EXPECT_EQ(Prefs(nested).GetInt("v"), 1);
}

// Sets or unsets an environment variable for one scope.
class ScopedEnv {
public:
    // A null value unsets the variable. The old value is copied because the pointer from getenv
    // may stop being valid once the environment changes.
    ScopedEnv(const char* name, const char* value) : name(name) {
        if (const char* old = getenv(name)) previous = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        // An empty optional means the variable was not set before, which differs from being set to
        // an empty string.
        if (previous)
            setenv(name, previous->c_str(), 1);
        else
            unsetenv(name);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the callers pass literals.
    const char* name;
    std::optional<std::string> previous;
};

TEST_F(PrefsTest, DefaultPathIsInTheUserDataFolder) {
    {
        ScopedEnv data("XDG_DATA_HOME", dir.c_str());
        const std::string path = Prefs::DefaultPath();
        EXPECT_EQ(fs::path(path).filename(), "prefs.db");
        // rfind limited to position 0 matches only at the start, so this tests that the path
        // begins with the folder.
        EXPECT_EQ(path.rfind(dir.string(), 0), 0u) << path;
        EXPECT_EQ(Log::CountAtLeast(LogLevel::Warning), 0u);
    }
    {
        ScopedEnv data("XDG_DATA_HOME", nullptr);
        // With both variables gone, the path falls back to the working directory and a warning is
        // logged. Each variable is restored when the block ends.
        ScopedEnv home("HOME", nullptr);
        const std::string path = Prefs::DefaultPath();
        EXPECT_EQ(path, (fs::current_path() / "prefs.db").string());
        EXPECT_TRUE(Log::Contains("no per-user data folder", LogLevel::Warning));
    }
}

}  // namespace
