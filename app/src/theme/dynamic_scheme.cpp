// Follows Material Color Utilities 0.3.0 (Apache-2.0): dynamiccolor/*, scheme/scheme_*,
// temperature/temperature_cache, dislike/dislike_analyzer, contrast/contrast.
#include "theme/dynamic_scheme.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace app {

namespace {

constexpr double kPiRadians = 3.141592653589793;

// Yellow-greens of low tone read as bile; such a colour is lightened to tone 70.
Hct fixIfDisliked(const Hct& hct) {
    // The limits apply to rounded values: a hue of 89.5 counts as 90 and is in the range, a chroma
    // of 16.4 counts as 16 and is not high enough, and a tone of 64.5 counts as 65 and is left
    // alone.
    const double hue = roundHalfUp(hct.hue);
    const bool disliked = hue >= 90.0 && hue <= 111.0 && roundHalfUp(hct.chroma) > 16.0 &&
                          roundHalfUp(hct.tone) < 65.0;
    // Hue and chroma are asked for again as they were, and only the tone is new. A colour outside
    // the range comes back exactly as given.
    return disliked ? Hct::from(hct.hue, hct.chroma, 70.0) : hct;
}

// Colour temperature around the hue circle at the input's chroma and tone, for the variants
// whose tertiary colour is the input's complement or an analogue of it.
class TemperatureCache {
public:
    // Fills one slot for each whole hue and one more for the input, then notes where the coldest
    // and the warmest lie. complement() and analogous() afterwards only read these tables.
    explicit TemperatureCache(const Hct& input)
        : m_input(input) {
        // Hue 360 has its own slot beside hue 0, because a hue such as 359.6 rounds to 360 and is
        // used as an index without being wrapped.
        for (int hue = 0; hue <= 360; ++hue) {
            m_byHue[hue] = solveHct(hue, input.chroma, input.tone);
            m_temps[hue] = rawTemperature(m_byHue[hue]);
        }
        m_temps[kInput] = rawTemperature(input.argb);
        // Sorting by temperature is stable: the coldest is the first of the lowest, the warmest
        // the last of the highest.
        m_coldest = m_warmest = 0;
        for (int i = 1; i <= kInput; ++i) {
            if (m_temps[i] < m_temps[m_coldest]) {
                m_coldest = i;
            }
            if (m_temps[i] >= m_temps[m_warmest]) {
                m_warmest = i;
            }
        }
    }

    // Finds the hue on the far side of the circle whose relative temperature is nearest to 1 minus
    // the input's: an input at 0.8 of the way from coldest to warmest looks for a colour at 0.2.
    Hct complement() const {
        const double coldestHue = hctAt(m_coldest).hue;
        const double coldestTemp = m_temps[m_coldest];
        const double warmestHue = hctAt(m_warmest).hue;
        const double warmestTemp = m_temps[m_warmest];
        const double range = warmestTemp - coldestTemp;
        // The coldest and warmest hues cut the circle into two arcs. The search runs over the arc
        // that does not hold the input, so when the input lies between coldest and warmest, it
        // goes from warmest on to coldest. Swapping the two ends would search the input's own
        // side.
        const bool startHueIsColdestToWarmest = isBetween(m_input.hue, coldestHue, warmestHue);
        const double startHue = startHueIsColdestToWarmest ? warmestHue : coldestHue;
        const double endHue = startHueIsColdestToWarmest ? coldestHue : warmestHue;
        double smallestError = 1000.0;
        // The answer when no candidate wins. If all temperatures are equal, the range is 0, each
        // relative temperature below is 0/0, and a comparison with NaN is false, so the input's
        // own rounded hue stands.
        int answer = static_cast<int>(roundHalfUp(m_input.hue));
        const double complementRelativeTemp = 1.0 - relativeTemperature(kInput);
        // The whole circle is stepped through and hues off the arc are skipped, which spares
        // working out the length of an arc that may cross 0.
        for (double hueAddend = 0.0; hueAddend <= 360.0; hueAddend += 1.0) {
            const double hue = sanitizeDegrees(startHue + hueAddend);
            if (!isBetween(hue, startHue, endHue)) {
                continue;
            }
            const int possible = static_cast<int>(roundHalfUp(hue));
            const double relativeTemp = (m_temps[possible] - coldestTemp) / range;
            const double error = std::abs(complementRelativeTemp - relativeTemp);
            // The strict comparison lets the first of several equally good hues win, the one
            // nearest the start of the arc.
            if (error < smallestError) {
                smallestError = error;
                answer = possible;
            }
        }
        return hctAt(answer);
    }

    // The analogue at position index of analogous(count, divisions): the input in the middle,
    // colours of evenly stepped temperature on either side.
    Hct analogous(int count, int divisions, int index) const {
        // The bound is also the size of the array below, so the clamp keeps every write inside it.
        // Its lower end of 1 keeps the division by divisions from being one by zero.
        constexpr int kMaxDivisions = 360;
        divisions = std::clamp(divisions, 1, kMaxDivisions);
        const int startHue = static_cast<int>(roundHalfUp(m_input.hue));
        std::array<int16_t, kMaxDivisions> allColors{};
        int size = 0;
        allColors[size++] = static_cast<int16_t>(startHue);
        double lastTemp = relativeTemperature(startHue);
        double absoluteTotalTempDelta = 0.0;
        // Adds up how far the temperature moves, rises and falls alike, from the start hue through
        // the 359 hues after it. The first round compares the start hue with itself.
        for (int i = 0; i < 360; ++i) {
            const double temp = relativeTemperature((startHue + i) % 360);
            absoluteTotalTempDelta += std::abs(temp - lastTemp);
            lastTemp = temp;
        }
        int hueAddend = 1;
        // Colours are spaced by temperature travelled, not by degrees. With a total of 12 and 6
        // divisions the step is 2, so slot 1 goes to the first hue by which the temperature has
        // moved 2 in all, and slot 2 to the one where it has moved 4.
        const double tempStep = absoluteTotalTempDelta / divisions;
        double totalTempDelta = 0.0;
        lastTemp = relativeTemperature(startHue);
        while (size < divisions) {
            const int hue = (startHue + hueAddend) % 360;
            const double temp = relativeTemperature(hue);
            totalTempDelta += std::abs(temp - lastTemp);
            bool indexSatisfied = totalTempDelta >= size * tempStep;
            int indexAddend = 1;
            // A hue is taken again while its temperature covers more steps: black and white have
            // no analogues and are their own.
            while (indexSatisfied && size < divisions) {
                allColors[size++] = static_cast<int16_t>(hue);
                // After slot 1 is filled, size is 2 and indexAddend 1, so the same hue is taken
                // again only if the total already reaches 3 steps, and the next time 5. When the
                // total is 0, every threshold is 0 and the first hue tried fills the array.
                indexSatisfied = totalTempDelta >= (size + indexAddend) * tempStep;
                ++indexAddend;
            }
            lastTemp = temp;
            ++hueAddend;
            // One full turn is enough. Slots still empty then, for instance because the sums fell
            // just short of the last threshold, take the last hue, so the loop ends and size
            // always reaches divisions.
            if (hueAddend > 360) {
                while (size < divisions) {
                    allColors[size++] = static_cast<int16_t>(hue);
                }
                break;
            }
        }
        // Counter-clockwise analogues first (nearest last), the input, then clockwise ones.
        const int increaseHueCount = (count - 1) / 2;
        // Counting back from the input wraps to the end of the array: with count 3 and 6
        // divisions, index 0 gives i = 1 and reads slot 5. The extra + size is needed because % of
        // a negative number is not positive in C++.
        if (index < increaseHueCount) {
            const int i = increaseHueCount - index;
            return hctAt(allColors[((-i) % size + size) % size]);
        }
        // The middle position gives back the exact input, while slot 0 holds its hue rounded to a
        // whole degree.
        if (index == increaseHueCount) {
            return m_input;
        }
        // With count 3, index 2 reads slot 1, the first colour one temperature step clockwise.
        // This is the position the content variant asks for.
        return hctAt(allColors[(index - increaseHueCount) % size]);
    }

private:
    // The slot after hues 0 to 360. It exists in m_temps but not in m_byHue, so hctAt() must
    // answer it from m_input before it indexes.
    static constexpr int kInput = 361;

    Hct hctAt(int i) const { return i == kInput ? m_input : Hct::fromArgb(m_byHue[i]); }

    // 0 is the coldest and 1 the warmest of the tabled colours. With no spread at all, as for
    // greys, 0.5 stands in for 0/0, and the sums in analogous() stay at 0.
    double relativeTemperature(int i) const {
        const double range = m_temps[m_warmest] - m_temps[m_coldest];
        const double differenceFromColdest = m_temps[i] - m_temps[m_coldest];
        return range == 0.0 ? 0.5 : differenceFromColdest / range;
    }

    // Tests the arc that runs upwards from a to b, both ends included. When a is not below b the
    // arc crosses 0: from 350 to 20, an angle of 10 passes because it is at most 20. Equal ends
    // accept every angle.
    static bool isBetween(double angle, double a, double b) {
        return a < b ? a <= angle && angle <= b : a <= angle || angle <= b;
    }

    // The cosine is highest at a Lab hue of 50 and lowest at 230, and the chroma scales the swing.
    // A colour of chroma 0 comes out at -0.5 whatever its hue.
    static double rawTemperature(uint32_t argb) {
        const Lab lab = labFromArgb(argb);
        const double hue = sanitizeDegrees(std::atan2(lab.b, lab.a) * 180.0 / kPiRadians);
        const double chroma = std::sqrt((lab.a * lab.a) + (lab.b * lab.b));
        return -0.5 + 0.02 * std::pow(chroma, 1.07) *
                          std::cos(sanitizeDegrees(hue - 50.0) * kPiRadians / 180.0);
    }

    Hct m_input;
    std::array<uint32_t, 361> m_byHue{}; // the colour at each whole hue, 0 to 360
    // Indexed like m_byHue from 0 to 360, with the input's own temperature at kInput.
    std::array<double, 362> m_temps{};
    int m_coldest = 0;
    int m_warmest = 0;
};

// The source hue turned by the rotation of the hue range it falls in.
template <size_t N>
double rotatedHue(double sourceHue, const std::array<double, N>& hues,
                  const std::array<double, N>& rotations) {
    // Entry i of the rotations applies strictly between hues[i] and hues[i + 1], so a source hue
    // exactly on a boundary is returned unturned. The last rotation is not reached and is there to
    // keep the arrays the same length.
    for (size_t i = 0; i + 1 < N; ++i) {
        if (hues[i] < sourceHue && sourceHue < hues[i + 1]) {
            return sanitizeDegrees(sourceHue + rotations[i]);
        }
    }
    return sourceHue;
}

// Source hue 50 lies between 41 and 61, so the vibrant variant turns the secondary by 15 to 65 and
// the tertiary by 30 to 80.
constexpr std::array<double, 9> kVibrantHues{0, 41, 61, 101, 131, 181, 251, 301, 360};
constexpr std::array<double, 9> kVibrantSecondary{18, 15, 10, 12, 15, 18, 15, 12, 12};
constexpr std::array<double, 9> kVibrantTertiary{35, 30, 20, 25, 30, 35, 30, 25, 25};
// Source hue 30 lies between 21 and 51, so the expressive variant turns the secondary by 95 to 125
// and the tertiary by 120 to 150.
constexpr std::array<double, 9> kExpressiveHues{0, 21, 51, 121, 151, 191, 271, 321, 360};
constexpr std::array<double, 9> kExpressiveSecondary{45, 95, 45, 20, 45, 90, 45, 45, 45};
constexpr std::array<double, 9> kExpressiveTertiary{120, 120, 20, 45, 20, 15, 20, 120, 120};

// Contrast of tones by WCAG's ratio of relative luminances.

double ratioOfYs(double y1, double y2) {
    // Luminance runs from 0 to 100 here, so WCAG's 0.05 becomes 5. White on black gives 105 / 5 =
    // 21, the highest ratio there is, and the order of the arguments does not matter.
    const double lighter = y1 > y2 ? y1 : y2;
    const double darker = lighter == y2 ? y1 : y2;
    return (lighter + 5.0) / (darker + 5.0);
}

double ratioOfTones(double a, double b) {
    return ratioOfYs(yFromLstar(std::clamp(a, 0.0, 100.0)), yFromLstar(std::clamp(b, 0.0, 100.0)));
}

// The lightest tone of at least ratio against tone (a little lighter, for gamut mapping); -1
// when there is none.
double lighterTone(double tone, double ratio) {
    if (tone < 0.0 || tone > 100.0) {
        return -1.0;
    }
    const double darkY = yFromLstar(tone);
    // The contrast formula solved for the lighter luminance. For tone 0 and ratio 4.5 it is 4.5 *
    // 5 - 5 = 17.5, about tone 48.9, and the margin of 0.4 makes that 49.3.
    const double lightY = ratio * (darkY + 5.0) - 5.0;
    const double realContrast = ratioOfYs(lightY, darkY);
    if (realContrast < ratio && std::abs(realContrast - ratio) > 0.04) {
        return -1;
    }
    const double value = lstarFromY(lightY) + 0.4;
    // A ratio out of reach shows up as a tone above 100. Callers must test for -1 before using the
    // result as a tone.
    return value < 0 || value > 100 ? -1 : value;
}

// The mirror of lighterTone: the darkest side is solved for and 0.4 is taken off. For tone 100 and
// ratio 4.5 the luminance is 105 / 4.5 - 5, about 18.3 or tone 49.9, and the result is 49.5. Here
// a ratio out of reach shows up as a tone below 0, and again -1 is returned.
double darkerTone(double tone, double ratio) {
    if (tone < 0.0 || tone > 100.0) {
        return -1.0;
    }
    const double lightY = yFromLstar(tone);
    const double darkY = ((lightY + 5.0) / ratio) - 5.0;
    const double realContrast = ratioOfYs(lightY, darkY);
    if (realContrast < ratio && std::abs(realContrast - ratio) > 0.04) {
        return -1;
    }
    const double value = lstarFromY(darkY) - 0.4;
    return value < 0 || value > 100 ? -1 : value;
}

// The tone is rounded first, so 59.4 asks for a light foreground and 59.5 for a dark one.
bool tonePrefersLightForeground(double tone) {
    return roundHalfUp(tone) < 60.0;
}

// Picks a tone to put on bgTone, trying both directions and standing in white or black where the
// ratio cannot be met. For bgTone 90 and ratio 4.5 nothing lighter will do and the dark side gives
// about 42.5, which is taken. The result is always a usable tone, but its contrast may be below
// ratio.
double foregroundTone(double bgTone, double ratio) {
    const double lighter = lighterTone(bgTone, ratio);
    const double darker = darkerTone(bgTone, ratio);
    const double lighterT = lighter < 0.0 ? 100.0 : lighter;
    const double darkerT = darker < 0.0 ? 0.0 : darker;
    const double lighterRatio = ratioOfTones(lighterT, bgTone);
    const double darkerRatio = ratioOfTones(darkerT, bgTone);
    if (tonePrefersLightForeground(bgTone)) {
        // Both may fall short of a high ratio; the lighter one wins when they are close.
        const bool negligibleDifference = std::abs(lighterRatio - darkerRatio) < 0.1 &&
                                          lighterRatio < ratio && darkerRatio < ratio;
        return lighterRatio >= ratio || lighterRatio >= darkerRatio || negligibleDifference
                   ? lighterT
                   : darkerT;
    }
    // On a light background the dark tone wins when it reaches the ratio or at least does no worse
    // than the light one; there is no allowance for near ties on this side.
    return darkerRatio >= ratio || darkerRatio >= lighterRatio ? darkerT : lighterT;
}

// Four values for the contrast levels -1, 0, 0.5 and 1, joined by straight lines and held flat
// beyond both ends. The curve {1, 1, 3, 4.5} gives 2 at level 0.25 and 3.75 at level 0.75. Most
// roles use it for a required ratio, some surfaces directly for a tone.
struct ContrastCurve {
    double low, normal, medium, high;

    double get(double level) const {
        const auto lerp = [](double a, double b, double t) { return (1.0 - t) * a + t * b; };
        if (level <= -1.0) {
            return low;
        }
        if (level < 0.0) {
            return lerp(low, normal, (level - (-1)) / 1);
        }
        if (level < 0.5) {
            return lerp(normal, medium, (level - 0) / 0.5);
        }
        if (level < 1.0) {
            return lerp(medium, high, (level - 0.5) / 0.5);
        }
        return high;
    }
};

bool isFidelity(const DynamicScheme& s) {
    return s.variant == SchemeVariant::fidelity || s.variant == SchemeVariant::content;
}

bool isMonochrome(const DynamicScheme& s) {
    return s.variant == SchemeVariant::monochrome;
}

// The tone near tone whose colour comes closest to the chroma, stepping away from it.
double findDesiredChromaByTone(double hue, double chroma, double tone, bool byDecreasingTone) {
    double answer = tone;
    Hct closest = Hct::from(hue, chroma, tone);
    // If the chroma can already be had at the starting tone, that tone is returned untouched.
    if (closest.chroma < chroma) {
        double chromaPeak = closest.chroma;
        while (closest.chroma < chroma) {
            answer += byDecreasingTone ? -1.0 : 1.0;
            const Hct potential = Hct::from(hue, chroma, answer);
            // Once the chroma falls below the best seen, further steps lead away from the goal.
            // answer has already moved by then, so the tone returned is the one where the fall was
            // noticed, one step past the peak.
            if (chromaPeak > potential.chroma) {
                break;
            }
            // A chroma within 0.4 of the wanted one is close enough, and the search ends at that
            // tone.
            if (std::abs(potential.chroma - chroma) < 0.4) {
                break;
            }
            if (std::abs(potential.chroma - chroma) < std::abs(closest.chroma - chroma)) {
                closest = potential;
            }
            chromaPeak = std::max(chromaPeak, potential.chroma);
        }
    }
    return answer;
}

// The base tones of the roles whose tone depends on more than the brightness.

double primaryContainerTone(const DynamicScheme& s) {
    // The container is given the tone of the source itself, so with the primary palette built from
    // the source's hue and chroma it starts out as the seed colour.
    if (isFidelity(s)) {
        return s.source.tone;
    }
    if (isMonochrome(s)) {
        return s.isDark ? 85 : 25;
    }
    return s.isDark ? 30 : 90;
}

double secondaryContainerTone(const DynamicScheme& s) {
    const double initialTone = s.isDark ? 30 : 90;
    if (isMonochrome(s)) {
        return s.isDark ? 30 : 85;
    }
    if (!isFidelity(s)) {
        return initialTone;
    }
    // The search moves towards the middle tones: down from 90 in a light scheme, up from 30 in a
    // dark one.
    return findDesiredChromaByTone(s.secondaryPalette.hue, s.secondaryPalette.chroma, initialTone,
                                   !s.isDark);
}

// The complement (fidelity) or analogue (content) of the source, from the walk around the hue
// circle that is most of a scheme's cost. A theme makes its light and dark schemes from the same
// seed one after the other, so the last answer is kept for the next.
Hct temperatureTertiary(const Hct& source, SchemeVariant variant) {
    struct Last {
        uint32_t argb;
        SchemeVariant variant;
        Hct tertiary;
    };
    // One entry for each thread, so no lock is needed. The colour and the variant together are a
    // sufficient key, because the cache reads nothing but the source, and brightness and contrast
    // level play no part. A caller that alternates between two seeds gets no benefit from it.
    thread_local std::optional<Last> last;
    if (last && last->argb == source.argb && last->variant == variant) {
        return last->tertiary;
    }
    const TemperatureCache temperatures(source);
    const Hct tertiary = variant == SchemeVariant::fidelity ? temperatures.complement()
                                                            : temperatures.analogous(3, 6, 2);
    last = Last{source.argb, variant, tertiary};
    return tertiary;
}

double tertiaryContainerTone(const DynamicScheme& s) {
    if (isMonochrome(s)) {
        return s.isDark ? 60 : 49;
    }
    if (!isFidelity(s)) {
        return s.isDark ? 30 : 90;
    }
    // The colour at the source's tone goes through the dislike check and only the resulting tone
    // is kept, so a yellow-green source at tone 50 gets a container at 70.
    return fixIfDisliked(s.tertiaryPalette.hct(s.source.tone)).tone;
}

// Names a palette without pointing at one, so the table below can be built at compile time, before
// any scheme exists; paletteOf() resolves it.
enum class PaletteOf : uint8_t { primary, secondary, tertiary, neutral, neutralVariant, error };
enum class Polarity : uint8_t { nearer, lighter, darker };

// Two roles whose tones stay delta apart, A being the nearer to the background for "nearer".
struct ToneDeltaPair {
    ColorRole roleA, roleB;
    // A minimum, not an exact distance: tones already further apart are left as they are.
    double delta;
    Polarity polarity;
    // Decides what happens when the farther role alone lands on a tone from 50 to 59: true moves
    // both roles out, false only that one.
    bool stayTogether;
};

using ToneFn = double (*)(const DynamicScheme&);

// A background of a role: another role, none, or the highest surface of the brightness.
constexpr int kNone = -1;
// The special backgrounds are negative so that they cannot be mistaken for a role index, which
// starts at 0. They must not be used to index a table; backgroundTone() turns this one into a real
// role first.
constexpr int kHighestSurface = -2;

// The recipe for one role: its palette, its starting tone, and what that tone must contrast with
// and by how much. The table fills it by position, so moving or inserting a field changes the
// meaning of every entry below.
struct DynamicColor {
    PaletteOf palette = PaletteOf::neutral;
    // A plain function pointer, which lambdas without captures convert to. It gives the tone
    // before any contrast is enforced; ToneSolver makes the adjustments.
    ToneFn tone = nullptr;
    bool isBackground = false;
    int background = kNone;
    int secondBackground = kNone;
    // Read as a ratio against the background, so it has no effect on a role whose background is
    // kNone.
    ContrastCurve curve{};
    bool hasPair = false;
    ToneDeltaPair pair{};
};

constexpr int roleIndex(ColorRole r) {
    return static_cast<int>(r);
}

// Runs at compile time and stores each recipe at its role's index, so the set() calls may stand in
// any order. Backgrounds must not form a cycle, since the solver follows them recursively: text
// leads to its accent or container, that to the highest surface, and the surfaces to nothing.
constexpr std::array<DynamicColor, kColorRoleCount> makeDynamicColors() {
    using R = ColorRole;
    using P = PaletteOf;
    std::array<DynamicColor, kColorRoleCount> t{};
    const auto set = [&t](R role, DynamicColor c) { t[static_cast<size_t>(role)] = c; };
    const auto bg = [](R role) { return roleIndex(role); };
    // Ratio 1 is met by any tone, so containers keep their starting tones at normal contrast and
    // are only pushed away from the surface as the level rises above 0.
    const ContrastCurve container{1, 1, 3, 4.5};
    const ContrastCurve accent{3, 4.5, 7, 7};
    const ContrastCurve onAccent{4.5, 7, 11, 21};
    const ContrastCurve onContainer{3, 4.5, 7, 11};
    // A container and its accent: a is the container and stays nearer the surface, while b is kept
    // at least 10 tones beyond it.
    const auto nearer = [](R a, R b) { return ToneDeltaPair{a, b, 10, Polarity::nearer, false}; };
    // For the fixed roles a is the lighter one in both brightnesses, so which of the two is nearer
    // the surface changes with isDark; solvePair() works that out.
    const auto lighter = [](R a, R b) { return ToneDeltaPair{a, b, 10, Polarity::lighter, true}; };

    // Surfaces.
    set(R::background,
        {P::neutral, [](const DynamicScheme& s) { return s.isDark ? 6.0 : 98.0; }, true});
    set(R::onBackground, {P::neutral, [](const DynamicScheme& s) { return s.isDark ? 90.0 : 10.0; },
                          false, bg(R::background), kNone, ContrastCurve{3, 3, 4.5, 7}});
    set(R::surface,
        {P::neutral, [](const DynamicScheme& s) { return s.isDark ? 6.0 : 98.0; }, true});
    set(R::surfaceDim,
        {P::neutral,
         [](const DynamicScheme& s) {
             // Here the curve yields the tone itself. In a light scheme the dim surface is at 87
             // up to level 0, at 80 for level 0.5 and at 75 for level 1.
             return s.isDark ? 6.0 : ContrastCurve{87, 87, 80, 75}.get(s.contrastLevel);
         },
         true});
    set(R::surfaceBright,
        {P::neutral,
         [](const DynamicScheme& s) {
             return s.isDark ? ContrastCurve{24, 24, 29, 34}.get(s.contrastLevel) : 98.0;
         },
         true});
    set(R::surfaceContainerLowest,
        {P::neutral,
         [](const DynamicScheme& s) {
             // The lowest container darkens with rising contrast in a dark scheme while the other
             // containers lighten, which spreads the surfaces further apart.
             return s.isDark ? ContrastCurve{4, 4, 2, 0}.get(s.contrastLevel) : 100.0;
         },
         true});
    set(R::surfaceContainerLow,
        {P::neutral,
         [](const DynamicScheme& s) {
             return s.isDark ? ContrastCurve{10, 10, 11, 12}.get(s.contrastLevel)
                             : ContrastCurve{96, 96, 96, 95}.get(s.contrastLevel);
         },
         true});
    set(R::surfaceContainer, {P::neutral,
                              [](const DynamicScheme& s) {
                                  // At level 0.5 this is tone 16 in a dark scheme and 92 in a
                                  // light one; at level 0.25 it lies halfway to them, at 14 and
                                  // 93.
                                  return s.isDark
                                             ? ContrastCurve{12, 12, 16, 20}.get(s.contrastLevel)
                                             : ContrastCurve{94, 94, 92, 90}.get(s.contrastLevel);
                              },
                              true});
    set(R::surfaceContainerHigh,
        {P::neutral,
         [](const DynamicScheme& s) {
             return s.isDark ? ContrastCurve{17, 17, 21, 25}.get(s.contrastLevel)
                             : ContrastCurve{92, 92, 88, 85}.get(s.contrastLevel);
         },
         true});
    set(R::surfaceContainerHighest,
        {P::neutral,
         [](const DynamicScheme& s) {
             return s.isDark ? ContrastCurve{22, 22, 26, 30}.get(s.contrastLevel)
                             : ContrastCurve{90, 90, 84, 80}.get(s.contrastLevel);
         },
         true});
    set(R::onSurface, {P::neutral, [](const DynamicScheme& s) { return s.isDark ? 90.0 : 10.0; },
                       false, kHighestSurface, kNone, onAccent});
    set(R::surfaceVariant,
        {P::neutralVariant, [](const DynamicScheme& s) { return s.isDark ? 30.0 : 90.0; }, true});
    set(R::onSurfaceVariant,
        {P::neutralVariant, [](const DynamicScheme& s) { return s.isDark ? 80.0 : 30.0; }, false,
         kHighestSurface, kNone, onContainer});
    set(R::inverseSurface,
        {P::neutral, [](const DynamicScheme& s) { return s.isDark ? 90.0 : 20.0; }});
    set(R::onInverseSurface,
        {P::neutral, [](const DynamicScheme& s) { return s.isDark ? 20.0 : 95.0; }, false,
         bg(R::inverseSurface), kNone, onAccent});
    set(R::outline,
        {P::neutralVariant, [](const DynamicScheme& s) { return s.isDark ? 60.0 : 50.0; }, false,
         kHighestSurface, kNone, ContrastCurve{1.5, 3, 4.5, 7}});
    set(R::outlineVariant,
        {P::neutralVariant, [](const DynamicScheme& s) { return s.isDark ? 30.0 : 80.0; }, false,
         kHighestSurface, kNone, container});
    set(R::shadow, {P::neutral, [](const DynamicScheme&) { return 0.0; }});
    set(R::scrim, {P::neutral, [](const DynamicScheme&) { return 0.0; }});
    set(R::surfaceTint,
        {P::primary, [](const DynamicScheme& s) { return s.isDark ? 80.0 : 40.0; }, true});

    // Primary.
    set(R::primary,
        {P::primary,
         [](const DynamicScheme& s) {
             // With no chroma to tell the accent apart, the primary goes to the ends of the scale,
             // white in dark and black in light.
             if (isMonochrome(s)) {
                 return s.isDark ? 100.0 : 0.0;
             }
             return s.isDark ? 80.0 : 40.0;
         },
         true, kHighestSurface, kNone, accent, true, nearer(R::primaryContainer, R::primary)});
    set(R::onPrimary, {P::primary,
                       [](const DynamicScheme& s) {
                           if (isMonochrome(s)) {
                               return s.isDark ? 10.0 : 90.0;
                           }
                           return s.isDark ? 20.0 : 100.0;
                       },
                       false, bg(R::primary), kNone, onAccent});
    set(R::primaryContainer, {P::primary, primaryContainerTone, true, kHighestSurface, kNone,
                              container, true, nearer(R::primaryContainer, R::primary)});
    set(R::onPrimaryContainer, {P::primary,
                                [](const DynamicScheme& s) {
                                    if (isFidelity(s)) {
                                        // The container may have any tone here, so no fixed text
                                        // tone would do. The text tone is derived from the
                                        // container's starting tone, and solve() checks it again
                                        // against the tone the container finally gets.
                                        return foregroundTone(primaryContainerTone(s), 4.5);
                                    }
                                    if (isMonochrome(s)) {
                                        return s.isDark ? 0.0 : 100.0;
                                    }
                                    return s.isDark ? 90.0 : 30.0;
                                },
                                false, bg(R::primaryContainer), kNone, onContainer});
    set(R::inversePrimary,
        {P::primary, [](const DynamicScheme& s) { return s.isDark ? 40.0 : 80.0; }, false,
         bg(R::inverseSurface), kNone, accent});

    // Secondary.
    set(R::secondary,
        {P::secondary, [](const DynamicScheme& s) { return s.isDark ? 80.0 : 40.0; }, true,
         kHighestSurface, kNone, accent, true, nearer(R::secondaryContainer, R::secondary)});
    set(R::onSecondary, {P::secondary,
                         [](const DynamicScheme& s) {
                             if (isMonochrome(s)) {
                                 return s.isDark ? 10.0 : 100.0;
                             }
                             return s.isDark ? 20.0 : 100.0;
                         },
                         false, bg(R::secondary), kNone, onAccent});
    set(R::secondaryContainer, {P::secondary, secondaryContainerTone, true, kHighestSurface, kNone,
                                container, true, nearer(R::secondaryContainer, R::secondary)});
    set(R::onSecondaryContainer, {P::secondary,
                                  [](const DynamicScheme& s) {
                                      if (isMonochrome(s)) {
                                          return s.isDark ? 90.0 : 10.0;
                                      }
                                      if (!isFidelity(s)) {
                                          return s.isDark ? 90.0 : 30.0;
                                      }
                                      // The secondary container's tone comes from a chroma search
                                      // in these variants, so the text tone has to be computed
                                      // from it, as for the primary container.
                                      return foregroundTone(secondaryContainerTone(s), 4.5);
                                  },
                                  false, bg(R::secondaryContainer), kNone, onContainer});

    // Tertiary.
    set(R::tertiary,
        {P::tertiary,
         [](const DynamicScheme& s) {
             if (isMonochrome(s)) {
                 return s.isDark ? 90.0 : 25.0;
             }
             return s.isDark ? 80.0 : 40.0;
         },
         true, kHighestSurface, kNone, accent, true, nearer(R::tertiaryContainer, R::tertiary)});
    set(R::onTertiary, {P::tertiary,
                        [](const DynamicScheme& s) {
                            if (isMonochrome(s)) {
                                return s.isDark ? 10.0 : 90.0;
                            }
                            return s.isDark ? 20.0 : 100.0;
                        },
                        false, bg(R::tertiary), kNone, onAccent});
    set(R::tertiaryContainer, {P::tertiary, tertiaryContainerTone, true, kHighestSurface, kNone,
                               container, true, nearer(R::tertiaryContainer, R::tertiary)});
    set(R::onTertiaryContainer, {P::tertiary,
                                 [](const DynamicScheme& s) {
                                     // Opposite ends of the scale, since the monochrome container
                                     // sits near the middle, at tone 60 in dark and 49 in light.
                                     if (isMonochrome(s)) {
                                         return s.isDark ? 0.0 : 100.0;
                                     }
                                     if (!isFidelity(s)) {
                                         return s.isDark ? 90.0 : 30.0;
                                     }
                                     return foregroundTone(tertiaryContainerTone(s), 4.5);
                                 },
                                 false, bg(R::tertiaryContainer), kNone, onContainer});

    // Error.
    set(R::error, {P::error, [](const DynamicScheme& s) { return s.isDark ? 80.0 : 40.0; }, true,
                   kHighestSurface, kNone, accent, true, nearer(R::errorContainer, R::error)});
    set(R::onError, {P::error, [](const DynamicScheme& s) { return s.isDark ? 20.0 : 100.0; },
                     false, bg(R::error), kNone, onAccent});
    set(R::errorContainer,
        {P::error, [](const DynamicScheme& s) { return s.isDark ? 30.0 : 90.0; }, true,
         kHighestSurface, kNone, container, true, nearer(R::errorContainer, R::error)});
    set(R::onErrorContainer, {P::error,
                              [](const DynamicScheme& s) {
                                  // The error palette keeps its colour in the monochrome variant.
                                  // Only this text tone differs there, and only in a light scheme,
                                  // with 10 in place of 30.
                                  if (isMonochrome(s)) {
                                      return s.isDark ? 90.0 : 10.0;
                                  }
                                  return s.isDark ? 90.0 : 30.0;
                              },
                              false, bg(R::errorContainer), kNone, onContainer});

    // Fixed roles: the same tones in light and dark.
    set(R::primaryFixed,
        {P::primary, [](const DynamicScheme& s) { return isMonochrome(s) ? 40.0 : 90.0; }, true,
         kHighestSurface, kNone, container, true, lighter(R::primaryFixed, R::primaryFixedDim)});
    set(R::primaryFixedDim,
        {P::primary, [](const DynamicScheme& s) { return isMonochrome(s) ? 30.0 : 80.0; }, true,
         kHighestSurface, kNone, container, true, lighter(R::primaryFixed, R::primaryFixedDim)});
    set(R::onPrimaryFixed,
        {P::primary, [](const DynamicScheme& s) { return isMonochrome(s) ? 100.0 : 10.0; }, false,
         bg(R::primaryFixedDim), bg(R::primaryFixed), onAccent});
    set(R::onPrimaryFixedVariant,
        {P::primary, [](const DynamicScheme& s) { return isMonochrome(s) ? 90.0 : 30.0; }, false,
         bg(R::primaryFixedDim), bg(R::primaryFixed), onContainer});
    set(R::secondaryFixed,
        {P::secondary, [](const DynamicScheme& s) { return isMonochrome(s) ? 80.0 : 90.0; }, true,
         kHighestSurface, kNone, container, true,
         lighter(R::secondaryFixed, R::secondaryFixedDim)});
    set(R::secondaryFixedDim,
        {P::secondary, [](const DynamicScheme& s) { return isMonochrome(s) ? 70.0 : 80.0; }, true,
         kHighestSurface, kNone, container, true,
         lighter(R::secondaryFixed, R::secondaryFixedDim)});
    set(R::onSecondaryFixed, {P::secondary, [](const DynamicScheme&) { return 10.0; }, false,
                              bg(R::secondaryFixedDim), bg(R::secondaryFixed), onAccent});
    set(R::onSecondaryFixedVariant,
        {P::secondary, [](const DynamicScheme& s) { return isMonochrome(s) ? 25.0 : 30.0; }, false,
         bg(R::secondaryFixedDim), bg(R::secondaryFixed), onContainer});
    set(R::tertiaryFixed,
        {P::tertiary, [](const DynamicScheme& s) { return isMonochrome(s) ? 40.0 : 90.0; }, true,
         kHighestSurface, kNone, container, true, lighter(R::tertiaryFixed, R::tertiaryFixedDim)});
    set(R::tertiaryFixedDim,
        {P::tertiary, [](const DynamicScheme& s) { return isMonochrome(s) ? 30.0 : 80.0; }, true,
         kHighestSurface, kNone, container, true, lighter(R::tertiaryFixed, R::tertiaryFixedDim)});
    set(R::onTertiaryFixed,
        {P::tertiary, [](const DynamicScheme& s) { return isMonochrome(s) ? 100.0 : 10.0; }, false,
         bg(R::tertiaryFixedDim), bg(R::tertiaryFixed), onAccent});
    set(R::onTertiaryFixedVariant,
        {P::tertiary, [](const DynamicScheme& s) { return isMonochrome(s) ? 90.0 : 30.0; }, false,
         bg(R::tertiaryFixedDim), bg(R::tertiaryFixed), onContainer});
    return t;
}

// Shared by all schemes and holding nothing of any one of them; everything that varies is passed
// to the tone functions as the scheme.
constexpr std::array<DynamicColor, kColorRoleCount> kDynamicColors = makeDynamicColors();

// Every role has its tone.
constexpr bool allRolesDefined() {
    for (const DynamicColor& c : kDynamicColors) {
        if (c.tone == nullptr) {
            return false;
        }
    }
    return true;
}
// A role added to APP_COLOR_ROLES without a set() call keeps a null tone function. The build then
// stops here, where baseTone() would otherwise call through the null pointer.
static_assert(allRolesDefined());

// The tones of one scheme's roles, each computed once: a role's tone depends on those of its
// backgrounds, which several roles share.
class ToneSolver {
public:
    // Only a reference to the scheme is kept, so the scheme must outlive the solver and must not
    // change while it is in use: tones already stored would no longer match.
    explicit ToneSolver(const DynamicScheme& scheme)
        : m_s(scheme) {
        // NaN marks a tone not worked out yet. Zero would not do, because it is a real tone, that
        // of shadow and scrim.
        m_tones.fill(std::numeric_limits<double>::quiet_NaN());
        m_baseTones.fill(std::numeric_limits<double>::quiet_NaN());
    }

    // The final tone of a role, worked out on first request. solve() may call back here for the
    // backgrounds; the reference stays good meanwhile, since the array does not move. role must be
    // a real index, not one of the negative background markers.
    double tone(int role) {
        double& memo = m_tones[role];
        if (std::isnan(memo)) {
            memo = solve(role);
        }
        return memo;
    }

private:
    // Starting tones are stored apart from the final ones, because solving either role of a pair
    // needs both starting tones and some of them take a search through many colours.
    double baseTone(int role) {
        double& memo = m_baseTones[role];
        if (std::isnan(memo)) {
            memo = kDynamicColors[role].tone(m_s);
        }
        return memo;
    }

    double backgroundTone(int background) {
        if (background == kHighestSurface) {
            // The surface furthest towards the middle tones is the hardest to contrast with, so a
            // role that is readable on it is readable on the rest: the bright surface in dark, the
            // dim one in light.
            background = roleIndex(m_s.isDark ? ColorRole::surfaceBright : ColorRole::surfaceDim);
        }
        return tone(background);
    }

    // Starts from the role's own tone and changes it only as far as contrast demands. Roles with a
    // partner go to solvePair(), because moving one may move the other, and roles without a
    // background keep their starting tone.
    double solve(int role) {
        const DynamicColor& color = kDynamicColors[role];
        const double level = m_s.contrastLevel;
        const bool decreasingContrast = level < 0;
        if (color.hasPair) {
            return solvePair(role, color, level, decreasingContrast);
        }
        double answer = baseTone(role);
        if (color.background == kNone) {
            return answer;
        }
        const double bgTone = backgroundTone(color.background);
        const double desiredRatio = color.curve.get(level);
        // onPrimary in a light scheme starts at 100 on a primary of tone 40, a ratio of about 6.5
        // where 7 is wanted at level 0. foregroundTone() finds nothing better in either direction
        // and returns 100 again.
        if (ratioOfTones(bgTone, answer) < desiredRatio) {
            answer = foregroundTone(bgTone, desiredRatio);
        }
        // Below level 0 the tone is recomputed even if it has contrast to spare, as the aim is
        // then to come down to the lower ratio.
        if (decreasingContrast) {
            answer = foregroundTone(bgTone, desiredRatio);
        }
        if (color.isBackground && 50 <= answer && answer < 60) {
            answer = ratioOfTones(49, bgTone) >= desiredRatio ? 49 : 60;
        }
        if (color.secondBackground == kNone) {
            return answer;
        }
        // Two backgrounds: a tone that contrasts with both.
        const double bgTone1 = bgTone;
        // Used by the text roles on fixed colours, which must be readable on both the fixed colour
        // and its dim form. For onPrimaryFixed at level 0 those are 90 and 80, and the starting
        // tone of 10 gives ratios of about 13 and 10, above the 7 required, so it stays.
        const double bgTone2 = backgroundTone(color.secondBackground);
        const double upper = std::max(bgTone1, bgTone2);
        const double lower = std::min(bgTone1, bgTone2);
        if (ratioOfTones(upper, answer) >= desiredRatio &&
            ratioOfTones(lower, answer) >= desiredRatio) {
            return answer;
        }
        // A tone light enough for the lighter background also contrasts with the darker one, and
        // the next line does the same from below, so each option serves both. Exchanging upper and
        // lower would satisfy only one of them.
        const double lightOption = lighterTone(upper, desiredRatio);
        const double darkOption = darkerTone(lower, desiredRatio);
        const int available = (lightOption != -1) + (darkOption != -1);
        // If either background calls for light text, the light option is taken, with white as the
        // fallback when the ratio is out of reach.
        if (tonePrefersLightForeground(bgTone1) || tonePrefersLightForeground(bgTone2)) {
            return lightOption < 0 ? 100 : lightOption;
        }
        if (available == 1) {
            return lightOption != -1 ? lightOption : darkOption;
        }
        // Reached when both options exist or neither does: the dark one is preferred, and black
        // stands in for a missing one.
        return darkOption < 0 ? 0 : darkOption;
    }

    // Settles both tones of a pair together and returns the one asked for. The steps build on each
    // other: contrast with the background first, then the distance between the two, and last the
    // move out of the awkward middle tones, which keeps the distance.
    double solvePair(int role, const DynamicColor& color, double level, bool decreasingContrast) {
        const ToneDeltaPair& pair = color.pair;
        const double bgTone = backgroundTone(color.background);
        // For the fixed roles, whose pair is "lighter", role A is the nearer in a light scheme,
        // where the surface is light too, and role B in a dark one.
        const bool aIsNearer = pair.polarity == Polarity::nearer ||
                               (pair.polarity == Polarity::lighter && !m_s.isDark) ||
                               (pair.polarity == Polarity::darker && m_s.isDark);
        const int nearer = roleIndex(aIsNearer ? pair.roleA : pair.roleB);
        const int farther = roleIndex(aIsNearer ? pair.roleB : pair.roleA);
        const double delta = pair.delta;
        // The direction away from the background: up in a dark scheme, down in a light one.
        // Multiplying a difference by it makes "further from the surface" positive in both.
        const double expansionDir = m_s.isDark ? 1 : -1;
        const double nContrast = kDynamicColors[nearer].curve.get(level);
        const double fContrast = kDynamicColors[farther].curve.get(level);
        // A tone good enough already is kept.
        const double nInitialTone = baseTone(nearer);
        // Each role is held to its own curve, so a container may pass with ratio 1 while its
        // accent needs 4.5 against the same surface.
        double nTone = ratioOfTones(bgTone, nInitialTone) >= nContrast
                           ? nInitialTone
                           : foregroundTone(bgTone, nContrast);
        const double fInitialTone = baseTone(farther);
        double fTone = ratioOfTones(bgTone, fInitialTone) >= fContrast
                           ? fInitialTone
                           : foregroundTone(bgTone, fContrast);
        // As in solve(), a level below 0 gives up the starting tones in favour of the lower
        // ratios.
        if (decreasingContrast) {
            nTone = foregroundTone(bgTone, nContrast);
            fTone = foregroundTone(bgTone, fContrast);
        }
        if ((fTone - nTone) * expansionDir < delta) {
            // Move the farther one away, and when it hits the end of the range, the nearer back.
            fTone = std::clamp(nTone + delta * expansionDir, 0.0, 100.0);
            // In a dark scheme with the nearer at 95, the farther at 97 and a delta of 10, the
            // farther is sent to 105 and stops at 100. The gap is still only 5, so the nearer goes
            // back to 90.
            if ((fTone - nTone) * expansionDir < delta) {
                nTone = std::clamp(fTone - delta * expansionDir, 0.0, 100.0);
            }
        }
        // Tones 50 to 59 contrast badly with both black and white text.
        const auto leaveAwkwardZone = [&] {
            // In a dark scheme tones of 55 and 65 become 60 and 70. The farther one moves only if
            // it is less than delta beyond the nearer's new place, so a wide gap is not stretched.
            if (expansionDir > 0) {
                nTone = 60;
                fTone = std::max(fTone, nTone + delta * expansionDir);
            } else {
                nTone = 49;
                fTone = std::min(fTone, nTone + delta * expansionDir);
            }
        };
        // The nearer tone is tested first, since moving it can carry the farther along; the
        // farther is looked at alone only when the nearer is clear of the zone.
        if (50 <= nTone && nTone < 60) {
            leaveAwkwardZone();
        } else if (50 <= fTone && fTone < 60) {
            if (pair.stayTogether) {
                leaveAwkwardZone();
            } else {
                // The farther tone moves on in the direction it already lies, so the gap to the
                // nearer can only grow.
                fTone = expansionDir > 0 ? 60 : 49;
            }
        }
        // Only the requested tone is stored by tone(). Asking for the partner runs these steps
        // again from the same inputs, so the two results fit together.
        return role == nearer ? nTone : fTone;
    }

    const DynamicScheme& m_s;
    std::array<double, kColorRoleCount> m_tones;
    std::array<double, kColorRoleCount> m_baseTones;
};

// Each enumerator is handled by name and there is no default, so compilers that check switches can
// point out a palette added to the enumeration but not here. The error case leaves the switch for
// the return at the end, which gives every path a result.
const TonalPalette& paletteOf(const DynamicScheme& s, PaletteOf p) {
    switch (p) {
    case PaletteOf::primary:
        return s.primaryPalette;
    case PaletteOf::secondary:
        return s.secondaryPalette;
    case PaletteOf::tertiary:
        return s.tertiaryPalette;
    case PaletteOf::neutral:
        return s.neutralPalette;
    case PaletteOf::neutralVariant:
        return s.neutralVariantPalette;
    case PaletteOf::error:
        break;
    }
    return s.errorPalette;
}

} // namespace

// Fixes the palettes, each a hue and a chroma, from the seed and the variant. Brightness and
// contrast level do not affect them and are only stored; they come into play when colorScheme()
// picks the tones. A level outside -1 to 1 acts in the contrast curves like the nearer end.
DynamicScheme DynamicScheme::make(uint32_t seed, SchemeVariant variant, bool isDark,
                                  double contrastLevel) {
    DynamicScheme s;
    s.source = Hct::fromArgb(seed);
    s.variant = variant;
    s.isDark = isDark;
    s.contrastLevel = contrastLevel;
    // The same for every seed and variant, so errors look alike in all themes.
    s.errorPalette = {25.0, 84.0};
    const double hue = s.source.hue;
    const double chroma = s.source.chroma;
    const auto set = [&s](TonalPalette primary, TonalPalette secondary, TonalPalette tertiary,
                          TonalPalette neutral, TonalPalette neutralVariant) {
        s.primaryPalette = primary;
        s.secondaryPalette = secondary;
        s.tertiaryPalette = tertiary;
        s.neutralPalette = neutral;
        s.neutralVariantPalette = neutralVariant;
    };
    switch (variant) {
    case SchemeVariant::tonalSpot:
        set({hue, 36.0}, {hue, 16.0}, {sanitizeDegrees(hue + 60.0), 24.0}, {hue, 6.0}, {hue, 8.0});
        break;
    case SchemeVariant::fidelity:
    // The secondary loses 32 of the source's chroma or half of it, whichever leaves more: 80
    // becomes 48, while 40 becomes 20 and not 8. The tertiary, after the dislike check, goes
    // through its ARGB value, so its palette starts from a colour that can really be shown.
    case SchemeVariant::content: {
        // The source colour itself leads; the tertiary is its complement (fidelity) or an
        // analogue (content).
        const Hct tertiary = temperatureTertiary(s.source, variant);
        set({hue, chroma}, {hue, std::max(chroma - 32.0, chroma * 0.5)},
            TonalPalette::of(Hct::fromArgb(fixIfDisliked(tertiary).argb)), {hue, chroma / 8.0},
            {hue, chroma / 8.0 + 4.0});
        break;
    }
    // With a chroma of 0 the hue has no visible effect, so the roles drawn from these palettes
    // differ in tone alone; that is why so many tone functions treat this variant separately.
    case SchemeVariant::monochrome:
        set({hue, 0.0}, {hue, 0.0}, {hue, 0.0}, {hue, 0.0}, {hue, 0.0});
        break;
    case SchemeVariant::neutral:
        set({hue, 12.0}, {hue, 8.0}, {hue, 16.0}, {hue, 2.0}, {hue, 2.0});
        break;
    // A chroma of 200 is more than sRGB can show at any tone, so the primary gets as much colour
    // as each tone allows.
    case SchemeVariant::vibrant:
        set({hue, 200.0}, {rotatedHue(hue, kVibrantHues, kVibrantSecondary), 24.0},
            {rotatedHue(hue, kVibrantHues, kVibrantTertiary), 32.0}, {hue, 10.0}, {hue, 12.0});
        break;
    case SchemeVariant::expressive:
        // The neutral hues are not brought back into [0, 360); the solver does that.
        set({sanitizeDegrees(hue + 240.0), 40.0},
            {rotatedHue(hue, kExpressiveHues, kExpressiveSecondary), 24.0},
            {rotatedHue(hue, kExpressiveHues, kExpressiveTertiary), 32.0}, {hue + 15, 8.0},
            {hue + 15, 12.0});
        break;
    // The neutral palettes have no chroma at all, which leaves surfaces pure grey beside the
    // coloured accents.
    case SchemeVariant::rainbow:
        set({hue, 48.0}, {hue, 16.0}, {sanitizeDegrees(hue + 60.0), 24.0}, {hue, 0.0}, {hue, 0.0});
        break;
    // The primary and secondary are turned back by 50 degrees and the tertiary keeps the source
    // hue: a seed of hue 30 gives a primary of hue 340 after wrapping.
    case SchemeVariant::fruitSalad:
        set({sanitizeDegrees(hue - 50.0), 48.0}, {sanitizeDegrees(hue - 50.0), 36.0}, {hue, 36.0},
            {hue, 10.0}, {hue, 16.0});
        break;
    }
    return s;
}

// Turns the palettes into the final colours: the table names the palette, the solver gives the
// tone, and the palette makes the colour. One solver serves the whole loop so that shared
// backgrounds are solved once.
ColorScheme DynamicScheme::colorScheme() const {
    ToneSolver solver(*this);
    ColorScheme scheme;
    for (const ColorRoleInfo& info : kColorRoles) {
        const int role = roleIndex(info.role);
        // The roles can be visited in any order, because the solver works out a background when it
        // is first needed, even if its own turn in the loop comes later.
        scheme.*info.field = paletteOf(*this, kDynamicColors[role].palette).tone(solver.tone(role));
    }
    return scheme;
}

} // namespace app
