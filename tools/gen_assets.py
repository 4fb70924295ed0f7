#!/usr/bin/env python3
"""Draws and synthesises the client's own assets. Standard library only; fixed seeds, so every run
writes the same bytes.

usage: gen_assets.py ASSETS_DIR MUSIC_WAV
  writes icon.png, korvane.png and the sound effects into ASSETS_DIR, and the background track as
  a WAV file at MUSIC_WAV (scripts/gen-assets.sh encodes it to music.ogg).
"""

import os
import sys

from assetgen import icon, music, png_writer, sounds, splash, synth

EFFECTS = {
    "engine.wav": sounds.engine,
    "flag.wav": sounds.flag,
    "flag-enemy.wav": sounds.flag_enemy,
    "crash.wav": sounds.crash,
    "explosion.wav": sounds.explosion,
    "canon.wav": sounds.canon,
    "ehoh.wav": sounds.ehoh,
}


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    out_dir, music_wav = argv[1], argv[2]
    os.makedirs(out_dir, exist_ok=True)

    canvas = icon.render()
    png_writer.write_png(os.path.join(out_dir, "icon.png"), canvas.width, canvas.height,
                         canvas.pixels, png_writer.COLOR_TYPE_RGBA)
    print("icon.png")

    canvas, probes = splash.render()
    png_writer.write_png(os.path.join(out_dir, "korvane.png"), canvas.width, canvas.height,
                         canvas.pixels, png_writer.COLOR_TYPE_RGB)
    print("korvane.png, flat pixels: " + ", ".join("(%d,%d)=%r" % p for p in probes))

    for name, make in EFFECTS.items():
        synth.write_wav(os.path.join(out_dir, name), make())
        print(name)

    synth.write_wav(music_wav, music.render())
    print("music (wav)")
    return 0


if __name__ == "__main__":
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    sys.exit(main(sys.argv))
