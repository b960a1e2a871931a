/* Power-loss recorder, preloaded into the game by tools/power_loss.py (LD_PRELOAD).
 *
 * Before each write or truncation of save.db, save.db-wal or save.db-journal it appends an undo record
 * to the log named by FH_POWERLOSS_LOG: the bytes the write replaces and the file's size before it.
 * After each fsync/fdatasync of such a file it appends a sync record holding how many records the log
 * had when the sync began. A sync is per file, whichever descriptor it goes through, and it covers the
 * writes made before it began; a write from another thread while it runs may miss it. A write that no
 * sync covers was still in the operating system's cache: power_loss.py undoes those writes (all of them
 * or some, newest first) to leave what the disk would hold after the power went off. The -shm index is
 * memory that SQLite rebuilds from the -wal, so it is not recorded.
 *
 * The log is written before the write it describes, so a SIGKILL at any instant leaves an undo record
 * for every write that reached the file.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

enum { kWrite = 1, kTruncate = 2, kSync = 3 };
enum { kMaxFds = 4096 };

struct Record {
    uint32_t magic;
    uint32_t op;
    uint32_t file;
    uint32_t pad;
    uint64_t offset; /* write: where; truncate: the new size; sync: records logged before it began */
    uint64_t length; /* write: how many bytes */
    uint64_t oldSize;
    uint64_t oldLength; /* bytes of old content that follow the record */
};

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static int logFd = -2;
static uint64_t logged; /* records in the log, under the lock */
static unsigned char fileOf[kMaxFds]; /* 0: not recorded; 1 db, 2 wal, 3 journal */

static ssize_t (*real_pwrite64)(int, const void*, size_t, off64_t);
static ssize_t (*real_pwrite)(int, const void*, size_t, off_t);
static ssize_t (*real_write)(int, const void*, size_t);
static int (*real_fsync)(int);
static int (*real_fdatasync)(int);
static int (*real_ftruncate)(int, off_t);
static int (*real_ftruncate64)(int, off64_t);
static int (*real_close)(int);
static int (*real_open)(const char*, int, ...);
static int (*real_open64)(const char*, int, ...);
static int (*real_openat)(int, const char*, int, ...);
static int (*real_openat64)(int, const char*, int, ...);

static void resolve(void) {
    if (real_write)
        return;
    real_pwrite64 = dlsym(RTLD_NEXT, "pwrite64");
    real_pwrite = dlsym(RTLD_NEXT, "pwrite");
    real_fsync = dlsym(RTLD_NEXT, "fsync");
    real_fdatasync = dlsym(RTLD_NEXT, "fdatasync");
    real_ftruncate = dlsym(RTLD_NEXT, "ftruncate");
    real_ftruncate64 = dlsym(RTLD_NEXT, "ftruncate64");
    real_close = dlsym(RTLD_NEXT, "close");
    real_open = dlsym(RTLD_NEXT, "open");
    real_open64 = dlsym(RTLD_NEXT, "open64");
    real_openat = dlsym(RTLD_NEXT, "openat");
    real_openat64 = dlsym(RTLD_NEXT, "openat64");
    real_write = dlsym(RTLD_NEXT, "write");
}

static int endsWith(const char* s, const char* tail) {
    size_t n = strlen(s), m = strlen(tail);
    return n >= m && strcmp(s + n - m, tail) == 0;
}

static int classify(const char* path) {
    if (!path)
        return 0;
    if (endsWith(path, "/save.db") || strcmp(path, "save.db") == 0)
        return 1;
    if (endsWith(path, "save.db-wal"))
        return 2;
    if (endsWith(path, "save.db-journal"))
        return 3;
    return 0;
}

static int logFile(void) {
    if (logFd == -2) {
        const char* path = getenv("FH_POWERLOSS_LOG");
        logFd = path ? real_open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }
    return logFd;
}

static int writeAll(int fd, const void* data, size_t size) {
    const char* p = data;
    while (size > 0) {
        ssize_t n = real_write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return 0;
        p += n;
        size -= (size_t)n;
    }
    return 1;
}

static uint64_t sizeOf(int fd) {
    struct stat st;
    return fstat(fd, &st) == 0 ? (uint64_t)st.st_size : 0;
}

/* The undo record of replacing [offset, offset + length) of fd, or of truncating it to offset. */
static void note(int fd, int op, uint64_t offset, uint64_t length) {
    int saveErrno = errno;
    int log = logFile();
    if (log < 0 || fd < 0 || fd >= kMaxFds || !fileOf[fd]) {
        errno = saveErrno;
        return;
    }
    struct Record r = {0x504c5348u, (uint32_t)op, fileOf[fd], 0, offset, length, sizeOf(fd), 0};
    char* old = NULL;
    if (op != kSync) {
        /* A write replaces [offset, offset + length); a truncation drops [offset, old size). */
        uint64_t to = op == kWrite ? offset + length : r.oldSize;
        if (to > r.oldSize)
            to = r.oldSize;
        if (to > offset) {
            old = malloc(to - offset);
            ssize_t got = old ? pread(fd, old, to - offset, (off_t)offset) : -1;
            r.oldLength = got > 0 ? (uint64_t)got : 0;
        }
    }
    /* One record is one append, so a kill never leaves half a record before a write it describes. */
    char* joined = malloc(sizeof r + r.oldLength);
    if (joined) {
        memcpy(joined, &r, sizeof r);
        if (r.oldLength)
            memcpy(joined + sizeof r, old, r.oldLength);
        logged += (uint64_t)writeAll(log, joined, sizeof r + r.oldLength);
        free(joined);
    }
    free(old);
    errno = saveErrno;
}

static void track(int fd, const char* path) {
    if (fd >= 0 && fd < kMaxFds)
        fileOf[fd] = (unsigned char)classify(path);
}

#define OPEN_MODE(flags, mode)             \
    mode_t mode = 0;                       \
    if ((flags) & (O_CREAT | O_TMPFILE)) { \
        va_list args;                      \
        va_start(args, flags);             \
        mode = (mode_t)va_arg(args, int);  \
        va_end(args);                      \
    }

int open(const char* path, int flags, ...) {
    resolve();
    OPEN_MODE(flags, mode);
    int fd = real_open(path, flags, mode);
    pthread_mutex_lock(&lock);
    track(fd, path);
    pthread_mutex_unlock(&lock);
    return fd;
}

int open64(const char* path, int flags, ...) {
    resolve();
    OPEN_MODE(flags, mode);
    int fd = real_open64(path, flags, mode);
    pthread_mutex_lock(&lock);
    track(fd, path);
    pthread_mutex_unlock(&lock);
    return fd;
}

int openat(int dir, const char* path, int flags, ...) {
    resolve();
    OPEN_MODE(flags, mode);
    int fd = real_openat(dir, path, flags, mode);
    pthread_mutex_lock(&lock);
    track(fd, path);
    pthread_mutex_unlock(&lock);
    return fd;
}

int openat64(int dir, const char* path, int flags, ...) {
    resolve();
    OPEN_MODE(flags, mode);
    int fd = real_openat64(dir, path, flags, mode);
    pthread_mutex_lock(&lock);
    track(fd, path);
    pthread_mutex_unlock(&lock);
    return fd;
}

int close(int fd) {
    resolve();
    pthread_mutex_lock(&lock);
    if (fd >= 0 && fd < kMaxFds)
        fileOf[fd] = 0;
    pthread_mutex_unlock(&lock);
    return real_close(fd);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off64_t offset) {
    resolve();
    pthread_mutex_lock(&lock);
    note(fd, kWrite, (uint64_t)offset, size);
    ssize_t n = real_pwrite64(fd, data, size, offset);
    pthread_mutex_unlock(&lock);
    return n;
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
    resolve();
    pthread_mutex_lock(&lock);
    note(fd, kWrite, (uint64_t)offset, size);
    ssize_t n = real_pwrite(fd, data, size, offset);
    pthread_mutex_unlock(&lock);
    return n;
}

ssize_t write(int fd, const void* data, size_t size) {
    resolve();
    if (fd < 0 || fd >= kMaxFds || !fileOf[fd])
        return real_write(fd, data, size);
    pthread_mutex_lock(&lock);
    off_t at = lseek(fd, 0, SEEK_CUR);
    note(fd, kWrite, (uint64_t)at, size);
    ssize_t n = real_write(fd, data, size);
    pthread_mutex_unlock(&lock);
    return n;
}

int ftruncate(int fd, off_t size) {
    resolve();
    pthread_mutex_lock(&lock);
    note(fd, kTruncate, (uint64_t)size, 0);
    int rc = real_ftruncate(fd, size);
    pthread_mutex_unlock(&lock);
    return rc;
}

int ftruncate64(int fd, off64_t size) {
    resolve();
    pthread_mutex_lock(&lock);
    note(fd, kTruncate, (uint64_t)size, 0);
    int rc = real_ftruncate64(fd, size);
    pthread_mutex_unlock(&lock);
    return rc;
}

/* The sync runs outside the lock, as the store's other threads keep writing: what they log meanwhile is
 * not counted as synced. */
static int synced(int fd, int (*sync)(int)) {
    pthread_mutex_lock(&lock);
    uint64_t before = logged;
    pthread_mutex_unlock(&lock);
    int rc = sync(fd);
    if (rc == 0) {
        pthread_mutex_lock(&lock);
        note(fd, kSync, before, 0);
        pthread_mutex_unlock(&lock);
    }
    return rc;
}

int fsync(int fd) {
    resolve();
    return synced(fd, real_fsync);
}

int fdatasync(int fd) {
    resolve();
    return synced(fd, real_fdatasync);
}
