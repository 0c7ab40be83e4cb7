#include "common/base/brand.h"

#include "common/base/service_slot.h"

namespace app {

namespace {

BrandValues& storage() {
    static BrandValues values;
    return values;
}

// The brand configuration is loaded by the first step of start-up.
class BrandValuesSlot final : public ServiceSlotBase {
public:
    using ServiceSlotBase::ServiceSlotBase;
    bool filled() const override { return storage().loaded; }
    // The brand is data the configuration loaded, not a service a test puts in: it stays.
    void clear() override {}
};

BrandValuesSlot brandValuesSlot("brand values");

} // namespace

const BrandValues& brandValues() {
    return storage();
}

void setBrandValues(const BrandValues& values) {
    storage() = values;
}

} // namespace app
