// Servers found on the network: a private system bus, avahi-daemon on the loopback interface
// and avahi-publish-service announcing the fake server, in a network and mount namespace of
// the test's own (ctest runs this program under unshare), so that nothing is announced
// beyond it and the host name Avahi gives resolves to the loopback.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <unistd.h>

#include "controller/servers/serverbrowser.h"
#include "controller/servers/serversflow.h"
#include "tests/app/mainwidget_fixture.h"
#include "views/serverlistdialog.h"
#include "views/serverswitcher.h"

namespace
{

const char hostName[] = "korvotest";

// True when the program runs in a mount namespace other than the first process's: only then
// may it change the loopback interface and lay a hosts file of its own over /etc/hosts.
bool inPrivateNamespace()
{
    const QString own = QFile::symLinkTarget(QStringLiteral("/proc/self/ns/mnt"));
    const QString first = QFile::symLinkTarget(QStringLiteral("/proc/1/ns/mnt"));
    return !own.isEmpty() && own != first;
}

bool run(const QString &command)
{
    return system(command.toLocal8Bit().constData()) == 0;
}

// A process that the test started, ended when it goes, whatever the test's outcome.
class Peer
{
public:
    ~Peer() { stop(); }
    // The program's output goes to `log`, where output() reads it.
    bool start(const QString &program, const QStringList &arguments, const QString &log)
    {
        logName = log;
        process.setProgram(program);
        process.setArguments(arguments);
        process.setStandardOutputFile(log);
        process.setStandardErrorFile(log, QIODevice::Append);
        process.start();
        return process.waitForStarted(5000);
    }
    void stop()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(5000))
            process.kill();
        process.waitForFinished(5000);
    }
    QString output() const
    {
        QFile log(logName);
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }
    QProcess process;

private:
    QString logName;
};

class AvahiTest : public MainWidgetTest
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(inPrivateNamespace()) << "run this program under unshare -n -m";
        // The loopback interface of the namespace, multicast on for mDNS; and the host name
        // that Avahi announces, on the loopback for the system's resolver.
        ASSERT_TRUE(run("ip link set lo up && ip link set lo multicast on"));
        ASSERT_TRUE(dir.isValid());
        QFile hosts(dir.filePath("hosts"));
        ASSERT_TRUE(hosts.open(QIODevice::WriteOnly));
        hosts.write(QByteArray("127.0.0.1 localhost\n::1 localhost\n127.0.0.1 ") + hostName +
                    ".local\n");
        hosts.close();
        ASSERT_TRUE(run("mount --bind " + hosts.fileName() + " /etc/hosts"));
        // The daemon's pid file and socket stay in the namespace too.
        if (QDir(QStringLiteral("/run/avahi-daemon")).exists()) {
            ASSERT_TRUE(run("mount -t tmpfs tmpfs /run/avahi-daemon"));
        }

        QFile bus(dir.filePath("bus.conf"));
        ASSERT_TRUE(bus.open(QIODevice::WriteOnly));
        bus.write(
            R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
)");
        bus.close();
        busDaemon = new Peer;
        ASSERT_TRUE(busDaemon->start(
            "dbus-daemon",
            {"--config-file=" + bus.fileName(), "--nofork", "--nopidfile", "--print-address=1"},
            dir.filePath("bus.log")));
        ASSERT_TRUE(runUntil([] { return busDaemon->output().contains('\n'); }, 5000));
        const QString address = busDaemon->output().section('\n', 0, 0).trimmed();
        ASSERT_FALSE(address.isEmpty());
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", address.toUtf8());

        QFile config(dir.filePath("avahi-daemon.conf"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(QByteArray("[server]\nhost-name=") + hostName +
                     "\ndomain-name=local\nuse-ipv4=yes\nuse-ipv6=yes\nallow-interfaces=lo\n"
                     "enable-dbus=yes\nratelimit-interval-usec=0\n[wide-area]\n"
                     "enable-wide-area=no\n[publish]\npublish-hinfo=no\n"
                     "publish-workstation=no\n");
        config.close();
        avahi = new Peer;
        ASSERT_TRUE(avahi->start("avahi-daemon",
                                 {"-f", config.fileName(), "--no-drop-root", "--no-chroot",
                                  "--no-rlimits", "--no-proc-title"},
                                 dir.filePath("avahi.log")))
            << "avahi-daemon is missing: scripts/setup.sh test installs it";
        ensureTestApplication();
        QDBusConnection system = QDBusConnection::systemBus();
        ASSERT_TRUE(system.isConnected());
        ASSERT_TRUE(runUntil(
            [&] {
                return avahi->output().contains("Server startup complete") &&
                       system.interface()->isServiceRegistered("org.freedesktop.Avahi");
            },
            15000))
            << avahi->output().toStdString() << avahi->process.state();
    }

    static void TearDownTestSuite()
    {
        delete avahi;
        avahi = nullptr;
        delete busDaemon;
        busDaemon = nullptr;
    }

    // Announces a server as avahi-publish-service does; false when it was not established.
    bool publish(Peer &publisher, const QString &name, int port)
    {
        return publisher.start("avahi-publish-service", {name, "_mpd._tcp", QString::number(port)},
                               dir.filePath(name + ".log")) &&
               runUntil([&] { return publisher.output().contains("Established"); }, 10000);
    }

    int rowsNamed(const QString &name) const
    {
        ServerListDialog *dialog = widget->servers()->listDialog();
        return dialog == nullptr ? 0 : dialog->list->findItems(name, Qt::MatchExactly).size();
    }

    static QTemporaryDir dir;
    static Peer *busDaemon;
    static Peer *avahi;
};

QTemporaryDir AvahiTest::dir;
Peer *AvahiTest::busDaemon = nullptr;
Peer *AvahiTest::avahi = nullptr;

TEST_F(AvahiTest, APublishedServerShowsWithinThreeSecondsOnceAndConnectsInOneTap)
{
    FakeServer livingRoom;
    livingRoom.setAnswer("status", statusAnswer("play", 0, 10, 200, 3));
    livingRoom.setAnswer("currentsong", currentSongAnswer({"l.mp3", "Living song", "A", "B"}));
    livingRoom.greet().serveTable();
    livingRoom.start();
    // The current server is another one, which answers too.
    startTableServer();
    createAndConnect();
    ASSERT_TRUE(isConnected());

    widget->servers()->switcher()->click();
    ServerListDialog *dialog = widget->servers()->listDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(runUntil([&] { return widget->servers()->browser()->isBrowsing(); }, 5000));
    EXPECT_EQ(rowsNamed("No servers found on the network"), 1);

    Peer publisher;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(publish(publisher, "Living room", livingRoom.port()));
    ASSERT_TRUE(runUntil([&] { return rowsNamed("Living room") > 0; }, 10000));
    RecordProperty("foundMs", static_cast<int>(clock.elapsed()));
    EXPECT_LT(clock.elapsed(), 3000);
    // Announced on IPv4 and IPv6, it is one server; its second line is the resolved host.
    QTest::qWait(500);
    ASSERT_EQ(rowsNamed("Living room"), 1);
    EXPECT_EQ(rowsNamed("No servers found on the network"), 0);
    QListWidgetItem *row = dialog->list->findItems("Living room", Qt::MatchExactly).first();
    EXPECT_EQ(row->data(Qt::UserRole + 1).toString(),
              QStringLiteral("%1.local:%2").arg(hostName).arg(livingRoom.port()));

    // A second one, withdrawn: it goes from the list.
    {
        Peer attic;
        ASSERT_TRUE(publish(attic, "Attic", 6699));
        ASSERT_TRUE(runUntil([&] { return rowsNamed("Attic") == 1; }, 10000));
    }
    EXPECT_TRUE(runUntil([&] { return rowsNamed("Attic") == 0; }, 10000));
    EXPECT_EQ(rowsNamed("Living room"), 1);

    // One tap connects to it, and saves it under its host name.
    output.start();
    emit dialog->list->itemActivated(
        dialog->list->findItems("Living room", Qt::MatchExactly).first());
    ASSERT_TRUE(runUntil([&] { return livingRoom.receivedLines().size() >= 3; }, 5000));
    settle();
    EXPECT_EQ(output.stopLines(),
              (std::vector<std::string>{"Disconnect()", "Connected==0", "Trying to connect...",
                                        "Connect()", "Connected==1"}));
    EXPECT_EQ(livingRoom.receivedLines().front(), "status");
    EXPECT_TRUE(isConnected());
    EXPECT_EQ(widget->servers()->current().name, QStringLiteral("Living room"));
    EXPECT_EQ(widget->servers()->current().host, QStringLiteral("%1.local").arg(hostName));
    EXPECT_EQ(QSettings().value("Host/hostname").toString(),
              QStringLiteral("%1.local").arg(hostName));
    EXPECT_EQ(widget->servers()->list().size(), 2);
}

} // namespace
