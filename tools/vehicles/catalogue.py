"""The garage catalogue shared by the car templates and the garage scenes:
car order (the car index of both garages and of the level templates),
prices, body-kit parts, upgrade levels and accessories.

Car index i is car i of the model manifest.
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
MANIFEST = json.load(open(os.path.join(ROOT, 'assets', 'models', 'cars', 'manifest.json')))
TUNE = json.load(open(os.path.join(HERE, 'tune.json')))

CARS = [c['id'] for c in MANIFEST['cars']]
BY_ID = {c['id']: c for c in MANIFEST['cars']}
TITLE = {'hatchback': 'Hatchback', 'saloon': 'Saloon', 'coupe': 'Coupe', 'suv': 'Suv', 'pickup': 'Pickup',
         'sports': 'Sports'}
CORNERS = ['FL', 'FR', 'RL', 'RR']

# "Garage" (unlocked for "Money") and "VehicleGarage" (owned, paid from the wallet).
SELECTOR_PRICE = [0, 4000, 6500, 9000, 12000, 20000]
VEHICLE_PRICE = [0, 3000, 5000, 8000, 10000, 15000]

# Body kit: part counts per category as the models carry them, and prices by part index.
KIT = [('FrontBumpers', 'FrontBumperParts', 'FrontBumper', 'FrontBumper', 3, [0, 600, 900]),
       ('RearBumpers', 'RearBumperParts', 'RearBumper', 'RearBumper', 3, [0, 500, 800]),
       ('SideSkirts', 'SideSkirtParts', 'SideSkirt', 'SideSkirt', 3, [0, 400, 700]),
       ('Hoods', 'HoodsParts', 'Hood', 'Hood', 3, [0, 700, 1100]),
       ('Roofs', 'RoofsParts', 'Roof', 'Roof', 3, [0, 500, 900]),
       ('spoilers', 'SpoilersParts', 'Spoiler', 'Spoiler', 4, [0, 600, 1000, 1500])]
WHEEL_PRICE = [0, 900, 1300, 1800]

# Upgrade levels: level 0 is the car as delivered. Increments are fractions of the base stat.
ENGINE_LEVELS = [(0, 0.0), (1500, 0.12), (3000, 0.25), (5000, 0.40)]
TURBO_LEVELS = [(0, 0.0), (1200, 0.08), (2500, 0.15), (4000, 0.25)]
BRAKE_LEVELS = [(0, 0.0), (800, 0.15), (1600, 0.30), (2800, 0.50)]
# What a level does to the drive model (fractions over its tuned values).
SPEED_GAIN = [0.0, 0.04, 0.08, 0.12]

RIM_PRICE = [0, 800, 1200, 1500, 2000, 2500]
SPOILER_PRICE = [0, 900, 1400, 2200]
MIRROR_PRICE = [0, 400, 700]
# What the shop calls each item (index 0 is what every car comes with).
RIM_NAMES = ["STOCK", "SPOKE", "MESH", "TWIN", "RALLY", "TURBINE"]
SPOILER_NAMES = ["STOCK", "LIP", "FIN", "WING"]
MIRROR_NAMES = ["STOCK", "SPORT", "AERO"]


def name(i):
    return BY_ID[CARS[i]]['name']


def base_stats(i):
    """Horse power, torque and brake torque shown on the garage sliders."""
    t = TUNE[CARS[i]]
    return round(t['enginePower'] * 0.16), round(t['enginePower'] * 0.25), float(t['brakePower'])


def drive_levels(i):
    """Engine power, top speed and brake power of the drive model per level."""
    t = TUNE[CARS[i]]
    engine = [round(t['enginePower'] * (1 + inc), 1) for _, inc in ENGINE_LEVELS]
    speed = [round(t['maxSpeed'] * (1 + g), 1) for g in SPEED_GAIN]
    brake = [round(t['brakePower'] * (1 + inc), 1) for _, inc in BRAKE_LEVELS]
    return engine, speed, brake


def tuning_car(i, model='Body'):
    """The body-kit record of car i, its objects under the model holder `model`."""
    rec = {'CarName': name(i)}
    for lst, _rec, field, node, n, prices in KIT:
        rec[lst] = [{field: '%s/BodyKit/%s_%d' % (model, node, k), 'Price': prices[k]} for k in range(n)]
    # Set 0 is the stock wheels themselves; the kit's own copy of them stays hidden.
    wheels = [dict({'Wheel' + c: '%s/Wheel_%s' % (model, c) for c in CORNERS}, Price=WHEEL_PRICE[0])]
    for k in range(1, 4):
        wheels.append(dict({'Wheel' + c: '%s/BodyKit/WheelSet_%d/Wheel_%s' % (model, k, c) for c in CORNERS},
                           Price=WHEEL_PRICE[k]))
    rec['Wheels'] = wheels
    return rec


def accessories(i, model='Body'):
    """T_Rings, T_Spoiler and T_Mirror of car i."""
    rings = {'carID': i, 'Ring_0': ['%s/Wheel_%s/Rim' % (model, c) for c in CORNERS]}
    for k in range(1, 6):
        rings['Ring_%d' % k] = ['%s/Accessories/Rims_%d/Rim_%s' % (model, k, c) for c in CORNERS]
    spoiler = {'carID': i, 'Spoilers': ['%s/Accessories/ShopSpoiler_%d' % (model, k) for k in range(4)]}
    mirror = {'carID': i, 'Mirrors': ['%s/Accessories/Mirror_%d' % (model, k) for k in range(3)]}
    return [{'type': 'T_Rings', 'fields': rings}, {'type': 'T_Spoiler', 'fields': spoiler},
            {'type': 'T_Mirror', 'fields': mirror}]


def wheel_slots(i):
    wheels = BY_ID[CARS[i]]['wheels']
    return [{'name': c, 'position': wheels['Wheel_' + c]} for c in CORNERS]
