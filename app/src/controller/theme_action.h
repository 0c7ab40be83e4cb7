#pragma once

// The theme kept in step with the platform: its light or dark and the view's size recorded after
// the next frame. The header buttons' flip between light and dark is toggleBrightness
// (action_commands.h), the one road to it.

#include "models/app.h"
#include "providers/provider.h"

#include <functional>
#include <memory>

namespace app {

struct ThemeActionParts {
    // The platform's light or dark now (true: dark); updateBrightness does nothing without it.
    std::function<bool()> platformDark;
    // Runs a function after the next frame; on the next turn of the event loop when empty.
    std::function<void(std::function<void()>)> afterNextFrame;
};

class ThemeAction {
public:
    explicit ThemeAction(ProviderContainer& container);

    void setParts(ThemeActionParts parts);

    // After the next frame, the platform's light or dark as it is then.
    void updateBrightness();
    // After the next frame, the view size; of several calls before it, the last one wins.
    void updateViewSize(ViewSize size);

private:
    ProviderContainer& m_container;
    ThemeActionParts m_parts;
};

extern const Provider<std::shared_ptr<ThemeAction>> themeActionProvider;

} // namespace app
