// A layer's source (its own header RZ_LAYER_HEADER first) that names a header of a layer above it
// or of a platform (RZ_FORBIDDEN_HEADER). Built only by the layering tests, which expect the build
// to fail: a layer is offered the headers of what it links, and it links nothing above itself.
#include RZ_LAYER_HEADER
#include RZ_FORBIDDEN_HEADER
