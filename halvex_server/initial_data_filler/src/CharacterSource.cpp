/*
 * Turns each .jpg file found below the folders into a Character, shuffles them once and hands them
 * out in a cycle.
 */
#include "CharacterSource.h"

#include "misc/FileTreeWalker.h"
#include "prime/Clock.h"

#include <random>

namespace initial_data_filler_impl {

namespace {

Character characterOf(const QFileInfo &picture)
{
    // baseName stops at the first dot, so only the part before it is split on underscores.
    const QStringList parts = picture.baseName().split(QLatin1Char('_'));
    Character character;
    character.isNull = false;
    character.userName = parts.first().toLower();
    character.nickname = parts.join(QLatin1Char(' '));
    character.picturePath = picture.absoluteFilePath();
    return character;
}

} // namespace

CharacterSource::CharacterSource(const QStringList &charactersDirs)
{
    FileTreeWalker walker(charactersDirs);
    for (QFileInfo entry = walker.next(); !entry.filePath().isEmpty(); entry = walker.next()) {
        if (entry.isFile() && entry.suffix().compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0)
            m_characters.append(characterOf(entry));
    }
    // Seeded from the clock, so the order differs between runs; the milliseconds are cut to 32
    // bits.
    std::mt19937 generator(quint32(Clock::current().utcMillis()));
    // Fisher–Yates shuffle: position i swaps with a position drawn from 0 to i; for example, i = 1
    // either keeps or swaps the first two.
    for (qsizetype i = 1; i < m_characters.size(); ++i) {
        const qsizetype j = std::uniform_int_distribution<qsizetype>(0, i)(generator);
        if (i != j)
            m_characters.swapItemsAt(i, j);
    }
}

Character CharacterSource::next()
{
    if (m_characters.isEmpty())
        return Character();
    if (m_index >= m_characters.size())
        m_index = 0;
    return m_characters.at(m_index++);
}

} // namespace initial_data_filler_impl
