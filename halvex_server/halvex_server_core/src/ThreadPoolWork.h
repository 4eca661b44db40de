#pragma once

#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>

#include <memory>
#include <type_traits>
#include <utility>

namespace halvex_server_core {

// Runs slow work (a password hash) on the global thread pool, so that the
// thread serving every connection goes on meanwhile, and hands its result
// back to the watcher, whose finished signal comes on the watcher's thread
// in a later event-loop turn.
//
// The work owns copies of whatever it reads: it shares nothing with the
// event loop's objects. A watcher deleted before the end (its request's
// connection has gone) ignores the result; the work runs to its end anyway.
//
//   startOnThreadPool(&m_check, [sent = password, stored = user.passwordHash()] {
//       return UserPassword::matchesPassword(sent, stored);
//   });
template<typename Work>
void startOnThreadPool(QFutureWatcher<std::invoke_result_t<Work &>> *watcher, Work work)
{
    using Result = std::invoke_result_t<Work &>;
    auto promise = std::make_shared<QPromise<Result>>();
    watcher->setFuture(promise->future());
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)]() mutable {
        promise->addResult(work());
        promise->finish();
    });
}

} // namespace halvex_server_core
