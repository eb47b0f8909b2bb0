/*
 * Starts an external program, gathers its output through one pipe and turns its end into a status.
 * RunProgram reads that pipe to the end before it waits; RunOrFail builds on it and raises an
 * error for any result but 0.
 */
#include "Process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Errors.h"

extern char** environ;

namespace contentgen {

int RunProgram(const std::vector<std::string>& args, std::string& output) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must go: while it is open, read() never reports end of
    // file and the loop below would hang.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        output = std::strerror(rc);
        return -1;
    }
    output.clear();
    char buf[4096];
    // Draining comes before waitpid, since a child that fills the pipe blocks until someone reads.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        output.append(buf, size_t(n));
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A program ended by a signal has no exit code and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void RunOrFail(const std::vector<std::string>& args, const std::string& what) {
    std::string out;
    const int rc = RunProgram(args, out);
    if (rc == 0) return;
    if (rc < 0) Fail(what, "", "cannot run " + args[0] + " (" + out + "); scripts/install-deps.sh installs it");
    std::string cmd;
    for (const auto& a : args) cmd += (cmd.empty() ? "" : " ") + a;
    Fail(what, "",
         args[0] + " failed (exit " + std::to_string(rc) + "): " + out.substr(0, 400) + "\n  command: " + cmd);
}

}  // namespace contentgen
