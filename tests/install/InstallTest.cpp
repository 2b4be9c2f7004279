// The install of this build into a prefix of the test's own, as the start command makes it.
#include "harness/TestEnv.h"
#include "platform/SqlLite.h"
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

struct Outcome {
    int status = -1;
    QString output;
};

Outcome RunProgram(const QString& program, const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // Only a dead or blocked run ever reaches this ceiling.
    if (!p.waitForFinished(100000))
        return {-1, QStringLiteral("%1 did not end").arg(program)};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAll())};
}

class InstallTest : public VerbantoTest {
protected:
    // The path has a blank, as a person's folder may.
    QString Prefix() const { return QDir::cleanPath(Folder() + QStringLiteral("/../a home/.local")); }
    QString Installed(const char* path) const { return Prefix() + QLatin1Char('/') + QLatin1String(path); }
    QString Program() const { return Installed("share/gestione-verbanto/GestioneVerbanto"); }
    QString Database() const { return Installed("share/gestione-verbanto/orvendale.db3"); }

    // The install runs from a build folder of the test's own that holds only this build's install
    // script: what a person keeps in the real one (data of the layout before the install) stays out.
    QString Build() const { return QDir::cleanPath(Folder() + QStringLiteral("/../a build")); }
    void SetUp() override
    {
        VerbantoTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(Build()));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VERBANTO_BUILD "/cmake_install.cmake"), Build() + "/cmake_install.cmake"));
    }
    QString Install() const
    {
        const Outcome r = RunProgram(QStringLiteral(VERBANTO_CMAKE), {"--install", Build(), "--prefix", Prefix()});
        EXPECT_EQ(r.status, 0) << r.output.toStdString();
        return r.output;
    }
    QString Contacts(const QString& database) const
    {
        platform::SqlLiteConnection c;
        c.OpenDatabase(database, QString());
        return c.OpenRecordset(QStringLiteral("select group_concat(Cognome) from Anagrafica"))->Fields(0).Value().Text();
    }
    QString Contacts() const { return Contacts(Database()); }
    void AddContact(const QString& database, const char* name) const
    {
        platform::SqlLiteConnection c;
        c.OpenDatabase(database, QString());
        c.Execute(QStringLiteral("insert or ignore into TipologiaPersone (TIPOLOGIAID, Tipologia) values (1, 'Cliente')"));
        c.Execute(QStringLiteral("insert into Anagrafica (TIPOLOGIAID, Cognome) values (1, '%1')").arg(QLatin1String(name)));
    }
};

TEST_F(InstallTest, TheProgramFolderHoldsTheProgramAndADatabaseThatNoLaterInstallTouches)
{
    Install();
    EXPECT_TRUE(QFileInfo(Program()).isExecutable());
    EXPECT_EQ(QFileInfo(Installed("bin/gestione-verbanto")).canonicalFilePath(), Program());
    ASSERT_EQ(Contacts(), QString());   // the schema's tables, no rows

    {
        platform::SqlLiteConnection c;
        c.OpenDatabase(Database(), QString());
        c.Execute(QStringLiteral("insert into TipologiaPersone (TIPOLOGIAID, Tipologia) values (1, 'Cliente')"));
        c.Execute(QStringLiteral("insert into Anagrafica (ANAGRAFICAID, TIPOLOGIAID, Cognome) values (1, 1, 'Rossi')"));
    }
    const QByteArray withAContact = FileBytes(Database());
    Install();
    EXPECT_EQ(FileBytes(Database()), withAContact);
    EXPECT_EQ(Contacts(), QStringLiteral("Rossi"));

    // A database that went missing is made again.
    ASSERT_TRUE(QFile::remove(Database()));
    Install();
    EXPECT_EQ(Contacts(), QString());
}

TEST_F(InstallTest, TheDataOfTheBuildFolderComesIntoTheProgramFolderOnlyWhenThereIsNone)
{
    // The layout before the install: the program ran in the build folder, its data beside it.
    const QString build = Build();
    Install();
    AddContact(Database(), "Rossi");
    ASSERT_TRUE(QFile::rename(Database(), build + "/orvendale.db3"));

    const QString said = Install();
    EXPECT_EQ(Contacts(), QStringLiteral("Rossi"));
    EXPECT_TRUE(said.contains(QStringLiteral("Carrying the data of the build folder over: %1/orvendale.db3").arg(build)))
        << said.toStdString();
    EXPECT_EQ(Contacts(build + "/orvendale.db3"), QStringLiteral("Rossi"));

    // Never over data already in the program folder.
    AddContact(build + "/orvendale.db3", "Bianchi");
    const QString again = Install();
    EXPECT_EQ(Contacts(), QStringLiteral("Rossi"));
    EXPECT_FALSE(again.contains(QStringLiteral("Carrying"))) << again.toStdString();
}

TEST_F(InstallTest, TheMenuEntryNamesTheInstalledProgramWhichWithoutADisplaySaysSoAndEnds)
{
    Install();
    const QString entry = Installed("share/applications/gestione-verbanto.desktop");
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    ASSERT_FALSE(validator.isEmpty()) << "desktop-file-validate not found (the desktop-file-utils package)";
    const Outcome valid = RunProgram(validator, {entry});
    EXPECT_EQ(valid.status, 0);
    EXPECT_EQ(valid.output, QString());
    const QStringList lines = QString::fromUtf8(FileBytes(entry)).split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("Exec=\"%1\"").arg(Program()))) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Icon=") + Installed("share/gestione-verbanto/gestione-verbanto.png")));
    EXPECT_TRUE(QFileInfo::exists(Installed("share/gestione-verbanto/gestione-verbanto.png")));

    QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        noDisplay.remove(QLatin1String(name));
    const QByteArray database = FileBytes(Database());
    const Outcome started = RunProgram(Installed("bin/gestione-verbanto"), {}, noDisplay);
    EXPECT_EQ(started.status, 1);
    EXPECT_TRUE(started.output.startsWith(QStringLiteral("No display found"))) << started.output.toStdString();
    EXPECT_EQ(started.output.count(QLatin1Char('\n')), 1) << started.output.toStdString();

    // An X display that cannot be reached (a stale DISPLAY): the same one line, not Qt's abort.
    QProcessEnvironment unreachable = noDisplay;
    unreachable.insert(QStringLiteral("DISPLAY"), QStringLiteral(":65099"));
    ASSERT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X65099")));
    const Outcome stale = RunProgram(Installed("bin/gestione-verbanto"), {}, unreachable);
    EXPECT_EQ(stale.status, 1);
    EXPECT_EQ(stale.output, QStringLiteral("No display found (DISPLAY :65099 cannot be reached): start Gestione Verbanto "
                                           "from your desktop session, as the user who uses it.\n"));
    EXPECT_EQ(FileBytes(Database()), database);
}

} // namespace
