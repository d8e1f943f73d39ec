/*
 * Keeps one registered manager, reads the sound setting once as it wakes, and sends each effect
 * through PlaySound, which hands the pool's sources out in turn. Music has its own source and does
 * not look at the effects setting.
 */
#include "game/look/SoundManager.h"

#include "engine/PlayerPrefs.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(SoundManager, "SoundManager", "Game") { type.Base<Engine::Behaviour>(); }

void SoundManager::Awake() {
    if (_instance && _instance.Get() != this) {
        Engine::Object::DestroyImmediate(&GetGameObject());
        return;
    }
    _instance = Engine::Ref<SoundManager>(this);
    // A fresh data folder has no setting: silent until the player switches sound on.
    _playAudio = Engine::PlayerPrefs::GetInt(SOUND_KEY, 0) == 1;
}

void SoundManager::OnDestroy() {
    // A duplicate being destroyed must not clear the reference to the first manager.
    if (_instance.Get() == this) _instance = nullptr;
}

void SoundManager::ControlMusic(bool play) {
    if (!_musicSource) return;
    if (!play) {
        _musicSource->Pause();
    } else if (!_musicSource->IsPlaying()) {
        _musicSource->Play();
    }
}

void SoundManager::SetSoundSources(std::vector<Engine::Ref<Engine::AudioSource>> sources) {
    _soundSources = std::move(sources);
    // Keeps the turn inside a smaller pool: turn 2 stays with three sources but goes back to 0
    // with two.
    if (_currentSoundIndex >= static_cast<int>(_soundSources.size())) _currentSoundIndex = 0;
}

void SoundManager::PlaySound(const Clip& clip) {
    if (!_playAudio || !clip || _soundSources.empty()) return;
    const Engine::Ref<Engine::AudioSource>& source =
        _soundSources[static_cast<std::size_t>(_currentSoundIndex)];
    if (source) {
        source->Stop();
        source->SetClip(clip);
        source->Play();
    }
    // An empty slot uses up its turn too, so one missing source cannot block the rest.
    _currentSoundIndex = (_currentSoundIndex + 1) % static_cast<int>(_soundSources.size());
}

void SoundManager::PlayWordEntry(int wordLength) {
    // The range check comes before the subtraction, which would overflow for INT_MIN.
    if (wordLength < MIN_WORD_LENGTH || wordLength > MAX_WORD_LENGTH) return;
    const auto index = static_cast<std::size_t>(wordLength - MIN_WORD_LENGTH);
    if (index >= _wordEntryClips.size()) return;
    PlaySound(_wordEntryClips[index]);
}
