/*
 * Keeps the page's text, the matching icon records and the preview file in step. The first text
 * refreshes directly, while typed text passes through the screen debouncer. A refresh takes a new
 * generation number, clears the old results and starts two independent coroutines, one for the
 * database query and one for the download stream. Both test that number and the alive flag before
 * they touch the object, so late answers are dropped.
 */
#include "profiles/icon_edit_state.h"

#include "common/async/future.h"
#include "common/data/string_ext.h"
#include "common/log/log.h"
#include "common/storage/file_cache.h"
#include "database/database.h"
#include "kit/target_icon.h"
#include "profiles/draft_sheet.h"
#include "providers/database/database_list.h"
#include "providers/qml/qml_container.h"

#include <QCoroAsyncGenerator>

namespace app::profiles {

namespace {

const QString kSearchTag = QStringLiteral("_IconEditDialogState_search");

} // namespace

IconEditState::IconEditState(QObject* parent)
    : IconEditState(qmlContainer(), parent) {}

IconEditState::IconEditState(ProviderContainer& container, QObject* parent)
    : QObject(parent)
    , m_container(container) {}

IconEditState::~IconEditState() {
    *m_alive = false;
    // Takes back a refresh that is still waiting for its delay, since its callback holds a plain
    // pointer to this object.
    screenDebouncer().cancel(kSearchTag);
}

void IconEditState::setInitialText(const QString& text) {
    m_text = text;
    emit textChanged();
    refresh();
}

bool IconEditState::previewSvg() const {
    return isSvg(m_previewText);
}

void IconEditState::setText(const QString& text) {
    if (text == m_text) {
        return;
    }
    m_text = text;
    emit textChanged();
    std::weak_ptr<bool> alive = m_alive;
    // Calls share one tag, so typing "a" and then "ab" quickly leads to one refresh, which reads
    // "ab" from m_text when it runs.
    screenDebouncer().call(kSearchTag, [this, alive] {
        if (auto a = alive.lock(); a && *a) {
            refresh();
        }
    });
}

void IconEditState::setPreview(const QString& file) {
    if (file == m_previewFile) {
        return;
    }
    m_previewFile = file;
    emit previewChanged();
}

void IconEditState::refresh() {
    const quint64 generation = ++m_generation;
    const QString text = m_text;
    std::weak_ptr<bool> alive = m_alive;
    // If refresh 1 is still waiting when refresh 2 starts, m_generation is 2 and the first answer
    // fails the test. The alive flag comes first because m_generation is read through this.
    const auto current = [this, alive, generation] {
        const auto a = alive.lock();
        return a && *a && m_generation == generation;
    };

    // The records: emptied at once, then the answer while the page shows.
    if (!m_records.isEmpty()) {
        m_records.clear();
        emit recordsChanged();
    }
    Database* db = m_container.read(databaseProvider);
    // The values go in as parameters, not captures: the lambda object ends with this statement,
    // while the coroutine's frame keeps its parameters.
    runUnawaited(
        [](Database* db, QString text, auto current, IconEditState* self) -> QCoro::Task<void> {
            std::vector<IconRecord> found;
            try {
                auto querying = db->iconRecordsDao().query(text);
                found = co_await std::move(querying);
            } catch (const std::exception& error) {
                // The page still takes any text; it only shows no records.
                logWarning(QStringLiteral("Icon records: ") + QString::fromUtf8(error.what()));
            }
            // A failed query also comes through here, with an empty list.
            if (!current()) {
                co_return;
            }
            QStringList urls;
            for (const IconRecord& record : found) {
                urls << record.url;
            }
            self->m_records = urls;
            emit self->recordsChanged();
        }(db, text, current, this));

    // The preview: the older download is dropped, the preview cleared, then the new file.
    setPreview({});
    // previewSvg judges this copy, not m_text, which may already hold newer keystrokes that no
    // refresh has followed yet.
    m_previewText = text;
    FileCache* cache = kit::targetIconCache();
    if (text.isEmpty() || !isUrl(text) || !cache) {
        return;
    }
    runUnawaited(
        [](FileCache* cache, QString url, auto current, IconEditState* self) -> QCoro::Task<void> {
            auto stream = cache->getFileStreamV2(url, {});
            auto it = co_await stream.begin();
            // Each file the stream yields replaces the preview; a superseded download is left when
            // it next yields.
            while (it != stream.end()) {
                if (!current()) {
                    co_return;
                }
                self->setPreview((*it).path);
                co_await ++it;
            }
        }(cache, text, current, this));
}

} // namespace app::profiles
