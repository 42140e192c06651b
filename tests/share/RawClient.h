#pragma once
// A client that sends exactly the bytes a test gives, as an attacker on the network would, and
// reads what comes back with a bound on the wait.
#include <chrono>
#include <cstdint>
#include <string>

namespace rz::share::test {

class RawClient {
public:
    // Connected to port on loopback; Connected() says whether it was accepted.
    explicit RawClient(int32_t port);
    ~RawClient();
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool Connected() const { return fd_ >= 0; }
    // False once the server closed the connection.
    bool Send(const std::string& bytes);
    // What arrives until the server closes the connection or `wait` passes.
    std::string ReadAll(std::chrono::milliseconds wait);
    // What arrives until `text` is among it, the connection closes or `wait` passes.
    std::string ReadUntil(const std::string& text, std::chrono::milliseconds wait);
    // Whether the server closed the connection within `wait`.
    bool ClosedWithin(std::chrono::milliseconds wait);

private:
    int fd_ = -1;
    std::string got_;
    bool closed_ = false;
    void ReadSome(std::chrono::steady_clock::time_point deadline);
};

// The status of an answer's first line ("HTTP/1.1 403 Forbidden" gives 403); 0 for none.
int32_t StatusOf(const std::string& answer);
// A whole request: "GET /path HTTP/1.1" with a Host header and any more lines given.
std::string Request(const std::string& method, const std::string& target, const std::string& more = "");
// Whether anything listens at port on loopback.
bool Listening(int32_t port);
// Whether the server holding token answers at port: tests run side by side may start servers of
// their own on a port another has just left, but none answers another's token.
bool Serves(int32_t port, const std::string& token);

}  // namespace rz::share::test
