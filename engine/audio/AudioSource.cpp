/*
 * Tracks playback on the engine clock and mirrors it to a mixer channel when a device is open; the
 * clock, not the mixer, decides when a clip has ended. The time played is _playedBefore plus,
 * while running, the time since _runningSince. Nothing fires at the moment a clip runs out, so the
 * calls that change the state settle first, which puts "end" in the log before their own entry.
 * The const queries cannot settle and ask HasRunOut instead.
 */
#include "engine/audio/AudioSource.h"

#include <SDL_mixer.h>

#include <cmath>
#include <utility>

#include "engine/Console.h"
#include "engine/Time.h"
#include "engine/audio/AudioPlayLog.h"
#include "engine/audio/AudioSystem.h"
#include "runtime/TypeBuilder.h"

namespace Engine {

RT_DEFINE_TYPE(AudioSource, "Engine.AudioSource", "Engine") { type.Base<Behaviour>(); }

namespace {

// Frame times are sums of float deltas; a clip whose length the frames reach to within this has ended.
constexpr double kEndTolerance = 1e-6;

double Now() { return Time::UnscaledTime(); }

}  // namespace

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == _clip) return;
    // Before the swap, so that the log names the old clip and its length decides between "stop"
    // and "end".
    Stop();
    _clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    _volume = std::isnan(volume) ? 0.0f : std::fmin(1.0f, std::fmax(0.0f, volume));
    ApplyVolume();
}

void AudioSource::SetLoop(bool loop) {
    if (loop == _loop) return;
    // A clip that already ran out must end under the old setting, before looping could revive it.
    Settle();
    // The position within the current pass is kept, so turning looping off lets this pass finish.
    if (_state != State::Stopped) {
        // Drops the finished passes: 1.25 s into a looped half-second clip becomes 0.25 s. With
        // 1.25 s kept, turning looping off would end the clip at once.
        _playedBefore = Time();
        _runningSince = Now();
    }
    _loop = loop;
}

void AudioSource::SetMute(bool mute) {
    _mute = mute;
    ApplyVolume();
}

// An empty clip ends even when looped, which also keeps Time from dividing by a length of 0.
bool AudioSource::Ends() const { return !_loop || !_clip || _clip->Length() <= 0.0f; }

double AudioSource::Elapsed() const {
    const bool running = _state == State::Playing && !_applicationPaused;
    return _playedBefore + (running ? Now() - _runningSince : 0.0);
}

bool AudioSource::HasRunOut() const {
    return _state != State::Stopped && _clip && Ends() && Elapsed() + kEndTolerance >= _clip->Length();
}

void AudioSource::Settle() {
    if (!HasRunOut()) return;
    _state = State::Stopped;
    _playedBefore = 0.0;
    // The channel may still be sounding when the frame clock reaches the end. Stop cannot do this
    // work, as it calls Settle itself.
    if (AudioSystem::IsDeviceOpen() && _channel >= 0) Mix_HaltChannel(_channel);
    Log("end");
}

void AudioSource::Log(const char* action) const {
    AudioPlayLog::Append(GetGameObject().Name(), _clip ? _clip->Name() : std::string(), action);
}

void AudioSource::ApplyVolume() {
    if (!AudioSystem::IsDeviceOpen() || _channel < 0) return;
    // The mixer takes whole steps up to MIX_MAX_VOLUME (128): a volume of 0.5 gives 64.
    Mix_Volume(_channel, _mute ? 0 : static_cast<int>(std::lround(_volume * MIX_MAX_VOLUME)));
}

void AudioSource::StartChannel() {
    if (!AudioSystem::IsDeviceOpen()) return;
    Mix_Chunk* chunk = _clip->DeviceChunk();
    // Without a chunk the source is still tracked, only silent.
    if (chunk == nullptr) return;
    // Taken at the first sound and kept until OnDestroy.
    if (_channel < 0) _channel = AudioSystem::AcquireChannel();
    // A reused channel still has its last owner's volume, so this comes before the sound starts.
    ApplyVolume();
    // The mixer's loop count: -1 repeats forever, 0 plays once.
    Mix_PlayChannel(_channel, chunk, _loop ? -1 : 0);
    // Started while the application is paused, the channel waits for OnApplicationPause(false).
    if (_applicationPaused) Mix_Pause(_channel);
}

void AudioSource::Play() {
    Settle();
    if (!_clip) return;
    if (!IsActiveAndEnabled()) {
        if (!_warnedDisabled) {
            Console::Warning("AudioSource on \"" + GetGameObject().Name() +
                             "\" is disabled: it cannot play.");
            _warnedDisabled = true;
        }
        return;
    }
    if (_state == State::Paused) {
        _state = State::Playing;
        // _playedBefore stays, so the pause itself does not count as time played.
        _runningSince = Now();
        if (AudioSystem::IsDeviceOpen() && _channel >= 0 && !_applicationPaused) Mix_Resume(_channel);
    } else {
        _state = State::Playing;
        _playedBefore = 0.0;
        _runningSince = Now();
        StartChannel();
    }
    Log("play");
    // A clip of no length is over as soon as it starts.
    Settle();
}

void AudioSource::Pause() {
    Settle();
    if (_state != State::Playing) return;
    // Read before the state changes: once paused, Elapsed leaves out the current stretch.
    _playedBefore = Elapsed();
    _state = State::Paused;
    if (AudioSystem::IsDeviceOpen() && _channel >= 0) Mix_Pause(_channel);
    Log("pause");
}

void AudioSource::UnPause() {
    Settle();
    if (_state != State::Paused) return;
    _state = State::Playing;
    _runningSince = Now();
    if (AudioSystem::IsDeviceOpen() && _channel >= 0 && !_applicationPaused) Mix_Resume(_channel);
    Log("unpause");
}

void AudioSource::Stop() {
    Settle();
    if (_state == State::Stopped) return;
    _state = State::Stopped;
    _playedBefore = 0.0;
    if (AudioSystem::IsDeviceOpen() && _channel >= 0) Mix_HaltChannel(_channel);
    Log("stop");
}

bool AudioSource::IsPlaying() const {
    // HasRunOut covers the time between the clip's end and the next Settle.
    return _state == State::Playing && !_applicationPaused && !HasRunOut();
}

bool AudioSource::IsPaused() const { return _state == State::Paused && !HasRunOut(); }

float AudioSource::Time() const {
    if (_state == State::Stopped || !_clip || HasRunOut()) return 0.0f;
    const double elapsed = Elapsed();
    if (Ends()) return static_cast<float>(elapsed);
    return static_cast<float>(std::fmod(elapsed, static_cast<double>(_clip->Length())));
}

void AudioSource::OnEnable() {
    if (_playOnAwake) Play();
}

void AudioSource::Update() { Settle(); }

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    Stop();
    if (_channel >= 0) {
        AudioSystem::ReleaseChannel(_channel);
        _channel = -1;
    }
}

void AudioSource::OnApplicationPause(bool paused) {
    Settle();
    if (paused == _applicationPaused) return;
    if (paused) {
        // As in Pause, read before the flag freezes Elapsed.
        _playedBefore = Elapsed();
        _applicationPaused = true;
        if (_state == State::Playing) {
            if (AudioSystem::IsDeviceOpen() && _channel >= 0) Mix_Pause(_channel);
            Log("pause");
        }
    } else {
        _applicationPaused = false;
        // A source the game paused is not affected: UnPause or Play sets this again when it
        // resumes.
        _runningSince = Now();
        if (_state == State::Playing) {
            if (AudioSystem::IsDeviceOpen() && _channel >= 0) Mix_Resume(_channel);
            Log("unpause");
        }
    }
}

}  // namespace Engine
