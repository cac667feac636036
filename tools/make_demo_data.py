#!/usr/bin/env python3
"""Writes the demo application's sample data: DBF tables (dBASE IV, Visual FoxPro with an .fpt
memo holding notes and pictures, dBASE 7) and demo.sqlite3, all made up here from a fixed seed,
so every run writes the same bytes.

    python3 tools/make_demo_data.py [FOLDER]     (default: demo/data beside this script's folder)

The tables: customer, orders, items, parts (a small trading company whose order totals are the
sums of their items), repquery (those four joined, one row per item), biolife (fish with notes
and pictures drawn here), country1..3 (countries with areas and populations), crosstest
(salaries by month), MapOrders and mapod (orders shipped to cities with their coordinates).
"""
import datetime
import os
import random
import sqlite3
import struct
import sys
import zlib

SEED = 20270103
# The date written into every table header, so that the files do not depend on the day.
STAMP = datetime.date(2026, 12, 1)
LANGUAGE_DRIVER_1252 = 0x57


# ---- table writers ---------------------------------------------------------------------------

class Field:
    """One column: name, type letter, length, decimals (as the table stores them)."""

    def __init__(self, name, typ, length=0, decimals=0):
        self.name, self.typ, self.length, self.decimals = name, typ, length, decimals


def C(name, length):
    return Field(name, "C", length)


def N(name, length, decimals=0):
    return Field(name, "N", length, decimals)


def D(name):
    return Field(name, "D", 8)


def text_bytes(value, length):
    raw = value.encode("cp1252")
    if len(raw) > length:
        raise ValueError("%r does not fit %d bytes" % (value, length))
    return raw.ljust(length, b" ")


def number_bytes(value, field):
    if value is None:
        return b" " * field.length
    text = ("%.*f" % (field.decimals, value)) if field.decimals else "%d" % value
    if len(text) > field.length:
        raise ValueError("%s: %s does not fit" % (field.name, text))
    return text.rjust(field.length).encode("ascii")


def date_bytes(value):
    return value.strftime("%Y%m%d").encode("ascii") if value else b" " * 8


def header_date():
    return bytes([STAMP.year - 1900, STAMP.month, STAMP.day])


class Memo:
    """A FoxPro memo file: 512-byte header, then blocks of BLOCK bytes, each memo starting with
    its type (1 text, 0 picture) and its length, both big-endian."""

    BLOCK = 64

    def __init__(self):
        self.data = bytearray(512)

    def add(self, payload, picture=False):
        if not payload:
            return 0
        block = len(self.data) // self.BLOCK
        entry = struct.pack(">II", 0 if picture else 1, len(payload)) + payload
        entry += b"\0" * (-len(entry) % self.BLOCK)
        self.data += entry
        return block

    def bytes(self):
        out = bytearray(self.data)
        out[0:4] = struct.pack(">I", len(self.data) // self.BLOCK)
        out[6:8] = struct.pack(">H", self.BLOCK)
        return bytes(out)


def encode_common(field, value):
    if field.typ == "C":
        return text_bytes(value or "", field.length)
    if field.typ == "N":
        return number_bytes(value, field)
    if field.typ == "D":
        return date_bytes(value)
    if field.typ == "L":
        return b"T" if value else b"F"
    raise ValueError(field.typ)


def dbase4(fields, rows):
    """A dBASE IV table without memo fields (its version byte is then the same as dBASE III's);
    the language driver names code page 1252."""
    record_len = 1 + sum(f.length for f in fields)
    header_len = 32 + 32 * len(fields) + 1
    out = bytearray()
    out += bytes([0x03]) + header_date() + struct.pack("<IHH", len(rows), header_len, record_len)
    out += b"\0" * 17 + bytes([LANGUAGE_DRIVER_1252]) + b"\0\0"
    for f in fields:
        out += f.name.encode("ascii").ljust(11, b"\0") + f.typ.encode("ascii") + b"\0" * 4
        out += bytes([f.length, f.decimals]) + b"\0" * 14
    out += b"\r"
    for row in rows:
        out += b" " + b"".join(encode_common(f, v) for f, v in zip(fields, row))
    out += b"\x1a"
    return bytes(out)


def visual_foxpro(fields, rows, memo):
    """A Visual FoxPro table; its memo and picture fields hold block numbers of `memo`."""
    record_len = 1 + sum(f.length for f in fields)
    header_len = 32 + 32 * len(fields) + 1 + 263
    has_memo = any(f.typ in "MP" for f in fields)
    out = bytearray()
    out += bytes([0x30]) + header_date() + struct.pack("<IHH", len(rows), header_len, record_len)
    out += b"\0" * 16 + bytes([0x02 if has_memo else 0, 0x03]) + b"\0\0"
    offset = 1
    for f in fields:
        flags = 0x04 if f.typ == "P" else 0
        out += f.name.encode("ascii").ljust(11, b"\0") + f.typ.encode("ascii") + struct.pack("<I", offset)
        out += bytes([f.length, f.decimals, flags]) + b"\0" * 13
        offset += f.length
    out += b"\r" + b"\0" * 263
    for row in rows:
        out += b" "
        for f, v in zip(fields, row):
            if f.typ == "M":
                out += struct.pack("<I", memo.add(v.encode("cp1252")))
            elif f.typ == "P":
                out += struct.pack("<I", memo.add(v, picture=True))
            else:
                out += encode_common(f, v)
    out += b"\x1a"
    return bytes(out)


def dbase7_double(value):
    """dBASE 7 keeps doubles sortable as bytes: positive numbers with the sign bit set,
    negative ones with every bit inverted, big-endian."""
    bits = struct.unpack(">Q", struct.pack(">d", value))[0]
    bits = bits ^ 0x8000000000000000 if value >= 0 else bits ^ 0xFFFFFFFFFFFFFFFF
    return struct.pack(">Q", bits)


def dbase7(fields, rows):
    """A dBASE 7 table: 68-byte header, 48-byte field descriptors; long integers (I) and doubles
    (O) in their sortable binary forms."""
    record_len = 1 + sum(f.length for f in fields)
    header_len = 68 + 48 * len(fields) + 1
    out = bytearray()
    out += bytes([0x04]) + header_date() + struct.pack("<IHH", len(rows), header_len, record_len)
    out += b"\0" * 17 + bytes([LANGUAGE_DRIVER_1252]) + b"\0\0" + b"DB\x00WIN".ljust(32, b"\0") + b"\0" * 4
    for f in fields:
        out += f.name.encode("ascii").ljust(32, b"\0") + f.typ.encode("ascii")
        out += bytes([f.length, f.decimals]) + b"\0" * 13
    out += b"\r"
    for row in rows:
        out += b" "
        for f, v in zip(fields, row):
            if f.typ == "I":
                out += struct.pack(">I", (v & 0xFFFFFFFF) ^ 0x80000000)
            elif f.typ == "O":
                out += dbase7_double(v)
            else:
                out += encode_common(f, v)
    out += b"\x1a"
    return bytes(out)


# ---- pictures --------------------------------------------------------------------------------

def png(width, height, pixels):
    """An RGB PNG of rows of (r, g, b) tuples."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in pixels)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def draw_fish(look, width=200, height=120):
    """A fish in side view over water: body ellipse, tail, fin, eye, and the look's stripes or
    spots. `look` = (body colour, belly colour, pattern, pattern colour, slenderness)."""
    body, belly, pattern, mark, slender = look
    cx, cy = width * 0.46, height * 0.5
    rx, ry = width * 0.34, height * 0.30 * slender
    top_water, deep_water = (178, 220, 240), (40, 110, 170)
    rows = []
    for y in range(height):
        row = []
        water = mix(top_water, deep_water, y / (height - 1))
        for x in range(width):
            px = water
            dx, dy = (x - cx) / rx, (y - cy) / ry
            inside = dx * dx + dy * dy <= 1.0
            # the tail: a triangle behind the body
            tx = x - (cx + rx * 0.85)
            in_tail = 0 <= tx <= width * 0.16 and abs(y - cy) <= ry * 0.25 + tx * 0.9
            # the dorsal fin: a triangle on the back
            fx = (x - cx) / rx
            in_fin = -0.3 <= fx <= 0.25 and cy - ry - (0.25 - fx) * ry * 0.9 <= y < cy - ry * 0.8
            if in_tail or in_fin:
                px = mix(body, (20, 20, 30), 0.25)
            if inside:
                px = mix(body, belly, max(0.0, min(1.0, (dy + 0.2) * 1.2)))
                if pattern == "stripes" and int((dx + 1) * 6) % 2 == 0 and dy < 0.5:
                    px = mix(px, mark, 0.7)
                elif pattern == "spots" and ((x * 7 + y * 13) % 23 == 0 or (x * 11 + y * 5) % 29 == 0):
                    px = mark
                elif pattern == "band" and abs(dy) < 0.18:
                    px = mix(px, mark, 0.8)
                # the eye and the gill line
                ex, ey = cx - rx * 0.68, cy - ry * 0.2
                if (x - ex) ** 2 + (y - ey) ** 2 <= (ry * 0.13) ** 2:
                    px = (250, 250, 250)
                if (x - ex) ** 2 + (y - ey) ** 2 <= (ry * 0.07) ** 2:
                    px = (10, 10, 10)
                if abs(x - (cx - rx * 0.45)) < 1.0 and abs(dy) < 0.7:
                    px = mix(px, (20, 20, 30), 0.5)
            row.append(px)
        rows.append(row)
    return png(width, height, rows)


# ---- the data ------------------------------------------------------------------------------

CITIES = [  # city, state or region, country, phone prefix, latitude, longitude
    ("Bergen", "Vestland", "Norway", "+47 55", 60.39, 5.32),
    ("Aarhus", "Midtjylland", "Denmark", "+45 86", 56.16, 10.20),
    ("Gdansk", "Pomorskie", "Poland", "+48 58", 54.35, 18.65),
    ("Porto", "Norte", "Portugal", "+351 22", 41.15, -8.61),
    ("Galway", "Connacht", "Ireland", "+353 91", 53.27, -9.05),
    ("Bremen", "Bremen", "Germany", "+49 421", 53.08, 8.80),
    ("Leipzig", "Sachsen", "Germany", "+49 341", 51.34, 12.37),
    ("Lyon", "Rhone", "France", "+33 4", 45.76, 4.84),
    ("Turin", "Piemonte", "Italy", "+39 011", 45.07, 7.69),
    ("Graz", "Steiermark", "Austria", "+43 316", 47.07, 15.44),
    ("Tampere", "Pirkanmaa", "Finland", "+358 3", 61.50, 23.76),
    ("Utrecht", "Utrecht", "Netherlands", "+31 30", 52.09, 5.12),
    ("Halifax", "Nova Scotia", "Canada", "+1 902", 44.65, -63.58),
    ("Portland", "Oregon", "USA", "+1 503", 45.52, -122.68),
    ("Duluth", "Minnesota", "USA", "+1 218", 46.79, -92.10),
    ("Savannah", "Georgia", "USA", "+1 912", 32.08, -81.09),
    ("Boulder", "Colorado", "USA", "+1 303", 40.01, -105.27),
    ("Hobart", "Tasmania", "Australia", "+61 3", -42.88, 147.33),
    ("Dunedin", "Otago", "New Zealand", "+64 3", -45.87, 170.50),
    ("Valparaiso", "Valparaiso", "Chile", "+56 32", -33.05, -71.62),
]
NAME_FIRST = ["Alder", "Bramble", "Cinder", "Driftwood", "Ember", "Fernhill", "Glacier", "Harrow", "Ironbark",
              "Juniper", "Kestrel", "Lantern", "Meadow", "Northgate", "Oakridge", "Pebble", "Quarry", "Rivermist",
              "Saltmarsh", "Thistle", "Upland", "Vantage", "Willow", "Yarrow", "Zephyr", "Brackwater", "Copperleaf",
              "Dunlin", "Elmstead", "Foxglove"]
NAME_LAST = ["Outfitters", "Trading", "Supply", "Sports", "Expeditions", "Gear", "Provisions", "Camping",
             "Adventures", "Mountain Shop", "Trail Store", "Outdoor Co."]
STREETS = ["Harbour Road", "Mill Lane", "Station Street", "Quay Side", "Orchard Way", "Market Square",
           "Birch Avenue", "Canal Street", "Hill Road", "Bridge Street"]
PEOPLE = ["Ada Lindqvist", "Bruno Keller", "Clara Moreau", "Dario Conti", "Eva Novak", "Finn Olsen",
          "Greta Huber", "Hugo Brandt", "Ines Duarte", "Jonas Berg", "Kira Walsh", "Liam Foster",
          "Mia Kowalski", "Nils Virtanen", "Olga Petrov", "Paul Janssen", "Rosa Almeida", "Sven Dahl",
          "Tara Quinn", "Ugo Ferri"]
PARTS = [  # description, cost
    ("Trail backpack 40 l", 38.0), ("Trail backpack 65 l", 61.0), ("Day pack 20 l", 17.5),
    ("Dome tent, two persons", 72.0), ("Tunnel tent, four persons", 148.0), ("Bivouac bag", 33.0),
    ("Sleeping bag, summer", 29.0), ("Sleeping bag, three seasons", 54.0), ("Sleeping bag, winter", 96.0),
    ("Self-inflating mat", 24.0), ("Foam mat", 7.5), ("Camp pillow", 6.0),
    ("Gas stove, single burner", 21.0), ("Cook set, aluminium", 18.0), ("Gas canister 450 g", 3.9),
    ("Water filter", 27.0), ("Bottle, steel, 1 l", 8.5), ("Head torch", 14.0),
    ("Lantern, rechargeable", 19.0), ("Trekking poles, pair", 26.0), ("Rain jacket", 44.0),
    ("Fleece pullover", 23.0), ("Hiking boots", 67.0), ("Wool socks, pair", 5.2),
    ("Map case", 4.4), ("Compass", 9.8), ("First aid kit", 12.5), ("Folding knife", 11.0),
    ("Rope 30 m", 16.0), ("Canoe paddle", 31.0),
]
SHIP_VIA = ["Road", "Rail", "Sea", "Air", "Courier"]
TERMS = ["Net 30", "Net 14", "Prepay", "COD"]
PAYMENT = ["Invoice", "Card", "Transfer", "Cash"]

FISH = [  # category, common name, species name, length in cm, look, habitat, food
    ("Cod", "Atlantic Cod", "Gadus morhua", 100, ((120, 110, 70), (230, 225, 200), "spots", (80, 70, 40), 0.8),
     "cold waters of the North Atlantic, near the bottom", "smaller fish, crabs and worms"),
    ("Cod", "Haddock", "Melanogrammus aeglefinus", 60, ((90, 90, 100), (225, 225, 230), "band", (30, 30, 40), 0.8),
     "the continental shelf of the North Atlantic", "worms, shellfish and brittle stars"),
    ("Mackerel", "Atlantic Mackerel", "Scomber scombrus", 40, ((30, 90, 120), (225, 235, 240), "stripes",
     (10, 40, 60), 0.6), "open water in large, fast schools", "plankton and small fish"),
    ("Perch", "European Perch", "Perca fluviatilis", 35, ((110, 130, 50), (230, 220, 170), "stripes", (40, 50, 20),
     0.9), "lakes and slow rivers across Europe", "insect larvae, shrimp and young fish"),
    ("Perch", "Zander", "Sander lucioperca", 70, ((120, 130, 110), (225, 225, 215), "stripes", (70, 80, 60), 0.7),
     "large, somewhat murky lakes and rivers", "fish, mostly at dusk"),
    ("Pike", "Northern Pike", "Esox lucius", 90, ((80, 110, 50), (220, 220, 160), "spots", (210, 200, 120), 0.55),
     "weedy shallows of lakes and rivers", "fish, frogs and the odd duckling, taken from ambush"),
    ("Salmon", "Brown Trout", "Salmo trutta", 50, ((140, 110, 60), (235, 215, 170), "spots", (150, 40, 30), 0.7),
     "cool, clear streams with gravel beds", "insects and small fish"),
    ("Salmon", "Atlantic Salmon", "Salmo salar", 95, ((110, 120, 140), (235, 235, 240), "spots", (40, 40, 60), 0.65),
     "the sea, returning to the river it hatched in to spawn", "herring, sand eels and krill"),
    ("Carp", "Common Carp", "Cyprinus carpio", 75, ((160, 130, 60), (235, 210, 140), "band", (120, 90, 40), 1.0),
     "warm, still waters with soft bottoms", "plants, snails and insect larvae sifted from the mud"),
    ("Carp", "Tench", "Tinca tinca", 45, ((90, 110, 50), (190, 180, 90), "none", (0, 0, 0), 0.9),
     "ponds and lakes thick with weed", "snails, mussels and larvae"),
    ("Herring", "Atlantic Herring", "Clupea harengus", 30, ((60, 100, 140), (230, 235, 240), "none", (0, 0, 0), 0.55),
     "huge schools in the northern seas", "plankton filtered from the water"),
    ("Eel", "European Eel", "Anguilla anguilla", 80, ((70, 70, 40), (200, 190, 120), "none", (0, 0, 0), 0.3),
     "rivers and lakes, crossing the ocean once to spawn", "worms, snails and small fish, at night"),
    ("Flatfish", "Turbot", "Scophthalmus maximus", 60, ((130, 115, 90), (200, 190, 170), "spots", (90, 80, 60), 1.3),
     "sandy and rocky sea floors, lying flat", "fish that come too close"),
    ("Flatfish", "European Plaice", "Pleuronectes platessa", 45, ((150, 120, 80), (210, 190, 150), "spots",
     (220, 90, 30), 1.2), "sand and mud in shallow seas", "thin-shelled molluscs and worms"),
    ("Bass", "European Seabass", "Dicentrarchus labrax", 65, ((120, 130, 140), (235, 235, 235), "none", (0, 0, 0),
     0.7), "coasts, estuaries and surf", "shrimp, crabs and small fish"),
    ("Bream", "Gilthead Seabream", "Sparus aurata", 40, ((150, 155, 160), (235, 235, 225), "band", (200, 170, 50),
     1.0), "sea-grass meadows and rocky coasts", "shellfish cracked with strong teeth"),
    ("Ray", "Thornback Ray", "Raja clavata", 85, ((140, 120, 80), (220, 210, 190), "spots", (90, 70, 40), 1.4),
     "the sea floor, half buried in sand", "crabs, shrimp and bottom fish"),
    ("Shark", "Small-spotted Catshark", "Scyliorhinus canicula", 70, ((170, 150, 110), (230, 220, 200), "spots",
     (60, 45, 30), 0.45), "sand, gravel and rock down to a few hundred metres", "crabs, molluscs and worms"),
    ("Mullet", "Red Mullet", "Mullus surmuletus", 30, ((200, 80, 70), (240, 210, 190), "band", (230, 190, 60), 0.7),
     "sandy coasts, searching the bottom with its barbels", "small animals buried in the sand"),
    ("Dory", "John Dory", "Zeus faber", 50, ((150, 140, 100), (210, 200, 170), "none", (0, 0, 0), 1.4),
     "coastal waters, drifting slowly", "small fish approached head-on, almost invisible"),
]

COUNTRIES = [  # code, name, capital, area in km2, population, continent
    ("ARG", "Argentina", "Buenos Aires", 2780400, 46000000, "South America"),
    ("AUS", "Australia", "Canberra", 7692024, 26600000, "Oceania"),
    ("AUT", "Austria", "Vienna", 83879, 9100000, "Europe"),
    ("BRA", "Brazil", "Brasilia", 8515767, 203000000, "South America"),
    ("CAN", "Canada", "Ottawa", 9984670, 40000000, "North America"),
    ("CHL", "Chile", "Santiago", 756102, 19600000, "South America"),
    ("CHN", "China", "Beijing", 9596961, 1410000000, "Asia"),
    ("DEU", "Germany", "Berlin", 357592, 84400000, "Europe"),
    ("DNK", "Denmark", "Copenhagen", 42952, 5900000, "Europe"),
    ("EGY", "Egypt", "Cairo", 1002450, 105000000, "Africa"),
    ("ESP", "Spain", "Madrid", 505990, 48300000, "Europe"),
    ("FIN", "Finland", "Helsinki", 338455, 5600000, "Europe"),
    ("FRA", "France", "Paris", 551695, 68000000, "Europe"),
    ("GBR", "United Kingdom", "London", 243610, 67600000, "Europe"),
    ("IND", "India", "New Delhi", 3287263, 1420000000, "Asia"),
    ("IRL", "Ireland", "Dublin", 70273, 5200000, "Europe"),
    ("ITA", "Italy", "Rome", 302073, 58900000, "Europe"),
    ("JPN", "Japan", "Tokyo", 377975, 124500000, "Asia"),
    ("KEN", "Kenya", "Nairobi", 580367, 55100000, "Africa"),
    ("MEX", "Mexico", "Mexico City", 1964375, 129000000, "North America"),
    ("NGA", "Nigeria", "Abuja", 923768, 223000000, "Africa"),
    ("NLD", "Netherlands", "Amsterdam", 41850, 17900000, "Europe"),
    ("NOR", "Norway", "Oslo", 385207, 5500000, "Europe"),
    ("NZL", "New Zealand", "Wellington", 268021, 5200000, "Oceania"),
    ("PER", "Peru", "Lima", 1285216, 34000000, "South America"),
    ("POL", "Poland", "Warsaw", 312696, 36700000, "Europe"),
    ("PRT", "Portugal", "Lisbon", 92212, 10500000, "Europe"),
    ("SWE", "Sweden", "Stockholm", 450295, 10500000, "Europe"),
    ("USA", "United States", "Washington", 9833517, 335000000, "North America"),
    ("ZAF", "South Africa", "Pretoria", 1221037, 62000000, "Africa"),
]


def money(value):
    return round(value + 1e-9, 2)


class DemoData:
    def __init__(self):
        rnd = random.Random(SEED)
        self.rnd = rnd
        self.customers = self.make_customers()
        self.parts = self.make_parts()
        self.orders, self.items = self.make_orders()

    def make_customers(self):
        rnd = self.rnd
        names = rnd.sample([a + " " + b for a in NAME_FIRST for b in NAME_LAST], 48)
        customers = []
        for i, company in enumerate(names):
            city, state, country, prefix, _, _ = CITIES[rnd.randrange(len(CITIES))]
            customers.append({
                "CUSTNO": 1001 + i * 7,
                "COMPANY": company,
                "ADDR1": "%d %s" % (rnd.randint(1, 240), rnd.choice(STREETS)),
                "ADDR2": "Unit %d" % rnd.randint(2, 30) if rnd.random() < 0.25 else "",
                "CITY": city, "STATE": state, "COUNTRY": country,
                "ZIP": "%05d" % rnd.randint(1000, 99999),
                "PHONE": "%s %06d" % (prefix, rnd.randint(100000, 999999)),
                "FAX": "%s %06d" % (prefix, rnd.randint(100000, 999999)) if rnd.random() < 0.6 else "",
                "TAXRATE": rnd.choice([0.0, 5.0, 7.5, 8.0, 10.0, 12.5]),
                "CONTACT": rnd.choice(PEOPLE),
                "LASTINDATE": None,
            })
        return customers

    def make_parts(self):
        rnd = self.rnd
        parts = []
        for i, (descript, cost) in enumerate(PARTS):
            parts.append({
                "PARTNO": 5100 + i * 3, "VENDORNO": 2000 + rnd.randrange(6) * 15, "DESCRIPT": descript,
                "ONHAND": rnd.randint(0, 400), "ONORDER": rnd.choice([0, 0, 25, 50, 100]),
                # Prices in steps of 0.20, so that a line's amount after a discount in steps of
                # 5 % is whole cents and the lines add up to their order's total exactly.
                "COST": cost, "LISTPRICE": money(round(cost * rnd.choice([1.6, 1.75, 1.9, 2.0]) * 5) / 5),
            })
        return parts

    def make_orders(self):
        rnd = self.rnd
        orders, items = [], []
        start = datetime.date(2025, 1, 6)
        for n in range(220):
            cust = self.customers[rnd.randrange(len(self.customers))]
            sale = start + datetime.timedelta(days=n * 2 + rnd.randint(0, 1))
            order = {"ORDERNO": 10001 + n, "CUSTNO": cust["CUSTNO"], "SALEDATE": sale,
                     "SHIPDATE": sale + datetime.timedelta(days=rnd.randint(1, 9)),
                     "EMPNO": rnd.choice([102, 107, 115, 121, 133, 148]), "STCONTACT": cust["CONTACT"],
                     "STADDR1": cust["ADDR1"], "STADDR2": cust["ADDR2"], "STCITY": cust["CITY"],
                     "STSTATE": cust["STATE"], "STZIP": cust["ZIP"], "STCOUNTRY": cust["COUNTRY"],
                     "STPHONE": cust["PHONE"], "SHIPVIA": rnd.choice(SHIP_VIA), "PO": "PO-%05d" % rnd.randint(1, 99999),
                     "TERMS": rnd.choice(TERMS), "PMETHOD": rnd.choice(PAYMENT), "TAXRATE": cust["TAXRATE"],
                     "FREIGHT": money(rnd.choice([0, 0, 9.5, 14.0, 22.5, 38.0]))}
            total = 0.0
            for k, part in enumerate(rnd.sample(self.parts, rnd.randint(1, 5))):
                qty = rnd.randint(1, 12)
                discount = rnd.choice([0, 0, 0, 5, 10, 15])
                items.append({"ORDERNO": order["ORDERNO"], "ITEMNO": k + 1, "PARTNO": part["PARTNO"], "QTY": qty,
                              "DISCOUNT": discount})
                total += money(qty * part["LISTPRICE"] * (100 - discount) / 100)
            order["ITEMSTOTAL"] = money(total)
            due = money(total * (1 + order["TAXRATE"] / 100) + order["FREIGHT"])
            order["APAID"] = due if rnd.random() < 0.8 else money(due * rnd.choice([0, 0.5]))
            cust["LASTINDATE"] = sale
            orders.append(order)
        return orders, items


CUSTOMER_FIELDS = [N("CUSTNO", 6), C("COMPANY", 30), C("ADDR1", 30), C("ADDR2", 30), C("CITY", 15), C("STATE", 20),
                   C("ZIP", 10), C("COUNTRY", 20), C("PHONE", 15), C("FAX", 15), N("TAXRATE", 6, 2),
                   C("CONTACT", 20), D("LASTINDATE")]
ORDER_FIELDS = [N("ORDERNO", 6), N("CUSTNO", 6), D("SALEDATE"), D("SHIPDATE"), N("EMPNO", 4), C("STCONTACT", 20),
                C("STADDR1", 30), C("STADDR2", 30), C("STCITY", 15), C("STSTATE", 20), C("STZIP", 10),
                C("STCOUNTRY", 20), C("STPHONE", 15), C("SHIPVIA", 7), C("PO", 15), C("TERMS", 6), C("PMETHOD", 8),
                N("ITEMSTOTAL", 12, 2), N("TAXRATE", 6, 2), N("FREIGHT", 10, 2), N("APAID", 12, 2)]
ITEM_FIELDS = [N("ORDERNO", 6), N("ITEMNO", 4), N("PARTNO", 6), N("QTY", 5), N("DISCOUNT", 5, 2)]
PART_FIELDS = [N("PARTNO", 6), N("VENDORNO", 6), C("DESCRIPT", 30), N("ONHAND", 6), N("ONORDER", 6),
               N("COST", 10, 2), N("LISTPRICE", 10, 2)]


def renamed(fields, names):
    return [Field(names.get(f.name, f.name), f.typ, f.length, f.decimals) for f in fields]


def values(fields, record, names=None):
    names = names or {}
    inverse = {v: k for k, v in names.items()}
    return [record[inverse.get(f.name, f.name)] for f in fields]


def repquery(data):
    """Customers, orders, items and parts joined, one row per item, by company and order."""
    cust_names = {"CUSTNO": "A_CUSTNO", "TAXRATE": "A_TAXRATE"}
    order_names = {"ORDERNO": "B_ORDERNO", "CUSTNO": "B_CUSTNO", "TAXRATE": "B_TAXRATE"}
    item_names = {"ORDERNO": "C_ORDERNO", "PARTNO": "C_PARTNO"}
    part_names = {"PARTNO": "D_PARTNO"}
    groups = [(CUSTOMER_FIELDS, cust_names), (ORDER_FIELDS, order_names), (ITEM_FIELDS, item_names),
              (PART_FIELDS, part_names)]
    fields = [f for fs, names in groups for f in renamed(fs, names)]
    customers = {c["CUSTNO"]: c for c in data.customers}
    orders = {o["ORDERNO"]: o for o in data.orders}
    parts = {p["PARTNO"]: p for p in data.parts}
    rows = []
    for item in data.items:
        order = orders[item["ORDERNO"]]
        records = [customers[order["CUSTNO"]], order, item, parts[item["PARTNO"]]]
        row = []
        for (fs, names), rec in zip(groups, records):
            row += values(renamed(fs, names), rec, names)
        rows.append(row)
    rows.sort(key=lambda r: (r[1], r[13], r[35]))
    return fields, rows


def biolife():
    fields = [N("SPECIES_NO", 6), C("CATEGORY", 15), C("COMNAME", 30), C("SPECNAME", 40), N("LENGTHCM", 8, 2),
              N("LENGTHIN", 8, 2), Field("NOTES", "M", 4), Field("GRAPHIC", "P", 4)]
    memo = Memo()
    rows = []
    for i, (category, common, species, cm, look, habitat, food) in enumerate(FISH):
        notes = ("The %s (%s) lives in %s. It feeds on %s. Grown fish reach about %d cm, although most caught "
                 "today are smaller.") % (common, species, habitat, food, cm)
        rows.append([6101 + i * 7, category, common, species, float(cm), money(cm / 2.54), notes, draw_fish(look)])
    return visual_foxpro(fields, rows, memo), memo.bytes()


COUNTRY_FIELDS = [C("CODE", 3), C("NAME", 20), C("CAPITAL", 15), N("AREA", 10), N("POPULATION", 12),
                  C("CONTINENT", 15)]


def cross(rnd):
    fields = [C("NAME", 20), N("YEAR", 4), N("MONTH", 2), N("DAYS", 3), N("SALARY", 10, 2)]
    rows = []
    for name in PEOPLE[:6]:
        base = rnd.choice([2800, 3100, 3400, 3900])
        for year in (2024, 2025, 2026):
            for month in range(1, 13):
                days = rnd.randint(16, 22)
                rows.append([name, year, month, days, money(base * days / 21)])
            base = round(base * 1.03)
    return fields, rows


def map_orders(rnd, data):
    fields = [Field("ORDERID", "I", 4), C("CUSTOMERID", 6), Field("EMPLOYEEID", "I", 4), D("ORDERDATE"),
              D("REQUIREDDA"), D("SHIPPEDDAT"), Field("SHIPVIA", "I", 4), Field("FREIGHT", "O", 8),
              C("SHIPNAME", 40), C("SHIPADDRES", 60), C("SHIPCITY", 15), C("SHIPREGION", 15), C("SHIPPOSTAL", 10),
              C("SHIPCOUNTR", 15), Field("LATITUDE", "O", 8), Field("LONGITUDE", "O", 8)]
    detail = [Field("ORDERID", "I", 4), Field("PRODUCTID", "I", 4), Field("UNITPRICE", "O", 8),
              Field("QUANTITY", "I", 4), Field("DISCOUNT", "O", 8)]
    rows, details = [], []
    for n, order in enumerate(data.orders[:80]):
        cust = next(c for c in data.customers if c["CUSTNO"] == order["CUSTNO"])
        city = next(c for c in CITIES if c[0] == cust["CITY"])
        rows.append([20001 + n, "C%05d" % cust["CUSTNO"], order["EMPNO"], order["SALEDATE"],
                     order["SALEDATE"] + datetime.timedelta(days=14), order["SHIPDATE"],
                     SHIP_VIA.index(order["SHIPVIA"]) + 1, float(order["FREIGHT"]), cust["COMPANY"],
                     cust["ADDR1"], city[0], city[1], cust["ZIP"], city[2], city[4], city[5]])
        for part in rnd.sample(data.parts, rnd.randint(1, 4)):
            details.append([20001 + n, part["PARTNO"], part["LISTPRICE"], rnd.randint(1, 20),
                            rnd.choice([0.0, 0.05, 0.1])])
    return fields, rows, detail, details


def sqlite_database(path, data):
    """The four trading tables again, for templates that query them with SQL."""
    if os.path.exists(path):
        os.remove(path)
    db = sqlite3.connect(path)
    db.execute("PRAGMA page_size = 1024")
    tables = [("customers", CUSTOMER_FIELDS, data.customers), ("orders", ORDER_FIELDS, data.orders),
              ("items", ITEM_FIELDS, data.items), ("parts", PART_FIELDS, data.parts)]
    kinds = {"C": "VARCHAR(%d)", "N": "INTEGER", "D": "DATE"}
    for name, fields, records in tables:
        columns = []
        for f in fields:
            kind = "REAL" if f.typ == "N" and f.decimals else kinds[f.typ]
            columns.append("%s %s" % (f.name.lower(), kind % f.length if "%" in kind else kind))
        db.execute("CREATE TABLE %s (%s)" % (name, ", ".join(columns)))
        marks = ", ".join("?" * len(fields))
        db.executemany("INSERT INTO %s VALUES (%s)" % (name, marks),
                       [[v.isoformat() if isinstance(v, datetime.date) else v for v in values(fields, r)]
                        for r in records])
    db.commit()
    db.execute("VACUUM")
    db.close()


def write(folder, name, data):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                                                   "demo", "data")
    os.makedirs(folder, exist_ok=True)
    data = DemoData()
    rnd = data.rnd
    write(folder, "customer.dbf", dbase4(CUSTOMER_FIELDS, [values(CUSTOMER_FIELDS, c) for c in data.customers]))
    write(folder, "orders.dbf", dbase4(ORDER_FIELDS, [values(ORDER_FIELDS, o) for o in data.orders]))
    write(folder, "items.dbf", dbase4(ITEM_FIELDS, [values(ITEM_FIELDS, i) for i in data.items]))
    write(folder, "parts.dbf", dbase4(PART_FIELDS, [values(PART_FIELDS, p) for p in data.parts]))
    write(folder, "repquery.dbf", dbase4(*repquery(data)))
    table, memo = biolife()
    write(folder, "biolife.dbf", table)
    write(folder, "biolife.fpt", memo)
    countries = [list(c) for c in COUNTRIES]
    write(folder, "country1.dbf", dbase4(COUNTRY_FIELDS, [c for c in countries if c[5] == "Europe"]))
    write(folder, "country2.dbf", dbase4(COUNTRY_FIELDS, [c for c in countries if c[5] != "Europe"]))
    write(folder, "country3.dbf", visual_foxpro(COUNTRY_FIELDS, countries, Memo()))
    write(folder, "crosstest.dbf", dbase4(*cross(rnd)))
    fields, rows, detail, details = map_orders(rnd, data)
    write(folder, "MapOrders.dbf", dbase7(fields, rows))
    write(folder, "mapod.dbf", dbase7(detail, details))
    sqlite_database(os.path.join(folder, "demo.sqlite3"), data)


if __name__ == "__main__":
    main()
