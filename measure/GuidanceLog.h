#pragma once
// The session's log: one CSV line a reading, flushed as it is written, so that a crash loses at
// most the line being written.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "measure/Guidance.h"
#include "measure/Measure.h"

namespace rz::measure {

class GuidanceLog {
public:
    // Opens (truncates) the file and writes the header line; a sentence saying why when the path
    // cannot be written.
    std::optional<std::string> Open(const std::string& path);
    bool IsOpen() const { return file_ != nullptr; }
    // time (s), the frame source's name, the reading, and the session after it.
    void Write(double time, std::string_view source, const Result& reading, const GuidanceSession& session);

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
};

}  // namespace rz::measure
