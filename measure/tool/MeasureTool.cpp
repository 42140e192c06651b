#include "measure/tool/MeasureTool.h"

#include <charconv>
#include <fstream>

#include "measure/Measure.h"
#include "measure/tool/Annotate.h"
#include "measure/tool/Picture.h"
#include "measure/tool/Report.h"

namespace rz::measure {
namespace {

constexpr const char* kUsage =
    "usage: reruzere-measure [--json] [--markers P] [--annotate OUT.png] FILE...\n"
    "  Measures the offset of the secondary mirror's shadow in the disc of a defocused star.\n"
    "  --json          one JSON object per line instead of text\n"
    "  --markers P     the overlay's screw-marker rotation, 0 to 120 degrees (default 0)\n"
    "  --annotate OUT  write the frame with the fitted circles and the offset arrow (ten times\n"
    "                  its length) as a PNG picture; one FILE only\n";

struct Options {
    bool json = false;
    int32_t markers = 0;
    std::string annotate;
    std::vector<std::string> files;
};

bool Parse(const std::vector<std::string>& args, Options& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--json") {
            o.json = true;
        } else if (a == "--markers" || a == "--annotate") {
            if (i + 1 == args.size()) return error = a + " needs a value", false;
            const std::string& v = args[++i];
            if (a == "--annotate") {
                o.annotate = v;
                continue;
            }
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), o.markers);
            if (ec != std::errc() || end != v.data() + v.size() || o.markers < 0 || o.markers > 120)
                return error = "--markers takes a whole number of degrees from 0 to 120", false;
        } else if (a.size() > 1 && a[0] == '-') {
            return error = "unknown option " + a, false;
        } else {
            o.files.push_back(a);
        }
    }
    if (o.files.empty()) return error = "no file given", false;
    if (!o.annotate.empty() && o.files.size() != 1) return error = "--annotate takes one FILE", false;
    return true;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    f.close();
    return bool(f);
}

}  // namespace

int RunMeasureTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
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
    int code = 0;
    // Kept from file to file, so that a run over many frames reuses its memory.
    std::vector<uint8_t> bytes;
    Picture picture;
    Measurer measurer;
    for (const std::string& file : o.files) {
        if (!ReadPicture(file, bytes, picture, error)) {
            err << "reruzere-measure: " << file << ": " << error << "\n";
            code = 2;
            continue;
        }
        const Result r = measurer.Measure(picture.View(), o.markers);
        out << (o.json ? JsonLine(file, r) : TextLine(file, r)) << "\n";
        if (!r.Found() && code == 0) code = 1;
        if (!o.annotate.empty() && picture.View().data != nullptr && !WriteFile(o.annotate, AnnotatedPng(picture.View(), r))) {
            err << "reruzere-measure: " << o.annotate << ": cannot write the picture\n";
            code = 2;
        }
    }
    out.flush();
    return code;
}

}  // namespace rz::measure
