#pragma once

// The proxy-port dialog's form: the field's checks, the reserved ports, the availability probe
// and the switch through the controller, one save at a time. The controller's own failure text is
// never shown: the field says the port could not be switched.

#include "providers/qml/change_notifier.h"
#include "shell/shell_rules.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

namespace app::shell {

class ProxyPortForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int currentPort READ currentPort WRITE setCurrentPort NOTIFY currentPortChanged)
    Q_PROPERTY(bool allowLan READ allowLan WRITE setAllowLan NOTIFY allowLanChanged)
    Q_PROPERTY(QString text READ text WRITE edit NOTIFY textChanged)
    // The message under the field, empty when there is none.
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)

public:
    explicit ProxyPortForm(QObject* parent = nullptr);
    ~ProxyPortForm() override;

    int currentPort() const { return m_currentPort; }
    void setCurrentPort(int port);
    bool allowLan() const { return m_allowLan; }
    void setAllowLan(bool on);
    QString text() const { return m_text; }
    // A user's edit: the held failure goes, the field is checked again.
    void edit(const QString& text);
    QString message() const { return m_message.value_or(QString()); }
    bool saving() const { return m_saving; }

    void setReservedPorts(QSet<int> ports) { m_reserved = std::move(ports); }
    // How availability is asked (the real probe by default).
    void setProbe(std::function<QCoro::Task<bool>(int, bool)> probe) { m_probe = std::move(probe); }

    // The current port, LAN access and reserved ports of the process's settings and brand.
    Q_INVOKABLE void loadSettings();
    // Checks, probes and switches; closeRequested on success or an unchanged port.
    Q_INVOKABLE void save();
    QCoro::Task<void> saveTask();

signals:
    void currentPortChanged();
    void allowLanChanged();
    void textChanged();
    void messageChanged();
    void savingChanged();
    void closeRequested();

private:
    void validate();

    int m_currentPort = 0;
    bool m_allowLan = false;
    QString m_text;
    std::optional<QString> m_held;
    std::optional<QString> m_message;
    bool m_saving = false;
    QSet<int> m_reserved;
    std::function<QCoro::Task<bool>(int, bool)> m_probe;
    ChangeNotifier m_notify{this};
};

} // namespace app::shell
