#pragma once

#include <QImage>
#include <QString>
#include <optional>

namespace app::platform {

// The text of the first QR code found in the picture; none when there is none.
std::optional<QString> readQrCode(const QImage& image);

} // namespace app::platform
