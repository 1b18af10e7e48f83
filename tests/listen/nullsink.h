// A sound card of the test's own: a PulseAudio server with a null sink in a private runtime
// folder, and what plays into it.
#ifndef KORVO_TESTS_LISTEN_NULLSINK_H
#define KORVO_TESTS_LISTEN_NULLSINK_H

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <unistd.h>

class NullSink
{
public:
    NullSink() = default;
    NullSink(const NullSink &) = delete;
    NullSink &operator=(const NullSink &) = delete;
    ~NullSink()
    {
        daemon.kill();
        daemon.waitForFinished(5000);
    }

    // Starts the server and points this process's sound at it; false when it would not start.
    // Call it before anything of Qt Multimedia is made.
    bool start()
    {
        if (!runtime.isValid())
            return false;
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("HOME"), runtime.path());
        env.remove(QStringLiteral("PULSE_SERVER"));
        daemon.setProcessEnvironment(env);
        daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        daemon.start(QStringLiteral("pulseaudio"),
                     {QStringLiteral("--daemonize=no"), QStringLiteral("-n"),
                      QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disallow-exit"),
                      QStringLiteral("--load=module-null-sink sink_name=korvo_test"),
                      QStringLiteral("--load=module-native-protocol-unix")});
        if (!daemon.waitForStarted(10000))
            return false;
        server = QStringLiteral("unix:%1/pulse/native").arg(runtime.path());
        qputenv("PULSE_SERVER", server.toUtf8());
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 15000) {
            if (pactl({QStringLiteral("info")}).contains("korvo_test"))
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    // The streams of this process that play into the sink, not paused.
    int playingStreams() const
    {
        const QByteArray list = pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")});
        const QByteArray pid = "application.process.id = \"" + QByteArray::number(getpid()) + "\"";
        int count = 0;
        for (const QByteArray &input : list.split('#')) {
            if (input.contains(pid) && input.contains("Corked: no"))
                count++;
        }
        return count;
    }

private:
    QByteArray pactl(const QStringList &arguments) const
    {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_SERVER"), server);
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral("pactl"), arguments);
        if (!tool.waitForFinished(10000))
            return QByteArray();
        return tool.readAllStandardOutput();
    }

    QTemporaryDir runtime;
    QProcess daemon;
    QString server;
};

#endif
