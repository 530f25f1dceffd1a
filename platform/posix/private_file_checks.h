#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace platform {

// writePrivateFile, with `afterCreate` called between the creation of the new file
// and its checks: where another process could give it a second name or change its
// mode. Tests do that there; the program passes nothing.
bool writePrivateFile(const QString& path, const QByteArray& bytes,
                      const std::function<void()>& afterCreate);

}  // namespace platform
