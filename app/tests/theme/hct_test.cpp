#include "theme/hct.h"

#include <gtest/gtest.h>
#include <limits>

namespace app {
namespace {

// A slider or a stored value may hand the solver anything; it answers with an opaque colour.
TEST(Hct, SolverTakesNonFiniteInputWithoutFailing) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double inputs[][3] = {{nan, 48, 40},  {inf, 48, 40},  {-inf, 48, 40}, {120, nan, 40},
                                {120, inf, 40}, {120, 48, nan}, {120, 48, inf}, {120, 48, -inf},
                                {120, 48, 1e9}, {120, -5, 40},  {1e300, 48, 40}};
    for (const auto& [hue, chroma, tone] : inputs) {
        SCOPED_TRACE(testing::Message() << hue << " " << chroma << " " << tone);
        EXPECT_EQ(solveHct(hue, chroma, tone) >> 24, 0xFFu);
    }
    EXPECT_EQ(solveHct(120, 48, 1e9), 0xFFFFFFFFu);
    EXPECT_EQ(solveHct(120, 48, -inf), 0xFF000000u);
}

} // namespace
} // namespace app
