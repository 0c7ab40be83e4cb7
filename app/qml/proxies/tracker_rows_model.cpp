/*
 * Feeds a list of TrackerInfo entries to QML as model rows and builds the texts of one entry on
 * request. Lists come in through setRows, which changes m_rows by a diff on the id, or by one
 * plain insert while the model is still empty. Views then pull roles through data(), while
 * detail() and chains() read the same m_rows by row number. Texts are not stored: an age is worked
 * out against the clock at the moment a view asks, and stays as it was until the view asks again.
 */
#include "proxies/tracker_rows_model.h"

#include "kit/row_diff.h"
#include "l10n/app_localizations.h"
#include "l10n/time_ago.h"

#include <QHash>

namespace app::proxies {

namespace {

QString withPort(const QString& address, const QString& port) {
    return port.isEmpty() ? address : address + QLatin1Char(':') + port;
}

// The process with its uid when not 0; untrimmed, as the detail shows it.
QString processText(const Metadata& m) {
    // "curl" with uid 1000 gives "curl(1000)". An empty process name with that uid gives "(1000)",
    // which is not empty, so the detail still lists it.
    return m.uid != 0 ? m.process + QStringLiteral("(%1)").arg(m.uid) : m.process;
}

} // namespace

QString trackerSourceText(const TrackerInfo& info, const TimeAgoTexts& texts,
                          const QDateTime& now) {
    QString text = getLastUpdateTimeDesc(info.start, texts, now) + QStringLiteral(" · ");
    const QString process = info.progressText();
    if (!process.isEmpty()) {
        text += process + QStringLiteral(" · ");
    }
    return text + Traffic{double(info.upload), double(info.download)}.desc();
}

std::vector<DetailEntry> trackerDetailEntries(const TrackerInfo& info, const AppLocalizations& l) {
    const Metadata& m = info.metadata;
    std::vector<DetailEntry> entries;
    // Entries come out in call order, so the order of the calls below is the order on screen. The
    // value is evaluated even when shown is false.
    auto add = [&](const QString& label, const QString& value, bool shown = true) {
        if (shown) {
            entries.push_back({label, value});
        }
    };
    add(l.creationTime(), showFull(info.start));
    const QString process = processText(m);
    add(l.process(), process, !process.isEmpty());
    add(l.networkType(), m.network);
    // Rule "DOMAIN" with payload "example.com" reads "DOMAIN(example.com)".
    add(l.rule(), info.rulePayload.isEmpty()
                      ? info.rule
                      : info.rule + QStringLiteral("(") + info.rulePayload + QStringLiteral(")"));
    add(l.host(), m.host, !m.host.isEmpty());
    add(l.source(), withPort(m.sourceIP, m.sourcePort), !m.sourceIP.isEmpty());
    add(l.destination(), withPort(m.destinationIP, m.destinationPort), !m.destinationIP.isEmpty());
    add(l.upload(), trafficText(double(info.upload)));
    add(l.download(), trafficText(double(info.download)));
    add(l.destinationGeoIP(), m.destinationGeoIP.join(QLatin1Char(' ')),
        !m.destinationGeoIP.isEmpty());
    add(l.destinationIPASN(), m.destinationIPASN, !m.destinationIPASN.isEmpty());
    // An own branch, not add's flag: the argument would be dereferenced before add could skip it.
    if (m.dnsMode) {
        add(l.dnsMode(), enumName(*m.dnsMode));
    }
    add(l.specialProxy(), m.specialProxy, !m.specialProxy.isEmpty());
    add(l.specialRules(), m.specialRules, !m.specialRules.isEmpty());
    add(l.remoteDestination(), m.remoteDestination, !m.remoteDestination.isEmpty());
    return entries;
}

// --- model ---

int TrackerRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TrackerRowsModel::data(const QModelIndex& index, int role) const {
    // A row past the end, from an index kept while the list shrank, gives an empty variant.
    if (!index.isValid() || size_t(index.row()) >= m_rows.size()) {
        return {};
    }
    const TrackerInfo& info = m_rows[size_t(index.row())];
    switch (role) {
    case IdRole:
        return info.id;
    case DescRole:
    case Qt::DisplayRole:
        return info.desc();
    case SourceRole: {
        const AppLocalizations l;
        return trackerSourceText(info, timeAgoTexts(l), QDateTime::currentDateTime());
    }
    case ChainsRole:
        return info.chains;
    default:
        return {};
    }
}

QHash<int, QByteArray> TrackerRowsModel::roleNames() const {
    // The base class's names are not merged in, so delegates know these four; "desc" has the same
    // text as Qt::DisplayRole.
    return {
        {IdRole, "trackerId"}, {DescRole, "desc"}, {SourceRole, "source"}, {ChainsRole, "chains"}};
}

void TrackerRowsModel::setRows(const std::vector<TrackerInfo>& rows) {
    const int before = count();
    // The lambdas are made here because the model's begin and end methods are protected; views
    // rely on them to bracket every change of m_rows.
    kit::diffRows(
        m_rows, rows, [](const TrackerInfo& info) { return info.id; },
        kit::RowSignals{
            [this](int a, int b) { beginRemoveRows({}, a, b); }, [this] { endRemoveRows(); },
            [this](int a, int b) { beginInsertRows({}, a, b); }, [this] { endInsertRows(); },
            [this] { beginResetModel(); }, [this] { endResetModel(); },
            [this](int row) { emit dataChanged(index(row), index(row)); }});
    if (count() != before) {
        emit countChanged();
    }
}

void TrackerRowsModel::setRows(std::vector<TrackerInfo>&& rows) {
    // An empty list must not reach the insert below, whose range would be 0 to -1. The const
    // reference picks the other overload.
    if (!m_rows.empty() || rows.empty()) {
        setRows(std::as_const(rows));
        return;
    }
    // The last row is inclusive: three entries announce 0 to 2.
    beginInsertRows({}, 0, int(rows.size()) - 1);
    m_rows = std::move(rows);
    endInsertRows();
    emit countChanged();
}

QVariantList TrackerRowsModel::detail(int row) const {
    QVariantList out;
    // The negative test comes first, since -1 cast to size_t would be a huge number.
    if (row < 0 || size_t(row) >= m_rows.size()) {
        return out;
    }
    const AppLocalizations l;
    for (const DetailEntry& entry : trackerDetailEntries(m_rows[size_t(row)], l)) {
        out.append(QVariantMap{{QStringLiteral("label"), entry.label},
                               {QStringLiteral("value"), entry.value}});
    }
    return out;
}

QStringList TrackerRowsModel::chains(int row) const {
    return row >= 0 && size_t(row) < m_rows.size() ? m_rows[size_t(row)].chains : QStringList();
}

} // namespace app::proxies
