/*
 * Loads the settings, builds the application from them, gives it a scene and the game layer, and
 * runs it. The application comes first because the scene is made from its context, and it is
 * destroyed explicitly before main returns.
 */
#include "Application.h"
#include "DeviceExtensions.h"
#include "VideoSettings.h"
#include "game/GameLayer.h"

#include <spdlog/spdlog.h>

int main() {
  spdlog::set_pattern("[%^%l%$] %v");

  orvo::VideoSettings settings;
  settings.load("config.ini");

  orvo::ApplicationSpec spec;
  spec.width = static_cast<uint32_t>(settings.width);
  spec.height = static_cast<uint32_t>(settings.height);
  spec.title = "ORVO Framework : Example";
  spec.video = settings;
  spec.configureExtensions = orvo::requestDeviceExtensions;

  auto application = std::make_unique<orvo::Application>(spec);
  application->setScene(std::make_unique<orvo::Scene>(application->getContext()));
  application->pushLayer<orvo::GameLayer>();
  application->run();
  application.reset();
  return 0;
}
