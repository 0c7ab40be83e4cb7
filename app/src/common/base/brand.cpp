#include "common/base/brand.h"

namespace app {

namespace {
BrandValues& storage() {
    static BrandValues values;
    return values;
}
} // namespace

const BrandValues& brandValues() {
    return storage();
}

void setBrandValues(const BrandValues& values) {
    storage() = values;
}

} // namespace app
