// The Collimation window's source that names a form's or a platform's header (RZ_FORBIDDEN_HEADER).
// Built only by the layering tests, which expect the build to fail: the window is given what it
// needs of the forms, and sees neither them nor a platform.
#include "collimation/CollimationForm.h"
#include RZ_FORBIDDEN_HEADER
