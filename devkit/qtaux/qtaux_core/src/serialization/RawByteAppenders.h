#pragma once

#include <QByteArray>

// Raw little-endian appenders, no type code and no length.
void appendRawInt8(QByteArray &bytes, qint8 value);
void appendRawInt16(QByteArray &bytes, qint16 value);
void appendRawInt64(QByteArray &bytes, qint64 value);
