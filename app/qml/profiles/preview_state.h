#pragma once

// The preview of one profile: the configuration the apply would hand to the core, generated
// after the page's first frame; none until it arrives, "" when generating failed (the failure is
// a notification).

#include "providers/container.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>
#include <functional>
#include <memory>

namespace app::profiles {

class PreviewState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString profileId READ profileId WRITE setProfileId NOTIFY profileIdChanged)
    Q_PROPERTY(QString label READ label NOTIFY profileIdChanged)
    // undefined until the text arrives.
    Q_PROPERTY(QVariant text READ text NOTIFY textChanged)

public:
    explicit PreviewState(QObject* parent = nullptr);
    PreviewState(ProviderContainer& container, QObject* parent = nullptr);
    ~PreviewState() override;

    QString profileId() const { return m_id ? QString::number(*m_id) : QString(); }
    void setProfileId(const QString& id);
    QString label() const;
    QVariant text() const { return m_text; }

    // Starts the generation (the page calls it after its first frame).
    Q_INVOKABLE void load();

signals:
    void profileIdChanged();
    void textChanged();

private:
    ProviderContainer& m_container;
    std::optional<int64_t> m_id;
    QVariant m_text;
    bool m_started = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace app::profiles
