// Forced into every source of the thread-sanitizer build: libstdc++ locks a
// timed mutex with pthread_mutex_clocklock, which this toolchain's
// ThreadSanitizer does not see, so every unlock after a timed lock reads as
// the unlock of a free mutex. Without the macro the same waits go through
// pthread_mutex_timedlock, which it does see.
#include <bits/c++config.h>
#undef _GLIBCXX_USE_PTHREAD_MUTEX_CLOCKLOCK
