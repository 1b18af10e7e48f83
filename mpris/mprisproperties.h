// The Player interface's announced properties as they follow from one snapshot.
#ifndef KORVO_MPRIS_MPRISPROPERTIES_H
#define KORVO_MPRIS_MPRISPROPERTIES_H

#include <QString>
#include <QVariantMap>

#include "mpris/mprissnapshot.h"

class QDBusObjectPath;

struct MprisProperties {
    QString playbackStatus;
    QVariantMap metadata;
    double volume = 1.0;
    bool canGoNext = false;
    bool canGoPrevious = false;
    bool canPlay = false;
    bool canPause = false;
    bool canSeek = false;

    static MprisProperties of(const MprisSnapshot &snapshot);
    // The track id that names a queue entry; entries without an id get MPRIS's "no track".
    static QDBusObjectPath trackId(int songId);
    // The properties, under their D-Bus names, whose values differ from `before`.
    QVariantMap changedSince(const MprisProperties &before) const;
};

#endif
