#pragma once
// A TCP connection whose every wait is bounded and can be cut short: the INDI source's thread
// must answer its owner's request to stop within a fraction of a second.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

namespace rz::sources {

class Connection {
public:
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Close(); }

    // Waits at most `timeout`, and returns early when `stop` becomes true.
    bool Open(const std::string& host, uint16_t port, std::chrono::milliseconds timeout, const std::atomic<bool>& stop,
              std::string& error);
    // The number of bytes read into `buffer`; 0 when none came within `wait`; -1 when the peer
    // closed the connection or it broke.
    long Read(char* buffer, size_t size, std::chrono::milliseconds wait);
    bool Write(const std::string& text);
    void Close();

private:
    int fd_ = -1;
};

}  // namespace rz::sources
