// The now-playing panel: information line, progress bar, transport buttons and the playlist.
#ifndef KORVO_VIEWS_GENERALUI_H
#define KORVO_VIEWS_GENERALUI_H

#include <QFrame>

#include "views/icons.h"

class CoverWidget;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

class GeneralUI : public QFrame
{
    Q_OBJECT
public:
    explicit GeneralUI(QWidget *parent = nullptr);
    ~GeneralUI() override;

    // Shows the play button's icon for the server's state, pause while it plays and play
    // otherwise, and names the button after it for screen readers and tool tips.
    void showPlaying(bool playing);

    // The controller reads and writes the children directly.
    QListWidget *playlistView;
    QPushButton *prevButton;
    QPushButton *stopButton;
    QPushButton *playButton;
    QPushButton *nextButton;
    QProgressBar *progress;
    QLabel *infoLabel;
    // The current song's cover at the label's trailing edge, hidden while there is none;
    // a tap on it is its clicked() signal.
    CoverWidget *cover;
};

#endif
