#pragma once
// A real indiserver for the INDI source's tests: started with the given drivers on a free loopback
// port, its properties set through indi_setprop, and stopped by its process id, every wait bounded.
#include <sys/types.h>
#include <unistd.h>

#include <string>
#include <cstdint>
#include <vector>

namespace rz::test {

class IndiServer {
public:
    explicit IndiServer(std::vector<std::string> drivers);
    ~IndiServer() { Stop(); }
    IndiServer(const IndiServer&) = delete;
    IndiServer& operator=(const IndiServer&) = delete;

    // Starts the server on its port (the same each time) and waits for it to take connections.
    bool Start();
    // Kills it at once, as a machine switched off would, and its drivers with it.
    void Kill();
    void Stop();
    uint16_t Port() const { return port_; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }

    // indi_setprop "device.property.element=value"; true when it succeeded.
    bool Set(const std::string& assignment) const;

private:
    std::vector<std::string> drivers_;
    uint16_t port_ = 0;
    pid_t pid_ = -1;
};

// Runs a program and waits for it at most `seconds`; its exit code, or -1.
int RunProgram(const std::vector<std::string>& argv, int seconds);

// Waits at most `seconds` for `done`.
template <typename Done>
bool Eventually(Done done, int seconds) {
    for (int i = 0; i < seconds * 20; ++i) {
        if (done()) return true;
        usleep(50000);
    }
    return done();
}

}  // namespace rz::test
