// Share to phone in the Collimation window on the headless platform: a server only while it is
// checked and the window shown, the page's commands pressing the window's own buttons only while
// they may be pressed, and what a page is sent.
#include <gtest/gtest.h>

#include "DonutScreen.h"
#include "ProgramFixture.h"
#include "collimation/Opening.h"
#include "collimation/PhoneShare.h"
#include "tests/share/RawClient.h"

namespace {

using namespace std::chrono_literals;
using rz::share::test::RawClient;
using rz::share::test::Request;
using rz::share::test::Serves;
using rz::share::test::StatusOf;

// A bare --share gives port 0, yet an explicit --share=0 is a problem, as are an empty value,
// trailing letters and 65536, one past the largest port. --sharing only begins like the option, so
// it yields neither a port nor a problem.
TEST(PhoneShareOptions, ShareWithOrWithoutAPortAndSpeak) {
    const struct {
        std::string arg;
        std::optional<int32_t> port;
        bool problem;
    } rows[] = {{"--share", 0, false},     {"--share=8801", 8801, false}, {"--share=0", std::nullopt, true},
                {"--share=", std::nullopt, true}, {"--share=80a", std::nullopt, true},
                {"--share=65536", std::nullopt, true}, {"--sharing", std::nullopt, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arg);
        const CollimationOptions options = ParseCollimationOptions({row.arg});
        EXPECT_EQ(options.Share, row.port);
        EXPECT_EQ(!options.Problem.empty(), row.problem);
    }
    EXPECT_TRUE(ParseCollimationOptions({"--speak"}).Speak);
    EXPECT_FALSE(ParseCollimationOptions({}).Speak);
    EXPECT_TRUE(ParseOptions({"--share=8801"}).Measure) << "sharing opens the window";
}

// Each test gets a Program of its own, started with --measure so that the window is there before
// the test body runs. Sharing starts off; a test turns it on through Check before it uses Port,
// Token or Post.
struct SharedWindow : ::testing::Test {
    Program program{kScreenWidth, kScreenHeight, {}, ParseOptions({"--measure"})};
    // The box gets its new state first and the click handler is called after, so the handler finds
    // the state it has to act on.
    void Check(bool on) {
        CollimationForm->cbShare->SetChecked(on);
        CollimationForm->cbShareClick(CollimationForm->cbShare);
    }
    // The search starts at the last character but one, which passes over a slash that ends the
    // address and finds the one before the token. With an empty address rfind finds nothing, npos
    // + 1 wraps to 0 and the token is empty.
    std::string Token() const {
        const std::string& address = CollimationForm->Sharing().Address();
        return address.substr(address.rfind('/', address.size() - 2) + 1, 22);
    }
    // The last colon stands before the port, and atoi stops at the first character that is no
    // digit: ":8801/" gives 8801.
    int32_t Port() const {
        const std::string& address = CollimationForm->Sharing().Address();
        return std::atoi(address.c_str() + address.rfind(':') + 1);
    }
    // The 204 says that the request was taken, not that a button was pressed: "done" gets it even
    // while Done is disabled. The reply comes without the platform's clock moving, so callers
    // advance the clock before they look at the window.
    void Post(const std::string& command) {
        RawClient client(Port());
        client.Send(Request("POST", "/" + Token() + "/" + command, "Content-Length: 0\r\n"));
        EXPECT_EQ(StatusOf(client.ReadAll(2s)), 204);
    }
};

TEST_F(SharedWindow, ListensOnlyWhileCheckedAndTheWindowShown) {
    ASSERT_NE(CollimationForm, nullptr);
    EXPECT_FALSE(CollimationForm->Sharing().On());
    Check(true);
    ASSERT_TRUE(CollimationForm->Sharing().On());
    // Kept as copies, since both are tried again after sharing has stopped.
    const int32_t port = Port();
    const std::string token = Token();
    EXPECT_TRUE(Serves(port, token));
    EXPECT_NE(CollimationForm->lblShare->Caption().find(token), std::string::npos) << "the address is shown";
    Check(false);
    EXPECT_FALSE(Serves(port, token));
    EXPECT_EQ(CollimationForm->lblShare->Caption(), "");

    Check(true);
    const int32_t again = Port();
    const std::string another = Token();
    EXPECT_NE(another, token) << "a new token each time sharing starts";
    EXPECT_TRUE(Serves(again, another));
    // Closing has to stop the server without the box being clicked, and leave the box unchecked.
    CollimationForm->Close();
    EXPECT_FALSE(Serves(again, another));
    EXPECT_FALSE(CollimationForm->cbShare->Checked());
}

TEST_F(SharedWindow, ThePagesButtonsAreTheWindowsWhileTheyMayBePressed) {
    program.platform.Screen = ScreenWithDonut(AreaRead(), Truth(1.4, 0.9));
    Check(true);
    program.platform.Advance(2500);
    // The caption to compare with after the two refused commands: had either acted, the guide
    // could have moved on.
    const std::string measuring = CollimationForm->lblGuide->Caption();
    ASSERT_FALSE(CollimationForm->btnDone->Enabled());
    Post("done");  // nothing asked for: the window's Done cannot be pressed, nor the page's
    Post("repeat");
    program.platform.Advance(100);
    EXPECT_EQ(CollimationForm->lblGuide->Caption(), measuring);
    Post("learn");
    program.platform.Advance(100);
    EXPECT_TRUE(CollimationForm->btnCancel->Enabled()) << "Learn screws was pressed";
    // Held for a steady reading (of frames of their own, as the seeing moves the shadow), then the
    // first learning turn: the page's Done takes it.
    for (int tick = 0; tick < 30; ++tick) {
        // The first value alternates between 1.35 on even ticks and 1.45 on odd ones, so it stays
        // around 1.4 over the 3 seconds.
        program.platform.Screen = ScreenWithDonut(AreaRead(), Truth(1.4 + (tick % 2 ? 0.05 : -0.05), 0.9));
        program.platform.Advance(100);
    }
    ASSERT_TRUE(CollimationForm->btnDone->Enabled()) << CollimationForm->lblGuide->Caption();
    Post("done");
    program.platform.Advance(100);
    EXPECT_FALSE(CollimationForm->btnDone->Enabled()) << "Done was pressed";
}

TEST_F(SharedWindow, APageIsSentTheStateTwiceASecond) {
    Check(true);
    RawClient page(Port());
    page.Send(Request("GET", "/" + Token() + "/events"));
    // The response's headers are awaited before time moves, so the page is connected when the next
    // state goes out.
    page.ReadUntil("\r\n\r\n", 2s);
    program.platform.Advance(1000);
    const std::string got = page.ReadUntil("\"strokes\"", 2s);
    EXPECT_NE(got.find("data: {\"state\":\"no star\""), std::string::npos) << got.substr(0, 300);
    EXPECT_NE(got.find("\"enabled\":{\"done\":false,\"repeat\":"), std::string::npos);
}

TEST(PhoneState, CarriesTheViewThePictureAndTheDrawingInTheBox) {
    ShownPicture shown;
    shown.Pixels = {2, 1, {0x101010, 0x202020}};
    shown.At = {10, 20};
    shown.Scale = 2;
    shown.Origin = {5, 5};
    rz::measure::Drawing drawing;
    // The radius is scaled but not shifted, 3 * 2 = 6, and the colour is written in decimal,
    // 0xFF0000 as 16711680.
    drawing.circles.push_back({{6, 5}, 3, 0xFF0000});
    // The quotes in the instruction must come out escaped, or they would end the JSON string
    // early. The turn of -0.125 lies midway between two hundredths and is expected as -0.12.
    const std::string state = PhoneState({.state = "guiding", .instruction = "Turn \"2\"", .offset = "Offset 1.4 px",
                                          .turn = {2, -0.125}, .done = true, .repeat = true, .learn = true},
                                         shown, drawing);
    EXPECT_NE(state.find(R"("state":"guiding","instruction":"Turn \"2\"","offset":"Offset 1.4 px")"), std::string::npos);
    EXPECT_NE(state.find(R"("screw":2,"turns":-0.12)"), std::string::npos);
    EXPECT_NE(state.find(R"("picture":{"x":10,"y":20,"png":"iVBORw0KGgo)"), std::string::npos);
    // The frame's pixel (6, 5) lands at 10 + (6 - 5 + 0.5) * 2 - 0.5, 20 + 0.5: the window draws it there too.
    EXPECT_NE(state.find(R"("circles":[{"x":12.50,"y":20.50,"r":6.00,"colour":16711680}])"), std::string::npos) << state;
    // A line break would end the event's data line and cut the JSON in two.
    EXPECT_EQ(state.find('\n'), std::string::npos) << "one line of an event";
}

}  // namespace

// Speak with the system's voice: on, or off with the window saying why (on a machine without a
// sound device, as the test machines are).
TEST_F(SharedWindow, SpeakIsOnOrTheWindowSaysWhyNot) {
    CollimationForm->cbSpeak->SetChecked(true);
    CollimationForm->cbSpeakClick(CollimationForm->cbSpeak);
    const std::string said = CollimationForm->lblLog->Caption();
    // Which branch runs depends on the machine: the box stays checked only where speaking could
    // start, and then the log line must be empty.
    if (CollimationForm->cbSpeak->Checked()) EXPECT_EQ(said, "");
    else EXPECT_NE(said.find("nothing is spoken"), std::string::npos) << said;
    CollimationForm->cbSpeak->SetChecked(false);
    CollimationForm->cbSpeakClick(CollimationForm->cbSpeak);
    EXPECT_FALSE(CollimationForm->cbSpeak->Checked());
}
