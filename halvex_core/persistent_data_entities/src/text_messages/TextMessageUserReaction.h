#pragma once

#include <QString>

namespace persistent_data_entities {

// One user's reaction to a message, as a rule one emoji.
class TextMessageUserReaction
{
public:
    // The null reaction.
    TextMessageUserReaction() = default;
    TextMessageUserReaction(const QString &reactionUnicodeText, qint64 userId,
                            qint64 reactionUtcMillis);

    // A null text or a negative user id.
    bool isNull() const { return m_reactionUnicodeText.isNull() || m_userId < 0; }
    const QString &reactionUnicodeText() const { return m_reactionUnicodeText; }
    qint64 userId() const { return m_userId; }
    qint64 reactionUtcMillis() const { return m_reactionUtcMillis; }

    // Two null reactions are equal whatever they hold.
    bool operator==(const TextMessageUserReaction &other) const;

private:
    QString m_reactionUnicodeText;
    qint64 m_userId = -1;
    qint64 m_reactionUtcMillis = 0;
};

} // namespace persistent_data_entities
