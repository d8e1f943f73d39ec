// Plays one clip at a time on a mixer channel of its own: volume, mute, loop, play/pause/stop. Its state
// runs on the engine clock (unscaled frame time, as sound ignores the time scale), so it behaves the same
// with no device: a clip ends once its length has passed. It pauses with the application and stops when
// disabled or destroyed. Every change is written to AudioPlayLog.
#pragma once

#include <memory>

#include "engine/Behaviour.h"
#include "engine/audio/AudioClip.h"

namespace Engine {

class AudioSource : public Behaviour {
public:
    RT_CLASS(AudioSource);
    AudioSource() = default;

    const std::shared_ptr<AudioClip>& Clip() const { return _clip; }
    // A different clip stops what is playing; null leaves a source that plays nothing.
    void SetClip(std::shared_ptr<AudioClip> clip);
    float Volume() const { return _volume; }
    // Clamped to 0..1; NaN counts as 0.
    void SetVolume(float volume);
    bool Loop() const { return _loop; }
    void SetLoop(bool loop);
    bool Mute() const { return _mute; }
    void SetMute(bool mute);
    // Plays each time the source is enabled (off by default).
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool playOnAwake) { _playOnAwake = playOnAwake; }

    // A paused source resumes where it was; otherwise the clip starts at 0 (also when it is playing).
    // Nothing without a clip; a disabled source warns once and stays silent.
    void Play();
    // Keeps the time; nothing unless playing.
    void Pause();
    // Resumes a paused source; nothing otherwise.
    void UnPause();
    // Back to 0; nothing when already stopped.
    void Stop();
    // True while the clip advances: played, not paused (by Pause or the application), not yet ended.
    bool IsPlaying() const;
    // True after Pause until UnPause, Play or Stop.
    bool IsPaused() const;
    // Seconds into the clip (within the current loop), 0 when stopped.
    float Time() const;

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    enum class State { Stopped, Playing, Paused };

    // Seconds played since the clip started, before wrapping for a loop.
    double Elapsed() const;
    // True unless looping a clip of some length.
    bool Ends() const;
    // Played to its end, not yet settled.
    bool HasRunOut() const;
    // Turns a clip that ran out into a stopped source, logging "end".
    void Settle();
    void Log(const char* action) const;
    void ApplyVolume();
    void StartChannel();

    std::shared_ptr<AudioClip> _clip;
    float _volume = 1.0f;
    bool _loop = false;
    bool _mute = false;
    bool _playOnAwake = false;
    State _state = State::Stopped;
    bool _applicationPaused = false;
    bool _warnedDisabled = false;
    // Time played before the current running stretch, and where that stretch began (unscaled time).
    double _playedBefore = 0.0;
    double _runningSince = 0.0;
    int _channel = -1;
};

}  // namespace Engine
