// The guided collimation against simulated telescopes: a user who turns screws by up to a quarter
// more or less than asked and puts the star back roughly where it was, seeing, lost frames, turned
// and mirrored cameras, a weak screw, a stuck one, a camera turned in the middle of a session.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "measure/Guidance.h"
#include "measure/GuidanceLog.h"
#include "measure/Steady.h"
#include "tests/measure/SimulatedTelescope.h"
#include "tests/measure/TempPath.h"

namespace {

using rz::measure::GuidanceSession;
using rz::measure::GuidanceState;
using rz::measure::Prompt;
using rz::measure::Vec2;
using rz::test::SimulatedTelescope;
using rz::test::SimulatedUser;
using rz::test::TelescopeParams;

constexpr double kFrame = 0.1;     // ten readings a second
constexpr double kReaction = 1.0;  // the user acts a second after a new prompt

bool Learning(const std::string& prompt) { return prompt.find("bring the star back to where it was") != std::string::npos; }

bool SamePrompt(const Prompt& a, const Prompt& b) {
    const bool sameToward = a.toward.has_value() == b.toward.has_value() &&
                            (!a.toward || (a.toward->x == b.toward->x && a.toward->y == b.toward->y));
    return a.text == b.text && a.turn.screw == b.turn.screw && a.turn.turns == b.turn.turns && sameToward;
}

// A session fed ten readings a second from a simulated telescope, its user acting on each new
// prompt. Checks on every reading that no instruction shows while waiting and none asks for more
// than a turn.
struct Drive {
    Drive(const TelescopeParams& params, uint32_t userSeed, double placeError = 0.05)
        : telescope(params), user(userSeed, 0.25, placeError) {}

    // Until `done` holds or `seconds` have passed; whether `done` held.
    template <class Done>
    bool Until(Done done, double seconds = 400) {
        for (const double end = time + seconds; time < end; time += kFrame) {
            reading = telescope.Reading();
            session.Add(time, reading);
            const Prompt& shown = session.Shown();
            if (session.State() == GuidanceState::Waiting) {
                EXPECT_EQ(shown.turn.screw, 0) << shown.text;
            }
            EXPECT_LE(std::abs(shown.turn.turns), 1.0) << shown.text;
            if (!SamePrompt(shown, last)) {
                // Eighths of a turn; a sixteenth only below an eighth.
                const double turns = std::abs(shown.turn.turns);
                EXPECT_TRUE(turns == 0.0625 || std::fmod(turns, 0.125) == 0) << shown.text;
                last = shown;
                actAt = time + kReaction;
                prompts.push_back(shown.text);
                if (shown.toward) towards.push_back({*shown.toward, telescope.Star(), session.State()});
            } else if (actAt && time >= *actAt) {
                actAt.reset();
                if (user.Act(shown, telescope)) session.Done(time);
            }
            if (done()) return true;
        }
        return false;
    }
    bool UntilCollimated() {
        return Until([&] { return session.State() == GuidanceState::Collimated; });
    }
    bool Said(const std::string& text) const {
        for (const std::string& p : prompts)
            if (p.find(text) != std::string::npos) return true;
        return false;
    }

    SimulatedTelescope telescope;
    SimulatedUser user;
    GuidanceSession session;
    double time = 0;
    rz::measure::Result reading;  // the latest given to the session
    Prompt last;
    std::optional<double> actAt;
    std::vector<std::string> prompts;
    struct Toward {
        Vec2 toward, star;
        GuidanceState state;
    };
    std::vector<Toward> towards;
};

TelescopeParams Telescope(const char* name, Vec2 base) {
    TelescopeParams p;
    p.name = name;
    p.base = base;
    return p;
}

std::vector<TelescopeParams> Telescopes() {
    std::vector<TelescopeParams> all;
    all.push_back(Telescope("plain, 3 px off", {3, 0}));
    TelescopeParams p = Telescope("camera turned 37 degrees", {2, -4});
    p.cameraDeg = 37;
    all.push_back(p);
    p = Telescope("mirrored, turned 200 degrees", {-4, 3});
    p.mirrored = true;
    p.cameraDeg = 200;
    all.push_back(p);
    p = Telescope("screw 2 weak (3 px a turn)", {4, 3});
    p.strength = {8, 3, 8};
    all.push_back(p);
    p = Telescope("strong screws (14 px a turn)", {-3, -5});
    p.strength = {14, 14, 14};
    all.push_back(p);
    p = Telescope("uneven screws (5, 9, 12 px a turn)", {0, 6});
    p.strength = {5, 9, 12};
    all.push_back(p);
    p = Telescope("screws pushing 20 degrees askew", {-5, -1});
    p.screwDeg = {-70, 45, 170};
    all.push_back(p);
    p = Telescope("poor seeing (0.3 px a reading)", {3.5, 3.5});
    p.seeing = 0.3;
    p.lostShare = 0.2;
    all.push_back(p);
    p = Telescope("star shaken far at each turn", {-2, 4.5});
    p.shake = 0.5;
    all.push_back(p);
    p = Telescope("off-axis offset changes across the field", {5, -2});
    p.fieldSlope = 0.03;
    p.mirrored = true;
    all.push_back(p);
    return all;
}

TEST(GuidanceSession, SimulatedTelescopesReachCollimation) {
    std::string table = "telescope | start px | seed | prompts shown | instructions after learning | end px (true)\n";
    int32_t twoSteps = 0;
    for (const TelescopeParams& t : Telescopes())
        for (uint32_t seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(t.name + " seed " + std::to_string(seed));
            TelescopeParams params = t;
            params.seed = seed;
            Drive drive(params, seed * 7);
            const double start = rz::measure::Length(drive.telescope.Offset());
            ASSERT_GE(start, 3);
            ASSERT_LE(start, 6.5);
            ASSERT_TRUE(drive.session.Learn());
            const bool reached = drive.UntilCollimated();
            const size_t promptsShown = drive.prompts.size();
            // A plan of two screws is said as its two steps: a second step only right after a first
            // (a first step that went against what was learned is followed by a new plan).
            std::string previous;
            for (const std::string& prompt : drive.prompts) {
                if (prompt.find("Turn screw") == std::string::npos || Learning(prompt)) continue;
                if (prompt.find("Step 2 of 2: ") != std::string::npos) {
                    ++twoSteps;
                    EXPECT_NE(previous.find("Step 1 of 2: "), std::string::npos) << prompt;
                }
                previous = prompt;
            }
            EXPECT_TRUE(reached);
            EXPECT_LE(drive.session.Instructions(), 8);
            const double end = rz::measure::Length(drive.telescope.Offset());
            // The steady median is within the goal; the truth within the median's own scatter of it.
            EXPECT_LT(end, 0.65);
            char row[200];
            std::snprintf(row, sizeof row, "%s | %.1f | %u | %zu | %d | %.2f\n", t.name.c_str(), start, seed,
                          promptsShown, drive.session.Instructions(), end);
            table += row;
            // Still collimated ten seconds on: it keeps measuring.
            drive.Until([] { return false; }, 10);
            EXPECT_EQ(drive.session.State(), GuidanceState::Collimated);
        }
    std::printf("%s", table.c_str());
    EXPECT_GT(twoSteps, 0);
}

TEST(GuidanceSession, LearningAsksForALargerTurnWhereTheShadowDidNotMove) {
    // An eighth of screw 2 moves the shadow 0.2 px, within the noise of two steady offsets.
    TelescopeParams p = Telescope("weak screw 2", {4, 3});
    p.strength = {8, 1.6, 8};
    Drive drive(p, 3);
    ASSERT_TRUE(drive.session.Learn());
    ASSERT_TRUE(drive.Until([&] { return drive.session.State() == GuidanceState::Guiding; }));
    EXPECT_TRUE(drive.Said("The shadow did not move. Turn screw 2 by 1/4 turn clockwise, bring the star back to where "
                           "it was, then press Done"));
    for (int32_t screw = 1; screw <= 3; ++screw) {
        SCOPED_TRACE(screw);
        const auto learned = drive.session.Learned()[size_t(screw - 1)];
        ASSERT_TRUE(learned.has_value());
        const Vec2 truth = drive.telescope.Response(screw);
        // The user turned up to a quarter more or less than asked.
        EXPECT_NEAR(rz::measure::Length(*learned) / rz::measure::Length(truth), 1, 0.3);
        const double cosine = (learned->x * truth.x + learned->y * truth.y) / rz::measure::Length(*learned) /
                              rz::measure::Length(truth);
        EXPECT_GT(cosine, std::cos(15 * 3.14159265 / 180));
    }
    EXPECT_FALSE(drive.session.Stuck()[1]);
}

TEST(GuidanceSession, StuckScrewIsNamedAfterLearningAndTheOtherTwoCollimate) {
    TelescopeParams p = Telescope("screw 3 stuck", {-3, 4});
    p.strength = {8, 8, 0};
    Drive drive(p, 5);
    ASSERT_TRUE(drive.session.Learn());
    ASSERT_TRUE(drive.Until([&] { return drive.session.State() == GuidanceState::Guiding; }));
    EXPECT_TRUE(drive.session.Stuck()[2]);
    EXPECT_FALSE(drive.session.Learned()[2].has_value());
    const std::string& text = drive.session.Shown().text;
    EXPECT_EQ(text.rfind("Screw 3 did not move the shadow: it may be stuck. ", 0), 0u) << text;
    EXPECT_NE(text.find("Turn screw "), std::string::npos) << text;
    EXPECT_TRUE(drive.UntilCollimated());
    EXPECT_LE(drive.session.Instructions(), 8);
}

TEST(GuidanceSession, CameraTurnedMidSessionIsCaughtAndLearningAgainCollimates) {
    Drive drive(Telescope("camera turned later", {5, 3}), 11);
    ASSERT_TRUE(drive.session.Learn());
    ASSERT_TRUE(drive.Until([&] { return drive.session.State() == GuidanceState::Guiding; }));
    drive.telescope.TurnCamera(90);
    const int32_t before = drive.session.Instructions();
    ASSERT_TRUE(drive.Until([&] { return drive.session.State() == GuidanceState::Measuring; }));
    EXPECT_EQ(drive.session.Shown().text,
              "The screws no longer respond as learned (was the camera turned, or does a screw slip?): press Learn "
              "screws to learn them again");
    // Two turns that went the wrong way, the second caught: no more instructions than that.
    EXPECT_LE(drive.session.Instructions() - before, 2);
    ASSERT_TRUE(drive.session.Learn());
    EXPECT_TRUE(drive.UntilCollimated());
    EXPECT_LE(drive.session.Instructions(), 8);
}

TEST(GuidanceSession, StarNotBackIsShownTheWayBeforeTheTurnIsJudged) {
    // A user who puts the star back only within a quarter of the radius.
    Drive drive(Telescope("careless user", {4, -3}), 2, 0.25);
    ASSERT_TRUE(drive.session.Learn());
    ASSERT_TRUE(drive.UntilCollimated());
    ASSERT_FALSE(drive.towards.empty());
    const Vec2 place{200, 200};  // where the star stood when learning began
    for (const auto& t : drive.towards) {
        EXPECT_EQ(t.state, GuidanceState::Waiting);
        EXPECT_NEAR(t.toward.x, place.x - t.star.x, 1e-9);
        EXPECT_NEAR(t.toward.y, place.y - t.star.y, 1e-9);
        EXPECT_GT(rz::measure::Length(t.toward), 0.1 * drive.telescope.Radius());
    }
}

rz::measure::Result Found(Vec2 offset, Vec2 star) {
    rz::measure::Result r;
    r.reason = rz::measure::Reason::None;
    r.outer = {star.x, star.y, 60, 0, 0};
    r.offset.dx = offset.x;
    r.offset.dy = offset.y;
    return r;
}

TEST(GuidanceSession, AStarBeingMovedBackStandsNowhereUntilItIsStill) {
    GuidanceSession session;
    ASSERT_TRUE(session.Learn());
    double t = 0;
    // Each a frame of its own: the seeing moves dx by a hundredth either way.
    int32_t frame = 0;
    auto feed = [&](int32_t readings, Vec2 offset, Vec2 star) {
        for (int32_t i = 0; i < readings; ++i)
            session.Add(t += kFrame, Found({offset.x + (++frame % 2 ? 0.01 : -0.01), offset.y}, star));
    };
    feed(21, {3, 0}, {100, 100});  // two seconds from the first reading
    ASSERT_EQ(session.Shown().turn.screw, 1);
    // Turned, but the star left 14 px (a quarter of the radius) away.
    session.Done(t);
    feed(20, {3, -1}, {114, 100});
    ASSERT_TRUE(session.Shown().toward.has_value());
    EXPECT_EQ(session.State(), GuidanceState::Waiting);
    EXPECT_NEAR(session.Shown().toward->x, -14, 1e-9);
    EXPECT_NEAR(session.Shown().toward->y, 0, 1e-9);
    // Moved back after a second: while half the readings stand at each place, the median would put
    // the star halfway, 7 px off, and ask for a move it no longer needs.
    const Prompt asked = session.Shown();
    feed(10, {3, -1}, {114, 100});
    feed(10, {3, -1}, {100, 100});
    EXPECT_TRUE(SamePrompt(session.Shown(), asked)) << session.Shown().text;
    feed(1, {3, -1}, {100, 100});
    EXPECT_EQ(session.Shown().turn.screw, 2) << session.Shown().text;
    ASSERT_TRUE(session.Learned()[0].has_value());
    EXPECT_NEAR(session.Learned()[0]->y, -8, 1e-9);
}

TEST(GuidanceSession, RepeatCancelAndGrowingAgain) {
    Drive drive(Telescope("plain", {3, 2}), 4);
    ASSERT_TRUE(drive.session.Learn());
    // Screw 1 learned; screw 2 asked for.
    ASSERT_TRUE(drive.Until([&] { return drive.session.Shown().turn.screw == 2; }));
    ASSERT_TRUE(drive.session.Learned()[0].has_value());
    // The user turns screw 2 and presses Done, then repeats the step: the turn made is left out and
    // screw 2 is asked for again from a new steady reading.
    drive.user.Act(drive.session.Shown(), drive.telescope);
    drive.session.Done(drive.time);
    EXPECT_EQ(drive.session.State(), GuidanceState::Waiting);
    drive.session.Repeat(drive.time);
    EXPECT_EQ(drive.session.State(), GuidanceState::Learning);
    EXPECT_EQ(drive.session.Shown().turn.screw, 0);
    drive.last = drive.session.Shown();
    drive.actAt.reset();
    ASSERT_TRUE(drive.Until([&] { return drive.session.Shown().turn.screw != 0; }, 3));
    EXPECT_EQ(drive.session.Shown().turn.screw, 2);
    EXPECT_FALSE(drive.session.Learned()[1].has_value());

    // Cancelled: no prompt, and screw 1 stays learned.
    drive.session.Cancel();
    EXPECT_EQ(drive.session.State(), GuidanceState::Measuring);
    EXPECT_TRUE(drive.session.Shown().text.empty());
    EXPECT_TRUE(drive.session.Learned()[0].has_value());
    EXPECT_FALSE(drive.session.Guide());  // one screw is not enough

    ASSERT_TRUE(drive.session.Learn());
    ASSERT_TRUE(drive.UntilCollimated());
    EXPECT_EQ(drive.session.Shown().text.rfind("Collimated: 0.", 0), 0u) << drive.session.Shown().text;
    // Knocked: it says so and guides again.
    drive.telescope.TurnScrew(1, 0.3);
    drive.telescope.MoveStar({0, 0});
    ASSERT_TRUE(drive.Until([&] { return drive.session.State() == GuidanceState::Guiding; }, 10));
    EXPECT_EQ(drive.session.Shown().text.rfind("The offset grew again: ", 0), 0u) << drive.session.Shown().text;
}

// For readings of a Gaussian scatter `sigma` along each axis: the median distance from their centre
// is 1.1774 sigma; the median of n of them lies sqrt(pi / 2) sigma / sqrt(n) off along each axis,
// sqrt(2) times that in the plane.
constexpr double kMedianDistancePerSigma = 1.1774100225154747;
double MedianSpread(double sigma, double n) { return std::sqrt(3.14159265358979 / 2) * std::sqrt(2.0) * sigma / std::sqrt(n); }

TEST(GuidanceSession, NoStarAndASteadyReadingOnlyAfterTwoFullSeconds) {
    GuidanceSession session;
    rz::measure::Result lost;
    for (int i = 0; i < 5; ++i) session.Add(i * kFrame, lost);
    EXPECT_EQ(session.State(), GuidanceState::NoStar);
    EXPECT_EQ(rz::measure::StateName(session.State()), "no star");

    rz::measure::SteadyReadings readings;
    rz::measure::Result found;
    found.reason = rz::measure::Reason::None;
    found.outer = {100, 80, 40, 0, 0};
    found.offset.dx = 9;
    // Old readings far off, then Clear: two full seconds of new ones make a steady reading.
    for (int i = 0; i < 30; ++i) readings.Add(i * kFrame, found);
    readings.Clear(3.0);
    for (int i = 1; i <= 20; ++i) {
        found.offset.dx = 2 + (i % 2 ? 0.5 : -0.5);
        readings.Add(3.0 + i * kFrame, found);
        EXPECT_EQ(readings.Steady(1.0), i == 20) << i;
    }
    const rz::measure::SteadyOffset s = readings.Recent();
    EXPECT_NEAR(s.dx, 2, 1e-9);
    EXPECT_NEAR(s.spread, MedianSpread(0.5 / kMedianDistancePerSigma, 20), 1e-6);
    EXPECT_NEAR(s.x, 100, 1e-9);
    EXPECT_NEAR(s.r, 40, 1e-9);
    EXPECT_FALSE(readings.Steady(s.spread));  // a spread at the limit is not steady
    // Readings older than two seconds leave; with the star lost in more than half, nothing is steady.
    for (int i = 21; i <= 31; ++i) readings.Add(3.0 + i * kFrame, lost);
    EXPECT_FALSE(readings.Recent().Found());
    EXPECT_FALSE(readings.Steady(1.0));
}

// Two seconds hold one frame of a camera that gives one every two seconds, and twenty of a screen
// that shows the same frame for a while: neither says how far the seeing moves the offset.
TEST(GuidanceSession, ASteadyReadingNeedsEightFramesHoweverSlowTheSource) {
    auto frame = [](int32_t i, double sigma = 0) {
        rz::measure::Result r;
        r.reason = rz::measure::Reason::None;
        r.outer = {100, 80, 40, 0, 0};
        r.offset.dx = 2 + (i % 2 ? 0.5 : -0.5);
        r.sigma = sigma;
        return r;
    };
    {
        SCOPED_TRACE("a frame every two seconds");
        rz::measure::SteadyReadings guidance(rz::measure::kMinSteadyReadings), shown;
        guidance.Clear(0);
        for (int32_t i = 1; i <= 8; ++i) {
            guidance.Add(2.0 * i, frame(i));
            shown.Add(2.0 * i, frame(i));
            EXPECT_EQ(guidance.Steady(1.0), i == 8) << i;
            EXPECT_EQ(guidance.FramesMissing(), size_t(8 - i)) << i;
            EXPECT_EQ(guidance.Recent().frames, size_t(i));
        }
        EXPECT_NEAR(guidance.Recent().spread, MedianSpread(0.5 / kMedianDistancePerSigma, 8), 1e-6);
        // The window's figures keep only what is fresh: the latest frame, its spread its own sigma's.
        EXPECT_EQ(shown.Recent().frames, 1u);
        EXPECT_EQ(shown.Recent().spread, 0);
    }
    {
        SCOPED_TRACE("one frame read again and again");
        rz::measure::SteadyReadings guidance(rz::measure::kMinSteadyReadings);
        guidance.Clear(0);
        for (int32_t i = 1; i <= 30; ++i) guidance.Add(i * kFrame, frame(1, 0.2));
        EXPECT_FALSE(guidance.Steady(1.0));
        EXPECT_EQ(guidance.FramesMissing(), 7u);
        EXPECT_EQ(guidance.Recent().frames, 1u);
        EXPECT_NEAR(guidance.Recent().spread, MedianSpread(0.2, 1), 1e-9) << "no spread 0.0 px from one frame";
    }
    {
        SCOPED_TRACE("frames whose own sigma is larger than their scatter");
        rz::measure::SteadyReadings guidance(rz::measure::kMinSteadyReadings);
        guidance.Clear(0);
        for (int32_t i = 1; i <= 20; ++i) {
            rz::measure::Result r = frame(i, 0.8);
            r.offset.dx = 2 + (i % 2 ? 0.01 : -0.01);
            guidance.Add(i * kFrame, r);
        }
        EXPECT_NEAR(guidance.Recent().spread, MedianSpread(0.8, 20), 1e-9);
    }
}

// The first learning turn forgotten, with a frame every two seconds and seeing of 0.3 px: the Done is
// not taken as what screw 1 does, and the larger turn is asked for.
TEST(GuidanceSession, AForgottenLearningTurnIsAskedAgainLarger) {
    TelescopeParams p = Telescope("slow camera", {3, 2});
    p.seeing = 0.3;
    SimulatedTelescope telescope(p);
    GuidanceSession session;
    ASSERT_TRUE(session.Learn());
    double t = 0;
    auto until = [&](auto done) {
        for (const double end = t + 120; t < end; t += 2)
            if (session.Add(t, telescope.Reading()), done()) return true;
        return false;
    };
    ASSERT_TRUE(until([&] { return session.TurnAsked(); }));
    ASSERT_EQ(session.Shown().turn.screw, 1);
    session.Done(t);
    ASSERT_TRUE(until([&] { return session.TurnAsked(); }));
    EXPECT_EQ(session.Shown().text,
              "The shadow did not move. Turn screw 1 by 1/4 turn clockwise, bring the star back to where it was, then "
              "press Done");
    EXPECT_FALSE(session.Learned()[0].has_value());
}

std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (char c : line) {
        if (c == '"') quoted = !quoted;
        else if (c == ',' && !quoted) fields.emplace_back();
        else fields.back() += c;
    }
    return fields;
}

TEST(GuidanceLog, OneFlushedLineAReading) {
    const std::string path = rz::test::TempPath("guidance.csv");
    rz::measure::GuidanceLog log;
    ASSERT_EQ(log.Open(path), std::nullopt);
    Drive drive(Telescope("logged", {3, 1}), 9);
    ASSERT_TRUE(drive.session.Learn());
    int32_t written = 0;
    ASSERT_TRUE(drive.Until([&] {
        log.Write(drive.time, "folder \"a,b\"", drive.reading, drive.session);
        ++written;
        // Read back while the log is open: every line is on disk as soon as it is written.
        if (written == 5) {
            EXPECT_EQ(Lines(path).size(), 6u);
        }
        return drive.session.State() == GuidanceState::Guiding;
    }));
    const std::vector<std::string> lines = Lines(path);
    ASSERT_EQ(lines.size(), size_t(written) + 1);
    EXPECT_EQ(lines[0], "time,source,dx,dy,px,median_dx,median_dy,spread,disc_x,disc_y,disc_r,state,screw,turns,"
                        "r1_dx,r1_dy,r2_dx,r2_dy,r3_dx,r3_dy");
    std::set<std::string> states;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = Fields(lines[i]);
        ASSERT_EQ(f.size(), 20u) << lines[i];
        EXPECT_EQ(f[1], "folder a,b");
        states.insert(f[11]);
        if (f[11] == "learning" && !f[12].empty()) {
            EXPECT_TRUE(f[13] == "+0.1250" || f[13] == "+0.2500") << lines[i];
        }
    }
    EXPECT_TRUE(states.count("learning"));
    EXPECT_TRUE(states.count("waiting"));
    // The last line: guiding, an instruction, and all three responses learned.
    const std::vector<std::string> last = Fields(lines.back());
    EXPECT_EQ(last[11], "guiding");
    EXPECT_FALSE(last[12].empty());
    for (size_t i = 14; i < 20; ++i) EXPECT_FALSE(last[i].empty()) << i;
    std::remove(path.c_str());
}

TEST(GuidanceLog, RefusesAPathItCannotWrite) {
    rz::measure::GuidanceLog log;
    const auto why = log.Open(rz::test::TempPath("no such folder") + "/guidance.csv");
    ASSERT_TRUE(why.has_value());
    EXPECT_EQ(why->rfind("Cannot write the log ", 0), 0u) << *why;
    EXPECT_NE(why->find("No such file or directory"), std::string::npos) << *why;
    EXPECT_FALSE(log.IsOpen());
}

}  // namespace
