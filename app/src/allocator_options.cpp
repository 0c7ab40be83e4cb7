// Built into every program that takes mimalloc as its allocator.
#include <mimalloc.h>

namespace {

// A page the program has emptied goes back to the system once it has stayed empty for mimalloc's
// short delay, instead of staying dirty for good: a client that idles in the tray for days holds
// what it uses, not what its start-up once needed.
struct PageReset {
    PageReset() { mi_option_enable(mi_option_page_reset); }
} const g_pageReset;

} // namespace
