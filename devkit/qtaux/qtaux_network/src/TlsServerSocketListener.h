#pragma once

#include <QtGlobal>

// The one owner of a TlsServerSocket that hears of its readyRead, bytesWritten
// and disconnected by direct calls: a signal connection would cost every
// idle connection its connection data for as long as it lives. Each call
// comes right before the signal of the same name, on the socket's thread;
// the socket may be deleted, or its listener changed, inside it.
class TlsServerSocketListener
{
public:
    virtual void onTlsSocketReadyRead() = 0;
    virtual void onTlsSocketBytesWritten(qint64 bytes) = 0;
    virtual void onTlsSocketDisconnected() = 0;

protected:
    ~TlsServerSocketListener() = default;
};
