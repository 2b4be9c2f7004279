// SQL text and value functions: quoting, IN lists, dates, codes, existence.
#include "harness/TestEnv.h"
#include "shared/SqlLiteral.h"
#include "shared/basGeneral.h"
#include "shared/basGeneralCustom.h"
#include "shared/basRegistering.h"
#include <QDateTime>
#include <cmath>

using namespace verbanto;
using platform::Variant;

class SqlTextTest : public VerbantoTest {};

TEST_F(SqlTextTest, QuotingKeepsEveryTextIntact)
{
    // Pad only doubles single quotes and adds no enclosing quotes; SqlText below adds them.
    EXPECT_EQ(Pad("l'arco"), "l''arco");
    EXPECT_EQ(Pad(""), "");
    // "X" is replaced as well as "x", so the match ignores case.
    EXPECT_EQ(StringReplace("aXbxc", "x", "-"), "a-b-c");
    EXPECT_EQ(StringReplace("aa", "a", "aa"), "aaaa");   // the replacement is not searched again

    OpenProgramDb();
    // About 100K non-ASCII characters are followed by quotes, a statement terminator, a comment
    // marker and a character outside the BMP. All of it must be stored as plain data.
    const QString big = QString(100 * 1024, QChar(u'è')) + "''\"; DROP TABLE x; -- 😀";
    for (const QString& text : {QString("O'Brien d'Aosta"), QString("Città àèìòù €"), QString("😀 emoji"), big}) {
        // The table is emptied each round, so Scalar reads only the row just inserted.
        gDbExecute("delete from TipologiaPersone");
        gDbExecute("insert into TipologiaPersone (Tipologia) values ('" + Pad(text) + "')");
        EXPECT_EQ(Scalar("select Tipologia from TipologiaPersone"), text);
        // Flag "S" is used with the text column here, and "N" with the numeric id further down.
        EXPECT_TRUE(esisteRecord("TipologiaPersone", "Tipologia", text, "S"));
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(SqlTextTest, PutTicksInMakesAnInList)
{
    QString a = "rossi,bianchi";
    // PutTicksIn changes its argument in place as well as returning it. It trims spaces after
    // commas, so a and b give the same list, and an empty input becomes a single empty literal ''.
    EXPECT_EQ(PutTicksIn(a), "'rossi', 'bianchi'");
    EXPECT_EQ(a, "'rossi', 'bianchi'");
    QString b = "rossi, bianchi";
    EXPECT_EQ(PutTicksIn(b), "'rossi', 'bianchi'");
    QString c = "a";
    EXPECT_EQ(PutTicksIn(c), "'a'");
    QString d = "";
    EXPECT_EQ(PutTicksIn(d), "''");
}

TEST_F(SqlTextTest, FormattaDataWritesStoredDateText)
{
    // The output is always year-month-day hours:minutes:seconds; a date alone gets 00:00:00.
    EXPECT_EQ(FormattaData(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58))), "2026-12-31 23:59:58");
    EXPECT_EQ(FormattaData(QDate(2024, 2, 29)), "2024-02-29 00:00:00");
    // Slash text is read day first, so "05/01/2027" is 5 January.
    EXPECT_EQ(FormattaData(Variant("05/01/2027")), "2027-01-05 00:00:00");
    EXPECT_EQ(FormattaData(Variant("2027-01-05 10:11:12")), "2027-01-05 10:11:12");
    // An impossible date gives "" and one error 13 message; a null Variant gives "" with error 94.
    EXPECT_EQ(FormattaData(Variant("31/02/2027")), "");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].prompt, "Error 13 (Type mismatch) in procedure FormattaData of Modulo basRegistering");
    EXPECT_EQ(FormattaData(Variant()), "");
    EXPECT_EQ(Messages().back().prompt, "Error 94 (Invalid use of Null) in procedure FormattaData of Modulo basRegistering");
}

TEST_F(SqlTextTest, FormattaDataWritesEveryDayOfEveryTimeZone)
{
    // Chile moved its clocks from 00:00 to 01:00 on 8 September 2024: that day has no midnight.
    ASSERT_NO_FATAL_FAILURE(UseTimeZone("America/Santiago"));
    // If the system's zone data keeps that midnight, the test fails here instead of passing
    // without exercising the gap.
    ASSERT_TRUE(SkipsMidnight("America/Santiago", QDate(2024, 9, 8))) << "this system's time-zone data has Chile's clocks keep that midnight";
    EXPECT_EQ(FormattaData(QDate(2024, 9, 8)), "2024-09-08 00:00:00");
    EXPECT_EQ(FormattaData(Variant("08/09/2024")), "2024-09-08 00:00:00");
    EXPECT_EQ(FormattaData(Variant("2024-09-08 00:00:00")), "2024-09-08 00:00:00");
    // Every input form must yield midnight text for a local time that does not exist, and show no
    // message.
    EXPECT_EQ(FormattaData(Variant(45543.0)), "2024-09-08 00:00:00");   // the day's serial
    EXPECT_TRUE(Messages().empty()) << LastMessage().toStdString();
}

TEST_F(SqlTextTest, ValueHelpers)
{
    // Punto turns the comma into a dot but keeps the thousands dot, giving two dots.
    EXPECT_EQ(Punto(Variant("1.234,50")), "1.234.50");
    // Each part is wrapped in ifnull(...,''), because in SQL a single null operand of || makes the
    // whole result null.
    EXPECT_EQ(concatSql("b.cognome", "' '", "b.nome"), " (ifnull(b.cognome,'') || ifnull(' ','') || ifnull(b.nome,'')) ");
    EXPECT_EQ(BooleanToString(Variant(-1)), "Vero");
    EXPECT_EQ(BooleanToString(Variant(0)), "Falso");
    // Only 1 gives "True"; 2 and a null both give "False".
    EXPECT_EQ(wrapbooleanchk(Variant(1)), "True");
    EXPECT_EQ(wrapbooleanchk(Variant(2)), "False");
    EXPECT_EQ(wrapbooleanchk(Variant()), "False");
    EXPECT_TRUE(Messages().empty());
    // Text that is not a number gives "" plus an error 13 message from BooleanToString.
    EXPECT_EQ(BooleanToString(Variant("abc")), "");
    EXPECT_EQ(Messages().back().prompt, "Error 13 (Type mismatch) in procedure BooleanToString of Modulo basRegistering");
}

TEST_F(SqlTextTest, CheckAbiCab)
{
    // A four-digit code fails the length check, and the second argument is worded into the
    // message.
    EXPECT_EQ(checkABICAB("1234", "di avviamento postale"), "Lunghezza del codice di avviamento postale non valida");
    EXPECT_EQ(checkABICAB("12a45", "ABI"), "Il codice ABI contiene caratteri non validi");
    EXPECT_EQ(checkABICAB("01234", "ABI"), "");
    // Full-width digits are rejected as invalid characters, even though they are digits in
    // Unicode.
    EXPECT_EQ(checkABICAB("１２３４５", "ABI"), "Il codice ABI contiene caratteri non validi");
}

TEST_F(SqlTextTest, EsisteRecordWithNumbersAndExclusion)
{
    OpenProgramDb();
    gDbExecute("insert into TipologiaPersone (TIPOLOGIAID, Tipologia) values (5, 'Cliente')");
    EXPECT_TRUE(esisteRecord("TipologiaPersone", "TIPOLOGIAID", "5", "N"));
    EXPECT_FALSE(esisteRecord("TipologiaPersone", "TIPOLOGIAID", "6", "N"));
    // The last two arguments exclude the row with TIPOLOGIAID 5, the only 'Cliente' row, so
    // nothing is found; excluding 7 leaves that row in place.
    EXPECT_FALSE(esisteRecord("TipologiaPersone", "Tipologia", "Cliente", "S", "TIPOLOGIAID", "5"));
    EXPECT_TRUE(esisteRecord("TipologiaPersone", "Tipologia", "Cliente", "S", "TIPOLOGIAID", "7"));
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(esisteRecord("NoTable", "x", "1", "N"));
    // A missing table returns false and produces two messages, in this order.
    ASSERT_EQ(Messages().size(), 2u);   // the query's own report, then the caller's
    EXPECT_TRUE(Messages()[0].prompt.contains("of Modulo basGeneral"));
    EXPECT_TRUE(Messages()[1].prompt.endsWith("in procedure esisteRecord of Modulo basGeneralCustom"));
}

TEST_F(SqlTextTest, LiteralsForTextsDatesAndNull)
{
    const QString nul(QChar(u'\0'));
    EXPECT_EQ(SqlText("l'arco"), "'l''arco'");
    EXPECT_EQ(SqlText(""), "''");
    // An empty text, or one made only of NULs, becomes the unquoted word Null. Otherwise NULs are
    // removed before the quotes are doubled, so "a\0b'" becomes 'ab'''.
    EXPECT_EQ(SqlTextOrNull(""), "Null");
    EXPECT_EQ(SqlTextOrNull(nul), "Null");
    EXPECT_EQ(SqlTextOrNull("a" + nul + "b'"), "'ab'''");
    EXPECT_EQ(Pad("d'" + nul + "Aosta" + nul), "d''Aosta");
    EXPECT_EQ(SqlDate(QDate(2024, 2, 29)), "'2024-02-29 00:00:00'");
    // An invalid date is written as Null rather than as a quoted empty text.
    EXPECT_EQ(SqlDate(QDate()), "Null");
    EXPECT_EQ(SqlDateTime(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58))), "'2026-12-31 23:59:58'");
    EXPECT_EQ(SqlNull(), "Null");

    // A NUL never cuts a statement short: the text is stored without it.
    OpenProgramDb();
    const QString typed = "Città" + nul + " d'Aosta" + nul + nul + "!";
    EXPECT_TRUE(gDbExecute("insert into TipologiaPersone (Tipologia) values (" + SqlText(typed) + ")"));
    EXPECT_EQ(Scalar("select Tipologia from TipologiaPersone"), "Città d'Aosta!");
    // Text that still holds its NULs finds the stored row, so the lookup drops NULs the same way
    // the insert did.
    EXPECT_TRUE(esisteRecord("TipologiaPersone", "Tipologia", typed, "S"));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(SqlTextTest, NumbersAreWrittenInTheFewestDigitsThatKeepTheirValue)
{
    EXPECT_EQ(SqlNumber(0), "0");
    // Negative zero is written without its sign.
    EXPECT_EQ(SqlNumber(-0.0), "0");
    EXPECT_EQ(SqlNumber(-7), "-7");
    EXPECT_EQ(SqlNumber(0.1), "0.1");
    EXPECT_EQ(SqlNumber(1234.5), "1234.5");
    EXPECT_EQ(SqlNumber(1234567890123456.0), "1234567890123456");
    EXPECT_EQ(SqlNumber(9007199254740993.0), "9007199254740992");   // the nearest double
    // Beyond 1e20 the exponent form is used, yet 1e-7 is written in full decimal digits.
    EXPECT_EQ(SqlNumber(1e20), "1e+20");   // beyond SQL's integers
    EXPECT_EQ(SqlNumber(1e-7), "0.0000001");
    // NaN has no SQL literal, so it becomes Null.
    EXPECT_EQ(SqlNumber(std::nan("")), "Null");
    EXPECT_EQ(Punto(Variant(1234567890123456.0)), "1234567890123456");
    // 0.1 + 0.2 needs all 17 significant digits to keep its exact value.
    EXPECT_EQ(Punto(Variant(0.1 + 0.2)), "0.30000000000000004");

    // What is written is what is read back, to the last bit.
    OpenProgramDb();
    // The list covers the largest finite doubles, the smallest normal double and the smallest
    // subnormal, so the extreme values must also survive text and storage.
    const double values[] = {1234567890123456.0, 1234567890123.45, 0.1, 0.1 + 0.2, 12345678.9, -98765.4321,
                             1e-7, 123456789012345678.0, 1.7976931348623157e308, 2.2250738585072014e-308, 1234.5,
                             -1.7976931348623157e308, 1.2345678901234567e300, 4.9406564584124654e-324};
    for (double v : values) {
        ASSERT_TRUE(gDbExecute("delete from AssegniEmessi"));
        ASSERT_TRUE(gDbExecute("insert into AssegniEmessi (Importo) values (" + SqlNumber(v) + ")"));
        ASSERT_TRUE(gRsOpen("select Importo from AssegniEmessi"));
        // Doubles are compared exactly, not within a tolerance; a failure prints the literal that
        // was written.
        EXPECT_EQ(gRs->Fields(0).Value().CDbl(), v) << SqlNumber(v).toStdString();
        CloseDb();
    }
    EXPECT_TRUE(Messages().empty());
}
