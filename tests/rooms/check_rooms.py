#!/usr/bin/env python3
"""Checks the controller's rooms: each room includes only the rooms its CMake target links,
no two rooms include each other (directly or around a circle), and no room that holds
source files itself holds more than a quarter of the controller's lines."""
import os
import re
import sys

root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
controller = os.path.join(root, "controller")
include = re.compile(r'^\s*#\s*include\s+"controller/([a-z_]+)/')
room_call = re.compile(r'korvo_room\((\w+)((?:\s+[\w:]+)*)\)', re.S)

failures = []
rooms = {}
for match in room_call.finditer(open(os.path.join(controller, "CMakeLists.txt")).read()):
    rooms[match.group(1)] = {name[len("korvo_"):] for name in match.group(2).split()
                             if name.startswith("korvo_")}

uses = {room: set() for room in rooms}
lines = {}
for entry in sorted(os.listdir(controller)):
    path = os.path.join(controller, entry)
    if os.path.isfile(path) and entry.endswith((".cpp", ".h")):
        failures.append(f"controller/{entry} stands outside every room")
    if not os.path.isdir(path):
        continue
    if entry not in rooms:
        failures.append(f"controller/{entry} is not a room of controller/CMakeLists.txt")
        continue
    lines[entry] = 0
    for name in sorted(os.listdir(path)):
        if not name.endswith((".cpp", ".h")):
            continue
        with open(os.path.join(path, name), encoding="utf-8") as source:
            for line in source:
                lines[entry] += 1
                found = include.match(line)
                if found and found.group(1) != entry:
                    used = found.group(1)
                    uses[entry].add(used)
                    if used not in rooms[entry]:
                        failures.append(f"controller/{entry}/{name} includes the room {used}, "
                                        f"which korvo_{entry} does not link")

# A circle among the rooms, by their includes.
state = {}
def visit(room, trail):
    state[room] = "open"
    for used in sorted(uses.get(room, ())):
        if state.get(used) == "open":
            failures.append("rooms include each other: " + " -> ".join(trail + [room, used]))
        elif used not in state:
            visit(used, trail + [room])
    state[room] = "done"
for room in sorted(uses):
    if room not in state:
        visit(room, [])

total = sum(lines.values())
for room, count in sorted(lines.items()):
    if total and count * 4 > total:
        failures.append(f"controller/{room} holds {count} of {total} lines, more than a quarter")

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
