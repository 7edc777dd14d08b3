#pragma once
// A long sound made a block at a time rather than held whole (music streamed to the sound device):
// interleaved float samples (−1 … 1), in order, wrapping round to the start at the end of the sound.

#include <span>

namespace rw {

class SoundStream {
public:
    virtual ~SoundStream() = default;
    /// The next out.size() / channels frames, going on from the previous call.
    virtual void next(std::span<float> out) = 0;
    /// Back to the first frame.
    virtual void rewind() = 0;
};

}  // namespace rw
