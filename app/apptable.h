// The process-wide table that maps application names to the constructors of their main widgets.
#ifndef KORVO_APP_APPTABLE_H
#define KORVO_APP_APPTABLE_H

#include <QMap>
#include <QString>
#include <Qt>

class QWidget;

// Makes a new top-level widget; the caller owns it.
typedef QWidget *(*WidgetFactory)(QWidget *parent, Qt::WindowFlags flags);

// Created empty on first use; entries are ordered by name.
QMap<QString, WidgetFactory> &applicationTable();

// Enters (or replaces) the factory for the name and returns it.
WidgetFactory registerApplication(const char *name, WidgetFactory factory);

// The factory registered for "korvo".
QWidget *createMainWidget(QWidget *parent, Qt::WindowFlags flags);

// The factory for a program started under `name`: its own entry, otherwise the first entry in
// name order, so a copy or link under another name still gets a main widget; null when the
// table is empty.
WidgetFactory findApplication(const QMap<QString, WidgetFactory> &table, const QString &name);

// The program's name: the path with everything up to its last "/" removed.
QString executableName(const char *path);

#endif
