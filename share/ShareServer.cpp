#include "share/ShareServer.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include "share/Token.h"

#ifdef _WIN32
#define RZ_POLL WSAPoll
#define RZ_SHUT_BOTH SD_BOTH
#else
#include <poll.h>
#define RZ_POLL poll
#define RZ_SHUT_BOTH SHUT_RDWR
#endif

namespace rz::share {

namespace {

using Clock = std::chrono::steady_clock;

// Waits until sock can be read (events POLLIN) or written (POLLOUT), at most until deadline.
bool WaitFor(socket_t sock, short events, Clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd fd{};
        fd.fd = sock;
        fd.events = events;
        const int n = RZ_POLL(&fd, 1, int(std::min<long long>(left, 1000)));
        if (n > 0) return (fd.revents & (events | POLLHUP | POLLERR)) != 0;
        if (n < 0) return false;
    }
}

void Close(socket_t sock) {
#ifdef _WIN32
    closesocket(sock);
#else
    close(sock);
#endif
}

// A connection's side of httplib's reading and writing, with the bounds a request must keep: its
// whole head and body within a time (a sender trickling bytes is cut off), a number of bytes and
// of lines; and what is sent taken within a time, or the page is gone.
class BoundedStream : public httplib::Stream {
public:
    BoundedStream(socket_t sock, const ShareLimits& limits)
        : sock_(sock), limits_(limits), deadline_(Clock::now() + limits.request) {}

    bool is_readable() const override { return WaitFor(sock_, POLLIN, deadline_); }
    bool is_writable() const override { return WaitFor(sock_, POLLOUT, Clock::now() + limits_.write); }

    ssize_t read(char* ptr, size_t size) override {
        const size_t room = limits_.head + limits_.body - std::min(read_, limits_.head + limits_.body);
        if (room == 0 || lines_ > limits_.headers + 1 || !is_readable()) return -1;
        const auto n = recv(sock_, ptr, int(std::min(size, room)), 0);
        if (n <= 0) return -1;
        read_ += size_t(n);
        lines_ += int32_t(std::count(ptr, ptr + n, '\n'));
        return n;
    }

    ssize_t write(const char* ptr, size_t size) override {
        size_t sent = 0;
        while (sent < size) {
            if (!is_writable()) return -1;
            const auto n = send(sock_, ptr + sent, int(size - sent), MSG_NOSIGNAL_FLAG);
            if (n <= 0) return -1;
            sent += size_t(n);
        }
        return ssize_t(sent);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { ip.clear(), port = 0; }
    void get_local_ip_and_port(std::string& ip, int& port) const override { ip.clear(), port = 0; }
    socket_t socket() const override { return sock_; }

private:
#ifdef _WIN32
    static constexpr int MSG_NOSIGNAL_FLAG = 0;
#else
    static constexpr int MSG_NOSIGNAL_FLAG = MSG_NOSIGNAL;
#endif
    socket_t sock_;
    const ShareLimits& limits_;
    Clock::time_point deadline_;
    size_t read_ = 0;
    int32_t lines_ = 0;
};

// Set while the listening thread runs a connection's job itself, which is then refused.
thread_local bool refusing = false;
// The connection a worker serves, for the event stream to notice when its page has gone.
thread_local socket_t serving = INVALID_SOCKET;

// A page sends nothing after its request for the events: anything to read is its end.
bool Gone(socket_t sock) {
    pollfd fd{};
    fd.fd = sock;
    fd.events = POLLIN;
    return RZ_POLL(&fd, 1, 0) != 0;
}

// httplib's workers, at most as many connections as the limits allow: one more is not queued
// but answered at once on the listening thread, which refuses it (HttpServer below).
class Workers : public httplib::TaskQueue {
public:
    explicit Workers(int32_t count) {
        for (int32_t i = 0; i < count; ++i) threads_.emplace_back([this] { Work(); });
    }
    void enqueue(std::function<void()> job) override {
        {
            std::lock_guard lock(mutex_);
            if (busy_ + jobs_.size() < threads_.size()) {
                jobs_.push_back(std::move(job));
                ready_.notify_one();
                return;
            }
        }
        refusing = true;
        job();
        refusing = false;
    }
    void shutdown() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        ready_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }

private:
    void Work() {
        for (;;) {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            ++busy_;
            lock.unlock();
            job();
            lock.lock();
            --busy_;
        }
    }
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
    size_t busy_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace

struct ShareServer::Impl {
    class HttpServer : public httplib::Server {
    public:
        explicit HttpServer(Impl& owner) : owner_(owner) {}

    private:
        bool process_and_close_socket(socket_t sock) override {
            if (!owner_.Admit(sock)) {
                static constexpr char kBusy[] =
                    "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
                send(sock, kBusy, int(sizeof kBusy - 1), 0);
                Close(sock);
                return false;
            }
            BoundedStream stream(sock, owner_.limits);
            bool closed = false;
            serving = sock;
            process_request(stream, true, closed, nullptr);
            serving = INVALID_SOCKET;
            owner_.Leave(sock);
            return true;
        }
        Impl& owner_;
    };

    std::string page;
    ShareLimits limits;
    std::string token = NewToken();
    int32_t port = 0;
    HttpServer http{*this};
    std::thread listener;
    std::atomic<bool> ended = false;

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::string state;
    uint64_t version = 0;
    bool stopping = false;
    std::set<socket_t> openSockets;
    int32_t clients = 0;
    std::vector<Command> commands;

    bool Admit(socket_t sock) {
        if (refusing) return false;
        std::lock_guard lock(mutex);
        if (stopping) return false;
        openSockets.insert(sock);
        return true;
    }
    void Leave(socket_t sock) {
        {
            std::lock_guard lock(mutex);
            openSockets.erase(sock);
        }
        Close(sock);
    }

    // Everything is answered here, before httplib's own routing: the token first, then the three
    // things there are.
    httplib::Server::HandlerResponse Answer(const httplib::Request& request, httplib::Response& response) {
        const std::string& path = request.path;
        const size_t slash = path.find('/', 1);
        const std::string_view given = path.size() > 1 && path[0] == '/'
                                           ? std::string_view(path).substr(1, slash == std::string::npos ? std::string::npos : slash - 1)
                                           : std::string_view();
        // No header of ours lets another site's script read an answer (no CORS); none lets the
        // token leave in a referrer.
        response.set_header("Cache-Control", "no-store");
        response.set_header("Referrer-Policy", "no-referrer");
        response.set_header("X-Content-Type-Options", "nosniff");
        if (!SameToken(given, token) || slash == std::string::npos) {
            response.status = 403;
            return httplib::Server::HandlerResponse::Handled;
        }
        const std::string_view rest = std::string_view(path).substr(slash + 1);
        if (request.method == "GET" && rest.empty()) {
            response.set_header("Content-Security-Policy",
                                "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
                                "img-src data:; connect-src 'self'; form-action 'none'; frame-ancestors 'none'");
            response.set_content(page, "text/html; charset=utf-8");
        } else if (request.method == "GET" && rest == "events") {
            Stream(response);
        } else if (request.method == "POST" && !SmallBody(request)) {
            response.status = 413;
        } else if (request.method == "POST" && (rest == "done" || rest == "repeat" || rest == "learn")) {
            std::lock_guard lock(mutex);
            commands.emplace_back(rest);
            response.status = 204;
        } else {
            response.status = 404;
        }
        return httplib::Server::HandlerResponse::Handled;
    }

    // Answered before its body is read: what it says it carries must be within the bound.
    bool SmallBody(const httplib::Request& request) const {
        const std::string length = request.get_header_value("Content-Length");
        return !request.has_header("Transfer-Encoding") && length.size() <= 6 &&
               std::all_of(length.begin(), length.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
               size_t(std::atoi(length.c_str())) <= limits.body;
    }

    void Stream(httplib::Response& response) {
        {
            std::lock_guard lock(mutex);
            if (clients >= limits.clients) {
                response.status = 503;
                response.set_content("Four pages already follow the guidance.", "text/plain");
                return;
            }
            ++clients;
        }
        auto sent = std::make_shared<uint64_t>(0);
        response.set_chunked_content_provider(
            "text/event-stream",
            [this, sent, sock = serving](size_t, httplib::DataSink& sink) {
                std::unique_lock lock(mutex);
                // A comment now and then tells a page on a quiet stream that the server is there;
                // a page gone is noticed within a second, and its place is free again.
                for (int32_t second = 0; second < 10; ++second) {
                    if (changed.wait_for(lock, std::chrono::seconds(1), [&] { return stopping || version != *sent; }))
                        break;
                    if (Gone(sock)) return false;
                }
                if (stopping) return false;
                const std::string event = version != *sent ? "data: " + state + "\n\n" : ": still here\n\n";
                *sent = version;
                lock.unlock();
                return sink.write(event.data(), event.size());
            },
            [this](bool) {
                std::lock_guard lock(mutex);
                --clients;
            });
    }

    void Stop() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
            // Wakes every connection's wait for bytes to read or room to write.
            for (socket_t sock : openSockets) shutdown(sock, RZ_SHUT_BOTH);
        }
        changed.notify_all();
        http.stop();
        if (listener.joinable()) listener.join();
    }
};

ShareServer::ShareServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

ShareServer::~ShareServer() { impl_->Stop(); }

std::unique_ptr<ShareServer> ShareServer::Start(std::string page, int32_t port, std::string& error,
                                                const ShareLimits& limits) {
    auto impl = std::make_unique<Impl>();
    impl->page = std::move(page);
    impl->limits = limits;
    Impl& server = *impl;
    server.http.new_task_queue = [&server] { return new Workers(server.limits.connections); };
    server.http.set_keep_alive_max_count(1);
    server.http.set_payload_max_length(limits.body);
    // The port is ours alone while we listen (no second listener beside us on it).
    server.http.set_socket_options([](socket_t sock) {
        int yes = 1;
#ifdef _WIN32
        setsockopt(sock, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes), sizeof yes);
#else
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
#endif
    });
    server.http.set_pre_routing_handler(
        [&server](const httplib::Request& request, httplib::Response& response) { return server.Answer(request, response); });
    const int32_t first = port ? port : kDefaultPort, last = port ? port : kDefaultPort + kPortsTried - 1;
    for (int32_t tried = first; tried <= last && !server.port; ++tried)
        if (server.http.bind_to_port("0.0.0.0", tried)) server.port = tried;
    if (!server.port) {
        error = port ? "port " + std::to_string(port) + " is taken"
                     : "ports " + std::to_string(first) + " to " + std::to_string(last) + " are taken";
        return nullptr;
    }
    server.listener = std::thread([&server] {
        server.http.listen_after_bind();
        server.ended = true;
    });
    // Stopping a server that has not begun to listen would leave it listening.
    while (!server.http.is_running() && !server.ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (server.ended) {
        server.listener.join();
        error = "the server did not start";
        return nullptr;
    }
    return std::unique_ptr<ShareServer>(new ShareServer(std::move(impl)));
}

int32_t ShareServer::Port() const { return impl_->port; }
const std::string& ShareServer::Token() const { return impl_->token; }

std::string ShareServer::Address(const std::string& host) const {
    return "http://" + host + ":" + std::to_string(impl_->port) + "/" + impl_->token + "/";
}

void ShareServer::Publish(std::string state) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->state = std::move(state);
        ++impl_->version;
    }
    impl_->changed.notify_all();
}

std::vector<Command> ShareServer::TakeCommands() {
    std::lock_guard lock(impl_->mutex);
    return std::exchange(impl_->commands, {});
}

int32_t ShareServer::Clients() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->clients;
}

std::string LanHost() {
    // Connecting a datagram socket sends nothing; it only picks the interface a packet to a
    // documentation address (TEST-NET-1) would leave by.
    std::string host = "127.0.0.1";
    const socket_t sock = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (sock == INVALID_SOCKET) return host;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(9);
    to.sin_addr.s_addr = htonl(0xC0000201);
    sockaddr_in me{};
    socklen_t length = sizeof me;
    char text[INET_ADDRSTRLEN] = {};
    if (connect(sock, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
        getsockname(sock, reinterpret_cast<sockaddr*>(&me), &length) == 0 &&
        inet_ntop(AF_INET, &me.sin_addr, text, sizeof text) && me.sin_addr.s_addr != 0)
        host = text;
    Close(sock);
    return host;
}

}  // namespace rz::share
