// What a snapshot shows as the Player interface's properties, without a bus.
#include <QDBusObjectPath>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

#include "mpris/mprisproperties.h"
#include "tests/mpris/playingsnapshot.h"

namespace
{

// A file as the server names it and the URI expected for it.
struct UrlCase {
    const char *file;
    const char *url;
};

// GoogleTest finds this through the argument's type and prints the file's name in place of the raw
// bytes of the struct.
void PrintTo(const UrlCase &c, std::ostream *out)
{
    *out << c.file;
}

class MetadataUrl : public ::testing::TestWithParam<UrlCase>
{
};

TEST_P(MetadataUrl, IsAUriWhateverTheServerNamesTheFile)
{
    // Only the file differs from the common snapshot, so the other metadata cannot influence the
    // result.
    MprisSnapshot snapshot = playing();
    snapshot.file = QString::fromUtf8(GetParam().file);
    const QVariantMap metadata = MprisProperties::of(snapshot).metadata;
    EXPECT_EQ(metadata.value(QStringLiteral("xesam:url")).toString().toStdString(), GetParam().url);
}

// In a path the characters with a meaning in URIs are encoded: the space becomes %20, "#" %23 and
// "?" %3F, and "Å" becomes its two UTF-8 bytes, %C3%85. Names that already begin with a scheme
// pass unchanged, so the "?" of the stream's query stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Files, MetadataUrl,
    ::testing::Values(UrlCase{"Anna/Arias/01 Aria #1.flac", "Anna/Arias/01%20Aria%20%231.flac"},
                      UrlCase{"Chor/Å?.ogg", "Chor/%C3%85%3F.ogg"},
                      UrlCase{"http://radio.example/stream?x=1", "http://radio.example/stream?x=1"},
                      UrlCase{"local:track:Anna/01.flac", "local:track:Anna/01.flac"}));

TEST(MetadataTest, NamesTheSongAndItsCoverInTheTypesShellsRead)
{
    MprisSnapshot snapshot = playing();
    snapshot.artPath = QStringLiteral("/home/u/.cache/korvo/covers/a b#.png");
    const QVariantMap metadata = MprisProperties::of(snapshot).metadata;
    // The id must have the D-Bus type object path and not text; with any other type value() would
    // give an empty path here.
    EXPECT_EQ(metadata.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path(),
              QStringLiteral("/org/lumeth/korvo/track/7"));
    // The type is checked apart from the number, as toLongLong() would convert a smaller integer
    // just as well. The number is in microseconds: 245 s gives 245000000.
    EXPECT_EQ(metadata.value(QStringLiteral("mpris:length")).metaType(),
              QMetaType::fromType<qlonglong>());
    EXPECT_EQ(metadata.value(QStringLiteral("mpris:length")).toLongLong(), 245000000LL);
    EXPECT_EQ(metadata.value(QStringLiteral("xesam:artist")).toStringList(),
              QStringList{QStringLiteral("Anna")});
    EXPECT_EQ(metadata.value(QStringLiteral("xesam:album")).toString(), QStringLiteral("Arias"));
    // The local path becomes a file URL. Left bare, the "#" would start a fragment and cut the
    // file's name short.
    EXPECT_EQ(metadata.value(QStringLiteral("mpris:artUrl")).toString(),
              QStringLiteral("file:///home/u/.cache/korvo/covers/a%20b%23.png"));
}

TEST(MetadataTest, LeavesOutWhatTheSongDoesNotHave)
{
    MprisSnapshot snapshot = playing();
    snapshot.title.clear();
    snapshot.artist.clear();
    snapshot.album.clear();
    // A length of 0 stands for an unknown one, as a stream has, and is left out and not shown as
    // zero.
    snapshot.length = 0;
    const QVariantMap metadata = MprisProperties::of(snapshot).metadata;
    // A QVariantMap keeps its keys sorted, so the whole list can be compared in one go.
    EXPECT_EQ(QStringList(metadata.keys()),
              (QStringList{QStringLiteral("mpris:trackid"), QStringLiteral("xesam:title"),
                           QStringLiteral("xesam:url")}));
    // A lock screen shows the title first, so an untagged song is named by its file.
    EXPECT_EQ(metadata.value(QStringLiteral("xesam:title")).toString(),
              QStringLiteral("01 Aria.flac"));
}

TEST(MetadataTest, WithoutACurrentSongOrConnectionHoldsOnlyTheNoTrackId)
{
    MprisSnapshot none = playing();
    // All else stays filled in, both here and in the disconnected snapshot, so it is the id or the
    // connection alone that empties the metadata.
    none.songId = -1;
    MprisSnapshot disconnected = playing();
    disconnected.connected = false;
    for (const MprisSnapshot &snapshot : {none, disconnected}) {
        const QVariantMap metadata = MprisProperties::of(snapshot).metadata;
        EXPECT_EQ(metadata.size(), 1);
        EXPECT_EQ(metadata.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path(),
                  QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
    }
}

// One situation of the player and what its controls must say. Play and pause are expected to go
// together, as are next and previous, so one flag stands for each pair.
struct StateCase {
    const char *name;
    bool connected;
    MprisSnapshot::State state;
    // In seconds; 0 is a stream without a known length.
    int length;
    const char *status;
    bool canPlayPause, canStep, canSeek;
};

void PrintTo(const StateCase &c, std::ostream *out)
{
    *out << c.name;
}

class PlayState : public ::testing::TestWithParam<StateCase>
{
};

TEST_P(PlayState, SaysWhatTheControlsCanDo)
{
    const StateCase &c = GetParam();
    MprisSnapshot snapshot = playing();
    snapshot.connected = c.connected;
    snapshot.state = c.state;
    snapshot.length = c.length;
    const MprisProperties properties = MprisProperties::of(snapshot);
    EXPECT_EQ(properties.playbackStatus.toStdString(), c.status);
    EXPECT_EQ(properties.canPlay, c.canPlayPause);
    EXPECT_EQ(properties.canPause, c.canPlayPause);
    EXPECT_EQ(properties.canGoNext, c.canStep);
    EXPECT_EQ(properties.canGoPrevious, c.canStep);
    EXPECT_EQ(properties.canSeek, c.canSeek);
}

using S = MprisSnapshot::State;
// Stopped can still play but neither step nor seek, and a stream can step but not seek. The
// disconnected case keeps the state Playing on purpose: the lost connection must win and show
// Stopped.
INSTANTIATE_TEST_SUITE_P(
    States, PlayState,
    ::testing::Values(StateCase{"playing", true, S::Playing, 245, "Playing", true, true, true},
                      StateCase{"paused", true, S::Paused, 245, "Paused", true, true, true},
                      StateCase{"stopped", true, S::Stopped, 245, "Stopped", true, false, false},
                      StateCase{"stream", true, S::Playing, 0, "Playing", true, true, false},
                      StateCase{"disconnected", false, S::Playing, 245, "Stopped", false, false,
                                false}),
    [](const ::testing::TestParamInfo<StateCase> &info) { return std::string(info.param.name); });

TEST(VolumeTest, MapsPercentToTheUnitRangeAndNoMixerToFull)
{
    // The percentage is divided by 100, so 55 gives 0.55. A volume of -1 means the server has no
    // mixer, and is shown as full and not as silence.
    MprisSnapshot snapshot = playing();
    for (const auto &[percent, volume] :
         std::vector<std::pair<int, double>>{{0, 0.0}, {55, 0.55}, {100, 1.0}, {-1, 1.0}}) {
        snapshot.volume = percent;
        EXPECT_DOUBLE_EQ(MprisProperties::of(snapshot).volume, volume) << percent;
    }
}

} // namespace
