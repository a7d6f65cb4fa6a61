#!/usr/bin/env python3
"""Independent side of the report tests: writes the data files of a report folder with the
independent qdl writer (tests/app/files/qdlformat.py) and reads the protocol workbooks back with
openpyxl, checking them against the rules of the protocols as published, not against the
program's code.

  fixtures DIR                 write the report folder: 1_first.qdl, 2_broken.qdl (refused by the
                               readers), 3_second.QDL
  folder XLSX MAXMEAN          check the protocol of that folder (MAXMEAN: 1 = maximum and mean
                               shown, 0 = mean only)
  cancelled XLSX               check a folder protocol cancelled after the first channel
  cut XLSX TOTAL COMPLETE PARTIAL
                               check that the protocol says in its first cell that it is
                               incomplete: COMPLETE of TOTAL files whole (COMPLETE "-": fewer than
                               TOTAL), PARTIAL the file covered in part ("-": none named)
  master XLSX                  check the protocol master of the choices the C++ test makes
  qreport QREPORT DIR          write the fixtures into DIR, run `qreport folder` twice (maximum
                               and mean shown, then not) and check both workbooks, and check the
                               tool's failures

Exit code 0 = fine, 1 = a check failed (the reason on stderr), 3 = openpyxl is missing.
"""
import math
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "files"))
import qdlformat  # noqa: E402

try:
    import openpyxl
except ImportError:
    sys.exit(3)


def fail(message):
    sys.stderr.write(message + "\n")
    sys.exit(1)


def check(condition, message):
    if not condition:
        fail(message)


# ---- The report folder ---------------------------------------------------------------------
# Two readable files of the same channel configuration (the second with another place for the
# runout channel, another speed and another mode) and, between them in name order, one that the
# readers refuse. Rate 2000 Hz, 8000 frames; the marker pulses once per revolution.

RATE = 2000
FRAMES = 8000
CHANNELS = [
    # number, type, place, direction, sensitivity
    (1, 3, "Вал", "ВБ", 1.0),
    (2, 0, "ВГП", "ЛБ", 1.25),
    (3, 1, "Подшипник", "ПБ", 1.25),
    (4, 14, "Крышка", "ВБ", 10.0),
    (5, 15, "Крышка", "НБ", 10.0),
    (6, 5, "Шкаф", "ЛБ", 1.0),
]
TYPE_NAMES = {0: "Биение", 1: "Виброперемещение", 3: "Отметчик", 5: "Напряжение", 14: "Виброскорость",
              15: "Виброускорение"}
BEGIN_POINT_RUNOUT = 1002.5  # the runout channel's mean code is 1000: offset (1000 - 1002.5) * 1.25 / 1.25
# Check frequencies set (channel -> {j: Hz}); every other one is -1 (not set).
CHECKS = {3: {1: 5.0, 2: 50.0, 5: 123.5}, 4: {1: 5.0}, 5: {1: 5.0}}
FILES = [
    # name, mode text, frames per revolution, runout place, revolutions per record cycle
    ("1_first.qdl", "Холостой ход", 400, "ВГП", 17),
    ("3_second.QDL", "Нагрузка 50 МВт", 250, "ВГП-2", 23),
]
BROKEN = "2_broken.qdl"


def samples(period):
    """Codes of the six channels: marker pulses, a runout around code 1000, vibration sines of
    the rotation frequency (and its tenth harmonic), a silent acceleration channel, a constant
    voltage."""
    two_pi = 2 * math.pi
    out = {}
    out[0] = [4000 if f % period < 10 else 0 for f in range(FRAMES)]
    out[1] = [round(1000 + 300 * math.sin(two_pi * f / period)) for f in range(FRAMES)]
    out[2] = [round(500 * math.sin(two_pi * f / period) + 200 * math.sin(two_pi * 10 * f / period))
              for f in range(FRAMES)]
    out[3] = [round(100 * math.sin(two_pi * f / period)) for f in range(FRAMES)]
    out[4] = [0] * FRAMES
    out[5] = [123] * FRAMES
    return out


def header_values(mode, period, runout_place, turns):
    v = qdlformat.sample_values(20, channels_on=[c[0] for c in CHANNELS], data_n=FRAMES)
    n = qdlformat.CHANNELS
    v.update({
        "ModeText": mode, "FreqDesc": RATE, "FreqDescR": RATE, "FreqHarmonic1": RATE / period,
        "FreqNominal": 60.0 * RATE / period, "NumberRotorRecord": turns, "StepDesc": RATE / FRAMES,
        "DurationRecord": qdlformat.f32(FRAMES / RATE), "BlockSizeFFT": 8192, "BlockSizeFFTa": 8192,
        "BlockSizeFFTr": 8192, "Imposition": 0, "ViewScan": 0, "ViewStyle": 0, "ActiveChannel": 2,
        "ChannelDifferential": 0, "ModeRec": 2,
    })
    v["ChannelType"] = [5] * n
    v["ChannelPlace"] = [""] * n
    v["ChannelDirection"] = [""] * n
    v["ChannelSens"] = [1.0] * n
    v["ChannelGain"] = [0] * n
    v["ChannelBeginPoint"] = [0.0] * n
    v["ChannelView"] = [1 if c < 6 else 0 for c in range(n)]
    v["ProbeFreq"] = [-1.0] * (n * 64)
    for number, ctype, place, direction, sens in CHANNELS:
        c = number - 1
        v["ChannelType"][c] = ctype
        v["ChannelPlace"][c] = runout_place if number == 2 else place
        v["ChannelDirection"][c] = direction
        v["ChannelSens"][c] = sens
    v["ChannelBeginPoint"][1] = BEGIN_POINT_RUNOUT
    for number, checks in CHECKS.items():
        for j, hz in checks.items():
            v["ProbeFreq"][(number - 1) * 64 + j - 1] = hz
    return v


def write_fixtures(d):
    os.makedirs(d, exist_ok=True)
    for name, mode, period, place, turns in FILES:
        v = header_values(mode, period, place, turns)
        qdlformat.write_file(os.path.join(d, name), 20, v, samples(period))
    v = header_values("Испорченный", 400, "ВГП", 17)
    v["signature"] = "Quandrel  "
    qdlformat.write_file(os.path.join(d, BROKEN), 20, v, samples(400))


# ---- Reading back --------------------------------------------------------------------------

def load(path):
    wb = openpyxl.load_workbook(path)
    check(len(wb.worksheets) >= 1, "no worksheet")
    return wb.worksheets[0]


def value(ws, r, c):
    return ws.cell(row=r, column=c).value


def note(ws, r, c):
    cm = ws.cell(row=r, column=c).comment
    return cm.text if cm else None


def where(r, c):
    return "%s%d" % (openpyxl.utils.get_column_letter(c), r)


def expect(ws, r, c, want, want_note=None):
    got = value(ws, r, c)
    check(got == want, "%s: %r, expected %r" % (where(r, c), got, want))
    if want_note is not None:
        check(note(ws, r, c) == want_note, "%s: note %r, expected %r" % (where(r, c), note(ws, r, c), want_note))


def expect_match(ws, r, c, pattern, want_note=None):
    got = value(ws, r, c)
    check(isinstance(got, str) and re.fullmatch(pattern, got),
          "%s: %r does not match %r" % (where(r, c), got, pattern))
    if want_note is not None:
        check(note(ws, r, c) == want_note, "%s: note %r, expected %r" % (where(r, c), note(ws, r, c), want_note))
    return got


def expect_empty(ws, r, c):
    check(value(ws, r, c) is None and note(ws, r, c) is None,
          "%s: expected empty, holds %r (note %r)" % (where(r, c), value(ws, r, c), note(ws, r, c)))


def every_cell_is_text_formatted(ws):
    for row in ws.iter_rows():
        for cell in row:
            if cell.value is not None:
                check(cell.number_format == "@", "%s: number format %r" % (cell.coordinate, cell.number_format))


def is_int(x):
    return isinstance(x, int) and not isinstance(x, bool)


# ---- The protocol of a folder --------------------------------------------------------------

STANDARD = r"\d{1,3}(?: \d{3})*,\d\d"  # the named format "Standard" of a Russian locale


def check_rotation(text, period):
    rpm = round(60 * RATE / period)
    hz = RATE / period
    hz_text = ("%g" % hz).replace(".", ",")
    check(isinstance(text, str) and text.startswith("%d об/мин; %s Гц; " % (rpm, hz_text)),
          "rotation text %r, expected %d rpm" % (text, rpm))


def check_file_block(ws, f, name, mode, period, place, turns, maxmean):
    """The columns of file f (0-based) of the protocol of a folder."""
    p, l, v = 3 * f + 1, 3 * f + 2, 3 * f + 3
    expect_empty(ws, 1, p)
    expect_empty(ws, 1, l)
    expect(ws, 1, v, mode, "Файл: " + name)
    row = 2
    for number, ctype, cplace, direction, sens in CHANNELS:
        if number == 2:
            cplace = place
        # Heading row.
        expect(ws, row, p, cplace)
        expect(ws, row, l, TYPE_NAMES[ctype])
        expect(ws, row, v, direction)
        if ctype == 3:
            expect(ws, row + 1, l, "n, об/мин", "Частота вращения")
            check_rotation(value(ws, row + 1, v), period)
            expect(ws, row + 2, l, "N", "Количество оборотов")
            expect(ws, row + 2, v, turns)
            size = 3
        elif ctype == 0:
            labels = ["0-20Гц", "1 гарм.(А)", "1 гарм.(Ф)", "Смещение"]
            for k, lab in enumerate(labels):
                expect(ws, row + 1 + k, l, lab)
                expect_empty(ws, row + 1 + k, p)
            expect(ws, row + 1, v, 600)  # peak-to-peak of codes 700..1300 at 1 µm per code
            amplitude = value(ws, row + 2, v)
            check(is_int(amplitude) and 300 <= amplitude <= 700, "first harmonic %r" % amplitude)
            phase = value(ws, row + 3, v)
            check(is_int(phase) and 0 <= phase <= 359, "phase %r" % phase)
            expect(ws, row + 4, v, -3)  # Int(-2,5) rounds towards minus infinity
            size = 5
        elif ctype in (1, 14, 15):
            bands = ["ОУ", "0-1 Гц", "1-30 Гц", "30-200 Гц"]
            for k, lab in enumerate(bands):
                r = row + 1 + k
                expect(ws, r, l, lab)
                mean_note = ("Cреднее" if k == 0 else "Среднее")  # Latin C in the overall row only
                if ctype != 1 and k > 0:
                    # Not computed for velocity and acceleration: nothing is shown for them.
                    expect_empty(ws, r, v)
                elif maxmean:
                    expect_match(ws, r, v, r"\d+/\d+", "Максимальное/" + mean_note)
                else:
                    got = value(ws, r, v)
                    check(is_int(got), "%s: %r is no whole number" % (where(r, v), got))
                    check(note(ws, r, v) == mean_note, "%s: note %r" % (where(r, v), note(ws, r, v)))
            check(note(ws, row + 1, v) is None or note(ws, row + 1, v).endswith("Cреднее"), "Latin C")
            checks = CHECKS.get(number, {})
            for j in range(1, 65):
                r = row + 4 + j
                if j not in checks:
                    expect_empty(ws, r, l)
                    expect_empty(ws, r, v)
                    continue
                hz = checks[j]
                set_text = ("%g" % hz).replace(".", ",") + " Гц"
                label = value(ws, r, l)
                check(label == set_text or re.fullmatch(STANDARD + " Гц", label or ""),
                      "%s: label %r" % (where(r, l), label))
                amplitude = {1: r"\d+", 14: r"\d*,\d", 15: STANDARD}[ctype]
                got = expect_match(ws, r, v, r"0/-|" + amplitude + r"/\d+", "Амплитуда/Фаза")
                if ctype == 15:
                    check(got == "0/-", "%s: a silent channel gives %r" % (where(r, v), got))
                if ctype == 1 and j == 1:
                    check(500 <= int(got.split("/")[0]) <= 1100, "%s: first check line %r" % (where(r, v), got))
            size = 69
        else:
            size = 1
        row += size
    # Nothing below the last block.
    for r in range(row, ws.max_row + 1):
        for c in (p, l, v):
            expect_empty(ws, r, c)
    return row


def check_folder(path, maxmean):
    ws = load(path)
    every_cell_is_text_formatted(ws)
    first = FILES[0]
    check_file_block(ws, 0, first[0], first[1], first[2], first[3], first[4], maxmean)
    # The refused file: its name and the note, nothing else in its columns.
    expect(ws, 1, 6, "Файл не загружен", "Файл: " + BROKEN)
    for r in range(1, ws.max_row + 1):
        for c in (4, 5) + ((6,) if r > 1 else ()):
            expect_empty(ws, r, c)
    second = FILES[1]
    check_file_block(ws, 2, second[0], second[1], second[2], second[3], second[4], maxmean)
    check(ws.max_column == 9, "columns: %d" % ws.max_column)


INCOMPLETE = re.compile(r"Протокол не завершен: в него вошли полностью (\d+) из (\d+) файлов данных"
                        r"(?:, файл «(.+)» — не полностью)?\.")


def check_cut(path, total, complete, partial):
    """The first cell of a protocol cut short says so, with the files it covers."""
    said = value(load(path), 1, 1)
    m = INCOMPLETE.fullmatch(said) if isinstance(said, str) else None
    check(m is not None, "A1 does not say that the protocol is incomplete: %r" % (said,))
    check(int(m.group(2)) == total, "A1: %r, expected %d files in all" % (said, total))
    if complete is None:
        check(int(m.group(1)) < total, "A1: %r, expected fewer than %d files whole" % (said, total))
    else:
        check(int(m.group(1)) == complete, "A1: %r, expected %d files whole" % (said, complete))
    if partial is not None:
        check(m.group(3) == partial, "A1: %r, expected %r covered in part" % (said, partial))


def check_cancelled(path):
    """Cancelled after the first channel of the first file: row 1 of that file and the marker
    block, nothing more but the first cell's word that it is incomplete."""
    ws = load(path)
    every_cell_is_text_formatted(ws)
    check_cut(path, 3, 0, FILES[0][0])
    first = FILES[0]
    expect(ws, 1, 3, first[1], "Файл: " + first[0])
    expect(ws, 2, 1, "Вал")
    expect(ws, 2, 2, "Отметчик")
    expect(ws, 2, 3, "ВБ")
    expect(ws, 3, 2, "n, об/мин", "Частота вращения")
    check_rotation(value(ws, 3, 3), first[2])
    expect(ws, 4, 2, "N", "Количество оборотов")
    expect(ws, 4, 3, first[4])
    check(ws.max_row == 4 and ws.max_column == 3, "size %dx%d" % (ws.max_row, ws.max_column))


# ---- The protocol master -------------------------------------------------------------------
# The C++ test chooses, in this order: channel 3 with "ОУ (макс.)" and "1-30 Гц (сред.)",
# channel 2 with "Смещение" and "0-20 Гц", channel 6 without parameters, channel 1 with
# "Количество оборотов" and "Частота вращения"; files 1_first.qdl, 2_broken.qdl, 3_second.QDL.

def check_master(path):
    ws = load(path)
    every_cell_is_text_formatted(ws)
    expect_empty(ws, 1, 1)
    expect_empty(ws, 1, 2)
    expect(ws, 1, 3, FILES[0][1], "Файл: " + FILES[0][0])
    expect(ws, 1, 4, "Файл не загружен", "Файл: " + BROKEN)
    expect(ws, 1, 5, FILES[1][1], "Файл: " + FILES[1][0])
    # Channel texts of the first file's configuration; the channel without parameters hands its
    # row to the next channel's text.
    heads = {2: "Подшипник - Виброперемещение - ПБ", 4: "ВГП - Биение - ЛБ", 6: "Вал - Отметчик - ВБ"}
    names = {2: "ОУ (макс.)", 3: "1-30 Гц (сред.)", 4: "Смещение", 5: "0-20 Гц", 6: "Количество оборотов",
             7: "Частота вращения"}
    for r in range(2, 8):
        if r in heads:
            expect(ws, r, 1, heads[r])
        else:
            expect_empty(ws, r, 1)
        expect(ws, r, 2, names[r])
    for c, (name, mode, period, place, turns) in ((3, FILES[0]), (5, FILES[1])):
        for r in (2, 3):
            check(is_int(value(ws, r, c)), "%s: %r" % (where(r, c), value(ws, r, c)))
        if c == 3:
            expect(ws, 4, c, -3)
            expect(ws, 5, c, 600)
        else:
            # Another place of the runout channel: not the channel chosen.
            expect_empty(ws, 4, c)
            expect_empty(ws, 5, c)
        expect(ws, 6, c, turns)
        check_rotation(value(ws, 7, c), period)
    for r in range(2, 8):
        expect_empty(ws, r, 4)
    check(ws.max_row == 7 and ws.max_column == 5, "size %dx%d" % (ws.max_row, ws.max_column))


# ---- The test tool -------------------------------------------------------------------------

def run_qreport(tool, args, settings):
    env = dict(os.environ)
    env["QUANDRELL_SETTINGS"] = settings
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    return subprocess.run([tool] + args, capture_output=True, text=True, env=env, timeout=300)


def check_qreport(tool, d):
    folder = os.path.join(d, "folder")
    write_fixtures(folder)
    datafile = os.path.join(folder, FILES[0][0])
    report = os.path.join(folder, "Report.xlsx")
    for maxmean in (1, 0):
        settings = os.path.join(d, "settings%d.ini" % maxmean)
        with open(settings, "w", encoding="utf-8") as f:
            f.write("[Parameters]\nSignalParameterMax=%s\nAccountOffset=True\nStatusFilterConst=True\n"
                    % ("True" if maxmean else "False"))
        # The second run finds the first run's workbook and replaces it.
        r = run_qreport(tool, ["folder", datafile], settings)
        check(r.returncode == 0, "qreport folder: exit %d\n%s%s" % (r.returncode, r.stdout, r.stderr))
        check(r.stdout.strip() == os.path.realpath(report) or r.stdout.strip() == report,
              "qreport printed %r" % r.stdout)
        check_folder(report, maxmean)
    # Failures: a message and exit code 1.
    settings = os.path.join(d, "settings0.ini")
    r = run_qreport(tool, ["folder", os.path.join(d, "no-such-folder", "x.qdl")], settings)
    check(r.returncode == 1 and r.stdout.strip() == "" and r.stderr.strip(), "missing folder: %r" % (r,))
    empty = os.path.join(d, "empty")
    os.makedirs(empty, exist_ok=True)
    r = run_qreport(tool, ["folder", os.path.join(empty, "x.qdl")], settings)
    check(r.returncode == 1 and "qdl" in r.stderr, "folder without data files: %r" % (r,))
    r = run_qreport(tool, ["template", os.path.join(d, "no-such-template.xlsx"), datafile], settings)
    check(r.returncode == 1 and r.stdout.strip() == "" and r.stderr.strip(), "missing template: %r" % (r,))


def main(argv):
    if len(argv) == 3 and argv[1] == "fixtures":
        write_fixtures(argv[2])
    elif len(argv) == 4 and argv[1] == "folder":
        check_folder(argv[2], argv[3] == "1")
    elif len(argv) == 3 and argv[1] == "cancelled":
        check_cancelled(argv[2])
    elif len(argv) == 6 and argv[1] == "cut":
        check_cut(argv[2], int(argv[3]), None if argv[4] == "-" else int(argv[4]), None if argv[5] == "-" else argv[5])
    elif len(argv) == 3 and argv[1] == "master":
        check_master(argv[2])
    elif len(argv) == 4 and argv[1] == "qreport":
        check_qreport(argv[2], argv[3])
    else:
        fail(__doc__)


if __name__ == "__main__":
    main(sys.argv)
