// A SQLite VFS that wraps the default one and fails where a test says: a file
// that may not be opened, a file that opens read-only, a folder where nothing
// may be created, a disk with no space left. Permissions do not bind the
// superuser (CI runs tests as root), and a full disk is hard to come by; this
// gives the store the same answers from below SQLite, as the OS would.
//
// Installing makes it the default VFS until the guard goes out of scope.
#pragma once

#include <filesystem>
#include <string>

namespace es::test {

class FaultVfs {
  public:
    FaultVfs();
    ~FaultVfs();
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    /// Opening this file fails as for a file of another owner (EACCES).
    std::filesystem::path unreadable;
    /// Opening this file for writing gives a read-only handle, as for mode 0444.
    std::filesystem::path readOnly;
    /// Creating a file in this folder fails (EACCES), as for a folder of mode 0555.
    std::filesystem::path lockedFolder;
    /// Every write that would make a file longer fails with SQLITE_FULL.
    bool diskFull = false;
    /// Writes refused so far for want of space.
    int refusedWrites = 0;
};

}  // namespace es::test
