// A value over time drawn through keys (cubic Hermite between neighbours): the popup and slide curves and
// the tweens' custom ease. Outside its keys the curve holds the first or last key's value.
#pragma once

#include <vector>

namespace Engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    // Slopes (value per second) arriving at and leaving the key; an infinite slope holds the value
    // flat up to the next key (a step).
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys in any order; they are kept sorted by time. Keys with a non-finite time or value are dropped.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat at both ends, S-shaped between.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

    // 0 for a curve without keys; the end keys' values outside them; a NaN time reads as the first key.
    // Where two keys share a time the curve jumps there, reading the later key at that time.
    float Evaluate(float time) const;

    // Inserts in time order; a key at the time of an existing key is placed after it. Returns its index,
    // or -1 when the key was dropped (non-finite time or value).
    int AddKey(Keyframe key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.0f, 0.0f}); }
    const std::vector<Keyframe>& Keys() const { return _keys; }
    int Length() const { return static_cast<int>(_keys.size()); }

private:
    std::vector<Keyframe> _keys;
};

}  // namespace Engine
