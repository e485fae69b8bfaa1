import json
import os as _os
HERE = _os.path.dirname(_os.path.abspath(__file__))
ROOT = _os.path.dirname(_os.path.dirname(HERE))
def comp(t, **f):
    d = {'type': t}
    if f: d['fields'] = f
    return d
def rt(pos, size, amin, amax, pivot):
    return comp('RectTransform', anchoredPosition=pos, sizeDelta=size, anchorMin=amin, anchorMax=amax, pivot=pivot)
def label(text, size=30):
    return {'name': 'Label', 'components': [rt([0, 0], [0, 0], [0, 0], [1, 1], [0.5, 0.5]),
            comp('Text', text=text, fontSize=size, alignment=4, color=[1, 1, 1, 0.95], raycastTarget=False)]}
def icon(path, size):
    return {'name': 'Icon', 'components': [rt([0, 0], [size, size], [0.5, 0.5], [0.5, 0.5], [0.5, 0.5]),
            comp('Image', sprite=path, color=[1, 1, 1, 0.9], raycastTarget=False)]}
dark = [0.1, 0.1, 0.12, 0.55]
objs = []
objs.append({'name': 'Main Camera', 'tag': 'MainCamera', 'position': [0, 3, -37], 'rotation': [15, 0, 0],
             'components': [comp('Camera', fieldOfView=45, farClipPlane=600), comp('AudioListener'),
                            comp('SmoothFollow2', distance=7, height=2.8, damping=4, rotationDamping=6),
                            comp('CameraZoom')]})
objs.append({'name': 'Camera-4-Orbit', 'position': [6, 4, -36], 'rotation': [25, -45, 0],
             'components': [comp('Camera', fieldOfView=50, farClipPlane=600),
                            comp('CameraMove', distance=7, minDistance=4, maxDistance=12, yOffset=0.8, newXValue=-35,
                                 xSpeed=25, ySpeed=12, pinchSpeed=0.2)]})
objs.append({'name': 'CameraRig', 'position': [0, 0, 0],
             'components': [comp('CameraController', FollowIntensity=3)],
             'children': [{'name': 'Camera-Top', 'position': [0, 14, -12], 'rotation': [48, 0, 0],
                           'components': [comp('Camera', fieldOfView=40, farClipPlane=600)]}]})
objs.append({'name': 'Cameras', 'components': [
    comp('CameraManager', camerasName=['Main Camera', 'Camera-4-Orbit', 'Camera-Top']),
    comp('DragCamera')]})
objs.append({'name': 'Sun', 'rotation': [50, -35, 0],
             'components': [comp('Light', type=0, intensity=1.15, color=[1, 0.96, 0.9, 1], shadows=True)]})
# Ground: a 240 m asphalt lot with a collider slab under it.
objs.append({'name': 'Ground', 'tag': 'Road', 'scale': [24, 1, 24], 'components': [
    comp('MeshRenderer', mesh='Plane', receiveShadows=True,
         material={'textures': {'_MainTex': 'textures/ground/ground_asphalt.png'}, 'scales': {'_MainTex': [60, 60]},
                   'floats': {'_Glossiness': 0.15}})]})
objs.append({'name': 'GroundCollider', 'tag': 'Road', 'position': [0, -0.5, 0],
             'components': [comp('BoxCollider', size=[240, 1, 240])]})
props = []
for i in range(8):
    props.append({'name': 'Bay %d' % i, 'position': [-26, 0.01, -14 + 3.2 * i], 'rotation': [0, 90, 0], 'model': 'models/props/bay_marking.glb'})
for i, (x, z) in enumerate([(6, -20), (6, -14), (6, -8), (6, -2), (-6, 10), (-6, 16)]):
    props.append({'name': 'Cone %d' % i, 'position': [x, 0, z], 'model': 'models/props/cone.glb'})
for i in range(6):
    props.append({'name': 'Barrier %d' % i, 'position': [-10 + 4 * i, 0, 60], 'model': 'models/props/barrier.glb',
                  'components': [comp('BoxCollider', center=[0, 0.5, 0], size=[2, 1, 0.6])]})
for i, (x, z, m, r) in enumerate([(-30, 45, 'building_office', 180), (0, 50, 'building_warehouse', 180),
                                  (30, 45, 'building_shop', 200), (45, 0, 'building_garage', 270)]):
    props.append({'name': 'Building %d' % i, 'position': [x, 0, z], 'rotation': [0, r, 0], 'model': 'models/props/%s.glb' % m})
for i, (x, z) in enumerate([(-16, 6), (16, 4), (-22, -10), (20, -14), (-8, -25), (12, -28)]):
    props.append({'name': 'Tree %d' % i, 'position': [x, 0, z], 'model': 'models/props/tree_round.glb' if i % 2 else 'models/props/tree_pine.glb'})
for i, (x, z) in enumerate([(-10, 8), (10, 8), (-10, -8), (10, -8)]):
    props.append({'name': 'Lamp %d' % i, 'position': [x, 0, z], 'model': 'models/props/lamp_post.glb'})
objs.append({'name': 'Lot', 'children': props})
# A faulty lamp that flickers, with its glow.
objs.append({'name': 'FlickerLamp', 'position': [10, 0, -20], 'model': 'models/props/lamp_post.glb', 'children': [
    {'name': 'Bulb', 'position': [0, 5.6, 0.9], 'rotation': [90, 0, 0],
     'components': [comp('Light', type=1, color=[1, 0.85, 0.6, 1], intensity=2, range=9),
                    comp('LightFlashing', mGlow='FlickerLamp/Bulb/Glow', min=0.5, max=3, time=0.12)],
     'children': [{'name': 'Glow', 'rotation': [-90, 0, 0], 'scale': [1.6, 1.6, 1.6], 'components': [
         comp('MeshRenderer', mesh='Quad', castShadows=False,
              material={'shader': 'Additive', 'textures': {'_MainTex': 'textures/sprites/glow.png'},
                        'colors': {'_TintColor': [1, 0.8, 0.5, 1]}})]}]}]})
# A camera zone: inside it the top camera takes over.
objs.append({'name': 'TopCameraZone', 'position': [-20, 1, -20],
             'components': [comp('BoxCollider', isTrigger=True, size=[10, 2, 10]), comp('TrailerCamera', cameraIndex=2)],
             'children': [{'name': 'Marking', 'position': [0, -0.99, 0], 'model': 'models/props/checkpoint.glb'}]})
objs.append({'name': 'HornSource', 'components': [comp('AudioSource', clip='audio/horn.wav', loop=True, playOnAwake=False, volume=0.9)]})
cars = ['Hatchback', 'Saloon', 'Coupe', 'Suv', 'Pickup', 'Sports']
for i, c in enumerate(cars):
    if i == 0:
        # Its indicators point the way to the camera zone.
        objs.append({'name': 'Car', 'template': 'Car_' + c, 'position': [0, 0.05, -30],
                     'components': [comp('FlashLight', tTarget='TopCameraZone', isActive=True)]})
    else:
        objs.append({'name': 'Parked ' + c, 'template': 'Car_' + c, 'position': [-26, 0.05, -14 + 3.2 * i],
                     'rotation': [0, 90, 0]})
objs.append({'name': 'Cars', 'components': [comp('CarSwitcher', cars=['Car'] + ['Parked ' + c for c in cars[1:]])]})
# The driving screen.
def bind(target, c, op, arg=None):
    b = {'target': target, 'component': c, 'op': op}
    if arg is not None: b['arg'] = arg
    return b
ui = []
ui.append({'name': 'DragArea', 'components': [rt([0, 0], [0, 0], [0.25, 0.42], [0.75, 0.88], [0.5, 0.5]),
    comp('Image', color=[0, 0, 0, 0]),
    comp('EventTrigger', triggers=[{'eventID': 2, 'callback': [bind('Cameras', 'DragCamera', 'EnableDrag', True)]},
                                   {'eventID': 3, 'callback': [bind('Cameras', 'DragCamera', 'EnableDrag', False)]}])]})
ui.append({'name': 'SteeringWheel', 'components': [rt([60, 60], [380, 380], [0, 0], [0, 0], [0, 0])],
           'children': [{'name': 'Wheel', 'components': [rt([0, 0], [0, 0], [0, 0], [1, 1], [0.5, 0.5]),
                          comp('Image', sprite='textures/icons/icon_steering.png', color=[1, 1, 1, 0.75]),
                          comp('SteeringWheel', UI_Element='Canvas/SteeringWheel/Wheel')]}]})
def pedal(name, x, h, value, text):
    return {'name': name, 'components': [rt([x, 60], [170, h], [1, 0], [1, 0], [1, 0]),
            comp('Image', sprite='builtin:rounded', type=1, color=[0.1, 0.1, 0.12, 0.6]),
            comp('TouchPedal', axis='Vertical', axisValue=value)], 'children': [label(text)]}
ui.append(pedal('Throttle', -60, 300, 1, 'GAS'))
ui.append(pedal('Brake', -260, 220, -1, 'BRAKE'))
def roundButton(name, pos, size, key, iconPath, amin=(1, 0), extra=None):
    comps = [rt(pos, [size, size], list(amin), list(amin), list(amin)), comp('Image', sprite='builtin:circle', color=dark)]
    if key: comps.append(comp('TouchButton', keyCode=key))
    if extra: comps += extra
    return {'name': name, 'components': comps, 'children': [icon(iconPath, size * 0.6)]}
ui.append(roundButton('HandBrake', [-470, 60], 150, 32, 'textures/icons/icon_handbrake.png'))
ui.append(roundButton('Nitro', [-60, 400], 150, 110, 'textures/icons/icon_nitro.png'))
ui.append(roundButton('HeadLamps', [-240, 400], 120, 303, 'textures/icons/icon_headlights.png'))
ui.append(roundButton('Horn', [-400, 400], 120, 0, 'textures/icons/icon_horn.png', extra=[
    comp('EventTrigger', triggers=[{'eventID': 2, 'callback': [bind('Car', 'VehicleHorn', 'HornOn')]},
                                   {'eventID': 3, 'callback': [bind('Car', 'VehicleHorn', 'HornOff')]}])]))
ui.append(roundButton('CameraButton', [-60, -60], 120, 0, 'textures/icons/icon_camera.png', amin=(1, 1), extra=[
    comp('Button', onClick=[bind('Cameras', 'CameraManager', 'NextCam')])]))
ui.append(roundButton('CarButton', [-200, -60], 120, 0, 'textures/icons/icon_cars.png', amin=(1, 1), extra=[
    comp('Button', onClick=[bind('Cars', 'CarSwitcher', 'NextCar')])]))
objs.append({'name': 'Canvas', 'components': [comp('RectTransform'), comp('Canvas', sortingOrder=10),
    comp('CanvasScaler', uiScaleMode=1, referenceResolution=[1920, 1080], matchWidthOrHeight=0.5),
    comp('GraphicRaycaster')], 'children': ui})
objs.append({'name': 'Speedometer', 'components': [comp('SpeedoMeterScript',
    compassTexture='textures/ui/speedo_dial.png', needleTexture='textures/ui/speedo_needle.png',
    compassSize=[220, 220], needleSize=[28, 112], xCenterPos=0.5,
    yCenterPos=0.78, startingAngle=-135, capValue=144.6)]})
json.dump({'objects': objs}, open(ROOT + '/assets/scenes/Sandbox.json', 'w'), indent=1)
print('ok')
