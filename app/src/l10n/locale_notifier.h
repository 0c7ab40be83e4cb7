#pragma once

#include <QObject>

namespace app {

// Tells the screens' text objects that the language changed, after every load.
class LocaleNotifier : public QObject {
    Q_OBJECT
public:
    static LocaleNotifier& instance();

signals:
    void localeChanged();

private:
    LocaleNotifier() = default;
};

} // namespace app
