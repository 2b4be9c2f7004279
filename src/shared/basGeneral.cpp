/*
 * Holds the program's shared state as globals and the helpers every window uses: opening the
 * SQLite file beside the program, running SQL through the global recordset gRs, building SQL text
 * and setting up forms. OpenDb or OpenSqlLiteDb must run before gRsOpen, gRsRead, gDbExecute or
 * gDbWrite, which reach the connection through connection() and raise ObjectNotSet while it is
 * missing. The connection object is made once per run: after a refusal it stays set but closed, so
 * DatabaseUnavailable reports it and later opens return at once. Most helpers run their body
 * inside ModProc under the module and procedure name; gRsRead, gDbWrite and CloseDb only trace a
 * name.
 */
#include "shared/basGeneral.h"
#include "platform/App.h"
#include "platform/System.h"
#include "platform/UserAction.h"
#include "shared/basAggiornamentiDatabase.h"
#include "shared/basGeneralCustom.h"
#include "shared/basRegistering.h"
#include "shared/SqlLiteral.h"
#include "shared/TracedProcedure.h"
#include <QFile>
#include <cmath>

namespace verbanto {

using platform::Err::Raise;

QString gDbType;
std::unique_ptr<platform::SqlLiteConnection> gSqlLiteDb;
QString gDbFileName;
QString gDbPath;
std::unique_ptr<platform::Recordset> gRs;

namespace {
// Set only by OpenSqlLiteDb from CannotWrite and cleared by RefuseDatabase; read elsewhere through
// DatabaseReadOnly.
bool gReadOnly = false;
const QString kTitle = QStringLiteral("Gestione Verbanto");
} // namespace

bool gNewRecord = false;
QString gWherePagamenti;
QString gWhereAnagrafica;
QString gWhereTipologiaPersone;
QString gWhereMieiContiCorrenti;
QString gWhereAssegniEmessi;
QString gNomeDelContatto;
double gIdDelContatto = 0;
bool gTrapErrors = false;
double gLastMouseDownY = 0;
double gGridLeftCol = 0;
QString gSqlEventi;
bool gExiting = false;

// Always ends in a slash, so callers append a file name directly, as OpenSqlLiteDb does for
// gDbPath and LaunchBrowser for its probe file.
QString ProgramFolder()
{
    QString folder = platform::App::Path();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// ------------------------------------------------------------------ data access

void OpenDb()
{
    // Cheap once the connection is open: OpenSqlLiteDb returns at once.
    ModProc("basGeneral", "OpenDb", [&] {
        // Only the SQLite type opens anything here; for any other gDbType the call does nothing.
        if (isSqlLite())
            OpenSqlLiteDb();
    });
}

// True only once a connection object exists and is no longer open, as after RefuseDatabase closed
// it; false before any open was tried.
bool DatabaseUnavailable() { return gSqlLiteDb && !gSqlLiteDb->IsOpen(); }

bool DatabaseReadOnly() { return gReadOnly; }

void OpenSqlLiteDb()
{
    traceProcedure(QStringLiteral("basGeneral"), QStringLiteral("OpenSqlLiteDb"));
    // A second call, even after a refusal, finds the object and returns without trying the file
    // again.
    if (gSqlLiteDb)
        return;
    // Why the file is not taken: a cause for the user, or a failure to open it at all.
    QString cause;
    bool refused = false;
    try {
        gSqlLiteDb = std::make_unique<platform::SqlLiteConnection>();
        const QString folder = ProgramFolder();
        gDbFileName = QStringLiteral("orvendale.db3");
        gDbPath = folder + gDbFileName;
        gSqlLiteDb->OpenDatabase(gDbPath, QString());
        // Another program's file, or an empty one, is left exactly as it is.
        cause = SchemaProblem(*gSqlLiteDb, gDbFileName);
        // Only a file whose schema passed is checked for writing: a read-only file without the
        // settings table cannot get its first-use set-up, so it is refused, while one that has it
        // is opened for reading.
        if (cause.isEmpty()) {
            gReadOnly = gSqlLiteDb->CannotWrite();
            if (gReadOnly && gSqlLiteDb->Columns(QStringLiteral("settings")).isEmpty())
                cause = QStringLiteral("Il file ") + gDbFileName +
                        QStringLiteral(" è in sola lettura e non può essere preparato per il primo uso.");
        }
        refused = !cause.isEmpty();
    } catch (...) {
        // Any failure while opening refuses the file; only a locked database gets its own cause,
        // otherwise the message carries the bare prompt.
        refused = true;
        if (platform::UserAction::LockedDatabaseMet())
            cause = DatabaseInUse();
    }
    if (refused) {
        RefuseDatabase(cause);
        return;
    }
    // A read-only file is kept open, with a warning that changes will not be saved.
    if (gReadOnly)
        MyMsgBox(QStringLiteral("Il database ") + gDbFileName +
                     QStringLiteral(" è in sola lettura: i dati si possono consultare, ma le modifiche non verranno salvate."),
                 platform::vbExclamation, kTitle);
}

QString DatabaseInUse()
{
    return QStringLiteral("Il file ") + gDbFileName +
           QStringLiteral(" è in uso da un altro programma. Chiudere l'altro programma e riavviare Gestione Verbanto.");
}

void RefuseDatabase(const QString& cause)
{
    if (gSqlLiteDb)
        gSqlLiteDb->Close();
    // Cleared so that a refused file is never reported as read-only.
    gReadOnly = false;
    const QString prompt = QStringLiteral("Impossibile connettersi al database");
    MyMsgBox(cause.isEmpty() ? prompt : prompt + QStringLiteral("\r\n\r\n") + cause, platform::vbCritical, kTitle);
    // Unloads the first loaded form named frmMain, if there is one.
    for (platform::Form* f : platform::LoadedForms())
        if (f->Name == QStringLiteral("frmMain")) {
            f->Unload();
            break;
        }
}

void OpenMemoryDb()
{
    // Attaches an in-memory database under the schema name memodb to the same connection, so its
    // tables sit beside the file's as memodb.name for as long as the connection lasts.
    ModProc("basGeneral", "OpenMemoryDb", [&] { gDbExecute(QStringLiteral("attach database ':memory:' as memodb")); });
}

namespace {
platform::SqlLiteConnection& connection()
{
    // Raised when OpenSqlLiteDb never made the object; a connection closed by a refusal passes
    // this check.
    if (!gSqlLiteDb)
        Raise(platform::Err::ObjectNotSet);
    return *gSqlLiteDb;
}
} // namespace

bool gRsOpen(const QString& sql)
{
    return ModProc("basGeneral", "gRsOpen", [&] {
        gRs = connection().OpenRecordset(sql);
        return true;
    });
}

void gRsRead(const QString& sql)
{
    traceProcedure(QStringLiteral("basGeneral"), QStringLiteral("gRsOpen"));
    // The same work as gRsOpen, traced under gRsOpen's name but run outside ModProc.
    gRs = connection().OpenRecordset(sql);
}

bool gDbExecute(const QString& sql)
{
    return ModProc("basGeneral", "gDbExecute", [&] {
        connection().Execute(sql);
        return true;
    });
}

void gDbWrite(const QStringList& statements)
{
    // Runs every statement through ExecuteAll; traced under gDbExecute's name, outside ModProc.
    traceProcedure(QStringLiteral("basGeneral"), QStringLiteral("gDbExecute"));
    connection().ExecuteAll(statements);
}

void CloseDb()
{
    traceProcedure(QStringLiteral("basGeneral"), QStringLiteral("CloseDb"));
    // An empty recordset is made first so Close always has an object to act on; Close itself runs
    // inside ResumeNext.
    if (!gRs)
        gRs = std::make_unique<platform::Recordset>();
    ResumeNext([&] { gRs->Close(); });
}

void ResetRs() { gRs = std::make_unique<platform::Recordset>(); }

// ------------------------------------------------------------------ SQL text

QString StringReplace(const QString& text, const QString& find, const QString& replacement)
{
    return ModProc("basGeneral", "StringReplace", [&] {
        QString s = text;
        // An empty find would match at every position, so the text comes back unchanged.
        if (find.isEmpty())
            return s;
        qsizetype p = s.indexOf(find, 0, Qt::CaseInsensitive);
        while (p >= 0) {
            s = s.left(p) + replacement + s.mid(p + find.size());
            // Searching resumes after the inserted replacement, so a replacement containing find
            // is not matched again: StringReplace("aXa", "x", "xx") matches at 1, gives "axxa" and
            // resumes at 3, where nothing is found.
            p = s.indexOf(find, p + replacement.size(), Qt::CaseInsensitive);
        }
        return s;
    });
}

QString Pad(const QString& text)
{
    // Every quote replaced by two: StringReplace's work, done where every SQL literal is made.
    return ModProc("basGeneral", "Pad", [&] {
        // Both procedure names are traced; SqlEscape also drops NUL characters, so "l'ora" comes
        // back as "l''ora".
        return ModProc("basGeneral", "StringReplace", [&] { return SqlEscape(text); });
    });
}

QString PutTicksIn(QString& text)
{
    return ModProc("basGeneral", "PutTicksIn", [&] {
        QString s = text;
        // Turns a comma list into quoted SQL items and writes the result back into text: "a,b, c"
        // becomes "a, b,  c", then "a, b, c", then "a', 'b', 'c", and once wrapped "'a', 'b',
        // 'c'".
        s.replace(QLatin1Char(','), QStringLiteral(", "));
        s.replace(QStringLiteral("  "), QStringLiteral(" "));
        s.replace(QStringLiteral(", "), QStringLiteral("', '"));
        s = QLatin1Char('\'') + s + QLatin1Char('\'');
        text = s;
        return s;
    });
}

bool isBooleanField(const platform::Field& field)
{
    return ModProc("basGeneral", "isBooleanField", [&] {
        const QString n = field.Name();
        // Exact, case-sensitive names: only these four columns count as booleans.
        return n == QStringLiteral("SuPiazza") || n == QStringLiteral("GirataPiena") || n == QStringLiteral("Trasferibile") ||
               n == QStringLiteral("Sbarrato");
    });
}

// ------------------------------------------------------------------ form set-up

void CenterForm(platform::Form& form)
{
    ModProc("basGeneral", "CenterForm", [&] {
        // The difference is rounded first and then halved as an integer: a screen 1000 high and a
        // form 301 high give 699 / 2 = 349.
        const long top = std::lround(platform::Screen::Height() - form.Height()) / 2;
        const long left = std::lround(platform::Screen::Width() - form.Width()) / 2;
        form.Move(static_cast<double>(left), static_cast<double>(top));
    });
}

void DisattivaTabstop(const std::vector<platform::Control*>& controls)
{
    ModProc("basGeneral", "DisattivaTabstop", [&] {
        // Each control first gets the common set-up with the application icon; then each button
        // whose caption equals a key of the table exactly takes the caption with its &
        // accelerator, so "Esci" becomes "E&sci", and any other caption is set back as it was.
        const std::vector<platform::Control*> all = controls;
        const QString icon = platform::App::IconPath();
        for (platform::Control* c : all)
            c->ApplyCommonSetUp(icon);
        static const std::pair<const char*, const char*> accelerators[] = {
            {"Stampa", "S&tampa"}, {"Esci", "E&sci"}, {"Elimina", "&Elimina"}, {"Aggiungi", "&Aggiungi"},
            {"Cerca", "&Cerca"}, {"Esporta CSV", "Espo&rta CSV"}, {"Versa", "&Versa"}, {"Ok", "&Ok"},
            {"Annulla", "A&nnulla"}, {"Reimposta", "&Reimposta"}};
        for (platform::Control* c : all) {
            auto* b = dynamic_cast<platform::Button*>(c);
            if (!b)
                continue;
            QString caption = b->Caption();
            for (const auto& [before, after] : accelerators)
                if (caption == QString::fromUtf8(before))
                    caption = QString::fromUtf8(after);
            b->setCaption(caption);
        }
    });
}

QString PutSpacesInLabels(const QString& text)
{
    return ModProc("basGeneral", "PutSpacesInLabels", [&] {
        // Codes 65 to 96 count as capitals: A to Z and the six signs after Z. A space goes before
        // a capital only when the character before it is none, so "ContoCorrente" gives "Conto
        // Corrente" and "IDField" stays as it is.
        auto capital = [](QChar c) { return c.unicode() >= 65 && c.unicode() <= 96; };
        QString out;
        out.reserve(text.size() + 4);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (i > 0 && capital(c) && !capital(text.at(i - 1)))
                out += QLatin1Char(' ');
            out += c;
        }
        platform::Screen::setMousePointer(0);
        return out;
    });
}

// ------------------------------------------------------------------ browser and file copy

void LaunchBrowser(const QString& address, long /*hwnd*/)
{
    ModProc("basGeneral", "LaunchBrowser", [&] {
        if (address.isEmpty())
            return;
        // A small .htm file in the program folder is written only so that FindBrowser can look up
        // the program that opens such files; it is removed once the page was opened or the failure
        // shown.
        const QString probe = ProgramFolder() + QStringLiteral("test.htm");
        {
            QFile f(probe);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                Raise(platform::Err::PathFileAccess);
            if (f.write("\"<HTML> <\\HTML>\"\r\n") < 0)
                Raise(platform::Err::PathFileAccess);
        }
        using platform::Shell::Opened;
        const QString browser = platform::Shell::FindBrowser(probe);
        // With no browser found, Execute is never called and the no-program message is shown.
        const Opened opened = browser.isEmpty() ? Opened::NoProgram : platform::Shell::Execute(browser, address);
        if (opened == Opened::NoProgram)
            MyMsgBox(QStringLiteral("Could not find associated Browser"), platform::vbExclamation, QStringLiteral("Browser Not Found"));
        else if (opened == Opened::Failed)
            MyMsgBox(QStringLiteral("Unable to open Web Page."), platform::vbExclamation, QStringLiteral("Gestione Verbanto"));
        QFile::remove(probe);
    });
}

bool APIFileCopy(const QString& source, const QString& destination, bool failIfExists)
{
    // Passes straight to FileSys::Copy, with failIfExists handed on as given.
    return ModProc("basGeneral", "APIFileCopy", [&] { return platform::FileSys::Copy(source, destination, failIfExists); });
}

} // namespace verbanto
