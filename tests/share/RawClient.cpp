/*
 * Holds one TCP connection to loopback, writes raw bytes to it and gathers what comes back in a
 * buffer that is never emptied. ReadAll and ClosedWithin both go through ReadUntil, whose loop
 * calls ReadSome against a single deadline, so an answer holds all that was received since the
 * connection opened. The free functions build requests and pick the status out of an answer.
 */
#include "RawClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace rz::share::test {

RawClient::RawClient(int32_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        close(fd_);
        fd_ = -1;
    }
}

RawClient::~RawClient() {
    if (fd_ >= 0) close(fd_);
}

bool RawClient::Send(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed connection into an error instead of a SIGPIPE that would end the test program.
        const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += size_t(n);
    }
    return true;
}

void RawClient::ReadSome(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd fd{fd_, POLLIN, 0};
    if (left.count() <= 0 || poll(&fd, 1, int(left.count())) <= 0) return;
    char buffer[65536];
    const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    // Zero is an orderly close and a negative result an error such as a reset; both count as
    // closed.
    if (n <= 0) closed_ = true;
    else got_.append(buffer, size_t(n));
}

std::string RawClient::ReadUntil(const std::string& text, std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // An empty text would be found at once in any buffer, so it is tested apart and means reading
    // to the close or the deadline.
    while (!closed_ && std::chrono::steady_clock::now() < deadline && (text.empty() || got_.find(text) == std::string::npos))
        ReadSome(deadline);
    return got_;
}

std::string RawClient::ReadAll(std::chrono::milliseconds wait) { return ReadUntil("", wait); }

bool RawClient::ClosedWithin(std::chrono::milliseconds wait) {
    ReadAll(wait);
    return closed_;
}

int32_t StatusOf(const std::string& answer) {
    // "HTTP/1.1 " takes nine characters, so the three digits are at 9 to 11 and need a length of
    // 12.
    if (!answer.starts_with("HTTP/1.1 ") || answer.size() < 12) return 0;
    return std::atoi(answer.substr(9, 3).c_str());
}

std::string Request(const std::string& method, const std::string& target, const std::string& more) {
    return method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + more + "\r\n";
}

bool Listening(int32_t port) { return RawClient(port).Connected(); }

bool Serves(int32_t port, const std::string& token) {
    RawClient client(port);
    if (!client.Connected()) return false;
    client.Send(Request("GET", "/" + token + "/"));
    return StatusOf(client.ReadAll(std::chrono::seconds(2))) == 200;
}

}  // namespace rz::share::test
