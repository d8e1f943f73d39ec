// The sound device: the window host opens SDL2_mixer here at start-up and closes it at shutdown. Without
// an open device (headless, or when none opens) sources are silent and tracked only on the engine clock.
// Sources get one mixer channel each from here.
#pragma once

namespace Engine {

class AudioSystem {
public:
    AudioSystem() = delete;

    // Opens the default audio device; when none opens, false and one console warning (later calls
    // warn no more). True when already open.
    static bool Open();
    // Stops every channel and closes the device; the sources keep their state on the engine clock.
    static void Close();
    static bool IsDeviceOpen();
    // Counts Open/Close cycles, so clips know when their device data went stale.
    static int DeviceGeneration();

    // For AudioSource: a channel number of its own (allocated in the mixer while a device is open), and
    // its return when the source dies.
    static int AcquireChannel();
    static void ReleaseChannel(int channel);
};

}  // namespace Engine
