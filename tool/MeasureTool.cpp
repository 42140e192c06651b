/*
 * Turns the command line into one run of the measurer, either over the named files or over a live
 * source of frames, and into an exit code. Arguments are parsed and checked as a whole before
 * anything is opened, so bad usage measures nothing. Files are read, measured, reported and, on
 * request, drawn one after another here, while a folder or camera is handed to MeasureStream,
 * which has its own loop.
 */
#include "tool/MeasureTool.h"

#include <charconv>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>

#include "measure/Measure.h"
#include "pictures/Picture.h"
#include "sources/Folder.h"
#include "sources/NamedSource.h"
#include "tool/Annotate.h"
#include "tool/Report.h"
#include "tool/Stream.h"
#ifdef RZ_HAVE_INDI
#include "sources/Indi.h"
#endif

namespace rz::measure {
namespace {

constexpr const char* kUsage =
    "usage: reruzere-measure [OPTIONS] [--annotate OUT.png] FILE...\n"
    "       reruzere-measure [OPTIONS] --watch DIR [--count N]\n"
    "       reruzere-measure [OPTIONS] --indi HOST[:PORT][/DEVICE] [--expose S] [--count N]\n"
    "  Measures the offset of the secondary mirror's shadow in the disc of a defocused star.\n"
    "  OPTIONS: [--json] [--markers P] [--pixel-um U] [--f-ratio N]\n"
    "  --json          one JSON object per line instead of text\n"
    "  --markers P     the overlay's screw-marker rotation, 0 to 120 degrees (default 0)\n"
    "  --pixel-um U    the camera's pixel in micrometres, binning included, and\n"
    "  --f-ratio N     the telescope's focal ratio: with both (or a FITS header that gives them),\n"
    "                  the coma in waves RMS at 550 nm and whether it is within the diffraction limit\n"
    "  --annotate OUT  write the frame with the fitted circles and the offset arrow (ten times\n"
    "                  its length) as a PNG picture; one FILE only\n"
    "  --watch DIR     measure each PNG or FITS frame saved into DIR from now on, one line per\n"
    "                  frame as it arrives (the newest when they come faster), until Ctrl+C\n"
    "  --indi ADDRESS  measure each frame of a camera on an INDI server (Linux), listening beside\n"
    "                  the capture program; DEVICE: the camera's name (default: the first camera)\n"
    "  --expose S      with --indi: take S-second exposures instead of only listening\n"
    "  --count N       with --watch or --indi: end after N frames\n";

// Filled by Parse. An empty optional, an empty annotate or a count of 0 means that the option was
// not given; ParseStream refuses a count of 0, so the two cannot be confused.
struct Options {
    bool json = false;
    int32_t markers = 0;
    std::string annotate;
    std::vector<std::string> files;
    std::optional<std::string> watch;
    std::optional<sources::IndiAddress> indi;
    std::optional<double> expose;
    int64_t count = 0;
    Optics optics;  // as given: over what a frame's header says
};

// --pixel-um and --f-ratio: a number above 0, at most 100.
bool ParseOptics(const std::string& option, const std::string& v, Options& o, std::string& error) {
    double value = 0;
    // The whole value must be a number: "3.8um" stops at the "u", so last falls short of the end
    // and the value is refused.
    const auto [last, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    if (ec != std::errc() || last != v.data() + v.size() || !Plausible(value))
        return error = option + " takes a number above 0, at most 100", false;
    (option == "--pixel-um" ? o.optics.pixelUm : o.optics.fRatio) = value;
    return true;
}

// The values of the options that read frames from a camera.
bool ParseStream(const std::string& option, const std::string& v, Options& o, std::string& error) {
    const char* end = v.data() + v.size();
    if (option == "--indi") {
        o.indi = sources::ParseIndiAddress(v);
        // The comma expression stores the message and yields false, the form used for errors
        // throughout the parsing.
        return o.indi ? true : (error = "--indi takes HOST[:PORT][/DEVICE]", false);
    }
    if (option == "--expose") {
        double s = 0;
        const auto [last, ec] = std::from_chars(v.data(), end, s);
        // Stored before the check below; a refused value is never used, because the false return
        // ends the run with the usage text.
        o.expose = s;
        // The range also refuses the "nan" and "inf" that from_chars accepts: nan fails s > 0, and
        // inf fails s <= 3600.
        return ec == std::errc() && last == end && s > 0 && s <= 3600 ? true
                                                                     : (error = "--expose takes seconds above 0, up to 3600", false);
    }
    // A number too large for the count sets ec and is refused, as is a fraction such as "1.5",
    // where parsing stops at the point.
    const auto [last, ec] = std::from_chars(v.data(), end, o.count);
    return ec == std::errc() && last == end && o.count > 0 ? true : (error = "--count takes a whole number above 0", false);
}

// Stops at the first error. Rules about combinations wait until the loop has seen every argument,
// so options and files may come in any order; an option given twice keeps its last value.
bool Parse(const std::vector<std::string>& args, Options& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--json") {
            o.json = true;
        } else if (a == "--indi" || a == "--expose" || a == "--count") {
            // The next argument is taken as the value even when it starts with a dash, and ++i
            // keeps the loop from reading it again as an option.
            if (i + 1 == args.size()) return error = a + " needs a value", false;
            if (!ParseStream(a, args[++i], o, error)) return false;
        } else if (a == "--pixel-um" || a == "--f-ratio") {
            if (i + 1 == args.size()) return error = a + " needs a value", false;
            if (!ParseOptics(a, args[++i], o, error)) return false;
        } else if (a == "--watch") {
            if (i + 1 == args.size()) return error = a + " needs a value", false;
            o.watch = args[++i];
        } else if (a == "--markers" || a == "--annotate") {
            if (i + 1 == args.size()) return error = a + " needs a value", false;
            const std::string& v = args[++i];
            if (a == "--annotate") {
                o.annotate = v;
                continue;
            }
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), o.markers);
            // "--markers -5" parses as a number and is refused here by the range, not as an
            // unknown option.
            if (ec != std::errc() || end != v.data() + v.size() || o.markers < 0 || o.markers > 120)
                return error = "--markers takes a whole number of degrees from 0 to 120", false;
        } else if (a.size() > 1 && a[0] == '-') {
            return error = "unknown option " + a, false;
        } else {
            // A lone "-" also lands here and is treated as a file name.
            o.files.push_back(a);
        }
    }
    if (o.watch && o.indi) return error = "--watch and --indi name two sources; give one", false;
    if (o.watch && (!o.files.empty() || !o.annotate.empty())) return error = "--watch takes no FILE and no --annotate", false;
    if (o.indi && (!o.files.empty() || !o.annotate.empty())) return error = "--indi takes no FILE and no --annotate", false;
    if (!o.indi && o.expose) return error = "--expose goes with --indi", false;
    if (!o.indi && !o.watch && o.count) return error = "--count goes with --watch or --indi", false;
    // A stream needs no FILE, so the two checks below concern file runs only.
    if (o.indi || o.watch) return true;
    if (o.files.empty()) return error = "no file given", false;
    // Every file would be written to the same OUT, each replacing the one before.
    if (!o.annotate.empty() && o.files.size() != 1) return error = "--annotate takes one FILE", false;
    return true;
}

// Replaces an existing file. Closing before the test flushes the buffer, so a failure that shows
// only then, such as a full disk, is reported too; a failed open also gives false.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    f.close();
    return bool(f);
}

}  // namespace

int RunMeasureTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Help is recognised only as the sole argument; beside others it is an unknown option and
    // gives exit code 2.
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
    // Only streams replace the handler; a run over files keeps the default Ctrl+C. The exit code
    // is then 0 even if some frame had no star.
    if (o.watch || o.indi) {
        // Ctrl+C ends a stream as its natural end: every line written is already flushed.
        std::signal(SIGINT, [](int) { std::_Exit(0); });
    }
    // The opened source is a temporary that lives until the end of this statement, so it outlasts
    // the whole stream.
    if (o.watch) return MeasureStream(*sources::OpenFolder(*o.watch), {.json = o.json, .markers = o.markers, .count = o.count, .optics = o.optics}, out, err);
    if (o.indi) {
#ifdef RZ_HAVE_INDI
        const std::unique_ptr<sources::FrameSource> source = sources::OpenIndi(*o.indi, o.expose);
        return MeasureStream(*source, {.json = o.json, .markers = o.markers, .count = o.count, .optics = o.optics}, out, err);
#else
        // Parse accepts --indi in every build, so a build without INDI support has to refuse it
        // here.
        err << "reruzere-measure: this build reads no INDI camera\n";
        return 2;
#endif
    }
    int code = 0;
    // Kept from file to file, so that a run over many frames reuses its memory.
    std::vector<uint8_t> bytes;
    Picture picture;
    Measurer measurer;
    for (const std::string& file : o.files) {
        // An unreadable file costs only its own line: the message goes to err, and the loop moves
        // on to the next.
        if (!ReadPicture(file, bytes, picture, error)) {
            err << "reruzere-measure: " << file << ": " << error << "\n";
            code = 2;
            continue;
        }
        const Result r = measurer.Measure(picture.View(), o.markers);
        out << ReportLine(file, r, Either(o.optics, picture.optics), o.json) << "\n";
        // The worst outcome wins: 1 replaces only 0, while 2 replaces anything. A file without a
        // star followed by an unreadable one gives 1, then 2, and a later miss leaves the 2.
        if (!r.Found() && code == 0) code = 1;
        // The picture is drawn even when no star was found. The tests run left to right, so
        // nothing is drawn or written without OUT or without pixel data.
        if (!o.annotate.empty() && picture.View().data != nullptr && !WriteFile(o.annotate, AnnotatedPng(picture.View(), r))) {
            err << "reruzere-measure: " << o.annotate << ": cannot write the picture\n";
            code = 2;
        }
    }
    out.flush();
    return code;
}

}  // namespace rz::measure
