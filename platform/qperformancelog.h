// The start-up performance log: milestones go to a debug channel, never to standard output.
#ifndef KORVO_PLATFORM_QPERFORMANCELOG_H
#define KORVO_PLATFORM_QPERFORMANCELOG_H

#include <QString>

class QPerformanceLog
{
public:
    explicit QPerformanceLog(const QString &tag);
    ~QPerformanceLog();
    QPerformanceLog &operator<<(const QString &text);

private:
    QString tag;
    QString text;
};

#endif
