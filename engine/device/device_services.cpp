/*
 * Builds both services from the given settings and reaps finished link openers at frame end
 * without waiting.
 */
#include "engine/device/device_services.h"

namespace engine {

DeviceServices::DeviceServices(DownloadOptions downloads, std::string linkOpener)
    : downloads_(downloads), links_(std::move(linkOpener)) {}

void DeviceServices::endFrame(Engine&) { links_.reap(); }

}  // namespace engine
