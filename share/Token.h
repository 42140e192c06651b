#pragma once
// The secret in the phone page's address: whoever knows it may follow and steer the guidance.
#include <string>
#include <string_view>

namespace rz::share {

// 128 random bits from the system's own source, as 22 characters that need no escaping in an
// address (A-Z a-z 0-9 - _).
std::string NewToken();
// Whether given is the token, in a time that depends only on the token's length: a guess that
// shares a longer start with it takes no longer to refuse.
bool SameToken(std::string_view given, std::string_view token);

}  // namespace rz::share
