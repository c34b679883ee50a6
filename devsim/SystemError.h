#pragma once
#include <stdexcept>
#include <string>

namespace quillon {

// A failed system call, carrying the system's own reason ("open /x: No such file").
class CSystemError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws CSystemError for the calling thread's last system error.
[[noreturn]] void ThrowSystemError(const std::string& what);

}  // namespace quillon
