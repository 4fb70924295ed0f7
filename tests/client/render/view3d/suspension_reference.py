#!/usr/bin/env python3
"""Reference values for the 3-D cars' suspension springs: a few update steps from known states,
written from the springs' definition (not from the client's code), for the table in
suspension_test.cpp. The tilt is left out: these cars stay on flat ground, where it stays 0."""

import math

STIFFNESS, DAMPING = 55, 7
YAW_SMOOTHING = 0.09
PITCH_PER_ACCEL, PITCH_LIMIT = 0.03, 12
ROLL_PER_TURN, ROLL_LIMIT = -0.012, 14
HEAVE_PER_IMPACT, HEAVE_STIFFNESS, HEAVE_DAMPING, HEAVE_LIMIT = 0.05, 90, 8, 8
FRAME = 1 / 60


def clamp(v, lo, hi):
    return max(lo, min(hi, v))


def step(s, vel, heading, impact, dt):
    """One update of the springs of state s (a dict) for a car with velocity vel, heading and
    impact, dt seconds after the last one."""
    fwd = vel[0] * math.cos(heading) + vel[1] * math.sin(heading)
    if not s["initialized"]:
        s["prev_speed"], s["prev_heading"], s["initialized"] = fwd, heading, True
    accel = (fwd - s["prev_speed"]) / dt
    s["prev_speed"] = fwd
    dh = heading - s["prev_heading"]
    while dh > math.pi:
        dh -= 2 * math.pi
    while dh < -math.pi:
        dh += 2 * math.pi
    s["prev_heading"] = heading
    s["yaw_rate"] += (dh / dt - s["yaw_rate"]) * (1 - math.exp(-dt / YAW_SMOOTHING))
    speed = math.hypot(vel[0], vel[1])
    pt = clamp(accel * PITCH_PER_ACCEL, -PITCH_LIMIT, PITCH_LIMIT)
    rt = clamp(speed * s["yaw_rate"] * ROLL_PER_TURN, -ROLL_LIMIT, ROLL_LIMIT)
    s["pitch_vel"] += dt * ((pt - s["pitch"]) * STIFFNESS - s["pitch_vel"] * DAMPING)
    s["pitch"] += s["pitch_vel"] * dt
    s["roll_vel"] += dt * ((rt - s["roll"]) * STIFFNESS - s["roll_vel"] * DAMPING)
    s["roll"] += s["roll_vel"] * dt
    if impact > 0:
        s["heave_vel"] -= impact * HEAVE_PER_IMPACT
    s["heave_vel"] += dt * (-s["heave"] * HEAVE_STIFFNESS - s["heave_vel"] * HEAVE_DAMPING)
    s["heave"] = clamp(s["heave"] + s["heave_vel"] * dt, -HEAVE_LIMIT, HEAVE_LIMIT)
    return pt, rt


def swinging(prev_speed, prev_heading, yaw_rate):
    """The body mid-swing: every spring off its rest and moving."""
    return dict(pitch=3, pitch_vel=-4, roll=2, roll_vel=5, heave=-1.5, heave_vel=7,
                prev_speed=prev_speed, prev_heading=prev_heading, yaw_rate=yaw_rate,
                initialized=True)


def along(speed, heading):
    return (speed * math.cos(heading), speed * math.sin(heading))


# name, start state, car (velocity, heading, impact), frames of 1/60 s with that car
CASES = [
    ("speeding up within the pitch limit", swinging(100, 0, 0), ((105, 0), 0, 0), 1),
    ("speeding up beyond it", swinging(100, 0, 0), ((130, 0), 0, 0), 1),
    ("braking beyond it, heading 1", swinging(120, 1, 0), (along(80, 1), 1, 0), 1),
    ("then holding the speed: no more pitch target", swinging(100, 0, 0), ((130, 0), 0, 0), 2),
    ("turning left at speed within the roll limit", swinging(300, 0.5, 0.8),
     (along(300, 0.52), 0.52, 0), 1),
    ("sliding sideways through that turn: the roll takes the whole speed",
     swinging(200, 0.5, 0.8), (along(300, 1.32), 0.52, 0), 1),
    ("turning left faster, beyond it", swinging(400, 0.5, 5), (along(400, 0.6), 0.6, 0), 1),
    ("turning right beyond it", swinging(400, -0.5, -5), (along(400, -0.6), -0.6, 0), 1),
    ("an impact", swinging(0, 0, 0), ((0, 0), 0, 300), 1),
    ("a first update measures no acceleration",
     dict(swinging(0, 0, 0), initialized=False), ((250, 0), 0, 0), 1),
]

if __name__ == "__main__":
    for name, s, (vel, heading, impact), frames in CASES:
        for _ in range(frames):
            pt, rt = step(s, vel, heading, impact, FRAME)
        print(f"// {name}: pitch target {pt!r}, roll target {rt!r}")
        print("{" + ", ".join(repr(s[k]) for k in
                              ("pitch", "pitch_vel", "roll", "roll_vel", "heave", "heave_vel",
                               "yaw_rate", "prev_speed")) + "}")
