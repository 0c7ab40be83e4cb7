#include "kit/item_rows_model.h"
#include "kit/latest_rows.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>

namespace app::kit {
namespace {

struct Entry {
    int id = 0;
    QString text;
    bool operator==(const Entry&) const = default;
};

class ItemRowsTest : public ::testing::Test {
protected:
    ItemRowsTest()
        : rows([](const Entry& e) { return QString::number(e.id); },
               [this](const Entry& e) {
                   ++made;
                   return QVariant(
                       QVariantMap{{QStringLiteral("id"), e.id}, {QStringLiteral("text"), e.text}});
               }) {}

    static std::vector<Entry> entries(const QString& keys) {
        std::vector<Entry> out;
        for (const QChar key : keys) {
            out.push_back({key.unicode(), QString(key)});
        }
        return out;
    }
    QString texts() const {
        QString out;
        for (int row = 0; row < rows.rowCount(); ++row) {
            out += rows.data(rows.index(row), ItemRowsModel::ItemRole)
                       .toMap()
                       .value(QStringLiteral("text"))
                       .toString();
        }
        return out;
    }

    int made = 0;
    ItemRows<Entry> rows;
    QAbstractItemModelTester tester{&rows, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

// A view keeps its delegates through a new list: the model says what happened to which rows,
// and makes a row's item only when asked for that row.
TEST_F(ItemRowsTest, ANewListArrivesAsTheChangesOfItsRows) {
    rows.setRows(entries("abcdef"));
    EXPECT_EQ(made, 0);
    QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy moves(&rows, &QAbstractItemModel::rowsMoved);
    QSignalSpy inserts(&rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy changes(&rows, &QAbstractItemModel::dataChanged);
    QSignalSpy counts(&rows, &ItemRowsModel::countChanged);

    const struct {
        const char* next;
        int moves;
        int resets;
    } cases[] = {
        {"bcdeaf", 1, 0}, // a dragged down
        {"fbcdea", 1, 0}, // f dragged up
        {"fbdcea", 1, 0}, // neighbours swapped
        {"aefbdc", 0, 1}, // more than one moved
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.next);
        moves.clear();
        resets.clear();
        rows.setRows(entries(QString::fromLatin1(c.next)));
        EXPECT_EQ(texts(), QString::fromLatin1(c.next));
        EXPECT_EQ(moves.size(), c.moves);
        EXPECT_EQ(resets.size(), c.resets);
    }
    EXPECT_TRUE(counts.isEmpty());

    // One row's content: that row changes, nothing else.
    std::vector<Entry> next = entries("aefbdc");
    next[2].text = QStringLiteral("F");
    changes.clear();
    rows.setRows(next);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0][0].value<QModelIndex>().row(), 2);
    EXPECT_EQ(changes[0][1].value<QModelIndex>().row(), 2);
    EXPECT_EQ(rows.get(2).toMap().value(QStringLiteral("text")), QStringLiteral("F"));

    rows.setRows(entries("aefbdcgh"));
    EXPECT_EQ(inserts.size(), 1);
    EXPECT_EQ(counts.size(), 1);
    EXPECT_EQ(rows.count(), 8);
    EXPECT_EQ(rows.indexOf(QString::number(u'g')), 6);
    EXPECT_EQ(rows.indexOf(QStringLiteral("none")), -1);
    EXPECT_FALSE(rows.get(8).isValid());
}

// A selection tells the rows between the first and the last whose mark changed, once.
TEST_F(ItemRowsTest, ASelectionTellsOnlyTheRowsItChanged) {
    rows.setRows(entries("abcdefgh"));
    const auto key = [](char c) { return QString::number(int(c)); };
    QSignalSpy changes(&rows, &QAbstractItemModel::dataChanged);
    rows.setSelected({key('c'), key('e')});
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0][0].value<QModelIndex>().row(), 2);
    EXPECT_EQ(changes[0][1].value<QModelIndex>().row(), 4);
    EXPECT_EQ(changes[0][2].value<QList<int>>(), QList<int>{ItemRowsModel::SelectedRole});
    EXPECT_TRUE(rows.data(rows.index(2), ItemRowsModel::SelectedRole).toBool());
    EXPECT_FALSE(rows.data(rows.index(3), ItemRowsModel::SelectedRole).toBool());

    changes.clear();
    rows.setSelected({key('c'), key('e')});
    EXPECT_TRUE(changes.isEmpty());
    rows.setSelected({key('e'), key('g')});
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0][0].value<QModelIndex>().row(), 2);
    EXPECT_EQ(changes[0][1].value<QModelIndex>().row(), 6);
    EXPECT_EQ(made, 0);
}

// Rows whose delegates take typed values give them as named roles beside the key, and a changed
// row tells those roles.
TEST(ItemRowsFieldsTest, FieldsAreRolesByTheirNames) {
    using Rows = ItemRows<Entry>;
    Rows rows([](const Entry& e) { return QString::number(e.id); },
              std::vector<Rows::Field>{{"number", [](const Entry& e) { return QVariant(e.id); }},
                                       {"text", [](const Entry& e) { return QVariant(e.text); }}});
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Fatal);
    rows.setRows({{1, QStringLiteral("one")}, {2, QStringLiteral("two")}});
    const QHash<int, QByteArray> names = rows.roleNames();
    const int number = names.key("number");
    const int text = names.key("text");
    ASSERT_GE(number, int(ItemRowsModel::FirstFieldRole));
    ASSERT_GE(text, int(ItemRowsModel::FirstFieldRole));
    EXPECT_EQ(names.value(ItemRowsModel::KeyRole), "key");
    EXPECT_EQ(rows.data(rows.index(1), number), QVariant(2));
    EXPECT_EQ(rows.data(rows.index(1), text), QVariant(QStringLiteral("two")));
    EXPECT_FALSE(rows.data(rows.index(1), ItemRowsModel::ItemRole).isValid());
    EXPECT_FALSE(rows.data(rows.index(1), text + 1).isValid());

    QSignalSpy changes(&rows, &QAbstractItemModel::dataChanged);
    rows.setRows({{1, QStringLiteral("one")}, {2, QStringLiteral("TWO")}});
    ASSERT_EQ(changes.size(), 1);
    const auto roles = changes[0][2].value<QList<int>>();
    EXPECT_TRUE(roles.contains(number) && roles.contains(text));
    EXPECT_EQ(rows.data(rows.index(1), text), QVariant(QStringLiteral("TWO")));
}

// A long list costs each item's key once per new list, and a list of many scattered changes
// (every other row gone) starts over in one reset rather than as thousands of removals.
TEST(ItemRowsScaleTest, EachKeyIsMadeOnceAndScatteredChangesStartOver) {
    int keysMade = 0;
    ItemRows<Entry> rows(
        [&keysMade](const Entry& e) {
            ++keysMade;
            return QString::number(e.id);
        },
        [](const Entry& e) { return QVariant(e.text); });
    QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy removals(&rows, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserts(&rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy changes(&rows, &QAbstractItemModel::dataChanged);
    constexpr int kRows = 10000;
    std::vector<Entry> all;
    for (int id = 0; id < kRows; ++id) {
        all.push_back({id, QString::number(id)});
    }
    const struct {
        const char* what;
        std::function<std::vector<Entry>()> next;
        int inserts;
        int removals;
        int changes;
        int resets;
    } cases[] = {
        {"the first list", [&] { return all; }, 1, 0, 0, 0},
        {"one row's text",
         [&] {
             std::vector<Entry> next = all;
             next[kRows / 2].text = QStringLiteral("changed");
             return next;
         },
         0, 0, 1, 0},
        {"every other row gone",
         [&] {
             std::vector<Entry> next;
             for (int id = 0; id < kRows; id += 2) {
                 next.push_back(all[size_t(id)]);
             }
             return next;
         },
         0, 0, 0, 1},
        {"a run of new rows in the middle",
         [&] {
             std::vector<Entry> next;
             for (int id = 0; id < kRows; id += 2) {
                 next.push_back(all[size_t(id)]);
                 for (int added = 0; id == 100 && added < 100; ++added) {
                     next.push_back({kRows + added, QStringLiteral("new")});
                 }
             }
             return next;
         },
         1, 0, 0, 0},
        {"emptied", [] { return std::vector<Entry>{}; }, 0, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Entry> next = c.next();
        const size_t before = rows.rows().size();
        keysMade = 0;
        resets.clear();
        removals.clear();
        inserts.clear();
        changes.clear();
        rows.setRows(next);
        EXPECT_TRUE(rows.rows() == next);
        EXPECT_LE(size_t(keysMade), before + next.size());
        EXPECT_EQ(inserts.size(), c.inserts);
        EXPECT_EQ(removals.size(), c.removals);
        EXPECT_EQ(changes.size(), c.changes);
        EXPECT_EQ(resets.size(), c.resets);
    }
}

// A long list is made on a worker and applied on the page's thread; a short one at once. A list
// asked for while a long one is still being made wins: the older never shows, and nothing arrives
// once the page is gone.
TEST(LatestRowsTest, ALongListIsMadeOffThePagesThreadAndTheNewestRequestWins) {
    const size_t kLong = LatestRows::kWorkerFrom;
    auto page = std::make_unique<QObject>();
    LatestRows latest(page.get());
    QThread* madeOn = nullptr;
    std::vector<std::pair<QString, QThread*>> applied;
    const auto request = [&](size_t items, const QString& name) {
        latest.make(
            items,
            [name, &madeOn] {
                madeOn = QThread::currentThread();
                return name;
            },
            [&](QString made) { applied.emplace_back(made, QThread::currentThread()); });
    };

    request(kLong - 1, QStringLiteral("short"));
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(madeOn, QThread::currentThread());

    request(kLong, QStringLiteral("long"));
    // Not yet: the window keeps drawing while a worker makes it.
    EXPECT_EQ(applied.size(), 1u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return applied.size() == 2; }, 5000));
    EXPECT_EQ(applied.back(), std::pair(QStringLiteral("long"), QThread::currentThread()));
    EXPECT_NE(madeOn, QThread::currentThread());

    // A long list, then a short one before it is done: only the short one shows.
    request(kLong, QStringLiteral("stale"));
    request(1, QStringLiteral("newest"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return latest.inFlight() == 0; }, 5000));
    QTest::qWait(20);
    ASSERT_EQ(applied.size(), 3u);
    EXPECT_EQ(applied.back().first, QStringLiteral("newest"));

    // The page gone while its list is made: nothing arrives.
    request(kLong, QStringLiteral("orphan"));
    page.reset();
    QTest::qWait(200);
    EXPECT_EQ(applied.size(), 3u);
}

// Items whose own keys repeat, as a server may list them, still get keys of their own, and an
// item added later leaves the earlier keys as they were.
TEST(UniqueKeysTest, RepeatedKeysStayApartAndKeepTheirKeys) {
    const struct {
        QStringList keys;
        QStringList made;
    } cases[] = {
        {{"1", "2", "3"}, {"1#0", "2#0", "3#0"}},
        {{"1", "1", "2", "1"}, {"1#0", "1#1", "2#0", "1#2"}},
        // A key that looks like a made one still makes another key.
        {{"a", "a", "a#1"}, {"a#0", "a#1", "a#1#0"}},
    };
    for (const auto& c : cases) {
        UniqueKeys keys;
        QStringList made;
        for (const QString& key : c.keys) {
            made.append(keys(key));
        }
        EXPECT_EQ(made, c.made) << c.keys.join(u',').toStdString();
    }
}

} // namespace
} // namespace app::kit
