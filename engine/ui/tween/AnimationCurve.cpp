/*
 * Keeps a list of keys sorted by time and blends a value between the two keys around a given time.
 * The constructor and AddKey both refuse non-finite keys and keep the order, which Evaluate relies
 * on for its end checks and binary search. The factories only pick tangents and build through the
 * constructor.
 */
#include "engine/ui/tween/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

bool IsUsable(const Keyframe& key) { return std::isfinite(key.time) && std::isfinite(key.value); }

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    keys.erase(std::remove_if(keys.begin(), keys.end(), [](const Keyframe& key) { return !IsUsable(key); }),
               keys.end());
    // Stable, so keys sharing a time keep the order they were given in. NaN times must be gone by
    // now, since they would break the comparison's ordering.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    _keys = std::move(keys);
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    float slope = 0.0f;
    if (timeEnd != timeStart) slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    // An overflowing difference would give an infinite slope, which Evaluate would treat as a
    // step.
    if (!std::isfinite(slope)) slope = 0.0f;
    return AnimationCurve({{timeStart, valueStart, 0.0f, slope}, {timeEnd, valueEnd, slope, 0.0f}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    return AnimationCurve({{timeStart, valueStart, 0.0f, 0.0f}, {timeEnd, valueEnd, 0.0f, 0.0f}});
}

int AnimationCurve::AddKey(Keyframe key) {
    if (!IsUsable(key)) return -1;
    auto at = std::upper_bound(_keys.begin(), _keys.end(), key.time,
                               [](float time, const Keyframe& existing) { return time < existing.time; });
    // Taken before the insert, which may reallocate and invalidate `at`.
    const auto index = at - _keys.begin();
    _keys.insert(at, key);
    return static_cast<int>(index);
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) return 0.0f;
    if (std::isnan(time) || time <= _keys.front().time) return _keys.front().value;
    if (time >= _keys.back().time) return _keys.back().value;
    // The first key after `time`; the one before it exists because time > front().time.
    auto next = std::upper_bound(_keys.begin(), _keys.end(), time,
                                 [](float t, const Keyframe& key) { return t < key.time; });
    const Keyframe& right = *next;
    const Keyframe& left = *(next - 1);
    const double span = static_cast<double>(right.time) - left.time;
    if (!(span > 0.0)) return right.value;
    // Tested before blending: at s = 0 the tangent weights are zero, and zero times infinity is
    // NaN.
    if (std::isinf(left.outTangent) || std::isinf(right.inTangent)) return left.value;
    const double s = (time - static_cast<double>(left.time)) / span;
    const double s2 = s * s;
    const double s3 = s2 * s;
    const double h00 = 2.0 * s3 - 3.0 * s2 + 1.0;
    const double h10 = s3 - 2.0 * s2 + s;
    const double h01 = -2.0 * s3 + 3.0 * s2;
    const double h11 = s3 - s2;
    // Slopes are per second, so span scales them to the segment. From value 0 with slope 2 to a
    // flat 1 over one second, s = 0.25 gives 0.140625 * 2 + 0.15625 * 1 = 0.4375.
    const double value =
        h00 * left.value + h10 * span * left.outTangent + h01 * right.value + h11 * span * right.inTangent;
    return static_cast<float>(value);
}

}  // namespace Engine
