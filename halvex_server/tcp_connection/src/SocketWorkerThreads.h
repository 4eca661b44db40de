#pragma once

class QThread;

namespace tcp_connection {

// One of the threads that the sockets of binary connections live on, chosen
// at random. Other sockets with as much traffic (the WebSockets of the Web
// API) join them rather than each bringing threads of its own: one thread
// per logical processor serves them all. The threads run until the
// application object ends.
QThread *anySocketWorkerThread();

} // namespace tcp_connection
