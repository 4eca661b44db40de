#pragma once

#include "serialization/DataFrame.h"

// One step of cutting frames from the front of a buffer, shared by
// DataFrame::readFrom and DataFrameReader, which log what a step dropped in
// their own ways.
namespace data_frame_impl {

struct DataFrameStep
{
    enum Kind {
        NeedMoreBytes,  // nothing more to take until bytes arrive
        Frame,          // frame holds a good frame
        JunkDropped,    // the bytes before a signature at index first are gone
        InvalidLength,  // the signature of a header with length first is gone
        WrongChecksum,  // the frame is gone: checksum first, second expected
    };

    Kind kind = NeedMoreBytes;
    DataFrame frame;
    qint64 first = 0;
    qint64 second = 0;
};

// Without a signature the buffer keeps only its last bytes that may begin
// one, so junk is looked at once and costs no memory.
DataFrameStep takeStep(QByteArray *buffer, int maxDataLength);

// The one critical line for a step that dropped bytes.
void logDrop(const DataFrameStep &step);

} // namespace data_frame_impl
