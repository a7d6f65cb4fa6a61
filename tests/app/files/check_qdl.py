"""Checks the program's qdl reader and writer against the independent format module.

usage: check_qdl.py QDL_DUMP WORK_DIR

Writes files of every layout with distinct values in every field, opens each with qdl-dump and
compares the state it reports field by field; then lets the program save a file and parses
what it wrote. Exits 1 with a list of differences on any mismatch.
"""

import json
import math
import os
import subprocess
import sys

import qdlformat as q

failures = []


def run_dump(dump, path, save=None):
    args = [dump, path] + (["--save", save] if save else [])
    p = subprocess.run(args, capture_output=True)
    if p.returncode != 0:
        return None, p.stdout.decode("utf-8", "replace") + p.stderr.decode("utf-8", "replace")
    return json.loads(p.stdout.decode("utf-8")), None


def same(a, b):
    if isinstance(a, float) or isinstance(b, float):
        if isinstance(a, bool) or isinstance(b, bool):
            return a == b
        return math.isclose(float(a), float(b), rel_tol=1e-12, abs_tol=1e-12)
    if isinstance(a, list) and isinstance(b, list):
        return len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    return a == b


def compare(label, expected, got):
    for key, want in expected.items():
        if key not in got:
            failures.append("%s: %s missing from the dump" % (label, key))
        elif not same(want, got[key]):
            w, g = want, got[key]
            if isinstance(w, list) and isinstance(g, list) and len(w) == len(g):
                i = next(i for i in range(len(w)) if not same(w[i], g[i]))
                failures.append("%s: %s[%d] expected %r, got %r" % (label, key, i, w[i], g[i]))
            else:
                failures.append("%s: %s expected %r, got %r" % (label, key, w, g))


def open_and_compare(dump, label, path, k, v, samples, save=None):
    got, err = run_dump(dump, path, save)
    if got is None:
        failures.append("%s: refused: %s" % (label, err.strip()))
        return None
    e = q.expected_state(k, v, os.path.getsize(path))
    if save:
        # The save builds a current-layout header: the data now count as the program's own.
        e.update(HeaderSize=23100, FileVersionMajor=1, FileVersionMinor=20, FileVersionRevision=630)
    compare(label, e, got)
    compare(label, {"Samples": q.expected_samples(v, samples, e["DataN"])}, got)
    return got


def check_every_layout(dump, work):
    for k in range(21):
        # Frame counts from a few up to several copy tiles, none a multiple of a tile.
        v = q.sample_values(k, data_n=64 + 701 * k)
        samples = q.samples_for(v, seed=k)
        path = os.path.join(work, "layout%02d.qdl" % k)
        q.write_file(path, k, v, samples)
        open_and_compare(dump, "layout %d" % k, path, k, v, samples)


def check_continuous_records(dump, work):
    # Layouts 11..20 carry the continuous-record flag or mode; 1000 frames of 3 channels.
    for k in range(11, 21):
        v = q.sample_values(k, mode_rec=0, channels_on=[2, 9, 30], data_n=0)
        v["FreqADC"] = 32000
        frames = 1000
        codes = {c: [(c * 17 + f * 3) % 5000 - 2500 for f in range(frames)] for c in (1, 8, 29)}
        raw = b"".join(q.struct.pack("<3h", codes[1][f], codes[8][f], codes[29][f]) for f in range(frames))
        path = os.path.join(work, "solid%02d.qdl" % k)
        with open(path, "wb") as f:
            f.write(q.build_header(k, v) + raw)
        got = open_and_compare(dump, "continuous layout %d" % k, path, k, v, codes)
        if got is not None and got.get("FreqDesc") != 10667:
            failures.append("continuous layout %d: FreqDesc %r, not 32000/3 rounded" % (k, got.get("FreqDesc")))


def check_named_cases(dump, work):
    # Layout 0: nominal speed derived from the file's mains frequency and poles.
    v = q.sample_values(0)
    v["FreqSety"], v["Polus"] = 50, 72
    path = os.path.join(work, "named0.qdl")
    q.write_file(path, 0, v, q.samples_for(v))
    got = open_and_compare(dump, "layout 0 speed", path, 0, v, q.samples_for(v))
    if got is not None:
        compare("layout 0 speed", {"HeaderSize": 5238, "FreqNominal": 120 * 50 / 72,
                                   "FreqHarmonic1": 120 * 50 / 72 / 60}, got)
    # Layout 5: the one block size at 190 serves all three.
    v = q.sample_values(5)
    v["BlockSizeFFT"] = 4096
    path = os.path.join(work, "named5.qdl")
    q.write_file(path, 5, v, q.samples_for(v))
    got = open_and_compare(dump, "layout 5 block", path, 5, v, q.samples_for(v))
    if got is not None:
        compare("layout 5 block", {"BlockSizeFFT": 4096, "BlockSizeFFTa": 4096, "BlockSizeFFTr": 4096}, got)
    # The overlay / active-channel pair: -1, 5 in layout 15 and 5, -1 in layout 16 mean the same.
    for k in (15, 16):
        v = q.sample_values(k, channels_on=[5, 6])
        v["ActiveChannel"], v["Imposition"], v["ViewScan"] = 5, -1, 0
        path = os.path.join(work, "pair%d.qdl" % k)
        q.write_file(path, k, v, q.samples_for(v))
        with open(path, "rb") as f:
            pair = q.struct.unpack_from("<2i", f.read(), 182)
        if pair != ((-1, 5) if k == 15 else (5, -1)):
            failures.append("layout %d pair stored as %r" % (k, pair))
        got = open_and_compare(dump, "pair layout %d" % k, path, k, v, q.samples_for(v))
        if got is not None:
            compare("pair layout %d" % k, {"ActiveChannel": 5, "Imposition": True}, got)
    # Layout 11 flag 0: a record in memory, the stored rate kept.
    v = q.sample_values(11, mode_rec=2)
    path = os.path.join(work, "flag11.qdl")
    q.write_file(path, 11, v, q.samples_for(v))
    got = open_and_compare(dump, "layout 11 flag 0", path, 11, v, q.samples_for(v))
    if got is not None:
        compare("layout 11 flag 0", {"ModeRec": 2, "FreqDesc": v["FreqDesc"]}, got)


def check_rate_rounding(dump, work):
    # A continuous record's channel rate is the total rate shared out, halves to even.
    for adc, want in ((32001, 16000), (32003, 16002)):
        v = q.sample_values(20, mode_rec=0, channels_on=[1, 2], data_n=0)
        v["FreqADC"] = adc
        path = os.path.join(work, "rate%d.qdl" % adc)
        with open(path, "wb") as f:
            f.write(q.build_header(20, v) + b"\0" * 400)
        got, err = run_dump(dump, path)
        if got is None:
            failures.append("rate %d: refused: %s" % (adc, err.strip()))
        else:
            compare("rate %d" % adc, {"FreqDesc": want, "FreqDescR": want}, got)


def check_program_writer(dump, work):
    # Python writes, the program opens and saves in the current layout, Python parses that back.
    for k in (20, 12, 3):
        v = q.sample_values(k, seed=3, data_n=4999)
        samples = q.samples_for(v, seed=5)
        src = os.path.join(work, "src%02d.qdl" % k)
        out = os.path.join(work, "saved%02d.qdl" % k)
        q.write_file(src, k, v, samples)
        got = open_and_compare(dump, "save from layout %d" % k, src, k, v, samples, save=out)
        if got is None:
            continue
        e = q.expected_state(k, v, os.path.getsize(src))
        with open(out, "rb") as f:
            data = f.read()
        r = q.parse_current(data)
        label = "written from layout %d" % k
        on = [c for c in range(q.CHANNELS) if e["ChannelOn"][c] == 1]
        if r["length"] != 23100 + 2 * e["DataN"] * len(on):
            failures.append("%s: length %d" % (label, r["length"]))
        want = {"signature": "Quandrell ", "FileVersionMajor": 1, "FileVersionMinor": 20,
                "FileVersionRevision": 630, "Imposition": -1 if e["Imposition"] else 0,
                "ViewScan": -1 if e["ViewScan"] else 0,
                "StationName": q.enc(e["StationName"], 50).decode("cp1251"),
                "ModeText": q.enc(e["ModeText"], 50).decode("cp1251"),
                "ModuleSerialNumber": q.enc(e["ModuleSerialNumber"], 16).decode("cp1251"),
                "SolidFileName": q.enc(e["SolidFileName"], 26).decode("cp1251"),
                "ChannelPlace": [q.enc(x, 50).decode("cp1251") for x in e["ChannelPlace"]],
                "ChannelDirection": [q.enc(x, 25).decode("cp1251") for x in e["ChannelDirection"]],
                "ChannelFormula": [q.enc(x, 50).decode("cp1251") for x in e["ChannelFormula"]],
                "SensorName": [q.enc(x, 25).decode("cp1251") for x in e["SensorName"]],
                "Description": q.description_bytes(e["RemarkText"], 32).decode("cp1251")}
        for name in ("Polus", "FreqSety", "NumberRotorRecord", "StepDesc", "DurationRecord", "FreqDesc",
                     "FreqDescR", "FreqNominal", "FreqHarmonic1", "UnitNumber", "DateTimeRecord",
                     "ActiveChannel", "BlockSizeFFT", "BlockSizeFFTa", "BlockSizeFFTr", "ChannelOn",
                     "ChannelView", "ChannelType", "ChannelSens", "ChannelOffset", "ChannelBeginPoint",
                     "ChannelColor", "ChannelGain", "ChannelY", "ChannelYm", "ChannelDifferential",
                     "ProbeFreq", "Filter", "DataN", "InputMode", "SynchroAdType", "SynchroAdMode",
                     "SynchroAdChannel", "SynchroAdPorog", "ViewStyle", "ModeRec", "FreqADC", "MarkerN"):
            want[name] = e[name]
        for name in ("RecTimeHour", "RecTimeMin", "RecTimeSec", "RecTimeHourCycle", "RecTimeMinCycle",
                     "RecTimeSecCycle"):
            if name in e:  # layouts 17 on; older ones leave the times as they were in memory
                want[name] = e[name]
        mn = e["MarkerN"]
        for name in ("MarkerDate", "MarkerRemark", "MarkerColor", "MarkerOn", "MarkerShift"):
            compare(label, {name: e[name][:mn]}, {name: r[name][:mn]})
        compare(label, want, r)
        for c in on:
            if r["samples"].get(c) != samples[c][:e["DataN"]]:
                failures.append("%s: samples of channel %d differ" % (label, c + 1))


def check_refusal(dump, work):
    # A refused file: the tool prints the message and exits 1, with no state.
    v = q.sample_values(20, data_n=10)
    data = bytearray(q.build_header(20, v))
    q.struct.pack_into("<i", data, 14, 21)
    path = os.path.join(work, "refused21.qdl")
    with open(path, "wb") as f:
        f.write(bytes(data) + q.sample_bytes(v, q.samples_for(v)))
    p = subprocess.run([dump, path], capture_output=True)
    out = p.stdout.decode("utf-8", "replace")
    if p.returncode != 1 or "Файл данных неизвестной или старшей версии (v1.21)." not in out:
        failures.append("layout 21: exit %d, output %r" % (p.returncode, out))


def main():
    dump, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    for check in (check_every_layout, check_named_cases, check_continuous_records, check_rate_rounding,
                  check_program_writer, check_refusal):
        check(dump, work)
    for f in failures:
        print(f)
    print("%d difference(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
