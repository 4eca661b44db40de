#pragma once

#include <QFutureWatcher>
#include <QPromise>
#include <QRunnable>
#include <QThreadPool>

#include <atomic>
#include <type_traits>
#include <utility>

namespace halvex_server_core_impl {

// The work with the promise of its result, as one pool thread runs it.
template<typename Work, typename Result>
class ThreadPoolJob : public QRunnable
{
public:
    ThreadPoolJob(QPromise<Result> promise, Work work)
        : m_promise(std::move(promise))
        , m_work(std::move(work))
    {
        m_isHandedOver.store(true, std::memory_order_release);
    }

    void run() override
    {
        // QThreadPool orders this after the constructor, but inside
        // libQt6Core, where ThreadSanitizer cannot see it; the release and
        // acquire say it again where it can, at the cost of a plain load on
        // x86.
        m_isHandedOver.load(std::memory_order_acquire);
        m_promise.addResult(m_work());
        m_promise.finish();
    }

private:
    QPromise<Result> m_promise;
    Work m_work;
    std::atomic<bool> m_isHandedOver {false};
};

} // namespace halvex_server_core_impl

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
    QPromise<Result> promise;
    watcher->setFuture(promise.future());
    promise.start();
    QThreadPool::globalInstance()->start(
            new halvex_server_core_impl::ThreadPoolJob<Work, Result>(std::move(promise),
                                                                     std::move(work)));
}

} // namespace halvex_server_core
