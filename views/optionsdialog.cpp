/*
 * Builds one scrolling page of option groups and moves values both ways between its widgets and
 * the caller. Playback changes made by the user go out at once as request signals, while the
 * setters write the server's state back without emitting them, so a server update never returns as
 * a new request. The connection, listening, desktop and playlist settings wait in their widgets
 * until the caller reads them, and accept() keeps the dialog open while the time-out or the cover
 * port is not acceptable. The output boxes and the list they were built from are kept in step by
 * position.
 */
#include "views/optionsdialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/fingersize.h"
#include "views/feedbackoverlay.h"
#include "views/fieldlabel.h"
#include "views/fingercheckbox.h"
#include "views/fingerslider.h"

// Builds the groups from top to bottom and makes the connections last, when the widgets they join
// exist. The widgets belong to their parents, so the dialog's destruction frees them.
OptionsDialog::OptionsDialog(QWidget *parent) : QDialog(parent, Qt::WindowFlags())
{
    setWindowTitle(tr("Options"));

    // On a small screen the dialog fills it; the content scrolls when it is taller, by finger
    // too (the phone's style gives every scroll area that).
    scroll = new QScrollArea(this);
    // The content takes the width of the view instead of keeping its own preferred width.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // With no sideways scrolling, anything wider than the view would be cut off, so the rows below
    // must be able to shrink or wrap.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);

    playbackGroup = new QGroupBox(tr("Playback"), content);
    auto *playback = new QVBoxLayout(playbackGroup);

    auto *volumeRow = new QHBoxLayout;
    volumeLabel = new FieldLabel(tr("Volume"), playbackGroup);
    // A tap moves it to the point under the finger, and a drag goes on from there.
    volumeSlider = new FingerSlider(Qt::Horizontal, playbackGroup);
    // A volume below 0 has no place on this scale; setVolume() hides the row for it and leaves the
    // slider's value alone.
    volumeSlider->setRange(0, 100);
    volumeSlider->setPageStep(5);
    volumeSlider->setAccessibleName(tr("Volume"));
    volumeSlider->setMinimumHeight(fingerHeightFor(volumeSlider));
    // A drag sets the volume once, where the finger lifts, not at every pixel on the way.
    volumeSlider->setTracking(false);
    volumeLabel->setBuddy(volumeSlider);
    volumeValue = new QLabel(playbackGroup);
    // Wide enough for "100", so the slider keeps its length while the number changes.
    volumeValue->setMinimumWidth(
        volumeValue->fontMetrics().horizontalAdvance(QStringLiteral("100")));
    volumeValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    volumeRow->addWidget(volumeLabel);
    volumeRow->addWidget(volumeSlider, 1);
    volumeRow->addWidget(volumeValue);
    playback->addLayout(volumeRow);

    repeatBox = touchCheckBox(tr("Repeat"), playbackGroup);
    randomBox = touchCheckBox(tr("Random"), playbackGroup);
    playback->addWidget(repeatBox);
    playback->addWidget(randomBox);
    consumeBox = touchCheckBox(tr("Consume"), playbackGroup);
    singleBox = touchCheckBox(tr("Single"), playbackGroup);
    playback->addWidget(consumeBox);
    playback->addWidget(singleBox);
    auto *crossfadeRow = new QHBoxLayout;
    crossfadeLabel = new FieldLabel(tr("Crossfade"), playbackGroup);
    crossfadeSlider = new FingerSlider(Qt::Horizontal, playbackGroup);
    crossfadeSlider->setObjectName(QStringLiteral("crossfade"));
    crossfadeSlider->setRange(0, 20);
    crossfadeSlider->setPageStep(1);
    crossfadeSlider->setAccessibleName(tr("Crossfade"));
    crossfadeSlider->setMinimumHeight(fingerHeightFor(crossfadeSlider));
    // Sent once, where the finger lifts.
    crossfadeSlider->setTracking(false);
    crossfadeLabel->setBuddy(crossfadeSlider);
    crossfadeValue = new QLabel(playbackGroup);
    // Room for "20 s", the text at the slider's upper end, for the same reason as at the volume.
    crossfadeValue->setMinimumWidth(
        crossfadeValue->fontMetrics().horizontalAdvance(tr("%1 s").arg(20)));
    crossfadeValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    crossfadeRow->addWidget(crossfadeLabel);
    crossfadeRow->addWidget(crossfadeSlider, 1);
    crossfadeRow->addWidget(crossfadeValue);
    playback->addLayout(crossfadeRow);

    // Starts empty; setOutputs() adds a box for each output here. Being last in the group, it can
    // grow and shrink without moving the rows above it.
    outputsLayout = new QVBoxLayout;
    playback->addLayout(outputsLayout);
    column->addWidget(playbackGroup);

    auto *connectionGroup = new QGroupBox(tr("Connection"), content);
    auto *connection = new QVBoxLayout(connectionGroup);
    // Above the form, not a row of it: the form counts a row across both of its columns
    // into the width of each, which would widen the page past a small screen.
    reconnectBox = touchCheckBox(tr("Reconnect automatically"), connectionGroup);
    connection->addWidget(reconnectBox);
    followChangesBox =
        touchCheckBox(tr("Save battery: follow the server's changes"), connectionGroup);
    connection->addWidget(followChangesBox);
    auto *form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    // Fields take the whole free width whatever the platform style's own default for forms is.
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // On a narrow screen, or with a language's longer words, a field goes below its label
    // instead of widening the page past the screen.
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    connection->addLayout(form);
    timeoutEdit = new QLineEdit(connectionGroup);
    timeoutEdit->setMinimumHeight(fingerHeightFor(timeoutEdit));
    // Room for any time-out from 0.1 to 60 and the cursor; narrower, the row wraps.
    timeoutEdit->setMinimumWidth(
        timeoutEdit->fontMetrics().horizontalAdvance(QStringLiteral("00.00")) + fingerHeight / 2);
    timeoutEdit->setPlaceholderText(tr("seconds, 0.1 to 60"));
    timeoutEdit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    auto *timeoutRow = new QHBoxLayout;
    timeoutRow->addWidget(timeoutEdit, 1);
    auto *secondsLabel = new FieldLabel(tr("seconds"), connectionGroup);
    secondsLabel->setBuddy(timeoutEdit);
    timeoutRow->addWidget(secondsLabel);
    auto *timeoutLabel = new FieldLabel(tr("Server time-out"), connectionGroup);
    timeoutLabel->setBuddy(timeoutEdit);
    form->addRow(timeoutLabel, timeoutRow);
    timeoutError = new QLabel(tr("Enter a number of seconds from 0.1 to 60."), connectionGroup);
    // The message spans both columns, so unwrapped it would widen the form as the boxes above
    // would.
    timeoutError->setWordWrap(true);
    timeoutError->hide();
    form->addRow(timeoutError);
    passwordEdit = new QLineEdit(connectionGroup);
    passwordEdit->setMinimumHeight(fingerHeightFor(passwordEdit));
    passwordEdit->setEchoMode(QLineEdit::Password);
    auto *passwordLabel = new FieldLabel(tr("Password"), connectionGroup);
    passwordLabel->setBuddy(passwordEdit);
    form->addRow(passwordLabel, passwordEdit);
    coverPortEdit = new QLineEdit(connectionGroup);
    coverPortEdit->setObjectName(QStringLiteral("coverWebPort"));
    coverPortEdit->setMinimumHeight(fingerHeightFor(coverPortEdit));
    // Text that is still on its way to a number can stand in the field, an empty one for example,
    // so coverWebPort() and accept() ask again whether the input is acceptable.
    coverPortEdit->setValidator(new QIntValidator(0, 65535, coverPortEdit));
    coverPortEdit->setPlaceholderText(tr("0 is off"));
    coverPortEdit->setInputMethodHints(Qt::ImhDigitsOnly);
    auto *coverPortLabel = new FieldLabel(tr("Cover web port"), connectionGroup);
    coverPortLabel->setBuddy(coverPortEdit);
    form->addRow(coverPortLabel, coverPortEdit);
    coverPortError = new QLabel(tr("Enter a port from 0 to 65535."), connectionGroup);
    coverPortError->setWordWrap(true);
    coverPortError->hide();
    form->addRow(coverPortError);
    lyricsUrlEdit = new QLineEdit(connectionGroup);
    lyricsUrlEdit->setObjectName(QStringLiteral("lyricsWebUrl"));
    lyricsUrlEdit->setMinimumHeight(fingerHeightFor(lyricsUrlEdit));
    lyricsUrlEdit->setPlaceholderText(tr("Empty is off"));
    lyricsUrlEdit->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase);
    auto *lyricsUrlLabel = new FieldLabel(tr("Lyrics web service"), connectionGroup);
    lyricsUrlLabel->setBuddy(lyricsUrlEdit);
    form->addRow(lyricsUrlLabel, lyricsUrlEdit);
    column->addWidget(connectionGroup);

    auto *streamGroup = new QGroupBox(tr("Listening"), content);
    auto *stream = new QVBoxLayout(streamGroup);
    auto *streamLabel = new FieldLabel(tr("Stream address"), streamGroup);
    streamEdit = new QLineEdit(streamGroup);
    streamEdit->setObjectName(QStringLiteral("streamAddress"));
    streamEdit->setMinimumHeight(fingerHeightFor(streamEdit));
    streamEdit->setPlaceholderText(tr("http://host:8000/"));
    streamEdit->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase);
    streamLabel->setBuddy(streamEdit);
    stream->addWidget(streamLabel);
    stream->addWidget(streamEdit);
    // Offered when the server names a stream of its own; a tap fills the field with it.
    streamSuggestion = new QPushButton(streamGroup);
    streamSuggestion->setMinimumHeight(fingerHeightFor(streamSuggestion));
    streamSuggestion->hide();
    // The address is read at the click, not when the connection is made, so a tap uses the one
    // last given to setStreamSuggestion(). It only fills the field; the caller still takes it from
    // there.
    connect(streamSuggestion, &QPushButton::clicked, this,
            [this] { streamEdit->setText(suggestedStream); });
    stream->addWidget(streamSuggestion);
    column->addWidget(streamGroup);

    auto *desktopGroup = new QGroupBox(tr("Desktop"), content);
    auto *desktop = new QVBoxLayout(desktopGroup);
    pauseOnSuspendBox = touchCheckBox(tr("Let the desktop pause the server"), desktopGroup);
    desktop->addWidget(pauseOnSuspendBox);
    column->addWidget(desktopGroup);

    auto *playlistGroup = new QGroupBox(tr("Playlist"), content);
    auto *playlist = new QVBoxLayout(playlistGroup);
    playlistDetailsBox = touchCheckBox(tr("Song details in the playlist"), playlistGroup);
    playlist->addWidget(playlistDetailsBox);
    column->addWidget(playlistGroup);
    // Takes up the spare height on a tall window, so the groups stay together at the top.
    column->addStretch(1);

    // Comes after the content has its layout, since a layout added to a scroll area's widget later
    // would leave it unseen. The scroll area owns the content from here on.
    scroll->setWidget(content);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(scroll);

    // One signal feeds another directly, so whatever changes the slider's value sends a request,
    // except in setVolume(), which blocks the slider's signals.
    connect(volumeSlider, SIGNAL(valueChanged(int)), this, SIGNAL(volumeRequested(int)));
    // What a change asked for shows over the page for a moment.
    feedback = new FeedbackOverlay(this);
    connect(volumeSlider, SIGNAL(valueChanged(int)), feedback, SLOT(showVolume(int)));
    connect(repeatBox, SIGNAL(clicked(bool)), feedback, SLOT(showRepeat(bool)));
    connect(randomBox, SIGNAL(clicked(bool)), feedback, SLOT(showRandom(bool)));
    connect(volumeSlider, SIGNAL(valueChanged(int)), this, SLOT(showVolumeValue(int)));
    // With tracking off, valueChanged() waits for the release; this keeps the number following the
    // finger meanwhile. Dragging from 30 to 60 counts up on the label but requests 60 alone.
    connect(volumeSlider, SIGNAL(sliderMoved(int)), this, SLOT(showVolumeValue(int)));
    // clicked() comes from the user alone; the setters below change the boxes silently.
    connect(repeatBox, SIGNAL(clicked(bool)), this, SIGNAL(repeatRequested(bool)));
    connect(randomBox, SIGNAL(clicked(bool)), this, SIGNAL(randomRequested(bool)));
    connect(consumeBox, SIGNAL(clicked(bool)), this, SIGNAL(consumeRequested(bool)));
    connect(singleBox, SIGNAL(clicked(bool)), this, SIGNAL(singleRequested(bool)));
    // Goes through a slot rather than straight to the signal, because the label has to be written
    // as well.
    connect(crossfadeSlider, SIGNAL(valueChanged(int)), this, SLOT(crossfadeEdited()));
    connect(crossfadeSlider, SIGNAL(sliderMoved(int)), this, SLOT(showCrossfadeValue(int)));
    // textEdited() comes from typing and not from setText(), so the message goes away once the
    // user starts to correct the field.
    connect(timeoutEdit, SIGNAL(textEdited(QString)), timeoutError, SLOT(hide()));
    connect(coverPortEdit, SIGNAL(textEdited(QString)), coverPortError, SLOT(hide()));
}

// A box the server's status sets without a signal, and that hides when the server names no
// such mode.
static void showMode(QCheckBox *box, int value)
{
    // Three cases: -1 hides the box and unchecks it, 0 shows it unchecked, 1 or 2 shows it
    // checked.
    box->setVisible(value >= 0);
    // The earlier blocking state is kept and put back, so a caller that had already blocked the
    // box finds it still blocked.
    const bool blocked = box->blockSignals(true);
    box->setChecked(value > 0);
    box->blockSignals(blocked);
}

// Takes a number and not a bool, because a value below 0 has to say that the mode does not exist.
void OptionsDialog::setConsume(int on)
{
    showMode(consumeBox, on);
}

void OptionsDialog::setSingle(int mode)
{
    showMode(singleBox, mode);
}

// Shows the server's crossfade, or hides the whole row for a value below 0. The visibility is
// updated even during a drag; only the value waits.
void OptionsDialog::setCrossfade(int seconds)
{
    crossfadeLabel->setVisible(seconds >= 0);
    crossfadeSlider->setVisible(seconds >= 0);
    crossfadeValue->setVisible(seconds >= 0);
    // The finger on the slider wins over the server until it lifts.
    if (seconds < 0 || crossfadeSlider->isSliderDown())
        return;
    const bool blocked = crossfadeSlider->blockSignals(true);
    crossfadeSlider->setValue(seconds);
    crossfadeSlider->blockSignals(blocked);
    // The blocked signals do not reach the label, so it is written here. It gets the server's
    // number, not the slider's: for 30 the slider stops at its end, 20, and the label reads "30
    // s".
    showCrossfadeValue(seconds);
}

void OptionsDialog::showCrossfadeValue(int seconds)
{
    crossfadeValue->setText(tr("%1 s").arg(seconds));
}

// Runs when the slider's value changes by the user's hand. A key press or a tap need not pass
// through sliderMoved(), so the label is written here too before the request goes out.
void OptionsDialog::crossfadeEdited()
{
    showCrossfadeValue(crossfadeSlider->value());
    emit crossfadeRequested(crossfadeSlider->value());
}

void OptionsDialog::setFollowChanges(bool on)
{
    followChangesBox->setChecked(on);
}

bool OptionsDialog::followChanges() const
{
    return followChangesBox->isChecked();
}

void OptionsDialog::setLyricsWebUrl(const QString &url)
{
    lyricsUrlEdit->setText(url);
}

// Spaces around a pasted address are dropped, and a field of nothing but spaces counts as empty,
// which means off.
QString OptionsDialog::lyricsWebUrl() const
{
    return lyricsUrlEdit->text().trimmed();
}

// Makes a check box tall enough for a finger. The parent owns it, but the caller must still put it
// into a layout. The constructor uses it for the fixed boxes and setOutputs() for those that come
// and go.
QCheckBox *OptionsDialog::touchCheckBox(const QString &text, QWidget *parent)
{
    auto *box = new FingerCheckBox(text, parent);
    box->setMinimumHeight(fingerHeightFor(box));
    return box;
}

// Shows the server's volume, or hides label, slider and number together when it is below 0. A
// hidden slider keeps its last value.
void OptionsDialog::setVolume(int volume)
{
    const bool shown = volume >= 0;
    volumeLabel->setVisible(shown);
    volumeSlider->setVisible(shown);
    volumeValue->setVisible(shown);
    // The finger on the slider wins over the server until it lifts.
    if (!shown || volumeSlider->isSliderDown())
        return;
    // Without the block, setValue() would emit valueChanged(), which would send the server's own
    // volume back as a request and flash the feedback sign.
    const bool blocked = volumeSlider->blockSignals(true);
    volumeSlider->setValue(volume);
    volumeSlider->blockSignals(blocked);
    showVolumeValue(volume);
}

// Asks isHidden() and not isVisible(): no child counts as visible while the dialog is closed, but
// the answer must still follow the last setVolume().
bool OptionsDialog::volumeShown() const
{
    return !volumeSlider->isHidden();
}

void OptionsDialog::showVolumeValue(int volume)
{
    volumeValue->setText(QString::number(volume));
}

void OptionsDialog::setRepeat(bool on)
{
    repeatBox->setChecked(on);
}

void OptionsDialog::setRandom(bool on)
{
    randomBox->setChecked(on);
}

// Shows the server's outputs as check boxes, rebuilding them only when the number, order, ids or
// names differ from the last call. If output 1 merely goes from on to off, its box stays and is
// unchecked.
void OptionsDialog::setOutputs(const QList<Output> &outputs)
{
    bool sameOutputs = outputs.size() == shownOutputs.size();
    for (int i = 0; sameOutputs && i < outputs.size(); i++)
        sameOutputs =
            outputs[i].id == shownOutputs[i].id && outputs[i].name == shownOutputs[i].name;
    // The boxes stay while the server reports the same outputs, so a tick that only changes
    // their state neither moves the focus nor rebuilds the dialog.
    if (!sameOutputs) {
        // Deleting a box also takes it out of the layout. The list is then cleared, so that the
        // new boxes start at index 0 and match the outputs by position.
        qDeleteAll(outputBoxes);
        outputBoxes.clear();
        for (const Output &output : outputs) {
            QCheckBox *box = touchCheckBox(output.name, playbackGroup);
            // The box carries its output's id, since one slot serves them all and clicked() brings
            // only the checked state.
            box->setProperty("outputId", output.id);
            connect(box, SIGNAL(clicked(bool)), this, SLOT(outputClicked(bool)));
            outputsLayout->addWidget(box);
            outputBoxes.append(box);
        }
    }
    // Either way there is now one box for each output in the same order, so the index fits both
    // lists. setChecked() does not emit clicked(), so no request is sent.
    for (int i = 0; i < outputs.size(); i++)
        outputBoxes[i]->setChecked(outputs[i].enabled);
    // Kept for the comparison in the next call, which ignores the enabled state.
    shownOutputs = outputs;
}

// Finds the box through sender(), so it works only as a slot; called directly there is no sender
// and nothing is emitted.
void OptionsDialog::outputClicked(bool checked)
{
    if (QObject *box = sender())
        emit outputRequested(box->property("outputId").toInt(), checked);
}

// Disabling the group disables its children, including output boxes that setOutputs() adds later.
void OptionsDialog::setPlaybackEnabled(bool enabled)
{
    playbackGroup->setEnabled(enabled);
}

void OptionsDialog::setReconnect(bool on)
{
    reconnectBox->setChecked(on);
}

bool OptionsDialog::reconnect() const
{
    return reconnectBox->isChecked();
}

void OptionsDialog::setTimeoutText(const QString &text)
{
    timeoutEdit->setText(text);
}

QString OptionsDialog::timeoutText() const
{
    return timeoutEdit->text().trimmed();
}

void OptionsDialog::setPassword(const QString &password)
{
    passwordEdit->setText(password);
}

// Returned exactly as typed, unlike the time-out and the addresses, because a space can be part of
// a password.
QString OptionsDialog::password() const
{
    return passwordEdit->text();
}

// The check is given the trimmed text, at each accept(). An empty function turns the check off.
void OptionsDialog::setTimeoutCheck(std::function<bool(const QString &)> check)
{
    timeoutCheck = std::move(check);
}

void OptionsDialog::setCoverWebPort(int port)
{
    coverPortEdit->setText(QString::number(port));
}

// Gives -1 while the field holds no port, such as when it is empty. After a successful accept()
// the result is from 0 to 65535.
int OptionsDialog::coverWebPort() const
{
    return coverPortEdit->hasAcceptableInput() ? coverPortEdit->text().toInt() : -1;
}

void OptionsDialog::setStreamAddress(const QString &address)
{
    streamEdit->setText(address);
}

QString OptionsDialog::streamAddress() const
{
    return streamEdit->text().trimmed();
}

// Leaves the address field untouched. The address is kept apart from the button's text, which
// wraps it in translated words.
void OptionsDialog::setStreamSuggestion(const QString &address)
{
    suggestedStream = address;
    streamSuggestion->setText(tr("Use %1").arg(address));
    streamSuggestion->setVisible(!address.isEmpty());
}

void OptionsDialog::setPauseOnSuspend(bool on)
{
    pauseOnSuspendBox->setChecked(on);
}

bool OptionsDialog::pauseOnSuspend() const
{
    return pauseOnSuspendBox->isChecked();
}

// Does not show the dialog itself: call it before showing, as showEvent() does the scrolling. The
// flag stays set, so later showings of the same dialog go to the password as well.
void OptionsDialog::openAtPassword()
{
    atPassword = true;
    passwordEdit->setFocus();
}

void OptionsDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!atPassword)
        return;
    // After the window has taken the screen's size and laid its page out.
    QTimer::singleShot(0, this, [this] {
        // Applies any pending layout now; otherwise the scrolling could aim at a position the
        // field is about to leave.
        scroll->widget()->layout()->activate();
        scroll->ensureWidgetVisible(passwordEdit);
        passwordEdit->setFocus();
    });
}

void OptionsDialog::setPlaylistDetails(bool on)
{
    playlistDetailsBox->setChecked(on);
}

bool OptionsDialog::playlistDetails() const
{
    return playlistDetailsBox->isChecked();
}

// Checks the time-out first and the port second, and stops at the first that fails, so with both
// wrong only the time-out is pointed out at this attempt. The dialog closes with the accepted
// result only when both pass.
void OptionsDialog::accept()
{
    if (timeoutCheck && !timeoutCheck(timeoutText())) {
        timeoutError->show();
        timeoutEdit->setFocus();
        // With the whole text selected, the next key typed replaces it.
        timeoutEdit->selectAll();
        return;
    }
    // An empty field fails too; turning the port off takes an explicit 0.
    if (!coverPortEdit->hasAcceptableInput()) {
        coverPortError->show();
        coverPortEdit->setFocus();
        coverPortEdit->selectAll();
        return;
    }
    QDialog::accept();
}
