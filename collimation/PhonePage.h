#pragma once
// The page a phone shows with "Share to phone": the picture with its fitted circles, the offset,
// the state and the instruction in large type, and Done, Repeat and Learn screws. All of it in one
// text, with nothing fetched from elsewhere: at the telescope there is often no internet.
#include <string_view>

std::string_view PhonePage();
