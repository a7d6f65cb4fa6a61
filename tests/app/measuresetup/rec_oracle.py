"""Independent check of the keys the recording set-up's Apply leaves in the settings file.

Usage: rec_oracle.py INI MODE FREQ_ADC CHANNELS [H M S | POLES MAINS TURNS SAMPLES]

From the recording rules alone it works out what section Config must hold after an accepted
Apply in the given mode, reads the INI file with configparser and exits non-zero, listing
the differences, when they disagree.
"""
import configparser
import sys


def text(cp, key):
    v = cp.get("Config", key, fallback=None)
    if v is not None and len(v) >= 2 and v[0] == v[-1] == '"':
        v = v[1:-1]
    return v


def number(v):
    return float(v.replace(",", "."))


def main():
    ini, mode, freq_adc, channels = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    rest = [int(a) for a in sys.argv[5:]]
    cp = configparser.ConfigParser(interpolation=None)
    cp.optionxform = str
    cp.read(ini, encoding="utf-8")

    exact = {"ModeRec": mode, "FreqADC": freq_adc, "SliderH": 0}
    approx = {}
    if mode == 0:
        rate = freq_adc // channels
        frames = 1048576
    elif mode == 1:
        h, m, s = rest
        seconds = 3600 * h + 60 * m + s
        rate = freq_adc // channels
        frames = next(2 ** k for k in range(9, 21) if 2 ** k > seconds * rate)
        exact.update(RecTimeHourCycle=h, RecTimeMinCycle=m, RecTimeSecCycle=s)
    else:
        poles, mains, turns, samples = rest
        nominal = 120.0 * mains / poles
        cycle = turns * 60.0 / nominal
        rate = max(round(samples / cycle), 1)  # round() halves to even
        frames = samples
        exact.update(Polus=poles, FreqSety=mains, NumberRotorRecord=turns)
        approx.update(FreqRotorN=nominal, FreqOneGarmonic=nominal / 60.0)
    exact.update(FreqDescR=rate, FreqDesc=rate, SignalDataN=frames)

    wrong = []
    for key, want in exact.items():
        got = text(cp, key)
        if got is None or number(got) != want:
            wrong.append(f"{key}: {got!r}, expected {want}")
    for key, want in approx.items():
        got = text(cp, key)
        if got is None or abs(number(got) - want) > 1e-6 * abs(want):
            wrong.append(f"{key}: {got!r}, expected {want}")
    if wrong:
        print("\n".join(wrong))
        sys.exit(1)


main()
