#pragma once

// What the settings pages read of the client around them, each decided when a page is built:
// hosted mode (the site configuration's enabled flag), the brand's legal prompts, a pre-release
// build, and whether system-wide hot keys can be grabbed here. Tests and the gallery set them.

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace app::settings {

class SettingsEnvironment final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool hostedMode READ hostedMode WRITE setHostedMode NOTIFY changed)
    Q_PROPERTY(bool legalPromptsEnabled READ legalPromptsEnabled WRITE setLegalPromptsEnabled NOTIFY
                   changed)
    Q_PROPERTY(bool preRelease READ preRelease WRITE setPreRelease NOTIFY changed)
    Q_PROPERTY(bool hotKeysAvailable READ hotKeysAvailable WRITE setHotKeysAvailable NOTIFY changed)

public:
    using QObject::QObject;

    bool hostedMode() const;
    void setHostedMode(bool on) { set(m_hostedMode, on); }
    bool legalPromptsEnabled() const;
    void setLegalPromptsEnabled(bool on) { set(m_legalPrompts, on); }
    bool preRelease() const;
    void setPreRelease(bool on) { set(m_preRelease, on); }
    bool hotKeysAvailable() const;
    void setHotKeysAvailable(bool on) { set(m_hotKeys, on); }

signals:
    // One signal: set once before the pages are built (tests, the gallery) and read as they build.
    void changed();

private:
    void set(std::optional<bool>& slot, bool on) {
        slot = on;
        emit changed();
    }

    std::optional<bool> m_hostedMode;
    std::optional<bool> m_legalPrompts;
    std::optional<bool> m_preRelease;
    std::optional<bool> m_hotKeys;
};

} // namespace app::settings
