#pragma once

#include "Character.h"

#include <QList>
#include <QStringList>

namespace initial_data_filler_impl {

// The characters of the "*.jpg" pictures below some folders, in an order
// shuffled once, handed out round and round: Red_Fox_Junior.JPG gives the
// user name "red" and the nickname "Red Fox Junior".
class CharacterSource
{
public:
    explicit CharacterSource(const QStringList &charactersDirs);

    bool isEmpty() const { return m_characters.isEmpty(); }
    // The null character when there is none.
    Character next();

private:
    QList<Character> m_characters;
    int m_index = 0;
};

} // namespace initial_data_filler_impl
