/*
 * Checks the NetworkMessageType table: conversion from a raw int16, names of numbers outside the
 * table, which types are compressible, the list returned by allValues, and the naming rules that
 * tie requests to responses. Out-of-table numbers are detected through the critical log lines the
 * type writes. The fixture captures those lines, and each test counts them.
 */
#include "framework/NetworkMessageType.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

#include <QMap>
#include <QSet>

using namespace client_server_protocol;

namespace {

class NetworkMessageTypeTest : public test_support::LogCapturingTest
{
};

TEST_F(NetworkMessageTypeTest, valuesOutsideTheTableBecomeUnknownWithALogLine)
{
    // None of these five numbers is in the table. Each becomes Unknown and writes exactly one
    // critical line. The log is cleared per value so the count belongs to that value alone.
    for (short value : {short(5), short(378), short(-1), short(0x7EFF), short(11)}) {
        SCOPED_TRACE(value);
        logs().clear();
        EXPECT_EQ(NetworkMessageType::fromInt16Value(value), NetworkMessageType::Unknown);
        EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Unexpected value: %1").arg(value)), 1);
    }
}

TEST_F(NetworkMessageTypeTest, tableValuesConvertSilently)
{
    // 0 is the table entry for Unknown itself, so it converts without a log line, unlike the
    // numbers above.
    EXPECT_EQ(NetworkMessageType::fromInt16Value(0), NetworkMessageType::Unknown);
    EXPECT_EQ(NetworkMessageType::fromInt16Value(0x7F00),
              NetworkMessageType::NetworkMessageWithCompressedArgsDataMark);
    EXPECT_EQ(NetworkMessageType::fromInt16Value(204).name(),
              QStringLiteral("SetTextMessageReadTimestampsRequest"));
    EXPECT_EQ(NetworkMessageType::fromInt16Value(78).name(), QStringLiteral("InitConnectionRequest"));
    // In-table numbers, including 0 and the compressed-args mark, produce no critical line at all.
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(NetworkMessageTypeTest, nameOfAValueOutsideTheTableIsItsNumber)
{
    // Constructing directly skips fromInt16Value, so the out-of-table number is kept. name() then
    // prints the number and logs one "Unexpected m_value:" line per call: two calls, two lines.
    EXPECT_EQ(NetworkMessageType(qint16(11)).name(), QStringLiteral("11"));
    EXPECT_EQ(NetworkMessageType(qint16(-1)).name(), QStringLiteral("-1"));
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Unexpected m_value:")), 2);
}

TEST_F(NetworkMessageTypeTest, onlyPictureAndMediaTypesAreNotCompressible)
{
    // Every table entry is checked against this list of eleven numbers. The last two lines show
    // that numbers outside the table count as compressible.
    const QSet<qint16> notCompressible = {20, 51, 132, 161, 162, 163, 165, 176, 209, 245, 247};
    for (NetworkMessageType type : NetworkMessageType::allValues())
        EXPECT_EQ(type.isCompressible(), !notCompressible.contains(type.toInt16())) << type.toInt16();
    EXPECT_TRUE(NetworkMessageType(qint16(5)).isCompressible());
    EXPECT_TRUE(NetworkMessageType(qint16(246)).isCompressible());
}

TEST_F(NetworkMessageTypeTest, allValuesListsTheTableInDeclarationOrderOnce)
{
    const QList<NetworkMessageType> &values = NetworkMessageType::allValues();
    // allValues returns a reference to one and the same list on every call, not a fresh copy.
    EXPECT_EQ(&values, &NetworkMessageType::allValues());
    ASSERT_EQ(values.size(), 296);
    EXPECT_EQ(values.at(5), NetworkMessageType::InitConnectionRequest);
    EXPECT_EQ(values.last(), NetworkMessageType::NetworkMessageWithCompressedArgsDataMark);

    // If all 296 numbers and all 296 names are distinct, both sets reach 296. The round trip
    // through fromInt16Value must also hold for every entry without logging.
    QSet<qint16> numbers;
    QSet<QString> names;
    for (NetworkMessageType type : values) {
        numbers.insert(type.toInt16());
        names.insert(type.name());
        EXPECT_EQ(NetworkMessageType::fromInt16Value(type.toInt16()), type);
    }
    EXPECT_EQ(numbers.size(), 296);
    EXPECT_EQ(names.size(), 296);
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(NetworkMessageTypeTest, kindsAndRequestResponsePairsFollowTheNames)
{
    QMap<QString, int> countBySuffix;
    QMap<QString, qint16> valueByName;
    for (NetworkMessageType type : NetworkMessageType::allValues())
        valueByName.insert(type.name(), type.toInt16());
    // Keys come back sorted by name, so each Request name is visited once.
    for (const QString &name : valueByName.keys()) {
        for (const char *suffix : {"Request", "Response", "Event", "Broadcast", "Command"})
            if (name.endsWith(QLatin1String(suffix)))
                ++countBySuffix[QLatin1String(suffix)];
        if (!name.endsWith(QLatin1String("Request")))
            continue;
        // chopped(7) removes "Request"; for example "InitConnectionRequest" gives
        // "InitConnectionResponse".
        const QString responseName = name.chopped(7) + QLatin1String("Response");
        ASSERT_TRUE(valueByName.contains(responseName)) << name.toStdString();
        // Each response sits at its request's number plus one. The exception is
        // InitConnectionRequest: its number is 78, but its response is 6.
        const qint16 expected = name == QLatin1String("InitConnectionRequest")
                ? qint16(6)
                : qint16(valueByName.value(name) + 1);
        EXPECT_EQ(valueByName.value(responseName), expected) << name.toStdString();
    }
    // The counts total 294 of 296. That leaves two types, the compressed-args mark among them,
    // whose names end in none of the five suffixes.
    const QMap<QString, int> expectedCounts = {{QStringLiteral("Request"), 125},
                                               {QStringLiteral("Response"), 125},
                                               {QStringLiteral("Event"), 38},
                                               {QStringLiteral("Broadcast"), 3},
                                               {QStringLiteral("Command"), 3}};
    EXPECT_EQ(countBySuffix, expectedCounts);
}

} // namespace
