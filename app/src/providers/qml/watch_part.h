#pragma once

// How the QML singletons follow a provider: a listen subscription that emits a NOTIFY signal only
// when the part of the state that the property shows changes.

#include "providers/container.h"

#include <vector>

namespace app {

// Emits signal when select(state) changes, not on other changes of p's state.
template <class P, class Select, class Obj>
void watchPart(std::vector<ProviderSubscription>& subs, ProviderContainer& container, const P& p,
               Select select, Obj* object, void (Obj::*signal)()) {
    subs.push_back(container.listen(p, [object, signal, select](const typename P::State& previous,
                                                                const typename P::State& next) {
        if (!(select(previous) == select(next))) {
            emit(object->*signal)();
        }
    }));
}

inline constexpr auto wholeState = [](const auto& v) -> const auto& {
    return v;
};

} // namespace app
