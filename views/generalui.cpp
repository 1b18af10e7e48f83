#include "views/generalui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qtopiaitemdelegate.h"
#include "views/coverwidget.h"
#include "views/lineelider.h"

// The progress bar's scale: elapsed time is mapped onto 0..512.
static const int progressScale = 512;

// The transport buttons' icons, and how much of their frame a button keeps when the row is
// short of room (four of them fit a screen 240 pixels wide).
static const int transportIconSide = 48;
static const int transportMinimumPadding = 4;

static QPushButton *transportButton(QWidget *row, const char *iconName)
{
    auto *button = new QPushButton(row);
    button->setIcon(loadIcon(QLatin1String(iconName)));
    button->setIconSize(QSize(transportIconSide, transportIconSide));
    button->setFlat(true);
    button->setMinimumWidth(transportIconSide + transportMinimumPadding);
    return button;
}

// Between the label's two lines, and above and below them, so that no ink touches another
// line or the label's edge.
static const int labelLineGap = 2;
static const int labelInkRoom = 2;

// The height of the label's two lines, a big title over a line in the label's own font, as
// its elider draws them: the ascent of accented capitals and the descent of "g" and "y"
// included.
static int twoLineHeight(const QLabel *label)
{
    return LineElider::linesHeight(label, QStringLiteral("<big>\u00c9gy</big><br />\u00d6gy"), true,
                                   labelLineGap) +
           2 * labelInkRoom + 2 * label->margin() + 2 * label->frameWidth();
}

// Names a control for screen readers, and for the pointer as its tool tip.
static void nameControl(QWidget *widget, const QString &name)
{
    widget->setAccessibleName(name);
    widget->setToolTip(name);
}

GeneralUI::GeneralUI(QWidget *parent) : QFrame(parent, Qt::WindowFlags())
{
    setFrameStyle(0);
    auto *layout = new QVBoxLayout(this);
    layout->addSpacing(5);

    infoLabel = new QLabel(this, Qt::WindowFlags());
    infoLabel->setAlignment(Qt::AlignVCenter);
    infoLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    // However long a title, the label never widens the window; its lines end in "…".
    (new LineElider(infoLabel))->setLineGap(labelLineGap);
    layout->addWidget(infoLabel, 0);
    // On the label, not in the layout: a cover that comes or goes moves nothing.
    cover = CoverWidget::besideLabel(infoLabel);
    // Two lines high whatever it says, so that the list below stays where it is when a
    // one-line text ("Connected") gives way to a title and its artist; and at least as high
    // as the cover beside them.
    infoLabel->setFixedHeight(qMax(twoLineHeight(infoLabel), cover->preferredSide()));

    progress = new QProgressBar(this);
    progress->setRange(0, progressScale);
    progress->reset();
    layout->addWidget(progress, 0);

    layout->addSpacing(5);

    auto *buttonRow = new QFrame(this, Qt::WindowFlags());
    auto *rowLayout = new QHBoxLayout(buttonRow);
    prevButton = transportButton(buttonRow, "media-skip-backward");
    stopButton = transportButton(buttonRow, "media-playback-stop");
    playButton = transportButton(buttonRow, "media-playback-start");
    nextButton = transportButton(buttonRow, "media-skip-forward");
    for (QPushButton *button : {prevButton, stopButton, playButton, nextButton})
        rowLayout->addWidget(button, 0);
    layout->addWidget(buttonRow, 0);
    nameControl(prevButton, tr("Previous"));
    nameControl(stopButton, tr("Stop"));
    showPlaying(false);
    nameControl(nextButton, tr("Next"));

    layout->addSpacing(5);

    playlistView = new QListWidget(this);
    playlistView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    playlistView->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    playlistView->setIconSize(QSize(22, 22));
    playlistView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    playlistView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Every entry is one row of icon and text, so one entry's size serves for all of them.
    // Otherwise each layout, which scrolling to the current entry forces after every
    // rebuild, lays out and shapes the text of every entry: most of a 100,000-song rebuild.
    playlistView->setUniformItemSizes(true);
    // The list owns its painter, so it goes with the panel instead of outliving it.
    playlistView->setItemDelegate(new QtopiaItemDelegate(playlistView));
    playlistView->setAccessibleName(tr("Playlist"));
    layout->addWidget(playlistView, 0);
}

void GeneralUI::showPlaying(bool playing)
{
    // The button offers what a press does: pause while the server plays, play otherwise.
    playButton->setIcon(loadIcon(playing ? "media-playback-pause" : "media-playback-start"));
    nameControl(playButton, playing ? tr("Pause") : tr("Play"));
}

GeneralUI::~GeneralUI() {}
