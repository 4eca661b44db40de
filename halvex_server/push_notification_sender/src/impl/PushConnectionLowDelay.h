#pragma once

class QUrl;

namespace push_notification_sender_impl {

// Turns Nagle's algorithm off on this process's TCP connections to the
// service of serviceUrl (its port, and its address when the host is an
// address), so a request's frames leave as soon as they are written.
//
// QNetworkAccessManager leaves the algorithm on and hands a request body to
// its network thread only after the headers went out; the body then waits
// until the service acknowledges the headers, which a service delays by
// 40 ms or more while it waits for the body: every push would cost that
// wait. Qt gives no hold of its sockets, so they are found by their peer.
// A connection elsewhere that matches only loses the algorithm too, which is
// harmless. Call it once a connection is up (QNetworkReply::encrypted).
void turnOffNagleTowards(const QUrl &serviceUrl);

} // namespace push_notification_sender_impl
