/*
 * Answers which database type gDbType names, shows messages through one shared dialog, builds SQL
 * fragments and date text, and reads and writes registry values. Dates become "yyyy-MM-dd
 * HH:mm:ss" text, the form SqlDate and SqlDateTime put in quotes. Registry writes and deletions
 * run through ResumeNext, while a failed or oversized read comes back as the text "Not Found".
 */
#include "shared/basRegistering.h"
#include "platform/Italian.h"
#include "shared/basGeneral.h"
#include "shared/TracedProcedure.h"
#include <QTimeZone>
#include <cmath>
#include <memory>

namespace verbanto {

bool isSqlLite()
{
    return ModProc("basRegistering", "isSqlLite", [&] { return gDbType == QStringLiteral("SqlLite"); });
}
bool isAccess()
{
    return ModProc("basRegistering", "isAccess", [&] { return gDbType == QStringLiteral("Access"); });
}
bool isMySql()
{
    return ModProc("basRegistering", "isMySql", [&] { return gDbType == QStringLiteral("MySql"); });
}

int MyMsgBox(const QString& prompt, int style, const QString& title)
{
    // Made on first use and kept for the rest of the run; every call shares it.
    static std::unique_ptr<platform::MsgBoxDialog> gBoxDialog;
    try {
        if (!gBoxDialog)
            gBoxDialog = std::make_unique<platform::MsgBoxDialog>();
        return gBoxDialog->MsgBox(prompt, style, title);
    } catch (...) {
        long n;
        QString d;
        CurrentError(&n, &d);
        platform::PlainMsgBox(StandardErrorText(n, d, QStringLiteral("MyMsgBox"), QStringLiteral("basRegistering"), false));
        return 0;
    }
}

QString concatSql(const QString& a, const QString& b, const QString& c)
{
    return ModProc("basRegistering", "concatSql", [&] {
        // ifnull keeps a NULL part from making the whole || concatenation NULL: concatSql("a",
        // "b", "c") gives " (ifnull(a,'') || ifnull(b,'') || ifnull(c,'')) ".
        return QStringLiteral(" (ifnull(") + a + QStringLiteral(",'') || ifnull(") + b + QStringLiteral(",'') || ifnull(") + c +
               QStringLiteral(",'')) ");
    });
}

QString BooleanToString(const platform::Variant& value)
{
    return ModProc("basRegistering", "BooleanToString",
                   [&] { return value.CLng() != 0 ? QStringLiteral("Vero") : QStringLiteral("Falso"); });
}

QString FormattaData(const QDateTime& value)
{
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The day alone, never a local midnight, which some days of some time zones do not have.
QString FormattaData(const QDate& value)
{
    // An invalid date gives an empty string; SqlDate sends Null for it instead.
    return value.isValid() ? value.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00") : QString();
}

QString FormattaData(const platform::Variant& value)
{
    return ModProc("basRegistering", "FormattaData", [&] {
        if (value.IsNull())
            platform::Err::Raise(platform::Err::InvalidUseOfNull);
        if (value.IsNumber()) {
            // A number is a day serial counted from 1899-12-30, its fraction the time of day,
            // built in UTC so no clock change can shift it: 45000.5 gives 2023-03-15 12:00:00, and
            // floor makes -0.25 into day -1 plus 0.75 of a day, 1899-12-29 18:00:00.
            const double serial = value.CDbl();
            const qint64 days = static_cast<qint64>(std::floor(serial));
            const qint64 secs = static_cast<qint64>(std::llround((serial - days) * 86400.0));
            return FormattaData(QDateTime(QDate(1899, 12, 30).addDays(days), QTime(0, 0, 0), QTimeZone::utc()).addSecs(secs));
        }
        // Any other value goes through ParseDateTime as text; text it cannot read raises
        // TypeMismatch.
        const auto dt = platform::ParseDateTime(value.Text());
        if (!dt)
            platform::Err::Raise(platform::Err::TypeMismatch);
        return FormattaData(*dt);
    });
}

QString ReadRegistry(long root, const QString& path, const QString& name)
{
    traceProcedure(QStringLiteral("basRegistering"), QStringLiteral("ReadRegistry"));
    QString data;
    int type = platform::REG_SZ;
    try {
        if (!platform::Registry::Read(root, path, name, &data, &type))
            return QStringLiteral("Not Found");
    } catch (...) {
        return QStringLiteral("Not Found");
    }
    // Data of 2048 characters or more is treated like a missing value.
    if (data.size() >= 2048)
        return QStringLiteral("Not Found");
    if (type == platform::REG_DWORD)
        return QStringLiteral("%1").arg(data.toLong(), 3, 10, QLatin1Char('0')).left(3);
    return data;
}

void WriteRegistry(long root, const QString& path, const QString& name, int type, const QString& data)
{
    traceProcedure(QStringLiteral("basRegistering"), QStringLiteral("WriteRegistry"));
    ResumeNext([&] { platform::Registry::Write(root, path, name, type, data); });
}

QString DeleteValue(long root, const QString& path, const QString& name)
{
    traceProcedure(QStringLiteral("basRegistering"), QStringLiteral("DeleteValue"));
    ResumeNext([&] { platform::Registry::Delete(root, path, name); });
    // Always an empty string, whatever the deletion did.
    return QString();
}

} // namespace verbanto
