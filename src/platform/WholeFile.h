#pragma once
// A file written whole or not at all: until the whole export is in hand, what was there before
// stays as it was. Only a regular file is written (links followed; a link stays a link and the file
// it names is made where missing); anything else, a device or a pipe, is refused unopened and never
// waited on, and so is a file this user may not write. The new file takes its name only once every
// byte was written, has reached the disk and was closed without error. A file already of that name
// is replaced in one step where the new one can have all it had: its only name, its owner, group,
// permission bits and extended attributes (access lists among them). Otherwise (a second name, an
// owner, group or attribute this user cannot give, a folder this user cannot write; never a full
// disk) the old file is written into, so that every name sees the export: the whole export is
// written first into an unnamed file of the temp folder, then room for it is reserved in the old
// file, and only then is it copied in. A failure before the copy (a full disk among them) leaves
// the old file as it was; only a kill or a failing disk during the copy itself can leave it part
// written. Where the file system cannot reserve room, the part past the old end is copied first, so
// that a disk that fills stops the copy before any old byte changed. A new file gets the user's
// umask. Destroyed without Commit, it leaves the old file as it was and nothing else behind.
// Failures raise platform::Err errors.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <functional>

namespace platform {

class WholeFile {
public:
    explicit WholeFile(const QString& path);
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    void Write(const char* data, size_t size);
    void Commit();

    // True where the name (links followed) is there but is no regular file: it would be refused.
    static bool Refuses(const QString& path);

    // For the tests: runs between the check of what the old file is and its opening.
    static std::function<void()> BetweenCheckAndOpen;

private:
    // A file held open, with the hidden name made for it, if any: closed, and the name removed,
    // with its holder unless handed on.
    struct Held {
        int fd = -1;
        QByteArray name;
        Held() = default;
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
        ~Held() { reset(); }
        void reset();
    };

    bool makeNew(bool mayBeRefused);
    bool tryReplace();
    void writeInPlace();
    void copyIn();

    Held new_;            // what the export is written into
    Held old_;            // the old file, when the export is copied into it at Commit
    QByteArray target_;   // the name the file takes
};

} // namespace platform
