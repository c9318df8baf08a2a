#pragma once

#include <stdexcept>

namespace vo::platform {

// The platform's input services are unavailable (no X display, a missing X extension, a hook
// the system refused). The message is written for the user.
class PlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace vo::platform
