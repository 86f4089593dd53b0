#!/usr/bin/env python3
"""Write compounds/bank_records_data.cpp, the eleven packed records of the built-in compound bank.

Each record holds five texts and 155 single-precision values. The texts and the principal
constants and other items (positions 1 to 33) are the bank's own and stand in RECORDS below.
The correlation blocks (positions 36 to 155: a form word per block, then the form's
coefficients, Tmin and Tmax) come from the shared data files:

    bank_coefficients.csv  one row per record and block: form, count, coefficients, range, source
    bank_positions.csv     the same values laid out by record position as single-precision numbers

The coefficients are taken from bank_coefficients.csv and laid out here; every position is then
checked against bank_positions.csv. Each block's source is kept as a comment in the output.

Usage: generate_bank_records.py DATA_DIR [OUTPUT]
       (OUTPUT defaults to compounds/bank_records_data.cpp beside this folder)
"""

import csv
import re
import math
import os
import struct
import sys
import textwrap
from fractions import Fraction

# Record texts (CAS number, name, formula, family code, group code) and positions 1 to 33 as
# decimal texts; None is a missing value.
RECORDS = [
    ('HYDROGEN', '001333-74-0', 'H2', 'LX', 'En',
     ['2', '2.0158', '33', '1290000', '6.43e-5', '-0.218', '20.33', '0', '130.5868', '14', '60', '6.892202', None, '0.416', '0.5705', '156.4', '9.6e-6', '0', '34', '3.708e-11', '0', '0', '13.95', '7220', '-241820', '2.85681e-5', '6647.82', '0.302312', '1.00013', None, '673.15', '4', '75']),
    ('CARBON DIOXIDE', '000124-38-9', 'C1O2', 'IG', 'Ej',
     ['14', '44.0098', '304.1282', '7377300', '9.411848e-5', '0.223', '220', '-393505.2', '213.6769', '216.58', '8140', '13.80175', '8.5828e-6', '1.296', '1.261', '258.1', '9.67e-6', '0', '72.2', '9.918e-11', '0.16', '-394370', '216.58', '518672', '0', '3.72744e-5', '14563.8', '0.2740717', '1.00041', None, None, None, None]),
    ('WATER', '007732-18-5', 'H2O1', 'OI', 'P',
     ['20', '18.0152', '647.096', '2.2064e7', '5.594783e-5', '0.344', '373.15', '-241835.2', '188.7402', '273.15', '6001.74', '37.83', '-1.629e-6', '0.92', '1.4', None, None, '1.82', '52.7', '6.15e-11', '1.55', '-228590', '273.16', '611.73', '0', '1.80691e-5', '47812.7', '0.2346844', '1.3325', None, None, None, None]),
    ('METHANE', '000074-82-8', 'C1H4', 'AA', 'Ek',
     ['29', '16.0428', '190.564', '4599200', '9.862781e-5', '0.0104', '111.63', '-74851.76', '186.2717', '90.675', '9284', '9.756997', '2.491786e-6', '1.122', '1.156', '162.4', '9.68e-6', '0', '72.6', '1.1234e-10', '0', '-50490', '90.694', '11696', '-802620', '3.79694e-5', '11618.3', '0.2877037', '1.0004', None, '810', '5', '15']),
    ('ETHANE', '000074-84-0', 'C2H6', 'AA', 'Fq2Fp',
     ['30', '30.07', '305.33', '4871800', '0.0001455604', '0.0991', '184.55', '-84684.16', '229.4924', '89.85', '2860', '-19.14781', '5.012934e-6', '1.8022', '1.696', '181.7', '9.87e-6', '0', '110', '1.8314e-10', '0.1', '-31920', '90.352', '1.13', '-1428640', '5.52291e-5', '12375.2', '0.2845733', '1.18489', None, '745', '2.9', '13']),
    ('PROPANE', '000074-98-6', 'C3H8', 'AA', 'A2B',
     ['31', '44.0956', '369.85', '4247660', '0.0002', '0.152', '231.05', '-103846.9', '269.9099', '91.45', '3526', '31.89489', '1.903383e-6', '2.4766', '2.236', '198.6', '1.016e-5', '0', '150.8', '2.4255e-10', '0', '-24390', '85.47', '0.0001685', '-2043110', '7.57e-5', '13091.1', '0.2803634', '1.28614', None, '723', '2', '9.5']),
    ('BUTANE', '000106-97-8', 'C4H10', 'AA', 'A2B2',
     ['32', '58.1222', '425.16', '3796000', '0.000255102', '0.1985', '272.65', '-126147.6', '310.1181', '134.85', '4664', '25.1067', '9.16965e-6', '3.151', '2.776', '224', '1.056e-5', '0', '190.3', '2.8885e-10', '0', '-16700', '134.86', '0.67358', '-2657320', '9.64835e-5', '13740', '0.2734124', '1.3292', None, '561', '1.5', '9']),
    ('METHANOL', '000067-56-1', 'C1H4O1', 'AL', 'O',
     ['52', '32.0421', '512.64', '8092000', '0.000118', '0.553', '337.7', '-201166.7', '239.7014', '175.59', '3215', '5.658876', '3.131101e-6', '1.4311', '1.432', None, None, '1.4', '88.2', '1.552e-10', '1.55', '-162320', '175.47', '0.111469', '-638200', '4.05811e-5', '29590.6', '0.2240237', '1.32652', '284', '737', '7.3', '36']),
    ('BENZENE', '000071-43-2', 'C6H6', 'AR', 'I6',
     ['79', '78.114', '562.16', '4898000', '0.000259', '0.208', '353.24', '82926.88', '269.1985', '278.6', '9920', '1.337328', '1.040895e-5', '3.1878', '2.4', '314', '9.68e-6', '0', '206', '3.004e-10', '0', '129600', '278.68', '4762', '-3136000', '8.94839e-5', '18729.6', '0.2714108', '1.49792', '262', '835', '1.4', '7.1']),
    ('TOLUENE', '000108-88-3', 'C7H8', 'AR', 'I5K',
     ['80', '92.1409', '591.79', '4104000', '0.000316', '0.263', '383.78', '49998.8', '320.6617', '178.15', '6636', '45.02677', '5.82673e-6', '3.9228', '2.968', '314', '9.68e-6', '0.4', '246', '3.472e-10', '0', '122200', '178.18', '0.0423482', '-3734000', '0.000106569', '18324.2', '0.2635696', '1.49396', '278', '809', '1.2', '7.1']),
    ('BIPHENYL', '000092-52-4', 'C12H10', 'PR', '',
     ['179', '154.211', '773', '3380000', '0.000497', '0.402873', '528.15', '178490', '393.67', '342.2', '18580', '37.62643', '2.439482e-5', '6.043507', '4.264', None, None, '0', '379.1958', '4.834e-10', None, '276300', '342.2', '94.1781', '-6248000', '0.000155639', '19280', '0.261', '1.58728', '386', '813.15', '0.6', '5.8']),
]

# Items filled by positions 1 to 33, with a short meaning for the comments.
POSITION_ITEMS = [
    (24, "identification number"), (1, "molecular weight, g/mol"),
    (2, "critical temperature, K"), (3, "critical pressure, Pa"),
    (4, "critical volume, m3/mol"), (5, "acentric factor"), (7, "normal boiling point, K"),
    (8, "enthalpy of formation of the ideal gas at 298.15 K, J/mol"),
    (9, "standard entropy of the ideal gas at 298.15 K, J/(mol K)"),
    (10, "normal freezing point, K"), (11, "heat of fusion, J/mol"),
    (13, "heat-capacity change on fusion, J/(mol K)"), (14, "volume change on fusion, m3/mol"),
    (15, "UNIQUAC r"), (16, "UNIQUAC q"), (17, "constant without a reader"),
    (18, "constant without a reader"), (19, "dipole moment, debye"), (20, "parachor"),
    (21, "radius of gyration, m"), (22, "constant without a reader"),
    (25, "Gibbs energy of formation at 298.15 K, J/mol"), (26, "triple-point temperature, K"),
    (27, "triple-point pressure, Pa"), (28, "heat of combustion, J/mol"),
    (29, "liquid molar volume at 25 C, m3/mol"), (30, "solubility parameter, (J/m3)^0.5"),
    (31, "critical compressibility factor"), (32, "refractive index"), (33, "flash point, K"),
    (34, "autoignition temperature, K"), (35, "lower flammability limit, vol %"),
    (36, "upper flammability limit, vol %"),
]

# Correlation blocks in record order: first item, position of the form word, places behind it,
# and what the block holds.
BLOCKS = [
    (208, 36, 9, "ideal-gas heat capacity"),
    (90, 46, 9, "vapour pressure"),
    (100, 56, 8, "heat of vaporisation"),
    (118, 65, 8, "saturated liquid density"),
    (126, 74, 8, "liquid viscosity"),
    (192, 83, 8, "vapour viscosity"),
    (134, 92, 8, "liquid thermal conductivity"),
    (200, 101, 8, "vapour thermal conductivity"),
    (142, 110, 8, "surface tension"),
    (182, 119, 9, "liquid heat capacity"),
    (110, 129, 8, "solid density"),
    (150, 138, 8, "solid heat capacity"),
    (222, 147, 8, "second virial coefficient"),
]

# Coefficient count of each form of each block (the library's own table).
FORM_COUNTS = {
    90: {1: 3, 2: 7, 3: 4, 4: 4, 5: 5}, 100: {1: 5, 2: 5, 5: 5}, 110: {5: 5},
    118: {1: 3, 2: 4, 3: 3, 4: 4, 5: 5}, 126: {1: 2, 2: 5, 3: 5, 4: 4, 5: 5},
    134: {1: 4, 2: 5, 5: 5}, 142: {1: 5, 2: 3, 5: 5}, 150: {3: 31, 5: 5}, 182: {1: 7, 5: 5},
    192: {1: 4, 2: 3, 3: 3, 5: 5}, 200: {1: 4, 2: 4, 3: 0, 5: 5},
    208: {1: 9, 2: 7, 3: 11, 4: 9, 5: 7}, 222: {1: 5, 5: 5},
}

NVALUES = 155
MISSING = "kMiss"


def f32(x):
    """The single-precision number nearest the double x."""
    return struct.unpack("<f", struct.pack("<f", float(x)))[0]


def nearest_f32(text):
    """The single-precision number nearest the decimal text, rounded once (ties to even)."""
    x = Fraction(text.strip())
    if x == 0:
        return 0.0
    sign = -1 if x < 0 else 1
    x = abs(x)
    ulp = Fraction(2) ** (math.frexp(float(x))[1] - 24)
    low = (x // ulp) * ulp
    high = low + ulp
    if x - low < high - x or (x - low == high - x and (low / ulp) % 2 == 0):
        return sign * float(low)
    return sign * float(high)


def decimal_literal(text):
    """A C++ float literal of a decimal text; the compiler rounds it to the nearest float,
    which must be the one the rest of this script works with."""
    assert nearest_f32(text) == f32(text), text
    if not any(c in text for c in ".eE"):
        text += ".0"
    return text + "f"


# The data files' notes refer to the constants of a record by the name of the document the data
# were prepared against; the generated comments use the record's own words instead.
SOURCE_WORDING = [
    ("(single-point range of the spec)", "(single-point range of the block)"),
    ("spec Tc", "the record's Tc"),
    ("the the record's", "the record's"),
]


# A reference to the numbered table the block forms were taken from.
BLOCK_TABLE_REFERENCE = re.compile(r"as the table of \w+ [0-9.]+ fixes")


def source_note(text):
    text = BLOCK_TABLE_REFERENCE.sub("as the bank's block table fixes", text)
    for old, new in SOURCE_WORDING:
        text = text.replace(old, new)
    assert not any(old in text for old, _ in SOURCE_WORDING[:2]), text
    assert not BLOCK_TABLE_REFERENCE.search(text), text
    return text


def read_coefficients(folder):
    rows = {}
    with open(os.path.join(folder, "bank_coefficients.csv"), newline="") as f:
        for row in csv.DictReader(f):
            rows[(int(row["record"]), int(row["block"]))] = row
    return rows


def read_positions(folder):
    values = {}
    with open(os.path.join(folder, "bank_positions.csv"), newline="") as f:
        for row in csv.DictReader(f):
            values[(int(row["record"]), int(row["position"]))] = f32(row["value_float32"])
    return values


ULP_DIFFERENCES = []


def check_position(record, position, value, laid_out, text):
    """The value of the coefficient file must be the one of the position file, or its
    single-precision neighbour (the position file was rounded from more digits than the
    coefficient file shows); such places are listed on standard error."""
    if value == laid_out:
        return
    a = struct.unpack("<i", struct.pack("<f", value))[0]
    b = struct.unpack("<i", struct.pack("<f", laid_out))[0]
    assert abs(a - b) == 1, (record, position, text, laid_out)
    ULP_DIFFERENCES.append((record, position, text, laid_out))


def block_layout(record, block, row):
    """The form word and the values behind it of one block, as (value, text, meaning) lists."""
    form = int(row["form"])
    n = int(row["n"])
    assert form == 0 or FORM_COUNTS[block][form] == n, (record, block, form, n)
    if form == 0:
        return form, []
    coefficients = [row["c%d" % k] for k in range(1, n + 1)]
    first = 3 if block == 208 else 1
    values = [(coefficients[k - 1], "coefficient %d" % k) for k in range(first, n + 1)]
    values += [(row["Tmin"], "Tmin, K"), (row["Tmax"], "Tmax, K")]
    assert all(v.strip() for v, _ in values), (record, block)
    return form, values


def generate(folder):
    coefficients = read_coefficients(folder)
    positions = read_positions(folder)
    assert len(RECORDS) == 11
    out = []
    out.append("// Generated by tools/generate_bank_records.py from bank_coefficients.csv and")
    out.append("// bank_positions.csv; do not edit. The eleven packed records of the built-in bank:")
    out.append("// texts, then 155 single-precision values (layout in bank_records.h).")
    out.append('#include "compounds/bank_records.h"')
    out.append("")
    out.append("namespace kelmar {")
    out.append("")
    out.append("namespace {")
    out.append("using namespace std::string_view_literals;")
    out.append("constexpr float kMiss = kBankMissing;  // a missing value")
    out.append("}  // namespace")
    out.append("")
    out.append("constinit const std::array<BankRecord, kBankRecords> kBankRecordTable = {{")
    for k, (name, cas, formula, family, group, constants) in enumerate(RECORDS, start=1):
        assert len(constants) == 33
        out.append("    // Record %d: %s" % (k, name))
        out.append('    {"%s"sv, "%s"sv, "%s"sv, "%s"sv, "%s"sv,' % (cas, name, formula, family, group))
        out.append("     {{")
        slots = [None] * (NVALUES + 1)
        out.append("         // Principal constants and other items.")
        for p, text in enumerate(constants, start=1):
            item, meaning = POSITION_ITEMS[p - 1]
            value = MISSING if text is None else decimal_literal(text)
            slots[p] = value
            out.append("         %-17s // %3d: item %d, %s" % (value + ",", p, item, meaning))
        for p in (34, 35):
            slots[p] = MISSING
            out.append("         %-17s // %3d: not read" % (MISSING + ",", p))
        for block, at, places, what in BLOCKS:
            row = coefficients[(k, block)]
            form, values = block_layout(k, block, row)
            assert len(values) <= places, (k, block, len(values), places)
            if form == 0:
                out.append("         // Block %d, %s: no data." % (block, what))
            else:
                out.append("         // Block %d, %s, form %d (%s to %s K)." %
                           (block, what, form, row["Tmin"], row["Tmax"]))
            for line in textwrap.wrap("Source: " + source_note(row["source"]), width=86):
                out.append("         // " + line)
            form_value = f32(form)
            assert positions[(k, at)] == form_value, (k, at)
            out.append("         %-17s // %3d: form" % (decimal_literal(str(form)) + ",", at))
            for j in range(1, places + 1):
                p = at + j
                if j <= len(values):
                    text, meaning = values[j - 1]
                    x = f32(text)
                    check_position(k, p, x, positions[(k, p)], text)
                    out.append("         %-17s // %3d: %s" % (decimal_literal(text) + ",", p, meaning))
                else:
                    assert positions[(k, p)] == f32(-1.0e35), (k, p)
                    out.append("         %-17s // %3d: not used" % (MISSING + ",", p))
        out.append("     }}},")
    out.append("}};")
    out.append("")
    out.append("}  // namespace kelmar")
    return "\n".join(out) + "\n"


def main(argv):
    if len(argv) < 2:
        sys.stderr.write(__doc__)
        return 2
    here = os.path.dirname(os.path.abspath(__file__))
    target = argv[2] if len(argv) > 2 else os.path.join(here, "..", "compounds",
                                                        "bank_records_data.cpp")
    text = generate(argv[1])
    for record, position, value, laid_out in ULP_DIFFERENCES:
        sys.stderr.write("record %d position %d: %s taken as the float nearest it; the position "
                         "file has its neighbour %.9g\n" % (record, position, value, laid_out))
    with open(target, "w") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
