/*
 * Looks up curve values and clip time: numbers are interpolated between keys, stepped keys are
 * held, and time stays in whole microseconds until the final conversion to seconds.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

namespace engine {

glm::vec4 AnimCurve::SampleNumber(float t) const {
    if (times.empty()) return {};
    if (t <= times.front()) return numbers.front();
    if (t >= times.back()) return numbers.back();
    // With keys at 0, 1 and 3, t = 2 gives hi = 2, lo = 1 and u = 0.5; the clamps above keep hi
    // inside the array.
    const size_t hi = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
    const size_t lo = hi - 1;
    const float span = times[hi] - times[lo];
    if (span <= 0) return numbers[hi];
    const float u = (t - times[lo]) / span;
    return numbers[lo] + (numbers[hi] - numbers[lo]) * u;
}

size_t AnimCurve::StepIndex(float t) const {
    if (times.empty()) return 0;
    const auto it = std::upper_bound(times.begin(), times.end(), t);
    return it == times.begin() ? 0 : static_cast<size_t>(it - times.begin()) - 1;
}

std::string AnimCurve::Label() const {
    std::string s = path.empty() ? std::string(".") : path;
    s += ':';
    if (target == CurveTarget::Field) s += component + '.';
    return s + property;
}

float AnimationClip::SampleTime(int64_t stateUs) const {
    if (stateUs <= 0 || lengthUs <= 0) return 0;
    // With a length of 500000, state time 1250000 wraps to 0.25 s.
    if (loop) return static_cast<float>(static_cast<double>(stateUs % lengthUs) * 1e-6);
    return static_cast<float>(static_cast<double>(std::min(stateUs, lengthUs)) * 1e-6);
}

}  // namespace engine
