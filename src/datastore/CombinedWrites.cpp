/*
 * A file layer that sits on the default file layer. Each open file is one allocation: a File
 * first, then the lower layer's file at BelowOffset. For the main database file, a write that
 * continues the held-back block is copied into a buffer of up to BlockBytes. Any other write, and
 * any read, sync, size query, truncation, file control, fetch, close or finish(), first hands the
 * block to the lower file in one call. A failed write of the block is kept in failed and returned
 * by later calls. Locks, sector size and shared memory pass straight through. vfsName() registers
 * the layer once.
 */
#include "CombinedWrites.h"

#include <cstring>
#include <mutex>
#include <sqlite3.h>

namespace CombinedWrites {

namespace {

// The most the system's file layer writes in one call (it cuts every write to 17 bits of length);
// 31 pages of 4 KiB, so the system calls of a copy are a thirtieth of what they were.
constexpr int BlockBytes = 0x1ffff;

// The layer's file: its own part, then the file of the layer below in the same allocation.
struct File
{
    sqlite3_file base;
    sqlite3_file *below;
    // Set at open for the main database file only and cleared by finish().
    bool combining;
    int failed;               // a held-back write that failed; reported by every later call
    unsigned char *block;     // the held-back bytes
    sqlite3_int64 blockStart; // where they belong in the file
    // Zero means nothing is held back; the buffer itself stays allocated for reuse until the file
    // closes.
    int blockLength;
};

// The default layer is looked up again on each call; every pass-through function below uses it.
sqlite3_vfs *lower()
{
    return sqlite3_vfs_find(nullptr);
}

File *asFile(sqlite3_file *file)
{
    return reinterpret_cast<File *>(file);
}

// The length is cleared even when the write fails, so the bytes are dropped and only the error
// code remains, returned by every later call.
int writeHeldBack(File *f)
{
    if (f->failed != SQLITE_OK)
        return f->failed;
    if (f->blockLength == 0)
        return SQLITE_OK;
    const int rc = f->below->pMethods->xWrite(f->below, f->block, f->blockLength, f->blockStart);
    f->blockLength = 0;
    if (rc != SQLITE_OK)
        f->failed = rc;
    return rc;
}

int fileClose(sqlite3_file *file)
{
    File *f = asFile(file);
    const int written = writeHeldBack(f);
    // Only a lower file that opened successfully has methods to close.
    const int closed = f->below->pMethods ? f->below->pMethods->xClose(f->below) : SQLITE_OK;
    sqlite3_free(f->block);
    f->block = nullptr;
    // An error writing the held-back block takes precedence over one from closing.
    return written != SQLITE_OK ? written : closed;
}

// Writes what is held back, then lets the layer below do the rest.
template <typename Call> int afterHeldBack(sqlite3_file *file, Call call)
{
    File *f = asFile(file);
    if (const int rc = writeHeldBack(f); rc != SQLITE_OK)
        return rc;
    return call(f->below);
}

int fileRead(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    return afterHeldBack(file,
                         [&](sqlite3_file *below) { return below->pMethods->xRead(below, buffer, amount, offset); });
}

int fileWrite(sqlite3_file *file, const void *data, int amount, sqlite3_int64 offset)
{
    File *f = asFile(file);
    // Journals and other non-main files go straight to the lower file, unbuffered.
    if (!f->combining)
        return f->below->pMethods->xWrite(f->below, data, amount, offset);
    if (f->failed != SQLITE_OK)
        return f->failed;
    // A write is appended only when it starts exactly where the block ends and still fits. For
    // example, with a block of 4096 bytes at offset 0, a 4096-byte write at offset 4096 is
    // appended and the block grows to 8192.
    if (f->blockLength > 0 && offset == f->blockStart + f->blockLength && amount <= BlockBytes - f->blockLength) {
        std::memcpy(f->block + f->blockLength, data, size_t(amount));
        f->blockLength += amount;
        return SQLITE_OK;
    }
    // A write that does not continue the block flushes it first, so the lower file receives writes
    // in their original order.
    if (const int rc = writeHeldBack(f); rc != SQLITE_OK)
        return rc;
    // A write too large for the block is passed on directly rather than split.
    if (amount >= BlockBytes)
        return f->below->pMethods->xWrite(f->below, data, amount, offset);
    // The buffer is allocated lazily on the first buffered write. If allocation fails, the write
    // goes straight through, which only loses the combining.
    if (!f->block) {
        f->block = static_cast<unsigned char *>(sqlite3_malloc(BlockBytes));
        if (!f->block)
            return f->below->pMethods->xWrite(f->below, data, amount, offset);
    }
    std::memcpy(f->block, data, size_t(amount));
    f->blockStart = offset;
    f->blockLength = amount;
    return SQLITE_OK;
}

int fileTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    return afterHeldBack(file, [&](sqlite3_file *below) { return below->pMethods->xTruncate(below, size); });
}

int fileSync(sqlite3_file *file, int flags)
{
    return afterHeldBack(file, [&](sqlite3_file *below) { return below->pMethods->xSync(below, flags); });
}

int fileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    return afterHeldBack(file, [&](sqlite3_file *below) { return below->pMethods->xFileSize(below, size); });
}

int fileLock(sqlite3_file *file, int level)
{
    // Locking does not touch file contents, so the held-back block is not written first.
    File *f = asFile(file);
    return f->below->pMethods->xLock(f->below, level);
}

int fileUnlock(sqlite3_file *file, int level)
{
    File *f = asFile(file);
    return f->below->pMethods->xUnlock(f->below, level);
}

int fileCheckReservedLock(sqlite3_file *file, int *result)
{
    File *f = asFile(file);
    return f->below->pMethods->xCheckReservedLock(f->below, result);
}

int fileControl(sqlite3_file *file, int op, void *argument)
{
    // Some controls look at the file on the disk; none comes more than once per transaction.
    return afterHeldBack(file, [&](sqlite3_file *below) { return below->pMethods->xFileControl(below, op, argument); });
}

int fileSectorSize(sqlite3_file *file)
{
    File *f = asFile(file);
    return f->below->pMethods->xSectorSize(f->below);
}

int fileDeviceCharacteristics(sqlite3_file *file)
{
    File *f = asFile(file);
    return f->below->pMethods->xDeviceCharacteristics(f->below);
}

int fileShmMap(sqlite3_file *file, int region, int size, int extend, void volatile **address)
{
    File *f = asFile(file);
    // Shared-memory calls exist only from version 2 of the lower layer's method table; older
    // tables get the engine's shared-memory error codes.
    if (f->below->pMethods->iVersion < 2)
        return SQLITE_IOERR_SHMMAP;
    return f->below->pMethods->xShmMap(f->below, region, size, extend, address);
}

int fileShmLock(sqlite3_file *file, int offset, int n, int flags)
{
    File *f = asFile(file);
    if (f->below->pMethods->iVersion < 2)
        return SQLITE_IOERR_SHMLOCK;
    return f->below->pMethods->xShmLock(f->below, offset, n, flags);
}

void fileShmBarrier(sqlite3_file *file)
{
    File *f = asFile(file);
    if (f->below->pMethods->iVersion >= 2)
        f->below->pMethods->xShmBarrier(f->below);
}

int fileShmUnmap(sqlite3_file *file, int deleteFlag)
{
    File *f = asFile(file);
    // Without shared-memory support there is nothing to unmap, so this reports success.
    if (f->below->pMethods->iVersion < 2)
        return SQLITE_OK;
    return f->below->pMethods->xShmUnmap(f->below, deleteFlag);
}

int fileFetch(sqlite3_file *file, sqlite3_int64 offset, int amount, void **pointer)
{
    // The pointer is cleared first, so every early return tells the engine no mapping was made and
    // it reads through fileRead instead. The block is written first so a mapping sees every page
    // written so far.
    File *f = asFile(file);
    *pointer = nullptr;
    if (const int rc = writeHeldBack(f); rc != SQLITE_OK)
        return rc;
    if (f->below->pMethods->iVersion < 3)
        return SQLITE_OK;
    return f->below->pMethods->xFetch(f->below, offset, amount, pointer);
}

int fileUnfetch(sqlite3_file *file, sqlite3_int64 offset, void *pointer)
{
    File *f = asFile(file);
    if (f->below->pMethods->iVersion < 3)
        return SQLITE_OK;
    return f->below->pMethods->xUnfetch(f->below, offset, pointer);
}

// Version 3, so the engine may call the fetch and unfetch entries; those check the lower layer's
// own version before forwarding.
const sqlite3_io_methods fileMethods = {
    3,
    fileClose,
    fileRead,
    fileWrite,
    fileTruncate,
    fileSync,
    fileSize,
    fileLock,
    fileUnlock,
    fileCheckReservedLock,
    fileControl,
    fileSectorSize,
    fileDeviceCharacteristics,
    fileShmMap,
    fileShmLock,
    fileShmBarrier,
    fileShmUnmap,
    fileFetch,
    fileUnfetch,
};

// Where the file of the layer below lies behind the layer's own part.
constexpr int BelowOffset = int((sizeof(File) + 15) / 16 * 16);

int vfsOpen(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    File *f = asFile(file);
    // Both method pointers stay null until the lower open succeeds, which is how the engine knows
    // a failed file needs no close.
    f->base.pMethods = nullptr;
    f->below = reinterpret_cast<sqlite3_file *>(reinterpret_cast<unsigned char *>(file) + BelowOffset);
    f->below->pMethods = nullptr;
    // Whether to combine is decided from the open flags, once per file.
    f->combining = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    f->failed = SQLITE_OK;
    f->block = nullptr;
    f->blockStart = 0;
    f->blockLength = 0;
    sqlite3_vfs *below = lower();
    const int rc = below->xOpen(below, name, f->below, flags, outFlags);
    if (rc != SQLITE_OK) {
        // The engine calls no method of a file whose opening failed and left no methods behind.
        if (f->below->pMethods)
            f->below->pMethods->xClose(f->below);
        return rc;
    }
    f->base.pMethods = &fileMethods;
    return SQLITE_OK;
}

int vfsDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    return lower()->xDelete(lower(), name, syncDir);
}

int vfsAccess(sqlite3_vfs *, const char *name, int flags, int *result)
{
    return lower()->xAccess(lower(), name, flags, result);
}

int vfsFullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    return lower()->xFullPathname(lower(), name, size, out);
}

void *vfsDlOpen(sqlite3_vfs *, const char *name)
{
    return lower()->xDlOpen(lower(), name);
}

void vfsDlError(sqlite3_vfs *, int size, char *message)
{
    lower()->xDlError(lower(), size, message);
}

void (*vfsDlSym(sqlite3_vfs *, void *handle, const char *symbol))(void)
{
    return lower()->xDlSym(lower(), handle, symbol);
}

void vfsDlClose(sqlite3_vfs *, void *handle)
{
    lower()->xDlClose(lower(), handle);
}

int vfsRandomness(sqlite3_vfs *, int size, char *out)
{
    return lower()->xRandomness(lower(), size, out);
}

int vfsSleep(sqlite3_vfs *, int microseconds)
{
    return lower()->xSleep(lower(), microseconds);
}

int vfsCurrentTime(sqlite3_vfs *, double *now)
{
    return lower()->xCurrentTime(lower(), now);
}

int vfsGetLastError(sqlite3_vfs *, int size, char *message)
{
    // The lower layer may lack this entry; 0 is returned then.
    return lower()->xGetLastError ? lower()->xGetLastError(lower(), size, message) : 0;
}

int vfsCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *now)
{
    sqlite3_vfs *below = lower();
    if (below->iVersion >= 2 && below->xCurrentTimeInt64)
        return below->xCurrentTimeInt64(below, now);
    double day = 0;
    const int rc = below->xCurrentTime(below, &day);
    *now = sqlite3_int64(day * 86400000.0);
    return rc;
}

sqlite3_vfs layer;

} // namespace

const char *vfsName()
{
    // call_once fills and registers the layer once, even when several threads ask at the same
    // time.
    static std::once_flag registered;
    std::call_once(registered, [] {
        sqlite3_vfs *below = lower();
        // Version 2 covers xCurrentTimeInt64, which is set below; the version 3 members are not
        // set.
        layer.iVersion = 2;
        // The engine allocates this many bytes per open file: the layer's part, then room for the
        // lower layer's file.
        layer.szOsFile = BelowOffset + below->szOsFile;
        layer.mxPathname = below->mxPathname;
        layer.zName = "belvaro-combined-writes";
        layer.xOpen = vfsOpen;
        layer.xDelete = vfsDelete;
        layer.xAccess = vfsAccess;
        layer.xFullPathname = vfsFullPathname;
        layer.xDlOpen = vfsDlOpen;
        layer.xDlError = vfsDlError;
        layer.xDlSym = vfsDlSym;
        layer.xDlClose = vfsDlClose;
        layer.xRandomness = vfsRandomness;
        layer.xSleep = vfsSleep;
        layer.xCurrentTime = vfsCurrentTime;
        layer.xGetLastError = vfsGetLastError;
        layer.xCurrentTimeInt64 = vfsCurrentTimeInt64;
        // Registered with makeDflt 0, so only connections that name this layer use it.
        sqlite3_vfs_register(&layer, 0);
    });
    return layer.zName;
}

int finish(sqlite3 *db)
{
    sqlite3_file *file = nullptr;
    // Connections not opened through this layer are recognised by their method table and left
    // alone with SQLITE_OK.
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        file->pMethods != &fileMethods)
        return SQLITE_OK;
    File *f = asFile(file);
    const int rc = writeHeldBack(f);
    // From here on, fileWrite passes every write straight on; the buffer is freed only when the
    // file closes.
    f->combining = false;
    return rc;
}

} // namespace CombinedWrites
