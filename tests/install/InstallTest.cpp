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

    void Install() const
    {
        const Outcome r = RunProgram(QStringLiteral(VERBANTO_CMAKE), {"--install", VERBANTO_BUILD, "--prefix", Prefix()});
        ASSERT_EQ(r.status, 0) << r.output.toStdString();
    }
    QString Contacts() const
    {
        platform::SqlLiteConnection c;
        c.OpenDatabase(Database(), QString());
        return c.OpenRecordset(QStringLiteral("select group_concat(Cognome) from Anagrafica"))->Fields(0).Value().Text();
    }
};

TEST_F(InstallTest, TheProgramFolderHoldsTheProgramAndADatabaseThatNoLaterInstallTouches)
{
    ASSERT_NO_FATAL_FAILURE(Install());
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
    ASSERT_NO_FATAL_FAILURE(Install());
    EXPECT_EQ(FileBytes(Database()), withAContact);
    EXPECT_EQ(Contacts(), QStringLiteral("Rossi"));

    // A database that went missing is made again.
    ASSERT_TRUE(QFile::remove(Database()));
    ASSERT_NO_FATAL_FAILURE(Install());
    EXPECT_EQ(Contacts(), QString());
}

TEST_F(InstallTest, TheMenuEntryNamesTheInstalledProgramWhichWithoutADisplaySaysSoAndEnds)
{
    ASSERT_NO_FATAL_FAILURE(Install());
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
    EXPECT_EQ(FileBytes(Database()), database);
}

} // namespace
