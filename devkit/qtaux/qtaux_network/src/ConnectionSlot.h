#pragma once

#include <QObject>

// One place in a bounded count of connections (the WebSockets of a face,
// the connections of a port that have not proved who they are), held by the
// object that stands for one connection. It is that object's child, so that
// it goes with it on whatever thread and by whatever road the connection
// ends: nobody has to remember to give it back. It is given back exactly
// once, by giveBack() or when its holder goes, whichever comes first, and
// says so by givenBack. The count's owner connects to that signal with
// itself as the context: the call then comes on the owner's thread (queued
// when the holder ends on another, where the slot may be gone by then: it is
// only a key) and never once the owner has gone.
//
//   ++m_openCount;
//   auto *slot = new ConnectionSlot(socket);
//   connect(slot, &ConnectionSlot::givenBack, this, [this] { --m_openCount; });
class ConnectionSlot : public QObject
{
    Q_OBJECT

public:
    explicit ConnectionSlot(QObject *holder);
    ~ConnectionSlot() override;

    // The place is free again while the holder lives on; the slot is
    // deleted here.
    void giveBack();

signals:
    void givenBack();

private:
    bool m_isGivenBack = false;
};
