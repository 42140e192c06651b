// Opens the source named on its command line as the Collimation window opens it (on Linux through
// the camera module beside this program) and prints what the source says of itself.
#include <cstdio>

#include "sources/Camera.h"

int main(int argc, char** argv) {
    const auto named = argc == 2 ? rz::sources::ParseSource(argv[1]) : std::nullopt;
    if (!named) {
        std::fprintf(stderr, "usage: rz_open_source DIR|indi://HOST[:PORT][/DEVICE]\n");
        return 2;
    }
    std::printf("%s\n", rz::sources::OpenCamera(*named)->State().sentence.c_str());
    return 0;
}
