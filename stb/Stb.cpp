// The one translation unit that holds the code of the stb image headers (Debian's libstb-dev):
// the PNG decoder and the PNG writer, for the measurement tool and the icon tool.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
