#pragma once

// The screens' one source of texts: the generated Localizations, registered here as the QML
// singleton L10n.

#include "l10n/localizations.h"

#include <QObject>
#include <QtQml/qqml.h>

namespace app::kit {

struct L10nSingleton {
    Q_GADGET
    QML_FOREIGN(app::Localizations)
    QML_NAMED_ELEMENT(L10n)
    QML_SINGLETON
};

} // namespace app::kit
