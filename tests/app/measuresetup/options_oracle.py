"""Independent check of the keys the program options' Apply leaves in the settings file.

Usage: options_oracle.py INI

The test has inverted every check box of the dialog, typed the numbers below and chosen colour
(i + 1) * 0x010203 for the colour row of index i. From the options' key table alone this works
out what sections Parameters and Color must hold, reads the INI file with configparser and
exits non-zero, listing the differences, when they disagree.
"""
import configparser
import sys

# Section Parameters: key -> default of a fresh installation ("1" on, "0" off).
FLAGS = {
    "VisibleChannels": "1", "ColorType": "1", "FileLastLoad": "0", "AutoY0": "1",
    "ViewRealTime": "0", "AccountOffset": "1", "StatusFilterConst": "1",
    "StatusFilterBienie": "0", "SignalParameterMax": "0", "RecordAuto": "0",
    "ReminderConvertFile": "1", "ReminderOverload": "1", "ReminderClearenceMin": "1",
    "ReminderClearenceMax": "1", "ReminderFileSave": "1", "ReminderDetectADC": "1",
    "ReminderChannelConnect": "1",
}
NUMBERS = {
    "ClearanceBegin": 1500, "ClearanceEnd": 2500, "ScanTime": 250,
    "FreqDescGoodBienie": 1200, "FreqDescGoodVibro": 2400, "FreqDescGoodVitok": 12000,
}
# Section Color, by row index.
COLORS = [
    "ColorLineOtmetchick", "ColorLinePorogOtmetchick", "ColorLineCenterSignal",
    "ColorLineY0Signal", "ColorGrid", "ColorLineSynchro", "ColorCarsetSpectrum", "ColorText",
    "ColorBeginPoint", "ColorLinesGarmonic", "ColorLinesProbeFreq", "ColorCursorRecordPosition",
]


def main():
    cp = configparser.ConfigParser(interpolation=None)
    cp.optionxform = str
    cp.read(sys.argv[1], encoding="utf-8")
    wrong = []

    def expect(section, key, want):
        got = cp.get(section, key, fallback=None)
        if got != want:
            wrong.append(f"{section}\\{key}: {got!r}, expected {want!r}")

    for key, default in FLAGS.items():
        expect("Parameters", key, "False" if default == "1" else "True")
    # The clearing of continuous data is a number, not a flag.
    expect("Parameters", "SolidClerData", "1")
    for key, value in NUMBERS.items():
        expect("Parameters", key, str(value))
    for i, key in enumerate(COLORS):
        expect("Color", key, str((i + 1) * 0x010203))
    # The rate and the poles wait for the next full save of the configuration.
    for key in ("FreqDesc", "FreqDescR", "Polus"):
        if cp.has_option("Config", key):
            wrong.append(f"Config\\{key} written by the options")
    if wrong:
        print("\n".join(wrong))
        sys.exit(1)


main()
