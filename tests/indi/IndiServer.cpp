/*
 * Runs indiserver and helper programs as child processes and bounds each wait for them. A server
 * gets its port on construction; Start spawns it in a process group of its own and polls the port
 * until a connection succeeds. Kill and Stop signal that whole group, collect the child and set
 * pid_ back to -1, the value that means nothing is running. RunProgram uses the same spawning and
 * waiting for short-lived commands, without a group.
 */
#include "tests/indi/IndiServer.h"

#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace rz::test {
namespace {

// Binds to port 0, for which the kernel picks a free port, reads the number back and closes the
// socket so that the server can bind it.
uint16_t FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    close(fd);
    return ntohs(a.sin_port);
}

bool Answers(uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}

pid_t Spawn(const std::vector<std::string>& argv, bool group) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    if (group) {
        // Its own process group, so that its drivers are stopped with it.
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attr, 0);
    }
    pid_t pid = -1;
    // posix_spawnp returns an error number and does not promise a pid on failure, hence the reset
    // to -1.
    if (posix_spawnp(&pid, args[0], nullptr, &attr, args.data(), environ) != 0) pid = -1;
    posix_spawnattr_destroy(&attr);
    return pid;
}

// Waits at most `seconds` for the process to end; its exit code, or -1 when it did not end.
int Reap(pid_t pid, int seconds) {
    // Twenty polls of 50 ms make a second.
    for (int i = 0; i < seconds * 20; ++i) {
        int status = 0;
        // A process ended by a signal gives 128, so that -1 keeps meaning still running.
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

}  // namespace

IndiServer::IndiServer(std::vector<std::string> drivers) : drivers_(std::move(drivers)), port_(FreePort()) {}

bool IndiServer::Start() {
    // The local socket's name is abstract (no file), one per server so that tests run side by side.
    std::vector<std::string> argv = {"indiserver", "-p", std::to_string(port_), "-u", "rz-test-indi-" + std::to_string(port_), "-r", "0"};
    argv.insert(argv.end(), drivers_.begin(), drivers_.end());
    pid_ = Spawn(argv, true);
    // On a timeout pid_ stays set, so Stop still ends a server that never answered.
    return pid_ > 0 && Eventually([&] { return Answers(port_); }, 10);
}

void IndiServer::Kill() {
    // Without this check a pid_ of -1 would become kill(1), a signal to init.
    if (pid_ <= 0) return;
    kill(-pid_, SIGKILL);
    Reap(pid_, 5);
    pid_ = -1;
}

void IndiServer::Stop() {
    if (pid_ <= 0) return;
    kill(-pid_, SIGTERM);
    // The second Reap collects the killed process, which would otherwise stay a zombie.
    if (Reap(pid_, 5) < 0) kill(-pid_, SIGKILL), Reap(pid_, 5);
    pid_ = -1;
}

bool IndiServer::Set(const std::string& assignment) const {
    // The program's own limit of 5 s runs out before the 10 s after which it is killed.
    return RunProgram({"indi_setprop", "-h", "127.0.0.1", "-p", std::to_string(port_), "-t", "5", assignment}, 10) == 0;
}

int RunProgram(const std::vector<std::string>& argv, int seconds) {
    const pid_t pid = Spawn(argv, false);
    if (pid <= 0) return -1;
    const int code = Reap(pid, seconds);
    if (code < 0) kill(pid, SIGKILL), Reap(pid, 5);
    return code;
}

}  // namespace rz::test
