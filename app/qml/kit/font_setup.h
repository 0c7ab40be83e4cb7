#pragma once

// What the kit asks of the system's font configuration before the client starts.

namespace app::kit {

// Where the system has the icon font as a TrueType file beside its web forms (WOFF, WOFF2), only
// the TrueType file is offered: Qt would otherwise pick a web form and decompress it at every
// start. Call before the application object is made: the font configuration is read once.
void preferPlainIconFont();

} // namespace app::kit
