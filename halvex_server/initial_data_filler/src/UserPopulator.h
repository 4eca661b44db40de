#pragma once

#include "CharacterSource.h"
#include "Populator.h"

#include <QHash>

namespace initial_data_filler_impl {

// The administrator "admin" at once, then the configured number of test
// users made from the pictures, up to 1000 per step. A picture used again
// gives its name a number: red, red1, red2. Each test user's password is its
// user name without the number. Without any picture only the administrator
// is made, and that is logged.
class UserPopulator : public Populator
{
    Q_OBJECT

public:
    explicit UserPopulator(TestDataFillerContext *context, QObject *parent = nullptr);

private slots:
    void createNextBatchOfUsers();

private:
    void prepare() override;
    void step() override { createNextBatchOfUsers(); }
    void createUser(const Character &character);

    CharacterSource m_characterSource;
    QHash<QString, int> m_userNameCounts;
    int m_count = 0;
};

} // namespace initial_data_filler_impl
