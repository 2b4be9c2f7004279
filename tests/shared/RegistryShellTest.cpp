// Registry values, the autostart entry, the browser and the file copy.
#include "harness/TestEnv.h"
#include "shared/basGeneral.h"
#include "shared/basRegistering.h"
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <csignal>
#include <sys/types.h>

using namespace verbanto;
using namespace platform;

// Each test below starts with no messages shown and no launches recorded, since the first checks
// of several tests rely on those lists being empty.
class RegistryShellTest : public VerbantoTest {};

static const QString RunKey = "SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\RUN\\";

TEST_F(RegistryShellTest, RunValueIsAnAutostartEntry)
{
    // A value that was never written reads as the literal text "Not Found", not as an empty
    // string, so a missing value can be told from one stored empty.
    EXPECT_EQ(ReadRegistry(HKEY_CURRENT_USER, RunKey, "GestioneVerbanto1"), "Not Found");
    // The command has a space inside its program path and an argument after it; the test expects
    // the autostart file's Exec line to quote only the program path and leave -minimized outside
    // the quotes.
    WriteRegistry(HKEY_CURRENT_USER, RunKey, "GestioneVerbanto1", REG_SZ, "/opt/Gestione Verbanto/GestioneVerbanto -minimized");
    const QString file = Registry::AutostartFile("GestioneVerbanto1");
    ASSERT_TRUE(QFile::exists(file));
    const QString text = ReadTextFile(file);
    EXPECT_TRUE(text.contains("Exec=\"/opt/Gestione Verbanto/GestioneVerbanto\" -minimized\n")) << text.toStdString();
    // Reading the value back gives the command exactly as written, without the quotes that were
    // added in the Exec line.
    EXPECT_EQ(ReadRegistry(HKEY_CURRENT_USER, RunKey, "GestioneVerbanto1"), "/opt/Gestione Verbanto/GestioneVerbanto -minimized");
    DeleteValue(HKEY_CURRENT_USER, RunKey, "GestioneVerbanto1");
    // Deleting the value also removes the autostart file that writing it created.
    EXPECT_FALSE(QFile::exists(file));
    // Deleting a value that is already gone returns an empty string and shows no message, as the
    // next check confirms.
    EXPECT_EQ(DeleteValue(HKEY_CURRENT_USER, RunKey, "GestioneVerbanto1"), "");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(RegistryShellTest, OtherKeysKeepTheirValues)
{
    EXPECT_EQ(ReadRegistry(HKEY_CURRENT_USER, "SOFTWARE\\Nessuna", "x"), "Not Found");
    WriteRegistry(HKEY_CURRENT_USER, "SOFTWARE\\Verbanto", "Nome", REG_SZ, "Valore à");
    EXPECT_EQ(ReadRegistry(HKEY_CURRENT_USER, "SOFTWARE\\Verbanto", "Nome"), "Valore à");
    // A value stored empty reads back as "", which differs from the "Not Found" answer for a name
    // that was never written.
    WriteRegistry(HKEY_CURRENT_USER, "SOFTWARE\\Verbanto", "Vuoto", REG_SZ, "");
    EXPECT_EQ(ReadRegistry(HKEY_CURRENT_USER, "SOFTWARE\\Verbanto", "Vuoto"), "");
    DeleteValue(HKEY_CURRENT_USER, "SOFTWARE\\Verbanto", "Nome");
    EXPECT_EQ(ReadRegistry(HKEY_CURRENT_USER, "SOFTWARE\\Verbanto", "Nome"), "Not Found");
}

TEST_F(RegistryShellTest, LaunchBrowserOpensTheAddressAndCleansUp)
{
    // An empty address opens nothing, so no launch is recorded under "browser".
    LaunchBrowser("", 0);
    EXPECT_TRUE(Script::Of("browser").empty());
    // The launch records the address itself as its prompt, and no test.htm file is left in the
    // folder afterwards.
    LaunchBrowser("https://example.org/", 0);
    ASSERT_EQ(Script::Of("browser").size(), 1u);
    EXPECT_EQ(Script::Of("browser")[0].prompt, "https://example.org/");
    EXPECT_FALSE(QFile::exists(Folder() + "/test.htm"));
    EXPECT_TRUE(Messages().empty());
}

// What the opener answers decides what the user is told: nothing once the page opened, why not
// otherwise; an opener that keeps running (it runs the browser) is waited for a few seconds at
// most, the windows drawn meanwhile.
TEST_F(RegistryShellTest, LaunchBrowserTellsWhyThePageDidNotOpen)
{
    const QString address = "https://example.org/?a=1&b=2";
    const QString told = Folder() + "/../aperto.txt";
    // The opener writes its arguments to a file outside the folder. The address contains '&', so a
    // matching text shows it reached the opener as one intact argument. Exit 0 counts as opened,
    // so no message is shown.
    UseOpener("printf '%s' \"$*\" > '" + told + "'; exit 0");
    LaunchBrowser(address, 0);
    EXPECT_EQ(ReadTextFile(told), address);
    EXPECT_TRUE(Messages().empty());

    const QString noBrowser = "Could not find associated Browser";
    const QString failed = "Unable to open Web Page.";
    UseOpener("exit 3");   // no program opens web pages
    LaunchBrowser(address, 0);
    UseOpener("exit 4");   // the browser it ran failed
    LaunchBrowser(address, 0);
    // An opener killed by a signal is reported like exit 4, as the page failing to open
    // (shown[2]).
    UseOpener("kill -9 $$");
    LaunchBrowser(address, 0);
    // No opener at all.
    qputenv("PATH", QFile::encodeName(Bin()));
    QFile::remove(Bin() + "/xdg-open");
    LaunchBrowser(address, 0);
    const auto shown = Messages();
    // There is one message for each of the four failed launches, in order. Both kinds use style
    // 48, but their titles differ.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].prompt, noBrowser);
    EXPECT_EQ(shown[0].title, "Browser Not Found");
    EXPECT_EQ(shown[0].style, 48);
    EXPECT_EQ(shown[1].prompt, failed);
    EXPECT_EQ(shown[1].title, "Gestione Verbanto");
    EXPECT_EQ(shown[1].style, 48);
    EXPECT_EQ(shown[2].prompt, failed);
    EXPECT_EQ(shown[3].prompt, noBrowser);
    EXPECT_FALSE(QFile::exists(Folder() + "/test.htm"));
}

TEST_F(RegistryShellTest, LaunchBrowserWaitsForAnOpenerThatKeepsRunningOnlyAFewSeconds)
{
    const QString pidFile = Folder() + "/../opener.pid";
    // The script records its own pid and then execs sleep, so that pid belongs to the long-running
    // process itself. Its output is discarded so nothing waits on it.
    UseOpener("echo $$ > '" + pidFile + "'; exec sleep 120 > /dev/null 2>&1");
    bool drawn = false;
    // This flag is set only if the event loop runs while LaunchBrowser is waiting. That happens
    // after 500 ms, well inside the wait.
    QTimer::singleShot(500, [&] { drawn = true; });
    QElapsedTimer clock;
    clock.start();
    LaunchBrowser("https://example.org/", 0);
    const qint64 took = clock.elapsed();
    const pid_t opener = ReadTextFile(pidFile).trimmed().toInt();
    ASSERT_GT(opener, 0);
    // Left running, never ended by the program: the browser is the user's.
    EXPECT_EQ(kill(opener, 0), 0);
    // The test ends the sleep itself, so it does not outlive the run.
    kill(opener, SIGKILL);
    // The 20 s bound sits far below the opener's 120 s sleep, so passing it shows the wait was cut
    // short.
    EXPECT_LT(took, 20000);
    EXPECT_TRUE(drawn) << "events waited while the opener ran";
    EXPECT_TRUE(Messages().empty());
}

TEST_F(RegistryShellTest, FileCopyNeverOverwritesWhenAsked)
{
    const QString target = Folder() + "/copia.db3";
    // The third argument true refuses to overwrite. The target does not exist yet, so this copy
    // succeeds.
    EXPECT_TRUE(APIFileCopy(DbFile(), target, true));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("mine");
    f.close();
    // The target now exists, so the copy is refused and the file keeps its own "mine" content.
    EXPECT_FALSE(APIFileCopy(DbFile(), target, true));
    EXPECT_EQ(ReadTextFile(target), "mine");
    EXPECT_FALSE(APIFileCopy(Folder() + "/none.db3", Folder() + "/x.db3", true));
    // Allowed to overwrite: the copy replaces the old file; a missing source leaves it alone.
    EXPECT_FALSE(APIFileCopy(Folder() + "/none.db3", target, false));
    EXPECT_EQ(ReadTextFile(target), "mine");
    EXPECT_TRUE(APIFileCopy(DbFile(), target, false));
    // Equal sizes show the database replaced the four-byte file.
    EXPECT_EQ(QFile(target).size(), QFile(DbFile()).size());
}
