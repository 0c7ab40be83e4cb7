#include "common/base/service_slot.h"

#include <algorithm>
#include <vector>

namespace app {

namespace {

// A function's own static, so that slots at namespace scope of any unit can register whatever
// the order in which the units are initialised.
std::vector<ServiceSlotBase*>& slotRegistry() {
    static std::vector<ServiceSlotBase*> registered;
    return registered;
}

} // namespace

ServiceSlotBase::ServiceSlotBase(const char* name)
    : m_name(name) {
    slotRegistry().push_back(this);
}

ServiceSlotBase::~ServiceSlotBase() {
    auto& registered = slotRegistry();
    registered.erase(std::remove(registered.begin(), registered.end(), this), registered.end());
}

QStringList ServiceSlotBase::missing() {
    QStringList names;
    for (const ServiceSlotBase* slot : slotRegistry()) {
        if (!slot->filled()) {
            names.append(QString::fromUtf8(slot->name()));
        }
    }
    names.sort();
    return names;
}

void ServiceSlotBase::clearAll() {
    for (ServiceSlotBase* slot : slotRegistry()) {
        slot->clear();
    }
}

void ServiceSlotBase::throwMissing() const {
    throw StateError(QStringLiteral("%1 is not installed").arg(QString::fromUtf8(m_name)));
}

} // namespace app
