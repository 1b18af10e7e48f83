// The document-system connection of the phone platform.
#ifndef KORVO_PLATFORM_QCONTENT_H
#define KORVO_PLATFORM_QCONTENT_H

class QContent
{
public:
    enum DocumentSystemConnection { DocumentSystemDirect = 0, DocumentSystemClient = 1 };
    // True when the connection type was set.
    static bool setDocumentSystemConnection(DocumentSystemConnection connection);
};

#endif
