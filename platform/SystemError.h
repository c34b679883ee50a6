#pragma once
// The one place where a system error number becomes the text a person reads.
// Each system has its own implementation (errno here, GetLastError on Windows).

#include <string>

namespace quillon {

// The number of the calling thread's last failed system call.
int LastSystemError();

// The system's own text for an error number.
std::string DescribeSystemError(int error);

// The system's error numbers for a call on a closed handle and for a name
// that names nothing.
int BadHandleError();
int NotFoundError();

}  // namespace quillon
