/*
 * Reads and writes dates, times and numbers the Italian way whatever the system locale is, using
 * fixed patterns and its own formatting rather than locale data. Parsing tries the stored
 * year-first text before day-first typed text, checks the date and time with QDate and QTime, and
 * returns an empty optional on any mismatch. ParseDate and ParseTypedDate build on ParseDateTime,
 * and FormatDataSize builds on FormatNumber.
 */
#include "platform/Italian.h"
#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace platform {

namespace {
int fullYear(int y, int digits)
{
    // Example: "29" gives 2029 and "30" gives 1930; years of more than two digits are kept as
    // written.
    if (digits > 2)
        return y;
    // Two-digit years: 00-29 are this century, 30-99 the last one, as the platform reads them.
    return y < 30 ? 2000 + y : 1900 + y;
}
} // namespace

std::optional<QDateTime> ParseDateTime(const QString& input)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    static const QRegularExpression stored(
        QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    static const QRegularExpression typed(
        QStringLiteral("^(\\d{1,2})[/\\-.](\\d{1,2})[/\\-.](\\d{2}|\\d{4})(?:\\s+(\\d{1,2})[:.](\\d{2})(?:[:.](\\d{2}))?)?$"));
    int y, m, d;
    // Both patterns put hours, minutes and seconds in groups 4 to 6, so the time below is read the
    // same way after either match.
    QRegularExpressionMatch mt = stored.match(text);
    if (mt.hasMatch()) {
        y = mt.captured(1).toInt();
        m = mt.captured(2).toInt();
        d = mt.captured(3).toInt();
    } else {
        mt = typed.match(text);
        if (!mt.hasMatch())
            return std::nullopt;
        // Example: "11.12.26 9.05" gives day 11, month 12, year 2026 and 09:05:00; the two date
        // separators need not match, so "11/12-26" is accepted as well.
        d = mt.captured(1).toInt();
        m = mt.captured(2).toInt();
        y = fullYear(mt.captured(3).toInt(), mt.captured(3).size());
    }
    // QDate rejects impossible days such as 31/02, or 29/02 in a non-leap year.
    const QDate date(y, m, d);
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0, 0);
    if (!mt.captured(4).isEmpty()) {
        time = QTime(mt.captured(4).toInt(), mt.captured(5).toInt(), mt.captured(6).isEmpty() ? 0 : mt.captured(6).toInt());
        // An hour past 23, or minutes or seconds past 59, make the whole input fail, not just the
        // time.
        if (!time.isValid())
            return std::nullopt;
    }
    // Universal time: a day whose local midnight the clocks skip is still a day.
    return QDateTime(date, time, QTimeZone::utc());
}

std::optional<QDate> ParseDate(const QString& text)
{
    if (auto dt = ParseDateTime(text))
        return dt->date();
    return std::nullopt;
}

std::optional<QDate> ParseTypedDate(const QString& input)
{
    const QString text = input.trimmed();
    static const QRegularExpression digitsOnly(QStringLiteral("^(\\d{2})(\\d{2})(\\d{2}|\\d{4})$"));
    const QRegularExpressionMatch m = digitsOnly.match(text);
    // Example: "11122026" becomes "11/12/2026" and "111226" becomes "11/12/26", both read as 11
    // December 2026; seven digits match neither form and ParseDate rejects them.
    if (m.hasMatch())
        return ParseDate(m.captured(1) + QLatin1Char('/') + m.captured(2) + QLatin1Char('/') + m.captured(3));
    // A day and month alone: that day of the current year.
    static const QRegularExpression dayAndMonth(QStringLiteral("^(\\d{1,2})[/\\-.](\\d{1,2})$"));
    const QRegularExpressionMatch dm = dayAndMonth.match(text);
    if (dm.hasMatch()) {
        const QDate d(QDate::currentDate().year(), dm.captured(2).toInt(), dm.captured(1).toInt());
        // A day the current year lacks, such as 29/02 in a non-leap year, gives no date.
        return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
    }
    // A space or colon would let a time through ParseDate, and a date field takes none; year-first
    // text such as "2026-12-11" still reads below.
    if (text.contains(QLatin1Char(' ')) || text.contains(QLatin1Char(':')))
        return std::nullopt;
    return ParseDate(text);
}

QString FormatShortDate(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }
QString FormatTime(const QTime& t) { return t.toString(QStringLiteral("HH:mm:ss")); }

// Written here, not by Qt's locale data, whose Italian drops the group point below 10.000 from
// Qt 6.8 on.
QString FormatNumber(double v, int decimals)
{
    if (std::isnan(v))
        return QStringLiteral("nan");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    // -0 compares equal to 0, so this turns it into +0 and no "-0,00" is printed.
    if (v == 0)
        v = 0;   // no sign for -0
    decimals = std::clamp(decimals, 0, 20);
    // A half exactly on the last digit goes away from zero ("0,13" for 0.125); to_chars would
    // round it to even. It is a half only if the value has no binary digits past decimals + 1.
    if (const double scaled = std::ldexp(v, decimals + 1); scaled == std::trunc(scaled)) {
        // A value with at most decimals + 1 binary fraction digits prints exactly at that
        // precision, so a final '5' is a true tie. Example: 0.125 with 2 decimals gives scaled 1
        // and the text "0.125", so v moves one step up and prints as "0.13"; 0.1 gives scaled 0.8,
        // which is not whole, and is left alone.
        char tie[400];
        const auto r = std::to_chars(tie, tie + sizeof tie, v, std::chars_format::fixed, decimals + 1);
        if (r.ec == std::errc() && r.ptr[-1] == '5')
            v = std::nextafter(v, v > 0 ? HUGE_VAL : -HUGE_VAL);
    }
    char buffer[400];   // 309 digits before the point at most
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals);
    const std::string_view text(buffer, static_cast<size_t>(r.ptr - buffer));
    const size_t sign = text.front() == '-' ? 1 : 0;
    // With 0 decimals there is no '.', so find returns npos and point becomes the end of the text.
    const size_t point = std::min(text.find('.'), text.size());
    QString out;
    out.reserve(static_cast<qsizetype>(text.size() + text.size() / 3));
    if (sign)
        out += QLatin1Char('-');
    // A '.' goes before each digit that has a multiple of three digits after it, but never before
    // the first digit. Example: "-1234567.50" becomes "-1.234.567,50".
    for (size_t i = sign; i < point; ++i) {
        if (i > sign && (point - i) % 3 == 0)
            out += QLatin1Char('.');
        out += QLatin1Char(text[i]);
    }
    if (point < text.size())
        out += QLatin1Char(',') + QLatin1String(text.substr(point + 1));
    return out;
}

QString FormatDateTimeShort(const QDateTime& t) { return t.toString(QStringLiteral("dd/MM/yy HH:mm")); }

QString FormatDataSize(qint64 bytes)
{
    // Powers of 1024, with two decimals: "1,50 KiB".
    static const char* const units[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    // The magnitude is taken in unsigned arithmetic so that the most negative qint64 has one too;
    // the sign comes back from bytes in the division below.
    const quint64 size = bytes < 0 ? 0 - static_cast<quint64>(bytes) : static_cast<quint64>(bytes);
    int power = 0;
    // Example: 1536 >> 10 is 1 and 1536 >> 20 is 0, so power is 1 and the text is "1,50 KiB";
    // below 1024, power stays 0 and the count is written whole.
    while (power < 6 && (size >> (10 * (power + 1))) != 0)
        ++power;
    if (power == 0)
        return FormatNumber(static_cast<double>(bytes), 0) + QStringLiteral(" byte");
    return FormatNumber(static_cast<double>(bytes) / std::ldexp(1.0, 10 * power), 2) + QLatin1Char(' ') +
           QLatin1String(units[power - 1]);
}

std::optional<double> ParseNumber(const QString& input)
{
    QString t = input.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    static const QRegularExpression italianForm(QStringLiteral("^[+-]?(\\d{1,3}(\\.\\d{3})+|\\d+)(,\\d+)?$"));
    static const QRegularExpression plainForm(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    // The Italian reading applies when there is a comma or when grouped dots occur more than once:
    // "1.234.567" is 1234567, but a lone "1.234" is read plainly as 1.234.
    if (t.contains(QLatin1Char(',')) || (italianForm.match(t).hasMatch() && t.count(QLatin1Char('.')) > 1)) {
        // A comma with the wrong shape around it, as in "1,234.5", gives no number. Otherwise
        // "1.234,50" becomes "1234.50" below.
        if (!italianForm.match(t).hasMatch())
            return std::nullopt;
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    } else if (!plainForm.match(t).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    // A result that is not finite, as from "1e999", gives no number.
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Example: 31 December 1899 is 1 and 1 January 1900 is 2.
double DateSerial(const QDate& d) { return static_cast<double>(QDate(1899, 12, 30).daysTo(d)); }

} // namespace platform
