#include "platform/qperformancelog.h"

#include <QElapsedTimer>
#include <QLoggingCategory>

// Off unless enabled, e.g. QT_LOGGING_RULES="korvo.performance.debug=true".
Q_LOGGING_CATEGORY(korvoPerformance, "korvo.performance", QtWarningMsg)

// Milestones are timed from the first record of the process.
static qint64 elapsedMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

QPerformanceLog::QPerformanceLog(const QString &tag) : tag(tag)
{
    elapsedMs();
}

QPerformanceLog::~QPerformanceLog()
{
    qCDebug(korvoPerformance).noquote()
        << QStringLiteral("%1 : %2 : %3").arg(elapsedMs(), 6).arg(tag, text);
}

QPerformanceLog &QPerformanceLog::operator<<(const QString &text)
{
    this->text += text;
    return *this;
}
