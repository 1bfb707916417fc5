/*
 * The phone is the struct's defaults; the tablet overrides idiom, screen size, scale and both
 * model names.
 */
#include "platform/Device.h"

namespace velmo::platform {

Device Device::phone() {
    return Device{};
}

Device Device::tablet() {
    Device device;
    device.idiom = Idiom::Tablet;
    device.screenSize = {768, 1024};
    device.scale = 2.0;
    device.model = "iPad";
    device.machine = "iPad3,4";
    return device;
}

}  // namespace velmo::platform
