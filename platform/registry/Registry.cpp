/*
 * Implements Windows-style registry calls on top of one text file per hive. A call enters through
 * guarded, which takes the process lock, turns its handle into a root and a path with locate, and
 * reads through resolve and loadHive, which caches the parsed tree while the file stays the same.
 * Writes pick a hive with writeTarget and go through modifyHive, which edits a copy under a file
 * lock and swaps the file by rename. The classes root has no file of its own: it is a view over
 * Software\Classes in the user and machine hives. Failures travel as exceptions and become result
 * codes plus a text kept per thread.
 */
#include "qb/Registry.h"

#include "qb/RegistryFile.h"
#include "qb/Utf16.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace qb::reg {
namespace {

// Classes is a root for callers but not a hive, so code that needs a file has to map it to User or
// Machine first.
enum class Root { User, Machine, Classes };

// What must stay equal for a cached tree to be reused. A file swapped in by rename is noticed by
// its inode, an edit in place by its size or modification time. The mode is not part of it, which
// is why loadHive checks permissions on cache hits too.
struct FileIdentity {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    bool operator==(const FileIdentity& o) const {
        return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

FileIdentity identityOf(const struct stat& st) {
    return FileIdentity{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

// A parsed hive file. It counts as a cache hit only while exists is true, so a file that appears
// later is parsed on the next call. The tree must not be edited once it is here: readers share it
// through the pointer, and modifyHive works on a copy.
struct CachedHive {
    bool exists = false;
    FileIdentity identity;
    std::shared_ptr<Key> root;
};

// Everything below runs under this one lock: registry calls are rare and short.
std::recursive_mutex gMutex;
// Keyed by full path, since registryFolder reads the environment at each call and may name another
// folder later.
std::map<std::string, CachedHive> gCache;
// The handles now open. locate looks a pointer up here before it reads through it, so a closed or
// made-up handle gives ERROR_INVALID_HANDLE instead of a read of freed memory.
std::set<const QbRegKey*> gHandles;
// One text per thread, so a failure in one thread does not replace the text another is about to
// read.
thread_local std::string tLastError;

// A failed call: the result code plus the text QbRegLastError() shows.
struct Failure {
    LONG code;
    std::string text;
};

std::string errnoText(const std::string& what, const std::string& path, int err) {
    return what + " " + path + ": " + std::strerror(err);
}

// Sends Classes to the machine hive as well, so resolve and writeTarget deal with Classes before
// they come here.
Hive hiveOf(Root root) {
    return root == Root::User ? Hive::CurrentUser : Hive::LocalMachine;
}

std::string filePath(Hive hive) {
    return registryFolder() + "/" + std::string(hiveName(hive)) + ".reg";
}

std::string modeText(mode_t mode) {
    char text[8];
    // The mask drops the file type bits and leaves at most four octal digits, which fit the
    // buffer: 0100644 becomes "0644".
    std::snprintf(text, sizeof text, "%04o", unsigned(mode & 07777));
    return text;
}

// Settings hold connection strings: a hive others can read or change is
// refused, as a key file is, until its owner makes it private.
void refuseShared(const struct stat& st, const std::string& path) {
    // 077 covers the group and other bits: 0600 passes, 0640 is refused.
    if ((st.st_mode & 077) == 0)
        return;
    throw Failure{ERROR_ACCESS_DENIED,
                  "registry file " + path + " can be read or changed by other users (mode " +
                      modeText(st.st_mode) + "): make it private with 'chmod 600 " + path +
                      "' and change the passwords it holds"};
}

// The folder of the hives is the owner's alone: made 0700, and closed again
// when found open.
void keepFolderPrivate(const std::string& folder) {
    struct stat st;
    // A folder that cannot be examined is left to the file operations that follow, which report
    // their own errors.
    if (::stat(folder.c_str(), &st) != 0 || (st.st_mode & 077) == 0)
        return;
    if (st.st_uid == ::geteuid() && ::chmod(folder.c_str(), 0700) == 0)
        return;
    // Reached when the folder could not be closed, for example because another user owns it. Being
    // readable is then tolerated and being writable is not: 0755 & 022 is 0 and passes, 0775 & 022
    // is 020 and throws.
    if (st.st_mode & 022)
        throw Failure{ERROR_ACCESS_DENIED, "registry folder " + folder +
                                               " can be changed by other users (mode " +
                                               modeText(st.st_mode) +
                                               "): use a folder of your own (QUELLBORNE_REGISTRY)"};
}

// Creates missing parents first by calling itself on the part before the last slash. For "/a/b/c"
// with only "/a" present it makes "/a/b", then "/a/b/c". The test slash > 0 ends the recursion
// below the root folder.
bool makeFolders(const std::string& folder) {
    struct stat st;
    if (::stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    const size_t slash = folder.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !makeFolders(folder.substr(0, slash)))
        return false;
    // EEXIST counts as success because another process may create the folder between the stat and
    // the mkdir.
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// The hive as its file holds it now (cached while the file is unchanged).
std::shared_ptr<Key> loadHive(Hive hive) {
    const std::string path = filePath(hive);
    // Creates an empty entry on first use. The reference stays valid while other paths are added,
    // as std::map does not move its elements.
    CachedHive& cached = gCache[path];
    // Not blocking: a pipe or a device in the file's place must not hang the
    // open; it is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is an empty hive, not an error, so reads before the first write simply
        // find no keys. Other open errors are reported, since treating them as empty would let a
        // later write replace real data.
        if (errno != ENOENT)
            throw Failure{ERROR_CANTOPEN, errnoText("cannot open registry file", path, errno)};
        cached = CachedHive{false, {}, std::make_shared<Key>()};
        return cached.root;
    }
    struct stat st;
    // Asks the descriptor, not the path, so the identity belongs to the very file that is read
    // below, even if a rename puts a new one in its place meanwhile.
    if (::fstat(fd, &st) != 0) {
        // Saved first because close may change errno.
        const int err = errno;
        ::close(fd);
        throw Failure{ERROR_CANTREAD, errnoText("cannot read registry file", path, err)};
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        cached = CachedHive{};
        throw Failure{ERROR_CANTOPEN, "registry file " + path + " is not a regular file"};
    }
    if (cached.exists && cached.identity == identityOf(st) && cached.root) {
        ::close(fd);
        // Checked again on a hit: a chmod changes neither size nor modification time, so the
        // cached identity still matches after the file was opened to others.
        refuseShared(st, path);
        return cached.root;
    }
    std::string bytes;
    char buf[65536];
    while (true) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            throw Failure{ERROR_CANTREAD, errnoText("cannot read registry file", path, err)};
        }
        if (n == 0)
            break;
        bytes.append(buf, size_t(n));
    }
    ::close(fd);
    try {
        // The cache entry is set only after both the parse and the permission check pass. A
        // Failure from refuseShared is not caught below and goes on to the caller.
        auto root = std::make_shared<Key>(parseExport(bytes, hive, path));
        refuseShared(st, path); // a damaged file is named as damaged first
        cached = CachedHive{true, identityOf(st), root};
        return root;
    } catch (const DamagedFileError& e) {
        cached = CachedHive{};
        throw Failure{ERROR_BADDB, e.what()};
    }
}

// Loops because write may take only part of the text; `done` marks where the next attempt
// continues. Interrupted calls are repeated, and a result of zero is treated as a failure so the
// loop cannot spin.
void writeAll(int fd, const std::string& text, const std::string& path) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw Failure{ERROR_CANTWRITE, errnoText("cannot write registry file", path, errno)};
        done += size_t(n);
    }
}

// Replaces the hive file by the new text: temporary file, flushed, renamed.
void replaceFile(Hive hive, const std::string& text) {
    const std::string path = filePath(hive);
    // Made beside the target because rename replaces a file atomically only within one file
    // system. Readers therefore see the old text or the new one, not a half-written file. mkstemp
    // overwrites the X characters in place, so temp then holds the real name.
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        throw Failure{ERROR_CANTWRITE,
                      errnoText("cannot create a temporary file for", path, errno)};
    try {
        if (::fchmod(fd, 0600) != 0)
            throw Failure{ERROR_CANTWRITE, errnoText("cannot set the mode of", temp, errno)};
        writeAll(fd, text, temp);
        // Flushed before the rename; otherwise a crash could leave the new name pointing at data
        // that had not reached the disk.
        if (::fsync(fd) != 0)
            throw Failure{ERROR_CANTWRITE, errnoText("cannot flush", temp, errno)};
    } catch (...) {
        ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
    ::close(fd);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        throw Failure{ERROR_CANTWRITE, errnoText("cannot replace registry file", path, err)};
    }
    const std::string folder = registryFolder();
    // Flushing the folder makes the rename itself durable. The new file is already in place here,
    // so a failure of this step is not reported.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

// Read-modify-write of one hive under an exclusive lock on its lock file, so
// writers in other processes serialise. `change` edits a private copy and
// returns true when it changed something; only then is the file replaced.
template <class Change> void modifyHive(Hive hive, Change change) {
    // The caller must hold gMutex exactly once, as guarded does. The mutex is recursive, so with a
    // second level held the unlock further down would not let other threads in. It is held again
    // on return and on each exception, but other threads may have run in between, so nothing
    // looked up before this call may be assumed still current.
    const std::string folder = registryFolder();
    if (!makeFolders(folder))
        throw Failure{ERROR_CANTWRITE, errnoText("cannot create registry folder", folder, errno)};
    keepFolderPrivate(folder);
    // A separate file carries the lock because the hive file is replaced by rename: a lock on it
    // would stay with the old inode, and the next writer would lock the new one without waiting.
    const std::string lockPath = filePath(hive) + ".lock";
    // Never through a link: it could make the write create or lock another file.
    const int lockFd =
        ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (lockFd < 0 && errno == ELOOP)
        throw Failure{ERROR_CANTWRITE,
                      "lock file " + lockPath + " is a symbolic link: remove it and write again"};
    if (lockFd < 0)
        throw Failure{ERROR_CANTWRITE, errnoText("cannot open lock file", lockPath, errno)};
    struct stat lockStat;
    if (::fstat(lockFd, &lockStat) != 0 || !S_ISREG(lockStat.st_mode)) {
        ::close(lockFd);
        throw Failure{ERROR_CANTWRITE, "lock file " + lockPath + " is not a regular file"};
    }
    // Blocks until other writers finish; a signal only restarts the wait.
    while (::flock(lockFd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            const int err = errno;
            ::close(lockFd);
            throw Failure{ERROR_CANTWRITE, errnoText("cannot lock", lockPath, err)};
        }
    }
    // Stays empty when `change` reports nothing to write, so the file and the cache are left as
    // they are.
    std::optional<std::string> text;
    try {
        // Loaded after the lock is taken, so the edit starts from what the previous writer stored.
        // Loading earlier could drop that writer's change.
        std::shared_ptr<Key> current = loadHive(hive);
        // A private copy keeps the cached tree untouched when the change fails.
        auto copy = std::make_shared<Key>(*current);
        if (change(*copy))
            text = formatExport(*copy, hive);
    } catch (...) {
        ::close(lockFd);
        throw;
    }
    if (!text) {
        ::close(lockFd);
        return;
    }
    gCache.erase(filePath(hive)); // the new file is read afresh
    // The disk's wait is held under the file lock alone: the other threads'
    // reads go on meanwhile from the file as it was. The file lock goes first,
    // so a writer of this process that waits for it under the call lock never
    // waits for this one.
    gMutex.unlock();
    try {
        replaceFile(hive, *text);
    } catch (...) {
        ::close(lockFd);
        gMutex.lock();
        throw;
    }
    ::close(lockFd);
    gMutex.lock();
}

// ---------------------------------------------------------------- handles

} // namespace
} // namespace qb::reg

// What an HKEY from RegOpenKeyEx or RegCreateKeyEx points to. It stores a path, not a tree node,
// so the key is looked up afresh on each use and changes by other processes are seen.
struct QbRegKey {
    qb::reg::Root root;
    std::vector<std::string> path;
    REGSAM access;
};

namespace qb::reg {
namespace {

std::string joinPath(const std::vector<std::string>& parts, size_t from = 0) {
    std::string out;
    for (size_t i = from; i < parts.size(); ++i) {
        if (!out.empty())
            out += '\\';
        out += parts[i];
    }
    return out;
}

// A null subkey gives no parts, which the callers take as the key of the handle itself.
std::vector<std::string> splitSubKey(const char* subKey) {
    std::vector<std::string> parts;
    if (subKey)
        for (std::string_view part : splitKeyPath(subKey))
            parts.emplace_back(part);
    return parts;
}

// A by-value copy of what a handle means. It stays usable when another thread closes the handle
// while modifyHive has released the lock.
struct Location {
    Root root;
    std::vector<std::string> path; // under the root (for Classes: under Software\Classes)
    REGSAM access;
    bool predefined;
};

std::optional<Root> predefinedRoot(HKEY h) {
    if (h == HKEY_CLASSES_ROOT)
        return Root::Classes;
    if (h == HKEY_CURRENT_USER)
        return Root::User;
    if (h == HKEY_LOCAL_MACHINE)
        return Root::Machine;
    return std::nullopt;
}

Location locate(HKEY h) {
    // Predefined roots are tested first because they are numbers cast to pointers and must not be
    // read through. They are never in gHandles and carry full access.
    if (auto root = predefinedRoot(h))
        return Location{*root, {}, KEY_ALL_ACCESS, true};
    if (!h || !gHandles.count(h))
        throw Failure{ERROR_INVALID_HANDLE, "invalid registry key handle"};
    return Location{h->root, h->path, h->access, false};
}

const std::vector<std::string> kClasses = {"Software", "Classes"};

std::vector<std::string> withClasses(const std::vector<std::string>& path) {
    std::vector<std::string> out = kClasses;
    out.insert(out.end(), path.begin(), path.end());
    return out;
}

// The key a location names now, read-only; null when it does not exist.
// Classes resolve to the user's key when it exists, else the machine's.
struct Resolved {
    std::shared_ptr<Key> hive; // keeps the tree alive
    const Key* key = nullptr;
    Root hiveRoot = Root::User;
};

// For Classes both hives are loaded before one is chosen, so an unreadable machine file fails the
// call even when the user's key exists. The choice is made per key: the values of the two hives
// are not merged. The key is null when neither has it.
Resolved resolve(Root root, const std::vector<std::string>& path) {
    if (root == Root::Classes) {
        Resolved user = resolve(Root::User, withClasses(path));
        Resolved machine = resolve(Root::Machine, withClasses(path));
        return user.key ? user : machine;
    }
    Resolved r;
    r.hive = loadHive(hiveOf(root));
    r.key = r.hive->findPath(joinPath(path));
    r.hiveRoot = root;
    return r;
}

// Where writes for a location go: Classes writes go to the machine's classes,
// except to a key that only the user's classes hold.
std::pair<Hive, std::string> writeTarget(Root root, const std::vector<std::string>& path) {
    if (root == Root::Classes) {
        const std::string target = joinPath(withClasses(path));
        // Without this test a change to a key held by the user's classes alone would be looked for
        // in the machine hive and not found. A key in neither hive goes to the machine's.
        const bool userOnly = !loadHive(Hive::LocalMachine)->findPath(target) &&
                              loadHive(Hive::CurrentUser)->findPath(target);
        return {userOnly ? Hive::CurrentUser : Hive::LocalMachine, target};
    }
    return {hiveOf(root), joinPath(path)};
}

// Adds the specific rights that the generic bits stand for, since requireAccess compares specific
// ones. A handle opened with generic read alone passes KEY_QUERY_VALUE but not KEY_SET_VALUE. The
// generic bits themselves stay set.
DWORD normaliseAccess(REGSAM sam) {
    constexpr REGSAM kGenericRead = 0x80000000, kGenericWrite = 0x40000000,
                     kGenericAll = 0x10000000, kMaximumAllowed = 0x02000000;
    if (sam & (kGenericAll | kMaximumAllowed))
        sam |= KEY_ALL_ACCESS;
    if (sam & kGenericRead)
        sam |= KEY_READ;
    if (sam & kGenericWrite)
        sam |= KEY_WRITE;
    return sam;
}

// The handle belongs to the caller until RegCloseKey. Being listed in gHandles is what makes
// locate accept it.
HKEY newHandle(Root root, std::vector<std::string> path, REGSAM access) {
    auto* key = new QbRegKey{root, std::move(path), normaliseAccess(access)};
    gHandles.insert(key);
    return key;
}

void requireAccess(const Location& loc, REGSAM needed) {
    // All the needed bits must be present, not just one of them.
    if ((loc.access & needed) != needed)
        throw Failure{ERROR_ACCESS_DENIED, "key was not opened with the access this call needs"};
}

// Existing key of an opened handle (ERROR_KEY_DELETED when it went away).
Resolved existing(const Location& loc) {
    // For a predefined root the key may still be null, for example Classes when neither hive has
    // Software\Classes. Callers have to test r.key and treat null as an empty key.
    Resolved r = resolve(loc.root, loc.path);
    if (!r.key && !loc.predefined)
        throw Failure{ERROR_KEY_DELETED, "key " + joinPath(loc.path) + " was deleted"};
    return r;
}

bool isStringType(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// Stored data in the single-byte form the calls hand out.
std::vector<uint8_t> externalData(const Value& value) {
    if (!isStringType(value.type))
        return value.data;
    const std::string text = utf8FromUtf16(utf16FromLeBytes(value.data.data(), value.data.size()));
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The reverse of externalData. The length comes from size and not from a terminator, so the inner
// zeros of a REG_MULTI_SZ are part of the text that is converted, and no terminator is added here.
std::vector<uint8_t> internalData(DWORD type, const BYTE* data, DWORD size) {
    if (!isStringType(type))
        return std::vector<uint8_t>(data, data + size);
    return utf16leBytes(utf16FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size)));
}

// Follows the Windows size protocol. Null data asks for the size alone, and a buffer that is too
// small gets ERROR_MORE_DATA with the needed size: 3 bytes into a buffer of 2 copies nothing and
// sets *cbData to 3. With both pointers null the call only tests that the value exists.
LONG copyOut(const std::vector<uint8_t>& bytes, BYTE* data, DWORD* cbData) {
    const DWORD size = DWORD(bytes.size());
    if (!cbData)
        return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    if (data) {
        if (*cbData < size) {
            *cbData = size;
            return ERROR_MORE_DATA;
        }
        // An empty vector may return a null pointer from data(), which memcpy must not be given.
        if (size)
            std::memcpy(data, bytes.data(), size);
    }
    *cbData = size;
    return ERROR_SUCCESS;
}

// The count includes the terminator on the way in and leaves it out on the way out: "Open" needs
// *cch of at least 5 and returns 4. When the buffer is too small *cch is left unchanged, unlike in
// copyOut.
LONG copyName(const std::string& name, char* out, DWORD* cch) {
    if (!out || !cch)
        return ERROR_INVALID_PARAMETER;
    if (*cch < name.size() + 1)
        return ERROR_MORE_DATA;
    std::memcpy(out, name.c_str(), name.size() + 1);
    *cch = DWORD(name.size());
    return ERROR_SUCCESS;
}

// Runs one call: takes the lock, turns failures into result codes and keeps
// the text for QbRegLastError().
template <class Body> LONG guarded(Body body) {
    std::lock_guard<std::recursive_mutex> lock(gMutex);
    try {
        const LONG rc = body();
        // Only success clears the text. An error code that the body returns without throwing
        // leaves the text as the body set it.
        if (rc == ERROR_SUCCESS)
            tLastError.clear();
        return rc;
    } catch (const Failure& f) {
        tLastError = f.text;
        return f.code;
    } catch (const DamagedFileError& e) {
        tLastError = e.what();
        return ERROR_BADDB;
    } catch (const std::bad_alloc&) {
        tLastError = "out of memory";
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

// The names RegEnumKeyEx indexes and RegQueryInfoKey counts. For Classes the children of both
// hives are merged, with a name found in both listed once.
std::vector<std::string> subkeyNames(const Location& loc) {
    std::vector<std::string> names;
    auto add = [&](const Key* key) {
        if (!key)
            return;
        for (const auto& child : key->subkeys()) {
            bool seen = false;
            for (const std::string& n : names)
                seen = seen || namesEqual(n, child->name());
            if (!seen)
                names.push_back(child->name());
        }
    };
    if (loc.root == Root::Classes) {
        const Resolved user = resolve(Root::User, withClasses(loc.path));
        const Resolved machine = resolve(Root::Machine, withClasses(loc.path));
        if (!user.key && !machine.key && !loc.predefined)
            throw Failure{ERROR_KEY_DELETED, "key " + joinPath(loc.path) + " was deleted"};
        // The user's key goes first, so its spelling is the one kept when both hives have the
        // name. Sorting then gives the merged list one order whichever hive a name came from.
        add(user.key);
        add(machine.key);
        std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
            return compareNames(a, b) < 0;
        });
    } else {
        add(existing(loc).key);
    }
    return names;
}

// Times are kept per file, not per key, so the keys of one hive report the same last write. A file
// that cannot be examined gives zero.
FILETIME fileTimeOf(Root root) {
    struct stat st;
    const Hive hive = root == Root::Classes ? Hive::LocalMachine : hiveOf(root);
    if (::stat(filePath(hive).c_str(), &st) != 0)
        return FILETIME{0, 0};
    constexpr uint64_t kEpochDelta = 11644473600ULL; // 1601 -> 1970, seconds
    // FILETIME counts steps of 100 ns since 1601, hence the factor of ten million for seconds and
    // the division by 100 for nanoseconds. The Unix epoch itself becomes 116444736000000000, split
    // below into low and high halves.
    const uint64_t t = (uint64_t(st.st_mtim.tv_sec) + kEpochDelta) * 10000000ULL +
                       uint64_t(st.st_mtim.tv_nsec) / 100;
    return FILETIME{DWORD(t & 0xFFFFFFFF), DWORD(t >> 32)};
}

const char* envValue(const std::string& name) {
    // The exact name wins; the scan then accepts a name that namesEqual considers the same. The
    // returned pointer is into the environment and must not be freed.
    if (const char* v = std::getenv(name.c_str()))
        return v;
    for (char** e = environ; e && *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        if (eq && namesEqual(std::string_view(*e, size_t(eq - *e)), name))
            return eq + 1;
    }
    return nullptr;
}

} // namespace

// The first usable source wins: the program's own variable, XDG_CONFIG_HOME, HOME, then the
// password database. A relative XDG_CONFIG_HOME is passed over, as its specification asks, since
// the hives would otherwise move with the working directory.
std::string registryFolder() {
    if (const char* own = std::getenv("QUELLBORNE_REGISTRY"); own && *own)
        return own;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/QuellborneAdmin";
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h)
        home = h;
    else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
        home = pw->pw_dir;
    return home + "/.config/QuellborneAdmin";
}

std::string hiveFilePath(HKEY root) {
    if (root == HKEY_CURRENT_USER)
        return filePath(Hive::CurrentUser);
    if (root == HKEY_LOCAL_MACHINE)
        return filePath(Hive::LocalMachine);
    // Classes and opened handles have no single file, so they get an empty string.
    return {};
}

// Replaces %NAME% by the variable's value and leaves everything else as typed. Inserted values are
// not scanned again, so a '%' inside one cannot start another reference. A '%' with no partner
// ends the scan and the rest is copied.
std::string expandEnvironment(std::string_view text) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        const size_t close = text.find('%', i + 1);
        if (close == std::string_view::npos) {
            out.append(text.substr(i));
            break;
        }
        const std::string name(text.substr(i + 1, close - i - 1));
        // An empty name counts as no reference, so "%%HOME%" keeps the first '%' and expands the
        // rest.
        const char* value = name.empty() ? nullptr : envValue(name);
        if (value) {
            out += value;
            i = close + 1;
        } else {
            // Not a reference: keep the '%' and let the next one start one.
            out += '%';
            ++i;
        }
    }
    return out;
}

} // namespace qb::reg

using namespace qb::reg;

HKEY qbRegRootFromNumber(uint32_t number) {
    // The detour through int32_t extends the sign, as the Windows headers do for their root
    // handles: on a 64-bit system 0x80000001 becomes 0xFFFFFFFF80000001.
    return reinterpret_cast<HKEY>(static_cast<intptr_t>(static_cast<int32_t>(number)));
}

extern "C" {

LONG RegOpenKeyEx(HKEY hKey, LPCSTR subKey, DWORD, REGSAM samDesired, PHKEY result) {
    return guarded([&]() -> LONG {
        if (!result)
            return ERROR_INVALID_PARAMETER;
        *result = nullptr;
        const Location loc = locate(hKey);
        std::vector<std::string> path = loc.path;
        for (std::string& part : splitSubKey(subKey))
            path.push_back(std::move(part));
        // An untouched predefined root can be opened even when nothing is stored for it yet; other
        // missing keys are an error.
        if (!resolve(loc.root, path).key && !(path.empty() && loc.predefined)) {
            tLastError = "key not found";
            return ERROR_FILE_NOT_FOUND;
        }
        *result = newHandle(loc.root, std::move(path), samDesired);
        return ERROR_SUCCESS;
    });
}

LONG RegCreateKeyEx(HKEY hKey, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM samDesired, const void*,
                    PHKEY result, DWORD* disposition) {
    return guarded([&]() -> LONG {
        if (!result)
            return ERROR_INVALID_PARAMETER;
        *result = nullptr;
        const Location loc = locate(hKey);
        // Called for its exception alone: nothing may be created below a handle whose key was
        // deleted.
        existing(loc);
        std::vector<std::string> path = loc.path;
        const std::vector<std::string> parts = splitSubKey(subKey);
        for (const std::string& part : parts) {
            if (part.size() > 255)
                throw Failure{ERROR_BADKEY, "key name longer than 255 characters"};
            path.push_back(part);
        }
        // Counts the levels of the handle plus the new ones, so the limit cannot be passed by
        // creating in several steps.
        if (path.size() > kMaxKeyDepth)
            throw Failure{ERROR_BADKEY,
                          "key nested deeper than " + std::to_string(kMaxKeyDepth) + " levels"};
        bool created = false;
        if (!resolve(loc.root, path).key) {
            // The right to create is asked for only when something is missing, so an existing key
            // can be opened here through a read-only handle.
            if (!parts.empty())
                requireAccess(loc, KEY_CREATE_SUB_KEY);
            const auto [hive, target] = writeTarget(loc.root, path);
            // ensurePath sets created under the file lock. If another process made the key since
            // the check above, it stays false, nothing is written and the caller is told the key
            // existed. The target = target capture is needed because C++17 lambdas cannot capture
            // structured bindings.
            modifyHive(hive, [&, target = target](Key& root) {
                root.ensurePath(target, &created);
                return created;
            });
        }
        if (disposition)
            *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        *result = newHandle(loc.root, std::move(path), samDesired);
        return ERROR_SUCCESS;
    });
}

LONG RegQueryValueEx(HKEY hKey, LPCSTR valueName, DWORD*, DWORD* type, BYTE* data, DWORD* cbData) {
    return guarded([&]() -> LONG {
        const Location loc = locate(hKey);
        requireAccess(loc, KEY_QUERY_VALUE);
        const Resolved r = existing(loc);
        // A null name means the key's default value, stored under the empty name.
        const Value* value = r.key ? r.key->value(valueName ? valueName : "") : nullptr;
        if (!value) {
            tLastError = "value not found";
            return ERROR_FILE_NOT_FOUND;
        }
        // Set before the copy, so a caller that gets ERROR_MORE_DATA already knows the type.
        if (type)
            *type = value->type;
        return copyOut(externalData(*value), data, cbData);
    });
}

LONG RegSetValueEx(HKEY hKey, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD cbData) {
    return guarded([&]() -> LONG {
        // Null data is accepted with a size of zero and stores an empty value.
        if (!data && cbData > 0)
            return ERROR_INVALID_PARAMETER;
        const Location loc = locate(hKey);
        requireAccess(loc, KEY_SET_VALUE);
        const std::string name = valueName ? valueName : "";
        std::vector<uint8_t> stored = internalData(type, data, cbData);
        const auto [hive, target] = writeTarget(loc.root, loc.path);
        bool missing = false;
        modifyHive(hive, [&, target = target](Key& root) {
            Key* key = root.findPath(target);
            // The key is checked inside the file lock, so one deleted by another process is not
            // brought back by this write. Predefined roots cannot be deleted, so a missing path
            // for them, such as Software\Classes on first use, is created instead.
            if (!key) {
                if (!loc.predefined) {
                    missing = true;
                    return false;
                }
                key = &root.ensurePath(target);
            }
            key->setValue(name, type, std::move(stored));
            // Reported as a change without comparing, so setting the same value again rewrites the
            // file too.
            return true;
        });
        if (missing)
            throw Failure{ERROR_KEY_DELETED, "key " + joinPath(loc.path) + " was deleted"};
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteValue(HKEY hKey, LPCSTR valueName) {
    return guarded([&]() -> LONG {
        const Location loc = locate(hKey);
        requireAccess(loc, KEY_SET_VALUE);
        const auto [hive, target] = writeTarget(loc.root, loc.path);
        bool found = false;
        modifyHive(hive, [&, target = target](Key& root) {
            Key* key = root.findPath(target);
            // A missing key and a missing value end the same way: nothing is written and the
            // caller gets ERROR_FILE_NOT_FOUND.
            found = key && key->removeValue(valueName ? valueName : "");
            return found;
        });
        if (!found) {
            tLastError = "value not found";
            return ERROR_FILE_NOT_FOUND;
        }
        return ERROR_SUCCESS;
    });
}

namespace {
LONG deleteKey(HKEY hKey, LPCSTR subKey, bool tree) {
    return guarded([&]() -> LONG {
        const Location loc = locate(hKey);
        std::vector<std::string> path = loc.path;
        const std::vector<std::string> parts = splitSubKey(subKey);
        path.insert(path.end(), parts.begin(), parts.end());
        // A tree delete without a subkey empties the key and keeps it, which is why it is allowed
        // on a root. A plain delete without a subkey removes the handle's own key.
        const bool contentsOnly = tree && parts.empty();
        if (path.empty() && !contentsOnly)
            return ERROR_ACCESS_DENIED; // a root key cannot be deleted
        const auto [hive, target] = writeTarget(loc.root, path);
        LONG rc = ERROR_SUCCESS;
        modifyHive(hive, [&, target = target](Key& root) {
            Key* key = root.findPath(target);
            if (!key) {
                rc = ERROR_FILE_NOT_FOUND;
                return false;
            }
            if (contentsOnly) {
                // Worked out before clear, so emptying a key that is already empty does not
                // rewrite the file.
                const bool changed = !key->values().empty() || !key->subkeys().empty();
                key->clear();
                return changed;
            }
            if (!tree && !key->subkeys().empty()) {
                rc = ERROR_ACCESS_DENIED;
                return false;
            }
            // Splits the target into parent and child: "Software\App\X" removes "X" from
            // "Software\App", while a name without a backslash is removed from the hive's root.
            // The parent is found for certain, because the key below it was found in the same
            // tree.
            const size_t cut = target.find_last_of('\\');
            Key* parent = cut == std::string::npos ? &root : root.findPath(target.substr(0, cut));
            parent->removeChild(cut == std::string::npos ? target : target.substr(cut + 1));
            return true;
        });
        if (rc == ERROR_FILE_NOT_FOUND)
            tLastError = "key not found";
        else if (rc == ERROR_ACCESS_DENIED)
            tLastError = "key has subkeys";
        return rc;
    });
}
} // namespace

LONG RegDeleteKey(HKEY hKey, LPCSTR subKey) {
    return deleteKey(hKey, subKey, false);
}

LONG RegDeleteTree(HKEY hKey, LPCSTR subKey) {
    return deleteKey(hKey, subKey, true);
}

LONG RegEnumKeyEx(HKEY hKey, DWORD index, LPSTR name, DWORD* cchName, DWORD*, LPSTR cls,
                  DWORD* cchClass, FILETIME* lastWrite) {
    return guarded([&]() -> LONG {
        const Location loc = locate(hKey);
        requireAccess(loc, KEY_ENUMERATE_SUB_KEYS);
        // The list is built anew for each index, so deleting a key moves the later ones down. A
        // caller that deletes while enumerating should go from the last index to the first or keep
        // asking for index 0.
        const std::vector<std::string> names = subkeyNames(loc);
        if (index >= names.size())
            return ERROR_NO_MORE_ITEMS;
        const LONG rc = copyName(names[index], name, cchName);
        if (rc != ERROR_SUCCESS)
            return rc;
        // Keys have no class here, so the caller gets an empty one.
        if (cls && cchClass && *cchClass > 0)
            cls[0] = '\0';
        if (cchClass)
            *cchClass = 0;
        if (lastWrite)
            *lastWrite = fileTimeOf(loc.root);
        return ERROR_SUCCESS;
    });
}

LONG RegEnumValue(HKEY hKey, DWORD index, LPSTR valueName, DWORD* cchValueName, DWORD*, DWORD* type,
                  BYTE* data, DWORD* cbData) {
    return guarded([&]() -> LONG {
        const Location loc = locate(hKey);
        requireAccess(loc, KEY_QUERY_VALUE);
        const Resolved r = existing(loc);
        if (!r.key || index >= r.key->values().size())
            return ERROR_NO_MORE_ITEMS;
        // The reference points into the tree that r.hive keeps alive, so it holds until the call
        // returns.
        const Value& value = r.key->values()[index];
        const LONG rc = copyName(value.name, valueName, cchValueName);
        if (rc != ERROR_SUCCESS)
            return rc;
        if (type)
            *type = value.type;
        return copyOut(externalData(value), data, cbData);
    });
}

LONG RegQueryInfoKey(HKEY hKey, DWORD* subKeys, DWORD* maxSubKeyLen, DWORD* values,
                     DWORD* maxValueNameLen, DWORD* maxValueLen) {
    return guarded([&]() -> LONG {
        const Location loc = locate(hKey);
        const std::vector<std::string> names = subkeyNames(loc);
        const Resolved r = existing(loc);
        DWORD longestKey = 0, longestName = 0, longestData = 0, count = 0;
        for (const std::string& n : names)
            longestKey = std::max(longestKey, DWORD(n.size()));
        if (r.key) {
            count = DWORD(r.key->values().size());
            for (const Value& v : r.key->values()) {
                longestName = std::max(longestName, DWORD(v.name.size()));
                // Measured in the form handed out, not as stored, so a buffer of this size fits
                // the data from RegEnumValue. The name lengths leave out the terminator, so a name
                // buffer needs one more.
                longestData = std::max(longestData, DWORD(externalData(v).size()));
            }
        }
        if (subKeys)
            *subKeys = DWORD(names.size());
        if (maxSubKeyLen)
            *maxSubKeyLen = longestKey;
        if (values)
            *values = count;
        if (maxValueNameLen)
            *maxValueNameLen = longestName;
        if (maxValueLen)
            *maxValueLen = longestData;
        return ERROR_SUCCESS;
    });
}

LONG RegCloseKey(HKEY hKey) {
    // Does not go through guarded, so closing a handle after a failure leaves the text of
    // QbRegLastError as it was.
    std::lock_guard<std::recursive_mutex> lock(gMutex);
    if (predefinedRoot(hKey))
        return ERROR_SUCCESS;
    // Erasing and testing in one step makes a second close of the same handle an error instead of
    // a double delete.
    if (!hKey || !gHandles.erase(hKey))
        return ERROR_INVALID_HANDLE;
    delete hKey;
    return ERROR_SUCCESS;
}

DWORD ExpandEnvironmentStrings(LPCSTR src, LPSTR dst, DWORD size) {
    if (!src)
        return 0;
    const std::string out = expandEnvironment(src);
    // Returned whether or not the text fits, so a caller can ask for the size first. With
    // HOME=/root, "%HOME%" needs 6, the terminator included; a smaller buffer is left untouched.
    const DWORD needed = DWORD(out.size() + 1);
    if (dst && size >= needed)
        std::memcpy(dst, out.c_str(), needed);
    return needed;
}

const char* QbRegLastError() {
    // The pointer is into this thread's text, so it should be copied before the thread makes
    // another registry call.
    return tLastError.c_str();
}

} // extern "C"
