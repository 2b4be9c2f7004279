#include "platform/WholeFile.h"
#include "platform/VbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform {

namespace {

// The error a failed write, close, link or rename stands for.
[[noreturn]] void raiseErrno(int error)
{
    if (error == ENOSPC || error == EDQUOT)
        Err::Raise(Err::DiskFull);
    if (error == EACCES || error == EPERM)
        Err::Raise(Err::PermissionDenied);
    Err::Raise(Err::PathFileAccess);
}

// The error a failed open stands for.
[[noreturn]] void raiseOpenError(int error, const QString& path)
{
    if (error == ENOSPC || error == EDQUOT)
        Err::Raise(Err::DiskFull);
    if (!QFileInfo(path).absoluteDir().exists())
        Err::Raise(Err::PathNotFound);
    if (error == EACCES || error == EPERM)
        Err::Raise(Err::PermissionDenied);
    Err::Raise(Err::PathFileAccess);
}

// A file of no name in the folder, to be named once whole: a write killed half way leaves
// nothing behind. -1 where the file system has no such files, or /proc, through which the file
// gets its name, is missing.
int openUnnamed(const QByteArray& folder)
{
#ifdef O_TMPFILE
    if (::access("/proc/self/fd", X_OK) != 0)
        return -1;
    // As a new file is created: the user's umask applies.
    return ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
#else
    (void)folder;
    return -1;
#endif
}

// A hidden name of its own beside the file to be written (a full path). It fits the folder's
// file system: the part taken from the target's name is cut, never within a character.
QByteArray besideName(const QByteArray& target)
{
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = target.left(slash + 1);
    const QByteArray name = target.mid(slash + 1);
    const QByteArray tail = '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
    long longest = ::pathconf(folder.constData(), _PC_NAME_MAX);
    if (longest <= 0)
        longest = NAME_MAX;
    qsizetype keep = std::clamp<qsizetype>(longest - 1 - tail.size(), 0, name.size());
    while (keep > 0 && keep < name.size() && (name[keep] & 0xC0) == 0x80)
        --keep;
    return folder + '.' + name.left(keep) + tail;
}

// The name a path stands for at the end of its links, followed as the system does: a relative
// link from the folder that holds it. A link to a file not made yet names where it is to be made.
QByteArray followLinks(QByteArray path)
{
    for (int hops = 0; hops < 40; ++hops) {   // as many as the system follows
        char to[PATH_MAX];
        const ssize_t size = ::readlink(path.constData(), to, sizeof to);
        if (size < 0)
            return path;
        if (size == sizeof to)
            raiseErrno(ENAMETOOLONG);
        path = to[0] == '/' ? QByteArray(to, size) : path.left(path.lastIndexOf('/') + 1) + QByteArray(to, size);
    }
    raiseErrno(ELOOP);
}

// The full name the file is to take.
QByteArray targetOf(const QString& path)
{
    QByteArray given = QFile::encodeName(path);
    if (!given.startsWith('/'))
        given = QFile::encodeName(QDir::currentPath()) + '/' + given;
    return followLinks(given);
}

using Attributes = std::map<std::string, std::string>;

// The extended attributes of the file open as fd, as this user sees them; false where one of
// them cannot be read.
bool attributes(int fd, Attributes& out)
{
    out.clear();
    ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size < 0)
        return errno == ENOTSUP;   // a file system without them
    std::string names(static_cast<size_t>(size), '\0');
    size = ::flistxattr(fd, names.data(), names.size());
    if (size < 0)
        return false;
    for (size_t at = 0; at < static_cast<size_t>(size); at += std::strlen(names.data() + at) + 1) {
        const char* name = names.data() + at;
        ssize_t length = ::fgetxattr(fd, name, nullptr, 0);
        if (length < 0)
            return false;
        std::string value(static_cast<size_t>(length), '\0');
        length = ::fgetxattr(fd, name, value.data(), value.size());
        if (length < 0)
            return false;
        value.resize(static_cast<size_t>(length));
        out[name] = std::move(value);
    }
    return true;
}

// Gives the new file, open as fd, the owner, group, permission bits and extended attributes
// (access lists among them) of the old one, open as oldFd; false where it cannot have them all,
// as checked afterwards.
bool carries(int fd, int oldFd, const struct stat& old)
{
    struct stat now {};
    Attributes had;
    if (::fstat(fd, &now) != 0 || !attributes(oldFd, had))
        return false;
    if (now.st_uid != old.st_uid || now.st_gid != old.st_gid)
        (void)::fchown(fd, now.st_uid != old.st_uid ? old.st_uid : uid_t(-1),
                       now.st_gid != old.st_gid ? old.st_gid : gid_t(-1));
    for (const auto& [name, value] : had)
        (void)::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0);
    (void)::fchmod(fd, old.st_mode & 07777);   // after the access list, whose mask it sets again
    // One the folder gave the new file (a default access list) and the old one lacks fails it too.
    Attributes has;
    return ::fstat(fd, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid &&
           (now.st_mode & 07777) == (old.st_mode & 07777) && attributes(fd, has) && has == had;
}

// The file already of that name, opened for writing as a plain write would (the system tells
// whether this user may write it); -1 where there is none. Anything but a regular file is
// refused unopened: a device may act on an open, a pipe waits for a reader. The open does not
// wait either, should a pipe take the file's place meanwhile.
int openOld(const QByteArray& target)
{
    struct stat st {};
    if (::stat(target.constData(), &st) != 0)
        return -1;
    if (!S_ISREG(st.st_mode))
        Err::Raise(Err::PathFileAccess);
    if (WholeFile::BetweenCheckAndOpen)
        WholeFile::BetweenCheckAndOpen();
    const int fd = ::open(target.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        raiseOpenError(errno, QFile::decodeName(target));
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        Err::Raise(Err::PathFileAccess);
    }
    return fd;
}

// A file of no name in the temp folder, to be read back; where the system has no such files, one
// of a name of its own, removed at once.
int openScratch()
{
    const QByteArray folder = QFile::encodeName(QDir::tempPath());
#ifdef O_TMPFILE
    const int unnamed = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (unnamed >= 0)
        return unnamed;
#endif
    QByteArray name = folder + "/.verbanto-XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        raiseOpenError(errno, QFile::decodeName(name));
    ::unlink(name.constData());
    return fd;
}

// Room for size bytes in the file open as fd, its length and bytes left as they are (a reserving
// that writes zeros would overwrite them); false where the file system cannot reserve room.
bool reserve(int fd, off_t size)
{
    while (size > 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) != 0) {
        if (errno == EOPNOTSUPP || errno == ENOSYS)
            return false;
        if (errno != EINTR)
            raiseErrno(errno);
    }
    return true;
}

// Copies the bytes from begin to end of one file into the same place of another.
void copy(int from, int to, off_t begin, off_t end)
{
    std::vector<char> buffer(1 << 16);
    while (begin < end) {
        const ssize_t got = ::pread(from, buffer.data(), std::min<off_t>(buffer.size(), end - begin), begin);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            raiseErrno(got < 0 ? errno : EIO);
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::pwrite(to, buffer.data() + done, static_cast<size_t>(got - done), begin + done);
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                raiseErrno(put < 0 ? errno : EIO);
            done += put;
        }
        begin += got;
    }
}

// Gives the unnamed file open as fd the target's name. A file already there is replaced in one
// step: the new one gets a name of its own first, which then takes the old one's place.
void nameUnnamed(int fd, const QByteArray& target)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW) == 0)
        return;
    if (errno != EEXIST)
        raiseErrno(errno);
    for (int attempt = 0;; ++attempt) {
        const QByteArray beside = besideName(target);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, beside.constData(), AT_SYMLINK_FOLLOW) == 0) {
            if (std::rename(beside.constData(), target.constData()) == 0)
                return;
            const int error = errno;
            ::unlink(beside.constData());
            raiseErrno(error);
        }
        if (errno != EEXIST || attempt == 10)
            raiseErrno(errno);
    }
}

} // namespace

void WholeFile::Held::reset()
{
    if (fd >= 0)
        ::close(std::exchange(fd, -1));
    if (!name.isEmpty())
        ::unlink(std::exchange(name, QByteArray()).constData());
}

std::function<void()> WholeFile::BetweenCheckAndOpen;

WholeFile::WholeFile(const QString& path)
{
    target_ = targetOf(path);
    old_.fd = openOld(target_);
    if (old_.fd < 0)
        makeNew(false);
    else if (tryReplace())
        old_.reset();
    else
        writeInPlace();
}

// A new file in the target's folder: unnamed where the system has such files, else of a hidden
// name of its own (only a kill can leave it behind; nothing but this object ever removes it).
// The user's umask applies. False where the folder refuses it to this user and that may be; any
// other failure, a full disk among them, is raised: it never turns into a write in place.
bool WholeFile::makeNew(bool mayBeRefused)
{
    new_.fd = openUnnamed(target_.left(target_.lastIndexOf('/') + 1));
    for (int attempt = 0; new_.fd < 0; ++attempt) {
        new_.name = besideName(target_);
        new_.fd = ::open(new_.name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (new_.fd >= 0)
            break;
        const int error = errno;
        new_.name.clear();
        if (mayBeRefused && (error == EACCES || error == EPERM))
            return false;
        if (error != EEXIST || attempt == 10)
            raiseOpenError(error, QFile::decodeName(target_));
    }
    return true;
}

// The old file replaced in one step by a new one beside it: where it has no other name and the
// new file can have all it had.
bool WholeFile::tryReplace()
{
    struct stat old {};
    if (::fstat(old_.fd, &old) != 0 || old.st_nlink != 1 || !makeNew(true))
        return false;
    if (carries(new_.fd, old_.fd, old))
        return true;
    new_.reset();
    return false;
}

// The old file written into, so that every name sees the export: written whole first into an
// unnamed file of the temp folder (the old file's folder may take none), copied in at Commit.
void WholeFile::writeInPlace() { new_.fd = openScratch(); }

// Writes the bytes whole. A write may take only part of them (a disk that fills does that
// first); the write of the rest then fails and tells why.
bool WholeFile::Refuses(const QString& path)
{
    try {
        struct stat st {};
        return ::stat(targetOf(path).constData(), &st) == 0 && !S_ISREG(st.st_mode);
    } catch (...) {
        return false;   // the export itself reports it
    }
}

void WholeFile::Write(const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(new_.fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            raiseErrno(written < 0 ? errno : EIO);
        data += written;
        size -= static_cast<size_t>(written);
    }
}

void WholeFile::Commit()
{
    if (old_.fd >= 0) {
        copyIn();
        return;
    }
    // The file reaches the disk before it takes the name: a crash then leaves the old file or the
    // whole new one. A close can fail too: a network share reports there the writes it kept until
    // then. The file takes its name only after both.
    if (::fsync(new_.fd) != 0)
        raiseErrno(errno);
    if (new_.name.isEmpty()) {
        // The unnamed file is named through a second descriptor, once the first closed.
        const int named = ::fcntl(new_.fd, F_DUPFD_CLOEXEC, 0);
        if (named < 0)
            raiseErrno(errno);
        if (::close(std::exchange(new_.fd, named)) != 0)
            raiseErrno(errno);
        nameUnnamed(new_.fd, target_);
        new_.reset();   // nothing was written through it
        return;
    }
    if (::close(std::exchange(new_.fd, -1)) != 0)
        raiseErrno(errno);
    if (std::rename(new_.name.constData(), target_.constData()) != 0)
        raiseErrno(errno);
    new_.name.clear();
}

// The whole export is in hand: room for it is reserved in the old file, and only then is it
// copied in. Where the file system cannot reserve room, the part past the old end goes first: a
// disk that fills stops the copy there, and the old length is put back.
void WholeFile::copyIn()
{
    struct stat whole {}, old {};
    if (::fstat(new_.fd, &whole) != 0 || ::fstat(old_.fd, &old) != 0)
        raiseErrno(errno);
    const off_t size = whole.st_size;
    if (reserve(old_.fd, size)) {
        copy(new_.fd, old_.fd, 0, size);
    } else {
        const off_t end = std::min(size, old.st_size);
        try {
            copy(new_.fd, old_.fd, end, size);
        } catch (...) {
            (void)::ftruncate(old_.fd, old.st_size);
            throw;
        }
        copy(new_.fd, old_.fd, 0, end);
    }
    if (::ftruncate(old_.fd, size) != 0)
        raiseErrno(errno);
    if (::close(std::exchange(old_.fd, -1)) != 0)
        raiseErrno(errno);
    new_.reset();
}

} // namespace platform
