#pragma once

#include <QtGlobal>

// While one lives, every QObject::deleteLater called for an object of
// another thread waits first, then posts the deletion: the schedule of a
// caller preempted between taking the object and posting to it, as on a
// loaded machine. It shows a second owner deleting from another thread,
// which races the owner's own deletion there, every time instead of once
// in many runs.
//
// This test executable defines QObject::deleteLater itself, and the Qt
// libraries' calls bind to that definition too (the WebSocket library's
// among them); it goes on to Qt's own once the wait is over. One at a time.
//
//   const CrossThreadDeletionDelay delay(20);
//   ... end WebSockets by every road ...
//   EXPECT_GT(delay.delayedCount(), 0); // the definition did take Qt's place
class CrossThreadDeletionDelay
{
public:
    explicit CrossThreadDeletionDelay(int delayMillis);
    ~CrossThreadDeletionDelay();
    CrossThreadDeletionDelay(const CrossThreadDeletionDelay &) = delete;
    CrossThreadDeletionDelay &operator=(const CrossThreadDeletionDelay &) = delete;

    // The deletions it has delayed.
    int delayedCount() const;
};
