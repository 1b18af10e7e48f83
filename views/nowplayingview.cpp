/*
 * Lays out the page of the playing song: the server, the cover or the lyrics, the song's texts, a
 * position bar to seek on and the playback buttons. What to show comes in through the setters, and
 * taps leave as signals for the page's owner to act on. setTime keeps the total in shownTotal,
 * from which showSeekTarget works out the time under a dragging finger; both write the labels
 * through showTimes. While a drag lasts, setTime leaves the bar and the times to it.
 */
#include "views/nowplayingview.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "platform/fingersize.h"
#include "views/coverarea.h"
#include "views/durationtext.h"
#include "views/icons.h"
#include "views/lineelider.h"
#include "views/lyricsview.h"
#include "views/progressseeker.h"

// The bar's scale and the buttons' icons, as on the main screen.
static const int progressScale = 512;
static const int transportIconSide = 48;
static const int transportMinimumPadding = 4;

static QPushButton *transportButton(QWidget *parent, const char *iconName, const QString &name)
{
    auto *button = new QPushButton(parent);
    button->setIcon(loadIcon(QLatin1String(iconName)));
    button->setIconSize(QSize(transportIconSide, transportIconSide));
    button->setFlat(true);
    button->setMinimumWidth(transportIconSide + transportMinimumPadding);
    // The button has only an icon, so this name is what a screen reader can say for it.
    button->setAccessibleName(name);
    button->setToolTip(name);
    return button;
}

// One line of the song's texts: centred, plain, cut with "…" when too long. A screen reader
// reads its text, and tells what it is by the description.
static QLabel *songLine(QWidget *parent, const QString &what)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    // Ignored makes the layout disregard the width of the text, so a long title cannot widen the
    // page.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    label->setAccessibleDescription(what);
    // The elider is a child of the label and is deleted with it, so no pointer is kept.
    new LineElider(label);
    return label;
}

NowPlayingView::NowPlayingView(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(0);
    auto *layout = new QVBoxLayout(this);

    // Which server plays: a family with a server in each room changes the right one.
    serverLabel = songLine(this, tr("Server"));
    serverLabel->setObjectName(QStringLiteral("korvo_nowplayingserver"));
    serverLabel->setMinimumHeight(serverLabel->fontMetrics().height());
    layout->addWidget(serverLabel);

    coverArea = new CoverArea(this);
    coverArea->setAccessibleName(tr("Cover"));
    layout->addWidget(coverArea, 1);
    // Cover and lyrics have the same stretch and are never both shown by the lyrics button, so one
    // takes the other's place on the page. The lyrics start hidden to match the unchecked button.
    lyricsView = new LyricsView(this);
    lyricsView->hide();
    layout->addWidget(lyricsView, 1);

    titleLabel = songLine(this, tr("Title"));
    QFont big = titleLabel->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.2);
    // Set before the loop below, which measures each label's own font: a 10 point title becomes 12
    // points and needs the taller line.
    titleLabel->setFont(big);
    artistLabel = songLine(this, tr("Artist"));
    albumLabel = songLine(this, tr("Album"));
    for (QLabel *label : {titleLabel, artistLabel, albumLabel}) {
        // A blank line keeps its height, so that the page does not move for it.
        label->setMinimumHeight(label->fontMetrics().height());
        layout->addWidget(label);
    }

    progress = new QProgressBar(this);
    progress->setRange(0, progressScale);
    progress->setTextVisible(false);
    progress->reset();
    progress->setAccessibleName(tr("Position"));
    seeker = new ProgressSeeker(progress);
    // A drag only changes the times shown here; the request to seek is passed on as this page's
    // own signal.
    connect(seeker, &ProgressSeeker::seekDragged, this, &NowPlayingView::showSeekTarget);
    connect(seeker, &ProgressSeeker::seekRequested, this, &NowPlayingView::seekRequested);
    layout->addWidget(progress);

    auto *times = new QHBoxLayout;
    elapsedLabel = new QLabel(this);
    elapsedLabel->setAccessibleDescription(tr("Elapsed time"));
    totalLabel = new QLabel(this);
    totalLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    totalLabel->setAccessibleDescription(tr("Total time"));
    times->addWidget(elapsedLabel);
    times->addStretch(1);
    times->addWidget(totalLabel);
    layout->addLayout(times);

    auto *row = new QHBoxLayout;
    prevButton = transportButton(this, "media-skip-backward", tr("Previous"));
    stopButton = transportButton(this, "media-playback-stop", tr("Stop"));
    playButton = transportButton(this, "media-playback-start", tr("Play"));
    nextButton = transportButton(this, "media-skip-forward", tr("Next"));
    for (QPushButton *button : {prevButton, stopButton, playButton, nextButton})
        row->addWidget(button);
    layout->addLayout(row);
    connect(prevButton, &QPushButton::clicked, this, &NowPlayingView::previousClicked);
    connect(stopButton, &QPushButton::clicked, this, &NowPlayingView::stopClicked);
    connect(playButton, &QPushButton::clicked, this, &NowPlayingView::playPauseClicked);
    connect(nextButton, &QPushButton::clicked, this, &NowPlayingView::nextClicked);

    lyricsButton = new QPushButton(tr("Lyrics"), this);
    lyricsButton->setCheckable(true);
    // Runs for a change of the checked state from code as well as for a tap, so the button, the
    // visible widget and the signal stay in step.
    connect(lyricsButton, &QPushButton::toggled, this, [this](bool shown) {
        coverArea->setVisible(!shown);
        lyricsView->setVisible(shown);
        emit lyricsToggled(shown);
    });
    // Beside Back, as an icon: on a small screen the cover keeps its room.
    listenButton = new QPushButton(this);
    listenButton->setCheckable(true);
    listenButton->setIcon(loadIcon(QStringLiteral("audio-headphones")));
    listenButton->setIconSize(QSize(fingerHeight - 8, fingerHeight - 8));
    listenButton->setAccessibleName(tr("Listen on this phone"));
    listenButton->setToolTip(tr("Listen on this phone"));
    listenButton->setMinimumSize(transportIconSide + transportMinimumPadding,
                                 fingerHeightFor(listenButton));
    connect(listenButton, &QPushButton::toggled, this, &NowPlayingView::listenToggled);

    backButton = new QPushButton(tr("Back"), this);
    connect(backButton, &QPushButton::clicked, this, &NowPlayingView::backRequested);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lyricsButton, 1);
    bottom->addWidget(backButton, 1);
    bottom->addWidget(listenButton);
    layout->addLayout(bottom);

    // Comes last because it uses the seeker, the bar and both time labels, which have to exist by
    // now.
    clearTime();
}

void NowPlayingView::setListening(bool on)
{
    // Shown as it is, without telling the controller what it already knows.
    const QSignalBlocker quiet(listenButton);
    listenButton->setChecked(on);
}

void NowPlayingView::setCover(const QImage &image)
{
    coverArea->setCover(image);
}

QImage NowPlayingView::cover() const
{
    return coverArea->cover();
}

void NowPlayingView::setSong(const QString &title, const QString &artist, const QString &album)
{
    titleLabel->setText(title);
    artistLabel->setText(artist);
    albumLabel->setText(album);
}

void NowPlayingView::setTime(int elapsed, int total)
{
    // Kept before the return for a drag, so that showSeekTarget reckons with the newest total even
    // while the finger is down.
    shownTotal = total;
    seeker->setSeekable(total > 0);
    // While a finger is on the bar the bar follows the finger, not the server.
    if (seeker->isDragging())
        return;
    // The elapsed time is shown even without a total; only the bar is then left empty.
    showTimes(elapsed, total);
    if (total <= 0) {
        progress->reset();
        return;
    }
    // 90 seconds of 240 give 90 * 512 / 240 = 192 on the bar. The product is taken in long long
    // because an int would overflow from 4194304 seconds on.
    const long long value = (long long)elapsed * progressScale / total;
    // An elapsed time past the total stops at the bar's end, and a negative one at its start.
    progress->setValue((int)qBound(0LL, value, (long long)progressScale));
}

void NowPlayingView::clearTime()
{
    // With no total, showSeekTarget ignores a drag that is still going on and leaves the cleared
    // labels empty.
    shownTotal = 0;
    seeker->setSeekable(false);
    progress->reset();
    elapsedLabel->clear();
    totalLabel->clear();
}

void NowPlayingView::showTimes(int elapsed, int total)
{
    // The longer of the two decides for both, so that they are written alike: 65 seconds into a
    // song of 3700 asks for hours in the elapsed time too, and its form does not change on the
    // way.
    const bool withHours = qMax(elapsed, total) >= 3600;
    elapsedLabel->setText(clockText(elapsed, withHours));
    totalLabel->setText(total > 0 ? clockText(total, withHours) : QString());
}

// While the finger moves along the bar, the elapsed time shown is the one it would seek to.
void NowPlayingView::showSeekTarget(double fraction)
{
    // A fraction of 0.25 in a song of 240 seconds shows 60 as the elapsed time. Without a total
    // there is nothing to take a fraction of.
    if (shownTotal > 0)
        showTimes(qRound(fraction * shownTotal), shownTotal);
}

void NowPlayingView::setServerName(const QString &name)
{
    serverLabel->setText(name);
}

void NowPlayingView::showPlaying(bool playing)
{
    // The icon and the name tell what a tap would do, not the present state: while a song plays,
    // the button offers Pause. The name has to change with the icon, or a screen reader would
    // announce the wrong action.
    playButton->setIcon(loadIcon(playing ? "media-playback-pause" : "media-playback-start"));
    const QString name = playing ? tr("Pause") : tr("Play");
    playButton->setAccessibleName(name);
    playButton->setToolTip(name);
}

void NowPlayingView::keyPressEvent(QKeyEvent *event)
{
    // Both keys act as the Back button does; the return keeps the key from going on to the parent.
    // Other keys get the frame's usual handling.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        emit backRequested();
        return;
    }
    QFrame::keyPressEvent(event);
}

// The page takes the keyboard when it comes, so that the back key reaches it.
void NowPlayingView::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // Focus already inside the page stays where it is. A disabled button cannot take the focus, so
    // Back gets it when Play is disabled.
    if (!isAncestorOf(QApplication::focusWidget()))
        (playButton->isEnabled() ? playButton : backButton)->setFocus(Qt::OtherFocusReason);
}
