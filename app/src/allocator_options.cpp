// The allocator's settings for every program that takes mimalloc in place of malloc.

#include <mimalloc.h>

#include <cstdlib>

namespace {

// A profile apply frees and takes again blocks of megabytes within a few hundred milliseconds
// (the configuration text, its sealed copy, the core's answers). Handed back to the system 25 ms
// after their free, as by default, each reuse faults every page in again, which costs more than
// the work done in them. Half a second keeps them through one apply; an idle client still hands
// them back, as its workers end (configureWorkerPools). The environment's own setting, when
// there is one, is left alone.
const bool kDecommitDelaySet = [] {
    if (std::getenv("MIMALLOC_DECOMMIT_DELAY") == nullptr) {
        mi_option_set(mi_option_decommit_delay, 500);
    }
    return true;
}();

} // namespace
