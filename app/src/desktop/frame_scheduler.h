#pragma once

// Runs work after the window's next frame: what must see the frame the user sees (the platform's
// light or dark once it is drawn, the network check after a resume).

#include <functional>

namespace app {

class FrameScheduler {
public:
    virtual ~FrameScheduler() = default;
    // On the next turn of the event loop when nothing is drawn.
    virtual void afterNextFrame(std::function<void()> run) = 0;
};

} // namespace app
