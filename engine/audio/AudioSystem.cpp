/*
 * Opens and closes the one SDL_mixer device and hands out channel numbers. The numbers are kept
 * apart from the device: they can be taken and returned while it is closed, and Open makes the
 * mixer large enough for those already given out. All of it lives in one static state without a
 * lock.
 */
#include "engine/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Console.h"

namespace Engine {
namespace {

struct DeviceState {
    bool open = false;
    bool warned = false;
    // Goes up at each successful open and each close, so a holder of device data can tell that the
    // device has changed since.
    int generation = 0;
    // One above the highest number handed out so far.
    int nextChannel = 0;
    // Returned channels, reused lowest first so channel numbers stay small.
    std::vector<int> freeChannels;
};

DeviceState& State() {
    static DeviceState state;
    return state;
}

void EnsureMixerChannels(int count) {
    // -1 only asks for the count. Growing at least doubles it, so 8 channels become 16 when a
    // ninth is needed.
    const int allocated = Mix_AllocateChannels(-1);
    if (count > allocated) Mix_AllocateChannels(std::max(count, allocated * 2));
}

}  // namespace

bool AudioSystem::Open() {
    DeviceState& state = State();
    if (state.open) return true;
    std::string failure;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        failure = SDL_GetError();
    } else if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        failure = Mix_GetError();
        // Undoes the init above, after the mixer's error has been copied.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (!failure.empty()) {
        if (!state.warned) {
            Console::Warning("No audio device opened (" + failure + "): sounds are silent and only tracked.");
            // Never reset, so repeated failures warn once.
            state.warned = true;
        }
        return false;
    }
    state.open = true;
    ++state.generation;
    EnsureMixerChannels(std::max(state.nextChannel, 8));
    return true;
}

void AudioSystem::Close() {
    DeviceState& state = State();
    if (!state.open) return;
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    state.open = false;
    ++state.generation;
}

bool AudioSystem::IsDeviceOpen() { return State().open; }

int AudioSystem::DeviceGeneration() { return State().generation; }

int AudioSystem::AcquireChannel() {
    DeviceState& state = State();
    int channel;
    if (!state.freeChannels.empty()) {
        auto lowest = std::min_element(state.freeChannels.begin(), state.freeChannels.end());
        channel = *lowest;
        state.freeChannels.erase(lowest);
    } else {
        channel = state.nextChannel++;
    }
    // Numbers start at 0, so channel 8 needs 9 channels.
    if (state.open) EnsureMixerChannels(channel + 1);
    return channel;
}

void AudioSystem::ReleaseChannel(int channel) {
    DeviceState& state = State();
    if (channel < 0 || channel >= state.nextChannel) return;
    // A number returned twice would later go to two owners at once.
    if (std::find(state.freeChannels.begin(), state.freeChannels.end(), channel) !=
        state.freeChannels.end()) {
        return;
    }
    if (state.open) Mix_HaltChannel(channel);
    state.freeChannels.push_back(channel);
}

}  // namespace Engine
