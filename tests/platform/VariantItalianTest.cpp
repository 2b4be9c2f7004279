// Value conversions and Italian dates and numbers.
#include "platform/Italian.h"
#include "platform/Variant.h"
#include "platform/VbError.h"
#include <functional>
#include <gtest/gtest.h>

using namespace platform;

// Runs f and returns the Number of the VbError it throws, or 0 when f returns normally; an
// exception of any other type is not caught here and reaches the test.
static long errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const VbError& e) {
        return e.Number;
    }
    return 0;
}

// An empty Variant reads as "" through Text() yet throws 94 from both CInt and CStr, so Text is
// the lenient read. CInt refuses 40000 with error 6 where CLng takes it, and CLng refuses 3e9 with
// the same number.
TEST(VariantTest, ConversionsAndTheirFailures)
{
    EXPECT_EQ(Variant().Text(), "");
    EXPECT_EQ(Variant(42).Text(), "42");
    EXPECT_EQ(Variant(2.5).Text(), "2.5");
    EXPECT_EQ(Variant("12").CInt(), 12);
    EXPECT_EQ(Variant(2.5).CInt(), 2);     // halves to even
    // 3.5 goes up to 4 while 2.5 goes down to 2: each half goes to its even neighbour, not always
    // up.
    EXPECT_EQ(Variant(3.5).CInt(), 4);
    EXPECT_EQ(errorOf([] { Variant(40000).CInt(); }), 6);
    EXPECT_EQ(Variant(40000).CLng(), 40000);
    EXPECT_EQ(errorOf([] { Variant(3e9).CLng(); }), 6);
    EXPECT_EQ(errorOf([] { Variant("abc").CDbl(); }), 13);
    EXPECT_EQ(errorOf([] { Variant().CInt(); }), 94);
    EXPECT_EQ(errorOf([] { Variant().CStr(); }), 94);
    // A comma counts as the decimal mark, as in Italian input; a trailing letter makes the text
    // not numeric.
    EXPECT_TRUE(Variant("1,5").IsNumeric());
    EXPECT_FALSE(Variant("1a").IsNumeric());
    // Points group the thousands and the comma marks the decimals, so "1.234,50" reads as 1234.5.
    EXPECT_DOUBLE_EQ(Variant("1.234,50").CDbl(), 1234.5);
}

// ParseDate reads the day first, with /, - or . between the parts. A failed parse is an empty
// optional, never an exception. 29 February is taken only in a leap year (2024, not 2023). A
// trailing time is accepted and dropped.
TEST(ItalianTest, DatesAsAnItalianUserTypesThem)
{
    EXPECT_EQ(*ParseDate("05/01/2027"), QDate(2027, 1, 5));
    // Single-digit day and month are accepted, and the two-digit year 27 reads as 2027.
    EXPECT_EQ(*ParseDate("5-1-27"), QDate(2027, 1, 5));
    EXPECT_EQ(*ParseDate("5.1.1999"), QDate(1999, 1, 5));
    EXPECT_EQ(*ParseDate("2027-01-05 00:00:00"), QDate(2027, 1, 5));
    EXPECT_EQ(*ParseDate("29/02/2024"), QDate(2024, 2, 29));
    EXPECT_FALSE(ParseDate("29/02/2023"));
    EXPECT_FALSE(ParseDate("31/04/2024"));
    EXPECT_FALSE(ParseDate("oggi"));
    EXPECT_FALSE(ParseDate(""));
    EXPECT_EQ(ParseDateTime("05/01/2027 14:30")->time(), QTime(14, 30));
    EXPECT_EQ(FormatShortDate(QDate(2026, 12, 9)), "09/12/2026");
    // DateSerial counts 31 December 1899 as day 1.
    EXPECT_EQ(DateSerial(QDate(1899, 12, 31)), 1);
}

// ParseTypedDate takes digits alone, ddmmyyyy or ddmmyy, as well as separated parts. Unlike
// ParseDate it refuses a time after the date.
TEST(ItalianTest, AWholeDateTypedIntoADateField)
{
    EXPECT_EQ(*ParseTypedDate("11/12/2026"), QDate(2026, 12, 11));
    EXPECT_EQ(*ParseTypedDate("11122026"), QDate(2026, 12, 11));
    EXPECT_EQ(*ParseTypedDate("111226"), QDate(2026, 12, 11));
    EXPECT_EQ(*ParseTypedDate("1-2-27"), QDate(2027, 2, 1));
    EXPECT_EQ(*ParseTypedDate("3.4.1999"), QDate(1999, 4, 3));
    EXPECT_FALSE(ParseTypedDate("31022026"));      // no thirty-first of February
    EXPECT_FALSE(ParseTypedDate("1122026"));       // seven digits: which is the day?
    // A day and month alone: that day of the current year; no day that this year has not.
    EXPECT_EQ(*ParseTypedDate("11/12"), QDate(QDate::currentDate().year(), 12, 11));
    EXPECT_EQ(*ParseTypedDate("1-2"), QDate(QDate::currentDate().year(), 2, 1));
    // Whether 29/02 parses depends on the current year, so the expectation follows isLeapYear and
    // holds in any year.
    EXPECT_EQ(ParseTypedDate("29/02").has_value(), QDate::isLeapYear(QDate::currentDate().year()));
    EXPECT_FALSE(ParseTypedDate("31/11"));
    EXPECT_FALSE(ParseTypedDate("11/12/2026 10:30"));
    EXPECT_FALSE(ParseTypedDate(""));
}

TEST(ItalianTest, NumbersTheItalianWay)
{
    EXPECT_EQ(FormatNumber(1234.5, 2), "1.234,50");
    EXPECT_EQ(FormatNumber(-0.5, 2), "-0,50");
    // The group point from 1.000 on, whatever Qt's locale data says (Qt 6.8's Italian leaves it
    // out below 10.000).
    EXPECT_EQ(FormatNumber(1000, 2), "1.000,00");
    // 999.995 rounds up to 1000 before it is grouped, so the result gets the group point.
    EXPECT_EQ(FormatNumber(999.995, 2), "1.000,00");
    EXPECT_EQ(FormatNumber(-1234.5, 0), "-1.235");
    EXPECT_EQ(FormatNumber(123, 2), "123,00");
    // 1e20 is written out digit by digit with no exponent.
    EXPECT_EQ(FormatNumber(1e20, 2), "100.000.000.000.000.000.000,00");
    EXPECT_EQ(FormatNumber(0.125, 2), "0,13");   // a half goes away from zero
    EXPECT_EQ(FormatNumber(2.675, 2), "2,67");   // the double lies below the half
    // Negative zero prints without a minus sign.
    EXPECT_EQ(FormatNumber(-0.0, 2), "0,00");
    // Below 1024 bytes the size stays in bytes, grouped and with no decimals. 1023×1024 is shown
    // in KiB and 1<<20 in MiB, each with two decimals, so the unit steps at powers of 1024.
    EXPECT_EQ(FormatDataSize(1000), "1.000 byte");
    EXPECT_EQ(FormatDataSize(1023 * 1024), "1.023,00 KiB");
    EXPECT_EQ(FormatDataSize(1 << 20), "1,00 MiB");
    EXPECT_DOUBLE_EQ(*ParseNumber("1.234,50"), 1234.5);
    EXPECT_DOUBLE_EQ(*ParseNumber("12,5"), 12.5);
    EXPECT_DOUBLE_EQ(*ParseNumber("12.5"), 12.5);
    EXPECT_DOUBLE_EQ(*ParseNumber("1.234.567,5"), 1234567.5);
    // Two commas cannot both be the decimal mark, so the parse fails.
    EXPECT_FALSE(ParseNumber("1,2,3"));
    EXPECT_FALSE(ParseNumber("dodici"));
}
