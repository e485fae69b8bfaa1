#pragma once
// Registers the engine's types and those of every game layer the test
// executable links, in the program's folder order. An executable sees the
// include roots of its own layers only, so a layer's register header is
// visible exactly when that layer is linked: a profile test gets the engine
// and the profile, a paint test also the vehicle and the garage.
#include "platform/app/PlatformRegister.h"
#include "platform/core/Registry.h"

#if __has_include("app/App.h")
#include "app/App.h"
#else
#if __has_include("profile/Register.h")
#include "profile/Register.h"
#endif
#if __has_include("vehicle/Register.h")
#include "vehicle/Register.h"
#endif
#if __has_include("parking/Register.h")
#include "parking/Register.h"
#endif
#if __has_include("garage/Register.h")
#include "garage/Register.h"
#endif
#if __has_include("paint/Register.h")
#include "paint/Register.h"
#endif
#if __has_include("showroom/Register.h")
#include "showroom/Register.h"
#endif
#endif

namespace testing_support {

inline void registerLinkedTypes() {
#if __has_include("app/App.h")
    app::registerAll();
#else
    eng::Registry& r = eng::Registry::instance();
    eng::registerPlatform(r);
#if __has_include("profile/Register.h")
    profile::registerProfile(r);
#endif
#if __has_include("vehicle/Register.h")
    vehicle::registerVehicle(r);
#endif
#if __has_include("parking/Register.h")
    parking::registerParking(r);
#endif
#if __has_include("garage/Register.h")
    garage::registerGarage(r);
#endif
#if __has_include("paint/Register.h")
    paint::registerPaint(r);
#endif
#if __has_include("showroom/Register.h")
    showroom::registerShowroom(r);
#endif
#endif
}

} // namespace testing_support
