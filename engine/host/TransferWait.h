// Waits, at the start of a frame, for the HTTP transfers sent since the last wait, up to a bound of wall
// time, so that a loopback answer arrives in the frame after its request however slow the machine. Runs
// that step a manual clock (scripts, end-to-end drivers) call it once per frame before their input.
#pragma once

#include <cstdint>

namespace Engine {

class TransferWait {
public:
    // The wall time one wait may take. A transfer still in flight after it is not waited for again: it
    // finishes or times out on its own, in some later frame.
    static constexpr int kMilliseconds = 2000;

    // Transfers sent before construction are not this run's; those sent after it are waited for.
    TransferWait();

    // Waits for the transfers sent since the last call (or construction). The answers are taken in by
    // advancing the requests; the frame's manual time stays as it is, so time-outs still count frames.
    void AwaitSent();

private:
    std::uint64_t _sentMark = 0;
};

}  // namespace Engine
