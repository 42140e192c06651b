#include "measure/GuidanceLog.h"

#include <cerrno>
#include <cstring>

namespace rz::measure {

namespace {

constexpr const char* kHeader =
    "time,source,dx,dy,px,median_dx,median_dy,spread,disc_x,disc_y,disc_r,state,screw,turns,"
    "r1_dx,r1_dy,r2_dx,r2_dy,r3_dx,r3_dy\n";

// A source names a file or a camera: quoted, with its quotes doubled, so a comma in it stays one field.
std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

}  // namespace

std::optional<std::string> GuidanceLog::Open(const std::string& path) {
    file_.reset(std::fopen(path.c_str(), "w"));
    if (!file_) return "Cannot write the log " + path + ": " + std::strerror(errno) + ".";
    if (std::fputs(kHeader, file_.get()) < 0 || std::fflush(file_.get()) != 0) {
        file_.reset();
        return "Cannot write the log " + path + ".";
    }
    return std::nullopt;
}

// Empty fields where there is no value: no reading, no steady offset, no instruction, not learned.
void GuidanceLog::Write(double time, std::string_view source, const Result& reading, const GuidanceSession& session) {
    if (!file_) return;
    std::FILE* f = file_.get();
    std::fprintf(f, "%.3f,%s,", time, Quoted(source).c_str());
    if (reading.Found()) std::fprintf(f, "%.3f,%.3f,%.3f,", reading.offset.dx, reading.offset.dy, reading.offset.px);
    else std::fputs(",,,", f);
    const SteadyOffset& steady = session.Steady();
    if (steady.Found())
        std::fprintf(f, "%.3f,%.3f,%.3f,%.2f,%.2f,%.2f,", steady.dx, steady.dy, steady.spread, steady.x, steady.y,
                     steady.r);
    else std::fputs(",,,,,,", f);
    std::fprintf(f, "%s,", std::string(StateName(session.State())).c_str());
    const Turn turn = session.Shown().turn;
    if (turn.screw) std::fprintf(f, "%d,%+.4f", turn.screw, turn.turns);
    else std::fputs(",", f);
    for (const auto& r : session.Learned())
        if (r) std::fprintf(f, ",%.4f,%.4f", r->x, r->y);
        else std::fputs(",,", f);
    std::fputc('\n', f);
    std::fflush(f);
}

}  // namespace rz::measure
