#pragma once

namespace app::test {

// What every test program sets before it makes its application object:
// - OpenSSL without its exit clean-up, which frees only the exiting thread's state and forgets
//   that of worker threads still alive at exit, which the leak checker then reports;
// - the source tree (fixtures, certificates) in APP_SOURCE_DIR unless the caller names one;
// - the offscreen platform unless the caller names one, so that text metrics and Qt Quick items
//   work without a display, also when the tests are only listed.
void prepareTestProcess();

} // namespace app::test
