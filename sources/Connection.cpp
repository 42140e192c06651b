/*
 * Keeps one non-blocking TCP socket and does its waiting for the peer in poll. Open tries the
 * host's addresses in turn until one connects, and Read and Write then work on that socket. fd_ is
 * the only state they share: -1 means closed, and Close always brings it back there.
 */
#include "sources/Connection.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace rz::sources {
namespace {

// How long Open waits between looks at `stop`, and Write for each try.
constexpr std::chrono::milliseconds kSlice{100};

// A server that vanishes without closing (its machine switched off, the network lost) is noticed
// after about two seconds of silence, as a closed one is at once.
void NoticeSilentLoss(int fd) {
    const int on = 1, idle = 1, interval = 1, count = 1;
    // In milliseconds, whereas the keepalive values are in seconds. Keepalive probes an idle
    // connection; this one covers data sent but not acknowledged.
    const unsigned timeout = 2000;
    setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
    setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &timeout, sizeof timeout);
}

}  // namespace

bool Connection::Open(const std::string& host, uint16_t port, std::chrono::milliseconds timeout,
                      const std::atomic<bool>& stop, std::string& error) {
    Close();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (const int e = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found); e != 0) {
        error = gai_strerror(e);
        return false;
    }
    // Doubles as a mark that no better cause is known yet, which is tested after the wait below.
    error = "no address";
    for (addrinfo* a = found; a != nullptr && fd_ < 0 && !stop; a = a->ai_next) {
        fd_ = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd_ < 0) continue;
        bool connected = connect(fd_, a->ai_addr, a->ai_addrlen) == 0;
        if (!connected && errno == EINPROGRESS) {
            pollfd p{fd_, POLLOUT, 0};
            // A timeout of 250 ms is waited out as 100, 100 and 50.
            for (auto left = timeout; left.count() > 0 && !stop && !connected; left -= kSlice) {
                if (poll(&p, 1, int(std::min(left, kSlice).count())) == 1) {
                    int e = 0;
                    socklen_t n = sizeof e;
                    // A socket also becomes writable when its connect fails, so only SO_ERROR
                    // tells the outcome.
                    getsockopt(fd_, SOL_SOCKET, SO_ERROR, &e, &n);
                    if (e != 0) {
                        error = std::strerror(e);
                        break;
                    }
                    connected = true;
                }
            }
            if (!connected && error == "no address") error = "no answer";
        } else if (!connected) {
            error = std::strerror(errno);
        }
        // Sets fd_ back to -1, without which the loop would not go on to the next address.
        if (!connected) Close();
    }
    freeaddrinfo(found);
    if (fd_ >= 0) NoticeSilentLoss(fd_);
    return fd_ >= 0;
}

long Connection::Read(char* buffer, size_t size, std::chrono::milliseconds wait) {
    if (fd_ < 0) return -1;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, int(wait.count())) == 0) return 0;
    const ssize_t n = recv(fd_, buffer, size, 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
    // recv gives 0 when the peer has closed, which becomes -1 here because 0 already means that
    // nothing came. `size` must therefore be above zero.
    return n > 0 ? long(n) : -1;
}

bool Connection::Write(const std::string& text) {
    size_t sent = 0;
    pollfd p{fd_, POLLOUT, 0};
    // Our requests are a few hundred bytes: the socket's buffer takes them at once unless the
    // connection is broken.
    for (int tries = 0; fd_ >= 0 && sent < text.size() && tries < 20; ++tries) {
        // Twenty tries of at most 100 ms give up after about two seconds.
        if (poll(&p, 1, int(kSlice.count())) != 1) continue;
        // Without MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE, which by
        // default ends the process.
        const ssize_t n = send(fd_, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        if (n > 0) sent += size_t(n);
    }
    return sent == text.size();
}

void Connection::Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

}  // namespace rz::sources
