#pragma once

#include "Populator.h"

#include <QStringList>

namespace initial_data_filler_impl {

// The configured number of public rooms, one per step, named from the lines
// of the "*.txt" files below the room-name folders (with "Welcome to Halvex"
// among them, names repeated when there are too few), each with a uniformly
// drawn number of random members between the configured minimum and
// maximum, whose flags are set at random.
class PublicRoomPopulator : public Populator
{
    Q_OBJECT

public:
    explicit PublicRoomPopulator(TestDataFillerContext *context, QObject *parent = nullptr);

private slots:
    void createNextPublicRoom();

private:
    void prepare() override;
    void step() override { createNextPublicRoom(); }
    QStringList createPublicRoomNames() const;
    void createPublicRoom(const QString &roomName);

    QStringList m_roomNames;
};

} // namespace initial_data_filler_impl
