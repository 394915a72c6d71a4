#!/usr/bin/env python3
"""Seeds for the fuzz targets whose input is not a file of the data set as
it stands: each is built from the default data set's own files and texts in
the form its target reads, so that every fuzzer starts inside its format.

    fuzz_seeds.py DATA_FOLDER SEEDS_FOLDER SOURCE_TOP ARCHIVE_FILES

DATA_FOLDER is a built default data set with the policy file a one-tick
battle run there leaves; ARCHIVE_FILES holds the files scripts/test took
out of its archive (the catapult's animation set under catapult/, two
samples, the text database, a compressed sample heap image); each target's
seeds go to SEEDS_FOLDER/TARGET/.
"""
import os
import re
import struct
import sys


def put(seeds, target, name, data):
    folder = os.path.join(seeds, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def texts(top):
    """The text database's source texts, by id."""
    out = {}
    with open(os.path.join(top, "data", "textdb.txt"), encoding="latin-1") as f:
        for line in f:
            m = re.match(r'^(\d+) (\d+) "(.*)"\s*$', line)
            if m:
                text = re.sub(r"\\x([0-9A-Fa-f]{2})", lambda x: chr(int(x.group(1), 16)), m.group(3))
                out[int(m.group(1))] = (int(m.group(2)), text.replace('\\"', '"').replace("\\\\", "\\"))
    return out


def run(data_dir, seeds, top, extracted):
    db = texts(top)

    # Animation timing: the data set's whole table.
    put(seeds, "anim_timing_fuzz", "animations.bin", read(os.path.join(data_dir, "corvelai", "data", "animations.bin")))

    # An animation set's five files as (name byte, length, bytes) runs, in
    # the target's order of names: the catapult's, as the archive holds it.
    runs = b""
    for index, name in enumerate(["animdat.bin", "animmat.bin", "pivots.bin", "hierarchy.bin", "map_btod.bin"]):
        body = read(os.path.join(extracted, "catapult", name))
        runs += struct.pack("<BI", index, len(body)) + body
    put(seeds, "anim_set_fuzz", "catapult", runs)

    # The same set's text sources: pivots, the animation list and two of its
    # matrix files under the names the target gives them.
    folder = os.path.join(data_dir, "objects", "catapult")
    runs = b""
    for index, name in enumerate(["pivots.txt", "anim.inf", "anim000.mcm", "anim001.mcm"]):
        body = read(os.path.join(folder, name))
        runs += struct.pack("<BI", index, len(body)) + body
    put(seeds, "anim_text_fuzz", "catapult", runs)

    # AI model data files as the builder writes them.
    models = os.path.join(data_dir, "corvelai", "data")
    for name in ["cottage.bin", "barn.bin", "catapult.bin"]:
        if os.path.exists(os.path.join(models, name)):
            put(seeds, "model_file_fuzz", name, read(os.path.join(models, name)))

    # The policy file a battle start wrote: record 0 on balance row 0, the
    # file one record long, tiled from that record.
    policy = read(os.path.join(data_dir, "aipolicy.bin"))
    record = 103996
    put(seeds, "policy_file_fuzz", "record0", bytes([0, 0]) + struct.pack("<I", record)[:3] + policy[:record])

    # Sound samples of the archive.
    for name in ["button.wav", "arrow.wav"]:
        put(seeds, "wav_parse_fuzz", name, read(os.path.join(extracted, name)))

    # The text database: the pool's length, the pool and the offsets.
    pool = read(os.path.join(extracted, "gamedata.bin"))
    offsets = read(os.path.join(extracted, "gameoffs.bin"))
    if len(pool) <= 0xFFFF:
        put(seeds, "textdb_load_fuzz", "gamedata", struct.pack("<H", len(pool)) + pool + offsets)

    # Message forms with their texts: the form byte, three parameter bytes
    # and the text.
    n = 0
    for ident, (form, text) in sorted(db.items()):
        if form and "%" in text and n < 24:
            put(seeds, "textdb_format_fuzz", str(ident), bytes([form & 255, 3, 5, 7]) + text.encode("latin-1"))
            n += 1

    # Pages: the switches, goods and caravan bytes, three pages of the
    # database's texts, then frames of input (a hover, a click, Enter).
    page = bytes([1, 0, 32]) + bytes([10, 100] * 45) + bytes([5] * 21) + bytes([1, 1, 0, 3, 1])
    choices = [(1, 0, 1, 1000), (2, 1, 5, 1100), (9, 0, 8, 1200)]
    page += bytes([len(choices)])
    for category, kind, buttons, ident in choices:
        text = db.get(ident, (0, "page"))[1].encode("latin-1")[:200]
        page += bytes([category + 1, kind, buttons, len(text)]) + text + bytes([1])
    for flags in [0, 2, 0, 32, 0, 2, 0]:
        page += bytes([flags, 100, 0, 200, 0, 0])
    put(seeds, "event_page_fuzz", "three-pages", page)

    # Battle descriptions the data set ships, and a village one.
    for name in os.listdir(models):
        if name.startswith("battle_") and name.endswith(".txt"):
            put(seeds, "description_fuzz", name, read(os.path.join(models, name)))

    # Command packets as a tick carries them: a selection cleared, a unit
    # selected and a message (header: carried, count, size, player; the
    # payload; three spare bytes).
    def packet(commands, count):
        return struct.pack("<III", 0, count, len(commands) + 16) + bytes([1]) + commands + bytes(3)
    put(seeds, "command_packet_fuzz", "clear", packet(bytes([6]), 1))
    put(seeds, "command_packet_fuzz", "select-and-say", packet(bytes([2, 3, 8]) + b"Hold the line\0", 2))

    # The network stream: frames (length, kind, sender, addressee, payload)
    # carrying a command packet, then a keep-alive.
    body = packet(bytes([2, 3]), 1)
    stream = struct.pack("<IBII", len(body), 1, 1, 0) + body + struct.pack("<IBII", 0, 6, 1, 0)
    put(seeds, "net_frame_fuzz", "packet-and-alive", stream)

    # Object names of every type the target's small archive holds.
    for kind, name in enumerate(["Hut", "Pine", "Hero", "Cart"]):
        put(seeds, "objdb_name_fuzz", name.lower(), bytes([kind]) + name.encode())
    put(seeds, "objdb_name_fuzz", "cart-built", bytes([3]) + b"Cart=Construct0")

    # Height queries at the data set's battle centre: the mode byte, the
    # centre, a point near it and a cell height.
    for mode, (x, z) in enumerate([(136.0, 247.0), (135.9, 246.98), (0.0, 0.0)]):
        put(seeds, "terrain_height_fuzz", "point%d" % mode, bytes([mode * 3]) + struct.pack("<5f", 136.0, 247.0, x, z, 1.5))

    # The edits of a written file (block, offset, value): none, and one in
    # the second block, for the set-up and both results readers.
    for target in ["setup_fuzz", "results_fuzz", "battle_results_fuzz"]:
        put(seeds, target, "unchanged", bytes(4))
        put(seeds, target, "one-edit", bytes([1, 4, 0, 1]))

    # A save slot: the cut byte, the 158-byte slot file (its description a
    # text of the database) and a heap image compressed as the slots keep
    # one.
    description = db.get(1000, (0, "Slot"))[1].encode("latin-1")[:79]
    slot = description + bytes(158 - len(description))
    put(seeds, "save_slot_fuzz", "slot", bytes([0]) + slot + read(os.path.join(extracted, "sample.hp.rle")))

    # The glentool run scripts the project keeps, and a drawing.
    runs_dir = os.path.join(top, "scripts", "runs")
    for name in sorted(os.listdir(runs_dir)):
        put(seeds, "run_script_fuzz", name, read(os.path.join(runs_dir, name)))
    put(seeds, "draw_script_fuzz", "shapes",
        b"\x00fill rgb:2,4,8\nrect 2 2 20 12 0xFFFF\ncircle 24 16 rgb:31,0,0 6\nline 0 0 40 30 0x07E0\n"
        b"pie 0 1 8 4 0\nbevel 4 4 16 8 8 8 8\ndim\nfade 0x001F 2\n")


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    run(*sys.argv[1:5])
