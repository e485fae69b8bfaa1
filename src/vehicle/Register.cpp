#include "vehicle/Register.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderFields.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "vehicle/CameraController.h"
#include "vehicle/CameraManager.h"
#include "vehicle/CameraMove.h"
#include "vehicle/CameraZoom.h"
#include "vehicle/CarBodyRig.h"
#include "vehicle/CarController.h"
#include "vehicle/CarSwitcher.h"
#include "vehicle/DragCamera.h"
#include "vehicle/FlashLight.h"
#include "vehicle/HeadLight.h"
#include "vehicle/LightFlashing.h"
#include "vehicle/PlayerCarInput.h"
#include "vehicle/PlayerScript.h"
#include "vehicle/SkidMarks.h"
#include "vehicle/SkidTrail.h"
#include "vehicle/SmoothFollow2.h"
#include "vehicle/SpeedoMeterScript.h"
#include "vehicle/SteeringWheel.h"
#include "vehicle/TimedObjectDetroyer.h"
#include "vehicle/TrailerCamera.h"
#include "vehicle/TurnlightsIndicators.h"
#include "vehicle/VehicleAudio2017.h"
#include "vehicle/VehicleController2017.h"
#include "vehicle/VehicleHorn.h"
#include "vehicle/VehicleNitro.h"

using namespace eng;

namespace vehicle {

namespace {

Vec4 rectToVec(const Rect& r) {
    return {r.x, r.y, r.width, r.height};
}
Rect vecToRect(const Vec4& v) {
    return {v.x, v.y, v.z, v.w};
}

void registerDrive(Registry& r) {
    using C = VehicleController2017;
    r.add<C>("VehicleController2017")
        .field("canControll", &C::canControll)
        .field("Wheel_Colliders", &C::Wheel_Colliders)
        .field("Wheel_Transforms", &C::Wheel_Transforms)
        .field("steeringWheel", &C::steeringWheel)
        .field("currentSpeed", &C::currentSpeed)
        .field("enginePower", &C::enginePower)
        .field("brakePower", &C::brakePower)
        .field("gearsPower", &C::gearsPower)
        .field("COM", &C::COM)
        .field("maxSteer", &C::maxSteer)
        .field("maxSpeed", &C::maxSpeed)
        .field("throttleInput", &C::throttleInput)
        .field("steerInput", &C::steerInput)
        .field("handBrake", &C::handBrake)
        .field("velocity", &C::velocity)
        .field("localVel", &C::localVel)
        .field("reversing", &C::reversing)
        .field("rigid", &C::rigid)
        .field("numberOfGears", &C::numberOfGears)
        .field("currentGear", &C::currentGear)
        .field("GearFactor", &C::GearFactor)
        .field("Revs", &C::Revs)
        .field("GearShiftDelay", &C::GearShiftDelay)
        .field("audioCar", &C::audioCar)
        .field("brakeLights", &C::brakeLights)
        .field("reverseLights", &C::reverseLights)
        .field("lightMaterial", &C::lightMaterial)
        .field("isMobile", &C::isMobile)
        .field("nextGearSpeed", &C::nextGearSpeed)
        .op("VehicleEngine", &C::VehicleEngine);

    using A = VehicleAudio2017;
    r.add<A>("VehicleAudio2017")
        .field("EngineSound", &A::EngineSound)
        .field("gearSource", &A::gearSource)
        .field("gearShiftClip", &A::gearShiftClip)
        .field("gearVolume", &A::gearVolume)
        .field("pitchMultiplier", &A::pitchMultiplier)
        .field("PitchMin", &A::PitchMin)
        .field("PitchMax", &A::PitchMax)
        .field("audioSource", &A::audioSource)
        .field("m_CarController", &A::m_CarController)
        .field("crashVelocity", &A::crashVelocity)
        .field("garageSceneName", &A::garageSceneName)
        .field("crashSound", &A::crashSound)
        .op("ChangeGear", &A::ChangeGear);

    ENG_REFLECT(r, VehicleHorn);

    using P = PlayerCarInput;
    r.add<P>("PlayerCarInput")
        .field("controller", &P::controller)
        .field("steeringWheel", &P::steeringWheel)
        .field("horn", &P::horn)
        .field("keySteerRate", &P::keySteerRate)
        .field("keyReturnRate", &P::keyReturnRate)
        .field("scripted", &P::scripted)
        .field("scriptThrottle", &P::scriptThrottle)
        .field("scriptSteer", &P::scriptSteer)
        .field("scriptHandBrake", &P::scriptHandBrake);

    using B = CarBodyRig;
    r.add<B>("CarBodyRig")
        .field("wheelSlots", &B::wheelSlots)
        .field("wheelNodes", &B::wheelNodes)
        .field("steeringSlot", &B::steeringSlot)
        .field("steeringNode", &B::steeringNode)
        .field("stockPartsOnly", &B::stockPartsOnly)
        .field("lampNodes", &B::lampNodes)
        .field("lampLights", &B::lampLights)
        .field("lampGlow", &B::lampGlow)
        .field("lampColors", &B::lampColors)
        .field("tailGlow", &B::tailGlow)
        .field("tailNodes", &B::tailNodes);

    r.add<CarSwitcher>("CarSwitcher")
        .field("cars", &CarSwitcher::cars)
        .field("current", &CarSwitcher::current)
        .field("key", &CarSwitcher::key)
        .op("NextCar", &CarSwitcher::NextCar)
        .op("Select", &CarSwitcher::Select);
}

void registerEffects(Registry& r) {
    using N = VehicleNitro;
    r.add<N>("VehicleNitro")
        .field("mode", &N::mode)
        .field("value", &N::value)
        .field("maxVelocity", &N::maxVelocity)
        .field("key", &N::key)
        .field("m_rigidbody", &N::m_rigidbody);

    using S = SkidMarks;
    r.add<S>("SkidMarks")
        .field("CorrespondingCollider", &S::CorrespondingCollider)
        .field("skidMarkTemplate", &S::skidMarkTemplate)
        .field("onSlip", &S::onSlip)
        .field("offSlip", &S::offSlip)
        .field("skidSound", &S::skidSound)
        .field("debug", &S::debug)
        .field("skiding", &S::skiding)
        .field("skid", &S::skid)
        .field("road", &S::road)
        .field("roadFX", &S::roadFX);

    using T = SkidTrail;
    r.add<T>("SkidTrail")
        .field("width", &T::width)
        .field("minStep", &T::minStep)
        .field("maxRay", &T::maxRay)
        .field("lift", &T::lift)
        .field("maxPoints", &T::maxPoints)
        .field("material", &T::material);

    using F = FlashLight;
    r.add<F>("FlashLight")
        .field("flashLights", &F::flashLights)
        .field("distanceRight", &F::distanceRight)
        .field("distanceLeft", &F::distanceLeft)
        .field("tLeft", &F::tLeft)
        .field("tRight", &F::tRight)
        .field("tTarget", &F::tTarget)
        .field("flashTime", &F::flashTime)
        .field("isActive", &F::isActive)
        .field("fRight", &F::fRight)
        .field("fLeft", &F::fLeft)
        .op("SetTarget", &F::SetTarget);

    using HL = HeadLight;
    r.add<HL>("HeadLight")
        .field("HeadLightL", &HL::HeadLightL)
        .field("HeadLightR", &HL::HeadLightR)
        .field("BrkLightL", &HL::BrkLightL)
        .field("BrkLightR", &HL::BrkLightR);

    using L = LightFlashing;
    r.add<L>("LightFlashing")
        .field("time", &L::time)
        .field("min", &L::min)
        .field("max", &L::max)
        .field("useSmooth", &L::useSmooth)
        .field("smoothTime", &L::smoothTime)
        .field("mGlow", &L::mGlow)
        .field("mColor", &L::mColor)
        .field("mLight", &L::mLight)
        .field("mMaterial", &L::mMaterial)
        .op("OneLightChange", &L::OneLightChange);

    r.add<TurnlightsIndicators>("TurnlightsIndicators");
    r.add<TimedObjectDetroyer>("TimedObjectDetroyer").field("destroyTime", &TimedObjectDetroyer::destroyTime);
}

void registerDrivingScreen(Registry& r) {
    using W = SteeringWheel;
    r.add<W>("SteeringWheel")
        .field("UI_Element", &W::UI_Element)
        .field("rectT", &W::rectT)
        .field("centerPoint", &W::centerPoint)
        .field("maximumSteeringAngle", &W::maximumSteeringAngle)
        .field("wheelReleasedSpeed", &W::wheelReleasedSpeed)
        .field("wheelAngle", &W::wheelAngle)
        .field("wheelPrevAngle", &W::wheelPrevAngle)
        .field("wheelBeingHeld", &W::wheelBeingHeld);

    using P = PlayerScript;
    r.add<P>("PlayerScript")
        .field("oldVelocity", &P::oldVelocity)
        .field("newVelocity", &P::newVelocity)
        .field("minVelocity", &P::minVelocity)
        .field("maxVelocity", &P::maxVelocity);

    using S = SpeedoMeterScript;
    r.add<S>("SpeedoMeterScript")
        .property<std::string>(
            "mySkin", [](const S& s) { return s.mySkin.name; },
            [](S& s, const std::string& v) { s.mySkin.name = v; })
        .field("digitOne", &S::digitOne)
        .field("digitTwo", &S::digitTwo)
        .field("digitThree", &S::digitThree)
        .field("compassTexture", &S::compassTexture)
        .field("compassSize", &S::compassSize)
        .field("needleTexture", &S::needleTexture)
        .field("angle", &S::angle)
        .field("needleSize", &S::needleSize)
        .field("pos", &S::pos)
        .field("screenPosX", &S::screenPosX)
        .field("screenPosY", &S::screenPosY)
        .property<Vec4>(
            "compassRect", [](const S& s) { return rectToVec(s.compassRect); },
            [](S& s, const Vec4& v) { s.compassRect = vecToRect(v); })
        .property<Vec4>(
            "needleRect", [](const S& s) { return rectToVec(s.needleRect); },
            [](S& s, const Vec4& v) { s.needleRect = vecToRect(v); })
        .field("pivot", &S::pivot)
        .field("halfSize", &S::halfSize)
        .field("xCenterPos", &S::xCenterPos)
        .field("yCenterPos", &S::yCenterPos)
        .field("percentage", &S::percentage)
        .field("startingAngle", &S::startingAngle)
        .field("maximumDegrees", &S::maximumDegrees)
        .field("currentValue", &S::currentValue)
        .field("capValue", &S::capValue)
        .field("playerScript", &S::playerScript);

    using K = CarController;
    r.add<K>("CarController")
        .field("CarMaxSpeed", &K::CarMaxSpeed)
        .field("CarTorque", &K::CarTorque)
        .field("CarBrakeTorque", &K::CarBrakeTorque)
        .field("TuningSpeed", &K::TuningSpeed)
        .field("TuningTorque", &K::TuningTorque)
        .field("TuningBrake", &K::TuningBrake);
}

void registerCameras(Registry& r) {
    using M = CameraManager;
    r.add<M>("CameraManager")
        .field("Cams", &M::Cams)
        .field("camerasName", &M::camerasName)
        .field("canChangeCamera", &M::canChangeCamera)
        .field("CameraID", &M::CameraID)
        .op("NextCam", &M::NextCam)
        .op("ActivateCam", &M::ActivateCam);

    using T = TrailerCamera;
    r.add<T>("TrailerCamera")
        .field("manager", &T::manager)
        .field("cameraIndex", &T::cameraIndex)
        .field("helpArrow", &T::helpArrow)
        .field("checkPoints", &T::checkPoints);

    using O = CameraMove;
    r.add<O>("CameraMove")
        .field("target", &O::target)
        .field("distance", &O::distance)
        .field("cameraSpeed", &O::cameraSpeed)
        .field("xSpeed", &O::xSpeed)
        .field("ySpeed", &O::ySpeed)
        .field("pinchSpeed", &O::pinchSpeed)
        .field("lastDist", &O::lastDist)
        .field("curDist", &O::curDist)
        .field("yMinLimit", &O::yMinLimit)
        .field("yMaxLimit", &O::yMaxLimit)
        .field("xLimMin", &O::xLimMin)
        .field("xLimMax", &O::xLimMax)
        .field("minDistance", &O::minDistance)
        .field("maxDistance", &O::maxDistance)
        .field("x", &O::x)
        .field("y", &O::y)
        .field("canDrag", &O::canDrag)
        .field("isGarage", &O::isGarage)
        .field("newXValue", &O::newXValue)
        .field("yOffset", &O::yOffset);

    r.add<DragCamera>("DragCamera").field("cm", &DragCamera::cm).op("EnableDrag", &DragCamera::EnableDrag);

    using F = SmoothFollow2;
    r.add<F>("SmoothFollow2")
        .field("target", &F::target)
        .field("distance", &F::distance)
        .field("height", &F::height)
        .field("damping", &F::damping)
        .field("smoothRotation", &F::smoothRotation)
        .field("followBehind", &F::followBehind)
        .field("rotationDamping", &F::rotationDamping)
        .field("offset", &F::offset);

    r.add<CameraController>("CameraController")
        .field("Target", &CameraController::Target)
        .field("FollowIntensity", &CameraController::FollowIntensity);

    r.add<CameraZoom>("CameraZoom").field("Cam", &CameraZoom::Cam).field("FOW", &CameraZoom::FOW);
}

} // namespace

void registerVehicle(Registry& r) {
    if (!r.once("vehicle"))
        return;
    registerDrive(r);
    registerEffects(r);
    registerDrivingScreen(r);
    registerCameras(r);
}

} // namespace vehicle
