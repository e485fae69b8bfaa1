import json, sys
import catalogue
import os as _os
HERE = _os.path.dirname(_os.path.abspath(__file__))
ROOT = _os.path.dirname(_os.path.dirname(HERE))
M = json.load(open(ROOT + '/assets/models/cars/manifest.json'))
cars = {c['id']: c for c in M['cars']}
# per-car drive tuning
T = json.load(open(HERE + '/tune.json'))
names = {'hatchback': 'Hatchback', 'saloon': 'Saloon', 'coupe': 'Coupe', 'suv': 'Suv', 'pickup': 'Pickup', 'sports': 'Sports'}
clips = {'hatchback': 'small', 'saloon': 'small', 'coupe': 'small', 'suv': 'big', 'pickup': 'big', 'sports': 'sports'}

def comp(t, **f):
    d = {'type': t}
    if f: d['fields'] = f
    return d

for cid, c in cars.items():
    t = T[cid]
    index = catalogue.CARS.index(cid)
    engine_levels, speed_levels, brake_levels = catalogue.drive_levels(index)
    name = 'Car_' + names[cid]
    L, W, H = c['length'], c['width'], c['height']
    d = t['suspension']
    target = 0.5
    wheels = c['wheels']
    order = [('FL', 'Wheel_FL'), ('FR', 'Wheel_FR'), ('RL', 'Wheel_RL'), ('RR', 'Wheel_RR')]
    fr = lambda s: {'extremumSlip': s[0], 'extremumValue': s[1], 'asymptoteSlip': s[2], 'asymptoteValue': s[3], 'stiffness': s[4]}
    wc_children = []
    for short, node in order:
        p = wheels[node]
        wc_children.append({
            'name': short,
            'position': [p[0], round(p[1] + d * (1 - target), 4), p[2]],
            'components': [
                comp('WheelCollider', radius=c['wheelRadius'], mass=t['wheelMass'], suspensionDistance=d,
                     wheelDampingRate=0.25,
                     suspensionSpring={'spring': t['spring'], 'damper': t['damper'], 'targetPosition': target},
                     forwardFriction=fr(t['forward']), sidewaysFriction=fr(t['sideways'])),
                comp('AudioSource', clip='audio/skid_loop.wav', loop=True, playOnAwake=False, spatialBlend=1.0, volume=0.55),
                comp('SkidMarks', CorrespondingCollider='WheelColliders/' + short, skidMarkTemplate='SkidMark',
                     skidSound='WheelColliders/' + short),
            ]})
    slots = [{'name': s, 'position': wheels[n]} for s, n in order]
    rear_z = -L / 2 + 0.12
    front_z = L / 2 - 0.15
    lamp_y = min(0.85, H * 0.55)
    lx = W / 2 - 0.25
    def light(nm, pos, typ, color, intensity, rng, rot=None, active=True, spot=None):
        o = {'name': nm, 'position': pos}
        if rot: o['rotation'] = rot
        if not active: o['active'] = False
        f = {'type': typ, 'color': color, 'intensity': intensity, 'range': rng}
        if spot: f['spotAngle'] = spot
        o['components'] = [comp('Light', **f)]
        return o
    red = [1, 0.08, 0.05, 1]; white = [1, 1, 0.95, 1]; amber = [1, 0.55, 0.05, 1]
    lights = [
        light('BrakeL', [-lx, lamp_y, rear_z - 0.25], 1, red, 0, 3.5),
        light('BrakeR', [lx, lamp_y, rear_z - 0.25], 1, red, 0, 3.5),
        light('ReverseL', [-lx + 0.2, lamp_y - 0.1, rear_z - 0.3], 1, white, 0, 4),
        light('ReverseR', [lx - 0.2, lamp_y - 0.1, rear_z - 0.3], 1, white, 0, 4),
        light('HeadL', [-lx, lamp_y - 0.05, front_z + 0.2], 2, [1, 0.97, 0.88, 1], 2.2, 30, rot=[6, 0, 0], active=False, spot=55),
        light('HeadR', [lx, lamp_y - 0.05, front_z + 0.2], 2, [1, 0.97, 0.88, 1], 2.2, 30, rot=[6, 0, 0], active=False, spot=55),
        light('IndicatorL', [-W / 2 + 0.1, lamp_y, 0.0], 1, amber, 0, 2.5),
        light('IndicatorR', [W / 2 - 0.1, lamp_y, 0.0], 1, amber, 0, 2.5),
    ]
    lampNodes = ['Lamp_Brake_L', 'Lamp_Brake_R', 'Lamp_Reverse_L', 'Lamp_Reverse_R', 'Lamp_Head_L', 'Lamp_Head_R',
                 'Lamp_Indicator_FL', 'Lamp_Indicator_RL', 'Lamp_Indicator_FR', 'Lamp_Indicator_RR']
    lampLights = ['Lights/BrakeL', 'Lights/BrakeR', 'Lights/ReverseL', 'Lights/ReverseR', 'Lights/HeadL', 'Lights/HeadR',
                  'Lights/IndicatorL', 'Lights/IndicatorL', 'Lights/IndicatorR', 'Lights/IndicatorR']
    lampGlow = [1.6, 1.6, 1.5, 1.5, 0.9, 0.9, 2.0, 2.0, 2.0, 2.0]
    lampColors = [[1, 0.06, 0.03, 1]] * 2 + [[1, 1, 1, 1]] * 2 + [[1, 0.95, 0.8, 1]] * 2 + [[1, 0.45, 0.02, 1]] * 4
    col = c['collider']
    marker = lambda nm, z: {'name': nm, 'tag': nm, 'position': [0, col['center'][1], z],
                            'components': [comp('BoxCollider', isTrigger=True, size=[W * 0.8, 0.5, 0.3])]}
    ctrl = dict(canControll=True,
                Wheel_Colliders=['WheelColliders/' + s for s, _ in order],
                Wheel_Transforms=['Wheels/' + s for s, _ in order],
                steeringWheel='SteeringPivot',
                enginePower=t['enginePower'], brakePower=t['brakePower'], gearsPower=t['gearsPower'],
                COM=t['COM'], maxSteer=t['maxSteer'], maxSpeed=t['maxSpeed'], numberOfGears=len(t['gearsPower']),
                GearShiftDelay=t['shiftDelay'], nextGearSpeed=t['nextGearSpeed'],
                brakeLights=['Lights/BrakeL', 'Lights/BrakeR'], reverseLights=['Lights/ReverseL', 'Lights/ReverseR'],
                lightMaterial={'shader': 'Standard', 'colors': {'_EmissionColor': [1, 0.1, 0.05, 1]}})
    doc = {
        'name': name, 'tag': 'Player',
        'components': [
            comp('Rigidbody', mass=t['mass'], angularDrag=0.05),
            comp('BoxCollider', center=col['center'], size=col['size']),
            comp('AudioSource', clip='audio/engine_%s_loop.wav' % clips[cid], loop=True, playOnAwake=False,
                 spatialBlend=0.7, volume=1.0),
            comp('PlayerCarInput'),
            comp('VehicleController2017', **ctrl),
            comp('VehicleAudio2017', EngineSound='audio/engine_%s_loop.wav' % clips[cid], gearShiftClip='audio/gear_shift.wav',
                 PitchMin=t['pitch'][0], PitchMax=t['pitch'][1], crashSound='CrashSound'),
            comp('VehicleNitro', value=t['nitro']),
            comp('HeadLight', HeadLightL='Lights/HeadL', HeadLightR='Lights/HeadR', BrkLightL='Lights/BrakeL', BrkLightR='Lights/BrakeR'),
            comp('FlashLight', flashLights=['Lights/IndicatorL', 'Lights/IndicatorR']),
            comp('VehicleHorn', horn='audio/horn.wav'),
            comp('PlayerScript', maxVelocity=66.7),
            comp('CarBodyRig', wheelSlots=['Wheels/' + s for s, _ in order], steeringSlot='SteeringPivot',
                 lampNodes=lampNodes, lampLights=lampLights, lampGlow=lampGlow, lampColors=lampColors),
            # What the garages sold: body kit, upgrade levels, rims, spoiler and mirror.
            comp('TuningLoader', CarNumber=index, TuningCar=catalogue.tuning_car(index)),
            comp('UpgradeLoader', carNumber=index, enginePower=engine_levels, maxSpeed=speed_levels,
                 brakeUpgrade=brake_levels),
        ] + catalogue.accessories(index),
        'children': [
            {'name': 'Body', 'model': c['model']},
            {'name': 'WheelColliders', 'children': wc_children},
            {'name': 'Wheels', 'children': slots},
            {'name': 'SteeringPivot', 'position': [0.37, 1.0, 0.3]},
            {'name': 'Lights', 'children': lights},
            marker('Front', L / 2 - 0.15),
            marker('Back', -L / 2 + 0.15),
            {'name': 'CrashSound', 'components': [comp('AudioSource', clip='audio/crash.wav', playOnAwake=False, spatialBlend=0.7)]},
        ]}
    out = ROOT + '/assets/templates/%s.json' % name
    json.dump(doc, open(out, 'w'), indent=1)
    print('wrote', out)


# The garages' display copies (tag "Vehicle", no physics) and the parked cars
# of the levels (a random body kit, a solid box): the same model and rig slots.
def rig_only(cid, c, index):
    return comp('CarBodyRig', wheelSlots=['Wheels/' + s for s in catalogue.CORNERS])


for cid, c in cars.items():
    index = catalogue.CARS.index(cid)
    slots = {'name': 'Wheels', 'children': catalogue.wheel_slots(index)}
    show = {'name': 'Show_' + names[cid], 'tag': 'Vehicle',
            'components': [rig_only(cid, c, index),
                           comp('TuningLoader', CarNumber=index, TuningCar=catalogue.tuning_car(index))]
                          + catalogue.accessories(index),
            'children': [{'name': 'Body', 'model': c['model']}, slots]}
    col = c['collider']
    parked = {'name': 'Parked_' + names[cid],
              'components': [comp('BoxCollider', center=col['center'], size=col['size']), rig_only(cid, c, index),
                             comp('RandomTuning', CarNumber=index, TuningCar=catalogue.tuning_car(index))],
              'children': [{'name': 'Body', 'model': c['model']}, slots]}
    for doc in (show, parked):
        out = ROOT + '/assets/templates/%s.json' % doc['name']
        json.dump(doc, open(out, 'w'), indent=1)
        print('wrote', out)
