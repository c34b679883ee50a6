#pragma once
// One programming run in its fixed order: meter address, pass-through,
// debug dump file, reset frame, port open, prompts, stale bytes, handshake,
// record transfer.

#include <cstdint>
#include <cstdio>
#include <memory>

#include "programmer/RunState.h"

namespace quillon {

class CProgrammingRun {
public:
    explicit CProgrammingRun(RunState& state) : m_state(state) {}

    // The run's result (the thread's exit code).
    int32_t Execute();

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    using DumpFile = std::unique_ptr<std::FILE, FileCloser>;

    void AssumeMeterAddress();
    bool NeedsPassThrough() const;
    DumpFile OpenDebugDump();
    int32_t Connect(DumpFile dump);

    RunState& m_state;
};

}  // namespace quillon
