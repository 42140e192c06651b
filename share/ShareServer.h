#pragma once
// The server behind "Share to phone": one page and its stream of events on the local network,
// for whoever has the address with its token, and nothing else. Made when sharing is turned on
// and gone when it is turned off: while there is none, nothing listens and no thread runs.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rz::share {

// The first port tried when none is given, and how many after it.
inline constexpr int32_t kDefaultPort = 8720, kPortsTried = 20;

struct ShareLimits {
    int32_t clients = 4;         // pages following the event stream at once
    int32_t connections = 8;     // connections served at once, those streams among them
    size_t head = 8192;          // bytes of a request's line and headers
    int32_t headers = 32;        // header lines of a request
    size_t body = 64;            // bytes of a request's body: a command has none
    std::chrono::milliseconds request{5000};  // for a whole request to arrive
    std::chrono::milliseconds write{5000};    // for a page to take what is sent to it
};

// Requests a page sends: "done", "repeat", "learn".
using Command = std::string;

class ShareServer {
public:
    // Listens on every interface at port, or at the first free one from kDefaultPort where port
    // is 0. Null, with the reason in error, where it cannot.
    static std::unique_ptr<ShareServer> Start(std::string page, int32_t port, std::string& error,
                                              const ShareLimits& limits = {});
    // Closes every connection and stops listening before it returns.
    ~ShareServer();

    int32_t Port() const;
    const std::string& Token() const;
    // "http://HOST:PORT/TOKEN/": the page's address from another machine, host being how it
    // finds this one.
    std::string Address(const std::string& host) const;

    // The state every page is sent next (one line of JSON); a page that connects gets the latest.
    void Publish(std::string state);
    // The commands pages sent since the last call, oldest first.
    std::vector<Command> TakeCommands();
    // Pages following the event stream now.
    int32_t Clients() const;

    struct Impl;

private:
    explicit ShareServer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// This machine's address on the network its default route leads to, as a phone on the same
// network reaches it; "127.0.0.1" where there is none.
std::string LanHost();

}  // namespace rz::share
