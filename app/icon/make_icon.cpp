// Writes the application icon for the builds: the Windows icon file for the resource compiler,
// or a square PNG of a given size for the Linux icon theme.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/icon/IconImage.h"
#include "app/icon/Png.h"

int main(int argc, char** argv) {
    std::vector<uint8_t> file;
    if (argc == 2) {
        file = MakeMainIconFile();
    } else if (argc == 4 && std::string(argv[2]) == "--png" && std::atoi(argv[3]) > 0) {
        const int size = std::atoi(argv[3]);
        file = EncodePng(IconImage(size, size));
    } else {
        std::fprintf(stderr, "usage: %s OUTPUT.ico | %s OUTPUT.png --png SIZE\n", argv[0], argv[0]);
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
