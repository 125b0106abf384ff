/*
 * Puts a forwarding layer between SQLite and its default VFS so that a test can make chosen file
 * operations fail. Constructing a FaultVfs registers the layer as the default; Open then wraps
 * each real file in a File, whose method table passes SQLite's calls on to the wrapped one. The
 * faults are read from the current guard through g_active: the path faults when a file is opened,
 * diskFull at each write or size hint, so setting a path does not affect handles already open.
 * Once the guard is gone g_active is null, and handles still open simply forward.
 */
#include "support/FaultVfs.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace es::test {

namespace {

FaultVfs* g_active = nullptr;
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;

// SQLite allocates szOsFile bytes and handles them as a sqlite3_file, so base must stay the first
// member for the casts to hold.
struct File {
    sqlite3_file base;
    sqlite3_file* real;  // the wrapped file, in the same allocation just after this
};

sqlite3_file* Real(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->real;
}

int Close(sqlite3_file* f) {
    return Real(f)->pMethods->xClose(Real(f));
}
int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 at) {
    return Real(f)->pMethods->xRead(Real(f), b, n, at);
}
int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 at) {
    // Only growth is refused; overwriting existing bytes still works, as on a full disk. With a
    // file of 8192 bytes, 4096 bytes at 4096 end at 8192 and pass, while the same write at 8192
    // would end at 12288 and gets SQLITE_FULL.
    if (g_active && g_active->diskFull) {
        sqlite3_int64 size = 0;
        Real(f)->pMethods->xFileSize(Real(f), &size);
        if (at + n > size) {
            ++g_active->refusedWrites;
            return SQLITE_FULL;
        }
    }
    return Real(f)->pMethods->xWrite(Real(f), b, n, at);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xLock(Real(f), level);
}
int Unlock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xUnlock(Real(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    // Growing a file ahead of its writes is a write too.
    if (op == SQLITE_FCNTL_SIZE_HINT && g_active && g_active->diskFull) return SQLITE_FULL;
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) {
    return Real(f)->pMethods->xSectorSize(Real(f));
}
int DeviceCharacteristics(sqlite3_file* f) {
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
    Real(f)->pMethods->xShmBarrier(Real(f));
}
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}

// Version 2: no memory-mapped reads, so every byte goes through Read and Write.
const sqlite3_io_methods kMethods = {2,
                                     Close,
                                     Read,
                                     Write,
                                     Truncate,
                                     Sync,
                                     FileSize,
                                     Lock,
                                     Unlock,
                                     CheckReservedLock,
                                     FileControl,
                                     SectorSize,
                                     DeviceCharacteristics,
                                     ShmMap,
                                     ShmLock,
                                     ShmBarrier,
                                     ShmUnmap,
                                     nullptr,
                                     nullptr};

// An empty path means the fault is off. Paths are compared as written, without resolving links, so
// a test must name the file as SQLite passes it.
bool Same(const char* name, const std::filesystem::path& p) {
    return name && !p.empty() && std::filesystem::path(name) == p;
}

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    // SQLite calls xClose after a failed open only if pMethods is set, so it stays null until the
    // real open has succeeded.
    file->base.pMethods = nullptr;
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    // SQLite passes a null name for temporary files; these skip the path faults.
    if (g_active && name) {
        const std::filesystem::path path(name);
        if (Same(name, g_active->unreadable)) {
            errno = EACCES;
            return SQLITE_CANTOPEN;
        }
        // SQLite also passes the create flag for files that already exist, so access lets those
        // through. Only direct children of the folder are matched.
        if ((flags & SQLITE_OPEN_CREATE) && !g_active->lockedFolder.empty() &&
            path.parent_path() == g_active->lockedFolder && ::access(name, F_OK) != 0) {
            errno = EACCES;
            return SQLITE_CANTOPEN;
        }
        if ((flags & SQLITE_OPEN_READWRITE) && Same(name, g_active->readOnly)) {
            // Create is valid only together with read-write, so both go: 0x106 becomes 0x101.
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        }
    }
    const int rc = g_real->xOpen(g_real, name, file->real, flags, outFlags);
    if (rc == SQLITE_OK) file->base.pMethods = &kMethods;
    return rc;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    return g_real->xDelete(g_real, name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
    return g_real->xAccess(g_real, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return g_real->xFullPathname(g_real, name, n, out);
}

}  // namespace

FaultVfs::FaultVfs() {
    if (g_active) throw std::logic_error("one FaultVfs at a time");
    if (!g_real) {
        g_real = sqlite3_vfs_find(nullptr);
        g_vfs = *g_real;
        g_vfs.iVersion = 1;  // the wrapper forwards the version-1 calls
        // Room for File plus the real VFS's own file object, which Open places at file + 1.
        g_vfs.szOsFile = static_cast<int>(sizeof(File)) + g_real->szOsFile;
        g_vfs.zName = "es-fault";
        g_vfs.pNext = nullptr;
        g_vfs.xOpen = Open;
        g_vfs.xDelete = Delete;
        g_vfs.xAccess = Access;
        g_vfs.xFullPathname = FullPathname;
    }
    g_active = this;
    sqlite3_vfs_register(&g_vfs, 1);
}

FaultVfs::~FaultVfs() {
    sqlite3_vfs_unregister(&g_vfs);
    // Registering the real VFS again with 1 makes it the default once more.
    sqlite3_vfs_register(g_real, 1);
    g_active = nullptr;
}

}  // namespace es::test
