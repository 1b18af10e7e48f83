#include "platform/qcontent.h"

bool QContent::setDocumentSystemConnection(DocumentSystemConnection connection)
{
    // There is no document system here; acting as its client is the only type that needs
    // nothing, so only that one is accepted.
    return connection == DocumentSystemClient;
}
