/*
 * Reads, replaces and sets aside small files through plain POSIX calls. Reading tells a missing
 * file apart from an unreadable one. Writing fills a temporary file, flushes it, and lets it take
 * the real name only by a rename, after which the folder is synced so that the new name lasts.
 * Moving a file aside syncs the folder too, but looks for a free name instead of replacing
 * anything.
 */
#include "platform/store/SettingsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/store/DurableSync.h"

namespace es::platform {

namespace fs = std::filesystem;

namespace {

std::string Quote(const fs::path& p) {
    return "\"" + p.string() + "\"";
}

// Reads errno, so call it straight after the failing call, before a close or unlink can change the
// value.
std::string Errno(const fs::path& p, const char* what) {
    return "cannot " + std::string(what) + " " + Quote(p) + ": " + std::strerror(errno);
}

void SyncFolderOf(const fs::path& file) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_CLOEXEC);
    // Best effort: the file already has its new name, so a folder that cannot be opened is not
    // reported.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

SettingsFileText ReadSettingsFile(const fs::path& file) {
    SettingsFileText out;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return out;
        out.status = SettingsFileText::Status::Unreadable;
        out.error = Errno(file, "read");
        return out;
    }
    struct stat st {};
    // A folder can be opened read-only too, so the type is checked on the open descriptor.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        out.status = SettingsFileText::Status::Unreadable;
        out.error = Quote(file) + " is not a file";
        ::close(fd);
        return out;
    }
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            out.status = SettingsFileText::Status::Unreadable;
            out.error = Errno(file, "read");
            ::close(fd);
            return out;
        }
        if (n == 0) break;
        out.text.append(buf, static_cast<size_t>(n));
        // Checked after each chunk, so at most one buffer beyond the limit is held; a file of
        // exactly 1048576 bytes still passes.
        if (out.text.size() > kMaxSettingsFileBytes) {
            out.status = SettingsFileText::Status::Unreadable;
            out.error = Quote(file) + " is larger than " + std::to_string(kMaxSettingsFileBytes) + " bytes";
            out.text.clear();
            ::close(fd);
            return out;
        }
    }
    ::close(fd);
    out.status = SettingsFileText::Status::Ok;
    return out;
}

std::string WriteSettingsFile(const fs::path& file, std::string_view bytes) {
    std::error_code ec;
    // A failure here is not reported on its own: the open below then fails and names the
    // temporary.
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    const fs::path temp = fs::path(file.string() + ".tmp");
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Errno(temp, "write");
    std::string error;
    for (size_t done = 0; done < bytes.size() && error.empty();) {
        // A write may take only part: of 10000 bytes it may accept 4096, and the next round offers
        // the other 5904.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            error = Errno(temp, "write");
        else
            done += static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename, or a power cut could leave the real name on
    // incomplete content.
    if (error.empty() && ::fsync(fd) != 0) error = Errno(temp, "flush");
    if (::close(fd) != 0 && error.empty()) error = Errno(temp, "write");
    if (error.empty() && ::rename(temp.c_str(), file.c_str()) != 0) error = Errno(file, "replace");
    if (!error.empty()) {
        ::unlink(temp.c_str());
        return error;
    }
    SyncFolderOf(file);
    PersistStoreFiles();  // a browser page: copy the save folder into IndexedDB too
    return {};
}

fs::path SetSettingsFileAside(const fs::path& file, std::string& why) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = file.string() + ".corrupt-" + stamp;
    // The first try has no suffix, the second ends in -2, and so on up to -999.
    for (int n = 1; n < 1000; ++n) {
        const fs::path target = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
        // A hard link never replaces an existing name; the old name goes once the new one holds.
        if (::link(file.c_str(), target.c_str()) != 0) {
            if (errno == EEXIST) continue;
            // No links on this file system: a rename that first checks the name is free.
            std::error_code ec;
            if (fs::exists(target, ec)) continue;
            if (::rename(file.c_str(), target.c_str()) != 0) {
                why = Errno(file, "move aside");
                return {};
            }
        } else if (::unlink(file.c_str()) != 0) {
            // Both names exist at this point; the new one is dropped so that the file keeps its
            // old name only.
            why = Errno(file, "move aside");
            ::unlink(target.c_str());
            return {};
        }
        SyncFolderOf(file);
        return target;
    }
    why = "no free name to move " + Quote(file) + " aside";
    return {};
}

}  // namespace es::platform
