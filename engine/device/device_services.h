#pragma once
// The device services in the frame: picture downloads and opening links, for
// components to reach through their engine. Add one to the engine:
//   DeviceServices device;
//   engine.addSystem(&device);   // remove it (or let it go) before the engine goes
// and in a component:
//   if (DeviceServices* d = DeviceServices::of(engine())) id = d->downloads().start(url);
// At the end of every frame it collects link openers that have finished.
#include <string>

#include "engine/core/engine.h"
#include "engine/device/downloader.h"
#include "engine/device/link_opener.h"

namespace engine {

class DeviceServices final : public System {
 public:
  explicit DeviceServices(DownloadOptions downloads = {}, std::string linkOpener = "xdg-open");

  // The device services added to `engine`, or null.
  static DeviceServices* of(const Engine& engine) { return engine.system<DeviceServices>(); }

  Downloader& downloads() { return downloads_; }
  LinkOpener& links() { return links_; }

  void endFrame(Engine& engine) override;

 private:
  Downloader downloads_;
  LinkOpener links_;
};

}  // namespace engine
