/*
 * Runs the command line: parses the arguments, then either hands a watched folder to StreamFrames
 * or measures the given files one after another, writing one line for each that can be read.
 * Results go to out and complaints to err. The file run returns 0 when each file was read and
 * showed a star, 1 when some frame showed none, and 2 for bad arguments or a file that could not
 * be read or written; the worst outcome stands.
 */
#include "measure/tool/MeasureTool.h"

#include <charconv>
#include <climits>
#include <fstream>
#include <optional>

#include "measure/Measure.h"
#include "measure/tool/Annotate.h"
#include "measure/tool/Picture.h"
#include "measure/tool/Report.h"
#include "measure/tool/Stream.h"
#include "sources/Folder.h"

namespace rz::measure {
namespace {

constexpr const char* kUsage =
    "usage: reruzere-measure [--json] [--markers P] [--annotate OUT.png] FILE...\n"
    "       reruzere-measure [--json] [--markers P] --watch DIR [--count N]\n"
    "  Measures the offset of the secondary mirror's shadow in the disc of a defocused star.\n"
    "  --json          one JSON object per line instead of text\n"
    "  --markers P     the overlay's screw-marker rotation, 0 to 120 degrees (default 0)\n"
    "  --annotate OUT  write the frame with the fitted circles and the offset arrow (ten times\n"
    "                  its length) as a PNG picture; one FILE only\n"
    "  --watch DIR     measure each PNG or FITS frame saved into DIR from now on, one line per\n"
    "                  frame as it arrives (the newest when they come faster), until Ctrl+C\n"
    "  --count N       with --watch: end after N frames\n";

struct Options {
    bool json = false;
    int32_t markers = 0;
    std::string annotate;
    std::vector<std::string> files;
    // Optional rather than an empty string, so that an empty DIR still selects watching.
    std::optional<std::string> watch;
    // 0 stands for not given, as --count accepts only 1 and up.
    int32_t count = 0;
};

// The whole text must be consumed: "12x" stops at the x and is refused, as are an empty text and a
// leading plus or space.
bool WholeNumber(const std::string& v, int32_t low, int32_t high, int32_t& n) {
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    return ec == std::errc() && end == v.data() + v.size() && n >= low && n <= high;
}

bool Parse(const std::vector<std::string>& args, Options& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--json") {
            o.json = true;
        } else if (a == "--markers" || a == "--annotate" || a == "--watch" || a == "--count") {
            // The comma sets the message and returns false in one statement. The next argument is
            // taken as the value whatever it looks like: "--annotate --json" names a file
            // "--json".
            if (i + 1 == args.size()) return error = a + " needs a value", false;
            const std::string& v = args[++i];
            // A valid --markers value makes its own condition false and falls through to the
            // --count test, which then does not match the option's name.
            if (a == "--annotate") o.annotate = v;
            else if (a == "--watch") o.watch = v;
            else if (a == "--markers" && !WholeNumber(v, 0, 120, o.markers))
                return error = "--markers takes a whole number of degrees from 0 to 120", false;
            else if (a == "--count" && !WholeNumber(v, 1, INT32_MAX, o.count))
                return error = "--count takes a whole number of frames from 1 on", false;
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" is not an option and counts as a file name. --help and -h end here too
            // unless they are the only argument.
            return error = "unknown option " + a, false;
        } else {
            o.files.push_back(a);
        }
    }
    // Checked after the loop, so the options may come in any order.
    if (o.watch) {
        if (!o.files.empty()) return error = "--watch takes no FILE", false;
        if (!o.annotate.empty()) return error = "--annotate takes one FILE, not --watch", false;
        return true;
    }
    if (o.count != 0) return error = "--count goes with --watch", false;
    if (o.files.empty()) return error = "no file given", false;
    if (!o.annotate.empty() && o.files.size() != 1) return error = "--annotate takes one FILE", false;
    return true;
}

// Closing before the test flushes the last bytes, so a failure to write them shows in the stream's
// state, as a failure to open does.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    f.close();
    return bool(f);
}

}  // namespace

int RunMeasureTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Stays false for the whole call: this overload offers no way to interrupt a watch.
    const std::atomic<bool> never{false};
    return RunMeasureTool(args, out, err, never);
}

int RunMeasureTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const std::atomic<bool>& interrupted) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << kUsage;
        return 0;
    }
    Options o;
    std::string error;
    if (!Parse(args, o, error)) {
        err << "reruzere-measure: " << error << "\n" << kUsage;
        return 2;
    }
    // The interrupt flag and the count serve only this mode, and its exit code is the one
    // StreamFrames returns.
    if (o.watch) return StreamFrames(*sources::OpenFolder(*o.watch), {o.json, o.markers, o.count}, out, err, interrupted);
    int code = 0;
    // Kept from file to file, so that a run over many frames reuses its memory.
    std::vector<uint8_t> bytes;
    Picture picture;
    Measurer measurer;
    for (const std::string& file : o.files) {
        // A file that cannot be read is reported and skipped; the rest are still measured.
        if (!ReadPicture(file, bytes, picture, error)) {
            err << "reruzere-measure: " << file << ": " << error << "\n";
            code = 2;
            continue;
        }
        const Result r = measurer.Measure(picture.View(), o.markers);
        out << (o.json ? JsonLine(file, r) : TextLine(file, r)) << "\n";
        // Set only from 0, so a frame without a star does not hide an earlier error's 2.
        if (!r.Found() && code == 0) code = 1;
        // A picture can have a size but no samples, as ReadFits leaves one beyond kMaxPixels;
        // there is then nothing to draw on. A frame without a star is still written.
        if (!o.annotate.empty() && picture.View().data != nullptr && !WriteFile(o.annotate, AnnotatedPng(picture.View(), r))) {
            err << "reruzere-measure: " << o.annotate << ": cannot write the picture\n";
            code = 2;
        }
    }
    out.flush();
    return code;
}

}  // namespace rz::measure
