/*
 * Feeds an answer's items one by one to the protocol's C builders and keeps or hands on what they
 * yield. For entities and outputs, finish() must follow the last add(), as it fetches the one
 * still being built. The destructors release the builders and the status record.
 */
#include "controller/state/answers.h"

#include <cstdlib>

StatusAnswer::StatusAnswer() : record(mpdCreateStatus()) {}

StatusAnswer::~StatusAnswer()
{
    mpdReleaseStatus(record);
}

void StatusAnswer::add(const MpdItem &item)
{
    if (item.kind != MpdItemPair) {
        stopped = true;
        return;
    }
    if (!stopped)
        mpdStatusTakePair(record, item.key, item.value);
}

QByteArray StatusAnswer::finish() const
{
    return QByteArray(mpdStatusProblem(record));
}

MpdStatus StatusAnswer::status() const
{
    MpdStatus copy = *record;
    // The struct copy is shallow: the pointer would still lead to the text of a record that the
    // destructor releases.
    copy.error = nullptr;
    return copy;
}

EntityAnswer::EntityAnswer(Take take) : take(std::move(take)), builder(mpdEntityBuilderNew()) {}

EntityAnswer::~EntityAnswer()
{
    mpdEntityBuilderFree(builder);
}

void EntityAnswer::add(const MpdItem &item)
{
    if (take == nullptr)
        return;
    if (MpdEntity *finished = mpdEntityBuilderItem(builder, &item))
        take(finished);
}

QByteArray EntityAnswer::finish()
{
    MpdEntity *last = mpdEntityBuilderEnd(builder);
    // After drop() there is no receiver to own the entry, so it is released here.
    if (last != nullptr && take != nullptr)
        take(last);
    else
        mpdReleaseEntity(last);
    return QByteArray(mpdEntityBuilderErrorText(builder));
}

void EntityAnswer::drop()
{
    take = nullptr;
    mpdReleaseEntity(mpdEntityBuilderEnd(builder));
}

ValueAnswer::ValueAnswer(const char *key) : key(key)
{
    // Plain `key` would name the parameter, whose text may be gone before the first add().
    mpdValuePickerInit(&picker, this->key.constData());
}

void ValueAnswer::add(const MpdItem &item)
{
    if (char *value = mpdValuePickerItem(&picker, &item)) {
        values.append(QByteArray(value));
        free(value);
    }
}

OutputAnswer::OutputAnswer() : builder(mpdOutputBuilderNew()) {}

OutputAnswer::~OutputAnswer()
{
    mpdOutputBuilderFree(builder);
}

void OutputAnswer::add(const MpdItem &item)
{
    keep(mpdOutputBuilderItem(builder, &item));
}

void OutputAnswer::finish()
{
    keep(mpdOutputBuilderEnd(builder));
}

void OutputAnswer::keep(MpdOutput *output)
{
    if (output == nullptr)
        return;
    // The strings are copied before the release below; a null plugin becomes an empty array.
    outputs.append({output->id, QByteArray(output->name), output->enabled != 0,
                    QByteArray(output->plugin)});
    mpdReleaseOutput(output);
}
