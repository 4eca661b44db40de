#include "TextMessagePushContent.h"

#include "engine/Engine.h"
#include "engine/ServerPropertyEngine.h"
#include "engine/UserEngine.h"
#include "html_text/HtmlToPlainText.h"
#include "markdown_engine/MarkdownToHtml.h"
#include "text_messages/TextMessage.h"
#include "users/User.h"

namespace {

using persistent_data_entities::TextMarkupType;

constexpr qsizetype kBodyLength = 256;
// Conversion time grows with the text; a push shows a few lines, so a long
// text is converted only from its start.
constexpr qsizetype kConvertedLength = 64 * 1024;
constexpr int kDecodeEntities = 1;
constexpr int kEscapeText = 1;

// The first length code units of text, one fewer when the last would be the
// first half of a surrogate pair.
QString leftWithoutSplitPair(const QString &text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    return text.left(text.at(length - 1).isHighSurrogate() ? length - 1 : length);
}

// The start of a long text, ended after its last line break within the
// limit so that no Markdown or HTML line is converted half.
QString convertedPart(const QString &text)
{
    if (text.size() <= kConvertedLength)
        return text;
    const qsizetype lineEnd = text.lastIndexOf(QLatin1Char('\n'), kConvertedLength - 1);
    return lineEnd >= 0 ? text.left(lineEnd + 1) : leftWithoutSplitPair(text, kConvertedLength);
}

} // namespace

TextMessagePushContent
TextMessagePushContent::fromMessage(engine::Engine *engine,
                                    const persistent_data_entities::TextMessage &message)
{
    const persistent_data_entities::User author
        = engine->userEngine()->findUserByUserId(message.userId());
    TextMessagePushContent content;
    content.m_title = author.isNull() ? QStringLiteral("Unknown User") : author.displayName();
    content.m_body = bodyText(message.text(), message.textMarkupType());
    content.m_serverId = engine->serverPropertyEngine()->serverId();
    content.m_roomId = message.roomId();
    content.m_textMessageId = message.textMessageId();
    return content;
}

QString TextMessagePushContent::bodyText(const QString &text, TextMarkupType type)
{
    QString body;
    switch (type.value()) {
    case TextMarkupType::TextHtml:
        body = htmlToPlainText(convertedPart(text), kDecodeEntities);
        break;
    case TextMarkupType::TextMarkdown:
        // Escaped text runs come back whole through the entity decoding, so
        // a typed "<" survives instead of opening a tag.
        body = htmlToPlainText(markdownToHtml(convertedPart(text), kEscapeText), kDecodeEntities);
        break;
    default:
        body = text;
        break;
    }
    if (body.isEmpty())
        body = text;
    return leftWithoutSplitPair(body, kBodyLength);
}

TextMessagePushNotification
TextMessagePushContent::notificationFor(persistent_data_entities::ClientType clientType,
                                        const QString &deviceToken, qint64 recipientUserId,
                                        bool isClientSignedByProductionCertificate,
                                        const QByteArray &pushNotificationEncryptionKey) const
{
    return TextMessagePushNotification(
        clientType, m_title, m_body, deviceToken, 0, m_serverId, recipientUserId, m_roomId,
        m_textMessageId, isClientSignedByProductionCertificate, pushNotificationEncryptionKey);
}
