/*
 * Runs external commands as child processes, several at a time, and looks programs up on the PATH.
 * runAll starts children until the limit is reached, then waits for one to end before starting the
 * next. The first failure stops new starts, but children already running are still waited for.
 */
#include "tools/assets/Jobs.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <sstream>

extern char** environ;

namespace gen {

namespace {

// The argument pointers borrow from c.argv, which only has to outlive the spawn call; the list
// must end in a null pointer. Returns -1 when the spawn fails.
pid_t start(const Command& c) {
    std::vector<char*> argv;
    for (const auto& a : c.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The tools' chatter goes nowhere; failures are reported by exit status.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

}  // namespace

// parallel must be at least 1. With a limit of 2 and three commands, the third starts only once
// one of the first two has been reaped. The map points into commands rather than copying it.
bool runAll(const std::vector<Command>& commands, int parallel, std::string& error) {
    std::map<pid_t, const Command*> running;
    size_t next = 0;
    bool ok = true;
    while (next < commands.size() || !running.empty()) {
        while (ok && next < commands.size() && int(running.size()) < parallel) {
            const Command& c = commands[next++];
            pid_t pid = start(c);
            if (pid < 0) {
                error = c.label + ": cannot start " + c.argv[0];
                ok = false;
                break;
            }
            running[pid] = &c;
        }
        // Reached with nothing running when the very first start fails; waiting would have no
        // child to wait for.
        if (running.empty()) break;
        int status = 0;
        // Waits for any child of the process, so one started elsewhere would be reaped here too
        // and its status dropped.
        pid_t done = waitpid(-1, &status, 0);
        if (done < 0) break;
        auto it = running.find(done);
        if (it == running.end()) continue;
        // Death by a signal counts as failure, like a non-zero exit. Testing ok first keeps the
        // earliest error message.
        if (ok && (!WIFEXITED(status) || WEXITSTATUS(status) != 0)) {
            error = it->second->label + ": " + it->second->argv[0] + " failed";
            ok = false;
        }
        running.erase(it);
    }
    return ok;
}

bool haveProgram(const std::string& program) {
    // A name with a slash is a path and skips the PATH search, as it does in posix_spawnp.
    if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

}  // namespace gen
