#pragma once

#include "HttpMultipartFormData.h"
#include "impl/HttpHeaderBlockReader.h"
#include "impl/HttpLineReader.h"
#include "impl/PartFileWriter.h"
#include "impl/ReadProgress.h"

#include <QByteArray>
#include <QString>

#include <functional>

struct HttpServerLimits;
class QIODevice;

namespace http_server_core_impl {

// Reads a multipart/form-data body: the line "--boundary", then parts, each
// a header block and data, up to the close delimiter. Each part's data
// streams into a temporary file of its own, so memory stays at a fixed
// lookahead window and the file writer's buffer however large the upload.
//
// A part's data ends at the first CR LF "--boundary" followed by CR LF (a
// next part follows) or by "--" CR LF (the body ends); followed by anything
// else those bytes are data. The bytes after the close delimiter stay in
// the device.
//
// Fails with 400 for a first line other than "--boundary" CR LF (a
// preamble, a boundary written in quotes), a boundary holding a CR, or a
// part header line without a colon; 431 for a part header block over the
// header limits; 413 as soon as the body passes maxMultipartBodySize bytes
// or begins more than maxMultipartParts parts; 507 when hasStorageRoomFor
// refuses the data still to be written; 500 when a temporary file cannot be
// written. The files of parts not handed over go with the reader.
class MultipartBodyReader
{
public:
    static constexpr qsizetype windowSize = 512 * 1024;

    // declaredSize: the body's Content-Length, -1 when none was given.
    MultipartBodyReader(const QByteArray &boundary, const HttpServerLimits &limits,
                        qint64 declaredSize);
    ~MultipartBodyReader();

    ReadProgress read(QIODevice *device);
    // The boundary and the parts in arrival order, once read is complete.
    HttpMultipartFormData takeFormData() { return std::move(m_formData); }

private:
    enum class Stage { FirstLine, PartHeaders, PartData, Done };
    enum class Delimiter { None, Incomplete, NextPart, Close };

    ReadProgress readFirstLine(QIODevice *device);
    ReadProgress readPartHeaders(QIODevice *device);
    ReadProgress readPartData(QIODevice *device);
    // What the bytes from a CR on are: part of the data, the start of a
    // delimiter still arriving, or a whole delimiter.
    Delimiter delimiterAt(QByteArrayView bytes) const;
    ReadProgress takeData(QIODevice *device, const char *data, qsizetype size);
    ReadProgress takeDelimiter(QIODevice *device, Delimiter delimiter);
    ReadProgress startPart();
    ReadProgress finishPart();
    // A part's file could not be written: 507 when the disk is full, as
    // for a form that would eat into the reserve, else 500.
    ReadProgress partFileFailure() const;
    // Counts bytes taken for the body; false once past its limit.
    bool count(qint64 bytes);
    // Whether the disk takes data bytes more: asked only when they pass
    // what was granted before.
    bool hasStorageRoomFor(qint64 bytes);

    const QByteArray m_boundary;
    // CR LF "--" boundary, which every delimiter after the first line
    // begins with.
    const QByteArray m_delimiter;
    const qint64 m_maxBodySize;
    const int m_maxParts;
    const std::function<bool(qint64 bytes)> m_hasStorageRoomFor;
    const qint64 m_declaredSize;
    Stage m_stage = Stage::FirstLine;
    qint64 m_bodySize = 0;
    // Data bytes handed to the part files, and how far the disk's room was
    // granted.
    qint64 m_dataSize = 0;
    qint64 m_storageGrantedUpTo = 0;
    HttpLineReader m_firstLine;
    HttpHeaderBlockReader m_partHeaders;
    PartFileWriter m_partFiles;
    // Bytes peeked from the device, examined before they are taken.
    QByteArray m_window;
    HttpMultipartFormData m_formData;
};

} // namespace http_server_core_impl
