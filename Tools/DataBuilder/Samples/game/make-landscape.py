#!/usr/bin/env python3
"""Writes landscape.yaml: the landscape copy of every screen prefab of
screens.yaml and store.yaml.

A screen opened by the device's orientation has a portrait kind N and a
landscape kind N + 1, each a prefab of its own under "Screens/ScreenK". The
copies are the portrait prefabs laid out for any screen (centred panels),
each object's id with "Wide" appended, the references inside the prefab
following, the screen's ScreenIndex one higher and its canvas scaled from a
turned reference screen (960 x 640); screens that one prefab shows in both
orientations have no copy. Run it from this folder
after changing a screen prefab; the resource manager's container in game.yaml
names each copy under its landscape kind.
"""
import copy
import os

import yaml

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCES = ["screens.yaml", "store.yaml"]
# The screens that one prefab shows in both orientations.
BOTH = {17}


def objects_of(name):
    with open(os.path.join(HERE, name)) as source:
        description = yaml.safe_load(source)
    return [o for f in description["files"] for o in f.get("objects", [])]


def hierarchy(root, by_id):
    """The ids of the root game object, its components and its children's."""
    found, pending = set(), [root]
    while pending:
        game_object = by_id[pending.pop()]
        found.add(game_object["id"])
        for entry in game_object["fields"].get("m_Component", []):
            component = by_id[entry["second"]]
            found.add(component["id"])
            for child in component["fields"].get("m_Children", []):
                pending.append(by_id[child]["fields"]["m_GameObject"])
    return found


def renamed(value, ids):
    if isinstance(value, str):
        return value + "Wide" if value in ids else value
    if isinstance(value, list):
        return [renamed(v, ids) for v in value]
    if isinstance(value, dict):
        return {k: renamed(v, ids) for k, v in value.items()}
    return value


def main():
    objects = [o for name in SOURCES for o in objects_of(name)]
    by_id = {o["id"]: o for o in objects if "id" in o}
    screens = [o for o in objects if "ScreenIndex" in o.get("fields", {}) and
               o["fields"]["ScreenIndex"] not in BOTH]
    copies = []
    for screen in sorted(screens, key=lambda s: s["fields"]["ScreenIndex"]):
        ids = hierarchy(screen["fields"]["m_GameObject"], by_id)
        for o in objects:
            if o.get("id") in ids:
                wide = renamed(copy.deepcopy(o), ids)
                if wide["id"] == screen["id"] + "Wide":
                    wide["fields"]["ScreenIndex"] += 1
                # A copy's canvas is scaled from the turned reference screen.
                if wide["fields"].get("m_ReferenceResolution") == [640, 960]:
                    wide["fields"]["m_ReferenceResolution"] = [960, 640]
                copies.append(wide)
    header = ("# Made by make-landscape.py from screens.yaml and store.yaml: the\n"
              "# landscape copy of each screen prefab (kind N + 1 of portrait kind N).\n")
    body = yaml.safe_dump({"files": [{"path": "sharedassets0.assets", "objects": copies}]},
                          default_flow_style=None, sort_keys=False, width=4096)
    with open(os.path.join(HERE, "landscape.yaml"), "w") as out:
        out.write(header + body)
    for screen in screens:
        kind = screen["fields"]["ScreenIndex"] + 1
        print("            - {first: screens/screen%d, second: %sWide}" %
              (kind, screen["fields"]["m_GameObject"]))


main()
