// The game's music and sound effects: one clip per interface and round event and one per word length.
// Effects take the sources of a small pool in turn, so quick effects overlap instead of cutting each
// other off. One per scene: a second manager destroys its own object.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"

namespace Engine {
class AudioClip;
class AudioSource;
}  // namespace Engine

class SoundManager : public Engine::Behaviour {
public:
    RT_CLASS(SoundManager);
    using Clip = std::shared_ptr<Engine::AudioClip>;

    // The stored sound setting read when the manager is created: effects are on only when it is 1.
    static constexpr std::string_view SOUND_KEY = "2023_Sound";
    // Word lengths with a clip of their own; index 0 of the word-entry clips is the shortest.
    static constexpr int MIN_WORD_LENGTH = 3;
    static constexpr int MAX_WORD_LENGTH = 10;

    SoundManager() = default;

    static Engine::Ref<SoundManager> Instance() { return _instance; }

    // True plays the music (a paused track resumes; one already playing goes on); false pauses it.
    void ControlMusic(bool play);
    // Effects on or off; the pool's turn is kept.
    void ControlSound(bool play) { _playAudio = play; }
    bool IsSoundOn() const { return _playAudio; }

    // Stops the pool source whose turn it is, plays the clip on it and passes the turn on. Nothing with
    // effects off, without a clip or with an empty pool; the turn then stays.
    void PlaySound(const Clip& clip);
    void PlayUISlide() { PlaySound(_uiSlideClip); }
    void PlayButtonClick() { PlaySound(_buttonClickClip); }
    void PlayAchievementEarned() { PlaySound(_achievementEarnedClip); }
    void PlayResultsOpen() { PlaySound(_resultsOpenClip); }
    void PlayScreenshot() { PlaySound(_screenshotClip); }
    void PlayWrongWord() { PlaySound(_wrongWordClip); }
    void PlayAlreadyFoundWord() { PlaySound(_alreadyFoundWordClip); }
    void PlayLast10Seconds() { PlaySound(last10SecondsClip); }
    // The clip of a word of that many letters; a length without a clip plays nothing.
    void PlayWordEntry(int wordLength);

    // The pool source that plays next.
    int CurrentSoundIndex() const { return _currentSoundIndex; }

    // What the scene template wires.
    void SetMusicSource(Engine::Ref<Engine::AudioSource> source) { _musicSource = std::move(source); }
    const Engine::Ref<Engine::AudioSource>& MusicSource() const { return _musicSource; }
    void SetSoundSources(std::vector<Engine::Ref<Engine::AudioSource>> sources);
    const std::vector<Engine::Ref<Engine::AudioSource>>& SoundSources() const { return _soundSources; }
    void SetUISlideClip(Clip clip) { _uiSlideClip = std::move(clip); }
    void SetButtonClickClip(Clip clip) { _buttonClickClip = std::move(clip); }
    void SetAchievementEarnedClip(Clip clip) { _achievementEarnedClip = std::move(clip); }
    void SetResultsOpenClip(Clip clip) { _resultsOpenClip = std::move(clip); }
    void SetScreenshotClip(Clip clip) { _screenshotClip = std::move(clip); }
    void SetWrongWordClip(Clip clip) { _wrongWordClip = std::move(clip); }
    void SetAlreadyFoundWordClip(Clip clip) { _alreadyFoundWordClip = std::move(clip); }
    void SetLast10SecondsClip(Clip clip) { last10SecondsClip = std::move(clip); }
    // Index 0 for 3-letter words, one per length up to 10.
    void SetWordEntryClips(std::vector<Clip> clips) { _wordEntryClips = std::move(clips); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline Engine::Ref<SoundManager> _instance;

    Engine::Ref<Engine::AudioSource> _musicSource;
    std::vector<Engine::Ref<Engine::AudioSource>> _soundSources;
    Clip _uiSlideClip;
    Clip _buttonClickClip;
    Clip _achievementEarnedClip;
    Clip _resultsOpenClip;
    Clip _screenshotClip;
    Clip _wrongWordClip;
    Clip _alreadyFoundWordClip;
    Clip last10SecondsClip;
    std::vector<Clip> _wordEntryClips;
    int _currentSoundIndex = 0;
    bool _playAudio = false;
};
