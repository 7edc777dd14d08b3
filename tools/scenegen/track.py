"""Elevated stunt roads for the scene generator: a cursor walks the route and lays road slabs, ramps,
gaps and turns, each with its visual mesh and box colliders; markers, save points and the finish are
placed along the way."""

import math

ROAD_W = 12.0
SLAB_T = 1.0


def yaw_vec(yaw):
    r = math.radians(yaw)
    return (math.sin(r), 0.0, math.cos(r))


def r3(v):
    return [round(float(x), 3) for x in v]


def box_collider(size, center=(0, 0, 0), trigger=False, friction=None):
    c = {"type": "BoxCollider", "size": r3(size), "center": r3(center)}
    if trigger:
        c["isTrigger"] = True
    if friction is not None:
        c["friction"] = friction
    return c


def renderer(mesh, materials, shadows=True):
    c = {"type": "MeshRenderer", "mesh": mesh, "materials": materials}
    if not shadows:
        c["castShadows"] = False
    return c


class Track:
    def __init__(self, start=(0, 20, 0), yaw=0.0, width=ROAD_W):
        self.x, self.y, self.z = start
        self.yaw = yaw
        self.width = width
        self.objects = []
        self.count = 0
        self.distance = 0.0
        self.min = [start[0], start[1], start[2]]
        self.max = [start[0], start[1], start[2]]
        self.supports = []  # points under the road where a pillar may stand
        self.centre = [tuple(start)]  # the middle of the road, every few metres (the autopilot's route)
        self.decks = []  # (centre x, centre z, yaw, half width, half length) of wide decks, kept clear of scenery

    # -- bookkeeping
    def pos(self):
        return (self.x, self.y, self.z)

    def _grow(self, p):
        for i in range(3):
            self.min[i] = min(self.min[i], p[i])
            self.max[i] = max(self.max[i], p[i])

    def _advance(self, length, rise=0.0, supported=True):
        d = yaw_vec(self.yaw)
        if supported:
            for i in range(int(length // 30) + 1):
                t = min(length, 4 + i * 30)
                self.supports.append((self.x + d[0] * t, self.y + rise * t / max(length, 1e-6), self.z + d[2] * t))
        steps = max(1, int(length // 4))
        for i in range(1, steps + 1):
            t = length * i / steps
            self.centre.append((self.x + d[0] * t, self.y + rise * t / length if length else self.y, self.z + d[2] * t))
        self.x += d[0] * length
        self.z += d[2] * length
        self.y += rise
        self.distance += length
        self._grow(self.pos())

    def _name(self, kind):
        self.count += 1
        return f"{kind}_{self.count:02d}"

    def point_ahead(self, ahead, side=0.0, up=0.0):
        d = yaw_vec(self.yaw)
        rgt = (d[2], 0, -d[0])
        return (self.x + d[0] * ahead + rgt[0] * side, self.y + up, self.z + d[2] * ahead + rgt[2] * side)

    # -- pieces
    def straight(self, length, barrier=0.8, material="Road"):
        w = self.width
        comps = [renderer({"generator": "road", "points": [[0, 0, 0], [0, 0, length]], "width": w,
                           "thickness": SLAB_T, "barrier": barrier}, [material, "RoadSide", "Barrier"]),
                 box_collider((w, SLAB_T, length), (0, -SLAB_T / 2, length / 2))]
        if barrier > 0:
            for s in (-1, 1):
                comps.append(box_collider((0.4, barrier, length), (s * (w / 2 + 0.2), barrier / 2, length / 2)))
        self.objects.append({"name": self._name("Road"), "position": r3(self.pos()), "rotation": [0, self.yaw, 0],
                             "components": comps})
        self._advance(length)

    def slope(self, length, rise):
        """A climbing or falling road (no jump): a tilted slab."""
        w = self.width
        hyp = math.hypot(length, rise)
        pitch = -math.degrees(math.atan2(rise, length))
        comps = [renderer({"generator": "road", "points": [[0, 0, 0], [0, rise, length]], "width": w,
                           "thickness": SLAB_T, "barrier": 0.8}, ["Road", "RoadSide", "Barrier"])]
        col = {"name": "Surface", "position": r3((0, rise / 2, length / 2)), "rotation": [pitch, 0, 0],
               "components": [box_collider((w, SLAB_T, hyp + 0.6), (0, -SLAB_T / 2, 0)),
                              box_collider((0.4, 0.8, hyp), (-(w / 2 + 0.2), 0.4, 0)),
                              box_collider((0.4, 0.8, hyp), (w / 2 + 0.2, 0.4, 0))]}
        self.objects.append({"name": self._name("Slope"), "position": r3(self.pos()), "rotation": [0, self.yaw, 0],
                             "components": comps, "children": [col]})
        self._advance(length, rise)

    def kicker(self, length, height):
        """A jump ramp on the road: the car leaves its top edge in the air."""
        w = self.width
        hyp = math.hypot(length, height)
        a = math.atan2(height, length)
        n = (0, math.cos(a), -math.sin(a))
        c = (0 - n[0] * 0.25, height / 2 - n[1] * 0.25, length / 2 - n[2] * 0.25)
        ramp = {"name": "Ramp", "components": [renderer({"generator": "wedge", "size": [w, height, length], "curve": 0.35},
                                                         ["RampTop", "RampSide"])],
                "children": [{"name": "Surface", "position": r3(c), "rotation": [-math.degrees(a), 0, 0],
                              "components": [box_collider((w, 0.5, hyp + 0.4), friction=0.8)]}]}
        # The slab under the ramp carries the car up to it.
        comps = [renderer({"generator": "road", "points": [[0, 0, 0], [0, 0, length]], "width": w,
                           "thickness": SLAB_T, "barrier": 0}, ["Road", "RoadSide", "Barrier"]),
                 box_collider((w, SLAB_T, length), (0, -SLAB_T / 2, length / 2))]
        self.objects.append({"name": self._name("Kicker"), "position": r3(self.pos()), "rotation": [0, self.yaw, 0],
                             "components": comps, "children": [ramp]})
        self._advance(length)

    def gap(self, length, drop=0.0):
        self._advance(length, -drop, supported=False)

    def turn(self, degrees, radius, steps=None, barrier=0.8):
        """A bend: short slabs around an arc with square pads at the joints (visual: one smooth road)."""
        steps = steps or max(3, int(abs(degrees) / 10))
        w = self.width
        step_angle = degrees / steps
        chord = 2 * radius * math.sin(math.radians(abs(step_angle)) / 2)
        # Visual: one smooth road through the arc points, in the bend's own frame.
        origin, yaw0 = self.pos(), self.yaw
        pts = [[0, 0, 0]]
        lx = lz = 0.0
        lyaw = 0.0
        for _ in range(steps):
            lyaw += step_angle
            mid = math.radians(lyaw - step_angle / 2)
            lx += math.sin(mid) * chord
            lz += math.cos(mid) * chord
            pts.append([round(lx, 3), 0, round(lz, 3)])
        children = []
        cx = cz = 0.0
        cyaw = 0.0
        for i in range(steps):
            cyaw += step_angle
            mid = cyaw - step_angle / 2
            d = yaw_vec(mid)
            centre = (cx + d[0] * chord / 2, -SLAB_T / 2, cz + d[2] * chord / 2)
            comps = [box_collider((w, SLAB_T, chord + 0.3))]
            if barrier > 0:
                comps += [box_collider((0.4, barrier, chord + 0.3), (s * (w / 2 + 0.2), SLAB_T / 2 + barrier / 2, 0))
                          for s in (-1, 1)]
            children.append({"name": f"Slab{i}", "position": r3(centre), "rotation": [0, mid, 0], "components": comps})
            children.append({"name": f"Pad{i}", "position": r3((cx, -SLAB_T / 2, cz)), "rotation": [0, cyaw - step_angle, 0],
                             "components": [box_collider((w * 0.92, SLAB_T, w * 0.5))]})
            cx += d[0] * chord
            cz += d[2] * chord
            d0w = yaw_vec(yaw0)
            self.centre.append((origin[0] + d0w[2] * cx + d0w[0] * cz, origin[1], origin[2] - d0w[0] * cx + d0w[2] * cz))
            if i % 2 == 1:
                self.supports.append((origin[0] + d0w[2] * cx + d0w[0] * cz, origin[1],
                                      origin[2] - d0w[0] * cx + d0w[2] * cz))
        comps = [renderer({"generator": "road", "points": pts, "width": w, "thickness": SLAB_T, "barrier": barrier,
                           "segmentLength": 1.5}, ["Road", "RoadSide", "Barrier"])]
        self.objects.append({"name": self._name("Bend"), "position": r3(origin), "rotation": [0, yaw0, 0],
                             "components": comps, "children": children})
        d0 = yaw_vec(yaw0)
        rgt = (d0[2], 0, -d0[0])
        self.x = origin[0] + rgt[0] * cx + d0[0] * cz
        self.z = origin[2] + rgt[2] * cx + d0[2] * cz
        self.yaw = yaw0 + degrees
        self.distance += chord * steps
        self._grow(self.pos())

    def platform(self, length, width):
        """A wide flat deck (crossings): the road widens for its length."""
        comps = [renderer({"generator": "box", "size": [width, SLAB_T, length], "center": [0, -SLAB_T / 2, length / 2],
                           "tile": 6}, ["Concrete"]),
                 box_collider((width, SLAB_T, length), (0, -SLAB_T / 2, length / 2))]
        self.objects.append({"name": self._name("Deck"), "position": r3(self.pos()), "rotation": [0, self.yaw, 0],
                             "components": comps})
        mid = self.point_ahead(length / 2)
        self.decks.append((mid[0], mid[2], self.yaw, width / 2, length / 2))
        p = self.point_ahead(0, width / 2)
        self._grow(p)
        p = self.point_ahead(length, -width / 2)
        self._grow(p)
        self._advance(length)

    def near_deck(self, x, z, margin):
        """Whether the point (x, z) lies within `margin` of a wide deck's outline."""
        for cx, cz, yaw, hw, hl in self.decks:
            a = math.radians(yaw)
            dx, dz = x - cx, z - cz
            side = dx * math.cos(a) - dz * math.sin(a)
            along = dx * math.sin(a) + dz * math.cos(a)
            if abs(side) < hw + margin and abs(along) < hl + margin:
                return True
        return False

    # -- volumes along the route
    def gate_here(self, name, comps, ahead=0.0, height=6.0, depth=2.0, children=None, active=True, width=None,
                  lift=None):
        """A trigger volume across the road. Its origin is the middle of the box, or, with `lift`, that
        far above the road under it (the box then stands over its origin)."""
        w = width or self.width
        origin = height / 2 if lift is None else lift
        p = self.point_ahead(ahead, 0, origin)
        o = {"name": name, "position": r3(p), "rotation": [0, self.yaw, 0],
             "components": [box_collider((w, height, depth), (0, height / 2 - origin, 0), trigger=True)] + comps}
        if children:
            o["children"] = children
        if not active:
            o["active"] = False
        return o

    def autopilot_path(self):
        """The route as points for the autopilot (developer tool and end-to-end tests)."""
        return {"name": "AutopilotPath", "children": [{"name": f"P{i:03d}", "position": r3(p)}
                                                       for i, p in enumerate(self.centre)]}

    def pillars(self, ground=0.0, radius=1.1, style=None):
        """Concrete pillars holding the road up, from the ground to the slab (call at the end)."""
        out = []
        for i, (x, y, z) in enumerate(self.supports):
            h = y - SLAB_T - ground
            if h < 2:
                continue
            out.append({"name": f"Pillar_{i:02d}", "position": r3((x, ground + h / 2, z)),
                        "components": [renderer({"generator": "cylinder", "radius": radius, "height": round(h, 2),
                                                 "segments": 16}, [style["pillar"] if style else "Concrete"]),
                                       box_collider((radius * 1.6, h, radius * 1.6))]})
        return out
