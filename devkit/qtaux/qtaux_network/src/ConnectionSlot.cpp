/*
 * Gives the place back exactly once: giveBack sets the flag before deleting, so the destructor it
 * runs emits nothing more.
 */
#include "ConnectionSlot.h"

ConnectionSlot::ConnectionSlot(QObject *holder)
    : QObject(holder)
{
}

ConnectionSlot::~ConnectionSlot()
{
    if (!m_isGivenBack)
        emit givenBack();
}

void ConnectionSlot::giveBack()
{
    m_isGivenBack = true;
    emit givenBack();
    delete this;
}

#include "moc_ConnectionSlot.cpp"
