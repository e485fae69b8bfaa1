#!/usr/bin/env python3
"""Regenerates every asset under assets/ (models, textures, audio).

usage: python3 tools/generate_assets.py [cars|props|places|textures|audio ...]
With no arguments every group is rebuilt. Output is deterministic.
"""
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
ASSETS = os.path.join(os.path.dirname(HERE), "assets")


def main(argv):
    groups = argv or ["cars", "props", "places", "textures", "audio"]
    for g in groups:
        t0 = time.time()
        if g == "cars":
            import cars
            import car_lod
            cars.generate(ASSETS)
            car_lod.generate(ASSETS)
        elif g == "props":
            import props
            props.generate(ASSETS)
        elif g == "places":
            import place_props
            place_props.generate(ASSETS)
        elif g == "textures":
            import textures
            textures.generate(ASSETS)
        elif g == "audio":
            import audio
            audio.generate(ASSETS)
        else:
            print("unknown group: %s" % g)
            return 2
        print("[%s] done in %.1f s" % (g, time.time() - t0))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
