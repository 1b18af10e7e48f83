/*
 * Answers the root interface with fixed facts, and passes Raise and Quit on as service signals,
 * whether or not the server is connected.
 */
#include "mpris/rootadaptor.h"

#include "mpris/mprisservice.h"

RootAdaptor::RootAdaptor(MprisService *service) : QDBusAbstractAdaptor(service), service(service) {}

QString RootAdaptor::identity() const
{
    return QStringLiteral("korvo");
}

QString RootAdaptor::desktopEntry() const
{
    return QStringLiteral(KORVO_APP_ID);
}

void RootAdaptor::Raise()
{
    emit service->raiseRequested();
}

void RootAdaptor::Quit()
{
    emit service->quitRequested();
}
