// The playback options dialog: volume, repeat, random, audio outputs and connection settings.
#ifndef KORVO_VIEWS_OPTIONSDIALOG_H
#define KORVO_VIEWS_OPTIONSDIALOG_H

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

class FeedbackOverlay;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSlider;
class QVBoxLayout;

class OptionsDialog : public QDialog
{
    Q_OBJECT
public:
    // One audio output of the server, as the dialog shows it.
    struct Output {
        int id;
        QString name;
        bool enabled;
    };

    explicit OptionsDialog(QWidget *parent = nullptr);

    // The server's state. A volume below 0 means the server has no volume control, which
    // hides the slider. Setting these never emits the request signals below.
    void setVolume(int volume);
    void setRepeat(bool on);
    void setRandom(bool on);
    // The playback modes; a value below 0 (a server that names none) hides the mode. Single
    // shows on for "oneshot" (2) too.
    void setConsume(int on);
    void setSingle(int mode);
    void setCrossfade(int seconds);
    void setOutputs(const QList<Output> &outputs);
    // Whether the playback options can be changed now: they need a connection.
    void setPlaybackEnabled(bool enabled);

    // The connection settings, edited here and taken by the caller once accepted.
    void setReconnect(bool on);
    bool reconnect() const;
    void setTimeoutText(const QString &text);
    QString timeoutText() const;
    void setPassword(const QString &password);
    QString password() const;
    // Decides whether a time-out text may be accepted; without one every text is.
    void setTimeoutCheck(std::function<bool(const QString &)> check);
    // The port of the server's web interface that covers are asked from; 0 is off. The
    // dialog is not accepted while the text is no port from 0 to 65535.
    void setCoverWebPort(int port);
    int coverWebPort() const;
    // The address of the server's stream, played on this device while listening; taken by
    // the caller once accepted.
    void setStreamAddress(const QString &address);
    QString streamAddress() const;
    // An address the server's own outputs suggest (an httpd output); empty offers none.
    void setStreamSuggestion(const QString &address);
    // Whether the desktop may pause the server as it pauses every media player before the
    // machine sleeps; taken by the caller once accepted.
    void setPauseOnSuspend(bool on);
    bool pauseOnSuspend() const;
    // Whether the playlist's entries show the artist and length under the title; taken by
    // the caller once accepted.
    void setPlaylistDetails(bool on);
    bool playlistDetails() const;
    // Whether korvo follows the server's change notices instead of asking every second;
    // taken by the caller once accepted.
    void setFollowChanges(bool on);
    bool followChanges() const;
    // The address of the lyrics service, empty for none; taken by the caller once accepted.
    void setLyricsWebUrl(const QString &url);
    QString lyricsWebUrl() const;

    // Once shown, the page is scrolled to the password field, which has the focus.
    void openAtPassword();
    QLineEdit *passwordField() const { return passwordEdit; }

    bool volumeShown() const;
    // The sign that shows, over the dialog, what the last change of the volume, repeat or
    // random asked for.
    FeedbackOverlay *feedbackOverlay() const { return feedback; }

protected:
    void showEvent(QShowEvent *event) override;

public slots:
    // Refuses to close while the time-out is not acceptable, and says why.
    void accept() override;

signals:
    // The user asked for a change; the server's answer shows at the next update.
    void volumeRequested(int volume);
    void repeatRequested(bool on);
    void randomRequested(bool on);
    void consumeRequested(bool on);
    void singleRequested(bool on);
    void crossfadeRequested(int seconds);
    void outputRequested(int id, bool enabled);

private slots:
    void outputClicked(bool checked);
    void showVolumeValue(int volume);
    void crossfadeEdited();
    void showCrossfadeValue(int seconds);

private:
    QCheckBox *touchCheckBox(const QString &text, QWidget *parent);

    QScrollArea *scroll;
    bool atPassword = false;
    QGroupBox *playbackGroup;
    QLabel *volumeLabel;
    QSlider *volumeSlider;
    QLabel *volumeValue;
    QCheckBox *repeatBox;
    QCheckBox *randomBox;
    QCheckBox *consumeBox;
    QCheckBox *singleBox;
    QLabel *crossfadeLabel;
    QSlider *crossfadeSlider;
    QLabel *crossfadeValue;
    QVBoxLayout *outputsLayout;
    QList<QCheckBox *> outputBoxes;
    QList<Output> shownOutputs;
    QCheckBox *reconnectBox;
    QLineEdit *timeoutEdit;
    QLineEdit *passwordEdit;
    QLabel *timeoutError;
    QLineEdit *coverPortEdit;
    QLabel *coverPortError;
    std::function<bool(const QString &)> timeoutCheck;
    QLineEdit *streamEdit;
    QPushButton *streamSuggestion;
    QString suggestedStream;
    QCheckBox *pauseOnSuspendBox;
    QCheckBox *playlistDetailsBox;
    QCheckBox *followChangesBox;
    QLineEdit *lyricsUrlEdit;
    FeedbackOverlay *feedback;
};

#endif
