// The application table and this program's one entry, registered before main runs.
#include "app/apptable.h"

#include "controller/window/mainwidget.h"

QMap<QString, WidgetFactory> &applicationTable()
{
    static QMap<QString, WidgetFactory> table;
    return table;
}

WidgetFactory registerApplication(const char *name, WidgetFactory factory)
{
    applicationTable().insert(QString::fromLatin1(name), factory);
    return factory;
}

QWidget *createMainWidget(QWidget *parent, Qt::WindowFlags flags)
{
    return new MainWidget(parent, flags);
}

WidgetFactory findApplication(const QMap<QString, WidgetFactory> &table, const QString &name)
{
    auto found = table.constFind(name);
    if (found != table.constEnd())
        return found.value();
    if (!table.isEmpty())
        return table.constBegin().value();
    return nullptr;
}

QString executableName(const char *path)
{
    if (path == nullptr)
        return QString();
    const QString whole = QString::fromLocal8Bit(path);
    return whole.mid(whole.lastIndexOf('/') + 1);
}

// Lives in the same file as applicationTable(), which main uses, so that linking the
// static library always brings this registration along.
[[maybe_unused]] static int korvoRegistration = (registerApplication("korvo", createMainWidget), 0);
