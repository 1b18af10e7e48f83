#include "views/generalui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qtopiaitemdelegate.h"

// The progress bar's scale: elapsed time is mapped onto 0..512.
static const int progressScale = 512;

static QPushButton *transportButton(QWidget *row, const char *iconName)
{
    auto *button = new QPushButton(row);
    button->setIcon(loadIcon(QLatin1String(iconName)));
    button->setIconSize(QSize(48, 48));
    button->setFlat(true);
    return button;
}

GeneralUI::GeneralUI(QWidget *parent) : QFrame(parent, Qt::WindowFlags())
{
    setFrameStyle(0);
    auto *layout = new QVBoxLayout(this);
    layout->addSpacing(5);

    infoLabel = new QLabel(this, Qt::WindowFlags());
    infoLabel->setAlignment(Qt::AlignVCenter);
    infoLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    layout->addWidget(infoLabel, 0);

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
    layout->addWidget(playlistView, 0);
}

GeneralUI::~GeneralUI() {}
