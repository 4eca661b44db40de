#pragma once

#include "intercom/SvcVideoFrame.h"

#include <QByteArray>

namespace client_server_protocol {

// A video frame of scalable coding: sequence number, key-frame flag, the
// layer count, three entries per layer and the original size. Logs nothing:
// the carrying message reports a frame it cannot read.
class SvcVideoFrameSerializer
{
public:
    // Zero bytes are the null frame. Writes the frame only on success.
    static bool fromByteArray(const QByteArray &bytes,
                              persistent_data_entities::SvcVideoFrame *out);
    static QByteArray toByteArray(const persistent_data_entities::SvcVideoFrame &frame);
};

} // namespace client_server_protocol
