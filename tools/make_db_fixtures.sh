#!/bin/sh
# Writes the small DBF, memo and SQLite files under tests/data/db with independent writers
# (python3-dbf, GDAL's ogr2ogr, the sqlite3 tool), so the readers are checked against files
# they did not write themselves, and the DB fuzz seeds from them. Run once by hand; the tests
# read the committed results.
#   apt-get install python3-dbf gdal-bin sqlite3
set -eu
out=$(cd "$(dirname "$0")/.." && pwd)/tests/data/db
mkdir -p "$out"
cd "$out"
rm -f cust3.dbf cust3.dbt ord3.dbf fox2.dbf fox2.fpt vfp.dbf vfp.fpt ogr.dbf ogr.cpg demo.sqlite3

/usr/bin/python3 - <<'PY'
import datetime, dbf

# dBASE III with a .dbt memo, Western European text, a deleted row and a blank date.
t = dbf.Table('cust3', 'CUSTNO N(6,0); COMPANY C(30); TAXRATE N(6,2); LASTINDATE D; ACTIVE L; NOTES M',
              dbf_type='db3', codepage='cp1252')
t.open(dbf.READ_WRITE)
t.append((7301, 'Marlow Lampworks', 8.5, datetime.date(2011, 3, 14), True, 'First line\r\nsecond line'))
t.append((7302, 'Tolvane', 0.0, datetime.date(2012, 8, 27), False, ''))
t.append((7303, 'Café Zürich', 7.25, None, True, 'Grüße ' * 120))
t.append((7304, 'Removed Ltd', 1.0, datetime.date(2001, 1, 1), True, 'gone'))
t.append((7305, 'Brindlewood Joinery', -2.5, datetime.date(1999, 12, 31), None, 'x'))
dbf.delete(t[3])
t.close()

# Its detail table: orders by customer, in no particular order.
t = dbf.Table('ord3', 'ORDERNO N(6,0); CUSTNO N(6,0); AMOUNT N(10,2)', dbf_type='db3')
t.open(dbf.READ_WRITE)
for row in [(8803, 7303, 1340.5), (8801, 7301, 10.0), (8804, 7305, 3.75), (8802, 7301, 99.99), (8805, 7303, 0.5)]:
    t.append(row)
t.close()

# Visual FoxPro with an .fpt memo, null flags, integer, currency, double, date-time, general.
# The nullable fields come first: this writer numbers null bits by field position, the format
# numbers them over the nullable fields only, and with this layout both agree.
t = dbf.Table('vfp', 'NAME C(20) NULL; QTY N(5,0) NULL; BORN D NULL; ID I; PRICE Y; STAMP T; RATIO B; NOTES M; PIC G',
              dbf_type='vfp', codepage='cp1251')
t.open(dbf.READ_WRITE)
t.append(('Иван', 7, datetime.date(1980, 1, 2), 1, 12.3456, datetime.datetime(2020, 5, 17, 13, 45, 30), 0.125, 'Заметка', b'\x00\x01PIC\xff'))
t.append((None, None, None, -2, -0.5, None, -1e10, 'second memo ' * 50, b''))
t.append(('plain', -12, datetime.date(2024, 2, 29), 2147483646, 1000000.0, datetime.datetime(1899, 12, 30, 0, 0, 0), 3.0, '', b''))
t.close()

# FoxPro 2 with an .fpt memo.
t = dbf.Table('fox2', 'CODE C(4); AREA F(12,2); FOUNDED D; NOTES M', dbf_type='fp', codepage='cp850')
t.open(dbf.READ_WRITE)
t.append(('PRT', 92090.5, datetime.date(1143, 10, 5), 'Olá, Mundo ñ'))
t.append(('ISL', -0.25, None, ''))
t.close()
PY

# GDAL writes a dBASE III table (and a .cpg naming its code page) from CSV.
tmp=$(mktemp -d)
cat > "$tmp/ogr.csv" <<'CSV'
id,name,amount,day
1,Alpha,1.5,2021-03-04
2,"Beta, with comma",-20.25,2022-12-31
3,Ünïcödé,0,
CSV
ogr2ogr -q -f "ESRI Shapefile" -oo AUTODETECT_TYPE=YES "$tmp/out" "$tmp/ogr.csv"
cp "$tmp/out/ogr.dbf" ogr.dbf
[ -f "$tmp/out/ogr.cpg" ] && cp "$tmp/out/ogr.cpg" ogr.cpg
rm -rf "$tmp"

sqlite3 demo.sqlite3 <<'SQL'
PRAGMA page_size = 1024;
CREATE TABLE customers (custno INTEGER PRIMARY KEY, company VARCHAR(30), taxrate REAL,
                        lastindate DATE, active BOOLEAN, notes TEXT, photo BLOB, credit NUMERIC(10,2));
INSERT INTO customers VALUES (7301, 'Marlow Lampworks', 8.5, '2011-03-14', 1, 'First', x'0001', 100.25);
INSERT INTO customers VALUES (7302, 'Tolvane', 0, '2012-08-27', 0, NULL, NULL, NULL);
INSERT INTO customers VALUES (7303, 'O''Brien; DROP TABLE orders --', 7.25, NULL, 1, 'Grüße', NULL, -5);
CREATE TABLE orders (orderno INTEGER PRIMARY KEY, custno INTEGER, saledate DATETIME, amount REAL);
INSERT INTO orders VALUES (8801, 7301, '2011-05-01 10:30:00', 10.0);
INSERT INTO orders VALUES (8802, 7301, '2011-06-01 00:00:00', 99.99);
INSERT INTO orders VALUES (8803, 7303, '2012-01-15 08:00:00', 1340.5);
SQL
# The DBF fuzz target's seeds: the table's length (two bytes, little-endian), the table, its
# memo; and two damaged copies of the dBASE III one. The CSV target starts from the orders.
seeds=$out/../../fuzz/db/seeds
/usr/bin/python3 - "$seeds" <<'PY'
import os, struct, sys
seeds = sys.argv[1]

def seed(name, table, memo=b''):
    with open(os.path.join(seeds, 'dbf', name + '.seed'), 'wb') as f:
        f.write(struct.pack('<H', len(table)) + table + memo)

def read(name):
    with open(name, 'rb') as f:
        return f.read()

for name, memo in [('cust3', 'cust3.dbt'), ('ord3', None), ('fox2', 'fox2.fpt'), ('vfp', 'vfp.fpt'), ('ogr', None)]:
    seed(name, read(name + '.dbf'), read(memo) if memo else b'')
cust, memo = read('cust3.dbf'), read('cust3.dbt')
seed('counts-more-rows', cust[:4] + struct.pack('<I', 1000) + cust[8:], memo)
seed('trailing-junk', cust + b'\x1a' + b'junk' * 50, memo)
PY
cp orders.csv "$seeds/csv/orders.seed"
ls -l "$out"
