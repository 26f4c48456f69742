#pragma once
// FullFolder: a folder on a small file system that is full, for report files that meet a full
// disk. It is a 64 KiB tmpfs mounted in a mount namespace of the test process's own (nothing
// outside the process and its children sees it), filled up to all but `freeBytes` (rounded to the
// file system's 4 KiB pages). Where the test process may not make the namespace or mount (no
// privilege), mounted() is false and why() says why, for the test to skip with.
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace vt::test {

class FullFolder {
public:
    explicit FullFolder(const std::filesystem::path& at, std::size_t freeBytes = 0) : at_(at) {
        if (!privateMounts()) return;
        std::filesystem::create_directories(at_);
        if (::mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=64k,nr_inodes=64") != 0) {
            why_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
        // Filled to the last page, then given back what is to stay free.
        const std::filesystem::path filler = at_ / ".filler";
        {
            std::ofstream f(filler, std::ios::binary);
            const std::string page(4096, 'f');
            while (f.write(page.data(), static_cast<std::streamsize>(page.size())) && f.flush()) {
            }
        }
        const auto size = std::filesystem::file_size(filler);
        std::filesystem::resize_file(filler, size > freeBytes ? size - freeBytes : 0);
    }
    ~FullFolder() {
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    FullFolder(const FullFolder&) = delete;
    FullFolder& operator=(const FullFolder&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }

private:
    // The test process's own mount namespace, made once, whose mounts do not reach the system's.
    bool privateMounts() {
        static std::string failure = [] {
            if (::unshare(CLONE_NEWNS) != 0) return std::string("cannot make a mount namespace: ") + std::strerror(errno);
            if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                return std::string("cannot make the mounts private: ") + std::strerror(errno);
            return std::string();
        }();
        why_ = failure;
        return failure.empty();
    }

    std::filesystem::path at_;
    bool mounted_ = false;
    std::string why_;
};

}  // namespace vt::test
