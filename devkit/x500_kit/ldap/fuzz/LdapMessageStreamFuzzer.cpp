// Feeds arbitrary bytes to the client's receive path: frames are cut from the
// buffer as the client cuts them and each is read as a message, until the
// buffer holds nothing complete or is found broken. The buffer must shrink
// with every frame and never keep more than it was given.
#include "impl/LDAPMessage.h"
#include "impl/LDAPMessageFrame.h"

#include <QtGlobal>

#include <cstdlib>
#include <memory>

namespace {

void silence(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    [[maybe_unused]] static const QtMessageHandler previous = qInstallMessageHandler(silence);
    using ldap_impl::LDAPMessage;
    using ldap_impl::LDAPMessageFrame;
    QByteArray buffer(reinterpret_cast<const char *>(data), qsizetype(size));
    LDAPMessageFrame::Cut cut = LDAPMessageFrame::Cut::Taken;
    while (cut == LDAPMessageFrame::Cut::Taken) {
        const qsizetype before = buffer.size();
        const LDAPMessageFrame frame = LDAPMessageFrame::takeFromBuffer(buffer, &cut);
        if (buffer.size() > before || (cut == LDAPMessageFrame::Cut::Taken && buffer.size() >= before))
            std::abort();
        if (cut == LDAPMessageFrame::Cut::Taken) {
            const std::unique_ptr<LDAPMessage> message(LDAPMessage::createFromByteArray(frame.bytes()));
            if (message && !message->isNull() && message->type() < 0)
                std::abort();
        }
    }
    return 0;
}
