// Gestione Verbanto: the program starts with the load of its main window and ends with its unload.
#include "mainwindow/frmMain.h"
#include "platform/App.h"
#include "platform/Forms.h"
#include "shared/basGeneral.h"
#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

// What Qt says while it opens the display, through its handler or (Xlib) straight to the standard
// error: kept back until it is known whether the display was reached.
struct HeldMessage {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};
std::vector<HeldMessage> gHeld;
QtMessageHandler gPassOn = nullptr;

void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    gHeld.push_back({type, context.file, context.function, context.category, context.line, text});
}

void NoDisplay(const char* why)
{
    std::fprintf(stderr, "No display found (%s): start Gestione Verbanto from your desktop session, as the user who "
                         "uses it.\n", why);
}

} // namespace

int main(int argc, char** argv)
{
    // Where nobody can see the window, the program does not run on; a platform chosen on purpose
    // (the tests' offscreen one) is left to Qt.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        NoDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
        return 1;
    }
    // An X display that cannot be reached (a stale DISPLAY, su without -) would make Qt abort with
    // lines of its own: Qt falls back to offscreen instead, which tells it. Wayland and a platform
    // chosen on purpose are left to Qt.
    bool xOnly = !qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qgetenv("XDG_SESSION_TYPE") != "wayland";
    for (int i = 1; i < argc; ++i)
        xOnly = xOnly && std::strcmp(argv[i], "-platform") != 0 && std::strcmp(argv[i], "--platform") != 0;
    std::vector<char*> qtArgv(argv, argv + argc);
    char platformOption[] = "-platform";
    char platforms[] = "xcb;offscreen";
    FILE* heldError = nullptr;
    int standardError = -1;
    if (xOnly) {
        qtArgv.insert(qtArgv.begin() + 1, {platformOption, platforms});
        gPassOn = qInstallMessageHandler(Hold);
        std::fflush(stderr);
        heldError = std::tmpfile();
        standardError = heldError ? dup(STDERR_FILENO) : -1;
        if (standardError >= 0)
            dup2(fileno(heldError), STDERR_FILENO);
    }
    int qtArgc = int(qtArgv.size());
    qtArgv.push_back(nullptr);
    QApplication app(qtArgc, qtArgv.data());
    if (xOnly) {
        qInstallMessageHandler(gPassOn);
        std::fflush(stderr);
        if (standardError >= 0) {
            dup2(standardError, STDERR_FILENO);
            close(standardError);
        }
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            NoDisplay(qPrintable(QStringLiteral("DISPLAY %1 cannot be reached").arg(qEnvironmentVariable("DISPLAY"))));
            return 1;
        }
        if (heldError) {
            std::rewind(heldError);
            char chunk[4096];
            for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, heldError)) > 0;)
                std::fwrite(chunk, 1, n, stderr);
        }
        for (const HeldMessage& m : gHeld) {
            const QMessageLogContext context(m.file.constData(), m.line, m.function.constData(), m.category.constData());
            if (gPassOn)
                gPassOn(m.type, context, m.text);
            else
                qt_message_output(m.type, context, m.text);
        }
        gHeld.clear();
    }
    if (heldError)
        std::fclose(heldError);
    // The program lives on in its notification-area icon when no window is visible.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(QIcon(verbanto::frmMain::ProgramIcon()));
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // Qt's own dialogs (save, input, print, preview) speak Italian whatever the machine's locale.
    QTranslator qtItalian;
    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (qtItalian.load(QStringLiteral("qtbase_it"), translations))
        QCoreApplication::installTranslator(&qtItalian);
    else
        std::fprintf(stderr, "qtbase_it.qm not found in %s: Qt's dialogs stay in English.\n", qPrintable(translations));

    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty())
        args.removeFirst();
    platform::App::setCommandLine(args.join(QLatin1Char(' ')));

    auto& main = platform::Forms::Instance<verbanto::frmMain>();
    main.Start();
    // Without the main window the database could not be opened, unless the user chose to exit
    // while the start was still telling something.
    int rc = verbanto::gExiting ? 0 : 1;
    if (main.Loaded()) {
        QObject::connect(main.Window(), &QObject::destroyed, &app, [] { QCoreApplication::quit(); });
        rc = app.exec();
    }
    platform::Forms::ReleaseAll();
    // What went with deleteLater (the windows, the icon) goes now, before the application.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return rc;
}
