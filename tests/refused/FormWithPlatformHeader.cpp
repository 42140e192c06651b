// A form's source that names a platform's header (RZ_PLATFORM_HEADER). Built only by the layering
// tests, which expect the build to fail because the forms' include directories do not offer it.
#include "toolkit/Form.h"
#include RZ_PLATFORM_HEADER
