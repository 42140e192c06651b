// The phone page's server as someone else on the telescope field's network meets it: every
// request without the token, or for anything but the page, its events and its three commands,
// refused; requests bounded in size, lines and time; four pages at most; nothing listening
// once it is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

#include "RawClient.h"
#include "share/ShareServer.h"
#include "share/Token.h"

namespace rz::share {
namespace {

using namespace std::chrono_literals;
using test::Listening;
using test::RawClient;
using test::Request;
using test::StatusOf;

// Handed to the server at its start and looked for in answers, so a refusal can be told from a
// page served under another status.
constexpr char kPage[] = "<!doctype html><title>the page</title>";

// Port 0 leaves the choice of port to the server, so several can run at once; the tests ask Port()
// where to connect.
std::unique_ptr<ShareServer> StartServer(const ShareLimits& limits = {}) {
    std::string error;
    auto server = ShareServer::Start(kPage, 0, error, limits);
    EXPECT_TRUE(server) << error;
    return server;
}

// Each call opens a connection of its own and reads until the server closes it or 3 s pass, so it
// suits requests with a finite answer, not the events stream.
std::string Ask(const ShareServer& server, const std::string& request) {
    RawClient client(server.Port());
    EXPECT_TRUE(client.Send(request));
    return client.ReadAll(3s);
}

TEST(TokenTest, HasTwentyTwoCharactersOfAnAddressAndDiffersEachTime) {
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string token = NewToken();
        // 21 characters would carry 126 bits, two too few; 22 carry up to 132.
        EXPECT_EQ(token.size(), 22u);  // 128 bits, six a character
        EXPECT_TRUE(std::all_of(token.begin(), token.end(), [](char c) { return std::isalnum(c) || c == '-' || c == '_'; }));
        seen.insert(token);
    }
    // The set drops duplicates, so a single repeated token would leave fewer than 100.
    EXPECT_EQ(seen.size(), 100u);
}

TEST(TokenTest, OnlyTheSameCharactersMatch) {
    const std::string token = "abcdefghijklmnopqrstuv";
    // The near misses differ at the first character, at the last, or in length by one either way,
    // so a comparison that skips an end or stops at the shorter length gives a wrong result here.
    const struct {
        std::string given;
        bool same;
    } cases[] = {{token, true},           {"Abcdefghijklmnopqrstuv", false}, {"abcdefghijklmnopqrstuV", false},
                 {token.substr(0, 21), false}, {token + "w", false},          {"", false},
                 {std::string(22, 'a'), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(SameToken(c.given, token), c.same);
    }
}

// GoogleTest builds a new fixture object for each test, so each one starts with its own server,
// token, command queue and count of pages.
class ShareServerTest : public ::testing::Test {
protected:
    std::unique_ptr<ShareServer> server = StartServer();
    std::string T() const { return server->Token(); }
};

TEST_F(ShareServerTest, ServesThePageWithItsTokenAndNoCrossOriginHeaders) {
    // The Origin header makes this look like a script's request from another site. Without an
    // Access-Control header in the answer, a browser does not let that script read the page.
    const std::string answer = Ask(*server, Request("GET", "/" + T() + "/", "Origin: http://elsewhere.example\r\n"));
    EXPECT_EQ(StatusOf(answer), 200) << answer;
    EXPECT_NE(answer.find(kPage), std::string::npos);
    EXPECT_NE(answer.find("text/html"), std::string::npos);
    EXPECT_EQ(answer.find("Access-Control"), std::string::npos);
    EXPECT_NE(answer.find("Content-Security-Policy"), std::string::npos);
}

TEST_F(ShareServerTest, RefusesEveryRequestWithoutTheToken) {
    const std::string t = T();
    const std::string cases[] = {
        "/", "/index.html", "/events", "/done",                    // no token
        "/" + std::string(22, 'A') + "/",                           // a wrong one of its length
        "/" + t.substr(0, 21) + "/", "/" + t + "x/",                // one short, one long
        "/" + t.substr(1) + t[0] + "/",                             // its characters turned
        "/" + t,                                                    // the token without the page
        "/?token=" + t, "/x/" + t + "/",                            // the token elsewhere
        "/../" + t + "/", "/%2e%2e/" + t + "/events",               // a way round it
    };
    for (const std::string& target : cases) {
        SCOPED_TRACE(target);
        const std::string answer = Ask(*server, Request("GET", target));
        // 403 stands for a missing or wrong token, 404 for a right token with an unknown path; the
        // tests rely on that difference to tell which check refused.
        EXPECT_EQ(StatusOf(answer), 403) << answer;
        EXPECT_EQ(answer.find(kPage), std::string::npos);
    }
    // A well-formed command under a wrong token must be refused and also leave nothing in the
    // queue, which the status alone would not show.
    EXPECT_EQ(StatusOf(Ask(*server, Request("POST", "/" + std::string(22, 'A') + "/done", "Content-Length: 0\r\n"))), 403);
    EXPECT_TRUE(server->TakeCommands().empty());
}

TEST_F(ShareServerTest, ServesNothingButThePageItsEventsAndItsCommands) {
    const std::string t = "/" + T() + "/";
    // These carry the right token, so only the rest of the path can refuse them. They try plain
    // and percent-encoded steps upwards, absolute paths, and names close to those served.
    const std::string cases[] = {
        t + "../../../../etc/passwd", t + "..%2f..%2f..%2fetc%2fpasswd", t + "%2e%2e/%2e%2e/etc/passwd",
        t + "/etc/passwd", t + "%2fetc%2fpasswd", t + "index.html", t + "favicon.ico", t + "events/x",
        t + "done/../events", t + "C:%5cWindows%5cwin.ini",
    };
    for (const std::string& target : cases) {
        SCOPED_TRACE(target);
        const std::string answer = Ask(*server, Request("GET", target));
        EXPECT_EQ(StatusOf(answer), 404) << answer;
        // "root:" and "[fonts]" are text that the two system files asked for usually contain, so
        // finding either would mean a file's contents had been sent.
        EXPECT_EQ(answer.find("root:"), std::string::npos);
        EXPECT_EQ(answer.find("[fonts]"), std::string::npos);
    }
    // An absolute address in the request line names no file either.
    EXPECT_NE(StatusOf(Ask(*server, Request("GET", "http://127.0.0.1/etc/passwd"))), 200);
    // The same path without the token gives 403 and not 404: the token is judged before the path.
    EXPECT_EQ(StatusOf(Ask(*server, Request("GET", "/etc/passwd"))), 403);
}

TEST_F(ShareServerTest, ChangesTheStateOnlyByAPostOfACommand) {
    const std::string t = "/" + T() + "/";
    // A GET of a command's address is refused, so merely opening or preloading a link cannot run
    // the command.
    EXPECT_EQ(StatusOf(Ask(*server, Request("GET", t + "done"))), 404);
    EXPECT_EQ(StatusOf(Ask(*server, Request("OPTIONS", t + "done", "Origin: http://elsewhere.example\r\n"))), 404);
    EXPECT_EQ(StatusOf(Ask(*server, Request("POST", t + "cancel", "Content-Length: 0\r\n"))), 404);
    EXPECT_TRUE(server->TakeCommands().empty());
    for (const char* command : {"done", "repeat", "learn"})
        EXPECT_EQ(StatusOf(Ask(*server, Request("POST", t + command, "Content-Length: 0\r\n"))), 204) << command;
    // TakeCommands hands over the commands in the order they arrived and empties the queue, so the
    // second call finds nothing.
    EXPECT_EQ(server->TakeCommands(), (std::vector<Command>{"done", "repeat", "learn"}));
    EXPECT_TRUE(server->TakeCommands().empty());
}

TEST_F(ShareServerTest, SendsTheLatestStateToAPageAndEachNewOneAfter) {
    // Published before any page is connected: the server has to keep the state for a page that
    // joins later.
    server->Publish(R"({"state":"guiding"})");
    RawClient page(server->Port());
    page.Send(Request("GET", "/" + T() + "/events"));
    // The events answer stays open, so reading stops at the expected text; ReadAll would sit out
    // its full wait.
    std::string got = page.ReadUntil(R"(data: {"state":"guiding"})", 3s);
    EXPECT_EQ(StatusOf(got), 200) << got;
    EXPECT_NE(got.find("text/event-stream"), std::string::npos);
    EXPECT_NE(got.find(R"(data: {"state":"guiding"})"), std::string::npos);
    server->Publish(R"({"state":"collimated"})");
    // The client's buffer still holds the first state, so the second must have different text for
    // this wait to mean anything.
    got = page.ReadUntil(R"(data: {"state":"collimated"})", 3s);
    EXPECT_NE(got.find(R"(data: {"state":"collimated"})"), std::string::npos);
    EXPECT_EQ(server->Clients(), 1);
}

TEST_F(ShareServerTest, RefusesAFifthPageWhileFourFollow) {
    // Gives each new page something to receive at once. Reading "data: {}" then shows that its
    // stream has begun before the pages are counted.
    server->Publish("{}");
    std::vector<std::unique_ptr<RawClient>> pages;
    for (int i = 0; i < 4; ++i) {
        pages.push_back(std::make_unique<RawClient>(server->Port()));
        pages.back()->Send(Request("GET", "/" + T() + "/events"));
        EXPECT_EQ(StatusOf(pages.back()->ReadUntil("data: {}", 3s)), 200) << i;
    }
    EXPECT_EQ(server->Clients(), 4);
    EXPECT_EQ(StatusOf(Ask(*server, Request("GET", "/" + T() + "/events"))), 503);
    // The four may still be given the page and send their commands.
    EXPECT_EQ(StatusOf(Ask(*server, Request("POST", "/" + T() + "/done", "Content-Length: 0\r\n"))), 204);
    // Destroying the client closes its socket, but the server may notice only later, so the count
    // is polled for up to 10 s before another page tries the freed place.
    pages.pop_back();
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (server->Clients() == 4 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(50ms);
    RawClient fifth(server->Port());
    fifth.Send(Request("GET", "/" + T() + "/events"));
    EXPECT_EQ(StatusOf(fifth.ReadUntil("data: {}", 3s)), 200);
}

TEST(ShareServerBoundsTest, CutsOffRequestsBeyondTheirBounds) {
    ShareLimits limits;
    // Shortened so that a request still incomplete is given up well inside the 3 s each case
    // allows.
    limits.request = 1000ms;
    auto server = StartServer(limits);
    const std::string t = "/" + server->Token() + "/";
    struct Case {
        const char* what;
        std::string request;
    };
    // The two header cases are of like size but opposite shape: the flood is 2000 short lines,
    // 20,890 bytes together, while the other puts 20,000 characters in one line.
    std::string flood, longLine = "X-Long: " + std::string(20000, 'a') + "\r\n";
    for (int i = 0; i < 2000; ++i) flood += "X-" + std::to_string(i) + ": a\r\n";
    const Case cases[] = {
        {"a header flood", Request("GET", t, flood)},
        {"an oversized header", Request("GET", t, longLine)},
        {"an oversized address", Request("GET", t + std::string(20000, 'a'))},
        {"an oversized body", Request("POST", t + "done", "Content-Length: 100000\r\n") + std::string(100000, 'a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawClient client(server->Port());
        // The result of Send is ignored, because the server may close the connection while the
        // rest of an oversized request is still being written.
        client.Send(c.request);
        const auto started = std::chrono::steady_clock::now();
        const std::string answer = client.ReadAll(5s);
        // No exact status is asked for: a connection cut without an answer gives 0, which passes
        // as well as an error status does.
        EXPECT_NE(StatusOf(answer), 200) << answer.substr(0, 200);
        EXPECT_NE(StatusOf(answer), 204);
        // ReadAll would wait 5 s on a connection left open, so a time under 3 s shows that the
        // server closed it.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 3s) << "the connection is held";
    }
    // The oversized body was posted to a real command, which must not have been queued.
    EXPECT_TRUE(server->TakeCommands().empty());
    // And the server still serves the page.
    EXPECT_EQ(StatusOf(Ask(*server, Request("GET", t))), 200);
}

TEST(ShareServerBoundsTest, CutsOffASenderThatTricklesItsRequest) {
    ShareLimits limits;
    limits.request = 1000ms;
    auto server = StartServer(limits);
    RawClient slow(server->Port());
    // With a token of 22 characters this is 168 bytes, which at one byte per 100 ms would take
    // nearly 17 s against a limit of 1 s.
    const std::string request = Request("GET", "/" + server->Token() + "/", "X-Slow: " + std::string(100, 'a') + "\r\n");
    const auto started = std::chrono::steady_clock::now();
    // A byte every 100 ms: each arrives well within any wait for the next, the whole never does.
    size_t sent = 0;
    while (sent < request.size() && slow.Send(request.substr(sent, 1)) && !slow.ClosedWithin(100ms)) ++sent;
    // Bytes left over mean that the loop ended because a send failed or the connection closed, not
    // because the request was complete.
    EXPECT_LT(sent, request.size());
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2500ms);
}

TEST(ShareServerBoundsTest, RefusesConnectionsBeyondThoseItServes) {
    ShareLimits limits;
    limits.connections = 3;
    auto server = StartServer(limits);
    // Three idle connections hold the three workers; the fourth is answered at once.
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < 3; ++i) idle.push_back(std::make_unique<RawClient>(server->Port()));
    // Gives the server time to hand the three connections to its workers, so that the next one
    // finds none free.
    std::this_thread::sleep_for(200ms);
    RawClient extra(server->Port());
    extra.Send(Request("GET", "/" + server->Token() + "/"));
    EXPECT_EQ(StatusOf(extra.ReadAll(2s)), 503);
}

TEST(ShareServerLifeTest, ListensOnlyWhileItLivesAndClosesEveryConnectionWhenItGoes) {
    auto server = StartServer();
    // Kept aside because the port is still needed after the server is destroyed.
    const int32_t port = server->Port();
    EXPECT_TRUE(Listening(port));
    server->Publish("{}");
    RawClient page(port), trickling(port);
    page.Send(Request("GET", "/" + server->Token() + "/events"));
    // Waits until the stream is under way, so the server goes while one connection is being served
    // events and the other has sent half a request line.
    page.ReadUntil("data: {}", 3s);
    trickling.Send("GET /");
    const auto started = std::chrono::steady_clock::now();
    server.reset();
    // Destroying the server must break off both connections rather than wait for them to finish.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1500ms);
    EXPECT_TRUE(page.ClosedWithin(500ms));
    EXPECT_TRUE(trickling.ClosedWithin(500ms));
    EXPECT_FALSE(Listening(port));
}

TEST(ShareServerLifeTest, TakesTheGivenPortOrTheFirstFreeOneFromTheDefault) {
    auto first = StartServer();
    auto second = StartServer();
    // The first server still holds its port, so the search has to go on to a higher one.
    EXPECT_GT(second->Port(), first->Port());  // the next free one
    EXPECT_NE(first->Token(), second->Token());
    std::string error;
    // A port asked for by number is not replaced by another when taken: the start fails and says
    // why, unlike with port 0.
    EXPECT_FALSE(ShareServer::Start(kPage, first->Port(), error));
    EXPECT_EQ(error, "port " + std::to_string(first->Port()) + " is taken");
    // The host is given by the caller; the server adds its port and token, and the closing slash
    // that the page's address needs.
    EXPECT_EQ(first->Address("192.168.1.5"), "http://192.168.1.5:" + std::to_string(first->Port()) + "/" + first->Token() + "/");
}

}  // namespace
}  // namespace rz::share
