// The full-screen now-playing page: the cover as large as fits, the song's texts, the time,
// the seek bar, the transport buttons and Back.
#ifndef KORVO_VIEWS_NOWPLAYINGVIEW_H
#define KORVO_VIEWS_NOWPLAYINGVIEW_H

#include <QFrame>
#include <QImage>

class CoverArea;
class LyricsView;
class QLabel;
class QProgressBar;
class QPushButton;
class ProgressSeeker;

// Holds no logic: the controller writes the song, the time and the play state into it and
// connects its signals to the same slots as the main screen's controls.
class NowPlayingView : public QFrame
{
    Q_OBJECT
public:
    explicit NowPlayingView(QWidget *parent = nullptr);

    // A null image leaves a neutral square in the cover's room; the page does not move.
    void setCover(const QImage &image);
    QImage cover() const;
    // The song's title (for a song without one, its path), artist and album; an empty text
    // leaves its line blank.
    void setSong(const QString &title, const QString &artist, const QString &album);
    // The elapsed and total time in seconds. A total of 0 or less (a stream) shows the
    // elapsed time alone, with an empty bar that cannot seek.
    void setTime(int elapsed, int total);
    // No song is playing or paused: an empty bar and no time.
    void clearTime();
    // The play button offers pause while the server plays, play otherwise.
    void showPlaying(bool playing);
    // The name of the server that plays, on the page's first line.
    void setServerName(const QString &name);
    // Whether the server's stream plays on this device while the server plays.
    void setListening(bool on);

    // Read and written directly, as the main screen's children are.
    QLabel *serverLabel;
    CoverArea *coverArea;
    QLabel *titleLabel;
    QLabel *artistLabel;
    QLabel *albumLabel;
    QProgressBar *progress;
    ProgressSeeker *seeker;
    QLabel *elapsedLabel;
    QLabel *totalLabel;
    QPushButton *prevButton;
    QPushButton *stopButton;
    QPushButton *playButton;
    QPushButton *nextButton;
    QPushButton *listenButton;
    QPushButton *backButton;
    // "Lyrics": the song's lyrics in the cover's place, and the cover again.
    QPushButton *lyricsButton;
    LyricsView *lyricsView;

signals:
    void previousClicked();
    void stopClicked();
    void playPauseClicked();
    void nextClicked();
    // The finger lifted on the bar at this point of the song, from 0 (start) to 1 (end).
    void seekRequested(double fraction);
    // The user turned listening on this device on or off.
    void listenToggled(bool on);
    // Back, or the back key (Escape): the main screen again.
    void backRequested();
    // The lyrics were asked for, or put away.
    void lyricsToggled(bool shown);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showSeekTarget(double fraction);
    void showTimes(int elapsed, int total);

    int shownTotal = 0;
};

#endif
