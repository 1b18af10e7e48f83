// A test of the queue's edits on a panel of its own: the entry menu attached to the edits,
// and the rows filled from a queue model that a fake requester answers for.
#ifndef KORVO_TESTS_QUEUE_QUEUEEDITS_FIXTURE_H
#define KORVO_TESTS_QUEUE_QUEUEEDITS_FIXTURE_H

#include <gtest/gtest.h>

#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "controller/queue/queueedits.h"
#include "controller/queue/queuerows.h"
#include "tests/support/fakerequester.h"
#include "tests/support/queuemodel.h"
#include "views/generalui.h"
#include "views/playlistmenu.h"

class QueueEditsFixture : public ::testing::Test
{
protected:
    explicit QueueEditsFixture(int songs) : model(songs) {}

    void SetUp() override
    {
        main.server = [this](const std::string &lines) { return model.answer(lines); };
        window.reset(new QWidget);
        auto *layout = new QVBoxLayout(window.get());
        panel = new GeneralUI(window.get());
        layout->addWidget(panel);
        list = panel->playlistView;
        prepareList();
        menu = new PlaylistMenu(list);
        edits.attachMenu(menu);
        attachMore();
        rebuild();
        window->resize(480, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override { menu->menu()->hide(); }

    // What the list needs before the menu watches it.
    virtual void prepareList() {}
    // What the edits need besides the menu.
    virtual void attachMore() {}
    // What the whole read does after a change.
    virtual void rebuild() { fillRows(); }

    // The list and the record anew from the model.
    void fillRows()
    {
        list->clear();
        rows.clear();
        for (size_t pos = 0; pos < model.songs.size(); pos++) {
            QueueSong song;
            song.pos = (int)pos;
            song.id = model.songs[pos].id;
            song.text = QString::fromStdString(model.songs[pos].title);
            rows.append(song);
            list->addItem(song.text);
        }
    }

    QueueModel model;
    FakeRequester main;
    QueueRows rows;
    QueueEdits edits{&main, &rows};
    std::unique_ptr<QWidget> window;
    GeneralUI *panel = nullptr;
    QListWidget *list = nullptr;
    PlaylistMenu *menu = nullptr;
};

#endif
