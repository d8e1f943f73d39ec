// Tests only: makes a folder read-only for the calling thread while it lives, by its mode (0555), as a
// player's folder on a read-only card or with a lost write permission is. A process running as root
// passes over a folder's mode through its file-permission capabilities, so for root this also drops
// CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH from the thread's effective set (they stay permitted and come
// back at the end): the kernel then checks the mode for root as for anyone, and the code under test meets
// a real refusal, not a simulated one. Capabilities are per thread: only the calling thread is affected.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace Engine::Testing {

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::filesystem::path folder) : _folder(std::move(folder)) {
        std::filesystem::permissions(
            _folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                         std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                         std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
        SetOverrides(false);
    }
    ~ReadOnlyFolder() {
        SetOverrides(true);
        std::error_code ignored;
        std::filesystem::permissions(_folder,
                                     std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                         std::filesystem::perms::group_exec |
                                         std::filesystem::perms::others_read |
                                         std::filesystem::perms::others_exec,
                                     ignored);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    static constexpr std::uint32_t kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

    // Drops (false) or restores (true) the overrides this thread was permitted at the start.
    void SetOverrides(bool on) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        if (::syscall(SYS_capget, &header, data) != 0) throw std::runtime_error("capget failed");
        if (!on) _dropped = data[0].effective & kOverrides;
        if (_dropped == 0) return;
        data[0].effective = on ? (data[0].effective | _dropped) : (data[0].effective & ~_dropped);
        if (::syscall(SYS_capset, &header, data) != 0) throw std::runtime_error("capset failed");
    }

    std::filesystem::path _folder;
    std::uint32_t _dropped = 0;
};

}  // namespace Engine::Testing
