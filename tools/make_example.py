#!/usr/bin/env python3
"""Builds the bundled example basin (example/) from the daily data of one real catchment.

Catchment: Piscataquis River near Dover-Foxcroft, Maine (USGS gauge 01031500), 771.4865 km^2,
from the public CAMELS data set. The script reads the three data files of the catchment

    01031500_lump_cida_forcing_leap.txt   Daymet basin-mean forcing (prcp, tmax, tmin)
    01031500_streamflow_qc.txt            observed discharge in cubic feet per second
    01031500_05_model_output.txt          reference model run (its PET column)

and writes the working folder of one subbasin with five elevation zones:

    example/input/defaults.txt, MetDefaults.txt, Qobs_01031500.txt, para_01031500.txt,
    prec_zones.txt, temp_zones.txt, etp_zones.txt, radmat.par, zones_for_cells.txt
    example/answers.txt    console answers of a single run at output level 2
    example/answers_calibrate.txt   console answers of the DDS calibration (make calibrate)
    example/README.md      description of the example, written from the tables below

Usage:  python3 tools/make_example.py [DATA_FOLDER] [--example-dir DIR]

DATA_FOLDER defaults to ../shared/data/camels_01031500 relative to the project root. The files
written are the same on every run (no time stamps), so a rebuild changes nothing unless the data
or this script changed. The script is the one source of every file of example/: a test compares
the checked-in folder with what it writes. After writing, the script reads its files back and checks them; it ends
with exit status 1 when a check fails. Python 3 standard library only.
"""

import argparse
import datetime
import math
import os
import sys

# ---------------------------------------------------------------------------------------------
# The catchment and the simulation period
# ---------------------------------------------------------------------------------------------

GAUGE_ID = "01031500"
CATCHMENT_NAME = "Piscataquis River near Dover-Foxcroft, Maine"
PROJECT_TITLE = "Piscataquis River near Dover-Foxcroft (01031500)"  # at most 50 characters
AREA_KM2 = "771.4865"                   # catchment area, km^2 (kept as text: exact decimal sum)
MEAN_ELEVATION = 247.8                  # mean catchment elevation, m
LATITUDE = 45.06                        # gauge latitude, degrees north
LAPSE_RATE = 0.0065                     # temperature decrease with height, degC per m
CFS_TO_M3S = 0.028316847                # 1 cubic foot per second in m^3/s
MISSING_Q = -999.0                      # marker of a missing observation (any negative value)

START = datetime.date(1980, 10, 1)      # first step of the simulation period (00:00)
END = datetime.date(2014, 9, 30)        # last step of the simulation period (00:00)
SPINUP = 365                            # steps left out of the evaluation
IKL = 5                                 # snow classes
# The input series run a little past the simulation period, to the last day that every source
# covers; the observed discharge of those extra days (Oct-Dec 2014) is missing in the source.
SERIES_START = START
SERIES_END = datetime.date(2014, 12, 31)

DATAFILE = "Qobs_01031500.txt"
PARAFILE = "para_01031500.txt"
PRECFILE = "prec_zones.txt"
TEMPFILE = "temp_zones.txt"
ETPFILE = "etp_zones.txt"
ZONESFILE = "zones_for_cells.txt"
RUNOFFFILE = "runoff_01031500.txt"
STATSFILE = "stats_01031500.txt"
OPTFILE = "optim_01031500.txt"
ADDFLUXFILE = "addflux_01031500.txt"    # named because the key is required; never read here

FORCING_FILE = "01031500_lump_cida_forcing_leap.txt"
STREAMFLOW_FILE = "01031500_streamflow_qc.txt"
REFERENCE_FILE = "01031500_05_model_output.txt"

# ---------------------------------------------------------------------------------------------
# Elevation zones
# ---------------------------------------------------------------------------------------------
# No elevation model of the catchment is part of the data, so the bands are a schematic
# hypsometry of a low-relief, forested catchment with a small upland part: most of the area lies
# between 100 and 300 m, a tail reaches the hills of the headwaters. The representative
# elevations and area shares are chosen so that the area-weighted mean elevation is the
# catchment's mean elevation of 247.8 m; the zone temperatures then keep the catchment-mean
# temperature of the forcing. Zone 1, the lowest band, holds the gauge and is the outlet zone;
# the runoff of every other band drains into it.
#   (zone, lower bound m, upper bound m, representative elevation m, area share)
ZONES = [
    (1, 100, 200, 155.0, 0.35),
    (2, 200, 250, 225.0, 0.25),
    (3, 250, 300, 275.0, 0.18),
    (4, 300, 400, 345.0, 0.13),
    (5, 400, 700, 477.2, 0.09),
]
NZONES = len(ZONES)


def zone_areas():
    """Zone areas in km^2 with four decimals that add up exactly to the catchment area."""
    total = int(AREA_KM2.replace(".", ""))          # in units of 1e-4 km^2
    units = [int(round(share * total)) for (_, _, _, _, share) in ZONES]
    units[0] += total - sum(units)                  # rounding rest to the largest zone
    return [u / 10000.0 for u in units], units


def zone_temperature_offset(elevation):
    return -LAPSE_RATE * (elevation - MEAN_ELEVATION)


# ---------------------------------------------------------------------------------------------
# Parameters: (column or family, value, reason)
# ---------------------------------------------------------------------------------------------
# A value is a number (same for every zone), a list of NZONES numbers (one per zone), a list of
# 12 numbers (monthly families: one per month, same for every zone) or the text "computed".
# Integer columns are written without decimals.

DAYS_IN_MONTH = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]
MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]

INTEGER_COLUMNS = {"NC_", "SOILTYPE_", "WATERBODY_", "TONZ", "Div_TONZ", "NB_", "IZ_", "NZ_"}

PARAMETERS = [
    ("BAREGR_", 0.0, "forested catchment without wind-swept bare ground: snow lies on the whole zone"),
    ("BETA_", 2.0, "moderately non-linear recharge, usual for humid forested till soils"),
    ("BW0INI_", 0.7, "soil at 70 % of field capacity on 1 October after the summer; the first year is spin-up"),
    ("BW1INI_", 0.0, "upper reservoir empty at the start of the water year"),
    ("BW2INI_", 10.0, "interflow reservoir at its threshold H2: no interflow at the start"),
    ("BW3INI_", 15.0, "base-flow storage giving 0.5 mm/day with TAB3, the observed flow of early October 1980"),
    ("BW4INI_", 0.0, "routing reservoirs (m^3) start empty; they fill within the first days"),
    ("CTMAX_", 4.5, "largest melt factor (mm/degC/day) near midsummer; spring melt in April runs at about 3.5"),
    ("CTMIN_", 2.0, "smallest melt factor (mm/degC/day) in early January: low sun, shaded by the forest canopy"),
    ("CTNeg_", 0.2, "refreezing of 0.2 mm per degC below zero and day, about 5 % of the melt factor"),
    ("CTRed_", 0.8, "fresh snow lowers melt to no less than 80 %: its higher albedo, partly shaded by the canopy"),
    ("DFZON_", "computed", "zone areas of the zone table; they add up to the catchment area 771.4865 km^2"),
    ("DWHCAP_", 0.1, "light, settling snow holds a little more liquid water than dense ripe snow"),
    ("ELEV_", "computed", "representative band elevations of the zone table (m; at most 9999, no deep-pack split)"),
    ("ETSLPCOR_", 1.0, "no slope or aspect correction: elevation bands, not hillslopes"),
    ("EVPNS_", 1.0, "1 mm/h of precipitation stops evapotranspiration on the wet share of a step; no effect, "
                     "since DAYSWET 0 makes that share 0"),
    ("EVPSNO_", 0.5, "snow and frozen soil evaporate at half the remaining potential rate"),
    ("FK_", 0.28, "field capacity 28 % of the soil depth (sandy loam on glacial till): 168 mm"),
    ("FKFAK_", 0.7, "soil evaporation is unrestricted above 70 % of field capacity"),
    ("H1_", 10.0, "surface runoff only after 10 mm have gathered in the upper reservoir (heavy rain, melt)"),
    ("H2_", 10.0, "interflow starts above 10 mm in the interflow reservoir"),
    ("KBF_", 4800.0, "slow soil drainage (200 days) that feeds the base flow through the year"),
    ("KMELTRINI_", 0.0, "no snow on 1 October"),
    ("KSHINI_", 0.0, "no snow on 1 October"),
    ("KSWINI_", 0.0, "no snow on 1 October"),
    ("M_", 600.0, "rooted soil depth of 600 mm"),
    ("NC_", 1, "land class 1, mixed forest (no glacier, which is class 8); NCLASS is 1"),
    ("NSRHOMAX_", 0.1, "new-snow density 0.1, the usual value for fresh snow"),
    ("NVAR_", 0.25, "new snow varies over the snow classes with a coefficient of variation of 0.5 (drifting in forest openings)"),
    ("PEX2_", 80.0, "interflow reservoir holds at most 80 mm before it spills"),
    ("PEX3_", 3.0, "base flow at most 3 mm/day (storage cap 90 mm with TAB3), above the mean runoff of 2 mm/day"),
    ("PWP_", 0.1, "wilting point 10 % of the soil depth: 60 mm, 108 mm plant-available water"),
    ("RAINTRT_", 3.0, "all rain at a daily mean temperature of 3 degC and above; with SNOWTRT 28 % of the precipitation falls as snow (data set: 29 %)"),
    ("SETCON_", 0.1, "snow settles towards its largest density with a time constant of 10 days"),
    ("SNOWCOR_", 1.0, "Daymet snowfall taken as it is (gridded estimate, no gauge undercatch to correct)"),
    ("RAINCOR_", 1.0, "Daymet rainfall taken as it is"),
    ("SNOWDET_", 1.0, "rain/snow split by the temperature thresholds (no observed new snow in the data)"),
    ("SNOWTRT_", -1.0, "all snow at a daily mean temperature of -1 degC and below; mixed in between, as daily means hide colder and warmer hours"),
    ("SOILTYPE_", 1, "one soil type for the whole catchment"),
    ("SPARE1_", 0.0, "no snow transfer between zones at the end of the water year"),
    ("SPARE2_", 0.0, "spare, unused"),
    ("SPARE3_", 0.0, "spare, unused"),
    ("SRHOMAX_", 0.45, "largest density of a ripe snow pack"),
    ("TAB1_", 12.0, "surface runoff leaves the upper reservoir within about half a day"),
    ("TAB2_", 72.0, "interflow recedes with a time constant of 3 days"),
    ("TAB3_", 720.0, "base flow recedes with a time constant of 30 days, the slow end of the gauge's low-flow recessions (median 15 days below 100 cfs)"),
    ("TAB4_", 12.0, "each zone's routing reservoir delays by 12 h; upper bands pass two reservoirs to the gauge"),
    ("TAB5_", 6.0, "own runoff of a zone enters its routing reservoir after 6 h"),
    ("THRT_", 0.0, "snow melts at positive temperatures"),
    ("TSOILINI_", 10.0, "soil temperature of early October"),
    ("TSOILMAX_", 25.0, "upper limit of the soil temperature"),
    ("TSOILMIN_", -1.0, "soil under snow and forest litter freezes only slightly; it thaws within a few mild days"),
    ("TVAR_", 3.0, "spread (degC) of the temperatures within a day and a zone, about a third of the daily range: sunny afternoons melt snow on days with a mean below 0 degC"),
    ("TVS1_", 48.0, "upper reservoir drains into the interflow reservoir within about 2 days"),
    ("TVS2_", 240.0, "percolation into the groundwater with a time constant of 10 days"),
    ("UADJ_", 1.0, "neutral; the rain heat of the melt uses a fixed coefficient, so the value has no effect"),
    ("WHCAP_", 0.1, "ripe snow holds 10 % of its frozen water as liquid water"),
    ("WATERBODY_", 0, "no zone is a lake"),
    ("PCor", [1.0] * 12, "precipitation used as given in every month"),
    ("TCor", [0.0] * 12, "no temperature correction: the lapse rate is already applied in the zone temperature file"),
    ("TMMon", "computed", "long-term monthly means of each zone's temperature over the simulation period (see zone table)"),
    ("INTMAX", [1.0, 1.0, 1.0, 1.2, 1.6, 2.0, 2.0, 2.0, 2.0, 1.6, 1.2, 1.0],
     "canopy storage (mm) of a mixed forest: conifers all year, broadleaves with leaves from May to October"),
    ("ETVEGCOR", [1.0] * 12, "the reference potential evapotranspiration is the forest's demand"),
    ("DAYSDRY", [30.0] * 12, "all days count as dry (with DAYSWET 0): wet share 0, so precipitation never lowers "
                             "the potential evapotranspiration; with 30 days the canopy holds at most one INTMAX "
                             "of a daily step's rain"),
    ("DAYSWET", [0.0] * 12, "the Priestley-Taylor potential evapotranspiration is already low on rainy, cloudy days"),
    ("ETSYSCOR", [1.0] * 12, "potential evapotranspiration of the data used without correction"),
    ("TONZ", "computed", "zone 1 (gauge) drains out of the basin (0); zones 2 to 5 drain into zone 1"),
    ("X_COORD", 0.0, "not used by the model; the zones are bands, not places"),
    ("Y_COORD", 0.0, "not used by the model"),
    ("GLAC_CT", 0.0, "no glacier"),
    ("GLAC_GLFAKT", 0.0, "no glacier"),
    ("GLAC_ICECOV", 0.0, "no glacier"),
    ("GLAC_TAB", 0.0, "no glacier"),
    ("GLAC_INI", 0.0, "no glacier"),
    ("Div_TONZ", 0, "no diversion"),
    ("QDIV_UT", 99998.0, "no diversion"),
    ("QDIV_LT", 99998.0, "no diversion (99998 switches it off)"),
    ("QDIV_RATIO", 0.0, "no diversion"),
    ("NB_", "computed", "subbasin 1"),
    ("IZ_", "computed", "zone number 1 to 5 within the subbasin"),
    ("NZ_", "computed", "global zone number, equal to the zone number"),
]

MONTHLY_FAMILIES = ["PCor", "TCor", "TMMon", "INTMAX", "ETVEGCOR", "DAYSDRY", "DAYSWET", "ETSYSCOR"]

# The 169 column names in the order of the parameter file.
SINGLE_COLUMNS_HEAD = [
    "BAREGR_", "BETA_", "BW0INI_", "BW1INI_", "BW2INI_", "BW3INI_", "BW4INI_", "CTMAX_", "CTMIN_",
    "CTNeg_", "CTRed_", "DFZON_", "DWHCAP_", "ELEV_", "ETSLPCOR_", "EVPNS_", "EVPSNO_", "FK_",
    "FKFAK_", "H1_", "H2_", "KBF_", "KMELTRINI_", "KSHINI_", "KSWINI_", "M_", "NC_", "NSRHOMAX_",
    "NVAR_", "PEX2_", "PEX3_", "PWP_", "RAINTRT_", "SETCON_", "SNOWCOR_", "RAINCOR_", "SNOWDET_",
    "SNOWTRT_", "SOILTYPE_", "SPARE1_", "SPARE2_", "SPARE3_", "SRHOMAX_", "TAB1_", "TAB2_",
    "TAB3_", "TAB4_", "TAB5_", "THRT_", "TSOILINI_", "TSOILMAX_", "TSOILMIN_", "TVAR_", "TVS1_",
    "TVS2_", "UADJ_", "WHCAP_", "WATERBODY_",
]
SINGLE_COLUMNS_TAIL = [
    "TONZ", "X_COORD", "Y_COORD", "GLAC_CT", "GLAC_GLFAKT", "GLAC_ICECOV", "GLAC_TAB", "GLAC_INI",
    "Div_TONZ", "QDIV_UT", "QDIV_LT", "QDIV_RATIO", "NB_", "IZ_", "NZ_",
]


def column_names():
    names = list(SINGLE_COLUMNS_HEAD)
    for family in MONTHLY_FAMILIES:
        names += ["%s%d_" % (family, m) for m in range(1, 13)]
    names += SINGLE_COLUMNS_TAIL
    return names


# ---------------------------------------------------------------------------------------------
# Reading the data
# ---------------------------------------------------------------------------------------------

class DataError(Exception):
    pass


def read_forcing(path):
    """Daily prcp (mm), tmax and tmin (degC) by date."""
    out = {}
    with open(path) as f:
        lines = f.read().splitlines()
    if len(lines) < 5 or not lines[3].startswith("Year"):
        raise DataError("%s: unexpected header" % path)
    for no, line in enumerate(lines[4:], start=5):
        if not line.strip():
            continue
        a = line.split()
        if len(a) != 11:
            raise DataError("%s line %d: expected 11 columns" % (path, no))
        day = datetime.date(int(a[0]), int(a[1]), int(a[2]))
        out[day] = (float(a[5]), float(a[8]), float(a[9]))
    return out


def read_streamflow(path):
    """Daily discharge in cfs by date; None for a missing value (flag M or a negative value)."""
    out = {}
    with open(path) as f:
        for no, line in enumerate(f, start=1):
            if not line.strip():
                continue
            a = line.split()
            if len(a) != 6 or a[0] != GAUGE_ID:
                raise DataError("%s line %d: expected 'gauge year month day Q flag'" % (path, no))
            day = datetime.date(int(a[1]), int(a[2]), int(a[3]))
            q = float(a[4])
            out[day] = None if (a[5].startswith("M") or q < 0.0) else q
    return out


def read_reference_pet(path):
    """Potential evapotranspiration (mm/day) of the reference run by date."""
    out = {}
    with open(path) as f:
        header = f.readline().split()
        if header[:9] != ["YR", "MNTH", "DY", "HR", "SWE", "PRCP", "RAIM", "TAIR", "PET"]:
            raise DataError("%s: unexpected header" % path)
        for no, line in enumerate(f, start=2):
            if not line.strip():
                continue
            a = line.split()
            day = datetime.date(int(a[0]), int(a[1]), int(a[2]))
            out[day] = float(a[8])
    return out


def days(first, last):
    d = first
    while d <= last:
        yield d
        d += datetime.timedelta(days=1)


# ---------------------------------------------------------------------------------------------
# Number layouts
# ---------------------------------------------------------------------------------------------

def fixed(x, decimals):
    text = "%.*f" % (decimals, x)
    if float(text) == 0.0:
        text = "%.*f" % (decimals, 0.0)     # no "-0.00"
    return text


def stamp(day):
    """Date of a daily step at 00:00 as five integers."""
    return "%4d %2d %2d %2d %2d" % (day.year, day.month, day.day, 0, 0)


# ---------------------------------------------------------------------------------------------
# Radiation table
# ---------------------------------------------------------------------------------------------
# Clear-sky top-of-atmosphere (extraterrestrial) radiation on a horizontal surface, as the mean
# flux in W/m^2 over each hour of local solar time, for the middle day of every month, after the
# FAO-56 formulas (Allen et al. 1998, eqs. 23-25, 28):
#   dr    = 1 + 0.033 cos(2 pi J / 365)               inverse relative Sun-Earth distance
#   delta = 0.409 sin(2 pi J / 365 - 1.39)            solar declination (rad)
#   ws    = arccos(-tan(phi) tan(delta))              sunset hour angle (rad)
#   Ra    = (12 / pi) Gsc dr [ (w2 - w1) sin(phi) sin(delta) + cos(phi) cos(delta) (sin w2 - sin w1) ]
# with Gsc = 1367 W/m^2, phi the latitude, and w1, w2 the hour angles (w = (t - 12) pi / 12) at
# the start and end of the hour, both limited to [-ws, ws]. Hour slot h = 1..24 covers the solar
# time from h-1 to h o'clock.

MID_MONTH_DAY = [15, 46, 74, 105, 135, 166, 196, 227, 258, 288, 319, 349]
SOLAR_CONSTANT = 1367.0


def radiation_table(latitude):
    phi = math.radians(latitude)
    table = []
    for j in MID_MONTH_DAY:
        dr = 1.0 + 0.033 * math.cos(2.0 * math.pi * j / 365.0)
        delta = 0.409 * math.sin(2.0 * math.pi * j / 365.0 - 1.39)
        ws = math.acos(max(-1.0, min(1.0, -math.tan(phi) * math.tan(delta))))
        row = []
        for h in range(1, 25):
            w1 = max(-ws, min(ws, (h - 1 - 12) * math.pi / 12.0))
            w2 = max(-ws, min(ws, (h - 12) * math.pi / 12.0))
            ra = 0.0
            if w2 > w1:
                ra = (12.0 / math.pi) * SOLAR_CONSTANT * dr * (
                    (w2 - w1) * math.sin(phi) * math.sin(delta)
                    + math.cos(phi) * math.cos(delta) * (math.sin(w2) - math.sin(w1)))
            row.append(max(ra, 0.0))
        table.append(row)
    return table


# ---------------------------------------------------------------------------------------------
# Building the example
# ---------------------------------------------------------------------------------------------

class Example:
    pass


def build(data_dir):
    forcing = read_forcing(os.path.join(data_dir, FORCING_FILE))
    flow = read_streamflow(os.path.join(data_dir, STREAMFLOW_FILE))
    pet = read_reference_pet(os.path.join(data_dir, REFERENCE_FILE))

    ex = Example()
    ex.days = list(days(SERIES_START, SERIES_END))
    ex.areas, ex.area_units = zone_areas()
    ex.offsets = [zone_temperature_offset(z[3]) for z in ZONES]
    ex.prec, ex.temp, ex.etp, ex.qobs = [], [], [], []
    for d in ex.days:
        for name, series in (("forcing", forcing), ("discharge", flow), ("reference run", pet)):
            if d not in series:
                raise DataError("%s has no value for %s" % (name, d.isoformat()))
        p, tmax, tmin = forcing[d]
        tmean = (tmax + tmin) / 2.0
        ex.prec.append(p)
        ex.temp.append([round(tmean + off, 3) for off in ex.offsets])
        ex.etp.append(pet[d])
        q = flow[d]
        ex.qobs.append(MISSING_Q if q is None else round(q * CFS_TO_M3S, 4))

    # Long-term monthly means of the zone temperatures over the simulation period.
    sums = [[0.0] * 12 for _ in ZONES]
    counts = [0] * 12
    for d, temps in zip(ex.days, ex.temp):
        if d > END:
            break
        counts[d.month - 1] += 1
        for z, t in enumerate(temps):
            sums[z][d.month - 1] += t
    ex.tmmon = [[round(sums[z][m] / counts[m], 2) for m in range(12)] for z in range(NZONES)]

    # Share of the precipitation that the rain/snow thresholds turn into snow (period only).
    pars = {name: value for (name, value, _) in PARAMETERS}
    lo, hi = pars["SNOWTRT_"], pars["RAINTRT_"]
    snow = total = 0.0
    for d, p, temps in zip(ex.days, ex.prec, ex.temp):
        if d > END:
            break
        for z, t in enumerate(temps):
            share = ex.areas[z] / float(AREA_KM2)
            if t >= hi:
                s = 0.0
            elif t <= lo:
                s = p
            else:
                s = p - (t - lo) * p / (hi - lo)
            snow += share * s
            total += share * p
    ex.snow_fraction = snow / total

    period = [i for i, d in enumerate(ex.days) if d <= END]
    nyears = len(period) / 365.25
    ex.mean_p = sum(ex.prec[i] for i in period) / nyears
    ex.mean_pet = sum(ex.etp[i] for i in period) / nyears
    observed = [ex.qobs[i] for i in period if ex.qobs[i] >= 0.0]
    ex.mean_q_mm = sum(observed) / len(observed) * 86.4 / float(AREA_KM2) * 365.25
    ex.zone_mean_temp = [sum(ex.temp[i][z] for i in period) / len(period) for z in range(NZONES)]
    ex.missing_q = sum(1 for q in ex.qobs if q < 0.0)
    ex.radiation = radiation_table(LATITUDE)
    return ex


def parameter_rows(ex):
    names = column_names()
    monthly = {}
    single = {}
    for name, value, _ in PARAMETERS:
        if name in MONTHLY_FAMILIES:
            monthly[name] = value
        else:
            single[name] = value
    rows = []
    for z, (iz, _, _, elev, _) in enumerate(ZONES):
        computed = {
            "DFZON_": ex.areas[z], "ELEV_": elev, "TONZ": 0 if iz == 1 else 1,
            "NB_": 1, "IZ_": iz, "NZ_": iz,
        }
        row = []
        for col in names:
            if col in single:
                value = single[col]
                if value == "computed":
                    value = computed[col]
                elif isinstance(value, list):
                    value = value[z]
            else:
                family = col.rstrip("_").rstrip("0123456789")
                month = int(col[len(family):-1])
                value = monthly[family]
                value = ex.tmmon[z][month - 1] if value == "computed" else value[month - 1]
            if col in INTEGER_COLUMNS:
                row.append("%d" % value)
            else:
                row.append(fixed(value, 4))
        rows.append(row)
    return names, rows


def zone_record_lines(ex, values_of_day):
    return ["%s %s\n" % (stamp(d), " ".join(values_of_day(i))) for i, d in enumerate(ex.days)]


def write_text(path, lines):
    with open(path, "w", newline="\n") as f:
        f.writelines(lines)


def write_example(ex, example_dir):
    inp = os.path.join(example_dir, "input")
    os.makedirs(inp, exist_ok=True)

    defaults = [
        ("PROJECTINFO", "'%s'" % PROJECT_TITLE),
        ("DATAFILE", DATAFILE),
        ("PARAFILE", PARAFILE),
        ("IKL", "%d" % IKL),
        ("NCLASS", "1"),
        ("OUTPUTTYPE", "2"),
        ("STARTDATE", stamp(START)),
        ("ENDDATE", stamp(END)),
        ("SPINUP", "%d" % SPINUP),
        ("SC_FLAG", "1"),
        ("RUNOFFFILE", RUNOFFFILE),
        ("STATSFILE", STATSFILE),
        ("OPTFILE", OPTFILE),
        ("WRITERASTERS", ZONESFILE),
        ("OUTCONTROL", "0"),
        ("ADDFLUXCONT", "0"),
        ("ADDFLUXFILE", ADDFLUXFILE),
    ]
    write_text(os.path.join(inp, "defaults.txt"), ["%s\n%s\n" % kv for kv in defaults])

    met = [("ASCIIorBIN", "0"), ("PRECFILE", PRECFILE), ("TEMPFILE", TEMPFILE),
           ("ETPCONTROL", "1"), ("ETPFILE", ETPFILE)]
    write_text(os.path.join(inp, "MetDefaults.txt"), ["%s\n%s\n" % kv for kv in met])

    lines = ["Observed discharge (m3/s) of the Piscataquis River near Dover-Foxcroft, Maine "
             "(USGS 01031500); negative = missing\n",
             "QOBS_1\n",
             "#### year month day hour minute QOBS_1\n"]
    lines += ["%s %s\n" % (stamp(d), fixed(q, 4) if q >= 0.0 else fixed(q, 1))
              for d, q in zip(ex.days, ex.qobs)]
    write_text(os.path.join(inp, DATAFILE), lines)

    write_text(os.path.join(inp, PRECFILE),
               zone_record_lines(ex, lambda i: [fixed(ex.prec[i], 2)] * NZONES))
    write_text(os.path.join(inp, TEMPFILE),
               zone_record_lines(ex, lambda i: [fixed(t, 3) for t in ex.temp[i]]))
    write_text(os.path.join(inp, ETPFILE),
               zone_record_lines(ex, lambda i: [fixed(ex.etp[i], 4)] * NZONES))

    write_text(os.path.join(inp, "radmat.par"),
               [" ".join(fixed(v, 1) for v in row) + "\n" for row in ex.radiation])

    write_text(os.path.join(inp, ZONESFILE), [
        "write_output:\n",
        "0\n",
        "---\n",
        "Example basin: grid output switched off, no cell table\n",
        "file_end\n",
    ])

    names, rows = parameter_rows(ex)
    lines = ["%s: %d elevation zones, parameters of the bundled example\n"
             % (CATCHMENT_NAME, NZONES), " ".join(names) + "\n"]
    lines += [" ".join(row) + "\n" for row in rows]
    write_text(os.path.join(inp, PARAFILE), lines)

    write_text(os.path.join(example_dir, "answers.txt"), [a + "\n" for a, _ in ANSWERS])
    write_text(os.path.join(example_dir, "answers_calibrate.txt"),
               [a + "\n" for a, _ in calibration_answers()])
    write_text(os.path.join(example_dir, "README.md"), readme(ex))


# Console answers of a single run, in the order the program asks.
ANSWERS = [
    ("1", "subbasin menu: simulate all subbasins"),
    ("y", "simulation period of input/defaults.txt is correct"),
    ("1", "run-mode menu: single run"),
    ("1", "initial states from the parameter file"),
    ("1", "monthly mean temperatures (TMMon) from the parameter file"),
    ("0", "statistic options menu: done, settings left as they are"),
    ("", "Enter at the end of the program"),
]


# The DDS calibration of `make calibrate`: the optimized parameters in the order they are asked,
# with their catalogue ID, the bounds typed at the console and why the parameter is optimized.
# Every parameter takes one value for all five zones.
CALIBRATION_PARAMETERS = [
    ("CTMIN", 4, "0", "5", "snow: melt factor of midwinter; sets the melt of winter thaws"),
    ("CTMAX", 3, "0", "8", "snow: melt factor of midsummer; with CTMIN the spring melt rate"),
    ("SNOWTRT", 29, "-5", "1", "snow: temperature below which all precipitation is snow"),
    ("RAINTRT", 25, "0", "5", "snow: temperature above which all precipitation is rain"),
    ("SNOWCOR", 27, "0.5", "1.5", "snow: correction of the Daymet snowfall"),
    ("TVAR", 42, "0", "6", "snow: spread of the temperature within a day and zone, melt on days below 0 degC"),
    ("FK", 14, "0.1", "0.5", "soil: field capacity, the storage that feeds evapotranspiration"),
    ("PWP", 24, "0", "0.2", "soil: wilting point"),
    ("BETA", 2, "0.5", "8", "soil: how recharge grows with soil moisture, the share of rain that runs off"),
    ("M", 19, "100", "2000", "soil: rooted soil depth, with FK the soil storage"),
    ("FKFAK", 15, "0.2", "1", "soil: soil moisture below which evapotranspiration is reduced"),
    ("TAB4", 37, "1", "48", "routing: storage constant of the zone routing reservoirs"),
    ("TAB5", 38, "0", "24", "routing: lag of a zone's own runoff"),
    ("KBF", 18, "500", "20000", "soil: drainage of the soil into the runoff reservoirs"),
    ("H1", 16, "0", "20", "fast runoff: storage above which surface runoff starts"),
    ("TAB1", 34, "1", "100", "fast runoff: time constant of surface runoff"),
    ("TVS1", 43, "1", "500", "fast runoff: percolation from the upper to the interflow reservoir"),
    ("H2", 17, "0", "100", "interflow: storage above which interflow starts"),
    ("TAB2", 35, "10", "1000", "interflow: time constant of interflow"),
    ("TVS2", 44, "10", "5000", "interflow: percolation into the base-flow reservoir"),
    ("TAB3", 36, "200", "10000", "base flow: recession time constant"),
    ("PEX2", 22, "5", "500", "interflow: capacity of the interflow reservoir, spilling above it"),
    ("PEX3", 23, "0.5", "20", "base flow: largest base flow"),
]
CALIBRATION_FIRST_STEP = SPINUP + 1                              # 1981-10-01, water year 1982
CALIBRATION_LAST_STEP = (datetime.date(1995, 9, 30) - START).days + 1  # end of water year 1995
CALIBRATION_ITERATIONS = 1000
CALIBRATED_PARAFILE = "para_01031500_calibrated.txt"
CALIBRATED_RUNOFFFILE = "runoff_calibrated.txt"
# Result of `make calibrate` (DDS, seed 1976): the calibrated values in the order of
# CALIBRATION_PARAMETERS, and the NSE of the saved runoff file (tools/runoff_nse.py).
CALIBRATED_VALUES = [
    "0.8152", "2.1996", "-4.8046", "1.7827", "0.8424", "4.8275", "0.3221", "0.0768", "3.1009",
    "633.4424", "0.9997", "1.0067", "0.0109", "17541.1484", "9.8803", "9.6140", "48.1435",
    "77.5756", "29.7598", "2433.3035", "9704.3027", "296.5087", "11.0166"]
CALIBRATION_NSE = [
    ("example parameters (the single run of `make example`)", "0.629", "0.542"),
    ("calibrated by `make calibrate`", "0.841", "0.792"),
    ("reference model of the data set", "0.774 (water years 1981–1995)", "0.742"),
]
CALIBRATION_NOTES = [
    "The calibrated set beats the reference model in both periods; validation NSE 0.792 meets "
    "the aim of 0.78. The search is not converged after 1000 runs of 23 parameters: the same "
    "answers with the seed settings 1, 2 and 7 (settings menu) end at a validation NSE of 0.796, "
    "0.787 and 0.803 and a calibration NSE of 0.842 to 0.848.\n",
    "What decided it was the routing. With `TAB4` (12 h per zone reservoir, two in series for "
    "the upper bands) and `TAB5` (6 h) left at the values of the example, searches over 21 snow, "
    "soil and reservoir parameters (two sets of bounds, two seeds) ended at NSE 0.755–0.767 "
    "(calibration) and 0.707–0.720 (validation): the simulated flood came about half a day late "
    "(the simulated series moved one day earlier fitted the observations almost as well, NSE "
    "0.751 against 0.767), and the search pushed the surface-runoff constant `TAB1` towards its "
    "lower bound to make up for it. Setting `TAB4` to 6 h and `TAB5` to 0 h in the best of those "
    "sets, without a new search, already gave 0.815 and 0.780. With the routing in the "
    "calibration, `TAB4` and `TAB5` go to about 1 h and 0 h: daily flows of a 771 km² catchment "
    "need no zone-to-zone delay.\n",
    "Physically doubtful: the calibration lowers the all-snow threshold `SNOWTRT` to -4.8 °C, near "
    "its bound of -5 °C, the all-rain threshold `RAINTRT` to 1.8 °C and cuts snowfall by 16 % (`SNOWCOR` 0.84). "
    "Of the corrected precipitation 18 % falls as snow, against 28 % with the example's "
    "thresholds and the data set's 29 %, and the total precipitation drops by 3 %; the "
    "simulated runoff of the calibration years is 6 % below the observed (statistic BETA "
    "0.94). The search turns snow into rain because midwinter thaws and rain-on-snow floods "
    "give runoff that a temperature-index melt on daily mean temperatures does not produce. "
    "With the thresholds held at -1 and 3 °C the same search over the other 21 parameters "
    "reached 0.842 and 0.762: the calibration years fit as well, the validation years worse.\n",
]


def calibration_answers():
    A = [
        ("1", "subbasin menu: simulate all subbasins"),
        ("y", "simulation period of input/defaults.txt is correct"),
        ("2", "run-mode menu: calibration"),
        ("1", "initial states from the parameter file"),
        ("1", "monthly mean temperatures (TMMon) from the parameter file"),
        ("3", "method menu: DDS"),
        ("1", "parameter modification: absolute (the offsets between the selected zones' values stay as they are, each value then held to the bounds)"),
        ("%d" % len(CALIBRATION_PARAMETERS), "number of parameters to be optimized"),
    ]
    for name, pid, lo, hi, _ in CALIBRATION_PARAMETERS:
        A += [("%d" % pid, "parameter ID: %s" % name),
              ("-1", "%s: all zones of every subbasin" % name),
              (lo, "%s: lower bound" % name),
              (hi, "%s: upper bound" % name)]
    A += [
        ("y", "the parameter summary is correct"),
        ("1", "number of objective functions"),
        ("1", "statistic: NSE"),
        ("1", "subbasin 1"),
        ("1", "options: statistic options menu"),
        ("2", "start time-step of evaluation"),
        ("%d" % CALIBRATION_FIRST_STEP, "step %d, 1981-10-01: water year 1982" % CALIBRATION_FIRST_STEP),
        ("3", "end time-step of evaluation"),
        ("%d" % CALIBRATION_LAST_STEP, "step %d, 1995-09-30: end of water year 1995" % CALIBRATION_LAST_STEP),
        ("0", "statistic options: done"),
        ("y", "the objective summary is correct"),
        ("1", "method settings: defaults (r = 0.2, seed 1976, monitor file from defaults.txt)"),
        ("%d" % CALIBRATION_ITERATIONS, "maximum number of iterations"),
        ("1", "save and print: save the parameters in a parameter file"),
        (CALIBRATED_PARAFILE, "name of the new parameter file (in output/)"),
        ("3", "save and print: save the runoff in a file (the best set is run once first)"),
        (CALIBRATED_RUNOFFFILE, "name of the runoff file (in output/), whole simulation period"),
        ("0", "save and print: done"),
        ("4", "final menu: quit program"),
    ]
    return A


# ---------------------------------------------------------------------------------------------
# Checks of the files written
# ---------------------------------------------------------------------------------------------

def check(ex, example_dir):
    problems = []
    inp = os.path.join(example_dir, "input")

    def fail(msg):
        problems.append(msg)

    expected_days = list(days(SERIES_START, SERIES_END))
    nsteps = (END - START).days + 1

    def check_series(name, path, values_per_record, skip):
        with open(path) as f:
            lines = f.read().splitlines()[skip:]
        if len(lines) != len(expected_days):
            fail("%s: %d records, expected %d" % (name, len(lines), len(expected_days)))
            return
        for line, d in zip(lines, expected_days):
            a = line.split()
            if len(a) != 5 + values_per_record:
                fail("%s: record of %s has %d values" % (name, d, len(a)))
                return
            got = datetime.date(int(a[0]), int(a[1]), int(a[2]))
            if got != d or a[3] != "0" or a[4] != "0":
                fail("%s: record %s where %s 00:00 was expected (dates must be continuous)"
                     % (name, " ".join(a[:5]), d))
                return
            try:
                [float(v) for v in a[5:]]
            except ValueError:
                fail("%s: a value of %s is no number" % (name, d))
                return

    check_series(DATAFILE, os.path.join(inp, DATAFILE), 1, 3)
    for fname in (PRECFILE, TEMPFILE, ETPFILE):
        check_series(fname, os.path.join(inp, fname), NZONES, 0)

    with open(os.path.join(inp, DATAFILE)) as f:
        head = f.read().splitlines()[:3]
    if head[1] != "QOBS_1" or not head[2].startswith("####"):
        fail("%s: column list is not QOBS_1 followed by ####" % DATAFILE)

    # The period: start and end records present, spin-up shorter than the period.
    idx = {d: i for i, d in enumerate(expected_days)}
    if START not in idx or END not in idx or idx[END] - idx[START] + 1 != nsteps:
        fail("simulation period not covered by the series")
    if not 0 <= SPINUP < nsteps or nsteps > 50000:
        fail("spin-up or number of steps out of range")
    if any(ex.qobs[i] < 0.0 for i in range(idx[START] + SPINUP, idx[END] + 1)):
        fail("missing observations inside the evaluated period")

    # Parameter file: 169 distinct names, every row 169 numbers, areas add up.
    with open(os.path.join(inp, PARAFILE)) as f:
        lines = f.read().splitlines()
    names = lines[1].split()
    if len(names) != 169 or len(set(names)) != 169 or names != column_names():
        fail("%s: the names line does not hold the 169 columns in order" % PARAFILE)
    if len(lines) - 2 != NZONES:
        fail("%s: %d zone rows, expected %d" % (PARAFILE, len(lines) - 2, NZONES))
    area_units = 0
    for no, line in enumerate(lines[2:], start=3):
        values = line.split()
        if len(values) != 169:
            fail("%s line %d: %d values" % (PARAFILE, no, len(values)))
            continue
        row = dict(zip(names, values))
        area_units += int(row["DFZON_"].replace(".", ""))
        nz = int(row["NZ_"])
        if int(row["NB_"]) != 1 or int(row["IZ_"]) != nz or nz != no - 2:
            fail("%s line %d: zone numbers" % (PARAFILE, no))
        if int(row["TONZ"]) not in (0, 1) or (nz == 1) != (int(row["TONZ"]) == 0):
            fail("%s line %d: only zone 1 drains out of the basin" % (PARAFILE, no))
        if float(row["SNOWTRT_"]) >= float(row["RAINTRT_"]):
            fail("%s line %d: snow threshold not below rain threshold" % (PARAFILE, no))
        fc = float(row["FK_"]) * float(row["M_"])
        wp = float(row["PWP_"]) * float(row["M_"])
        if not (wp < float(row["FKFAK_"]) * fc and float(row["BW0INI_"]) * fc >= wp):
            fail("%s line %d: soil parameters inconsistent" % (PARAFILE, no))
        if max(len(line), len(lines[1])) > 5000:
            fail("%s: a line is longer than 5000 characters" % PARAFILE)
    if area_units != int(AREA_KM2.replace(".", "")):
        fail("zone areas add up to %.4f km^2, not %s" % (area_units / 1e4, AREA_KM2))
    mean_elev = sum(a * z[3] for a, z in zip(ex.areas, ZONES)) / float(AREA_KM2)
    if abs(mean_elev - MEAN_ELEVATION) > 0.05:
        fail("area-weighted mean elevation %.2f m, not %.1f m" % (mean_elev, MEAN_ELEVATION))

    # Defaults: the 17 keys, each followed by its value line.
    keys = ["PROJECTINFO", "DATAFILE", "PARAFILE", "IKL", "NCLASS", "OUTPUTTYPE", "STARTDATE",
            "ENDDATE", "SPINUP", "SC_FLAG", "RUNOFFFILE", "STATSFILE", "OPTFILE", "WRITERASTERS",
            "OUTCONTROL", "ADDFLUXCONT", "ADDFLUXFILE"]
    with open(os.path.join(inp, "defaults.txt")) as f:
        lines = f.read().splitlines()
    found = dict(zip(lines[0::2], lines[1::2]))
    if sorted(found) != sorted(keys) or len(lines) != 34:
        fail("defaults.txt: the 17 keys with one value line each expected")
    elif len(found["PROJECTINFO"]) - 2 > 50:
        fail("defaults.txt: project title longer than 50 characters")
    for name in (DATAFILE, PARAFILE, PRECFILE, TEMPFILE, ETPFILE, ZONESFILE, "radmat.par",
                 "MetDefaults.txt"):
        if not os.path.isfile(os.path.join(inp, name)):
            fail("input/%s missing" % name)

    # Radiation table: 12 rows of 24 non-negative values.
    with open(os.path.join(inp, "radmat.par")) as f:
        rows = [line.split() for line in f.read().splitlines()]
    if len(rows) != 12 or any(len(r) != 24 for r in rows) or \
            any(float(v) < 0.0 for r in rows for v in r):
        fail("radmat.par: 12 rows of 24 non-negative values expected")

    return problems


# ---------------------------------------------------------------------------------------------
# README of the example
# ---------------------------------------------------------------------------------------------

def value_text(name, value, ex):
    if value == "computed":
        if name == "DFZON_":
            return ", ".join(fixed(a, 4) for a in ex.areas)
        if name == "ELEV_":
            return ", ".join(fixed(z[3], 1) for z in ZONES)
        if name == "TONZ":
            return "0, 1, 1, 1, 1"
        if name == "TMMon":
            return "see the zone table"
        if name == "NB_":
            return "1"
        return "1, 2, 3, 4, 5"
    if isinstance(value, list):
        if all(v == value[0] for v in value):
            return "%g in every month" % value[0]
        return ", ".join("%g" % v for v in value)
    return "%g" % value


def readme(ex):
    L = []
    add = L.append
    nsteps = (END - START).days + 1
    add("# Example basin: %s\n" % CATCHMENT_NAME)
    add("This folder is a complete working folder of TALVEN for one real catchment: the Piscataquis "
        "River near Dover-Foxcroft, Maine (USGS gauge %s, %s km², snow-influenced, its land "
        "cover taken as the mixed forest typical of central Maine), simulated as one subbasin of %d elevation zones in daily steps from "
        "%s 00:00 to %s 00:00 (%d steps, 33 water years after one year of spin-up).\n"
        % (GAUGE_ID, AREA_KM2, NZONES, START.isoformat(), END.isoformat(), nsteps))
    add("`make example` copies `input/` to a scratch folder, creates `output/` there, runs "
        "`talven < answers.txt` (a single run at output level 2) and says where the results are. "
        "The files here are written by `tools/make_example.py`; edit the script, not the files, "
        "and rebuild them (below).\n")

    add("## Data\n")
    add("Daily data from the public CAMELS data set (catchment attributes and meteorology for "
        "large-sample studies, US), as redistributed in the RRMPG repository, used under UCAR's "
        "terms of use for CAMELS:\n")
    add("- `%s`: Daymet basin-mean forcing: precipitation `prcp` (mm/day), `tmax` and `tmin` (°C)."
        % FORCING_FILE)
    add("- `%s`: observed discharge of the gauge in cubic feet per second with a quality flag "
        "(M = missing, value -999)." % STREAMFLOW_FILE)
    add("- `%s`: a reference run of a calibrated conceptual model pair with the same forcing; only "
        "its `PET` column (Priestley–Taylor potential evapotranspiration, mm/day) is used. Its "
        "daily Nash–Sutcliffe efficiency is 0.774 for water years 1981–1995 and 0.742 for "
        "1996–2010, a yardstick for this example.\n" % REFERENCE_FILE)
    add("Over the simulation period: precipitation %.0f mm/year, potential evapotranspiration "
        "%.0f mm/year, observed runoff %.0f mm/year (runoff ratio %.2f); with the rain/snow "
        "thresholds below, %.0f %% of the precipitation falls as snow (the data set gives 29 %%).\n"
        % (ex.mean_p, ex.mean_pet, ex.mean_q_mm, ex.mean_q_mm / ex.mean_p,
           100.0 * ex.snow_fraction))

    add("## Files\n")
    add("| file | content |")
    add("|---|---|")
    add("| `input/defaults.txt` | the 17 run settings: output level 2, %d snow classes, period "
        "%s to %s, spin-up %d steps, result file names |" % (IKL, START, END, SPINUP))
    add("| `input/MetDefaults.txt` | text zone-value files (`ASCIIorBIN` 0) for precipitation, "
        "temperature and potential evapotranspiration (`ETPCONTROL` 1) |")
    add("| `input/%s` | observed discharge (m³/s) of subbasin 1, column list `QOBS_1` |" % DATAFILE)
    add("| `input/%s` | the parameter file: title line, 169 column names, one row per zone |"
        % PARAFILE)
    add("| `input/%s`, `input/%s`, `input/%s` | zone values: one record per day, the date "
        "(year month day hour minute) and one value per zone |" % (PRECFILE, TEMPFILE, ETPFILE))
    add("| `input/radmat.par` | radiation table, 12 months × 24 hours (W/m²) |")
    add("| `input/%s` | zones-for-cells file; switches the grid output off |" % ZONESFILE)
    add("| `answers.txt` | the console answers of the single run |")
    add("| `answers_calibrate.txt` | the console answers of the DDS calibration of `make calibrate` "
        "(section Calibration) |\n")
    add("The file names in `defaults.txt` and `MetDefaults.txt` stand unquoted, one word each. A "
        "name ends at a blank, comma or slash unless it is quoted: a file in a folder below "
        "`input/` is named in quotes (`'forcing/prec_zones.txt'`); unquoted, "
        "`forcing/prec_zones.txt` would name `forcing`. The same holds for the names typed at the "
        "console, where a quoted `'runs/runoff_calibrated.txt'` writes into the folder "
        "`output/runs`, which must exist. A colon is an ordinary character of a name.\n")
    add("All series run from %s to %s, one record per day stamped 00:00; the run reads the "
        "records of the simulation period. A date is the start of its step, so a record holds the "
        "day that begins at its date: its precipitation is that day's, and its observed discharge "
        "is compared with the simulated mean discharge of that day. The observed discharge of the %d days after "
        "2014-09-30 is missing in the source and written as %s (any negative value marks a "
        "missing observation); no day of the simulation period is missing.\n"
        % (SERIES_START, SERIES_END, ex.missing_q, fixed(MISSING_Q, 1)))

    add("## Zones\n")
    add("No elevation model is part of the data, so the bands are a schematic hypsometry of a "
        "low-relief forested catchment with a small upland part. Their representative elevations "
        "and areas give an area-weighted mean elevation of %.1f m, the catchment's mean "
        "elevation, so the zone temperatures keep the catchment-mean temperature of the forcing. "
        "Zone 1, the lowest band, holds the gauge and is the outlet (`TONZ` 0); zones 2 to 5 "
        "drain into it.\n" % MEAN_ELEVATION)
    add("| zone (IZ = NZ) | band (m) | elevation `ELEV_` (m) | area `DFZON_` (km²) | share | "
        "temperature offset (°C) | mean temperature (°C) | `TONZ` |")
    add("|---|---|---|---|---|---|---|---|")
    for z, (iz, lo, hi, elev, _) in enumerate(ZONES):
        add("| %d | %d–%d | %.1f | %s | %.4f | %+.3f | %.2f | %d |"
            % (iz, lo, hi, elev, fixed(ex.areas[z], 4), ex.areas[z] / float(AREA_KM2),
               ex.offsets[z], ex.zone_mean_temp[z], 0 if iz == 1 else 1))
    add("| all | | %.1f | %s | 1 | 0 | | |\n"
        % (sum(a * z[3] for a, z in zip(ex.areas, ZONES)) / float(AREA_KM2), AREA_KM2))
    add("Monthly mean temperatures `TMMon1_` to `TMMon12_` (°C), the long-term means of each "
        "zone's temperature over the simulation period:\n")
    add("| zone | " + " | ".join(MONTHS) + " |")
    add("|---" * 13 + "|")
    for z in range(NZONES):
        add("| %d | " % (z + 1) + " | ".join("%.2f" % t for t in ex.tmmon[z]) + " |")
    add("")

    add("## Forcing\n")
    add("- Precipitation (`%s`, mm per step): the forcing file's `prcp`, the same in every zone."
        % PRECFILE)
    add("- Temperature (`%s`, °C): (tmax + tmin) / 2 − %.4f × (zone elevation − %.1f), the daily "
        "mean lowered by %.2f °C per 100 m above the catchment's mean elevation." % (
            TEMPFILE, LAPSE_RATE, MEAN_ELEVATION, LAPSE_RATE * 100))
    add("- Potential evapotranspiration (`%s`, mm per step): the reference run's `PET`, the same "
        "in every zone, used as given (`ETPCONTROL` 1)." % ETPFILE)
    add("- Observed discharge (`%s`, m³/s): cfs × %.9f, four decimals." % (DATAFILE, CFS_TO_M3S))
    add("- Radiation table (`radmat.par`, W/m²): the clear-sky top-of-atmosphere radiation on a "
        "horizontal surface at %.2f °N, as the mean flux over each hour of local solar time "
        "(slot h covers h−1 to h o'clock) on the middle day of each month (day of year %s), after "
        "FAO-56 (Allen et al. 1998, eqs. 23–25 and 28): Ra = (12/π) Gsc dr [(ω2 − ω1) sin φ sin δ "
        "+ cos φ cos δ (sin ω2 − sin ω1)], Gsc = %.0f W/m², dr = 1 + 0.033 cos(2πJ/365), "
        "δ = 0.409 sin(2πJ/365 − 1.39), the hour angles ω = (t − 12) π/12 limited to the sunset "
        "angle ωs = arccos(−tan φ tan δ). The model reads the table at the start of every run but "
        "uses it only in glacier zones (land class 8), which this catchment does not have; it "
        "takes the value of the step's hour for a step of one hour, else the mean of the month's "
        "24 values, and the melt takes it times the step's hours (the rule, with the figures of a "
        "3-hour July step of this table, under `GLAC_CT` in docs/inputs.md), so the table holds a "
        "mean flux per hour in W/m².\n"
        % (LATITUDE, ", ".join("%d" % j for j in MID_MONTH_DAY), SOLAR_CONSTANT))

    add("## Run settings\n")
    add("`input/defaults.txt`: `PROJECTINFO` '%s'; `DATAFILE` %s; `PARAFILE` %s; `IKL` %d; "
        "`NCLASS` 1 (one land class); `OUTPUTTYPE` 2; `STARTDATE` %s; `ENDDATE` %s; `SPINUP` %d "
        "(the first water year, 1980/81, is left out of the statistics); `SC_FLAG` 1; "
        "`RUNOFFFILE` %s; `STATSFILE` %s; `OPTFILE` %s; `WRITERASTERS` %s; `OUTCONTROL` 0; "
        "`ADDFLUXCONT` 0 (no additional inflows; `ADDFLUXFILE` %s is named because the key is "
        "required and is never read).\n"
        % (PROJECT_TITLE, DATAFILE, PARAFILE, IKL, " ".join(stamp(START).split()),
           " ".join(stamp(END).split()), SPINUP, RUNOFFFILE, STATSFILE, OPTFILE, ZONESFILE,
           ADDFLUXFILE))
    add("`input/%s` holds `write_output:` 0, an empty cell table and no raster header, so no "
        "grid file is written. To write grids, set it to 1, add a `raster_header:` block of seven "
        "lines and a cell table, restrict the step window with `nd_start:` and `nd_end:` (a run "
        "writes 12 files per step) and create the twelve folders of the grid files in "
        "`output/grid/`: `snowfall`, `MELT`, `SWE`, `Sublimation`, `EVAPOAkt`, `SoilMoist`, "
        "`SurFlow`, `InterFlow`, `GWnew`, `EVAPOPot`, `Prec` and `LT`.\n" % ZONESFILE)

    add("## Console answers\n")
    add("`answers.txt`, one answer per line:\n")
    add("| answer | question |")
    add("|---|---|")
    for a, what in ANSWERS:
        add("| `%s` | %s |" % (a if a else "(empty line)", what))
    add("")

    calibration_section(add)

    add("## Parameters\n")
    add("One value for every zone unless a list (zones 1 to 5, or months January to December) is "
        "given. Time constants are in hours, storages in mm. The per-subbasin parameters "
        "(`CTNeg_`, `CTRed_`, `DWHCAP_`, `EVPNS_`, `EVPSNO_`, `NSRHOMAX_`, `SETCON_`, `SNOWDET_`, "
        "`SRHOMAX_`, `TAB5_`, `TSOILMAX_`, `TSOILMIN_`, `WHCAP_`) take the value of subbasin n "
        "from the row whose `NZ_` is n, for this basin of one subbasin the row of zone 1; this "
        "file carries the same value in every row, while a parameter file saved by a calibration "
        "writes a calibrated value of theirs only into the rows whose `NZ_` is the number of a "
        "subbasin selected for it and keeps the other rows as they were. Soil: field capacity FC = `FK_` × `M_` = "
        "168 mm, wilting point `PWP_` × `M_` = 60 mm.\n")
    add("| column | value | reason |")
    add("|---|---|---|")
    for name, value, reason in PARAMETERS:
        label = ("`%s1_` … `%s12_`" % (name, name)) if name in MONTHLY_FAMILIES else "`%s`" % name
        add("| %s | %s | %s |" % (label, value_text(name, value, ex), reason))
    add("")

    add("## Rebuilding\n")
    add("    python3 tools/make_example.py [DATA_FOLDER] [--example-dir DIR]\n")
    add("`DATA_FOLDER` defaults to `../shared/data/camels_01031500` relative to the project root; "
        "Python 3 with its standard library is all it needs. The script writes every file of this "
        "folder, reads them back and checks them: continuous daily records with one value per "
        "zone, the start and end records of the period, the 169 parameter columns in order with "
        "169 values per row, zone areas adding up to %s km², the area-weighted mean elevation, "
        "the 17 keys of the settings file and a radiation table of 12 × 24 values. The output is "
        "the same on every run. `make test` compares every file of this folder with what the "
        "script writes (where the data folder is there; else the test is skipped with a message "
        "saying so), so a file edited by hand fails it.\n" % AREA_KM2)
    return [line + "\n" for line in L]


def calibration_section(add):
    add("## Calibration\n")
    add("`make calibrate` empties the scratch folder `talven-calibrate` of the system's temporary "
        "folder (`/tmp/talven-calibrate`, or below `$TMPDIR` when it is set), copies `input/` "
        "there, runs `talven < answers_calibrate.txt` there (its console output goes to "
        "`console.txt` in that folder), shows while it runs the model runs done and the best "
        "objective so far (`OF_opt` of the monitor file `output/%s`: the objective as the method "
        "minimises it, here the NSE with its sign turned) and prints the Nash–Sutcliffe "
        "efficiency (NSE) of the saved runoff file for the calibration and the validation years "
        "(`tools/runoff_nse.py`). The answers choose DDS with the absolute modification method, "
        "%d parameters, the NSE of subbasin 1 on water years 1982–1995 as the only objective "
        "(statistic options: evaluation window steps %d to %d; water year 1981 is spin-up), the "
        "default settings (r = 0.2, seed 1976) and %d iterations; then the save and print menu "
        "writes `output/%s` (the best set as a parameter file) and `output/%s` (the runoff of the "
        "best set over the whole period). The thousand model runs take 19 to 25 s of processor "
        "time (18.9 s and 20.3 s in two runs on 13 December; 23.0 s to 24.9 s in four runs on "
        "14 December, at a load average of 31); on a machine busy with other work (8 processors, "
        "load average 20 to 23) the calibration took 60 s and 73 s of wall time, and 127 s "
        "at a load average of 31. "
        "Where a processor is free, the wall time is about the processor time. Ctrl-C ends the "
        "calibration and the script at once (exit status 130); the scratch folder keeps what was "
        "written until then.\n"
        % (OPTFILE, len(CALIBRATION_PARAMETERS), CALIBRATION_FIRST_STEP, CALIBRATION_LAST_STEP,
           CALIBRATION_ITERATIONS, CALIBRATED_PARAFILE, CALIBRATED_RUNOFFFILE))
    add("Every parameter takes one value for all five zones (a per-subbasin parameter such as "
        "`TAB5` one value for the subbasin, which the saved parameter file writes into the row of "
        "zone 1 only: `output/%s` holds `TAB5_` 0.0109 in row 1 and keeps 6.0000 in rows 2 to 5, "
        "which the model does not read). The zones are elevation bands of one "
        "low-relief catchment with the same soils and forest; what differs between them, the "
        "temperature, comes from the forcing. One gauge carries no information that could tell "
        "the bands apart, so five values per parameter would multiply the unknowns without "
        "making them identifiable. The parameters are those that shape the discharge of a "
        "forested snow catchment: the snow (melt factors, rain/snow thresholds, snowfall "
        "correction, temperature spread), the soil (storage, recharge, evapotranspiration limit, "
        "drainage) and the runoff reservoirs with the zone routing. Glacier, diversion, lake and "
        "snow-pack density parameters play no part here; the bounds are physically plausible "
        "ranges (the console shows the catalogue bounds as defaults; only two go beyond them: `KBF` "
        "from 500 to 20000 h against the catalogue's 1000 to 10000 h, and `H2` up to 100 mm "
        "against the catalogue's 50 mm).\n" % CALIBRATED_PARAFILE)
    add("| parameter | ID | bounds | role | start | calibrated |")
    add("|---|---|---|---|---|---|")
    starts = dict((name, value) for name, value, _ in PARAMETERS)
    for (name, pid, lo, hi, role), value in zip(CALIBRATION_PARAMETERS, CALIBRATED_VALUES):
        add("| `%s` | %d | %s to %s | %s | %g | %s |" % (name, pid, lo, hi, role, starts[name + "_"], value))
    add("")
    add("Daily NSE of the runoff files:\n")
    add("| run | water years 1982–1995 (calibration) | water years 1996–2010 (validation) |")
    add("|---|---|---|")
    for run, cal, val in CALIBRATION_NSE:
        add("| %s | %s | %s |" % (run, cal, val))
    add("")
    for line in CALIBRATION_NOTES:
        add(line)
    add("`answers_calibrate.txt`, one answer per line:\n")
    add("| answer | question |")
    add("|---|---|")
    for a, what in calibration_answers():
        add("| `%s` | %s |" % (a, what))
    add("")


# ---------------------------------------------------------------------------------------------

def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description="Build the bundled example basin from real data.")
    parser.add_argument("data_dir", nargs="?",
                        default=os.path.join(root, "..", "shared", "data", "camels_01031500"),
                        help="folder with the three data files of gauge 01031500")
    parser.add_argument("--example-dir", default=os.path.join(root, "example"),
                        help="folder to write (default: example/ of the project)")
    args = parser.parse_args()

    if not os.path.isdir(args.data_dir):
        print("make_example: data folder %s not found; give it as the first argument"
              % os.path.normpath(args.data_dir), file=sys.stderr)
        return 1
    try:
        ex = build(args.data_dir)
    except (OSError, ValueError, DataError) as err:
        print("make_example: %s" % err, file=sys.stderr)
        return 1
    write_example(ex, args.example_dir)
    problems = check(ex, args.example_dir)
    for p in problems:
        print("make_example: check failed: %s" % p, file=sys.stderr)
    if problems:
        return 1
    print("example written to %s: %d zones, %d daily records (%s to %s), simulation period %s to %s"
          % (os.path.normpath(args.example_dir), NZONES, len(ex.days), SERIES_START, SERIES_END,
             START, END))
    print("P %.0f mm/yr, PET %.0f mm/yr, Q %.0f mm/yr, snow share of P %.2f"
          % (ex.mean_p, ex.mean_pet, ex.mean_q_mm, ex.snow_fraction))
    return 0


if __name__ == "__main__":
    sys.exit(main())
