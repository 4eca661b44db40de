#pragma once

#include "Populator.h"

#include "users/User.h"

#include <QList>

namespace initial_data_filler_impl {

// Gives every user private rooms with randomly chosen users after it in id
// order until it is in the configured number of them, up to 1000 users per
// step. Rooms made for earlier users count, so the last users may get fewer.
class PrivateRoomPopulator : public Populator
{
    Q_OBJECT

public:
    explicit PrivateRoomPopulator(TestDataFillerContext *context, QObject *parent = nullptr);

private slots:
    void onService();
    void connectFirstUserToOtherUsers();

private:
    void prepare() override;
    void step() override { onService(); }

    QList<persistent_data_entities::User> m_users;
    int m_count = 0;
};

} // namespace initial_data_filler_impl
