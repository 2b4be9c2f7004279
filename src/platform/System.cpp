/*
 * Emulates on a POSIX desktop the program's registry, shell and file calls. Registry values live
 * in an INI file through QSettings, keyed root/path/name. The one exception is values under the
 * current user's Run key, which become XDG autostart .desktop files so the desktop starts the
 * program at login. Shell::Execute spawns an opener and waits up to five seconds for its exit
 * status while the event loop keeps running; a child still running then is reaped later by a
 * timer. FileSys copies files so that an existing target is replaced only once a complete copy
 * sits beside it.
 */
#include "platform/System.h"
#include "platform/ScriptedMode.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTextStream>
#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The child gets the program's own environment through posix_spawn.
extern char** environ;

namespace platform {

namespace Registry {

namespace {
QString normalisedPath(const QString& path)
{
    QString p = path.toUpper();
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

// Any root other than the two named ones files under HKCU.
QString rootName(long root)
{
    switch (root) {
    case HKEY_CLASSES_ROOT: return QStringLiteral("HKCR");
    case HKEY_LOCAL_MACHINE: return QStringLiteral("HKLM");
    default: return QStringLiteral("HKCU");
    }
}

// Falls back to ~/.config when XDG_CONFIG_HOME is unset or empty.
QString autostartDir()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/autostart");
}

QSettings& store()
{
    // A single store for the whole run, made on first use, so every call shares its cache.
    static QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Verbanto"), QStringLiteral("registry"));
    return s;
}

QString execQuoted(const QString& value)
{
    // The value is the program's path and its arguments; a path with blanks is quoted for the desktop.
    const int dash = value.indexOf(QStringLiteral(" -"));
    // Splits at the first " -": /opt/my app/run -min becomes "/opt/my app/run" -min. A value
    // without " -" is all program.
    QString program = dash >= 0 ? value.left(dash) : value;
    const QString rest = dash >= 0 ? value.mid(dash) : QString();
    if (program.contains(QLatin1Char(' ')))
        program = QLatin1Char('"') + program + QLatin1Char('"');
    return program + rest;
}
} // namespace

bool IsRunKey(long root, const QString& path)
{
    // Only this key under HKEY_CURRENT_USER maps to autostart files. The same path under another
    // root goes to the INI store.
    return root == HKEY_CURRENT_USER && normalisedPath(path) == QStringLiteral("SOFTWARE/MICROSOFT/WINDOWS/CURRENTVERSION/RUN");
}

QString AutostartFile(const QString& name) { return autostartDir() + QLatin1Char('/') + name + QStringLiteral(".desktop"); }

// Returns false when the value is absent. data and type may be null, to test for presence only.
bool Read(long root, const QString& path, const QString& name, QString* data, int* type)
{
    if (IsRunKey(root, path)) {
        QFile f(AutostartFile(name));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return false;
        QTextStream in(&f);
        QString exec;
        QString value;
        bool haveValue = false;
        while (!in.atEnd()) {
            const QString line = in.readLine();
            // Read prefers the raw value that Write stores here, since Exec holds the quoted form;
            // 17 and 5 are the prefix lengths. A file with neither line still reads as found, with
            // empty data.
            if (line.startsWith(QStringLiteral("X-Verbanto-Value="))) {
                value = line.mid(17);
                haveValue = true;
            } else if (line.startsWith(QStringLiteral("Exec=")))
                exec = line.mid(5);
        }
        if (data)
            *data = haveValue ? value : exec;
        // Autostart entries always read as strings.
        if (type)
            *type = REG_SZ;
        return true;
    }
    QSettings& s = store();
    const QString key = rootName(root) + QLatin1Char('/') + normalisedPath(path) + QLatin1Char('/') + name;
    if (!s.contains(key))
        return false;
    const QVariant v = s.value(key);
    if (data)
        *data = v.toString();
    if (type)
        *type = s.value(key + QStringLiteral("#type"), REG_SZ).toInt();
    return true;
}

void Write(long root, const QString& path, const QString& name, int type, const QString& data)
{
    if (IsRunKey(root, path)) {
        QDir().mkpath(autostartDir());
        // QSaveFile writes to a temporary file and replaces the entry only on commit, so a login
        // never finds half a file. If it cannot open, the write is dropped without a report.
        QSaveFile f(AutostartFile(name));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
            return;
        QTextStream out(&f);
        // Exec gets the quoted command for the desktop to run, and X-Verbanto-Value keeps the raw
        // data so that Read returns it unchanged.
        out << "[Desktop Entry]\n"
            << "Type=Application\n"
            << "Name=Gestione Verbanto\n"
            << "Exec=" << execQuoted(data) << "\n"
            << "X-Verbanto-Value=" << data << "\n"
            << "X-GNOME-Autostart-enabled=true\n"
            << "Terminal=false\n";
        out.flush();
        f.commit();
        return;
    }
    QSettings& s = store();
    const QString key = rootName(root) + QLatin1Char('/') + normalisedPath(path) + QLatin1Char('/') + name;
    // The type sits beside the value under key#type, and sync writes the INI file at once.
    s.setValue(key, data);
    s.setValue(key + QStringLiteral("#type"), type);
    s.sync();
}

void Delete(long root, const QString& path, const QString& name)
{
    if (IsRunKey(root, path)) {
        // Removing a missing entry is no error, and nothing is reported either way.
        QFile::remove(AutostartFile(name));
        return;
    }
    QSettings& s = store();
    const QString key = rootName(root) + QLatin1Char('/') + normalisedPath(path) + QLatin1Char('/') + name;
    s.remove(key);
    s.remove(key + QStringLiteral("#type"));
    s.sync();
}

} // namespace Registry

namespace Shell {

QString FindBrowser(const QString& /*fileForAssociation*/)
{
    // xdg-open picks the handler from the address itself. The result is empty when xdg-open is not
    // on PATH.
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
}

namespace {
// How long the user may wait for the opener's answer.
constexpr int AnswerCeilingMs = 5000;

// A child left running is reaped once it ends, so that none stays a zombie.
void reapLater(pid_t pid)
{
    // Without an application object there is no event loop to drive a timer, so nothing is set up.
    if (!QCoreApplication::instance())
        return;
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, timer, [timer, pid] {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        // Polls every second. The timer deletes itself once the child is reaped, or once waitpid
        // fails for a reason other than an interrupted call, such as the child having been reaped
        // elsewhere.
        if (done == pid || (done < 0 && errno != EINTR))
            timer->deleteLater();
    });
    timer->start(1000);
}
} // namespace

Opened Execute(const QString& program, const QString& argument)
{
    // In scripted mode the call is recorded, and the opener is still started.
    if (Script::Active())
        Script::Record({QStringLiteral("browser"), argument, 0, program});
    const QByteArray file = QFile::encodeName(program);
    const QByteArray address = argument.toUtf8();
    char* argv[] = {const_cast<char*>(file.constData()), const_cast<char*>(address.constData()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // The child reads from /dev/null, so it never waits on the terminal's input.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    // The child starts with an empty signal mask and with SIGPIPE at its default action; a signal
    // ignored here would otherwise stay ignored in the child.
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // A process group of its own: a browser it runs outlives the program and its terminal's Ctrl+C.
    posix_spawnattr_setpgroup(&attributes, 0);
    // The attributes set above take effect only together with these flags.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int started = ::posix_spawn(&pid, file.constData(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // posix_spawn returns an error number, for instance when the file is missing or not
    // executable.
    if (started != 0)
        return Opened::Failed;

    // A wait cursor is shown only under a GUI application, since a core application has no cursor.
    const bool windows = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (windows)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QElapsedTimer clock;
    clock.start();
    int status = 0;
    Opened outcome = Opened::Yes;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            // Exit status 3 counts as NoProgram, any other non-zero status or a death by signal as
            // Failed, and 0 leaves Yes.
            if (WIFEXITED(status) && WEXITSTATUS(status) == 3)
                outcome = Opened::NoProgram;
            else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                outcome = Opened::Failed;
            break;
        }
        if (done < 0 && errno != EINTR)
            break;   // reaped elsewhere: its status is lost
        // After five seconds the opener counts as having succeeded and is left running, and
        // reapLater collects it once it ends.
        if (clock.elapsed() >= AnswerCeilingMs) {
            reapLater(pid);
            break;
        }
        if (QCoreApplication::instance()) {
            QEventLoop pause;
            QTimer::singleShot(20, &pause, &QEventLoop::quit);
            // Waits 20 ms while timers and painting go on. User input is held back, so no new
            // command starts during the wait.
            pause.exec(QEventLoop::ExcludeUserInputEvents);
        } else {
            ::usleep(20000);
        }
    }
    if (windows)
        QGuiApplication::restoreOverrideCursor();
    return outcome;
}

} // namespace Shell

namespace FileSys {

bool Exists(const QString& path)
{
    const QFileInfo fi(path);
    // A directory counts as not existing.
    return fi.exists() && !fi.isDir();
}


bool Copy(const QString& source, const QString& target, bool failIfExists)
{
    if (!Exists(source))
        return false;
    // QFile::copy does not overwrite, so the plain copy is used only when no target exists.
    if (!QFileInfo::exists(target))
        return QFile::copy(source, target);
    if (failIfExists)
        return false;
    // The old file goes only once the new copy is complete beside it.
    const QString partial = target + QStringLiteral(".partial");
    // A leftover .partial would make QFile::copy fail, so it goes first.
    QFile::remove(partial);
    if (!QFile::copy(source, partial))
        return false;
    // If the old file cannot be removed, it stays and the partial copy is dropped. If the rename
    // fails, the partial copy is dropped too.
    if (!QFile::remove(target) || !QFile::rename(partial, target)) {
        QFile::remove(partial);
        return false;
    }
    return true;
}

} // namespace FileSys

} // namespace platform
