/*
 * Enters the showroom's components and parameter records in the registry it is given, as one
 * straight list behind a single guard. Classes such as ScreenResize and SoundManager describe
 * their own fields in a static reflect method, so a new type needs its include and one line here,
 * while its fields stay in its own source. Scene utilities come first and stage decorations last.
 */
#include "showroom/Register.h"

#include "platform/core/Registry.h"
#include "platform/render/RenderFields.h"
#include "showroom/BillBoard.h"
#include "showroom/CameraOrbit.h"
#include "showroom/CarBodyColor.h"
#include "showroom/ColorItem.h"
#include "showroom/ColorWheel.h"
#include "showroom/ColorWheelAnim.h"
#include "showroom/CursorScript.h"
#include "showroom/EventTriggerListener.h"
#include "showroom/Explode.h"
#include "showroom/ExplodePart.h"
#include "showroom/Flares.h"
#include "showroom/Global.h"
#include "showroom/MeshAnims.h"
#include "showroom/MouseLock.h"
#include "showroom/PanelExtras.h"
#include "showroom/PrimitiveBase.h"
#include "showroom/ScreenResize.h"
#include "showroom/SetGlobalShaderValue.h"
#include "showroom/ShowroomNodes.h"
#include "showroom/SoundManager.h"
#include "showroom/StageExtras.h"
#include "showroom/TextureAnims.h"

namespace showroom {

void registerShowroom(eng::Registry& r) {
    // The guard lets the list run for the first call only; a repeated call on the same registry
    // leaves before touching any type.
    if (!r.once("showroom"))
        return;
    // Scene utilities first: the others look them up.
    ENG_REFLECT(r, Global);
    ENG_REFLECT(r, MouseLock);
    ENG_REFLECT(r, EventTriggerListener);
    ENG_REFLECT(r, SetGlobalShaderValue);
    ENG_REFLECT(r, ScreenResize);
    ENG_RECORD(r, CameraParameter);
    ENG_REFLECT(r, CameraOrbit);
    ENG_REFLECT(r, SoundManager);

    ENG_REFLECT(r, ShowroomNodes);
    ENG_REFLECT(r, CarBodyColor);
    ENG_REFLECT(r, ColorItem);
    ENG_REFLECT(r, ColorWheel);
    ENG_REFLECT(r, ColorWheelAnim);

    ENG_REFLECT(r, RectMesh);
    ENG_REFLECT(r, RingMesh);
    ENG_REFLECT(r, RectMeshAnim);
    ENG_REFLECT(r, RingMeshAnim);
    ENG_REFLECT(r, TextMeshAnim);
    ENG_REFLECT(r, MeshAnimManager);
    ENG_REFLECT(r, TweenText);
    ENG_REFLECT(r, ButtonAnim);
    ENG_REFLECT(r, RotateYoyo);
    ENG_REFLECT(r, RotateChildren);

    ENG_REFLECT(r, BillBoardEngine);
    ENG_REFLECT(r, BillBoard);
    ENG_REFLECT(r, BillBoardItem);

    ENG_REFLECT(r, Explode);
    ENG_REFLECT(r, LightFlare);
    ENG_REFLECT(r, UIExplode);
    ENG_REFLECT(r, UILightFlare);

    // Stage decorations.
    ENG_REFLECT(r, FlareLookAt);
    ENG_REFLECT(r, SimpleFlare);
    ENG_REFLECT(r, ShaftVolume);
    ENG_REFLECT(r, WaterScroll);
    ENG_REFLECT(r, Tiled_Texture_Animation);
    ::eng::reflectRecord<ExplodePart::TransformParams>(r, "TransformParams");
    // Its nested record goes in just before it, through a direct reflectRecord call that gives the
    // short name "TransformParams" without the class prefix.
    ENG_REFLECT(r, ExplodePart);
    ENG_REFLECT(r, ExplodePartManager);
    ENG_REFLECT(r, CarContainerAnimation);
    // Not part of the BillBoard group above, despite the name: this one copies the main camera's
    // rotation on each update.
    ENG_REFLECT(r, BilboardRender);
    ENG_REFLECT(r, CursorScript);
}

} // namespace showroom
